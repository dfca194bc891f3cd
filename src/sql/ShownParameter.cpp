/*
 * Converts a parameter between its shown text and the value to bind, choosing the way by the
 * column's SQL type. Reading turns numbers into their C form and dates into date and time values;
 * text it cannot read gives an invalid value with a message. Columns of other types take the text
 * unchanged. Showing goes mostly by the type the value holds, and asks the column only about exact
 * numbers kept as text.
 */
#include "ShownParameter.h"

#include "fb/Numeric.h"

#include <QLocale>
#include <algorithm>
#include <ibase.h>

namespace sql {

namespace {

std::optional<model::TemporalKind> temporalKindOf(const fb::ColumnInfo& type)
{
    switch (type.sqlType) {
    case SQL_TYPE_DATE: return model::TemporalKind::Date;
    case SQL_TYPE_TIME: return model::TemporalKind::Time;
    case SQL_TIMESTAMP: return model::TemporalKind::Timestamp;
    default: return std::nullopt;
    }
}

bool isExactNumber(const fb::ColumnInfo& type)
{
    return type.sqlType == SQL_SHORT || type.sqlType == SQL_LONG || type.sqlType == SQL_INT64;
}

bool isFloat(const fb::ColumnInfo& type)
{
    return type.sqlType == SQL_FLOAT || type.sqlType == SQL_DOUBLE || type.sqlType == SQL_D_FLOAT;
}

// One digit anywhere is enough: "TODAY" passes on as text, while "TODAY 10" has to be readable as
// a date.
bool hasDigit(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

ShownParameter ReadShownParameter(const QString& text, const fb::ColumnInfo& type, const kito::NumberForm& form,
                                  const model::DateTimeForm& dates)
{
    if (isExactNumber(type) || isFloat(type)) {
        const std::optional<QString> number = form.toC(text);
        // The number stays text because a double would lose digits: 9007199254740993 would become
        // 9007199254740992.
        if (number && isExactNumber(type) && fb::Numeric::fromString(*number))
            return {QVariant(*number), {}}; // the digits in the C form, which the server reads exactly
        if (number && isFloat(type)) {
            bool ok = false;
            const double value = QLocale::c().toDouble(*number, &ok);
            if (ok)
                return {QVariant(value), {}};
        }
        return {{}, QStringLiteral("\"%1\" is not a number as they are written here: %2.").arg(text, form.example())};
    }
    if (const auto kind = temporalKindOf(type)) {
        // A word ("NOW", "TODAY") is the server's to read; digits are read here.
        if (!hasDigit(text))
            return {QVariant(text), {}};
        if (const auto stamp = dates.read(text, *kind)) {
            switch (*kind) {
            case model::TemporalKind::Date: return {QVariant(stamp->date), {}};
            case model::TemporalKind::Time: return {QVariant::fromValue(stamp->time), {}};
            case model::TemporalKind::Timestamp: return {QVariant::fromValue(*stamp), {}};
            }
        }
        return {{}, dates.refusal(text, *kind)};
    }
    return {QVariant(text), {}};
}

QString ShownParameterText(const QVariant& value, const fb::ColumnInfo& type, const kito::NumberForm& form)
{
    // Null and invalid values both show as empty text.
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<fb::TimeOfDay>())
        return value.value<fb::TimeOfDay>().toString();
    if (value.metaType() == QMetaType::fromType<fb::Timestamp>())
        return value.value<fb::Timestamp>().toString();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    // Shortest form that reads back as the same double: 0.1 shows as 0.1, not 0.10000000000000001.
    if (value.typeId() == QMetaType::Double)
        return form.fromC(QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
    // Converted only if the result can be read back in the same form; other text falls through and
    // shows as it is.
    if (isExactNumber(type) && value.typeId() == QMetaType::QString && form.toC(form.fromC(value.toString())))
        return form.fromC(value.toString());
    return value.toString();
}

} // namespace sql
