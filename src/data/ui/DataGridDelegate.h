#pragma once
// Paints the cells of a data grid: the current row on the row colour with white text (but for
// the focused cell of a focused grid), NULL cells as the NULL text in the NULL colour, and
// every other record striped when stripes are on. The editor of a number's cell takes only
// what can make a number.
#include <QColor>
#include <QStyledItemDelegate>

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
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    GridColors m_colors;
};

} // namespace data
