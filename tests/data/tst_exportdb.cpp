// Exports of a grid's query as the program runs them: the query read again to its end on a
// background connection (more rows than the grid's first page), in the grid's order and filter,
// on the export's thread, with Stop. One table of hard values (NULL, empty, blanks, quotes,
// separators, CR LF, tabs, Greek, Cyrillic, CJK, emoji, BIGINT and NUMERIC(18,4) extremes,
// -0.0, 1e-307, a subnormal, dates 0001-01-01 and 9999-12-31, fractions of seconds, BOOLEAN,
// text and binary BLOBs, WIN1252 and NONE columns) goes out in every format and comes back
// through a real reader: Python's csv, ElementTree and dbfread, LibreOffice, xmllint, pdflatex
// with pdftotext, isql-fb. A reader that is missing skips its part, naming it.
#include "ExportFixture.h"
#include "data/ExportRun.h"
#include "data/ExportSource.h"
#include "data/ExportTargets.h"
#include "data/InsertScriptWriter.h"
#include "data/ResultModel.h"
#include "data/TVASCIIExport.h"
#include "data/TVExport.h"
#include "model/BackgroundConnection.h"
#include "support/TempDatabase.h"

#include "../model/ConnectionFixture.h"
#include "fb/Attachment.h"
#include "fb/Numeric.h"
#include "fb/Statement.h"
#include "fb/Timestamp.h"
#include "fb/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>

using namespace exportfixture;
using data::ExportQuery;

namespace {

// The twelve hard rows have the IDs 1 to 12, and the schema's block fills 13 to 250, which makes
// 12 + 238 = 250. Changing one of the three means changing the others.
constexpr int TableRows = 250; // more than the grid's first page of 200
// Equals the second loop's limit in the schema. The stop test uses it as the bound that an
// interrupted export must stay below.
constexpr int BigRows = 20000;

const QString Schema = QStringLiteral(
    "CREATE DOMAIN D_TEXT AS VARCHAR(100);\n"
    "CREATE TABLE H (ID INTEGER NOT NULL PRIMARY KEY, TXT D_TEXT, BIG BIGINT, MONEY NUMERIC(18,4), DBL DOUBLE PRECISION,\n"
    "  D DATE, TM TIME, TS TIMESTAMP, FLAG BOOLEAN, LATIN VARCHAR(20) CHARACTER SET WIN1252,\n"
    "  RAWTEXT VARCHAR(20) CHARACTER SET NONE, MEMO BLOB SUB_TYPE TEXT, BIN BLOB SUB_TYPE BINARY);\n"
    "CREATE TABLE G (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40));\n"
    "CREATE TABLE N (ID INTEGER NOT NULL PRIMARY KEY, AMOUNT NUMERIC(18,4));\n"
    "COMMIT;\n"
    "SET TERM ^ ;\n"
    "EXECUTE BLOCK AS DECLARE I INTEGER = 13; BEGIN\n"
    "  WHILE (I <= 250) DO BEGIN\n"
    "    INSERT INTO H (ID, TXT, BIG, MONEY, DBL, D, TS, FLAG) VALUES (:I, 'r' || :I, :I, :I / 8.0000, :I / 4e0,\n"
    "      DATEADD(:I DAY TO DATE '2000-01-01'), DECODE(:I, 249, TIMESTAMP '2026-12-16 23:59:59.9990',\n"
    "      250, TIMESTAMP '2026-12-16 23:59:59.9999'), MOD(:I, 2) = 0);\n"
    "    I = I + 1;\n"
    "  END\n"
    "  I = 1;\n"
    "  WHILE (I <= 20000) DO BEGIN\n"
    "    INSERT INTO G VALUES (:I, 'name ' || :I);\n"
    "    I = I + 1;\n"
    "  END\n"
    "END^\n"
    "SET TERM ; ^\n");

// The order here is a contract: the hard rows list their parameters in it, the expected cells
// choose a conversion by its position, and the sort tests use its indexes. The names are split
// again at a comma and one blank, so the separator has to keep that form.
const QString Columns = QStringLiteral("ID, TXT, BIG, MONEY, DBL, D, TM, TS, FLAG, LATIN, RAWTEXT, MEMO, BIN");
// Ordering by ID lets the tests find a row by arithmetic: hard row ID n is at index n - 1, and at
// index n in a file that starts with a caption row.
const QString Query = QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM H ORDER BY ID");

// The rows of table N: NUMERIC(18,4) at both ends of its range, zero, the smallest step below
// zero, NULL.
const QList<fb::ParameterValue> ExactNumbers{fb::Numeric{std::numeric_limits<qint64>::min(), -4},
                                             fb::Numeric{std::numeric_limits<qint64>::max(), -4},
                                             fb::Numeric{0, -4}, fb::Numeric{-1, -4}, fb::ParameterValue()};

// Builds 300 bytes in which each byte value occurs. The step 37 is odd, so the first 256 products
// differ modulo 256, and the last 44 repeat the start. The sequence begins 0x1A, 0x3F, so control
// bytes, quotes, separators and bytes above 0x7F are all among them.
QByteArray binaryValue()
{
    QByteArray bytes;
    for (int i = 0; i < 300; ++i)
        bytes += char((i * 37 + 0x1A) & 0xFF);
    return bytes;
}

QString memoValue()
{
    QString text;
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("Строка %1: Grüße, 日本語 \"q\";x\r\n").arg(i);
    return text;
}

// The twelve hard rows, as parameters, in column order.
QList<QList<fb::ParameterValue>> hardRows()
{
    // The value() call throws if a literal here does not parse, so a typing mistake fails the
    // set-up. The scale follows the text, so "0" and "1" carry no decimals here, and the expected
    // cells rescale them to the column's four.
    const auto numeric = [](const char* text) { return fb::Numeric::fromString(QString::fromLatin1(text)).value(); };
    // The fourth part counts ten-thousandths of a second: 7 stands for .0007 and 9999 for .9999.
    const auto time = [](int h, int m, int s, int f) { return fb::TimeOfDay::fromParts(h, m, s, f); };
    // Each row holds the ID one above its index. Row 1 is NULL throughout but for its ID and row 2
    // holds empty texts and zeros, so the two together separate NULL from empty. Rows 6 and 7 hold
    // 2^53 and 2^53 + 1, the second being the first whole number a double cannot hold. Rows 8 to
    // 12 hold texts that a reader could take for a formula, a comment, a number, a truth value or
    // a date.
    return {
        {1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {2, QString(""), qint64(0), numeric("0"), 0.0, QDate(2024, 2, 29), time(0, 0, 0, 0), fb::Timestamp{QDate(2024, 2, 29), {}},
         false, QString(""), QString(""), QString(""), QByteArray("")},
        {3, QStringLiteral("  blanks  "), std::numeric_limits<qint64>::max(), numeric("99999999999999.9999"), -0.0,
         QDate(1, 1, 1), time(23, 59, 59, 9999), fb::Timestamp{QDate(1, 1, 1), time(0, 0, 0, 1)}, true,
         QStringLiteral("Grüße €"), QStringLiteral("bytes é"), memoValue(), binaryValue()},
        {4, QStringLiteral("quotes \"double\" and 'single'; semi, comma\ttab"), std::numeric_limits<qint64>::min(),
         numeric("-99999999999999.9999"), 1e-307, QDate(9999, 12, 31), time(12, 34, 56, 7),
         fb::Timestamp{QDate(9999, 12, 31), time(23, 59, 59, 9999)}, false, QStringLiteral("a;b,c"), QString(),
         QStringLiteral("short memo"), QByteArray("\x00\xff\x1a\x1f", 4)},
        {5, QStringLiteral("line one\r\nline two\nline three"), qint64(-1), numeric("-0.0001"), 5e-324, QDate(1900, 3, 1),
         nullptr, nullptr, nullptr, nullptr, nullptr, QStringLiteral("memo\r\nwith lines"), nullptr},
        {6, QStringLiteral("Ελληνικά Кириллица 漢字 😀"), qint64(1) << 53, numeric("0.0001"), 1.0 / 3, QDate(1899, 12, 31),
         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {7, QStringLiteral("<tag attr=\"x\"> & \\ # $ % ^ _ { } ~ | `"), (qint64(1) << 53) + 1, numeric("12345678.9012"), 1e300,
         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {8, QStringLiteral("=1+1"), qint64(9), numeric("1"), 123456789.125, nullptr, nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr},
        {9, QStringLiteral("-- not a comment"), qint64(9), numeric("2"), -1.5, nullptr, nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr},
        {10, QStringLiteral("0042"), qint64(10), numeric("3"), 2.5, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr},
        {11, QStringLiteral("TRUE"), qint64(11), numeric("4"), 0.1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr},
        {12, QStringLiteral("12/31/2026"), qint64(12), numeric("5"), 100.0, nullptr, nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr},
    };
}

// The CSV cell of each column of a hard row, as the exact defaults write it (the C locale: ISO
// dates); empty for NULL.
QStringList expectedCells(const QList<fb::ParameterValue>& row)
{
    QStringList cells;
    for (int column = 0; column < row.size(); ++column) {
        // This reference is only taken here. It is read with std::get further down, after the NULL
        // test, and std::get throws when the stored type is not the one asked for, so each case
        // below has to name the type its column holds.
        const fb::ParameterValue::Storage& value = row[column].storage();
        if (row[column].isNull()) {
            cells << QString();
            continue;
        }
        // Shared by the TIME and TIMESTAMP columns, so a fraction of a second is expected in the
        // same form in both.
        const auto time = [](const fb::TimeOfDay& of) {
            return data::ExactTimeText(of.hour(), of.minute(), of.second(), of.tenThousandths());
        };
        // The column is recognised by its position in the column list, not by name or stored type.
        // A column added or moved there needs its case changed here.
        switch (column) {
        case 0:
        case 2: cells << QString::number(std::get<qint64>(value)); break;
        // Rescaling to four decimals gives the column's own form, whatever scale the literal had:
        // "0" becomes 0.0000 and "1" becomes 1.0000.
        case 3: cells << std::get<fb::Numeric>(value).rescaled(-4)->toString(); break;
        case 4: {
            const double number = std::get<double>(value);
            // Negative zero compares equal to 0, so its sign has to be asked for with signbit and
            // is written out by hand. Other numbers take the fewest digits that read back as the
            // same double, so 0.1 stays 0.1 and does not grow a tail.
            cells << (number == 0 && std::signbit(number) ? QStringLiteral("-0") : QString::number(number, 'g', QLocale::FloatingPointShortest));
            break;
        }
        case 5: cells << std::get<QDate>(value).toString(QStringLiteral("yyyy-MM-dd")); break;
        case 6: cells << time(std::get<fb::TimeOfDay>(value)); break;
        case 7: {
            const fb::Timestamp stamp = std::get<fb::Timestamp>(value);
            cells << stamp.date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time(stamp.time);
            break;
        }
        case 8: cells << (std::get<bool>(value) ? QStringLiteral("True") : QStringLiteral("False")); break;
        // A binary BLOB is expected as upper-case hex pairs: the four bytes of row 4 become
        // 00FF1A1F.
        case 12: cells << QString::fromLatin1(std::get<QByteArray>(value).toHex().toUpper()); break;
        // Covers the text columns TXT, LATIN, RAWTEXT and MEMO, which go out as they stand. An
        // empty text gives the same empty cell as NULL does, so tests that must tell them apart
        // look at the raw file or at the presence of an attribute.
        default: cells << std::get<QString>(value);
        }
    }
    return cells;
}

// Runs a Python program on the file; its standard output parsed as JSON.
QJsonDocument python(const char* program, const QStringList& arguments, QString* error)
{
    QProcess process;
    // The program is passed with -c, so the first argument arrives as sys.argv[1]. The programs
    // are plain ASCII, and they print with json.dumps, which escapes other characters by default,
    // so the output does not depend on the encoding of Python's standard output.
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), QString::fromLatin1(program)} + arguments);
    // The wait also returns false when Python could not be started or ran past two minutes; the
    // error string of the process then tells which. The error is written on failure only, so a
    // caller can pass one string through several calls and test it after each.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        *error = QStringLiteral("python3 failed: ") + QString::fromUtf8(process.readAllStandardError()) + process.errorString();
        return {};
    }
    // Output that is not JSON gives a null document. It then reads as an empty array, and the
    // callers' comparisons of rows or row counts fail on it.
    return QJsonDocument::fromJson(process.readAllStandardOutput());
}

