#include "core/UnixOdbcCatalog.h"

#include "core/ConverterError.h"
#include "core/OdbcConnection.h"

#include "kito/Numeric.h"

#include <sql.h>
#include <sqlext.h>

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace converter {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's SQLWCHAR is UTF-16");

namespace {

// SQL Server's own types beyond ODBC's.
constexpr SQLSMALLINT SqlServerTime = -154;
// A date or timestamp column of SQLite, read as the text SQLite keeps (see SqliteMoment).
constexpr SQLSMALLINT SqliteMomentType = -9001;

SQLWCHAR* Wide(const QString& text) { return reinterpret_cast<SQLWCHAR*>(const_cast<ushort*>(text.utf16())); }

QString FromWide(const SQLWCHAR* text, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

// The driver's messages of a handle, with the password taken out wherever a driver repeats it.
QString Diagnostics(SQLSMALLINT type, SQLHANDLE handle, const QString& password)
{
    QStringList messages;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR text[1024] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(type, handle, record, state, &native, text, 1024, &length)))
            break;
        messages << QStringLiteral("[%1] %2").arg(FromWide(state, 5), FromWide(text, std::min<SQLSMALLINT>(length, 1023)));
    }
    QString joined = messages.isEmpty() ? QStringLiteral("unknown ODBC error") : messages.join(u'\n');
    if (!password.isEmpty())
        joined.replace(password, QStringLiteral("***"));
    return joined;
}

// One statement handle of the connection, freed when it goes.
class Statement {
public:
    Statement(SQLHDBC connection, const QString& password) : m_password(password)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &m_handle)))
            throw ConverterError(QStringLiteral("Could not allocate an ODBC statement: ")
                                 + Diagnostics(SQL_HANDLE_DBC, connection, password));
    }
    ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, m_handle); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    SQLHSTMT handle() const { return m_handle; }

    void check(SQLRETURN result, const QString& what) const
    {
        if (!SQL_SUCCEEDED(result) && result != SQL_NO_DATA)
            throw ConverterError(what + QStringLiteral(": ") + Diagnostics(SQL_HANDLE_STMT, m_handle, m_password));
    }

    bool fetch()
    {
        const SQLRETURN result = SQLFetch(m_handle);
        if (result == SQL_NO_DATA)
            return false;
        check(result, QStringLiteral("Could not fetch a row"));
        return true;
    }

    // Text of any length, read in pieces; NULL gives nothing.
    std::optional<QString> text(int column)
    {
        QString value;
        std::array<SQLWCHAR, 4096> buffer{};
        const SQLLEN bufferBytes = SQLLEN(buffer.size() * sizeof(SQLWCHAR));
        for (;;) {
            SQLLEN indicator = 0;
            const SQLRETURN result = SQLGetData(m_handle, SQLUSMALLINT(column), SQL_C_WCHAR, buffer.data(), bufferBytes, &indicator);
            if (result == SQL_NO_DATA)
                break;
            check(result, QStringLiteral("Could not read column %1").arg(column));
            if (indicator == SQL_NULL_DATA)
                return std::nullopt;
            const bool truncated = result == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator >= bufferBytes);
            const qsizetype characters = truncated ? qsizetype(buffer.size()) - 1 : qsizetype(indicator / SQLLEN(sizeof(SQLWCHAR)));
            value += FromWide(buffer.data(), characters);
            if (result == SQL_SUCCESS)
                break;
        }
        return value;
    }

    // Bytes of any length, read in pieces; NULL gives nothing.
    std::optional<QByteArray> bytes(int column)
    {
        QByteArray value;
        std::array<char, 16384> buffer{};
        const SQLLEN bufferBytes = SQLLEN(buffer.size());
        for (;;) {
            SQLLEN indicator = 0;
            const SQLRETURN result = SQLGetData(m_handle, SQLUSMALLINT(column), SQL_C_BINARY, buffer.data(), bufferBytes, &indicator);
            if (result == SQL_NO_DATA)
                break;
            check(result, QStringLiteral("Could not read column %1").arg(column));
            if (indicator == SQL_NULL_DATA)
                return std::nullopt;
            const bool truncated = result == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator > bufferBytes);
            value.append(buffer.data(), truncated ? bufferBytes : indicator);
            if (result == SQL_SUCCESS)
                break;
        }
        return value;
    }

    // A fixed-size value of the C type; NULL gives nothing.
    template <class T>
    std::optional<T> fixed(int column, SQLSMALLINT cType)
    {
        T value{};
        SQLLEN indicator = 0;
        check(SQLGetData(m_handle, SQLUSMALLINT(column), cType, &value, sizeof value, &indicator),
              QStringLiteral("Could not read column %1").arg(column));
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        return value;
    }

    std::optional<qint64> integer(int column) { return fixed<qint64>(column, SQL_C_SBIGINT); }

    QString string(int column) { return text(column).value_or(QString()); }

