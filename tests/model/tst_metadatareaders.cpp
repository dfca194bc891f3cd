// The metadata readers on a real Firebird 3 database holding every kind of object, with
// names that carry quotes, mixed case and reserved words.
#include "MetadataFixture.h"

#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/ColumnReader.h"
#include "model/ConstraintReader.h"
#include "model/DependencyReader.h"
#include "model/DescriptionWriter.h"
#include "model/FunctionReader.h"
#include "model/MetadataCache.h"
#include "model/NameCacheReader.h"
#include "model/TjxDatabase.h"
#include "model/TriggerReader.h"
#include "model/UiTexts.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/EndAttachment.h"
#include "support/TempDatabase.h"

#include <QScopeGuard>
#include <QtTest>
#include <memory>

using namespace model;

// Reads one temporary database, built once from the fixture script, through each catalogue reader
// and compares the results with exact names, type texts and flags. Most tests share one attachment
// and one CatalogueSession; its handlers collect the SQL sent and the errors reported, and the
// error list must be empty again when a test ends. The tests on lost connections and on a caller's
// transaction open their own attachment, database object or session, so the shared one stays
// usable. A test that creates an object or stores a description removes it again, because later
// tests compare whole lists.
class TestMetadataReaders : public QObject {
    Q_OBJECT
private:
    // Declared before the attachment and the session, so it is destroyed after both: members go in
    // reverse order of declaration.
    std::unique_ptr<testsupport::TempDatabase> m_database;
    fb::Attachment m_attachment;
    std::unique_ptr<CatalogueSession> m_session;
    // Grows from the moment initTestCase sets the trace handler, and init() does not clear it. A
    // test that looks at it has to clear it first.
    QStringList m_statements;
    // Filled by the shared session's error handler only. Sessions that a test builds for itself
    // report to their own lists.
    QStringList m_errors;

    // Ends another attachment from the fixture's own, as an administrator would.
    void killAttachment(qint64 id) { testsupport::endAttachment(m_attachment, id); }

    // Fills only the list of one type in a fresh cache, so nothing read by another test can show
    // up in the result.
    QStringList cachedNames(TjxObjectType type)
    {
        MetadataCache cache;
        NameCacheReader reader(*m_session);
        // QVERIFY leaves its function with a plain return, which would not compile in a function
        // returning QStringList. The lambda returns void and takes that return; after a failure
        // the test is marked failed and the names read so far are still returned.
        [&] { QVERIFY(reader.QueryObjects(type, cache.objects(type), false, true)); }();
        return cache.objects(type).names();
    }

private slots:
    // Qt Test calls the four slots from initTestCase to cleanup at fixed points by their names,
    // and runs the others in the order declared here. A slot ending in _data supplies the rows for
    // the test of the same name.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void nameCachesHoldTheUserObjects_data();
    void nameCachesHoldTheUserObjects();
    void nameCacheRecordsCarryTheirFields();
    void systemObjectsComeOnlyWhenAsked();
    void generatorsKeepSixtyFourBits();
    void aGeneratorDroppedOrMadeAgainElsewhereIsReadAsItStands();
    void objectDescriptions();
    void columnsOfAQuotedTable();
    void allColumnsGiveOneRecordPerColumn();
    void columnsCacheSkipsSystemTables();
    void procedureParameters();
    void constraintsOneRecordPerKey();
    void indices();
    void dependencies();
    void triggers();
    void functions();
    void aFailedReadReportsAndRecovers();
    void aConnectionKilledDuringAReadAnswersFalse();
    void aKilledDatabaseConnectionIsReportedOnceAfterTheRead();
    void aSessionOnTheCallersTransactionLeavesItToTheCaller();
    void noNameIsPastedIntoSql();
    void descriptionsAreWrittenAndReadBack_data();
    void descriptionsAreWrittenAndReadBack();
    void refusedDescriptionReportsTheServerMessage();
};

// Builds the database, attaches to it and opens the shared session, in that order, since each step
// needs the one before. When a check fails here, Qt Test runs none of the test functions.
void TestMetadataReaders::initTestCase()
{
    m_database = std::make_unique<testsupport::TempDatabase>(testfixture::metadataScript());
    QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
    // The connection character set is UTF8, so names and descriptions travel in that encoding
    // whatever character set a column has.
    m_attachment = fb::Attachment::attach(m_database->path(), {QStringLiteral("user_name=SYSDBA"),
                                                               QStringLiteral("lc_ctype=UTF8")});
    m_session = std::make_unique<CatalogueSession>(m_attachment);
    // Both handlers capture this and append to its lists, so the session must not outlive the test
    // object.
    m_session->setTraceHandler([this](const QString& sql) { m_statements << sql; });
    m_session->setErrorHandler([this](const QString&, const QString& message) { m_errors << message; });
}

// The session was built on the attachment, so it goes first; detaching before that would leave it
// working on an ended connection.
void TestMetadataReaders::cleanupTestCase()
{
    m_session.reset();
    m_attachment.detach();
}

// Runs before every test function and before every data row, so an error left by one row is not
// counted against the next.
void TestMetadataReaders::init()
{
    m_errors.clear();
}

void TestMetadataReaders::cleanup()
{
    // An error nobody expected fails the test even when its own checks passed. The named test
    // leaves its one error in the list on purpose; other tests that provoke an error in the shared
    // session clear the list themselves.
    if (QTest::currentTestFunction() != QLatin1String("aFailedReadReportsAndRecovers"))
        QCOMPARE(m_errors, QStringList());
}

// The first column is the numeric value of a TjxObjectType, cast back in the test. The rows
// therefore also pin the enum's numbers: renumbering it would break them.
void TestMetadataReaders::nameCachesHoldTheUserObjects_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("domains") << 0 << QStringList{"D_MONEY", "D_NAME"};
    // Names are expected in character code order, not in dictionary order: the apostrophe (0x27)
    // sorts before R, so O'Brien precedes ORDER. In the same way P'Q precedes P_EXEC, because the
    // underscore is 0x5F.
    QTest::newRow("tables") << 1 << QStringList{"MixedCase", "O'Brien", "ORDER"};
    QTest::newRow("views") << 2 << QStringList{"V_ORDERS"};
    QTest::newRow("procedures") << 3 << QStringList{"P'Q", "P_EXEC", "P_NOARGS", "P_SELECT"};
    QTest::newRow("triggers") << 4 << QStringList{"TR'Q", "TR_AIUD", "TR_CONNECT", "TR_DDL", "TR_ORDER_BIU", "TR_ORDER_ID"};
    QTest::newRow("generators") << 5 << QStringList{"GEN\"Q", "GEN_ORDER"};
    QTest::newRow("exceptions") << 6 << QStringList{"E_BAD", "E_OTHER"};
    QTest::newRow("functions") << 7 << QStringList{"ABS_UDF", "F_TWICE", "SUBSTR_UDF"};
    QTest::newRow("roles") << 8 << QStringList{"R_READER"};
    // Type 13 expects the same names as type 7, external functions included, because both types
    // answer with one shared list.
    QTest::newRow("psql functions") << 13 << QStringList{"ABS_UDF", "F_TWICE", "SUBSTR_UDF"};
    QTest::newRow("packages") << 14 << QStringList{"PK_UTIL"};
}

