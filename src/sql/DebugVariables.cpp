/*
 * Turns values from one form into another for the debugger's variables: server columns, text typed
 * by the user, text for display and SQL text. ValueForVariable is the centre: it fits a value to a
 * variable's declared type, and typed text passes through it after its number format is resolved.
 * A conversion that cannot be done gives no value at all, which differs from Null, a valid value
 * for every type. Exact numbers travel as a 64-bit integer with a scale of zero or below, while
 * the variable counts its decimals as a positive number.
 */
#include "DebugVariables.h"

#include "fb/Statement.h"
#include "kito/DisplayMask.h"
#include "kito/Numeric.h"
#include "model/Options.h"
#include "model/PsqlParser.h"
#include "model/SqlLiteral.h"
#include "model/SqlTypeText.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace sql {

namespace {

using model::PsqlType;

// Names the storage, not the declared word: a NUMERIC is one of these types with a Scale above 0.
bool isIntegerType(int type)
{
    return type == model::PsqlSmallInt || type == model::PsqlInteger || type == model::PsqlBigInt;
}

model::ServerType serverTypeOf(int type)
{
    using model::ServerType;
    switch (type) {
    case model::PsqlSmallInt: return ServerType::SmallInt;
    case model::PsqlInteger: return ServerType::Integer;
    case model::PsqlBigInt: return ServerType::BigInt;
    case model::PsqlFloat: return ServerType::Float;
    case model::PsqlDouble: return ServerType::Double;
    case model::PsqlChar: return ServerType::Char;
    case model::PsqlVarChar: return ServerType::VarChar;
    case model::PsqlDate: return ServerType::Date;
    case model::PsqlBlob: return ServerType::Blob;
    case model::PsqlTime: return ServerType::Time;
    case model::PsqlTimestamp: return ServerType::Timestamp;
    case model::PsqlBoolean: return ServerType::Boolean;
    default: return ServerType::None;
    }
}

// The variable's type; its scale counts digits after the point, the server's goes below 0.
model::ColumnType columnTypeOf(const TVarInfo& variable)
{
    model::ColumnType type{.type = serverTypeOf(variable.VarType), .precision = variable.Precision,
                           .scale = -variable.Scale, .characterSet = variable.CharSet};
    // Length has two meanings: the segment size for a BLOB, the length in bytes for other types.
    if (type.type == model::ServerType::Blob) {
        type.subType = variable.SubType;
        type.subTypeName = variable.SubTypeName;
        type.segmentSize = variable.Length;
    } else {
        type.byteLength = variable.Length;
    }
    return type;
}

// Reads an ISO date, optionally followed by a blank and a time. In "2024-03-05 10:30" the first
// blank splits the two; "2024-03-05" alone gets a default time. A bad time makes the whole text
// fail rather than dropping to the date.
std::optional<fb::Timestamp> parseTimestamp(const QString& text)
{
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    const QDate date = QDate::fromString(blank < 0 ? trimmed : trimmed.left(blank), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    if (blank < 0)
        return fb::Timestamp{date, {}};
    const auto time = fb::TimeOfDay::fromString(trimmed.mid(blank + 1).trimmed());
    if (!time)
        return std::nullopt;
    return fb::Timestamp{date, *time};
}

// A double stored into an integer or NUMERIC with `decimals` decimals: scaled in double
// arithmetic, then rounded half away from zero; nothing when it leaves 64 bits. Rows read from
// the server come converted by the server itself (DebugStepRequest::exactOutputTypes), whose
// rounding also forgives the last bits of a scaled double (1.005 becomes 1.01).
std::optional<fb::Numeric> roundedToScale(double real, int decimals)
{
    if (!std::isfinite(real))
        return std::nullopt;
    double scaled = real * std::pow(10.0, decimals);
    // The cast below cuts toward zero, so half a unit is added away from zero first: 2.5 with no
    // decimals becomes 3.0 and then 3, -2.5 becomes -3. Zero takes the negative branch and is cut
    // back to 0.
    scaled += scaled > 0 ? 0.5 : -0.5;
    constexpr double Limit = 9223372036854775808.0; // 2^63
    // Casting a double outside the range of qint64 is undefined, so the test comes before the
    // cast. The bounds differ on purpose: -2^63 fits, 2^63 does not.
    if (!(scaled >= -Limit && scaled < Limit))
        return std::nullopt;
    // 12.34 with two decimals is stored as 1234 with scale -2.
    return fb::Numeric{static_cast<qint64>(scaled), -decimals};
}

// Whether the stored integer (scaled for a NUMERIC) fits the variable's storage.
bool fitsIntegerType(int type, qint64 value)
{
    // The scaled integer is what must fit, not the number as written: a SMALLINT with two decimals
    // takes 327.67 (32767) but not 327.68 (32768). A BIGINT needs no test, since the argument
    // already has 64 bits.
    switch (type) {
    case model::PsqlSmallInt: return value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max();
    case model::PsqlInteger: return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
    default: return true;
    }
}

// The exact number behind an integer, NUMERIC, double, text or boolean; nothing for Null, dates,
// times and bytes, or for text that is no number.
std::optional<fb::Numeric> numericOf(const fb::ParameterValue::Storage& value)
{
    if (const auto* integer = std::get_if<qint64>(&value))
        return fb::Numeric{*integer, 0};
    if (const auto* numeric = std::get_if<fb::Numeric>(&value))
        return *numeric;
    if (const auto* real = std::get_if<double>(&value)) {
        if (!std::isfinite(*real))
            return std::nullopt;
        // Six fixed decimals are kept, so 0.1234567 becomes 0.123457. ValueForVariable therefore
        // handles doubles itself for integer and floating variables, and comes here with one only
        // for a BOOLEAN.
        return fb::Numeric::fromString(QString::number(*real, 'f', 6));
    }
    if (const auto* text = std::get_if<QString>(&value))
        return fb::Numeric::fromString(text->trimmed());
    if (const auto* flag = std::get_if<bool>(&value))
        return fb::Numeric{*flag ? 1 : 0, 0};
    return std::nullopt;
}

// The single-precision value a FLOAT keeps of a double; none beyond its range.
std::optional<float> singleOf(double value)
{
    // The range is tested while the value is still a double, because casting one beyond the
    // largest float is undefined.
    if (!std::isfinite(value) || std::abs(value) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(value);
}

// Text independent of the user's locale, used both for display and for storing a value in a text
// variable. Null gives an empty text, so callers test for it first; bytes become upper-case hex,
// such as 0AFF.
QString plainText(const fb::ParameterValue::Storage& value)
{
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, qint64>)
                return QString::number(v);
            else if constexpr (std::is_same_v<T, fb::Numeric>)
                return v.toString();
            else if constexpr (std::is_same_v<T, double>)
                return kito::ShortestDoubleText(v);
            else if constexpr (std::is_same_v<T, bool>)
                return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            else if constexpr (std::is_same_v<T, QString>)
                return v;
            else if constexpr (std::is_same_v<T, QByteArray>)
                return QString::fromLatin1(v.toHex()).toUpper();
            else if constexpr (std::is_same_v<T, QDate>)
                return v.toString(Qt::ISODate);
            else if constexpr (std::is_same_v<T, fb::TimeOfDay>)
                return v.toString();
            else if constexpr (std::is_same_v<T, fb::Timestamp>)
                return v.toString();
            else
                return QStringLiteral("(BLOB)");
        },
        value);
}

} // namespace

