// The export writers over a forward-only statement dataset on an embedded database: typed
// values of every kind, a second pass that runs the statement again, and files read back cell
// for cell by real readers (Python's csv module; LibreOffice for DIF, SYLK and the text table
// where it is installed), also after a stop.
#include "ExportFixture.h"
#include "data/StatementDataset.h"
#include "data/TVDBFExport.h"
#include "data/TVExcelExport.h"
#include "data/TVXMLExport.h"
#include "support/TempDatabase.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kito/KitoError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <cmath>

using data::StatementDataset;
using data::TASCIIExportType;
using data::TVASCIIExport;
using namespace exportfixture;

Q_DECLARE_METATYPE(TASCIIExportType)

namespace {

const QString Schema = QStringLiteral(
    "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, BIG BIGINT, MONEY NUMERIC(18,4), DBL DOUBLE PRECISION,\n"
    "  STAMP TIMESTAMP, FLAG BOOLEAN, TXT VARCHAR(40), MEMO BLOB SUB_TYPE TEXT);\n"
    "INSERT INTO T VALUES (1, 4611686018427387904, 12345678901234.5678, 1.5, '2026-12-14 10:11:12', TRUE,\n"
    "  'Grüße \"x\";y,z' || ASCII_CHAR(9) || 't' || ASCII_CHAR(10) || 'u', 'not exported');\n"
    "INSERT INTO T (ID) VALUES (2);\n"
    "INSERT INTO T VALUES (3, -5, -0.0001, -2.25, '1999-01-02 00:00:00', FALSE, 'plain \"q\";r,s', NULL);\n"
    "COMMIT;\n");

const QString Query = QStringLiteral("SELECT * FROM T ORDER BY ID");
const QString AsciiQuery = QStringLiteral("SELECT * FROM T WHERE ID <> 1 ORDER BY ID");

// The cells of rows 1 to 3 as the writer formats them in the fixed formats.
const QList<QStringList> ExpectedRows{
    {"1", "4611686018427387904", "12,345,678,901,234.57", "1.50", "2026-12-14 10:11:12", "True",
     QStringLiteral("Grüße \"x\";y,z\tt\nu")},
    {"2", "", "", "", "", "", ""},
    {"3", "-5", "0.00", "-2.25", "1999-01-02 00:00:00", "False", "plain \"q\";r,s"}};
const QStringList Captions{"ID", "BIG", "MONEY", "DBL", "STAMP", "FLAG", "TXT"};
// DIF writes these as numbers; a spreadsheet shows them in its own format.
const QList<double> DifNumbers[3] = {{1, 4611686018427387904.0, 12345678901234.5678, 1.5}, {}, {3, -5, -0.0001, -2.25}};

const char* CsvReader = R"(import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2]))))
)";

QList<QStringList> readCsv(const QString& path, QChar delimiter, QString* error)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(CsvReader), path, QString(delimiter)});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        *error = QStringLiteral("python3 failed: ") + QString::fromUtf8(python.readAllStandardError()) + python.errorString();
        return {};
    }
    QList<QStringList> rows;
    const QJsonArray array = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    for (const QJsonValue& row : array) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

// Converts the file to CSV (comma, double quote, UTF-8) with LibreOffice and reads that back;
// `asShown` false writes the cells' values instead of their formatted texts.
QList<QStringList> readBySpreadsheet(const QString& path, const QString& inputFilter, QString* error, bool asShown = true)
{
    QTemporaryDir profile;
    QTemporaryDir outDir;
    QStringList arguments{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                          QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76")
                              + (asShown ? QString() : QStringLiteral(",1,,0,false,true,false")),
                          QStringLiteral("--outdir"),
                          outDir.path()};
    if (!inputFilter.isEmpty())
        arguments << QStringLiteral("--infilter=") + inputFilter;
    arguments << path;
    QProcess office;
    office.start(QStringLiteral("soffice"), arguments);
    if (!office.waitForFinished(120000) || office.exitCode() != 0) {
        *error = QStringLiteral("soffice failed: ") + QString::fromUtf8(office.readAllStandardError());
        return {};
    }
    const QString converted = QDir(outDir.path()).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".csv"));
    if (!QFile::exists(converted)) {
        *error = QStringLiteral("soffice wrote no CSV: ") + QString::fromUtf8(office.readAllStandardOutput());
        return {};
    }
    return readCsv(converted, QLatin1Char(','), error);
}

