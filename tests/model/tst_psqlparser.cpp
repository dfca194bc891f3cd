/*
 * Feeds PSQL source text to ParsePsql and checks the tree that comes back: variables with scope
 * and type, a flat statement list linked by index, SQL text with ? where variables stood, and the
 * offset and length of an error. The helpers wrap a body into a whole procedure and reduce a
 * result to lists that compare easily. A slot ending in _data fills the table for the slot of the
 * same name. The slots share no parse result, but two of them pick sample routines by position.
 * The last slot goes on to PrecompileProcedure and ListBodyStatements, which work on the same kind
 * of text.
 */
#include "PsqlSamples.h"
#include "model/PsqlChecks.h"
#include "model/PsqlParser.h"
#include "model/PsqlScanner.h"

#include <QtTest>

using namespace model;

namespace {

// Wraps a body, and optional declarations, into a complete procedure. The header fixes the
// variable indices: A is 0, B is 1 and R is 2, so the first declared variable gets index 3. Tests
// that count variables or compare an index break if a parameter is added here.
QString procedure(const QString& body, const QString& declarations = {})
{
    // The body starts on a line of its own after BEGIN and ends before a line break and END, so an
    // unclosed string or comment in a body swallows that final END as well.
    return QStringLiteral("CREATE PROCEDURE P (A INTEGER, B VARCHAR(10)) RETURNS (R INTEGER)\nAS\n") + declarations
           + QStringLiteral("\nBEGIN\n") + body + QStringLiteral("\nEND");
}

// Reduces the statements to their kind numbers in list order. The expected lists in the tests are
// literal numbers, for example 1 for an assignment, 9 for IF and 12 for SUSPEND, so renumbering
// the statement kinds breaks them.
QStringList kindsOf(const PsqlParseResult& result)
{
    QStringList kinds;
    for (const PsqlStatement& statement : result.statements)
        kinds << QString::number(statement.kind);
    return kinds;
}

// Turns variable indices, as held in a statement's inputs or outputs, into names joined by commas.
// Order and repeats are kept, so a variable used twice shows up twice, as in "A,A,B".
QString names(const PsqlParseResult& result, const QList<int>& indices)
{
    QStringList list;
    // An index must be a valid position in result.variables; nothing checks it here.
    for (int i : indices)
        list << result.variables[size_t(i)].name;
    return list.join(QLatin1Char(','));
}

} // namespace

// Qt Test calls the private slots in the order of their declaration and runs a slot with a _data
// partner once for each row. QCOMPARE and QVERIFY return from the slot on failure, so later checks
// in a slot may rely on the earlier ones, such as a size check before an index.
class PsqlParserTest : public QObject {
    Q_OBJECT
private slots:
    void emptyTextIsNoError();
    void scopesFollowTheDeclarations();
    void typesAndDeclaredTexts_data();
    void typesAndDeclaredTexts();
    void ifWithoutElseAndNestedBlocks();
    void dmlReferencesBecomePlaceholders();
    void expressionsReferToPlainNames();
    void hexStringsAreNotNames_data();
    void hexStringsAreNotNames();
    void statementKinds_data();
    void statementKinds();
    void loopControlFindsItsLoop();
    void quotedKeywordDependsOnDialect();
    void errorsAtTheirPlace_data();
    void errorsAtTheirPlace();
    void firebird3NamesAreAccepted();
    void firebird3RoutinesParse();
    void alternativeQuotesParse();
    void triggerHeaderAndContextColumns();
    void longBodiesParse();
    void deepNestingFailsCleanly();
    void precompileAndStatementList();
};

void PsqlParserTest::emptyTextIsNoError()
{
    const PsqlParseResult result = ParsePsql(QString(), 3);
    QVERIFY(result.ok());
    QVERIFY(result.variables.empty());
    QVERIFY(result.statements.empty());
    // The links between statements are indices, and -1 stands for no statement; a text without
    // statements has no first one either.
    QCOMPARE(result.first, -1);
}

// Checks that variables are listed in the order of the source: input parameters, returned ones,
// then declared ones. Statements refer to variables by their index in this list, so the order
// matters beyond this test.
void PsqlParserTest::scopesFollowTheDeclarations()
{
    const PsqlParseResult result = ParsePsql(
        QStringLiteral("CREATE PROCEDURE P (A INTEGER, B INTEGER, C INTEGER) RETURNS (X INTEGER, Y INTEGER)\n"
                       "AS DECLARE VARIABLE V INTEGER;\nBEGIN SUSPEND; END"),
        3);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.name, QStringLiteral("P"));
    QList<int> scopes;
    QStringList variableNames;
    for (const PsqlVariable& variable : result.variables) {
        scopes << int(variable.scope);
        variableNames << variable.name;
    }
    // Scope 1 marks the three inputs, 2 the two returned values and 0 the local variable V.
    QCOMPARE(scopes, (QList<int>{1, 1, 1, 2, 2, 0}));
    QCOMPARE(variableNames, (QStringList{"A", "B", "C", "X", "Y", "V"}));
}

