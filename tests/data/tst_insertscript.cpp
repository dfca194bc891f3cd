// The INSERT script writer: the statement pattern, COMMIT WORK placement and the CREATE TABLE
// wrapper as whole text; every literal kind; formatting under a comma-decimal locale; and the
// round trip: rows of every type exported from one embedded database, the script run by isql
// into a fresh one, every value compared through the client layer.
#include "data/ExportError.h"
#include "data/InsertScriptWriter.h"
#include "data/StatementDataset.h"
#include "support/TimeBounds.h"
#include "support/TempDatabase.h"

#include "model/BackgroundJob.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kito/TkitoMemoryDataSet.h"

#include <QBuffer>
#include <QDateTime>
#include <QLocale>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

using data::InsertScriptOptions;
using data::InsertScriptWriter;
using data::StatementDataset;
using kito::TFieldType;

// Compares scripts from the INSERT writer with expected text, then lets a real server judge them.
// The pattern, locale and stop tests feed in-memory datasets through a buffer, and the literal
// tests call the value formatter directly. The server tests export a query on one shared source
// database to a file, run it with isql in a new database and read the result back. That source
// database and its attachment are made once, before the first test, so the whole class needs a
// working isql-fb and a SYSDBA login.
Q_DECLARE_METATYPE(TFieldType)

namespace {

// Restores the default locale however the test ends.
class DefaultLocaleGuard {
public:
    // Sets the default for the whole process, so code under test that builds a plain QLocale()
    // gets this locale until the guard goes out of scope.
    explicit DefaultLocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocaleGuard() { QLocale::setDefault(m_saved); }

private:
    // Default-constructed, which copies the default locale of that moment. Members are initialised
    // before the constructor body runs, so this holds the earlier locale and not the one the body
    // sets.
    QLocale m_saved;
};

// Builds an in-memory table with IDs 1 to rows. Row 1 has a name with a quote, so the first INSERT
// shows the doubling; the others are n2, n3 and so on. With rows 0 the dataset is open but empty.
// NOTES gives the tests a memo column that their expected scripts leave out.
std::unique_ptr<kito::TkitoMemoryDataSet> namesDataset(int rows)
{
    auto dataset = std::make_unique<kito::TkitoMemoryDataSet>(QList<kito::TkitoFieldDef>{
        {QStringLiteral("ID"), TFieldType::ftInteger},
        {QStringLiteral("NAME"), TFieldType::ftString, 20},
        {QStringLiteral("NOTES"), TFieldType::ftMemo}});
    for (int row = 1; row <= rows; ++row)
        dataset->AppendRecord({row, row == 1 ? QStringLiteral("O'Brien") : QStringLiteral("n%1").arg(row), QStringLiteral("memo")});
    dataset->Open();
    return dataset;
}

// Takes the writer through its stepwise calls, Begin, WriteRecords until it returns false, then
// Finish, and returns the bytes written. The counts come from Finish, so a caller that wants them
// passes result; null means they are dropped.
QByteArray writeToBuffer(kito::TkitoDataSet& dataset, const InsertScriptOptions& options, data::InsertScriptResult* result = nullptr)
{
    InsertScriptWriter writer(dataset, options);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writer.Begin(buffer, QStringLiteral("buffer"));
    // Seven is no multiple of the commit interval of 5 used by the pattern test. Twelve rows go as
    // 7 and then 5, so the commits after rows 5 and 10 come out right only if the writer counts
    // across calls.
    while (writer.WriteRecords(7)) {
    }
    const data::InsertScriptResult done = writer.Finish();
    if (result)
        *result = done;
    return buffer.data();
}

// Runs the script file with isql in the UTF8 connection character set, stopping at the first error.
bool runScript(const QString& database, const QString& script, QString* error)
{
    QProcess isql;
    // The -b option makes isql stop at the first failing statement; without it a later statement
    // could run on and hide where the script broke. The arguments go as a list, so a path with
    // blanks needs no quoting.
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                           QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-i"), script, database});
    // False both when the program could not be started and when the time ran out; errorString
    // tells the two apart in the test's message.
    if (!isql.waitForFinished(testsupport::eventBound())) {
        *error = QStringLiteral("isql-fb did not finish: ") + isql.errorString();
        return false;
    }
    // The message is filled on success too, so the return value decides, not an empty error text.
    // Standard output is cut to 2000 characters to keep a failure report readable.
    const QString errors = QString::fromUtf8(isql.readAllStandardError());
    *error = errors + QString::fromUtf8(isql.readAllStandardOutput()).left(2000);
    // Both conditions must hold: anything but blanks on standard error fails the run, even with
    // exit code 0.
    return isql.exitCode() == 0 && errors.trimmed().isEmpty();
}

// A domain, NOT NULL, a WIN1252 and a NONE column beside every type; rows 5 to 12 made by
// the server, rows 1 to 4 the edge values the test binds.
const QString SourceSchema = QStringLiteral(
    "CREATE DOMAIN D_NAME AS VARCHAR(30) CHARACTER SET WIN1252;\n"
    "CREATE TABLE S (ID INTEGER NOT NULL PRIMARY KEY, SMALL SMALLINT, BIG BIGINT, MONEY NUMERIC(18,4), RATE DECIMAL(9,2),\n"
    "  DBL DOUBLE PRECISION, D DATE, TM TIME, TS TIMESTAMP, FLAG BOOLEAN, FIXED CHAR(6), TXT VARCHAR(60),\n"
    "  LATIN VARCHAR(20) CHARACTER SET WIN1252, RAWTEXT VARCHAR(20) CHARACTER SET NONE, NAMED D_NAME,\n"
    "  REQ VARCHAR(10) NOT NULL, MEMO BLOB SUB_TYPE TEXT, BIN BLOB SUB_TYPE BINARY, RAW CHAR(4) CHARACTER SET OCTETS);\n"
    "COMMIT;\n"
    "SET TERM ^ ;\n"
    "EXECUTE BLOCK AS DECLARE I INTEGER = 5; BEGIN\n"
    "  WHILE (I <= 12) DO BEGIN\n"
    "    INSERT INTO S VALUES (:I, MOD(:I, 300), :I * 7654321987654, :I / 7.0000, :I / 3.00, :I / 3e0,\n"
    "      DATEADD(:I DAY TO DATE '2000-01-01'), DATEADD(:I SECOND TO TIME '10:11:12.3450'),\n"
    "      DATEADD(:I MINUTE TO TIMESTAMP '2026-12-14 08:00:00.1000'), MOD(:I, 2) = 0, 'r' || :I, 'row ' || :I,\n"
    "      'Ä' || :I, 'raw ' || :I, 'Ö' || :I, 'req', 'memo ' || :I, NULL, X'00FF2741');\n"
    "    I = I + 1;\n"
    "  END\n"
    "END^\n"
    "SET TERM ; ^\n"
    "CREATE TABLE TEXTS (ID INTEGER NOT NULL, V VARCHAR(8000), M BLOB SUB_TYPE TEXT);\n");

// Texts a script could lose or change on the way: line breaks of every kind, tabs and other
// control characters, quotes of both kinds, comment marks, Cyrillic and emoji. Seven of them hold
// characters 1 to 31.
QStringList hardTexts()
{
    // The position in this list gives the row its ID, from 1 on, and the texts with control
    // characters stand first. Adding or removing one of those also changes HardTextsWithControls,
    // which the expected counts are built from.
    return {QStringLiteral("a\r\nb"), QStringLiteral("\r\nleading and trailing\r\n"), QStringLiteral("lone\rCR"),
            QStringLiteral("tab\there\t"), QStringLiteral("line 1\nline 2\n"), QStringLiteral("Ω\r\n😀\t'\""),
            QStringLiteral("\x01 bell \x07 escape \x1b unit \x1f"), QStringLiteral("O'Brien said \"hi\""), QStringLiteral("''"),
            QStringLiteral("end */ of a comment /*"), QStringLiteral("-- no comment --"), QStringLiteral("'; DROP TABLE TEXTS; --"),
            QStringLiteral("Привет, мир 😀"), QString(), QStringLiteral("   ")};
}
// With the row of long lines added this makes 8, the number of VARCHAR values expected to change
// when control characters are replaced.
constexpr int HardTextsWithControls = 7;

// Many lines of Cyrillic and emoji ended by CR LF: too long for one literal in a text BLOB.
QString longLines()
{
    // The limit is measured in UTF-8 bytes, so bytes are counted apart from the length of the
    // string. The first line is 32 QChars but 40 bytes: its six Cyrillic letters take two bytes
    // each and the emoji, two QChars, takes four.
    QString text;
    qsizetype bytes = 0;
    // Runs until the total is past the limit, not just at it, so the text exceeds one literal by
    // at most one line. Should LiteralLimit change, the test text grows or shrinks with it.
    for (int line = 0; bytes <= InsertScriptWriter::LiteralLimit; ++line) {
        const QString next = QStringLiteral("Строка %1 😀\t'quoted' \"x\" */ --\r\n").arg(line);
        bytes += next.toUtf8().size();
        text += next;
    }
    return text;
}

// A new empty database of that SQL dialect in the folder.
QString createDatabase(const QTemporaryDir& folder, int dialect, QString* error)
{
    // The file is named after the dialect, so one folder can take a dialect 1 and a dialect 3
    // database but not two of the same dialect.
    const QString path = folder.filePath(QStringLiteral("d%1.fdb").arg(dialect));
    // The dialect must be set before CREATE DATABASE, because a database takes its dialect from
    // the client that creates it. No default character set is given, so a column without one of
    // its own gets NONE here. On failure the path comes back empty and error holds the reason.
    if (!testsupport::TempDatabase::runIsql({QStringLiteral("-q"), QStringLiteral("-b")},
                                            QStringLiteral("SET SQL DIALECT %1;\nCREATE DATABASE '%2' USER 'SYSDBA';\nCOMMIT;\n")
                                                .arg(dialect)
                                                .arg(path),
                                            nullptr, error))
        return {};
    return path;
}

// The hard texts go in as parameters, each in a VARCHAR and a text BLOB; a last row holds
// a text BLOB beyond one literal and its start in the VARCHAR.
void fillTexts(fb::Attachment& attachment)
{
    fb::Transaction transaction(attachment);
    transaction.start();
    fb::Statement insert(attachment);
    // Prepared once and executed for each row with new parameters. As parameters the texts never
    // pass through an SQL literal, so the source holds them exactly whatever the script writer
    // does.
    insert.prepare(transaction, QStringLiteral("INSERT INTO TEXTS VALUES (?, ?, ?)"));
    const QStringList texts = hardTexts();
    for (int row = 0; row < texts.size(); ++row) {
        // IDs count from 1, which makes them equal to the row numbers in the messages of the test
        // that reads the texts back.
        insert.setParameter(0, row + 1);
        insert.setParameter(1, texts.at(row));
        insert.setParameter(2, texts.at(row));
        insert.execute();
    }
    const QString lines = longLines();
    insert.setParameter(0, int(texts.size()) + 1);
    insert.setParameter(1, lines.left(7000));
    insert.setParameter(2, lines);
    insert.execute();
    // Needed before the tests read: they use transactions of their own, which don't see
    // uncommitted rows.
    transaction.commit();
}

} // namespace

