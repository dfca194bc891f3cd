#pragma once
// Where the library's pop-up dialogs open: with their top-left corner one pixel below the
// bottom-left corner of the box that asked for them, or centred on the screen.
class QWidget;

namespace kito {

// keepOnScreen pulls a dialog that would pass the screen's right or bottom edge back inside,
// one pixel from the edge.
void PlacePopup(QWidget& dialog, const QWidget* edit, bool keepOnScreen);

} // namespace kito
