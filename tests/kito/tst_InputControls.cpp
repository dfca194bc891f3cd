/*
 * Qt Test cases that drive input widgets the way a user would, with key clicks, mouse clicks and
 * focus moves, and then compare the text, the typed value and the messages shown. Message boxes
 * and dialogs go through replaceable runner functions, so a test installs its own runner first,
 * acts, and lets a helper object put the old one back. Many tests share a small window with two
 * boxes, because a box checks its text when the focus leaves it for the other. Functions ending in
 * _data fill rows of input and expectation for the test of the same name. Some tests change the
 * default locale of the whole program and restore it through a scope guard.
 */
#include "kito/ui/DialogRunner.h"
#include "kito/ui/KtCalendarForm.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "kito/ui/TkitoCalculatorForm.h"
#include "kito/ui/TkitoColorComboBox.h"
#include "kito/ui/TkitoComboBox.h"
#include "kito/ui/TkitoEdit.h"
#include "kito/ui/TkitoImageComboBox.h"
#include "kito/ui/TkitoLabel.h"
#include "kito/ui/TkitoMultiLineEdit.h"
#include "kito/ui/TkitoGroupButton.h"
#include "kito/ui/TkitoRadioGroup.h"
#include "kito/ui/TkitoSpinEdit.h"

#include <QAbstractButton>
#include <QScopeGuard>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <limits>
#include <optional>

using namespace kito;

namespace {

// Records the messages of the boxes shown meanwhile; every box answers OK.
class MessageRecorder {
public:
    // The runner holds this pointer, so the recorder has to stay alive for as long as boxes may be
    // shown. The runner it replaces is kept for the destructor.
    MessageRecorder()
        : m_previous(setMessageBoxRunner([this](TMessageForm& form) {
              // A box without a label of this name still adds an empty entry, so the number of
              // messages equals the number of boxes shown.
              auto* text = form.findChild<QLabel*>(QStringLiteral("Message"));
              messages.append(text ? text->text() : QString());
              return ModalResult::OK;
          }))
    {
    }
    // Recorders and other replaced runners have to end in the reverse order of their creation,
    // which local variables do by themselves.
    ~MessageRecorder() { setMessageBoxRunner(std::move(m_previous)); }
    // In the order shown. Declared before m_previous, so the list exists by the time the
    // initialiser of m_previous installs the runner that fills it.
    QStringList messages;

private:
    MessageBoxRunner m_previous;
};

// Replaces the function that runs dialogs for as long as the object lives. The function gets the
// live dialog, can press its buttons or read its fields, and its return value stands for the
// dialog's result code.
class DialogAnswer {
public:
    explicit DialogAnswer(DialogRunner runner) : m_previous(setDialogRunner(std::move(runner))) {}
    // Puts back the runner that was in force before, also when a failed check leaves the test
    // early.
    ~DialogAnswer() { setDialogRunner(std::move(m_previous)); }

private:
    DialogRunner m_previous;
};

// A shown window with an integer box and a plain box after it.
struct Form {
    // Declared first, since both boxes are created with its address as parent. It deletes them, so
    // the pointers below own nothing.
    QDialog window;
    TkitoEdit* box = new TkitoEdit(&window);
    QLineEdit* other = new QLineEdit(&window);

    Form()
    {
        window.resize(300, 120);
        // Switched off before the geometry is set, so the box keeps the height of 21 that the side
        // button test counts on.
        box->SetHeightAuto(false);
        box->setGeometry(10, 10, 100, 21);
        other->setGeometry(10, 60, 100, 21);
        window.show();
        // Focus changes are delivered in an active window, and the checks on leaving a box hang on
        // them. The result of the wait is dropped, so the constructor itself fails no test.
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowActive(&window);
        // Last, once the window is up: tests start with the focus in the box, and moving it to the
        // other box counts as leaving.
        box->setFocus();
    }
};

} // namespace

// Qt Test runs the private slots in the order declared here and calls a slot ending in _data
// before the test it belongs to. The slots share no members, so a test can be run alone.
class TestInputControls : public QObject {
    Q_OBJECT
private slots:
    void wrongIntegerKeepsTextAndFocus();
    void leavingForSideButtonChecksNothing();
    void sideButtonCalculatesIntoBox();
    void calculatorKeepsTheBoxExact_data();
    void floatBoxShowsItsValueExactly();
    void calculatorKeepsTheBoxExact();
    void calculatorOkRefusedOnError();
    void calculatorSeparatorButtonWritesWhatItShows_data();
    void calculatorSeparatorButtonWritesWhatItShows();
    void substitutedCharacterTyped();
    void typingRules();
    void blankMaskedDateNotChecked();
    void maskOtherThanTheLocaleReadsItsOwnDates_data();
    void maskOtherThanTheLocaleReadsItsOwnDates();
    void maskTypingOverwrites();
    void dateBoxTakesIsoAndItsOwnForm_data();
    void dateBoxTakesIsoAndItsOwnForm();
    void dateBoxTakesIsoAndTheLocaleForm();
    void dateBoxRefusalNamesItsForms_data();
    void dateBoxRefusalNamesItsForms();
    void escapeUndoesAndCancels();
    void enterReachesDefaultButton();
    void displayTextWhileUnfocused();
    void colourComboGroupsAndCustomItem();
    void labelPlacesItsBox();
    void labelLeavesLaidOutBoxAlone();
    void labelHighlightFollowsFocus();
    void comboTypeAhead();
    void spinArrowsStopAtLimits();
    void spinExitPullsIntoLimits();
    void spinKeepsATextItCannotRead();
    void typedBoxConfirmsItsValue();
    void radioGroupPlacementAndSpace();
    void radioGroupUndo();
    void calendarHeightsFollowPanels();
    void calendarButtonReadsAndWritesDate();
    void calendarStopsAtFirstAndLastDay_data();
    void calendarStopsAtFirstAndLastDay();
    void inputQueryUsesTypedBox();
    void multiLineKeepsKeysAndFormatsLines();
    void imageComboHeightAndImages();
};

// Follows a wrong integer through both ways of noticing it: leaving the box, which reports and
// takes the focus back, and reading the value, which reports with another text and yields 0.
void TestInputControls::wrongIntegerKeepsTextAndFocus()
{
    MessageRecorder recorder;
    Form form;
    form.box->SetValueKind(TValueKind::vkInteger);
    form.box->setText(QStringLiteral("1a"));
    form.other->setFocus();
    // Polled with the event loop running, because the check need not be finished when setFocus
    // returns. Comparing the whole list also proves that one exit gives one message.
    QTRY_COMPARE(recorder.messages, QStringList{QStringLiteral("Enter integer value!")});
    QTRY_VERIFY(form.box->hasFocus());
    QCOMPARE(form.box->text(), QStringLiteral("1a"));
    // Reading "1a" is refused with its own message, so this call has to come after the list with
    // the single exit message was compared.
    QCOMPARE(form.box->GetAsInteger(), qint64(0));
    QCOMPARE(recorder.messages.last(), QStringLiteral("It is not integer number!"));
}

// Going to the box's own side button does not count as leaving it, otherwise the calculator could
// not be opened from a half-typed number.
void TestInputControls::leavingForSideButtonChecksNothing()
{
    MessageRecorder recorder;
    // Rejects a dialog that the button might open, so the test cannot hang in it.
    DialogAnswer cancel([](QDialog&) { return int(QDialog::Rejected); });
    Form form;
    form.box->SetValueKind(TValueKind::vkInteger);
    form.box->SetRightControl(true);
    QVERIFY(form.box->SideButton()->isVisible());
    // The button stands 2 pixels right of the box, at 10 + 100 + 2 = 112, and is a square of the
    // box's height, 21.
    QCOMPARE(form.box->SideButton()->geometry(), QRect(112, 10, 21, 21));
    form.box->setText(QStringLiteral("12x"));
    form.box->SideButton()->setFocus(Qt::MouseFocusReason);
    // A check that must not happen cannot be polled for, so the event loop gets a moment in which
    // a late message would turn up.
    QTest::qWait(20);
    QVERIFY(!recorder.messages.contains(QStringLiteral("Enter integer value!")));
}

