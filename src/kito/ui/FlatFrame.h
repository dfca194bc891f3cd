#pragma once
// The look and link the input controls share: the flat frame (a sunken outer edge and an inner
// line that turns black while the control is active) and the highlight of the linked label.
#include <QColor>

class QPainter;
class QPalette;
class QRect;

namespace kito {

class TkitoLabel;

// Draws the frame on the outer two pixel rows and columns of rect; with a valid face colour
// the third ring is painted in it.
void PaintFlatFrame(QPainter& painter, const QRect& rect, const QPalette& palette, bool active,
                    const QColor& face = QColor());
// Entering lights an Alive label; leaving clears the light of any label.
void HighlightLinkedLabel(TkitoLabel* label, bool entering);

} // namespace kito
