// The change-notice queue: every distinct notice of one tick arrives in order, a notice goes
// only to the windows of the database that was current when it was made, and a window that
// closes while another reloads is not called.
#include "shell/ChangeNotices.h"

#include "model/DatabaseWindow.h"
#include "model/TjxDatabase.h"

#include <QtTest>
#include <functional>

using namespace shell;

namespace {

// A window of a database that writes what it receives into a shared log.
class RecordingWindow : public model::DatabaseWindow {
public:
    // The log is kept by reference, so several windows can write into one list and the order
    // between them can be checked. It must outlive the window.
    RecordingWindow(QString name, QStringList& log) : m_name(std::move(name)), m_log(log) {}
    int windowKind() const override { return 1; }
    bool requestClose() override { return true; }
    bool isActiveWindow() const override { return false; }
    bool isMinimized() const override { return false; }
    void bringToFront() override {}

    // The line is written before the hook runs, so a window's own delivery is in the log before
    // the hook closes another window.
    void receive(const ChangeNotice& notice)
    {
        m_log << QStringLiteral("%1:%2/%3/%4").arg(m_name, notice.objectName, QString::number(notice.objectType), QString::number(notice.partCode));
        if (onReceive)
            onReceive();
    }
    // Optional; lets a test change the list of windows in the middle of a delivery.
    std::function<void()> onReceive;

private:
    QString m_name;
    QStringList& m_log;
};

} // namespace

class ChangeNoticesTest : public QObject {
    Q_OBJECT
private:
    // The test object lives through all test functions, and so do these databases. Tests that add
    // windows from their stack therefore remove them again before they return.
    model::TjxDatabase m_first;
    model::TjxDatabase m_second;
    // Read through the callback in makeNotices, so a test switches the current database by
    // assigning it, even after the queue was created.
    model::TjxDatabase* m_current = nullptr;
    QStringList m_log;

    // Wires the queue to this test: the first callback tells the current database, the second
    // delivers one notice to one window.
    std::unique_ptr<ChangeNotices> makeNotices()
    {
        return std::make_unique<ChangeNotices>([this] { return m_current; },
                                               [](model::DatabaseWindow& window, const ChangeNotice& notice) {
                                                   // The downcast holds because the tests add no other
                                                   // type of window to these databases.
                                                   static_cast<RecordingWindow&>(window).receive(notice);
                                               });
    }

private slots:
    // QtTest calls this before each test function, so a test that changed or cleared the current
    // database does not affect the next one.
    void init()
    {
        m_log.clear();
        m_current = &m_first;
    }

    void distinctNoticesOfOneTickArriveInOrderOnTheTimer()
    {
        RecordingWindow window(QStringLiteral("w"), m_log);
        m_first.AddWindow(&window);
        auto notices = makeNotices();
        // Short enough for the test to wait for the real timer, which the check for an empty log
        // right after the calls needs not to have fired.
        notices->setInterval(20);
        notices->NotifyObjectChanged(QStringLiteral("T1"), 1, 10);
        notices->NotifyObjectChanged(QStringLiteral("T2"), 1, 15);
        // An exact repeat of the first notice is dropped. The next call differs just in its part
        // code, 9 instead of 10, and so counts as a notice of its own.
        notices->NotifyObjectChanged(QStringLiteral("T1"), 1, 10);
        notices->NotifyObjectChanged(QStringLiteral("T1"), 1, 9);
        QVERIFY(m_log.isEmpty());
        // Keeps the event loop running until the log matches, since the timer cannot fire without
        // it.
        QTRY_COMPARE(m_log, (QStringList{QStringLiteral("w:T1/1/10"), QStringLiteral("w:T2/1/15"), QStringLiteral("w:T1/1/9")}));
        QVERIFY(!notices->isWaiting());
        m_first.RemoveWindow(&window);
    }

