/*
 * Binds one TSQLMemo to its host: the editor's signals and filtered events become caret text,
 * command states, hint handling and change notices. Links and dialect go to the highlighter that
 * SQLPars() shares between frames, so what one frame sets there reaches the others. Keys are
 * settled in two passes: the constructor takes the frame's own shortcuts from the editor, then
 * each show takes those of the surrounding window. File dialogs do not wait; their work runs in a
 * callback once a file is chosen.
 */
#include "TEditFrame.h"

#include "EditorOptions.h"
#include "sql/EditFrameCommandNames.h"
#include "TSQLMemo.h"
#include "TjxTipWindow.h"
#include "TypingAids.h"

#include "kito/ui/MessageBoxes.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "shell/ShellServices.h"
#include "shell/ui/CommandActions.h"
#include "shell/ui/ObjectEditorOpening.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/TDBDependForm.h"
#include "sql/EditFrameText.h"
#include "sql/SharedHighlighter.h"
#include "kito/ui/FileDialog.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace sql {

namespace {

// The editor's marker slot for all ten bookmarks. It is also a bit number in the margin mask, so
// no other marker of this editor may use the slot.
constexpr int BookmarkMarker = 6;
const QString FileFilter = QStringLiteral("SQL Files (*.sql);;Text Files (*.txt);;All Files (*)");

// One pointer for all frames. As a QPointer it turns null when the frame is destroyed, so
// commandFrame never returns a dangling one.
QPointer<TEditFrame> runningCommandFrame;

} // namespace

TEditFrame::TEditFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EditFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    EditM = new TSQLMemo(this, &SQLPars());
    EditM->setObjectName(QStringLiteral("EditM"));
    layout->addWidget(EditM);
    EditM->setIndentationsUseTabs(false);
    EditM->setExclude({QStringLiteral("\t")});
    EditM->markerDefine(QsciScintilla::Bookmark, BookmarkMarker);
    EditM->setMarkerBackgroundColor(QColor(0x00, 0x60, 0xC0), BookmarkMarker);
    // Adds bit 6 (64) to the markers margin 1 already shows. A marker that no margin shows would
    // colour the whole line's background instead of drawing its symbol.
    EditM->setMarginMarkerMask(1, EditM->SendScintilla(QsciScintillaBase::SCI_GETMARGINMASKN, 1L) | (1 << BookmarkMarker));
    EditM->setContextMenuPolicy(Qt::CustomContextMenu);
    EditM->installEventFilter(this);
    // Both are watched because key and focus events reach the editor, while mouse events reach its
    // viewport.
    EditM->viewport()->installEventFilter(this);

    connect(EditM, &QsciScintilla::textChanged, this, &TEditFrame::EditMChange);
    connect(EditM, &QsciScintilla::cursorPositionChanged, this, [this] { UpdateStatus(); });
    connect(EditM, &QsciScintilla::selectionChanged, this, &TEditFrame::updateActions);
    connect(EditM, &TSQLMemo::OnLink, this, &TEditFrame::EditMLink);
    connect(EditM, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        pmEditPopup();
        m_popup->popup(EditM->mapToGlobal(at));
    });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TEditFrame::updateActions);
    EditM->setDropHandler([this](QDropEvent* event, bool dropping) {
        // Asked before the source is looked at, so a read-only editor also refuses text dragged
        // within itself.
        if (m_readOnly)
            return TSQLMemo::DropAnswer::Refuse;
        if (event->source() == EditM)
            return TSQLMemo::DropAnswer::Default; // moving text within the editor
        const QPoint at = event->position().toPoint();
        bool accepted = false;
        if (!dropping) {
            accepted = canAcceptDrop(event->mimeData(), event->source());
            if (accepted) {
                EditM->setFocus(Qt::MouseFocusReason);
                const QPoint cell = EditM->PixelToCaret(at);
                EditM->setCursorPosition(cell.y() - 1, cell.x() - 1);
            }
        } else {
            accepted = dropAt(event->mimeData(), event->source(), at, event->modifiers());
        }
        // A copy: the source (an explorer tree) must not remove what was dragged.
        if (accepted)
            event->setDropAction(Qt::CopyAction);
        return accepted ? TSQLMemo::DropAnswer::Accept : TSQLMemo::DropAnswer::Refuse;
    });

    m_commands = new shell::CommandActions(this);
    // Answers only for the two commands that depend on this frame's mode or focus; nullopt means
    // the frame has no say on a name.
    m_commands->setRule([this](const QString& name) -> std::optional<bool> {
        if (name == editframe::InsertTemplate)
            return !m_readOnly && EditM->hasFocus();
        if (name == editframe::Replace)
            return !m_readOnly;
        return std::nullopt;
    });
    // The order matters: releaseEditorKeys walks m_actions, so the actions must exist first, and
    // updateActions comes once commands, menu and options are in place.
    createActions();
    releaseEditorKeys();
    buildPopupMenu();
    applyOptions();
    updateActions();
    new TypingAids(*this);
}

