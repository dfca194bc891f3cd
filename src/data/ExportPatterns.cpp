#include "ExportPatterns.h"

#include "kito/DisplayMask.h"
#include "kito/FormatFloat.h"
#include "kito/KtDate.h"

#include <algorithm>

namespace data {

namespace {

struct NumberPattern {
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
};

NumberPattern parseNumberPattern(const QString& pattern)
{
    NumberPattern parsed;
    const QString section = pattern.section(QLatin1Char(';'), 0, 0);
    const auto isPatternChar = [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
    };
    const auto first = std::find_if(section.begin(), section.end(), isPatternChar);
    if (first == section.end()) {
        parsed.prefix = section;
        return parsed;
    }
    const qsizetype begin = first - section.begin();
    qsizetype end = section.size();
    while (end > begin && !isPatternChar(section[end - 1]))
        --end;
    parsed.prefix = section.left(begin);
    parsed.suffix = section.mid(end);
    bool afterPoint = false;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            parsed.grouping = parsed.grouping || !afterPoint;
        } else if (afterPoint) {
            ++parsed.maxDecimals;
            if (c == QLatin1Char('0'))
                parsed.minDecimals = parsed.maxDecimals;
        } else if (c == QLatin1Char('0')) {
            ++parsed.minIntegerDigits;
        }
    }
    return parsed;
}

// Adds one to a string of decimal digits.
QString incremented(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

QString grouped(const QString& digits, QChar separator)
{
    QString result;
    const qsizetype count = digits.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            result += separator;
        result += digits[i];
    }
    return result;
}

QString quotedLiteral(QChar c)
{
    return c == QLatin1Char('\'') ? QStringLiteral("\"'\"") : QLatin1Char('\'') + QString(c) + QLatin1Char('\'');
}

} // namespace

QChar LocaleDecimalSeparator(const QLocale& locale)
{
    const QString text = locale.decimalPoint();
    return text.isEmpty() ? QLatin1Char('.') : text[0];
}

QChar LocaleThousandSeparator(const QLocale& locale)
{
    const QString text = locale.groupSeparator();
    return text.isEmpty() ? QLatin1Char(',') : text[0];
}

QChar LocaleDateSeparator(const QLocale& locale)
{
    return kito::DateSeparatorOf(locale.dateFormat(QLocale::ShortFormat));
}

QChar LocaleTimeSeparator(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    const auto found = std::find_if(format.begin(), format.end(), [](QChar c) {
        return !c.isLetter() && !c.isSpace() && c != QLatin1Char('\'');
    });
    return found == format.end() ? QLatin1Char(':') : *found;
}

