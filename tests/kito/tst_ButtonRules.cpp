/*
 * Feeds tables of inputs to plain functions that pick a button's glyph cell, place glyph and
 * caption, find the drop-down point, hit-test an ellipse and map button kinds and check states,
 * then compares what they return. A slot ending in _data fills the rows, and Qt Test runs the slot
 * of the same name without that ending once for each row. Column names and types must therefore
 * match the QFETCH calls in the partner slot. Enum values travel through the tables as int and are
 * cast back just before the call. The class keeps no fields, so no slot depends on another having
 * run.
 */
#include "kito/ButtonRules.h"

#include <QtTest>

using namespace kito;

// Qt Test finds the slots through the meta-object, so they must stay private slots, and the class
// needs Q_OBJECT and the moc include at the end.
class ButtonRulesTest : public QObject {
    Q_OBJECT
private slots:
    // The count is the strip's width divided by its height: 64 / 16 = 4. A width of 80 gives five
    // cells, more than the four allowed, and the strip then counts as one picture. A width of 30
    // is no multiple of 16, so the previous count stays.
    void numGlyphsFromTheStrip_data()
    {
        QTest::addColumn<QSize>("strip");
        // Differs from the expected count in the rows that replace it, so a result that was merely
        // kept would fail there.
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("expected");
        QTest::newRow("four cells") << QSize(64, 16) << 1 << 4;
        QTest::newRow("two cells") << QSize(32, 16) << 1 << 2;
        QTest::newRow("five cells are one") << QSize(80, 16) << 3 << 1;
        QTest::newRow("no whole cells keep") << QSize(30, 16) << 3 << 3;
        // A zero height must be caught before the division. A zero width would divide evenly into
        // no cells, so it needs its own guard and keeps the count too.
        QTest::newRow("no height keeps") << QSize(16, 0) << 2 << 2;
        QTest::newRow("no width keeps") << QSize(0, 16) << 2 << 2;
    }
    void numGlyphsFromTheStrip()
    {
        QFETCH(QSize, strip);
        QFETCH(int, previous);
        QFETCH(int, expected);
        QCOMPARE(NumGlyphsForStrip(strip, previous), expected);
    }

    // A count above four is cut to 4, while one below 1 is refused and the second argument, the
    // count so far, stays. A value in range, such as 3, passes unchanged.
    void numGlyphsAsStored()
    {
        QCOMPARE(ClampNumGlyphs(7, 1), 4);
        QCOMPARE(ClampNumGlyphs(0, 2), 2);
        QCOMPARE(ClampNumGlyphs(-3, 2), 2);
        QCOMPARE(ClampNumGlyphs(3, 1), 3);
    }

