/*
 * Holds a selected day and time and keeps them within optional, inclusive bounds. The setters test
 * a new date with CheckValidDate before store writes it, so a throw leaves nothing half changed.
 * Changing a bound works the other way round: the selection is first moved to fit, then the bound
 * is saved.
 */
#include "TkitoCalendar.h"

namespace kito {

TkitoCalendar::TkitoCalendar(std::function<QString(const QDate&)> formatDate)
    : m_formatDate(std::move(formatDate))
{
    // One clock reading serves both parts; two readings around midnight could pair the old day
    // with the new time.
    const QDateTime now = QDateTime::currentDateTime();
    m_date = now.date();
    m_time = now.time();
}

QString TkitoCalendar::text(const QDate& date) const
{
    return m_formatDate ? m_formatDate(date) : date.toString(Qt::ISODate);
}

void TkitoCalendar::CheckValidDate(const QDate& date) const
{
    if (m_maxDate.isValid() && date > m_maxDate)
        throw EkitoCalendarException(
            QStringLiteral("Selected date is not of permissible range %1").arg(text(m_maxDate)).toStdString());
    if (m_minDate.isValid() && date < m_minDate)
        throw EkitoCalendarException(
            QStringLiteral("Selected date is not of permissible range %1").arg(text(m_minDate)).toStdString());
}

void TkitoCalendar::store(const QDate& date, const QTime& time)
{
    // Keeps the end from falling before the start: with 5 to 8 March selected, a new start of 10
    // March gives 10 to 10, while 2 March gives 2 to 8.
    if (m_multiSelect && m_endDate.isValid() && m_endDate < date)
        m_endDate = date;
    m_date = date;
    m_time = time;
}

void TkitoCalendar::SetDate(const QDate& date)
{
    CheckValidDate(date);
    store(date, m_time);
}

void TkitoCalendar::SetTime(const QTime& time)
{
    CheckValidDate(m_date);
    store(m_date, time);
}

void TkitoCalendar::SetDateTime(const QDate& date, const QTime& time)
{
    CheckValidDate(date);
    store(date, time);
}

void TkitoCalendar::SetEndDate(const QDate& date)
{
    if (!m_multiSelect || date == m_endDate)
        return;
    CheckValidDate(date);
    // An end before the start becomes the start, but the range check has already judged the date
    // as given.
    m_endDate = date < m_date ? m_date : date;
}

void TkitoCalendar::SetMultiSelect(bool on)
{
    m_multiSelect = on;
    m_endDate = on ? m_date : QDate();
}

void TkitoCalendar::ClampSelection(const QDate& maximum, const QDate& minimum)
{
    if (minimum.isValid()) {
        if (m_date < minimum)
            m_date = minimum;
        if (m_endDate.isValid() && m_endDate < minimum)
            m_endDate = minimum;
    }
    if (maximum.isValid()) {
        if (m_date > maximum)
            m_date = maximum;
        if (m_endDate.isValid() && m_endDate > maximum)
            m_endDate = maximum;
    }
}

void TkitoCalendar::SetMaxDate(const QDate& date)
{
    if (date.isValid() && m_minDate.isValid() && m_minDate > date)
        throw EkitoCalendarException(
            QStringLiteral("Selected date is less than range minimum %1").arg(text(m_minDate)).toStdString());
    if (date == m_maxDate)
        return;
    // Clamps both ends before the bound is stored: for 10 to 20 March, a maximum of 15 gives 10 to
    // 15, and 5 gives 5 to 5.
    ClampSelection(date, m_minDate);
    m_maxDate = date;
}

void TkitoCalendar::SetMinDate(const QDate& date)
{
    if (date.isValid() && m_maxDate.isValid() && m_maxDate < date)
        throw EkitoCalendarException(
            QStringLiteral("Selected date is bigger than range maximum %1").arg(text(m_maxDate)).toStdString());
    if (date == m_minDate)
        return;
    ClampSelection(m_maxDate, date);
    m_minDate = date;
}

} // namespace kito
