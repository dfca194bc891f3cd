/*
 * Drives the button widgets as a user would, with simulated mouse and key events, and checks
 * signals, state and pictures. It covers glyph strips, the bitmap button with its kinds, menu,
 * sound and modal result, grouped speed buttons, and a check box that can also act as a radio
 * button. Sounds, help and message boxes are caught by replacing the functions that would play or
 * show them, so nothing waits for a person. Those replacements and the default sound player are
 * shared by the whole process and have to be put back after a test. Tests that rely on focus or
 * shortcuts first wait until their window is active.
 */
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TButtonGlyph.h"
#include "kito/ui/TMessageForm.h"
#include "kito/ui/TkitoBitBtn.h"
#include "kito/ui/TkitoCheckBox.h"
#include "kito/ui/TkitoSound.h"
#include "kito/ui/TkitoSpeedButton.h"

#include <QDialog>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace kito;

namespace {

// Restores the default click-sound player and the help handler after a test.
struct ButtonGlobalsGuard {
    // Runs also when a failed check returns early from the test. Both settings are static, and
    // would otherwise still refer to the test's local objects while the next tests run.
    ~ButtonGlobalsGuard()
    {
        TkitoBitBtn::SetDefaultSound(nullptr);
        TMessageForm::setHelpHandler({});
    }
};

// Makes a picture of one colour, for checks where the size or the mere presence of a glyph
// matters.
QPixmap solidStrip(int width, int height, const QColor& colour)
{
    QPixmap strip(width, height);
    strip.fill(colour);
    return strip;
}

} // namespace

class TkitoButtonsTest : public QObject {
    Q_OBJECT
private slots:
    void glyphStripCellsAndStateImages();
    void stockKindsAndReadingBackCustom();
    void marginAndNumGlyphsLimits();
    void dropDownOpensOnFirstPressAndClosingPressDoesNotReopen();
    void closeKindClosesItsFormWithoutClick();
    void helpKindShowsTheNearestTopic();
    void clickSoundPlaysBeforeTheHandler_data();
    void clickSoundPlaysBeforeTheHandler();
    void ellipseButtonIgnoresPressesOutsideItsFace();
    void modalResultEndsTheDialog();
    void throwingClickHandlerIsReported();
    void speedButtonGroups_data();
    void speedButtonGroups();
    void speedButtonTakesNoFocus();
    void checkBoxEdgeCases_data();
    void checkBoxEdgeCases();
    void radioSiblingsOnlyOnTheSameParent();
    void checkBoxFollowsSetCheckedOfTheBase();
};

