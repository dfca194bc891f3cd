/*
 * Runs the main window and the windows around it (explorer, child windows, register dialog,
 * splash) through Qt Test: which menu items are enabled, what captions say, where windows are
 * placed, and how closing, dropping a database and quitting behave. The stub windows in the
 * unnamed namespace play the parts that refuse a close, delay it or report work, while a message
 * box runner answers questions in place of a user. The tests share program-wide state
 * (registrations, current database, options, program steps, registries), which init() and
 * cleanup() put back around each of them. Tests that install the explorer do so before they build
 * MainForm. The home folder lasts for the whole run, so what one MainForm stores at its close is
 * read by the next test's MainForm.
 */
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "fb/Attachment.h"
#include "model/ConnectionSettings.h"
#include "model/LoginPrompt.h"
#include "model/MemoryPasswordStore.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/CommandRegistry.h"
#include "shell/ExplorerService.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ProgramSteps.h"
#include "shell/ShellServices.h"
#include "shell/TjxWindowsManager.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/ui/ExplorerForm.h"
#include "shell/ui/ExplorerSetup.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/MainMenus.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/HelpContexts.h"
#include "shell/HelpFiles.h"
#include "shell/ui/TDBDependForm.h"
#include "shell/ui/TRegisterDBForm.h"
#include "shell/ui/TJXPluginsForm.h"
#include "shell/ui/TSplashForm.h"
#include "shell/MessageFile.h"
#include "shell/ui/TjxChildForm.h"
#include "shell/ui/WindowWork.h"
#include "support/TempDatabase.h"
#include "support/WidgetSnapshot.h"
#include "ExplorerTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <optional>

using namespace shell;

namespace {

// Registers test providers and removes them again, whatever the test did.
struct RegisteredCommands {
    // The names to take out of the registry again, in the order they were added.
    QStringList names;
    void add(const QString& name, std::function<void()> run)
    {
        // The registry is shared by the whole program, so a provider left behind would keep its
        // action enabled in later tests, and its lambda would still refer to locals of a test that
        // has ended.
        commandRegistry().registerCommand(name, std::move(run));
        names << name;
    }
    ~RegisteredCommands()
    {
        // as_const keeps the loop from detaching the Qt list, which a range-for over a non-const
        // one may do.
        for (const QString& name : std::as_const(names))
            commandRegistry().unregisterCommand(name);
    }
};

// The explorer's hooks and commands for one test; the explorer goes with the guard.
struct ExplorerInstalled {
    // The hooks go into programSteps(), which init() has emptied, so the stages hold only what the
    // present test adds.
    ExplorerInstalled() { installExplorer(programSteps()); }
    ~ExplorerInstalled()
    {
        // Tests declare this guard before their MainForm. Locals are destroyed in reverse order,
        // so the form is gone before the Finalize steps run.
        programSteps().run(ProgramStage::Finalize);
        // These names must keep up with the commands the explorer registers: one missing here
        // stays registered after the test, and its menu item with it.
        for (const char* name : {"miDBInspector", "miRegister", "miUnregister", "ConnectB", "DisconnectB",
                                 "WindowListA", "CloseAllA"})
            commandRegistry().unregisterCommand(QString::fromLatin1(name));
    }
};

// The smallest concrete window on a database object. Compile and SaveDescription report success
// without doing anything, so tests can open, modify and close it with no connection behind it.
class TestWindow : public TDBDependForm {
public:
    // The kind decides which control button lists the window: the tests find kind 1 under
    // controlButton(1) and expect kind 2 to be absent there.
    explicit TestWindow(int kind) : m_kind(kind) {}
    int GetWindowKind() const override { return m_kind; }
    int GetPluginObjectKind() const override { return 0; }
    bool Compile() override { return true; }
    bool SaveDescription() override { return true; }
    void Print() override {}
    void LoadDescription() override {}
    // Puts the window into the state of unsaved changes, for the test that must close it without a
    // question.
    void markModified() { SetModified(true); }

private:
    int m_kind;
};

// A window with an attachment of its own to its database, as the SQL editor has: asked to close
// while its transaction is open, it commits first and closes itself once the commit has ended;
// its attachment goes with the window, which is deleted after it closed.
class CommittingWindow : public TestWindow {
public:
    // Attaches with the settings and login of the registered database, then opens as its window.
    // The login must be known by then, since nothing here asks for one.
    explicit CommittingWindow(model::TjxDatabase* database)
        : TestWindow(15),
          m_attachment(fb::Attachment::attach(database->settings().connectionString,
                                               model::attachParameters(database->connectionSettings())))
    {
        OpenExisting(QStringLiteral("Query"), database);
    }
    // The first request only notes that a commit is under way and answers false. After
    // commitEnds() the request goes on to the base class. Sequence: request gives false and
    // m_committing true; commitEnds() sets m_committed and calls close(); a request from then on
    // gets the base class's answer.
    bool requestClose() override
    {
        if (!m_committed)
            m_committing = true;
        // The short circuit matters: while the commit is open the base class isn't asked at all.
        return m_committed && TestWindow::requestClose();
    }
    // Tells the closing side that the false from requestClose() is a delay, not a refusal. It is
    // false until the first request and stays true afterwards.
    bool closesWhenWorkEnds() const override { return m_committing; }
    // Called by the test in place of the end of a real commit.
    void commitEnds()
    {
        // Set before close(), so that a request made during the close is no longer held back.
        m_committed = true;
        close();
    }

private:
    fb::Attachment m_attachment;
    // Two flags, because three states are told apart: not asked yet (both false), commit running
    // (only m_committing) and commit ended (m_committed).
    bool m_committing = false;
    bool m_committed = false;
};

// Answers every login request with the password given.
class PasswordPrompt : public model::LoginPrompt {
public:
    // Counts the requests, so a test can also prove that no login was asked when the password was
    // known.
    int asked = 0;
    // Answers through a zero timer: the caller gets control back first and receives the login
    // later from the event loop, as with a real dialog. A caller that expects the answer on
    // return, or runs no event loop, gets none.
    void askLogin(const model::LoginRequest& request, Done done) override
    {
        ++asked;
        // The user name is copied into the lambda because request is only a reference and need not
        // exist any more when the timer fires.
        QTimer::singleShot(0, [user = request.userName, done = std::move(done)] {
            done(model::LoginAnswer{.userName = user, .password = QStringLiteral("masterkey")});
        });
    }
};

// A window without a database whose close question can be answered No.
class LooseWindow : public TjxChildForm {
public:
    // May be changed while the window is open: the quit test first has it refuse, then lets it go.
    bool refuse = false;

protected:
    // When refusing, the base class's own question is skipped, so the refusal comes without a
    // message.
    bool FormCloseQuery() override { return !refuse && TjxChildForm::FormCloseQuery(); }
};

// A window that holds a database without being one of its windows, as the script window and
// the debugger do, and whose close question can be answered No.
class HoldingWindow : public TjxChildForm {
public:
    // Uses SetDatabase alone and not OpenExisting, the call with which the other test windows join
    // a database's list.
    explicit HoldingWindow(model::TjxDatabase* database) { SetDatabase(database); }
    // Refuses from the start, unlike LooseWindow; a test must set it to false before the window
    // can be closed.
    bool refuse = true;
    int asked = 0;

protected:
    bool FormCloseQuery() override
    {
        // Counted before the answer is given, so refusals count too. That lets a test tell a
        // single refusal from repeated attempts.
        ++asked;
        return !refuse && TjxChildForm::FormCloseQuery();
    }
};

// A window of work of its own (as a backup's or a restore's) whose close question is answered No.
class RunningWorkWindow : public QDialog, public shell::WindowWork {
public:
    bool refuse = true;
    int asked = 0;
    // Reports running work for as long as the window exists, whatever refuse says, so a quit
    // always finds it busy.
    QString runningWork() const override { return QStringLiteral("The backup"); }
    // An empty text stands for nothing stopped; this window answers through its close event
    // instead.
    QString stopForClose() override { return {}; }

protected:
    // Ignoring the event is Qt's way to keep a window open, and makes close() return false to its
    // caller.
    void closeEvent(QCloseEvent* event) override
    {
        ++asked;
        if (refuse)
            event->ignore();
        else
            QDialog::closeEvent(event);
    }
};

// A part of a child window whose work ends by itself (an export at its last record).
class EndingWork : public QObject, public shell::WindowWork {
public:
    using QObject::QObject;
    // A test sets this to false in the middle of a question to play work that ends by itself.
    bool running = true;
    // Goes up only when running work was really stopped, so 0 proves that the work ended on its
    // own.
    int stops = 0;
    // An empty text means that no work is running. The text names the work as it then appears in
    // the close question.
    QString runningWork() const override { return running ? QStringLiteral("The export to \"t.csv\"") : QString(); }
    // A second call, or one after the work ended by itself, changes nothing and returns an empty
    // text, so no stop is reported that did not happen.
    QString stopForClose() override
    {
        if (!running)
            return {};
        ++stops;
        running = false;
        return QStringLiteral("The export was stopped.");
    }
};

// A window of its own whose work has ended (a service window after its run).
class EndedWorkWindow : public QDialog, public shell::WindowWork {
public:
    // Empty from the start: the window is open, but has nothing a quit would need to wait for or
    // ask about.
    QString runningWork() const override { return {}; }
    QString stopForClose() override { return {}; }
};

} // namespace

