/*
 * Turns exact numerics, doubles, dates and times into text by patterns such as "#,##0.00" or
 * "dd/mm/yyyy hh:nn". A pattern is parsed once per thread into a small structure, and each value
 * then costs only the work on its digits. Exact values and doubles meet in formatDecimalText,
 * which rounds decimal text and does no binary arithmetic. Number patterns are cached without a
 * locale, while compiled date patterns contain the locale's separators and are rebuilt when those
 * change. The cache functions return references into their tables, which hold only until the next
 * lookup on the same thread.
 */
#include "ExportPatterns.h"

#include "kito/KtDate.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace data {

namespace {

// minDecimals never exceeds maxDecimals; formatDecimalText trims and pads between the two. The
// defaults stand for a pattern without placeholders: the number is rounded to an integer and
// follows the prefix.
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
        // Only the mark that opened a quotation closes it, so "it's" in double quotes keeps its
        // apostrophe. A quotation left open runs to the end of the text.
        if (!quote.isNull() && c == quote)
            quote = QChar();
        else if (quote.isNull() && (c == QLatin1Char('"') || c == QLatin1Char('\'')))
            quote = c;
        else
            result += c;
    }
    return result;
}

// The first pass finds where the placeholders begin and end, the second counts them. "#,##0.00"
// gives grouping, one integer digit and exactly two decimals; "0.0##" gives one to three decimals.
NumberPattern parseNumberPattern(const QString& pattern)
{
    NumberPattern parsed;
    // Sections after the first ";" are not used: negative values take the first one too and get
    // their "-" in formatDecimalText.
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
            // One comma anywhere before the point turns on groups of three; its position does not
            // matter.
            parsed.grouping = parsed.grouping || !afterPoint;
        } else if (c == QLatin1Char('#') || c == QLatin1Char('0')) {
            if (afterPoint) {
                ++parsed.maxDecimals;
                // The last "0" decides how many decimals are required, so "0.#0" demands two.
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
    // Carries from the right: "199" becomes "200". When every digit is 9 the text grows by one,
    // "99" to "100", and an empty text becomes "1".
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
    // Takes the first character that is neither a letter, a space nor a quote: ":" from "HH:mm",
    // "." from "H.mm".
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
    // One table per thread needs no lock. An insertion or the clearing can move or destroy
    // entries, so a caller must finish with the reference, or copy the pattern, before the next
    // lookup.
    thread_local QHash<QString, NumberPattern> cache;
    auto found = cache.constFind(pattern);
    if (found == cache.constEnd()) {
        if (cache.size() >= 64)
            cache.clear();
        found = cache.insert(pattern, parseNumberPattern(pattern));
    }
    return *found;
}

// `text`: an optional "-", digits, optionally "." and digits. *roundedAway tells whether digits
// that are not zero were rounded away.
QString formatDecimalText(const NumberPattern& parsed, QStringView text, const PatternLocale& locale,
                          bool* roundedAway = nullptr)
{
    // The sign is taken off here and put back later, so rounding works on the magnitude and halves
    // go away from zero: -2.5 without decimals becomes -3.
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text = text.mid(1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QStringView integerView = point < 0 ? text : text.left(point);
    QStringView decimalView = point < 0 ? QStringView() : text.mid(point + 1);
    // Holds the digits that both views point into after rounding up, so it must live as long as
    // they do and stay unchanged.
    QString rounded;
    // Has to be read before the decimals are cut. "1.500" at one decimal loses only zeros and
    // reports false, "1.54" reports true.
    if (roundedAway)
        *roundedAway = decimalView.size() > parsed.maxDecimals
                && std::any_of(decimalView.begin() + parsed.maxDecimals, decimalView.end(), [](QChar c) { return c != u'0'; });
    if (decimalView.size() > parsed.maxDecimals) {
        const bool roundUp = decimalView[parsed.maxDecimals] >= QLatin1Char('5');
        decimalView.truncate(parsed.maxDecimals);
        if (roundUp) {
            // Integer and decimals are joined so that a carry can cross the point, then split
            // again from the right. "9.996" at two decimals: "999" becomes "1000", which splits
            // into "10" and "00".
            rounded = incremented(integerView.toString() + decimalView.toString());
            integerView = QStringView(rounded).left(rounded.size() - decimalView.size());
            decimalView = QStringView(rounded).right(decimalView.size());
        }
    }
    while (integerView.size() > 1 && integerView.startsWith(QLatin1Char('0')))
        integerView = integerView.mid(1);
    // Without a required integer digit a lone zero goes: 0.5 under "#.00" shows as .50.
    if (integerView == QLatin1String("0") && parsed.minIntegerDigits == 0)
        integerView = QStringView();
    // Optional decimals vanish when they are zero: 2.500 under "0.0##" shows as 2.5.
    while (decimalView.size() > parsed.minDecimals && decimalView.endsWith(QLatin1Char('0')))
        decimalView.chop(1);
    QString result;
    result.reserve(parsed.prefix.size() + parsed.suffix.size() + integerView.size() * 4 / 3 + parsed.minIntegerDigits
                   + parsed.maxDecimals + 3);
    if (negative)
        result += QLatin1Char('-');
    result += parsed.prefix;
    // Checks on the digits start here, so that a digit in the prefix is not taken for part of the
    // number.
    const qsizetype numberStart = result.size();
    const qsizetype integerDigits = std::max<qsizetype>(integerView.size(), parsed.minIntegerDigits);
    for (qsizetype i = 0; i < integerDigits; ++i) {
        // Placed by the number of digits still to come: 1234567 gets separators with 6 and 3 left.
        // Padding zeros are grouped as well, so 7 under "0,000" shows as 0,007.
        if (parsed.grouping && i > 0 && (integerDigits - i) % 3 == 0)
            result += locale.thousandSeparator;
        // Negative while the leading padding zeros are written.
        const qsizetype fromView = i - (integerDigits - integerView.size());
        result += fromView < 0 ? QChar(QLatin1Char('0')) : integerView[fromView];
    }
    if (!decimalView.isEmpty() || parsed.minDecimals > 0) {
        result += locale.decimalSeparator;
        result += decimalView;
        for (qsizetype i = decimalView.size(); i < parsed.minDecimals; ++i)
            result += QLatin1Char('0');
    }
    // Zero under "#" has lost all its digits by now and would show as nothing.
    if (result.size() == numberStart)
        result += QLatin1Char('0');
    // A negative value rounded to zero loses its sign: -0.004 under "0.00" shows as 0.00. The "-"
    // is the first character, ahead of the prefix.
    const bool zero = std::none_of(result.begin() + numberStart, result.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    if (negative && zero)
        result.remove(0, 1);
    result += parsed.suffix;
    return result;
}

} // namespace

PatternLocale PatternLocale::FromLocale(const QLocale& locale)
{
    // The order of the first day, month and year letters of the short date format.
    QString order;
    // "dd.MM.yyyy" gives "dmy". A format that lacks one of the three leaves the order empty, and
    // resolveDateSeparators then uses the locale's separator for every pattern.
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat)) {
        const QChar part = c == QLatin1Char('M') ? QLatin1Char('m') : c;
        if ((part == QLatin1Char('d') || part == QLatin1Char('m') || part == QLatin1Char('y')) && !order.contains(part))
            order += part;
    }
    return PatternLocale{LocaleDecimalSeparator(locale), LocaleThousandSeparator(locale), LocaleDateSeparator(locale),
                         LocaleTimeSeparator(locale), order.size() == 3 ? order : QString()};
}

