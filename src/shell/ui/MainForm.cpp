#include "MainForm.h"

#include "CommandActions.h"
#include "MainMenus.h"
#include "ShellWindowServices.h"
#include "TDBDependForm.h"
#include "TSplashForm.h"
#include "TjxChildWithExplorer.h"
#include "ExplorerForm.h"
#include "HelpContexts.h"
#include "TipsHooks.h"

#include "kito/DataFolder.h"
#include "kito/ProgramEnding.h"
#include "kito/QuestionSubject.h"
#include "kito/ui/DialogRunner.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "kito/ui/TkitoApplication.h"
#include "kito/ui/TkitoFormActive.h"
#include "kito/ui/TkitoBitBtn.h"
#include "kito/ui/TkitoSound.h"
#include "kito/ui/TTips.h"
#include "model/Options.h"
#include "model/TjxRegisteredDatabases.h"
#include "model/UiTexts.h"
#include "shell/CommandLine.h"
#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/KeywordList.h"
#include "shell/ExplorerService.h"
#include "shell/MessageFile.h"
#include "shell/ProgramSteps.h"
#include "shell/SqlService.h"
#include "shell/ShellServices.h"
#include "shell/TSearchInfo.h"
#include "shell/TjxWindowsManager.h"
#include "TjxChildForm.h"
#include "WindowWork.h"
#include "shell/UserItemPacker.h"
#include "kito/ui/FileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QMenu>
#include <QSettings>
#include <QCloseEvent>
#include <QShowEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <string_view>
#include <utility>

namespace shell {

namespace {
constexpr int StartTimerMs = 2000;
constexpr int AutoSaveTimerMs = 60000;
constexpr int SmartTimerMs = 1000;
constexpr int ActionUpdateMs = 300;
constexpr int TitleBarCheckMs = 500;
const char* const DataFileName = "Orvandale.dat";
} // namespace

MainForm::MainForm(const QStringList& arguments, QWidget* parent) : QMainWindow(parent), m_arguments(arguments)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Nox Orvandale"));
    setMainFormInstance(this);
    m_sound = new kito::TkitoSound(this);
    m_sound->setObjectName(QStringLiteral("Sound"));
    m_sound->SetAsync(true);
    createApplicationComponents();
    createMenusAndToolbars();
    m_startTimer.setSingleShot(true);
    m_startTimer.setInterval(StartTimerMs);
    connect(&m_startTimer, &QTimer::timeout, this, &MainForm::TimerTimer);
    m_autoSaveTimer.setInterval(AutoSaveTimerMs);
    connect(&m_autoSaveTimer, &QTimer::timeout, this, &MainForm::AutoSaveTimerTimer);
    // Code insight is started and stopped by the SQL editors.
    m_smartTimer.setObjectName(QStringLiteral("SmartTimer"));
    m_smartTimer.setInterval(SmartTimerMs);
    m_smartTimer.setSingleShot(true);
    connect(&m_smartTimer, &QTimer::timeout, this, &MainForm::SmartTimerTimer);
    // The typing timer runs the SQL editors' code insight by name.
    commandRegistry().addPlace(command::CodeInsight);
    // Leaving the program hides the code-insight windows.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            HideCodeInsight();
    });
    createBlobMenu();
    m_actionUpdateTimer.setInterval(ActionUpdateMs);
    connect(&m_actionUpdateTimer, &QTimer::timeout, this, &MainForm::ActionList1Update);
    FormCreate();
    ActionList1Update();
    m_actionUpdateTimer.start();
}

MainForm::~MainForm()
{
    if (kito::TkitoBitBtn::DefaultSound() == m_sound)
        kito::TkitoBitBtn::SetDefaultSound(nullptr);
    if (GlobalWindowStateFile() == &m_windowStates)
        setGlobalWindowStateFile(nullptr);
}

QString MainForm::dataFilePath() const
{
    return kito::dataFilePath(QString::fromLatin1(DataFileName));
}

QToolBar* MainForm::toolbar(const QString& objectName) const
{
    return findChild<QToolBar*>(objectName);
}

