// The spreadsheet, dBase, XML data-packet and clipboard writers on in-memory datasets: the
// spreadsheet's records read back one by one, dBase headers, descriptors and fixed-width
// records, golden files, well-formed XML for awkward names and values, the clipboard text of
// both layouts, stops, and the sheet's row limit.
#include "ExportFixture.h"
#include "XlsReader.h"
#include "data/ExportError.h"
#include "data/TVASCIIExport.h"
#include "data/TVClipboardExport.h"
#include "data/TVDBFExport.h"
#include "data/TVExcelExport.h"
#include "data/TVXMLExport.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <cstring>

using namespace data;
using namespace exportfixture;

namespace {

// ID (integer), NAME (string 30), PRICE (float), MADE (date).
std::unique_ptr<kito::TkitoMemoryDataSet> products(const QList<QList<QVariant>>& rows)
{
    // The values of a row follow the order of these four definitions, and an empty QVariant stands
    // for NULL. The rows go in before Open. The caller owns the dataset that comes back, while
    // Output hands the writer only its address, so it has to live until the last Execute.
    auto dataset = std::make_unique<kito::TkitoMemoryDataSet>(QList<kito::TkitoFieldDef>{
        {QStringLiteral("ID"), TFieldType::ftInteger},
        {QStringLiteral("NAME"), TFieldType::ftString, 30},
        {QStringLiteral("PRICE"), TFieldType::ftFloat},
        {QStringLiteral("MADE"), TFieldType::ftDate}});
    for (const QList<QVariant>& row : rows)
        dataset->AppendRecord(row);
    dataset->Open();
    return dataset;
}

// Joins a writer to a file in its own temporary directory, which is deleted with this object. The
// two callbacks capture this object's address, so it must stay in place and outlive each run of
// the writer. A test therefore declares the writer first, then Output, and reads the file while
// both exist.
struct Output {
    QTemporaryDir dir;
    QString path;
    QStringList events;

