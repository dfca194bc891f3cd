/*
 * Turns the rows of a result model into pages laid out at 96 dpi and paints them on a printer.
 * build() reads the columns, then the cell texts, then settles the widths, and ends in relayout(),
 * which splits columns and rows into pages; print() works from these stored lists and no longer
 * needs the model. Captions, widths, alignments and types are parallel lists by column, and each
 * row of m_cells has one cell per type. Measuring and painting share the fonts and the padding, so
 * a width found in build() still fits when drawn.
 */
#include "TableReport.h"

#include "data/FieldDefinition.h"
#include "data/ResultModel.h"
#include "data/ResultModelDataset.h"
#include "kito/NumberForm.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace data {

namespace {

constexpr int CellPadding = 2;

} // namespace

TableReport::TableReport()
{
    m_font = QFont(QStringLiteral("Arial"));
    // A pixel size ties the text to the 96-dpi layout; print() enlarges it together with the
    // cells.
    m_font.setPixelSize(11);
}

ReportGeometry TableReport::geometryFor(const QPrinter& printer)
{
    const int resolution = std::max(1, printer.resolution());
    const QRect paint = printer.pageLayout().paintRectPixels(resolution);
    ReportGeometry geometry;
    // A paint area 4960 dots wide at 600 dpi becomes 793 layout pixels. The floor of 100 keeps a
    // tiny or empty page from giving a size of zero.
    geometry.pageWidth = std::max(100, paint.width() * 96 / resolution);
    geometry.pageHeight = std::max(100, paint.height() * 96 / resolution);
    return geometry;
}

void TableReport::build(const ResultModel& model, const QPrinter& printer)
{
    // The readers append, so a second build() without this would add to the old report.
    m_captions.clear();
    m_widths.clear();
    m_alignments.clear();
    m_types.clear();
    m_cells.clear();
    readColumns(model);
    readCells(model);
    for (int column = 0; column < m_widths.size(); ++column) {
        // The hook sees the width the texts need and may change it, but the cap comes after it and
        // holds for its answer too.
        int width = std::max(m_widths[column], widestText(column));
        if (m_hooks.printColumn)
            m_hooks.printColumn(column, width);
        m_widths[column] = std::min(width, MaxPrintColumnWidth);
    }
    relayout(printer);
}

void TableReport::readColumns(const ResultModel& model)
{
    const ResultColumns& columns = model.columns();
    // Bounded by both counts, since the two could differ.
    for (int column = 0; column < model.columnCount() && column < columns.size(); ++column) {
        const kito::TkitoFieldDef field = FieldDefinitionOf(columns[column]);
        QString caption = field.name;
        Qt::Alignment alignment = PrintCellAlignment(field.type);
        const int width = PrintColumnWidth(field.type, FieldDisplayWidth(field.type, field.size), caption);
        // Runs after the width was taken from the field's own name; a longer caption set here is
        // measured later by widestText. The alignment it leaves holds for the column's cells.
        if (m_hooks.beforePrint)
            m_hooks.beforePrint(column, true, caption, alignment);
        m_captions << caption;
        m_widths << width;
        m_alignments << alignment;
        m_types << field.type;
    }
}

void TableReport::readCells(const ResultModel& model)
{
    const ResultColumns& columns = model.columns();
    ResultModelDataset rows(model);
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        QList<Cell> cells;
        cells.reserve(m_types.size());
        for (int column = 0; column < m_types.size(); ++column)
            cells << cellOf(rows, column, m_types[column], columns[column]);
        m_cells << cells;
    }
}

// The width that holds the column's bold caption and each of its cells: its text where a column
// may be that wide, else its narrow text.
int TableReport::widestText(int column) const
{
    const auto widthOf = [](const QFontMetricsF& metrics, const QString& text) {
        // A text of 40.3 pixels gives 41 + 4 + 1 = 46. fitted() takes the same 5 pixels off again
        // and has 41 left, enough for the text.
        return int(std::ceil(metrics.horizontalAdvance(text))) + 2 * CellPadding + 1;
    };
    int widest = widthOf(QFontMetricsF(headerFont()), m_captions[column]);
    const QFontMetricsF metrics(m_font);
    for (const QList<Cell>& cells : m_cells) {
        const int width = widthOf(metrics, cells[column].text);
        // A text that would pass the cap counts with its narrow form, so it does not stretch the
        // column to a width that still could not hold it.
        widest = std::max(widest, width <= MaxPrintColumnWidth ? width : widthOf(metrics, cells[column].narrowText));
    }
    return widest;
}

