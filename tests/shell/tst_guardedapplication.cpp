// The application's last net for exceptions: whatever a slot, timer or event handler throws is
// caught, reported once and the program goes on.
#include "shell/ui/GuardedApplication.h"
#include "shell/ui/TDBErrorForm.h"

#include "fb/FbError.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

using shell::CaughtException;
using shell::GuardedApplication;

namespace {

// The cast is unchecked. It holds because main builds a GuardedApplication before any test runs,
// so the one QCoreApplication instance is that object.
GuardedApplication& application()
{
    return *static_cast<GuardedApplication*>(QCoreApplication::instance());
}

// Throws from inside a virtual event handler, not from a slot. It declares no Q_OBJECT, so its
// meta-object is the one of QWidget, and a report that takes the class name from there says
// QWidget.
class ThrowingWidget : public QWidget {
protected:
    void mousePressEvent(QMouseEvent*) override { throw std::runtime_error("pressed too hard"); }
};

} // namespace

class GuardedApplicationTest : public QObject {
    Q_OBJECT
private:
    // Filled by the reporter that init installs and emptied before each test, so a size of 1 means
    // one report since the test began.
    QList<CaughtException> m_caught;

private slots:
    void init()
    {
        m_caught.clear();
        // The reporter captures this test object, and the application outlives it in main, so
        // cleanup has to replace the reporter after each test.
        application().setReporter([this](const CaughtException& failure) { m_caught << failure; });
    }
    void cleanup() { application().setReporter({}); }

    void exceptionFromATimerReachesTheBarrier_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("databaseError");
        QTest::newRow("database error") << 0 << QStringLiteral("connection shutdown") << true;
        QTest::newRow("standard exception") << 1 << QStringLiteral("bad value") << false;
        QTest::newRow("anything else") << 2 << QStringLiteral("An unexpected error occurred.") << false;
    }

    void exceptionFromATimerReachesTheBarrier()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(bool, databaseError);
        // The column kind picks the type thrown: 0 the database error, 1 a standard exception,
        // anything else a plain int. An int carries no text, so the third row can only expect the
        // general message.
        QTimer::singleShot(0, this, [kind] {
            if (kind == 0)
                throw fb::FbError(QStringLiteral("connection shutdown"));
            if (kind == 1)
                throw std::invalid_argument("bad value");
            throw 42;
        });
        // The throw happens once the event loop runs the timer, not in the call above, so the
        // check has to spin the loop until the report arrives.
        QTRY_COMPARE(m_caught.size(), 1);
        QCOMPARE(m_caught.first().message, message);
        QCOMPARE(m_caught.first().databaseError, databaseError);

        // The program goes on: later events are handled as before.
        bool later = false;
        QTimer::singleShot(0, this, [&later] { later = true; });
        QTRY_VERIFY(later);
        // Still one after more events have run: the same exception was not reported a second time.
        QCOMPARE(m_caught.size(), 1);
    }

    void exceptionFromASlotOrEventHandlerReachesTheBarrier()
    {
        QPushButton button(QStringLiteral("Go"));
        connect(&button, &QPushButton::clicked, this, [] { throw fb::FbError(QStringLiteral("lost")); });
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QTest::mouseClick(&button, Qt::LeftButton);
        QTRY_COMPARE(m_caught.size(), 1);
        QVERIFY(m_caught.first().databaseError);

        ThrowingWidget widget;
        widget.resize(50, 50);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTest::mousePress(&widget, Qt::LeftButton);
        QTRY_COMPARE(m_caught.size(), 2);
        QCOMPARE(m_caught.last().message, QStringLiteral("pressed too hard"));
        // The sender of the event is a ThrowingWidget, but the name expected is that of the
        // nearest class with its own meta-object.
        QCOMPARE(m_caught.last().receiverClass, QStringLiteral("QWidget"));

        // The button still works afterwards.
        QTest::mouseClick(&button, Qt::LeftButton);
        QTRY_COMPARE(m_caught.size(), 3);
    }

    void databaseErrorsShowTheDatabaseErrorDialog()
    {
        // Takes out the recorder that init put in, so that the application's own handling, the
        // dialog, is what runs here.
        application().setReporter({});
        QString title;
        QString errorText;
        int dialogs = 0;
        QTimer closer;
        // Nothing here holds a pointer to the form, so a timer looks for it as the active modal
        // widget. Title and text are copied before reject, because the form need not exist once it
        // has closed.
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto* form = qobject_cast<shell::TDBErrorForm*>(QApplication::activeModalWidget())) {
                ++dialogs;
                title = form->windowTitle();
                errorText = form->errorMemo()->toPlainText();
                form->reject();
            }
        });
        closer.start(20);
        // Two failures in a row: one dialog, the second only in the log.
        QTimer::singleShot(0, this, [] { throw fb::FbError(QStringLiteral("connection shutdown")); });
        QTimer::singleShot(0, this, [] { throw fb::FbError(QStringLiteral("second failure")); });
        QTRY_COMPARE(dialogs, 1);
        // The check above passes as soon as the first dialog is seen. These 200 ms give the 20 ms
        // timer about ten more ticks, in which a second dialog would be counted.
        QTest::qWait(200);
        QCOMPARE(dialogs, 1);
        QCOMPARE(title, QStringLiteral("Database Error"));
        QCOMPARE(errorText, QStringLiteral("connection shutdown"));
    }
};

int main(int argc, char** argv)
{
    // The application must come first: application() casts the running instance, and the tests use
    // widgets and timers that need it.
    GuardedApplication application(argc, argv);
    GuardedApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guardedapplication.moc"
