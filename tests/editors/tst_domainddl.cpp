/*
 * Checks the DDL text and the compile steps built for domains, generators, exceptions, check
 * triggers, external functions and PSQL functions. All input is made in memory and nothing
 * connects to a server; results are compared as exact strings, so blanks, line breaks and
 * statement order count. Most tests come in pairs, where the slot ending in _data fills a table
 * and its namesake runs once for each row. Tests of steps give a builder a TCompileSequence and
 * flatten it with texts(). Domain alterations run from loadedDomain through DomainEditsOf, a
 * change to the edits and ApplyDomainEdits to the refusal check and CompileDomainChanges.
 */
#include "editors/DomainDDL.h"
#include "editors/SmallObjectDDL.h"
#include "model/NameFormat.h"

#include <QTest>

using editors::DomainEdits;

// Lets a test table column hold DomainEdits through Qt's meta-type system. The macro has to stand
// at global scope, outside any namespace.
Q_DECLARE_METATYPE(DomainEdits)

namespace {

// Quotes a name only where it needs it: D_NAME stays bare, d x becomes "d x", and a quote inside a
// name is doubled.
const model::NameQuoter Dialect3 = [](const QString& name) { return model::FormatName(name, 3); };

// Keeps the steps in their order, so one comparison of the list checks the wording, the number and
// the order of the statements.
QStringList texts(const model::TCompileSequence& sequence)
{
    QStringList result;
    for (const model::TCompileStatement& step : sequence.steps())
        result << step.SQLText;
    return result;
}

// A domain as the loader leaves it: UTF8 VARCHAR(10) (40 bytes), with a default, nullable.
model::TnoxIB_FieldDef loadedDomain(int collationId = 0)
{
    // The definition resolves names through these callbacks, which is what lets it work here
    // without a connection. Character set 4 is UTF8. Collation 0 has the same name as the
    // character set, while any other id gives UNICODE_CI, a collation of the domain's own.
    model::FieldDefDatabase database;
    database.formatName = Dialect3;
    database.charsetName = [](int id) { return id == 4 ? QStringLiteral("UTF8") : QStringLiteral("NONE"); };
    database.collationName = [](int id, int) { return id == 0 ? QStringLiteral("UTF8") : QStringLiteral("UNICODE_CI"); };
    model::TnoxIB_FieldDef definition(database);
    model::FieldValues& v = definition.current();
    v.sourceName = QStringLiteral("D_NAME");
    v.fieldType = 37;
    // Bytes, not characters: 10 characters at 4 bytes each give 40. Both numbers are set so that a
    // mix-up of the two shows in openedDomainShowsCharacterLength.
    v.length = 40;
    v.characterLength = 10;
    v.charsetId = 4;
    v.collationId = collationId;
    v.defaultValue = QStringLiteral("'x'");
    // Comes after the values are set, because they stand for the loaded state. The "nothing" row
    // of domainChangeSteps expects no statement from this definition while it is unedited.
    definition.markLoaded();
    return definition;
}

} // namespace

// Qt Test finds the tests through the meta-object, so a new test must be declared among the
// private slots to run at all.
class DomainDDLTest : public QObject {
    Q_OBJECT
private slots:
    void createDomainText_data();
    void createDomainText();
    void openedDomainShowsCharacterLength();
    void domainChangeSteps_data();
    void domainChangeSteps();
    void collationChangesAreRefused();
    void generatorSteps_data();
    void generatorSteps();
    void exceptionTextIsQuoted();
    void checkTriggerTextShowsItsConstraint_data();
    void checkTriggerTextShowsItsConstraint();
    void exceptionSteps();
    void declareText_data();
    void declareText();
    void catalogueDeclaration_data();
    void catalogueDeclaration();
    void psqlFunctionText_data();
    void psqlFunctionText();
};

