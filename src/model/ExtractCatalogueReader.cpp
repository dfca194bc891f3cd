/*
 * Fills an ExtractCatalogue from the system tables, with all queries running in the transaction
 * the caller supplied. The read method drives one step per kind of object, and the steps build on
 * each other: fields come first because columns copy their types from m_fields, relations come
 * before the columns attached to them, and constraints load the index segments that the indices
 * use afterwards. Rows are matched in memory by name, through hashes kept either in the reader or
 * within a single step.
 */
#include "ExtractCatalogueReader.h"

#include "CatalogueRow.h"

#include "ExtractNameFormat.h"
#include "ExtractRowText.h"
#include "SqlTypeText.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace model {

namespace {

using namespace ExtractRowText;

// Prefixes are tested as well as the system flag because the server also creates fields of its own
// for columns declared with a plain type, named like RDB$12, and these do not carry the flag.
// Without the test they would be listed as user domains.
const char* const SystemPrefixes[] = {"RDB$", "MON$", "SEC$", "SQL$"};

bool isSystemName(const QString& value)
{
    return std::any_of(std::begin(SystemPrefixes), std::end(SystemPrefixes),
                       [&](const char* prefix) { return value.startsWith(QLatin1String(prefix)); });
}

} // namespace

ExtractCatalogueReader::ExtractCatalogueReader(fb::Attachment& attachment, fb::Transaction& transaction)
    : m_attachment(attachment), m_transaction(transaction), m_session(attachment, transaction)
{
}

// Runs a query without parameters and passes on the statement positioned on the current row.
// Callbacks must copy what they need, since the next row replaces it.
void ExtractCatalogueReader::forEachRow(const QString& sql, const std::function<void(const fb::Statement&)>& row)
{
    m_session.read(sql, {}, [&row](const CatalogueRow& current) { row(current.statement()); });
}

// The order of the calls below matters: several steps look up what an earlier one stored, and a
// lookup that finds nothing gives an empty value or skips the row instead of failing.
ExtractCatalogue ExtractCatalogueReader::read(bool generatorValues)
{
    m_transaction.ensureStarted();
    ExtractCatalogue catalogue;
    const fb::DatabaseInfo info = m_attachment.info();
    // Falls back to dialect 1 when the attachment reports none. The value is also kept in the
    // reader for its other methods.
    catalogue.dialect = info.sqlDialect > 0 ? info.sqlDialect : 1;
    catalogue.pageSize = info.pageSize;
    m_dialect = catalogue.dialect;
    forEachRow(QStringLiteral("SELECT RDB$CHARACTER_SET_NAME, RDB$DESCRIPTION FROM RDB$DATABASE"),
               [&](const fb::Statement& row) {
                   catalogue.defaultCharacterSet = name(row, 0);
                   catalogue.description = text(row, 1);
               });
    // A database created without a default character set uses NONE, so the catalogue names it
    // outright instead of leaving the field empty.
    if (catalogue.defaultCharacterSet.isEmpty())
        catalogue.defaultCharacterSet = QStringLiteral("NONE");
    readCollations(catalogue);
    readFields();
    // m_fields holds both real domains and the fields behind plain column types. Only the former
    // go into the catalogue, while the others stay available for columnOn.
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        if (!it->system)
            catalogue.domains.push_back({it.key(), it->field, it->validationSource, it->description});
    }
    // The query in readFields has no ORDER BY, so the name order the catalogue promises is made
    // here.
    std::sort(catalogue.domains.begin(), catalogue.domains.end(),
              [](const ExtractDomain& a, const ExtractDomain& b) { return a.name < b.name; });
    readRelations(catalogue);
    // From here on relations are reached through pointers into the tables and views vectors, so
    // both lists must be complete by now.
    readRelationColumns(catalogue);
    // Must follow the columns, because names of NOT NULL constraints are written into them, and
    // precede the indices, which take their columns from m_segments.
    readConstraints(catalogue);
    readIndices(catalogue);
    readProcedures(catalogue);
    readFunctions(catalogue);
    readPackages(catalogue);
    readTriggers(catalogue);
    readSmallObjects(catalogue, generatorValues);
    if (generatorValues)
        readIdentityValues(catalogue);
    readGrants(catalogue);
    readDependencies(catalogue);
    return catalogue;
}

