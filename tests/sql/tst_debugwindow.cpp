// The stored-procedure debugger window offscreen on an embedded database: the procedure
// editor's hook opens it on a procedure, Step Over and Run go through the background
// connection, a breakpoint stops Run, SUSPEND rows fill Results, another procedure asks first,
// and "Modify variable" keeps exact numbers and Null.
#include "kito/ui/MessageBoxes.h"
#include "model/DatabaseWindow.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/ExplorerService.h"
#include "shell/Globals.h"
#include "shell/ProcedureHooks.h"
#include "sql/ui/DebuggerRegistration.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLMemo.h"
#include "sql/ui/TfrmDebugSP.h"
#include "sql/ui/TfrmModifyVar.h"
#include "support/BoxAnswers.h"
#include "support/StubExplorerService.h"
#include "support/TempDatabase.h"
#include "support/WidgetSnapshot.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace sql;

namespace {

// Another window of the database that asks its own question when a command takes the database
// away, and closes on Yes.
class AskingWindow final : public model::DatabaseWindow {
public:
    int windowKind() const override { return 15; }
    // The answer comes straight from the Yes/No box, so a test decides through its queued
    // BoxAnswers whether this window lets the database go. The question text is matched exactly by
    // the disconnect test.
    bool requestClose() override { return kito::AskYesNo(QStringLiteral("Another window's question")); }
    bool isActiveWindow() const override { return false; }
    bool isMinimized() const override { return false; }
    void bringToFront() override {}
};

const QString Procedure = QStringLiteral("CREATE PROCEDURE P_SUM (LIMIT_ID INTEGER)\n"
                                         "RETURNS (ID INTEGER, NAME VARCHAR(20), TOTAL NUMERIC(18,4))\n"
                                         "AS\n"
                                         "BEGIN\n"
                                         "  TOTAL = 0;\n"
                                         "  FOR SELECT ID, NAME FROM T WHERE ID <= :LIMIT_ID ORDER BY ID\n"
                                         "      INTO :ID, :NAME DO\n"
                                         "  BEGIN\n"
                                         "    TOTAL = TOTAL + ID / 4.0000;\n"
                                         "    SUSPEND;\n"
                                         "  END\n"
                                         "END");

} // namespace

// Qt Test runs the private slots in the order they are declared, and these share one database and
// one debugger window. The first test opens that window, the ones using it find it again through
// window(), and the last closes it, so moving or running a slot alone can leave it without the
// window it expects.
class DebugWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void hookOpensTheWindowOnTheProcedure();
    void stepRunAndBreakpoint();
    void anotherProcedureAsksFirst();
    void breakpointsBelongToTheirProcedure();
    void unsupportedStatementEndsTheSession();
    void pauseAndStop();
    void modifyVariableKeepsExactValues();
    void modifyVariableKeepsTheFractionTheTimeBoxCannotShow();
    void modifyVariableReadsDatesAndTimesAsTheGridShowsThem_data();
    void modifyVariableReadsDatesAndTimesAsTheGridShowsThem();
    void sessionIsRolledBackOnlyWhenEveryWindowAgreed();

private:
    // Gives the first visible debugger window, or null when there is none. Callers check it before
    // use.
    TfrmDebugSP* window() const;
    // Call this straight after a command that starts background work; it runs the event loop until
    // the window reports that it is idle.
    void waitIdle(TfrmDebugSP* form);

    QTemporaryDir m_home;
    testsupport::StubExplorerService m_explorer;
    std::unique_ptr<testsupport::TempDatabase> m_file;
    // Not owned: the registry takes the database in initTestCase, and this points into it until
    // cleanupTestCase clears the registry.
    model::TjxDatabase* m_database = nullptr;
};

void DebugWindowTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before the registry is first used below, so that whatever reads the variable later in
    // this process gets the temporary directory.
    qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
    shell::setExplorerService(&m_explorer);
    m_file = std::make_unique<testsupport::TempDatabase>(
        QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20));\n"
                       "INSERT INTO T VALUES (1, 'one');\nINSERT INTO T VALUES (2, 'two');\n"
                       "INSERT INTO T VALUES (3, 'three');\nCOMMIT;\n"));
    QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
    auto database = std::make_unique<model::TjxDatabase>();
    database->settings().id = *shell::RegisteredDatabases().NextFreeId();
    database->settings().connectionString = m_file->path();
    database->settings().alias = QStringLiteral("shop");
    database->settings().userName = QStringLiteral("SYSDBA");
    database->setPassword(QStringLiteral("masterkey"));
    // Add takes over the unique_ptr, so the settings are filled in beforehand and the reference it
    // returns is what the tests keep.
    m_database = &shell::RegisteredDatabases().Add(std::move(database));
    m_database->Connect({});
    QVERIFY(m_database->IsConnected());
    // The hook has to be empty first; otherwise the check after registerDebugger() would not prove
    // that the registration installed it.
    QVERIFY(!shell::debugProcedureHook());
    registerDebugger();
    QVERIFY(shell::debugProcedureHook());
}

