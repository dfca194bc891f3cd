// The whole program with one database whose table T refuses some changes: A must stay below 100
// (a CHECK the post breaks), and a commit that would keep A = 77 is refused by a commit trigger.
// A table window's data page holds such a change, typed and not posted or posted and not
// committed, when the window is closed, the database disconnected, unregistered or dropped, the
// program quit, or the Data tab left: the page's post and commit run before the window counts as
// closed, and the server's refusal keeps the window with the change in its page, the transaction
// open, the database registered and connected, and nothing committed; the refusal is said once.
// The same when the window's pages are read afresh while the Data tab holds the change (Refresh,
// a notice that the table changed, a reload, another table chosen in the toolbar): the change is
// committed before the page goes, and a refusal keeps it.
#include "ProgramServices.h"
#include "data/ResultModel.h"
#include "data/ui/TDataFrame.h"
#include "editors/TableEditorRules.h"
#include "editors/ui/TTableViewForm.h"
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
#include "shell/ExplorerTreeModel.h"
#include "shell/Globals.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ProgramSteps.h"
#include "shell/ShellServices.h"
#include "shell/TjxWindowsManager.h"
#include "shell/DataPage.h"
#include "shell/ui/ApplicationEntry.h"
#include "shell/ui/ExplorerForm.h"
#include "shell/ui/ExplorerSetup.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/TSplashForm.h"
#include "shell/ui/TjxChildForm.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLEditorForm.h"
#include "support/TempDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using model::TjxDatabase;
using testsupport::TempDatabase;

namespace datapageclosetest {

const QString Schema = QStringLiteral(
    "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, A INTEGER CHECK (A < 100));\n"
    "CREATE TABLE T2 (ID INTEGER);\n"
    "CREATE VIEW V AS SELECT ID FROM T;\n"
    "INSERT INTO T VALUES (1, 5);\n"
    "CREATE EXCEPTION E_REFUSED 'seventy-seven is refused at commit';\n"
    "SET TERM ^;\n"
    "CREATE TRIGGER REFUSE_77 ON TRANSACTION COMMIT AS BEGIN\n"
    "  IF (EXISTS (SELECT 1 FROM T WHERE A = 77)) THEN EXCEPTION E_REFUSED;\n"
    "END^\n"
    "SET TERM ;^\n"
    "COMMIT;\n");

// The integer the query reads as committed, through an attachment of its own; with a statement,
// runs it first.
int committedValue(const QString& path, const QString& query, const QString& change = {})
{
    fb::Attachment attachment = fb::Attachment::attach(
        path, {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey")});
    // Reads the last committed version, never waiting for the page's transaction.
    fb::Transaction transaction(attachment, {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                             QStringLiteral("nowait")});
    transaction.start();
    if (!change.isEmpty()) {
        fb::Statement run(attachment);
        run.prepare(transaction, change);
        run.execute(transaction);
        run.close();
    }
    fb::Statement read(attachment);
    read.prepare(transaction, query);
    read.execute(transaction);
    const int value = read.fetch() ? int(read.getInt64(0).value_or(-1)) : -1;
    read.close();
    transaction.commit();
    return value;
}

// A of row 1 as committed; with a statement, runs it first.
int committedA(const QString& path, const QString& change = {})
{
    return committedValue(path, QStringLiteral("SELECT A FROM T WHERE ID = 1"), change);
}

class AnsweringPrompt : public model::LoginPrompt {
public:
    void askLogin(const model::LoginRequest& request, Done done) override
    {
        done(model::LoginAnswer{request.userName, QStringLiteral("masterkey"), false});
    }
};

enum class Command { OwnClose, Disconnect, Unregister, Drop, Exit, TabSwitch, Commit, Refresh, Notice, Reload, Another };

} // namespace datapageclosetest

using namespace datapageclosetest;
Q_DECLARE_METATYPE(datapageclosetest::Command)

class TstDataPageClose : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void refusedChangeKeepsTheWindowAndTheDatabase_data();
    void refusedChangeKeepsTheWindowAndTheDatabase();
    void acceptedChangeLetsTheCommandGoOn_data();
    void acceptedChangeLetsTheCommandGoOn();
    void refusedChangeEndsTheCommandBeforeAnEditorCommits();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_form.get() && event->type() == QEvent::Close) {
            m_form->removeEventFilter(this);
            QCoreApplication::sendEvent(m_form.get(), event);
            m_quit = m_quit || event->isAccepted();
            m_form->installEventFilter(this);
            return true;
        }
        return false;
    }

