/*
 * Runs the real main window through start-up, command lines, settings, tips and quitting, and
 * compares what happened with an expected order. Most tests create RecordingHooks first: it fills
 * the shared list of program steps with steps that only write their names into a log, then the
 * window is built and closed and the log is read. Creating the window runs the early stages at
 * once, while the last start-up stage and the command line wait for a timer, so tests of those
 * spin the event loop. Message boxes and dialogs are answered by runner functions set for the
 * test. Steps, services, options and the home folder are shared by the process, so guards and
 * destructors put them back.
 */
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "model/Options.h"
#include "shell/DataFile.h"
#include "shell/ProgramSteps.h"
#include "shell/SqlService.h"
#include "RegistryTestSupport.h"
#include "shell/CommandRegistry.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/EnvironmentSteps.h"
#include "shell/ui/TSplashForm.h"
#include "shell/ui/TipsHooks.h"
#include "shell/ui/TOptionsForm.h"
#include "shell/ui/TTemplates.h"
#include "kito/ui/DialogRunner.h"
#include "kito/ui/TkitoCheckBox.h"
#include "kito/ui/TkitoEdit.h"
#include "kito/ui/TkitoSpinEdit.h"
#include "OptionsGuard.h"
#include "shell/ui/TjxChildForm.h"
#include "shell/ShellServices.h"
#include "shell/TjxWindowsManager.h"
#include "kito/ui/TTipDialog.h"
#include "kito/ui/TTips.h"
#include "kito/ui/TkitoBitBtn.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using shell::MainForm;

namespace {

// Registers a recording step at every point of start-up and shut-down, in the program's order,
// and recording explorer and SQL services; takes them away and restores the default message
// boxes and the quit question afterwards.
class RecordingHooks {
public:
    // confirmExit is a reference to the program's own option, so setting it changes the option
    // itself. The old value is read through it into m_savedConfirm before the body sets it to
    // false, which works because confirmExit is declared first.
    RecordingHooks() : confirmExit(model::GlobalOptions().ConfirmProgramExit), m_savedConfirm(confirmExit)
    {
        using shell::ProgramStage;
        shell::ProgramSteps& steps = shell::programSteps();
        // The list is shared by the process; steps still there would run among the recording ones.
        steps.clear();
        confirmExit = false;
        // The steps keep this and the bare name pointer. The pointer is good for the whole run
        // because callers pass literals; this is good only until the destructor clears the list.
        const auto add = [this, &steps](ProgramStage stage, const char* name) {
            steps.add(stage, QString::fromLatin1(name), std::function<void()>([this, name] {
                          calls << QString::fromLatin1(name);
                      }));
        };
        add(ProgramStage::Prepare, "registerFileTypes");
        add(ProgramStage::Prepare, "loadKeywordList");
        add(ProgramStage::Prepare, "setDefaultOptions");
        add(ProgramStage::LoadSettings, "createExplorer");
        steps.add(ProgramStage::LoadSettings, QStringLiteral("loadOptions"),
                  shell::ProgramStep([this](shell::ProgramStepContext& context) {
                      // Adds what the options section held at that moment, so the log shows
                      // whether the data file was read before the step. Without a file the entry
                      // is just "loadOptions:".
                      calls << QStringLiteral("loadOptions:")
                                   + QString::fromUtf8(context.dataFile->section(shell::DataFile::Options));
                  }));
        add(ProgramStage::LoadSettings, "applyHighlighterColors");
        steps.add(ProgramStage::LoadRegistrations, QStringLiteral("loadRegistrations"),
                  shell::ProgramStep([this](shell::ProgramStepContext& context) {
                      calls << QStringLiteral("loadRegistrations:")
                                   + QString::fromUtf8(context.dataFile->section(shell::DataFile::Registrations));
                  }));
        add(ProgramStage::Localize, "localizeControls");
        add(ProgramStage::LoadExtensions, "loadPlugins");
        add(ProgramStage::LoadExtensions, "loadExternalTools");
        add(ProgramStage::LoadExtensions, "loadTips");
        add(ProgramStage::Started, "showExplorer");
        add(ProgramStage::Started, "showTips");
        steps.add(ProgramStage::CloseQuery, QStringLiteral("closeDatabases"),
                  shell::ProgramStep([this](shell::ProgramStepContext& context) {
                      calls << QStringLiteral("closeDatabases");
                      // Passes on the answer set by the test. A false here ends the stage, so
                      // closeAllWindows, registered after it, does not run.
                      context.proceed = databasesClose;
                  }));
        add(ProgramStage::CloseQuery, "closeAllWindows");
        add(ProgramStage::SaveEnvironment, "saveExplorerStates");
        add(ProgramStage::SaveEnvironment, "saveExplorerLayout");
        add(ProgramStage::SaveEnvironment, "saveProjectTree");
        steps.add(ProgramStage::SaveEnvironment, QStringLiteral("packUserItems"),
                  shell::ProgramStep([this](shell::ProgramStepContext& context) {
                      // Logged only when the context asks for packing, so the entry in the log
                      // proves that the flag was set.
                      if (context.packUserItems)
                          calls << QStringLiteral("packUserItems");
                  }));
        // Makes a step that puts known bytes into a section in memory. Finding them in the file on
        // disk later shows that the file is written after these steps.
        const auto save = [this, &steps](const char* name, shell::DataFile::Section section, QByteArray bytes) {
            steps.add(ProgramStage::SaveEnvironment, QString::fromLatin1(name),
                      shell::ProgramStep([this, name, section, bytes](shell::ProgramStepContext& context) {
                          calls << QString::fromLatin1(name);
                          context.dataFile->section(section) = bytes;
                      }));
        };
        save("saveOptions", shell::DataFile::Options, "OPTIONS");
        save("saveRegistrations", shell::DataFile::Registrations, "REGS");
        add(ProgramStage::Saved, "freeSQLMonitor");
        add(ProgramStage::Saved, "compactSavedQueries");
        add(ProgramStage::Saved, "saveExternalTools");
        // Logs the opening first and then calls the test's hook, so the hook sees the state of the
        // program while a database file is being opened.
        m_explorer.onOpenDatabaseFile = [this](const QString& f) {
            calls << QStringLiteral("openDatabaseFile:") + f;
            if (whenOpening)
                whenOpening();
        };
    }
    ~RecordingHooks()
    {
        // The steps captured this, so they must be gone before the object is.
        shell::programSteps().clear();
        confirmExit = m_savedConfirm;
        kito::setMessageBoxRunner({});
    }
    QStringList takeCalls()
    {
        QStringList taken = calls;
        calls.clear();
        return taken;
    }

