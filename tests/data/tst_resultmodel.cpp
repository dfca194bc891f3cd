// The result model on embedded databases: pages fetched on demand, exact values of every
// type, edits posted with bound values and seen by isql-fb after the commit, server errors
// keeping the row in edit, key-less tables edited through the database key, and a big
// fetch stopped within a second while the UI thread keeps turning.
#include "../model/ConnectionFixture.h"
#include "data/BlobContent.h"
#include "data/DataRoles.h"
#include "data/GridProxyModel.h"
#include "data/ResultModel.h"
#include "data/ResultModelDataset.h"
#include "data/ExportError.h"
#include "data/FloatText.h"
#include "data/InsertScriptWriter.h"
#include "data/TVASCIIExport.h"
#include "model/BackgroundConnection.h"
#include "support/EventWaits.h"
#include "support/PrepareCount.h"
#include "support/TempDatabase.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/TimeOfDay.h"
#include "model/BackgroundJob.h"

#include <QBuffer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>

using data::ResultModel;
using model::BackgroundConnection;

namespace {

// The script runs once and its tables are shared by the tests below, so a committed change in one
// test is the starting point of the next. SET TERM switches the terminator to ^ because the block
// and the trigger hold semicolons of their own. MOMENTS pairs 2024-04-03 with 2024-03-04 so that a
// day and month read the wrong way round give the other row's date, not an error.
const QString Schema = QStringLiteral(
    "CREATE TABLE NUMBERS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20));\n"
    "SET TERM ^;\n"
    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
    "  WHILE (I <= 1000) DO BEGIN INSERT INTO NUMBERS VALUES (:I, 'N' || :I); I = I + 1; END\n"
    "END^\n"
    "SET TERM ;^\n"
    "CREATE TABLE TYPES (ID INTEGER NOT NULL PRIMARY KEY, FLAG BOOLEAN, BIG BIGINT, MONEY NUMERIC(18,4),\n"
    "  STAMP TIMESTAMP, TXT VARCHAR(40), MEMO BLOB SUB_TYPE TEXT, FIXED CHAR(6));\n"
    "INSERT INTO TYPES VALUES (1, TRUE, 4611686018427387904, -12345678901234.5678,\n"
    "  '2026-12-14 10:11:12.3456', 'Grüße ✓', 'a text BLOB', 'ab');\n"
    "INSERT INTO TYPES (ID) VALUES (2);\n"
    "CREATE TABLE \"it's\" (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30) NOT NULL UNIQUE,\n"
    "  NOTE VARCHAR(30) DEFAULT 'from default');\n"
    "INSERT INTO \"it's\" (ID, NAME) VALUES (1, 'first');\n"
    "INSERT INTO \"it's\" (ID, NAME) VALUES (2, 'second');\n"
    "CREATE TABLE LOOSE (A INTEGER, B VARCHAR(10));\n"
    "INSERT INTO LOOSE VALUES (1, 'one');\n"
    "INSERT INTO LOOSE VALUES (1, 'one');\n"
    "CREATE SEQUENCE G;\n"
    "CREATE TABLE AUTO (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(10));\n"
    "SET TERM ^;\n"
    "CREATE TRIGGER AUTO_BI FOR AUTO BEFORE INSERT AS BEGIN\n"
    "  IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR G; NEW.V = UPPER(NEW.V); END^\n"
    "SET TERM ;^\n"
    "CREATE TABLE BLOBS (ID INTEGER NOT NULL PRIMARY KEY, DATA BLOB SUB_TYPE BINARY, NOTE BLOB SUB_TYPE TEXT);\n"
    "INSERT INTO BLOBS VALUES (1, x'0001FF616263', 'Привет');\n"
    "CREATE TABLE REALS (ID INTEGER NOT NULL PRIMARY KEY, D DOUBLE PRECISION, F FLOAT,\n"
    "  O CHAR(4) CHARACTER SET OCTETS, T VARCHAR(10), N NUMERIC(18,4));\n"
    "INSERT INTO REALS VALUES (1, 1e-307, 0.1, x'00FF6162', 'one', NULL);\n"
    "INSERT INTO REALS VALUES (2, 1, 1, x'01020304', NULL, 0);\n"
    "CREATE TABLE NUMS (ID INTEGER NOT NULL PRIMARY KEY, I INTEGER, S SMALLINT, B BIGINT, N NUMERIC(18,4),\n"
    "  D DOUBLE PRECISION);\n"
    "INSERT INTO NUMS VALUES (1, 1000, 32767, 1000000, 2.75, 2.75);\n"
    "INSERT INTO NUMS VALUES (2, NULL, NULL, NULL, NULL, NULL);\n"
    "CREATE TABLE DAYS (ID INTEGER NOT NULL PRIMARY KEY, D DATE, S TIMESTAMP);\n"
    "INSERT INTO DAYS VALUES (1, '2026-12-14', '2026-12-14 10:11:12');\n"
    "CREATE TABLE MOMENTS (ID INTEGER NOT NULL PRIMARY KEY, D DATE, T TIME, S TIMESTAMP, FL FLOAT);\n"
    "INSERT INTO MOMENTS VALUES (1, '2024-04-03', '10:11:12.3456', '2024-04-03 10:11:12.3456', 0.1);\n"
    "INSERT INTO MOMENTS VALUES (2, '2024-03-04', '09:00:00', '2024-03-04 09:00:00', 0.2);\n"
    "INSERT INTO MOMENTS VALUES (3, '2024-04-13', '23:59:59.9999', '2024-04-13 23:59:59.9999', 0.3);\n"
    "INSERT INTO MOMENTS (ID) VALUES (4);\n"
    "COMMIT;\n");

// The grid's masks of one test case: the date mask, the time mask and the two joined.
data::DisplayFormats datesShownAs(const QString& dateMask)
{
    // The time mask keeps the default of DisplayFormats. With "dd/mm/yyyy" the date-time mask
    // becomes "dd/mm/yyyy hh:mm:ss", where mm is the month in the first half and the minutes after
    // hh.
    data::DisplayFormats formats;
    formats.dateMask = dateMask;
    formats.dateTimeMask = dateMask + QStringLiteral(" hh:mm:ss");
    return formats;
}

// The default role gives the plain edit text, Qt::DisplayRole the text under the masks. A variant
// without text comes out as an empty string, so a test that must tell NULL from an empty string
// asks isNull as well.
QString cell(const ResultModel& model, int row, int column, int role = Qt::EditRole)
{
    return model.data(model.index(row, column), role).toString();
}

// An unknown name gives -1, which is no valid column. Names are compared with their case, so
// unquoted columns are asked for in upper case, as the server stores them.
int columnOf(const ResultModel& model, const QString& name)
{
    return int(model.fieldNames().indexOf(name));
}

} // namespace

// The tests share one database and one connection, and each makes its own ResultModel on it. Qt
// Test runs the slots in the order they are declared, which matters here because some commit. A
// test that posts ends its transaction: by a commit where isql-fb has to see the result, otherwise
// by a rollback that leaves the rows as it found them.
class ResultModelTest : public QObject {
    Q_OBJECT
private:
    // Members are destroyed in reverse order, so the connection goes before the database it has
    // open. Swapping the two declarations would turn that round.
    std::unique_ptr<testsupport::TempDatabase> m_database;
    std::unique_ptr<BackgroundConnection> m_connection;

    // Opens the model on the text (or table) and waits for its first page.
    bool openModel(ResultModel& model, const QString& sql, const QString& table = {})
    {
        // With a table name the model opens as a table's Data page does, which is the mode that
        // can edit a table without a key; with only a text it opens as a query result.
        if (table.isEmpty())
            model.setSqlText(sql);
        else
            model.setTableName(table);
        // Both spies are attached before open() so that no answer can slip past them.
        // QSignalSpy::wait counts only signals that arrive while it waits, so this relies on
        // open() answering later through the event loop.
        QSignalSpy opened(&model, &ResultModel::opened);
        QSignalSpy failed(&model, &ResultModel::openFailed);
        model.open();
        // Only the opened signal ends this wait. A failed open therefore takes the full 20
        // seconds, and its message is then taken from the second spy.
        if (!opened.wait(20000)) {
            // The test itself fails in the caller's QVERIFY, which knows nothing of the cause, so
            // the server's message is put in the log here.
            qWarning() << "open failed:"
                       << (failed.isEmpty() ? QString() : failed.first().first().value<model::BackgroundError>().message);
            return false;
        }
        return true;
    }

    // True means that the row was posted and no postFailed came. False has three causes: post()
    // declined at once, the post did not end within 20 seconds, or the server refused it. Only the
    // last one fills the error text, so an empty text points to the other two.
    bool postAndWait(ResultModel& model, QString* error = nullptr)
    {
        // The spy lives for this one call, so a failure of an earlier post is not counted against
        // this one.
        QSignalSpy failed(&model, &ResultModel::postFailed);
        if (!model.post())
            return false;
        // Waiting on the flag instead of a signal covers success and failure alike, and also a
        // post that has ended before the wait begins, since qWaitFor tests its condition first.
        if (!QTest::qWaitFor([&model] { return !model.isPosting(); }, 20000))
            return false;
        // The string is written on failure only. A caller that uses one string for several posts
        // must not read it after a success, as it may hold older text.
        if (!failed.isEmpty() && error)
            *error = failed.first().first().toString();
        return failed.isEmpty();
    }

    // The result tells that the transaction ended within 20 seconds. The arguments of the signal
    // are not looked at, so a test that needs more checks the model or asks isql-fb.
    bool endTransaction(ResultModel& model, bool commit)
    {
        QSignalSpy ended(&model, &ResultModel::transactionEnded);
        commit ? model.commit() : model.rollback();
        return ended.wait(20000);
    }

    // What isql-fb reads from the database; the embedded engine lets one process at a time
    // open the file, so the connection closes around it.
    QString isql(const QString& statement)
    {
        // A test commits before it calls this, because isql-fb is a process of its own and sees
        // committed rows only. Results opened on the connection before the call are cut off from
        // their cursor, which is why the tests open the model again before they go on editing.
        QSignalSpy closed(m_connection.get(), &BackgroundConnection::closed);
        m_connection->close();
        // QVERIFY returns without a value and cannot stand in a function that returns a string.
        // The reason is returned as if it were output, fails the caller's contains() check and
        // shows in its message.
        if (!closed.wait(20000))
            return QStringLiteral("the connection did not close");
        QString output;
        QString error;
        testsupport::TempDatabase::runIsql({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                            m_database->path()},
                                           statement, &output, &error);
        // The connection has to be open again before returning, or the tests that follow would
        // have nothing to run on.
        QSignalSpy opened(m_connection.get(), &BackgroundConnection::opened);
        m_connection->open(testfixture::embeddedSettings(m_database->path()));
        if (!opened.wait(20000))
            return QStringLiteral("the connection did not open again");
        // The error stream is joined to the output, so a statement that the server refuses is
        // readable in the failing test's message.
        return output + error;
    }

