/*
 * Checks, without a database, the functions that build and take apart procedure text. One group
 * writes a header from parameter lists and maps a server's error line back to a header part or a
 * body line; the other parses text into a name, parameters and a body, or changes its verb. The
 * two groups must agree on how many lines a header takes, since that count is the offset for every
 * error line. Most tests are table driven, and the name formatter is passed in, so quoting follows
 * the dialect.
 */
#include "editors/ProcedureText.h"

#include "model/NameFormat.h"

#include <QTest>

using namespace editors;

namespace {

// Handed to the functions under test as their formatter. It leaves P and A bare but puts quotes
// round ORDER, a reserved word, and round names with a blank or an apostrophe.
QString dialect3(const QString& name)
{
    return model::FormatName(name, 3);
}

// Together with oneOutput this gives the six-line header that several tests count on: 1 CREATE, 2
// A, 3 ORDER, 4 RETURNS, 5 X, 6 as. Adding a parameter here shifts the line numbers in those
// tests.
const ProcedureParameters twoInputs{{QStringLiteral("A"), QStringLiteral("INTEGER")},
                                    {QStringLiteral("ORDER"), QStringLiteral("VARCHAR (10)")}};
const ProcedureParameters oneOutput{{QStringLiteral("X"), QStringLiteral("INTEGER")}};

} // namespace

// QtTest runs a slot ending in _data first, to fill the rows for the slot of the same name without
// the ending, so the names of such a pair must change together.
class TstProcedureText : public QObject {
    Q_OBJECT
private slots:
    void headerHasOneLinePerPart();
    void headerWithoutParametersHasTwoLines();
    void serverLinesMoveUpByTheHeader();
    void headerErrors_data();
    void headerErrors();
    void bannerFramesTheMessage();
    void createBecomesAlter_data();
    void createBecomesAlter();
    void nameAndInputCount_data();
    void nameAndInputCount();
    void bodyAfterAs();
    void headerParameters();
    void aDeclarationEndingInACommentKeepsWhatFollows();
    void parameterEdits_data();
    void parameterEdits();
    void executeStatement();
    void columnTypes_data();
    void columnTypes();
    void procedureFromQuery();
    void dependantTexts();
};

void TstProcedureText::headerHasOneLinePerPart()
{
    // Each parameter has a line to itself, which is what lets a line number alone name the faulty
    // one. The closing bracket stays on the last parameter's line and adds none.
    const QStringList lines = ProcedureHeaderLines(QStringLiteral("new proc"), twoInputs, oneOutput, dialect3);
    QCOMPARE(lines, (QStringList{QStringLiteral("CREATE PROCEDURE \"new proc\"("), QStringLiteral("A INTEGER,"),
                                 QStringLiteral("\"ORDER\" VARCHAR (10))"), QStringLiteral("RETURNS ("),
                                 QStringLiteral("X INTEGER)"), QStringLiteral("as")}));
    // Must equal the number of lines written above; if the two drift apart, errors are marked on
    // the wrong line.
    QCOMPARE(ProcedureHeaderLineCount(twoInputs, oneOutput), 6);
    // Without inputs the name is not followed by a bracket, while the RETURNS part keeps its form.
    QCOMPARE(FullProcedureText(QStringLiteral("P"), {}, oneOutput, QStringLiteral("BEGIN\nEND"), dialect3),
             QStringLiteral("CREATE PROCEDURE P\nRETURNS (\nX INTEGER)\nas\nBEGIN\nEND"));
}

void TstProcedureText::headerWithoutParametersHasTwoLines()
{
    QCOMPARE(ProcedureHeaderLines(QStringLiteral("P"), {}, {}, dialect3),
             (QStringList{QStringLiteral("CREATE PROCEDURE P"), QStringLiteral("as")}));
    QCOMPARE(ProcedureHeaderLineCount({}, {}), 2);
}

void TstProcedureText::serverLinesMoveUpByTheHeader()
{
    QCOMPARE(EditorErrorLine(8, 6), 2);
    QCOMPARE(EditorErrorLine(7, 6), 1);
    QCOMPARE(EditorErrorLine(3, 6), 0);
    QCOMPARE(EditorErrorLine(5, 0), 5);
}

