#include "FloatText.h"

#include "kito/DisplayMask.h"
#include "kito/Numeric.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>

namespace data {

namespace {

// The significant digits of a number's text: its digits before an exponent, leading and
// trailing zeros left out.
qsizetype significantDigits(QStringView text)
{
    const qsizetype exponent = text.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    QString digits;
    for (const QChar c : exponent < 0 ? text : text.left(exponent)) {
        if (c.isDigit())
            digits += c;
    }
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == QLatin1Char('0'))
        ++first;
    qsizetype last = digits.size();
    while (last > first && digits[last - 1] == QLatin1Char('0'))
        --last;
    return last - first;
}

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
    if (single ? float(read) != float(value) : read != value)
        return false;
    // Digits beyond the shortest text's are the binary value's noise (309 of them for 1.797e308).
    return significantDigits(match.captured()) <= significantDigits(ShortestFloatText(value, single));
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

std::optional<double> ParseTypedFloat(const QString& text, bool single, const kito::NumberForm& form)
{
    const std::optional<QString> number = form.toC(text);
    if (!number)
        return std::nullopt;
    const QByteArray bytes = number->toLatin1();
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

QString MaskedFloatText(const QString& mask, double value, bool single, const kito::NumberForm& form)
{
    // Judged in the C form, which the check reads; the mask then writes the form's marks.
    const QString masked = kito::FormatNumberMask(mask, value, kito::NumberForm::c());
    const QString shown = FloatTextShowingValue(masked, value, single);
    if (shown == masked)
        return kito::FormatNumberMask(mask, value, form);
    // A value the mask's decimals would round keeps the mask's look with the decimals of its
    // shortest text, so that a column shows all its values in one form ("1,234,567.125" beside
    // "1,000.0"); a value only an exponent writes without noise keeps its shortest text.
    if (!shown.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        const qsizetype point = shown.indexOf(QLatin1Char('.'));
        const int decimals = point < 0 ? 0 : int(shown.size() - point - 1);
        const QString widened = kito::FormatNumberMaskWithDecimals(mask, value, decimals, kito::NumberForm::c());
        if (FloatTextShowingValue(widened, value, single) == widened)
            return kito::FormatNumberMaskWithDecimals(mask, value, decimals, form);
    }
    return form.fromC(shown);
}

QString ScaledFloatText(double value, int scale)
{
    QString fixed = QString::number(value, 'f', std::max(0, -scale));
    // A negative zero keeps its sign, as the shortest text does.
    if (std::signbit(value) && !fixed.startsWith(QLatin1Char('-')))
        fixed.prepend(QLatin1Char('-'));
    return FloatTextShowingValue(fixed, value, false);
}

} // namespace data
