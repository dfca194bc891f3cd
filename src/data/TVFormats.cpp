#include "TVFormats.h"

#include "ExportPatterns.h"

namespace data {

namespace {

// The grouping mark of the pattern language is always ",", whatever the locale writes: a
// pattern built with the locale's own separator (a full stop in many locales) would turn the
// grouped digits into decimals.
const QString DefaultIntegerFormat = QStringLiteral("#,###,##0");
const QString DefaultFloatFormat = QStringLiteral("#,###,##0.00");
const QString EmptyFloatFormat = QStringLiteral("#,###,###0.00");

} // namespace

TVFormats::TVFormats(const QLocale& locale, TFormatStyle style) : m_style(style)
{
    SetLocale(locale);
}

void TVFormats::SetLocale(const QLocale& locale)
{
    m_locale = locale;
    m_separators = PatternLocale::FromLocale(locale);
    m_integerFormat = defaultIntegerFormat();
    m_floatFormat = m_style == TFormatStyle::Exact ? QString() : DefaultFloatFormat;
    m_currencyFormat = defaultCurrencyFormat();
    m_dateFormat = defaultDateFormat();
    m_timeFormat = defaultTimeFormat();
    m_dateTimeFormat = defaultDateTimeFormat();
}

void TVFormats::SetStyle(TFormatStyle style)
{
    m_style = style;
    SetLocale(m_locale);
}

const PatternLocale& TVFormats::ExactSeparators()
{
    static const PatternLocale separators{QLatin1Char('.'), QLatin1Char(','), QLatin1Char('/'), QLatin1Char(':'), QString()};
    return separators;
}

QString TVFormats::defaultIntegerFormat() const
{
    return m_style == TFormatStyle::Exact ? QString() : DefaultIntegerFormat;
}

QString TVFormats::defaultDateFormat() const
{
    return IsoDatePattern;
}

QString TVFormats::defaultTimeFormat() const
{
    return m_style == TFormatStyle::Exact ? QString() : IsoTimePattern;
}

QString TVFormats::defaultDateTimeFormat() const
{
    // Exact: the date pattern, a blank and the exact time (see TVExport::FormatFieldText).
    return m_style == TFormatStyle::Exact ? QString() : IsoDatePattern + QLatin1Char(' ') + IsoTimePattern;
}

void TVFormats::Assign(const TVFormats& other)
{
    SetIntegerFormat(other.m_integerFormat);
    SetFloatFormat(other.m_floatFormat);
    SetCurrencyFormat(other.m_currencyFormat);
    SetDateFormat(other.m_dateFormat);
    SetTimeFormat(other.m_timeFormat);
    SetDateTimeFormat(other.m_dateTimeFormat);
    SetBooleanTrue(other.m_booleanTrue);
    SetBooleanFalse(other.m_booleanFalse);
}

QString TVFormats::defaultCurrencyFormat() const
{
    if (m_style == TFormatStyle::Exact)
        return {};
    // The currency symbol is quoted so that its letters or digits are not read as pattern marks.
    QString symbol = m_locale.currencySymbol();
    symbol.replace(QLatin1Char('"'), QString());
    return QStringLiteral("00.00") + (symbol.isEmpty() ? QString() : QLatin1Char('"') + symbol + QLatin1Char('"'));
}

void TVFormats::SetIntegerFormat(const QString& format)
{
    m_integerFormat = format.isEmpty() ? defaultIntegerFormat() : format;
}

void TVFormats::SetFloatFormat(const QString& format)
{
    m_floatFormat = !format.isEmpty() ? format : m_style == TFormatStyle::Exact ? QString() : EmptyFloatFormat;
}

void TVFormats::SetCurrencyFormat(const QString& format)
{
    m_currencyFormat = format.isEmpty() ? defaultCurrencyFormat() : format;
}

void TVFormats::SetDateFormat(const QString& format)
{
    m_dateFormat = format.isEmpty() ? defaultDateFormat() : format;
}

void TVFormats::SetTimeFormat(const QString& format)
{
    m_timeFormat = format.isEmpty() ? defaultTimeFormat() : format;
}

void TVFormats::SetDateTimeFormat(const QString& format)
{
    m_dateTimeFormat = format.isEmpty() ? defaultDateTimeFormat() : format;
}

} // namespace data