void DebugWindowTest::cleanupTestCase()
{
    // After a full run the last test has already closed the window and this is skipped. It matters
    // when a test failed earlier: the window is closed without its question, and the wait lets it
    // go before the registry drops the database under it.
    if (TfrmDebugSP* form = window()) {
        form->CloseSilently = true;
        form->close();
        QTRY_VERIFY(!window());
    }
    shell::setExplorerService(nullptr);
    shell::RegisteredDatabases().Clear();
}

TfrmDebugSP* DebugWindowTest::window() const
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Hidden windows are passed over, so a debugger that was closed but not yet destroyed
        // counts as gone. The waits on !window() rely on that.
        if (auto* form = qobject_cast<TfrmDebugSP*>(widget); form && form->isVisible())
            return form;
    }
    return nullptr;
}

void DebugWindowTest::waitIdle(TfrmDebugSP* form)
{
    // The spy only sees signals sent after it is made. This works because the commands return
    // while their work is still going on in the background, and idle arrives once wait() runs the
    // event loop. The wait ends at the first signal; 20 seconds is just the limit.
    QSignalSpy idle(form, &TfrmDebugSP::idle);
    QVERIFY(idle.wait(20000));
    // A session that has run to its end is accepted even if the window still calls itself busy. A
    // failed check here leaves only this helper, and the calling test carries on.
    QVERIFY(!form->isBusy() || form->session().state() == DebugSession::State::Finished);
}

void DebugWindowTest::hookOpensTheWindowOnTheProcedure()
{
    // The window is there as soon as the hook returns, so no waiting is needed before looking for
    // it.
    shell::debugProcedureHook()(m_database, QStringLiteral("P_SUM"), Procedure);
    TfrmDebugSP* form = window();
    QVERIFY(form);
    QCOMPARE(form->GetWindowKind(), 23);
    QCOMPARE(form->ProcedureName, QStringLiteral("P_SUM"));
    auto* tabs = qobject_cast<QTabWidget*>(form->centralWidget());
    QCOMPARE(tabs->tabText(0), QStringLiteral("P_SUM"));
    // One row for the input and three for the outputs, in declared order, which is also the order
    // of session().variables(). Column 1 holds the value and column 3 the type.
    QCOMPARE(form->lvParams->topLevelItemCount(), 4);
    QCOMPARE(form->lvParams->topLevelItem(3)->text(3), QStringLiteral("Numeric( 18, 4 )"));
    QCOMPARE(form->lvParams->topLevelItem(0)->text(1), QStringLiteral("< NULL >"));
    QVERIFY(form->Pages->isTabVisible(TfrmDebugSP::ResultsPage));
    QCOMPARE(form->lvResult->headerItem()->text(3), QStringLiteral("TOTAL"));
    // Execution lines count from 1 and name the statement that runs next. Nothing has run yet, so
    // the mark stands on TOTAL = 0.
    QCOMPARE(form->EditFm->EditM->ExecutionLine(), 5);
    QVERIFY(form->action(QStringLiteral("aStepOver"))->isEnabled());
    QVERIFY(!form->action(QStringLiteral("aPause"))->isEnabled());
    // The same procedure again changes nothing.
    shell::debugProcedureHook()(m_database, QStringLiteral("P_SUM"), Procedure);
    // Comparing the pointers shows that the open window was kept and not replaced by a second one.
    QCOMPARE(window(), form);
}

