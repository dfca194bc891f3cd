/*
 * Turns a value into text by visiting its variant with one lambda for each alternative, none of
 * them a catch-all.
 */
#include "CellValueText.h"

#include "FloatText.h"
#include "Overloaded.h"

namespace data {

// The width matters to floating-point values alone: they arrive as double either way. Plain
// integers share the exact numbers' formatting as a Numeric of scale 0, and bytes become two
// lower-case digits each, 0x0A 0xFF giving "0aff".
QString CellValueText(const fb::ParameterValue& value, FloatWidth width)
{
    return std::visit(
        Overloaded{
            [](std::monostate) { return QString(); },
            [](qint64 number) { return fb::Numeric{number, 0}.toString(); },
            [](const fb::Numeric& number) { return number.toString(); },
            [width](double number) { return ShortestFloatText(number, width == FloatWidth::Single); },
            [](bool truth) { return truth ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); },
            [](const QString& text) { return text; },
            [](const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); },
            [](const QDate& date) { return date.toString(Qt::ISODate); },
            [](const fb::TimeOfDay& time) { return time.toString(); },
            [](const fb::Timestamp& stamp) { return stamp.toString(); },
            [](const fb::ParameterValue::BlobId&) { return QString(); },
        },
        value.storage());
}

} // namespace data
