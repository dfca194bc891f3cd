/*
 * Compares the DDL text and the step order built for a new or edited table column with exact
 * strings, including CRLF and trailing blanks, without opening a database. The data functions fill
 * a ColumnEdits, the state of the column dialog, and the tests pass it to the builders in
 * `editors`, which answer a text or append steps to a TCompileSequence. For edits of an existing
 * column, a prepared field definition stands for what was loaded, and the edits are applied to it
 * before the steps are made from it. Each test makes its own sequence and definition, so no test
 * depends on another.
 */
#include "editors/AutoIncrementTexts.h"
#include "editors/ColumnDDL.h"
#include "editors/ColumnEditSteps.h"
#include "editors/ColumnPositionSteps.h"
#include "model/NameFormat.h"

#include <QTest>

using editors::ArrayBounds;
using editors::ColumnBase;
using editors::ColumnDialogMode;
using editors::ColumnEdits;

// QTest::addColumn and QFETCH carry values by meta type. The macro has to stand outside every
// namespace and before the first addColumn<ColumnEdits>.
Q_DECLARE_METATYPE(ColumnEdits)

namespace {

// The expected texts depend on this quoting: T and ID stay bare, while a blank, a lower-case
// letter or a reserved word such as ORDER brings double quotes.
const model::NameQuoter Dialect3 = [](const QString& name) { return model::FormatName(name, 3); };

// Fields not set here keep their defaults, so a row adds only what it is about. The expected texts
// pin the codes down: 1 SMALLINT, 2 INTEGER, 6 CHAR, 9 VARCHAR, 10 BLOB, 11 NUMERIC, and 0 for no
// type chosen.
ColumnEdits standardColumn(ColumnDialogMode mode, const QString& table, const QString& column, int code)
{
    ColumnEdits edits;
    edits.mode = mode;
    edits.table = table;
    edits.column = column;
    edits.base = ColumnBase::StandardType;
    edits.typeCode = code;
    return edits;
}

// Puts the number of the step's kind before its SQL, as in "24:ALTER TABLE ...", so one list
// comparison covers kind, text and order. Renumbering the kinds breaks these expectations even
// when the SQL is unchanged.
QStringList texts(const model::TCompileSequence& sequence)
{
    QStringList result;
    for (const model::TCompileStatement& step : sequence.steps())
        result << QString::number(int(step.Kind)) + QLatin1Char(':') + step.SQLText;
    return result;
}

// A column NAME of type VARCHAR(20) in UTF8 on table T, resting on the system domain RDB$7, as if
// it had just been read. The edit tests measure every change against it.
model::TnoxIB_FieldDef loadedVarchar()
{
    model::FieldDefDatabase database;
    database.formatName = Dialect3;
    // Only id 4 is UTF8 here and any other id answers WIN1252; the collation lookup below ignores
    // its arguments altogether.
    database.charsetName = [](int id) { return id == 4 ? QStringLiteral("UTF8") : QStringLiteral("WIN1252"); };
    database.collationName = [](int, int) { return QStringLiteral("UNICODE_CI"); };
    model::TnoxIB_FieldDef definition(database);
    definition.setTableName(QStringLiteral("T"));
    model::FieldValues& values = definition.current();
    values.name = QStringLiteral("NAME");
    values.sourceName = QStringLiteral("RDB$7");
    values.fieldType = 37;
    // The length is in bytes and characterLength in characters: 20 characters of up to 4 bytes
    // each in UTF8 make 80.
    values.length = 80;
    values.characterLength = 20;
    values.charsetId = 4;
    values.collationId = 0;
    // Has to follow the assignments above, because editOf takes the column name and the domain
    // from loaded(), not from current().
    definition.markLoaded();
    return definition;
}

// The dialog as it opens on a column and before the user touches it: the base is Domain and the
// domain is the column's own source, RDB$7. Applying it unchanged must yield no steps, which the
// "nothing changed" row checks.
ColumnEdits editOf(const model::TnoxIB_FieldDef& definition)
{
    ColumnEdits edits;
    edits.mode = ColumnDialogMode::EditColumn;
    edits.table = definition.tableName();
    edits.column = definition.loaded().name;
    edits.base = ColumnBase::Domain;
    edits.domain = definition.loaded().sourceName;
    return edits;
}

// Answers -1 for an unknown name. WIN1252 differs from the 4 of the loaded column, so choosing it
// counts as a change of character set.
const editors::CharsetIdLookup Charsets = [](const QString& name) {
    return name == QLatin1String("UTF8") ? 4 : name == QLatin1String("WIN1252") ? 53 : -1;
};

} // namespace