private:
    bool m_quit = false;
    shell::TInspectorForm& explorer() { return *shell::Explorer(); }
    // The table window of T on its Data tab, its rows read; null when it did not come.
    editors::TTableViewForm* openDataPage();
    static data::TDataFrame* frameOf(editors::TTableViewForm* form);
    // Puts the value into A of the first row: left in edit, or posted in the page's transaction.
    bool change(editors::TTableViewForm* form, int value, bool post);
    void runCommand(Command command, editors::TTableViewForm* form);
    // The places the text was said in: message boxes, the window's Messages pane.
    int timesSaid(const QString& text, editors::TTableViewForm* form) const;
    // Drops what the page holds and closes the window without its questions.
    void putAway(editors::TTableViewForm* form);

    QTemporaryDir m_home;
    std::unique_ptr<TempDatabase> m_file;
    std::unique_ptr<shell::MainForm> m_form;
    TjxDatabase* m_database = nullptr;
    AnsweringPrompt m_prompt;
    QStringList m_boxes;
};

void TstDataPageClose::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
    app::registerProgramServices();
    shell::ProgramSteps& steps = shell::programSteps();
    shell::installShellSteps(steps);
    steps.run(shell::ProgramStage::Initialise);
    QVERIFY(!fb::ClientLibrary::load().has_value());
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
        const QString text = texts.join(QLatin1Char(' '));
        m_boxes << text;
        // Every question answered to go on: post the edit, commit, unregister, drop, quit.
        if (text.contains(QLatin1String("Transaction is active. Commit?")))
            return 1; // Commit
        const bool okCancel = text.contains(QLatin1String("drop the Database")) || text.contains(QLatin1String("quit"));
        return int(okCancel ? kito::ModalResult::OK : kito::ModalResult::Yes);
    });
    m_file = std::make_unique<TempDatabase>(Schema);
    QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
    auto database = std::make_unique<TjxDatabase>();
    database->setId(*shell::RegisteredDatabases().NextFreeId());
    database->settings().alias = QStringLiteral("checked");
    database->settings().connectionString = m_file->path();
    database->settings().userName = QStringLiteral("SYSDBA");
    database->setSessionLogin(QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    m_database = &shell::RegisteredDatabases().Add(std::move(database));
    explorer().setLoginPrompt(&m_prompt);
    explorer().InitExplorer();
    explorer().show();
    // Whether the quit went through: the main window's close accepted.
    m_form->installEventFilter(this);
}

void TstDataPageClose::cleanupTestCase()
{
    shell::WindowsManager().CloseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (shell::RegisteredDatabases().FindById(m_database->id()))
        explorer().DisconnectDatabase(m_database, true);
    shell::programSteps().run(shell::ProgramStage::Finalize);
    kito::setMessageBoxRunner({});
    m_form.reset();
}

void TstDataPageClose::init()
{
    m_boxes.clear();
    QVERIFY(shell::RegisteredDatabases().FindById(m_database->id()));
    if (!m_database->IsConnected())
        QVERIFY(explorer().ConnectDatabase(m_database));
    QCOMPARE(committedA(m_file->path(), QStringLiteral("UPDATE T SET A = 5 WHERE ID = 1")), 5);
}

