/*
 * Checks how a child window's state turns into bytes and back. BuildWindowState joins placement,
 * toolbar layout and the window's own items, and LoadPlacement, LoadToolbarLayout and
 * ForEachOwnItem pick their parts out of the joined bytes by tag. Setting lines and the geometry
 * of a zoomed window are plain functions, checked on their own. The tests share no state, so their
 * order does not matter.
 */
#include "shell/ChildWindowState.h"
#include "shell/ZoomGeometry.h"

#include "model/TaggedStream.h"

#include <QtTest>

using namespace shell;

class ChildWindowStateTest : public QObject {
    Q_OBJECT
private slots:
    void centredWindowWritesNoPlacement();
    void placementRoundTripKeepsNegativeCoordinates();
    void centredWindowIgnoresSavedPlacement();
    void showCommandAliasTagIsRead();
    void truncatedPlacementKeepsWhatWasRead();
    void toolbarLayoutAndOwnItemsRoundTrip();
    void tooLongToolbarLayoutIsDropped();
    void settingLines();
    void zoomGeometry_data();
    void zoomGeometry();
};

void ChildWindowStateTest::centredWindowWritesNoPlacement()
{
    WindowPlacement p;
    p.setNormalRect(QRect(10, 20, 300, 200));
    // The placement holds a real rectangle, so the empty result comes from the centred flag alone.
    // In the joined state the toolbar tag must then be the very first word, with no end word
    // before it.
    QVERIFY(SavePlacement(p, true).isEmpty());
    const QByteArray state = BuildWindowState(SavePlacement(p, true), SaveToolbarLayout({"T.a=1"}), {});
    model::TaggedStream stream(state);
    QCOMPARE(stream.ReadWord(), StateTag::ToolbarLayout);
}

void ChildWindowStateTest::placementRoundTripKeepsNegativeCoordinates()
{
    WindowPlacement p;
    p.showCmd = WindowPlacement::Maximized;
    p.flags = 2;
    p.minimizedPosition = QPoint(-32000, -32000);
    p.maximizedPosition = QPoint(-4, -4);
    p.setNormalRect(QRect(-4, -30, 640, 480));
    const QByteArray state = BuildWindowState(SavePlacement(p, false), {}, {});
    const std::optional<WindowPlacement> read = LoadPlacement(state, WindowPlacement{}, false);
    QVERIFY(read);
    QCOMPARE(*read, p);
    // Comparing with the literal rectangle also proves that setNormalRect and normalRect undo each
    // other for a left of -4 and a top of -30.
    QCOMPARE(read->normalRect(), QRect(-4, -30, 640, 480));
}

void ChildWindowStateTest::centredWindowIgnoresSavedPlacement()
{
    WindowPlacement p;
    p.setNormalRect(QRect(1, 2, 3, 4));
    QCOMPARE(LoadPlacement(SavePlacement(p, false), WindowPlacement{}, true), std::nullopt);
    QCOMPARE(LoadPlacement(QByteArray(), WindowPlacement{}, false), std::nullopt);
}

void ChildWindowStateTest::showCommandAliasTagIsRead()
{
    model::TaggedStream stream;
    stream.WriteWordItem(StateTag::ShowCommandAlias, WindowPlacement::Maximized);
    // The NormalLeft item behind this one is found only if this one is stepped over in full.
    stream.WriteWordItem(4711, 9); // another class's item is skipped
    stream.WriteSmallIntItem(StateTag::NormalLeft, -4);
    stream.WriteWord(0);
    WindowPlacement current;
    // The stream has no item for the top, so 77 must come through from the current placement
    // instead of being reset.
    current.top = 77;
    const std::optional<WindowPlacement> read = LoadPlacement(stream.data(), current, false);
    QVERIFY(read);
    QCOMPARE(read->showCmd, quint16(WindowPlacement::Maximized));
    QCOMPARE(read->left, -4);
    QCOMPARE(read->top, 77);
}

void ChildWindowStateTest::truncatedPlacementKeepsWhatWasRead()
{
    WindowPlacement p;
    p.setNormalRect(QRect(5, 6, 100, 100));
    const QByteArray whole = SavePlacement(p, false);
    // Losing the last byte must not turn the answer into nullopt: left 5 and top 6 were complete
    // before the cut and are kept.
    const QByteArray cut = whole.left(whole.size() - 1);
    const std::optional<WindowPlacement> read = LoadPlacement(cut, WindowPlacement{}, false);
    QVERIFY(read);
    QCOMPARE(read->left, 5);
    QCOMPARE(read->top, 6);
}