// Qt Test runs the private slots in this order, and a slot with a partner ending in _data runs
// once for each row the partner adds. A new test must be declared here to be run.
class tst_ColumnDdl : public QObject {
    Q_OBJECT

private slots:
    void columnDDL_data();
    void columnDDL();
    void columnWithoutTypeHasNoDDL();
    void newTableStepsInOrder();
    void notNullOnFilledTableWaitsForTheFill_data();
    void notNullOnFilledTableWaitsForTheFill();
    void fillStepsQuoteTheValue();
    void autoIncrementNamesAndTexts();
    void wrapperProcedureNameKeepsBlanks();
    void editedColumnSteps_data();
    void editedColumnSteps();
    void collationChangeIsRefused();
    void positionStatementsCountFromOneAndQuote();
    void typeChangeEffectOnStoredValues_data();
    void typeChangeEffectOnStoredValues();
};

void tst_ColumnDdl::columnDDL_data()
{
    QTest::addColumn<ColumnEdits>("edits");
    QTest::addColumn<QString>("ddl");
    const auto New = ColumnDialogMode::NewTable;
    const auto Add = ColumnDialogMode::AddColumn;

    QTest::newRow("new table") << standardColumn(New, "T", "C", 2) << "CREATE TABLE T (\r\nC INTEGER\r\n)";
    ColumnEdits example = standardColumn(Add, "T", "C", 2);
    example.notNull = true;
    QTest::newRow("add not null") << example << "ALTER TABLE T\r\nADD C INTEGER\r\nNOT NULL ";
    // The clauses come in a fixed order: type with character set, default, not null, check,
    // collation. The default is trimmed but otherwise written as typed, so its quotes are part of
    // the input; the check gets its parentheses from the builder.
    ColumnEdits full = standardColumn(Add, "T", "C", 9);
    full.length = 40;
    full.charset = "UTF8";
    full.collation = "UNICODE_CI";
    full.defaultValue = " 'none' ";
    full.notNull = true;
    full.check = "VALUE <> ''";
    QTest::newRow("varchar with all parts")
        << full
        << "ALTER TABLE T\r\nADD C VARCHAR(40) CHARACTER SET UTF8 \r\nDEFAULT 'none' \r\nNOT NULL "
           "\r\nCHECK (VALUE <> '') \r\nCOLLATE UNICODE_CI ";
    // NONE counts as no choice, for the character set and for the collation, so CHAR(3) stands
    // alone.
    ColumnEdits noneCharset = standardColumn(Add, "T", "C", 6);
    noneCharset.length = 3;
    noneCharset.charset = "NONE";
    noneCharset.collation = "NONE";
    QTest::newRow("char with NONE writes neither") << noneCharset << "ALTER TABLE T\r\nADD C CHAR(3)";
    ColumnEdits array = standardColumn(Add, "T", "C", 2);
    array.dimensions = {ArrayBounds{1, 10}, ArrayBounds{0, 5}};
    QTest::newRow("array") << array << "ALTER TABLE T\r\nADD C INTEGER[1:10,0:5]";
    // The expression replaces the type, and NOT NULL is dropped although it is set. The blanks
    // around A + B go before the parentheses are added.
    ColumnEdits computed = standardColumn(Add, "T", "C", 2);
    computed.base = ColumnBase::ComputedBy;
    computed.computedBy = " A + B ";
    computed.notNull = true;
    QTest::newRow("computed by") << computed << "ALTER TABLE T\r\nADD C COMPUTED BY (A + B)";
    // For this type the length field carries the precision, and the scale is the positive number
    // of decimals: 18 and 4 give NUMERIC(18,4).
    ColumnEdits numeric = standardColumn(Add, "T", "C", 11);
    numeric.length = 18;
    numeric.scale = 4;
    QTest::newRow("numeric") << numeric << "ALTER TABLE T\r\nADD C NUMERIC(18,4)";
    QTest::newRow("bigint") << standardColumn(Add, "T", "C", editors::BigintTypeCode) << "ALTER TABLE T\r\nADD C BIGINT";
    QTest::newRow("boolean") << standardColumn(Add, "T", "C", editors::BooleanTypeCode)
                             << "ALTER TABLE T\r\nADD C BOOLEAN";
    // A blob reads the same fields differently: length 80 becomes the segment size and scale 1 the
    // sub type. The array bounds are set to show that they are ignored.
    ColumnEdits blob = standardColumn(Add, "T", "C", 10);
    blob.length = 80;
    blob.scale = 1;
    blob.charset = "UTF8";
    blob.dimensions = {ArrayBounds{1, 2}};
    QTest::newRow("blob takes no bounds")
        << blob << "ALTER TABLE T\r\nADD C BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET UTF8 ";
    // The apostrophe in O'Brien stays single inside a quoted name, unlike in a string literal.
    // Type code 0 does no harm here, since the base is a domain.
    ColumnEdits domain = standardColumn(New, "O'Brien", "MixedCase", 0);
    domain.base = ColumnBase::Domain;
    domain.domain = "ORDER";
    domain.domainCollation = "UNICODE";
    QTest::newRow("names quoted")
        << domain << "CREATE TABLE \"O'Brien\" (\r\n\"MixedCase\" \"ORDER\"\r\nCOLLATE UNICODE \r\n)";
    QTest::newRow("blank in name") << standardColumn(Add, "a b", "ORDER", 1)
                                   << "ALTER TABLE \"a b\"\r\nADD \"ORDER\" SMALLINT";
}

