/*
 * Shows a server message file as a table and runs its commands on it. The model owns the rows; the
 * form keeps the file's path, its header, the unsaved flag and the last search hit beside them.
 * Toolbar, popup menu and shortcuts share one set of actions, which lead through the small clicked
 * handlers to the public methods. Code that changes rows, path, flag or hit must end in
 * UpdateCommands, since the enabled state of the actions is worked out from them. A file has to be
 * opened before anything can be saved, because path and header come from it.
 */
#include "MessageEditorForm.h"

#include "MessageEditorDialogs.h"
#include "MessageEditorSupport.h"

#include "kito/Error.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/FileDialog.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>

namespace tools {

namespace {

const QString Caption = QStringLiteral("Orvandale Interbase Messages Editor");
const QString TextFilter = QStringLiteral("Text files (*.txt *.TXT)");
// Clears itself when the window is destroyed, so instance() then answers null and the next call of
// ShowServerMessagesEditor creates a new window.
QPointer<MessageEditorForm> theEditor;

// Draws a dot 8 pixels wide, with a 2 pixel margin in a 12 by 12 image: red for a changed row,
// grey for an unchanged one.
QIcon stateIcon(bool changed)
{
    QPixmap pixmap(12, 12);
    // A new pixmap has undefined content, so it is cleared before the dot is painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(changed ? QColor(210, 40, 40) : QColor(170, 170, 170));
    painter.drawEllipse(2, 2, 8, 8);
    return QIcon(pixmap);
}

} // namespace

// The rows of the editor: number (decimal or hexadecimal), current text, original text; the
// first column's image tells a changed row.
class MessageRowsModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The form edits texts in place here, and must call rowChanged afterwards or the view keeps
    // painting the old content.
    std::vector<ServerMessageRow> rows;
    bool hexadecimal = false;

    // A table has no child rows, so a valid parent counts as empty here and in columnCount.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The index is used unchecked: it has to be valid and lie inside rowCount, as it does for
        // the cells a view asks for.
        const ServerMessageRow& row = rows[size_t(index.row())];
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
            case 0:
                return DisplayedMessageNumber(row.number, hexadecimal);
            case 1:
                return row.text;
            default:
                return row.originalText;
            }
        }
        if (role == Qt::DecorationRole && index.column() == 0) {
            // Built on the first request and then shared by the rows. They can't be globals,
            // because a QPixmap needs a running QGuiApplication.
            static const QIcon unchanged = stateIcon(false);
            static const QIcon changed = stateIcon(true);
            return row.changed() ? changed : unchanged;
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        switch (section) {
        case 0:
            return hexadecimal ? QStringLiteral("Number (HEX)") : QStringLiteral("Number (DEC)");
        case 1:
            return QStringLiteral("Text");
        default:
            return QStringLiteral("Original Text");
        }
    }

    // Replaces the whole list. A model reset also drops the view's selection and current row, so
    // callers pick a row again with ShowRow when there is one.
    void reset(std::vector<ServerMessageRow> newRows)
    {
        beginResetModel();
        rows = std::move(newRows);
        endResetModel();
    }

    // Covers all three columns, because a new text also changes the image in column 0.
    void rowChanged(int row) { emit dataChanged(index(row, 0), index(row, 2)); }

    // Only the display changes; the numbers in the rows stay as they are. The header and column 0
    // are repainted, and an empty list is left out because its last row would be -1.
    void setHexadecimal(bool on)
    {
        hexadecimal = on;
        emit headerDataChanged(Qt::Horizontal, 0, 0);
        if (!rows.empty())
            emit dataChanged(index(0, 0), index(int(rows.size()) - 1, 0));
    }
};

MessageEditorForm* MessageEditorForm::instance()
{
    return theEditor.data();
}

