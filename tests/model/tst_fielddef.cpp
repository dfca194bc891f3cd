// The Firebird 3 steps of domain and column definition changes, from definitions built in memory.
#include "model/FieldTypeList.h"
#include "model/TnoxIB_FieldDef.h"

#include <QtTest>

using namespace model;

namespace {
// A name of capitals, $ and _ alone stays bare and all others get double quotes, so ORDERS is
// written as it is and Qty becomes "Qty". Digits are not in the pattern, so a name that holds one
// is quoted too.
QString quoteMixed(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z$_]+$"));
    return plain.match(name).hasMatch() ? name : QLatin1Char('"') + name + QLatin1Char('"');
}

// Fixed lookups replace a database: charset 4 is UTF8, collation 1 is UNICODE_CI and every other
// collation answers UTF8. The dialect and the case rule for names keep their defaults, and tests
// that need others set them before they build a definition.
FieldDefDatabase testDatabase()
{
    FieldDefDatabase database;
    database.formatName = quoteMixed;
    database.charsetName = [](int id) { return id == 4 ? QStringLiteral("UTF8") : QStringLiteral("NONE"); };
    database.collationName = [](int collation, int) {
        return collation == 1 ? QStringLiteral("UNICODE_CI") : QStringLiteral("UTF8");
    };
    return database;
}

// A loaded VARCHAR(10) UTF8 domain D_NAME with a default and a check.
TnoxIB_FieldDef varcharDomain()
{
    TnoxIB_FieldDef def(testDatabase());
    FieldValues& v = def.current();
    // For a domain both names are the same, while a column has its own name and the name of the
    // domain behind it.
    v.name = v.sourceName = QStringLiteral("D_NAME");
    v.fieldType = 37;
    // The length counts bytes: 10 characters of up to 4 bytes each in UTF8 make 40.
    v.length = 40;
    v.characterLength = 10;
    v.charsetId = 4;
    v.collationId = 0;
    v.defaultValue = QStringLiteral("'none'");
    v.check = QStringLiteral("VALUE <> ''");
    // Fixes the values set so far as the loaded state. The Compile methods compare current() with
    // it, so whatever a test changes afterwards becomes a step.
    def.markLoaded();
    return def;
}

// A loaded INTEGER column "Qty" of table ORDERS on an automatic domain.
TnoxIB_FieldDef integerColumn()
{
    TnoxIB_FieldDef def(testDatabase());
    def.setTableName(QStringLiteral("ORDERS"));
    FieldValues& v = def.current();
    v.name = QStringLiteral("Qty");
    // A source name that begins with RDB$ marks a domain the server made for a column declared
    // with a plain type.
    v.sourceName = QStringLiteral("RDB$12");
    v.fieldType = 8;
    v.length = 4;
    v.subType = 0;
    def.markLoaded();
    return def;
}

// Puts the kind number in front of each step's SQL, so that one QCOMPARE checks the count, the
// order, the kinds and the exact texts together.
QStringList texts(const TCompileSequence& sequence)
{
    QStringList result;
    for (const auto& step : sequence.steps())
        result << QString::number(int(step.Kind)) + QLatin1Char(':') + step.SQLText;
    return result;
}
} // namespace

// Each test builds its own definition and sequence, so the tests share no state and can run alone
// or in any order.
class TestFieldDef : public QObject {
    Q_OBJECT
private slots:
    void unchangedDomainGivesNoStep();
    void domainLengthChange();
    void domainDefaultAloneGivesDropAndSet();
    void domainCheckNotNullAndDescription();
    void domainCollationChangeIsNotSilent();
    void columnTypeChange();
    void columnRenameAloneWritesNoType();
    void columnTypeChangeOnUserDomainWithRename();
    void columnChanges();
    void typeFromList_data();
    void typeFromList();
    void typeListAndCodes();
    void dimensionsText();
};

void TestFieldDef::unchangedDomainGivesNoStep()
{
    TCompileSequence sequence(quoteMixed);
    // The leftover step shows that compiling empties the sequence first; without that, isEmpty()
    // would fail even though the domain has no change.
    sequence.AddCreateRole("LEFTOVER");
    varcharDomain().CompileDomainChanges(sequence);
    QVERIFY(sequence.isEmpty());
}

