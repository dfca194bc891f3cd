/*
 * Turns a line of a value list into the value a column stores, or into nothing when the column
 * could not hold that very value. readListLine picks the reader by the kind of value; a number is
 * first rewritten by localeNumberText from the locale's marks to the C ones, then read as an
 * integer, as exact decimal text or as a double. The number readers lean on plainNumber, which
 * spreads an exponent out into digits, so that decimals, digit counts and equality are judged on
 * written digits and not on a rounded double.
 */
#include "datagen/core/ListLine.h"

#include "datagen/core/RuleCheck.h"

#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace datagen {

namespace {

// Equal numbers get equal texts however they were written: 1500, 1.5e3 and 01500.0 all become
// whole "1500" with an empty fraction. Zero has both parts empty.
struct PlainNumber {
    bool negative = false;
    // Without leading zeros; empty for a number below 1.
    QString whole;
    // Without trailing zeros.
    QString fraction;
};

// C decimal text (a sign, digits, a point, an exponent) as its sign, whole digits and decimals,
// the exponent moved into the digits; nothing when the text is no such number.
std::optional<PlainNumber> plainNumber(const QString& text)
{
    // Each digit group may be empty, so "." matches too and the length check below refuses it. The
    // exponent has at most four digits, which bounds the zeros added further down.
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d{1,4}))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch() || match.capturedLength(2) + match.capturedLength(3) == 0)
        return std::nullopt;
    const int exponent = match.captured(4).toInt();
    QString digits = match.captured(2) + match.captured(3);
    // The place of the point within the joined digits. "1.5e-3" gives digits "15" and point -2, so
    // two zeros go in front and the fraction is "0015"; "1.5e3" gives point 4, so two zeros go
    // behind and the whole part is "1500".
    qsizetype point = match.capturedLength(2) + exponent;
    if (point < 0) {
        digits.prepend(QString(-point, QLatin1Char('0')));
        point = 0;
    }
    if (point > digits.size())
        digits.append(QString(point - digits.size(), QLatin1Char('0')));
    PlainNumber number{match.captured(1) == QLatin1String("-"), digits.left(point), digits.mid(point)};
    while (number.whole.startsWith(QLatin1Char('0')))
        number.whole.remove(0, 1);
    while (number.fraction.endsWith(QLatin1Char('0')))
        number.fraction.chop(1);
    return number;
}

std::optional<qint64> readInteger(const TTestField& rule, const QString& number)
{
    const std::optional<PlainNumber> plain = plainNumber(number);
    // A fraction of zeros is already gone, so "7.0" and "1e3" count as integers. No 64-bit integer
    // has more than 19 digits; a 19-digit number that is still too large fails in toLongLong.
    if (!plain || !plain->fraction.isEmpty() || plain->whole.size() > 19)
        return std::nullopt;
    const QString whole = plain->whole.isEmpty() ? QStringLiteral("0") : plain->whole;
    bool ok = false;
    const qint64 value = (plain->negative ? QLatin1Char('-') + whole : whole).toLongLong(&ok);
    if (!ok || value < integerTypeMinimum(rule.typeCode) || value > integerTypeMaximum(rule.typeCode))
        return std::nullopt;
    return value;
}

// A NUMERIC that dialect 1 stores in a double keeps no more decimals than its scale, and no more
// digits than a double keeps exactly.
std::optional<double> readScaledDouble(const TTestField& rule, const QString& number)
{
    const std::optional<PlainNumber> plain = plainNumber(number);
    // The scale is held as zero or a negative number: -2 stands for two decimals.
    if (!plain || plain->fraction.size() > -rule.scale)
        return std::nullopt;
    QString digits = plain->whole + plain->fraction;
    // Zeros in front do not use up the digits of a double: 0.0015 counts as two digits.
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.size() > MaximumFloatDigits)
        return std::nullopt;
    return QLocale::c().toDouble(number);
}

