/*
 * Checks the rules behind several input controls without creating a widget: the calendar's date
 * range, the spin box's limits, rounding and text reading, the placement of radio buttons and
 * linked labels, and the names of colours. The calendar is an object with state, so its tests also
 * look at what remains after a refused change. The others are mostly plain functions tested from
 * tables, where a slot ending in _data supplies the rows and the slot of the same name runs once
 * per row. Numbers and colours are also turned into text and back, to show that nothing is lost on
 * the way.
 */
#include "kito/ColorNames.h"
#include "kito/ControlPlacement.h"
#include "kito/SpinValue.h"
#include "kito/TkitoCalendar.h"

#include <QTest>

using namespace kito;

namespace {

// Every calendar test starts from this value, 15 January 2024 at 10:30, with no range set. The
// function passed in formats the dates that appear in exception messages, so the expected messages
// depend on its dd.MM.yyyy.
TkitoCalendar calendar()
{
    TkitoCalendar result([](const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); });
    result.SetDateTime(QDate(2024, 1, 15), QTime(10, 30));
    return result;
}

} // namespace

class TestInputControlRules : public QObject {
    Q_OBJECT
private slots:
    void calendarOutsideRange_data();
    void calendarOutsideRange();
    void calendarBoundsCrossing();
    void calendarMinimumMovesDate();
    void calendarDateAndTimeApart();
    void spinLimits_data();
    void spinLimits();
    void spinTexts_data();
    void spinTexts();
    void spinIncrement_data();
    void spinIncrement();
    void spinTextValues();
    void spinTextsReadOnlyWhenExact_data();
    void spinTextsReadOnlyWhenExact();
    void radioPlacement();
    void radioColumns_data();
    void radioColumns();
    void labelPlacement_data();
    void labelPlacement();
    void colorNames_data();
    void colorNames();
    void colorLists();
};

void TestInputControlRules::calendarOutsideRange_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("message");
    // The message names the bound that was crossed, not the refused date: 25 January reports the
    // maximum, 5 January the minimum.
    QTest::newRow("after maximum") << QDate(2024, 1, 25) << "Selected date is not of permissible range 20.01.2024";
    QTest::newRow("before minimum") << QDate(2024, 1, 5) << "Selected date is not of permissible range 10.01.2024";
}

void TestInputControlRules::calendarOutsideRange()
{
    QFETCH(QDate, date);
    QFETCH(QString, message);
    TkitoCalendar range = calendar();
    range.SetMinDate(QDate(2024, 1, 10));
    range.SetMaxDate(QDate(2024, 1, 20));
    try {
        range.SetDate(date);
        // Without this, a call that throws nothing would skip the check of the message.
        QFAIL("a date outside the range was taken");
    } catch (const EkitoCalendarException& error) {
        QCOMPARE(QString::fromStdString(error.what()), message);
    }
    // A refused date must leave the old value whole, the time included.
    QCOMPARE(range.Date(), QDate(2024, 1, 15));
    QCOMPARE(range.Time(), QTime(10, 30));
}

void TestInputControlRules::calendarBoundsCrossing()
{
    TkitoCalendar range = calendar();
    range.SetMinDate(QDate(2024, 1, 10));
    // The first call proves the exception type; the second repeats the refused change to read the
    // message. That works because the refusal leaves the calendar as it was.
    QVERIFY_THROWS_EXCEPTION(EkitoCalendarException, range.SetMaxDate(QDate(2024, 1, 5)));
    try {
        range.SetMaxDate(QDate(2024, 1, 5));
    } catch (const EkitoCalendarException& error) {
        QCOMPARE(QString::fromStdString(error.what()), QStringLiteral("Selected date is less than range minimum 10.01.2024"));
    }
    // An invalid QDate stands for a bound that is not set, so the refused maximum was not stored.
    QVERIFY(!range.MaxDate().isValid());
    range.SetMaxDate(QDate(2024, 1, 20));
    try {
        range.SetMinDate(QDate(2024, 1, 25));
        QFAIL("a minimum above the maximum was taken");
    } catch (const EkitoCalendarException& error) {
        QCOMPARE(QString::fromStdString(error.what()), QStringLiteral("Selected date is bigger than range maximum 20.01.2024"));
    }
    QCOMPARE(range.MinDate(), QDate(2024, 1, 10));
}

