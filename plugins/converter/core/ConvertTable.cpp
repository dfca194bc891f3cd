/*
 * Holds what every source table has in common: its fields and indexes, the name it takes in the
 * target, and the passing on of renames to handlers. AddIndexRows looks its columns up among the
 * fields already added, so fields go in first. Prepare fixes the target and derives the names;
 * ApplyIndexRules reads those results and has to run after it.
 */
#include "core/ConvertTable.h"

#include "core/ConvField.h"
#include "core/ConvIndex.h"
#include "core/ConversionHost.h"
#include "core/Selection.h"

#include <QStringList>

namespace converter {

TConvertTable::TConvertTable(ConversionContext& context) : m_context(context) {}

// Indexes point at fields, so they go first.
TConvertTable::~TConvertTable()
{
    m_indexes.clear();
    m_fields.clear();
}

TConvField* TConvertTable::GetField(int index) const
{
    return index >= 0 && index < FieldCount() ? m_fields.at(index).get() : nullptr;
}

TConvIndex* TConvertTable::GetIndex(int index) const
{
    return index >= 0 && index < IndexCount() ? m_indexes.at(index).get() : nullptr;
}

TConvField* TConvertTable::FindField(const QString& name) const
{
    for (const auto& field : m_fields)
        if (field->GetSrcName() == name)
            return field.get();
    return nullptr;
}

TConvField* TConvertTable::AddField(std::unique_ptr<TConvField> field)
{
    // The handler captures this, which stays valid because the table owns the field and cannot be
    // copied.
    field->OnNameChange = [this](TConvField& changed, const QString& oldName, const QString& newName) {
        FieldNameChanged(changed, oldName, newName);
    };
    m_fields.push_back(std::move(field));
    return m_fields.back().get();
}

TConvIndex* TConvertTable::AddIndex(std::unique_ptr<TConvIndex> index)
{
    m_indexes.push_back(std::move(index));
    return m_indexes.back().get();
}

// Builds one index at a time and closes it when the name changes. Rows (IX, A), (IX, B), (PK, ID)
// give IX on A and B, then PK on ID; another IX row after PK would start a second IX.
void TConvertTable::AddIndexRows(const QList<IndexColumnRow>& rows)
{
    QStringList dropped;
    std::unique_ptr<TConvIndex> index;
    bool complete = true;
    // Resets complete as well, so that one missing column does not spoil the next index. Before
    // the first row there is no index and nothing is filed.
    const auto finish = [&] {
        if (index && complete && index->FieldCount() > 0)
            AddIndex(std::move(index));
        else if (index)
            dropped << index->SrcName;
        index.reset();
        complete = true;
    };
    for (const IndexColumnRow& row : rows) {
        if (!index || index->SrcName != row.index) {
            finish();
            index = std::make_unique<TConvIndex>();
            index->SrcName = row.index;
            index->TableName = GetSrcName();
            index->IsIndex = row.isIndex;
            index->Unique = row.unique;
            index->Active = row.active;
        }
        // Firebird orders a whole index one way: the last column's direction is the index's.
        index->Ascending = row.ascending;
        if (TConvField* field = FindField(row.column))
            index->Fields << field;
        else
            complete = false;
    }
    finish();
    if (m_context.host)
        for (const QString& name : dropped)
            m_context.host->addLog(QStringLiteral("Index %1 of %2 names a missing column and is left out").arg(name, GetSrcName()), 5);
}

void TConvertTable::ApplyIndexRules()
{
    QStringList keys;
    // Collects the keys in a pass of their own, because a key may stand after the index that
    // repeats it.
    for (const auto& index : m_indexes) {
        QString joined;
        for (TConvField* field : index->Fields) {
            if (index->IsIndex == 0 || index->Unique)
                field->NotNull = true;
            if (Target == DatabaseKind::InterBase && field->GetDstLength() > 192)
                field->SetDstLength(192);
            joined += field->GetDstName().name();
        }
        if (index->IsIndex == 0)
            keys << joined;
    }
    // Column order counts: with a key on A, B an index on A, B joins to AB and goes, while one on
    // B, A joins to BA and stays. Erasing invalidates the iterator, hence the return.
    for (auto it = m_indexes.begin(); it != m_indexes.end(); ++it) {
        if ((*it)->IsIndex == 0)
            continue;
        QString joined;
        for (const TConvField* field : (*it)->Fields)
            joined += field->GetDstName().name();
        if (keys.contains(joined)) {
            m_indexes.erase(it);
            return;
        }
    }
}

void TConvertTable::FieldNameChanged(TConvField&, const QString& oldName, const QString& newName)
{
    if (OnFieldNameChange)
        OnFieldNameChange(*this, ShownDstName(), oldName, newName);
}

void TConvertTable::SetConvert(bool value) { ChangeSelection(*this, value); }

void TConvertTable::SetDstName(const QString& text)
{
    const QString shown = ShownDstName();
    if (text == shown)
        return;
    // Called while DstName still holds the old name; the handler gets the text as typed, before
    // the name rule.
    if (OnNameChange)
        OnNameChange(*this, shown, text);
    DstName = ApplyUserName(Target, m_context, text);
}

void TConvertTable::Prepare(DatabaseKind kind)
{
    if (!Convert)
        return;
    const QString source = GetSrcName();
    const QString wanted = WantedDstName();
    const model::Identifier name = ApplyNameRule(kind, m_context, wanted);
    Target = kind;
    DstName = name;
    if (OnNameChange)
        OnNameChange(*this, source, ShownDstName());
    // Measured against the wanted name, so a dBase extension left off does not count as a change.
    Changed = wanted != DstName.name();
    Description = ReadDescription();
    for (const auto& field : m_fields) {
        // Kept apart from the line below, where || would skip the call once Changed is true.
        field->Prepare(kind);
        Changed = Changed || field->Changed;
    }
    for (const auto& index : m_indexes) {
        index->Prepare(kind, m_context);
        Changed = Changed || index->Changed;
    }
}

} // namespace converter
