// Painting of the condition pages: rows of bold underlined words, rounded number buttons.
#include "TnoxJXWherePanel.h"

#include "TnoxJXWorkArea.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace querybuilder {

namespace {

const QColor Navy(0, 0, 0x80);

} // namespace

// Lines and elements carry content coordinates, so the painter is shifted by the scroll position
// first and each line is then painted as if nothing were scrolled.
void TnoxJXWherePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().window());
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    for (const Line& line : m_lines)
        paintLine(painter, line);
    if (hasFocus()) {
        // The focus frame belongs to the viewport, not to the content, so the scroll offset is
        // dropped first; otherwise the frame would move away with the rows.
        painter.resetTransform();
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
    }
}

void TnoxJXWherePanel::paintLine(QPainter& painter, const Line& line) const
{
    // The highlight spans the whole scrollable extent. With a viewport of 300 and a scroll maximum
    // of 200 it is 500 wide and reaches the right edge at any scroll position.
    const int width = std::max(viewport()->width() + horizontalScrollBar()->value(), horizontalScrollBar()->maximum() + viewport()->width());
    if (m_options.selectRow && line.row == m_active.row)
        painter.fillRect(QRect(0, line.top, width, RowHeight), m_options.activeRowColor);
    const QFont bold = elementFont(font());
    for (const Element& element : line.elements) {
        // Index 0 is the row's button, which has its own look and takes no part in the word, frame
        // and trailing text steps below.
        if (element.index == 0) {
            paintButton(painter, element);
            continue;
        }
        if (element.rect.width() == 0)
            continue;
        painter.setFont(bold);
        // Red marks a condition that is not valid; a group row is never red.
        painter.setPen(line.row->isGroup() || line.row->Valid ? Navy : QColor(Qt::red));
        painter.drawText(element.rect, Qt::AlignLeft | Qt::AlignVCenter, element.text);
        if (m_active == Ref{line.row, element.index}) {
            // Gray above and left with white below and right makes the active word look sunken.
            const QRect frame = element.rect.adjusted(-1, 1, 1, -1);
            painter.setPen(Qt::gray);
            painter.drawLine(frame.topLeft(), frame.topRight());
            painter.drawLine(frame.topLeft(), frame.bottomLeft());
            painter.setPen(Qt::white);
            painter.drawLine(frame.bottomLeft(), frame.bottomRight());
            painter.drawLine(frame.topRight(), frame.bottomRight());
        }
        painter.setFont(font());
        painter.setPen(Qt::black);
        if (line.row->isGroup() && line.row->Expanded) {
            const QRect rest(element.rect.right() + 1, line.top, 400, RowHeight);
            painter.drawText(rest, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral(" ") + tr("of following are met"));
        } else if (element.index >= 5 && element.index - 5 < line.row->Operands.size() - 1) {
            // Operands start at index 5 and the relation word goes between them only. With three
            // operands it follows indexes 5 and 6 but not 7.
            const QRect gap(element.rect.right() + 1, line.top, QFontMetrics(font()).horizontalAdvance(line.row->Operator.Relate) + 5, RowHeight);
            painter.drawText(gap, Qt::AlignCenter, line.row->Operator.Relate);
        }
    }
}

void TnoxJXWherePanel::paintButton(QPainter& painter, const Element& element) const
{
    const QRectF rect = QRectF(element.rect).adjusted(1, 2, -1, -2);
    // Half of RowHeight less the 2 pixel insets, so a button of full row height gets half-round
    // ends.
    const qreal radius = (RowHeight - 4) / 2.0;
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    const bool pressed = m_pressed == Ref{element.row, 0};
    const bool hot = m_hot == Ref{element.row, 0};
    // A press wins over everything else, and only a flat button changes its look under the mouse.
    ButtonStyle look = m_options.buttonStyle;
    if (pressed)
        look = ButtonStyle::Raise;
    else if (look == ButtonStyle::Flat && hot)
        look = ButtonStyle::ThreeDLook;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(path, palette().button());
    if (look == ButtonStyle::Flat) {
        painter.setPen(Qt::gray);
        painter.drawPath(path);
    } else {
        // ThreeDLook has its dark edge at the lower right and looks lifted; Raise swaps the two
        // colours and looks pushed in, which is why a pressed button uses it.
        const bool raised = look == ButtonStyle::ThreeDLook;
        painter.setPen(QPen(raised ? Qt::black : Qt::white, 1));
        painter.drawPath(path.translated(0.5, 0.5));
        painter.setPen(QPen(raised ? Qt::white : Qt::black, 1));
        painter.drawPath(path.translated(-0.5, -0.5));
    }
    // Switched off again so that the straight lines painted after this button stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::black);
    painter.setFont(font());
    painter.drawText(element.rect, Qt::AlignCenter, element.text);
}

} // namespace querybuilder
