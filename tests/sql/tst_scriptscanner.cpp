// Splitting scripts into statements: kinds, names and positions, SET TERM, terminators inside
// literals and comments, chunk boundaries and the warnings of a damaged script; script files
// read and converted in pieces give what the whole file gives.
#include "sql/IsqlCommand.h"
#include "sql/ScriptCommands.h"
#include "sql/ScriptFileText.h"
#include "sql/ScriptGroups.h"
#include "sql/ScriptLiteralInsert.h"
#include "fb/Numeric.h"
#include "fb/Timestamp.h"
#include "sql/ScriptScanner.h"
#include "sql/TextOffset.h"

#include "fb/TextCodec.h"

#include <QTemporaryDir>
#include <QTest>

using namespace sql;

using StatementList = QList<ScriptStatement>;
// addColumn and QFETCH carry this column through Qt's meta type system, so the type has to be
// declared to it. parse_data and parse must both spell it StatementList, as QFETCH checks the type
// of the column against the one it is asked for.
Q_DECLARE_METATYPE(StatementList)

namespace sql {
// What a failed comparison prints for a statement.
char* toString(const ScriptStatement& statement)
{
    // QCOMPARE finds this overload through the namespace of ScriptStatement and frees the returned
    // text with delete[], which is why it has to come from qstrdup. The name is filled in last: a
    // percent sign and digit inside it can then no longer be taken for a place of a later
    // argument.
    return qstrdup(QStringLiteral("(%1, %2, %3, %4)")
                       .arg(statement.kind)
                       .arg(statement.startPos)
                       .arg(statement.endPos)
                       .arg(statement.objectName)
                       .toUtf8()
                       .constData());
}
} // namespace sql

// Qt Test runs the private slots in the order they are declared and calls a slot named X_data
// before X to fill its rows. The class keeps no members, so a slot builds its scanners, sources
// and temporary folders itself and no test depends on what another left behind. Expected values
// are literal positions and texts, mostly checked again with very small chunks or pieces to cross
// the places where input can be cut.
class tst_ScriptScanner : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void texts();
    void alternativeQuotesAreReadAsTheServerReadsThem_data();
    void alternativeQuotesAreReadAsTheServerReadsThem();
    void alternativeQuoteOpenedBeyondAsciiKeepsTheRest_data();
    void alternativeQuoteOpenedBeyondAsciiKeepsTheRest();
    void alternativeQuoteOpenedBeyondAsciiEndsInSingleByteText();
    void largeScriptStreamed();
    void ddlStatements_data();
    void ddlStatements();
    void statementLines();
    void scriptFileCharsets();
    void scriptFileInPieces_data();
    void scriptFileInPieces();
    void stoppedScriptFileRead();
    void cutAndUnreadableBytesAreNamedAlike_data();
    void cutAndUnreadableBytesAreNamedAlike();
    void describeToCommentOn_data();
    void describeToCommentOn();
    void describeToCommentOnInDialectOne();
    void connectionClauses();
    void switches_data();
    void switches();
    void isqlCommands_data();
    void isqlCommands();
    void bulkValues_data();
    void bulkValues();
    void explorerGroups();
    void textOffsets();
    void literalInserts_data();
    void literalInserts();
};

namespace {

// Builds an expected statement. Positions count from 1; start is the first character after the
// previous terminator, and end is one past the last character kept, so the length is end - start.
// Blanks before the terminator are left out of the range, while a comment there stays in it.
ScriptStatement st(quint8 kind, qint64 start, qint64 end, const QString& name = {})
{
    return {kind, start, end, name};
}

// The semicolons of the body stand while "^" is in force, so the procedure runs on to the "^" at
// position 63. The second SET TERM then puts ";" back for COMMIT. Both parse_data and texts rely
// on this exact text: a changed character here shifts the positions 14, 63, 78 and 84 expected
// there.
const char* const procedureScript = "SET TERM ^ ;\n"
                                    "CREATE PROCEDURE P AS\nBEGIN\n  X = 1;\n  Y = 2;\nEND^\n"
                                    "SET TERM ; ^\n"
                                    "COMMIT;\n";

} // namespace

