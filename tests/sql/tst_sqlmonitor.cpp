// The SQL monitor: how a trace report becomes the lines shown (application, the ": [" cut,
// operations in order and by option, the time line, the body's own lines), and the window
// offscreen on a real database: a query through a background connection shows its prepare,
// execute and fetch, a password never shows, and a hidden window adds nothing.
#include "fb/Trace.h"
#include "model/BackgroundConnection.h"
#include "sql/SqlMonitorRules.h"
#include "sql/ui/SqlMonitorWindow.h"
#include "support/TempDatabase.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include "support/TimeBounds.h"

#include <QSignalSpy>
#include <QTest>
#include <thread>

using namespace sql;

namespace {

// Clears all switches first, so operations that are on by default cannot slip into a test. The
// numbers index MonitorFilter::operations, from 0 for connect to 9 for fetch, in the order of the
// names in traceReportsReadBack.
MonitorFilter filterWith(std::initializer_list<int> on, bool showTime)
{
    MonitorFilter filter;
    filter.operations.fill(false);
    for (const int operation : on)
        filter.operations[size_t(operation)] = true;
    filter.showTime = showTime;
    return filter;
}

// The start of a report up to the opening bracket. A test appends the operation, a closing bracket
// and the body, as in "Prepare] SELECT 1".
const QString Header = QStringLiteral("[Application: Orv Test]\r\n: [");

} // namespace

// The first tests call the rules directly and need no window. The others create a SqlMonitorWindow
// as a local, so it is gone when the test ends; this matters because showing it switches on a
// trace shared by the whole process.
class tst_SqlMonitor : public QObject {
    Q_OBJECT
private slots:
    void reportLines_data();
    void reportLines();
    void timeLineComesAndGoesButTheEmptyLineStays();
    void defaultsFilterConnectsOut();
    void traceReportsReadBack();
    void windowShowsQueriesWithoutPasswords();
    void hiddenWindowAddsNothing();
    void floodOfReportsIsTakenInBatchesAndKeepsItsTail();
    void batchLargerThanTheWindowKeepsItsLatestReports();
};

// A row gives a raw report, the numbers of the operations switched on and the exact lines
// expected. A report that is shown gives an empty line, the application, the operation, another
// empty line and then the body. One filtered out gives no lines at all.
void tst_SqlMonitor::reportLines_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QList<int>>("enabled");
    QTest::addColumn<QStringList>("lines");

    const QStringList none;
    // The body mixes LF and CR LF, and both end a line. The blanks behind the plan are cut off.
    QTest::newRow("application and body lines")
        << Header + QStringLiteral("Prepare] SELECT X\nFROM T\r\nPLAN (T NATURAL)  ") << QList<int>{7}
        << QStringList{"", "Application: Orv Test", "Operation: Prepare", "", "SELECT X", "FROM T", "PLAN (T NATURAL)"};
    // A lone CR and a lone LF each end a line, while CR LF counts as one end. So "A", CR, CR, "B"
    // gives one empty line between them, and the CR after D adds none.
    QTest::newRow("lone CRs, LFs and empty lines in the body")
        << Header + QStringLiteral("Execute] A\r\rB\n\nC\r\n\r\nD\r") << QList<int>{8}
        << QStringList{"", "Application: Orv Test", "Operation: Execute", "", "A", "", "B", "", "C", "", "D"};
    // Without an application the line stays, with an empty name, so the other lines keep their
    // places.
    QTest::newRow("no application, cut at the colon")
        << QStringLiteral("whatever: [Execute] UPDATE T SET X = 1") << QList<int>{8}
        << QStringList{"", "Application: ", "Operation: Execute", "", "UPDATE T SET X = 1"};
    // Number 3 is commit and 4 is commit retaining. Both texts begin with "Commit", so matching on
    // that word alone would let this report through.
    QTest::newRow("commit retaining is not commit")
        << Header + QStringLiteral("Commit retaining (Soft commit)] db.fdb") << QList<int>{3} << none;
    QTest::newRow("commit retaining shown as itself")
        << Header + QStringLiteral("Commit retaining (Soft commit)] db.fdb") << QList<int>{3, 4}
        << QStringList{"", "Application: Orv Test", "Operation: Commit retaining (Soft commit)", "", "db.fdb"};
    QTest::newRow("hard commit") << Header + QStringLiteral("Commit (Hard commit)] db.fdb") << QList<int>{3, 4}
                                 << QStringList{"", "Application: Orv Test", "Operation: Commit (Hard commit)", "", "db.fdb"};
    QTest::newRow("rollback retaining is not rollback")
        << Header + QStringLiteral("Rollback retaining (Soft Rollback)] db.fdb") << QList<int>{5} << none;
    // "Disconnect" contains "connect", so a search that ignored case and position would take it
    // for operation 0.
    QTest::newRow("disconnect is not connect") << Header + QStringLiteral("Disconnect] db.fdb") << QList<int>{0}
                                               << none;
    QTest::newRow("operation switched off") << Header + QStringLiteral("Fetch] SELECT 1") << QList<int>{7, 8}
                                            << none;
    // All ten operations are on, yet a name that is none of them still gives no lines.
    QTest::newRow("no operation") << QStringLiteral("[Application: A]\r\n: [Something] else")
                                  << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << none;
}