void TkitoButtonsTest::glyphStripCellsAndStateImages()
{
    TButtonGlyph glyph;
    // The cell count is taken from the shape: 64 wide by 16 high makes four square cells.
    glyph.SetGlyph(solidStrip(64, 16, Qt::red));
    QCOMPARE(glyph.NumGlyphs(), 4);
    QCOMPARE(glyph.CellSize(), QSize(16, 16));
    glyph.SetGlyph(solidStrip(30, 16, Qt::red));
    QCOMPARE(glyph.NumGlyphs(), 4); // no whole cells: kept
    // This would be five cells, more than the four a glyph can have, so the strip counts as a
    // single picture.
    glyph.SetGlyph(solidStrip(80, 16, Qt::red));
    QCOMPARE(glyph.NumGlyphs(), 1);

    // Two cells: the up cell red, the disabled cell blue; the olive pixels are see-through.
    QImage strip(32, 16, QImage::Format_RGB32);
    // The format has no alpha channel, so the zero alpha checked below can only come from the
    // glyph treating the background colour as see-through.
    strip.fill(QColor(0x80, 0x80, 0x00));
    // Each cell gets a square from 4 to 11 in both directions, with a border of background around
    // it. Adding 16 to x draws the same square in the second cell.
    for (int y = 4; y < 12; ++y) {
        for (int x = 4; x < 12; ++x) {
            strip.setPixelColor(x, y, Qt::red);
            strip.setPixelColor(16 + x, y, Qt::blue);
        }
    }
    glyph.SetGlyph(QPixmap::fromImage(strip));
    QCOMPARE(glyph.NumGlyphs(), 2);
    const QImage up = glyph.StateImage(TButtonState::Up).toImage();
    QCOMPARE(up.size(), QSize(16, 16));
    QCOMPARE(up.pixelColor(8, 8), QColor(Qt::red));
    QCOMPARE(up.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(glyph.StateImage(TButtonState::Disabled).toImage().pixelColor(8, 8), QColor(Qt::blue));
    // A down state of two cells shows the up picture.
    QCOMPARE(glyph.StateImage(TButtonState::Down).toImage().pixelColor(8, 8), QColor(Qt::red));

    // One cell: the disabled picture is embossed (grey over a white copy one pixel down-right).
    glyph.SetNumGlyphs(1);
    glyph.SetGlyph(QPixmap::fromImage(strip.copy(0, 0, 16, 16)));
    const QImage disabled = glyph.StateImage(TButtonState::Disabled).toImage();
    QCOMPARE(disabled.pixelColor(4, 4), QColor(0x80, 0x80, 0x80));
    // The square ends at 11 and its white copy, shifted by one, ends at 12. So (12, 12) shows
    // white alone, while (4, 4) is covered by the grey picture alone.
    QCOMPARE(disabled.pixelColor(12, 12), QColor(Qt::white));
    QCOMPARE(disabled.pixelColor(0, 0).alpha(), 0);

    const QPixmap ok = TButtonGlyph::StockGlyph(TBitBtnKind::bkOK);
    // Stock pictures hold two cells of 16 by 16. The custom kind has none.
    QCOMPARE(ok.size(), QSize(32, 16));
    QVERIFY(TButtonGlyph::StockGlyph(TBitBtnKind::bkCustom).isNull());
}

void TkitoButtonsTest::stockKindsAndReadingBackCustom()
{
    TkitoBitBtn button;
    QCOMPARE(button.size(), QSize(75, 24));
    QCOMPARE(button.Kind(), TBitBtnKind::bkCustom);
    // Choosing a kind sets the caption, the default and cancel flags, the modal result and the
    // glyph in one step.
    button.SetKind(TBitBtnKind::bkOK);
    QCOMPARE(button.text(), QStringLiteral("OK"));
    QVERIFY(button.isDefault());
    QVERIFY(!button.Cancel());
    QCOMPARE(button.ModalResult(), 1);
    QCOMPARE(button.NumGlyphs(), 2);
    QCOMPARE(button.Glyph().size(), QSize(32, 16));
    QCOMPARE(button.Kind(), TBitBtnKind::bkOK);
    // A stock kind is reported only while the button still looks as that kind left it. Taking away
    // the default flag is enough to make it read as custom; the modal result and the glyph have
    // the same effect below.
    button.setDefault(false);
    QCOMPARE(button.Kind(), TBitBtnKind::bkCustom);

    button.SetKind(TBitBtnKind::bkNo);
    QCOMPARE(button.text(), QStringLiteral("&No"));
    // Switching from OK to No moves the button from default to cancel, so flags of the former kind
    // must not be left behind.
    QVERIFY(button.Cancel());
    QVERIFY(!button.isDefault());
    QCOMPARE(button.Kind(), TBitBtnKind::bkNo);
    button.SetModalResult(2);
    QCOMPARE(button.Kind(), TBitBtnKind::bkCustom);

    button.SetKind(TBitBtnKind::bkRetry);
    QCOMPARE(button.Kind(), TBitBtnKind::bkRetry);
    button.SetGlyph(solidStrip(16, 16, Qt::green));
    QCOMPARE(button.Kind(), TBitBtnKind::bkCustom);
}

void TkitoButtonsTest::marginAndNumGlyphsLimits()
{
    TkitoBitBtn button;
    QCOMPARE(button.Margin(), -1);
    // -1 is the lowest margin, and a smaller number leaves it there.
    button.SetMargin(-2);
    QCOMPARE(button.Margin(), -1);
    button.SetMargin(3);
    QCOMPARE(button.Margin(), 3);
    // Seven is cut down to the limit of four, while zero is ignored and not raised to one: the
    // count stays at four.
    button.SetNumGlyphs(7);
    QCOMPARE(button.NumGlyphs(), 4);
    button.SetNumGlyphs(0);
    QCOMPARE(button.NumGlyphs(), 4);
}

void TkitoButtonsTest::dropDownOpensOnFirstPressAndClosingPressDoesNotReopen()
{
    QWidget window;
    window.resize(200, 100);
    auto* button = new TkitoBitBtn(QStringLiteral("Menu"), &window);
    button->move(10, 10);
    QMenu menu;
    menu.addAction(QStringLiteral("First"));
    button->SetDropDownMenu(&menu);
    // The point is relative to the button, since the button itself sits at 10, 10. Its y of 24 is
    // the button's height, so the menu opens directly below.
    QCOMPARE(button->GetDropDownPoint(), QPoint(-1, 24));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int clicks = 0;
    // The counter runs through the whole exchange: neither opening nor closing the menu may count
    // as a click.
    connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 10));
    // The check is repeated while events are handled, as the menu may appear after the press has
    // returned. Opening must not block inside mousePress, or the test could not go on to release
    // the button.
    QTRY_VERIFY(menu.isVisible());
    QVERIFY(button->Down());
    QVERIFY(button->MenuBusy());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 10));

    // The press over the button goes to the open menu, which closes; the application then hands
    // the same press on to the button, which must not open the menu again.
    const QPoint overButton = menu.mapFromGlobal(button->mapToGlobal(QPoint(20, 10)));
    QTest::mousePress(&menu, Qt::LeftButton, {}, overButton);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 10));
    QTRY_VERIFY(!menu.isVisible());
    // Gives a late reopening time to happen; without the wait the next check could pass too early.
    QTest::qWait(50);
    QVERIFY(!menu.isVisible());
    QVERIFY(!button->Down());
    QVERIFY(!button->MenuBusy());
    QCOMPARE(clicks, 0);

    // A later press opens it again.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 10));
    QTRY_VERIFY(menu.isVisible());
    menu.close();
    // The busy state may end a little after the menu is hidden, so this is polled as well.
    QTRY_VERIFY(!button->MenuBusy());
}

