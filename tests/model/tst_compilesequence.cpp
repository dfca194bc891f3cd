// Golden texts of every compile-step kind: the statement, the dialog's caption and picture.
#include "model/ColumnStatements.h"
#include "model/CompileErrorPosition.h"
#include "model/CompileStepCaption.h"
#include "model/MetadataError.h"
#include "model/Quoting.h"
#include "model/TCompileSequence.h"

#include <QtTest>

using namespace model;

namespace {
using Adder = std::function<void(TCompileSequence&)>;
} // namespace

// QTest keeps each data cell in a QVariant, so the function type has to be a registered metatype
// before addColumn<Adder> and QFETCH(Adder, ...) can compile. The macro specialises a Qt template
// and therefore stands at global scope, outside the unnamed namespace that holds the alias.
Q_DECLARE_METATYPE(Adder)

class TestCompileSequence : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs slots by name: it runs the slot ending in _data first, then calls the plain
    // one once for each row it added. Rename both together, or the test loses its rows.
    void stepTexts_data();
    void stepTexts();
    void dropObjectOfGeneratorIsSequenceDrop();
    void grantTexts_data();
    void grantTexts();
    void createdObjectName_data();
    void createdObjectName();
    void addStatementCopiesOnlyWhatItShould();
    void firstErrorIndex();
    void reservedWordsAreQuotedWhateverTheQuoter_data();
    void reservedWordsAreQuotedWhateverTheQuoter();
    void dialect1RefusesNamesThatNeedQuotes();
    void columnStatements_data();
    void columnStatements();
    void errorPosition_data();
    void errorPosition();
};