MessageEditorForm::MessageEditorForm(QWidget* parent) : shell::TjxChildForm(parent)
{
    // Set first, so instance() already finds this window while the rest is being built.
    theEditor = this;
    setObjectName(Caption);
    SetObjectName(Caption);
    setWindowTitle(Caption);
    m_model = new MessageRowsModel(this);
    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("MessagesLV"));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    m_list->setWordWrap(false);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
    m_list->horizontalHeader()->setSectionsClickable(true);
    m_list->setColumnWidth(0, 110);
    m_list->setColumnWidth(1, 450);
    m_list->setColumnWidth(2, 250);
    // Lets eventFilter see the key presses of the list, which would otherwise handle Enter itself.
    m_list->installEventFilter(this);
    setCentralWidget(m_list);
    statusBar();

    auto* toolbar = addToolBar(QStringLiteral("Messages"));
    toolbar->setObjectName(QStringLiteral("MessagesToolbar"));
    m_popup = new QMenu(this);
    const struct {
        const char* name;
        const char* hint;
        const char* caption;
        QKeySequence shortcut;
        void (MessageEditorForm::*run)();
    } commands[] = {
        {"OpenA", "Open Messages File", "Open Messages", QKeySequence(Qt::CTRL | Qt::Key_O), &MessageEditorForm::openClicked},
        {"SaveA", "Save Messages", "Save Messages", QKeySequence(Qt::CTRL | Qt::Key_S), &MessageEditorForm::saveClicked},
        {"RevertA", "Revert to original", "Revert message to original...", QKeySequence(Qt::CTRL | Qt::Key_Z),
         &MessageEditorForm::revertClicked},
        {"GoToA", "Go to message", "&Go to Number", QKeySequence(Qt::CTRL | Qt::Key_G), &MessageEditorForm::goToClicked},
        {"FindA", "Find Text", "&Find Text", QKeySequence(Qt::CTRL | Qt::Key_F), &MessageEditorForm::findClicked},
        {"FindNextA", "Find Next", "Find &Next", QKeySequence(Qt::CTRL | Qt::Key_L), &MessageEditorForm::findNextClicked},
        {"ExportA", "Export to Text", "Export to Text", QKeySequence(Qt::CTRL | Qt::Key_E), &MessageEditorForm::exportClicked},
        {"ImportA", "Import from Text", "Import from Text", QKeySequence(Qt::CTRL | Qt::Key_I), &MessageEditorForm::importClicked},
    };
    // Each name is the key by which UpdateCommands and command() find the action again, so a name
    // changed in the table has to change there too. The same action goes into toolbar and menu,
    // which keeps their enabled state in step.
    for (const auto& c : commands) {
        QAction* action = addCommand(QString::fromLatin1(c.name), QString::fromLatin1(c.hint),
                                     QString::fromLatin1(c.caption), c.shortcut, c.run);
        toolbar->addAction(action);
        m_popup->addAction(action);
    }

    // One find dialog lives as long as the form, so its fields survive between searches. It is
    // opened without blocking, and its accepted signal starts the search.
    m_find = new MessageFindDialog(this);
    connect(m_find, &QDialog::accepted, this, [this] { Search(m_find->options()); });
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_popup->popup(m_list->viewport()->mapToGlobal(at)); });
    auto* popupKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_QuoteLeft), this);
    connect(popupKey, &QShortcut::activated, this, [this] { m_popup->popup(m_list->mapToGlobal(QPoint(4, 4))); });
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { editSelected(); });
    // Only a click on the number column's header does anything; the other two columns don't sort.
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == 0)
            ToggleNumberBase();
    });
    // The selection model exists only since setModel above. It sends no signal when a model reset
    // clears it, which is why the methods that replace the rows call UpdateCommands themselves.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { UpdateCommands(); });
    resize(860, 560);
    UpdateCommands();
}

MessageEditorForm::~MessageEditorForm() = default;