// Qt Test calls the private slots in the order they are declared, with init() before and cleanup()
// after each one and each data row. The order counts, because settings stored in the shared home
// folder carry over: a test that hides a toolbar or leaves a file there has to undo it.
class MainWindowTest : public QObject {
    Q_OBJECT
private:
    // One folder for the whole run, removed with this object. Tests use it for files the program
    // looks up at start, such as the message file and the keyword list.
    QTemporaryDir m_home;
    // Not owned: it points into RegisteredDatabases() and is valid only until cleanup() clears
    // that list, so a test sets it before using it.
    model::TjxDatabase* m_database = nullptr;
    // The options as they were before the present test.
    model::Options m_options;

    // The name must belong to an existing action, as the result of the lookup is used without a
    // check.
    bool enabled(MainForm& form, const char* action) { return form.menus().action(QString::fromLatin1(action))->isEnabled(); }

private slots:
    // Brings the shared state to a known start, so that a test does not depend on what ran before
    // it.
    void init()
    {
        // Set before a test builds its first form, so that settings are read from and written to
        // the temporary folder and not the real home of whoever runs the tests.
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        // Some tests call installExplorer() without the guard. Clearing here drops their steps,
        // which would otherwise run again with the next test's form.
        programSteps().clear();
        setExplorerService(nullptr);
        objectEditors().clear();
        // The quit question is the option's now; these windows close without it.
        m_options = model::GlobalOptions();
        // Changed only after the copy above was taken; the other way round cleanup() would put
        // back the changed value.
        model::GlobalOptions().ConfirmProgramExit = false;
        RegisteredDatabases().Clear();
        setCurrentDatabaseValue(nullptr);
    }

    // Also runs when a test failed, as a failed QVERIFY merely returns from the test function. The
    // order follows who refers to whom: windows go first, then the current database, then the
    // registrations they pointed to.
    void cleanup()
    {
        WindowsManager().CloseAll();
        // Deferred deletes normally wait for an event loop, and none runs here. Delivering them
        // now destroys the closed windows while their databases still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setCurrentDatabaseValue(nullptr);
        RegisteredDatabases().Clear();
        // The runners capture locals of the test by reference, so none may stay installed after
        // it.
        kito::setMessageBoxRunner({});
        model::GlobalOptions() = m_options;
    }

    // A window's "…is running… Stop it and close the window?" goes when the work ends under it:
    // the close goes on over the finished work, which nobody stopped and nobody is told was stopped.
    void closeQuestionGoesWhenItsWorkEnds()
    {
        // A QPointer turns null if the close already destroyed the window, which makes the delete
        // at the end harmless in both cases.
        QPointer<TjxChildForm> window = new TjxChildForm;
        window->setWindowTitle(QStringLiteral("Table T"));
        // A child of the window, so it is part of it and is destroyed with it.
        auto* work = new EndingWork(window);
        QStringList asked;
        bool wentByItself = false;
        // Stands in for the user and runs inside window->close(). For the first message it ends
        // the work and then processes events until the box withdraws itself, for at most 10
        // seconds. Further messages would only be recorded and would make the comparison of asked
        // fail.
        kito::setMessageBoxRunner([&](kito::TMessageForm& box) {
            const auto* message = box.findChild<QLabel*>(QStringLiteral("Message"));
            asked << (message ? message->text().trimmed() : QString());
            if (asked.size() == 1) {
                work->running = false; // its last record is written while the user reads
                wentByItself = QTest::qWaitFor([&box] { return box.withdrawn(); }, 10000);
            }
            // What a user keeping the window would answer; never taken for work that has ended.
            return int(kito::ModalResult::No);
        });
        window->show();
        // Succeeds although the runner answers No: with the work over, the answer no longer
        // counts.
        QVERIFY(window->close());
        QVERIFY(wentByItself);
        // Comparing the whole list also proves that no second message followed.
        QCOMPARE(asked, QStringList{QStringLiteral("The export to \"t.csv\" is running in \"Table T\".\r\n"
                                                   "Stop it and close the window?")});
        // Read before the window is deleted, since work is its child.
        QCOMPARE(work->stops, 0);
        delete window.data();
    }

    // Walks through three states: no registration, a registered database that is not the current
    // one, and a current database that is not connected.
    void enablingRulesFollowTheCurrentDatabase()
    {
        // With providers in place, a disabled item can only be the result of the enabling rules
        // and not of a missing command.
        RegisteredCommands commands;
        for (const char* name : {"aUserManager", "QueryBuilderA", "aGrantManager", "aSQLEditor", "NewObjectA"})
            commands.add(QString::fromLatin1(name), [] {});
        MainForm form;
        QVERIFY(!enabled(form, "aUserManager"));
        QVERIFY(!enabled(form, "QueryBuilderA"));
        auto database = std::make_unique<model::TjxDatabase>();
        database->settings().alias = QStringLiteral("Staff");
        database->settings().connectionString = QStringLiteral("srv:/db/staff.fdb");
        m_database = &RegisteredDatabases().Add(std::move(database));
        // Adding a registration does not refresh the items here, so the update is called by hand.
        // After SetCurrentDatabase() below, the items are checked without such a call.
        form.ActionList1Update();
        QVERIFY(enabled(form, "aUserManager"));
        QVERIFY(!enabled(form, "QueryBuilderA"));
        SetCurrentDatabase(m_database);
        QVERIFY(enabled(form, "QueryBuilderA"));
        QVERIFY(enabled(form, "aGrantManager"));
        // Has a provider and a current database, yet stays off: the database is not connected. The
        // same holds for NewObjectA below.
        QVERIFY(!enabled(form, "aSQLEditor"));
        // Dropping a database that is not connected asks for its login.
        QVERIFY(enabled(form, "DropDBM"));
        QVERIFY(!enabled(form, "NewObjectA"));
        // The caption is built from the alias, the connection string in brackets and the state.
        // Without a current database only the program's name is left.
        QCOMPARE(form.windowTitle(), QStringLiteral("Nox Orvandale - Staff [srv:/db/staff.fdb] - (not active)"));
        SetCurrentDatabase(nullptr);
        QCOMPARE(form.windowTitle(), QStringLiteral("Nox Orvandale"));
    }

    // Follows one action through its provider's coming and going while the form stays open.
    void commandWithoutProviderIsDisabledUntilOneRegisters()
    {
        MainForm form;
        QAction* create = form.menus().action(QStringLiteral("CreateDBM"));
        QVERIFY(!create->isEnabled());
        QCOMPARE(create->toolTip(), QStringLiteral("Create Database: not available yet"));
        QVERIFY(form.menus().menu(QStringLiteral("DBM"))->toolTipsVisible());
        // The tips wait for their provider; the Help menu's documents follow what is installed.
        QVERIFY(!form.menus().action(QStringLiteral("TipsoftheDay1"))->isEnabled());

        int runs = 0;
        {
            // The inner block ends the registration while the form still exists, so the checks
            // after it see the item switch itself off.
            RegisteredCommands commands;
            commands.add(QStringLiteral("CreateDBM"), [&runs] { ++runs; });
            // No update call comes before this: registering the command is enough to enable the
            // item.
            QVERIFY(create->isEnabled());
            QVERIFY(!create->toolTip().contains(QStringLiteral("not available")));
            create->trigger();
            QCOMPARE(runs, 1);

            // A registered command still follows the enabling rules, without the not-available text.
            commands.add(QStringLiteral("aSQLEditor"), [&runs] { ++runs; });
            QAction* editor = form.menus().action(QStringLiteral("aSQLEditor"));
            form.ActionList1Update();
            QVERIFY(!editor->isEnabled());
            QCOMPARE(editor->toolTip(), QStringLiteral("Show SQL Editor"));
        }
        QVERIFY(!create->isEnabled());
        // Triggering the disabled item runs nothing, so the counter stays at 1.
        create->trigger();
        QCOMPARE(runs, 1);
    }

    // Closing the explorer must only hide it. The same object is used after the close and has to
    // be the one that Explorer() returns at the end.
    void explorerComesBackAfterItsWindowIsClosed()
    {
        ExplorerInstalled explorer;
        MainForm form;
        // The steps of this stage are what shows the explorer; building the form alone is not
        // relied on for it.
        programSteps().run(ProgramStage::Started);
        TInspectorForm* inspector = Explorer();
        QVERIFY(inspector);
        QVERIFY(QTest::qWaitForWindowExposed(inspector));
        QVERIFY(inspector->close());
        QVERIFY(!inspector->isVisible());
        QAction* show = form.menus().action(QStringLiteral("miDBInspector"));
        QVERIFY(show->isEnabled());
        QCOMPARE(show->shortcut(), QKeySequence(Qt::Key_F11));
        show->trigger();
        QVERIFY(inspector->isVisible());
        QCOMPARE(Explorer(), inspector);
    }

    // Opens the modal dialog from the menu item and cancels it, so nothing may be registered
    // afterwards.
    void registerFromTheMainWindowOpensTheDialog()
    {
        ExplorerInstalled explorer;
        MainForm form;
        QAction* registerItem = form.menus().action(QStringLiteral("miRegister"));
        QVERIFY(registerItem->isEnabled());
        QCOMPARE(registerItem->shortcut(), QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_R));
        QVERIFY(form.toolbar(QStringLiteral("StandartT"))->actions().contains(registerItem));
        // Unregistering needs a selected database.
        QVERIFY(!form.menus().action(QStringLiteral("miUnregister"))->isEnabled());