TVarInfo TVarInfo::fromParser(const model::PsqlVariable& variable)
{
    // Only the declaration is copied; the variable's Value is not set here.
    TVarInfo info;
    info.Name = variable.name;
    info.VarType = variable.type;
    info.Length = variable.length;
    info.Scale = variable.scale;
    info.Precision = variable.precision;
    info.SubType = variable.subType;
    info.SubTypeName = variable.subTypeName;
    info.CharSet = variable.charSet;
    info.Scope = int(variable.scope);
    info.DeclaredType = variable.declaredType;
    return info;
}

QString TypeText(const TVarInfo& variable)
{
    // Display prefers the type rebuilt from its parts and falls back on the declared text;
    // CastType asks in the opposite order.
    const QString text = model::SqlTypeText(
        columnTypeOf(variable), {.spelling = model::SqlTypeSpelling::Display, .withCharacterSet = true});
    if (!text.isEmpty())
        return text;
    return variable.DeclaredType.isEmpty() ? QStringLiteral("????") : variable.DeclaredType;
}

QString ValueText(const TVarInfo& variable, const QString& mask, const kito::NumberForm& form)
{
    const fb::ParameterValue::Storage& value = variable.Value.storage();
    // Tested before the rest, as plainText would show Null as nothing, just like an empty text.
    if (variable.Value.isNull())
        return QStringLiteral("< NULL >");
    const QString& dateTimeMask = mask.isEmpty() ? model::GlobalOptions().DateTimeDisplayFormat : mask;
    // A DATE is formatted as midnight of its day, so that one mask serves both dates and
    // timestamps.
    if (const auto* date = std::get_if<QDate>(&value))
        return kito::FormatDateTimeMask(dateTimeMask, QDateTime(*date, QTime(0, 0)));
    if (const auto* stamp = std::get_if<fb::Timestamp>(&value)) {
        QString text = kito::FormatDateTimeMask(dateTimeMask, stamp->toQDateTime());
        // A fraction the mask leaves out (it has no milliseconds), or finer than its milliseconds.
        const int fraction = stamp->time.tenThousandths();
        // The fraction counts ten-thousandths of a second, one digit finer than milliseconds. With
        // z in the mask, 1230 is shown in full and nothing is added, while 1234 would lose its 4
        // and gets the exact time in brackets. Without z, any fraction other than 0 adds it.
        const bool maskShowsMilliseconds = dateTimeMask.contains(QLatin1Char('z'), Qt::CaseInsensitive);
        if (fraction != 0 && (!maskShowsMilliseconds || fraction % 10 != 0))
            text += QStringLiteral(" (%1)").arg(stamp->time.toString());
        return text;
    }
    // A FLOAT comes back from the server widened to a double (0.10000000149011612 for 0.1).
    if (const auto* number = std::get_if<double>(&value); number && variable.VarType == model::PsqlFloat) {
        // Shortest text that still identifies the single-precision value; a number beyond that
        // range goes on to the double's text below.
        if (const std::optional<float> single = singleOf(*number))
            return form.fromC(kito::ShortestFloatText(*single));
    }
    // plainText writes numbers with a decimal point; the form then turns them into the user's
    // notation, the reverse of what ValueFromText does.
    if (std::holds_alternative<qint64>(value) || std::holds_alternative<fb::Numeric>(value)
        || std::holds_alternative<double>(value))
        return form.fromC(plainText(value));
    // Times, booleans, bytes and texts end here; the date mask does not apply to a time.
    const QString text = plainText(value);
    // A VARCHAR's trailing blanks are its value as much as a CHAR's: both are shown whole.
    if (variable.VarType == model::PsqlChar || variable.VarType == model::PsqlVarChar)
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    return text;
}

