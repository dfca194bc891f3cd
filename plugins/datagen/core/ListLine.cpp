#include "datagen/core/ListLine.h"

#include "datagen/core/RuleCheck.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace datagen {

namespace {

std::optional<qint64> readInteger(const TTestField& rule, const QString& line)
{
    bool ok = false;
    const qint64 value = line.trimmed().toLongLong(&ok);
    if (!ok || value < integerTypeMinimum(rule.typeCode) || value > integerTypeMaximum(rule.typeCode))
        return std::nullopt;
    return value;
}

const QRegularExpression& decimalPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)(\\d*)(?:[.,](\\d*))?$"));
    return pattern;
}

// The decimals of a number without its trailing zeros; nothing when it is no plain decimal.
std::optional<QString> significantDecimals(const QRegularExpressionMatch& match)
{
    if (!match.hasMatch() || match.capturedLength(2) + match.capturedLength(3) == 0)
        return std::nullopt;
    QString decimals = match.captured(3);
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    return decimals;
}

// A NUMERIC that dialect 1 stores in a double keeps no more decimals than its scale, and no more
// digits than a double keeps exactly.
std::optional<double> readScaledDouble(const TTestField& rule, const QString& line)
{
    const QRegularExpressionMatch match = decimalPattern().match(line.trimmed());
    const std::optional<QString> decimals = significantDecimals(match);
    if (!decimals || decimals->size() > -rule.scale)
        return std::nullopt;
    QString digits = match.captured(2) + *decimals;
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.size() > MaximumFloatDigits)
        return std::nullopt;
    return QLocale::c().toDouble(line.trimmed().replace(QLatin1Char(','), QLatin1Char('.')));
}

std::optional<double> readFloat(const TTestField& rule, const QString& line)
{
    const QString trimmed = line.trimmed();
    bool ok = false;
    double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    if (rule.typeCode == FieldTypeCode::Float && std::abs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return value;
}

std::optional<GeneratedValue> readDate(const TTestField& rule, const QString& line)
{
    const QString trimmed = line.trimmed();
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

std::optional<GeneratedValue> readListLine(const TTestField& rule, const QString& line)
{
    switch (rule.valueKind()) {
    case ValueKind::Integer:
        if (const auto value = readInteger(rule, line))
            return *value;
        return std::nullopt;
    case ValueKind::Float:
        if (rule.isExactNumber()) {
            if (const auto text = exactNumberText(rule, line))
                return *text;
            return std::nullopt;
        }
        if (const auto value = rule.isScaledNumber() ? readScaledDouble(rule, line) : readFloat(rule, line))
            return *value;
        return std::nullopt;
    case ValueKind::Date: return readDate(rule, line);
    case ValueKind::Time: return readTime(line);
    case ValueKind::Text:
        if (rule.charLength > 0 && line.toUcs4().size() > rule.charLength)
            return std::nullopt;
        return line;
    case ValueKind::Boolean: return readBoolean(line);
    case ValueKind::Other: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace datagen

namespace datagen {

std::optional<QString> exactNumberText(const TTestField& rule, const QString& number)
{
    const QRegularExpressionMatch match = decimalPattern().match(number.trimmed());
    const std::optional<QString> decimals = significantDecimals(match);
    const int scale = -rule.scale;
    if (!decimals || decimals->size() > scale)
        return std::nullopt;
    const QString padded = decimals->leftJustified(scale, QLatin1Char('0'));
    QString digits = match.captured(2) + padded;
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    bool ok = false;
    const quint64 magnitude = digits.toULongLong(&ok);
    const bool negative = match.captured(1) == QLatin1String("-") && magnitude != 0;
    const quint64 limit = negative ? 0 - static_cast<quint64>(integerTypeMinimum(rule.typeCode))
                                   : static_cast<quint64>(integerTypeMaximum(rule.typeCode));
    if (!ok || magnitude > limit)
        return std::nullopt;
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
    return -rule.scale == 0 ? fixed.left(point) : fixed.left(point + 1 - rule.scale);
}

} // namespace datagen