// The rows pair a declaration with the storage type, scale and length derived from it, and with
// the type text that is kept for display. The character set is empty unless the declaration names
// one.
void PsqlParserTest::typesAndDeclaredTexts_data()
{
    QTest::addColumn<QString>("declaration");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("charSet");
    QTest::addColumn<QString>("declared");
    QTest::newRow("smallint") << "SMALLINT" << int(PsqlSmallInt) << 0 << 0 << "" << "SMALLINT";
    QTest::newRow("int alias") << "INT" << int(PsqlInteger) << 0 << 0 << "" << "INT";
    QTest::newRow("bigint") << "BIGINT" << int(PsqlBigInt) << 0 << 0 << "" << "BIGINT";
    QTest::newRow("boolean") << "BOOLEAN" << int(PsqlBoolean) << 0 << 0 << "" << "BOOLEAN";
    // The precision picks the integer type that stores the number: 4 digits fit a smallint, 9 an
    // integer and 18 a bigint. The second number becomes the scale, so NUMERIC(4,2) gives a
    // smallint with scale 2.
    QTest::newRow("numeric 4") << "NUMERIC(4,2)" << int(PsqlSmallInt) << 2 << 0 << "" << "NUMERIC(4,2)";
    QTest::newRow("decimal 9") << "DECIMAL(9, 3)" << int(PsqlInteger) << 3 << 0 << "" << "DECIMAL(9, 3)";
    QTest::newRow("numeric 18 exact") << "NUMERIC(18,4)" << int(PsqlBigInt) << 4 << 0 << "" << "NUMERIC(18,4)";
    QTest::newRow("float") << "FLOAT" << int(PsqlFloat) << 0 << 0 << "" << "FLOAT";
    // A precision of 10 is enough to turn FLOAT into a double, while plain FLOAT in the row above
    // stays a float.
    QTest::newRow("float 10") << "FLOAT(10)" << int(PsqlDouble) << 0 << 0 << "" << "FLOAT(10)";
    // The two blanks in the source become one in the declared text, whereas the blank inside
    // "DECIMAL(9, 3)" above survives.
    QTest::newRow("double") << "DOUBLE  PRECISION" << int(PsqlDouble) << 0 << 0 << "" << "DOUBLE PRECISION";
    // CHAR without a length holds one character, so length is 1 and not 0.
    QTest::newRow("char") << "CHAR" << int(PsqlChar) << 0 << 1 << "" << "CHAR";
    QTest::newRow("char varying") << "CHAR VARYING(7)" << int(PsqlVarChar) << 0 << 7 << "" << "CHAR VARYING(7)";
    QTest::newRow("varchar set") << "VARCHAR(20) CHARACTER SET WIN1252" << int(PsqlVarChar) << 0 << 20
                                 << "WIN1252" << "VARCHAR(20) CHARACTER SET WIN1252";
    QTest::newRow("nchar") << "NCHAR(3)" << int(PsqlChar) << 0 << 3 << "" << "NCHAR(3)";
    QTest::newRow("date") << "DATE" << int(PsqlDate) << 0 << 0 << "" << "DATE";
    QTest::newRow("time") << "TIME" << int(PsqlTime) << 0 << 0 << "" << "TIME";
    QTest::newRow("timestamp") << "TIMESTAMP" << int(PsqlTimestamp) << 0 << 0 << "" << "TIMESTAMP";
    // For a blob, length carries the segment size: 80 when none is given, or the first number in
    // the brackets, as with the 100 of BLOB(100, 1) below.
    QTest::newRow("blob") << "BLOB" << int(PsqlBlob) << 0 << 80 << "" << "BLOB";
    QTest::newRow("blob text") << "BLOB SUB_TYPE TEXT CHARACTER SET UTF8" << int(PsqlBlob) << 0 << 80 << "UTF8"
                               << "BLOB SUB_TYPE TEXT CHARACTER SET UTF8";
    QTest::newRow("blob segment") << "BLOB(100, 1)" << int(PsqlBlob) << 0 << 100 << "" << "BLOB(100, 1)";
    // A domain name, like TYPE OF COLUMN in the next row, cannot be resolved from the text alone,
    // so the type stays PsqlDomain with no scale and no length.
    QTest::newRow("domain") << "D_NAME" << int(PsqlDomain) << 0 << 0 << "" << "D_NAME";
    QTest::newRow("type of column") << "TYPE OF COLUMN T.C" << int(PsqlDomain) << 0 << 0 << ""
                                    << "TYPE OF COLUMN T.C";
}

void PsqlParserTest::typesAndDeclaredTexts()
{
    QFETCH(QString, declaration);
    // NOT NULL follows the type in the template, so these rows also show that the declared text
    // stops at the end of the type and does not take in the constraint.
    const PsqlParseResult result =
        ParsePsql(QStringLiteral("CREATE PROCEDURE P AS DECLARE V %1 NOT NULL;\nBEGIN EXIT; END").arg(declaration), 3);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.variables.size(), size_t(1));
    const PsqlVariable& variable = result.variables[0];
    // QTEST compares with the column of the given name in the current row, which is why only the
    // declaration has to be fetched.
    QTEST(variable.type, "type");
    QTEST(variable.scale, "scale");
    QTEST(variable.length, "length");
    QTEST(variable.charSet, "charSet");
    QTEST(variable.declaredType, "declared");
}