void TstProcedureText::headerErrors_data()
{
    QTest::addColumn<ProcedureParameters>("inputs");
    QTest::addColumn<ProcedureParameters>("outputs");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("message");
    using G = HeaderErrorPlace::Group;
    // The CREATE line belongs to the procedure rather than to a parameter, hence index -1 and the
    // procedure's name in the message.
    QTest::newRow("line 1") << twoInputs << oneOutput << 1 << true << int(G::Header) << -1
                            << "Error in procedure header: P";
    QTest::newRow("line 3, second input") << twoInputs << oneOutput << 3 << true << int(G::Input) << 1
                                          << "Error in input parameter: ORDER";
    QTest::newRow("line 5, the output") << twoInputs << oneOutput << 5 << true << int(G::Output) << 0
                                        << "Error in output parameter: X";
    // Rows without a place carry filler in the last three columns; headerErrors returns before it
    // reads them.
    QTest::newRow("RETURNS line") << twoInputs << oneOutput << 4 << false << 0 << 0 << "";
    QTest::newRow("as line") << twoInputs << oneOutput << 6 << false << 0 << 0 << "";
    QTest::newRow("body line") << twoInputs << oneOutput << 7 << false << 0 << 0 << "";
    // Without inputs the output moves up: 1 CREATE, 2 RETURNS, 3 X.
    QTest::newRow("no inputs, output") << ProcedureParameters{} << oneOutput << 3 << true << int(G::Output) << 0
                                       << "Error in output parameter: X";
    // Without outputs there is no RETURNS line, so the line after the two inputs, 4, is already
    // the one with "as".
    QTest::newRow("inputs only, as line") << twoInputs << ProcedureParameters{} << 4 << false << 0 << 0 << "";
    QTest::newRow("no line") << twoInputs << oneOutput << 0 << false << 0 << 0 << "";
}

void TstProcedureText::headerErrors()
{
    QFETCH(ProcedureParameters, inputs);
    QFETCH(ProcedureParameters, outputs);
    QFETCH(int, line);
    QFETCH(bool, found);
    const auto place = HeaderErrorOf(line, QStringLiteral("P"), inputs, outputs);
    QCOMPARE(place.has_value(), found);
    // An empty place must not be dereferenced, so the rows without one end here.
    if (!found)
        return;
    QTEST(int(place->group), "group");
    QTEST(place->index, "index");
    QTEST(place->message, "message");
}

void TstProcedureText::bannerFramesTheMessage()
{
    const auto place = HeaderErrorOf(3, QStringLiteral("P"), twoInputs, oneOutput);
    QVERIFY(place);
    // The rule is a fixed 50 dashes above and below the place, whatever the length of the message.
    const QString rule(50, u'-');
    QCOMPARE(HeaderErrorText(*place, QStringLiteral("Token unknown")),
             rule + "\nError in input parameter: ORDER\n" + rule + "\nToken unknown");
}

void TstProcedureText::createBecomesAlter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("CREATE") << "CREATE PROCEDURE P AS BEGIN END" << "ALTER PROCEDURE P AS BEGIN END";
    // The verb is found in any case and written in capitals; the words after it keep their
    // spelling.
    QTest::newRow("Create") << "Create procedure P AS BEGIN END" << "ALTER procedure P AS BEGIN END";
    // The search has to pass over comments: "created" here, and the whole word CREATE in the next
    // row, must stay as they are.
    QTest::newRow("-- created by") << "-- created by me\nCREATE PROCEDURE P AS BEGIN END"
                                   << "-- created by me\nALTER PROCEDURE P AS BEGIN END";
    QTest::newRow("/* CREATE */") << "/* CREATE */ create PROCEDURE P AS BEGIN END"
                                  << "/* CREATE */ ALTER PROCEDURE P AS BEGIN END";
    // Left alone, since replacing the first word would give "ALTER OR ALTER".
    QTest::newRow("CREATE OR ALTER") << "CREATE OR ALTER PROCEDURE P AS BEGIN END"
                                     << "CREATE OR ALTER PROCEDURE P AS BEGIN END";
    QTest::newRow("already ALTER") << "ALTER PROCEDURE P AS BEGIN END" << "ALTER PROCEDURE P AS BEGIN END";
    // The position of the verb must be counted in characters. In UTF-8 the two accented letters
    // take an extra byte each, so a byte offset would cut two places too late.
    QTest::newRow("non-ASCII before") << "/* ünï */ CREATE PROCEDURE \"Prö\" AS BEGIN END"
                                      << "/* ünï */ ALTER PROCEDURE \"Prö\" AS BEGIN END";
}