void DomainDDLTest::createDomainText_data()
{
    QTest::addColumn<DomainEdits>("edits");
    QTest::addColumn<QString>("expected");
    DomainEdits varchar;
    // The outer blanks must go before quoting; if they were kept, the name would need quotes and
    // the text would not start with a bare D_TEXT.
    varchar.name = QStringLiteral(" D_TEXT ");
    varchar.typeCode = 9;
    varchar.length = 20;
    varchar.charset = QStringLiteral("UTF8");
    varchar.collation = QStringLiteral("UNICODE_CI");
    varchar.defaultValue = QStringLiteral("'none'");
    varchar.notNull = true;
    // Fixes the clause order: type, default, NOT NULL, collation. The character set clause and
    // each clause after it end in a blank, even the last. A type without a character set has no
    // such blank, as the numeric and boolean rows show.
    QTest::newRow("five lines") << varchar
                                << QStringLiteral("CREATE DOMAIN D_TEXT AS \r\nVARCHAR(20) CHARACTER SET UTF8 \r\n"
                                                  "DEFAULT 'none' \r\nNOT NULL \r\nCOLLATE UNICODE_CI ");
    DomainEdits numeric;
    numeric.name = QStringLiteral("d x");
    numeric.typeCode = 11;
    numeric.length = 18;
    // Edits hold the scale as a positive number, 4 giving NUMERIC(18,4), whereas the stored field
    // values in openedDomainShowsCharacterLength carry a negative one.
    numeric.scale = 4;
    // Only the condition is held here; the builder adds the word CHECK and the parentheses.
    numeric.check = QStringLiteral("VALUE >= 0");
    QTest::newRow("numeric, check, quoted name")
        << numeric << QStringLiteral("CREATE DOMAIN \"d x\" AS \r\nNUMERIC(18,4)\r\nCHECK (VALUE >= 0) ");
    DomainEdits array;
    array.name = QStringLiteral("D_ARR");
    array.typeCode = 2;
    // Pairs of lower and upper bound, one for each dimension: {0, 1} and {1, 10} are written as
    // [0:1,1:10].
    array.dimensions = {{0, 1}, {1, 10}};
    QTest::newRow("array") << array << QStringLiteral("CREATE DOMAIN D_ARR AS \r\nINTEGER[0:1,1:10]");
    DomainEdits ownCollation;
    ownCollation.name = QStringLiteral("D_CODE");
    ownCollation.typeCode = 9;
    ownCollation.length = 8;
    ownCollation.charset = QStringLiteral("UTF8");
    ownCollation.collation = QStringLiteral("ci name");
    QTest::newRow("collation created under a quoted name")
        << ownCollation << QStringLiteral("CREATE DOMAIN D_CODE AS \r\nVARCHAR(8) CHARACTER SET UTF8 \r\nCOLLATE \"ci name\" ");
    // Copied from the array row so that it still carries bounds. With type 10 the bounds and the
    // collation are left out although the edits hold them, while the character set is still
    // written.
    DomainEdits blob = array;
    blob.typeCode = 10;
    blob.subType = 1;
    blob.segmentSize = 80;
    blob.charset = QStringLiteral("UTF8");
    blob.collation = QStringLiteral("UNICODE_CI");
    QTest::newRow("blob writes no bounds and no collation")
        << blob << QStringLiteral("CREATE DOMAIN D_ARR AS \r\nBLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET UTF8 ");
    DomainEdits boolean;
    boolean.name = QStringLiteral("D_FLAG");
    boolean.typeCode = 15;
    // The default is written as it stands, without added quotes. A string default therefore brings
    // its own, as 'none' does in the first row.
    boolean.defaultValue = QStringLiteral("FALSE");
    QTest::newRow("boolean") << boolean << QStringLiteral("CREATE DOMAIN D_FLAG AS \r\nBOOLEAN\r\nDEFAULT FALSE ");
}

void DomainDDLTest::createDomainText()
{
    QFETCH(DomainEdits, edits);
    QFETCH(QString, expected);
    QCOMPARE(editors::BuildCreateDomainText(edits, Dialect3, true), expected);
}

