#include "FrameRowDataset.h"

#include "TDataFrame.h"
#include "data/FieldDefinition.h"
#include "data/GridProxyModel.h"
#include "data/ResultModel.h"
#include "kito/NumberForm.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace data {

FrameRowDataset::FrameRowDataset(TDataFrame* frame) : kito::TkitoDataSet(frame), m_frame(frame)
{
    setObjectName(QStringLiteral("FrameRowDataset"));
    bind();
}

void FrameRowDataset::bind()
{
    for (const QMetaObject::Connection& binding : std::as_const(m_bindings))
        disconnect(binding);
    m_bindings.clear();
    ResultModel* rows = model();
    if (rows && m_frame->grid()->selectionModel()) {
        m_bindings << connect(m_frame->grid()->selectionModel(), &QItemSelectionModel::currentChanged, this,
                              [this] { currentMoved(); });
        m_bindings << connect(rows, &ResultModel::stateChanged, this, [this] { syncState(); });
        m_bindings << connect(rows, &QAbstractItemModel::modelReset, this, [this] {
            m_editing = false;
            syncState();
            currentMoved();
        });
        m_bindings << connect(rows, &ResultModel::opened, this, [this] {
            syncState();
            currentMoved();
        });
        m_bindings << connect(rows, &QAbstractItemModel::dataChanged, this,
                              [this](const QModelIndex& first, const QModelIndex& last) {
                                  const int row = currentRow();
                                  if (row >= first.row() && row <= last.row() && !Editing())
                                      emit dataChanged(-1);
                              });
    }
    m_editing = false;
    syncState();
    m_lastRow = currentRow();
}

FrameRowDataset* FrameRowDataset::of(TDataFrame* frame)
{
    if (!frame)
        return nullptr;
    if (auto* existing = frame->findChild<FrameRowDataset*>(QStringLiteral("FrameRowDataset"), Qt::FindDirectChildrenOnly))
        return existing;
    return new FrameRowDataset(frame);
}

TDataFrame* FrameRowDataset::frame() const
{
    return m_frame;
}

ResultModel* FrameRowDataset::model() const
{
    return m_frame ? m_frame->resultModel() : nullptr;
}

int FrameRowDataset::currentRow() const
{
    return m_frame ? m_frame->currentSourceRow() : -1;
}

bool FrameRowDataset::Bof() const
{
    if (!m_frame)
        return true;
    const QModelIndex current = m_frame->grid()->currentIndex();
    return !current.isValid() || current.row() == 0;
}

bool FrameRowDataset::Eof() const
{
    if (!m_frame)
        return true;
    const QModelIndex current = m_frame->grid()->currentIndex();
    const ResultModel* rows = model();
    return !current.isValid()
           || (current.row() + 1 >= m_frame->proxy()->rowCount() && (!rows || rows->atEnd()));
}

bool FrameRowDataset::IsEmpty() const
{
    // The marks follow the position: one record is both the first and the last.
    return currentRow() < 0;
}

bool FrameRowDataset::CanModify() const
{
    return m_frame && !m_frame->GetReadOnly();
}

bool FrameRowDataset::Busy() const
{
    const ResultModel* rows = model();
    return rows && rows->isPosting();
}

bool FrameRowDataset::CanInsert() const
{
    // The model takes a new row only while no other is in edit.
    const ResultModel* rows = model();
    return CanModify() && !Editing() && rows && rows->editRow() < 0;
}

bool FrameRowDataset::CanRefresh() const
{
    // The statement runs again even after it failed to open.
    const ResultModel* rows = model();
    return rows && (rows->isOpen() || !rows->sqlText().isEmpty() || !rows->tableName().isEmpty());
}

void FrameRowDataset::run(kito::TkitoNavigateBtn button)
{
    if (m_frame)
        m_frame->navigate(button);
    syncState();
}

void FrameRowDataset::First()
{
    run(kito::TkitoNavigateBtn::knbFirst);
}

void FrameRowDataset::Prior()
{
    run(kito::TkitoNavigateBtn::knbPrior);
}

void FrameRowDataset::Next()
{
    run(kito::TkitoNavigateBtn::knbNext);
}

void FrameRowDataset::Last()
{
    run(kito::TkitoNavigateBtn::knbLast);
}

void FrameRowDataset::Insert()
{
    changeRows(kito::TkitoNavigateBtn::knbInsert);
}