void tst_ColumnDdl::columnDDL()
{
    QFETCH(ColumnEdits, edits);
    QFETCH(QString, ddl);
    QCOMPARE(editors::BuildColumnDDL(edits, Dialect3, true), ddl);
}

void tst_ColumnDdl::columnWithoutTypeHasNoDDL()
{
    // Each base needs its own part: a type code, a domain name or an expression that is not blank.
    // The same edits are reused and only the base moves on, so each check meets exactly one
    // lacking part.
    ColumnEdits edits = standardColumn(ColumnDialogMode::AddColumn, "T", "C", 0);
    QVERIFY(editors::BuildColumnDDL(edits, Dialect3, true).isEmpty());
    edits.base = ColumnBase::Domain;
    QVERIFY(editors::BuildColumnDDL(edits, Dialect3, true).isEmpty());
    edits.base = ColumnBase::ComputedBy;
    edits.computedBy = "  ";
    QVERIFY(editors::BuildColumnDDL(edits, Dialect3, true).isEmpty());
    // Timestamps are dates where names are not case-sensitive.
    QCOMPARE(editors::TypeTextOfCode(8, 0, 0, false), QStringLiteral("DATE"));
}

void tst_ColumnDdl::newTableStepsInOrder()
{
    // The blanks around both names must be gone from the generated statements, down to the
    // constraint name PK_T.
    ColumnEdits edits = standardColumn(ColumnDialogMode::NewTable, " T ", " ID ", 2);
    edits.primaryKey = true;
    // The lone line feed comes out as CRLF inside the comment's literal.
    edits.description = "key\nof T";
    edits.autoIncrementOffered = true;
    edits.createGenerator = true;
    edits.generator = "T_ID_GEN";
    edits.initialValue = 100;
    edits.createTrigger = true;
    edits.triggerText = "CREATE TRIGGER AI_T_ID FOR T\r\nACTIVE BEFORE INSERT POSITION 0\r\nAS BEGIN END";
    edits.createProcedure = true;
    edits.procedureText = "CREATE PROCEDURE \"T ID\"\r\nAS BEGIN END";
    model::TCompileSequence sequence(Dialect3);
    QCOMPARE(editors::AddNewColumnSteps(edits, sequence, true), QStringLiteral("Creating table T..."));
    // The table comes first because the key, the comment and the trigger refer to it, and the
    // sequence is created before its value is set.
    QCOMPARE(texts(sequence),
             QStringList({"15:CREATE TABLE T (\r\nID INTEGER\r\n)",
                          "29:alter table T\r\nadd constraint PK_T\r\nprimary key (ID)",
                          "23:COMMENT ON COLUMN T.ID IS 'key\r\nof T'", "17:CREATE SEQUENCE T_ID_GEN",
                          "18:SET GENERATOR T_ID_GEN TO 100", "19:" + edits.triggerText,
                          "26:" + edits.procedureText}));
    // Steps 5 and 6 are the trigger and the procedure. Their object names are taken from the
    // statement texts, with the quotes of "T ID" removed.
    QCOMPARE(sequence[5].ObjectName, QStringLiteral("AI_T_ID"));
    QCOMPARE(sequence[6].ObjectName, QStringLiteral("T ID"));

    // The initial value 0 sets nothing; the page not offered creates nothing.
    edits.initialValue = 0;
    sequence.ClearStatements();
    editors::AddAutoIncrementSteps(edits, sequence);
    // Three remain of the four: the sequence, the trigger and the procedure, without SET
    // GENERATOR.
    QCOMPARE(sequence.count(), 3);
    edits.autoIncrementOffered = false;
    sequence.ClearStatements();
    editors::AddAutoIncrementSteps(edits, sequence);
    QVERIFY(sequence.isEmpty());
}

