#include "TjxChildForm.h"

#include "MainForm.h"
#include "ShellWindowServices.h"
#include "WindowWork.h"

#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "shell/ChildWindowState.h"
#include "shell/ExplorerService.h"
#include "shell/ShellServices.h"
#include "shell/TjxWindowsManager.h"
#include "shell/WindowStateFile.h"
#include "shell/ZoomGeometry.h"

#include "kito/ProgramEnding.h"
#include "kito/ui/MessageBoxes.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QMoveEvent>
#include <QPointer>
#include <QScreen>
#include <QToolBar>
#include <algorithm>

namespace shell {

namespace {
const QString LayoutKey = QStringLiteral("Layout");
const QString LayoutValue = QStringLiteral("State");

bool insideToolbar(const QWidget& widget)
{
    for (const QWidget* each = &widget; each && !each->isWindow(); each = each->parentWidget())
        if (qobject_cast<const QToolBar*>(each))
            return true;
    return false;
}

std::optional<quint16> databaseIdOf(const model::TjxDatabase* database)
{
    return database ? std::optional<quint16>(database->id()) : std::nullopt;
}
} // namespace

TjxChildForm::TjxChildForm(QWidget* parent) : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    addObjectAction(QStringLiteral("aResize"), QStringLiteral("Resize"), QKeySequence(Qt::Key_F5));
    connect(objectAction(QStringLiteral("aResize")), &QAction::triggered, this, &TjxChildForm::aResizeExecute);
    QAction* close1 = addObjectAction(QStringLiteral("aClose1"), QStringLiteral("Close"), QKeySequence(Qt::CTRL | Qt::Key_F4));
    QAction* close2 = addObjectAction(QStringLiteral("aClose2"), QStringLiteral("Close"), QKeySequence(Qt::ALT | Qt::Key_F3));
    connect(close1, &QAction::triggered, this, &QWidget::close);
    connect(close2, &QAction::triggered, this, &QWidget::close);
    PlaceChildForm(this);
}

TjxChildForm::~TjxChildForm()
{
    // A window destroyed without closing must not stay behind in the lists.
    leaveWindowLists();
    if (MainForm* main = MainFormInstance())
        main->ViewToolbarAUpdate();
}

QAction* TjxChildForm::addObjectAction(const QString& name, const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    // Connected first, so that code insight is gone before any action of the window runs.
    connect(action, &QAction::triggered, this, [] { HideCodeInsight(); });
    addAction(action);
    return action;
}

