#pragma once
// A TIMESTAMP value: a date and a time of day to the ten-thousandth of a second.
#include "fb/TimeOfDay.h"

#include <QDate>
#include <QDateTime>

namespace fb {

struct Timestamp {
    QDate date;
    TimeOfDay time;

    static Timestamp fromQDateTime(const QDateTime& value)
    {
        return Timestamp{value.date(), TimeOfDay::fromQTime(value.time())};
    }
    QDateTime toQDateTime() const { return QDateTime(date, time.toQTime()); }
    // "YYYY-MM-DD HH:MM:SS.ffff".
    QString toString() const { return date.toString(Qt::ISODate) + QLatin1Char(' ') + time.toString(); }

    bool operator==(const Timestamp&) const = default;
};

} // namespace fb