// Waiting takes all of these together: an existing table, rows in it, NOT NULL and no default.
// Each row after the first removes one of them and expects no wait.
void tst_ColumnDdl::notNullOnFilledTableWaitsForTheFill_data()
{
    QTest::addColumn<ColumnEdits>("edits");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("waits");
    ColumnEdits notNull = standardColumn(ColumnDialogMode::AddColumn, "T", "C", 2);
    notNull.notNull = true;
    QTest::newRow("rows") << notNull << true << true;
    QTest::newRow("empty table") << notNull << false << false;
    ColumnEdits withDefault = notNull;
    withDefault.defaultValue = "0";
    QTest::newRow("default") << withDefault << true << false;
    ColumnEdits nullable = notNull;
    nullable.notNull = false;
    QTest::newRow("nullable") << nullable << true << false;
    ColumnEdits newTable = notNull;
    newTable.mode = ColumnDialogMode::NewTable;
    QTest::newRow("new table") << newTable << true << false;
}

void tst_ColumnDdl::notNullOnFilledTableWaitsForTheFill()
{
    QFETCH(ColumnEdits, edits);
    QFETCH(bool, rows);
    QFETCH(bool, waits);
    QCOMPARE(editors::NotNullWaitsForFill(edits, rows), waits);
    model::TCompileSequence sequence(Dialect3);
    // When the fill is awaited, the column is added without NOT NULL, and AddFillNotNullSteps
    // supplies it later.
    editors::AddNewColumnSteps(edits, sequence, true, waits);
    // In the "rows" case notNull and waits are both true, so the text must lack NOT NULL; with
    // "default" waits is false and it must be there.
    QCOMPARE(sequence[0].SQLText.contains(QLatin1String("NOT NULL")), edits.notNull && !waits);
}