// Each row stores a callable instead of a finished statement, so the Add method under test runs
// inside stepTexts on a fresh sequence. Row names start with the expected Kind number, which makes
// a failing row easy to place.
void TestCompileSequence::stepTexts_data()
{
    QTest::addColumn<Adder>("adder");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("image");
    // One name that stays bare and one that needs quotes, so a column list shows that quoting is
    // decided name by name: (A,"b").
    const QStringList ab{QStringLiteral("A"), QStringLiteral("b")};
    // Taking Adder as the parameter type turns each generic lambda into the one registered
    // function type, with s fixed as TCompileSequence&. QTest compares the type of each streamed
    // value with its column, so a raw lambda would not fit.
    auto row = [](const char* name, Adder adder, int kind, const char* text, const char* caption, int image) {
        QTest::newRow(name) << adder << kind << QString::fromUtf8(text) << QString::fromUtf8(caption) << image;
    };
    row("0 generator", [](auto& s) { s.AddDeleteGenerator("Gen"); }, 0, "DROP SEQUENCE \"Gen\"",
        "Dropping generator Gen...", 19);
    row("1 table", [](auto& s) { s.AddDropObject(ObjectKind::Table, "T1"); }, 1, "DROP TABLE \"T1\"", "Dropping table \"T1\"...", 16);
    row("1 domain", [](auto& s) { s.AddDropObject(ObjectKind::Domain, "D"); }, 1, "DROP DOMAIN D", "Dropping domain \"D\"...", 15);
    row("1 view", [](auto& s) { s.AddDropObject(ObjectKind::View, "V"); }, 1, "DROP VIEW V", "Dropping view \"V\"...", 17);
    row("1 procedure", [](auto& s) { s.AddDropObject(ObjectKind::Procedure, "P"); }, 1, "DROP PROCEDURE P", "Dropping procedure \"P\"...", 20);
    row("1 trigger", [](auto& s) { s.AddDropObject(ObjectKind::Trigger, "TR"); }, 1, "DROP TRIGGER TR", "Dropping trigger \"TR\"...", 18);
    row("1 exception", [](auto& s) { s.AddDropObject(ObjectKind::Exception, "E"); }, 1, "DROP EXCEPTION E", "Dropping exception \"E\"...", 21);
    row("1 udf", [](auto& s) { s.AddDropObject(ObjectKind::ExternalFunction, "F"); }, 1, "DROP EXTERNAL FUNCTION F",
        "Dropping external function \"F\"...", 22);
    row("1 role", [](auto& s) { s.AddDropObject(ObjectKind::Role, "R"); }, 1, "DROP ROLE R", "Dropping role \"R\"...", 23);
    // The dialect 3 form quotes both names whatever they look like, so even T becomes "T". The
    // quote inside Co"l is doubled, and the caption shows that escaped form too.
    row("2 dialect 3", [](auto& s) { s.AddDropColumn("T", "Co\"l", 3); }, 2, "alter table \"T\" drop \"Co\"\"l\"",
        "Dropping field \"Co\"\"l\"...", 24);
    // In dialect 1 the statement carries bare names, yet the caption still puts quotes around the
    // field.
    row("2 dialect 1", [](auto& s) { s.AddDropColumn("T", "C", 1); }, 2, "alter table T drop C",
        "Dropping field \"C\"...", 24);
    row("3", [](auto& s) { s.AddDropConstraint("T", "Pk"); }, 3, "ALTER TABLE T DROP CONSTRAINT \"Pk\"",
        "Dropping constraint \"Pk\"...", 26);
    row("4", [](auto& s) { s.AddDropDomainDefault("D"); }, 4, "ALTER DOMAIN D DROP DEFAULT", "Dropping domain default...", 0);
    row("5", [](auto& s) { s.AddDropDomainCheck("D"); }, 5, "ALTER DOMAIN D DROP CONSTRAINT", "Dropping domain check...", 0);
    row("6", [](auto& s) { s.AddDropIndex("Ix"); }, 6, "drop index \"Ix\"", "Dropping index \"Ix\"...", 27);
    // Statement, caption and picture equal those of the "1 exception" row; only Kind tells the two
    // steps apart. The same holds for row 39 against "1 role".
    row("7", [](auto& s) { s.AddDropException("E"); }, 7, "DROP EXCEPTION E", "Dropping exception \"E\"...", 21);
    row("8", [](auto& s) { s.AddDropView("ORDER"); }, 8, "DROP VIEW \"ORDER\"", "Dropping view \"ORDER\"...", 17);
    // The name argument feeds only the caption here, while the statement is taken verbatim: the
    // text creates X and the caption says Dm. Nothing checks that the two agree.
    row("9", [](auto& s) { s.AddCreateDomain("Dm", "CREATE DOMAIN X INT"); }, 9, "CREATE DOMAIN X INT",
        "Creating domain Dm...", 0);
    row("10", [](auto& s) { s.AddRenameDomain("D", "New"); }, 10, "ALTER DOMAIN D TO \"New\"",
        "Renaming domain \"D\"...", 0);
    // Description lines are joined with CR LF and their apostrophes doubled, so {"it's", "two"}
    // becomes 'it''s\r\ntwo'. The apostrophe in O'Brien stays single because that name sits
    // between double quotes.
    row("11 table", [](auto& s) { s.AddDescription("O'Brien", ObjectKind::Table, {"it's", "two"}); }, 11,
        "COMMENT ON TABLE \"O'Brien\" IS 'it''s\r\ntwo'", "Setting description for \"O'Brien\"...", 14);
    row("11 view", [](auto& s) { s.AddDescription("V", ObjectKind::View, {"x"}); }, 11, "COMMENT ON VIEW V IS 'x'",
        "Setting description for \"V\"...", 14);
    // An empty list still yields a statement, with an empty literal. Firebird takes COMMENT ... IS
    // '' as removing the description, so this is how one gets cleared.
    row("11 udf", [](auto& s) { s.AddDescription("F", ObjectKind::ExternalFunction, {}); }, 11, "COMMENT ON EXTERNAL FUNCTION F IS ''",
        "Setting description for \"F\"...", 14);
    // The default is an SQL expression, not a value: its own apostrophes pass through untouched.
    // Escaping it as rows 25 and 33 do with their messages would change its meaning.
    row("13", [](auto& s) { s.AddDomainDefault("D", "'x'"); }, 13, "ALTER DOMAIN D SET DEFAULT 'x'",
        "Adding domain default...", 0);
    row("14", [](auto& s) { s.AddDomainCheck("D", "VALUE > 0"); }, 14, "ALTER DOMAIN D ADD CHECK (VALUE > 0)",
        "Adding domain check...", 0);
    row("15", [](auto& s) { s.AddCreateTable("T", "CREATE TABLE T (A INT)"); }, 15, "CREATE TABLE T (A INT)",
        "Creating table \"T\"...", 1);
    row("16", [](auto& s) { s.AddFieldStatement("C", "ALTER TABLE T ADD C INT"); }, 16, "ALTER TABLE T ADD C INT",
        "Adding field \"C\" to table...", 9);
    row("17", [](auto& s) { s.AddCreateGenerator("G"); }, 17, "CREATE SEQUENCE G", "Creating generator \"G\"...", 4);
    // The value is 2 to the power 40, beyond 32 bits. If it were narrowed to 32 bits anywhere on
    // the way, the text would end in 0 instead of 1099511627776.
    row("18", [](auto& s) { s.AddSetGenerator("G", Q_INT64_C(1099511627776)); }, 18,
        "SET GENERATOR G TO 1099511627776", "Setting generator value...", 4);
    row("18 negative", [](auto& s) { s.AddSetGenerator("G", -5); }, 18, "SET GENERATOR G TO -5",
        "Setting generator value...", 4);
    row("19", [](auto& s) { s.AddCreateTrigger("TR", "CREATE TRIGGER TR FOR T AS BEGIN END"); }, 19,
        "CREATE TRIGGER TR FOR T AS BEGIN END", "Creating trigger \"TR\"...", 3);
    row("20", [](auto& s) { s.AddAlterTrigger("TR", "ALTER TRIGGER TR AS BEGIN END"); }, 20,
        "ALTER TRIGGER TR AS BEGIN END", "Altering trigger \"TR\"...", 3);
    row("21", [](auto& s) { s.AddRenameColumn("T", "A", "b"); }, 21, "ALTER TABLE T ALTER COLUMN A TO \"b\"",
        "Renaming field \"A\"...", 9);
    row("23", [](auto& s) { s.AddColumnDescription("T", "C", {"d"}); }, 23, "COMMENT ON COLUMN T.C IS 'd'",
        "Setting description for field \"C\"...", 9);
    row("25", [](auto& s) { s.AddAlterException("E", "can't"); }, 25, "ALTER EXCEPTION E 'can''t'",
        "Changing exception \"E\"...", 6);
    row("26", [](auto& s) { s.AddCreateProcedure("P", "CREATE PROCEDURE P AS BEGIN END"); }, 26,
        "CREATE PROCEDURE P AS BEGIN END", "Creating procedure \"P\"...", 5);
    row("27", [](auto& s) { s.AddAlterProcedure("P", "ALTER PROCEDURE P AS BEGIN END"); }, 27,
        "ALTER PROCEDURE P AS BEGIN END", "Altering procedure \"P\"...", 5);
    row("28", [](auto& s) { s.AddCreateView("V", "CREATE VIEW V AS SELECT 1 FROM RDB$DATABASE"); }, 28,
        "CREATE VIEW V AS SELECT 1 FROM RDB$DATABASE", "Creating view \"V\"...", 2);
    // ab is captured by value because the lambda is run later, from stepTexts, when this function
    // has returned and its locals are gone. A reference capture would dangle.
    row("29", [ab](auto& s) { s.AddPrimaryKey("T", "PK", ab); }, 29,
        "alter table T\r\nadd constraint PK\r\nprimary key (A,\"b\")", "Creating primary key for \"T\"...", 10);
    row("30", [ab](auto& s) { s.AddUniqueConstraint("T", "UQ", ab); }, 30,
        "alter table T\r\nadd constraint UQ\r\nunique (A,\"b\")", "Creating unique constraint for \"T\"...", 32);
    // The update rule is passed before the delete rule, but the text writes "on delete" first. Two
    // different rules are used so that swapping them shows up: CASCADE must land on update and SET
    // NULL on delete.
    row("31 both rules", [ab](auto& s) { s.AddForeignKey("T", "FK", "R", ab, {"X", "Y"}, "CASCADE", "SET NULL"); },
        31,
        "alter table T\r\nadd constraint FK\r\nforeign key (A,\"b\")\r\nreferences R(X,Y)\r\non delete SET NULL\r\n"
        "on update CASCADE",
        "Creating foreign key for \"T\"...", 11);
    // An empty rule drops its whole clause, so no "on update" line follows.
    row("31 delete rule only", [](auto& s) { s.AddForeignKey("T", "FK", "R", {"A"}, {"X"}, "", "CASCADE"); }, 31,
        "alter table T\r\nadd constraint FK\r\nforeign key (A)\r\nreferences R(X)\r\non delete CASCADE",
        "Creating foreign key for \"T\"...", 11);
    // Line breaks at the end of the condition are cut, in either style: "A > 0\r\n\n" gives check
    // (A > 0), with the closing bracket on the same line.
    row("32 trailing breaks", [](auto& s) { s.AddCheckConstraint("T", "CK", "A > 0\r\n\n"); }, 32,
        "alter table T\r\nadd constraint CK\r\ncheck (A > 0)", "Creating check constraint for \"T\"...", 11);
    // An empty condition is not refused; the step is still added, with nothing between the
    // brackets.
    row("32 empty", [](auto& s) { s.AddCheckConstraint("T", "CK", ""); }, 32,
        "alter table T\r\nadd constraint CK\r\ncheck ()", "Creating check constraint for \"T\"...", 11);
    row("33", [](auto& s) { s.AddCreateException("E", "x'y"); }, 33, "CREATE EXCEPTION E 'x''y'",
        "Creating exception \"E\"...", 6);
    // The first flag asks for unique, the second for ascending. Ascending is SQL's default and is
    // not written, so true, false gives "unique descending" while false, true gives neither word.
    // The four rows cover each combination.
    row("34 unique descending", [ab](auto& s) { s.AddCreateIndex("T", "IX", true, false, ab); }, 34,
        "create unique descending index IX\r\non T (A,\"b\")", "Creating index \"IX\"...", 12);
    row("34 descending", [](auto& s) { s.AddCreateIndex("T", "IX", false, false, {"A"}); }, 34,
        "create descending index IX\r\non T (A)", "Creating index \"IX\"...", 12);
    row("34 unique", [](auto& s) { s.AddCreateIndex("T", "IX", true, true, {"A"}); }, 34,
        "create unique index IX\r\non T (A)", "Creating index \"IX\"...", 12);
    row("34 plain", [](auto& s) { s.AddCreateIndex("T", "IX", false, true, {"A"}); }, 34,
        "create index IX\r\non T (A)", "Creating index \"IX\"...", 12);
    row("35", [](auto& s) { s.AddIndexActivity("Ix", false); }, 35, "alter index \"Ix\" inactive",
        "Altering index \"Ix\" activity...", 12);
    row("36", [](auto& s) { s.AddCreateUDF("F", "DECLARE EXTERNAL FUNCTION F"); }, 36, "DECLARE EXTERNAL FUNCTION F",
        "Creating UDF \"F\"...", 7);
    // A PSQL function compiles through the same step: it is no UDF.
    row("36 PSQL", [](auto& s) { s.AddCreateUDF("F", "CREATE FUNCTION F RETURNS INT AS BEGIN RETURN 1; END"); }, 36,
        "CREATE FUNCTION F RETURNS INT AS BEGIN RETURN 1; END", "Creating function \"F\"...", 7);
    // The caption's verb and noun come from the statement text, with a leading comment skipped:
    // ALTER FUNCTION gives "Altering function". Kind stays 36 for external and PSQL functions
    // alike.
    row("36 PSQL altered", [](auto& s) { s.AddCreateUDF("F", "/* c */ ALTER FUNCTION F RETURNS INT AS BEGIN RETURN 2; END"); },
        36, "/* c */ ALTER FUNCTION F RETURNS INT AS BEGIN RETURN 2; END", "Altering function \"F\"...", 7);
    row("37", [](auto& s) { s.AddDropUDF("F"); }, 37, "DROP EXTERNAL FUNCTION F", "Dropping UDF \"F\"...", 22);
    row("38", [](auto& s) { s.AddCreateRole("R"); }, 38, "CREATE ROLE R", "Creating role \"R\"...", 8);
    row("39", [](auto& s) { s.AddDropRole("R"); }, 39, "DROP ROLE R", "Dropping role \"R\"...", 23);
    row("40", [](auto& s) { s.AddQuery("q", "select 1 from rdb$database"); }, 40, "select 1 from rdb$database",
        "Execute query \"q\"...", 32);
    row("42", [](auto& s) { s.AddSetStatistics("IX"); }, 42, "SET STATISTICS INDEX IX", "Recomputing index \"IX\"...", 30);
    row("43 active", [](auto& s) { s.AddTriggerActivity("TR", true); }, 43, "ALTER TRIGGER TR ACTIVE",
        "Changing trigger \"TR\"...", 3);
    row("43 inactive", [](auto& s) { s.AddTriggerActivity("TR", false); }, 43, "ALTER TRIGGER TR INACTIVE",
        "Changing trigger \"TR\"...", 3);
    row("44", [](auto& s) { s.AddDuplicate("T2", "CREATE TABLE T2 (A INT)"); }, 44, "CREATE TABLE T2 (A INT)",
        "Duplicating \"T2\"...", 31);
    // The value is written as one string literal with its apostrophe doubled. The literal
    // therefore ends only at the last apostrophe, and the semicolon and "drop table" remain plain
    // data for column C.
    row("45 literal", [](auto& s) { s.AddUpdateColumn("T", "C", "1'; drop table T; --"); }, 45,
        "update T set C='1''; drop table T; --'", "Updating values of table \"T\"...", 32);
}

