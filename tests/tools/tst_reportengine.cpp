// The report engine without a database: the template format, bands with detail and
// sub-detail rows, bands hidden by their variable, page footers counted over a composite,
// and the PDF and text outputs.
#include "tools/ReportEngine.h"
#include "tools/ReportTemplate.h"

#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tools;

namespace {

// Orders with their lines; variables answer from a table.
class OrdersSource : public ReportDataSource {
public:
    // Holds the answers for names that variable() does not work out from the current row. A name
    // with no entry gives an empty string.
    QHash<QString, QString> variables;
    QStringList orders;
    QHash<QString, QStringList> lines;
    // Both positions start at -1, before any row. QList::value() returns an empty value for an
    // index out of range, so reading before moveTo() gives empty text instead of a crash.
    int order = -1;
    int line = -1;

    // ORDER_NAME and LINE_TEXT follow the current rows, so their answers change with each
    // moveTo(). The other names come from the fixed table.
    QString variable(const QString& name) const override
    {
        if (name == QLatin1String("ORDER_NAME"))
            return orders.value(order);
        if (name == QLatin1String("LINE_TEXT"))
            return lines.value(orders.value(order)).value(line);
        return variables.value(name);
    }
    int rowCount(const QString& dataset) override
    {
        if (dataset == QLatin1String("ORDERS"))
            return int(orders.size());
        // The count of LINES belongs to the current order, so ORDERS has to be moved first: 2 for
        // A1, 1 for B22, 0 for an order that has no entry in the table.
        if (dataset == QLatin1String("LINES"))
            return int(lines.value(orders.value(order)).size());
        return 0;
    }
    // Moving to another order leaves the line position as it was, so LINES has to be moved again
    // before LINE_TEXT is read. A dataset other than ORDERS counts as LINES here.
    void moveTo(const QString& dataset, int row) override
    {
        if (dataset == QLatin1String("ORDERS"))
            order = row;
        else
            line = row;
    }
    // The one field with a value is ORDERS.LENGTH, the number of characters in the order's name: 2
    // for A1, 3 for B22. LINES.NUMBER falls through to an empty string, which leaves the first
    // column of the line rows blank.
    QString field(const QString& dataset, const QString& field) const override
    {
        if (dataset == QLatin1String("ORDERS") && field == QLatin1String("LENGTH"))
            return QString::number(orders.value(order).size());
        return {};
    }
    // The note names the current order, so a test can tell whether the band was rendered again for
    // each master row. Another view gives no markup at all.
    QString richText(const QString& view) override
    {
        return view == QLatin1String("NOTE") ? QStringLiteral("<p><b>Note</b> for %1</p>").arg(orders.value(order)) : QString();
    }
};

// LINES and NOTE name ORDERS as their master, so they repeat under each order, while TITLE and END
// stand alone. Three bands have a show variable, and the tests switch LINES and NOTE through the
// source's table. The golden texts below depend on this wording.
const char* const OrdersTemplate = R"(ORVANDALE REPORT 1
page: A4 portrait 10
header:
<p>Orders of [CUSTOMER]</p>
footer:
<p align="right">Page [PAGE_NUMBER]</p>
band: TITLE
<h2>[TITLE]</h2>
band: ORDERS dataset=ORDERS
<p>Order [ORDER_NAME] ([ORDERS.LENGTH])</p>
band: LINES dataset=LINES master=ORDERS show=SHOW_LINES columns=Line:30|Text:70
[LINES.NUMBER]|[LINE_TEXT]
band: NOTE view=NOTE master=ORDERS show=SHOW_NOTES
band: END show=SHOW_END
<p>The end</p>
)";

// Stops the whole program when the template does not parse, since the tests that render it would
// have nothing to work on. The message of the parser goes into the fatal output.
ReportTemplate ordersTemplate()
{
    auto parsed = ParseReportTemplate(QString::fromUtf8(OrdersTemplate));
    if (!parsed)
        qFatal("%s", qPrintable(parsed.errorMessage()));
    return parsed.value();
}

