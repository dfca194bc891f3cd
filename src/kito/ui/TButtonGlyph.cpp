/*
 * Turns a strip of button pictures into the picture for one state and paints it with a caption.
 * Draw measures the caption, lets CalcButtonLayout place both parts, then paints glyph and text.
 * StateImage cuts the cell, clears the transparent colour, embosses where the state calls for it
 * and stores the outcome in QPixmapCache. Strip, cell count and transparent colour are all part of
 * the cache key, so after a setter changes one of them the old entries no longer match.
 */
#include "TButtonGlyph.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmapCache>

// The stock glyphs live in this library's resources; a static library must register them itself.
static void initialiseKitoGlyphs()
{
    // Q_INIT_RESOURCE declares a function of the global namespace, so this call has to stay in a
    // function outside namespace kito.
    Q_INIT_RESOURCE(KitoGlyphs);
}

namespace kito {

namespace {

// Pixels of the one-bit picture that an embossed glyph is made of: every visible pixel that is
// not (nearly) white, as a colour picture reduced to one bit per pixel keeps them.
bool isDarkPixel(QRgb pixel)
{
    return qAlpha(pixel) >= 128 && qGray(pixel) < 0xE0;
}

QImage embossed(const QImage& cell)
{
    QImage result(cell.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    const QRgb highlight = qRgb(0xFF, 0xFF, 0xFF);
    const QRgb shadow = qRgb(0x80, 0x80, 0x80);
    // White goes first, one pixel down-right, and grey second in place, so grey wins where they
    // meet. A lone dark pixel at (3,3) gives grey at (3,3) and white at (4,4); if (4,4) is dark
    // too, it ends up grey. White that would fall past the right or bottom edge is dropped.
    for (const auto& [offset, colour] : {std::pair{1, highlight}, std::pair{0, shadow}}) {
        for (int y = 0; y < cell.height(); ++y) {
            for (int x = 0; x < cell.width(); ++x) {
                const int tx = x + offset;
                const int ty = y + offset;
                if (tx < result.width() && ty < result.height() && isDarkPixel(cell.pixel(x, y)))
                    result.setPixel(tx, ty, colour);
            }
        }
    }
    return result;
}

} // namespace

TButtonGlyph::TButtonGlyph(QObject* parent) : QObject(parent) {}

void TButtonGlyph::SetGlyph(const QPixmap& strip)
{
    m_strip = strip;
    // The count must be settled before changed() goes out: a receiver that repaints at once cuts
    // its cells with it.
    m_numGlyphs = NumGlyphsForStrip(strip.size(), m_numGlyphs);
    emit changed();
}

void TButtonGlyph::SetNumGlyphs(int count)
{
    const int clamped = ClampNumGlyphs(count, m_numGlyphs);
    if (clamped == m_numGlyphs)
        return;
    m_numGlyphs = clamped;
    emit changed();
}

void TButtonGlyph::SetTransparentColor(const QColor& color)
{
    if (color == m_transparentColor)
        return;
    m_transparentColor = color;
    emit changed();
}

QSize TButtonGlyph::CellSize() const
{
    if (m_strip.isNull())
        return {0, 0};
    // Whole-number division: a 65-pixel strip of 4 cells gives cells 16 wide and leaves the last
    // column unused. A strip narrower than its cell count gives width 0, which StateImage treats
    // as no picture.
    return {m_strip.width() / m_numGlyphs, m_strip.height()};
}

QPixmap TButtonGlyph::StateImage(TButtonState state) const
{
    const QSize cellSize = CellSize();
    if (cellSize.isEmpty())
        return {};
    const int cell = GlyphCellForState(state, m_numGlyphs);
    const bool emboss = GlyphIsEmbossed(state, m_numGlyphs);
    // Holds everything the picture depends on, so equal strips share entries. With a strip key of
    // 42, one cell, embossed and the olive default, it reads kito-glyph/42/1/0/1/ff808000.
    const QString key = QStringLiteral("kito-glyph/%1/%2/%3/%4/%5")
                            .arg(m_strip.cacheKey())
                            .arg(m_numGlyphs)
                            .arg(cell)
                            .arg(emboss)
                            .arg(m_transparentColor.rgba(), 0, 16);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    QImage image = m_strip.copy(QRect(QPoint(cell * cellSize.width(), 0), cellSize))
                       .toImage()
                       .convertToFormat(QImage::Format_ARGB32);
    // Asks the strip, not the image, which has an alpha channel in any case after the conversion
    // to ARGB32. The comparison below masks the alpha byte out, so only red, green and blue have
    // to match.
    if (!m_strip.hasAlphaChannel()) {
        const QRgb transparent = m_transparentColor.rgb();
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if ((line[x] & 0x00FFFFFF) == (transparent & 0x00FFFFFF))
                    line[x] = 0;
            }
        }
    }
    // Must follow the clearing above, because embossed() skips transparent pixels. Uncleared olive
    // has a grey value of 108, below 0xE0, and the whole background would be embossed as well.
    if (emboss)
        image = embossed(image);
    cached = QPixmap::fromImage(image);
    QPixmapCache::insert(key, cached);
    return cached;
}