QString FormatExactPattern(const QString& pattern, const fb::Numeric& value, const PatternLocale& locale, bool* rounded)
{
    return formatDecimalText(parsedNumberPattern(pattern), value.toString(), locale, rounded);
}

QString FormatExactPatternInScale(const QString& pattern, const fb::Numeric& value, const PatternLocale& locale)
{
    // A copy, because the cached pattern must stay as parsed. The value's scale replaces the
    // pattern's decimals: scale -2 shows exactly two, a scale of zero or more shows none.
    NumberPattern parsed = parsedNumberPattern(pattern);
    parsed.minDecimals = parsed.maxDecimals = std::max(0, -value.scale);
    return formatDecimalText(parsed, value.toString(), locale);
}

QString FormatDecimalPatternInScale(const QString& pattern, const QString& decimalText, int decimals,
                                    const PatternLocale& locale)
{
    NumberPattern parsed = parsedNumberPattern(pattern);
    const qsizetype point = decimalText.indexOf(QLatin1Char('.'));
    const int textDecimals = point < 0 ? 0 : int(decimalText.size() - point - 1);
    parsed.minDecimals = std::max(0, decimals);
    // Never below the decimals the text has, so nothing is rounded away. With `decimals` 2, "1.5"
    // shows as 1.50 and "1.234" keeps its three.
    parsed.maxDecimals = std::max(parsed.minDecimals, textDecimals);
    return formatDecimalText(parsed, decimalText, locale);
}

