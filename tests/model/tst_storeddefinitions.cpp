// What the catalogue holds of a definition an editor writes whole: the text stays the same when
// an ALTER states the same definition again (the server renames a routine's parameter domains)
// and differs after any change; a compile expecting the loaded text runs nothing once another
// connection has changed it, runs again against what was read when the user writes over it, and
// reads in its own transaction what its commit stores.
#include "model/CatalogueSession.h"
#include "model/CompileRunner.h"
#include "model/LoadedDefinitions.h"
#include "model/StoredDefinition.h"
#include "support/TempDatabase.h"

#include "fb/Attachment.h"
#include "fb/Transaction.h"

#include <QtTest>

using namespace model;

namespace {

// Each call opens a connection of its own, which lets one test play two users on the same database
// file.
fb::Attachment attach(const testsupport::TempDatabase& database)
{
    return fb::Attachment::attach(database.path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")});
}

// Runs one statement in a transaction of its own and commits it before returning, so that a read
// started afterwards on either connection sees the change.
void execute(fb::Attachment& attachment, const QString& sql)
{
    fb::Transaction transaction(attachment);
    transaction.start();
    attachment.executeImmediate(transaction, sql);
    transaction.commit();
}

// Reads the definition through a new session each time, so nothing is carried over from an earlier
// read. The error handler keeps the last message for the warning below.
StoredDefinition read(fb::Attachment& attachment, const DefinitionKey& key)
{
    CatalogueSession session(attachment);
    QString failure;
    session.setErrorHandler([&failure](const QString&, const QString& message) { failure = message; });
    const std::optional<StoredDefinition> stored = ReadStoredDefinition(session, key);
    if (!stored)
        qWarning() << "read failed:" << failure;
    // The marker text keeps a failed read apart from an absent object: it does not equal a default
    // StoredDefinition, so missingObjectReadsAsAbsent cannot pass on an error.
    return stored.value_or(StoredDefinition{false, QStringLiteral("<read failed>")});
}

// Holds at least one object of each kind the tests read. Tables come before the foreign key, view
// and trigger that refer to them, and SET TERM changes the terminator so that the semicolons
// inside PSQL bodies do not end a statement.
const char* const Schema = R"(
CREATE DOMAIN D_AMOUNT AS NUMERIC(15,2) DEFAULT 0 CHECK (VALUE >= 0);
CREATE TABLE T1 (ID INTEGER NOT NULL, C1 VARCHAR(10), C2 D_AMOUNT, CONSTRAINT PK_T1 PRIMARY KEY (ID),
  CONSTRAINT CK_T1 CHECK (C1 <> ''));
CREATE TABLE T2 (ID INTEGER NOT NULL PRIMARY KEY, T1_ID INTEGER, CONSTRAINT FK_T2 FOREIGN KEY (T1_ID) REFERENCES T1 (ID));
CREATE EXCEPTION E_FAIL 'Failed';
CREATE VIEW V1 (ID, C1) AS SELECT ID, C1 FROM T1;
SET TERM ^ ;
CREATE PROCEDURE P_SUM (A INTEGER = 1, B VARCHAR(5) = 'x') RETURNS (S INTEGER) AS BEGIN S = A; SUSPEND; END^
CREATE FUNCTION F_TWICE (X INTEGER) RETURNS INTEGER AS BEGIN RETURN X * 2; END^
CREATE TRIGGER T1_BI FOR T1 ACTIVE BEFORE INSERT POSITION 0 AS BEGIN NEW.C1 = 'a'; END^
SET TERM ; ^
COMMENT ON PROCEDURE P_SUM IS 'sums';
)";

// The table is given for columns and constraints, which are looked up within one; the other kinds
// leave it empty.
DefinitionKey key(ObjectKind kind, const QString& name, const QString& table = {},
                  DefinitionPart part = DefinitionPart::Whole)
{
    return {.kind = kind, .name = name, .table = table, .part = part};
}

} // namespace