void TkitoButtonsTest::closeKindClosesItsFormWithoutClick()
{
    QDialog form;
    auto* button = new TkitoBitBtn(&form);
    button->SetKind(TBitBtnKind::bkClose);
    QCOMPARE(button->text(), QStringLiteral("&Close"));
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The click closes the form in place of sending clicked, so the handler's counter stays at
    // zero.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(clicks, 0);
    // The button speaks again afterwards: a custom kind clicks as usual.
    QCoreApplication::processEvents();
    button->SetKind(TBitBtnKind::bkCustom);
    button->SetGlyph(QPixmap());
    button->click();
    QCOMPARE(clicks, 1);
}

void TkitoButtonsTest::helpKindShowsTheNearestTopic()
{
    ButtonGlobalsGuard guard;
    QList<int> shown;
    TMessageForm::setHelpHandler([&shown](const QString&, int context) { shown << context; });
    QWidget form;
    // The topic is set two levels up, on the form. Neither the button nor the panel between them
    // has one, so the search has to climb through the parents.
    form.setProperty("helpContext", 1240);
    auto* panel = new QWidget(&form);
    auto* button = new TkitoBitBtn(panel);
    button->SetKind(TBitBtnKind::bkHelp);
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    button->click();
    QCOMPARE(shown, QList<int>{1240});
    // Showing help takes the place of the click, so handlers are not called.
    QCOMPARE(clicks, 0);
    QCoreApplication::processEvents();

    // Without a topic anywhere the button clicks as any other.
    QWidget bare;
    auto* plain = new TkitoBitBtn(&bare);
    plain->SetKind(TBitBtnKind::bkHelp);
    int plainClicks = 0;
    connect(plain, &QPushButton::clicked, [&plainClicks] { ++plainClicks; });
    plain->click();
    QCOMPARE(plainClicks, 1);
    // The handler is still installed here, so a count that stays at one shows that the second
    // button did not ask for help.
    QCOMPARE(shown.size(), 1);
}