void TestMetadataReaders::nameCachesHoldTheUserObjects()
{
    QFETCH(int, type);
    QFETCH(QStringList, names);
    QCOMPARE(cachedNames(static_cast<TjxObjectType>(type)), names);
}

// One LoadNameCaches call fills all the lists, and the checks below then read the cache alone.
void TestMetadataReaders::nameCacheRecordsCarryTheirFields()
{
    MetadataCache cache;
    NameCacheReader reader(*m_session);
    QVERIFY(reader.LoadNameCaches(cache, false, true));

    const TjxObjectsList& tables = cache.objects(TjxObjectType::Table);
    // The lower-case spelling finds O'Brien, so indexOf ignores case. Two names that differ only
    // in case cannot be told apart by this lookup.
    QCOMPARE(tables.GetDescription(tables.indexOf(QStringLiteral("o'brien"))), QStringLiteral("Irish table"));
    QCOMPARE(tables.record(0).kind, RecordKind::Table);

    const TjxObjectsList& triggers = cache.objects(TjxObjectType::Trigger);
    const TjxDatabaseObject& inactive = triggers.record(triggers.indexOf(QStringLiteral("TR_ORDER_ID")));
    QCOMPARE(inactive.kind, RecordKind::Trigger);
    QVERIFY(!inactive.active);
    QVERIFY(triggers.record(triggers.indexOf(QStringLiteral("TR_ORDER_BIU"))).active);
    QCOMPARE(inactive.description, QStringLiteral("numbers orders"));

    const TjxObjectsList& exceptions = cache.objects(TjxObjectType::Exception);
    // The owner field is used differently by type: for an exception it carries the exception's
    // text, while for a role further down it is the user who owns it.
    QCOMPARE(exceptions.GetOwnerName(0), QStringLiteral("Bad thing: it's broken"));
    QCOMPARE(exceptions.GetDescription(0), QStringLiteral("bad"));

    const TjxObjectsList& functions = cache.objects(TjxObjectType::Function);
    QCOMPARE(functions.GetTypeText(functions.indexOf(QStringLiteral("F_TWICE"))), QStringLiteral("PSQL"));
    QCOMPARE(functions.GetTypeText(functions.indexOf(QStringLiteral("ABS_UDF"))), QStringLiteral("EXTERNAL"));
    QCOMPARE(functions.GetDescription(functions.indexOf(QStringLiteral("ABS_UDF"))), QStringLiteral("absolute"));

    // External and PSQL functions are one list; packages answer their own.
    QCOMPARE(&cache.objects(TjxObjectType::PsqlFunction), &functions);
    QVERIFY(IsPsqlFunction(functions.record(functions.indexOf(QStringLiteral("F_TWICE")))));
    QVERIFY(!IsPsqlFunction(functions.record(functions.indexOf(QStringLiteral("ABS_UDF")))));

    const TjxObjectsList& roles = cache.objects(TjxObjectType::Role);
    QCOMPARE(roles.names(), QStringList{QStringLiteral("R_READER")});
    QCOMPARE(roles.GetOwnerName(0), QStringLiteral("SYSDBA"));
    QVERIFY(!roles.record(0).system);
    QCOMPARE(&cache.objects(TjxObjectType::Package), &cache.packages());
    QCOMPARE(cache.packages().names(), QStringList{QStringLiteral("PK_UTIL")});
    QCOMPARE(cache.packages().GetDescription(0), QStringLiteral("utilities"));
    QCOMPARE(cache.objects(TjxObjectType::Domain).GetDescription(1), QStringLiteral("a name"));

    QVERIFY(cache.characterSets().indexOf(QStringLiteral("UTF8")) >= 0);
    // indexOf gives a position in the list and record() gives the character set's numeric code
    // stored there. The calls below expect the code, not the position.
    const int win1252 = cache.characterSets().record(cache.characterSets().indexOf(QStringLiteral("WIN1252")));
    QCOMPARE(cache.GetCharsetName(win1252), QStringLiteral("WIN1252"));
    TjxCodeList collations;
    cache.GetCollationsOfCharset(win1252, collations);
    const int pxw = collations.indexOf(QStringLiteral("PXW_INTL"));
    QVERIFY(pxw >= 0);
    // Firebird numbers collations separately within each character set, so a collation code means
    // something only together with its character set. That is why the lookup takes both.
    QCOMPARE(cache.GetCollationName(collations.record(pxw), win1252), QStringLiteral("PXW_INTL"));
}

void TestMetadataReaders::systemObjectsComeOnlyWhenAsked()
{
    NameCacheReader reader(*m_session);
    TjxObjectsList list;
    QVERIFY(reader.QueryDomains(list, true, false));
    // The fixture has two user domains, so more than two proves that system domains were added.
    QVERIFY(list.count() > 2);
    // RDB$ followed by a number is how the server names the domain it makes for a column declared
    // with a plain type. Such a domain counts as a system one here, which keeps it out of the user
    // list.
    QVERIFY(list.record(list.indexOf(QStringLiteral("RDB$1"))).system);
    QVERIFY(list.record(list.indexOf(QStringLiteral("SEC$USER_NAME"))).system);
    QVERIFY(!list.record(list.indexOf(QStringLiteral("D_NAME"))).system);
    QVERIFY(reader.QueryTables(list, true, false));
    QVERIFY(list.record(list.indexOf(QStringLiteral("RDB$RELATIONS"))).system);
    QVERIFY(reader.QueryTriggers(list, true, false));
    // Six triggers belong to the user, so a larger count shows the server's own ones.
    QVERIFY(list.count() > 6);
    QVERIFY(reader.QueryRoles(list, true));
    // The list still held triggers when QueryRoles was called, yet exactly two names remain: the
    // query replaces the contents. RDB$ADMIN comes first because D (0x44) sorts before the
    // underscore (0x5F), which the indexes 0 and 1 below rely on.
    QCOMPARE(list.names(), (QStringList{QStringLiteral("RDB$ADMIN"), QStringLiteral("R_READER")}));
    QVERIFY(list.record(0).system);
    QVERIFY(!list.record(1).system);
}

void TestMetadataReaders::generatorsKeepSixtyFourBits()
{
    NameCacheReader reader(*m_session);
    // 2 to the power of 40 is 1099511627776, and its low 32 bits are all zero. A value cut to 32
    // bits anywhere on the way would come back as 0.
    QCOMPARE(reader.GetGeneratorValue(QStringLiteral("GEN_ORDER")), std::optional<qint64>(Q_INT64_C(1) << 40));
    QCOMPARE(reader.GetGeneratorValue(QStringLiteral("GEN\"Q")), std::optional<qint64>(7));
    // A missing generator gives an empty optional, which keeps it apart from a generator whose
    // value is 0, and the failed query is reported once. The list is emptied afterwards so that
    // cleanup() passes.
    QCOMPARE(reader.GetGeneratorValue(QStringLiteral("MISSING")), std::nullopt);
    QCOMPARE(m_errors.size(), 1);
    m_errors.clear();
}

