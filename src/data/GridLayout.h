#pragma once
// The grid layout a data frame keeps inside its window's state: the page tab and, per column in
// display order, its field name and width. The stream is little-endian 16-bit words: the magic
// 35000, items (35010 with a length word and the tab index; 35020 without one, then the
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
    bool operator==(const GridLayout&) const = default;
};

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
