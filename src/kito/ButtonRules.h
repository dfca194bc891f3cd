#pragma once
// The arithmetic of the library's buttons, free of any painting so that it is tested without a
// screen: how many cells a glyph strip holds and which cell a button state shows, where glyph and
// caption go, where a drop-down menu opens, whether a press lands inside an elliptic face, and the
// captions and results of the stock button kinds.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace kito {

// The order is stored in forms and used as the image slot of each state.
enum class TButtonState { Up, Disabled, Down, Exclusive };
enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum class TkitoButtonType { btRectangle, btEllipse };
enum class TkitoDropDownMenuPos { dmpBottom, dmpRight };
enum class TDropDownAlignment { Left, Right, Center };
enum class TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

// The largest number of cells a strip may hold.
inline constexpr int MaxNumGlyphs = 4;

// The cell count a newly assigned strip implies: width / height when the strip is made of whole
// square cells and there are at most four of them, 1 for more; a strip of no whole cells (or no
// height) keeps `previous`.
int NumGlyphsForStrip(QSize strip, int previous);
// A cell count as a button stores it: 0 and below are refused (previous kept), above 4 is 4.
int ClampNumGlyphs(int requested, int previous);

// Which cell of a strip a state shows: a down state with fewer than three cells shows the up
// cell; a state beyond the strip's cells shows cell 0.
int GlyphCellForState(TButtonState state, int numGlyphs);
// A disabled state of a one-cell strip is derived from cell 0 as an embossed picture.
bool GlyphIsEmbossed(TButtonState state, int numGlyphs);

struct TButtonLayoutResult {
    QPoint glyphPosition;
    QRect captionBounds; // empty (0, 0, 0, 0) for an empty caption, moved like the glyph otherwise
};

// Places glyph and caption in the client rectangle. `textSize` is the measured caption (empty for
// no caption); `margin` and `spacing` of -1 share the free space (see the button documentation:
// both -1 → three equal parts; margin -1 → the pair is centred; spacing -1 → the caption is
// centred in the room after the glyph). Every division truncates toward zero.
TButtonLayoutResult CalcButtonLayout(const QRect& client, QSize glyphSize, QSize textSize, TButtonLayout layout,
                                     int margin, int spacing);

// Where a drop-down menu opens, in the button's client coordinates.
QPoint DropDownPoint(QSize buttonSize, TkitoDropDownMenuPos position, TDropDownAlignment alignment);

// Whether a point of the client area lies on the ellipse inscribed in a button of that size.
// A button without width or height has no face to press.
bool EllipseContains(QSize buttonSize, QPoint point);

// The stock kinds: caption, modal result, and whether the kind makes a default or cancel button.
QString KindCaption(TBitBtnKind kind);
int KindModalResult(TBitBtnKind kind);
bool KindIsDefault(TBitBtnKind kind);
bool KindIsCancel(TBitBtnKind kind);
// The name of the kind's two-cell stock glyph ("KBBOK", ...); empty for bkCustom.
QString KindGlyphName(TBitBtnKind kind);

// What reading `Kind` answers: bkCustom once the button no longer matches its stock kind.
struct TBitBtnKindState {
    TBitBtnKind kind = TBitBtnKind::bkCustom;
    bool isDefault = false;
    bool isCancel = false;
    int modalResult = 0;
    bool glyphModified = false;
};
TBitBtnKind EffectiveKind(const TBitBtnKindState& state);

// The check box's state and its three-way cycle.
enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum class TkitoCheckBoxType { btCheckBox, btRadioButton };
enum class TkitoCheckAlign { baTop, baCenter, baBottom };
// Unchecked → grayed → checked → unchecked with allowGrayed; otherwise checked ↔ unchecked
// (a grayed box becomes checked).
TCheckBoxState ToggledState(TCheckBoxState state, bool allowGrayed);
// The mark cell: 0 unchecked under the mouse, 1 checked under the mouse, 2 unchecked, 3 checked,
// 4 unchecked disabled, 5 checked disabled (also grayed), 6 grayed under the mouse.
int CheckBoxCell(TCheckBoxState state, bool mouseInside, bool enabled);

} // namespace kito
