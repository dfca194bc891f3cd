// TEditFrame: the command set, the pop-up menu and the enabling of the commands.
#include "TEditFrame.h"

#include "FrameNavigation.h"
#include "TSQLMemo.h"

#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "shell/CommandRegistry.h"
#include "shell/ui/CommandActions.h"
#include "shell/ui/MainShortcutRelay.h"
#include "shell/ui/TDoItForm.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/TDBDependForm.h"
#include "sql/EditFrameCommandNames.h"
#include "sql/EditFrameText.h"
#include "sql/SharedHighlighter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>

namespace sql {

// Gives null for a name that was never registered. buildPopupMenu and updateActions pass literal
// names and use the result unchecked, so renaming an action means changing those strings too.
QAction* TEditFrame::action(const QString& name) const
{
    return m_actions.value(name);
}

// Connected to the triggered signal of each action made by addFrameAction, so it runs for keys,
// menu items and registry commands alike.
void TEditFrame::ActionsExecute()
{
    shell::HideCodeInsight();
    // With hyperlinks switched off in the options, links set earlier are dropped here; the repaint
    // below then shows the text without them.
    if (!model::GlobalOptions().EditorShowHyperlinks)
        SQLPars().setLinks({});
    EditM->viewport()->update();
}

// Builds an action owned by the frame and files it under its name for action(). Slots of one
// signal run in the order they were connected, so ActionsExecute has finished before the handler
// starts. The returned pointer lets the caller add a tooltip, a property or visibility.
QAction* TEditFrame::addFrameAction(const QString& name, const QString& text, const QKeySequence& shortcut,
                                    std::function<void()> handler)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // The key works only while the focus is in this frame or one of its children, so two frames in
    // one window can hold the same keys without making them ambiguous.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Runs before the command's own handler.
    connect(action, &QAction::triggered, this, &TEditFrame::ActionsExecute);
    // An empty std::function would throw when called, so an action without a handler gets no
    // second connection.
    if (handler)
        connect(action, &QAction::triggered, this, std::move(handler));
    // A shortcut with a widget context works only for an action that has been added to a widget;
    // without this the keys would do nothing.
    addAction(action);
    m_actions.insert(name, action);
    return action;
}

// For commands whose work is done by the command registry and not by the frame. The frame's name
// for the action is the command without its prefix, and that shorter name is the one the pop-up
// menu looks up. The handler only records this frame as the command frame, which is how a command
// shared by several frames learns which one to act on.
QAction* TEditFrame::addRegistryAction(const QString& command, const QString& text, const QKeySequence& shortcut)
{
    const QString name = command.mid(editframe::Prefix.size());
    QAction* action = addFrameAction(name, text, shortcut, [this] { setCommandFrame(this); });
    // Bound after the handler is connected, so whatever the binding attaches to the same signal
    // finds the command frame already set.
    m_commands->bind(action, command);
    return action;
}

