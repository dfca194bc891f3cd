// Generation runs on embedded databases through the plug-in entries. The entries here are a
// small stand-in over the client library that counts its calls, so the adapter and the run
// loop meet a real server: one prepare, one execute per row, one commit, all rows or none.
#include "datagen/core/EnvironmentHost.h"
#include "datagen/core/GenerationRun.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/TempDatabase.h"

#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

struct TjxHostTableList {
    std::vector<QByteArray> names;
};
struct TjxHostFieldList {
    std::vector<std::array<QByteArray, 2>> texts; // name, type text
    std::vector<TjxPluginFieldInfo> infos;
};
struct TjxHostTransaction {
    fb::Transaction transaction;
};
struct TjxHostQuery {
    fb::Statement statement;
    TjxHostTransaction* owner = nullptr;
    QString sql;
};

namespace {

struct StandInDatabase {
    QByteArray alias;
    QByteArray path;
    std::unique_ptr<fb::Attachment> attachment;
};

// The stand-in host's state: the registered databases by id, the last error and a call count
// per entry.
struct StandInHost {
    std::map<int, StandInDatabase> databases;
    QByteArray lastError;
    std::map<QString, int> calls;
};

StandInHost* host = nullptr;

fb::Attachment* attachmentOf(int32_t id)
{
    const auto found = host->databases.find(id);
    return found == host->databases.end() ? nullptr : found->second.attachment.get();
}

template <typename Action> int32_t guarded(const char* entry, Action action)
{
    ++host->calls[QString::fromLatin1(entry)];
    try {
        action();
        return ORV_HOST_OK;
    } catch (const kito::Error& error) {
        host->lastError = error.message().toUtf8();
        return ORV_HOST_FAILED;
    }
}

QDateTime fromVariantDays(double days)
{
    const qint64 msecs = qRound64(days * 86400000.0);
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(msecs);
}

fb::ParameterValue typedValue(int32_t type, const TjxPluginVariant& value)
{
    const auto asInt = [&]() -> qint64 {
        return value.Type == ORV_VARIANT_INT64 ? value.Value.AsInt64
               : value.Type == ORV_VARIANT_INT32 ? value.Value.AsInt32
                                                 : qint64(value.Value.AsDouble);
    };
    switch (type) {
    case 7:
    case 8:
    case 16: return asInt();
    case 9:
    case 10:
    case 11:
    case 27: return value.Type == ORV_VARIANT_DOUBLE ? value.Value.AsDouble : double(asInt());
    case 12: return fromVariantDays(value.Value.AsDateTime).date();
    case 13: return fb::TimeOfDay::fromQTime(fromVariantDays(value.Value.AsDateTime).time());
    case 35: return fromVariantDays(value.Value.AsDateTime);
    case 14:
    case 37: return QString::fromUtf8(value.Value.AsText, qsizetype(value.TextLength));
    case 23: return value.Value.AsBoolean != 0;
    default: return asInt();
    }
}

QString standInFormatName(const QString& name, int dialect)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    if (dialect < 3)
        return name.toUpper();
    if (plain.match(name).hasMatch())
        return name;
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

TjxPluginEnvironment standInEnvironment()
{
    TjxPluginEnvironment env{};
    env.HostDatabaseCount = []() -> int32_t { return int32_t(host->databases.size()); };
    env.HostDatabaseAlias = [](int32_t id) -> const char* {
        const auto found = host->databases.find(id);
        return found == host->databases.end() ? nullptr : found->second.alias.constData();
    };
    env.HostDatabaseFile = [](int32_t id) -> const char* {
        const auto found = host->databases.find(id);
        return found == host->databases.end() ? nullptr : found->second.path.constData();
    };
    env.HostIsConnected = [](int32_t id) -> uint8_t { return attachmentOf(id) ? 1 : 0; };
    env.HostFormatName = [](const char* name, int32_t id) -> char* {
        fb::Attachment* attachment = attachmentOf(id);
        if (!attachment)
            return nullptr;
        const QByteArray text = standInFormatName(QString::fromUtf8(name), attachment->sqlDialect()).toUtf8();
        char* buffer = static_cast<char*>(std::malloc(size_t(text.size()) + 1));
        std::memcpy(buffer, text.constData(), size_t(text.size()) + 1);
        return buffer;
    };
    env.HostFreeText = [](char* text) -> int32_t {
        std::free(text);
        return ORV_HOST_OK;
    };
    env.HostFieldList = [](int32_t id, const char* table, int32_t* count) -> TjxHostFieldList* {
        *count = 0;
        fb::Attachment* attachment = attachmentOf(id);
        if (!attachment)
            return nullptr;
        auto list = std::make_unique<TjxHostFieldList>();
        fb::Transaction transaction(*attachment);
        transaction.start();
        fb::Statement statement(*attachment);
        statement.prepare(transaction,
                          "select trim(rf.rdb$field_name), f.rdb$field_type, f.rdb$field_scale, f.rdb$field_length, "
                          "f.rdb$character_length from rdb$relation_fields rf join rdb$fields f on "
                          "f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = ? "
                          "order by rf.rdb$field_position");
        statement.setParameter(0, QString::fromUtf8(table));
        statement.execute();
        while (statement.fetch()) {
            list->texts.push_back({statement.getString(0)->toUtf8(), QByteArray()});
            TjxPluginFieldInfo info{};
            info.FieldType = uint16_t(*statement.getInt64(1));
            info.Scale = int32_t(*statement.getInt64(2));
            info.FieldLength = uint16_t(*statement.getInt64(3));
            info.CharLength = int32_t(statement.getInt64(4).value_or(0));
            list->infos.push_back(info);
        }
        *count = int32_t(list->infos.size());
        return list.release();
    };
    env.HostFieldInfo = [](TjxHostFieldList* list, int32_t index, TjxPluginFieldInfo* info) -> int32_t {
        *info = list->infos[size_t(index)];
        info->Name = list->texts[size_t(index)][0].constData();
        info->TypeText = list->texts[size_t(index)][1].constData();
        return ORV_HOST_OK;
    };
    env.HostFreeFieldList = [](TjxHostFieldList* list) -> int32_t {
        delete list;
        return ORV_HOST_OK;
    };
    env.HostNewTransaction = [](int32_t id, const char*) -> TjxHostTransaction* {
        ++host->calls[QStringLiteral("HostNewTransaction")];
        fb::Attachment* attachment = attachmentOf(id);
        if (!attachment)
            return nullptr;
        auto* transaction = new TjxHostTransaction;
        transaction->transaction = fb::Transaction(*attachment, {QStringLiteral("isc_tpb_read_committed")});
        return transaction;
    };
    env.HostStartTransaction = [](TjxHostTransaction* t) {
        return guarded("HostStartTransaction", [&] { t->transaction.start(); });
    };
    env.HostCommit = [](TjxHostTransaction* t) { return guarded("HostCommit", [&] { t->transaction.commit(); }); };
    env.HostRollback = [](TjxHostTransaction* t) {
        return guarded("HostRollback", [&] { t->transaction.rollback(); });
    };
    env.HostFreeTransaction = [](TjxHostTransaction* t) -> int32_t {
        ++host->calls[QStringLiteral("HostFreeTransaction")];
        delete t;
        return ORV_HOST_OK;
    };
    env.HostNewQuery = [](int32_t id, TjxHostTransaction* t) -> TjxHostQuery* {
        fb::Attachment* attachment = attachmentOf(id);
        return attachment ? new TjxHostQuery{fb::Statement(*attachment), t, {}} : nullptr;
    };
    env.HostSetSQL = [](TjxHostQuery* q, const char* sql) {
        return guarded("HostSetSQL", [&] { q->sql = QString::fromUtf8(sql); });
    };
    env.HostPrepare = [](TjxHostQuery* q) {
        return guarded("HostPrepare", [&] { q->statement.prepare(q->owner->transaction, q->sql); });
    };
    env.HostSetTypedParam = [](TjxHostQuery* q, int32_t index, int32_t type, const TjxPluginVariant* value) {
        return guarded("HostSetTypedParam", [&] {
            q->statement.setParameter(QStringLiteral("_%1").arg(index), typedValue(type, *value));
        });
    };
    env.HostExecute = [](TjxHostQuery* q) {
        return guarded("HostExecute", [&] {
            q->owner->transaction.ensureStarted();
            q->statement.execute(q->owner->transaction);
        });
    };
    env.HostFreeQuery = [](TjxHostQuery* q) -> int32_t {
        ++host->calls[QStringLiteral("HostFreeQuery")];
        delete q;
        return ORV_HOST_OK;
    };
    env.HostLastError = []() -> const char* { return host->lastError.constData(); };
    return env;
}

const QStringList connectParameters{QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")};

} // namespace

class tst_datagenrun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void hundredRowsOnePrepareOneCommit();
    void everyKindOfValueReachesTheTable();
    void dialectOneDatabase();
    void refusedRowLeavesNothing();
    void listSurvivesUnregistration();

private:
    using Rules = std::vector<datagen::TTestField>;
    Rules rulesOf(int databaseId, const QString& table);
    qint64 scalar(int databaseId, const QString& sql);
    // Runs to the end by steps of 30 rows.
    void runAll(datagen::GenerationRun& run);