// Checks the links of the flat statement list. A branch is reached by firstBranch or secondBranch,
// the statement after it by next, and parent points back to the enclosing statement. A plain BEGIN
// block gets no entry of its own.
void PsqlParserTest::ifWithoutElseAndNestedBlocks()
{
    const PsqlParseResult result = ParsePsql(
        procedure(QStringLiteral("  IF (A > 0) THEN R = 1;\n  BEGIN\n    R = 2;\n    BEGIN R = 3; END\n  END\n"
                                 "  IF (A = 0) THEN R = 4; ELSE BEGIN R = 5; R = 6; END\n  SUSPEND;")),
        3);
    QVERIFY2(result.ok(), qPrintable(result.error));
    // Depth first: IF, its THEN; the nested blocks' assignments join the top list.
    QCOMPARE(kindsOf(result), (QStringList{"9", "1", "1", "1", "9", "1", "1", "1", "12"}));
    // Entry 0 is the first IF, entry 1 its THEN, entries 2 and 3 come from the nested blocks,
    // entry 4 is the second IF, 5 its THEN, 6 and 7 its ELSE, and 8 is SUSPEND.
    const PsqlStatement& firstIf = result.statements[0];
    QCOMPARE(firstIf.sql, QStringLiteral("? > 0"));
    QCOMPARE(firstIf.firstBranch, 1);
    QCOMPARE(firstIf.secondBranch, -1);
    // next skips the branch: from the IF at 0 it goes to 2, because entry 1 belongs to the THEN
    // part.
    QCOMPARE(firstIf.next, 2);
    QCOMPARE(result.statements[1].parent, 0);
    QCOMPARE(result.statements[2].sql, QStringLiteral("2"));
    QCOMPARE(result.statements[2].next, 3);
    QCOMPARE(result.statements[2].parent, -1);
    // R = 3 ends two blocks at once, and its next still leads to the second IF at 4, as if the
    // blocks were not there.
    QCOMPARE(result.statements[3].next, 4);
    const PsqlStatement& secondIf = result.statements[4];
    QCOMPARE(secondIf.secondBranch, 6);
    QCOMPARE(result.statements[6].next, 7);
    // Both statements of the ELSE block have the IF as parent, and they are chained by next, 6 to
    // 7, while secondBranch names only the first of them.
    QCOMPARE(result.statements[7].parent, 4);
    QCOMPARE(secondIf.next, 8);

    // The initial value of a declared variable is a step of the body's top level, before a
    // body whose handlers make it one handled block.
    const PsqlParseResult handled =
        ParsePsql(procedure(QStringLiteral("  R = I;\n  WHEN ANY DO R = 0;"),
                            QStringLiteral("DECLARE VARIABLE I INTEGER = 5;")),
                  3);
    QVERIFY2(handled.ok(), qPrintable(handled.error));
    QCOMPARE(kindsOf(handled), (QStringList{"1", "2", "1", "1"}));
    QCOMPARE(handled.statements[0].parent, -1);
    QCOMPARE(handled.statements[0].next, 1);
    QCOMPARE(handled.statements[1].parent, -1);
    QCOMPARE(handled.statements[2].parent, 1);
    QCOMPARE(handled.statements[3].parent, 1);
}

// Checks how statements that are sent to the server are rewritten: a variable becomes ?, its index
// goes to inputs or outputs, and the names of the tables are collected.
void PsqlParserTest::dmlReferencesBecomePlaceholders()
{
    const QString text = procedure(QStringLiteral("  DELETE FROM T WHERE X = :A AND Y = :B;"));
    const PsqlParseResult result = ParsePsql(text, 3);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.statements.size(), size_t(1));
    const PsqlStatement& del = result.statements[0];
    QCOMPARE(del.kind, int(PsqlDelete));
    QCOMPARE(del.sql, QStringLiteral("DELETE FROM T WHERE X = ? AND Y = ?"));
    QCOMPARE(names(result, del.inputs), QStringLiteral("A,B"));
    // Offsets count in the rewritten text, not in the source. The text up to "X = " has 24
    // characters, so the first ? stands at 24. The second stands at 34 only because :A has already
    // shrunk to one character.
    QCOMPARE(del.placeholders, (QList<int>{24, 34}));
    QCOMPARE(del.tables, QStringList{"T"});
    // start and length, in contrast, refer to the source text and cover the closing semicolon,
    // which the rewritten SQL leaves out.
    QCOMPARE(del.start, int(text.indexOf(QStringLiteral("DELETE"))));
    QCOMPARE(text.mid(del.start, del.length), QStringLiteral("DELETE FROM T WHERE X = :A AND Y = :B;"));

    const PsqlParseResult select = ParsePsql(
        procedure(QStringLiteral("  SELECT COUNT(*) FROM T JOIN U ON U.ID = T.ID, V WHERE T.X = :A INTO :R;\n"
                                 "  FOR SELECT ID FROM W WHERE ID IN (SELECT ID FROM Z WHERE Q = :B) INTO R DO SUSPEND;\n"
                                 "  INSERT INTO T (A) SELECT A FROM S;\n"
                                 "  UPDATE T SET N = (SELECT MAX(N) FROM U) WHERE N = EXTRACT(YEAR FROM CURRENT_DATE);\n"
                                 "  INSERT INTO T (X) VALUES (:A) RETURNING ID INTO :R;")),
        3);
    QVERIFY2(select.ok(), qPrintable(select.error));
    const PsqlStatement& into = select.statements[0];
    QCOMPARE(into.kind, int(PsqlSelectInto));
    // INTO and its targets are cut out of the text, and the blank that stood before INTO remains
    // at the end. The comparison is exact, so that blank is part of the expectation.
    QCOMPARE(into.sql, QStringLiteral("SELECT COUNT(*) FROM T JOIN U ON U.ID = T.ID, V WHERE T.X = ? "));
    QCOMPARE(names(select, into.outputs), QStringLiteral("R"));
    // Joined tables and those after a comma are both found, in the order of the text.
    QCOMPARE(into.tables, (QStringList{"T", "U", "V"}));
    const PsqlStatement& loop = select.statements[1];
    QCOMPARE(loop.kind, int(PsqlForSelect));
    QCOMPARE(loop.sql, QStringLiteral("SELECT ID FROM W WHERE ID IN (SELECT ID FROM Z WHERE Q = ?) "));
    // Tables of a subquery are listed as well, after those of the outer query.
    QCOMPARE(loop.tables, (QStringList{"W", "Z"}));
    // The body of the loop is a child of the FOR SELECT at 1, so the INSERT that follows the loop
    // is entry 3.
    QCOMPARE(select.statements[2].parent, 1);
    QCOMPARE(select.statements[3].tables, (QStringList{"T", "S"}));
    // The FROM inside EXTRACT introduces no table: CURRENT_DATE must not show up here, while U
    // from the real subquery does.
    QCOMPARE(select.statements[4].tables, (QStringList{"T", "U"}));
    const PsqlStatement& returning = select.statements[5];
    QCOMPARE(returning.sql, QStringLiteral("INSERT INTO T (X) VALUES (?) RETURNING ID "));
    QCOMPARE(names(select, returning.outputs), QStringLiteral("R"));
}

