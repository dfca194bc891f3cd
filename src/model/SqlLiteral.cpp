#include "SqlLiteral.h"

#include "MetadataError.h"
#include "SqlTextRule.h"
#include "kito/Overloaded.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace model {

namespace {

// The server limits the length of one literal: longer values go in pieces.
constexpr qsizetype PieceLength = 8000;
// The longest decimal mantissa and the largest decimal scale the server reads exactly.
constexpr int MaxExactDigits = 15;
constexpr int MaxExactScale = 22;

QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString isoDate(const QDate& date)
{
    return QStringLiteral("%1-%2-%3").arg(date.year(), 4, 10, QLatin1Char('0')).arg(twoDigits(date.month()), twoDigits(date.day()));
}

QString monthFirstDate(const QDate& date)
{
    return QStringLiteral("%1/%2/%3").arg(twoDigits(date.month()), twoDigits(date.day())).arg(date.year(), 4, 10, QLatin1Char('0'));
}

enum class Fraction {
    Always,   // four digits
    WhenAny,  // four digits when not zero
    Shortest, // without trailing zeros, none when zero
};

// hh:mm:ss with the fraction in ten-thousandths.
QString timeText(const fb::TimeOfDay& time, Fraction fraction)
{
    QString text = twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute()) + QLatin1Char(':') + twoDigits(time.second());
    if (fraction != Fraction::Always && time.tenThousandths() == 0)
        return text;
    QString digits = QStringLiteral("%1").arg(time.tenThousandths(), 4, 10, QLatin1Char('0'));
    if (fraction == Fraction::Shortest) {
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
    }
    return text + QLatin1Char('.') + digits;
}

QString dateLiteral(const QDate& date, LiteralDates dates)
{
    switch (dates) {
    case LiteralDates::Iso:
    case LiteralDates::IsoShort: return quoteLiteral(isoDate(date));
    case LiteralDates::IsoTyped: return QStringLiteral("DATE ") + quoteLiteral(isoDate(date));
    case LiteralDates::MonthFirst: return quoteLiteral(monthFirstDate(date));
    }
    return {};
}

QString timeLiteral(const fb::TimeOfDay& time, LiteralDates dates)
{
    switch (dates) {
    case LiteralDates::Iso: return quoteLiteral(timeText(time, Fraction::Always));
    case LiteralDates::IsoTyped: return QStringLiteral("TIME ") + quoteLiteral(timeText(time, Fraction::Always));
    case LiteralDates::IsoShort: return quoteLiteral(timeText(time, Fraction::Shortest));
    case LiteralDates::MonthFirst: return quoteLiteral(timeText(time, Fraction::WhenAny));
    }
    return {};
}

QString timestampLiteral(const fb::Timestamp& stamp, LiteralDates dates)
{
    const QString iso = isoDate(stamp.date) + QLatin1Char(' ') + timeText(stamp.time, Fraction::Always);
    switch (dates) {
    case LiteralDates::Iso: return quoteLiteral(iso);
    case LiteralDates::IsoTyped: return QStringLiteral("TIMESTAMP ") + quoteLiteral(iso);
    case LiteralDates::IsoShort:
        return quoteLiteral(isoDate(stamp.date) + QLatin1Char(' ') + timeText(stamp.time, Fraction::Shortest));
    case LiteralDates::MonthFirst:
        // Midnight keeps the date-only form.
        if (stamp.time.fractions == 0)
            return quoteLiteral(monthFirstDate(stamp.date));
        return quoteLiteral(monthFirstDate(stamp.date) + QLatin1Char(' ') + timeText(stamp.time, Fraction::WhenAny));
    }
    return {};
}

// Zeros before the first significant digit of a decimal text.
qsizetype leadingZeros(const QString& text)
{
    qsizetype zeros = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('0'))
            ++zeros;
        else if (c != QLatin1Char('-') && c != QLatin1Char('.'))
            break;
    }
    return zeros;
}