void DomainDDLTest::openedDomainShowsCharacterLength()
{
    const DomainEdits edits = editors::DomainEditsOf(loadedDomain());
    QCOMPARE(edits.typeCode, 9);
    // The 10 characters, not the 40 stored bytes. Showing the bytes would make an untouched domain
    // look like a VARCHAR(40).
    QCOMPARE(edits.length, 10);
    QCOMPARE(edits.charset, QStringLiteral("UTF8"));
    QCOMPARE(edits.defaultValue, QStringLiteral("'x'"));
    model::FieldValues numeric;
    numeric.fieldType = 8;
    numeric.length = 4;
    numeric.scale = -2;
    numeric.subType = 1;
    numeric.precision = 7;
    // The same field gives two results depending on the last argument: with 12 the stored
    // precision 7 is shown, with 9 the result is 9 and the stored precision is not used.
    QCOMPARE(editors::DomainLengthShown(numeric, 3, 12), 7);
    QCOMPARE(editors::DomainLengthShown(numeric, 3, 9), 9);
}

void DomainDDLTest::domainChangeSteps_data()
{
    // A code for the edit to make, decoded by the switch in domainChangeSteps. A new row needs its
    // own case there, or it falls to the default branch and edits nothing.
    QTest::addColumn<int>("change");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("nothing") << 0 << QStringList{};
    // A changed default takes two statements, the old one dropped before the new one is set. The
    // edit is entered as 'y' with blanks around it, and these must not reach the statement.
    QTest::newRow("default only") << 1
                                  << QStringList{QStringLiteral("ALTER DOMAIN D_NAME DROP DEFAULT"),
                                                 QStringLiteral("ALTER DOMAIN D_NAME SET DEFAULT 'y'")};
    // The edit holds two blanks, which count as no default, so the drop stands alone.
    QTest::newRow("default emptied") << 2 << QStringList{QStringLiteral("ALTER DOMAIN D_NAME DROP DEFAULT")};
    QTest::newRow("not null only") << 3 << QStringList{QStringLiteral("ALTER DOMAIN D_NAME SET NOT NULL")};
    // The length is in characters, 30 and not 120 bytes. This text has a blank before the
    // parenthesis, unlike the VARCHAR(20) of BuildCreateDomainText, so the two spellings are not
    // interchangeable in the expectations.
    QTest::newRow("length 10 to 30")
        << 4 << QStringList{QStringLiteral("ALTER DOMAIN D_NAME TYPE VARCHAR (30) CHARACTER SET UTF8")};
}

void DomainDDLTest::domainChangeSteps()
{
    QFETCH(int, change);
    QFETCH(QStringList, expected);
    model::TnoxIB_FieldDef definition = loadedDomain();
    DomainEdits edits = editors::DomainEditsOf(definition);
    switch (change) {
    case 1: edits.defaultValue = QStringLiteral(" 'y' "); break;
    case 2: edits.defaultValue = QStringLiteral("  "); break;
    case 3: edits.notNull = true; break;
    case 4: edits.length = 30; break;
    default: break;
    }
    // The refusal check and the compile step both read the definition, not the edits, so the edits
    // have to be written into it first.
    editors::ApplyDomainEdits(edits, definition);
    QVERIFY(editors::DomainChangeRefusal(definition).isEmpty());
    model::TCompileSequence sequence(Dialect3);
    definition.CompileDomainChanges(sequence);
    QCOMPARE(texts(sequence), expected);
}

void DomainDDLTest::collationChangesAreRefused()
{
    // A domain with a collation of its own: a type change would lose it.
    model::TnoxIB_FieldDef ci = loadedDomain(3);
    // Collation id 3 resolves to UNICODE_CI here, which differs from the UTF8 that id 0 gives. The
    // TYPE statement expected in domainChangeSteps_data has no COLLATE clause, which is how such a
    // collation would get lost.
    DomainEdits edits = editors::DomainEditsOf(ci);
    edits.length = 30;
    editors::ApplyDomainEdits(edits, ci);
    // A refusal is a message and an empty string means the change may go ahead. The message must
    // name the domain.
    QVERIFY(editors::DomainChangeRefusal(ci).contains(QStringLiteral("D_NAME")));
    // Its other changes still go.
    ci = loadedDomain(3);
    // The edits are read again from the fresh definition; the earlier ones still hold length 30
    // and would bring the refusal back.
    edits = editors::DomainEditsOf(ci);
    edits.notNull = true;
    editors::ApplyDomainEdits(edits, ci);
    QVERIFY(editors::DomainChangeRefusal(ci).isEmpty());
    // Any domain: choosing another collation.
    model::TnoxIB_FieldDef plain = loadedDomain(0);
    edits = editors::DomainEditsOf(plain);
    // Only the collation id moves, from 0 to 3. Type and length are untouched, yet the change is
    // refused.
    edits.collationId = 3;
    editors::ApplyDomainEdits(edits, plain);
    QVERIFY(!editors::DomainChangeRefusal(plain).isEmpty());
}

