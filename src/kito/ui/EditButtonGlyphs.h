#pragma once
// The pictures of the typed box's side button: calculator, calendar and clock, each with
// its disabled form.
#include "kito/EditMask.h"

#include <QIcon>

namespace kito {

// The calculator for integers and floats, the calendar for dates and date-times, the clock
// for times; no picture for texts.
QIcon EditButtonGlyph(TValueKind kind);

} // namespace kito