// Runs the way from box to calculator and back: the value 7 goes in as the start value, the keys
// *2= make 14, and accepting writes 14 into the box.
void TestInputControls::sideButtonCalculatesIntoBox()
{
    // Differs from the 7 put into the box, so a calculator that was never opened shows up in the
    // comparison.
    double startValue = -1;
    DialogAnswer calculate([&startValue](QDialog& dialog) {
        auto* calculator = qobject_cast<TkitoCalculatorForm*>(&dialog);
        if (!calculator)
            return int(QDialog::Rejected);
        startValue = calculator->Engine().Value();
        for (QChar key : QStringLiteral("*2="))
            calculator->SendKey(key);
        // accept() can be refused, as when the display shows an error, so the result is read back
        // instead of being taken for Accepted.
        calculator->accept();
        return calculator->result();
    });
    Form form;
    form.box->SetValueKind(TValueKind::vkInteger);
    form.box->SetRightControl(true);
    form.box->SetAsInteger(7);
    int rightClicks = 0;
    // The handler is called in addition to the calculator, once for the click, and does not
    // replace it.
    form.box->OnRightClick = [&rightClicks](TkitoCustomEdit*) { ++rightClicks; };
    QTest::mouseClick(form.box->SideButton(), Qt::LeftButton);
    QCOMPARE(startValue, 7.0);
    QCOMPARE(form.box->text(), QStringLiteral("14"));
    QCOMPARE(rightClicks, 1);
    QTRY_VERIFY(form.box->hasFocus());
}

// Rows around the limits of a signed 64-bit integer, where arithmetic by way of a double would
// lose the last digits, and rows for results an integer box cannot take.
void TestInputControls::calculatorKeepsTheBoxExact_data()
{
    QTest::addColumn<TValueKind>("kind");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("display");  // the calculator's, as OK is pressed
    QTest::addColumn<QString>("shown");    // the box's text afterwards
    QTest::addColumn<QStringList>("messages");
    const QString largest = QStringLiteral("9223372036854775807");
    const QString smallest = QStringLiteral("-9223372036854775808");
    // Builds the single expected message, which names the refused result and not the value kept in
    // the box.
    const auto outside = [](const char* value) {
        return QStringList{QString::fromLatin1(value) + QStringLiteral(" is outside the range of whole numbers; the value stays as it was.")};
    };
    // A double carries 53 bits, so 9223372036854775807 would become 9223372036854775808 on the way
    // and the last digit of the result would be wrong.
    QTest::newRow("largest BIGINT minus one") << TValueKind::vkInteger << largest << "-1="
                                              << "9223372036854775806" << "9223372036854775806" << QStringList();
    QTest::newRow("smallest BIGINT plus one") << TValueKind::vkInteger << smallest << "+1="
                                              << "-9223372036854775807" << "-9223372036854775807" << QStringList();
    // 3037000499 squared is 9223372030926249001, just below the limit of 9223372036854775807. All
    // 19 digits must survive the multiplication.
    QTest::newRow("product beyond a double's digits") << TValueKind::vkInteger << "3037000499" << "*3037000499="
                                                      << "9223372030926249001" << "9223372030926249001" << QStringList();
    // The calculator itself goes past the limit and shows 9223372036854775808. The refusal comes
    // when the result is handed to the box, which keeps its start value.
    QTest::newRow("above the largest BIGINT") << TValueKind::vkInteger << largest << "+1="
                                              << "9223372036854775808" << largest << outside("9223372036854775808");
    QTest::newRow("below the smallest BIGINT") << TValueKind::vkInteger << smallest << "-1="
                                               << "-9223372036854775809" << smallest << outside("-9223372036854775809");
    // 7 / 2 leaves a fraction, so the display turns to an error text. OK then writes nothing, and
    // no message box appears because the display already tells the reason.
    QTest::newRow("fraction for an integer") << TValueKind::vkInteger << "7" << "/2="
                                             << "Not a whole number" << "7" << QStringList();
    // The separator key alone is an error when the calculator works for an integer box; no equals
    // sign is needed.
    QTest::newRow("separator for an integer") << TValueKind::vkInteger << "7" << "*1."
                                              << "Whole numbers only" << "7" << QStringList();
    QTest::newRow("float stays a float") << TValueKind::vkFloat << "2.5" << "/4=" << "0.625" << "0.625" << QStringList();
}

// Keys typed into the calculator, then Ctrl+Enter: the box gets the exact result or keeps its
// value, and a result it cannot hold is refused with a message.
void TestInputControls::calculatorKeepsTheBoxExact()
{
    QFETCH(TValueKind, kind);
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QString display;
    // Runs inside the mouse click on the side button further down, so display is filled by the
    // time that click returns.
    DialogAnswer calculate([&typed, &display](QDialog& dialog) {
        auto* calculator = qobject_cast<TkitoCalculatorForm*>(&dialog);
        if (!calculator)
            return int(QDialog::Rejected);
        calculator->show();
        QTest::keyClicks(calculator, typed);
        // Read before OK is pressed, and trimmed because the display text ends with a blank.
        display = calculator->DisplayText().trimmed();
        // The key may accept the dialog or be refused, and the result tells which. A refusal
        // leaves Rejected, and the box keeps its text.
        QTest::keyClick(calculator, Qt::Key_Return, Qt::ControlModifier);
        return calculator->result();
    });
    MessageRecorder recorder;
    Form form;
    form.box->SetValueKind(kind);
    form.box->SetRightControl(true);
    form.box->setText(start);
    QTest::mouseClick(form.box->SideButton(), Qt::LeftButton);
    QTEST(display, "display");
    QTEST(form.box->text(), "shown");
    QTEST(recorder.messages, "messages");
}

// OK does not close the calculator while it shows an error, so an error text cannot reach the box
// as a result. Escape still closes it.
void TestInputControls::calculatorOkRefusedOnError()
{
    TkitoCalculatorForm calculator;
    // The trailing blank is part of the display text, here and in the error text below.
    QCOMPARE(calculator.DisplayText(), QStringLiteral("0 "));
    for (QChar key : QStringLiteral("5/0="))
        calculator.SendKey(key);
    QCOMPARE(calculator.DisplayText(), QStringLiteral("Zero divide "));
    calculator.show();
    calculator.accept();
    QVERIFY(calculator.isVisible());
    // Rejected is also the result a dialog starts with, so it is the visible window checked before
    // that proves the refusal.
    QCOMPARE(calculator.result(), int(QDialog::Rejected));
    QTest::keyClick(&calculator, Qt::Key_Escape);
    QVERIFY(!calculator.isVisible());
    QCOMPARE(calculator.findChildren<QAbstractButton*>().size(), 31);
}

void TestInputControls::calculatorSeparatorButtonWritesWhatItShows_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("display");
    QTest::newRow("C locale") << QStringLiteral("C") << QStringLiteral("1.5 ");
    QTest::newRow("German") << QStringLiteral("de_DE") << QStringLiteral("1,5 ");
}

// The decimal key carries the separator of the current locale, and pressing it writes the same
// character into the display.
void TestInputControls::calculatorSeparatorButtonWritesWhatItShows()
{
    QFETCH(QString, locale);
    // A copy of the default locale, taken before it is replaced.
    const QLocale saved;
    // Set before the calculator is built, so that its button and its display come up under this
    // locale.
    QLocale::setDefault(QLocale(locale));
    // A failed check returns from the function at once; the guard restores the locale on that way
    // out too, so later tests are not affected.
    const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
    TkitoCalculatorForm calculator;
    const QChar separator = QLocale().decimalPoint().at(0);
    // The button is looked up by its caption, so a comma has to be found under German and a point
    // under C.
    QAbstractButton* button = calculator.Button(QString(separator));
    QVERIFY(button);
    calculator.SendKey(QLatin1Char('1'));
    button->click();
    calculator.SendKey(QLatin1Char('5'));
    QTEST(calculator.DisplayText(), "display");
    // The same number of buttons as in the test before, for both locales: the separator changes
    // the caption of a key and adds none.
    QCOMPARE(calculator.findChildren<QAbstractButton*>().size(), 31);
}