// A name with a leading # is looked up among the resources; other names are files in the sounds
// folder, with .wav added when the extension is missing. "<dir>" is filled in by the test, as the
// temporary folder is not known before it runs.
void TkitoButtonsTest::clickSoundPlaysBeforeTheHandler_data()
{
    QTest::addColumn<QString>("clickSound");
    QTest::addColumn<int>("player"); // 0 none, 1 default player, 2 the window's own
    QTest::addColumn<QString>("played");
    QTest::newRow("resource") << "#click" << 1 << "qrc:/sounds/click.wav";
    QTest::newRow("file") << "ok.wav" << 1 << "<dir>/ok.wav";
    QTest::newRow("bare file name") << "ok" << 2 << "<dir>/ok.wav";
    QTest::newRow("no player") << "ok.wav" << 0 << "";
    QTest::newRow("no sound") << "" << 1 << "";
}

void TkitoButtonsTest::clickSoundPlaysBeforeTheHandler()
{
    QFETCH(QString, clickSound);
    QFETCH(int, player);
    QFETCH(QString, played);
    ButtonGlobalsGuard guard;
    QTemporaryDir folder;
    QFile wav(folder.filePath(QStringLiteral("ok.wav")));
    // The file only has to exist. It may stay empty, because the output set below records the
    // address and decodes nothing.
    QVERIFY(wav.open(QIODevice::WriteOnly));
    wav.close();

    QStringList events;
    TkitoSound sound;
    sound.SetSoundsFolder(folder.path());
    // Stands in for the audio device: it notes the address and answers true, as if the sound had
    // played.
    sound.SetOutput([&events](const QUrl& url, bool) {
        events << url.toString();
        return true;
    });
    QWidget form;
    if (player == 1)
        TkitoBitBtn::SetDefaultSound(&sound);
    TkitoSound* own = nullptr;
    if (player == 2) {
        // This player is a child of the form and is never made the default one, so the button has
        // to find it through its own window. The form also deletes it.
        own = new TkitoSound(&form);
        own->SetSoundsFolder(folder.path());
        own->SetOutput([&events](const QUrl& url, bool) {
            events << url.toString();
            return true;
        });
    }
    auto* button = new TkitoBitBtn(QStringLiteral("Go"), &form);
    button->SetClickSound(clickSound);
    connect(button, &QPushButton::clicked, [&events] { events << QStringLiteral("handler"); });
    form.show();
    QTest::mouseClick(button, Qt::LeftButton);
    QStringList expected;
    // With no player or no sound name, the handler's entry is the whole expected list.
    if (!played.isEmpty())
        expected << QString(played).replace(QStringLiteral("<dir>"), QUrl::fromLocalFile(folder.path()).toString());
    expected << QStringLiteral("handler");
    // Comparing the complete list checks the order too: the sound's entry has to come before
    // "handler".
    QCOMPARE(events, expected);
}

void TkitoButtonsTest::ellipseButtonIgnoresPressesOutsideItsFace()
{
    QWidget form;
    auto* button = new TkitoBitBtn(QStringLiteral("Round"), &form);
    button->resize(80, 40);
    button->SetBtnType(TkitoButtonType::btEllipse);
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    form.show();
    // The point is inside the 80 by 40 rectangle but outside the ellipse: measured from the
    // centre, (38/40)² + (18/20)² is about 1.7, and the face ends at 1. The centre point below
    // does click.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(clicks, 0);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(40, 20));
    QCOMPARE(clicks, 1);
}

void TkitoButtonsTest::modalResultEndsTheDialog()
{
    QDialog dialog;
    auto* button = new TkitoBitBtn(&dialog);
    button->SetKind(TBitBtnKind::bkYes);
    // Starts as true so that the last check also fails when the handler does not run at all.
    bool visibleInHandler = true;
    connect(button, &QPushButton::clicked, [&] { visibleInHandler = dialog.isVisible(); });
    dialog.show();
    button->click();
    // 6 is the modal result that the Yes kind gave the button; the click passes it on to the
    // dialog.
    QCOMPARE(dialog.result(), 6);
    QVERIFY(!dialog.isVisible());
    QVERIFY(!visibleInHandler); // the result is set before the handlers run
}