void TestInputControlRules::calendarMinimumMovesDate()
{
    TkitoCalendar range = calendar();
    range.SetMultiSelect(true);
    range.SetEndDate(QDate(2024, 1, 18));
    // A new minimum does not throw when the selection lies below it but pulls the selection up:
    // the start moves from 15 to 20 and the end from 18 to 20. Only the date part changes.
    range.SetMinDate(QDate(2024, 1, 20));
    QCOMPARE(range.Date(), QDate(2024, 1, 20));
    QCOMPARE(range.EndDate(), QDate(2024, 1, 20));
    QCOMPARE(range.Time(), QTime(10, 30));
    // A maximum equal to the minimum is allowed and leaves a range of one day.
    range.SetMaxDate(QDate(2024, 1, 20));
    // An invalid date removes the lower bound alone. The maximum of 20 January still holds, so 1
    // February is refused.
    range.SetMinDate(QDate());
    QVERIFY_THROWS_EXCEPTION(EkitoCalendarException, range.SetDate(QDate(2024, 2, 1)));
}

void TestInputControlRules::calendarDateAndTimeApart()
{
    TkitoCalendar value = calendar();
    value.SetTime(QTime(23, 59));
    QCOMPARE(value.DateTime(), QDateTime(QDate(2024, 1, 15), QTime(23, 59)));
    value.SetDate(QDate(2024, 3, 1));
    QCOMPARE(value.DateTime(), QDateTime(QDate(2024, 3, 1), QTime(23, 59)));
}

void TestInputControlRules::spinLimits_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("checked");
    QTest::newRow("above") << 1.0 << 10.0 << 25.0 << 10.0;
    QTest::newRow("below") << 1.0 << 10.0 << -3.0 << 1.0;
    QTest::newRow("inside") << 1.0 << 10.0 << 4.0 << 4.0;
    // Equal limits mean no limits, whatever their value: 0 and 0 let 1e12 through, and 5 and 5 let
    // -7 through in the next row, where clamping would give 5.
    QTest::newRow("unbounded") << 0.0 << 0.0 << 1e12 << 1e12;
    QTest::newRow("equal limits") << 5.0 << 5.0 << -7.0 << -7.0;
}

void TestInputControlRules::spinLimits()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, value);
    QFETCH(double, checked);
    const SpinLimits limits{minimum, maximum};
    QCOMPARE(double(limits.Check(value)), checked);
}

void TestInputControlRules::spinTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    // Halves go to the even neighbour, so 2.5 and 3.5 part ways to 2 and 4. Rounding halves up
    // would turn 2.5 into 3.
    QTest::newRow("half to even down") << 2.5 << int(TValueType::vtInteger) << "2";
    QTest::newRow("half to even up") << 3.5 << int(TValueType::vtInteger) << "4";
    QTest::newRow("negative half") << -2.5 << int(TValueType::vtInt64) << "-2";
    QTest::newRow("above half") << 2.6 << int(TValueType::vtInteger) << "3";
    QTest::newRow("float decimals") << 1.5 << int(TValueType::vtFloat) << "1.50";
    // 9.0e15 is below 2 to the power of 53, so the double in the column holds it exactly. The text
    // must show all digits, without an exponent.
    QTest::newRow("large int64") << 9.0e15 << int(TValueType::vtInt64) << "9000000000000000";
}

void TestInputControlRules::spinTexts()
{
    QFETCH(double, value);
    QFETCH(int, type);
    QFETCH(QString, text);
    // The 2 is the number of decimals. It shows in the float row as 1.50 and has no effect on the
    // whole-number types.
    QCOMPARE(SpinText(value, TValueType(type), 2), text);
}

void TestInputControlRules::spinIncrement_data()
{
    QTest::addColumn<double>("increment");
    QTest::addColumn<double>("rounded");
    // 0.25 rounds to 0, and a step of 0 would never move the value, so the result is raised to 1.
    QTest::newRow("quarter becomes one") << 0.25 << 1.0;
    QTest::newRow("two and a half to even") << 2.5 << 2.0;
    QTest::newRow("three and a half to even") << 3.5 << 4.0;
    QTest::newRow("whole") << 5.0 << 5.0;
}

void TestInputControlRules::spinIncrement()
{
    QFETCH(double, increment);
    QFETCH(double, rounded);
    QCOMPARE(double(IntegerIncrement(increment)), rounded);
}

