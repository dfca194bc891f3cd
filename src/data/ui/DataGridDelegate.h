#pragma once
// Paints the cells of a data grid: the current row on the row colour with white text (but for
// the focused cell of a focused grid), NULL cells as the NULL text in the NULL colour, and
// every other record striped when stripes are on. The editor of a number's cell takes only
// what can make a number; a text the model refuses opens its editor again, holding it.
#include <QColor>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

#include <optional>

namespace data {

struct GridColors {
    QColor row{0, 0, 0x80};
    QColor stripe;
    QColor null{Qt::gray};
    QString nullText;
    bool stripes = false;
};

class DataGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DataGridDelegate(QObject* parent = nullptr);
    void setColors(const GridColors& colors) { m_colors = colors; }
    const GridColors& colors() const { return m_colors; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A number's cell takes only what can make a number of its kind.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // A text the model refuses (bytes that are no hexadecimal digits) is not lost behind the
    // model's message: the cell's editor opens again holding it, for the user to correct or
    // to drop with Escape.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    struct RefusedText {
        QPersistentModelIndex index;
        QString text;
    };
    GridColors m_colors;
    mutable std::optional<RefusedText> m_refused;
    mutable QPointer<QLineEdit> m_reopened;
};

} // namespace data
