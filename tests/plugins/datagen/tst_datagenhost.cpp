// Generation through the program's own plug-in entries on embedded databases, the entries
// wrapped so that the calls of a run are counted: one prepare, one execute per row, one commit,
// all rows or none; a dialect-1 database; the database list after an unregistration.
#include "datagen/core/EnvironmentHost.h"
#include "datagen/core/GenerationRun.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "model/Quoting.h"
#include "HostRegistration.h"
#include "shell/PluginHostServices.h"
#include "support/TempDatabase.h"

#include <QScopeGuard>
#include <QtTest>

#include <map>
#include <memory>
#include <thread>

namespace {

// IdleId, MainId and Win1251Id are registered on the same database file, so rows written through
// one connection are seen through the others once committed.
constexpr int IdleId = 0;
constexpr int MainId = 1;
constexpr int DialectOneId = 2;
constexpr int Win1251Id = 3;
constexpr int ExactId = 4;
constexpr int QuotedOneId = 5;

// The program's entries, and how often the counted ones were called.
TjxPluginEnvironment g_host{};
// Keyed by a short name for the entry. Reading a name that was never counted creates it with 0, so
// a test can compare g_calls["rollback"] with 0 directly.
std::map<QString, int> g_calls;

// The lambdas capture nothing, so the real entries and the counters have to live at namespace
// scope. g_host must be filled before the first wrapped call is made.
TjxPluginEnvironment countingEnvironment()
{
    g_host = shell::HostPluginEnvironment(nullptr);
    // The wrappers go into this copy while g_host keeps the real entries. Putting them into g_host
    // itself would make each wrapper call itself without end.
    TjxPluginEnvironment env = g_host;
    // The comma operator counts first and then returns the real entry's result unchanged, so a
    // call that fails is counted too.
    env.HostPrepare = [](TjxHostQuery* q) { return ++g_calls["prepare"], g_host.HostPrepare(q); };
    env.HostExecute = [](TjxHostQuery* q) { return ++g_calls["execute"], g_host.HostExecute(q); };
    env.HostCommit = [](TjxHostTransaction* t) { return ++g_calls["commit"], g_host.HostCommit(t); };
    env.HostRollback = [](TjxHostTransaction* t) { return ++g_calls["rollback"], g_host.HostRollback(t); };
    env.HostSetTypedParam = [](TjxHostQuery* q, int32_t index, int32_t type, const TjxPluginVariant* value) {
        return ++g_calls["param"], g_host.HostSetTypedParam(q, index, type, value);
    };
    return env;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and the tests share one database.
// The first test expects T to be empty and must stay ahead of those that add rows to it; later
// tests on T compare with a count taken beforehand.
class tst_datagenhost : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void hundredRowsOnePrepareOneCommit();
    void everyKindOfValueReachesTheTable();
    void exactNumbersReachTheTableDigitForDigit();
    void dialectOneDatabase();
    void nameDialectOneCannotWriteIsRefused();
    void refusedRowLeavesNothing();
    void textTheConnectionCannotHoldIsRefused();
    void listSurvivesUnregistration();
    void ownConnectionWorksOffTheUiThreadAndACancelCommitsNothing();

private:
    using Rules = std::vector<datagen::TTestField>;
    Rules rulesOf(int databaseId, const QString& table);
    qint64 scalar(const QString& path, const QString& sql);

    std::unique_ptr<testsupport::TempDatabase> m_database;
    // Holds the database files made by hand, old.fdb and quoted.fdb, and removes them when the
    // test object goes.
    QTemporaryDir m_folder;
    QString m_dialectOnePath;
    std::unique_ptr<datagen::EnvironmentHost> m_host;
};

void tst_datagenhost::initTestCase()
{
    // Tests reach the rules by column position, so the column order here matters: in ALLKINDS, F
    // is 1, N is 2, TS is 5 and C is 7. CHECKED accepts 49 and refuses 50.
    m_database = std::make_unique<testsupport::TempDatabase>(QStringLiteral(
        "create table T (A integer, B varchar(20) character set UTF8);\n"
        "create table CHECKED (V integer check (V < 50));\n"
        "create table ALLKINDS (I bigint, F double precision, N numeric(9,2), D date, TM time, TS timestamp, "
        "BO boolean, C char(4));\n"

        "commit;\n"));
    QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
    m_dialectOnePath = m_folder.filePath(QStringLiteral("old.fdb"));
    {
        // The last argument makes this a dialect 1 database. The block closes the attachment
        // before the file is registered and connected below.
        fb::Attachment old = fb::Attachment::create(m_dialectOnePath, {QStringLiteral("user_name=SYSDBA")}, 0,
                                                    QStringLiteral("UTF8"), 1);
        fb::Transaction ddl(old);
        ddl.start();
        old.executeImmediate(ddl, "create table people (name varchar(10), age integer)");
        ddl.commit();
    }
    // Registered but left unconnected, so that there is an entry which the list of connected
    // databases has to leave out.
    datagentest::addRegistration(IdleId, QStringLiteral("idle"), m_database->path());
    datagentest::addRegistration(MainId, QStringLiteral("main"), m_database->path()).Connect({});
    datagentest::addRegistration(DialectOneId, QStringLiteral("old"), m_dialectOnePath).Connect({});
    QVERIFY(shell::RegisteredDatabases().FindById(MainId)->IsConnected());
    QVERIFY(shell::RegisteredDatabases().FindById(DialectOneId)->IsConnected());
    // Runs made with m_host are counted because it holds the wrapped entries. Entries taken
    // straight from shell::HostPluginEnvironment, as in the last test, are not.
    m_host = std::make_unique<datagen::EnvironmentHost>(countingEnvironment());
}

void tst_datagenhost::init()
{
    // Runs before each test, so every expected count concerns that test alone.
    g_calls.clear();
}

void tst_datagenhost::cleanupTestCase()
{
    // The host goes first because it works on the registrations, and the database last because
    // registrations still point at its file.
    m_host.reset();
    shell::RegisteredDatabases().Clear();
    m_database.reset();
}

// Builds one rule per column, in the order the host reports the columns. An unknown or unreadable
// table could leave the list short, which is why tests check its size before indexing into it.
tst_datagenhost::Rules tst_datagenhost::rulesOf(int databaseId, const QString& table)
{
    Rules rules;
    for (const datagen::ColumnDescription& column : m_host->columns(databaseId, table))
        rules.push_back(datagen::TTestField::fromColumn(column, QDate::currentDate()));
    return rules;
}

// Reads through an attachment of its own, so it sees committed rows only and its statements are
// not counted. It returns -1 both when no row comes back and when the value is null, which no
// count(*) can be mistaken for.
qint64 tst_datagenhost::scalar(const QString& path, const QString& sql)
{
    fb::Attachment attachment = fb::Attachment::attach(path, {QStringLiteral("user_name=SYSDBA")});
    fb::Transaction transaction(attachment);
    transaction.start();
    fb::Statement statement(attachment);
    statement.prepare(transaction, sql);
    statement.execute();
    return statement.fetch() ? statement.getInt64(0).value_or(-1) : -1;
}

void tst_datagenhost::hundredRowsOnePrepareOneCommit()
{
    const Rules rules = rulesOf(MainId, QStringLiteral("T"));
    QCOMPARE(rules.size(), std::size_t(2));
    // The length is in characters, not bytes: a UTF8 column of 20 characters can take up 80 bytes.
    QCOMPARE(rules[1].charLength, 20);
    QCOMPARE(rules[1].maximumLength, 20);
    datagen::GenerationRun run(*m_host, {MainId, QStringLiteral("T"), rules, 100}, 41);
    run.start();
    // Several steps share one transaction and one prepared statement: 100 rows in steps of 40 need
    // more than one call, yet the counts below stay at one prepare and one commit.
    while (!run.step(40)) {
    }
    QCOMPARE(g_calls["prepare"], 1);
    QCOMPARE(g_calls["execute"], 100);
    // Two columns in each of 100 rows make 200 parameters.
    QCOMPARE(g_calls["param"], 200);
    QCOMPARE(g_calls["commit"], 1);
    QCOMPARE(g_calls["rollback"], 0);
    // Checked while run is still in scope, so the handles must have been released by finishing the
    // run and not by its destructor.
    QCOMPARE(shell::OpenPluginHandleCount(), 0);
    QCOMPARE(scalar(m_database->path(), "select count(*) from T"), qint64(100));
    QCOMPARE(scalar(m_database->path(), "select count(*) from T where char_length(B) <> 20"), qint64(0));
    QCOMPARE(datagen::GenerationRun::successMessage(run.rowsDone()),
             QStringLiteral("100 record(s) successfully generated!"));
}

void tst_datagenhost::everyKindOfValueReachesTheTable()
{
    Rules rules = rulesOf(MainId, QStringLiteral("ALLKINDS"));
    QCOMPARE(rules.size(), std::size_t(8));
    // Turns off the fixed number so that values are drawn. The digits include the decimals: 5
    // digits with 2 after the point reach at most 999.99, the bound checked below.
    rules[1].fixedFloat = false;
    rules[1].floatDigits = 5;
    rules[1].floatPrecision = 2;
    rules[2].fixedFloat = false;
    rules[2].floatDigits = 6;
    rules[2].floatPrecision = 2;
    rules[5].includeTime = true;
    // A range with the same first and last code leaves one letter, 65 or 'A', so a char(4) can
    // only become 'AAAA'.
    rules[7].startCharCode = rules[7].endCharCode = 65;
    datagen::GenerationRun run(*m_host, {MainId, QStringLiteral("ALLKINDS"), rules, 200}, 23);
    run.start();
    QVERIFY(run.step(200));
    const auto count = [this](const char* condition) {
        return scalar(m_database->path(), QStringLiteral("select count(*) from ALLKINDS where ") + condition);
    };
    QCOMPARE(count("1 = 1"), qint64(200));
    // 1099511627776 is 2 to the power of 40, so nearly all values must need far more than 32 bits.
    // The margin of ten leaves room for small draws.
    QVERIFY(count("abs(I) > 1099511627776") > 190);
    QCOMPARE(count("F < 0 or F > 999.99"), qint64(0));
    // Scaled integers keep their decimals.
    QCOMPARE(count("N <> cast(N * 100 as bigint) / 100e0"), qint64(0));
    // At least one value must have a fraction; 12.34 differs from its integer cast 12, while 12.00
    // would not.
    QVERIFY(count("N <> cast(N as integer)") > 0);
    QCOMPARE(count("D < current_date - 30 or D > current_date + 29"), qint64(0));
    // Without includeTime the time part could stay at midnight. The margin allows for a draw that
    // really is midnight.
    QVERIFY(count("cast(TS as time) <> time '00:00:00'") > 190);
    QCOMPARE(count("TM > time '23:59:58'"), qint64(0));
    // Both truth values must turn up somewhere in the 200 rows.
    QVERIFY(count("BO") > 0 && count("not BO") > 0);
    QCOMPARE(count("C <> 'AAAA'"), qint64(0));
}

// NUMERIC values arrive digit for digit, as isql-fb reads them back: list lines over the whole
// BIGINT range, the fixed number at the column's scale, and random numbers of 18 digits.
void tst_datagenhost::exactNumbersReachTheTableDigitForDigit()
{
    // A database of its own, which isql-fb opens once the registration lets it go.
    testsupport::TempDatabase database(QStringLiteral("create table EXACT (W numeric(18,4), N numeric(9,2));\n"));
    QVERIFY2(database.isValid(), qPrintable(database.errorText()));
    datagentest::addRegistration(ExactId, QStringLiteral("exact"), database.path()).Connect({});
    Rules rules = rulesOf(ExactId, QStringLiteral("EXACT"));
    QCOMPARE(rules.size(), std::size_t(2));
    // The column is stored as a 64-bit integer scaled by 10000. The first line becomes
    // 999999999999999999, the second -9223372036854775808, the lowest BIGINT, and the third 1. The
    // first two have more digits than a double can carry exactly.
    const QStringList lines = {QStringLiteral("99999999999999.9999"), QStringLiteral("-922337203685477.5808"),
                               QStringLiteral("0.0001")};
    rules[0].generationType = datagen::GenerationType::FromList;
    rules[0].listLines = lines;
    datagen::GenerationRun listed(*m_host, {ExactId, QStringLiteral("EXACT"), rules, 30}, 5);
    listed.start();
    QVERIFY(listed.step(30));
    // The second run reuses the rules and adds its 50 rows after the 30 listed ones. N keeps its
    // default rule in both runs.
    rules[0].generationType = datagen::GenerationType::Random;
    rules[0].fixedFloat = false;
    rules[0].floatDigits = 18;
    rules[0].floatPrecision = 4;
    datagen::GenerationRun drawn(*m_host, {ExactId, QStringLiteral("EXACT"), rules, 50}, 6);
    drawn.start();
    QVERIFY(drawn.step(50));
    QVERIFY(shell::RegisteredDatabases().FindById(ExactId)->Disconnect(true));
    QString output, error;
    // The casts let the server turn the numbers into text, so no client-side number formatting can
    // round them. The bar separates the two columns for the parsing below.
    QVERIFY2(testsupport::TempDatabase::runIsql(
                 QStringList{QStringLiteral("-q")} + testsupport::TempDatabase::isqlLogin(database.path()),
                 QStringLiteral("set heading off;\nselect cast(W as varchar(30)) || '|' || cast(N as varchar(20)) from EXACT;\n"),
                 &output, &error),
             qPrintable(error));
    QStringList rows = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // isql pads its columns with blanks. Trimming can leave empty strings, which are removed
    // afterwards so that only data rows are counted.
    for (QString& row : rows)
        row = row.trimmed();
    rows.removeAll(QString());
    QCOMPARE(rows.size(), 80);
    QSet<QString> listedSeen;
    int beyondADouble = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const QString wide = rows.at(i).section(QLatin1Char('|'), 0, 0);
        QCOMPARE(rows.at(i).section(QLatin1Char('|'), 1), QStringLiteral("25487.25"));
        // The rows are taken in the order they were stored: the first 30 come from the list, the
        // other 50 from the random run.
        if (i < 30) {
            QVERIFY2(lines.contains(wide), qPrintable(wide));
            listedSeen.insert(wide);
        } else {
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d{1,14}\\.\\d{4}$")).match(wide).hasMatch(), qPrintable(wide));
            // The size includes the point, so more than 17 characters means at least 17 digits:
            // 1234567890123.4567 has 18 characters. A double is only sure to keep 15.
            beyondADouble += wide.size() > 17 ? 1 : 0;
        }
    }
    QCOMPARE(listedSeen.size(), 3);
    QVERIFY(beyondADouble > 0);
}