QString doubleLiteral(double value, LiteralDoubles doubles)
{
    switch (doubles) {
    case LiteralDoubles::Exact: return SqlDoubleLiteral(value);
    case LiteralDoubles::Digits17: {
        // The server reads a decimal exactly while its digits make an integer below 2^53 and
        // it has no exponent; "-0" reads as zero without its sign.
        const QString text = QString::number(value, 'g', 17);
        const qsizetype digits = std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
        const bool exact = std::isfinite(value) && !text.contains(QLatin1Char('e')) && !(value == 0 && std::signbit(value));
        if (exact && digits - leadingZeros(text) <= MaxExactDigits)
            return text;
        return SqlDoubleLiteral(value);
    }
    }
    return {};
}

// The text between quotes, in pieces joined with || as the server limits the length of one
// literal; the characters `spelled` picks stand between them as ASCII_CHAR(n).
template <typename Spelled>
QString textPieces(const QString& text, Spelled spelled, qsizetype pieceLength)
{
    if (text.isEmpty())
        return quoteLiteral(text);
    QStringList pieces;
    QString run;
    auto flush = [&] {
        if (!run.isEmpty())
            pieces << quoteLiteral(run);
        run.clear();
    };
    for (const QChar c : text) {
        if (spelled(c)) {
            flush();
            pieces << QStringLiteral("ASCII_CHAR(") + QString::number(c.unicode()) + QLatin1Char(')');
            continue;
        }
        // Never split a surrogate pair.
        if (run.size() >= pieceLength && !c.isLowSurrogate())
            flush();
        run += c;
    }
    flush();
    // Joined strings add up their declared lengths; a BLOB first makes the whole a BLOB.
    if (text.size() > pieceLength)
        pieces.first() = QStringLiteral("CAST(") + pieces.first() + QStringLiteral(" AS BLOB SUB_TYPE TEXT)");
    return pieces.join(QStringLiteral(" || "));
}

QString textLiteral(const QString& text, LiteralText form)
{
    switch (form) {
    // No statement text carries a NUL: the server would read the text only up to it.
    case LiteralText::AsItStands:
        return textPieces(text, [](QChar c) { return c.unicode() == 0; }, std::numeric_limits<qsizetype>::max());
    case LiteralText::Script: return SqlTextLiteral(text);
    }
    return {};
}

QString hexPrefix(LiteralHexPrefix prefix)
{
    switch (prefix) {
    case LiteralHexPrefix::Upper: return QStringLiteral("X");
    case LiteralHexPrefix::Lower: return QStringLiteral("x");
    }
    return {};
}

// Bytes as hex literals of at most `pieceLength` bytes joined with ||; more than one piece makes
// a BLOB first, as joined strings add up their declared lengths.
QString hexPieces(const QByteArray& bytes, const QString& prefix, qsizetype pieceLength)
{
    if (bytes.isEmpty())
        return prefix + QStringLiteral("''");
    QStringList pieces;
    for (qsizetype at = 0; at < bytes.size(); at += pieceLength)
        pieces << prefix + QLatin1Char('\'') + QString::fromLatin1(bytes.mid(at, pieceLength).toHex().toUpper()) + QLatin1Char('\'');
    if (pieces.size() > 1)
        pieces.first() = QStringLiteral("CAST(") + pieces.first() + QStringLiteral(" AS BLOB SUB_TYPE BINARY)");
    return pieces.join(QStringLiteral(" || "));
}

QString bytesLiteral(const QByteArray& bytes, const LiteralOptions& options)
{
    switch (options.text) {
    case LiteralText::AsItStands: return hexPieces(bytes, hexPrefix(options.hexPrefix), std::max<qsizetype>(1, bytes.size()));
    case LiteralText::Script: return hexPieces(bytes, hexPrefix(options.hexPrefix), PieceLength);
    }
    return {};
}

} // namespace

