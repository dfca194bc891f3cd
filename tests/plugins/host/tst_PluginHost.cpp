// The host services on an embedded database: the command plug-in lists tables and columns,
// runs typed queries and reports what it saw; the entries are also called directly for the
// failures (unknown ids, bad SQL, freed handles) and the typed parameter conversions.
#include "PluginTestFiles.h"

#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "shell/PluginHostServices.h"
#include "shell/TjxPluginManager.h"
#include "support/TempDatabase.h"

#include <QtTest>

#include <memory>

namespace {

// The quoted "lower" keeps its small letters, while an unquoted name is folded to upper case, so
// this table is the one whose name needs quotes when formatted. The tests rely on exactly two
// tables and on the three ITEMS columns in this order: a change here also changes the expected "2
// ITEMS,lower" and "3 ID:16:BIGINT".
const char* const Schema = R"(
CREATE TABLE ITEMS (ID BIGINT NOT NULL, NAME VARCHAR(20), FLAG BOOLEAN);
CREATE TABLE "lower" (X INTEGER);
INSERT INTO ITEMS VALUES (1, 'one', FALSE);
COMMIT;
)";

constexpr int ConnectedId = 5; // ids are not positions: this one is the second registration
// Zero is a real id here, not a mark for "no database". The registration stays unconnected until
// connectTellsSuccessFromFailure.
constexpr int IdleId = 0;
constexpr int BrokenId = 7;

// Hands the new database over to the global registration list, which owns it from then on; the
// returned reference is only borrowed and must not be used after cleanupTestCase clears the list.
model::TjxDatabase& addRegistration(int id, const QString& alias, const QString& path)
{
    auto database = std::make_unique<model::TjxDatabase>();
    // The id is cut to 16 bits, so a constant of 65536 would silently become 0 and collide with
    // IdleId.
    database->setId(quint16(id));
    database->settings().alias = alias;
    database->settings().connectionString = path;
    database->settings().userName = QStringLiteral("SYSDBA");
    database->setPassword(QStringLiteral("masterkey"));
    return shell::RegisteredDatabases().Add(std::move(database));
}

// The braces clear the other fields first. Type tells the host which member of Value to read, so
// the two must be set together.
TjxPluginVariant int64Value(qint64 value)
{
    TjxPluginVariant v{};
    v.Type = ORV_VARIANT_INT64;
    v.Value.AsInt64 = value;
    return v;
}

} // namespace

// Lets the data table carry a TjxPluginVariant through addColumn and QFETCH. The macro has to
// stand outside every namespace.
Q_DECLARE_METATYPE(TjxPluginVariant)

class tst_PluginHost : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void commandPluginWorksThroughTheEntries();
    void unknownIdsAnswerNothing();
    // Qt Test runs the slots in the order they are declared, and this one leaves IdleId connected.
    // A test that needs it unconnected has to be declared earlier.
    void connectTellsSuccessFromFailure();
    void typedParametersConvertByFieldType_data();
    void typedParametersConvertByFieldType();
    void badSqlGivesAFailedStatusAndTheMessage();
    void freedTransactionLeavesItsQueriesUnusable();

private:
    // Runs "SELECT CAST(? AS VARCHAR(40))" with the typed parameter; the text, or the failure.
    QString castThrough(int fieldType, const TjxPluginVariant& value, int* status);

    std::unique_ptr<testsupport::TempDatabase> m_database;
    // Holds no entries until initTestCase fills it, so nothing may be called through it before
    // then.
    TjxPluginEnvironment m_env{};
};

// Runs once before the tests; when a check fails here, Qt Test skips all of them.
void tst_PluginHost::initTestCase()
{
    m_database = std::make_unique<testsupport::TempDatabase>(QString::fromLatin1(Schema));
    QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
    // IdleId and ConnectedId open the same file, so both are expected to list the same two tables.
    addRegistration(IdleId, QStringLiteral("Idle DB"), m_database->path());
    model::TjxDatabase& connected = addRegistration(ConnectedId, QStringLiteral("Items DB"), m_database->path());
    connected.Connect({});
    QVERIFY(connected.IsConnected());
    // The folder does not exist. Registering the path succeeds all the same, and the failure shows
    // only when a connection is tried.
    addRegistration(BrokenId, QStringLiteral("Broken"), QStringLiteral("/nonexistent/folder/none.fdb"));
    // The first hook connects a database and answers with its state afterwards; the other two are
    // left empty. cleanupTestCase takes them away again.
    shell::setPluginHostHooks({[](model::TjxDatabase& database) {
                                   database.Connect({});
                                   return database.IsConnected();
                               },
                               {},
                               {}});
    m_env = shell::HostPluginEnvironment(nullptr);
}

