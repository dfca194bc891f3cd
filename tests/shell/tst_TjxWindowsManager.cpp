/*
 * Checks the window list of TjxWindowsManager with fake windows that record what is asked of them.
 * A Fixture opens a number of windows in order, so an index names the same window throughout a
 * test even after the manager has dropped it. The manager asks a window to close, and the window
 * takes itself off the list through Remove, so a window that refuses or throws stays listed.
 * Besides the list the tests cover the current window, the order of use and the geometry the
 * arranging calls hand out.
 */
#include "shell/ManagedWindow.h"
#include "shell/TjxWindowsManager.h"

#include <QTest>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace shell;

namespace {

enum class Behaviour { Closes, Refuses, Throws };

// Stands in for a real window and plays one of the three behaviours when asked to close. Closing
// removes it from the manager but does not destroy it, so its counters can still be read
// afterwards.
class FakeWindow : public ManagedWindow {
public:
    FakeWindow(TjxWindowsManager& manager, Behaviour behaviour = Behaviour::Closes)
        : m_manager(manager), m_behaviour(behaviour)
    {
    }
    bool closeWindow() override
    {
        // Counted before the behaviour is chosen, so refused and failing requests show up as well.
        ++closeRequests;
        if (m_behaviour == Behaviour::Throws)
            throw std::runtime_error("broken window");
        if (m_behaviour == Behaviour::Refuses)
            return false;
        m_manager.Remove(this);
        return true;
    }
    void bringToFront() override { ++raised; }
    void showMinimized() override { minimized = true; }
    // Keeps the size, unlike setWindowGeometry, so a cascade can be told from a tiling by the
    // unchanged 300 x 200.
    void moveTo(const QPoint& topLeft) override { geometry.moveTopLeft(topLeft); }
    void setWindowGeometry(const QRect& rect) override { geometry = rect; }

    int closeRequests = 0;
    int raised = 0;
    bool minimized = false;
    QRect geometry{500, 500, 300, 200};

private:
    TjxWindowsManager& m_manager;
    Behaviour m_behaviour;
};

// Opens `count` windows through Activate, which leaves the last one current. Behaviours are given
// from the front; windows beyond the end of that list close normally.
struct Fixture {
    explicit Fixture(int count, std::vector<Behaviour> behaviours = {})
    {
        for (int i = 0; i < count; ++i) {
            const Behaviour behaviour = i < int(behaviours.size()) ? behaviours[size_t(i)] : Behaviour::Closes;
            windows.push_back(std::make_unique<FakeWindow>(manager, behaviour));
            manager.Activate(windows.back().get());
        }
    }
    FakeWindow* at(int i) { return windows[size_t(i)].get(); }

    // Declared before the windows so that it is destroyed after them, as they hold a reference to
    // it.
    TjxWindowsManager manager;
    std::vector<std::unique_ptr<FakeWindow>> windows;
};

const QRect MainWindow(0, 0, 1024, 100);
const QRect WorkArea(0, 0, 1024, 740);

} // namespace

class TestWindowsManager : public QObject {
    Q_OBJECT
private slots:
    void activateAddsOnceAndMakesCurrent();
    void removeMovesTheCurrentWindow_data();
    void removeMovesTheCurrentWindow();
    void lastActivatedIsTheWindowUsedBefore_data();
    void lastActivatedIsTheWindowUsedBefore();
    void cyclingWraps();
    void tileVerticalThreeOn1024();
    void tileHorizontalStacksBelowTheMainWindow();
    void cascadeStepsByTheCaption();
    void arrangingNoWindowsDoesNothing();
    void closeAllClosesEveryWindow();
    void closeAllStopsBehindARefusingWindow();
    void closeAllGoesOnAfterAFailingWindow();
    void excessWindowsCloseOldestFirst();
};

void TestWindowsManager::activateAddsOnceAndMakesCurrent()
{
    Fixture f(3);
    f.manager.Activate(f.at(0));
    QCOMPARE(f.manager.Count(), 3);
    QCOMPARE(f.manager.Current(), f.at(0));
    // Window 0 was already listed, so activating it again moves only the current mark, not its
    // place in the list.
    QCOMPARE(f.manager.GetWindow(0), f.at(0));
}

void TestWindowsManager::removeMovesTheCurrentWindow_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("current"); // index into the original windows, -1 none
    QTest::newRow("middle: the one taking its place") << 3 << 1 << 2;
    QTest::newRow("last: the new last") << 3 << 2 << 1;
    QTest::newRow("only: none") << 1 << 0 << -1;
}

