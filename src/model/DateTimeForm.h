#pragma once
// The one place that reads a date, a time of day or a timestamp the user typed or pasted: by the
// display masks the grid shows them with first ("dd/mm/yyyy", "hh:mm:ss", "dd/mm/yyyy hh:mm:ss"),
// then as an ISO 8601 date ("2024-04-03"), a date between full stops ("03.04.2024", day first as the
// server reads it too) or a plain time ("10:30", "10:30:15.1234"). A text that
// fits none of these is no value: it is refused with the forms taken, never handed to the server,
// which would read "03/04/2024" month first whatever the mask. Every box that takes a date or a
// time (cells, paste, the form, filters, parameters, the debugger's variables, the query
// builder's arguments) reads through here. A plain value, safe to copy to any thread.
//
// A mask's day, month, hour, minute and second take one or two digits, its year four (a mask
// with a two-digit year shows a year that may be of any century, so its text is refused); the
// seconds may carry a fraction of up to four digits after "." or ",", as the grid shows one.
#include "fb/TimeOfDay.h"
#include "fb/Timestamp.h"

#include <QDate>
#include <QString>
#include <optional>

namespace model {

enum class TemporalKind { Date, Time, Timestamp };

class DateTimeForm {
public:
    // The masks of the environment options (Grids).
    static DateTimeForm current();
    DateTimeForm(QString dateMask, QString timeMask, QString dateTimeMask);

    const QString& dateMask() const { return m_dateMask; }
    const QString& timeMask() const { return m_timeMask; }
    const QString& dateTimeMask() const { return m_dateTimeMask; }

    std::optional<QDate> readDate(const QString& text) const;
    std::optional<fb::TimeOfDay> readTime(const QString& text) const;
    // A date alone stands at midnight.
    std::optional<fb::Timestamp> readTimestamp(const QString& text) const;
    // Any of the three as a timestamp: a date at midnight, a time on 30 December 1899 (the
    // day the grid's times stand on).
    std::optional<fb::Timestamp> read(const QString& text, TemporalKind kind) const;

    // The forms a box of the kind takes, for a refusal: "dd/mm/yyyy, yyyy-mm-dd or dd.mm.yyyy".
    QString forms(TemporalKind kind) const;
    // "\"31/02/2024\" is not a date: type it as dd/mm/yyyy, yyyy-mm-dd or dd.mm.yyyy."
    QString refusal(const QString& text, TemporalKind kind) const;

private:
    QString m_dateMask;
    QString m_timeMask;
    QString m_dateTimeMask;
};

} // namespace model
