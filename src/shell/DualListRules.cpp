/*
 * Moves items between two lists and computes the rectangles of the chooser's parts. Both moves
 * first normalize the chosen rows, then collect the items in row order, and only then delete them
 * from their source. The home position travels inside the item, so the right list needs no order
 * of its own for an item to find its way back.
 */
#include "DualListRules.h"

#include <algorithm>

namespace shell {

namespace {

QList<int> chosenRows(QList<int> rows, bool all, qsizetype count)
{
    if (all) {
        rows.clear();
        for (int row = 0; row < count; ++row)
            rows << row;
        return rows;
    }
    // The moves delete by row from the end, which needs ascending rows without repeats: rows 2, 0,
    // 2 of three become 0, 2.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.removeIf([count](int row) { return row < 0 || row >= count; });
    return rows;
}

} // namespace

int HomeInsertPosition(const QList<DualListItem>& left, int home)
{
    for (int row = 0; row < left.size(); ++row) {
        // Strictly larger, so an item goes behind those with an equal home. With homes 0, 3, 5 on
        // the left, home 4 gets row 2 and home 9 the end.
        if (left.at(row).home > home)
            return row;
    }
    return int(left.size());
}

QList<int> MoveDualListRight(QList<DualListItem>& left, QList<DualListItem>& right, QList<int> rows, bool all,
                             const std::function<void(const QString&)>& notify)
{
    rows = chosenRows(std::move(rows), all, left.size());
    QList<int> placed;
    for (int row : std::as_const(rows)) {
        if (notify)
            notify(left.at(row).caption);
        placed << int(right.size());
        right << left.at(row);
    }
    // From the highest row down, so that a removal does not shift the rows still to be removed.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        left.removeAt(*row);
    return placed;
}

QList<int> MoveDualListLeft(QList<DualListItem>& left, QList<DualListItem>& right, QList<int> rows, bool all,
                            const std::function<void(const QString&)>& notify)
{
    rows = chosenRows(std::move(rows), all, right.size());
    QList<DualListItem> moving;
    for (int row : std::as_const(rows)) {
        if (notify)
            notify(right.at(row).caption);
        moving << right.at(row);
    }
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        right.removeAt(*row);
    for (const DualListItem& item : std::as_const(moving))
        left.insert(HomeInsertPosition(left, item.home), item);
    QList<int> placed;
    // Looked up after the last insert, because a later item can push an earlier one down: homes 5
    // and then 2, moved into an empty list, end at rows 1 and 0.
    for (const DualListItem& item : std::as_const(moving))
        placed << int(left.indexOf(item));
    return placed;
}

DualListLayout LayoutDualList(const DualListGeometry& g)
{
    DualListLayout layout;
    const int width = g.size.width();
    const int height = g.size.height();
    const int b = g.buttonWidth;
    // The 8 is a gap of 4 pixels on either side of the buttons. A width of 231 with buttons of 23
    // gives lists of 100.
    const int listWidth = std::max(0, (width - b - 8) / 2);
    layout.leftLabel = QRect(0, 0, listWidth, g.labelHeight);
    const int listTop = g.labelHeight + 2;
    const int listHeight = std::max(0, height - g.labelHeight - 2);
    layout.leftList = QRect(0, listTop, listWidth, listHeight);

    const int buttonLeft = listWidth + 4;
    int firstVisible = -1;
    if (g.centerAlign) {
        const int count = int(std::count(g.visible.begin(), g.visible.end(), true));
        const int step = g.buttonHeight + 10;
        const int top = listTop + (listHeight - count * step) / 2;
        int i = 0;
        for (int button = 0; button < DualListButtonCount; ++button) {
            if (!g.visible[button])
                continue;
            // Only visible buttons advance i, so they close ranks; a hidden one keeps its null
            // rectangle.
            layout.buttons[button] = QRect(buttonLeft, top + i * step, b, g.buttonHeight);
            ++i;
        }
    } else {
        // The gap stands above the button of the same index. With the default heights the tops are
        // 17, 41, 93 and 117.
        const std::array<int, DualListButtonCount> gaps{0, 2, 30, 2};
        int top = listTop;
        for (int button = 0; button < DualListButtonCount; ++button) {
            if (button > 0)
                top += g.buttonHeight + gaps[button];
            layout.buttons[button] = QRect(buttonLeft, top, b, g.buttonHeight);
        }
    }
    for (int button = 0; button < DualListButtonCount && firstVisible < 0; ++button) {
        if (g.visible[button])
            firstVisible = button;
    }
    // QRect::right() is the last pixel inside, hence the 1 before the gap of 4: a button at 104,
    // 23 wide, ends at 126 and the right list starts at 131. A visible button is needed here,
    // since a hidden one may have no place; without one the right list follows the left directly.
    const int rightLeft = firstVisible >= 0 ? layout.buttons[firstVisible].right() + 1 + 4
                                            : layout.leftList.right() + 1 + 4;
    layout.rightLabel = QRect(rightLeft, 0, listWidth, g.labelHeight);
    layout.rightList = QRect(rightLeft, listTop, listWidth, listHeight);
    return layout;
}

} // namespace shell
