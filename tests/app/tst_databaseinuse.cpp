// The whole program's commands with two databases connected (d1 registered first, drop2 second,
// both holding a table K) and a third registered but not connected: each command that takes a
// database opens on the one the user works in, the active window's or else the explorer's
// selection, never on the first one registered. A database in use that is not connected is
// connected first (its login asked for where it is missing), and with none in use the command
// says so. The drop and unregister confirmations hold a script running on the database.
#include "ProgramServices.h"
#include "fb/Attachment.h"
#include "fb/ClientLibrary.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "model/LoginPrompt.h"
#include "model/ObjectKind.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/CommandRegistry.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/Globals.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ProgramSteps.h"
#include "shell/ShellServices.h"
#include "shell/TjxWindowsManager.h"
#include "shell/ui/ApplicationEntry.h"
#include "shell/ui/DatabaseInUse.h"
#include "shell/ui/ExplorerForm.h"
#include "shell/ui/ExplorerSetup.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/MainMenus.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/TSplashForm.h"
#include "shell/ui/TjxChildForm.h"
#include "sql/ui/ScriptWindow.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLEditorForm.h"
#include "support/TempDatabase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <memory>

using model::TjxDatabase;
using testsupport::TempDatabase;

namespace databaseinusetest {

QString schema(const QString& name)
{
    return QStringLiteral("CREATE TABLE K (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20));\n"
                          "INSERT INTO K VALUES (1, '%1');\nCOMMIT;\n")
        .arg(name);
}

// The rows of K, counted through an attachment of its own (the engine in this process holds the
// file, which another process cannot open meanwhile).
qint64 rowsOfK(const QString& path)
{
    fb::Attachment attachment = fb::Attachment::attach(
        path, {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey")});
    fb::Transaction transaction(attachment);
    transaction.start();
    fb::Statement count(attachment);
    count.prepare(transaction, QStringLiteral("SELECT COUNT(*) FROM K"));
    count.execute(transaction);
    const qint64 rows = count.fetch() ? count.getInt64(0).value_or(-1) : -1;
    count.close();
    transaction.commit();
    return rows;
}

TjxDatabase& addRegistration(const QString& alias, const QString& path, bool withPassword = true)
{
    auto database = std::make_unique<TjxDatabase>();
    database->setId(*shell::RegisteredDatabases().NextFreeId());
    database->settings().alias = alias;
    database->settings().connectionString = path;
    database->settings().userName = QStringLiteral("SYSDBA");
    if (withPassword)
        database->setSessionLogin(QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    return shell::RegisteredDatabases().Add(std::move(database));
}

// Answers the login prompt at once: with the password, or as Cancel.
class AnsweringPrompt : public model::LoginPrompt {
public:
    bool cancel = false;
    int asked = 0;
    void askLogin(const model::LoginRequest& request, Done done) override
    {
        ++asked;
        if (cancel)
            done(std::nullopt);
        else
            done(model::LoginAnswer{request.userName, QStringLiteral("masterkey"), false});
    }
};

// The alias of the database a window works on: a child window's own, or the one chosen in the
// window's database combo; "(none chosen)" for a combo without a choice.
QString shownDatabase(QWidget* window)
{
    if (auto* child = qobject_cast<shell::TjxChildForm*>(window))
        return child->GetDatabase() ? child->GetDatabase()->settings().alias : QStringLiteral("(none chosen)");
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        bool ofDatabases = false;
        for (int i = 0; i < combo->count() && !ofDatabases; ++i)
            ofDatabases = shell::DatabaseOfComboItem(combo, i) != nullptr;
        if (!ofDatabases)
            continue;
        const TjxDatabase* chosen = shell::DatabaseOfComboItem(combo, combo->currentIndex());
        return chosen ? chosen->settings().alias : QStringLiteral("(none chosen)");
    }
    return QStringLiteral("(no database shown)");
}

QList<sql::TSQLEditorForm*> sqlEditors()
{
    QList<sql::TSQLEditorForm*> editors;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<sql::TSQLEditorForm*>(widget); editor && editor->isVisible())
            editors << editor;
    return editors;
}

} // namespace databaseinusetest

using namespace databaseinusetest;

class TstDatabaseInUse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void sqlEditorOpensOnTheDatabaseInUse_data();
    void sqlEditorOpensOnTheDatabaseInUse();
    void theStatementRunsOnTheDatabaseInUse();
    void sqlEditorComesForwardOnlyForTheDatabaseInUse();
    void commandsOpenOnTheDatabaseInUse_data();
    void commandsOpenOnTheDatabaseInUse();
    void aDatabaseInUseThatIsNotConnectedIsConnectedFirst();
    void aCancelledLoginTakesNoOtherDatabase();
    void withoutADatabaseInUseTheCommandSaysSo();
    void aUserItemOpensOnTheDatabaseInUse();
    void confirmationHoldsTheScriptRunningOnTheDatabase_data();
    void confirmationHoldsTheScriptRunningOnTheDatabase();

private:
    shell::TInspectorForm& explorer() { return *shell::Explorer(); }
    // The explorer's selection on the database's node (the explorer is where the user is).
    void selectInExplorer(TjxDatabase* database);
    // A table window of the database, made the active window.
    QWidget* activateTableWindow(TjxDatabase* database);
    // Activates the window, asking again when another window took the activation meanwhile.
    bool activated(QWidget* window);
    // Runs a main-window command; the database shown by the window or dialog it opened.
    QString runCommand(const QString& name);
    void closeNewWindows();

