// The SQL editor's query tabs lose no typing: a tab over 64 KB is stored in pieces and is there
// when the user comes back to it, a tab whose text cannot be stored is not left, and a changed
// tab is stored once typing pauses, so that the program killed with SIGKILL after typing finds
// the text on restart. The windows' keys reach the windows: Ctrl+D is Delete Query, Ctrl+F4
// closes, no window key is left in an editor's key table and none is claimed twice.
#include "kito/NumericLocale.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "model/SavedQueryFile.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "shell/ProgramSteps.h"
#include "shell/ui/ShellWindowServices.h"
#include "sql/ui/ScriptWindow.h"
#include "sql/ui/SqlMonitorWindow.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLEditorForm.h"
#include "sql/ui/TSQLMemo.h"
#include "sql/ui/TfrmDebugSP.h"
#include "support/BoxAnswers.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <cstdio>

using namespace sql;

namespace {

constexpr quint16 DatabaseId = 7;
// Set in the environment of the copy of this program that types and is killed.
const char* const TypingChild = "ORV_QUERY_TABS_TYPING";
const QString TypedName = QStringLiteral("Типы");
const QString TypedText = QStringLiteral("select 'typed' from rdb$database");

// A registration whose tabs live in the saved-query file; no attachment is needed for tabs.
model::TjxDatabase& registerDatabase(const QString& folder)
{
    auto database = std::make_unique<model::TjxDatabase>();
    database->settings().id = DatabaseId;
    database->settings().connectionString = QDir(folder).filePath(QStringLiteral("none.fdb"));
    database->settings().alias = QStringLiteral("tabs");
    database->settings().userName = QStringLiteral("SYSDBA");
    return shell::RegisteredDatabases().Add(std::move(database));
}

// The live tabs of the file as "name=text", read without writing (another process may be
// appending to it).
QStringList storedTabs()
{
    QFile file(model::SavedQueriesFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList tabs;
    for (const model::SavedQueryRecord& record : model::ScanSavedQueries(file).records)
        if (record.live && record.databaseId == DatabaseId)
            tabs << record.name + u'=' + model::ReadSavedQueryText(file, record).valueOr(QStringLiteral("?"));
    return tabs;
}

// The copy of this program that types: a new tab, renamed, with text typed into it; then it
// waits to be killed, storing nothing on the way out.
int typeAndWait()
{
    shell::programSteps().run(shell::ProgramStage::Initialise);
    model::TjxDatabase& database = registerDatabase(qEnvironmentVariable(TypingChild));
    auto* form = new TSQLEditorForm;
    form->OpenExisting(QStringLiteral("SQL Editor"), &database);
    form->show();
    form->aNewQueryExecute();
    kito::setMessageBoxRunner([](kito::TMessageForm& box) {
        box.findChild<QLineEdit*>(QStringLiteral("Edit"))->setText(TypedName);
        return kito::ModalResult::OK;
    });
    form->aRenameTabExecute();
    form->EditFm->EditM->setFocus();
    QTest::keyClicks(form->EditFm->EditM, TypedText);
    std::printf("typed\n");
    std::fflush(stdout);
    return QApplication::exec();
}

// Keys of the standard commands of cut, copy and paste, which the editor and the window share.
bool sharedKey(const QKeySequence& key)
{
    for (const auto standard : {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste})
        if (key.matches(standard) == QKeySequence::ExactMatch)
            return true;
    return false;
}

} // namespace

class QueryTabsTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;
    model::TjxDatabase* m_database = nullptr;
    QPointer<TSQLEditorForm> m_form;