void DomainDDLTest::generatorSteps_data()
{
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QStringList>("expected");
    // An empty loaded name marks a new generator. At value 0 the CREATE is enough and no SET
    // GENERATOR follows.
    QTest::newRow("new at 0") << QString() << QStringLiteral("G_A") << qint64(0)
                              << QStringList{QStringLiteral("CREATE SEQUENCE G_A")};
    QTest::newRow("new with value") << QString() << QStringLiteral("gen x") << qint64(1000)
                                    << QStringList{QStringLiteral("CREATE SEQUENCE \"gen x\""),
                                                   QStringLiteral("SET GENERATOR \"gen x\" TO 1000")};
    // With the name unchanged only the value is set. The 1 is widened to qint64 before the shift,
    // since shifting a 32-bit int by 40 is undefined; the result is 1099511627776, which a 32-bit
    // value could not hold.
    QTest::newRow("value, 64 bits") << QStringLiteral("G_A") << QStringLiteral("G_A") << (qint64(1) << 40)
                                    << QStringList{QStringLiteral("SET GENERATOR G_A TO 1099511627776")};
    // A rename drops the old sequence and creates a new one, so the value has to be set again or
    // it would be lost with the old one. The trailing blank of the new name is removed.
    QTest::newRow("rename") << QStringLiteral("gen x") << QStringLiteral("G_NEW ") << qint64(1000)
                            << QStringList{QStringLiteral("DROP SEQUENCE \"gen x\""),
                                           QStringLiteral("CREATE SEQUENCE G_NEW"),
                                           QStringLiteral("SET GENERATOR G_NEW TO 1000")};
}

void DomainDDLTest::generatorSteps()
{
    QFETCH(QString, loaded);
    QFETCH(QString, name);
    QFETCH(qint64, value);
    QFETCH(QStringList, expected);
    model::TCompileSequence sequence(Dialect3);
    editors::AddGeneratorSteps({.loadedName = loaded, .name = name, .value = value}, sequence);
    QCOMPARE(texts(sequence), expected);
}

void DomainDDLTest::exceptionTextIsQuoted()
{
    // An apostrophe in the message is doubled inside the literal. The name is quoted without
    // trimming, unlike a domain's name in createDomainText.
    QCOMPARE(editors::ExceptionDDLText(QStringLiteral("E_BAD"), QStringLiteral("it's"), Dialect3),
             QStringLiteral("CREATE EXCEPTION E_BAD 'it''s'"));
    // A stored name may begin with a blank.
    QCOMPARE(editors::ExceptionDDLText(QStringLiteral(" E"), QStringLiteral("m"), Dialect3),
             QStringLiteral("CREATE EXCEPTION \" E\" 'm'"));
}

void DomainDDLTest::checkTriggerTextShowsItsConstraint_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("constraint");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    const QString comment = QStringLiteral("/* A system trigger: the server made it for the CHECK constraint below. */\n");
    // The line break that ends the stored source is removed, so the semicolon follows the closing
    // parenthesis directly.
    QTest::newRow("plain") << "ORDERS" << "CK_PRICE" << "CHECK (PRICE > 0)\n"
                           << comment + "ALTER TABLE ORDERS ADD CONSTRAINT CK_PRICE\nCHECK (PRICE > 0);";
    QTest::newRow("names that need quotes")
        << "Ωmega \"q\" */" << "ck -- ' 名"
        << "check (\"Ωmega\" <> '*/ -- x')"
        << comment + "ALTER TABLE \"Ωmega \"\"q\"\" */\" ADD CONSTRAINT \"ck -- ' 名\"\n"
                     "check (\"Ωmega\" <> '*/ -- x');";
    // An empty source brings a different leading comment, and the statement ends after the
    // constraint name.
    QTest::newRow("no stored text")
        << "T" << "CK_NONE" << ""
        << "/* A system trigger of the CHECK constraint below, whose text is not stored. */\n"
           "ALTER TABLE T ADD CONSTRAINT CK_NONE;";
}