    // One log for steps, explorer and script opening, so the order between the three can be
    // compared as well.
    QStringList calls;
    // Runs as a database file is opened.
    std::function<void()> whenOpening;
    // Read when the step runs and not when it is registered, so a test may change it after
    // creating the hooks.
    bool databasesClose = true;
    // The quit question's option.
    bool& confirmExit;

private:
    // Opening a script from the command line goes to the SQL layer.
    struct ScriptOpener final : shell::SqlService {
        QStringList& calls;
        // The initializer runs before the constructor's body, so it still sees the service that
        // was set before this one, and the destructor can put that back.
        shell::SqlService* previous = shell::sqlService();
        explicit ScriptOpener(QStringList& list) : calls(list) { shell::setSqlService(this); }
        ~ScriptOpener() override { shell::setSqlService(previous); }
        void setHighlighterLinks(const QStringList&) override {}
        bool openScriptFile(const QString& file) override
        {
            calls << QStringLiteral("openScriptFile:") + file;
            return true;
        }
    };

    bool m_savedConfirm;
    registrytest::ExplorerServiceGuard m_explorer;
    // Holds a reference to the log, so it has to be declared after calls, which is then made
    // earlier and destroyed later.
    ScriptOpener m_scripts{calls};
};

} // namespace

class MainFormTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void startUpRunsItsStepsInOrder();
    void startTimerHandlesTheCommandLine_data();
    void startTimerHandlesTheCommandLine();
    void commandLineHandedOverDuringTheStartUpWaitsForIt();
    void missingFileHandedOverIsReportedAndNothingOpens();
    void quitSavesInOrderAndWritesTheDataFile();
    void quitQuestionCancelWithTickKeepsRunningAndStopsAsking();
    void refusingDatabaseKeepsTheProgramRunning();
    void windowOfNoDatabaseAnswersBeforeAnyDatabaseCloses();
    void settingsDialogsWriteTheSettingsAtOk();
    void layoutIsRestoredOnNextStart();
    void stepsRunInTheOrderTheyRegistered();
    void theProgramRegistersItsStepsInOrder();
    void damagedLayoutStartsWithDefaultsAndOneWarning();
    void tipsComeFromTheTipsFileAndTheCommand();
    void quitClosesTheTipsSoNoWindowKeepsTheProgramRunning();
    void commandLinesWaitForTheTipsToClose();
    void aBoxOfTheStartUpIsAnsweredBeforeTheTips();

private:
    // Full names of the files in the test's folder, made empty unless under "gone/"; a name
    // that names a server stays as written.
    QStringList madeFiles(const QStringList& names) const;
    // Two tips in the data folder, shown at start-up as on a first start (no settings yet).
    bool writeTipsForTheStart();

    // One folder serves all tests of the run. Only the data file is removed before each of them,
    // so settings, tips and window states left by one test are still there for the next unless it
    // removes them.
    QTemporaryDir m_home;
};

// To be called before the main window is made, because the tips are loaded while it is being
// built.
bool MainFormTest::writeTipsForTheStart()
{
    QFile tipsFile(m_home.filePath(QStringLiteral("orvandale.tips")));
    if (!tipsFile.open(QIODevice::WriteOnly) || tipsFile.write("One\nTwo\n") < 0)
        return false;
    // Without the settings file the defaults count: tips are shown at start-up, beginning with the
    // first one.
    QFile::remove(m_home.filePath(QStringLiteral("Orvandale.ini")));
    return true;
}