    std::unique_ptr<testsupport::TempDatabase> m_database;
    QTemporaryDir m_dialectOneFolder;
    StandInHost m_host;
    std::unique_ptr<datagen::EnvironmentHost> m_adapter;
};

void tst_datagenrun::initTestCase()
{
    m_database = std::make_unique<testsupport::TempDatabase>(QStringLiteral(
        "create table T (A integer, B varchar(20) character set UTF8);\n"
        "create table ALLKINDS (I bigint, F double precision, N numeric(9,2), D date, TM time, TS timestamp, "
        "BO boolean, C char(4));\n"
        "create table CHECKED (V integer check (V < 50));\n"
        "commit;\n"));
    QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
    host = &m_host;
    m_host.databases[0] = {"main", m_database->path().toUtf8(),
                           std::make_unique<fb::Attachment>(fb::Attachment::attach(m_database->path(), connectParameters))};
    const QString oldPath = m_dialectOneFolder.filePath(QStringLiteral("old.fdb"));
    m_host.databases[1] = {"old", oldPath.toUtf8(),
                           std::make_unique<fb::Attachment>(fb::Attachment::create(
                               oldPath, connectParameters, 0, QStringLiteral("UTF8"), 1))};
    fb::Transaction ddl(*m_host.databases[1].attachment);
    ddl.start();
    m_host.databases[1].attachment->executeImmediate(ddl, "create table people (name varchar(10), age integer)");
    ddl.commit();
    m_adapter = std::make_unique<datagen::EnvironmentHost>(standInEnvironment());
}