TEditFrame::~TEditFrame()
{
    // The hint window is shared, so it is closed only when it belongs to this editor. EditM is
    // still alive here; child widgets are deleted later, in the base destructor.
    if (ParamHintWindow().editor() == EditM)
        HideParamHint();
}

TEditFrame* TEditFrame::commandFrame()
{
    return runningCommandFrame;
}

void TEditFrame::setCommandFrame(TEditFrame* frame)
{
    runningCommandFrame = frame;
}

void TEditFrame::releaseEditorKeys()
{
    // The editor claims the keys bound to its own commands before any shortcut is tried; the
    // frame's commands take theirs (Ctrl+L is Load from File here, not the editor's line cut).
    // Cut, copy and paste do the same either way.
    const QStringList shared{QStringLiteral("aCut"), QStringLiteral("aCopy"), QStringLiteral("aPaste")};
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        if (!shared.contains(it.key()))
            releaseEditorKey(it.value()->shortcut());
}

void TEditFrame::releaseEditorKey(const QKeySequence& shortcut)
{
    if (shortcut.isEmpty())
        return;
    const int key = shortcut[0].toCombined();
    // Several commands can hold the same key, as their main or alternate one. Each pass clears the
    // match it found, so boundTo moves on to the next and the loop ends. Of a shortcut with
    // several strokes only the first is released.
    while (QsciCommand* command = EditM->standardCommands()->boundTo(key)) {
        if (command->key() == key)
            command->setKey(0);
        if (command->alternateKey() == key)
            command->setAlternateKey(0);
    }
}

QList<QKeySequence> TEditFrame::windowShortcuts() const
{
    // The keys of the commands that reach the editor, as Qt matches them: a window command
    // from any widget of the window, a command of a widget and its children from a widget
    // around the editor. The frame's own commands and those of other frames are not counted.
    QList<QKeySequence> keys;
    QWidget* top = window();
    // Decides whether a key set on `widget` would fire while the editor has the focus. A plain
    // WidgetShortcut never counts, since it needs the focus on its own widget; window and
    // application shortcuts count when their widget lies in this window.
    const auto reaches = [this, top](const QWidget* widget, Qt::ShortcutContext context) {
        if (!widget || widget == this)
            return false;
        if (context == Qt::WidgetWithChildrenShortcut)
            return widget == EditM || widget->isAncestorOf(EditM);
        return context != Qt::WidgetShortcut && widget->window() == top;
    };
    const QList<QAction*> ownActions = m_actions.values();
    for (QAction* action : top->findChildren<QAction*>()) {
        if (ownActions.contains(action) || action->shortcuts().isEmpty())
            continue;
        // An action can sit on several menus and toolbars; one owner that reaches the editor is
        // enough. Owners that are no widgets become null in the cast and are turned down by
        // `reaches`.
        const QList<QObject*> owners = action->associatedObjects();
        if (std::any_of(owners.begin(), owners.end(), [&](const QObject* owner) {
                return reaches(qobject_cast<const QWidget*>(owner), action->shortcutContext());
            }))
            keys += action->shortcuts();
    }
    for (QShortcut* shortcut : top->findChildren<QShortcut*>())
        if (reaches(qobject_cast<const QWidget*>(shortcut->parent()), shortcut->context()))
            keys += shortcut->keys();
    return keys;
}

void TEditFrame::releaseWindowKeys()
{
    // The window's commands come first: the editor gives up its command for each of their keys
    // (Ctrl+D is the SQL editor's Delete Query, not the editor's line duplicate), and a frame
    // command without a key of its own yields one the window uses.
    const QList<QKeySequence> keys = windowShortcuts();
    for (const QKeySequence& key : keys) {
        // Skipped so that these keys keep working in the editor, which does the same as the
        // window's commands for them.
        if (key.matches(QKeySequence::Cut) == QKeySequence::ExactMatch
            || key.matches(QKeySequence::Copy) == QKeySequence::ExactMatch
            || key.matches(QKeySequence::Paste) == QKeySequence::ExactMatch)
            continue;
        releaseEditorKey(key);
        // An action left with the window's key would make the shortcut ambiguous, and Qt then
        // triggers neither command directly. The old key is not remembered here.
        for (QAction* action : std::as_const(m_actions))
            if (action->shortcut() == key)
                action->setShortcut({});
    }
}

// ---- text, mode, database, status ---------------------------------------------------------