void TestFieldDef::domainLengthChange()
{
    TnoxIB_FieldDef def = varcharDomain();
    // The arguments are list code, length, precision, scale, sub type, segment size, charset,
    // collation and NOT NULL. Only the length differs from the loaded domain, 20 against 10, so
    // the default and the check give no steps and no COLLATE is written.
    def.SetTypeFromList(9, 20, 0, 0, -1, -1, 4, 0, false);
    TCompileSequence sequence(quoteMixed);
    def.CompileDomainChanges(sequence);
    QCOMPARE(texts(sequence), QStringList{"12:ALTER DOMAIN D_NAME TYPE VARCHAR (20) CHARACTER SET UTF8"});
    QCOMPARE(int(sequence[0].ObjectType), 0);
}

void TestFieldDef::domainDefaultAloneGivesDropAndSet()
{
    TnoxIB_FieldDef def = varcharDomain();
    def.current().defaultValue = QStringLiteral("'other'");
    TCompileSequence sequence(quoteMixed);
    def.CompileDomainChanges(sequence);
    QCOMPARE(texts(sequence), (QStringList{"4:ALTER DOMAIN D_NAME DROP DEFAULT",
                                           "13:ALTER DOMAIN D_NAME SET DEFAULT 'other'"}));
    // No markLoaded() ran in between, so the comparison is still with the loaded 'none'. An empty
    // default needs only the DROP, and the two steps of the first compile are gone from the reused
    // sequence.
    def.current().defaultValue.clear();
    def.CompileDomainChanges(sequence);
    QCOMPARE(texts(sequence), QStringList{"4:ALTER DOMAIN D_NAME DROP DEFAULT"});
}

void TestFieldDef::domainCheckNotNullAndDescription()
{
    TnoxIB_FieldDef def = varcharDomain();
    def.current().check = QStringLiteral("VALUE > 'a'");
    def.current().notNull = true;
    def.current().description = QStringLiteral("first\r\nit's second");
    TCompileSequence sequence(quoteMixed);
    def.CompileDomainChanges(sequence);
    // The order matters for the check: a domain holds only one CHECK constraint, so the old one
    // has to be dropped before the new one is added. In the description the quote is doubled and
    // the line break stays as it is.
    QCOMPARE(texts(sequence), (QStringList{"12:ALTER DOMAIN D_NAME SET NOT NULL",
                                           "5:ALTER DOMAIN D_NAME DROP CONSTRAINT",
                                           "14:ALTER DOMAIN D_NAME ADD CHECK (VALUE > 'a')",
                                           "11:COMMENT ON DOMAIN D_NAME IS 'first\r\nit''s second'"}));
}

void TestFieldDef::domainCollationChangeIsNotSilent()
{
    TnoxIB_FieldDef def = varcharDomain();
    // The collation is written as part of the type, so changing it alone repeats the whole TYPE
    // clause with the old length 10. The step is compared as text here and not run.
    def.current().collationId = 1;
    TCompileSequence sequence(quoteMixed);
    def.CompileDomainChanges(sequence);
    QCOMPARE(texts(sequence),
             QStringList{"12:ALTER DOMAIN D_NAME TYPE VARCHAR (10) CHARACTER SET UTF8\r\nCOLLATE UNICODE_CI"});
}

void TestFieldDef::columnTypeChange()
{
    TnoxIB_FieldDef def = integerColumn();
    // The scale is kept negative, as in the catalogue, and written positive: precision 12 and
    // scale -2 give DECIMAL (12, 2). The -1 values stand for parts this type does not have, and
    // NOT NULL becomes a step of its own.
    def.SetTypeFromList(12, 0, 12, -2, -1, -1, -1, -1, true);
    TCompileSequence sequence(quoteMixed);
    def.CompileColumnTypeChange(sequence);
    QCOMPARE(texts(sequence), (QStringList{"24:ALTER TABLE ORDERS\r\nALTER COLUMN \"Qty\"\r\nTYPE \r\nDECIMAL (12, 2)",
                                           "24:ALTER TABLE ORDERS\r\nALTER COLUMN \"Qty\"\r\nSET NOT NULL"}));
    // ObjectName holds the plain name; the quotes appear only in the SQL text.
    QCOMPARE(sequence[0].ObjectName, QStringLiteral("Qty"));
    QCOMPARE(int(sequence[0].Kind), 24);
}

