/*
 * Tests the program's message boxes: their buttons, keys, layout and position, and the answers
 * they give when the program or the work they ask about ends. Many tests install a runner, a
 * function that receives the finished form in place of the modal loop, inspects or clicks it and
 * returns the result. Others build a form directly and send it keys, and a few let the real modal
 * loop run while a timer acts from within it. Settings shared by the whole application, such as
 * the font or the ending flag, are put back where a later test would notice them.
 */
#include "kito/ui/MessageBoxes.h"
#include "kito/ProgramEnding.h"
#include "kito/QuestionSubject.h"
#include "kito/ui/KtVCLUtils.h"
#include "kito/ui/TMessageForm.h"
#include "kito/ui/TkitoCheckBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace kito;

namespace {

// Installs a runner for the test's lifetime and restores the previous one afterwards.
class RunnerGuard {
public:
    // Installing a runner hands back the one before it, which the destructor puts in place again.
    // Declare the guard after the locals its runner captures by reference, so that the runner is
    // gone before they are.
    explicit RunnerGuard(MessageBoxRunner runner) : m_previous(setMessageBoxRunner(std::move(runner))) {}
    ~RunnerGuard() { setMessageBoxRunner(std::move(m_previous)); }

private:
    MessageBoxRunner m_previous;
};

QStringList buttonNames(const TMessageForm& form)
{
    // The order of the child list need not be the order on screen, so the buttons are sorted from
    // left to right by x. An entry then reads like "Yes=&Yes", the object name before the caption.
    QList<QPushButton*> buttons = form.findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    QStringList names;
    for (const QPushButton* button : buttons)
        names << button->objectName() + QLatin1Char('=') + button->text();
    return names;
}

// Shows the box, presses a key and answers the box's result (-1 when it stayed open).
int resultOfKey(TMessageForm& form, Qt::Key key)
{
    form.show();
    // The key goes to the form itself and not to a focused button, so this tests how the box as a
    // whole handles Enter and Escape.
    QTest::keyClick(&form, key);
    return form.isVisible() ? -1 : form.result();
}

} // namespace

class MessageBoxesTest : public QObject {
    Q_OBJECT
private slots:
    void buttonsCaptionsAndKeys_data();
    void buttonsCaptionsAndKeys();
    void captionsFollowTheType();
    void checkBoxStateIsWrittenBack();
    void emptyCheckCaptionLeavesFlagAlone();
    void checkBoxCaptionIsShownWhole_data();
    void checkBoxCaptionIsShownWhole();
    void customBoxAnswersOneBasedIndex();
    void customBoxLongCaptionWidensAllButtons();
    void enterOnTheFocusedButtonIsTheDefault();
    void inputQueryKeepsValueOnCancel();
    void positionSetsOnlyGivenEdges();
    void boxOpensOverItsWindow();
    void titleIsShownWhole_data();
    void titleIsShownWhole();
    void textIsShownWhole_data();
    void textIsShownWhole();
    void errorBoxRestoresArrowCursor();
    void delayCallsBackWithoutWaiting();
    void pageSelectionTellsItsListeners();
    void ownerFormAndColours();
    void reopenGivesControlsBackWhenItFails();
    void endingAnswersWithoutShowingTheBox_data();
    void endingAnswersWithoutShowingTheBox();
    void endingAnswersTheBoxThatIsOpen();
    void questionGoesWithItsWork_data();
    void questionGoesWithItsWork();
    void questionOnScreenClosesWhenItsWorkEnds();
    void boxBringsItsSubjectToTheFront();
};

