/*
 * Turns the bands of reports into HTML, lays that HTML out as pages, and reads, paints or saves
 * the result. addReport does the whole preparation at once and stores it as a Part, so the source
 * is not needed afterwards. The stored header and footer keep their page number placeholder,
 * because the number depends on the parts before them and is filled in page by page. Text, layout
 * and painting find their page through pageRef, which maps an index over all reports to one part
 * and a page within it.
 */
#include "ReportEngine.h"

#include "kito/SafeSaveFile.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextFrame>
#include <QTextTable>

#include <cmath>

namespace tools {

namespace {

// Documents are laid out at this resolution and scaled to the device when painted.
constexpr int LayoutDpi = 96;
// Blank strip below the header and above the footer, in layout units of 1/96 inch. It is counted
// in headerHeight and footerHeight, so both measuring and painting depend on it.
constexpr double HeaderGap = 6;
const QString PageNumberName = QStringLiteral("PAGE_NUMBER");

bool isTrue(const QString& value)
{
    // Blank text, "0" and "false" in any case are false. Everything else is true, so "no" or "00"
    // shows a band.
    const QString text = value.trimmed();
    return !text.isEmpty() && text != QLatin1String("0") && text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

// The condition is looked up as a variable, not as a dataset field, and a name the source does not
// know gives empty text, which hides the band.
bool bandShown(const ReportBand& band, ReportDataSource& source)
{
    return band.show.isEmpty() || isTrue(source.variable(band.show));
}

// Walks the bands depth first, starting from those without a master, and appends to one string. It
// keeps references, so the template and the source must outlive it.
class HtmlBuilder {
public:
    HtmlBuilder(const ReportTemplate& report, ReportDataSource& source) : m_report(report), m_source(source) {}

    QString build()
    {
        for (const ReportBand& band : m_report.bands) {
            if (band.master.isEmpty())
                emitBand(band);
        }
        return m_html;
    }

private:
    // Matches by master name over the whole list, so children come in template order, wherever
    // they stand relative to their master.
    std::vector<const ReportBand*> children(const ReportBand& master) const
    {
        std::vector<const ReportBand*> list;
        for (const ReportBand& band : m_report.bands) {
            if (band.master == master.name)
                list.push_back(&band);
        }
        return list;
    }

    QString fill(const QString& text) { return FillPlaceholders(text, m_source); }

    void emitChildren(const ReportBand& band)
    {
        for (const ReportBand* child : children(band))
            emitBand(*child);
    }

    // The order of the tests decides what a band is: a view wins over a dataset, and a band with
    // neither prints once. A hidden band returns before its children, so they are hidden with it.
    void emitBand(const ReportBand& band)
    {
        if (!bandShown(band, m_source))
            return;
        if (!band.view.isEmpty()) {
            // The view's HTML goes in as it is, neither escaped nor searched for placeholders. The
            // band's own html is not printed.
            m_html += m_source.richText(band.view);
            emitChildren(band);
            return;
        }
        if (band.dataset.isEmpty()) {
            m_html += fill(band.html);
            emitChildren(band);
            return;
        }
        const int rows = m_source.rowCount(band.dataset);
        // Without rows the band prints nothing at all: no table heading and no children.
        if (rows <= 0)
            return;
        if (!band.columns.empty()) {
            emitTable(band, rows);
            return;
        }
        // Children run inside the loop, while the master row is current. Two master rows with
        // three detail rows each print as master 1, its three details, master 2, its three
        // details.
        for (int row = 0; row < rows; ++row) {
            m_source.moveTo(band.dataset, row);
            m_html += fill(band.html);
            emitChildren(band);
        }
    }

    void emitTable(const ReportBand& band, int rows)
    {
        const int columns = int(band.columns.size());
        m_html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\""
                                 " style=\"border-collapse: collapse; border-color: #808080\"><tr>");
        for (const ReportColumn& column : band.columns) {
            m_html += QStringLiteral("<th align=\"left\" bgcolor=\"#e8e8e8\"");
            // A percent of zero or less leaves the width out, and the layout sizes the column
            // itself.
            if (column.percent > 0)
                m_html += QStringLiteral(" width=\"%1%\"").arg(column.percent);
            m_html += QLatin1Char('>') + column.caption.toHtmlEscaped() + QStringLiteral("</th>");
        }
        m_html += QStringLiteral("</tr>");
        // Split before the values are filled in, so a "|" inside a value cannot shift the cells.
        // With three columns, "[A]|[B]" gives an empty third cell, and pieces beyond the last
        // column are dropped.
        const QStringList cells = band.html.split(QLatin1Char('|'));
        for (int row = 0; row < rows; ++row) {
            m_source.moveTo(band.dataset, row);
            m_html += QStringLiteral("<tr>");
            for (int cell = 0; cell < columns; ++cell)
                m_html += QStringLiteral("<td>") + fill(cells.value(cell)) + QStringLiteral("</td>");
            m_html += QStringLiteral("</tr>");
            for (const ReportBand* child : children(band))
                emitTableChild(*child, columns);
        }
        m_html += QStringLiteral("</table>");
    }

    // A sub-detail of a table band: its rows stand under the master row, past its first cell.
    void emitTableChild(const ReportBand& band, int columns)
    {
        if (!bandShown(band, m_source) || band.dataset.isEmpty())
            return;
        const int rows = m_source.rowCount(band.dataset);
        for (int row = 0; row < rows; ++row) {
            m_source.moveTo(band.dataset, row);
            // The bars become spaces before filling, so bars inside values stay.
            QString text = band.html;
            text.replace(QLatin1Char('|'), QLatin1Char(' '));
            // With four columns the text spans the last three. The minimum of 1 keeps the span
            // valid in a table of one column.
            m_html += QStringLiteral("<tr><td></td><td colspan=\"%1\">").arg(std::max(1, columns - 1)) + fill(text)
                      + QStringLiteral("</td></tr>");
        }
    }

    const ReportTemplate& m_report;
    ReportDataSource& m_source;
    QString m_html;
};

// Only the resolution of this one-pixel image matters: 96 / 0.0254 rounds to 3780 dots per metre.
// Documents measured against it break lines the same way whatever the screen or printer.
QImage layoutDevice()
{
    QImage device(1, 1, QImage::Format_RGB32);
    const int dotsPerMetre = int(std::lround(LayoutDpi / 0.0254));
    device.setDotsPerMeterX(dotsPerMetre);
    device.setDotsPerMeterY(dotsPerMetre);
    return device;
}

// Names are compared with case, so "letter", an empty name or any other text gives A4.
QPageSize::PageSizeId pageSizeId(const QString& name)
{
    if (name == QLatin1String("Letter"))
        return QPageSize::Letter;
    if (name == QLatin1String("Legal"))
        return QPageSize::Legal;
    if (name == QLatin1String("A3"))
        return QPageSize::A3;
    if (name == QLatin1String("A5"))
        return QPageSize::A5;
    return QPageSize::A4;
}

// Works on a copy, so the stored header or footer can be filled again for the next page.
QString withPageNumber(const QString& html, int number)
{
    QString text = html;
    return text.replace(QLatin1Char('[') + PageNumberName + QLatin1Char(']'), QString::number(number));
}

// Lines of the blocks whose top lies in [top, bottom); the cells of a table row share a line.
QString blockLines(const QTextDocument& document, double top, double bottom)
{
    QStringList lines;
    const QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const double y = layout->blockBoundingRect(block).top();
        // Positions count down the whole document, not from the top of a page. With a range of 900
        // to 1800, a block starting at 890 and running past 900 belongs only to the page before,
        // so no block is listed twice.
        if (y < top || y >= bottom)
            continue;
        QTextCursor cursor(block);
        const QTextTable* table = cursor.currentTable();
        const QString text = block.text().replace(QChar::Nbsp, QLatin1Char(' ')).trimmed();
        if (text.isEmpty() && !table)
            continue; // the paragraphs that close tables and the blank lines between bands
        // Column 0 starts a line and later cells join it with tabs. Empty cells are kept, so "A",
        // "" and "C" become A, two tabs, C, and the columns stay in step.
        if (table && table->cellAt(block.position()).column() > 0 && !lines.isEmpty())
            lines.last() += QLatin1Char('\t') + text;
        else
            lines << text;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Copies the text between matches and the values in one pass from left to right, so brackets
// inside a value are not expanded again.
QString FillPlaceholders(const QString& text, ReportDataSource& source, const QString& pageNumber)
{
    // A name must start with a letter, underscore or dollar sign and hold no blanks, so "[1]" or
    // "[see below]" stays as plain text.
    static const QRegularExpression placeholder(QStringLiteral("\\[([A-Za-z_$][A-Za-z0-9_$]*)(?:\\.([A-Za-z0-9_$]+))?\\]"));
    QString result;
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += text.mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        const QString name = match.captured(1);
        QString value;
        if (match.hasCaptured(2) && !match.captured(2).isEmpty()) {
            value = source.field(name, match.captured(2));
        } else if (name == PageNumberName) {
            if (pageNumber.isEmpty()) {
                result += match.captured(0); // filled page by page
                continue;
            }
            value = pageNumber;
        } else {
            value = source.variable(name);
        }
        // Escaping comes first, otherwise the break tags would be escaped too. The value "a<b",
        // newline, "c" becomes "a&lt;b<br/>c".
        result += value.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    }
    return result + text.mid(last);
}

QString BuildReportHtml(const ReportTemplate& report, ReportDataSource& source)
{
    return HtmlBuilder(report, source).build();
}

// One added report, ready to be paged, with all its sizes in layout units. The body document
// points to device, so device is declared before body and is destroyed after it. Parts are held by
// pointer, which keeps that address fixed when the list grows.
struct ReportEngine::Part {
    QImage device = layoutDevice();
    QPageLayout layout;
    QString header;
    QString footer;
    QString html;
    std::unique_ptr<QTextDocument> body;
    double width = 0;
    double headerHeight = 0;
    double footerHeight = 0;
    double bodyHeight = 0;
    int firstNumber = 1;
};

// Constructor and destructor are defined here because destroying the list needs the complete Part.
ReportEngine::ReportEngine() = default;
ReportEngine::~ReportEngine() = default;

// Builds a fresh document for each call, as the text changes with the page number. The paint
// device is set before the size is asked for, so the height is in layout units, and the zero
// margin makes it the height of the text alone.
std::unique_ptr<QTextDocument> ReportEngine::decoration(const Part& part, const QString& html) const
{
    auto document = std::make_unique<QTextDocument>();
    document->documentLayout()->setPaintDevice(const_cast<QImage*>(&part.device));
    document->setDocumentMargin(0);
    document->setHtml(html);
    document->setTextWidth(part.width);
    return document;
}

// The order of the steps matters: the width is needed to measure header and footer, their heights
// to get the body height, and that height to break the body into pages.
void ReportEngine::addReport(const ReportTemplate& report, ReportDataSource& source)
{
    auto part = std::make_unique<Part>();
    part->layout = QPageLayout(QPageSize(pageSizeId(report.pageSize)),
                               report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                               QMarginsF(report.marginMillimetres, report.marginMillimetres, report.marginMillimetres,
                                         report.marginMillimetres),
                               QPageLayout::Millimeter);
    // The area inside the margins. A4 portrait with 20 mm margins leaves 170 mm, or about 642
    // units.
    const QRectF paint = part->layout.paintRect(QPageLayout::Inch);
    part->width = paint.width() * LayoutDpi;
    // Filled before the bands run, so header and footer see the source as it is before this
    // report's rows are visited.
    part->header = FillPlaceholders(report.header, source);
    part->footer = FillPlaceholders(report.footer, source);
    // Measured with a page number of the same size as the widest one likely to appear.
    part->headerHeight = report.header.isEmpty() ? 0 : decoration(*part, withPageNumber(part->header, 888))->size().height() + HeaderGap;
    part->footerHeight = report.footer.isEmpty() ? 0 : decoration(*part, withPageNumber(part->footer, 888))->size().height() + HeaderGap;
    // A paint height of 950 with a header of 46 and a footer of 26 leaves 878. The floor of 72
    // keeps a usable page height when header and footer take up nearly everything.
    part->bodyHeight = std::max(72.0, paint.height() * LayoutDpi - part->headerHeight - part->footerHeight);
    part->html = BuildReportHtml(report, source);
    part->body = std::make_unique<QTextDocument>();
    part->body->documentLayout()->setPaintDevice(&part->device);
    part->body->setDocumentMargin(0);
    part->body->setHtml(part->html);
    // The page is the body area only, and this call is what splits the document into pages. Header
    // and footer are drawn outside it.
    part->body->setPageSize(QSizeF(part->width, part->bodyHeight));
    part->firstNumber = pageCount() + 1;
    m_parts.push_back(std::move(part));
}

void ReportEngine::clear()
{
    m_parts.clear();
}

// A part counts as at least one page, so a report with an empty body still gets its header and
// footer. pageRef must count the same way.
int ReportEngine::pageCount() const
{
    int count = 0;
    for (const auto& part : m_parts)
        count += std::max(1, part->body->pageCount());
    return count;
}

// With parts of 3 and 2 pages, page 3 is the second part's body page 0 and carries number 4. An
// index past the end gives a null part, which callers must check before using it.
ReportEngine::PageRef ReportEngine::pageRef(int page) const
{
    int first = 0;
    for (const auto& part : m_parts) {
        const int pages = std::max(1, part->body->pageCount());
        if (page < first + pages)
            return {part.get(), page - first, page + 1};
        first += pages;
    }
    return {nullptr, 0, 0};
}

QString ReportEngine::pageText(int page) const
{
    const PageRef ref = pageRef(page);
    if (!ref.part)
        return {};
    QStringList parts;
    if (!ref.part->header.isEmpty())
        parts << decoration(*ref.part, withPageNumber(ref.part->header, ref.number))->toPlainText().trimmed();
    const double top = ref.bodyPage * ref.part->bodyHeight;
    parts << blockLines(*ref.part->body, top, top + ref.part->bodyHeight);
    if (!ref.part->footer.isEmpty())
        parts << footerText(page);
    return parts.join(QLatin1Char('\n'));
}

QString ReportEngine::footerText(int page) const
{
    const PageRef ref = pageRef(page);
    if (!ref.part || ref.part->footer.isEmpty())
        return {};
    return decoration(*ref.part, withPageNumber(ref.part->footer, ref.number))->toPlainText().trimmed();
}

QString ReportEngine::plainText() const
{
    QStringList pages;
    for (int page = 0; page < pageCount(); ++page)
        pages << pageText(page);
    // A form feed on its own line parts the pages.
    return pages.join(QStringLiteral("\n\f\n"));
}

// Joins the bodies only. Headers and footers belong to pages, which this form does not have.
QString ReportEngine::html() const
{
    QString html = QStringLiteral("<html><body>");
    for (const auto& part : m_parts)
        html += part->html;
    return html + QStringLiteral("</body></html>");
}

QPageLayout ReportEngine::pageLayout(int page) const
{
    const PageRef ref = pageRef(page);
    return ref.part ? ref.part->layout : QPageLayout();
}

// Needs a valid part; paint ensures this by limiting its last page. After scaling, all coordinates
// are layout units, and a 300 dpi device gives a scale of 3.125.
void ReportEngine::paintPage(QPainter& painter, const PageRef& ref, double scale) const
{
    const Part& part = *ref.part;
    painter.save();
    painter.scale(scale, scale);
    if (!part.header.isEmpty())
        decoration(part, withPageNumber(part.header, ref.number))->drawContents(&painter);
    painter.save();
    painter.translate(0, part.headerHeight);
    const QRectF clip(0, ref.bodyPage * part.bodyHeight, part.width, part.bodyHeight);
    // Pulls the wanted slice of the long body up under the header: body page 2 at height 900 moves
    // up by 1800. The clip keeps the neighbouring pages out of the header and footer areas.
    painter.translate(0, -clip.top());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    painter.setClipRect(clip);
    part.body->documentLayout()->draw(&painter, context);
    // Drops the clip and the shift, so the footer below is placed from the top of the page again.
    painter.restore();
    if (!part.footer.isEmpty()) {
        painter.translate(0, part.headerHeight + part.bodyHeight + HeaderGap);
        decoration(part, withPageNumber(part.footer, ref.number))->drawContents(&painter);
    }
    painter.restore();
}

bool ReportEngine::paint(QPagedPaintDevice& device, int fromPage, int toPage) const
{
    // A negative toPage means up to the end, and a larger one is cut to the last page. With no
    // pages, last is -1 and nothing is started.
    const int last = toPage < 0 ? pageCount() - 1 : std::min(toPage, pageCount() - 1);
    if (fromPage > last)
        return false;
    // The first page's layout must be set before the painter begins, and later ones before
    // newPage, to apply to the page that follows.
    if (!(pageLayout(fromPage) == device.pageLayout()))
        device.setPageLayout(pageLayout(fromPage));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double scale = double(device.logicalDpiX()) / LayoutDpi;
    for (int page = fromPage; page <= last; ++page) {
        if (page > fromPage) {
            // A printer keeps its layout while printing; only a change of paper is asked for.
            if (!(pageLayout(page) == device.pageLayout()))
                device.setPageLayout(pageLayout(page));
            device.newPage();
        }
        paintPage(painter, pageRef(page), scale);
    }
    return painter.end();
}

kito::Result<> ReportEngine::savePdf(const QString& fileName) const
{
    if (isEmpty())
        return kito::Error(QStringLiteral("There is nothing to save."));
    kito::SafeSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return kito::Error(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
    {
        // The writer lives in its own block so that it is finished with the file before commit. A
        // failed paint returns without committing.
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Orvandale"));
        if (!paint(writer))
            return kito::Error(QStringLiteral("Cannot write %1.").arg(fileName));
    }
    if (!file.commit())
        return kito::Error(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
    return {};
}

kito::Result<> ReportEngine::saveAs(const QString& fileName) const
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return savePdf(fileName);
    // The other formats are built completely in memory first, so a failed conversion returns
    // before the target file is opened.
    QByteArray bytes;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
        bytes = html().toUtf8();
    } else if (suffix == QLatin1String("txt")) {
        bytes = plainText().toUtf8();
    } else if (suffix == QLatin1String("odt")) {
        QTextDocument document;
        document.setHtml(html());
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QTextDocumentWriter writer(&buffer, "ODF");
        if (!writer.write(&document))
            return kito::Error(QStringLiteral("Cannot write %1.").arg(fileName));
    } else {
        return kito::Error(QStringLiteral("Reports are saved as PDF, HTML, ODF or text, not as \"%1\".").arg(suffix));
    }
    kito::SafeSaveFile file(fileName);
    // The tests stop at the first failure, so commit is reached only when every byte was accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return kito::Error(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
    return {};
}

} // namespace tools
