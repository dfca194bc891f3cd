// The whole program, started as it starts for a user (the same registrations, start-up and
// event loop), opens every kind of window it has on one database, with the rows of every data
// page and result shown, then disconnects, reconnects, closes and quits in the order the first
// argument names. Freeing the windows in each of those orders must neither crash nor lose the
// commit of an edit the user posted. Prints "N passed, M failed" and ends with 1 on a failure.
#include "ProgramServices.h"
#include "data/ResultModel.h"
#include "data/ui/TDataFrame.h"
#include "fb/ClientLibrary.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "model/ObjectKind.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "shell/CommandRegistry.h"
#include "shell/ExplorerService.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ProgramSteps.h"
#include "shell/ui/ApplicationEntry.h"
#include "shell/ui/ExplorerForm.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/MainMenus.h"
#include "shell/ui/TjxChildForm.h"
#include "sql/ui/TSQLEditorForm.h"
#include "editors/ui/TProcViewForm.h"
#include "querybuilder/ui/TSQLBuilderForm.h"
#include "support/TempDatabase.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

const char* const Schema =
    "CREATE DOMAIN D_NAME AS VARCHAR(40);\n"
    "CREATE TABLE PEOPLE (ID INTEGER NOT NULL PRIMARY KEY, NAME D_NAME, NOTE BLOB SUB_TYPE TEXT);\n"
    "CREATE SEQUENCE G_PEOPLE;\n"
    "CREATE EXCEPTION E_PEOPLE 'No such person';\n"
    "CREATE ROLE R_READERS;\n"
    "SET TERM ^;\n"
    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
    "  WHILE (I <= 700) DO BEGIN\n"
    "    INSERT INTO PEOPLE VALUES (:I, 'Person ' || :I, 'Note ' || :I); I = I + 1; END\n"
    "END^\n"
    "CREATE TRIGGER PEOPLE_BI FOR PEOPLE BEFORE INSERT AS BEGIN\n"
    "  IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR G_PEOPLE; END^\n"
    "CREATE PROCEDURE PEOPLE_P RETURNS (ID INTEGER, NAME VARCHAR(40)) AS BEGIN\n"
    "  FOR SELECT ID, NAME FROM PEOPLE INTO :ID, :NAME DO SUSPEND; END^\n"
    "CREATE FUNCTION TWICE (N INTEGER) RETURNS INTEGER AS BEGIN RETURN N * 2; END^\n"
    "SET TERM ;^\n"
    "CREATE VIEW PEOPLE_V AS SELECT ID, NAME FROM PEOPLE;\n"
    "COMMIT;\n";

QList<shell::TjxChildForm*> childWindows();

// What the windows show, for a step that did not finish.
void describeWindows()
{
    for (shell::TjxChildForm* window : childWindows()) {
        std::fprintf(stderr, "  window: %s\n", qPrintable(window->windowTitle()));
        if (auto* editor = qobject_cast<sql::TSQLEditorForm*>(window))
            std::fprintf(stderr, "    running %d, in transaction %d\n", int(editor->isRunning()), int(editor->transactionActive()));
        for (data::TDataFrame* frame : window->findChildren<data::TDataFrame*>()) {
            const data::ResultModel* model = frame->resultModel();
            std::fprintf(stderr, "    data page: visible %d, open %d, rows %d, fetching %d, error %s\n",
                         int(frame->isVisible()), int(model && model->isOpen()), model ? model->rowCount() : -1,
                         int(model && model->isFetching()), qPrintable(frame->lastError()));
        }
    }
}

// One step of the user's way: what it does, and what shows that it is done.
struct Step {
    QString name;
    std::function<void()> act;
    std::function<bool()> done;
};

// How long a step may take before it counts as hung: three minutes (a busy two-core machine
// runs the sanitizer build slowly), or ORV_STEP_SECONDS under a slow checker such as valgrind.
qint64 stepLimit()
{
    const int seconds = qEnvironmentVariableIntValue("ORV_STEP_SECONDS");
    return 1000 * qint64(seconds > 0 ? seconds : 180);
}

// Runs the steps one after the other from the event loop, waiting for each one's sign; a step
// that never shows it within the step limit fails, and the program then quits as a user would.
class Driver : public QObject {
public:
    int passed = 0;
    int failed = 0;
    QList<Step> steps;
    // The last steps, run after a failure too: they end the program.
    QList<Step> ending;

    void start()
    {
        connect(&m_poll, &QTimer::timeout, this, &Driver::poll);
        m_poll.start(20);
        begin();
    }

private:
    Step& current() { return m_index < steps.size() ? steps[m_index] : ending[m_index - steps.size()]; }
    int total() const { return int(steps.size() + ending.size()); }