    QTemporaryDir m_home;
    std::unique_ptr<TempDatabase> m_first;
    std::unique_ptr<TempDatabase> m_second;
    std::unique_ptr<TempDatabase> m_third;
    std::unique_ptr<shell::MainForm> m_form;
    TjxDatabase* m_d1 = nullptr;
    TjxDatabase* m_drop2 = nullptr;
    TjxDatabase* m_x3 = nullptr;
    AnsweringPrompt m_prompt;
    QStringList m_messages;
    QList<QWidget*> m_windowsBefore;
};

void TstDatabaseInUse::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
    app::registerProgramServices();
    shell::ProgramSteps& steps = shell::programSteps();
    shell::installShellSteps(steps);
    steps.run(shell::ProgramStage::Initialise);
    QVERIFY(!fb::ClientLibrary::load().has_value());
    model::GlobalOptions().ConfirmCompileSuccess = false;
    shell::ShowSplash(false);
    shell::SplashForm()->SetStepCount(5);
    m_form = std::make_unique<shell::MainForm>(QStringList());
    steps.run(shell::ProgramStage::MainWindowCreated);
    shell::FreeSplash();
    kito::setMessageBoxRunner([this](kito::TMessageForm& box) {
        QStringList texts;
        for (QLabel* label : box.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << label->text();
        m_messages << texts.join(QLatin1Char(' '));
        return int(kito::ModalResult::Yes);
    });

    m_first = std::make_unique<TempDatabase>(schema(QStringLiteral("in d1")));
    m_second = std::make_unique<TempDatabase>(schema(QStringLiteral("in drop2")));
    m_third = std::make_unique<TempDatabase>(schema(QStringLiteral("in x3")));
    for (const TempDatabase* file : {m_first.get(), m_second.get(), m_third.get()})
        QVERIFY2(file->isValid(), qPrintable(file->errorText()));
    m_d1 = &addRegistration(QStringLiteral("d1"), m_first->path());
    m_drop2 = &addRegistration(QStringLiteral("drop2"), m_second->path());
    m_x3 = &addRegistration(QStringLiteral("x3"), m_third->path());
    QVERIFY(shell::Explorer());
    explorer().setLoginPrompt(&m_prompt);
    explorer().InitExplorer();
    explorer().show();
    QVERIFY(explorer().ConnectDatabase(m_d1));
    QVERIFY(explorer().ConnectDatabase(m_drop2));
}