QString ValueLiteral(const TVarInfo& variable)
{
    // Seventeen significant digits are enough to read back exactly the same double, which the
    // shorter text used for display in ValueText does not aim at for a FLOAT.
    return model::SqlLiteral(variable.Value, {.dates = model::LiteralDates::IsoTyped,
                                              .doubles = model::LiteralDoubles::Digits17,
                                              .text = model::LiteralText::AsItStands,
                                              .hexPrefix = model::LiteralHexPrefix::Lower});
}

// True for a NUMERIC as well, since its storage is an integer; these are the variables that
// DebugStepRequest::exactOutputTypes is about.
bool IsExactNumber(const TVarInfo& variable)
{
    return isIntegerType(variable.VarType);
}

QString CastType(const TVarInfo& variable)
{
    // The declared text is used as it stands whenever there is one; the type is rebuilt only
    // without it.
    if (!variable.DeclaredType.isEmpty())
        return variable.DeclaredType;
    // A cast takes the sub type by number, the default segment and no empty string type.
    model::ColumnType type = columnTypeOf(variable);
    // A length of 0 would give a string type of no characters, so it is raised to 1.
    type.byteLength = std::max(1, type.byteLength);
    type.subTypeName.clear();
    type.segmentSize.reset();
    return model::SqlTypeText(type, {.spelling = model::SqlTypeSpelling::Compact});
}

