#include "model/Quoting.h"

#include "SqlTextRule.h"

#include "kito/TextUtils.h"

#include <QMutex>

namespace model {

namespace {

struct KeywordStore {
    QMutex mutex;
    QSet<QString> words = DefaultReservedWords();
};

KeywordStore& store()
{
    static KeywordStore instance;
    return instance;
}

} // namespace

QString QuoteIdentifier(const QString& name, bool checkReservedWords)
{
    return QuoteIdentifier(name, checkReservedWords, KeywordList());
}

QString QuoteIdentifier(const QString& name, bool checkReservedWords, const QSet<QString>& keywords)
{
    IdentifierOptions options;
    if (checkReservedWords)
        options.reservedWords = keywords;
    return quoteIdentifier(name, options);
}

QString DoubleQuoteName(const QString& name)
{
    IdentifierOptions options;
    options.policy = QuotePolicy::Always;
    return quoteIdentifier(name, options);
}

QString UnquoteIdentifier(const QString& text)
{
    if (!text.startsWith(QLatin1Char('"')))
        return text;
    QString inner = text.mid(1);
    if (inner.endsWith(QLatin1Char('"')))
        inner.chop(1);
    inner.replace(QLatin1String("\"\""), QLatin1String("\""));
    return inner;
}

QString QuoteString(const QString& text)
{
    return quoteLiteral(text);
}

QString CommentText(const QString& text)
{
    QString result = kito::VisibleControlCharacters(text);
    result.replace(QLatin1String("*/"), QLatin1String("* /"));
    result.replace(QLatin1String("/*"), QLatin1String("/ *"));
    return result;
}

QString EndedSource(const QString& source, const QString& lineBreak)
{
    const QString lastLine = source.mid(source.lastIndexOf(QLatin1Char('\n')) + 1);
    return lastLine.contains(QLatin1String("--")) ? source + lineBreak : source;
}

QString TerminatedStatement(const QString& text, const QString& terminator, const QString& lineBreak)
{
    return EndedSource(text, lineBreak) + terminator;
}

QSet<QString> KeywordList()
{
    QMutexLocker lock(&store().mutex);
    return store().words;
}

void SetKeywordList(const QStringList& keywords)
{
    QSet<QString> words;
    for (const QString& word : keywords)
        if (!word.trimmed().isEmpty())
            words.insert(word.trimmed().toUpper());
    QMutexLocker lock(&store().mutex);
    store().words = words;
}

QSet<QString> DefaultReservedWords()
{
    static const char* const words[] = {
        "ADD", "ADMIN", "ALL", "ALTER", "AND", "ANY", "AS", "AT", "AVG", "BEGIN", "BETWEEN", "BIGINT", "BIT_LENGTH",
        "BLOB", "BOOLEAN", "BOTH", "BY", "CASE", "CAST", "CHAR", "CHAR_LENGTH", "CHARACTER", "CHARACTER_LENGTH",
        "CHECK", "CLOSE", "COLLATE", "COLUMN", "COMMIT", "CONNECT", "CONSTRAINT", "CORR", "COUNT", "COVAR_POP",
        "COVAR_SAMP", "CREATE", "CROSS", "CURRENT", "CURRENT_CONNECTION", "CURRENT_DATE", "CURRENT_ROLE",
        "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_TRANSACTION", "CURRENT_USER", "CURSOR", "DATE", "DAY",
        "DEC", "DECIMAL", "DECLARE", "DEFAULT", "DELETE", "DELETING", "DETERMINISTIC", "DISCONNECT", "DISTINCT",
        "DOUBLE", "DROP", "ELSE", "END", "ESCAPE", "EXECUTE", "EXISTS", "EXTERNAL", "EXTRACT", "FALSE", "FETCH",
        "FILTER", "FLOAT", "FOR", "FOREIGN", "FROM", "FULL", "FUNCTION", "GDSCODE", "GLOBAL", "GRANT", "GROUP",
        "HAVING", "HOUR", "IN", "INDEX", "INNER", "INSENSITIVE", "INSERT", "INSERTING", "INT", "INTEGER", "INTO",
        "IS", "JOIN", "LEADING", "LEFT", "LIKE", "LOCALTIME", "LOCALTIMESTAMP", "LONG", "LOWER", "MAX", "MERGE", "MIN", "MINUTE", "MONTH",
        "NATIONAL", "NATURAL", "NCHAR", "NO", "NOT", "NULL", "NUMERIC", "OCTET_LENGTH", "OF", "OFFSET", "ON",
        "ONLY", "OPEN", "OR", "ORDER", "OUTER", "OVER", "PARAMETER", "PLAN", "POSITION", "POST_EVENT",
        "PRECISION", "PRIMARY", "PROCEDURE", "RDB$DB_KEY", "RDB$RECORD_VERSION", "REAL", "RECORD_VERSION",
        "RECREATE", "RECURSIVE", "REFERENCES", "REGR_AVGX", "REGR_AVGY", "REGR_COUNT", "REGR_INTERCEPT",
        "REGR_R2", "REGR_SLOPE", "REGR_SXX", "REGR_SXY", "REGR_SYY", "RELEASE", "RETURN", "RETURNING_VALUES",
        "RETURNS", "REVOKE", "RIGHT", "ROLLBACK", "ROW", "ROW_COUNT", "ROWS", "SAVEPOINT", "SCROLL", "SECOND",
        "SELECT", "SENSITIVE", "SET", "SIMILAR", "SMALLINT", "SOME", "SQLCODE", "SQLSTATE", "START",
        "STDDEV_POP", "STDDEV_SAMP", "SUM", "TABLE", "THEN", "TIME", "TIMESTAMP", "TO", "TRAILING", "TRIGGER",
        "TRIM", "TRUE", "UNION", "UNIQUE", "UNKNOWN", "UPDATE", "UPDATING", "UPPER", "USER", "USING", "VALUE",
        "VALUES", "VAR_POP", "VAR_SAMP", "VARCHAR", "VARIABLE", "VARYING", "VIEW", "WHEN", "WHERE", "WHILE",
        "WITH", "YEAR"};
    QSet<QString> result;
    for (const char* word : words)
        result.insert(QString::fromLatin1(word));
    return result;
}

} // namespace model
