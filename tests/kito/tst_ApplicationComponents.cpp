/*
 * Drives the tip window, the message boxes, the application settings and the hint windows as live
 * objects, with clicks, keys and events sent by the test. Every slot and data row starts with a
 * new temporary home from init, so no settings file reaches the next one. The message box runner,
 * the help handler and the installed hints belong to the whole program, so a test that changes one
 * resets it before it ends. The tip tests follow the settings from the ini file through TTips to
 * the dialog, and on closing back to the ini file.
 */
#include "kito/TipsFile.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "kito/ui/TTipDialog.h"
#include "kito/ui/TTips.h"
#include "kito/ui/TkitoApplication.h"
#include "kito/ui/TkitoBitBtn.h"
#include "kito/ui/TkitoCheckBox.h"
#include "kito/ui/TkitoFormActive.h"
#include "kito/ui/TkitoHintWindow.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace kito;

namespace {

const QStringList ThreeTips{QStringLiteral("First tip"), QStringLiteral("Second tip"), QStringLiteral("Third tip")};

// Answers every message box with OK and keeps its text.
class BoxRecorder {
public:
    // The runner holds this, so the recorder must stay where it is until its destructor has put
    // the previous runner back.
    BoxRecorder()
        : m_previous(setMessageBoxRunner([this](TMessageForm& form) {
              if (auto* message = form.findChild<QLabel*>(QStringLiteral("Message")))
                  texts << message->text();
              return 1;
          }))
    {
    }
    ~BoxRecorder() { setMessageBoxRunner(std::move(m_previous)); }
    QStringList texts;

private:
    MessageBoxRunner m_previous;
};

// A form whose own creation code runs after the activation tracker is made.
class CreatedForm : public QWidget {
public:
    CreatedForm()
    {
        auto* tracker = new TkitoFormActive(this);
        connect(tracker, &TkitoFormActive::RealActivate, this, [this] { sawCreationDone << creationDone; });
        // Set last, so a signal sent while the constructor still runs would record false.
        creationDone = true;
    }
    bool creationDone = false;
    QList<bool> sawCreationDone;
};

} // namespace

class ApplicationComponentsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row; the assignment also removes
    // the previous directory.
    void init() { m_home = std::make_unique<QTemporaryDir>(); }

    void tipsSettingsRoundTrip()
    {
        const QString ini = m_home->filePath(QStringLiteral("Orvandale.ini"));
        // The ini file does not exist yet, so these are the defaults.
        const TTipsSettings defaults = ReadTipsSettings(ini);
        QVERIFY(defaults.showOnStartup);
        QCOMPARE(defaults.lastTip, 0);
        QVERIFY(WriteTipsSettings(ini, {.showOnStartup = false, .lastTip = 7}));
        const TTipsSettings read = ReadTipsSettings(ini);
        QVERIFY(!read.showOnStartup);
        QCOMPARE(read.lastTip, 7);
        QFile file(ini);
        // Reads the raw file because the round trip alone would pass with any section and key
        // names, as long as reading and writing agreed.
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("[Tips]"));
        QVERIFY(text.contains("LastTip=7"));
    }

    void tipsFileIsUtf8OneTipALine()
    {
        const QString path = m_home->filePath(QStringLiteral("orvandale.tips"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Holds both kinds of line end, an empty line, a line of spaces and a last line without an
        // end: three tips must remain.
        file.write("Press F9 to run.\r\n\r\nÜmlauts stay: «ß»\n   \nLast one");
        file.close();
        QCOMPARE(LoadTipsFile(path), (QStringList{QStringLiteral("Press F9 to run."),
                                                  QStringLiteral("Ümlauts stay: «ß»"), QStringLiteral("Last one")}));
        QVERIFY(LoadTipsFile(m_home->filePath(QStringLiteral("missing.tips"))).isEmpty());
    }

    void currentTipLimits_data()
    {
        QTest::addColumn<int>("lastTip");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("text");
        QTest::newRow("in the list") << 1 << 1 << "Second tip";
        // Three tips have the indexes 0 to 2, so a stored 9 falls back to 0, while -1 is kept and
        // shows no text.
        QTest::newRow("beyond the list starts at the first") << 9 << 0 << "First tip";
        QTest::newRow("-1 shows empty") << -1 << -1 << "";
    }
    void currentTipLimits()
    {
        QFETCH(int, lastTip);
        QFETCH(int, current);
        QFETCH(QString, text);
        const QString ini = m_home->filePath(QStringLiteral("Orvandale.ini"));
        QVERIFY(WriteTipsSettings(ini, {.showOnStartup = true, .lastTip = lastTip}));
        TTips tips;
        tips.SetTips(ThreeTips);
        // The third argument is false, so the tips open only because showOnStartup was written as
        // true above.
        QVERIFY(ShowTips(tips, ini, false, 1240));
        QCOMPARE(tips.CurrentTip(), current);
        QCOMPARE(tips.HelpContext(), 1240);
        QVERIFY(tips.Dialog());
        QCOMPARE(tips.Dialog()->TipLabel()->text(), text);
    }

    void nextWrapsAndSecondExecuteOnlyRaises()
    {
        TTips tips;
        tips.SetTips(ThreeTips);
        // Starts on the second of three tips: the first click leads to index 2 and the next one
        // wraps round to 0.
        tips.SetCurrentTip(1);
        tips.Execute();
        TTipDialog* dialog = tips.Dialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->size(), QSize(337, 266));
        QSignalSpy next(&tips, &TTips::nextTip);
        dialog->NextButton()->click();
        QCOMPARE(dialog->TipLabel()->text(), QStringLiteral("Third tip"));
        dialog->NextButton()->click();
        QCOMPARE(tips.CurrentTip(), 0);
        QCOMPARE(dialog->TipLabel()->text(), QStringLiteral("First tip"));
        QCOMPARE(next.count(), 2);
        tips.Execute();
        QCOMPARE(tips.Dialog(), dialog);
        // Counts the top-level windows as well, since a second dialog could be open even though
        // Dialog() still returns the first.
        int open = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            open += qobject_cast<TTipDialog*>(window) ? 1 : 0;
        QCOMPARE(open, 1);
    }

    void closingSavesTheSettings_data()
    {
        QTest::addColumn<int>("how"); // 0 Close button, 1 window manager, 2 Esc
        QTest::newRow("close button") << 0;
        QTest::newRow("window manager") << 1;
        QTest::newRow("escape") << 2;
    }
    void closingSavesTheSettings()
    {
        QFETCH(int, how);
        const QString ini = m_home->filePath(QStringLiteral("Orvandale.ini"));
        TTips tips;
        tips.SetTips(ThreeTips);
        // Saving hangs on closeDialog here, so each way of closing must emit it, and while tips
        // still holds the index and the tick to be saved.
        connect(&tips, &TTips::closeDialog, &tips, [&tips, ini] { SaveTipsSettings(tips, ini); });
        QSignalSpy closed(&tips, &TTips::closeDialog);
        QVERIFY(ShowTips(tips, ini, false, 0));
        // QPointer turns null once the dialog is deleted, so the check below can watch for that
        // without touching a dead object.
        QPointer<TTipDialog> dialog = tips.Dialog();
        dialog->NextButton()->click();
        dialog->CheckBox()->SetChecked(false);
        QVERIFY(!tips.ShowOnStartup());
        if (how == 0)
            dialog->CloseButton()->click();
        else if (how == 1)
            dialog->close();
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
        QCOMPARE(closed.count(), 1);
        // TTips lets go of the dialog at once, while the window itself may be deleted later from
        // the event loop; hence the waiting check that follows.
        QVERIFY(!tips.Dialog());
        QTRY_VERIFY(!dialog);
        const TTipsSettings saved = ReadTipsSettings(ini);
        QVERIFY(!saved.showOnStartup);
        // The tips began at index 0 and Next was clicked once.
        QCOMPARE(saved.lastTip, 1);
        // Unticked: the next start shows nothing, the menu command still does.
        QVERIFY(!ShowTips(tips, ini, false, 0));
        QVERIFY(!tips.Dialog());
        // With true as the third argument the tips open in spite of the saved setting.
        QVERIFY(ShowTips(tips, ini, true, 0));
        QVERIFY(tips.Dialog());
    }

    void emptyListShowsNothing()
    {
        TTips tips;
        // Even this forced call shows nothing when there are no tips.
        QVERIFY(!ShowTips(tips, m_home->filePath(QStringLiteral("Orvandale.ini")), true, 1240));
        QVERIFY(!tips.Dialog());
    }

    void helpButtonShowsTheTipsTopic()
    {
        QList<int> shown;
        TMessageForm::setHelpHandler([&shown](const QString&, int context) { shown << context; });
        TTips tips;
        tips.SetTips(ThreeTips);
        tips.SetHelpContext(1240);
        tips.Execute();
        tips.Dialog()->HelpButton()->click();
        // The handler is shared and refers to the local list, so it has to be cleared before that
        // list goes out of scope.
        TMessageForm::setHelpHandler({});
        QCOMPARE(shown, QList<int>{1240});
    }

    void realActivateFiresOnceAfterCreation()
    {
        CreatedForm first;
        QVERIFY(first.sawCreationDone.isEmpty()); // not during the constructor
        QCoreApplication::processEvents();
        // A second pass gives a repeated signal the chance to arrive; the list must still hold one
        // entry.
        QCoreApplication::processEvents();
        QCOMPARE(first.sawCreationDone, QList<bool>{true});
        CreatedForm second;
        QTRY_COMPARE(second.sawCreationDone, QList<bool>{true});
        // Creating and activating another form must not set off the first one's tracker again.
        QCOMPARE(first.sawCreationDone.size(), 1);
    }

    void applicationSettings()
    {
        TkitoApplication app;
        QCOMPARE(app.SwitchChars(), QStringLiteral("-/"));
        // The id an application starts with is twelve upper-case hex digits in braces.
        QVERIFY(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{12}\\}$")).match(app.ApplicationId()).hasMatch());
        app.SetApplicationId(QStringLiteral("{008D5A038AD7}"));
        // An empty id is ignored, so the one set before it stays.
        app.SetApplicationId(QString());
        QCOMPARE(app.ApplicationId(), QStringLiteral("{008D5A038AD7}"));
        app.SetFontsDir(QStringLiteral("fonts"));
        QCOMPARE(app.FontsDir(), QStringLiteral("fonts/"));
        app.ParseCommandLine({QStringLiteral("-a:1"), QStringLiteral("/b=2"), QStringLiteral("-a:3"),
                              QStringLiteral("file.gdb")});
        // The switch characters were left at "-/", so both forms are read as switches, and the
        // repeated -a loses to the first.
        QCOMPARE(app.Switches(), (QStringList{"a", "b"}));
        QCOMPARE(app.SwitchValues(), (QStringList{"1", "2"}));
        QCOMPARE(app.Params(), QStringList{"file.gdb"});

        app.SetMouseDragThreshold(9);
        app.SetScrollHints(false);
        app.SetHintHidePause(10000);
        // Font files that are not in the program's folders are skipped, not looked for elsewhere.
        app.SetFonts({QStringLiteral("no-such-font.ttf")});
        // The setters above come before this call; the drag distance is then found applied to
        // QApplication.
        app.Loaded();
        QCOMPARE(QApplication::startDragDistance(), 9);
        QVERIFY(app.LoadedFontFamilies().isEmpty());
        UseStandardHints();
    }

    void failingHandlersAreReported()
    {
        BoxRecorder boxes;
        TkitoApplication app;
        // The exception must end up as the text of a message box and not leave SettingsChanged.
        // The recorder answers that box, which would otherwise wait for a user.
        app.SetOnSettingsChanged([] { throw std::runtime_error("settings handler failed"); });
        app.SettingsChanged();
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("settings handler failed")});

        QVERIFY(app.QueryEndSession(true)); // no handler: the session may end
        bool sawLogOff = false;
        // The handler gives its answer through the allow reference, and its false must become the
        // result of QueryEndSession.
        app.SetOnQueryEndSession([&sawLogOff](bool logOff, bool& allow) {
            sawLogOff = logOff;
            allow = false;
        });
        QVERIFY(!app.QueryEndSession(true));
        QVERIFY(sawLogOff);
    }

    void hintsReplaceTooltipsOfWidgetsWithTheirOwn()
    {
        SetCustomHintStyle(THintShape::RoundRect, 3, true, THintTextAlign::Left);
        TkitoHints* hints = TkitoHints::Installed();
        QVERIFY(hints);
        QWidget form;
        form.resize(200, 100);
        auto* button = new TkitoBitBtn(QStringLiteral("Hinted"), &form);
        button->setToolTip(QStringLiteral("Runs the statement"));
        form.show();
        // The form has to be on screen before positions are mapped and the hint is asked for.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QPoint global = button->mapToGlobal(QPoint(10, 10));
        QHelpEvent tooltip(QEvent::ToolTip, QPoint(10, 10), global);
        QVERIFY(QApplication::sendEvent(button, &tooltip)); // taken: Qt's tooltip does not show
        TkitoHintWindow* window = hints->Window();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->Hint(), QStringLiteral("Runs the statement"));
        // A mask that is not empty shows that the window was cut to a shape instead of staying a
        // plain rectangle.
        QVERIFY(!window->mask().isEmpty());
        // A click on the widget must take the hint away.
        QTest::mousePress(button, Qt::LeftButton);
        QVERIFY(!window->isVisible());
        UseStandardHints();
        QVERIFY(!TkitoHints::Installed());
    }

    void slidingHintEndsInPlace()
    {
        UseScrollingHints();
        HintSettings().steps = 0; // below 1 acts as 1
        TkitoHintWindow window;
        window.ActivateHint(QPoint(50, 50), QStringLiteral("Slides in"), QPoint(50, 30), QRect(0, 0, 800, 600));
        // With a single frame the slide is already over when ActivateHint returns.
        QCOMPARE(window.SlideFrames(), 1);
        QCOMPARE(window.SlideFrame(), 1);
        HintSettings().steps = 100;
        window.ActivateHint(QPoint(50, 50), QStringLiteral("Slides in"), QPoint(50, 30), QRect(0, 0, 800, 600));
        // With 100 steps the call returns in the middle of the slide; the remaining frames come
        // while QTRY_COMPARE runs the event loop.
        QVERIFY(window.SlideFrame() < window.SlideFrames());
        QTRY_COMPARE(window.SlideFrame(), window.SlideFrames());
        // At the end the visible part must be exactly the text area of the layout, with nothing
        // cut off or left over.
        QCOMPARE(window.mask().boundingRect(), window.Layout().text);
        UseStandardHints();
    }

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

// These tests make widgets, so they need the full QApplication that this macro sets up.
QTEST_MAIN(ApplicationComponentsTest)
#include "tst_ApplicationComponents.moc"