// QtTest runs the private slots in the order of their declaration and pairs each test with the
// _data slot of the same name, which fills its table. The tests share the source database. The
// round trip adds rows 1 to 4 to table S, so a test that reads S must not rely on how many rows it
// holds at that moment.
class InsertScriptTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempDatabase> m_source;
    // Declared after m_source, so it is destroyed first and the connection is closed before the
    // temporary database goes.
    fb::Attachment m_attachment;

private slots:
    // QtTest calls this slot by its name before the tests. If a check in it fails, the tests are
    // not run, so they can use the attachment without testing it again.
    void initTestCase()
    {
        m_source = std::make_unique<testsupport::TempDatabase>(SourceSchema);
        QVERIFY2(m_source->isValid(), qPrintable(m_source->errorText()));
        // With lc_ctype=UTF8 the server converts text columns to and from UTF-8 for this
        // connection, so Cyrillic, Japanese and emoji can be bound and read as QString.
        m_attachment = fb::Attachment::attach(m_source->path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")});
        fillTexts(m_attachment);
    }

    void statementPatternCommitsAndCreateTable_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("commitEvery");
        // Holds the numbers, counted from 1, of the INSERT statements that a COMMIT WORK must
        // follow directly.
        QTest::addColumn<QList<int>>("commitsAfter");
        // A COMMIT WORK ends every script that inserted rows: a tool that does not commit at the
        // end of its input would lose them.
        QTest::newRow("12 rows, every 5") << 12 << 5 << QList<int>{5, 10, 12};
        // The commit due after row 10 is also the closing one, so two are expected and not a
        // second COMMIT WORK in a row at the end.
        QTest::newRow("10 rows, every 5") << 10 << 5 << QList<int>{5, 10};
        QTest::newRow("never between, at the end") << 12 << 0 << QList<int>{12};
        // Nothing was inserted, so the commit after CREATE TABLE is the sole one in the script.
        QTest::newRow("no rows") << 0 << 5 << QList<int>{};
    }
    void statementPatternCommitsAndCreateTable()
    {
        QFETCH(int, rows);
        QFETCH(int, commitEvery);
        QFETCH(QList<int>, commitsAfter);
        auto dataset = namesDataset(rows);
        // NOTES is left out of the field list, and it must then be missing from both the CREATE
        // TABLE and the INSERT column list.
        InsertScriptOptions options{.tableName = QStringLiteral("customer"), .dialect = 3,
                                    .fields = {QStringLiteral("ID"), QStringLiteral("NAME")}, .commitEvery = commitEvery};
        const QString createTable = InsertScriptWriter(*dataset, options).CreateTableText();
        // In dialect 3 a name without quotes is read as upper case, so the lower-case customer
        // must be quoted, while ID and NAME can stand bare.
        QCOMPARE(createTable, QStringLiteral("CREATE TABLE \"customer\" (\r\n  ID INTEGER,\r\n  NAME VARCHAR(20));\r\n\r\nCOMMIT WORK;\r\n\r\n"));
        // The text made by a first writer goes back in through the options. The second writer puts
        // it in front of the INSERT statements, which the startsWith check below confirms.
        options.createTable = createTable;
        data::InsertScriptResult result;
        const QString script = QString::fromUtf8(writeToBuffer(*dataset, options, &result));
        QCOMPARE(result.records, qint64(rows));
        QVERIFY(!result.stopped);
        QVERIFY(script.startsWith(createTable + QStringLiteral("\r\n")));
        if (rows > 0) {
            // The doubled quote in O''Brien and the blank line before the INSERT are part of the
            // expected pattern, so a change in spacing fails here as well.
            QVERIFY(script.contains(QStringLiteral("\r\n\r\nINSERT INTO \"customer\"\r\n  (ID,NAME)\r\nVALUES\r\n  (1,'O''Brien');\r\n")));
        }
        // Which INSERT each COMMIT WORK follows (the one of the CREATE TABLE text aside).
        const QStringList statements = script.mid(createTable.size()).split(QStringLiteral("INSERT INTO "));
        QList<int> commits;
        // Starts at 1 because piece 0 is what stands before the first INSERT, so the index equals
        // the number of the statement. For 12 rows and an interval of 5, pieces 5, 10 and 12
        // contain the commit. With no rows there is just piece 0 and the list stays empty.
        for (int index = 1; index < statements.size(); ++index) {
            if (statements.at(index).contains(QStringLiteral("COMMIT WORK;\r\n")))
                commits << index;
        }
        QCOMPARE(commits, commitsAfter);
        // The loop sees whether a commit follows an INSERT but not how many do; the total catches
        // a doubled one. For 12 rows every 5 it is 1 for the CREATE TABLE plus 3.
        QCOMPARE(int(script.count(QStringLiteral("COMMIT WORK;"))), 1 + int(commitsAfter.size()));
    }

    void literalsOfEveryKind_data()
    {
        // A QtTest column needs a type known to the meta-type system, which Q_DECLARE_METATYPE at
        // the top provides for TFieldType.
        QTest::addColumn<TFieldType>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quote") << TFieldType::ftString << QVariant("O'Brien") << true << "'O''Brien'";
        QTest::newRow("tab replaced") << TFieldType::ftString << QVariant("a\tb") << true << "'a b'";
        QTest::newRow("tab kept") << TFieldType::ftString << QVariant("a\tb") << false << "'a\tb'";
        // Replacement is on here, yet the NUL is not turned into a blank: it becomes a function
        // call, because it cannot stand inside a quoted literal of the script.
        QTest::newRow("NUL kept") << TFieldType::ftString << QVariant(QString(QChar(0))) << true << "ASCII_CHAR(0)";
        QTest::newRow("utf8") << TFieldType::ftString << QVariant(QStringLiteral("Grüße 日本")) << true << QStringLiteral("'Grüße 日本'");
        QTest::newRow("bigint") << TFieldType::ftLargeint << QVariant(qint64(1) << 62) << true << "4611686018427387904";
        QTest::newRow("bigint min") << TFieldType::ftLargeint << QVariant(std::numeric_limits<qint64>::min()) << true
                                    << "-9223372036854775808";
        // Given and written as text. Its 18 digits are more than a double holds reliably, so a way
        // through double could change the last ones.
        QTest::newRow("numeric") << TFieldType::ftBCD << QVariant("-12345678901234.5678") << true << "-12345678901234.5678";
        QTest::newRow("double") << TFieldType::ftFloat << QVariant(1234.5) << true << "1234.5";
        QTest::newRow("tenth") << TFieldType::ftFloat << QVariant(0.1) << true << "0.1";
        // A double with no short exact decimal is written as its 53-bit whole number, split at
        // 2^26 = 67108864, times a power of two. For one third that number is 6004799503160661 =
        // 89478485 * 67108864 + 22369621, and divided by 2^54 it gives the same bits. Both parts
        // stay below 2^27, so each is a plain integer literal.
        QTest::newRow("third") << TFieldType::ftFloat << QVariant(1.0 / 3) << true
                               << "((89478485 * 67108864e0 + 22369621) * POWER(2e0, -54))";
        // The exponent makes the server read a DOUBLE PRECISION; -1500 alone would be an integer.
        QTest::newRow("negative whole") << TFieldType::ftFloat << QVariant(-1500.0) << true << "-1500e0";
        QTest::newRow("small") << TFieldType::ftFloat << QVariant(0.000125) << true << "0.000125";
        // The same split with a positive exponent: both parts are still small integers, and the
        // size of the number sits in the power 2^944.
        QTest::newRow("huge") << TFieldType::ftFloat << QVariant(1e300) << true
                              << "((100208418 * 67108864e0 + 30108) * POWER(2e0, 944))";
        QTest::newRow("zero") << TFieldType::ftFloat << QVariant(0.0) << true << "0e0";
        QTest::newRow("true") << TFieldType::ftBoolean << QVariant(true) << true << "TRUE";
        QTest::newRow("false") << TFieldType::ftBoolean << QVariant(false) << true << "FALSE";
        // Month first with slashes, an order the server reads in one way whatever the client's
        // locale is.
        QTest::newRow("date") << TFieldType::ftDate << QVariant(QDate(1999, 12, 31)) << true << "'12/31/1999'";
        QTest::newRow("time") << TFieldType::ftTime << QVariant(QTime(10, 11, 12)) << true << "'10:11:12'";
        // The fraction is in ten-thousandths of a second, the server's own unit, so 345
        // milliseconds are written as 3450.
        QTest::newRow("time fraction") << TFieldType::ftTime << QVariant(QTime(10, 11, 12, 345)) << true << "'10:11:12.3450'";
        // A QTime stops at milliseconds, so a time with four fraction digits reaches the formatter
        // as text and must keep all four.
        QTest::newRow("time text") << TFieldType::ftTime << QVariant("23:59:59.9999") << true << "'23:59:59.9999'";
        // At exactly midnight the time is left out, and the server reads a bare date as 00:00:00.
        QTest::newRow("midnight") << TFieldType::ftDateTime << QVariant(QDateTime(QDate(2026, 1, 2), QTime(0, 0), Qt::UTC))
                                  << true << "'01/02/2026'";
        QTest::newRow("timestamp") << TFieldType::ftDateTime << QVariant(QDateTime(QDate(2026, 1, 2), QTime(10, 11, 12, 300), Qt::UTC))
                                   << true << "'01/02/2026 10:11:12.3000'";
        // Text in year-month-day order is taken apart and written month first, with the fourth
        // fraction digit kept.
        QTest::newRow("timestamp text") << TFieldType::ftDateTime << QVariant("1999-12-31 10:11:12.3456") << true
                                        << "'12/31/1999 10:11:12.3456'";
        // The length 3 is given because the data starts with a zero byte, at which a plain C
        // string would end. The quote inside shows as hex 27, so binary data needs no doubling.
        QTest::newRow("binary") << TFieldType::ftBlob << QVariant(QByteArray("\x00'\xff", 3)) << true << "X'0027FF'";
        // Replacement is on, but it applies to ftString and not to ftMemo: the same tab became a
        // blank in the ftString row above.
        QTest::newRow("text blob keeps lines") << TFieldType::ftMemo << QVariant("a\nb\tc") << true << "'a\nb\tc'";
        QTest::newRow("null string") << TFieldType::ftString << QVariant() << true << "NULL";
        QTest::newRow("null blob") << TFieldType::ftBlob << QVariant() << true << "NULL";
        QTest::newRow("null number") << TFieldType::ftBCD << QVariant() << true << "NULL";
    }
    void literalsOfEveryKind()
    {
        QFETCH(TFieldType, type);
        QFETCH(QVariant, value);
        QFETCH(bool, replace);
        QFETCH(QString, expected);
        QCOMPARE(InsertScriptWriter::ValueLiteral(type, value, replace), expected);
    }

    void textThatIsNoNumberIsRefused_data()
    {
        QTest::addColumn<TFieldType>("type");
        QTest::addColumn<QVariant>("value");
        // Numbers stand in the script without quotes, so text for a numeric column has to be a
        // whole number and nothing else. Copied as it is, this one would close the VALUES list and
        // start a statement of its own.
        QTest::newRow("numeric") << TFieldType::ftBCD << QVariant("1); DROP TABLE T; --");
        // Begins with valid digits: a conversion that stops at the first wrong character would
        // return 12, but the value must be refused as a whole.
        QTest::newRow("integer") << TFieldType::ftInteger << QVariant("12a");
        QTest::newRow("date") << TFieldType::ftDate << QVariant("yesterday");
    }
    void textThatIsNoNumberIsRefused()
    {
        QFETCH(TFieldType, type);
        QFETCH(QVariant, value);
        // The check passes for data::ExportError or a type derived from it; a returned literal or
        // another exception fails the row.
        QVERIFY_THROWS_EXCEPTION(data::ExportError, InsertScriptWriter::ValueLiteral(type, value, true));
    }

    void commaDecimalLocaleChangesNothing()
    {
        const QLocale before(QLocale::German, QLocale::Germany);
        {
            // Must come before the dataset and the writer so that both work under the German
            // default.
            DefaultLocaleGuard guard(before);
            kito::TkitoMemoryDataSet dataset({{QStringLiteral("PRICE"), TFieldType::ftFloat},
                                              {QStringLiteral("DAY"), TFieldType::ftDate}});
            dataset.AppendRecord({1234.5, QDate(2026, 3, 4)});
            dataset.Open();
            const QString script = QString::fromUtf8(writeToBuffer(dataset, {.tableName = QStringLiteral("T"), .fields = {QStringLiteral("PRICE"), QStringLiteral("DAY")}}));
            // Formatted by the locale the price would be 1234,5, which the server would read as
            // two values in the list.
            QVERIFY2(script.contains(QStringLiteral("(1234.5,'03/04/2026')")), qPrintable(script));
            // Asked after the script was written, this proves two things: the German default
            // really was in force, and the writer did not get its decimal point by changing the
            // default and leaving it changed.
            QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
            QCOMPARE(QLocale().name(), before.name());
        }
    }

    void stopEndsAfterAStatementWithCommit()
    {
        auto dataset = namesDataset(30);
        // No fields are named here. The last statement expected below has values for ID and NAME
        // alone, so the memo column is left out when the caller makes no choice.
        InsertScriptWriter writer(*dataset, {.tableName = QStringLiteral("T"), .commitEvery = 0});
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        writer.Begin(buffer, QStringLiteral("buffer"));
        // True because 18 of the 30 rows remain; on false the caller would stop asking.
        QVERIFY(writer.WriteRecords(12));
        writer.Stop();
        // After Stop the next call returns false and adds nothing, so the script still has 12
        // statements. Finish has to be called after a stop too, as it writes the closing commit.
        QVERIFY(!writer.WriteRecords(12));
        const data::InsertScriptResult result = writer.Finish();
        QVERIFY(result.stopped);
        QCOMPARE(result.records, qint64(12));
        const QString script = QString::fromUtf8(buffer.data());
        QCOMPARE(int(script.count(QStringLiteral("INSERT INTO"))), 12);
        // commitEvery is 0, so this commit comes from the end of the script alone. Without it the
        // 12 rows could be lost although the stop left whole statements.
        QVERIFY(script.endsWith(QStringLiteral("(12,'n12');\r\nCOMMIT WORK;\r\n")));
    }

    void negativeZeroAndTinyDoublesKeepTheirBits_data()
    {
        QTest::addColumn<double>("value");
        // Compares equal to 0.0, so a lost sign would go unnoticed in a test with ==.
        QTest::newRow("-0.0") << -0.0;
        QTest::newRow("1e-307") << 1e-307;
        // The lowest bit of a double, 2^-1074; rounding down anywhere on the way gives zero.
        QTest::newRow("smallest subnormal") << 5e-324;
        QTest::newRow("largest") << std::numeric_limits<double>::max();
    }
    void negativeZeroAndTinyDoublesKeepTheirBits()
    {
        QFETCH(double, value);
        // The server's parser reads the literal back to the very same bits.
        const QString literal = InsertScriptWriter::ValueLiteral(TFieldType::ftFloat, value, true);
        fb::Statement statement(m_attachment);
        fb::Transaction transaction(m_attachment);
        transaction.start();
        // RDB$DATABASE has exactly one row, so the SELECT returns the expression once. The cast
        // gives a DOUBLE PRECISION whatever type the literal has by itself.
        statement.prepare(transaction, QStringLiteral("SELECT CAST(%1 AS DOUBLE PRECISION) FROM RDB$DATABASE").arg(literal));
        statement.execute();
        QVERIFY(statement.fetch());
        const double back = statement.getDouble(0).value();
        // Compares the bytes because the sign of zero matters here and == ignores it. The message
        // shows the literal, from which the failing form can be seen.
        QVERIFY2(std::memcmp(&back, &value, sizeof back) == 0, qPrintable(literal + QStringLiteral(" read back as ") + QString::number(back)));
    }

    void characterSetNamesMatchTheServer()
    {
        fb::Transaction transaction(m_attachment);
        transaction.start();
        fb::Statement statement(m_attachment);
        // The catalogue pads its names with blanks, and without TRIM no shorter name would equal
        // the writer's.
        statement.prepare(transaction, QStringLiteral("SELECT RDB$CHARACTER_SET_ID, TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$CHARACTER_SETS"));
        statement.execute();
        int checked = 0;
        while (statement.fetch()) {
            const int id = int(*statement.getInt64(0));
            const QString name = *statement.getString(1);
            QCOMPARE(InsertScriptWriter::CharacterSetName(id), name);
            ++checked;
        }
        // Guards against a pass without work: if the query returned no rows, the loop would
        // compare nothing.
        QVERIFY(checked > 40);
    }

    void collatedColumnDefinitionRecreatesTheColumn_data();
    void collatedColumnDefinitionRecreatesTheColumn();
    void roundTripRecreatesEveryValue();
    void dialectOneTableNameIsUpperCaseAndRuns();
    void hardTextsReadBackOrAreCounted_data();
    void hardTextsReadBackOrAreCounted();
    void columnsOfOneNameAreNamedApart_data();
    void columnsOfOneNameAreNamedApart();
};