    void begin()
    {
        if (m_index >= total()) {
            m_poll.stop();
            return;
        }
        std::fprintf(stderr, "step: %s\n", qPrintable(current().name));
        m_clock.start();
        // From a timer of its own: a dialog the step opens runs its loop there, and the poll
        // (which Qt never runs inside itself) can still look at it.
        m_acting = true;
        QTimer::singleShot(0, this, [this] {
            if (current().act)
                current().act();
            m_acting = false;
        });
    }
    void poll()
    {
        if (m_index >= total())
            return;
        // A dialog that no message-box answer reaches (an error, a login) would wait for ever.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && !qobject_cast<kito::TMessageForm*>(modal)) {
            ++failed;
            QStringList texts;
            for (QLabel* label : modal->findChildren<QLabel*>())
                texts << label->text();
            for (QPlainTextEdit* edit : modal->findChildren<QPlainTextEdit*>())
                texts << edit->toPlainText();
            for (QTextEdit* edit : modal->findChildren<QTextEdit*>())
                texts << edit->toPlainText();
            for (QLineEdit* edit : modal->findChildren<QLineEdit*>())
                texts << edit->text();
            std::fprintf(stderr, "FAIL: during %s: %s: %s\n", qPrintable(current().name), qPrintable(modal->windowTitle()),
                         qPrintable(texts.join(QLatin1Char(' ')).simplified()));
            modal->close();
            return;
        }
        // The step's own action is still running (its question's loop serves this timer).
        if (m_acting)
            return;
        // A step's own question may still be open: the loop serves it before the sign is looked at.
        if (current().done && !current().done()) {
            if (m_clock.elapsed() < stepLimit())
                return;
            ++failed;
            std::fprintf(stderr, "FAIL: %s did not finish\n", qPrintable(current().name));
            describeWindows();
            if (m_index < steps.size())
                m_index = int(steps.size()) - 1;
        } else {
            ++passed;
        }
        ++m_index;
        begin();
    }

    QTimer m_poll;
    QElapsedTimer m_clock;
    int m_index = 0;
    bool m_acting = false;
};

shell::MainForm* mainForm()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<shell::MainForm*>(widget))
            return form;
    return nullptr;
}

shell::TInspectorForm* explorer()
{
    return shell::explorerService() ? qobject_cast<shell::TInspectorForm*>(shell::explorerService()->explorerWindow())
                                    : nullptr;
}

QList<shell::TjxChildForm*> childWindows()
{
    QList<shell::TjxChildForm*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<shell::TjxChildForm*>(widget); form && form->isVisible())
            windows << form;
    return windows;
}

// The windows that work on the database (not the script or the monitor, which outlive it).
bool windowsOf(const model::TjxDatabase* database)
{
    for (shell::TjxChildForm* window : childWindows())
        if (window->GetDatabase() == database)
            return true;
    return false;
}

// Every page of every window is shown once, the Data pages among them.
void showEveryPage()
{
    for (shell::TjxChildForm* window : childWindows())
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
            for (int page = tabs->count() - 1; page >= 0; --page)
                tabs->setCurrentIndex(page);
    // The data pages stay in front, as a user leaves them.
    for (shell::TjxChildForm* window : childWindows())
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
            for (int page = 0; page < tabs->count(); ++page)
                if (tabs->tabText(page).remove(QLatin1Char('&')) == QLatin1String("Data"))
                    tabs->setCurrentIndex(page);
}

// Every data page that is shown holds rows and fetches nothing more, and no window still runs
// its statement (a running window refuses to close, as it should).
bool everyShownPageHasRows()
{
    for (shell::TjxChildForm* window : childWindows()) {
        if (auto* editor = qobject_cast<sql::TSQLEditorForm*>(window); editor && editor->isRunning())
            return false;
        if (auto* builder = qobject_cast<querybuilder::TSQLBuilderForm*>(window); builder && builder->isBusy())
            return false;
        if (auto* procedure = qobject_cast<editors::TProcViewForm*>(window); procedure && procedure->isRunning())
            return false;
        for (data::TDataFrame* frame : window->findChildren<data::TDataFrame*>()) {
            if (!frame->isVisible())
                continue;
            const data::ResultModel* model = frame->resultModel();
            if (!model || !model->isOpen() || model->rowCount() == 0 || model->isFetching())
                return false;
        }
    }
    return true;
}