// The positions in these rows were counted by hand over the script text, with a CR LF pair as two
// characters. Inserting text into a script means recounting the statements after it. SET TERM
// itself gives no statement, yet its characters still count.
void tst_ScriptScanner::parse_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<StatementList>("expected");
    // Only the message texts of the warnings, in the order they come, are compared; their
    // positions are not part of a row.
    QTest::addColumn<QStringList>("warnings");
    using namespace ScriptKind;

    // The first statement has 32 characters, so its ";" is at 33 and the second starts at 34, on
    // the carriage return. The second ends at 64, not at its ";" at 65, because the blank before
    // the terminator is dropped.
    const QString twoTables = QStringLiteral("CREATE TABLE Orders (ID INTEGER);\r\ncreate table \"Lines\" (X INT) ;");
    QTest::newRow("two tables") << twoTables
                                << StatementList{st(CreateTable, 1, 33, "Orders"), st(CreateTable, 34, 64, "\"Lines\"")}
                                << QStringList{};
    // A line break right after SET TERM is not given to the next statement: that break is at 13
    // and CREATE starts at 14. After an ordinary terminator the break does belong to the next
    // statement, as the 34 of the row above shows.
    QTest::newRow("set term around a procedure")
        << QString::fromLatin1(procedureScript)
        << StatementList{st(CreateProcedure, 14, 63, "P"), st(Commit, 78, 84)} << QStringList{};
    // While "^" is in force, the second SET TERM names ";" but is closed by ";" as well. One
    // statement comes out, from 27 over the "^" at 49 and the whole second CREATE TABLE to the ";"
    // at 73, and it takes its name from the first table.
    QTest::newRow("wrong closing set term")
        << QStringLiteral("SET TERM ^ ;\nSET TERM ; ;\nCREATE TABLE A (X INT)^\nCREATE TABLE B (X INT);")
        // The wrong SET TERM leaves ";" in force: "^" ends nothing.
        << StatementList{st(CreateTable, 27, 73, "A")}
        << QStringList{QStringLiteral("Incorrect SET TERM statement!")};
    // As isql-fb reads it: the new terminator is what stands after TERM up to a blank or the
    // terminator in force, also when it begins with ";" while another is in force.
    QTest::newRow("set term to terminators that begin with a semicolon")
        << QStringLiteral("SET TERM $$ ;\nCREATE PROCEDURE P AS BEGIN END$$\nSET TERM ;; $$\nCREATE TABLE A (X INT);;\n"
                          "SET TERM ^^ ;;\nSET TERM ;^ ^^\nCREATE TABLE B (X INT);^\nSET TERM ; ;^\nDROP TABLE C;")
        << StatementList{st(CreateProcedure, 15, 46, "P"), st(CreateTable, 64, 86, "A"), st(CreateTable, 119, 141, "B"),
                         st(DropTable, 158, 170, "C")}
        << QStringList{};
    // As isql-fb reads it: SET TERM without a terminator before the one in force goes back to
    // ";", also when it is written as "set term ^;" while "^" is in force.
    QTest::newRow("set term without a new terminator")
        << QStringLiteral("SET TERM ;\nCREATE TABLE A (X INT);")
        << StatementList{st(CreateTable, 12, 34, "A")} << QStringList{};
    // The "^" at 23 closes the second SET TERM and ";" is in force again, so the ";" at 24 ends an
    // empty statement. The first table therefore starts at 25, on the line break. After the last
    // SET TERM, closed by "$$" on a line of its own, the break is skipped and the second table
    // starts at 76.
    QTest::newRow("set term to the terminator in force")
        << QStringLiteral("SET TERM ^ ;\nset term ^;\nCREATE TABLE A (X INT);\nSET TERM $$ ;\nSET TERM\n$$\nCREATE TABLE B (X INT);")
        << StatementList{st(CreateTable, 25, 48, "A"), st(CreateTable, 76, 98, "B")} << QStringList{};
    // The trailing comment is part of the first statement: it fills 37 to 44 and the end is 45,
    // the real terminator. The line comment goes to the UPDATE, which starts at 46 with the line
    // break before that comment.
    QTest::newRow("terminators inside literals and comments")
        << QStringLiteral("INSERT INTO T VALUES ('a;b', \"c;d\") /* x; */;\n-- note; here\nUPDATE T SET A = 1;")
        << StatementList{st(Insert, 1, 45, "T"), st(Update, 46, 79, "T")} << QStringList{};
    // As isql-fb: a terminator right after a word or a bracket ends the statement, in the letter
    // case it was set in; one of letters is not taken inside a longer word, where isql-fb cuts it.
    QTest::newRow("terminators of letters and of dollars")
        << QStringLiteral("SET TERM GO ;\nCREATE TABLE CATEGORY (GOAL INT)GO\nSELECT 1 AS go FROM RDB$DATABASE GO\n"
                          "SET TERM $$ GO\nCREATE PROCEDURE P AS BEGIN END$$\nSET TERM ; $$\nDROP TABLE C;")
        << StatementList{st(CreateTable, 15, 47, "CATEGORY"), st(Other, 49, 82), st(CreateProcedure, 101, 132, "P"),
                         st(DropTable, 149, 161, "C")}
        << QStringList{};
    // A doubled quote is one character of the literal or name and does not close it. The object
    // name is expected as written, with its outer quotes and the doubled one inside, since the
    // quotes decide whether letter case counts.
    QTest::newRow("doubled quotes stay inside a literal")
        << QStringLiteral("INSERT INTO T VALUES ('it''s; fine');DELETE FROM \"T\"\"x\";")
        << StatementList{st(Insert, 1, 37, "T"), st(Delete, 38, 56, "\"T\"\"x\"")} << QStringList{};
    // V is created as a view at the top of the script, and the grant that says TABLE V is expected
    // as GrantView, while the one on T gives GrantTable. The CREATE VIEW is there for that grant:
    // without it the row would no longer show how a view is told from a table.
    QTest::newRow("grants and revokes")
        << QStringLiteral("CREATE VIEW V AS SELECT 1 FROM RDB$DATABASE;\n"
                          "GRANT SELECT ON T TO U;\nGRANT SELECT ON TABLE V TO U;\nGRANT R1 TO U;\n"
                          "REVOKE EXECUTE ON PROCEDURE P FROM U;\nGRANT EXECUTE ON PROCEDURE P TO U;")
        << StatementList{st(CreateView, 1, 44, "V"), st(GrantTable, 45, 68, "T"), st(GrantView, 69, 98, "V"),
                         st(GrantRole, 99, 113, "R1"), st(RevokeProcedure, 114, 151, "P"),
                         st(GrantProcedure, 152, 186, "P")}
        << QStringList{};
    // The words between CREATE and INDEX must not be taken for the kind or the name. The
    // statements follow each other without a blank, so each start is the previous end plus one.
    QTest::newRow("unique desc index")
        << QStringLiteral("CREATE UNIQUE DESC INDEX IX1 ON T (A);CREATE ASC INDEX IX2 ON T (A);CREATE INDEX IX3 ON T(A);")
        << StatementList{st(CreateIndex, 1, 38, "IX1"), st(CreateIndex, 39, 68, "IX2"), st(CreateIndex, 69, 93, "IX3")}
        << QStringList{};
    // Other has no object name but keeps its range, so such a statement can still be run. UPDATE
    // OR INSERT belongs here although it begins like an Update, and so does EXECUTE BLOCK.
    QTest::newRow("unclassified statements stand alone")
        << QStringLiteral("SELECT * FROM T;\nSET ROLE R;\nCOMMENT ON TABLE T IS 'x';\n"
                          "UPDATE OR INSERT INTO T (A) VALUES (1) MATCHING (A);\nEXECUTE BLOCK AS BEGIN END;")
        << StatementList{st(Other, 1, 16), st(Other, 17, 28), st(Other, 29, 55), st(Other, 56, 108),
                         st(Other, 109, 136)}
        << QStringList{};
    // CREATE OR ALTER and RECREATE share the kind of the plain CREATE, and SEQUENCE is read as
    // another word for GENERATOR. Whoever needs to tell these forms apart has to look at the text,
    // not at the kind.
    QTest::newRow("create or alter, recreate, sequence")
        << QStringLiteral("CREATE OR ALTER PROCEDURE P AS BEGIN END;RECREATE TABLE T (A INT);CREATE SEQUENCE G;DROP SEQUENCE G;")
        << StatementList{st(CreateProcedure, 1, 41, "P"), st(CreateTable, 42, 66, "T"),
                         st(CreateGenerator, 67, 84, "G"), st(DropGenerator, 85, 100, "G")}
        << QStringList{};
    // What stands in the name differs by kind: the file literal with its quotes and doubled
    // apostrophes for CONNECT and CREATE DATABASE, the word DIALECT instead of the number for SET
    // SQL DIALECT, the value for SET NAMES and SET AUTODDL, and the column rather than its table
    // for DESCRIBE FIELD. ROLLBACK and DROP DATABASE have none.
    QTest::newRow("client commands")
        << QStringLiteral("CONNECT 'x.fdb' USER 'A';CREATE DATABASE 'a''b.fdb';SET SQL DIALECT 3;SET NAMES UTF8;"
                          "SET AUTODDL OFF;DESCRIBE FIELD C TABLE T 'x';ROLLBACK;DROP DATABASE;")
        << StatementList{st(Connect, 1, 25, "'x.fdb'"), st(CreateDatabase, 26, 52, "'a''b.fdb'"),
                         st(SetSqlDialect, 53, 70, "DIALECT"), st(SetNames, 71, 85, "UTF8"),
                         st(SetAutoDdl, 86, 101, "OFF"), st(DescribeField, 102, 130, "C"), st(Rollback, 131, 139),
                         st(DropDatabase, 140, 153)}
        << QStringList{};
    // For an isql-fb command the name is the command as typed, "SET TRANS" and not the full word,
    // without its arguments. ScriptKind::IsqlCommand is written in full because IsqlCommand is
    // also the type ReadIsqlCommand returns, and the short name would be ambiguous here.
    QTest::newRow("isql-fb's commands, shortened as isql-fb allows")
        << QStringLiteral("SET TERMIN ^ ;\nCREATE TABLE A (X INT)^\nSET TERM ; ^\nSET AUTOD OFF;SET TRANS;SHOW TABLES;IN x.sql;")
        << StatementList{st(CreateTable, 16, 38, "A"), st(SetAutoDdl, 53, 66, "OFF"), st(ScriptKind::IsqlCommand, 67, 76, "SET TRANS"),
                         st(ScriptKind::IsqlCommand, 77, 88, "SHOW"), st(ScriptKind::IsqlCommand, 89, 97, "IN")}
        << QStringList{};
    // Text after the last terminator is not handed out as a statement, even when it is complete
    // SQL. The tests that scan a single statement append a ";" for this reason.
    QTest::newRow("no last terminator")
        << QStringLiteral("CREATE TABLE A (X INT);\nCREATE TABLE B (X INT)")
        << StatementList{st(CreateTable, 1, 23, "A")}
        << QStringList{QStringLiteral("The last statement has no terminator and was not run")};
    // The open comment swallows the ";" and the table behind it. It gives one warning, its own;
    // the one about a missing last terminator does not come on top of it.
    QTest::newRow("unterminated comment")
        << QStringLiteral("CREATE TABLE A (X INT);\n/* open ; CREATE TABLE B (X INT);")
        << StatementList{st(CreateTable, 1, 23, "A")} << QStringList{QStringLiteral("Unterminated comment")};
    // The apostrophe opens a literal that takes in the ";" too, so no statement is left to return
    // and the warning is the only result.
    QTest::newRow("unterminated literal")
        << QStringLiteral("INSERT INTO T VALUES ('a;);\n")
        << StatementList{} << QStringList{QStringLiteral("Unterminated string literal")};
    // A terminator with nothing but blanks and comments before it gives no statement. Such a piece
    // still moves the start along: the ";" at 16 ends one, so COMMIT starts at 17.
    QTest::newRow("empty statements and comments only")
        << QStringLiteral(";;/* c */ -- d\n;COMMIT;") << StatementList{st(Commit, 17, 23)} << QStringList{};
    // A NUL byte is a blank between statements and a character inside a literal: the scan goes on.
    QTest::newRow("NUL bytes")
        << QStringLiteral("CREATE TABLE A (X INT);") + QChar(0) + QStringLiteral("\nINSERT INTO T VALUES ('a") + QChar(0)
               + QStringLiteral("b');\nCREATE TABLE B (X INT);")
        << StatementList{st(CreateTable, 1, 23, "A"), st(Insert, 24, 54, "T"), st(CreateTable, 55, 78, "B")}
        << QStringList{};
    // GLOBAL TEMPORARY is passed over on the way to TABLE, and the COMMIT inside the table's own
    // clause starts nothing. ALTER SEQUENCE is a SetGenerator, whereas ALTER VIEW has no kind of
    // its own here and is Other.
    QTest::newRow("global temporary table, alter sequence, alter view")
        << QStringLiteral("CREATE GLOBAL TEMPORARY TABLE G (X INT) ON COMMIT PRESERVE ROWS;ALTER SEQUENCE S RESTART WITH 5;"
                          "ALTER VIEW V AS SELECT 1 FROM RDB$DATABASE;")
        << StatementList{st(CreateTable, 1, 64, "G"), st(SetGenerator, 65, 96, "S"), st(Other, 97, 139)}
        << QStringList{};
}

// The ddl flag is separate from the kind. ALTER VIEW is of kind Other in parse_data and yet DDL
// here, so code that has to know whether a statement changes metadata must use the flag and not a
// list of kinds.
void tst_ScriptScanner::ddlStatements_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("ddl");
    // The first word does not settle the answer: SET GENERATOR and SET STATISTICS count as DDL,
    // while SET TRANSACTION in the list below does not. Comments before the first word have no
    // influence, as the CREATE INDEX entry shows.
    const QStringList ddl{
        "CREATE GLOBAL TEMPORARY TABLE G (X INT)", "create or alter view V as select 1 from rdb$database",
        "ALTER VIEW V AS SELECT 2 FROM RDB$DATABASE", "RECREATE TABLE T (X INT)",
        "CREATE FUNCTION F (A INT) RETURNS INT AS BEGIN RETURN A; END", "ALTER FUNCTION F RETURNS INT AS BEGIN END",
        "CREATE PACKAGE P AS BEGIN END", "CREATE PACKAGE BODY P AS BEGIN END", "DROP PACKAGE P",
        "ALTER SEQUENCE S RESTART WITH 1", "SET GENERATOR G TO 1", "COMMENT ON TABLE T IS 'x'",
        "/* lead */ -- line\nCREATE INDEX I ON T (X)", "DROP TABLE T", "ALTER DATABASE ADD DIFFERENCE FILE 'x'",
        "DECLARE EXTERNAL FUNCTION F RETURNS INT ENTRY_POINT 'f' MODULE_NAME 'm'", "DECLARE FILTER F",
        "GRANT SELECT ON T TO U", "REVOKE ALL ON T FROM U", "CREATE USER U PASSWORD 'p'", "ALTER USER U SET FIRSTNAME 'x'",
        "SET STATISTICS INDEX I", "CREATE COLLATION C FOR UTF8 FROM UNICODE", "CREATE ROLE R", "ALTER CHARACTER SET UTF8 SET DEFAULT COLLATION UNICODE"};
    // The two literals of the MERGE entry have no comma between them and join into one statement.
    // Adding a comma there would turn it into two broken rows.
    const QStringList data{"SELECT * FROM T", "WITH A AS (SELECT 1 X FROM RDB$DATABASE) SELECT * FROM A",
                           "INSERT INTO T VALUES (1)", "UPDATE T SET X = 1", "DELETE FROM T",
                           "UPDATE OR INSERT INTO T (X) VALUES (1) MATCHING (X)", "MERGE INTO T USING S ON 1 = 1 WHEN "
                           "MATCHED THEN DELETE", "EXECUTE PROCEDURE P", "EXECUTE BLOCK AS BEGIN END",
                           "SET TRANSACTION", "SAVEPOINT S1", "RELEASE SAVEPOINT S1", "ROLLBACK TO SAVEPOINT S1"};
    // A row is named by the first 40 characters of its statement, with line breaks turned into
    // blanks so that the name stays on one line of the test's output. Statements that differ only
    // after that point would get the same name.
    for (const QString& statement : ddl)
        QTest::newRow(qPrintable(statement.left(40).replace(u'\n', u' '))) << statement << true;
    for (const QString& statement : data)
        QTest::newRow(qPrintable(statement.left(40).replace(u'\n', u' '))) << statement << false;
}

