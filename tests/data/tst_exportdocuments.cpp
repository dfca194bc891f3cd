// The document writers (HTML, RTF, LaTeX) on in-memory datasets: golden documents, escaping of
// every character that means something to the target, page splitting with its index, colour
// templates and their files, late font and colour table insertion, stops that leave
// well-formed files, and read-back by real readers where they are installed.
#include "ExportFixture.h"
#include "data/ExportError.h"
#include "data/TRTF.h"
#include "data/TVHTMLExport.h"
#include "data/TVLaTeXExport.h"
#include "data/TVRTFExport.h"
#include "data/TVXMLExport.h"

#include <QFileInfo>
#include <QHash>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QUrl>
#include <limits>

using namespace data;
using namespace exportfixture;

namespace {

// One string column NAME and one integer column ID with the given rows.
std::unique_ptr<kito::TkitoMemoryDataSet> nameAndId(const QList<QPair<QString, QVariant>>& rows)
{
    // A record is given by position, so NAME is the first cell of a row and ID the second. Many
    // checks below lean on this order, such as the RTF one that looks for the text cell and then
    // the right-aligned number.
    auto dataset = std::make_unique<kito::TkitoMemoryDataSet>(QList<kito::TkitoFieldDef>{
        {QStringLiteral("NAME"), TFieldType::ftString, 40}, {QStringLiteral("ID"), TFieldType::ftInteger}});
    for (const auto& [name, id] : rows)
        dataset->AppendRecord({name, id});
    // The records go in before Open, and the caller gets a dataset that is already open and can be
    // handed to a writer as it is. With no rows the dataset opens empty, which the empty-document
    // tests rely on.
    dataset->Open();
    return dataset;
}

std::unique_ptr<kito::TkitoMemoryDataSet> numbered(int records)
{
    // numbered(3) gives ("row 1", 1), ("row 2", 2) and ("row 3", 3); numbered(0) skips the loop
    // and gives an open dataset without records. Since ID equals the record's number, a test can
    // tell from any cell which record it came from.
    QList<QPair<QString, QVariant>> rows;
    for (int n = 1; n <= records; ++n)
        rows << qMakePair(QStringLiteral("row %1").arg(n), QVariant(n));
    return nameAndId(rows);
}

// A writer set up on a dataset, writing into a temporary folder.
struct Target {
    // The folder and all that was exported into it are deleted with the Target, so a test reads
    // its files back before the Target goes out of scope. Two Targets have two folders, so the
    // same file name in both does not clash.
    QTemporaryDir dir;
    QString path;
    // Filled by the two handlers set in the constructor and not cleared between runs: a second
    // Execute on the same writer adds to the list. Comparing the whole list therefore also shows
    // that no other end or stop event came.
    QStringList events;

    Target(TVExport& writer, kito::TkitoDataSet& dataset, const QString& fileName)
    {
        // Members are built before the constructor's body runs, so the temporary folder exists by
        // now and the full path can be formed.
        path = dir.filePath(fileName);
        writer.SetFileName(path);
        writer.SetDataset(&dataset);
        // This comes before anything the test itself sets, so a test that wants another number
        // format, such as the grid's mask, has to set it after building its Target; set earlier,
        // it could be overwritten here.
        useFixedFormats(writer);
        // The handlers hold a pointer to this Target, so it must stay at its address and be alive
        // whenever the writer runs. The temporary folder member, which cannot be copied, keeps the
        // struct from being copied by accident.
        writer.OnEndExport = [this] { events << QStringLiteral("end"); };
        writer.OnStopExport = [this] { events << QStringLiteral("stop"); };
    }
    QString text(const QString& name = {}) const
    {
        // Without a name this is the file the writer was given; with one, another file of the same
        // folder, such as "name02.html" or "t.css". The bytes are taken as UTF-8, so tests of
        // other code pages read the raw bytes with readAll instead.
        return QString::fromUtf8(readAll(name.isEmpty() ? path : dir.filePath(name)));
    }
    // The file's bytes with the temporary folder replaced, for golden comparison.
    QByteArray goldenBytes(const QString& name = {}) const
    {
        // The temporary folder has another name in each run, so a path inside a document would
        // make it differ from its golden copy. The detour through text() is only right for UTF-8
        // content: bytes of a code page such as windows-1251 would be lost in decoding, which is
        // why the LaTeX golden test compares raw bytes.
        return text(name).replace(dir.path(), QStringLiteral("OUT")).toUtf8();
    }
};

// What a tool wrote on its error output; empty when it accepted the file. Null when missing.
std::optional<QString> toolErrors(const QString& program, const QStringList& arguments)
{
    // Three outcomes are kept apart: no value when the tool is not installed, an empty string when
    // it accepted the file, and text when it complained. Callers look at the optional first and
    // leave the check out when there is no tool.
    if (QStandardPaths::findExecutable(program).isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, arguments);
    // False also when the process could not be started. Either way the returned message is not
    // empty, so the caller's check fails with a reason and does not take the silence for
    // acceptance.
    if (!process.waitForFinished(120000))
        return QStringLiteral("%1 did not finish").arg(program);
    // The exit status is added even if the tool printed nothing, so that a silent failure is not
    // read as success. In the other direction, a mere warning on the error output counts as an
    // error, although the tool ended with status 0.
    return QString::fromUtf8(process.readAllStandardError())
         + (process.exitCode() != 0 ? QStringLiteral("exit status %1").arg(process.exitCode()) : QString());
}

int count(const QString& text, const QString& what)
{
    // Qt counts in qsizetype; the cast gives the comparisons with int numbers the same type on
    // both sides.
    return int(text.count(what));
}

// True when the RTF's braces pair up, escaped ones left out.
bool bracesBalanced(const QString& rtf)
{
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        // A backslash takes the next character with it, whatever it is. So in "\{" the brace is
        // not counted, while in "\\{" the two backslashes form one pair and the brace after them
        // does count. Looking only at the character before a brace would get the second case
        // wrong.
        if (rtf[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (rtf[i] == QLatin1Char('{'))
            ++depth;
        else if (rtf[i] == QLatin1Char('}') && --depth < 0)
            return false;
    }
    // A depth above zero here means a group that was opened and not closed, as in a document cut
    // off in the middle.
    return depth == 0;
}

// The bracketed group that starts with `opening` ("{\colortbl"), up to its closing brace.
QString group(const QString& rtf, const QString& opening)
{
    // Counting starts at the opening brace of the first match and ends where the depth is back at
    // zero, so nested groups such as the single fonts are inside the result. Escaped braces are
    // counted as well, which comes out right as long as they come in pairs, as in the font name
    // "Font \{2\}".
    const qsizetype start = rtf.indexOf(opening);
    if (start < 0)
        return {};
    int depth = 0;
    for (qsizetype i = start; i < rtf.size(); ++i) {
        if (rtf[i] == QLatin1Char('{'))
            ++depth;
        else if (rtf[i] == QLatin1Char('}') && --depth == 0)
            return rtf.mid(start, i - start + 1);
    }
    // An empty string stands for both a missing group and one that is not closed; a comparison
    // with the expected table fails in either case.
    return {};
}

// The cells of a CSV line: quoted cells with doubled quotes, no line breaks inside.
QStringList csvCells(const QString& line)
{
    // The list starts with one empty cell that characters are added to, so the last cell is there
    // to append to from the first character on. An empty line gives one empty cell, which
    // readByOffice then trims away.
    QStringList cells{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // The doubled quote has to be tested before the single one, or it would close the cell and
        // open it again and the quote would be lost. The line "a ""b""",7 shows it: the first
        // quote opens, each doubled pair adds one quote, the last one closes before the comma, and
        // the cells are a "b" and 7.
        if (quoted && c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
            cells.last() += c;
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(',') && !quoted) {
            // A comma starts a new cell outside quotes only; inside them it falls through to the
            // last branch and stays part of the text, as in the grouped number "1,234".
            cells << QString();
        } else {
            cells.last() += c;
        }
    }
    return cells;
}

// The rows an office suite reads from the file with the import filter, through a CSV
// conversion (UTF-8), with empty rows left out.
QList<QStringList> readByOffice(const QString& path, const QString& filter, QString* error)
{
    QTemporaryDir profile;
    QProcess office;
    // The throwaway profile keeps this run apart from an office suite the user has open, which
    // could otherwise take the request over. In the export filter's options 44 and 34 are the
    // character codes of the comma and the double quote, the two characters csvCells works with,
    // so the two must be changed together.
    office.start(QStringLiteral("soffice"),
                 {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                  QStringLiteral("--headless"), QStringLiteral("--infilter=") + filter, QStringLiteral("--convert-to"),
                  QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"),
                  profile.filePath(QStringLiteral("out")), path});
    // On failure the result is empty and *error tells why; on success *error is left alone. The
    // caller therefore passes a valid pointer to an empty string and checks it before it looks at
    // the rows.
    if (!office.waitForFinished(180000) || office.exitCode() != 0) {
        *error = QStringLiteral("soffice failed: ") + QString::fromUtf8(office.readAllStandardError());
        return {};
    }
    // The suite names its output after the input, with the new extension: "out.rtf" becomes
    // "out/out.csv". completeBaseName drops just the last extension, so a name with more dots in
    // it keeps them.
    const QString converted = profile.filePath(QStringLiteral("out/") + QFileInfo(path).completeBaseName() + QStringLiteral(".csv"));
    // An exit status of 0 does not prove that a file was written, for instance when the import
    // filter did not accept the input, so the file itself is looked for. The process's output,
    // gathered here, is then the one trace of the reason.
    if (!QFile::exists(converted)) {
        *error = QStringLiteral("soffice wrote no CSV: ") + QString::fromUtf8(office.readAllStandardOutput())
               + QString::fromUtf8(office.readAllStandardError());
        return {};
    }
    QList<QStringList> rows;
    for (const QString& line : QString::fromUtf8(readAll(converted)).split(QRegularExpression(QStringLiteral("\r?\n")))) {
        QStringList cells = csvCells(line);
        // Empty cells are taken off the end only, so the rows compare equal however many unused
        // columns the suite writes: "a,1,," becomes two cells. An empty cell before a filled one
        // stays, so columns do not shift. A line of nothing but commas ends up empty and is
        // dropped below.
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        if (!cells.isEmpty())
            rows << cells;
    }
    return rows;
}

// The lines of plain text an office suite's word processor reads from each file (a table cell
// a line), by file; one run of the suite for all of them.
QHash<QString, QStringList> readByWordProcessor(const QStringList& paths, QString* error)
{
    QTemporaryDir profile;
    QProcess office;
    // All results land in one folder and are named after the inputs' base names, so the inputs
    // need different base names, not just different extensions: "out.html" and "out.rtf" would
    // both become "out.txt". That is why a test below names its files out-html.html and
    // out-rtf.rtf.
    office.start(QStringLiteral("soffice"), QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                                                        QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                                        QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"),
                                                        profile.filePath(QStringLiteral("out"))}
                                                + paths);
    if (!office.waitForFinished(180000) || office.exitCode() != 0) {
        *error = QStringLiteral("soffice failed: ") + QString::fromUtf8(office.readAllStandardError());
        return {};
    }
    QHash<QString, QStringList> texts;
    for (const QString& path : paths) {
        QString text = QString::fromUtf8(readAll(profile.filePath(QStringLiteral("out/") + QFileInfo(path).completeBaseName()
                                                                  + QStringLiteral(".txt"))));
        // A byte order mark left at the start would be part of the first line, and the first
        // cell's text would then not match.
        text.remove(QChar(0xfeff));
        // The key is the path exactly as the caller passed it, so the lookup needs the same
        // string. A path that was not among them gives an empty list, in which no text is found,
        // so the caller's check fails.
        texts.insert(path, text.split(QRegularExpression(QStringLiteral("\r?\n"))));
    }
    return texts;
}

// The text pdftotext reads from the PDF pdflatex makes of the file; empty with *error on failure.
QString readByPdfLatex(const QString& path, QString* error)
{
    QProcess latex;
    // pdflatex writes the PDF and its side files into the working directory. Set to the document's
    // own folder, this puts them in the temporary folder, where pdftotext looks for the PDF below
    // and where they are deleted with the rest.
    latex.setWorkingDirectory(QFileInfo(path).absolutePath());
    // Without nonstopmode TeX would stop at an error and wait for input that does not come.
    // halt-on-error ends the run at the first error with a failing exit status, where TeX would
    // otherwise go on and might still make a PDF.
    latex.start(QStringLiteral("pdflatex"), {QStringLiteral("-interaction=nonstopmode"), QStringLiteral("-halt-on-error"), path});
    if (!latex.waitForFinished(180000) || latex.exitCode() != 0) {
        // TeX's error line and the input line it stopped in.
        const QString log = QString::fromUtf8(latex.readAllStandardOutput());
        // TeX begins the line of an error with an exclamation mark. From there 600 characters are
        // enough for the message and its place; if no such line is found, the end of the log is
        // shown.
        const qsizetype stop = log.indexOf(QStringLiteral("\n!"));
        *error = QStringLiteral("pdflatex failed: ") + (stop >= 0 ? log.mid(stop, 600) : log.right(3000));
        return {};
    }
    QProcess text;
    // The dash as output name sends the text to standard output, so no file has to be read. The
    // PDF's name is built from the document's base name, as pdflatex does.
    text.start(QStringLiteral("pdftotext"), {QFileInfo(path).absolutePath() + QLatin1Char('/') + QFileInfo(path).completeBaseName()
                                                 + QStringLiteral(".pdf"),
                                             QStringLiteral("-")});
    if (!text.waitForFinished(60000) || text.exitCode() != 0) {
        *error = QStringLiteral("pdftotext failed");
        return {};
    }
    return QString::fromUtf8(text.readAllStandardOutput());
}

} // namespace

