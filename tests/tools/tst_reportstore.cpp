// The reports a database keeps in JX$REPORTS and the user reports run from them: the table as
// Firebird 3 takes it, rows and their tree, sources saved and read back, old formats told
// apart, and a report's queries printed through the engine.
#include "ExecuteStatements.h"
#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/TjxDatabase.h"
#include "support/ConnectedDatabase.h"
#include "support/TempDatabase.h"
#include "tools/ReportEngine.h"
#include "tools/ReportSqlSource.h"
#include "tools/ReportStore.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tools;

// Runs against one database that initTestCase builds and cleanupTestCase lets go of. The tree test
// needs it without JX$REPORTS, since it checks the errors given before the table exists, and the
// printing test needs the two ITEMS rows.
class TestReportStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Declared before m_database, so it is destroyed after it: the connection object goes first
    // and the file it was opened on last.
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<model::TjxDatabase> m_database;

    // Dereferences the connection without a check, so it may be called only once initTestCase has
    // connected.
    fb::Attachment& attachment() { return *m_database->connection().mainAttachment(); }

    // Turns an exception into false, so that a failing statement ends as a failed QVERIFY; the
    // exception's message goes to the test log.
    bool execute(const QStringList& statements)
    {
        try {
            executeStatements(attachment(), statements);
            return true;
        } catch (const std::exception& error) {
            qWarning() << error.what();
            return false;
        }
    }

private slots:
    void initTestCase()
    {
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        // The second name holds angle brackets, to show in userReportPrintsItsQueries that a value
        // reaches the page as text and is not taken for markup.
        m_file = std::make_unique<testsupport::TempDatabase>(
            QStringLiteral("create table ITEMS (NAME varchar(20), PRICE numeric(9,2));\n"
                           "insert into ITEMS values ('bolt', 1.50);\n"
                           "insert into ITEMS values ('nut <small>', 0.25);\n"));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        m_database = testsupport::ConnectedDatabase(m_file->path());
        QVERIFY(m_database->IsConnected());
    }

    void cleanupTestCase()
    {
        // Qt Test calls this also after initTestCase has failed, and then the database may not
        // have been made.
        if (m_database)
            m_database->Disconnect(true);
    }

    void tableIsCreatedAndRowsFormATree()
    {
        ReportStore store(attachment());
        auto exists = store.TableExists();
        QVERIFY2(exists.ok(), qPrintable(exists.errorMessage()));
        QVERIFY(!exists.value());
        QVERIFY(!store.InsertRow("early", -1, false).ok()); // no table, no generator yet
        QVERIFY(!store.LoadRows().ok());

        QVERIFY(execute({ReportStore::CreateTableStatement(), "create generator JX$REPORT_ID_GEN"}));
        QVERIFY(store.TableExists().value());
        const qint64 folder = store.InsertRow("Sales", -1, false).value();
        const qint64 inner = store.InsertRow("Monthly", folder, false).value();
        const qint64 report = store.InsertRow("Items", inner, true).value();
        const qint64 top = store.InsertRow("A top report", -1, true).value();
        QVERIFY(folder < inner && inner < report && report < top);
        // Its parent 12345 is no row's id. LoadRows still returns it, which makes five rows, while
        // BuildReportTree leaves it out, which makes four entries.
        QVERIFY(execute({"insert into JX$REPORTS values (999, 12345, 'orphan', null, null, 1)"}));

        const std::vector<ReportRow> rows = store.LoadRows().value();
        QCOMPARE(rows.size(), size_t(5));
        const std::vector<ReportTreeEntry> tree = BuildReportTree(rows);
        QStringList shape;
        // An entry's parent is an index into the tree itself, negative for the top level. The
        // expected order has a parent before its children, and A top report first although it was
        // inserted last.
        for (const ReportTreeEntry& entry : tree)
            shape << entry.row.name + QLatin1Char('<') + (entry.parent < 0 ? QStringLiteral("top") : tree[size_t(entry.parent)].row.name);
        QCOMPARE(shape, QStringList({"A top report<top", "Sales<top", "Monthly<Sales", "Items<Monthly"}));

        // A report never designed has no source; a saved one comes back byte for byte.
        QVERIFY(!store.LoadSource(report).value().has_value());
        const QByteArray source = "ORVANDALE REPORT 1\nband: A\n<p>\xc3\xa9t\xc3\xa9</p>\n";
        QVERIFY(store.SaveSource(report, source).ok());
        QCOMPARE(store.LoadSource(report).value().value(), source);
        // Saving to an id that has no row must be an error; an update that merely touched no row
        // would lose the design without a word.
        auto missing = store.SaveSource(123456, source);
        QVERIFY(!missing.ok());
        QVERIFY(missing.errorMessage().contains("no longer exists"));
        QVERIFY(!store.LoadSource(123456).ok());
    }

    void oldFormatsAreToldApart_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("ours");
        QTest::newRow("ours") << QByteArray("ORVANDALE REPORT 1\n") << true;
        QTest::newRow("old stream") << QByteArray("\x10\x02\x00FRF", 6) << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void oldFormatsAreToldApart()
    {
        QFETCH(QByteArray, source);
        QFETCH(bool, ours);
        QCOMPARE(IsReportTemplateSource(source), ours);
    }

    void userReportPrintsItsQueries()
    {
        // ITEMS.price in lower case must find the column PRICE, the first query runs over two
        // lines, and the second names a table that does not exist, so one band prints and one
        // fails.
        auto layout = ParseReportTemplate(QStringLiteral(
            "ORVANDALE REPORT 1\n"
            "header:\n<p>[REPORT_NAME]</p>\n"
            "band: ITEMS dataset=ITEMS columns=Name:60|Price:40\n[ITEMS.NAME]|[ITEMS.price]\n"
            "band: BROKEN dataset=BROKEN\n<p>[BROKEN.X]</p>\n"
            "query: ITEMS\nselect NAME, PRICE from ITEMS\norder by NAME\n"
            "query: BROKEN\nselect X from NO_SUCH_TABLE\n"));
        QVERIFY2(layout.ok(), qPrintable(layout.errorMessage()));
        model::CatalogueSession& session = *m_database->catalogueSession();
        const model::CatalogueSession::ErrorHandler own = session.errorHandler();
        QStringList reported;
        session.setErrorHandler([&reported](const QString&, const QString& message) { reported << message; });
        ReportSqlSource source(&session, layout.value(), {{"REPORT_NAME", "Price list"}});
        ReportEngine engine;
        engine.addReport(layout.value(), source);
        // Column captions and cells are joined by tabs and the rows come in the query's own order;
        // the band whose query failed adds nothing to the page.
        QCOMPARE(engine.pageText(0), QStringLiteral("Price list\nName\tPrice\nbolt\t1.50\nnut <small>\t0.25"));
        QCOMPARE(source.errors().size(), 1);
        QVERIFY(source.errors().first().startsWith("BROKEN: select X from NO_SUCH_TABLE: "));
        // The report kept its failure to itself; the session's own handler is back afterwards.
        QVERIFY(reported.isEmpty());
        QVERIFY(!session.read(QStringLiteral("select X from NO_SUCH_TABLE"), {}, [](const model::CatalogueRow&) {}));
        QCOMPARE(reported.size(), 1);
        // The recording handler holds a reference to the local list, so it must be off the session
        // before this method returns.
        session.setErrorHandler(own);
    }
};

QTEST_MAIN(TestReportStore)
#include "tst_reportstore.moc"