void TstDatabaseInUse::cleanupTestCase()
{
    closeNewWindows();
    shell::WindowsManager().CloseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    model::TjxRegisteredDatabases& databases = shell::RegisteredDatabases();
    for (int i = 0; i < databases.Count(); ++i)
        explorer().DisconnectDatabase(&databases.Get(i), true);
    shell::programSteps().run(shell::ProgramStage::Finalize);
    kito::setMessageBoxRunner({});
    m_form.reset();
}

void TstDatabaseInUse::init()
{
    m_messages.clear();
    m_prompt.cancel = false;
    m_prompt.asked = 0;
    m_windowsBefore = QApplication::topLevelWidgets();
}

void TstDatabaseInUse::cleanup()
{
    closeNewWindows();
    if (m_x3->IsConnected())
        explorer().DisconnectDatabase(m_x3, true);
}

void TstDatabaseInUse::closeNewWindows()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (m_windowsBefore.contains(widget) || !widget->isVisible())
            continue;
        if (auto* child = qobject_cast<shell::TjxChildForm*>(widget))
            child->closeWithoutQuestions();
        else
            widget->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TstDatabaseInUse::selectInExplorer(TjxDatabase* database)
{
    explorer().selectNode(explorer().treeModel().FindDatabaseNode(database));
    QCOMPARE(explorer().selectedDatabase(), database);
    QVERIFY(activated(&explorer()));
}

bool TstDatabaseInUse::activated(QWidget* window)
{
    // A window opened or closed just before takes or hands on the activation from the event
    // loop, and may do so after this request: the request is made again then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        window->activateWindow();
        if (QTest::qWaitForWindowActive(window, 2000) && (QTest::qWait(200), window->isActiveWindow()))
            return true;
    }
    return false;
}

QWidget* TstDatabaseInUse::activateTableWindow(TjxDatabase* database)
{
    shell::objectEditors().open(model::ObjectKind::Table, {.name = QStringLiteral("K"), .database = database});
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<shell::TjxChildForm*>(widget);
        if (window && window->isVisible() && window->GetDatabase() == database && window->GetWindowKind() == 1) {
            return activated(window) ? window : nullptr;
        }
    }
    return nullptr;
}

QString TstDatabaseInUse::runCommand(const QString& name)
{
    const QList<QWidget*> before = QApplication::topLevelWidgets();
    QString modalShown;
    // A dialog that runs its own loop is looked at and closed from inside that loop.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modalShown.isEmpty() && !before.contains(modal) && !qobject_cast<kito::TMessageForm*>(modal)) {
            modalShown = shownDatabase(modal);
            modal->close();
        }
    });
    poll.start(10);
    QAction* action = m_form->menus().action(name);
    if (!action || !action->isEnabled())
        return QStringLiteral("(command %1 not enabled)").arg(name);
    action->trigger();
    QString shown;
    QTest::qWaitFor([&] {
        if (!modalShown.isEmpty()) {
            shown = modalShown;
            return true;
        }
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!before.contains(widget) && widget->isVisible() && !qobject_cast<kito::TMessageForm*>(widget)
                && widget->isWindow() && !qobject_cast<QMenu*>(widget)) {
                shown = shownDatabase(widget);
                return true;
            }
        }
        return false;
    });
    return shown.isEmpty() ? QStringLiteral("(nothing opened)") : shown;
}

void TstDatabaseInUse::sqlEditorOpensOnTheDatabaseInUse_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("fromWindow");
    QTest::newRow("F12, explorer") << QStringLiteral("aSQLEditor") << false;
    QTest::newRow("F12, table window") << QStringLiteral("aSQLEditor") << true;
    QTest::newRow("Shift+F12, explorer") << QStringLiteral("aNewSQLEditor") << false;
    QTest::newRow("Shift+F12, table window") << QStringLiteral("aNewSQLEditor") << true;
}