void tst_ScriptScanner::ddlStatements()
{
    QFETCH(QString, statement);
    QFETCH(bool, ddl);
    // The ";" is added because next() hands out only statements that a terminator ends; without it
    // the QVERIFY below would fail for every row.
    ScriptScanner scanner(std::make_unique<TextScriptSource>(statement + u';'));
    ScannedStatement scanned;
    QVERIFY(scanner.next(scanned));
    // Classification works from the head tokens the scanner collected, not from the text, so a
    // comment before the first word does not have to be stripped by the caller.
    QCOMPARE(classifyStatement(scanned.head).ddl, ddl);
}

void tst_ScriptScanner::parse()
{
    QFETCH(QString, script);
    QFETCH(StatementList, expected);
    QFETCH(QStringList, warnings);
    // Every chunk size gives the same statements: tokens crossing a boundary are read whole.
    for (const qint64 chunk : {qint64(1), qint64(3), qint64(7), ScriptScanner::DefaultChunkSize}) {
        const ParsedScript parsed = parseScript(script, chunk);
        QCOMPARE(parsed.statements, expected);
        QStringList messages;
        for (const ScriptWarning& warning : parsed.warnings)
            messages.append(warning.message);
        // Comparing whole lists also fails a row that gives a warning too many, so an empty list
        // in the row means the script must scan without any.
        QCOMPARE(messages, warnings);
    }
}

void tst_ScriptScanner::texts()
{
    // The text sent for a statement is startPos..endPos-1: leading comments in, terminator out.
    const QString script = QString::fromLatin1(procedureScript) + QStringLiteral("/* lead */ INSERT INTO T VALUES (1) ;");
    // Chunks of five characters make every returned text longer than one chunk, so each must be
    // put together from several reads.
    ScriptScanner scanner(std::make_unique<TextScriptSource>(script), 5);
    ScannedStatement statement;
    QStringList texts;
    while (scanner.next(statement)) {
        // startPos counts from 1 and QString from 0, hence the minus one. For COMMIT this is
        // mid(77, 6), as its range is 78 to 84.
        QCOMPARE(statement.text, script.mid(statement.startPos - 1, statement.endPos - statement.startPos));
        texts.append(statement.text);
    }
    // COMMIT follows a SET TERM line and comes without a line break, while the INSERT follows an
    // ordinary terminator and keeps the one before its comment. The blank before the last ";" is
    // gone.
    QCOMPARE(texts, (QStringList{QStringLiteral("CREATE PROCEDURE P AS\nBEGIN\n  X = 1;\n  Y = 2;\nEND"),
                                 QStringLiteral("COMMIT"), QStringLiteral("\n/* lead */ INSERT INTO T VALUES (1)")}));
    // The terminator is the scanner's running state. After the script it is ";" again because the
    // second SET TERM was carried out, although neither SET TERM was returned as a statement.
    QCOMPARE(scanner.terminator(), QStringLiteral(";"));
}

void tst_ScriptScanner::alternativeQuotesAreReadAsTheServerReadsThem_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    // If q'{ were not known, the apostrophe of "it's" would close the literal and the DELETE would
    // come out as a statement of its own. The literal ends at a closing brace directly followed by
    // an apostrophe; the apostrophe in front of the brace does not count.
    QTest::newRow("braces around an apostrophe, a terminator and a statement")
        << QStringLiteral("INSERT INTO T (ID, V) VALUES (1, q'{it's; DELETE FROM KEEP_ME; '}');\nCOMMIT;")
        << QStringList{QStringLiteral("INSERT INTO T (ID, V) VALUES (1, q'{it's; DELETE FROM KEEP_ME; '}')"),
                       QStringLiteral("COMMIT")};
    // The character after q' picks the closing one: brackets close with their counterpart,
    // anything else with itself, also a blank, a line break or an apostrophe. In q'{}}' the first
    // brace is followed by another brace and so is content; the second is followed by the
    // apostrophe and closes.
    QTest::newRow("every delimiter, right after a bracket or a comma")
        << QStringLiteral("INSERT INTO Q VALUES (q'(a;')'),Q'[;']',q'<';>',q'!;'!',q'x;'x',q' ;' ',q'';'','x');\n"
                          "INSERT INTO Q VALUES (q'{}}'); INSERT INTO Q VALUES (q'\n;\n');\nDELETE FROM Q;")
        << QStringList{QStringLiteral("INSERT INTO Q VALUES (q'(a;')'),Q'[;']',q'<';>',q'!;'!',q'x;'x',q' ;' ',q'';'','x')"),
                       QStringLiteral("INSERT INTO Q VALUES (q'{}}')"), QStringLiteral("INSERT INTO Q VALUES (q'\n;\n')"),
                       QStringLiteral("DELETE FROM Q")};
    // A name that ends in q, then a literal: the server reads no q-string in it either.
    QTest::newRow("q at the end of a name")
        << QStringLiteral("SELECT xq';' FROM T;\nCOMMIT;")
        << QStringList{QStringLiteral("SELECT xq';' FROM T"), QStringLiteral("COMMIT")};
    // The body holds both an apostrophe and the "^" in force, so the scanner has to look for the
    // end of the q-string before it looks for a terminator. The "^" after END is the first one
    // that counts.
    QTest::newRow("a procedure's q-string holding the terminator in force")
        << QStringLiteral("SET TERM ^ ;\nCREATE PROCEDURE P AS DECLARE S VARCHAR(40) = q'{it's ^ DELETE FROM KEEP_ME; }'; "
                          "BEGIN END^\nSET TERM ; ^\nCOMMIT;")
        << QStringList{QStringLiteral("CREATE PROCEDURE P AS DECLARE S VARCHAR(40) = q'{it's ^ DELETE FROM KEEP_ME; }'; "
                                      "BEGIN END"),
                       QStringLiteral("COMMIT")};
}

// The statements end where isql-fb ends them, whatever the chunks the script is read in.
void tst_ScriptScanner::alternativeQuotesAreReadAsTheServerReadsThem()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    // At sizes 1 and 2 the q, its apostrophe and the delimiter can fall into different reads, as
    // can the closing delimiter and the apostrophe after it.
    for (const qint64 chunk : {qint64(1), qint64(2), qint64(5), ScriptScanner::DefaultChunkSize}) {
        ScriptScanner scanner(std::make_unique<TextScriptSource>(script), chunk);
        QStringList warnings;
        // Warnings are reported while next() runs, so the sink is set before the first call.
        // Comparing them after the loop is complete because the loop scans to the end of the
        // script.
        scanner.setWarningSink([&](const ScriptWarning& warning) { warnings << warning.message; });
        ScannedStatement statement;
        QStringList texts;
        // Trimming drops the line break or blank that a statement carries over from behind the
        // previous terminator; the rows are written without it.
        while (scanner.next(statement))
            texts.append(statement.text.trimmed());
        QCOMPARE(texts, statements);
        QCOMPARE(warnings, QStringList());
    }
}

void tst_ScriptScanner::alternativeQuoteOpenedBeyondAsciiKeepsTheRest_data()
{
    QTest::addColumn<QString>("script");
    // The "--')" behind the DELETE gives one more apostrophe. Ending the q-string at its second
    // letter, or pairing the apostrophes in some other way, would set the DELETE or the COMMIT
    // free as statements.
    QTest::newRow("Cyrillic") << QStringLiteral("INSERT INTO T VALUES (2, q'\u0436 x \u0436'); DELETE FROM KEEP_ME; --');\nCOMMIT;");
    QTest::newRow("euro sign") << QStringLiteral("INSERT INTO T VALUES (2, q'\u20ac x \u20ac'); DELETE FROM KEEP_ME; --');\nCOMMIT;");
    // This delimiter takes two UTF-16 units in a QString, unlike the letter and the euro sign
    // above, so looking at one unit does not show the whole character.
    QTest::newRow("emoji") << QStringLiteral("INSERT INTO T VALUES (2, q'\U0001F600 x \U0001F600'); DELETE FROM KEEP_ME;\nCOMMIT;");
}

// isql-fb never finds the end of such a q-string and runs nothing after it; the server reads the
// text after q as ordinary literals. No statement after it may run on its own.
void tst_ScriptScanner::alternativeQuoteOpenedBeyondAsciiKeepsTheRest()
{
    QFETCH(QString, script);
    for (const qint64 chunk : {qint64(1), qint64(3), ScriptScanner::DefaultChunkSize}) {
        ScriptScanner scanner(std::make_unique<TextScriptSource>(script), chunk);
        QStringList warnings;
        scanner.setWarningSink([&](const ScriptWarning& warning) { warnings << warning.message; });
        ScannedStatement statement;
        QStringList texts;
        while (scanner.next(statement))
            texts.append(statement.text.trimmed());
        // This loop says nothing when no statement came out at all; the comparison of the warnings
        // below then carries the test. What is not allowed is a statement that begins with the
        // DELETE or COMMIT behind the q-string.
        for (const QString& text : texts)
            QVERIFY2(!text.startsWith(QLatin1String("DELETE")) && !text.startsWith(QLatin1String("COMMIT")), qPrintable(text));
        // Exactly one warning is expected, which also shows that the scanner took the rest of the
        // script as an open literal.
        QCOMPARE(warnings, QStringList{QStringLiteral("Unterminated string literal")});
    }
}

