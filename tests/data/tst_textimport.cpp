// The text import: cutting records into fields (quoted separators and line breaks, doubled
// delimiters, fixed positions), turning texts into typed values, detecting the kind, and runs
// into embedded tables: periodic commits seen by a second connection, rejected lines with their
// numbers, a stop with the pending lines committed or rolled back, and a round trip through
// the CSV writer.
#include "../model/ConnectionFixture.h"
#include "data/ImportPreviewLayout.h"
#include "data/StatementDataset.h"
#include "data/TVASCIIExport.h"
#include "data/TextImportDetection.h"
#include "data/TextImportJob.h"
#include "model/BackgroundConnection.h"
#include "model/BackgroundJob.h"
#include "support/TempDatabase.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QDir>
#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QtTest>
#include <cstdio>
#include <cstring>

using data::TBisASCIIFormats;
using data::TBisFieldItem;
using data::TextField;
using data::TextImportRequest;
using data::TextImportResult;
using data::TTextKind;
using model::BackgroundConnection;

namespace {

QString shown(const fb::ParameterValue& value)
{
    // The lambda states QString as its return type because its branches yield different expression
    // types. With if constexpr the branches that don't fit T are discarded, so v.toString() is
    // compiled just for the types that have it.
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return QStringLiteral("NULL");
            else if constexpr (std::is_same_v<T, qint64>)
                return QStringLiteral("int ") + QString::number(v);
            else if constexpr (std::is_same_v<T, fb::Numeric>)
                return QStringLiteral("numeric ") + v.toString();
            else if constexpr (std::is_same_v<T, double>)
                return QStringLiteral("double ") + (v == 0 && std::signbit(v) ? QStringLiteral("-0")
                                                    : QString::number(v, 'g', QLocale::FloatingPointShortest));
            else if constexpr (std::is_same_v<T, bool>)
                return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            else if constexpr (std::is_same_v<T, QString>)
                return QStringLiteral("text ") + v;
            else if constexpr (std::is_same_v<T, QDate>)
                return QStringLiteral("date ") + v.toString(Qt::ISODate);
            else if constexpr (std::is_same_v<T, fb::TimeOfDay>)
                return QStringLiteral("time ") + v.toString();
            else if constexpr (std::is_same_v<T, fb::Timestamp>)
                return QStringLiteral("timestamp ") + v.date.toString(Qt::ISODate) + QLatin1Char(' ') + v.time.toString();
            else
                return QStringLiteral("other");
        },
        value.storage());
}

// A double's exact bits, readable.
QString hexDouble(double value)
{
    // "%a" prints the mantissa in hexadecimal, so nothing is rounded and two doubles one bit apart
    // give different texts; 0.5 becomes 0x1p-1. The longest result (sign, 13 hexadecimal digits,
    // four-digit exponent) stays well below 64 characters.
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return QString::fromLatin1(text);
}

// Describes a target column by its type and scale alone; the other members keep their defaults.
// The scale is negative for decimals, as Firebird reports it: NUMERIC(18,4) is SQL_INT64 with
// scale -4.
fb::ColumnInfo columnOf(int sqlType, int scale = 0)
{
    fb::ColumnInfo column;
    column.sqlType = sqlType;
    column.scale = scale;
    return column;
}

// Default formats take their number marks from the current locale, so tests that compare numbers
// set them here to get the same result on each machine. The field separator is left at its
// default, which several tests below rely on being a semicolon.
TBisASCIIFormats fixedFormats()
{
    TBisASCIIFormats formats;
    formats.DecimalSymbol = QStringLiteral(".");
    formats.DigitGroupSymbol = QStringLiteral(",");
    return formats;
}

// ALL_COPY repeats the columns of ALL_TYPES so that the round trip can compare them name by name.
// The three rows of ALL_TYPES hold the hard cases: quotes, a separator and a line break inside a
// text, both ends of BIGINT, empty texts next to NULLs, and a negative amount using all four
// decimals. ITEMS and ALL_COPY start out empty.
const QString Schema = QStringLiteral(
    "CREATE TABLE ITEMS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), BORN DATE);\n"
    "CREATE TABLE ALL_TYPES (ID INTEGER NOT NULL PRIMARY KEY, TXT VARCHAR(60), BIG BIGINT, MONEY NUMERIC(18,4),\n"
    "  FLAG BOOLEAN, BORN DATE, STAMP TIMESTAMP, DBL DOUBLE PRECISION, MEMO BLOB SUB_TYPE TEXT);\n"
    "INSERT INTO ALL_TYPES VALUES (1, 'a \"quoted\"; text, with' || ASCII_CHAR(10) || 'a break', 9223372036854775807,\n"
    "  -12345678901234.5678, TRUE, '2026-12-14', '2026-12-14 10:11:12.345', 1.5, 'a memo, \"quoted\"');\n"
    "INSERT INTO ALL_TYPES (ID, TXT, MEMO) VALUES (2, '', '');\n"
    "INSERT INTO ALL_TYPES VALUES (3, 'plain', -9223372036854775808, 0.0001, FALSE, '1999-01-02',\n"
    "  '1999-01-02 00:00:00', -2.25, NULL);\n"
    "CREATE TABLE ALL_COPY (ID INTEGER NOT NULL PRIMARY KEY, TXT VARCHAR(60), BIG BIGINT, MONEY NUMERIC(18,4),\n"
    "  FLAG BOOLEAN, BORN DATE, STAMP TIMESTAMP, DBL DOUBLE PRECISION, MEMO BLOB SUB_TYPE TEXT);\n"
    "COMMIT;\n");

} // namespace

// One database and one background connection serve all the tests, and Qt Test runs the slots in
// the order they are declared. Rows therefore outlive the test that wrote them: a test that counts
// rows in ITEMS empties the table first, and the tests that fill ALL_COPY before the round trip
// empty it again when they end.
class TestTextImport : public QObject {
    Q_OBJECT

private:
    // Declared before the connection, so that even without cleanupTestCase the members are
    // destroyed in reverse order and the connection goes before the database it is open on.
    std::unique_ptr<testsupport::TempDatabase> m_database;
    std::unique_ptr<BackgroundConnection> m_connection;
    // Holds the import files, the logs and the exported CSV. The folder goes away with the test
    // object, so the tests need no cleaning up of files, but they share it and each picks its own
    // file names.
    QTemporaryDir m_files;

    // Returns the full path, or an empty string when the file cannot be opened, which the import
    // then refuses as a missing file name. Folders are not created: a name such as "own/x.csv"
    // needs its folder made beforehand.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        // Opened without QIODevice::Text, so the bytes land as given and a "\n" is not turned into
        // "\r\n" on Windows. Line numbers and saved rejected bytes depend on that.
        if (!file.open(QIODevice::WriteOnly))
            return {};
        // The QFile closes when the function returns, which flushes the bytes before a run opens
        // the path.
        file.write(bytes);
        return path;
    }

    // Runs the job on the background connection and waits for its value.
    QVariant runJob(BackgroundConnection::Job job, QString* error = nullptr)
    {
        // Both spies are connected before the job is submitted; a job that ends quickly could
        // otherwise report before anyone listens, and the wait below would run to its limit.
        QSignalSpy finished(m_connection.get(), &BackgroundConnection::finished);
        QSignalSpy failed(m_connection.get(), &BackgroundConnection::failed);
        m_connection->submit(std::move(job));
        // qWaitFor keeps handling events while it waits, so signals queued from another thread can
        // arrive. After two minutes it gives up and returns an invalid QVariant without touching
        // error, so a caller that sees no error text must still check the result.
        if (!QTest::qWaitFor([&] { return !finished.isEmpty() || !failed.isEmpty(); }, 120000))
            return {};
        if (!failed.isEmpty()) {
            // The error text is written on failure alone and is not cleared on success. A test
            // that uses one string for several runs has to clear it in between, or it reads the
            // message of the run before.
            if (error)
                *error = failed.front().at(1).value<model::BackgroundError>().message;
            return {};
        }
        // The job's return value is the second argument of the signal, after the one at index 0.
        return finished.front().at(1);
    }

    // Collects what WriteRejectedRecords would save to a file. A failure is just printed as a
    // warning, because the caller compares the returned bytes with what it expects and fails there
    // with the difference.
    static QByteArray savedRejected(const TextImportResult& result)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString error;
        if (!data::WriteRejectedRecords(buffer, result, &error))
            qWarning("%s", qPrintable(error));
        return buffer.data();
    }

    // Runs one import to its end and unpacks the result. When the run fails, runJob returns an
    // invalid QVariant and value() turns that into a default TextImportResult, so error is what
    // tells a refused run from one that imported nothing.
    TextImportResult import(const TextImportRequest& request, QString* error = nullptr)
    {
        // The request is captured by value, so the job does not depend on the caller's object. Its
        // gate is a shared pointer, so the copy and the caller still hold the same gate and a stop
        // reaches the run.
        return runJob([request](model::BackgroundJob& job) {
                   return QVariant::fromValue(data::RunTextImport(job, request));
               }, error)
            .value<TextImportResult>();
    }

    // Rows of the table as a second connection sees them.
    int committedRows(const QString& table)
    {
        // An exception leaving a test slot would end the test program, so a database error becomes
        // -1 here. No real count is negative, and the QCOMPARE that follows fails with the warning
        // above it.
        try {
            return countRows(table);
        } catch (const kito::Error& error) {
            qWarning("%s", qPrintable(error.message()));
            return -1;
        }
    }

    // Opens an attachment of its own for each count. A transaction sees its own uncommitted rows,
    // so counting on the import's connection could not tell committed rows from pending ones; from
    // here just the committed ones are visible. The table name goes into the SQL unquoted.
    int countRows(const QString& table)
    {
        fb::Attachment other = fb::Attachment::attach(m_database->path(), model::attachParameters(testfixture::embeddedSettings(m_database->path())));
        fb::Transaction transaction(other);
        transaction.start();
        fb::Statement count(other);
        count.prepare(transaction, QStringLiteral("SELECT COUNT(*) FROM ") + table);
        count.execute();
        count.fetch();
        // fetch() must come before the value is read. A NULL would give -1, the same sign of
        // trouble as in committedRows.
        const int rows = int(count.getInt64(0).value_or(-1));
        transaction.commit();
        return rows;
    }

    // Runs one statement on the import's own connection and commits it, so the rows it removes or
    // changes look the same to countRows. commitRetaining keeps the transaction usable for the job
    // that comes next.
    void execute(const QString& sql)
    {
        runJob([sql](model::BackgroundJob& job) {
            job.attachment().executeImmediate(job.transaction(), sql);
            job.transaction().commitRetaining();
            return QVariant();
        });
    }

    // The rows of ITEMS as "ID|NAME|BORN".
    QStringList itemRows()
    {
        // Reads on the background connection in the job's own transaction. ORDER BY makes the
        // order fit for comparing with a fixed list, and "NULL" in the output keeps a missing name
        // apart from an empty one.
        return runJob([](model::BackgroundJob& job) {
                   fb::Statement select(job.attachment());
                   select.prepare(job.transaction(), QStringLiteral("SELECT ID, NAME, BORN FROM ITEMS ORDER BY ID"));
                   select.execute();
                   QStringList rows;
                   // The name and the date go into the pattern in a single arg call. That fills
                   // both places in one pass, so a name that happens to hold "%3" is not taken for
                   // the place of the date.
                   while (select.fetch())
                       rows << QStringLiteral("%1|%2|%3")
                                   .arg(select.getInt64(0).value_or(-1))
                                   .arg(select.getString(1).value_or(QStringLiteral("NULL")),
                                        select.getDate(2) ? select.getDate(2)->toString(Qt::ISODate) : QStringLiteral("NULL"));
                   return QVariant(rows);
               })
            .toStringList();
    }

    // Builds the valid request that the tests on ITEMS start from. In each field the first number
    // is the column in the file, counted from 1; the two zeros are position and size, which matter
    // for fixed-width files alone. The kind stays at its default, and a test of fixed widths has
    // to change it.
    TextImportRequest itemsRequest(const QString& file)
    {
        TextImportRequest request;
        request.fileName = file;
        request.table = QStringLiteral("ITEMS");
        request.formats = fixedFormats();
        request.formats.FieldSeparator = QStringLiteral(";");
        request.fields = {{1, 0, 0, QStringLiteral("ID")}, {2, 0, 0, QStringLiteral("NAME")}, {3, 0, 0, QStringLiteral("BORN")}};
        return request;
    }

    QByteArray itemLines(int count, const QHash<int, QByteArray>& replaced = {})
    {
        QByteArray bytes;
        for (int i = 1; i <= count; ++i)
            bytes += replaced.value(i, QByteArray::number(i) + ";name " + QByteArray::number(i) + ";2026-12-14") + "\n";
        return bytes;
    }

