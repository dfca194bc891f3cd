/*
 * Composes an isql script for a database of any number of tables and runs isql-fb for the callers.
 * The script creates the database and a domain, then the tables, then sequences, exceptions and
 * views, and last the procedures, functions and triggers that refer to them. That order has to
 * stay, because each part uses names made earlier. RunIsql() is independent of the script: it
 * feeds any input to isql-fb and reports failure as text.
 */
#include "SchemaGenerator.h"

#include <QProcess>
#include <QStringList>

namespace bench {

namespace {

QString tableDdl(int n)
{
    QString sql = QStringLiteral("CREATE TABLE T%1 (ID INTEGER NOT NULL PRIMARY KEY, NAME D_NAME, "
                                 "AMOUNT NUMERIC(18,2) DEFAULT 0, CREATED TIMESTAMP, FLAG BOOLEAN, "
                                 "NOTE BLOB SUB_TYPE TEXT, CODE CHAR(8) CHARACTER SET WIN1252, QTY SMALLINT, "
                                 "PRICE DOUBLE PRECISION, REF_ID INTEGER, LABEL VARCHAR(30) COLLATE UNICODE_CI")
                      .arg(n);
    // Each table refers to the one before it, T3 to T2, so the tables must be created in ascending
    // order; T0 has no predecessor and gets no foreign key.
    if (n > 0)
        sql += QStringLiteral(", CONSTRAINT FK_T%1 FOREIGN KEY (REF_ID) REFERENCES T%2 (ID)").arg(n).arg(n - 1);
    sql += QStringLiteral(");\nCREATE INDEX IX_T%1_NAME ON T%1 (NAME);\nCOMMENT ON TABLE T%1 IS 'table %1';\n").arg(n);
    return sql;
}

// Parameters typed after a column follow its collation, or name their own.
QString routines(int n)
{
    return QStringLiteral("CREATE PROCEDURE P%1 (A INTEGER, B VARCHAR(20), L TYPE OF COLUMN T%1.LABEL, "
                          "U TYPE OF COLUMN T%1.LABEL COLLATE UNICODE) RETURNS (X INTEGER, Y TYPE OF COLUMN T%1.LABEL) AS "
                          "BEGIN SELECT COUNT(*) FROM T%1 WHERE ID = :A INTO :X; SUSPEND; END^\n"
                          "CREATE FUNCTION F%1 (L TYPE OF COLUMN T%1.LABEL) RETURNS TYPE OF COLUMN T%1.LABEL AS "
                          "BEGIN RETURN UPPER(L); END^\n"
                          "CREATE TRIGGER TR_T%1 FOR T%1 BEFORE INSERT OR UPDATE AS "
                          "BEGIN IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(G%1, 1); END^\n")
        .arg(n);
}

} // namespace

QString generatedSchemaScript(const QString& databasePath, int tableCount)
{
    QString path = databasePath;
    // The path stands inside a quoted SQL string, so a single quote in it has to be doubled.
    path.replace(QLatin1Char('\''), QLatin1String("''"));
    QString script = QStringLiteral("SET SQL DIALECT 3;\nCREATE DATABASE '%1' USER 'SYSDBA' PAGE_SIZE 8192 "
                                    "DEFAULT CHARACTER SET UTF8;\n"
                                    "CREATE DOMAIN D_NAME AS VARCHAR(40) NOT NULL;\n")
                         .arg(path);
    // One set of routines for every ten tables, on the first tables: 25 tables give sets 0 and 1,
    // and fewer than 10 give none.
    const int routineCount = tableCount / 10;
    for (int n = 0; n < tableCount; ++n) {
        script += tableDdl(n);
        // Commits after T99, T199 and so on; the COMMIT further down covers the rest.
        if (n % 100 == 99)
            script += QStringLiteral("COMMIT;\n");
    }
    for (int n = 0; n < routineCount; ++n) {
        script += QStringLiteral("CREATE SEQUENCE G%1;\nCREATE EXCEPTION E%1 'error %1';\n"
                                 "CREATE VIEW V%1 AS SELECT ID, NAME FROM T%1;\n")
                      .arg(n);
    }
    // Routine bodies contain semicolons, so the terminator becomes ^ until they are all created.
    script += QStringLiteral("COMMIT;\nSET TERM ^ ;\n");
    for (int n = 0; n < routineCount; ++n)
        script += routines(n);
    script += QStringLiteral("SET TERM ; ^\nCOMMIT;\n");
    return script;
}

bool RunIsql(const QStringList& arguments, const QByteArray& input, bool discardOutput, QString* error)
{
    QProcess isql;
    if (discardOutput)
        isql.setStandardOutputFile(QProcess::nullDevice());
    isql.start(QStringLiteral("isql-fb"), arguments);
    if (!isql.waitForStarted()) {
        *error = isql.errorString();
        return false;
    }
    isql.write(input);
    // Signals end of input. Without it isql-fb would keep waiting for more statements and the
    // unlimited wait below would not end.
    isql.closeWriteChannel();
    isql.waitForFinished(-1);
    const QString errors = QString::fromLocal8Bit(isql.readAllStandardError()).trimmed();
    // Either sign counts as failure, so a message on standard error fails the run even with exit
    // code 0. The caller's error text is set only on failure.
    if (isql.exitCode() != 0 || !errors.isEmpty()) {
        *error = errors;
        return false;
    }
    return true;
}

} // namespace bench