// A value set into a float box is shown with every digit it needs and its sign, and reads
// back as itself.
void TestInputControls::floatBoxShowsItsValueExactly()
{
    Form form;
    form.box->SetValueKind(TValueKind::vkFloat);
    // The expected texts below are written with a point and turned into the locale's form before
    // the comparison, so the test holds under any default locale.
    const QChar point = QLocale().decimalPoint().at(0);
    // The cases lie where a fixed number of decimals would fail: a negative zero, values close to
    // both ends of the range of a double, and 0.1, which has no exact binary form but must not
    // show extra digits.
    const QList<std::pair<double, QString>> cases = {
        {-0.0, QStringLiteral("-0")}, {1e-307, QStringLiteral("1e-307")},
        {1.797e308, QStringLiteral("1.797e308")}, {0.1, QStringLiteral("0.1")}, {-2.5, QStringLiteral("-2.5")}};
    for (const auto& [value, text] : cases) {
        form.box->SetAsFloat(value);
        QCOMPARE(form.box->text(), QString(text).replace(QLatin1Char('.'), point));
        const double read = form.box->GetAsFloat();
        QCOMPARE(read, value);
        // -0.0 and 0.0 compare as equal, so the sign needs a check of its own.
        QCOMPARE(std::signbit(read), std::signbit(value));
    }
}

// FromChars and ToChars are used here as a pair, a comma giving way to a point, first for typed
// keys and then for a whole text on leaving the box.
void TestInputControls::substitutedCharacterTyped()
{
    Form form;
    form.box->SetValueKind(TValueKind::vkFloat);
    form.box->FromChars = QStringLiteral(",");
    form.box->ToChars = QStringLiteral(".");
    form.box->clear();
    QTest::keyClicks(form.box, QStringLiteral("1,5"));
    QCOMPARE(form.box->text(), QStringLiteral("1.5"));
    // Pasted commas are replaced on exit.
    form.box->SetValueKind(TValueKind::vkString);
    // setText sends no key presses, so the replacement seen below is not that of typing. The kind
    // is a string by now because "1.2.3" is no float and would be refused on exit.
    form.box->setText(QStringLiteral("1,2,3"));
    form.other->setFocus();
    QTRY_COMPARE(form.box->text(), QStringLiteral("1.2.3"));
}

// Walks one box through the rules for typed characters, masks and values of the wrong kind. The
// counts of messages build on one another, so the steps cannot be reordered freely.
void TestInputControls::typingRules()
{
    MessageRecorder recorder;
    Form form;
    form.box->SetValueKind(TValueKind::vkFloat);
    form.box->SetFloatDigits(2);
    // Both of the two allowed decimals are used up.
    form.box->setText(QStringLiteral("1.25"));
    form.box->setCursorPosition(0);  // before the separator: still refused
    QTest::keyClicks(form.box, QStringLiteral("7"));
    QCOMPARE(form.box->text(), QStringLiteral("1.25"));
    form.box->DirectEnter = true;
    form.box->setText(QStringLiteral("3"));
    form.box->setCursorPosition(1);
    QTest::keyClicks(form.box, QStringLiteral("4"));
    QTest::keyClick(form.box, Qt::Key_Backspace);
    // This result needs both keys to work: "3" becomes "34" and Backspace takes the 4 away. Had
    // the 4 been refused, Backspace would have removed the 3 and left nothing.
    QCOMPARE(form.box->text(), QStringLiteral("3"));
    form.box->DirectEnter = false;
    form.box->SetUseMask(true);
    // Switching the mask on for this float box, which was given no mask, is refused with a
    // message, and the flag stays off.
    QCOMPARE(recorder.messages, QStringList{QStringLiteral("Error of mask use")});
    QVERIFY(!form.box->UseMask());
    // A time box of blanks is no time, though it reads as no value.
    form.box->SetValueKind(TValueKind::vkTime);
    form.box->setText(QStringLiteral("   "));
    QVERIFY(!form.box->GetAsTime().isValid());
    // Reading the blanks gave an invalid time without a message; the count still stands at the one
    // from the mask.
    QCOMPARE(recorder.messages.size(), 1);
    form.other->setFocus();
    // Leaving the box is stricter than reading it: the same blanks are now reported.
    QTRY_COMPARE(recorder.messages.size(), 2);
    QCOMPARE(recorder.messages.last(), QStringLiteral("Enter time!"));
    // Setting a value of another kind is refused and leaves the text.
    form.box->SetAsInteger(5);
    QCOMPARE(recorder.messages.last(), QStringLiteral("Can not set integer value! Wrong type of argument!"));
    QCOMPARE(form.box->text(), QStringLiteral("   "));
}

// A mask without any typed character counts as untouched, so leaving it is not checked even where
// the box may not be empty. One filled place is enough to bring the check back.
void TestInputControls::blankMaskedDateNotChecked()
{
    MessageRecorder recorder;
    Form form;
    form.box->SetValueKind(TValueKind::vkDate);
    form.box->SetDateSettings(DateFormatSettings::FromLocale(QLocale::c()).WithShortDateFormat(QStringLiteral("dd.MM.yyyy")));
    form.box->SetMask(QStringLiteral("dd.MM.yyyy"));
    // Each digit place shows an underscore, and the separators stand from the start.
    QCOMPARE(form.box->text(), QStringLiteral("__.__.____"));
    form.box->SetMayBeEmpty(false);
    form.other->setFocus();
    // Time for a late message to appear before its absence is checked.
    QTest::qWait(20);
    QVERIFY(recorder.messages.isEmpty());
    // A half-typed date is checked.
    form.box->setFocus();
    form.box->setText(QStringLiteral("31.02.____"));
    form.other->setFocus();
    // The hint gives one form, that of the mask. A date box without a mask also names the ISO
    // form, as the refusal rows further down show.
    QTRY_COMPARE(recorder.messages, QStringList{QStringLiteral("Enter date! Type it as 28.02.2025.")});
}

// Only digits are typed, since the mask supplies the separators: "28022025" comes out as
// "28.02.2025".
void TestInputControls::maskOtherThanTheLocaleReadsItsOwnDates_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("message");
    // Midnight, because the date rows compare the date part alone.
    const QDateTime day(QDate(2025, 2, 28), QTime(0, 0));
    QTest::newRow("date") << int(TValueKind::vkDate) << "dd.MM.yyyy" << "28022025" << "28.02.2025" << day << "";
    QTest::newRow("year first") << int(TValueKind::vkDate) << "yyyy-MM-dd" << "20250228" << "2025-02-28" << day << "";
    // The mask lets the digits of 31.02 through one by one; the day is refused when the box is
    // left.
    QTest::newRow("no such day") << int(TValueKind::vkDate) << "dd.MM.yyyy" << "31022025" << "31.02.2025"
                                 << QDateTime() << "Enter date! Type it as 28.02.2025.";
    QTest::newRow("date and time") << int(TValueKind::vkDateTime) << "dd.MM.yyyy hh:mm" << "280220251745"
                                   << "28.02.2025 17:45" << QDateTime(QDate(2025, 2, 28), QTime(17, 45)) << "";
}

