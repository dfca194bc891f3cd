#include "FloatText.h"

#include "kito/Numeric.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <cmath>

namespace data {

namespace {

bool showsExactly(const QString& shown, double value, bool single)
{
    static const QRegularExpression number(QStringLiteral("[0-9][0-9,]*(\\.[0-9]*)?|\\.[0-9]+"));
    const QRegularExpressionMatch match = number.match(shown);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    double read = match.captured().remove(QLatin1Char(',')).toDouble(&ok);
    if (!ok)
        return false;
    if (shown.startsWith(QLatin1Char('-')))
        read = -read;
    if (std::signbit(read) != std::signbit(value))
        return false;
    return single ? float(read) == float(value) : read == value;
}

} // namespace

QString ShortestFloatText(double value, bool single)
{
    if (single)
        return kito::ShortestFloatText(float(value));
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString TypedNumberText(const QString& text)
{
    QString number = text.trimmed();
    if (number.startsWith(QLatin1Char('+')))
        number.remove(0, 1);
    const QString separator = QLocale().decimalPoint();
    if (separator != QLatin1String(".") && !number.contains(QLatin1Char('.')))
        number.replace(separator, QLatin1String("."));
    return number;
}

std::optional<double> ParseTypedFloat(const QString& text, bool single)
{
    const QByteArray bytes = TypedNumberText(text).toLatin1();
    double value = 0;
    const auto [end, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    if (error != std::errc() || end != bytes.constData() + bytes.size() || !std::isfinite(value))
        return std::nullopt;
    if (single && !std::isfinite(float(value)))
        return std::nullopt;
    return value;
}

QString FloatTextShowingValue(const QString& shown, double value, bool single)
{
    return showsExactly(shown, value, single) ? shown : ShortestFloatText(value, single);
}

} // namespace data