// Imports the module in a Python process of its own. A missing interpreter gives false as well, so
// for modules of the standard library, such as csv and json, this amounts to asking whether Python
// is there.
bool pythonHas(const char* module)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import %1").arg(QLatin1String(module))});
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Opening with newline='' leaves line ends to the csv module. Without it Python would turn CR LF
// inside quoted cells into LF, and the comparison with the hard rows would fail.
const char* CsvReader = R"(import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2]))))
)";

// Each cell of a CSV file as its text and whether it was quoted.
const char* QuotedCsvReader = R"(import json, sys
s = open(sys.argv[1], encoding='utf-8', newline='').read()
rows, row, i, n = [], [], 0, len(s)
while i < n:
    if s[i] == '"':
        j, v = i + 1, ''
        while True:
            k = s.index('"', j)
            if k + 1 < n and s[k + 1] == '"':
                v, j = v + s[j:k] + '"', k + 2
            else:
                v, i = v + s[j:k], k + 1
                break
        row.append([v, True])
    else:
        j = i
        while j < n and s[j] not in ',\r\n':
            j += 1
        row.append([s[i:j], False])
        i = j
    if i < n and s[i] == ',':
        i += 1
        continue
    rows.append(row)
    row = []
    if i < n and s[i] == '\r':
        i += 1
    if i < n and s[i] == '\n':
        i += 1
print(json.dumps(rows))
)";

// Gives one JSON object for each ROW element, in the order of the file. An attribute that is
// absent has no key, which is how the test tells a NULL from an empty text.
const char* XmlReader = R"(import json, sys, xml.etree.ElementTree as ET
rows = [dict(row.attrib) for row in ET.parse(sys.argv[1]).getroot().iter('ROW')]
print(json.dumps(rows))
)";

// Numbers as the file holds them (dbfread would make doubles of them).
const char* DbfReader = R"(import dbfread, json, sys
class Exact(dbfread.FieldParser):
    def parseN(self, field, data):
        text = data.strip(b' \x00').decode('ascii')
        return text if text else None
table = dbfread.DBF(sys.argv[1], parserclass=Exact)
def text(v):
    if v is None: return None
    if isinstance(v, bool): return 'T' if v else 'F'
    if isinstance(v, bytes): return 'hex:' + v.hex().upper()
    return str(v)
print(json.dumps({'encoding': table.encoding, 'names': table.field_names, 'rows': [[text(v) for v in r.values()] for r in table]}))
)";

// Turns a JSON array of arrays into rows of texts. A cell that is not a JSON string, null
// included, becomes an empty text, so the Python programs turn numbers into strings before they
// print them. A null document gives no rows.
QList<QStringList> rowsOf(const QJsonDocument& document)
{
    QList<QStringList> rows;
    for (const QJsonValue& row : document.array()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

// LibreOffice runs converting files, all at once (a run takes many seconds); each run converts
// every file given to its format, with a profile of its own. The errors, one a run.
struct OfficeRun {
    // These go to the end of the command line unchanged, so an entry can also be an option: the
    // tests put an input filter before a file, or a second output folder after it.
    QStringList files;
    // The value for --convert-to: the new extension, optionally followed by the filter's name and
    // its options, parted by colons.
    QString format;
};
QStringList convertWithOffice(const QList<OfficeRun>& runs, const QString& outDir, const QString& profiles,
                              const QString& locale = QStringLiteral("C.UTF-8"))
{
    // QProcess cannot be copied, so the vector holds pointers. All the processes stay alive here
    // until each has been waited for.
    std::vector<std::unique_ptr<QProcess>> processes;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The locale decides how the sheet reads and shows numbers, so it is set for the child process
    // instead of being taken from the machine. LC_ALL overrides the other locale variables, and
    // LANG is set to the same value.
    environment.insert(QStringLiteral("LANG"), locale);
    environment.insert(QStringLiteral("LC_ALL"), locale);
    for (int index = 0; index < runs.size(); ++index) {
        auto office = std::make_unique<QProcess>();
        office->setProcessEnvironment(environment);
        // Two LibreOffice processes cannot share a profile at the same time, so each run of a call
        // gets a numbered folder. Later calls begin at 0 again and reuse these folders, which
        // works because this function waits for its runs before it returns.
        const QString profile = QDir(profiles).filePath(QString::number(index));
        office->start(QStringLiteral("soffice"),
                      QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), runs[index].format,
                                  QStringLiteral("--outdir"), outDir}
                          + runs[index].files);
        processes.push_back(std::move(office));
    }
    // The runs work side by side while they are waited for in turn, so the call takes about as
    // long as its slowest run. The results are files in the output folder, named after the inputs
    // with the new extension.
    QStringList errors;
    for (const auto& office : processes) {
        if (!office->waitForFinished(300000) || office->exitCode() != 0)
            errors << QStringLiteral("soffice failed: ") + QString::fromUtf8(office->readAllStandardError());
    }
    return errors;
}

} // namespace

// Each test follows one path: it lets a grid model describe a query, runs an export of it on the
// shared background connection, and compares the written file as another program reads it. The
// database, its rows and the connection are made once, before the first test, and then shared.
// Tests therefore must not change the tables, and a new one should pick a file name of its own in
// the shared folder.
class ExportDbTest : public QObject {
    Q_OBJECT
private:
    // Declared before the connection, so it is destroyed after it: members go in reverse order,
    // and the connection has to be gone before its database file is.
    std::unique_ptr<testsupport::TempDatabase> m_database;
    std::unique_ptr<model::BackgroundConnection> m_connection;
    // Takes the exported files of every test. The stop test lists this folder for leftovers by its
    // own names, which start with "big", so other tests should keep off that name.
    QTemporaryDir m_folder;
    // Holds the numbered LibreOffice profiles. Keeping them for the whole run lets later
    // conversions start from a profile that already exists.
    QTemporaryDir m_officeProfile;
    // The hard rows as they were inserted, kept to compute the expected cells. Index n belongs to
    // ID n + 1.
    QList<QList<fb::ParameterValue>> m_hard;

    struct Export {
        // Set before the export starts, and so filled also when it fails. That lets a test check
        // that a refused export left no file.
        QString path;
        // How many records the writer reported. After a stop it is the count reached by then.
        qint64 records = 0;
        bool stopped = false;
        QString error;
        qint64 notExact = 0;   // SYLK values written otherwise than they stand
        QStringList unreadableFields; // fields whose NONE texts the connection's set cannot read
        qint64 shortened = 0;         // values written shorter than they are by their patterns
        QStringList shortenedFields;
    };

    // The grid's query: the model opens it (its first page) and describes it.
    ExportQuery gridQuery(const QString& sql)
    {
        // The model lives only inside this function, so the returned query has to stand on its own
        // while the export runs later.
        data::ResultModel model(m_connection.get());
        model.setSqlText(sql);
        // The spy is connected before open() is called, so the signal cannot slip by between
        // opening and waiting.
        QSignalSpy opened(&model, &data::ResultModel::opened);
        model.open();
        if (!opened.wait(60000))
            return {};
        // Returned by value and open to change: the order test sets its sort column and filters on
        // this copy before it exports.
        return model.exportQuery();
    }