// Another connection drops a generator that was read, then creates one under the same name
// with another value: each read answers what stands now, never the dropped generator's value.
void TestMetadataReaders::aGeneratorDroppedOrMadeAgainElsewhereIsReadAsItStands()
{
    fb::Attachment other = fb::Attachment::attach(m_database->path(), {QStringLiteral("user_name=SYSDBA"),
                                                                        QStringLiteral("lc_ctype=UTF8")});
    // Each statement runs in its own committed transaction on the second attachment. The reader
    // works on another attachment and could not see a change that is not yet committed.
    const auto run = [&other](const QString& sql) {
        fb::Transaction transaction(other);
        transaction.start();
        other.executeImmediate(transaction, sql);
        transaction.commit();
    };
    // The plain name is GEN 'again" with one double quote at the end. In the SQL below it stands
    // in double quotes with the inner one doubled, while the reader gets the plain name and has to
    // quote it itself.
    const QString name = QStringLiteral("GEN 'again\"");
    run(QStringLiteral("create sequence \"GEN 'again\"\"\""));
    run(QStringLiteral("alter sequence \"GEN 'again\"\"\" restart with 100"));
    // The same reader serves all three reads, so a value or a prepared statement kept from the
    // first one would show up as 100 in a later answer.
    NameCacheReader reader(*m_session);
    QCOMPARE(reader.GetGeneratorValue(name), std::optional<qint64>(100));
    run(QStringLiteral("drop sequence \"GEN 'again\"\"\""));
    QCOMPARE(reader.GetGeneratorValue(name), std::nullopt);
    // The read of the dropped generator reported an error, which is expected and must not reach
    // cleanup().
    m_errors.clear();
    run(QStringLiteral("create sequence \"GEN 'again\"\"\""));
    run(QStringLiteral("alter sequence \"GEN 'again\"\"\" restart with 555"));
    QCOMPARE(reader.GetGeneratorValue(name), std::optional<qint64>(555));
    // Leaves the shared database as it was; another run of the generator list would otherwise find
    // one name too many.
    run(QStringLiteral("drop sequence \"GEN 'again\"\"\""));
    other.detach();
}

void TestMetadataReaders::objectDescriptions()
{
    NameCacheReader reader(*m_session);
    QCOMPARE(reader.GetObjectDescription(QStringLiteral("D_MONEY"), TjxObjectType::Domain), QStringLiteral("money"));
    QCOMPARE(reader.GetObjectDescription(QStringLiteral("ORDER"), TjxObjectType::Table), QStringLiteral("reserved word"));
    QCOMPARE(reader.GetObjectDescription(QStringLiteral("V_ORDERS"), TjxObjectType::View), QStringLiteral("orders view"));
    QCOMPARE(reader.GetObjectDescription(QStringLiteral("P'Q"), TjxObjectType::Procedure),
             QStringLiteral("quoted procedure"));
    QCOMPARE(reader.GetObjectDescription(QStringLiteral("TR'Q"), TjxObjectType::Trigger), QStringLiteral("quoted trigger"));
    QCOMPARE(reader.GetObjectDescription(QStringLiteral("E_OTHER"), TjxObjectType::Exception), QStringLiteral("other"));
    QCOMPARE(reader.GetObjectDescription(QStringLiteral("F_TWICE"), TjxObjectType::Function),
             QStringLiteral("psql function"));
    // GEN_ORDER has no description, which is an empty string and not an error. QCOMPARE treats a
    // null and an empty QString as equal, so the check does not tell which of the two comes back.
    QCOMPARE(reader.GetObjectDescription(QStringLiteral("GEN_ORDER"), TjxObjectType::Generator), QString());
    QVERIFY(reader.TableExists(QStringLiteral("O'Brien")));
    // Firebird keeps views and tables in the same system table, so TableExists has to tell them
    // apart; a view does not count as a table.
    QVERIFY(!reader.TableExists(QStringLiteral("V_ORDERS")));
    QStringList tables, columns;
    // The two lists run in parallel: entry i of tables and entry i of columns together name one
    // column based on the domain.
    QVERIFY(reader.GetDomainUsage(QStringLiteral("D_MONEY"), tables, columns));
    QCOMPARE(tables, QStringList{QStringLiteral("O'Brien")});
    QCOMPARE(columns, QStringList{QStringLiteral("AMOUNT")});

    ColumnReader columnReader(*m_session);
    // The column or parameter comes first and its owner second. Both are strings, so swapped
    // arguments would compile and simply find nothing.
    QCOMPARE(columnReader.GetFieldDescription(QStringLiteral("GRID"), QStringLiteral("O'Brien")), QStringLiteral("a grid"));
    QCOMPARE(columnReader.GetFieldDescription(QStringLiteral("QTY"), QStringLiteral("O'Brien")), QString());
    QCOMPARE(columnReader.GetParamDescription(QStringLiteral("B"), QStringLiteral("P_SELECT")),
             QStringLiteral("second input"));
}

// Each column of O'Brien stands for one way in which a type text or a column definition is put
// together.
void TestMetadataReaders::columnsOfAQuotedTable()
{
    ColumnReader reader(*m_session);
    TjxFieldsList fields;
    QVERIFY(reader.LoadFields(fields, QStringLiteral("O'Brien")));
    QCOMPARE(fields.names(), (QStringList{"ID", "NAME", "FLAG", "AMOUNT", "QTY", "TOTAL", "GRID", "NOTE", "LABEL"}));
    QCOMPARE(fields.dialect(), 3);
    // Looks the position up by name, so the checks do not depend on where a column stands in the
    // table.
    auto at = [&](const char* name) { return fields.indexOf(QString::fromLatin1(name)); };

    QCOMPARE(fields.GetTypeText(at("ID")), QStringLiteral("BIGINT"));
    QCOMPARE(fields.GetColumnDefinition(at("ID")), QStringLiteral("BIGINT NOT NULL"));
    QCOMPARE(fields.GetTableName(at("ID")), QStringLiteral("O'Brien"));
    QCOMPARE(fields.GetDomainName(at("NAME")), QStringLiteral("D_NAME"));
    // The length is in characters. In UTF8 a character can take four bytes, so a length taken from
    // the byte size would read 160 instead of 40.
    QCOMPARE(fields.GetTypeText(at("NAME")), QStringLiteral("VARCHAR (40)"));
    QVERIFY(fields.GetNotNull(at("NAME")));
    QCOMPARE(fields.GetCharsetName(at("NAME")), QStringLiteral("UTF8"));
    QCOMPARE(fields.GetTypeText(at("FLAG")), QStringLiteral("BOOLEAN"));
    QCOMPARE(fields.GetTypeText(at("AMOUNT")), QStringLiteral("NUMERIC (18, 4)"));
    // A column based on a named domain is defined by the domain's name alone, while GetTypeText
    // still resolves the type underneath it.
    QCOMPARE(fields.GetColumnDefinition(at("AMOUNT")), QStringLiteral("D_MONEY"));
    // The stored default already begins with the word DEFAULT, so the definition below appends it
    // as it stands.
    QCOMPARE(fields.GetDefaultSource(at("QTY")), QStringLiteral("DEFAULT 1"));
    QCOMPARE(fields.GetColumnDefinition(at("QTY")), QStringLiteral("INTEGER DEFAULT 1"));
    QCOMPARE(fields.GetComputedSource(at("TOTAL")), QStringLiteral("(AMOUNT * QTY)"));
    // A computed column is defined without a type, and the text begins with a space. The
    // comparison is exact, so that space is part of the result.
    QCOMPARE(fields.GetColumnDefinition(at("TOTAL")), QStringLiteral(" COMPUTED BY (AMOUNT * QTY)"));
    // Each dimension is written as lower bound:upper bound, in the order declared, and the type
    // text appends the same brackets to the element type.
    QCOMPARE(fields.GetDimensions(at("GRID")), QStringLiteral("[1:10,0:5]"));
    QCOMPARE(fields.GetTypeText(at("GRID")), QStringLiteral("INTEGER[1:10,0:5]"));
    QCOMPARE(fields.GetTypeText(at("NOTE")), QStringLiteral("BLOB sub_type 1 segment size 80"));
    QCOMPARE(fields.GetTypeText(at("LABEL")), QStringLiteral("VARCHAR (10)"));
    QCOMPARE(fields.GetCollationName(at("LABEL")), QStringLiteral("PXW_INTL"));
    QCOMPARE(fields.GetColumnDefinition(at("LABEL")),
             QStringLiteral("VARCHAR (10) character set WIN1252 collate PXW_INTL"));
    // Positions count from 0: ID is 0, TOTAL is 5 and GRID is 6.
    QCOMPARE(fields.record(at("GRID")).position, 6);

    QStringList key;
    QVERIFY(reader.GetPrimaryKeyFields(key, QStringLiteral("MixedCase")));
    // The key columns come in key order and keep their exact case, which a quoted name needs.
    QCOMPARE(key, (QStringList{"Id", "Part"}));
}