QStringList MainFormTest::madeFiles(const QStringList& names) const
{
    QStringList files;
    for (const QString& name : names) {
        // A colon marks a name with a server in it, such as "dbhost/3051:/srv/x.fdb". No local
        // file can stand for it, so it is neither put into the folder nor created.
        if (name.contains(QLatin1Char(':'))) {
            files << name;
            continue;
        }
        files << m_home.filePath(name);
        if (!name.startsWith(QLatin1String("gone/"))) {
            // Opening for writing is enough to create an empty file. The names under "gone/" skip
            // this, so they give a full path to nothing.
            QFile file(files.last());
            if (!file.open(QIODevice::WriteOnly))
                qWarning("cannot make %s", qPrintable(files.last()));
        }
    }
    return files;
}

void MainFormTest::init()
{
    QVERIFY(m_home.isValid());
    qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
    // Without a data file the options and registrations sections start out empty and the layout
    // starts with its defaults.
    QFile::remove(m_home.filePath(QStringLiteral("Orvandale.dat")));
}

void MainFormTest::startUpRunsItsStepsInOrder()
{
    RecordingHooks hooks;
    shell::ShowSplash(false);
    shell::SplashForm()->SetStepCount(10); // room to count the steps exactly
    MainForm form;
    // Five steps of the splash gauge, the last without a text.
    QCOMPARE(shell::SplashForm()->progress(), 5);
    QCOMPARE(shell::SplashForm()->progressText(), QString());
    // The list ends with the extensions. showExplorer and showTips are registered too, but they
    // belong to the Started stage, which the constructor leaves to the timer.
    QCOMPARE(hooks.takeCalls(),
             (QStringList{"registerFileTypes", "loadKeywordList", "setDefaultOptions",
                          "createExplorer", "loadOptions:", "applyHighlighterColors", "loadRegistrations:",
                          "localizeControls", "loadPlugins", "loadExternalTools", "loadTips"}));
    QCOMPARE(form.windowTitle(), QStringLiteral("Nox Orvandale"));
    for (const char* name : {"StandartT", "ToolsT", "NavigationT", "ControlT", "OptionsT"})
        QVERIFY2(form.toolbar(QString::fromLatin1(name)), name);
}

void MainFormTest::startTimerHandlesTheCommandLine_data()
{
    // Names of files made in the test's folder, except those under "gone/"; a name that names a
    // server goes as written. In the expected call, %1 is the first argument as handed over.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    // Covers two rules at once: the ending is matched whatever its case, and only the first
    // argument counts, although the second names a file that exists.
    QTest::newRow("script") << QStringList{"a.SqL", "ignored.gdb"} << QStringLiteral("openScriptFile:%1");
    QTest::newRow("database") << QStringList{"x.GDB"} << QStringLiteral("openDatabaseFile:%1");
    QTest::newRow("firebird file") << QStringList{"x.fdb"} << QStringLiteral("openDatabaseFile:%1");
    QTest::newRow("other") << QStringList{"notes.txt"} << QString();
    QTest::newRow("database on a server") << QStringList{"dbhost/3051:/srv/x.fdb"}
                                          << QStringLiteral("openDatabaseFile:%1");
    QTest::newRow("missing database") << QStringList{"gone/x.fdb"} << QStringLiteral("error:File not found: %1");
    // The missing first file is reported and the second, which is there, is still not opened.
    QTest::newRow("missing script") << QStringList{"gone/a.sql", "x.fdb"}
                                    << QStringLiteral("error:File not found: %1");
    QTest::newRow("missing, quotes and Greek") << QStringList{"gone/ά'\"β -- */.fdb"}
                                               << QStringLiteral("error:File not found: %1");
}

void MainFormTest::startTimerHandlesTheCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    RecordingHooks hooks;
    QStringList errors;
    // Takes the place of showing the box: it reads the text and answers OK, so the test does not
    // stop at a window nobody answers. The text is read as a property, so the class of the message
    // widget does not matter.
    kito::setMessageBoxRunner([&errors](kito::TMessageForm& box) {
        errors << QStringLiteral("error:")
                      + box.findChild<QWidget*>(QStringLiteral("Message"))->property("text").toString();
        return kito::ModalResult::OK;
    });
    const QStringList handed = madeFiles(arguments);
    shell::ShowSplash(false);
    MainForm form(handed);
    // Drops the entries made while the window was built, so only what the timer causes is compared
    // below.
    hooks.takeCalls();
    // The 30 seconds are only an upper limit; the wait ends when the entry appears. The opening
    // that follows showTips must be in the log by then as well.
    QTRY_VERIFY_WITH_TIMEOUT(hooks.calls.contains(QStringLiteral("showTips")), 30000);
    QVERIFY(!shell::SplashForm());
    QStringList expectedCalls{"showExplorer", "showTips"};
    // A row that expects an error adds no call, so the comparison also proves that nothing was
    // opened for a missing file.
    if (!expected.isEmpty() && !expected.startsWith(QLatin1String("error:")))
        expectedCalls << expected.arg(handed.first());
    QCOMPARE(hooks.takeCalls(), expectedCalls);
    // Puts the full path in for %1. For the row with quotes and Greek letters this shows that the
    // name reaches the message unchanged.
    QCOMPARE(errors, expected.startsWith(QLatin1String("error:")) ? QStringList{expected.arg(handed.first())}
                                                                   : QStringList());
}

