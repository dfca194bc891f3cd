/*
 * Checks that the font size in the options reaches the windows, menus, tool tips and message boxes
 * made afterwards. One test sets the size in a LoadSettings step, which runs while MainForm is
 * constructed; the other changes the option and calls ApplyApplicationFont directly. Options,
 * fonts, program steps and registries are global to the process, so guards, init and cleanup keep
 * one test from reaching into the next.
 */
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "model/Options.h"
#include "shell/ExplorerService.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ProgramSteps.h"
#include "shell/TjxWindowsManager.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/MainMenus.h"
#include "shell/ui/ShellWindowServices.h"
#include "ExplorerTestSupport.h"

#include <QDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>
#include <memory>

using namespace shell;

namespace {

// Puts the application's fonts back, whatever the test did.
struct ApplicationFontGuard {
    // Read when the guard is created, so it has to be declared before anything that changes a
    // font. Qt keeps the tool tip font apart from the application font, hence two copies.
    QFont application = QApplication::font();
    QFont toolTip = QToolTip::font();
    ~ApplicationFontGuard()
    {
        QApplication::setFont(application);
        QToolTip::setFont(toolTip);
    }
};

} // namespace

class ApplicationFontTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;

private slots:
    void init()
    {
        // Has to be set before a test constructs its MainForm.
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        programSteps().clear();
        setExplorerService(nullptr);
        objectEditors().clear();
    }

    void cleanup()
    {
        programSteps().clear();
        WindowsManager().CloseAll();
        // Objects given to deleteLater wait for an event loop, and none is running between the
        // tests; this deletes them now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void everyWindowTakesTheLoadedFont_data()
    {
        QTest::addColumn<int>("pointSize");
        // Taken from a fresh Options object, not from the global one, which may hold another size.
        QTest::newRow("default") << model::Options().SystemFontSize;
        QTest::newRow("14 pt") << 14;
        QTest::newRow("26 pt") << 26;
    }

    // The options are read at start-up; every window made afterwards has their font.
    void everyWindowTakesTheLoadedFont()
    {
        QFETCH(int, pointSize);
        explorertest::OptionsGuard options;
        ApplicationFontGuard fonts;
        // Registered before the form is made, as the form's constructor runs the step. The guards
        // above are declared earlier still, so the form is gone before fonts and options are put
        // back.
        programSteps().add(ProgramStage::LoadSettings, QStringLiteral("loadOptions"),
                           [pointSize] { model::GlobalOptions().SystemFontSize = pointSize; });
        MainForm form;
        QCOMPARE(form.font().pointSize(), pointSize);
        QCOMPARE(form.menus().menu(QStringLiteral("miTools"))->font().pointSize(), pointSize);
        // Has no parent, so its font can come only from the application and not from the form.
        QDialog dialog;
        QCOMPARE(dialog.font().pointSize(), pointSize);
        QMenu menu;
        QCOMPARE(menu.font().pointSize(), pointSize);
        QCOMPARE(QToolTip::font().pointSize(), pointSize);
        // The caller owns the box, which is created but not shown.
        const std::unique_ptr<kito::TMessageForm> box(kito::KtCreateMessageDialog(
            QStringLiteral("Drop \"Ω\" */ --?"), kito::MsgDlgType::Confirmation, kito::MsgDlgBtn::Yes | kito::MsgDlgBtn::No));
        QCOMPARE(box->font().pointSize(), pointSize);
        // The box is wide enough for its title in that font.
        QFont title = box->font();
        // Bold text is wider, so the title is measured in bold.
        title.setBold(true);
        QVERIFY(box->width() > QFontMetrics(title).horizontalAdvance(box->windowTitle()));
    }

    // Changed in the options dialog: the windows made afterwards take the new font too.
    void applyingTheOptionsChangesTheApplicationFont()
    {
        explorertest::OptionsGuard options;
        ApplicationFontGuard fonts;
        model::GlobalOptions().SystemFontSize = 18;
        // Setting the option alone changes no font; this call carries it over to the application.
        ApplyApplicationFont();
        QCOMPARE(QDialog().font().pointSize(), 18);
        // Going from 18 down to 11 shows that a later call replaces the earlier size, also with a
        // smaller one.
        model::GlobalOptions().SystemFontSize = 11;
        ApplyApplicationFont();
        QCOMPARE(QDialog().font().pointSize(), 11);
        QCOMPARE(QToolTip::font().pointSize(), 11);
    }
};

QTEST_MAIN(ApplicationFontTest)
#include "tst_applicationfont.moc"