void TstDatabaseInUse::sqlEditorOpensOnTheDatabaseInUse()
{
    QFETCH(QString, command);
    QFETCH(bool, fromWindow);
    if (fromWindow) {
        // The explorer shows d1; the user works in drop2's table window.
        selectInExplorer(m_d1);
        QVERIFY(activateTableWindow(m_drop2));
    } else {
        selectInExplorer(m_drop2);
    }
    QCOMPARE(shell::DatabaseInUse(), m_drop2);
    QCOMPARE(runCommand(command), QStringLiteral("drop2"));
    const QList<sql::TSQLEditorForm*> editors = sqlEditors();
    QCOMPARE(editors.size(), 1);
    QCOMPARE(editors.first()->windowTitle(), QStringLiteral("SQL Editor - [drop2]"));
    QCOMPARE(m_form->windowTitle().section(QLatin1Char(' '), 0, 3), QStringLiteral("Nox Orvandale - drop2"));
}

// What the user types goes to the database in use: the insert lands in drop2's K, and d1's K,
// of the same name, keeps its one row.
void TstDatabaseInUse::theStatementRunsOnTheDatabaseInUse()
{
    selectInExplorer(m_drop2);
    QCOMPARE(runCommand(QStringLiteral("aNewSQLEditor")), QStringLiteral("drop2"));
    sql::TSQLEditorForm* editor = sqlEditors().value(0);
    QVERIFY(editor);
    editor->EditFm->SetText(QStringLiteral("insert into K values (2, 'typed')"));
    editor->aRunQueryExecute();
    QVERIFY(QTest::qWaitFor([editor] { return !editor->isRunning(); }));
    editor->aCommitTransactionExecute();
    QVERIFY(QTest::qWaitFor([editor] { return !editor->isRunning() && !editor->transactionActive(); }));
    QCOMPARE(rowsOfK(m_second->path()), qint64(2));
    QCOMPARE(rowsOfK(m_first->path()), qint64(1));
    // Taken out again for the tests that follow.
    editor->EditFm->SetText(QStringLiteral("delete from K where ID = 2"));
    editor->aRunQueryExecute();
    QVERIFY(QTest::qWaitFor([editor] { return !editor->isRunning(); }));
    editor->aCommitTransactionExecute();
    QVERIFY(QTest::qWaitFor([editor] { return !editor->isRunning() && !editor->transactionActive(); }));
    QCOMPARE(rowsOfK(m_second->path()), qint64(1));
}

// F12 brings forward an SQL editor of the database in use only; another database's opens a new one.
void TstDatabaseInUse::sqlEditorComesForwardOnlyForTheDatabaseInUse()
{
    QVERIFY(sql::TSQLEditorForm::OpenSQLEditor(*m_d1));
    selectInExplorer(m_drop2);
    QCOMPARE(runCommand(QStringLiteral("aSQLEditor")), QStringLiteral("drop2"));
    QCOMPARE(sqlEditors().size(), 2);
    selectInExplorer(m_drop2);
    m_form->menus().action(QStringLiteral("aSQLEditor"))->trigger();
    QCOMPARE(sqlEditors().size(), 2);
    selectInExplorer(m_d1);
    m_form->menus().action(QStringLiteral("aSQLEditor"))->trigger();
    QCOMPARE(sqlEditors().size(), 2);
}

void TstDatabaseInUse::commandsOpenOnTheDatabaseInUse_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("fromWindow");
    const char* const commands[] = {"QueryBuilderA", "aFindMetadata",  "ExtractMetaDataA", "aPrintMetadata",
                                    "ToDoA",          "NewObjectA",       "EventsOptionsA",
                                    "BackupA",       "RestoreA",       "DBValidationA",    "DBStatisticsA",
                                    "DBPropertiesA", "ShutDownDBA",    "BringDBOnlineA"};
    for (const char* command : commands) {
        QTest::addRow("%s, explorer", command) << QString::fromLatin1(command) << false;
        QTest::addRow("%s, table window", command) << QString::fromLatin1(command) << true;
    }
}

