#pragma once
// How the documents (HTML, RTF, LaTeX) write a character their format cannot hold: as its code
// point in brackets, "[U+0001]", which a reader sees and can tell from the text around it.
#include <QString>

namespace data {

// A control character other than the tab and the line breaks (C0, DEL, C1): no document keeps it.
inline bool IsControlCharacter(char32_t code)
{
    return (code < 0x20 && code != u'\t' && code != u'\n' && code != u'\r') || (code >= 0x7f && code < 0xa0);
}

// "[U+XXXX]": four hexadecimal digits at least, upper case.
inline QString CodePointText(char32_t code)
{
    return QStringLiteral("[U+%1]").arg(QString::number(quint32(code), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

} // namespace data