void tst_ColumnDdl::fillStepsQuoteTheValue()
{
    model::TCompileSequence sequence(Dialect3);
    // The value arrives as plain text and becomes a literal with its apostrophe doubled. The
    // update precedes SET NOT NULL so that no null is left when the constraint arrives.
    editors::AddFillNotNullSteps("a b", "Name", "O'Brien", sequence);
    QCOMPARE(texts(sequence), QStringList({"45:update \"a b\" set \"Name\"='O''Brien'",
                                           "24:ALTER TABLE \"a b\" ALTER \"Name\" SET NOT NULL"}));
}

void tst_ColumnDdl::autoIncrementNamesAndTexts()
{
    // The trigger name spells its placeholder [tablename] on purpose of the check below:
    // placeholders are matched without regard to case.
    const editors::AutoIncrementTemplates templates{
        .generatorName = "[TableName]_[FieldName]_GEN",
        .triggerName = "AI_[tablename]_[FieldName]",
        .triggerBody = "AS\r\nBEGIN\r\n  IF (NEW.[FieldName] IS NULL) THEN\r\n      NEW.[FieldName] = "
                       "GEN_ID([GeneratorName], 1);\r\nEND",
        .procedureName = "[TableName]_[FieldName]_AutoInc",
        .procedureBody = "RETURNS (NEW_VALUE INTEGER)\r\nAS\r\nBEGIN\r\n  NEW_VALUE = GEN_ID([GeneratorName], 1);"
                         "\r\nEND"};
    const QString generator = editors::NameFromTemplate(templates.generatorName, "T", "ID");
    QCOMPARE(generator, QStringLiteral("T_ID_GEN"));
    // A free name is kept as it is; a taken one gets the first free number, so with T_ID_GEN and
    // T_ID_GEN1 in use the answer is T_ID_GEN2.
    QCOMPARE(editors::UniqueObjectName(generator, {}), QStringLiteral("T_ID_GEN"));
    QCOMPARE(editors::UniqueObjectName(generator, {"T_ID_GEN"}), QStringLiteral("T_ID_GEN1"));
    QCOMPARE(editors::UniqueObjectName(generator, {"T_ID_GEN", "T_ID_GEN1"}), QStringLiteral("T_ID_GEN2"));
    QCOMPARE(editors::NameFromTemplate(templates.triggerName, "T", "ID"), QStringLiteral("AI_T_ID"));
    // Names put into the body are quoted as well, and the blanks around the table name are trimmed
    // while the one inside it stays.
    QCOMPARE(editors::AutoIncrementTriggerText(templates, "AI_a b", " a b ", "Id", "a b_GEN", Dialect3),
             QStringLiteral("CREATE TRIGGER \"AI_a b\" FOR \"a b\"\r\nACTIVE BEFORE INSERT POSITION 0\r\nAS\r\n"
                            "BEGIN\r\n  IF (NEW.\"Id\" IS NULL) THEN\r\n      NEW.\"Id\" = GEN_ID(\"a b_GEN\", 1);"
                            "\r\nEND"));
    QCOMPARE(editors::AutoIncrementProcedureText(templates, "T_ID_AutoInc", "T_ID_GEN", Dialect3),
             QStringLiteral("CREATE PROCEDURE \"T_ID_AutoInc\"\r\nRETURNS (NEW_VALUE INTEGER)\r\nAS\r\nBEGIN\r\n"
                            "  NEW_VALUE = GEN_ID(T_ID_GEN, 1);\r\nEND"));
}

void tst_ColumnDdl::wrapperProcedureNameKeepsBlanks()
{
    // The outer quotes go and each doubled quote inside becomes one. A text without CREATE
    // PROCEDURE gives an empty name.
    QCOMPARE(editors::WrapperProcedureName("CREATE PROCEDURE \"T ID \"\"x\"\"\"\r\nAS BEGIN END"),
             QStringLiteral("T ID \"x\""));
    QCOMPARE(editors::WrapperProcedureName("  create procedure T_ID_AUTOINC\r\nAS"), QStringLiteral("T_ID_AUTOINC"));
    QVERIFY(editors::WrapperProcedureName("AS BEGIN END").isEmpty());
}