void DebugWindowTest::stepRunAndBreakpoint()
{
    TfrmDebugSP* form = window();
    QVERIFY(form);
    form->aResetExecute();
    form->session().variables()[0].Value = qint64(2);
    form->aStepOverExecute();
    waitIdle(form);
    QCOMPARE(form->lvParams->topLevelItem(3)->text(1), QStringLiteral("0.0000"));
    QCOMPARE(form->EditFm->EditM->ExecutionLine(), 6);
    // A breakpoint on the SUSPEND line stops Run there.
    form->EditFm->EditM->setCursorPosition(9, 4);
    form->aToggleBreakpointExecute();
    QCOMPARE(form->lvBreakPoints->topLevelItemCount(), 1);
    QCOMPARE(form->lvBreakPoints->topLevelItem(0)->text(1), QStringLiteral("SUSPEND;"));
    QVERIFY(form->EditFm->EditM->BreakpointLines().contains(10));
    form->aRunExecute();
    // Checked before waiting: Run has only been started here, and Pause must be available while it
    // goes on.
    QVERIFY(form->isRunning() || form->isBusy());
    QVERIFY(form->action(QStringLiteral("aPause"))->isEnabled());
    waitIdle(form);
    QCOMPARE(form->EditFm->EditM->ExecutionLine(), 10);
    // The stop comes before SUSPEND runs, in the first pass of the loop: ID is 1 and TOTAL is 0 +
    // 1 / 4.0000 = 0.2500.
    QCOMPARE(form->lvParams->topLevelItem(1)->text(1), QStringLiteral("1"));
    QCOMPARE(form->lvParams->topLevelItem(3)->text(1), QStringLiteral("0.2500"));
    QVERIFY(form->action(QStringLiteral("aCommit"))->isEnabled());
    testsupport::saveWidgetPng(form, QStringLiteral("debugger-at-breakpoint"));
    // The breakpoint off, Run goes to the end: two SUSPEND rows, and the session ends.
    form->aToggleBreakpointExecute();
    QCOMPARE(form->lvBreakPoints->topLevelItemCount(), 0);
    form->aRunExecute();
    waitIdle(form);
    QCOMPARE(form->session().state(), DebugSession::State::Finished);
    QCOMPARE(form->lvResult->topLevelItemCount(), 2);
    QCOMPARE(form->lvResult->topLevelItem(1)->text(2), QStringLiteral("'two'"));
    // The second pass adds 2 / 4.0000 to 0.2500, giving 0.7500. Column 0 comes before the outputs,
    // so NAME is column 2 and TOTAL column 3, and text values appear in quotes.
    QCOMPARE(form->lvResult->topLevelItem(1)->text(3), QStringLiteral("0.7500"));
    QVERIFY(!form->action(QStringLiteral("aStepOver"))->isEnabled());
    QVERIFY(form->LastStmtM->text().contains(QStringLiteral("Execution time: ")));
    QCOMPARE(form->lvMessages->topLevelItemCount(), 0);
    // Activating a variable opens one "Modify variable", however often it comes.
    form->lvParams->setCurrentItem(form->lvParams->topLevelItem(0));
    emit form->lvParams->itemActivated(form->lvParams->topLevelItem(0), 0);
    emit form->lvParams->itemActivated(form->lvParams->topLevelItem(0), 0);
    // The dialog is a child of the debugger window, so a second one opened by the repeated signal
    // would be found here as well.
    const QList<TfrmModifyVar*> dialogs = form->findChildren<TfrmModifyVar*>();
    QCOMPARE(dialogs.size(), 1);
    dialogs[0]->ceNumEdit->setText(QStringLiteral("7"));
    dialogs[0]->accept();
    // The new value reaches the list as soon as the dialog is accepted, even though the session
    // has finished.
    QCOMPARE(form->lvParams->topLevelItem(0)->text(1), QStringLiteral("7"));
}

void DebugWindowTest::anotherProcedureAsksFirst()
{
    TfrmDebugSP* form = window();
    QVERIFY(form);
    const QString other = QStringLiteral("CREATE PROCEDURE P_OTHER RETURNS (N INTEGER) AS BEGIN N = 1; SUSPEND; END");
    // A session under way: its first step has run.
    form->aResetExecute();
    // The previous test left a finished session, which would be given up without a question. The
    // reset and one step make a session that is really under way.
    form->aStepOverExecute();
    waitIdle(form);
    QCOMPARE(form->session().state(), DebugSession::State::Ready);
    {
        testsupport::BoxAnswers answers;
        // No must leave everything alone, so both the name and the editor's text are checked
        // afterwards, and exactly one question may have been asked.
        answers.answers = {kito::ModalResult::No};
        shell::debugProcedureHook()(m_database, QStringLiteral("P_OTHER"), other);
        QCOMPARE(answers.texts.size(), 1);
        QVERIFY(answers.texts[0].contains(QStringLiteral("Debug session in progress!")));
    }
    QCOMPARE(form->ProcedureName, QStringLiteral("P_SUM"));
    QVERIFY(form->EditFm->GetText().contains(QStringLiteral("P_SUM")));
    {
        testsupport::BoxAnswers answers;
        answers.answers = {kito::ModalResult::Yes};
        shell::debugProcedureHook()(m_database, QStringLiteral("P_OTHER"), other);
    }
    QCOMPARE(form->ProcedureName, QStringLiteral("P_OTHER"));
    // P_OTHER has a single output and no input, so one row proves that the variables were rebuilt
    // from the new text.
    QCOMPARE(form->lvParams->topLevelItemCount(), 1);
    QCOMPARE(form->session().state(), DebugSession::State::Ready);
}