void tst_datagenhost::dialectOneDatabase()
{
    QCOMPARE(m_host->tables(DialectOneId), QStringList{QStringLiteral("PEOPLE")});
    const Rules rules = rulesOf(DialectOneId, QStringLiteral("PEOPLE"));
    QCOMPARE(rules.size(), std::size_t(2));
    datagen::GenerationRun run(*m_host, {DialectOneId, QStringLiteral("PEOPLE"), rules, 30}, 2);
    run.start();
    // Asking for more rows than remain is allowed: the run stops at its 30 and reports that it is
    // done.
    QVERIFY(run.step(100));
    QCOMPARE(run.statement(), QStringLiteral("INSERT INTO PEOPLE (NAME,AGE) VALUES (:_0,:_1)"));
    QCOMPARE(shell::OpenPluginHandleCount(), 0);
    QCOMPARE(scalar(m_dialectOnePath, "select count(*) from PEOPLE"), qint64(30));
}

// A dialect 1 database made from a dialect 3 one keeps names that need quotes, which dialect 1
// cannot write: the run is refused before anything is prepared, instead of the name going
// into the statement as it is and the rows into the table it names.
void tst_datagenhost::nameDialectOneCannotWriteIsRefused()
{
    // Pasted in unquoted, this name would give INSERT INTO KEEP_ME (ID) VALUES (:_0) followed by a
    // comment that swallows the rest, a valid statement for another table.
    const QString hostile = QStringLiteral("KEEP_ME (ID) VALUES (:_0) --");
    const QString path = m_folder.filePath(QStringLiteral("quoted.fdb"));
    {
        fb::Attachment made = fb::Attachment::create(path, {QStringLiteral("user_name=SYSDBA")}, 0, QStringLiteral("UTF8"));
        fb::Transaction ddl(made);
        ddl.start();
        made.executeImmediate(ddl, "create table KEEP_ME (ID integer)");
        made.executeImmediate(ddl, QStringLiteral("create table %1 (ID integer)").arg(model::DoubleQuoteName(hostile)));
        ddl.commit();
    }
    // The dialect is switched only after the tables exist, since the quoted name can be written in
    // dialect 3 but not in dialect 1.
    fb::Attachment::attach(path, {QStringLiteral("user_name=SYSDBA"), QStringLiteral("set_db_sql_dialect=1")}).detach();
    model::TjxDatabase& quoted = datagentest::addRegistration(QuotedOneId, QStringLiteral("quoted"), path);
    quoted.Connect({});
    QVERIFY(quoted.IsConnected());
    QCOMPARE(quoted.identifierOptions().dialect, 1);
    // A failed check returns from the test at once; the guard still removes the registration,
    // which listSurvivesUnregistration would otherwise find in its list.
    const auto unregister = qScopeGuard([&quoted] { shell::RegisteredDatabases().Unregister(&quoted); });
    QVERIFY(m_host->tables(QuotedOneId).contains(hostile));
    const Rules rules = rulesOf(QuotedOneId, hostile);
    QCOMPARE(rules.size(), std::size_t(1));
    datagen::GenerationRun run(*m_host, {QuotedOneId, hostile, rules, 5}, 2);
    try {
        run.start();
        run.step(10);
        QFAIL(qPrintable(QStringLiteral("the name went into the statement: ") + run.statement()));
    } catch (const datagen::GenerationError& error) {
        QVERIFY2(error.message().contains(QStringLiteral("dialect 1")), qPrintable(error.message()));
    }
    QCOMPARE(g_calls["prepare"], 0);
    QCOMPARE(shell::OpenPluginHandleCount(), 0);
    QCOMPARE(scalar(path, "select count(*) from KEEP_ME"), qint64(0));
}

