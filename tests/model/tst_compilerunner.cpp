// Running compile sequences on a real database: one transaction, stop at the first failure,
// recompile, commit or roll back, and definition changes that Firebird 3 accepts.
#include "model/CompileRunner.h"
#include "model/Quoting.h"
#include "model/TnoxIB_FieldDef.h"
#include "support/TempDatabase.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QtTest>

using namespace model;

namespace {
// Keeps plain upper-case names bare and puts others in double quotes, doubling any quote inside:
// a"b becomes "a""b". Reserved words are not recognised, which is why the last test uses
// QuoteIdentifier instead.
QString quote(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z$_][A-Z0-9$_]*$"));
    return plain.match(name).hasMatch() ? name
                                        : QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\""))
                                              + QLatin1Char('"');
}

// A test opens one attachment and uses it both for the runner and for the queries that check the
// result.
fb::Attachment attach(const testsupport::TempDatabase& database)
{
    return fb::Attachment::attach(database.path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")});
}

// The first column of the first row of a query, as text; empty when there is no row.
QString scalar(fb::Attachment& attachment, const QString& sql)
{
    // A separate transaction, so the answer shows what has been committed. The tests ask after the
    // runner has committed, rolled back or been destroyed.
    fb::Transaction transaction(attachment);
    transaction.start();
    fb::Statement statement(attachment);
    statement.prepare(transaction, sql);
    statement.execute(transaction);
    QString result;
    // The text is taken over before the statement is closed and the transaction ends.
    if (statement.fetch())
        result = statement.value(0).toString();
    statement.close();
    transaction.commit();
    return result;
}

int relationCount(fb::Attachment& attachment, const QString& name)
{
    return scalar(attachment, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = '%1'").arg(name))
        .toInt();
}

// Supplies the names a field definition looks up, without querying the database. Character set 4
// is UTF8, the one the definitions below use; other ids give NONE.
FieldDefDatabase fieldDatabase()
{
    FieldDefDatabase database;
    database.formatName = quote;
    database.charsetName = [](int id) { return id == 4 ? QStringLiteral("UTF8") : QStringLiteral("NONE"); };
    database.collationName = [](int, int) { return QStringLiteral("UTF8"); };
    return database;
}

// Five steps, the second failing until it is fixed.
void fiveSteps(TCompileSequence& sequence)
{
    sequence.AddCreateTable("T1", "CREATE TABLE T1 (A INTEGER)");
    sequence.AddCreateTable("T2", "CREATE TABLE T2 (A INTEGR)");
    sequence.AddCreateTable("T3", "CREATE TABLE T3 (A INTEGER)");
    sequence.AddCreateGenerator("G1");
    // The description is set on a table created earlier in the same uncommitted transaction.
    sequence.AddDescription("T1", ObjectKind::Table, {"first table"});
}
} // namespace

// Each test makes a database of its own, so a committed sequence cannot affect the next test.
class TestCompileRunner : public QObject {
    Q_OBJECT
private slots:
    void stopsAtFirstFailureAndRecompileRunsTheRest();
    void uncheckedStepIsSkippedAndNotCommittedAsRun();
    void rollbackLeavesDatabaseAsItWas();
    void errorCallbackAndPosition();
    void varcharWideningKeepsData();
    void notNullOnFilledColumn();
    void domainDefaultAndTypeChangesRun();
    void keywordNamedTableCompilesWithQuotingOff();
};

void TestCompileRunner::stopsAtFirstFailureAndRecompileRunsTheRest()
{
    testsupport::TempDatabase database;
    QVERIFY2(database.isValid(), qPrintable(database.errorText()));
    fb::Attachment attachment = attach(database);
    TCompileSequence sequence(quote);
    fiveSteps(sequence);
    CompileRunner runner(attachment, sequence);
    QVERIFY(!runner.run());
    QCOMPARE(sequence[0].State, StepState::Succeeded);
    QCOMPARE(sequence[1].State, StepState::Failed);
    // The third step was not even tried, which is different from having been tried and failed.
    QVERIFY(!sequence[2].Attempted);
    QVERIFY(!runner.canCommit());
    // The index counts from 0, so 1 is the second step. It is -1 when no step has failed, as
    // checked after the recompile.
    QCOMPARE(sequence.FirstErrorIndex(), 1);
    QVERIFY(sequence[1].ErrorMessage.contains(QStringLiteral("INTEGR")));

    // The runner works on this sequence itself, so changing the text here is enough for recompile
    // to pick it up.
    sequence[1].SQLText = QStringLiteral("CREATE TABLE T2 (A INTEGER)");
    QVERIFY(runner.recompile());
    // T1 is among the successes although it had already run once before the failure.
    for (const auto& step : sequence.steps())
        QCOMPARE(step.State, StepState::Succeeded);
    QCOMPARE(sequence.FirstErrorIndex(), -1);
    QVERIFY(runner.canCommit());
    QVERIFY(runner.commit());
    // T3 lies behind the step that failed, so its presence shows that recompile went on to the
    // end.
    QCOMPARE(relationCount(attachment, "T3"), 1);
    QCOMPARE(scalar(attachment, "select count(*) from RDB$GENERATORS where RDB$GENERATOR_NAME = 'G1'").toInt(), 1);
    QCOMPARE(scalar(attachment, "select RDB$DESCRIPTION from RDB$RELATIONS where RDB$RELATION_NAME = 'T1'"),
             QStringLiteral("first table"));
}

void TestCompileRunner::uncheckedStepIsSkippedAndNotCommittedAsRun()
{
    testsupport::TempDatabase database;
    QVERIFY2(database.isValid(), qPrintable(database.errorText()));
    fb::Attachment attachment = attach(database);
    TCompileSequence sequence(quote);
    fiveSteps(sequence);
    CompileRunner runner(attachment, sequence);
    QVERIFY(!runner.run());
    // Unticking is the other way out of a failure: leave the step out instead of correcting its
    // statement.
    sequence[1].Checked = false;
    QVERIFY(runner.recompile());
    // The earlier Failed is replaced. If it stayed, the sequence would still look broken and the
    // commit would be held back.
    QCOMPARE(sequence[1].State, StepState::NotRun);
    QVERIFY(runner.canCommit());
    QVERIFY(runner.commit());
    QCOMPARE(relationCount(attachment, "T2"), 0);
    QCOMPARE(relationCount(attachment, "T3"), 1);
    const auto changes = SequenceModelChanges(sequence.steps());
    // Of the five steps the unticked one and the description give no model change, which leaves
    // three.
    QCOMPARE(changes.size(), 3); // T1, T3, G1: not T2
}

void TestCompileRunner::rollbackLeavesDatabaseAsItWas()
{
    testsupport::TempDatabase database(QStringLiteral("CREATE TABLE KEEP (A INTEGER);"));
    QVERIFY2(database.isValid(), qPrintable(database.errorText()));
    fb::Attachment attachment = attach(database);
    TCompileSequence sequence(quote);
    sequence.AddCreateTable("NEW_T", "CREATE TABLE NEW_T (A INTEGER)");
    sequence.AddDropObject(ObjectKind::Table, "KEEP");
    {
        CompileRunner runner(attachment, sequence);
        QVERIFY(runner.run());
        // Both steps have run by now, so the rollback has a created table and a dropped one to
        // undo.
        runner.rollback();
        QVERIFY(!runner.isActive());
    }
    QCOMPARE(relationCount(attachment, "NEW_T"), 0);
    QCOMPARE(relationCount(attachment, "KEEP"), 1);
    {
        // The same sequence can run again with a new runner, whatever states the first run left in
        // it. It also proves the first rollback, as NEW_T could not be created twice.
        CompileRunner runner(attachment, sequence);
        QVERIFY(runner.run());
    } // destroyed without commit: rolled back
    // A runner that goes out of scope must not leave its work in the database.
    QCOMPARE(relationCount(attachment, "NEW_T"), 0);
}

void TestCompileRunner::errorCallbackAndPosition()
{
    testsupport::TempDatabase database;
    QVERIFY2(database.isValid(), qPrintable(database.errorText()));
    fb::Attachment attachment = attach(database);
    TCompileSequence sequence(quote);
    // The error sits in the third line, so the test can tell a position within the statement from
    // one counted from the start of the text.
    sequence.AddQuery("q", "CREATE TABLE X (\r\n  A INTEGER,\r\n  B INTEGER,,)");
    CompileRunner runner(attachment, sequence);
    // The callback gets the step itself and may change it. The hint ends up last, so the message
    // was filled in before the call.
    runner.setErrorCallback([](TCompileStatement& step) { step.ErrorMessage += QStringLiteral("\nhint"); });
    QVERIFY(!runner.run());
    QCOMPARE(sequence[0].ErrorLine, 3);
    // Lines and columns count from 1. Two blanks, B, a blank and INTEGER take 11 columns, the
    // first comma is the 12th and the unexpected second one the 13th.
    QCOMPARE(sequence[0].ErrorColumn, 13);
    // -104 is the SQL code Firebird gives for a syntax error such as an unknown token.
    QCOMPARE(sequence[0].SQLCode, -104);
    QVERIFY(sequence[0].ErrorMessage.endsWith(QStringLiteral("\nhint")));
}

void TestCompileRunner::varcharWideningKeepsData()
{
    testsupport::TempDatabase database(
        QStringLiteral("CREATE TABLE T (NAME VARCHAR(10)); INSERT INTO T VALUES ('abcdefghij');"));
    QVERIFY2(database.isValid(), qPrintable(database.errorText()));
    fb::Attachment attachment = attach(database);
    TnoxIB_FieldDef def(fieldDatabase());
    def.setTableName(QStringLiteral("T"));
    // A reference to the current values, so the lines below edit the definition in place.
    FieldValues& v = def.current();
    v.name = QStringLiteral("NAME");
    v.sourceName = QStringLiteral("RDB$1");
    v.fieldType = 37;
    // Ten characters of up to four bytes each in UTF8 make a length of 40 bytes.
    v.length = 40;
    v.characterLength = 10;
    v.charsetId = 4;
    v.collationId = 0;
    // Makes the values so far the starting point. Changes are found by comparing with it, so it
    // has to come after the existing column is described and before the first edit.
    def.markLoaded();
    // Only the length is meant to change, from 10 to 20 characters; character set and collation
    // repeat the loaded values.
    def.SetTypeFromList(9, 20, 0, 0, -1, -1, 4, 0, false);
    TCompileSequence sequence(quote);
    def.CompileColumnTypeChange(sequence);
    CompileRunner runner(attachment, sequence);
    QVERIFY2(runner.run(), qPrintable(sequence[0].ErrorMessage));
    QVERIFY(runner.commit());
    // The type of a column is stored with its domain, here one that Firebird made itself, so the
    // query goes through RDB$FIELD_SOURCE to RDB$FIELDS.
    QCOMPARE(scalar(attachment, "select RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS RF join RDB$FIELDS F on "
                                "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE where RF.RDB$RELATION_NAME = 'T'")
                 .toInt(),
             20);
    // The value fills all ten characters of the old length, so any loss on the way would show.
    QCOMPARE(scalar(attachment, "select NAME from T"), QStringLiteral("abcdefghij"));
}

void TestCompileRunner::notNullOnFilledColumn()
{
    // The column already holds a row, and its value is not null, so the new constraint can be met.
    testsupport::TempDatabase database(QStringLiteral("CREATE TABLE T (Q INTEGER); INSERT INTO T VALUES (5);"));
    QVERIFY2(database.isValid(), qPrintable(database.errorText()));
    fb::Attachment attachment = attach(database);
    TnoxIB_FieldDef def(fieldDatabase());
    def.setTableName(QStringLiteral("T"));
    def.current().name = QStringLiteral("Q");
    def.current().sourceName = QStringLiteral("RDB$1");
    def.current().fieldType = 8;
    def.current().length = 4;
    def.markLoaded();
    // Set after markLoaded and thus the one difference, which has to give exactly one step.
    def.current().notNull = true;
    TCompileSequence sequence(quote);
    def.CompileColumnChanges(sequence);
    QCOMPARE(sequence.count(), 1);
    CompileRunner runner(attachment, sequence);
    QVERIFY2(runner.run(), qPrintable(sequence[0].ErrorMessage));
    QVERIFY(runner.commit());
    // For a column the flag is read from RDB$RELATION_FIELDS; the domain test below reads it from
    // RDB$FIELDS.
    QCOMPARE(scalar(attachment, "select RDB$NULL_FLAG from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'T'").toInt(), 1);
    QCOMPARE(scalar(attachment, "select Q from T").toInt(), 5);
}

void TestCompileRunner::domainDefaultAndTypeChangesRun()
{
    testsupport::TempDatabase database(QStringLiteral(
        "CREATE DOMAIN D_CODE AS VARCHAR(10) DEFAULT 'a' CHECK (VALUE <> ''); CREATE TABLE T (C D_CODE);"
        "INSERT INTO T VALUES ('x');"));
    QVERIFY2(database.isValid(), qPrintable(database.errorText()));
    fb::Attachment attachment = attach(database);
    TnoxIB_FieldDef def(fieldDatabase());
    FieldValues& v = def.current();
    // For a domain both names are the same, while a table column has its own name and that of the
    // domain behind it.
    v.name = v.sourceName = QStringLiteral("D_CODE");
    v.fieldType = 37;
    v.length = 40;
    v.characterLength = 10;
    v.charsetId = 4;
    v.collationId = 0;
    // The default and the check are held without their keywords. The database stores them as
    // DEFAULT 'b' and CHECK (VALUE > 'a'), as the queries at the end show.
    v.defaultValue = QStringLiteral("'a'");
    v.check = QStringLiteral("VALUE <> ''");
    def.markLoaded();
    // The first round changes just the default, so the steps for it can be counted alone.
    v.defaultValue = QStringLiteral("'b'");
    TCompileSequence sequence(quote);
    def.CompileDomainChanges(sequence);
    // A new default takes two steps, dropping the old one and then setting the new one, in that
    // order.
    QCOMPARE(sequence.count(), 2);
    QCOMPARE(sequence[0].Kind, TCompileStatementKind::DropDomainDefault);
    QCOMPARE(sequence[1].Kind, TCompileStatementKind::DomainDefault);

    // The second round changes type, check and description as well. Its last argument, true here
    // and false in the varchar test, makes the domain NOT NULL, as the null flag read below
    // confirms.
    def.SetTypeFromList(9, 30, 0, 0, -1, -1, 4, 0, true);
    v.check = QStringLiteral("VALUE > 'a'");
    v.description = QStringLiteral("codes");
    def.CompileDomainChanges(sequence);
    CompileRunner runner(attachment, sequence);
    // Without a failure the index is -1, which qMax turns into 0 so that the message still names a
    // valid step.
    QVERIFY2(runner.run(), qPrintable(sequence[qMax(0, sequence.FirstErrorIndex())].ErrorMessage));
    QVERIFY(runner.commit());
    const QString where = QStringLiteral(" from RDB$FIELDS where RDB$FIELD_NAME = 'D_CODE'");
    QCOMPARE(scalar(attachment, "select RDB$CHARACTER_LENGTH" + where).toInt(), 30);
    QCOMPARE(scalar(attachment, "select RDB$DEFAULT_SOURCE" + where), QStringLiteral("DEFAULT 'b'"));
    QCOMPARE(scalar(attachment, "select RDB$VALIDATION_SOURCE" + where), QStringLiteral("CHECK (VALUE > 'a')"));
    QCOMPARE(scalar(attachment, "select RDB$NULL_FLAG" + where).toInt(), 1);
    QCOMPARE(scalar(attachment, "select RDB$DESCRIPTION" + where), QStringLiteral("codes"));
    // The stored x satisfies the new check, since it sorts after a, and it is kept through all the
    // changes.
    QCOMPARE(scalar(attachment, "select C from T"), QStringLiteral("x"));
}

// No widgets are needed, so a QCoreApplication is enough. The test defined below is already
// declared in the class and runs with the others.
QTEST_GUILESS_MAIN(TestCompileRunner)
// A registration with the reserved-word check off still compiles steps on a table named ORDER.
void TestCompileRunner::keywordNamedTableCompilesWithQuotingOff()
{
    // ORDER and VALUE are reserved words, so the setup script has to quote them itself.
    testsupport::TempDatabase database(QStringLiteral("CREATE TABLE \"ORDER\" (ID INTEGER, \"VALUE\" INTEGER);"));
    QVERIFY2(database.isValid(), qPrintable(database.errorText()));
    fb::Attachment attachment = attach(database);
    // The false switches the reserved-word check off. The steps below still have to produce
    // statements that Firebird accepts for ORDER.
    TCompileSequence sequence([](const QString& name) { return QuoteIdentifier(name, false); });
    // Names are passed in their stored form without quotes; the sequence applies the quoting when
    // it builds the statement.
    sequence.AddRenameColumn(QStringLiteral("ORDER"), QStringLiteral("VALUE"), QStringLiteral("AMOUNT"));
    sequence.AddCreateIndex(QStringLiteral("ORDER"), QStringLiteral("IX_ORDER"), false, true, {QStringLiteral("ID")});
    CompileRunner runner(attachment, sequence);
    // FirstErrorIndex is tested before it is used, because -1 is not a valid index into the
    // sequence.
    QVERIFY2(runner.run(), qPrintable(sequence.FirstErrorIndex() >= 0 ? sequence[sequence.FirstErrorIndex()].ErrorMessage
                                                                       : QString()));
    // The result is kept so that its message can be shown if the commit fails. Firebird builds an
    // index at commit, so an error may still turn up here.
    const kito::Result<> committed = runner.commit();
    QVERIFY2(committed, qPrintable(committed.errorMessage()));
    // In the system tables the name is ordinary text, so ORDER needs no double quotes here.
    QCOMPARE(scalar(attachment, "select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'ORDER' "
                                "and RDB$FIELD_NAME = 'AMOUNT'").toInt(), 1);
    QCOMPARE(scalar(attachment, "select count(*) from RDB$INDICES where RDB$RELATION_NAME = 'ORDER'").toInt(), 1);
}

#include "tst_compilerunner.moc"