// A breakpoint belongs to its procedure: set by a click in the marks' margin, it stops only
// that procedure's run, and comes back with it. A session that has ended is left without a
// question.
void DebugWindowTest::breakpointsBelongToTheirProcedure()
{
    TfrmDebugSP* form = window();
    QVERIFY(form);
    testsupport::BoxAnswers answers;
    // More answers than are counted: the first switch, away from P_OTHER, may use one, and its
    // questions are not checked. The list of texts is cleared before each switch whose questions
    // matter.
    answers.answers = {kito::ModalResult::Yes, kito::ModalResult::Yes, kito::ModalResult::Yes};
    // The text is assigned first because SetProcedure is given only the name. The other switches
    // in these tests keep the same order.
    form->ProcedureText = Procedure;
    form->SetProcedure(QStringLiteral("P_SUM"));
    form->session().variables()[0].Value = qint64(2);
    TSQLMemo* memo = form->EditFm->EditM;
    // The click below needs real positions, so the window must have been shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // Line 10 is SUSPEND's.
    const int y = int(memo->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0L, memo->positionFromLineIndex(9, 0)));
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(memo->marginWidth(0) + 4, y + 2));
    QCOMPARE(memo->BreakpointLines(), QList<int>{10});
    QCOMPARE(form->lvBreakPoints->topLevelItemCount(), 1);
    form->aRunExecute();
    waitIdle(form);
    QCOMPARE(memo->ExecutionLine(), 10);
    // Another procedure, whose line 10 holds a statement too, runs to its end.
    const QString other = QStringLiteral("CREATE PROCEDURE P_TEN RETURNS (N INTEGER)\nAS\nBEGIN\n"
                                         "  N = 1;\n  N = 2;\n  N = 3;\n  N = 4;\n  N = 5;\n  N = 6;\n"
                                         "  N = 7;\n  SUSPEND;\nEND");
    answers.texts.clear();
    form->ProcedureText = other;
    form->SetProcedure(QStringLiteral("P_TEN"));
    QCOMPARE(answers.texts.size(), 1); // the run of P_SUM was under way
    QVERIFY(memo->BreakpointLines().isEmpty());
    QCOMPARE(form->lvBreakPoints->topLevelItemCount(), 0);
    form->aRunExecute();
    waitIdle(form);
    QCOMPARE(form->session().state(), DebugSession::State::Finished);
    QCOMPARE(form->lvResult->topLevelItemCount(), 1);
    // Ended: back to P_SUM without a question, with its breakpoint.
    answers.texts.clear();
    form->ProcedureText = Procedure;
    form->SetProcedure(QStringLiteral("P_SUM"));
    QVERIFY2(answers.texts.isEmpty(), qPrintable(answers.texts.join(u'|')));
    // The breakpoint was absent while P_TEN was loaded and returns with P_SUM, so the window keeps
    // breakpoints by procedure and not by what the editor shows at the moment.
    QCOMPARE(memo->BreakpointLines(), QList<int>{10});
    QCOMPARE(form->lvBreakPoints->topLevelItemCount(), 1);
    // A second click in the margin clears it.
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(memo->marginWidth(0) + 4, y + 2));
    QVERIFY(memo->BreakpointLines().isEmpty());
    QCOMPARE(form->lvBreakPoints->topLevelItemCount(), 0);
}

void DebugWindowTest::unsupportedStatementEndsTheSession()
{
    TfrmDebugSP* form = window();
    QVERIFY(form);
    {
        testsupport::BoxAnswers answers;
        answers.answers = {kito::ModalResult::Yes};
        form->ProcedureText = QStringLiteral("CREATE PROCEDURE P_ES RETURNS (N INTEGER)\nAS\nBEGIN\n"
                                             "  N = 1;\n  EXECUTE STATEMENT 'DELETE FROM T';\n  SUSPEND;\nEND");
        form->SetProcedure(QStringLiteral("P_ES"));
    }
    form->aRunExecute();
    waitIdle(form);
    QCOMPARE(form->session().state(), DebugSession::State::Finished);
    QCOMPARE(form->lvMessages->topLevelItemCount(), 1);
    QVERIFY(form->MessagesM->toPlainText().startsWith(QStringLiteral("EXECUTE STATEMENT at line 5")));
    // The message must also be brought into view, not just added to its list.
    QCOMPARE(form->Pages->currentIndex(), int(TfrmDebugSP::MessagesPage));
    // A text that does not parse marks its error and starts no session.
    form->EditFm->SetText(QStringLiteral("CREATE PROCEDURE P_BAD AS\nBEGIN\n  N = ;\nEND"));
    form->aResetExecute();
    QCOMPARE(form->EditFm->EditM->ErrorLine(), 3);
    QVERIFY(form->MessagesM->toPlainText().contains(QStringLiteral("unknown variable")));
    QVERIFY(!form->action(QStringLiteral("aStepOver"))->isEnabled());
}

