#pragma once
// Reading and writing the dates typed into masked date boxes, by the short date format of a
// locale: its order of day, month and year, its separator and its month names. Every routine
// takes the format settings as a value, so nothing here reads or changes process-wide state.
#include "kito/WordDelimiters.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace kito {

// The first and last day a date box takes: the range of the database's DATE type.
inline const QDate FirstStoredDate{1, 1, 1};
inline const QDate LastStoredDate{9999, 12, 31};

// The date and time formats the typed boxes read and write, taken from a locale. A short date
// format with a two-digit year ("M/d/yy") is widened to four digits, so that a date written by
// the box reads back as the same date.
struct DateFormatSettings {
    QString ShortDateFormat;   // Qt date format, for example "dd.MM.yyyy"
    QString TimeFormat;        // Qt time format, for example "HH:mm:ss"
    QChar DateSeparator;
    QStringList ShortMonthNames;  // 12 names, January first
    QStringList LongMonthNames;
    QString AmText;
    QString PmText;

    static DateFormatSettings FromLocale(const QLocale& locale);
    // The same month names and time format, with another short date format (its separator is
    // the first character of the format that is no letter).
    DateFormatSettings WithShortDateFormat(const QString& format) const;
};

// "yy" widened to "yyyy" where the year has only two letters.
QString WidenTwoDigitYear(const QString& format);
// The first character of the format that is neither a letter nor a quote; "/" when none.
QChar DateSeparatorOf(const QString& format);

// "00" + separator + "00" + separator + "00".
QString EmptyDateText(const DateFormatSettings& settings);
// Empty, blanks only, or the empty-date text.
bool IsEmptyDate(const QString& text, const DateFormatSettings& settings);
// 0 month-day-year, 1 day-month-year, 2 year-month-day: by the first of D, M, Y, E met (any case).
int GetDateOrder(const QString& format);

// The date the text names, or an invalid date when it is none: not three words, a word that is
// no number, an unknown month, an impossible day (31 February), or a day outside
// FirstStoredDate..LastStoredDate. The words are split at the delimiters, by default the date
// separator alone. A spelled-out month matches its full name or a prefix of three or more
// letters that fits one month only (ignoring case). A text that is no date in the short date
// format is read as the ISO 8601 date "2025-02-28".
QDate ParseDate(const QString& text, const DateFormatSettings& settings);
QDate ParseDate(const QString& text, const DateFormatSettings& settings, const WordDelimiters& delimiters);
// An invalid date for the empty date, else ParseDate.
QDate TextToDate(const QString& text, const DateFormatSettings& settings);
// A time of day in the time format, or with hours and minutes (seconds optional), the seconds
// with a fraction of up to four digits when a QTime holds it exactly (to the millisecond);
// invalid when none.
QTime ParseTime(const QString& text, const DateFormatSettings& settings);
// Date, a blank, time (the time may be left out); invalid for the empty date or a wrong text.
// An ISO 8601 date may be followed by "T" or a blank and the time ("2025-02-28T13:45:10").
QDateTime TextToDateTime(const QString& text, const DateFormatSettings& settings);
// A text whose time of day has a fraction of a second ("23:59:59.9999", "2024-02-29
// 12:34:56.789"): the text with the fraction left out, and its digits without trailing zeros.
// QTime keeps milliseconds only, and reading such a text into one rounds .9999 up into the next
// second, day and year. A text without a fraction comes back whole, with no digits.
struct TimeFraction {
    QString whole;
    QString digits;
};
TimeFraction SplitTimeFraction(const QString& text);
// The time format with its seconds and, when there are digits, the fraction written after them.
QString TimeFormatWithFraction(const QString& format, const QString& digits);

// The short date text, or the empty-date text for an invalid date.
QString DateToText(const QDate& date, const DateFormatSettings& settings);
QString TimeToText(const QTime& time, const DateFormatSettings& settings);
QString DateTimeToText(const QDateTime& dateTime, const DateFormatSettings& settings);
// The forms a date box takes, as a sample day written in ISO 8601 and in the short date format
// (with a time of day when withTime): "Type it as 2025-02-28 or 28 Feb 2025." A box whose input
// mask lets only its own format be typed names that one alone.
enum class DateForms { IsoAndOwn, OwnOnly };
QString DateFormsHint(const DateFormatSettings& settings, bool withTime, DateForms forms = DateForms::IsoAndOwn);

} // namespace kito