// Creates the action and wraps its method in a handler that shows a std::exception as an error
// box. Exceptions must not leave a slot, as Qt doesn't support them passing through its event
// loop.
QAction* MessageEditorForm::addCommand(const QString& name, const QString& hint, const QString& caption,
                                       const QKeySequence& shortcut, void (MessageEditorForm::*run)())
{
    QAction* action = addObjectAction(name, caption, shortcut);
    action->setToolTip(hint);
    connect(action, &QAction::triggered, this, [this, run] {
        try {
            (this->*run)();
        } catch (const std::exception& error) {
            kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        }
    });
    return action;
}

const std::vector<ServerMessageRow>& MessageEditorForm::rows() const
{
    return m_model->rows;
}

// Answers the current row, or -1 when there is none, as in an empty list. Callers test for -1
// before they index rows().
int MessageEditorForm::selectedRow() const
{
    const QModelIndex current = m_list->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Makes the row current and selected and scrolls it to the top. Moving to another row also
// triggers UpdateCommands through currentRowChanged; staying on the same row doesn't, so callers
// can't rely on it.
void MessageEditorForm::ShowRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_list->scrollTo(index, QAbstractItemView::PositionAtTop);
}

// Works out each command's enabled state afresh, so it can be called at any time and as often as
// needed once the actions exist.
void MessageEditorForm::UpdateCommands()
{
    const bool hasRows = !rows().empty();
    const int row = selectedRow();
    // Imported rows without an opened file stay unsavable: there is neither a path nor a header to
    // write them with.
    command(QStringLiteral("SaveA"))->setEnabled(hasRows && !m_saved && !m_path.isEmpty());
    command(QStringLiteral("RevertA"))->setEnabled(row >= 0 && rows()[size_t(row)].changed());
    command(QStringLiteral("GoToA"))->setEnabled(hasRows);
    command(QStringLiteral("FindA"))->setEnabled(hasRows);
    // Find Next continues from the last hit, so it stays off until a search has found something.
    command(QStringLiteral("FindNextA"))->setEnabled(hasRows && m_lastFound >= 0);
    // The text form holds decimal numbers only.
    QAction* exportAction = command(QStringLiteral("ExportA"));
    exportAction->setEnabled(hasRows && !m_hexadecimal);
    exportAction->setToolTip(m_hexadecimal ? QStringLiteral("Export to Text (shows the numbers in decimal first)")
                                           : QStringLiteral("Export to Text"));
}

void MessageEditorForm::setTotalStatus()
{
    statusBar()->showMessage(QStringLiteral("Total messages: %1").arg(rows().size()));
}

void MessageEditorForm::FormShow()
{
    shell::TjxChildForm::FormShow();
    UpdateCommands();
}

// Replaces the list by the messages of the file. Errors of opening and reading are shown here and
// answer false; a file that is damaged partway still counts as opened.
bool MessageEditorForm::OpenMessages(const QString& path)
{
    BusyCursor busy;
    setWindowTitle(Caption + QStringLiteral(" - ") + QFileInfo(path).fileName());
    // Emptied before the file is read, so a failure leaves an empty list, and the commands that
    // need rows are switched off.
    m_model->reset({});
    m_lastFound = -1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        kito::ShowErrorMsg(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
        UpdateCommands();
        return false;
    }
    ServerMessageContents contents;
    try {
        contents = ServerMessageFile::read(file.readAll());
    } catch (const kito::Error& error) {
        kito::ShowErrorMsg(error.message());
        UpdateCommands();
        return false;
    }
    // Path, header and flag are set before the rows appear, because ShowRow below can already run
    // UpdateCommands, which reads them.
    m_path = path;
    m_header = contents.header;
    m_saved = true;
    m_model->reset(std::move(contents.rows));
    if (!rows().empty())
        ShowRow(0);
    m_list->setFocus();
    setTotalStatus();
    UpdateCommands();
    // Only the rows were moved out of contents, so the warning is still intact. It is shown last,
    // when the list behind it is complete.
    if (!contents.warning.isEmpty())
        kito::KtMessageDlg(QStringLiteral("%1\n\nThe messages read before the damage are listed.").arg(contents.warning),
                           kito::MsgDlgType::Warning, kito::MsgDlgBtn::OK, 0);
    return true;
}