// In a script of a single-byte set isql-fb reads the letter as the byte it is, which ends the
// q-string with an apostrophe after it; what follows is statements of their own.
void tst_ScriptScanner::alternativeQuoteOpenedBeyondAsciiEndsInSingleByteText()
{
    // The first q-string holds a ";" and the last one an apostrophe, so reading either as an
    // ordinary literal would cut the script elsewhere. The "--')" between them is now a real
    // comment, and its apostrophe and ";" must have no effect.
    const QString script = QStringLiteral("INSERT INTO T VALUES (2, q'\u0436 x; \u0436'); DELETE FROM KEEP_ME; "
                                          "--');\nINSERT INTO T VALUES (3, Q'\u20acit's\u20ac');");
    for (const qint64 chunk : {qint64(1), qint64(3), ScriptScanner::DefaultChunkSize}) {
        ScriptScanner scanner(std::make_unique<TextScriptSource>(script), chunk);
        // The mode is set before the first next() since it decides how the q-strings are read. The
        // script is the same kind of QString as in the test above; only this flag makes the letter
        // a valid delimiter.
        scanner.setSingleByteText(true);
        QStringList warnings;
        scanner.setWarningSink([&](const ScriptWarning& warning) { warnings << warning.message; });
        ScannedStatement statement;
        QStringList texts;
        while (scanner.next(statement))
            texts.append(statement.text.trimmed());
        // Three statements, not four: the comment with its ";" belongs to the second INSERT, which
        // begins with it.
        QCOMPARE(texts, (QStringList{QStringLiteral("INSERT INTO T VALUES (2, q'\u0436 x; \u0436')"),
                                     QStringLiteral("DELETE FROM KEEP_ME"),
                                     QStringLiteral("--');\nINSERT INTO T VALUES (3, Q'\u20acit's\u20ac')")}));
        QCOMPARE(warnings, QStringList());
    }
    // The answer goes by the character set's name. NONE counts as a single-byte set, while UTF8
    // and SJIS_0208, which write some characters in several bytes, do not.
    QVERIFY(ScriptScanner::isSingleByteSet(QStringLiteral("WIN1251")));
    QVERIFY(ScriptScanner::isSingleByteSet(QStringLiteral("NONE")));
    QVERIFY(!ScriptScanner::isSingleByteSet(QStringLiteral("UTF8")));
    QVERIFY(!ScriptScanner::isSingleByteSet(QStringLiteral("SJIS_0208")));
}

void tst_ScriptScanner::largeScriptStreamed()
{
    // A source that hands out many statements piece by piece: the scanner keeps only a window.
    class Repeating final : public ScriptSource {
    public:
        // An empty string is the sign that the source has ended, so a source may not return one
        // earlier. The length asked for is ignored here: each read gives one line of 30 characters
        // although the scanner asks by its chunk size, and the scanner has to work with whatever
        // length comes.
        QString read(qint64 maxChars) override
        {
            if (m_left == 0)
                return {};
            --m_left;
            Q_UNUSED(maxChars);
            return QStringLiteral("INSERT INTO T VALUES ('x;y');\n");
        }
        // The number of lines still to hand out. At 30 characters each, the whole script has
        // 6,000,000 characters.
        int m_left = 200000;
    };
    ScriptScanner scanner(std::make_unique<Repeating>(), 1000, false);
    ScannedStatement statement;
    qint64 count = 0;
    qint64 lastStart = 0;
    // Only the count and the last start are kept, so the test itself does not gather the script in
    // memory either.
    while (scanner.next(statement)) {
        ++count;
        lastStart = statement.startPos;
    }
    QCOMPARE(count, qint64(200000));
    // Each statement starts right after the previous terminator, at its line break.
    QCOMPARE(lastStart, qint64(199999) * 30);
}

// The three outcomes are told apart by two columns: a text and no error is a converted statement,
// no text and no error means there is nothing to convert to, and a message means the statement was
// refused.
void tst_ScriptScanner::describeToCommentOn_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("error");
    // The literal is carried over as written, with its doubled apostrophe, and the comment marks
    // inside it are text. The name is upper-cased because it has no quotes.
    QTest::newRow("table") << QStringLiteral("DESCRIBE TABLE orders 'It''s /* kept */ here'")
                           << QStringLiteral("COMMENT ON TABLE ORDERS IS 'It''s /* kept */ here'") << QString();
    QTest::newRow("quoted table") << QStringLiteral("DESCRIBE TABLE \"My \"\"T\"\"\" 'x'")
                                  << QStringLiteral("COMMENT ON TABLE \"My \"\"T\"\"\" IS 'x'") << QString();
    // FUNCTION becomes EXTERNAL FUNCTION in the result, and the comment between the name and the
    // literal disappears.
    QTest::newRow("function") << QStringLiteral("DESCRIBE FUNCTION f /* c */ 'x'")
                              << QStringLiteral("COMMENT ON EXTERNAL FUNCTION F IS 'x'") << QString();
    // DESCRIBE names the column first and its table second, while COMMENT ON wants the table in
    // front: c and t become T.C. Parameters and their procedures are turned round in the same way.
    QTest::newRow("column") << QStringLiteral("DESCRIBE FIELD c TABLE t 'About c'")
                            << QStringLiteral("COMMENT ON COLUMN T.C IS 'About c'") << QString();
    QTest::newRow("quoted column") << QStringLiteral("DESCRIBE FIELD \"c\" TABLE \"Quoted T\" 'About c'")
                                   << QStringLiteral("COMMENT ON COLUMN \"Quoted T\".\"c\" IS 'About c'") << QString();
    QTest::newRow("parameter") << QStringLiteral("DESCRIBE PARAMETER a PROCEDURE p 'In'")
                               << QStringLiteral("COMMENT ON PARAMETER P.A IS 'In'") << QString();
    // An empty literal gives an empty text without an error, so a caller has to look at both
    // before it takes the empty text for a failure.
    QTest::newRow("empty description") << QStringLiteral("DESCRIBE TABLE t ''") << QString() << QString();
    QTest::newRow("column without owner") << QStringLiteral("DESCRIBE FIELD c 'x'") << QString()
                                          << QStringLiteral("Incorrect DESCRIBE statement!");
    // Each name is read on its own: quoted keeps its case, unquoted is upper-cased.
    QTest::newRow("lower-case column of a quoted table")
        << QStringLiteral("DESCRIBE FIELD c TABLE \"Quoted T\" 'About c'")
        << QStringLiteral("COMMENT ON COLUMN \"Quoted T\".C IS 'About c'") << QString();
    QTest::newRow("quoted column of a lower-case table")
        << QStringLiteral("DESCRIBE FIELD \"c\" TABLE t 'About c'")
        << QStringLiteral("COMMENT ON COLUMN T.\"c\" IS 'About c'") << QString();
    // The description must be looked for after the whole quoted name; a search for the first
    // apostrophe would start inside "It's".
    QTest::newRow("apostrophe in a quoted name") << QStringLiteral("DESCRIBE TABLE \"It's\" 'x'")
                                                << QStringLiteral("COMMENT ON TABLE \"It's\" IS 'x'") << QString();
    // The literal in the line comment must not be taken as the description, which stands only on
    // the next line.
    QTest::newRow("line comments before and inside")
        << QStringLiteral("-- about orders\nDESCRIBE TABLE orders -- 'not this'\n 'This'")
        << QStringLiteral("COMMENT ON TABLE ORDERS IS 'This'") << QString();
}

void tst_ScriptScanner::describeToCommentOn()
{
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    QFETCH(QString, error);
    // The ";" is for the parser alone. The conversion below gets the statement without it,
    // together with the kind the parser found, so both have to come from the same text.
    const QList<ScriptStatement> parsed = parseScript(statement + u';').statements;
    QCOMPARE(parsed.size(), 1);
    const kito::Result<QString> comment = DescribeToCommentOn(parsed.first().kind, statement, 3);
    // valueOr turns a failure into an empty text, which by itself looks like the empty
    // description; the comparison of the message below tells the two apart.
    QCOMPARE(comment.valueOr(QString()), expected);
    QCOMPARE(comment.errorMessage(), error);
}

void tst_ScriptScanner::describeToCommentOnInDialectOne()
{
    // Dialect 1 reads no quoted names: T1 stands bare, and a name that needs quotes is refused.
    const auto comment = [](const QString& statement) {
        // first() needs a statement in the list, which holds because the ";" is appended and each
        // text used here is a full DESCRIBE.
        return DescribeToCommentOn(parseScript(statement + u';').statements.first().kind, statement, 1);
    };
    QCOMPARE(comment(QStringLiteral("DESCRIBE TABLE t1 'x'")).valueOr(QString()), QStringLiteral("COMMENT ON TABLE T1 IS 'x'"));
    QCOMPARE(comment(QStringLiteral("DESCRIBE FIELD k1 TABLE t1 'y'")).valueOr(QString()),
             QStringLiteral("COMMENT ON COLUMN T1.K1 IS 'y'"));
    // Without its quotes the name would no longer be one name, so there is no dialect 1 text to
    // convert to. The message has to mention the dialect for the user to see why.
    const kito::Result<QString> refused = comment(QStringLiteral("DESCRIBE TABLE \"It's\" 'x'"));
    QVERIFY(!refused);
    QVERIFY2(refused.errorMessage().contains(QStringLiteral("dialect 1")), qPrintable(refused.errorMessage()));
}