void TestFieldDef::columnRenameAloneWritesNoType()
{
    TnoxIB_FieldDef def = integerColumn();
    // The step needs both names: the loaded one, quoted as "Qty", to find the column, and the new
    // one, QTY, as its target.
    def.SetName(QStringLiteral("QTY"));
    TCompileSequence sequence(quoteMixed);
    def.CompileColumnTypeChange(sequence);
    QCOMPARE(texts(sequence), (QStringList{"21:ALTER TABLE ORDERS ALTER COLUMN \"Qty\" TO QTY"}));
}

void TestFieldDef::columnTypeChangeOnUserDomainWithRename()
{
    TnoxIB_FieldDef def = integerColumn();
    def.current().sourceName = QStringLiteral("D_QTY");
    def.SetName(QStringLiteral("QTY"));
    def.current().description = QStringLiteral("how many");
    TCompileSequence sequence(quoteMixed);
    def.CompileColumnTypeChange(sequence);
    // The rename comes first, so the TYPE and COMMENT steps already have to use the new name QTY.
    // A column on a named domain gets the domain name in place of a type, and the blank after
    // D_QTY is part of the expected text.
    QCOMPARE(texts(sequence), (QStringList{"21:ALTER TABLE ORDERS ALTER COLUMN \"Qty\" TO QTY",
                                           "24:ALTER TABLE ORDERS\r\nALTER COLUMN QTY\r\nTYPE \r\nD_QTY ",
                                           "23:COMMENT ON COLUMN ORDERS.QTY IS 'how many'"}));

    FieldDefDatabase insensitive = testDatabase();
    insensitive.caseSensitiveNames = false;
    TnoxIB_FieldDef other(insensitive);
    other.current().name = QStringLiteral("A");
    // With caseSensitiveNames off, SetName does not replace the name A, which was written straight
    // into current().
    other.SetName(QStringLiteral("B"));
    QCOMPARE(other.current().name, QStringLiteral("A"));
}

void TestFieldDef::columnChanges()
{
    TnoxIB_FieldDef def = integerColumn();
    TCompileSequence sequence(quoteMixed);
    def.CompileColumnChanges(sequence);
    QVERIFY(sequence.isEmpty());
    // A new source domain is enough for a TYPE step, although the type fields are unchanged. Here
    // TYPE and the domain share one line, unlike the text from CompileColumnTypeChange, and the
    // exact comparison keeps the two layouts apart.
    def.current().sourceName = QStringLiteral("D_QTY");
    def.current().notNull = true;
    def.CompileColumnChanges(sequence);
    QCOMPARE(texts(sequence), (QStringList{"24:ALTER TABLE ORDERS\r\nALTER COLUMN \"Qty\"\r\nTYPE D_QTY",
                                           "24:ALTER TABLE ORDERS\r\nALTER COLUMN \"Qty\"\r\nSET NOT NULL"}));
}

void TestFieldDef::typeFromList_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("listCode");
    QTest::newRow("smallint") << 1 << 0 << 3 << "SMALLINT" << 1;
    QTest::newRow("date") << 4 << 0 << 3 << "DATE" << 4;
    QTest::newRow("time") << 5 << 0 << 3 << "TIME" << 5;
    QTest::newRow("char") << 6 << 0 << 3 << "CHAR (15)" << 6;
    QTest::newRow("timestamp") << 8 << 0 << 3 << "TIMESTAMP" << 8;
    // In dialect 1 the word DATE means a type with date and time, so code 8 is written as DATE
    // there but still reads back as 8.
    QTest::newRow("timestamp in dialect 1") << 8 << 0 << 1 << "DATE" << 8;
    QTest::newRow("blob") << 10 << 0 << 3 << "BLOB sub_type 1 segment size 80" << 10;
    QTest::newRow("numeric small") << 11 << 5 << 3 << "NUMERIC (5, 2)" << 11;
    QTest::newRow("numeric wide") << 11 << 18 << 3 << "NUMERIC (18, 2)" << 11;
    QTest::newRow("bigint") << 14 << 0 << 3 << "BIGINT" << 14;
    QTest::newRow("boolean") << 15 << 0 << 3 << "BOOLEAN" << 15;
    // The code read back can differ from the one set: 12 goes in and 11 comes out, while the text
    // still says DECIMAL. Dialect 1 stores more than nine digits as a double, and a double with a
    // scale maps to 11, as typeListAndCodes checks.
    QTest::newRow("decimal wide dialect 1") << 12 << 15 << 1 << "DECIMAL (15, 2)" << 11;
}