void TestMetadataReaders::allColumnsGiveOneRecordPerColumn()
{
    ColumnReader reader(*m_session);
    TjxFieldsList fields;
    // An empty table name means the columns of all tables and views in one pass.
    QVERIFY(reader.LoadFields(fields, QString()));
    QStringList gridOwners;
    for (int i = 0; i < fields.count(); ++i) {
        if (fields.name(i) == QLatin1String("GRID"))
            gridOwners << fields.GetTableName(i) + QLatin1Char(' ') + fields.GetTypeText(i);
    }
    // GRID has two dimensions, and the server stores one row for each. Reading them with a plain
    // join would list the column twice; here it must appear once, with both bounds in its type
    // text.
    QCOMPARE(gridOwners, QStringList{QStringLiteral("O'Brien INTEGER[1:10,0:5]")});
    const int part = fields.indexOf(QStringLiteral("Part"));
    QCOMPARE(fields.GetTableName(part), QStringLiteral("MixedCase"));
}

void TestMetadataReaders::columnsCacheSkipsSystemTables()
{
    MetadataCache cache;
    ColumnReader reader(*m_session);
    QVERIFY(cache.columnsNeedLoading());
    QVERIFY(reader.LoadColumnsCache(cache, false));
    QVERIFY(!cache.columnsNeedLoading());
    QStringList owners;
    // Every column record repeats its table's name, so duplicates are dropped and the rest sorted
    // before the comparison. The view is in the result too: only system tables are skipped.
    for (const auto& entry : cache.columns())
        owners << entry.record.ownerText;
    owners.removeDuplicates();
    owners.sort();
    QCOMPARE(owners, (QStringList{"MixedCase", "O'Brien", "ORDER", "V_ORDERS"}));
    // The lower-case spelling finds GRID, as in the name lists.
    const int grid = cache.columns().indexOf(QStringLiteral("grid"));
    QCOMPARE(cache.columns().record(grid).kind, RecordKind::Column);
    QCOMPARE(cache.columns().GetTypeText(grid), QStringLiteral("INTEGER[1:10,0:5]"));

    QVERIFY(reader.LoadParamsCache(cache));
    QVERIFY(!cache.parametersNeedLoading());
    // The parameters are grouped by procedure, inputs before outputs: V and W belong to P'Q, while
    // A, B, X and Y at the end belong to P_SELECT. A occurs twice, so a name alone does not
    // identify a parameter; its owner is needed as well.
    QCOMPARE(cache.parameters().names(), (QStringList{"V", "W", "A", "A", "B", "X", "Y"}));
    QCOMPARE(cache.parameters().GetDirectionText(1), QStringLiteral("Output"));
    QCOMPARE(cache.parameters().GetOwnerName(1), QStringLiteral("P'Q"));
    // Invalidating empties the list at once and marks it for loading, so stale parameters cannot
    // be read in between.
    cache.InvalidateParamsCache();
    QVERIFY(cache.parametersNeedLoading());
    QVERIFY(cache.parameters().isEmpty());
}

void TestMetadataReaders::procedureParameters()
{
    ColumnReader reader(*m_session);
    TjxParamsList params;
    QVERIFY(reader.LoadProcedureParams(params, ParameterDirection::Both, QStringLiteral("P_SELECT")));
    QCOMPARE(params.names(), (QStringList{"A", "B", "X", "Y"}));
    // The inputs A and B take indexes 0 and 1 and the outputs X and Y take 2 and 3, so these two
    // checks sit on either side of the border.
    QVERIFY(params.GetIsInput(1));
    QVERIFY(!params.GetIsInput(2));
    QCOMPARE(params.GetTypeText(1), QStringLiteral("VARCHAR (10)"));
    QCOMPARE(params.GetTypeText(3), QStringLiteral("VARCHAR (20)"));
    QCOMPARE(params.GetProcedureName(0), QStringLiteral("P_SELECT"));
    // A freshly loaded parameter holds no value: an invalid QVariant, as opposed to a valid one
    // that happens to be empty.
    QVERIFY(!params.GetValue(0).isValid());

    params.clear();
    QVERIFY(reader.LoadProcedureParams(params, ParameterDirection::Input, QStringLiteral("P_SELECT")));
    QCOMPARE(params.names(), (QStringList{"A", "B"}));
    params.clear();
    QVERIFY(reader.LoadProcedureParams(params, ParameterDirection::Output, QStringLiteral("P'Q")));
    QCOMPARE(params.names(), QStringList{QStringLiteral("W")});
    QCOMPARE(params.GetTypeText(0), QStringLiteral("NUMERIC (18, 4)"));
    params.clear();
    // A procedure without parameters is a successful read with an empty list. False is left for a
    // read that failed.
    QVERIFY(reader.LoadProcedureParams(params, ParameterDirection::Both, QStringLiteral("P_NOARGS")));
    QVERIFY(params.isEmpty());
}