private slots:
    // Qt Test runs this before the first test slot, and when a check here fails the tests do not
    // run. The result type is registered first, since each import sends its result back inside a
    // QVariant.
    void initTestCase()
    {
        qRegisterMetaType<TextImportResult>();
        m_database = std::make_unique<testsupport::TempDatabase>(Schema);
        QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
        m_connection = std::make_unique<BackgroundConnection>();
        // The spy has to exist before open() is called, so that the signal cannot pass unseen. A
        // connection that isn't open within 20 seconds ends the whole test.
        QSignalSpy opened(m_connection.get(), &BackgroundConnection::opened);
        m_connection->open(testfixture::embeddedSettings(m_database->path()));
        QVERIFY(opened.wait(20000));
    }

    // The connection is closed first, because it is attached to the file that the database object
    // owns.
    void cleanupTestCase()
    {
        m_connection.reset();
        m_database.reset();
    }

    // The column "quoted" tells whether a field stood in delimiters, and "open" whether the record
    // ended inside them. The reader needs "open" to know that the record goes on in the next line,
    // and the storing of values needs "quoted" to tell an empty text from NULL.
    void delimitedFields_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<bool>>("quoted");
        QTest::addColumn<bool>("open");
        QTest::newRow("plain") << "a;b;c" << ";" << QStringList{"a", "b", "c"} << QList<bool>{false, false, false} << false;
        QTest::newRow("quoted separator") << "1;\"x;y\";z" << ";" << QStringList{"1", "x;y", "z"}
                                          << QList<bool>{false, true, false} << false;
        // Inside delimiters a doubled quote stands for one quote. The last three quotes of the
        // first field are a pair, giving the quote after hi, and then the closing one, so the text
        // is say "hi".
        QTest::newRow("doubled quotes") << "\"say \"\"hi\"\"\";2" << ";" << QStringList{"say \"hi\"", "2"}
                                        << QList<bool>{true, false} << false;
        QTest::newRow("quoted line break") << "\"one\ntwo\";3" << ";" << QStringList{"one\ntwo", "3"}
                                           << QList<bool>{true, false} << false;
        // The text read so far is still returned as a field, so a record left open at the end of a
        // file is not lost.
        QTest::newRow("open at the end") << "1;\"one" << ";" << QStringList{"1", "one"} << QList<bool>{false, true} << true;
        // Two separators make three fields, also when there is nothing between or after them. All
        // three texts are empty, and just the flag of the last shows that it was written as "".
        QTest::newRow("empty fields") << ";;\"\"" << ";" << QStringList{"", "", ""} << QList<bool>{false, false, true}
                                      << false;
        // The separator is matched as a whole, and the one inside the quotes stays part of the
        // text.
        QTest::newRow("two-character separator") << "a||\"b||c\"||d" << "||" << QStringList{"a", "b||c", "d"}
                                                 << QList<bool>{false, true, false} << false;
        QTest::newRow("tab") << "a\tb c" << "\t" << QStringList{"a", "b c"} << QList<bool>{false, false} << false;
    }

    void delimitedFields()
    {
        QFETCH(QString, record);
        QFETCH(QString, separator);
        QFETCH(QStringList, texts);
        QFETCH(QList<bool>, quoted);
        QFETCH(bool, open);
        // The lists are gathered from the fields and compared whole, so a wrong number of fields
        // fails the comparison too and no index can run past the end.
        const data::SplitRecord split = data::SplitDelimited(record, separator, QStringLiteral("\""));
        QCOMPARE(split.open, open);
        QStringList gotTexts;
        QList<bool> gotQuoted;
        for (const TextField& field : split.fields) {
            gotTexts << field.text;
            gotQuoted << field.quoted;
        }
        QCOMPARE(gotTexts, texts);
        QCOMPARE(gotQuoted, quoted);
    }

    // A fixed-width column counts the columns of a fixed-pitch display (a CJK character or an emoji
    // two, a combining mark none), or characters for a file padded by them; it runs to the end of
    // the line when it is the last, and tells a value that runs on into the blank after its end.
    void fixedColumnsByTheirEnds_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("characters");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tooLong");
        // The enum values travel through the data table as plain int and are cast back in the
        // test, so the enum type needs no registration as a test column.
        const int atSize = int(data::TColumnEnd::AtSize);
        const int beforeBlank = int(data::TColumnEnd::BeforeBlank);
        const int lineEnd = int(data::TColumnEnd::LineEnd);
        // Positions count from 1. AtSize cuts after four columns even though the text runs on
        // without a blank, and does not call that too long.
        QTest::newRow("cut at its size") << "0012abcd" << 1 << 4 << atSize << false << "0012" << false;
        QTest::newRow("ends before a blank") << "12    ab    x" << 7 << 2 << beforeBlank << false << "ab" << false;
        // The value starts in column 7 and is ten columns wide where two were given. The whole of
        // it is returned, up to the blank, together with the sign that it is too long. With
        // LineEnd, as two rows below, the same overrun is no fault.
        QTest::newRow("runs on into the blank") << "12    abcdefghij x" << 7 << 2 << beforeBlank << false << "abcdefghij" << true;
        QTest::newRow("at the end of the line") << "12    ab" << 7 << 2 << beforeBlank << false << "ab" << false;
        QTest::newRow("the last column to the end") << "12    abcdefghij" << 7 << 2 << lineEnd << false << "abcdefghij" << false;
        // The emoji fills columns 1 and 2 and four blanks fill 3 to 6, so "ab" begins in column 7,
        // just as it does after "12".
        QTest::newRow("an emoji takes two columns") << "😀    ab    x" << 7 << 2 << beforeBlank << false << "ab" << false;
        QTest::newRow("an emoji in the column") << "1     😀    x" << 7 << 2 << beforeBlank << false << "😀" << false;
        // Three wide characters take six columns and the blank the seventh, which puts x in column
        // 8. The last row counts the same line in characters, where x is the fifth.
        QTest::newRow("CJK take two columns") << "日本語 x    y" << 8 << 1 << beforeBlank << false << "x" << false;
        QTest::newRow("CJK fill the column") << "  日本語  y" << 3 << 6 << beforeBlank << false << "日本語" << false;
        // Each combining accent adds no width: two letters and two blanks take four columns, so
        // "ab" starts in column 5.
        QTest::newRow("a combining mark takes none") << "e\u0301e\u0301  ab" << 5 << 2 << beforeBlank << false << "ab" << false;
        QTest::newRow("a combining mark stays with its letter") << "  e\u0301 x" << 1 << 3 << beforeBlank << false
                                                                << "e\u0301" << false;
        // The two emoji and the joiner between them count as one picture two columns wide, so
        // after the blank z stands in column 4 and not in column 6.
        QTest::newRow("a joined emoji is one picture") << "👨\u200D👩 z" << 4 << 1 << lineEnd << false << "z" << false;
        QTest::newRow("fullwidth and Hangul") << "ＡＢ한 x" << 8 << 1 << lineEnd << false << "x" << false;
        // Column 2 ends in the middle of the wide character, which covers 2 and 3. A character
        // cannot be split, so it goes whole to the column in which it begins.
        QTest::newRow("a wide character across the boundary goes left") << "a日b" << 1 << 2 << atSize << false << "a日" << false;
        // Counted as characters the emoji is one, although it takes two QChars. With the five
        // blanks that makes six, so "ab" is again at position 7.
        QTest::newRow("an older file counts characters") << "😀     ab    x" << 7 << 2 << beforeBlank << true << "ab" << false;
        QTest::newRow("CJK counted as characters") << "日本語 x    y" << 5 << 1 << beforeBlank << true << "x" << false;
    }
    void fixedColumnsByTheirEnds()
    {
        QFETCH(QString, line);
        QFETCH(int, position);
        QFETCH(int, size);
        QFETCH(int, end);
        QFETCH(bool, characters);
        QFETCH(QString, text);
        QFETCH(bool, tooLong);
        // Starts as the opposite of what is expected, so the comparison passes only if
        // ExtractColumn really sets the flag, to false as well as to true.
        bool longer = !tooLong;
        const TBisFieldItem item{1, position, size, QStringLiteral("X"), data::TColumnEnd(end)};
        const auto measure = characters ? data::TColumnMeasure::Characters : data::TColumnMeasure::Columns;
        QCOMPARE(data::ExtractColumn(line, item, &longer, measure).text, text);
        QCOMPARE(longer, tooLong);
    }

    // Field numbers count from 1. Column 3 of a record with two fields, and column 0, which stands
    // for "not mapped", both give an empty unquoted field instead of an error.
    void columnsPastTheEndAndFixedPositions()
    {
        const auto fields = data::SplitDelimited(QStringLiteral("a;b"), QStringLiteral(";"), QStringLiteral("\"")).fields;
        QCOMPARE(data::ExtractColumn(fields, 2).text, QStringLiteral("b"));
        QCOMPARE(data::ExtractColumn(fields, 3), TextField{});
        QCOMPARE(data::ExtractColumn(fields, 0), TextField{});
        // "Smith" fills columns 7 to 11 and blanks follow up to 16, so position 7 with size 10
        // covers the name and its padding, and the padding is taken off. Position 30 lies past the
        // end of the line and gives an empty text, as position 0 does.
        const QString line = QStringLiteral("0012  Smith     2026");
        QCOMPARE(data::ExtractColumn(line, TBisFieldItem{2, 7, 10, QStringLiteral("NAME")}).text, QStringLiteral("Smith"));
        QCOMPARE(data::ExtractColumn(line, TBisFieldItem{1, 1, 4, QStringLiteral("ID")}).text, QStringLiteral("0012"));
        QCOMPARE(data::ExtractColumn(line, TBisFieldItem{3, 30, 4, QStringLiteral("X")}).text, QString());
        QCOMPARE(data::ExtractColumn(line, TBisFieldItem{3, 0, 0, QStringLiteral("X")}).text, QString());
    }

    // Each row gives a text as the file holds it, the target column and the two number marks. The
    // number tests share one rule: a value that the column cannot hold, or a mark in the wrong
    // place, is refused instead of being stored as some other number.
    void storeValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("quoted");
        QTest::addColumn<int>("sqlType");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("grouping");
        QTest::addColumn<QString>("expected"); // empty: refused
        // An integer column keeps the whole part and cuts toward zero: 12.7 becomes 12 and -3.9
        // becomes -3, where rounding down would give -4.
        QTest::newRow("integer truncated") << "12.7" << false << SQL_LONG << 0 << "." << "," << "int 12";
        QTest::newRow("negative truncated") << "-3.9" << false << SQL_LONG << 0 << "." << "," << "int -3";
        // The three rows from here step over the width of a 64-bit integer: without its point the
        // first text is the 19-digit number 9000000000000000001, which still fits, while 10 to the
        // power 19 and 30 digits do not. The whole part must come out right however many decimals
        // follow.
        QTest::newRow("truncated, 18 decimals") << "9.000000000000000001" << false << SQL_INT64 << 0 << "." << "," << "int 9";
        QTest::newRow("truncated, 19 decimals") << "-0.0000000000000000009" << false << SQL_LONG << 0 << "." << "," << "int 0";
        QTest::newRow("truncated, 30 decimals") << "0.000000000000000000888888888888" << false << SQL_INT64 << 0 << "." << ","
                                                << "int 0";
        QTest::newRow("grouped integer") << "1,234,567" << false << SQL_LONG << 0 << "." << "," << "int 1234567";
        QTest::newRow("largest bigint") << "9223372036854775807" << false << SQL_INT64 << 0 << "." << "," << "int 9223372036854775807";
        QTest::newRow("exponent") << "1e3" << false << SQL_LONG << 0 << "." << "," << "int 1000";
        QTest::newRow("not a number") << "12a" << false << SQL_LONG << 0 << "." << "," << "";
        // The marks are exchanged here: the full stop groups and the comma is the decimal mark.
        // Scale -4 keeps all four decimals.
        QTest::newRow("numeric, comma decimal") << "1.234,5678" << false << SQL_INT64 << -4 << "," << "." << "numeric 1234.5678";
        QTest::newRow("numeric, negative") << "-0.0001" << false << SQL_INT64 << -4 << "." << "," << "numeric -0.0001";
        QTest::newRow("double") << "1 234,5" << false << SQL_DOUBLE << 0 << "," << " " << "double 1234.5";
        // Many programs group digits with a no-break space, so one is taken wherever the grouping
        // mark is a blank.
        QTest::newRow("double, no-break space") << "1\u00A0234,5" << false << SQL_DOUBLE << 0 << "," << " " << "double 1234.5";
        QTest::newRow("double, nearest") << "1e-307" << false << SQL_DOUBLE << 0 << "." << "," << "double 1e-307";
        // 4.9e-324 is the smallest double above zero. The shortest text that reads back as the
        // same double is 5e-324, which is why the expected text differs from the input.
        QTest::newRow("double, subnormal") << "4.9e-324" << false << SQL_DOUBLE << 0 << "." << "," << "double 5e-324";
        QTest::newRow("double, largest") << "1.7976931348623157e308" << false << SQL_DOUBLE << 0 << "." << ","
                                         << "double 1.7976931348623157e+308";
        QTest::newRow("double, negative zero") << "-0.0" << false << SQL_DOUBLE << 0 << "." << "," << "double -0";
        // A number beyond the largest double is refused; it does not become infinity.
        QTest::newRow("double, too large") << "1e309" << false << SQL_DOUBLE << 0 << "." << "," << "";
        QTest::newRow("double, grouped") << "12,345.678" << false << SQL_DOUBLE << 0 << "." << "," << "double 12345.678";
        // A grouping mark where grouping puts none is refused, never dropped.
        QTest::newRow("misplaced grouping") << "1,23,456" << false << SQL_LONG << 0 << "." << "," << "";
        // With the full stop as grouping mark the text has four digits on either side of it, where
        // a group has three. Dropping the mark would store 12345678, ten thousand times the number
        // meant.
        QTest::newRow("point where comma is decimal") << "1234.5678" << false << SQL_INT64 << -4 << "," << "." << "";
        // The mark has three digits after it, but a grouped number does not start with a lone
        // zero. Taken as grouping, "0.500" would become 500.
        QTest::newRow("a zero before the grouping mark") << "0.500" << false << SQL_INT64 << -4 << "," << "." << "";
        QTest::newRow("a zero before the grouping mark, double") << "-00.125" << false << SQL_DOUBLE << 0 << "," << "." << "";
        // Grouping belongs to the whole part, so a grouping mark after the decimal comma is
        // refused.
        QTest::newRow("grouping after the decimal") << "1.234,567.8" << false << SQL_DOUBLE << 0 << "," << "." << "";
        QTest::newRow("numeric, largest") << "99999999999999.9999" << false << SQL_INT64 << -4 << "." << ","
                                          << "numeric 99999999999999.9999";
        QTest::newRow("numeric, grouped") << "-99,999,999,999,999.9999" << false << SQL_INT64 << -4 << "." << ","
                                          << "numeric -99999999999999.9999";
        QTest::newRow("smallest bigint") << "-9223372036854775808" << false << SQL_INT64 << 0 << "." << ","
                                         << "int -9223372036854775808";
        QTest::newRow("bigint, too large") << "9223372036854775808" << false << SQL_INT64 << 0 << "." << "," << "";
        // A double holds about 16 digits exactly, and this number has 18. The exponent must not
        // send the text through a double, or its last digits would change.
        QTest::newRow("bigint, every digit of an exponent") << "123456789012345678e0" << false << SQL_INT64 << 0 << "." << ","
                                                           << "int 123456789012345678";
        // 1e19 has no fraction and few digits, but lies above 9223372036854775807. The range has
        // to be checked after the exponent is applied.
        QTest::newRow("bigint, too large by its exponent") << "1e19" << false << SQL_INT64 << 0 << "." << "," << "";
        // Exact numbers round at the column's scale, half away from zero, every digit read.
        QTest::newRow("numeric, one past the largest") << "922337203685477.5808" << false << SQL_INT64 << -4 << "." << ","
                                                       << "";
        // At four decimals .58079 rounds up to .5808, one unit past the largest value of the
        // column. The range is therefore checked on the rounded number; the next row rounds .58074
        // down to .5807 and just fits.
        QTest::newRow("numeric, rounded past the largest") << "922337203685477.58079" << false << SQL_INT64 << -4 << "."
                                                           << "," << "";
        QTest::newRow("numeric, rounded to the largest") << "922337203685477.58074" << false << SQL_INT64 << -4 << "."
                                                         << "," << "numeric 922337203685477.5807";
        QTest::newRow("numeric, one below the smallest") << "-922337203685477.5809" << false << SQL_INT64 << -4 << "."
                                                         << "," << "";
        // The smallest value ends in .5808. Half away from zero turns .58085 into .5809, one unit
        // below it, so the text is refused.
        QTest::newRow("numeric, rounded below the smallest") << "-922337203685477.58085" << false << SQL_INT64 << -4 << "."
                                                             << "," << "";
        // The digits after the fourth decimal are 91, so .5678 goes up to .5679. The unscaled text
        // has twenty digits, more than a 64-bit integer holds, and must still be read in full.
        QTest::newRow("numeric, twenty digits") << "12345678901234.567891" << false << SQL_INT64 << -4 << "." << ","
                                                << "numeric 12345678901234.5679";
        QTest::newRow("numeric, nines rounded down") << "99999999999999.99994" << false << SQL_INT64 << -4 << "." << ","
                                                     << "numeric 99999999999999.9999";
        QTest::newRow("numeric, half away from zero") << "-0.00005" << false << SQL_INT64 << -4 << "." << ","
                                                      << "numeric -0.0001";
        QTest::newRow("numeric, exponent") << "1,5e3" << false << SQL_LONG << -2 << "," << "." << "numeric 1500.00";
        // The exponent itself is larger than a 32-bit integer holds. The value is far below half
        // of 0.0001 and rounds to zero; it is not refused.
        QTest::newRow("numeric, vanishing exponent") << "7e-999999999999" << false << SQL_INT64 << -4 << "." << ","
                                                     << "numeric 0.0000";
        QTest::newRow("true, any case") << "tRuE" << false << SQL_BOOLEAN << 0 << "." << "," << "TRUE";
        QTest::newRow("false") << "FALSE" << false << SQL_BOOLEAN << 0 << "." << "," << "FALSE";
        QTest::newRow("neither") << "maybe" << false << SQL_BOOLEAN << 0 << "." << "," << "";
        // The field was not marked as quoted, so the quotes still stand in the text and both pairs
        // are taken off. When the reader has already removed the delimiters, as in the next row,
        // quotes that remain are part of the value and stay.
        QTest::newRow("two pairs of delimiters") << "\"\"abc\"\"" << false << SQL_VARYING << 0 << "." << "," << "text abc";
        QTest::newRow("quoted text keeps its quotes") << "\"abc\"" << true << SQL_VARYING << 0 << "." << "," << "text \"abc\"";
        QTest::newRow("text keeps blanks") << " a " << false << SQL_VARYING << 0 << "." << "," << "text  a ";
        // The flag decides here: nothing between two separators is NULL, while "" in the file is
        // an empty text. The round trip of the CSV writer depends on this difference.
        QTest::newRow("empty text is NULL") << "" << false << SQL_VARYING << 0 << "." << "," << "NULL";
        QTest::newRow("quoted empty text") << "" << true << SQL_VARYING << 0 << "." << "," << "text ";
        QTest::newRow("empty number is NULL") << "" << false << SQL_LONG << 0 << "." << "," << "NULL";
        QTest::newRow("ISO date") << "2026-12-14" << false << SQL_TYPE_DATE << 0 << "." << "," << "date 2026-12-14";
        QTest::newRow("dotted date") << "14.12.2026" << false << SQL_TYPE_DATE << 0 << "." << "," << "date 2026-12-14";
        // These are the first and last days a Firebird DATE can hold, and both must be accepted.
        QTest::newRow("first day") << "0001-01-01" << false << SQL_TYPE_DATE << 0 << "." << "," << "date 0001-01-01";
        QTest::newRow("last day") << "9999-12-31" << false << SQL_TYPE_DATE << 0 << "." << "," << "date 9999-12-31";
        QTest::newRow("bad date") << "2026-13-40" << false << SQL_TYPE_DATE << 0 << "." << "," << "";
        QTest::newRow("time") << "10:11:12" << false << SQL_TYPE_TIME << 0 << "." << "," << "time 10:11:12.0000";
        // Firebird keeps times in units of a ten-thousandth of a second, so four decimals are read
        // and kept.
        QTest::newRow("timestamp") << "2026-12-14 10:11:12.3456" << false << SQL_TIMESTAMP << 0 << "." << ","
                                   << "timestamp 2026-12-14 10:11:12.3456";
        QTest::newRow("timestamp from a date") << "2026-12-14" << false << SQL_TIMESTAMP << 0 << "." << ","
                                               << "timestamp 2026-12-14 00:00:00.0000";
        QTest::newRow("ISO timestamp") << "9999-12-31T23:59:59.9999" << false << SQL_TIMESTAMP << 0 << "." << ","
                                       << "timestamp 9999-12-31 23:59:59.9999";
    }

    void storeValue()
    {
        QFETCH(QString, text);
        QFETCH(bool, quoted);
        QFETCH(int, sqlType);
        QFETCH(int, scale);
        QFETCH(QString, decimal);
        QFETCH(QString, grouping);
        QFETCH(QString, expected);
        TBisASCIIFormats formats;
        formats.DecimalSymbol = decimal;
        formats.DigitGroupSymbol = grouping;
        QString reason;
        const auto value = data::StoreValue({text, quoted}, columnOf(sqlType, scale), formats, &reason);
        // An empty expectation means refusal, and then a reason is required as well, because the
        // run reports that text for the rejected line.
        if (expected.isEmpty()) {
            QVERIFY(!value);
            QVERIFY(!reason.isEmpty());
        } else {
            QVERIFY2(value, qPrintable(reason));
            QCOMPARE(shown(*value), expected);
        }
    }

    // The import reads numbers by default as the grid shows them: with the decimal and grouping
    // marks of the user's number form.
    void defaultNumberMarksAreTheGridsOnes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("de_DE") << "de_DE" << "-1.000,5" << "-1000.5";
        QTest::newRow("C") << "C" << "-1,000.5" << "-1000.5";
    }
    void defaultNumberMarksAreTheGridsOnes()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The default locale belongs to the whole process. The guard puts it back also when
        // QCOMPARE leaves the function early; otherwise the tests that follow would run under the
        // wrong number marks.
        const QLocale saved;
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([saved] { QLocale::setDefault(saved); });
        // Created after the locale was changed, because the point is which marks fresh formats
        // use. "-1.000,5" under de_DE and "-1,000.5" under C must both come out as -1000.5.
        const TBisASCIIFormats formats;
        QCOMPARE(data::PlainNumber(text, formats).value_or(QStringLiteral("(refused)")), expected);
    }

    // The order given with the file settles texts that can be read in two ways: 02/01/2024 is 1
    // February with the month first and 2 January with the day first.
    void datesAndTimesInTheOrderOfTheFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("sqlType");
        QTest::addColumn<QString>("expected"); // empty: refused
        const int dmy = int(data::TDateOrder::DMY);
        const int mdy = int(data::TDateOrder::MDY);
        QTest::newRow("month first") << "02/01/2024" << mdy << SQL_TYPE_DATE << "date 2024-02-01";
        QTest::newRow("day first") << "02/01/2024" << dmy << SQL_TYPE_DATE << "date 2024-01-02";
        // The given order is kept even where the other would work: 13 is no month, and the text is
        // refused instead of being read as 13 January.
        QTest::newRow("no month 13") << "13/01/2024" << mdy << SQL_TYPE_DATE << "";
        // With full stops the day comes first whatever the order says. 2024 is a leap year, so the
        // 29th exists.
        QTest::newRow("full stops are day first") << "29.02.2024" << mdy << SQL_TYPE_DATE << "date 2024-02-29";
        QTest::newRow("blanks, as the C locale writes") << "29 02 2024" << dmy << SQL_TYPE_DATE << "date 2024-02-29";
        QTest::newRow("no 30 February") << "30.02.2024" << dmy << SQL_TYPE_DATE << "";
        // Four digits in front are the year, and the month and day follow, again whatever the
        // order says.
        QTest::newRow("year first") << "2024/02/29" << mdy << SQL_TYPE_DATE << "date 2024-02-29";
        QTest::newRow("two-digit year") << "1/2/26" << mdy << SQL_TYPE_DATE << "date 2026-01-02";
        QTest::newRow("afternoon") << "1:05:09 PM" << mdy << SQL_TYPE_TIME << "time 13:05:09.0000";
        // On the twelve-hour clock 12 am is hour 0. The row below shows that an hour above 12 does
        // not go with AM or PM.
        QTest::newRow("midnight") << "12:00 am" << mdy << SQL_TYPE_TIME << "time 00:00:00.0000";
        QTest::newRow("no 13 PM") << "13:00 PM" << mdy << SQL_TYPE_TIME << "";
        // The fraction is cut after four digits; rounding .123456 would have given .1235.
        QTest::newRow("finer fractions are cut") << "10:11:12.123456" << mdy << SQL_TYPE_TIME << "time 10:11:12.1234";
        QTest::newRow("no 24 o'clock") << "24:00:00" << mdy << SQL_TYPE_TIME << "";
        QTest::newRow("locale date and time") << "12/31/2024 11:59:59 PM" << mdy << SQL_TIMESTAMP
                                              << "timestamp 2024-12-31 23:59:59.0000";
        QTest::newRow("blank date and time") << "31 12 2024 23:59:59.5" << dmy << SQL_TIMESTAMP
                                             << "timestamp 2024-12-31 23:59:59.5000";
        // The Z would ask for a conversion between time zones. The text is refused, since leaving
        // the letter out would change what the time means.
        QTest::newRow("a time zone is not ours") << "2024-12-31T23:59:59Z" << dmy << SQL_TIMESTAMP << "";
    }

    void datesAndTimesInTheOrderOfTheFile()
    {
        QFETCH(QString, text);
        QFETCH(int, order);
        QFETCH(int, sqlType);
        QFETCH(QString, expected);
        TBisASCIIFormats formats = fixedFormats();
        formats.DateOrder = data::TDateOrder(order);
        QString reason;
        const auto value = data::StoreValue({text, false}, columnOf(sqlType), formats, &reason);
        if (expected.isEmpty()) {
            // When a value was accepted wrongly, the message shows it. The condition guards the
            // dereference, as the message may be built also when there is no value.
            QVERIFY2(!value, qPrintable(value ? shown(*value) : QString()));
            QVERIFY(!reason.isEmpty());
        } else {
            QVERIFY2(value, qPrintable(reason));
            QCOMPARE(shown(*value), expected);
        }
    }

    // MergeMask lays two lines over each other: a blank stays where both have one, and "!" marks a
    // place where at least one has something else. The result is as long as the shorter line, so
    // "a b " with "  c" gives "! !" and an empty line gives nothing. Blanks that survive all the
    // lines hint at fixed columns.
    void textKindAndMask()
    {
        QCOMPARE(data::MergeMask(QStringLiteral("a b "), QStringLiteral("  c"), QLatin1Char(' ')), QStringLiteral("! !"));
        QCOMPARE(data::MergeMask(QStringLiteral("x"), QString(), QLatin1Char(' ')), QString());
        QCOMPARE(data::DetectTextKind({QStringLiteral("0001 Smith  10"), QStringLiteral("0002 Jones  20")}), TTextKind::tkFixed);
        // The blank in "a b" stands over the d of the other line, so no column is blank in both
        // and the text counts as delimited.
        QCOMPARE(data::DetectTextKind({QStringLiteral("1;a b;2"), QStringLiteral("2;cd;3")}), TTextKind::tkDelimited);
        QCOMPARE(data::DetectTextKind({QStringLiteral("1;2;3"), QStringLiteral("4;5;6")}), TTextKind::tkDelimited);
        // Both lines happen to have their blank at the same place, which looks like fixed columns.
        // Told the separator, the detection sees that it cuts both lines into three fields and
        // decides the other way.
        const QStringList blanksInLine{QStringLiteral("1;name 1;x"), QStringLiteral("2;name 2;y")};
        QCOMPARE(data::DetectTextKind(blanksInLine), TTextKind::tkFixed);
        QCOMPARE(data::DetectTextKind(blanksInLine, QStringLiteral(";")), TTextKind::tkDelimited);
        // Here the semicolon occurs in one line alone, as part of a name, and does not outweigh
        // the blank columns.
        QCOMPARE(data::DetectTextKind({QStringLiteral("0001 Smith  10"), QStringLiteral("0002 Jo;es  20")}, QStringLiteral(";")),
                 TTextKind::tkFixed);
    }

    void hexadecimalSeparators_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("separator"); // "refused" when refused
        QTest::newRow("tab") << "09" << "\t";
        QTest::newRow("semicolon") << "3B" << ";";
        // Two digits make one character: 2c is the comma and 7c the bar. The single 7 at the end
        // makes no pair and is dropped.
        QTest::newRow("lower case, odd digit ignored") << "2c7c7" << ",|";
        QTest::newRow("invalid pair") << "0G" << "refused";
        QTest::newRow("character 0") << "00" << "refused";
    }

    void hexadecimalSeparators()
    {
        QFETCH(QString, hex);
        QFETCH(QString, separator);
        const auto result = data::HexToSeparator(hex);
        if (separator == QLatin1String("refused")) {
            QVERIFY(!result);
            return;
        }
        QVERIFY(result);
        QCOMPARE(*result, separator);
        // The way back gives upper-case digits, two for each character. Cutting the input to that
        // length leaves out an odd last digit: "2c7c7" is compared as "2C7C".
        QCOMPARE(data::SeparatorToHex(separator), hex.toUpper().left(separator.size() * 2));
    }

    void previewLayouts()
    {
        TBisASCIIFormats formats = fixedFormats();
        // Each column is as wide as its widest text with three blanks after it, and its separator
        // stands one place past that text. The widths 2, 2 and 3 start the columns at 0, 5 and 10
        // and put the separators at 3, 8 and 14. The quotes are gone, so the separator inside
        // "x;y" makes no column.
        const data::PreviewLayout delimited =
            data::LayOutDelimited({QStringLiteral("1;ab;\"x;y\""), QStringLiteral("22;c;z  ")}, formats);
        QCOMPARE(delimited.lines, (QStringList{QStringLiteral("1    ab   x;y"), QStringLiteral("22   c    z")}));
        QCOMPARE(delimited.separators, (QList<int>{3, 8, 14}));
        const data::PreviewLayout fixed =
            data::LayOutFixed({QStringLiteral("0001 Smith  10"), QStringLiteral("0002 Jo     200")});
        // A separator goes to the first place of each run that is blank in both lines: 4, and 10
        // for the run 10 to 11. The last one, 15, is the length of the longer line and closes the
        // last column.
        QCOMPARE(fixed.separators, (QList<int>{4, 10, 15}));
        // Places are columns: the wide characters' lines line up with the others where they show it.
        const QStringList wide{QStringLiteral("01 日本  x"), QStringLiteral("02 ab    y"), QStringLiteral("03 e\u0301e\u0301    z")};
        // In display columns the text after the first blank ends at 7 at the latest in all three
        // lines, and the lines are ten wide. In characters the wide line is shorter and the one
        // with accents longer, so the second blank run no longer overlaps and just 2 and the
        // length 12 remain.
        QCOMPARE(data::LayOutFixed(wide).separators, (QList<int>{2, 7, 10}));
        QCOMPARE(data::LayOutFixed(wide, data::TColumnMeasure::Characters).separators, (QList<int>{2, 12}));
        // The 5 left over after three times 17 makes no fourth line, and a height that is too
        // small gives 0 and not a negative count.
        QCOMPARE(data::PreviewLineCount(38 + 17 * 3 + 5, 16), 3);
        QCOMPARE(data::PreviewLineCount(10, 16), 0);
    }

    void previewClicksAndSnapping()
    {
        // The list is kept in the order the separators were set, not sorted, so the functions have
        // to work out the order themselves. SeparatorColumns gives the column that each one ends:
        // 7 is the second from the left, 3 the first and 11 the third.
        const QList<int> separators{7, 3, 11};
        QCOMPARE(data::SeparatorColumns(separators), (QList<int>{2, 1, 3}));
        // The answer holds the column's number, its position counted from 1 and its size. A click
        // at 0.5 falls before the separator at 3, so it hits column 1, which starts at 1 and is 3
        // wide.
        QCOMPARE(data::ColumnAt(separators, 0.5), (data::PreviewColumn{1, 1, 3}));
        // A click exactly on a separator belongs to the column on its right: column 2 covers 3 to
        // 7, that is position 4 with size 4. Past the last separator, at 11.5, there is no column.
        QCOMPARE(data::ColumnAt(separators, 3.0), (data::PreviewColumn{2, 4, 4}));
        QCOMPARE(data::ColumnAt(separators, 10.9), (data::PreviewColumn{3, 8, 4}));
        QVERIFY(!data::ColumnAt(separators, 11.5));
        // Bounds are places counted from 0, from one separator to the next, and the first column
        // begins at 0. Three separators make three columns, so a fourth has no bounds.
        QCOMPARE(data::ColumnBounds(separators, 1), (std::pair{0, 3}));
        QCOMPARE(data::ColumnBounds(separators, 3), (std::pair{7, 11}));
        QVERIFY(!data::ColumnBounds(separators, 4));
        // Half a character rounds down, more rounds up.
        QCOMPARE(data::SnapToCharacter(24, 8), 24);
        // 28 is three and a half characters of width 8 and goes down to 24, while 29 goes up to
        // 32. With the odd width 7 the middle is 3.5, so 3 goes to 0 and 4 to 7.
        QCOMPARE(data::SnapToCharacter(28, 8), 24);
        QCOMPARE(data::SnapToCharacter(29, 8), 32);
        QCOMPARE(data::SnapToCharacter(3, 7), 0);
        QCOMPARE(data::SnapToCharacter(4, 7), 7);
    }

    void recordsRunOverQuotedLineBreaks()
    {
        // The literal is split after the byte order mark because a hexadecimal escape takes in all
        // the hexadecimal digits that follow, and the 1 would become part of \xBF.
        QByteArray bytes = "\xEF\xBB\xBF" "1;\"a\r\nb\";x\r\n\r\n   \n2;plain;y\n3;\"open";
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        data::TextRecordReader reader(&buffer, QStringLiteral("UTF-8"), TTextKind::tkDelimited, fixedFormats());
        QVERIFY(reader.next());
        QCOMPARE(reader.lineNumber(), 1);
        QCOMPARE(reader.fields().fields.size(), 3);
        QCOMPARE(reader.fields().fields[0].text, QStringLiteral("1"));
        // The line break inside the quotes is the file's own: CR LF.
        QCOMPARE(reader.fields().fields[1].text, QStringLiteral("a\r\nb"));
        QCOMPARE(reader.endLineNumber(), 2);
        QVERIFY(reader.next());
        QCOMPARE(reader.lineNumber(), 5);
        QCOMPARE(reader.fields().fields[1].text, QStringLiteral("plain"));
        // The last record has neither a closing quote nor a line end, and is still handed out
        // before next() returns false.
        QVERIFY(reader.next());
        QCOMPARE(reader.lineNumber(), 6);
        QVERIFY(!reader.next());
    }

    // UTF-16 and UTF-32 files are cut at their own line feeds, never at a 0x0A byte of a wider
    // character; an unpaired surrogate makes its line undecodable, not a changed value.
    void wideEncodingsSplitAtTheirOwnLineFeeds_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("bigEndian");
        QTest::addColumn<bool>("mark");
        // Without a byte order mark plain "UTF-16" is read in the byte order of the machine, so
        // the test writes that row in the same order.
        const bool hostBig = QSysInfo::ByteOrder == QSysInfo::BigEndian;
        QTest::newRow("UTF-16, little-endian mark") << "UTF-16" << 2 << false << true;
        QTest::newRow("UTF-16, big-endian mark") << "UTF-16" << 2 << true << true;
        QTest::newRow("UTF-16 without a mark") << "UTF-16" << 2 << hostBig << false;
        QTest::newRow("UTF-16LE") << "UTF-16LE" << 2 << false << false;
        QTest::newRow("UTF-16BE with its mark") << "UTF-16BE" << 2 << true << true;
        QTest::newRow("UTF-32LE") << "UTF-32LE" << 4 << false << false;
    }
    void wideEncodingsSplitAtTheirOwnLineFeeds()
    {
        QFETCH(QString, encoding);
        QFETCH(int, unit);
        QFETCH(bool, bigEndian);
        QFETCH(bool, mark);
        // U+010A and U+0A0A hold a 0x0A byte; the emoji is a surrogate pair.
        const QString text = QString::fromUtf8("1;Да\r\n2;\"\u010A\n\u0A0A😀\";x\n3;") + QChar(0xD800)
                             + QStringLiteral(";y\r\n4;z");
        QList<uint> codes;
        // The mark is written like any other unit, in the byte order of the row, which is what
        // lets a reader recognise the order.
        if (mark)
            codes << 0xFEFF;
        // toUcs4 joins the emoji's surrogate pair into one code and replaces the lone surrogate.
        // For UTF-16 the QChars go out one by one, so the lone surrogate reaches the file as it
        // is.
        if (unit == 4) {
            codes << text.toUcs4();
        } else {
            for (const QChar c : text)
                codes << c.unicode();
        }
        QByteArray bytes;
        for (const uint code : std::as_const(codes)) {
            // Big-endian puts the highest byte first, little-endian the lowest: U+010A becomes 01
            // 0A or 0A 01. A search for the byte 0x0A alone would therefore cut inside this
            // character.
            for (int byte = 0; byte < unit; ++byte)
                bytes.append(char((code >> (8 * (bigEndian ? unit - 1 - byte : byte))) & 0xFF));
        }
        bytes.append('\0'); // a unit cut short by the end of the file

        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        TBisASCIIFormats formats = fixedFormats();
        formats.FieldSeparator = QStringLiteral(";");
        data::TextRecordReader reader(&buffer, encoding, TTextKind::tkDelimited, formats);
        QVERIFY(reader.next());
        QCOMPARE(reader.fields().fields.size(), 2);
        QCOMPARE(reader.fields().fields[1].text, QStringLiteral("Да"));
        QVERIFY(!reader.undecodable());
        QVERIFY(reader.next());
        QCOMPARE(reader.lineNumber(), 2);
        QCOMPARE(reader.endLineNumber(), 3);
        QCOMPARE(reader.fields().fields.size(), 3);
        QCOMPARE(reader.fields().fields[1].text, QString::fromUtf8("\u010A\n\u0A0A😀"));
        QVERIFY(!reader.undecodable());
        QVERIFY(reader.next());
        QCOMPARE(reader.lineNumber(), 4);
        QCOMPARE(reader.undecodable(), unit == 2); // UTF-32 was written with U+FFFD in its place
        QVERIFY(reader.next());
        QCOMPARE(reader.lineNumber(), 5);
        QCOMPARE(reader.fields().fields[1].text, QStringLiteral("z"));
        // The single byte left over at the end belongs to the last line and marks it as
        // undecodable, although its fields can still be read.
        QVERIFY(reader.undecodable());
        QVERIFY(!reader.next());

        // The preview reads the same lines.
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("wide.txt"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closed here so that the bytes are on disk before ReadTextLines opens the same path.
        out.close();
        // The preview counts lines, not records: the quoted record shows up as two of the three
        // lines. The CR before the first line feed is not part of the text.
        QCOMPARE(data::ReadTextLines(file, encoding, 3),
                 (QStringList{QString::fromUtf8("1;Да"), QString::fromUtf8("2;\"\u010A"),
                              QString::fromUtf8("\u0A0A😀\";x")}));
    }

    void codePageFiles()
    {
        // These two bytes are not valid UTF-8, so the field can only come out right if the named
        // code page is used.
        QByteArray bytes = "1;\xC4\xE0\n"; // "Да" in windows-1251
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QVERIFY(data::IsKnownEncoding(QStringLiteral("windows-1251")));
        QVERIFY(!data::IsKnownEncoding(QStringLiteral("no-such-encoding")));
        data::TextRecordReader reader(&buffer, QStringLiteral("windows-1251"), TTextKind::tkDelimited, fixedFormats());
        QVERIFY(reader.next());
        QCOMPARE(reader.fields().fields[1].text, QStringLiteral("Да"));
    }

    void insertStatementQuotesNames()
    {
        // The double quotes in the table name are doubled and the apostrophe stays single, since
        // it has no meaning inside double quotes. ID needs no quotes, but "a b" does because of
        // its blank. The field with column 0 is not mapped and gets neither a name nor a
        // parameter.
        TextImportRequest request;
        request.table = QStringLiteral("it's \"x\"");
        request.fields = {{1, 0, 0, QStringLiteral("ID")}, {0, 0, 0, QStringLiteral("SKIPPED")}, {2, 0, 0, QStringLiteral("a b")}};
        QCOMPARE(data::TextImportStatement(request, 3),
                 QStringLiteral("INSERT INTO \"it's \"\"x\"\"\" (ID, \"a b\") VALUES (?, ?)"));
        // Dialect 1 reads no quoted names.
        request.table = QStringLiteral("T1");
        request.fields = {{1, 0, 0, QStringLiteral("ID")}, {2, 0, 0, QStringLiteral("NAME_2")}};
        QCOMPARE(data::TextImportStatement(request, 1), QStringLiteral("INSERT INTO T1 (ID, NAME_2) VALUES (?, ?)"));
    }

    // The messages are compared by their beginning, because what follows "Cannot open" depends on
    // the path and the system.
    void aRunIsRefusedBeforeAnythingChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("no file name") << "file" << "FileName is not specified!";
        QTest::newRow("no separator") << "separator"
                                      << "TextKind property specified as 'tkDelimited', but FieldSeparator property is empty!";
        QTest::newRow("nothing mapped") << "fields" << "No field is mapped to a column of the file.";
        QTest::newRow("unknown encoding") << "encoding" << "The encoding no-such is not known.";
        QTest::newRow("missing file") << "missing" << "Cannot open";
    }

    void aRunIsRefusedBeforeAnythingChanges()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        // Starts from a request that would succeed and breaks one thing in it, so the message can
        // come from that change alone.
        TextImportRequest request = itemsRequest(writeFile(QStringLiteral("refused.csv"), itemLines(3)));
        if (change == QLatin1String("file"))
            request.fileName.clear();
        else if (change == QLatin1String("separator"))
            request.formats.FieldSeparator.clear();
        else if (change == QLatin1String("fields"))
            request.fields.clear();
        else if (change == QLatin1String("encoding"))
            request.formats.Encoding = QStringLiteral("no-such");
        else
            request.fileName = m_files.filePath(QStringLiteral("missing.csv"));
        QString error;
        import(request, &error);
        QVERIFY2(error.startsWith(message), qPrintable(error));
    }

    void periodicCommitsAreSeenByAnotherConnection()
    {
        execute(QStringLiteral("DELETE FROM ITEMS"));
        TextImportRequest request = itemsRequest(writeFile(QStringLiteral("commits.csv"), itemLines(2500)));
        // The run commits after each 1000 records. With 2500 lines, 2000 are committed on the way
        // and the last 500 stay pending, because the commit at the end is switched off.
        request.commitAfterDone = false;
        QList<qint64> committedAt;
        // The spy collects the reports of the run from its start and so has to be in place before
        // the import is called.
        QSignalSpy progress(m_connection.get(), &BackgroundConnection::progress);
        QString error;
        TextImportResult result = import(request, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(result.count, 2500);
        QCOMPARE(result.committed, 2000);
        QCOMPARE(result.pending(), 500);
        QCOMPARE(result.rejectedCount, 0);
        QCOMPARE(committedRows(QStringLiteral("ITEMS")), 2000);
        // Reports are thinned out in time; each one shows a commit point and a count not yet passed.
        QVERIFY(!progress.isEmpty());
        // The text must be one of the three commit points this run passes, and the count may stand
        // still but not go back. How many reports arrive depends on the time the run takes, so
        // their number is not checked.
        qint64 lastCount = 0;
        for (const QList<QVariant>& report : std::as_const(progress)) {
            const QString text = report.at(1).toString();
            QVERIFY2(text == data::ImportStatusText(0) || text == data::ImportStatusText(1000)
                         || text == data::ImportStatusText(2000), qPrintable(text));
            QVERIFY(report.at(2).toLongLong() >= lastCount);
            lastCount = report.at(2).toLongLong();
        }
        QCOMPARE(data::ImportStatusText(2000), QStringLiteral("Importing (2000 records commited)"));
        // Ending the import with false rolls back the 500 pending records, and the second
        // connection still counts 2000.
        runJob([](model::BackgroundJob& job) {
            data::EndTextImport(job, false);
            return QVariant();
        });
        QCOMPARE(committedRows(QStringLiteral("ITEMS")), 2000);

        execute(QStringLiteral("DELETE FROM ITEMS"));
        // The same file with the commit at the end switched on: the last 500 records are committed
        // too, and nothing is left to decide.
        request.commitAfterDone = true;
        result = import(request);
        QCOMPARE(result.committed, 2500);
        QCOMPARE(committedRows(QStringLiteral("ITEMS")), 2500);
    }

    void rejectedLinesAreReportedAndTheRestLands()
    {
        execute(QStringLiteral("DELETE FROM ITEMS"));
        const QLocale locale;
        const TextImportRequest request = itemsRequest(writeFile(
            QStringLiteral("rejected.csv"),
            itemLines(2500, {{700, "5;duplicate;2026-12-14"}, {1800, "1800;bad date;2026-02-30"}})));
        // Kept to show that the run leaves the caller's request and the default locale as they
        // were.
        const TextImportRequest before = request;
        QString error;
        const TextImportResult result = import(request, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(result.count, 2498);
        QCOMPARE(result.rejectedCount, 2);
        QCOMPARE(result.rejected.size(), 2);
        QCOMPARE(result.rejected[0].line, 700);
        QVERIFY2(result.rejected[0].reason.contains(QStringLiteral("PRIMARY or UNIQUE KEY")), qPrintable(result.rejected[0].reason));
        QCOMPARE(result.rejected[1].line, 1800);
        QCOMPARE(result.rejected[1].reason, QStringLiteral("BORN: \"2026-02-30\" is not a date"));
        QCOMPARE(committedRows(QStringLiteral("ITEMS")), 2498);
        // The run kept its options to itself.
        QCOMPARE(QLocale(), locale);
        QCOMPARE(request.formats.DecimalSymbol, before.formats.DecimalSymbol);
        QCOMPARE(request.formats.TrueAsString, QStringLiteral("True"));
    }

    void linesWithAnotherNumberOfFieldsAreRejected()
    {
        execute(QStringLiteral("DELETE FROM ITEMS"));
        const TextImportRequest request = itemsRequest(writeFile(
            QStringLiteral("fields.csv"), "ID;NAME;BORN\n1;one;2026-12-14\n2;two\n3;three;2026-12-14;extra\n"
                                         "4;\"four;\r\nlines\";2026-12-14\n5;five;\n6;\"open"));
        TextImportRequest captioned = request;
        captioned.captionLine = true;
        QString error;
        const TextImportResult result = import(captioned, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(result.count, 3);
        QStringList rejected;
        for (const data::RejectedLine& line : result.rejected)
            rejected << QStringLiteral("%1: %2").arg(line.line).arg(line.reason);
        QCOMPARE(rejected, (QStringList{QStringLiteral("3: 2 fields where the file's first line has 3"),
                                        QStringLiteral("4: 4 fields where the file's first line has 3"),
                                        QStringLiteral("8: 2 fields where the file's first line has 3")}));
        QCOMPARE(itemRows(), (QStringList{"1|one|2026-12-14", "4|four;\r\nlines|2026-12-14", "5|five|NULL"}));
        // Saved, the rejected lines themselves under the caption line, to mend and import again.
        QCOMPARE(savedRejected(result), QByteArray("ID;NAME;BORN\n2;two\n3;three;2026-12-14;extra\n6;\"open"));
    }

    // Saved rejected lines are the file's own bytes, every one of them: bytes that are no text in
    // the encoding, LF and CR LF as the file has them, a record over several lines, the byte order
    // mark and the caption line first; more than the window lists, and more than memory keeps.
    void rejectedLinesAreSavedAsTheFileHoldsThem_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("UTF-8 with its mark") << "UTF-8" << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("windows-1252") << "windows-1252" << QByteArray();
    }
    void rejectedLinesAreSavedAsTheFileHoldsThem()
    {
        QFETCH(QString, encoding);
        QFETCH(QByteArray, mark);
        execute(QStringLiteral("DELETE FROM ITEMS"));
        // Three more than the result lists, so the saved file cannot be built from that list and
        // has to come from the bytes kept aside.
        constexpr int Refused = TextImportResult::MaxRejectedKept + 3;
        QByteArray file = mark + "ID;NAME;BORN\r\n";
        QByteArray expected = file;
        // Each of these lines is refused for its own reason: a byte that is no UTF-8, a date that
        // does not exist in a record over two lines, a missing field, and an ID that is not a
        // number. A good line follows each, so the saved bytes have to be picked from between
        // lines that land.
        const QList<QByteArray> hard{"1;bad \xFF byte;2026-12-14\n", "2;\"two\r\nlines\";2026-02-30\r\n", "3;three\n",
                                     "x;\xE9t\xE9;2026-12-14\r\n"};
        int good = 10;
        for (const QByteArray& line : hard) {
            file += line + QByteArray::number(good++) + ";good;2026-12-14\n";
            // In windows-1252 the byte 0xFF is a letter, so that line lands and is not expected
            // among the saved ones.
            expected += encoding == u"UTF-8" || !line.contains('\xFF') ? line : QByteArray();
        }
        // Fills up with refused lines, since "r0" is not a number, and changes between LF and CR
        // LF so that a line end made uniform would show.
        for (int i = 0; i < Refused - hard.size(); ++i) {
            const QByteArray line = "r" + QByteArray::number(i) + ";refused;2026-12-14" + (i % 2 ? "\r\n" : "\n");
            file += line;
            expected += line;
        }
        // Refused for its date and written without a line end, so the saved bytes must not gain
        // one.
        file += "99;last;2026-02-30";
        expected += "99;last;2026-02-30";
        TextImportRequest request = itemsRequest(writeFile(QStringLiteral("refused-%1.csv").arg(encoding), file));
        request.formats.Encoding = encoding;
        request.captionLine = true;
        QString error;
        const TextImportResult result = import(request, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The good lines, and the one whose byte 0xFF is a letter in windows-1252.
        QCOMPARE(result.count, encoding == u"UTF-8" ? 4 : 5);
        const QByteArray saved = savedRejected(result);
        // Four hard lines, Refused less four filler lines and the last one make Refused + 1. In
        // windows-1252 it is one less, because the line with 0xFF lands.
        QCOMPARE(result.rejectedCount, qint64(encoding == u"UTF-8" ? Refused + 1 : Refused));
        // The sizes are compared first, so a missing or doubled line shows as two numbers before
        // the content is checked.
        QCOMPARE(saved.size(), expected.size());
        QVERIFY(saved == expected);
    }

    // Past its bound in memory the store goes on in a file of its own, and gives every byte back.
    void rejectedBytesGoOnInAFile()
    {
        // The bound is 100 bytes. The pieces grow unevenly: after i = 12 the store holds 85 bytes,
        // and the 16 of the next piece bring it to 101. The remaining pieces test that the order
        // is kept across the change.
        data::RejectedBytes kept(100);
        QByteArray all;
        for (int i = 0; i < 50; ++i) {
            const QByteArray piece = QByteArray::number(i).repeated(i % 7 + 1) + (i % 3 ? "\r\n" : "\n");
            kept.append(piece);
            all += piece;
        }
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString error;
        QVERIFY2(kept.writeTo(buffer, &error), qPrintable(error));
        QCOMPARE(kept.size(), all.size());
        QCOMPARE(buffer.data(), all);
    }

    void theLogNamesTheLastCommittedLineAndARunGoesOnFromIt()
    {
        execute(QStringLiteral("DELETE FROM ITEMS"));
        TextImportRequest request = itemsRequest(
            writeFile(QStringLiteral("resume.csv"), "ID;NAME;BORN\n" + itemLines(2500, {{700, "7;duplicate;2026-12-14"}})));
        request.captionLine = true;
        // Nothing in the test makes the folder "logs", so the run has to create it for the log to
        // be found below.
        request.logFile = m_files.filePath(QStringLiteral("logs/resume.log"));
        request.gate = std::make_shared<kito::RunGate>();
        // What a killed run leaves: read while the run is at line 1501, after its commit at 1000.
        auto logSoFar = std::make_shared<QString>();
        // The callback gets its own copies of the gate, the path and the pointer to the text,
        // because it is copied into the job along with the request. It reads the log while the run
        // is still open on it, so the lines must have been flushed by then.
        request.afterLine = [gate = request.gate, logSoFar, path = request.logFile](const TextImportResult& sofar) {
            if (sofar.count != 1500)
                return;
            QFile log(path);
            if (log.open(QIODevice::ReadOnly))
                *logSoFar = QString::fromUtf8(log.readAll());
            gate->stop();
        };
        const TextImportResult stopped = import(request);
        QVERIFY(stopped.stopped);
        QCOMPARE(stopped.committed, 1000);
        // Line 1 names the columns; 1000 records and one rejected line later, line 1002 is committed.
        QCOMPARE(stopped.committedLine, 1002);
        QVERIFY2(logSoFar->contains(QStringLiteral("Line 701 rejected: ")), qPrintable(*logSoFar));
        QVERIFY2(logSoFar->trimmed().endsWith(QStringLiteral(
                     "Committed through line 1002: 1000 records. To go on from here, import again from line 1003.")),
                 qPrintable(*logSoFar));
        // Given the log's name and the result of the stopped run, EndTextImport adds to the same
        // log what became of the pending lines.
        runJob([log = request.logFile, stopped](model::BackgroundJob& job) {
            data::EndTextImport(job, false, log, stopped);
            return QVariant();
        });
        QCOMPARE(committedRows(QStringLiteral("ITEMS")), 1000);
        QFile log(request.logFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(QStringLiteral("Stopped after line 1502 with 500 records not committed yet.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("The 500 records after line 1002 were rolled back.")), qPrintable(text));

        // Going on from the line the log names imports each line once.
        request.firstLine = 1003;
        request.afterLine = {};
        request.gate = std::make_shared<kito::RunGate>();
        const TextImportResult rest = import(request);
        QCOMPARE(rest.count, 1499);
        QCOMPARE(rest.rejectedCount, 0);
        QCOMPARE(rest.committedLine, 2501);
        QCOMPARE(committedRows(QStringLiteral("ITEMS")), 2499);
    }

    // A run that fails between lines (a file that cannot be read on, a commit refused) leaves the
    // table where its log says: the lines since its last commit go, also when the connection's
    // transaction is committed afterwards for other work.
    void aFailedRunRollsBackToItsLastCommit()
    {
        execute(QStringLiteral("DELETE FROM ITEMS"));
        TextImportRequest request = itemsRequest(writeFile(QStringLiteral("failing.csv"), itemLines(2500)));
        request.logFile = m_files.filePath(QStringLiteral("logs/failing.log"));
        // Throws after a record was counted, halfway between the commits at 1000 and 2000, so 500
        // records are pending when the run fails.
        request.afterLine = [](const TextImportResult& sofar) {
            if (sofar.count == 1500)
                throw fb::FbError(QStringLiteral("The file went away."));
        };
        QString error;
        import(request, &error);
        QCOMPARE(error, QStringLiteral("The file went away."));
        // The statement changes no row, but execute commits afterwards. Had the failed run left
        // its 500 records in the connection's transaction, this commit would bring them in and the
        // count would be 1500.
        execute(QStringLiteral("UPDATE ITEMS SET NAME = NAME WHERE 1 = 0"));
        QCOMPARE(committedRows(QStringLiteral("ITEMS")), 1000);
        QFile log(request.logFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(QStringLiteral("The import failed: The file went away. Committed through line 1000")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("The 500 records after line 1000 were rolled back.")), qPrintable(text));
        QCOMPARE(data::ResumeLineOfImportLog(text, [](qint64) { return false; }), qint64(1001));
    }

    // The log names the line a commit reaches before the commit and confirms it after; a run that
    // goes on from a log whose last commit was never confirmed (the process was killed between
    // the two) checks whether rows of that commit's transaction are in, and so imports each line
    // once whichever side of the commit the kill fell on.
    void aRunKilledAroundACommitGoesOnWithoutALineTwice_data()
    {
        QTest::addColumn<QString>("kill");
        QTest::addColumn<qint64>("resumeLine");
        QTest::newRow("after the commit, before its confirmation") << "after" << qint64(12);
        QTest::newRow("before the commit") << "before" << qint64(7);
        QTest::newRow("at a commit of rejected lines only") << "empty" << qint64(12);
    }
    void aRunKilledAroundACommitGoesOnWithoutALineTwice()
    {
        QFETCH(QString, kill);
        QFETCH(qint64, resumeLine);
        execute(QStringLiteral("DELETE FROM ITEMS"));
        // The file name holds quotes and a line break. The log is read back line by line and names
        // the file, so such a name must not break it up.
        TextImportRequest request = itemsRequest(writeFile(QStringLiteral("killed \"it's\"\n.csv"),
                                                           "ID;NAME;BORN\n" + itemLines(25)));
        request.captionLine = true;
        request.commitInterval = 5;
        request.logFile = m_files.filePath(QStringLiteral("logs/killed-%1.log").arg(kill));
        request.gate = std::make_shared<kito::RunGate>();
        // Stops three records after the second commit, so the log holds both commits in full. It
        // is cut by hand further down.
        request.afterLine = [gate = request.gate](const TextImportResult& sofar) {
            if (sofar.count == 13)
                gate->stop();
        };
        const TextImportResult stopped = import(request);
        QCOMPARE(stopped.committedLine, 11);
        runJob([](model::BackgroundJob& job) {
            data::EndTextImport(job, false);
            return QVariant();
        });
        QCOMPARE(committedRows(QStringLiteral("ITEMS")), 10);
        QFile log(request.logFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Split into lines so that the log can be cut between the announcement of a commit and its
        // confirmation, the point where a killed process would have left it.
        QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
        log.close();
        // What the killed process would have left: the log up to the announcement of the second
        // commit, whose rows are in ("after"); or up to the first commit's confirmation, with a
        // second commit announced whose rows never landed ("before", "empty").
        const qsizetype second = lines.indexOf(QRegularExpression(QStringLiteral(".* Committing through line 11 in transaction \\d+: 5 records\\.")));
        // indexOf returns -1 when no whole line matches the pattern. Everything below counts from
        // this line.
        QVERIFY2(second > 0, qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY(lines.value(second + 1).contains(QLatin1String(" Committed through line 11: 10 records.")));
        // "after" keeps the announcement of the second commit as the last line. The other two
        // cases end just before it and add announcements of their own.
        lines = lines.mid(0, kill == QLatin1String("after") ? second + 1 : second);
        // The transaction number is 2 to the power 40, far beyond what this small database has
        // used, so no row can be found that belongs to it. It also does not fit in 32 bits.
        if (kill == QLatin1String("before"))
            lines << QStringLiteral("2026-12-16T10:00:00 Committing through line 16 in transaction 1099511627776: 5 records.");
        if (kill == QLatin1String("empty"))
            lines << QStringLiteral("2026-12-16T10:00:00 Line 12 rejected: NAME: \"x\" is too long")
                  << QStringLiteral("2026-12-16T10:00:00 Committing through line 11 in transaction 1099511627776: 0 records.");
        if (kill != QLatin1String("after")) {
            // Remove the second commit's rows, as if it had never happened.
            execute(QStringLiteral("DELETE FROM ITEMS WHERE ID > 5"));
        }
        QFile cut(request.logFile);
        QVERIFY(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cut.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        cut.close();
        // Here the callback denies that rows are in, so "after" gives 7 as well; the import below
        // asks the database and goes on at 12. With 0 records announced there are no rows to look
        // for, and "empty" gives 12 without that question.
        QCOMPARE(data::ResumeLineOfImportLog(lines.join(QLatin1Char('\n')), [](qint64) { return false; }),
                 kill == QLatin1String("empty") ? qint64(12) : qint64(7));

        TextImportRequest rest = request;
        // The old log is read to find the line, and the new run writes a log of its own.
        rest.resumeLog = request.logFile;
        rest.logFile = m_files.filePath(QStringLiteral("logs/rest-%1.log").arg(kill));
        rest.afterLine = {};
        rest.gate = std::make_shared<kito::RunGate>();
        QString error;
        const TextImportResult result = import(rest, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(result.rejectedCount, 0);
        // The file has 26 lines. Going on at 12 imports 15 records and at 7 it imports 20.
        // Together with the 10 or 5 rows already there both make 25; in the case "empty" the five
        // rows removed above stay missing, which leaves 20.
        QCOMPARE(result.count, 26 - resumeLine + 1);
        QCOMPARE(committedRows(QStringLiteral("ITEMS")), 25 - (kill == QLatin1String("empty") ? 5 : 0));
    }

    // A run goes on only after the log of its own file and table: the log of a file of the same
    // name in another folder, or of the same file into another table, is refused with the reason
    // instead of skipping the lines it counts; the file by another name (a link) is its own.
    void goingOnTakesTheLogOfItsOwnFileAndTable()
    {
        execute(QStringLiteral("DELETE FROM ITEMS"));
        // writeFile creates no folders, so both have to be there first.
        QVERIFY(QDir(m_files.path()).mkpath(QStringLiteral("own")));
        QVERIFY(QDir(m_files.path()).mkpath(QStringLiteral("elsewhere")));
        TextImportRequest request = itemsRequest(writeFile(QStringLiteral("own/items into x.csv"), itemLines(20)));
        request.commitInterval = 5;
        request.logFile = m_files.filePath(QStringLiteral("logs/own.log"));
        request.gate = std::make_shared<kito::RunGate>();
        request.afterLine = [gate = request.gate](const TextImportResult& sofar) {
            if (sofar.count == 12)
                gate->stop();
        };
        QCOMPARE(import(request).committedLine, 10);
        runJob([](model::BackgroundJob& job) {
            data::EndTextImport(job, false);
            return QVariant();
        });
        QCOMPARE(committedRows(QStringLiteral("ITEMS")), 10);

        // Tries to go on from the same log with a file and table of the caller's choice. For
        // another table just ID is mapped, because ALL_COPY has no column NAME and the refusal
        // must come from the log and not from a missing column.
        const auto goOn = [&](const QString& file, const QString& table, QString* error) {
            TextImportRequest rest = itemsRequest(file);
            rest.table = table;
            if (table != QLatin1String("ITEMS"))
                rest.fields = {{1, 0, 0, QStringLiteral("ID")}};
            rest.resumeLog = request.logFile;
            return import(rest, error);
        };
        // A file of the same name elsewhere, holding other lines.
        const QString other = writeFile(QStringLiteral("elsewhere/items into x.csv"), itemLines(20));
        QString error;
        goOn(other, QStringLiteral("ITEMS"), &error);
        QVERIFY2(error.contains(QLatin1String("is not the log of an import of")), qPrintable(error));
        QCOMPARE(committedRows(QStringLiteral("ITEMS")), 10);
        // The same file into another table.
        error.clear();
        goOn(request.fileName, QStringLiteral("ALL_COPY"), &error);
        QVERIFY2(error.contains(QLatin1String("is not the log of an import of")), qPrintable(error));
        QCOMPARE(committedRows(QStringLiteral("ALL_COPY")), 0);
        // The same file through a link goes on after line 10.
        const QString link = m_files.filePath(QStringLiteral("link.csv"));
        QVERIFY(QFile::link(request.fileName, link));
        error.clear();
        const TextImportResult rest = goOn(link, QStringLiteral("ITEMS"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(rest.count, 10);
        QCOMPARE(committedRows(QStringLiteral("ITEMS")), 20);
    }

    void theWizardsGuessesComeFromTheFile()
    {
        TBisASCIIFormats formats = fixedFormats();
        // The semicolon and the line break stand inside quotes, so detection has to split the
        // records properly: counting characters line by line would mislead it. The comma gives
        // three fields in each of the three records.
        const QString comma = writeFile(QStringLiteral("comma.csv"),
                                        "\"ID\",\"Name\",\"AMOUNT\"\r\n1,\"a; b\",\"1,234.50\"\r\n2,\"x\r\ny\",0.5\r\n");
        QCOMPARE(data::DetectSeparator(comma, formats), std::optional<QString>(QStringLiteral(",")));
        formats.FieldSeparator = QStringLiteral(",");
        const auto records = data::ReadSampleRecords(comma, formats, 10);
        QCOMPARE(records.size(), 3);
        const QStringList table{QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("AMOUNT"), QStringLiteral("NOTE")};
        // Captions are compared without regard to case, since "Name" goes with NAME, and the table
        // may have columns, such as NOTE, that the file lacks.
        QVERIFY(data::IsCaptionLine(records[0], table));
        QVERIFY(!data::IsCaptionLine(records[1], table));
        // Each field gets the number of the file's column with its caption, in the order of the
        // fields: NOTE is not in the file and keeps 0, AMOUNT is the third and NAME the second.
        const QList<TBisFieldItem> mapped = data::MapByCaptions(
            records[0], {{0, 0, 0, QStringLiteral("NOTE")}, {0, 0, 0, QStringLiteral("AMOUNT")}, {0, 0, 0, QStringLiteral("NAME")}});
        QCOMPARE(mapped[0].Column, 0);
        QCOMPARE(mapped[1].Column, 3);
        QCOMPARE(mapped[2].Column, 2);
        // The caption record is left out. In "1,234.50" the comma comes first and two digits
        // follow the full stop, so the full stop is the decimal mark.
        QCOMPARE(data::DetectNumberSymbols(records.mid(1))->decimal, QStringLiteral("."));
        // One line has two fields and the other three, so no separator fits the whole file and no
        // guess is made.
        QVERIFY(!data::DetectSeparator(writeFile(QStringLiteral("ragged.csv"), "a;b\nc;d;e\n"), fixedFormats()));

        const auto symbols = [](const QStringList& texts) {
            QList<TextField> record;
            for (const QString& text : texts)
                record << TextField{text, false};
            const auto found = data::DetectNumberSymbols({record});
            return found ? found->decimal : QStringLiteral("none");
        };
        // Four digits after the full stop cannot be a group, so it is the decimal mark. In the
        // next row a zero before the comma says the same for the comma.
        QCOMPARE(symbols({"1234.5678", "12"}), QStringLiteral("."));
        QCOMPARE(symbols({"-0,0001"}), QStringLiteral(","));
        // A mark that occurs twice in one number must be grouping, which leaves the comma as the
        // decimal mark.
        QCOMPARE(symbols({"1.234.567", "7"}), QStringLiteral(","));
        QCOMPARE(symbols({"1.234", "12,500"}), QStringLiteral("none"));  // either could group
        QCOMPARE(symbols({"14.12.2026", "1.2.3"}), QStringLiteral("none")); // dates and versions
        // The two texts contradict each other, so there is no answer instead of a choice for one
        // of them.
        QCOMPARE(symbols({"0.5", "0,5"}), QStringLiteral("none"));

        const auto order = [](const QString& text) {
            const auto found = data::DetectDateOrder({{TextField{text, false}}});
            return found ? int(*found) : -1;
        };
        // 31 cannot be a month, so the day comes first; in the next row it stands second, and the
        // month comes first. In 01/02/2024 both numbers could be either, and the wizard gets no
        // guess.
        QCOMPARE(order(QStringLiteral("31/12/2024")), int(data::TDateOrder::DMY));
        QCOMPARE(order(QStringLiteral("12/31/2024 10:00")), int(data::TDateOrder::MDY));
        QCOMPARE(order(QStringLiteral("01/02/2024")), -1);
    }

    void aStopLeavesThePendingLinesToTheUser_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::addColumn<int>("rows");
        QTest::newRow("rolled back") << false << 1000;
        QTest::newRow("committed") << true << 1500;
    }

    void aStopLeavesThePendingLinesToTheUser()
    {
        QFETCH(bool, commit);
        QFETCH(int, rows);
        execute(QStringLiteral("DELETE FROM ITEMS"));
        TextImportRequest request = itemsRequest(writeFile(QStringLiteral("stop.csv"), itemLines(2500)));
        request.gate = std::make_shared<kito::RunGate>();
        // The user's confirmed cancel arrives while line 1500 is being imported.
        request.afterLine = [gate = request.gate](const TextImportResult& sofar) {
            if (sofar.count == 1500)
                gate->stop();
        };
        const TextImportResult result = import(request);
        QVERIFY(result.stopped);
        QCOMPARE(result.count, 1500);
        QCOMPARE(result.committed, 1000);
        // The stop itself commits nothing and rolls nothing back for others to see: the 500
        // records since the last commit are still pending until EndTextImport is told what to do
        // with them.
        QCOMPARE(committedRows(QStringLiteral("ITEMS")), 1000);
        runJob([commit](model::BackgroundJob& job) {
            data::EndTextImport(job, commit);
            return QVariant();
        });
        QCOMPARE(committedRows(QStringLiteral("ITEMS")), rows);
    }

    void fixedWidthLinesLand()
    {
        execute(QStringLiteral("DELETE FROM ITEMS"));
        // The date starts in column 17 of the first two lines. The name "O'Neil "x"" fills its ten
        // columns and keeps its quotes, as fixed fields have no delimiters. The empty line is
        // passed over, and the blanks after 0003 give NULL for both the name and the date.
        TextImportRequest request = itemsRequest(writeFile(
            QStringLiteral("fixed.txt"), "0001 Smith      14.12.2026\n\n0002 O'Neil \"x\" 01.02.1999\n0003            \n"));
        request.kind = TTextKind::tkFixed;
        request.fields = {{1, 1, 4, QStringLiteral("ID")}, {2, 6, 10, QStringLiteral("NAME")}, {3, 17, 10, QStringLiteral("BORN")}};
        QString error;
        const TextImportResult result = import(request, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(result.count, 3);
        QCOMPARE(itemRows(), (QStringList{"1|Smith|2026-12-14", "2|O'Neil \"x\"|1999-02-01", "3|NULL|NULL"}));
    }

    void doublesLandAsTheNearestDouble()
    {
        execute(QStringLiteral("DELETE FROM ALL_COPY"));
        // The values lie at the edges of the format: the smallest double of all, the smallest at
        // full precision, the largest, negative zero, and 0.1, which has no exact binary form.
        const QList<double> values{1e-307, 4.9406564584124654e-324, 2.2250738585072014e-308, 0.1,
                                   1.7976931348623157e308, -0.0, 123456789.12345679};
        QByteArray lines;
        for (int i = 0; i < values.size(); ++i) {
            char text[64];
            // 17 significant digits are enough to name a double without doubt, so a difference
            // later on comes from the import and not from this text.
            std::snprintf(text, sizeof text, "%d;%.17g\n", i + 1, values[i]);
            lines += text;
        }
        TextImportRequest request;
        request.fileName = writeFile(QStringLiteral("doubles.csv"), lines);
        request.table = QStringLiteral("ALL_COPY");
        request.formats = fixedFormats();
        request.fields = {{1, 0, 0, QStringLiteral("ID")}, {2, 0, 0, QStringLiteral("DBL")}};
        QString error;
        const TextImportResult result = import(request, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(result.count, values.size());
        const QVariant stored = runJob([](model::BackgroundJob& job) {
            fb::Statement select(job.attachment());
            select.prepare(job.transaction(), QStringLiteral("SELECT DBL FROM ALL_COPY ORDER BY ID"));
            select.execute();
            // A NULL is read as 42, which is not among the values, so it shows up as a difference.
            QVariantList doubles;
            while (select.fetch())
                doubles << select.getDouble(0).value_or(42.0);
            return QVariant(doubles);
        });
        const QVariantList got = stored.toList();
        QCOMPARE(got.size(), values.size());
        for (int i = 0; i < values.size(); ++i) {
            const double value = got[i].toDouble();
            // The bytes are compared, since == takes -0.0 and 0.0 for equal and would hide a lost
            // sign.
            QVERIFY2(std::memcmp(&value, &values[i], sizeof value) == 0,
                     qPrintable(hexDouble(values[i]) + QStringLiteral(" stored as ") + hexDouble(value)));
        }
        // The round trip below does not empty ALL_COPY itself, and rows left here would clash with
        // its IDs or be counted as differences.
        execute(QStringLiteral("DELETE FROM ALL_COPY"));
    }

    // An exact number lands rounded at its column's scale or is rejected, never wrapped around
    // through a double; an integer column keeps the whole part and the run counts what it dropped.
    void exactNumbersLandRoundedOrAreRejected()
    {
        execute(QStringLiteral("DELETE FROM ALL_COPY"));
        TextImportRequest request;
        request.fileName = writeFile(QStringLiteral("exact.csv"), "1;922337203685477.5808;\n"
                                                                   "2;-922337203685477.58085;\n"
                                                                   "3;12345678901234.567891;123456789012345678e0\n"
                                                                   "4.7;99999999999999.99994;-9.5\n");
        request.table = QStringLiteral("ALL_COPY");
        request.formats = fixedFormats();
        request.fields = {{1, 0, 0, QStringLiteral("ID")}, {2, 0, 0, QStringLiteral("MONEY")}, {3, 0, 0, QStringLiteral("BIG")}};
        QString error;
        const TextImportResult result = import(request, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(result.count, 2);
        QCOMPARE(result.rejectedCount, 2);
        QCOMPARE(result.rejected.value(0).line, 1);
        QCOMPARE(result.rejected.value(1).line, 2);
        QVERIFY2(result.rejected.value(1).reason.contains(QStringLiteral("out of range")), qPrintable(result.rejected.value(1).reason));
        // Counts the fractions cut off in integer columns: 4.7 in ID and -9.5 in BIG. The amounts
        // that were rounded at their scale are not included.
        QCOMPARE(result.fractionsDropped, 2);
        QCOMPARE(result.fractionColumns, (QStringList{"ID", "BIG"}));
        // The amount is read as text, so the four decimals are compared digit by digit without
        // passing through a double.
        const QStringList rows = runJob([](model::BackgroundJob& job) {
                                     fb::Statement select(job.attachment());
                                     select.prepare(job.transaction(), QStringLiteral("SELECT ID, CAST(MONEY AS VARCHAR(30)), BIG "
                                                                                      "FROM ALL_COPY ORDER BY ID"));
                                     select.execute();
                                     QStringList rows;
                                     while (select.fetch())
                                         rows << QStringLiteral("%1|%2|%3")
                                                     .arg(select.getInt64(0).value_or(-1))
                                                     .arg(select.getString(1).value_or(QStringLiteral("NULL")))
                                                     .arg(select.getInt64(2).value_or(-1));
                                     return QVariant(rows);
                                 }).toStringList();
        QCOMPARE(rows, (QStringList{"3|12345678901234.5679|123456789012345678", "4|99999999999999.9999|-9"}));
        execute(QStringLiteral("DELETE FROM ALL_COPY"));
    }

    // Every value as it stood, an empty text (VARCHAR or text BLOB) apart from NULL.
    void csvWrittenByTheWriterReadsBackUnchanged()
    {
        const QString path = m_files.filePath(QStringLiteral("roundtrip.csv"));
        const QStringList names{"ID", "TXT", "BIG", "MONEY", "FLAG", "BORN", "STAMP", "DBL", "MEMO"};
        QString error;
        runJob([path, names](model::BackgroundJob& job) {
            // The export reads in a transaction of its own, which is committed when the file is
            // written, so the job's transaction stays out of it.
            fb::Transaction transaction(job.attachment());
            transaction.start();
            fb::Statement statement(job.attachment());
            statement.prepare(transaction, QStringLiteral("SELECT * FROM ALL_TYPES ORDER BY ID"));
            data::StatementDataset dataset(statement);
            dataset.Open();
            data::TVASCIIExport writer;
            writer.SetFileName(path);
            writer.SetDataset(&dataset);
            // The fields are exported in this order, and the import maps column i + 1 to the same
            // name. The order is the one contract between the two, as no header line is written.
            writer.ExportedFields() = names;
            writer.SetExportType(data::TASCIIExportType::etCSV);
            writer.SetCSVComma(QLatin1Char(','));
            writer.SetColHeaders(false);
            // These formats have to agree with those the import uses: en_US gives the marks that
            // fixedFormats sets. Four decimals are enough for MONEY and for 1.5 and -2.25, and the
            // milliseconds keep the .345 of the timestamp.
            writer.Formats().SetLocale(QLocale(QLocale::English, QLocale::UnitedStates));
            writer.Formats().SetFloatFormat(QStringLiteral("0.0000"));
            writer.Formats().SetDateFormat(QStringLiteral("yyyy-mm-dd"));
            writer.Formats().SetDateTimeFormat(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"));
            writer.Execute();
            transaction.commit();
            return QVariant();
        }, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        TextImportRequest request;
        request.fileName = path;
        request.table = QStringLiteral("ALL_COPY");
        request.formats = fixedFormats();
        // The same comma that the writer was given.
        request.formats.FieldSeparator = QStringLiteral(",");
        for (int i = 0; i < names.size(); ++i)
            request.fields << TBisFieldItem{i + 1, 0, 0, names[i]};
        const TextImportResult result = import(request, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // value(0) gives a default entry when the list is empty, so the message can be built
        // without reading past the end.
        QVERIFY2(result.rejected.isEmpty(), qPrintable(result.rejected.value(0).reason));
        QCOMPARE(result.count, 3);

        // IS DISTINCT FROM counts two NULLs as equal, and NULL and an empty text as different;
        // with <> a NULL would give neither true nor false and slip through. The casts put all the
        // types, the BLOB included, into one comparable form.
        QStringList differing;
        for (const QString& name : names)
            differing << QStringLiteral("CAST(a.%1 AS VARCHAR(100)) IS DISTINCT FROM CAST(c.%1 AS VARCHAR(100))").arg(name);
        const QVariant mismatches = runJob([differing](model::BackgroundJob& job) {
            fb::Statement count(job.attachment());
            // The full join also keeps rows that have no partner. Their other side is NULL, so the
            // IDs differ and a missing or additional row is counted as a mismatch.
            count.prepare(job.transaction(), QStringLiteral("SELECT COUNT(*) FROM ALL_TYPES a FULL JOIN ALL_COPY c ON a.ID = c.ID "
                                                            "WHERE ") + differing.join(QStringLiteral(" OR ")));
            count.execute();
            count.fetch();
            return QVariant(count.getInt64(0).value_or(-1));
        }, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // On failure the message is the written file itself, which shows whether the writer or the
        // import changed a value.
        QVERIFY2(mismatches.toLongLong() == 0, written.readAll().constData());
    }
};

// Provides main with a QCoreApplication, which the spies need to wait for signals, but no window
// system. The moc file is included below because the class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestTextImport)
#include "tst_textimport.moc"