QAction* TjxChildForm::objectAction(const QString& name) const
{
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

bool TjxChildForm::SetCompileBlocked(bool blocked)
{
    m_compileBlocked = blocked;
    return m_compileBlocked;
}

void TjxChildForm::SetObjectName(const QString& name)
{
    m_objectName = name;
}

int TjxChildForm::GetWindowKind() const
{
    return 15;
}

void TjxChildForm::SetDatabase(model::TjxDatabase* database)
{
    if (database == m_database)
        return;
    if (m_database) {
        m_database->RemoveHolder(this);
        if (m_listedWithDatabase)
            m_database->RemoveWindow(this);
    }
    m_database = database;
    if (database && !m_closed) {
        // Every window bound to a database holds it: it is asked before the database goes.
        database->AddHolder(this);
        if (m_listedWithDatabase)
            database->AddWindow(this);
    }
    ApplyOptionsToForm(this, database);
    if (m_listedWithDatabase)
        if (ExplorerService* explorer = explorerService())
            explorer->refreshWindowsTab(this);
}

void TjxChildForm::setListedWithDatabase(bool listed)
{
    if (listed == m_listedWithDatabase)
        return;
    m_listedWithDatabase = listed;
    if (!m_database || m_closed)
        return;
    if (listed)
        m_database->AddWindow(this);
    else
        m_database->RemoveWindow(this);
}

void TjxChildForm::LogChanged(const QString&) {}
void TjxChildForm::LogNotice(const QString&) {}
void TjxChildForm::SaveFormState(model::TaggedStream&) {}
void TjxChildForm::LoadFormState(const QByteArray&) {}
void TjxChildForm::LocalizeControls() {}
void TjxChildForm::ObjectChanged(const QString&, int, int) {}

void TjxChildForm::DatabaseClosing(model::TjxDatabase* database)
{
    if (!database || database != m_database)
        return;
    // The window was asked with the database's other holders and agreed; one that still stays
    // open lets the database go rather than keep a pointer to what is about to be freed.
    if (!close())
        SetDatabase(nullptr);
}

WindowPlacement TjxChildForm::currentPlacement() const
{
    WindowPlacement placement;
    if (isMinimized())
        placement.showCmd = WindowPlacement::Minimized;
    else if (isMaximized() || m_zoomed)
        placement.showCmd = WindowPlacement::Maximized;
    const QRect normal = m_zoomed ? m_geometryBeforeZoom : (isMaximized() || isMinimized() ? normalGeometry() : geometry());
    placement.setNormalRect(normal.isValid() ? normal : geometry());
    return placement;
}

void TjxChildForm::applyPlacement(const WindowPlacement& placement)
{
    const QRect normal = placement.normalRect();
    if (normal.width() > 0 && normal.height() > 0)
        setGeometry(normal);
    if (placement.showCmd == WindowPlacement::Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    else if (placement.showCmd == WindowPlacement::Minimized)
        setWindowState(windowState() | Qt::WindowMinimized);
}

void TjxChildForm::SavePlacement(model::TaggedStream& stream)
{
    stream.clear();
    stream.WriteRaw(shell::SavePlacement(currentPlacement(), m_screenCentred));
}

void TjxChildForm::LoadPlacement(const QByteArray& state)
{
    if (const std::optional<WindowPlacement> placement = shell::LoadPlacement(state, currentPlacement(), m_screenCentred))
        applyPlacement(*placement);
}

void TjxChildForm::SaveToolbarLayout(model::TaggedStream& stream)
{
    WriteSettingString(LayoutKey, LayoutValue, QString::fromLatin1(saveState().toBase64()), &m_settings);
    stream.WriteRaw(shell::SaveToolbarLayout(m_settings));
}

void TjxChildForm::LoadToolbarLayout(const QByteArray& state)
{
    if (state.isEmpty())
        return;
    m_settings = shell::LoadToolbarLayout(state);
    const QString layout = ReadSettingString(LayoutKey, LayoutValue, QString(), &m_settings);
    if (!layout.isEmpty())
        restoreState(QByteArray::fromBase64(layout.toLatin1()));
}

void TjxChildForm::SaveState()
{
    SavePlacement(m_stateStream);
    SaveToolbarLayout(m_stateStream);
    model::TaggedStream own;
    SaveFormState(own);
    m_stateStream.WriteRaw(own.data());
    m_stateStream.WriteWord(0);
    if (WindowStateFile* file = GlobalWindowStateFile())
        file->StoreWindowState(databaseIdOf(m_database), quint8(GetWindowKind()), GetObjectName(), m_stateStream.data());
}

void TjxChildForm::LoadState()
{
    m_stateStream.clear();
    if (WindowStateFile* file = GlobalWindowStateFile()) {
        if (const std::optional<QByteArray> state =
                file->LoadWindowState(databaseIdOf(m_database), quint8(GetWindowKind()), GetObjectName()))
            m_stateStream = model::TaggedStream(*state);
    }
    const QByteArray state = m_stateStream.data();
    LoadPlacement(state);
    LoadToolbarLayout(state);
    LoadFormState(state);
}

void TjxChildForm::placeBesideExplorer()
{
    const MainForm* main = MainFormInstance();
    const QWidget* explorer = ExplorerWidget();
    const QScreen* screen = this->screen();
    if (m_screenCentred || !main || !explorer || !screen)
        return;
    const QRect work = screen->availableGeometry();
    const QRect e = explorer->frameGeometry();
    const QRect m = main->frameGeometry();
    const int left = e.x() + e.width() + 1;
    const int top = m.y() + m.height() + 1;
    // The frame goes there: the title bar stays below the main window's toolbars.
    const QRect frame(left, top, work.x() + work.width() - left, work.y() + work.height() - top);
    setGeometry(ClientRectInFrame(frame, WindowFrameMargins(this)));
}

void TjxChildForm::showEvent(QShowEvent* event)
{
    if (!m_shownOnce) {
        m_shownOnce = true;
        LocalizeControls();
        FormShow();
    }
    QMainWindow::showEvent(event);
}

void TjxChildForm::FormShow()
{
    placeBesideExplorer();
    LoadState();
    WindowsManager().Activate(this);
    if (ExplorerService* explorer = explorerService())
        explorer->refreshWindowsTab(this);
    focusContent();
    // A window the user opens takes the keyboard even where no window manager hands it over;
    // otherwise keys meant for it act on the window beneath.
    if (!testAttribute(Qt::WA_ShowWithoutActivating))
        activateWindow();
}

void TjxChildForm::focusContent()
{
    // Left alone, the keyboard would start in the first control of the tab order, a toolbar's:
    // there a typed letter picks another object in the object list. It starts in the window's
    // own content instead, unless a control there already has it.
    QWidget* content = centralWidget();
    QWidget* focused = focusWidget();
    if (!content || (focused && !insideToolbar(*focused)))
        return;
    for (QWidget* next = content; next; next = next->nextInFocusChain()) {
        if ((next == content || content->isAncestorOf(next)) && next->isVisibleTo(this) && next->isEnabled()
            && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (next->nextInFocusChain() == content)
            return;
    }
}

void TjxChildForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (QWidget::isActiveWindow())
        FormActivate();
    else
        FormDeactivate();
}

void TjxChildForm::FormActivate()
{
    WindowsManager().Activate(this);
    if (m_database)
        SetCurrentDatabase(m_database);
}

void TjxChildForm::FormDeactivate()
{
    HideCodeInsight();
    if (!model::GlobalOptions().EditorShowHyperlinks)
        SetHighlighterLinks(nullptr);
}

void TjxChildForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    HideCodeInsight();
}

void TjxChildForm::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    const QPoint moved = event->pos() - event->oldPos();
    MoveInsightList(moved.x(), moved.y());
    UpdateParamHintPos();
}

