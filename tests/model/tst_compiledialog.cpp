// The compile dialog offscreen: rows and results, fixing a failed statement and recompiling,
// commit with the DDL log and model changes, rollback, and the unattended mode.
#include "model/ui/CompileDialog.h"
#include "model/CompileRunner.h"
#include "model/ui/RunCompileSequence.h"
#include "support/TempDatabase.h"
#include "support/WidgetSnapshot.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QPushButton>
#include <QTabWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <Qsci/qsciscintilla.h>

using namespace model;

namespace {
// Leaves names bare. That is enough here because the names in these tests are plain upper-case
// identifiers, which also match the system tables as they stand.
QString quote(const QString& name)
{
    return name;
}

// Opens a connection of its own to the temporary database, with UTF8 as the character set for text
// sent and received.
fb::Attachment attach(const testsupport::TempDatabase& database)
{
    return fb::Attachment::attach(database.path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")});
}

// The count a "select count(*)" query answers.
int countOf(fb::Attachment& attachment, const QString& query)
{
    // The count runs in its own transaction, so it sees committed work. Call it after the sequence
    // has been committed or rolled back, not while the dialog is still open.
    fb::Transaction transaction(attachment);
    transaction.start();
    fb::Statement statement(attachment);
    statement.prepare(transaction, query);
    statement.execute(transaction);
    statement.fetch();
    // A null count becomes -1, which cannot be mistaken for the 0 or 1 the tests expect.
    const int count = int(statement.getInt64(0).value_or(-1));
    statement.close();
    transaction.commit();
    return count;
}

// Gives 1 when the table exists and 0 when it does not. The name must be in its stored form, upper
// case for a table created without quotes.
int relationCount(fb::Attachment& attachment, const QString& name)
{
    return countOf(attachment,
                   QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = '%1'").arg(name));
}

// Stands in for the application: it hands out the log settings a test has put in log and keeps the
// model changes in the order they arrive, so a test can compare the whole list.
class RecordingHost : public CompileHost {
public:
    DDLLogSettings log;
    QList<ModelChange> changes;
    DDLLogSettings ddlLog() const override { return log; }
    void applyModelChange(const ModelChange& change) override { changes << change; }
};

// The doubled comma makes the second step fail, with three steps still waiting behind it. The last
// step drops OLD_T, so the database must be created with that table.
void fiveSteps(TCompileSequence& sequence)
{
    sequence.AddCreateTable("T1", "CREATE TABLE T1 (A INTEGER)");
    sequence.AddCreateTable("T2", "CREATE TABLE T2 (A INTEGER,,)");
    sequence.AddCreateProcedure("P1", "CREATE PROCEDURE P1 AS BEGIN END");
    sequence.AddCreateGenerator("G1");
    sequence.AddDropObject(ObjectKind::Table, "OLD_T");
}

// Runs a check on the shown dialog and closes it (rolling back) whatever the check did, so a
// failed comparison cannot leave the modal loop running.
std::function<void(CompileDialog&)> guarded(std::function<void(CompileDialog&)> check)
{
    // A failed QCOMPARE merely returns from the check, so control comes back here and the dialog
    // is still closed. If the check has already clicked commit or rollback, the dialog is hidden
    // and reject is skipped.
    return [check](CompileDialog& dialog) {
        check(dialog);
        if (dialog.isVisible())
            dialog.reject();
    };
}

// The shown dialog runs `check` once its run has ended.
CompileTarget shownTarget(fb::Attachment& attachment, CompileHost* host, std::function<void(CompileDialog&)> check)
{
    // The target holds plain pointers, so the attachment and the host must outlive the
    // RunCompileSequence call that uses it.
    CompileTarget target;
    target.attachment = &attachment;
    target.host = host;
    target.onDialogShown = guarded(std::move(check));
    return target;
}

// Reads column 1, the result of each step; column 0 holds its caption. Rows appear as steps run,
// so the length of the list also tells how far the run got.
QStringList results(const QTreeWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(1);
    return texts;
}
} // namespace

class TestCompileDialog : public QObject {
    Q_OBJECT
private slots:
    void failureThenFixRecompileAndCommit();
    void rollbackLeavesDatabaseAsItWas();
    void commitLeavesOutAStepUntickedAfterItRan();
    void unattendedSuccessShowsNoDialog();
    void unattendedFailureShowsDialog();
    void longSequenceShowsItsStatementOnce();
};

void TestCompileDialog::failureThenFixRecompileAndCommit()
{
    // OLD_T has to exist before the run, since the fifth step drops it.
    testsupport::TempDatabase database(QStringLiteral("CREATE TABLE OLD_T (A INTEGER);"));
    QVERIFY2(database.isValid(), qPrintable(database.errorText()));
    fb::Attachment attachment = attach(database);
    QTemporaryDir dir;
    RecordingHost host;
    host.log = {true, dir.filePath(QStringLiteral("ddl.sql"))};
    TCompileSequence sequence(quote);
    fiveSteps(sequence);

    // A comparison that fails inside the lambda leaves the lambda, not this test. The flag is set
    // after the last comparison, so it also catches a check that stopped early or a dialog that
    // was not shown.
    bool checked = false;
    const CompileTarget target = shownTarget(attachment, &host, [&](CompileDialog& dialog) {
        QTreeWidget* list = dialog.stepList();
        // Two rows for five steps: the run stops at the failure, and the steps behind it have no
        // row yet.
        QCOMPARE(results(list), (QStringList{"Successful", "Error!"}));
        // The failed step is selected, so its statement is the one in the editor when the text is
        // replaced below.
        QCOMPARE(list->currentItem(), list->topLevelItem(1));
        QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("Creating table \"T2\"..."));
        // isVisibleTo asks whether the button would show along with the dialog, so the answer does
        // not depend on the window itself being on screen.
        QVERIFY(!dialog.commitButton()->isVisibleTo(&dialog));
        QVERIFY(dialog.copyButton()->isVisibleTo(&dialog));
        // Page 1 is in front after a failure, and page 0 after a run that succeeds.
        QCOMPARE(dialog.pages()->currentIndex(), 1);
        testsupport::saveWidgetPng(&dialog, QStringLiteral("compile-dialog-failed"));

        // The editor text replaces the statement of the failed step when recompile runs. The log
        // check further down finds this corrected text.
        dialog.statementEditor()->setText(QStringLiteral("CREATE TABLE T2 (A INTEGER)"));
        dialog.recompile();
        QCOMPARE(results(list), (QStringList{"Successful", "Successful", "Successful", "Successful", "Successful"}));
        QVERIFY(dialog.commitButton()->isVisibleTo(&dialog));
        QVERIFY(!dialog.copyButton()->isVisibleTo(&dialog));
        QCOMPARE(dialog.pages()->currentIndex(), 0);
        testsupport::saveWidgetPng(&dialog, QStringLiteral("compile-dialog-recompiled"));
        checked = true;
        dialog.commitButton()->click();
    });
    // With the third argument true the dialog opens even when all steps succeed. The call returns
    // true because the check ends by clicking commit.
    QVERIFY(RunCompileSequence(sequence, QStringLiteral("Compiling"), true, {}, target));
    QVERIFY(checked);
    QCOMPARE(relationCount(attachment, "T1"), 1);
    QCOMPARE(relationCount(attachment, "T2"), 1);
    QCOMPARE(relationCount(attachment, "OLD_T"), 0);

    QFile log(host.log.path);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // One header for each of the five steps. The failed first attempt at T2 adds none.
    QCOMPARE(text.count(QStringLiteral("\r\n\r\n\r\n/*------ ")), 5);
    QVERIFY(text.contains(QStringLiteral(" --------*/\r\n\r\nCREATE TABLE T2 (A INTEGER);")));
    QVERIFY(text.contains(
        QStringLiteral("SET TERM ^ ;\r\n\r\nCREATE PROCEDURE P1 AS BEGIN END^\r\n\r\nSET TERM ; ^\r\n\r\n")));
    // The log holds the statements as they were committed, not the text that failed.
    QVERIFY(!text.contains(QStringLiteral("INTEGER,,")));
    using A = ModelChange::Action;
    // The host hears of the changes in step order, and a drop is reported as well as a creation.
    QCOMPARE(host.changes, (QList<ModelChange>{{A::Created, "T1", ObjectKind::Table},
                                               {A::Created, "T2", ObjectKind::Table},
                                               {A::Created, "P1", ObjectKind::Procedure},
                                               {A::Created, "G1", ObjectKind::Generator},
                                               {A::Dropped, "OLD_T", ObjectKind::Table}}));
}

void TestCompileDialog::rollbackLeavesDatabaseAsItWas()
{
    testsupport::TempDatabase database(QStringLiteral("CREATE TABLE OLD_T (A INTEGER);"));
    QVERIFY2(database.isValid(), qPrintable(database.errorText()));
    fb::Attachment attachment = attach(database);
    RecordingHost host;
    TCompileSequence sequence(quote);
    sequence.AddCreateTable("T1", "CREATE TABLE T1 (A INTEGER)");
    sequence.AddDropObject(ObjectKind::Table, "OLD_T");
    CompileTarget target;
    target.attachment = &attachment;
    target.host = &host;
    // Both steps succeed here, so commit is on offer and the rollback is a free choice, not the
    // result of an error.
    target.onDialogShown = guarded([](CompileDialog& dialog) {
        QVERIFY(dialog.commitButton()->isVisibleTo(&dialog));
        dialog.rollbackButton()->click();
    });
    // A rollback makes the call return false, which is how the caller learns that nothing was
    // kept.
    QVERIFY(!RunCompileSequence(sequence, QStringLiteral("Compiling"), true, {}, target));
    // Firebird runs table definitions inside the transaction, so the rollback removes T1 and
    // brings OLD_T back.
    QCOMPARE(relationCount(attachment, "T1"), 0);
    QCOMPARE(relationCount(attachment, "OLD_T"), 1);
    // The host must not be told of changes that were undone, or its model would no longer match
    // the database.
    QVERIFY(host.changes.isEmpty());
}

void TestCompileDialog::commitLeavesOutAStepUntickedAfterItRan()
{
    // The unique index runs but cannot be built on the duplicates: it fails when committed.
    testsupport::TempDatabase database(QStringLiteral("CREATE TABLE OLD_T (A INTEGER);\n"
                                                      "INSERT INTO OLD_T VALUES (1);\n"
                                                      "INSERT INTO OLD_T VALUES (1);"));
    QVERIFY2(database.isValid(), qPrintable(database.errorText()));
    fb::Attachment attachment = attach(database);
    // Shared by the direct run and the dialog run, so what the first proves about these steps also
    // holds for the second.
    const auto fill = [](TCompileSequence& sequence) {
        sequence.AddCreateTable("T1", "CREATE TABLE T1 (A INTEGER)");
        sequence.AddCreateIndex("OLD_T", "UX_OLD", true, true, {"A"});
        sequence.AddCreateGenerator("G1");
    };
    {
        // First show that the steps behave as the test needs: the run succeeds and the commit
        // fails. The block destroys the runner, which ends its transaction, before the dialog
        // creates T1 and G1 again on the same attachment.
        TCompileSequence sequence(quote);
        fill(sequence);
        CompileRunner runner(attachment, sequence);
        QVERIFY(runner.run());
        QVERIFY(!runner.commit());
    }

    RecordingHost host;
    TCompileSequence sequence(quote);
    fill(sequence);
    bool checked = false;
    const CompileTarget target = shownTarget(attachment, &host, [&](CompileDialog& dialog) {
        QTreeWidget* list = dialog.stepList();
        QCOMPARE(results(list), (QStringList{"Successful", "Successful", "Successful"}));
        // The index step has already run in the open transaction. Unticking it does not undo it,
        // so commit has to deal with the difference.
        list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        QVERIFY(dialog.commitButton()->isEnabled());
        dialog.commitButton()->click();
        // The steps ran again without the unticked one, which never reads as successful.
        QCOMPARE(results(list), (QStringList{"Successful", "Skipped", "Successful"}));
        checked = true;
    });
    QVERIFY(RunCompileSequence(sequence, QStringLiteral("Compiling"), true, {}, target));
    QVERIFY(checked);
    QCOMPARE(relationCount(attachment, "T1"), 1);
    // The count of 0 shows that the index is missing from the database too, not just marked as
    // skipped in the list.
    QCOMPARE(countOf(attachment, "select count(*) from RDB$INDICES where RDB$INDEX_NAME = 'UX_OLD'"), 0);
    QCOMPARE(countOf(attachment, "select count(*) from RDB$GENERATORS where RDB$GENERATOR_NAME = 'G1'"), 1);
    // The dialog works on the caller's sequence, so the new state of the unticked step can be read
    // here after the call.
    QCOMPARE(sequence[1].State, StepState::NotRun);
    using A = ModelChange::Action;
    QCOMPARE(host.changes,
             (QList<ModelChange>{{A::Created, "T1", ObjectKind::Table}, {A::Created, "G1", ObjectKind::Generator}}));
}

void TestCompileDialog::unattendedSuccessShowsNoDialog()
{
    testsupport::TempDatabase database;
    QVERIFY2(database.isValid(), qPrintable(database.errorText()));
    fb::Attachment attachment = attach(database);
    RecordingHost host;
    TCompileSequence sequence(quote);
    sequence.AddCreateTable("T1", "CREATE TABLE T1 (A INTEGER)");
    bool shown = false;
    CompileTarget target;
    target.attachment = &attachment;
    target.host = &host;
    // Not expected to run. If a dialog did open, the click would close it and the test would fail
    // instead of waiting for a user.
    target.onDialogShown = guarded([&shown](CompileDialog& dialog) {
        shown = true;
        dialog.rollbackButton()->click();
    });
    // With the third argument false a clean run is committed without asking.
    QVERIFY(RunCompileSequence(sequence, QStringLiteral("Compiling"), false, {}, target));
    QVERIFY(!shown);
    QCOMPARE(relationCount(attachment, "T1"), 1);
    QCOMPARE(host.changes.size(), 1);
    TCompileSequence empty(quote);
    // With no steps the call succeeds. Had a dialog opened, the check above would have rolled back
    // and the result would be false.
    QVERIFY(RunCompileSequence(empty, QStringLiteral("Compiling"), true, {}, target));
}

void TestCompileDialog::unattendedFailureShowsDialog()
{
    testsupport::TempDatabase database;
    QVERIFY2(database.isValid(), qPrintable(database.errorText()));
    fb::Attachment attachment = attach(database);
    TCompileSequence sequence(quote);
    sequence.AddCreateTable("T1", "CREATE TABLE T1 (A INTEGER)");
    // The misspelt type makes this step fail after T1 has been created in the same transaction.
    sequence.AddCreateTable("T2", "CREATE TABLE T2 (A INTEGR)");
    bool shown = false;
    CompileTarget target;
    target.attachment = &attachment;
    // No host is set on this target, so the failure path is also run without one.
    target.onDialogShown = guarded([&shown](CompileDialog& dialog) {
        shown = true;
        QCOMPARE(results(dialog.stepList()), (QStringList{"Successful", "Error!"}));
        QVERIFY(!dialog.commitButton()->isVisibleTo(&dialog));
        // A widget has focus only while its window is active, which an offscreen run may not
        // provide. In that case the focus test is passed over.
        QVERIFY(dialog.rollbackButton()->hasFocus() || !dialog.isActiveWindow());
        dialog.rollbackButton()->click();
    });
    QVERIFY(!RunCompileSequence(sequence, QStringLiteral("Compiling"), false, {}, target));
    QVERIFY(shown);
    // T1 succeeded but goes with the rollback, since both steps shared one transaction.
    QCOMPARE(relationCount(attachment, "T1"), 0);
}

// A sequence of many steps gets its rows as they run, and the statement is loaded once, when the
// run ends: never an editor load and a scroll per step.
void TestCompileDialog::longSequenceShowsItsStatementOnce()
{
    testsupport::TempDatabase database;
    QVERIFY2(database.isValid(), qPrintable(database.errorText()));
    fb::Attachment attachment = attach(database);
    TCompileSequence sequence(quote);
    constexpr int Steps = 400;
    for (int i = 0; i < Steps; ++i)
        sequence.AddCreateGenerator(QStringLiteral("G%1").arg(i));
    // The dialog is built directly, without RunCompileSequence, so that the spies can be attached
    // before the first step runs. The runner is declared first and therefore outlives the dialog
    // that uses it.
    CompileRunner runner(attachment, sequence);
    CompileDialog dialog(runner, QStringLiteral("Compiling"));
    QSignalSpy loads(dialog.statementEditor(), &QsciScintilla::textChanged);
    QSignalSpy selections(dialog.stepList(), &QTreeWidget::currentItemChanged);
    dialog.runSequence();
    QCOMPARE(dialog.stepList()->topLevelItemCount(), Steps);
    QCOMPARE(results(dialog.stepList()).count(QStringLiteral("Successful")), Steps);
    QCOMPARE(dialog.stepList()->currentItem(), dialog.stepList()->topLevelItem(Steps - 1));
    QCOMPARE(dialog.statementEditor()->text(), sequence[Steps - 1].SQLText);
    // One load may signal twice, once for clearing the old text and once for inserting the new. A
    // load per step would give at least 400 signals.
    QVERIFY2(loads.size() <= 2, qPrintable(QString::number(loads.size())));
    // A single selection change for 400 steps: the last row is selected when the run is over.
    QCOMPARE(selections.size(), 1);
    // The dialog was not shown, so no button ends the run. This call gives up the 400 generators.
    dialog.rollbackAndClose();
}

// Widgets need a QApplication, which this macro creates; the GUI-less variant would not do.
QTEST_MAIN(TestCompileDialog)
#include "tst_compiledialog.moc"