void MessageBoxesTest::buttonsCaptionsAndKeys_data()
{
    QTest::addColumn<unsigned>("buttons");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("enter");
    QTest::addColumn<int>("escape");
    QTest::newRow("yes no") << MsgDlgBtn::YesNo << QStringList{"Yes=&Yes", "No=&No"} << 6 << 7;
    QTest::newRow("yes no cancel") << MsgDlgBtn::YesNoCancel
                                   << QStringList{"Yes=&Yes", "No=&No", "Cancel=Cancel"} << 6 << 2;
    QTest::newRow("ok cancel") << MsgDlgBtn::OKCancel << QStringList{"OK=OK", "Cancel=Cancel"} << 1 << 2;
    // With a single button both keys give the same answer, so Escape on a box that has just OK
    // returns 1 as well.
    QTest::newRow("ok") << MsgDlgBtn::OK << QStringList{"OK=OK"} << 1 << 1;
    // There is neither a Cancel nor a No for Escape to stand for, so the box has to stay open,
    // which resultOfKey reports as -1.
    QTest::newRow("abort retry ignore")
        << (MsgDlgBtn::Abort | MsgDlgBtn::Retry | MsgDlgBtn::Ignore)
        << QStringList{"Abort=A&bort", "Retry=&Repeat", "Ignore=S&kip"} << 4 << -1;
    // The expected names also fix the order of the buttons, which differs from the order of the
    // flags here. None of them answers Enter, so that key leaves the box open, while Escape finds
    // the No button.
    QTest::newRow("all kinds")
        << (MsgDlgBtn::All | MsgDlgBtn::NoToAll | MsgDlgBtn::YesToAll | MsgDlgBtn::No)
        << QStringList{"No=&No", "All=&All", "NoToAll=No &for all", "YesToAll=Yes for A&ll"} << -1 << 7;
}

void MessageBoxesTest::buttonsCaptionsAndKeys()
{
    QFETCH(unsigned, buttons);
    QFETCH(QStringList, expected);
    QFETCH(int, enter);
    QFETCH(int, escape);
    {
        std::unique_ptr<TMessageForm> form(KtCreateMessageDialog(QStringLiteral("Text"), MsgDlgType::Confirmation,
                                                                 buttons));
        QCOMPARE(buttonNames(*form), expected);
        QCOMPARE(resultOfKey(*form, Qt::Key_Return), enter);
    }
    // A second form is needed because the first one may already have been closed by Enter and
    // holds that result.
    std::unique_ptr<TMessageForm> form(KtCreateMessageDialog(QStringLiteral("Text"), MsgDlgType::Confirmation, buttons));
    QCOMPARE(resultOfKey(*form, Qt::Key_Escape), escape);
}

void MessageBoxesTest::captionsFollowTheType()
{
    QApplication::setApplicationDisplayName(QStringLiteral("Nox Orvandale"));
    const std::pair<MsgDlgType, QString> cases[] = {
        {MsgDlgType::Warning, QStringLiteral("Warning")},   {MsgDlgType::Error, QStringLiteral("Error")},
        {MsgDlgType::Information, QStringLiteral("Information")},
        {MsgDlgType::Confirmation, QStringLiteral("Question")}, {MsgDlgType::Custom, QStringLiteral("Nox Orvandale")},
    };
    for (const auto& [type, caption] : cases) {
        std::unique_ptr<TMessageForm> form(KtCreateMessageDialog(QStringLiteral("x"), type, MsgDlgBtn::OK));
        QCOMPARE(form->windowTitle(), caption);
        // A custom box has no icon and takes the application's display name as its title; the
        // other types have both an icon and a title of their own.
        QCOMPARE(form->findChild<QWidget*>(QStringLiteral("Image")) != nullptr, type != MsgDlgType::Custom);
        QVERIFY(form->findChild<QWidget*>(QStringLiteral("Message")));
    }
}

void MessageBoxesTest::checkBoxStateIsWrittenBack()
{
    // Plays the user: flips the check box, then presses Cancel. The flag must come back changed
    // even though the question itself was cancelled.
    RunnerGuard guard([](TMessageForm& form) {
        form.checkBox()->setChecked(!form.checkBox()->isChecked());
        form.findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
        return form.result();
    });
    bool checked = false;
    const int result = KtMessageDlgCheck(QStringLiteral("Quit?"), MsgDlgType::Confirmation, MsgDlgBtn::OKCancel, 0,
                                         QStringLiteral("Quit without questions"), checked);
    QCOMPARE(result, int(ModalResult::Cancel));
    QVERIFY(checked);
}

void MessageBoxesTest::checkBoxCaptionIsShownWhole_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::newRow("default font") << 0;
    QTest::newRow("14 pt") << 14;
}