QString TEditFrame::GetText() const
{
    // Read by length: a NUL in the text does not end it.
    const auto length = EditM->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // The length counts UTF-8 bytes, not characters, and the pointer holds only until the editor's
    // next change, so the text is copied out at once.
    const auto* bytes = reinterpret_cast<const char*>(EditM->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return QString::fromUtf8(bytes, qsizetype(length));
}

void TEditFrame::SetText(const QString& text)
{
    // This emits textChanged as typing does, so the host's OnChange also runs for text set by the
    // program.
    EditM->setText(text);
}

void TEditFrame::SetReadOnly(bool readOnly)
{
    // Kept beside the editor's own flag because the drop handler, the command rule and changeCase
    // ask it. It must be set before updateActions.
    m_readOnly = readOnly;
    EditM->setReadOnly(readOnly);
    updateActions();
}

void TEditFrame::applyOptions()
{
    ApplyEditorOptions(*EditM, model::GlobalOptions());
}

void TEditFrame::SetDatabase(model::TjxDatabase* database)
{
    m_database = database;
    // Links and dialect land in the shared highlighter, so the frame that called last decides for
    // all of them. Without a database the dialect stays as it was.
    shell::SetHighlighterLinks(database);
    applyOptions();
    if (database)
        SQLPars().SetDialect3(database->connection().SQLDialect() == 3);
    // The text has not changed, so the new links and colours need a repaint of their own.
    EditM->viewport()->update();
    updateActions();
}

void TEditFrame::SetModified(bool modified)
{
    // Because an unchanged state returns early, switching ShowModifiedInStatus on later writes
    // nothing until the mark next changes.
    if (modified == m_modified)
        return;
    m_modified = modified;
    if (ShowModifiedInStatus)
        writeStatus(1, modified ? QStringLiteral("Modified") : QString());
}

void TEditFrame::writeStatus(int panel, const QString& text)
{
    if (m_statusWriter)
        m_statusWriter(panel, text);
}

void TEditFrame::setStatusBar(QStatusBar* statusBar)
{
    if (!statusBar) {
        m_statusWriter = nullptr;
        return;
    }
    // The status bar owns the labels and may go before the frame does; the guarded pointers then
    // make a write do nothing. Finding them by name lets several frames on one bar share the same
    // two panels.
    QPointer<QLabel> panels[2];
    for (int i = 0; i < 2; ++i) {
        const QString name = QStringLiteral("StatusPanel%1").arg(i);
        panels[i] = statusBar->findChild<QLabel*>(name);
        if (!panels[i]) {
            panels[i] = new QLabel(statusBar);
            panels[i]->setObjectName(name);
            panels[i]->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000:000000")));
            statusBar->addWidget(panels[i]);
        }
    }
    m_statusWriter = [caret = panels[0], mark = panels[1]](int panel, const QString& text) {
        if (QLabel* label = panel == 0 ? caret.data() : mark.data())
            label->setText(text);
    };
}

QPoint TEditFrame::GetCaretPos() const
{
    return {EditM->GetCaretX(), EditM->GetCaretY()};
}

QString TEditFrame::GetCaretText() const
{
    // CaretText takes the line first, the reverse of the order in GetCaretPos.
    return CaretText(EditM->GetCaretY(), EditM->GetCaretX());
}

void TEditFrame::UpdateStatus()
{
    writeStatus(0, GetCaretText());
}

void TEditFrame::EditMChange()
{
    // Any edit may move or cure the marked error, so the mark goes before listeners hear of the
    // change. OnChange runs ahead of the signal.
    EditM->ClearErrorLine();
    if (OnChange)
        OnChange(*this);
    emit changed();
}

void TEditFrame::EditMLink(const QString& name)
{
    HideParamHint();
    shell::OpenObjectByName(name, m_database);
}

void TEditFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // By now the window has made its commands; one it adds later is taken as it comes.
    if (m_watchedWindow != window()) {
        // A frame can be moved into another top-level window; the filter moves with it, or
        // commands added there would go unnoticed.
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    // Repeated on every show, because the filter only sees actions added to the window itself.
    // Those added to widgets between the window and the frame, and new QShortcuts, are picked up
    // here.
    releaseWindowKeys();
}

void TEditFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateParamHintPos();
}

