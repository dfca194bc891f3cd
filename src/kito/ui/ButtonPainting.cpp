/*
 * Paints a button's list image with its caption and opens its drop-down menu. Drawing measures the
 * caption, lets CalcButtonLayout place both parts, then paints them at those places. The index
 * must be valid, which HasListImage can tell beforehand.
 */
#include "ButtonPainting.h"

#include "TButtonGlyph.h"

#include <QIcon>
#include <QMenu>
#include <QPainter>

namespace kito {

bool HasListImage(const QList<QPixmap>& images, int index)
{
    return index >= 0 && index < images.size();
}

QRect DrawListImageAndCaption(QPainter& painter, const QRect& rect, const QList<QPixmap>& images, int index,
                              int numGlyphs, const QString& caption, TButtonLayout layout, int margin, int spacing,
                              TButtonState state)
{
    const QPixmap& image = images.at(index);
    const QSize captionSize = TButtonGlyph::MeasureCaption(painter.fontMetrics(), caption, rect.width());
    const TButtonLayoutResult placed = CalcButtonLayout(rect, image.size(), captionSize, layout, margin, spacing);
    if (state == TButtonState::Disabled) {
        // With numGlyphs 2 and index 0, image 1 is shown if the list has it, otherwise image 0.
        // The size asked for stays that of the image the layout was computed with.
        const int shown = numGlyphs > 1 && HasListImage(images, index + 1) ? index + 1 : index;
        painter.drawPixmap(placed.glyphPosition, QIcon(images.at(shown)).pixmap(image.size(), QIcon::Disabled));
    } else {
        painter.drawPixmap(placed.glyphPosition, image);
    }
    TButtonGlyph::DrawButtonText(painter, caption, placed.captionBounds, state);
    return placed.captionBounds;
}

void PopupDropDownMenu(const QWidget& button, QMenu& menu, QPoint point, TDropDownAlignment alignment)
{
    QPoint global = button.mapToGlobal(point);
    const int menuWidth = menu.sizeHint().width();
    // For a menu 200 wide at x = 500, Right opens it at 300 and Center at 400.
    if (alignment == TDropDownAlignment::Right)
        global.rx() -= menuWidth;
    else if (alignment == TDropDownAlignment::Center)
        global.rx() -= menuWidth / 2;
    menu.popup(global);
}

} // namespace kito
