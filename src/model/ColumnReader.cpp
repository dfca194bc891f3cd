/*
 * Loads table columns, procedure parameters, key fields and descriptions from the system tables
 * through the session. The two large loaders build a query whose column order is matched by fixed
 * numbers in the row conversion, then append a record per column or parameter and fold further
 * array-dimension rows into the last one. The two cache loaders run these over the whole database
 * and turn the records into cache objects. Rows go straight into the lists being filled, so what
 * arrived before a failed read stays there.
 */
#include "ColumnReader.h"

#include "CatalogueRow.h"
#include "CatalogueSession.h"
#include "SqlTypeText.h"
#include "MetadataCache.h"

namespace model {

namespace {

// Array bounds come one row per dimension, the rows of one column next to each other: the
// first row starts the bounds, each further row adds its own, and the text is written once all
// are read.
class DimensionCollector {
public:
    // Starts a column; returns its text when it has no dimensions.
    void start(const CatalogueRow& row, int dimensionsColumn, int lowerColumn, QString& text)
    {
        // The count comes from the first row and says how many rows belong to this column. With 2
        // dimensions the first row leaves 1 outstanding, and the next one brings it to 0 and
        // writes the text. NULL or 0 leaves the text empty and asks for no further row.
        m_remaining = row.isNull(dimensionsColumn) ? 0 : int(row.integer(dimensionsColumn));
        m_bounds.clear();
        text.clear();
        if (m_remaining > 0)
            add(row, lowerColumn, text);
    }
    bool wantsMore() const { return m_remaining > 0; }
    void add(const CatalogueRow& row, int lowerColumn, QString& text)
    {
        // Lower and upper bound have to stand next to each other in the select list, as the upper
        // one is read from the following column.
        m_bounds << ArrayBounds{qint32(row.integer(lowerColumn)), qint32(row.integer(lowerColumn + 1))};
        if (--m_remaining == 0)
            text = ArrayBoundsText(m_bounds);
    }

private:
    int m_remaining = 0;
    QList<ArrayBounds> m_bounds;
};

QString precisionColumn(const CatalogueSession& session, const QString& column)
{
    // The literal 0 keeps the select list at the same length where the precision column does not
    // exist, so later column numbers stay right and precision reads as 0.
    return session.hasPrecision() ? column : QStringLiteral("0");
}

// fieldFromRow and LoadFields read this select list by number, counting from 0: precision is
// column 22 and the table name, selected only for all tables, is column 23. A new column in the
// middle would shift these numbers. Sorting by dimension last keeps the rows of one array column
// together and its bounds in order, which DimensionCollector relies on.
QString fieldsSql(const CatalogueSession& session, bool allTables)
{
    return QStringLiteral(
               "select f.rdb$field_name, f.rdb$field_source, f.rdb$null_flag, f.rdb$default_source, fs.rdb$null_flag, "
               "fs.rdb$field_name, fs.rdb$field_type, fs.rdb$field_length, fs.rdb$field_scale, fs.rdb$field_sub_type, "
               "fs.rdb$segment_length, fs.rdb$dimensions, d.rdb$dimension, d.rdb$lower_bound, d.rdb$upper_bound, "
               "fs.rdb$character_set_id, f.rdb$collation_id, cr.rdb$character_set_name, co.rdb$collation_name, "
               "f.rdb$field_position, fs.rdb$computed_source, fs.rdb$character_length, %1%2 ")
               .arg(precisionColumn(session, QStringLiteral("fs.rdb$field_precision")),
                    allTables ? QStringLiteral(", r.rdb$relation_name from rdb$relations r left join rdb$relation_fields f "
                                               "on f.rdb$relation_name = r.rdb$relation_name")
                              : QStringLiteral(" from rdb$relation_fields f"))
           + QStringLiteral("left join rdb$fields fs on fs.rdb$field_name = f.rdb$field_source "
                            "left join rdb$field_dimensions d on d.rdb$field_name = fs.rdb$field_name "
                            "left join rdb$character_sets cr on fs.rdb$character_set_id = cr.rdb$character_set_id "
                            "left join rdb$collations co on ((f.rdb$collation_id = co.rdb$collation_id) and "
                            "(fs.rdb$character_set_id = co.rdb$character_set_id)) ")
           + (allTables ? QStringLiteral("order by r.rdb$relation_name, f.rdb$field_position, d.rdb$dimension")
                        : QStringLiteral("where f.rdb$relation_name = ? order by f.rdb$field_position, d.rdb$dimension"));
}

TjxFieldInfo fieldFromRow(const CatalogueRow& row, int dialect)
{
    TjxFieldInfo info;
    info.domainName = row.name(1);
    info.position = int(row.integer(19));
    info.fieldType = int(row.integer(6));
    info.subType = int(row.integer(9));
    info.segmentLength = int(row.integer(10));
    info.fieldLength = int(row.integer(7));
    info.scale = int(row.integer(8));
    info.precision = int(row.integer(22));
    info.characterLength = int(row.integer(21));
    // Either flag is enough: the column's own or its domain's. NULL reads as 0, so a column
    // without a flag over a NOT NULL domain still counts as not null.
    info.notNull = row.integer(2) == 1 || row.integer(4) == 1;
    info.defaultSource = row.blobText(3);
    info.computedSource = row.blobText(20);
    info.collationId = int(row.integer(16));
    info.characterSetId = int(row.integer(15));
    info.collationName = row.name(18);
    info.characterSetName = row.name(17);
    info.typeText = SqlTypeText(info.columnType(), {.dialect = dialect});
    return info;
}

} // namespace

bool ColumnReader::LoadFields(TjxFieldsList& list, const QString& table)
{
    // An empty name means all tables; no parameter is bound then, as the query has no placeholder.
    const bool allTables = table.isEmpty();
    list.setDialect(m_session.dialect());
    DimensionCollector dimensions;
    return m_session.read(fieldsSql(m_session, allTables), allTables ? QVariantList{} : QVariantList{table},
                          [&](const CatalogueRow& row) {
                              // This test has to come first: while bounds are outstanding, the row
                              // repeats the last column with another dimension, and treating it as
                              // new would add the column twice.
                              if (dimensions.wantsMore()) {
                                  dimensions.add(row, 13, list.record(list.count() - 1).dimensionsText);
                                  return;
                              }
                              // The left join gives a relation without columns one row with a NULL
                              // field name, which must not become a record.
                              if (row.isNull(0))
                                  return;
                              TjxFieldInfo info = fieldFromRow(row, list.dialect());
                              // For a single table the query has no column 23, so the name comes
                              // from the argument.
                              info.tableName = allTables ? row.name(23) : table;
                              list.append(row.name(0), std::move(info));
                              // The record is appended first because the collector writes into the
                              // one held by the list; info has been moved from by now.
                              dimensions.start(row, 11, 13, list.record(list.count() - 1).dimensionsText);
                          });
}

namespace {

// paramFromRow and LoadProcedureParams read this select list by number: bounds at 16 and 17,
// precision at 18, character length at 19. The package conditions leave out packaged procedures,
// whose names may repeat those of standalone ones. For Both no type filter is added, so a
// procedure without parameters still yields a row, which the loader skips.
QString paramsSql(const CatalogueSession& session, ParameterDirection direction, bool oneProcedure)
{
    QString sql = QStringLiteral(
                      "select pr.rdb$procedure_name, pp.rdb$parameter_name, pp.rdb$parameter_type, "
                      "pp.rdb$parameter_number, fs.rdb$field_name, fs.rdb$field_type, fs.rdb$field_length, "
                      "fs.rdb$field_scale, fs.rdb$field_sub_type, fs.rdb$segment_length, fs.rdb$dimensions, "
                      "cr.rdb$character_set_name, co.rdb$collation_name, fs.rdb$collation_id, fs.rdb$character_set_id, "
                      "d.rdb$dimension, d.rdb$lower_bound, d.rdb$upper_bound, %1, fs.rdb$character_length "
                      "from rdb$procedures pr "
                      "left join rdb$procedure_parameters pp on pp.rdb$procedure_name = pr.rdb$procedure_name "
                      "and pp.rdb$package_name is null "
                      "left join rdb$fields fs on fs.rdb$field_name = pp.rdb$field_source "
                      "left join rdb$field_dimensions d on d.rdb$field_name = fs.rdb$field_name "
                      "left join rdb$character_sets cr on fs.rdb$character_set_id = cr.rdb$character_set_id "
                      "left join rdb$collations co on ((fs.rdb$collation_id = co.rdb$collation_id) and "
                      "(fs.rdb$character_set_id = co.rdb$character_set_id)) "
                      "where pr.rdb$package_name is null")
                      .arg(precisionColumn(session, QStringLiteral("fs.rdb$field_precision")));
    if (oneProcedure)
        sql += QStringLiteral(" and (pr.rdb$procedure_name = ?)");
    if (direction == ParameterDirection::Input)
        sql += QStringLiteral(" and (pp.rdb$parameter_type = 0)");
    else if (direction == ParameterDirection::Output)
        sql += QStringLiteral(" and (pp.rdb$parameter_type = 1)");
    return sql
           + QStringLiteral(" order by pr.rdb$procedure_name, pp.rdb$parameter_type, pp.rdb$parameter_number, "
                            "d.rdb$dimension");
}

TjxParamInfo paramFromRow(const CatalogueRow& row)
{
    TjxParamInfo info;
    info.parameterNumber = int(row.integer(3));
    info.fieldType = int(row.integer(5));
    info.fieldLength = int(row.integer(6));
    info.scale = int(row.integer(7));
    info.subType = int(row.integer(8));
    info.segmentLength = int(row.integer(9));
    info.characterSetName = row.name(11);
    info.collationName = row.name(12);
    info.collationId = int(row.integer(13));
    info.characterSetId = int(row.integer(14));
    info.precision = int(row.integer(18));
    // Multi-byte character sets need the character count, not the byte length.
    info.characterLength = int(row.integer(19));
    // Type 0 is an input, the same value the query filters on for ParameterDirection::Input.
    info.input = row.integer(2) == 0;
    return info;
}

// Firebird 3 keeps monitoring and security tables beside the RDB$ ones.
bool isSystemTableName(const QString& table)
{
    return table.startsWith(QLatin1String("RDB$")) || table.startsWith(QLatin1String("MON$"))
           || table.startsWith(QLatin1String("SEC$"));
}

} // namespace

bool ColumnReader::LoadProcedureParams(TjxParamsList& list, ParameterDirection direction, const QString& procedure)
{
    const bool oneProcedure = !procedure.isEmpty();
    list.setDialect(m_session.dialect());
    DimensionCollector dimensions;
    return m_session.read(paramsSql(m_session, direction, oneProcedure),
                          oneProcedure ? QVariantList{procedure} : QVariantList{}, [&](const CatalogueRow& row) {
                              // As in LoadFields, rows owed to an array parameter go to the last
                              // record before a row is looked at as a new one.
                              if (dimensions.wantsMore()) {
                                  dimensions.add(row, 16, list.record(list.count() - 1).dimensionsText);
                                  return;
                              }
                              if (row.isNull(1))
                                  return;
                              TjxParamInfo info = paramFromRow(row);
                              info.procedureName = oneProcedure ? procedure : row.name(0);
                              list.append(row.name(1), std::move(info));
                              dimensions.start(row, 10, 16, list.record(list.count() - 1).dimensionsText);
                          });
}

bool ColumnReader::GetPrimaryKeyFields(QStringList& list, const QString& table)
{
    list.clear();
    // The constraint leads to its index, whose segments give the fields in key order. A table
    // without a primary key leaves the list empty and still answers true.
    return m_session.read(QStringLiteral("select i.rdb$field_name, i.rdb$field_position "
                                         "from rdb$relation_constraints rc, rdb$index_segments i "
                                         "where (i.rdb$index_name = rc.rdb$index_name) and "
                                         "(rc.rdb$constraint_type = 'PRIMARY KEY') and (rc.rdb$relation_name = ?) "
                                         "order by i.rdb$field_position"),
                          {table}, [&](const CatalogueRow& row) { list << row.name(0); });
}

QString ColumnReader::GetFieldDescription(const QString& column, const QString& table)
{
    QString description;
    // The result of readOne is not looked at: no matching row, a NULL description and a reported
    // failure all come back as an empty text.
    m_session.readOne(QStringLiteral("select RDB$DESCRIPTION from RDB$RELATION_FIELDS "
                                     "where (RDB$RELATION_NAME = ?) and (RDB$FIELD_NAME = ?)"),
                      {table, column}, [&](const CatalogueRow& row) { description = row.blobText(0); });
    return description;
}

QString ColumnReader::GetParamDescription(const QString& parameter, const QString& procedure)
{
    QString description;
    // The package condition keeps a packaged procedure of the same name from supplying the row.
    m_session.readOne(QStringLiteral("select RDB$DESCRIPTION from RDB$PROCEDURE_PARAMETERS "
                                     "where (RDB$PROCEDURE_NAME = ?) and (RDB$PARAMETER_NAME = ?) "
                                     "and RDB$PACKAGE_NAME is null"),
                      {procedure, parameter}, [&](const CatalogueRow& row) { description = row.blobText(0); });
    return description;
}

bool ColumnReader::LoadColumnsCache(MetadataCache& cache, bool withSystemTables)
{
    TjxObjectsList& columns = cache.columns();
    columns.clear();
    TjxFieldsList fields;
    // Columns of all tables are read in one query; system tables are dropped afterwards by the
    // table name in each record.
    const bool ok = LoadFields(fields, QString());
    columns.reserve(fields.count());
    for (int i = 0; i < fields.count(); ++i) {
        const TjxFieldInfo& field = fields.record(i);
        if (!withSystemTables && isSystemTableName(field.tableName))
            continue;
        TjxDatabaseObject object;
        object.kind = RecordKind::Column;
        object.ownerText = field.tableName;
        object.typeText = fields.GetTypeText(i);
        columns.append(fields.name(i), std::move(object));
    }
    cache.setColumnsLoaded();
    return ok;
}

bool ColumnReader::LoadParamsCache(MetadataCache& cache)
{
    TjxObjectsList& parameters = cache.parameters();
    parameters.clear();
    TjxParamsList params;
    const bool ok = LoadProcedureParams(params, ParameterDirection::Both, QString());
    for (int i = 0; i < params.count(); ++i) {
        if (params.name(i).isEmpty())
            continue;
        TjxDatabaseObject object;
        object.kind = RecordKind::Parameter;
        object.ownerText = params.GetProcedureName(i);
        object.typeText = params.GetTypeText(i);
        // Inputs and outputs share one list here, so this flag is what tells them apart.
        object.input = params.GetIsInput(i);
        parameters.append(params.name(i), std::move(object));
    }
    cache.setParametersLoaded();
    return ok;
}

} // namespace model
