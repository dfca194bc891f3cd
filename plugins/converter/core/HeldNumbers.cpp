#include "core/HeldNumbers.h"

#include "core/ConverterError.h"
#include "core/DBFFieldRules.h"
#include "core/IBTargetField.h"

#include "fb/TextCodec.h"

#include "kito/Numeric.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace converter {

namespace {

// Plain decimal text ("-0012.500") in its shortest form ("-12.5"); zero has no sign.
QString CanonicalDecimal(const QString& text)
{
    const bool negative = text.startsWith(u'-');
    QString digits = negative || text.startsWith(u'+') ? text.mid(1) : text;
    const qsizetype point = digits.indexOf(u'.');
    QString whole = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (whole.isEmpty() && fraction.isEmpty())
        return QStringLiteral("0");
    return (negative ? QStringLiteral("-") : QString()) + (whole.isEmpty() ? QStringLiteral("0") : whole)
           + (fraction.isEmpty() ? QString() : u'.' + fraction);
}

int DecimalsOf(const QString& canonical)
{
    const qsizetype point = canonical.indexOf(u'.');
    return point < 0 ? 0 : int(canonical.size() - point - 1);
}

int SignificantDigits(const QString& canonical)
{
    QString digits = canonical;
    digits.remove(u'-').remove(u'.');
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    while (digits.endsWith(u'0'))
        digits.chop(1);
    return int(digits.size());
}

// The exact value of a floating number as plain decimal text in its shortest form.
QString ExactDecimal(double value)
{
    // A double's exact expansion has at most 309 digits before the point and 1074 after it.
    std::array<char, 1500> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 1074);
    return error == std::errc() ? CanonicalDecimal(QString::fromLatin1(buffer.data(), end - buffer.data())) : QString();
}

// Whether a floating column keeps the decimal: the nearest floating number is that decimal
// exactly (123456789012345680 is a double), or the decimal has no more significant digits than
// every reader shows back (15 for a double, 6 for a float) and the nearest floating number reads
// back as the same decimal (not so for a number beyond the range or lost among the subnormals).
bool SurvivesFloatingPoint(const QString& canonical, bool singlePrecision, double& nearest)
{
    const std::optional<double> value = ReadDBFNumber(canonical.toLatin1());
    if (!value || (singlePrecision && std::abs(*value) > double(std::numeric_limits<float>::max())))
        return false;
    nearest = singlePrecision ? double(float(*value)) : *value;
    if (SignificantDigits(canonical) > (singlePrecision ? std::numeric_limits<float>::digits10
                                                         : std::numeric_limits<double>::digits10))
        return std::isfinite(nearest) && ExactDecimal(nearest) == canonical;
    const QString shortest = singlePrecision ? kito::ShortestFloatText(float(*value)) : kito::ShortestDoubleText(*value);
    const std::optional<QString> back = ReadDBFDecimalText(shortest.toLatin1());
    return back && CanonicalDecimal(*back) == canonical;
}

} // namespace

fb::ParameterValue NumberForColumn(const QString& text, const TIBTargetField& field)
{
    // An exponent ("1e-05") moves the point into plain digits first.
    const std::optional<QString> plain = ReadDBFDecimalText(text.toLatin1());
    if (!plain)
        return text;
    const QString canonical = CanonicalDecimal(*plain);
    const QString refused = QStringLiteral("The value %1 of the field %2 ").arg(fb::TextCodec::shownValue(text), field.GetSrcName());
    const std::optional<fb::Numeric> exact = fb::Numeric::fromString(canonical);
    const TIBTargetField::NumberStorage storage = field.StorageOfNumbers();
    // The column's scale: a scaled number's (also one dialect 1 keeps in a double, which readers
    // show at its scale), none for SMALLINT, INTEGER and BIGINT.
    const int scale = field.DstHasPrec() ? field.GetDstPrec() : 0;
    if ((storage == TIBTargetField::NumberStorage::Exact || scale > 0) && DecimalsOf(canonical) > scale)
        throw ConverterError(refused + QStringLiteral("has more decimals than the %1 the column %2 keeps.")
                                           .arg(scale)
                                           .arg(field.ShownDstName()));
    switch (storage) {
    case TIBTargetField::NumberStorage::Exact: {
        const std::optional<fb::Numeric> scaled = exact ? exact->rescaled(-scale) : std::nullopt;
        // The lowest stored integer is one below the negated largest.
        if (scaled && scaled->value <= field.LargestStoredInteger() && scaled->value >= -field.LargestStoredInteger() - 1)
            return *scaled;
        throw ConverterError(refused + QStringLiteral("has more digits than the column %1 holds.").arg(field.ShownDstName()));
    }
    case TIBTargetField::NumberStorage::Double:
    case TIBTargetField::NumberStorage::Float: {
        const bool single = storage == TIBTargetField::NumberStorage::Float;
        double nearest = 0;
        // A floating number keeps the sign of a zero ("-0.0"), which the canonical text drops.
        if (SurvivesFloatingPoint(canonical, single, nearest))
            return nearest == 0 && plain->startsWith(u'-') ? -0.0 : nearest;
        throw ConverterError(refused + QStringLiteral("has more digits than the column %1 keeps in a %2 number.")
                                           .arg(field.ShownDstName(), single ? QStringLiteral("single-precision")
                                                                             : QStringLiteral("double-precision")));
    }
    case TIBTargetField::NumberStorage::NotANumber: break;
    }
    if (exact)
        return *exact;
    return canonical;
}

fb::ParameterValue HeldValue(const fb::ParameterValue& value, const TIBTargetField& field)
{
    // A DATE column would keep the day alone: a moment with a time of day is refused instead.
    constexpr int DateType = 12;
    if (const auto* stamp = std::get_if<fb::Timestamp>(&value.storage());
        stamp && field.IBType() == DateType && stamp->time.fractions != 0)
        throw ConverterError(QStringLiteral("The value %1 of the field %2 holds a time of day, which the DATE column %3 "
                                            "does not keep.")
                                 .arg(stamp->toString(), field.GetSrcName(), field.ShownDstName()));
    // Firebird keeps no infinity and no NaN: such a value would arrive as another one, or as
    // something no reader takes back.
    if (const auto* number = std::get_if<double>(&value.storage()); number && !std::isfinite(*number))
        throw ConverterError(QStringLiteral("The value %1 of the field %2 is not a number Firebird keeps.")
                                 .arg(std::isnan(*number) ? QStringLiteral("NaN")
                                                          : *number > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"),
                                      field.GetSrcName()));
    const TIBTargetField::NumberStorage storage = field.StorageOfNumbers();
    if (storage == TIBTargetField::NumberStorage::NotANumber)
        return value;
    if (const auto* exact = std::get_if<fb::Numeric>(&value.storage()))
        return NumberForColumn(exact->toString(), field);
    if (const auto* whole = std::get_if<qint64>(&value.storage()))
        return NumberForColumn(QString::number(*whole), field);
    if (const auto* number = std::get_if<double>(&value.storage())) {
        // A double or a float the source held goes to a column of its own kind as it is.
        if (storage == TIBTargetField::NumberStorage::Double && field.GetDstPrec() == 0)
            return value;
        if (storage == TIBTargetField::NumberStorage::Float && double(float(*number)) == *number)
            return value;
        return NumberForColumn(kito::ShortestDoubleText(*number), field);
    }
    // A number the source keeps as text (an integer column of SQLite holding 7.5).
    if (const auto* text = std::get_if<QString>(&value.storage()); text && !text->trimmed().isEmpty())
        return NumberForColumn(*text, field);
    return value;
}

} // namespace converter