void trigger(QObject* owner, const char* action)
{
    if (auto* found = owner ? owner->findChild<QAction*>(QString::fromLatin1(action)) : nullptr; found && found->isEnabled())
        found->trigger();
    else
        std::fprintf(stderr, "note: no enabled %s\n", action);
}

QWidget* windowTitled(const QString& part)
{
    for (shell::TjxChildForm* window : childWindows())
        if (window->windowTitle().contains(part))
            return window;
    return nullptr;
}

struct Fixture {
    model::TjxDatabase* database = nullptr;
    QString path;
    QStringList kindsWithoutEditor;
};

// Opens the window of every object kind the program edits in a window, then the SQL editor with a result,
// the query builder, the script and the monitor windows.
void openEveryWindow(Fixture& fixture)
{
    using model::ObjectKind;
    // Domains, generators and exceptions are edited in modal dialogs, not in windows.
    const std::pair<ObjectKind, const char*> objects[] = {
        {ObjectKind::Table, "PEOPLE"},        {ObjectKind::View, "PEOPLE_V"},
        {ObjectKind::Procedure, "PEOPLE_P"},  {ObjectKind::Trigger, "PEOPLE_BI"},
        {ObjectKind::PsqlFunction, "TWICE"},
    };
    fixture.kindsWithoutEditor.clear();
    for (const auto& [kind, name] : objects) {
        if (!shell::objectEditors().canOpen(kind)) {
            fixture.kindsWithoutEditor << model::objectKindName(kind);
            continue;
        }
        shell::objectEditors().open(kind, {.name = QString::fromLatin1(name), .database = fixture.database});
    }
    // The user manager is a modal dialog, not a window. The grant manager reads the machine's
    // security database, which the embedded engine opens for one process at a time (the engine's
    // services of other tests hold it too): it is left to its own tests.
    for (const char* command : {"SQLScriptA", "SQLMonitorA"})
        shell::commandRegistry().run(QString::fromLatin1(command));
    showEveryPage();
    if (QWidget* procedure = windowTitled(QStringLiteral("PEOPLE_P")))
        trigger(procedure, "aExecuteProcedure");
    if (sql::TSQLEditorForm* editor = sql::TSQLEditorForm::OpenUserItemInSQLEditor(
            QStringLiteral("People"), QStringLiteral("select * from PEOPLE order by ID"), true))
        trigger(editor, "aRunQuery");
    shell::commandRegistry().run(QStringLiteral("QueryBuilderA"));
}

QString readName(const QString& path, int id)
{
    QString output;
    QString error;
    testsupport::TempDatabase::runIsql(QStringList{QStringLiteral("-q")} + testsupport::TempDatabase::isqlLogin(path),
                                       QStringLiteral("select NAME from PEOPLE where ID = %1;").arg(id), &output, &error);
    return output + error;
}

// Edits the first row of the table window's Data page and posts it, leaving it uncommitted.
bool postEdit(const QString& value)
{
    QWidget* table = windowTitled(QStringLiteral("[PEOPLE]"));
    data::TDataFrame* frame = table ? table->findChild<data::TDataFrame*>() : nullptr;
    data::ResultModel* model = frame ? frame->resultModel() : nullptr;
    if (!model || !model->isOpen())
        return false;
    // ID, NAME, NOTE: the name of the first person.
    return model->setData(model->index(0, 1), value) && model->post();
}

