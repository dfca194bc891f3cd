/*
 * Writes a number by a display pattern. FormatFloat picks the section for the value's sign and
 * hands its magnitude to formatSection, which scans the section once to measure the placeholders
 * and again to write the result. The sign is therefore settled in FormatFloat alone, and
 * formatSection relies on a value that is not negative.
 */
#include "FormatFloat.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace kito {

namespace {

// The sections split at ";" outside quotes.
QStringList sections(const QString& pattern)
{
    // Starts with one empty section, so at(0) is valid for any pattern. Quote marks stay in the
    // sections, because formatSection needs them to tell text from placeholders.
    QStringList result{QString()};
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            result.append(QString());
            continue;
        }
        result.last() += c;
    }
    return result;
}

QString formatSection(const QString& section, double magnitude, QChar decimalSeparator, QChar thousandSeparator)
{
    // Where the digits go: the placeholders between the first and the last of "0", "#", ".", ",".
    int first = -1, last = -1, point = -1, minimumInteger = 0, decimals = 0, optionalDecimals = 0;
    bool grouping = false;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        if (c != QLatin1Char('0') && c != QLatin1Char('#') && c != QLatin1Char('.') && c != QLatin1Char(','))
            continue;
        // The span from first to last is replaced as a whole by the number; with no placeholder
        // both stay -1 and the section is plain text.
        if (first < 0)
            first = i;
        last = i;
        if (c == QLatin1Char('.') && point < 0)
            point = i;
        else if (c == QLatin1Char(',') && point < 0)
            grouping = true;
        else if (c == QLatin1Char('0') && point < 0)
            ++minimumInteger;
        else if (c == QLatin1Char('0'))
            ++decimals;
        else if (c == QLatin1Char('#') && point >= 0)
            ++optionalDecimals;
    }
    QString digits;
    if (first >= 0) {
        // "0.0#" gives one fixed and one optional decimal: 2.456 becomes "2.46", while 2.5 is
        // first written "2.50" and then loses the optional zero.
        const int places = decimals + optionalDecimals;
        const double scale = std::pow(10.0, places);
        // Adding 0.5 and rounding down rounds halves away from zero only because magnitude is not
        // negative.
        const double rounded = std::floor(magnitude * scale + 0.5) / scale;
        QString text = QString::number(rounded, 'f', places);
        QString integer = text.section(QLatin1Char('.'), 0, 0);
        QString fraction = places > 0 ? text.section(QLatin1Char('.'), 1, 1) : QString();
        while (fraction.size() > decimals && fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        // Without a "0" before the point the lone zero is dropped: "#.##" writes 0.5 as ".5", and
        // "#" writes 0 as nothing.
        if (integer == QLatin1String("0") && minimumInteger == 0)
            integer.clear();
        integer = integer.rightJustified(minimumInteger, QLatin1Char('0'));
        if (grouping) {
            // Runs from the right so that inserted separators do not shift the places still to
            // come: 1234567 gets one at 4, then at 1. Filled zeros are grouped too, so "0,000"
            // writes 5 as "0,005".
            for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
                integer.insert(at, thousandSeparator);
        }
        digits = integer + (fraction.isEmpty() ? QString() : decimalSeparator + fraction);
    }
    QString result;
    quote = QChar();
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                result += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (i == first) {
            // The whole number goes in at the first placeholder; the other unquoted characters of
            // the span are skipped.
            result += digits;
        } else if (i < first || i > last) {
            result += c;
        }
    }
    return result;
}

} // namespace

QString FormatFloat(const QString& pattern, double value, QChar decimalSeparator, QChar thousandSeparator)
{
    // Infinity and NaN have no digits to place, so they skip the pattern too.
    if (pattern.isEmpty() || !std::isfinite(value))
        return QString::number(value, 'g', 15).replace(QLatin1Char('.'), decimalSeparator);
    const QStringList parts = sections(pattern);
    if (value == 0 && parts.size() >= 3 && !parts.at(2).isEmpty())
        return formatSection(parts.at(2), 0, decimalSeparator, thousandSeparator);
    // The negative section gets no automatic minus; it must contain its own sign or brackets. An
    // empty one falls back to the first section.
    if (value < 0 && parts.size() >= 2 && !parts.at(1).isEmpty())
        return formatSection(parts.at(1), -value, decimalSeparator, thousandSeparator);
    const QString text = formatSection(parts.at(0), std::fabs(value), decimalSeparator, thousandSeparator);
    // A negative value that rounds to zero gets no minus: -0.001 with "0.00" gives "0.00".
    const bool showsNonZero = text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return value < 0 && showsNonZero ? QLatin1Char('-') + text : text;
}

} // namespace kito