void DebugWindowTest::pauseAndStop()
{
    TfrmDebugSP* form = window();
    QVERIFY(form);
    {
        testsupport::BoxAnswers answers;
        answers.answers = {kito::ModalResult::Yes};
        // The tests number the statements from 0 in text order: N = 0 is 0, the WHILE is 1, its
        // body is 2 and the SELECT is 3. The loop is long enough to be caught by Pause, and the
        // four-way join of a system table makes one statement slow enough to be stopped.
        form->ProcedureText = QStringLiteral(
            "CREATE PROCEDURE P_LONG RETURNS (N INTEGER)\nAS\nBEGIN\n"
            "  N = 0;\n"
            "  WHILE (N < 1000000) DO\n"
            "    N = N + 1;\n"
            "  N = (SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D);\n"
            "END");
        form->SetProcedure(QStringLiteral("P_LONG"));
    }
    // Pause ends a Run after the step it is in; the session stays ready for the next step.
    form->aRunExecute();
    // The timer fires inside the event loop that waitIdle runs, so the pause arrives while the Run
    // is in progress. With the form as context, the call is dropped if the form is destroyed
    // first.
    QTimer::singleShot(300, form, [form] { form->aPauseExecute(); });
    waitIdle(form);
    QCOMPARE(form->session().state(), DebugSession::State::Ready);
    QVERIFY(!form->isRunning());
    // At least one pass over the WHILE shows that the Run really got into the loop before it was
    // paused.
    const int steps = form->session().passes(1);
    QVERIFY(steps > 0);
    form->aStepOverExecute();
    waitIdle(form);
    QVERIFY(form->session().passes(1) + form->session().passes(2) > steps);
    // A slow step can be stopped; its statement stays current.
    form->session().variables()[0].Value = qint64(1000000);
    while (form->session().current() != 3) {
        form->aStepOverExecute();
        waitIdle(form);
    }
    form->aStepOverExecute();
    // The step must still be running in the background when the command returns; otherwise there
    // would be nothing to stop.
    QVERIFY(form->isBusy());
    QVERIFY(form->action(QStringLiteral("aStopStep"))->isEnabled());
    QTimer::singleShot(300, form, [form] { form->aStopStepExecute(); });
    waitIdle(form);
    // A stopped statement has not been passed, so it is still the next one to run and the session
    // can go on.
    QCOMPARE(form->session().current(), 3);
    QCOMPARE(form->session().state(), DebugSession::State::Ready);
    // Either wording is accepted in any letter case, and the whole text is printed when neither is
    // found.
    QVERIFY2(form->MessagesM->toPlainText().contains(QStringLiteral("stopped"), Qt::CaseInsensitive)
                 || form->MessagesM->toPlainText().contains(QStringLiteral("cancel"), Qt::CaseInsensitive),
             qPrintable(form->MessagesM->toPlainText()));
}

void DebugWindowTest::modifyVariableKeepsExactValues()
{
    TVarInfo variable;
    variable.Name = QStringLiteral("TOTAL");
    variable.VarType = 11;
    variable.Scale = 4;
    variable.Precision = 18;
    variable.DeclaredType = QStringLiteral("NUMERIC(18,4)");
    // An empty optional means the callback was never called, which is different from being called
    // with Null. Both cases are checked below. The callback writes through a reference, so this
    // variable must outlive the dialog.
    std::optional<fb::ParameterValue> stored;
    ShowModifyVarDialog(variable, nullptr, [&stored](const fb::ParameterValue& value) { stored = value; });
    auto* dialog = qobject_cast<TfrmModifyVar*>(QApplication::activeModalWidget());
    // The dialog is shown without blocking, so the test polls until it is the active modal window.
    QTRY_VERIFY((dialog = qobject_cast<TfrmModifyVar*>(QApplication::activeModalWidget())));
    // The variable was given no value, so the box starts out as Null; typing into the editor below
    // must clear the check by itself.
    QVERIFY(dialog->cbNull->isChecked());
    QCOMPARE(dialog->pVarName->text(), QStringLiteral("  TOTAL (Numeric( 18, 4 ))"));
    QTest::keyClicks(dialog->ceNumEdit, QStringLiteral("92233720368547.5807"));
    QVERIFY(!dialog->cbNull->isChecked());
    dialog->accept();
    QVERIFY(stored);
    // Stored as a whole number with scale -4: 92233720368547.5807 becomes 922337203685475807. That
    // is far beyond 2^53, so a detour through a double would change the last digits. The extra
    // parentheses keep the comma inside the braces from splitting the macro's argument.
    QVERIFY(std::get<fb::Numeric>(stored->storage()) == (fb::Numeric{Q_INT64_C(922337203685475807), -4}));
    // The first dialog has to be gone before the second opens, or the next search for the active
    // modal window could find the old one.
    QTRY_VERIFY(!QApplication::activeModalWidget());

    // A value that does not fit keeps the dialog open; Null wins over the editor.
    stored.reset();
    ShowModifyVarDialog(variable, nullptr, [&stored](const fb::ParameterValue& value) { stored = value; });
    QTRY_VERIFY((dialog = qobject_cast<TfrmModifyVar*>(QApplication::activeModalWidget())));
    // Turns null when the dialog is destroyed, so the last line can check that without touching a
    // dead pointer.
    QPointer<TfrmModifyVar> open = dialog;
    dialog->ceNumEdit->setText(QStringLiteral("12abc"));
    // Null is cleared explicitly, so that accept() has to read the text and refuse it.
    dialog->cbNull->setChecked(false);
    dialog->accept();
    QVERIFY(!stored);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->lError->isHidden());
    // The editor still holds 12abc. With Null checked the text must not be read, so the same
    // accept() now succeeds.
    dialog->cbNull->setChecked(true);
    dialog->accept();
    QVERIFY(stored && stored->isNull());
    QTRY_VERIFY(!open);
}

namespace {

// Puts the kind in front of the value, so a date can never equal a timestamp on the same day and a
// failed comparison prints something readable. Null and numbers all give the same last text.
QString dateOrTimeText(const fb::ParameterValue& value)
{
    const auto& storage = value.storage();
    if (const auto* date = std::get_if<QDate>(&storage))
        return QStringLiteral("DATE ") + date->toString(Qt::ISODate);
    if (const auto* time = std::get_if<fb::TimeOfDay>(&storage))
        return QStringLiteral("TIME ") + time->toString();
    if (const auto* stamp = std::get_if<fb::Timestamp>(&storage))
        return QStringLiteral("TIMESTAMP ") + stamp->toString();
    return QStringLiteral("another kind");
}

} // namespace