QString FormatExactPattern(const QString& pattern, const fb::Numeric& value, const QLocale& locale)
{
    const NumberPattern parsed = parseNumberPattern(pattern);
    QString text = value.toString();
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString integerDigits = point < 0 ? text : text.left(point);
    QString decimals = point < 0 ? QString() : text.mid(point + 1);
    if (decimals.size() > parsed.maxDecimals) {
        const bool roundUp = decimals[parsed.maxDecimals] >= QLatin1Char('5');
        decimals.truncate(parsed.maxDecimals);
        if (roundUp) {
            const QString digits = incremented(integerDigits + decimals);
            integerDigits = digits.left(digits.size() - decimals.size());
            decimals = digits.right(decimals.size());
        }
    }
    while (integerDigits.size() > 1 && integerDigits.startsWith(QLatin1Char('0')))
        integerDigits.remove(0, 1);
    if (integerDigits == QLatin1String("0") && parsed.minIntegerDigits == 0)
        integerDigits.clear();
    while (integerDigits.size() < parsed.minIntegerDigits)
        integerDigits.prepend(QLatin1Char('0'));
    decimals = decimals.leftJustified(parsed.minDecimals, QLatin1Char('0'));
    while (decimals.size() > parsed.minDecimals && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    QString number = parsed.grouping ? grouped(integerDigits, LocaleThousandSeparator(locale)) : integerDigits;
    if (!decimals.isEmpty())
        number += LocaleDecimalSeparator(locale) + decimals;
    if (number.isEmpty())
        number = QStringLiteral("0");
    const bool zero = std::none_of(number.begin(), number.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    return (negative && !zero ? QStringLiteral("-") : QString()) + parsed.prefix + number + parsed.suffix;
}

QString FormatFloatPattern(const QString& pattern, double value, const QLocale& locale)
{
    return kito::FormatFloat(pattern, value, LocaleDecimalSeparator(locale), LocaleThousandSeparator(locale));
}

QString FormatDatePattern(const QString& pattern, const QDateTime& value, const QLocale& locale)
{
    // The mask formatter knows no separators and no am/pm: they become quoted literals, and the
    // hour becomes a 12-hour one when am/pm is asked for.
    QString mask;
    bool twelveHour = false;
    const QString amPm = QStringLiteral("am/pm");
    const bool morning = value.time().hour() < 12;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype close = pattern.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? pattern.size() - 1 : close;
            mask += pattern.mid(i, end - i + 1);
            i = end;
        } else if (pattern.mid(i, amPm.size()).compare(amPm, Qt::CaseInsensitive) == 0) {
            twelveHour = true;
            mask += morning ? QStringLiteral("'AM'") : QStringLiteral("'PM'");
            i += amPm.size() - 1;
        } else if (c == QLatin1Char('/')) {
            mask += quotedLiteral(LocaleDateSeparator(locale));
        } else if (c == QLatin1Char(':')) {
            mask += quotedLiteral(LocaleTimeSeparator(locale));
        } else {
            mask += c;
        }
    }
    QDateTime shown = value;
    if (twelveHour) {
        const QTime time = value.time();
        const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
        shown = QDateTime(value.date(), QTime(hour, time.minute(), time.second(), time.msec()));
    }
    return kito::FormatDateTimeMask(mask, shown);
}

namespace {

// One Qt date or time format in pattern letters; the separators become "/" and ":".
QString patternFromQtFormat(const QString& format, QChar dateSeparator, QChar timeSeparator)
{
    QString pattern;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (c == QLatin1Char('\'')) {
            const qsizetype close = format.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? format.size() - 1 : close;
            pattern += format.mid(i, end - i + 1);
            i = end + 1;
            continue;
        }
        switch (c.unicode()) {
        case 'd': pattern += run >= 2 ? QStringLiteral("dd") : QStringLiteral("d"); break;
        case 'M': pattern += run >= 2 ? QStringLiteral("mm") : QStringLiteral("m"); break;
        case 'y': pattern += run >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy"); break;
        case 'h':
        case 'H': pattern += run >= 2 ? QStringLiteral("hh") : QStringLiteral("h"); break;
        case 'm': pattern += run >= 2 ? QStringLiteral("nn") : QStringLiteral("n"); break;
        case 's': pattern += run >= 2 ? QStringLiteral("ss") : QStringLiteral("s"); break;
        case 'A':
        case 'a':
            pattern += QStringLiteral("am/pm");
            if (i + run < format.size() && format[i + run].toLower() == QLatin1Char('p'))
                ++run;
            break;
        case 'z':
        case 't': break;
        default:
            for (qsizetype k = 0; k < run; ++k) {
                if (c == dateSeparator && c != QLatin1Char(' '))
                    pattern += QLatin1Char('/');
                else if (c == timeSeparator)
                    pattern += QLatin1Char(':');
                else
                    pattern += c;
            }
        }
        i += run;
    }
    return pattern.trimmed();
}

} // namespace

QString LocaleDatePattern(const QLocale& locale)
{
    return patternFromQtFormat(locale.dateFormat(QLocale::ShortFormat), LocaleDateSeparator(locale),
                               LocaleTimeSeparator(locale));
}

QString LocaleTimePattern(const QLocale& locale)
{
    return patternFromQtFormat(locale.timeFormat(QLocale::ShortFormat), LocaleDateSeparator(locale),
                               LocaleTimeSeparator(locale));
}

} // namespace data