void DomainDDLTest::checkTriggerTextShowsItsConstraint()
{
    QFETCH(QString, table);
    QFETCH(QString, constraint);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QCOMPARE(editors::CheckTriggerDDLText(table, constraint, source, Dialect3), expected);
}

void DomainDDLTest::exceptionSteps()
{
    model::TCompileSequence sequence(Dialect3);
    editors::AddExceptionSteps({.loadedName = QStringLiteral("E_BAD"), .name = QStringLiteral("E_BAD"),
                                .message = QStringLiteral("it's")},
                               sequence);
    // An unchanged name gives a single ALTER. No description is passed, and no COMMENT step
    // appears.
    QCOMPARE(texts(sequence), QStringList{QStringLiteral("ALTER EXCEPTION E_BAD 'it''s'")});
    // The builder appends to the sequence, so without this the ALTER from the first half would be
    // counted among the three steps below.
    sequence.ClearStatements();
    // Dropping the exception also drops its description, which is why a rename needs a third step
    // to write it again under the new name.
    editors::AddExceptionSteps({.loadedName = QStringLiteral("E_BAD"), .name = QStringLiteral("E_NEW"),
                                .message = QStringLiteral("m"), .description = QStringLiteral("kept")},
                               sequence);
    const QStringList steps = texts(sequence);
    QCOMPARE(steps.size(), 3);
    QCOMPARE(steps.at(0), QStringLiteral("DROP EXCEPTION E_BAD"));
    QCOMPARE(steps.at(1), QStringLiteral("CREATE EXCEPTION E_NEW 'm'"));
    QVERIFY(steps.at(2).startsWith(QStringLiteral("COMMENT ON EXCEPTION E_NEW")));
}

void DomainDDLTest::declareText_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Passed as an int and cast back to UDFReturnMechanism in declareText, so the enum needs no
    // meta-type of its own.
    QTest::addColumn<int>("mechanism");
    QTest::addColumn<QString>("expected");
    // Return by reference adds no words after the type, and an empty argument list leaves no blank
    // line. The entry point a'b is written with its apostrophe doubled in all rows.
    QTest::newRow("no arguments, by reference")
        << QStringList{} << int(editors::UDFReturnMechanism::Reference)
        << QStringLiteral("DECLARE EXTERNAL FUNCTION F_A\r\n    RETURNS INTEGER\r\n"
                          "    ENTRY_POINT 'a''b' MODULE_NAME 'ib_udf'");
    // Arguments stand one to a line, with a comma after each but the last.
    QTest::newRow("by value")
        << QStringList{QStringLiteral("DOUBLE PRECISION"), QStringLiteral("INTEGER")}
        << int(editors::UDFReturnMechanism::Value)
        << QStringLiteral("DECLARE EXTERNAL FUNCTION F_A\r\n    DOUBLE PRECISION,\r\n    INTEGER\r\n"
                          "    RETURNS INTEGER BY VALUE\r\n    ENTRY_POINT 'a''b' MODULE_NAME 'ib_udf'");
    QTest::newRow("free it") << QStringList{QStringLiteral("CSTRING(80)")} << int(editors::UDFReturnMechanism::FreeIt)
                             << QStringLiteral("DECLARE EXTERNAL FUNCTION F_A\r\n    CSTRING(80)\r\n"
                                               "    RETURNS INTEGER FREE_IT\r\n    ENTRY_POINT 'a''b' MODULE_NAME 'ib_udf'");
}

