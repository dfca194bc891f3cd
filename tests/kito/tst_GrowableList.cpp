/*
 * Drives the growable lists of integers and pointers and checks their contents, capacity and order
 * of events. recordEvents hangs four handlers on a list that write into one string log, and the
 * event tests compare that log as a whole, so a missing, extra or reordered event fails. The
 * handlers go on after the list is filled, which keeps the preparation out of the log. Each test
 * builds its own lists, so no state passes between tests.
 */
#include "kito/TkitoIntegerList.h"
#include "kito/TkitoList.h"

#include <QTest>

using namespace kito;

namespace {

// Records the events of a list as "add 5", "delete 5", "change", "clear".
template <typename List>
void recordEvents(List& list, QStringList& log)
{
    // The element comes in as auto to fit the element type of the list, and the cast to qint64
    // settles which overload of arg() is used.
    list.OnAdd = [&log](List&, auto element) { log << QStringLiteral("add %1").arg(qint64(element)); };
    list.OnDelete = [&log](List&, auto element) {
        log << QStringLiteral("delete %1").arg(qint64(element));
    };
    list.OnChange = [&log](List&) { log << QStringLiteral("change"); };
    list.OnClear = [&log](List&) { log << QStringLiteral("clear"); };
}

} // namespace

class TestGrowableList : public QObject {
    Q_OBJECT
private slots:
    void capacityGrowsInSteps();
    void eventsFireInOrder();
    void insertBounds();
    void setCountFillsZeroSilently();
    void removeAbsentFiresNothing();
    void errorsThrow();
    void assignCopiesThroughEvents();
    void pointerListKeepsPointers();
    void destructionClearsWithEvents();
};

void TestGrowableList::capacityGrowsInSteps()
{
    TkitoIntegerList list;
    QList<int> capacities;
    // A new capacity must show up by adds 1, 5, 9, 17, 33 and 49 at the latest, because the one
    // before is full by then. The 64th add just fits the last.
    for (int i = 0; i < 64; ++i) {
        list.Add(i);
        // The emptiness test has to come first, as back() needs an element.
        if (capacities.isEmpty() || capacities.back() != list.Capacity())
            capacities << list.Capacity();
    }
    QCOMPARE(capacities, (QList<int>{4, 8, 16, 32, 48, 64}));
    QCOMPARE(list.Count(), 64);
    QCOMPARE(list.GetItem(63), 63);
}

void TestGrowableList::eventsFireInOrder()
{
    QStringList log;  // outlives the list, whose destruction still fires events
    TkitoIntegerList list;
    for (int v : {10, 11, 12})
        list.Add(v);
    recordEvents(list, log);
    // A move is a delete followed by an insert, each with its own change event: 10, 11, 12 becomes
    // 12, 10, 11.
    list.Move(2, 0);
    QCOMPARE(log, (QStringList{"delete 12", "change", "add 12", "change"}));
    QCOMPARE(list.GetItem(0), 12);
    QCOMPARE(list.GetItem(1), 10);
    log.clear();
    // An exchange is silent, unlike a move: 12, 10, 11 becomes 11, 10, 12 with no event.
    list.Exchange(0, 2);
    QVERIFY(log.isEmpty());
    QCOMPARE(list.GetItem(0), 11);
    // Clearing reports one clear for the whole list, not a delete per element, and gives up the
    // storage.
    list.Clear();
    QCOMPARE(log, (QStringList{"clear", "change"}));
    QCOMPARE(list.Capacity(), 0);
}

void TestGrowableList::insertBounds()
{
    TkitoIntegerList list;
    list.Add(1);
    list.Add(2);
    // An index equal to the count is valid and appends.
    list.Insert(2, 3);
    QCOMPARE(list.GetItem(2), 3);
    list.Insert(0, 0);
    QCOMPARE(list.GetItem(0), 0);
    QCOMPARE(list.GetItem(3), 3);
    // With four elements, index 4 would still append; 5 would leave a gap.
    QVERIFY_THROWS_EXCEPTION(KitoError, list.Insert(5, 9));
    QCOMPARE(list.Count(), 4);
}

void TestGrowableList::setCountFillsZeroSilently()
{
    QStringList log;
    TkitoIntegerList list;
    list.Add(7);
    recordEvents(list, log);
    list.SetCount(6);
    QVERIFY(log.isEmpty());
    QCOMPARE(list.Count(), 6);
    QVERIFY(list.Capacity() >= 6);
    for (int i = 1; i < 6; ++i)
        QCOMPARE(list.GetItem(i), 0);
    // Places given up by a shorter count come back zeroed too.
    list.SetCount(1);
    list.SetCount(2);
    QCOMPARE(list.GetItem(1), 0);
}

void TestGrowableList::removeAbsentFiresNothing()
{
    QStringList log;
    TkitoIntegerList list;
    list.Add(4);
    recordEvents(list, log);
    // Remove returns the index the element had, or -1 when there was none.
    QCOMPARE(list.Remove(5), -1);
    QVERIFY(log.isEmpty());
    QCOMPARE(list.Remove(4), 0);
    QCOMPARE(log, (QStringList{"delete 4", "change"}));
}

void TestGrowableList::errorsThrow()
{
    TkitoIntegerList list;
    list.Add(1);
    QVERIFY_THROWS_EXCEPTION(KitoError, list.GetItem(1));
    QVERIFY_THROWS_EXCEPTION(KitoError, list.Delete(-1));
    QVERIFY_THROWS_EXCEPTION(KitoError, list.Exchange(0, 1));
    QVERIFY_THROWS_EXCEPTION(KitoError, list.Move(0, 1));
    // A capacity below the current count of 1 is refused, so it cannot be used to drop elements.
    QVERIFY_THROWS_EXCEPTION(KitoError, list.SetCapacity(0));
    QVERIFY_THROWS_EXCEPTION(KitoError, list.SetCapacity(MaxListSize + 1));
    QVERIFY_THROWS_EXCEPTION(KitoError, list.SetCount(-1));
    list.Move(0, 0);  // equal positions: nothing, even though 0 is the only index
    QCOMPARE(list.Count(), 1);
}

void TestGrowableList::assignCopiesThroughEvents()
{
    TkitoIntegerList source;
    source.Add(3);
    source.Add(4);
    QStringList log;
    TkitoIntegerList target;
    target.Add(9);
    recordEvents(target, log);
    // The old 9 goes through a clear, then each source element is added singly, so handlers on the
    // target can follow the whole assignment.
    target.Assign(source);
    QCOMPARE(log, (QStringList{"clear", "change", "add 3", "change", "add 4", "change"}));
    QCOMPARE(target.Count(), 2);
    QCOMPARE(target.GetItem(1), 4);
}

void TestGrowableList::pointerListKeepsPointers()
{
    int a = 1;
    int b = 2;
    TkitoList list;
    list.Add(&a);
    list.Add(&b);
    QCOMPARE(list.IndexOf(&b), 1);
    // Elements match by address, and removing the first moves the second down to index 0.
    QCOMPARE(list.Remove(&a), 0);
    QCOMPARE(list.GetItem(0), static_cast<void*>(&b));
}

void TestGrowableList::destructionClearsWithEvents()
{
    QStringList log;
    {
        // The inner scope ends the list's life while the log can still be read.
        TkitoIntegerList list;
        list.Add(1);
        recordEvents(list, log);
    }
    QCOMPARE(log, (QStringList{"clear", "change"}));
}

QTEST_GUILESS_MAIN(TestGrowableList)
#include "tst_GrowableList.moc"
