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

TVFormats::TVFormats(const QLocale& locale)
{
    SetLocale(locale);
}

void TVFormats::SetLocale(const QLocale& locale)
{
    m_locale = locale;
    m_separators = PatternLocale::FromLocale(locale);
    m_integerFormat = DefaultIntegerFormat;
    m_floatFormat = DefaultFloatFormat;
    m_currencyFormat = defaultCurrencyFormat();
    m_dateFormat = LocaleDatePattern(locale);
    m_timeFormat = LocaleTimePattern(locale);
    m_dateTimeFormat = m_dateFormat + QLatin1Char(' ') + m_timeFormat;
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
    // The currency symbol is quoted so that its letters or digits are not read as pattern marks.
    QString symbol = m_locale.currencySymbol();
    symbol.replace(QLatin1Char('"'), QString());
    return QStringLiteral("00.00") + (symbol.isEmpty() ? QString() : QLatin1Char('"') + symbol + QLatin1Char('"'));
}

void TVFormats::SetIntegerFormat(const QString& format)
{
    m_integerFormat = format.isEmpty() ? DefaultIntegerFormat : format;
}

void TVFormats::SetFloatFormat(const QString& format)
{
    m_floatFormat = format.isEmpty() ? EmptyFloatFormat : format;
}

void TVFormats::SetCurrencyFormat(const QString& format)
{
    m_currencyFormat = format.isEmpty() ? defaultCurrencyFormat() : format;
}

void TVFormats::SetDateFormat(const QString& format)
{
    m_dateFormat = format.isEmpty() ? LocaleDatePattern(m_locale) : format;
}

void TVFormats::SetTimeFormat(const QString& format)
{
    m_timeFormat = format.isEmpty() ? LocaleTimePattern(m_locale) : format;
}

void TVFormats::SetDateTimeFormat(const QString& format)
{
    m_dateTimeFormat = format.isEmpty() ? LocaleDatePattern(m_locale) + QLatin1Char(' ') + LocaleTimePattern(m_locale)
                                        : format;
}

} // namespace data