// Reads a dBase table with Python's dbfread (Debian's python3-dbfread) as JSON rows of texts.
const char* DbfReader = R"(import dbfread, json, sys
table = dbfread.DBF(sys.argv[1])
rows = [[None if v is None else (('T' if v else 'F') if isinstance(v, bool) else str(v)) for v in r.values()] for r in table]
print(json.dumps({'encoding': table.encoding, 'names': table.field_names, 'rows': rows}))
)";

QJsonObject readDbf(const QString& path, QString* error)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(DbfReader), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        *error = QStringLiteral("dbfread failed: ") + QString::fromUtf8(python.readAllStandardError()) + python.errorString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

bool hasDbfRead()
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import dbfread")});
    return python.waitForFinished(60000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

bool sameNumber(const QString& text, double expected)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::fabs(value - expected) <= 1e-12 * std::max(1.0, std::fabs(expected));
}

} // namespace

class ExportDbTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<testsupport::TempDatabase> m_database;
    fb::Attachment m_attachment;

    struct Source {
        fb::Transaction transaction;
        fb::Statement statement;
        StatementDataset dataset;
        Source(fb::Attachment& attachment, const QString& sql)
            : transaction(attachment), statement(attachment), dataset(statement)
        {
            transaction.start();
            statement.prepare(transaction, sql);
            dataset.Open();
        }
    };

