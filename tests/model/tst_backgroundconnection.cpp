// A background connection on an embedded database: jobs run on its worker while the UI thread
// keeps turning, cancel() ends a long statement promptly with the server's message, errors
// arrive as signals, and the connection can go while a job runs.
#include "ConnectionFixture.h"
#include "model/BackgroundConnection.h"
#include "support/EventWaits.h"
#include "support/TempDatabase.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QTimer>
#include <QtTest>
#include <stdexcept>
#include <thread>

using model::BackgroundConnection;
using model::BackgroundError;
using model::BackgroundJob;

namespace {

// Hundreds of billions of rows: hours of work for the server, far longer than any wait below, so
// that only a cancel ends it there.
const QString LongStatement = QStringLiteral(
    "select count(*) from RDB$RELATIONS a cross join RDB$FIELDS b cross join RDB$FIELDS c "
    "cross join RDB$FIELDS d cross join RDB$FIELDS e");

// Prepares, executes and fetches inside the job's own transaction, on whichever thread runs the
// job. An aggregate without grouping gives exactly one row, so the fetch needs no check. A null
// column becomes -1, which cannot be taken for a count. Errors are not caught here: they leave the
// job as exceptions and reach the test through the failed signal.
QVariant countRows(BackgroundJob& job, const QString& sql)
{
    fb::Statement statement(job.attachment());
    statement.prepare(job.transaction(), sql);
    statement.execute();
    statement.fetch();
    return QVariant::fromValue(statement.getInt64(0).value_or(-1));
}

BackgroundConnection::Job counting(const QString& sql)
{
    // The text is captured by value because the job runs after this function has returned.
    return [sql](BackgroundJob& job) { return countRows(job, sql); };
}

// The long statement, announcing through progress that it has reached the worker.
BackgroundConnection::Job longJob(std::atomic<bool>* onUiThread = nullptr, const QThread* uiThread = nullptr)
{
    return [onUiThread, uiThread](BackgroundJob& job) {
        // Written on the worker and read on the UI thread, hence the atomic. The store comes
        // before the progress report, so a test that has seen the report can rely on the flag
        // being set.
        if (onUiThread)
            *onUiThread = QThread::currentThread() == uiThread;
        // Must precede the count, since the worker is then held in the server call until the
        // statement ends or is cancelled. Once the report arrives the job has left the queue,
        // though the statement itself may not have started yet.
        job.reportProgress(QStringLiteral("counting"), 0);
        return countRows(job, LongStatement);
    };
}

// Every outcome of every job, recorded as it arrives on the UI thread.
struct Outcomes {
    // Keyed by the number that submit(), submitSession() or open() returned. value() gives a
    // default for a missing number, so a count of 1 can only come from a result that really
    // arrived.
    QHash<quint64, QVariant> results;
    QHash<quint64, BackgroundError> errors;
    // A list rather than a hash, since one job may report many times and the order of the reports
    // matters.
    QList<QPair<quint64, QString>> progress;
    bool failedOffUiThread = false;

    // The connection is also the context object of each lambda, so they run on its thread and are
    // disconnected when it goes. They capture this: the object must stay at its address, and no
    // signal may be delivered after it has gone.
    explicit Outcomes(BackgroundConnection& connection)
    {
        QObject::connect(&connection, &BackgroundConnection::finished, &connection,
                         [this](quint64 job, const QVariant& result) { results.insert(job, result); });
        QObject::connect(&connection, &BackgroundConnection::failed, &connection,
                         [this](quint64 job, const BackgroundError& error) {
                             // The flag only ever turns true, so one failure handled on the wrong
                             // thread stays visible whatever arrives afterwards.
                             failedOffUiThread = failedOffUiThread || QThread::currentThread() != QCoreApplication::instance()->thread();
                             errors.insert(job, error);
                         });
        QObject::connect(&connection, &BackgroundConnection::progress, &connection,
                         [this](quint64 job, const QString& text, qint64) { progress.append({job, text}); });
    }
    // True once the job has ended either way, which makes it the condition to wait for before
    // looking at results or errors.
    bool has(quint64 job) const { return results.contains(job) || errors.contains(job); }
    bool hasProgress(quint64 job) const
    {
        return std::any_of(progress.begin(), progress.end(), [job](const auto& entry) { return entry.first == job; });
    }
};

} // namespace

