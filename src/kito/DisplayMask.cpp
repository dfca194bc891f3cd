/*
 * Turns values into text by masks. A number mask is parsed into a NumberMask, and both
 * floating-point and integer values end in assemble, which gives them the same trimming, grouping
 * and sign rules. Date masks are scanned from left to right, either writing the value's fields or
 * translating them into a Qt format. These two scanners repeat the same rules for runs, quotes and
 * the double meaning of "m", so a change to one has to be made in the other for boxes and grid to
 * agree.
 */
#include "DisplayMask.h"

#include <algorithm>
#include <cmath>

namespace kito {

namespace {

// The digit rules of one mask section with the literal text around them. minDecimals never exceeds
// maxDecimals as parsed: decimals are first produced to the maximum, then trailing zeros are
// dropped down to the minimum.
struct NumberMask {
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
};

// The first pass finds the span from the first to the last mask character, the second counts
// inside it. "$#,##0.0# kg" gives prefix "$", suffix " kg", grouping on, one integer digit, and
// one to two decimals.
NumberMask parseNumberMask(const QString& mask)
{
    NumberMask parsed;
    // The first positive section only.
    const QString section = mask.section(QLatin1Char(';'), 0, 0);
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // Without any digit place the whole section is a prefix and the counts stay 0, so the rounded
    // value follows the text.
    if (first < 0) {
        parsed.prefix = section;
        return parsed;
    }
    parsed.prefix = section.left(first);
    parsed.suffix = section.mid(last + 1);
    bool afterPoint = false;
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            // Only the presence of a comma before the point matters; the groups are of three
            // wherever it stands.
            parsed.grouping = parsed.grouping || !afterPoint;
        } else if (afterPoint) {
            ++parsed.maxDecimals;
            // The last "0" sets the minimum, so "0.0#0" always shows three decimals although a "#"
            // stands between.
            if (c == QLatin1Char('0'))
                parsed.minDecimals = parsed.maxDecimals;
        } else if (c == QLatin1Char('0')) {
            ++parsed.minIntegerDigits;
        }
    }
    return parsed;
}

QString group(const QString& digits, QChar mark)
{
    QString result;
    const qsizetype count = digits.size();
    for (qsizetype i = 0; i < count; ++i) {
        // Counts from the right end: in "1234567" marks go in before index 1 and index 4, where 6
        // and 3 digits remain, giving "1,234,567".
        if (i > 0 && (count - i) % 3 == 0)
            result += mark;
        result += digits[i];
    }
    return result;
}

