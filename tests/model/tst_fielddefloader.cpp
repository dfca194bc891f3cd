// Loading domain and column definitions from a real database, then changing them through the
// generated steps: the loaded values match what was declared, names with quotes are bound as
// parameters, and a reload after the commit shows the change with the data kept.
#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/CompileRunner.h"
#include "model/FieldDefLoader.h"
#include "model/MetadataCache.h"
#include "model/NameCacheReader.h"
#include "model/NameFormat.h"
#include "support/TempDatabase.h"

#include "fb/Attachment.h"

#include <QtTest>

using namespace model;

namespace {
// Plain literals: moc does not read raw strings.
const char* const Schema =
    "CREATE DOMAIN D_NAME AS VARCHAR(40) CHARACTER SET UTF8 DEFAULT 'none' NOT NULL CHECK (VALUE <> '') COLLATE UNICODE_CI;\n"
    "CREATE DOMAIN D_CODE AS VARCHAR(10) DEFAULT 'a';\n"
    "CREATE DOMAIN D_GRID AS INTEGER[1:10,0:5];\n"
    "CREATE DOMAIN D_MONEY AS NUMERIC(18,4);\n"
    "CREATE TABLE \"O'Brien\" (ID INTEGER, NAME D_NAME, LABEL VARCHAR(10) DEFAULT 'x', Q INTEGER,\n"
    "  GRID INTEGER[1:10,0:5], NOTE BLOB SUB_TYPE TEXT SEGMENT SIZE 80);\n"
    "INSERT INTO \"O'Brien\" (ID, NAME, LABEL, Q) VALUES (1, 'n', 'abcdefghij', 5);\n"
    "COMMENT ON DOMAIN D_NAME IS 'a name';\n"
    "COMMENT ON COLUMN \"O'Brien\".LABEL IS 'label''s text';\n";
} // namespace

// All tests share one database, and some of them commit changes to it. Qt Test runs the slots in
// the order of their declaration, so loadsColumnOfQuotedTable, which expects LABEL to have 10
// characters, must stay ahead of widenedColumnKeepsData, which makes it 20.
class TestFieldDefLoader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void loadsDomain();
    void loadsColumnOfQuotedTable();
    void loadsArrayBounds();
    void missingObjectsAnswerFalse();
    void stripsSources_data();
    void stripsSources();
    void widenedColumnKeepsData();
    void notNullColumnRunsAndReloads();
    void domainDefaultAloneGivesDropAndSet();

private:
    // Needs the session and the filled cache from initTestCase, because the definition looks up
    // its charset and collation names through them.
    TnoxIB_FieldDef newDefinition() { return TnoxIB_FieldDef(FieldDefDatabaseOf(*m_session, m_cache, m_quote)); }
    bool compile(TCompileSequence& sequence);

    // Members are destroyed in reverse order, so the session goes before the attachment it was
    // built on, and the database goes last. Keep this order when adding members.
    std::unique_ptr<testsupport::TempDatabase> m_database;
    fb::Attachment m_attachment;
    std::unique_ptr<CatalogueSession> m_session;
    MetadataCache m_cache;
    // The definitions and the sequences use this same quoter, so a name is written alike in every
    // step.
    NameQuoter m_quote = [](const QString& name) { return FormatName(name, 3); };
};