void tst_SqlMonitor::reportLines()
{
    QFETCH(QString, report);
    QFETCH(QList<int>, enabled);
    QFETCH(QStringList, lines);
    // The time line is off, so the expected lines do not depend on the clock value passed below.
    MonitorFilter filter = filterWith({}, false);
    for (const int operation : enabled)
        filter.operations[size_t(operation)] = true;
    QCOMPARE(MonitorReportLines(report, filter, QDateTime::currentDateTime()), lines);
}

void tst_SqlMonitor::timeLineComesAndGoesButTheEmptyLineStays()
{
    const QString report = Header + QStringLiteral("Start transaction] db.fdb");
    const QStringList timed = MonitorReportLines(report, filterWith({2}, true), QDateTime::currentDateTime());
    // Six lines: empty, time, application, operation, empty and body.
    QCOMPARE(timed.size(), 6);
    QCOMPARE(timed.at(0), QString());
    // The time itself varies, so just its frame is checked: an opening bracket, and a closing one
    // followed by 15 dashes.
    QVERIFY2(timed.at(1).startsWith(u'[') && timed.at(1).endsWith(QStringLiteral("]") + QString(15, u'-')),
             qPrintable(timed.at(1)));
    QCOMPARE(timed.at(3), QStringLiteral("Operation: Start transaction"));
    const QStringList untimed = MonitorReportLines(report, filterWith({2}, false), QDateTime::currentDateTime());
    // Removes index 1 from the timed list and expects the rest unchanged, so the option takes away
    // the time line and nothing else.
    QCOMPARE(untimed, QStringList(timed).mid(0, 1) + timed.mid(2));
}

void tst_SqlMonitor::defaultsFilterConnectsOut()
{
    // Left as constructed, since the built-in choice of operations is what is tested here.
    const MonitorFilter defaults;
    const QDateTime now = QDateTime::currentDateTime();
    QVERIFY(MonitorReportLines(Header + QStringLiteral("Connect] db.fdb"), defaults, now).isEmpty());
    QVERIFY(MonitorReportLines(Header + QStringLiteral("Disconnect] db.fdb"), defaults, now).isEmpty());
    QVERIFY(!MonitorReportLines(Header + QStringLiteral("Start transaction] db.fdb"), defaults, now).isEmpty());
}

