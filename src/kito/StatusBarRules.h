#pragma once
// How the status bar shares a panel among the controls hosted in it: side by side, each the
// panel's width (less the size grip on the last panel) divided by their number, truncated.
#include <QList>
#include <QRect>

namespace kito {

constexpr int StatusBarSizeGripWidth = 13;

QList<QRect> PanelControlRects(const QRect& panel, int controlCount, bool lessSizeGrip);

} // namespace kito