// A result with columns of one name (SELECT ID, TXT, ID, TXT) makes a script that runs: the later
// ones are named apart, past names already taken and within 31 bytes, and the result lists them.
void InsertScriptTest::columnsOfOneNameAreNamedApart_data()
{
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("renamed");
    // The third column would become ID_2, but the fifth already has that name, so it moves on to
    // ID_3. The names further right therefore have to be known before the first one is changed.
    QTest::newRow("dialect 3") << 3 << "SELECT ID, TXT, ID, TXT, ID AS ID_2 FROM S"
                               << QStringList{"ID", "TXT", "ID_3", "TXT_2", "ID_2"}
                               << QStringList{"ID as ID_3", "TXT as TXT_2"};
    QTest::newRow("dialect 1") << 1 << "SELECT ID, TXT AS ID FROM S" << QStringList{"ID", "ID_2"}
                               << QStringList{"ID as ID_2"};
    // The alias is 31 bytes long already. To make room for _2 it is cut to 29 bytes, which drops
    // the 34 at its end, and the new name is 31 bytes again.
    QTest::newRow("31 bytes") << 3 << "SELECT ID AS ABCDEFGHIJKLMNOPQRSTUVWXYZ01234, ID AS ABCDEFGHIJKLMNOPQRSTUVWXYZ01234 FROM S"
                              << QStringList{"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012_2"}
                              << QStringList{"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234 as ABCDEFGHIJKLMNOPQRSTUVWXYZ012_2"};
}