void TstDatabaseInUse::commandsOpenOnTheDatabaseInUse()
{
    QFETCH(QString, command);
    QFETCH(bool, fromWindow);
    if (fromWindow) {
        selectInExplorer(m_d1);
        QVERIFY(activateTableWindow(m_drop2));
    } else {
        // A window of d1 was the last one; then the user went to the explorer, on drop2.
        QVERIFY(activateTableWindow(m_d1));
        selectInExplorer(m_drop2);
    }
    QCOMPARE(runCommand(command), QStringLiteral("drop2"));
}

void TstDatabaseInUse::aDatabaseInUseThatIsNotConnectedIsConnectedFirst()
{
    selectInExplorer(m_x3);
    QCOMPARE(m_form->windowTitle().section(QLatin1Char(' '), 0, 3), QStringLiteral("Nox Orvandale - x3"));
    QCOMPARE(runCommand(QStringLiteral("aSQLEditor")), QStringLiteral("x3"));
    QVERIFY(m_x3->IsConnected());
    QCOMPARE(sqlEditors().size(), 1);
}

void TstDatabaseInUse::aCancelledLoginTakesNoOtherDatabase()
{
    TempDatabase file(schema(QStringLiteral("in y4")));
    QVERIFY2(file.isValid(), qPrintable(file.errorText()));
    TjxDatabase& y4 = addRegistration(QStringLiteral("y4"), file.path(), false);
    explorer().treeModel().AddDatabaseNode(&y4);
    const auto unregister = qScopeGuard([this, &y4] { explorer().UnregisterDatabase(&y4, false); });
    selectInExplorer(&y4);
    m_prompt.cancel = true;
    QCOMPARE(runCommand(QStringLiteral("aNewSQLEditor")), QStringLiteral("(nothing opened)"));
    QCOMPARE(m_prompt.asked, 1);
    QVERIFY(!y4.IsConnected());
    QVERIFY(sqlEditors().isEmpty());
}

void TstDatabaseInUse::withoutADatabaseInUseTheCommandSaysSo()
{
    explorer().objectsTree().setCurrentIndex(QModelIndex());
    shell::setCurrentDatabaseValue(nullptr);
    QCOMPARE(shell::DatabaseInUse(), nullptr);
    QCOMPARE(runCommand(QStringLiteral("aNewSQLEditor")), QStringLiteral("(nothing opened)"));
    QCOMPARE(m_messages, QStringList{shell::NoDatabaseInUseText()});
    QVERIFY(sqlEditors().isEmpty());
}

// A user item of the Project tab opens in the SQL editor of the database in use: not in the
// window an earlier item opened on another database, and not on another database when the one
// in use is not connected (that one is connected first).
void TstDatabaseInUse::aUserItemOpensOnTheDatabaseInUse()
{
    const QString text = QStringLiteral("insert into K values (3, 'item')");
    selectInExplorer(m_d1);
    QPointer<sql::TSQLEditorForm> first = sql::TSQLEditorForm::OpenUserItemInSQLEditor(QStringLiteral("Item"), text, false);
    QVERIFY(first);
    QCOMPARE(first->GetDatabase(), m_d1);
    selectInExplorer(m_drop2);
    QPointer<sql::TSQLEditorForm> second = sql::TSQLEditorForm::OpenUserItemInSQLEditor(QStringLiteral("Item"), text, false);
    QVERIFY(second);
    QCOMPARE(second->GetDatabase(), m_drop2);
    QCOMPARE(second->EditFm->GetText(), text);
    QVERIFY(first && first->GetDatabase() == m_d1);
    selectInExplorer(m_x3);
    QVERIFY(!m_x3->IsConnected());
    sql::TSQLEditorForm::OpenUserItemInSQLEditor(QStringLiteral("Item"), text, false);
    QTRY_VERIFY(m_x3->IsConnected());
    const auto openOnX3 = [this, &text] {
        const QList<sql::TSQLEditorForm*> editors = sqlEditors();
        return std::any_of(editors.begin(), editors.end(), [this, &text](sql::TSQLEditorForm* editor) {
            return editor->GetDatabase() == m_x3 && editor->EditFm->GetText() == text;
        });
    };
    QTRY_VERIFY(openOnX3());
    QVERIFY(second && second->GetDatabase() == m_drop2);
}