std::optional<double> readFloat(const TTestField& rule, const QString& number)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // FLOAT holds neither a number beyond its largest nor one so small that it would be stored
    // as 0 (1e-50).
    if (rule.typeCode == FieldTypeCode::Float
        && (std::abs(value) > std::numeric_limits<float>::max() || (value != 0 && float(value) == 0)))
        return std::nullopt;
    // Nor one it would store as another number: 16777217 is kept as 16777216, while 0.1 reads
    // back as 0.1. The line must be the number its float reads back as.
    if (rule.typeCode == FieldTypeCode::Float) {
        std::array<char, 64> buffer{};
        // Without a format to_chars writes the shortest text that reads back as the same float. It
        // may use an exponent, which plainNumber evens out before the comparison.
        const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), float(value));
        const std::optional<PlainNumber> asked = plainNumber(number.trimmed());
        const std::optional<PlainNumber> kept =
            error == std::errc() ? plainNumber(QString::fromLatin1(buffer.data(), end - buffer.data())) : std::nullopt;
        // The float's exact value written out in full is the very number too.
        std::array<char, 256> exactBuffer{};
        // The smallest float is 2 to the power -149, so 149 decimals write out any float in full;
        // with at most 39 whole digits the text fits the buffer. This lets
        // 0.100000001490116119384765625 pass, the exact value of the float nearest 0.1.
        const auto [exactEnd, exactError] = std::to_chars(exactBuffer.data(), exactBuffer.data() + exactBuffer.size(),
                                                          double(float(value)), std::chars_format::fixed, 149);
        const std::optional<PlainNumber> exact =
            exactError == std::errc() ? plainNumber(QString::fromLatin1(exactBuffer.data(), exactEnd - exactBuffer.data()))
                                      : std::nullopt;
        // The sign is not compared, since the float was made from the asked number itself. The
        // lambda reads asked unchecked, so the test for an empty one must stay first in the
        // condition below.
        const auto same = [&asked](const std::optional<PlainNumber>& number) {
            return number && asked->whole == number->whole && asked->fraction == number->fraction;
        };
        if (!asked || (!same(kept) && !same(exact)))
            return std::nullopt;
    }
    return value;
}

std::optional<GeneratedValue> readNumber(const TTestField& rule, const QString& number)
{
    if (rule.valueKind() == ValueKind::Integer) {
        if (const auto value = readInteger(rule, number))
            return *value;
        return std::nullopt;
    }
    // An exact number is passed on as text: a 64-bit storage can hold 19 digits, more than a
    // double keeps.
    if (rule.isExactNumber()) {
        if (const auto text = exactNumberText(rule, number))
            return *text;
        return std::nullopt;
    }
    if (const auto value = rule.isScaledNumber() ? readScaledDouble(rule, number) : readFloat(rule, number))
        return *value;
    return std::nullopt;
}

std::optional<GeneratedValue> readDate(const TTestField& rule, const QString& line)
{
    const QString trimmed = line.trimmed();
    // A line with a date alone is tried first; in a column that also holds a time it means
    // midnight of that day.
    for (const QString& format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy")}) {
        const QDate value = QDate::fromString(trimmed, format);
        if (value.isValid())
            return rule.typeCode == FieldTypeCode::Date ? GeneratedValue(value) : GeneratedValue(QDateTime(value, QTime(0, 0)));
    }
    // A DATE column holds no time of day: a line with one is not its value.
    if (rule.typeCode == FieldTypeCode::Date)
        return std::nullopt;
    for (const QString& format : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
                                  QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("dd.MM.yyyy HH:mm:ss")}) {
        const QDateTime value = QDateTime::fromString(trimmed, format);
        if (value.isValid())
            return value;
    }
    return std::nullopt;
}

std::optional<GeneratedValue> readTime(const QString& line)
{
    const QString trimmed = line.trimmed();
    // The second form takes an hour of one digit, as in 9:05:00; the third leaves the seconds at
    // 0.
    for (const QString& format : {QStringLiteral("HH:mm:ss"), QStringLiteral("H:mm:ss"), QStringLiteral("HH:mm")}) {
        const QTime value = QTime::fromString(trimmed, format);
        if (value.isValid())
            return value;
    }
    return std::nullopt;
}

std::optional<GeneratedValue> readBoolean(const QString& line)
{
    const QString trimmed = line.trimmed().toLower();
    if (trimmed == QLatin1String("true") || trimmed == QLatin1String("1") || trimmed == QLatin1String("yes"))
        return true;
    if (trimmed == QLatin1String("false") || trimmed == QLatin1String("0") || trimmed == QLatin1String("no"))
        return false;
    return std::nullopt;
}

} // namespace

