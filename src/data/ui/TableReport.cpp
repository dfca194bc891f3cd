#include "TableReport.h"

#include "data/FieldDefinition.h"
#include "data/ResultModel.h"
#include "data/ResultModelDataset.h"

#include <QPainter>
#include <QPrinter>

namespace data {

namespace {

constexpr int CellPadding = 2;

} // namespace

TableReport::TableReport()
{
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPixelSize(11);
}

ReportGeometry TableReport::geometryFor(const QPrinter& printer)
{
    const int resolution = std::max(1, printer.resolution());
    const QRect paint = printer.pageLayout().paintRectPixels(resolution);
    ReportGeometry geometry;
    geometry.pageWidth = std::max(100, paint.width() * 96 / resolution);
    geometry.pageHeight = std::max(100, paint.height() * 96 / resolution);
    return geometry;
}

void TableReport::build(const ResultModel& model, const QPrinter& printer)
{
    m_captions.clear();
    m_widths.clear();
    m_alignments.clear();
    m_cells.clear();
    QList<kito::TFieldType> types;
    const ResultColumns& columns = model.columns();
    for (int column = 0; column < model.columnCount() && column < columns.size(); ++column) {
        const kito::TkitoFieldDef field = FieldDefinitionOf(columns[column]);
        QString caption = field.name;
        Qt::Alignment alignment = PrintCellAlignment(field.type);
        int width = PrintColumnWidth(field.type, FieldDisplayWidth(field.type, field.size), caption);
        if (m_hooks.printColumn)
            m_hooks.printColumn(column, width);
        if (m_hooks.beforePrint)
            m_hooks.beforePrint(column, true, caption, alignment);
        m_captions << caption;
        m_widths << std::min(width, MaxPrintColumnWidth);
        m_alignments << alignment;
        types << field.type;
    }
    ResultModelDataset rows(model);
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        QStringList cells;
        cells.reserve(types.size());
        for (int column = 0; column < types.size(); ++column) {
            QString text = PrintCellText(types[column], rows.FieldValue(column));
            if (m_hooks.beforePrint) {
                Qt::Alignment alignment = m_alignments[column];
                m_hooks.beforePrint(column, false, text, alignment);
            }
            cells << text;
        }
        m_cells << cells;
    }
    relayout(printer);
}

void TableReport::relayout(const QPrinter& printer)
{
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
        if (index > 0)
            printer.newPage();
        if (m_hooks.beginPage)
            m_hooks.beginPage(index);
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, m_pages[index]);
        painter.restore();
    }
    return painter.end();
}

void TableReport::paintPage(QPainter& painter, const ReportPage& page) const
{
    QFont bold = m_font;
    bold.setBold(true);
    const int last = page.firstColumn + page.columnCount;
    const auto drawRow = [&](int top, int height, const std::function<QString(int)>& textOf, bool header) {
        int left = 0;
        for (int column = page.firstColumn; column < last; ++column) {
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
    painter.setPen(QPen(Qt::black, 0));
    painter.setFont(bold);
    drawRow(0, m_geometry.headerHeight, [&](int column) { return m_captions[column]; }, true);
    painter.setFont(m_font);
    for (int offset = 0; offset < page.rowCount; ++offset) {
        const QStringList& cells = m_cells[page.firstRow + offset];
        const int top = m_geometry.headerHeight + offset * m_geometry.rowHeight;
        drawRow(top, m_geometry.rowHeight, [&](int column) { return cells.value(column); }, false);
    }
    const QRect footer(0, m_geometry.pageHeight - m_geometry.footerHeight, m_geometry.pageWidth, m_geometry.footerHeight);
    painter.drawText(footer, Qt::AlignCenter, PrintFooterText(page.number));
}

} // namespace data
