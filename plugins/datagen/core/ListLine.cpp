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

// A NUMERIC or DECIMAL value: at most the column's decimals, its stored integer within the
// type's range, and no more digits than a double passes on exactly.
std::optional<double> readExactNumber(const TTestField& rule, const QString& line)
{
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)(\\d*)(?:[.,](\\d*))?$"));
    const QString trimmed = line.trimmed();
    const QRegularExpressionMatch match = pattern.match(trimmed);
    if (!match.hasMatch() || match.capturedLength(2) + match.capturedLength(3) == 0)
        return std::nullopt;
    QString decimals = match.captured(3);
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    const int scale = -rule.scale;
    if (decimals.size() > scale)
        return std::nullopt;
    QString digits = match.captured(2) + decimals.leftJustified(scale, QLatin1Char('0'));
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.size() > MaximumFloatDigits)
        return std::nullopt;
    bool ok = false;
    const qint64 stored = (match.captured(1) + digits).toLongLong(&ok);
    if (!ok || stored < integerTypeMinimum(rule.typeCode) || stored > integerTypeMaximum(rule.typeCode))
        return std::nullopt;
    return static_cast<double>(stored) / std::pow(10.0, scale);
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

bool isScaledInteger(const TTestField& rule)
{
    return rule.scale != 0
           && (rule.typeCode == FieldTypeCode::Smallint || rule.typeCode == FieldTypeCode::Integer
               || rule.typeCode == FieldTypeCode::Int64);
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
        if (const auto value = isScaledInteger(rule) ? readExactNumber(rule, line) : readFloat(rule, line))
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
