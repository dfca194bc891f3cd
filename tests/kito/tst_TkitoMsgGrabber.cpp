/*
 * Checks an object that is attached to a widget and shows the widget's events to a handler before
 * the widget gets them. The handler's return value decides what follows: true keeps the event from
 * the widget, false lets it through. The widget owns the grabber, which is why the tests create it
 * with new and never delete it.
 */
#include "kito/ui/ENonWindowOwner.h"
#include "kito/ui/TkitoMsgGrabber.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

using namespace kito;

class TestMsgGrabber : public QObject {
    Q_OBJECT
private slots:
    void nonWidgetOwnerRefused();
    void handlerKeepsEventsFromWindow();
    void unhookStopsGrabbing();
    void handlerExceptionStaysInside();
    void ownerDestructionTakesGrabber();
};

void TestMsgGrabber::nonWidgetOwnerRefused()
{
    QObject owner;
    try {
        TkitoMsgGrabber grabber(&owner);
        // Reached only when the constructor fails to throw; QFAIL then ends the test.
        QFAIL("a non-widget owner must be refused");
    } catch (const ENonWindowOwner& error) {
        QCOMPARE(QString(error.what()), "Owner must be a window!");
    }
    QVERIFY_THROWS_EXCEPTION(ENonWindowOwner, TkitoMsgGrabber(nullptr));
}

void TestMsgGrabber::handlerKeepsEventsFromWindow()
{
    QLineEdit edit;
    auto* grabber = new TkitoMsgGrabber(&edit);
    QCOMPARE(grabber->parent(), &edit);
    QList<int> seen;
    // Events other than key presses are passed on, so the edit keeps working normally while x is
    // held back.
    grabber->OnMessage = [&seen](TkitoMsgGrabber&, QEvent* event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        seen << key;
        return key == Qt::Key_X;  // swallow x, let the rest through
    };
    QTest::keyClicks(&edit, "axb");
    QCOMPARE(edit.text(), "ab");
    QCOMPARE(seen, (QList<int>{Qt::Key_A, Qt::Key_X, Qt::Key_B}));
}

void TestMsgGrabber::unhookStopsGrabbing()
{
    QLineEdit edit;
    auto* grabber = new TkitoMsgGrabber(&edit);
    int calls = 0;
    // This handler would swallow each key press, so a q arriving in the edit shows that unhooking
    // took effect.
    grabber->OnMessage = [&calls](TkitoMsgGrabber&, QEvent* event) {
        ++calls;
        return event->type() == QEvent::KeyPress;
    };
    grabber->Unhook();
    QVERIFY(!grabber->Hooked());
    QTest::keyClicks(&edit, "q");
    QCOMPARE(edit.text(), "q");
    QCOMPARE(calls, 0);
}

void TestMsgGrabber::handlerExceptionStaysInside()
{
    QLineEdit edit;
    auto* grabber = new TkitoMsgGrabber(&edit);
    grabber->OnMessage = [](TkitoMsgGrabber&, QEvent* event) -> bool {
        if (event->type() == QEvent::KeyPress)
            throw std::runtime_error("handler failed");
        return false;
    };
    // The expected message has to be registered before the key is sent. The exception must end up
    // in the log, and the event then counts as not handled, so k still reaches the edit.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("handler failed"));
    QTest::keyClick(&edit, Qt::Key_K);
    QCOMPARE(edit.text(), "k");
}

void TestMsgGrabber::ownerDestructionTakesGrabber()
{
    auto* edit = new QLineEdit;
    QPointer<TkitoMsgGrabber> grabber = new TkitoMsgGrabber(edit);
    delete edit;
    QVERIFY(grabber.isNull());
}

QTEST_MAIN(TestMsgGrabber)
#include "tst_TkitoMsgGrabber.moc"