editors::TTableViewForm* TstDataPageClose::openDataPage()
{
    shell::objectEditors().open(model::ObjectKind::Table, {.name = QStringLiteral("T"), .database = m_database});
    editors::TTableViewForm* form = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* table = qobject_cast<editors::TTableViewForm*>(widget); table && table->isVisible())
            form = table;
    if (!form)
        return nullptr;
    form->Pages->setCurrentIndex(int(editors::TablePage::Data));
    const bool read = QTest::qWaitFor([form] {
        const data::TDataFrame* frame = frameOf(form);
        return frame && frame->resultModel() && frame->resultModel()->isOpen() && frame->resultModel()->rowCount() == 1;
    });
    return read ? form : nullptr;
}

data::TDataFrame* TstDataPageClose::frameOf(editors::TTableViewForm* form)
{
    return form && form->dataPage() ? qobject_cast<data::TDataFrame*>(form->dataPage()->widget()) : nullptr;
}

bool TstDataPageClose::change(editors::TTableViewForm* form, int value, bool post)
{
    data::TDataFrame* frame = frameOf(form);
    data::ResultModel* model = frame->resultModel();
    if (!model->setData(model->index(0, 1), value, Qt::EditRole) || model->editRow() != 0)
        return false;
    if (!post)
        return true;
    frame->postPendingEdit([](bool) {});
    return QTest::qWaitFor([model] { return !model->isPosting() && model->editRow() < 0 && model->isModified(); });
}

void TstDataPageClose::runCommand(Command command, editors::TTableViewForm* form)
{
    switch (command) {
    case Command::OwnClose:
        form->close();
        break;
    case Command::Disconnect:
        explorer().DisconnectDatabase(m_database, true);
        break;
    case Command::Unregister:
        explorer().UnregisterDatabase(m_database, true);
        break;
    case Command::Drop:
        explorer().selectNode(explorer().treeModel().FindDatabaseNode(m_database));
        m_form->DropDBMClick();
        break;
    case Command::Exit:
        m_form->close();
        break;
    case Command::TabSwitch:
        form->Pages->setCurrentIndex(int(editors::TablePage::Fields));
        break;
    case Command::Commit:
        form->CommitAExecute();
        break;
    case Command::Refresh:
        form->objectAction(QStringLiteral("ObjectRefresh"))->trigger();
        break;
    case Command::Notice:
        explorer().NotifyObjectChanged(QStringLiteral("T"), editors::TableWindowKind, 10);
        break;
    case Command::Reload:
        form->ReloadObject();
        break;
    case Command::Another:
        form->ObjectCClick(form->ObjectC()->findText(QStringLiteral("T2")));
        break;
    }
}

int TstDataPageClose::timesSaid(const QString& text, editors::TTableViewForm* form) const
{
    int times = int(m_boxes.filter(text).size());
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && box->text().contains(text))
            ++times;
    if (form && form->ErrorM()->toPlainText().contains(text))
        ++times;
    return times;
}

void TstDataPageClose::putAway(editors::TTableViewForm* form)
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            box->close();
    if (!form)
        return;
    if (data::TDataFrame* frame = frameOf(form)) {
        frame->dropPendingEdit();
        frame->Rollback();
        (void)QTest::qWaitFor([frame] { return !frame->resultModel()->isModified(); });
    }
    QPointer<editors::TTableViewForm> closing(form);
    form->closeWithoutQuestions();
    (void)QTest::qWaitFor([&closing] { return !closing; });
}

void TstDataPageClose::refusedChangeKeepsTheWindowAndTheDatabase_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<QString>("refusal");
    const QList<QPair<const char*, Command>> commands{
        {"own close", Command::OwnClose},   {"disconnect", Command::Disconnect}, {"unregister", Command::Unregister},
        {"drop", Command::Drop},            {"Data tab left", Command::TabSwitch}, {"Commit", Command::Commit},
        {"exit", Command::Exit},            {"Refresh", Command::Refresh},       {"table changed", Command::Notice},
        {"reload", Command::Reload},        {"another table", Command::Another}};
    for (const auto& [name, command] : commands) {
        QTest::addRow("%s, typed 500 against the CHECK", name)
            << command << 500 << false << QStringLiteral("CHECK constraint");
        QTest::addRow("%s, posted 77 the commit refuses", name)
            << command << 77 << true << QStringLiteral("seventy-seven is refused at commit");
    }
}