void TestInputControlRules::spinTextValues()
{
    // The last argument is the value to fall back on when a float text cannot be read. The
    // whole-number type ignores it and gives 0 for the same text.
    QCOMPARE(double(SpinTextValue(QStringLiteral("abc"), TValueType::vtFloat, 3.5)), 3.5);
    QCOMPARE(double(SpinTextValue(QStringLiteral("2.25"), TValueType::vtFloat, 0)), 2.25);
    QCOMPARE(double(SpinTextValue(QStringLiteral("abc"), TValueType::vtInteger, 3.5)), 0.0);
    // Every 64-bit integer survives the value.
    const long double big = SpinTextValue(QStringLiteral("9223372036854775807"), TValueType::vtInt64, 0);
    QCOMPARE(SpinText(big, TValueType::vtInt64, 0), QStringLiteral("9223372036854775807"));
    // Values beyond the qint64 range stop at its end, because converting such a floating-point
    // number directly is undefined in C++.
    QCOMPARE(RoundHalfEven(1e30L), std::numeric_limits<qint64>::max());
}

// A box takes a text as its value only when it reads exactly, never a substitute.
void TestInputControlRules::spinTextsReadOnlyWhenExact_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<QString>("problem");
    const int whole = int(TValueType::vtInt64);
    const int real = int(TValueType::vtFloat);
    QTest::newRow("twenty nines") << "99999999999999999999" << whole << false << "is not a whole number";
    // This pair of rows marks the exact upper end: ...808 is refused rather than cut back to
    // ...807.
    QTest::newRow("one past the largest") << "9223372036854775808" << whole << false << "is not a whole number";
    QTest::newRow("largest") << "9223372036854775807" << whole << true << "";
    QTest::newRow("smallest") << "-9223372036854775808" << whole << true << "";
    QTest::newRow("sign alone") << "-" << whole << false << "is not a whole number";
    QTest::newRow("empty") << "" << whole << false << "is not a whole number";
    QTest::newRow("fraction in a whole box") << "1.5" << whole << false << "is not a whole number";
    // Blanks at the ends are dropped before reading, so they do not count as an error.
    QTest::newRow("blanks around") << " 42 " << whole << true << "";
    QTest::newRow("float exponent cut") << "1e" << real << false << "is not a number";
    QTest::newRow("float point alone") << "." << real << false << "is not a number";
    QTest::newRow("float") << "2.25" << real << true << "";
    // The limit here is the range of double, about 1.8e308, even though the result type is long
    // double and may reach further on some platforms.
    QTest::newRow("float overflow") << "1e999" << real << false << "is not a number";
}

void TestInputControlRules::spinTextsReadOnlyWhenExact()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(bool, reads);
    QFETCH(QString, problem);
    const std::optional<long double> value = ReadSpinText(text, TValueType(type));
    QCOMPARE(value.has_value(), reads);
    // Default limits are unbounded, so a problem found with them can only come from reading the
    // text.
    const SpinLimits unbounded;
    const QString found = SpinTextProblem(text, TValueType(type), unbounded);
    QVERIFY2(problem.isEmpty() ? found.isEmpty() : found.contains(problem), qPrintable(found));
    // The message must quote the text with its outer blanks removed, so the user sees what was
    // refused. An empty text shows as a bare pair of quotes.
    if (!reads)
        QVERIFY2(found.contains(u'"' + text.trimmed() + u'"'), qPrintable(found));
    // Inside the text's reading, a value beyond the limits is a problem of its own.
    if (reads) {
        // Of the rows that read, only 2.25 lies within 0 to 10. The 42 and both ends of the 64-bit
        // range must now report a problem. Reading value here is allowed because has_value() was
        // compared with reads above.
        const SpinLimits small{.MinValue = 0, .MaxValue = 10};
        const bool inside = *value >= 0 && *value <= 10;
        QCOMPARE(SpinTextProblem(text, TValueType(type), small).isEmpty(), inside);
    }
}

void TestInputControlRules::radioPlacement()
{
    // 5 buttons, 2 columns, group 210 x 100, text height 13: 3 in the first column, 2 in the second.
    const QList<QRect> rects = RadioButtonRects(5, 2, 210, 100, 13);
    QCOMPARE(rects.size(), 5);
    // The two formulas share the 82 pixels left below the text among 3 rows. The remainder of 1 is
    // halved to 0, so the first button starts at 13 + 0 + 1 = 14.
    const int height = (100 - 13 - 5) / 3;            // 27
    const int top = 13 + ((100 - 13 - 5) % 3) / 2 + 1;  // 14
    QCOMPARE(rects.at(0), QRect(8, top, 100, height));
    QCOMPARE(rects.at(2), QRect(8, top + 2 * height, 100, height));
    // Buttons fill a column downwards before the next one starts, so index 3 opens the second
    // column at 8 + 100 = 108.
    QCOMPARE(rects.at(3), QRect(108, top, 100, height));
    QCOMPARE(rects.at(4), QRect(108, top + height, 100, height));
    QVERIFY(RadioButtonRects(0, 2, 210, 100, 13).isEmpty());
}