void tst_datagenrun::init()
{
    m_host.calls.clear();
    m_host.lastError.clear();
}

void tst_datagenrun::cleanupTestCase()
{
    m_adapter.reset();
    m_host.databases.clear();
    host = nullptr;
}

tst_datagenrun::Rules tst_datagenrun::rulesOf(int databaseId, const QString& table)
{
    Rules rules;
    for (const datagen::ColumnDescription& column : m_adapter->columns(databaseId, table))
        rules.push_back(datagen::TTestField::fromColumn(column, QDate::currentDate()));
    return rules;
}

qint64 tst_datagenrun::scalar(int databaseId, const QString& sql)
{
    fb::Attachment& attachment = *m_host.databases.at(databaseId).attachment;
    fb::Transaction transaction(attachment);
    transaction.start();
    fb::Statement statement(attachment);
    statement.prepare(transaction, sql);
    statement.execute();
    return statement.fetch() ? statement.getInt64(0).value_or(-1) : -1;
}

void tst_datagenrun::runAll(datagen::GenerationRun& run)
{
    run.start();
    while (!run.step(30)) {
    }
}

void tst_datagenrun::hundredRowsOnePrepareOneCommit()
{
    const Rules rules = rulesOf(0, QStringLiteral("T"));
    QCOMPARE(rules.size(), std::size_t(2));
    QCOMPARE(rules[1].maximumLength, 20);
    datagen::GenerationRun run(*m_adapter, {0, QStringLiteral("T"), rules, 100}, 17);
    runAll(run);
    QCOMPARE(m_host.calls["HostPrepare"], 1);
    QCOMPARE(m_host.calls["HostExecute"], 100);
    QCOMPARE(m_host.calls["HostCommit"], 1);
    QCOMPARE(m_host.calls["HostRollback"], 0);
    QCOMPARE(m_host.calls["HostFreeQuery"], 1);
    QCOMPARE(m_host.calls["HostFreeTransaction"], 1);
    QCOMPARE(scalar(0, "select count(*) from T"), qint64(100));
    QCOMPARE(scalar(0, "select count(*) from T where char_length(B) <> 20"), qint64(0));
    QCOMPARE(datagen::GenerationRun::successMessage(run.rowsDone()),
             QStringLiteral("100 record(s) successfully generated!"));
}

