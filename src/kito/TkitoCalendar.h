#pragma once
// The value of the calendar pop-up: a date and a time of day, an optional range (MinDate,
// MaxDate) and an optional multi-day selection. Every change is checked against the range; a
// violation throws EkitoCalendarException and leaves the value as it was.
#include "kito/KitoError.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>

namespace kito {

class EkitoCalendarException : public KitoError {
public:
    using KitoError::KitoError;
};

class TkitoCalendar {
public:
    // The bounds in messages are written by this function (the locale's short date format).
    explicit TkitoCalendar(std::function<QString(const QDate&)> formatDate = {});

    QDate Date() const { return m_date; }
    QTime Time() const { return m_time; }
    QDateTime DateTime() const { return QDateTime(m_date, m_time); }
    QDate EndDate() const { return m_endDate; }
    QDate MinDate() const { return m_minDate; }
    QDate MaxDate() const { return m_maxDate; }
    bool MultiSelect() const { return m_multiSelect; }

    // The day changes, the time of day stays.
    void SetDate(const QDate& date);
    // The time of day changes, the day stays.
    void SetTime(const QTime& time);
    void SetDateTime(const QDate& date, const QTime& time);
    void SetEndDate(const QDate& date);
    void SetMultiSelect(bool on);
    // A null date removes the bound. A bound that crosses the other one is refused; a bound
    // that leaves the current date outside moves the date (and the end date) onto it.
    void SetMinDate(const QDate& date);
    void SetMaxDate(const QDate& date);
    void CheckValidDate(const QDate& date) const;

    QString Caption;
    int MaxSelectRange = 31;
    bool ShowToday = true;
    bool ShowTodayCircle = true;
    bool WeekNumbers = false;
    Qt::DayOfWeek FirstDayOfWeek = Qt::Monday;

private:
    void store(const QDate& date, const QTime& time);
    void ClampSelection(const QDate& maximum, const QDate& minimum);
    QString text(const QDate& date) const;

    std::function<QString(const QDate&)> m_formatDate;
    QDate m_date;
    QTime m_time;
    QDate m_endDate;
    QDate m_minDate;
    QDate m_maxDate;
    bool m_multiSelect = false;
};

} // namespace kito
