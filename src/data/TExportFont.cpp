/*
 * Stateless helpers for document writers: colour text, a test for numeric field types and a lookup
 * in "name=value" lines.
 */
#include "TExportFont.h"

#include <QStringList>

namespace data {

// Red sits in the low byte but comes first in the text: ColorFromRgb(255, 128, 0) is 0x0080ff and
// gives "#ff8000". Zero padding keeps each part at two digits.
QString HtmlColorText(int color)
{
    return QStringLiteral("#%1%2%3")
        .arg(RedOf(color), 2, 16, QLatin1Char('0'))
        .arg(GreenOf(color), 2, 16, QLatin1Char('0'))
        .arg(BlueOf(color), 2, 16, QLatin1Char('0'));
}

bool IsNumericFieldType(kito::TFieldType type)
{
    using kito::TFieldType;
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
        return true;
    default:
        return false;
    }
}

QString LineValueFor(const QStringList& lines, const QString& name)
{
    QString value;
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // There is no break, so a later line wins even when its value is empty. The split is at
        // the first '=': "a=b=c" gives "b=c" for a.
        if (equals >= 0 && line.left(equals).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            value = line.mid(equals + 1).trimmed();
    }
    return value;
}

} // namespace data
