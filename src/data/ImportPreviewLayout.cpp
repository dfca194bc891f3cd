/*
 * Computes where the text and the column separators of an import preview stand, and turns
 * positions back into columns. The two LayOut functions build the lines and separators; ColumnAt
 * and ColumnBounds read such separators through SeparatorColumns, so they also work while a list
 * is out of order. FixedColumnEnd uses a column found this way to choose how it ends.
 */
#include "ImportPreviewLayout.h"

#include "kito/DisplayColumns.h"

#include <algorithm>
#include <numeric>

namespace data {

namespace {
constexpr int ColumnGap = 3;
}

PreviewLayout LayOutDelimited(const QStringList& lines, const TBisASCIIFormats& formats)
{
    QList<QStringList> split;
    QList<int> widths;
    for (const QString& line : lines) {
        QStringList fields;
        for (const TextField& field : SplitDelimited(line, formats.FieldSeparator, formats.StringDelimiter).fields) {
            QString text = field.text;
            // A line break inside a field becomes one visible character, so the record stays on
            // one preview line.
            text.replace(QLatin1Char('\n'), QChar(0x21B5));
            fields << text;
        }
        if (!fields.isEmpty())
            fields.back() = fields.back().trimmed();
        for (int j = 0; j < fields.size(); ++j) {
            if (j >= widths.size())
                widths << 0;
            widths[j] = std::max(widths[j], kito::DisplayColumns(fields[j]));
        }
        split << fields;
    }
    PreviewLayout layout;
    QList<int> starts;
    int start = 0;
    for (int width : widths) {
        starts << start;
        // Widths 2 and 4 give starts 0 and 5 and separators 3 and 10.
        layout.separators << start + width + 1;
        start += width + ColumnGap;
    }
    for (const QStringList& fields : split) {
        QString shown;
        for (int j = 0; j < fields.size(); ++j) {
            // Padding is counted in display columns, not in characters, so wide characters do not
            // push later fields out of line.
            shown += QString(std::max(0, starts[j] - kito::DisplayColumns(shown)), QLatin1Char(' '));
            shown += fields[j];
        }
        layout.lines << shown;
    }
    return layout;
}

PreviewLayout LayOutFixed(const QStringList& lines, TColumnMeasure measure)
{
    PreviewLayout layout{lines, {}};
    if (lines.isEmpty())
        return layout;
    QStringList characters;
    for (const QString& line : lines)
        characters << OneUnitPerPlace(line, measure);
    QString mask = characters.front();
    for (const QString& line : std::as_const(characters))
        mask = MergeMask(mask, line, QLatin1Char(' '));
    // A separator needs a non-blank place before it, so leading blanks give none: the mask "ab
    // cd" has one at 2.
    for (int i = 1; i < mask.size(); ++i)
        if (mask[i] == QLatin1Char(' ') && mask[i - 1] != QLatin1Char(' '))
            layout.separators << i;
    int end = 0;
    for (const QString& line : std::as_const(characters)) {
        qsizetype last = line.size();
        while (last > 0 && line[last - 1] == QLatin1Char(' '))
            --last;
        end = std::max(end, int(last));
    }
    // Where some lines go on with blanks, the loop above may already have set a separator at the
    // end of the text; a second one there would make an empty column.
    if (layout.separators.isEmpty() || layout.separators.back() < end)
        layout.separators << end;
    return layout;
}

TColumnEnd FixedColumnEnd(const QStringList& lines, const QList<int>& separators, const PreviewColumn& column,
                          TColumnMeasure measure)
{
    if (!separators.isEmpty() && column.column == separators.size())
        return TColumnEnd::LineEnd;
    // The 0-based place just behind the column: position 4 and size 3 cover places 3 to 5, so
    // place 6 is tested. A line that ends before it counts as blank there.
    const qsizetype after = column.position - 1 + column.size;
    for (const QString& line : lines) {
        const QString characters = OneUnitPerPlace(line, measure);
        if (after < characters.size() && characters[after] != QLatin1Char(' '))
            return TColumnEnd::AtSize;
    }
    return TColumnEnd::BeforeBlank;
}

int PreviewLineCount(int clientHeight, int lineHeight)
{
    return std::max(0, (clientHeight - 38) / (lineHeight + 1));
}

// With a width of 8, x = 12 goes to 8 and x = 13 goes to 16. Without a usable width x comes back
// unchanged.
int SnapToCharacter(int x, int characterWidth)
{
    if (characterWidth <= 0)
        return x;
    const int whole = x / characterWidth;
    const int remainder = x % characterWidth;
    return (remainder * 2 <= characterWidth ? whole : whole + 1) * characterWidth;
}

// Sorts indexes and not values, so the result lines up with the input: {20, 5, 12} gives {3, 1,
// 2}.
QList<int> SeparatorColumns(const QList<int>& separators)
{
    QList<int> order(separators.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return separators[a] < separators[b]; });
    QList<int> columns(separators.size());
    for (int rank = 0; rank < order.size(); ++rank)
        columns[order[rank]] = rank + 1;
    return columns;
}

std::optional<PreviewColumn> ColumnAt(const QList<int>& separators, double x)
{
    const QList<int> columns = SeparatorColumns(separators);
    int left = 0;
    int right = -1;
    for (int i = 0; i < separators.size(); ++i) {
        if (separators[i] <= x)
            left = std::max(left, separators[i]);
        else if (right < 0 || separators[i] < separators[right])
            right = i;
    }
    if (right < 0)
        return std::nullopt;
    const int position = left + 1;
    // For separators 5, 12 and 20, a click at 7 gives column 2, position 6 and size 7.
    return PreviewColumn{columns[right], position, separators[right] - position + 1};
}

std::optional<std::pair<int, int>> ColumnBounds(const QList<int>& separators, int column)
{
    const QList<int> columns = SeparatorColumns(separators);
    // Stays 0 for column 1, as no separator has the number 0.
    int left = 0;
    std::optional<int> right;
    for (int i = 0; i < separators.size(); ++i) {
        if (columns[i] == column - 1)
            left = separators[i];
        if (columns[i] == column)
            right = separators[i];
    }
    if (!right)
        return std::nullopt;
    return std::pair{left, *right};
}

} // namespace data