// The registrations go before the temporary database, so that no connection to its file is still
// held when m_database is reset.
void tst_PluginHost::cleanupTestCase()
{
    shell::setPluginHostHooks({});
    shell::RegisteredDatabases().Clear();
    m_database.reset();
}

// The plug-in does the checking from its side: it calls the entries, writes one line for each
// finding, and this test compares the lines by their first word.
void tst_PluginHost::commandPluginWorksThroughTheEntries()
{
    plugintest::Report report;
    shell::TjxPluginManager manager;
    QCOMPARE(manager.RegisterPlugin(plugintest::commandPlugin()), shell::PluginRegisterResult::Registered);
    // The id and the object name given here must reach the plug-in unchanged; they come back in
    // the "context" line as 5 and [ITEMS].
    QVERIFY(manager.ExecutePlugin(nullptr, ConnectedId, 0, QStringLiteral("ITEMS")));
    const QStringList lines = report.lines();
    // reportLine gives up silently when the variable is not set or the file cannot be opened, so
    // an empty report is caught here before the single lines are compared.
    QVERIFY2(!lines.isEmpty(), "the plug-in reported nothing");
    QCOMPARE(report.line(QStringLiteral("context")), QStringLiteral("5 [ITEMS] Test Command"));
    // All three registrations count, connected or not.
    QCOMPARE(report.line(QStringLiteral("count")), QStringLiteral("3"));
    QCOMPARE(report.line(QStringLiteral("alias")), QStringLiteral("Items DB"));
    QCOMPARE(report.line(QStringLiteral("connect")), QStringLiteral("-1"));
    QCOMPARE(report.line(QStringLiteral("format")), QStringLiteral("\"lower\""));
    // The buffer is freed once; freeing it again is refused.
    QCOMPARE(report.line(QStringLiteral("freetext")), QStringLiteral("0 1"));
    // The server's own system tables are not in the list, otherwise the count would be far above
    // 2.
    QCOMPARE(report.line(QStringLiteral("tables")), QStringLiteral("2 ITEMS,lower"));
    const QString fields = report.line(QStringLiteral("fields"));
    // Each column is written as name, type code and type text, with "notnull" added where it
    // applies. The codes 16, 37 and 23 are the same ones the typed parameter rows use.
    QVERIFY2(fields.startsWith(QStringLiteral("3 ID:16:BIGINT:notnull,NAME:37:VARCHAR (20)")), qPrintable(fields));
    QVERIFY2(fields.contains(QStringLiteral(",FLAG:23:BOOLEAN")), qPrintable(fields));
    QVERIFY2(report.line(QStringLiteral("insert")).startsWith(QStringLiteral("0")), qPrintable(lines.join('\n')));
    // 2^40 went in and came back whole; the boolean parameter set a boolean.
    QCOMPARE(report.line(QStringLiteral("select")), QStringLiteral("0 i64:1099511627776 txt:big bool:1"));
    QCOMPARE(report.line(QStringLiteral("nocolumn")), QStringLiteral("1"));
    QCOMPARE(report.line(QStringLiteral("bad")), QStringLiteral("1 message"));
    // The server's message, over several lines, names the unknown token.
    QVERIFY(lines.join(QLatin1Char('\n')).section(QStringLiteral("lasterror "), 1).contains(QStringLiteral("SELEC")));
    QCOMPARE(report.line(QStringLiteral("freedquery")), QStringLiteral("1"));
    // Zero means the plug-in gave back every handle it took. The later tests compare the same
    // count, so a handle left open here would fail them too.
    QCOMPARE(shell::OpenPluginHandleCount(), 0);
}