// In expressions of the procedure itself a variable may stand without a colon, whereas inside a
// subquery a plain name is a column. The body reuses A and B in both places to tell the two cases
// apart.
void PsqlParserTest::expressionsReferToPlainNames()
{
    const PsqlParseResult result = ParsePsql(
        procedure(QStringLiteral("  R = A + :A * CHAR_LENGTH(B) + (SELECT COUNT(*) FROM T WHERE T.A = A);\n"
                                 "  R = CAST(A AS INTEGER) + NEXT VALUE FOR A;\n"
                                 "  WHILE (R < 10 AND B <> 'R') DO R = R + 1;\n"
                                 "  EXECUTE PROCEDURE Q (A, :B) RETURNING_VALUES :R;\n"
                                 "  POST_EVENT B;\n"
                                 "  EXCEPTION E_BAD 'A' || B;\n"
                                 "  EXCEPTION E_BAD USING (A, SUBSTRING(B FROM 1 FOR A), (SELECT MAX(A) FROM T), :R);")),
        3);
    QVERIFY2(result.ok(), qPrintable(result.error));
    const PsqlStatement& assign = result.statements[0];
    // Three names are replaced, the plain A, the :A and the B in CHAR_LENGTH. Inside the subquery
    // both T.A and the plain A stay as they are, though a parameter of that name exists.
    QCOMPARE(assign.sql, QStringLiteral("? + ? * CHAR_LENGTH(?) + (SELECT COUNT(*) FROM T WHERE T.A = A)"));
    QCOMPARE(names(result, assign.inputs), QStringLiteral("A,A,B"));
    QCOMPARE(names(result, assign.outputs), QStringLiteral("R"));
    QCOMPARE(assign.tables, QStringList{"T"});
    // The A after NEXT VALUE FOR names a sequence and not the parameter, so only the A inside CAST
    // is replaced.
    QCOMPARE(result.statements[1].sql, QStringLiteral("CAST(? AS INTEGER) + NEXT VALUE FOR A"));
    QCOMPARE(result.statements[2].sql, QStringLiteral("? < 10 AND ? <> 'R'"));
    // Entry 3 is the body of the WHILE loop, so the call is entry 4.
    const PsqlStatement& call = result.statements[4];
    QCOMPARE(call.kind, int(PsqlExecuteProcedure));
    // RETURNING_VALUES is dropped from the text, and its target becomes an output.
    QCOMPARE(call.sql, QStringLiteral("EXECUTE PROCEDURE Q (?, ?)"));
    QCOMPARE(names(result, call.outputs), QStringLiteral("R"));
    QCOMPARE(result.statements[5].sql, QStringLiteral("?"));
    QCOMPARE(result.statements[6].kind, int(PsqlException));
    QCOMPARE(result.statements[6].raised, QStringLiteral("E_BAD"));
    QCOMPARE(result.statements[6].sql, QStringLiteral("'A' || ?"));
    QCOMPARE(names(result, result.statements[6].inputs), QStringLiteral("B"));
    // A message after the exception name is an expression kept in sql. raisedValues counts only
    // the values of a USING list, so it is 0 here.
    QCOMPARE(result.statements[6].raisedValues, 0);
    const PsqlStatement& raising = result.statements[7];
    QCOMPARE(raising.kind, int(PsqlException));
    QCOMPARE(raising.raised, QStringLiteral("E_BAD"));
    QCOMPARE(raising.sql, QStringLiteral("?, SUBSTRING(? FROM 1 FOR ?), (SELECT MAX(A) FROM T), ?"));
    QCOMPARE(names(result, raising.inputs), QStringLiteral("A,B,A,R"));
    // The count is of values, not of placeholders. The list has four values: A, the SUBSTRING
    // call, the subquery and :R. Commas inside nested brackets do not count. There happen to be
    // four inputs too, but SUBSTRING takes two of them and the subquery none.
    QCOMPARE(raising.raisedValues, 4);
}

