// Typed reading of the current row of a Statement.
#include "fb/Attachment.h"
#include "fb/Blob.h"
#include "fb/FbError.h"
#include "fb/SqlDate.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <cmath>
#include <cstring>

namespace fb {

namespace {

// Converts the columns of the current row from the output XSQLDA's buffers into typed values. The
// accessors check the index through checkedVariable, answer NULL before touching the data, and
// then choose a conversion by SQL type, with the nullable bit masked off; a value that cannot be
// converted throws. getString covers the widest range of types, and the number, boolean and date
// readers parse its result for text columns. BLOB and array contents are not in the row, so
// reading them goes back to the server and needs the active transaction.
template <typename T>
T load(const XSQLVAR& var)
{
    T value;
    std::memcpy(&value, var.sqldata, sizeof(T));
    return value;
}

// Returns the stored integer without applying the scale, so a NUMERIC 12.34 comes back as 1234.
// Callers must have established an integer type first, because anything other than SHORT and LONG
// is read as eight bytes.
qint64 rawInteger(const XSQLVAR& var)
{
    switch (var.sqltype & ~1) {
    case SQL_SHORT: return load<short>(var);
    case SQL_LONG: return load<ISC_LONG>(var);
    default: return load<ISC_INT64>(var);
    }
}

// Expects the type with its nullable bit already cleared; an odd type code would match nothing.
bool isInteger(int type)
{
    return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64;
}

QByteArray rawText(const XSQLVAR& var)
{
    if ((var.sqltype & ~1) == SQL_VARYING) {
        // A VARCHAR buffer starts with its length word and the text follows; the length is capped
        // at sqllen to stay within the column's buffer. A CHAR has no such word and is returned
        // below with its padding.
        const auto length = load<unsigned short>(var);
        return QByteArray(var.sqldata + sizeof(short), std::min<int>(length, var.sqllen));
    }
    return QByteArray(var.sqldata, var.sqllen);
}

FbError cannotConvert(const ColumnInfo& column, const char* target)
{
    return FbError(QStringLiteral("The column %1 cannot be read as %2.").arg(column.alias, QLatin1String(target)));
}

// Takes an ISO date, optionally followed by a time. In "2024-03-05 10:20:30" the first ten
// characters are the date, position 10 is skipped whatever separator stands there, and the time
// starts at position 11. A date alone gets a default time; a bad date or time gives nothing, and
// the caller decides what to report.
std::optional<Timestamp> parseTimestamp(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QDate date = QDate::fromString(trimmed.left(10), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    if (trimmed.size() <= 10)
        return Timestamp{date, {}};
    const auto time = TimeOfDay::fromString(trimmed.mid(11));
    if (!time)
        return std::nullopt;
    return Timestamp{date, *time};
}

} // namespace

const XSQLVAR& Statement::checkedVariable(int column) const
{
    // Indexes count from 0, while the message counts columns from 1.
    if (column < 0 || column >= m_output.count())
        throw FbError(QStringLiteral("The result has no column %1.").arg(column + 1));
    return m_output.variable(column);
}

bool Statement::isNull(int column) const
{
    // Called only for its range check, which throws on a bad index.
    checkedVariable(column);
    return m_output.isNull(column);
}

std::optional<Numeric> Statement::getNumeric(int column) const
{
    const XSQLVAR& var = checkedVariable(column);
    if (m_output.isNull(column))
        return std::nullopt;
    const int type = var.sqltype & ~1;
    // The value and its scale are passed on together, so nothing is rounded.
    if (isInteger(type))
        return Numeric{rawInteger(var), var.sqlscale};
    // Text that does not parse falls through to the throw, so it cannot be mistaken for NULL.
    if (const auto text = getString(column); text && (m_output.column(column).isText()))
        if (const auto parsed = Numeric::fromString(*text))
            return parsed;
    throw cannotConvert(m_output.column(column), "an exact number");
}

std::optional<qint64> Statement::getInt64(int column) const
{
    const XSQLVAR& var = checkedVariable(column);
    if (m_output.isNull(column))
        return std::nullopt;
    switch (var.sqltype & ~1) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return Numeric{rawInteger(var), var.sqlscale}.rescaled(0).value_or(Numeric{}).value;
    // Rounds to the nearest integer, with halves going away from zero: 2.5 gives 3 and -2.5 gives
    // -3.
    case SQL_FLOAT: return std::llround(load<float>(var));
    case SQL_DOUBLE: return std::llround(load<double>(var));
    case SQL_BOOLEAN: return load<char>(var) ? 1 : 0;
    case SQL_TEXT:
    case SQL_VARYING: {
        bool ok = false;
        // The whole text must be a number once outer blanks, such as CHAR padding, are gone: "12
        // " gives 12, while "12a" leaves ok false and ends in the throw. The dereference holds
        // because NULL has already returned.
        const qint64 value = getString(column)->trimmed().toLongLong(&ok);
        if (ok)
            return value;
        break;
    }
    default: break;
    }
    throw cannotConvert(m_output.column(column), "an integer");
}

std::optional<double> Statement::getDouble(int column) const
{
    const XSQLVAR& var = checkedVariable(column);
    if (m_output.isNull(column))
        return std::nullopt;
    switch (var.sqltype & ~1) {
    case SQL_FLOAT: return load<float>(var);
    case SQL_DOUBLE: return load<double>(var);
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return Numeric{rawInteger(var), var.sqlscale}.toDouble();
    case SQL_TEXT:
    case SQL_VARYING: {
        bool ok = false;
        const double value = getString(column)->trimmed().toDouble(&ok);
        if (ok)
            return value;
        break;
    }
    default: break;
    }
    throw cannotConvert(m_output.column(column), "a number");
}

std::optional<bool> Statement::getBool(int column) const
{
    const XSQLVAR& var = checkedVariable(column);
    if (m_output.isNull(column))
        return std::nullopt;
    const int type = var.sqltype & ~1;
    if (type == SQL_BOOLEAN)
        return load<char>(var) != 0;
    // The scale can be ignored here, since zero is zero at any scale: 0.50 stored as 50 is true.
    if (isInteger(type))
        return rawInteger(var) != 0;
    if (m_output.column(column).isText()) {
        // Trimming and upper-casing let a padded "true  " match. Text other than the four accepted
        // words throws.
        const QString text = getString(column)->trimmed().toUpper();
        if (text == QLatin1String("TRUE") || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("FALSE") || text == QLatin1String("0"))
            return false;
    }
    throw cannotConvert(m_output.column(column), "a boolean");
}

std::optional<QDate> Statement::getDate(int column) const
{
    // Works for whatever getTimestamp converts and drops the time. An empty result means NULL,
    // since a failed conversion throws there.
    if (const auto stamp = getTimestamp(column))
        return stamp->date;
    return std::nullopt;
}

std::optional<TimeOfDay> Statement::getTime(int column) const
{
    const XSQLVAR& var = checkedVariable(column);
    if (m_output.isNull(column))
        return std::nullopt;
    if ((var.sqltype & ~1) == SQL_TYPE_TIME)
        return TimeOfDay{load<ISC_TIME>(var)};
    // Text is first tried as a time alone, such as "10:20:30"; failing that, getTimestamp below
    // parses it as a date with a time, or throws. Its result can be dereferenced because NULL was
    // handled above.
    if (m_output.column(column).isText())
        if (const auto time = TimeOfDay::fromString(*getString(column)))
            return time;
    return getTimestamp(column)->time;
}

std::optional<Timestamp> Statement::getTimestamp(int column) const
{
    const XSQLVAR& var = checkedVariable(column);
    if (m_output.isNull(column))
        return std::nullopt;
    switch (var.sqltype & ~1) {
    case SQL_TIMESTAMP: {
        const auto stamp = load<ISC_TIMESTAMP>(var);
        return Timestamp{SqlDate::decodeDate(stamp.timestamp_date), TimeOfDay{stamp.timestamp_time}};
    }
    // A DATE has no time part, so the time is left at its default.
    case SQL_TYPE_DATE: return Timestamp{SqlDate::decodeDate(load<ISC_DATE>(var)), {}};
    case SQL_TEXT:
    case SQL_VARYING:
        if (const auto parsed = parseTimestamp(*getString(column)))
            return parsed;
        break;
    default: break;
    }
    throw cannotConvert(m_output.column(column), "a date");
}

std::optional<ISC_QUAD> Statement::getBlobId(int column) const
{
    const XSQLVAR& var = checkedVariable(column);
    if (m_output.isNull(column))
        return std::nullopt;
    // An array column is accepted too, because its buffer holds an ISC_QUAD id just as a BLOB's
    // does.
    if ((var.sqltype & ~1) != SQL_BLOB && (var.sqltype & ~1) != SQL_ARRAY)
        throw cannotConvert(m_output.column(column), "a BLOB");
    return load<ISC_QUAD>(var);
}

std::optional<QByteArrayView> Statement::rawValue(int column) const
{
    const XSQLVAR& var = checkedVariable(column);
    if (m_output.isNull(column))
        return std::nullopt;
    if ((var.sqltype & ~1) == SQL_VARYING) {
        const auto length = load<unsigned short>(var);
        // The view points past the two-byte length word straight into the row buffer; nothing is
        // copied.
        return QByteArrayView(var.sqldata + sizeof(short), std::min<int>(length, var.sqllen));
    }
    return QByteArrayView(var.sqldata, var.sqllen);
}

std::optional<QByteArray> Statement::getBytes(int column) const
{
    const XSQLVAR& var = checkedVariable(column);
    if (m_output.isNull(column))
        return std::nullopt;
    switch (var.sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING: return rawText(var);
    case SQL_BLOB: return readBlob(load<ISC_QUAD>(var));
    // Types without stored text go through getString, so an integer 42 becomes the two bytes "42".
    default: return getString(column)->toUtf8();
    }
}

bool Statement::textReadsBack(int column) const
{
    const XSQLVAR& var = checkedVariable(column);
    const int type = var.sqltype & ~1;
    if (m_output.isNull(column) || (type != SQL_TEXT && type != SQL_VARYING))
        return true;
    // Uses the same codec and bytes as getString, so the answer holds for the text that getString
    // shows.
    return textCodecOf(m_output.column(column)).readsBack(rawText(var));
}

std::optional<QString> Statement::getString(int column) const
{
    const XSQLVAR& var = checkedVariable(column);
    if (m_output.isNull(column))
        return std::nullopt;
    const TextCodec codec = textCodecOf(m_output.column(column));
    switch (var.sqltype & ~1) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return Numeric{rawInteger(var), var.sqlscale}.toString();
    case SQL_FLOAT: return kito::ShortestFloatText(load<float>(var));
    case SQL_DOUBLE: return kito::ShortestDoubleText(load<double>(var));
    case SQL_BOOLEAN: return load<char>(var) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case SQL_TYPE_DATE: return SqlDate::decodeDate(load<ISC_DATE>(var)).toString(Qt::ISODate);
    case SQL_TYPE_TIME: return TimeOfDay{load<ISC_TIME>(var)}.toString();
    case SQL_TIMESTAMP: return getTimestamp(column)->toString();
    case SQL_VARYING: return codec.decode(rawText(var));
    case SQL_TEXT: {
        QString text = codec.decode(var.sqldata, var.sqllen);
        // A CHAR(n) of a multi-byte set arrives padded to n times the widest character.
        const int declared = var.sqllen / std::max(1, codec.maxBytesPerCharacter());
        // With sqllen 40 and up to 4 bytes per character, declared is 10: "abc" decodes to 3
        // letters and 37 blanks, and the loop stops at 10 characters. The CHAR's own padding
        // stays, and a character other than a blank ends the loop at once.
        while (text.size() > declared && text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text;
    }
    case SQL_BLOB: return codec.decode(readBlob(load<ISC_QUAD>(var)));
    // The buffer holds only an id, so the elements are fetched from the server on this call.
    case SQL_ARRAY: return readArrayText(column);
    default: break;
    }
    throw cannotConvert(m_output.column(column), "text");
}

QVariant Statement::value(int column) const
{
    const XSQLVAR& var = checkedVariable(column);
    if (m_output.isNull(column))
        return {};
    const ColumnInfo& info = m_output.column(column);
    // ColumnInfo's type is compared unmasked, unlike var.sqltype elsewhere, so it must be kept
    // without the nullable bit.
    switch (info.sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // A negative scale means decimals, which go out as text so that they do not pass through a
        // double; a plain integer stays a number.
        if (info.scale < 0)
            return *getString(column);
        return rawInteger(var);
    case SQL_FLOAT:
    // The accessors' results can be dereferenced in this switch because a NULL column has already
    // returned an invalid QVariant.
    case SQL_DOUBLE: return *getDouble(column);
    case SQL_BOOLEAN: return *getBool(column);
    case SQL_TYPE_DATE: return *getDate(column);
    case SQL_BLOB:
        if (!info.isTextBlob())
            return *getBytes(column);
        return *getString(column);
    default:
        // Reached by CHAR and VARCHAR as well as times, timestamps and arrays. Binary text stays
        // bytes, since decoding it could change it.
        if (info.isBinaryText())
            return *getBytes(column);
        return *getString(column);
    }
}

QByteArray Statement::readBlob(const ISC_QUAD& id) const
{
    // The id alone does not carry the contents, so a row still in the buffer after its transaction
    // has ended can no longer give its BLOBs.
    if (!m_transaction || !m_transaction->isActive())
        throw FbError(QStringLiteral("A BLOB can only be read while its transaction is active."));
    Blob blob = Blob::open(*m_attachment, *m_transaction, id);
    // The whole contents are loaded into memory, whatever their size.
    return blob.readAll();
}

} // namespace fb