void tst_PluginHost::unknownIdsAnswerNothing()
{
    // The value 1 is a position in the list but no id, which catches a lookup by position. 70000
    // does not fit in 16 bits; cut down it would be 4464.
    for (const int id : {-1, 1, 999, 70000}) {
        // Starts at a value the host would not give, so that an entry which leaves the count
        // untouched is noticed.
        int32_t count = -3;
        QVERIFY(!m_env.HostTableList(id, &count));
        QCOMPARE(count, 0);
        QVERIFY(!m_env.HostFieldList(id, "ITEMS", &count));
        QVERIFY(!m_env.HostDatabaseAlias(id));
        QVERIFY(!m_env.HostDatabaseFile(id));
        QCOMPARE(m_env.HostIsConnected(id), uint8_t(0));
        QVERIFY(!m_env.HostFormatName("x", id));
        QVERIFY(!m_env.HostNewTransaction(id, nullptr));
        QCOMPARE(m_env.HostConnect(id), int32_t(ORV_HOST_CONNECT_FAILED));
    }
    // Registered but not connected: no list either.
    int32_t count = -3;
    QVERIFY(!m_env.HostTableList(BrokenId, &count));
    QCOMPARE(count, 0);
    // The file name comes from the registration and can be read without a connection.
    QCOMPARE(QString::fromUtf8(m_env.HostDatabaseFile(BrokenId)), QStringLiteral("/nonexistent/folder/none.fdb"));
    // Foreign handles are refused, not used.
    QCOMPARE(m_env.HostFreeTableList(reinterpret_cast<TjxHostTableList*>(&count)), int32_t(ORV_HOST_FAILED));
    // A bad handle counts as being at the end, so a loop that reads until the end stops instead of
    // running forever.
    QCOMPARE(m_env.HostEof(nullptr), uint8_t(1));
    QCOMPARE(m_env.HostNext(nullptr), int32_t(ORV_HOST_FAILED));
}

void tst_PluginHost::connectTellsSuccessFromFailure()
{
    QCOMPARE(m_env.HostIsConnected(IdleId), uint8_t(0));
    // The first call makes the connection and the second finds it there; the two answers differ,
    // so a plug-in can tell whether it was the one that connected.
    QCOMPARE(m_env.HostConnect(IdleId), int32_t(ORV_HOST_CONNECTED));
    QCOMPARE(m_env.HostIsConnected(IdleId), uint8_t(1));
    QCOMPARE(m_env.HostConnect(IdleId), int32_t(ORV_HOST_ALREADY_CONNECTED));
    int32_t count = 0;
    TjxHostTableList* tables = m_env.HostTableList(IdleId, &count);
    QVERIFY(tables);
    QCOMPARE(count, 2);
    QCOMPARE(m_env.HostFreeTableList(tables), int32_t(ORV_HOST_OK));
    QCOMPARE(m_env.HostConnect(BrokenId), int32_t(ORV_HOST_CONNECT_FAILED));
    // Only that there is a message is checked, because its wording comes from elsewhere.
    QVERIFY(qstrlen(m_env.HostLastError()) > 0);
}

// The cast makes the server turn each value into text, so one comparison serves all types.
// RDB$DATABASE has exactly one row. The status is that of the first step that failed; the result
// is then empty, while an SQL NULL gives "<null>", so the two cannot be confused.
QString tst_PluginHost::castThrough(int fieldType, const TjxPluginVariant& value, int* status)
{
    TjxHostTransaction* transaction = m_env.HostNewTransaction(ConnectedId, "");
    TjxHostQuery* query = m_env.HostNewQuery(ConnectedId, transaction);
    m_env.HostSetSQL(query, "SELECT CAST(? AS VARCHAR(40)) FROM RDB$DATABASE");
    *status = m_env.HostSetTypedParam(query, 0, fieldType, &value);
    if (*status == ORV_HOST_OK)
        *status = m_env.HostExecute(query);
    QString result;
    TjxPluginVariant out{};
    // No HostNext is needed: after HostExecute the first row is already the current one.
    if (*status == ORV_HOST_OK && m_env.HostFieldByIndex(query, 0, &out) == ORV_HOST_OK)
        result = out.Type == ORV_VARIANT_NULL ? QStringLiteral("<null>")
                                              : QString::fromUtf8(out.Value.AsText, qsizetype(out.TextLength));
    // The text was copied into the result above, so the query can go now. These three calls run
    // after a failure too, which keeps the handle count at zero.
    m_env.HostFreeQuery(query);
    m_env.HostRollback(transaction);
    m_env.HostFreeTransaction(transaction);
    return result;
}