// Builds a fresh source for each caller, so a test can change the variables or orders without
// touching another test. SHOW_END is left out on purpose of the checks on the END band: its
// variable answers empty.
OrdersSource smallOrders()
{
    OrdersSource source;
    // The apostrophe, ampersand and angle brackets are there to show that values are escaped in
    // the HTML and come back unchanged in the text.
    source.variables = {{"CUSTOMER", "O'Brien & Sons"}, {"TITLE", "<Orders>"}, {"SHOW_LINES", "true"}, {"SHOW_NOTES", "false"}};
    source.orders = {"A1", "B22"};
    source.lines = {{"A1", {"bolts", "nuts"}}, {"B22", {"washers"}}};
    return source;
}

} // namespace

class TestReportEngine : public QObject {
    Q_OBJECT

private slots:
    // Checks a few parsed values by hand first, because comparing a template with its own
    // rewritten form would not notice something that the parser drops both times.
    void templateRoundTrips()
    {
        const ReportTemplate report = ordersTemplate();
        QCOMPARE(report.bands.size(), size_t(5));
        QCOMPARE(report.marginMillimetres, 10);
        QCOMPARE(report.band("LINES")->columns.size(), size_t(2));
        QCOMPARE(report.band("LINES")->columns[1].percent, 70);
        QCOMPARE(report.band("NOTE")->view, QStringLiteral("NOTE"));
        auto again = ParseReportTemplate(WriteReportTemplate(report));
        QVERIFY2(again.ok(), qPrintable(again.errorMessage()));
        QCOMPARE(again.value(), report);
    }