private:
    SQLHSTMT m_handle = SQL_NULL_HSTMT;
    QString m_password;
};

bool IsCharacterType(int type)
{
    return type == SQL_CHAR || type == SQL_VARCHAR || type == SQL_LONGVARCHAR || type == SQL_WCHAR
           || type == SQL_WVARCHAR || type == SQL_WLONGVARCHAR;
}

// SQLite's driver reports a column declared DECIMAL(18,4) as VARCHAR(4): a declared precision
// makes it the exact number it was declared as. A bare DECIMAL, which fixes no digits, stays text.
void DeclaredDecimal(OdbcColumn& column)
{
    static const QRegularExpression declared(
        QStringLiteral("^\\s*(decimal|numeric)\\s*\\(\\s*(\\d{1,4})\\s*(?:,\\s*(\\d{1,4})\\s*)?\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = declared.match(column.typeName);
    if (!IsCharacterType(column.sqlType) || !match.hasMatch())
        return;
    column.sqlType = match.captured(1).compare(QLatin1String("numeric"), Qt::CaseInsensitive) == 0 ? SQL_NUMERIC : SQL_DECIMAL;
    column.size = match.captured(2).toInt();
    column.decimalDigits = match.captured(3).toInt();
}

} // namespace

UnixOdbcCatalog::UnixOdbcCatalog(const QString& connectionString)
    : m_displayName(MaskOdbcPassword(connectionString)), m_password(OdbcPasswordOf(connectionString))
{
    SQLHENV environment = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment)))
        throw ConverterError(QStringLiteral("Could not start ODBC"));
    m_environment = environment;
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC connection = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection))) {
        SQLFreeHandle(SQL_HANDLE_ENV, environment);
        throw ConverterError(QStringLiteral("Could not start ODBC"));
    }
    const SQLRETURN result = SQLDriverConnectW(connection, nullptr, Wide(connectionString), SQL_NTS, nullptr, 0,
                                               nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(result)) {
        const QString message = Diagnostics(SQL_HANDLE_DBC, connection, m_password);
        SQLFreeHandle(SQL_HANDLE_DBC, connection);
        SQLFreeHandle(SQL_HANDLE_ENV, environment);
        throw ConverterError(QStringLiteral("Could not connect to %1:\n%2").arg(m_displayName, message));
    }
    m_connection = connection;
    const auto info = [connection](SQLUSMALLINT type) {
        SQLWCHAR text[256] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetInfoW(connection, type, text, sizeof text, &length)))
            return QString();
        return FromWide(text, std::min<qsizetype>(length / qsizetype(sizeof(SQLWCHAR)), 255));
    };
    m_dbmsName = info(SQL_DBMS_NAME);
    m_quote = info(SQL_IDENTIFIER_QUOTE_CHAR).trimmed();
    m_escape = info(SQL_SEARCH_PATTERN_ESCAPE);
}

UnixOdbcCatalog::~UnixOdbcCatalog()
{
    SQLDisconnect(m_connection);
    SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
    SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
}

bool UnixOdbcCatalog::isSqlServer() const { return m_dbmsName.contains(QLatin1String("SQL Server"), Qt::CaseInsensitive); }

bool UnixOdbcCatalog::isSqlite() const { return m_dbmsName.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0; }

// The driver's identifier quote around the name, inner quotes doubled; SQL Server takes
// brackets whatever its QUOTED_IDENTIFIER setting; a driver without a quote gets the name as it is.
QString UnixOdbcCatalog::quoted(const QString& name) const
{
    if (isSqlServer())
        return u'[' + QString(name).replace(u']', QStringLiteral("]]")) + u']';
    if (m_quote.isEmpty())
        return name;
    return m_quote + QString(name).replace(m_quote, m_quote + m_quote) + m_quote;
}