// Runs one row's Add method on an empty sequence, then compares the stored step and what the
// caption and picture functions derive from it.
void TestCompileSequence::stepTexts()
{
    // QFETCH looks the cell up by the variable's name, so these names and types must match the
    // addColumn calls exactly.
    QFETCH(Adder, adder);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(int, image);
    TCompileSequence sequence;
    adder(sequence);
    // Each Add method here appends exactly one step. A failed QCOMPARE returns from the test at
    // once, so the index below is not reached on an empty sequence.
    QCOMPARE(sequence.count(), 1);
    const TCompileStatement& step = sequence[0];
    // The enum is compared as a number, which pins its numeric values: renumbering
    // TCompileStatementKind breaks these rows even when the texts stay the same.
    QCOMPARE(int(step.Kind), kind);
    QCOMPARE(step.SQLText, text);
    QCOMPARE(CompileStepCaption(step), caption);
    QCOMPARE(CompileStepImage(step), image);
    QVERIFY(step.ErrorMessage.isEmpty());
    // Only the description steps (11 and 23) carry Lines. The "11 udf" row passes an empty list
    // and must still have a value, so "no lines" and "not a description" remain distinct.
    QCOMPARE(step.Lines.has_value(), kind == 11 || kind == 23);
}

// Generators leave the general drop path: AddDropObject yields Kind 0, as AddDeleteGenerator does,
// where the other object kinds in stepTexts_data give Kind 1.
void TestCompileSequence::dropObjectOfGeneratorIsSequenceDrop()
{
    TCompileSequence sequence;
    sequence.AddDropObject(ObjectKind::Generator, "G");
    QCOMPARE(int(sequence[0].Kind), 0);
    QCOMPARE(int(sequence[0].ObjectType), 5);
    QCOMPARE(sequence[0].SQLText, QStringLiteral("DROP SEQUENCE G"));
}

