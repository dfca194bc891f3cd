#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "shell/ShellHooks.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/TSplashForm.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using shell::MainForm;
using shell::ShellHooks;

namespace {

// Records every hook call in order; restores empty hooks and the default message boxes afterwards.
class RecordingHooks {
public:
    RecordingHooks()
    {
        ShellHooks& h = shell::shellHooks();
        h = ShellHooks{};
        const auto record = [this](const char* name) { return [this, name] { calls << QString::fromLatin1(name); }; };
        const auto recordFile = [this](const char* name) {
            return [this, name](shell::DataFile&) { calls << QString::fromLatin1(name); };
        };
        h.registerFileTypes = record("registerFileTypes");
        h.loadKeywordList = record("loadKeywordList");
        h.setDefaultOptions = record("setDefaultOptions");
        h.createExplorer = recordFile("createExplorer");
        h.loadOptions = [this](const QByteArray& s) { calls << QStringLiteral("loadOptions:") + QString::fromUtf8(s); };
        h.applyHighlighterColors = record("applyHighlighterColors");
        h.loadRegistrations = [this](const QByteArray& s) {
            calls << QStringLiteral("loadRegistrations:") + QString::fromUtf8(s);
        };
        h.localizeControls = record("localizeControls");
        h.loadPlugins = record("loadPlugins");
        h.loadExternalTools = record("loadExternalTools");
        h.loadTips = record("loadTips");
        h.showExplorer = record("showExplorer");
        h.showTips = record("showTips");
        h.openDatabaseFile = [this](const QString& f) { calls << QStringLiteral("openDatabaseFile:") + f; };
        h.openScriptFile = [this](const QString& f) { calls << QStringLiteral("openScriptFile:") + f; };
        h.closeDatabases = [this] { calls << QStringLiteral("closeDatabases"); return databasesClose; };
        h.closeAllWindows = [this] { calls << QStringLiteral("closeAllWindows"); return true; };
        h.saveExplorerStates = record("saveExplorerStates");
        h.saveExplorerLayout = recordFile("saveExplorerLayout");
        h.saveProjectTree = recordFile("saveProjectTree");
        h.packUserItems = recordFile("packUserItems");
        h.saveOptions = [this] { calls << QStringLiteral("saveOptions"); return QByteArray("OPTIONS"); };
        h.saveRegistrations = [this] { calls << QStringLiteral("saveRegistrations"); return QByteArray("REGS"); };
        h.freeSQLMonitor = record("freeSQLMonitor");
        h.compactSavedQueries = record("compactSavedQueries");
        h.saveExternalTools = record("saveExternalTools");
        h.confirmProgramExit = [this] { return confirmExit; };
        h.setConfirmProgramExit = [this](bool value) { confirmExit = value; };
    }
    ~RecordingHooks()
    {
        shell::shellHooks() = ShellHooks{};
        kito::setMessageBoxRunner({});
    }
    QStringList takeCalls()
    {
        QStringList taken = calls;
        calls.clear();
        return taken;
    }

    QStringList calls;
    bool databasesClose = true;
    bool confirmExit = false;
};

} // namespace

class MainFormTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void startUpRunsItsStepsInOrder();
    void startTimerHandlesTheCommandLine_data();
    void startTimerHandlesTheCommandLine();
    void quitSavesInOrderAndWritesTheDataFile();
    void quitQuestionCancelWithTickKeepsRunningAndStopsAsking();
    void refusingDatabaseKeepsTheProgramRunning();
    void layoutIsRestoredOnNextStart();
    void damagedLayoutStartsWithDefaultsAndOneWarning();

private:
    QTemporaryDir m_home;
};

void MainFormTest::init()
{
    QVERIFY(m_home.isValid());
    qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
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
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::newRow("script") << QStringList{"a.SqL", "ignored.gdb"} << QStringLiteral("openScriptFile:a.SqL");
    QTest::newRow("database") << QStringList{"/data/x.GDB"} << QStringLiteral("openDatabaseFile:/data/x.GDB");
    QTest::newRow("firebird file") << QStringList{"/data/x.fdb"} << QStringLiteral("openDatabaseFile:/data/x.fdb");
    QTest::newRow("other") << QStringList{"notes.txt"} << QString();
}