// A short question with a longer check box caption (the editors' save question).
void MessageBoxesTest::checkBoxCaptionIsShownWhole()
{
    QFETCH(int, pointSize);
    const QFont before = QApplication::font();
    if (pointSize > 0) {
        QFont font = before;
        font.setPointSize(pointSize);
        QApplication::setFont(font);
    }
    // A default rectangle is invalid, so the validity check below fails if the box had no check
    // box at all.
    QRect check;
    int needed = 0;
    int formWidth = 0;
    RunnerGuard guard([&](TMessageForm& form) {
        if (TkitoCheckBox* box = form.checkBox()) {
            check = box->geometry();
            needed = box->sizeHint().width();
        }
        formWidth = form.width();
        return int(ModalResult::No);
    });
    bool checked = false;
    KtMessageDlgCheck(QStringLiteral("GEN_ID: Save changes?"), MsgDlgType::Confirmation, MsgDlgBtn::YesNo, 0,
                      QStringLiteral("Compile without questions"), checked);
    // Restored before the checks, because a failing check returns at once and would leave the
    // larger font to the tests that follow.
    QApplication::setFont(before);
    QVERIFY(check.isValid());
    QVERIFY2(check.width() >= needed, qPrintable(QStringLiteral("%1 < %2").arg(check.width()).arg(needed)));
    QVERIFY2(check.right() < formWidth, qPrintable(QStringLiteral("%1 >= %2").arg(check.right()).arg(formWidth)));
}

void MessageBoxesTest::emptyCheckCaptionLeavesFlagAlone()
{
    // Starts as true, so it can become false only if the runner really ran and found no check box.
    bool sawCheckBox = true;
    RunnerGuard guard([&sawCheckBox](TMessageForm& form) {
        sawCheckBox = form.checkBox() != nullptr;
        return int(ModalResult::OK);
    });
    bool checked = true;
    KtMessageDlgCheck(QStringLiteral("x"), MsgDlgType::Information, MsgDlgBtn::OK, 0, {}, checked);
    QVERIFY(!sawCheckBox);
    QVERIFY(checked);
}