void TestMetadataReaders::constraintsOneRecordPerKey()
{
    ConstraintReader reader(*m_session);
    TjxConstraintsList list;
    QVERIFY(reader.LoadConstraints(list, QStringLiteral("MixedCase")));
    // PK_MIXED spans two columns and still gives one record. The server enforces a check with
    // separate triggers for insert and update, yet CK_MIXED must also appear just once.
    QCOMPARE(list.names(), (QStringList{"PK_MIXED", "UQ_MIXED", "CK_MIXED"}));
    QCOMPARE(list.GetKind(0), ConstraintKind::PrimaryKey);
    QCOMPARE(list.GetFieldsText(0), QStringLiteral("Id, Part"));
    QCOMPARE(list.GetKind(1), ConstraintKind::Unique);
    QCOMPARE(list.GetFields(1), QStringList{QStringLiteral("CODE")});
    QCOMPARE(list.GetKind(2), ConstraintKind::Check);
    QCOMPARE(list.GetCheckSource(2), QStringLiteral("CHECK (\"Part\" >= 0)"));

    list.clear();
    QVERIFY(reader.LoadConstraints(list, QStringLiteral("ORDER")));
    QCOMPARE(list.names(), (QStringList{"PK_ORDER", "FK_ORDER_MIXED"}));
    QCOMPARE(list.GetKind(1), ConstraintKind::ForeignKey);
    QCOMPARE(list.GetFieldsText(1), QStringLiteral("M_ID, M_PART"));
    QCOMPARE(list.GetReferencedTable(1), QStringLiteral("MixedCase"));
    // Own and referenced columns match by position: M_ID refers to Id and M_PART to Part. Sorting
    // either list would break the pairs.
    QCOMPARE(list.GetReferencedFieldsText(1), QStringLiteral("Id, Part"));
    QCOMPARE(list.GetUpdateRule(1), QStringLiteral("CASCADE"));
    QCOMPARE(list.GetDeleteRule(1), QStringLiteral("SET NULL"));

    list.clear();
    QVERIFY(reader.LoadConstraints(list, QString()));
    QStringList userConstraints;
    for (int i = 0; i < list.count(); ++i) {
        // Without a table name the server's own constraints are loaded too. Their tables have a $
        // in the name and no table of the fixture does, so this test tells them apart.
        if (!list.GetTableName(i).contains(QLatin1Char('$')))
            userConstraints << list.name(i);
    }
    // The order is primary keys, unique, foreign and then check constraints, and by table within
    // each kind. INTEG_2 is the name the server made for the unnamed key of O'Brien; its number
    // depends on the order of creation, so reordering the fixture script can change it.
    QCOMPARE(userConstraints, (QStringList{"PK_MIXED", "INTEG_2", "PK_ORDER", "UQ_MIXED", "FK_ORDER_MIXED", "CK_MIXED"}));
}

void TestMetadataReaders::indices()
{
    ConstraintReader reader(*m_session);
    TjxIndicesList list;
    QVERIFY(reader.LoadIndices(list, QStringLiteral("ORDER")));
    // One index was created by itself; the other two stand behind the primary and the foreign key
    // and carry the constraint's name.
    QCOMPARE(list.count(), 3);
    const int price = list.indexOf(QStringLiteral("IX_ORDER_PRICE"));
    QVERIFY(list.GetDescending(price));
    QVERIFY(!list.GetUnique(price));
    QVERIFY(list.GetActive(price));
    QCOMPARE(list.GetSortingText(price), QStringLiteral("Descending"));
    const int key = list.indexOf(QStringLiteral("PK_ORDER"));
    QVERIFY(list.GetUnique(key));
    QCOMPARE(list.GetFields(list.indexOf(QStringLiteral("FK_ORDER_MIXED"))), (QStringList{"M_ID", "M_PART"}));

    list.clear();
    // With an empty table name the third argument picks a single index by its name, whichever
    // table it is on.
    QVERIFY(reader.LoadIndices(list, QString(), QStringLiteral("IX'Q")));
    QCOMPARE(list.names(), QStringList{QStringLiteral("IX'Q")});
    QCOMPARE(list.GetTableName(0), QStringLiteral("O'Brien"));
    // The columns come in index order. In the table AMOUNT stands before QTY, so a list in table
    // order would read the other way round.
    QCOMPARE(list.GetFieldsText(0), QStringLiteral("QTY, AMOUNT"));
    QCOMPARE(list.GetSortingText(0), QStringLiteral("Ascending"));

    // The words come from the message file once the shell hands in its texts.
    setUiTextLookup([](int number, const QString& defaultText) {
        return number == 240 ? QStringLiteral("Aufsteigend") : number == 241 ? QStringLiteral("Absteigend") : defaultText;
    });
    // The lookup is global, so it has to be reset for the tests that follow. A failing QCOMPARE
    // returns at once, and the guard still runs then.
    const auto restore = qScopeGuard([] { setUiTextLookup({}); });
    // The list was loaded before the lookup was set and still answers with the new word: the text
    // is made on each call and not stored in the record.
    QCOMPARE(list.GetSortingText(0), QStringLiteral("Aufsteigend"));
    list.AddIndex(QStringLiteral("IX_DOWN"), QStringLiteral("T"), false, true, true, {QStringLiteral("A")});
    QCOMPARE(list.GetSortingText(list.indexOf(QStringLiteral("IX_DOWN"))), QStringLiteral("Absteigend"));
}

void TestMetadataReaders::dependencies()
{
    DependencyReader reader(*m_session);
    TjxDependenciesList dependents;
    QVERIFY(reader.LoadDependentObjects(dependents, QStringLiteral("ORDER"), TjxDependencyKind::Table, false));
    QStringList seen;
    for (int i = 0; i < dependents.count(); ++i) {
        // These records describe who depends on the table, so only the dependent side is filled
        // and the other side stays None.
        QCOMPARE(dependents.GetDependOnKind(i), TjxDependencyKind::None);
        // Triggers that the server creates to enforce constraints are named CHECK_ plus a number.
        // The number depends on the order of creation, so they are left out of the comparison.
        if (!dependents.GetDependentName(i).startsWith(QLatin1String("CHECK_")))
            seen << dependents.GetDependentName(i) + QLatin1Char(':') + dependents.GetFields(i).join(QLatin1Char(','));
    }
    // All columns used by one object are gathered in one record: V_ORDERS appears once with
    // ID,PRICE and not twice.
    QCOMPARE(seen, (QStringList{"P_EXEC:ID", "TR_ORDER_BIU:PRICE", "TR_ORDER_ID:ID", "V_ORDERS:ID,PRICE"}));
    const int view = seen.indexOf(QStringLiteral("V_ORDERS:ID,PRICE"));
    QVERIFY(view >= 0);

    // The referencing table comes from the foreign key, with its own columns.
    dependents.clear();
    QVERIFY(reader.LoadDependentObjects(dependents, QStringLiteral("MixedCase"), TjxDependencyKind::Table, true));
    // Tables found through foreign keys are added after the ordinary dependencies, so the one
    // expected is the last record.
    const int last = dependents.count() - 1;
    QCOMPARE(dependents.GetDependentName(last), QStringLiteral("ORDER"));
    QCOMPARE(dependents.GetDependentKind(last), TjxDependencyKind::Table);
    QCOMPARE(dependents.GetFields(last), (QStringList{"M_ID", "M_PART"}));

    // GEN_ID makes the trigger depend on a generator, a type the kinds do not name.
    TjxDependenciesList dependOn;
    QVERIFY(reader.LoadDependOnObjects(dependOn, QStringLiteral("TR_ORDER_ID"), TjxDependencyKind::Trigger, false));
    QCOMPARE(dependOn.count(), 2);
    QCOMPARE(dependOn.GetDependOnName(0), QStringLiteral("GEN_ORDER"));
    QCOMPARE(dependOn.GetDependOnKind(0), TjxDependencyKind::Other);
    // The kind is only Other, but the server's type number is kept beside it, so the record does
    // not lose what it points to.
    QCOMPARE(dependOn.record(0).serverType, 14);
    QCOMPARE(dependOn.GetDependentKind(0), TjxDependencyKind::None);
    QCOMPARE(dependOn.GetDependOnName(1), QStringLiteral("ORDER"));
    QCOMPARE(dependOn.GetDependOnKind(1), TjxDependencyKind::Table);
    QCOMPARE(dependOn.GetFields(1), QStringList{QStringLiteral("ID")});

    dependOn.clear();
    QVERIFY(reader.LoadDependOnObjects(dependOn, QStringLiteral("ORDER"), TjxDependencyKind::Table, true));
    QCOMPARE(dependOn.count(), 1);
    QCOMPARE(dependOn.GetDependOnName(0), QStringLiteral("MixedCase"));
    // In this direction the fields are those of the referenced table, Id and Part. The opposite
    // direction above gave the referencing columns M_ID and M_PART.
    QCOMPARE(dependOn.GetFields(0), (QStringList{"Id", "Part"}));
}