void DebugWindowTest::modifyVariableKeepsTheFractionTheTimeBoxCannotShow()
{
    // The fourth part counts ten-thousandths of a second, so this is 23:59:59.9999. A QTime stops
    // at milliseconds and could hold only .999 of it.
    const fb::Timestamp stamp{QDate(1, 1, 1), fb::TimeOfDay::fromParts(23, 59, 59, 9999)};
    struct Case {
        int type;
        fb::ParameterValue before;
        // Empty means the dialog is accepted as it opened, with nothing touched.
        std::function<void(TfrmModifyVar*)> edit;
        fb::ParameterValue after;
    };
    const auto nextDay = [](TfrmModifyVar* dialog) { dialog->dtf->DateEdit->SetAsDate(QDate(1, 1, 2)); };
    const auto otherTime = [](TfrmModifyVar* dialog) { dialog->dtf->TimeEdit->setTime(QTime(1, 2, 3, 456)); };
    // A part that was not edited must come back exactly, even where its box cannot show it:
    // changing only the day keeps .9999, and 0.0001 seconds does not become zero. An edited time
    // replaces the old fraction entirely, so 456 milliseconds become 4560. The dates also reach
    // the ends, year 1 and year 9999.
    const std::vector<Case> cases = {
        {model::PsqlTimestamp, stamp, nullptr, stamp},
        {model::PsqlTimestamp, stamp, nextDay, fb::Timestamp{QDate(1, 1, 2), stamp.time}},
        {model::PsqlTimestamp, stamp, otherTime, fb::Timestamp{stamp.date, fb::TimeOfDay::fromParts(1, 2, 3, 4560)}},
        {model::PsqlTime, stamp.time, nullptr, stamp.time},
        {model::PsqlTime, fb::TimeOfDay::fromParts(0, 0, 0, 1), nullptr, fb::TimeOfDay::fromParts(0, 0, 0, 1)},
        {model::PsqlTime, stamp.time, otherTime, fb::TimeOfDay::fromParts(1, 2, 3, 4560)},
        {model::PsqlDate, QDate(9999, 12, 31), nullptr, QDate(9999, 12, 31)},
    };
    for (const Case& test : cases) {
        TVarInfo variable;
        variable.Name = QStringLiteral("WHEN_");
        variable.VarType = test.type;
        variable.Value = test.before;
        std::optional<fb::ParameterValue> stored;
        ShowModifyVarDialog(variable, nullptr, [&stored](const fb::ParameterValue& value) { stored = value; });
        TfrmModifyVar* dialog = nullptr;
        QTRY_VERIFY((dialog = qobject_cast<TfrmModifyVar*>(QApplication::activeModalWidget())));
        QVERIFY(dialog->dtf);
        if (test.edit)
            test.edit(dialog);
        dialog->accept();
        QVERIFY(stored);
        QCOMPARE(dateOrTimeText(*stored), dateOrTimeText(test.after));
        // Each case searches for the active modal window, so this one must have closed first.
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
}

void DebugWindowTest::modifyVariableReadsDatesAndTimesAsTheGridShowsThem_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("dateMask");
    QTest::addColumn<QString>("timeMask");
    QTest::addColumn<int>("type");
    QTest::addColumn<fb::ParameterValue>("before");
    QTest::addColumn<QString>("shownDate"); // the boxes as the dialog opens
    QTest::addColumn<QString>("shownTime");
    QTest::addColumn<QString>("typedDate"); // empty: left as shown
    QTest::addColumn<QString>("typedTime");
    QTest::addColumn<QString>("stored"); // empty: refused, naming the forms taken
    const QString dayFirst = QStringLiteral("dd/mm/yyyy");
    const QString monthFirst = QStringLiteral("mm/dd/yyyy");
    const QString dotted = QStringLiteral("dd.mm.yyyy");
    const QString clock = QStringLiteral("hh:mm:ss");
    const fb::ParameterValue april3(QDate(2024, 4, 3));
    const fb::ParameterValue stamp(fb::Timestamp{QDate(2024, 4, 3), fb::TimeOfDay::fromParts(3, 4, 5, 5000)});
    const fb::ParameterValue time(fb::TimeOfDay::fromParts(13, 14, 15));
    // Every row is made for both locales with the same expected texts, so a result that followed
    // the locale instead of the masks would fail in one of them.
    for (const QString locale : {QStringLiteral("C"), QStringLiteral("de_DE")}) {
        const auto row = [&locale](const char* name) -> QTestData& { return QTest::addRow("%s %s", qPrintable(locale), name); };
        row("day first: shown and typed") << locale << dayFirst << clock << int(model::PsqlDate) << april3
                                          << "03/04/2024" << "" << "13/04/2024" << "" << "DATE 2024-04-13";
        // 03/04/2024 can be read either way; by this mask it is 3 April. The row starts from 1
        // January, so an entry that was ignored would show up.
        row("day first: the shown text back") << locale << dayFirst << clock << int(model::PsqlDate)
                                              << fb::ParameterValue(QDate(2024, 1, 1)) << "01/01/2024" << ""
                                              << "03/04/2024" << "" << "DATE 2024-04-03";
        // The ISO form is taken beside the mask, whatever the mask is.
        row("day first: ISO") << locale << dayFirst << clock << int(model::PsqlDate) << april3 << "03/04/2024" << ""
                              << "2024-04-13" << "" << "DATE 2024-04-13";
        row("month first: shown and typed") << locale << monthFirst << clock << int(model::PsqlDate) << april3
                                            << "04/03/2024" << "" << "04/13/2024" << "" << "DATE 2024-04-13";
        // There is no month 13, and the text must not be tried again with day and month swapped:
        // it is refused.
        row("month first: no 13th month") << locale << monthFirst << clock << int(model::PsqlDate) << april3
                                          << "04/03/2024" << "" << "13/04/2024" << "" << "";
        row("full stops: shown and typed") << locale << dotted << clock << int(model::PsqlDate) << april3
                                           << "03.04.2024" << "" << "13.04.2024" << "" << "DATE 2024-04-13";
        row("full stops: slashes are no form of it") << locale << dotted << clock << int(model::PsqlDate) << april3
                                                     << "03.04.2024" << "" << "03/04/2024" << "" << "";
        // A comma is taken as the decimal sign in both locales, while the box itself shows a
        // point. The .5 typed is half a second, 5000 ten-thousandths.
        row("timestamp day first, decimal comma") << locale << dayFirst << clock << int(model::PsqlTimestamp) << stamp
                                                  << "03/04/2024" << "03:04:05.5" << "13/04/2024" << "01:02:03,5"
                                                  << "TIMESTAMP 2024-04-13 01:02:03.5000";
        row("timestamp month first, left as shown") << locale << monthFirst << clock << int(model::PsqlTimestamp)
                                                    << stamp << "04/03/2024" << "03:04:05.5" << "" << ""
                                                    << "TIMESTAMP 2024-04-03 03:04:05.5000";
        row("time, decimal comma") << locale << dayFirst << clock << int(model::PsqlTime) << time << "" << "13:14:15"
                                   << "" << "01:02:03,5" << "TIME 01:02:03.5000";
        // The box still shows the seconds although the mask has none, so the 15 seconds stay
        // visible. A time typed by the short mask gets zero seconds.
        row("time by a mask without seconds") << locale << dayFirst << "hh:mm" << int(model::PsqlTime) << time << ""
                                              << "13:14:15" << "" << "23:59" << "TIME 23:59:00.0000";
        row("no time of day") << locale << dayFirst << clock << int(model::PsqlTime) << time << "" << "13:14:15" << ""
                              << "25:00" << "";
    }
}

