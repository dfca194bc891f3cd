/*
 * Packs a time of day into one count of ten-thousandths since midnight and converts it from and to
 * QTime and text, with fromParts() as the common way in.
 */
#include "fb/TimeOfDay.h"

#include <QRegularExpression>

namespace fb {

TimeOfDay TimeOfDay::fromParts(int hour, int minute, int second, int tenThousandths)
{
    // 01:02:03.0004 gives 3723 seconds and so 37230004. Ranges are not checked here.
    return TimeOfDay{quint32(((hour * 60 + minute) * 60 + second)) * FractionsPerSecond + quint32(tenThousandths)};
}

TimeOfDay TimeOfDay::fromQTime(const QTime& time)
{
    return fromParts(time.hour(), time.minute(), time.second(), time.msec() * 10);
}

std::optional<TimeOfDay> TimeOfDay::fromString(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,4}))?)?\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    const int second = match.captured(3).toInt();
    // Pads on the right, so ".5" means 5000 and a missing fraction 0.
    const QString fraction = match.captured(4).leftJustified(4, QLatin1Char('0'));
    // The pattern limits only the number of digits, so 24:00 is refused here.
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return fromParts(hour, minute, second, fraction.toInt());
}

QTime TimeOfDay::toQTime() const
{
    // Drops the last digit: 1239 becomes 123 milliseconds.
    return QTime(hour(), minute(), second(), tenThousandths() / 10);
}

QString TimeOfDay::toString() const
{
    return QStringLiteral("%1:%2:%3.%4")
        .arg(hour(), 2, 10, QLatin1Char('0'))
        .arg(minute(), 2, 10, QLatin1Char('0'))
        .arg(second(), 2, 10, QLatin1Char('0'))
        .arg(tenThousandths(), 4, 10, QLatin1Char('0'));
}

} // namespace fb
