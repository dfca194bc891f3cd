/*
 * Converts between the raw bytes of a table's fields and typed values, without any state. The date
 * and logical readers tell an unset field from a damaged one by their result, and the number
 * readers give nothing for text that is no number; of the writers, FormatDBFNumber() throws when
 * the field cannot hold the value. A number is first read as exact decimal text and the double is
 * made from that text, so both follow one grammar.
 */
#include "core/DBFFieldRules.h"

#include "core/ConverterError.h"
#include "core/DBFDescriptor.h"

#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>

namespace converter {

namespace {

// Exponents past these bounds name no number a double or a NUMERIC column holds.
constexpr int LargestExponent = 400;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

QByteArray TakeDigits(const QByteArray& text, qsizetype& at)
{
    const qsizetype from = at;
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    return text.mid(from, at - from);
}

// The digits with the decimal point moved by the exponent, as plain decimal text.
QByteArray ShiftPoint(const QByteArray& whole, const QByteArray& fraction, int exponent)
{
    // With whole "1" and fraction "25", exponent 2 gives "125" and exponent 1 gives "12.5";
    // exponent -3 puts the point at -2, which gives "0.00125".
    const QByteArray digits = whole + fraction;
    const qsizetype point = whole.size() + exponent;
    if (point <= 0)
        return "0." + QByteArray(-point, '0') + digits;
    if (point >= digits.size())
        return digits + QByteArray(point - digits.size(), '0');
    return digits.left(point) + '.' + digits.mid(point);
}

} // namespace

// Keeps the digits as stored, so "-12.50" keeps its last zero; ".5" becomes "0.5" and "1,5"
// becomes "1.5". Blank text gives "0", so a caller that needs null tests for blank first. Anything
// left over after the number makes the whole text no number.
std::optional<QString> ReadDBFDecimalText(const QByteArray& stored)
{
    const QByteArray text = ReadDBFNumberText(stored).trimmed();
    if (text.isEmpty())
        return QStringLiteral("0");
    qsizetype at = 0;
    const bool negative = text[at] == '-';
    if (text[at] == '-' || text[at] == '+')
        ++at;
    const QByteArray whole = TakeDigits(text, at);
    QByteArray fraction;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        ++at;
        fraction = TakeDigits(text, at);
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    int exponent = 0;
    const bool scientific = at < text.size() && (text[at] == 'e' || text[at] == 'E');
    if (scientific) {
        ++at;
        // from_chars() takes a minus but no plus sign, so the plus is skipped by hand.
        if (at < text.size() && text[at] == '+')
            ++at;
        const char* end = text.constData() + text.size();
        const auto [next, error] = std::from_chars(text.constData() + at, end, exponent);
        // The bound also limits the zeros ShiftPoint() adds: 1E400 passes and 1E401 does not.
        if (error != std::errc() || std::abs(exponent) > LargestExponent)
            return std::nullopt;
        at = next - text.constData();
    }
    if (at != text.size())
        return std::nullopt;
    QByteArray number;
    if (scientific)
        number = ShiftPoint(whole, fraction, exponent);
    else
        number = (whole.isEmpty() ? QByteArray("0") : whole) + (fraction.isEmpty() ? QByteArray() : '.' + fraction);
    return QString::fromLatin1(negative ? '-' + number : number);
}

// from_chars() ignores the locale and reports a value outside a double's range as an error, so
// "1E400" can be read as decimal text but gives nothing here.
std::optional<double> ReadDBFNumber(const QByteArray& text)
{
    const std::optional<QString> decimal = ReadDBFDecimalText(text);
    if (!decimal)
        return std::nullopt;
    const QByteArray bytes = decimal->toLatin1();
    double value = 0;
    const auto [end, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    if (error != std::errc() || end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

DBFReading ReadDBFDate(const QByteArray& text, QDate& date)
{
    date = QDate();
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '0'; }))
        return DBFReading::Unset;
    if (text.size() != 8 || !std::all_of(text.begin(), text.end(), IsDigit))
        return DBFReading::Invalid;
    const auto digits = [&text](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    date = QDate(digits(0, 4), digits(4, 2), digits(6, 2));
    if (!date.isValid() || date.year() < 1) {
        date = QDate();
        return DBFReading::Invalid;
    }
    return DBFReading::Value;
}

DBFReading ReadDBFLogical(const QByteArray& text, bool& value)
{
    value = false;
    if (text.size() != 1)
        return text.trimmed().isEmpty() ? DBFReading::Unset : DBFReading::Invalid;
    switch (text.at(0)) {
    case 'T':
    case 't':
    case 'Y':
    case 'y': value = true; return DBFReading::Value;
    case 'F':
    case 'f':
    case 'N':
    case 'n': return DBFReading::Value;
    case '?':
    case ' ': return DBFReading::Unset;
    default: return DBFReading::Invalid;
    }
}

bool IsVisualFoxPro(quint8 version) { return version >= 0x30 && version <= 0x32; }

std::optional<double> ReadDBFDouble(const QByteArray& bytes)
{
    if (bytes.size() != int(sizeof(double)))
        return std::nullopt;
    return qFromLittleEndian<double>(bytes.constData());
}

QByteArray FormatDBFDouble(double value)
{
    QByteArray bytes(sizeof(double), '\0');
    qToLittleEndian<double>(value, bytes.data());
    return bytes;
}

bool IsBlankDBFBlock(const QByteArray& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\0' || c == '0'; });
}

// Gives 0 for blank text, for text that is no number and for a number above 32 bits; a caller that
// must tell these apart also asks IsBlankDBFBlock(). Ten characters ending in "12" after spaces
// give 12.
quint32 ReadDBFBlock(const QByteArray& text)
{
    // Visual FoxPro keeps the block in four bytes as a binary number.
    if (text.size() == 4)
        return qFromLittleEndian<quint32>(text.constData());
    bool ok = false;
    const qlonglong block = text.trimmed().toLongLong(&ok);
    return ok && block > 0 && block <= 0xFFFFFFFFLL ? quint32(block) : 0;
}

QByteArray ReadDBFCharacters(const QByteArray& text)
{
    const qsizetype nul = text.indexOf('\0');
    return nul < 0 ? text : text.left(nul);
}

// Cuts at the first NUL only when nothing but NULs and spaces follows. "12" with two NULs gives
// "12"; a NUL between digits stays, so the parser refuses the text and does not read half a
// number.
QByteArray ReadDBFNumberText(const QByteArray& text)
{
    const qsizetype nul = text.indexOf('\0');
    if (nul < 0)
        return text;
    const bool padding = std::all_of(text.begin() + nul, text.end(), [](char c) { return c == '\0' || c == ' '; });
    return padding ? text.left(nul) : text;
}

// Trailing spaces are dropped only when a NUL stands among them. "AB" with two spaces stays as it
// is, while "AB" followed by a space and a NUL becomes "AB".
QByteArray ReadDBFText(const QByteArray& text)
{
    qsizetype end = text.size();
    bool nul = false;
    while (end > 0 && (text.at(end - 1) == '\0' || text.at(end - 1) == ' ')) {
        nul = nul || text.at(end - 1) == '\0';
        --end;
    }
    return nul ? text.left(end) : text;
}

// Numbers with decimals are padded with spaces and whole numbers with zeros: 12.5 in a field of 8
// with 2 decimals becomes "12.50" after three spaces, and -7 in a whole field of 5 becomes
// "-0007". A number too wide throws and does not lose digits.
QByteArray FormatDBFNumber(double value, const DBFDescriptor& field)
{
    QByteArray text;
    if (!std::isfinite(value))
        throw ConverterError(QStringLiteral("Value %1 does not fit field %2").arg(value).arg(field.name));
    if (field.decimals > 0) {
        text = QByteArray::number(value, 'f', field.decimals);
        // A value that rounds to zero is written without a sign, like the whole numbers below.
        if (text.startsWith('-') && std::all_of(text.begin() + 1, text.end(), [](char c) { return c == '0' || c == '.'; }))
            text.remove(0, 1);
        if (text.size() < field.length)
            text.prepend(QByteArray(field.length - text.size(), ' '));
    } else {
        // std::round() takes halves away from zero, so 2.5 becomes 3. -0.4 becomes a zero that is
        // not below 0 and gets no sign.
        const double rounded = std::round(value);
        QByteArray digits = QByteArray::number(std::fabs(rounded), 'f', 0);
        const bool negative = rounded < 0;
        const int room = field.length - (negative ? 1 : 0);
        if (digits.size() < room)
            digits.prepend(QByteArray(room - digits.size(), '0'));
        text = negative ? '-' + digits : digits;
    }
    if (text.size() > field.length)
        throw ConverterError(QStringLiteral("Value %1 does not fit field %2")
                                 .arg(QString::number(value, 'g', 17), field.name));
    return text;
}

// Builds the form ReadDBFDate() expects: 5 March 2024 becomes "20240305".
QByteArray FormatDBFDate(const QDate& date)
{
    return QByteArray::number(date.year()).rightJustified(4, '0')
           + QByteArray::number(date.month()).rightJustified(2, '0')
           + QByteArray::number(date.day()).rightJustified(2, '0');
}

QByteArray FormatDBFLogical(bool value) { return value ? QByteArrayLiteral("T") : QByteArrayLiteral("F"); }

QByteArray FormatDBFBlock(quint32 block, const DBFDescriptor& field)
{
    if (field.length == 4) {
        QByteArray bytes(4, '\0');
        qToLittleEndian<quint32>(block, bytes.data());
        return bytes;
    }
    return QByteArray::number(block).rightJustified(field.length, ' ', true);
}

// Both forms, four zero bytes or all spaces, read back as block 0 and so as no memo.
QByteArray BlankDBFBlock(const DBFDescriptor& field)
{
    return field.length == 4 ? FormatDBFBlock(0, field) : QByteArray(field.length, ' ');
}

// The length counts bytes of the already encoded text. The padding is not marked as such, so "AB"
// in a field of 4 comes back from ReadDBFText() with its two spaces.
QByteArray FormatDBFCharacters(const QByteArray& text, const DBFDescriptor& field)
{
    return text.leftJustified(field.length, ' ', true);
}

} // namespace converter
