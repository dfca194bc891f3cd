/*
 * Works out rectangles with integer arithmetic alone and moves no widget; the caller applies the
 * results. Radio buttons are laid out in equal cells, and a label's control is placed from the
 * label's edges.
 */
#include "ControlPlacement.h"

#include <QtGlobal>

namespace kito {

int ClampRadioColumns(int columns)
{
    return qBound(1, columns, 16);
}

QList<QRect> RadioButtonRects(int count, int columns, int groupWidth, int groupHeight, int textHeight)
{
    QList<QRect> rects;
    // An empty group returns here, so perColumn below is at least 1 and can be divided by.
    if (count <= 0)
        return rects;
    columns = ClampRadioColumns(columns);
    // Rounds up: 5 buttons in 2 columns give 3 per column, so the second column holds 2.
    const int perColumn = (count + columns - 1) / columns;
    const int width = (groupWidth - 10) / columns;
    const int freeHeight = groupHeight - textHeight - 5;
    const int height = freeHeight / perColumn;
    const int topMargin = textHeight + (freeHeight % perColumn) / 2 + 1;
    for (int i = 0; i < count; ++i)
        rects.append(QRect((i / perColumn) * width + 8, (i % perColumn) * height + topMargin, width, height));
    return rects;
}

QRect ArrangeFocusControl(TkitoLabelPosition position, const QRect& label, const QRect& control,
                          int offset, int sideButtonWidth)
{
    QRect result = control;
    // A side button takes its own width plus 2 out of the label's width: a 100 wide label with an
    // 18 wide button leaves 80.
    const int besideWidth = sideButtonWidth > 0 ? label.width() - (sideButtonWidth + 2) : label.width();
    // The position names the label's side, so with wlpTop the control goes below the label. Edges
    // are left plus width or top plus height, because QRect's right() and bottom() are one less.
    switch (position) {
    case TkitoLabelPosition::wlpTop:
        result = QRect(label.left(), label.top() + label.height() + offset, besideWidth, control.height());
        break;
    case TkitoLabelPosition::wlpLeft:
        result = QRect(label.left() + label.width() + offset, label.top(), control.width(), label.height());
        break;
    case TkitoLabelPosition::wlpRight:
        result = QRect(label.left() - control.width() - offset, label.top(), control.width(), label.height());
        break;
    case TkitoLabelPosition::wlpBottom:
        result = QRect(label.left(), label.top() - control.height() - offset, besideWidth, control.height());
        break;
    case TkitoLabelPosition::wlpUnLinked: break;
    }
    return result;
}

} // namespace kito