// The trace's own reports read back through the rules: every operation under its own name.
void tst_SqlMonitor::traceReportsReadBack()
{
    // The order must follow fb::TraceOperation, because the loop uses one index for the operation,
    // its switch in the filter and its name. A new operation needs an entry here.
    const QStringList names{"Connect", "Disconnect", "Start transaction", "Commit (Hard commit)",
                            "Commit retaining (Soft commit)", "Rollback", "Rollback retaining (Soft Rollback)",
                            "Prepare", "Execute", "Fetch"};
    MonitorFilter all = filterWith({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false);
    for (int i = 0; i < MonitorOperationCount; ++i) {
        const QString report = fb::trace::reportText(fb::TraceOperation(i), QStringLiteral("body %1").arg(i));
        const QStringList lines = MonitorReportLines(report, all, QDateTime::currentDateTime());
        // value() gives an empty string when the list is too short, so a report that was wrongly
        // filtered out fails the comparison instead of reading past the end.
        QCOMPARE(lines.value(2), QStringLiteral("Operation: ") + names.at(i));
        QCOMPARE(lines.value(4), QStringLiteral("body %1").arg(i));
    }
}

void tst_SqlMonitor::windowShowsQueriesWithoutPasswords()
{
    testsupport::TempDatabase db(QStringLiteral("CREATE TABLE T (X INTEGER);\nINSERT INTO T VALUES (1);\n"
                                                "INSERT INTO T VALUES (2);\n"));
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    // The trace must be off beforehand, or the check after show() would not prove that the window
    // switched it on.
    QVERIFY(!fb::trace::isEnabled());
    {
        // The inner scope destroys the window before the last check of the trace. The connection
        // is declared after the window and so goes first.
        SqlMonitorWindow window;
        // Connects are filtered out by default, and this test needs their report to look for the
        // password.
        window.filter().operations.fill(true);
        window.show();
        QVERIFY(fb::trace::isEnabled());

        model::BackgroundConnection connection;
        model::ConnectionSettings settings;
        settings.connectionString = db.path();
        settings.userName = QStringLiteral("SYSDBA");
        settings.password = QStringLiteral("Secret-Pw-42");
        // The spies are created before the call that triggers the signal, so none can be missed.
        QSignalSpy opened(&connection, &model::BackgroundConnection::opened);
        connection.open(settings);
        QVERIFY(opened.wait(10000));
        QSignalSpy finished(&connection, &model::BackgroundConnection::finished);
        QSignalSpy failed(&connection, &model::BackgroundConnection::failed);
        // The job captures nothing from the test. It works with the attachment and transaction it
        // is handed and passes its row count back as the result.
        connection.submit([](model::BackgroundJob& job) {
            fb::Statement statement(job.attachment());
            statement.prepare(job.transaction(), QStringLiteral("SELECT X FROM T ORDER BY X"));
            statement.execute();
            qint64 rows = 0;
            // Runs until fetch() returns false: two calls that deliver a row and a third that ends
            // the loop.
            while (statement.fetch())
                ++rows;
            job.attachment().executeImmediate(job.transaction(),
                                              QStringLiteral("CREATE USER NOBODY PASSWORD 'Other-Pw-7'"));
            return QVariant(rows);
        });
        // The embedded engine may refuse the user; its statement was traced either way.
        QTRY_VERIFY_WITH_TIMEOUT(finished.size() + failed.size() == 1, 10000);
        // Reports take their own way to the window and may arrive after the job has ended, so the
        // text is polled instead of read once.
        QTRY_VERIFY_WITH_TIMEOUT(window.text().contains(QLatin1String("Rows fetched: 2")), 30000);
        // Delivers what is still queued, so the text read next is as complete as possible.
        QCoreApplication::processEvents();
        const QString text = window.text();
        for (const char* operation : {"Operation: Connect", "Operation: Start transaction", "Operation: Prepare",
                                      "Operation: Execute", "Operation: Fetch"})
            QVERIFY2(text.contains(QLatin1String(operation)), operation);
        QVERIFY2(text.contains(QLatin1String("SELECT X FROM T ORDER BY X")), qPrintable(text));
        // The user name shows that the report of the connect is really there. Without this the
        // missing password below would prove nothing.
        QVERIFY2(text.contains(QLatin1String("user_name=SYSDBA")), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("Secret-Pw-42")), qPrintable(text));
        // The statement has to stay readable while the password in it is gone, so both halves are
        // checked.
        QVERIFY2(text.contains(QLatin1String("CREATE USER NOBODY PASSWORD")), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("Other-Pw-7")), qPrintable(text));
        // The fetch loop makes three calls, but they are reported together as one operation with a
        // row count.
        QCOMPARE(text.count(QLatin1String("Operation: Fetch")), 1);
    }
    // The trace goes with the window.
    QVERIFY(!fb::trace::isEnabled());
}

void tst_SqlMonitor::hiddenWindowAddsNothing()
{
    SqlMonitorWindow window;
    const QString report = Header + QStringLiteral("Prepare] SELECT 1 FROM RDB$DATABASE");
    // Hands the report to the window directly, without the trace, so the window's own test for
    // being visible is what counts.
    window.addReport(report);
    QVERIFY(window.text().isEmpty());
    window.show();
    // The very same report is accepted once the window is shown, so visibility alone decided.
    window.addReport(report);
    QVERIFY(window.text().contains(QLatin1String("SELECT 1 FROM RDB$DATABASE")));
    window.hide();
    // Hiding must keep the text already collected; it just stops new reports from being added.
    const QString shown = window.text();
    window.addReport(report);
    QCOMPARE(window.text(), shown);
    window.show();
    window.clear();
    QVERIFY(window.text().isEmpty());
}

namespace {

// Counts the calls queued to an object: the deliveries a thread asked of the UI thread.
class QueuedCallCount final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A call queued to an object in another thread arrives as a MetaCall event, so counting
        // these counts the wake-ups.
        if (event->type() == QEvent::MetaCall)
            ++calls;
        // Returning false lets the event go on to the window, which must still receive its
        // batches.
        return false;
    }
    int calls = 0;
};

} // namespace

