#include "TBackRestFilesFrame.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

namespace tools {

namespace {

// The file name editor of a row: the name, and a button that picks a file.
class FileCellEditor : public QWidget {
public:
    explicit FileCellEditor(QWidget* parent) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("ceFile"));
        edit->setFrame(false);
        auto* browse = new QToolButton(this);
        browse->setText(QStringLiteral("..."));
        row->addWidget(edit, 1);
        row->addWidget(browse);
        setFocusProxy(edit);
        connect(browse, &QToolButton::clicked, this, [this] {
            auto* dialog = new QFileDialog(this, QString(), edit->text().trimmed(), QStringLiteral("All files (*)"));
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->setFileMode(QFileDialog::AnyFile);
            connect(dialog, &QFileDialog::fileSelected, edit, &QLineEdit::setText);
            dialog->open();
        });
    }
    QLineEdit* edit;
};

class FilesDelegate : public QStyledItemDelegate {
public:
    FilesDelegate(TBackRestFilesFrame* frame) : QStyledItemDelegate(frame), m_frame(frame) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() == 1) {
            auto* size = new QSpinBox(parent);
            size->setObjectName(QStringLiteral("seSize"));
            size->setRange(0, 2000000000);
            size->setFrame(false);
            return size;
        }
        auto* editor = new FileCellEditor(parent);
        editor->edit->installEventFilter(m_frame);
        // Typing sets the row's text at once.
        auto* model = const_cast<QAbstractItemModel*>(index.model());
        const QPersistentModelIndex cell(index);
        connect(editor->edit, &QLineEdit::textEdited, editor, [model, cell](const QString& text) {
            if (cell.isValid())
                model->setData(cell, text);
        });
        connect(editor->edit, &QLineEdit::textChanged, editor, [model, cell](const QString& text) {
            if (cell.isValid())
                model->setData(cell, text);
        });
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* file = dynamic_cast<FileCellEditor*>(editor)) {
            if (file->edit->text() != index.data().toString())
                file->edit->setText(index.data().toString());
        } else if (auto* size = qobject_cast<QSpinBox*>(editor)) {
            size->setValue(index.data().toInt());
        }
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* file = dynamic_cast<FileCellEditor*>(editor))
            model->setData(index, file->edit->text());
        else if (auto* size = qobject_cast<QSpinBox*>(editor))
            model->setData(index, QString::number(size->value()));
    }

private:
    TBackRestFilesFrame* m_frame;
};

} // namespace

TBackRestFilesFrame::TBackRestFilesFrame(QWidget* parent)
    : QWidget(parent)
    , m_view(new QTableView(this))
    , m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("BackRestFilesFrame"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setObjectName(QStringLiteral("lvFiles"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new FilesDelegate(this));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setSectionsClickable(false);
    m_view->installEventFilter(this);
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            AddFileRow();
    });
    // Clearing the model keeps the selection model, so this connection holds in both modes.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { EditSelectedRow(); });
    SetFilesMode(1);
}

void TBackRestFilesFrame::SetFilesMode(int mode)
{
    m_mode = mode == 0 ? 0 : 1;
    m_model->clear();
    if (m_mode == 0) {
        m_model->setHorizontalHeaderLabels({QStringLiteral("Files"), QStringLiteral("Size, Kb")});
        m_view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        m_view->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
        m_view->setColumnWidth(1, 60);
    } else {
        m_model->setHorizontalHeaderLabels({QStringLiteral("Files")});
        m_view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}

int TBackRestFilesFrame::GetFileCount() const
{
    return m_model->rowCount();
}

QString TBackRestFilesFrame::GetFileName(int row) const
{
    return m_model->index(row, 0).data().toString();
}

int TBackRestFilesFrame::GetFileSize(int row) const
{
    return m_mode == 0 ? m_model->index(row, 1).data().toInt() : 0;
}

QStringList TBackRestFilesFrame::FileNames() const
{
    QStringList names;
    for (int row = 0; row < GetFileCount(); ++row)
        names << GetFileName(row);
    return names;
}

void TBackRestFilesFrame::AddFileRow()
{
    QList<QStandardItem*> row{new QStandardItem()};
    if (m_mode == 0)
        row << new QStandardItem(QStringLiteral("0"));
    m_model->appendRow(row);
    const QModelIndex index = m_model->index(m_model->rowCount() - 1, 0);
    m_view->scrollTo(index);
    m_view->setCurrentIndex(index);
}

void TBackRestFilesFrame::EditSelectedRow()
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return;
    const QModelIndex file = m_model->index(current.row(), 0);
    if (m_view->currentIndex() != file)
        m_view->setCurrentIndex(file);
    m_view->edit(file);
}

void TBackRestFilesFrame::moveDown()
{
    const int row = m_view->currentIndex().row();
    if (row < 0)
        return;
    if (row + 1 < GetFileCount()) {
        m_view->setCurrentIndex(m_model->index(row + 1, 0));
    } else if (!GetFileName(row).trimmed().isEmpty()) {
        AddFileRow();
    }
}

void TBackRestFilesFrame::moveUp()
{
    const int row = m_view->currentIndex().row();
    if (row > 0)
        m_view->setCurrentIndex(m_model->index(row - 1, 0));
}

bool TBackRestFilesFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == m_view) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (GetFileCount() > 0 && m_view->currentIndex().isValid())
                EditSelectedRow();
            else
                AddFileRow();
            return true;
        }
        return false;
    }
    // The file name editor.
    switch (key->key()) {
    case Qt::Key_Down:
        if (!(key->modifiers() & Qt::AltModifier))
            moveDown();
        return true;
    case Qt::Key_Up: moveUp(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto* editor = qobject_cast<QWidget*>(watched)->parentWidget())
            QMetaObject::invokeMethod(m_view, "closeEditor", Q_ARG(QWidget*, editor),
                                      Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::SubmitModelCache));
        m_view->setFocus();
        return true;
    default: return false;
    }
}

} // namespace tools
