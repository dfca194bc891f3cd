#pragma once
// The code-insight list: a small frameless tool window that shows the names the user may insert
// at the caret of an SQL editor, each with the caption of its kind and an optional hint text.
// It never takes the focus: clicks select items while the caret keeps blinking in the editor
// (Editor). One instance lives from start-up to exit (CodeInsightWindows.h); UI thread only.
#include "sql/InsightListModel.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

class QListView;

namespace sql {

// Paints an item: the kind caption, the name in bold in a column of its own, the hint after it.
class InsightItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where the names start: a blank and "Procedure", then the width of "W".
    static int nameColumn(const QFontMetrics& metrics);
};

class TInsightListF : public QWidget {
    Q_OBJECT
public:
    explicit TInsightListF(QWidget* parent = nullptr);

    // The editor that keeps (and gets back) the focus; set by the frame before it shows the list.
    QPointer<QWidget> Editor;

    bool AddItem(const QString& name, InsightItemKind kind, const QString& hint, const QString& prefix);
    void ClearItems();
    InsightItemKind GetItemKind(int index) const { return m_model.GetItemKind(index); }
    QString GetItemText(int index) const { return m_model.GetItemText(index); }
    int count() const { return m_model.rowCount(); }
    InsightListModel& model() { return m_model; }
    QListView& ListBox() { return *m_list; }
    // Selects the first item alone (the frame does so after filling the list).
    void selectFirst();
    // The selected items' rows, in list order.
    QList<int> selectedRows() const;
    // Moves the list by dx, dy when it is visible.
    void MoveInsightList(int dx, int dy);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void giveFocusBack();

    InsightListModel m_model;
    QListView* m_list = nullptr;
};

} // namespace sql