void InsertScriptTest::columnsOfOneNameAreNamedApart()
{
    QFETCH(int, dialect);
    QFETCH(QString, select);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, renamed);
    QTemporaryDir folder;
    const QString scriptPath = folder.filePath(QStringLiteral("apart.sql"));
    data::InsertScriptResult result;
    {
        fb::Transaction transaction(m_attachment);
        transaction.start();
        fb::Statement statement(m_attachment);
        // Rows 5 to 7 come from the schema script, so three rows are read whether or not the round
        // trip has added its own.
        statement.prepare(transaction, select + QStringLiteral(" WHERE ID BETWEEN 5 AND 7 ORDER BY 1"));
        StatementDataset dataset(statement);
        dataset.Open();
        QList<fb::ColumnInfo> infos;
        QStringList fields;
        // The aliases are passed on with their duplicates, as the query reports them. Telling them
        // apart is left to the writer, which gets the column descriptions as well.
        for (int column = 0; column < statement.columnCount(); ++column) {
            infos << statement.column(column);
            fields << statement.column(column).alias;
        }
        InsertScriptOptions options{.tableName = QStringLiteral("COPY"), .dialect = dialect, .fields = fields};
        // One writer makes the table text and another the INSERT statements. Both must arrive at
        // the same new names, or the statements would name columns that the table lacks; running
        // the script below would show that.
        options.createTable = InsertScriptWriter(dataset, options, infos).CreateTableText();
        result = InsertScriptWriter(dataset, options, infos).WriteAll(scriptPath);
    }
    QCOMPARE(result.records, qint64(3));
    QCOMPARE(result.renamedColumns, renamed);
    QTemporaryDir dbFolder;
    QString error;
    const QString path = createDatabase(dbFolder, dialect, &error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    QVERIFY2(runScript(path, scriptPath, &error), qPrintable(error));
    // Declared after dbFolder, so the attachment is closed before the folder with the database
    // file is removed.
    fb::Attachment attachment = fb::Attachment::attach(path, {QStringLiteral("user_name=SYSDBA"),
                                                              QStringLiteral("sql_dialect=%1").arg(dialect)});
    fb::Transaction transaction(attachment);
    transaction.start();
    fb::Statement statement(attachment);
    // Reads the names from the catalogue in column order, so both the spelling and the place of
    // each renamed column are compared.
    statement.prepare(transaction, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                                  "WHERE RDB$RELATION_NAME = 'COPY' ORDER BY RDB$FIELD_POSITION"));
    statement.execute();
    QStringList created;
    while (statement.fetch())
        created << statement.getString(0).value_or(QString());
    QCOMPARE(created, columns);
    fb::Statement rows(attachment);
    rows.prepare(transaction, QStringLiteral("SELECT COUNT(*) FROM COPY"));
    rows.execute();
    QVERIFY(rows.fetch());
    // Shows that the inserted rows were committed as well: this is a new connection, which sees
    // nothing of what isql left uncommitted.
    QCOMPARE(rows.getInt64(0), std::optional<qint64>(3));
}

