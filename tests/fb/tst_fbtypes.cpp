// Every Firebird 3 type goes into a table and comes back unchanged, with NULLs, through the
// client layer on an embedded database.
#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/TempDatabase.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {
// ID is the only column that must have a value, so a row with nothing but an ID has NULL in each
// of the others. AR is never written here and is only read back as NULL.
const char* const Schema = R"(
CREATE TABLE T (
  ID INTEGER NOT NULL PRIMARY KEY,
  S SMALLINT, I INTEGER, B BIGINT, N NUMERIC(18,4), D DECIMAL(9,2), N4 NUMERIC(4,1),
  F FLOAT, DP DOUBLE PRECISION, DT DATE, TM TIME, TS TIMESTAMP,
  C CHAR(10), V VARCHAR(100), BO BOOLEAN, BT BLOB SUB_TYPE TEXT, BB BLOB SUB_TYPE BINARY,
  OC CHAR(4) CHARACTER SET OCTETS, AR INTEGER[3]);
)";
} // namespace

// The tests on types, float texts and bad SQL share one database and connection. Those that need
// procedures, triggers or another character set create a database of their own. Slots run in the
// order of their declaration, and everyTypeRoundTrips depends on that.
class FbTypesTest : public QObject {
    Q_OBJECT
private:
    // Stands before m_attachment so that it is destroyed after it: the connection closes before
    // the database goes.
    std::unique_ptr<testsupport::TempDatabase> m_database;
    fb::Attachment m_attachment;
    // The content of the binary blob, kept as a member so that the value read back can be compared
    // with the one written.
    QByteArray m_binary;

private slots:
    void initTestCase()
    {
        m_database = std::make_unique<testsupport::TempDatabase>(QString::fromLatin1(Schema));
        QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
        m_attachment = fb::Attachment::attach(m_database->path(), {QStringLiteral("user_name=SYSDBA"),
                                                                   QStringLiteral("lc_ctype=UTF8")});
        // Ten mebibytes are far more than one blob segment can hold (65535 bytes), so writing and
        // reading both have to go through many pieces.
        m_binary.resize(10 * 1024 * 1024);
        auto* words = reinterpret_cast<quint32*>(m_binary.data());
        // The fixed seed gives the same bytes in every run. The size is a multiple of four, so
        // 2621440 words fill the array to its end.
        QRandomGenerator(42).fillRange(words, m_binary.size() / 4);
    }

