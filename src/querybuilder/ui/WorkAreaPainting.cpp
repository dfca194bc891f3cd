// Painting of the work area (TnoxJXWorkArea): the background, the link lines behind the
// boxes, then the boxes from the back-most to the front-most.
#include "DiagramGlyphs.h"
#include "querybuilder/ProcArguments.h"
#include "TnoxJXWorkArea.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace querybuilder {

namespace {

const QColor Silver(0xC0, 0xC0, 0xC0);
const QColor Teal(0x00, 0x80, 0x80);
const QColor Gray(0x80, 0x80, 0x80);

} // namespace

void TnoxJXWorkArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // The event's rectangle is in viewport coordinates, so the background is filled before the
    // painter is shifted to content coordinates.
    painter.fillRect(event->rect(), m_options.background);
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    for (const auto& link : m_diagram.links())
        paintLink(painter, *link);
    const auto& boxes = m_diagram.boxes();
    // The front-most box comes first in the list, so it is walked backwards to paint that box
    // last, over the others.
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
        paintBox(painter, **it);
}

void TnoxJXWorkArea::paintBox(QPainter& painter, const TnoxJXTable& box) const
{
    const bool selected = &box == m_selectedBox;
    const QRect bounds = box.boundsRect();
    // The saved state is restored at the end, which also lifts the clip set for the rows; without
    // that the next box would be cut to this box's field area.
    painter.save();
    painter.fillRect(box.captionRect(), selected ? Silver : palette().color(QPalette::Button));
    painter.setPen(QPen(Gray, 1));
    painter.setBrush(Qt::NoBrush);
    // A one pixel pen draws the right and bottom edges one pixel past the rectangle, so it is
    // shrunk by one to stay inside the bounds.
    painter.drawRect(bounds.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::white);
    painter.drawLine(bounds.topLeft() + QPoint(1, 1), QPoint(bounds.right() - 1, bounds.top() + 1));
    painter.drawLine(bounds.topLeft() + QPoint(1, 1), QPoint(bounds.left() + 1, bounds.bottom() - 1));

    QFont bold = font();
    bold.setBold(true);
    // Must be set before the caption is shortened below, since fontMetrics() measures with the
    // painter's current font and bold text is wider.
    painter.setFont(bold);
    painter.setPen(palette().color(QPalette::ButtonText));
    const QRect text = box.captionTextRect();
    const QString caption = painter.fontMetrics().elidedText(box.GetCaption(), Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, caption.isEmpty() ? QStringLiteral(" ") : caption);

    const DiagramGlyphs& glyphs = DiagramGlyphs::instance();
    for (int i = 0; i < 3; ++i) {
        const QRect button = box.buttonRect(CaptionButton(i)).adjusted(-1, -1, 1, 1);
        // There is one pressed button for the whole work area, so it counts only for the selected
        // box; otherwise the same button would look pressed on every box.
        const bool pressed = selected && int(m_pressedButton) == i;
        painter.setPen(pressed ? Qt::black : Qt::white);
        painter.drawLine(button.topLeft(), button.topRight());
        painter.drawLine(button.topLeft(), button.bottomLeft());
        painter.setPen(pressed ? Qt::white : Gray);
        painter.drawLine(button.bottomLeft(), button.bottomRight());
        painter.drawLine(button.topRight(), button.bottomRight());
        const QPixmap& glyph = i == 0 && !box.expanded() ? glyphs.buttons[0] : glyphs.buttons[i];
        painter.drawPixmap(button.topLeft() + QPoint(1, 1), glyph);
        // A collapsed box gets an upright stroke over its first button's glyph, from 3 pixels
        // above the centre to 3 below, to tell it from an expanded one.
        if (i == 0 && !box.expanded()) {
            painter.setPen(QPen(Qt::black, 1.5));
            const QPoint centre = button.center();
            painter.drawLine(centre.x(), centre.y() - 3, centre.x(), centre.y() + 3);
        }
    }
    // The state is clamped to the three pictures, so -1 shows the first and 5 the last instead of
    // reading outside the array.
    painter.drawPixmap(box.left() + TnoxJXTable::BorderWidth + 4, box.top() + TnoxJXTable::BorderWidth + 2,
                       glyphs.checkAll[std::clamp(box.CheckAllState, 0, 2)]);

    if (box.expanded()) {
        const QRect fields = box.fieldsRect();
        painter.fillRect(fields, box.IsProcedure ? m_options.procedureColor : m_options.tableColor);
        painter.setPen(Gray);
        // This frame runs one pixel outside the field area on all four sides, so it has to be
        // drawn before the clip is set.
        painter.drawRect(fields.adjusted(-1, -1, 0, 0));
        painter.setClipRect(fields);
        // Goes one row past the fully visible ones to show a row cut off at the bottom. With
        // topRow 4 and 5 visible rows it paints rows 4 to 9, or 4 to 7 in a list of 8; an empty
        // list gives -1 and paints none.
        const int last = std::min(box.topRow() + box.visibleRows(), int(box.Items.size()) - 1);
        for (int i = box.topRow(); i <= last; ++i)
            paintRow(painter, box, i);
    }
    painter.restore();
}