void tst_ScriptScanner::connectionClauses()
{
    // Values come back decoded: the outer quotes are gone and the doubled apostrophe of the path
    // is a single one. This differs from the object name parse expects for CONNECT, which keeps
    // the literal as written.
    const ConnectClauses connect = ReadConnectClauses(
        QStringLiteral("CONNECT /* db */ 'host:/data/a''b.fdb' USER \"SYSDBA\" PASSWORD 'pw' ROLE 'R1'"));
    QCOMPARE(connect.database, QStringLiteral("host:/data/a'b.fdb"));
    QCOMPARE(connect.user, QStringLiteral("SYSDBA"));
    QCOMPARE(connect.password, QStringLiteral("pw"));
    QCOMPARE(connect.role, QStringLiteral("R1"));
    // As isql-fb reads a role: single quotes give the upper-cased name, double quotes the name as written.
    QCOMPARE(ReadConnectClauses(QStringLiteral("CONNECT 'a.fdb' ROLE 'reader'")).role, QStringLiteral("READER"));
    // Inside double quotes the doubled mark stands for one, so the written name Mixed ""q"" is
    // read as Mixed "q" and keeps its letter case.
    QCOMPARE(ReadConnectClauses(QStringLiteral("CONNECT 'a.fdb' ROLE \"Mixed \"\"q\"\"\"")).role,
             QStringLiteral("Mixed \"q\""));
    // A USER inside the file name is not a clause.
    QCOMPARE(ReadConnectClauses(QStringLiteral("CONNECT '/tmp/USER ''x''.fdb'")).user, QString());
    // The file, user and password are taken from literals as they stand, while the character set
    // is a bare word and comes back in upper case. PAGE_SIZE between the clauses must not stop the
    // reading.
    const CreateDatabaseClauses create = ReadCreateDatabaseClauses(
        QStringLiteral("CREATE DATABASE '/tmp/x.fdb' USER 'A' PASSWORD 'B' PAGE_SIZE 8192 DEFAULT CHARACTER SET utf8"));
    QCOMPARE(create.file, QStringLiteral("/tmp/x.fdb"));
    QCOMPARE(create.user, QStringLiteral("A"));
    QCOMPARE(create.password, QStringLiteral("B"));
    QCOMPARE(create.characterSet, QStringLiteral("UTF8"));
    // The colon alone does not decide: after a single letter it belongs to a drive and the result
    // is 0, after a longer host name it is 1, and a host written as a numeric address gives 4.
    QCOMPARE(ClassifyConnectionString(QStringLiteral("C:\\data\\x.fdb")), 0);
    QCOMPARE(ClassifyConnectionString(QStringLiteral("server:C:\\x.fdb")), 1);
    QCOMPARE(ClassifyConnectionString(QStringLiteral("\\\\server\\x.fdb")), 2);
    QCOMPARE(ClassifyConnectionString(QStringLiteral("server@x.fdb")), 3);
    QCOMPARE(ClassifyConnectionString(QStringLiteral("127.0.0.1:/data/x.fdb")), 4);
    // The result is empty when the form is accepted and holds some text when it is not. A plain
    // path and a host with a colon pass; the form with two leading backslashes does not.
    QVERIFY(UnsupportedConnectionString(QStringLiteral("/data/x.fdb")).isEmpty());
    QVERIFY(UnsupportedConnectionString(QStringLiteral("localhost:/data/x.fdb")).isEmpty());
    QVERIFY(!UnsupportedConnectionString(QStringLiteral("\\\\server\\x.fdb")).isEmpty());
    // A removed comment leaves blank space behind, so the words on its two sides do not grow
    // together. Comment marks inside a literal or a quoted name are left alone.
    QCOMPARE(RemoveScriptComments(QStringLiteral("a /* b */ 'c /* d */' \"/*\" e")),
             QStringLiteral("a    'c /* d */' \"/*\" e"));
    // A line comment is removed only up to its line break, which stays, so what follows remains on
    // its own line. The "--" inside the literal is text.
    QCOMPARE(RemoveScriptComments(QStringLiteral("-- x\na 'b -- c' -- d")), QStringLiteral(" \na 'b -- c'  "));
    // CONNECT and CREATE DATABASE after a line comment, and with one between their clauses.
    const ConnectClauses afterComment =
        ReadConnectClauses(QStringLiteral("-- the test database\nCONNECT 'a.fdb' -- USER 'no'\n USER 'yes'"));
    // The USER in the comment comes first, so clauses must be looked for only after the comments
    // are passed over; otherwise the user would be "no".
    QCOMPARE(afterComment.database, QStringLiteral("a.fdb"));
    QCOMPARE(afterComment.user, QStringLiteral("yes"));
    QCOMPARE(ReadCreateDatabaseClauses(QStringLiteral("-- This is a generated file\ncreate database 'employee.fdb'"))
                 .file,
             QStringLiteral("employee.fdb"));
}

void tst_ScriptScanner::statementLines()
{
    // Lines of positions of the statements as they come, across chunks the scanner drops.
    const QString script = QStringLiteral("A;\n\nB;\r\nC\n\nD;\nE;");
    // With chunks of two characters the text before a statement is soon dropped, so the scanner
    // has to keep count of the line breaks it has let go.
    ScriptScanner scanner(std::make_unique<TextScriptSource>(script), 2);
    ScannedStatement statement;
    QList<qint64> lines;
    while (scanner.next(statement))
        lines << scanner.lineOf(statement.startPos + statement.text.indexOf(statement.head.first().text));
    QCOMPARE(lines, (QList<qint64>{1, 3, 4, 7}));
}

void tst_ScriptScanner::scriptFileCharsets()
{
    // UTF-8 (and plain ASCII) is read as it is.
    const QByteArray utf8 = QStringLiteral("INSERT INTO T VALUES ('Привет');\n").toUtf8();
    // Valid UTF-8 needs no question to the user: even without a remembered set, which is the
    // second argument below, the answer is UTF8.
    QVERIFY(CheckScriptBytes(utf8).utf8);
    QCOMPARE(ScriptCharsetWithoutAsking(CheckScriptBytes(utf8), {}), QStringLiteral("UTF8"));
    // Cyrillic in WIN1251 is no UTF-8; its words of high bytes make WIN1251 the likely set.
    const QByteArray cyrillic = QByteArray("-- names\nINSERT INTO T VALUES ('") + QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2")
                                + QByteArray("');\n");
    // The check finds facts about the bytes and decides nothing: whether they are UTF-8, the first
    // line that is not, a set they look like and the set a SET NAMES in the script gives.
    const ScriptFileCheck check = CheckScriptBytes(cyrillic);
    QVERIFY(!check.utf8);
    QCOMPARE(check.firstInvalidLine, qint64(2));
    QCOMPARE(check.likelySet, QStringLiteral("WIN1251"));
    QVERIFY(check.setNames.isEmpty());
    // An empty answer means that the user has to be asked. The likely set is a guess and is not
    // used on its own; a remembered set, as on the next line, is enough.
    QCOMPARE(ScriptCharsetWithoutAsking(check, {}), QString());
    QCOMPARE(ScriptCharsetWithoutAsking(check, QStringLiteral("WIN1251")), QStringLiteral("WIN1251"));
    QCOMPARE(DecodeScriptBytes(cyrillic, QStringLiteral("WIN1251")).text,
             QStringLiteral("-- names\nINSERT INTO T VALUES ('Привет');\n"));
    // Read as UTF-8 the bytes become U+FFFD, and the line is named.
    const DecodedScript wrong = DecodeScriptBytes(cyrillic, QStringLiteral("UTF8"));
    // Decoding with the wrong set does not fail. It returns text with replacement characters, so a
    // caller has to look at unreadableLine before it lets such text be saved over the file.
    QVERIFY(wrong.text.contains(QChar::ReplacementCharacter));
    QCOMPARE(wrong.unreadableLine, qint64(2));
    // A Latin letter among ASCII ones: WIN1252 is likely; SET NAMES decides over the memory.
    const QByteArray western = QByteArray("/* SET NAMES WIN1251; */ SET NAMES win1252;\nINSERT INTO T VALUES ('M\xfcller');");
    const ScriptFileCheck named = CheckScriptBytes(western);
    QCOMPARE(named.likelySet, QStringLiteral("WIN1252"));
    QCOMPARE(named.setNames, QStringLiteral("WIN1252"));
    QCOMPARE(ScriptCharsetWithoutAsking(named, QStringLiteral("WIN1251")), QStringLiteral("WIN1252"));
    // Writing back: the set holds the text or the save is refused, naming the line.
    QCOMPARE(EncodeScriptText(QStringLiteral("-- names\nINSERT INTO T VALUES ('Привет');\n"), QStringLiteral("WIN1251"))
                 .valueOr({}),
             cyrillic);
    // The euro sign exists in WIN1251 and the Chinese character does not, so it is the latter that
    // makes the encoding fail. Nothing is replaced by a question mark: the whole save is refused.
    const kito::Result<QByteArray> refused =
        EncodeScriptText(QStringLiteral("SELECT 1;\nSELECT '€ 中' FROM RDB$DATABASE;"), QStringLiteral("WIN1251"));
    QVERIFY(!refused);
    QVERIFY2(refused.errorMessage().contains(QLatin1String("line 2")), qPrintable(refused.errorMessage()));
    QVERIFY(ScriptCharsets().startsWith(QStringLiteral("UTF8")));
    QVERIFY(ScriptCharsets().contains(QStringLiteral("WIN1251")));
    // UTF-8 whose last character the end cuts is still UTF-8 text: UTF8 is proposed, not the
    // single-byte set its Cyrillic or Latin letters would pass for, and the cut line is named.
    for (const QString& text : {QStringLiteral("SELECT 1 FROM RDB$DATABASE;\n-- Привет"), QStringLiteral("-- Müllé")}) {
        // The last character of both texts takes two bytes in UTF-8, so dropping one byte leaves
        // its lead byte alone at the end.
        const QByteArray cut = text.toUtf8().chopped(1);
        const ScriptFileCheck cutCheck = CheckScriptBytes(cut);
        QVERIFY(!cutCheck.utf8);
        QCOMPARE(cutCheck.likelySet, QStringLiteral("UTF8"));
        const DecodedScript read = DecodeScriptBytes(cut, cutCheck.likelySet);
        // The lone lead byte becomes one replacement character in the place of the letter it
        // began, and nothing before it changes. The line named is 2 for the first text and 1 for
        // the second.
        QCOMPARE(read.text, text.chopped(1) + QChar::ReplacementCharacter);
        QCOMPARE(read.unreadableLine, cutCheck.firstInvalidLine);
    }
}