// Loads every row of RDB$FIELDS into m_fields, keyed by name, system ones included, since a user's
// column may be based on any of them.
void ExtractCatalogueReader::readFields()
{
    // Bounds come one row per dimension, so they are gathered first; joining them to the main
    // query would repeat a field for each dimension. An array [1:3, 0:4] gives two rows, and the
    // ordering by RDB$DIMENSION keeps 1:3 ahead of 0:4.
    QHash<QString, QList<ArrayBounds>> bounds;
    forEachRow(QStringLiteral("SELECT RDB$FIELD_NAME, RDB$LOWER_BOUND, RDB$UPPER_BOUND FROM RDB$FIELD_DIMENSIONS "
                              "ORDER BY RDB$FIELD_NAME, RDB$DIMENSION"),
               [&](const fb::Statement& row) {
                   bounds[name(row, 0)] << ArrayBounds{number(row, 1), number(row, 2)};
               });
    // A collation's number is unique only within its character set, so the join needs both
    // columns. The joins are outer ones because a numeric or date field has neither a character
    // set nor a collation and must still be loaded.
    forEachRow(QStringLiteral(
                   "SELECT F.RDB$FIELD_NAME, F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE, "
                   "F.RDB$FIELD_SUB_TYPE, F.RDB$SEGMENT_LENGTH, F.RDB$VALIDATION_SOURCE, F.RDB$COMPUTED_SOURCE, "
                   "F.RDB$DEFAULT_SOURCE, F.RDB$DESCRIPTION, F.RDB$NULL_FLAG, CR.RDB$CHARACTER_SET_NAME, "
                   "CO.RDB$COLLATION_NAME, F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_PRECISION, F.RDB$SYSTEM_FLAG "
                   "FROM RDB$FIELDS F "
                   "LEFT JOIN RDB$CHARACTER_SETS CR ON F.RDB$CHARACTER_SET_ID = CR.RDB$CHARACTER_SET_ID "
                   "LEFT JOIN RDB$COLLATIONS CO ON F.RDB$COLLATION_ID = CO.RDB$COLLATION_ID "
                   "AND F.RDB$CHARACTER_SET_ID = CO.RDB$CHARACTER_SET_ID"),
               [&](const fb::Statement& row) {
                   const QString fieldName = name(row, 0);
                   DomainRecord record;
                   TjxFieldInfo& field = record.field;
                   field.domainName = fieldName;
                   field.fieldType = number(row, 1);
                   field.fieldLength = number(row, 2);
                   field.scale = number(row, 3);
                   field.subType = number(row, 4);
                   field.segmentLength = number(row, 5);
                   record.validationSource = text(row, 6);
                   field.computedSource = text(row, 7);
                   field.defaultSource = text(row, 8);
                   record.description = text(row, 9);
                   field.notNull = number(row, 10) == 1;
                   field.characterSetName = name(row, 11);
                   field.collationName = name(row, 12);
                   field.characterLength = number(row, 13);
                   field.precision = number(row, 14);
                   record.system = number(row, 15) != 0 || isSystemName(fieldName);
                   // Fields without dimensions have no entry in the hash and keep the default
                   // dimensionsText.
                   if (const auto it = bounds.constFind(fieldName); it != bounds.cend())
                       field.dimensionsText = ArrayBoundsText(*it, BoundsSeparator::CommaBlank);
                   m_fields.insert(fieldName, record);
               });
}

void ExtractCatalogueReader::readCollations(ExtractCatalogue& catalogue)
{
    forEachRow(QStringLiteral("SELECT CO.RDB$COLLATION_NAME, CS.RDB$CHARACTER_SET_NAME, CO.RDB$BASE_COLLATION_NAME, "
                              "CO.RDB$COLLATION_ATTRIBUTES, CO.RDB$SPECIFIC_ATTRIBUTES, CO.RDB$DESCRIPTION "
                              "FROM RDB$COLLATIONS CO JOIN RDB$CHARACTER_SETS CS "
                              "ON CS.RDB$CHARACTER_SET_ID = CO.RDB$CHARACTER_SET_ID "
                              "WHERE COALESCE(CO.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY CO.RDB$COLLATION_NAME"),
               [&](const fb::Statement& row) {
                   // The values fill ExtractCollation by position. Most of its members are
                   // strings, so a changed member order there or a changed column order in the
                   // query could still compile and mix them up.
                   catalogue.collations.push_back(
                       {name(row, 0), name(row, 1), name(row, 2), number(row, 3), text(row, 4), text(row, 5)});
               });
}