void DomainDDLTest::declareText()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, mechanism);
    QFETCH(QString, expected);
    editors::UDFDeclaration declaration{.name = QStringLiteral("F_A"),
                                        .arguments = arguments,
                                        .returns = QStringLiteral("INTEGER"),
                                        .mechanism = editors::UDFReturnMechanism(mechanism),
                                        .entryPoint = QStringLiteral("a'b"),
                                        .module = QStringLiteral("ib_udf")};
    QCOMPARE(editors::BuildDeclareText(declaration, Dialect3), expected);
}

namespace {

// An argument as the reader leaves it: position, mechanism and an INTEGER or SMALLINT type.
model::TjxUDFParamInfo argument(int position, int mechanism, int fieldType = 8)
{
    model::TjxUDFParamInfo info;
    info.position = position;
    info.mechanism = mechanism;
    info.fieldType = fieldType;
    // Keeps length and type in step: 4 bytes for type 8, the INTEGER, and 2 for type 7, the
    // SMALLINT that the tests use otherwise.
    info.fieldLength = fieldType == 8 ? 4 : 2;
    return info;
}

} // namespace

void DomainDDLTest::catalogueDeclaration_data()
{
    QTest::addColumn<int>("returnArgument");
    // One entry for each argument, in order of position. The entry of the returning argument
    // decides the expected mechanism, and the others decide what follows an input's type.
    QTest::addColumn<QList<int>>("mechanisms");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("returns");
    QTest::addColumn<int>("mechanism");
    // Argument 0 returns; the others are the inputs, from position 1.
    QTest::newRow("by value") << 0 << QList<int>{0, 1} << QStringList{QStringLiteral("SMALLINT")}
                              << QStringLiteral("INTEGER") << int(editors::UDFReturnMechanism::Value);
    // Traced by position: argument 0 has -1, so the INTEGER result is FREE_IT; argument 1 has 2
    // and gets BY DESCRIPTOR; argument 2 has 5 and gets NULL.
    QTest::newRow("free it, descriptor and null inputs")
        << 0 << QList<int>{-1, 2, 5}
        << QStringList{QStringLiteral("SMALLINT BY DESCRIPTOR"), QStringLiteral("SMALLINT NULL")}
        << QStringLiteral("INTEGER") << int(editors::UDFReturnMechanism::FreeIt);
    // The only entry is the return value itself, so it must not show up among the arguments.
    QTest::newRow("no inputs, by reference") << 0 << QList<int>{1} << QStringList{} << QStringLiteral("INTEGER")
                                             << int(editors::UDFReturnMechanism::Reference);
    // RETURNS PARAMETER 2: the reader counts it from the first position (1), and every argument stays.
    QTest::newRow("returns a parameter") << 1 << QList<int>{1, 1}
                                         << QStringList{QStringLiteral("SMALLINT"), QStringLiteral("SMALLINT")}
                                         << QStringLiteral("PARAMETER 2") << int(editors::UDFReturnMechanism::Reference);
}

void DomainDDLTest::catalogueDeclaration()
{
    QFETCH(int, returnArgument);
    QFETCH(QList<int>, mechanisms);
    QFETCH(QStringList, arguments);
    QFETCH(QString, returns);
    QFETCH(int, mechanism);
    model::TjxUDFInfo info{.name = QStringLiteral("F_A"), .entryPoint = QStringLiteral("e"),
                           .moduleName = QStringLiteral("m"), .returnArgument = returnArgument, .external = true};
    model::TjxUDFParamsList list;
    // Functions returning a parameter number their arguments from 1.
    const int first = returns.startsWith(QStringLiteral("PARAMETER")) ? 1 : 0;
    // Position 0 alone is made an INTEGER, so a return value mistaken for an input shows by its
    // type. When numbering starts at 1 there is no position 0 and both arguments are SMALLINT;
    // returnArgument 1 then means the second of them, PARAMETER 2.
    for (int i = 0; i < mechanisms.size(); ++i)
        list.append(info.name, argument(first + i, mechanisms.at(i), first + i == 0 ? 8 : 7));
    const editors::UDFDeclaration declaration = editors::UDFDeclarationOf(info, list, 3);
    QCOMPARE(declaration.name, info.name);
    QCOMPARE(declaration.arguments, arguments);
    QCOMPARE(declaration.returns, returns);
    QCOMPARE(int(declaration.mechanism), mechanism);
    QCOMPARE(declaration.entryPoint, QStringLiteral("e"));
    QCOMPARE(declaration.module, QStringLiteral("m"));
}