// Privileges arrive as a bit mask. 1 | 64 yields SELECT, INSERT, and the words keep a fixed order
// however the mask is put together. Bit 2 adds no word of its own but appends WITH GRANT OPTION,
// as 1 | 2 shows. The quint32 casts are needed because a plain int would not match the column
// type.
void TestCompileSequence::grantTexts_data()
{
    QTest::addColumn<QString>("grantee");
    QTest::addColumn<int>("granteeKind");
    QTest::addColumn<int>("objectKind");
    QTest::addColumn<quint32>("privileges");
    QTest::addColumn<QString>("text");
    // PUBLIC is recognised in any of the cases used here and left bare, since quoting it would
    // name an ordinary user. Compare "Joe" below, whose mixed case does need quotes.
    QTest::newRow("public lower case") << "public" << 0 << 1 << quint32(1 | 64)
                                       << "GRANT SELECT, INSERT ON \"Orders\" TO public";
    QTest::newRow("user quoted") << "Joe" << 0 << 1 << quint32(1) << "GRANT SELECT ON \"Orders\" TO \"Joe\"";
    QTest::newRow("all words in order") << "R" << 8 << 1 << quint32(512 | 256 | 64 | 16 | 4 | 1)
                                        << "GRANT SELECT, UPDATE, DELETE, INSERT, EXECUTE, REFERENCES ON \"Orders\" TO R";
    QTest::newRow("view grantee") << "V" << 2 << 1 << quint32(1) << "GRANT SELECT ON \"Orders\" TO VIEW V";
    // The object kind decides whether a word precedes the object's name: 3 writes PROCEDURE, while
    // 1 in the other rows writes none. The grantee kind does the same after TO, with 4 giving
    // TRIGGER.
    QTest::newRow("procedure to trigger") << "TR" << 4 << 3 << quint32(256)
                                          << "GRANT EXECUTE ON PROCEDURE \"Orders\" TO TRIGGER TR";
    QTest::newRow("procedure grantee") << "P" << 3 << 1 << quint32(1 | 2) << "GRANT SELECT ON \"Orders\" TO PROCEDURE P WITH GRANT OPTION";
    QTest::newRow("only grant-option bits") << "U" << 0 << 1 << quint32(2 | 1024)
                                            << "GRANT  ON \"Orders\" TO U WITH GRANT OPTION";
}

