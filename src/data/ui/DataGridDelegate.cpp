#include "DataGridDelegate.h"

#include "data/DataRoles.h"
#include "data/GridFilter.h"
#include "kito/NumberForm.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace data {

DataGridDelegate::DataGridDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void DataGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell(option);
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool currentRow = view && view->currentIndex().isValid() && view->currentIndex().row() == index.row();
    const bool focusedCell = view && view->hasFocus() && view->currentIndex() == index;
    const bool selected = option.state & QStyle::State_Selected;
    const bool rowColoured = currentRow && !focusedCell;
    // The base class sets the background from the model, so the row and stripe colours are
    // painted here first.
    if (rowColoured) {
        painter->fillRect(option.rect, m_colors.row);
        cell.palette.setColor(QPalette::Text, Qt::white);
        cell.palette.setColor(QPalette::HighlightedText, Qt::white);
        cell.state &= ~QStyle::State_Selected;
    } else if (m_colors.stripes && index.row() % 2 == 1 && !selected) {
        painter->fillRect(option.rect, m_colors.stripe);
    }
    if (!index.data(IsNullRole).toBool()) {
        QStyledItemDelegate::paint(painter, cell, index);
        return;
    }
    if (selected && !rowColoured)
        painter->fillRect(option.rect, option.palette.color(QPalette::Highlight));
    painter->save();
    if (rowColoured)
        painter->setPen(Qt::white);
    else if (selected)
        painter->setPen(option.palette.color(QPalette::HighlightedText));
    else
        painter->setPen(m_colors.null);
    const QRect area = option.rect.adjusted(2, 0, -2, 0);
    const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    const QString shown = option.fontMetrics.elidedText(m_colors.nullText, Qt::ElideRight, area.width());
    painter->drawText(area, int((alignment ? alignment : Qt::AlignLeft | Qt::AlignVCenter) | Qt::AlignVCenter), shown);
    painter->restore();
}

QWidget* DataGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line)
        return editor;
    // A number's cell takes what can make a number in the user's number form, its grouping marks
    // included (the grid shows 1000 as "1.000" under de_DE): a letter typed there goes nowhere,
    // rather than to the server at Post. The model reads the whole text when it is handed over.
    const kito::NumberForm form = kito::NumberForm::current();
    const QString group = form.groupMark().isSpace() ? QStringLiteral(" \\x{00A0}\\x{202F}")
                                                     : QRegularExpression::escape(QString(form.groupMark()));
    const QString whole = QStringLiteral("[+-]?[0-9%1]*").arg(group);
    const QString fraction = QStringLiteral("(%1[0-9]*)?").arg(QRegularExpression::escape(QString(form.decimalMark())));
    QString pattern;
    switch (CompareKind(index.data(CompareKindRole).toInt())) {
    case CompareKind::Integer: pattern = whole; break;
    case CompareKind::Decimal: pattern = whole + fraction; break;
    case CompareKind::Float: pattern = whole + fraction + QStringLiteral("([eE][+-]?[0-9]*)?"); break;
    case CompareKind::Text:
    case CompareKind::DateTime: break;
    }
    if (!pattern.isEmpty())
        line->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), line));
    return editor;
}

void DataGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // An emptied text stays an empty string; NULL comes only from "Set To &NULL". A cell the
    // user did not type into keeps its value, NULL included, and is not posted.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        if (!line->isModified() || model->setData(index, line->text(), Qt::EditRole))
            return;
        QWidget* viewport = editor->parentWidget();
        auto* view = viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
        if (!view)
            return;
        m_refused = RefusedText{QPersistentModelIndex(index), line->text()};
        // Once this editor has gone.
        QTimer::singleShot(0, view, [this, view] {
            if (!m_refused || !m_refused->index.isValid() || m_refused->index.model() != view->model()) {
                m_refused.reset();
                return;
            }
            const QModelIndex cell = m_refused->index;
            view->setCurrentIndex(cell);
            view->edit(cell);
            m_refused.reset(); // taken by setEditorData, or the cell cannot be edited now
            // The text comes back as it was typed, the cursor after it, not selected for the
            // next key to replace.
            if (m_reopened) {
                m_reopened->deselect();
                m_reopened->end(false);
            }
            m_reopened.clear();
        });
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void DataGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && m_refused && m_refused->index == index) {
        line->setText(m_refused->text);
        line->setModified(true);
        m_refused.reset();
        m_reopened = line;
        return;
    }
    // A number is edited as its exact value in the user's number form, which the model reads.
    const CompareKind kind = CompareKind(index.data(CompareKindRole).toInt());
    if (line && (kind == CompareKind::Integer || kind == CompareKind::Decimal || kind == CompareKind::Float)) {
        line->setText(kito::NumberForm::current().fromC(index.data(Qt::EditRole).toString()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

} // namespace data