    // Writes one row with a value for each parameter and one with only an ID, commits, and reads
    // both back in a new transaction. Values at the edge of a type's range or precision show any
    // narrowing on the way.
    void everyTypeRoundTrips()
    {
        fb::Transaction transaction(m_attachment);
        transaction.start();
        fb::Statement insert(m_attachment);
        insert.prepare(transaction, QStringLiteral(
            "INSERT INTO T (ID, S, I, B, N, D, N4, F, DP, DT, TM, TS, C, V, BO, BT, BB, OC) VALUES "
            "(:ID, :S, :I, :B, :N, :D, :N4, :F, :DP, :DT, :TM, :TS, :C, :V, :BO, :BT, :BB, :OC)"));
        // The table has 19 columns; the array AR is left out of the INSERT, which leaves 18
        // parameters.
        QCOMPARE(insert.parameterCount(), 18);
        insert.setParameter(QStringLiteral("ID"), 1);
        insert.setParameter(QStringLiteral("S"), -32768);
        insert.setParameter(QStringLiteral("I"), qint64(2147483647));
        insert.setParameter(QStringLiteral("B"), qint64(1) << 62);
        // The unscaled number and its power of ten: 123456789012345678 with scale -4 is
        // 12345678901234.5678. Its 18 digits are more than a double keeps, so a detour through
        // floating point would change the value.
        insert.setParameter(QStringLiteral("N"), fb::Numeric{Q_INT64_C(123456789012345678), -4});
        // A scaled column also takes its value as text; this one uses all nine digits of
        // DECIMAL(9,2).
        insert.setParameter(QStringLiteral("D"), QStringLiteral("-1234567.89"));
        insert.setParameter(QStringLiteral("N4"), fb::Numeric{-1234, -1});
        // 1.5 is exact in binary, so it passes through single precision and still compares equal
        // as a double.
        insert.setParameter(QStringLiteral("F"), 1.5);
        insert.setParameter(QStringLiteral("DP"), 3.141592653589793);
        insert.setParameter(QStringLiteral("DT"), QDate(1700, 3, 1));
        // The fourth part counts ten-thousandths of a second, so this is the last moment of a day
        // that TIME can hold: 23:59:59.9999.
        insert.setParameter(QStringLiteral("TM"), fb::TimeOfDay::fromParts(23, 59, 59, 9999));
        insert.setParameter(QStringLiteral("TS"), fb::Timestamp{QDate(2024, 2, 29), fb::TimeOfDay::fromParts(13, 14, 15, 1234)});
        insert.setParameter(QStringLiteral("C"), QStringLiteral("Ёж"));
        insert.setParameter(QStringLiteral("V"), QStringLiteral("Привет, 世界 😀"));
        insert.setParameter(QStringLiteral("BO"), true);
        insert.setParameter(QStringLiteral("BT"), QStringLiteral("Съешь же ещё этих мягких французских булок 漢字"));
        insert.setParameter(QStringLiteral("BB"), m_binary);
        // The length is given because the bytes begin with a zero, at which a plain C string would
        // already end.
        insert.setParameter(QStringLiteral("OC"), QByteArray("\x00\xff\x10\x80", 4));
        insert.execute();
        QCOMPARE(insert.affectedRows(), 1);
        // Parameters keep their values from one execute to the next. Without this call the second
        // row would repeat the first instead of holding NULLs.
        insert.clearParameters();
        insert.setParameter(QStringLiteral("ID"), 2);
        insert.execute();
        transaction.commit();

        // The same transaction object starts again after its commit, so the rows are read as
        // committed data.
        transaction.start();
        fb::Statement select(m_attachment);
        select.prepare(transaction, QStringLiteral("SELECT ID, S, I, B, N, D, N4, F, DP, DT, TM, TS, C, V, BO, BT, "
                                                   "BB, OC, AR FROM T ORDER BY ID"));
        select.execute();
        QVERIFY(select.fetch());
        QCOMPARE(*select.getInt64(1), -32768);
        QCOMPARE(*select.getInt64(2), 2147483647);
        QCOMPARE(*select.getInt64(3), qint64(1) << 62);
        // One column can be read in more than one form: the BIGINT as a number above and as
        // decimal text here.
        QCOMPARE(*select.getString(3), QStringLiteral("4611686018427387904"));
        QCOMPARE(*select.getNumeric(4), (fb::Numeric{Q_INT64_C(123456789012345678), -4}));
        QCOMPARE(*select.getString(4), QStringLiteral("12345678901234.5678"));
        QCOMPARE(*select.getString(5), QStringLiteral("-1234567.89"));
        QCOMPARE(*select.getString(6), QStringLiteral("-123.4"));
        QCOMPARE(*select.getDouble(7), 1.5);
        QCOMPARE(*select.getDouble(8), 3.141592653589793);
        QCOMPARE(*select.getDate(9), QDate(1700, 3, 1));
        QCOMPARE(select.getTime(10)->toString(), QStringLiteral("23:59:59.9999"));
        QCOMPARE(select.getTimestamp(11)->toString(), QStringLiteral("2024-02-29 13:14:15.1234"));
        // CHAR(10) comes back padded to its length in characters: two letters and eight spaces.
        QCOMPARE(*select.getString(12), QStringLiteral("Ёж        "));
        QCOMPARE(*select.getString(13), QStringLiteral("Привет, 世界 😀"));
        QCOMPARE(*select.getBool(14), true);
        QCOMPARE(*select.getString(15), QStringLiteral("Съешь же ещё этих мягких французских булок 漢字"));
        QVERIFY(*select.getBytes(16) == m_binary);
        QCOMPARE(*select.getBytes(17), QByteArray("\x00\xff\x10\x80", 4));
        QVERIFY(select.isNull(18));
        // value() gives a scaled number as text, which keeps all its digits, and a whole number as
        // qint64.
        QCOMPARE(select.value(4), QVariant(QStringLiteral("12345678901234.5678")));
        QCOMPARE(select.value(3), QVariant(qint64(1) << 62));

        QVERIFY(select.fetch());
        QCOMPARE(*select.getInt64(0), 2);
        // Starts after the ID. A NULL must look the same through each way of reading: isNull(), an
        // empty optional and an invalid QVariant.
        for (int column = 1; column < select.columnCount(); ++column) {
            QVERIFY2(select.isNull(column), qPrintable(select.column(column).alias));
            QVERIFY(!select.getString(column).has_value());
            QVERIFY(!select.value(column).isValid());
        }
        // Expects exactly two rows in T, so this test has to run before
        // preparedInsertTakesRowsOfOtherShapes, which commits more.
        QVERIFY(!select.fetch());
        transaction.commit();
    }