// The object name is fixed as Orders, whose mixed case makes each expected text show it quoted.
void TestCompileSequence::grantTexts()
{
    QFETCH(QString, grantee);
    QFETCH(int, granteeKind);
    QFETCH(int, objectKind);
    QFETCH(quint32, privileges);
    QFETCH(QString, text);
    TCompileSequence sequence;
    sequence.AddGrant(grantee, "Orders", granteeKind, objectKind, privileges);
    QCOMPARE(sequence[0].SQLText, text);
    QCOMPARE(CompileStepCaption(sequence[0]), "Grant priveleges to \"" + grantee + "\"...");
    QCOMPARE(CompileStepImage(sequence[0]), 13);
}

// The expected name is the bare identifier, and an empty string means that none was found.
void TestCompileSequence::createdObjectName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    // Leading blanks and line breaks are skipped, the outer quotes removed and the doubled quote
    // folded into one: "My ""Trg" is read as My "Trg.
    QTest::newRow("quoted trigger") << "  \r\nCREATE TRIGGER \"My \"\"Trg\" FOR T" << 4 << "My \"Trg";
    QTest::newRow("plain trigger") << "\ncreate  trigger TRG1 for T" << 4 << "TRG1";
    QTest::newRow("tab separated") << "CREATE\tVIEW\tV1 AS" << 2 << "V1";
    QTest::newRow("procedure") << "CREATE PROCEDURE P$1 AS" << 3 << "P$1";
    // Unlike the caption of a function step, this parser does not step over a comment, so it finds
    // no name.
    QTest::newRow("leading comment") << "/* x */ CREATE TRIGGER T1" << 4 << "";
    // The word after CREATE has to fit the requested type. Type 3 expects a procedure, so a view's
    // text gives no name.
    QTest::newRow("wrong word") << "CREATE VIEW V1 AS" << 3 << "";
    QTest::newRow("other type") << "CREATE VIEW V1 AS" << 1 << "";
}

