/*
 * Shows the select list as an editable three-column table and passes cell edits, row deletions,
 * row drags and field drops on to the shared QueryModel. The table model keeps no rows itself: it
 * reads the select list on demand and appends one blank entry row, so it has to be refreshed after
 * a change and before new indexes are made. An edit runs from the delegate through setData to the
 * QueryModel, then back out through onEdited and the two edited signals. Fields from the diagram
 * can be dropped only once a work area has been set.
 */
#include "TnoxJXSelectPanel.h"

#include "TnoxJXWorkArea.h"
#include "kito/ui/GuardedCall.h"
#include "kito/ui/MessageBoxes.h"
#include "querybuilder/QueryModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace querybuilder {

namespace {

// A line edit for the output name, drop-down lists for the aggregate and the expression.
class SelectCellDelegate : public QStyledItemDelegate {
public:
    SelectCellDelegate(QueryModel& query, QObject* parent) : QStyledItemDelegate(parent), m_query(query) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        if (index.column() == 0)
            return new QLineEdit(parent);
        auto* combo = new QComboBox(parent);
        // The expression takes typed text as well as a listed field; the aggregate has to be
        // picked from its list.
        combo->setEditable(index.column() == 2);
        // The field list is read when the editor opens, so it matches the query at that moment.
        combo->addItems(index.column() == 1 ? aggregates() : m_query.availableFields());
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setText(text);
            line->selectAll();
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // An expression that is not among the listed fields, such as a typed formula, is kept
            // as free text instead of being replaced by a list entry.
            const int at = combo->findText(text);
            if (at >= 0)
                combo->setCurrentIndex(at);
            else if (combo->isEditable())
                combo->setEditText(text);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            model->setData(index, line->text(), Qt::EditRole);
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(index, combo->currentText(), Qt::EditRole);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect.adjusted(0, 0, 1, 0));
    }

private:
    QueryModel& m_query;
};

} // namespace

SelectGridModel::SelectGridModel(QueryModel& model, QObject* parent) : QAbstractTableModel(parent), m_query(model) {}

int SelectGridModel::rowCount(const QModelIndex& parent) const
{
    // The extra row is the entry row: 3 select rows give 4, and row 3 has no SelectRow behind it.
    // Code below tests row < rowCount() - 1 to tell the two apart.
    return parent.isValid() ? 0 : int(m_query.select().rows().size()) + 1;
}

int SelectGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant SelectGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const auto& rows = m_query.select().rows();
    // The entry row must leave here, before rows is indexed past its end.
    if (index.row() >= int(rows.size()))
        return QString();
    const SelectRow& row = rows[std::size_t(index.row())];
    switch (index.column()) {
    case 0:
        return row.outputName;
    case 1:
        return row.aggregate;
    default:
        return row.expression;
    }
}

QVariant SelectGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    static const char* const Headers[] = {"Name of output field", "Agregate", "Name source field"};
    return section >= 0 && section < 3 ? tr(Headers[section]) : QVariant();
}

Qt::ItemFlags SelectGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The entry row takes an expression; its other cells follow once the row exists.
    if (index.row() < int(m_query.select().rows().size()) || index.column() == 2)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool SelectGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    // The entry row's number equals the size of the select list, so QueryModel receives an index
    // one past its last row when a new expression is typed there.
    const bool ok = kito::RunGuarded([&] { m_query.setSelectCell(index.row(), index.column(), value.toString()); });
    // Runs after a failed edit too, so the cells go back to what the QueryModel holds.
    refresh();
    if (onEdited)
        onEdited();
    return ok;
}

void SelectGridModel::refresh()
{
    // The list has already changed inside QueryModel, too late for row insert or remove signals,
    // hence the full reset. Views lose their current cell and selection by it, so callers that
    // need a current cell set it again afterwards.
    beginResetModel();
    endResetModel();
}

