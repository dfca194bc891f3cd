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

QString WithoutGrantOption(const QString& line, bool* option, bool* admin)
{
    QString text = line;
    bool found = false;
    bool isAdmin = false;
    for (const QString& phrase : {QStringLiteral(" WITH GRANT OPTION"), QStringLiteral(" WITH ADMIN OPTION")}) {
        const qsizetype at = text.indexOf(phrase, 0, Qt::CaseInsensitive);
        if (at >= 0) {
            text.remove(at, phrase.size());
            found = true;
            isAdmin = phrase.contains(QLatin1String("ADMIN"));
            break;
        }
    }
    if (option)
        *option = found;
    if (admin)
        *admin = isAdmin;
    return text;
}

QString GrantToRevoke(const QString& line, bool onlyTheOption)
{
    bool option = false;
    bool admin = false;
    const QString base = WithoutGrantOption(line, &option, &admin);
    QString revoke = ReplaceFirst(ReplaceFirst(base, QStringLiteral("GRANT"), QStringLiteral("REVOKE")),
                                  QStringLiteral(" TO "), QStringLiteral(" FROM "));
    if (onlyTheOption && option)
        revoke = ReplaceFirst(revoke, QStringLiteral("REVOKE "),
                              admin ? QStringLiteral("REVOKE ADMIN OPTION FOR ") : QStringLiteral("REVOKE GRANT OPTION FOR "));
    return revoke;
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
