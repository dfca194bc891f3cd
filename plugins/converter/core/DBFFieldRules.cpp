#include "core/DBFFieldRules.h"

#include "core/ConverterError.h"
#include "core/DBFDescriptor.h"

#include <algorithm>
#include <cmath>

namespace converter {

QString ReadDBFDecimalText(const QByteArray& text)
{
    QString digits;
    bool negative = false;
    bool separatorSeen = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            digits += QLatin1Char(c);
        else if (c == '-')
            negative = true;
        else if ((c == '.' || c == ',') && !separatorSeen) {
            digits += QLatin1Char('.');
            separatorSeen = true;
        }
    }
    if (digits.endsWith(QLatin1Char('.')))
        digits.chop(1);
    if (digits.startsWith(QLatin1Char('.')))
        digits.prepend(QLatin1Char('0'));
    if (digits.isEmpty())
        return QStringLiteral("0");
    return negative ? QLatin1Char('-') + digits : digits;
}

double ReadDBFNumber(const QByteArray& text)
{
    bool ok = false;
    const double value = ReadDBFDecimalText(text).toDouble(&ok);
    return ok ? value : 0;
}

std::optional<QDate> ReadDBFDate(const QByteArray& text)
{
    if (text.size() < 8)
        return std::nullopt;
    for (int i = 0; i < 8; ++i)
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    const auto digits = [&text](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    const QDate date(digits(0, 4), digits(4, 2), digits(6, 2));
    if (!date.isValid() || date.year() < 1)
        return std::nullopt;
    return date;
}

bool ReadDBFLogical(const QByteArray& text) { return text.startsWith('T'); }

quint32 ReadDBFBlock(const QByteArray& text)
{
    bool ok = false;
    const qlonglong block = text.trimmed().toLongLong(&ok);
    return ok && block > 0 && block <= 0xFFFFFFFFLL ? quint32(block) : 0;
}

QByteArray ReadDBFCharacters(const QByteArray& text)
{
    const qsizetype nul = text.indexOf('\0');
    return nul < 0 ? text : text.left(nul);
}

QByteArray FormatDBFNumber(double value, const DBFDescriptor& field)
{
    QByteArray text;
    if (!std::isfinite(value))
        throw ConverterError(QStringLiteral("Value %1 does not fit field %2").arg(value).arg(field.name));
    if (field.decimals > 0) {
        text = QByteArray::number(value, 'f', field.decimals);
        // A value that rounds to zero is written without a sign, like the whole numbers below.
        if (text.startsWith('-') && std::all_of(text.begin() + 1, text.end(), [](char c) { return c == '0' || c == '.'; }))
            text.remove(0, 1);
        if (text.size() < field.length)
            text.prepend(QByteArray(field.length - text.size(), ' '));
    } else {
        const double rounded = std::round(value);
        QByteArray digits = QByteArray::number(std::fabs(rounded), 'f', 0);
        const bool negative = rounded < 0;
        const int room = field.length - (negative ? 1 : 0);
        if (digits.size() < room)
            digits.prepend(QByteArray(room - digits.size(), '0'));
        text = negative ? '-' + digits : digits;
    }
    if (text.size() > field.length)
        throw ConverterError(QStringLiteral("Value %1 does not fit field %2")
                                 .arg(QString::number(value, 'g', 17), field.name));
    return text;
}

QByteArray FormatDBFDate(const QDate& date)
{
    return QByteArray::number(date.year()).rightJustified(4, '0')
           + QByteArray::number(date.month()).rightJustified(2, '0')
           + QByteArray::number(date.day()).rightJustified(2, '0');
}

QByteArray FormatDBFLogical(bool value) { return value ? QByteArrayLiteral("T") : QByteArrayLiteral("F"); }

QByteArray FormatDBFBlock(quint32 block, const DBFDescriptor& field)
{
    return QByteArray::number(block).rightJustified(field.length, ' ', true);
}

QByteArray FormatDBFCharacters(const QByteArray& text, const DBFDescriptor& field)
{
    return text.leftJustified(field.length, ' ', true);
}

} // namespace converter