// A new function's statement goes as the user wrote it, so the server refuses a taken name; an
// existing one's is altered.
void DomainDDLTest::psqlFunctionText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("created");
    QTest::addColumn<QString>("altered");
    // The closing ^ and line break are cut from both texts, while the semicolon inside the body
    // stays. For an existing function only CREATE changes, to ALTER.
    QTest::newRow("extracted") << QStringLiteral("CREATE FUNCTION F_TWICE (A INTEGER)\r\nRETURNS INTEGER\r\nAS\r\n"
                                                 "BEGIN RETURN A * 2; END^\r\n")
                               << QStringLiteral("F_TWICE")
                               << QStringLiteral("CREATE FUNCTION F_TWICE (A INTEGER)\r\nRETURNS INTEGER\r\nAS\r\n"
                                                 "BEGIN RETURN A * 2; END")
                               << QStringLiteral("ALTER FUNCTION F_TWICE (A INTEGER)\r\nRETURNS INTEGER\r\nAS\r\n"
                                                 "BEGIN RETURN A * 2; END");
    // The leading comment survives in both texts. The name is returned unquoted, with its doubled
    // quotes made single, but the statement keeps the quoted spelling. The final semicolon is cut.
    QTest::newRow("comment, quoted name, lower case")
        << QStringLiteral("/* f */ recreate function \"f \"\"q\"\"\" returns int as begin return 1; end;")
        << QStringLiteral("f \"q\"")
        << QStringLiteral("/* f */ recreate function \"f \"\"q\"\"\" returns int as begin return 1; end")
        << QStringLiteral("/* f */ ALTER FUNCTION \"f \"\"q\"\"\" returns int as begin return 1; end");
    // The name is returned as F_X, the form in which an unquoted name is stored, while the text
    // keeps f_x. All of "create or alter function" gives way to ALTER FUNCTION.
    QTest::newRow("bare name upper-cased") << QStringLiteral("create or alter function f_x returns int as begin return 1; end")
                                           << QStringLiteral("F_X")
                                           << QStringLiteral("create or alter function f_x returns int as begin return 1; end")
                                           << QStringLiteral("ALTER FUNCTION f_x returns int as begin return 1; end");
    // Another kind of statement gives an empty name and empty texts.
    QTest::newRow("not a function") << QStringLiteral("CREATE PROCEDURE P AS BEGIN END") << QString() << QString()
                                    << QString();
}

void DomainDDLTest::psqlFunctionText()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, created);
    QFETCH(QString, altered);
    QCOMPARE(editors::PsqlFunctionName(text), name);
    // The flag tells whether the function already exists: false keeps the user's own opening
    // words, true turns them into ALTER FUNCTION.
    QCOMPARE(editors::PsqlFunctionCompileText(text, false), created);
    QCOMPARE(editors::PsqlFunctionCompileText(text, true), altered);
    // Without a name there is no function to create or comment on, so the steps are not tried.
    if (name.isEmpty())
        return;
    model::TCompileSequence sequence(Dialect3);
    const QString description = QStringLiteral("it's");
    editors::AddPsqlFunctionSteps(text, false, &description, sequence);
    // value() returns an empty string for a missing step, so too few steps fail the comparison
    // instead of reading past the end of the list.
    QCOMPARE(texts(sequence).value(0), created);
    // The name found in the text is unquoted, so it goes through the quoter again: f "q" is
    // written as "f ""q""".
    QCOMPARE(texts(sequence).value(1),
             QStringLiteral("COMMENT ON FUNCTION ") + Dialect3(name) + QStringLiteral(" IS 'it''s'"));
}

// Runs with a QCoreApplication, so no display is needed. The .moc include below is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(DomainDDLTest)
#include "tst_domainddl.moc"