// The variable is named X, the same letter that introduces a hexadecimal string, so the rows show
// which X is the prefix and which the variable.
void PsqlParserTest::hexStringsAreNotNames_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("inputs");
    QTest::newRow("lower case") << "x'41' || X" << "x'41' || ?" << "X";
    QTest::newRow("upper case, introduced") << "_UTF8 X'E4B8AD' || X" << "_UTF8 X'E4B8AD' || ?" << "X";
    QTest::newRow("the variable, then a string") << "X || 'x'" << "? || 'x'" << "X";
}

// A string in hexadecimal stays a string in the text sent, even where a variable is named X.
void PsqlParserTest::hexStringsAreNotNames()
{
    QFETCH(QString, expression);
    QFETCH(QString, sql);
    QFETCH(QString, inputs);
    const PsqlParseResult result =
        ParsePsql(procedure(QStringLiteral("  B = ") + expression + QStringLiteral(";"),
                            QStringLiteral("DECLARE VARIABLE X VARCHAR(10);")),
                  3);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.statements[0].sql, sql);
    QCOMPARE(names(result, result.statements[0].inputs), inputs);
}

// The rows give a body, its declarations, the kind numbers expected and the text that names an
// unsupported feature. Kind 20 stands for statements the parser accepts but marks as unsupported.
void PsqlParserTest::statementKinds_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("declarations");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QString>("unsupported");
    QTest::newRow("exit suspend") << "EXIT; SUSPEND;" << "" << QStringList{"6", "12"} << "";
    QTest::newRow("update or insert")
        << "UPDATE OR INSERT INTO T (ID) VALUES (:A) MATCHING (ID);" << "" << QStringList{"18"} << "";
    QTest::newRow("merge") << "MERGE INTO T USING S ON T.ID = S.ID WHEN MATCHED THEN DELETE;" << ""
                           << QStringList{"17"} << "";
    QTest::newRow("execute statement") << "EXECUTE STATEMENT 'DELETE FROM T';" << "" << QStringList{"20"}
                                       << "EXECUTE STATEMENT";
    // The loop itself is marked unsupported, yet its body is still parsed and listed after it.
    QTest::newRow("for execute statement") << "FOR EXECUTE STATEMENT 'SELECT 1 FROM T' INTO :R DO SUSPEND;" << ""
                                           << QStringList{"20", "12"} << "EXECUTE STATEMENT";
    QTest::newRow("cursor") << "OPEN C; FETCH C INTO :R; CLOSE C;"
                            << "DECLARE C CURSOR FOR (SELECT ID FROM T);" << QStringList{"20", "20", "20"} << "OPEN";
    // Inside the loop, CURRENT OF refers to the cursor K that the loop names, so the DELETE keeps
    // its ordinary kind 3 and nothing is marked unsupported.
    QTest::newRow("current of") << "FOR SELECT ID FROM T INTO :R AS CURSOR K DO DELETE FROM T WHERE CURRENT OF K;"
                                << "" << QStringList{"7", "3"} << "";
    QTest::newRow("autonomous") << "IN AUTONOMOUS TRANSACTION DO INSERT INTO T (ID) VALUES (1);" << ""
                                << QStringList{"20", "10"} << "IN AUTONOMOUS TRANSACTION";
    QTest::newRow("handled block") << "BEGIN R = 1; WHEN ANY DO R = 0; END" << "" << QStringList{"2", "1", "1"} << "";
    // Initial values come as assignments before the body, in the order of the declarations: V,
    // then W, then SUSPEND. Both spellings, = and DEFAULT, have this effect.
    QTest::newRow("initial values") << "SUSPEND;" << "DECLARE V INTEGER = 5; DECLARE W INTEGER DEFAULT A + 1;"
                                    << QStringList{"1", "1", "12"} << "";
    // Only the assignment is listed: the RETURN of the inner function does not enter the statement
    // list. The kind stays 1, and it is the call that makes the statement unsupported.
    QTest::newRow("sub-routine call")
        << "R = TWICE(A);" << "DECLARE FUNCTION TWICE (X INTEGER) RETURNS INTEGER AS BEGIN RETURN X * 2; END"
        << QStringList{"1"} << "sub-routine call";
    QTest::newRow("post event") << "POST_EVENT 'E';" << "" << QStringList{"8"} << "";
}

void PsqlParserTest::statementKinds()
{
    QFETCH(QString, body);
    QFETCH(QString, declarations);
    QFETCH(QString, unsupported);
    const PsqlParseResult result = ParsePsql(procedure(body, declarations), 3);
    QVERIFY2(result.ok(), qPrintable(result.error + QLatin1String(" at ") + QString::number(result.errorOffset)));
    QTEST(kindsOf(result), "kinds");
    // The mark is compared for the first statement only, which is why the cursor row expects
    // "OPEN" although its FETCH and CLOSE are of kind 20 too.
    QCOMPARE(result.statements[0].unsupported, unsupported);
}

