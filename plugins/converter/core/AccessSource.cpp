/*
 * Lists the user tables of an Access catalogue, creates a table object for each requested name and
 * rebuilds relations from their stored column pairs. Relations are resolved against tables already
 * held by the structure, so those must be loaded before ReadRelations runs. Created tables keep a
 * reference to the catalogue owned here and must not be used after this source is gone.
 */
#include "core/AccessSource.h"

#include "core/AccessCTable.h"
#include "core/AccessCatalog.h"
#include "core/ConvRelation.h"
#include "core/ConversionHost.h"
#include "core/ConvertStructure.h"
#include "core/ConvertTable.h"
#include "core/MdbCatalog.h"

#include <algorithm>

namespace converter {

AccessSource::AccessSource(const QString& fileName) : m_catalog(OpenMdbCatalog(fileName)) {}

AccessSource::AccessSource(std::unique_ptr<AccessCatalog> catalog) : m_catalog(std::move(catalog)) {}

// Defined here because the header only forward-declares AccessCatalog, and unique_ptr needs the
// complete type to delete it.
AccessSource::~AccessSource() = default;

// Jet keeps its own tables under the "MSys" prefix; some carry no system attribute.
QStringList AccessSource::TableNames(TConvertStructure&)
{
    QStringList names;
    for (const AccessTableEntry& table : m_catalog->tables())
        if (!table.system && !table.name.startsWith(QStringLiteral("MSys"), Qt::CaseInsensitive))
            names << table.name;
    return names;
}

std::unique_ptr<TConvertTable> AccessSource::CreateTable(ConversionContext& context, const QString& name)
{
    return std::make_unique<TAccessCTable>(context, *m_catalog, name);
}

namespace {

// The rows of one relation, in the order MSysRelationships first names it.
QList<QList<AccessRelationRow>> GroupByRelation(const QList<AccessRelationRow>& rows)
{
    QList<QList<AccessRelationRow>> groups;
    for (const AccessRelationRow& row : rows) {
        // Rows of one relation need not be adjacent, so every existing group is searched. Each
        // group is created with a row in it, which makes first() valid.
        auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& group) { return group.first().name == row.name; });
        if (found == groups.end())
            groups.append({row});
        else
            found->append(row);
    }
    // Column pairs stored at positions 1, 0 come out as 0, 1. Rows sharing a position keep their
    // stored order.
    for (auto& group : groups)
        std::stable_sort(group.begin(), group.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
    return groups;
}

} // namespace

// A key narrower than the relation would reference columns no unique key covers, so a relation
// with a missing column is left out whole.
void AccessSource::ReadRelations(TConvertStructure& structure)
{
    ConversionContext& context = structure.context();
    for (const QList<AccessRelationRow>& rows : GroupByRelation(m_catalog->relationships())) {
        // The name, both tables and the attributes are taken from the first pair; later rows
        // contribute only their columns.
        const AccessRelationRow& first = rows.first();
        TConvertTable* table = structure.FindTable(first.table);
        TConvertTable* foreignTable = structure.FindTable(first.referencedTable);
        // Either table may be absent from the structure, for example a system table that
        // TableNames filtered out.
        if (!table || !foreignTable)
            continue;
        auto relation = std::make_unique<TConvRelation>(context);
        relation->Name = first.name;
        relation->Table = table;
        relation->ForeignTable = foreignTable;
        // Attributes are independent bits: 4098 is 4096 + 2, giving an inactive relation that
        // cascades deletes and restricts updates.
        relation->Active = (first.attributes & 2) == 0;
        relation->OnUpdate = (first.attributes & 256) != 0 ? RelationRule::Cascade : RelationRule::Restrict;
        relation->OnDelete = (first.attributes & 4096) != 0 ? RelationRule::Cascade : RelationRule::Restrict;
        bool complete = true;
        for (const AccessRelationRow& row : rows) {
            TConvField* field = table->FindField(row.column);
            TConvField* foreignField = foreignTable->FindField(row.referencedColumn);
            // Once one pair fails, this stays false for the rest of the relation.
            complete = complete && field && foreignField;
            // Both lists grow together, so equal indexes always name the two columns of one pair.
            if (field && foreignField) {
                relation->Fields << field;
                relation->ForeignFields << foreignField;
            }
        }
        if (complete) {
            // Ownership passes to the structure; an incomplete relation is destroyed at the end of
            // this pass.
            structure.AddRelation(std::move(relation));
        } else if (context.host) {
            context.host->addLog(QStringLiteral("Relation %1 of %2 names a missing column and is left out")
                                     .arg(first.name, table->GetSrcName()),
                                 5);
        }
        if (context.host)
            context.host->stepGauge();
    }
}

} // namespace converter