QString UnixOdbcCatalog::tableText(const OdbcTable& table) const
{
    return table.schema.isEmpty() ? quoted(table.name) : quoted(table.schema) + u'.' + quoted(table.name);
}

// SQLColumns takes search patterns: "_" and "%" in a real name must not match other names.
QString UnixOdbcCatalog::escapedPattern(const QString& name) const
{
    if (m_escape.isEmpty())
        return name;
    QString escaped;
    for (const QChar c : name) {
        if (c == u'_' || c == u'%' || QString(c) == m_escape)
            escaped += m_escape;
        escaped += c;
    }
    return escaped;
}

void UnixOdbcCatalog::execute(const QString& sql)
{
    Statement statement(m_connection, m_password);
    statement.check(SQLExecDirectW(statement.handle(), Wide(sql), SQL_NTS), QStringLiteral("Could not run a statement"));
}

QList<OdbcTable> UnixOdbcCatalog::tables()
{
    Statement statement(m_connection, m_password);
    const QString type = QStringLiteral("TABLE");
    statement.check(SQLTablesW(statement.handle(), nullptr, 0, nullptr, 0, nullptr, 0, Wide(type), SQL_NTS),
                    QStringLiteral("Could not list the tables of %1").arg(m_displayName));
    const bool sqlite = isSqlite();
    QList<OdbcTable> tables;
    while (statement.fetch()) {
        OdbcTable table{statement.string(2), statement.string(3)};
        if (table.schema == QLatin1String("sys") || table.schema == QLatin1String("INFORMATION_SCHEMA"))
            continue;
        if (sqlite && table.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            continue;
        tables << table;
    }
    return tables;
}

QList<OdbcColumn> UnixOdbcCatalog::columns(const OdbcTable& table)
{
    QList<QPair<qint64, OdbcColumn>> ordered;
    {
        Statement statement(m_connection, m_password);
        const QString schema = escapedPattern(table.schema);
        const QString name = escapedPattern(table.name);
        statement.check(SQLColumnsW(statement.handle(), nullptr, 0, table.schema.isEmpty() ? nullptr : Wide(schema),
                                    table.schema.isEmpty() ? 0 : SQL_NTS, Wide(name), SQL_NTS, nullptr, 0),
                        QStringLiteral("Could not read the columns of %1").arg(table.name));
        while (statement.fetch()) {
            const QString schemaName = statement.string(2);
            const QString tableName = statement.string(3);
            OdbcColumn column;
            column.name = statement.string(4);
            column.sqlType = int(statement.integer(5).value_or(0));
            column.typeName = statement.string(6);
            column.size = int(statement.integer(7).value_or(0));
            column.decimalDigits = int(statement.integer(9).value_or(0));
            column.nullable = statement.integer(11).value_or(SQL_NULLABLE) != SQL_NO_NULLS;
            const qint64 position = statement.integer(17).value_or(ordered.size() + 1);
            if (tableName == table.name && (table.schema.isEmpty() || schemaName == table.schema))
                ordered.append({position, column});
        }
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<OdbcColumn> columns;
    for (const auto& [position, column] : ordered)
        columns << column;
    // SQLite keeps every INTEGER in 64 bits (3000000000 is as much an INTEGER as 7), which its
    // driver reports as the 32-bit type.
    if (isSqlite())
        for (OdbcColumn& column : columns) {
            column.integerOf64Bits = column.sqlType == SQL_INTEGER;
            DeclaredDecimal(column);
            if (column.sqlType == SQL_TYPE_DATE || column.sqlType == SQL_DATE)
                column.holdsTimes = holdsTimes(table, column.name);
        }
    markAutoIncrement(table, columns);
    const QHash<QString, QString> texts = descriptions(table);
    for (OdbcColumn& column : columns)
        column.description = texts.value(column.name);
    return columns;
}

// Whether a SQLite column holds a date with a time of day other than midnight.
bool UnixOdbcCatalog::holdsTimes(const OdbcTable& table, const QString& column)
{
    Statement statement(m_connection, m_password);
    const QString name = quoted(column);
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE typeof(%2) = 'text' AND length(%2) > 10 "
                                       "AND strftime('%H:%M:%f', %2) <> '00:00:00.000' LIMIT 1")
                            .arg(tableText(table), name);
    statement.check(SQLExecDirectW(statement.handle(), Wide(sql), SQL_NTS),
                    QStringLiteral("Could not read the dates of %1").arg(table.name));
    return statement.fetch();
}

// Identity columns are what the driver reports as auto-unique in the table's result set.
void UnixOdbcCatalog::markAutoIncrement(const OdbcTable& table, QList<OdbcColumn>& columns)
{
    Statement statement(m_connection, m_password);
    statement.check(SQLExecDirectW(statement.handle(),
                                   Wide(QStringLiteral("SELECT * FROM ") + tableText(table) + QStringLiteral(" WHERE 1=0")),
                                   SQL_NTS),
                    QStringLiteral("Could not open table %1").arg(table.name));
    SQLSMALLINT count = 0;
    SQLNumResultCols(statement.handle(), &count);
    for (SQLSMALLINT i = 1; i <= count; ++i) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT length = 0;
        SQLLEN automatic = SQL_FALSE;
        SQLColAttributeW(statement.handle(), SQLUSMALLINT(i), SQL_DESC_NAME, name, sizeof name, &length, nullptr);
        SQLColAttributeW(statement.handle(), SQLUSMALLINT(i), SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr, &automatic);
        if (automatic != SQL_TRUE)
            continue;
        const QString columnName = FromWide(name, std::min<qsizetype>(length / qsizetype(sizeof(SQLWCHAR)), 255));
        for (OdbcColumn& column : columns)
            if (column.name == columnName)
                column.autoIncrement = true;
    }
}

