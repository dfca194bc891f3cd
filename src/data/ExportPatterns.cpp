#include "ExportPatterns.h"

#include "kito/KtDate.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <cmath>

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

// Quoted text ('...' or "...") is copied without its quotes.
QString unquoted(const QString& text)
{
    QString result;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull() && c == quote)
            quote = QChar();
        else if (quote.isNull() && (c == QLatin1Char('"') || c == QLatin1Char('\'')))
            quote = c;
        else
            result += c;
    }
    return result;
}

NumberPattern parseNumberPattern(const QString& pattern)
{
    NumberPattern parsed;
    const QString section = pattern.section(QLatin1Char(';'), 0, 0);
    const auto isPatternChar = [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
    };
    // The placeholders run from the first to the last pattern character outside quotes.
    qsizetype begin = -1;
    qsizetype end = -1;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (isPatternChar(c)) {
            if (begin < 0)
                begin = i;
            end = i + 1;
        }
    }
    if (begin < 0) {
        parsed.prefix = unquoted(section);
        return parsed;
    }
    parsed.prefix = unquoted(section.left(begin));
    parsed.suffix = unquoted(section.mid(end));
    bool afterPoint = false;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            parsed.grouping = parsed.grouping || !afterPoint;
        } else if (c == QLatin1Char('#') || c == QLatin1Char('0')) {
            if (afterPoint) {
                ++parsed.maxDecimals;
                if (c == QLatin1Char('0'))
                    parsed.minDecimals = parsed.maxDecimals;
            } else if (c == QLatin1Char('0')) {
                ++parsed.minIntegerDigits;
            }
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

namespace {

// Patterns are few and cells many: parsed patterns are kept per thread (a handful in practice;
// the cache starts again past 64).
const NumberPattern& parsedNumberPattern(const QString& pattern)
{
    thread_local QHash<QString, NumberPattern> cache;
    auto found = cache.constFind(pattern);
    if (found == cache.constEnd()) {
        if (cache.size() >= 64)
            cache.clear();
        found = cache.insert(pattern, parseNumberPattern(pattern));
    }
    return *found;
}

// `text`: an optional "-", digits, optionally "." and digits.
QString formatDecimalText(const NumberPattern& parsed, QStringView text, const PatternLocale& locale)
{
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text = text.mid(1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QStringView integerView = point < 0 ? text : text.left(point);
    QStringView decimalView = point < 0 ? QStringView() : text.mid(point + 1);
    QString rounded;
    if (decimalView.size() > parsed.maxDecimals) {
        const bool roundUp = decimalView[parsed.maxDecimals] >= QLatin1Char('5');
        decimalView.truncate(parsed.maxDecimals);
        if (roundUp) {
            rounded = incremented(integerView.toString() + decimalView.toString());
            integerView = QStringView(rounded).left(rounded.size() - decimalView.size());
            decimalView = QStringView(rounded).right(decimalView.size());
        }
    }
    while (integerView.size() > 1 && integerView.startsWith(QLatin1Char('0')))
        integerView = integerView.mid(1);
    if (integerView == QLatin1String("0") && parsed.minIntegerDigits == 0)
        integerView = QStringView();
    while (decimalView.size() > parsed.minDecimals && decimalView.endsWith(QLatin1Char('0')))
        decimalView.chop(1);
    QString result;
    result.reserve(parsed.prefix.size() + parsed.suffix.size() + integerView.size() * 4 / 3 + parsed.minIntegerDigits
                   + parsed.maxDecimals + 3);
    if (negative)
        result += QLatin1Char('-');
    result += parsed.prefix;
    const qsizetype numberStart = result.size();
    const qsizetype integerDigits = std::max<qsizetype>(integerView.size(), parsed.minIntegerDigits);
    for (qsizetype i = 0; i < integerDigits; ++i) {
        if (parsed.grouping && i > 0 && (integerDigits - i) % 3 == 0)
            result += locale.thousandSeparator;
        const qsizetype fromView = i - (integerDigits - integerView.size());
        result += fromView < 0 ? QChar(QLatin1Char('0')) : integerView[fromView];
    }
    if (!decimalView.isEmpty() || parsed.minDecimals > 0) {
        result += locale.decimalSeparator;
        result += decimalView;
        for (qsizetype i = decimalView.size(); i < parsed.minDecimals; ++i)
            result += QLatin1Char('0');
    }
    if (result.size() == numberStart)
        result += QLatin1Char('0');
    const bool zero = std::none_of(result.begin() + numberStart, result.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    if (negative && zero)
        result.remove(0, 1);
    result += parsed.suffix;
    return result;
}

} // namespace

PatternLocale PatternLocale::FromLocale(const QLocale& locale)
{
    return PatternLocale{LocaleDecimalSeparator(locale), LocaleThousandSeparator(locale), LocaleDateSeparator(locale),
                         LocaleTimeSeparator(locale)};
}

QString FormatExactPattern(const QString& pattern, const fb::Numeric& value, const PatternLocale& locale)
{
    return formatDecimalText(parsedNumberPattern(pattern), value.toString(), locale);
}

QString FormatExactPatternInScale(const QString& pattern, const fb::Numeric& value, const PatternLocale& locale)
{
    NumberPattern parsed = parsedNumberPattern(pattern);
    parsed.minDecimals = parsed.maxDecimals = std::max(0, -value.scale);
    return formatDecimalText(parsed, value.toString(), locale);
}

QString FormatFloatPattern(const QString& pattern, double value, const PatternLocale& locale)
{
    if (!std::isfinite(value))
        return QString::number(value);
    char buffer[512];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (written.ec != std::errc())
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    return formatDecimalText(parsedNumberPattern(pattern), QString::fromLatin1(buffer, written.ptr - buffer), locale);
}

namespace {

// A date pattern compiled once into parts, so that a cell costs only its digits.
enum class DatePart { Literal, Year2, Year4, Month1, Month2, Day1, Day2, Hour1, Hour2, Minute1, Minute2, Second1,
                      Second2, Millisecond, Millisecond3, AmPm };

struct DateToken {
    DatePart part = DatePart::Literal;
    QString text;
};

struct CompiledDatePattern {
    QList<DateToken> tokens;
    bool twelveHour = false;
};

CompiledDatePattern compileDatePattern(const QString& pattern, const PatternLocale& locale)
{
    CompiledDatePattern compiled;
    const auto literal = [&compiled](const QString& text) {
        if (!compiled.tokens.isEmpty() && compiled.tokens.last().part == DatePart::Literal)
            compiled.tokens.last().text += text;
        else
            compiled.tokens.append({DatePart::Literal, text});
    };
    const auto add = [&compiled](DatePart part) { compiled.tokens.append({part, {}}); };
    const QString amPm = QStringLiteral("am/pm");
    // "m" right after an hour (separators between) means minutes.
    bool afterHour = false;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype close = pattern.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            literal(pattern.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (QStringView(pattern).mid(i, amPm.size()).compare(amPm, Qt::CaseInsensitive) == 0) {
            compiled.twelveHour = true;
            add(DatePart::AmPm);
            i += amPm.size();
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == lower)
            ++run;
        const bool two = run >= 2;
        bool keepsHour = false;
        switch (lower.unicode()) {
        case 'y': add(run >= 3 ? DatePart::Year4 : DatePart::Year2); break;
        case 'm':
            add(afterHour ? (two ? DatePart::Minute2 : DatePart::Minute1) : (two ? DatePart::Month2 : DatePart::Month1));
            break;
        case 'd': add(two ? DatePart::Day2 : DatePart::Day1); break;
        case 'h':
            add(two ? DatePart::Hour2 : DatePart::Hour1);
            keepsHour = true;
            break;
        case 'n': add(two ? DatePart::Minute2 : DatePart::Minute1); break;
        case 's': add(two ? DatePart::Second2 : DatePart::Second1); break;
        case 'z': add(run >= 3 ? DatePart::Millisecond3 : DatePart::Millisecond); break;
        default:
            for (qsizetype k = 0; k < run; ++k) {
                const QChar copied = pattern[i + k];
                literal(copied == QLatin1Char('/')   ? QString(locale.dateSeparator)
                        : copied == QLatin1Char(':') ? QString(locale.timeSeparator)
                                                     : QString(copied));
            }
            keepsHour = afterHour;
        }
        afterHour = keepsHour;
        i += run;
    }
    return compiled;
}

const CompiledDatePattern& cachedDatePattern(const QString& pattern, const PatternLocale& locale)
{
    struct Entry {
        QChar dateSeparator;
        QChar timeSeparator;
        CompiledDatePattern compiled;
    };
    thread_local QHash<QString, Entry> cache;
    auto found = cache.find(pattern);
    if (found == cache.end()) {
        if (cache.size() >= 64)
            cache.clear();
        found = cache.insert(pattern, {locale.dateSeparator, locale.timeSeparator, compileDatePattern(pattern, locale)});
    } else if (found->dateSeparator != locale.dateSeparator || found->timeSeparator != locale.timeSeparator) {
        *found = {locale.dateSeparator, locale.timeSeparator, compileDatePattern(pattern, locale)};
    }
    return found->compiled;
}

void appendNumber(QString& out, int number, int minimumDigits)
{
    char digits[12];
    int count = 0;
    unsigned value = unsigned(std::abs(number));
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count < minimumDigits)
        digits[count++] = '0';
    if (number < 0)
        out += QLatin1Char('-');
    while (count > 0)
        out += QLatin1Char(digits[--count]);
}

} // namespace

QString FormatDatePattern(const QString& pattern, const QDateTime& value, const PatternLocale& locale)
{
    const CompiledDatePattern& compiled = cachedDatePattern(pattern, locale);
    int year = 0;
    int month = 0;
    int day = 0;
    value.date().getDate(&year, &month, &day);
    const QTime time = value.time();
    int hour = time.hour();
    if (compiled.twelveHour)
        hour = hour % 12 == 0 ? 12 : hour % 12;
    QString out;
    out.reserve(pattern.size() + 8);
    for (const DateToken& token : compiled.tokens) {
        switch (token.part) {
        case DatePart::Literal: out += token.text; break;
        case DatePart::Year2: appendNumber(out, year % 100, 2); break;
        case DatePart::Year4: appendNumber(out, year, 4); break;
        case DatePart::Month1: appendNumber(out, month, 1); break;
        case DatePart::Month2: appendNumber(out, month, 2); break;
        case DatePart::Day1: appendNumber(out, day, 1); break;
        case DatePart::Day2: appendNumber(out, day, 2); break;
        case DatePart::Hour1: appendNumber(out, hour, 1); break;
        case DatePart::Hour2: appendNumber(out, hour, 2); break;
        case DatePart::Minute1: appendNumber(out, time.minute(), 1); break;
        case DatePart::Minute2: appendNumber(out, time.minute(), 2); break;
        case DatePart::Second1: appendNumber(out, time.second(), 1); break;
        case DatePart::Second2: appendNumber(out, time.second(), 2); break;
        case DatePart::Millisecond: appendNumber(out, time.msec(), 1); break;
        case DatePart::Millisecond3: appendNumber(out, time.msec(), 3); break;
        case DatePart::AmPm: out += time.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"); break;
        }
    }
    return out;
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

QString DataDatePattern(const QLocale& locale)
{
    static const QString Iso = QStringLiteral("yyyy-mm-dd");
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    // Runs of one letter, and the texts between them.
    QString order;
    QStringList between;
    QString gap;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        if (!c.isLetter()) {
            if (c == QLatin1Char('\'') )
                return Iso;
            gap += c;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        // Only numbers: no weekday or month names, each part once.
        const bool numeric = (c == QLatin1Char('d') && run <= 2) || (c == QLatin1Char('M') && run <= 2)
                          || (c == QLatin1Char('y') && run != 3);
        if (!numeric || order.contains(c))
            return Iso;
        if (!order.isEmpty())
            between << gap.trimmed();
        gap.clear();
        order += c;
        i += run;
    }
    if (order.size() != 3 || between.size() != 2 || between[0] != between[1] || between[0].size() != 1)
        return Iso;
    const QChar separator = between[0].at(0);
    if (separator != QLatin1Char('/') && separator != QLatin1Char('.') && separator != QLatin1Char('-'))
        return Iso;
    QStringList parts;
    for (const QChar part : std::as_const(order))
        parts << (part == QLatin1Char('d') ? QStringLiteral("dd") : part == QLatin1Char('M') ? QStringLiteral("mm") : QStringLiteral("yyyy"));
    // "/" in a pattern stands for the locale's date separator, which is this one; "." and "-"
    // stand for themselves.
    return parts.join(separator);
}

QString ExactTimeText(int hour, int minute, int second, int tenThousandths)
{
    QString text;
    text.reserve(13);
    appendNumber(text, hour, 2);
    text += QLatin1Char(':');
    appendNumber(text, minute, 2);
    text += QLatin1Char(':');
    appendNumber(text, second, 2);
    if (tenThousandths > 0) {
        int digits = 4;
        while (tenThousandths % 10 == 0) {
            tenThousandths /= 10;
            --digits;
        }
        text += QLatin1Char('.');
        appendNumber(text, tenThousandths, digits);
    }
    return text;
}

} // namespace data
