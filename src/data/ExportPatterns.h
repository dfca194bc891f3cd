#pragma once
// Display patterns of the export writers, with the separators of a locale given by the caller
// (never the process-wide one). Number patterns: "0" a digit always shown, "#" a digit shown when
// significant, "." the place of the decimal separator, "," before it groups thousands; other
// characters and quoted text are copied. Date patterns: d, dd, m, mm (minutes right after an hour),
// yy, yyyy, h, hh, n, nn, s, ss, z, zzz, am/pm;
// "/" stands for the locale's date separator and ":" for its time separator.
#include "fb/Numeric.h"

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

    static PatternLocale FromLocale(const QLocale& locale);
};

// Exact: the digits never pass through floating point; rounded half away from zero.
QString FormatExactPattern(const QString& pattern, const fb::Numeric& value, const PatternLocale& locale);
// The pattern's look (prefix, grouping, suffix) with the number's own decimals in place of the
// pattern's: every digit of an exact number, none rounded away and none added.
QString FormatExactPatternInScale(const QString& pattern, const fb::Numeric& value, const PatternLocale& locale);
// The shortest decimal text that reads back as the same double, then rounded as an exact number.
QString FormatFloatPattern(const QString& pattern, double value, const PatternLocale& locale);
QString FormatDatePattern(const QString& pattern, const QDateTime& value, const PatternLocale& locale);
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

// The locale's short date and time formats written as date patterns ("M/d/yy" → "m/d/yy",
// "h:mm AP" → "h:nn am/pm", "dd.MM.yyyy" → "dd/mm/yyyy").
QString LocaleDatePattern(const QLocale& locale);
QString LocaleTimePattern(const QLocale& locale);
// The date pattern of files meant for other programs: the locale's short date order with two-digit
// day and month and a four-digit year, joined by its separator, when the
// locale writes day, month and year as numbers separated by "/", "." or "-"; otherwise ISO 8601,
// "yyyy-mm-dd". Nothing of a date is ever dropped (no two-digit years, no month names).
QString DataDatePattern(const QLocale& locale);
// A time of day as hh:mm:ss (24 hours), followed by "." and the fraction of a second when there
// is one (up to four digits, trailing zeros dropped): "09:05:00", "23:59:59.9999".
QString ExactTimeText(int hour, int minute, int second, int tenThousandths);
QChar LocaleDateSeparator(const QLocale& locale);
QChar LocaleTimeSeparator(const QLocale& locale);
QChar LocaleDecimalSeparator(const QLocale& locale);
QChar LocaleThousandSeparator(const QLocale& locale);

} // namespace data