// Builds a column from the type stored for its source field, then replaces what belongs to the
// column itself: the not-null flag, the default and, by the rule below, the collation. With no
// collation passed, a source of RDB$12 keeps that field's collation, while a user domain's is
// blanked in the column.
ExtractColumn ExtractCatalogueReader::columnOn(const QString& columnName, const QString& source, bool notNull,
                                               const QString& defaultSource, const QString& collation) const
{
    ExtractColumn column;
    column.name = columnName;
    // An unknown source yields a default-constructed record, so the column then has its name and
    // source but no real type.
    column.field = m_fields.value(source).field;
    column.field.domainName = source;
    column.field.notNull = notNull;
    column.field.defaultSource = defaultSource;
    // A column or parameter of its own type without a collation of its own keeps its field's
    // (where a parameter's COLLATE is kept); one on a user domain takes the domain's.
    if (!collation.isEmpty() || !isSystemName(source))
        column.field.collationName = collation;
    return column;
}

// For a parameter typed after a table column, the given collation replaces the one already set
// even when it is empty, whereas columnOn may keep the field's for an empty one. Other parameters
// are left alone.
void ExtractCatalogueReader::followColumnCollation(ExtractColumn& parameter, const QString& ownCollation)
{
    if (!parameter.typeOfRelation.isEmpty())
        parameter.field.collationName = ownCollation;
}