void MessageBoxesTest::customBoxAnswersOneBasedIndex()
{
    const QStringList captions{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
    std::unique_ptr<TMessageForm> form(KtCreateCustomDialog(QStringLiteral("Pick"), MsgDlgType::Custom, captions));
    // Enter answers 2, so the second of the three captions is the default, and Escape gives 0,
    // which no button uses because the answers count from one.
    QCOMPARE(resultOfKey(*form, Qt::Key_Return), 2);
    form.reset(KtCreateCustomDialog(QStringLiteral("Pick"), MsgDlgType::Custom, captions));
    QCOMPARE(resultOfKey(*form, Qt::Key_Escape), 0);
    RunnerGuard guard([](TMessageForm& f) {
        QList<QPushButton*> buttons = f.findChildren<QPushButton*>();
        std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
        // List position 2 is the third button from the left, which the box must answer as 3.
        buttons.at(2)->click();
        return f.result();
    });
    QCOMPARE(KtMessageDlgCustom(QStringLiteral("Pick"), MsgDlgType::Custom, captions), 3);
}

// Enter as a person presses it goes to the button that has the focus when the box opens: that
// is the default button, in a custom box whose default is not the first one too.
void MessageBoxesTest::enterOnTheFocusedButtonIsTheDefault()
{
    const QStringList captions{QStringLiteral("&Reload"), QStringLiteral("Cancel"), QStringLiteral("&Overwrite")};
    std::unique_ptr<TMessageForm> form(KtCreateCustomDialog(QStringLiteral("Pick"), MsgDlgType::Warning, captions));
    form->show();
    // A button gets the focus only once its window is active, so without this wait focusWidget
    // could still be null.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    QCOMPARE(qobject_cast<QPushButton*>(focused)->text(), QStringLiteral("Cancel"));
    // Sent to the focused button, unlike in resultOfKey, because a button may handle Enter before
    // the form sees it. Cancel is the second caption, hence the result 2.
    QTest::keyClick(focused, Qt::Key_Return);
    QVERIFY(!form->isVisible());
    QCOMPARE(form->result(), 2);
}

void MessageBoxesTest::customBoxLongCaptionWidensAllButtons()
{
    std::unique_ptr<TMessageForm> narrow(
        KtCreateCustomDialog(QStringLiteral("x"), MsgDlgType::Custom, {QStringLiteral("A"), QStringLiteral("B")}));
    std::unique_ptr<TMessageForm> wide(KtCreateCustomDialog(
        QStringLiteral("x"), MsgDlgType::Custom,
        {QStringLiteral("A"), QStringLiteral("A very long caption that needs room")}));
    const auto widths = [](const TMessageForm& form) {
        QList<int> result;
        for (const QPushButton* button : form.findChildren<QPushButton*>())
            result << button->width();
        return result;
    };
    const QList<int> wideWidths = widths(*wide);
    // The short caption's button grows along with the long one's, so the two stay equal; the
    // comparison with the narrow box shows that both really became wider.
    QCOMPARE(wideWidths.first(), wideWidths.last());
    QVERIFY(wideWidths.first() > widths(*narrow).first());
}

void MessageBoxesTest::inputQueryKeepsValueOnCancel()
{
    int maxLength = 0;
    // Types a new text and then cancels, so the edit and the caller's value differ at the moment
    // the box closes. The value may be written back only on acceptance.
    RunnerGuard guard([&maxLength](TMessageForm& form) {
        auto* edit = form.findChild<QLineEdit*>();
        maxLength = edit->maxLength();
        edit->setText(QStringLiteral("changed"));
        form.findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
        return form.result();
    });
    QString value = QStringLiteral("original");
    QVERIFY(!KtInputQuery(QStringLiteral("Caption"), QStringLiteral("Prompt"), value));
    QCOMPARE(value, QStringLiteral("original"));
    QCOMPARE(maxLength, 255);
}

void MessageBoxesTest::positionSetsOnlyGivenEdges()
{
    QPoint shownAt;
    QPoint centred;
    RunnerGuard guard([&shownAt](TMessageForm& form) {
        shownAt = form.pos();
        return int(ModalResult::OK);
    });
    // With -1 for both edges the box stays where it is placed by default. The second call gives x
    // = 10 and leaves y at -1, so only the x position may change.
    KtMessageDlgPos(QStringLiteral("x"), MsgDlgType::Information, MsgDlgBtn::OK, 0, -1, -1);
    centred = shownAt;
    KtMessageDlgPos(QStringLiteral("x"), MsgDlgType::Information, MsgDlgBtn::OK, 0, 10, -1);
    QCOMPARE(shownAt, QPoint(10, centred.y()));
}

void MessageBoxesTest::boxOpensOverItsWindow()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Owner"));
    window.setGeometry(40, 60, 500, 300);
    window.show();
    window.activateWindow();
    // ShowErrorMsg is not told which window it belongs to, so the window has to be active before
    // the box can be expected over it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QPoint boxCentre;
    RunnerGuard guard([&boxCentre](TMessageForm& form) {
        boxCentre = form.geometry().center();
        return int(ModalResult::OK);
    });
    ShowErrorMsg(QStringLiteral("Over the window, not the screen."));
    const QPoint windowCentre = window.frameGeometry().center();
    // The horizontal and vertical distances are added and may come to 4 pixels, which leaves room
    // for rounding.
    QVERIFY2((boxCentre - windowCentre).manhattanLength() <= 4,
             qPrintable(QStringLiteral("box at %1,%2, window at %3,%4")
                            .arg(boxCentre.x()).arg(boxCentre.y()).arg(windowCentre.x()).arg(windowCentre.y())));
}

void MessageBoxesTest::titleIsShownWhole_data()
{
    QTest::addColumn<int>("kind"); // 0 information box, 1 own caption, 2 input query, 3 question
    QTest::addColumn<QString>("title");
    // For kinds 0 and 3 the title is the one the box chooses by itself; kinds 1 and 2 pass the
    // title in.
    QTest::newRow("information") << 0 << QStringLiteral("Information");
    QTest::newRow("question") << 3 << QStringLiteral("Question");
    QTest::newRow("own caption") << 1 << QStringLiteral("Database Properties of a long alias");
    QTest::newRow("input query") << 2 << QStringLiteral("Rename the query tab of this SQL editor");
}