void TkitoButtonsTest::throwingClickHandlerIsReported()
{
    // The guarded handler turns the exception into the error box; the runner answers it here.
    QStringList boxes;
    // Replaces the step that would show the box and wait for an answer. It reads the message from
    // the child named "Message" through its text property, so the label's class need not be known,
    // and returns 1 as the pressed button.
    auto previous = setMessageBoxRunner([&boxes](TMessageForm& form) {
        if (auto* message = form.findChild<QWidget*>(QStringLiteral("Message")))
            boxes << message->property("text").toString();
        return 1;
    });
    TkitoBitBtn button;
    int after = 0;
    // The handler is added through the button's own method, which catches the exception. A plain
    // connection would let it escape into the signal code.
    button.AddClickHandler([] { throw std::runtime_error("the handler failed"); });
    connect(&button, &QPushButton::clicked, [&after] { ++after; });
    button.click();
    // The former runner is restored before the checks, because a failed check returns at once and
    // would leave the replacement in place.
    setMessageBoxRunner(std::move(previous));
    QCOMPARE(boxes, QStringList{QStringLiteral("the handler failed")});
    // The handler connected after the throwing one still ran, so the exception did not cut the
    // signal short.
    QCOMPARE(after, 1);
}

void TkitoButtonsTest::speedButtonGroups_data()
{
    QTest::addColumn<bool>("allowAllUp");
    QTest::addColumn<QString>("clicks");   // buttons clicked in order: 0, 1, 2
    QTest::addColumn<QString>("expected"); // D/u for each button afterwards
    QTest::newRow("one goes down") << false << "0" << "Duu";
    QTest::newRow("the next takes over") << false << "01" << "uDu";
    // Clicking the button that is already down does not raise it, so the group keeps one button
    // down.
    QTest::newRow("a down button stays down") << false << "00" << "Duu";
    QTest::newRow("all up allowed: a click raises") << true << "00" << "uuu";
    // Allowing all buttons up does not allow several down: each click raises the one before, and
    // the last button stays.
    QTest::newRow("all up allowed: still one at a time") << true << "012" << "uuD";
}

void TkitoButtonsTest::speedButtonGroups()
{
    QFETCH(bool, allowAllUp);
    QFETCH(QString, clicks);
    QFETCH(QString, expected);
    QWidget panel;
    QList<TkitoSpeedButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        auto* button = new TkitoSpeedButton(&panel);
        button->move(i * 25, 0);
        // A shared parent and the same group number are what tie the three buttons together.
        button->SetGroupIndex(1);
        buttons << button;
    }
    // A button of another group and one outside any group are never touched.
    auto* other = new TkitoSpeedButton(&panel);
    other->SetGroupIndex(2);
    other->SetDown(true);
    auto* loose = new TkitoSpeedButton(&panel);
    loose->SetDown(true);
    // Without a group a button cannot be held down, so the call above had no effect.
    QVERIFY(!loose->Down());
    buttons.first()->SetAllowAllUp(allowAllUp);
    // Set on the first button and read from the last.
    QCOMPARE(buttons.last()->AllowAllUp(), allowAllUp); // the group shares it
    int clicked = 0;
    for (auto* button : buttons)
        connect(button, &QToolButton::clicked, [&clicked] { ++clicked; });
    panel.show();
    for (QChar c : clicks)
        QTest::mouseClick(buttons.at(c.digitValue()), Qt::LeftButton);
    QString state;
    for (auto* button : buttons)
        state += button->Down() ? QLatin1Char('D') : QLatin1Char('u');
    QCOMPARE(state, expected);
    // Every click is signalled, even one that leaves the state alone: "00" counts two clicks
    // though the button went down once.
    QCOMPARE(clicked, clicks.size());
    QVERIFY(other->Down());
    // A button held down by its group has its own state, separate from the one shown while the
    // mouse is pressed.
    QCOMPARE(other->State(), TButtonState::Exclusive);
}