// The tests share one database but, where they need a connection, each makes its own. Rows written
// to T must not be left committed, because the rollback test expects to find the table empty when
// it begins.
class BackgroundConnectionTest : public QObject {
    Q_OBJECT
private:
    // Created in initTestCase() rather than on construction, so that a failure to build the
    // database is reported as a test failure.
    std::unique_ptr<testsupport::TempDatabase> m_database;

    model::ConnectionSettings settings() const { return testfixture::embeddedSettings(m_database->path()); }

    // A connection whose attach has succeeded, or nothing (with the test failed).
    std::unique_ptr<BackgroundConnection> openConnection()
    {
        auto connection = std::make_unique<BackgroundConnection>();
        // Both spies are attached before open() is called, so neither outcome can slip past them.
        QSignalSpy opened(connection.get(), &BackgroundConnection::opened);
        QSignalSpy failed(connection.get(), &BackgroundConnection::failed);
        connection->open(settings());
        // opened.wait() turns the event loop for up to ten seconds and returns early only for
        // opened. A failed attach therefore uses up the whole wait before it is reported.
        if (!opened.wait(10000) || !failed.isEmpty() || !connection->isOpen()) {
            // The QFAIL macro contains a plain return and would not compile in a function with a
            // return value. qFail() only records the failure, so callers must still check the
            // pointer before using it.
            QTest::qFail("the background connection did not open", __FILE__, __LINE__);
            return nullptr;
        }
        return connection;
    }

private slots:
    void initTestCase()
    {
        // T starts with no rows, and the transaction test counts on that.
        m_database = std::make_unique<testsupport::TempDatabase>(QStringLiteral("CREATE TABLE T (X INTEGER);\n"));
        QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
    }

    // The role goes as the server reads the stored name: quoted in dialect 3 where it is no plain
    // upper-case name, with the client's dialect said; bare in dialect 1.
    void attachParametersFollowTheRegistration_data()
    {
        // roleLines holds just the part of the parameter list that varies with role and dialect.
        // The test puts the constant lines around it.
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QStringList>("roleLines");
        QTest::newRow("plain") << "READER" << 3 << QStringList{"sql_role_name=READER", "sql_dialect=3"};
        // The apostrophe makes this no plain name, so it is wrapped in double quotes while the
        // apostrophe itself stays single.
        QTest::newRow("quote") << "role'q" << 3 << QStringList{"sql_role_name=\"role'q\"", "sql_dialect=3"};
        // A plain name in any case goes bare: the server upper-cases it, as isql-fb's -role does.
        QTest::newRow("mixed case") << "Reader" << 3 << QStringList{"sql_role_name=Reader", "sql_dialect=3"};
        // A double quote within the name is doubled inside the added quotes: a"b becomes "a""b".
        QTest::newRow("double quote") << "a\"b" << 3 << QStringList{"sql_role_name=\"a\"\"b\"", "sql_dialect=3"};
        // A role already typed in double quotes is passed on unchanged and not quoted a second
        // time.
        QTest::newRow("typed quoted") << "\"Reader\"" << 3 << QStringList{"sql_role_name=\"Reader\"", "sql_dialect=3"};
        // Dialect 1 leaves out the sql_dialect line as well as the quotes.
        QTest::newRow("dialect 1") << "reader" << 1 << QStringList{"sql_role_name=reader"};
        // Without a role the dialect line goes too, even though the dialect is 3.
        QTest::newRow("none") << "" << 3 << QStringList{};
    }