// A box with a mask reads and writes dates by that mask, although the locale in force has another
// order of day, month and year.
void TestInputControls::maskOtherThanTheLocaleReadsItsOwnDates()
{
    QFETCH(int, kind);
    QFETCH(QString, mask);
    QFETCH(QString, message);
    const QLocale saved;
    QLocale::setDefault(QLocale::c()); // the C locale's short date is "M/d/yy"
    // Puts the former locale back on every way out of the function, a failed check included.
    const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
    MessageRecorder recorder;
    Form form;
    form.box->SetValueKind(TValueKind(kind));
    form.box->SetMask(mask);
    form.box->setFocus();
    // Typed characters go in at the caret, so it is put on the first place of the mask.
    form.box->setCursorPosition(0);
    QFETCH(QString, typed);
    QTest::keyClicks(form.box, typed);
    QTEST(form.box->text(), "shown");
    form.other->setFocus();
    if (message.isEmpty()) {
        QTest::qWait(20);
        QCOMPARE(recorder.messages, QStringList());
        QFETCH(QDateTime, value);
        if (TValueKind(kind) == TValueKind::vkDate)
            QCOMPARE(form.box->GetAsDate(), value.date());
        else
            QCOMPARE(form.box->GetAsDateTime(), value);
        // Written back in the mask's own format.
        if (TValueKind(kind) == TValueKind::vkDate)
            form.box->SetAsDate(value.date());
        else
            form.box->SetAsDateTime(value);
        QTEST(form.box->text(), "shown");
    } else {
        // The row without such a day: one message on leaving, and no value is read, since reading
        // would report a second time.
        QTRY_COMPARE(recorder.messages, QStringList{message});
        QTEST(form.box->text(), "shown"); // the user's text stays
    }
}

// Pairs of one ISO text and one text in the box's own format give the same day, with month names,
// dots and slashes.
void TestInputControls::dateBoxTakesIsoAndItsOwnForm_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDateTime>("value");
    const QDateTime day(QDate(2025, 2, 28), QTime(0, 0));
    const auto date = int(TValueKind::vkDate);
    const auto moment = int(TValueKind::vkDateTime);
    QTest::newRow("ISO, month names") << date << "d MMM yyyy" << "2025-02-28" << day;
    QTest::newRow("own, month names") << date << "d MMM yyyy" << "28 Feb 2025" << day;
    QTest::newRow("ISO, dotted") << date << "dd.MM.yyyy" << "2025-02-28" << day;
    QTest::newRow("own, dotted") << date << "dd.MM.yyyy" << "28.02.2025" << day;
    QTest::newRow("ISO, month first") << date << "MM/dd/yyyy" << "2025-02-28" << day;
    // This row and the next are the first and the last day the box accepts, both written in ISO
    // form into a box with a dotted format.
    QTest::newRow("first day") << date << "dd.MM.yyyy" << "0001-01-01" << QDateTime(QDate(1, 1, 1), QTime(0, 0));
    QTest::newRow("last day") << date << "dd.MM.yyyy" << "9999-12-31" << QDateTime(QDate(9999, 12, 31), QTime(0, 0));
    QTest::newRow("ISO moment with T") << moment << "dd.MM.yyyy" << "2025-02-28T13:45:10.123"
                                       << QDateTime(QDate(2025, 2, 28), QTime(13, 45, 10, 123));
    // The fourth digit of the fraction is a zero, so .1230 is read as the same 123 milliseconds as
    // .123.
    QTest::newRow("ISO moment, four fraction digits") << moment << "dd.MM.yyyy" << "2025-02-28 13:45:10.1230"
                                                      << QDateTime(QDate(2025, 2, 28), QTime(13, 45, 10, 123));
    QTest::newRow("ISO moment with blank") << moment << "d MMM yyyy" << "2025-02-28 13:45:10"
                                           << QDateTime(QDate(2025, 2, 28), QTime(13, 45, 10));
    QTest::newRow("own moment") << moment << "d MMM yyyy" << "28 Feb 2025 13:45:10"
                                << QDateTime(QDate(2025, 2, 28), QTime(13, 45, 10));
}

// The typed form stays in the box: an accepted ISO text is not rewritten into the box's format,
// and both forms yield the same value.
void TestInputControls::dateBoxTakesIsoAndItsOwnForm()
{
    QFETCH(int, kind);
    QFETCH(QString, format);
    QFETCH(QString, typed);
    QFETCH(QDateTime, value);
    MessageRecorder recorder;
    Form form;
    form.box->SetValueKind(TValueKind(kind));
    // The C locale fixes the English month names, so "28 Feb 2025" does not depend on the
    // machine's settings.
    form.box->SetDateSettings(DateFormatSettings::FromLocale(QLocale::c()).WithShortDateFormat(format));
    form.box->clear();
    form.box->setFocus();
    QTest::keyClicks(form.box, typed);
    form.other->setFocus();
    QTRY_VERIFY(form.other->hasFocus());
    QCOMPARE(form.box->text(), typed);
    if (TValueKind(kind) == TValueKind::vkDate)
        QCOMPARE(form.box->GetAsDate(), value.date());
    else
        QCOMPARE(form.box->GetAsDateTime(), value);
    // Compared at the end, so it covers the exit check and also the reading, which reports a text
    // it cannot take.
    QCOMPARE(recorder.messages, QStringList());
}

void TestInputControls::dateBoxTakesIsoAndTheLocaleForm()
{
    // The box's format is the short date format of the locale the program runs under.
    MessageRecorder recorder;
    Form form;
    form.box->SetValueKind(TValueKind::vkDate);
    const QDate day(2025, 2, 28);
    // Written with the settings of the box itself, so the expected text fits whatever locale the
    // program runs under.
    const QString own = DateToText(day, form.box->DateSettings());
    // The second pass clears the box and takes the focus back first, so that it is left once more.
    // The day is 28, which cannot pass for a month, so a swap of the two would be noticed.
    for (const QString& typed : {QStringLiteral("2025-02-28"), own}) {
        form.box->clear();
        form.box->setFocus();
        QTest::keyClicks(form.box, typed);
        form.other->setFocus();
        QTRY_VERIFY(form.other->hasFocus());
        QCOMPARE(form.box->GetAsDate(), day);
    }
    QCOMPARE(recorder.messages, QStringList());
}

// The hint shows a fixed sample day, 28 February 2025, first in ISO form and then in the box's own
// format.
void TestInputControls::dateBoxRefusalNamesItsForms_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("forms");
    const auto date = int(TValueKind::vkDate);
    const auto moment = int(TValueKind::vkDateTime);
    QTest::newRow("dotted in month names") << date << "d MMM yyyy" << "28.02.2025" << "Type it as 2025-02-28 or 28 Feb 2025.";
    QTest::newRow("no such day") << date << "dd.MM.yyyy" << "2025-02-30" << "Type it as 2025-02-28 or 28.02.2025.";
    // The own format is the ISO form here, so the hint names it once instead of twice.
    QTest::newRow("ISO box") << date << "yyyy-MM-dd" << "28.02.2025" << "Type it as 2025-02-28.";
    // The year before 0001 is refused; together with the row for the year 10000 this marks both
    // ends from outside.
    QTest::newRow("year 0") << date << "yyyy-MM-dd" << "0000-12-31" << "Type it as 2025-02-28.";
    QTest::newRow("past the last day") << date << "dd.MM.yyyy" << "01.01.10000" << "Type it as 2025-02-28 or 28.02.2025.";
    QTest::newRow("before the first day") << date << "yyyy-MM-dd" << "-0001-12-31" << "Type it as 2025-02-28.";
    // 28 would be the month in this format, and the box does not try the other order.
    QTest::newRow("month first") << date << "MM/dd/yyyy" << "28/02/2025" << "Type it as 2025-02-28 or 02/28/2025.";
    // A valid day does not rescue the hour 25. The sample for a moment includes a time in both
    // forms.
    QTest::newRow("moment, hour 25") << moment << "dd.MM.yyyy" << "2025-02-28T25:00"
                                     << "Type it as 2025-02-28 13:45:10 or 28.02.2025 13:45:10.";
}