// A later start may hand its command line over while the program still starts: the dialogs that
// command line opens would otherwise run the start-up in their own loop.
void MainFormTest::commandLineHandedOverDuringTheStartUpWaitsForIt()
{
    RecordingHooks hooks;
    const QStringList files = madeFiles({QStringLiteral("own.fdb"), QStringLiteral("handed.fdb"),
                                         QStringLiteral("later.fdb")});
    MainForm form({files[0]});
    hooks.takeCalls();
    form.ActivateFromOtherInstance({files[1]});
    // No event loop has run since the window was made, so an entry here could only come from
    // handling the command line inside the call.
    QCOMPARE(hooks.calls, QStringList());
    // Waits for the last entry expected. The order is then checked in full: start-up steps, the
    // program's own file, then the one handed over.
    QTRY_VERIFY_WITH_TIMEOUT(hooks.calls.contains(QStringLiteral("openDatabaseFile:") + files[1]), 30000);
    QCOMPARE(hooks.takeCalls(), (QStringList{"showExplorer", "showTips", "openDatabaseFile:" + files[0],
                                             "openDatabaseFile:" + files[1]}));
    // Once started, a command line handed over is handled at once.
    form.ActivateFromOtherInstance({files[2]});
    // Checked without spinning the event loop, so the file has to be opened inside the call
    // itself.
    QCOMPARE(hooks.takeCalls(), QStringList{"openDatabaseFile:" + files[2]});
}

// A file handed over by a later start that is not there is reported, and nothing opens for it.
void MainFormTest::missingFileHandedOverIsReportedAndNothingOpens()
{
    RecordingHooks hooks;
    QStringList errors;
    kito::setMessageBoxRunner([&errors](kito::TMessageForm& box) {
        errors << box.findChild<QWidget*>(QStringLiteral("Message"))->property("text").toString();
        return kito::ModalResult::OK;
    });
    MainForm form;
    QTRY_VERIFY_WITH_TIMEOUT(hooks.calls.contains(QStringLiteral("showTips")), 30000);
    hooks.takeCalls();
    // The folder is missing too, and the name has blanks and Cyrillic letters, which must come
    // through to the message as they are.
    const QString missing = m_home.filePath(QStringLiteral("no such folder/Мой файл.fdb"));
    form.ActivateFromOtherInstance({missing});
    // The box has to appear during the call, as nothing here runs the event loop afterwards.
    QCOMPARE(errors, QStringList{QStringLiteral("File not found: ") + missing});
    QCOMPARE(hooks.takeCalls(), QStringList());
}

void MainFormTest::quitSavesInOrderAndWritesTheDataFile()
{
    RecordingHooks hooks;
    MainForm form;
    hooks.takeCalls();
    QVERIFY(form.close());
    // Three stages in a row: the questions, the saving and what follows the saving. The packing
    // entry shows that an ordinary quit sets the flag for it.
    QCOMPARE(hooks.takeCalls(),
             (QStringList{"closeDatabases", "closeAllWindows", "saveExplorerStates", "saveExplorerLayout",
                          "saveProjectTree", "packUserItems", "saveOptions", "saveRegistrations",
                          "freeSQLMonitor", "compactSavedQueries", "saveExternalTools"}));
    shell::DataFile file;
    QVERIFY(file.read(m_home.filePath(QStringLiteral("Orvandale.dat"))));
    QCOMPARE(file.section(shell::DataFile::Options), QByteArray("OPTIONS"));
    QCOMPARE(file.section(shell::DataFile::Registrations), QByteArray("REGS"));
    // No recording step fills the layout section, so its content comes from the main window
    // itself.
    QVERIFY(!file.section(shell::DataFile::Layout).isEmpty());
}

void MainFormTest::quitQuestionCancelWithTickKeepsRunningAndStopsAsking()
{
    RecordingHooks hooks;
    // Turns on the real option, since confirmExit refers to it.
    hooks.confirmExit = true;
    QString asked;
    // Ticks the box before clicking Cancel, because the click ends the question. The result
    // returned is the one the click has set.
    kito::setMessageBoxRunner([&asked](kito::TMessageForm& box) {
        asked = box.findChild<QWidget*>(QStringLiteral("Message"))->property("text").toString()
                + QLatin1Char('|') + box.checkBox()->text();
        box.checkBox()->setChecked(true);
        box.findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
        return box.result();
    });
    MainForm form;
    form.show();
    hooks.takeCalls();
    QVERIFY(!form.close());
    QCOMPARE(asked, QStringLiteral("Are you sure you wish to quit Orvandale?|Quit without questions"));
    // Cancel comes before any step is run: not even the databases were asked.
    QVERIFY(hooks.takeCalls().isEmpty());
    // The tick is kept although the answer was Cancel, so the next attempt to quit goes through
    // without a question.
    QVERIFY(!hooks.confirmExit);

    asked.clear();
    QVERIFY(form.close());
    QVERIFY(asked.isEmpty());
}