        bool seen = false;
        // Queued before the trigger, because trigger() does not return while the modal dialog is
        // open. The timer fires inside the dialog's own event loop and ends it with reject().
        QTimer::singleShot(0, [&seen] {
            auto* dialog = qobject_cast<TRegisterDBForm*>(QApplication::activeModalWidget());
            // A failure here leaves only the lambda. The flag seen then stays false, and the check
            // after the trigger fails the test itself.
            QVERIFY(dialog);
            seen = true;
            dialog->reject();
        });
        registerItem->trigger();
        QVERIFY(seen);
        QCOMPARE(RegisteredDatabases().Count(), 0);
    }

    // Checks the dialog's first state, then how alias and button follow the file name, then the
    // settings that are only shown.
    void registerDialogDefaultsAndWhyRegisterIsDisabled()
    {
        TRegisterDBForm dialog(RegisteredDatabases());
        // Shown for real, because isVisible() on a child is false as long as its window is hidden.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("CharSetC"))->currentText(), QStringLiteral("UTF8"));
        // The trailing underscore is needed, as register is a reserved word in C++.
        auto* register_ = dialog.findChild<QPushButton*>(QStringLiteral("RegisterB"));
        auto* reason = dialog.findChild<QLabel*>(QStringLiteral("RegisterReasonL"));
        QVERIFY(!register_->isEnabled());
        QVERIFY(reason->isVisible());
        QVERIFY(register_->toolTip().contains(QStringLiteral("database file")));
        QVERIFY(dialog.findChild<QWidget*>(QStringLiteral("eDBFileB")));

        // The alias follows the file name until the user types one.
        auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("eDBFile"));
        auto* alias = dialog.findChild<QLineEdit*>(QStringLiteral("eAlias"));
        // The alias is the file name without folder and extension: /data/shop.fdb gives shop.
        file->setText(QStringLiteral("/data/shop.fdb"));
        QCOMPARE(alias->text(), QStringLiteral("shop"));
        QVERIFY(register_->isEnabled());
        QVERIFY(!reason->isVisible());
        file->setText(QStringLiteral("/data/stock.fdb"));
        QCOMPARE(alias->text(), QStringLiteral("stock"));
        // From here on the alias counts as the user's own. The next file name, other.fdb, must
        // leave Stock 2026 as it is.
        alias->setText(QStringLiteral("Stock 2026"));
        file->setText(QStringLiteral("/data/other.fdb"));
        QCOMPARE(alias->text(), QStringLiteral("Stock 2026"));
        // An emptied alias blocks registering although a file is given, and the tooltip now names
        // the alias as the reason.
        alias->clear();
        QVERIFY(!register_->isEnabled());
        QVERIFY(register_->toolTip().contains(QStringLiteral("alias")));

        // Settings without meaning here are shown disabled with the reason; TCP/IP is the protocol.
        for (const char* name : {"feISC4", "FontCharSetC"}) {
            auto* box = dialog.findChild<QWidget*>(QString::fromLatin1(name));
            // The name is passed as the message, so a failure in the loop tells which control it
            // was.
            QVERIFY2(!box->isEnabled() && !box->toolTip().isEmpty(), name);
        }
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("ProtocolC"))->currentText(), QStringLiteral("TCP/IP"));
        // No literal ampersand in a label.
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            QVERIFY2(!label->text().contains(QLatin1Char('&')) || label->buddy(), qPrintable(label->text()));

        // Every tab is shown whole at the dialog's own size.
        QTabBar* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("Pages"))->tabBar();
        // A tab whose rectangle reaches outside the bar would be cut off or only reachable by
        // scrolling.
        for (int i = 0; i < tabs->count(); ++i)
            QVERIFY2(tabs->rect().contains(tabs->tabRect(i)), qPrintable(tabs->tabText(i)));
    }

    // Each row gives a window's rectangle without its title bar, and whether the bar above it can
    // be reached. With a bar of 30 pixels, a rectangle starting at y 31 has its title on rows 1 to
    // 30.
    void titleBarIsOnScreen_data()
    {
        QTest::addColumn<QRect>("placement");
        QTest::addColumn<bool>("onScreen");
        QTest::newRow("top of the screen") << QRect(1, 31, 800, 60) << true;
        // The title would lie on rows -20 to -1 plus 0 to 9, so it is cut by the top edge although
        // the window itself is on the screen.
        QTest::newRow("title above the top") << QRect(1, 10, 800, 60) << false;
        QTest::newRow("left of the screen") << QRect(-5000, 100, 800, 60) << false;
        // The rectangle covers x 1900 to 2699: the last 20 columns of the first area, and 680
        // columns of the second, which starts at 2020.
        QTest::newRow("mostly right of the screen") << QRect(1900, 100, 800, 60) << true;
        // The right edge is at -750 + 800 - 1 = 49, so 50 columns of the window's right end are
        // visible, and that is not enough.
        QTest::newRow("only a sliver on the left") << QRect(-750, 100, 800, 60) << false;
        // The title would be on rows 1270 to 1299, below both areas, which end at rows 1039 and
        // 999.
        QTest::newRow("below the screen") << QRect(100, 1300, 800, 60) << false;
        QTest::newRow("second screen") << QRect(2100, 40, 800, 60) << true;
    }

    void titleBarIsOnScreen()
    {
        QFETCH(QRect, placement);
        QFETCH(bool, onScreen);
        // Two work areas with a gap of 100 columns between them: x 0 to 1919 and x 2020 to 3299.
        // The 30 passed below is the height of the title bar.
        const QList<QRect> areas{QRect(0, 0, 1920, 1040), QRect(2020, 0, 1280, 1000)};
        QCOMPARE(MainForm::TitleBarOnScreen(placement, 30, areas), onScreen);
    }

    // The first form stores a position far outside the screen at its close; the second has to
    // correct it when it is built.
    void offScreenPlacementIsBroughtBack()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        {
            MainForm form;
            // At first start the title bar is at the top of the work area.
            QVERIFY(area.contains(form.frameGeometry().topLeft()));
            // The height is passed on unchanged, as the strip fixes it itself. Only position and
            // width are the test's.
            form.setGeometry(-6000, -4000, 700, form.height());
            QVERIFY(form.close());
        }
        MainForm again;
        QVERIFY(area.contains(again.frameGeometry().topLeft()));
        // The width of 700 survives: only the position is replaced.
        QCOMPARE(again.width(), 700);
        // This close also stores a position on the screen for the tests that follow.
        QVERIFY(again.close());
    }

    // Writes a small message file into the home folder and checks which captions the next form
    // takes from it.
    void messageFileTranslatesTheMenus()
    {
        const QString path = m_home.filePath(QStringLiteral("Orvandale.lng"));
        // Declared before the form, so it runs after the form is gone, and also when a check
        // fails. The file is closed before it is removed; left in place, it would translate the
        // menus of later tests.
        const auto removeFile = qScopeGuard([path] {
            GlobalMessageFile().close();
            QFile::remove(path);
        });
        {
            // The position in the vector is the message's number. The highest one used is 35, so
            // 36 entries are needed; the others stay empty.
            std::vector<MessageFile::Message> messages(36);
            messages[5].text = QStringLiteral("Datenbank");
            messages[32].text = QStringLiteral("&Datenbank-Leiste");
            messages[35].text = QStringLiteral("DB-&Explorer-Leiste");
            MessageFile writer;
            QVERIFY2(writer.WriteLanguageFile(path, 0, messages), qPrintable(writer.errorText()));
        }
        MainForm form;
        QCOMPARE(form.menus().menu(QStringLiteral("DBM"))->title(), QStringLiteral("Datenbank"));
        QCOMPARE(form.menus().action(QStringLiteral("miDatabaseTB"))->text(), QStringLiteral("&Datenbank-Leiste"));
        QCOMPARE(form.menus().action(QStringLiteral("miInspectorTB"))->text(), QStringLiteral("DB-&Explorer-Leiste"));
        // Messages the file leaves empty keep the built-in captions.
        QCOMPARE(form.menus().menu(QStringLiteral("miView"))->title(), QStringLiteral("&View"));
        QCOMPARE(form.menus().action(QStringLiteral("miToolsTB"))->text(), QStringLiteral("&Tools"));
        QVERIFY(form.close());
    }

    // Switches two toolbars off through their menu items, closes the form and expects a second
    // form to start with them off.
    void toolbarItemsFollowTheirToolbarsAndAreSaved()
    {
        {
            MainForm form;
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QMenu* bars = form.menus().menu(QStringLiteral("miToolbars"));
            QStringList items;
            // Names and captions are joined to name=caption, so one comparison checks both and
            // their order as well.
            for (QAction* item : bars->actions())
                items << item->objectName() + QLatin1Char('=') + item->text();
            QCOMPARE(items, (QStringList{"miDatabaseTB=&Database", "miToolsTB=&Tools", "miNavigationTB=&Navigation",
                                         "mControlTB=Control", "OptionsM=Options", "miInspectorTB=DB &Explorer"}));
            form.menus().action(QStringLiteral("miToolsTB"))->trigger();
            QVERIFY(form.toolbar(QStringLiteral("ToolsT"))->isHidden());
            form.menus().action(QStringLiteral("miInspectorTB"))->trigger();
            QVERIFY(!form.menus().action(QStringLiteral("miInspectorTB"))->isChecked());
            // The close is what stores the toolbar states, so it has to succeed before the second
            // form is built.
            QVERIFY(form.close());
        }
        MainForm again;
        QVERIFY(again.toolbar(QStringLiteral("ToolsT"))->isHidden());
        QVERIFY(!again.menus().action(QStringLiteral("miToolsTB"))->isChecked());
        QVERIFY(!again.menus().action(QStringLiteral("miInspectorTB"))->isChecked());
        // Switched on again and stored by the close below, because later tests read the same
        // settings and expect the tools toolbar to be shown.
        again.menus().action(QStringLiteral("miToolsTB"))->trigger();
        again.menus().action(QStringLiteral("miInspectorTB"))->trigger();
        QVERIFY(again.close());
    }

    // Checks both directions: the explorer's change reaches the menu item, and the item's trigger
    // reaches the explorer's toolbar.
    void explorerToolbarItemFollowsTheExplorer()
    {
        ExplorerInstalled explorer;
        MainForm form;
        TInspectorForm* inspector = Explorer();
        QVERIFY(inspector);
        QAction* item = form.menus().action(QStringLiteral("miInspectorTB"));
        QVERIFY(item->isChecked());
        // The explorer's own Ctrl+T clears the main window's item.
        inspector->setToolbarVisible(false);
        QVERIFY(!item->isChecked());
        item->trigger();
        QVERIFY(item->isChecked());
        QVERIFY(!inspector->findChild<QToolBar*>(QStringLiteral("InspectorT"))->isHidden());
        QVERIFY(form.close());
    }

    // Checks three placements in turn: the explorer below the main window, a child window to the
    // right of the explorer, and the explorer fitted into the gap before a child window.
    void explorerGoesUnderTheMainWindowAndPlacesChildWindows()
    {
        explorertest::OptionsGuard options;
        model::GlobalOptions().PlaceChildWindows = true;
        // No explorer position stored by an earlier run.
        QFile::remove(m_home.filePath(QStringLiteral("Orvandale.dat")));
        ExplorerInstalled explorer;
        MainForm form;
        form.setGeometry(40, 30, 700, 120);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        programSteps().run(ProgramStage::Started);
        TInspectorForm* inspector = Explorer();
        QVERIFY(inspector);
        QVERIFY(QTest::qWaitForWindowExposed(inspector));
        // Without a stored position: 2 pixels below the main window, at its left edge.
        const QRect main = form.frameGeometry();
        // QRect::bottom() is the last row inside the frame, so 1 leads to the first row below it
        // and 2 is the gap. If the main frame covers rows 30 to 149, the explorer starts at 152.
        QCOMPARE(inspector->frameGeometry().topLeft(), QPoint(main.left(), main.bottom() + 1 + 2));

        // A wider explorer pushes the child windows to its right.
        QPointer<TestWindow> child = new TestWindow(1);
        child->show();
        QVERIFY(QTest::qWaitForWindowExposed(child));
        // The child's new left edge is one column beyond the first free one: an explorer frame at
        // 40 with a width of 300 ends at 339, and the child goes to 341.
        inspector->resize(inspector->width() + 50, inspector->height());
        // Frames are placed side by side: the child's frame starts right of the explorer's.
        QTRY_COMPARE(child->frameGeometry().left(),
                     inspector->frameGeometry().left() + inspector->frameGeometry().width() + 1);
        // F7 fits the explorer into the gap left of the child window.
        child->move(500, child->y());
        const int gapEnd = child->frameGeometry().left();
        inspector->findChild<QAction*>(QStringLiteral("aResize"))->trigger();
        QCOMPARE(inspector->frameGeometry().topLeft(), QPoint(main.left(), main.bottom() + 1 + 2));
        // The gap less 2 pixels of distance: with the child at 500 and the main window at 40, the
        // width becomes 458.
        QCOMPARE(inspector->width(), gapEnd - main.left() - 2);
        child->close();
        QVERIFY(form.close());
    }

    // The hints must be made after the options are loaded. The option starts as true and the
    // loading step turns it to false, so hints made too early would offer to create a table.
    void controlHintsFollowTheLoadedOptions()
    {
        explorertest::OptionsGuard guard;
        model::GlobalOptions().ToolbarCreatesNew = true;
        // Nothing in this test runs the stage: building the form does.
        programSteps().add(ProgramStage::LoadSettings, QStringLiteral("loadOptions"),
                           std::function<void()>([] { model::GlobalOptions().ToolbarCreatesNew = false; }));
        MainForm form;
        QCOMPARE(form.menus().controlButton(1)->toolTip(), QStringLiteral("Open last Table"));
    }

    // With "creates new" each button says whether its own kind has an editor to create with;
    // here tables and UDFs have one.
    void controlHintsTellWhichKindsCanBeCreated_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tip");
        // Built from the registry's own text, so that the expected tips follow if its wording
        // changes.
        const QString missing = QStringLiteral(": ") + CommandRegistry::notAvailableText();
        QTest::newRow("table") << "TablesB" << "Create New Table";
        QTest::newRow("view") << "ViewsB" << "Create New View" + missing;
        QTest::newRow("procedure") << "ProceduresB" << "Create New Procedure" + missing;
        QTest::newRow("trigger") << "TriggersB" << "Create New Trigger" + missing;
        QTest::newRow("generator") << "GeneratorsB" << "Create New Generator" + missing;
        QTest::newRow("exception") << "ExceptionsB" << "Create New Exception" + missing;
        QTest::newRow("UDF") << "FunctionsB" << "Create New UDF";
    }

    void controlHintsTellWhichKindsCanBeCreated()
    {
        QFETCH(QString, button);
        // Set before the form is built; cleanup() restores it with the other options.
        model::GlobalOptions().ToolbarCreatesNew = true;
        MainForm form;
        // Only create is filled in: for this hint it is enough that a kind can be created, not
        // that it can be opened.
        const ObjectEditorFactory factory{.open = {}, .create = [](const ObjectEditorRequest&) {}};
        // Registered after the form was built, so the hints must be refreshed by hand below. The
        // other kinds have no editor, since init() emptied the registry.
        objectEditors().registerEditor(model::ObjectKind::Table, factory);
        objectEditors().registerEditor(model::ObjectKind::ExternalFunction, factory);
        form.menus().UpdateControlToolbarHints();
        auto* found = form.findChild<QToolButton*>(button);
        QVERIFY(found);
        QTEST(found->toolTip(), "tip");
    }

    // The menu is filled when the form is built. The first form finds no folder and shows the menu
    // disabled; the second one finds a single file.
    void startUpFillsTheAdditionalHelpMenu()
    {
        const QString folder = m_home.filePath(QStringLiteral("Additional Help Files"));
        // Removes the folder even after a failed check; otherwise the first form of a repeated run
        // would find it.
        const auto removeFolder = qScopeGuard([folder] { QDir(folder).removeRecursively(); });
        {
            MainForm form;
            QVERIFY(!form.menus().menu(QStringLiteral("miAdditionalHelp"))->isEnabled());
        }
        QVERIFY(QDir().mkpath(folder));
        // An empty file will do, because only its name is used: the caption is the name without
        // the extension.
        QFile guide(QDir(folder).filePath(QStringLiteral("Replication guide.htm")));
        QVERIFY(guide.open(QIODevice::WriteOnly));
        guide.close();
        MainForm form;
        QMenu* help = form.menus().menu(QStringLiteral("miAdditionalHelp"));
        QVERIFY(help->isEnabled());
        QCOMPARE(help->actions().size(), 1);
        QCOMPARE(help->actions().first()->text(), QStringLiteral("Replication guide"));
    }

    // Follows the memo's popup menu from a click to the command's provider, first without
    // providers and then with them.
    void blobMenuAndCodeInsightReachTheirProviders()
    {
        MainForm form;
        QLineEdit memo;
        // A click with the left button must not record the control; only the right button's click
        // makes the memo the target of the menu's commands.
        form.BlobMemoMouseUp(&memo, Qt::LeftButton, QPoint(10, 10));
        QCOMPARE(form.BlobControl(), nullptr);
        form.BlobMemoMouseUp(&memo, Qt::RightButton, QPoint(10, 10));
        QCOMPARE(form.BlobControl(), &memo);
        QMenu* menu = form.BlobMenu();
        QTRY_VERIFY(menu->isVisible());
        // Hidden again so that the open popup does not hold on to the mouse and keyboard.
        menu->hide();
        QStringList items;
        for (QAction* item : menu->actions())
            items << item->text();
        QCOMPARE(items, (QStringList{"&Save to file", "&Load from file"}));
        // Until the data views register them, the commands say they are not there.
        QVERIFY(!menu->actions().first()->isEnabled());
        QVERIFY(menu->actions().first()->toolTip().contains(CommandRegistry::notAvailableText()));
        RegisteredCommands commands;
        int saves = 0;
        int insights = 0;
        commands.add(QStringLiteral("BlobSaveA"), [&saves] { ++saves; });
        commands.add(QStringLiteral("aCodeInsight"), [&insights] { ++insights; });
        // The second click opens the menu anew with the providers present, so its items are now
        // expected to be enabled.
        form.BlobMemoMouseUp(&memo, Qt::RightButton, QPoint(10, 10));
        menu->hide();
        QVERIFY(menu->actions().first()->isEnabled());
        menu->actions().first()->trigger();
        QCOMPARE(saves, 1);
        // The timer is started and its handler called directly, which spares the test the delay.
        // The handler must stop the timer, or the command would run again at each interval.
        form.smartTimer().start();
        form.SmartTimerTimer();
        QVERIFY(!form.smartTimer().isActive());
        QCOMPARE(insights, 1);
    }

    // A child window without a database belongs to no database's list, so the quit has to find it
    // through the windows manager.
    void quitClosesWindowsWithoutADatabase()
    {
        MainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QPointer<LooseWindow> loose = new LooseWindow;
        loose->show();
        QVERIFY(QTest::qWaitForWindowExposed(loose.data()));
        QCOMPARE(WindowsManager().Count(), 1);
        // A window that keeps itself open keeps the program running with it.
        loose->refuse = true;
        // One refusal is enough to stop the quit: both windows must still be visible afterwards.
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QVERIFY(loose->isVisible());
        loose->refuse = false;
        // Quitting from the running program: the event loop ends because no window is left.
        bool closed = false;
        // Close is called from inside the event loop started below, so that the loop's end is
        // really caused by the last window's going.
        QTimer::singleShot(0, &form, [&form, &closed] { closed = form.close(); });
        QTimer stuck;
        stuck.setSingleShot(true);
        // If a window stayed open, exec() would never return. This timer ends it after 10 seconds
        // with the code 1, and the comparison with 0 fails.
        connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        stuck.start(10000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(closed);
        QCOMPARE(WindowsManager().Count(), 0);
        // The loop has ended, so a deletion still pending for the closed window has to be
        // delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(loose.isNull());
    }

    // Uses registrations of its own and an explorer built directly on them; the global list stays
    // empty. The caption still follows, because the current database is shared by the program.
    void connectingNamesTheDatabaseInTheCaption()
    {
        testsupport::TempDatabase file(QStringLiteral("CREATE TABLE T1 (ID INTEGER);"));
        QVERIFY2(file.isValid(), qPrintable(file.errorText()));
        // Declared before the registrations that are made with it, so it is destroyed after them.
        model::MemoryPasswordStore passwords;
        auto databases = explorertest::makeRegistrations(passwords);
        model::TjxDatabase& database = explorertest::addRegistration(*databases, QStringLiteral("Shop"), file.path());
        MainForm form;
        TInspectorForm explorer(*databases);
        explorer.InitExplorer();
        QVERIFY(explorer.ConnectDatabase(&database));
        QCOMPARE(CurrentDatabase(), &database);
        // Connected, the caption ends with the SQL dialect, where a database that is not connected
        // shows (not active).
        QCOMPARE(form.windowTitle(), QStringLiteral("Nox Orvandale - Shop [%1] - (SQL Dialect 3)").arg(file.path()));
        QVERIFY(form.menus().action(QStringLiteral("DropDBM"))->isEnabled());
        using Entry = model::TjxRegisteredDatabases::DatabaseEntry;
        const std::vector<Entry> connected{{QStringLiteral("Shop [%1]").arg(file.path()), &database}};
        QVERIFY(databases->FillConnectedDatabases() == connected);
        QVERIFY(explorer.DisconnectDatabase(&database, true));
        QVERIFY(databases->FillConnectedDatabases().empty());
        // Disconnecting the current database also leaves none selected, which turns the caption
        // back to the program's name alone.
        QCOMPARE(CurrentDatabase(), nullptr);
        QCOMPARE(form.windowTitle(), QStringLiteral("Nox Orvandale"));
        QVERIFY(!form.menus().action(QStringLiteral("DropDBM"))->isEnabled());
    }

    // Items for windows the program does not have stay in the menus, disabled, saying so.
    void itemsWithoutAWindowAreShownDisabled()
    {
        MainForm form;
        for (const char* name : {"DepTreeM", "ServerPropertiesA", "ServerLogA"}) {
            QAction* action = form.menus().action(QString::fromLatin1(name));
            // Checked before the action is used, so that a missing item fails with its name
            // instead of crashing the run.
            QVERIFY2(action, name);
            QVERIFY2(!action->isEnabled(), name);
            // The tip is the registry's text alone; a command that merely lacks its provider, such
            // as CreateDBM, has its caption and a colon in front.
            QCOMPARE(action->toolTip(), CommandRegistry::notAvailableText());
        }
        QVERIFY(form.close());
    }

    // The whole texts are compared, so a caption that already ends in dots and gets them added
    // once more would fail.
    void createDatabaseCaptionHasOneEllipsis()
    {
        MainForm form;
        QCOMPARE(form.menus().action(QStringLiteral("CreateDBM"))->text(), QStringLiteral("Cr&eate Database..."));
        QCOMPARE(form.menus().action(QStringLiteral("miRegister"))->text(), QStringLiteral("Register Database..."));
    }

    // The list is read when a form is built, so the test needs one form before the file exists and
    // one after.
    void keywordFileReplacesBuiltInList()
    {
        {
            MainForm form;
            // The number of built-in words; it has to be changed together with that list.
            QCOMPARE(form.keywordList().size(), 280);
            QVERIFY(form.close());
        }
        QFile file(m_home.filePath(QStringLiteral("ib_keywords.lst")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("SELECT\nFROM\n");
        file.close();
        MainForm form;
        // The file replaces the list and is not added to it: two lines give two words, not 282.
        QCOMPARE(form.keywordList(), QStringList({"SELECT", "FROM"}));
        QVERIFY(form.close());
        // Removed, or the forms of the following tests would know only these two words.
        QVERIFY(file.remove());
    }

    // Opens one window of kind 1 and one of kind 2 and checks that the button for kind 1 lists,
    // closes and counts only its own.
    void controlToolbarListsOpenWindowsOfItsKind()
    {
        model::Options saved = model::GlobalOptions();
        const auto restore = qScopeGuard([&saved] { model::GlobalOptions() = saved; });
        MainForm form;
        MainMenus& menus = form.menus();
        // Without windows the menu is not empty, but holds a single item that says so.
        menus.FillControlMenu(1);
        QCOMPARE(menus.controlButton(1)->menu()->actions().size(), 1);
        QCOMPARE(menus.controlButton(1)->menu()->actions().first()->text(), QStringLiteral("No objects"));
        m_database = &RegisteredDatabases().Add(std::make_unique<model::TjxDatabase>());
        SetCurrentDatabase(m_database);
        (new TestWindow(1))->OpenExisting(QStringLiteral("EMP"), m_database);
        (new TestWindow(2))->OpenExisting(QStringLiteral("V_EMP"), m_database);
        model::GlobalOptions().ToolbarCreatesNew = false;
        menus.FillControlMenu(1);
        QStringList texts;
        for (QAction* a : menus.controlButton(1)->menu()->actions())
            texts << a->text();
        // The empty text is the separator between the window names and the two commands. V_EMP is
        // missing because its kind is 2.
        QCOMPARE(texts, QStringList({"EMP", "", "Close all...", "Show next..."}));
        // Closes EMP and leaves V_EMP, so the count falls from 2 to 1.
        menus.CloseObjectsType(1);
        QCOMPARE(m_database->WindowCount(), 1);
        menus.UpdateControlToolbarHints();
        QCOMPARE(menus.controlButton(3)->toolTip(), QStringLiteral("Open last Procedure"));
    }

    // The item shows the state of the current window's toolbar and switches it. The checks compare
    // the two states with each other, so they hold whether the toolbar starts shown or hidden.
    void viewToolbarTogglesTheCurrentObjectWindowsToolbar()
    {
        MainForm form;
        m_database = &RegisteredDatabases().Add(std::make_unique<model::TjxDatabase>());
        SetCurrentDatabase(m_database);
        auto* window = new TestWindow(1);
        window->OpenExisting(QStringLiteral("EMP"), m_database);
        // The window is never shown or activated, so it has to be made the current one by hand.
        WindowsManager().SetCurrent(window);
        form.ViewToolbarAUpdate();
        QAction* toggle = form.menus().action(QStringLiteral("ViewToolbarA"));
        QVERIFY(toggle->isVisible());
        QCOMPARE(toggle->isChecked(), !window->ChildToolbar()->isHidden());
        const bool shown = !window->ChildToolbar()->isHidden();
        toggle->trigger();
        QCOMPARE(window->ChildToolbar()->isHidden(), shown);
        QCOMPARE(toggle->isChecked(), !shown);
    }

    // Two databases have a window each, both on an object of the same name. Losing one connection
    // may close only the window of that database.
    void lostConnectionClosesWindowsWithoutQuestions()
    {
        m_database = &RegisteredDatabases().Add(std::make_unique<model::TjxDatabase>());
        auto other = std::make_unique<model::TjxDatabase>();
        other->setId(1);
        model::TjxDatabase* current = &RegisteredDatabases().Add(std::move(other));
        MainForm form;
        SetCurrentDatabase(current);
        auto* lost = new TestWindow(1);
        lost->OpenExisting(QStringLiteral("EMP"), m_database);
        // An ordinary close would have to deal with these changes. Here a question about them
        // would appear as a second entry in shown.
        lost->markModified();
        auto* kept = new TestWindow(1);
        kept->OpenExisting(QStringLiteral("EMP"), current);
        QStringList shown;
        // Presses the box's real OK button and returns the result it leads to, while the text is
        // kept for the comparison.
        kito::setMessageBoxRunner([&shown](kito::TMessageForm& box) {
            shown << box.findChild<QWidget*>(QStringLiteral("Message"))->property("text").toString();
            box.findChild<QPushButton*>(QStringLiteral("OK"))->click();
            return box.result();
        });
        form.ConnectionLost(*m_database);
        QCOMPARE(shown, QStringList({"Connection lost. Database will be closed!"}));
        QCOMPARE(m_database->WindowCount(), 0);
        QCOMPARE(current->WindowCount(), 1);
        // The lost database was not the current one, so the selection stays where it was.
        QCOMPARE(CurrentDatabase(), current);
    }

    // Runs the drop command twice on a real database file: first refused with Cancel, then
    // confirmed.
    void droppingADatabaseDefaultsToCancelAndOffersToUnregister()
    {
        testsupport::TempDatabase file(QStringLiteral("CREATE TABLE T (A INTEGER);"));
        QVERIFY2(file.isValid(), qPrintable(file.errorText()));
        model::MemoryPasswordStore passwords;
        // The store is a local object, so the pointer is taken back at the end of the test, before
        // it is destroyed.
        RegisteredDatabases().setPasswordStore(&passwords);
        auto made = std::make_unique<model::TjxDatabase>();
        made->settings().alias = QStringLiteral("Doomed");
        made->settings().connectionString = file.path();
        made->settings().userName = QStringLiteral("SYSDBA");
        made->setPassword(QStringLiteral("masterkey"));
        model::TjxDatabase* database = &RegisteredDatabases().Add(std::move(made));
        // Installed without the guard, so the Finalize steps are run by hand below, once the block
        // has destroyed the form.
        installExplorer(programSteps());
        {
            MainForm form;
            QVERIFY(Explorer());
            QVERIFY(Explorer()->ConnectDatabase(database));
            SetCurrentDatabase(database);

            // Refused: Enter on the question keeps the database.
            QStringList texts;
            QStringList defaults;
            // The answer to the drop question, changed between the two runs; the runner sees the
            // change because it captures by reference.
            int answerWith = kito::ModalResult::Cancel;
            kito::setMessageBoxRunner([&](kito::TMessageForm& box) {
                texts << box.findChild<QWidget*>(QStringLiteral("Message"))->property("text").toString();
                defaults << (box.defaultButton() ? box.defaultButton()->objectName() : QString());
                // The offer to unregister is recognised by its first word and always accepted; any
                // other message gets the answer set at the moment.
                return texts.last().startsWith(QLatin1String("Unregister")) ? kito::ModalResult::Yes : answerWith;
            });
            form.DropDBMClick();
            QCOMPARE(texts, QStringList{QStringLiteral("Are you sure you want to drop the Database \"Doomed\"?")});
            QCOMPARE(defaults, QStringList{QStringLiteral("Cancel")});
            QVERIFY(database->IsConnected());

            // Taken: the file goes, and the registration is offered for removal.
            texts.clear();
            answerWith = kito::ModalResult::OK;
            form.DropDBMClick();
            QVERIFY(!QFile::exists(file.path()));
            // The drop question and the offer to unregister, and nothing else: an error message
            // would be a third entry.
            QCOMPARE(texts.size(), 2);
            QCOMPARE(texts.at(1), QStringLiteral("Unregister database \"Doomed\"?"));
            QCOMPARE(RegisteredDatabases().Count(), 0);
        }
        programSteps().run(ProgramStage::Finalize);
        RegisteredDatabases().setPasswordStore(nullptr);
    }

    // Drop database is done once nothing holds the database: after a window that ends its work
    // first (a commit) has closed, with a window opened after it that the disconnect closes
    // afterwards, once the engine has let go of the file (held a moment longer by an attachment
    // that goes by itself), and, for the database selected in the explorer but not connected,
    // with the login that it asks for.
    void dropWaitsForTheDatabaseToBeFree_data()
    {
        // In the connected rows a CommittingWindow is opened as well, so each of them also waits
        // for its commit. The other two rows have no window at all, and differ in whether the
        // password is known.
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("passwordKnown");
        QTest::addColumn<bool>("windowAfter");
        QTest::addColumn<bool>("heldAMoment");
        QTest::newRow("a window commits first") << true << true << false << false;
        QTest::newRow("a window commits first, another opened after it") << true << true << true << false;
        QTest::newRow("the file is held a moment longer") << true << true << false << true;
        QTest::newRow("not connected") << false << true << false << false;
        QTest::newRow("not connected, login asked") << false << false << false << false;
    }

    void dropWaitsForTheDatabaseToBeFree()
    {
        QFETCH(bool, connected);
        QFETCH(bool, passwordKnown);
        QFETCH(bool, windowAfter);
        QFETCH(bool, heldAMoment);
        testsupport::TempDatabase file(QStringLiteral("CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1);"));
        QVERIFY2(file.isValid(), qPrintable(file.errorText()));
        model::MemoryPasswordStore passwords;
        RegisteredDatabases().setPasswordStore(&passwords);
        auto made = std::make_unique<model::TjxDatabase>();
        made->settings().alias = QStringLiteral("Doomed");
        made->settings().connectionString = file.path();
        made->settings().userName = QStringLiteral("SYSDBA");
        // Without a password the drop has to ask for the login, which the prompt then answers.
        if (passwordKnown)
            made->setPassword(QStringLiteral("masterkey"));
        model::TjxDatabase* database = &RegisteredDatabases().Add(std::move(made));
        installExplorer(programSteps());
        {
            MainForm form;
            TInspectorForm* explorer = Explorer();
            QVERIFY(explorer);
            PasswordPrompt prompt;
            explorer->setLoginPrompt(&prompt);
            explorer->InitExplorer();
            // The rows that are not connected have no current database set here. The selected node
            // is what the drop command works on.
            explorer->selectNode(explorer->treeModel().FindDatabaseNode(database));
            // Both pointers stay null in the rows that are not connected, which the checks further
            // down allow for.
            QPointer<CommittingWindow> window;
            QPointer<TestWindow> after;
            if (connected) {
                QVERIFY(explorer->ConnectDatabase(database));
                // Opened before the other window, so the disconnect meets the one that delays its
                // close first.
                window = new CommittingWindow(database);
                if (windowAfter) {
                    after = new TestWindow(1);
                    after->OpenExisting(QStringLiteral("T"), database);
                }
            }
            form.ActionList1Update();
            QVERIFY(enabled(form, "DropDBM"));
            QStringList texts;
            kito::setMessageBoxRunner([&](kito::TMessageForm& box) {
                texts << box.findChild<QWidget*>(QStringLiteral("Message"))->property("text").toString();
                return texts.last().startsWith(QLatin1String("Unregister")) ? kito::ModalResult::Yes
                                                                           : kito::ModalResult::OK;
            });
            // Lives outside the lambda that resets it, and must last until the timer has fired;
            // the wait for the file's removal sees to that.
            std::optional<fb::Attachment> held;
            if (heldAMoment) {
                held.emplace(fb::Attachment::attach(file.path(), model::attachParameters(database->connectionSettings())));
                // Longer than the commit takes here, so the first try to drop can meet a file
                // still in use and the drop has to be tried again.
                QTimer::singleShot(800, [&held] { held.reset(); });
            }
            // Returns before the database is gone when something still holds it. The rest happens
            // in the event loop, which runs during the wait below.
            form.DropDBMClick();
            if (window) {
                // The window's commit runs on its own connection: the file stays until it ends.
                QVERIFY(QFile::exists(file.path()));
                window->commitEnds();
            }
            // Without a time given, qWaitFor processes events for up to 5 seconds, which leaves
            // room for the 800 milliseconds of the extra attachment.
            QVERIFY(QTest::qWaitFor([&] { return !QFile::exists(file.path()); }));
            QVERIFY(!after);
            // Two texts in each row: neither the waiting nor a repeated try may show a message of
            // its own.
            QCOMPARE(texts, (QStringList{QStringLiteral("Are you sure you want to drop the Database \"Doomed\"?"),
                                         QStringLiteral("Unregister database \"Doomed\"?")}));
            // With the password known nobody is asked. Without it one request must do for the
            // whole drop.
            QCOMPARE(prompt.asked, passwordKnown ? 0 : 1);
            QCOMPARE(RegisteredDatabases().Count(), 0);
        }
        programSteps().run(ProgramStage::Finalize);
        RegisteredDatabases().setPasswordStore(nullptr);
    }

    // A window that holds the database and refuses to close keeps it under every command that
    // would take it away: registered, connected as it was, its file whole, the program running.
    // The refusal is the answer: the window is asked once and nothing asks again. Under Exit no
    // database is closed before every window has answered.
    void refusingWindowKeepsTheDatabase_data()
    {
        // Disconnect and Exit are tried only with a connected database; Unregister and Drop are
        // tried in both states.
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("connected");
        QTest::newRow("Disconnect") << QStringLiteral("disconnect") << true;
        QTest::newRow("Unregister") << QStringLiteral("unregister") << true;
        QTest::newRow("Unregister, not connected") << QStringLiteral("unregister") << false;
        QTest::newRow("Drop") << QStringLiteral("drop") << true;
        QTest::newRow("Drop, not connected") << QStringLiteral("drop") << false;
        QTest::newRow("Exit") << QStringLiteral("exit") << true;
    }

    void refusingWindowKeepsTheDatabase()
    {
        // The command runs once against the refusing window and everything must be as before. The
        // window then gives way, and the test clears up.
        QFETCH(QString, command);
        QFETCH(bool, connected);
        testsupport::TempDatabase otherFile(QStringLiteral("CREATE TABLE T (A INTEGER);"));
        testsupport::TempDatabase file(QStringLiteral("CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1);"));
        QVERIFY2(file.isValid() && otherFile.isValid(), qPrintable(file.errorText() + otherFile.errorText()));
        model::MemoryPasswordStore passwords;
        RegisteredDatabases().setPasswordStore(&passwords);
        // Registers a database under a free id of its own and returns a pointer to the object,
        // which the list owns. The password is set, so no login question can get in the way.
        const auto add = [](const QString& alias, const QString& path) {
            auto made = std::make_unique<model::TjxDatabase>();
            made->setId(*RegisteredDatabases().NextFreeId());
            made->settings().alias = alias;
            made->settings().connectionString = path;
            made->settings().userName = QStringLiteral("SYSDBA");
            made->setPassword(QStringLiteral("masterkey"));
            return &RegisteredDatabases().Add(std::move(made));
        };
        // Registered first, connected, with a window that closes freely: the exit reaches it first.
        model::TjxDatabase* other = add(QStringLiteral("Other"), otherFile.path());
        model::TjxDatabase* database = add(QStringLiteral("Kept"), file.path());
        installExplorer(programSteps());
        {
            MainForm form;
            // Shown, so that the later check of its visibility can tell a refused exit from a
            // completed one.
            form.show();
            TInspectorForm* explorer = Explorer();
            QVERIFY(explorer);
            explorer->InitExplorer();
            QVERIFY(explorer->ConnectDatabase(other));
            QPointer<TestWindow> otherEditor = new TestWindow(1);
            otherEditor->OpenExisting(QStringLiteral("T"), other);
            if (connected)
                QVERIFY(explorer->ConnectDatabase(database));
            // Both the explorer's selection and the current database are set to the same one, so
            // the command's target does not depend on which of them it uses.
            explorer->selectNode(explorer->treeModel().FindDatabaseNode(database));
            SetCurrentDatabase(database);
            QPointer<HoldingWindow> holder = new HoldingWindow(database);
            holder->show();
            QStringList texts;
            // Agrees to each question, which leaves the refusing window as the only thing that can
            // stop a command.
            kito::setMessageBoxRunner([&](kito::TMessageForm& box) {
                texts << box.findChild<QWidget*>(QStringLiteral("Message"))->property("text").toString();
                return texts.last().startsWith(QLatin1String("Unregister")) ? kito::ModalResult::Yes
                                                                           : kito::ModalResult::OK;
            });
            // Three of the commands report the refusal by returning false. DropDBMClick() returns
            // nothing, so for the drop only the checks below show it.
            if (command == QLatin1String("disconnect"))
                QVERIFY(!explorer->DisconnectDatabase(database, true));
            else if (command == QLatin1String("unregister"))
                QVERIFY(!explorer->UnregisterDatabase(database, true));
            else if (command == QLatin1String("drop"))
                form.DropDBMClick();
            else
                QVERIFY(!form.close());
            // Nothing goes on later either.
            QTest::qWait(300);
            // Delivers pending deletions, so a window that was closed after all would now be gone
            // and the next check would notice.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(holder);
            QCOMPARE(holder->asked, 1);
            QCOMPARE(holder->GetDatabase(), database);
            QVERIFY(RegisteredDatabases().IndexOf(database) >= 0);
            QCOMPARE(database->IsConnected(), connected);
            QVERIFY(QFile::exists(file.path()));
            // Under Exit this is the real point: the first database has a window willing to close,
            // yet must not be disconnected before the refusal is known.
            QVERIFY(other->IsConnected());
            QVERIFY(form.isVisible());
            // A refusal by the user is not an error, so no message may complain about it.
            for (const QString& text : std::as_const(texts))
                QVERIFY2(!text.contains(QLatin1String("Couldn't close")), qPrintable(text));

            // Once it lets go, the same command goes through.
            holder->refuse = false;
            // Disconnect and unregister are repeated and must now succeed, closing the window on
            // their way. After a drop or an exit only the window itself is closed, and the command
            // is not run again.
            if (command == QLatin1String("disconnect"))
                QVERIFY(explorer->DisconnectDatabase(database, true));
            else if (command == QLatin1String("unregister"))
                QVERIFY(explorer->UnregisterDatabase(database, true));
            else
                QVERIFY(holder->close());
            // The deletion follows the close with a delay, so the check is repeated while events
            // are processed.
            QTRY_VERIFY(!holder);
            kito::setMessageBoxRunner({});
            // After unregistering, the object behind database has left the list, so the pointer
            // must not be used any more.
            if (command != QLatin1String("unregister"))
                explorer->DisconnectDatabase(database, true);
            explorer->DisconnectDatabase(other, true);
        }
        programSteps().run(ProgramStage::Finalize);
        RegisteredDatabases().setPasswordStore(nullptr);
    }

    // A window of running work of its own (a backup, a restore) answers the quit in its round,
    // before any database closes: its No keeps the program and every database connected.
    void runningWorkWindowAnswersTheQuit()
    {
        testsupport::TempDatabase file(QStringLiteral("CREATE TABLE T (A INTEGER);"));
        QVERIFY2(file.isValid(), qPrintable(file.errorText()));
        model::MemoryPasswordStore passwords;
        RegisteredDatabases().setPasswordStore(&passwords);
        auto made = std::make_unique<model::TjxDatabase>();
        made->setId(*RegisteredDatabases().NextFreeId());
        made->settings().alias = QStringLiteral("Kept");
        made->settings().connectionString = file.path();
        made->settings().userName = QStringLiteral("SYSDBA");
        made->setPassword(QStringLiteral("masterkey"));
        model::TjxDatabase* database = &RegisteredDatabases().Add(std::move(made));
        installExplorer(programSteps());
        {
            MainForm form;
            form.show();
            TInspectorForm* explorer = Explorer();
            QVERIFY(explorer);
            explorer->InitExplorer();
            QVERIFY(explorer->ConnectDatabase(database));
            // Lives on the stack, so it must not be set to delete itself on close.
            RunningWorkWindow work;
            work.show();
            // Agrees to whatever the quit asks, so that only the window's ignored close event can
            // keep the program.
            kito::setMessageBoxRunner([](kito::TMessageForm&) { return kito::ModalResult::OK; });
            QVERIFY(!form.close());
            // Asked exactly once: the quit stops at this answer and does not come back to the
            // window.
            QCOMPARE(work.asked, 1);
            QVERIFY(work.isVisible());
            QVERIFY(database->IsConnected());
            QVERIFY(form.isVisible());
            // From now on the window accepts its close event, so it can be closed before it is
            // destroyed with the block.
            work.refuse = false;
            work.close();
            kito::setMessageBoxRunner({});
            explorer->DisconnectDatabase(database, true);
        }
        programSteps().run(ProgramStage::Finalize);
        RegisteredDatabases().setPasswordStore(nullptr);
    }

    // A window of its own with no work running (a backup window after its run, or one whose run
    // ended while the quit's question was open) goes with the quit: the program would otherwise
    // keep running for it after the main window had gone.
    void windowOfItsOwnWithItsWorkEndedGoesWithTheQuit()
    {
        MainForm form;
        form.show();
        QPointer<EndedWorkWindow> work = new EndedWorkWindow;
        // The window deletes itself when closed, so the pointer may or may not be null after the
        // quit; both are accepted below.
        work->setAttribute(Qt::WA_DeleteOnClose);
        work->show();
        kito::setMessageBoxRunner([](kito::TMessageForm&) { return kito::ModalResult::OK; });
        QVERIFY(form.close());
        kito::setMessageBoxRunner({});
        QVERIFY(!work || !work->isVisible());
        // Deleting a null pointer does nothing, so this only acts if the window still waits for
        // its deletion.
        delete work.data();
        programSteps().run(ProgramStage::Finalize);
    }

    // The same form serves as start-up splash and as about box. The first counts steps and ignores
    // clicks, the second hides the caption and closes on a click.
    void splashProgressStopsAtTheLastStep()
    {
        ShowSplash(false);
        TSplashForm* splash = SplashForm();
        QVERIFY(splash);
        splash->SetStepCount(5);
        // Six calls for five steps: the progress stays at 5 while the text still moves on to step
        // 6.
        for (int i = 1; i <= 6; ++i)
            SplashProgress(QStringLiteral("step %1").arg(i));
        QCOMPARE(splash->progress(), 5);
        QCOMPARE(splash->progressText(), QStringLiteral("step 6"));
        QVERIFY(splash->findChild<QWidget*>(QStringLiteral("CaptionL"))->isVisible());
        QTest::mouseClick(splash->findChild<QWidget*>(QStringLiteral("Image")), Qt::LeftButton);
        QVERIFY(SplashForm()); // the start-up splash stays
        ShowSplash(true);
        // Fetched again after the second ShowSplash(), as the earlier pointer need not be the form
        // now shown.
        QPointer<TSplashForm> about = SplashForm();
        QVERIFY(!about->findChild<QWidget*>(QStringLiteral("CaptionL"))->isVisible());
        QTest::mouseClick(about->findChild<QWidget*>(QStringLiteral("Image")), Qt::LeftButton);
        // The click only schedules the deletion; delivering it lets the QPointer turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(about.isNull());
    }

    // Equal minimum and maximum heights are what fixes the strip, and both must move along when a
    // toolbar row goes or comes back.
    void heightIsFixedAndFollowsTheToolbars()
    {
        MainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int full = form.height();
        QCOMPARE(form.minimumHeight(), full);
        QCOMPARE(form.maximumHeight(), full);
        QVERIFY(form.maximumWidth() > form.width());
        // Asks for 50 pixels less in width and 200 more in height; the height has to stay as it
        // was.
        form.resize(form.width() - 50, full + 200);
        QCOMPARE(form.height(), full);
        // The tools toolbar has a row of its own: hiding it makes the strip shorter.
        form.toolbar(QStringLiteral("ToolsT"))->hide();
        // The new height comes from the layout, which runs with the event loop, so the check is
        // repeated until it holds.
        QTRY_VERIFY(form.height() < full);
        QCOMPARE(form.maximumHeight(), form.height());
        form.toolbar(QStringLiteral("ToolsT"))->show();
        QTRY_COMPARE(form.height(), full);
        QVERIFY(form.close());
    }

    void biggerFontKeepsEveryToolbarRowInside()
    {
        explorertest::OptionsGuard options;
        MainForm form;
        // A fixed width makes the division of the toolbars into rows independent of the width an
        // earlier test stored.
        form.setGeometry(0, 0, 900, form.height());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int before = form.height();
        // A window placed just below the strip, as the explorer and child windows are.
        QWidget below;
        // bottom() is the frame's last row, so adding 1 puts the window directly below with no
        // gap. Any growth of the strip would overlap it if it did not move.
        below.setGeometry(0, form.frameGeometry().bottom() + 1, 300, 200);
        below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&below));
        model::GlobalOptions().SystemFontSize = 14;
        ApplyOptionsToForm(&form, nullptr);
        // The strip grows with its rows at once, without a restart; nothing is cut off.
        QTRY_VERIFY(form.height() > before);
        for (const char* name : {"StandartT", "ToolsT", "NavigationT", "ControlT", "OptionsT"})
            QTRY_VERIFY2(form.rect().contains(form.toolbar(QString::fromLatin1(name))->geometry()), name);
        QCOMPARE(form.maximumHeight(), form.height());
        // The window below moved down with the strip's bottom: it covers none of its rows.
        QTRY_VERIFY(!below.frameGeometry().intersects(form.frameGeometry()));
        QVERIFY(form.close());
    }

    void registerDialogTakesTheWindowFont()
    {
        explorertest::OptionsGuard options;
        model::GlobalOptions().SystemFontSize = 14;
        // The size is set before the dialog is built and read without showing it: the constructor
        // has to apply the font, and the combo box has to have it too.
        TRegisterDBForm dialog(RegisteredDatabases());
        QCOMPARE(dialog.font().pointSize(), 14);
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("CharSetC"))->font().pointSize(), 14);
    }

    void explorerTakesTheWindowFontAtStartUp()
    {
        explorertest::OptionsGuard options;
        model::GlobalOptions().SystemFontSize = 14;
        ExplorerInstalled explorer;
        MainForm form;
        // The size is checked only after this stage, by which time the explorer must have the same
        // font size as the main window.
        programSteps().run(ProgramStage::Started);
        QVERIFY(Explorer());
        QCOMPARE(Explorer()->font().pointSize(), 14);
        QCOMPARE(Explorer()->font().pointSize(), form.font().pointSize());
    }

    // Uses the toolbar's own actions on the database selected in the explorer, and checks that
    // exactly one of the two is enabled in each state.
    void databaseToolbarConnectsAndDisconnectsTheSelection()
    {
        testsupport::TempDatabase file(QStringLiteral("CREATE TABLE T1 (ID INTEGER);"));
        QVERIFY2(file.isValid(), qPrintable(file.errorText()));
        ExplorerInstalled installed;
        MainForm form;
        // Registered before the stage below runs, so that the explorer's tree has a node for it
        // when it is looked up.
        model::TjxDatabase& database = explorertest::addRegistration(RegisteredDatabases(), QStringLiteral("Shop"),
                                                                     file.path());
        programSteps().run(ProgramStage::Started);
        TInspectorForm* explorer = Explorer();
        QVERIFY(explorer);
        explorer->selectNode(explorer->treeModel().FindDatabaseNode(&database));
        QCOMPARE(explorer->selectedDatabase(), &database);
        QToolBar* bar = form.toolbar(QStringLiteral("StandartT"));
        QAction* connect = form.menus().action(QStringLiteral("ConnectB"));
        QAction* disconnect = form.menus().action(QStringLiteral("DisconnectB"));
        QVERIFY(connect && disconnect);
        QVERIFY(bar->actions().contains(connect));
        QVERIFY(bar->actions().contains(disconnect));
        QCOMPARE(connect->toolTip(), QStringLiteral("Connect to Database"));
        // Called by hand here and again after connecting, so the checks do not depend on when the
        // items are refreshed by themselves.
        form.ActionList1Update();
        QVERIFY(connect->isEnabled());
        QVERIFY(!disconnect->isEnabled());
        connect->trigger();
        QVERIFY(database.IsConnected());
        form.ActionList1Update();
        QVERIFY(!connect->isEnabled());
        QVERIFY(disconnect->isEnabled());
        disconnect->trigger();
        QVERIFY(!database.IsConnected());
    }

    void tallDialogOpensWithItsTitleBarOnScreen()
    {
        MainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TJXPluginsForm dialog(&form);
        const QRect area = form.screen()->availableGeometry();
        // At most 560 pixels, and always 40 less than the work area, so the dialog with its title
        // bar can fit: an area of 1040 gives 560, one of 580 gives 540. Centred on a strip
        // covering rows 0 to 119, a height of 560 would start near -220.
        dialog.resize(500, std::min(area.height() - 40, 560));
        // Centred over the short strip at the top, it would start above the screen.
        QTimer::singleShot(0, &dialog, [&dialog] {
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.reject();
        });
        dialog.exec();
        // Read after exec() has returned; the hidden dialog still knows where it was placed.
        QVERIFY2(dialog.frameGeometry().top() >= area.top(), qPrintable(QString::number(dialog.frameGeometry().top())));
        QVERIFY(area.contains(dialog.frameGeometry().topLeft()));
        QVERIFY(form.close());
    }

    // Puts pages into the home folder's help directory and checks which address each help item
    // opens, in the order of the triggers.
    void helpMenuOpensTheManualAndTheAddresses()
    {
        explorertest::OptionsGuard options;
        const QDir help(m_home.filePath(QStringLiteral("help")));
        QVERIFY(help.mkpath(QStringLiteral(".")));
        for (const char* name : {"index.html", "1050.html", "whatsnew.html", "sqlreference.htm"}) {
            QFile file(help.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<p>page</p>");
        }
        QList<QUrl> opened;
        // Replaces the opener, so that addresses are recorded and no browser or mail program
        // starts. Returning true reports success; the previous opener is kept and restored by the
        // guard below.
        const auto previous = setDocumentOpener([&opened](const QUrl& url) {
            opened << url;
            return true;
        });
        const auto restore = qScopeGuard([&previous] { setDocumentOpener(previous); });
        MainForm form;
        form.show();
        form.activateWindow();
        // The topic is chosen by the active window, so the main window has to be active before the
        // item is triggered.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        MainMenus& menus = form.menus();
        // The manual opens at the topic of the window the user is in, here the main window's.
        QAction* contents = menus.action(QStringLiteral("miContents"));
        QVERIFY(contents->isEnabled());
        QCOMPARE(contents->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));
        contents->trigger();
        // value() yields an empty address when nothing was opened, so the comparison fails where
        // at() would stop the run.
        QCOMPARE(opened.value(0), QUrl::fromLocalFile(help.filePath(QStringLiteral("1050.html"))));
        menus.action(QStringLiteral("miWhatsNew"))->trigger();
        QCOMPARE(opened.value(1), QUrl::fromLocalFile(help.filePath(QStringLiteral("whatsnew.html"))));
        menus.action(QStringLiteral("SQLReference1"))->trigger();
        QCOMPARE(opened.value(2), QUrl::fromLocalFile(help.filePath(QStringLiteral("sqlreference.htm"))));

        // The server's documents follow the distribution's package, which the tooltip names.
        QAction* server = menus.action(QStringLiteral("miInterbaseHelp"));
        // Whether the documents are installed depends on the machine, so the item is compared with
        // the folder lookup and not with a fixed answer.
        QCOMPARE(server->isEnabled(), !ServerDocumentationFolder().isEmpty());
        QVERIFY2(server->toolTip().contains(QStringLiteral("firebird3.0-doc")), qPrintable(server->toolTip()));

        // The addresses are settings: without one the item is off and says where to set it.
        QAction* home = menus.action(QStringLiteral("miOrvandaleHome"));
        QAction* bugs = menus.action(QStringLiteral("miSendBugReports"));
        menus.UpdateHelpItems();
        QVERIFY(!home->isEnabled());
        QVERIFY(!bugs->isEnabled());
        QVERIFY(home->toolTip().contains(QStringLiteral("Environment Options")));
        model::GlobalOptions().HomePageAddress = QStringLiteral("https://orvandale.example/");
        model::GlobalOptions().BugReportAddress = QStringLiteral("bugs@orvandale.example");
        // The items do not follow the settings by themselves in this test: the update after the
        // change is what enables them.
        menus.UpdateHelpItems();
        QVERIFY(home->isEnabled() && bugs->isEnabled());
        home->trigger();
        QCOMPARE(opened.value(3), QUrl(QStringLiteral("https://orvandale.example/")));
        bugs->trigger();
        // The setting holds a plain mail address; the item has to turn it into a mailto link with
        // that address as its path.
        QCOMPARE(opened.value(4).scheme(), QStringLiteral("mailto"));
        QCOMPARE(opened.value(4).path(), QStringLiteral("bugs@orvandale.example"));
        QVERIFY(form.close());
    }

    // Checks the layout at a width of 1100 and then saves a picture of the strip for a look by
    // eye.
    void snapshotOfTheMainStrip()
    {
        MainForm form;
        form.resize(1100, form.sizeHint().height());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Every toolbar is shown whole inside the strip, and none covers another.
        QList<QRect> placed;
        for (const char* name : {"StandartT", "ToolsT", "NavigationT", "ControlT", "OptionsT"}) {
            QToolBar* toolbar = form.toolbar(QString::fromLatin1(name));
            QVERIFY(toolbar->isVisible());
            // The strip's height follows its toolbar rows once the layout has settled.
            QTRY_VERIFY2(form.rect().contains(toolbar->geometry()), name);
            const QRect area = toolbar->geometry();
            QVERIFY2(!area.isEmpty(), name);
            // Each toolbar is compared with those placed before it, so the five give 0 + 1 + 2 + 3
            // + 4 = 10 comparisons, each pair once.
            for (const QRect& other : placed)
                QVERIFY2(!other.intersects(area), name);
            placed << area;
        }
        // An empty path means that the picture could not be written. Otherwise the path goes into
        // the test log, without quotes so that it can be copied.
        const QString path = testsupport::saveWidgetPng(&form, QStringLiteral("main_window_strip"));
        QVERIFY(!path.isEmpty());
        qInfo().noquote() << "snapshot:" << path;
        QVERIFY(form.close());
    }
};

// Provides main() with the application object the widgets need. The include after it is required
// because the class with Q_OBJECT is defined in this source file and not in a header, so its
// generated code has to be compiled here.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