void tst_ScriptScanner::scriptFileInPieces_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("charset");
    const QString cyrillic = QStringLiteral("-- имя\nSELECT 'Привет';\nSELECT 1;\n");
    QTest::newRow("UTF-8 with a byte order mark") << QByteArray("\xEF\xBB\xBF") + cyrillic.toUtf8()
                                                  << QStringLiteral("UTF8");
    QTest::newRow("UTF-8 across pieces")
        << QStringLiteral("SELECT '😀 中文 😀 中文 😀 中文 😀' FROM RDB$DATABASE;\n-- 😀😀😀😀😀😀\n").toUtf8()
        << QStringLiteral("UTF8");
    // An encoding that failed would give empty bytes here and a row that checks nothing;
    // scriptFileCharsets covers that this kind of text can be written in WIN1251.
    QTest::newRow("WIN1251") << EncodeScriptText(cyrillic, QStringLiteral("WIN1251")).valueOr({})
                             << QStringLiteral("WIN1251");
    // The same bytes under the wrong set: the conversion in pieces has to replace what it cannot
    // read exactly as the whole conversion does, and name the same line.
    QTest::newRow("WIN1251 read as UTF8") << EncodeScriptText(cyrillic, QStringLiteral("WIN1251")).valueOr({})
                                          << QStringLiteral("UTF8");
    // The length is given because a NUL would otherwise end the bytes at the first one. The
    // literal has 16 written characters, so 17 takes in its own closing NUL and the bytes end with
    // one.
    QTest::newRow("NUL bytes") << QByteArray("SELECT 'a\0b';\n\0\n", 17) << QStringLiteral("UTF8");
    // The converter for this set is not there on every system, so the row exists only where it is.
    // A run without the row is not a failure.
    if (fb::TextCodec(QStringLiteral("GB18030")).converts())
        QTest::newRow("GB18030 four-byte characters")
            << fb::TextCodec(QStringLiteral("GB18030")).encode(QStringLiteral("SELECT '😀 中文 😀';\n-- 😀\n"))
            << QStringLiteral("GB18030");
}

// Read piece by piece and converted piece by piece, a script file gives the bytes, the check and
// the text the whole file gives: characters cut by the end of a piece (the first line is longer
// than 20 bytes) come whole, and pieces end after a line feed, so that bytes the set cannot read
// are replaced as in the whole file. An editor's UTF-8 bytes read in pieces give the statements
// its text gives.
void tst_ScriptScanner::scriptFileInPieces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, charset);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("s.sql"));
    QFile file(path);
    // The size written is compared as well, and the file is closed before it is read again, so the
    // bytes are on disk and not in the buffer of this QFile.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    const kito::Result<ScriptFileBytes> read = ReadScriptFileBytes(path, {});
    QVERIFY2(read, qPrintable(read.errorMessage()));
    QCOMPARE(read.value().bytes, bytes);
    // The check that comes with the read was made while the pieces arrived. Each of its fields has
    // to equal the check of the whole, since a character, a line count or a SET NAMES can be
    // spread over two pieces.
    const ScriptFileCheck whole = CheckScriptBytes(bytes);
    QCOMPARE(read.value().check.utf8, whole.utf8);
    QCOMPARE(read.value().check.firstInvalidLine, whole.firstInvalidLine);
    QCOMPARE(read.value().check.setNames, whole.setNames);
    QCOMPARE(read.value().check.likelySet, whole.likelySet);

    const DecodedScript decoded = DecodeScriptBytes(bytes, charset);
    // A piece of 20 bytes divides the longer rows many times, while 1 << 20 is 1,048,576 bytes and
    // takes each row in one go. Both have to give the same bytes.
    for (const qsizetype piece : {qsizetype(20), qsizetype(1 << 20)}) {
        const kito::Result<Utf8Script> converted = DecodeScriptBytesToUtf8(read.value(), charset, {}, piece);
        QVERIFY2(converted, qPrintable(converted.errorMessage()));
        QCOMPARE(converted.value().utf8, decoded.text.toUtf8());
        QCOMPARE(converted.value().unreadableLine, decoded.unreadableLine);
    }
    const QByteArray utf8 = decoded.text.toUtf8();
    // Equal statements here mean equal positions, so the source over UTF-8 bytes has to count
    // positions in characters of the QString and not in bytes, even with chunks of 7.
    QCOMPARE(parseScript(std::make_unique<Utf8ScriptSource>(utf8), 7).statements,
             parseScript(QString::fromUtf8(utf8)).statements);
}

void tst_ScriptScanner::cutAndUnreadableBytesAreNamedAlike_data()
{
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<QString>("expected");
    const QString head = QStringLiteral("SELECT 1 FROM RDB$DATABASE;\n-- ");
    const QString tail = QStringLiteral("SELECT 2 FROM RDB$DATABASE;\n");
    // E2 82 are two bytes of a character that needs three. Both together become one replacement
    // character, not one for each byte.
    QTest::newRow("UTF8 cut at the end") << QStringLiteral("UTF8") << QByteArray("abc\xE2\x82") << qint64(1)
                                         << QStringLiteral("abc\uFFFD");
    // The rows follow the list of sets the program offers, so a set added there is covered without
    // a change here.
    for (const QString& charset : ScriptCharsets()) {
        const fb::TextCodec codec(charset);
        // A character the set writes in more than one byte, to cut.
        QByteArray character;
        QString written;
        // The candidates are tried in order and the first one the set writes in more than one byte
        // is taken. For a set of one byte per character none fits, and both character and written
        // stay empty.
        for (const QString& candidate : {QStringLiteral("中"), QStringLiteral("あ"), QStringLiteral("한"),
                                         QStringLiteral("Ж"), QStringLiteral("é"), QStringLiteral("😀")}) {
            const std::optional<QByteArray> encoded = codec.tryEncode(candidate);
            if (encoded && encoded->size() > 1) {
                character = *encoded;
                written = candidate;
                break;
            }
        }
        // For a single-byte set the character is empty, so the row is just the two ASCII lines; it
        // still shows that the set reads plain text without naming a line.
        const QByteArray whole = codec.encode(head) + character + codec.encode(QStringLiteral("\n") + tail);
        QTest::newRow(qPrintable(charset + QStringLiteral(" readable"))) << charset << whole << qint64(0)
                                                                          << head + written + u'\n' + tail;
        if (character.isEmpty())
            continue; // a set of one byte per character has nothing to cut
        // One byte less than the full character: one byte of two, or three of four. What follows
        // is encoded on its own, so the cut bytes stand directly before a line break, the end or a
        // blank.
        const QByteArray cut = character.chopped(1);
        // The line break has to survive. A decoder that took it as the missing byte would join the
        // two lines and shift the line numbers after it.
        QTest::newRow(qPrintable(charset + QStringLiteral(" cut in a line")))
            << charset << codec.encode(head) + cut + codec.encode(QStringLiteral("\n") + tail) << qint64(2)
            << head + QChar::ReplacementCharacter + u'\n' + tail;
        QTest::newRow(qPrintable(charset + QStringLiteral(" cut at the end")))
            << charset << codec.encode(head) + cut << qint64(2) << head + QChar::ReplacementCharacter;
        // The blank after the cut is read as itself.
        QTest::newRow(qPrintable(charset + QStringLiteral(" cut before a blank")))
            << charset << codec.encode(head) + cut + codec.encode(QStringLiteral(" ") + written + u'\n' + tail)
            << qint64(2) << head + QChar::ReplacementCharacter + u' ' + written + u'\n' + tail;
    }
}

// A file whose bytes the set cannot read, a character its end cuts among them, reads alike on
// every way in (a small file, a large file's pieces, a run from the file): each unreadable
// sequence is one U+FFFD, whatever the set's converter would make of it, the same line is named,
// and the text around it is kept.
void tst_ScriptScanner::cutAndUnreadableBytesAreNamedAlike()
{
    QFETCH(QString, charset);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, line);
    QFETCH(QString, expected);
    // The conversion of the whole serves as the reference: it is compared with the row first, and
    // the ways in below are then compared with it.
    const DecodedScript decoded = DecodeScriptBytes(bytes, charset);
    QCOMPARE(decoded.unreadableLine, line);
    QCOMPARE(decoded.text, expected);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("s.sql"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    const kito::Result<ScriptFileBytes> read = ReadScriptFileBytes(path, {});
    QVERIFY2(read, qPrintable(read.errorMessage()));
    // The check looks at the bytes as UTF-8, so its line can be held against the row only when
    // UTF8 is the set asked for.
    if (charset == QLatin1String("UTF8") && line > 0) {
        QVERIFY(!read.value().check.utf8);
        QCOMPARE(read.value().check.firstInvalidLine, line);
    }
    // With pieces of 7 bytes the first line alone spans several pieces, so the line number has to
    // be carried from one piece to the next.
    for (const qsizetype piece : {qsizetype(7), qsizetype(1 << 20)}) {
        const kito::Result<Utf8Script> converted = DecodeScriptBytesToUtf8(read.value(), charset, {}, piece);
        QVERIFY2(converted, qPrintable(converted.errorMessage()));
        QCOMPARE(converted.value().utf8, decoded.text.toUtf8());
        QCOMPARE(converted.value().unreadableLine, line);
    }
    FileScriptSource source(path, charset);
    QString run;
    // The loop ends at the first empty piece. The source therefore may not return an empty one
    // while bytes are still waiting, for example when a read ends in the middle of a character.
    for (QString piece = source.read(5); !piece.isEmpty(); piece = source.read(5))
        run += piece;
    QCOMPARE(run, decoded.text);
}

void tst_ScriptScanner::stoppedScriptFileRead()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("s.sql"));
    QFile file(path);
    // 3 << 20 is 3,145,728 bytes, three pieces of 1,048,576, so that there is something left to
    // read when the callback stops it.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(3 << 20, 'x')) == 3 << 20);
    file.close();
    // Stopped: a failure without a reason, after the first piece.
    qint64 asked = 0;
    // The callback is asked after a piece with the bytes done and the total; false stops the read.
    // The total is not negative, so the answer is false at the first call and a second call would
    // leave a larger number in asked.
    const kito::Result<ScriptFileBytes> stopped = ReadScriptFileBytes(path, [&asked](qint64 done, qint64 total) {
        asked = done;
        return total < 0;
    });
    QVERIFY(!stopped);
    // The empty message is how a stop is told from a real failure, which has a reason to show. A
    // caller that reports every failed result would show an empty message after a cancel.
    QVERIFY(stopped.errorMessage().isEmpty());
    QCOMPARE(asked, qint64(1 << 20));
    // The conversion follows the same rule as the read. The bytes are given with an empty check,
    // since the set is named by the caller.
    const kito::Result<Utf8Script> unconverted =
        DecodeScriptBytesToUtf8({QByteArray(3 << 20, 'x'), {}}, QStringLiteral("WIN1251"),
                                [](qint64, qint64) { return false; });
    QVERIFY(!unconverted);
    QVERIFY(unconverted.errorMessage().isEmpty());
    // A file that is not there is named.
    const kito::Result<ScriptFileBytes> missing = ReadScriptFileBytes(folder.filePath(QStringLiteral("none.sql")), {});
    QVERIFY(!missing);
    QVERIFY2(missing.errorMessage().startsWith(QLatin1String("Cannot open")), qPrintable(missing.errorMessage()));
}