    // One prepared INSERT run again and again takes each row as given: texts shorter and longer
    // than the row before (up to the column's length, and one beyond it refused), an empty text,
    // NULLs between values, a number after a text in the same column and other scales.
    void preparedInsertTakesRowsOfOtherShapes()
    {
        // As long as column V allows; one more character has to be refused.
        const QString longest(100, QLatin1Char('x'));
        struct Row {
            int id;
            fb::ParameterValue c;
            fb::ParameterValue v;
            fb::ParameterValue n;
            fb::ParameterValue i;
        };
        // An empty pair of braces stands for NULL, while QString() in row 303 is an empty text and
        // must be stored as one. The numbers for N come with scales of -1, -4 and 0 and as text,
        // and all must end up with the column's four decimals: 15 with scale -1 becomes 1.5000.
        const QList<Row> rows{
            {301, QStringLiteral("ab"), QStringLiteral("short"), fb::Numeric{15, -1}, QStringLiteral("42")},
            {302, {}, longest, {}, {}},
            {303, QStringLiteral("0123456789"), QString(), fb::Numeric{-123456, -4}, qint64(7)},
            {304, QStringLiteral("Ёж"), QStringLiteral("Привет, 世界 😀"), QStringLiteral("2.5"), {}},
            {305, {}, {}, fb::Numeric{3, 0}, QStringLiteral("-8")},
        };
        fb::Transaction transaction(m_attachment);
        transaction.start();
        fb::Statement insert(m_attachment);
        insert.prepare(transaction, QStringLiteral("INSERT INTO T (ID, C, V, N, I) VALUES (:ID, :C, :V, :N, :I)"));
        // Sets all five parameters for each row, so a NULL has to replace the value that the row
        // before left there.
        for (const Row& row : rows) {
            insert.setParameter(QStringLiteral("ID"), row.id);
            insert.setParameter(QStringLiteral("C"), row.c);
            insert.setParameter(QStringLiteral("V"), row.v);
            insert.setParameter(QStringLiteral("N"), row.n);
            insert.setParameter(QStringLiteral("I"), row.i);
            insert.execute();
        }
        insert.setParameter(QStringLiteral("ID"), 306);
        // 101 characters for a VARCHAR(100). The refused execute stores nothing and leaves the
        // transaction usable, so ID 306 can be used again below.
        insert.setParameter(QStringLiteral("V"), longest + QLatin1Char('y'));
        QVERIFY_THROWS_EXCEPTION(fb::FbError, insert.execute());
        insert.setParameter(QStringLiteral("ID"), 306);
        insert.setParameter(QStringLiteral("C"), QStringLiteral("a"));
        insert.setParameter(QStringLiteral("V"), QStringLiteral("v"));
        insert.execute();
        transaction.commit();

        transaction.start();
        fb::Statement select(m_attachment);
        // The range leaves out rows 1 and 2 of the round-trip test.
        select.prepare(transaction, QStringLiteral("SELECT ID, C, V, N, I FROM T WHERE ID BETWEEN 301 AND 399 ORDER BY ID"));
        select.execute();
        const QStringList expected{
            "301|ab        |short|1.5000|42",
            "302|<null>|" + longest + "|<null>|<null>",
            "303|0123456789||-12.3456|7",
            "304|Ёж        |Привет, 世界 😀|2.5000|<null>",
            "305|<null>|<null>|3.0000|-8",
            "306|a         |v|3.0000|-8",
        };
        QStringList read;
        while (select.fetch()) {
            QStringList fields;
            // NULL is written as a mark of its own, since toString() would make it look like the
            // empty text of row 303.
            for (int column = 0; column < select.columnCount(); ++column)
                fields << (select.isNull(column) ? QStringLiteral("<null>") : select.value(column).toString());
            read << fields.join(QLatin1Char('|'));
        }
        QCOMPARE(read, expected);
    }