// A refused text is reported with its hint twice in different words, once on leaving and once on
// reading, and stays in the box for correction.
void TestInputControls::dateBoxRefusalNamesItsForms()
{
    QFETCH(int, kind);
    QFETCH(QString, format);
    QFETCH(QString, typed);
    QFETCH(QString, forms);
    MessageRecorder recorder;
    Form form;
    form.box->SetValueKind(TValueKind(kind));
    DateFormatSettings settings = DateFormatSettings::FromLocale(QLocale::c()).WithShortDateFormat(format);
    // Fixed because the hint prints the sample time, 13:45:10, in this format.
    settings.TimeFormat = QStringLiteral("HH:mm:ss");
    form.box->SetDateSettings(settings);
    form.box->clear();
    form.box->setFocus();
    QTest::keyClicks(form.box, typed);
    form.other->setFocus();
    const QString exitMessage = TValueKind(kind) == TValueKind::vkDate ? QStringLiteral("Enter date! ")
                                                                       : QStringLiteral("Enter date and time! ");
    // Has to come before the value is read below, since reading adds a message of its own.
    QTRY_COMPARE(recorder.messages, QStringList{exitMessage + forms});
    QTRY_VERIFY(form.box->hasFocus());
    QCOMPARE(form.box->text(), typed);
    if (TValueKind(kind) == TValueKind::vkDate)
        QVERIFY(!form.box->GetAsDate().isValid());
    else
        QVERIFY(!form.box->GetAsDateTime().isValid());
    // Reading uses the same opening words for a date and for a moment; only the exit message tells
    // the two apart.
    QCOMPARE(recorder.messages.last(), QStringLiteral("It is not date! ") + forms);
}

// Follows the text and the caret of a masked time box key by key. Its length stays that of the
// mask, with keys filling places and Backspace blanking them.
void TestInputControls::maskTypingOverwrites()
{
    Form form;
    form.box->SetValueKind(TValueKind::vkTime);
    form.box->SetMask(QStringLiteral("hh:mm"));
    form.box->setCursorPosition(0);
    QTest::keyClicks(form.box, QStringLiteral("24"));
    QCOMPARE(form.box->text(), QStringLiteral("2_:__"));  // no hour 24: the caret stays
    // The 3 fills the second place of the hour, and 5 and 9 the minutes; no colon is typed.
    QTest::keyClicks(form.box, QStringLiteral("359"));
    QCOMPARE(form.box->text(), QStringLiteral("23:59"));  // the caret went over the colon
    QTest::keyClick(form.box, Qt::Key_Backspace);
    QCOMPARE(form.box->text(), QStringLiteral("23:5_"));
    QTest::keyClick(form.box, Qt::Key_Backspace);
    QCOMPARE(form.box->text(), QStringLiteral("23:__"));
    // selectionStart() is -1 without a selection, so 1 means that the 3 of "23" is selected. The
    // caret has gone back over the colon at index 2 and stands ready to blank or overwrite that
    // digit.
    QCOMPARE(form.box->selectionStart(), 1);
    // Typing over a selection of several characters blanks them first; the colon stays.
    form.box->setSelection(0, 4);
    QTest::keyClicks(form.box, QStringLiteral("1"));
    QCOMPARE(form.box->text(), QStringLiteral("1_:__"));
    QCOMPARE(form.box->text().size(), 5);
}

// One press of Escape does two things: the box takes back what was typed, and the dialog is
// cancelled.
void TestInputControls::escapeUndoesAndCancels()
{
    QDialog dialog;
    auto* box = new TkitoEdit(&dialog);
    // Set before the focus enters the box, so this is the text that Escape has to bring back.
    box->setText(QStringLiteral("kept"));
    int undos = 0;
    connect(box, &TkitoFlatEdit::Undone, &dialog, [&undos] { ++undos; });
    dialog.show();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("typed"));
    QCOMPARE(box->text(), QStringLiteral("typed"));
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(box->text(), QStringLiteral("kept"));
    QCOMPARE(undos, 1);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// QDialog turns a Return that the focused child leaves unhandled into a click on the default