// Every test creates a temporary database from Schema, so the DDL that one test or data row
// commits does not reach the next.
class TestStoredDefinitions : public QObject {
    Q_OBJECT
private slots:
    // Per kind: the statement that states the loaded definition again, and one that changes it.
    void sameStatementKeepsTheTextAndAChangeDoesNot_data()
    {
        // The kind travels as an int, a type QTest can store without further declarations, and is
        // cast back to ObjectKind in the test.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("description");
        QTest::addColumn<QString>("same");
        QTest::addColumn<QString>("changed");
        QTest::newRow("procedure") << int(ObjectKind::Procedure) << "P_SUM" << "" << false
                                   << "ALTER PROCEDURE P_SUM (A INTEGER = 1, B VARCHAR(5) = 'x') RETURNS (S INTEGER) "
                                      "AS BEGIN S = A; SUSPEND; END"
                                   << "ALTER PROCEDURE P_SUM (A INTEGER = 2, B VARCHAR(5) = 'x') RETURNS (S INTEGER) "
                                      "AS BEGIN S = A; SUSPEND; END";
        // Only the length of B changes, from 5 to 6. The body stays the same, so the text has to
        // cover parameter types as well as source.
        QTest::newRow("procedure's parameter type")
            << int(ObjectKind::Procedure) << "P_SUM" << "" << false
            << "ALTER PROCEDURE P_SUM (A INTEGER = 1, B VARCHAR(5) = 'x') RETURNS (S INTEGER) AS BEGIN S = A; SUSPEND; END"
            << "ALTER PROCEDURE P_SUM (A INTEGER = 1, B VARCHAR(6) = 'x') RETURNS (S INTEGER) AS BEGIN S = A; SUSPEND; END";
        QTest::newRow("function") << int(ObjectKind::PsqlFunction) << "F_TWICE" << "" << false
                                  << "ALTER FUNCTION F_TWICE (X INTEGER) RETURNS INTEGER AS BEGIN RETURN X * 2; END"
                                  << "ALTER FUNCTION F_TWICE (X BIGINT) RETURNS INTEGER AS BEGIN RETURN X * 2; END";
        QTest::newRow("trigger's position") << int(ObjectKind::Trigger) << "T1_BI" << "" << false
                                            << "ALTER TRIGGER T1_BI ACTIVE BEFORE INSERT POSITION 0 AS BEGIN NEW.C1 = 'a'; END"
                                            << "ALTER TRIGGER T1_BI POSITION 5";
        // These statements name nothing but the activity, so the trigger's body and position stay
        // as they were.
        QTest::newRow("trigger's activity") << int(ObjectKind::Trigger) << "T1_BI" << "" << false
                                            << "ALTER TRIGGER T1_BI ACTIVE" << "ALTER TRIGGER T1_BI INACTIVE";
        QTest::newRow("view") << int(ObjectKind::View) << "V1" << "" << false
                              << "ALTER VIEW V1 (ID, C1) AS SELECT ID, C1 FROM T1"
                              << "ALTER VIEW V1 (ID, C1) AS SELECT ID, C1 FROM T1 WHERE ID > 0";
        QTest::newRow("exception") << int(ObjectKind::Exception) << "E_FAIL" << "" << false
                                   << "ALTER EXCEPTION E_FAIL 'Failed'" << "ALTER EXCEPTION E_FAIL 'Failed!'";
        QTest::newRow("domain") << int(ObjectKind::Domain) << "D_AMOUNT" << "" << false
                                << "ALTER DOMAIN D_AMOUNT SET DEFAULT 0" << "ALTER DOMAIN D_AMOUNT SET DEFAULT 1";
        QTest::newRow("column") << int(ObjectKind::Column) << "C1" << "T1" << false
                                << "ALTER TABLE T1 ALTER C1 TYPE VARCHAR(10)" << "ALTER TABLE T1 ALTER C1 TYPE VARCHAR(12)";
        // C1 is already the second column of T1, so moving it to position 2 changes nothing.
        QTest::newRow("column's default") << int(ObjectKind::Column) << "C1" << "T1" << false
                                          << "ALTER TABLE T1 ALTER C1 POSITION 2"
                                          << "ALTER TABLE T1 ALTER C1 SET DEFAULT 'z'";
        // A constraint has no ALTER that states it again, so a comment on its table stands in as
        // the harmless statement. The change drops the constraint, and the later read then finds
        // it absent.
        QTest::newRow("check constraint") << int(ObjectKind::Constraint) << "CK_T1" << "T1" << false
                                          << "COMMENT ON TABLE T1 IS NULL"
                                          << "ALTER TABLE T1 DROP CONSTRAINT CK_T1";
        QTest::newRow("foreign key") << int(ObjectKind::Constraint) << "FK_T2" << "T2" << false
                                     << "COMMENT ON TABLE T2 IS NULL"
                                     << "ALTER TABLE T2 DROP CONSTRAINT FK_T2";
        QTest::newRow("description") << int(ObjectKind::Procedure) << "P_SUM" << "" << true
                                     << "COMMENT ON PROCEDURE P_SUM IS 'sums'" << "COMMENT ON PROCEDURE P_SUM IS 'sums up'";
        // C1 starts without a description, so the loaded text is empty here, and setting it to
        // NULL keeps it so.
        QTest::newRow("column's description") << int(ObjectKind::Column) << "C1" << "T1" << true
                                              << "COMMENT ON COLUMN T1.C1 IS NULL" << "COMMENT ON COLUMN T1.C1 IS 'x'";
    }
    void sameStatementKeepsTheTextAndAChangeDoesNot()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, table);
        QFETCH(bool, description);
        QFETCH(QString, same);
        QFETCH(QString, changed);
        testsupport::TempDatabase database(QString::fromLatin1(Schema));
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment attachment = attach(database);
        const DefinitionKey object =
            key(ObjectKind(kind), name, table, description ? DefinitionPart::Description : DefinitionPart::Whole);
        // This is what an editor would have loaded; both later reads are compared with it.
        const StoredDefinition loaded = read(attachment, object);
        QVERIFY(loaded.exists);
        // Only a description may be empty: an object can exist without one.
        QVERIFY(!loaded.text.isEmpty() || description);
        execute(attachment, same);
        // Compares whole definitions, so a generated name that the server renews on ALTER would
        // fail this if it got into the text.
        QCOMPARE(read(attachment, object), loaded);
        execute(attachment, changed);
        QVERIFY(read(attachment, object) != loaded);
    }

    void missingObjectReadsAsAbsent()
    {
        testsupport::TempDatabase database(QString::fromLatin1(Schema));
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment attachment = attach(database);
        // An absent object equals a default StoredDefinition, and the read itself does not count
        // as failed.
        QCOMPARE(read(attachment, key(ObjectKind::Procedure, QStringLiteral("P_NONE"))), StoredDefinition{});
        // C1 exists in T1 but not in T2, so this fails if the lookup goes by column name alone.
        QCOMPARE(read(attachment, key(ObjectKind::Column, QStringLiteral("C1"), QStringLiteral("T2"))),
                 StoredDefinition{});
    }

    // The editor read P_SUM; another connection commits its own ALTER; the compile expecting
    // what the editor read runs none of its steps and names the procedure; once the user writes
    // over it, the check is made against what was read and the compile commits, and what it
    // wrote is what the editor holds next.
    void compileRunsNothingOverAnotherConnectionsChange()
    {
        testsupport::TempDatabase database(QString::fromLatin1(Schema));
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment editor = attach(database);
        fb::Attachment other = attach(database);
        const DefinitionKey procedure = key(ObjectKind::Procedure, QStringLiteral("P_SUM"));
        LoadedDefinitions loaded;
        {
            // The session lasts only for this read. LoadedDefinitions keeps the result itself and
            // is asked about it after the session has gone.
            CatalogueSession session(editor);
            loaded.note(&session, procedure);
        }
        QVERIFY(loaded.holds(procedure));
        // This version drops B and adds C, so it differs from the loaded one in its parameters as
        // well as its body.
        execute(other, QStringLiteral("ALTER PROCEDURE P_SUM (A INTEGER = 7, C INTEGER = 3) RETURNS (S INTEGER) AS "
                                      "BEGIN S = A + C; SUSPEND; END"));
        const QString mine = QStringLiteral("ALTER PROCEDURE P_SUM (A INTEGER = 1) RETURNS (S INTEGER) AS BEGIN S = -A; "
                                            "SUSPEND; END");
        TCompileSequence sequence;
        sequence.AddAlterProcedure(QStringLiteral("P_SUM"), mine);
        // Ties the loaded definition to the sequence; the runner compares it with the catalogue in
        // begin(), before any step.
        loaded.expect(sequence, procedure);
        {
            CompileRunner runner(editor, sequence);
            // The refusal leaves two things behind: the changed keys in the sequence, for the
            // question to the user, and a runner that is not active.
            QVERIFY(!runner.begin());
            QCOMPARE(sequence.changedDefinitions(), std::vector<DefinitionKey>{procedure});
            QVERIFY(!runner.isActive());
            // A run without the question fails its first step with the reason, and runs nothing.
            QVERIFY(!runner.run());
            QVERIFY2(sequence[0].ErrorMessage.contains(QLatin1String("procedure P_SUM")), qPrintable(sequence[0].ErrorMessage));
            QVERIFY(!runner.canCommit());
        }
        // The other connection's body is still in place, which shows that the editor's ALTER did
        // not run.
        QVERIFY(read(other, procedure).text.contains(QLatin1String("S = A + C")));
        // The other session ends: while it stays, the server holds its new procedure in use.
        other.detach();

        // From here on the sequence expects the other connection's version, so the next begin()
        // passes as long as nobody has changed the procedure again.
        sequence.AcceptChangedDefinitions();
        // The first runner ended with its block; this one starts afresh on the same connection and
        // sequence.
        CompileRunner runner(editor, sequence);
        QVERIFY(runner.begin());
        QVERIFY2(runner.run(), qPrintable(sequence[0].ErrorMessage));
        const kito::Result<> committed = runner.commit();
        QVERIFY2(committed.ok(), qPrintable(committed.errorMessage()));
        // Must follow the commit: only then is the text that the sequence read back really what
        // the catalogue holds.
        loaded.takeWritten(sequence);
        // The connection was detached above, so a new one is opened to read the result
        // independently of the editor's.
        if (!other.isAttached())
            other = attach(database);
        const StoredDefinition stored = read(other, procedure);
        QVERIFY(stored.text.contains(QLatin1String("S = -A")));
        // The editor's copy must equal what a separate connection reads, or its next compile would
        // report a change that nobody made.
        QCOMPARE(loaded.loaded(procedure), std::optional<StoredDefinition>(stored));
    }

    // A recompile in the dialog checks again: a change committed meanwhile fails it.
    void recompileChecksAgain()
    {
        testsupport::TempDatabase database(QString::fromLatin1(Schema));
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment editor = attach(database);
        fb::Attachment other = attach(database);
        const DefinitionKey view = key(ObjectKind::View, QStringLiteral("V1"));
        LoadedDefinitions loaded;
        {
            CatalogueSession session(editor);
            loaded.note(&session, view);
        }
        TCompileSequence sequence;
        // Schema has no table T2X, so this first compile is bound to fail and leaves a step to
        // recompile.
        sequence.AddAlterView(QStringLiteral("V1"), QStringLiteral("ALTER VIEW V1 (ID, C1) AS SELECT ID, C1 FROM T2X"));
        loaded.expect(sequence, view);
        CompileRunner runner(editor, sequence);
        // Nothing has changed since the view was noted, so the check passes at this point.
        QVERIFY(runner.begin());
        QVERIFY(!runner.run());
        // Commits while the runner is between its failed run and the recompile, having neither
        // committed nor rolled back.
        execute(other, QStringLiteral("ALTER VIEW V1 (ID, C1) AS SELECT ID, C1 FROM T1 WHERE ID > 1"));
        // This text would compile by itself, so a failure now has to come from the repeated check,
        // as the message below confirms.
        sequence[0].SQLText = QStringLiteral("ALTER VIEW V1 (ID, C1) AS SELECT ID, C1 FROM T1");
        QVERIFY(!runner.recompile());
        QVERIFY2(sequence[0].ErrorMessage.contains(QLatin1String("Another connection changed view V1")),
                 qPrintable(sequence[0].ErrorMessage));
        // Ends the runner's work before the final read, which shows that the other connection's
        // view was not overwritten.
        runner.rollback();
        QVERIFY(read(other, view).text.contains(QLatin1String("ID > 1")));
    }
};

QTEST_GUILESS_MAIN(TestStoredDefinitions)
#include "tst_storeddefinitions.moc"