QHash<QString, QString> UnixOdbcCatalog::descriptions(const OdbcTable& table)
{
    QHash<QString, QString> texts;
    if (!isSqlServer())
        return texts;
    Statement statement(m_connection, m_password);
    QString schema = table.schema.isEmpty() ? QStringLiteral("dbo") : table.schema;
    QString name = table.name;
    SQLLEN schemaLength = SQL_NTS;
    SQLLEN nameLength = SQL_NTS;
    statement.check(SQLBindParameter(statement.handle(), 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 128, 0,
                                     Wide(schema), 0, &schemaLength),
                    QStringLiteral("Could not read descriptions"));
    statement.check(SQLBindParameter(statement.handle(), 2, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 128, 0,
                                     Wide(name), 0, &nameLength),
                    QStringLiteral("Could not read descriptions"));
    const QString sql = QStringLiteral(
        "SELECT c.name, CAST(p.value AS nvarchar(4000)) FROM sys.extended_properties p "
        "LEFT JOIN sys.columns c ON c.object_id = p.major_id AND c.column_id = p.minor_id "
        "WHERE p.class = 1 AND p.name = N'MS_Description' "
        "AND p.major_id = OBJECT_ID(QUOTENAME(?) + N'.' + QUOTENAME(?))");
    statement.check(SQLExecDirectW(statement.handle(), Wide(sql), SQL_NTS),
                    QStringLiteral("Could not read the descriptions of %1").arg(table.name));
    while (statement.fetch()) {
        const QString column = statement.string(1);
        texts.insert(column, statement.string(2));
    }
    return texts;
}

QString UnixOdbcCatalog::description(const OdbcTable& table) { return descriptions(table).value(QString()); }

QList<OdbcIndexColumn> UnixOdbcCatalog::indexes(const OdbcTable& table)
{
    Statement statement(m_connection, m_password);
    statement.check(SQLStatisticsW(statement.handle(), nullptr, 0, table.schema.isEmpty() ? nullptr : Wide(table.schema),
                                   table.schema.isEmpty() ? 0 : SQL_NTS, Wide(table.name), SQL_NTS, SQL_INDEX_ALL,
                                   SQL_QUICK),
                    QStringLiteral("Could not read the indexes of %1").arg(table.name));
    QList<OdbcIndexColumn> columns;
    while (statement.fetch()) {
        const std::optional<qint64> nonUnique = statement.integer(4);
        OdbcIndexColumn column;
        column.index = statement.string(6);
        const qint64 type = statement.integer(7).value_or(SQL_TABLE_STAT);
        column.column = statement.string(9);
        column.ascending = statement.string(10) != QLatin1String("D");
        column.unique = nonUnique.value_or(1) == 0;
        if (type != SQL_TABLE_STAT && !column.index.isEmpty() && !column.column.isEmpty())
            columns << column;
    }
    return columns;
}