    // FLOAT reads as the shortest text of the single-precision value, never rounded to 7
    // digits (16777216 is not 1.677722e+07) and never widened to the double's digits; DOUBLE
    // PRECISION as the shortest text of the double. Both keep the sign of a negative zero. The
    // same holds for the elements of an array.
    void floatTextIsShortestExact_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("2^24") << "FLOAT" << "16777216" << "16777216";
        // The nearest single-precision value is 123456.7890625. Seven digits would give 123456.8,
        // which is another value, and the double's digits would show the whole tail.
        QTest::newRow("eight digits") << "FLOAT" << "123456.79" << "123456.79";
        // The exponent makes the literal a floating-point one; an exact 0 has no sign to keep.
        QTest::newRow("negative zero") << "FLOAT" << "-0e0" << "-0";
        QTest::newRow("tenth") << "FLOAT" << "0.1" << "0.1";
        // 3.4028234e38 and 3.4028235e38 both round to the largest single-precision value. Of two
        // equally short texts the nearer one is expected, so the result differs from the input in
        // its last digit.
        QTest::newRow("largest") << "FLOAT" << "3.4028234e38" << "3.4028235e+38";
        QTest::newRow("double negative zero") << "DOUBLE PRECISION" << "-0e0" << "-0";
        // The exponents make the operands doubles. As exact decimals they would add up to 0.3 and
        // show nothing.
        QTest::newRow("double sum of tenths") << "DOUBLE PRECISION" << "0.1e0 + 0.2e0" << "0.30000000000000004";
        // 2 to the power of -1074 is the smallest positive double, and one digit is enough to tell
        // it from its neighbours.
        QTest::newRow("double subnormal") << "DOUBLE PRECISION" << "POWER(2e0, -1074)" << "5e-324";
    }
    void floatTextIsShortestExact()
    {
        QFETCH(QString, type);
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        fb::Transaction transaction(m_attachment);
        transaction.start();
        fb::Statement select(m_attachment);
        // The expression is put into the SQL text, so the server computes the value and only the
        // reading side is tested. Both replacements happen in one arg() call, so neither text is
        // searched for place marks.
        select.prepare(transaction, QStringLiteral("SELECT CAST(%1 AS %2) FROM RDB$DATABASE").arg(expression, type));
        select.execute(transaction);
        QVERIFY(select.fetch());
        QCOMPARE(*select.getString(0), expected);
        transaction.commit();
    }

    void badSqlRaisesServerError_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("sqlCode");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("words");
        QTest::newRow("unknown table") << "SELECT *\n  FROM NO_SUCH_TABLE" << -204 << 2 << 8 << "NO_SUCH_TABLE";
        QTest::newRow("syntax") << "SELECT 1 FROM RDB$DATABASE\nORDER BY BY" << -104 << 2 << 10 << "Token unknown";
    }
    void badSqlRaisesServerError()
    {
        QFETCH(QString, sql);
        QFETCH(int, sqlCode);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, words);
        fb::Transaction transaction(m_attachment);
        transaction.start();
        fb::Statement statement(m_attachment);
        try {
            statement.prepare(transaction, sql);
            // Reached only if the server accepts the statement; both errors are expected from
            // prepare, before anything runs.
            QFAIL("prepare must fail");
        } catch (const fb::FbError& error) {
            QCOMPARE(error.sqlCode(), sqlCode);
            QVERIFY2(error.message().contains(words), qPrintable(error.message()));
            QCOMPARE(error.line(), line);
            QCOMPARE(error.column(), column);
            QVERIFY(error.gdsCode() != 0);
            // An SQLSTATE has five characters.
            QCOMPARE(error.sqlState().size(), 5);
        }
    }

    // A server error longer than the 20 slots of the isc_ calls' status (a statement failing
    // inside procedures called from procedures, in a block or a selectable procedure, or in a
    // commit's trigger) keeps every line isql-fb shows, down to the last: the procedure it
    // came through, the block's line and column.
    void longServerErrorKeepsItsLastLines_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("lastLine");
        // The column is where the failing statement begins in the procedure's own text: "CREATE
        // PROCEDURE OUTER_PROC AS BEGIN " takes 37 characters, so EXECUTE stands at 38.
        QTest::newRow("procedure through procedures")
            << "EXECUTE PROCEDURE OUTER_PROC" << "At procedure 'OUTER_PROC' line: 1, col: 38";
        QTest::newRow("block") << "EXECUTE BLOCK AS BEGIN EXECUTE STATEMENT 'SELECT * FROM NO_SUCH_TABLE'; END"
                               << "At block line: 1, col: 24";
        // ROWS_PROC returns a row before it fails, so this error can come from a later fetch and
        // not only from execute.
        QTest::newRow("fetch of a selectable procedure")
            << "SELECT * FROM ROWS_PROC" << "At procedure 'ROWS_PROC' line: 1, col: 73";
        QTest::newRow("commit") << "COMMIT" << "At trigger 'REFUSE_COMMIT' line: 1, col: 103";
    }
    void longServerErrorKeepsItsLastLines()
    {
        QFETCH(QString, sql);
        QFETCH(QString, lastLine);
        // The missing table is named only inside the text of an EXECUTE STATEMENT, so the
        // procedures can be created and fail when they run. Each one is created after the one it
        // calls. The changed terminator lets the bodies contain semicolons.
        static const QString procedures = QStringLiteral(
            "CREATE TABLE REFUSALS (ID INTEGER);\n"
            "SET TERM ^;\n"
            "CREATE PROCEDURE INNER_PROC AS BEGIN EXECUTE STATEMENT 'SELECT * FROM NO_SUCH_TABLE'; END^\n"
            "CREATE PROCEDURE MIDDLE_PROC AS BEGIN EXECUTE PROCEDURE INNER_PROC; END^\n"
            "CREATE PROCEDURE OUTER_PROC AS BEGIN EXECUTE PROCEDURE MIDDLE_PROC; END^\n"
            "CREATE PROCEDURE ROWS_PROC RETURNS (N INTEGER) AS BEGIN N = 1; SUSPEND; EXECUTE PROCEDURE MIDDLE_PROC; END^\n"
            "CREATE TRIGGER REFUSE_COMMIT ON TRANSACTION COMMIT AS BEGIN IF (EXISTS (SELECT * FROM REFUSALS)) "
            "THEN EXECUTE PROCEDURE OUTER_PROC; END^\n"
            "SET TERM ;^\n");
        testsupport::TempDatabase database(procedures);
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        // The commit case runs where a row makes the commit trigger fail.
        const bool commit = sql == QLatin1String("COMMIT");
        // The row goes in before the terminator is changed, so it ends with a semicolon.
        const QString setup = commit ? QStringLiteral("INSERT INTO REFUSALS VALUES (1);\n") : QString();

        // What isql-fb says of the statement: the lines of its first failure, without its own
        // "At line" note (it tries the commit again as it ends, and fails again).
        QString output;
        QString isqlError;
        // The script has to fail, so a false result is what the test wants; the error output then
        // serves as the reference.
        QVERIFY(!testsupport::TempDatabase::runIsql(testsupport::TempDatabase::isqlLogin(database.path()),
                                                    setup + QStringLiteral("SET TERM ^;\n") + sql + QStringLiteral("^\n"),
                                                    &output, &isqlError));
        QStringList expected;
        for (const QString& line : isqlError.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // The first such heading starts the collection and the next one, found when lines are
            // already there, ends it.
            if (line.startsWith(QLatin1String("Statement failed"))) {
                if (!expected.isEmpty())
                    break;
                continue;
            }
            if (line.startsWith(QLatin1String("After line")) || line.contains(QLatin1String(" in file ")))
                continue;
            // isql-fb puts a dash before the later lines of an error, which the program's message
            // does not have.
            expected << (line.startsWith(QLatin1Char('-')) ? line.mid(1) : line);
        }
        // Checks the reference before it is used. value() returns an empty string for an empty
        // list, so a run without error lines fails here in an orderly way.
        QCOMPARE(expected.value(expected.size() - 1), lastLine);

        fb::Attachment attachment = fb::Attachment::attach(
            database.path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")});
        fb::Transaction transaction(attachment);
        transaction.start();
        QString message;
        try {
            fb::Statement statement(attachment);
            // The commit case inserts its own row in this transaction, since the isql-fb run could
            // not commit the one it had.
            statement.prepare(transaction, commit ? QStringLiteral("INSERT INTO REFUSALS VALUES (1)") : sql);
            statement.execute(transaction);
            // Fetches to the end for the sake of the errors that only a fetch brings up; the rows
            // themselves do not matter.
            while (statement.fetch()) {
            }
            if (commit)
                transaction.commit();
            QFAIL("the statement must fail");
        } catch (const fb::FbError& error) {
            message = error.message();
        }
        QVERIFY2(!message.contains(QLatin1String("overflow")), qPrintable(message));
        QCOMPARE(message.split(QLatin1Char('\n')), expected);
        // A refused commit leaves the transaction open, so it is ended here.
        if (commit)
            transaction.rollback();
    }

    // One line of a server error can be longer than a thousand bytes: the procedures a call went
    // through, each on a line, the outermost last. It arrives whole, the outermost procedure's
    // line too, where a short buffer ends it in "...".
    void longErrorLineKeepsItsEnd()
    {
        QString procedures = QStringLiteral("SET TERM ^;\n");
        // Pads the level to two digits, so name(7) ends in _07. Each name then has 31 characters,
        // the most that Firebird 3 allows.
        const auto name = [](int level) { return QStringLiteral("P_CALLED_THROUGH_MANY_OTHERS_%1").arg(level, 2, 10, QLatin1Char('0')); };
        procedures += QStringLiteral("CREATE PROCEDURE %1 AS BEGIN EXCEPTION REFUSED; END^\n").arg(name(0));
        // Each procedure calls the one created just before it, so the order must be ascending.
        // With about 63 characters for each of the 31 procedures the call stack comes to nearly
        // 2000, well past the 1024 checked below.
        for (int level = 1; level <= 30; ++level)
            procedures += QStringLiteral("CREATE PROCEDURE %1 AS BEGIN EXECUTE PROCEDURE %2; END^\n").arg(name(level), name(level - 1));
        procedures += QStringLiteral("SET TERM ;^\n");
        testsupport::TempDatabase database(QStringLiteral("CREATE EXCEPTION REFUSED 'refused';\n") + procedures);
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));

        fb::Attachment attachment = fb::Attachment::attach(database.path(), {QStringLiteral("user_name=SYSDBA")});
        fb::Transaction transaction(attachment);
        transaction.start();
        fb::Statement statement(attachment);
        QString message;
        try {
            statement.prepare(transaction, QStringLiteral("EXECUTE PROCEDURE ") + name(30));
            statement.execute(transaction);
            QFAIL("the procedure must fail");
        } catch (const fb::FbError& error) {
            message = error.message();
        }
        const QStringList lines = message.split(QLatin1Char('\n'));
        QVERIFY2(message.size() > 1024, qPrintable(message));
        // The outermost procedure stands last, so its line is the first to be lost when the text
        // is cut. "CREATE PROCEDURE ", the 31 characters of the name and " AS BEGIN " put EXECUTE
        // at column 59.
        QCOMPARE(lines.value(lines.size() - 1), QStringLiteral("At procedure '%1' line: 1, col: 59").arg(name(30)));
        QVERIFY2(!message.contains(QLatin1String("...")), qPrintable(message));
    }

    // A value whose characters the connection's character set, or with NONE the column's own,
    // has no place for is refused with its text named, and nothing of it is stored; what the
    // sets hold arrives unchanged, also through a NONE connection.
    void textBeyondTheCharacterSetIsRefused()
    {
        // Two columns with different character sets tell the limits of the connection from those
        // of the column: A can hold only WIN1251, U any text.
        testsupport::TempDatabase database(
            QStringLiteral("CREATE TABLE W (ID INTEGER, A VARCHAR(20) CHARACTER SET WIN1251, "
                           "U VARCHAR(20) CHARACTER SET UTF8);"),
            QStringLiteral("WIN1251"));
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        const auto connect = [&database](const char* charset) {
            return fb::Attachment::attach(database.path(), {QStringLiteral("user_name=SYSDBA"),
                                                            QStringLiteral("lc_ctype=") + QLatin1String(charset)});
        };
        // The commit comes last, so a value refused in setParameter or in execute never gets that
        // far.
        const auto insert = [](fb::Attachment& attachment, int id, const QString& a, const QString& u) {
            fb::Transaction transaction(attachment);
            transaction.start();
            fb::Statement statement(attachment);
            statement.prepare(transaction, QStringLiteral("INSERT INTO W (ID, A, U) VALUES (?, ?, ?)"));
            statement.setParameter(0, id);
            statement.setParameter(1, a);
            statement.setParameter(2, u);
            statement.execute(transaction);
            transaction.commit();
        };
        // Returns the error message, or an empty text if the row was accepted, which then fails
        // the contains() checks. A stored row 99 would sort after rows 1 and 2 and be found by the
        // last fetch.
        const auto refusal = [&insert](fb::Attachment& attachment, const QString& a, const QString& u) {
            try {
                insert(attachment, 99, a, u);
            } catch (const fb::FbError& error) {
                return error.message();
            }
            return QString();
        };

        fb::Attachment win1251 = connect("WIN1251");
        QVERIFY(refusal(win1251, QStringLiteral("Müller Straße"), QString()).contains(QStringLiteral("\"Müller Straße\"")));
        // Column U could hold this text, but the connection's WIN1251 has no "ö" to send it with.
        QVERIFY(refusal(win1251, QStringLiteral("Ёж"), QStringLiteral("Köln")).contains(QStringLiteral("\"Köln\"")));
        insert(win1251, 1, QStringLiteral("Ёж"), QStringLiteral("Ёж"));

        fb::Attachment none = connect("NONE");
        // NONE names no character set, so the column's own one decides, and the message has to
        // name it.
        QVERIFY(refusal(none, QStringLiteral("Köln"), QString()).contains(QStringLiteral("WIN1251")));
        // Over the same connection each text is encoded for its column: Cyrillic for WIN1251, the
        // emoji for UTF8.
        insert(none, 2, QStringLiteral("Привет"), QStringLiteral("Müller 😀"));

        fb::Attachment utf8 = connect("UTF8");
        // UTF8 can carry both values, so here only the column A stands in the way. The message
        // must name its value and leave out the harmless "x" for U.
        const QString serverRefusal = refusal(utf8, QStringLiteral("Straße"), QStringLiteral("x"));
        QVERIFY2(serverRefusal.contains(QStringLiteral("\"Straße\"")), qPrintable(serverRefusal));
        QVERIFY2(!serverRefusal.contains(QStringLiteral("\"x\"")), qPrintable(serverRefusal));

        // Reads the same rows over both connections: with UTF8 the texts come in the connection's
        // set, with NONE in each column's own, and the results must be equal.
        for (fb::Attachment* reader : {&utf8, &none}) {
            fb::Transaction transaction(*reader);
            transaction.start();
            fb::Statement select(*reader);
            select.prepare(transaction, QStringLiteral("SELECT ID, A, U FROM W ORDER BY ID"));
            select.execute(transaction);
            QVERIFY(select.fetch());
            QCOMPARE(*select.getString(1), QStringLiteral("Ёж"));
            QCOMPARE(*select.getString(2), QStringLiteral("Ёж"));
            QVERIFY(select.fetch());
            QCOMPARE(*select.getString(1), QStringLiteral("Привет"));
            QCOMPARE(*select.getString(2), QStringLiteral("Müller 😀"));
            // Only rows 1 and 2 exist, so none of the refused inserts left anything behind.
            QVERIFY(!select.fetch());
            transaction.commit();
        }
    }
};

QTEST_GUILESS_MAIN(FbTypesTest)
#include "tst_fbtypes.moc"