void TestWindowsManager::removeMovesTheCurrentWindow()
{
    QFETCH(int, count);
    QFETCH(int, removed);
    QFETCH(int, current);
    Fixture f(count);
    // Makes the window current first, as the rows are about losing the current window.
    f.manager.SetCurrent(f.at(removed));
    f.manager.Remove(f.at(removed));
    QCOMPARE(f.manager.Count(), count - 1);
    QCOMPARE(f.manager.Current(), current < 0 ? nullptr : f.at(current));
}

void TestWindowsManager::lastActivatedIsTheWindowUsedBefore_data()
{
    // Four windows opened in order 0..3; then the activations, then the closes.
    QTest::addColumn<QList<int>>("activated");
    QTest::addColumn<QList<int>>("closed");
    QTest::addColumn<int>("lastActivated"); // -1 none
    QTest::newRow("nothing closed: the newest") << QList<int>{} << QList<int>{} << 3;
    QTest::newRow("an older window used again") << QList<int>{1} << QList<int>{} << 1;
    QTest::newRow("the newest closed: the one opened before it") << QList<int>{} << QList<int>{3} << 2;
    // The order of use goes from 0, 1, 2, 3 to 1, 2, 0, 3. Closing 3 leaves 0 as the latest, while
    // its neighbour in the list would be 2.
    QTest::newRow("opened over an older window, closed: that window, not its list neighbour")
        << QList<int>{0, 3} << QList<int>{3} << 0;
    // The order of use ends as 1, 3, 2, 0, with a single entry for 0, so closing 0 leaves 2.
    QTest::newRow("activated twice counts once, at its latest") << QList<int>{0, 2, 0} << QList<int>{0} << 2;
    // After the activation the order is 0, 2, 3, 1; taking out 1 and 3 leaves 2 as the latest.
    QTest::newRow("a closed window is never named") << QList<int>{1} << QList<int>{1, 3} << 2;
    QTest::newRow("all closed: none") << QList<int>{} << QList<int>{0, 1, 2, 3} << -1;
}

void TestWindowsManager::lastActivatedIsTheWindowUsedBefore()
{
    QFETCH(QList<int>, activated);
    QFETCH(QList<int>, closed);
    QFETCH(int, lastActivated);
    Fixture f(4);
    for (int i : activated)
        f.manager.Activate(f.at(i));
    for (int i : closed)
        f.manager.Remove(f.at(i));
    QCOMPARE(f.manager.LastActivated(), lastActivated < 0 ? nullptr : f.at(lastActivated));
    // The list keeps the order of first activation whatever the later activations were.
    int listed = 0;
    // `i` runs over the original windows and `listed` over the places in the shortened list, so
    // the windows left must follow each other without gaps.
    for (int i = 0; i < 4; ++i)
        if (!closed.contains(i))
            QCOMPARE(f.manager.GetWindow(listed++), f.at(i));
}

void TestWindowsManager::cyclingWraps()
{
    Fixture f(3);
    f.manager.SetCurrent(f.at(0));
    f.manager.PreviousWindow();
    QCOMPARE(f.manager.Current(), f.at(2));
    // A count of one shows that neither opening the window nor SetCurrent raised it; cycling did.
    QCOMPARE(f.at(2)->raised, 1);
    f.manager.NextWindow();
    QCOMPARE(f.manager.Current(), f.at(0));
    f.manager.NextWindow();
    QCOMPARE(f.manager.Current(), f.at(1));
    // With no current window, cycling forward starts at the first window and cycling backward at
    // the last.
    f.manager.SetCurrent(nullptr);
    f.manager.NextWindow();
    QCOMPARE(f.manager.Current(), f.at(0));
    f.manager.SetCurrent(nullptr);
    f.manager.PreviousWindow();
    QCOMPARE(f.manager.Current(), f.at(2));
}

void TestWindowsManager::tileVerticalThreeOn1024()
{
    Fixture f(3);
    f.manager.TileVertical(WorkArea, MainWindow);
    // Each window gets a column of 1024 / 3 = 341 pixels, of which 2 are a gap, so the width is
    // 339 and the columns start at 0, 341 and 682. The top is 100 + 2 = 102, and 740 - 102 leaves
    // a height of 638.
    QCOMPARE(f.at(0)->geometry, QRect(0, 102, 339, 638));
    QCOMPARE(f.at(1)->geometry, QRect(341, 102, 339, 638));
    QCOMPARE(f.at(2)->geometry, QRect(682, 102, 339, 638));
}