// Views all get the same empty first sort key, so RDB$RELATION_ID alone orders them: a view with
// ID 130 follows one with ID 128 whatever their names. Tables sort by name, and the ID decides
// nothing there.
void ExtractCatalogueReader::readRelations(ExtractCatalogue& catalogue)
{
    // Tables by name; views as they were created, which their dependency order then only
    // mends, so that a recreated database holds them in the order of the original.
    forEachRow(QStringLiteral("SELECT RDB$RELATION_NAME, RDB$EXTERNAL_FILE, RDB$VIEW_SOURCE, RDB$DESCRIPTION, "
                              "RDB$RELATION_TYPE, RDB$VIEW_BLR FROM RDB$RELATIONS "
                              "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                              "ORDER BY IIF(RDB$VIEW_BLR IS NULL, RDB$RELATION_NAME, ''), RDB$RELATION_ID"),
               [&](const fb::Statement& row) {
                   ExtractRelation relation;
                   relation.name = name(row, 0);
                   relation.externalFile = name(row, 1);
                   relation.viewSource = text(row, 2);
                   relation.description = text(row, 3);
                   relation.relationType = number(row, 4);
                   // The compiled view definition, not the source text, tells a view from a table,
                   // because the source can be missing from a view. The ordering in the query uses
                   // the same test.
                   relation.view = !row.isNull(5);
                   (relation.view ? catalogue.views : catalogue.tables).push_back(std::move(relation));
               });
}

void ExtractCatalogueReader::readRelationColumns(ExtractCatalogue& catalogue)
{
    // The hash points at elements inside the two vectors, so nothing may be added to either list
    // while it is in use.
    QHash<QString, ExtractRelation*> relations;
    for (auto* list : {&catalogue.tables, &catalogue.views})
        for (ExtractRelation& relation : *list)
            relations.insert(relation.name, &relation);
    // RDB$FIELDS is joined only for the character set, without which a collation number would be
    // ambiguous. The generator join is an outer one, as columns that are not identity columns have
    // no generator. Ordering by field position lets the columns be appended as they arrive.
    forEachRow(QStringLiteral(
                   "SELECT RF.RDB$RELATION_NAME, RF.RDB$FIELD_NAME, RF.RDB$FIELD_SOURCE, RF.RDB$NULL_FLAG, "
                   "RF.RDB$DEFAULT_SOURCE, CO.RDB$COLLATION_NAME, RF.RDB$DESCRIPTION, RF.RDB$IDENTITY_TYPE, "
                   "G.RDB$INITIAL_VALUE, RF.RDB$GENERATOR_NAME FROM RDB$RELATION_FIELDS RF "
                   "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                   "LEFT JOIN RDB$GENERATORS G ON G.RDB$GENERATOR_NAME = RF.RDB$GENERATOR_NAME "
                   "LEFT JOIN RDB$COLLATIONS CO ON CO.RDB$COLLATION_ID = RF.RDB$COLLATION_ID "
                   "AND CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                   "WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0 "
                   "ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION"),
               [&](const fb::Statement& row) {
                   ExtractRelation* relation = relations.value(name(row, 0));
                   // Columns of relations that were not loaded are passed over.
                   if (!relation)
                       return;
                   ExtractColumn column =
                       columnOn(name(row, 1), name(row, 2), number(row, 3) == 1, text(row, 4), name(row, 5));
                   column.description = text(row, 6);
                   column.identity = !row.isNull(7);
                   column.identityStart = row.getInt64(8).value_or(0);
                   // Keyed by the generator, so that a generator's name leads back to its table
                   // and column. The entry has to be made before the column is moved into the
                   // relation.
                   if (column.identity)
                       m_identityGenerators.insert(name(row, 9), {relation->name, column.name});
                   relation->columns.push_back(std::move(column));
               });
}

void ExtractCatalogueReader::readConstraints(ExtractCatalogue& catalogue)
{
    // Collects the columns of every index, in key order. Keys take their own and their referenced
    // columns from here, and readIndices relies on the same map later.
    forEachRow(QStringLiteral("SELECT RDB$INDEX_NAME, RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS "
                              "ORDER BY RDB$INDEX_NAME, RDB$FIELD_POSITION"),
               [&](const fb::Statement& row) { m_segments[name(row, 0)] << name(row, 1); });
    QHash<QString, QString> checks;
    QHash<QString, QString> checkTriggers;
    // The server enforces a check through a before-insert and a before-update trigger with the
    // same source. Type 1 is the before-insert one, so each check is taken once.
    forEachRow(QStringLiteral("SELECT CC.RDB$CONSTRAINT_NAME, T.RDB$TRIGGER_SOURCE, T.RDB$TRIGGER_NAME "
                              "FROM RDB$CHECK_CONSTRAINTS CC "
                              "JOIN RDB$TRIGGERS T ON T.RDB$TRIGGER_NAME = CC.RDB$TRIGGER_NAME "
                              "WHERE T.RDB$TRIGGER_TYPE = 1"),
               [&](const fb::Statement& row) {
                   checks.insert(name(row, 0), text(row, 1));
                   checkTriggers.insert(name(row, 0), name(row, 2));
               });
    readNotNullNames(catalogue);
    // A foreign key reaches its target in two steps: RDB$REF_CONSTRAINTS names the primary or
    // unique constraint it refers to, and the second join to RDB$RELATION_CONSTRAINTS gives that
    // constraint's table and index. For other kinds these columns are NULL.
    forEachRow(QStringLiteral(
                   "SELECT RC.RDB$CONSTRAINT_NAME, RC.RDB$CONSTRAINT_TYPE, RC.RDB$RELATION_NAME, RC.RDB$INDEX_NAME, "
                   "I.RDB$INDEX_TYPE, REF.RDB$UPDATE_RULE, REF.RDB$DELETE_RULE, UQ.RDB$RELATION_NAME, "
                   "UQ.RDB$INDEX_NAME FROM RDB$RELATION_CONSTRAINTS RC "
                   "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RC.RDB$RELATION_NAME "
                   "LEFT JOIN RDB$INDICES I ON I.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
                   "LEFT JOIN RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME "
                   "LEFT JOIN RDB$RELATION_CONSTRAINTS UQ ON UQ.RDB$CONSTRAINT_NAME = REF.RDB$CONST_NAME_UQ "
                   "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
                   "AND RC.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY', 'CHECK') "
                   "ORDER BY RC.RDB$RELATION_NAME, RC.RDB$CONSTRAINT_NAME"),
               [&](const fb::Statement& row) {
                   ExtractConstraint constraint;
                   constraint.name = name(row, 0);
                   const QString type = name(row, 1);
                   TjxConstraintInfo& info = constraint.info;
                   // Foreign key can be the last case without a test because the query lets
                   // through only these four types.
                   info.kind = type == QLatin1String("PRIMARY KEY") ? ConstraintKind::PrimaryKey
                               : type == QLatin1String("UNIQUE")    ? ConstraintKind::Unique
                               : type == QLatin1String("CHECK")     ? ConstraintKind::Check
                                                                    : ConstraintKind::ForeignKey;
                   info.tableName = name(row, 2);
                   constraint.indexName = name(row, 3);
                   constraint.descendingIndex = number(row, 4) == 1;
                   // A check has no index, so its name finds no segments and the column list stays
                   // empty.
                   info.columns = m_segments.value(constraint.indexName);
                   info.updateRule = name(row, 5);
                   info.deleteRule = name(row, 6);
                   info.referencedTable = name(row, 7);
                   info.referencedColumns = m_segments.value(name(row, 8));
                   info.checkSource = checks.value(constraint.name);
                   // Checks are numbered by their triggers, unnamed keys by their names.
                   constraint.creationOrder = creationNumber(info.kind == ConstraintKind::Check
                                                                 ? checkTriggers.value(constraint.name)
                                                                 : constraint.name);
                   catalogue.constraints.push_back(std::move(constraint));
               });
    // The sort must be stable: names without a number all share the largest key and keep the
    // query's order, by table and then by name. Numbers of CHECK and INTEG names are counted
    // separately, so the resulting order has meaning only within one kind.
    std::stable_sort(catalogue.constraints.begin(), catalogue.constraints.end(),
                     [](const ExtractConstraint& a, const ExtractConstraint& b) {
                         return a.creationOrder < b.creationOrder;
                     });
}

// The number the server gave a generated name (INTEG_12, CHECK_3): later names, larger numbers.
// Names given by users sort after every generated one, in name order.
qint64 ExtractCatalogueReader::creationNumber(const QString& generatedName)
{
    // The whole name must match: INTEG_12 gives 12, but INTEG_12A counts as a user's name and gets
    // the largest value. Comparing numbers puts INTEG_9 before INTEG_12, which text order would
    // reverse.
    static const QRegularExpression numbered(QStringLiteral("^(?:INTEG|CHECK)_(\\d+)$"));
    const QRegularExpressionMatch match = numbered.match(generatedName);
    return match.hasMatch() ? match.captured(1).toLongLong() : std::numeric_limits<qint64>::max();
}

// Stores the names users gave to NOT NULL constraints in the matching columns, which must already
// be loaded. Names starting with INTEG_ are left out, as the server generates those itself.
void ExtractCatalogueReader::readNotNullNames(ExtractCatalogue& catalogue)
{
    QHash<QString, ExtractRelation*> tables;
    for (ExtractRelation& table : catalogue.tables)
        tables.insert(table.name, &table);
    // For a NOT NULL constraint, RDB$CHECK_CONSTRAINTS holds the column's name in
    // RDB$TRIGGER_NAME, which is why that value is compared with column names below.
    forEachRow(QStringLiteral("SELECT RC.RDB$CONSTRAINT_NAME, RC.RDB$RELATION_NAME, CC.RDB$TRIGGER_NAME "
                              "FROM RDB$RELATION_CONSTRAINTS RC JOIN RDB$CHECK_CONSTRAINTS CC "
                              "ON CC.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME "
                              "WHERE RC.RDB$CONSTRAINT_TYPE = 'NOT NULL' "
                              "AND RC.RDB$CONSTRAINT_NAME NOT STARTING WITH 'INTEG_'"),
               [&](const fb::Statement& row) {
                   ExtractRelation* table = tables.value(name(row, 1));
                   if (!table)
                       return;
                   for (ExtractColumn& column : table->columns)
                       if (column.name == name(row, 2))
                           column.notNullConstraint = name(row, 0);
               });
}

// Reads the indices of user tables. The query does not filter out those that belong to
// constraints; such an index can be recognised by the indexName kept in its ExtractConstraint.
void ExtractCatalogueReader::readIndices(ExtractCatalogue& catalogue)
{
    forEachRow(QStringLiteral("SELECT I.RDB$INDEX_NAME, I.RDB$RELATION_NAME, I.RDB$UNIQUE_FLAG, "
                              "I.RDB$INDEX_INACTIVE, I.RDB$INDEX_TYPE, I.RDB$EXPRESSION_SOURCE, I.RDB$DESCRIPTION "
                              "FROM RDB$INDICES I JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = I.RDB$RELATION_NAME "
                              "WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
                              "ORDER BY I.RDB$INDEX_NAME"),
               [&](const fb::Statement& row) {
                   ExtractIndex index;
                   index.name = name(row, 0);
                   index.info.tableName = name(row, 1);
                   index.info.unique = number(row, 2) == 1;
                   index.info.active = number(row, 3) != 1;
                   index.info.descending = number(row, 4) == 1;
                   index.info.expressionSource = text(row, 5);
                   // An index is either on an expression or on columns, so the segments gathered
                   // by readConstraints are looked up only when there is no expression source.
                   if (index.info.expressionSource.isEmpty())
                       index.info.columns = m_segments.value(index.name);
                   index.description = text(row, 6);
                   catalogue.indices.push_back(std::move(index));
               });
}

} // namespace model
