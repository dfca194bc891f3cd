/*
 * Works out button geometry, glyph cells and the data of the stock kinds as plain functions of
 * their arguments, with no state kept between calls. CalcButtonLayout reduces both directions to
 * one axis, which placeAlongAxis solves, and centres the other axis itself. The Kind functions
 * read one table indexed by TBitBtnKind, and EffectiveKind compares a button's current properties
 * with what they answer.
 */
#include "ButtonRules.h"

#include <algorithm>
#include <array>

namespace kito {

int NumGlyphsForStrip(QSize strip, int previous)
{
    // A strip without width would make cells of no width: it keeps the count, like a strip
    // that is not made of whole cells.
    if (strip.height() <= 0 || strip.width() <= 0 || strip.width() % strip.height() != 0)
        return previous;
    // A 32 by 16 strip holds 2 cells. An 80 by 16 strip would hold 5, more than the limit, so it
    // is taken as a single picture.
    const int cells = strip.width() / strip.height();
    return cells <= MaxNumGlyphs ? cells : 1;
}

int ClampNumGlyphs(int requested, int previous)
{
    if (requested <= 0)
        return previous;
    return std::min(requested, MaxNumGlyphs);
}

int GlyphCellForState(TButtonState state, int numGlyphs)
{
    if (state == TButtonState::Down && numGlyphs < 3)
        state = TButtonState::Up;
    // The enum value is the cell index, so the order of TButtonState must match the order of the
    // pictures in a strip. Exclusive is 3 and needs four cells; with three it shows cell 0.
    const int cell = int(state);
    return cell < numGlyphs ? cell : 0;
}

bool GlyphIsEmbossed(TButtonState state, int numGlyphs)
{
    return state == TButtonState::Disabled && numGlyphs < 2;
}

namespace {

// The extents of one axis: the glyph's and the caption's positions along it.
struct AxisPlacement {
    int glyph = 0;
    int text = 0;
};

// Solves one axis, where -1 for margin or spacing means it is to be worked out. With client 100,
// glyph 16 and text 40, both at -1 give (100 - 56) / 3 = 14 for each, so the glyph starts at 14
// and the text at 44. From the far end the same distances are measured back from the client's end,
// and the text comes before the glyph.
AxisPlacement placeAlongAxis(int client, int glyph, int text, int margin, int spacing, bool fromFarEnd)
{
    // With only one of the two present there is nothing to space. This also turns a spacing of -1
    // into 0, so a lone glyph with margin -1 is centred instead of placed a third of the way in.
    if (text == 0 || glyph == 0)
        spacing = 0;
    if (margin == -1 && spacing == -1) {
        margin = (client - (glyph + text)) / 3;
        spacing = margin;
    } else if (margin == -1) {
        // With client 100, glyph 16, spacing 4 and text 40, the margin is 50 - 30 = 20 and the
        // pair covers 20 to 80.
        margin = client / 2 - (glyph + spacing + text) / 2;
    } else if (spacing == -1) {
        // With client 100, margin 4, glyph 16 and text 40, the room after the glyph is 80, so the
        // spacing is 40 - 20 = 20 and the text covers 40 to 80.
        spacing = (client - (margin + glyph)) / 2 - text / 2;
    }
    AxisPlacement placement;
    if (fromFarEnd) {
        placement.glyph = client - margin - glyph;
        placement.text = placement.glyph - spacing - text;
    } else {
        placement.glyph = margin;
        placement.text = placement.glyph + glyph + spacing;
    }
    return placement;
}

} // namespace

TButtonLayoutResult CalcButtonLayout(const QRect& client, QSize glyphSize, QSize textSize, TButtonLayout layout,
                                     int margin, int spacing)
{
    const int cw = client.width();
    const int ch = client.height();
    const int gw = glyphSize.width();
    const int gh = glyphSize.height();
    const int tw = textSize.width();
    const int th = textSize.height();
    TButtonLayoutResult result;
    QPoint textPosition;
    const bool horizontal = layout == TButtonLayout::blGlyphLeft || layout == TButtonLayout::blGlyphRight;
    if (horizontal) {
        const AxisPlacement along =
            placeAlongAxis(cw, gw, tw, margin, spacing, layout == TButtonLayout::blGlyphRight);
        // Each half is truncated on its own, so odd sizes can differ by a pixel from halving the
        // difference.
        result.glyphPosition = QPoint(along.glyph, ch / 2 - gh / 2);
        textPosition = QPoint(along.text, ch / 2 - th / 2);
    } else {
        const AxisPlacement along =
            placeAlongAxis(ch, gh, th, margin, spacing, layout == TButtonLayout::blGlyphBottom);
        result.glyphPosition = QPoint(cw / 2 - gw / 2, along.glyph);
        textPosition = QPoint(cw / 2 - tw / 2, along.text);
    }
    // Positions so far are relative to the client's corner; glyph and caption are both moved by
    // it, but an empty caption keeps its zero rectangle.
    result.glyphPosition += client.topLeft();
    if (tw > 0 || th > 0)
        result.captionBounds = QRect(textPosition + client.topLeft(), QSize(tw, th));
    else
        result.captionBounds = QRect(0, 0, 0, 0);
    return result;
}

QPoint DropDownPoint(QSize buttonSize, TkitoDropDownMenuPos position, TDropDownAlignment alignment)
{
    const int width = buttonSize.width();
    const int height = buttonSize.height();
    // Centre alignment wins over the position: the menu opens below the middle even for dmpRight.
    if (alignment == TDropDownAlignment::Center)
        return {width / 2, height};
    if (position == TkitoDropDownMenuPos::dmpBottom)
        return alignment == TDropDownAlignment::Left ? QPoint(-1, height) : QPoint(width + 1, height);
    return alignment == TDropDownAlignment::Left ? QPoint(width, -1) : QPoint(-1, -1);
}

bool EllipseContains(QSize buttonSize, QPoint point)
{
    // The halves come from integer division, so a width of 75 gives 37, and a width or height of 1
    // gives 0 and contains no point.
    const double b = buttonSize.width() / 2;
    const double d = buttonSize.height() / 2;
    if (b <= 0 || d <= 0)
        return false;
    const double a = b - point.x();
    const double c = d - point.y();
    // The ellipse equation, with the edge counted as inside. For 80 by 40 the point (40, 0) gives
    // exactly 1 and is inside, while the corner (0, 0) gives 2 and is outside.
    return a * a / (b * b) + c * c / (d * d) <= 1.0;
}

namespace {

struct KindEntry {
    const char* caption;
    int result;
    const char* glyph;
};

// In the order of TBitBtnKind.
constexpr std::array<KindEntry, 11> Kinds{{
    {"", 0, ""},
    {"OK", 1, "KBBOK"},
    {"Cancel", 2, "KBBCANCEL"},
    {"&Help", 0, "KBBHELP"},
    {"&Yes", 6, "KBBYES"},
    {"&No", 7, "KBBNO"},
    {"&Close", 0, "KBBCLOSE"},
    {"A&bort", 3, "KBBABORT"},
    {"&Repeat", 4, "KBBRETRY"},
    {"&Ignore", 5, "KBBIGNORE"},
    {"&All", 8, "KBBALL"},
}};

const KindEntry& entryOf(TBitBtnKind kind)
{
    // at() checks the index, so a kind outside the table throws instead of reading past it.
    return Kinds.at(std::size_t(kind));
}

} // namespace

QString KindCaption(TBitBtnKind kind)
{
    return QString::fromLatin1(entryOf(kind).caption);
}

int KindModalResult(TBitBtnKind kind)
{
    return entryOf(kind).result;
}

bool KindIsDefault(TBitBtnKind kind)
{
    return kind == TBitBtnKind::bkOK || kind == TBitBtnKind::bkYes;
}

bool KindIsCancel(TBitBtnKind kind)
{
    return kind == TBitBtnKind::bkCancel || kind == TBitBtnKind::bkNo;
}

QString KindGlyphName(TBitBtnKind kind)
{
    return QString::fromLatin1(entryOf(kind).glyph);
}

TBitBtnKind EffectiveKind(const TBitBtnKindState& state)
{
    const TBitBtnKind kind = state.kind;
    if (kind == TBitBtnKind::bkCustom)
        return kind;
    // The flags are checked one way only: bkOK must still be the default button, but bkHelp stays
    // bkHelp when it is made the default. A bkYes whose modal result was changed from 6 to 0 reads
    // as bkCustom.
    if ((KindIsDefault(kind) && !state.isDefault) || (KindIsCancel(kind) && !state.isCancel)
        || state.modalResult != KindModalResult(kind) || state.glyphModified)
        return TBitBtnKind::bkCustom;
    return kind;
}

TCheckBoxState ToggledState(TCheckBoxState state, bool allowGrayed)
{
    if (allowGrayed) {
        switch (state) {
        case TCheckBoxState::cbUnchecked:
            return TCheckBoxState::cbGrayed;
        case TCheckBoxState::cbGrayed:
            return TCheckBoxState::cbChecked;
        case TCheckBoxState::cbChecked:
            return TCheckBoxState::cbUnchecked;
        }
    }
    return state == TCheckBoxState::cbChecked ? TCheckBoxState::cbUnchecked : TCheckBoxState::cbChecked;
}

int CheckBoxCell(TCheckBoxState state, bool mouseInside, bool enabled)
{
    // Rows by state; columns: over and enabled, over and disabled, not over and enabled, not over
    // and disabled. A grayed box away from the mouse shows the disabled checked cell.
    static constexpr int Cells[3][4] = {{0, 4, 2, 4}, {1, 5, 3, 5}, {6, 5, 5, 5}};
    // The column is built from two choices: 2 for the mouse being away, plus 1 for disabled. An
    // enabled checked box away from the mouse is row 1, column 2, which is cell 3.
    const int column = (mouseInside ? 0 : 2) + (enabled ? 0 : 1);
    return Cells[int(state)][column];
}

} // namespace kito