// LEAVE, BREAK and CONTINUE store the index of the loop they act on in target. LEAVE and BREAK
// share kind 15, and CONTINUE has kind 16.
void PsqlParserTest::loopControlFindsItsLoop()
{
    const PsqlParseResult result = ParsePsql(
        procedure(QStringLiteral("  L1: WHILE (A < 3) DO BEGIN\n"
                                 "    FOR SELECT ID FROM T INTO :R DO BEGIN\n"
                                 "      IF (R = 1) THEN LEAVE L1;\n"
                                 "      IF (R = 2) THEN CONTINUE;\n"
                                 "      BREAK;\n"
                                 "    END\n"
                                 "  END")),
        3);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(kindsOf(result), (QStringList{"14", "7", "9", "15", "9", "16", "15"}));
    QCOMPARE(result.statements[0].label, QStringLiteral("L1"));
    // Entry 0 is the WHILE labelled L1 and entry 1 the FOR SELECT inside it. LEAVE L1 passes over
    // the inner loop and gets target 0. CONTINUE and BREAK have no label and get the nearest loop,
    // 1.
    QCOMPARE(result.statements[3].target, 0);
    QCOMPARE(result.statements[5].target, 1);
    QCOMPARE(result.statements[6].target, 1);
}

// The same text is read in dialects 3 and 1, where double quotes mean a name and a string
// respectively.
void PsqlParserTest::quotedKeywordDependsOnDialect()
{
    const QString text = procedure(QStringLiteral("  R = \"SELECT\";"), QStringLiteral("DECLARE \"SELECT\" INTEGER;"));
    const PsqlParseResult dialect3 = ParsePsql(text, 3);
    QVERIFY2(dialect3.ok(), qPrintable(dialect3.error));
    // The quotes are removed from the stored name. The declared variable comes after A, B and R,
    // so it is the last one.
    QCOMPARE(dialect3.variables.back().name, QStringLiteral("SELECT"));
    QCOMPARE(dialect3.statements[0].sql, QStringLiteral("?"));
    // In dialect 1 the double-quoted text is a string, which cannot name a variable.
    const PsqlParseResult dialect1 = ParsePsql(text, 1);
    QCOMPARE(dialect1.error, QStringLiteral("parse error"));
    // With no declaration in the way, dialect 1 accepts the text as a string value: it keeps its
    // double quotes in the SQL and yields no input.
    const PsqlParseResult literal = ParsePsql(procedure(QStringLiteral("  B = \"SELECT\";")), 1);
    QVERIFY2(literal.ok(), qPrintable(literal.error));
    QCOMPARE(literal.statements[0].sql, QStringLiteral("\"SELECT\""));
    QVERIFY(literal.statements[0].inputs.isEmpty());
}

// The third column is the piece of source that the error range must cover, so no row has to state
// an offset as a number.
void PsqlParserTest::errorsAtTheirPlace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("at"); // the text found at the error offset
    // One character more than the 31 that Firebird 3 allows for a name.
    const QString longName(32, u'N');
    QTest::newRow("parse error") << procedure("R = 1 +;") << "parse error" << ";";
    // The error lies at the token found where THEN was expected, the R, and not at the IF.
    QTest::newRow("missing then") << procedure("IF (A = 1) R = 1;") << "parse error" << "R";
    QTest::newRow("unbalanced") << procedure("R = (1;") << "parse error" << ";";
    QTest::newRow("reserved column") << procedure("R = 1;", "DECLARE COLUMN INTEGER;") << "reserved word"
                                     << "COLUMN";
    QTest::newRow("reserved table target") << procedure("TABLE = 1;") << "reserved word" << "TABLE";
    QTest::newRow("reserved true parameter") << "CREATE PROCEDURE P (TRUE INTEGER) AS BEGIN EXIT; END"
                                             << "reserved word" << "TRUE";
    QTest::newRow("name too long") << procedure("R = 1;", "DECLARE " + longName + " INTEGER;") << "name too long"
                                   << longName;
    // For a quoted name the range takes in both quotes, though they are not part of the 32
    // characters.
    QTest::newRow("quoted name too long") << procedure("R = 1;", "DECLARE \"" + longName + "\" INTEGER;")
                                          << "name too long" << "\"" + longName + "\"";
    // The range runs from the opening apostrophe to the end of the text, and so includes the END
    // added by procedure().
    QTest::newRow("unterminated string") << procedure("B = 'abc;") << "unterminated string" << "'abc;\nEND";
    QTest::newRow("duplicated variable") << procedure("R = 1;", "DECLARE A INTEGER;") << "duplicated variable"
                                         << "A";
    // The range starts after the colon, so only the name itself is marked.
    QTest::newRow("unknown reference") << procedure("DELETE FROM T WHERE X = :NOPE;") << "unknown variable"
                                       << "NOPE";
    QTest::newRow("unknown target") << procedure("NOPE = 1;") << "unknown variable" << "NOPE";
    QTest::newRow("unknown into") << procedure("SELECT 1 FROM T INTO :NOPE;") << "unknown variable" << "NOPE";
    QTest::newRow("charset on natchar") << procedure("R = 1;", "DECLARE N NCHAR(2) CHARACTER SET UTF8;")
                                        << "charset on natchar" << "CHARACTER";
    QTest::newRow("leave outside loop") << procedure("LEAVE;") << "parse error" << "LEAVE";
    // A label that no enclosing loop carries is reported at LEAVE, not at the label, just like a
    // LEAVE outside a loop.
    QTest::newRow("unknown label") << procedure("WHILE (1 = 1) DO LEAVE X;") << "parse error" << "LEAVE";
    // The unclosed comment swallows everything after it, including the final END, so the error
    // lies at the end of the text and its piece is empty.
    QTest::newRow("comment ends the text") << procedure("R = 1; /* SUSPEND; END") << "parse error" << "";
    QTest::newRow("text after end") << procedure("R = 1;") + " SUSPEND;" << "parse error" << "SUSPEND";
}