// button, so the box must let the key pass.
void TestInputControls::enterReachesDefaultButton()
{
    QDialog dialog;
    auto* box = new TkitoEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.show();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// The display text is what an unfocused box paints. It is derived from the raw text by a format or
// by rounding, and the raw text itself is not changed.
void TestInputControls::displayTextWhileUnfocused()
{
    Form form;
    form.box->SetDisplayFormat(QStringLiteral("000-000;0"));
    form.box->setText(QStringLiteral("123456"));
    QCOMPARE(form.box->GetDisplayText(), QStringLiteral("123456"));  // focused: the raw text
    form.other->setFocus();
    // The same six characters as before; the hyphen comes from the format.
    QCOMPARE(form.box->GetDisplayText(), QStringLiteral("123-456"));
    form.box->SetValueKind(TValueKind::vkFloat);
    form.box->SetDisplayFormat({});
    form.box->RoundValue = true;
    form.box->RoundDigits = 1;
    form.box->setText(QStringLiteral("2.25"));
    // 2.25 lies exactly between 2.2 and 2.3 and has an exact binary form, so this pins the
    // direction: a half is rounded up, not to the even digit.
    QCOMPARE(form.box->GetDisplayText(), QStringLiteral("2.3"));
    form.box->SetDisplayFormat(QStringLiteral("#,##0.00"));
    form.box->RoundValue = false;
    form.box->setText(QStringLiteral("1234.5"));
    // The format adds the thousands separator and fills up to two decimals: 1234.5 becomes
    // 1,234.50.
    QCOMPARE(form.box->GetDisplayText(), QStringLiteral("1,234.50"));
    form.box->SetDisplayFormat({});
    form.box->setEchoMode(QLineEdit::Password);
    QCOMPARE(form.box->GetDisplayText(), QStringLiteral("******"));  // one per character of "1234.5"
}

// The list is built from groups of colours, and a colour outside them gets an item of its own at
// the top, which shifts the others down by one.
void TestInputControls::colourComboGroupsAndCustomItem()
{
    TkitoColorComboBox combo;
    QCOMPARE(combo.count(), 17);
    combo.SetOptions(int(TkitoColorItem::ciStandard) | int(TkitoColorItem::ciSystem));
    // With both groups 16 items stand before "Background", and "Select" closes the list at index
    // 40.
    QCOMPARE(combo.count(), 41);
    QCOMPARE(combo.itemText(0), QStringLiteral("Black"));
    QCOMPARE(combo.itemText(16), QStringLiteral("Background"));
    QCOMPARE(combo.itemText(40), QStringLiteral("Select"));
    int changes = 0;
    connect(&combo, &TkitoColorComboBox::ColorChanged, &combo, [&changes] { ++changes; });
    // The lowest byte is red: 0x0000FF is found as "Red", and 0xFF0000 further down as "Blue".
    combo.SetColorValue(0x0000FF);
    QCOMPARE(combo.currentText(), QStringLiteral("Red"));
    combo.SetColorValue(0x123456);
    // 0x123456 is not in the list, so the count goes from 41 to 42, and the new first item carries
    // the value as eight hexadecimal digits.
    QCOMPARE(combo.count(), 42);
    QVERIFY(combo.HasCustomItem());
    QCOMPARE(combo.currentIndex(), 0);
    QCOMPARE(combo.itemText(0), QStringLiteral("$00123456"));
    QCOMPARE(combo.ColorValue(), TColor(0x123456));
    // A lower bound only: each of the two new values has to be announced, but the number of
    // signals is not fixed.
    QVERIFY(changes >= 2);
    // Choosing a listed colour keeps the custom item until the custom colour is a listed one.
    combo.ChooseItem(combo.findText(QStringLiteral("Blue")));
    QCOMPARE(combo.ColorValue(), TColor(0xFF0000));
    QCOMPARE(combo.count(), 42);
    combo.SetCustomColor(0xFF0000);
    QCOMPARE(combo.count(), 41);
    QVERIFY(!combo.HasCustomItem());
    // A cancelled colour dialog leaves the value.
    DialogAnswer cancel([](QDialog&) { return int(QDialog::Rejected); });
    // The last item is "Select". The index is computed from the count, because a custom item at
    // the top would move it.
    combo.ChooseItem(combo.count() - 1);
    QCOMPARE(combo.ColorValue(), TColor(0xFF0000));
}

// A label moves and sizes the box it belongs to when its own geometry, position or focus control
// changes, provided both have the same parent.
void TestInputControls::labelPlacesItsBox()
{
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    auto* box = new TkitoEdit(&parent);
    box->SetHeightAuto(false);
    box->setGeometry(0, 0, 120, 30);
    box->show();
    auto* label = new TkitoLabel(QStringLiteral("Name"), &parent);
    label->show();
    label->SetPosition(TkitoLabelPosition::wlpLeft);
    label->SetFocusOffset(2);
    label->SetFocusControl(box);
    label->setGeometry(10, 20, 80, 21);
    // The box starts where the label ends plus the offset, 10 + 80 + 2 = 92, takes the label's top
    // and height, and keeps its own width of 120.
    QCOMPARE(box->geometry(), QRect(92, 20, 120, 21));
    // Above its label the box and its side button together are as wide as the label.
    box->SetRightControl(true);
    label->SetPosition(TkitoLabelPosition::wlpTop);
    // Below the label: 20 + 21 + 2 = 43. The side button and its gap take 21 + 2 from the label's
    // width of 80, which leaves 57 for the box.
    QCOMPARE(box->geometry(), QRect(10, 43, 80 - (21 + 2), 21));
    // A box with another parent stays.
    QWidget other;
    other.show();
    auto* stranger = new TkitoEdit(&other);
    stranger->setGeometry(5, 5, 50, 21);
    label->SetFocusControl(stranger);
    // Moving the label is what would place the box. Positions count from the parent's corner, so
    // they would mean nothing to a box in another window.
    label->move(30, 30);
    QCOMPARE(stranger->geometry(), QRect(5, 5, 50, 21));
}

// A box managed by a layout is left where it is, since the layout would fight any other placement.
void TestInputControls::labelLeavesLaidOutBoxAlone()
{
    QWidget parent;
    auto* layout = new QHBoxLayout(&parent);
    auto* label = new TkitoLabel(QStringLiteral("Name"), &parent);
    auto* box = new TkitoEdit(&parent);
    layout->addWidget(box);
    parent.resize(300, 50);
    parent.show();
    // Taken after the window is shown, when the layout has given the box its place.
    const QRect laidOut = box->geometry();
    label->SetFocusControl(box);
    label->setGeometry(200, 20, 80, 21);
    QCOMPARE(box->geometry(), laidOut);
}

// The highlight of the label follows the focus of the box tied to it.
void TestInputControls::labelHighlightFollowsFocus()
{
    Form form;
    auto* label = new TkitoLabel(QStringLiteral("Name"), &form.window);
    label->SetAlive(true);
    form.box->SetLightLabel(label);
    // The box had the focus before it was tied to the label, so the test first leaves it to begin
    // from a known state.
    form.other->setFocus();
    QVERIFY(!label->Highlighted());
    form.box->setFocus();
    QVERIFY(label->Highlighted());
    form.other->setFocus();
    QVERIFY(!label->Highlighted());
}

// Typed letters gather into a search text that selects the matching item without regard to case,
// and Backspace shortens that text.
void TestInputControls::comboTypeAhead()
{
    TkitoComboBox combo;
    combo.addItems({QStringLiteral("gamma"), QStringLiteral("alpha"), QStringLiteral("al")});
    combo.SetSorted(true);
    // Without an edit field the keys serve the search instead of going into a text.
    combo.setEditable(false);
    QCOMPARE(combo.itemText(0), QStringLiteral("al"));
    QTest::keyClicks(&combo, QStringLiteral("ALPHA"));
    QCOMPARE(combo.currentText(), QStringLiteral("alpha"));
    // "ALPHA" shrinks to "AL", which now finds "al", the first in sorted order that begins with
    // it.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&combo, Qt::Key_Backspace);
    QCOMPARE(combo.currentText(), QStringLiteral("al"));
    QTest::keyClick(&combo, Qt::Key_Backspace);
    QTest::keyClick(&combo, Qt::Key_Backspace);
    // The last two letters are gone as well, and an empty search text selects nothing.
    QCOMPARE(combo.currentIndex(), -1);
}

// The arrows stop at the limits without a signal, do nothing while the box is read-only, and
// follow the kind of the value.
void TestInputControls::spinArrowsStopAtLimits()
{
    TkitoSpinEdit spin;
    spin.SetMinValue(1);
    spin.SetMaxValue(10);
    spin.SetValue(10);
    int changes = 0;
    connect(&spin, &TkitoSpinEdit::Changed, &spin, [&changes] { ++changes; });
    spin.UpClick();
    QCOMPARE(double(spin.Value()), 10.0);
    // The step at the limit changed nothing, so nothing is announced either.
    QCOMPARE(changes, 0);
    spin.DownClick();
    QCOMPARE(double(spin.Value()), 9.0);
    QCOMPARE(changes, 1);
    spin.setReadOnly(true);
    spin.DownClick();
    QCOMPARE(double(spin.Value()), 9.0);

    TkitoSpinEdit floats;
    floats.SetValueType(TValueType::vtFloat);
    floats.SetValue(0.5);
    floats.UpClick();
    // One step of 1 takes 0.5 to 1.5, shown with two decimals.
    QCOMPARE(floats.Edit()->text(), QStringLiteral("1.50"));
    floats.SetIncrement(2.5);
    floats.SetValueType(TValueType::vtInteger);
    // Going to the integer kind makes the step whole as well, 2.5 becoming 2.
    QCOMPARE(double(floats.Increment()), 2.0);
}

// Limits are applied on leaving the box and not while typing, because a number on its way in may
// pass through values outside them.
void TestInputControls::spinExitPullsIntoLimits()
{
    QWidget window;
    auto* spin = new TkitoSpinEdit(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    spin->SetMinValue(1);
    spin->SetMaxValue(10);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    spin->setFocus();
    spin->Edit()->selectAll();
    // The keys are sent to the spin box itself and have to reach its inner edit field.
    QTest::keyClicks(spin, QStringLiteral("2x5"));  // the letter is refused
    QCOMPARE(spin->Edit()->text(), QStringLiteral("25"));
    other->setFocus();
    // 25 is above the maximum of 10 and is pulled down to it as the focus leaves.
    QCOMPARE(spin->Edit()->text(), QStringLiteral("10"));
    spin->SetEditorEnabled(false);
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Backspace);
    QTest::keyClick(spin, Qt::Key_Down);
    // With typing switched off the arrow key still steps, from 10 to 9. Had Backspace worked, the
    // text would have been "1" and Down could not have led to 9.
    QCOMPARE(spin->Edit()->text(), QStringLiteral("9"));
}

// A text the box cannot read is the user's to mend: the arrows and leaving the box keep it, and
// a dialog's OK hears why it is refused.
void TestInputControls::spinKeepsATextItCannotRead()
{
    MessageRecorder boxes;
    TkitoSpinEdit spin;
    spin.SetValueType(TValueType::vtInt64);
    // The limits are as wide as the kind, so the refusals below come from a text that does not fit
    // into 64 bits and not from a narrower range.
    spin.SetMinValue(static_cast<long double>(std::numeric_limits<qint64>::min()));
    spin.SetMaxValue(static_cast<long double>(std::numeric_limits<qint64>::max()));
    spin.Edit()->setText(QStringLiteral("99999999999999999999"));
    // An unreadable text gives an empty optional and no message; the count of 1 further down shows
    // that neither this nor the arrow reported anything.
    QVERIFY(!spin.ReadValue());
    spin.UpClick();
    QCOMPARE(spin.Edit()->text(), QStringLiteral("99999999999999999999"));
    QVERIFY(!spin.ConfirmValue());
    QCOMPARE(spin.Edit()->text(), QStringLiteral("99999999999999999999"));
    QCOMPARE(boxes.messages.size(), 1);
    // The message quotes the refused text, so the user can see which entry is meant.
    QVERIFY2(boxes.messages.at(0).contains(QStringLiteral("\"99999999999999999999\"")), qPrintable(boxes.messages.at(0)));
    spin.Edit()->setText(QStringLiteral("-9223372036854775808"));
    QVERIFY(spin.ConfirmValue());
    // The smallest 64-bit value comes back exactly, to its last digit.
    QCOMPARE(qint64(*spin.ReadValue()), std::numeric_limits<qint64>::min());
    QCOMPARE(boxes.messages.size(), 1);
}

// Sets the silent reading apart from the confirming: ReadAs functions answer with an empty
// optional, while ConfirmValue tells the user why it says no.
void TestInputControls::typedBoxConfirmsItsValue()
{
    MessageRecorder boxes;
    Form form;
    form.box->SetValueKind(TValueKind::vkFloat);
    form.box->ShowMessage = false;
    // An exponent without digits, as left by someone who stopped typing halfway.
    form.box->setText(QStringLiteral("1e"));
    QVERIFY(!form.box->ReadAsFloat());
    // The refusal is shown even where the box's own messages are off.
    QVERIFY(!form.box->ConfirmValue());
    QCOMPARE(boxes.messages, QStringList{QStringLiteral("Enter float value!")});
    QCOMPARE(form.box->text(), QStringLiteral("1e"));
    form.box->setText(QStringLiteral("2.5"));
    QVERIFY(form.box->ConfirmValue());
    QCOMPARE(form.box->ReadAsFloat(), std::optional<double>(2.5));
    form.box->SetValueKind(TValueKind::vkInteger);
    // Twenty digits, more than a 64-bit integer can hold, so well-formed digits alone are not
    // enough.
    form.box->setText(QStringLiteral("99999999999999999999"));
    QVERIFY(!form.box->ReadAsInteger());
    QVERIFY(!form.box->ConfirmValue());
    form.box->setText(QString());
    // An empty text is confirmed here, where the box was not told that it must be filled.
    QVERIFY(form.box->ConfirmValue());
}

// Covers where the buttons stand and how the item index, the checked button and the signals keep
// in step through mouse, Space key and code.
void TestInputControls::radioGroupPlacementAndSpace()
{
    QWidget window;
    auto* group = new TkitoRadioGroup(&window);
    group->setGeometry(0, 0, 210, 100);
    group->SetColumns(2);
    group->SetItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four"),
                     QStringLiteral("five")});
    window.show();
    QCOMPARE(group->ItemIndex(), -1);
    // Five items in two columns make three rows, filled downwards: items 0 to 2 stand in the first
    // column at x 8, and items 3 and 4 in the second, 100 pixels further right.
    QCOMPARE(group->Button(2)->x(), 8);
    QCOMPARE(group->Button(3)->x(), 108);
    QCOMPARE(group->Button(3)->y(), group->Button(0)->y());
    int changes = 0;
    int clicks = 0;
    connect(group, &TkitoRadioGroup::Changed, group, [&changes] { ++changes; });
    connect(group, &TkitoRadioGroup::Clicked, group, [&clicks] { ++clicks; });
    // Clicked near the left edge, because the middle of a button wider than its caption may lie
    // outside the part that takes clicks.
    QTest::mouseClick(group->Button(1), Qt::LeftButton, {}, QPoint(6, group->Button(1)->height() / 2));
    QCOMPARE(group->ItemIndex(), 1);
    QCOMPARE(changes, 1);
    QCOMPARE(clicks, 1);
    group->Button(1)->setFocus();
    QTest::keyClick(group->Button(1), Qt::Key_Space);
    // Space on the chosen button neither clears it nor counts as a change.
    QVERIFY(group->Button(1)->isChecked());
    QCOMPARE(group->ItemIndex(), 1);
    QCOMPARE(changes, 1);
    group->Button(3)->setFocus();
    QTest::keyClick(group->Button(3), Qt::Key_Space);
    QCOMPARE(group->ItemIndex(), 3);
    QVERIFY(!group->Button(1)->isChecked());
    QCOMPARE(changes, 2);
    group->SetItemIndex(1);
    QCOMPARE(changes, 3);
    // Read here so that the comparison below concerns SetItemIndex alone, which signals a change
    // but no click.
    const int clicksBefore = clicks;
    group->SetItemIndex(7);
    // An index past the end falls back to the last item, here 4.
    QCOMPARE(group->ItemIndex(), 4);
    QVERIFY(group->Button(4)->isChecked());
    QVERIFY(!group->Button(1)->isChecked());
    QCOMPARE(changes, 4);
    QCOMPARE(clicks, clicksBefore);
    group->SetItemIndex(-5);
    // A negative index, whatever its size, means that no item is chosen and is stored as -1.
    QCOMPARE(group->ItemIndex(), -1);
    QVERIFY(!group->Button(4)->isChecked());
    group->SetItemIndex(4);
    group->SetItems({QStringLiteral("one"), QStringLiteral("two")});
    // Item 4 no longer exists after the list was cut to two, so the choice moves to the new last
    // item.
    QCOMPARE(group->ItemIndex(), 1);
    QCOMPARE(group->ButtonCount(), 2);
    group->SetColumns(20);
    // The number of columns is capped at 16.
    QCOMPARE(group->Columns(), 16);
}