void TestCompileSequence::createdObjectName()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QString, name);
    QCOMPARE(TCompileSequence::GetCreatedObjectName(text, kindOfCompileObjectCode(type)), name);
    // A trigger added under a blank name takes its name from the statement text. When the text
    // yields none, ObjectName ends up empty rather than keeping the two spaces.
    if (type == 4) {
        TCompileSequence sequence;
        sequence.AddCreateTrigger(QStringLiteral("  "), text);
        QCOMPARE(sequence[0].ObjectName, name);
    }
}

// Fills the fields of a prepared statement, adds it under two kinds and checks which fields
// survive. Lines is kept or dropped by Kind; TableName and an old ErrorMessage do not come along.
void TestCompileSequence::addStatementCopiesOnlyWhatItShould()
{
    TCompileStatement prepared;
    prepared.Kind = TCompileStatementKind::ColumnChange;
    prepared.SQLText = QStringLiteral("ALTER TABLE T ALTER C TYPE INTEGER");
    prepared.ObjectName = QStringLiteral("C");
    prepared.ObjectType = 10;
    prepared.Lines = QStringList{QStringLiteral("x")};
    prepared.TableName = QStringLiteral("T");
    prepared.ErrorMessage = QStringLiteral("old error");
    TCompileSequence sequence;
    sequence.AddStatement(prepared);
    // Same statement, new kind: as a Description its Lines must now be kept, whereas the
    // ColumnChange step added before has lost them.
    prepared.Kind = TCompileStatementKind::Description;
    sequence.AddStatement(prepared);
    QCOMPARE(sequence[0].SQLText, prepared.SQLText);
    QCOMPARE(sequence[0].ObjectName, QStringLiteral("C"));
    QCOMPARE(int(sequence[0].ObjectType), 10);
    QVERIFY(!sequence[0].Lines.has_value());
    QVERIFY(sequence[0].TableName.isEmpty());
    QVERIFY(sequence[0].ErrorMessage.isEmpty());
    QCOMPARE(sequence[1].Lines, std::optional<QStringList>(QStringList{QStringLiteral("x")}));
}