OdbcPrimaryKey UnixOdbcCatalog::primaryKey(const OdbcTable& table)
{
    Statement statement(m_connection, m_password);
    statement.check(SQLPrimaryKeysW(statement.handle(), nullptr, 0, table.schema.isEmpty() ? nullptr : Wide(table.schema),
                                    table.schema.isEmpty() ? 0 : SQL_NTS, Wide(table.name), SQL_NTS),
                    QStringLiteral("Could not read the primary key of %1").arg(table.name));
    QMap<qint64, QString> columns;
    OdbcPrimaryKey key;
    while (statement.fetch()) {
        const QString column = statement.string(4);
        const qint64 sequence = statement.integer(5).value_or(columns.size() + 1);
        key.name = statement.string(6);
        columns.insert(sequence, column);
    }
    key.columns = columns.values();
    return key;
}

namespace {

OdbcRule RuleOf(std::optional<qint64> code)
{
    switch (code.value_or(SQL_NO_ACTION)) {
    case SQL_CASCADE: return OdbcRule::Cascade;
    case SQL_RESTRICT: return OdbcRule::Restrict;
    case SQL_SET_NULL: return OdbcRule::SetNull;
    case SQL_SET_DEFAULT: return OdbcRule::SetDefault;
    default: return OdbcRule::NoAction;
    }
}

} // namespace

QList<OdbcForeignKeyColumn> UnixOdbcCatalog::foreignKeys(const OdbcTable& table)
{
    Statement statement(m_connection, m_password);
    statement.check(SQLForeignKeysW(statement.handle(), nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                                    table.schema.isEmpty() ? nullptr : Wide(table.schema),
                                    table.schema.isEmpty() ? 0 : SQL_NTS, Wide(table.name), SQL_NTS),
                    QStringLiteral("Could not read the foreign keys of %1").arg(table.name));
    QList<OdbcForeignKeyColumn> columns;
    while (statement.fetch()) {
        OdbcForeignKeyColumn column;
        column.foreignTable = {statement.string(2), statement.string(3)};
        column.foreignColumn = statement.string(4);
        column.table = {statement.string(6), statement.string(7)};
        column.column = statement.string(8);
        column.sequence = int(statement.integer(9).value_or(1));
        column.updateRule = RuleOf(statement.integer(10));
        column.deleteRule = RuleOf(statement.integer(11));
        column.name = statement.string(12);
        columns << column;
    }
    return columns;
}

namespace {

// The SQL types of a statement's result columns.
QList<SQLSMALLINT> ResultTypes(Statement& statement)
{
    QList<SQLSMALLINT> types;
    SQLSMALLINT count = 0;
    SQLNumResultCols(statement.handle(), &count);
    for (SQLSMALLINT i = 1; i <= count; ++i) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        statement.check(SQLDescribeColW(statement.handle(), SQLUSMALLINT(i), name, 256, &nameLength, &type, &size,
                                        &digits, &nullable),
                        QStringLiteral("Could not describe column %1").arg(i));
        types << type;
    }
    return types;
}

// Types a driver converts itself: one that cannot convert what the source holds (SQLite keeps
// 'abc' in a REAL column and '2024-13-45' in a DATE one) reads it as NULL, without a word.
bool DriverConverts(SQLSMALLINT type)
{
    switch (type) {
    case SQL_BIT:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_TYPE_DATE:
    case SQL_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return true;
    default: return false;
    }
}

