// The table-collision question: its size, caption, texts, and the answer each way of closing
// it gives.
#include "ObjectClsDialog.h"

#include "support/WidgetSnapshot.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace converter;

// The tests reach the dialog's parts as child widgets, by object name or type, and compare texts,
// sizes and result codes. The layout test works on a dialog it builds itself, the answers test
// opens one and closes it once per data row, and the last test goes through AskCollision, whose
// dialog it has to find among the top-level widgets.
class TestObjectClsDialog : public QObject {
    Q_OBJECT

private slots:
    void layout()
    {
        TObjectCls dialog;
        dialog.setMessage(QStringLiteral("The table ORDERS is already exist. Possible ways:"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Error"));
        QCOMPARE(dialog.size(), QSize(429, 137));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
        auto* message = dialog.findChild<QLabel*>(QStringLiteral("Message"));
        QVERIFY(message);
        QCOMPARE(message->size(), QSize(353, 97));
        QVERIFY(message->wordWrap());
        QCOMPARE(dialog.message(), QStringLiteral("The table ORDERS is already exist. Possible ways:"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("Picture"))->size(), QSize(73, 73));
        const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 3);
        QStringList captions;
        int right = 0;
        for (QPushButton* button : buttons) {
            captions << button->text();
            QCOMPARE(button->size(), QSize(113, 24));
            // QRect::right() is x + width - 1, so a button at x 10, 113 wide, gives 122, and the
            // next may not start left of that. It also ties the order of the captions to the order
            // on screen.
            QVERIFY(button->x() >= right);
            right = button->geometry().right();
            QVERIFY(right < 429);
        }
        QCOMPARE(captions, (QStringList{QStringLiteral("Delete"), QStringLiteral("Ignore"), QStringLiteral("Cancel")}));
        dialog.setMessage(QStringLiteral("The table ORDERS is already exist. Possible ways:\n"
                                         "Delete - drop the table and create it again\n"
                                         "Ignore - keep the table and add the data to it\n"
                                         "Cancel - stop"));
        QVERIFY(!testsupport::saveWidgetPng(&dialog, QStringLiteral("objectcls")).isEmpty());
        dialog.setMessage(QStringLiteral("<b>not markup</b>"));
        // The question carries a table name from the source, so the label must show markup
        // literally. With Qt's default text format the string set above would be drawn bold.
        QCOMPARE(message->textFormat(), Qt::PlainText);
    }

    void answers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("delete") << QStringLiteral("Delete") << 1;
        QTest::newRow("ignore") << QStringLiteral("Ignore") << 5;
        QTest::newRow("cancel") << QStringLiteral("Cancel") << 2;
        // An empty button name stands for the Escape key, which must give the same result as
        // Cancel.
        QTest::newRow("escape") << QString() << 2;
    }
    void answers()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        TObjectCls dialog;
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (button.isEmpty())
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), result);
    }

    void askCollisionReturnsTheAnswer()
    {
        // The click is queued before the call, because AskCollision has to wait for its answer.
        // Matching the message keeps the click away from another dialog that may still exist.
        QTimer::singleShot(0, [] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<TObjectCls*>(widget))
                    if (dialog->message() == QStringLiteral("question"))
                        dialog->findChild<QPushButton*>(QStringLiteral("Ignore"))->click();
        });
        QCOMPARE(AskCollision(QStringLiteral("question")), CollisionAnswer::Ignore);
    }
};

// Widgets need a QApplication, which QTEST_MAIN sets up.
QTEST_MAIN(TestObjectClsDialog)
#include "tst_objectclsdialog.moc"
