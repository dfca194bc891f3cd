// A termination signal ends the program while a plug-in's window is open, as it ends it while the
// host's own windows are: the plug-in's window closes without its question (also when the question
// was open when the signal came), its run returns to the host, the main window closes and the
// event loop ends with status 0, without the safety net that ends a program whose windows stay.
// A generation whose row waits in the server (a trigger that lets it in only once another
// connection fills GATE) ends too, and nothing of it is kept.
#include "OrvandalePlugin.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kito/ProgramEnding.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/ExplorerService.h"
#include "shell/Globals.h"
#include "shell/PluginHostServices.h"
#include "shell/ProgramSteps.h"
#include "shell/ShellServices.h"
#include "shell/TjxWindowsManager.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/TerminationSignals.h"
#include "support/EventWaits.h"
#include "support/TempDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLibrary>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <csignal>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// Name of the property through which each test puts the address of runHook on the main form, as a
// quintptr. It must be set before the plug-in runs.
constexpr char HookProperty[] = "orvandalePluginTestHook";

// What the test does once the plug-in's window runs.
std::function<void(QWidget*)> g_onShown;
// Turns null by itself when the window is destroyed, so the tests can tell a deleted window from
// one that is merely hidden.
QPointer<QWidget> g_window;
QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;

// Remembers the plug-in's window and passes it to the action of the running test. An empty
// g_onShown is allowed and does nothing.
void runHook(QWidget* window)
{
    g_window = window;
    if (g_onShown)
        g_onShown(window);
}

// Keeps the text of warnings only, then hands every message on to the handler that was there
// before, so the test log stays complete.
void noteWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

void terminate()
{
    ::kill(::getpid(), SIGTERM);
}

// When the signal is sent: Idle is the first turn of the event loop after the hook, QuestionOpen
// is once a message box is the active modal widget.
enum class Moment { Idle, QuestionOpen };