    // Texts that end a line with CR, a CR between band attributes, shares that are no shares, and a Windows-edited file keep
    // what they hold through any number of loads and saves.
    void oddTextsSurviveLoadAndSave_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("header");
        // The first line ends in a plain LF, so the CR before the LF of the header line belongs to
        // the text and has to be kept.
        QTest::newRow("trailing CR") << "ORVANDALE REPORT 1\nheader:\n<p>a</p>\r\nfooter:\n" << "<p>a</p>\r";
        QTest::newRow("CR in the middle") << "ORVANDALE REPORT 1\nheader:\na\r\r\nb\r\n" << "a\r\r\nb\r";
        // A share has to be a positive number. "Total:0" and "N:-5" are therefore captions as a
        // whole, colon included, while "x:+5" is read as a share of 5.
        QTest::newRow("CR-only line") << "ORVANDALE REPORT 1\nheader:\n\r\nband: B columns=Total:0|N:-5|x:+5\n" << "\r";
        // Here the lines end in CR LF, and one CR per line goes with the line end. "<p>a</p>" is
        // followed by two CRs and keeps one; "<p>b</p>" has one and keeps none.
        QTest::newRow("Windows file") << "ORVANDALE REPORT 1\r\nheader:\r\n<p>a</p>\r\r\n<p>b</p>\r\nfooter:\r\n" << "<p>a</p>\r\n<p>b</p>";
        // The CR separates the two attributes as a space would, instead of becoming part of the
        // view's name. There is no header section, so the expected header is empty.
        QTest::newRow("lone CR between attributes") << "ORVANDALE REPORT 1\npage: A4 portrait\n\nband: TE view=N4\r show=SEh" << "";
    }

    void oddTextsSurviveLoadAndSave()
    {
        QFETCH(QString, text);
        QFETCH(QString, header);
        auto parsed = ParseReportTemplate(text);
        QVERIFY2(parsed.ok(), qPrintable(parsed.errorMessage()));
        QCOMPARE(parsed.value().header, header);
        ReportTemplate report = parsed.value();
        // Each round compares with the result of the round before, so a text that gains or loses a
        // character at every save is caught, as is one that changes only on a second save.
        for (int round = 0; round < 3; ++round) {
            auto again = ParseReportTemplate(WriteReportTemplate(report));
            QVERIFY2(again.ok(), qPrintable(again.errorMessage()));
            QCOMPARE(again.value(), report);
            report = again.value();
        }
        // Only the rows that declare a band B or TE get into these blocks; for the others band()
        // returns null and the checks are passed over.
        if (const ReportBand* band = report.band(QStringLiteral("B"))) {
            QCOMPARE(band->columns.size(), size_t(3));
            QCOMPARE(band->columns[0].caption, QStringLiteral("Total:0"));
            QCOMPARE(band->columns[1].caption, QStringLiteral("N:-5"));
            QCOMPARE(band->columns[2].percent, 5);
        }
        if (const ReportBand* band = report.band(QStringLiteral("TE"))) {
            QCOMPARE(band->view, QStringLiteral("N4"));
            QCOMPARE(band->show, QStringLiteral("SEh"));
        }
    }

    void badTemplatesSayWhy_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("old format") << "\x01\x02FRF" << "Not a report template";
        QTest::newRow("newer version") << "ORVANDALE REPORT 9\n" << "unsupported template version";
        QTest::newRow("unknown section") << "ORVANDALE REPORT 1\nbody:\n" << "line 2: unknown section";
        QTest::newRow("unknown attribute") << "ORVANDALE REPORT 1\nband: A colour=red\n" << "unknown band attribute";
        QTest::newRow("twice") << "ORVANDALE REPORT 1\nband: A\nband: A\n" << "named twice";
        QTest::newRow("unknown master") << "ORVANDALE REPORT 1\nband: A master=B\n" << "unknown band \"B\"";
        QTest::newRow("stray text") << "ORVANDALE REPORT 1\nhello\n" << "text outside a section";
    }

    void badTemplatesSayWhy()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        auto parsed = ParseReportTemplate(text);
        QVERIFY(!parsed.ok());
        // Looks for a part of the message only, so the parser may put the line number or other
        // words around it.
        QVERIFY2(parsed.errorMessage().contains(message), qPrintable(parsed.errorMessage()));
    }

    void detailAndSubDetailRenderGoldenText()
    {
        OrdersSource source = smallOrders();
        ReportEngine engine;
        engine.addReport(ordersTemplate(), source);
        QCOMPARE(engine.pageCount(), 1);
        // The column captions come again under each order, cells are separated by a tab, and the
        // line rows start with one because LINES.NUMBER is empty. The note and the end band are
        // missing: SHOW_NOTES is "false" and SHOW_END has no value.
        QCOMPARE(engine.pageText(0), QStringLiteral("Orders of O'Brien & Sons\n"
                                                    "<Orders>\n"
                                                    "Order A1 (2)\n"
                                                    "Line\tText\n"
                                                    "\tbolts\n"
                                                    "\tnuts\n"
                                                    "Order B22 (3)\n"
                                                    "Line\tText\n"
                                                    "\twashers\n"
                                                    "Page 1"));
        // Values are text, never markup.
        QVERIFY(engine.html().contains("&lt;Orders&gt;"));
    }

    void hiddenBandsAreAbsent_data()
    {
        QTest::addColumn<QString>("showLines");
        QTest::addColumn<QString>("showNotes");
        QTest::addColumn<bool>("linesShown");
        QTest::addColumn<bool>("notesShown");
        QTest::newRow("lines only") << "true" << "false" << true << false;
        // "0" hides a band just as "false" does, and "1" shows it.
        QTest::newRow("notes only") << "0" << "1" << false << true;
        // An empty value hides, while "yes" shows.
        QTest::newRow("empty hides") << "" << "yes" << false << true;
    }

    void hiddenBandsAreAbsent()
    {
        QFETCH(QString, showLines);
        QFETCH(QString, showNotes);
        QFETCH(bool, linesShown);
        QFETCH(bool, notesShown);
        OrdersSource source = smallOrders();
        source.variables["SHOW_LINES"] = showLines;
        source.variables["SHOW_NOTES"] = showNotes;
        ReportEngine engine;
        engine.addReport(ordersTemplate(), source);
        const QString text = engine.plainText();
        QCOMPARE(text.contains("bolts"), linesShown);
        // The captions have to go together with the rows; a hidden band must not leave an empty
        // table behind.
        QCOMPARE(text.contains("Line\tText"), linesShown);
        QCOMPARE(text.contains("Note for A1"), notesShown);
        QCOMPARE(text.contains("Note for B22"), notesShown);
        // No row of the data sets SHOW_END, so the source answers it with an empty string and the
        // band stays hidden in all three cases.
        QVERIFY(!text.contains("The end"));
    }

    void footersCountPagesAcrossAComposite()
    {
        OrdersSource many = smallOrders();
        many.orders.clear();
        // The names run from N000 to N129, padded to three digits. The table of lines knows only
        // A1 and B22, so these orders have no line rows.
        for (int i = 0; i < 130; ++i)
            many.orders << QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0'));
        ReportEngine engine;
        engine.addReport(ordersTemplate(), many);
        const int first = engine.pageCount();
        // Three pages give a first, a middle and a last one, so the page breaks below are tested
        // on more than a single step.
        QVERIFY2(first >= 3, qPrintable(QString::number(first)));
        for (int page = 0; page < first; ++page)
            QCOMPARE(engine.footerText(page), QStringLiteral("Page %1").arg(page + 1));
        // Rows are not lost or doubled at page breaks.
        QString all;
        for (int page = 0; page < first; ++page)
            all += engine.pageText(page) + QLatin1Char('\n');
        QCOMPARE(all.count("Order N"), 130);
        QVERIFY(engine.pageText(first - 1).contains("Order N129"));
        QVERIFY(!engine.pageText(0).contains("Order N129"));

        OrdersSource small = smallOrders();
        engine.addReport(ordersTemplate(), small);
        // The second report fits on one page and starts it afresh, so the composite grows by
        // exactly one page. The page number runs on: the page at index first is numbered first +
        // 1.
        QCOMPARE(engine.pageCount(), first + 1);
        QCOMPARE(engine.footerText(first), QStringLiteral("Page %1").arg(first + 1));
        QVERIFY(engine.pageText(first).startsWith("Orders of O'Brien & Sons\n<Orders>\nOrder A1"));
    }

    void pdfHasOnePagePerReportPage()
    {
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        if (pdfinfo.isEmpty())
            QSKIP("pdfinfo is not installed");
        // A1 and B22 stay in front with their lines, and M0 to M69 follow, which makes 72 orders.
        OrdersSource many = smallOrders();
        for (int i = 0; i < 70; ++i)
            many.orders << QStringLiteral("M%1").arg(i);
        OrdersSource small = smallOrders();
        ReportEngine engine;
        engine.addReport(ordersTemplate(), many);
        engine.addReport(ordersTemplate(), small);
        QTemporaryDir dir;
        const QString file = dir.filePath("orders.pdf");
        auto saved = engine.savePdf(file);
        QVERIFY2(saved.ok(), qPrintable(saved.errorMessage()));
        QProcess info;
        info.start(pdfinfo, {file});
        QVERIFY(info.waitForFinished(30000));
        const QString output = QString::fromUtf8(info.readAllStandardOutput());
        // The word boundary keeps a count of 3 from matching the start of 30.
        QVERIFY2(output.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(engine.pageCount()))),
                 qPrintable(output));
        QVERIFY(engine.pageCount() >= 3);

        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // Without pdftotext this part is left out, but the page count checked above still stands.
        if (!pdftotext.isEmpty()) {
            QProcess text;
            // Reading starts at the last page, and "-" sends the text to standard output, where
            // the process object can collect it.
            text.start(pdftotext, {"-f", QString::number(engine.pageCount()), file, "-"});
            QVERIFY(text.waitForFinished(30000));
            const QString last = QString::fromUtf8(text.readAllStandardOutput());
            QVERIFY2(last.contains(QStringLiteral("Page %1").arg(engine.pageCount())), qPrintable(last));
            // In the long report the washers stand near the front, under B22, so finding them on
            // the last page shows that it belongs to the second report.
            QVERIFY(last.contains("washers"));
        }
    }

    void savesTextHtmlAndOdfButNotUnknownFormats()
    {
        OrdersSource source = smallOrders();
        ReportEngine engine;
        engine.addReport(ordersTemplate(), source);
        QTemporaryDir dir;
        for (const char* name : {"r.txt", "r.html", "r.odt"}) {
            auto saved = engine.saveAs(dir.filePath(name));
            QVERIFY2(saved.ok(), qPrintable(saved.errorMessage()));
            QVERIFY(QFileInfo(dir.filePath(name)).size() > 0);
        }
        QFile text(dir.filePath("r.txt"));
        QVERIFY(text.open(QIODevice::ReadOnly));
        QVERIFY(text.readAll().contains("washers"));
        // An unknown suffix has to be refused before anything is written, which the next check
        // confirms by looking for the file.
        QVERIFY(!engine.saveAs(dir.filePath("r.frp")).ok());
        QVERIFY(!QFileInfo::exists(dir.filePath("r.frp")));
        // The folder "missing" is never created, so the PDF cannot be opened for writing and the
        // failure has to come back in the result.
        QVERIFY(!engine.savePdf(dir.filePath("missing/r.pdf")).ok());
    }
};

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