// Lets the enum travel in a QVariant, which the data column of htmlTemplates needs. The macro
// specialises a Qt template, so it stands at global scope, outside the unnamed namespace, and
// before the first use.
Q_DECLARE_METATYPE(THTMLTemplate)

class ExportDocumentsTest : public QObject {
    Q_OBJECT
private slots:
    // ---- HTML ----

    void htmlGoldenPages_data()
    {
        // The golden file's name is more than a label: the test compares it to choose the dataset
        // and the writer's settings. A new row needs its golden document and, if it is to differ
        // from the defaults, a branch in the test.
        QTest::addColumn<QString>("golden");
        QTest::newRow("classic template, style sheet inside") << "customers.html";
        QTest::newRow("bordered, centred, cell parameters, check boxes") << "bordered.html";
        QTest::newRow("empty dataset") << "empty.html";
    }
    void htmlGoldenPages()
    {
        QFETCH(QString, golden);
        auto dataset = golden == u"empty.html" ? numbered(0) : customers();
        TVHTMLExport writer;
        Target target(writer, *dataset, QStringLiteral("out.html"));
        // Markup characters go into the title and a caption too, since these reach the page by
        // other ways than the data cells and have to be escaped there as well.
        writer.SetTitle(QStringLiteral("Customers & <orders>"));
        writer.Captions() = QStringList{QStringLiteral("NAME=Name <first> & \"last\"")};
        if (golden == u"bordered.html") {
            writer.SetHTMLTemplate(THTMLTemplate::htLedger);
            writer.TableOptions().BorderColor = ColorFromRgb(0x12, 0x34, 0x56);
            // The list holds blanks around a name, mixed case and the values allEFT and x. The
            // golden page fixes how the writer reads each of them, so a change in the parsing
            // shows up there.
            writer.ColumnsAllign() = QStringList{QStringLiteral(" name = c"), QStringLiteral("ID=allEFT"), QStringLiteral("PRICE=x")};
            writer.SetBoolAsCheckBox(true);
            writer.HTMLOptions().DefaultOptions.doFontSize = false;
            // Written raw, the quote would end an attribute's value and the closing tag would end
            // the style sheet early. The golden page, and xmllint where it is installed, show
            // whether the name does damage.
            writer.HTMLOptions().BackgroundFileName = QStringLiteral("back \"1\"</style>.png");
            writer.ExportedFields() = QStringList{"ID", "NAME", "PRICE", "FLAG", "NOTES"};
            // Alignment, font and background come in by reference with the cell's own values, and
            // what the handler leaves in them is what the cell gets. A cell that is not a negative
            // PRICE passes unchanged, so the golden page shows both kinds side by side.
            writer.OnGetHTMLCellParams = [](const kito::TkitoField& field, THTMLAlign& align, TExportFont& font, int& background) {
                if (field.FieldName() == u"PRICE" && field.Value().toDouble() < 0) {
                    font.Bold = true;
                    font.Color = ColorFromRgb(255, 0, 0);
                    background = ColorFromRgb(0, 0, 255);
                    align = THTMLAlign::Left;
                }
            };
        }
        QVERIFY(writer.Execute());
        // One end event and no stop: the list holds what happened over the whole run, so a second
        // end event would fail here too.
        QCOMPARE(target.events, QStringList{"end"});
        QVERIFY(matchesGolden(target.goldenBytes(), golden));
        const auto errors = toolErrors(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), target.path});
        // Reached only when xmllint is installed; the golden comparison above has been made by
        // then in any case.
        if (errors)
            QVERIFY2(errors->isEmpty(), qPrintable(*errors));
    }

    void htmlEscaping_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("cell");
        // All markup characters in one value. The ampersand is the delicate one: escaped after the
        // others, it would turn the "&lt;" just made into "&amp;lt;".
        QTest::newRow("markup") << "a<b & \"c\" >" << "a&lt;b &amp; &quot;c&quot; &gt;";
        // The two characters of a pair, in either order, make one break together, while two line
        // feeds stay two. So the escaping has to look at the next character and see whether it
        // differs, not just drop one of the two kinds.
        QTest::newRow("CR LF gives one break") << "one\r\ntwo" << "one<br>two";
        QTest::newRow("LF CR gives one break") << "one\n\rtwo" << "one<br>two";
        QTest::newRow("two line feeds, two breaks") << "one\n\ntwo" << "one<br><br>two";
        // The text "&nbsp;" and an empty value must not come out alike: the text has its ampersand
        // escaped and shows as typed, while the empty value is written as the entity itself.
        QTest::newRow("entity text stays text") << "&nbsp;" << "&amp;nbsp;";
        QTest::newRow("empty") << "" << "&nbsp;";
        QTest::newRow("non-ASCII as it is") << "Zoë €" << "Zoë €";
    }
    void htmlEscaping()
    {
        QFETCH(QString, value);
        QFETCH(QString, cell);
        auto dataset = nameAndId({qMakePair(value, QVariant(1))});
        TVHTMLExport writer;
        Target target(writer, *dataset, QStringLiteral("out.html"));
        QVERIFY(writer.Execute());
        // The tags on both sides are part of the search, so the cell must hold exactly the
        // expected text and nothing before or after it. TrOdd is the class of the first record's
        // row.
        QVERIFY2(target.text().contains(QStringLiteral("<td class=\"TrOdd\">") + cell + QStringLiteral("</td>")),
                 qPrintable(target.text()));
    }

    void htmlCharactersOutsideTheCodePage_data()
    {
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QByteArray>("cell");
        // The value is ë, the euro sign, a Chinese character and one character beyond the first
        // plane. Latin-1 has the first only, so the others become decimal references: U+20AC is
        // 8364, U+4E2D is 20013 and U+1D11E is 119070. The last is one reference for the whole
        // code point, not one for each half of its surrogate pair. Windows 1252 has the euro too,
        // as byte 0x80.
        QTest::newRow("UTF-8") << "UTF-8" << QByteArray("Zo\xc3\xab \xe2\x82\xac \xe4\xb8\xad \xf0\x9d\x84\x9e");
        QTest::newRow("Latin-1") << "ISO-8859-1" << QByteArray("Zo\xeb &#8364; &#20013; &#119070;");
        QTest::newRow("Windows 1252") << "windows-1252" << QByteArray("Zo\xeb \x80 &#20013; &#119070;");
    }
    void htmlCharactersOutsideTheCodePage()
    {
        QFETCH(QString, codePage);
        QFETCH(QByteArray, cell);
        auto dataset = nameAndId({qMakePair(QString::fromUtf8("Zo\xc3\xab \xe2\x82\xac \xe4\xb8\xad \xf0\x9d\x84\x9e"), QVariant(1))});
        TVHTMLExport writer;
        Target target(writer, *dataset, QStringLiteral("out.html"));
        writer.SetCodePage(codePage);
        writer.SetTitle(QString::fromUtf8("\xe4\xb8\xad"));
        QVERIFY(writer.Execute());
        // Read as bytes, because the check is about the encoded form: text() would decode as
        // UTF-8, and a lone 0xEB from Latin-1 would not survive that.
        const QByteArray page = readAll(target.path);
        QVERIFY2(page.contains("<td class=\"TrOdd\">" + cell + "</td>"), page.constData());
        QVERIFY(page.contains("charset=" + codePage.toLatin1() + "\">"));
        // The title goes through the same conversion as the cells: the character itself where the
        // code page has it, a reference where it has not.
        QVERIFY(page.contains(codePage == u"UTF-8" ? QByteArray("<Title>\xe4\xb8\xad</Title>") : QByteArray("<Title>&#20013;</Title>")));
    }

    void htmlBooleanCheckBoxKeepsOtherFieldsEscaped()
    {
        auto dataset = std::make_unique<kito::TkitoMemoryDataSet>(QList<kito::TkitoFieldDef>{
            {QStringLiteral("NAME"), TFieldType::ftString, 10}, {QStringLiteral("FLAG"), TFieldType::ftBoolean}});
        dataset->AppendRecord({QStringLiteral("a<b"), true});
        dataset->Open();
        TVHTMLExport writer;
        Target target(writer, *dataset, QStringLiteral("out.html"));
        writer.SetBoolAsCheckBox(true);
        // The text for true is markup and must reach the page as it is, while the other field's
        // "<" is still escaped. The two checks after the export hold both halves of this rule.
        writer.Formats().SetBooleanTrue(QStringLiteral("<input type=checkbox checked>"));
        int handled = 0;
        // The one record has two cells, yet the count is expected to be 1: with check boxes on,
        // one of them is written without asking the handler.
        writer.OnGetExportText = [&handled](const kito::TkitoField&, QString&) { ++handled; };
        QVERIFY(writer.Execute());
        const QString page = target.text();
        QVERIFY(page.contains(QStringLiteral(">a&lt;b</td>")));
        QVERIFY(page.contains(QStringLiteral(" align=Center><input type=checkbox checked></td>")));
        QCOMPARE(handled, 1);
    }

    // A character the page's code page lacks is a character reference; an office suite reads one
    // below 256 as a byte of the page's code page (&#252; in windows-1251 as "ь"), a name as
    // what it names: each text reads back as itself by a browser's parser and by the suite.
    void htmlInACodePageReadsBackAsItsTexts()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() || QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
            QSKIP("soffice or python3 is not installed");
        // Latin, Cyrillic and Greek with Japanese and an emoji: each of the four code pages below
        // lacks something here. The Cyrillic pages have no "ü" and windows-1250 has no Cyrillic,
        // so each page must hold references beside plain bytes.
        const QStringList texts{QStringLiteral("Grüße, é à ñ ÿ ½ © ± × ÷ ß"), QStringLiteral("Привет «мир» № 5 € —"),
                                QStringLiteral("Ωμέγα 日本 😀")};
        QList<QPair<QString, QVariant>> rows;
        for (int n = 0; n < texts.size(); ++n)
            rows << qMakePair(texts[n], QVariant(n + 1));
        QTemporaryDir folder;
        QStringList pages;
        // The code page's name is also the page's file name. That keeps the base names apart, as
        // the single run of the word processor after the loop needs, and tells in a failure
        // message which page was wrong.
        for (const QString& codePage : {QStringLiteral("windows-1251"), QStringLiteral("KOI8-R"), QStringLiteral("ISO-8859-5"),
                                        QStringLiteral("windows-1250")}) {
            auto dataset = nameAndId(rows);
            TVHTMLExport writer;
            writer.SetFileName(folder.filePath(codePage + QStringLiteral(".html")));
            writer.SetDataset(dataset.get());
            writer.SetCodePage(codePage);
            QVERIFY(writer.Execute());
            pages << writer.FileName();
            QProcess python;
            // With -c the script's own arguments begin at argv[1]. The page is opened in the code
            // page under test, so plain bytes and references have to give the right text together.
            // Cells are joined with the control character 0x1F, which none of the texts contains,
            // so that commas and blanks inside them do no harm.
            python.start(QStringLiteral("python3"),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sys, html.parser\n"
                                         "class P(html.parser.HTMLParser):\n"
                                         "    cell = None; out = []\n"
                                         "    def handle_starttag(s, tag, attrs):\n"
                                         "        if tag == 'td': s.cell = ''\n"
                                         "    def handle_endtag(s, tag):\n"
                                         "        if tag == 'td': s.out.append(s.cell); s.cell = None\n"
                                         "    def handle_data(s, data):\n"
                                         "        if s.cell is not None: s.cell += data\n"
                                         "p = P(); p.feed(open(sys.argv[1], encoding=sys.argv[2]).read())\n"
                                         "sys.stdout.buffer.write('\\x1f'.join(p.out).encode('utf-8'))\n"),
                          writer.FileName(), codePage});
            QVERIFY(python.waitForFinished(60000));
            const QStringList cells = QString::fromUtf8(python.readAllStandardOutput()).split(QChar(0x1f));
            // A list's contains compares whole cells, so a text with a wrong character or with
            // something added to it is not found.
            for (const QString& text : texts)
                QVERIFY2(cells.contains(text), qPrintable(codePage + QStringLiteral(": ") + text + QStringLiteral(" not in ") + cells.join(u'|')));
        }
        QString error;
        // The suite is slow to start, so the pages are collected in the loop and read in one run
        // here. The folder they lie in is declared outside the loop and so still exists.
        const QHash<QString, QStringList> read = readByWordProcessor(pages, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const QString& page : std::as_const(pages)) {
            for (const QString& text : texts)
                QVERIFY2(read.value(page).contains(text),
                         qPrintable(page + QStringLiteral(": ") + text + QStringLiteral(" not in ") + read.value(page).join(u'|')));
        }
    }

    void htmlPagesAndIndex_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("index");
        QTest::addColumn<QList<int>>("rowsPerPage");
        // Five records by two fill three pages, the last with one. Four by two must give two pages
        // and no empty third, the case where the data ends just at a page's end. Without records
        // there is still one page, with a table that has no data rows.
        QTest::newRow("5 records by 2, with index") << 5 << true << QList<int>{2, 2, 1};
        QTest::newRow("4 records by 2, with index") << 4 << true << QList<int>{2, 2};
        QTest::newRow("4 records by 2, no index") << 4 << false << QList<int>{2, 2};
        QTest::newRow("no records, with index") << 0 << true << QList<int>{0};
    }
    void htmlPagesAndIndex()
    {
        QFETCH(int, records);
        QFETCH(bool, index);
        QFETCH(QList<int>, rowsPerPage);
        auto dataset = numbered(records);
        TVHTMLExport writer;
        Target target(writer, *dataset, QStringLiteral("name.html"));
        writer.SetMaxRecords(2);
        writer.SetGenerateIndex(index);
        writer.TableOptions().BorderColor = 0;
        writer.Footer() = QStringList{QStringLiteral("<p>footer</p>")};
        QStringList opened;
        writer.SetShowFile(true);
        // Takes down which file the writer asks to have shown. It must be exactly one: the index
        // when there is one, otherwise the first page.
        writer.OpenFile = [&opened](const QString& name) { opened << name; };
        QVERIFY(writer.Execute());
        QStringList pages;
        for (int page = 1; page <= rowsPerPage.size(); ++page) {
            // Page numbers have at least two digits, padded with a zero: "name01.html". The test
            // builds the names by itself here and asks the writer's PageFileName only for the page
            // that must not exist.
            const QString name = QStringLiteral("name%1.html").arg(page, 2, 10, QLatin1Char('0'));
            pages << target.dir.filePath(name);
            const QString text = target.text(name);
            // The prefix "Tr" takes in the cells of plain and odd rows and leaves out the header
            // cells, whose class begins with "Th". Each record has two fields, so a page of two
            // records counts 4 and the last page of the five counts 2.
            QCOMPARE(count(text, QStringLiteral("<td class=\"Tr")), rowsPerPage[page - 1] * 2);
            QCOMPARE(count(text, QStringLiteral("<p>footer</p>")), 1);
            QCOMPARE(count(text, QStringLiteral("</HTML>")), 1);
            QCOMPARE(count(text, QStringLiteral("class=\"TrBC\"")), 1);
            QCOMPARE(count(text, QStringLiteral("</td></tr>\r\n</Table>")), 1);
            QVERIFY(text.endsWith(QStringLiteral("</BODY>\r\n</HTML>\r\n")));
        }
        // Looks one page past the last. A writer that opens the next page as soon as the current
        // one is full would leave an empty third page in the case of four records by two.
        QVERIFY(!QFile::exists(writer.PageFileName(int(rowsPerPage.size()) + 1)));
        // When the export is split, the name given to the writer belongs to the index. Without an
        // index no file of that name may appear, only the numbered pages.
        QCOMPARE(QFile::exists(target.path), index);
        if (index) {
            const QString text = target.text();
            QCOMPARE(count(text, QStringLiteral("<a href=")), rowsPerPage.size());
            // The links hold the bare file name, without the folder, so the index still finds its
            // pages when they are moved together.
            for (const QString& page : std::as_const(pages))
                QVERIFY(text.contains(QStringLiteral("<a href=\"%1\">%1</a>").arg(QFileInfo(page).fileName())));
            // The footer was counted once on each page above; it belongs to the pages and is left
            // out of the index.
            QVERIFY(!text.contains(QStringLiteral("footer")));
            pages << target.path;
        }
        QCOMPARE(opened, QStringList{index ? target.path : pages.first()});
        for (const QString& page : std::as_const(pages)) {
            const auto errors = toolErrors(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), page});
            if (errors)
                QVERIFY2(errors->isEmpty(), qPrintable(page + QStringLiteral(": ") + *errors));
        }
    }

    void htmlExternalStyleSheetGoesBesideTheOutput()
    {
        auto dataset = numbered(3);
        TVHTMLExport writer;
        Target target(writer, *dataset, QStringLiteral("t.html"));
        writer.SetUsingCSS(TUsingCSS::usExternal);
        writer.SetMaxRecords(2);
        writer.SetGenerateIndex(true);
        QVERIFY(writer.Execute());
        // The style sheet is named after the output file, "t.html" giving "t.css", and there is
        // one for the whole export, not one for each page.
        const QString css = target.dir.filePath(QStringLiteral("t.css"));
        QVERIFY(target.text(QStringLiteral("t.css")).startsWith(QStringLiteral("  BODY { background: #333399; color: #ffffff;\r\n")));
        const QString link = QStringLiteral(" <link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">").arg(css);
        // Three records by two give two pages, and the index is the third file that must refer to
        // the style sheet. None of them may also carry the styles inside, or the page would have
        // two sets that can drift apart.
        for (const QString& name : {QStringLiteral("t01.html"), QStringLiteral("t02.html"), QStringLiteral("t.html")}) {
            QVERIFY2(target.text(name).contains(link), qPrintable(name));
            QVERIFY(!target.text(name).contains(QStringLiteral("<Style")));
        }
    }

    void htmlStopClosesThePage()
    {
        auto dataset = numbered(5);
        TVHTMLExport writer;
        Target target(writer, *dataset, QStringLiteral("name.html"));
        writer.SetMaxRecords(2);
        writer.SetGenerateIndex(true);
        // With two records a page, record 3 is the first of the second page. At that moment one
        // page is complete and another is open, so the check covers the removal of both kinds.
        writer.OnRecordExported = [&writer](qint64 record) {
            if (record == 3)
                writer.Stop();
        };
        // A stopped split export leaves none of its pages, nor their style sheet or index.
        QVERIFY(writer.Execute());
        // Execute returns true for a stopped export as well; that it was stopped can be told from
        // the event alone.
        QCOMPARE(target.events, QStringList{"stop"});
        // Hidden files are listed too, so a leftover that a plain listing would not show is found
        // as well.
        QCOMPARE(QDir(target.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // Run to its end, the pages and the index come together.
        writer.OnRecordExported = nullptr;
        // The same writer and dataset are used again without being reset by the test. The five
        // records must fill three pages, so this run has to begin again at the first record and
        // carry nothing over from the stopped one.
        QVERIFY(writer.Execute());
        QCOMPARE(QDir(target.dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"name.html", "name01.html", "name02.html", "name03.html"}));
        const QString page = target.text(QStringLiteral("name02.html"));
        QCOMPARE(count(page, QStringLiteral("<td class=\"Tr")), 4); // two records of two fields
        QVERIFY(page.endsWith(QStringLiteral("</Table>\r\n<br>\r\n</BODY>\r\n</HTML>\r\n")));
    }

    void htmlTemplates_data()
    {
        QTest::addColumn<THTMLTemplate>("htmlTemplate");
        QTest::addColumn<QStringList>("colors");
        // background, link, visited, active, text, header bg, header text, table bg, table text, odd-row bg
        QTest::newRow("BW") << THTMLTemplate::htBW << QStringList{"#ffffff", "#ff0000", "#800080", "#0000ff", "#000000", "#000000", "#ffffff", "#ffffff", "#000000", "#f3f3f3"};
        QTest::newRow("Classic") << THTMLTemplate::htClassic << QStringList{"#333399", "#69ef7d", "#ff00ff", "#00ff00", "#ffffff", "#ff0000", "#ffffff", "#007aec", "#ffffff", "#006bce"};
        QTest::newRow("ColorFul") << THTMLTemplate::htColorFul << QStringList{"#339966", "#0066cc", "#923fc1", "#0000ff", "#ffffff", "#cc0033", "#ffffff", "#ffffff", "#000000", "#faf100"};
        QTest::newRow("Gray") << THTMLTemplate::htGray << QStringList{"#ffffff", "#ff0000", "#800080", "#0000ff", "#000000", "#808080", "#ffffff", "#ffffff", "#000000", "#eeeeee"};
        QTest::newRow("Ledger") << THTMLTemplate::htLedger << QStringList{"#ffffff", "#ff0000", "#800080", "#0000ff", "#000000", "#cec6b5", "#000000", "#dee7de", "#000000", "#fffbf0"};
        QTest::newRow("Murky") << THTMLTemplate::htMurky << QStringList{"#317676", "#ffe760", "#cccc39", "#ffff00", "#ffffff", "#3a9393", "#ffffff", "#276262", "#ffe760", "#367800"};
        QTest::newRow("Olive") << THTMLTemplate::htOlive << QStringList{"#ffffff", "#ff0000", "#800080", "#0000ff", "#5f605f", "#cfc890", "#000000", "#ffffff", "#5f605f", "#ffffcf"};
        QTest::newRow("Plain") << THTMLTemplate::htPlain << QStringList{"#ffffff", "#ff0000", "#800080", "#0000ff", "#000000", "#068fe6", "#ffffff", "#ffffff", "#000000", "#fffcd9"};
        QTest::newRow("Simple") << THTMLTemplate::htSimple << QStringList{"#ffffff", "#ff0000", "#800080", "#0000ff", "#004080", "#336699", "#ffffff", "#ffffff", "#000000", "#ffffcf"};
    }
    void htmlTemplates()
    {
        QFETCH(THTMLTemplate, htmlTemplate);
        QFETCH(QStringList, colors);
        auto dataset = numbered(1);
        TVHTMLExport writer;
        Target target(writer, *dataset, QStringLiteral("out.html"));
        // Custom comes first so that the font can be changed freely, and the template chosen next
        // must then set it back to Arial. Without that change the check would pass even if
        // templates left the font alone.
        writer.SetHTMLTemplate(THTMLTemplate::htCustom);
        writer.HTMLOptions().TextFont.Name = QStringLiteral("Courier");
        writer.SetHTMLTemplate(htmlTemplate);
        QCOMPARE(writer.HTMLOptions().TextFont.Name, QStringLiteral("Arial"));
        QVERIFY(writer.Execute());
        const QString page = target.text();
        // The indexes follow the column order given in the data. colors[8], the table's text
        // colour, is used twice, since plain and odd rows differ in their background only. Each
        // line is searched with its line end, so nothing may follow on it.
        const QStringList expectedLines{
            QStringLiteral("  BODY { background: %1; color: %2;").arg(colors[0], colors[4]),
            QStringLiteral("  A:link { color: %1 }").arg(colors[1]),
            QStringLiteral("  A:visited { color: %1 }").arg(colors[2]),
            QStringLiteral("  A:active { color: %1 }").arg(colors[3]),
            QStringLiteral("  .ThRows { background-color: %1;  color: %2;").arg(colors[5], colors[6]),
            QStringLiteral("  .TrRows { background-color: %1;  color: %2;").arg(colors[7], colors[8]),
            QStringLiteral("  .TrOdd  { background-color: %1;  color: %2;").arg(colors[9], colors[8])};
        for (const QString& line : expectedLines)
            QVERIFY2(page.contains(line + QStringLiteral("\r\n")), qPrintable(line));
        // Custom keeps what the template set.
        writer.SetHTMLTemplate(THTMLTemplate::htCustom);
        QCOMPARE(HtmlColorText(writer.HTMLOptions().BackgroundColor), colors[0]);
    }

    void htmlTemplateFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("colours.htf"));
        TVHTMLExport source;
        source.SetHTMLTemplate(THTMLTemplate::htMurky);
        // The font and the border colour differ from what Murky brings, so the file must hold the
        // current values and not just the template's name.
        source.HTMLOptions().TextFont.Name = QStringLiteral("Times New Roman");
        source.TableOptions().BorderColor = ColorFromRgb(1, 2, 3);
        source.SaveTemplate(path);
        const QString text = QString::fromUtf8(readAll(path));
        QVERIFY(text.contains(QStringLiteral("[HTML options]")));
        QVERIFY(text.contains(QStringLiteral("[Table options]")));
        // A colour is one number with red in the lowest byte: red 1, green 2, blue 3 gives
        // 0x030201, the reverse of the order in an HTML colour. The file holds this number, so a
        // hexadecimal value copied from a page would swap red and blue.
        QVERIFY(text.contains(QStringLiteral("Border-color=0x030201")));

        TVHTMLExport loaded;
        // The loading writer starts from another template whose colours differ from Murky's, so
        // the equal values below can only come from the file.
        loaded.SetHTMLTemplate(THTMLTemplate::htBW);
        loaded.LoadTemplate(path);
        const THTMLOptions& a = source.HTMLOptions();
        const THTMLOptions& b = loaded.HTMLOptions();
        QCOMPARE(b.BackgroundColor, a.BackgroundColor);
        QCOMPARE(b.TextFont.Color, a.TextFont.Color);
        QCOMPARE(b.TextFont.Name, a.TextFont.Name);
        QCOMPARE(b.LinkColor, a.LinkColor);
        QCOMPARE(b.VLinkColor, a.VLinkColor);
        QCOMPARE(b.ALinkColor, a.ALinkColor);
        const TTableOptions& c = source.TableOptions();
        const TTableOptions& d = loaded.TableOptions();
        QCOMPARE(d.HeadersRowBgColor, c.HeadersRowBgColor);
        QCOMPARE(d.HeadersRowFontColor, c.HeadersRowFontColor);
        QCOMPARE(d.TableFontColor, c.TableFontColor);
        QCOMPARE(d.TableBgColor, c.TableBgColor);
        QCOMPARE(d.OddRowBgColor, c.OddRowBgColor);
        QCOMPARE(d.BorderColor, c.BorderColor);

        // Decimal and hexadecimal values read; a missing key keeps the current value.
        const QString partial = dir.filePath(QStringLiteral("partial.htf"));
        QFile file(partial);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // With red in the lowest byte, 255 is pure red and 0xff00 pure green. One value is decimal
        // and one hexadecimal, and the section of table options is left out as a whole.
        file.write("[HTML options]\r\nBackground-color=255\r\nLinkColor=0xff00\r\n");
        // Closing writes the buffered text to the disk; LoadTemplate opens the file by its name
        // and would otherwise find it empty.
        file.close();
        TVHTMLExport third;
        third.SetHTMLTemplate(THTMLTemplate::htBW);
        third.LoadTemplate(partial);
        QCOMPARE(third.HTMLOptions().BackgroundColor, 255);
        QCOMPARE(third.HTMLOptions().LinkColor, 0xff00);
        // Both values come from the BW template set before loading. This one is a key missing in a
        // section that is there; the next belongs to a section missing altogether.
        QCOMPARE(HtmlColorText(third.HTMLOptions().VLinkColor), QStringLiteral("#800080"));
        QCOMPARE(HtmlColorText(third.TableOptions().OddRowBgColor), QStringLiteral("#f3f3f3"));
    }

    // ---- RTF ----

    // ---- encodings ----

    // A file written in UTF-16 holds its line ends, separators and marks in UTF-16 too and begins
    // with the byte order mark, so that decoded it is the text the UTF-8 export writes; the real
    // readers (python's csv, xmllint) read every record. RTF, 7-bit by nature, stays in single
    // bytes; TeX, which reads bytes, refuses.
    void utf16FilesAreUtf16Throughout_data()
    {
        QTest::addColumn<QString>("format");
        for (const char* format : {"csv", "txt", "html", "xml", "rtf", "tex", "tex209"})
            QTest::newRow(format) << QString::fromLatin1(format);
    }
    void utf16FilesAreUtf16Throughout()
    {
        QFETCH(QString, format);
        // The texts hold what each format finds hard: quotes and a tab beside a separator sign,
        // and an emoji that takes a surrogate pair, so that it is four bytes in UTF-16 as well as
        // in UTF-8.
        const QList<QPair<QString, QVariant>> rows{qMakePair(QStringLiteral("Zo\u00eb, \"\u20ac\"\tx"), QVariant(1)),
                                                   qMakePair(QStringLiteral("\u4e2d line \U0001F600"), QVariant(2))};
        // Test macros return without a value and cannot be used in a function that returns bytes,
        // so failures come back as data: an empty array, or a short message in place of the file.
        // Neither passes the checks on the UTF-16 result below, and the details go to the log.
        auto write = [&](const QString& codePage) -> QByteArray {
            auto dataset = nameAndId(rows);
            std::unique_ptr<TVExport> writer;
            if (format == u"csv" || format == u"txt") {
                // The export type belongs to the text writer and is not used through the base
                // class, so the writer is set up under its own type and then moved into the common
                // pointer. The LaTeX branch does the same with its options.
                auto ascii = std::make_unique<TVASCIIExport>();
                ascii->SetExportType(format == u"csv" ? TASCIIExportType::etCSV : TASCIIExportType::etTxt);
                writer = std::move(ascii);
            } else if (format == u"html") {
                writer = std::make_unique<TVHTMLExport>();
            } else if (format == u"xml") {
                writer = std::make_unique<TVXMLExport>();
            } else if (format == u"rtf") {
                writer = std::make_unique<TVRTFExport>();
            } else {
                auto latex = std::make_unique<TVLaTeXExport>();
                if (format == u"tex209")
                    latex->LaTeXOptions().LaTeXVersion = TLaTeXVersion::LaTeX209;
                writer = std::move(latex);
            }
            // This Target and its folder live only as long as the call, so the readers run here
            // and the bytes are read before returning. Each call gets a folder of its own, and the
            // files of the two encodings cannot be mixed up.
            Target target(*writer, *dataset, QStringLiteral("out.") + format);
            writer->SetCodePage(codePage);
            if (!writer->Execute())
                return {};
            if (format == u"xml" && QStandardPaths::findExecutable(QStringLiteral("xmllint")).size()) {
                QProcess lint;
                lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), target.path});
                if (!lint.waitForFinished(60000) || lint.exitCode() != 0)
                    qWarning("xmllint: %s", lint.readAllStandardError().constData());
                if (lint.exitCode() != 0)
                    return "xmllint refused it";
            }
            if (format == u"csv" && QStandardPaths::findExecutable(QStringLiteral("python3")).size()) {
                QProcess python;
                // The script takes the encoding from the file itself: the bytes FF FE at the start
                // mean UTF-16, anything else UTF-8. Python's utf-16 codec consumes the mark, so it
                // does not stick to the first caption. The empty newline argument hands the line
                // ends to the csv module unchanged.
                python.start(QStringLiteral("python3"),
                             {QStringLiteral("-c"),
                              QStringLiteral("import csv, sys\n"
                                             "text = open(sys.argv[1], 'rb').read()\n"
                                             "enc = 'utf-16' if text[:2] == b'\\xff\\xfe' else 'utf-8'\n"
                                             "rows = list(csv.reader(open(sys.argv[1], encoding=enc, newline=''), delimiter=';'))\n"
                                             "sys.stdout.buffer.write(repr(rows).encode('utf-8'))\n"),
                              target.path});
                python.waitForFinished(60000);
                const QString read = QString::fromUtf8(python.readAllStandardOutput());
                // This is Python's own notation for a list, so the tab appears as a backslash and
                // a t, and the strings stand in single quotes because they contain double ones.
                // Numbers are strings here, as a CSV reader has no types.
                const QString expected = QStringLiteral("[['NAME', 'ID'], ['Zo\u00eb, \"\u20ac\"\\tx', '1'], "
                                                        "['\u4e2d line \U0001F600', '2']]");
                if (read != expected) {
                    qWarning("python's csv read %s", qPrintable(read));
                    return "python's csv read other records";
                }
            }
            return readAll(target.path);
        };
        // Both LaTeX versions must write UTF-8 and refuse UTF-16 with an exception, which passes
        // out of the lambda to the macro. There is no second file to compare, so the test ends
        // here.
        if (format.startsWith(u"tex")) {
            QVERIFY(!write(QStringLiteral("UTF-8")).isEmpty());
            QVERIFY_THROWS_EXCEPTION(ExportError, write(QStringLiteral("UTF-16LE")));
            return;
        }
        const QByteArray utf8 = write(QStringLiteral("UTF-8"));
        const QByteArray utf16 = write(QStringLiteral("UTF-16LE"));
        QVERIFY(!utf8.isEmpty());
        // Byte for byte the same file: RTF writes characters beyond ASCII as escapes, so the
        // chosen code page has no effect on it.
        if (format == u"rtf") {
            QCOMPARE(utf16, utf8);
            return;
        }
        QVERIFY2(utf16.startsWith("\xff\xfe"), utf16.left(40).toHex().constData());
        // A single line end or separator written as one byte would make the length odd or shift
        // all that follows. Two such bytes would make it even again, so the decoded text is
        // compared as well.
        QCOMPARE(utf16.size() % 2, 0);
        QStringDecoder decoder(QStringConverter::Utf16LE);
        // The two bytes of the mark are cut off before decoding. In formats that name their
        // encoding inside the file, that name is the one difference allowed, so it is replaced in
        // the UTF-8 text before comparing; where no such name occurs the replacement changes
        // nothing.
        const QString decoded = decoder.decode(utf16.mid(2));
        QCOMPARE(decoded, QString::fromUtf8(utf8).replace(QStringLiteral("UTF-8"), QStringLiteral("UTF-16LE")));
    }

    void rtfEscaping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rtf");
        QTest::newRow("backslash and braces") << "C:\\temp {x}" << "C:\\\\temp \\{x\\}";
        // ë is U+00EB, 235 in decimal. The question mark after the number is what a reader without
        // Unicode shows in its place.
        QTest::newRow("latin") << "Zoë" << "Zo\\u235?";
        QTest::newRow("euro") << "€" << "\\u8364?";
        // The number in this escape is a signed 16-bit value: U+FF01 is 65281, and less 65536 that
        // is -255.
        QTest::newRow("above 32767 is negative") << "\uff01" << "\\u-255?";
        // U+1D11E is written as its surrogate pair, D834 and DD1E, each as its own signed number:
        // 55348 - 65536 = -10188 and 56606 - 65536 = -8930.
        QTest::newRow("beyond the first plane") << QString::fromUtf8("\xF0\x9D\x84\x9E") << "\\u-10188?\\u-8930?";
        // The blank after a control word ends it and is not shown, so "\line b" is a break
        // followed directly by "b". Without it the word would run on into the text. CR LF makes
        // one break, as a lone line feed does.
        QTest::newRow("line breaks") << "a\r\nb\nc" << "a\\line b\\line c";
        QTest::newRow("tab") << "a\tb" << "a\\tab b";
        QTest::newRow("plain") << "a;b" << "a;b";
    }
    void rtfEscaping()
    {
        QFETCH(QString, text);
        QFETCH(QString, rtf);
        QCOMPARE(TRTF::Escape(text), rtf);
    }

    // A document has one kind of line break and no NULL: a value it cannot set apart (NULL beside
    // an empty text, a CR LF or a lone CR beside an LF) is counted with its field for the window.
    void documentsNameNullsAndLineEnds_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("RTF") << "rtf";
        QTest::newRow("LaTeX") << "tex";
        QTest::newRow("HTML") << "html";
    }
    void documentsNameNullsAndLineEnds()
    {
        QFETCH(QString, format);
        auto dataset = std::make_unique<kito::TkitoMemoryDataSet>(QList<kito::TkitoFieldDef>{
            {QStringLiteral("NAME"), TFieldType::ftString, 40}, {QStringLiteral("ID"), TFieldType::ftInteger}});
        // Six records, one case each: a NULL text, an empty text that is not NULL, then CR LF, a
        // lone CR and a lone LF inside a text, and last a NULL number. The counts below follow
        // from this list, so a new row changes them.
        const QList<QVariantList> rows{{QVariant(), 1}, {QString(""), 2}, {QStringLiteral("a\r\nb"), 3},
                                       {QStringLiteral("c\rd"), 4}, {QStringLiteral("e\nf"), 5}, {QStringLiteral("g"), QVariant()}};
        for (const QVariantList& row : rows)
            dataset->AppendRecord(row);
        dataset->Open();
        std::unique_ptr<TVExport> writer;
        if (format == u"rtf")
            writer = std::make_unique<TVRTFExport>();
        else if (format == u"tex")
            writer = std::make_unique<TVLaTeXExport>();
        else
            writer = std::make_unique<TVHTMLExport>();
        Target target(*writer, *dataset, QStringLiteral("out.") + format);
        QVERIFY(writer->Execute());
        // The NULLs are those of records 1 and 6, one in each field. The empty text of record 2 is
        // not counted, though it looks the same in the document.
        QCOMPARE(writer->NullsWrittenEmpty().count, 2);
        QCOMPARE(writer->NullsWrittenEmpty().fields, (QStringList{"NAME", "ID"}));
        // Records 3 and 4 hold a CR LF and a lone CR, which the document cannot tell from a line
        // feed. Record 5 already has a plain line feed, loses nothing and is not counted.
        QCOMPARE(writer->LineEndsUnified().count, 2);
        QCOMPARE(writer->LineEndsUnified().fields, QStringList{"NAME"});
        QCOMPARE(writer->LineBreaksAsBlanks().count, 0);
        // A LaTeX 2.09 table cell holds no line break at all: each value with one is named.
        if (auto* latex = dynamic_cast<TVLaTeXExport*>(writer.get())) {
            latex->LaTeXOptions().LaTeXVersion = TLaTeXVersion::LaTeX209;
            // The first run has gone through the records, so the dataset is brought back to its
            // first one before the second run.
            dataset->First();
            QVERIFY(writer->Execute());
            // Now all three texts with a break count, the plain line feed too. The other counter
            // drops from 2 to 0, so the counts are those of the last run and do not add up over
            // several.
            QCOMPARE(writer->LineBreaksAsBlanks().count, 3);
            QCOMPARE(writer->LineEndsUnified().count, 0);
        }
    }

    void rtfGoldenDocuments_data()
    {
        QTest::addColumn<QString>("golden");
        QTest::newRow("default options") << "default.rtf";
        QTest::newRow("column width in characters") << "width.rtf";
        QTest::newRow("stopped") << "stop.rtf";
    }
    void rtfGoldenDocuments()
    {
        QFETCH(QString, golden);
        auto dataset = nameAndId({qMakePair(QStringLiteral("Smith {x}"), QVariant(1234)),
                                  qMakePair(QStringLiteral("Zoë"), QVariant(7))});
        TVRTFExport writer;
        Target target(writer, *dataset, QStringLiteral("out.rtf"));
        // A fixed measure of 7 pixels a character, 8 in bold, takes the place of real font
        // metrics. Column widths then do not depend on the fonts installed, and the golden
        // documents stay the same on every machine.
        writer.SetTextMeasure([](const QString& text, const TExportFont& font) {
            return int(text.size()) * (font.Bold ? 8 : 7);
        });
        writer.Header() = QStringList{QStringLiteral("{\\b Report}")};
        writer.Footer() = QStringList{QStringLiteral("Footer")};
        // The name is found in spite of its case and blanks, and 10 is a width in characters. "x"
        // is no number, so NAME keeps the width it would have had without an entry, as the check
        // further down shows.
        if (golden == u"width.rtf")
            writer.ColumnsWidth() = QStringList{QStringLiteral(" id = 10"), QStringLiteral("NAME=x")};
        // A stopped document is written whole on a device (into a file it is not written).
        QFile device(target.path);
        if (golden == u"stop.rtf") {
            // Stops at the first record, after its row has been written: the check on that row
            // below holds for this case too, along with the footer and the closing brace.
            writer.OnRecordExported = [&writer](qint64) { writer.Stop(); };
            // The device is a file at the Target's own path, so text() and goldenBytes() find the
            // document in the same place whether it was written by name or through the device.
            QVERIFY(device.open(QIODevice::ReadWrite | QIODevice::Truncate));
            writer.SetOutputDevice(&device);
        }
        QVERIFY(writer.Execute());
        // Brings the buffered bytes to the disk before the file is read by its name. In the cases
        // that did not open the device this does nothing.
        device.close();
        QCOMPARE(target.events, QStringList{golden == u"stop.rtf" ? "stop" : "end"});
        QVERIFY(matchesGolden(target.goldenBytes(), QStringLiteral("rtf-") + golden));
        const QString text = target.text();
        // One whole row: the braces of the text are escaped, the text is left-aligned by default,
        // and the number is marked right-aligned and has its thousands grouped.
        QVERIFY(text.contains(QStringLiteral("\\pard\\intbl\\li30\\ri30{Smith \\{x\\}}\\cell\\pard\\intbl\\li30\\ri30\\qr{1,234}\\cell\\row")));
        QVERIFY(bracesBalanced(text));
        QVERIFY(text.endsWith(QStringLiteral("\\pard\r\n\\par\r\n\\par\r\nFooter\r\n}")));
        if (golden == u"width.rtf") {
            // NAME: the thirty characters of 7 pixels its texts get (wider than its caption); ID:
            // ten bold "W"s.
            QVERIFY(text.contains(QStringLiteral("\\cellx%1\r\n").arg(36 + 210 * 20 + 10)));
            // Each edge is measured from the left, so the second includes the first column. NAME
            // ends at 36 + 210 * 20 + 10 = 4246 twips, with 30 characters of 7 pixels and 20 twips
            // a pixel. ID adds 10 bold characters of 8 pixels, 80 * 20 + 10 = 1610, and ends at
            // 5856.
            QVERIFY(text.contains(QStringLiteral("\\cellx%1\r\n").arg(36 + 210 * 20 + 10 + 80 * 20 + 10)));
        }
    }

    void rtfLateFontsAndColoursKeepTheTablesRight()
    {
        auto dataset = numbered(6);
        TVRTFExport writer;
        Target target(writer, *dataset, QStringLiteral("out.rtf"));
        // Each row asks for a new text colour and background; every other row a new font.
        writer.OnGetRTFCellParams = [](const kito::TkitoField& field, TRTFAlign&, TExportFont& font, int& background) {
            // The handler runs for both cells of a row, so the row's number is read from ID
            // through the dataset and not from the field passed in, which may be NAME. Both cells
            // then ask for the same colours, and the second request must find the entries the
            // first one made.
            const int row = int(field.DataSet()->FindField(QStringLiteral("ID"))->Value().toInt());
            font.Color = ColorFromRgb(row, 0, 0);
            background = ColorFromRgb(0, row, 0);
            // The braces in the font's name have to be escaped in the font table; left raw they
            // would close the group early and spoil the rest of the document.
            if (row % 2 == 0)
                font.Name = QStringLiteral("Font {%1}").arg(row);
        };
        QVERIFY(writer.Execute());
        const QString text = target.text();
        QVERIFY(bracesBalanced(text));
        QVERIFY(text.startsWith(QStringLiteral("{\\rtf1\\ansi\\deff0\\deftab720\r\n{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Arial;}")));
        QString fonts = QStringLiteral("{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Arial;}");
        // Fonts 0 and 1 are there from the start, so new ones begin at 2. Rows 2, 4 and 6 get the
        // numbers row / 2 + 1, that is 2, 3 and 4, in the order in which they were first asked
        // for.
        for (int row = 2; row <= 6; row += 2)
            fonts += QStringLiteral("{\\f%1\\fnil Font \\{%2\\};}").arg(row / 2 + 1).arg(row);
        QCOMPARE(group(text, QStringLiteral("{\\fonttbl")), fonts + QLatin1Char('}'));
        QString colours = QStringLiteral("{\\colortbl\\red0\\green0\\blue0;");
        // Entry 0 is black. Each row then adds its text colour and its background, so row n owns
        // the entries 2n - 1 and 2n. There are two per row although two cells ask for them, so
        // equal colours share an entry.
        for (int row = 1; row <= 6; ++row)
            colours += QStringLiteral("\\red%1\\green0\\blue0;\\red0\\green%1\\blue0;").arg(row);
        QCOMPARE(group(text, QStringLiteral("{\\colortbl")), colours + QLatin1Char('}'));
        // The body after the tables is intact: the first row's codes name its entries.
        QVERIFY(text.contains(colours + QStringLiteral("}\r\n\\f0\\fs20\r\n\\par\r\n\\trowd")));
        QVERIFY(text.contains(QStringLiteral("\\pard\\intbl\\li30\\ri30\\cbpat2{\\cf1 row 1}\\cell")));
        // Row 2 by the rule above: text colour 3, background 4 and the new font 2. The font's size
        // is repeated along with its number, while the first row, which keeps the default font,
        // names its colours only.
        QVERIFY(text.contains(QStringLiteral("\\pard\\intbl\\li30\\ri30\\cbpat4\\qr{\\f2\\fs20\\cf3 2}\\cell")));
        QVERIFY(text.endsWith(QStringLiteral("\\pard\r\n\\par\r\n}")));
    }

    // A column is as wide as its caption and as the values of its field's kind: a one-letter
    // caption over twenty-character texts does not make a column of one letter a line.
    void rtfColumnsFitTheirValues()
    {
        auto dataset = nameAndId({qMakePair(QStringLiteral("twenty characters ok"), QVariant(1234567890))});
        TVRTFExport writer;
        Target target(writer, *dataset, QStringLiteral("out.rtf"));
        writer.Captions() = QStringList{QStringLiteral("NAME=N"), QStringLiteral("ID=I")};
        QVERIFY(writer.Execute());
        static const QRegularExpression cellx(QStringLiteral("\\\\cellx(\\d+)"));
        QList<int> rights;
        for (auto match = cellx.globalMatch(target.text()); match.hasNext();)
            rights << match.next().captured(1).toInt();
        // One edge for each column and no more: the caption row and the data row share a single
        // row definition.
        QCOMPARE(rights.size(), 2);
        // Twenty twips a pixel: the text and the ten digits each fit on one line.
        QVERIFY2(rights[0] - 36 >= 20 * 20 * TVRTFExport::DefaultCharacterWidth, qPrintable(QString::number(rights[0])));
        // A difference of two edges is the width of the second column alone. Each digit of the ten
        // needs DefaultCharacterWidth pixels, at 20 twips a pixel.
        QVERIFY2(rights[1] - rights[0] >= 20 * 10 * TVRTFExport::DefaultCharacterWidth, qPrintable(QString::number(rights[1])));
    }

    void rtfReadBackByAnOfficeSuite()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QSKIP("soffice is not installed");
        // Among the values is text that looks like RTF itself, a paragraph command and a bold
        // group. Read back as plain text, it shows that nothing from the data is carried out as a
        // command.
        const QStringList values{QStringLiteral("C:\\temp {x}"), QStringLiteral("Zoë"), QStringLiteral("€"),
                                 QStringLiteral("a}b{c\\d"), QStringLiteral("\\par {\\b x}"), QStringLiteral("plain")};
        QList<QPair<QString, QVariant>> rows;
        for (int n = 0; n < values.size(); ++n)
            rows << qMakePair(values[n], QVariant(n + 1));
        auto dataset = nameAndId(rows);
        TVRTFExport writer;
        Target target(writer, *dataset, QStringLiteral("out.rtf"));
        writer.Captions() = QStringList{QStringLiteral("NAME=Name {ü}")};
        QVERIFY(writer.Execute());
        QString error;
        // The filter's name makes the spreadsheet part of the suite read the RTF, so that its
        // table arrives as rows and columns and not as running text.
        const QList<QStringList> table = readByOffice(target.path, QStringLiteral("Rich Text Format (StarCalc)"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The captions are the table's first row, and the caption of NAME has braces and an
        // umlaut, so that it tests the escaping as the values do. The whole table is compared,
        // which also excludes extra rows.
        QList<QStringList> expected{{QStringLiteral("Name {ü}"), QStringLiteral("ID")}};
        for (int n = 0; n < values.size(); ++n)
            expected << QStringList{values[n], QString::number(n + 1)};
        QCOMPARE(table, expected);
    }

    void htmlReadBackByAnHtmlParser()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
            QSKIP("python3 is not installed");
        const QStringList values{QStringLiteral("a<b & c>\"d\""), QStringLiteral("Zoë €"), QStringLiteral("one\r\ntwo"),
                                 QStringLiteral("&amp;"), QString()};
        QList<QPair<QString, QVariant>> rows;
        for (int n = 0; n < values.size(); ++n)
            rows << qMakePair(values[n], QVariant(n + 1));
        auto dataset = nameAndId(rows);
        TVHTMLExport writer;
        Target target(writer, *dataset, QStringLiteral("out.html"));
        writer.Captions() = QStringList{QStringLiteral("NAME=<Name> & \"more\"")};
        writer.SetTitle(QStringLiteral("A & <B>"));
        QVERIFY(writer.Execute());
        // Cells as the parser sees them, <br> as a line feed; the title on the first line.
        const QString script = QStringLiteral(R"(
import sys, html.parser
class P(html.parser.HTMLParser):
    def __init__(s):
        super().__init__(convert_charrefs=True); s.cell = None; s.title = None; s.out = []
    def handle_starttag(s, tag, attrs):
        if tag == 'td': s.cell = ''
        if tag == 'title': s.title = ''
        if tag == 'br' and s.cell is not None: s.cell += '\n'
    def handle_endtag(s, tag):
        if tag == 'td': s.out.append(s.cell); s.cell = None
        if tag == 'title': s.out.insert(0, s.title); s.title = None
    def handle_data(s, data):
        if s.cell is not None: s.cell += data
        if s.title is not None: s.title += data
p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read())
sys.stdout.buffer.write('\x1f'.join(p.out).encode('utf-8'))
)");
        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, target.path});
        QVERIFY(python.waitForFinished(60000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const QStringList cells = QString::fromUtf8(python.readAllStandardOutput()).split(QChar(0x1f));
        QStringList expected{QStringLiteral("A & <B>"), QStringLiteral("<Name> & \"more\""), QStringLiteral("ID")};
        for (int n = 0; n < values.size(); ++n) {
            QString value = values[n];
            // The value is worked on as a copy, since replace changes the string in place. CR LF
            // is written as one break and so comes back as one line feed. An empty value comes
            // back as a no-break space, U+00A0, the character behind the entity that fills its
            // cell.
            expected << (value.isEmpty() ? QString(QChar(0xa0)) : value.replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
                     << QString::number(n + 1);
        }
        QCOMPARE(cells, expected);
    }

    // Blanks and tabs that a browser would fold into one blank (at either end, in runs, a tab)
    // are written as they stand in a cell that tells the reader to keep them (white-space:
    // pre-wrap); a plain text keeps its plain cell.
    void htmlCellsKeepTheirBlanksAndTabs()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
            QSKIP("python3 is not installed");
        // The first four each have blanks a browser would fold: at both ends, a tab, a run of
        // three, and one before a line break, which counts as an end too. The last has single
        // blanks between words only and must not get the style.
        const QStringList values{QStringLiteral("  lead trail  "), QStringLiteral("tab\tin"), QStringLiteral("three   blanks"),
                                 QStringLiteral("end \r\nnext"), QStringLiteral("plain text")};
        QList<QPair<QString, QVariant>> rows;
        for (int n = 0; n < values.size(); ++n)
            rows << qMakePair(values[n], QVariant(n + 1));
        auto dataset = nameAndId(rows);
        TVHTMLExport writer;
        Target target(writer, *dataset, QStringLiteral("out.html"));
        QVERIFY(writer.Execute());
        // Each first cell of a row: whether its style keeps blanks, and its text (<br> a line feed).
        const QString script = QStringLiteral(R"(
import sys, html.parser
class P(html.parser.HTMLParser):
    def __init__(s):
        super().__init__(convert_charrefs=True); s.cell = None; s.keeps = False; s.column = 0; s.out = []
    def handle_starttag(s, tag, attrs):
        if tag == 'tr': s.column = 0
        if tag == 'td':
            s.column += 1
            style = dict(attrs).get('style') or ''
            s.keeps = 'white-space: pre-wrap' in style; s.cell = ''
        if tag == 'br' and s.cell is not None: s.cell += '\n'
    def handle_endtag(s, tag):
        if tag == 'td':
            if s.column == 1: s.out.append(('keeps ' if s.keeps else 'folds ') + s.cell)
            s.cell = None
    def handle_data(s, data):
        if s.cell is not None: s.cell += data
p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read())
sys.stdout.buffer.write('\x1f'.join(p.out).encode('utf-8'))
)");
        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, target.path});
        QVERIFY(python.waitForFinished(60000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const QStringList cells = QString::fromUtf8(python.readAllStandardOutput()).split(QChar(0x1f));
        // The marker word ends in a blank of its own, so the three blanks after "keeps" in the
        // second entry are that one and the two the value begins with. The caption row is the
        // first entry and folds.
        const QStringList expected{QStringLiteral("folds NAME"), QStringLiteral("keeps   lead trail  "),
                                   QStringLiteral("keeps tab\tin"), QStringLiteral("keeps three   blanks"),
                                   QStringLiteral("keeps end \nnext"), QStringLiteral("folds plain text")};
        QCOMPARE(cells, expected);
    }

    // ---- numbers as the grid shows them ----

    // HTML, RTF and LaTeX write a number as the grid shows it: an exact number in its column's
    // own scale, a double through the float format only where that shows the same double, whole
    // integers; the float format gives the look (grouping).
    void documentsWriteNumbersAsTheGridShowsThem_data()
    {
        // The column holds the field type as a plain number, which leaves room for -1 as a mark
        // for a double that has a scale. The test turns it back into the float type.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        const int exact = int(TFieldType::ftBCD);
        const int floating = int(TFieldType::ftFloat);
        const int large = int(TFieldType::ftLargeint);
        // A dialect-1 NUMERIC(18,4) arrives as a double with its column's scale: its own digits in
        // that scale, never an exponent nor the shortest text padded with zeros.
        const int dialectOneNumeric = -1;
        // The mask has three decimals and would show this value as zero. The column's scale of 4
        // sets the number of decimals, while the mask still gives the grouping seen in the larger
        // values.
        QTest::newRow("dialect-1 NUMERIC -0.0001") << dialectOneNumeric << 8 << QVariant(-0.0001) << "-0.0001";
        QTest::newRow("dialect-1 NUMERIC in its scale") << dialectOneNumeric << 8 << QVariant(1.5) << "1.5000";
        QTest::newRow("dialect-1 NUMERIC's own digits") << dialectOneNumeric << 8 << QVariant(922337203685477.625)
                                                        << "922,337,203,685,477.6250";
        // The value needs five decimals and the column has four, so rounding to the scale would
        // make it zero. It is written in full instead.
        QTest::newRow("dialect-1 NUMERIC beyond its scale") << dialectOneNumeric << 8 << QVariant(0.00001) << "0.00001";
        QTest::newRow("NUMERIC(18,4) largest") << exact << 0 << QVariant(QStringLiteral("922337203685477.5807"))
                                               << "922,337,203,685,477.5807";
        QTest::newRow("NUMERIC(18,4) smallest") << exact << 0 << QVariant(QStringLiteral("-922337203685477.5808"))
                                                << "-922,337,203,685,477.5808";
        QTest::newRow("NUMERIC(18,4) nines") << exact << 0 << QVariant(QStringLiteral("99999999999999.9999"))
                                             << "99,999,999,999,999.9999";
        QTest::newRow("NUMERIC(18,4) -0.0001") << exact << 0 << QVariant(QStringLiteral("-0.0001")) << "-0.0001";
        QTest::newRow("NUMERIC(18,4) in its scale") << exact << 0 << QVariant(QStringLiteral("1.5")) << "1.5000";
        QTest::newRow("DOUBLE the format shows") << floating << 8 << QVariant(12.5) << "12.500";
        // Through the mask this would be 1,234.568, another number, so the shortest exact text is
        // written, without grouping. 12.5 in the row above passes, since 12.500 reads back as the
        // same double.
        QTest::newRow("DOUBLE with more decimals") << floating << 8 << QVariant(1234.5678) << "1234.5678";
        QTest::newRow("DOUBLE 1e-307") << floating << 8 << QVariant(1e-307) << "1e-307";
        // Not its 309-digit expansion: the shortest text that reads back.
        QTest::newRow("DOUBLE 1.797e308") << floating << 8 << QVariant(1.797e308) << "1.797e+308";
        // Size 4 marks a single-precision column. Its value widened to a double has many more
        // digits, so the text is chosen by what reads back as the same single, not the same
        // double.
        QTest::newRow("FLOAT 3.4e38") << floating << 4 << QVariant(double(3.4e38f)) << "3.4e+38";
        QTest::newRow("DOUBLE 1e23") << floating << 8 << QVariant(1e23) << "1e+23";
        QTest::newRow("DOUBLE -0.0") << floating << 8 << QVariant(-0.0) << "-0";
        QTest::newRow("FLOAT as single precision") << floating << 4 << QVariant(double(1.1f)) << "1.100";
        QTest::newRow("FLOAT beyond the format") << floating << 4 << QVariant(double(0.0001f)) << "1e-04";
        // The ends of the 64-bit range cannot pass through a double, which holds whole numbers
        // exactly up to 2^53 only. Any detour through the float format would change the last
        // digits.
        QTest::newRow("BIGINT largest") << large << 0 << QVariant::fromValue(std::numeric_limits<qint64>::max())
                                        << "9223372036854775807";
        QTest::newRow("BIGINT smallest") << large << 0 << QVariant::fromValue(std::numeric_limits<qint64>::min())
                                         << "-9223372036854775808";
    }
    void documentsWriteNumbersAsTheGridShowsThem()
    {
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        // Exact numbers and the marked doubles get 18 digits with a scale of 4; for the others the
        // scale is 0, which here stands for no scale of its own.
        const bool scaled = type == int(TFieldType::ftBCD) || type < 0;
        const TFieldType kind = type < 0 ? TFieldType::ftFloat : TFieldType(type);
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("N"), kind, size, 18, scaled ? 4 : 0}});
        dataset.AppendRecord({value});
        dataset.Open();
        // The grid's float mask.
        const auto gridFormats = [](TVExport& writer) { writer.Formats().SetFloatFormat(QStringLiteral("#,###,##0.000")); };
        {
            TVHTMLExport writer;
            Target target(writer, dataset, QStringLiteral("out.html"));
            gridFormats(writer);
            QVERIFY(writer.Execute());
            // The characters on both sides are searched with the number, so "1.5000" cannot be
            // found inside a longer one. The RTF check does the same with the braces around a
            // cell's text.
            QVERIFY2(target.text().contains(QLatin1Char('>') + shown + QStringLiteral("</td>")), qPrintable(target.text()));
        }
        {
            TVRTFExport writer;
            Target target(writer, dataset, QStringLiteral("out.rtf"));
            gridFormats(writer);
            QVERIFY(writer.Execute());
            QVERIFY2(target.text().contains(QLatin1Char('{') + shown + QStringLiteral("}\\cell")), qPrintable(target.text()));
        }
        {
            TVLaTeXExport writer;
            Target target(writer, dataset, QStringLiteral("out.tex"));
            gridFormats(writer);
            QVERIFY(writer.Execute());
            const QStringList lines = target.text().split(QStringLiteral("\r\n"));
            // In LaTeX a cell stands on a line of its own, so whole lines are compared. The
            // expected number goes through Escape too, since a long run of characters gets places
            // where it may break.
            QVERIFY2(lines.contains(TVLaTeXExport::Escape(shown)), qPrintable(target.text()));
        }
    }

    // HTML, RTF and LaTeX, as the export window sets them up (the grid's number masks, no date
    // pattern), write every value so that their readers read it back as it is, in one locale's
    // separators: times and timestamps with their fraction of a second, dates in ISO 8601
    // whatever the locale, doubles in the shortest text that reads back, a dialect-1 NUMERIC in
    // its column's scale, control characters as their code points.
    void documentsReadBackAsTheValuesAre_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("cells");
        // These texts must be the same in both locales, ISO dates and decimal points in the
        // seconds included. Only the numbers added to the list in each row follow the locale.
        const QStringList same{"23:59:59.9999", "9999-12-31 23:59:59.9999", "2026-01-02", "x[U+0001]y[U+000C]z",
                               "00:00:00.0001", "0001-01-01 00:00:00.0001", "2000-02-29", "plain"};
        // The last value shows both separators: 12,345,678,901.2345 here, and with point and comma
        // exchanged in German. -0 keeps its sign, and 1e-45 is the shortest text that reads back
        // as that very small single.
        QTest::newRow("C") << QLocale::c()
                           << same + QStringList{"1.797e+308", "3.4e+38", "1.5000", "-0", "1e-45", "12,345,678,901.2345"};
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany)
                               << same + QStringList{"1,797e+308", "3,4e+38", "1,5000", "-0", "1e-45", "12.345.678.901,2345"};
    }
    void documentsReadBackAsTheValuesAre()
    {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, cells);
        for (const char* tool : {"soffice", "pdflatex", "pdftotext"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        }
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("TIME_OF_DAY"), TFieldType::ftTime},
                                          {QStringLiteral("STAMP"), TFieldType::ftDateTime},
                                          {QStringLiteral("DAY"), TFieldType::ftDate},
                                          {QStringLiteral("TEXT"), TFieldType::ftString, 30},
                                          {QStringLiteral("LARGEST"), TFieldType::ftFloat, 8},
                                          {QStringLiteral("SINGLE"), TFieldType::ftFloat, 4},
                                          // A dialect-1 NUMERIC(18,4): a double with a scale.
                                          {QStringLiteral("OLD_NUMERIC"), TFieldType::ftFloat, 8, 18, 4}});
        // Two records at the two ends of the ranges: the last and the first moment of a day and of
        // the calendar, and the largest and smallest numbers. A fraction that is cut or rounded
        // would show in either.
        dataset.AppendRecord({QStringLiteral("23:59:59.9999"), QStringLiteral("9999-12-31 23:59:59.9999"), QDate(2026, 1, 2),
                              QStringLiteral("x\u0001y\u000Cz"), 1.797e308, double(3.4e38f), 1.5});
        dataset.AppendRecord({QStringLiteral("00:00:00.0001"), QStringLiteral("0001-01-01 00:00:00.0001"), QDate(2000, 2, 29),
                              QStringLiteral("plain"), -0.0, double(1e-45f), 12345678901.2345});
        dataset.Open();
        QTemporaryDir folder;
        // No Target here, because the documents share one folder and the formats have to be those
        // of the export window. The masks have three decimals, fewer than some values need, so the
        // readers also show where the mask has to give way.
        const auto write = [&](TVExport& writer, const QString& name) {
            writer.SetFileName(folder.filePath(name));
            writer.SetDataset(&dataset);
            writer.Formats().SetLocale(locale);
            writer.Formats().SetIntegerFormat(QStringLiteral("#,###,##0"));
            writer.Formats().SetFloatFormat(QStringLiteral("#,###,##0.000"));
            writer.Execute();
            return folder.filePath(name);
        };
        TVHTMLExport html;
        TVRTFExport rtf;
        TVLaTeXExport latex;
        const QStringList documents{write(html, QStringLiteral("out-html.html")), write(rtf, QStringLiteral("out-rtf.rtf"))};
        const QString tex = write(latex, QStringLiteral("out.tex"));
        // The control characters of the one text are named.
        for (const TVExport* writer : std::initializer_list<const TVExport*>{&html, &rtf, &latex}) {
            // The one text has two control characters but counts once: values are counted, not
            // characters.
            QCOMPARE(writer->AlteredValues(), 1);
            QCOMPARE(writer->AlteredFields(), QStringList{QStringLiteral("TEXT")});
        }
        QString error;
        const QHash<QString, QStringList> read = readByWordProcessor(documents, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const QString& document : documents) {
            for (const QString& cell : std::as_const(cells))
                QVERIFY2(read.value(document).contains(cell), qPrintable(QStringLiteral("%1 not in %2: %3")
                                                                             .arg(cell, document, read.value(document).join(QLatin1Char('|')))));
        }
        // A narrow column wraps its text: the cells are read with the blanks and breaks left out.
        QString printed = readByPdfLatex(tex, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The line breaks made by wrapping cannot be told from blanks in the value, so all white
        // space goes, here and in the expected cell below. That loop takes each cell by value,
        // since remove changes it in place.
        printed.remove(QRegularExpression(QStringLiteral("\\s")));
        for (QString cell : std::as_const(cells))
            QVERIFY2(printed.contains(cell.remove(QLatin1Char(' '))), qPrintable(cell + QStringLiteral(" not in ") + printed));
    }

    // ---- LaTeX ----

    void latexEscaping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("latex");
        QTest::newRow("percent and ampersand") << "50% & more" << "50\\% \\& more";
        // The empty braces end the command. Without them its name would run on into the "x" after
        // it, and a blank in that place would be swallowed.
        QTest::newRow("backslash") << "C:\\x" << "C:\\textbackslash{}x";
        QTest::newRow("accents are not made") << "^a~b" << "\\textasciicircum{}a\\textasciitilde{}b";
        QTest::newRow("the rest") << "#$_{}" << "\\#\\$\\_\\{\\}";
        // Two hyphens in a row would print as one dash, so empty braces part them; the single
        // hyphen before the exclamation mark needs nothing. The other signs have commands because
        // some fonts put another glyph in their place.
        QTest::newRow("no ligatures, no font's own glyphs")
            << "<a> |\"'`--!" << "\\textless{}a\\textgreater{} \\textbar{}\\textquotedbl{}\\textquotesingle{}\\textasciigrave{}-{}-!";
        QTest::newRow("line breaks stay, tabs become quads") << "a\r\nb\nc\td" << "a\\newline{}b\\newline{}c\\quad{}d";
        // TeX cannot break a line before the paragraph has begun, so a break at the very start
        // needs a command that begins it. The blank after the break is at the start of a line and
        // would vanish, so it becomes a tie.
        QTest::newRow("a break that opens the text") << "\n a" << "\\leavevmode\\newline{}~a";
        // TeX drops blanks at the start and folds runs into one. Both leading blanks become ties,
        // while in the run between the letters the first stays an ordinary blank, where the line
        // may break, and the second becomes a tie.
        QTest::newRow("leading and repeated blanks stay") << "  a  b" << "~~a ~b";
        // The command gets the character itself and its code point in hexadecimal, so the document
        // can print the glyph where a font has it and the code point where none has. The choice is
        // made when the document is compiled.
        QTest::newRow("beyond ASCII: printed where a font has it")
            << QStringLiteral("Zoë € Ж Ω") << QStringLiteral("Zo\\orvc{ë}{00EB} \\orvc{€}{20AC} \\orvcyr{Ж}{0416} \\orvgrk{Ω}{03A9}");
        QTest::newRow("scripts no font prints by their code point") << QStringLiteral("日本 😀") << "[U+65E5][U+672C] [U+1F600]";
        QTest::newRow("control characters by their code point") << QStringLiteral("a\u0001b") << "a[U+0001]b";
        // A break of zero width is put in after every eight characters of an unbroken run, so that
        // a narrow column can wrap it. Ten give 8 and 2, seventeen give 8, 8 and 1, and the blank
        // between them starts the count afresh.
        QTest::newRow("a long run can break")
            << QString(10, QLatin1Char('x')) + QStringLiteral(" ") + QString(17, QLatin1Char('y'))
            << QString(8, QLatin1Char('x')) + QStringLiteral("\\hspace{0pt}xx ") + QString(8, QLatin1Char('y')) + QStringLiteral("\\hspace{0pt}")
                   + QString(8, QLatin1Char('y')) + QStringLiteral("\\hspace{0pt}y");
    }
    void latexEscaping()
    {
        QFETCH(QString, text);
        QFETCH(QString, latex);
        QCOMPARE(TVLaTeXExport::Escape(text), latex);
    }

    void latexInputEncoding_data()
    {
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QString>("option");
        // No code page at all counts as UTF-8. An empty result, as in the last two rows, means
        // that there is no input encoding for the code page, and the export then refuses it.
        QTest::newRow("default") << "" << "utf8";
        QTest::newRow("UTF-8") << "UTF-8" << "utf8";
        QTest::newRow("Windows") << "windows-1252" << "cp1252";
        QTest::newRow("DOS") << "IBM866" << "cp866";
        QTest::newRow("ISO 8859-1") << "ISO-8859-1" << "latin1";
        // The ISO parts' numbers are not those of inputenc's Latin alphabets.
        QTest::newRow("ISO 8859-5, Cyrillic") << "ISO-8859-5" << "iso88595";
        QTest::newRow("ISO 8859-9, Turkish") << "ISO-8859-9" << "latin5";
        QTest::newRow("ISO 8859-15") << "ISO-8859-15" << "latin9";
        QTest::newRow("KOI8-R") << "KOI8-R" << "koi8-r";
        QTest::newRow("no Arabic") << "ISO-8859-6" << "";
        QTest::newRow("none") << "Shift_JIS" << "";
    }
    void latexInputEncoding()
    {
        QFETCH(QString, codePage);
        QFETCH(QString, option);
        QCOMPARE(TVLaTeXExport::InputEncoding(codePage), option);
    }

    // Texts in each single-byte code page the export offers: the document compiles and prints them.
    void latexCodePagesPrintTheirText_data()
    {
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QStringList>("texts");
        const QStringList cyrillic{QStringLiteral("Привет, мир"), QStringLiteral("Ёжик plain")};
        for (const char* codePage : {"windows-1251", "IBM866", "ISO-8859-5", "KOI8-R"})
            QTest::newRow(codePage) << QString::fromLatin1(codePage) << cyrillic;
        QTest::newRow("windows-1251 signs") << "windows-1251" << QStringList{QStringLiteral("№ 5 ‰ «x» —"), QStringLiteral("±5 µm for €9")};
        // Box-drawing lines have no letter in the input encoding: their code points.
        QTest::newRow("IBM866 lines") << "IBM866" << QStringList{QStringLiteral("a[U+2500][U+2502]b"), QStringLiteral("√2 and № 7")};
        QTest::newRow("KOI8-R lines") << "KOI8-R" << QStringList{QStringLiteral("a[U+2500][U+2502]b"), QStringLiteral("a≤b, c≥d, 6÷3 ©x ≈1 x²")};
        const QStringList central{QStringLiteral("Příliš žluťoučký kůň"), QStringLiteral("Łódź")};
        for (const char* codePage : {"windows-1250", "ISO-8859-2"})
            QTest::newRow(codePage) << QString::fromLatin1(codePage) << central;
        QTest::newRow("windows-1252") << "windows-1252" << QStringList{QStringLiteral("Zoë café €5"), QStringLiteral("Grüße ±1 ½ ¬x")};
        QTest::newRow("ISO-8859-1") << "ISO-8859-1" << QStringList{QStringLiteral("Zoë café 2×4"), QStringLiteral("Grüße µ² ³ ¹ ÷")};
    }
    void latexCodePagesPrintTheirText()
    {
        QFETCH(QString, codePage);
        QFETCH(QStringList, texts);
        for (const char* tool : {"pdflatex", "pdftotext", "kpsewhich"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        }
        QProcess which;
        which.start(QStringLiteral("kpsewhich"), {QStringLiteral("t2aenc.def")});
        // kpsewhich prints the path of a file TeX can find and nothing when it cannot, so the
        // empty output is what tells that the font encoding is missing.
        if (!which.waitForFinished(60000) || which.readAllStandardOutput().trimmed().isEmpty())
            QSKIP("the Cyrillic fonts (texlive-lang-cyrillic) are not installed");
        // The text is copied first, since replace works in place and the original is still needed
        // for the comparison at the end.
        auto dataset = nameAndId({qMakePair(QString(texts[0]).replace(QStringLiteral("[U+2500]"), QStringLiteral("─"))
                                                .replace(QStringLiteral("[U+2502]"), QStringLiteral("│")),
                                            QVariant(1)),
                                  qMakePair(texts[1], QVariant(2))});
        TVLaTeXExport writer;
        Target target(writer, *dataset, QStringLiteral("out.tex"));
        writer.SetCodePage(codePage);
        QVERIFY(writer.Execute());
        // Nothing counts as altered, not even in the rows whose box-drawing lines print as code
        // points: the code page has these characters.
        QCOMPARE(writer.AlteredValues(), 0);
        QString error;
        const QStringList lines = readByPdfLatex(target.path, &error).split(QLatin1Char('\n'));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const QString& text : std::as_const(texts))
            QVERIFY2(lines.contains(text), qPrintable(text + QStringLiteral(" not in ") + lines.join(QLatin1Char('|'))));
    }

    void latexGoldenDocuments_data()
    {
        QTest::addColumn<QString>("golden");
        QTest::newRow("LaTeX 2e defaults") << "latex2e.tex";
        QTest::newRow("LaTeX 2.09 without parameters") << "latex209.tex";
        QTest::newRow("Russian, Windows code page") << "russian.tex";
        QTest::newRow("stopped") << "latex-stop.tex";
    }
    void latexGoldenDocuments()
    {
        QFETCH(QString, golden);
        auto dataset = std::make_unique<kito::TkitoMemoryDataSet>(QList<kito::TkitoFieldDef>{
            {QStringLiteral("NAME"), TFieldType::ftString, 40}, {QStringLiteral("PRICE"), TFieldType::ftFloat}});
        dataset->AppendRecord({QStringLiteral("50% & more"), 1.5});
        dataset->AppendRecord({QStringLiteral("C:\\x_y"), -2.25});
        dataset->Open();
        TVLaTeXExport writer;
        Target target(writer, *dataset, QStringLiteral("out.tex"));
        writer.Captions() = QStringList{QStringLiteral("PRICE=Price #")};
        writer.Preambula() = QStringList{QStringLiteral("\\usepackage{array}")};
        writer.Header() = QStringList{QStringLiteral("\\section*{Prices}")};
        writer.Footer() = QStringList{QStringLiteral("\\par The end.")};
        if (golden == u"latex209.tex") {
            writer.LaTeXOptions().LaTeXVersion = TLaTeXVersion::LaTeX209;
            // The parameters are emptied besides the change of version, so the golden document
            // shows the opening line without its optional part.
            writer.LaTeXOptions().DocumentParams.clear();
        } else if (golden == u"russian.tex") {
            // The languages and the code page are set together, so that the golden document shows
            // how the preamble names both.
            writer.LaTeXOptions().Languages = QStringLiteral("Russian,english");
            writer.SetCodePage(QStringLiteral("windows-1251"));
        }
        // A stopped document is written whole on a device (into a file it is not written).
        QFile device(target.path);
        if (golden == u"latex-stop.tex") {
            writer.OnRecordExported = [&writer](qint64) { writer.Stop(); };
            QVERIFY(device.open(QIODevice::ReadWrite | QIODevice::Truncate));
            writer.SetOutputDevice(&device);
        }
        QVERIFY(writer.Execute());
        device.close();
        QCOMPARE(target.events, QStringList{golden == u"latex-stop.tex" ? "stop" : "end"});
        // Raw bytes are compared because the Russian document is in windows-1251; decoding it as
        // UTF-8 on the way would destroy its letters.
        QVERIFY(matchesGolden(readAll(target.path), golden));
    }

    void latexUnknownCodePageIsRefused()
    {
        auto dataset = numbered(1);
        TVLaTeXExport writer;
        Target target(writer, *dataset, QStringLiteral("out.tex"));
        writer.SetCodePage(QStringLiteral("Shift_JIS"));
        QVERIFY_THROWS_EXCEPTION(ExportError, writer.Execute());
        // The refusal must not leave a file behind, not even an empty one, since a user could take
        // it for a finished export.
        QVERIFY(!QFile::exists(target.path));
    }

    // pdflatex takes any text and pdftotext reads it back; a wide, long table fits its pages
    // (landscape, a smaller font, wrapped columns, the captions again on each page).
    void latexCompilesAnyTextAndFitsThePage_data()
    {
        QTest::addColumn<int>("columns");
        QTest::newRow("every kind of text") << 1;
        QTest::newRow("fifteen columns, many pages") << 15;
    }
    void latexCompilesAnyTextAndFitsThePage()
    {
        QFETCH(int, columns);
        for (const char* tool : {"pdflatex", "pdftotext", "pdfinfo", "kpsewhich"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed (texlive-latex-base, poppler-utils)").arg(QLatin1String(tool))));
        }
        // The order matters, as the checks below refer to the first four by index. The first text
        // gathers the characters TeX gives a meaning to, and the pairs at its end that fonts would
        // join into one glyph.
        const QStringList hard{QStringLiteral("# $ % & \\ ^ _ { } ~ < > | \" ' ` -- !` ?`"), QStringLiteral("Zoë über café"),
                               QStringLiteral("Привет мир"), QStringLiteral("Ωμέγα"), QStringLiteral("日本語"), QStringLiteral("😀"),
                               QStringLiteral("ctl\u0001x"), QStringLiteral("line\r\nbreak"), QStringLiteral("\nopens\n\nwith breaks")};
        QList<kito::TkitoFieldDef> fields{{QStringLiteral("TEXT"), TFieldType::ftString, 200}};
        // Column 1 is a number and the others are texts declared 200 characters wide, so fifteen
        // of them cannot fit a page by their declared widths and the writer has to shrink and
        // wrap.
        for (int column = 1; column < columns; ++column)
            fields.append({QStringLiteral("COLUMN_%1").arg(column), column == 1 ? TFieldType::ftFloat : TFieldType::ftString, 200});
        kito::TkitoMemoryDataSet dataset(fields);
        const int rows = columns == 1 ? int(hard.size()) : 150;
        for (int row = 0; row < rows; ++row) {
            QList<QVariant> values{columns == 1 ? hard[row] : QStringLiteral("r%1").arg(row)};
            // Each text names its row and column, so the last cell of the last of 150 rows is
            // "r149c14", and its number is -0.5 - 149 = -149.5. Finding both shows that the table
            // was not cut off at the end of a page or at its right edge.
            for (int column = 1; column < columns; ++column)
                values << (column == 1 ? QVariant(-0.5 - row) : QVariant(QStringLiteral("r%1c%2").arg(row).arg(column)));
            dataset.AppendRecord(values);
        }
        dataset.Open();
        TVLaTeXExport writer;
        Target target(writer, dataset, QStringLiteral("out.tex"));
        writer.Captions() = QStringList{QStringLiteral("TEXT=Name & ~")};
        QVERIFY(writer.Execute());
        // The CJK text, the emoji and the control character went as code points, and were counted.
        QCOMPARE(writer.AlteredValues(), columns == 1 ? 3 : 0);
        // Run here and not through readByPdfLatex, because the PDF itself is needed afterwards:
        // pdfinfo reads the paper size and the number of pages from it.
        QProcess latex;
        latex.setWorkingDirectory(target.dir.path());
        latex.start(QStringLiteral("pdflatex"), {QStringLiteral("-interaction=nonstopmode"), QStringLiteral("-halt-on-error"), target.path});
        QVERIFY(latex.waitForFinished(180000));
        QVERIFY2(latex.exitCode() == 0, latex.readAllStandardOutput().right(3000).constData());
        const QString pdf = target.dir.filePath(QStringLiteral("out.pdf"));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(60000));
        const QString pages = QString::fromUtf8(info.readAllStandardOutput());
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QStringList lines = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\n'));
        if (columns > 1) {
            QVERIFY2(pages.contains(QStringLiteral("841.89 x 595.276")), qPrintable(pages)); // A4 landscape
            // The blanks are those pdfinfo puts between its label and the value. One page would
            // mean that the long table did not go on to a second one, so the check on repeated
            // captions would say nothing.
            QVERIFY2(!pages.contains(QStringLiteral("Pages:          1\n")), qPrintable(pages));
            // Every row is there, the last too, and the captions head every page.
            QVERIFY(lines.contains(QStringLiteral("r149c14")));
            QVERIFY(lines.contains(QStringLiteral("-149.50"))); // a document keeps the display format
            // "Name" occurs in the caption only, not in the data, so more than one line with it
            // means that the caption was printed again on a later page.
            QVERIFY(lines.filter(QStringLiteral("Name")).size() > 1);
            // Narrow columns wrap their text instead of running into the next.
            QVERIFY(!lines.contains(QStringLiteral("COLUMN_13COLUMN_14")) && !lines.join(QString()).contains(QStringLiteral("COLUMN_13COLUMN_14")));
            return;
        }
        QVERIFY2(pages.contains(QStringLiteral("595.276 x 841.89")), qPrintable(pages)); // A4 portrait
        QVERIFY2(lines.contains(QStringLiteral("Name & ~")), qPrintable(lines.join(QLatin1Char('|'))));
        for (const QString& value : {hard[0], hard[1], QStringLiteral("ctl[U+0001]x")})
            QVERIFY2(lines.contains(value), qPrintable(value + QStringLiteral(" in ") + lines.join(QLatin1Char('|'))));
        // A line break inside a value is one in the table too.
        const QString joined = lines.join(QLatin1Char('|'));
        // The joining bar stands where pdftotext begins a new line, so a bar inside a value is a
        // printed break. The doubled break shows as a single bar, as the empty line between gives
        // no line of text.
        QVERIFY2(joined.contains(QStringLiteral("line|break")) && joined.contains(QStringLiteral("|opens|with breaks")), qPrintable(joined));
        // Cyrillic (T2A) and Greek (LGR) print where the installation has their fonts
        // (texlive-lang-cyrillic, texlive-lang-greek, cm-super); otherwise their code points do.
        const auto installed = [](const QString& file) {
            // The same question to kpsewhich as in the code page test, here with the answer used
            // to choose the expected text instead of skipping the test.
            QProcess which;
            which.start(QStringLiteral("kpsewhich"), {file});
            return which.waitForFinished(60000) && !which.readAllStandardOutput().trimmed().isEmpty();
        };
        // The writer cannot know which fonts the reader of the document has, so either outcome is
        // right as long as it fits this installation. This text was not counted as altered above,
        // since the file holds its letters in both cases.
        QVERIFY2(lines.contains(installed(QStringLiteral("t2aenc.def"))
                                    ? hard[2]
                                    : QStringLiteral("[U+041F][U+0440][U+0438][U+0432][U+0435][U+0442] [U+043C][U+0438][U+0440]")),
                 qPrintable(lines.join(QLatin1Char('|'))));
        QVERIFY2(lines.contains(installed(QStringLiteral("lgrenc.def")) ? hard[3] : QStringLiteral("[U+03A9][U+03BC][U+03AD][U+03B3][U+03B1]")),
                 qPrintable(lines.join(QLatin1Char('|'))));
        // CJK and emoji have no pdflatex font: their code points.
        QVERIFY(lines.contains(QStringLiteral("[U+65E5][U+672C][U+8A9E]")));
        QVERIFY(lines.contains(QStringLiteral("[U+1F600]")));
    }
};

// Runs with a QCoreApplication, so no display is needed. The generated file included after it is
// required because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(ExportDocumentsTest)
#include "tst_exportdocuments.moc"