// Counts over a connection and a transaction of its own, so it sees only what others have
// committed. The table argument is appended to the statement as it is, which lets rowInProgress
// pass a where clause along with the name. Without a row or a value the answer is -1, which no
// caller can mistake for an empty table.
qint64 countOf(const QString& path, const QString& table)
{
    fb::Attachment attachment =
        fb::Attachment::attach(path, {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")});
    fb::Transaction transaction(attachment);
    transaction.start();
    fb::Statement statement(attachment);
    statement.prepare(transaction, QStringLiteral("select count(*) from ") + table);
    statement.execute();
    return statement.fetch() ? statement.getInt64(0).value_or(-1) : -1;
}

// True while the server is executing an INSERT: state 1 marks an active statement. The asking
// query begins with "select" and so doesn't count itself. Firebird keeps one monitoring snapshot
// per transaction, so polling works only because countOf starts a new one on each call. A count of
// -1 gives false.
bool rowInProgress(const QString& path)
{
    return countOf(path, QStringLiteral("MON$STATEMENTS where MON$STATE = 1 and MON$SQL_TEXT starting with 'INSERT INTO'")) > 0;
}

} // namespace

// Lets QTest carry a Moment in a data column and QFETCH read it back. The macro has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Moment)

class tst_PluginEnding : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_home;
    model::Options m_options;

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("ORVANDALE_HOME", m_home->path().toUtf8());
        shell::programSteps().clear();
        shell::setExplorerService(nullptr);
        // Copied before the next line changes an option, so that cleanup can put back the values
        // as they were.
        m_options = model::GlobalOptions();
        model::GlobalOptions().ConfirmProgramExit = false;
        shell::RegisteredDatabases().Clear();
        shell::setCurrentDatabaseValue(nullptr);
        g_warnings.clear();
        g_window = nullptr;
        // The returned handler serves twice: noteWarnings forwards to it and cleanup reinstalls
        // it.
        g_previousHandler = qInstallMessageHandler(noteWarnings);
    }

    void cleanup()
    {
        qInstallMessageHandler(g_previousHandler);
        // Both ending flags outlive a single test, so they are reset here, or the next row would
        // start as a program already ending.
        kito::setProgramEnding(false);
        qApp->setProperty(ORV_PLUGIN_PROGRAM_ENDING_PROPERTY, false);
        // The stored lambda may hold references to locals of the test function that has just
        // returned, so it must not be called again.
        g_onShown = nullptr;
        shell::WindowsManager().CloseAll();
        // No event loop runs at this point, so objects waiting on deleteLater are deleted only
        // because their events are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        model::GlobalOptions() = m_options;
    }

    void signalEndsTheProgramOverAPluginWindow_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<Moment>("moment");
        QTest::newRow("Ferrim idle") << "Converter.vxl" << Moment::Idle;
        QTest::newRow("Ferrim asking whether to quit") << "Converter.vxl" << Moment::QuestionOpen;
        QTest::newRow("data generator idle") << "jxDataGenerator.vxl" << Moment::Idle;
    }

    // Runs the plug-in inside a real event loop, sends SIGTERM at the chosen moment and checks how
    // the loop ended and what is left of the windows.
    void signalEndsTheProgramOverAPluginWindow()
    {
        QFETCH(QString, fileName);
        QFETCH(Moment, moment);
        QLibrary library(QStringLiteral(ORV_PLUGIN_FOLDER "/") + fileName);
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        const auto execute = reinterpret_cast<TjxPluginExecuteProc>(library.resolve(ORV_PLUGIN_EXECUTE_NAME));
        QVERIFY(execute);

        shell::MainForm form;
        new shell::TerminationSignals(form);
        form.show();
        form.setProperty(HookProperty, QVariant::fromValue(reinterpret_cast<quintptr>(&runHook)));
        QStringList questions;
        // Capturing by reference is sound here: the hook runs during exec() below, while questions
        // and moment still exist.
        g_onShown = [&](QWidget* window) {
            if (moment == Moment::Idle) {
                // The zero timer lets the hook return first, so the signal comes from the event
                // loop. With the window as context, the call is dropped if the window goes first.
                QTimer::singleShot(0, window, terminate);
                return;
            }
            // The signal comes while the window's own question waits for an answer.
            auto* watch = new QTimer(window);
            watch->setInterval(10);
            // Polls because the click that opens the question may not return until it is answered,
            // while timers still fire in the box's own loop. Stopping before the signal keeps it
            // to one text and one signal.
            QObject::connect(watch, &QTimer::timeout, window, [&questions, watch] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    questions << box->text();
                    watch->stop();
                    terminate();
                }
            });
            watch->start();
            QTimer::singleShot(0, window, [window] {
                for (QPushButton* button : window->findChildren<QPushButton*>())
                    if (button->text() == QLatin1String("Exit"))
                        button->click();
            });
        };
        bool returned = false;
        // Queued so that it starts within exec() below. The flag is set only after execute has
        // come back, which shows that the plug-in's run returned to the host.
        QTimer::singleShot(0, &form, [&] {
            TjxPluginEnvironment environment = shell::HostPluginEnvironment(&form);
            TjxPluginContext context{};
            context.DatabaseId = ORV_PLUGIN_NO_DATABASE;
            context.ObjectName = "";
            execute(&context, environment);
            returned = true;
        });
        // Only a program that never ends meets this.
        QTimer stuck;
        stuck.setSingleShot(true);
        connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        // After 60000 ms, one minute, the loop is left with 1, which fails the comparison with 0
        // instead of hanging.
        stuck.start(60000);
        const int status = QCoreApplication::exec();

        QCOMPARE(status, 0);
        QVERIFY(returned);
        QVERIFY(g_window.isNull());
        // The main window closed in order: the safety net did not have to end the program.
        QVERIFY(!form.isVisible());
        for (const QString& warning : g_warnings)
            QVERIFY2(!warning.contains(QStringLiteral("did not end in time")), qPrintable(warning));
        // Exactly one recorded text also proves that the question was really open when the signal
        // was sent.
        if (moment == Moment::QuestionOpen)
            QCOMPARE(questions, QStringList{QStringLiteral("Are you sure you wish to quit Ferrim")});
        QVERIFY(!QApplication::activeModalWidget());
    }

    void signalEndsAGenerationOnARowInProgress()
    {
        // Both tables start empty, so the first insert compares 0 <= 0 and the trigger loops
        // without end. One row in GATE would make it 1 <= 0 and let that row in; a second row
        // would then wait at 1 <= 1.
        testsupport::TempDatabase database(QStringLiteral("create table GATE (N integer);\n"
                                                          "create table SLOW (A integer);\n"
                                                          "set term ^;\n"
                                                          "create trigger SLOW_WAITS for SLOW before insert as\n"
                                                          "begin\n"
                                                          "  while ((select count(*) from GATE) <= (select count(*) from SLOW)) do\n"
                                                          "  begin\n"
                                                          "  end\n"
                                                          "end^\n"
                                                          "set term ;^\n"
                                                          "commit;\n"));
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        const QString path = database.path();
        auto registration = std::make_unique<model::TjxDatabase>();
        registration->setId(0);
        registration->settings().alias = QStringLiteral("slow");
        registration->settings().connectionString = path;
        registration->settings().userName = QStringLiteral("SYSDBA");
        registration->setPassword(QStringLiteral("masterkey"));
        model::TjxDatabase& registered = shell::RegisteredDatabases().Add(std::move(registration));
        registered.Connect({});
        QVERIFY(registered.IsConnected());
        QLibrary library(QStringLiteral(ORV_PLUGIN_FOLDER "/jxDataGenerator.vxl"));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        const auto execute = reinterpret_cast<TjxPluginExecuteProc>(library.resolve(ORV_PLUGIN_EXECUTE_NAME));
        QVERIFY(execute);

        shell::MainForm form;
        new shell::TerminationSignals(form);
        form.show();
        form.setProperty(HookProperty, QVariant::fromValue(reinterpret_cast<quintptr>(&runHook)));
        g_onShown = [path](QWidget* window) {
            QTimer::singleShot(0, window, [window] {
                auto* tables = window->findChild<QComboBox*>(QStringLiteral("cb"));
                const int index = tables->findText(QStringLiteral("SLOW"));
                // QComboBox sends activated only for a user's choice, not for setCurrentIndex, so
                // the next line emits it by hand.
                tables->setCurrentIndex(index);
                emit tables->activated(index);
                window->findChild<QTreeWidget*>(QStringLiteral("lv"))->topLevelItem(0)->setCheckState(0, Qt::Checked);
                window->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
            });
            // The signal comes while the first row waits in the server.
            auto* watch = new QTimer(window);
            watch->setInterval(10);
            // This timer belongs to the window's thread, so the signal is sent only if events are
            // still handled while the row waits in the server.
            QObject::connect(watch, &QTimer::timeout, window, [watch, path] {
                if (rowInProgress(path)) {
                    watch->stop();
                    terminate();
                }
            });
            watch->start();
        };
        bool returned = false;
        QTimer::singleShot(0, &form, [&] {
            TjxPluginEnvironment environment = shell::HostPluginEnvironment(&form);
            TjxPluginContext context{};
            context.DatabaseId = ORV_PLUGIN_NO_DATABASE;
            context.ObjectName = "";
            execute(&context, environment);
            returned = true;
        });
        // Starts at a value other than the expected 0. The block around exec() ends the watchdog's
        // life as soon as the loop returns.
        int status = -1;
        {
            // The fault is a program that waits for the row, which nobody lets in.
            const testsupport::Watchdog watchdog("the program on a termination signal during a generation");
            status = QCoreApplication::exec();
        }

        QCOMPARE(status, 0);
        QVERIFY(returned);
        QVERIFY(g_window.isNull());
        QVERIFY(!form.isVisible());
        for (const QString& warning : g_warnings)
            QVERIFY2(!warning.contains(QStringLiteral("did not end in time")), qPrintable(warning));
        // Another connection finds nothing of the run, and no row still waiting.
        QVERIFY(!rowInProgress(path));
        // A count of 0 shows that the waiting row was not committed, and the empty GATE below that
        // nobody let it in: the run ended by being broken off.
        QCOMPARE(countOf(path, QStringLiteral("SLOW")), qint64(0));
        QCOMPARE(countOf(path, QStringLiteral("GATE")), qint64(0));
        // Drops the registered connection before the temporary database goes out of scope at the
        // end of the test.
        shell::RegisteredDatabases().Clear();
    }
};

// Written out because QTEST_MAIN would create the QApplication first, leaving no place for the
// signal setup ahead of it.
int main(int argc, char** argv)
{
    // As the program does, before any thread exists.
    shell::TerminationSignals::takeOnOneThread();
    QApplication application(argc, argv);
    tst_PluginEnding test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PluginEnding.moc"