void addSteps(Driver& driver, Fixture& fixture, const QString& order)
{
    auto& steps = driver.steps;
    auto connected = [&fixture] { return fixture.database && fixture.database->IsConnected(); };
    auto disconnected = [&fixture] {
        return fixture.database && !fixture.database->IsConnected() && !windowsOf(fixture.database);
    };
    auto triggerMain = [](const char* name) {
        return [name] { mainForm()->menus().action(QString::fromLatin1(name))->trigger(); };
    };
    steps << Step{QStringLiteral("register and connect"),
                  [&fixture] {
                      explorer()->setRegisterDialog([&fixture](const QStringList&) {
                          auto database = std::make_unique<model::TjxDatabase>();
                          database->settings().alias = QStringLiteral("Lifecycle");
                          database->settings().connectionString = fixture.path;
                          database->settings().userName = QStringLiteral("SYSDBA");
                          database->setPassword(QStringLiteral("masterkey"));
                          return database;
                      });
                      fixture.database = explorer()->RegisterDatabase();
                      if (fixture.database && !fixture.database->IsConnected())
                          explorer()->ConnectDatabase(fixture.database);
                  },
                  connected};
    auto openAll = Step{QStringLiteral("open every window with its rows"), [&fixture] { openEveryWindow(fixture); },
                        [] { return childWindows().size() >= 7 && everyShownPageHasRows(); }};
    auto reconnect = Step{QStringLiteral("reconnect"), [&fixture] { explorer()->ConnectDatabase(fixture.database); },
                          [connected, &fixture] { return connected() && windowsOf(fixture.database); }};
    auto showPages = Step{QStringLiteral("show every page again"), showEveryPage, everyShownPageHasRows};
    // What Database > Disconnect runs on the database selected in the explorer.
    auto disconnect = Step{QStringLiteral("disconnect"),
                           [&fixture] { explorer()->DisconnectDatabase(fixture.database, true); }, disconnected};
    steps << openAll;
    if (order == QLatin1String("disconnect-reconnect")) {
        for (int round = 0; round < 3; ++round)
            steps << disconnect << reconnect << showPages;
    } else if (order == QLatin1String("close-each-then-disconnect")) {
        steps << Step{QStringLiteral("close every window"),
                      [] {
                          for (shell::TjxChildForm* window : childWindows())
                              window->close();
                      },
                      [&fixture] { return !windowsOf(fixture.database); }}
              << openAll << disconnect << reconnect << showPages;
    } else if (order == QLatin1String("edit-then-disconnect")) {
        steps << Step{QStringLiteral("post an edit"), [] { postEdit(QStringLiteral("Edited on disconnect")); },
                      [] { return windowTitled(QStringLiteral("[PEOPLE]")) != nullptr; }}
              << disconnect
              << Step{QStringLiteral("the edit is committed"), {},
                      [&fixture] { return readName(fixture.path, 1).contains(QStringLiteral("Edited on disconnect")); }}
              << reconnect << showPages;
    } else if (order == QLatin1String("edit-then-quit")) {
        steps << Step{QStringLiteral("post an edit"), [] { postEdit(QStringLiteral("Edited on quit")); },
                      [] { return windowTitled(QStringLiteral("[PEOPLE]")) != nullptr; }};
    }
    driver.ending << Step{QStringLiteral("quit"), triggerMain("miExit"), {}};
}

} // namespace

int main(int argc, char* argv[])
{
    const QString order = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("disconnect-reconnect");
    QTemporaryDir home;
    qputenv("ORVANDALE_HOME", home.path().toUtf8());
    // The program's own start-up runs on these arguments: the order is not one of them.
    int programArgc = 1;

    Fixture fixture;
    std::unique_ptr<testsupport::TempDatabase> file;
    Driver driver;
    app::registerProgramServices();
    shell::programSteps().add(shell::ProgramStage::Started, QStringLiteral("lifecycleDriver"),
                              std::function<void()>([&] {
                                  model::GlobalOptions().ConfirmProgramExit = false;
                                  // Every question is answered as Enter answers it: a user who
                                  // commits and goes on.
                                  kito::setMessageBoxRunner([](kito::TMessageForm& box) {
                                      QStringList texts;
                                      for (QLabel* label : box.findChildren<QLabel*>())
                                          texts << label->text();
                                      std::fprintf(stderr, "answered: %s\n", qPrintable(texts.join(QLatin1Char(' ')).simplified()));
                                      if (QPushButton* enter = box.defaultButton()) {
                                          enter->click();
                                          return box.result();
                                      }
                                      return int(kito::ModalResult::Yes);
                                  });
                                  file = std::make_unique<testsupport::TempDatabase>(QString::fromLatin1(Schema));
                                  if (!file->isValid()) {
                                      std::fprintf(stderr, "FAIL: fixture: %s\n", qPrintable(file->errorText()));
                                      ++driver.failed;
                                  }
                                  fixture.path = file->path();
                                  addSteps(driver, fixture, order);
                                  QTimer::singleShot(0, &driver, &Driver::start);
                              }));
    const int result = shell::runApplication(programArgc, argv, &fb::ClientLibrary::load);
    if (result != 0) {
        std::fprintf(stderr, "FAIL: the program ended with %d\n", result);
        ++driver.failed;
    }
    if (order == QLatin1String("edit-then-quit")) {
        if (readName(fixture.path, 1).contains(QStringLiteral("Edited on quit")))
            ++driver.passed;
        else {
            std::fprintf(stderr, "FAIL: the edit posted before quitting was not committed\n");
            ++driver.failed;
        }
    }
    if (!fixture.kindsWithoutEditor.isEmpty())
        std::fprintf(stderr, "note: no editor for %s\n", qPrintable(fixture.kindsWithoutEditor.join(QStringLiteral(", "))));
    std::printf("%d passed, %d failed\n", driver.passed, driver.failed);
    return driver.failed == 0 ? 0 : 1;
}