// The boxes show the value in the grid's masks and read what is typed by them first, in every
// locale; a text that is no date or no time is refused with the forms taken, nothing stored.
void DebugWindowTest::modifyVariableReadsDatesAndTimesAsTheGridShowsThem()
{
    QFETCH(QString, locale);
    QFETCH(QString, dateMask);
    QFETCH(QString, timeMask);
    QFETCH(int, type);
    QFETCH(fb::ParameterValue, before);
    QFETCH(QString, shownDate);
    QFETCH(QString, shownTime);
    QFETCH(QString, typedDate);
    QFETCH(QString, typedTime);
    QFETCH(QString, stored);
    model::Options& options = model::GlobalOptions();
    const model::Options saved = options;
    const QLocale savedLocale;
    // Options and default locale belong to the whole process. The guard puts them back however the
    // test leaves, a failed check included, so one row cannot affect the next.
    const auto restore = qScopeGuard([&options, saved, savedLocale] {
        options = saved;
        QLocale::setDefault(savedLocale);
    });
    QLocale::setDefault(QLocale(locale));
    options.DateDisplayFormat = dateMask;
    options.DateTimeDisplayFormat = dateMask + QStringLiteral(" hh:mm:ss");
    options.TimeDisplayFormat = timeMask;
    // No answers are queued: the object is here to record the refusal's text, and an accepted
    // value must show no box at all.
    testsupport::BoxAnswers boxes;
    TVarInfo variable;
    variable.Name = QStringLiteral("WHEN_");
    variable.VarType = type;
    variable.Value = before;
    std::optional<fb::ParameterValue> value;
    ShowModifyVarDialog(variable, nullptr, [&value](const fb::ParameterValue& taken) { value = taken; });
    TfrmModifyVar* dialog = nullptr;
    QTRY_VERIFY((dialog = qobject_cast<TfrmModifyVar*>(QApplication::activeModalWidget())));
    QPointer<TfrmModifyVar> open = dialog;
    // A refused entry leaves the dialog open, and so does a failed check. Rejecting it here keeps
    // a modal window from staying over the next row; when it has already closed, the pointer is
    // null and nothing happens.
    const auto closeAfter = qScopeGuard([open] {
        if (open)
            open->reject();
    });
    QVERIFY(dialog->dtf);
    // An empty expectation means this box is not checked, as with the date box for a plain time.
    if (!shownDate.isEmpty())
        QCOMPARE(dialog->dtf->DateEdit->text(), shownDate);
    if (!shownTime.isEmpty())
        QCOMPARE(dialog->dtf->TimeEdit->text(), shownTime);
    // Sends key presses instead of setting the text, so the box goes through the same handling as
    // when a user types. The old content is selected and deleted first.
    const auto typeOver = [](QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    };
    if (!typedDate.isEmpty())
        typeOver(dialog->dtf->DateEdit, typedDate);
    if (!typedTime.isEmpty())
        typeOver(dialog->dtf->TimeEdit, typedTime);
    dialog->accept();
    if (!stored.isEmpty()) {
        QVERIFY(value);
        QCOMPARE(dateOrTimeText(*value), stored);
        QCOMPARE(boxes.texts, QStringList());
        QTRY_VERIFY(!open);
        return;
    }
    QVERIFY(!value);
    QVERIFY(dialog->isVisible());
    QCOMPARE(boxes.texts.size(), 1);
    // The refused rows type into one box only, so whichever text is not empty is the one the
    // message must quote.
    const QString typed = typedTime.isEmpty() ? typedDate : typedTime;
    const QString refusal = boxes.texts.constFirst();
    // The mask is named first, then the fixed form that is taken with any mask.
    const QStringList forms = typedTime.isEmpty() ? QStringList{dateMask, QStringLiteral("yyyy-mm-dd")}
                                                  : QStringList{timeMask, QStringLiteral("hh:mm:ss.ffff")};
    QVERIFY2(refusal.contains(u'\'' + typed + u'\'') && refusal.contains(QStringLiteral("Type it as ") + forms[0])
                 && refusal.contains(forms[1]),
             qPrintable(refusal));
}

