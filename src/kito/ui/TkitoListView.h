#pragma once
// The report list of the program's windows: columns with a caption and sub-items, sorting by
// a click on a column header (the same header again flips the direction) with the arrow in
// the header, integer sorting of right-aligned columns under lvmJustify, a last column that
// fills the width (AutoWidth), a switch that forbids resizing columns, striped rows, hot
// tracking that selects the item under the mouse, and column-resize notices. A cell that holds
// a value under SortKeyRole (a number, a date, a time) sorts by that value, not by its text.
#include "kito/ListViewSort.h"

#include <QColor>
#include <QTreeWidget>

namespace kito {

class TkitoListView : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int SortKeyRole = Qt::UserRole + 0x4c0;

    explicit TkitoListView(QWidget* parent = nullptr);

    bool AutoWidth() const { return m_autoWidth; }
    void SetAutoWidth(bool on);
    bool AutoSort() const { return m_autoSort; }
    void SetAutoSort(bool on) { m_autoSort = on; }
    bool CanColResize() const { return m_canColResize; }
    void SetCanColResize(bool on);
    bool Striply() const { return m_striply; }
    void SetStriply(bool on);
    QColor StriplyColor() const { return m_striplyColor; }
    void SetStriplyColor(const QColor& color);
    bool HotTrack() const { return m_hotTrack; }
    void SetHotTrack(bool on);
    TColumnSortType ColumnSortType() const { return m_sortType; }
    void SetColumnSortType(TColumnSortType type) { m_sortType = type; }
    TSelectSortMetod SelectSortMetod() const { return m_sortMethod; }
    void SetSelectSortMetod(TSelectSortMetod method) { m_sortMethod = method; }

    // Header captions, one column each.
    void SetColumns(const QStringList& captions);
    Qt::Alignment ColumnAlignment(int column) const;
    void SetColumnAlignment(int column, Qt::Alignment alignment);
    // A new item with its caption and sub-items.
    QTreeWidgetItem* AddItem(const QStringList& texts);
    // The value a cell sorts by in place of its text.
    static void SetSortKey(QTreeWidgetItem* item, int column, const QVariant& key);

    int SortColumn() const { return m_sort.column; }
    bool Ascending() const { return m_sort.ascending; }
    void SortByColumn(int column);
    // Odd rows in the stripe colour while Striply is on.
    void GetItemColor(int itemIndex, QColor& color) const;

signals:
    void columnClick(int column);
    void beforeColResize(int column);
    void afterColResize(int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void ColClick(int column);
    void applyResizeMode();
    int dividerAt(int x) const;

    bool m_autoWidth = false;
    bool m_autoSort = true;
    bool m_canColResize = true;
    bool m_striply = false;
    QColor m_striplyColor = QColor(0xE8, 0xE8, 0xE8);
    bool m_hotTrack = false;
    TColumnSortType m_sortType = TColumnSortType::lvsString;
    TSelectSortMetod m_sortMethod = TSelectSortMetod::lvmManual;
    ListViewSortState m_sort;
    int m_resizing = -1;
};

} // namespace kito