QString SqlLiteral(const fb::ParameterValue& value, const LiteralOptions& options)
{
    return std::visit(
        kito::Overloaded{
            [](std::monostate) { return QStringLiteral("NULL"); },
            [](qint64 number) { return QString::number(number); },
            [](const fb::Numeric& number) { return number.toString(); },
            [&options](double number) { return doubleLiteral(number, options.doubles); },
            [](bool truth) { return truth ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); },
            [&options](const QString& text) { return textLiteral(text, options.text); },
            [&options](const QByteArray& bytes) { return bytesLiteral(bytes, options); },
            [&options](const QDate& date) { return dateLiteral(date, options.dates); },
            [&options](const fb::TimeOfDay& time) { return timeLiteral(time, options.dates); },
            [&options](const fb::Timestamp& stamp) { return timestampLiteral(stamp, options.dates); },
            [](const fb::ParameterValue::BlobId&) -> QString {
                throw MetadataError(QStringLiteral("A BLOB id has no SQL literal"));
            },
        },
        value.storage());
}

// A double as a literal the server reads back to the very same value. Its decimal reader is
// exact only while the digits it gathers make an integer below 2^53 and the decimal scale is
// small (it then divides by an exact power of ten): the shortest decimal form is written when
// it stays within 15 digits and a scale of 22, any other value as its binary mantissa (split in
// two exact halves) times a power of two, which the server computes exactly. Infinities and NaN
// have no literal and are written as expressions.
QString SqlDoubleLiteral(double value)
{
    if (std::isnan(value))
        return QStringLiteral("(0e0/0e0)");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("(1e0/0e0)") : QStringLiteral("(-1e0/0e0)");
    // The server's parser refuses subnormal literals: such a value is an exact multiple of the
    // smallest one, 2 to the -1074.
    if (std::fpclassify(value) == FP_SUBNORMAL) {
        const double units = std::ldexp(std::fabs(value), 1074);
        return QStringLiteral("(%1%2e0 * POWER(2e0, -1074))")
            .arg(value < 0 ? QStringLiteral("-") : QString(), QString::number(qint64(units)));
    }
    const QString sign = std::signbit(value) ? QStringLiteral("-") : QString();
    if (value == 0)
        return sign + QStringLiteral("0e0");
    // "d.ddde+XX": the digits and their power of ten.
    const QString text = QString::number(std::fabs(value), 'e', QLocale::FloatingPointShortest);
    const qsizetype exponentAt = text.indexOf(QLatin1Char('e'));
    QString digits = text.left(exponentAt).remove(QLatin1Char('.'));
    int scale = text.mid(exponentAt + 1).toInt() - int(digits.size() - 1);
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) {
        digits.chop(1);
        ++scale;
    }
    if (digits.size() <= MaxExactDigits && scale <= 0 && scale >= -MaxExactScale) {
        const QString padded = digits.rightJustified(-scale + 1, QLatin1Char('0'));
        if (scale == 0)
            return sign + padded + QStringLiteral("e0");
        return sign + padded.left(padded.size() + scale) + QLatin1Char('.') + padded.right(-scale);
    }
    if (scale > 0 && digits.size() + scale <= MaxExactDigits)
        return sign + digits + QString(scale, QLatin1Char('0')) + QStringLiteral("e0");
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    const qint64 mantissa = qint64(std::ldexp(fraction, 53));
    return QStringLiteral("%1((%2 * 67108864e0 + %3) * POWER(2e0, %4))")
        .arg(sign)
        .arg(mantissa >> 26)
        .arg(mantissa & ((qint64(1) << 26) - 1))
        .arg(exponent - 53);
}

