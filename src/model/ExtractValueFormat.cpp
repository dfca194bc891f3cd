#include "ExtractValueFormat.h"

#include "ExtractSqlText.h"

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

// The shortest text that reads back to the same double: at most 17 significant digits, and no
// needless ones, since the server's own decimal conversion loses the last bit on long mantissas
// with large exponents. Infinities and NaN have no literal and are written as expressions.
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
    // Qt drops the sign of a zero.
    if (value == 0 && std::signbit(value))
        return QStringLiteral("-0e0");
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // A bare integer would be read as an exact number; keep it a double.
    if (!text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral("e0");
    return text;
}

// Control characters that a script reader could cut or drop (NUL, a CR before LF, the rest
// below 32 except tab and line feed) are spelt ASCII_CHAR(n); long text is cut into pieces
// joined with ||, as the server limits the length of one literal.
QString ExtractValueFormat::stringText(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("''");
    QStringList pieces;
    QString run;
    auto flush = [&] {
        if (!run.isEmpty())
            pieces << ExtractSqlText::quoted(run);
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
        QString operator()(const QDate& date) const { return QLatin1Char('\'') + dateText(date) + QLatin1Char('\''); }
        QString operator()(const fb::TimeOfDay& time) const { return QLatin1Char('\'') + timeText(time) + QLatin1Char('\''); }
        QString operator()(const fb::Timestamp& stamp) const
        {
            return QLatin1Char('\'') + dateText(stamp.date) + QLatin1Char(' ') + timeText(stamp.time) + QLatin1Char('\'');
        }
    };
    return std::visit(Visitor{}, value);
}

} // namespace model