void MainFormTest::refusingDatabaseKeepsTheProgramRunning()
{
    RecordingHooks hooks;
    hooks.databasesClose = false;
    MainForm form;
    form.show();
    hooks.takeCalls();
    QVERIFY(!form.close());
    // The refusal ends the stage at once; no window is closed and nothing is saved.
    QCOMPARE(hooks.takeCalls(), QStringList{"closeDatabases"});
    // init removed the file, so its absence proves that this attempt wrote none.
    QVERIFY(!QFile::exists(m_home.filePath(QStringLiteral("Orvandale.dat"))));
}

namespace {

// A window of no database (the script window running a script on its own connection) whose
// question the user answers No, or Yes.
class AskingWindow : public shell::TjxChildForm {
public:
    // May be changed between two attempts to close, so one window can play both answers.
    bool answer = false;
    int asked = 0;

protected:
    bool FormCloseQuery() override
    {
        // Counts each time the window is asked, so a test can tell one question from two for the
        // same attempt.
        ++asked;
        // The base class is asked only after a Yes; a No ends it here.
        return answer && shell::TjxChildForm::FormCloseQuery();
    }
};

} // namespace

// Exit, then No to the window's question: nothing is closed, the databases least of all.
void MainFormTest::windowOfNoDatabaseAnswersBeforeAnyDatabaseCloses()
{
    RecordingHooks hooks;
    MainForm form;
    form.show();
    auto* window = new AskingWindow;
    // The window deletes itself after closing, so the test must not delete it and keeps a
    // QPointer, which turns null when it goes.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QPointer<AskingWindow> alive(window);
    hooks.takeCalls();
    QVERIFY(!form.close());
    QCOMPARE(window->asked, 1);
    // An empty log means that the window was asked before the first step of the closing stage ran.
    QCOMPARE(hooks.takeCalls(), QStringList());
    QVERIFY(window->isVisible());
    QCOMPARE(shell::WindowsManager().Count(), 1);
    // Yes: the window goes, then the databases close and the program ends.
    window->answer = true;
    QVERIFY(form.close());
    // Only the first two entries matter here; the saving steps that follow are checked in the test
    // of the quit order.
    QCOMPARE(hooks.takeCalls().mid(0, 2), (QStringList{"closeDatabases", "closeAllWindows"}));
    // Deletion on close is only posted as an event, so it is carried out here by hand before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive.isNull());
}

// OK of Environment Options and of Naming Templates writes the data file at once: a program
// killed right after it starts again with what the user confirmed.
void MainFormTest::settingsDialogsWriteTheSettingsAtOk()
{
    optionstest::OptionsGuard options;
    shell::ProgramSteps& steps = shell::programSteps();
    steps.clear();
    // The real steps are needed here instead of recording ones, since the options must truly reach
    // the file.
    shell::installEnvironmentSteps(steps);
    const auto clearSteps = qScopeGuard([] { shell::programSteps().clear(); });
    const QString dataFile = m_home.filePath(QStringLiteral("Orvandale.dat"));
    MainForm form;
    // Removed after the window is made, so a file found later was written by the dialog's OK.
    QFile::remove(dataFile);
    // Reads the file anew into fresh options on each call. If there is no file the defaults come
    // back, and the comparisons with changed values fail.
    const auto kept = [&dataFile] {
        shell::DataFile file;
        model::Options read;
        if (file.read(dataFile))
            model::LoadOptions(read, file.section(shell::DataFile::Options));
        return read;
    };
    {
        shell::TOptionsForm dialog;
        dialog.show();
        // One setting each of a switch, a number and a text, all different from what fresh options
        // would give.
        dialog.checkBox("WinResctrictC")->SetChecked(true);
        dialog.OpenNumberE->SetAsInteger(3);
        dialog.NullTextE->setText(QStringLiteral("<nil>"));
        dialog.accept();
    }
    QVERIFY(QFile::exists(dataFile));
    model::Options read = kept();
    QVERIFY(read.RestrictWindowCount);
    QCOMPARE(read.MaxOpenWindows, 3);
    QCOMPARE(read.NullText, QStringLiteral("<nil>"));

    // Stands in for running the dialog: fills in one field and returns Accepted, as if OK had been
    // clicked. The cast is unchecked and relies on the templates dialog being the only one shown
    // while this runner is set.
    const kito::DialogRunner previous = kito::setDialogRunner([](QDialog& shown) {
        auto& templates = static_cast<shell::TTemplates&>(shown);
        qobject_cast<QLineEdit*>(templates.field("NewIndexE"))->setText(QStringLiteral("IX_[TableName]"));
        return int(QDialog::Accepted);
    });
    const auto restoreRunner = qScopeGuard([&previous] { kito::setDialogRunner(previous); });
    shell::ShowTemplatesDialog();
    // Read from disk straight after the dialog, with the main window still open, so the writing
    // cannot come from quitting.
    QCOMPARE(kept().IndexName, QStringLiteral("IX_[TableName]"));
}