void TjxChildForm::bringToFront()
{
    if (QWidget::isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

bool TjxChildForm::FormCloseQuery()
{
    if (QWidget::isMinimized())
        showNormal();
    raise();
    return true;
}

void TjxChildForm::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    // Nobody answers while the program ends: the window closes without its questions, and one
    // that was open when the ending came (the window's own close asked it) keeps it open no longer.
    // Nothing is saved into the database that way; the window's own state still is.
    if (kito::programEnding())
        CloseSilently = true;
    // The windows this one opened (a report's designer) go with it, each asked first.
    if (!closeOwnWindows()) {
        event->ignore();
        return;
    }
    const QList<WindowWork*> work = runningWork();
    if (!work.isEmpty() && !CloseSilently && !askStopWork(work)) {
        event->ignore();
        return;
    }
    // A Yes stops the work at once, not after the window's other questions: nothing more is
    // written under them. The user hears what that left, also when the window stays open.
    QStringList stopped;
    for (WindowWork* part : work) {
        // Work that ended under the question has nothing to stop: its end is told as it came.
        if (CloseSilently || part->stillRuns())
            if (const QString text = part->stopForClose(); !text.isEmpty())
                stopped << text;
        // Held since the question: let go only once stopped, so that nothing runs in between.
        part->holdForQuestion(false);
    }
    if (!FormCloseQuery() && !kito::programEnding()) {
        event->ignore();
        if (!stopped.isEmpty())
            kito::ShowInfoMsg(stopped.join(QStringLiteral("\r\n")));
        return;
    }
    FormClose();
    event->accept();
    passActivationOn();
    if (!stopped.isEmpty() && !kito::programEnding())
        kito::ShowInfoMsg(stopped.join(QStringLiteral("\r\n")));
}

bool TjxChildForm::closeOwnWindows()
{
    QList<QPointer<QWidget>> own;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Floating docks and toolbars are parts of this window, not windows of their own.
        if (!child->isWindow() || !child->isVisible() || child->isModal() || qobject_cast<QDockWidget*>(child)
            || qobject_cast<QToolBar*>(child) || child->windowType() == Qt::Popup || child->windowType() == Qt::ToolTip)
            continue;
        // A window of running work (an import's progress) is asked once, with the window's
        // own question about that work.
        if (auto* work = dynamic_cast<WindowWork*>(child); work && !work->runningWork().isEmpty())
            continue;
        own << child;
    }
    for (const QPointer<QWidget>& child : std::as_const(own)) {
        if (!child || child->isHidden())
            continue;
        if (CloseSilently) {
            // Without questions, as the window itself goes.
            child->hide();
            continue;
        }
        if (!child->close()) {
            if (m_database)
                m_database->RefuseDisconnect();
            return false;
        }
    }
    return true;
}

QList<WindowWork*> TjxChildForm::runningWork() const
{
    QList<WindowWork*> running;
    for (QObject* child : findChildren<QObject*>()) {
        if (auto* work = dynamic_cast<WindowWork*>(child); work && !work->runningWork().isEmpty())
            running << work;
    }
    return running;
}