// A run that reports far faster than a window can draw: the reports wait in a bounded log and
// come in batches, the window keeps the last lines and says how many went, and the last report
// is shown. The UI thread is woken once per batch, never once per report.
void tst_SqlMonitor::floodOfReportsIsTakenInBatchesAndKeepsItsTail()
{
    SqlMonitorWindow window;
    window.filter().operations.fill(true);
    window.filter().showTime = false;
    window.show();
    QueuedCallCount queued;
    // The filter runs in the window's thread, the same one that reads the counter below, so the
    // counter needs no lock.
    window.installEventFilter(&queued);
    constexpr int Reports = 100000;
    std::thread run([] {
        for (int i = 0; i < Reports; ++i)
            fb::trace::report(fb::TraceOperation::Execute,
                              [i] { return QStringLiteral("INSERT INTO T VALUES (%1)").arg(i); });
    });
    // Blocks the UI thread until all reports are made. No event is handled meanwhile, so the
    // reports pile up as in the worst case.
    run.join();
    // The number is 99999, and the closing bracket keeps it from matching the start of a longer
    // one.
    const QString last = QStringLiteral("INSERT INTO T VALUES (%1)").arg(Reports - 1);
    QTRY_VERIFY_WITH_TIMEOUT(window.text().contains(last), testsupport::eventBound());
    const QString text = window.text();
    // The note about what was left out has to be the first line of the text.
    QVERIFY2(text.startsWith(QLatin1String("-- ")) && text.section(u'\n', 0, 0).contains(QLatin1String("not shown")),
             qPrintable(text.left(300)));
    // Reports can be lost in the waiting log and lines can be cut in the window. How the loss is
    // split between the two does not matter here, so the sum is checked.
    QVERIFY(window.droppedLines() + window.droppedReports() > 0);
    // The 1 leaves room for the note, which stands above the kept lines.
    QVERIFY(text.count(u'\n') <= SqlMonitorWindow::MaxShownLines + 1);
    // With 100000 reports the limit is 1000 queued calls, far above what batches need and far
    // below one call per report.
    QVERIFY2(queued.calls < Reports / 100, qPrintable(QString::number(queued.calls)));
    // The kept lines are the latest, in order.
    QVERIFY(text.indexOf(QStringLiteral("INSERT INTO T VALUES (%1)\n").arg(Reports - 2)) < text.indexOf(last));
}

// A batch that alone fills the window replaces what it showed: the latest reports stay, in
// order, under the note that counts what went.
void tst_SqlMonitor::batchLargerThanTheWindowKeepsItsLatestReports()
{
    SqlMonitorWindow window;
    window.filter().operations.fill(true);
    window.filter().showTime = false;
    window.show();
    // Gives the window something to show that the large batch must push out.
    window.addReports({Header + QStringLiteral("Execute] SHOWN FIRST")});
    QStringList reports;
    // Without the time line each report makes six lines: empty, application, operation, empty and
    // two of body. A fifth of the limit in reports therefore gives about 1.2 times the limit in
    // lines, and 100 more reports add another 600.
    const int count = SqlMonitorWindow::MaxShownLines / 5 + 100;
    for (int i = 0; i < count; ++i)
        reports << Header + QStringLiteral("Execute] INSERT INTO T\nVALUES (%1)").arg(i);
    // Passed in one call, because the case tested is a single batch that is too large by itself.
    window.addReports(reports);
    const QString text = window.text();
    QVERIFY(!text.contains(QLatin1String("SHOWN FIRST")));
    QVERIFY2(text.startsWith(QLatin1String("-- ")) && text.section(u'\n', 0, 0).contains(QLatin1String("not shown")),
             qPrintable(text.left(300)));
    QVERIFY(text.count(u'\n') <= SqlMonitorWindow::MaxShownLines + 1);
    // Unlike in the flood test, both counters must move here: lines for what the window gave up
    // and reports for those of the batch that were not shown.
    QVERIFY(window.droppedLines() > 0);
    QVERIFY(window.droppedReports() > 0);
    // The text ends with the last report's body, with no line break after it.
    QVERIFY(text.endsWith(QStringLiteral("VALUES (%1)").arg(count - 1)));
    QVERIFY(text.indexOf(QStringLiteral("VALUES (%1)\n").arg(count - 2)) < text.indexOf(QStringLiteral("VALUES (%1)").arg(count - 1)));
    // Adding must still work after the replacement, with the new report at the end.
    window.addReports({Header + QStringLiteral("Execute] AFTER")});
    QVERIFY(window.text().endsWith(QLatin1String("AFTER")));
}

QTEST_MAIN(tst_SqlMonitor)
#include "tst_sqlmonitor.moc"