void TestMetadataReaders::triggers()
{
    TriggerReader reader(*m_session);
    TjxTriggersList list;
    QVERIFY(reader.LoadTableTriggers(list, QStringLiteral("ORDER")));
    // The order is not by name, which would put TR_ORDER_BIU before TR_ORDER_ID. TR_ORDER_BIU has
    // position 5 and comes last.
    QCOMPARE(list.names(), (QStringList{"TR_AIUD", "TR_ORDER_ID", "TR_ORDER_BIU"}));
    // Firebird packs phase and events into the number. 114 + 1 = 115 is binary 11 10 01 1: the
    // last bit, 1, means AFTER, and the pairs read from the right are 1 insert, 2 update and 3
    // delete.
    QCOMPARE(list.GetTriggerType(0), qint64(114));
    QCOMPARE(list.record(0).typeText, QStringLiteral("AFTER INSERT OR UPDATE OR DELETE"));
    QVERIFY(!list.GetActive(1));
    // 17 + 1 = 18 is binary 10 01 0: the last bit, 0, means BEFORE, followed by 1 for insert and 2
    // for update.
    QCOMPARE(list.GetTriggerType(2), qint64(17));
    QCOMPARE(list.record(2).typeText, QStringLiteral("BEFORE INSERT OR UPDATE"));
    QCOMPARE(list.record(2).sequence, 5);

    QVERIFY(reader.LoadTableTriggers(list, QString()));
    // The load adds to the list instead of replacing it: the three triggers of ORDER are still
    // there, and an empty table name brings all six user triggers, including those that belong to
    // no table.
    QCOMPARE(list.count(), 3 + 6);

    TjxTriggerInfo info;
    QVERIFY(reader.GetTriggerInfo(QStringLiteral("TR_DDL"), info));
    QCOMPARE(info.typeText, QStringLiteral("AFTER CREATE TABLE OR DROP TABLE"));
    // A trigger on DDL statements belongs to no table, so the name is empty.
    QCOMPARE(info.tableName, QString());
    QCOMPARE(info.description, QStringLiteral("on ddl"));
    QVERIFY(info.source.contains(QLatin1String("BEGIN END")));
    QVERIFY(reader.GetTriggerInfo(QStringLiteral("TR_CONNECT"), info));
    QCOMPARE(info.typeText, QStringLiteral("ON CONNECT"));
    QVERIFY(reader.GetTriggerInfo(QStringLiteral("TR'Q"), info));
    QCOMPARE(info.tableName, QStringLiteral("O'Brien"));
    QCOMPARE(info.typeText, QStringLiteral("BEFORE UPDATE"));
    // An unknown or empty name answers false without reporting an error; cleanup() would fail the
    // test otherwise.
    QVERIFY(!reader.GetTriggerInfo(QStringLiteral("NO_SUCH"), info));
    QVERIFY(!reader.GetTriggerInfo(QString(), info));

    // TR_ORDER_BIU has type 17 and position 5, so the next free position for that type is 5 + 1 =
    // 6. Type 5 decodes to BEFORE DELETE, and its answer is the first position, 0.
    QCOMPARE(reader.NextTriggerPosition(QStringLiteral("ORDER"), 17), 6);
    QCOMPARE(reader.NextTriggerPosition(QStringLiteral("ORDER"), 5), 0);
}

void TestMetadataReaders::functions()
{
    FunctionReader reader(*m_session);
    TjxUDFInfo substr;
    QVERIFY(reader.GetUDFInfo(QStringLiteral("SUBSTR_UDF"), substr));
    QVERIFY(substr.external);
    QCOMPARE(substr.moduleName, QStringLiteral("ib_udf"));
    QCOMPARE(substr.entryPoint, QStringLiteral("IB_UDF_substr"));
    QVERIFY(substr.freeIt);
    QVERIFY(!substr.byValue);

    TjxUDFInfo abs;
    QVERIFY(reader.GetUDFInfo(QStringLiteral("ABS_UDF"), abs));
    QVERIFY(abs.byValue);
    QVERIFY(!abs.freeIt);

    TjxUDFInfo twice;
    QVERIFY(reader.GetUDFInfo(QStringLiteral("F_TWICE"), twice));
    QVERIFY(!twice.external);
    QVERIFY(twice.moduleName.isEmpty());
    // An unknown name is a plain false here too, with nothing sent to the error handler.
    QVERIFY(!reader.GetUDFInfo(QStringLiteral("PF"), twice));

    TjxUDFParamsList params;
    QVERIFY(reader.LoadUDFParams(params, QStringLiteral("SUBSTR_UDF"), false));
    // The four entries are the return value and three inputs. Passing true as the last argument
    // leaves the return value out, which is why the next load brings three.
    QCOMPARE(params.count(), 4);
    QVERIFY(reader.LoadUDFParams(params, QStringLiteral("SUBSTR_UDF"), true));
    // Without a clear() in between the second load appends, so its first input stands at index 4.
    QCOMPARE(params.count(), 4 + 3);
    QCOMPARE(params.GetTypeText(4), QStringLiteral("CSTRING (255)"));
    QCOMPARE(params.GetTypeText(5), QStringLiteral("SMALLINT"));
    // The entries are named after the function they belong to, so position and not name tells the
    // inputs apart.
    QCOMPARE(params.name(4), QStringLiteral("SUBSTR_UDF"));

    params.clear();
    QVERIFY(reader.LoadUDFParams(params, QStringLiteral("F_TWICE"), true));
    QCOMPARE(params.count(), 1);
    QCOMPARE(params.GetTypeText(0), QStringLiteral("INTEGER"));
    params.clear();
    QVERIFY(reader.LoadUDFParams(params, QStringLiteral("ABS_UDF"), false));
    QCOMPARE(params.GetTypeText(0), QStringLiteral("DOUBLE PRECISION"));
}