void MessageBoxesTest::titleIsShownWhole()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    // The window system shows the title followed by the program's name.
    const QString previousName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Nox Orvandale"));
    // Runs on each way out of the test, including a failed check, so the name does not leak into
    // later tests.
    const auto restoreName = qScopeGuard([&previousName] { QGuiApplication::setApplicationDisplayName(previousName); });
    int width = 0;
    QString shownTitle;
    RunnerGuard guard([&](TMessageForm& form) {
        // The width is measured inside the runner, as the form may no longer exist once the call
        // returns. A message label that reaches past the form's edge turns the width into -1,
        // which fails the final comparison.
        width = form.width();
        shownTitle = form.windowTitle();
        const auto* message = form.findChild<QLabel*>(QStringLiteral("Message"));
        // The content stays inside the wider box.
        if (message && message->geometry().right() > form.width())
            width = -1;
        return int(ModalResult::Cancel);
    });
    QString value;
    if (kind == 0)
        ShowInfoMsg(QStringLiteral("Done."));
    else if (kind == 1)
        KtMessageDlgCaption(title, QStringLiteral("Done."), MsgDlgType::Information, MsgDlgBtn::OK);
    else if (kind == 2)
        KtInputQuery(title, QStringLiteral("Name:"), value);
    else
        AskYesNo(QStringLiteral("V1: Save changes?"));
    QCOMPARE(shownTitle, title);
    // Bold text in the title bar font stands in for the real title, whose font belongs to the
    // window system. The 100 pixels added below cover the icon and the buttons.
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    // Beside the title the window system puts its menu icon and three buttons.
    const QString shown = title + QStringLiteral(" \u2014 Nox Orvandale");
    QVERIFY2(width >= QFontMetrics(bold).horizontalAdvance(shown) + 100, qPrintable(QString::number(width)));
}

// The message label is as tall as its text needs at its width: no line is cut off, tabs
// included (a server's report aligns its figures with them).
void MessageBoxesTest::textIsShownWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("validation summary") << QStringLiteral("Summary of validation errors\n\tNumber of data page errors\t: 4");
    QTest::newRow("tabs in every line") << QStringLiteral("a\tb\tc\n\t\t\tNumber of record level errors\t: 12\n\tend");
    QTest::newRow("long line") << QString(40, QLatin1Char('w')).append(QLatin1Char(' ')).repeated(8);
    QTest::newRow("a name holding a CR") << QStringLiteral("Are you sure to drop table \"T\rCR\"?");
    QTest::newRow("CR LF line breaks") << QStringLiteral("first\r\nsecond\r\nthird");
}

void MessageBoxesTest::textIsShownWhole()
{
    QFETCH(QString, text);
    // The starting values 0 and -1 make the height check fail if the message label is never found.
    int needed = 0;
    int height = -1;
    QString shown;
    RunnerGuard guard([&](TMessageForm& form) {
        if (const auto* message = form.findChild<QLabel*>(QStringLiteral("Message"))) {
            needed = message->heightForWidth(message->width());
            height = message->height();
            shown = message->text();
        }
        return int(ModalResult::OK);
    });
    ShowErrorMsg(text);
    QVERIFY2(needed <= height, qPrintable(QStringLiteral("needs %1, has %2").arg(needed).arg(height)));
    // Whitespace is collapsed on both sides, so the box may replace tabs and line breaks to lay
    // the text out, but it must not lose or change a word. A CR inside a name compares as a space.
    QCOMPARE(shown.simplified(), text.simplified());
}

void MessageBoxesTest::errorBoxRestoresArrowCursor()
{
    // Starts with a shape that neither the test nor the box sets, so an arrow seen afterwards must
    // come from the runner.
    Qt::CursorShape shapeDuringBox = Qt::BusyCursor;
    RunnerGuard guard([&shapeDuringBox](TMessageForm&) {
        shapeDuringBox = QGuiApplication::overrideCursor()->shape();
        return int(ModalResult::OK);
    });
    // The program is busy when the error comes up. The box has to put an arrow over this wait
    // cursor while it is open, and the test then removes its own.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QCOMPARE(ShowErrorMsg(QStringLiteral("failed")), int(ModalResult::OK));
    QGuiApplication::restoreOverrideCursor();
    QCOMPARE(shapeDuringBox, Qt::ArrowCursor);
}

