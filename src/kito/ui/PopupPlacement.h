#pragma once
// Where the library's pop-up dialogs open: with their top-left corner one pixel below the
// bottom-left corner of the box that asked for them, or centred on the screen.
class QWidget;

namespace kito {

// keepOnScreen pulls a dialog that would pass the screen's right or bottom edge back inside,
// one pixel from the edge.
void PlacePopup(QWidget& dialog, const QWidget* edit, bool keepOnScreen);

// Moves a top-level window so that its whole frame, title bar first, lies in its screen's work
// area (a tall dialog centred over the short main window would start above the screen). A frame
// not known yet is reckoned with the style's title bar height.
void KeepFrameOnScreen(QWidget& window);

} // namespace kito