void MainForm::createApplicationComponents()
{
    auto* application = new kito::TkitoApplication(this);
    application->SetSwitchChars(QStringLiteral("-/"));
    application->SetFonts({QStringLiteral("tahoma.ttf"), QStringLiteral("tahomabd.ttf")});
    application->SetApplicationId(QStringLiteral("{008D5A038AD7}"));
    application->SetHintHidePause(10000);
    application->Loaded();
    new kito::TkitoFormActive(this);
}

void MainForm::createMenusAndToolbars()
{
    const std::pair<const char*, const char*> toolbars[] = {
        {"StandartT", "Database"}, {"NavigationT", "Navigation"}, {"ToolsT", "Tools"},
        {"ControlT", "Control Toolbar"}, {"OptionsT", "Options"},
    };
    for (const auto& [name, title] : toolbars) {
        // Text buttons are wide: the tools and the control buttons start rows of their own.
        if (std::string_view(name) == "ToolsT" || std::string_view(name) == "ControlT")
            addToolBarBreak();
        QToolBar* bar = addToolBar(QString::fromLatin1(title));
        bar->setObjectName(QString::fromLatin1(name));
        // Queued: the layout has not yet dropped a hidden toolbar's row when the signal comes.
        connect(bar, &QToolBar::visibilityChanged, this, &MainForm::queueHeightAdjustment);
        bar->installEventFilter(this);
    }
    menuBar()->installEventFilter(this);
    m_menus = new MainMenus(*this);
    connect(m_menus, &MainMenus::exitRequested, this, &QWidget::close);
    connect(m_menus, &MainMenus::dropDatabaseRequested, this, &MainForm::DropDBMClick);
    connect(m_menus->action(QStringLiteral("ViewToolbarA")), &QAction::triggered, this, &MainForm::ViewToolbarAExecute);
    connect(m_menus->action(QStringLiteral("ViewObjExplorerA")), &QAction::triggered, this,
            &MainForm::ViewObjExplorerAExecute);
}

void MainForm::AdjustHeightToDock()
{
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    if (QLayout* area = layout()) {
        area->invalidate();
        area->activate();
        // The layout's hint counts each row at its toolbars' hinted height; a row holding a
        // taller control is placed taller than that, so the lowest toolbar's bottom counts too.
        int height = area->sizeHint().height();
        for (const QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
            if (bar->isVisible() && toolBarArea(bar) == Qt::TopToolBarArea)
                height = std::max(height, bar->geometry().bottom() + 1);
        }
        // Fixing both limits leaves the width to the user and the height to the toolbars.
        const bool grew = height > this->height();
        setFixedHeight(height);
        if (grew && isVisible())
            KeepWindowsBelow();
    }
}

void MainForm::KeepWindowsBelow()
{
    // The explorer and the child windows stood below the strip; a taller strip (a bigger font)
    // would slide under their title bars, so they move down with its bottom edge.
    const QRect strip = frameGeometry();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == this || !window->isVisible() || window->isModal() || window->windowType() == Qt::Popup
            || window->windowType() == Qt::ToolTip || window->isMaximized() || window->isFullScreen())
            continue;
        const QRect frame = window->frameGeometry();
        const bool underStrip = frame.top() >= strip.top() && frame.top() <= strip.bottom()
                                && frame.left() <= strip.right() && frame.right() >= strip.left();
        if (underStrip)
            window->move(frame.left(), strip.bottom() + 1 + (window == ExplorerWidget() ? 2 : 0));
    }
}

void MainForm::queueHeightAdjustment()
{
    if (std::exchange(m_heightAdjustQueued, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_heightAdjustQueued = false;
            AdjustHeightToDock();
        },
        Qt::QueuedConnection);
}

void MainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A new window font (the options) makes every toolbar row taller or shorter.
    if (event->type() == QEvent::FontChange)
        queueHeightAdjustment();
}

bool MainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        queueHeightAdjustment();
    return QMainWindow::eventFilter(watched, event);
}