QString FormatFloatPattern(const QString& pattern, double value, const PatternLocale& locale, bool* rounded)
{
    // Set first, because the early returns below do not touch it.
    if (rounded)
        *rounded = false;
    // Infinity and NaN have no digits for a pattern to work on.
    if (!std::isfinite(value))
        return QString::number(value);
    char buffer[512];
    // Without a precision this gives the shortest fixed text that reads back as the same double,
    // so 0.1 arrives as "0.1". Even the largest and the smallest doubles, with over 300 digits,
    // fit the buffer.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (written.ec != std::errc())
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    return formatDecimalText(parsedNumberPattern(pattern), QString::fromLatin1(buffer, written.ptr - buffer), locale, rounded);
}

namespace {

// A date pattern compiled once into parts, so that a cell costs only its digits.
enum class DatePart { Literal, DateSeparator, Year2, Year4, Month1, Month2, Day1, Day2, Hour1, Hour2, Minute1, Minute2,
                      Second1, Second2, Millisecond, Millisecond2, Millisecond3, AmPm };

// `text` is filled for literals only. A DateSeparator token is a placeholder that
// resolveDateSeparators turns into a literal.
struct DateToken {
    DatePart part = DatePart::Literal;
    QString text;
};

struct CompiledDatePattern {
    QList<DateToken> tokens;
    bool twelveHour = false;
    bool milliseconds = false; // the pattern writes the fraction itself
    // The parts of a value the pattern writes: a two-digit year leaves out the century.
    bool fullYear = false, month = false, day = false, hour = false, minute = false, second = false;
};

// "/" is the locale's separator where the pattern's day, month and year come in the locale's own
// order; in another order the locale's separator would make the date read as another one.
void resolveDateSeparators(CompiledDatePattern& compiled, const PatternLocale& locale)
{
    QString order;
    for (const DateToken& token : std::as_const(compiled.tokens)) {
        QChar part;
        switch (token.part) {
        case DatePart::Day1: case DatePart::Day2: part = QLatin1Char('d'); break;
        case DatePart::Month1: case DatePart::Month2: part = QLatin1Char('m'); break;
        case DatePart::Year2: case DatePart::Year4: part = QLatin1Char('y'); break;
        default: continue;
        }
        if (!order.contains(part))
            order += part;
    }
    QString localeOrder = locale.dateOrder;
    // Parts that the pattern does not show are left out of the comparison. Under "dmy", "mm/yyyy"
    // compares "my" with "my" and takes the locale's separator, while "mm/dd/yyyy" compares "mdy"
    // with "dmy" and keeps "/".
    localeOrder.removeIf([&order](QChar c) { return !order.contains(c); });
    const bool localeSeparator = locale.dateOrder.isEmpty() || order == localeOrder;
    for (DateToken& token : compiled.tokens) {
        if (token.part == DatePart::DateSeparator)
            token = {DatePart::Literal, localeSeparator ? QString(locale.dateSeparator) : QStringLiteral("/")};
    }
}

// Reads the pattern in runs of the same letter, whatever their case. Each "/" stays a placeholder
// until the end, since the order of day, month and year is known only after the whole scan.
CompiledDatePattern compileDatePattern(const QString& pattern, const PatternLocale& locale)
{
    CompiledDatePattern compiled;
    // Neighbouring texts are joined into one token, so formatting has fewer steps.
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
            // A quotation left open runs to the end of the pattern. Quoted text leaves afterHour
            // alone, so the "mm" in hh"h"mm still means minutes.
            const qsizetype close = pattern.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            literal(pattern.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        // Tested before the runs of letters, which would otherwise read the "m" of "am/pm" as a
        // month or minute.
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
            // "hh:mm" gives minutes, but in "mm/dd hh" the "mm" is the month. Any date or time
            // letter other than "h" ends the hour's effect; "n" means minutes everywhere.
            add(afterHour ? (two ? DatePart::Minute2 : DatePart::Minute1) : (two ? DatePart::Month2 : DatePart::Month1));
            break;
        case 'd': add(two ? DatePart::Day2 : DatePart::Day1); break;
        case 'h':
            add(two ? DatePart::Hour2 : DatePart::Hour1);
            keepsHour = true;
            break;
        case 'n': add(two ? DatePart::Minute2 : DatePart::Minute1); break;
        case 's': add(two ? DatePart::Second2 : DatePart::Second1); break;
        case 'z':
            add(run >= 3 ? DatePart::Millisecond3 : run == 2 ? DatePart::Millisecond2 : DatePart::Millisecond);
            compiled.milliseconds = true;
            break;
        default:
            // Copied from the pattern one by one, because the comparison above ignored case and
            // the text must keep it.
            for (qsizetype k = 0; k < run; ++k) {
                const QChar copied = pattern[i + k];
                if (copied == QLatin1Char('/'))
                    add(DatePart::DateSeparator);
                else
                    literal(copied == QLatin1Char(':') ? QString(locale.timeSeparator) : QString(copied));
            }
            keepsHour = afterHour;
        }
        afterHour = keepsHour;
        i += run;
    }
    resolveDateSeparators(compiled, locale);
    for (const DateToken& token : std::as_const(compiled.tokens)) {
        switch (token.part) {
        case DatePart::Year4: compiled.fullYear = true; break;
        case DatePart::Month1: case DatePart::Month2: compiled.month = true; break;
        case DatePart::Day1: case DatePart::Day2: compiled.day = true; break;
        case DatePart::Hour1: case DatePart::Hour2: compiled.hour = true; break;
        case DatePart::Minute1: case DatePart::Minute2: compiled.minute = true; break;
        case DatePart::Second1: case DatePart::Second2: compiled.second = true; break;
        default: break;
        }
    }
    return compiled;
}