void TkitoButtonsTest::speedButtonTakesNoFocus()
{
    QWidget panel;
    auto* button = new TkitoSpeedButton(&panel);
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QCOMPARE(button->size(), QSize(23, 22));
    // The ampersand makes Alt+7 the shortcut.
    button->setText(QStringLiteral("&7"));
    button->SetGroupIndex(3);
    int clicks = 0;
    connect(button, &QToolButton::clicked, [&clicks] { ++clicks; });
    panel.show();
    panel.activateWindow();
    // Shortcuts are handled for the active window, so the key must not be sent before this.
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    // The key goes to the panel because the button cannot have the focus. The shortcut must both
    // signal the click and, because of the group, push the button down.
    QTest::keyClick(&panel, Qt::Key_7, Qt::AltModifier);
    QCOMPARE(clicks, 1);
    QVERIFY(button->Down());
}

void TkitoButtonsTest::checkBoxEdgeCases_data()
{
    // Steps on one box (a radio sibling "S" beside it, radio style when the row says so):
    // c check, u uncheck, m mouse click, s Space, a accelerator, z Ctrl+Z, g state grayed, r style radio.
    QTest::addColumn<bool>("radio");
    QTest::addColumn<bool>("allowGrayed");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("states");  // state after each step: U, C, G
    QTest::addColumn<int>("changes");     // changed() of the box
    QTest::addColumn<int>("clicks");
    QTest::newRow("same value fires nothing") << false << false << "cc" << "CC" << 1 << 0;
    QTest::newRow("mouse toggles") << false << false << "mm" << "CU" << 2 << 2;
    // With the third state allowed, one click from unchecked goes to grayed first, then to
    // checked, then back to unchecked.
    QTest::newRow("grayed cycle") << false << true << "mmm" << "GCU" << 3 << 3;
    // Space changes the state and signals changed, but not clicked.
    QTest::newRow("space toggles without click") << false << false << "ss" << "CU" << 2 << 0;
    QTest::newRow("accelerator toggles") << false << false << "aa" << "CU" << 2 << 0;
    // Undo holds a single step, and that step can itself be undone: the check is taken back and
    // then set again, which makes three changes.
    QTest::newRow("undo twice") << false << false << "czz" << "CUC" << 3 << 0;
    // The second click is still signalled as clicked, but a checked radio button stays checked, so
    // there is no second change.
    QTest::newRow("click keeps a checked radio") << true << false << "mm" << "CC" << 1 << 2;
    QTest::newRow("space unchecks a checked radio") << true << false << "ms" << "CU" << 2 << 1;
    QTest::newRow("accelerator unchecks a checked radio") << true << false << "ma" << "CU" << 2 << 1;
    QTest::newRow("radio refuses grayed") << true << false << "g" << "U" << 0 << 0;
    // Turning the box into a radio button drops the grayed state without a signal; the one change
    // counted comes from graying it.
    QTest::newRow("grayed box made radio is unchecked quietly") << false << false << "gr" << "GU" << 1 << 0;
}