void TstDataPageClose::refusedChangeKeepsTheWindowAndTheDatabase()
{
    QFETCH(Command, command);
    QFETCH(int, value);
    QFETCH(bool, posted);
    QFETCH(QString, refusal);

    editors::TTableViewForm* form = openDataPage();
    QVERIFY(form);
    QPointer<editors::TTableViewForm> window(form);
    const auto tidy = qScopeGuard([&] { putAway(window); });
    QVERIFY(change(form, value, posted));
    // A window that closes at the quit's first step, before the table window's commit is refused.
    QPointer<QWidget> view;
    if (command == Command::Exit) {
        shell::objectEditors().open(model::ObjectKind::View, {.name = QStringLiteral("V"), .database = m_database});
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget != form && qobject_cast<shell::TjxChildForm*>(widget) && widget->isVisible())
                view = widget;
        QVERIFY(view);
    }
    const QString viewTitle = view ? view->windowTitle() : QString();
    if (command == Command::Another)
        QVERIFY(form->ObjectC()->findText(QStringLiteral("T2")) >= 0);

    runCommand(command, form);
    QVERIFY2(QTest::qWaitFor([&] { return timesSaid(refusal, window) >= 1; }, 10000), qPrintable(m_boxes.join(u'|')));
    QTest::qWait(100);
    // The window stays, with the change in its page and the transaction open.
    QVERIFY(window && window->isVisible());
    QCOMPARE(timesSaid(refusal, window), 1);
    QCOMPARE(form->Pages->currentIndex(), int(editors::TablePage::Data));
    QCOMPARE(form->GetObjectName(), QStringLiteral("T"));
    data::TDataFrame* frame = frameOf(form);
    QVERIFY(frame);
    QVERIFY(frame->isEnabled());
    const data::ResultModel* model = frame->resultModel();
    QCOMPARE(model->data(model->index(0, 1), Qt::EditRole).toInt(), value);
    QCOMPARE(model->editRow() == 0, !posted);
    QVERIFY(frame->HasChanges());
    // The database stays registered, connected and whole, and holds nothing of the change.
    QVERIFY(shell::RegisteredDatabases().FindById(m_database->id()) == m_database);
    QVERIFY(m_database->IsConnected());
    QVERIFY(QFileInfo::exists(m_file->path()));
    QVERIFY(!m_quit);
    QCOMPARE(committedA(m_file->path()), 5);
    QVERIFY2(m_boxes.filter(QStringLiteral("closed data page")).isEmpty(), qPrintable(m_boxes.join(u'|')));
    // The quit called off says which windows had closed already.
    if (command == Command::Exit) {
        QVERIFY(!view || !view->isVisible());
        const QStringList calledOff = m_boxes.filter(QStringLiteral("did not quit"));
        QCOMPARE(calledOff.size(), 1);
        QVERIFY2(calledOff.first().contains(viewTitle) && !calledOff.first().contains(form->windowTitle()),
                 qPrintable(calledOff.first()));
    }

    // Corrected, the same command asks again and goes on.
    const bool rebuilt = command == Command::Commit || command == Command::Refresh || command == Command::Notice
                         || command == Command::Reload;
    if (command != Command::OwnClose && command != Command::Disconnect && command != Command::TabSwitch
        && command != Command::Another && !rebuilt)
        return;
    m_boxes.clear();
    QVERIFY(frame->resultModel()->setData(model->index(0, 1), 50, Qt::EditRole));
    runCommand(command, form);
    if (command == Command::TabSwitch)
        QTRY_COMPARE(form->Pages->currentIndex(), int(editors::TablePage::Fields));
    else if (rebuilt)
        QTRY_VERIFY(frameOf(form) && frameOf(form) != frame);
    else if (command == Command::Another)
        QTRY_COMPARE(form->GetObjectName(), QStringLiteral("T2"));
    else
        QVERIFY2(QTest::qWaitFor([&window] { return !window || !window->isVisible(); }),
                 qPrintable(m_boxes.join(u'|')));
    const bool closed = command == Command::OwnClose || command == Command::Disconnect;
    QCOMPARE(m_boxes.filter(QStringLiteral("Post it?")).size(), closed ? 1 : 0);
    if (command == Command::Disconnect)
        QTRY_VERIFY(!m_database->IsConnected());
    QCOMPARE(committedA(m_file->path()), 50);
}

