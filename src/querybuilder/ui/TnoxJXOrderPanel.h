#pragma once
// The "Sorting" page of the query builder: the output names not sorted yet on the left, the
// ORDER BY list with "Ascending" or "Descending" on the right, and the buttons "Add", "Remove",
// the order button ("A..Z" / "Z..A"), "Up" and "Down". Edits go to the builder's sort list.
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace querybuilder {

class QueryModel;

class TnoxJXOrderPanel : public QWidget {
    Q_OBJECT
public:
    explicit TnoxJXOrderPanel(QueryModel& model, QWidget* parent = nullptr);

    // Drops entries whose output name is gone, refills the names and the sorted list.
    void RefreshNames();

    QListWidget* names() const { return m_names; }
    QTreeWidget* sorted() const { return m_sorted; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* orderButton() const { return m_order; }
    QPushButton* upButton() const { return m_up; }
    QPushButton* downButton() const { return m_down; }

signals:
    void edited();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Names dragged onto the sorted list are added, sorted entries dragged back are removed.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The current row of the sorted list when the sort list has that entry, else -1.
    int currentSortIndex() const;
    void updateButtons();
    void addSelected();
    void removeSelected();
    void toggleSelected();
    void moveSelected(int step);
    void selectSorted(int index);

    QueryModel& m_query;
    QLabel* m_label;
    QListWidget* m_names;
    QTreeWidget* m_sorted;
    QPushButton* m_add;
    QPushButton* m_remove;
    QPushButton* m_order;
    QPushButton* m_up;
    QPushButton* m_down;
};

} // namespace querybuilder