void MainForm::showEvent(QShowEvent* event)
{
    AdjustHeightToDock();
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) {
        // The window manager adds the frame after the window is mapped; the title bar's place
        // is known only then, and checked once the frame has had time to arrive.
        QTimer::singleShot(0, this, &MainForm::KeepTitleBarOnScreen);
        QTimer::singleShot(TitleBarCheckMs, this, &MainForm::KeepTitleBarOnScreen);
    }
}

void MainForm::KeepTitleBarOnScreen()
{
    if (!isVisible() || isMaximized() || isFullScreen())
        return;
    const int titleHeight = geometry().top() - frameGeometry().top();
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    if (titleHeight > 0 && !TitleBarOnScreen(geometry(), titleHeight, areas))
        PlaceAtTopOfScreen(width());
}

void MainForm::FillKeywordList()
{
    m_keywords = ProgramKeywordList();
    ApplyKeywordList(m_keywords);
}

void MainForm::FormCreate()
{
    const ProgramSteps& steps = programSteps();
    kito::setMessageBoxClickSound([sound = QPointer<kito::TkitoSound>(m_sound)] {
        if (sound)
            sound->PlaySound(QStringLiteral("click"));
    });
    // Buttons of windows without a sound player of their own play their click sounds here, and
    // Help buttons show their topics through the help pages.
    kito::TkitoBitBtn::SetDefaultSound(m_sound);
    kito::TMessageForm::setHelpHandler([](const QString&, int context) { ShowHelpContext(context); });
    OpenMessageFile();
    SplashProgress(QStringLiteral("Load options..."));
    FillKeywordList();
    if (m_windowStates.open(kito::dataFilePath(QStringLiteral("Orvandale.fms"))))
        setGlobalWindowStateFile(&m_windowStates);
    else
        qWarning().noquote() << "The window-state file cannot be opened:" << m_windowStates.errorText();
    steps.run(ProgramStage::Prepare);
    ReadDataFile();
    ProgramStepContext withFile{.dataFile = &m_dataFile};
    steps.run(ProgramStage::LoadSettings, withFile);
    // Before the strip is measured and any other window is made: all of them take the font.
    ApplyApplicationFont();
    BindExplorerToolbarItem();
    m_menus->UpdateControlToolbarHints();
    const model::Options& options = model::GlobalOptions();
    if (options.CodeCompletion && options.CodeInsightDelay > 0)
        m_smartTimer.setInterval(options.CodeInsightDelay);
    m_sound->SetEnabled(options.SoundsEnabled);
    PlaceAtTopOfScreen();
    LoadLayout();
    AdjustHeightToDock();
    SplashProgress(QStringLiteral("Load databases..."));
    steps.run(ProgramStage::LoadRegistrations, withFile);
    m_menus->FillAdditionalHelpMenu(AdditionalHelpFolder());
    SplashProgress(QStringLiteral("Localize controls..."));
    m_menus->LocalizeControls();
    steps.run(ProgramStage::Localize);
    MetadataSearchInfo().reset();
    ApplyOptionsToForm(this, nullptr);
    SplashProgress(QStringLiteral("Load plugins..."));
    steps.run(ProgramStage::LoadExtensions);
    SplashProgress(QString());
    m_autoSaveTimer.start();
    m_startTimer.start();
    SetHelpContext(this, 1050);
    if (!m_startupWarnings.isEmpty()) {
        const QString warning = m_startupWarnings.join(QStringLiteral("\n\n"));
        m_startupWarnings.clear();
        qWarning().noquote() << warning;
        QTimer::singleShot(0, this, [warning] { kito::KtMessageDlg(warning, kito::MsgDlgType::Warning,
                                                                   kito::MsgDlgBtn::OK, 0); });
    }
}

void MainForm::OpenMessageFile()
{
    // No file, or one that cannot be read: every text keeps its built-in default, silently.
    const QString path = kito::findDefaultFile(QStringLiteral("Orvandale.lng"));
    if (!path.isEmpty() && GlobalMessageFile().path() != path)
        GlobalMessageFile().open(path);
    model::setUiTextLookup([](int number, const QString& defaultText) { return GetMessageText(number, defaultText); });
}