void ChildWindowStateTest::toolbarLayoutAndOwnItemsRoundTrip()
{
    model::TaggedStream own;
    own.WriteIntegerItem(100, 42);
    own.WriteStringItem(101, QStringLiteral("page"));
    WindowPlacement p;
    p.setNormalRect(QRect(0, 0, 10, 10));
    const QStringList lines = {"ChildToolbar.Visible=1", "ErrorWindow.DockedTo=BottomChildDock"};
    const QByteArray state = BuildWindowState(SavePlacement(p, false), SaveToolbarLayout(lines), own.data());
    QCOMPARE(LoadToolbarLayout(state), lines);
    QList<quint16> tags;
    // The placement and toolbar tags in the same state are held back; the callback gets 100 and
    // 101, in the order written.
    ForEachOwnItem(state, [&tags](quint16 tag, const QByteArray&) { tags << tag; });
    QCOMPARE(tags, QList<quint16>({100, 101}));
    QVERIFY(LoadToolbarLayout(SavePlacement(p, false)).isEmpty());
}

void ChildWindowStateTest::tooLongToolbarLayoutIsDropped()
{
    // 7000 lines of 17 characters make 119,000 characters, more than the 65,535 a 16-bit length
    // can count. The result is empty, not a shortened layout.
    const QStringList lines(7000, QStringLiteral("Toolbar.Value=123"));
    QVERIFY(SaveToolbarLayout(lines).isEmpty());
}

void ChildWindowStateTest::settingLines()
{
    QStringList list;
    WriteSettingInteger("Bar", "Left", 10, &list);
    WriteSettingString("Bar", "Dock", QString(), &list);
    WriteSettingString("Bar", "Dock", QStringLiteral("Top"), &list);
    // Replaces the value where the line stands, so Left stays ahead of Dock in the list.
    WriteSettingInteger("Bar", "Left", 12, &list);
    QCOMPARE(list, QStringList({"Bar.Left=12", "Bar.Dock=Top"}));
    QCOMPARE(ReadSettingInteger("Bar", "Left", -1, &list), 12);
    // "Top" is not a number, so the caller's default comes back.
    QCOMPARE(ReadSettingInteger("Bar", "Dock", -1, &list), -1);
    QCOMPARE(ReadSettingInteger("Bar", "Top", 7, &list), 7);
    QCOMPARE(ReadSettingInteger("Bar", "Left", 7, nullptr), 7);
    QCOMPARE(ReadSettingString("Bar", "Dock", "x", &list), QStringLiteral("Top"));
    // The line stays in the list, which still has two entries, but its empty value reads as the
    // default.
    WriteSettingString("Bar", "Dock", QString(), &list);
    QCOMPARE(ReadSettingString("Bar", "Dock", "x", &list), QStringLiteral("x"));
    QCOMPARE(list.size(), 2);
    WriteSettingInteger("Bar", "Left", 1, nullptr); // nothing to write into, nothing happens
}

void ChildWindowStateTest::zoomGeometry_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QRect>("expected");
    // Work area 1920x1040 at the origin; main window 60 high across the top; explorer 250 wide.
    QTest::newRow("full screen") << 0 << QRect(0, 0, 1920, 1040);
    // The height is what the main window leaves: 1040 - 60 = 980. Beside the explorer the width
    // shrinks as well, 1920 - 250 = 1670.
    QTest::newRow("below main window") << 1 << QRect(0, 60, 1920, 980);
    QTest::newRow("beside explorer") << 2 << QRect(250, 60, 1670, 980);
    QTest::newRow("any other value") << 7 << QRect(250, 60, 1670, 980);
}

void ChildWindowStateTest::zoomGeometry()
{
    QFETCH(int, mode);
    QFETCH(QRect, expected);
    const QRect work(0, 0, 1920, 1040);
    const QRect main(0, 0, 1920, 60);
    const QRect explorer(0, 61, 250, 900);
    QCOMPARE(MaximizedGeometry(mode, work, main, explorer), expected);
    // With a title bar and borders the whole frame stays in the same area: the title bar never
    // covers the main window's lowest toolbar row.
    const QMargins frame(3, 24, 3, 3);
    // In mode 1 the client area is (3, 84, 1914, 953): 60 + 24 for the top, 1920 - 6 and 980 - 27
    // for the size. Adding the margins again must give the frameless result.
    const QRect client = MaximizedGeometry(mode, work, main, explorer, frame);
    QCOMPARE(client.marginsAdded(frame), expected);
    if (mode != 0)
        QVERIFY(!client.marginsAdded(frame).intersects(main));
}

QTEST_GUILESS_MAIN(ChildWindowStateTest)
#include "tst_childwindowstate.moc"