void InsertScriptTest::collatedColumnDefinitionRecreatesTheColumn_data()
{
    QTest::addColumn<QString>("collation");
    // This name works with or without quotes. The two below it work only in quotes: bare ci_name
    // would be read as CI_NAME, and a blank would end the name.
    QTest::newRow("upper case") << QStringLiteral("CI_NAME");
    QTest::newRow("lower case") << QStringLiteral("ci_name");
    QTest::newRow("blank inside") << QStringLiteral("CI NAME");
}

// The definition read for a column with a collation of the user's own creates that column in a
// database that has the collation too: the comparison stays case-insensitive.
void InsertScriptTest::collatedColumnDefinitionRecreatesTheColumn()
{
    QFETCH(QString, collation);
    // The same text creates the collation in both databases. A column definition only refers to
    // it, so the target must have it before the table is made.
    const QString schema =
        QStringLiteral("CREATE COLLATION \"%1\" FOR UTF8 FROM UNICODE CASE INSENSITIVE;\nCOMMIT;\n").arg(collation);
    testsupport::TempDatabase source(
        schema + QStringLiteral("CREATE TABLE C (T VARCHAR(10) CHARACTER SET UTF8 COLLATE \"%1\");\n").arg(collation));
    QVERIFY2(source.isValid(), qPrintable(source.errorText()));
    QStringList definitions;
    {
        fb::Attachment attachment = fb::Attachment::attach(source.path(), {QStringLiteral("user_name=SYSDBA")});
        fb::Transaction transaction(attachment);
        transaction.start();
        fb::Statement statement(attachment);
        statement.prepare(transaction, QStringLiteral("SELECT T FROM C"));
        model::BackgroundKeptObjects kept;
        std::atomic<bool> stop{false};
        model::BackgroundJob job(1, attachment, transaction, kept, stop, {});
        // Returns one definition for each column passed, without the column name: the CREATE TABLE
        // below puts T in front of it.
        definitions = InsertScriptWriter::ReadColumnDefinitions(job, {statement.column(0)}, 3);
    }
    QCOMPARE(definitions.size(), 1);

    testsupport::TempDatabase target(schema);
    QVERIFY2(target.isValid(), qPrintable(target.errorText()));
    QVERIFY2(target.run(QStringLiteral("CREATE TABLE COPY (T %1);\nCOMMIT;\nINSERT INTO COPY VALUES ('a');\nCOMMIT;\n")
                            .arg(definitions.first())),
             qPrintable(definitions.first() + QLatin1Char('\n') + target.errorText()));
    fb::Attachment attachment = fb::Attachment::attach(target.path(), {QStringLiteral("user_name=SYSDBA")});
    fb::Transaction transaction(attachment);
    transaction.start();
    fb::Statement statement(attachment);
    // The row holds a small a and the query asks for a capital A. With a binary or otherwise
    // case-sensitive collation the count would be 0, so 1 proves that the collation came along.
    statement.prepare(transaction, QStringLiteral("SELECT COUNT(*) FROM COPY WHERE T = 'A'"));
    statement.execute();
    QVERIFY(statement.fetch());
    QCOMPARE(statement.getInt64(0), std::optional<qint64>(1));
}