// Must run before buildPopupMenu, which fetches these actions by name. The four case commands
// share changeCase and differ only in the text function they pass to it.
void TEditFrame::createActions()
{
    addFrameAction(QStringLiteral("aCut"), QStringLiteral("Cu&t"), QKeySequence::Cut, [this] { EditM->cut(); })
        ->setToolTip(QStringLiteral("Cut"));
    addFrameAction(QStringLiteral("aCopy"), QStringLiteral("&Copy"), QKeySequence::Copy, [this] { EditM->copy(); })
        ->setToolTip(QStringLiteral("Copy"));
    addFrameAction(QStringLiteral("aPaste"), QStringLiteral("&Paste"), QKeySequence::Paste, [this] { EditM->paste(); })
        ->setToolTip(QStringLiteral("Paste"));
    addFrameAction(QStringLiteral("aSelectAll"), QStringLiteral("Select &All"), {}, [this] { EditM->selectAll(); });
    // Find and replace, templates, the to-do list and the editor options come with their own
    // windows; until they register, the commands say they are not available.
    addRegistryAction(editframe::Find, QStringLiteral("Find..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    addRegistryAction(editframe::Replace, QStringLiteral("Replace..."), {});
    addRegistryAction(editframe::SearchAgain, QStringLiteral("Search Again"), QKeySequence(Qt::Key_F3));
    addRegistryAction(editframe::IncrementalSearch, QStringLiteral("Incremental Search"),
                      QKeySequence(Qt::CTRL | Qt::Key_E));
    addRegistryAction(editframe::GoToLine, QStringLiteral("Go to Line Number..."),
                      QKeySequence(Qt::ALT | Qt::Key_G));
    addFrameAction(QStringLiteral("aLoadFromFile"), QStringLiteral("Load from File..."), QKeySequence(Qt::CTRL | Qt::Key_L),
                   [this] { aLoadFromFileExecute(); });
    addFrameAction(QStringLiteral("aSaveToFile"), QStringLiteral("Save to File..."), QKeySequence(Qt::CTRL | Qt::Key_S),
                   [this] { aSaveToFileExecute(); });
    addRegistryAction(editframe::InsertTemplate, QStringLiteral("Insert Template"),
                      QKeySequence(Qt::CTRL | Qt::Key_J));
    addFrameAction(QStringLiteral("aCaseUpper"), QStringLiteral("To Upper Case"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Up),
                   [this] { changeCase([](const QString& text) { return text.toUpper(); }); });
    addFrameAction(QStringLiteral("acCaseToggle"), QStringLiteral("Toggle Case"), QKeySequence(Qt::ALT | Qt::Key_Down),
                   [this] { changeCase(ToggleCaseText); });
    addFrameAction(QStringLiteral("acCaseLower"), QStringLiteral("To Lower Case"),
                   QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Down),
                   [this] { changeCase([](const QString& text) { return text.toLower(); }); });
    addFrameAction(QStringLiteral("acCaseToggle2"), QStringLiteral("Initial Capital"), QKeySequence(Qt::ALT | Qt::Key_Up),
                   [this] { changeCase(InitialCapitalText); });
    addFrameAction(QStringLiteral("aPrint"), QStringLiteral("Print"), {}, [this] { Print(); })
        ->setToolTip(QStringLiteral("Print"));
    addFrameAction(QStringLiteral("aPreview"), QStringLiteral("Preview"), {}, [this] { Preview(); })
        ->setToolTip(QStringLiteral("Preview"));
    addRegistryAction(editframe::AddToDo, QStringLiteral("Add &To-Do Item"), QKeySequence(Qt::CTRL | Qt::Key_T));
    addFrameAction(QStringLiteral("QuickLoad1"), QStringLiteral("Quick Load"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L),
                   [this] { quickLoadSave(false); })
        ->setVisible(false);
    addFrameAction(QStringLiteral("QuickSave1"), QStringLiteral("Quick Save"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                   [this] { quickLoadSave(true); })
        ->setVisible(false);
    addRegistryAction(editframe::Properties, QStringLiteral("&Properties"), {});
    // The bookmark keys are the editor's keystrokes: a main-menu item of the same keys (Ctrl+0,
    // the windows list) comes first.
    for (int n = 0; n <= 9; ++n) {
        const auto digit = Qt::Key(Qt::Key_0 + n);
        addFrameAction(QStringLiteral("GotoBookmark%1").arg(n), QStringLiteral("Goto Bookmark %1").arg(n),
                       QKeySequence(Qt::CTRL | digit), [this, n] { GotoBookmark(n); })
            ->setProperty(shell::MainShortcutRelay::YieldsToMainMenu, true);
        addFrameAction(QStringLiteral("SetBookmark%1").arg(n), QStringLiteral("Set Bookmark %1").arg(n),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | digit), [this, n] {
                           // Setting is a one-way command built on the toggle: the check keeps a
                           // second press from toggling a bookmark that is already set. The pop-up
                           // menu's Toggle Bookmarks items have no such check.
                           if (!IsBookmarkSet(n))
                               ToggleBookmark(n);
                       })
            ->setProperty(shell::MainShortcutRelay::YieldsToMainMenu, true);
    }
}

// Builds the fixed part of the menu once. The two bookmark submenus stay empty here and are filled
// by pmEditPopup, because their items depend on which bookmarks are set at that moment.
void TEditFrame::buildPopupMenu()
{
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("pmEdit"));
    // QMenu by default folds separators that lead, trail or follow one another, so a group whose
    // actions are hidden leaves no stray line. Quick Load and Quick Save, hidden in createActions,
    // are such a group.
    m_popup->addSeparator();
    m_toggleBookmarks = m_popup->addMenu(QStringLiteral("Toggle Bookmarks"));
    m_gotoBookmarks = m_popup->addMenu(QStringLiteral("Goto Bookmarks"));
    m_popup->addSeparator();
    const auto add = [this](const QStringList& names) {
        for (const QString& name : names)
            m_popup->addAction(action(name));
    };
    add({QStringLiteral("aCut"), QStringLiteral("aCopy"), QStringLiteral("aPaste"), QStringLiteral("aSelectAll")});
    m_popup->addSeparator();
    add({QStringLiteral("aFind"), QStringLiteral("aReplace"), QStringLiteral("aSearchAgain"),
         QStringLiteral("aIncrementalSearch")});
    m_popup->addSeparator();
    // This name, like AddToDoA and Properties1 below, is not spelled out in createActions: it has
    // to equal the registry command with its prefix cut off.
    add({QStringLiteral("aGoToLineNum")});
    m_popup->addSeparator();
    QMenu* changeCase = m_popup->addMenu(QStringLiteral("Change Case"));
    changeCase->addAction(action(QStringLiteral("aCaseUpper")));
    changeCase->addAction(action(QStringLiteral("acCaseLower")));
    changeCase->addAction(action(QStringLiteral("acCaseToggle")));
    changeCase->addAction(action(QStringLiteral("acCaseToggle2")));
    m_popup->addSeparator();
    add({QStringLiteral("AddToDoA"), QStringLiteral("aLoadFromFile"), QStringLiteral("aSaveToFile")});
    m_popup->addSeparator();
    add({QStringLiteral("QuickLoad1"), QStringLiteral("QuickSave1")});
    m_popup->addSeparator();
    add({QStringLiteral("aPreview"), QStringLiteral("aPrint")});
    m_popup->addSeparator();
    add({QStringLiteral("Properties1")});
}

