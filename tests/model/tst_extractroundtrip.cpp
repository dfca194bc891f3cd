// A fixture database holding every object kind is extracted, the script is run into a fresh
// database with isql-fb, and the fresh database must extract to the same script; with data,
// values come back exact; the drop script empties the database it came from.
#include "model/TpFIBExtract.h"

#include "support/TempDatabase.h"

#include "fb/Attachment.h"

#include <QtTest/QTest>

using namespace model;

namespace {

// The names run against the dependencies: V_A reads V_B, which reads V_C, and A_LAST calls
// B_MIDDLE, which selects from Z_FIRST. A script that created these objects whole and in name
// order would therefore fail. A_LAST is created empty and altered later for the same reason. An
// object added here must come after what it uses, and its SQL must stay between the right SET TERM
// lines.
const char* const Fixture = R"SQL(
CREATE DOMAIN D_CODE AS VARCHAR(10) CHARACTER SET UTF8 DEFAULT 'X' NOT NULL CHECK (VALUE <> '') COLLATE UNICODE_CI;
CREATE DOMAIN D_MONEY AS NUMERIC(18, 4);
CREATE DOMAIN D_FLAG AS BOOLEAN;
CREATE DOMAIN D_LIST AS INTEGER [1:3, 0:2];
CREATE SEQUENCE SEQ_MAIN;
CREATE EXCEPTION E_FAIL 'It''s wrong';
DECLARE EXTERNAL FUNCTION ABS_VALUE DOUBLE PRECISION RETURNS DOUBLE PRECISION BY VALUE
  ENTRY_POINT 'IB_UDF_abs' MODULE_NAME 'ib_udf';
CREATE TABLE CUSTOMER (
  ID BIGINT NOT NULL,
  CODE D_CODE,
  NAME VARCHAR(40) CHARACTER SET WIN1251 COLLATE PXW_CYRL,
  "Mixed Case" INTEGER DEFAULT 5,
  BALANCE D_MONEY,
  RATE DOUBLE PRECISION,
  SHORTY SMALLINT,
  RATIO NUMERIC(9, 2),
  REAL_VALUE FLOAT,
  BORN DATE,
  AT_TIME TIME,
  STAMP TIMESTAMP,
  FIXED CHAR(5),
  ACTIVE BOOLEAN,
  NOTES BLOB SUB_TYPE 1 SEGMENT SIZE 80,
  GRID INTEGER [1:2],
  FULL_NAME COMPUTED BY (CODE || ' ' || NAME),
  CONSTRAINT PK_CUSTOMER PRIMARY KEY (ID)
);
CREATE TABLE ORDERS (
  ID INTEGER NOT NULL PRIMARY KEY,
  CUSTOMER_ID BIGINT,
  AMOUNT D_MONEY,
  CONSTRAINT FK_ORDERS_CUSTOMER FOREIGN KEY (CUSTOMER_ID) REFERENCES CUSTOMER (ID) ON DELETE CASCADE,
  CONSTRAINT UQ_ORDERS UNIQUE (CUSTOMER_ID, ID) USING DESC INDEX IX_UQ_ORDERS,
  CONSTRAINT CK_AMOUNT CHECK (AMOUNT >= 0)
);
ALTER TABLE ORDERS ADD CHECK (ID > 0);
CREATE INDEX IX_ORDERS_AMOUNT ON ORDERS (AMOUNT);
CREATE UNIQUE DESCENDING INDEX IX_CUSTOMER_CODE ON CUSTOMER (CODE, ID);
CREATE INDEX IX_CUSTOMER_UPPER ON CUSTOMER COMPUTED BY (UPPER(NAME));
ALTER INDEX IX_ORDERS_AMOUNT INACTIVE;
CREATE VIEW V_C (ID, CODE) AS SELECT ID, CODE FROM CUSTOMER;
CREATE VIEW V_B AS SELECT ID FROM V_C;
CREATE VIEW V_A AS SELECT ID FROM V_B;
SET TERM ^;
CREATE FUNCTION DOUBLED (X INTEGER) RETURNS INTEGER AS BEGIN RETURN X * 2; END^
CREATE PROCEDURE A_LAST AS BEGIN END^
CREATE PROCEDURE Z_FIRST (A INTEGER, B D_CODE = 'Q') RETURNS (C VARCHAR(20), D TYPE OF COLUMN CUSTOMER.ID) AS
BEGIN
  C = :B; D = DOUBLED(:A); SUSPEND;
END^
CREATE PROCEDURE B_MIDDLE AS DECLARE C VARCHAR(20); DECLARE D BIGINT;
BEGIN SELECT C, D FROM Z_FIRST(1, 'X') INTO :C, :D; END^
ALTER PROCEDURE A_LAST AS BEGIN EXECUTE PROCEDURE B_MIDDLE; END^
CREATE PACKAGE PKG AS BEGIN PROCEDURE P_IN (X INTEGER); FUNCTION F_IN RETURNS INTEGER; END^
CREATE PACKAGE BODY PKG AS BEGIN
  PROCEDURE P_IN (X INTEGER) AS BEGIN END
  FUNCTION F_IN RETURNS INTEGER AS BEGIN RETURN 1; END
END^
CREATE TRIGGER T_CUSTOMER_BI FOR CUSTOMER ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR SEQ_MAIN; END^
CREATE TRIGGER T_ORDERS_AIUD FOR ORDERS INACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 5 AS
BEGIN IF (1 = 0) THEN EXCEPTION E_FAIL; END^
CREATE TRIGGER T_CONNECT ACTIVE ON CONNECT POSITION 0 AS BEGIN END^
CREATE TRIGGER T_DDL ACTIVE AFTER CREATE TABLE OR DROP TABLE POSITION 0 AS BEGIN END^
SET TERM ;^
CREATE ROLE R_READER;
CREATE ROLE R_WRITER;
GRANT SELECT ON CUSTOMER TO R_READER WITH GRANT OPTION;
GRANT UPDATE ON CUSTOMER TO R_READER;
GRANT UPDATE (NAME, CODE) ON CUSTOMER TO PUBLIC;
GRANT INSERT, DELETE ON ORDERS TO R_WRITER;
GRANT EXECUTE ON PROCEDURE Z_FIRST TO PROCEDURE B_MIDDLE;
GRANT SELECT ON CUSTOMER TO PROCEDURE Z_FIRST;
GRANT SELECT ON CUSTOMER TO VIEW V_C;
GRANT SELECT ON ORDERS TO TRIGGER T_CUSTOMER_BI;
GRANT EXECUTE ON FUNCTION DOUBLED TO PUBLIC;
GRANT USAGE ON SEQUENCE SEQ_MAIN TO R_WRITER;
GRANT R_READER TO MANAGER WITH ADMIN OPTION;
GRANT R_WRITER TO CLERK;
COMMENT ON DOMAIN D_CODE IS 'Short code';
COMMENT ON TABLE CUSTOMER IS 'People who''s buying
on two lines';
COMMENT ON COLUMN CUSTOMER.NAME IS 'Full name';
COMMENT ON VIEW V_A IS 'Top view';
COMMENT ON PROCEDURE Z_FIRST IS 'First';
COMMENT ON PROCEDURE PARAMETER Z_FIRST.A IS 'Input A';
COMMENT ON FUNCTION DOUBLED IS 'Twice';
COMMENT ON EXTERNAL FUNCTION ABS_VALUE IS 'Absolute';
COMMENT ON TRIGGER T_CUSTOMER_BI IS 'Numbers';
COMMENT ON EXCEPTION E_FAIL IS 'Failure';
COMMENT ON SEQUENCE SEQ_MAIN IS 'Main';
COMMENT ON ROLE R_READER IS 'Readers';
COMMENT ON INDEX IX_CUSTOMER_CODE IS 'Codes';
COMMENT ON PACKAGE PKG IS 'Package';
)SQL";