// A time of day followed by a zone: "Z", "+02", "+0200" or "-02:00".
bool HasTimeZone(const QString& text)
{
    static const QRegularExpression zone(QStringLiteral("\\d:\\d\\d(:\\d\\d(\\.\\d*)?)?\\s*(Z|[+-]\\d\\d(:?\\d\\d)?)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return zone.match(text.trimmed()).hasMatch();
}

bool IsFloating(SQLSMALLINT type) { return type == SQL_REAL || type == SQL_FLOAT || type == SQL_DOUBLE; }

bool IsDateOrTimestamp(SQLSMALLINT type)
{
    return type == SQL_TYPE_DATE || type == SQL_DATE || type == SQL_TYPE_TIMESTAMP || type == SQL_TIMESTAMP;
}

// A date or a moment in the forms SQLite's date functions write and read: "YYYY-MM-DD", then " " or
// "T" and "HH:MM", "HH:MM:SS" or seconds with a fraction (digits past the fourth, which Firebird
// does not keep, only when they are zeros). Any other text (a zone, a Julian day number, a time
// alone, "now") goes on as it is, to be refused with its record. SQLite's driver would turn such
// text into NULL, into today's date or into the date alone.
fb::ParameterValue SqliteMoment(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d\\d)-(\\d\\d)(?:[ T](\\d\\d:\\d\\d(?::\\d\\d(?:\\.\\d{1,4})?)?)(\\d*))?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return text;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return text;
    if (!match.hasCaptured(4))
        return date;
    const QString beyond = match.captured(5);
    const bool fraction = match.captured(4).contains(u'.');
    if (!beyond.isEmpty() && (!fraction || beyond.count(u'0') != beyond.size()))
        return text;
    const std::optional<fb::TimeOfDay> time = fb::TimeOfDay::fromString(match.captured(4));
    if (!time)
        return text;
    return fb::Timestamp{date, *time};
}

// Types whose values are read as the driver's text: numbers of other kinds, characters, and
// types the reader does not know.
bool ReadAsText(SQLSMALLINT type)
{
    return !DriverConverts(type) && type != SQL_BINARY && type != SQL_VARBINARY && type != SQL_LONGVARBINARY;
}

// A number as SQLite's quote() writes it: digits of a whole number, or a double in as many
// digits as read back to the bit ("9.0e+999" for an infinity). Nothing for other text.
std::optional<fb::ParameterValue> SqliteNumber(const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    if (bytes.isEmpty())
        return std::nullopt;
    if (!bytes.contains('.') && !bytes.contains('e') && !bytes.contains('E')) {
        qint64 whole = 0;
        const auto [next, error] = std::from_chars(begin, end, whole);
        if (error == std::errc() && next == end)
            return fb::ParameterValue(whole);
        return std::nullopt;
    }
    double number = 0;
    const auto [next, error] = std::from_chars(begin, end, number);
    if (next != end)
        return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // Beyond the largest double: SQLite's infinity. Below the smallest, nothing SQLite keeps.
        const qsizetype exponent = std::max(bytes.indexOf('e'), bytes.indexOf('E'));
        if (exponent < 0 || exponent + 1 >= bytes.size() || bytes.at(exponent + 1) == '-')
            return std::nullopt;
        return fb::ParameterValue(bytes.startsWith('-') ? -std::numeric_limits<double>::infinity()
                                                        : std::numeric_limits<double>::infinity());
    }
    if (error != std::errc())
        return std::nullopt;
    return fb::ParameterValue(number);
}

// Reads each column with the C type that keeps its value exact. A column the driver converts is
// selected a second time after the others ("checked"), and where the first reading gives NULL
// the second is read as text: a value the driver could not convert then goes on as the source's
// text, for the target to take or to refuse with its record, instead of arriving as NULL.
// SQLite's driver hands every double on through its own 15-digit text, SQL_C_DOUBLE too, so that
// 1.7976931348623157e308 arrives as an infinity and 1.2345678901234568e17 as another number: a
// floating column of SQLite is selected a third time ("exact") as SQLite's quote() writes its
// numbers, which read back to the bit, and that reading wins wherever it gives a number. SQLite
// keeps a double in a column of any other declared type too (none, DECIMAL(18,4), TEXT): where
// one is read as text, the double's text is its shortest exact form, as Python's sqlite3 shows it,
// not the driver's 15 digits (0.30000000000000004, not 0.3).
class UnixOdbcRows : public OdbcRows {
public:
    UnixOdbcRows(std::unique_ptr<Statement> statement, QList<SQLSMALLINT> types, QList<int> checked, QList<int> exact,
                 QList<int> exactText, QList<int> bytesInText)
        : m_statement(std::move(statement)), m_types(std::move(types)), m_checked(std::move(checked)),
          m_exact(std::move(exact)), m_exactText(std::move(exactText)), m_bytesInText(std::move(bytesInText))
    {
    }