// Has to run before the menu is shown: it brings the enabling up to date and rebuilds both
// bookmark submenus. With bookmarks 2 and 5 set, Toggle Bookmarks lists ten items with those two
// ticked, and Goto Bookmarks lists just those two.
void TEditFrame::pmEditPopup()
{
    updateActions();
    // Clearing also deletes the items of the previous showing, since the submenus own them;
    // otherwise the lists would grow each time the menu opens.
    m_toggleBookmarks->clear();
    m_gotoBookmarks->clear();
    for (int n = 0; n <= 9; ++n) {
        const QString caption = QStringLiteral("Bookmark %1").arg(n);
        QAction* toggle = m_toggleBookmarks->addAction(caption, this, [this, n] { ToggleBookmark(n); });
        toggle->setCheckable(true);
        toggle->setChecked(IsBookmarkSet(n));
        toggle->setData(n);
        if (!IsBookmarkSet(n))
            continue;
        QAction* go = m_gotoBookmarks->addAction(caption, this, [this, n] { GotoBookmark(n); });
        go->setCheckable(true);
        go->setChecked(true);
        go->setData(n);
    }
}

// Computes the state afresh from the focus, the selection, the clipboard and the read-only flag.
// Nothing is remembered between calls, so it has to be called again after one of these changes.
void TEditFrame::updateActions()
{
    // Before createActions has run, the lookups below would give null pointers.
    if (m_actions.isEmpty())
        return;
    // Cut, copy and paste ask for the focus in the editor itself; the case commands further down
    // need only a selection in a writable text.
    const bool focused = EditM->hasFocus();
    const bool selection = EditM->hasSelectedText();
    action(QStringLiteral("aCopy"))->setEnabled(selection && focused);
    QAction* cut = action(QStringLiteral("aCut"));
    cut->setEnabled(selection && focused && !m_readOnly);
    cut->setVisible(!m_readOnly);

    bool clipboardText = false;
    // The clipboard may have no data object at all. Empty text counts as nothing to paste.
    if (const QMimeData* data = QApplication::clipboard()->mimeData())
        clipboardText = data->hasText() && !data->text().isEmpty();
    QAction* paste = action(QStringLiteral("aPaste"));
    const bool canPaste = !m_readOnly && clipboardText && focused;
    paste->setEnabled(canPaste);
    // The key belongs to the action only while pasting is possible. This replaces the shortcut
    // given in createActions, so Ctrl+V comes back only when a later call finds paste possible
    // again.
    paste->setShortcut(canPaste ? QKeySequence(QKeySequence::Paste) : QKeySequence());
    paste->setVisible(!m_readOnly);
    action(QStringLiteral("aLoadFromFile"))->setVisible(!m_readOnly);

    for (const QString& name : {QStringLiteral("aCaseUpper"), QStringLiteral("acCaseToggle"),
                                QStringLiteral("acCaseLower"), QStringLiteral("acCaseToggle2")})
        action(name)->setEnabled(selection && !m_readOnly);

    // Null when the frame sits in another kind of window, which hides Add To-Do Item. In a fitting
    // window with a connected database, kind 7 still offers the command and kind 8 does not.
    const auto* owner = qobject_cast<const shell::TDBDependForm*>(window());
    action(QStringLiteral("AddToDoA"))
        ->setVisible(m_database && m_database->IsConnected() && owner && owner->GetWindowKind() < 8);
    m_commands->update();
}

// Registers for all frames together, so the handler below captures no frame and asks for the
// command frame when it runs.
void registerEditFrameCommands()
{
    // Every edit frame offers these in its pop-up menu and keys.
    for (const QLatin1String command : editframe::All)
        shell::commandRegistry().addPlace(command);
    registerFrameNavigation();
    // "Add To-Do Item": an item for the object of the frame's window, on the frame's database.
    shell::commandRegistry().registerCommand(editframe::AddToDo, [] {
        TEditFrame* frame = TEditFrame::commandFrame();
        if (!frame || !frame->Database())
            return;
        // A looser cast than in updateActions: a window that is not a TjxChildForm still gets its
        // item, with kind 0 and an empty object name.
        const auto* owner = qobject_cast<const shell::TjxChildForm*>(frame->window());
        shell::AddToDoForObject(frame->Database(), owner ? owner->GetWindowKind() : 0,
                                owner ? owner->GetObjectName() : QString());
    });
}

} // namespace sql