void TestMetadataReaders::aFailedReadReportsAndRecovers()
{
    // The failed read returns false and does not throw, because this session manages its own
    // transactions.
    QVERIFY(!m_session->read(QStringLiteral("select nothing from NO_SUCH_TABLE"), {}, [](const CatalogueRow&) {}));
    QCOMPARE(m_errors.size(), 1);
    QVERIFY(m_errors.first().contains(QLatin1String("NO_SUCH_TABLE")));
    TjxObjectsList list;
    // The next read must work as usual: the failure may not leave the session with a transaction
    // it can no longer use.
    QVERIFY(NameCacheReader(*m_session).QueryViews(list, false));
    QCOMPARE(list.count(), 1);
}

// The extractor's way: every read sees the caller's snapshot, the transaction stays the
// caller's, and a refused read throws to the caller instead of being reported.
void TestMetadataReaders::aSessionOnTheCallersTransactionLeavesItToTheCaller()
{
    fb::Transaction snapshot(m_attachment);
    // The transaction is started before the session gets it, and the checks on isActive() below
    // show that no read ends it.
    snapshot.start();
    QStringList errors;
    CatalogueSession session(m_attachment, snapshot);
    session.setErrorHandler([&](const QString&, const QString& message) { errors << message; });
    const QString count = QStringLiteral("select count(*) from rdb$relations");
    // No count can be -1, so a row callback that never ran could not pass for a result.
    qint64 before = -1;
    QVERIFY(session.readOne(count, {}, [&](const CatalogueRow& row) { before = row.integer(0); }));
    QVERIFY(snapshot.isActive());
    // The same statement that only returned false on the shared session throws here, so the
    // caller, who owns the transaction, decides how to go on. The error handler stays silent.
    QVERIFY_THROWS_EXCEPTION(fb::FbError, session.read(QStringLiteral("select nothing from NO_SUCH_TABLE"), {},
                                                         [](const CatalogueRow&) {}));
    QVERIFY(errors.isEmpty());
    QVERIFY(snapshot.isActive());
    {
        // A table another transaction adds meanwhile stays outside the snapshot.
        fb::Transaction other(m_attachment);
        // A separate transaction on the same attachment; its commit makes the new table visible to
        // transactions started later, but not to the snapshot.
        other.start();
        m_attachment.executeImmediate(other, QStringLiteral("create table SNAPSHOT_PROBE (X integer)"));
        other.commit();
    }
    qint64 after = -1;
    QVERIFY(session.readOne(count, {}, [&](const CatalogueRow& row) { after = row.integer(0); }));
    QCOMPARE(after, before);
    // The caller ends its own transaction before the probe table is dropped again.
    snapshot.commit();
    fb::Transaction cleanup(m_attachment);
    cleanup.start();
    m_attachment.executeImmediate(cleanup, QStringLiteral("drop table SNAPSHOT_PROBE"));
    cleanup.commit();
}

// Another attachment ends this session's connection (as an administrator would through the
// monitoring tables) while rows are being read: the read answers false with the server's
// message, and so does every read after it, without throwing.
void TestMetadataReaders::aConnectionKilledDuringAReadAnswersFalse()
{
    // The killed connection must not be the shared one, which does the killing and is needed by
    // the tests that follow.
    fb::Attachment victim = fb::Attachment::attach(m_database->path(), {QStringLiteral("user_name=SYSDBA"),
                                                                        QStringLiteral("lc_ctype=UTF8")});
    QStringList victimErrors;
    {
        CatalogueSession session(victim);
        session.setErrorHandler([&](const QString&, const QString& message) { victimErrors << message; });
        qint64 connection = -1;
        // The server's number for this connection, by which the other attachment finds it.
        QVERIFY(session.readOne(QStringLiteral("select current_connection from rdb$database"), {},
                                [&](const CatalogueRow& row) { connection = row.integer(0); }));
        QVERIFY(connection > 0);

        int rows = 0;
        bool answer = true;
        try {
            answer = session.read(QStringLiteral("select rdb$field_name from rdb$fields"), {},
                                  [&](const CatalogueRow&) {
                                      // The kill comes from inside the callback on the first row,
                                      // while the statement still has many rows to deliver.
                                      if (++rows == 1)
                                          killAttachment(connection);
                                  });
        } catch (const std::exception& error) {
            // An exception escaping from the read breaks the rule tested here, so it becomes a
            // failure with its own text.
            QFAIL(error.what());
        }
        QVERIFY(!answer);
        // After the kill no second row reaches the callback.
        QCOMPARE(rows, 1);
        QCOMPARE(victimErrors.size(), 1);
        QVERIFY2(victimErrors.first().contains(QLatin1String("shutdown")), qPrintable(victimErrors.first()));

        QVERIFY(!session.read(QStringLiteral("select rdb$field_name from rdb$fields"), {}, [](const CatalogueRow&) {}));
        // A bare session tries the dead connection again and reports each failure, so there are
        // now two messages. With TjxDatabase in the next test the later read is refused without
        // one.
        QCOMPARE(victimErrors.size(), 2);
    }
    // The session has gone out of scope by now, so nothing uses the attachment when it is
    // detached. The detach must cope with a connection the server has already ended.
    victim.detach();
    // The connection doing the killing reads on.
    TjxObjectsList list;
    QVERIFY(NameCacheReader(*m_session).QueryViews(list, false));
}

// A registered database whose attachment is killed: the read answers false without the error
// dialog, the loss reaches OnConnectionLost once, from the event loop after the read, and the
// handler's disconnect leaves the database disconnected and ready to connect again.
void TestMetadataReaders::aKilledDatabaseConnectionIsReportedOnceAfterTheRead()
{
    TjxDatabase database;
    database.settings().connectionString = m_database->path();
    database.settings().userName = QStringLiteral("SYSDBA");
    database.setPassword(QStringLiteral("masterkey"));
    QStringList sqlErrors;
    database.connection().OnSQLError = [&](const QString&, const QString& message) { sqlErrors << message; };
    bool reading = false;
    int lostCalls = 0;
    int callsDuringRead = 0;
    database.connection().OnConnectionLost = [&] {
        ++lostCalls;
        // Counts a report that arrives inside the read. The handler disconnects, which would take
        // the session away while its read is still on the stack.
        if (reading)
            ++callsDuringRead;
        QVERIFY(database.Disconnect(false));
    };
    database.Connect({});
    // The session belongs to the database and lasts until the disconnect; catalogueSession() then
    // answers null and this pointer must no longer be used.
    CatalogueSession* session = database.catalogueSession();
    QVERIFY(session);
    qint64 connection = -1;
    QVERIFY(session->readOne(QStringLiteral("select current_connection from rdb$database"), {},
                             [&](const CatalogueRow& row) { connection = row.integer(0); }));
    QVERIFY(connection > 0);

    int rows = 0;
    reading = true;
    const bool answer = session->read(QStringLiteral("select rdb$field_name from rdb$fields"), {},
                                      [&](const CatalogueRow&) {
                                          if (++rows == 1)
                                              killAttachment(connection);
                                      });
    QVERIFY(!answer);
    QCOMPARE(rows, 1);
    // Further reads before the report runs are refused without asking the dead connection.
    QVERIFY(!database.LoadObjects(TjxObjectType::Table));
    QVERIFY(database.connection().connectionLost());
    reading = false;
    // The loss is known but not yet reported: the event loop has not run since the kill.
    QCOMPARE(lostCalls, 0);
    QCOMPARE(sqlErrors, QStringList());

    // Waiting here runs the event loop, which delivers the report and with it the disconnect in
    // the handler.
    QTRY_COMPARE(lostCalls, 1);
    QCOMPARE(callsDuringRead, 0);
    QVERIFY(!database.IsConnected());
    QVERIFY(!database.catalogueSession());
    // Gives a second report, if one were queued, time to arrive before the count is checked again.
    QTest::qWait(20);
    QCOMPARE(lostCalls, 1);

    database.Connect({});
    // Connecting again clears the lost state. If it stayed set, the load below would be refused
    // like the one after the kill.
    QVERIFY(!database.connection().connectionLost());
    QVERIFY(database.LoadObjects(TjxObjectType::Table));
    QVERIFY(!database.GetObjectList(TjxObjectType::Table).isEmpty());
    QCOMPARE(sqlErrors, QStringList());
    QVERIFY(database.Disconnect(true));
}

