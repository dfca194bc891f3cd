/*
 * Turns the parameter rows of a procedure box into SQL argument text and reads such text back into
 * the rows. Writing goes from GetProcArguments through procArgumentText and valueText to
 * exactValue, which picks the typed value that model::SqlLiteral spells out. Reading has two
 * entrances, assignProcArgument for SQL text and assignTypedProcArgument for what a user enters;
 * they share the handling of placeholders and NULL and differ in how a value is converted. Both
 * directions meet in three fields of the row, Checked, IsNull and Value, whose combination tells
 * an unassigned parameter from NULL and from a value.
 */
#include "ProcArguments.h"

#include "NameQuoting.h"
#include "TnoxJXTable.h"

#include "kito/Numeric.h"
#include "fb/Timestamp.h"
#include "model/SqlLiteral.h"
#include "kito/NumberForm.h"
#include "model/DateTimeForm.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace querybuilder {

namespace {

// The exact value of a parameter row; a date-time row of a DATE or TIME parameter keeps its part.
std::optional<fb::ParameterValue> exactValue(const TnoxJXListItem& row)
{
    // The kito and fb types are compared by QMetaType because their ids are given out at run time
    // and cannot be case labels; the built-in types follow in the switch.
    const QVariant& value = row.Value;
    if (value.metaType() == QMetaType::fromType<kito::Numeric>())
        return fb::ParameterValue(value.value<kito::Numeric>());
    if (value.metaType() == QMetaType::fromType<fb::TimeOfDay>())
        return fb::ParameterValue(value.value<fb::TimeOfDay>());
    if (value.metaType() == QMetaType::fromType<fb::Timestamp>()) {
        const auto stamp = value.value<fb::Timestamp>();
        // A Timestamp held for a DATE parameter loses its time of day here and is written as a
        // date alone.
        return row.DataType == FieldType::Date ? fb::ParameterValue(stamp.date) : fb::ParameterValue(stamp);
    }
    switch (value.typeId()) {
    case QMetaType::Bool: return fb::ParameterValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short: return fb::ParameterValue(qint64(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float: return fb::ParameterValue(value.toDouble());
    case QMetaType::QDate: return fb::ParameterValue(value.toDate());
    case QMetaType::QTime: return fb::ParameterValue(fb::TimeOfDay::fromQTime(value.toTime()));
    case QMetaType::QDateTime: {
        const fb::Timestamp stamp = fb::Timestamp::fromQDateTime(value.toDateTime());
        if (row.DataType == FieldType::Date)
            return fb::ParameterValue(stamp.date);
        if (row.DataType == FieldType::Time)
            return fb::ParameterValue(stamp.time);
        return fb::ParameterValue(stamp);
    }
    case QMetaType::QString: return fb::ParameterValue(value.toString());
    default: return std::nullopt;
    }
}

QString valueText(const TnoxJXListItem& row)
{
    const auto value = exactValue(row);
    if (!value)
        return {};
    return model::SqlLiteral(*value, {.dates = model::LiteralDates::IsoShort, .doubles = model::LiteralDoubles::Digits17,
                                      .text = model::LiteralText::AsItStands});
}

std::optional<QVariant> convert(FieldType type, const QString& text)
{
    bool ok = false;
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt: {
        const qlonglong value = text.trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(value) : std::nullopt;
    }
    case FieldType::Numeric:
        // Every digit stays: through a double, 18 digits would lose their last ones (or wrap).
        if (const auto exact = kito::Numeric::fromString(text.trimmed()))
            return QVariant::fromValue(*exact);
        // Text that Numeric refuses is tried once more as a double, so the Value of a NUMERIC row
        // can hold either type.
        [[fallthrough]];
    case FieldType::Float:
    case FieldType::Double: {
        // The C locale fixes "." as the decimal point whatever the user's locale is; typed numbers
        // get here already respelled by NumberForm::toC.
        const double value = QLocale::c().toDouble(text.trimmed(), &ok);
        if (ok)
            return QVariant(value);
        // The exact spelling of a double the server reads only as an expression.
        const auto exact = model::SqlDoubleOfLiteral(text);
        return exact ? std::optional<QVariant>(*exact) : std::nullopt;
    }
    case FieldType::Boolean: {
        // Case is ignored and one letter is enough, so " t " gives true; 1 and 0 are refused.
        const QString word = text.trimmed().toUpper();
        if (word == QLatin1String("TRUE") || word == QLatin1String("T"))
            return QVariant(true);
        if (word == QLatin1String("FALSE") || word == QLatin1String("F"))
            return QVariant(false);
        return std::nullopt;
    }
    case FieldType::Date: {
        const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
        return date.isValid() ? std::optional<QVariant>(date) : std::nullopt;
    }
    // Times keep the server's ten-thousandths of a second, which a QTime cannot hold.
    case FieldType::Time: {
        const auto time = fb::TimeOfDay::fromString(text);
        return time ? std::optional<QVariant>(QVariant::fromValue(*time)) : std::nullopt;
    }
    case FieldType::Timestamp: {
        const QString trimmed = text.trimmed();
        // A ten-character ISO date alone has no blank and gets a default TimeOfDay. With a time
        // after it the blank is at index 10: left(10) is the date and mid(11) the time, and if
        // either half fails the whole text is refused.
        const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
        const QDate date = QDate::fromString(blank < 0 ? trimmed : trimmed.left(blank), Qt::ISODate);
        const auto time = blank < 0 ? std::optional<fb::TimeOfDay>(fb::TimeOfDay{})
                                    : fb::TimeOfDay::fromString(trimmed.mid(blank + 1));
        if (!date.isValid() || !time)
            return std::nullopt;
        return QVariant::fromValue(fb::Timestamp{date, *time});
    }
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Memo:
    case FieldType::Unknown:
        // Unknown is kept as plain text like the string types, while Blob and Array fall to the
        // default below and are refused.
        return QVariant(text);
    default:
        return std::nullopt;
    }
}

// A value the user typed, as the diagram's boxes show it: a number in the user's number form
// ("1.000,5" under de_DE), a date or time by the grid's masks first, then ISO 8601.
std::optional<QVariant> convertTyped(FieldType type, const QString& text, const kito::NumberForm& form,
                                     const model::DateTimeForm& dates)
{
    // Numbers are only respelled here: under de_DE toC turns "1.000,5" into "1000.5" and convert
    // does the reading, so both entrances store the same value types. Types without a user form,
    // such as strings and booleans, go to convert as they are.
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Double: {
        const std::optional<QString> number = form.toC(text);
        return number ? convert(type, *number) : std::nullopt;
    }
    case FieldType::Date:
        if (const auto date = dates.readDate(text))
            return QVariant(*date);
        return std::nullopt;
    case FieldType::Time:
        if (const auto time = dates.readTime(text))
            return QVariant::fromValue(*time);
        return std::nullopt;
    case FieldType::Timestamp:
        if (const auto stamp = dates.readTimestamp(text))
            return QVariant::fromValue(*stamp);
        return std::nullopt;
    default: return convert(type, text);
    }
}

// Has to name the same types that convertTyped sends through NumberForm; a type listed in one
// place alone would be shown in one spelling and read in another.
bool isNumberType(FieldType type)
{
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::BigInt
        || type == FieldType::Numeric || type == FieldType::Float || type == FieldType::Double;
}

} // namespace