void TestInputControlRules::radioColumns_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("kept");
    // The column count is held between 1 and 16, so a later division by it cannot meet zero.
    QTest::newRow("too many") << 20 << 16;
    QTest::newRow("none") << 0 << 1;
    QTest::newRow("three") << 3 << 3;
}

void TestInputControlRules::radioColumns()
{
    QFETCH(int, columns);
    QFETCH(int, kept);
    QCOMPARE(ClampRadioColumns(columns), kept);
}

void TestInputControlRules::labelPlacement_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("button");
    QTest::addColumn<QRect>("expected");
    const QRect control(0, 0, 120, 30);
    Q_UNUSED(control);
    // The position says where the label sits, so the control goes to the opposite side: 10 + 80 +
    // 2 = 92. Beside the label it keeps its width of 120 but takes the label's height of 21.
    QTest::newRow("left") << int(TkitoLabelPosition::wlpLeft) << 0 << QRect(92, 20, 120, 21);
    QTest::newRow("right") << int(TkitoLabelPosition::wlpRight) << 0 << QRect(10 - 120 - 2, 20, 120, 21);
    // Above or below, it is the other way round: the control takes the label's width of 80 and
    // keeps its height of 30. Here y = 20 + 21 + 2 = 43.
    QTest::newRow("top") << int(TkitoLabelPosition::wlpTop) << 0 << QRect(10, 43, 80, 30);
    // A button takes its own width and one more gap from the control: 80 - 21 - 2 = 57.
    QTest::newRow("top with button") << int(TkitoLabelPosition::wlpTop) << 21 << QRect(10, 43, 57, 30);
    QTest::newRow("bottom") << int(TkitoLabelPosition::wlpBottom) << 0 << QRect(10, 20 - 30 - 2, 80, 30);
    // An unlinked label leaves the control's rectangle untouched.
    QTest::newRow("unlinked") << int(TkitoLabelPosition::wlpUnLinked) << 0 << QRect(0, 0, 120, 30);
}

void TestInputControlRules::labelPlacement()
{
    QFETCH(int, position);
    QFETCH(int, button);
    QFETCH(QRect, expected);
    QCOMPARE(ArrangeFocusControl(TkitoLabelPosition(position), QRect(10, 20, 80, 21), QRect(0, 0, 120, 30), 2, button),
             expected);
}

void TestInputControlRules::colorNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("color");
    // Red is in the lowest byte, the reverse of the usual RGB notation, so clRed is 0x0000FF.
    QTest::newRow("standard") << "clRed" << quint32(0x0000FF);
    // System colours carry the top bit and an index in the low byte, so they name a role and not a
    // fixed colour.
    QTest::newRow("system") << "clBtnFace" << quint32(0x8000000F);
    // A colour without a name is written as a dollar sign and eight hex digits, leading zeros
    // included.
    QTest::newRow("hex") << "$00123456" << quint32(0x123456);
}

void TestInputControlRules::colorNames()
{
    QFETCH(QString, text);
    QFETCH(quint32, color);
    QCOMPARE(ColorToText(color), text);
    QCOMPARE(TextToColor(text), std::optional<TColor>(color));
    // Names are found whatever their case: CLRED gives the same colour as clRed.
    QCOMPARE(TextToColor(text.toUpper()), std::optional<TColor>(color));
}

void TestInputControlRules::colorLists()
{
    QCOMPARE(StandardColors().size(), 16);
    // Order matters as well as the count: the standard colours run from black to white.
    QCOMPARE(StandardColors().first(), TColor(0));
    QCOMPARE(StandardColors().last(), TColor(0xFFFFFF));
    QCOMPARE(SystemColors().size(), 24);
    QCOMPARE(ColorToText(SystemColors().first()), QStringLiteral("clBackground"));
    QCOMPARE(ColorToText(SystemColors().last()), QStringLiteral("clInfoBk"));
    // An unknown name gives an empty optional. A colour of 0 could not signal the failure, because
    // 0 is black.
    QVERIFY(!TextToColor(QStringLiteral("no colour")));
}

QTEST_GUILESS_MAIN(TestInputControlRules)
#include "tst_InputControlRules.moc"