// The values sit at limits where a conversion would show: 3000000000 does not fit 32 bits,
// -9223372036854775808 is the smallest BIGINT, and -0.0001 has a whole part of zero that must not
// lose its sign. The name holds a line break and trailing blanks. Both orders refer to customer 3,
// so that row has to be inserted before them.
const char* const Rows = R"SQL(
INSERT INTO CUSTOMER (ID, CODE, NAME, "Mixed Case", BALANCE, RATE, SHORTY, RATIO, REAL_VALUE, BORN, AT_TIME, STAMP,
  FIXED, ACTIVE, NOTES)
VALUES (3000000000, 'A''B', 'line one
line two  ', NULL, 12345678901234.5678, 0.1, -7, 1234567.89, 1.5, '2024-02-29', '23:59:59.1234',
  '2024-02-29 13:14:15.6789', 'ab', TRUE, 'blob text');
INSERT INTO CUSTOMER (ID, CODE, RATE) VALUES (-9223372036854775808, 'Z', 1e300);
INSERT INTO CUSTOMER (ID, CODE, RATE, BALANCE) VALUES (3, 'C', -2.5e-300, -0.0001);
INSERT INTO ORDERS (ID, CUSTOMER_ID, AMOUNT) VALUES (1, 3, 10);
INSERT INTO ORDERS (ID, CUSTOMER_ID, AMOUNT) VALUES (2, 3, 20);
)SQL";

