/*
 * Edits a list of file names, in mode 0 with sizes, through editors laid over the current row. A
 * change of the current row or a scroll leads to EditSelectedRow, which copies the row's texts
 * into the editors and places them. Typing goes the other way, straight into the model, so there
 * is no separate commit step. Two fields guard that path: m_editedRow names the row that receives
 * the text, and m_placing blocks the writing while the editors are being filled. Keys and
 * double-clicks arrive through event filters.
 */
#include "TBackRestFilesFrame.h"

#include "kito/ui/TkitoFilenameEdit.h"
#include "kito/ui/TkitoListView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>

namespace tools {

namespace {

// Accepts null for either widget, since focus changes report null when no widget has the focus.
bool isInside(const QWidget* widget, const QWidget* container)
{
    return widget && container && (widget == container || container->isAncestorOf(widget));
}

} // namespace

TBackRestFilesFrame::TBackRestFilesFrame(QWidget* parent)
    : QWidget(parent)
    , m_view(new kito::TkitoListView(this))
    , m_model(m_view->model())
{
    setObjectName(QStringLiteral("BackRestFilesFrame"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setObjectName(QStringLiteral("lvFiles"));
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // In this mode the scroll bar counts rows, so the steps of one in EditSelectedRow and moveUp
    // move the list by exactly one row.
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_view->SetStriply(true);
    m_view->SetAutoSort(false);
    m_view->header()->setSectionsClickable(false);
    // Both filters are needed: key presses go to the list itself, mouse events to its viewport.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);

    // The editors live on the list's viewport, hidden until a row is edited.
    auto* fileEdit = new kito::TkitoFilenameEdit(m_view->viewport());
    fileEdit->setObjectName(QStringLiteral("ceFile"));
    fileEdit->setFrame(false);
    // A file to restore from or to write: the dialog takes names that do not exist yet.
    fileEdit->FileMustExist = false;
    m_fileEdit = fileEdit;
    m_fileEditor = kito::SideButtonRow(fileEdit, m_view->viewport());
    m_fileEditor->setObjectName(QStringLiteral("FileEditor"));
    m_fileEditor->setFocusProxy(m_fileEdit);
    m_fileEditor->hide();
    m_fileEdit->installEventFilter(this);
    m_sizeEditor = new QSpinBox(m_view->viewport());
    m_sizeEditor->setObjectName(QStringLiteral("seSize"));
    m_sizeEditor->setRange(0, 2000000000);
    m_sizeEditor->setFrame(false);
    m_sizeEditor->hide();

    // Typing (or browsing) sets the edited row's text at once; placing the editor does not.
    connect(m_fileEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The range check covers an edited row that is -1 or no longer in the model.
        if (!m_placing && m_editedRow >= 0 && m_editedRow < m_model->rowCount())
            m_model->setData(m_model->index(m_editedRow, 0), text);
    });
    connect(m_sizeEditor, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_placing && m_mode == 0 && m_editedRow >= 0 && m_editedRow < m_model->rowCount())
            m_model->setData(m_model->index(m_editedRow, 1), QString::number(value));
    });
    // Leaving both editors hides them; moving between them does not.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const bool wasInside = isInside(old, m_fileEditor) || isInside(old, m_sizeEditor);
        // A null new focus means that the application lost it, for example to another window; the
        // editors then stay open.
        if (wasInside && now && !editorsHaveFocus())
            hideEditors();
    });
    // Clearing the model keeps the selection model, so these connections hold in both modes.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { EditSelectedRow(); });
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { EditSelectedRow(); });
    SetFilesMode(1);
}

// Qt would drop this connection by itself only in the QObject destructor, after the child widgets
// are gone, and until then the handler could reach deleted editors.
TBackRestFilesFrame::~TBackRestFilesFrame()
{
    // The editors lose the focus while the widgets below this class are destroyed.
    disconnect(m_focusWatch);
}

void TBackRestFilesFrame::SetFilesMode(int mode)
{
    m_mode = mode == 0 ? 0 : 1;
    hideEditors();
    // Without a row here, later changes in the editors cannot be written into the new list before
    // a row is placed again.
    m_editedRow = -1;
    m_view->clear();
    if (m_mode == 0)
        m_view->SetColumns({QStringLiteral("Files"), QStringLiteral("Size, Kb")});
    else
        m_view->SetColumns({QStringLiteral("Files")});
    m_view->SetCanColResize(false);
    fitColumns();
}

void TBackRestFilesFrame::fitColumns()
{
    if (m_mode == 0) {
        m_view->setColumnWidth(0, 250);
        m_view->setColumnWidth(1, 60);
    } else {
        // A list 300 pixels wide gets a column of 270; one of 50 would get 20 and is raised to the
        // minimum of 40.
        m_view->setColumnWidth(0, qMax(40, m_view->width() - 30));
    }
}

void TBackRestFilesFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitColumns();
    // An editor placed before the frame was laid out (or shown) takes the new cell size.
    if (!m_fileEditor->isHidden())
        EditSelectedRow();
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