    // Runs the target's writer (or the INSERT script for "insert") over the query, as the
    // dialogs do; `during` runs on this thread while the export runs.
    Export runExport(const QString& target, const ExportQuery& query, const QString& name,
                     const std::function<void(data::TVExport&)>& configure = {}, const QStringList& chosen = {},
                     const std::function<void(data::ExportRun&)>& during = {})
    {
        Export result;
        result.path = m_folder.filePath(name);
        // Stays null for the INSERT script, which has no writer of this kind. The steps below tell
        // the two ways apart by that null pointer.
        std::unique_ptr<shell::ExportWriter> writer;
        if (target != u"insert") {
            // The formats come from the registry that initTestCase fills. A name not found there
            // ends as an error in the result, not as a crash on the null writer.
            for (const shell::ExportFormat& format : shell::exportFormats().all()) {
                if (format.name == target)
                    writer = format.createWriter();
            }
            if (!writer) {
                result.error = QStringLiteral("no target ") + target;
                return result;
            }
            // The cast is unchecked: it takes each registered format's writer to be a TVExport, so
            // a format of another kind would need its own branch here.
            auto* exporter = static_cast<data::TVExport*>(writer.get());
            // An empty list leaves every column in, which the XML test of odd names relies on.
            exporter->ExportedFields() = chosen;
            // The C locale comes first and the caller's settings after it, so a test can put
            // another locale in its place. Without this line the file could follow the locale of
            // the machine.
            exporter->Formats().SetLocale(QLocale::c());
            if (configure)
                configure(*exporter);
            writer->SetFileName(result.path);
        }
        std::unique_ptr<data::ExportRun> run = data::ExportSource::Query(m_connection.get(), query).MakeRun(chosen);
        // Tells the run before it starts that its rows may be read a second time from the
        // beginning. Of the targets here, the text table and DIF ask for this; the others go
        // through the rows once.
        run->SetRewindable(target == u"txt" || target == u"dif");
        // Written on the export's thread and read on this one, so it is atomic. It also has to
        // outlive the run, since the lambdas below hold a reference to it.
        std::atomic<qint64> records{0};
        data::ExportRun* running = run.get();
        shell::ExportWriter* raw = writer.get();
        if (auto* exporter = dynamic_cast<data::TVExport*>(raw)) {
            // Carries a stop from the run to the writer: Stop() on the run sets a request, and
            // this callback, called after each record, hands it on. Without it the writer would go
            // on to the end of the rows.
            exporter->OnRecordExported = [&records, running, raw](qint64) {
                ++records;
                if (running->StopRequested())
                    raw->Stop();
            };
        }
        // Connected before Start(), because a short export can end before this function gets to
        // its wait.
        QSignalSpy finished(run.get(), &data::ExportRun::Finished);
        const QString path = result.path;
        // This lambda runs on the export's thread. It refers to locals of this function, such as
        // the query, the chosen fields and the counter, so the function has to stay in place until
        // Finished arrives. The dataset exists for the length of this call and belongs to the run.
        run->Start([&, raw, running, path, target](kito::TkitoDataSet& dataset) {
            if (raw) {
                raw->SetDataset(&dataset);
                raw->Execute();
                return;
            }
            // The rows are written as INSERTs into H whatever table they come from, so a test that
            // runs the script has to create a table of that name. With replaceNonPrint off,
            // control characters stay in the texts, which the bit-for-bit comparison needs.
            data::InsertScriptOptions options{.tableName = QStringLiteral("H"), .fields = chosen, .replaceNonPrint = false};
            // The query can carry more columns than the grid shows. Cutting the list at the shown
            // ones gives the writer the columns that go with the visible fields.
            data::InsertScriptWriter script(dataset, options, query.columns.mid(0, query.shownColumns));
            script.Begin(path);
            // Writes a hundred records at a time. The count and the stop request are looked at
            // between two batches, so a stop can come up to a hundred records late.
            while (script.WriteRecords(100)) {
                records = script.RecordCount();
                if (running->StopRequested())
                    script.Stop();
            }
            // Taken after the last batch, which the loop body no longer counts because
            // WriteRecords has then returned false.
            records = script.Finish().records;
        });
        // Called while the export may already be running, on the thread that owns the run and its
        // spy. A test can wait for rows here and then stop the run or end its transaction.
        if (during)
            during(*run);
        if (!finished.wait(300000)) {
            result.error = QStringLiteral("the export did not finish");
            return result;
        }
        // The signal carries two arguments, read by position: whether the run was stopped, then
        // the error text, which is empty after success.
        result.stopped = finished.first().at(0).toBool();
        result.error = finished.first().at(1).toString();
        result.records = records;
        // A dynamic_cast of a null pointer gives null, so the INSERT script passes over this and
        // the next block and keeps its zeros. Only the text-like writers count inexact values,
        // hence the narrower class.
        if (const auto* ascii = dynamic_cast<const data::TVASCIIExport*>(raw))
            result.notExact = ascii->ValuesNotExact();
        if (const auto* exporter = dynamic_cast<const data::TVExport*>(raw)) {
            result.unreadableFields = exporter->UnreadableTextFields();
            result.shortened = exporter->ShortenedValues();
            result.shortenedFields = exporter->ShortenedFields();
        }
        return result;
    }

    // The AMOUNT column of a CSV file, as Python's csv module reads it.
    static QStringList csvAmounts(const QString& path, QString* error)
    {
        // Drops the caption row and takes the second cell, as the queries used here select ID
        // first and AMOUNT second. NULL arrives as an empty text.
        QStringList amounts;
        const QList<QStringList> rows = rowsOf(python(CsvReader, {path, QStringLiteral(";")}, error));
        for (const QStringList& row : rows.mid(1))
            amounts << row.value(1);
        return amounts;
    }

    // The AMOUNT column that an INSERT script gives a new table H, as the server holds it.
    static QStringList scriptAmounts(const QString& script, QString* error)
    {
        // A database of its own with an empty table H, the name the script writes to. It is
        // removed when the function returns.
        testsupport::TempDatabase target(
            QStringLiteral("CREATE TABLE H (ID INTEGER NOT NULL PRIMARY KEY, AMOUNT NUMERIC(18,4));\n"));
        if (!target.isValid()) {
            *error = target.errorText();
            return {};
        }
        // With -b isql ends at the first error with a failing exit code, so a script that breaks
        // halfway is reported and not read back in part.
        if (!testsupport::TempDatabase::runIsql({QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"),
                                                 QStringLiteral("SYSDBA"), QStringLiteral("-i"), script, target.path()},
                                                {}, nullptr, error))
            return {};
        // Reads over a new attachment once isql has ended, so what it sees is what the script
        // committed. No character set is named, because only numbers are fetched.
        fb::Attachment copy = fb::Attachment::attach(target.path(), {QStringLiteral("user_name=SYSDBA")});
        fb::Transaction read(copy);
        read.start();
        fb::Statement amounts(copy);
        amounts.prepare(read, QStringLiteral("SELECT AMOUNT FROM H ORDER BY ID"));
        amounts.execute();
        QStringList texts;
        while (amounts.fetch()) {
            // The number is an optional, empty for NULL, and becomes an empty text. This gives the
            // same shape as the CSV side, so both targets can share one list of expected amounts.
            const auto number = amounts.getNumeric(0);
            texts << (number ? number->toString() : QString());
        }
        return texts;
    }