// The same list goes to the attachment and to SetDatabase. The head of the drop script is checked
// for SET NAMES UTF8 and USER 'SYSDBA', so a change here must be made there too.
QStringList parameters()
{
    return {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")};
}

// The whole script of a database, without a head.
QStringList extractAll(const QString& path, TExtractOptions options, int commitAfter = 0)
{
    // Declared before the extractor, which is given its address, so that it is destroyed after it.
    fb::Attachment attachment = fb::Attachment::attach(path, parameters());
    TpFIBExtract extract;
    extract.SetDatabase(&attachment, parameters());
    extract.Options = options;
    extract.CommitAfter = commitAfter;
    extract.GrantOptions = TGrantOptions::goAllPrivileges;
    extract.SelectAllObjects();
    QStringList lines;
    extract.ExtractToStrings(lines);
    return lines;
}

// Lines are compared before the sizes, so a failure shows the first line that differs. The size
// check then catches a list that is merely the beginning of the other. A failing QCOMPARE returns
// from this helper and not from the test, which is why the tests call it last.
void compareLines(const QStringList& actual, const QStringList& expected)
{
    for (int i = 0; i < std::min(actual.size(), expected.size()); ++i)
        QCOMPARE(actual.at(i), expected.at(i));
    QCOMPARE(actual.size(), expected.size());
}

} // namespace

class TestExtractRoundTrip : public QObject {
    Q_OBJECT

private slots:
    // Extracts, runs the script into an empty database and extracts again with the same options.
    // The two scripts must agree line by line, so the order of the objects has to be reproducible
    // as well.
    void scriptRecreatesEveryObjectKind()
    {
        testsupport::TempDatabase source(QString::fromUtf8(Fixture));
        QVERIFY2(source.isValid(), qPrintable(source.errorText()));
        // Masks the data flag out of the defaults, which leaves a script of definitions and no
        // INSERT statements.
        const TExtractOptions options = DefaultExtractOptions & ~TExtractOptions(TExtractOption::eopExtractData);
        const QStringList first = extractAll(source.path(), options);
        const QString script = first.join(QStringLiteral("\r\n"));
        // Comparing two extractions cannot reveal an object kind that is missing from both of
        // them. These samples make sure that the first script really holds the harder kinds.
        for (const char* expected : {"CREATE DOMAIN D_CODE", "CREATE VIEW V_A", "CREATE PACKAGE BODY PKG",
                                     "COMMENT ON TABLE CUSTOMER", "GRANT R_READER TO MANAGER WITH ADMIN OPTION",
                                     "ON CONNECT", "AFTER INSERT OR UPDATE OR DELETE"})
            QVERIFY2(script.contains(QLatin1String(expected)), expected);

        testsupport::TempDatabase copy;
        QVERIFY2(copy.isValid(), qPrintable(copy.errorText()));
        // A failure prints the script along with the server's message, since the temporary
        // database offers nothing else to look at afterwards.
        QVERIFY2(copy.run(script), qPrintable(copy.errorText() + QStringLiteral("\n") + script));
        compareLines(extractAll(copy.path(), options), first);
    }