void tst_datagenhost::refusedRowLeavesNothing()
{
    Rules rules = rulesOf(MainId, QStringLiteral("CHECKED"));
    QCOMPARE(rules.size(), std::size_t(1));
    // Values from 0 to 100 against a check of V < 50 mean that about half are refused, so 100 rows
    // practically cannot all pass, and rows accepted before the refusal have to be undone.
    rules[0].integerMinimum = 0;
    rules[0].integerMaximum = 100;
    datagen::GenerationRun run(*m_host, {MainId, QStringLiteral("CHECKED"), rules, 100}, 3);
    run.start();
    try {
        run.step(100);
        QFAIL("the refused row was not reported");
    } catch (const datagen::GenerationError& error) {
        QVERIFY2(error.message().contains(QStringLiteral("CHECK")), qPrintable(error.message()));
        QVERIFY(error.message().contains(QStringLiteral("no record was kept")));
    }
    QCOMPARE(g_calls["commit"], 0);
    QCOMPARE(g_calls["rollback"], 1);
    QCOMPARE(shell::OpenPluginHandleCount(), 0);
    QCOMPARE(scalar(m_database->path(), "select count(*) from CHECKED"), qint64(0));
}

// Generated text with a character the connection's set has no place for stops the run with the
// value named; no row is kept with the character dropped.
void tst_datagenhost::textTheConnectionCannotHoldIsRefused()
{
    model::TjxDatabase& cyrillic = datagentest::addRegistration(Win1251Id, QStringLiteral("cyrillic"), m_database->path());
    // Set before Connect, because the character set is chosen when the connection is made.
    cyrillic.settings().characterSet = QStringLiteral("WIN1251");
    cyrillic.Connect({});
    QVERIFY(cyrillic.IsConnected());
    const auto unregister = qScopeGuard([&cyrillic] { shell::RegisteredDatabases().Unregister(&cyrillic); });
    Rules rules = rulesOf(Win1251Id, QStringLiteral("T"));
    QCOMPARE(rules.size(), std::size_t(2));
    // The code is a Unicode one. WIN1251 has no ü; its own byte 0xFC is a Cyrillic letter.
    rules[1].startCharCode = rules[1].endCharCode = 0xFC; // ü
    const qint64 before = scalar(m_database->path(), "select count(*) from T");
    datagen::GenerationRun run(*m_host, {Win1251Id, QStringLiteral("T"), rules, 10}, 5);
    run.start();
    try {
        run.step(10);
        QFAIL("the unheld text was not reported");
    } catch (const datagen::GenerationError& error) {
        QVERIFY2(error.message().contains(QStringLiteral("\"üü")), qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("WIN1251")), qPrintable(error.message()));
        QVERIFY(error.message().contains(QStringLiteral("no record was kept")));
    }
    QCOMPARE(shell::OpenPluginHandleCount(), 0);
    QCOMPARE(scalar(m_database->path(), "select count(*) from T"), before);
}

