#pragma once
// The grid layout a data frame keeps inside its window's state: the page tab, what the columns
// belong to, and per column in display order its field name and width. The stream is
// little-endian 16-bit words: the magic 35000, items (35010 with a length word and the tab
// index; 35030 with a length word and the source key's bytes; 35020 without one, then the
// column count and per column the width and the name as a counted string) and a closing 0.
// Readers skip unknown items by their length and never read past the end.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace data {

struct GridLayoutColumn {
    QString fieldName;
    quint16 width = 0;
    bool operator==(const GridLayoutColumn&) const = default;
};

struct GridLayout {
    quint16 tabIndex = 0;
    QList<GridLayoutColumn> columns;
    QByteArray sourceKey; // empty in streams written before keys were kept
    bool operator==(const GridLayout&) const = default;
};

// What a layout's columns belong to: the table of a table's grid, else the statement (its text
// with runs of white space made one blank).
QByteArray GridLayoutKey(const QString& tableName, const QString& sql);
// The stored columns apply to the grid of that source: a layout kept for the same source, or
// one without a key kept by a table's grid. A statement's columns never take the order that
// another statement's grid left behind.
bool GridLayoutApplies(const GridLayout& layout, const QString& tableName, const QString& sql);

// Nothing when a column name does not fit a 16-bit count.
std::optional<QByteArray> SaveGridLayout(const GridLayout& layout);
// Nothing for an empty stream or one without the magic. A stream cut short keeps the tab and
// the columns read in full before the cut.
std::optional<GridLayout> LoadGridLayout(const QByteArray& stream);

// Where the stored columns go among the current fields: for each stored entry whose field
// exists, in stored order, the field's index and width. Entries of missing fields are skipped.
struct PlacedColumn {
    int field = -1;
    int width = 0;
    bool operator==(const PlacedColumn&) const = default;
};
QList<PlacedColumn> PlaceGridLayout(const GridLayout& layout, const QStringList& fieldNames);

} // namespace data