private slots:
    void initTestCase()
    {
        m_database = std::make_unique<testsupport::TempDatabase>(Schema);
        QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
        m_attachment = fb::Attachment::attach(m_database->path(), {QStringLiteral("user_name=SYSDBA"),
                                                                   QStringLiteral("lc_ctype=UTF8")});
    }

    void statementDatasetReadsTypedRowsForwardOnly()
    {
        Source source(m_attachment, Query);
        StatementDataset& dataset = source.dataset;
        using kito::TFieldType;
        const QList<TFieldType> types{TFieldType::ftInteger, TFieldType::ftLargeint, TFieldType::ftBCD,
                                      TFieldType::ftFloat, TFieldType::ftDateTime, TFieldType::ftBoolean,
                                      TFieldType::ftString, TFieldType::ftMemo};
        QCOMPARE(dataset.FieldCount(), types.size());
        for (int index = 0; index < types.size(); ++index)
            QCOMPARE(dataset.Field(index)->DataType(), types[index]);
        QCOMPARE(dataset.Field(6)->Size(), 40);
        QCOMPARE(dataset.Field(3)->FieldName(), QStringLiteral("DBL"));
        QVERIFY(dataset.Bof() && !dataset.Eof());
        QCOMPARE(dataset.FieldValue(1).toLongLong(), qint64(1) << 62);
        QCOMPARE(dataset.FieldValue(2).toString(), QStringLiteral("12345678901234.5678"));
        QCOMPARE(dataset.FieldValue(4).toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(10, 11, 12)));
        QCOMPARE(dataset.FieldValue(5), QVariant(true));
        QCOMPARE(dataset.FieldValue(7).toString(), QStringLiteral("not exported"));
        dataset.Next();
        QCOMPARE(dataset.RecNo(), 2);
        QVERIFY(dataset.Field(1)->IsNull() && dataset.Field(6)->IsNull());
        QVERIFY_THROWS_EXCEPTION(kito::KitoError, dataset.Prior());
        QVERIFY_THROWS_EXCEPTION(kito::KitoError, dataset.Edit());
        dataset.Last();
        QVERIFY(dataset.Eof());
        QCOMPARE(dataset.RecNo(), 3);
        dataset.First();
        QVERIFY(!dataset.Eof());
        QCOMPARE(dataset.FieldValue(0).toInt(), 1);
    }

    void readBack_data()
    {
        QTest::addColumn<TASCIIExportType>("type");
        QTest::addColumn<QChar>("comma");
        QTest::addColumn<bool>("quoteStrings");
        QTest::addColumn<int>("stopAt");
        QTest::newRow("CSV, comma") << TASCIIExportType::etCSV << QChar(',') << true << 0;
        QTest::newRow("CSV, semicolon") << TASCIIExportType::etCSV << QChar(';') << true << 0;
        QTest::newRow("CSV, comma, bare strings") << TASCIIExportType::etCSV << QChar(',') << false << 0;
        QTest::newRow("CSV, stopped") << TASCIIExportType::etCSV << QChar(';') << true << 2;
        QTest::newRow("DIF") << TASCIIExportType::etDIF << QChar() << true << 0;
        QTest::newRow("DIF, stopped") << TASCIIExportType::etDIF << QChar() << true << 1;
        QTest::newRow("SYLK") << TASCIIExportType::etSYLK << QChar() << true << 0;
        QTest::newRow("SYLK, stopped") << TASCIIExportType::etSYLK << QChar() << true << 1;
        QTest::newRow("text") << TASCIIExportType::etTxt << QChar() << true << 0;
        QTest::newRow("text, stopped") << TASCIIExportType::etTxt << QChar() << true << 2;
    }
    void readBack()
    {
        QFETCH(TASCIIExportType, type);
        QFETCH(QChar, comma);
        QFETCH(bool, quoteStrings);
        QFETCH(int, stopAt);
        const bool csv = type == TASCIIExportType::etCSV;
        if (!csv && QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QSKIP("soffice (libreoffice-calc-nogui) is not installed: DIF, SYLK and text files are not read back");
        // SYLK names no encoding: its rows are kept to ASCII.
        const bool asciiOnly = type == TASCIIExportType::etSYLK;
        Source source(m_attachment, asciiOnly ? AsciiQuery : Query);
        TVASCIIExport writer;
        QTemporaryDir dir;
        const QString suffix = csv ? "csv" : type == TASCIIExportType::etDIF ? "dif" : type == TASCIIExportType::etSYLK ? "slk" : "txt";
        const QString path = dir.filePath(QStringLiteral("rows.") + suffix);
        writer.SetFileName(path);
        writer.SetDataset(&source.dataset);
        writer.SetExportType(type);
        if (csv)
            writer.SetCSVComma(comma);
        writer.SetCSVQuoteStrings(quoteStrings);
        writer.Formats().SetLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        writer.Formats().SetDateTimeFormat(QStringLiteral("yyyy-mm-dd hh:nn:ss"));
        if (type == TASCIIExportType::etTxt) {
            writer.SetColHeaders(false);
            writer.TxtOptions().AutoCalc = false;
            writer.TxtOptions().ColumnsWidth = QStringList{"ID=4", "BIG=20", "MONEY=25", "DBL=8", "STAMP=20", "FLAG=6", "TXT=40"};
        }
        writer.OnRecordExported = [&writer, stopAt](qint64 record) {
            if (record == stopAt)
                writer.Stop();
        };
        QVERIFY(writer.Execute());

        QList<QStringList> expected;
        if (writer.ColHeaders())
            expected << Captions;
        QList<int> sourceRows = asciiOnly ? QList<int>{1, 2} : QList<int>{0, 1, 2};
        if (stopAt > 0)
            sourceRows = sourceRows.mid(0, stopAt);
        for (int row : sourceRows) {
            QStringList cells = ExpectedRows[row];
            if (!csv)
                cells.last().replace(QLatin1Char('\n'), QLatin1Char(' '));
            expected << cells;
        }

        QString error;
        QList<QStringList> actual;
        if (csv)
            actual = readCsv(path, comma, &error);
        else if (type == TASCIIExportType::etTxt)
            actual = readBySpreadsheet(path, QStringLiteral("Text - txt - csv (StarCalc):FIX,34,76,1,0/2/5/2/26/2/52/2/61/2/82/2/89/2"), &error);
        else if (type == TASCIIExportType::etDIF)
            // DIF names no encoding: the reader is told the file's (76 is UTF-8).
            actual = readBySpreadsheet(path, QStringLiteral("DIF:76"), &error);
        else
            actual = readBySpreadsheet(path, {}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // A spreadsheet leaves out the empty cells at the end of a row.
        for (QStringList& row : actual) {
            for (QString& cell : row)
                cell = cell.trimmed();
            while (row.size() < Captions.size())
                row << QString();
        }
        QCOMPARE(actual.size(), expected.size());
        for (int row = 0; row < expected.size(); ++row) {
            for (int column = 0; column < Captions.size(); ++column) {
                const QString cell = actual[row].value(column);
                const int sourceRow = row - (writer.ColHeaders() ? 1 : 0);
                if (type == TASCIIExportType::etDIF && sourceRow >= 0 && column < 4
                    && !DifNumbers[sourceRows[sourceRow]].isEmpty()) {
                    QVERIFY2(sameNumber(cell, DifNumbers[sourceRows[sourceRow]][column]),
                             qPrintable(QStringLiteral("row %1 column %2: %3").arg(row).arg(column).arg(cell)));
                } else {
                    QCOMPARE(cell, expected[row][column].trimmed());
                }
            }
        }
    }

    void excelReadBackBySpreadsheet_data()
    {
        QTest::addColumn<int>("stopAt");
        QTest::newRow("whole") << 0;
        QTest::newRow("stopped") << 2;
    }
    void excelReadBackBySpreadsheet()
    {
        QFETCH(int, stopAt);
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QSKIP("soffice (libreoffice-calc-nogui) is not installed: spreadsheets are not read back");
        Source source(m_attachment, Query);
        data::TVExcelExport writer;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rows.xls"));
        writer.SetFileName(path);
        writer.SetDataset(&source.dataset);
        useFixedFormats(writer);
        // Minutes as our patterns write them ("n"); the sheet's format says "m".
        writer.Formats().SetDateTimeFormat(QStringLiteral("yyyy-mm-dd hh:nn:ss"));
        writer.OnRecordExported = [&writer, stopAt](qint64 record) {
            if (record == stopAt)
                writer.Stop();
        };
        QVERIFY(writer.Execute());
        QString error;
        QList<QStringList> actual = readBySpreadsheet(path, {}, &error, false);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const int rows = stopAt ? stopAt : 3;
        QCOMPARE(actual.size(), 1 + rows);
        QCOMPARE(actual[0], Captions);
        // Raw values: numbers as numbers, BIGINT and BOOLEAN as text; the stamp in its cell's format,
        // which LibreOffice applies (so the serial and the format both arrived).
        const QList<QList<QVariant>> expected{
            {1, QStringLiteral("4611686018427387904"), 12345678901234.5678, 1.5, QStringLiteral("2026-12-14 10:11:12"), QStringLiteral("True"),
             QStringLiteral("Grüße \"x\";y,z\tt\nu")},
            {2, QString(), QString(), QString(), QString(), QString(), QString()},
            {3, QStringLiteral("-5"), -0.0001, -2.25, QStringLiteral("1999-01-02 00:00:00"), QStringLiteral("False"), QStringLiteral("plain \"q\";r,s")}};
        for (int row = 0; row < rows; ++row) {
            QStringList cells = actual[row + 1];
            while (cells.size() < Captions.size())
                cells << QString();
            for (int column = 0; column < Captions.size(); ++column) {
                const QVariant value = expected[row][column];
                const QString message = QStringLiteral("row %1 column %2: %3").arg(row).arg(column).arg(cells[column]);
                if (value.typeId() == QMetaType::QString)
                    QVERIFY2(cells[column] == value.toString(), qPrintable(message));
                else
                    QVERIFY2(std::fabs(cells[column].toDouble() - value.toDouble()) <= 1e-9 * std::max(1.0, std::fabs(value.toDouble())),
                             qPrintable(message));
            }
        }
    }

    void excelCodePageReadBackBySpreadsheet()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QSKIP("soffice (libreoffice-calc-nogui) is not installed: spreadsheets are not read back");
        Source source(m_attachment, QStringLiteral("SELECT CAST('Привет, мир' AS VARCHAR(20)) AS \"ТЕКСТ\" FROM RDB$DATABASE"));
        data::TVExcelExport writer;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cyrillic.xls"));
        writer.SetFileName(path);
        writer.SetDataset(&source.dataset);
        writer.SetCodePage(QStringLiteral("windows-1251"));
        QVERIFY(writer.Execute());
        QString error;
        const QList<QStringList> actual = readBySpreadsheet(path, {}, &error, false);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(actual, (QList<QStringList>{{QStringLiteral("ТЕКСТ")}, {QStringLiteral("Привет, мир")}}));
    }

    void dbfReadBackByDbfread_data()
    {
        QTest::addColumn<int>("stopAt");
        QTest::newRow("whole") << 0;
        QTest::newRow("stopped") << 2;
    }
    void dbfReadBackByDbfread()
    {
        QFETCH(int, stopAt);
        if (!hasDbfRead())
            QSKIP("python3-dbfread is not installed: dBase tables are not read back");
        // Two long names that clash after ten characters; the memo chosen although it is a BLOB.
        Source source(m_attachment, QStringLiteral(
            "SELECT ID, BIG AS LONG_COLUMN_NAME_A, CAST(MONEY / 1000000 AS NUMERIC(18,4)) AS MONEY, DBL, STAMP,\n"
            "  FLAG AS LONG_COLUMN_NAME_B, TXT, MEMO FROM T ORDER BY ID"));
        data::TVDBFExport writer;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rows.dbf"));
        writer.SetFileName(path);
        writer.SetDataset(&source.dataset);
        writer.ExportedFields() = QStringList{"ID", "LONG_COLUMN_NAME_A", "MONEY", "DBL", "STAMP", "LONG_COLUMN_NAME_B", "TXT", "MEMO"};
        writer.OnRecordExported = [&writer, stopAt](qint64 record) {
            if (record == stopAt)
                writer.Stop();
        };
        QVERIFY(writer.Execute());
        QString error;
        const QJsonObject table = readDbf(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(table.value(QStringLiteral("encoding")).toString(), QStringLiteral("cp1252"));
        QCOMPARE(table.value(QStringLiteral("names")).toVariant().toStringList(),
                 (QStringList{"ID", "LONG_COLUM", "MONEY", "DBL", "STAMP", "LONG_COL_2", "TXT", "MEMO"}));
        const QVariant null = QVariant::fromValue(nullptr); // what JSON null becomes
        const QList<QVariantList> expected{
            {"1", "4611686018427387904", "12345678.9012", "1.5", "2026-12-14", "T", QStringLiteral("Grüße \"x\";y,z\tt\nu"),
             "not export"},
            {"2", null, null, null, null, null, "", ""},
            {"3", "-5", "0.0", "-2.25", "1999-01-02", "F", "plain \"q\";r,s", ""}};
        const QJsonArray rows = table.value(QStringLiteral("rows")).toArray();
        const int count = stopAt ? stopAt : 3;
        QCOMPARE(rows.size(), count);
        for (int row = 0; row < count; ++row)
            QCOMPARE(rows[row].toArray().toVariantList(), expected[row]);
        const QByteArray bytes = readAll(path);
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), quint32(count));
        QCOMPARE(bytes.endsWith('\x1a'), stopAt == 0);
    }
};

QTEST_GUILESS_MAIN(ExportDbTest)
#include "tst_exportdb.moc"