    // A BLOB cell's whole value, or the reason it could not be read.
    bool readBlobAndWait(ResultModel& model, int row, int column, QByteArray* bytes, QString* error = nullptr)
    {
        // Two flags are needed since either callback ends the wait: answered says that one of them
        // ran, read that it was the one with the bytes.
        bool answered = false;
        bool read = false;
        model.readBlob(
            row, column,
            [&](const QByteArray& value) {
                *bytes = value;
                answered = read = true;
            },
            [&](const QString& message) {
                if (error)
                    *error = message;
                answered = true;
            });
        // The wait stands on the left so that read is looked at after a callback had its chance to
        // set it. An answer given inside readBlob, as may happen for bytes the model already
        // holds, passes too, because qWaitFor tests the condition before it waits.
        return QTest::qWaitFor([&answered] { return answered; }, 20000) && read;
    }

private slots:
    // Qt Test runs this once before the tests, and a failed check here keeps them from running, so
    // they can take an open connection for granted.
    void initTestCase()
    {
        // The grid writes and reads numbers in the program's locale: the texts here are English
        // ones whatever the machine's; the cases of another locale set theirs.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_database = std::make_unique<testsupport::TempDatabase>(Schema);
        QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
        m_connection = std::make_unique<BackgroundConnection>();
        // The spy is made on the new object before open() is called, as the wait below needs the
        // signal of this very open.
        QSignalSpy opened(m_connection.get(), &BackgroundConnection::opened);
        m_connection->open(testfixture::embeddedSettings(m_database->path()));
        QVERIFY(opened.wait(20000));
    }