QString MainForm::AdditionalHelpFolder()
{
    const QString name = QStringLiteral("Additional Help Files");
    const QString own = kito::dataFilePath(name);
    if (QDir(own).exists())
        return own;
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

void MainForm::SmartTimerTimer()
{
    m_smartTimer.stop();
    // The SQL editors' provider opens code insight in the focused editor, when one has focus.
    commandRegistry().run(command::CodeInsight);
}

void MainForm::createBlobMenu()
{
    m_blobMenu = new QMenu(this);
    m_blobMenu->setObjectName(QStringLiteral("BlobMenu"));
    m_blobMenu->setToolTipsVisible(true);
    m_blobCommands = new CommandActions(this);
    CommandActions* commands = m_blobCommands;
    for (const auto& [name, text] :
         {std::pair{command::SaveBlob, "&Save to file"}, std::pair{command::LoadBlob, "&Load from file"}}) {
        auto* item = new QAction(QString::fromLatin1(text), m_blobMenu);
        item->setObjectName(name);
        m_blobMenu->addAction(item);
        commands->bind(item);
    }
}

void MainForm::BlobMemoMouseUp(QWidget* memo, Qt::MouseButton button, const QPoint& globalPosition)
{
    m_blobControl = nullptr;
    if (button != Qt::RightButton || !memo)
        return;
    m_blobControl = memo;
    m_blobCommands->update();
    m_blobMenu->popup(globalPosition);
}

QString MainForm::AskBlobFile(bool save)
{
    const QString caption = save ? QStringLiteral("Save Blob-Field To File") : QStringLiteral("Load Blob-Field From File");
    kito::FileDialog dialog(this, caption);
    dialog.setNameFilter(QStringLiteral("All Files (*)"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (kito::runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void MainForm::ReadDataFile()
{
    if (!m_dataFile.read(dataFilePath()))
        m_startupWarnings << m_dataFile.warning();
}

void MainForm::LoadLayout()
{
    try {
        m_layout.LoadLayout(m_dataFile.section(DataFile::Layout));
    } catch (const std::exception& error) {
        m_startupWarnings << QStringLiteral("The stored main window layout is damaged (%1); what could be read "
                                            "is kept, the rest has its defaults.")
                                 .arg(QString::fromUtf8(error.what()));
    }
    if (m_layout.width > 0 && m_layout.height > 0) {
        const QRect saved(m_layout.left, m_layout.top, m_layout.width, m_layout.height);
        QList<QRect> areas;
        for (const QScreen* screen : QGuiApplication::screens())
            areas << screen->availableGeometry();
        const int titleHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
        // A placement saved on a screen that is gone, or dragged too high, would hide the title bar.
        if (TitleBarOnScreen(saved, titleHeight, areas))
            setGeometry(saved);
        else
            PlaceAtTopOfScreen(saved.width());
    }
    const std::pair<const char*, bool> shown[] = {
        {"StandartT", m_layout.databaseToolbar}, {"ToolsT", m_layout.toolsToolbar},
        {"NavigationT", m_layout.navigationToolbar}, {"ControlT", m_layout.controlToolbar},
        {"OptionsT", m_layout.optionsToolbar},
    };
    RestoreToolbarPositions();
    for (const auto& [name, visible] : shown) {
        if (QToolBar* bar = toolbar(QString::fromLatin1(name))) {
            bar->setVisible(visible);
            // Before the window is shown the toolbar's own item has not seen it appear.
            bar->toggleViewAction()->setChecked(visible);
        }
    }
    QAction* explorerBar = m_menus->action(QStringLiteral("miInspectorTB"));
    explorerBar->setChecked(m_layout.explorerToolbar);
    if (auto* explorer = qobject_cast<TInspectorForm*>(ExplorerWidget()))
        explorer->setToolbarVisible(m_layout.explorerToolbar);
    QAction* alerts = m_menus->action(command::EventsList);
    if (m_layout.alertsWindow && !alerts->isChecked() && alerts->isEnabled())
        alerts->trigger();
}

void MainForm::BindExplorerToolbarItem()
{
    auto* explorer = qobject_cast<TInspectorForm*>(ExplorerWidget());
    QAction* item = m_menus->action(QStringLiteral("miInspectorTB"));
    if (!explorer || explorer == m_boundExplorer)
        return;
    m_boundExplorer = explorer;
    // Ctrl+T in the explorer and the explorer's own menu tick and clear this item too.
    if (auto* own = explorer->findChild<QAction*>(QStringLiteral("aToggleToolbar")))
        connect(own, &QAction::toggled, item, &QAction::setChecked);
    connect(item, &QAction::triggered, explorer, [explorer](bool checked) { explorer->setToolbarVisible(checked); });
}

QString MainForm::toolbarPositionsFile()
{
    // Beside the other writable files: the program's own folder may not be writable.
    return kito::dataFilePath(QStringLiteral("Orvandale.ini"));
}

void MainForm::SaveToolbarPositions()
{
    QSettings ini(toolbarPositionsFile(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Main toolbars/State"), saveState());
}

void MainForm::RestoreToolbarPositions()
{
    const QSettings ini(toolbarPositionsFile(), QSettings::IniFormat);
    const QByteArray state = ini.value(QStringLiteral("Main toolbars/State")).toByteArray();
    if (!state.isEmpty())
        restoreState(state);
}

void MainForm::PlaceAtTopOfScreen(int width)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    width = width > 0 ? std::min(width, area.width() - 2) : area.width() - 2;
    resize(width, sizeHint().height());
    // move() places the frame, so the title bar starts at the top of the work area.
    move(area.left() + 1, area.top() + 1);
}

bool MainForm::TitleBarOnScreen(const QRect& placement, int titleHeight, const QList<QRect>& areas)
{
    // The title bar lies just above the client area; enough of it must show to be grabbed.
    const QRect title(placement.left(), placement.top() - titleHeight, placement.width(), titleHeight);
    const int grab = std::min(100, placement.width());
    for (const QRect& area : areas) {
        const QRect shown = area.intersected(title);
        if (shown.height() == title.height() && shown.width() >= grab)
            return true;
    }
    return false;
}

void MainForm::SaveLayout()
{
    const QRect placement = normalGeometry().isValid() ? normalGeometry() : geometry();
    m_layout.top = qint16(placement.top());
    m_layout.left = qint16(placement.left());
    m_layout.height = quint16(std::max(0, placement.height()));
    m_layout.width = quint16(std::max(0, placement.width()));
    const auto visible = [this](const char* name) {
        const QToolBar* bar = toolbar(QString::fromLatin1(name));
        return bar && !bar->isHidden();
    };
    m_layout.databaseToolbar = visible("StandartT");
    m_layout.toolsToolbar = visible("ToolsT");
    m_layout.navigationToolbar = visible("NavigationT");
    m_layout.controlToolbar = visible("ControlT");
    m_layout.optionsToolbar = visible("OptionsT");
    m_layout.explorerToolbar = m_menus->action(QStringLiteral("miInspectorTB"))->isChecked();
    m_layout.alertsWindow = m_menus->action(command::EventsList)->isChecked();
    m_dataFile.section(DataFile::Layout) = m_layout.SaveLayout();
}

void MainForm::TimerTimer()
{
    m_startTimer.stop();
    // A Tip of the Day shown under a modal box would not take a click until the box is answered,
    // with the box hidden behind it.
    if (QApplication::activeModalWidget()) {
        if (!m_closed)
            QTimer::singleShot(100, this, &MainForm::TimerTimer);
        return;
    }
    FreeSplash();
    programSteps().run(ProgramStage::Started);
    UpdateCurrentDatabase();
    // The Tip of the Day comes first: the dialogs of the command lines (registration, login)
    // would open under it and block it until they were done. They wait until it has gone: a
    // dialog opened while it closes would take it as its parent and go with it.
    if (kito::TTips* tips = ProgramTips(); tips && tips->Dialog()) {
        m_commandLinesWait = true;
        connect(tips->Dialog(), &QObject::destroyed, this, &MainForm::handleStartCommandLines, Qt::QueuedConnection);
        return;
    }
    handleStartCommandLines();
}

void MainForm::handleStartCommandLines()
{
    m_commandLinesWait = false;
    if (m_closed)
        return;
    HandleCommandLine(m_arguments);
    for (const QStringList& arguments : std::exchange(m_handedOver, {}))
        handleHandedOver(arguments);
}

void MainForm::HandleCommandLine(const QStringList& arguments)
{
    const CommandLineRequest request = parseCommandLine(arguments);
    if (const QString missing = missingFileMessage(request); !missing.isEmpty()) {
        kito::ShowErrorMsg(missing);
        return;
    }
    switch (request.action) {
    case CommandLineAction::DatabaseFile:
        if (ExplorerService* explorer = explorerService())
            explorer->openDatabaseFile(request.file);
        break;
    case CommandLineAction::ScriptFile:
        if (SqlService* sql = sqlService(); !sql || !sql->openScriptFile(request.file))
            qWarning().noquote() << "The script window is not available yet; not opened:" << request.file;
        break;
    case CommandLineAction::None:
        break;
    }
}

void MainForm::ActivateFromOtherInstance(const QStringList& arguments)
{
    qInfo().noquote() << "Command line from another start:" << arguments.join(QLatin1Char(' '));
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    if (QWidget* popup = QApplication::activeModalWidget()) {
        popup->raise();
        popup->activateWindow();
    }
    // Before the program's own start-up has run, a command line waits for it: its dialogs would
    // run the start-up (the explorer, the tips, the program's own command line) in their loop.
    // While the start-up's Tip of the Day is open it waits with the program's own.
    if (m_startTimer.isActive() || m_commandLinesWait) {
        m_handedOver << arguments;
        if (kito::TTips* tips = ProgramTips(); m_commandLinesWait && tips && tips->Dialog()) {
            tips->Dialog()->raise();
            tips->Dialog()->activateWindow();
        }
        return;
    }
    handleHandedOver(arguments);
}

void MainForm::handleHandedOver(const QStringList& arguments)
{
    HandleCommandLine(arguments);
    qInfo().noquote() << "Handled the command line from another start:" << arguments.join(QLatin1Char(' '));
}

void MainForm::CloseWithoutQuestion()
{
    m_askOnClose = false;
    close();
}

void MainForm::closeEvent(QCloseEvent* event)
{
    if (m_closed || !FormCloseQuery()) {
        if (!m_closed)
            event->ignore();
        return;
    }
    FormClose();
    CloseWindowsOfTheirOwn();
    event->accept();
}

void MainForm::CloseWindowsOfTheirOwn()
{
    // The quit is decided: a window of its own whose work has ended (a service window after its
    // run) goes with the program, which would otherwise keep running for it without its main
    // window.
    QList<QPointer<QWidget>> own;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != this && dynamic_cast<const WindowWork*>(widget) && !widget->parentWidget() && widget->isVisible())
            own << widget;
    }
    for (const QPointer<QWidget>& widget : std::as_const(own)) {
        if (widget)
            widget->close();
    }
}

bool MainForm::FormCloseQuery()
{
    if (kito::programEnding()) {
        // Nobody decides any more: each step and each window closes what it can without a
        // question, and none of them keeps the program running.
        programSteps().run(ProgramStage::CloseQuery);
        CloseAllWindows();
        return true;
    }
    bool canClose = true;
    if (m_askOnClose && model::GlobalOptions().ConfirmProgramExit) {
        bool dontAsk = false;
        canClose = kito::KtMessageDlgCheck(QStringLiteral("Are you sure you wish to quit Orvandale?"),
                                           kito::MsgDlgType::Confirmation, kito::MsgDlgBtn::OKCancel, 0,
                                           QStringLiteral("Quit without questions"), dontAsk)
                   == kito::ModalResult::OK;
        model::GlobalOptions().ConfirmProgramExit = !dontAsk;
    }
    m_askOnClose = true;
    // Windows of no database (a script running on its own connection) answer before any
    // database closes: a No there leaves every database connected. The windows of a database
    // close with it; those still open close last, each asking about its own changes.
    return canClose && CloseWindowsOfNoDatabase() && CloseWindowsOfRunningWork()
           && programSteps().run(ProgramStage::CloseQuery) && CloseAllWindows();
}

bool MainForm::CloseWindowsOfRunningWork()
{
    // Only windows of their own: work inside a child window is asked about by that window.
    QList<QPointer<QWidget>> running;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const auto* work = dynamic_cast<const WindowWork*>(widget);
        if (work && !widget->parentWidget() && widget->isVisible() && !work->runningWork().isEmpty())
            running << widget;
    }
    for (const QPointer<QWidget>& widget : std::as_const(running)) {
        if (!widget || !widget->isVisible())
            continue;
        const kito::QuestionSubject subject([widget] {
            if (widget && widget->isVisible()) {
                widget->raise();
                widget->activateWindow();
            }
        });
        if (!widget->close())
            return false;
    }
    return true;
}

bool MainForm::CloseWindowsOfNoDatabase()
{
    TjxWindowsManager& windows = WindowsManager();
    QList<QPointer<TjxChildForm>> withoutDatabase;
    for (int i = 0; i < windows.Count(); ++i) {
        auto* window = dynamic_cast<TjxChildForm*>(windows.GetWindow(i));
        if (window && !window->GetDatabase())
            withoutDatabase << window;
    }
    for (const QPointer<TjxChildForm>& window : std::as_const(withoutDatabase)) {
        if (!window)
            continue;
        const kito::QuestionSubject subject([window] {
            if (window && window->isVisible())
                window->bringToFront();
        });
        if (!window->close())
            return false;
    }
    return true;
}

bool MainForm::CloseAllWindows()
{
    TjxWindowsManager& windows = WindowsManager();
    windows.CloseAll();
    // A window that kept itself open (its question was cancelled) keeps the program running
    // with it, rather than losing what the user chose to keep.
    return windows.Count() == 0;
}

void MainForm::FormClose()
{
    finishSession();
    SaveEnvironment(true);
    programSteps().run(ProgramStage::Saved);
    m_windowStates.CompactWindowStateFile(
        [](quint16 databaseId) { return RegisteredDatabases().FindById(databaseId) != nullptr; });
}

void MainForm::finishSession()
{
    m_closed = true;
    m_startTimer.stop();
    m_autoSaveTimer.stop();
    m_actionUpdateTimer.stop();
    model::GlobalOptions().SoundsEnabled = m_sound->Enabled();
}

bool MainForm::SaveWithoutDisplay()
{
    if (m_closed)
        return true;
    finishSession();
    if (writeEnvironment(true))
        return true;
    qWarning().noquote() << m_dataFile.errorText();
    return false;
}

bool MainForm::SaveEnvironment(bool packUserItems)
{
    if (writeEnvironment(packUserItems))
        return true;
    kito::ShowErrorMsg(m_dataFile.errorText());
    return false;
}

bool MainForm::writeEnvironment(bool packUserItems)
{
    SaveLayout();
    SaveToolbarPositions();
    ProgramStepContext context{.dataFile = &m_dataFile, .packUserItems = packUserItems};
    programSteps().run(ProgramStage::SaveEnvironment, context);
    if (packUserItems) {
        // Packing saves the data file itself before the packed items take the old file's place.
        QString error;
        if (!PackEnvironmentUserItems(QFileInfo(dataFilePath()).absolutePath(), m_dataFile, RegisteredDatabases(),
                                      dataFilePath(), error))
            qWarning().noquote() << error;
    }
    return m_dataFile.write(dataFilePath());
}

} // namespace shell