void MessageBoxesTest::delayCallsBackWithoutWaiting()
{
    QWidget context;
    int calls = 0;
    Delay(30, &context, [&calls] { ++calls; });
    // Delay returns at once; the call comes from the event loop.
    QCOMPARE(calls, 0);
    QTRY_COMPARE(calls, 1);
    auto gone = std::make_unique<QObject>();
    // The receiver is destroyed before the event loop gets to run the call, so the call must be
    // dropped. The wait that follows gives a wrongly kept call the time to show up.
    Delay(0, gone.get(), [&calls] { ++calls; });
    gone.reset();
    QTest::qWait(20);
    QCOMPARE(calls, 1);
}

void MessageBoxesTest::pageSelectionTellsItsListeners()
{
    QCOMPARE(GetActivePageIndex(nullptr), -1);
    QTabWidget pages;
    QCOMPARE(GetActivePageIndex(&pages), -1);
    pages.addTab(new QWidget, QStringLiteral("one"));
    pages.addTab(new QWidget, QStringLiteral("two"));
    QList<int> told;
    QObject::connect(&pages, &QTabWidget::currentChanged, [&told](int index) { told << index; });
    SetActivePageIndex(&pages, 1);
    SetActivePageIndex(&pages, 1);
    SetActivePageIndex(&pages, 5);
    QCOMPARE(GetActivePageIndex(&pages), 1);
    // The first entry comes from the change to page 1. The second comes from selecting page 1
    // again, for which QTabWidget alone would send nothing. Index 5 is out of range and must leave
    // both the page and the listeners alone.
    QCOMPARE(told, (QList<int>{1, 1}));
}

void MessageBoxesTest::ownerFormAndColours()
{
    QWidget window;
    auto* panel = new QWidget(&window);
    auto* edit = new QLineEdit(panel);
    // The search goes up through the panel to the top-level window; a window is its own owner
    // form, and null gives null.
    QCOMPARE(GetOwnerForm(edit), &window);
    QCOMPARE(GetOwnerForm(&window), &window);
    QCOMPARE(GetOwnerForm(nullptr), nullptr);
    QPalette palette = panel->palette();
    palette.setColor(panel->backgroundRole(), Qt::darkCyan);
    panel->setPalette(palette);
    QCOMPARE(GetParentColor(edit), QColor(Qt::darkCyan));
    QCOMPARE(GetControlColor(panel), QColor(Qt::darkCyan));
    // A window without a parent falls back to its own colour, and a null control to the
    // application's button colour.
    QCOMPARE(GetParentColor(&window), GetControlColor(&window));
    QCOMPARE(GetControlColor(nullptr), QApplication::palette().color(QPalette::Button));
    QVERIFY(!LoadCursorByName(QStringLiteral("no such cursor")));
    SetComponentStateWord(edit, 0x42);
    QCOMPARE(ComponentStateWord(edit), quint16(0x42));
}