    QStringList allColumns() const
    {
        return Columns.split(QStringLiteral(", "));
    }

private slots:
    // Runs once before the other tests; when a check fails in here, Qt Test does not run them. The
    // order matters: formats, then tables and rows, then the connection that exports them.
    void initTestCase()
    {
        // Has to come before the first export, since runExport looks its target up among the
        // registered formats.
        data::registerExportTargets();
        m_database = std::make_unique<testsupport::TempDatabase>(Schema);
        QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
        m_hard = hardRows();
        {
            // The inner block ends this attachment before the background connection opens. Its
            // transaction is committed by then, so the exports see every row. The UTF8 character
            // set lets the Greek, Cyrillic and CJK texts go in unchanged.
            fb::Attachment attachment = fb::Attachment::attach(m_database->path(), {QStringLiteral("user_name=SYSDBA"),
                                                                                    QStringLiteral("lc_ctype=UTF8")});
            fb::Transaction transaction(attachment);
            transaction.start();
            fb::Statement insert(attachment);
            // Thirteen question marks for the thirteen names of the column list. Parameters carry
            // values that a literal in a script might alter, such as -0.0 or the bytes of the
            // BLOBs.
            insert.prepare(transaction, QStringLiteral("INSERT INTO H (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(Columns));
            for (const auto& row : std::as_const(m_hard)) {
                for (int column = 0; column < row.size(); ++column)
                    insert.setParameter(column, row[column]);
                insert.execute();
            }
            fb::Statement numbers(attachment);
            numbers.prepare(transaction, QStringLiteral("INSERT INTO N (ID, AMOUNT) VALUES (?, ?)"));
            for (int row = 0; row < ExactNumbers.size(); ++row) {
                // The IDs start at 1 and follow the list, so reading the table by ID gives the
                // amounts back in the list's order.
                numbers.setParameter(0, qint64(row + 1));
                numbers.setParameter(1, ExactNumbers[row]);
                numbers.execute();
            }
            transaction.commit();
        }
        m_connection = std::make_unique<model::BackgroundConnection>();
        QSignalSpy opened(m_connection.get(), &model::BackgroundConnection::opened);
        // This connection stays open for all the tests. Its answer comes as a signal, so the wait
        // below has to let the event loop run.
        m_connection->open(testfixture::embeddedSettings(m_database->path()));
        QVERIFY(opened.wait(60000));
    }

    // Every row, not the grid's first page; every value whole; the BLOBs' contents.
    void csvHoldsEveryRowAndValue()
    {
        if (!pythonHas("csv"))
            QSKIP("python3 is not installed: CSV files are not read back");
        const ExportQuery query = gridQuery(Query);
        // A query that failed to open comes back empty. This check reports that here, before an
        // export of nothing gives a more puzzling failure.
        QCOMPARE(query.columns.size(), 13);
        const Export csv = runExport(QStringLiteral("csv"), query, QStringLiteral("hard.csv"), {}, allColumns());
        QVERIFY2(csv.error.isEmpty(), qPrintable(csv.error));
        QCOMPARE(csv.records, qint64(TableRows));
        QString error;
        const QList<QStringList> rows = rowsOf(python(CsvReader, {csv.path, QStringLiteral(";")}, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // One caption row and 250 records. If the export took just the page the grid had loaded,
        // there would be 200 records at most.
        QCOMPARE(rows.size(), 1 + TableRows);
        QCOMPARE(rows[0], allColumns());
        for (int row = 0; row < m_hard.size(); ++row)
            QCOMPARE(rows[row + 1], expectedCells(m_hard[row]));
        QCOMPARE(rows[TableRows].first(), QString::number(TableRows));
        // 250 / 8 is 31.25, and the column's four decimals have to show: 31.2500, not 31.25.
        QCOMPARE(rows[TableRows][3], QStringLiteral("31.2500"));
        // NULL is an empty cell, an empty text or BLOB (x'') a quoted empty one.
        const QStringList lines = QString::fromUtf8(readAll(csv.path)).split(QStringLiteral("\r\n"));
        // Checked on the raw line because the csv module reads an empty cell and a quoted empty
        // one alike. Splitting at CR LF is reliable for these first lines alone: from ID 3 on,
        // cells contain line breaks of their own.
        QVERIFY2(lines.value(1).startsWith(QStringLiteral("1;")) && lines.value(1).endsWith(QStringLiteral(";;;;")),
                 qPrintable(lines.value(1)));
        // In row 2 the second cell is the empty TXT, and the last two are the empty MEMO and BIN,
        // each written as a pair of quotes.
        QVERIFY2(lines.value(2).startsWith(QStringLiteral("2;\"\"")) && lines.value(2).endsWith(QStringLiteral(";\"\";\"\"")),
                 qPrintable(lines.value(2)));
    }

    // A user's time pattern writes the fraction of a second with its leading zeros; one without
    // the seconds is counted with its field, in the text table once, whichever pass reads it.
    void userPatternsWriteWhatTheyShowAndCountWhatTheyLeaveOut_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("CSV") << "csv";
        QTest::newRow("text table") << "txt";
    }
    void userPatternsWriteWhatTheyShowAndCountWhatTheyLeaveOut()
    {
        QFETCH(QString, target);
        if (!pythonHas("csv"))
            QSKIP("python3 is not installed: CSV files are not read back");
        // Each format is given as field name, equals sign, pattern. The pattern for TM keeps the
        // whole time, down to the fraction, while the one for TS stops at the minutes.
        const Export written = runExport(target, gridQuery(Query), QStringLiteral("patterns.") + target,
                                         [](data::TVExport& writer) {
                                             writer.UserFormats() = {QStringLiteral("TM=hh:nn:ss.z"),
                                                                     QStringLiteral("TS=dd.mm.yyyy hh:nn")};
                                         },
                                         {QStringLiteral("ID"), QStringLiteral("TM"), QStringLiteral("TS")});
        QVERIFY2(written.error.isEmpty(), qPrintable(written.error));
        // Rows 3 and 4 and the last two hold seconds or a fraction the pattern leaves out.
        QCOMPARE(written.shortened, 4);
        // Just TS is named. Its four losses are IDs 3 (00:00:00.0001), 4 (23:59:59.9999), 249 and
        // 250; the midnight in row 2 loses nothing and is not counted. TM appears in no loss
        // because its pattern shows everything.
        QCOMPARE(written.shortenedFields, QStringList{QStringLiteral("TS (dd.mm.yyyy hh:nn)")});
        // The text table is here for the count alone: rows read twice must not give 8 in place of
        // 4.
        if (target != u"csv")
            return;
        QString error;
        const QList<QStringList> rows = rowsOf(python(CsvReader, {written.path, QStringLiteral(";")}, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Index 3 is ID 3, after the caption row. The time keeps its four digits, while the
        // timestamp 00:00:00.0001 is cut to 00:00 and not rounded.
        QCOMPARE(rows.value(3), (QStringList{"3", "23:59:59.9999", "01.01.0001 00:00"}));
        // A fraction of 7 ten-thousandths has to come out as .0007; without the leading zeros it
        // would read as seven tenths. The timestamp stays at 23:59 on the last day of 9999, where
        // rounding up would leave the range of dates.
        QCOMPARE(rows.value(4), (QStringList{"4", "12:34:56.0007", "31.12.9999 23:59"}));
    }

    // A text table's columns line up by the columns a fixed-pitch display gives each character (CJK
    // and emoji two): a row with them is as wide as the others, and its next column starts in place.
    void textTableColumnsLineUpByDisplayColumns()
    {
        if (!pythonHas("json"))
            QSKIP("python3 is not installed: text tables are not read back");
        const Export table = runExport(QStringLiteral("txt"), gridQuery(Query), QStringLiteral("columns.txt"), {},
                                       {QStringLiteral("ID"), QStringLiteral("TXT"), QStringLiteral("BIG")});
        QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
        // Computes each line's display width: marks and format characters count 0, wide and
        // full-width ones 2, the rest 1. The last 21 characters give the BIG cell, as the longest
        // BIGINT takes 20 with its sign. Slicing by characters works there because the last column
        // is plain ASCII, whatever the columns before it hold.
        const char* lines = R"(import json, sys, unicodedata
def width(text):
    return sum(0 if unicodedata.category(c) in ('Mn', 'Me', 'Cf') else 2 if unicodedata.east_asian_width(c) in ('W', 'F') else 1
               for c in text)
rows = open(sys.argv[1], encoding='utf-8', newline='').read().split('\r\n')
print(json.dumps([[str(width(r)), r[-21:].strip()] for r in rows]))
)";
        QString error;
        const QList<QStringList> rows = rowsOf(python(lines, {table.path}, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The caption line, an empty line, then the rows.
        const QString width = rows.value(0).value(0);
        QCOMPARE(rows.value(0).value(1), QStringLiteral("BIG"));
        // Index 0 is the caption and 1 the empty line, so ID n is at index n + 1. The last cell
        // being right shows that the columns also start in place, not merely that the lines are
        // equally long.
        for (int row = 1; row <= TableRows; ++row) {
            QCOMPARE(rows.value(row + 1).value(0), width);
            // In the filler rows BIG equals the ID. For ID 1 it is NULL, which shows as blanks and
            // is trimmed to an empty text.
            QCOMPARE(rows.value(row + 1).value(1), row <= m_hard.size() ? expectedCells(m_hard[row - 1]).value(2)
                                                                         : QString::number(row));
        }
    }

    // The grid's order and filters apply to every row of the query: sorted, filtered, First 10.
    void exportFollowsTheGridsOrderAndFilter_data()
    {
        // The sort column is an index into the column list, 0 for ID and 4 for DBL, and -1 for no
        // sorting by the grid.
        QTest::addColumn<int>("sortColumn");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QList<data::FilterData>>("filters");
        QTest::addColumn<QStringList>("ids");
        // Matches the IDs 1 to 19, so both the hard rows and the first filler rows pass it.
        data::FilterData below20{.kind = data::FilterKind::Condition, .operation1 = data::FilterOperation::Less,
                                 .value1 = QStringLiteral("20"), .fieldName = QStringLiteral("ID")};
        // This filter counts rows in the order they are sorted, although it belongs to TXT. By DBL
        // that gives 1 (NULL), 9 (-1.5), 2 and 3 (the zeros), 5 (5e-324), 4 (1e-307), 11 (0.1), 6
        // (a third), 10 (2.5) and 13 (13 / 4 = 3.25).
        data::FilterData firstTen{.kind = data::FilterKind::FirstTen, .fieldName = QStringLiteral("TXT")};
        // Row 249 lies beyond the grid's first page of 200, so finding it shows that the filter
        // reaches rows the grid has not loaded.
        data::FilterData oneRow{.kind = data::FilterKind::Condition, .operation1 = data::FilterOperation::Equals,
                                .value1 = QStringLiteral("r249"), .fieldName = QStringLiteral("TXT")};
        QStringList descending;
        for (int id = 19; id >= 1; --id)
            descending << QString::number(id);
        QTest::newRow("descending, filtered") << 0 << false << QList<data::FilterData>{below20} << descending;
        QTest::newRow("one row") << -1 << true << QList<data::FilterData>{oneRow} << QStringList{"249"};
        // NULL first, then by value (DBL: -0.0 and 0.0 tie and keep the server's order).
        QTest::newRow("first ten by a double") << 4 << true << QList<data::FilterData>{firstTen}
                                               << QStringList{"1", "9", "2", "3", "5", "4", "11", "6", "10", "13"};
    }
    void exportFollowsTheGridsOrderAndFilter()
    {
        QFETCH(int, sortColumn);
        QFETCH(bool, ascending);
        QFETCH(QList<data::FilterData>, filters);
        QFETCH(QStringList, ids);
        ExportQuery query = gridQuery(Query);
        // The model's query carries no sorting or filter of these tests, so they are set here, as
        // a user's choice in the grid would set them.
        query.sortColumn = sortColumn;
        query.sortAscending = ascending;
        query.filters = filters;
        // The filter names its field, while the query also wants the column's position. The two
        // lists run in parallel, one position for each filter in the same order.
        for (const data::FilterData& filter : filters)
            query.filterColumns << int(allColumns().indexOf(filter.fieldName));
        // Exports ID alone, so sorting and filtering have to work on columns that are not written.
        const Export csv = runExport(QStringLiteral("csv"), query, QStringLiteral("ordered.csv"), {}, {QStringLiteral("ID")});
        QVERIFY2(csv.error.isEmpty(), qPrintable(csv.error));
        // The IDs contain no line breaks, so the split is exact here. Skipping empty parts drops
        // the piece after the last CR LF, and the next line drops the caption.
        QStringList exported = QString::fromUtf8(readAll(csv.path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        exported.removeFirst();
        QCOMPARE(exported, ids);
    }

    // A reader that follows the packet's field list finds every column's value: the list names each
    // field as its rows do, also two columns of one name and names that are no XML names.
    void xmlFieldListNamesTheRowsAttributes()
    {
        if (!pythonHas("xml.etree.ElementTree"))
            QSKIP("python3 is not installed: XML packets are not read back");
        // The names are chosen to collide: two columns are called X, and the last is really called
        // X_2, a name that the second X might be given to make it unique. The other two have a
        // blank and a leading digit, which XML does not allow in an attribute's name.
        const Export xml = runExport(QStringLiteral("xml"),
                                     gridQuery(QStringLiteral("SELECT 1 AS X, 2 AS X, 3 AS \"a b\", 4 AS \"1st\", "
                                                              "5 AS \"X_2\" FROM RDB$DATABASE")),
                                     QStringLiteral("names.xml"));
        QVERIFY2(xml.error.isEmpty(), qPrintable(xml.error));
        // xmllint is an extra check that the packet is well formed. Without it the test goes on,
        // since Python's parser reads the file below as well.
        if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
            QProcess lint;
            lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), xml.path});
            QVERIFY(lint.waitForFinished(60000));
            QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());
        }
        // Reads the packet by its own field list: FieldName is looked up as the attribute in the
        // row, and DisplayLabel gives the column's original name. A field whose attribute is
        // missing gives null, which becomes an empty text and fails the comparison.
        const char* followList = R"(import json, sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
fields = [(f.get('FieldName'), f.get('DisplayLabel')) for f in root.iter('FIELD')]
print(json.dumps([[label, row.get(name)] for row in root.iter('ROW') for name, label in fields]))
)";
        QString error;
        const QList<QStringList> values = rowsOf(python(followList, {xml.path}, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The labels repeat as in the query, X twice, while each value differs. A mix-up of two
        // columns would therefore show as a wrong number.
        const QList<QStringList> expected{{"X", "1"}, {"X", "2"}, {"a b", "3"}, {"1st", "4"}, {"X_2", "5"}};
        QCOMPARE(values, expected);
    }

    // XML, dBase and the INSERT script, read back by their readers. In the XML packet a NULL is
    // the attribute's absence and an empty text an empty attribute.
    void xmlHoldsEveryValue()
    {
        if (!pythonHas("xml.etree.ElementTree"))
            QSKIP("python3 is not installed: XML packets are not read back");
        const Export xml = runExport(QStringLiteral("xml"), gridQuery(Query), QStringLiteral("hard.xml"), {}, allColumns());
        QVERIFY2(xml.error.isEmpty(), qPrintable(xml.error));
        if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
            QProcess lint;
            lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), xml.path});
            QVERIFY(lint.waitForFinished(60000));
            QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());
        }
        QString error;
        // The rows come as objects, not as lists of cells, so they are read directly. Their keys
        // are the attributes present.
        const QJsonArray rows = python(XmlReader, {xml.path}, &error).array();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(rows.size(), TableRows);
        for (int row = 0; row < m_hard.size(); ++row) {
            const QJsonObject attributes = rows[row].toObject();
            const QStringList expected = expectedCells(m_hard[row]);
            // Two checks for each cell: the attribute is there exactly when the value is not NULL,
            // and its text is the one the CSV would hold. An absent attribute reads as an empty
            // text, which is also the expected cell of a NULL.
            for (int column = 0; column < expected.size(); ++column) {
                const QString name = allColumns()[column];
                QVERIFY2(attributes.contains(name) == !m_hard[row][column].isNull(),
                         qPrintable(QStringLiteral("row %1, %2").arg(row + 1).arg(name)));
                QCOMPARE(attributes.value(name).toString(), expected[column]);
            }
        }
    }

    void dbaseHoldsEveryValueAndItsMemoFile()
    {
        if (!pythonHas("dbfread"))
            QSKIP("python3-dbfread is not installed: dBase tables are not read back");
        // What windows-1252 can hold: a memo of its own, the hard rows of other scripts left out.
        const QString memo = QStringLiteral("SELECT ID, TXT, BIG, MONEY, DBL, D, TM, TS, FLAG, LATIN,"
                                            " IIF(ID = 3, CAST(RPAD('x', 5000, 'Grüße; ') AS BLOB SUB_TYPE TEXT), NULL) AS MEMO, BIN"
                                            " FROM H WHERE ID NOT IN (6, 7) ORDER BY ID");
        // Used for both exports below: the first holds what this code page can write, the second
        // does not.
        const auto windows1252 = [](data::TVExport& writer) { writer.SetCodePage(QStringLiteral("windows-1252")); };
        QStringList fields = allColumns();
        // The query does not select RAWTEXT, so it cannot be among the chosen fields. This moves
        // MEMO to index 10 and BIN to 11 in the rows read back.
        fields.removeAll(QStringLiteral("RAWTEXT"));
        const Export dbf = runExport(QStringLiteral("dbf"), gridQuery(memo), QStringLiteral("hard.dbf"), windows1252, fields);
        QVERIFY2(dbf.error.isEmpty(), qPrintable(dbf.error));
        QString error;
        const QJsonObject table = python(DbfReader, {dbf.path}, &error).object();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(table.value(QStringLiteral("encoding")).toString(), QStringLiteral("cp1252"));
        const QJsonArray rows = table.value(QStringLiteral("rows")).toArray();
        // IDs 6 and 7 are left out, so 248 rows remain. They come after the rows looked at below,
        // which keep their index of ID - 1.
        QCOMPARE(rows.size(), TableRows - 2);
        const QJsonArray three = rows[2].toArray(); // ID 3
        QCOMPARE(three[0].toString(), QStringLiteral("3"));
        // Trailing blanks are lost in a dBase character field, which is itself filled up with
        // blanks; the leading ones stay.
        QCOMPARE(three[1].toString(), QStringLiteral("  blanks"));
        QCOMPARE(three[2].toString(), QStringLiteral("9223372036854775807"));
        QCOMPARE(three[3].toString(), QStringLiteral("99999999999999.9999"));
        // A numeric field has a fixed number of decimals, so the zero is written out in full, and
        // its minus sign survives.
        QCOMPARE(three[4].toString(), QStringLiteral("-0.0000000000"));
        QCOMPARE(three[5].toString(), QStringLiteral("0001-01-01"));
        QCOMPARE(three[6].toString(), QStringLiteral("23:59:59.9999"));
        QCOMPARE(three[7].toString(), QStringLiteral("0001-01-01 00:00:00.0001"));
        QCOMPARE(three[8].toString(), QStringLiteral("T"));
        QCOMPARE(three[9].toString(), QStringLiteral("Grüße €"));
        // Repeats RPAD in C++: an x, then the seven-character pad as often as needed. That takes
        // 715 pads, or 5006 characters, and the cut below brings it to 5000 as the server does.
        QString expectedMemo = QStringLiteral("x");
        while (expectedMemo.size() < 5000)
            expectedMemo += QStringLiteral("Grüße; ");
        QCOMPARE(three[10].toString(), expectedMemo.left(5000));
        // The 300 bytes include zeros and other control bytes, so the comparison shows that a
        // binary memo is read by its length and does not end at one of them.
        QCOMPARE(three[11].toString(), QStringLiteral("hex:") + QString::fromLatin1(binaryValue().toHex().toUpper()));
        const QJsonArray four = rows[3].toArray(); // ID 4
        QCOMPARE(four[3].toString(), QStringLiteral("-99999999999999.9999"));
        // This value is too small for fixed decimals and would show as zero, so it is expected in
        // exponent form.
        QCOMPARE(four[4].toString(), QStringLiteral("1e-307"));
        QCOMPARE(four[11].toString(), QStringLiteral("hex:00FF1A1F"));
        // A character the code page lacks stops the export, naming record and field; no file.
        const Export refused = runExport(QStringLiteral("dbf"), gridQuery(Query), QStringLiteral("refused.dbf"), windows1252,
                                         allColumns());
        // Record 3 is the first that the code page cannot hold: its LATIN text fits, but its memo
        // starts with a Cyrillic letter, U+0421. The message has to name the record, the field and
        // the character.
        QVERIFY2(refused.error.contains(QStringLiteral("Record 3, field \"MEMO\"")) && refused.error.contains(QStringLiteral("U+0421")),
                 qPrintable(refused.error));
        QVERIFY(!QFile::exists(refused.path));
    }

    void insertScriptRecreatesEveryValue()
    {
        const ExportQuery query = gridQuery(Query);
        const Export script = runExport(QStringLiteral("insert"), query, QStringLiteral("hard.sql"), {}, allColumns());
        QVERIFY2(script.error.isEmpty(), qPrintable(script.error));
        QCOMPARE(script.records, qint64(TableRows));
        // The same domain and table H as in the source database, but empty. The script brings rows
        // only, so the table has to be there first.
        testsupport::TempDatabase target(QStringLiteral(
            "CREATE DOMAIN D_TEXT AS VARCHAR(100);\n"
            "CREATE TABLE H (ID INTEGER NOT NULL PRIMARY KEY, TXT D_TEXT, BIG BIGINT, MONEY NUMERIC(18,4), DBL DOUBLE PRECISION,\n"
            "  D DATE, TM TIME, TS TIMESTAMP, FLAG BOOLEAN, LATIN VARCHAR(20) CHARACTER SET WIN1252,\n"
            "  RAWTEXT VARCHAR(20) CHARACTER SET NONE, MEMO BLOB SUB_TYPE TEXT, BIN BLOB SUB_TYPE BINARY);\n"));
        QVERIFY2(target.isValid(), qPrintable(target.errorText()));
        QString error;
        // The script is UTF-8, so isql is told that character set. Otherwise the letters beyond
        // ASCII would reach the server as another set or be refused.
        QVERIFY2(testsupport::TempDatabase::runIsql({QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                                     QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-i"), script.path,
                                                     target.path()},
                                                    {}, nullptr, &error),
                 qPrintable(error));
        // Every value to the bit (-0.0 and the subnormal included), read over a new attachment.
        fb::Attachment original = fb::Attachment::attach(m_database->path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")});
        // Both attachments use the same character set, so the server hands texts over in the same
        // bytes and they can be compared directly.
        fb::Attachment copy = fb::Attachment::attach(target.path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")});
        fb::Transaction readOriginal(original);
        readOriginal.start();
        fb::Transaction readCopy(copy);
        readCopy.start();
        fb::Statement before(original);
        before.prepare(readOriginal, Query);
        fb::Statement after(copy);
        after.prepare(readCopy, Query);
        before.execute();
        after.execute();
        int rows = 0;
        // Both cursors are ordered by the primary key and move in step. A missing row in the copy
        // fails at the fetch inside the loop, and a surplus one at the check after it.
        while (before.fetch()) {
            QVERIFY(after.fetch());
            ++rows;
            for (int column = 0; column < before.columnCount(); ++column) {
                const QString where = QStringLiteral("row %1, %2").arg(rows).arg(before.column(column).name);
                QVERIFY2(before.isNull(column) == after.isNull(column), qPrintable(where));
                // A BLOB column's raw value is merely an identifier inside its own database, so
                // the contents are compared instead. Other columns are compared by their raw
                // bytes, since comparing doubles by value would take -0.0 for 0.0.
                if (before.column(column).sqlType == SQL_BLOB)
                    QVERIFY2(before.getBytes(column) == after.getBytes(column), qPrintable(where));
                else if (!before.isNull(column))
                    QVERIFY2(before.rawValue(column)->toByteArray() == after.rawValue(column)->toByteArray(), qPrintable(where));
            }
        }
        QVERIFY(!after.fetch());
        QCOMPARE(rows, TableRows);
    }

    // A NONE text holding bytes that are no UTF-8 (a legacy program's Latin-1): the INSERT script
    // keeps the bytes; a text format writes what they read as and names the field.
    void noneTextOfAnotherSetIsKeptOrNamed()
    {
        // RAWTEXT is "caf" followed by the bytes E9 FF, which are not valid UTF-8, in row 1 and
        // plain ASCII in row 2. UTF8TEXT holds C3 A9, a correct é, under the same NONE character
        // set. So the export has to judge the bytes and not the declared set.
        const ExportQuery legacy = gridQuery(QStringLiteral(
            "SELECT ID, CAST(IIF(ID = 1, X'636166E9FF', 'plain') AS VARCHAR(20) CHARACTER SET NONE) AS RAWTEXT, "
            "CAST('caf' || X'C3A9' AS VARCHAR(20) CHARACTER SET NONE) AS UTF8TEXT FROM H WHERE ID <= 2 ORDER BY ID"));
        const QStringList fields{QStringLiteral("ID"), QStringLiteral("RAWTEXT"), QStringLiteral("UTF8TEXT")};
        const Export script = runExport(QStringLiteral("insert"), legacy, QStringLiteral("legacy.sql"), {}, fields);
        QVERIFY2(script.error.isEmpty(), qPrintable(script.error));
        QFile scriptFile(script.path);
        QVERIFY(scriptFile.open(QIODevice::ReadOnly));
        const QByteArray scriptText = scriptFile.readAll();
        // The unreadable text goes out as a hex literal, which loses nothing, and the readable
        // ones as ordinary quoted text. Row 2 shows that the choice is made for each value and not
        // for the whole column.
        QVERIFY2(scriptText.contains("(1,X'636166E9FF','caf\xc3\xa9');") && scriptText.contains("(2,'plain','caf\xc3\xa9');"),
                 scriptText.constData());

        const Export csv = runExport(QStringLiteral("csv"), legacy, QStringLiteral("legacy.csv"), {}, fields);
        QVERIFY2(csv.error.isEmpty(), qPrintable(csv.error));
        // The readable NONE column must not be named, although it has the same type. One bad value
        // out of two is enough to name RAWTEXT.
        QCOMPARE(csv.unreadableFields, QStringList{QStringLiteral("RAWTEXT")});
        // The counter-check: the RAWTEXT of the hard rows was inserted as UTF-8, so this export
        // has no field to name.
        const Export clean = runExport(QStringLiteral("csv"), gridQuery(Query), QStringLiteral("clean.csv"), {}, allColumns());
        QVERIFY2(clean.error.isEmpty(), qPrintable(clean.error));
        QVERIFY(clean.unreadableFields.isEmpty());
    }

    // The spreadsheet and document formats, converted by one LibreOffice run each kind.
    void officeReadsEverySheetAndDocument()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QSKIP("soffice (libreoffice-calc-nogui, libreoffice-writer-nogui) is not installed: sheets and documents are not read back");
        // The first twelve rows and the last two: what the readers compare.
        const ExportQuery query = gridQuery(QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM H WHERE ID <= 12 OR ID >= 249 ORDER BY ID"));
        // Leaves out RAWTEXT and BIN, so MEMO is column 10 in the sheets. In the converted files
        // IDs 1 to 12 have their own number as index, while 249 and 250 are at 13 and 14.
        const QStringList texts{QStringLiteral("ID"), QStringLiteral("TXT"), QStringLiteral("BIG"), QStringLiteral("MONEY"),
                                QStringLiteral("DBL"), QStringLiteral("D"), QStringLiteral("TM"), QStringLiteral("TS"),
                                QStringLiteral("FLAG"), QStringLiteral("LATIN"), QStringLiteral("MEMO")};
        // The order of the formats is used further down: DIF is taken off the end, and the SYLK
        // sheet is found at index 1.
        QStringList sheets;
        for (const QString& format : {QStringLiteral("xls"), QStringLiteral("slk"), QStringLiteral("dif")}) {
            const Export written = runExport(format, query, QStringLiteral("sheet_%1.%1").arg(format), {}, texts);
            QVERIFY2(written.error.isEmpty(), qPrintable(format + written.error));
            sheets << written.path;
        }
        QStringList documents;
        for (const QString& format : {QStringLiteral("rtf"), QStringLiteral("html")}) {
            const Export written = runExport(format, query, QStringLiteral("document_%1.%1").arg(format), {}, texts);
            QVERIFY2(written.error.isEmpty(), qPrintable(format + written.error));
            documents << written.path;
        }
        // The DIF file once more in windows-1252, the code page the sheet reads it in untold.
        const Export windows = runExport(QStringLiteral("dif"), query, QStringLiteral("untold.dif"),
                                         [](data::TVExport& writer) { writer.SetCodePage(QStringLiteral("windows-1252")); }, texts);
        QVERIFY2(windows.error.isEmpty(), qPrintable(windows.error));
        QTemporaryDir converted;
        // DIF names no encoding: its reader is told the file's (76 is UTF-8).
        const QString dif = sheets.takeLast();
        // The filter's options are numbers: 44 is the comma that parts the cells, 34 the double
        // quote around texts, and 76 the UTF-8 encoding.
        const QString csv = QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76");
        // The SYLK sheet once more with every text cell quoted and every cell as shown: what is a
        // number or a date there and how it shows.
        const QString typed = QDir(converted.path()).filePath(QStringLiteral("typed"));
        // Five runs at once: XLS and SYLK, the UTF-8 DIF with its encoding named, the windows-1252
        // DIF without, the two documents as plain text, and SYLK again with quoted texts. The last
        // gets a second --outdir so that it does not write over the first run's sheet_slk.csv.
        const QStringList errors = convertWithOffice({{sheets, csv}, {{QStringLiteral("--infilter=DIF:76"), dif}, csv}, {{windows.path}, csv},
                                                      {documents, QStringLiteral("txt:Text (encoded):UTF8")},
                                                      {{sheets.value(1), QStringLiteral("--outdir"), typed},
                                                       QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,true")}},
                                                     converted.path(), m_officeProfile.path());
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        QString error;

        for (const QString& format : {QStringLiteral("xls"), QStringLiteral("slk"), QStringLiteral("dif")}) {
            const QList<QStringList> rows = rowsOf(python(CsvReader, {QDir(converted.path()).filePath(QStringLiteral("sheet_%1.csv").arg(format)),
                                                                      QStringLiteral(",")},
                                                          &error));
            QVERIFY2(error.isEmpty(), qPrintable(error));
            // A caption and fourteen rows. Checked before rows are taken by index below, which
            // would be out of range in a shorter file.
            QVERIFY2(rows.size() >= 15, qPrintable(format));
            // A sheet keeps texts whole (DIF puts blanks for line breaks; a sheet's line break is
            // a line feed). The SYLK file is UTF-8, the encoding of this system's reader.
            const bool lineBased = format == u"dif";
            // Starts at ID 2, since ID 1 has no text. The caption shifts each row by one more.
            for (int row = 1; row < m_hard.size(); ++row) {
                QString text = expectedCells(m_hard[row])[1];
                if (lineBased)
                    text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
                else
                    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                QCOMPARE(rows[row + 1].value(1).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), text);
            }
            // Numbers by value; the exact ones a double cannot hold stay text, every digit.
            QCOMPARE(rows[3].value(2), QStringLiteral("9223372036854775807"));
            // The lowest BIGINT has 19 digits, and a double keeps 15 to 17. It can come back digit
            // for digit only if the sheet holds it as text.
            QCOMPARE(rows[4].value(2), QStringLiteral("-9223372036854775808"));
            QCOMPARE(rows[3].value(3), QStringLiteral("99999999999999.9999"));
            QCOMPARE(rows[4].value(3), QStringLiteral("-99999999999999.9999"));
            QCOMPARE(rows[14].value(0), QStringLiteral("250"));
            // A fraction of a second shows as it stands, never rounded into the next second or
            // day; a late timestamp whose fraction a sheet's digits lose is text.
            if (!lineBased) {
                QCOMPARE(rows[3].value(6), QStringLiteral("23:59:59.9999"));
                QCOMPARE(rows[4].value(6), QStringLiteral("12:34:56.0007"));
                QCOMPARE(rows[4].value(7), QStringLiteral("9999-12-31 23:59:59.9999"));
                QCOMPARE(rows[13].value(7), QStringLiteral("2026-12-16 23:59:59.9990"));
                QCOMPARE(rows[14].value(7), QStringLiteral("2026-12-16 23:59:59.9999"));
                QCOMPARE(rows[2].value(7), QStringLiteral("2024-02-29 00:00:00"));
            }
            // XLS is checked further than the others: dates at both ends of the range, a text
            // beyond ASCII in the WIN1252 column, and the whole long memo with its line ends
            // reduced to LF.
            if (format == u"xls") {
                QCOMPARE(rows[4].value(5), QStringLiteral("9999-12-31"));
                QCOMPARE(rows[3].value(5), QStringLiteral("0001-01-01"));
                QCOMPARE(rows[3].value(9), QStringLiteral("Grüße €"));
                QCOMPARE(rows[3].value(10).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                         memoValue().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            }
        }
        // Read untold, the windows-1252 DIF gives its Latin texts back; what that code page lacks
        // is "?", as the run counted.
        const QList<QStringList> untold = rowsOf(python(CsvReader, {QDir(converted.path()).filePath(QStringLiteral("untold.csv")),
                                                                    QStringLiteral(",")},
                                                        &error));
        QVERIFY2(error.isEmpty() && untold.size() >= 14, qPrintable(error));
        QCOMPARE(untold[3].value(9), QStringLiteral("Grüße €"));
        // One question mark for each character: eight Greek letters, nine Cyrillic, two Chinese,
        // and one for the emoji, although that takes two UTF-16 units.
        QCOMPARE(untold[6].value(1), QStringLiteral("???????? ????????? ?? ?"));
        QVERIFY(windows.notExact > 0);
        // SYLK: numbers, dates and times are typed cells (unquoted) in their formats; what a
        // number cell cannot hold whole is text, every digit.
        const QJsonArray cells = python(QuotedCsvReader, {QDir(typed).filePath(QStringLiteral("sheet_slk.csv"))}, &error).array();
        QVERIFY2(error.isEmpty() && cells.size() >= 15, qPrintable(error));
        // Gives a cell as "text" or "number" and its content. This conversion quotes text cells,
        // so the quotes in the file tell the cell's type, which the csv module would hide. The id
        // is the row's index, so IDs 249 and 250 are asked for as 13 and 14.
        const auto cell = [&cells](int id, int column) {
            const QJsonArray pair = cells[id].toArray()[column].toArray();
            return (pair[1].toBool() ? QStringLiteral("text ") : QStringLiteral("number ")) + pair[0].toString();
        };
        QCOMPARE(cell(2, 2), QStringLiteral("number 0"));
        QCOMPARE(cell(2, 5), QStringLiteral("number 2024-02-29"));
        QCOMPARE(cell(2, 6), QStringLiteral("number 00:00:00"));
        QCOMPARE(cell(2, 7), QStringLiteral("number 2024-02-29 00:00:00"));
        QCOMPARE(cell(2, 8), QStringLiteral("text False"));
        QCOMPARE(cell(3, 2), QStringLiteral("text 9223372036854775807"));
        QCOMPARE(cell(3, 3), QStringLiteral("text 99999999999999.9999"));
        // Both forms are accepted, as the sheet may show a negative zero with or without its sign.
        // What counts is that the cell is a number.
        QVERIFY2(cell(3, 4) == u"number 0" || cell(3, 4) == u"number -0", qPrintable(cell(3, 4)));
        QCOMPARE(cell(3, 5), QStringLiteral("text 0001-01-01"));
        QCOMPARE(cell(3, 6), QStringLiteral("number 23:59:59.9999"));
        QCOMPARE(cell(3, 7), QStringLiteral("text 0001-01-01 00:00:00.0001"));
        QCOMPARE(cell(4, 3), QStringLiteral("text -99999999999999.9999"));
        QCOMPARE(cell(4, 4), QStringLiteral("number 1E-307"));
        QCOMPARE(cell(4, 5), QStringLiteral("number 9999-12-31"));
        QCOMPARE(cell(4, 6), QStringLiteral("number 12:34:56.0007"));
        // Its serial wants more digits than a sheet keeps.
        QCOMPARE(cell(4, 7), QStringLiteral("text 9999-12-31 23:59:59.9999"));
        QCOMPARE(cell(5, 3), QStringLiteral("number -0.0001"));
        QCOMPARE(cell(5, 4), QStringLiteral("number 5E-324"));
        QCOMPARE(cell(5, 5), QStringLiteral("number 1900-03-01"));
        // The dates checked from 1900-03-01 on are date cells, while this one and the year 1 are
        // text. A reader of the sheet still sees the right day, but cannot calculate with it.
        QCOMPARE(cell(6, 5), QStringLiteral("text 1899-12-31"));
        // This is 2^53 + 1. As a number cell it would be rounded to 9007199254740992, so it has to
        // be text.
        QCOMPARE(cell(7, 2), QStringLiteral("text 9007199254740993"));
        QCOMPARE(cell(7, 3), QStringLiteral("number 12345678.9012"));
        // The text must stay text: a sheet that took it for a formula would show 2.
        QCOMPARE(cell(8, 1), QStringLiteral("text =1+1"));
        QCOMPARE(cell(13, 7), QStringLiteral("number 2026-12-16 23:59:59.9990"));
        // A sheet would show the last half millisecond of a day as the next day.
        QCOMPARE(cell(14, 7), QStringLiteral("text 2026-12-16 23:59:59.9999"));
        QCOMPARE(cell(14, 0), QStringLiteral("number 250"));
        for (const QString& format : {QStringLiteral("rtf"), QStringLiteral("html")}) {
            const QString text = QString::fromUtf8(readAll(QDir(converted.path()).filePath(QStringLiteral("document_%1.txt").arg(format))));
            for (int row = 2; row < m_hard.size(); ++row) {
                QString value = expectedCells(m_hard[row])[1];
                // Broken into pieces at line ends and tabs, because the plain-text conversion may
                // lay those out differently. Each piece has to appear as it stands, so a letter or
                // sign lost in the markup's escapes is noticed.
                for (const QString& line : value.split(QRegularExpression(QStringLiteral("[\r\n\t]+")), Qt::SkipEmptyParts))
                    QVERIFY2(text.contains(line.trimmed()), qPrintable(format + QStringLiteral(": ") + line));
            }
            // The last line of the long memo, looked for to show that the document holds it to its
            // end.
            QVERIFY2(text.contains(QStringLiteral("Строка 399: Grüße, 日本語")), qPrintable(format));
        }
    }

    // SYLK names no encoding: a text goes in the chosen code page, and what it cannot write as it
    // stands (a character the code page lacks, a CR) is counted, never stopped on or hidden.
    void sylkCountsTheTextsItCannotWriteAsTheyStand()
    {
        const ExportQuery query = gridQuery(QStringLiteral("SELECT ID, TXT, LATIN FROM H WHERE ID <= 12 ORDER BY ID"));
        const QStringList fields{QStringLiteral("ID"), QStringLiteral("TXT"), QStringLiteral("LATIN")};
        const Export unicode = runExport(QStringLiteral("slk"), query, QStringLiteral("unicode.slk"), {}, fields);
        QVERIFY2(unicode.error.isEmpty(), qPrintable(unicode.error));
        QCOMPARE(unicode.records, qint64(12));
        QCOMPARE(unicode.notExact, qint64(1)); // the CR of row 5
        const QByteArray utf8 = readAll(unicode.path);
        // Y counts the caption row, so ID 6 is in row 7; X2 is the TXT column.
        QVERIFY(utf8.contains(QStringLiteral("C;X2;Y7;K\"Ελληνικά Кириллица 漢字 😀\"").toUtf8()));
        // A line break inside a cell is written as ESC, a blank and a colon. The LF alone is kept
        // that way, so the CR of row 5 is gone, which is the one inexact value counted above.
        QVERIFY(utf8.contains("C;X2;Y6;K\"line one\x1b :line two\x1b :line three\""));
        // A semicolon parts the fields of a SYLK record, so one inside a text is doubled. Quotes
        // and the tab stay as they are.
        QVERIFY(utf8.contains("C;X2;Y5;K\"quotes \"double\" and 'single';; semi, comma\ttab\""));
        const auto windows1252 = [](data::TVExport& writer) { writer.SetCodePage(QStringLiteral("windows-1252")); };
        const Export western = runExport(QStringLiteral("slk"), query, QStringLiteral("western.slk"), windows1252, fields);
        QVERIFY2(western.error.isEmpty(), qPrintable(western.error));
        QCOMPARE(western.records, qint64(12));
        // The CR of row 5 again, and now row 6, whose letters the code page lacks. Values are
        // counted, not characters: twenty question marks make one.
        QCOMPARE(western.notExact, qint64(2));
        const QByteArray bytes = readAll(western.path);
        // The literal is split after \xdf because a hex escape takes in every hex digit that
        // follows, and the letter e is one. In this code page the euro sign is the byte 0x80.
        QVERIFY(bytes.contains("C;X3;Y4;K\"Gr\xfc\xdf" "e \x80\""));
        QVERIFY(bytes.contains("C;X2;Y7;K\"???????? ????????? ?? ?\""));
    }

    // Exact numbers go out digit for digit in every locale; the locale's decimal comma shows only
    // where a pattern asks for the locale's look. The written file is read back.
    void exactNumbersGoOutWhole_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("amounts");
        // The ends of the 64-bit range with four decimals, then zero, the smallest step below it,
        // and NULL as an empty text. A detour through a double would change the last digits of the
        // first two.
        const QStringList whole{QStringLiteral("-922337203685477.5808"), QStringLiteral("922337203685477.5807"),
                                QStringLiteral("0.0000"), QStringLiteral("-0.0001"), QString()};
        // Without a pattern both locales expect the same digits with a point, so a German default
        // locale must leave CSV and INSERT numbers alone.
        for (const char* locale : {"C", "de_DE"}) {
            QTest::addRow("csv, %s", locale) << QStringLiteral("csv") << locale << QString() << whole;
            QTest::addRow("insert, %s", locale) << QStringLiteral("insert") << locale << QString() << whole;
        }
        const QString pattern = QStringLiteral("#,##0.0000");
        QTest::newRow("csv with a pattern, C")
            << QStringLiteral("csv") << QStringLiteral("C") << pattern
            << QStringList{QStringLiteral("-922,337,203,685,477.5808"), QStringLiteral("922,337,203,685,477.5807"),
                           QStringLiteral("0.0000"), QStringLiteral("-0.0001"), QString()};
        // The pattern itself is written with a comma for groups and a point for decimals. The
        // locale decides which signs appear, so in German the two change places.
        QTest::newRow("csv with a pattern, de_DE")
            << QStringLiteral("csv") << QStringLiteral("de_DE") << pattern
            << QStringList{QStringLiteral("-922.337.203.685.477,5808"), QStringLiteral("922.337.203.685.477,5807"),
                           QStringLiteral("0,0000"), QStringLiteral("-0,0001"), QString()};
    }

    void exactNumbersGoOutWhole()
    {
        QFETCH(QString, target);
        QFETCH(QString, locale);
        QFETCH(QString, pattern);
        QFETCH(QStringList, amounts);
        // The INSERT rows need no Python, as the server reads that script.
        if (target == u"csv" && !pythonHas("csv"))
            QSKIP("python3 is not installed: CSV files are not read back");
        const QLocale shown(locale);
        // Holds the default locale from before the change. It has to be made before setDefault()
        // is called, or it would keep the new one.
        const QLocale before;
        QLocale::setDefault(shown);
        // The default locale belongs to the whole process. The guard puts it back on every way
        // out, a failed check included, so that later tests do not run in German.
        const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
        // This is called for CSV only, since the INSERT script has no such writer. There the
        // locale acts through the process default alone.
        const auto configure = [&](data::TVExport& writer) {
            writer.Formats().SetLocale(shown);
            if (!pattern.isEmpty())
                writer.UserFormats() << QStringLiteral("AMOUNT=") + pattern;
        };
        // The name holds target, locale and pattern, so the rows of this test do not write over
        // each other's files.
        const QString name = QStringLiteral("exact-%1-%2%3.%4")
                                 .arg(target, locale, pattern.isEmpty() ? QString() : QStringLiteral("-pattern"),
                                      target == u"csv" ? QStringLiteral("csv") : QStringLiteral("sql"));
        const ExportQuery query = gridQuery(QStringLiteral("SELECT ID, AMOUNT FROM N ORDER BY ID"));
        const Export written = runExport(target, query, name, configure, {QStringLiteral("ID"), QStringLiteral("AMOUNT")});
        QVERIFY2(written.error.isEmpty(), qPrintable(written.error));
        QCOMPARE(written.records, qint64(ExactNumbers.size()));
        QString error;
        // Both readers return the same shape, one text for each row with NULL empty, though one
        // parses the file and the other asks a server that has run it.
        const QStringList readBack = target == u"csv" ? csvAmounts(written.path, &error) : scriptAmounts(written.path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(readBack, amounts);
    }

    // A DIF file is no locale's: written in one locale, a spreadsheet in another reads every
    // number as it is (a decimal separator would be read in the reader's own locale's way).
    void difNumbersReadBackInEveryLocale_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("locale");
        for (const char* written : {"C", "de_DE"})
            for (const char* read : {"C", "de_DE"})
                QTest::addRow("written in %s, read in %s", written, read) << QString::fromLatin1(written) << QString::fromLatin1(read);
    }
    void difNumbersReadBackInEveryLocale()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QSKIP("soffice (libreoffice-calc-nogui) is not installed: sheets are not read back");
        QFETCH(QString, written);
        QFETCH(QString, locale);
        const QString target = QStringLiteral("dif");
        // NUMERIC(15,4) keeps V within fifteen digits, which a double gives back unchanged, so the
        // sheet can hold these values as numbers. The small, negative and whole values show a lost
        // sign, rounding or a stray decimal mark.
        const ExportQuery query = gridQuery(QStringLiteral(
            "SELECT 1 AS ID, CAST(99999999999.9999 AS NUMERIC(15,4)) AS V, CAST(-1234.5 AS DOUBLE PRECISION) AS D "
            "FROM RDB$DATABASE UNION ALL SELECT 2, -0.0001, 0.1e0 FROM RDB$DATABASE UNION ALL "
            "SELECT 3, 1200, -0.0001e0 FROM RDB$DATABASE ORDER BY 1"));
        // The reader's locale goes to LibreOffice, and the writer's goes to the export. The test
        // mixes them up on purpose, so the two must not be exchanged.
        const QLocale shown(locale);
        const QLocale writing(written);
        const Export exported = runExport(target, query, QStringLiteral("numbers-%1-%2.%3").arg(written, locale, target),
                                          [&writing](data::TVExport& writer) { writer.Formats().SetLocale(writing); });
        QVERIFY2(exported.error.isEmpty(), qPrintable(exported.error));
        QTemporaryDir converted;
        // The sheet is saved with semicolons (59) between the cells and as shown, so a German
        // decimal comma does not run into the separator.
        const QStringList errors = convertWithOffice({{{exported.path}, QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1,,0,true,true,false")}},
                                                     converted.path(), m_officeProfile.path(), locale + QStringLiteral(".UTF-8"));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        QString error;
        QList<QStringList> rows = rowsOf(python(CsvReader, {QDir(converted.path()).filePath(QFileInfo(exported.path).completeBaseName() + QStringLiteral(".csv")),
                                                            QStringLiteral(";")},
                                                &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QList<QStringList> expected{{QStringLiteral("ID"), QStringLiteral("V"), QStringLiteral("D")},
                                    {QStringLiteral("1"), QStringLiteral("99999999999.9999"), QStringLiteral("-1234.5")},
                                    {QStringLiteral("2"), QStringLiteral("-0.0001"), QStringLiteral("0.1")},
                                    {QStringLiteral("3"), QStringLiteral("1200"), QStringLiteral("-0.0001")}};
        // The expected numbers take the decimal mark of the reading locale alone; which locale
        // wrote the file must make no difference. The caption row is left as it is.
        for (qsizetype row = 1; row < expected.size(); ++row)
            expected[row].replaceInStrings(QStringLiteral("."), shown.decimalPoint());
        QCOMPARE(rows, expected);
    }

    // A CSV's numbers with the decimal mark of the program that opens it: "." for a reader in
    // English, the locale's "," for one in German; Python's csv reader finds the mark in its cell.
    void csvNumbersReadBackWithTheirDecimalMark_data()
    {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("locale");
        QTest::newRow("point, read in en_US") << "." << "en_US";
        QTest::newRow("comma, read in de_DE") << "," << "de_DE";
    }
    void csvNumbersReadBackWithTheirDecimalMark()
    {
        QFETCH(QString, mark);
        QFETCH(QString, locale);
        // The column T holds a text with a comma and one that looks like a number. Both have to
        // keep their signs whichever decimal mark is chosen.
        const ExportQuery query = gridQuery(QStringLiteral(
            "SELECT 1 AS ID, CAST(123456789.125 AS DOUBLE PRECISION) AS D, CAST(-0.0001 AS NUMERIC(15,4)) AS V, "
            "'a,b' AS T FROM RDB$DATABASE UNION ALL SELECT 2, -1234.5, 99999999999.9999, '1.5' FROM RDB$DATABASE"));
        const Export exported = runExport(QStringLiteral("csv"), query, QStringLiteral("marked-%1.csv").arg(locale),
                                          [&mark](data::TVExport& writer) {
                                              // The decimal mark belongs to the text-like writers,
                                              // so the writer is cast down from the class
                                              // runExport passes. That holds for the CSV target
                                              // used here. The mark is the first character of the
                                              // test's string.
                                              static_cast<data::TVASCIIExport&>(writer).SetDecimalMark(mark.at(0));
                                          });
        QVERIFY2(exported.error.isEmpty(), qPrintable(exported.error));
        QList<QStringList> expected{{QStringLiteral("ID"), QStringLiteral("D"), QStringLiteral("V"), QStringLiteral("T")},
                                    {QStringLiteral("1"), QStringLiteral("123456789.125"), QStringLiteral("-0.0001"), QStringLiteral("a,b")},
                                    {QStringLiteral("2"), QStringLiteral("-1234.5"), QStringLiteral("99999999999.9999"), QStringLiteral("1.5")}};
        // Replaces the point in D and V only. The text 1.5 in the last column is data, not a
        // number, and keeps its point in German as well.
        for (qsizetype row = 1; row < expected.size(); ++row)
            for (qsizetype column = 1; column <= 2; ++column)
                expected[row][column].replace(QStringLiteral("."), mark);
        QString error;
        QCOMPARE(rowsOf(python(CsvReader, {exported.path, QStringLiteral(";")}, &error)), expected);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Placed after the comparison through Python, so without LibreOffice that part has already
        // been checked and only the sheet is skipped.
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QSKIP("soffice (libreoffice-calc-nogui) is not installed: sheets are not read back");
        // Opened as a user opens it (the reader's own language), saved again as shown.
        QTemporaryDir converted;
        // The input filter names semicolon, quote, UTF-8 and the first line to read. No column
        // types are given, so the sheet reads the numbers by its own locale, which is the point of
        // the test.
        const QStringList errors = convertWithOffice({{{QStringLiteral("--infilter=CSV:59,34,76,1"), exported.path},
                                                       QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1,,0,true,true,false")}},
                                                     converted.path(), m_officeProfile.path(), locale + QStringLiteral(".UTF-8"));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        // A CSV converted to CSV keeps its name. The separate output folder keeps the result from
        // falling on the exported file itself.
        const QList<QStringList> rows = rowsOf(python(CsvReader, {QDir(converted.path()).filePath(QFileInfo(exported.path).fileName()),
                                                                  QStringLiteral(";")},
                                                      &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(rows, expected);
    }

    // Stop in the middle, or the rows lost in the middle (the transaction ended): the old file
    // stays and nothing is left beside it.
    void stopAndFailureLeaveTheOldFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("stop");
        // Each target is interrupted in both ways. The four stand for a text file, a sheet, a
        // table that has a memo file beside it, and the script, which is written by another class.
        for (const char* target : {"csv", "xls", "dbf", "insert"}) {
            QTest::addRow("%s, stopped", target) << QString::fromLatin1(target) << true;
            QTest::addRow("%s, transaction ended", target) << QString::fromLatin1(target) << false;
        }
    }
    void stopAndFailureLeaveTheOldFile()
    {
        QFETCH(QString, target);
        QFETCH(bool, stop);
        QTemporaryDir folder;
        const QString name = QStringLiteral("big.") + (target == u"insert" ? QStringLiteral("sql") : target);
        const QString path = m_folder.filePath(name);
        {
            // The block closes the file, so its three bytes are on the disk before the export
            // begins. They are what has to be found there at the end.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        }
        const Export result = runExport(target, gridQuery(QStringLiteral("SELECT * FROM G ORDER BY ID")), name, {}, {},
                                        [this, stop](data::ExportRun& run) {
                                            // Waits until rows have been read, so the interruption
                                            // falls into a running export and not before its
                                            // start. The macro lets the event loop run while it
                                            // waits.
                                            QTRY_VERIFY_WITH_TIMEOUT(run.RowsRead() > 0, 60000);
                                            if (stop) {
                                                // Only a request: the writer learns of it after its
                                                // next record, the script after its next batch of a
                                                // hundred.
                                                run.Stop();
                                                return;
                                            }
                                            // The grid's window commits: the export's cursor closes with it.
                                            m_connection->submit([](model::BackgroundJob& job) {
                                                // The job runs on the shared connection, whose
                                                // transaction also carries the export's cursor.
                                                // Committing ends both, and the export must report
                                                // that instead of taking it for the end of the rows.
                                                job.transaction().commit();
                                                return QVariant();
                                            });
                                        });
        if (stop) {
            // A stop is no error: the run reports it in its first argument and leaves the message
            // empty.
            QVERIFY2(result.stopped && result.error.isEmpty(), qPrintable(result.error));
        } else {
            QVERIFY2(result.error.contains(QStringLiteral("transaction ended")), qPrintable(result.error));
        }
        // Shows that the export was in fact cut short; a complete one would have 20000 records and
        // would prove nothing about the old file.
        QVERIFY(result.records < BigRows);
        QCOMPARE(readAll(path), QByteArray("old"));
        // Looks for the file itself, for hidden files whose names start with a dot and this name,
        // and for the memo file of a dBase table. QDir::Hidden is needed, as names with a leading
        // dot are otherwise not listed. The old file alone may be found.
        QCOMPARE(QDir(m_folder.path()).entryList({name, QStringLiteral(".") + name + QStringLiteral("*"), QStringLiteral("big.fpt")},
                                                 QDir::Files | QDir::Hidden),
                 QStringList{name});
    }
};

// Creates an application object without a GUI. The tests need its event loop for the signals of
// the connection and the runs, but no display.
QTEST_GUILESS_MAIN(ExportDbTest)
#include "tst_exportdb.moc"