    void attachParametersFollowTheRegistration()
    {
        QFETCH(QString, role);
        QFETCH(int, dialect);
        QFETCH(QStringList, roleLines);
        // The user name and the character set come from the fixture's settings. Only the three
        // values that matter here are replaced.
        model::ConnectionSettings values = settings();
        values.password = QStringLiteral("secret");
        values.role = role;
        values.sqlDialect = dialect;
        // The comparison is of whole lists, so the order counts: user, password, role, dialect,
        // character set. The "plain" row expects five lines, "dialect 1" four and "none" three.
        const QStringList expected = QStringList{"user_name=SYSDBA", "password=secret"} + roleLines + QStringList{"lc_ctype=UTF8"};
        QCOMPARE(model::attachParameters(values), expected);
        // Empty settings yield no parameters at all, so nothing is filled in by default.
        QCOMPARE(model::attachParameters({}), QStringList());
    }

    void longStatementRunsOnTheWorkerAndCancelPromptly()
    {
        auto connection = openConnection();
        QVERIFY(connection);
        Outcomes outcomes(*connection);
        // Starts as true, so the later check passes only if the job has run and stored false.
        std::atomic<bool> onUiThread{true};
        const quint64 job = connection->submit(longJob(&onUiThread, QThread::currentThread()));
        // Busy as soon as submit() returns, before the event loop has turned.
        QVERIFY(connection->isBusy());
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.hasProgress(job), 10000);
        // The UI thread handles its events while the server counts.
        QVERIFY(testsupport::handledWhile([&] { return !outcomes.has(job); }));
        QVERIFY(!onUiThread);