void TstProcedureText::createBecomesAlter()
{
    QFETCH(QString, text);
    QTEST(CreateToAlter(text), "expected");
}

void TstProcedureText::nameAndInputCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("inputs");
    // An unquoted name is folded to capitals. The comma inside numeric(15, 2) separates no
    // parameters, so the count is 2 and not 3.
    QTest::newRow("plain") << "create procedure p_one (a integer, b numeric(15, 2)) returns (x int) as begin end"
                           << "P_ONE" << 2;
    QTest::newRow("quoted, comment first") << "/* head */\n-- x\nCREATE PROCEDURE \"new proc\"\nAS BEGIN END"
                                           << "new proc" << 0;
    // The bracket after RETURNS holds outputs, which must not be counted as inputs.
    QTest::newRow("outputs only") << "CREATE PROCEDURE P RETURNS (X INTEGER) AS BEGIN END" << "P" << 0;
    QTest::newRow("create or alter") << "CREATE OR ALTER PROCEDURE P(A VARCHAR(5) CHARACTER SET UTF8) AS BEGIN END"
                                     << "P" << 1;
    // -1 marks text that is no procedure, apart from 0 for a procedure without inputs.
    QTest::newRow("not a procedure") << "CREATE VIEW V AS SELECT 1 FROM RDB$DATABASE" << "" << -1;
}

void TstProcedureText::nameAndInputCount()
{
    QFETCH(QString, text);
    QTEST(ProcedureNameOf(text), "name");
    QTEST(InputCountOf(text), "inputs");
}

void TstProcedureText::bodyAfterAs()
{
    // The quoted name "AS" is not the keyword. Blank lines after the real AS are dropped, also one
    // made of spaces, so the body starts at BEGIN.
    QCOMPARE(BodyAfterAs(QStringLiteral("CREATE PROCEDURE P (\"AS\" INTEGER)\nAS\n\n  \nBEGIN\n  SUSPEND;\nEND")),
             std::optional<QString>(QStringLiteral("BEGIN\n  SUSPEND;\nEND")));
    // An AS inside a comment does not count, and without one the result is empty rather than the
    // whole text.
    QCOMPARE(BodyAfterAs(QStringLiteral("/* as */ BEGIN END")), std::nullopt);
}

void TstProcedureText::headerParameters()
{
    // The default and the NOT NULL belong to the type text, the comma in NUMERIC(18, 4) does not
    // end the parameter, and the doubled blank before CHARACTER SET shrinks to one.
    const auto header = ParseProcedureHeader(QStringLiteral(
        "CREATE PROCEDURE \"P'Q\" (\r\n    V NUMERIC(18, 4) = 0,\r\n    \"w x\" VARCHAR(5)  CHARACTER SET WIN1252 NOT NULL)\r\n"
        "RETURNS (\r\n    W D_MONEY)\r\nAS\r\nBEGIN\r\n  W = V;\r\nEND"));
    QVERIFY(header);
    QCOMPARE(header->inputs, (ProcedureParameters{{QStringLiteral("V"), QStringLiteral("NUMERIC(18, 4) = 0")},
                                                  {QStringLiteral("w x"),
                                                   QStringLiteral("VARCHAR(5) CHARACTER SET WIN1252 NOT NULL")}}));
    QCOMPARE(header->outputs, (ProcedureParameters{{QStringLiteral("W"), QStringLiteral("D_MONEY")}}));
    // Line ends inside the body stay as they were, so an unchanged body can be compiled back
    // without a difference.
    QCOMPARE(header->body, QStringLiteral("BEGIN\r\n  W = V;\r\nEND"));
    QVERIFY(ParseProcedureHeader(QStringLiteral("CREATE PROCEDURE P AS BEGIN END")));
    // A header whose bracket is not closed is refused as a whole instead of giving a partial list.
    QVERIFY(!ParseProcedureHeader(QStringLiteral("CREATE PROCEDURE P (A INTEGER AS BEGIN END")));
}