void PsqlParserTest::errorsAtTheirPlace()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, at);
    const PsqlParseResult result = ParsePsql(text, 3);
    QCOMPARE(result.error, message);
    // mid() yields an empty string for an offset at the end of the text, which is what the row
    // with the unclosed comment expects.
    QCOMPARE(text.mid(result.errorOffset, result.errorLength), at);
}

// These words have a meaning elsewhere in SQL but are not reserved in Firebird 3, so they must
// work as variable names. TYPE is the hardest, since TYPE OF can also begin a data type.
void PsqlParserTest::firebird3NamesAreAccepted()
{
    const QString declarations = QStringLiteral("DECLARE KEY INTEGER; DECLARE ACTION INTEGER; DECLARE NAMES INTEGER;"
                                                "DECLARE WORK INTEGER; DECLARE DATABASE INTEGER; DECLARE ROLE INTEGER;"
                                                "DECLARE PASSWORD INTEGER; DECLARE VARIABLE TYPE INTEGER;");
    const PsqlParseResult result =
        ParsePsql(procedure(QStringLiteral("  KEY = TYPE + ROLE; TYPE = 1;"), declarations), 3);
    QVERIFY2(result.ok(), qPrintable(result.error));
    // A, B and R take 0 to 2 and the seven declarations before TYPE take 3 to 9, which leaves 10.
    QCOMPARE(result.variableIndex(QStringLiteral("TYPE")), 10);
    QCOMPARE(result.statements[0].sql, QStringLiteral("? + ?"));
    QVERIFY(ParsePsql(procedure(QStringLiteral("  R = 1;"), QStringLiteral("DECLARE TYPE INTEGER;")), 1).ok());
}

// Runs the shared samples through the parser. On failure the message shows 40 characters from the
// error offset, followed by the whole routine.
void PsqlParserTest::firebird3RoutinesParse()
{
    for (const QString& routine : psqlsamples::routines()) {
        const PsqlParseResult result = ParsePsql(routine, 3);
        QVERIFY2(result.ok(), qPrintable(result.error + QLatin1String(" at: ")
                                         + routine.mid(result.errorOffset, 40) + QLatin1String("\n") + routine));
        QVERIFY(!result.statements.empty());
    }
}

// A q-string holds apostrophes, terminators and statement text as the server reads them.
void PsqlParserTest::alternativeQuotesParse()
{
    // The delimiters show the different forms: brackets close with their counterpart, other
    // characters such as ! or a blank with themselves. The string ends only where the closing
    // delimiter is followed by an apostrophe, so the first ] in q'[x]y]' is content.
    const QString text = QStringLiteral(
        "CREATE PROCEDURE P AS\nDECLARE S VARCHAR(40) = q'{it's ^ DELETE FROM KEEP_ME; }';\n"
        "BEGIN\n  S = Q'!a'b!' || q'[x]y]' || q' ; ';\n  INSERT INTO LOG_T (MSG) VALUES (q'<';'>');\nEND");
    const PsqlParseResult result = ParsePsql(text, 3);
    QVERIFY2(result.ok(), qPrintable(result.error + QLatin1String(" at: ") + text.mid(result.errorOffset, 40)));
    // The scanner is called on its own because the decoded content of the strings is found in its
    // tokens.
    const std::vector<PsqlToken> tokens = ScanPsql(text, 3);
    QStringList strings;
    for (const PsqlToken& token : tokens)
        if (token.type == PsqlToken::String)
            strings << token.text;
    QCOMPARE(strings, (QStringList{"it's ^ DELETE FROM KEEP_ME; ", "a'b", "x]y", ";", "';'"}));
}