    std::optional<OdbcRow> next() override
    {
        if (!m_statement->fetch())
            return std::nullopt;
        OdbcRow row;
        for (int i = 0; i < m_types.size(); ++i)
            row << value(i + 1, m_types.at(i));
        // Drivers read a row's columns in order: the second readings come last. A timestamp's
        // text is read too: a driver drops a zone it holds ("10:11:12+02:00"), which would make
        // it another moment, so that text goes on for the target to refuse.
        for (int k = 0; k < m_checked.size(); ++k) {
            fb::ParameterValue& read = row[m_checked.at(k)];
            const SQLSMALLINT type = m_types.at(m_checked.at(k));
            const bool stamp = type == SQL_TYPE_TIMESTAMP || type == SQL_TIMESTAMP;
            if (!read.isNull() && !stamp)
                continue;
            if (const std::optional<QString> text = m_statement->text(int(m_types.size()) + k + 1))
                if (read.isNull() || HasTimeZone(*text))
                    read = *text;
        }
        const int exactFrom = int(m_types.size() + m_checked.size());
        for (int k = 0; k < m_exact.size(); ++k)
            if (const std::optional<QString> text = m_statement->text(exactFrom + k + 1))
                if (std::optional<fb::ParameterValue> number = SqliteNumber(*text))
                    row[m_exact.at(k)] = std::move(*number);
        const int exactTextFrom = exactFrom + int(m_exact.size());
        for (int k = 0; k < m_exactText.size(); ++k) {
            const std::optional<QString> text = m_statement->text(exactTextFrom + k + 1);
            const std::optional<fb::ParameterValue> number = text ? SqliteNumber(*text) : std::nullopt;
            const double* real = number ? std::get_if<double>(&number->storage()) : nullptr;
            if (real && std::isfinite(*real))
                row[m_exactText.at(k)] = fromText(kito::ShortestDoubleText(*real), m_types.at(m_exactText.at(k)));
        }
        const int bytesFrom = exactTextFrom + int(m_exactText.size());
        for (int k = 0; k < m_bytesInText.size(); ++k)
            if (const std::optional<QByteArray> bytes = m_statement->bytes(bytesFrom + k + 1))
                row[m_bytesInText.at(k)] = *bytes;
        return row;
    }

private:
    template <class T, class Make>
    fb::ParameterValue valueOf(int column, SQLSMALLINT cType, Make make)
    {
        const std::optional<T> value = m_statement->fixed<T>(column, cType);
        return value ? fb::ParameterValue(make(*value)) : fb::ParameterValue();
    }

    fb::ParameterValue value(int column, SQLSMALLINT type)
    {
        switch (type) {
        case SQL_BIT:
            return valueOf<unsigned char>(column, SQL_C_BIT, [](unsigned char bit) { return bit != 0; });
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT: {
            // Read as the text the source keeps: a driver may cut 7.5 in an integer column (which
            // SQLite allows) to 7 without a word. Text that is no whole number is passed on for
            // the target to refuse.
            const std::optional<QString> text = m_statement->text(column);
            return text ? fromText(*text, type) : fb::ParameterValue();
        }
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE:
            return valueOf<double>(column, SQL_C_DOUBLE, [](double number) { return number; });
        case SQL_TYPE_DATE:
        case SQL_DATE:
            return valueOf<SQL_DATE_STRUCT>(column, SQL_C_TYPE_DATE, [](const SQL_DATE_STRUCT& date) {
                return QDate(date.year, date.month, date.day);
            });
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP:
            return valueOf<SQL_TIMESTAMP_STRUCT>(column, SQL_C_TYPE_TIMESTAMP, [](const SQL_TIMESTAMP_STRUCT& stamp) {
                // The fraction is in nanoseconds; Firebird keeps ten-thousandths of a second.
                return fb::Timestamp{QDate(stamp.year, stamp.month, stamp.day),
                                     fb::TimeOfDay::fromParts(stamp.hour, stamp.minute, stamp.second,
                                                              int(stamp.fraction / 100000))};
            });
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY: {
            const std::optional<QByteArray> bytes = m_statement->bytes(column);
            return bytes ? fb::ParameterValue(*bytes) : fb::ParameterValue();
        }
        default: break;
        }
        const std::optional<QString> text = m_statement->text(column);
        if (!text)
            return {};
        return fromText(*text, type);
    }