// Converts a value to the form the variable's type stores. No result means that the value does not
// fit or cannot be converted; a Null result is a success, so callers must tell the two apart.
std::optional<fb::ParameterValue> ValueForVariable(const TVarInfo& variable, const fb::ParameterValue& value)
{
    if (value.isNull())
        return fb::ParameterValue();
    const fb::ParameterValue::Storage& storage = value.storage();
    const int type = variable.VarType;
    if (isIntegerType(type)) {
        std::optional<fb::Numeric> scaled;
        // Doubles are scaled directly, because numericOf would first cut them to six decimals.
        if (const auto* real = std::get_if<double>(&storage)) {
            scaled = roundedToScale(*real, variable.Scale);
        } else if (const auto numeric = numericOf(storage)) {
            // Brings the number to the variable's own scale: 12.5 for two decimals becomes 1250
            // with scale -2.
            scaled = numeric->rescaled(-variable.Scale);
        }
        // The range test has to follow the scaling, as decimals use up part of the storage.
        if (!scaled || !fitsIntegerType(type, scaled->value))
            return std::nullopt;
        // With decimals the scale must travel with the integer, or 1250 would no longer mean
        // 12.50; without them a plain integer is enough.
        if (variable.Scale > 0)
            return fb::ParameterValue(*scaled);
        return fb::ParameterValue(scaled->value);
    }
    switch (type) {
    case model::PsqlFloat:
    case model::PsqlDouble: {
        // A double passes unchanged even for a FLOAT; narrowing typed input to single precision is
        // done in ValueFromText.
        if (const auto* real = std::get_if<double>(&storage))
            return fb::ParameterValue(*real);
        if (const auto* text = std::get_if<QString>(&storage)) {
            bool ok = false;
            // Text is read with a decimal point whatever the user's locale; ValueFromText has
            // already resolved the user's notation for typed numbers.
            const double parsed = QLocale::c().toDouble(text->trimmed(), &ok);
            return ok ? std::optional(fb::ParameterValue(parsed)) : std::nullopt;
        }
        const auto numeric = numericOf(storage);
        return numeric ? std::optional(fb::ParameterValue(numeric->toDouble())) : std::nullopt;
    }
    case model::PsqlChar:
    case model::PsqlVarChar:
    case model::PsqlBlob:
        // Bytes stay bytes; through plainText they would turn into their hex digits.
        if (std::holds_alternative<QByteArray>(storage))
            return value;
        return fb::ParameterValue(plainText(storage));
    case model::PsqlDate:
        // A timestamp gives up its time of day here, and text is read by the same parser, so a
        // time after the date is checked and then dropped.
        if (const auto* stamp = std::get_if<fb::Timestamp>(&storage))
            return fb::ParameterValue(stamp->date);
        if (const auto* text = std::get_if<QString>(&storage)) {
            const auto stamp = parseTimestamp(*text);
            return stamp ? std::optional(fb::ParameterValue(stamp->date)) : std::nullopt;
        }
        return std::holds_alternative<QDate>(storage) ? std::optional(value) : std::nullopt;
    case model::PsqlTime:
        // Only the time of day is kept from a timestamp; a plain DATE has none and is refused.
        if (const auto* stamp = std::get_if<fb::Timestamp>(&storage))
            return fb::ParameterValue(stamp->time);
        if (const auto* text = std::get_if<QString>(&storage)) {
            const auto time = fb::TimeOfDay::fromString(text->trimmed());
            return time ? std::optional(fb::ParameterValue(*time)) : std::nullopt;
        }
        return std::holds_alternative<fb::TimeOfDay>(storage) ? std::optional(value) : std::nullopt;
    case model::PsqlTimestamp:
        // A date widens to a timestamp with the default time; a TIME has no day to go with and is
        // refused.
        if (const auto* date = std::get_if<QDate>(&storage))
            return fb::ParameterValue(fb::Timestamp{*date, {}});
        if (const auto* text = std::get_if<QString>(&storage)) {
            const auto stamp = parseTimestamp(*text);
            return stamp ? std::optional(fb::ParameterValue(*stamp)) : std::nullopt;
        }
        return std::holds_alternative<fb::Timestamp>(storage) ? std::optional(value) : std::nullopt;
    case model::PsqlBoolean:
        if (std::holds_alternative<bool>(storage))
            return value;
        // As text only the two words count, in either case and with blanks around them. The text
        // "1" is refused although the number 1 becomes TRUE below.
        if (const auto* text = std::get_if<QString>(&storage)) {
            const QString upper = text->trimmed().toUpper();
            if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE"))
                return fb::ParameterValue(upper == QLatin1String("TRUE"));
            return std::nullopt;
        }
        // The unscaled integer is enough for the test, as it is 0 exactly when the number is: 0.05
        // is held as 5 and gives TRUE.
        if (const auto numeric = numericOf(storage))
            return fb::ParameterValue(numeric->value != 0);
        return std::nullopt;
    // A type code without a case of its own takes the value as it comes.
    default:
        return value;
    }
}