void tst_ColumnDdl::editedColumnSteps_data()
{
    QTest::addColumn<ColumnEdits>("edits");
    QTest::addColumn<QStringList>("steps");
    const model::TnoxIB_FieldDef loaded = loadedVarchar();
    QTest::newRow("nothing changed") << editOf(loaded) << QStringList();
    // The rename runs first, so the steps after it must already address the column as "Full Name".
    ColumnEdits rename = editOf(loaded);
    rename.column = "Full Name";
    rename.notNull = true;
    rename.description = "who";
    QTest::newRow("rename, not null, description")
        << rename
        << QStringList({"21:ALTER TABLE T ALTER COLUMN NAME TO \"Full Name\"",
                        "24:ALTER TABLE T\r\nALTER COLUMN \"Full Name\"\r\nSET NOT NULL",
                        "23:COMMENT ON COLUMN T.\"Full Name\" IS 'who'"});
    ColumnEdits domain = editOf(loaded);
    domain.domain = "D_NAME";
    QTest::newRow("domain switch") << domain
                                   << QStringList({"24:ALTER TABLE T\r\nALTER COLUMN NAME\r\nTYPE \r\nD_NAME "});
    ColumnEdits wider = editOf(loaded);
    wider.base = ColumnBase::StandardType;
    wider.typeCode = 9;
    wider.length = 40;
    wider.charset = "UTF8";
    QTest::newRow("longer varchar")
        << wider
        << QStringList({"24:ALTER TABLE T\r\nALTER COLUMN NAME\r\nTYPE \r\nVARCHAR (40) CHARACTER SET UTF8"});
    // A standard type equal to the loaded one, VARCHAR(20) in UTF8, is no change, even though the
    // base is no longer the domain.
    ColumnEdits same = wider;
    same.length = 20;
    QTest::newRow("same type") << same << QStringList();
    ColumnEdits noType = wider;
    noType.typeCode = 0;
    QTest::newRow("no type") << noType << QStringList();
}

void tst_ColumnDdl::editedColumnSteps()
{
    QFETCH(ColumnEdits, edits);
    QFETCH(QStringList, steps);
    // A new definition for every row, because ApplyColumnEdits writes the edits into it.
    model::TnoxIB_FieldDef definition = loadedVarchar();
    const QString refusal = editors::ApplyColumnEdits(definition, edits, Charsets);
    // A refusal is expected only for a standard type with code 0, the "no type" row. That row's
    // steps are not compared below.
    QCOMPARE(refusal.isEmpty(), edits.base != ColumnBase::StandardType || edits.typeCode != 0);
    model::TCompileSequence sequence(Dialect3);
    QCOMPARE(editors::AddEditedColumnSteps(definition, edits, sequence), QStringLiteral("Changing field..."));
    if (refusal.isEmpty())
        QCOMPARE(texts(sequence).join("|"), steps.join("|"));
    // System domains such as RDB$7 belong to the server, so no statement may name one, not even
    // after a refusal.
    for (const model::TCompileStatement& step : sequence.steps())
        QVERIFY2(!step.SQLText.contains(QLatin1String("RDB$")), qPrintable(step.SQLText));
}

void tst_ColumnDdl::collationChangeIsRefused()
{
    model::TnoxIB_FieldDef definition = loadedVarchar();
    ColumnEdits edits = editOf(definition);
    // Only the current value moves; the loaded collation stays 0, and that difference is what gets
    // refused.
    definition.current().collationId = 3;
    QVERIFY(!editors::ApplyColumnEdits(definition, edits, Charsets).isEmpty());
    // Nor the character set: the server would keep the old one without a word.
    model::TnoxIB_FieldDef text = loadedVarchar();
    ColumnEdits win = editOf(text);
    win.base = ColumnBase::StandardType;
    win.typeCode = 9;
    // Type and length equal the loaded column's, which leaves the character set as the only
    // possible reason for refusal.
    win.length = 20;
    win.charset = "WIN1252";
    QVERIFY(editors::ApplyColumnEdits(text, win, Charsets).contains(QLatin1String("character set")));
    // A system domain of another column cannot be taken over.
    model::TnoxIB_FieldDef other = loadedVarchar();
    // The column's own RDB$7 is accepted elsewhere, so the refusal comes from RDB$99 being
    // foreign. The definition is new, without the collation change made above.
    edits.domain = "RDB$99";
    QVERIFY(!editors::ApplyColumnEdits(other, edits, Charsets).isEmpty());
}

