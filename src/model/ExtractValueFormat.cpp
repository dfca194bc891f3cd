#include "ExtractValueFormat.h"

#include "SqlTextRule.h"

#include <QLocale>

#include <cmath>

namespace model {

namespace {

QString timeText(const fb::TimeOfDay& time)
{
    return QStringLiteral("%1:%2:%3.%4")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'))
        .arg(time.tenThousandths(), 4, 10, QLatin1Char('0'));
}

QString dateText(const QDate& date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

} // namespace

// A double as a literal the server reads back to the very same value. Its decimal reader is
// exact only while the digits it gathers make an integer below 2^53 and the decimal scale is
// small (it then divides by an exact power of ten): the shortest decimal form is written when
// it stays within 15 digits and a scale of 22, any other value as its binary mantissa (split in
// two exact halves) times a power of two, which the server computes exactly. Infinities and NaN
// have no literal and are written as expressions.
QString ExtractValueFormat::doubleText(double value)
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

// Control characters that a script reader could cut or drop (NUL, a CR before LF, the rest
// below 32 except tab and line feed) are spelt ASCII_CHAR(n); long text is cut into pieces
// joined with ||, as the server limits the length of one literal.
QString ExtractValueFormat::stringText(const QString& text)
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
        if (c.unicode() < 32 && c != QLatin1Char('\n') && c != QLatin1Char('\t')) {
            flush();
            pieces << QStringLiteral("ASCII_CHAR(") + QString::number(c.unicode()) + QLatin1Char(')');
            continue;
        }
        // Never split a surrogate pair.
        if (run.size() >= PieceLength && !c.isLowSurrogate())
            flush();
        run += c;
    }
    flush();
    // Joined strings add up their declared lengths; a BLOB first makes the whole a BLOB.
    if (text.size() > PieceLength)
        pieces.first() = QStringLiteral("CAST(") + pieces.first() + QStringLiteral(" AS BLOB SUB_TYPE TEXT)");
    return pieces.join(QStringLiteral(" || "));
}

QString ExtractValueFormat::bytesText(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("X''");
    QStringList pieces;
    for (qsizetype at = 0; at < bytes.size(); at += PieceLength)
        pieces << QStringLiteral("X'") + QString::fromLatin1(bytes.mid(at, PieceLength).toHex().toUpper()) + QLatin1Char('\'');
    if (pieces.size() > 1)
        pieces.first() = QStringLiteral("CAST(") + pieces.first() + QStringLiteral(" AS BLOB SUB_TYPE BINARY)");
    return pieces.join(QStringLiteral(" || "));
}

QString ExtractValueFormat::literal(const ExtractValue& value)
{
    struct Visitor {
        QString operator()(std::monostate) const { return QStringLiteral("NULL"); }
        QString operator()(qint64 number) const { return QString::number(number); }
        QString operator()(const fb::Numeric& number) const { return number.toString(); }
        QString operator()(double number) const { return doubleText(number); }
        QString operator()(bool flag) const { return flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }
        QString operator()(const QString& text) const { return stringText(text); }
        QString operator()(const QByteArray& bytes) const { return bytesText(bytes); }
        QString operator()(const QDate& date) const { return quoteLiteral(dateText(date)); }
        QString operator()(const fb::TimeOfDay& time) const { return quoteLiteral(timeText(time)); }
        QString operator()(const fb::Timestamp& stamp) const
        {
            return quoteLiteral(dateText(stamp.date) + QLatin1Char(' ') + timeText(stamp.time));
        }
    };
    return std::visit(Visitor{}, value);
}

} // namespace model
