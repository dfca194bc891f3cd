#pragma once
// One button glyph: a strip of up to four cells (up, disabled, down, exclusive) from which the
// picture of each button state is cut once and kept in the application's QPixmapCache, shared by
// every glyph with the same strip. A strip without its own transparency loses its
// TransparentColor pixels. Also draws glyph and caption together (layout, glyph, caption).
// UI thread only.
#include "kito/ButtonRules.h"

#include <QColor>
#include <QObject>
#include <QPixmap>

class QPainter;

namespace kito {

class TButtonGlyph : public QObject {
    Q_OBJECT
public:
    explicit TButtonGlyph(QObject* parent = nullptr);

    const QPixmap& Glyph() const { return m_strip; }
    // Copies the strip; a strip of whole square cells (at most four) sets NumGlyphs.
    void SetGlyph(const QPixmap& strip);
    int NumGlyphs() const { return m_numGlyphs; }
    // 0 and an unchanged value are ignored; above 4 is 4.
    void SetNumGlyphs(int count);
    QColor TransparentColor() const { return m_transparentColor; }
    void SetTransparentColor(const QColor& color);
    // The size of one cell; empty without a strip.
    QSize CellSize() const;
    bool IsEmpty() const { return CellSize().isEmpty(); }

    // The picture of a state: its cell, or the embossed cell 0 for a disabled one-cell strip.
    QPixmap StateImage(TButtonState state) const;
    void DrawButtonGlyph(QPainter& painter, QPoint position, TButtonState state) const;
    // A caption with its disabled look (a white copy one pixel down-right under a grey one).
    static void DrawButtonText(QPainter& painter, const QString& caption, const QRect& bounds, TButtonState state);
    // The caption's size as the layout measures it (multi-line, in a box of `width`).
    static QSize MeasureCaption(const QFontMetrics& metrics, const QString& caption, int width);
    // Layout, glyph, caption; answers the caption bounds.
    QRect Draw(QPainter& painter, const QRect& client, const QString& caption, TButtonLayout layout, int margin,
               int spacing, TButtonState state) const;

    // The stock two-cell strip of a kind (normal, disabled); empty for bkCustom.
    static QPixmap StockGlyph(TBitBtnKind kind);

signals:
    // The strip or the cell count changed: the owner repaints.
    void changed();

private:
    QPixmap m_strip;
    int m_numGlyphs = 1;
    QColor m_transparentColor{0x80, 0x80, 0x00}; // olive
};

} // namespace kito