    void aLaterNoticeDoesNotPushTheDeliveryBack()
    {
        auto notices = makeNotices();
        notices->setInterval(10000);
        notices->NotifyObjectChanged(QStringLiteral("T1"), 1, 15);
        QTest::qWait(60);
        notices->NotifyObjectChanged(QStringLiteral("T2"), 1, 15);
        // After 60 ms of waiting at most about 9940 should remain. A timer restarted by the second
        // notice would again show nearly 10000, above the limit of 9950.
        QVERIFY(notices->remainingTime() <= 10000 - 50);
    }

    void aNoticeWithoutCurrentDatabaseIsDropped()
    {
        m_current = nullptr;
        auto notices = makeNotices();
        notices->NotifyObjectChanged(QStringLiteral("T1"), 1, 15);
        // The notice is refused when it is made, not at delivery: nothing is queued and the timer
        // is not started.
        QVERIFY(notices->pending().empty());
        QVERIFY(!notices->isWaiting());
    }

    void aNoticeGoesToTheDatabaseCurrentWhenItWasMade()
    {
        RecordingWindow mine(QStringLiteral("first"), m_log);
        RecordingWindow other(QStringLiteral("second"), m_log);
        m_first.AddWindow(&mine);
        m_second.AddWindow(&other);
        auto notices = makeNotices();
        notices->NotifyObjectChanged(QStringLiteral("T1"), 1, 15);
        // The switch happens while T1 is still queued. T1 must nevertheless go to the first
        // database, so the queue has to keep the database with the notice.
        m_current = &m_second;
        notices->NotifyObjectChanged(QStringLiteral("T9"), 1, 10);
        // Delivers at once what is queued, so the test does not depend on the timer.
        notices->RefreshTimer();
        QCOMPARE(m_log, (QStringList{QStringLiteral("first:T1/1/15"), QStringLiteral("second:T9/1/10")}));
        m_first.RemoveWindow(&mine);
        m_second.RemoveWindow(&other);
    }

    void windowsReceiveMostRecentlyActivatedFirstAndClosedOnesAreSkipped()
    {
        RecordingWindow older(QStringLiteral("older"), m_log);
        RecordingWindow newer(QStringLiteral("newer"), m_log);
        RecordingWindow closing(QStringLiteral("closing"), m_log);
        m_first.AddWindow(&older);
        m_first.AddWindow(&closing);
        m_first.AddWindow(&newer);
        // Added second to last or last, a window's place would depend on opening order; moving it
        // to the front makes it the most recently activated one.
        m_first.MoveWindowToFront(&newer);
        // Reloading the newest window closes another one before its turn.
        newer.onReceive = [&] { m_first.RemoveWindow(&closing); };
        auto notices = makeNotices();
        notices->NotifyObjectChanged(QStringLiteral("T1"), 1, 15);
        notices->RefreshTimer();
        // The closing window has no line, although it was registered when the delivery began. The
        // hook has already removed it, so it is not removed again below.
        QCOMPARE(m_log, (QStringList{QStringLiteral("newer:T1/1/15"), QStringLiteral("older:T1/1/15")}));
        m_first.RemoveWindow(&older);
        m_first.RemoveWindow(&newer);
    }

    void forgettingADatabaseDropsItsNotices()
    {
        auto notices = makeNotices();
        notices->NotifyObjectChanged(QStringLiteral("T1"), 1, 15);
        m_current = &m_second;
        notices->NotifyObjectChanged(QStringLiteral("T2"), 1, 15);
        // Dropping the first database's notice leaves one for the second, so the timer must go on;
        // it stops when the last notice goes.
        notices->Forget(&m_first);
        QCOMPARE(notices->pending().size(), size_t(1));
        QCOMPARE(notices->pending().front().database, &m_second);
        QVERIFY(notices->isWaiting());
        notices->Forget(&m_second);
        QVERIFY(!notices->isWaiting());
    }
};

QTEST_GUILESS_MAIN(ChangeNoticesTest)
#include "tst_changenotices.moc"