void tst_datagenhost::listSurvivesUnregistration()
{
    const auto ids = [this] {
        QList<int> found;
        for (const datagen::DatabaseChoice& choice : datagen::connectedDatabases(*m_host))
            found << choice.databaseId;
        return found;
    };
    // The same list is expected before and after the removal. Going by position instead of id
    // would lose id 2 once only positions 0 and 1 remain.
    QCOMPARE(ids(), (QList<int>{MainId, DialectOneId}));
    // Two registrations remain, with ids 1 and 2: both are still found.
    shell::RegisteredDatabases().Unregister(shell::RegisteredDatabases().FindById(IdleId));
    QCOMPARE(ids(), (QList<int>{MainId, DialectOneId}));
}

// A transaction of a connection of its own is used from a thread of the plug-in's; its rows are
// its own until it commits, and once cancelled it is never committed.
void tst_datagenhost::ownConnectionWorksOffTheUiThreadAndACancelCommitsNothing()
{
    const TjxPluginEnvironment env = shell::HostPluginEnvironment(nullptr);
    const QString path = m_database->path();
    // The first pass commits and adds a row; the second cancels and must add none, with its
    // starting count taken afresh.
    for (const bool cancel : {false, true}) {
        const qint64 before = scalar(path, QStringLiteral("select count(*) from T where A = 4711"));
        TjxHostTransaction* transaction = env.HostNewBackgroundTransaction(MainId, "");
        QVERIFY2(transaction, env.HostLastError());
        TjxHostQuery* query = env.HostNewQuery(MainId, transaction);
        QVERIFY2(query, env.HostLastError());
        QCOMPARE(env.HostSetSQL(query, "insert into T (A) values (4711)"), ORV_HOST_OK);
        int32_t executed = -1;
        qint64 seenMeanwhile = -1;
        // Joined at once, so the calls never overlap, yet the statement runs on a thread other
        // than the one that made the handles.
        std::thread([&] { executed = env.HostExecute(query); }).join();
        QCOMPARE(executed, ORV_HOST_OK);
        // The main connection does not see it.
        seenMeanwhile = scalar(path, QStringLiteral("select count(*) from T where A = 4711"));
        if (cancel)
            QCOMPARE(env.HostCancelTransaction(transaction), ORV_HOST_OK);
        int32_t committed = -1;
        QByteArray error;
        std::thread([&] {
            committed = env.HostCommit(transaction);
            // Copied on the thread that made the commit, before the handles are freed, so the text
            // belongs to that call.
            error = env.HostLastError();
            env.HostFreeQuery(query);
            env.HostFreeTransaction(transaction);
        }).join();
        // The comparisons wait until the handles are freed, because a failing one leaves the
        // function and would skip the release.
        QCOMPARE(seenMeanwhile, before);
        QCOMPARE(committed, cancel ? ORV_HOST_FAILED : ORV_HOST_OK);
        QCOMPARE(error.contains("cancelled"), cancel);
        QCOMPARE(scalar(path, QStringLiteral("select count(*) from T where A = 4711")), before + (cancel ? 0 : 1));
    }
    // Only a transaction of a connection of its own is cancelled.
    TjxHostTransaction* main = env.HostNewTransaction(MainId, "");
    // The refusal leaves the transaction usable as a handle, so it still has to be freed for the
    // count below to reach 0.
    QCOMPARE(env.HostCancelTransaction(main), ORV_HOST_FAILED);
    QCOMPARE(env.HostFreeTransaction(main), ORV_HOST_OK);
    QCOMPARE(shell::OpenPluginHandleCount(), 0);
}

QTEST_GUILESS_MAIN(tst_datagenhost)
#include "tst_datagenhost.moc"