    // Three ways of getting rows follow one another on one result: the first page of 100 with the
    // open, a second one by fetchMore(), then the remaining 800 by fetchAll().
    void fetchesPagesOnDemandAndTheRestOnRequest()
    {
        ResultModel model(m_connection.get());
        // The page size is set before the open, since the open already brings the first page.
        model.setPageRows(100);
        QVERIFY(openModel(model, QStringLiteral("select ID, NAME from NUMBERS order by ID")));
        QCOMPARE(model.rowCount(), 100);
        QVERIFY(model.canFetchMore());
        model.fetchMore();
        QVERIFY(!model.canFetchMore()); // one page at a time
        // The page arrives through the event loop, so the count is polled: 100 rows from the open
        // and 100 more make 200.
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 200, 20000);
        QSignalSpy finished(&model, &ResultModel::fetchFinished);
        model.fetchAll();
        QVERIFY(finished.wait(20000));
        // The argument tells whether the fetch was stopped before its end. It is false here, where
        // the last row was reached, and true in stoppingABigFetchEndsIt.
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(model.rowCount(), 1000);
        QVERIFY(model.atEnd());
        // Rows count from 0 and IDs from 1, so row 999 holds ID 1000.
        QCOMPARE(cell(model, 999, 1), QStringLiteral("N1000"));
        // The display text carries the English thousands mark because initTestCase set that
        // locale; the edit text of the same cell would have none.
        QCOMPARE(model.data(model.index(999, 0), Qt::DisplayRole).toString(), QStringLiteral("1,000"));
        QVERIFY(model.isEditable());
    }

    // An open told of a statement that a job before prepared for its text and kept on the
    // connection runs it without preparing the text again; the next open (a refresh) prepares
    // its own. A statement kept for another text is not taken.
    void openRunsTheStatementPreparedBefore_data()
    {
        // The second column is the number of times the text is prepared during the first open: 0
        // when the kept statement fits and is run, 1 when it was kept for another text and the
        // model has to prepare its own.
        QTest::addColumn<QString>("keptText");
        QTest::addColumn<int>("preparesOfTheFirstOpen");
        const QString sql = QStringLiteral("select ID, NAME from NUMBERS where ID <= 5 order by ID");
        QTest::newRow("prepared for the text") << sql << 0;
        QTest::newRow("prepared for another text") << QStringLiteral("select ID from NUMBERS") << 1;
    }
    void openRunsTheStatementPreparedBefore()
    {
        QFETCH(QString, keptText);
        QFETCH(int, preparesOfTheFirstOpen);
        const QString sql = QStringLiteral("select ID, NAME from NUMBERS where ID <= 5 order by ID");
        const QString keptName = QStringLiteral("kept by an earlier job");
        // The spy exists before the job is submitted, so the job's end is recorded even if it
        // comes quickly.
        QSignalSpy finished(m_connection.get(), &BackgroundConnection::finished);
        // The job runs later on the connection, outside this call, so the text and the name are
        // captured by value. The number returned identifies the job when it finishes.
        const quint64 keeping = m_connection->submit([keptText, keptName](model::BackgroundJob& job) {
            fb::Statement statement(job.attachment());
            statement.prepare(job.transaction(), keptText);
            // The statement is moved into the connection's store. Left as a local it would be
            // destroyed with the job, and the open below would find nothing under the name.
            job.kept().keep(keptName, std::move(statement));
            return QVariant();
        });
        // Other jobs of the shared connection may report through the same signal, so the wait
        // looks for this job's number instead of taking the first signal that comes.
        QVERIFY(QTest::qWaitFor([&finished, keeping] {
            return std::any_of(finished.begin(), finished.end(),
                               [keeping](const QList<QVariant>& job) { return job.first().toULongLong() == keeping; });
        }, 20000));
        // The guard also runs when a QVERIFY leaves the test early, so the kept statement does not
        // stay on the connection for the next data row. The job is not waited for and may run
        // after this function is gone, hence the name captured by value.
        const auto release = qScopeGuard([this, keptName] {
            m_connection->submit([keptName](model::BackgroundJob& job) {
                job.kept().release(keptName);
                return QVariant();
            });
        });

        // Counting begins after the keeping job has ended. In the first data row that job prepares
        // the same text, and counting it would give 1 where 0 is expected.
        testsupport::PrepareCount prepares(sql);
        ResultModel model(m_connection.get());
        model.setSqlText(sql);
        // The model gets only the name. Whether the statement under it was prepared for the
        // model's text is found out during the open, which is what the second data row tests.
        model.setPreparedStatement(keptName);
        QSignalSpy opened(&model, &ResultModel::opened);
        model.open();
        QVERIFY(opened.wait(20000));
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(cell(model, 4, 1), QStringLiteral("N5"));
        QCOMPARE(prepares.count(), preparesOfTheFirstOpen);
        model.open();
        // The same spy serves both opens, as wait() returns for a new signal and not for the one
        // already recorded.
        QVERIFY(opened.wait(20000));
        QCOMPARE(model.rowCount(), 5);
        // The kept statement serves a single open, so the refresh adds one preparation in both
        // cases: 0 becomes 1, and 1 becomes 2.
        QCOMPARE(prepares.count(), preparesOfTheFirstOpen + 1);
    }

    void recordCountIsAskedBeforehand()
    {
        ResultModel model(m_connection.get());
        // The option is set before the open because the count is part of it: the number is checked
        // below right after the open, without another wait.
        model.setCountBeforehand(true);
        QVERIFY(openModel(model, QStringLiteral("select * from NUMBERS where ID <= 300")));
        QCOMPARE(model.serverRecordCount(), 300);
    }

    // The values are picked so that a detour through a less exact type would show. MONEY has 18
    // digits, more than a double keeps, and STAMP uses the last ten-thousandth of a second. Row 2
    // must still be NULL apart from its ID, so this test has to stay ahead of
    // editedValuesRoundTrip, which commits values to that row.
    void valuesStayExact()
    {
        ResultModel model(m_connection.get());
        QVERIFY(openModel(model, QStringLiteral("select * from TYPES order by ID")));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.index(0, columnOf(model, "FLAG")), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(cell(model, 0, columnOf(model, "BIG")), QStringLiteral("4611686018427387904"));
        QCOMPARE(cell(model, 0, columnOf(model, "MONEY")), QStringLiteral("-12345678901234.5678"));
        QCOMPARE(cell(model, 0, columnOf(model, "STAMP")), QStringLiteral("2026-12-14 10:11:12.3456"));
        // The same cell in its two roles: the edit text is in ISO order, the display text follows
        // the grid's mask, and both keep the fraction.
        QCOMPARE(cell(model, 0, columnOf(model, "STAMP"), Qt::DisplayRole), QStringLiteral("12/14/2026 10:11:12.3456"));
        QCOMPARE(cell(model, 0, columnOf(model, "TXT")), QStringLiteral("Grüße ✓"));
        // A CHAR(6) holding "ab" comes from the server padded with four blanks, and the edit text
        // is expected without them.
        QCOMPARE(cell(model, 0, columnOf(model, "FIXED")), QStringLiteral("ab"));
        // The BLOB's text is read when a cell first shows it.
        const QModelIndex memo = model.index(0, columnOf(model, "MEMO"));
        // The first call asks for the text and may return before it is there; the repeated calls
        // go on until the BLOB has been read.
        QTRY_COMPARE_WITH_TIMEOUT(model.data(memo, Qt::DisplayRole).toString(), QStringLiteral("a text BLOB"), 20000);
        // The loop begins at 1 because column 0 is the ID, the one value that row 2 was inserted
        // with.
        for (int column = 1; column < model.columnCount(); ++column) {
            QVERIFY(model.isNull(1, column));
            QVERIFY(model.data(model.index(1, column), data::IsNullRole).toBool());
        }
    }

    // A time or timestamp cell shows the time of day isql shows, its fraction of a second
    // included, in the grid's masks.
    void timeCellsShowTheTimeIsqlShows_data()
    {
        // The literals sit at the ends of what the server can store, where rounding would carry
        // over: 23:59:59.9999 rounded to a whole second would leave the day.
        QTest::addColumn<QString>("literal");
        QTest::newRow("first tick") << "TIME '00:00:00.0001'";
        QTest::newRow("last tick") << "TIME '23:59:59.9999'";
        QTest::newRow("whole second") << "TIME '12:30:15'";
        QTest::newRow("first instant") << "TIMESTAMP '0001-01-01 00:00:00.0001'";
        QTest::newRow("last instant") << "TIMESTAMP '9999-12-31 23:59:59.9999'";
    }
    void timeCellsShowTheTimeIsqlShows()
    {
        QFETCH(QString, literal);
        // The lambda lets the model go out of scope before isql() closes the connection under it.
        // A failed open gives an empty text, in which no time is found.
        const QString shown = [&] {
            ResultModel model(m_connection.get());
            return openModel(model, QStringLiteral("select %1 from RDB$DATABASE").arg(literal))
                ? cell(model, 0, 0, Qt::DisplayRole)
                : QString();
        }();
        const QString stored = isql(QStringLiteral("select %1 from RDB$DATABASE;").arg(literal));
        // The dates are written differently by the grid and by isql-fb, so the time alone is cut
        // out of both texts. The fraction is optional in the pattern.
        static const QRegularExpression time(QStringLiteral("\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?"));
        // The times are compared as values, not as text, so that "12:30:15" and "12:30:15.0000"
        // count as the same time.
        const auto shownTime = fb::TimeOfDay::fromString(time.match(shown).captured());
        const auto storedTime = fb::TimeOfDay::fromString(time.match(stored).captured());
        QVERIFY2(shownTime && storedTime && *shownTime == *storedTime, qPrintable(shown + QStringLiteral(" / ") + stored));
    }

    void floatingCellsShowTheirOwnValue_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("look"); // the expected text, where one form is required
        // The cast settles the type the cell sees. Without it a literal such as 2.5 would reach
        // the model as an exact numeric and not as a floating value.
        const QString precision = QStringLiteral("cast(%1 as double precision)");
        QTest::newRow("tiny") << precision.arg("1e-307") << QString();
        QTest::newRow("negative tiny") << precision.arg("-1e-307") << QString();
        // The value is cast from a string because the minus in a plain -0 is applied to the
        // integer 0, which has no sign to keep.
        QTest::newRow("negative zero") << precision.arg("'-0'") << QStringLiteral("-0");
        QTest::newRow("largest") << precision.arg("1.797e308") << QString();
        // A value the mask would show as another keeps the mask's grouping, with its own decimals.
        QTest::newRow("more decimals than the mask") << precision.arg("123456789.123456") << QStringLiteral("123,456,789.123456");
        QTest::newRow("four decimals") << precision.arg("1234.5678") << QStringLiteral("1,234.5678");
        // 100000 / 3 has no finite decimal form. The expected text is the shortest one that reads
        // back as the same double, 33333.333333333336, with the mask's grouping added.
        QTest::newRow("a third") << precision.arg("100000") + QStringLiteral(" / 3") << QStringLiteral("33,333.333333333336");
        // The mask shows three decimals, so 2.5 is filled up with zeros, as the value stays the
        // same.
        QTest::newRow("fits the mask") << precision.arg("2.5") << QStringLiteral("2.500");
        // The float nearest to 0.1 is about 0.1000000015, so the cell is judged as a float: in
        // single precision "0.100" is the stored value.
        QTest::newRow("float fits the mask") << QStringLiteral("cast(0.1 as float)") << QStringLiteral("0.100");
        QTest::newRow("float tiny") << QStringLiteral("cast(1e-30 as float)") << QString();
    }

    // The grid's text reads back as the stored number, sign included; a value the float mask shows exactly keeps the mask's look.
    void floatingCellsShowTheirOwnValue()
    {
        QFETCH(QString, expression);
        QFETCH(QString, look);
        ResultModel model(m_connection.get());
        QVERIFY(openModel(model, QStringLiteral("select %1 from RDB$DATABASE").arg(expression)));
        const QString shown = cell(model, 0, 0, Qt::DisplayRole);
        bool ok = false;
        const double read = QString(shown).remove(QLatin1Char(',')).toDouble(&ok);
        QVERIFY2(ok, qPrintable(shown));
        // The sort key is the number itself, without any mask, so it serves as the value that the
        // shown text is checked against.
        const double value = model.data(model.index(0, 0), data::SortKeyRole).toDouble();
        const bool single = model.columns().at(0).sqlType == SQL_FLOAT;
        // For a FLOAT both sides are narrowed first. The text "0.100" reads as the double 0.1
        // while the cell holds 0.1 rounded to single precision, and as doubles these two differ.
        QVERIFY2(single ? float(read) == float(value) : read == value, qPrintable(shown));
        // -0.0 == 0.0 is true, so the comparison above would let a lost minus sign pass; the sign
        // bit is therefore checked on its own.
        QCOMPARE(std::signbit(read), std::signbit(value));
        // An empty look means that the form is free and only the value and its sign count, as for
        // 1e-307.
        if (!look.isEmpty())
            QCOMPARE(shown, look);
    }

    // Every value of a DOUBLE column in one form, the mask's grouping and marks, also where the
    // mask's decimals would drop digits: under de_DE with "#,##0.0" 1000 and 1234567.125 show as
    // "1.000,0" and "1.234.567,125", which the cells read back.
    void aDoubleColumnShowsItsValuesInOneForm()
    {
        // A default-constructed QLocale is a copy of the program's default locale at this moment,
        // which is what the guard puts back.
        const QLocale before;
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        // QVERIFY and QCOMPARE leave the function on failure. The guard restores the locale on
        // that way too; otherwise the later tests, which expect English texts, would fail with it.
        const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
        ResultModel model(m_connection.get());
        data::DisplayFormats formats;
        // In a mask the comma and the point are placeholders for grouping and decimals, so under
        // de_DE they come out as a point and a comma.
        formats.floatMask = QStringLiteral("#,##0.0");
        model.setDisplayFormats(formats);
        // 1000 fits the one decimal of the mask, and 1234567.125 needs three. The fraction is an
        // eighth, which a double holds exactly, so the comparison below can ask for equality.
        QVERIFY(openModel(model, QStringLiteral("select cast(1000 as double precision) from RDB$DATABASE union all "
                                                "select cast(1234567.125 as double precision) from RDB$DATABASE")));
        QCOMPARE(cell(model, 0, 0, Qt::DisplayRole), QStringLiteral("1.000,0"));
        QCOMPARE(cell(model, 1, 0, Qt::DisplayRole), QStringLiteral("1.234.567,125"));
        QCOMPARE(data::ParseTypedFloat(cell(model, 1, 0, Qt::DisplayRole), false), std::optional<double>(1234567.125));
    }

    // A number typed in the locale's form is stored as typed (the cell's edit text is its plain
    // form); one in another locale's form is refused, never read as another number.
    void editedValuesRoundTrip_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("money");    // typed into the cell
        QTest::addColumn<QString>("refused");  // a form the locale does not read
        // In each locale the refused text uses the other one's decimal mark. In English
        // "12345678,5" has a group mark followed by a single digit, which is no thousands group,
        // and "12345678.5" fails in German for the same reason.
        QTest::newRow("en_US") << "en_US" << "98765432109876.0001" << "12345678,5";
        QTest::newRow("de_DE") << "de_DE" << "98765432109876,0001" << "12345678.5";
    }
    void editedValuesRoundTrip()
    {
        QFETCH(QString, locale);
        QFETCH(QString, money);
        QFETCH(QString, refused);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
        ResultModel model(m_connection.get());
        // Row 2 starts as NULL in TXT for both data rows, because the end of the test sets that
        // column back to NULL and commits. The MEMO column is left out, as BLOB values have their
        // own path.
        QVERIFY(openModel(model, QStringLiteral("select ID, FLAG, BIG, MONEY, STAMP, TXT, FIXED from TYPES where ID = 2")));
        QVERIFY(model.isEditable());
        QVERIFY(model.setData(model.index(0, 1), Qt::Unchecked, Qt::CheckStateRole));
        // This is -(2^62 + 1), an odd number far beyond 2^53, so a conversion to double on its way
        // to the server would change its last digit.
        QVERIFY(model.setData(model.index(0, 2), QStringLiteral("-4611686018427387905")));
        // The refusal comes in the middle of an edit. The row stays in edit with the values typed
        // before, and the next line fills the same cell.
        QVERIFY(!model.setData(model.index(0, 3), refused));
        QVERIFY(model.setData(model.index(0, 3), money));
        QVERIFY(model.setData(model.index(0, 4), QStringLiteral("1999-01-02 03:04:05.0007")));
        QVERIFY(model.setData(model.index(0, 5), QStringLiteral("it's ✓")));
        // Even a null QString set through setData is stored as an empty string. NULL is reached by
        // setNull, as the end of this test does.
        QVERIFY(model.setData(model.index(0, 6), QString()));
        QCOMPARE(model.editState(), data::RowEditState::Edit);
        QString error;
        QVERIFY2(postAndWait(model, &error), qPrintable(error));
        // A result of -1 means that no row is in edit. The post is done, yet the transaction is
        // still open, which is what isModified reports until the commit.
        QCOMPARE(model.editRow(), -1);
        QVERIFY(model.isModified());
        // The row shown is the row read back.
        QCOMPARE(model.data(model.index(0, 1), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(cell(model, 0, 2), QStringLiteral("-4611686018427387905"));
        QCOMPARE(cell(model, 0, 3), QStringLiteral("98765432109876.0001"));
        // The display text equals the text typed because both follow the locale of the data row,
        // while the edit text two lines up keeps the point in German too.
        QCOMPARE(cell(model, 0, 3, Qt::DisplayRole), money);
        QCOMPARE(cell(model, 0, 4), QStringLiteral("1999-01-02 03:04:05.0007"));
        QCOMPARE(cell(model, 0, 5), QStringLiteral("it's ✓"));
        QVERIFY(!model.isNull(0, 6)); // an empty string stays an empty string
        QVERIFY(endTransaction(model, true));
        QVERIFY(!model.isModified());
        // The brackets make the blanks of the CHAR(6) visible and tell an empty string from NULL:
        // a NULL joined with || would make the whole expression NULL, and no brackets would be
        // printed.
        const QString seen = isql(QStringLiteral(
            "select FLAG, BIG, MONEY, STAMP, TXT, '[' || FIXED || ']' from TYPES where ID = 2;"));
        // isql-fb writes a BOOLEAN as <true> or <false>, so this text can come from the FLAG
        // column only.
        QVERIFY2(seen.contains(QStringLiteral("<false>")), qPrintable(seen));
        QVERIFY2(seen.contains(QStringLiteral("-4611686018427387905")), qPrintable(seen));
        QVERIFY2(seen.contains(QStringLiteral("98765432109876.0001")), qPrintable(seen));
        QVERIFY2(seen.contains(QStringLiteral("1999-01-02 03:04:05.0007")), qPrintable(seen));
        QVERIFY2(seen.contains(QStringLiteral("it's ✓")), qPrintable(seen));
        QVERIFY2(seen.contains(QStringLiteral("[      ]")), qPrintable(seen));
        // Back to NULL through the NULL value.
        QVERIFY(openModel(model, QStringLiteral("select ID, TXT from TYPES where ID = 2")));
        QVERIFY(model.setNull(model.index(0, 1)));
        QVERIFY(postAndWait(model));
        QVERIFY(model.isNull(0, 1));
        QVERIFY(endTransaction(model, true));
    }

    void typedTextStaysInItsCellUntilPosted_data()
    {
        // The third column is the edit text after the post, when the row has been read back: ISO
        // order, and for a timestamp the full time, so "15.12.2026 10:00" turns into "2026-12-15
        // 10:00:00.0000".
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("date, day first") << "D" << "15.12.2026" << "2026-12-15";
        QTest::newRow("date, ISO") << "D" << "2026-12-16" << "2026-12-16";
        QTest::newRow("timestamp, day first") << "S" << "15.12.2026 10:00" << "2026-12-15 10:00:00.0000";
    }

    // What the user typed is what the cell and its editor show until the server reads it.
    void typedTextStaysInItsCellUntilPosted()
    {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        ResultModel model(m_connection.get());
        QVERIFY(openModel(model, QStringLiteral("select ID, D, S from DAYS")));
        const int index = columnOf(model, column);
        // Accepting the text does not rewrite it: both roles give it back as typed, even where a
        // mask would show the date in another form.
        QVERIFY(model.setData(model.index(0, index), typed));
        QCOMPARE(cell(model, 0, index, Qt::DisplayRole), typed);
        QCOMPARE(cell(model, 0, index), typed);
        QString error;
        QVERIFY2(postAndWait(model, &error), qPrintable(error));
        QCOMPARE(cell(model, 0, index), stored);
        // The rollback gives the next data row the original 2026-12-14 again.
        QVERIFY(endTransaction(model, false));
    }

    // A field the user leaves as it was is not posted, so a value the server would read back
    // as another (1e-307 as text) survives an edit of its row.
    void unchangedFieldsAreNotPosted()
    {
        ResultModel model(m_connection.get());
        QVERIFY(openModel(model, QStringLiteral("select ID, D, F, O, T from REALS where ID = 1")));
        // Each cell gets its own edit text back, as an editor does that is opened and closed
        // without a change. setData accepts it, but the row must not go into edit.
        for (int column = 1; column <= 3; ++column)
            QVERIFY(model.setData(model.index(0, column), cell(model, 0, column)));
        QCOMPARE(model.editState(), data::RowEditState::Browse);
        // Bytes of an OCTETS column are edited as lower-case hex digits, two for each byte:
        // x'00FF6162' becomes "00ff6162".
        QCOMPARE(cell(model, 0, 3), QStringLiteral("00ff6162"));
        // Changing T alone makes the row post. If D were sent along as text, the check of 1e-307
        // below would show it.
        QVERIFY(model.setData(model.index(0, 4), QStringLiteral("two")));
        QString error;
        QVERIFY2(postAndWait(model, &error), qPrintable(error));
        QCOMPARE(model.data(model.index(0, 1), data::SortKeyRole).toDouble(), 1e-307);
        QCOMPARE(cell(model, 0, 2), QStringLiteral("0.1"));
        QVERIFY(endTransaction(model, false));
    }

    void typedNumbersAndBytesArePostedAsTheirValues_data()
    {
        // The last column is the plain edit text, which does not depend on the locale: "2,5" typed
        // under de_DE comes back as "2.5".
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // the editor's text after the post
        QTest::newRow("tiny double") << "C" << "D" << "1e-307" << "1e-307";
        // This is the smallest positive double. A reader that treats the underflow range as an
        // error or as zero would fail here.
        QTest::newRow("smallest subnormal") << "C" << "D" << "5e-324" << "5e-324";
        QTest::newRow("largest double") << "C" << "D" << "1.7976931348623157e308" << "1.7976931348623157e+308";
        QTest::newRow("negative zero") << "C" << "D" << "-0" << "-0";
        QTest::newRow("German comma") << "de_DE" << "D" << "2,5" << "2.5";
        QTest::newRow("German grouping") << "de_DE" << "D" << "1.000,5" << "1000.5";
        QTest::newRow("float negative zero") << "C" << "F" << "-0.0" << "-0";
        QTest::newRow("float tenth") << "C" << "F" << "0.1" << "0.1";
        QTest::newRow("octets as hex") << "C" << "O" << "00ff0a0d" << "00ff0a0d";
        // The number is -2^63 divided by 10,000, the lowest value a NUMERIC(18,4) can hold in its
        // 64-bit integer. Taking the digits first and the minus afterwards would overflow.
        QTest::newRow("NUMERIC, German comma") << "de_DE" << "N" << "-922337203685477,5808" << "-922337203685477.5808";
        // Under de_DE the point groups thousands, so "1.000" is one thousand; read in the C form
        // it would be stored as 1.
        QTest::newRow("NUMERIC, German grouping") << "de_DE" << "N" << "1.000" << "1000.0000";
        // Blanks around the number and a leading plus are accepted and leave no trace in the
        // stored value.
        QTest::newRow("NUMERIC, C") << "C" << "N" << " +0.0001 " << "0.0001";
        QTest::newRow("NUMERIC, C grouping") << "C" << "N" << "-1,234,567.5" << "-1234567.5000";
    }

    void typedNumbersAndBytesArePostedAsTheirValues()
    {
        QFETCH(QString, locale);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
        ResultModel model(m_connection.get());
        // One column is selected beside the key, so the tested cell has index 1 whatever its type.
        QVERIFY(openModel(model, QStringLiteral("select ID, %1 from REALS where ID = 2").arg(column)));
        QVERIFY(model.setData(model.index(0, 1), typed));
        QString error;
        QVERIFY2(postAndWait(model, &error), qPrintable(error));
        // The row on screen is the row read back from the server.
        QCOMPARE(cell(model, 0, 1), shown);
        // The rollback restores row 2, so the data rows do not depend on one another's values.
        QVERIFY(endTransaction(model, false));
    }

    // A number typed in another form than the locale's is refused with the form it takes, the
    // cell unchanged: under de_DE the point groups thousands, so "1.5" would be 15 or 1.5 by
    // guess, and the server would read it as 1.5.
    void typedNumbersInAnotherFormAreRefused_data()
    {
        // The last column is a sample number in the locale's own marks, which the message has to
        // contain so that the user sees how to type it.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("form"); // what the message shows
        QTest::newRow("double, point under German") << "de_DE" << "D" << "2.25" << "1.234,5";
        QTest::newRow("NUMERIC, point under German") << "de_DE" << "N" << "1.5" << "1.234,5";
        QTest::newRow("NUMERIC, comma under C") << "C" << "N" << "1,5" << "1,234.5";
        // Groups must have three digits. "1,00,000" would read as 100000 if the commas were merely
        // dropped, so this row makes sure that their positions count.
        QTest::newRow("double, groups of two") << "C" << "D" << "1,00,000" << "1,234.5";
    }
    void typedNumbersInAnotherFormAreRefused()
    {
        QFETCH(QString, locale);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, form);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
        ResultModel model(m_connection.get());
        QVERIFY(openModel(model, QStringLiteral("select ID, %1 from REALS where ID = 2").arg(column)));
        const QString stored = cell(model, 0, 1);
        // A refusal reaches the user through errorOccurred, and the test asks for exactly one
        // message that names both the typed text and the accepted form.
        QSignalSpy refused(&model, &ResultModel::errorOccurred);
        QVERIFY(!model.setData(model.index(0, 1), typed));
        QCOMPARE(refused.size(), 1);
        const QString message = refused.first().first().toString();
        QVERIFY2(message.contains(typed) && message.contains(form), qPrintable(message));
        // A refused text must not put the row into edit, or leaving the row would post it with
        // nothing changed.
        QCOMPARE(model.editState(), data::RowEditState::Browse);
        QCOMPARE(cell(model, 0, 1), stored);
    }

    // Every number the grid shows, copied as shown (Ctrl+C copies a cell's text) and pasted into
    // a NUMERIC(18,4) and a DOUBLE PRECISION cell, is stored as that number, as isql-fb reads it:
    // a mask's "," and "." are the locale's grouping and decimal marks.
    void shownNumbersReadBackAsTheSameNumber_data()
    {
        // The value column is a double, which holds 1000, 32767, 1000000 and 2.75 exactly, so the
        // last checks can compare with ==.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("value");
        QTest::newRow("C integer") << "C" << "I" << "1,000" << 1000.0;
        QTest::newRow("C smallint") << "C" << "S" << "32,767" << 32767.0;
        // A BIGINT is shown without group marks, unlike INTEGER and SMALLINT, so its text is the
        // same in both locales.
        QTest::newRow("C bigint") << "C" << "B" << "1000000" << 1000000.0;
        QTest::newRow("C numeric") << "C" << "N" << "2.7500" << 2.75;
        QTest::newRow("C double") << "C" << "D" << "2.750" << 2.75;
        QTest::newRow("de_DE integer") << "de_DE" << "I" << "1.000" << 1000.0;
        QTest::newRow("de_DE smallint") << "de_DE" << "S" << "32.767" << 32767.0;
        QTest::newRow("de_DE bigint") << "de_DE" << "B" << "1000000" << 1000000.0;
        QTest::newRow("de_DE numeric") << "de_DE" << "N" << "2,7500" << 2.75;
        QTest::newRow("de_DE double") << "de_DE" << "D" << "2,750" << 2.75;
    }
    void shownNumbersReadBackAsTheSameNumber()
    {
        QFETCH(QString, locale);
        QFETCH(QString, source);
        QFETCH(QString, shown);
        QFETCH(double, value);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
        {
            // The block ends the model's life before isql() closes the connection.
            ResultModel model(m_connection.get());
            QVERIFY(openModel(model, QStringLiteral("select ID, I, S, B, N, D from NUMS order by ID")));
            QCOMPARE(cell(model, 0, columnOf(model, source), Qt::DisplayRole), shown);
            // The same text goes into an exact and a floating column of the NULL row, and both are
            // posted together as one update.
            for (const char* target : {"N", "D"})
                QVERIFY2(model.setData(model.index(1, columnOf(model, QString::fromLatin1(target))), shown), target);
            QString error;
            QVERIFY2(postAndWait(model, &error), qPrintable(error));
            QVERIFY(endTransaction(model, true));
        }
        // With "set list on" isql-fb prints a column per line as its name and its value, so the
        // output is four words whatever the column widths are.
        const QString output = isql(QStringLiteral("set list on; select N, D from NUMS where ID = 2;"));
        // simplified() turns line ends and runs of blanks into single blanks, so the split gives
        // N, its value, D and its value in this order.
        const QStringList words = output.simplified().split(QLatin1Char(' '));
        QCOMPARE(words.size(), 4);
        QCOMPARE(words.at(0), QStringLiteral("N"));
        QCOMPARE(words.at(1).toDouble(), value);
        QCOMPARE(words.at(2), QStringLiteral("D"));
        QCOMPARE(words.at(3).toDouble(), value);
    }

    // Bytes are typed as the grid shows them; other text is refused, the cell unchanged.
    void octetsRefuseTextThatIsNoHex()
    {
        ResultModel model(m_connection.get());
        QVERIFY(openModel(model, QStringLiteral("select ID, O from REALS where ID = 2")));
        QSignalSpy refused(&model, &ResultModel::errorOccurred);
        // "abc" has hex digits only, but an odd number of them, so the last one makes no whole
        // byte. "zz00" below has an even length and fails for its letters instead.
        QVERIFY(!model.setData(model.index(0, 1), QStringLiteral("abc")));
        QCOMPARE(refused.size(), 1);
        QVERIFY(!model.setData(model.index(0, 1), QStringLiteral("zz00")));
        QCOMPARE(model.editState(), data::RowEditState::Browse);
        QCOMPARE(cell(model, 0, 1), QStringLiteral("01020304"));
    }

    // The BLOB editor's path: a value read whole, changed and posted as a bound parameter
    // reads back identical, binary bytes of every value and text in the connection's set alike.
    void blobValuesAreReadChangedAndPosted()
    {
        // The steps build on one another: read both BLOBs, change them, read the unposted bytes,
        // post, read the stored ones, commit, and let isql-fb confirm.
        ResultModel model(m_connection.get());
        QVERIFY(openModel(model, QStringLiteral("select ID, DATA, NOTE from BLOBS where ID = 1")));
        QVERIFY(model.isEditable());
        QByteArray data;
        QString error;
        QVERIFY2(readBlobAndWait(model, 0, 1, &data, &error), qPrintable(error));
        QCOMPARE(data.toHex(), QByteArray("0001ff616263"));
        QByteArray note;
        QVERIFY(readBlobAndWait(model, 0, 2, &note));
        // A text BLOB arrives as bytes of the connection's character set. The test goes on only if
        // the decoding is exact, because the same text is encoded again below.
        const data::BlobText text = data::BlobText::decode(note, model.charset());
        QVERIFY(text.exact);
        QCOMPARE(text.text, QString::fromUtf8("Привет"));
        // Column 0 is the ID, so the error callback has to answer; with no answer at all the
        // helper would wait out its 20 seconds.
        QVERIFY(!readBlobAndWait(model, 0, 0, &data, &error)); // not a BLOB

        // The seven extra bytes make the length 1,048,583, no multiple of a usual buffer size, so
        // the last piece of the transfer is a short one.
        QByteArray big(1024 * 1024 + 7, '\0');
        // Since 7 and 256 have no common factor, each full run of 256 bytes holds every byte value
        // once. The added i / 256 shifts each run by one: byte 0 is 0 and byte 256 is 1. A block
        // that is lost, doubled or swapped therefore shows up in the comparison.
        for (qsizetype i = 0; i < big.size(); ++i)
            big[i] = char((i * 7 + i / 256) % 256);
        const QByteArray edited = data::BlobText::encode(text.text + QString::fromUtf8(" мир"), model.charset());
        QVERIFY(model.setBlobValue(0, 1, big));
        QVERIFY(model.setBlobValue(0, 2, edited));
        QCOMPARE(model.editState(), data::RowEditState::Edit);
        // The new text is shown before anything is posted, so the cell draws on the bytes in the
        // edited row and not on the server's BLOB.
        QCOMPARE(cell(model, 0, 2, Qt::DisplayRole), QString::fromUtf8("Привет мир"));
        // The row in edit gives its unposted bytes.
        QVERIFY(readBlobAndWait(model, 0, 1, &data));
        QVERIFY(data == big);
        QVERIFY2(postAndWait(model, &error), qPrintable(error));
        // After the post the row in edit is gone, so this read gets the stored value, where the
        // one above got the pending bytes.
        QVERIFY(readBlobAndWait(model, 0, 1, &data));
        QCOMPARE(data.size(), big.size());
        QVERIFY(data == big);
        QVERIFY(readBlobAndWait(model, 0, 2, &note));
        // Hex keeps the failure message readable. The large value is compared with QVERIFY
        // instead, which does not print its megabyte.
        QCOMPARE(note.toHex(), edited.toHex());
        QVERIFY(endTransaction(model, true));
        const QString seen = isql(QStringLiteral("select NOTE, OCTET_LENGTH(DATA) from BLOBS where ID = 1;"));
        QVERIFY2(seen.contains(QString::fromUtf8("Привет мир")), qPrintable(seen));
        QVERIFY2(seen.contains(QString::number(big.size())), qPrintable(seen));

        // Back to NULL; a result that is not the table's refuses new bytes.
        QVERIFY(openModel(model, QStringLiteral("select ID, DATA from BLOBS where ID = 1")));
        // A null QByteArray stands for NULL here, unlike the null QString in setData, which
        // becomes an empty string.
        QVERIFY(model.setBlobValue(0, 1, QByteArray()));
        QVERIFY(postAndWait(model));
        QVERIFY(model.isNull(0, 1));
        QVERIFY(endTransaction(model, true));
        // Joining an empty string makes the column an expression with no table column behind it,
        // so there is nothing an UPDATE could write to.
        QVERIFY(openModel(model, QStringLiteral("select ID, DATA || '' from BLOBS where ID = 1")));
        QVERIFY(!model.setBlobValue(0, 1, QByteArray("x")));
    }

    void editInsertDeleteInATableWithAQuoteInItsName()
    {
        // The name has an apostrophe and lower-case letters, so the generated statements work only
        // if they put it in double quotes. The commit leaves IDs 1 and 3 in the table, and the
        // later tests on it work with these two rows.
        ResultModel model(m_connection.get());
        QVERIFY(openModel(model, QStringLiteral("select * from \"it's\" order by ID")));
        QVERIFY2(model.isEditable(), qPrintable(model.readOnlyReason()));
        QCOMPARE(model.updateTable(), QStringLiteral("it's"));
        // The apostrophe in the value is sent as it is, because values are bound and are not
        // written into the statement's text.
        QVERIFY(model.setData(model.index(0, 1), QStringLiteral("O'Brien")));
        QVERIFY(postAndWait(model));
        // Insert lists only the columns set: the default fills NOTE.
        QVERIFY(model.insertRow(2));
        QCOMPARE(model.editState(), data::RowEditState::Insert);
        QVERIFY(model.setData(model.index(2, 0), QStringLiteral("3")));
        QVERIFY(model.setData(model.index(2, 1), QStringLiteral("third")));
        QString error;
        QVERIFY2(postAndWait(model, &error), qPrintable(error));
        // NOTE was never set in the grid, so this text can only come from reading the row back
        // after the insert.
        QCOMPARE(cell(model, 2, 2), QStringLiteral("from default"));
        // Deleting goes to the server like a post: the call starts it, isPosting() tells when it
        // is over, and the count below shows that the row has left the model.
        QVERIFY(model.removeRows(1, 1));
        QTRY_VERIFY_WITH_TIMEOUT(!model.isPosting(), 20000);
        QCOMPARE(model.rowCount(), 2);
        QVERIFY(endTransaction(model, true));
        const QString seen = isql(QStringLiteral("select ID, NAME, NOTE from \"it's\" order by ID;"));
        QVERIFY2(seen.contains(QStringLiteral("O'Brien")), qPrintable(seen));
        QVERIFY2(seen.contains(QStringLiteral("third")) && seen.contains(QStringLiteral("from default")), qPrintable(seen));
        QVERIFY2(!seen.contains(QStringLiteral("second")), qPrintable(seen));
    }

    // A dialect-1 database reads no quoted names: an edit, an insert and a delete post there,
    // and the row's other values stay as they were.
    void editsPostInADialectOneDatabase()
    {
        // This test makes a database of its own, since the dialect belongs to the database and the
        // shared one has another. The last argument asks for dialect 1.
        testsupport::TempDatabase old(QStringLiteral("CREATE TABLE T1 (ID INTEGER NOT NULL PRIMARY KEY, K1 VARCHAR(10), "
                                                     "D TIMESTAMP, N NUMERIC(18,4));\n"
                                                     "INSERT INTO T1 VALUES (1, 'one', '2026-12-17 10:11:12.3456', 0.1);\n"
                                                     "INSERT INTO T1 VALUES (2, 'two', NULL, NULL);\n"
                                                     "COMMIT;\n"),
                                      QStringLiteral("UTF8"), 8192, 1);
        QVERIFY2(old.isValid(), qPrintable(old.errorText()));
        {
            // The block closes this connection and ends its objects before the direct attachment
            // below, as the embedded engine lets one user at a time open the file. The model is
            // declared after the connection and so goes first.
            BackgroundConnection connection;
            QSignalSpy opened(&connection, &BackgroundConnection::opened);
            connection.open(testfixture::embeddedSettings(old.path()));
            QVERIFY(opened.wait(20000));
            ResultModel model(&connection);
            QVERIFY(openModel(model, QString(), QStringLiteral("T1"))); // as a table's Data page opens it
            QVERIFY2(model.isEditable(), qPrintable(model.readOnlyReason()));
            QString error;
            // Only K1 is changed in this row. The timestamp with its fraction and the number 0.1
            // are there to show, at the end, that the update left them alone.
            QVERIFY(model.setData(model.index(0, 1), QStringLiteral("uno")));
            QVERIFY2(postAndWait(model, &error), qPrintable(error));
            QVERIFY(model.insertRow(2));
            QVERIFY(model.setData(model.index(2, 0), QStringLiteral("3")));
            QVERIFY(model.setData(model.index(2, 1), QStringLiteral("tres")));
            QVERIFY2(postAndWait(model, &error), qPrintable(error));
            QVERIFY(model.removeRows(1, 1));
            QTRY_VERIFY_WITH_TIMEOUT(!model.isPosting(), 20000);
            QCOMPARE(model.rowCount(), 2);
            QVERIFY(endTransaction(model, true));
            QSignalSpy closed(&connection, &BackgroundConnection::closed);
            connection.close();
            QVERIFY(closed.wait(20000));
        }
        // isql() works on the shared database only, so the result is read through an attachment
        // made here, which is given dialect 1 as well.
        fb::Attachment attachment =
            fb::Attachment::attach(old.path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("sql_dialect=1")});
        fb::Transaction transaction(attachment);
        transaction.start();
        fb::Statement rows(attachment);
        rows.prepare(transaction, QStringLiteral("SELECT ID, K1, D, N FROM T1 ORDER BY ID"));
        rows.execute();
        QStringList seen;
        // getString gives no value for NULL, which is spelled out here so that a NULL and an empty
        // string look different in the comparison.
        while (rows.fetch())
            seen << QStringLiteral("%1 %2 %3 %4").arg(rows.getString(0).value_or(QStringLiteral("NULL")),
                                                     rows.getString(1).value_or(QStringLiteral("NULL")),
                                                     rows.getString(2).value_or(QStringLiteral("NULL")),
                                                     rows.getString(3).value_or(QStringLiteral("NULL")));
        // Row 2 is deleted, and row 3 has NULL in the columns that were not set. The number reads
        // 0.1 and not 0.1000 because dialect 1 stores a NUMERIC of this precision as a double.
        QCOMPARE(seen, (QStringList{QStringLiteral("1 uno 2026-12-17 10:11:12.3456 0.1"), QStringLiteral("3 tres NULL NULL")}));
    }

    void insertedRowIsReadBackAfterItsTrigger()
    {
        ResultModel model(m_connection.get());
        QVERIFY(openModel(model, QString(), QStringLiteral("AUTO")));
        // The table is empty, so the new row goes to index 0. ID is left unset on purpose: the
        // trigger fills it from the sequence, so the grid learns the key from the server.
        QVERIFY(model.insertRow(0));
        QVERIFY(model.setData(model.index(0, 1), QStringLiteral("low")));
        QString error;
        QVERIFY2(postAndWait(model, &error), qPrintable(error));
        // The sequence starts at 1 and is not wound back by a rollback. A second insert into AUTO
        // in another test placed before this one would make this value 2.
        QCOMPARE(cell(model, 0, 0), QStringLiteral("1"));
        QCOMPARE(cell(model, 0, 1), QStringLiteral("LOW"));
        QVERIFY(endTransaction(model, false));
    }

    void uniqueViolationKeepsTheRowInEdit()
    {
        ResultModel model(m_connection.get());
        QVERIFY(openModel(model, QStringLiteral("select ID, NAME from \"it's\" order by ID")));
        // The test needs two rows whose names differ, and it takes the existing name from the
        // first row, so it does not depend on what earlier tests stored there.
        QVERIFY(model.rowCount() >= 2);
        QVERIFY(model.setData(model.index(1, 1), cell(model, 0, 1)));
        QString error;
        QVERIFY(!postAndWait(model, &error));
        QVERIFY2(error.contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint")), qPrintable(error));
        // After the refusal the row is still in edit with the typed text, so the user can correct
        // it or give it up; nothing is read back over it.
        QCOMPARE(model.editRow(), 1);
        QCOMPARE(model.editState(), data::RowEditState::Edit);
        QCOMPARE(cell(model, 1, 1), cell(model, 0, 1));
        // The edit is given up before the rollback, so the transaction does not end with a row
        // still open.
        model.cancelEdit();
        QCOMPARE(model.editRow(), -1);
        QVERIFY(endTransaction(model, false));
    }

    void anUpdateOfARowThatIsGoneIsRefused()
    {
        ResultModel model(m_connection.get());
        QVERIFY(openModel(model, QStringLiteral("select ID, NAME from \"it's\" where ID = 1")));
        QCOMPARE(model.rowCount(), 1);
        // The row goes behind the grid's back, in the same transaction.
        QSignalSpy finished(m_connection.get(), &BackgroundConnection::finished);
        // The job deletes in the connection's own transaction, the one the model posts in. The
        // update therefore finds no row, and does not run into a lock held by someone else.
        m_connection->submit([](model::BackgroundJob& job) {
            job.attachment().executeImmediate(job.transaction(), QStringLiteral("delete from \"it's\" where ID = 1"));
            return QVariant();
        });
        QVERIFY(finished.wait(20000));
        // The model has not been told of the deletion, so it still shows the row and takes the
        // edit; the loss comes out only when posting.
        QVERIFY(model.setData(model.index(0, 1), QStringLiteral("changed")));
        QString error;
        QVERIFY(!postAndWait(model, &error));
        // For the server an UPDATE that matches no row is no error. The model checks the count of
        // rows itself and treats 0 as a failed post, which keeps the user's text.
        QVERIFY2(error.contains(QStringLiteral("touched 0 rows instead of one")), qPrintable(error));
        QCOMPARE(model.editRow(), 0);
        // The rollback also brings back the row deleted above, which the next tests need.
        QVERIFY(endTransaction(model, false));
    }

    void readOnlyResultsSayWhy()
    {
        ResultModel model(m_connection.get());
        // The primary key is ID, and without it in the result an update could not tell which row
        // it means. The reason shown has to name the missing column.
        QVERIFY(openModel(model, QStringLiteral("select NAME from \"it's\"")));
        QVERIFY(!model.isEditable());
        QVERIFY2(model.readOnlyReason().contains(QStringLiteral("key column ID")), qPrintable(model.readOnlyReason()));
        QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("x")));
        // The key is in this result, but the row comes from two sources, so the join alone has to
        // make it read-only.
        QVERIFY(openModel(model, QStringLiteral("select a.ID from NUMBERS a join NUMBERS b on a.ID = b.ID")));
        QVERIFY(!model.isEditable());
        QVERIFY(model.readOnlyReason().contains(QStringLiteral("joins")));
        // Query mode on a key-less table: nothing names the row.
        QVERIFY(openModel(model, QStringLiteral("select * from LOOSE")));
        QVERIFY(!model.isEditable());
    }

    void keylessTableEditsThroughTheDatabaseKey()
    {
        ResultModel model(m_connection.get());
        // Opening by name lets the model fetch the database key along with the columns, which
        // stands in for the missing primary key.
        QVERIFY(openModel(model, QString(), QStringLiteral("LOOSE")));
        QVERIFY2(model.isEditable(), qPrintable(model.readOnlyReason()));
        QCOMPARE(model.columnCount(), 2); // the key column stays hidden
        QCOMPARE(model.rowCount(), 2);
        // Two equal rows: only the one edited changes.
        QVERIFY(model.setData(model.index(1, 1), QStringLiteral("two")));
        QVERIFY(postAndWait(model));
        QCOMPARE(cell(model, 1, 1), QStringLiteral("two"));
        QVERIFY(endTransaction(model, true));
        const QString seen = isql(QStringLiteral("select B from LOOSE order by B;"));
        // Finding both words proves that one row was changed and the other was not.
        QVERIFY2(seen.contains(QStringLiteral("one")) && seen.contains(QStringLiteral("two")), qPrintable(seen));
    }

    // A filter on a fetched result compares each cell's exact value: the ends of NUMERIC(18,4)
    // and the first and last ten-thousandths of a second of the calendar stay apart on every
    // page.
    // A date, time or timestamp copied as the grid shows it and pasted into another row's cell is
    // stored as that very value under every mask and locale: read by the mask, never handed to
    // the server as text, which reads "03/04/2024" month first.
    void shownDatesReadBackAsTheSameDate_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("mask");
        // Two locales and three masks make six data rows, named after both, so a failure tells
        // which pair it belongs to.
        for (const char* locale : {"C", "de_DE"})
            for (const char* mask : {"dd/mm/yyyy", "mm/dd/yyyy", "dd.mm.yyyy"})
                QTest::addRow("%s, %s", locale, mask) << QString::fromLatin1(locale) << QString::fromLatin1(mask);
    }
    void shownDatesReadBackAsTheSameDate()
    {
        QFETCH(QString, locale);
        QFETCH(QString, mask);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
        // Each data row goes through three columns and three source rows, nine copies in all.
        // Under "dd/mm/yyyy" the first two dates read "03/04/2024" and "04/03/2024", each a valid
        // date the wrong way round too.
        for (const QString column : {QStringLiteral("D"), QStringLiteral("T"), QStringLiteral("S")}) {
            for (int source = 0; source < 3; ++source) {
                ResultModel model(m_connection.get());
                // The masks are set before the open and serve both directions: they make the shown
                // text, and setData reads the pasted text by them.
                model.setDisplayFormats(datesShownAs(mask));
                QVERIFY(openModel(model, QStringLiteral("select ID, %1 from MOMENTS order by ID").arg(column)));
                const QString shown = cell(model, source, 1, Qt::DisplayRole);
                // Index 3 is the row with ID 4, where all the values are NULL, so a text that is
                // ignored cannot pass as an equal value.
                QVERIFY2(model.setData(model.index(3, 1), shown), qPrintable(column + QLatin1Char(' ') + shown));
                QString error;
                QVERIFY2(postAndWait(model, &error), qPrintable(error));
                // The edit texts are compared first because they hold the full value in a form the
                // mask does not touch; the display text alone could hide a part that the mask
                // leaves out.
                QCOMPARE(cell(model, 3, 1), cell(model, source, 1));
                QCOMPARE(cell(model, 3, 1, Qt::DisplayRole), shown);
                // The rollback makes row 4 NULL again for the next of the nine copies.
                QVERIFY(endTransaction(model, false));
            }
        }
    }

    // A text that fits no form the cell reads is refused with the forms it takes, and nothing
    // goes to the server: 13/04/2024 is no date month first, 03.04.2024 not the mask's form.
    void datesInNoFormTheCellReadsAreRefused_data()
    {
        // The last column is a part of the message: the forms that the cell accepts under this
        // mask.
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("forms");
        QTest::newRow("day 13 month first") << "mm/dd/yyyy" << "D" << "13/04/2024" << "mm/dd/yyyy, yyyy-mm-dd";
        QTest::newRow("slashes under a dotted mask") << "dd.mm.yyyy" << "D" << "03/04/2024" << "dd.mm.yyyy or yyyy-mm-dd";
        // The mask shows two digits of the year, but a typed year needs four, since "24" does not
        // say which century. The message therefore offers dd/mm/yyyy instead of the mask itself.
        QTest::newRow("two-digit year") << "dd/mm/yy" << "D" << "03/04/24" << "dd/mm/yyyy, yyyy-mm-dd";
        // Read by the day-first mask, 03/13/2024 has month 13. It would be a valid date month
        // first, and the cell must not try that reading.
        QTest::newRow("timestamp, month 13") << "dd/mm/yyyy" << "S" << "03/13/2024 10:00:00" << "dd/mm/yyyy hh:mm:ss";
        QTest::newRow("time, 61 minutes") << "dd/mm/yyyy" << "T" << "10:61" << "hh:mm:ss";
    }
    void datesInNoFormTheCellReadsAreRefused()
    {
        QFETCH(QString, mask);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, forms);
        ResultModel model(m_connection.get());
        model.setDisplayFormats(datesShownAs(mask));
        QVERIFY(openModel(model, QStringLiteral("select ID, %1 from MOMENTS where ID = 1").arg(column)));
        // The stored text is kept to show at the end that the refusal changed nothing; the row is
        // never posted, so there is no transaction to end.
        const QString stored = cell(model, 0, 1);
        QSignalSpy refused(&model, &ResultModel::errorOccurred);
        QVERIFY(!model.setData(model.index(0, 1), typed));
        QCOMPARE(refused.size(), 1);
        const QString message = refused.first().first().toString();
        QVERIFY2(message.contains(typed) && message.contains(forms), qPrintable(message));
        QCOMPARE(model.editState(), data::RowEditState::Browse);
        QCOMPARE(cell(model, 0, 1), stored);
    }

    // The filter reads a date, time or timestamp as the grid shows it: equals the text of row 1
    // finds row 1, and the orderings compare the values the user meant, under every mask.
    void filtersReadDatesAsTheGridShowsThem_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("column");
        // Three masks and three columns make nine data rows.
        for (const char* mask : {"dd/mm/yyyy", "mm/dd/yyyy", "dd.mm.yyyy"})
            for (const char* column : {"D", "T", "S"})
                QTest::addRow("%s, %s", mask, column) << QString::fromLatin1(mask) << QString::fromLatin1(column);
    }
    void filtersReadDatesAsTheGridShowsThem()
    {
        QFETCH(QString, mask);
        QFETCH(QString, column);
        ResultModel model(m_connection.get());
        model.setDisplayFormats(datesShownAs(mask));
        // Row 2 holds the smallest value, row 3 the largest.
        QVERIFY(openModel(model, QStringLiteral("select ID, %1 from MOMENTS order by ID").arg(column)));
        const auto shown = [&model](int row) { return cell(model, row, 1, Qt::DisplayRole); };
        using data::FilterOperation;
        // Each call builds a new proxy, so no filter is left over from the call before. A second
        // condition is joined by AND, and the IDs come back in the order of the rows.
        const auto ids = [&](FilterOperation first, const QString& value1, FilterOperation second = FilterOperation::None,
                             const QString& value2 = {}) {
            data::GridProxyModel proxy;
            proxy.setSourceModel(&model);
            data::FilterData filter;
            filter.fieldName = column;
            filter.operation1 = first;
            filter.value1 = value1;
            filter.operation2 = second;
            filter.value2 = value2;
            filter.andJoin = true;
            proxy.setConditionFilter(filter);
            QList<int> found;
            for (int row = 0; row < proxy.rowCount(); ++row)
                found << proxy.index(row, 0).data(Qt::EditRole).toInt();
            return found;
        };
        // The filter value is the shown text itself. Compared as text under "dd/mm/yyyy",
        // "03/04/2024" would come before "04/03/2024" although it is the later date, so the
        // orderings below pass only if dates are compared.
        QCOMPARE(ids(FilterOperation::Equals, shown(0)), QList<int>({1}));
        // Row 4 is NULL and counts as not equal here, while the ordering filters below leave it
        // out.
        QCOMPARE(ids(FilterOperation::NotEquals, shown(0)), QList<int>({2, 3, 4}));
        QCOMPARE(ids(FilterOperation::Greater, shown(1)), QList<int>({1, 3}));
        QCOMPARE(ids(FilterOperation::Less, shown(2)), QList<int>({1, 2}));
        // Both ends belong to the range: row 2 is its lower end and row 1 its upper end.
        QCOMPARE(ids(FilterOperation::GreaterOrEqual, shown(1), FilterOperation::LessOrEqual, shown(0)),
                 QList<int>({1, 2}));
    }

    // A FLOAT compares in single precision, as the server's WHERE does: 0.1 is the float the
    // column holds (isql-fb: "where fl = 0.1" finds it, "fl > 0.1" does not).
    void floatFiltersCompareAsTheServerDoes_data()
    {
        // The operation travels as an int, which needs no metatype of its own, and is cast back in
        // the test. The last column is the same condition in the server's syntax.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("where");
        using data::FilterOperation;
        QTest::newRow("de_DE equals as shown") << "de_DE" << int(FilterOperation::Equals) << "0,100" << "= 0.1";
        QTest::newRow("de_DE equals") << "de_DE" << int(FilterOperation::Equals) << "0,1" << "= 0.1";
        // As a double the stored float is slightly above 0.1, so a comparison in double precision
        // would list row 1 too. In single precision rows 2 and 3 remain.
        QTest::newRow("de_DE greater") << "de_DE" << int(FilterOperation::Greater) << "0,1" << "> 0.1";
        QTest::newRow("de_DE greater or equals") << "de_DE" << int(FilterOperation::GreaterOrEqual) << "0,2" << ">= 0.2";
        // The float nearest to 0.3 is a little larger than the double 0.3, so this row would lose
        // ID 3 if the comparison were made in double precision.
        QTest::newRow("C less or equals") << "C" << int(FilterOperation::LessOrEqual) << "0.3" << "<= 0.3";
        QTest::newRow("C less") << "C" << int(FilterOperation::Less) << "0.3" << "< 0.3";
    }
    void floatFiltersCompareAsTheServerDoes()
    {
        QFETCH(QString, locale);
        QFETCH(int, operation);
        QFETCH(QString, value);
        QFETCH(QString, where);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
        // What the server finds.
        QList<int> expected;
        {
            // The expected IDs are not written down but asked from the server, so the test holds
            // the grid's filter against the real WHERE.
            ResultModel model(m_connection.get());
            QVERIFY(openModel(model, QStringLiteral("select ID from MOMENTS where FL %1 order by ID").arg(where)));
            for (int row = 0; row < model.rowCount(); ++row)
                expected << cell(model, row, 0).toInt();
        }
        // Two empty lists would be equal, and the test would pass without having compared
        // anything.
        QVERIFY(!expected.isEmpty());
        ResultModel model(m_connection.get());
        QVERIFY(openModel(model, QStringLiteral("select ID, FL from MOMENTS order by ID")));
        data::GridProxyModel proxy;
        proxy.setSourceModel(&model);
        data::FilterData filter;
        filter.fieldName = QStringLiteral("FL");
        filter.operation1 = data::FilterOperation(operation);
        filter.value1 = value;
        proxy.setConditionFilter(filter);
        QList<int> ids;
        for (int row = 0; row < proxy.rowCount(); ++row)
            ids << proxy.index(row, 0).data(Qt::EditRole).toInt();
        QCOMPARE(ids, expected);
    }

    void filtersCompareTheExactValuesOfEveryPage_data()
    {
        // The IDs expected follow from the CASE expressions of the query in the test: 1 and 2 hold
        // the lowest values, 999 and 1000 the highest, and the rows between are NULL.
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<int>>("shownIds");
        QTest::addColumn<QString>("locale");
        const auto add = [](const char* name, const char* field, data::FilterOperation operation, const char* value,
                            const QList<int>& ids, const char* locale = "en_US") {
            QTest::newRow(name) << QString::fromLatin1(field) << int(operation) << QString::fromLatin1(value) << ids
                                << QString::fromLatin1(locale);
        };
        using data::FilterOperation;
        // The top two amounts end in .5806 and .5807. Doubles of this size lie 0.125 apart, so
        // both would become the same number there and this filter would find nothing.
        add("numeric top", "AMOUNT", FilterOperation::Greater, "922337203685477.5806", {1000});
        add("numeric below the top", "AMOUNT", FilterOperation::GreaterOrEqual, "922337203685477.5806", {999, 1000});
        add("numeric bottom", "AMOUNT", FilterOperation::Less, "-922337203685477.5807", {1});
        add("numeric top, de_DE", "AMOUNT", FilterOperation::Greater, "922337203685477,5806", {1000}, "de_DE");
        // The typed value uses German grouping throughout, so the group marks have to be read over
        // without losing a digit at the end.
        add("numeric bottom, de_DE", "AMOUNT", FilterOperation::Less, "-922.337.203.685.477,5807", {1}, "de_DE");
        // The rows between have no amount, and NULL is not below -1, so only the two negative rows
        // are left.
        add("numeric below zero", "AMOUNT", FilterOperation::LessOrEqual, "-1", {1, 2});
        add("last instant", "STAMP", FilterOperation::GreaterOrEqual, "9999-12-31 23:59:59.9999", {1000});
        // ID 999 holds the fraction .9998 and ID 1000 holds .9999, so a bound of .9997 lets both
        // through; a value rounded to milliseconds could not tell them apart.
        add("the last two instants", "STAMP", FilterOperation::Greater, "9999-12-31 23:59:59.9997", {999, 1000});
        add("first instant", "STAMP", FilterOperation::Less, "0001-01-01 00:00:00.0001", {1});
    }
    void filtersCompareTheExactValuesOfEveryPage()
    {
        QFETCH(QString, field);
        QFETCH(int, operation);
        QFETCH(QString, value);
        QFETCH(QList<int>, shownIds);
        QFETCH(QString, locale);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
        ResultModel model(m_connection.get());
        // The WHERE leaves 2 + 201 = 203 rows, which makes pages of 100, 100 and 3. IDs 999 and
        // 1000 are on the last page, so a filter that looked at the first page only would miss
        // them.
        model.setPageRows(100);
        // The lowest amount is written as a subtraction because 9223372036854775808, its digits
        // without the sign, does not fit a signed 64-bit integer; the minus would come too late.
        QVERIFY(openModel(model, QStringLiteral(
            "select ID,\n"
            "  cast(case ID when 1 then -922337203685477.5807 - 0.0001 when 2 then -922337203685477.5807\n"
            "    when 999 then 922337203685477.5806 when 1000 then 922337203685477.5807 end as numeric(18,4)) AMOUNT,\n"
            "  case ID when 1 then timestamp '0001-01-01 00:00:00.0000' when 2 then timestamp '0001-01-01 00:00:00.0001'\n"
            "    when 999 then timestamp '9999-12-31 23:59:59.9998' when 1000 then timestamp '9999-12-31 23:59:59.9999'\n"
            "  end STAMP\n"
            "from NUMBERS where ID <= 2 or ID >= 800 order by ID")));
        // All pages have to be in the model before the filter is set, since the expected lists
        // speak of the whole result.
        QSignalSpy finished(&model, &ResultModel::fetchFinished);
        model.fetchAll();
        QVERIFY(finished.wait(20000));
        data::GridProxyModel proxy;
        proxy.setSourceModel(&model);
        data::FilterData filter;
        filter.fieldName = field;
        filter.operation1 = data::FilterOperation(operation);
        filter.value1 = value;
        proxy.setConditionFilter(filter);
        QList<int> ids;
        for (int row = 0; row < proxy.rowCount(); ++row)
            ids << proxy.index(row, 0).data(Qt::EditRole).toInt();
        QCOMPARE(ids, shownIds);
    }

    void firstTenShowsTenRowsAfterRefresh()
    {
        ResultModel model(m_connection.get());
        data::GridProxyModel proxy;
        proxy.setSourceModel(&model);
        // The proxy is connected before the model has any rows, so it has to follow the open by
        // itself.
        QVERIFY(openModel(model, QStringLiteral("select ID from NUMBERS order by ID desc")));
        proxy.setFirstTen(QStringLiteral("ID"));
        QCOMPARE(proxy.rowCount(), 10);
        // Refresh: the frame reopens and refilters.
        QVERIFY(openModel(model, QStringLiteral("select ID from NUMBERS order by ID desc")));
        // Opening again replaces the rows on which the ten were chosen, so the proxy is told to
        // choose anew. The count must be 10 again, neither 0 nor the whole page.
        proxy.refilter();
        QCOMPARE(proxy.rowCount(), 10);
        QCOMPARE(proxy.index(0, 0).data(Qt::EditRole).toString(), QStringLiteral("1000"));
    }

    void stoppingABigFetchEndsIt()
    {
        // The system tables exist in any database, and joining the fields twice multiplies the
        // rows into the millions without test data of our own.
        const QString join = QStringLiteral("from RDB$RELATIONS a cross join RDB$FIELDS b cross join RDB$FIELDS c");
        qint64 allRows = 0;
        {
            ResultModel counter(m_connection.get());
            QVERIFY(openModel(counter, QStringLiteral("select count(*) ") + join));
            allRows = counter.index(0, 0).data(Qt::EditRole).toLongLong();
        }
        // This checks the premise: the result has to be much larger than what is fetched before
        // the stop, or the test would show nothing.
        QVERIFY(allRows > 1000000);
        ResultModel model(m_connection.get());
        QVERIFY(openModel(model, QStringLiteral("select a.RDB$RELATION_ID, b.RDB$FIELD_NAME, c.RDB$FIELD_NAME ") + join));
        QSignalSpy finished(&model, &ResultModel::fetchFinished);
        model.fetchAll();
        // Waiting for more than 20,000 rows puts the stop in the middle of a running fetch, not
        // ahead of its first page.
        QTRY_VERIFY_WITH_TIMEOUT(model.rowCount() > 20000, 60000);
        // The UI thread handles its events while the rows come.
        QVERIFY(testsupport::handledWhile([&] { return finished.isEmpty(); }));
        // This call only asks for the stop. The fetch is over when fetchFinished arrives, and the
        // row count is read after that.
        model.stopFetching();
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(!model.fetchingAll());
        const int rows = model.rowCount();
        // Ended by the stop, not by the last row.
        QVERIFY2(rows < allRows, qPrintable(QStringLiteral("%1 of %2 rows").arg(rows).arg(allRows)));
        // A page still on its way would arrive during this pause and change the count.
        QTest::qWait(200);
        QCOMPARE(model.rowCount(), rows);
        // The connection serves the next open as before.
        QVERIFY(openModel(model, QStringLiteral("select count(*) from NUMBERS")));
        QCOMPARE(cell(model, 0, 0), QStringLiteral("1000"));
    }

    // The INSERT script of the fields of every row, for a table T.
    static QByteArray insertScript(kito::TkitoDataSet& rows, const QStringList& fields, qint64* records)
    {
        // The script is written into memory. The caller must pass a valid pointer for the count,
        // as it is set without a check.
        QBuffer script;
        script.open(QIODevice::WriteOnly);
        data::InsertScriptWriter inserts(rows, {.tableName = QStringLiteral("T"), .fields = fields});
        inserts.Begin(script, QStringLiteral("script"));
        // Each call writes up to ten records and returns true while there are more, so the loop
        // needs no body. Finish() comes after the last batch and gives the total.
        while (inserts.WriteRecords(10)) {
        }
        *records = inserts.Finish().records;
        return script.data();
    }

    void exportWritesTheGridRowsWithTypedValues()
    {
        // One result goes through two exports, as CSV and as an INSERT script, so both are checked
        // against the same typed values.
        ResultModel model(m_connection.get());
        // Row 1 as created; other tests edit the other rows, so the NULL row is made here.
        QVERIFY(openModel(model, QStringLiteral("SELECT ID, FLAG, BIG, MONEY, STAMP, TXT, MEMO FROM TYPES WHERE ID = 1 "
                                                "UNION ALL SELECT 9, NULL, NULL, NULL, NULL, NULL, NULL FROM RDB$DATABASE")));
        data::ResultModelDataset dataset(model);
        dataset.Open();
        QCOMPARE(dataset.FieldCount(), 7);
        // BIG and MONEY must keep exact field types. A floating type would already lose digits of
        // the 18-digit amount before the writer sees it.
        QCOMPARE(dataset.Field(2)->DataType(), kito::TFieldType::ftLargeint);
        QCOMPARE(dataset.Field(3)->DataType(), kito::TFieldType::ftBCD);
        QBuffer output;
        output.open(QIODevice::WriteOnly);
        data::TVASCIIExport writer;
        writer.SetDataset(&dataset);
        writer.SetOutputDevice(&output);
        writer.SetExportType(data::TASCIIExportType::etCSV);
        // The writer has formats of its own, so its output is settled here and does not depend on
        // the grid's masks. In these formats the minutes are written nn.
        writer.Formats().SetLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        writer.Formats().SetDateTimeFormat(QStringLiteral("yyyy-mm-dd hh:nn:ss"));
        writer.UserFormats() = QStringList{QStringLiteral("MONEY=0.0000")};
        QVERIFY(writer.Execute());
        // MEMO is a field of the dataset but no column of the CSV. A NULL is an empty place
        // between two semicolons, text is quoted, and the fraction .3456 is written although the
        // format given above ends with the seconds.
        QCOMPARE(QString::fromUtf8(output.data()),
                 QStringLiteral("ID;FLAG;BIG;MONEY;STAMP;TXT\r\n"
                                "1;True;4611686018427387904;-12345678901234.5678;2026-12-14 10:11:12.3456;\"Gr\u00fc\u00dfe \u2713\"\r\n"
                                "9;;;;;\r\n"));

        // The INSERT script takes the exact values; a BLOB the grid does not hold is refused.
        qint64 records = 0;
        // The script writes the timestamp month first with slashes, an order the server reads in
        // the same way whatever the locale; NULL is written as the keyword.
        const QByteArray script = insertScript(dataset, {QStringLiteral("ID"), QStringLiteral("STAMP")}, &records);
        QCOMPARE(records, 2);
        QVERIFY2(script.contains("(1,'12/14/2026 10:11:12.3456');") && script.contains("(9,NULL);"), script.constData());
        QBuffer refused;
        refused.open(QIODevice::WriteOnly);
        data::InsertScriptWriter withBlob(dataset, {.tableName = QStringLiteral("T"), .fields = {QStringLiteral("ID"), QStringLiteral("MEMO")}});
        withBlob.Begin(refused, QStringLiteral("refused"));
        // Begin() still accepts the BLOB field. The refusal comes as an exception with the first
        // records, where the missing value is needed.
        QVERIFY_THROWS_EXCEPTION(data::ExportError, withBlob.WriteRecords(10));

        // A NONE text that is no text in the connection's set goes into the script as its bytes.
        ResultModel legacy(m_connection.get());
        // The bytes are "caf" followed by E9, and a lone E9 at the end is no valid UTF-8. The
        // second column is plain ASCII, so one row shows both ways of writing: hex where the bytes
        // are no text, and a quoted string otherwise.
        QVERIFY(openModel(legacy, QStringLiteral("SELECT CAST(X'636166E9' AS VARCHAR(4) CHARACTER SET NONE) AS R, "
                                                 "CAST('plain' AS VARCHAR(5) CHARACTER SET NONE) AS P FROM RDB$DATABASE")));
        data::ResultModelDataset legacyRows(legacy);
        legacyRows.Open();
        const QByteArray bytes = insertScript(legacyRows, {QStringLiteral("R"), QStringLiteral("P")}, &records);
        QCOMPARE(records, 1);
        QVERIFY2(bytes.contains("(X'636166E9','plain');"), bytes.constData());
    }
};

// The models and the connection need an event loop but no window, so the test runs on a
// QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(ResultModelTest)
#include "tst_resultmodel.moc"