// Works on the upper-cased name: "order no" becomes ORDER_NO, and letters outside A to Z are
// dropped, not replaced. A name made of such letters alone ends up empty and takes the index,
// giving Par3 for index 3.
QString ParamPlaceholderName(const QString& name, int index)
{
    QString result;
    for (const QChar c : name.toUpper()) {
        if (c == QLatin1Char(' '))
            result += QLatin1Char('_');
        else if (c == QLatin1Char('$') || c == QLatin1Char('_') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                 || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            result += c;
    }
    return result.isEmpty() ? QStringLiteral("Par%1").arg(index) : result;
}

// The two fb types are spelled by their own toString, because QVariant::toString returns an empty
// string for a type it has no conversion for.
QString ProcArgumentValueText(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<fb::TimeOfDay>())
        return value.value<fb::TimeOfDay>().toString();
    if (value.metaType() == QMetaType::fromType<fb::Timestamp>())
        return value.value<fb::Timestamp>().toString();
    return value.toString();
}

// The order of the tests matters. An unassigned row has IsNull set too, so Checked is tested
// first, or its placeholder would turn into NULL. An assigned NULL has an invalid Value, so IsNull
// is tested before isValid, or the NULL would turn into a placeholder.
QString procArgumentText(const TnoxJXListItem& row, int index)
{
    const QString placeholder = QLatin1Char(':') + ParamPlaceholderName(row.FieldName, index);
    if (!row.Checked)
        return placeholder;
    if (row.IsNull)
        return QStringLiteral("NULL");
    if (!row.Value.isValid())
        return placeholder;
    // A QVariant made from a type without a value is valid and still null.
    if (row.Value.isNull())
        return QStringLiteral("NULL");
    return valueText(row);
}

