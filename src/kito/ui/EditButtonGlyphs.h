#pragma once
// The pictures of the typed box's side button: calculator, calendar and clock, each with
// its disabled form.
#include "kito/EditMask.h"

#include <QPixmap>

namespace kito {

// The calculator for integers and floats, the calendar for dates and date-times, the clock
// for times, as a strip of two 14 x 12 cells (normal, disabled); empty for texts.
QPixmap EditButtonGlyph(TValueKind kind);

} // namespace kito