void tst_datagenrun::everyKindOfValueReachesTheTable()
{
    Rules rules = rulesOf(0, QStringLiteral("ALLKINDS"));
    QCOMPARE(rules.size(), std::size_t(8));
    rules[1].fixedFloat = false;
    rules[1].floatDigits = 5;
    rules[1].floatPrecision = 2;
    rules[2].fixedFloat = false;
    rules[2].floatDigits = 6;
    rules[2].floatPrecision = 2;
    rules[5].includeTime = true;
    rules[7].startCharCode = rules[7].endCharCode = 65;
    datagen::GenerationRun run(*m_adapter, {0, QStringLiteral("ALLKINDS"), rules, 200}, 23);
    runAll(run);
    QCOMPARE(scalar(0, "select count(*) from ALLKINDS"), qint64(200));
    QVERIFY(scalar(0, "select count(*) from ALLKINDS where abs(I) > 1099511627776") > 190);
    QCOMPARE(scalar(0, "select count(*) from ALLKINDS where F < 0 or F > 999.99"), qint64(0));
    QCOMPARE(scalar(0, "select count(*) from ALLKINDS where N <> cast(N * 100 as bigint) / 100e0"), qint64(0));
    QVERIFY(scalar(0, "select count(*) from ALLKINDS where N > 100") > 0);
    QCOMPARE(scalar(0, "select count(*) from ALLKINDS where D < current_date - 30 or D > current_date + 29"), qint64(0));
    QVERIFY(scalar(0, "select count(distinct D) from ALLKINDS") > 20);
    QVERIFY(scalar(0, "select count(*) from ALLKINDS where cast(TS as time) <> time '00:00:00'") > 190);
    QCOMPARE(scalar(0, "select count(*) from ALLKINDS where TM > time '23:59:58'"), qint64(0));
    QCOMPARE(scalar(0, "select count(distinct BO) from ALLKINDS"), qint64(2));
    QCOMPARE(scalar(0, "select count(*) from ALLKINDS where C <> 'AAAA'"), qint64(0));
}

void tst_datagenrun::dialectOneDatabase()
{
    const Rules rules = rulesOf(1, QStringLiteral("PEOPLE"));
    QCOMPARE(rules.size(), std::size_t(2));
    datagen::GenerationRun run(*m_adapter, {1, QStringLiteral("people"), rules, 50}, 5);
    runAll(run);
    QCOMPARE(run.statement(), QStringLiteral("INSERT INTO PEOPLE (NAME,AGE) VALUES (:_0,:_1)"));
    QCOMPARE(scalar(1, "select count(*) from PEOPLE"), qint64(50));
}

void tst_datagenrun::refusedRowLeavesNothing()
{
    Rules rules = rulesOf(0, QStringLiteral("CHECKED"));
    rules[0].integerMinimum = 0;
    rules[0].integerMaximum = 100;
    datagen::GenerationRun run(*m_adapter, {0, QStringLiteral("CHECKED"), rules, 100}, 3);
    run.start();
    try {
        run.step(100);
        QFAIL("the refused row was not reported");
    } catch (const datagen::GenerationError& error) {
        QVERIFY2(error.message().contains(QStringLiteral("CHECK")), qPrintable(error.message()));
        QVERIFY(error.message().contains(QStringLiteral("no record was kept")));
    }
    QVERIFY(run.rowsDone() < 100);
    QCOMPARE(m_host.calls["HostCommit"], 0);
    QCOMPARE(m_host.calls["HostRollback"], 1);
    QCOMPARE(m_host.calls["HostFreeTransaction"], 1);
    QCOMPARE(scalar(0, "select count(*) from CHECKED"), qint64(0));
}

void tst_datagenrun::listSurvivesUnregistration()
{
    std::vector<datagen::DatabaseChoice> choices = datagen::connectedDatabases(*m_adapter);
    QCOMPARE(choices.size(), std::size_t(2));
    QCOMPARE(choices[0].caption, QStringLiteral("main [%1]").arg(m_database->path()));
    // Ids keep their gaps: with id 0 gone, id 1 is still found although only one is registered.
    StandInDatabase first = std::move(m_host.databases.at(0));
    m_host.databases.erase(0);
    choices = datagen::connectedDatabases(*m_adapter);
    m_host.databases[0] = std::move(first);
    QCOMPARE(choices.size(), std::size_t(1));
    QCOMPARE(choices[0].databaseId, 1);
}

QTEST_GUILESS_MAIN(tst_datagenrun)
#include "tst_datagenrun.moc"