void TstDataPageClose::acceptedChangeLetsTheCommandGoOn_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("posted");
    QTest::newRow("own close, typed") << Command::OwnClose << false;
    QTest::newRow("disconnect, typed") << Command::Disconnect << false;
    QTest::newRow("disconnect, posted") << Command::Disconnect << true;
    QTest::newRow("Data tab left, posted") << Command::TabSwitch << true;
}

void TstDataPageClose::acceptedChangeLetsTheCommandGoOn()
{
    QFETCH(Command, command);
    QFETCH(bool, posted);

    editors::TTableViewForm* form = openDataPage();
    QVERIFY(form);
    QPointer<editors::TTableViewForm> window(form);
    const auto tidy = qScopeGuard([&] { putAway(window); });
    QVERIFY(change(form, 50, posted));

    runCommand(command, form);
    if (command == Command::TabSwitch) {
        QTRY_COMPARE(form->Pages->currentIndex(), int(editors::TablePage::Fields));
        QVERIFY(!form->dataPage());
    } else {
        QTRY_VERIFY(!window || !window->isVisible());
    }
    if (command == Command::Disconnect)
        QTRY_VERIFY(!m_database->IsConnected());
    QCOMPARE(committedA(m_file->path()), 50);
    QVERIFY2(m_boxes.filter(QStringLiteral("closed data page")).isEmpty(), qPrintable(m_boxes.join(u'|')));
}

// An SQL editor answered Commit in the same command as the refused change: the refusal ends the
// command before the editor commits, whatever the order the windows were opened in.
void TstDataPageClose::refusedChangeEndsTheCommandBeforeAnEditorCommits()
{
    editors::TTableViewForm* form = openDataPage();
    QVERIFY(form);
    QPointer<editors::TTableViewForm> window(form);
    const auto tidy = qScopeGuard([&] { putAway(window); });
    QVERIFY(change(form, 500, false));
    // The editor, opened last, is asked first.
    QPointer<sql::TSQLEditorForm> editor = sql::TSQLEditorForm::OpenSQLEditor(*m_database);
    QVERIFY(editor);
    const auto dropEditor = qScopeGuard([&editor] {
        if (editor) {
            editor->aRollbackTransactionExecute();
            editor->CloseSilently = true;
            editor->close();
        }
    });
    editor->EditFm->SetText(QStringLiteral("insert into T values (2, 6)"));
    editor->aRunQueryExecute();
    QTRY_VERIFY(!editor->isRunning());

    runCommand(Command::Disconnect, form);
    QVERIFY2(QTest::qWaitFor([&] { return timesSaid(QStringLiteral("CHECK constraint"), window) >= 1; }, 10000),
             qPrintable(m_boxes.join(u'|')));
    QTest::qWait(100);
    QVERIFY2(m_boxes.filter(QStringLiteral("Transaction is active. Commit?")).size() == 1, qPrintable(m_boxes.join(u'|')));
    QVERIFY(window && window->isVisible());
    QVERIFY(editor && editor->isVisible());
    QVERIFY(m_database->IsConnected());
    QCOMPARE(committedValue(m_file->path(), QStringLiteral("SELECT COUNT(*) FROM T WHERE ID = 2")), 0);
    QCOMPARE(committedA(m_file->path()), 5);
}

QTEST_MAIN(TstDataPageClose)
#include "tst_datapageclose.moc"