std::optional<GeneratedValue> readListLine(const TTestField& rule, const QString& line, const QLocale& locale)
{
    switch (rule.valueKind()) {
    case ValueKind::Integer:
    case ValueKind::Float: {
        const std::optional<QString> number = localeNumberText(line, locale);
        return number ? readNumber(rule, *number) : std::nullopt;
    }
    case ValueKind::Date: return readDate(rule, line);
    case ValueKind::Time: return readTime(line);
    case ValueKind::Text:
        // The length is counted in code points, so a character that takes two UTF-16 units counts
        // once. A charLength of 0 or less sets no limit. Text is not trimmed: blanks at either end
        // are kept and counted.
        if (rule.charLength > 0 && line.toUcs4().size() > rule.charLength)
            return std::nullopt;
        return line;
    case ValueKind::Boolean: return readBoolean(line);
    case ValueKind::Other: return std::nullopt;
    }
    return std::nullopt;
}

// Qt decides whether the text is one number of the locale (its marks, and grouping in the places
// the locale groups digits); the marks are then written the C way one by one.
std::optional<QString> localeNumberText(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    locale.toDouble(trimmed, &ok);
    if (!ok)
        return std::nullopt;
    const QString group = locale.groupSeparator();
    const QString point = locale.decimalPoint();
    const QString minus = locale.negativeSign();
    const QString plus = locale.positiveSign();
    const QString exponent = locale.exponential();
    QString number;
    // Takes one mark or one character on each pass, moving on by the length of the mark, which may
    // be more than one unit. With a comma as the decimal mark and a point for grouping, "1.500,25"
    // loses its point, gets "." for the comma and becomes "1500.25". An exponent stays in the text
    // as "e"; plainNumber resolves it later.
    for (qsizetype at = 0; at < trimmed.size();) {
        const QStringView rest = QStringView(trimmed).mid(at);
        const auto take = [&](const QString& mark, QChar written, Qt::CaseSensitivity cases = Qt::CaseSensitive) {
            if (mark.isEmpty() || !rest.startsWith(mark, cases))
                return false;
            if (!written.isNull())
                number += written;
            at += mark.size();
            return true;
        };
        if (take(point, u'.') || take(group, QChar()) || take(minus, u'-') || take(plus, u'+')
            || take(exponent, u'e', Qt::CaseInsensitive))
            continue;
        const QChar character = trimmed.at(at++);
        const int digit = character.digitValue();
        // Digits of other scripts become ASCII digits, the only ones the pattern of plainNumber
        // accepts.
        number += digit >= 0 && digit <= 9 ? QChar(u'0' + digit) : character;
    }
    return number;
}

} // namespace datagen

namespace datagen {

std::optional<QString> exactNumberText(const TTestField& rule, const QString& number)
{
    const std::optional<PlainNumber> plain = plainNumber(number.trimmed());
    const int scale = -rule.scale;
    // The digits with all decimals filled up number at most 19, which a quint64 holds without
    // overflow.
    if (!plain || plain->fraction.size() > scale || plain->whole.size() + scale > 19)
        return std::nullopt;
    // Drops the point to get the scaled integer: "1.5" at four decimals becomes 15000, the number
    // that is held against the range of the storage type.
    const QString digits = plain->whole + plain->fraction.leftJustified(scale, QLatin1Char('0'));
    bool ok = false;
    const quint64 magnitude = digits.isEmpty() ? 0 : digits.toULongLong(&ok);
    // A negative zero loses its sign, so "-0.00" comes out as "0.00".
    const bool negative = plain->negative && magnitude != 0;
    // The negative side reaches one further: 16 bits with two decimals take -327.68 but not
    // 327.68. The minimum is negated as an unsigned number, because the lowest qint64 has no
    // positive counterpart.
    const quint64 limit = negative ? 0 - static_cast<quint64>(integerTypeMinimum(rule.typeCode))
                                   : static_cast<quint64>(integerTypeMaximum(rule.typeCode));
    if ((!digits.isEmpty() && !ok) || magnitude > limit)
        return std::nullopt;
    // Padding to one digit more than the scale leaves a digit before the point: 5 at two decimals
    // becomes "005" and then "0.05".
    QString text = QString::number(magnitude).rightJustified(scale + 1, QLatin1Char('0'));
    if (scale > 0)
        text.insert(text.size() - scale, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + text : text;
}

QString fixedFloatText(const TTestField& rule)
{
    const QString fixed = QStringLiteral("25487.254");
    if (!rule.isScaledNumber())
        return fixed;
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    // Cuts and does not round: one decimal gives 25487.2, none gives 25487 without the point. From
    // three decimals on the text stays whole.
    return -rule.scale == 0 ? fixed.left(point) : fixed.left(point + 1 - rule.scale);
}

} // namespace datagen
