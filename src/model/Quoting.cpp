/*
 * Turns names, literals and free text into pieces of SQL. The quoting functions only choose
 * options and hand the name to Identifier, whose sql() produces the result. The word list they
 * consult by default sits behind a mutex in one process-wide store and is copied in and out whole,
 * so a caller works on its own snapshot.
 */
#include "model/Quoting.h"

#include "Identifier.h"
#include "SqlKeywords.h"
#include "SqlTextRule.h"

#include "kito/TextUtils.h"

#include <QMutex>

namespace model {

namespace {

struct KeywordStore {
    QMutex mutex;
    QSet<QString> words = DefaultReservedWords();
};

// Built once, on the first call, even when threads race for it; it starts with the default
// reserved words.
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

QString QuoteIdentifier(const QString& name, bool checkReservedWords, int dialect)
{
    IdentifierOptions options;
    options.dialect = dialect;
    if (checkReservedWords)
        options.reservedWords = KeywordList();
    return Identifier(name).sql(options);
}

QString QuoteIdentifier(const QString& name, bool checkReservedWords, const QSet<QString>& keywords)
{
    IdentifierOptions options;
    if (checkReservedWords)
        options.reservedWords = keywords;
    return Identifier(name).sql(options);
}

QString DoubleQuoteName(const QString& name)
{
    IdentifierOptions options;
    options.policy = QuotePolicy::Always;
    return Identifier(name).sql(options);
}

QString CaptionName(const QString& name, int dialect)
{
    return dialect < 3 ? name : DoubleQuoteName(name);
}

// Text without a leading quote comes back unchanged. Otherwise the outer quotes go and doubled
// inner ones become single: "A""B" yields A"B.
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

QSet<QString> KeywordList()
{
    QMutexLocker lock(&store().mutex);
    return store().words;
}

void SetKeywordList(const QStringList& keywords)
{
    // Built before the lock is taken. Blank entries are dropped, so an empty list leaves no
    // reserved words at all.
    QSet<QString> words;
    for (const QString& word : keywords)
        if (!word.trimmed().isEmpty())
            words.insert(word.trimmed().toUpper());
    QMutexLocker lock(&store().mutex);
    store().words = words;
}

QSet<QString> DefaultReservedWords()
{
    const QStringList words = SqlWords(SqlWordRole::Reserved);
    return QSet<QString>(words.begin(), words.end());
}

} // namespace model