void TButtonGlyph::DrawButtonGlyph(QPainter& painter, QPoint position, TButtonState state) const
{
    const QPixmap image = StateImage(state);
    if (!image.isNull())
        painter.drawPixmap(position, image);
}

void TButtonGlyph::DrawButtonText(QPainter& painter, const QString& caption, const QRect& bounds, TButtonState state)
{
    if (caption.isEmpty())
        return;
    painter.save();
    // The disabled look wraps the text from the top left corner of the bounds, white before grey
    // so that grey lies on top. Other states draw one centred line in the pen the painter came
    // with.
    if (state == TButtonState::Disabled) {
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextWordWrap;
        painter.setPen(QColor(0xFF, 0xFF, 0xFF));
        painter.drawText(bounds.translated(1, 1), flags, caption);
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawText(bounds, flags, caption);
    } else {
        painter.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, caption);
    }
    painter.restore();
}

QSize TButtonGlyph::MeasureCaption(const QFontMetrics& metrics, const QString& caption, int width)
{
    if (caption.isEmpty())
        return {0, 0};
    // The width limits where lines wrap, while the height of 0 is no limit: the answer grows with
    // the lines. A width of 0 or less is measured as 1.
    return metrics.boundingRect(QRect(0, 0, std::max(width, 1), 0), Qt::TextWordWrap | Qt::TextShowMnemonic, caption)
        .size();
}

QRect TButtonGlyph::Draw(QPainter& painter, const QRect& client, const QString& caption, TButtonLayout layout,
                         int margin, int spacing, TButtonState state) const
{
    // Measured in the painter's current font, so the caller sets the font before calling Draw.
    const QSize text = MeasureCaption(painter.fontMetrics(), caption, client.width());
    const TButtonLayoutResult placed = CalcButtonLayout(client, CellSize(), text, layout, margin, spacing);
    DrawButtonGlyph(painter, placed.glyphPosition, state);
    DrawButtonText(painter, caption, placed.captionBounds, state);
    return placed.captionBounds;
}

QPixmap TButtonGlyph::StockGlyph(TBitBtnKind kind)
{
    const QString name = KindGlyphName(kind);
    if (name.isEmpty())
        return {};
    // A function-local static runs its initialiser once, on the first call that gets this far, and
    // so before any resource path is opened.
    static const bool initialised = [] {
        initialiseKitoGlyphs();
        return true;
    }();
    Q_UNUSED(initialised);
    // Kept in the pixmap cache, which the application empties before it ends.
    const QString key = QStringLiteral("kito-stock/") + name;
    QPixmap strip;
    if (!QPixmapCache::find(key, &strip)) {
        strip = QPixmap(QStringLiteral(":/kito/glyphs/") + name, "XPM");
        QPixmapCache::insert(key, strip);
    }
    return strip;
}

} // namespace kito
