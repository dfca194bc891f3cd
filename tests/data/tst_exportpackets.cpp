// The spreadsheet, dBase, XML data-packet and clipboard writers on in-memory datasets: the
// spreadsheet's records read back one by one, dBase headers, descriptors and fixed-width
// records, golden files, well-formed XML for awkward names and values, the clipboard text of
// both layouts, stops, and the sheet's row limit.
#include "ExportFixture.h"
#include "data/ExportError.h"
#include "data/TVClipboardExport.h"
#include "data/TVDBFExport.h"
#include "data/TVExcelExport.h"
#include "data/TVXMLExport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <cstring>

using namespace data;
using namespace exportfixture;

namespace {

struct XlsRecord {
    int type = 0;
    QByteArray data;

    int word(int offset) const { return qFromLittleEndian<quint16>(data.constData() + offset); }
    int row() const { return word(0); }
    int column() const { return word(2); }
    int style() const { return quint8(data[4]) - 64; }
    double number() const
    {
        double value = 0;
        std::memcpy(&value, data.constData() + 7, 8);
        return qFromLittleEndian(value);
    }
    // The text of a LABEL or of a length-prefixed record starting at `offset`.
    QByteArray text(int offset = 7) const { return data.mid(offset + 1, quint8(data[offset])); }
};

// The records of a BIFF file; an empty list when a length runs past the end.
QList<XlsRecord> xlsRecords(const QByteArray& bytes)
{
    QList<XlsRecord> records;
    qsizetype at = 0;
    while (at + 4 <= bytes.size()) {
        const int type = qFromLittleEndian<quint16>(bytes.constData() + at);
        const int length = qFromLittleEndian<quint16>(bytes.constData() + at + 2);
        if (at + 4 + length > bytes.size())
            return {};
        records.append({type, bytes.mid(at + 4, length)});
        at += 4 + length;
    }
    return at == bytes.size() ? records : QList<XlsRecord>{};
}

QList<XlsRecord> ofType(const QList<XlsRecord>& records, int type)
{
    QList<XlsRecord> found;
    for (const XlsRecord& record : records) {
        if (record.type == type)
            found << record;
    }
    return found;
}

const XlsRecord* cellAt(const QList<XlsRecord>& records, int row, int column)
{
    for (const XlsRecord& record : records) {
        if (record.type >= 2 && record.type <= 4 && record.row() == row && record.column() == column)
            return &record;
    }
    return nullptr;
}

// ID (integer), NAME (string 30), PRICE (float), MADE (date).
std::unique_ptr<kito::TkitoMemoryDataSet> products(const QList<QList<QVariant>>& rows)
{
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

struct Output {
    QTemporaryDir dir;
    QString path;
    QStringList events;

    Output(TVExport& writer, kito::TkitoDataSet& dataset, const QString& name)
    {
        path = dir.filePath(name);
        writer.SetFileName(path);
        writer.SetDataset(&dataset);
        useFixedFormats(writer);
        writer.OnEndExport = [this] { events << QStringLiteral("end"); };
        writer.OnStopExport = [this] { events << QStringLiteral("stop"); };
    }
    QByteArray bytes() const { return readAll(path); }
};

void stopAfter(TVExport& writer, qint64 stopAt)
{
    writer.OnRecordExported = [&writer, stopAt](qint64 record) {
        if (record == stopAt)
            writer.Stop();
    };
}

// What xmllint says about the file; nothing when it accepts it. Null when it is missing.
std::optional<QString> xmllintErrors(const QStringList& arguments)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(QStringLiteral("xmllint"), arguments);
    if (!process.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    return QString::fromUtf8(process.readAllStandardError())
         + (process.exitCode() != 0 ? QStringLiteral("exit status %1").arg(process.exitCode()) : QString());
}

// The string xmllint --xpath printed, without the line end it adds.
QString xpathResult(QProcess& xmllint)
{
    QString text = QString::fromUtf8(xmllint.readAllStandardOutput());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace

class ExportPacketsTest : public QObject {
    Q_OBJECT
private slots:
    // --- spreadsheet ---

    void excelRecordsInOrder()
    {
        auto dataset = products({{65535, QStringLiteral("Widget"), 12.5, QDate(2000, 1, 1)},
                                 {70000, QStringLiteral("Big"), -0.25, QVariant()},
                                 {-1, QVariant(), QVariant(), QDate(1899, 12, 31)}});
        TVExcelExport writer;
        Output output(writer, *dataset, QStringLiteral("sheet.xls"));
        writer.Header() = QStringList{QStringLiteral("first"), QStringLiteral("second")};
        writer.UserFormats() = QStringList{QStringLiteral("PRICE = 0.000"), QStringLiteral("nothing"),
                                           QStringLiteral("NAME=@"), QStringLiteral("OTHER=0")};
        TExportFont red;
        red.Color = 255;
        red.Bold = true;
        writer.ExcelOptions().SetRowHeaderFont(red);
        writer.Formats().SetTimeFormat(QStringLiteral("h:nn AM/PM"));
        writer.Formats().SetDateTimeFormat(QStringLiteral("yyyy-mm-dd \"at\" hh:nn"));
        QCOMPARE(writer.ExcelOptions().RowHeaderFontColor(), TExcelColor::eclRed);
        QVERIFY(writer.Execute());
        QCOMPARE(output.events, QStringList{"end"});
        const QList<XlsRecord> records = xlsRecords(output.bytes());
        QVERIFY(!records.isEmpty());
        QCOMPARE(records.first().type, 0x0009);
        QCOMPARE(records.first().data, QByteArray("\x00\x00\x10\x00", 4));
        QCOMPARE(records[1].type, 0x0042);
        QCOMPARE(records[1].word(0), 1252);
        QCOMPARE(records.last().type, 0x000A);

        // Types in file order, cells and widths folded.
        QList<int> order;
        for (const XlsRecord& record : records) {
            const int type = record.type >= 2 && record.type <= 4 ? 2 : record.type;
            if (order.isEmpty() || order.last() != type)
                order << type;
        }
        QCOMPARE(order, (QList<int>{0x0009, 0x0042, 0x0200, 0x0031, 0x0015, 0x001E, 0x0043, 2, 0x0024, 0x000A}));

        const QList<XlsRecord> fonts = ofType(records, 0x0031);
        QCOMPARE(fonts.size(), 3);
        QCOMPARE(fonts[2].word(0), 200);
        QCOMPARE(fonts[2].word(2), 1);
        QCOMPARE(fonts[2].text(4), QByteArray("Arial"));

        // General, the two user formats in line order, the six kinds, the header colour.
        QByteArrayList formats;
        for (const XlsRecord& record : ofType(records, 0x001E))
            formats << record.text(0);
        QCOMPARE(formats, (QByteArrayList{"General", "0.000", "@", "#,###,##0", "#,###,##0.00", "yyyy-mm-dd", "h:mm AM/PM",
                                          "yyyy-mm-dd \"at\" hh:mm", writer.Formats().CurrencyFormat().toLatin1(),
                                          "[Red]General"}));
        const QList<XlsRecord> styles = ofType(records, 0x0043);
        QCOMPARE(styles.size(), 11);
        QCOMPARE(styles[0].data, QByteArray("\x01\x00\x40\x00", 4));
        QCOMPARE(styles[1].data, QByteArray("\x02\x00\x40\x00", 4));
        QCOMPARE(styles[2].data, QByteArray("\x01\x00\x41\x00", 4)); // PRICE's 0.000
        QCOMPARE(styles[4].data, QByteArray("\x01\x00\x43\x00", 4)); // integers
        QCOMPARE(styles[10].data, QByteArray("\x02\x00\x49\x00", 4)); // red header

        // Two header lines: captions on row 2 in style U+8, data from row 3.
        QCOMPARE(cellAt(records, 0, 0)->text(), QByteArray("first"));
        QCOMPARE(cellAt(records, 1, 0)->text(), QByteArray("second"));
        QCOMPARE(cellAt(records, 2, 1)->text(), QByteArray("NAME"));
        QCOMPARE(cellAt(records, 2, 1)->style(), 10);
        const XlsRecord* small = cellAt(records, 3, 0);
        QCOMPARE(small->type, 2);
        QCOMPARE(small->style(), 4);
        QCOMPARE(small->word(7), 65535);
        for (const auto& [row, value] : {std::pair{4, 70000.0}, std::pair{5, -1.0}}) {
            const XlsRecord* number = cellAt(records, row, 0);
            QCOMPARE(number->type, 3);
            QCOMPARE(number->style(), 0);
            QCOMPARE(number->number(), value);
        }
        QCOMPARE(cellAt(records, 3, 1)->style(), 3); // NAME's user format
        QCOMPARE(cellAt(records, 3, 2)->number(), 12.5);
        QCOMPARE(cellAt(records, 3, 2)->style(), 2);
        QCOMPARE(cellAt(records, 3, 3)->number(), 36526.0);
        QCOMPARE(cellAt(records, 3, 3)->style(), 6);
        QCOMPARE(cellAt(records, 5, 3)->number(), 1.0);
        const XlsRecord* nullDate = cellAt(records, 4, 3);
        QCOMPARE(nullDate->type, 4);
        QCOMPARE(nullDate->text(), QByteArray());
        QCOMPARE(nullDate->style(), 0);

        // Widths: NAME from its size, the others from their captions, at least 12.
        const QList<XlsRecord> widths = ofType(records, 0x0024);
        QCOMPARE(widths.size(), 4);
        QCOMPARE(widths[1].data, QByteArray("\x01\x01\x00\x1e", 4));
        QCOMPARE(widths[0].word(2), 12 * 256);
    }

    void excelNoUserFormatsAndPageTexts()
    {
        auto dataset = products({{1, QStringLiteral("x"), 1.0, QDate(2000, 1, 1)}});
        TVExcelExport writer;
        Output output(writer, *dataset, QStringLiteral("plain.xls"));
        writer.ExcelOptions().PageHeader = QString(300, QLatin1Char('h'));
        writer.ExcelOptions().PageFooter.clear();
        writer.ColumnsWidth() = QStringList{QStringLiteral(" id = 7"), QStringLiteral("NAME=wide"), QStringLiteral("PRICE")};
        writer.SetColHeaders(false);
        QVERIFY(writer.Execute());
        const QList<XlsRecord> records = xlsRecords(output.bytes());
        QVERIFY(!records.isEmpty());
        QCOMPARE(ofType(records, 0x0014).first().text(0), QByteArray(255, 'h'));
        QVERIFY(ofType(records, 0x0015).isEmpty());
        QCOMPARE(ofType(records, 0x0043).size(), 8);
        QCOMPARE(cellAt(records, 0, 0)->style(), 2);
        QCOMPARE(cellAt(records, 0, 0)->word(7), 1);
        const QList<XlsRecord> widths = ofType(records, 0x0024);
        QCOMPARE(widths[0].word(2), 7 * 256);
        QCOMPARE(widths[1].word(2), 30 * 256);
    }

    void excelTextFromTheHandler_data()
    {
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("number");
        QTest::newRow("unchanged") << QString() << 3 << 12.5;
        QTest::newRow("a number") << QStringLiteral("7.25") << 3 << 7.25;
        QTest::newRow("not a number") << QStringLiteral("n/a") << 4 << 0.0;
    }
    void excelTextFromTheHandler()
    {
        QFETCH(QString, replacement);
        QFETCH(int, type);
        QFETCH(double, number);
        auto dataset = products({{1, QStringLiteral("x"), 12.5, QDate(2000, 1, 1)}});
        TVExcelExport writer;
        Output output(writer, *dataset, QStringLiteral("handler.xls"));
        writer.ExportedFields() = QStringList{QStringLiteral("PRICE")};
        writer.SetColHeaders(false);
        writer.OnGetExportText = [&](const kito::TkitoField&, QString& text) {
            if (!replacement.isEmpty())
                text = replacement;
        };
        QVERIFY(writer.Execute());
        const QList<XlsRecord> records = xlsRecords(output.bytes());
        const XlsRecord* cell = cellAt(records, 0, 0);
        QVERIFY(cell);
        QCOMPARE(cell->type, type);
        if (type == 3)
            QCOMPARE(cell->number(), number);
        else
            QCOMPARE(cell->text(), replacement.toLatin1());
    }

    void excelStopStillEndsTheSheet()
    {
        auto dataset = products({{1, QStringLiteral("a"), 1.0, QDate(2000, 1, 1)}, {2, QStringLiteral("b"), 2.0, QVariant()},
                                 {3, QStringLiteral("c"), 3.0, QVariant()}});
        TVExcelExport writer;
        Output output(writer, *dataset, QStringLiteral("stop.xls"));
        writer.Footer() = QStringList{QStringLiteral("not written")};
        stopAfter(writer, 2);
        QVERIFY(writer.Execute());
        QCOMPARE(output.events, QStringList{"stop"});
        const QList<XlsRecord> records = xlsRecords(output.bytes());
        QVERIFY(!records.isEmpty());
        QCOMPARE(records.last().type, 0x000A);
        QVERIFY(cellAt(records, 2, 0));
        QVERIFY(!cellAt(records, 3, 0));
        // The widths of a stop come from the captions alone.
        QCOMPARE(ofType(records, 0x0024)[0].word(2), 2 * 256);
    }

    void excelSheetEndsAtItsLastRow()
    {
        auto dataset = std::make_unique<kito::TkitoMemoryDataSet>(QList<kito::TkitoFieldDef>{{QStringLiteral("N"), TFieldType::ftInteger}});
        for (int n = 0; n < TVExcelExport::MaxRow + 5; ++n)
            dataset->AppendRecord({n});
        dataset->Open();
        TVExcelExport writer;
        Output output(writer, *dataset, QStringLiteral("full.xls"));
        QVERIFY(writer.Execute());
        // Row 0 holds the captions: rows 1 to 65535 take 65535 of the 65540 records.
        QCOMPARE(writer.RowsLeftOut(), 5);
        const QList<XlsRecord> records = xlsRecords(output.bytes());
        QVERIFY(!records.isEmpty());
        const XlsRecord* last = cellAt(records, TVExcelExport::MaxRow, 0);
        QVERIFY(last);
        QCOMPARE(last->word(7), TVExcelExport::MaxRow - 1);
        QCOMPARE(cellAt(records, 0, 0)->text(), QByteArray("N"));
    }

    void excelCodePages_data()
    {
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<int>("number");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("default") << QString() << 1252 << QByteArray("Gr\xfc\xdf" "e");
        QTest::newRow("Cyrillic") << QStringLiteral("windows-1251") << 1251 << QByteArray("\xcf\xf0\xe8");
        QTest::newRow("multi-byte") << QStringLiteral("UTF-8") << 0 << QByteArray();
    }
    void excelCodePages()
    {
        QFETCH(QString, codePage);
        QFETCH(int, number);
        QFETCH(QByteArray, bytes);
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("V"), TFieldType::ftString, 10}});
        dataset.AppendRecord({number == 1251 ? QStringLiteral("При") : QStringLiteral("Grüße")});
        dataset.Open();
        TVExcelExport writer;
        Output output(writer, dataset, QStringLiteral("code.xls"));
        writer.SetCodePage(codePage);
        if (number == 0) {
            QVERIFY_THROWS_EXCEPTION(ExportError, writer.Execute());
            QVERIFY(!QFile::exists(output.path));
            return;
        }
        QVERIFY(writer.Execute());
        const QList<XlsRecord> records = xlsRecords(output.bytes());
        QCOMPARE(ofType(records, 0x0042).first().word(0), number);
        QCOMPARE(cellAt(records, 1, 0)->text(), bytes);
    }