        // Ended by the cancel, hours before the statement would end by itself.
        connection->cancel();
        // The minute is only an upper bound for a slow machine; the statement left alone would
        // outlast it by far.
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.has(job), 60000);
        QVERIFY(outcomes.errors.contains(job));
        const BackgroundError error = outcomes.errors.value(job);
        QVERIFY(error.cancelled);
        QCOMPARE(error.gdsCode, qint64(isc_cancelled));
        QCOMPARE(error.message, QStringLiteral("operation was cancelled"));
        QVERIFY(!outcomes.failedOffUiThread);
        // The busy state is already over when the failure has been seen here.
        QVERIFY(!connection->isBusy());

        // The attachment and its transaction serve the next job as before.
        const quint64 next = connection->submit(counting(QStringLiteral("select count(*) from RDB$DATABASE")));
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.has(next), 10000);
        // RDB$DATABASE always holds a single row, so 1 proves that the statement really ran.
        QCOMPARE(outcomes.results.value(next).toLongLong(), 1);
    }

    // The cancel draws its line by time of submission: the running job and the one already queued
    // fail, while the one submitted just afterwards runs normally.
    void cancelDropsQueuedJobsButNotLaterOnes()
    {
        auto connection = openConnection();
        QVERIFY(connection);
        Outcomes outcomes(*connection);
        const quint64 running = connection->submit(longJob());
        const quint64 queued = connection->submit(counting(QStringLiteral("select count(*) from RDB$DATABASE")));
        // Waits until the first job is on the worker, so that the cancel meets one running and one
        // queued job rather than two queued ones.
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.hasProgress(running), 10000);
        connection->cancel();
        const quint64 later = connection->submit(counting(QStringLiteral("select count(*) from RDB$DATABASE")));
        // Jobs are taken in order, so the outcome of the last one means the two before it have
        // theirs. One wait covers all three.
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.has(later), 10000);
        QVERIFY(outcomes.errors.value(running).cancelled);
        QVERIFY(outcomes.errors.value(queued).cancelled);
        // The queued job never reached the server, yet it reports the same text as a statement the
        // server ended.
        QCOMPARE(outcomes.errors.value(queued).message, QStringLiteral("operation was cancelled"));
        QCOMPARE(outcomes.results.value(later).toLongLong(), 1);
    }

    void aCancelBetweenServerCallsStopsTheJobsNextCall()
    {
        auto connection = openConnection();
        QVERIFY(connection);
        Outcomes outcomes(*connection);
        // The stop request comes while the job is between server calls, where the client
        // library has nothing to cancel.
        const quint64 job = connection->submit([](BackgroundJob& job) {
            job.reportProgress(QStringLiteral("waiting"));
            // Holds the job between server calls until the request is visible to it. The count
            // below therefore begins with the stop already asked for.
            while (!job.stopRequested())
                std::this_thread::yield();
            // This call has to fail promptly although the cancel came before it. If the request
            // were lost, the count would run on past the wait in the test.
            return countRows(job, LongStatement);
        });
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.hasProgress(job), 10000);
        connection->cancel();
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.has(job), 60000);
        QVERIFY(outcomes.errors.value(job).cancelled);
        QCOMPARE(outcomes.errors.value(job).gdsCode, qint64(isc_cancelled));
    }

    // With nothing running or queued, the cancel has no job to end. It must not be remembered and
    // then strike the job submitted next.
    void cancelWhileIdleDoesNotStopTheNextJob()
    {
        auto connection = openConnection();
        QVERIFY(connection);
        Outcomes outcomes(*connection);
        connection->cancel();
        const quint64 job = connection->submit(counting(QStringLiteral("select count(*) from RDB$DATABASE")));
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.has(job), 10000);
        QCOMPARE(outcomes.results.value(job).toLongLong(), 1);
    }

    void aCancelAfterTheLastServerCallDoesNotReachTheNextJob()
    {
        auto connection = openConnection();
        QVERIFY(connection);
        Outcomes outcomes(*connection);
        // The job's statement is over when the cancel comes; the job then ends by itself.
        const quint64 first = connection->submit([](BackgroundJob& job) {
            const QVariant result = countRows(job, QStringLiteral("select count(*) from RDB$DATABASE"));
            job.reportProgress(QStringLiteral("done counting"));
            // Keeps the job alive after its last server call until the cancel has come, so that
            // the request arrives with no statement left to end.
            while (!job.stopRequested())
                std::this_thread::yield();
            return result;
        });
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.hasProgress(first), 10000);
        connection->cancel();
        const quint64 second = connection->submit(counting(QStringLiteral("select count(*) from T")));
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.has(second), 10000);
        // The first job still delivers its count: a stop request alone does not turn a job that
        // returns normally into a failure.
        QCOMPARE(outcomes.results.value(first).toLongLong(), 1);
        // Only success matters here, not the count. A cancel left pending on the attachment would
        // show up as a failure of this job, and its message is printed.
        QVERIFY2(outcomes.results.contains(second), qPrintable(outcomes.errors.value(second).message));
    }

    void errorsArriveAsSignals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("sqlCode");
        QTest::addColumn<qint64>("gdsCode");
        QTest::addColumn<QString>("messagePart");
        // Both server errors carry the same leading code, isc_dsql_error. The SQL code and the
        // message tell them apart: -104 for the syntax error, -204 for the missing table.
        QTest::newRow("syntax") << QStringLiteral("select from") << -104 << qint64(isc_dsql_error)
                                << QStringLiteral("Token unknown");
        QTest::newRow("unknown table") << QStringLiteral("select count(*) from NO_SUCH_TABLE") << -204
                                       << qint64(isc_dsql_error) << QStringLiteral("NO_SUCH_TABLE");
        // The empty text makes the job throw a standard exception instead of calling the server.
        // Both codes are then 0 and the message is the exception's own text.
        QTest::newRow("plain exception") << QString() << 0 << qint64(0) << QStringLiteral("out of range in the job");
    }

    void errorsArriveAsSignals()
    {
        QFETCH(QString, sql);
        QFETCH(int, sqlCode);
        QFETCH(qint64, gdsCode);
        QFETCH(QString, messagePart);
        auto connection = openConnection();
        QVERIFY(connection);
        Outcomes outcomes(*connection);
        const quint64 job = connection->submit([sql](BackgroundJob& job) -> QVariant {
            if (sql.isEmpty())
                throw std::out_of_range("out of range in the job");
            return countRows(job, sql);
        });
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.has(job), 10000);
        QVERIFY(outcomes.errors.contains(job));
        const BackgroundError error = outcomes.errors.value(job);
        QCOMPARE(error.sqlCode, sqlCode);
        QCOMPARE(error.gdsCode, gdsCode);
        // Only a part is compared, since the full message holds more than the words the table
        // names.
        QVERIFY2(error.message.contains(messagePart), qPrintable(error.message));
        QVERIFY(!error.cancelled);
        QVERIFY(!outcomes.failedOffUiThread);
        // A failed job leaves the connection usable.
        QVERIFY(connection->isOpen());
        const quint64 next = connection->submit(counting(QStringLiteral("select count(*) from RDB$DATABASE")));
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.has(next), 10000);
        QCOMPARE(outcomes.results.value(next).toLongLong(), 1);
    }

    // Submits one job before the open, and one after it while its outcome is still unknown.
    // Neither submit() refuses at once: both jobs get a number and fail through the signal.
    void openFailureAndJobsWithoutAnAttachmentFail()
    {
        BackgroundConnection connection;
        Outcomes outcomes(connection);
        const quint64 early = connection.submit(counting(QStringLiteral("select count(*) from RDB$DATABASE")));
        model::ConnectionSettings values = settings();
        values.connectionString = m_database->folder() + QStringLiteral("/missing.fdb");
        // open() returns a number from the same series as the jobs, so its failure can be looked
        // up like theirs.
        const quint64 open = connection.open(values);
        const quint64 late = connection.submit(counting(QStringLiteral("select count(*) from RDB$DATABASE")));
        // The last job's outcome comes after the other two, so waiting for it is enough.
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.has(late), 10000);
        QCOMPARE(outcomes.errors.value(early).message, QStringLiteral("The connection is not open."));
        QVERIFY(outcomes.errors.contains(open));
        // A code other than 0 shows that the error came from the database library and not from a
        // plain exception.
        QVERIFY(outcomes.errors.value(open).gdsCode != 0);
        QVERIFY2(outcomes.errors.value(open).message.contains(QStringLiteral("missing.fdb")),
                 qPrintable(outcomes.errors.value(open).message));
        QCOMPARE(outcomes.errors.value(late).message, QStringLiteral("The connection is not open."));
        QVERIFY(!connection.isOpen());
        QVERIFY(!connection.isBusy());
    }

    void transactionSpansJobsUntilCloseStopsWorkAndRollsItBack()
    {
        auto connection = openConnection();
        QVERIFY(connection);
        Outcomes outcomes(*connection);
        QSignalSpy closed(connection.get(), &BackgroundConnection::closed);
        // The insert is not committed. The next job sees the row, count 1, because it works in the
        // same transaction.
        connection->submit([](BackgroundJob& job) {
            job.attachment().executeImmediate(job.transaction(), QStringLiteral("insert into T values (1)"));
            return QVariant();
        });
        const quint64 seen = connection->submit(counting(QStringLiteral("select count(*) from T")));
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.has(seen), 10000);
        QCOMPARE(outcomes.results.value(seen).toLongLong(), 1);
        // Closing stops the running job and drops the queued one.
        const quint64 running = connection->submit(longJob());
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.hasProgress(running), 10000);
        const quint64 queued = connection->submit(counting(QStringLiteral("select count(*) from T")));
        connection->close();
        // close() only starts the closing; the closed signal ends it. By then both the running and
        // the queued job have been reported as cancelled.
        QVERIFY(closed.wait(10000));
        QVERIFY(outcomes.errors.value(running).cancelled);
        QVERIFY(outcomes.errors.value(queued).cancelled);
        QVERIFY(!connection->isOpen());
        QVERIFY(!connection->isBusy());

        connection->open(settings());
        // Submitted without waiting for opened: the job queues behind the attach and runs once
        // that has succeeded.
        const quint64 after = connection->submit(counting(QStringLiteral("select count(*) from T")));
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.has(after), 10000);
        // A count of 0 through the new attachment shows that closing rolled the insert back, since
        // a commit would have left 1.
        QCOMPARE(outcomes.results.value(after).toLongLong(), 0);
    }

    void keptCursorServesLaterJobs()
    {
        auto connection = openConnection();
        QVERIFY(connection);
        Outcomes outcomes(*connection);
        const QString name = QStringLiteral("cursor");
        const quint64 first = connection->submit([name](BackgroundJob& job) {
            fb::Statement statement(job.attachment());
            statement.prepare(job.transaction(), QStringLiteral("select RDB$RELATION_ID from RDB$RELATIONS "
                                                                "order by RDB$RELATION_ID"));
            statement.execute();
            statement.fetch();
            // Read before the statement is moved away below, because afterwards this local no
            // longer holds the cursor.
            const QVariant id = QVariant::fromValue(statement.getInt64(0).value_or(-1));
            // Moves the statement with its open cursor into storage that outlives the job. Left as
            // a local, it would be destroyed when the job returns.
            job.kept().keep(name, std::move(statement));
            return id;
        });
        const quint64 second = connection->submit([name](BackgroundJob& job) -> QVariant {
            // Finds the cursor by name and type, and goes on from the row where the first job
            // stopped.
            fb::Statement* cursor = job.kept().find<fb::Statement>(name);
            if (!cursor || !cursor->fetch())
                throw std::logic_error("the kept cursor is gone");
            return QVariant::fromValue(cursor->getInt64(0).value_or(-1));
        });
        // Asking for the same name with another type gives null rather than a wrongly typed
        // pointer.
        const quint64 wrongType = connection->submit([name](BackgroundJob& job) {
            return QVariant(job.kept().find<QString>(name) == nullptr);
        });
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.has(wrongType), 10000);
        QVERIFY2(outcomes.results.contains(second), qPrintable(outcomes.errors.value(second).message));
        QCOMPARE(outcomes.results.value(first).toLongLong(), 0);
        // The ids are sorted, 0 and then 1. A second 0 here would mean that the query had started
        // again instead of continuing.
        QCOMPARE(outcomes.results.value(second).toLongLong(), 1);
        QVERIFY(outcomes.results.value(wrongType).toBool());
        // Closing takes the cursor down before the transaction and the attachment.
        QSignalSpy closed(connection.get(), &BackgroundConnection::closed);
        connection->close();
        QVERIFY(closed.wait(10000));
        // Closing with a cursor still kept raises no error either.
        QVERIFY(outcomes.errors.isEmpty());
    }

    void jobsReportProgressAndStopOnRequest()
    {
        auto connection = openConnection();
        QVERIFY(connection);
        Outcomes outcomes(*connection);
        const quint64 job = connection->submit([](BackgroundJob& job) {
            for (qint64 step = 0;; ++step) {
                // The only way out of the loop: it throws once a stop is requested. It is checked
                // on each step, so the job ends about one sleep of 5 ms after the cancel.
                job.throwIfStopped();
                job.reportProgress(QStringLiteral("step"), step);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // Never reached, but it gives the lambda the return type that a job needs.
            return QVariant();
        });
        // Three reports seen while the job is still looping show that progress is delivered as it
        // happens, not when the job ends.
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.progress.size() >= 3, 10000);
        connection->cancel();
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.has(job), 30000);
        QVERIFY(outcomes.errors.value(job).cancelled);
        QCOMPARE(outcomes.progress.first().second, QStringLiteral("step"));
    }

    // A session job attaches by itself; the cancel reaches the attachment it made, the later
    // plain jobs use it, and a session job that closes it leaves the connection closed.
    void sessionJobsOpenReplaceAndCloseTheAttachment()
    {
        BackgroundConnection connection;
        Outcomes outcomes(connection);
        const QString path = m_database->path();
        // Unlike a plain job, a session job may start with no attachment. It hands over ownership
        // of the one it creates, which the connection then keeps for later jobs.
        const quint64 attaching = connection.submitSession([path](model::BackgroundSession& session) {
            session.replaceAttachment(std::make_unique<fb::Attachment>(fb::Attachment::attach(path, {})));
            session.reportProgress(QStringLiteral("counting"));
            // Lets a cancel from the UI thread reach the new attachment while the statement runs.
            session.setCancellable(true);
            // Fetched only after the attachment is in place, because the session starts with none.
            // The job starts the transaction itself before preparing the statement.
            fb::Transaction& transaction = *session.transaction();
            transaction.ensureStarted();
            fb::Statement statement(*session.attachment());
            statement.prepare(transaction, LongStatement);
            statement.execute();
            statement.fetch();
            // Reached only if the statement ends by itself. A cancel leaves through an exception,
            // and the plain job that follows still runs normally.
            session.setCancellable(false);
            return QVariant();
        });
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.hasProgress(attaching), 10000);
        connection.cancel();
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.has(attaching), 60000);
        QVERIFY(outcomes.errors.value(attaching).cancelled);
        QCOMPARE(outcomes.errors.value(attaching).gdsCode, qint64(isc_cancelled));
        // Cancelling ended the statement but not the attachment, which stays with the connection.
        QVERIFY(connection.isOpen());

        const quint64 counted = connection.submit(counting(QStringLiteral("select count(*) from RDB$DATABASE")));
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.has(counted), 10000);
        QCOMPARE(outcomes.results.value(counted).toLongLong(), 1);

        const quint64 closing = connection.submitSession([](model::BackgroundSession& session) {
            // Noted before the attachment is closed, to show that this job was given the one the
            // first session job made.
            const bool had = session.attachment() != nullptr;
            session.closeAttachment();
            return QVariant(had);
        });
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.has(closing), 10000);
        QCOMPARE(outcomes.results.value(closing), QVariant(true));
        QVERIFY(!connection.isOpen());
        const quint64 refused = connection.submit(counting(QStringLiteral("select count(*) from RDB$DATABASE")));
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.has(refused), 10000);
        QCOMPARE(outcomes.errors.value(refused).message, QStringLiteral("The connection is not open."));
    }

    void destroyingWhileAJobRunsIsSafeAndPrompt()
    {
        auto connection = openConnection();
        QVERIFY(connection);
        bool signalled = false;
        // The context is the test object, which outlives the connection. A call already posted to
        // it would still be delivered after the destruction, and the flag would show it.
        connect(connection.get(), &BackgroundConnection::failed, this, [&signalled] { signalled = true; });
        connect(connection.get(), &BackgroundConnection::finished, this, [&signalled] { signalled = true; });
        QSignalSpy progress(connection.get(), &BackgroundConnection::progress);
        connection->submit(longJob());
        // A queued job as well, so that the destructor has both a running and a waiting job to
        // dispose of.
        connection->submit(counting(QStringLiteral("select count(*) from RDB$DATABASE")));
        QVERIFY(progress.wait(10000));
        {
            // The destructor cancels the running statement, of hours, rather than waiting for it.
            const testsupport::Watchdog watchdog("destroying the connection while a statement runs");
            // The block limits the watchdog to the destruction alone.
            connection.reset();
        }
        // Delivers whatever is still posted, so that a late signal shows up before the check.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!signalled);
    }
};

// Runs the tests under a QCoreApplication, whose event loop delivers the queued signals. Its
// thread is the one the tests call the UI thread.
QTEST_GUILESS_MAIN(BackgroundConnectionTest)
#include "tst_backgroundconnection.moc"