void TestFieldDef::typeFromList()
{
    QFETCH(int, code);
    QFETCH(int, precision);
    QFETCH(int, dialect);
    QFETCH(QString, text);
    QFETCH(int, listCode);
    FieldDefDatabase database = testDatabase();
    database.sqlDialect = dialect;
    TnoxIB_FieldDef def(database);
    // All rows pass the same length, scale, sub type and segment size, and each type must use only
    // its own: 15 as the length shows up in CHAR, -2 in the numeric types, 1 and 80 in BLOB. The
    // charset does not appear in GetTypeText().
    def.SetTypeFromList(code, 15, precision, -2, 1, 80, 4, 0, true);
    QCOMPARE(def.GetTypeText(), text);
    QCOMPARE(def.GetTypeListCode(), listCode);
    QVERIFY(def.current().notNull);
}

void TestFieldDef::typeListAndCodes()
{
    QCOMPARE(FillFieldTypeList(false).size(), 11);
    QCOMPARE(FillFieldTypeList(false).at(6), (FieldTypeChoice{QStringLiteral("DATE"), 8}));
    QCOMPARE(FillFieldTypeList(true).size(), 14);
    // The code belongs to the entry and not to its position: BIGINT stands at index 2 but has code
    // 14, so an index must not be used as a code.
    QCOMPARE(FillFieldTypeList(true).at(2), (FieldTypeChoice{QStringLiteral("BIGINT"), 14}));
    QCOMPARE(FillFieldTypeList(true).last(), (FieldTypeChoice{QStringLiteral("BOOLEAN"), 15}));
    // Type 16 is BIGINT only without a scale and without a sub type; either sub type 1 or a
    // negative scale turns it into NUMERIC, code 11.
    QCOMPARE(FieldTypeToListCode(16, 0), 14);
    QCOMPARE(FieldTypeToListCode(16, 0, 1), 11);
    QCOMPARE(FieldTypeToListCode(16, -4), 11);
    QCOMPARE(FieldTypeToListCode(23, 0), 15);
    QCOMPARE(FieldTypeToListCode(7, -1), 11);
    QCOMPARE(FieldTypeToListCode(27, -3), 11);
    QCOMPARE(FieldTypeToListCode(9, 0), 13);
    QCOMPARE(FieldTypeToListCode(40, 0), 6);
    // A type with no entry in the list answers -1.
    QCOMPARE(FieldTypeToListCode(99, 0), -1);
    // The sub type tells DECIMAL (2) from NUMERIC (1), also where no scale shows it.
    QCOMPARE(FieldTypeToListCode(8, -2, 2), 12);
    QCOMPARE(FieldTypeToListCode(16, -4, 2), 12);
    QCOMPARE(FieldTypeToListCode(8, 0, 2), 12);
    QCOMPARE(FieldTypeToListCode(7, 0, 1), 11);
    QCOMPARE(FieldTypeToListCode(8, -2, 1), 11);
    QCOMPARE(FieldTypeToListCode(8, 0, 0), 2);
}

void TestFieldDef::dimensionsText()
{
    TnoxIB_ArrayDimension dimensions;
    // Without bounds the text is empty, not a pair of brackets.
    QCOMPARE(dimensions.GetText(), QString());
    QVERIFY(!dimensions.HasDimensions());
    dimensions.AddBounds(1, 10);
    dimensions.AddBounds(0, 5);
    QCOMPARE(dimensions.GetText(), QStringLiteral("[1:10,0:5]"));
    // Dimensions are counted from 0 in the order they were added, so index 1 is the second pair,
    // 0:5.
    QCOMPARE(dimensions.GetBounds(1), (ArrayBounds{0, 5}));
}

// The generated main creates no GUI application, so the tests need no display. The moc output is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestFieldDef)
#include "tst_fielddef.moc"
