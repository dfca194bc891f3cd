/*
 * Paints the shared frame as nested rings from palette colours and switches the light of a linked
 * label. The painter's pen is left changed, so a caller that draws on must set its own.
 */
#include "FlatFrame.h"

#include "kito/ui/TkitoLabel.h"

#include <QPainter>
#include <QPalette>

namespace kito {

void PaintFlatFrame(QPainter& painter, const QRect& rect, const QPalette& palette, bool active, const QColor& face)
{
    const QRect r = rect.adjusted(0, 0, -1, -1);
    painter.setPen(palette.color(QPalette::Dark));
    // The dark lines stop a pixel short, which leaves the top-right and bottom-left corners to the
    // light lines.
    painter.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    painter.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    painter.setPen(palette.color(QPalette::Light));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    const QRect inner = r.adjusted(1, 1, -1, -1);
    painter.setPen(active ? QColor(Qt::black) : palette.color(QPalette::Button));
    painter.drawLine(inner.left(), inner.top(), inner.left(), inner.bottom() - 1);
    painter.drawLine(inner.left(), inner.top(), inner.right() - 1, inner.top());
    painter.setPen(palette.color(QPalette::Midlight));
    painter.drawLine(inner.bottomLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomRight());
    if (face.isValid()) {
        painter.setPen(face);
        // drawRect also fills with the painter's current brush, so a caller with a brush set gets
        // the inside painted too.
        painter.drawRect(inner.adjusted(1, 1, -1, -1));
    }
}

void HighlightLinkedLabel(TkitoLabel* label, bool entering)
{
    if (!label)
        return;
    // Leaving does not ask Alive, so a label that ceased to be Alive while lit still loses its
    // light.
    if (!entering)
        label->SetHighlighted(false);
    else if (label->Alive())
        label->SetHighlighted(true);
}

} // namespace kito