// Ctrl+Z in the group goes back to the item chosen before, and a second Ctrl+Z returns to the one
// just undone.
void TestInputControls::radioGroupUndo()
{
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* group = new TkitoRadioGroup(&window);
    group->setGeometry(0, 40, 200, 100);
    group->SetItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    group->SetItemIndex(1);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Gives the focus to another widget first, so the group is really entered while item 1 is
    // chosen.
    before->setFocus();
    group->Button(1)->setFocus();
    int undos = 0;
    connect(group, &TkitoRadioGroup::Undone, group, [&undos] { ++undos; });
    QTest::mouseClick(group->Button(2), Qt::LeftButton, {}, QPoint(6, group->Button(2)->height() / 2));
    QCOMPARE(group->ItemIndex(), 2);
    QTest::keyClick(group->Button(2), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(group->ItemIndex(), 1);
    QCOMPARE(undos, 1);
    QTest::keyClick(group->Button(1), Qt::Key_Z, Qt::ControlModifier);
    // The undo is its own reverse: 1 to 2 by the click, back to 1, and to 2 again.
    QCOMPARE(group->ItemIndex(), 2);
}

// The form's height follows from the panels shown, and SelectDateTime and SelectDate both use this
// form and write the picked value through their reference argument.
void TestInputControls::calendarHeightsFollowPanels()
{
    TKtCalendarForm form;
    // ShowPanels only chooses the panels here; AdjustHeight has to follow before the height is
    // compared.
    form.ShowPanels(true, true);
    form.AdjustHeight();
    QCOMPARE(form.height(), 218);
    form.ShowPanels(true, false);
    form.AdjustHeight();
    // Without the second panel the form is 29 pixels lower, 218 - 189.
    QCOMPARE(form.height(), 189);
    form.ShowPanels(false, true);
    form.AdjustHeight();
    QCOMPARE(form.height(), 61);

    QString title;
    // Serves both calls below: it picks the same day and time, so the time must simply be dropped
    // where just a date is asked for.
    DialogAnswer pick([&title](QDialog& dialog) {
        auto* calendar = qobject_cast<TKtCalendarForm*>(&dialog);
        title = dialog.windowTitle();
        calendar->MonthE()->setSelectedDate(QDate(2024, 2, 29));
        calendar->TimeE()->setTime(QTime(8, 15));
        return int(QDialog::Accepted);
    });
    // The start value differs from the picked one in both day and time, so a result that was not
    // written back would be noticed.
    QDateTime moment(QDate(2024, 1, 1), QTime(12, 0));
    QVERIFY(SelectDateTime(nullptr, moment));
    QCOMPARE(moment, QDateTime(QDate(2024, 2, 29), QTime(8, 15)));
    QCOMPARE(title, QStringLiteral("Select date and time"));
    QDate day(2024, 1, 1);
    QVERIFY(SelectDate(nullptr, day, QStringLiteral("Due")));
    QCOMPARE(day, QDate(2024, 2, 29));
    QCOMPARE(title, QStringLiteral("Due"));
}

// The side button of a date box reads the text first. A text that is no date is reported and the
// calendar stays closed; otherwise the calendar opens on that day.
void TestInputControls::calendarButtonReadsAndWritesDate()
{
    MessageRecorder recorder;
    QDate shown;
    DialogAnswer pick([&shown](QDialog& dialog) {
        shown = qobject_cast<TKtCalendarForm*>(&dialog)->MonthE()->selectedDate();
        return int(QDialog::Accepted);
    });
    Form form;
    form.box->SetValueKind(TValueKind::vkDate);
    form.box->SetRightControl(true);
    form.box->SetDateSettings(DateFormatSettings::FromLocale(QLocale::c()).WithShortDateFormat(QStringLiteral("dd.MM.yyyy")));
    form.box->setText(QStringLiteral("31.02.2024"));
    form.box->ButtonClick();
    QCOMPARE(recorder.messages, QStringList{QStringLiteral("It is not date! Type it as 2025-02-28 or 28.02.2025.")});
    // The runner would have stored the calendar's selected day, so an invalid date shows that no
    // dialog was run.
    QVERIFY(!shown.isValid());
    form.box->setText(QStringLiteral("05.03.2024"));
    form.box->ButtonClick();
    // Read by the box's own format as 5 March; an order with the month first would give 3 May.
    QCOMPARE(shown, QDate(2024, 3, 5));
    // Accepted without picking another day, the date is written back in the same form.
    QCOMPARE(form.box->text(), QStringLiteral("05.03.2024"));
}

// Gives, for each end of the range, the pager button that leads out of it and the day just
// outside. QDate has no year 0, so the day before 0001-01-01 lies in the year -1.
void TestInputControls::calendarStopsAtFirstAndLastDay_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("beyond");
    QTest::newRow("first day") << QDate(1, 1, 1) << "qt_calendar_prevmonth" << QDate(-1, 12, 31);
    QTest::newRow("last day") << QDate(9999, 12, 31) << "qt_calendar_nextmonth" << QDate(10000, 1, 1);
}

