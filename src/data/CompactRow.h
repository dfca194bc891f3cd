#pragma once
// Rows of a result kept in compact form: a NULL bitmap, then each non-NULL value in the
// server's own layout (texts with a 16-bit length and CHAR padding dropped, BLOBs and arrays as
// their 8-byte ids). A page of rows is one byte array, so a million rows cost little more than
// their data. Values are turned into Qt types only when a cell asks for them.
#include "GridFilter.h"
#include "fb/ColumnInfo.h"
#include "fb/ParameterValue.h"
#include "fb/TextCodec.h"

#include <QByteArray>
#include <QList>
#include <QVariant>
#include <optional>
#include <vector>

namespace fb {
class Statement;
}

namespace data {

using ResultColumns = QList<fb::ColumnInfo>;
using RawValues = std::vector<std::optional<QByteArrayView>>;

// Appends the statement's current row.
void AppendCompactRow(QByteArray& out, const fb::Statement& statement, const ResultColumns& columns);
// The values of one row, pointing into it; nothing for NULL.
RawValues SplitCompactRow(QByteArrayView row, const ResultColumns& columns);
// One row from values (of the same column types).
QByteArray JoinCompactRow(const RawValues& values, const ResultColumns& columns);
// Bytes the row takes inside a page.
qsizetype CompactRowSize(QByteArrayView page, const ResultColumns& columns);

// What one stored value means, by its column. All functions take a non-NULL value.
class ValueDecoder {
public:
    explicit ValueDecoder(fb::TextCodec codec = fb::TextCodec()) : m_codec(std::move(codec)) {}
    const fb::TextCodec& codec() const { return m_codec; }

    // Integers as qint64, exact numerics and times as exact text, floats as double, booleans,
    // dates as QDate, timestamps as exact text, texts as QString (OCTETS as QByteArray), BLOBs
    // as their id in a QByteArray of 8 bytes.
    QVariant value(QByteArrayView raw, const fb::ColumnInfo& column) const;
    // The value's string form, as the statement gives it (BLOBs and arrays: empty).
    QString text(QByteArrayView raw, const fb::ColumnInfo& column) const;
    // A key that orders values of one column: numbers by value, dates and times in time order.
    QVariant sortKey(QByteArrayView raw, const fb::ColumnInfo& column) const;
    // The value bound back as a parameter, exactly (keys of posts).
    fb::ParameterValue parameter(QByteArrayView raw, const fb::ColumnInfo& column) const;
    ISC_QUAD blobId(QByteArrayView raw) const;
    // The stored bytes of a CHAR or VARCHAR of character set NONE that the set does not read
    // back (a legacy program's bytes of another set); invalid for every other value.
    QVariant unreadableText(QByteArrayView raw, const fb::ColumnInfo& column) const;

private:
    fb::TextCodec m_codec;
};

bool IsBlobColumn(const fb::ColumnInfo& column);


// How the grid's filters compare values of the column.
CompareKind ColumnCompareKind(const fb::ColumnInfo& column);
// Which of date, time and timestamp a column holds; nothing for other columns.
std::optional<model::TemporalKind> TemporalKindOfColumn(const fb::ColumnInfo& column);
// A stored value as the grid's filters see it: its text (`blobText` for a text BLOB), its exact
// typed value and the comparison kind.
FilterValue FilterValueOf(const ValueDecoder& decoder, QByteArrayView raw, const fb::ColumnInfo& column,
                          const QString& blobText = {});
// The date and time a sort key of a date, time or timestamp column stands for.
QDateTime SortKeyDateTime(const QVariant& sortKey, const fb::ColumnInfo& column);
// The grid's order of two values of one column (sort keys; an invalid key is NULL and first).
bool SortKeyLess(const QVariant& left, const QVariant& right);

} // namespace data