std::optional<double> SqlDoubleOfLiteral(const QString& text)
{
    QString compact = text.toUpper();
    compact.remove(QRegularExpression(QStringLiteral("\\s+")));
    const auto signOf = [](const QString& sign) { return sign == QLatin1String("-") ? -1.0 : 1.0; };
    const auto whole = [](const QString& digits) {
        bool ok = false;
        const qint64 value = digits.toLongLong(&ok);
        return ok && value < (qint64(1) << 53) ? std::optional<double>(double(value)) : std::nullopt;
    };
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)(E[+-]?\d+)?$)"));
    if (number.match(compact).hasMatch()) {
        bool ok = false;
        const double value = QLocale::c().toDouble(compact, &ok);
        return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    }
    if (compact == QLatin1String("(0E0/0E0)"))
        return std::numeric_limits<double>::quiet_NaN();
    static const QRegularExpression infinity(QStringLiteral(R"(^\(([+-]?)1E0/0E0\)$)"));
    if (const auto match = infinity.match(compact); match.hasMatch())
        return signOf(match.captured(1)) * std::numeric_limits<double>::infinity();
    static const QRegularExpression subnormal(QStringLiteral(R"(^\(([+-]?)(\d+)E0\*POWER\(2E0,-1074\)\)$)"));
    if (const auto match = subnormal.match(compact); match.hasMatch()) {
        const auto units = whole(match.captured(2));
        return units ? std::optional<double>(signOf(match.captured(1)) * std::ldexp(*units, -1074)) : std::nullopt;
    }
    static const QRegularExpression product(
        QStringLiteral(R"(^([+-]?)\(\((\d+)\*67108864E0\+(\d+)\)\*POWER\(2E0,([+-]?\d+)\)\)$)"));
    if (const auto match = product.match(compact); match.hasMatch()) {
        const auto high = whole(match.captured(2));
        const auto low = whole(match.captured(3));
        bool ok = false;
        const int exponent = match.captured(4).toInt(&ok);
        if (!high || !low || !ok || *high >= 67108864e0 * 2 || *low >= 67108864e0)
            return std::nullopt;
        return signOf(match.captured(1)) * std::ldexp(*high * 67108864e0 + *low, exponent);
    }
    return std::nullopt;
}

QString SqlTextLiteral(const QString& text)
{
    // Control characters that a script reader could cut or drop (NUL, a CR before LF, the rest
    // below 32 except tab and line feed) are spelt ASCII_CHAR(n).
    const auto cut = [](QChar c) { return c.unicode() < 32 && c != QLatin1Char('\n') && c != QLatin1Char('\t'); };
    return textPieces(text, cut, PieceLength);
}

QString SqlBytesLiteral(const QByteArray& bytes)
{
    return hexPieces(bytes, hexPrefix(LiteralHexPrefix::Upper), PieceLength);
}

QStringList SqlTextPieces(const QString& text, qsizetype pieceLength)
{
    // A control character is one more link of a piece's chain of ||, and the server's parser
    // recurses once a link: a piece holds a bounded number of them (8,000 CRs in one chain
    // crash it).
    constexpr int MaxLinks = 128;
    QStringList pieces;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype length = 0;
        int links = 0;
        while (at + length < text.size() && length < pieceLength && links < MaxLinks) {
            const QChar c = text.at(at + length);
            if (c.unicode() < 32 && c != QLatin1Char('\n') && c != QLatin1Char('\t'))
                ++links;
            ++length;
        }
        if (at + length < text.size() && text.at(at + length).isLowSurrogate())
            --length;
        pieces << SqlTextLiteral(text.mid(at, length));
        at += length;
    }
    return pieces;
}

QStringList SqlBytesPieces(const QByteArray& bytes, qsizetype pieceLength)
{
    QStringList pieces;
    for (qsizetype at = 0; at < bytes.size(); at += pieceLength)
        pieces << SqlBytesLiteral(bytes.mid(at, pieceLength));
    return pieces;
}

qsizetype Utf8Size(QStringView text)
{
    qsizetype size = 0;
    for (const QChar c : text)
        size += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 || c.isSurrogate() ? 2 : 3;
    return size;
}

} // namespace model
