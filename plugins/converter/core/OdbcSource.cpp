/*
 * Presents the tables of an ODBC catalogue to the converter and turns their foreign keys into
 * relations. TableNames must run first: it fills m_tables, which links each listed name to its
 * schema and table. CreateTable looks names up there, NameOf goes the opposite way, and
 * ReadRelations walks the list, so with an empty list it adds no relations. Foreign keys arrive as
 * single column pairs, which GroupKeys gathers into whole keys before the relations are built.
 */
#include "core/OdbcSource.h"

#include "core/ConvRelation.h"
#include "core/ConversionHost.h"
#include "core/ConvertStructure.h"
#include "core/SQLCTable.h"
#include "core/UnixOdbcCatalog.h"

#include <QHash>
#include <QMap>

namespace converter {

OdbcSource::OdbcSource(const QString& connectionString) : m_catalog(std::make_unique<UnixOdbcCatalog>(connectionString)) {}

// Takes ownership of a ready catalogue, so the source can work on something other than a unixODBC
// connection.
OdbcSource::OdbcSource(std::unique_ptr<OdbcCatalog> catalog) : m_catalog(std::move(catalog)) {}

OdbcSource::~OdbcSource() = default;

QStringList OdbcSource::TableNames(TConvertStructure&)
{
    const QList<OdbcTable> tables = m_catalog->tables();
    QHash<QString, int> counts;
    // Counted in a pass of its own, because a clash is known only once the whole list has been
    // seen. With dbo.Orders, sales.Orders and dbo.Items the names become "dbo.Orders",
    // "sales.Orders" and "Items".
    for (const OdbcTable& table : tables)
        ++counts[table.name];
    // Starting afresh keeps a second call from listing the tables twice.
    m_tables.clear();
    QStringList names;
    for (const OdbcTable& table : tables) {
        const QString name = counts.value(table.name) > 1 && !table.schema.isEmpty() ? table.schema + u'.' + table.name
                                                                                     : table.name;
        m_tables.append({name, table});
        names << name;
    }
    return names;
}

std::unique_ptr<TConvertTable> OdbcSource::CreateTable(ConversionContext& context, const QString& name)
{
    for (const auto& [listed, table] : m_tables)
        if (listed == name)
            return std::make_unique<TSQLCTable>(context, *m_catalog, table, name);
    // A name that wasn't listed is still accepted, as a table without a schema.
    return std::make_unique<TSQLCTable>(context, *m_catalog, OdbcTable{QString(), name}, name);
}

// An empty schema on either side matches on the table name alone, since a driver may leave it out;
// the first such table in the list is then taken. The result is empty for a table that wasn't
// listed.
QString OdbcSource::NameOf(const OdbcTable& table) const
{
    for (const auto& [listed, known] : m_tables)
        if (known.name == table.name && (table.schema.isEmpty() || known.schema.isEmpty() || known.schema == table.schema))
            return listed;
    return {};
}

namespace {

RelationRule RuleOf(OdbcRule rule)
{
    switch (rule) {
    case OdbcRule::Cascade: return RelationRule::Cascade;
    case OdbcRule::SetNull: return RelationRule::SetNull;
    case OdbcRule::SetDefault: return RelationRule::SetDefault;
    case OdbcRule::Restrict:
    case OdbcRule::NoAction: return RelationRule::Restrict;
    }
    // Reached only if the value is none of the enumerators, for instance after a cast from a
    // driver's number.
    return RelationRule::Restrict;
}

// The column pairs of one foreign key, by their place in the key.
struct ForeignKey {
    // The first row seen for the key, which supplies its name, referenced table and rules. It
    // needn't be the one with sequence 1.
    OdbcForeignKeyColumn first;
    // Sorted by sequence, so the columns come out in key order whatever order the rows arrived in.
    QMap<int, QPair<QString, QString>> pairs;
};

// Drivers list a table's keys ordered by column position, so the columns of two keys interleave:
// a key is known by its name, or (for drivers that give none) by its referenced table and the
// positions it has not filled yet.
QList<ForeignKey> GroupKeys(const QList<OdbcForeignKeyColumn>& columns)
{
    QList<ForeignKey> keys;
    for (const OdbcForeignKeyColumn& column : columns) {
        ForeignKey* key = nullptr;
        for (ForeignKey& candidate : keys) {
            // Two unnamed keys to the same table may arrive with sequences 1, 1, 2, 2. The second
            // 1 finds its place taken and opens another key; the first 2 then joins the first key,
            // and the last 2 the second.
            const bool sameKey = column.name.isEmpty()
                                     ? candidate.first.name.isEmpty() && candidate.first.foreignTable == column.foreignTable
                                           && !candidate.pairs.contains(column.sequence)
                                     : candidate.first.name == column.name && candidate.first.foreignTable == column.foreignTable;
            if (sameKey) {
                key = &candidate;
                break;
            }
        }
        if (!key) {
            keys.append({column, {}});
            // Taken after the append, which may move the list's elements.
            key = &keys.last();
        }
        key->pairs.insert(column.sequence, {column.column, column.foreignColumn});
    }
    return keys;
}

} // namespace

void OdbcSource::ReadRelations(TConvertStructure& structure)
{
    ConversionContext& context = structure.context();
    for (const auto& [listed, odbcTable] : m_tables) {
        TConvertTable* table = structure.FindTable(listed);
        // Tables the structure doesn't hold are skipped, and so are keys whose referenced table it
        // lacks, as a relation needs both ends.
        if (!table)
            continue;
        // Numbers the nameless keys of one table, giving FK_Orders_1, FK_Orders_2 and so on. The
        // count restarts for each table, whose listed name keeps the results apart.
        int unnamed = 0;
        for (const ForeignKey& key : GroupKeys(m_catalog->foreignKeys(odbcTable))) {
            TConvertTable* foreignTable = structure.FindTable(NameOf(key.first.foreignTable));
            if (!foreignTable)
                continue;
            auto relation = std::make_unique<TConvRelation>(context);
            relation->Name = key.first.name.isEmpty() ? QStringLiteral("FK_%1_%2").arg(listed).arg(++unnamed) : key.first.name;
            relation->Table = table;
            relation->ForeignTable = foreignTable;
            relation->OnUpdate = RuleOf(key.first.updateRule);
            relation->OnDelete = RuleOf(key.first.deleteRule);
            // Both lists grow together, so a field and the foreign field it refers to share an
            // index.
            for (const auto& [column, foreignColumn] : key.pairs) {
                relation->Fields << RelationField(*table, column);
                relation->ForeignFields << RelationField(*foreignTable, foreignColumn);
            }
            structure.AddRelation(std::move(relation));
            if (context.host)
                context.host->stepGauge();
        }
    }
}

} // namespace converter
