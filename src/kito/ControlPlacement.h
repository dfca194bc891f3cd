#pragma once
// Placement arithmetic of the input controls: the buttons of a radio group and the control a
// label keeps beside, above or below itself. Rectangles are in the parent's coordinates.
#include <QList>
#include <QRect>

namespace kito {

enum class TkitoLabelPosition { wlpTop, wlpLeft, wlpRight, wlpBottom, wlpUnLinked };

// Columns are kept within 1..16.
int ClampRadioColumns(int columns);
// The rectangles of count buttons in a group of the given size, filled column by column:
// per column = ceil(count / columns), width (groupWidth - 10) / columns, height the free
// height (groupHeight - textHeight - 5) shared out, the rest split above the first row.
QList<QRect> RadioButtonRects(int count, int columns, int groupWidth, int groupHeight, int textHeight);

// Where a label's control goes. sideButtonWidth is the width of a side button that stands
// right of the control (0 when none): above and below the label the control and its button
// together are as wide as the label.
QRect ArrangeFocusControl(TkitoLabelPosition position, const QRect& label, const QRect& control,
                          int offset, int sideButtonWidth = 0);

} // namespace kito
