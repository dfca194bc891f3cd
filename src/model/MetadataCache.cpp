#include "MetadataCache.h"

namespace model {

TjxObjectsList& MetadataCache::objects(TjxObjectType type)
{
    return const_cast<TjxObjectsList&>(std::as_const(*this).objects(type));
}

const TjxObjectsList& MetadataCache::objects(TjxObjectType type) const
{
    if (type == TjxObjectType::Package)
        return m_packages;
    if (type == TjxObjectType::PsqlFunction)
        return m_objects.at(size_t(TjxObjectType::Function));
    return m_objects.at(size_t(type));
}

void MetadataCache::InvalidateColumnsCache()
{
    m_columns.clear();
    m_columnsNeedLoading = true;
}

void MetadataCache::InvalidateParamsCache()
{
    m_parameters.clear();
    m_parametersNeedLoading = true;
}

namespace {

// The index of the kind's list among the nine object lists.
std::optional<size_t> listIndexOf(ObjectKind kind)
{
    // PSQL functions share the function list.
    if (kind == ObjectKind::PsqlFunction)
        return size_t(TjxObjectType::Function);
    const std::optional<TjxObjectType> type = objectTypeOf(kind);
    if (!type || int(*type) >= ObjectTypeCount)
        return std::nullopt;
    return size_t(*type);
}

} // namespace

void MetadataCache::AddCachedObject(const QString& name, ObjectKind kind, const QString& description)
{
    const std::optional<size_t> index = listIndexOf(kind);
    if (!index)
        return;
    TjxObjectsList& list = m_objects.at(*index);
    // An object is listed once, however often its creation is reported (the compile's model
    // update and the editor that ran it both add a new object).
    if (list.names().contains(name))
        return;
    list.AddObjectRecord(name, description);
    // The type text tells the two kinds of function apart in their shared list.
    if (kind == ObjectKind::PsqlFunction || kind == ObjectKind::ExternalFunction)
        list.record(list.count() - 1).typeText =
            kind == ObjectKind::PsqlFunction ? PsqlFunctionTypeText() : ExternalFunctionTypeText();
}

void MetadataCache::RemoveCachedObject(const QString& name, ObjectKind kind)
{
    if (const std::optional<size_t> index = listIndexOf(kind))
        m_objects.at(*index).DeleteByName(name);
}

QString MetadataCache::GetCharsetName(int id) const
{
    for (const auto& entry : m_characterSets) {
        if (entry.record == id)
            return entry.name;
    }
    return {};
}

void MetadataCache::GetCollationsOfCharset(int characterSetId, TjxCodeList& list) const
{
    for (const auto& entry : m_collations) {
        if (entry.record % 100000 == characterSetId)
            list.append(entry.name, entry.record / 100000);
    }
}

QString MetadataCache::GetCollationName(int collationId, int characterSetId) const
{
    const int key = collationKey(characterSetId, collationId);
    for (const auto& entry : m_collations) {
        if (entry.record == key)
            return entry.name;
    }
    return {};
}

void MetadataCache::clear()
{
    for (TjxObjectsList& list : m_objects)
        list.clear();
    m_packages.clear();
    InvalidateColumnsCache();
    InvalidateParamsCache();
    m_characterSets.clear();
    m_collations.clear();
}

} // namespace model
