#pragma once
// The server's date encoding: days counted from 17 November 1858.
#include <ibase.h>

#include <QDate>

namespace fb {

struct SqlDate {
    static constexpr qint64 JulianDayOfEpoch = 2400001;
    static ISC_DATE encodeDate(const QDate& date) { return ISC_DATE(date.toJulianDay() - JulianDayOfEpoch); }
    static QDate decodeDate(ISC_DATE days) { return QDate::fromJulianDay(qint64(days) + JulianDayOfEpoch); }
};

} // namespace fb
