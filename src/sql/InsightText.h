#pragma once
// The text rules of code insight: the prefix typed before the caret, its split into a qualifier
// and a name part, the characters that end a name, and the case of inserted names. Pure
// functions; any thread.
#include <QString>

namespace sql {

// blank ( ) , . : ; ^ [ ] * + - = > < CR LF TAB NUL
bool IsInsightDelimiter(QChar c);
// The name being typed before the caret as it stands: back to a delimiter, dots and text in an
// open double-quoted stretch belonging to it.
QString InsightTypedText(const QString& lineBeforeCaret);
// The upper-cased name being typed before the caret: back to a delimiter (dots and text in an
// open double-quoted stretch belong to it), without its quotes (a quote before a trailing dot
// goes too).
QString InsightPrefixBefore(const QString& lineBeforeCaret);

struct InsightTarget {
    QString qualifier; // upper case; empty when the prefix has no dot
    QString prefix;    // the part after the first dot, or the whole prefix
    bool qualified = false;
};
// "C.NA" gives qualifier C and prefix NA; NEW and OLD stand for the trigger's table when known.
InsightTarget SplitInsightPrefix(const QString& prefix, const QString& triggerTable);
// The option "Code Case": 0 lower, 1 upper, 2 first upper; a quoted name keeps its case.
QString ApplyKeywordCase(const QString& text, int codeCase);

} // namespace sql