    // The formats are set here, so a test that wants its own pictures has to set them after
    // building Output, as excelRecordsInOrder does with the time and the timestamp.
    Output(TVExport& writer, kito::TkitoDataSet& dataset, const QString& name)
    {
        path = dir.filePath(name);
        writer.SetFileName(path);
        writer.SetDataset(&dataset);
        useFixedFormats(writer);
        // Both callbacks write into one list, so comparing it with a single entry proves at once
        // that the right one ran and that the other did not.
        writer.OnEndExport = [this] { events << QStringLiteral("end"); };
        writer.OnStopExport = [this] { events << QStringLiteral("stop"); };
    }
    QByteArray bytes() const { return readAll(path); }
};

// Takes over the writer's OnRecordExported, replacing a handler set before, and keeps a reference
// to the writer. It stays in force for later runs until the handler is set to something else, as
// dbfStopLeavesNoFile does with nullptr.
void stopAfter(TVExport& writer, qint64 stopAt)
{
    writer.OnRecordExported = [&writer, stopAt](qint64 record) {
        // Records count from 1, and the one that triggers the stop is still written: with 2, the
        // first two records come out and the third does not. With 0 no record matches, so the
        // export runs to its end; xmlGoldenPackets uses that for its row without a stop.
        if (record == stopAt)
            writer.Stop();
    };
}

// What xmllint says about the file; nothing when it accepts it. Null when it is missing.
std::optional<QString> xmllintErrors(const QStringList& arguments)
{
    // A missing tool gives an empty optional rather than an error text, so the caller decides:
    // xmlGoldenPackets then leaves out only this check, while xmlReadBackByXmllint skips itself.
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(QStringLiteral("xmllint"), arguments);
    // waitForFinished also returns false when the program could not be started, so that case ends
    // here with a text as well and is not taken for acceptance.
    if (!process.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    // The exit status is added because a failure that prints nothing would otherwise give an empty
    // string, which callers read as acceptance.
    return QString::fromUtf8(process.readAllStandardError())
         + (process.exitCode() != 0 ? QStringLiteral("exit status %1").arg(process.exitCode()) : QString());
}

// The string xmllint --xpath printed, without the line end it adds.
QString xpathResult(QProcess& xmllint)
{
    // The process must have finished before this call, or the output could still be incomplete;
    // the callers wait for that first.
    QString text = QString::fromUtf8(xmllint.readAllStandardOutput());
    // Removes one line feed at most, so a line feed that belongs to the value itself is still
    // there for the comparison.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// One field whose exact value (the ten-thousandths a QTime cannot hold) is given as text.
class ExactTextDataSet : public kito::TkitoMemoryDataSet {
public:
    // Builds the whole dataset: one field V, one record, already open. The exact text is stored
    // before the record is appended, so it is in place whenever the writer asks for it.
    ExactTextDataSet(TFieldType type, const QVariant& value, const QString& exact)
        : TkitoMemoryDataSet({{QStringLiteral("V"), type}}), m_exact(exact)
    {
        AppendRecord({value});
        Open();
    }
    // Overrides only the exact form of the value; the ordinary value still comes from the record.
    // The index needs no check of its own because there is a single field.
    QVariant ExactValue(int index) const override
    {
        // With an exact text of 23:59:59.9995, the record's QTime holds 23:59:59.999 and only this
        // answer carries the last digit. An empty text hands the question back to the base class,
        // so rows without extra digits behave like a plain memory dataset.
        return m_exact.isEmpty() ? TkitoMemoryDataSet::ExactValue(index) : QVariant(m_exact);
    }

private:
    QString m_exact;
};

} // namespace

// Qt Test runs each private slot as a test, and a slot that has a twin ending in _data runs once
// for each row the twin adds. The class has no data members: a test builds its own dataset, writer
// and output, so the tests can run in any order or alone. Columns are fetched by name and type, so
// a change in a _data slot needs the same change in its QFETCH lines.
class ExportPacketsTest : public QObject {
    Q_OBJECT
private slots:
    // --- spreadsheet ---

    void excelRecordsInOrder()
    {
        // The IDs lie just below and above the 16-bit limit and below zero, so the loop further
        // down shows that one kind of number cell carries them all. The second and third rows
        // bring the NULLs and a date too early for a sheet serial.
        auto dataset = products({{65535, QStringLiteral("Widget"), 12.5, QDate(2000, 1, 1)},
                                 {70000, QStringLiteral("Big"), -0.25, QVariant()},
                                 {-1, QVariant(), QVariant(), QDate(1899, 12, 31)}});
        TVExcelExport writer;
        Output output(writer, *dataset, QStringLiteral("sheet.xls"));
        writer.Header() = QStringList{QStringLiteral("first"), QStringLiteral("second")};
        // Two of these lines must have no effect: one has no equals sign and one names a field the
        // dataset lacks. The format list checked below has only 0.000 and @ after the six kinds,
        // which also shows that blanks around the equals sign are dropped.
        writer.UserFormats() = QStringList{QStringLiteral("PRICE = 0.000"), QStringLiteral("nothing"),
                                           QStringLiteral("NAME=@"), QStringLiteral("OTHER=0")};
        TExportFont red;
        red.Color = 255;
        red.Bold = true;
        // The font's colour is turned into a palette entry when it is set: 255 reads back as
        // eclRed a few lines below and appears as 10 in the font record.
        writer.ExcelOptions().SetRowHeaderFont(red);
        // The writer's pictures use nn for minutes and the sheet's use mm, so this has to come out
        // as h:mm AM/PM. The quoted word in the next picture must pass through unchanged.
        writer.Formats().SetTimeFormat(QStringLiteral("h:nn AM/PM"));
        writer.Formats().SetDateTimeFormat(QStringLiteral("yyyy-mm-dd \"at\" hh:nn"));
        QCOMPARE(writer.ExcelOptions().RowHeaderFontColor(), TExcelColor::eclRed);
        QVERIFY(writer.Execute());
        QCOMPARE(output.events, QStringList{"end"});
        const xlsreader::Book book = xlsreader::read(output.bytes());
        // The reader reports damage through error; with that empty, the record lookups that follow
        // rest on a book it could read. Passing the text to QVERIFY2 puts the reason into the test
        // log.
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.globals.first().type, 0x0809);
        QCOMPARE(book.globals.first().word(0), 0x0600);
        QCOMPARE(book.globals.first().word(2), 0x0005);
        QCOMPARE(book.ofType(0x0042, false).first().word(0), 1200); // UTF-16
        QCOMPARE(book.sheet.first().word(2), 0x0010);
        // The globals hold the position of the sheet within the stream. It must match the offset
        // the reader reports, because a program opening the book goes to the sheet through this
        // number.
        QCOMPARE(qint64(book.ofType(0x0085, false).first().dword(0)), book.sheetOffset);

        // Fonts 0 to 3; the header font bold and red.
        const QList<xlsreader::Record> fonts = book.ofType(0x0031, false);
        QCOMPARE(fonts.size(), 4);
        QCOMPARE(fonts[2].word(0), 200);
        QCOMPARE(fonts[2].word(4), 10); // red in the palette
        QCOMPARE(fonts[2].word(6), 700);

        // The six kinds, then the user formats in line order.
        QStringList formats;
        // The numbers given to word and dword are byte offsets. In a format record the character
        // count is at byte 2 and the text starts at byte 5 with two bytes a character.
        for (const xlsreader::Record& record : book.ofType(0x041E, false))
            formats << QString::fromUtf16(reinterpret_cast<const char16_t*>(record.data.constData() + 5), record.word(2));
        // The position in this list is what a data cell's style adds to 18. The date picture at 2
        // gives style 20, 0.000 at 6 gives 24 for PRICE, and @ at 7 gives 25 for NAME. Changing
        // the order or number of the kinds would therefore move the styles expected below.
        QCOMPARE(formats, (QStringList{"0", "General", "yyyy-mm-dd", "h:mm AM/PM", "yyyy-mm-dd \"at\" hh:mm", "General",
                                       "0.000", "@"}));

        // Two header lines: captions on row 2 in the header style, data from row 3.
        QCOMPARE(book.text(0, 0), QStringLiteral("first"));
        QCOMPARE(book.text(1, 0), QStringLiteral("second"));
        QCOMPARE(book.text(2, 1), QStringLiteral("NAME"));
        QCOMPARE(book.cell(2, 1)->style(), 17);
        // The three IDs are in rows 3 to 5 because two header lines and the captions take rows 0
        // to 2.
        for (const auto& [row, value] : {std::pair{3, 65535.0}, std::pair{4, 70000.0}, std::pair{5, -1.0}}) {
            const xlsreader::Record* number = book.cell(row, 0);
            QCOMPARE(number->type, 0x0203);
            QCOMPARE(number->style(), 18); // the integer format
            QCOMPARE(number->number(), value);
        }
        QCOMPARE(book.cell(3, 1)->style(), 18 + 7); // NAME's user format
        QCOMPARE(book.cell(3, 2)->number(), 12.5);
        QCOMPARE(book.cell(3, 2)->style(), 18 + 6); // PRICE's 0.000
        // A sheet counts days so that 1 March 1900 is 61. From there to 1 January 2000 are 36465
        // days, which gives 36526.
        QCOMPARE(book.cell(3, 3)->number(), 36526.0);
        QCOMPARE(book.cell(3, 3)->style(), 18 + 2);
        // Before 1 March 1900 a sheet's serials are not the calendar's: the date is text.
        QCOMPARE(book.text(5, 3), QStringLiteral("1899-12-31"));
        // NULL leaves the cell empty.
        QVERIFY(!book.cell(4, 3));
        QVERIFY(!book.cell(5, 1));
        // This field is one past the last row in use: two header lines, the captions and three
        // records fill rows 0 to 5, so it holds 6.
        QCOMPARE(book.ofType(0x0200, true).first().dword(4), 6u);

        // Widths: NAME from its size, the others from their captions, at least 12.
        const QList<xlsreader::Record> widths = book.ofType(0x007D, true);
        QCOMPARE(widths.size(), 4);
        // Widths are stored in 256ths of a character. NAME has size 30 and gives 7680; the two
        // letters of ID fall short of the minimum, so that column gets 12 characters, or 3072.
        QCOMPARE(widths[1].word(4), 30 * 256);
        QCOMPARE(widths[0].word(4), 12 * 256);
    }

    // An exact number's cell holds the double a sheet reads from its text, the nearest one, not a
    // step beside it.
    void excelExactNumbersAreTheNearestDoubles_data()
    {
        QTest::addColumn<QString>("text");
        // Eleven digits before the point and four after it use all 15 digits of the field declared
        // below.
        QTest::newRow("eleven digits and four decimals") << QStringLiteral("99999999999.9999");
        QTest::newRow("negative") << QStringLiteral("-12345678901.2345");
        QTest::newRow("small") << QStringLiteral("0.0003");
    }
    void excelExactNumbersAreTheNearestDoubles()
    {
        QFETCH(QString, text);
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("V"), TFieldType::ftBCD, 0, 15, 4}});
        // The value goes in as text, so its decimal digits reach the writer without passing
        // through a double first.
        dataset.AppendRecord({text});
        dataset.Open();
        TVExcelExport writer;
        Output output(writer, dataset, QStringLiteral("exact.xls"));
        // Without captions the only record is in row 0, which is where the cell is read below.
        writer.SetColHeaders(false);
        QVERIFY(writer.Execute());
        const xlsreader::Book book = xlsreader::read(output.bytes());
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QVERIFY(book.cell(0, 0));
        // To the bit: QCOMPARE would let doubles a step apart pass.
        const double number = book.cell(0, 0)->number();
        // Both sides must be the same double, so the comparison is exact. Seventeen significant
        // digits are enough to tell any two doubles apart, so the message shows a difference of
        // one step.
        QVERIFY2(number == text.toDouble(), qPrintable(QString::number(number, 'g', 17)));
    }

    void excelNoUserFormatsAndPageTexts()
    {
        auto dataset = products({{1, QStringLiteral("x"), 1.0, QDate(2000, 1, 1)}});
        TVExcelExport writer;
        Output output(writer, *dataset, QStringLiteral("plain.xls"));
        // The text is longer than the 255 characters a page header may hold, and the footer is
        // emptied. Below, the header record must give a length of 255, and the footer record must
        // still be present but carry no data.
        writer.ExcelOptions().PageHeader = QString(300, QLatin1Char('h'));
        writer.ExcelOptions().PageFooter.clear();
        // The first line shows that a field is found whatever the case of its name and the blanks
        // around it. The second has no number, so NAME keeps the 30 characters of its size; the
        // third has no value at all and must not stop the export.
        writer.ColumnsWidth() = QStringList{QStringLiteral(" id = 7"), QStringLiteral("NAME=wide"), QStringLiteral("PRICE")};
        writer.SetColHeaders(false);
        QVERIFY(writer.Execute());
        const xlsreader::Book book = xlsreader::read(output.bytes());
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.ofType(0x0014, true).first().word(0), 255);
        QVERIFY(book.ofType(0x0015, true).first().data.isEmpty());
        // Without user formats an integer cell still has style 18, the same as in
        // excelRecordsInOrder: user formats are added after the fixed kinds and do not shift them.
        QCOMPARE(book.cell(0, 0)->style(), 18);
        QCOMPARE(book.cell(0, 0)->number(), 1.0);
        const QList<xlsreader::Record> widths = book.ofType(0x007D, true);
        QCOMPARE(widths[0].word(4), 7 * 256);
        QCOMPARE(widths[1].word(4), 30 * 256);
    }

    void excelTextFromTheHandler_data()
    {
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("number");
        // An empty replacement tells the handler to leave the text alone. The type column is the
        // record type of the cell: 0x0203 holds a number, 0x00FD a text. In the text row the
        // number is not looked at.
        QTest::newRow("unchanged") << QString() << 0x0203 << 12.5;
        QTest::newRow("a number") << QStringLiteral("7.25") << 0x0203 << 7.25;
        QTest::newRow("not a number") << QStringLiteral("n/a") << 0x00FD << 0.0;
    }
    void excelTextFromTheHandler()
    {
        QFETCH(QString, replacement);
        QFETCH(int, type);
        QFETCH(double, number);
        auto dataset = products({{1, QStringLiteral("x"), 12.5, QDate(2000, 1, 1)}});
        TVExcelExport writer;
        Output output(writer, *dataset, QStringLiteral("handler.xls"));
        // PRICE is the only field exported, so its cell is in column 0 and the handler sees no
        // other field.
        writer.ExportedFields() = QStringList{QStringLiteral("PRICE")};
        writer.SetColHeaders(false);
        // The handler changes the text, and the writer then decides the kind of cell from the
        // result: 7.25 still reads as a number and stays a number cell, while n/a cannot and
        // becomes a text cell.
        writer.OnGetExportText = [&](const kito::TkitoField&, QString& text) {
            if (!replacement.isEmpty())
                text = replacement;
        };
        QVERIFY(writer.Execute());
        const xlsreader::Book book = xlsreader::read(output.bytes());
        const xlsreader::Record* cell = book.cell(0, 0);
        QVERIFY(cell);
        QCOMPARE(cell->type, type);
        if (type == 0x0203)
            QCOMPARE(cell->number(), number);
        else
            QCOMPARE(book.text(0, 0), replacement);
    }

    // A sheet shows a time rounded to what its picture shows: a value with a fraction of a second
    // gets a picture that shows it, never one that rounds it into the next second or day; what a
    // sheet would still show as another day is text.
    void excelFractionsOfASecond_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("exact");      // the dataset's exact text, when it holds more than the value
        QTest::addColumn<QString>("userFormat");
        QTest::addColumn<QString>("picture");    // of the number cell; empty for a text cell
        QTest::addColumn<QString>("text");       // of the text cell
        const int stamp = int(TFieldType::ftDateTime);
        // Times are built in UTC, so a change of the local clock cannot shift or invalidate one of
        // the values near midnight.
        const auto at = [](QDate date, QTime time) { return QVariant(QDateTime(date, time, Qt::UTC)); };
        const QDate day(2026, 12, 16);
        // Shown in whole seconds, 23:59:59.998 would round up to midnight of the next day. Four
        // decimals show it as 59.9980 and keep the day.
        QTest::newRow("timestamp, last millisecond but one") << stamp << at(day, QTime(23, 59, 59, 998)) << QString() << QString()
                                                             << "yyyy-mm-dd hh:mm:ss.0000" << QString();
        QTest::newRow("timestamp, whole second") << stamp << at(day, QTime(23, 59, 59)) << QString() << QString()
                                                 << "yyyy-mm-dd hh:mm:ss" << QString();
        QTest::newRow("time") << int(TFieldType::ftTime) << QVariant(QTime(23, 59, 59, 999)) << QString() << QString()
                              << "hh:mm:ss.0000" << QString();
        // Hundredths would show 0.005 s rounded, so the user's picture is widened to four
        // decimals. The whole-second row above shows the other side: without a fraction the
        // picture stays as it is.
        QTest::newRow("user picture in hundredths") << stamp << at(day, QTime(10, 0, 0, 5)) << QString()
                                                    << "yyyy-mm-dd hh:nn:ss.00" << "yyyy-mm-dd hh:mm:ss.0000" << QString();
        // This row and the next mark the boundary. At 23:59:59.500 rounding to the second reaches
        // the next day, so the cell becomes text cut to the user's picture; at 23:59:59.499 it
        // does not, and the cell remains a number with that picture.
        QTest::newRow("user picture without seconds, last half second")
            << stamp << at(day, QTime(23, 59, 59, 500)) << QString() << "yyyy-mm-dd hh:nn" << QString() << "2026-12-16 23:59";
        QTest::newRow("user picture without seconds, earlier")
            << stamp << at(day, QTime(23, 59, 59, 499)) << QString() << "yyyy-mm-dd hh:nn" << "yyyy-mm-dd hh:mm" << QString();
        // The value holds 999 ms and the exact text adds another half millisecond. The text cell
        // must show all four decimals, which proves that the writer asked for the exact value.
        QTest::newRow("last half millisecond of a day") << stamp << at(day, QTime(23, 59, 59, 999))
                                                        << "2026-12-16 23:59:59.9995" << QString() << QString()
                                                        << "2026-12-16 23:59:59.9995";
        // The day number has seven digits here, 2958465, and a millisecond is about 0.0000000116
        // of a day, so its first digit comes only in the fifteenth place. The fraction would not
        // survive as a number, so the value is written as text.
        QTest::newRow("late timestamp whose fraction a sheet loses")
            << stamp << at(QDate(9999, 12, 31), QTime(12, 0, 0, 1)) << QString() << QString() << QString()
            << "9999-12-31 12:00:00.001";
    }
    void excelFractionsOfASecond()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(QString, exact);
        QFETCH(QString, userFormat);
        QFETCH(QString, picture);
        QFETCH(QString, text);
        ExactTextDataSet dataset(TFieldType(type), value, exact);
        TVExcelExport writer;
        Output output(writer, dataset, QStringLiteral("fractions.xls"));
        writer.SetColHeaders(false);
        if (!userFormat.isEmpty())
            writer.UserFormats() = QStringList{QStringLiteral("V=") + userFormat};
        QVERIFY(writer.Execute());
        const xlsreader::Book book = xlsreader::read(output.bytes());
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        const xlsreader::Record* cell = book.cell(0, 0);
        QVERIFY(cell);
        // An empty picture in the data row means that a text cell is expected, and the format
        // search below does not apply to it.
        if (picture.isEmpty()) {
            QCOMPARE(book.text(0, 0), text);
            return;
        }
        QCOMPARE(cell->type, 0x0203);
        // Stays empty when no format record matches the cell, and the comparison at the end then
        // fails.
        QString shown;
        for (const xlsreader::Record& record : book.ofType(0x041E, false)) {
            // Format numbers start at 164 and data styles at 18, and both rise together. The first
            // user format is number 170 and style 24: 170 - 164 and 24 - 18 are both 6.
            if (record.word(0) - 164 == cell->style() - 18)
                shown = QString::fromUtf16(reinterpret_cast<const char16_t*>(record.data.constData() + 5), record.word(2));
        }
        QCOMPARE(shown, picture);
    }

    void excelStopStillEndsTheSheet()
    {
        auto dataset = products({{1, QStringLiteral("a"), 1.0, QDate(2000, 1, 1)}, {2, QStringLiteral("b"), 2.0, QVariant()},
                                 {3, QStringLiteral("c"), 3.0, QVariant()}});
        TVExcelExport writer;
        Output output(writer, *dataset, QStringLiteral("stop.xls"));
        // The footer would follow the last record, so a stopped sheet that still wrote it would
        // have a cell in row 3. The last check below rules that out along with the third record.
        writer.Footer() = QStringList{QStringLiteral("not written")};
        stopAfter(writer, 2);
        // Into a file, a stopped export leaves none.
        QVERIFY(writer.Execute());
        // A stopped run reports only the stop and not the end as well.
        QCOMPARE(output.events, QStringList{"stop"});
        QVERIFY(!QFile::exists(output.path));
        // Hidden files are listed too, so a temporary file left beside the target would be found.
        QCOMPARE(QDir(output.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // On a device the sheet still ends whole.
        QBuffer device;
        QVERIFY(device.open(QIODevice::ReadWrite));
        // The same writer runs again with its stop handler still set, but the device now receives
        // the output instead of the file.
        writer.SetOutputDevice(&device);
        QVERIFY(writer.Execute());
        const xlsreader::Book book = xlsreader::read(device.data());
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        // The last record of the sheet must be its end record. Row 0 holds the captions, so the
        // two records written before the stop are in rows 1 and 2.
        QCOMPARE(book.sheet.last().type, 0x000A);
        QVERIFY(book.cell(2, 0));
        QVERIFY(!book.cell(3, 0));
    }

    void excelSheetEndsAtItsLastRow()
    {
        auto dataset = std::make_unique<kito::TkitoMemoryDataSet>(QList<kito::TkitoFieldDef>{
            {QStringLiteral("N"), TFieldType::ftInteger}, {QStringLiteral("T"), TFieldType::ftString, 80}});
        // The 60 characters in each row make the file large enough for the size check below. A
        // shorter text could leave the extended allocation table untested.
        const QString text(60, QLatin1Char('t'));
        // Five records more than MaxRow, numbered from 0. The captions take row 0, so the last
        // MaxRow rows of the sheet are filled and exactly five records find no place.
        for (int n = 0; n < TVExcelExport::MaxRow + 5; ++n)
            dataset->AppendRecord({n, text});
        dataset->Open();
        TVExcelExport writer;
        Output output(writer, *dataset, QStringLiteral("full.xls"));
        QVERIFY(writer.Execute());
        // Row 0 holds the captions: rows 1 to 65535 take 65535 of the 65540 records.
        QCOMPARE(writer.RowsLeftOut(), 5);
        // One allocation sector has 512 bytes and holds 128 entries of four bytes, each describing
        // one 512-byte sector. So 109 of them cover 109 * 128 * 512 = 7143424 bytes, and the file
        // must be larger for the extension to be in use.
        const QByteArray bytes = output.bytes();
        // Past 109 allocation sectors the table goes on in its extension.
        QVERIFY(bytes.size() > 109 * 128 * 512);
        const xlsreader::Book book = xlsreader::read(bytes);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        const xlsreader::Record* last = book.cell(TVExcelExport::MaxRow, 0);
        QVERIFY(last);
        // N starts at 0 in row 1, so the value in a row is one less than its number: row 65535
        // holds 65534.
        QCOMPARE(last->number(), double(TVExcelExport::MaxRow - 1));
        QCOMPARE(book.text(0, 0), QStringLiteral("N"));
    }

    void excelTextIsUnicodeAndWhole()
    {
        // Every script in one sheet, whatever the encoding box said; a text longer than a cell
        // is cut and counted; texts cross the shared strings' record boundaries.
        const QString mixed = QStringLiteral("Grüße Привет Ωμέγα 日本語 😀 \"q\";\r\n\tend");
        const QString longText = QString(40000, QLatin1Char('x'));
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("V"), TFieldType::ftString, 0}});
        dataset.AppendRecord({mixed});
        dataset.AppendRecord({longText});
        // Many separate texts make the shared strings run over several records. The last of them,
        // n = 2999, is in row 3002, after the captions, the mixed text and the long one.
        for (int n = 0; n < 3000; ++n)
            dataset.AppendRecord({QStringLiteral("row %1 Ж").arg(n)});
        dataset.Open();
        TVExcelExport writer;
        Output output(writer, dataset, QStringLiteral("unicode.xls"));
        // This code page lacks most of the mixed text's characters. The text has to come back
        // whole all the same, so the setting must have no influence on the sheet.
        writer.SetCodePage(QStringLiteral("windows-1252"));
        QVERIFY(writer.Execute());
        QCOMPARE(writer.ValuesCut(), 1);
        const xlsreader::Book book = xlsreader::read(output.bytes());
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.text(1, 0), mixed);
        QCOMPARE(book.text(2, 0), longText.left(TVExcelExport::MaxCellCharacters));
        QCOMPARE(book.text(3002, 0), QStringLiteral("row 2999 Ж"));
    }

    void lineBreaksOfLineFormatsAreCounted_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("text table") << int(TASCIIExportType::etTxt);
        QTest::newRow("DIF") << int(TASCIIExportType::etDIF);
    }
    void lineBreaksOfLineFormatsAreCounted()
    {
        // A value whose lines a format joins is changed: the run says how many were.
        QFETCH(int, type);
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("V"), TFieldType::ftString, 40}});
        // Two of the four values contain line breaks; the plain one and the NULL must not count.
        for (const QVariant& value : {QVariant(QStringLiteral("first\r\nsecond")), QVariant(QStringLiteral("plain")),
                                      QVariant(), QVariant(QStringLiteral("a\nb\rc"))})
            dataset.AppendRecord({value});
        dataset.Open();
        TVASCIIExport writer;
        writer.SetExportType(TASCIIExportType(type));
        Output output(writer, dataset, QStringLiteral("lines.out"));
        QVERIFY(writer.Execute());
        // Values are counted, not breaks: the last value has two breaks and adds one. A CR LF pair
        // becomes a single blank, so the text below is "first second" with one space.
        QCOMPARE(writer.LineBreaksJoined(), 2);
        const QByteArray bytes = output.bytes();
        QVERIFY2(bytes.contains("first second"), bytes.constData());
        QVERIFY2(bytes.contains("a b c"), bytes.constData());
        // A second run counts anew.
        QVERIFY(writer.Execute());
        // Two again and not four, so the count restarts with each Execute and describes the last
        // run only.
        QCOMPARE(writer.LineBreaksJoined(), 2);
    }

    // A SYLK cell keeps its line feeds (as a sheet writes them); what it cannot keep (a CR, a
    // control character, a character of no code page it is written in) is counted.
    void sylkKeepsLineFeedsAndCountsWhatItCannotWrite_data()
    {
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<qint64>("notExact");
        // The three are the two values with a CR and the one with the bell character. In
        // windows-1252 the Cyrillic text with the emoji is the fourth, since that page has none of
        // its letters; the German text with the euro sign fits both.
        QTest::newRow("UTF-8") << QString() << qint64(3);
        QTest::newRow("windows-1252") << QStringLiteral("windows-1252") << qint64(4);
    }
    void sylkKeepsLineFeedsAndCountsWhatItCannotWrite()
    {
        QFETCH(QString, codePage);
        QFETCH(qint64, notExact);
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("V"), TFieldType::ftString, 40}});
        // The captions are on line Y1, so these seven values belong to Y2 to Y8 in this order. The
        // NULL would be Y4, which must be missing from the file without moving the later values
        // up.
        for (const QVariant& value : {QVariant(QStringLiteral("first\r\nsecond")), QVariant(QStringLiteral("one\ntwo;three")),
                                      QVariant(), QVariant(QStringLiteral("a\nb\rc")), QVariant(QStringLiteral("bell\x07")),
                                      QVariant(QStringLiteral("Жук 😀")), QVariant(QStringLiteral("Grüße \"€\"\ttab"))})
            dataset.AppendRecord({value});
        dataset.Open();
        TVASCIIExport writer;
        writer.SetExportType(TASCIIExportType::etSYLK);
        writer.SetCodePage(codePage);
        Output output(writer, dataset, QStringLiteral("lines.slk"));
        QVERIFY(writer.Execute());
        QCOMPARE(writer.ValuesNotExact(), notExact);
        // Nothing is joined here, as the cell keeps its line feeds; the lost CR is counted by
        // ValuesNotExact instead.
        QCOMPARE(writer.LineBreaksJoined(), 0);
        // For the code page run, Latin-1 maps each byte to one character, which is enough to
        // search for the ASCII parts. It does not give the euro sign back, so the German text is
        // compared as raw bytes further down.
        const QString text = codePage.isEmpty() ? QString::fromUtf8(output.bytes()) : QString::fromLatin1(output.bytes());
        // A line feed inside a cell is written as an escape character, a blank and a colon, and a
        // CR LF pair gives just one of these.
        QVERIFY2(text.contains(QStringLiteral("C;X1;Y2;K\"first\x1b :second\"")), qPrintable(text));
        // The semicolon separates the fields of a SYLK line, so one inside a value has to be
        // doubled or the cell would end early.
        QVERIFY2(text.contains(QStringLiteral("C;X1;Y3;K\"one\x1b :two;;three\"")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral(";Y4;")), qPrintable(text)); // NULL: no cell
        QVERIFY2(text.contains(QStringLiteral("C;X1;Y5;K\"a\x1b :b\x1b :c\"")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("C;X1;Y6;K\"bell?\"")), qPrintable(text));
        if (codePage.isEmpty()) {
            QVERIFY2(text.contains(QStringLiteral("C;X1;Y7;K\"Жук 😀\"")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("C;X1;Y8;K\"Grüße \"€\"\ttab\"")), qPrintable(text));
        } else {
            // One question mark for each missing character: three for the letters and one for the
            // emoji, although a QString holds the emoji as two units.
            QVERIFY2(text.contains(QStringLiteral("C;X1;Y7;K\"??? ?\"")), qPrintable(text));
            // The literal is split after \xdf because the e that follows is also a hexadecimal
            // digit and would be read as part of the escape.
            QVERIFY(output.bytes().contains("C;X1;Y8;K\"Gr\xfc\xdf" "e \"\x80\"\ttab\""));
        }
        // A second run counts anew.
        QVERIFY(writer.Execute());
        QCOMPARE(writer.ValuesNotExact(), notExact);
    }

    // DIF names no encoding either: its texts go in the chosen code page, a character the code
    // page lacks as "?", and each value so written is counted, never stopped on.
    void difWritesTheCodePageAndCountsWhatItCannot_data()
    {
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<qint64>("notExact");
        QTest::addColumn<QByteArray>("cyrillic");
        QTest::addColumn<QByteArray>("latin");
        // UTF-8 can write both texts, so nothing is counted.
        QTest::newRow("UTF-8") << QString() << qint64(0) << QStringLiteral("\"Привет 😀\"").toUtf8()
                               << QStringLiteral("\"Zoë €\"").toUtf8();
        // The Cyrillic text loses all its letters but counts once, because the count is of values.
        // The second text fits this code page, its euro sign being byte 80.
        QTest::newRow("windows-1252") << QStringLiteral("windows-1252") << qint64(1) << QByteArray("\"?????? ?\"")
                                      << QByteArray("\"Zo\xeb \x80\"");
        // Both values lose something here, the first its emoji and the second its ë. The euro sign
        // has a different byte than in windows-1252, which shows that the chosen page is really
        // used.
        QTest::newRow("windows-1251") << QStringLiteral("windows-1251") << qint64(2)
                                      << QByteArray("\"\xcf\xf0\xe8\xe2\xe5\xf2 ?\"") << QByteArray("\"Zo? \x88\"");
    }
    void difWritesTheCodePageAndCountsWhatItCannot()
    {
        QFETCH(QString, codePage);
        QFETCH(qint64, notExact);
        QFETCH(QByteArray, cyrillic);
        QFETCH(QByteArray, latin);
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("V"), TFieldType::ftString, 40}});
        for (const QVariant& value : {QVariant(QStringLiteral("Привет 😀")), QVariant(QStringLiteral("Zoë €")), QVariant()})
            dataset.AppendRecord({value});
        dataset.Open();
        TVASCIIExport writer;
        writer.SetExportType(TASCIIExportType::etDIF);
        writer.SetCodePage(codePage);
        Output output(writer, dataset, QStringLiteral("texts.dif"));
        QVERIFY(writer.Execute());
        QCOMPARE(writer.ValuesNotExact(), notExact);
        const QByteArray bytes = output.bytes();
        // BOT opens a row and 1,0 announces a text, so searching for the whole sequence also
        // proves that the value is a cell of its own row.
        QVERIFY2(bytes.contains("BOT\r\n1,0\r\n" + cyrillic + "\r\n"), bytes.constData());
        QVERIFY2(bytes.contains("BOT\r\n1,0\r\n" + latin + "\r\n"), bytes.constData());
        // The NULL is the last record and is written as an empty text, right before the end mark.
        // It does not count as inexact.
        QVERIFY2(bytes.endsWith("BOT\r\n1,0\r\n\"\"\r\n-1,0\r\nEOD\r\n"), bytes.constData());
        // A second run counts anew.
        QVERIFY(writer.Execute());
        QCOMPARE(writer.ValuesNotExact(), notExact);
    }

    // --- dBase ---

    void dbfHeaderAndRecords()
    {
        auto dataset = products({{1, QStringLiteral("Widget"), 1234.5, QDate(2026, 12, 14)},
                                 {QVariant(), QVariant(), QVariant(), QVariant()}});
        TVDBFExport writer;
        Output output(writer, *dataset, QStringLiteral("products.dbf"));
        // The header contains the export date, so a fixed one keeps the bytes equal to the golden
        // file on any day.
        writer.SetExportDate(QDate(2026, 12, 15));
        QVERIFY(writer.Execute());
        const QByteArray bytes = output.bytes();
        QVERIFY(matchesGolden(bytes, QStringLiteral("products.dbf")));
        // A double takes 20 characters: its shortest exact text, whatever its decimals.
        const int record = 1 + 11 + 30 + 20 + 8;
        // The header takes 32 bytes, four descriptors of 32 and a closing byte, 161 in all. Two
        // records of 70 bytes and the end byte make 302. The leading 1 in the record length is the
        // flag byte before the first field.
        QCOMPARE(bytes.size(), 161 + 2 * record + 1);
        // The date takes three bytes after the first: the year less 1900, the month and the day.
        // 2026-12-15 gives 126, 12 and 15, or 7e 0c 0f.
        QCOMPARE(bytes.left(4), QByteArray("\x03\x7e\x0c\x0f", 4));
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), 2u);
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 8), 161);
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 10), record);
        QCOMPARE(bytes[29], char(0x03));
        // Name, type, length, decimals and offset of each field. An offset is the sum of the
        // lengths before it, not counting the flag byte: 0, 11, 41 and 61.
        const QList<std::tuple<QByteArray, char, int, int, int>> descriptors{
            {"ID", 'N', 11, 0, 0}, {"NAME", 'C', 30, 0, 11}, {"PRICE", 'N', 20, 10, 41}, {"MADE", 'D', 8, 0, 61}};
        for (int index = 0; index < descriptors.size(); ++index) {
            const QByteArray descriptor = bytes.mid(32 + 32 * index, 32);
            const auto& [name, type, length, decimals, offset] = descriptors[index];
            // The name field is 11 bytes and must be filled with zero bytes to its end, so no
            // stray bytes follow a short name.
            QCOMPARE(descriptor.left(11), name + QByteArray(11 - name.size(), 0));
            QCOMPARE(descriptor[11], type);
            QCOMPARE(qFromLittleEndian<quint32>(descriptor.constData() + 12), quint32(offset));
            QCOMPARE(int(quint8(descriptor[16])), length);
            QCOMPARE(int(descriptor[17]), decimals);
        }
        QCOMPARE(bytes[160], char(0x0D));
        // Numbers are aligned right and texts left. PRICE has 20 characters with ten decimals, so
        // 1234.5 becomes 1234.5000000000 after five blanks.
        QCOMPARE(bytes.mid(161, record), QByteArray(" " "          1" "Widget                        " "     1234.5000000000" "20261214"));
        // A NULL of each of these types is a field of blanks, so the whole second record is blank,
        // its flag byte included.
        QCOMPARE(bytes.mid(161 + record, record), QByteArray(record, ' '));
        QCOMPARE(bytes.back(), char(0x1A));
    }

    void dbfFieldsOfEveryKind()
    {
        auto dataset = std::make_unique<kito::TkitoMemoryDataSet>(QList<kito::TkitoFieldDef>{
            {QStringLiteral("A_VERY_LONG_NAME_ONE"), TFieldType::ftLargeint},
            {QStringLiteral("A_VERY_LONG_NAME_TWO"), TFieldType::ftBoolean},
            {QStringLiteral("AMOUNT"), TFieldType::ftBCD, 0, 18, 4},
            {QStringLiteral("NOTES"), TFieldType::ftMemo},
            {QStringLiteral("DATA"), TFieldType::ftBlob},
            {QStringLiteral("AT"), TFieldType::ftTime},
            {QStringLiteral("STAMP"), TFieldType::ftDateTime}});
        // The smallest 64-bit integer needs 20 characters with its sign, so it fills its column
        // completely. The blob contains a zero byte and 1A, the byte that ends a table, to show
        // that neither cuts it short.
        dataset->AppendRecord({QVariant::fromValue(std::numeric_limits<qint64>::min()), true,
                               QStringLiteral("99999999999999.9999"), QStringLiteral("a long memo text"),
                               QByteArray("\x01\x1a\x00\x02", 4), QTime(10, 11, 12, 13), QDateTime(QDate(1999, 1, 2), QTime(23, 59))});
        dataset->AppendRecord({QVariant(), false, QStringLiteral("-0.0001"), QString(""), QVariant(), QVariant(), QVariant()});
        dataset->Open();
        TVDBFExport writer;
        Output output(writer, *dataset, QStringLiteral("kinds.dbf"));
        // Naming the fields fixes their order and makes sure that the memo and the blob are in the
        // table, whatever is exported by default.
        writer.ExportedFields() = QStringList{"A_VERY_LONG_NAME_ONE", "A_VERY_LONG_NAME_TWO", "AMOUNT", "NOTES", "DATA", "AT", "STAMP"};
        QVERIFY(writer.Execute());
        const QByteArray bytes = output.bytes();
        QCOMPARE(bytes[0], char(0xF5)); // with a memo file
        // Names are cut to ten characters, which would make the first two both A_VERY_LON. The
        // second is cut to eight instead and gets _2, so that the names stay distinct.
        QCOMPARE(bytes.mid(32, 11), QByteArray("A_VERY_LON\0", 11));
        QCOMPARE(bytes.mid(64, 11), QByteArray("A_VERY_L_2\0", 11));
        QCOMPARE(bytes.mid(96 + 11, 1), QByteArray("N"));
        QCOMPARE(int(bytes[96 + 16]), 20); // NUMERIC(18,4) whole: 18 digits, a point and a sign
        QCOMPARE(int(bytes[96 + 17]), 4);
        // The flag byte and the seven fields in order, 99 bytes in all. The memo and the blob take
        // ten characters each, because the table holds only their block numbers.
        const int recordLength = 1 + 20 + 1 + 20 + 10 + 10 + 13 + 24;
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 10), recordLength);
        // Seven descriptors of 32 bytes, the 32-byte header before them and the closing byte: the
        // first record starts at 257.
        const int header = 32 * 7 + 33;
        // The memos in blocks of 64 bytes after the 512-byte header: 8, 9 and 10.
        QCOMPARE(bytes.mid(header, recordLength),
                 QByteArray(" -9223372036854775808T 99999999999999.9999         8         9"
                            "10:11:12.013 1999-01-02 23:59:00     "));
        // The empty memo still gets a block of its own, number 10, while the NULL blob leaves its
        // ten characters blank. This keeps an empty text apart from a NULL.
        QCOMPARE(bytes.mid(header + recordLength, recordLength),
                 QByteArray(" " + QByteArray(20, ' ') + "F" + QByteArray(13, ' ') + "-0.0001" + "        10"
                            + QByteArray(10 + 13 + 24, ' ')));
        const QByteArray memo = readAll(output.dir.filePath(QStringLiteral("kinds.fpt")));
        // The memo file starts with the next free block, 11 after blocks 8 to 10. Its numbers are
        // big-endian, unlike those of the table.
        QCOMPARE(qFromBigEndian<quint32>(memo.constData()), 11u);
        QCOMPARE(qFromBigEndian<quint16>(memo.constData() + 6), 64);
        // Each memo starts with eight bytes: a kind, 1 for text and 2 for binary data, and the
        // length of what follows, here 16. The length lets the blob below keep its zero byte.
        QCOMPARE(memo.mid(8 * 64, 8 + 16), QByteArray("\0\0\0\x01\0\0\0\x10" "a long memo text", 24));
        QCOMPARE(memo.mid(9 * 64, 8 + 4), QByteArray("\0\0\0\x02\0\0\0\x04\x01\x1a\x00\x02", 12));
        QCOMPARE(memo.mid(10 * 64, 8), QByteArray("\0\0\0\x01\0\0\0\0", 8));
        // The last memo is filled up to a whole block although it has only its eight bytes, so the
        // file ends exactly where the next free block would begin.
        QCOMPARE(memo.size(), 11 * 64);
    }

    void dbfValueThatCannotBeWrittenStops_data()
    {
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("why");
        // The shortest exact text of this value, -2.2250738585072014e-308, has 24 characters, four
        // more than the column. Writing fewer digits would change the value, so the export stops.
        QTest::newRow("a double wider than 20 characters") << QVariant(-2.2250738585072014e-308) << QStringLiteral("b")
                                                           << QStringLiteral("wider than the 20 characters");
        QTest::newRow("a character the code page lacks") << QVariant(2.0) << QStringLiteral("b \u0416")
                                                         << QStringLiteral("U+0416");
    }
    void dbfValueThatCannotBeWrittenStops()
    {
        QFETCH(QVariant, price);
        QFETCH(QString, name);
        QFETCH(QString, why);
        // The bad value is in the second record, so the first has already been handled when the
        // error comes. That is what makes the check for half-written output meaningful.
        auto dataset = products({{1, QStringLiteral("a"), 1.0, QVariant()}, {2, name, price, QVariant()}});
        TVDBFExport writer;
        Output output(writer, *dataset, QStringLiteral("wide.dbf"));
        {
            // An older file is in place before the export. The inner block closes it, so its
            // content is on disk before the writer starts.
            QFile old(output.path);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        }
        try {
            // A try block is used because the message itself is checked: it must name the record
            // and give the reason.
            writer.Execute();
            QFAIL("the export went on");
        } catch (const ExportError& error) {
            QVERIFY2(error.message().contains(QLatin1String("Record 2")) && error.message().contains(why),
                     qPrintable(error.message()));
        }
        // Nothing half-written: the old file stays, alone.
        QCOMPARE(output.bytes(), QByteArray("old"));
        QCOMPARE(QDir(output.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"wide.dbf"});
    }

    // Columns past the sheet's last are counted, not written; a dBase record past 65535 bytes
    // is refused before the file exists.
    void widthsBeyondWhatTheFormatsHold()
    {
        QList<kito::TkitoFieldDef> definitions;
        QList<QVariant> values;
        // 300 fields of 254 bytes make a record of over 76000 bytes, beyond the dBase limit, and
        // 44 columns more than the 256 a sheet has. One dataset thus serves both formats.
        for (int column = 0; column < 300; ++column) {
            definitions.append({QStringLiteral("C%1").arg(column), TFieldType::ftString, 254});
            values << QStringLiteral("v%1").arg(column);
        }
        kito::TkitoMemoryDataSet dataset(definitions);
        dataset.AppendRecord(values);
        dataset.Open();
        TVExcelExport sheet;
        Output sheetOutput(sheet, dataset, QStringLiteral("wide.xls"));
        QVERIFY(sheet.Execute());
        QCOMPARE(sheet.ColumnsLeftOut(), 44);
        const xlsreader::Book book = xlsreader::read(sheetOutput.bytes());
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.text(1, 255), QStringLiteral("v255"));
        QCOMPARE(book.ofType(0x007D, true).size(), 256);
        QCOMPARE(book.ofType(0x007D, true).last().word(0), 255);
        // The widest column needs 254 * 256 = 65024 in a 16-bit field, so it is still stored
        // without wrapping round.
        QCOMPARE(book.ofType(0x007D, true).last().word(4), 254 * 256);

        TVDBFExport table;
        Output tableOutput(table, dataset, QStringLiteral("wide.dbf"));
        QVERIFY_THROWS_EXCEPTION(ExportError, table.Execute());
        QVERIFY(!QFile::exists(tableOutput.path));
    }

    void dbfStopLeavesNoFile()
    {
        auto dataset = std::make_unique<kito::TkitoMemoryDataSet>(QList<kito::TkitoFieldDef>{
            {QStringLiteral("ID"), TFieldType::ftInteger}, {QStringLiteral("NOTES"), TFieldType::ftMemo}});
        for (int n = 1; n <= 3; ++n)
            dataset->AppendRecord({n, QStringLiteral("memo %1").arg(n)});
        dataset->Open();
        TVDBFExport writer;
        Output output(writer, *dataset, QStringLiteral("stop.dbf"));
        // The memo field is named explicitly so that the run has a second file to clean up.
        writer.ExportedFields() = QStringList{"ID", "NOTES"};
        stopAfter(writer, 2);
        // Neither the table nor its memo file.
        QVERIFY(writer.Execute());
        QCOMPARE(output.events, QStringList{"stop"});
        QCOMPARE(QDir(output.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // Run to its end, both come together.
        writer.OnRecordExported = nullptr;
        QVERIFY(writer.Execute());
        QCOMPARE(QDir(output.dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"stop.dbf", "stop.fpt"}));
    }

    // --- XML data packet ---

    void xmlGoldenPackets_data()
    {
        QTest::addColumn<bool>("headers");
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<QString>("golden");
        QTest::newRow("customers") << true << 0 << QStringLiteral("customers.xml");
        // The stop value has three uses in the test: it selects the record, decides whether a
        // device is used, and picks the expected event.
        QTest::newRow("no metadata, stopped") << false << 1 << QStringLiteral("stop.xml");
    }
    void xmlGoldenPackets()
    {
        QFETCH(bool, headers);
        QFETCH(int, stopAt);
        QFETCH(QString, golden);
        auto dataset = customers();
        TVXMLExport writer;
        Output output(writer, *dataset, QStringLiteral("packet.xml"));
        writer.SetColHeaders(headers);
        // The caption contains angle brackets and quotes, so the golden file also covers escaping
        // in the field list.
        writer.Captions() = QStringList{QStringLiteral("NAME=Customer <\"name\">")};
        stopAfter(writer, stopAt);
        // A stopped packet is well-formed on a device; into a file it is not written.
        QFile device(output.path);
        // The device writes to the same path as the file export, so the golden comparison and
        // xmllint read one place in both cases.
        if (stopAt) {
            QVERIFY(device.open(QIODevice::ReadWrite | QIODevice::Truncate));
            writer.SetOutputDevice(&device);
        }
        QVERIFY(writer.Execute());
        // Closing writes out what the QFile still buffers before the file is read back. In the run
        // without a stop it was never opened, and close then does nothing.
        device.close();
        QCOMPARE(output.events, QStringList{stopAt ? "stop" : "end"});
        QVERIFY(matchesGolden(output.bytes(), golden));
        const auto errors = xmllintErrors({QStringLiteral("--noout"), output.path});
        if (errors)
            QVERIFY2(errors->isEmpty(), qPrintable(*errors));
    }

    void xmlDeclarations_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<bool>("standAlone");
        QTest::addColumn<QByteArray>("declaration");
        QTest::addColumn<QByteArray>("value");
        // Without an encoding the declaration names none, and an XML reader then assumes UTF-8, so
        // the value has to be in UTF-8.
        QTest::newRow("defaults") << QString() << true << QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?>")
                                  << QByteArray("\xd0\x9f\xd1\x80\xd0\xb8");
        QTest::newRow("windows-1251") << QStringLiteral("windows-1251") << false
                                      << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\" standalone=\"no\"?>")
                                      << QByteArray("\xcf\xf0\xe8");
    }
    void xmlDeclarations()
    {
        QFETCH(QString, encoding);
        QFETCH(bool, standAlone);
        QFETCH(QByteArray, declaration);
        QFETCH(QByteArray, value);
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("V"), TFieldType::ftString, 10}});
        dataset.AppendRecord({QStringLiteral("При")});
        dataset.Open();
        TVXMLExport writer;
        Output output(writer, dataset, QStringLiteral("declared.xml"));
        writer.XMLOptions().Encoding = encoding;
        writer.XMLOptions().StandAlone = standAlone;
        writer.SetColHeaders(false);
        QVERIFY(writer.Execute());
        // The whole file is compared, which also fixes the CR LF line ends and shows that without
        // headers the rows follow the root element directly.
        QCOMPARE(output.bytes(), declaration + "\r\n<DATAPACKET Version=\"2.0\">\r\n<ROWDATA>\r\n<ROW V=\"" + value
                                     + "\"/>\r\n</ROWDATA>\r\n</DATAPACKET>\r\n");
    }

    void xmlUnknownEncodingIsRefused()
    {
        auto dataset = customers();
        TVXMLExport writer;
        Output output(writer, *dataset, QStringLiteral("refused.xml"));
        writer.XMLOptions().Encoding = QStringLiteral("no-such-encoding");
        // The refusal has to come before the target is created; the next line checks that no file
        // appeared.
        QVERIFY_THROWS_EXCEPTION(ExportError, writer.Execute());
        QVERIFY(!QFile::exists(output.path));
    }

    void xmlNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("xmlName");
        QTest::newRow("plain") << "NAME" << "NAME";
        // A character that a name may not contain becomes _x, its code in four hexadecimal digits
        // and _. The dollar sign has code 24, which gives _x0024_.
        QTest::newRow("dollar") << "RDB$DB_KEY" << "RDB_x0024_DB_KEY";
        QTest::newRow("blank") << "MY FIELD" << "MY_x0020_FIELD";
        // An XML name cannot start with a digit, but digits may follow, so only the first
        // character is encoded. The next row leaves the digit, the dot and the hyphen inside a
        // name alone.
        QTest::newRow("leading digit") << "1ST" << "_x0031_ST";
        QTest::newRow("digit inside") << "A1.B-C" << "A1.B-C";
        QTest::newRow("Cyrillic") << "ИМЯ" << "ИМЯ";
        // XML itself would accept the colon, but it separates a namespace prefix from a name, so a
        // plain field would look prefixed.
        QTest::newRow("colon") << "A:B" << "A_x003A_B";
        QTest::newRow("empty") << "" << "_";
    }
    void xmlNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, xmlName);
        QCOMPARE(TVXMLExport::XmlName(name), xmlName);
    }

    void xmlEscaping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("markup") << "a&b \"c\" <d>" << "a&amp;b &quot;c&quot; &lt;d&gt;";
        // An XML reader turns plain line breaks and tabs in an attribute into blanks. Written as
        // references they come back unchanged.
        QTest::newRow("line breaks and tab") << "1\r\n2\t3" << "1&#13;&#10;2&#9;3";
        QTest::newRow("control character") << QStringLiteral("x\x01y") << "x?y";
        // Values are written between double quotes, so the apostrophe cannot end one and needs no
        // reference.
        QTest::newRow("apostrophe stays") << "it's" << "it's";
        QTest::newRow("pair outside the BMP stays") << QStringLiteral("a\U0001F600b") << QStringLiteral("a\U0001F600b");
        // Half of a surrogate pair is no character and cannot be encoded, so it is replaced, while
        // the complete pair in the row above has to stay together.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << "?";
    }
    void xmlEscaping()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(TVXMLExport::Escape(text), escaped);
    }

    void xmlReadBackByXmllint_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("cyrillicName");
        QTest::newRow("UTF-8") << QString() << QStringLiteral("ИМЯ_x0020_ПОЛЯ");
        QTest::newRow("windows-1251") << QStringLiteral("windows-1251") << QStringLiteral("ИМЯ_x0020_ПОЛЯ");
        // Characters the code page lacks: references in values, encoded in names.
        QTest::newRow("windows-1252") << QStringLiteral("windows-1252")
                                      << QStringLiteral("_x0418__x041C__x042F__x0020__x041F__x041E__x041B__x042F_");
    }
    void xmlReadBackByXmllint()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, cyrillicName);
        if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
            QSKIP("xmllint (libxml2-utils) is not installed");
        QStringList values{QStringLiteral("Tom & \"Jerry\""), QStringLiteral("line 1\r\nline 2\tend"),
                           QStringLiteral("Привет <мир> \U0001F600"), QStringLiteral("ctl\u0001\u001B\u001Fx")};
        // The first two fields have the same name on purpose: an element may not carry an
        // attribute twice, so the second must come out with _2 at its end.
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("RDB$DB_KEY"), TFieldType::ftString, 40},
                                          {QStringLiteral("RDB$DB_KEY"), TFieldType::ftString, 40},
                                          {QStringLiteral("ИМЯ ПОЛЯ"), TFieldType::ftString, 40},
                                          {QStringLiteral("CONTROL"), TFieldType::ftString, 40}});
        dataset.AppendRecord({values[0], values[1], values[2], values[3]});
        dataset.Open();
        TVXMLExport writer;
        Output output(writer, dataset, QStringLiteral("values.xml"));
        writer.XMLOptions().Encoding = encoding;
        QVERIFY(writer.Execute());
        // XML holds no control character but the tab and the line breaks: "?" stands for them,
        // and the value is named.
        values[3] = QStringLiteral("ctl???x");
        // Three characters are replaced, but they belong to one value, and the count is of values.
        QCOMPARE(writer.AlteredValues(), 1);
        QCOMPARE(writer.AlteredFields(), QStringList{QStringLiteral("CONTROL")});
        const auto errors = xmllintErrors({QStringLiteral("--noout"), output.path});
        QVERIFY2(errors && errors->isEmpty(), qPrintable(errors.value_or(QString())));
        const QStringList attributes{QStringLiteral("RDB_x0024_DB_KEY"), QStringLiteral("RDB_x0024_DB_KEY_2"), cyrillicName,
                                     QStringLiteral("CONTROL")};
        // Reading through xmllint shows that escapes, references and encoding lead back to the
        // original text, so the comparison does not depend on how the writer spelled them.
        for (int index = 0; index < attributes.size(); ++index) {
            QProcess xmllint;
            xmllint.start(QStringLiteral("xmllint"),
                          {QStringLiteral("--xpath"), QStringLiteral("string(/DATAPACKET/ROWDATA/ROW/@%1)").arg(attributes[index]),
                           output.path});
            QVERIFY(xmllint.waitForFinished(60000));
            QCOMPARE(xpathResult(xmllint), values[index]);
        }
        // The field list names the field as its rows' attribute, and its caption as it stands.
        for (const auto& [attribute, expected] : {std::pair{QStringLiteral("FieldName"), cyrillicName},
                                                  std::pair{QStringLiteral("DisplayLabel"), QStringLiteral("ИМЯ ПОЛЯ")}}) {
            // XPath counts from 1, so this is the third field, the one with the Cyrillic name.
            QProcess label;
            label.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"),
                                                    QStringLiteral("string(//FIELD[3]/@%1)").arg(attribute), output.path});
            QVERIFY(label.waitForFinished(60000));
            QCOMPARE(xpathResult(label), expected);
        }
    }

    // --- clipboard text ---

    void clipboardLayouts_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("headers");
        QTest::addColumn<QString>("text");
        QTest::newRow("separated") << int(TExportType::etSeparated) << true << "ID,NAME\r\n7,a\r\n8,abc\r\n";
        // A column is as wide as its longest entry, captions included, with two blanks before it
        // and values aligned right. ID is two wide, so 7 has three blanks before it. NAME is four
        // wide, so a has five.
        QTest::newRow("fixed") << int(TExportType::etFixed) << true << "  ID  NAME\r\n   7     a\r\n   8   abc\r\n";
        // Without captions the widths come from the values alone: one for ID and three for NAME.
        QTest::newRow("fixed, no captions") << int(TExportType::etFixed) << false << "  7    a\r\n  8  abc\r\n";
        // A separator, a quote or a line break inside a value is quoted as CSV quotes it, so that
        // a paste keeps rows and columns; the fixed layout shows values as the grid does, a line
        // break or a tab as its symbol.
        QTest::newRow("separated, awkward values") << int(TExportType::etSeparated) << true
            << "ID,NAME\r\n7,\"a,b\"\r\n8,\"say \"\"hi\"\"\"\r\n9,\"two\r\nlines\"\r\n10,\"tab\there\"\r\n"
               // An empty text is quoted, NULL is nothing.
               "11,\"\"\r\n12,\r\n";
        // The fixed layout counts columns as a reader of fixed-width text does: an emoji takes two.
        QTest::newRow("fixed, an emoji") << int(TExportType::etFixed) << true
                                         << QStringLiteral("  ID  NAME\r\n   7    😀\r\n   8   abc\r\n");
        QTest::newRow("fixed, awkward values") << int(TExportType::etFixed) << true
            << QStringLiteral("  ID        NAME\r\n   7         a,b\r\n   8    say \"hi\"\r\n   9  two\u240D\u240Alines\r\n"
                              "  10    tab\u2409here\r\n  11            \r\n  12      <null>\r\n");
    }
    void clipboardLayouts()
    {
        QFETCH(int, layout);
        QFETCH(bool, headers);
        QFETCH(QString, text);
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("ID"), TFieldType::ftInteger}, {QStringLiteral("NAME"), TFieldType::ftString, 10}});
        // The name of the data row selects the records, so renaming a row or adding one with
        // "awkward" or "emoji" in its name changes the dataset it runs on.
        if (QByteArray(QTest::currentDataTag()).contains("awkward")) {
            dataset.AppendRecord({7, QStringLiteral("a,b")});
            dataset.AppendRecord({8, QStringLiteral("say \"hi\"")});
            dataset.AppendRecord({9, QStringLiteral("two\r\nlines")});
            dataset.AppendRecord({10, QStringLiteral("tab\there")});
            dataset.AppendRecord({11, QString(QLatin1String(""))});
            dataset.AppendRecord({12, QVariant()});
        } else {
            dataset.AppendRecord({7, QByteArray(QTest::currentDataTag()).contains("emoji") ? QStringLiteral("😀") : QStringLiteral("a")});
            dataset.AppendRecord({8, QStringLiteral("abc")});
        }
        dataset.Open();
        TVClipboardExport writer;
        writer.SetDataset(&dataset);
        useFixedFormats(writer);
        writer.SetExportType(TExportType(layout));
        writer.SetColHeaders(headers);
        // The fixed layout shows NULL as the grid does.
        writer.SetNullText(QStringLiteral("<null>"));
        QStringList published;
        // The writer publishes through this function, so the test collects the text instead of
        // touching a real clipboard.
        writer.SetClipboardText = [&](const QString& clipboard) { published << clipboard; };
        QVERIFY(writer.Execute());
        // The list must have exactly one entry: the text is handed over whole and once, not line
        // by line.
        QCOMPARE(published, QStringList{text});
    }

    void clipboardEmptyDatasetAndStops_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<QString>("text");
        // The expected text gives the order: title, header lines, a blank line, captions, records,
        // footer. The rows with a stop lack the footer but keep everything before it, including
        // the record at which the stop came.
        QTest::newRow("empty") << int(TExportType::etSeparated) << 0 << 0 << "Title\r\nhead\r\n\r\nID\r\nfoot\r\n";
        QTest::newRow("empty, fixed") << int(TExportType::etFixed) << 0 << 0 << "Title\r\nhead\r\n\r\n    ID\r\nfoot\r\n";
        QTest::newRow("separated stop") << int(TExportType::etSeparated) << 3 << 2 << "Title\r\nhead\r\n\r\nID\r\n1\r\n2\r\n";
        QTest::newRow("fixed stop") << int(TExportType::etFixed) << 3 << 2 << "Title\r\nhead\r\n\r\n    ID\r\n     1\r\n     2\r\n";
    }
    void clipboardEmptyDatasetAndStops()
    {
        QFETCH(int, layout);
        QFETCH(int, rows);
        QFETCH(int, stopAt);
        QFETCH(QString, text);
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("ID"), TFieldType::ftInteger}});
        for (int n = 1; n <= rows; ++n)
            dataset.AppendRecord({n});
        dataset.Open();
        TVClipboardExport writer;
        writer.SetDataset(&dataset);
        writer.SetTitle(QStringLiteral("Title"));
        writer.Header() = QStringList{QStringLiteral("head")};
        writer.Footer() = QStringList{QStringLiteral("foot")};
        writer.SetExportType(TExportType(layout));
        // Four blanks before the column instead of two. The caption ID makes it two wide, so a
        // one-digit value in the fixed layout has five blanks before it.
        writer.SetSpacing(4);
        QStringList events;
        writer.OnStopExport = [&] { events << QStringLiteral("stop"); };
        writer.OnEndExport = [&] { events << QStringLiteral("end"); };
        const auto stop = [&writer, stopAt](qint64 record) {
            if (record == stopAt)
                writer.Stop();
        };
        // The fixed layout needs the widths of the values before it can write its first line, so
        // the stop is placed where records are fetched. The separated layout is stopped as records
        // are exported.
        if (layout == int(TExportType::etFixed))
            writer.OnRecordFetched = stop;
        else
            writer.OnRecordExported = stop;
        QStringList published;
        writer.SetClipboardText = [&](const QString& clipboard) { published << clipboard; };
        QVERIFY(writer.Execute());
        // A stopped run still publishes the text collected so far, unlike an export into a file,
        // which leaves nothing behind.
        QCOMPARE(published, QStringList{text});
        QCOMPARE(events, QStringList{stopAt ? "stop" : "end"});
    }
};

// The runner creates no GUI application, so nothing here may depend on one; the clipboard tests
// replace the publishing function for that reason too. The moc output is included below because
// the class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(ExportPacketsTest)
#include "tst_exportpackets.moc"