void MainFormTest::startTimerHandlesTheCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    RecordingHooks hooks;
    shell::ShowSplash(false);
    MainForm form(arguments);
    hooks.takeCalls();
    QTRY_VERIFY_WITH_TIMEOUT(hooks.calls.contains(QStringLiteral("showTips")), 5000);
    QVERIFY(!shell::SplashForm());
    QStringList expectedCalls{"showExplorer", "showTips"};
    if (!expected.isEmpty())
        expectedCalls << expected;
    QCOMPARE(hooks.takeCalls(), expectedCalls);
}

void MainFormTest::quitSavesInOrderAndWritesTheDataFile()
{
    RecordingHooks hooks;
    MainForm form;
    hooks.takeCalls();
    QVERIFY(form.close());
    QCOMPARE(hooks.takeCalls(),
             (QStringList{"closeDatabases", "closeAllWindows", "saveExplorerStates", "saveExplorerLayout",
                          "saveProjectTree", "packUserItems", "saveOptions", "saveRegistrations",
                          "freeSQLMonitor", "compactSavedQueries", "saveExternalTools"}));
    shell::DataFile file;
    QVERIFY(file.read(m_home.filePath(QStringLiteral("Orvandale.dat"))));
    QCOMPARE(file.section(shell::DataFile::Options), QByteArray("OPTIONS"));
    QCOMPARE(file.section(shell::DataFile::Registrations), QByteArray("REGS"));
    QVERIFY(!file.section(shell::DataFile::Layout).isEmpty());
}

void MainFormTest::quitQuestionCancelWithTickKeepsRunningAndStopsAsking()
{
    RecordingHooks hooks;
    hooks.confirmExit = true;
    QString asked;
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
    QVERIFY(hooks.takeCalls().isEmpty());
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
    QCOMPARE(hooks.takeCalls(), QStringList{"closeDatabases"});
    QVERIFY(!QFile::exists(m_home.filePath(QStringLiteral("Orvandale.dat"))));
}

void MainFormTest::layoutIsRestoredOnNextStart()
{
    RecordingHooks hooks;
    {
        MainForm form;
        form.toolbar(QStringLiteral("ToolsT"))->hide();
        QVERIFY(form.close());
    }
    MainForm again;
    QVERIFY(again.toolbar(QStringLiteral("ToolsT"))->isHidden());
    QVERIFY(!again.toolbar(QStringLiteral("NavigationT"))->isHidden());
    QVERIFY(again.windowStates().isOpen());
    QVERIFY(QFile::exists(m_home.filePath(QStringLiteral("Orvandale.fms"))));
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
        file.section(shell::DataFile::Layout) = QByteArray::fromHex("6400");
        file.section(shell::DataFile::Registrations) = "REGS";
        QVERIFY(file.write(m_home.filePath(QStringLiteral("Orvandale.dat"))));
    }
    MainForm form;
    QVERIFY(hooks.calls.contains(QStringLiteral("loadRegistrations:REGS")));
    for (const char* name : {"StandartT", "ToolsT", "NavigationT", "ControlT", "OptionsT"})
        QVERIFY2(!form.toolbar(QString::fromLatin1(name))->isHidden(), name);
    QTRY_COMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QStringLiteral("layout")), qPrintable(warnings.first()));
    QTest::qWait(50);
    QCOMPARE(warnings.size(), 1);
    // The next save writes a whole layout again.
    QVERIFY(form.close());
    shell::DataFile saved;
    QVERIFY(saved.read(m_home.filePath(QStringLiteral("Orvandale.dat"))));
    shell::MainLayout layout;
    layout.LoadLayout(saved.section(shell::DataFile::Layout));
    QVERIFY(saved.section(shell::DataFile::Layout).size() > 2);
}

QTEST_MAIN(MainFormTest)
#include "tst_mainform.moc"
