#pragma once
// A time of day to the ten-thousandth of a second, as the server keeps TIME values; QTime keeps
// only milliseconds, so values pass through this type to round-trip exactly.
#include <QString>
#include <QTime>
#include <compare>
#include <optional>

namespace fb {

struct TimeOfDay {
    static constexpr quint32 FractionsPerSecond = 10000;

    quint32 fractions = 0; // since midnight

    static TimeOfDay fromParts(int hour, int minute, int second, int tenThousandths = 0);
    static TimeOfDay fromQTime(const QTime& time);
    // "HH:MM", "HH:MM:SS" or "HH:MM:SS.ffff" (one to four fraction digits).
    static std::optional<TimeOfDay> fromString(const QString& text);

    int hour() const { return int(fractions / (3600 * FractionsPerSecond)); }
    int minute() const { return int(fractions / (60 * FractionsPerSecond) % 60); }
    int second() const { return int(fractions / FractionsPerSecond % 60); }
    int tenThousandths() const { return int(fractions % FractionsPerSecond); }
    QTime toQTime() const;
    // "HH:MM:SS.ffff".
    QString toString() const;

    auto operator<=>(const TimeOfDay&) const = default;
};

} // namespace fb