void TjxChildForm::holdWorkForQuestion(bool held)
{
    if (held == m_workHeld)
        return;
    m_workHeld = held;
    if (held) {
        for (WindowWork* part : runningWork()) {
            part->holdForQuestion(true);
            m_heldWork << QPointer<QObject>(dynamic_cast<QObject*>(part));
        }
        return;
    }
    // What stopped or went meanwhile is not let go again.
    for (const QPointer<QObject>& part : std::exchange(m_heldWork, {}))
        if (auto* work = dynamic_cast<WindowWork*>(part.data()))
            work->holdForQuestion(false);
}

bool TjxChildForm::keepCloseAnswer(int answer, int& kept)
{
    if (answer == 1 || answer == 2) {
        kept = answer;
        return true;
    }
    if (m_database)
        m_database->RefuseDisconnect();
    return false;
}

bool TjxChildForm::askStopWork(const QList<WindowWork*>& work)
{
    QStringList names;
    for (const WindowWork* part : work)
        names << part->runningWork();
    const QString question = QStringLiteral("%1 is running in \"%2\".\r\nStop it and close the window?")
                                 .arg(names.join(QStringLiteral(", ")), windowTitle());
    // The work holds still under the question; No lets it go on, Yes leaves it held until the
    // close stops it. Work that ends under the question all the same (its last step was under
    // way) takes the question with it: nothing is left to stop, and the close goes on.
    QList<QPointer<QObject>> watched;
    for (WindowWork* part : work) {
        part->holdForQuestion(true);
        watched << QPointer<QObject>(dynamic_cast<QObject*>(part));
    }
    const auto stillRuns = [watched] {
        return std::any_of(watched.begin(), watched.end(), [](const QPointer<QObject>& part) {
            const auto* running = dynamic_cast<const WindowWork*>(part.data());
            return running && running->stillRuns();
        });
    };
    if (kito::AskYesNoWhile(question, stillRuns) != kito::ModalResult::No)
        return true;
    for (WindowWork* part : work)
        part->holdForQuestion(false);
    if (m_database)
        m_database->RefuseDisconnect();
    return false;
}

void TjxChildForm::passActivationOn()
{
    // A window that closes while active leaves no window active; the window system then sends
    // the keys to whatever window lies under the pointer, whose focused control acts on them
    // although the user never chose that window. The window used before this one takes them.
    if (!QWidget::isActiveWindow() || kito::programEnding())
        return;
    // A minimised window stays as the user left it.
    QWidget* next = dynamic_cast<TjxChildForm*>(WindowsManager().LastActivated());
    if (!next || !next->isVisible() || next->isMinimized())
        next = MainFormInstance();
    if (!next)
        return;
    next->raise();
    next->activateWindow();
}

void TjxChildForm::FormClose()
{
    HideCodeInsight();
    m_closed = true;
    WindowsManager().Remove(this);
    if (m_database)
        m_database->RemoveHolder(this);
    if (m_listedWithDatabase && m_database)
        m_database->RemoveWindow(this);
    if (ExplorerService* explorer = explorerService())
        explorer->refreshWindowsTab(nullptr);
    SaveState();
}

void TjxChildForm::leaveWindowLists()
{
    WindowsManager().Remove(this);
    // A closed window left its database's lists already, and the database may be gone by the
    // time the deferred deletion runs (unregistered once the window had closed).
    if (m_closed)
        return;
    if (m_database)
        m_database->RemoveHolder(this);
    if (m_listedWithDatabase && m_database)
        m_database->RemoveWindow(this);
}

void TjxChildForm::aResizeExecute()
{
    if (m_zoomed || isMaximized()) {
        if (m_zoomed)
            setGeometry(m_geometryBeforeZoom);
        m_zoomed = false;
        showNormal();
        return;
    }
    const int zoomMode = model::GlobalOptions().ZoomMode;
    const MainForm* main = MainFormInstance();
    const QWidget* explorer = ExplorerWidget();
    if (zoomMode == 0 || !main || !screen()) {
        showMaximized();
        return;
    }
    // The window system maximises over the whole screen; the restricted modes size the
    // window themselves and remember the normal geometry to return to.
    m_geometryBeforeZoom = geometry();
    const QRect explorerRect = explorer ? explorer->frameGeometry() : QRect();
    setGeometry(MaximizedGeometry(zoomMode, screen()->availableGeometry(), main->frameGeometry(), explorerRect,
                                  WindowFrameMargins(this)));
    m_zoomed = true;
}

} // namespace shell
