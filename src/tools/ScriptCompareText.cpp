#include "ScriptCompareText.h"

namespace tools {

QString ReplaceFirst(const QString& text, const QString& oldText, const QString& newText)
{
    const qsizetype at = oldText.isEmpty() ? -1 : text.indexOf(oldText);
    if (at < 0)
        return text;
    QString result = text;
    result.replace(at, oldText.size(), newText);
    return result;
}

QString GrantToRevoke(const QString& line)
{
    return ReplaceFirst(ReplaceFirst(line, QStringLiteral("GRANT"), QStringLiteral("REVOKE")), QStringLiteral(" TO "),
                        QStringLiteral(" FROM "));
}

bool DefinitionsDiffer(const QStringList& target, const QStringList& master)
{
    if (target.size() != master.size())
        return true;
    for (qsizetype i = 0; i < target.size(); ++i) {
        if (target.at(i) != master.at(i))
            return true;
    }
    return false;
}

bool IsBlankText(const QString& text)
{
    for (QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

QStringList SplitScriptLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QStringView line = text.mid(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines.append(line.toString());
        start = end + 1;
    }
    return lines;
}

} // namespace tools
