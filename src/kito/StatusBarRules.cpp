/*
 * Splits a panel into equal side-by-side rectangles, one per control.
 */
#include "StatusBarRules.h"

namespace kito {

QList<QRect> PanelControlRects(const QRect& panel, int controlCount, bool lessSizeGrip)
{
    QList<QRect> result;
    if (controlCount <= 0)
        return result;
    const int shared = panel.width() - (lessSizeGrip ? StatusBarSizeGripWidth : 0);
    // A width of 100 less the grip is 87; two controls get 43 each and one pixel stays free.
    const int each = shared / controlCount;
    for (int a = 0; a < controlCount; ++a)
        result << QRect(panel.left() + each * a, panel.top(), each, panel.height());
    return result;
}

} // namespace kito
