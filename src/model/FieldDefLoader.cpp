/*
 * Loads a domain or a table column into a TnoxIB_FieldDef with one parameterised query. The type
 * columns lead both select lists and are read by readTypeColumns(); each loader then continues
 * from TypeColumnCount in the order of its own columns. Values are gathered in a local FieldValues
 * and reach the definition only once a row was found, after which finishLoad() adds the array
 * bounds and marks the definition loaded. The description readers are separate small queries that
 * leave lastError() alone.
 */
#include "FieldDefLoader.h"

#include "CatalogueRow.h"
#include "CatalogueSession.h"
#include "MetadataCache.h"

#include <QRegularExpression>

namespace model {

namespace {

// Column order shared by both loaders' type columns.
enum TypeColumn {
    // These are positions in the select list that typeColumns() builds, so the two must change
    // together. TypeColumnCount, here 10, is the index of the first column a loader adds itself.
    FieldType = 0, FieldLength, FieldScale, SubType, SegmentLength, CharsetId, Dimensions, CharacterLength,
    Precision, ComputedSource, TypeColumnCount
};

QString typeColumns(const CatalogueSession& session)
{
    // Where the catalogue has no precision column, a constant 0 takes its place, so the computed
    // source stays at position 9.
    return QStringLiteral("F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE, F.RDB$FIELD_SUB_TYPE,\n"
                          "F.RDB$SEGMENT_LENGTH, F.RDB$CHARACTER_SET_ID, F.RDB$DIMENSIONS, F.RDB$CHARACTER_LENGTH,\n")
           + (session.hasPrecision() ? QStringLiteral("F.RDB$FIELD_PRECISION") : QStringLiteral("0"))
           + QStringLiteral(", F.RDB$COMPUTED_SOURCE");
}

// The fallback is -1 because 0 is itself a valid sub type, character set id and collation id.
qint32 orMinusOne(const CatalogueRow& row, int column)
{
    return qint32(row.integer(column, -1));
}

// Reads the type columns; answers the dimension count.
qint32 readTypeColumns(const CatalogueRow& row, FieldValues& values)
{
    values.fieldType = qint32(row.integer(FieldType));
    values.length = qint32(row.integer(FieldLength));
    values.scale = qint32(row.integer(FieldScale));
    values.subType = orMinusOne(row, SubType);
    values.segmentLength = orMinusOne(row, SegmentLength);
    values.charsetId = orMinusOne(row, CharsetId);
    values.characterLength = qint32(row.integer(CharacterLength));
    values.precision = qint32(row.integer(Precision));
    values.computedSource = row.blobText(ComputedSource);
    return qint32(row.integer(Dimensions));
}

// The word boundary keeps a longer word that merely starts with the keyword: "DEFAULT 0" becomes
// "0", while "DEFAULTS" stays whole. Case is ignored, and a source without the keyword comes back
// just trimmed. The keyword enters the pattern unescaped, so it must be plain letters.
QString stripKeyword(const QString& source, const QString& keyword)
{
    QString text = source.trimmed();
    const QRegularExpression head(QStringLiteral("^") + keyword + QStringLiteral("\\b"),
                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(text);
    if (match.hasMatch())
        text = text.mid(match.capturedLength()).trimmed();
    return text;
}

} // namespace

QString StripDefaultSource(const QString& source)
{
    return stripKeyword(source, QStringLiteral("DEFAULT"));
}

QString StripCheckSource(const QString& source)
{
    QString text = stripKeyword(source, QStringLiteral("CHECK"));
    // Only one pair of parentheses goes: "CHECK ((VALUE > 0) AND (VALUE < 9))" becomes "(VALUE >
    // 0) AND (VALUE < 9)".
    if (text.size() >= 2 && text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')))
        text = text.mid(1, text.size() - 2).trimmed();
    return text;
}

// Needs the definition's current values in place, because the bounds are looked up by
// current().sourceName. If they cannot be read, the new values stay in the definition but it is
// not marked loaded.
bool FieldDefLoader::finishLoad(TnoxIB_FieldDef& definition, qint32 dimensionCount)
{
    definition.setDimensionCount(dimensionCount);
    TnoxIB_ArrayDimension& dimensions = definition.GetDimensions();
    // Cleared even for a scalar, so that bounds from an earlier load do not linger.
    dimensions.Clear();
    if (dimensionCount > 0 && !dimensions.LoadFromDatabase(definition.current().sourceName, m_session)) {
        m_error = QStringLiteral("The array bounds of %1 could not be read.").arg(definition.current().sourceName);
        return false;
    }
    definition.markLoaded();
    return true;
}

bool FieldDefLoader::LoadDomain(TnoxIB_FieldDef& definition, const QString& domain)
{
    m_error.clear();
    // An empty name answers false with lastError() empty, unlike the failures further down.
    if (domain.isEmpty())
        return false;
    const QString sql = QStringLiteral("select ") + typeColumns(m_session)
                        + QStringLiteral(", F.RDB$FIELD_NAME, F.RDB$NULL_FLAG, F.RDB$DEFAULT_SOURCE, F.RDB$COLLATION_ID,\n"
                                         "F.RDB$VALIDATION_SOURCE, F.RDB$SYSTEM_FLAG, F.RDB$DESCRIPTION\n"
                                         "from RDB$FIELDS F where F.RDB$FIELD_NAME = ?");
    // Filled apart from the definition, so a failed read or a missing domain leaves the caller's
    // definition as it was.
    FieldValues values;
    qint32 dimensionCount = 0;
    qint32 systemFlag = 0;
    bool found = false;
    const bool ok = m_session.readOne(sql, {domain}, [&](const CatalogueRow& row) {
        dimensionCount = readTypeColumns(row, values);
        // From here each column++ follows the order of the select list above; a column added there
        // needs its read at the same place here.
        int column = TypeColumnCount;
        // A domain is its own source, so both names are the same and finishLoad() finds the array
        // bounds under the domain's name.
        values.name = values.sourceName = row.name(column++);
        // The null flag is 1 for NOT NULL; other values count as nullable.
        values.notNull = row.integer(column++) == 1;
        values.defaultValue = StripDefaultSource(row.blobText(column++));
        values.collationId = orMinusOne(row, column++);
        values.check = StripCheckSource(row.blobText(column++));
        systemFlag = qint32(row.integer(column++));
        values.description = row.blobText(column++);
    }, &found);
    // Tested before found, so that a failed read is not reported as a missing domain.
    if (!ok) {
        m_error = QStringLiteral("Domain %1 could not be read.").arg(domain);
        return false;
    }
    if (!found) {
        m_error = QStringLiteral("Domain ") + domain + QStringLiteral(" not found!");
        return false;
    }
    // A domain belongs to no table, so a table name left by an earlier LoadColumn() is removed.
    definition.setTableName({});
    definition.current() = values;
    definition.setSystemFlag(systemFlag);
    return finishLoad(definition, dimensionCount);
}

// The type comes from the RDB$FIELDS row that the column names as its source, while default, null
// flag, collation and description are the column's own. The check is not read here.
bool FieldDefLoader::LoadColumn(TnoxIB_FieldDef& definition, const QString& column, const QString& table)
{
    m_error.clear();
    if (column.isEmpty() || table.isEmpty())
        return false;
    const QString sql = QStringLiteral("select ") + typeColumns(m_session)
                        + QStringLiteral(", R.RDB$FIELD_NAME, R.RDB$FIELD_SOURCE, R.RDB$NULL_FLAG, R.RDB$DEFAULT_SOURCE,\n"
                                         "R.RDB$COLLATION_ID, R.RDB$SYSTEM_FLAG, R.RDB$DESCRIPTION\n"
                                         "from RDB$RELATION_FIELDS R join RDB$FIELDS F on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE\n"
                                         "where R.RDB$RELATION_NAME = ? and R.RDB$FIELD_NAME = ?");
    FieldValues values;
    qint32 dimensionCount = 0;
    qint32 systemFlag = 0;
    bool found = false;
    const bool ok = m_session.readOne(sql, {table, column}, [&](const CatalogueRow& row) {
        dimensionCount = readTypeColumns(row, values);
        int index = TypeColumnCount;
        values.name = row.name(index++);
        // For a column the source is the underlying domain, and finishLoad() looks up the array
        // bounds by it, not by the column name.
        values.sourceName = row.name(index++);
        values.notNull = row.integer(index++) == 1;
        values.defaultValue = StripDefaultSource(row.blobText(index++));
        values.collationId = orMinusOne(row, index++);
        systemFlag = qint32(row.integer(index++));
        values.description = row.blobText(index++);
    }, &found);
    if (!ok) {
        m_error = QStringLiteral("Field %1 could not be read.").arg(column);
        return false;
    }
    if (!found) {
        m_error = QStringLiteral("Field ") + column + QStringLiteral(" not found!");
        return false;
    }
    definition.setTableName(table);
    definition.current() = values;
    definition.setSystemFlag(systemFlag);
    return finishLoad(definition, dimensionCount);
}

// A failed read and an absent description both give empty text, and lastError() does not tell them
// apart.
QString FieldDefLoader::LoadDomainDescription(const QString& domain)
{
    QString description;
    if (!domain.isEmpty())
        m_session.readOne(QStringLiteral("select RDB$DESCRIPTION from RDB$FIELDS where RDB$FIELD_NAME = ?"), {domain},
                          [&](const CatalogueRow& row) { description = row.blobText(0); });
    return description;
}

QString FieldDefLoader::LoadColumnDescription(const QString& table, const QString& column)
{
    QString description;
    // The parameters go column first here, matching the question marks, whereas LoadColumn() binds
    // the table first.
    if (!table.isEmpty() && !column.isEmpty())
        m_session.readOne(QStringLiteral("select RDB$DESCRIPTION from RDB$RELATION_FIELDS\n"
                                         "where RDB$FIELD_NAME = ? and RDB$RELATION_NAME = ?"),
                          {column, table}, [&](const CatalogueRow& row) { description = row.blobText(0); });
    return description;
}

FieldDefDatabase FieldDefDatabaseOf(const CatalogueSession& session, const MetadataCache& cache,
                                    NameQuoter formatName)
{
    FieldDefDatabase database;
    database.sqlDialect = session.dialect();
    database.caseSensitiveNames = session.dialect() >= 3;
    database.odsMajor = session.odsMajor();
    database.formatName = std::move(formatName);
    // Both lambdas hold a reference to the cache and look a name up when called; the session is
    // only asked while this function runs.
    database.charsetName = [&cache](int id) { return cache.GetCharsetName(id); };
    database.collationName = [&cache](int collationId, int charsetId) {
        return cache.GetCollationName(collationId, charsetId);
    };
    return database;
}

} // namespace model