// Each statement is given to both readers, so -1 also stands for a statement that belongs to the
// other one: SET AUTODDL ON has to give no dialect, and SET SQL DIALECT 3 no switch.
void tst_ScriptScanner::switches_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("autoDdl"); // -1 incorrect
    QTest::addColumn<int>("dialect"); // -1 incorrect
    QTest::newRow("on") << QStringLiteral("SET AUTODDL ON") << 1 << -1;
    QTest::newRow("off") << QStringLiteral("set auto /* x */ off") << 0 << -1;
    // Without ON or OFF the switch is turned over. switches() passes true as the current state,
    // which makes the expected value 0.
    QTest::newRow("toggle") << QStringLiteral("SET AUTODDL") << 0 << -1;
    QTest::newRow("dialect 3") << QStringLiteral("SET SQL DIALECT 3") << -1 << 3;
    // The word DIALECT may be left out.
    QTest::newRow("dialect 1 short") << QStringLiteral("set sql 1") << -1 << 1;
    // The value 2 is refused and gives no dialect at all, the same result as a statement of
    // another kind.
    QTest::newRow("dialect 2") << QStringLiteral("SET SQL DIALECT 2") << -1 << -1;
    // Comments of both kinds are passed over as the scanner passes them.
    QTest::newRow("dialect after a line comment")
        << QStringLiteral("-- This is a generated file\nset sql dialect 3") << -1 << 3;
    QTest::newRow("dialect with comments inside")
        << QStringLiteral("/* a */ SET -- b\n SQL /* c */ DIALECT -- d\n 3 -- e") << -1 << 3;
    QTest::newRow("autoddl after a line comment") << QStringLiteral("-- off now\r\nSET AUTODDL OFF") << 0 << -1;
}

void tst_ScriptScanner::switches()
{
    QFETCH(QString, statement);
    QFETCH(int, autoDdl);
    QFETCH(int, dialect);
    const std::optional<bool> ddl = ReadAutoDdl(statement, true);
    QCOMPARE(ddl ? int(*ddl) : -1, autoDdl);
    const std::optional<int> sqlDialect = ReadSqlDialect(statement);
    QCOMPARE(sqlDialect.value_or(-1), dialect);
}

// A kind of None means that the statement is not an isql-fb command and goes elsewhere, while
// UnknownSet with an error is a SET that neither side knows. The two must not be mixed up: the
// first is no mistake in the script.
void tst_ScriptScanner::isqlCommands_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("on"); // -1 a toggle
    QTest::addColumn<QString>("argument");
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<bool>("error");
    using K = IsqlCommandKind;
    QTest::newRow("bail on") << QStringLiteral("SET BAIL ON") << int(K::Bail) << 1 << QString() << qint64(0) << false;
    QTest::newRow("bail toggled") << QStringLiteral("set /* c */ bail") << int(K::Bail) << -1 << QString() << qint64(0) << false;
    // The kind is still Echo, so the message can be given for the right command; the switch has no
    // value because MAYBE is neither ON nor OFF.
    QTest::newRow("a switch set wrong") << QStringLiteral("SET ECHO MAYBE") << int(K::Echo) << -1 << QString() << qint64(0) << true;
    QTest::newRow("stats shortened") << QStringLiteral("SET STAT OFF") << int(K::Stats) << 0 << QString() << qint64(0) << false;
    // STAT is a short form of STATS, but the full word STATISTICS begins a statement of the server
    // and must not be caught by the same rule.
    QTest::newRow("statistics is the server's") << QStringLiteral("SET STATISTICS INDEX I") << int(K::None) << -1
                                                << QString() << qint64(0) << false;
    QTest::newRow("role is the server's") << QStringLiteral("SET ROLE R") << int(K::None) << -1 << QString() << qint64(0) << false;
    QTest::newRow("transaction shortened") << QStringLiteral("SET TRANS READ ONLY") << int(K::Transaction) << -1
                                           << QStringLiteral("READ ONLY") << qint64(0) << false;
    // Short forms have a least length: TRANS is taken for TRANSACTION and TRAN is not, which makes
    // it an unknown SET with an error.
    QTest::newRow("shortened too far") << QStringLiteral("SET TRAN") << int(K::UnknownSet) << -1 << QString() << qint64(0) << true;
    QTest::newRow("keep shortened") << QStringLiteral("SET KEEP_TRAN ON") << int(K::KeepTransactionParameters) << 1
                                    << QString() << qint64(0) << false;
    // ROWCOUNT and MAXROWS give the same kind. Without a number the rows are 0, and that is not an
    // error; something that is no number is one, also with 0 rows.
    QTest::newRow("rowcount") << QStringLiteral("SET ROWCOUNT 5") << int(K::MaxRows) << -1 << QString() << qint64(5) << false;
    QTest::newRow("maxrows alone") << QStringLiteral("SET MAXROWS") << int(K::MaxRows) << -1 << QString() << qint64(0) << false;
    QTest::newRow("maxrows not a number") << QStringLiteral("SET MAXROWS x") << int(K::MaxRows) << -1 << QString()
                                          << qint64(0) << true;
    // The argument is the INSERT with its question marks as written, without the trailing comment.
    // Rows of the kind bulkValues reads are not part of it.
    QTest::newRow("bulk insert") << QStringLiteral("SET BULK_INSERT INSERT INTO T VALUES (?, ?) /* rows follow */")
                                 << int(K::BulkInsert) << -1 << QStringLiteral("INSERT INTO T VALUES (?, ?)") << qint64(0) << false;
    // The quotes are taken off, so a file name may hold a blank; an unquoted name, as in the next
    // row, is taken as it stands.
    QTest::newRow("input quoted") << QStringLiteral("IN 'my file.sql'") << int(K::Input) << -1
                                  << QStringLiteral("my file.sql") << qint64(0) << false;
    QTest::newRow("input plain") << QStringLiteral("INPUT /tmp/a.sql") << int(K::Input) << -1 << QStringLiteral("/tmp/a.sql")
                                 << qint64(0) << false;
    QTest::newRow("input without a file") << QStringLiteral("INPUT") << int(K::Input) << -1 << QString() << qint64(0) << true;
    QTest::newRow("show") << QStringLiteral("SHOW TABLE T") << int(K::Show) << -1 << QStringLiteral("TABLE T") << qint64(0) << false;
    // SHOW has no short form, unlike the SET commands, so SHO is left to be sent as SQL.
    QTest::newRow("show shortened is SQL") << QStringLiteral("SHO TABLE T") << int(K::None) << -1 << QString() << qint64(0)
                                           << false;
    QTest::newRow("set alone") << QStringLiteral("SET") << int(K::ShowSettings) << -1 << QString() << qint64(0) << false;
    QTest::newRow("an unknown set") << QStringLiteral("SET FOO") << int(K::UnknownSet) << -1 << QString() << qint64(0) << true;
    QTest::newRow("quit") << QStringLiteral("quit") << int(K::Quit) << -1 << QString() << qint64(0) << false;
    QTest::newRow("names has its own kind") << QStringLiteral("SET NAMES WIN1251") << int(K::None) << -1 << QString()
                                            << qint64(0) << false;
}

// Each isql-fb command is told apart from SQL and read; a statement the command names is an
// isql-fb command of the script, and nothing else is.
void tst_ScriptScanner::isqlCommands()
{
    QFETCH(QString, statement);
    QFETCH(int, command);
    QFETCH(int, on);
    QFETCH(QString, argument);
    QFETCH(qint64, rows);
    QFETCH(bool, error);
    const IsqlCommand read = ReadIsqlCommand(statement);
    QCOMPARE(int(read.kind), command);
    // An empty optional is a command without ON or OFF and shows as -1; off is 0, so the two have
    // to be kept apart.
    QCOMPARE(read.on ? int(*read.on) : -1, on);
    QCOMPARE(read.argument, argument);
    QCOMPARE(read.rows, rows);
    QCOMPARE(!read.error.isEmpty(), error);
    ScriptScanner scanner(std::make_unique<TextScriptSource>(statement + u';'));
    ScannedStatement scanned;
    QVERIFY(scanner.next(scanned));
    // The scanner's classification and ReadIsqlCommand decide separately whether a statement is a
    // command, and must agree. A SET with an error counts as a command on both sides, so that it
    // is not sent to the server.
    QCOMPARE(classifyStatement(scanned.head).kind == ScriptKind::IsqlCommand, command != int(IsqlCommandKind::None));
}

// A row is the text between the brackets of one set of values, and count is the number of fields
// expected. NULL without quotes has no value, which is different from an empty text.
void tst_ScriptScanner::bulkValues_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("values"); // "<null>" for NULL
    QTest::addColumn<QString>("error");
    QTest::newRow("plain") << QStringLiteral("1, 'x', NULL") << 3
                           << QStringList{QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("<null>")} << QString();
    // Blanks around a value are dropped and those inside the apostrophes are kept, as are commas
    // there.
    QTest::newRow("quotes and commas inside") << QStringLiteral(" 'it''s' , ' a,b ' ") << 2
                                              << QStringList{QStringLiteral("it's"), QStringLiteral(" a,b ")} << QString();
    QTest::newRow("two lines") << QStringLiteral("'two\nlines', null") << 2
                               << QStringList{QStringLiteral("two\nlines"), QStringLiteral("<null>")} << QString();
    // A value without apostrophes is taken literally: the date is not read as a date, and double
    // quotes stay part of the text.
    QTest::newRow("text as written") << QStringLiteral("2024-1-3, \"dq\"") << 2
                                     << QStringList{QStringLiteral("2024-1-3"), QStringLiteral("\"dq\"")} << QString();
    // The values read before the error are returned with it, so a caller has to look at the error
    // and not at whether there are values.
    QTest::newRow("too few") << QStringLiteral("1") << 2 << QStringList{QStringLiteral("1")}
                             << QStringLiteral("Found ')' before reading all fields in a row");
    QTest::newRow("too many") << QStringLiteral("1, 2, 3") << 2 << QStringList{QStringLiteral("1"), QStringLiteral("2")}
                              << QStringLiteral("All fields were read but a comma was found");
}