// Makes no direct call to the editors: setCurrentIndex changes the current row, and that signal
// runs EditSelectedRow. Scrolling comes first so that the new row is in view when the editors are
// placed.
void TBackRestFilesFrame::AddFileRow()
{
    if (m_mode == 0)
        m_view->AddItem({QString(), QStringLiteral("0")});
    else
        m_view->AddItem({QString()});
    const QModelIndex index = m_model->index(m_model->rowCount() - 1, 0);
    m_view->scrollTo(index, QAbstractItemView::EnsureVisible);
    m_view->setCurrentIndex(index);
}

void TBackRestFilesFrame::EditSelectedRow()
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return;
    const QModelIndex file = m_model->index(current.row(), 0);
    const QRect cell = m_view->visualRect(file);
    const int visibleHeight = m_view->viewport()->height();
    if (!cell.isValid() || cell.top() < 0 || cell.top() >= visibleHeight) {
        hideEditors();
        return;
    }
    // A cell at left 0, top 180, 250 wide and 20 high gives an editor at 1, 181 of 250 by 22,
    // whose bottom is 202. In a viewport 200 high that does not fit, so the list scrolls.
    const QRect editor(cell.left() + 1, cell.top() + 1, cell.width(), cell.height() + 2);
    if (editor.bottom() >= visibleHeight) {
        // The list follows the editor down one row; the scroll places the editors again.
        const int before = m_view->verticalScrollBar()->value();
        // setValue emits valueChanged at once, which runs this method again for the scrolled
        // position. When the value has moved, that inner call has done the work and this one must
        // stop, as its geometry is stale. At the end of the range the value stays, and the editor
        // is placed although it is cut off.
        m_view->verticalScrollBar()->setValue(before + 1);
        if (m_view->verticalScrollBar()->value() != before)
            return;
    }
    m_editedRow = current.row();
    m_placing = true;
    m_fileEditor->setGeometry(editor);
    // Setting equal text again would still send the cursor to the end, which would disturb typing
    // whenever a scroll places the editors anew.
    if (m_fileEdit->text() != file.data().toString())
        m_fileEdit->setText(file.data().toString());
    if (m_mode == 0) {
        // Starts on the last pixel column of the file editor, so the two leave no gap: with left 1
        // and width 250 it begins at 250, and a 60 pixel column makes it 62 wide.
        m_sizeEditor->setGeometry(editor.left() + editor.width() - 1, editor.top(), m_view->columnWidth(1) + 2,
                                  editor.height());
        // Text that is not a number shows as 0, but m_placing keeps that 0 from being written over
        // the row's text.
        m_sizeEditor->setValue(m_model->index(current.row(), 1).data().toInt());
    }
    m_placing = false;
    m_fileEditor->show();
    m_fileEditor->raise();
    m_sizeEditor->setVisible(m_mode == 0);
    m_fileEdit->setFocus();
}

// Moving the focus to the list sets off the focus watch, which calls this method again. The inner
// call finds the focus already outside the editors and only hides them, so the nesting ends there.
void TBackRestFilesFrame::hideEditors()
{
    const bool hadFocus = editorsHaveFocus();
    // The list takes the focus first: hiding the focused editor would hand it to its sibling.
    if (hadFocus)
        m_view->setFocus();
    m_fileEditor->hide();
    m_sizeEditor->hide();
}

bool TBackRestFilesFrame::editorsHaveFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    return isInside(focus, m_fileEditor) || isInside(focus, m_sizeEditor);
}

// Adds a row only if the last one has a name other than blanks, so repeated Down presses cannot
// pile up empty rows. Both branches open the editors through the change of the current row.
void TBackRestFilesFrame::moveDown()
{
    const int row = m_view->currentIndex().row();
    if (row < 0)
        return;
    if (row + 1 < GetFileCount())
        m_view->setCurrentIndex(m_model->index(row + 1, 0));
    else if (!m_fileEdit->text().trimmed().isEmpty())
        AddFileRow();
}

void TBackRestFilesFrame::moveUp()
{
    const int row = m_view->currentIndex().row();
    if (row <= 0)
        return;
    // The top visible row: the list scrolls up one row first.
    if (m_view->indexAt(QPoint(1, 1)).row() == row)
        m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value() - 1);
    m_view->setCurrentIndex(m_model->index(row - 1, 0));
}

// Returning true swallows the event, and false leaves it to the watched widget. That is how the
// list keeps its own arrow keys while the file-name line gives up Up, Down and Enter.
bool TBackRestFilesFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        if (m_view->currentIndex().isValid())
            EditSelectedRow();
        else
            AddFileRow();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == m_view) {
        if (!enter)
            return false;
        if (GetFileCount() > 0)
            EditSelectedRow();
        else
            AddFileRow();
        return true;
    }
    if (watched != m_fileEdit)
        return false;
    if (key->key() == Qt::Key_Down) {
        // Alt+Down is swallowed without moving to another row.
        if (!(key->modifiers() & Qt::AltModifier))
            moveDown();
        return true;
    }
    if (key->key() == Qt::Key_Up) {
        moveUp();
        return true;
    }
    if (enter) {
        hideEditors();
        return true;
    }
    return false;
}

} // namespace tools