void tst_ColumnDdl::positionStatementsCountFromOneAndQuote()
{
    model::TCompileSequence sequence(Dialect3);
    // The order of the list is the wanted order: index 0 becomes POSITION 1, and every column gets
    // a statement.
    editors::AddColumnPositionSteps("T", {"a b", "ID", "ORDER"}, sequence);
    QCOMPARE(texts(sequence), QStringList({"24:ALTER TABLE T ALTER \"a b\" POSITION 1",
                                           "24:ALTER TABLE T ALTER ID POSITION 2",
                                           "24:ALTER TABLE T ALTER \"ORDER\" POSITION 3"}));
}

// What a type change does to stored values: a smaller scale rounds them, a larger scale on the
// same storage leaves large ones unreadable; wider types and text types change nothing.
void tst_ColumnDdl::typeChangeEffectOnStoredValues_data()
{
    QTest::addColumn<int>("fromType");
    // The old scale is given as the database stores it, negative, and the new one as a positive
    // count of decimals.
    QTest::addColumn<int>("fromScale");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("effect");
    QTest::newRow("NUMERIC(9,2) to (15,1)") << 8 << -2 << 11 << 15 << 1 << "rounds every value to 1 decimal place";
    QTest::newRow("NUMERIC(18,4) to (18,0)") << 16 << -4 << 11 << 18 << 0 << "rounds every value to a whole number";
    QTest::newRow("NUMERIC(18,4) to (18,2)") << 16 << -4 << 12 << 18 << 2 << "rounds every value to 2 decimal places";
    // An INTEGER reaches 2147483647. With two decimals on the same storage that leaves 21474836.47
    // as the largest value; with four it is 214748.3647, as in the next row.
    QTest::newRow("INTEGER to NUMERIC(9,2)")
        << 8 << 0 << 11 << 9 << 2 << "leaves a value beyond 21474836.47 that can no longer be read";
    QTest::newRow("NUMERIC(9,2) to (9,4)")
        << 8 << -2 << 11 << 9 << 4 << "leaves a value beyond 214748.3647 that can no longer be read";
    QTest::newRow("SMALLINT to NUMERIC(4,4)") << 7 << 0 << 11 << 4 << 4 << "";
    // The larger scale is harmless here because 18 digits are stored in 64 bits, which hold any
    // INTEGER times 10000.
    QTest::newRow("INTEGER to NUMERIC(18,4)") << 8 << 0 << 11 << 18 << 4 << "";
    QTest::newRow("NUMERIC(9,2) to (15,2)") << 8 << -2 << 11 << 15 << 2 << "";
    QTest::newRow("VARCHAR to INTEGER") << 37 << 0 << 2 << 0 << 0 << "";
}

void tst_ColumnDdl::typeChangeEffectOnStoredValues()
{
    QFETCH(int, fromType);
    QFETCH(int, fromScale);
    QFETCH(int, code);
    QFETCH(int, precision);
    QFETCH(int, scale);
    QFETCH(QString, effect);
    model::TnoxIB_FieldDef definition = loadedVarchar();
    definition.current().fieldType = fromType;
    definition.current().scale = fromScale;
    // Marks the numeric type as the loaded one; without this the change would be measured from
    // VARCHAR(20).
    definition.markLoaded();
    // The scale is negated to match the stored form, so 4 decimals are passed as -4.
    definition.SetTypeFromList(code, 0, precision, -scale, -1, -1, -1, -1, false);
    QCOMPARE(editors::TypeChangeEffect(definition), effect);
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_ColumnDdl)
#include "tst_columnddl.moc"