void MessageBoxesTest::reopenGivesControlsBackWhenItFails()
{
    QLineEdit edit;
    // Disabled before the call, so it must still be disabled afterwards: the controls get back
    // their former state and are not simply all enabled.
    QLineEdit alreadyOff;
    alreadyOff.setEnabled(false);
    bool sawDisabled = false;
    bool sawWaitCursor = false;
    // The states are noted inside the callback, because by the time the exception arrives here the
    // controls and the cursor must already be restored.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, ReopenDataSet({&edit, &alreadyOff}, [&] {
        sawDisabled = !edit.isEnabled();
        sawWaitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        throw std::runtime_error("query failed");
    }));
    QVERIFY(sawDisabled);
    QVERIFY(sawWaitCursor);
    QVERIFY(edit.isEnabled());
    QVERIFY(!alreadyOff.isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void MessageBoxesTest::endingAnswersWithoutShowingTheBox_data()
{
    QTest::addColumn<unsigned>("buttons");
    QTest::addColumn<int>("answer");
    // No declines and lets the work that asked go on; without it, what Esc gives.
    QTest::newRow("yes no") << MsgDlgBtn::YesNo << int(ModalResult::No);
    QTest::newRow("yes no cancel") << MsgDlgBtn::YesNoCancel << int(ModalResult::No);
    QTest::newRow("ok cancel") << MsgDlgBtn::OKCancel << int(ModalResult::Cancel);
    QTest::newRow("ok") << MsgDlgBtn::OK << int(ModalResult::OK);
    // None of the three is a No or a Cancel, so the answer is None and not one of the buttons.
    QTest::newRow("abort retry ignore") << (MsgDlgBtn::Abort | MsgDlgBtn::Retry | MsgDlgBtn::Ignore)
                                        << int(ModalResult::None);
}

void MessageBoxesTest::endingAnswersWithoutShowingTheBox()
{
    QFETCH(unsigned, buttons);
    QFETCH(int, answer);
    int shown = 0;
    // Should never run. The counter would reveal a box that is shown after all.
    RunnerGuard guard([&shown](TMessageForm& form) {
        ++shown;
        form.findChild<QPushButton*>()->click();
        return form.result();
    });
    setProgramEnding(true);
    // The flag applies to the whole program, so it has to be cleared even when a check fails;
    // otherwise later tests would get answers without a box.
    const auto notEnding = qScopeGuard([] { setProgramEnding(false); });
    QCOMPARE(KtMessageDlg(QStringLiteral("Go on?"), MsgDlgType::Confirmation, buttons, 0), answer);
    bool checked = false;
    QCOMPARE(KtMessageDlgCheck(QStringLiteral("Go on?"), MsgDlgType::Confirmation, buttons, 0,
                               QStringLiteral("Without questions"), checked),
             answer);
    // The check box is part of a box that never appeared, so the caller's flag must stay as it
    // was.
    QVERIFY(!checked);
    // A custom box has no standard No button to fall back on, so it gives 0, the same as Escape.
    QCOMPARE(KtMessageDlgCustom(QStringLiteral("Pick"), MsgDlgType::Custom, {QStringLiteral("One"), QStringLiteral("Two")}),
             0);
    QString value = QStringLiteral("original");
    QVERIFY(!KtInputQuery(QStringLiteral("Caption"), QStringLiteral("Prompt"), value));
    QCOMPARE(value, QStringLiteral("original"));
    QCOMPARE(shown, 0);
}

void MessageBoxesTest::endingAnswersTheBoxThatIsOpen()
{
    // The box runs its own loop, as it does for the user; the ending comes while it waits.
    bool openWhenEnding = false;
    QTimer ending;
    // Each tick looks for an open message box and does nothing until there is one. It runs inside
    // the box's own loop, since no runner is installed here.
    connect(&ending, &QTimer::timeout, this, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!qobject_cast<TMessageForm*>(box))
            return;
        ending.stop();
        openWhenEnding = box->isVisible();
        // The flag is set before the open box is answered, so a question asked as a result of that
        // answer would get its own answer without opening a box.
        setProgramEnding(true);
        AnswerOpenMessageBoxes();
    });
    ending.start(10);
    const auto notEnding = qScopeGuard([] { setProgramEnding(false); });
    QCOMPARE(AskYesNoCancel(QStringLiteral("Save changes?")), int(ModalResult::No));
    QVERIFY(openWhenEnding);
    QVERIFY(!QApplication::activeModalWidget());
}

