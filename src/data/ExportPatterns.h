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
QChar LocaleDateSeparator(const QLocale& locale);
QChar LocaleTimeSeparator(const QLocale& locale);
QChar LocaleDecimalSeparator(const QLocale& locale);
QChar LocaleThousandSeparator(const QLocale& locale);

} // namespace data