// A stored default followed by a line comment: the comma and the closing bracket written after
// it go on a line of their own, the header's lines are counted as written, and blanks inside a
// literal stay.
void TstProcedureText::aDeclarationEndingInACommentKeepsWhatFollows()
{
    const auto header = ParseProcedureHeader(QStringLiteral(
        "CREATE PROCEDURE P (\"i'n\" INTEGER = 3 -- three */\n, J VARCHAR(10) = 'two  spaces' -- last\n)\n"
        "RETURNS (R VARCHAR(40))\nAS\nBEGIN\n  R = 1;\nEND"));
    QVERIFY(header);
    QCOMPARE(header->inputs, (ProcedureParameters{{QStringLiteral("i'n"), QStringLiteral("INTEGER = 3 -- three */")},
                                                  {QStringLiteral("J"),
                                                   QStringLiteral("VARCHAR(10) = 'two  spaces' -- last")}}));
    QCOMPARE(ProcedureHeaderLines(QStringLiteral("P"), header->inputs, header->outputs, dialect3),
             (QStringList{QStringLiteral("CREATE PROCEDURE P("), QStringLiteral("\"i'n\" INTEGER = 3 -- three */\n,"),
                          QStringLiteral("J VARCHAR(10) = 'two  spaces' -- last\n)"), QStringLiteral("RETURNS ("),
                          QStringLiteral("R VARCHAR(40))"), QStringLiteral("as")}));
    // Each of the two commented inputs takes two lines: 1 + 2 + 2 + 1 + 1 + 1 = 8. Counting
    // parameters instead of line breaks would give 6.
    QCOMPARE(ProcedureHeaderLineCount(header->inputs, header->outputs), 8);
    const QList<std::pair<int, int>> places{{2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, -1}, {7, 0}, {8, -1}};
    for (const auto& [line, index] : places) {
        const auto place = HeaderErrorOf(line, QStringLiteral("P"), header->inputs, header->outputs);
        QCOMPARE(place.has_value(), index >= 0);
        if (place)
            QCOMPARE(place->index, index);
    }
}

void TstProcedureText::parameterEdits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    // Typed text is normalised: the name is folded to capitals and blanks inside the type's
    // brackets go, unlike the header parser, which keeps them.
    QTest::newRow("dialect 1 numeric") << "price numeric (15, 2)" << 1 << true << "PRICE" << "NUMERIC(15,2)";
    QTest::newRow("double precision") << " d  double   precision " << 3 << true << "D" << "DOUBLE PRECISION";
    QTest::newRow("character set kept apart") << "c varchar( 10 ) character set utf8" << 3 << true << "C"
                                              << "VARCHAR(10) CHARACTER SET UTF8";
    QTest::newRow("quoted in dialect 3") << "\"Price\" integer" << 3 << true << "Price" << "INTEGER";
    // In dialect 1 double quotes delimit strings, so this text holds no name and is refused.
    QTest::newRow("quoted in dialect 1") << "\"Price\" integer" << 1 << false << "" << "";
    QTest::newRow("starts with a digit") << "1abc integer" << 3 << false << "" << "";
    QTest::newRow("starts with an operator") << "+ integer" << 3 << false << "" << "";
    QTest::newRow("empty") << "   " << 3 << false << "" << "";
}

void TstProcedureText::parameterEdits()
{
    QFETCH(QString, text);
    QFETCH(int, dialect);
    QFETCH(bool, accepted);
    const auto parameter = ParseParameterText(text, dialect);
    QCOMPARE(parameter.has_value(), accepted);
    if (!accepted)
        return;
    QTEST(parameter->name, "name");
    QTEST(parameter->type, "type");
}

void TstProcedureText::executeStatement()
{
    // One question mark is written per input. The flag picks the form, select for true and execute
    // for false, and with no inputs the brackets are left out as well.
    QCOMPARE(ExecuteStatementText(QStringLiteral("P"), 1, false, dialect3), QStringLiteral("execute procedure P(?)"));
    QCOMPARE(ExecuteStatementText(QStringLiteral("P'Q"), 2, true, dialect3),
             QStringLiteral("select * from \"P'Q\"(?, ?)"));
    QCOMPARE(ExecuteStatementText(QStringLiteral("P"), 0, true, dialect3), QStringLiteral("select * from P"));
}