void InsertScriptTest::roundTripRecreatesEveryValue()
{
    fb::Attachment& attachment = m_attachment;
    {
        // The edge values go in as parameters, so the script is the only text route they take.
        // Row 4's NONE text holds bytes that are no UTF-8, as a legacy program may have stored.
        fb::Transaction transaction(attachment);
        transaction.start();
        fb::Statement insert(attachment);
        // One placeholder for each of the 19 columns of S, in the order of CREATE TABLE. ID is the
        // primary key and the schema fills 5 to 12, so the IDs bound here must stay 1 to 4 and can
        // go in just once.
        insert.prepare(transaction, QStringLiteral("INSERT INTO S VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        QString longText;
        qsizetype bytes = 0;
        // Counts UTF-8 bytes, since umlauts take two and the Japanese characters three, and stops
        // once at least 200,000 are reached.
        for (int i = 0; bytes < 200000; ++i) {
            const QString line = QStringLiteral("Zeile %1: Grüße, 日本語 'quoted' \"x\"\n").arg(i);
            bytes += line.toUtf8().size();
            longText += line;
        }
        QString mediumText = longText.left(20000);
        QByteArray binary(200000, '\0');
        // As 131 is odd, any 256 bytes from a multiple of 256 on hold each byte value once, zero
        // and quote included. The term i / 256 shifts the pattern: the first block starts 0, 131,
        // 6 and the second 1, 132, 7, so pieces joined in the wrong order would show.
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = char((i * 131 + i / 256) & 0xFF);
        // Row 1 has upper limits, negative zero and quotes, row 2 lower limits and the long BLOBs.
        // Row 3 is NULL except for the two NOT NULL columns. Row 4 has empty values and a
        // timestamp one fraction unit after midnight, which must not be shortened to a bare date.
        // Lengths are given for byte arrays that contain zeros.
        const QList<QList<fb::ParameterValue>> rows{
            {1, 300, qint64(1) << 62, fb::Numeric::fromString(QStringLiteral("99999999999999.9999")).value(),
             fb::Numeric::fromString(QStringLiteral("-1234567.89")).value(), -0.0, QDate(1, 1, 1),
             fb::TimeOfDay::fromParts(0, 0, 0), fb::Timestamp{QDate(1999, 12, 31), {}}, true, QStringLiteral("O'Br"),
             QStringLiteral("O'Brien\ttab"), QStringLiteral("Grüße"), QStringLiteral("bytes é"), QStringLiteral("Ä;\"x\""),
             QStringLiteral("req"), mediumText, QByteArray("\x00'\"\\", 4), QByteArray("\x27\x00\x00\x01", 4)},
            {2, -32768, std::numeric_limits<qint64>::min(), fb::Numeric::fromString(QStringLiteral("-0.0001")).value(),
             fb::Numeric::fromString(QStringLiteral("0.01")).value(), 1e-307, QDate(9999, 12, 31),
             fb::TimeOfDay::fromParts(23, 59, 59, 9999), fb::Timestamp{QDate(1999, 12, 31), fb::TimeOfDay::fromParts(10, 11, 12, 3456)},
             false, QStringLiteral("a\tb"), QStringLiteral("日本語 😀 Ωmega"), QStringLiteral("é"), QString(), QString(),
             QStringLiteral(" "), longText, binary, nullptr},
            {3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
             nullptr, nullptr, nullptr, QStringLiteral("r"), nullptr, nullptr, nullptr},
            {4, 0, std::numeric_limits<qint64>::max(), fb::Numeric::fromString(QStringLiteral("0")).value(),
             fb::Numeric::fromString(QStringLiteral("-0.50")).value(), 5e-324, QDate(2000, 2, 29),
             fb::TimeOfDay::fromParts(12, 0, 0, 1), fb::Timestamp{QDate(2000, 2, 29), fb::TimeOfDay::fromParts(0, 0, 0, 1)},
             true, QString(), QString(), QString(), QByteArray("caf\xe9 \xe8\xff\x00", 8), QString(), QString(), QString(),
             QByteArray(), QByteArray(4, '\xff')}};
        for (const auto& row : rows) {
            for (int column = 0; column < row.size(); ++column)
                insert.setParameter(column, row[column]);
            insert.execute();
        }
        // The export below reads in a new transaction, which would not see these rows without the
        // commit.
        transaction.commit();
    }

    QTemporaryDir folder;
    const QString scriptPath = folder.filePath(QStringLiteral("s.sql"));
    data::InsertScriptResult result;
    {
        fb::Transaction transaction(attachment);
        transaction.start();
        fb::Statement statement(attachment);
        statement.prepare(transaction, QStringLiteral("SELECT * FROM S ORDER BY ID"));
        // The dataset reads through the statement, so the statement is prepared first and,
        // declared earlier, outlives it.
        StatementDataset dataset(statement);
        dataset.Open();
        QList<fb::ColumnInfo> columns;
        QStringList fields;
        for (int column = 0; column < statement.columnCount(); ++column) {
            columns << statement.column(column);
            fields << statement.column(column).alias;
        }
        // The CREATE TABLE takes the catalogue's definitions: the domain, NOT NULL, the stored
        // character sets (NONE too), not the connection's UTF8.
        model::BackgroundKeptObjects kept;
        std::atomic<bool> stop{false};
        model::BackgroundJob job(1, attachment, transaction, kept, stop, {});
        // Replacement is off because the values are compared byte for byte: the tab in row 1's TXT
        // would otherwise come back as a blank.
        InsertScriptOptions options{.tableName = QStringLiteral("S"), .fields = fields, .replaceNonPrint = false};
        // Has to be set before CreateTableText is called on a writer with these options, since the
        // definitions decide what that text says about domains, NOT NULL and character sets.
        options.columnDefinitions = InsertScriptWriter::ReadColumnDefinitions(job, columns, 3);
        options.createTable = InsertScriptWriter(dataset, options, columns).CreateTableText();
        for (const QString& expected : {QStringLiteral("ID INTEGER NOT NULL"), QStringLiteral("FIXED CHAR (6) CHARACTER SET UTF8"),
                                        QStringLiteral("MONEY NUMERIC (18, 4)"), QStringLiteral("BIG BIGINT"),
                                        QStringLiteral("LATIN VARCHAR (20) CHARACTER SET WIN1252"),
                                        QStringLiteral("RAWTEXT VARCHAR (20) CHARACTER SET NONE"), QStringLiteral("NAMED D_NAME,"),
                                        QStringLiteral("REQ VARCHAR (10) CHARACTER SET UTF8 NOT NULL"),
                                        QStringLiteral("BIN BLOB SUB_TYPE 0"), QStringLiteral("FLAG BOOLEAN"),
                                        QStringLiteral("RAW CHAR (4) CHARACTER SET OCTETS")})
            QVERIFY2(options.createTable.contains(expected, Qt::CaseInsensitive), qPrintable(expected + QStringLiteral(" in ") + options.createTable));
        result = InsertScriptWriter(dataset, options, columns).WriteAll(scriptPath);
    }
    // The eight rows of the schema script and the four bound above.
    QCOMPARE(result.records, qint64(12));
    QCOMPARE(result.nulledValues, 0);
    {
        // Only the row with the 200,000-byte values needs a block; the 20,000-character text goes
        // inline. The script ends with its COMMIT.
        QFile file(scriptPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray script = file.readAll();
        QCOMPARE(int(script.count("EXECUTE BLOCK AS")), 1);
        // The variables are numbered in column order, and just the two BLOBs too long for a
        // literal get one. TYPE OF COLUMN takes the type from table S itself, so the table must
        // exist when the block is compiled.
        QVERIFY(script.contains("DECLARE V1 TYPE OF COLUMN S.MEMO;\r\nDECLARE V2 TYPE OF COLUMN S.BIN;\r\n"));
        QVERIFY(script.endsWith("COMMIT WORK;\r\n"));
    }

    // The script's table refers to D_NAME but does not create it, so the target needs the domain
    // beforehand.
    testsupport::TempDatabase target(QStringLiteral("CREATE DOMAIN D_NAME AS VARCHAR(30) CHARACTER SET WIN1252;\nCOMMIT;\n"));
    QVERIFY2(target.isValid(), qPrintable(target.errorText()));
    QString error;
    QVERIFY2(runScript(target.path(), scriptPath, &error), qPrintable(error));

    fb::Attachment copy = fb::Attachment::attach(target.path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")});
    fb::Transaction readSource(attachment);
    readSource.start();
    fb::Transaction readCopy(copy);
    readCopy.start();
    // The recreated columns are those of the original: domain, NOT NULL, character set.
    const QString columnsSql = QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME), IIF(RF.RDB$FIELD_SOURCE STARTING WITH 'RDB$', '', TRIM(RF.RDB$FIELD_SOURCE)),"
        " COALESCE(RF.RDB$NULL_FLAG, 0), COALESCE(F.RDB$CHARACTER_SET_ID, -1), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE"
        " FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
        " WHERE RF.RDB$RELATION_NAME = 'S' ORDER BY RF.RDB$FIELD_POSITION");
    // Gives one line of cells for each column of S. The server names its own hidden domains RDB$
    // plus a number that differs between databases; the query blanks those, so only domains made
    // by a user are compared by name.
    const auto describe = [&columnsSql](fb::Attachment& on, fb::Transaction& transaction) {
        fb::Statement statement(on);
        statement.prepare(transaction, columnsSql);
        statement.execute();
        QStringList lines;
        while (statement.fetch()) {
            QStringList cells;
            for (int column = 0; column < statement.columnCount(); ++column)
                cells << statement.getString(column).value_or(QStringLiteral("NULL"));
            lines << cells.join(QLatin1Char('|'));
        }
        return lines;
    };
    QCOMPARE(describe(copy, readCopy), describe(attachment, readSource));
    fb::Statement original(attachment);
    original.prepare(readSource, QStringLiteral("SELECT * FROM S ORDER BY ID"));
    fb::Statement recreated(copy);
    recreated.prepare(readCopy, QStringLiteral("SELECT * FROM S ORDER BY ID"));
    QCOMPARE(recreated.columnCount(), original.columnCount());
    original.execute();
    recreated.execute();
    int rows = 0;
    // Both queries sort by ID, so the two results advance in step and a missing row in the copy
    // fails at once.
    while (original.fetch()) {
        QVERIFY(recreated.fetch());
        ++rows;
        for (int column = 0; column < original.columnCount(); ++column) {
            const QString where = QStringLiteral("row %1, %2").arg(rows).arg(original.column(column).name);
            QVERIFY2(original.isNull(column) == recreated.isNull(column), qPrintable(where));
            // Every value to the bit: raw bytes, BLOB contents included.
            const auto before = original.rawValue(column);
            const auto after = recreated.rawValue(column);
            // The raw value of a BLOB column is an ID that belongs to its own database and says
            // nothing about the contents, so the contents are fetched and compared.
            if (original.column(column).sqlType == SQL_BLOB) {
                QVERIFY2(original.getBytes(column) == recreated.getBytes(column), qPrintable(where));
            } else if (before && after) {
                QVERIFY2(before->toByteArray() == after->toByteArray(),
                         qPrintable(where + QStringLiteral(": ") + original.getString(column).value_or(QString()).left(80)
                                    + QStringLiteral(" / ") + recreated.getString(column).value_or(QString()).left(80)));
            }
        }
    }
    // The loop ends with the source; this finds rows the copy has too many. The count after it
    // rules out that both were empty.
    QVERIFY(!recreated.fetch());
    QCOMPARE(rows, 12);
}

void InsertScriptTest::dialectOneTableNameIsUpperCaseAndRuns()
{
    kito::TkitoMemoryDataSet dataset({{QStringLiteral("ID"), TFieldType::ftInteger},
                                      {QStringLiteral("BIG"), TFieldType::ftLargeint},
                                      {QStringLiteral("MEMO"), TFieldType::ftMemo}});
    // 11 * 1024 * 1024 one-byte characters, the 11534336 bytes that the note in the script must
    // name.
    const QString huge(11 * 1024 * 1024, QLatin1Char('x'));
    dataset.AppendRecord({1, QVariant(qint64(1) << 60), huge});
    dataset.AppendRecord({2, QVariant(qint64(12)), QStringLiteral("short")});
    dataset.Open();
    InsertScriptOptions options{.tableName = QStringLiteral("people"), .dialect = 1,
                                .fields = {QStringLiteral("ID"), QStringLiteral("BIG"), QStringLiteral("MEMO")}};
    options.createTable = InsertScriptWriter(dataset, options).CreateTableText();
    // Dialect 1 has no quoted names, so people becomes PEOPLE, and BIG is declared NUMERIC (18, 0)
    // in place of BIGINT.
    QVERIFY2(options.createTable.startsWith(QStringLiteral("CREATE TABLE PEOPLE (\r\n  ID INTEGER,\r\n  BIG NUMERIC (18, 0),")),
             qPrintable(options.createTable));
    QTemporaryDir folder;
    const QString scriptPath = folder.filePath(QStringLiteral("d1.sql"));
    const data::InsertScriptResult result = InsertScriptWriter(dataset, options).WriteAll(scriptPath);
    QCOMPARE(result.records, qint64(2));
    QCOMPARE(result.nulledValues, 1);
    // A NUMERIC of 18 digits is kept as a double in dialect 1, and a double holds each whole
    // number only up to 2^53. The 2^60 of record 1 is counted, the 12 of record 2 is not.
    QCOMPARE(result.inexactValues, 1);
    QFile file(scriptPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString script = QString::fromUtf8(file.readAll());
    QVERIFY2(script.size() < 10000, "the value beyond the limit is not written");
    // The comment stands before its statement and names record, column and size, so the reader of
    // the script can find what was left out. The other values of the record are written as usual.
    QVERIFY(script.contains(QStringLiteral("/* Record 1, column MEMO: a value of 11534336 bytes is beyond the statement limit and is written NULL */\r\n"
                                           "INSERT INTO PEOPLE\r\n  (ID,BIG,MEMO)\r\nVALUES\r\n  (1,1152921504606846976,NULL);")));

    // A dialect-1 database takes the script.
    QTemporaryDir dbFolder;
    QString error;
    const QString path = createDatabase(dbFolder, 1, &error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    QVERIFY2(runScript(path, scriptPath, &error), qPrintable(error));
    fb::Attachment attachment = fb::Attachment::attach(path, {QStringLiteral("user_name=SYSDBA"), QStringLiteral("sql_dialect=1")});
    fb::Transaction transaction(attachment);
    transaction.start();
    fb::Statement statement(attachment);
    statement.prepare(transaction, QStringLiteral("SELECT ID, MEMO FROM PEOPLE ORDER BY ID"));
    statement.execute();
    QVERIFY(statement.fetch());
    // Record 1 arrives with NULL for the oversized text and record 2 with its own text, so one
    // value beyond the limit costs neither its row nor the ones after it.
    QVERIFY(statement.isNull(1));
    QVERIFY(statement.fetch());
    QCOMPARE(statement.getString(1).value_or(QString()), QStringLiteral("short"));
}

void InsertScriptTest::hardTextsReadBackOrAreCounted_data()
{
    QTest::addColumn<int>("dialect");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<int>("changed");
    // The VARCHAR texts with line breaks, tabs and other control characters change only when
    // the option says so, and the result counts each; a text BLOB never changes. The long row's
    // VARCHAR holds line breaks too.
    QTest::newRow("dialect 3, as they stand") << 3 << false << 0;
    QTest::newRow("dialect 1, as they stand") << 1 << false << 0;
    QTest::newRow("dialect 3, blanks counted") << 3 << true << HardTextsWithControls + 1;
    QTest::newRow("dialect 1, blanks counted") << 1 << true << HardTextsWithControls + 1;
}

// Exports TEXTS, runs the script in a database of the given dialect and compares both sides. The
// changes found by reading back must equal both the expected number and the number the writer
// reported.
void InsertScriptTest::hardTextsReadBackOrAreCounted()
{
    QFETCH(int, dialect);
    QFETCH(bool, replace);
    QFETCH(int, changed);
    QTemporaryDir folder;
    const QString scriptPath = folder.filePath(QStringLiteral("texts.sql"));
    const QString select = QStringLiteral("SELECT ID, V, M FROM TEXTS ORDER BY ID");
    data::InsertScriptResult result;
    {
        fb::Transaction transaction(m_attachment);
        transaction.start();
        fb::Statement statement(m_attachment);
        statement.prepare(transaction, select);
        StatementDataset dataset(statement);
        dataset.Open();
        QList<fb::ColumnInfo> columns;
        for (int column = 0; column < statement.columnCount(); ++column)
            columns << statement.column(column);
        InsertScriptOptions options{.tableName = QStringLiteral("TEXTS"), .dialect = dialect,
                                    .fields = {QStringLiteral("ID"), QStringLiteral("V"), QStringLiteral("M")},
                                    .replaceNonPrint = replace};
        options.createTable = InsertScriptWriter(dataset, options, columns).CreateTableText();
        result = InsertScriptWriter(dataset, options, columns).WriteAll(scriptPath);
    }
    // The 15 hard texts and the row with the long lines, 16 in all.
    const int rowCount = int(hardTexts().size()) + 1;
    QCOMPARE(result.records, qint64(rowCount));

    QString error;
    const QString target = createDatabase(folder, dialect, &error);
    QVERIFY2(!target.isEmpty(), qPrintable(error));
    QVERIFY2(runScript(target, scriptPath, &error), qPrintable(error));
    // The long text BLOB, built piece by piece, leaves no heap of copies in the database.
    QVERIFY2(QFileInfo(target).size() < 16 * 1024 * 1024, qPrintable(QString::number(QFileInfo(target).size())));

    fb::Attachment copy = fb::Attachment::attach(target, {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8"),
                                                          QStringLiteral("sql_dialect=%1").arg(dialect)});
    fb::Transaction readCopy(copy);
    readCopy.start();
    fb::Transaction readSource(m_attachment);
    readSource.start();
    fb::Statement original(m_attachment);
    original.prepare(readSource, select);
    fb::Statement recreated(copy);
    recreated.prepare(readCopy, select);
    original.execute();
    recreated.execute();
    int rows = 0;
    int changedTexts = 0;
    while (original.fetch()) {
        QVERIFY(recreated.fetch());
        ++rows;
        const QString where = QStringLiteral("row %1").arg(rows);
        QCOMPARE(recreated.isNull(1), original.isNull(1));
        // Checked for every row and in both modes: replacement must leave a text BLOB alone, also
        // the long one that needs more than one literal.
        QVERIFY2(recreated.getBytes(2) == original.getBytes(2), qPrintable(where + QStringLiteral(", text BLOB")));
        const QString before = original.getString(1).value_or(QString());
        const QString after = recreated.getString(1).value_or(QString());
        if (after == before)
            continue;
        ++changedTexts;
        // Reached only for a text that differs, which is allowed just when replacement was asked
        // for.
        QVERIFY2(replace, qPrintable(where + QStringLiteral(": ") + before.left(60) + QStringLiteral(" came back as ") + after.left(60)));
        // Replacement goes character by character, so the length stays the same: the four
        // characters of a, CR, LF, b come back as a, two blanks, b.
        QCOMPARE(after.size(), before.size());
    }
    QVERIFY(!recreated.fetch());
    QCOMPARE(rows, rowCount);
    QCOMPARE(changedTexts, changed);
    // The writer's own count must agree with what reading back found, so a value changed without
    // being reported fails here.
    QCOMPARE(result.replacedValues, changed);
}

// Runs the tests under a QCoreApplication, without a display. The moc file is included at the end
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(InsertScriptTest)
#include "tst_insertscript.moc"