void TkitoButtonsTest::checkBoxEdgeCases()
{
    QFETCH(bool, radio);
    QFETCH(bool, allowGrayed);
    QFETCH(QString, steps);
    QFETCH(QString, states);
    QFETCH(int, changes);
    QFETCH(int, clicks);
    QWidget form;
    auto* box = new TkitoCheckBox(QStringLiteral("&Box"), &form);
    box->resize(120, 20);
    auto* sibling = new TkitoCheckBox(QStringLiteral("Sibling"), &form);
    sibling->move(0, 30);
    if (radio) {
        box->SetStyle(TkitoCheckBoxType::btRadioButton);
        sibling->SetStyle(TkitoCheckBoxType::btRadioButton);
    }
    box->SetAllowGrayed(allowGrayed);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The spies are attached after the style and the grayed option are set, so only the steps
    // themselves are counted.
    QSignalSpy changed(box, &TkitoCheckBox::changed);
    QSignalSpy clicked(box, &QAbstractButton::clicked);
    // Turns a state into the letter used in the rows, with U for whatever is neither checked nor
    // grayed.
    const auto letter = [](TCheckBoxState state) {
        return state == TCheckBoxState::cbChecked ? QLatin1Char('C')
               : state == TCheckBoxState::cbGrayed ? QLatin1Char('G')
                                                   : QLatin1Char('U');
    };
    QString seen;
    for (QChar step : steps) {
        switch (step.toLatin1()) {
        case 'c': box->SetChecked(true); break;
        case 'u': box->SetChecked(false); break;
        case 'm': QTest::mouseClick(box, Qt::LeftButton); break;
        // Space and Ctrl+Z go to the widget with the focus, so it is set first. The accelerator is
        // sent to the form instead.
        case 's': box->setFocus(); QTest::keyClick(box, Qt::Key_Space); break;
        case 'a': QTest::keyClick(&form, Qt::Key_B, Qt::AltModifier); break;
        case 'z': box->setFocus(); QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier); break;
        case 'g': box->SetState(TCheckBoxState::cbGrayed); break;
        case 'r': box->SetStyle(TkitoCheckBoxType::btRadioButton); break;
        }
        seen += letter(box->State());
    }
    QCOMPARE(seen, states);
    QCOMPARE(changed.count(), changes);
    QCOMPARE(clicked.count(), clicks);
    // The flag of the base class must agree with the box's own reading at the end, whichever way
    // the state was changed.
    QCOMPARE(box->isChecked(), box->Checked());
}

void TkitoButtonsTest::radioSiblingsOnlyOnTheSameParent()
{
    QWidget form;
    auto* panel = new QWidget(&form);
    auto* first = new TkitoCheckBox(QStringLiteral("First"), panel);
    auto* second = new TkitoCheckBox(QStringLiteral("Second"), panel);
    auto* plain = new TkitoCheckBox(QStringLiteral("Plain"), panel);
    auto* elsewhere = new TkitoCheckBox(QStringLiteral("Elsewhere"), &form);
    // The plain box is left out on purpose: it shares the parent but keeps the check box style.
    for (auto* box : {first, second, elsewhere})
        box->SetStyle(TkitoCheckBoxType::btRadioButton);
    first->SetChecked(true);
    plain->SetChecked(true);
    elsewhere->SetChecked(true);
    // The spies start after the three boxes are checked, so they see nothing but the effect of
    // checking the second one.
    QSignalSpy firstChanged(first, &TkitoCheckBox::changed);
    QSignalSpy plainChanged(plain, &TkitoCheckBox::changed);
    second->SetChecked(true);
    // Checking one radio button unchecks its sibling, which signals that change once. The plain
    // box on the same panel and the radio button on the form keep their state.
    QVERIFY(!first->Checked());
    QCOMPARE(firstChanged.count(), 1);
    QVERIFY(plain->Checked());
    QCOMPARE(plainChanged.count(), 0);
    QVERIFY(elsewhere->Checked());
}

void TkitoButtonsTest::checkBoxFollowsSetCheckedOfTheBase()
{
    // Code that knows only the abstract button (as the message boxes' callers) reads and writes Checked.
    TkitoCheckBox box(QStringLiteral("Quit without questions"));
    QSignalSpy changed(&box, &TkitoCheckBox::changed);
    QAbstractButton& base = box;
    base.setChecked(true);
    QVERIFY(box.Checked());
    // Writing the value it already has must not signal again, so the count stays at one.
    base.setChecked(true);
    QCOMPARE(changed.count(), 1);
    box.SetAllowGrayed(true);
    box.SetState(TCheckBoxState::cbGrayed);
    // The base class knows two states, and grayed reads as not checked there.
    QVERIFY(!base.isChecked());
    // The base already reads false, yet this write must still take the box from grayed to
    // unchecked. It is the third change, after checked and grayed.
    base.setChecked(false);
    QCOMPARE(box.State(), TCheckBoxState::cbUnchecked);
    QCOMPARE(changed.count(), 3);
}

// The tests show real widgets, so they need the full application object that this macro creates.
QTEST_MAIN(TkitoButtonsTest)
#include "tst_TkitoButtons.moc"
