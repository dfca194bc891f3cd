#pragma once
// The geometry of the import preview, in columns of a fixed-pitch font: the first lines of
// a file laid out by kind (delimited fields re-aligned in columns, fixed-width lines as they
// are), where the column separators stand, which column a click falls in, and how a dragged
// separator snaps. Pure functions; the preview widget only converts pixels.
#include "TextImportRules.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace data {

struct PreviewLayout {
    QStringList lines;    // as shown
    QList<int> separators; // character boundaries (0 = before the first character), ascending
};

// Field j starts after the widths (in columns) of the fields before it plus three blanks each; a
// separator stands after the first of the three blanks (and after the last column).
PreviewLayout LayOutDelimited(const QStringList& lines, const TBisASCIIFormats& formats);
// A separator at the first blank of each run of places blank in every line, and one after
// the last column; places are counted by the measure, as the import cuts the lines.
PreviewLayout LayOutFixed(const QStringList& lines, TColumnMeasure measure = TColumnMeasure::Columns);

// Lines that fit a preview of that height: (height - 38) / (line height + 1), at least 0.
int PreviewLineCount(int clientHeight, int lineHeight);
// A pixel position on the nearest character boundary; a remainder up to half a character
// rounds down.
int SnapToCharacter(int x, int characterWidth);
// Column number of each separator: its place in x order (1 for the leftmost), ties in the
// order given.
QList<int> SeparatorColumns(const QList<int>& separators);

struct PreviewColumn {
    int column = 0;   // the right separator's column number
    int position = 0; // 1-based first character
    int size = 0;
    bool operator==(const PreviewColumn&) const = default;
};
// The column a click at character x (fraction allowed, as pixels / width) falls in: between the
// nearest separator at or left of it (or the left edge) and the nearest one right of it; none
// without a separator to the right.
std::optional<PreviewColumn> ColumnAt(const QList<int>& separators, double x);
// The boundaries of a mapped column: the separators whose column numbers are column - 1 (or the
// left edge) and column; none when the column has no separator.
std::optional<std::pair<int, int>> ColumnBounds(const QList<int>& separators, int column);
// How a fixed-width column of the preview ends in the whole file: the last column runs to the end
// of each line; one followed by a blank in every line shown ends before a blank, so that a value
// that reaches into it refuses its line; else the column ends at its size.
TColumnEnd FixedColumnEnd(const QStringList& lines, const QList<int>& separators, const PreviewColumn& column,
                          TColumnMeasure measure = TColumnMeasure::Columns);

} // namespace data