void TstProcedureText::columnTypes_data()
{
    QTest::addColumn<int>("sqlType");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("subType");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QString>("type");
    // The lowest bit of the type code marks a nullable column and must not change the type text.
    QTest::newRow("varchar, nullable") << 449 << 20 << 0 << 0 << 3 << "VARCHAR (20)";
    QTest::newRow("char") << 452 << 3 << 0 << 0 << 3 << "CHAR (3)";
    QTest::newRow("double") << 480 << 8 << 0 << 0 << 3 << "DOUBLE PRECISION";
    QTest::newRow("float") << 482 << 4 << 0 << 0 << 3 << "FLOAT";
    QTest::newRow("integer") << 496 << 4 << 0 << 0 << 3 << "INTEGER";
    // A negative scale turns the integer into a NUMERIC with that many decimals; four bytes hold 9
    // digits.
    QTest::newRow("scaled integer") << 496 << 4 << -2 << 0 << 3 << "NUMERIC (9, 2)";
    QTest::newRow("smallint") << 500 << 2 << 0 << 0 << 3 << "SMALLINT";
    QTest::newRow("timestamp") << 510 << 8 << 0 << 0 << 3 << "TIMESTAMP";
    QTest::newRow("blob") << 520 << 8 << 0 << 1 << 3 << "BLOB sub_type 1 segment size 8";
    QTest::newRow("time") << 560 << 4 << 0 << 0 << 3 << "TIME";
    QTest::newRow("date, dialect 3") << 570 << 4 << 0 << 0 << 3 << "DATE";
    QTest::newRow("date, dialect 1") << 570 << 4 << 0 << 0 << 1 << "DATE";
    QTest::newRow("bigint") << 580 << 8 << 0 << 0 << 3 << "BIGINT";
    QTest::newRow("boolean") << 32765 << 1 << 0 << 0 << 3 << "BOOLEAN";
    // A code without a known type gives an empty text, which a caller can test for.
    QTest::newRow("unknown") << 540 << 8 << 0 << 0 << 3 << "";
}

void TstProcedureText::columnTypes()
{
    QFETCH(int, sqlType);
    QFETCH(int, length);
    QFETCH(int, scale);
    QFETCH(int, subType);
    QFETCH(int, dialect);
    QTEST(ColumnTypeText({QStringLiteral("C"), sqlType, length, scale, subType}, dialect), "type");
}

void TstProcedureText::procedureFromQuery()
{
    const QList<QueryColumn> columns{{QStringLiteral("ID"), 496, 4, 0, 0},
                                     {QStringLiteral("Full Name"), 449, 30, 0, 0}};
    // Every column appears twice, as an output and as a variable after INTO, in the same order
    // because the fetch assigns by position. Each line of the query is indented by four blanks,
    // its own line break included.
    QCOMPARE(ProcedureFromQueryText(columns, QStringLiteral("SELECT ID, \"Full Name\"\nFROM T"), 3, dialect3),
             QStringLiteral("CREATE PROCEDURE \"New_Procedure\"\n"
                            "RETURNS (\n"
                            "    ID INTEGER,\n"
                            "    \"Full Name\" VARCHAR (30))\n"
                            "AS\n"
                            "BEGIN\n"
                            "  FOR\n"
                            "    SELECT ID, \"Full Name\"\n"
                            "    FROM T\n"
                            "\n"
                            "    INTO\n"
                            "      :ID,\n"
                            "      :\"Full Name\"\n"
                            "  DO\n"
                            "  BEGIN\n"
                            "    SUSPEND;\n"
                            "  END\n"
                            "END"));
}

void TstProcedureText::dependantTexts()
{
    // A procedure gets ALTER and a trigger CREATE OR ALTER. The change stops at the leading verb,
    // so the variable create_x in the body stays.
    QCOMPARE(DependantAlterText(QStringLiteral("create procedure P2 as\nbegin create_x = 1; end"), false),
             QStringLiteral("ALTER procedure P2 as\nbegin create_x = 1; end"));
    QCOMPARE(DependantAlterText(QStringLiteral("CREATE TRIGGER T1 FOR T\nACTIVE BEFORE INSERT AS BEGIN END"), true),
             QStringLiteral("CREATE OR ALTER TRIGGER T1 FOR T\nACTIVE BEFORE INSERT AS BEGIN END"));
}

QTEST_GUILESS_MAIN(TstProcedureText)
#include "tst_proceduretext.moc"