// Writes the rows and the header back to the opened path. The original texts in the rows are left
// alone, so changed rows keep their red dot after saving. FormCloseQuery uses the result to decide
// whether the window may close.
bool MessageEditorForm::SaveMessages()
{
    if (m_path.isEmpty())
        return false;
    statusBar()->showMessage(QStringLiteral("Saving messages to file..."));
    try {
        // Lives only inside the try block, so the normal cursor is back before an error box opens.
        BusyCursor busy;
        ServerMessageFile::save(m_path, m_header, rows());
    } catch (const kito::Error& error) {
        setTotalStatus();
        kito::ShowErrorMsg(error.message());
        // The error itself doesn't name a row, so the rows are checked again: a bad one is
        // selected for the user, while a negative row means the cause lies elsewhere and the
        // selection stays.
        if (const ServerMessageFile::RowProblem problem = ServerMessageFile::checkRows(rows()); problem.row >= 0)
            ShowRow(problem.row);
        return false;
    }
    setTotalStatus();
    m_saved = true;
    UpdateCommands();
    return true;
}

bool MessageEditorForm::ExportMessages(const QString& path)
{
    // The text form holds numbers in decimal only.
    if (m_hexadecimal)
        return false;
    // WriteWholeFile answers an error text, and an empty one means success.
    const QString error = WriteWholeFile(path, ExportMessagesText(rows()));
    if (!error.isEmpty())
        kito::ShowErrorMsg(error);
    return error.isEmpty();
}

// Replaces all rows by those of the text file. Path and header stay, so a later Save writes the
// imported rows into the message file that is open.
bool MessageEditorForm::ImportMessages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        kito::ShowErrorMsg(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return false;
    }
    m_model->reset(ImportMessagesText(file.readAll()));
    m_lastFound = -1;
    // The imported rows are not in the file yet.
    m_saved = rows().empty();
    if (!rows().empty())
        ShowRow(0);
    setTotalStatus();
    UpdateCommands();
    return true;
}

void MessageEditorForm::ChangeText(int row, const QString& escaped)
{
    // A row outside the list is ignored without a message.
    if (row < 0 || row >= int(rows().size()))
        return;
    ServerMessageRow& target = m_model->rows[size_t(row)];
    target.text = escaped;
    if (target.changed())
        m_saved = false;
    m_model->rowChanged(row);
    UpdateCommands();
}

void MessageEditorForm::RevertSelected()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    ServerMessageRow& target = m_model->rows[size_t(row)];
    target.text = target.originalText;
    m_model->rowChanged(row);
    UpdateCommands();
}

// Switching to hexadecimal also turns the export off, and switching back allows it again, both
// through UpdateCommands.
void MessageEditorForm::ToggleNumberBase()
{
    BusyCursor busy;
    m_hexadecimal = !m_hexadecimal;
    m_model->setHexadecimal(m_hexadecimal);
    UpdateCommands();
}

// Starts a new search and remembers its options for FindNext. Without a hit m_lastFound becomes
// -1, which disables Find Next until another search succeeds.
bool MessageEditorForm::Search(const MessageFindOptions& options)
{
    m_lastSearch = options;
    const int start = FindStartRow(options, selectedRow(), int(rows().size()));
    m_lastFound = FindMessageRow(rows(), options, start);
    if (m_lastFound >= 0)
        ShowRow(m_lastFound);
    else
        kito::ShowInfoMsg(QStringLiteral("Search string \"%1\" not found!").arg(options.text));
    UpdateCommands();
    return m_lastFound >= 0;
}