void PsqlParserTest::triggerHeaderAndContextColumns()
{
    // Relies on the sample at position 5 being the trigger T_BI; reordering the samples breaks
    // this test.
    const PsqlParseResult result = ParsePsql(psqlsamples::routines().at(5), 3);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QVERIFY(result.isTrigger);
    QCOMPARE(result.name, QStringLiteral("T_BI"));
    QCOMPARE(result.triggerTable, QStringLiteral("T"));
    QVERIFY(result.triggerActive);
    QCOMPARE(result.triggerType, 1);
    QCOMPARE(result.triggerPosition, 5);
    // Columns of NEW are entered in the variable list under their qualified name, and here NEW.ID
    // comes first. It has output scope because the trigger may assign to it.
    QCOMPARE(result.variables[0].name, QStringLiteral("NEW.ID"));
    QCOMPARE(result.variables[0].scope, PsqlScope::Output);
    QCOMPARE(result.statements[0].sql, QStringLiteral("? IS NULL"));
    // The assignment in the IF writes to NEW.ID, the variable at index 0.
    QCOMPARE(result.statements[1].outputs, QList<int>{0});
    const PsqlStatement& insert = result.statements[3];
    QCOMPARE(insert.sql, QStringLiteral("INSERT INTO LOG_T (ID, MSG) VALUES (?, ?)"));
    QCOMPARE(names(result, insert.inputs), QStringLiteral("NEW.ID,NEW.NAME"));

    // The table may also come at the end of the header, after the event. INACTIVE and the position
    // are read in this form too, and AFTER DELETE has the number 6, as in RDB$TRIGGER_TYPE.
    const PsqlParseResult standard = ParsePsql(
        QStringLiteral("CREATE TRIGGER X INACTIVE AFTER DELETE POSITION 2 ON T AS BEGIN EXIT; END"), 3);
    QVERIFY2(standard.ok(), qPrintable(standard.error));
    QCOMPARE(standard.triggerTable, QStringLiteral("T"));
    QVERIFY(!standard.triggerActive);
    QCOMPARE(standard.triggerType, 6);
    // A trigger on CONNECT belongs to no table, and ALTER TRIGGER need not repeat it, so a missing
    // table is no error in either form.
    QVERIFY(ParsePsql(QStringLiteral("CREATE TRIGGER C ON CONNECT AS BEGIN EXIT; END"), 3).ok());
    QVERIFY(ParsePsql(QStringLiteral("ALTER TRIGGER X INACTIVE AS BEGIN EXIT; END"), 3).ok());
}

// Checks that a long run of declarations and statements does not use up the nesting limit that the
// next test reaches.
void PsqlParserTest::longBodiesParse()
{
    QString declarations;
    QString body;
    for (int i = 0; i < 5000; ++i) {
        declarations += QStringLiteral("DECLARE V%1 INTEGER;\n").arg(i);
        // The right side uses i / 2 in whole numbers, so it names a variable that is already
        // declared: 4999 / 2 gives 2499.
        body += QStringLiteral("  V%1 = V%2 + 1;\n").arg(i).arg(i / 2);
    }
    const QString text = procedure(body, declarations);
    QVERIFY(text.size() > 200000);
    const PsqlParseResult result = ParsePsql(text, 3);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.statements.size(), size_t(5000));
    // The 5000 declared variables plus A, B and R.
    QCOMPARE(result.variables.size(), size_t(5003));
    const PsqlStatement& last = result.statements.back();
    // The last statement shows that offsets are still exact beyond 200000 characters.
    QCOMPARE(text.mid(last.start, last.length), QStringLiteral("V4999 = V2499 + 1;"));
}

// Input nested far too deeply must end in an ordinary parse error and not exhaust the program's
// stack. Brackets and statements are tried separately, since they nest through different grammar
// rules.
void PsqlParserTest::deepNestingFailsCleanly()
{
    const QString parentheses = procedure(QStringLiteral("R = ") + QString(100000, u'(') + QStringLiteral("1")
                                          + QString(100000, u')') + QStringLiteral(";"));
    const PsqlParseResult deepExpression = ParsePsql(parentheses, 3);
    QCOMPARE(deepExpression.error, QStringLiteral("parser stack overflow"));
    QString blocks;
    for (int i = 0; i < 100000; ++i)
        blocks += QStringLiteral("IF (1=1) THEN ");
    const PsqlParseResult deepStatements = ParsePsql(procedure(blocks + QStringLiteral("R = 1;")), 3);
    QCOMPARE(deepStatements.error, QStringLiteral("parser stack overflow"));
    // Nesting within the limits is fine.
    QVERIFY(ParsePsql(procedure(QStringLiteral("R = ((((1))));")), 3).ok());
}

// Covers two users of the parser: the check before compiling, which turns an offset into line and
// column, and the list of the statements in a body.
void PsqlParserTest::precompileAndStatementList()
{
    const QString text = QStringLiteral("CREATE PROCEDURE P AS\nDECLARE X INTEGER;\nBEGIN\n  X = 1 +;\nEND");
    TPrecompilerError error;
    QString checked;
    QVERIFY(!PrecompileProcedure(text, 3, &SharedPsqlBodyChecker(), error, checked));
    QCOMPARE(error.line, 4);
    // The error is at the semicolon of "  X = 1 +;". It has index 9 in its line, and columns count
    // from 1 on this line, which gives 10.
    QCOMPARE(error.column, 10);
    QVERIFY(error.message.contains(QStringLiteral("parse error")));
    QVERIFY(PrecompileProcedure(psqlsamples::routines().at(2), 3, &SharedPsqlBodyChecker(), error, checked));

    // Relies on the sample at position 2, like the call before it.
    const auto items = ListBodyStatements(psqlsamples::routines().at(2), 3, PsqlStatementTree);
    QStringList tables;
    for (const BodyStatementItem& item : items)
        tables << item.caption + QLatin1Char(' ') + item.table;
    // Items keep the order of the body, and repeats stay: the two inserts into T are two entries.
    QCOMPARE(tables, (QStringList{"Insert T", "Insert T", "Update T", "Select LOG_T", "Delete T", "Select T",
                                   "Insert LOG_T"}));
}

// The test needs no display, as this macro sets up a QCoreApplication. The .moc include below is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(PsqlParserTest)
#include "tst_psqlparser.moc"