bool TEditFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Handled without returning, so the window still receives its own event.
    if (watched == m_watchedWindow && event->type() == QEvent::ActionAdded)
        releaseWindowKeys();
    if (watched != EditM && watched != EditM->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        UpdateStatus();
        // Escape is swallowed only while a hint is shown; otherwise it goes on, for instance to
        // close a dialog.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && ParamHintWindow().shown()) {
            HideParamHint();
            return true;
        }
        break;
    case QEvent::KeyRelease:
        UpdateStatus();
        // Unless the option keeps links shown all the time, they last only while Ctrl is held, so
        // its release clears them.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control && !model::GlobalOptions().EditorShowHyperlinks) {
            SQLPars().setLinks({});
            EditM->viewport()->update();
        }
        break;
    case QEvent::MouseButtonPress:
        shell::HideCodeInsight();
        UpdateStatus();
        break;
    case QEvent::MouseButtonRelease:
        UpdateStatus();
        break;
    case QEvent::FocusIn:
        updateActions();
        break;
    case QEvent::FocusOut:
        // Opening a pop-up menu also takes the focus. Treating that as leaving the editor would
        // update the commands for a lost focus just as the menu offers them.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            shell::HideCodeInsight();
            updateActions();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- case, bookmarks -----------------------------------------------------------------------

void TEditFrame::ReplaceSelection(const QString& text)
{
    if (!EditM->hasSelectedText())
        return;
    // Read first, since replacing the text drops the selection. Positions are UTF-8 bytes: "für"
    // has three letters but four bytes, so placed at 10 it is selected from 10 to 14.
    const long start = EditM->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    EditM->beginUndoAction();
    EditM->replaceSelectedText(text);
    EditM->endUndoAction();
    // The new text may be longer or shorter than the old (German ß upper-cased is SS).
    EditM->SendScintilla(QsciScintillaBase::SCI_SETSEL, start, start + long(text.toUtf8().size()));
}

void TEditFrame::changeCase(const std::function<QString(const QString&)>& change)
{
    if (!m_readOnly)
        ReplaceSelection(change(EditM->selectedText()));
}

bool TEditFrame::IsBookmarkSet(int number) const
{
    // The range test guards the array index. markerLine answers -1 for a handle the editor no
    // longer holds, so a bookmark whose marker is gone counts as not set.
    return number >= 0 && number < 10 && m_bookmarks[size_t(number)].handle >= 0
           && EditM->markerLine(m_bookmarks[size_t(number)].handle) >= 0;
}

void TEditFrame::ToggleBookmark(int number)
{
    if (number < 0 || number >= 10)
        return;
    Bookmark& bookmark = m_bookmarks[size_t(number)];
    if (IsBookmarkSet(number)) {
        EditM->markerDeleteHandle(bookmark.handle);
        bookmark = {};
        return;
    }
    bookmark.handle = EditM->markerAdd(EditM->GetCaretY() - 1, BookmarkMarker);
    bookmark.column = EditM->GetCaretX();
}

void TEditFrame::GotoBookmark(int number)
{
    if (!IsBookmarkSet(number))
        return;
    const Bookmark& bookmark = m_bookmarks[size_t(number)];
    const int line = EditM->markerLine(bookmark.handle);
    // The line's text includes its line end, which must not count. If column 20 was kept and the
    // line now has 8 characters, the caret goes to min(19, 8) = 8, the end of the line.
    const int length = EditM->text(line).remove(u'\n').remove(u'\r').size();
    EditM->setCursorPosition(line, std::min(bookmark.column - 1, int(length)));
    EditM->ensureCursorVisible();
}

// ---- files ------------------------------------------------------------------------------------

void TEditFrame::quickLoadSave(bool save)
{
    // Quick load and save work on a whole object window; in a window of another type the command
    // does nothing.
    auto* owner = qobject_cast<shell::TDBDependForm*>(window());
    if (!owner)
        return;
    save ? shell::QuickSaveObject(owner) : shell::QuickLoadObject(owner);
}

void TEditFrame::openFileDialog(bool save, const std::function<bool(const QString& file, QString* error)>& use)
{
    shell::HideCodeInsight();
    auto* dialog = new kito::FileDialog(this, save ? QString() : QStringLiteral("Open SQL File"), QString(), FileFilter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setDefaultSuffix(QStringLiteral("sql"));
    // open() returns at once, so `use` is copied into the lambda: the reference would be dead by
    // the time a file is chosen. With the frame as context, nothing is called after it is
    // destroyed, and a cancelled dialog emits no fileSelected.
    connect(dialog, &QFileDialog::fileSelected, this, [use](const QString& file) {
        QString error;
        // A failure with an empty reason means the user cancelled the choice of character set, so
        // no message follows.
        if (!use(file, &error) && !error.isEmpty())
            kito::ShowErrorMsg(error);
    });
    dialog->open();
}

void TEditFrame::aLoadFromFileExecute()
{
    openFileDialog(false, [this](const QString& file, QString* error) { return LoadFromFile(file, error); });
}

void TEditFrame::aSaveToFileExecute()
{
    openFileDialog(true, [this](const QString& file, QString* error) { return SaveToFile(file, error); });
}

} // namespace sql
