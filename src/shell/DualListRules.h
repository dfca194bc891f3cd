#pragma once
// The rules of the two-list chooser: what moves where, and where its parts sit. Items keep a
// home position (their place in the left list when it was filled); an item moved back returns
// before the first left item whose home is larger, so the left list keeps its first order.
// Items moved together keep their order. Plain functions over plain data.
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <functional>

namespace shell {

struct DualListItem {
    QString caption;
    int image = -1;
    int home = 0;
    bool operator==(const DualListItem&) const = default;
};

// Where an item of that home goes in the left list.
int HomeInsertPosition(const QList<DualListItem>& left, int home);
// Moves the items at `rows` of `left` (every item when `all`) to the end of `right`, in their
// left order; `notify` sees each caption before its item moves. Answers the rows the moved items
// got in `right`.
QList<int> MoveDualListRight(QList<DualListItem>& left, QList<DualListItem>& right, QList<int> rows, bool all,
                             const std::function<void(const QString&)>& notify = {});
// Moves the items at `rows` of `right` (every item when `all`) back to their home places in
// `left`. Answers the rows the moved items got in `left`.
QList<int> MoveDualListLeft(QList<DualListItem>& left, QList<DualListItem>& right, QList<int> rows, bool all,
                            const std::function<void(const QString&)>& notify = {});

// Moves the entry at `from` to `to`; the entries between shift by one towards `from`. Positions
// outside the list change nothing. Answers whether it moved.
template <typename T>
bool MoveItem(QList<T>& list, int from, int to)
{
    if (from < 0 || to < 0 || from >= list.size() || to >= list.size() || from == to)
        return false;
    list.move(from, to);
    return true;
}

// The buttons in their order, as tags 0 to 3.
enum class DualListButton { AddAll, AddSelected, RemoveSelected, RemoveAll };
inline constexpr int DualListButtonCount = 4;

struct DualListGeometry {
    QSize size;
    int buttonWidth = 23;
    int buttonHeight = 22;
    int labelHeight = 15;
    bool centerAlign = false;
    std::array<bool, DualListButtonCount> visible{true, true, true, true};
};

struct DualListLayout {
    QRect leftLabel;
    QRect leftList;
    QRect rightLabel;
    QRect rightList;
    std::array<QRect, DualListButtonCount> buttons;
};

// Lists of width (W - B - 8) / 2 under their labels, the buttons between them: stacked from the
// lists' top (2, 30 and 2 pixels apart; hidden buttons keep their places) or, centred, only the
// visible ones 10 pixels apart.
DualListLayout LayoutDualList(const DualListGeometry& geometry);

} // namespace shell