void tst_ScriptScanner::bulkValues()
{
    QFETCH(QString, row);
    QFETCH(int, count);
    QFETCH(QStringList, values);
    QFETCH(QString, error);
    const BulkValues read = ReadBulkValues(row, count);
    QStringList shown;
    for (const std::optional<QString>& value : read.values)
        shown << value.value_or(QStringLiteral("<null>"));
    QCOMPARE(shown, values);
    QCOMPARE(read.error, error);
}

void tst_ScriptScanner::explorerGroups()
{
    // T is created twice, changed and granted on, with table A in between, to show how repeats and
    // order are handled.
    const QList<ScriptGroup> groups = GroupScriptStatements(
        parseScript(QStringLiteral("CREATE TABLE T (A INT);CREATE TABLE T (A INT);ALTER TABLE T ADD B INT;"
                                   "CREATE TABLE A (X INT);GRANT SELECT ON T TO U;COMMIT;CONNECT 'x';"))
            .statements);
    // The groups are a fixed set that is there even when empty, so code may go by their index. The
    // assertions below depend on that order.
    QCOMPARE(groups.size(), 11);
    QCOMPARE(groups.at(0).caption, QStringLiteral("Databases"));
    QVERIFY(groups.at(0).objects.isEmpty()); // CONNECT has no node
    const ScriptGroup& tables = groups.at(2);
    QCOMPARE(tables.caption, QStringLiteral("Tables"));
    // Objects are sorted by name, so A stands before T although the script creates T first. The
    // statements on one object share a node.
    QCOMPARE(tables.objects.size(), 2);
    QCOMPARE(tables.objects.at(0).name, QStringLiteral("A"));
    // Within an object the captions keep the order of the script, and the repeated CREATE has its
    // own entry, so each statement can be found from the tree.
    QCOMPARE(tables.objects.at(1).captions,
             (QStringList{QStringLiteral("Create T"), QStringLiteral("Create T"), QStringLiteral("Alter T"),
                          QStringLiteral("Grant T")}));
    QCOMPARE(groups.at(9).image, 27);
    QCOMPARE(ScriptStatusPhrase(ScriptKind::Commit), QStringLiteral("Commiting work"));
    QCOMPARE(ScriptStatusPhrase(ScriptKind::DescribeField), QStringLiteral("Setting description for"));
    // A statement without a kind of its own gives no phrase, which a caller has to expect.
    QCOMPARE(ScriptStatusPhrase(ScriptKind::Other), QString());
}

void tst_ScriptScanner::textOffsets()
{
    const QString text = QStringLiteral("ab\ncd\n\n/* x */ -- y\n  SELECT");
    QCOMPARE(TextOffsetToPos(text, 1), QPoint(1, 1));
    QCOMPARE(TextOffsetToPos(text, 4), QPoint(1, 2));
    QCOMPARE(TextOffsetToPos(text, 5), QPoint(2, 2));
    // An offset past the end is held at the end: the last of the five lines has 8 characters, and
    // the position behind it is column 9.
    QCOMPARE(TextOffsetToPos(text, 1000), QPoint(9, 5));
    // The skip starts at the break that ends the second line and passes an empty line and both
    // kinds of comment. It returns a position counted from 1, here 23, hence the plus one on the
    // index from 0.
    QCOMPARE(SkipBlanksAndComments(text, 6), qint64(text.indexOf(QLatin1String("SELECT")) + 1));
}

// Whether the text can be sent with parameters is all or nothing: one value that is no plain
// literal makes the reader give up, and the whole statement goes out as written.
void tst_ScriptScanner::literalInserts_data()
{
    QTest::addColumn<QString>("text");
    // The statement with "?" for its values; empty when it is sent as written.
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("values");
    QTest::newRow("every kind of literal")
        << QStringLiteral("INSERT INTO T VALUES (1, -2, 3.25, -.5, 'it''s; -- /*', NULL, true, FALSE, DATE '2024-02-29', "
                          "TIME '10:11:12.5', TIMESTAMP '2024-01-02 03:04:05.1234', '')")
        << QStringLiteral("INSERT INTO T VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)") << 12;
    // Only the values are replaced; line breaks, blanks and quoted names stay where they were.
    // Statements written alike therefore give the same shape, whatever their values.
    QTest::newRow("columns, quoted names, line breaks")
        << QStringLiteral("insert into \"My \"\"T\"\"\"\n  (\"a\", B)\nvalues\n(\n1 ,'x'\n)\n")
        << QStringLiteral("insert into \"My \"\"T\"\"\"\n  (\"a\", B)\nvalues\n(\n? ,?\n)\n") << 2;
    // Nine digits on each side of the point are the most that is accepted. With ten and nine, 19
    // in all, the first text of the refused list below is over the limit.
    QTest::newRow("18 digits") << QStringLiteral("INSERT INTO T VALUES (123456789.123456789)")
                               << QStringLiteral("INSERT INTO T VALUES (?)") << 1;
    // Numbers with an exponent are kept as their text, which the server reads as the literal.
    QTest::newRow("exponents, text beyond ASCII")
        << QStringLiteral("INSERT INTO T VALUES (1e3, -1.5E-3, 2.5e+30, '\u00e9\u0416')")
        << QStringLiteral("INSERT INTO T VALUES (?, ?, ?, ?)") << 4;
    // These come back without a result. The numbers are too long or out of a double's normal
    // range, 2023 has no 29 February, 24:00:00 is no time of day and five digits after the seconds
    // are one too many. A comment, an expression, a parameter or a clause behind the brackets also
    // keeps the text as it is.
    for (const char* text :
         {"INSERT INTO T VALUES (1234567890.123456789)", "INSERT INTO T VALUES (1e999)", "INSERT INTO T VALUES (1e-320)",
          "INSERT INTO T VALUES (1e)", "INSERT INTO T VALUES (1e3x)", "INSERT INTO T VALUES ('a\ufffd')",
          "INSERT INTO T VALUES (9223372036854775807)", "INSERT INTO T VALUES (_UTF8 'a')",
          "INSERT INTO T VALUES (x'41')", "INSERT INTO T VALUES (1 + 1)", "INSERT INTO T VALUES (?)",
          "INSERT INTO T VALUES (:a)", "INSERT INTO T VALUES (1) RETURNING X", "INSERT INTO T VALUES (/* c */ 1)",
          "INSERT INTO T VALUES (1) -- c", "INSERT INTO T SELECT 1 FROM RDB$DATABASE", "INSERT INTO T DEFAULT VALUES",
          "INSERT INTO T VALUES (DATE 'TODAY')", "INSERT INTO T VALUES (DATE '2023-02-29')",
          "INSERT INTO T VALUES (TIME '24:00:00')", "INSERT INTO T VALUES (TIMESTAMP '2024-01-02')",
          "INSERT INTO T VALUES (TIME '10:11:12.12345')", "INSERT INTO T VALUES ('a'", "INSERT INTO T VALUES ('a)",
          "INSERT INTO T VALUES (CURRENT_DATE)", "INSERT INTO T VALUES (- - 1)", "UPDATE T SET X = 1"})
        QTest::newRow(text) << QString::fromUtf8(text) << QString() << 0;
}

// An INSERT of literals alone is read as its statement with parameters; anything else is sent as
// it is written.
void tst_ScriptScanner::literalInserts()
{
    QFETCH(QString, text);
    QFETCH(QString, shape);
    QFETCH(int, values);
    const std::optional<LiteralInsert> insert = ReadLiteralInsert(text);
    // An empty shape in the row stands for a refused text, so the return below is reached only
    // after this comparison has passed.
    QCOMPARE(insert.has_value(), !shape.isEmpty());
    if (!insert)
        return;
    QCOMPARE(insert->shape, shape);
    QCOMPARE(insert->values.size(), values);
    // The number of values selects the row these checks belong to: 12 is the one with every kind
    // of literal and 4 the one with exponents. A new row with 12 or 4 values would run into them
    // too and needs another way of choosing.
    if (values == 12) {
        QCOMPARE(std::get<qint64>(insert->values.at(1).storage()), qint64(-2));
        // 3.25 is kept exactly, as the whole number 325 with a scale. For -.5 the scale is -1, one
        // digit after the point.
        QCOMPARE(std::get<fb::Numeric>(insert->values.at(2).storage()).value, qint64(325));
        QCOMPARE(std::get<fb::Numeric>(insert->values.at(3).storage()).scale, -1);
        QCOMPARE(std::get<QString>(insert->values.at(4).storage()), QStringLiteral("it's; -- /*"));
        QVERIFY(std::holds_alternative<std::monostate>(insert->values.at(5).storage()));
        QCOMPARE(std::get<bool>(insert->values.at(7).storage()), false);
        QCOMPARE(std::get<QDate>(insert->values.at(8).storage()), QDate(2024, 2, 29));
        // A time is counted in ten-thousandths of a second: 10:11:12.5 is 36,672.5 seconds, which
        // gives 366,725,000.
        QCOMPARE(std::get<fb::TimeOfDay>(insert->values.at(9).storage()).fractions, quint32(366725000));
        QCOMPARE(std::get<fb::Timestamp>(insert->values.at(10).storage()).time.tenThousandths(), 1234);
        QVERIFY(std::get<QString>(insert->values.at(11).storage()).isEmpty());
    }
    if (values == 4) {
        QCOMPARE(std::get<QString>(insert->values.at(0).storage()), QStringLiteral("1e3"));
        QCOMPARE(std::get<QString>(insert->values.at(1).storage()), QStringLiteral("-1.5E-3"));
        // The value is stored as text for a number with an exponent and for a literal in
        // apostrophes alike, so kinds is what tells them apart.
        QCOMPARE(insert->kinds.at(1), LiteralInsert::Number);
        QCOMPARE(std::get<QString>(insert->values.at(3).storage()), QStringLiteral("\u00e9\u0416"));
        QCOMPARE(insert->kinds.at(3), LiteralInsert::Text);
    }
}

// Runs the slots with a core application object and no window system, which is enough since
// nothing here uses a widget.
QTEST_GUILESS_MAIN(tst_ScriptScanner)
#include "tst_scriptscanner.moc"