    TSQLEditorForm& form() { return *m_form; }
    void openForm()
    {
        m_form = new TSQLEditorForm;
        m_form->OpenExisting(QStringLiteral("SQL Editor"), m_database);
        m_form->resize(800, 600);
        m_form->show();
    }
    void closeForm()
    {
        if (m_form) {
            m_form->CloseSilently = true;
            m_form->close();
            delete m_form.data();
        }
    }
    // Every window key reaches the window: none is in the editor's key table, none is taken
    // twice among the window's commands and the frame's.
    void checkWindowKeys(QWidget& window, TEditFrame& frame)
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QList<QKeySequence> keys = frame.windowShortcuts();
        QVERIFY(!keys.isEmpty());
        for (const QKeySequence& key : std::as_const(keys))
            QVERIFY2(sharedKey(key) || !frame.EditM->standardCommands()->boundTo(key[0].toCombined()),
                     qPrintable(window.objectName() + u' ' + key.toString()));
        for (QAction* action : frame.findChildren<QAction*>(Qt::FindDirectChildrenOnly))
            keys += action->shortcuts();
        for (const QKeySequence& key : std::as_const(keys))
            QVERIFY2(keys.count(key) == 1, qPrintable(window.objectName() + QStringLiteral(" claims twice: ") + key.toString()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        shell::programSteps().run(shell::ProgramStage::Initialise);
        // As the program does at start-up: a window's font is the program's own, so that nothing
        // changes a window's font (and with it the size of its parts) as it opens.
        shell::ApplyApplicationFont();
        m_database = &registerDatabase(m_home.path());
    }
    void cleanupTestCase() { shell::RegisteredDatabases().Clear(); }
    void init()
    {
        QFile::remove(model::SavedQueriesFilePath());
        openForm();
    }
    void cleanup() { closeForm(); }

    void longTabIsStoredAndComesBack()
    {
        QString text;
        for (int i = 0; text.size() < 140000; ++i)
            text += QStringLiteral("select 'Строка %1 €', \"Q\" from rdb$database;\r\n").arg(i);
        form().EditFm->SetText(text);
        form().aNewQueryExecute();
        QCOMPARE(form().History->count(), 2);
        QVERIFY(form().EditFm->GetText().isEmpty());
        QVERIFY2(!form().ErrorM()->toPlainText().contains(QLatin1String("could not")), qPrintable(form().ErrorM()->toPlainText()));
        form().History->setCurrentIndex(0);
        QCOMPARE(form().EditFm->GetText(), text);
        // And after the window was closed and opened again.
        closeForm();
        openForm();
        QCOMPARE(form().EditFm->GetText(), text);
    }

    // While the saved-query file cannot be written, the text stays where it is: no switch of
    // tab, no new tab, no database switch and no close without a question.
    void tabThatCannotBeStoredIsNotLeft()
    {
        testsupport::BoxAnswers boxes;
        form().EditFm->SetText(QStringLiteral("select 'first' from rdb$database"));
        form().aNewQueryExecute();
        form().EditFm->SetText(QStringLiteral("select 'second' from rdb$database"));
        const QString file = model::SavedQueriesFilePath();
        QVERIFY(QFile::rename(file, file + QStringLiteral(".aside")));
        QVERIFY(QDir().mkdir(file));
        form().History->setCurrentIndex(0);
        QCOMPARE(form().History->currentIndex(), 1);
        QCOMPARE(form().EditFm->GetText(), QStringLiteral("select 'second' from rdb$database"));
        QVERIFY2(form().ErrorM()->toPlainText().contains(QLatin1String("could not be saved")),
                 qPrintable(form().ErrorM()->toPlainText()));
        form().SelectTab(0);
        form().aNewQueryExecute();
        QTest::keyClick(form().EditFm->EditM, Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(form().History->count(), 2);
        QCOMPARE(form().History->currentIndex(), 1);
        QCOMPARE(form().EditFm->GetText(), QStringLiteral("select 'second' from rdb$database"));
        boxes.answers = {kito::ModalResult::No};
        form().CloseSilently = false;
        QVERIFY(!form().close());
        QVERIFY2(boxes.texts.value(0).contains(QLatin1String("could not be saved")), qPrintable(boxes.texts.join(u'|')));
        // Writable again: the switch goes on and both texts are kept.
        QVERIFY(QDir().rmdir(file));
        QVERIFY(QFile::rename(file + QStringLiteral(".aside"), file));
        form().History->setCurrentIndex(0);
        QCOMPARE(form().EditFm->GetText(), QStringLiteral("select 'first' from rdb$database"));
        form().History->setCurrentIndex(1);
        QCOMPARE(form().EditFm->GetText(), QStringLiteral("select 'second' from rdb$database"));
    }

    // A copy of the program types into a new, renamed tab and is killed with SIGKILL: nothing
    // switched, ran or closed, yet the tab and its name are found on restart.
    void typedTextSurvivesAKill()
    {
        closeForm();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(TypingChild), m_home.path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += child.readAllStandardOutput()).contains("typed")
                                     || child.state() != QProcess::Running,
                                 30000);
        QVERIFY2(child.state() == QProcess::Running, child.readAllStandardError().constData());
        const QString typed = TypedName + u'=' + TypedText;
        QTRY_VERIFY_WITH_TIMEOUT(storedTabs().contains(typed), 30000);
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        openForm();
        QCOMPARE(form().History->count(), 2);
        QCOMPARE(form().History->tabText(1), TypedName);
        form().History->setCurrentIndex(1);
        QCOMPARE(form().EditFm->GetText(), TypedText);
    }

    // After a restart every saved tab shows in a strip of its full height, not only the first
    // tab's text.
    void savedTabsShowWhenTheWindowOpens()
    {
        form().aNewQueryExecute();
        form().aNewQueryExecute();
        QCOMPARE(form().History->count(), 3);
        closeForm();
        openForm();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        QCOMPARE(form().History->count(), 3);
        QTRY_COMPARE(form().History->height(), form().History->sizeHint().height());
        QVERIFY(form().History->height() > 0);
        QVERIFY(form().History->rect().contains(form().History->tabRect(2)));
    }

    void ctrlDDeletesTheQuery()
    {
        form().EditFm->SetText(QStringLiteral("select 'kept' from rdb$database"));
        form().aNewQueryExecute();
        form().EditFm->SetText(QStringLiteral("select 'gone' from rdb$database"));
        form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        form().EditFm->EditM->setFocus();
        QTest::keyClick(form().EditFm->EditM, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(form().History->count(), 1);
        QCOMPARE(form().EditFm->GetText(), QStringLiteral("select 'kept' from rdb$database"));
    }

    void windowKeysReachTheirWindows()
    {
        checkWindowKeys(form(), *form().EditFm);
        // The log's frame takes the window's keys when its page is first shown.
        form().Pages->setCurrentWidget(form().tsLogs);
        checkWindowKeys(form(), *form().LogFm);

        QPointer<ScriptWindow> script = new ScriptWindow;
        checkWindowKeys(*script, *script->editFrame());
        QPointer<SqlMonitorWindow> monitor = new SqlMonitorWindow;
        checkWindowKeys(*monitor, *monitor->editFrame());
        monitor->closeWithoutQuestions();
        QPointer<TfrmDebugSP> debugger = new TfrmDebugSP;
        checkWindowKeys(*debugger, *debugger->EditFm);
        // Ctrl+F4 closes (it was claimed twice and did nothing).
        for (QPointer<shell::TjxChildForm> window : {QPointer<shell::TjxChildForm>(script.data()),
                                                     QPointer<shell::TjxChildForm>(debugger.data())}) {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            QTest::keyClick(window, Qt::Key_F4, Qt::ControlModifier);
            QTRY_VERIFY(!window || !window->isVisible());
        }
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    kito::KeepCNumericLocale();
    if (qEnvironmentVariableIsSet(TypingChild))
        return typeAndWait();
    QueryTabsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_querytabs.moc"