    // --- dBase ---

    void dbfHeaderAndRecords()
    {
        auto dataset = products({{1, QStringLiteral("Widget"), 1234.5, QDate(2026, 12, 14)},
                                 {QVariant(), QVariant(), QVariant(), QVariant()}});
        TVDBFExport writer;
        Output output(writer, *dataset, QStringLiteral("products.dbf"));
        writer.SetExportDate(QDate(2026, 12, 15));
        QVERIFY(writer.Execute());
        const QByteArray bytes = output.bytes();
        QVERIFY(matchesGolden(bytes, QStringLiteral("products.dbf")));
        QCOMPARE(bytes.size(), 161 + 2 * 65 + 1);
        QCOMPARE(bytes.left(4), QByteArray("\x03\x7e\x0c\x0f", 4));
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), 2u);
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 8), 161);
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 10), 65);
        QCOMPARE(bytes[29], char(0x03));
        const QList<std::tuple<QByteArray, char, int, int, int>> descriptors{
            {"ID", 'N', 11, 0, 0}, {"NAME", 'C', 30, 0, 11}, {"PRICE", 'N', 15, 4, 41}, {"MADE", 'D', 8, 0, 56}};
        for (int index = 0; index < descriptors.size(); ++index) {
            const QByteArray descriptor = bytes.mid(32 + 32 * index, 32);
            const auto& [name, type, length, decimals, offset] = descriptors[index];
            QCOMPARE(descriptor.left(11), name + QByteArray(11 - name.size(), 0));
            QCOMPARE(descriptor[11], type);
            QCOMPARE(qFromLittleEndian<quint32>(descriptor.constData() + 12), quint32(offset));
            QCOMPARE(int(quint8(descriptor[16])), length);
            QCOMPARE(int(descriptor[17]), decimals);
        }
        QCOMPARE(bytes[160], char(0x0D));
        QCOMPARE(bytes.mid(161, 65), QByteArray(" " "          1" "Widget                        " "      1234.5000" "20261214"));
        QCOMPARE(bytes.mid(226, 65), QByteArray(65, ' '));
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
        dataset->AppendRecord({QVariant::fromValue(std::numeric_limits<qint64>::min()), true, QStringLiteral("-0.00005"),
                               QStringLiteral("a long memo text"), QByteArray("\x01\x02"), QTime(10, 11, 12, 13),
                               QDateTime(QDate(1999, 1, 2), QTime(23, 59))});
        dataset->AppendRecord({QVariant(), false, QStringLiteral("123456789.1"), QVariant(), QVariant(), QVariant(), QVariant()});
        dataset->Open();
        TVDBFExport writer;
        Output output(writer, *dataset, QStringLiteral("kinds.dbf"));
        writer.ExportedFields() = QStringList{"A_VERY_LONG_NAME_ONE", "A_VERY_LONG_NAME_TWO", "AMOUNT", "NOTES", "DATA", "AT", "STAMP"};
        QVERIFY(writer.Execute());
        const QByteArray bytes = output.bytes();
        QCOMPARE(bytes.mid(32, 11), QByteArray("A_VERY_LON\0", 11));
        QCOMPARE(bytes.mid(64, 11), QByteArray("A_VERY_L_2\0", 11));
        const int recordLength = 1 + 20 + 1 + 15 + 10 + 10 + 12 + 8;
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 10), recordLength);
        const int header = 32 * 7 + 33;
        QCOMPARE(bytes.mid(header, recordLength),
                 QByteArray(" -9223372036854775808T        -0.0001a long mem          10:11:12.01319990102"));
        QCOMPARE(bytes.mid(header + recordLength, recordLength),
                 QByteArray(" " + QByteArray(20, ' ') + "F" + " 123456789.1000" + QByteArray(10 + 10 + 12 + 8, ' ')));
    }

    void dbfNumberWiderThanItsFieldStops()
    {
        auto dataset = products({{1, QStringLiteral("a"), 1.0, QVariant()}, {2, QStringLiteral("b"), 1e15, QVariant()}});
        TVDBFExport writer;
        Output output(writer, *dataset, QStringLiteral("wide.dbf"));
        try {
            writer.Execute();
            QFAIL("the export went on");
        } catch (const ExportError& error) {
            QVERIFY2(error.message().contains(QLatin1String("PRICE")) && error.message().contains(QLatin1String("record 2")),
                     qPrintable(error.message()));
        }
        const QByteArray bytes = output.bytes();
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), 1u);
        QCOMPARE(bytes.size(), 161 + 65);
    }

    // Columns past the sheet's last are counted, not written; a dBase record past 65535 bytes
    // is refused before the file exists.
    void widthsBeyondWhatTheFormatsHold()
    {
        QList<kito::TkitoFieldDef> definitions;
        QList<QVariant> values;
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
        const QList<XlsRecord> records = xlsRecords(sheetOutput.bytes());
        QCOMPARE(cellAt(records, 1, 255)->text(), QByteArray("v255"));
        QCOMPARE(ofType(records, 0x0024).size(), 256);
        QCOMPARE(ofType(records, 0x0024).last().data, QByteArray("\xff\xff\x00\xfe", 4));

        TVDBFExport table;
        Output tableOutput(table, dataset, QStringLiteral("wide.dbf"));
        QVERIFY_THROWS_EXCEPTION(ExportError, table.Execute());
        QVERIFY(!QFile::exists(tableOutput.path));
    }

    void dbfStopLeavesACountedFile()
    {
        auto dataset = products({{1, QStringLiteral("a"), 1.0, QVariant()}, {2, QStringLiteral("b"), 2.0, QVariant()},
                                 {3, QStringLiteral("c"), 3.0, QVariant()}});
        TVDBFExport writer;
        Output output(writer, *dataset, QStringLiteral("stop.dbf"));
        stopAfter(writer, 2);
        QVERIFY(writer.Execute());
        QCOMPARE(output.events, QStringList{"stop"});
        const QByteArray bytes = output.bytes();
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), 2u);
        QCOMPARE(bytes.size(), 161 + 2 * 65);
        QVERIFY(bytes.back() != char(0x1A));
    }

    // --- XML data packet ---

    void xmlGoldenPackets_data()
    {
        QTest::addColumn<bool>("headers");
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<QString>("golden");
        QTest::newRow("customers") << true << 0 << QStringLiteral("customers.xml");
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
        writer.Captions() = QStringList{QStringLiteral("NAME=Customer <\"name\">")};
        stopAfter(writer, stopAt);
        QVERIFY(writer.Execute());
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
        QCOMPARE(output.bytes(), declaration + "\r\n<DATAPACKET Version=\"2.0\">\r\n<ROWDATA>\r\n<ROW V=\"" + value
                                     + "\"/>\r\n</ROWDATA>\r\n</DATAPACKET>\r\n");
    }

    void xmlUnknownEncodingIsRefused()
    {
        auto dataset = customers();
        TVXMLExport writer;
        Output output(writer, *dataset, QStringLiteral("refused.xml"));
        writer.XMLOptions().Encoding = QStringLiteral("no-such-encoding");
        QVERIFY_THROWS_EXCEPTION(ExportError, writer.Execute());
        QVERIFY(!QFile::exists(output.path));
    }

    void xmlNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("xmlName");
        QTest::newRow("plain") << "NAME" << "NAME";
        QTest::newRow("dollar") << "RDB$DB_KEY" << "RDB_x0024_DB_KEY";
        QTest::newRow("blank") << "MY FIELD" << "MY_x0020_FIELD";
        QTest::newRow("leading digit") << "1ST" << "_x0031_ST";
        QTest::newRow("digit inside") << "A1.B-C" << "A1.B-C";
        QTest::newRow("Cyrillic") << "ИМЯ" << "ИМЯ";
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
        QTest::newRow("line breaks and tab") << "1\r\n2\t3" << "1&#13;&#10;2&#9;3";
        QTest::newRow("control character") << QStringLiteral("x\x01y") << "x?y";
        QTest::newRow("apostrophe stays") << "it's" << "it's";
        QTest::newRow("pair outside the BMP stays") << QStringLiteral("a\U0001F600b") << QStringLiteral("a\U0001F600b");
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
        const QStringList values{QStringLiteral("Tom & \"Jerry\""), QStringLiteral("line 1\r\nline 2\tend"),
                                 QStringLiteral("Привет <мир> \U0001F600")};
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("RDB$DB_KEY"), TFieldType::ftString, 40},
                                          {QStringLiteral("RDB$DB_KEY"), TFieldType::ftString, 40},
                                          {QStringLiteral("ИМЯ ПОЛЯ"), TFieldType::ftString, 40}});
        dataset.AppendRecord({values[0], values[1], values[2]});
        dataset.Open();
        TVXMLExport writer;
        Output output(writer, dataset, QStringLiteral("values.xml"));
        writer.XMLOptions().Encoding = encoding;
        QVERIFY(writer.Execute());
        const auto errors = xmllintErrors({QStringLiteral("--noout"), output.path});
        QVERIFY2(errors && errors->isEmpty(), qPrintable(errors.value_or(QString())));
        const QStringList attributes{QStringLiteral("RDB_x0024_DB_KEY"), QStringLiteral("RDB_x0024_DB_KEY_2"), cyrillicName};
        for (int index = 0; index < attributes.size(); ++index) {
            QProcess xmllint;
            xmllint.start(QStringLiteral("xmllint"),
                          {QStringLiteral("--xpath"), QStringLiteral("string(/DATAPACKET/ROWDATA/ROW/@%1)").arg(attributes[index]),
                           output.path});
            QVERIFY(xmllint.waitForFinished(60000));
            QCOMPARE(xpathResult(xmllint), values[index]);
        }
        QProcess label;
        label.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"),
                                                QStringLiteral("string(//FIELD[3]/@FieldName)"), output.path});
        QVERIFY(label.waitForFinished(60000));
        QCOMPARE(xpathResult(label), QStringLiteral("ИМЯ ПОЛЯ"));
    }

    // --- clipboard text ---

    void clipboardLayouts_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("headers");
        QTest::addColumn<QString>("text");
        QTest::newRow("separated") << int(TExportType::etSeparated) << true << "ID,NAME\r\n7,a\r\n8,abc\r\n";
        QTest::newRow("fixed") << int(TExportType::etFixed) << true << "  ID  NAME\r\n   7     a\r\n   8   abc\r\n";
        QTest::newRow("fixed, no captions") << int(TExportType::etFixed) << false << "  7    a\r\n  8  abc\r\n";
    }
    void clipboardLayouts()
    {
        QFETCH(int, layout);
        QFETCH(bool, headers);
        QFETCH(QString, text);
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("ID"), TFieldType::ftInteger}, {QStringLiteral("NAME"), TFieldType::ftString, 10}});
        dataset.AppendRecord({7, QStringLiteral("a")});
        dataset.AppendRecord({8, QStringLiteral("abc")});
        dataset.Open();
        TVClipboardExport writer;
        writer.SetDataset(&dataset);
        useFixedFormats(writer);
        writer.SetExportType(TExportType(layout));
        writer.SetColHeaders(headers);
        QStringList published;
        writer.SetClipboardText = [&](const QString& clipboard) { published << clipboard; };
        QVERIFY(writer.Execute());
        QCOMPARE(published, QStringList{text});
    }

    void clipboardEmptyDatasetAndStops_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<QString>("text");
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
        writer.SetSpacing(4);
        QStringList events;
        writer.OnStopExport = [&] { events << QStringLiteral("stop"); };
        writer.OnEndExport = [&] { events << QStringLiteral("end"); };
        const auto stop = [&writer, stopAt](qint64 record) {
            if (record == stopAt)
                writer.Stop();
        };
        if (layout == int(TExportType::etFixed))
            writer.OnRecordFetched = stop;
        else
            writer.OnRecordExported = stop;
        QStringList published;
        writer.SetClipboardText = [&](const QString& clipboard) { published << clipboard; };
        QVERIFY(writer.Execute());
        QCOMPARE(published, QStringList{text});
        QCOMPARE(events, QStringList{stopAt ? "stop" : "end"});
    }
};

QTEST_GUILESS_MAIN(ExportPacketsTest)
#include "tst_exportpackets.moc"