// Tries to leave the range in two ways, by turning the page and by selecting a day outside, and
// expects month and day to stay.
void TestInputControls::calendarStopsAtFirstAndLastDay()
{
    QFETCH(QDate, start);
    QFETCH(QString, button);
    QFETCH(QDate, beyond);
    int shownYear = 0;
    int shownMonth = 0;
    DialogAnswer page([&](QDialog& dialog) {
        QCalendarWidget* month = qobject_cast<TKtCalendarForm*>(&dialog)->MonthE();
        // A mouse click needs a visible widget, and this runner stands in for whatever would
        // otherwise show the dialog.
        dialog.show();
        auto* pager = month->findChild<QToolButton*>(button);
        // The pager may be disabled at the end of the range or do nothing when clicked; either way
        // the page must not turn.
        if (pager && pager->isEnabled())
            QTest::mouseClick(pager, Qt::LeftButton);
        // Read before the selection below, which could turn the page by itself.
        shownYear = month->yearShown();
        shownMonth = month->monthShown();
        month->setSelectedDate(beyond);
        return int(QDialog::Accepted);
    });
    QDate day = start;
    QVERIFY(SelectDate(nullptr, day));
    QCOMPARE(shownYear, start.year());
    QCOMPARE(shownMonth, start.month());
    // The dialog was accepted after the attempt to select the day outside, and still hands back
    // the start day.
    QCOMPARE(day, start);
}

void TestInputControls::inputQueryUsesTypedBox()
{
    // Installed by hand and not through a recorder, because this box has to be filled in before it
    // is answered with OK.
    MessageBoxRunner previous = setMessageBoxRunner([](TMessageForm& form) {
        auto* edit = form.findChild<TkitoEdit*>(QStringLiteral("Edit"));
        // Without the typed edit field the query is cancelled, and the check of accepted fails.
        if (!edit)
            return ModalResult::Cancel;
        edit->setText(QStringLiteral("NEW_NAME"));
        return ModalResult::OK;
    });
    QString value = QStringLiteral("old");
    const bool accepted = KtInputQuery(QStringLiteral("Caption"), QStringLiteral("Name"), value);
    // Restored before the checks, since a failed one would return and leave this runner in place
    // for the following tests.
    setMessageBoxRunner(std::move(previous));
    QVERIFY(accepted);
    QCOMPARE(value, QStringLiteral("NEW_NAME"));
}

// Unlike the single-line box, this one keeps Return and Escape to itself: Return starts a new line
// although there is a default button, and Escape leaves the dialog open.
void TestInputControls::multiLineKeepsKeysAndFormatsLines()
{
    QDialog dialog;
    auto* memo = new TkitoMultiLineEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.show();
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("12"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("34"));
    QTest::keyClick(memo, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The line break proves that Return went into the text.
    QCOMPARE(memo->toPlainText(), QStringLiteral("12\n34"));
    memo->SetDisplayFormat(QStringLiteral("0-0;0"));
    // Called once for each line, after the format: "12" becomes "1-2" and then ">1-2".
    memo->OnGetDisplayText = [](QString& line) { line.prepend(QLatin1Char('>')); };
    QCOMPARE(memo->GetDisplayText(), QStringLiteral(">1-2\n>3-4"));
    int undos = 0;
    connect(memo, &TkitoMultiLineEdit::Undone, &dialog, [&undos] { ++undos; });
    QTest::keyClick(memo, Qt::Key_Backspace, Qt::AltModifier);
    QCOMPARE(undos, 1);
    // How much a single undo takes back is left open; the text just has to differ.
    QVERIFY(memo->toPlainText() != QStringLiteral("12\n34"));
}

// The item height follows the larger of text and picture, and the picture of an item is chosen by
// a callback that fills in an image index.
void TestInputControls::imageComboHeightAndImages()
{
    TkitoImageComboBox combo;
    combo.addItems({QStringLiteral("connected"), QStringLiteral("disconnected")});
    const int textHeight = combo.GetItemHeight();
    // One pixel more than the font's height, and at least 9.
    QCOMPARE(textHeight, qMax(9, combo.fontMetrics().height() + 1));
    QPixmap picture(16, 40);
    picture.fill(Qt::red);
    combo.SetImages({picture, picture});
    // The picture's 40 pixels plus 2, which is more than the text needs.
    QCOMPARE(combo.GetItemHeight(), 42);
    // Images alone give an item no picture; without a callback the index is -1, meaning none.
    QCOMPARE(combo.GetImageIndex(1), -1);
    combo.OnGetImageIndex = [](TkitoImageComboBox*, int item, int& image) { image = item == 0 ? 0 : 1; };
    QCOMPARE(combo.GetImageIndex(1), 1);
    // The same height has to reach the drop-down list, which asks the item data for it.
    QCOMPARE(combo.itemData(0, Qt::SizeHintRole).toSize().height(), 42);

    // The closed box shows the chosen item's picture; an item without one shows none.
    const auto showsRed = [&combo] {
        // Paints the closed box into an image and looks for pure red, the colour the test pictures
        // are filled with.
        const QImage shot = combo.grab().toImage();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) == QColor(Qt::red))
                    return true;
        return false;
    };
    // High enough for the whole picture of 40 pixels.
    combo.resize(220, 50);
    combo.setCurrentIndex(0);
    QVERIFY(showsRed());
    // Assigning a callback does not tell the combo box that its picture changed, so the test asks
    // for a repaint itself.
    combo.OnGetImageIndex = [](TkitoImageComboBox*, int, int& image) { image = -1; };
    combo.update();
    QVERIFY(!showsRed());
}

// Supplies main() with the application object that widgets need. The generated file is included
// after it because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestInputControls)
#include "tst_InputControls.moc"
