/*
 * Small text helpers without shared state: replacing, collapsing spaces, and converting to and
 * from hexadecimal.
 */
#include "TextRoutines.h"

namespace model {

QString ReplaceAll(const QString& text, const QString& find, const QString& replacement, Qt::CaseSensitivity sensitivity)
{
    // An empty search text would match without moving the search on, and the loop would not end.
    if (find.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(find, 0, sensitivity); at >= 0; at = text.indexOf(find, from, sensitivity)) {
        result += QStringView(text).mid(from, at - from);
        result += replacement;
        // The search goes on in the original text, so a replacement that contains the search text
        // is not replaced again.
        from = at + find.size();
    }
    result += QStringView(text).mid(from);
    return result;
}

QString RemoveDoubleSpaces(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') && result.endsWith(QLatin1Char(' ')))
            continue;
        result += c;
    }
    return result;
}

QString IntToHexText(qint64 value, int digits)
{
    // The unsigned cast makes -1 sixteen F digits; digits is a minimum width, and longer numbers
    // are not cut.
    return QString::number(quint64(value), 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

qint64 HexToInt(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('$')))
        digits.remove(0, 1);
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok, 16);
    // Text that is not a hexadecimal number gives 0, just as "0" does.
    return ok ? value : 0;
}

} // namespace model
