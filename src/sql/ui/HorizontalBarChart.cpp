/*
 * Paints a titled chart of horizontal bars straight onto a widget. The setters store their data
 * and ask for a repaint; paintEvent works out the whole layout again from the stored rows, the
 * font and the current size, so no geometry is kept between paints.
 */
#include "HorizontalBarChart.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

namespace sql {

HorizontalBarChart::HorizontalBarChart(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(120);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void HorizontalBarChart::setTitle(const QString& line1, const QString& line2)
{
    m_title[0] = line1;
    m_title[1] = line2;
    update();
}

void HorizontalBarChart::setColors(const QColor& first, const QColor& second)
{
    m_colors[0] = first;
    m_colors[1] = second;
    update();
}

void HorizontalBarChart::setRows(const QList<Row>& rows)
{
    m_rows = rows;
    update();
}

void HorizontalBarChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    int top = 6;
    painter.setPen(Qt::blue);
    for (const QString& line : m_title) {
        painter.drawText(QRect(0, top, width(), metrics.height()), Qt::AlignHCenter, line);
        top += metrics.height();
    }
    top += 8;
    if (m_rows.isEmpty())
        return;
    // Starting at 1 keeps the bar length from being divided by zero when the values are all absent
    // or zero.
    qint64 largest = 1;
    int labelWidth = 0;
    for (const Row& row : m_rows) {
        largest = std::max({largest, row.first.value_or(0), row.second.value_or(0)});
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(row.label));
    }
    const int left = labelWidth + 12;
    const int valueRoom = metrics.horizontalAdvance(QLocale().toString(largest)) + 10;
    const int barRoom = std::max(10, width() - left - valueRoom - 8);
    // Rows share the height left but get at least what two text lines need, so many rows run past
    // the bottom edge. With 16-pixel text and a height of 200, top is 46: four rows get max(38,
    // 146 / 4 = 36) = 38, and each bar 16.
    const int rowHeight = std::max(metrics.height() * 2 + 6, (height() - top - 8) / int(m_rows.size()));
    const int barHeight = std::max(4, (rowHeight - 6) / 2);
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows.at(i);
        const int y = top + i * rowHeight;
        painter.setPen(Qt::black);
        painter.drawText(QRect(4, y, labelWidth, rowHeight), Qt::AlignRight | Qt::AlignVCenter, row.label);
        const std::optional<qint64> values[2] = {row.first, row.second};
        int bar = 0;
        for (int series = 0; series < 2; ++series) {
            if (!values[series])
                continue;
            // bar counts the values present, so a lone second value takes the upper slot.
            const int barTop = y + 3 + bar * barHeight;
            // With a largest value of 200 and 300 pixels of room, 50 gives 75; a zero is still
            // painted one pixel wide.
            const int length = int(double(*values[series]) / double(largest) * barRoom);
            painter.fillRect(QRect(left, barTop, std::max(1, length), barHeight - 1), m_colors[series]);
            painter.setPen(Qt::black);
            painter.drawText(QRect(left + length + 4, barTop, valueRoom, barHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             QLocale().toString(*values[series]));
            ++bar;
        }
    }
    painter.setPen(Qt::gray);
    painter.drawLine(left, top, left, top + int(m_rows.size()) * rowHeight);
}

} // namespace sql