const CompiledDatePattern& cachedDatePattern(const QString& pattern, const PatternLocale& locale)
{
    // Remembers the locale parts the tokens were built from; if one differs, the entry is compiled
    // again in place. Decimal and thousand separators are absent because date tokens do not use
    // them. A new locale-dependent token would need its source added here.
    struct Entry {
        QChar dateSeparator;
        QChar timeSeparator;
        QString dateOrder;
        CompiledDatePattern compiled;
    };
    thread_local QHash<QString, Entry> cache;
    auto found = cache.find(pattern);
    if (found == cache.end()) {
        if (cache.size() >= 64)
            cache.clear();
        found = cache.insert(pattern, {locale.dateSeparator, locale.timeSeparator, locale.dateOrder,
                                       compileDatePattern(pattern, locale)});
    } else if (found->dateSeparator != locale.dateSeparator || found->timeSeparator != locale.timeSeparator
               || found->dateOrder != locale.dateOrder) {
        *found = {locale.dateSeparator, locale.timeSeparator, locale.dateOrder, compileDatePattern(pattern, locale)};
    }
    return found->compiled;
}

void appendNumber(QString& out, int number, int minimumDigits)
{
    // Digits are collected from the last to the first and written out in reverse. 12 places hold
    // any 32-bit integer, and minimumDigits must not exceed them. The sign comes before the
    // padding: -5 with two digits gives "-05".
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

QString FormatDatePattern(const QString& pattern, const QDate& date, const fb::TimeOfDay& time,
                          const PatternLocale& locale)
{
    const CompiledDatePattern& compiled = cachedDatePattern(pattern, locale);
    int year = 0;
    int month = 0;
    int day = 0;
    // An invalid date yields zeros for all three, so a date part in the pattern then shows as
    // zeros.
    date.getDate(&year, &month, &day);
    int hour = time.hour();
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    if (compiled.twelveHour)
        hour = hour % 12 == 0 ? 12 : hour % 12;
    const int fraction = time.tenThousandths();
    const auto seconds = [&](QString& out, int digits) {
        appendNumber(out, time.second(), digits);
        // A fraction that the pattern has no "z" for is added right after the seconds instead of
        // being lost. ExactTimeText gives "00:00:00.5" for 5000, and the text from position 8 is
        // ".5".
        if (!compiled.milliseconds && fraction > 0)
            out += ExactTimeText(0, 0, 0, fraction).mid(8);
    };
    QString out;
    out.reserve(pattern.size() + 8);
    for (const DateToken& token : compiled.tokens) {
        switch (token.part) {
        case DatePart::Literal:
        case DatePart::DateSeparator: out += token.text; break;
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
        case DatePart::Second1: seconds(out, 1); break;
        case DatePart::Second2: seconds(out, 2); break;
        case DatePart::Millisecond:
        case DatePart::Millisecond2:
        case DatePart::Millisecond3: {
            // Digits after the seconds' point: every one up to the last that is not zero, at least
            // as many as the letters ask for. A leading zero is never dropped (.04 is not .4).
            const int wanted = token.part == DatePart::Millisecond3 ? 3 : token.part == DatePart::Millisecond2 ? 2 : 1;
            // The fraction counts ten-thousandths, so it starts as four digits. For 400 under "z"
            // two zeros are cut, leaving 4 with two digits, written as "04"; 0 under "zzz" stops
            // at "000".
            int digits = 4;
            int shown = fraction;
            while (digits > wanted && shown % 10 == 0) {
                shown /= 10;
                --digits;
            }
            appendNumber(out, shown, digits);
            break;
        }
        // Asks the original hour, since `hour` may already be reduced to twelve.
        case DatePart::AmPm: out += time.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"); break;
        }
    }
    return out;
}

// Tells whether FormatDatePattern would leave out something of the value. A time part counts as
// lost only when it is not zero: "hh:nn" drops nothing of 10:30:00 but drops the seconds of
// 10:30:05. With a day, the full date is required, so a two-digit year counts as a loss.
bool DatePatternDrops(const QString& pattern, bool withDay, const fb::TimeOfDay& time, const PatternLocale& locale)
{
    const CompiledDatePattern& shown = cachedDatePattern(pattern, locale);
    if (withDay && !(shown.fullYear && shown.month && shown.day))
        return true;
    // Seconds alone are enough for a fraction, because FormatDatePattern appends it to them.
    return (time.hour() != 0 && !shown.hour) || (time.minute() != 0 && !shown.minute)
        || (time.second() != 0 && !shown.second) || (time.tenThousandths() != 0 && !shown.second && !shown.milliseconds);
}

// With hours, minutes and seconds at two digits each, the fraction's point stands at position 8,
// where FormatDatePattern cuts the text.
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
        // Ends because the value is above zero here. 2500 becomes 25 with two digits, ".25"; 400
        // becomes 4 with two digits, ".04".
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
