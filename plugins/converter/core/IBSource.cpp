/*
 * Turns the foreign keys found in Firebird's system tables into relation objects of the conversion
 * structure, and supplies the structure with table names and table objects. Reading the keys runs
 * in two passes: the result rows are first gathered in memory, one entry per key, then each entry
 * is matched against the tables the structure already knows. The tables therefore have to be in
 * the structure before the relations are read, or their keys are passed over. The query goes
 * through the context's shared statement, which is closed again before the second pass begins.
 */
#include "core/IBSource.h"

#include "core/ConvRelation.h"
#include "core/ConversionHost.h"
#include "core/ConvertStructure.h"
#include "core/ConverterError.h"
#include "core/IBCTable.h"

#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QMap>

namespace converter {

QStringList IBSource::TableNames(TConvertStructure& structure)
{
    QStringList names;
    structure.ListIBTables(names, false);
    return names;
}

std::unique_ptr<TConvertTable> IBSource::CreateTable(ConversionContext& context, const QString& name)
{
    return std::make_unique<TIBCTable>(context, name);
}

namespace {

// Maps the rule text of RDB$REF_CONSTRAINTS to the relation's rule. NO ACTION and RESTRICT become
// the same rule. Whatever matches none of the tests ends as SetNull, which covers SET NULL itself
// as well as an empty text read from a null column. The comparison is exact, so the caller trims
// the padding of the system columns first.
RelationRule RuleOf(const QString& text)
{
    if (text == QStringLiteral("RESTRICT") || text == QStringLiteral("NO ACTION"))
        return RelationRule::Restrict;
    if (text == QStringLiteral("CASCADE"))
        return RelationRule::Cascade;
    if (text == QStringLiteral("SET DEFAULT"))
        return RelationRule::SetDefault;
    return RelationRule::SetNull;
}

// Collects the rows of one foreign key until its last segment is read. The two maps are keyed by
// segment position, so walking them yields the columns in key order and the nth entry of one
// belongs to the nth entry of the other.
struct KeyRows {
    QString table;
    QString foreignTable;
    QString updateRule;
    QString deleteRule;
    bool active = true;
    QMap<int, QString> fields;
    QMap<int, QString> foreignFields;
};

} // namespace

// One row per pair of a key segment and a referenced segment: the positions pair them in order.
void IBSource::ReadRelations(TConvertStructure& structure)
{
    ConversionContext& context = structure.context();
    if (!context.query || !context.transaction)
        throw ConverterError(QStringLiteral("No InterBase database is connected"));
    context.transaction->ensureStarted();
    fb::Statement& query = *context.query;
    // The join on equal FIELD_POSITION keeps a key of two columns at two rows; without it each
    // segment would meet each referenced segment and give four. Ordering by index name first is
    // what lets the loop below recognise a new key by comparing with the last one only.
    query.prepare(*context.transaction,
                  QStringLiteral("select I.RDB$INDEX_NAME, I.RDB$RELATION_NAME, F.RDB$FIELD_NAME, F.RDB$FIELD_POSITION, "
                                 "FT.RDB$RELATION_NAME, FF.RDB$FIELD_NAME, FF.RDB$FIELD_POSITION, REF.RDB$UPDATE_RULE, "
                                 "REF.RDB$DELETE_RULE, coalesce(I.RDB$INDEX_INACTIVE, 0) "
                                 "from RDB$INDICES I "
                                 "join RDB$RELATION_CONSTRAINTS T on T.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                                 "join RDB$REF_CONSTRAINTS REF on REF.RDB$CONSTRAINT_NAME = T.RDB$CONSTRAINT_NAME "
                                 "join RDB$INDICES FT on FT.RDB$INDEX_NAME = I.RDB$FOREIGN_KEY "
                                 "join RDB$INDEX_SEGMENTS F on F.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                                 "join RDB$INDEX_SEGMENTS FF on FF.RDB$INDEX_NAME = FT.RDB$INDEX_NAME "
                                 "and FF.RDB$FIELD_POSITION = F.RDB$FIELD_POSITION "
                                 "where T.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' "
                                 "order by I.RDB$INDEX_NAME, F.RDB$FIELD_POSITION"));
    query.execute(*context.transaction);
    QList<QPair<QString, KeyRows>> keys;
    while (query.fetch()) {
        const QString name = query.getString(0).value_or(QString()).trimmed();
        // A changed index name starts a new key. Table names, rules and the active flag are the
        // same in each row of a key, so they are taken from its first row; later rows add only
        // their pair of columns.
        if (keys.isEmpty() || keys.last().first != name) {
            KeyRows rows;
            rows.table = query.getString(1).value_or(QString()).trimmed();
            rows.foreignTable = query.getString(4).value_or(QString()).trimmed();
            rows.updateRule = query.getString(7).value_or(QString()).trimmed();
            rows.deleteRule = query.getString(8).value_or(QString()).trimmed();
            rows.active = query.getInt64(9).value_or(0) == 0;
            keys.append({name, rows});
        }
        KeyRows& rows = keys.last().second;
        rows.fields.insert(int(query.getInt64(3).value_or(0)), query.getString(2).value_or(QString()).trimmed());
        rows.foreignFields.insert(int(query.getInt64(6).value_or(0)), query.getString(5).value_or(QString()).trimmed());
    }
    // The rows are complete in memory by now, so the shared statement is released before the
    // structure is searched and changed.
    query.close();
    for (const auto& [name, rows] : keys) {
        TConvertTable* table = structure.FindTable(rows.table);
        TConvertTable* foreignTable = structure.FindTable(rows.foreignTable);
        if (!table || !foreignTable)
            continue;
        auto relation = std::make_unique<TConvRelation>(context);
        relation->Name = name;
        relation->Table = table;
        relation->ForeignTable = foreignTable;
        relation->Active = rows.active;
        relation->OnUpdate = RuleOf(rows.updateRule);
        relation->OnDelete = RuleOf(rows.deleteRule);
        // Both loops run in ascending position, so Fields and ForeignFields stay parallel. For a
        // key (A, B) referencing (X, Y) the lists become A, B and X, Y, whatever order the rows
        // came in.
        for (const QString& field : rows.fields)
            relation->Fields << RelationField(*table, field);
        for (const QString& field : rows.foreignFields)
            relation->ForeignFields << RelationField(*foreignTable, field);
        // The structure takes ownership here; the local pointer is empty afterwards. The gauge
        // moves only for keys that were added, not for those passed over above.
        structure.AddRelation(std::move(relation));
        if (context.host)
            context.host->stepGauge();
    }
}

} // namespace converter