// -1 means no error, both for an empty sequence and for one whose steps are all clear.
void TestCompileSequence::firstErrorIndex()
{
    TCompileSequence sequence;
    QCOMPARE(sequence.FirstErrorIndex(), -1);
    sequence.AddCreateRole("A");
    sequence.AddCreateRole("B");
    sequence.AddCreateRole("C");
    QCOMPARE(sequence.FirstErrorIndex(), -1);
    // The later step gets its error first, so the expected 1 proves that the search goes by
    // position and not by the order in which errors were set.
    sequence[2].ErrorMessage = QStringLiteral("e2");
    sequence[1].ErrorMessage = QStringLiteral("e1");
    QCOMPARE(sequence.FirstErrorIndex(), 1);
    sequence.ClearStatements();
    QVERIFY(sequence.isEmpty());
}

// The registration may turn the reserved-word check off; a keyword-named object must still parse.
void TestCompileSequence::reservedWordsAreQuotedWhateverTheQuoter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("keyword") << "ORDER" << "\"ORDER\"";
    QTest::newRow("keyword in lower case") << "order" << "\"order\"";
    QTest::newRow("LOCALTIMESTAMP") << "LOCALTIMESTAMP" << "\"LOCALTIMESTAMP\"";
    QTest::newRow("plain") << "ORDERS" << "ORDERS";
    QTest::newRow("mixed case") << "Orders" << "\"Orders\"";
}

void TestCompileSequence::reservedWordsAreQuotedWhateverTheQuoter()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // This quoter has the reserved-word check switched off, so the quotes around ORDER must come
    // from the sequence itself.
    TCompileSequence sequence([](const QString& text) { return QuoteIdentifier(text, false); });
    sequence.AddDropObject(ObjectKind::Table, name);
    sequence.AddCreateGenerator(name);
    QCOMPARE(sequence[0].SQLText, QStringLiteral("DROP TABLE ") + expected);
    QCOMPARE(sequence[1].SQLText, QStringLiteral("CREATE SEQUENCE ") + expected);
}