    // The cells run up, disabled, down, exclusive, numbered from 0. A state whose cell the strip
    // lacks falls back to cell 0: exclusive wants cell 3, which a strip of three does not have.
    // Embossing is expected only where disabled has to make do with a single cell.
    void stateShowsItsCell_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("numGlyphs");
        QTest::addColumn<int>("cell");
        QTest::addColumn<bool>("embossed");
        QTest::newRow("up of one") << int(TButtonState::Up) << 1 << 0 << false;
        QTest::newRow("disabled of one is embossed") << int(TButtonState::Disabled) << 1 << 0 << true;
        QTest::newRow("disabled of two") << int(TButtonState::Disabled) << 2 << 1 << false;
        QTest::newRow("down of two shows up") << int(TButtonState::Down) << 2 << 0 << false;
        QTest::newRow("down of three") << int(TButtonState::Down) << 3 << 2 << false;
        QTest::newRow("exclusive beyond the cells") << int(TButtonState::Exclusive) << 3 << 0 << false;
        QTest::newRow("exclusive of four") << int(TButtonState::Exclusive) << 4 << 3 << false;
    }
    void stateShowsItsCell()
    {
        QFETCH(int, state);
        QFETCH(int, numGlyphs);
        QFETCH(int, cell);
        QFETCH(bool, embossed);
        QCOMPARE(GlyphCellForState(TButtonState(state), numGlyphs), cell);
        QCOMPARE(GlyphIsEmbossed(TButtonState(state), numGlyphs), embossed);
    }

    // A margin or spacing of -1 asks for that distance to be worked out. Expected values are
    // written as client origin plus offset, so the arithmetic can be followed. Divisions drop the
    // remainder.
    void layoutPlacesGlyphAndCaption_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QSize>("text");
        QTest::addColumn<QPoint>("glyph");
        // The free width is 100 - 16 - 40 = 44, and a third of it, 14, goes before the glyph and
        // again between glyph and caption. Across the other axis each is centred alone: (30 - 16)
        // / 2 = 7 and (30 - 12) / 2 = 9.
        QTest::addColumn<QRect>("caption");
        // Client 100 × 30 at (2, 3), glyph 16 × 16, caption 40 × 12 unless said otherwise.
        QTest::newRow("left, both -1: three equal parts")
            << int(TButtonLayout::blGlyphLeft) << -1 << -1 << QSize(40, 12) << QPoint(2 + 14, 3 + 7)
            << QRect(2 + 14 + 16 + 14, 3 + 9, 40, 12);
        // Glyph, spacing and caption take 16 + 4 + 40 = 60, which leaves (100 - 60) / 2 = 20
        // before the glyph.
        QTest::newRow("left, margin -1: the pair centred")
            << int(TButtonLayout::blGlyphLeft) << -1 << 4 << QSize(40, 12) << QPoint(2 + 20, 10)
            << QRect(2 + 20 + 16 + 4, 12, 40, 12);
        // Margin and glyph use 21 of the 100 pixels. The caption is centred in the other 79: 39 -
        // 20 = 19 pixels after the glyph, so its left edge is at 42.
        QTest::newRow("left, spacing -1: caption centred after the glyph")
            << int(TButtonLayout::blGlyphLeft) << 5 << -1 << QSize(40, 12) << QPoint(7, 10)
            << QRect(2 + 5 + 16 + ((100 - 21) / 2 - 20), 12, 40, 12);
        // The margin now counts from the right edge, and the caption ends 4 pixels before the
        // glyph's left edge at offset 81.
        QTest::newRow("right") << int(TButtonLayout::blGlyphRight) << 3 << 4 << QSize(40, 12)
                               << QPoint(2 + 100 - 3 - 16, 10) << QRect(2 + 81 - 4 - 40, 12, 40, 12);
        QTest::newRow("top") << int(TButtonLayout::blGlyphTop) << 1 << 2 << QSize(40, 12) << QPoint(2 + 42, 4)
                             << QRect(2 + 30, 3 + 1 + 16 + 2, 40, 12);
        QTest::newRow("bottom") << int(TButtonLayout::blGlyphBottom) << 0 << 1 << QSize(40, 12)
                                << QPoint(44, 3 + 14) << QRect(32, 3 + 14 - 1 - 12, 40, 12);
        // Spacing must not count when there is no caption: (100 - 16) / 2 = 42, whereas including
        // the 4 would give 40. The caption rectangle comes back as all zeros, without the client
        // origin added.
        QTest::newRow("empty caption: glyph centred, no spacing")
            << int(TButtonLayout::blGlyphLeft) << -1 << 4 << QSize(0, 0) << QPoint(2 + 42, 10) << QRect(0, 0, 0, 0);
        // Dividing the free width by three would put the glyph at 84 / 3 = 28. The spacing has to
        // become 0 before the margin is worked out to reach 42.
        QTest::newRow("empty caption, both -1: spacing 0 first, so centred")
            << int(TButtonLayout::blGlyphLeft) << -1 << -1 << QSize(0, 0) << QPoint(2 + 42, 10) << QRect(0, 0, 0, 0);
        QTest::newRow("empty caption with a margin")
            << int(TButtonLayout::blGlyphLeft) << 3 << 4 << QSize(0, 0) << QPoint(2 + 3, 10) << QRect(0, 0, 0, 0);
    }
    void layoutPlacesGlyphAndCaption()
    {
        QFETCH(int, layout);
        QFETCH(int, margin);
        QFETCH(int, spacing);
        QFETCH(QSize, text);
        QFETCH(QPoint, glyph);
        QFETCH(QRect, caption);
        // The client rectangle starts away from (0, 0), so a result that left out its origin would
        // fail.
        const TButtonLayoutResult placed =
            CalcButtonLayout(QRect(2, 3, 100, 30), QSize(16, 16), text, TButtonLayout(layout), margin, spacing);
        QCOMPARE(placed.glyphPosition, glyph);
        QCOMPARE(placed.captionBounds, caption);
    }

    // Points are relative to a button of 75 × 24. Below it, left alignment starts one pixel
    // outside at -1 and right alignment one pixel past the width at 76; the centre is 75 / 2 = 37.
    // Centre gives the same point for both positions.
    void dropDownPoints_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QPoint>("expected");
        using P = TkitoDropDownMenuPos;
        using A = TDropDownAlignment;
        QTest::newRow("bottom left") << int(P::dmpBottom) << int(A::Left) << QPoint(-1, 24);
        QTest::newRow("bottom right") << int(P::dmpBottom) << int(A::Right) << QPoint(76, 24);
        QTest::newRow("bottom centre") << int(P::dmpBottom) << int(A::Center) << QPoint(37, 24);
        QTest::newRow("right left") << int(P::dmpRight) << int(A::Left) << QPoint(75, -1);
        QTest::newRow("right right") << int(P::dmpRight) << int(A::Right) << QPoint(-1, -1);
        QTest::newRow("right centre") << int(P::dmpRight) << int(A::Center) << QPoint(37, 24);
    }
    void dropDownPoints()
    {
        QFETCH(int, position);
        QFETCH(int, alignment);
        QFETCH(QPoint, expected);
        QCOMPARE(DropDownPoint(QSize(75, 24), TkitoDropDownMenuPos(position), TDropDownAlignment(alignment)),
                 expected);
    }

    // The ellipse fills the size: for 80 × 40 the centre is (40, 20) and the radii are 40 and 20.
    // Point (10, 6) gives 0.5625 + 0.49 = 1.05 and is outside; (14, 8) gives 0.4225 + 0.36 = 0.78
    // and is inside. The left end gives exactly 1 and still counts as inside.
    void ellipseHitTest_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("inside");
        QTest::newRow("centre") << QSize(80, 40) << QPoint(40, 20) << true;
        QTest::newRow("corner") << QSize(80, 40) << QPoint(2, 2) << false;
        QTest::newRow("left end") << QSize(80, 40) << QPoint(0, 20) << true;
        QTest::newRow("just outside the top") << QSize(80, 40) << QPoint(40, -1) << false;
        QTest::newRow("near the corner, outside") << QSize(80, 40) << QPoint(10, 6) << false;
        QTest::newRow("near the corner, inside") << QSize(80, 40) << QPoint(14, 8) << true;
        // A zero radius cannot be divided by, so an ellipse without width contains not even its
        // own centre.
        QTest::newRow("no width") << QSize(0, 40) << QPoint(0, 20) << false;
    }
    void ellipseHitTest()
    {
        QFETCH(QSize, size);
        QFETCH(QPoint, point);
        QFETCH(bool, inside);
        QCOMPARE(EllipseContains(size, point), inside);
    }

    // Custom, help and close share result 0, so the modal result alone does not identify a kind.
    // No row is both default and cancel.
    void kindsCaptionsAndResults_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<bool>("isCancel");
        using K = TBitBtnKind;
        QTest::newRow("custom") << int(K::bkCustom) << "" << 0 << false << false;
        QTest::newRow("ok") << int(K::bkOK) << "OK" << 1 << true << false;
        QTest::newRow("cancel") << int(K::bkCancel) << "Cancel" << 2 << false << true;
        QTest::newRow("help") << int(K::bkHelp) << "&Help" << 0 << false << false;
        QTest::newRow("yes") << int(K::bkYes) << "&Yes" << 6 << true << false;
        QTest::newRow("no") << int(K::bkNo) << "&No" << 7 << false << true;
        QTest::newRow("close") << int(K::bkClose) << "&Close" << 0 << false << false;
        QTest::newRow("abort") << int(K::bkAbort) << "A&bort" << 3 << false << false;
        QTest::newRow("retry") << int(K::bkRetry) << "&Repeat" << 4 << false << false;
        QTest::newRow("ignore") << int(K::bkIgnore) << "&Ignore" << 5 << false << false;
        QTest::newRow("all") << int(K::bkAll) << "&All" << 8 << false << false;
    }
    void kindsCaptionsAndResults()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(int, result);
        QFETCH(bool, isDefault);
        QFETCH(bool, isCancel);
        const auto k = TBitBtnKind(kind);
        QCOMPARE(KindCaption(k), caption);
        QCOMPARE(KindModalResult(k), result);
        QCOMPARE(KindIsDefault(k), isDefault);
        QCOMPARE(KindIsCancel(k), isCancel);
        QCOMPARE(KindGlyphName(k).isEmpty(), k == TBitBtnKind::bkCustom);
        // A button just set to the kind reads it back.
        const TBitBtnKindState stock{.kind = k, .isDefault = isDefault, .isCancel = isCancel, .modalResult = result};
        QCOMPARE(EffectiveKind(stock), k);
    }

    // A stored kind is reported only while the button still matches it. Losing the flag the kind
    // calls for, another modal result (2 where abort has 3) or an own glyph makes it read back as
    // custom.
    void kindReadsBackCustom_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<bool>("isCancel");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("glyphModified");
        QTest::addColumn<int>("expected");
        using K = TBitBtnKind;
        QTest::newRow("ok no longer default") << int(K::bkOK) << false << false << 1 << false << int(K::bkCustom);
        QTest::newRow("no no longer cancel") << int(K::bkNo) << false << false << 7 << false << int(K::bkCustom);
        QTest::newRow("other result") << int(K::bkAbort) << false << false << 2 << false << int(K::bkCustom);
        QTest::newRow("own glyph") << int(K::bkClose) << false << false << 0 << true << int(K::bkCustom);
        // The check runs one way: close does not call for the default flag, and having it anyway
        // does not make the button custom.
        QTest::newRow("close made default stays") << int(K::bkClose) << true << false << 0 << false << int(K::bkClose);
    }
    void kindReadsBackCustom()
    {
        QFETCH(int, kind);
        QFETCH(bool, isDefault);
        QFETCH(bool, isCancel);
        QFETCH(int, result);
        QFETCH(bool, glyphModified);
        QFETCH(int, expected);
        // Designated initializers must follow the order in which the struct declares its members,
        // or the code will not compile.
        const TBitBtnKindState state{.kind = TBitBtnKind(kind), .isDefault = isDefault, .isCancel = isCancel,
                                     .modalResult = result, .glyphModified = glyphModified};
        QCOMPARE(int(EffectiveKind(state)), expected);
    }

    // The second argument of ToggledState adds the grayed step, giving unchecked, grayed, checked
    // and round again. Without it, grayed still has a way out, to checked.
    void checkBoxCycleAndCells()
    {
        using S = TCheckBoxState;
        QCOMPARE(ToggledState(S::cbUnchecked, true), S::cbGrayed);
        QCOMPARE(ToggledState(S::cbGrayed, true), S::cbChecked);
        QCOMPARE(ToggledState(S::cbChecked, true), S::cbUnchecked);
        QCOMPARE(ToggledState(S::cbUnchecked, false), S::cbChecked);
        QCOMPARE(ToggledState(S::cbGrayed, false), S::cbChecked);
        QCOMPARE(ToggledState(S::cbChecked, false), S::cbUnchecked);
        // Checked is one cell after unchecked: 0 and 1 with both flags true, 2 and 3 with the
        // first flag false, and from 4 with the second false.
        QCOMPARE(CheckBoxCell(S::cbUnchecked, true, true), 0);
        QCOMPARE(CheckBoxCell(S::cbChecked, true, true), 1);
        QCOMPARE(CheckBoxCell(S::cbUnchecked, false, true), 2);
        QCOMPARE(CheckBoxCell(S::cbChecked, false, true), 3);
        QCOMPARE(CheckBoxCell(S::cbUnchecked, true, false), 4);
        // With both flags false the second one decides: the cell is 5, not 3.
        QCOMPARE(CheckBoxCell(S::cbChecked, false, false), 5);
        QCOMPARE(CheckBoxCell(S::cbGrayed, true, true), 6);
        // Grayed has a cell of its own only with both flags true; here it shares cell 5 with the
        // checked box above.
        QCOMPARE(CheckBoxCell(S::cbGrayed, false, true), 5);
    }
};

// The rules work on value types such as QRect and QSize, so a core application without a window
// system is enough.
QTEST_GUILESS_MAIN(ButtonRulesTest)
#include "tst_ButtonRules.moc"
