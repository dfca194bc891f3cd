// The date-and-time box of the input-parameters dialog, offscreen: what a typed date becomes and
// what OK is told when the text is no date.
#include "kito/ui/TkitoEdit.h"
#include "sql/ui/TDateTimeEditFrame.h"
#include "support/BoxAnswers.h"

#include <QDialog>
#include <QTest>

using namespace sql;

// Each row is typed key by key into a frame on a shown dialog, then ConfirmValue() is called as OK
// would. BoxAnswers collects the message texts, so an accepted value must leave that list empty.
class tst_DateTimeEditFrame : public QObject {
    Q_OBJECT
private slots:
    void typedDateIsTakenOrRefusedNamingItsForm_data();
    void typedDateIsTakenOrRefusedNamingItsForm();
    void typedTimeIsTakenToTheTenThousandthOrRefused_data();
    void typedTimeIsTakenToTheTenThousandthOrRefused();
};

void tst_DateTimeEditFrame::typedDateIsTakenOrRefusedNamingItsForm_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    // A null date marks the rows that must be refused.
    const QDate none;
    QTest::newRow("ISO") << "2025-02-28" << QDate(2025, 2, 28);
    QTest::newRow("first day") << "0001-01-01" << QDate(1, 1, 1);
    QTest::newRow("last day") << "9999-12-31" << QDate(9999, 12, 31);
    QTest::newRow("no such day") << "2025-02-30" << none;
    QTest::newRow("year 10000") << "10000-01-01" << none;
    QTest::newRow("year before 1") << "-0001-12-31" << none;
    QTest::newRow("dotted, day first") << "28.02.2025" << QDate(2025, 2, 28);
    // With slashes the month comes first. "28/02/2025" in the next row would need a month 28 and
    // is refused, not read the other way round.
    QTest::newRow("the grid's date mask") << "02/28/2025" << QDate(2025, 2, 28);
    QTest::newRow("day first in slashes") << "28/02/2025" << none;
    QTest::newRow("empty") << "" << none;
}

void tst_DateTimeEditFrame::typedDateIsTakenOrRefusedNamingItsForm()
{
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    testsupport::BoxAnswers boxes;
    QDialog dialog;
    // The dialog is the parent and deletes the frame.
    auto* frame = new TDateTimeEditFrame(&dialog);
    dialog.show();
    // Keys and focus need a window that is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A valid time is set beforehand, so that only the date can cause a refusal; an accepted date
    // must come back joined with this same time.
    frame->TimeEdit->setTime(QTime(13, 45, 10));
    frame->DateEdit->setFocus();
    // The box may start with a date in it, so its whole text is removed before typing.
    frame->DateEdit->selectAll();
    QTest::keyClick(frame->DateEdit, Qt::Key_Delete);
    QTest::keyClicks(frame->DateEdit, typed);
    const bool confirmed = frame->ConfirmValue();
    // Confirming must leave the text as typed, whether it was accepted or refused.
    QCOMPARE(frame->DateEdit->text(), typed);
    if (date.isValid()) {
        QVERIFY(confirmed);
        QCOMPARE(frame->value(), QDateTime(date, QTime(13, 45, 10)));
        QCOMPARE(boxes.texts, QStringList());
        return;
    }
    QVERIFY(!confirmed);
    QVERIFY(!frame->value().isValid());
    const QString forms = QStringLiteral("Type it as mm/dd/yyyy, yyyy-mm-dd or dd.mm.yyyy.");
    // An empty box gets its own opening sentence, since there is no text to quote; the accepted
    // forms follow in both cases.
    QCOMPARE(boxes.texts, QStringList{typed.isEmpty() ? QStringLiteral("A date is needed. ") + forms
                                                      : QStringLiteral("'%1' is not a date. ").arg(typed) + forms});
    // Polled, because the focus may return to the box only after events have been handled.
    QTRY_VERIFY(frame->DateEdit->hasFocus());
}

void tst_DateTimeEditFrame::typedTimeIsTakenToTheTenThousandthOrRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("exact"); // empty: refused
    QTest::newRow("last tick") << "23:59:59.9999" << "23:59:59.9999";
    QTest::newRow("first tick") << "00:00:00.0001" << "00:00:00.0001";
    QTest::newRow("tenths") << "12:30:15.5" << "12:30:15.5000";
    QTest::newRow("whole seconds") << "23:59:59" << "23:59:59.0000";
    QTest::newRow("minutes") << "8:05" << "08:05:00.0000";
    QTest::newRow("blanks around") << " 23:59:59.9999 " << "23:59:59.9999";
    // A fifth digit is refused, not rounded: rounding this one up would reach 24:00.
    QTest::newRow("five fraction digits") << "23:59:59.99999" << "";
    QTest::newRow("hour 24") << "24:00" << "";
    QTest::newRow("hour alone") << "23" << "";
    QTest::newRow("no time") << "noon" << "";
    QTest::newRow("empty") << "" << "";
}

// The time box takes a time of day to the ten-thousandth of a second, typed over its whole
// text; OK is refused for a text that is no time, naming it, and the text stays as typed.
void tst_DateTimeEditFrame::typedTimeIsTakenToTheTenThousandthOrRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, exact);
    testsupport::BoxAnswers boxes;
    QDialog dialog;
    auto* frame = new TDateTimeEditFrame(&dialog);
    frame->setKind(TDateTimeEditFrame::Kind::Time);
    // The date is left empty because only the time counts for this kind. The last part is in
    // ten-thousandths, so 4 shows as .0004.
    frame->setValue({}, fb::TimeOfDay::fromParts(1, 2, 3, 4));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(frame->TimeEdit->text(), QStringLiteral("01:02:03.0004"));
    frame->TimeEdit->setFocus();
    QTest::keyClick(frame->TimeEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(frame->TimeEdit, Qt::Key_Delete);
    QTest::keyClicks(frame->TimeEdit, typed);
    QCOMPARE(frame->TimeEdit->text(), typed);
    const bool confirmed = frame->ConfirmValue();
    QCOMPARE(confirmed, !exact.isEmpty());
    if (confirmed) {
        // Compared through the stored value, since a QTime ends at milliseconds and would lose the
        // fourth digit.
        QCOMPARE(frame->storedValue().value<fb::TimeOfDay>().toString(), exact);
        QCOMPARE(boxes.texts, QStringList());
        return;
    }
    QCOMPARE(boxes.texts.size(), 1);
    // The box must quote the text exactly as typed; for the empty row that is just a pair of
    // quotes.
    QVERIFY2(boxes.texts.constFirst().contains(u'\'' + typed + u'\''), qPrintable(boxes.texts.constFirst()));
    QTRY_VERIFY(frame->TimeEdit->hasFocus());
}

QTEST_MAIN(tst_DateTimeEditFrame)
#include "tst_datetimeeditframe.moc"
