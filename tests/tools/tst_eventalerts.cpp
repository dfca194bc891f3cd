// The event alerts: the saved list, the names taken from the manager's cells, and a database
// on the test server that watches twenty names and reports a committed POST_EVENT.
#include "fb/Attachment.h"
#include "fb/EventListener.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "model/DatabaseConnection.h"
#include "model/TjxDatabase.h"
#include "support/TestServer.h"
#include "tools/EventAlerts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tools;
using testsupport::TestServer;

// Checks the three helpers on plain values first, then the whole chain on a server: the names from
// the cells go through EventsSwitch and ApplyEventAlerts into the connection's listener, and a
// committed POST_EVENT comes back through OnEventAlert. The event is posted over a second
// attachment. The login is the same for creating the database and for posting, and m_folder holds
// both the saved list and the path used for the test database.
class TestEventAlerts : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;

    QStringList login() const
    {
        return {QStringLiteral("user_name=") + TestServer::user(), QStringLiteral("password=") + TestServer::password(),
                QStringLiteral("lc_ctype=UTF8")};
    }

private slots:
    void savedListHasOneLinePerRow()
    {
        // The second row has letters outside ASCII, so the byte comparison below also shows that
        // the file is written as UTF-8.
        const QList<EventAlertRow> rows{{"[main]", "10:15:02", "ORDER_ADDED", 3}, {"[Größe]", "10:15:07", "ÄNDERUNG", 1}};
        const QString path = QDir(m_folder.path()).filePath("events.txt");
        QString error;
        QVERIFY2(SaveEventAlerts(path, rows, &error), qPrintable(error));
        QFile file(path);
        // Opened without text mode: the line ends are compared as the bytes in the file, carriage
        // return included.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QStringLiteral("[main]: 10:15:02 | ORDER_ADDED | 3\r\n"
                                                "[Größe]: 10:15:07 | ÄNDERUNG | 1\r\n")
                                     .toUtf8());
        // The folder "missing" does not exist, so the file cannot be opened. The function has to
        // return false and give a reason.
        QVERIFY(!SaveEventAlerts(QDir(m_folder.path()).filePath("missing/events.txt"), rows, &error));
        QVERIFY(!error.isEmpty());
    }

    void namesComeFromTheFilledCells_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("empty row skipped") << QStringList{"A", "", "B"} << QStringList{"A", "B"};
        // Only an empty cell is dropped. Blanks around or inside a name belong to it and are not
        // trimmed.
        QTest::newRow("kept as typed") << QStringList{" a b ", "x"} << QStringList{" a b ", "x"};
        // Seventeen names go in and seventeen must come out, in the same order.
        QStringList seventeen;
        for (int i = 1; i <= 17; ++i)
            seventeen << QStringLiteral("E%1").arg(i);
        QTest::newRow("more than sixteen") << seventeen << seventeen;
        QTest::newRow("none") << QStringList{"", ""} << QStringList{};
    }

    void namesComeFromTheFilledCells()
    {
        QFETCH(QStringList, cells);
        QFETCH(QStringList, names);
        QCOMPARE(EventNamesFromCells(cells), names);
    }

    void registeredWithoutNamesLeavesWatchingOff()
    {
        // Watching needs both the registered mark and at least one name; either of them alone
        // gives false.
        QVERIFY(!EventsSwitch(true, {}));
        QVERIFY(!EventsSwitch(false, {"A"}));
        QVERIFY(EventsSwitch(true, {"A"}));
    }

    void committedEventReachesTheDatabaseHandler()
    {
        ORV_REQUIRE_SERVER();
        QTemporaryDir home;
        qputenv("ORVANDALE_HOME", home.path().toUtf8());
        const QString path = TestServer::connectionString(QDir(m_folder.path()).filePath("events.fdb"));
        {
            // The attachment lives in a block of its own, so it is closed before the model
            // connects to the same database.
            fb::Attachment created = fb::Attachment::create(path, login(), 8192, QStringLiteral("UTF8"));
            QVERIFY(created.isAttached());
        }
        model::TjxDatabase database;
        database.settings().alias = QStringLiteral("Watched");
        database.settings().connectionString = path;
        database.settings().userName = TestServer::user();
        database.setPassword(TestServer::password());
        database.Connect({});
        QVERIFY(database.IsConnected());
        QList<EventAlertRow> arrived;
        // The handler writes into the local list by reference. The time stays blank because the
        // callback brings only caption, event and count.
        database.connection().OnEventAlert = [&](const QString& caption, const QString& event, int count) {
            arrived.append({caption, {}, event, count});
        };
        QStringList cells;
        for (int i = 1; i <= 20; ++i)
            cells << QStringLiteral("EVENT_%1").arg(i);
        const QStringList names = EventNamesFromCells(cells);
        QCOMPARE(names.size(), 20);
        // One call stores the names and the flag in the settings and starts the listener, as the
        // three checks below show.
        ApplyEventAlerts(database, names, EventsSwitch(true, names));
        QVERIFY(database.connection().hasEventListener());
        QCOMPARE(database.settings().eventNames, names);
        QVERIFY(database.settings().eventsRegistered);
        // The first notice only tells the counts as they stand.
        QTRY_VERIFY_WITH_TIMEOUT(database.connection().eventListener()->isListening(), 10000);

        fb::Attachment poster = fb::Attachment::attach(path, login());
        fb::Transaction transaction(poster);
        transaction.start();
        fb::Statement statement(poster);
        // The name is a parameter, so the prepared statement does not depend on which event is
        // posted. EVENT_20 is the last of the twenty names, which shows that the end of the list
        // is watched too.
        statement.prepare(transaction, QStringLiteral("EXECUTE BLOCK (N VARCHAR(63) = ?) AS BEGIN POST_EVENT :N; END"));
        statement.setParameter(0, QStringLiteral("EVENT_20"));
        statement.execute();
        // qWait keeps the event loop running, so a notice that came too early would be delivered
        // and counted.
        QTest::qWait(300);
        QCOMPARE(arrived.size(), 0); // not before the commit
        transaction.commit();
        QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 1, 10000);
        // The caption is the alias in brackets, and the count is 1 for the single post.
        QCOMPARE(arrived.first(), (EventAlertRow{"[Watched]", {}, "EVENT_20", 1}));

        // "Registered" with no names: watching stops and a later event is not reported.
        ApplyEventAlerts(database, {}, EventsSwitch(true, {}));
        QVERIFY(!database.connection().hasEventListener());
        QVERIFY(!database.settings().eventsRegistered);
        // The same statement is run again in a new transaction and posts EVENT_20 as before. The
        // unchanged list is therefore due to the listener being gone, not to a different event.
        transaction.start();
        statement.execute(transaction);
        transaction.commit();
        QTest::qWait(500);
        QCOMPARE(arrived.size(), 1);
        // Ends the connection while the list used by the handler still exists.
        database.Disconnect(true);
    }
};

// No widgets are needed here, so a core application without a GUI is enough; it still provides the
// event loop the listener's notices need.
QTEST_GUILESS_MAIN(TestEventAlerts)
#include "tst_eventalerts.moc"