// A disconnect asks the session under way first and keeps the answer: another window's No
// leaves the window, its session and its transaction as they were, and nothing is asked twice.
void DebugWindowTest::sessionIsRolledBackOnlyWhenEveryWindowAgreed()
{
    TfrmDebugSP* form = window();
    QVERIFY(form);
    {
        testsupport::BoxAnswers answers;
        answers.answers = {kito::ModalResult::Yes};
        form->ProcedureText = QStringLiteral("CREATE PROCEDURE P_INS RETURNS (N INTEGER)\nAS\nBEGIN\n"
                                             "  INSERT INTO T VALUES (10, 'ten');\n  N = 1;\n  SUSPEND;\nEND");
        form->SetProcedure(QStringLiteral("P_INS"));
    }
    // Runs the INSERT, which leaves a change not yet committed; the enabled Commit action is
    // checked for that.
    form->aStepOverExecute();
    waitIdle(form);
    const int line = form->EditFm->EditM->ExecutionLine();
    QCOMPARE(form->session().state(), DebugSession::State::Ready);
    QVERIFY(form->action(QStringLiteral("aCommit"))->isEnabled());
    AskingWindow other;
    m_database->AddHolder(&other);
    // Declared after the window it removes, so it runs first on leaving and the database never
    // keeps a pointer to a destroyed holder.
    const auto leave = qScopeGuard([&] { m_database->RemoveHolder(&other); });
    const QString sessionQuestion = QStringLiteral("Debug session in progress!");
    {
        testsupport::BoxAnswers answers;
        // The debugger is asked first and says Yes, then the other window says No. A debugger that
        // rolled back on its own Yes would already have lost the session.
        answers.answers = {kito::ModalResult::Yes, kito::ModalResult::No};
        QVERIFY(!m_database->CloseWindowsForDisconnect());
        QCOMPARE(answers.texts.size(), 2);
        QVERIFY2(answers.texts[0].contains(sessionQuestion), qPrintable(answers.texts.join(u'|')));
        QCOMPARE(answers.texts[1], QStringLiteral("Another window's question"));
    }
    QCOMPARE(window(), form);
    QVERIFY(m_database->IsConnected());
    QCOMPARE(form->session().state(), DebugSession::State::Ready);
    // The position saved before the attempt must be unchanged, as must the state and the Commit
    // action: the Yes had no effect by itself.
    QCOMPARE(form->EditFm->EditM->ExecutionLine(), line);
    QVERIFY(form->action(QStringLiteral("aCommit"))->isEnabled());
    // Every window agreeing, the session is asked again (the refusal forgot its answer) and the
    // window closes.
    {
        testsupport::BoxAnswers answers;
        answers.answers = {kito::ModalResult::Yes, kito::ModalResult::Yes};
        QVERIFY(m_database->CloseWindowsForDisconnect());
        QCOMPARE(answers.texts.size(), 2);
        QVERIFY2(answers.texts[0].contains(sessionQuestion), qPrintable(answers.texts.join(u'|')));
    }
    // The window may still be visible when the call returns, so the test polls until it has gone.
    QTRY_VERIFY(!window());
}

// Creates the application, runs the slots and returns the result. The moc file is included after
// it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(DebugWindowTest)
#include "tst_debugwindow.moc"