QString GetProcArguments(const TnoxJXTable& box)
{
    QStringList arguments;
    for (std::size_t i = 0; i < box.Items.size(); ++i) {
        const TnoxJXListItem& row = *box.Items[i];
        if (row.Kind != RowKind::Parameter)
            continue;
        // The index counts the box's rows of other kinds too, so the number in a "Par" name is the
        // row's place in Items, not its place in the argument list.
        const QString text = procArgumentText(row, int(i));
        if (!text.isEmpty())
            arguments << text;
    }
    return arguments.join(QLatin1String(", "));
}

QString ProcArgumentShownText(const TnoxJXListItem& row, int index, const kito::NumberForm& form)
{
    const QString text = procArgumentText(row, index);
    // Placeholders, NULL and values of other types pass through as written. Only a number literal
    // is respelled: under de_DE 1234.5 becomes 1.234,5, which toC turns back into 1234.5, so that
    // form is shown.
    if (!isNumberType(row.DataType) || !row.Checked || row.IsNull || !row.Value.isValid() || row.Value.isNull())
        return text;
    // A number the server's way ("1234.5", "1e-07") in the user's form; the written form of a
    // double the server reads only as an expression stays as it is.
    return form.toC(form.fromC(text)) == text ? form.fromC(text) : text;
}

bool assignTypedProcArgument(TnoxJXListItem& row, const QString& argument, const kito::NumberForm& form,
                             const model::DateTimeForm& dates)
{
    const QString text = argument.trimmed();
    // These spellings mean the same at both entrances, so assignProcArgument sets the row. The
    // test comes before the quotes are removed: 'NULL' in quotes is a four-letter text, and a
    // string that starts with a colon has to be quoted to count as a value.
    if (text.startsWith(QLatin1Char(':')) || text.startsWith(QLatin1Char('?'))
        || text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return assignProcArgument(row, text);
    QString value = text;
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    // The quotes come off whatever the row's type: 'it''s' becomes it's, and '5' is read as 5 for
    // an integer row.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
        value = UnquoteName(value);
    const auto converted = convertTyped(row.DataType, value, form, dates);
    // The row is written only after the conversion has succeeded, which is what leaves it
    // unchanged on failure.
    if (!converted)
        return false;
    row.Checked = true;
    row.IsNull = false;
    row.Value = *converted;
    return true;
}

// The counterpart of procArgumentText: the three row states set here are the ones it tells apart.
bool assignProcArgument(TnoxJXListItem& row, const QString& argument)
{
    const QString text = argument.trimmed();
    if (text.startsWith(QLatin1Char(':')) || text.startsWith(QLatin1Char('?'))) {
        // The name after the colon is not kept. When the row is written again, its placeholder is
        // made from FieldName.
        row.Checked = false;
        row.IsNull = true;
        row.Value = QVariant();
        return true;
    }
    if (text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
        row.Checked = true;
        row.IsNull = true;
        row.Value = QVariant();
        return true;
    }
    QString value = text;
    if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
        value = UnquoteName(value);
    // Reads the server's spelling whatever the user's locale is: "1.5" is one and a half under
    // de_DE too.
    const auto converted = convert(row.DataType, value);
    if (!converted)
        return false;
    row.Checked = true;
    row.IsNull = false;
    row.Value = *converted;
    return true;
}

} // namespace querybuilder