TableReport::Cell TableReport::cellOf(const ResultModelDataset& rows, int column, kito::TFieldType type,
                                     const fb::ColumnInfo& info) const
{
    // Times and timestamps as their exact text: a typed time keeps only milliseconds.
    const bool exact = type == kito::TFieldType::ftTime || type == kito::TFieldType::ftDateTime;
    const QVariant value = exact ? rows.ExactValue(column) : rows.FieldValue(column);
    const bool singlePrecision = info.sqlType == SQL_FLOAT;
    Cell cell{PrintCellText(type, value, singlePrecision), PrintCellNarrowText(type, value, singlePrecision)};
    // Numbers, dates and times print as the grid shows them (numbers in the user's number form:
    // what is printed reads back in the grid, the form and the filters); a float too wide for
    // its column prints its shortest text in that form.
    const bool shownAsGrid = kito::IsNumberField(type) || type == kito::TFieldType::ftDate || exact;
    // NULL keeps the text PrintCellText gave it.
    if (shownAsGrid && value.isValid() && !value.isNull()) {
        const QString narrow = cell.narrowText;
        cell.text = rows.FieldDisplayText(column);
        // A double column with a negative scale gets its full text as narrow text, so a shorter
        // form does not replace it; other doubles keep the short form, put into the user's number
        // form.
        cell.narrowText = value.typeId() == QMetaType::Double && !(info.sqlType == SQL_DOUBLE && info.scale < 0)
                              ? kito::NumberForm::current().fromC(narrow)
                              : cell.text;
    }
    if (m_hooks.beforePrint) {
        const QString before = cell.text;
        Qt::Alignment alignment = m_alignments[column];
        m_hooks.beforePrint(column, false, cell.text, alignment);
        // A text the hook changed replaces the narrow one as well; otherwise a narrow column would
        // print the value from before the change.
        if (cell.text != before)
            cell.narrowText = cell.text;
    }
    return cell;
}

QString TableReport::cellText(int row, int column) const
{
    // value() yields an empty cell for a row or column out of range.
    const Cell cell = m_cells.value(row).value(column);
    return fitted(m_font, cell.text, cell.narrowText, column);
}

QString TableReport::captionText(int column) const
{
    return fitted(headerFont(), m_captions.value(column), m_captions.value(column), column);
}

QFont TableReport::headerFont() const
{
    QFont bold = m_font;
    bold.setBold(true);
    return bold;
}

QString TableReport::fitted(const QFont& font, const QString& text, const QString& narrowText, int column) const
{
    const QFontMetricsF metrics(font);
    // A pixel to spare for the printer's own rounding of the glyphs.
    const qreal room = std::min(m_widths.value(column), m_geometry.pageWidth) - 2 * CellPadding - 1;
    if (metrics.horizontalAdvance(text) <= room)
        return text;
    if (metrics.horizontalAdvance(narrowText) <= room)
        return narrowText;
    // Last resort when neither form fits: the cut shows as an ellipsis.
    return metrics.elidedText(narrowText, Qt::ElideRight, room);
}

void TableReport::relayout(const QPrinter& printer)
{
    // Just the page size is new; widths and texts stay as build() left them.
    m_geometry = geometryFor(printer);
    m_pages = LayoutReportPages(m_widths, int(m_cells.size()), m_geometry);
}

bool TableReport::print(QPrinter& printer) const
{
    m_error.clear();
    QPainter painter;
    if (!painter.begin(&printer)) {
        m_error = printer.outputFileName().isEmpty()
            ? QStringLiteral("The printer cannot be opened.")
            : QStringLiteral("Cannot write the file %1.").arg(printer.outputFileName());
        return false;
    }
    const double scale = printer.resolution() / 96.0;
    for (int index = 0; index < m_pages.size(); ++index) {
        // A printer starts with a page open, so a call before the first one would leave a blank
        // sheet.
        if (index > 0)
            printer.newPage();
        if (m_hooks.beginPage)
            m_hooks.beginPage(index);
        // Saved and restored around each page, or the scale would multiply from page to page: 600
        // dpi means 6.25 once, not again on top.
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, m_pages[index]);
        painter.restore();
    }
    // Ending the painter can still fail, and its result is the answer to the caller.
    return painter.end();
}

void TableReport::paintPage(QPainter& painter, const ReportPage& page) const
{
    const int last = page.firstColumn + page.columnCount;
    const auto drawRow = [&](int top, int height, const std::function<QString(int)>& textOf, bool header) {
        int left = 0;
        for (int column = page.firstColumn; column < last; ++column) {
            // A column wider than the page is drawn at page width, the same limit fitted() uses
            // for its text.
            const int width = std::min(m_widths[column], m_geometry.pageWidth);
            const QRect cell(left, top, width, height);
            if (header)
                painter.fillRect(cell, QColor(0xE0, 0xE0, 0xE0));
            painter.drawRect(cell);
            const Qt::Alignment alignment = header ? Qt::AlignLeft : m_alignments[column];
            painter.drawText(cell.adjusted(CellPadding, 0, -CellPadding, 0), int(alignment | Qt::AlignVCenter),
                             textOf(column));
            left += width;
        }
    };
    // A pen of width 0 stays one device pixel wide at whatever scale.
    painter.setPen(QPen(Qt::black, 0));
    painter.setFont(headerFont());
    drawRow(0, m_geometry.headerHeight, [&](int column) { return captionText(column); }, true);
    painter.setFont(m_font);
    for (int offset = 0; offset < page.rowCount; ++offset) {
        const int row = page.firstRow + offset;
        // Rows are placed by their offset on this page, below the caption row that is painted on
        // each page.
        const int top = m_geometry.headerHeight + offset * m_geometry.rowHeight;
        drawRow(top, m_geometry.rowHeight, [&](int column) { return cellText(row, column); }, false);
    }
    const QRect footer(0, m_geometry.pageHeight - m_geometry.footerHeight, m_geometry.pageWidth, m_geometry.footerHeight);
    painter.drawText(footer, Qt::AlignCenter, PrintFooterText(page.number));
}

} // namespace data