void MainFormTest::layoutIsRestoredOnNextStart()
{
    RecordingHooks hooks;
    {
        // The inner block destroys the first window before the second is made, so the hidden
        // toolbar can only be known from the saved files.
        MainForm form;
        form.toolbar(QStringLiteral("ToolsT"))->hide();
        QVERIFY(form.close());
    }
    MainForm again;
    // The second window is not shown, so isVisible would be false for each toolbar. isHidden tells
    // only whether the toolbar itself was hidden.
    QVERIFY(again.toolbar(QStringLiteral("ToolsT"))->isHidden());
    QVERIFY(!again.toolbar(QStringLiteral("NavigationT"))->isHidden());
    QVERIFY(again.windowStates().isOpen());
    QVERIFY(QFile::exists(m_home.filePath(QStringLiteral("Orvandale.fms"))));
}

void MainFormTest::stepsRunInTheOrderTheyRegistered()
{
    using shell::ProgramStage;
    shell::ProgramSteps steps;
    QStringList ran;
    // Makes a step that logs its name. The name is copied into it because the text passed in is
    // gone after the call, while ran is shared on purpose.
    const auto step = [&ran](const QString& name) { return std::function<void()>([&ran, name] { ran << name; }); };
    steps.add(ProgramStage::Started, QStringLiteral("first"), step(QStringLiteral("first")));
    steps.add(ProgramStage::Finalize, QStringLiteral("made first"), step(QStringLiteral("made first")));
    steps.add(ProgramStage::Started, QStringLiteral("second"), step(QStringLiteral("second")));
    steps.add(ProgramStage::Finalize, QStringLiteral("made second"), step(QStringLiteral("made second")));
    // Registered again: replaced where it stood.
    steps.add(ProgramStage::Started, QStringLiteral("first"), step(QStringLiteral("first again")));
    steps.add(ProgramStage::CloseQuery, QStringLiteral("refuses"),
              shell::ProgramStep([&ran](shell::ProgramStepContext& context) {
                  ran << QStringLiteral("refuses");
                  context.proceed = false;
              }));
    steps.add(ProgramStage::CloseQuery, QStringLiteral("never asked"), step(QStringLiteral("never asked")));

    // Two names and not three: adding "first" again did not append a second entry.
    QCOMPARE(steps.names(ProgramStage::Started), (QStringList{"first", "second"}));
    QVERIFY(steps.run(ProgramStage::Started));
    // The text of the replaced step is missing and the new one runs in the old place, ahead of
    // "second".
    QCOMPARE(ran, (QStringList{"first again", "second"}));
    ran.clear();
    // The result is false because a step refused, and the step registered after it did not run.
    QVERIFY(!steps.run(ProgramStage::CloseQuery));
    QCOMPARE(ran, QStringList{"refuses"});
    ran.clear();
    // The end undoes the start: the last made goes first.
    QCOMPARE(steps.names(ProgramStage::Finalize), (QStringList{"made second", "made first"}));
    QVERIFY(steps.run(ProgramStage::Finalize));
    QCOMPARE(ran, (QStringList{"made second", "made first"}));
    // With nobody to refuse, the result is true, so callers need no special case for a stage
    // without steps.
    QVERIFY(steps.run(ProgramStage::Saved)); // an empty stage
}

void MainFormTest::theProgramRegistersItsStepsInOrder()
{
    using shell::ProgramStage;
    // A list of its own, not the shared one: only the names are looked at and no step is run.
    shell::ProgramSteps steps;
    shell::installEnvironmentSteps(steps);
    // The explorer service and the commands belong to the process and not to the local list, so
    // they are taken away here lest later tests find them.
    shell::setExplorerService(nullptr);
    for (const char* name : {"miDBInspector", "miRegister", "miUnregister", "WindowListA", "CloseAllA"})
        shell::commandRegistry().unregisterCommand(QString::fromLatin1(name));
    QCOMPARE(steps.names(ProgramStage::Prepare), (QStringList{"registerFileTypes", "setDefaultOptions"}));
    // The explorer exists before the options load; it is saved before them and goes before the
    // registrations it points at.
    QCOMPARE(steps.names(ProgramStage::LoadSettings), (QStringList{"createExplorer", "loadOptions"}));
    QCOMPARE(steps.names(ProgramStage::LoadRegistrations), QStringList{"loadRegistrations"});
    QCOMPARE(steps.names(ProgramStage::Started), QStringList{"showExplorer"});
    QCOMPARE(steps.names(ProgramStage::CloseQuery), (QStringList{"saveEditedUserItem", "closeDatabases"}));
    QCOMPARE(steps.names(ProgramStage::SaveEnvironment),
             (QStringList{"saveExplorerStates", "saveExplorerLayout", "saveProjectTree", "saveOptions", "saveRegistrations"}));
    // Finalize lists its steps in reverse, so the explorer is freed first although it was
    // registered after the registrations.
    QCOMPARE(steps.names(ProgramStage::Finalize), (QStringList{"freeExplorer", "freeRegistrations"}));
}