    // The commit interval of 2 is smaller than the three customer rows, so a COMMIT falls inside a
    // table's data and the script must still run through.
    void dataComeBackExact()
    {
        testsupport::TempDatabase source(QString::fromUtf8(Fixture) + QString::fromUtf8(Rows));
        QVERIFY2(source.isValid(), qPrintable(source.errorText()));
        const QStringList first = extractAll(source.path(), DefaultExtractOptions, 2);
        const QString script = first.join(QStringLiteral("\r\n"));
        // The line break inside the value must still be a bare line feed. Had the extraction split
        // its lines there, the join above would have put a carriage return in front of it. The two
        // trailing blanks must survive too.
        QVERIFY(script.contains(QLatin1String("3000000000, 'A''B', 'line one\nline two  '")));
        QVERIFY(script.contains(QLatin1String("12345678901234.5678")));
        QVERIFY(script.contains(QLatin1String("'2024-02-29 13:14:15.6789'")));
        QVERIFY(script.contains(QLatin1String("BLOB column NOTES")));

        testsupport::TempDatabase copy;
        QVERIFY2(copy.run(script), qPrintable(copy.errorText()));
        // The interval has to be the same as in the first extraction, because the COMMIT lines are
        // part of the compared text.
        compareLines(extractAll(copy.path(), DefaultExtractOptions, 2), first);
    }

    void dropScriptEmptiesItsDatabase()
    {
        testsupport::TempDatabase source(QString::fromUtf8(Fixture));
        QVERIFY2(source.isValid(), qPrintable(source.errorText()));
        const QString file = source.folder() + QStringLiteral("/drop.sql");
        {
            // The block closes the attachment before isql-fb runs the script. An attachment left
            // open could keep objects in use and block their drops.
            fb::Attachment attachment = fb::Attachment::attach(source.path(), parameters());
            TpFIBExtract extract;
            extract.SetDatabase(&attachment, parameters());
            extract.SelectAllObjects();
            extract.FileName = file;
            extract.ExtractDropScriptToFile();
        }
        QFile drop(file);
        QVERIFY(drop.open(QIODevice::ReadOnly));
        const QString script = QString::fromUtf8(drop.readAll());
        // The script names its own database, which is why isql-fb gets no database argument below.
        QVERIFY(script.startsWith(QStringLiteral("SET NAMES UTF8;\r\n\r\nCONNECT '") + source.path()
                                  + QStringLiteral("' USER 'SYSDBA';")));
        // V_C selects from CUSTOMER, and the server refuses to drop a table that a view still
        // reads.
        QVERIFY(script.indexOf(QLatin1String("DROP VIEW V_C")) < script.indexOf(QLatin1String("DROP TABLE CUSTOMER")));
        QString error;
        // With -b isql-fb stops at the first error, so one refused DROP fails the test instead of
        // being passed over.
        QVERIFY2(testsupport::TempDatabase::runIsql({QStringLiteral("-q"), QStringLiteral("-b")},
                                                    script + QStringLiteral("\nCOMMIT;\n"), nullptr, &error),
                 qPrintable(error + script));
        // Extracted with the default options, an emptied database may give blank lines but no
        // statement. Whatever is left over is printed by the failure message.
        const QStringList after = extractAll(source.path(), DefaultExtractOptions);
        QVERIFY2(after.join(QString()).trimmed().isEmpty(), qPrintable(after.join(QLatin1Char('\n'))));
    }
};

// Runs without a GUI application. The moc include has to follow the class, because the class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestExtractRoundTrip)
#include "tst_extractroundtrip.moc"
