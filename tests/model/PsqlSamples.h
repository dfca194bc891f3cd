/*
 * Supplies Firebird SQL as plain text: a schema script and a list of routines that lean on it. The
 * schema has to be run and committed first, since the routines name its domain, tables, sequence,
 * exception and procedure. None of the routines calls another one in the list, so each can be
 * parsed or compiled by itself. A name changed in one function has to be changed in the other as
 * well.
 */
#pragma once
// Firebird 3 routines that use the PSQL constructs the procedure body parser must read, with
// the schema they compile against. The parser tests parse them; the debugger's database test
// compiles them, which shows that the server takes each of them.
#include <QString>
#include <QStringList>

namespace psqlsamples {

// The result is a script of several statements, so it must go through something that splits it and
// understands SET TERM, a client command the server does not know. The terminator is ^ around
// P_OTHER because its body holds a semicolon: with ; still in force the text would be cut after B
// = A, leaving END on its own. The closing COMMIT makes the new objects available to the routines.
inline QString schema()
{
    // P_TYPES needs D_NAME, GEN_T and the type of T.NAME; P_LOOPS reads and updates T; P_DML uses
    // both tables, P_OTHER and E_BAD; P_SUB raises E_BAD; the trigger T_BI sits on T, draws from
    // GEN_T and writes to LOG_T. Removing one of these objects stops the routines that name it
    // from compiling, though they would still parse.
    return QStringLiteral(
        "CREATE DOMAIN D_NAME VARCHAR(30);\n"
        "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), AMOUNT NUMERIC(18,4),\n"
        "  CREATED TIMESTAMP, FLAG BOOLEAN, KEY INTEGER);\n"
        "CREATE TABLE LOG_T (ID INTEGER, MSG VARCHAR(100));\n"
        "CREATE SEQUENCE GEN_T;\n"
        "CREATE EXCEPTION E_BAD 'bad';\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE P_OTHER (A INTEGER) RETURNS (B INTEGER) AS BEGIN B = A; END^\n"
        "SET TERM ; ^\n"
        "COMMIT;\n");
}

// Each text is one routine without a terminator.
inline QStringList routines()
{
    // Adjacent literals join into one text, and their newlines matter: in P_TEXT one ends the --
    // comment, which would otherwise swallow the next statement. The keywords in that routine's
    // comments and string are not code, and '' is one quote, so the string reads END; BEGIN ' IF.
    // In P_LOOPS a LEAVE or BREAK without a label ends the nearest loop. P_SUB with A = 5 gets 10,
    // then 11, passes both checks, and WHEN ANY catches the division by zero, so it returns 0; A =
    // 50 reaches 101 and raises E_BAD.
    return {
        QStringLiteral(
            "CREATE OR ALTER PROCEDURE P_TYPES (A BIGINT, D TIMESTAMP, E TYPE OF COLUMN T.NAME, F TYPE OF D_NAME,\n"
            "  G D_NAME NOT NULL, B BOOLEAN = TRUE, C TIME DEFAULT CURRENT_TIME)\n"
            "RETURNS (R NUMERIC(18,4), S VARCHAR(10) CHARACTER SET UTF8, DT DATE)\n"
            "AS\n"
            "DECLARE VARIABLE KEY INTEGER = 1;\n"
            "DECLARE VARIABLE TYPE INTEGER DEFAULT 2;\n"
            "DECLARE ACTION INTEGER;\n"
            "DECLARE NAMES VARCHAR(5); DECLARE WORK SMALLINT; DECLARE DATABASE INTEGER;\n"
            "DECLARE ROLE CHAR(3); DECLARE PASSWORD DECIMAL(9,2);\n"
            "DECLARE VARIABLE X DOUBLE PRECISION NOT NULL = 0;\n"
            "DECLARE VARIABLE BL BLOB SUB_TYPE TEXT;\n"
            "DECLARE VARIABLE FL FLOAT;\n"
            "BEGIN\n"
            "  R = CASE WHEN B IS NOT DISTINCT FROM TRUE THEN 1.5 ELSE 0 END;\n"
            "  S = IIF(A > 0, 'pos', 'neg');\n"
            "  S = COALESCE(E, F, 'x');\n"
            "  IF (S SIMILAR TO '[a-z]+' AND B IS TRUE) THEN KEY = NEXT VALUE FOR GEN_T;\n"
            "  IF (B IS UNKNOWN OR B = FALSE OR B IS DISTINCT FROM FALSE) THEN TYPE = 3;\n"
            "  DT = CAST(D AS DATE);\n"
            "  SUSPEND;\n"
            "END"),
        QStringLiteral(
            "CREATE OR ALTER PROCEDURE P_LOOPS (N INTEGER) RETURNS (ID INTEGER, NAME VARCHAR(30))\n"
            "AS\n"
            "DECLARE I INTEGER = 0;\n"
            "DECLARE C CURSOR FOR (SELECT ID, NAME FROM T WHERE ID > :N);\n"
            "BEGIN\n"
            "  OUTER_LOOP:\n"
            "  WHILE (I < N) DO\n"
            "  BEGIN\n"
            "    I = I + 1;\n"
            "    IF (I = 2) THEN CONTINUE;\n"
            "    IF (I > 5) THEN LEAVE OUTER_LOOP;\n"
            "    INNER_LOOP: FOR SELECT ID, NAME FROM T WHERE ID = :I INTO :ID, :NAME AS CURSOR CUR DO\n"
            "    BEGIN\n"
            "      UPDATE T SET NAME = UPPER(NAME) WHERE CURRENT OF CUR;\n"
            "      SUSPEND;\n"
            "      IF (ID > 3) THEN CONTINUE OUTER_LOOP;\n"
            "      BREAK;\n"
            "    END\n"
            "    LEAVE;\n"
            "  END\n"
            "  OPEN C;\n"
            "  FETCH C INTO :ID, :NAME;\n"
            "  CLOSE C;\n"
            "  FOR EXECUTE STATEMENT ('SELECT ID FROM T WHERE ID > ?') (N) INTO :ID DO SUSPEND;\n"
            "  EXECUTE STATEMENT 'SELECT COUNT(*) FROM T' INTO :I;\n"
            "END"),
        QStringLiteral(
            "CREATE OR ALTER PROCEDURE P_DML (A INTEGER, B VARCHAR(30)) RETURNS (NEW_ID INTEGER)\n"
            "AS\n"
            "DECLARE VARIABLE CNT INTEGER;\n"
            "BEGIN\n"
            "  INSERT INTO T (ID, NAME) VALUES (:A, :B) RETURNING ID INTO :NEW_ID;\n"
            "  UPDATE OR INSERT INTO T (ID, NAME) VALUES (:A + 1, 'x') MATCHING (ID);\n"
            "  MERGE INTO T USING (SELECT ID, MSG FROM LOG_T) L ON T.ID = L.ID\n"
            "    WHEN MATCHED THEN UPDATE SET NAME = L.MSG\n"
            "    WHEN NOT MATCHED THEN INSERT (ID, NAME) VALUES (L.ID, L.MSG);\n"
            "  DELETE FROM T WHERE ID = :A AND NAME = :B;\n"
            "  SELECT COUNT(*) FROM T WHERE NAME = :B INTO :CNT;\n"
            "  EXECUTE PROCEDURE P_OTHER (:A) RETURNING_VALUES :CNT;\n"
            "  POST_EVENT 'changed';\n"
            "  IN AUTONOMOUS TRANSACTION DO INSERT INTO LOG_T (ID, MSG) VALUES (:A, 'log');\n"
            "  WHEN SQLSTATE '23000' DO NEW_ID = -1;\n"
            "  WHEN EXCEPTION E_BAD, GDSCODE unique_key_violation DO NEW_ID = -2;\n"
            "  WHEN SQLCODE -803 DO NEW_ID = -3;\n"
            "END"),
        QStringLiteral(
            "CREATE OR ALTER PROCEDURE P_SUB (A INTEGER) RETURNS (R INTEGER)\n"
            "AS\n"
            "  DECLARE FUNCTION DOUBLE_IT (X INTEGER) RETURNS INTEGER AS BEGIN RETURN X * 2; END\n"
            "  DECLARE PROCEDURE ADD_ONE (X INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = X + 1; END\n"
            "BEGIN\n"
            "  R = DOUBLE_IT(A);\n"
            "  EXECUTE PROCEDURE ADD_ONE(R) RETURNING_VALUES R;\n"
            "  IF (R < 0) THEN EXCEPTION E_BAD 'negative ' || R;\n"
            "  IF (R > 100) THEN EXCEPTION E_BAD;\n"
            "  BEGIN\n"
            "    R = R / 0;\n"
            "    WHEN ANY DO R = 0;\n"
            "  END\n"
            "  SUSPEND;\n"
            "END"),
        QStringLiteral("CREATE OR ALTER FUNCTION F_ADD (A INTEGER, B INTEGER = 1) RETURNS INTEGER\n"
                       "AS\n"
                       "BEGIN\n"
                       "  RETURN A + B;\n"
                       "END"),
        QStringLiteral("CREATE OR ALTER TRIGGER T_BI FOR T ACTIVE BEFORE INSERT OR UPDATE POSITION 5\n"
                       "AS\n"
                       "BEGIN\n"
                       "  IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR GEN_T;\n"
                       "  IF (INSERTING) THEN INSERT INTO LOG_T (ID, MSG) VALUES (NEW.ID, NEW.NAME);\n"
                       "  ELSE IF (UPDATING AND OLD.NAME IS DISTINCT FROM NEW.NAME) THEN\n"
                       "    NEW.CREATED = CURRENT_TIMESTAMP;\n"
                       "END"),
        QStringLiteral("RECREATE PROCEDURE P_TEXT RETURNS (S VARCHAR(100))\n"
                       "AS\n"
                       "BEGIN\n"
                       "  /* BEGIN END; IF (1 = 1) THEN SUSPEND; */\n"
                       "  S = 'END; BEGIN '' IF'; -- SUSPEND; END\n"
                       "  S = S || _UTF8 'x' || \"S\";\n"
                       "  SUSPEND;\n"
                       "END"),
    };
}

} // namespace psqlsamples