// A question about work that runs stands only while the work does: never shown for work that has
// ended, gone when the work ends under it (whatever the answer would have been), and otherwise
// answered as the user answers.
void MessageBoxesTest::questionGoesWithItsWork_data()
{
    QTest::addColumn<bool>("endedBefore");
    QTest::addColumn<bool>("endsWhileAsked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("expected");
    // The last column is what the caller gets. The work being over outweighs the button: even a
    // Yes given afterwards comes back as Withdrawn, so the caller does not stop something that has
    // already ended.
    QTest::newRow("ended before the question") << true << false << int(ModalResult::Yes) << int(ModalResult::Withdrawn);
    QTest::newRow("ends under it, left unanswered") << false << true << int(ModalResult::No) << int(ModalResult::Withdrawn);
    QTest::newRow("ends under it, then Yes") << false << true << int(ModalResult::Yes) << int(ModalResult::Withdrawn);
    QTest::newRow("runs on, Yes") << false << false << int(ModalResult::Yes) << int(ModalResult::Yes);
    QTest::newRow("runs on, No") << false << false << int(ModalResult::No) << int(ModalResult::No);
}

void MessageBoxesTest::questionGoesWithItsWork()
{
    QFETCH(bool, endedBefore);
    QFETCH(bool, endsWhileAsked);
    QFETCH(int, answer);
    QFETCH(int, expected);
    // Both the runner and the condition passed to AskYesNoWhile use this variable, so changing it
    // in the runner is how the work ends.
    bool running = !endedBefore;
    int shown = 0;
    bool wentByItself = false;
    const RunnerGuard guard([&](TMessageForm& form) {
        ++shown;
        if (endsWhileAsked) {
            running = false;
            // Nobody answers: the box waits, as it does on the screen.
            wentByItself = QTest::qWaitFor([&form] { return form.withdrawn(); }, 10000);
        }
        return answer;
    });
    // Nothing signals that the work has ended, so the box must ask the condition again while it is
    // open. It must also ask once beforehand, since in the first row the box may not appear at
    // all.
    QCOMPARE(AskYesNoWhile(QStringLiteral("The export is running. Stop it?"), [&running] { return running; }), expected);
    QCOMPARE(shown, endedBefore ? 0 : 1);
    QCOMPARE(wentByItself, endsWhileAsked);
}

void MessageBoxesTest::questionOnScreenClosesWhenItsWorkEnds()
{
    // The box runs its own loop, as it does for the user; the work ends while it waits.
    bool running = true;
    bool openWhenEnded = false;
    QTimer ending;
    connect(&ending, &QTimer::timeout, this, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!qobject_cast<TMessageForm*>(box))
            return;
        ending.stop();
        openWhenEnded = box->isVisible();
        // Only the variable changes and the box is not touched, so closing has to come from the
        // box's own check of the condition.
        running = false;
    });
    ending.start(10);
    QCOMPARE(AskYesNoWhile(QStringLiteral("The backup is still running. Stop it and close?"), [&running] { return running; }),
             int(ModalResult::Withdrawn));
    QVERIFY(openWhenEnded);
    QVERIFY(!QApplication::activeModalWidget());
}

// While a command asks several windows in turn, each box first brings the window it is about to
// the front; outside such a round nothing is moved.
void MessageBoxesTest::boxBringsItsSubjectToTheFront()
{
    // Answers each box at once; what matters here is which subjects were brought forward, not what
    // was answered.
    const RunnerGuard guard([](TMessageForm&) { return int(ModalResult::No); });
    QStringList raised;
    AskYesNo(QStringLiteral("Before the round"));
    {
        // A subject counts from its construction to the end of its block. The inner one takes over
        // while it lives, and this one applies again once it is gone.
        const QuestionSubject first([&raised] { raised << QStringLiteral("first"); });
        AskYesNoCancel(QStringLiteral("Save changes?"));
        {
            const QuestionSubject second([&raised] { raised << QStringLiteral("second"); });
            AskYesNo(QStringLiteral("Stop it and close the window?"));
        }
        KtMessageDlgCustom(QStringLiteral("Transaction is active. Commit?"), MsgDlgType::Confirmation,
                           {QStringLiteral("&Commit"), QStringLiteral("&Rollback"), QStringLiteral("Cancel")});
    }
    AskYesNo(QStringLiteral("After the round"));
    // The box in the outer block raises "first", the one in the inner block "second", and the
    // custom box after it "first" again. The questions before and after the round add nothing, so
    // three entries remain.
    QCOMPARE(raised, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("first")}));
}

// Widgets need a full QApplication, which this main function creates before running the tests.
QTEST_MAIN(MessageBoxesTest)
#include "tst_messageboxes.moc"