TnoxJXSelectGrid::TnoxJXSelectGrid(QueryModel& model, QWidget* parent) : QTableView(parent), m_model(model)
{
    setModel(&m_model);
    // A view does not take ownership of its delegate; the parent passed here deletes it.
    setItemDelegate(new SelectCellDelegate(model, this));
    m_model.onEdited = [this] { emit edited(); };
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // fitColumns keeps the three columns within the viewport, so there is nothing to scroll
    // sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->hide();
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
}

void TnoxJXSelectGrid::fitColumns()
{
    const int width = viewport()->width();
    setColumnWidth(0, width * 40 / 100);
    setColumnWidth(1, width * 10 / 100);
    // The last column takes what integer division leaves over, less 2 pixels. A width of 333 gives
    // 133, 33 and 165.
    setColumnWidth(2, width - width * 40 / 100 - width * 10 / 100 - 2);
}

void TnoxJXSelectGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    fitColumns();
}

void TnoxJXSelectGrid::deleteCurrentRow(bool ask)
{
    kito::RunGuarded([&] {
        // With no current cell the entry row is chosen, and judging it is left to deleteSelectRow.
        // If that throws, the refresh, the new current cell and the signal are skipped.
        const int row = currentIndex().isValid() ? currentIndex().row() : m_model.rowCount() - 1;
        if (ask && kito::KtMessageDlg(tr("Are you sure want to delete current row?"), kito::MsgDlgType::Confirmation,
                                      kito::MsgDlgBtn::YesNo) != kito::ModalResult::Yes)
            return;
        m_model.query().deleteSelectRow(row);
        m_model.refresh();
        // The row below has moved up into the freed number and becomes current. Deleting row 2 of
        // 3 select rows makes row 2 current again, now the entry row.
        setCurrentIndex(m_model.index(std::min(row, m_model.rowCount() - 1), 0));
        emit edited();
    });
}

void TnoxJXSelectGrid::keyPressEvent(QKeyEvent* event)
{
    // Enter opens the editor on the current cell, but while one is open the key goes to the base
    // class. Delete without Ctrl goes there as well.
    if (state() != QAbstractItemView::EditingState && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && currentIndex().isValid()) {
        edit(currentIndex());
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() & Qt::ControlModifier) {
        deleteCurrentRow(true);
        return;
    }
    QTableView::keyPressEvent(event);
}

void TnoxJXSelectGrid::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex at = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    // deleteCurrentRow works on the current cell, so the clicked cell has to become current first.
    // A click on blank space keeps the old one.
    if (at.isValid())
        setCurrentIndex(at);
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(tr("Delete current row")), &QAction::triggered, this, [this] { deleteCurrentRow(false); });
    menu->popup(event->globalPos());
}

const char* const TnoxJXSelectGrid::RowMimeType = "application/x-orvandale-select-row";

QMimeData* TnoxJXSelectGrid::rowMimeData(int row) const
{
    auto* data = new QMimeData;
    // The data is this grid's address and the row, joined by a colon; row 2 ends in ":2".
    // draggedSelectRow compares the address to turn down rows dragged from another grid.
    data->setData(QString::fromLatin1(RowMimeType),
                  QByteArray::number(quintptr(this)) + ':' + QByteArray::number(row));
    return data;
}

int TnoxJXSelectGrid::draggedSelectRow(const QMimeData* data) const
{
    if (!data || !data->hasFormat(QString::fromLatin1(RowMimeType)))
        return -1;
    const QList<QByteArray> parts = data->data(QString::fromLatin1(RowMimeType)).split(':');
    if (parts.size() != 2 || parts.front().toULongLong() != quintptr(this))
        return -1;
    bool ok = false;
    const int row = parts.back().toInt(&ok);
    // The row is checked against the present count, without the entry row: with 3 select rows, 0
    // to 2 pass and 3 gives -1.
    return ok && row >= 0 && row < m_model.rowCount() - 1 ? row : -1;
}

int TnoxJXSelectGrid::rowDropTarget(QDropEvent* event) const
{
    const int from = draggedSelectRow(event->mimeData());
    // Off the cells indexAt returns an invalid index, whose row is -1, so a row cannot be dropped
    // on blank space.
    const int to = indexAt(event->position().toPoint()).row();
    return from >= 0 && to >= 0 && to < m_model.rowCount() - 1 && to != from ? to : -1;
}