void TestWindowsManager::tileHorizontalStacksBelowTheMainWindow()
{
    Fixture f(2);
    f.manager.TileHorizontal(WorkArea, MainWindow);
    // (740 - 100 - 2) / 2 - 2 = 317
    QCOMPARE(f.at(0)->geometry, QRect(0, 102, 1024, 317));
    // The second row starts a window height and a gap further down: 102 + 317 + 2 = 421.
    QCOMPARE(f.at(1)->geometry, QRect(0, 421, 1024, 317));
}

void TestWindowsManager::cascadeStepsByTheCaption()
{
    Fixture f(3);
    f.manager.Cascade(MainWindow, 20);
    QCOMPARE(f.at(0)->geometry, QRect(0, 102, 300, 200));
    // The third window is two steps of 20 from the first, both across and down: 0 + 40 and 102 +
    // 40.
    QCOMPARE(f.at(2)->geometry, QRect(40, 142, 300, 200));
    f.manager.MinimizeAll();
    QVERIFY(f.at(0)->minimized && f.at(1)->minimized && f.at(2)->minimized);
}

// Tiling shares the space out by the number of windows, so an empty list is a case of its own:
// these calls must return quietly and leave no current window.
void TestWindowsManager::arrangingNoWindowsDoesNothing()
{
    TjxWindowsManager manager;
    manager.TileVertical(WorkArea, MainWindow);
    manager.TileHorizontal(WorkArea, MainWindow);
    manager.Cascade(MainWindow, 20);
    manager.NextWindow();
    manager.PreviousWindow();
    manager.CloseAll();
    QCOMPARE(manager.Current(), nullptr);
}

void TestWindowsManager::closeAllClosesEveryWindow()
{
    Fixture f(4);
    // The list shrinks during this call, as each window removes itself; a walk by rising index
    // would skip every other window.
    f.manager.CloseAll();
    QCOMPARE(f.manager.Count(), 0);
    QCOMPARE(f.manager.Current(), nullptr);
}

void TestWindowsManager::closeAllStopsBehindARefusingWindow()
{
    Fixture f(4, {Behaviour::Closes, Behaviour::Refuses});
    f.manager.CloseAll();
    // Window 0 has closed and window 1 refuses, which ends the round, so 1, 2 and 3 stay listed.
    QCOMPARE(f.manager.Count(), 3);
    QCOMPARE(f.manager.GetWindow(0), f.at(1));
    // The refusing window is asked once: its answer is final.
    QCOMPARE(f.at(1)->closeRequests, 1);
    QCOMPARE(f.at(2)->closeRequests, 0);
    QCOMPARE(f.at(3)->closeRequests, 0);
}

void TestWindowsManager::closeAllGoesOnAfterAFailingWindow()
{
    Fixture f(2, {Behaviour::Throws});
    // The exception must not leave CloseAll. The failing window stays listed, so the round has to
    // step past it to reach the next one instead of asking it again.
    f.manager.CloseAll();
    QCOMPARE(f.at(0)->closeRequests, 1);
    QCOMPARE(f.at(1)->closeRequests, 1);
    QCOMPARE(f.manager.Count(), 1);
    QCOMPARE(f.manager.GetWindow(0), f.at(0));
}

void TestWindowsManager::excessWindowsCloseOldestFirst()
{
    Fixture f(12);
    // The first argument switches the limit on; with false the 12 windows stay although the limit
    // is 10.
    f.manager.CloseExcessWindows(false, 10);
    QCOMPARE(f.manager.Count(), 12);
    f.manager.CloseExcessWindows(true, 10);
    QCOMPARE(f.manager.Count(), 10);
    // Two windows are over the limit, so 0 and 1 close and window 2 becomes the oldest without
    // being asked.
    QCOMPARE(f.manager.GetWindow(0), f.at(2));
    QCOMPARE(f.at(2)->closeRequests, 0);

    Fixture refusing(4, {Behaviour::Refuses});
    refusing.manager.CloseExcessWindows(true, 2);
    // A refusal by the oldest window ends the attempt: no newer window is closed in its place, and
    // the count stays above the limit of 2.
    QCOMPARE(refusing.manager.Count(), 4);
    QCOMPARE(refusing.at(0)->closeRequests, 1);
    QCOMPARE(refusing.at(1)->closeRequests, 0);
}

// The fakes are no widgets and the geometry is plain QRect arithmetic, so no GUI application is
// needed.
QTEST_GUILESS_MAIN(TestWindowsManager)
#include "tst_TjxWindowsManager.moc"