bool MessageEditorForm::FindNext()
{
    if (m_lastFound < 0)
        return false;
    // Starts beside the last hit, or the same row would be found again: after a hit in row 4 it
    // goes on at 5 forward or at 3 backward. The selection plays no part here.
    const int start = m_lastSearch.backward ? m_lastFound - 1 : m_lastFound + 1;
    const int found = FindMessageRow(rows(), m_lastSearch, start);
    // The last hit is kept when nothing more is found, so the command stays enabled.
    if (found < 0) {
        kito::ShowInfoMsg(QStringLiteral("Search string \"%1\" not found!").arg(m_lastSearch.text));
        return false;
    }
    m_lastFound = found;
    ShowRow(found);
    UpdateCommands();
    return true;
}

// Has three outcomes: an error text that the dialog takes as a refusal, a row that is shown, or a
// number without a message, which is reported here and still answers empty so that the dialog
// closes.
QString MessageEditorForm::GoTo(const QString& typed)
{
    const GoToResult result = GoToMessageNumber(rows(), typed);
    if (!result.error.isEmpty())
        return result.error;
    if (result.row >= 0)
        ShowRow(result.row);
    else
        kito::ShowInfoMsg(result.notFound);
    UpdateCommands();
    return {};
}

void MessageEditorForm::editSelected()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const ServerMessageRow& target = rows()[size_t(row)];
    auto* dialog = new MessageTextDialog(DisplayedMessageNumber(target.number, m_hexadecimal), target.originalText,
                                         target.text, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The row is captured by index, not by reference, because open() returns at once and the
    // handler runs later. The dialog is still alive then, since deletion on close is deferred.
    connect(dialog, &QDialog::accepted, this, [this, dialog, row] { ChangeText(row, dialog->escapedText()); });
    dialog->open();
}

void MessageEditorForm::openClicked()
{
    const QString path = kito::FileDialog::getOpenFileName(this, QStringLiteral("Open Messages File"), QFileInfo(m_path).path(),
                                                      QStringLiteral("InterBase Message File (*.msg)"));
    if (!path.isEmpty())
        OpenMessages(path);
}

void MessageEditorForm::saveClicked()
{
    SaveMessages();
}

void MessageEditorForm::goToClicked()
{
    auto* dialog = new MessageGoToDialog([this](const QString& typed) { return GoTo(typed); }, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void MessageEditorForm::findClicked()
{
    if (m_find)
        m_find->open();
}

void MessageEditorForm::exportClicked()
{
    // Checked before asking for a name, as ExportMessages would refuse the file anyway.
    if (m_hexadecimal)
        return;
    const QString path = AskExchangeFileName(this, QStringLiteral("Export to Text"), TextFilter, QStringLiteral("txt"));
    if (!path.isEmpty())
        ExportMessages(path);
}

void MessageEditorForm::importClicked()
{
    const QString path = kito::FileDialog::getOpenFileName(this, QStringLiteral("Import from Text"), QString(), TextFilter);
    if (!path.isEmpty())
        ImportMessages(path);
}

// Asks only if there are unsaved rows and a file to put them in, and CloseSilently skips the
// question. After Yes the window closes only if saving succeeded; Cancel keeps it open.
bool MessageEditorForm::FormCloseQuery()
{
    if (!shell::TjxChildForm::FormCloseQuery())
        return false;
    if (m_saved || rows().empty() || m_path.isEmpty() || CloseSilently)
        return true;
    switch (kito::AskYesNoCancel(QStringLiteral("The messages were changed. Save them?"))) {
    case kito::ModalResult::Yes:
        return SaveMessages();
    case kito::ModalResult::No:
        return true;
    default:
        return false;
    }
}

bool MessageEditorForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            editSelected();
            // Swallows the key, so the table doesn't act on it as well.
            return true;
        }
    }
    return shell::TjxChildForm::eventFilter(watched, event);
}

// Answers the editor, or null after showing the error if creating it failed.
MessageEditorForm* ShowServerMessagesEditor()
{
    try {
        if (MessageEditorForm* editor = MessageEditorForm::instance()) {
            editor->bringToFront();
            return editor;
        }
        auto* editor = new MessageEditorForm;
        editor->show();
        return editor;
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        return nullptr;
    }
}

} // namespace tools