void TestFieldDefLoader::initTestCase()
{
    m_database = std::make_unique<testsupport::TempDatabase>(QString::fromUtf8(Schema));
    // QVERIFY2 leaves the function on failure, so no attach is tried when the schema could not be
    // built.
    QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
    m_attachment = fb::Attachment::attach(m_database->path(),
                                          {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")});
    m_session = std::make_unique<CatalogueSession>(m_attachment);
    NameCacheReader names(*m_session);
    // Domain and column steps write CHARACTER SET and COLLATE by name while the definitions hold
    // only ids, so both lists have to be in the cache before a test compiles anything.
    QVERIFY(names.LoadCharsets(m_cache.characterSets()));
    QVERIFY(names.LoadCollations(m_cache.collations()));
}

void TestFieldDefLoader::cleanupTestCase()
{
    // The session works on the attachment and is therefore released first.
    m_session.reset();
    m_attachment = {};
}

// Runs the steps and commits, and answers true only when both succeed. After a failed run it
// prints each step that has an error message and rolls back, so the shared database stays as it
// was for the tests that follow. The changes have to be committed before a reload can be expected
// to show them.
bool TestFieldDefLoader::compile(TCompileSequence& sequence)
{
    CompileRunner runner(m_attachment, sequence);
    if (!runner.run()) {
        for (int i = 0; i < sequence.count(); ++i)
            if (!sequence[i].ErrorMessage.isEmpty())
                qWarning() << sequence[i].SQLText << sequence[i].ErrorMessage;
        runner.rollback();
        return false;
    }
    return runner.commit().ok();
}

void TestFieldDefLoader::loadsDomain()
{
    FieldDefLoader loader(*m_session);
    TnoxIB_FieldDef def = newDefinition();
    QVERIFY2(loader.LoadDomain(def, QStringLiteral("D_NAME")), qPrintable(loader.lastError()));
    const FieldValues& v = def.current();
    QCOMPARE(v.name, QStringLiteral("D_NAME"));
    QCOMPARE(v.sourceName, QStringLiteral("D_NAME"));
    QCOMPARE(v.fieldType, 37);
    QCOMPARE(v.characterLength, 40);
    // The catalogue length is in bytes: 40 characters of up to 4 bytes in UTF8 make 160.
    QCOMPARE(v.length, 160);
    QCOMPARE(v.charsetId, 4);
    // The server assigns the id of UNICODE_CI, so the test only asks that it is not 0, the default
    // collation of the charset.
    QVERIFY(v.collationId > 0);
    QVERIFY(v.notNull);
    // The catalogue keeps the source with its keyword, DEFAULT 'none' and CHECK (VALUE <> ''); the
    // loader hands out only the value and the bare condition.
    QCOMPARE(v.defaultValue, QStringLiteral("'none'"));
    QCOMPARE(v.check, QStringLiteral("VALUE <> ''"));
    QCOMPARE(v.description, QStringLiteral("a name"));
    QCOMPARE(def.GetTypeText(), QStringLiteral("VARCHAR (40)"));
    QVERIFY(!def.IsSystem());
    // A load also sets the compared state, so compiling straight afterwards would find no change.
    QCOMPARE(def.loaded(), def.current());
    QCOMPARE(loader.LoadDomainDescription(QStringLiteral("D_NAME")), QStringLiteral("a name"));

    // The same definition is used again on purpose: D_MONEY has no default and no description, so
    // those of D_NAME must be gone. NUMERIC(18,4) is kept as precision 18 and scale -4.
    QVERIFY(loader.LoadDomain(def, QStringLiteral("D_MONEY")));
    QCOMPARE(def.current().precision, 18);
    QCOMPARE(def.current().scale, -4);
    QCOMPARE(def.current().defaultValue, QString());
    QCOMPARE(def.current().description, QString());
}

void TestFieldDefLoader::loadsColumnOfQuotedTable()
{
    FieldDefLoader loader(*m_session);
    TnoxIB_FieldDef def = newDefinition();
    // The table name is passed plain, without SQL quotes; its apostrophe would end a string
    // literal early if the name were pasted into the query.
    QVERIFY2(loader.LoadColumn(def, QStringLiteral("LABEL"), QStringLiteral("O'Brien")), qPrintable(loader.lastError()));
    QCOMPARE(def.tableName(), QStringLiteral("O'Brien"));
    QCOMPARE(def.current().name, QStringLiteral("LABEL"));
    // LABEL was declared with a plain type, so the server made a domain for it, and only the RDB$
    // prefix of its name can be foreseen.
    QVERIFY(def.current().sourceName.startsWith(QLatin1String("RDB$")));
    QCOMPARE(def.current().characterLength, 10);
    QCOMPARE(def.current().defaultValue, QStringLiteral("'x'"));
    QCOMPARE(def.current().description, QStringLiteral("label's text"));
    QCOMPARE(loader.LoadColumnDescription(QStringLiteral("O'Brien"), QStringLiteral("LABEL")),
             QStringLiteral("label's text"));
    QCOMPARE(def.loaded(), def.current());

    QVERIFY(loader.LoadColumn(def, QStringLiteral("NAME"), QStringLiteral("O'Brien")));
    QCOMPARE(def.current().sourceName, QStringLiteral("D_NAME"));
    // D_NAME has the default 'none', but the column has none of its own, and only the column's own
    // default is reported. The 'x' of LABEL, loaded before into the same definition, must be gone
    // as well.
    QCOMPARE(def.current().defaultValue, QString());

    QVERIFY(loader.LoadColumn(def, QStringLiteral("NOTE"), QStringLiteral("O'Brien")));
    QCOMPARE(def.current().fieldType, 261);
    QCOMPARE(def.current().subType, 1);
    QCOMPARE(def.current().segmentLength, 80);
}

void TestFieldDefLoader::loadsArrayBounds()
{
    FieldDefLoader loader(*m_session);
    TnoxIB_FieldDef def = newDefinition();
    QVERIFY(loader.LoadDomain(def, QStringLiteral("D_GRID")));
    QCOMPARE(def.dimensionCount(), 2);
    QCOMPARE(def.GetDimensions().GetText(), QStringLiteral("[1:10,0:5]"));
    // An array column declared with a plain type has its bounds on the automatic domain, so they
    // are found through the column's source and not through its name.
    QVERIFY(loader.LoadColumn(def, QStringLiteral("GRID"), QStringLiteral("O'Brien")));
    QCOMPARE(def.GetDimensions().GetText(), QStringLiteral("[1:10,0:5]"));
    // Loading a plain column afterwards must not keep the array's bounds.
    QVERIFY(loader.LoadColumn(def, QStringLiteral("Q"), QStringLiteral("O'Brien")));
    QVERIFY(!def.GetDimensions().HasDimensions());
    // An empty name finds no bounds and answers false.
    QVERIFY(!def.GetDimensions().LoadFromDatabase(QString(), *m_session));
}

void TestFieldDefLoader::missingObjectsAnswerFalse()
{
    FieldDefLoader loader(*m_session);
    TnoxIB_FieldDef def = newDefinition();
    QVERIFY(!loader.LoadDomain(def, QStringLiteral("D_NONE")));
    // The message names the object that was asked for, so a caller can show it to the user as it
    // is.
    QCOMPARE(loader.lastError(), QStringLiteral("Domain D_NONE not found!"));
    QVERIFY(!loader.LoadColumn(def, QStringLiteral("NOPE"), QStringLiteral("O'Brien")));
    QCOMPARE(loader.lastError(), QStringLiteral("Field NOPE not found!"));
    // An empty name is a failed load as well, while the description lookup below has no failure
    // result and answers with an empty text.
    QVERIFY(!loader.LoadDomain(def, QString()));
    QCOMPARE(loader.LoadDomainDescription(QString()), QString());
}

void TestFieldDefLoader::stripsSources_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("isCheck");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default") << "DEFAULT 'none'" << false << "'none'";
    QTest::newRow("default lower case, blanks") << "  default  0 " << false << "0";
    // Only the leading keyword is removed: DEFAULT 'DEFAULT' keeps the word inside the quotes.
    QTest::newRow("default word inside a value") << "DEFAULT 'DEFAULT'" << false << "'DEFAULT'";
    QTest::newRow("check") << "CHECK (VALUE <> '')" << true << "VALUE <> ''";
    // The keyword is found in any case and with no blank before the bracket, and the outer
    // brackets go with it: check(value > 0) becomes value > 0.
    QTest::newRow("check without blank") << "check(value > 0)" << true << "value > 0";
    QTest::newRow("empty") << "" << true << "";
}

void TestFieldDefLoader::stripsSources()
{
    QFETCH(QString, source);
    QFETCH(bool, isCheck);
    QFETCH(QString, expected);
    QCOMPARE(isCheck ? StripCheckSource(source) : StripDefaultSource(source), expected);
}

void TestFieldDefLoader::widenedColumnKeepsData()
{
    FieldDefLoader loader(*m_session);
    TnoxIB_FieldDef def = newDefinition();
    QVERIFY(loader.LoadColumn(def, QStringLiteral("LABEL"), QStringLiteral("O'Brien")));
    const FieldValues& v = def.current();
    // Charset, collation and NOT NULL are handed back as they were loaded, so the length, 10 to
    // 20, is the only difference. Another value in their place could add a step of its own, and
    // the count below would no longer be 1.
    def.SetTypeFromList(9, 20, 0, 0, -1, -1, v.charsetId, v.collationId, v.notNull);
    TCompileSequence sequence(m_quote);
    def.CompileColumnTypeChange(sequence);
    QCOMPARE(sequence.count(), 1);
    QVERIFY(compile(sequence));
    // Loading again replaces the edited values with those of the catalogue, so the checks below
    // see what the server stored and not what the test had set.
    QVERIFY(loader.LoadColumn(def, QStringLiteral("LABEL"), QStringLiteral("O'Brien")));
    QCOMPARE(def.current().characterLength, 20);
    QCOMPARE(def.current().defaultValue, QStringLiteral("'x'"));
    QString label;
    // The table name needs its double quotes here, since this SQL is written by hand and the name
    // has small letters and an apostrophe. If no row came back, label would stay empty and the
    // comparison would fail.
    m_session->readOne(QStringLiteral("select LABEL from \"O'Brien\" where ID = 1"), {},
                       [&](const CatalogueRow& row) { label = row.text(0); });
    QCOMPARE(label, QStringLiteral("abcdefghij"));
}

void TestFieldDefLoader::notNullColumnRunsAndReloads()
{
    FieldDefLoader loader(*m_session);
    TnoxIB_FieldDef def = newDefinition();
    QVERIFY(loader.LoadColumn(def, QStringLiteral("Q"), QStringLiteral("O'Brien")));
    QVERIFY(!def.current().notNull);
    // The only row has Q = 5, so no null stands in the way of the constraint. NOT NULL and the
    // description are one step each, which makes the count of 2.
    def.current().notNull = true;
    def.current().description = QStringLiteral("quantity");
    TCompileSequence sequence(m_quote);
    def.CompileColumnChanges(sequence);
    QCOMPARE(sequence.count(), 2);
    QVERIFY(compile(sequence));
    QVERIFY(loader.LoadColumn(def, QStringLiteral("Q"), QStringLiteral("O'Brien")));
    QVERIFY(def.current().notNull);
    QCOMPARE(def.current().description, QStringLiteral("quantity"));
}

void TestFieldDefLoader::domainDefaultAloneGivesDropAndSet()
{
    FieldDefLoader loader(*m_session);
    TnoxIB_FieldDef def = newDefinition();
    QVERIFY(loader.LoadDomain(def, QStringLiteral("D_CODE")));
    TCompileSequence sequence(m_quote);
    def.CompileDomainChanges(sequence);
    // A definition fresh from the database gives no steps, which shows that the loaded default
    // compares equal to itself after its keyword was removed.
    QCOMPARE(sequence.count(), 0);
    def.current().defaultValue = QStringLiteral("'b'");
    def.CompileDomainChanges(sequence);
    QCOMPARE(sequence.count(), 2);
    // The drop has to come before the set, or the new default would be removed again. No other
    // test loads D_CODE, so the committed 'b' disturbs none of them.
    QCOMPARE(sequence[0].Kind, TCompileStatementKind::DropDomainDefault);
    QCOMPARE(sequence[1].Kind, TCompileStatementKind::DomainDefault);
    QVERIFY(compile(sequence));
    QVERIFY(loader.LoadDomain(def, QStringLiteral("D_CODE")));
    QCOMPARE(def.current().defaultValue, QStringLiteral("'b'"));
    // The steps touch only the default, so the length of the domain must come back unchanged.
    QCOMPARE(def.current().characterLength, 10);
}

QTEST_GUILESS_MAIN(TestFieldDefLoader)
#include "tst_fielddefloader.moc"
