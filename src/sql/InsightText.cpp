/*
 * Reads the name in front of the caret and shapes names for inserting. InsightTypedText scans the
 * line, InsightPrefixBefore upper-cases and unquotes its result, and SplitInsightPrefix cuts a
 * prefix at its first dot.
 */
#include "InsightText.h"

#include "TemplateExpansion.h"

namespace sql {

bool IsInsightDelimiter(QChar c)
{
    static const QString delimiters = QStringLiteral(" (),.:;^[]*+-=><\r\n\t") + QChar(0);
    return delimiters.contains(c);
}

QString InsightTypedText(const QString& lineBeforeCaret)
{
    QString prefix;
    bool quoted = false;
    // The scan runs backwards, so the closing quote is met first and opens the stretch in which
    // delimiters do not stop it: x = "A B".C gives "A B".C.
    for (qsizetype i = lineBeforeCaret.size() - 1; i >= 0; --i) {
        const QChar c = lineBeforeCaret.at(i);
        if (IsInsightDelimiter(c) && c != u'.' && !quoted)
            break;
        prefix.prepend(c);
        if (c == u'"')
            quoted = !quoted;
    }
    return prefix;
}

QString InsightPrefixBefore(const QString& lineBeforeCaret)
{
    return StripQuotes(InsightTypedText(lineBeforeCaret).toUpper(), true);
}

InsightTarget SplitInsightPrefix(const QString& prefix, const QString& triggerTable)
{
    const qsizetype dot = prefix.indexOf(u'.');
    if (dot < 0)
        return {{}, prefix, false};
    InsightTarget target{prefix.left(dot).toUpper(), prefix.mid(dot + 1, 100), true};
    if ((target.qualifier == QStringLiteral("NEW") || target.qualifier == QStringLiteral("OLD"))
        && !triggerTable.isEmpty())
        target.qualifier = triggerTable.toUpper();
    return target;
}

QString ApplyKeywordCase(const QString& text, int codeCase)
{
    if (text.startsWith(u'"'))
        return text;
    switch (codeCase) {
    case 1:
        return text.toUpper();
    case 2:
        return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1).toLower();
    // Just the first character of the whole text is raised: "ORDER BY" gives "Order by".
    default:
        return text.toLower();
    }
}

} // namespace sql