// Input typed by the user, turned into a value for the variable. An empty text for a CHAR or
// VARCHAR is an empty string and not Null.
std::optional<fb::ParameterValue> ValueFromText(const TVarInfo& variable, const QString& text, const kito::NumberForm& form)
{
    const bool floating = variable.VarType == model::PsqlFloat || variable.VarType == model::PsqlDouble;
    if (!floating && !isIntegerType(variable.VarType))
        return ValueForVariable(variable, fb::ParameterValue(text));
    // A number in the user's form, as the debugger shows it: "1.000,5" under de_DE is 1000.5,
    // and "1.000" a thousand, not one.
    const std::optional<QString> number = form.toC(text);
    if (!number)
        return std::nullopt;
    if (floating) {
        bool ok = false;
        const double value = QLocale::c().toDouble(*number, &ok);
        if (!ok)
            return std::nullopt;
        if (variable.VarType != model::PsqlFloat)
            return ValueForVariable(variable, fb::ParameterValue(value));
        // A FLOAT holds what single precision keeps, as the server stores it.
        const std::optional<float> single = singleOf(value);
        // Typing 0.1 stores 0.10000000149011612, which ValueText shows as 0.1 again; a number
        // beyond single precision's range is refused.
        return single ? ValueForVariable(variable, fb::ParameterValue(double(*single))) : std::nullopt;
    }
    // Exact types are read digit by digit from the text and never pass through a double, which
    // could not hold all the digits of a large BIGINT.
    const auto numeric = fb::Numeric::fromString(*number);
    if (!numeric)
        return std::nullopt;
    return ValueForVariable(variable, fb::ParameterValue(*numeric));
}

fb::ParameterValue ColumnValue(const fb::Statement& statement, int column)
{
    // Must come first: the getters below are dereferenced without a test, which relies on the
    // column holding a value.
    if (statement.isNull(column))
        return {};
    const fb::ColumnInfo& info = statement.column(column);
    switch (info.sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // A negative scale marks a NUMERIC or DECIMAL column, whose integer is meaningless without
        // it.
        if (info.scale < 0)
            return *statement.getNumeric(column);
        return *statement.getInt64(column);
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return *statement.getDouble(column);
    case SQL_BOOLEAN: return *statement.getBool(column);
    case SQL_TYPE_DATE: return *statement.getDate(column);
    case SQL_TYPE_TIME: return *statement.getTime(column);
    case SQL_TIMESTAMP: return *statement.getTimestamp(column);
    case SQL_TEXT:
    case SQL_VARYING:
        // Binary strings are returned as bytes, so that they are not decoded as characters.
        if (info.isBinaryText())
            return *statement.getBytes(column);
        return *statement.getString(column);
    case SQL_BLOB:
        // Sub type 1 is a text BLOB; other sub types are returned as raw bytes.
        if (info.subType != 1)
            return *statement.getBytes(column);
        return *statement.getString(column);
    default: return *statement.getString(column);
    }
}

// Counts line and column by walking the text from its start, so the cost grows with the offset. An
// offset outside the text is moved to its nearer end.
TextPos TextOffsetToPos(int offset, const QString& text)
{
    const int end = std::clamp(offset, 0, int(text.size()));
    TextPos pos;
    for (int i = 0; i < end; ++i) {
        if (text.at(i) == QLatin1Char('\n')) {
            ++pos.line;
            // The increment below also runs for the line break, so the next line starts at column
            // 1: in "ab\ncd", offset 3 is the c in column 1 and offset 4 the d in column 2.
            pos.column = 0;
        }
        ++pos.column;
    }
    return pos;
}

} // namespace sql