void FrameRowDataset::Delete()
{
    changeRows(kito::TkitoNavigateBtn::knbDelete);
}

void FrameRowDataset::changeRows(kito::TkitoNavigateBtn button)
{
    if (!CanModify())
        return;
    m_editing = false;
    run(button);
    currentMoved();
}

void FrameRowDataset::Edit()
{
    if (!CanModify() || currentRow() < 0)
        return;
    // The rows' own edit state starts with the first key, so the frame knows of the edit before
    // the typed text is handed over (a commit or close posts it, a rollback drops it).
    if (ResultModel* rows = model())
        rows->beginEdit(currentRow());
    m_editing = true;
    syncState();
}

void FrameRowDataset::Post()
{
    UpdateRecord();
    m_editing = false;
    run(kito::TkitoNavigateBtn::knbPost);
}

void FrameRowDataset::Cancel()
{
    m_editing = false;
    run(kito::TkitoNavigateBtn::knbCancel);
    emit dataChanged(-1);
}

void FrameRowDataset::DropEdit()
{
    m_editing = false;
    syncState();
}

void FrameRowDataset::Refresh()
{
    m_editing = false;
    run(kito::TkitoNavigateBtn::knbRefresh);
}

QVariant FrameRowDataset::FieldValue(int index) const
{
    const ResultModel* rows = model();
    const int row = currentRow();
    // NULL is the null variant, not the empty text the grid edits (a date box shows it blank).
    if (!rows || row < 0 || rows->isNull(row, index))
        return {};
    return rows->data(rows->index(row, index), Qt::EditRole);
}

void FrameRowDataset::SetFieldValue(int index, const QVariant& value)
{
    ResultModel* rows = model();
    const int row = currentRow();
    if (!rows || row < 0)
        return;
    // The model reads a text as the user types it; an exact number comes from the field in the C
    // form ("1234.5000"), which is that text in the user's number form.
    QVariant typed = value;
    const kito::TkitoField* field = Field(index);
    if (value.typeId() == QMetaType::QString && field && kito::IsNumberField(field->DataType()))
        typed = kito::NumberForm::current().fromC(value.toString());
    if (rows->setData(rows->index(row, index), typed, Qt::EditRole))
        emit dataChanged(index);
}

QString FrameRowDataset::FieldDisplayText(int index) const
{
    const ResultModel* rows = model();
    const int row = currentRow();
    if (!rows || row < 0 || rows->isNull(row, index))
        return {};
    return rows->data(rows->index(row, index), Qt::DisplayRole).toString();
}

void FrameRowDataset::syncState()
{
    const ResultModel* rows = model();
    kito::TDataSetState state = kito::TDataSetState::dsInactive;
    if (rows && rows->isOpen()) {
        if (FieldCount() != rows->columns().size()) {
            QList<kito::TkitoFieldDef> definitions;
            for (const fb::ColumnInfo& column : rows->columns()) {
                kito::TkitoFieldDef definition = FieldDefinitionOf(column);
                // A dialect-1 NUMERIC, kept in a double, is edited as the number of its scale
                // the grid shows, not as a float's shortest text.
                if (column.sqlType == SQL_DOUBLE && column.scale < 0) {
                    definition.type = kito::TFieldType::ftBCD;
                    definition.precision = 15;
                    definition.scale = -column.scale;
                }
                definitions << definition;
            }
            SetFieldDefs(definitions);
        }
        const int row = currentRow();
        if (row >= 0 && rows->editRow() == row)
            state = rows->editState() == RowEditState::Insert ? kito::TDataSetState::dsInsert
                                                              : kito::TDataSetState::dsEdit;
        else if (m_editing && row >= 0)
            state = kito::TDataSetState::dsEdit;
        else
            state = kito::TDataSetState::dsBrowse;
    }
    const bool wasEditing = Editing();
    if (state != State()) {
        SetState(state);
        // A post or cancel that ended: the record as stored now shows.
        if (wasEditing && !Editing())
            emit dataChanged(-1);
    } else
        emit stateChanged(); // position marks may have moved: the navigator re-enables
}

void FrameRowDataset::currentMoved()
{
    const int row = currentRow();
    if (row != m_lastRow)
        m_editing = false;
    m_lastRow = row;
    syncState();
    emit dataChanged(-1);
}

} // namespace data