void MainFormTest::damagedLayoutStartsWithDefaultsAndOneWarning()
{
    RecordingHooks hooks;
    QStringList warnings;
    kito::setMessageBoxRunner([&warnings](kito::TMessageForm& box) {
        warnings << box.findChild<QWidget*>(QStringLiteral("Message"))->property("text").toString();
        return int(kito::ModalResult::OK);
    });
    {
        // The layout section holds a lone tag 100 whose value is missing.
        shell::DataFile file;
        // The two bytes are 64 and 00 in hexadecimal, low byte first, which makes 0x0064, or 100.
        // Nothing follows, so reading the value runs out of data.
        file.section(shell::DataFile::Layout) = QByteArray::fromHex("6400");
        file.section(shell::DataFile::Registrations) = "REGS";
        QVERIFY(file.write(m_home.filePath(QStringLiteral("Orvandale.dat"))));
    }
    MainForm form;
    // The section beside the damaged one is still read and handed to its step, so bad layout data
    // does not cost the registrations.
    QVERIFY(hooks.calls.contains(QStringLiteral("loadRegistrations:REGS")));
    for (const char* name : {"StandartT", "ToolsT", "NavigationT", "ControlT", "OptionsT"})
        QVERIFY2(!form.toolbar(QString::fromLatin1(name))->isHidden(), name);
    QTRY_COMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QStringLiteral("layout")), qPrintable(warnings.first()));
    // The wait above ends with the first warning; this pause gives a second one time to show up.
    QTest::qWait(50);
    QCOMPARE(warnings.size(), 1);
    // The next save writes a whole layout again.
    QVERIFY(form.close());
    shell::DataFile saved;
    QVERIFY(saved.read(m_home.filePath(QStringLiteral("Orvandale.dat"))));
    shell::MainLayout layout;
    layout.LoadLayout(saved.section(shell::DataFile::Layout));
    // More than the two damaged bytes, so the section was written anew and not carried over from
    // the old file.
    QVERIFY(saved.section(shell::DataFile::Layout).size() > 2);
}

void MainFormTest::tipsComeFromTheTipsFileAndTheCommand()
{
    // The steps are run by hand on a local list, with no main window, so each stage can be
    // repeated after the files have changed.
    shell::ProgramSteps steps;
    shell::installTipsHooks(steps);
    QCOMPARE(steps.names(shell::ProgramStage::LoadExtensions), QStringList{"loadTips"});
    QCOMPARE(steps.names(shell::ProgramStage::Started), QStringList{"showTips"});
    const QString command = QStringLiteral("TipsoftheDay1");
    shell::CommandRegistry& registry = shell::commandRegistry();

    // No tips file: nothing to show, and the command is not offered.
    QFile::remove(m_home.filePath(QStringLiteral("orvandale.tips")));
    steps.run(shell::ProgramStage::LoadExtensions);
    // Available and able to run are different things: the command is registered even without tips,
    // but it cannot be run until there is something to show.
    QVERIFY(registry.isAvailable(command));
    QVERIFY(!registry.canRun(command));
    steps.run(shell::ProgramStage::Started);
    QVERIFY(!shell::ProgramTips()->Dialog());

    QFile tipsFile(m_home.filePath(QStringLiteral("orvandale.tips")));
    QVERIFY(tipsFile.open(QIODevice::WriteOnly));
    tipsFile.write("One\nTwo\n");
    tipsFile.close();
    {
        // The inner block ends the life of the settings object, which writes the values to the
        // file before the tips are loaded from it.
        QSettings ini(m_home.filePath(QStringLiteral("Orvandale.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Tips/OnStartup"), false);
        ini.setValue(QStringLiteral("Tips/LastTip"), 1);
    }
    steps.run(shell::ProgramStage::LoadExtensions);
    kito::TTips* tips = shell::ProgramTips();
    QCOMPARE(tips->Tips(), (QStringList{"One", "Two"}));
    steps.run(shell::ProgramStage::Started); // the start-up setting is off
    QVERIFY(!tips->Dialog());
    QVERIFY(registry.run(command)); // the menu command shows them all the same
    QVERIFY(tips->Dialog());
    QCOMPARE(tips->HelpContext(), 1240);
    tips->Dialog()->NextButton()->click();
    tips->Dialog()->close();
    const QSettings saved(m_home.filePath(QStringLiteral("Orvandale.ini")), QSettings::IniFormat);
    // It started at tip 1, the second of two. Next goes past the end and wraps round to 0, and
    // that is what is saved.
    QCOMPARE(saved.value(QStringLiteral("Tips/LastTip")).toInt(), 0);
    // Showing the tips by command must not switch the start-up setting back on.
    QCOMPARE(saved.value(QStringLiteral("Tips/OnStartup")).toBool(), false);
    // The command and the tips object live on after the local list of steps, so the test removes
    // both itself.
    registry.unregisterCommand(command);
    delete tips;
}

void MainFormTest::quitClosesTheTipsSoNoWindowKeepsTheProgramRunning()
{
    QVERIFY(writeTipsForTheStart());
    RecordingHooks hooks;
    // Must come after the hooks, whose constructor empties the list. The names loadTips and
    // showTips are taken already, so the real steps replace the recording ones in place; they
    // leave no entry in the log, and the wait below looks for the dialog instead.
    shell::installTipsHooks(shell::programSteps());
    MainForm form;
    form.show();
    // The start-up timer shows the tips: the setting is on by default.
    QTRY_VERIFY_WITH_TIMEOUT(shell::ProgramTips() && shell::ProgramTips()->Dialog(), 30000);
    QPointer<kito::TTipDialog> dialog = shell::ProgramTips()->Dialog();
    QVERIFY(dialog->isVisible());
    // Moves from the first tip to the second, so the saved position can be told from the default.
    dialog->NextButton()->click();

    QVERIFY(form.close());
    // What Qt counts before it ends the event loop: a visible window of its own that quits on close.
    QStringList keepingItRunning;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && !widget->parentWidget() && widget->testAttribute(Qt::WA_QuitOnClose))
            keepingItRunning << widget->windowTitle();
    QCOMPARE(keepingItRunning, QStringList());
    // The dialog may be deleted only when later events run, so its end is waited for and not
    // checked at once.
    QTRY_VERIFY(!dialog);
    const QSettings saved(m_home.filePath(QStringLiteral("Orvandale.ini")), QSettings::IniFormat);
    // The position after one click from tip 0, saved although the dialog was closed by quitting
    // and not by the user.
    QCOMPARE(saved.value(QStringLiteral("Tips/LastTip")).toInt(), 1);
    QCOMPARE(saved.value(QStringLiteral("Tips/OnStartup")).toBool(), true);
    shell::commandRegistry().unregisterCommand(QStringLiteral("TipsoftheDay1"));
}

