/*
 * Runs DuplicateField() against a real temporary database and checks both what the server holds
 * afterwards and what the function asked of its host. host() supplies the callbacks: questions are
 * answered from prepared members, SQL steps are executed and recorded, and errors and change
 * notices are collected in lists. A test sets the answers, makes the call, then reads the records
 * and selects the new column. init() builds a new database and empties the records before each
 * test, because the tests alter the table.
 */
#include "shell/FieldDuplication.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "model/NameFormat.h"
#include "model/Quoting.h"
#include "support/TempDatabase.h"

#include <QtTest>

using namespace shell;

namespace {

// "Name" is quoted to keep its mixed case, which gives the quoting tests a column that needs
// quotes. Bob's empty salary shows whether a copy keeps NULL.
const char* const Schema = "CREATE TABLE EMP (ID INTEGER NOT NULL PRIMARY KEY, \"Name\" VARCHAR(30), SALARY NUMERIC(9,2));\n"
                           "INSERT INTO EMP VALUES (1, 'Ann', 1000.50);\n"
                           "INSERT INTO EMP VALUES (2, 'Bob', NULL);\n"
                           "COMMIT;\n";

} // namespace

class FieldDuplicationTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<testsupport::TempDatabase> m_database;
    fb::Attachment m_attachment;
    QStringList m_names;          // answers to the name question, in order
    // The answer to each yes/no question, which here decides whether the data is copied too.
    bool m_copyData = true;
    int m_namesAsked = 0;
    // The name proposed at each question, noted before the answer replaces it.
    QStringList m_defaults;
    // One entry for each call of runSteps(), failed ones included, so its size is the number of
    // transactions tried.
    std::vector<std::vector<DuplicateFieldStep>> m_runs;
    QStringList m_notices;
    QStringList m_errors;

    // Written by hand to match Schema. DuplicateField() is given this list, so it can be out of
    // step with the server; failedAddSkipsTheCopy() relies on that.
    const std::vector<DuplicateFieldColumn> m_columns = {
        {"ID", "INTEGER NOT NULL"}, {"Name", "VARCHAR(30)"}, {"SALARY", "NUMERIC(9,2)"}};

    // Runs the steps as the compile dialog would: one transaction, committed when all succeed.
    bool runSteps(const std::vector<DuplicateFieldStep>& steps)
    {
        // Recorded before anything executes, so that a failing run is counted as well.
        m_runs.push_back(steps);
        fb::Transaction transaction(m_attachment);
        try {
            transaction.start();
            for (const DuplicateFieldStep& step : steps)
                m_attachment.executeImmediate(transaction, step.text);
            transaction.commit();
            return true;
        } catch (const fb::FbError& error) {
            // The exception skips the commit. The message goes to the log only, since some tests
            // expect the failure.
            qInfo() << "step failed:" << error.what();
            return false;
        }
    }

    DuplicateFieldHost host()
    {
        DuplicateFieldHost h;
        // The parameter carries the proposed name in and the answer out. When the prepared answers
        // run out it returns false, which counts as cancelling; a test with no answers cancels at
        // the first question.
        h.askNewName = [this](QString& name) {
            ++m_namesAsked;
            m_defaults << name;
            if (m_names.isEmpty())
                return false;
            name = m_names.takeFirst();
            return true;
        };
        h.askYesNo = [this](const QString&) { return m_copyData; };
        h.formatName = [](const QString& name) { return model::QuoteIdentifier(name, true); };
        h.runSteps = [this](const std::vector<DuplicateFieldStep>& steps, const QString& caption) {
            // QCOMPARE contains a plain return on failure, which does not fit a lambda returning
            // bool, so it sits in a void lambda of its own. A wrong caption fails the test, but
            // the steps still run.
            [&] { QCOMPARE(caption, QStringLiteral("Duplicate field...")); }();
            return runSteps(steps);
        };
        h.showError = [this](const QString& message) { m_errors << message; };
        h.notifyObjectChanged = [this](const QString& name, int type, int part) {
            m_notices << QStringLiteral("%1/%2/%3").arg(name, QString::number(type), QString::number(part));
        };
        return h;
    }

    // Reads the first column of each row as text, NULL as "<null>". It uses a new transaction, so
    // it sees what runSteps() has committed.
    QStringList column(const QString& sql)
    {
        QStringList values;
        fb::Transaction transaction(m_attachment);
        transaction.start();
        fb::Statement select(m_attachment);
        select.prepare(transaction, sql);
        select.execute();
        while (select.fetch())
            values << select.getString(0).value_or(QStringLiteral("<null>"));
        transaction.commit();
        return values;
    }