// Every statement the readers sent while reading the quote-bearing objects is free of them:
// the names travelled as parameters (the generator, which GEN_ID cannot take as one, is the
// only name that passes through the quoting function).
void TestMetadataReaders::noNameIsPastedIntoSql()
{
    // The trace has been growing since initTestCase, so only the statements sent from here on are
    // examined.
    m_statements.clear();
    TjxFieldsList fields;
    QVERIFY(ColumnReader(*m_session).LoadFields(fields, QStringLiteral("O'Brien")));
    TjxConstraintsList constraints;
    QVERIFY(ConstraintReader(*m_session).LoadConstraints(constraints, QStringLiteral("O'Brien")));
    // The counts show that each name really found its object as a parameter; a name damaged on the
    // way would also leave the SQL free of it.
    QCOMPARE(constraints.count(), 1);
    TjxIndicesList indices;
    QVERIFY(ConstraintReader(*m_session).LoadIndices(indices, QStringLiteral("O'Brien")));
    QCOMPARE(indices.count(), 2);
    TjxTriggersList triggers;
    QVERIFY(TriggerReader(*m_session).LoadTableTriggers(triggers, QStringLiteral("O'Brien")));
    QCOMPARE(triggers.names(), QStringList{QStringLiteral("TR'Q")});
    TjxDependenciesList dependencies;
    QVERIFY(DependencyReader(*m_session).LoadDependentObjects(dependencies, QStringLiteral("O'Brien"),
                                                              TjxDependencyKind::Table, true));
    TjxParamsList params;
    QVERIFY(ColumnReader(*m_session).LoadProcedureParams(params, ParameterDirection::Both, QStringLiteral("P'Q")));
    QCOMPARE(params.count(), 2);
    QVERIFY(NameCacheReader(*m_session).TableExists(QStringLiteral("MixedCase")));

    // Makes sure the trace recorded something, since the loop below would pass on an empty list.
    // Seven reader calls send at least nine statements, so some of them need more than one.
    QVERIFY(m_statements.size() >= 9);
    for (const QString& sql : std::as_const(m_statements)) {
        for (const char* name : {"O'Brien", "P'Q", "TR'Q", "MixedCase"})
            QVERIFY2(!sql.contains(QLatin1String(name)), qPrintable(sql));
    }
}

void TestMetadataReaders::descriptionsAreWrittenAndReadBack_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("text");
    QTest::newRow("column of a quoted table") << "column" << "O'Brien" << "QTY" << "it's the \"count\"";
    // The line break inside the text is CR LF and must come back unchanged.
    QTest::newRow("column of a mixed-case table") << "column" << "MixedCase" << "Part" << "line 1\r\nline 2";
    QTest::newRow("parameter of a quoted procedure") << "parameter" << "P'Q" << "V" << "O'Neil's value";
    // The database is the only one of its kind, so owner and member stay empty and are not used.
    QTest::newRow("database") << "database" << "" << "" << "the staff's database";
}

void TestMetadataReaders::descriptionsAreWrittenAndReadBack()
{
    QFETCH(QString, kind);
    QFETCH(QString, owner);
    QFETCH(QString, member);
    QFETCH(QString, text);
    // The writer works on the attachment and not through the session, so its errors come back as
    // return values and do not reach m_errors.
    DescriptionWriter writer(m_attachment);
    ColumnReader reader(*m_session);
    const auto readBack = [&]() {
        if (kind == QLatin1String("column"))
            return reader.GetFieldDescription(member, owner);
        if (kind == QLatin1String("parameter"))
            return reader.GetParamDescription(member, owner);
        QString description;
        // The result is not checked here: a failed read leaves the text empty and puts an error in
        // m_errors, and both make the test fail.
        m_session->readOne(QStringLiteral("select RDB$DESCRIPTION from RDB$DATABASE"), {},
                           [&](const CatalogueRow& row) { description = row.blobText(0); });
        return description;
    };
    const auto write = [&](const QString& value) {
        if (kind == QLatin1String("column"))
            return writer.SetFieldDescription(member, owner, value);
        if (kind == QLatin1String("parameter"))
            return writer.SetParamDescription(member, owner, value);
        return writer.StoreDescription(value);
    };
    // An empty optional means success, otherwise it holds the server's message; hence the negation
    // in the check.
    const std::optional<QString> error = write(text);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    // The text is read through the session without any commit in this test, so the writer has to
    // have committed it itself.
    QCOMPARE(readBack(), text);
    // An empty text takes the description away again.
    QVERIFY(!write(QString()));
    QCOMPARE(readBack(), QString());
}

void TestMetadataReaders::refusedDescriptionReportsTheServerMessage()
{
    DescriptionWriter writer(m_attachment);
    const std::optional<QString> error =
        writer.SetFieldDescription(QStringLiteral("NO_SUCH_COLUMN"), QStringLiteral("O'Brien"), QStringLiteral("x"));
    QVERIFY(error);
    QVERIFY2(error->contains(QLatin1String("NO_SUCH_COLUMN")), qPrintable(*error));
    // Only builds the statement and does not look at the database: O'Brien has no column Part. The
    // apostrophe is doubled in the text, a'b becoming 'a''b', but not in the table name, which
    // stands in double quotes.
    QCOMPARE(writer.columnCommentText(QStringLiteral("Part"), QStringLiteral("O'Brien"), QStringLiteral("a'b")),
             QStringLiteral("COMMENT ON COLUMN \"O'Brien\".\"Part\" IS 'a''b'"));
}

// Creates a QCoreApplication and needs no display. Its event loop is what delivers the postponed
// report of a lost connection.
QTEST_GUILESS_MAIN(TestMetadataReaders)
#include "tst_metadatareaders.moc"
