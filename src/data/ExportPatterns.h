#pragma once
// Display patterns of the export writers, with the separators of a locale given by the caller
// (never the process-wide one). Number patterns: "0" a digit always shown, "#" a digit shown when
// significant, "." the place of the decimal separator, "," before it groups thousands; other
// characters and quoted text are copied. Date patterns: d, dd, m, mm (minutes right after an hour),
// yy, yyyy, h, hh, n, nn, s, ss, z, zz, zzz (the fraction of a second: every digit up to the last
// that is not zero, at least one, two or three), am/pm;
// "/" stands for the locale's date separator where the pattern puts day, month and year in the
// locale's own order (elsewhere it stays "/", so that no date reads in another order), and ":"
// for its time separator. A time's fraction of a second is never dropped: see FormatDatePattern.
#include "fb/Numeric.h"
#include "fb/TimeOfDay.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace data {

// The separators a pattern writes, taken once from a locale.
struct PatternLocale {
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(',');
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    // The order of the locale's numeric dates ("dmy", "mdy", "ymd"); empty: "/" is always the
    // date separator.
    QString dateOrder;

    static PatternLocale FromLocale(const QLocale& locale);
};

// Exact: the digits never pass through floating point; rounded half away from zero. *rounded
// (when given) tells whether the pattern's decimals left out digits that are not zero.
QString FormatExactPattern(const QString& pattern, const fb::Numeric& value, const PatternLocale& locale,
                           bool* rounded = nullptr);
// The pattern's look (prefix, grouping, suffix) with the number's own decimals in place of the
// pattern's: every digit of an exact number, none rounded away and none added.
QString FormatExactPatternInScale(const QString& pattern, const fb::Numeric& value, const PatternLocale& locale);
// The pattern's look for a decimal text ("-1234.5"): at least `decimals` decimals, and every one
// the text has beyond them.
QString FormatDecimalPatternInScale(const QString& pattern, const QString& decimalText, int decimals,
                                    const PatternLocale& locale);
// The shortest decimal text that reads back as the same double, then rounded as an exact number.
QString FormatFloatPattern(const QString& pattern, double value, const PatternLocale& locale, bool* rounded = nullptr);
// A day and a time of day. The seconds carry the time's fraction ("." and up to four digits,
// trailing zeros dropped) unless the pattern writes it itself (z, zz, zzz): no pattern that
// writes the seconds loses a fraction of a second.
QString FormatDatePattern(const QString& pattern, const QDate& date, const fb::TimeOfDay& time,
                          const PatternLocale& locale);
// Whether the pattern's text leaves out part of the value: of its day (`withDay`: a date or a
// timestamp) the day, the month or the century, or of its time of day a part that is not zero
// (seconds, their fraction, minutes, the hour) and that the pattern does not write.
bool DatePatternDrops(const QString& pattern, bool withDay, const fb::TimeOfDay& time, const PatternLocale& locale);
inline QString FormatDatePattern(const QString& pattern, const QDateTime& value, const PatternLocale& locale)
{
    return FormatDatePattern(pattern, value.date(), fb::TimeOfDay::fromQTime(value.time()), locale);
}
inline QString FormatExactPattern(const QString& pattern, const fb::Numeric& value, const QLocale& locale)
{
    return FormatExactPattern(pattern, value, PatternLocale::FromLocale(locale));
}
inline QString FormatFloatPattern(const QString& pattern, double value, const QLocale& locale)
{
    return FormatFloatPattern(pattern, value, PatternLocale::FromLocale(locale));
}
inline QString FormatDatePattern(const QString& pattern, const QDateTime& value, const QLocale& locale)
{
    return FormatDatePattern(pattern, value, PatternLocale::FromLocale(locale));
}

// The date patterns every writer takes when the user gives none: ISO 8601, which reads the same
// in every locale.
inline const QString IsoDatePattern = QStringLiteral("yyyy-mm-dd");
inline const QString IsoTimePattern = QStringLiteral("hh:nn:ss");
// A time of day as hh:mm:ss (24 hours), followed by "." and the fraction of a second when there
// is one (up to four digits, trailing zeros dropped): "09:05:00", "23:59:59.9999".
QString ExactTimeText(int hour, int minute, int second, int tenThousandths);
QChar LocaleDateSeparator(const QLocale& locale);
QChar LocaleTimeSeparator(const QLocale& locale);
QChar LocaleDecimalSeparator(const QLocale& locale);
QChar LocaleThousandSeparator(const QLocale& locale);

} // namespace data