private slots:
    void init()
    {
        m_database = std::make_unique<testsupport::TempDatabase>(QString::fromLatin1(Schema));
        QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
        m_attachment = fb::Attachment::attach(m_database->path(), {QStringLiteral("user_name=SYSDBA"),
                                                                   QStringLiteral("lc_ctype=UTF8")});
        m_names.clear();
        m_copyData = true;
        m_namesAsked = 0;
        m_defaults.clear();
        m_runs.clear();
        m_notices.clear();
        m_errors.clear();
    }

    void cleanup()
    {
        // The connection is let go before the database it is attached to is removed.
        m_attachment = fb::Attachment();
        m_database.reset();
    }

    void copiesTheColumnsData()
    {
        m_names = {QStringLiteral("SALARY_COPY")};
        QCOMPARE(DuplicateField(QStringLiteral("EMP"), m_columns, QStringLiteral("SALARY"), host()),
                 QStringLiteral("SALARY_COPY"));
        QCOMPARE(column(QStringLiteral("SELECT SALARY_COPY FROM EMP ORDER BY ID")),
                 QStringList({"1000.50", "<null>"}));
        // Adding and copying are two runs, so the new column is committed before the update names
        // it. Only one notice follows, for table EMP.
        QCOMPARE(m_runs.size(), size_t(2));
        QCOMPARE(m_runs[0][0].kind, DuplicateFieldStep::Kind::Duplicate);
        QCOMPARE(m_runs[0][0].text, QStringLiteral("alter table EMP add SALARY_COPY NUMERIC(9,2)"));
        QCOMPARE(m_runs[1][0].text, QStringLiteral("update EMP set SALARY_COPY=SALARY"));
        QCOMPARE(m_notices, QStringList({"EMP/1/10"}));
    }

    // Unquoted, the server would fold the name to NAME2, and the select on "Name2" would not find
    // it.
    void mixedCaseNamesAreQuoted()
    {
        m_names = {QStringLiteral("Name2")};
        QCOMPARE(DuplicateField(QStringLiteral("EMP"), m_columns, QStringLiteral("Name"), host()),
                 QStringLiteral("Name2"));
        QCOMPARE(column(QStringLiteral("SELECT \"Name2\" FROM EMP ORDER BY ID")), QStringList({"Ann", "Bob"}));
    }

    void takenNameAsksAgain()
    {
        // "salary" is refused although quoted it would differ from SALARY, so the check ignores
        // case. "ID" is taken as well and PAY is accepted, which makes three questions. Each
        // proposes SALARY_new again, not the rejected answer.
        m_names = {QStringLiteral("salary"), QStringLiteral("ID"), QStringLiteral("PAY")};
        m_copyData = false;
        QCOMPARE(DuplicateField(QStringLiteral("EMP"), m_columns, QStringLiteral("SALARY"), host()),
                 QStringLiteral("PAY"));
        QCOMPARE(m_namesAsked, 3);
        QCOMPARE(m_defaults, QStringList(3, QStringLiteral("SALARY_new")));
        QCOMPARE(m_runs.size(), size_t(1)); // no data copy asked for
        QCOMPARE(column(QStringLiteral("SELECT PAY FROM EMP ORDER BY ID")), QStringList({"<null>", "<null>"}));
    }

    void cancelledOrUnknownColumnDoesNothing()
    {
        // No answers are prepared, so the first call is cancelled at the name question. The second
        // names a column that is not in the list.
        QCOMPARE(DuplicateField(QStringLiteral("EMP"), m_columns, QStringLiteral("SALARY"), host()), QString());
        QCOMPARE(DuplicateField(QStringLiteral("EMP"), m_columns, QStringLiteral("NOPE"), host()), QString());
        QVERIFY(m_runs.empty());
        QVERIFY(m_notices.isEmpty());
    }

    void failedAddSkipsTheCopy()
    {
        // The column list is stale: the server already has the column.
        m_names = {QStringLiteral("ID2")};
        // Adds ID2 behind the back of m_columns, so the name passes the check for taken names and
        // only the server refuses it. The record is then cleared so that this run is not counted.
        QVERIFY(runSteps({{DuplicateFieldStep::Kind::Query, {}, QStringLiteral("alter table EMP add ID2 INTEGER")}}));
        m_runs.clear();
        QCOMPARE(DuplicateField(QStringLiteral("EMP"), m_columns, QStringLiteral("ID"), host()), QString());
        // A data copy was wanted, but only the failed add was run; no update and no notice follow
        // it.
        QCOMPARE(m_runs.size(), size_t(1));
        QVERIFY(m_notices.isEmpty());
    }

    // Dialect 1 has no quoted names: a table, source or new name that would need quotes is
    // refused with a message naming it, and nothing runs.
    void dialectOneRefusesNamesThatNeedQuotes_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("refused");
        // Shows when the refusal comes: 0 means the source column stops it before the question, 1
        // means the answer is refused without asking again.
        QTest::addColumn<int>("namesAsked");
        QTest::newRow("source column") << "Name" << QStringList{"NAME2"} << "\"Name\"" << 0;
        QTest::newRow("new name in lower case") << "SALARY" << QStringList{"pay"} << "\"pay\"" << 1;
        QTest::newRow("new name a reserved word") << "SALARY" << QStringList{"SELECT"} << "\"SELECT\"" << 1;
    }

    void dialectOneRefusesNamesThatNeedQuotes()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, answers);
        QFETCH(QString, refused);
        QFETCH(int, namesAsked);
        m_names = answers;
        DuplicateFieldHost dialectOne = host();
        // Replaces only the name formatting; the other callbacks still record, which is how the
        // test sees that nothing ran.
        dialectOne.formatName = [](const QString& name) { return model::FormatName(name, 1); };
        QCOMPARE(DuplicateField(QStringLiteral("EMP"), m_columns, source, dialectOne), QString());
        QCOMPARE(m_namesAsked, namesAsked);
        QVERIFY(m_runs.empty());
        QVERIFY(m_notices.isEmpty());
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors[0].contains(refused) && m_errors[0].contains(QStringLiteral("dialect 1")),
                 qPrintable(m_errors[0]));
    }

    void dialectOneKeepsBareNames()
    {
        m_names = {QStringLiteral("SALARY2")};
        DuplicateFieldHost dialectOne = host();
        dialectOne.formatName = [](const QString& name) { return model::FormatName(name, 1); };
        QCOMPARE(DuplicateField(QStringLiteral("EMP"), m_columns, QStringLiteral("SALARY"), dialectOne),
                 QStringLiteral("SALARY2"));
        QVERIFY(m_errors.isEmpty());
        // SALARY2 is upper case and not reserved, so dialect 1 takes it without quotes and the add
        // and the copy both go through.
        QCOMPARE(m_runs[0][0].text, QStringLiteral("alter table EMP add SALARY2 NUMERIC(9,2)"));
        QCOMPARE(column(QStringLiteral("SELECT SALARY2 FROM EMP ORDER BY ID")), QStringList({"1000.50", "<null>"}));
    }
};

// No widgets are used, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(FieldDuplicationTest)
#include "tst_fieldduplication.moc"
