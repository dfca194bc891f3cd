/*
 * Packs result rows into a compact byte form and decodes single values out of it. A row is a
 * bitmap with one bit a column, set for null, followed by the other values in column order: text
 * behind a two-byte length, the rest at their fixed size. AppendCompactRow and JoinCompactRow
 * write this layout, SplitCompactRow and CompactRowSize walk it, and all need the same columns,
 * since the row does not describe itself. ValueDecoder then reads one value's bytes as display
 * value, text, sort key or parameter.
 */
#include "CompactRow.h"

#include "CellValueText.h"

#include "fb/Numeric.h"
#include "fb/SqlDate.h"
#include "fb/Statement.h"
#include "fb/TimeOfDay.h"
#include "fb/Timestamp.h"

#include <cstring>

namespace data {

namespace {

// Writers and readers both ask this, so a change here changes the layout of every row.
bool storesLength(const fb::ColumnInfo& column)
{
    return column.isText();
}

// Values lie in a row without alignment, so they are copied out rather than read through a cast
// pointer. Bytes missing from a short value stay zero.
template <typename T>
T load(QByteArrayView raw)
{
    T value{};
    std::memcpy(&value, raw.data(), std::min<size_t>(sizeof(T), size_t(raw.size())));
    return value;
}

// The stored number without its scale: 12.34 in a column of scale -2 comes back as 1234.
qint64 integer(QByteArrayView raw, const fb::ColumnInfo& column)
{
    switch (column.sqlType) {
    case SQL_SHORT: return load<short>(raw);
    case SQL_LONG: return load<ISC_LONG>(raw);
    default: return load<ISC_INT64>(raw);
    }
}

} // namespace

bool IsBlobColumn(const fb::ColumnInfo& column)
{
    return column.sqlType == SQL_BLOB;
}

void AppendCompactRow(QByteArray& out, const fb::Statement& statement, const ResultColumns& columns)
{
    // The buffer may already hold earlier rows, and appending may move it, so the bitmap is kept
    // as an offset and not as a pointer.
    const qsizetype bitmapAt = out.size();
    // Rounded up to whole bytes: 8 columns take one byte, 9 take two.
    const int bitmapBytes = int((columns.size() + 7) / 8);
    out.append(bitmapBytes, '\0');
    for (int index = 0; index < columns.size(); ++index) {
        const auto raw = statement.rawValue(index);
        if (!raw) {
            // Column 9 is bit 1 of the bitmap's second byte. A null takes no room after the
            // bitmap.
            out[bitmapAt + index / 8] = char(quint8(out[bitmapAt + index / 8]) | (1u << (index % 8)));
            continue;
        }
        const fb::ColumnInfo& column = columns[index];
        if (storesLength(column)) {
            QByteArrayView bytes = *raw;
            // Only the blanks that pad a CHAR are dropped; in binary text 0x20 is data, and a
            // VARCHAR's trailing blanks belong to its value.
            if (column.sqlType == SQL_TEXT && !column.isBinaryText()) {
                while (!bytes.isEmpty() && bytes.back() == ' ')
                    bytes.chop(1);
            }
            const auto length = quint16(bytes.size());
            out.append(reinterpret_cast<const char*>(&length), sizeof length);
            out.append(bytes.data(), bytes.size());
        } else {
            // No length is written here: the readers step over column.length bytes, so the raw
            // value must be exactly that long.
            out.append(raw->data(), raw->size());
        }
    }
}

// The row must be complete and written with these columns, as lengths are taken as found. A null
// column's entry is left as constructed, which JoinCompactRow takes for null again.
RawValues SplitCompactRow(QByteArrayView row, const ResultColumns& columns)
{
    RawValues values(size_t(columns.size()));
    const int bitmapBytes = int((columns.size() + 7) / 8);
    qsizetype position = bitmapBytes;
    for (int index = 0; index < columns.size(); ++index) {
        if (quint8(row[index / 8]) & (1u << (index % 8)))
            continue;
        const fb::ColumnInfo& column = columns[index];
        qsizetype length = column.length;
        if (storesLength(column)) {
            quint16 stored = 0;
            std::memcpy(&stored, row.data() + position, sizeof stored);
            position += sizeof stored;
            length = stored;
        }
        values[size_t(index)] = row.sliced(position, length);
        position += length;
    }
    return values;
}

// The page must start at a row's first byte and may run on into further rows; the result is where
// the next one starts. A four-byte integer and the text "abc" take 1 + 4 + 2 + 3 = 10 bytes, or 5
// when the text is null.
qsizetype CompactRowSize(QByteArrayView page, const ResultColumns& columns)
{
    const int bitmapBytes = int((columns.size() + 7) / 8);
    qsizetype position = bitmapBytes;
    for (int index = 0; index < columns.size(); ++index) {
        if (quint8(page[index / 8]) & (1u << (index % 8)))
            continue;
        const fb::ColumnInfo& column = columns[index];
        if (storesLength(column)) {
            quint16 stored = 0;
            std::memcpy(&stored, page.data() + position, sizeof stored);
            position += sizeof stored + stored;
        } else {
            position += column.length;
        }
    }
    return position;
}

// The way back from SplitCompactRow. Blanks are not trimmed here: the values go in as given.
QByteArray JoinCompactRow(const RawValues& values, const ResultColumns& columns)
{
    QByteArray out;
    const int bitmapBytes = int((columns.size() + 7) / 8);
    out.append(bitmapBytes, '\0');
    for (int index = 0; index < columns.size(); ++index) {
        const auto& raw = values[size_t(index)];
        if (!raw) {
            out[index / 8] = char(quint8(out[index / 8]) | (1u << (index % 8)));
            continue;
        }
        const fb::ColumnInfo& column = columns[index];
        if (storesLength(column)) {
            // 0xFFFF is the most the two-byte length can say; longer text is cut there, so that
            // length and bytes still agree.
            const auto length = quint16(std::min<qsizetype>(raw->size(), 0xFFFF));
            out.append(reinterpret_cast<const char*>(&length), sizeof length);
            out.append(raw->data(), length);
        } else {
            // Padded with zeros or cut to the column's length, because a reader finds the next
            // value by that length alone.
            QByteArray fixed(column.length, '\0');
            std::memcpy(fixed.data(), raw->data(), size_t(std::min<qsizetype>(raw->size(), column.length)));
            out.append(fixed);
        }
    }
    return out;
}

// Scaled integers, times and timestamps go out as text: a double cannot hold every decimal
// exactly, and a QTime stops at milliseconds where Firebird counts 1/10000 s.
QVariant ValueDecoder::value(QByteArrayView raw, const fb::ColumnInfo& column) const
{
    switch (column.sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (column.scale < 0)
            return text(raw, column);
        return integer(raw, column);
    case SQL_FLOAT: return double(load<float>(raw));
    case SQL_DOUBLE: return load<double>(raw);
    case SQL_BOOLEAN: return load<char>(raw) != 0;
    case SQL_TYPE_DATE: return fb::SqlDate::decodeDate(load<ISC_DATE>(raw));
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP: return text(raw, column);
    case SQL_BLOB:
    case SQL_ARRAY: return raw.toByteArray();
    default:
        if (column.isBinaryText())
            return raw.toByteArray();
        return m_codec.decode(raw.data(), raw.size());
    }
}

// Built on parameter, so text and exact value come from one decoding. A FLOAT is marked Single, or
// 0.1 would show the digits it gains when widened to double.
QString ValueDecoder::text(QByteArrayView raw, const fb::ColumnInfo& column) const
{
    return CellValueText(parameter(raw, column), column.sqlType == SQL_FLOAT ? FloatWidth::Single : FloatWidth::Double);
}

QVariant ValueDecoder::sortKey(QByteArrayView raw, const fb::ColumnInfo& column) const
{
    switch (column.sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return integer(raw, column); // one scale per column
    case SQL_FLOAT: return double(load<float>(raw));
    case SQL_DOUBLE: return load<double>(raw);
    case SQL_BOOLEAN: return qint64(load<char>(raw) != 0);
    case SQL_TYPE_DATE: return qint64(load<ISC_DATE>(raw));
    case SQL_TYPE_TIME: return qint64(load<ISC_TIME>(raw));
    case SQL_TIMESTAMP: {
        const auto stamp = load<ISC_TIMESTAMP>(raw);
        // A day has 24 * 3600 * 10000 = 864000000 units, so day 2 at unit 5 gives 1728000005 and
        // keys sort by day, then by time.
        return qint64(stamp.timestamp_date) * 864000000LL + qint64(stamp.timestamp_time);
    }
    default: return text(raw, column);
    }
}

// Unlike value, this keeps the scale and the full fraction of a time in typed form. BLOBs and
// arrays give their id, not their content.
fb::ParameterValue ValueDecoder::parameter(QByteArrayView raw, const fb::ColumnInfo& column) const
{
    switch (column.sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (column.scale < 0)
            return fb::Numeric{integer(raw, column), column.scale};
        return integer(raw, column);
    case SQL_FLOAT: return double(load<float>(raw));
    case SQL_DOUBLE: return load<double>(raw);
    case SQL_BOOLEAN: return load<char>(raw) != 0;
    case SQL_TYPE_DATE: return fb::SqlDate::decodeDate(load<ISC_DATE>(raw));
    case SQL_TYPE_TIME: return fb::TimeOfDay{load<ISC_TIME>(raw)};
    case SQL_TIMESTAMP: {
        const auto stamp = load<ISC_TIMESTAMP>(raw);
        return fb::Timestamp{fb::SqlDate::decodeDate(stamp.timestamp_date), fb::TimeOfDay{stamp.timestamp_time}};
    }
    case SQL_BLOB:
    case SQL_ARRAY: return blobId(raw);
    default:
        if (column.isBinaryText())
            return raw.toByteArray();
        return m_codec.decode(raw.data(), raw.size());
    }
}

ISC_QUAD ValueDecoder::blobId(QByteArrayView raw) const
{
    return load<ISC_QUAD>(raw);
}

QVariant ValueDecoder::unreadableText(QByteArrayView raw, const fb::ColumnInfo& column) const
{
    // The low byte of a text column's subType is its character set, 0 being NONE. Bytes are
    // returned only there and only when the codec cannot reproduce them; otherwise the variant is
    // invalid.
    if (!column.isText() || (column.subType & 0xFF) != 0 || m_codec.readsBack(raw))
        return {};
    return raw.toByteArray();
}

// Booleans and BLOBs fall under Text with the character columns.
CompareKind ColumnCompareKind(const fb::ColumnInfo& column)
{
    switch (column.sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return column.scale < 0 ? CompareKind::Decimal : CompareKind::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE: return CompareKind::Float;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP: return CompareKind::DateTime;
    default: return CompareKind::Text;
    }
}

std::optional<model::TemporalKind> TemporalKindOfColumn(const fb::ColumnInfo& column)
{
    switch (column.sqlType) {
    case SQL_TYPE_DATE: return model::TemporalKind::Date;
    case SQL_TYPE_TIME: return model::TemporalKind::Time;
    case SQL_TIMESTAMP: return model::TemporalKind::Timestamp;
    default: return std::nullopt;
    }
}

// Undoes sortKey for date and time columns; any other type is read as a timestamp. A null key
// would turn into day 0, so the caller has to sort nulls out first.
QDateTime SortKeyDateTime(const QVariant& sortKey, const fb::ColumnInfo& column)
{
    const qint64 key = sortKey.toLongLong();
    switch (column.sqlType) {
    case SQL_TYPE_DATE: return QDateTime(fb::SqlDate::decodeDate(ISC_DATE(key)), QTime(0, 0));
    case SQL_TYPE_TIME: return QDateTime(QDate(1899, 12, 30), fb::TimeOfDay{quint32(key)}.toQTime());
    default: {
        // Days before 17 November 1858 are negative: the day is the floor, the time what is left.
        constexpr qint64 Day = 864000000LL;
        // Division alone rounds towards zero. Key -1 must give day -1 and time 863999999, the last
        // unit of the day before, and not day 0 with a negative time.
        const qint64 days = key >= 0 ? key / Day : -((-key + Day - 1) / Day);
        return QDateTime(fb::SqlDate::decodeDate(ISC_DATE(days)), fb::TimeOfDay{quint32(key - days * Day)}.toQTime());
    }
    }
}

// The row holds only a BLOB's id, so a text BLOB's content has to come from the caller; for other
// columns blobText is ignored.
FilterValue FilterValueOf(const ValueDecoder& decoder, QByteArrayView raw, const fb::ColumnInfo& column,
                          const QString& blobText)
{
    return {column.isTextBlob() ? blobText : decoder.text(raw, column), decoder.parameter(raw, column),
            ColumnCompareKind(column), column.sqlType == SQL_FLOAT};
}

bool SortKeyLess(const QVariant& left, const QVariant& right)
{
    // Nulls sort first, and two nulls are equal: neither is less, as a sort's ordering requires.
    if (!left.isValid() || !right.isValid())
        return !left.isValid() && right.isValid();
    return QVariant::compare(left, right) == QPartialOrdering::Less;
}

} // namespace data