// Takes the magnitude as two digit strings, with the sign apart. Under "#,##0.0##" the value
// -1234.5 arrives as "1234" and "500"; the decimals shrink to "5" and the result is "-1,234.5".
QString assemble(const NumberMask& parsed, bool negative, QString integerDigits, QString decimals, const NumberForm& form)
{
    while (integerDigits.size() > 1 && integerDigits.startsWith(QLatin1Char('0')))
        integerDigits.remove(0, 1);
    // A mask without an integer "0" drops a lone zero, so 0.5 under "#.##" shows ".5".
    if (integerDigits == QLatin1String("0") && parsed.minIntegerDigits == 0)
        integerDigits.clear();
    while (integerDigits.size() < parsed.minIntegerDigits)
        integerDigits.prepend(QLatin1Char('0'));
    while (decimals.size() > parsed.minDecimals && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    QString text = parsed.grouping ? group(integerDigits, form.groupMark()) : integerDigits;
    if (!decimals.isEmpty())
        text += form.decimalMark() + decimals;
    // Zero under a mask such as "#.##" has lost all its digits by now and still has to show
    // something.
    if (text.isEmpty())
        text = QStringLiteral("0");
    // The sign is judged on the finished digits: -0.004 under "0.00" shows "0.00" without a minus.
    // A minus that stays goes before the prefix, as in "-$5".
    const bool zero = std::none_of(text.begin(), text.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    return (negative && !zero ? QStringLiteral("-") : QString()) + parsed.prefix + text + parsed.suffix;
}

} // namespace

QString FormatNumberMask(const QString& mask, double value, const NumberForm& form)
{
    return FormatNumberMaskWithDecimals(mask, value, 0, form);
}

QString FormatNumberMaskWithDecimals(const QString& mask, double value, int decimals, const NumberForm& form)
{
    // Infinities and NaN have no digits to place, so the mask is bypassed.
    if (!std::isfinite(value))
        return QString::number(value);
    NumberMask parsed = parseNumberMask(mask);
    // Only the maximum is raised, so unneeded places are trimmed again: "0.00" with 4 decimals
    // shows 1.5 as "1.50" and 1.2345 as "1.2345".
    parsed.maxDecimals = std::max(parsed.maxDecimals, decimals);
    // QString::number writes "." in every locale, which makes the split below dependable; the
    // user's marks come in later, in assemble.
    const QString fixed = QString::number(std::fabs(value), 'f', parsed.maxDecimals);
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    const QString integerDigits = point < 0 ? fixed : fixed.left(point);
    return assemble(parsed, value < 0, integerDigits, point < 0 ? QString() : fixed.mid(point + 1), form);
}

QString FormatIntegerMask(const QString& mask, qint64 value, const NumberForm& form)
{
    const NumberMask parsed = parseNumberMask(mask);
    const bool negative = value < 0;
    // The magnitude as unsigned, so that the smallest 64-bit value keeps its digits.
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    // Exactly the required decimals are passed as zeros, so the trimming in assemble removes none:
    // 5 under "0.00" is "5.00".
    return assemble(parsed, negative, QString::number(magnitude), QString(parsed.minDecimals, QLatin1Char('0')), form);
}

// Consumes the mask one run of equal letters at a time, ignoring case. In "mm/dd hh:mm" the first
// "mm" is the month; "hh" sets afterHour, ":" leaves it set, and the second "mm" becomes minutes.
QString FormatDateTimeMask(const QString& mask, const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    bool afterHour = false;
    qsizetype i = 0;
    const auto run = [&mask](qsizetype at) {
        qsizetype end = at;
        while (end < mask.size() && mask[end].toLower() == mask[at].toLower())
            ++end;
        return end - at;
    };
    const auto two = [](int number) { return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')); };
    while (i < mask.size()) {
        const QChar c = mask[i];
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype close = mask.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the mask as literal text. Quoted text leaves
            // afterHour as it is.
            const qsizetype end = close < 0 ? mask.size() : close;
            out += mask.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const qsizetype length = run(i);
        if (lower == QLatin1Char('y')) {
            // Three or more letters write the full year, fewer its last two digits: 2024 becomes
            // "24".
            out += length >= 3 ? QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) : two(date.year() % 100);
        } else if (lower == QLatin1Char('m')) {
            const int number = afterHour ? time.minute() : date.month();
            out += length >= 2 ? two(number) : QString::number(number);
            afterHour = false;
        } else if (lower == QLatin1Char('d')) {
            out += length >= 2 ? two(date.day()) : QString::number(date.day());
        } else if (lower == QLatin1Char('h')) {
            out += length >= 2 ? two(time.hour()) : QString::number(time.hour());
            afterHour = true;
            // Skips the reset at the end of the loop, which would clear the flag just set.
            i += length;
            continue;
        } else if (lower == QLatin1Char('n')) {
            out += length >= 2 ? two(time.minute()) : QString::number(time.minute());
        } else if (lower == QLatin1Char('s')) {
            out += length >= 2 ? two(time.second()) : QString::number(time.second());
        } else if (lower == QLatin1Char('z')) {
            out += length >= 3 ? QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0')) : QString::number(time.msec());
        } else {
            out += mask.mid(i, length);
            // Separators keep an hour's claim on the next "mm".
            i += length;
            continue;
        }
        // Any field other than the hour ends its claim, so in "hh:ss mm" the "mm" is the month.
        afterHour = false;
        i += length;
    }
    return out;
}

QString DateTimeMaskFormat(const QString& mask)
{
    QString out;
    // A Qt format reads letters as fields: the mask's literal letters are quoted, its quotes doubled.
    const auto literal = [&out](QStringView text) {
        for (const QChar c : text) {
            if (c == QLatin1Char('\''))
                out += QStringLiteral("''");
            else if (c.isLetter())
                out += QLatin1Char('\'') + c + QLatin1Char('\'');
            else
                out += c;
        }
    };
    bool afterHour = false;
    qsizetype i = 0;
    while (i < mask.size()) {
        const QChar c = mask[i];
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype close = mask.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? mask.size() : close;
            literal(QStringView(mask).mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        qsizetype length = 0;
        while (i + length < mask.size() && mask[i + length].toLower() == lower)
            ++length;
        const bool two = length >= 2;
        if (lower == QLatin1Char('y')) {
            out += length >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy");
        } else if (lower == QLatin1Char('m')) {
            // Qt tells month from minutes by case alone, so the meaning the mask takes from
            // context has to be settled here.
            out += afterHour ? (two ? QStringLiteral("mm") : QStringLiteral("m")) : (two ? QStringLiteral("MM") : QStringLiteral("M"));
        } else if (lower == QLatin1Char('d')) {
            out += two ? QStringLiteral("dd") : QStringLiteral("d");
        } else if (lower == QLatin1Char('h')) {
            // Qt's capital H is the 24-hour form, matching time.hour() in FormatDateTimeMask.
            out += two ? QStringLiteral("HH") : QStringLiteral("H");
            afterHour = true;
            i += length;
            continue;
        } else if (lower == QLatin1Char('n')) {
            // Qt formats have no "n" field; minutes are written with "m".
            out += two ? QStringLiteral("mm") : QStringLiteral("m");
        } else if (lower == QLatin1Char('s')) {
            out += two ? QStringLiteral("ss") : QStringLiteral("s");
        } else if (lower == QLatin1Char('z')) {
            out += length >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
        } else {
            // Separators keep an hour's claim on the next "mm", as the mask's own writing does.
            literal(QStringView(mask).mid(i, length));
            i += length;
            continue;
        }
        afterHour = false;
        i += length;
    }
    return out;
}

} // namespace kito
