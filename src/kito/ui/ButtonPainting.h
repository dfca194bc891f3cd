#pragma once
// Steps shared by the bit button and the speed button: an image of an image list drawn in place of
// the glyph strip, and the drop-down menu opened at a button's drop-down point.
#include "kito/ButtonRules.h"

#include <QList>
#include <QPixmap>

class QMenu;
class QPainter;
class QWidget;

namespace kito {

bool HasListImage(const QList<QPixmap>& images, int index);
// Lays out image `index` and the caption in rect and draws both; a disabled button shows image
// index + 1 when it has more than one cell, in the disabled rendering. Answers the caption bounds.
QRect DrawListImageAndCaption(QPainter& painter, const QRect& rect, const QList<QPixmap>& images, int index,
                              int numGlyphs, const QString& caption, TButtonLayout layout, int margin, int spacing,
                              TButtonState state);
// Opens the menu (not modal) with the side of its alignment at the button's client point.
void PopupDropDownMenu(const QWidget& button, QMenu& menu, QPoint point, TDropDownAlignment alignment);

} // namespace kito