void TnoxJXWorkArea::paintRow(QPainter& painter, const TnoxJXTable& box, int index) const
{
    const TnoxJXListItem& row = *box.Items[std::size_t(index)];
    const bool selected = &box == m_selectedBox;
    QRect rect = box.itemRect(index);
    rect.setTop(rect.top() + 1);
    QFont rowFont = font();
    rowFont.setBold(row.Highlighted);
    painter.setFont(rowFont);
    const DiagramGlyphs& glyphs = DiagramGlyphs::instance();
    const QPixmap& mark = row.Kind == RowKind::Field ? (row.Checked ? glyphs.checked : glyphs.unchecked)
                                                     : (row.Checked ? glyphs.inputParam : glyphs.inputNull);
    painter.drawPixmap(rect.left() + 1, rect.top() + (rect.height() - mark.height()) / 2, mark);
    QRect textRect = rect;
    // The mark takes a column as wide as a row is high; the text and its highlight start after it.
    textRect.setLeft(rect.left() + box.rowHeight());
    QColor textColour = palette().color(QPalette::Text);
    // Rows are compared by address. The drop target is tested first, so a row that is also the
    // focused one shows the drop colour.
    if (&row == m_dropRow) {
        painter.fillRect(textRect, Teal);
        textColour = Qt::white;
    } else if (&row == m_focusedItem && (selected || !m_options.hideSelection)) {
        // The focused row of a box that is not selected keeps this gray unless hideSelection is
        // set; the dotted frame below needs the selected box.
        painter.fillRect(textRect, Silver);
        textColour = Qt::white;
    }
    QString text = QLatin1Char(' ') + row.Name;
    // drawText paints ampersands literally without the mnemonic flag, so doubled ones in the type
    // text are reduced to one.
    if (m_options.showFieldsType)
        text += QStringLiteral(" (") + FieldTypeText(row.DataType).replace(QStringLiteral("&&"), QStringLiteral("&")) + QLatin1Char(')');
    // Only a checked parameter shows its value: one named ID reads "ID = NULL" when IsNull is set,
    // whatever Value holds.
    if (row.Kind == RowKind::Parameter && row.Checked)
        text += QStringLiteral(" = ") + (row.IsNull ? QStringLiteral("NULL") : ProcArgumentValueText(row.Value));
    painter.setPen(textColour);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
    if (&row == m_focusedItem && selected) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(textRect.adjusted(0, 0, -1, -1));
    }
}

void TnoxJXWorkArea::paintLink(QPainter& painter, const TnoxJXLink& link) const
{
    // The link needs at least two points, because the end marks below read the second and the
    // second to last.
    const auto& points = link.points();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, link.Selected ? 2 : 1));
    painter.setBrush(Qt::black);
    QPolygon line;
    for (const QPoint& point : points)
        line << point;
    painter.drawPolyline(line);
    // Dots go on the inner bends only, leaving out both ends and their neighbours. Six points give
    // dots on points 2 and 3, and four points give none.
    for (std::size_t i = 2; i + 2 < points.size(); ++i)
        painter.drawEllipse(points[i], 3, 3);
    // Back to a thin pen, so a selected link gets a thicker line but end marks of the usual size.
    painter.setPen(QPen(Qt::black, 1));
    const int kind = link.Join->JoinKind;
    // Draws one end mark from the tip towards the stub. With the tip at x 100 and the stub at 120,
    // d is 6: the triangle has its point at 100 and its base at 106, and the ellipse fills the
    // same span.
    auto mark = [&](QPoint tip, QPoint stub, bool triangle) {
        const int d = tip.x() < stub.x() ? 6 : -6;
        if (triangle)
            painter.drawPolygon(QPolygon({tip, QPoint(tip.x() + d, tip.y() - 3), QPoint(tip.x() + d, tip.y() + 3)}));
        else
            painter.drawEllipse(QRect(QPoint(std::min(tip.x(), tip.x() + d), tip.y() - 3), QSize(6, 7)));
    };
    // Kind 1 puts a triangle at the front end, 2 at the back end and 3 at both; an end without a
    // triangle gets an ellipse.
    mark(points.front(), points[1], kind == 1 || kind == 3);
    mark(points.back(), points[points.size() - 2], kind == 2 || kind == 3);
    painter.restore();
}

} // namespace querybuilder