    // A value of a column read as text, in the kind its type asks for.
    static fb::ParameterValue fromText(const QString& text, SQLSMALLINT type)
    {
        if (type == SqliteMomentType)
            return SqliteMoment(text);
        if (type == SQL_TINYINT || type == SQL_SMALLINT || type == SQL_INTEGER || type == SQL_BIGINT) {
            bool whole = false;
            const qint64 number = text.trimmed().toLongLong(&whole);
            return whole ? fb::ParameterValue(number) : fb::ParameterValue(text);
        }
        if (type == SQL_DECIMAL || type == SQL_NUMERIC) {
            // Exact when it fits 64 bits; wider numbers go as text and the server converts them.
            if (const std::optional<fb::Numeric> number = fb::Numeric::fromString(text.trimmed()))
                return *number;
        }
        if (type == SqlServerTime || type == SQL_TYPE_TIME || type == SQL_TIME) {
            // Read as text, since ODBC's time structure has no fraction of a second; time(7) has
            // seven fraction digits, Firebird keeps four. Digits past the fourth are dropped only
            // when they are zeros: a time they change goes on as text, to be refused with its
            // record, as a moment's are.
            const QString trimmed = text.trimmed();
            const qsizetype dot = trimmed.indexOf(u'.');
            const QStringView beyond = dot < 0 ? QStringView() : QStringView(trimmed).mid(std::min(dot + 5, trimmed.size()));
            if (std::all_of(beyond.begin(), beyond.end(), [](QChar c) { return c == u'0'; }))
                if (const auto time = fb::TimeOfDay::fromString(dot < 0 ? trimmed : trimmed.left(dot + 5)))
                    return *time;
        }
        return text;
    }

    std::unique_ptr<Statement> m_statement;
    QList<SQLSMALLINT> m_types;
    QList<int> m_checked;
    QList<int> m_exact;
    QList<int> m_exactText;
    QList<int> m_bytesInText;
};

} // namespace

std::unique_ptr<OdbcRows> UnixOdbcCatalog::rows(const OdbcTable& table, const QStringList& columns)
{
    QStringList names;
    for (const QString& column : columns)
        names << quoted(column);
    const auto run = [&](const QStringList& selected, const QString& condition) {
        auto statement = std::make_unique<Statement>(m_connection, m_password);
        const QString sql = QStringLiteral("SELECT ") + selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                            + tableText(table) + condition;
        statement->check(SQLExecDirectW(statement->handle(), Wide(sql), SQL_NTS),
                         QStringLiteral("Could not read the rows of %1").arg(table.name));
        return statement;
    };
    // The columns' types come from a result without rows, which costs the source nothing.
    QList<SQLSMALLINT> types = ResultTypes(*run(names, QStringLiteral(" WHERE 1=0")));
    // SQLite keeps in a column whatever it is given: its driver would make a BOOLEAN's 2, -1 or
    // 'yes' a bit of its own choosing, and a DATE's time would go. Such columns are read as the
    // text SQLite keeps.
    if (isSqlite())
        for (SQLSMALLINT& type : types) {
            if (type == SQL_BIT)
                type = SQL_VARCHAR;
            else if (IsDateOrTimestamp(type))
                type = SqliteMomentType;
        }
    QList<int> checked;
    QStringList selected = names;
    for (int i = 0; i < types.size() && i < names.size(); ++i)
        if (DriverConverts(types.at(i))) {
            checked << i;
            selected << names.at(i);
        }
    QList<int> exact;
    if (isSqlite())
        for (int i = 0; i < types.size() && i < names.size(); ++i)
            if (IsFloating(types.at(i))) {
                exact << i;
                selected << QStringLiteral("CASE WHEN typeof(%1) IN ('real', 'integer') THEN quote(%1) END").arg(names.at(i));
            }
    QList<int> exactText;
    if (isSqlite())
        for (int i = 0; i < types.size() && i < names.size(); ++i)
            if (ReadAsText(types.at(i))) {
                exactText << i;
                selected << QStringLiteral("CASE WHEN typeof(%1) = 'real' THEN quote(%1) END").arg(names.at(i));
            }
    // SQLite keeps bytes in a column of any declared type too; its driver would hand them on as
    // the text of an X'...' literal. Where one is read as text, the bytes go on as they are, for
    // the target to take as its column's text or to refuse with their record.
    QList<int> bytesInText;
    if (isSqlite())
        for (int i = 0; i < types.size() && i < names.size(); ++i)
            if (ReadAsText(types.at(i))) {
                bytesInText << i;
                selected << QStringLiteral("CASE WHEN typeof(%1) = 'blob' THEN %1 END").arg(names.at(i));
            }
    std::unique_ptr<Statement> statement = run(selected, QString());
    return std::make_unique<UnixOdbcRows>(std::move(statement), types, checked, exact, exactText, bytesInText);
}

} // namespace converter