// Dialect 1 writes names bare: one that would need quotes is refused, not written as another.
void TestCompileSequence::dialect1RefusesNamesThatNeedQuotes()
{
    TCompileSequence sequence;
    // The refused names cover mixed case, a space and a reserved word, once as the table and twice
    // as the column.
    QVERIFY_THROWS_EXCEPTION(MetadataError, sequence.AddDropColumn(QStringLiteral("Orders"), QStringLiteral("ID"), 1));
    QVERIFY_THROWS_EXCEPTION(MetadataError, sequence.AddDropColumn(QStringLiteral("T"), QStringLiteral("A B"), 1));
    QVERIFY_THROWS_EXCEPTION(MetadataError, sequence.AddDropColumn(QStringLiteral("T"), QStringLiteral("ORDER"), 1));
    // The exception has to be thrown before anything is appended. A step left behind by a refused
    // name would be compiled with the rest.
    QCOMPARE(sequence.count(), 0);
    sequence.AddDropColumn(QStringLiteral("ORDERS"), QStringLiteral("ID"), 1);
    QCOMPARE(sequence[0].SQLText, QStringLiteral("alter table ORDERS drop ID"));
}

// Duplicating a column: the names through the registration's quoter, the definition as given.
void TestCompileSequence::columnStatements_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("add");
    QTest::addColumn<QString>("copy");
    QTest::newRow("bare") << "EMP" << "SALARY_COPY" << "SALARY" << "alter table EMP add SALARY_COPY NUMERIC(9,2) NOT NULL"
                          << "update EMP set SALARY_COPY=SALARY";
    QTest::newRow("mixed case and keyword") << "Emp" << "ORDER" << "Name"
                                            << "alter table \"Emp\" add \"ORDER\" NUMERIC(9,2) NOT NULL"
                                            << "update \"Emp\" set \"ORDER\"=\"Name\"";
    QTest::newRow("inner quote doubled") << "T" << "A\"B" << "C" << "alter table T add \"A\"\"B\" NUMERIC(9,2) NOT NULL"
                                         << "update T set \"A\"\"B\"=C";
}

void TestCompileSequence::columnStatements()
{
    QFETCH(QString, table);
    QFETCH(QString, target);
    QFETCH(QString, source);
    QFETCH(QString, add);
    QFETCH(QString, copy);
    // Here the reserved words are passed to the quoter explicitly, which is what makes the target
    // ORDER come out quoted in the second row.
    const NameQuoter quote = [](const QString& name) { return QuoteIdentifier(name, true, DefaultReservedWords()); };
    QCOMPARE(AddColumnStatement(table, target, QStringLiteral("NUMERIC(9,2) NOT NULL"), quote), add);
    QCOMPARE(CopyColumnStatement(table, target, source, quote), copy);
}

// -1 stands for a part that was not found; line and column are reported separately.
void TestCompileSequence::errorPosition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    // The position is found deep inside a message of several lines, and the -104 before it is not
    // mistaken for a line number.
    QTest::newRow("firebird 3") << "Dynamic SQL Error\n-SQL error code = -104\n-Token unknown - line 3, column 17\n-FOO"
                                << 3 << 17;
    QTest::newRow("older char") << "Token unknown - line 3, char 17" << 3 << 17;
    QTest::newRow("no line") << "lock conflict on no wait transaction" << -1 << -1;
    // "line" followed by text that is not a number gives 0, not -1: the word was found but no
    // digits could be read. When the text ends right after the word, as in the next row, the
    // result is -1.
    QTest::newRow("line then non-digit") << "error at line x" << 0 << -1;
    QTest::newRow("line at the end") << "line" << -1 << -1;
    // The word "column" alone is no position. Without a line before it, neither NAME nor the later
    // 10 may be taken for one.
    QTest::newRow("column named elsewhere")
        << "unsuccessful metadata update\n-New size specified for column NAME must be at least 10 characters." << -1
        << -1;
}

void TestCompileSequence::errorPosition()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, column);
    // The extra brackets keep the comma inside the braces from splitting the macro's arguments.
    // The two calls that follow must agree with the combined result.
    QCOMPARE(GetErrorPosition(text), (ErrorPosition{line, column}));
    QCOMPARE(GetErrorLine(text), line);
    QCOMPARE(GetErrorColumn(text), column);
}

// Starts a QCoreApplication, so the test needs no display. The moc output is included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCompileSequence)
#include "tst_compilesequence.moc"