// The first start with a file: the Tip of the Day comes up first, and the file's dialogs (register,
// login) wait until it is closed instead of opening under it; so does a file handed over meanwhile.
void MainFormTest::commandLinesWaitForTheTipsToClose()
{
    QVERIFY(writeTipsForTheStart());
    RecordingHooks hooks;
    shell::installTipsHooks(shell::programSteps());
    const QStringList files = madeFiles({QStringLiteral("first.fdb"), QStringLiteral("handed.fdb")});
    MainForm form({files[0]});
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(shell::ProgramTips() && shell::ProgramTips()->Dialog(), 30000);
    // Handed over while the tip is open: it has to line up behind the program's own file, which is
    // still waiting.
    form.ActivateFromOtherInstance({files[1]});
    // Gives a wrongly early opening the chance to happen before the log is looked at.
    QCoreApplication::processEvents();
    // The entries carry full paths, so they are joined and searched for the common part, and the
    // whole log is printed on failure.
    QVERIFY2(!hooks.calls.join(QLatin1Char(' ')).contains(QStringLiteral("openDatabaseFile")),
             qPrintable(hooks.calls.join(QLatin1Char(' '))));
    hooks.takeCalls();
    // A dialog the file opens takes the active window as its parent: the tip must have gone.
    QStringList tipsShownWhenOpening;
    // Looks at all top-level windows, visible or not, so a tip that is closed but not yet deleted
    // counts as still there.
    hooks.whenOpening = [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<kito::TTipDialog*>(window))
                tipsShownWhenOpening << window->windowTitle();
    };
    shell::ProgramTips()->Dialog()->close();
    // Closing the tip is all it takes: both files open by themselves, the program's own first.
    QTRY_COMPARE(hooks.calls, (QStringList{"openDatabaseFile:" + files[0], "openDatabaseFile:" + files[1]}));
    QCOMPARE(tipsShownWhenOpening, QStringList());
    QVERIFY(form.close());
    shell::commandRegistry().unregisterCommand(QStringLiteral("TipsoftheDay1"));
}

// A box open when the start-up timer runs (a plug-in that cannot load) is answered before the
// Tip of the Day opens, which would not take a click under it.
void MainFormTest::aBoxOfTheStartUpIsAnsweredBeforeTheTips()
{
    QVERIFY(writeTipsForTheStart());
    RecordingHooks hooks;
    shell::installTipsHooks(shell::programSteps());
    // A guard and not a last line, so the command also goes when a check fails halfway.
    const auto unregister = qScopeGuard([] { shell::commandRegistry().unregisterCommand(QStringLiteral("TipsoftheDay1")); });
    MainForm form;
    form.show();
    QDialog box;
    // Shown with show and not exec, so the test goes on while the box blocks the other windows.
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QCOMPARE(QApplication::activeModalWidget(), &box);
    hooks.takeCalls();
    // Calls the start-up timer's handler directly, so the box is sure to be open at the moment it
    // runs.
    form.TimerTimer();
    QCoreApplication::processEvents();
    QVERIFY(!shell::ProgramTips()->Dialog());
    // Not even showExplorer has run: the whole last stage is put off, not just the tips.
    QCOMPARE(hooks.takeCalls(), QStringList());
    box.close();
    // The test does not call the handler again. The window itself has to take up the start once
    // the box is gone.
    QTRY_VERIFY_WITH_TIMEOUT(shell::ProgramTips()->Dialog(), 30000);
    QVERIFY(hooks.takeCalls().contains(QStringLiteral("showExplorer")));
    shell::ProgramTips()->Dialog()->close();
    QVERIFY(form.close());
}

QTEST_MAIN(MainFormTest)
#include "tst_mainform.moc"
