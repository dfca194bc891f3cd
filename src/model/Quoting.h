#pragma once
// The two ways outside text enters SQL: names through QuoteIdentifier (double quotes, inner
// ones doubled) and values through QuoteString (single quotes, inner ones doubled), both by the
// rule of SqlTextRule.h. The reserved words that decide whether a name needs quotes are the
// server's, passed in by the caller that knows the connection (TjxDatabase::reservedWords);
// the process-wide keyword list, which the shell loads at start-up, is only the default for
// callers without a connection.
#include <QSet>
#include <QString>
#include <QStringList>

namespace model {

// Quotes when checkReservedWords is on and the name is a keyword, or when any character is not
// an upper-case A to Z, "$" or "_" (TABLE1, Orders), or when it starts with "$" or "_". The empty
// name stays empty.
QString QuoteIdentifier(const QString& name, bool checkReservedWords, const QSet<QString>& keywords);
// With the program's keyword list, for callers without a connection.
QString QuoteIdentifier(const QString& name, bool checkReservedWords);
// The same in the connection's dialect: dialects 1 and 2 read no quoted names, so there a name
// stands bare or is refused with a MetadataError.
QString QuoteIdentifier(const QString& name, bool checkReservedWords, int dialect);
// Always quotes.
QString DoubleQuoteName(const QString& name);
// A name as a compile caption shows it: double-quoted in dialect 3, as stored in dialects 1 and
// 2, which know no quoted names.
QString CaptionName(const QString& name, int dialect);
QString UnquoteIdentifier(const QString& text);
QString QuoteString(const QString& text);

// Outside text (a name, a message, a path) written inside a comment of generated SQL: "*/" and
// "/*" get a blank between their two characters and control characters, line breaks included,
// become their visible symbols, so the text ends neither a block comment nor a line comment.
QString CommentText(const QString& text);

// The keywords QuoteIdentifier consults (upper case); Firebird 3's reserved words until the
// shell sets its own list.
QSet<QString> KeywordList();
void SetKeywordList(const QStringList& keywords);
QSet<QString> DefaultReservedWords();

} // namespace model