void TstDatabaseInUse::confirmationHoldsTheScriptRunningOnTheDatabase_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("question");
    QTest::newRow("Drop database") << QStringLiteral("drop")
                                   << QStringLiteral("Are you sure you want to drop the Database \"d1\"?");
    QTest::newRow("Unregister") << QStringLiteral("unregister") << QStringLiteral("Unregister database \"d1\"?");
}

// The drop and unregister confirmations hold the script running on the database: a run whose end
// comes while the question stands opens its "Done!" only after the answer, never over it, and
// the answer that keeps the database keeps it registered, connected and whole.
void TstDatabaseInUse::confirmationHoldsTheScriptRunningOnTheDatabase()
{
    QFETCH(QString, command);
    QFETCH(QString, question);
    const QString table = QStringLiteral("ENDS_UNDER_%1").arg(command.toUpper());
    QPointer<sql::ScriptWindow> script = new sql::ScriptWindow;
    script->show();
    script->SetDatabase(m_d1);
    script->setScriptText(QStringLiteral("CREATE TABLE %1 (A INT);\nCOMMIT;\n").arg(table));
    selectInExplorer(m_d1);
    QStringList asked;
    int standing = 0;
    bool overAnother = false;
    const kito::MessageBoxRunner previous = kito::setMessageBoxRunner([&](kito::TMessageForm& box) {
        QStringList texts;
        for (QLabel* label : box.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << label->text();
        asked << texts.join(QLatin1Char(' '));
        overAnother = overAnother || standing > 0;
        const bool confirmation = asked.last() == question;
        ++standing;
        // The events go round while the question stands: the run's end waiting in the queue comes now.
        if (confirmation)
            QTest::qWait(1500);
        --standing;
        return int(!confirmation ? kito::ModalResult::OK
                   : command == QLatin1String("drop") ? kito::ModalResult::Cancel
                                                      : kito::ModalResult::No);
    });
    const auto restore = qScopeGuard([&previous] { kito::setMessageBoxRunner(previous); });
    QSignalSpy ended(script.data(), &sql::ScriptWindow::runEnded);
    script->run();
    // The run's work ends on its worker while this thread does not look: its end waits in the queue.
    const QString created =
        QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'").arg(table);
    QDeadlineTimer bound(20000);
    bool done = false;
    while (!done && !bound.hasExpired()) {
        try {
            fb::Attachment attachment = fb::Attachment::attach(
                m_first->path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey")});
            fb::Transaction transaction(attachment);
            transaction.start();
            fb::Statement count(attachment);
            count.prepare(transaction, created);
            count.execute(transaction);
            done = count.fetch() && count.getInt64(0).value_or(0) == 1;
            count.close();
            transaction.commit();
        } catch (const fb::FbError&) {
        }
        if (!done)
            QThread::msleep(50);
    }
    QVERIFY(done);
    QThread::msleep(500);
    QVERIFY(script->isRunning());
    if (command == QLatin1String("drop"))
        m_form->DropDBMClick();
    else
        QVERIFY(!explorer().UnregisterDatabase(m_d1, true));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, 20000);
    QVERIFY2(!overAnother, qPrintable(asked.join(u'|')));
    QCOMPARE(asked.first(), question);
    QVERIFY2(asked.last().startsWith(QLatin1String("Done!")), qPrintable(asked.join(u'|')));
    QVERIFY(shell::RegisteredDatabases().IndexOf(m_d1) >= 0);
    QVERIFY(m_d1->IsConnected());
    QVERIFY(QFile::exists(m_first->path()));
    QVERIFY(script);
}

QTEST_MAIN(TstDatabaseInUse)
#include "tst_databaseinuse.moc"
