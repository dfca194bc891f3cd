// The date-and-time box of the input-parameters dialog, offscreen: what a typed date becomes and
// what OK is told when the text is no date.
#include "kito/ui/TkitoEdit.h"
#include "sql/ui/TDateTimeEditFrame.h"
#include "support/BoxAnswers.h"

#include <QDialog>
#include <QTest>
#include <QTimeEdit>

using namespace sql;

class tst_DateTimeEditFrame : public QObject {
    Q_OBJECT
private slots:
    void typedDateIsTakenOrRefusedNamingItsForm_data();
    void typedDateIsTakenOrRefusedNamingItsForm();
};

void tst_DateTimeEditFrame::typedDateIsTakenOrRefusedNamingItsForm_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    const QDate none;
    QTest::newRow("ISO") << "2025-02-28" << QDate(2025, 2, 28);
    QTest::newRow("first day") << "0001-01-01" << QDate(1, 1, 1);
    QTest::newRow("last day") << "9999-12-31" << QDate(9999, 12, 31);
    QTest::newRow("no such day") << "2025-02-30" << none;
    QTest::newRow("year 10000") << "10000-01-01" << none;
    QTest::newRow("year before 1") << "-0001-12-31" << none;
    QTest::newRow("dotted") << "28.02.2025" << none;
    QTest::newRow("empty") << "" << none;
}

void tst_DateTimeEditFrame::typedDateIsTakenOrRefusedNamingItsForm()
{
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    testsupport::BoxAnswers boxes;
    QDialog dialog;
    auto* frame = new TDateTimeEditFrame(&dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    frame->TimeEdit->setTime(QTime(13, 45, 10));
    frame->DateEdit->setFocus();
    frame->DateEdit->selectAll();
    QTest::keyClick(frame->DateEdit, Qt::Key_Delete);
    QTest::keyClicks(frame->DateEdit, typed);
    const bool confirmed = frame->ConfirmValue();
    QCOMPARE(frame->DateEdit->text(), typed);
    if (date.isValid()) {
        QVERIFY(confirmed);
        QCOMPARE(frame->value(), QDateTime(date, QTime(13, 45, 10)));
        QCOMPARE(boxes.texts, QStringList());
        return;
    }
    QVERIFY(!confirmed);
    QVERIFY(!frame->value().isValid());
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("Enter date! Type it as 2025-02-28.")});
    QTRY_VERIFY(frame->DateEdit->hasFocus());
}

QTEST_MAIN(tst_DateTimeEditFrame)
#include "tst_datetimeeditframe.moc"
