/*
 * Resolves a name to a cached object: the written form becomes the stored one, then eight name
 * caches are searched and the first hit wins, so a table hides a procedure of the same name.
 */
#include "ObjectByName.h"

#include "model/ObjectCodes.h"
#include "model/Quoting.h"
#include "model/TjxObjectsList.h"

namespace shell {

QString StoredNameOf(const QString& written)
{
    // Trimmed before the cut, so blanks around a name do not count towards the 255.
    const QString text = written.trimmed().left(255);
    if (text.startsWith(QLatin1Char('"')))
        return model::UnquoteIdentifier(text);
    return text.toUpper();
}

namespace {

std::optional<CachedObjectName> findExactly(const QString& name, const ObjectCacheOf& cacheOf)
{
    if (name.isEmpty())
        return std::nullopt;
    using T = model::TjxObjectType;
    for (const T type : {T::Domain, T::Table, T::View, T::Procedure, T::Trigger, T::Generator, T::Exception, T::Function}) {
        const model::TjxObjectsList& list = cacheOf(type);
        // Exactly: "Orders" and ORDERS are two objects to the server.
        const int index = list.RecordList::indexOf(name, Qt::CaseSensitive);
        if (index >= 0)
            return CachedObjectName{model::kindOfObjectType(type), list.name(index)};
    }
    return std::nullopt;
}

} // namespace

std::optional<CachedObjectName> FindObjectByName(const QString& written, const ObjectCacheOf& cacheOf)
{
    return findExactly(StoredNameOf(written), cacheOf);
}

std::optional<CachedObjectName> FindObjectByStoredName(const QString& stored, const ObjectCacheOf& cacheOf)
{
    // The name as it stands goes first: a stored Orders is found here, and only when no cache
    // holds it is ORDERS looked up.
    if (auto found = findExactly(stored, cacheOf))
        return found;
    return FindObjectByName(stored, cacheOf);
}

} // namespace shell