void tst_PluginHost::typedParametersConvertByFieldType_data()
{
    QTest::addColumn<int>("fieldType");
    QTest::addColumn<TjxPluginVariant>("value");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    TjxPluginVariant text{};
    text.Type = ORV_VARIANT_TEXT;
    text.Value.AsText = "42";
    text.TextLength = 2;
    TjxPluginVariant minusFive{};
    minusFive.Type = ORV_VARIANT_INT32;
    minusFive.Value.AsInt32 = -5;
    TjxPluginVariant day{};
    day.Type = ORV_VARIANT_DATETIME;
    // Days are counted from 30 December 1899, with the time as the fraction: 2.5 is two days
    // later, 1 January 1900, at noon.
    day.Value.AsDateTime = 2.5;
    // Left zeroed, which the host takes as a null value.
    TjxPluginVariant null{};
    QTest::newRow("16 keeps 64 bits") << 16 << int64Value(qint64(1) << 40) << 0 << "1099511627776";
    QTest::newRow("16 sign-extends a 32-bit value") << 16 << minusFive << 0 << "-5";
    QTest::newRow("8 from text") << 8 << text << 0 << "42";
    // 2^40 is beyond the 32-bit limit of 2147483647. It is refused with status 1 rather than cut
    // down, which would have stored 0.
    QTest::newRow("8 refuses 2^40") << 8 << int64Value(qint64(1) << 40) << 1 << "";
    QTest::newRow("23 sets a boolean") << 23 << int64Value(1) << 0 << "TRUE";
    // The half day is dropped for this type; the next row keeps it as 12:00.
    QTest::newRow("12 takes the day") << 12 << day << 0 << "1900-01-01";
    QTest::newRow("35 takes day and time") << 35 << day << 0 << "01-JAN-1900 12:00:00.0000";
    QTest::newRow("37 makes text") << 37 << int64Value(7) << 0 << "7";
    QTest::newRow("null stays null") << 8 << null << 0 << "<null>";
}

void tst_PluginHost::typedParametersConvertByFieldType()
{
    QFETCH(int, fieldType);
    QFETCH(TjxPluginVariant, value);
    QFETCH(int, status);
    QFETCH(QString, text);
    // -1 is no expected status, so a helper that never sets it is noticed.
    int answered = -1;
    QCOMPARE(castThrough(fieldType, value, &answered), text);
    QCOMPARE(answered, status);
    QCOMPARE(shell::OpenPluginHandleCount(), 0);
}

void tst_PluginHost::badSqlGivesAFailedStatusAndTheMessage()
{
    TjxHostTransaction* transaction = m_env.HostNewTransaction(ConnectedId, nullptr);
    TjxHostQuery* query = m_env.HostNewQuery(ConnectedId, transaction);
    // Setting the text does not check it against the database; the unknown column is found only by
    // HostPrepare.
    QCOMPARE(m_env.HostSetSQL(query, "SELECT NOPE FROM ITEMS"), int32_t(ORV_HOST_OK));
    QCOMPARE(m_env.HostPrepare(query), int32_t(ORV_HOST_FAILED));
    QVERIFY2(QByteArray(m_env.HostLastError()).contains("NOPE"), m_env.HostLastError());
    QCOMPARE(m_env.HostEof(query), uint8_t(1));
    // The query is still usable with good SQL.
    QCOMPARE(m_env.HostSetSQL(query, "SELECT COUNT(*) FROM ITEMS"), int32_t(ORV_HOST_OK));
    QCOMPARE(m_env.HostExecute(query), int32_t(ORV_HOST_OK));
    // COUNT(*) gives one row even for an empty table, so the query cannot be at its end here.
    QCOMPARE(m_env.HostEof(query), uint8_t(0));
    QCOMPARE(m_env.HostFreeQuery(query), int32_t(ORV_HOST_OK));
    // Freed without a commit or rollback, which is accepted.
    QCOMPARE(m_env.HostFreeTransaction(transaction), int32_t(ORV_HOST_OK));
}

void tst_PluginHost::freedTransactionLeavesItsQueriesUnusable()
{
    TjxHostTransaction* transaction = m_env.HostNewTransaction(ConnectedId, nullptr);
    TjxHostQuery* query = m_env.HostNewQuery(ConnectedId, transaction);
    QCOMPARE(m_env.HostSetSQL(query, "SELECT ID FROM ITEMS"), int32_t(ORV_HOST_OK));
    QCOMPARE(m_env.HostExecute(query), int32_t(ORV_HOST_OK));
    // The transaction goes while its query is still open. The query handle stays valid as a handle
    // but refuses work, and it still has to be freed on its own.
    QCOMPARE(m_env.HostFreeTransaction(transaction), int32_t(ORV_HOST_OK));
    QCOMPARE(m_env.HostNext(query), int32_t(ORV_HOST_FAILED));
    QCOMPARE(m_env.HostExecute(query), int32_t(ORV_HOST_FAILED));
    QCOMPARE(m_env.HostFreeQuery(query), int32_t(ORV_HOST_OK));
    // The old pointer must be recognised as freed, not followed.
    QCOMPARE(m_env.HostCommit(transaction), int32_t(ORV_HOST_FAILED));
    QCOMPARE(shell::OpenPluginHandleCount(), 0);
}

// Needs no display: only a core application is created.
QTEST_GUILESS_MAIN(tst_PluginHost)
#include "tst_PluginHost.moc"