void TnoxJXSelectGrid::mousePressEvent(QMouseEvent* event)
{
    QTableView::mousePressEvent(event);
    const int row = indexAt(event->position().toPoint()).row();
    // A press with another button, on the entry row or on blank space stores -1, which keeps
    // mouseMoveEvent from starting a drag.
    m_pressRow = event->button() == Qt::LeftButton && row >= 0 && row < m_model.rowCount() - 1 ? row : -1;
    m_pressPoint = event->position().toPoint();
}

void TnoxJXSelectGrid::mouseMoveEvent(QMouseEvent* event)
{
    // Two pixels of movement are enough to start the drag. Returning before the base class keeps
    // the same movement from also being handled as a selection.
    if (m_pressRow >= 0 && event->buttons() & Qt::LeftButton
        && (event->position().toPoint() - m_pressPoint).manhattanLength() > 1 && state() != EditingState) {
        startRowDrag();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void TnoxJXSelectGrid::startRowDrag()
{
    auto* drag = new QDrag(this);
    drag->setMimeData(rowMimeData(m_pressRow));
    // Cleared before exec(), which blocks until the drop and may swallow the mouse release; a
    // leftover row would start a second drag on the next move.
    m_pressRow = -1;
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

bool TnoxJXSelectGrid::acceptsDrop(QDropEvent* event) const
{
    // A row drag needs another select row under the pointer, while a field may be dropped anywhere
    // on the grid, blank space included.
    if (rowDropTarget(event) >= 0)
        return true;
    if (!m_area)
        return false;
    const TnoxJXListItem* row = m_area->draggedRow(event->mimeData());
    return row && row->Kind == RowKind::Field;
}

void TnoxJXSelectGrid::dragEnterEvent(QDragEnterEvent* event)
{
    // A row drag starts above its own row, where acceptsDrop says no. It is accepted here
    // regardless, because Qt sends no move events after an ignored enter.
    if (draggedSelectRow(event->mimeData()) >= 0 || acceptsDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TnoxJXSelectGrid::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptsDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TnoxJXSelectGrid::dropEvent(QDropEvent* event)
{
    if (!acceptsDrop(event))
        return event->ignore();
    event->acceptProposedAction();
    // The drag data still names the old position, so it is read before the list is reordered and
    // refreshed.
    if (const int to = rowDropTarget(event); to >= 0) {
        m_model.query().moveSelectRow(draggedSelectRow(event->mimeData()), to);
        m_model.refresh();
        setCurrentIndex(m_model.index(to, 0));
        emit edited();
        return;
    }
    kito::RunGuarded([&] {
        const QModelIndex at = indexAt(event->position().toPoint());
        // A field dropped on blank space goes to the entry row: row 3 when there are 3 select
        // rows. m_area is not null here, since acceptsDrop passed without a row target.
        const int row = at.isValid() ? at.row() : m_model.rowCount() - 1;
        m_model.query().dropSelectField(row, *m_area->draggedRow(event->mimeData()));
        m_model.refresh();
        setCurrentIndex(m_model.index(row, 0));
        emit edited();
    });
}

TnoxJXSelectPanel::TnoxJXSelectPanel(QueryModel& model, QWidget* parent)
    : QWidget(parent), m_query(model), m_distinct(new QCheckBox(tr("Include only unique records"), this)),
      m_grid(new TnoxJXSelectGrid(model, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_distinct);
    layout->addWidget(m_grid, 1);
    connect(m_distinct, &QCheckBox::toggled, this, [this](bool on) {
        // refresh() also triggers this signal when it sets the box. The value then equals the
        // model's already, so showing a query does not count as an edit.
        if (m_query.select().distinct == on)
            return;
        m_query.select().distinct = on;
        emit edited();
    });
    connect(m_grid, &TnoxJXSelectGrid::edited, this, &TnoxJXSelectPanel::edited);
}

void TnoxJXSelectPanel::refresh()
{
    m_distinct->setChecked(m_query.select().distinct);
    m_grid->gridModel().refresh();
}

} // namespace querybuilder
