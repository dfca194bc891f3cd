#include "ExtractValueFormat.h"

#include "ExtractSqlText.h"

#include <QLocale>

#include <cmath>

namespace model {

namespace {

QString timeText(const fb::TimeOfDay& time)
{
    return QStringLiteral("%1:%2:%3.%4")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'))
        .arg(time.tenThousandths(), 4, 10, QLatin1Char('0'));
}

QString dateText(const QDate& date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

} // namespace

// The shortest text that reads back to the same double: at most 17 significant digits, and no
// needless ones, since the server's own decimal conversion loses the last bit on long mantissas
// with large exponents. Infinities and NaN have no literal and are written as expressions.
QString ExtractValueFormat::doubleText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("(0e0/0e0)");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("(1e0/0e0)") : QStringLiteral("(-1e0/0e0)");
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // A bare integer would be read as an exact number; keep it a double.
    if (!text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral("e0");
    return text;
}

QString ExtractValueFormat::literal(const ExtractValue& value)
{
    struct Visitor {
        QString operator()(std::monostate) const { return QStringLiteral("NULL"); }
        QString operator()(qint64 number) const { return QString::number(number); }
        QString operator()(const fb::Numeric& number) const { return number.toString(); }
        QString operator()(double number) const { return doubleText(number); }
        QString operator()(bool flag) const { return flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }
        QString operator()(const QString& text) const { return ExtractSqlText::quoted(text); }
        QString operator()(const QByteArray& bytes) const
        {
            return QStringLiteral("X'") + QString::fromLatin1(bytes.toHex().toUpper()) + QLatin1Char('\'');
        }
        QString operator()(const QDate& date) const { return QLatin1Char('\'') + dateText(date) + QLatin1Char('\''); }
        QString operator()(const fb::TimeOfDay& time) const { return QLatin1Char('\'') + timeText(time) + QLatin1Char('\''); }
        QString operator()(const fb::Timestamp& stamp) const
        {
            return QLatin1Char('\'') + dateText(stamp.date) + QLatin1Char(' ') + timeText(stamp.time) + QLatin1Char('\'');
        }
    };
    return std::visit(Visitor{}, value);
}

} // namespace model
