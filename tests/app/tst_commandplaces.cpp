// The whole program's commands, after every layer registered its handlers and the main window
// built its menus and toolbars as the program does at start-up: every command an item, a key
// or a caller offers has a handler, and every handler is offered somewhere. The check that
// writes what it finds to the program's log sees the main window's own items.
#include "ProgramServices.h"
#include "fb/ClientLibrary.h"
#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/ProgramSteps.h"
#include "shell/ui/ApplicationEntry.h"
#include "shell/ui/CommandActions.h"
#include "shell/ui/CommandCoverageCheck.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/MainMenus.h"
#include "shell/ui/TSplashForm.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using shell::MainForm;

class TstCommandPlaces : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyOfferedCommandHasAHandler();
    void everyHandlerIsOffered();
    void theMainWindowsItemsAreOffered();
    void startUpCheckLogsNothing();
    void aMisspeltItemIsLoggedAtStartUp_data();
    void aMisspeltItemIsLoggedAtStartUp();

private:
    QTemporaryDir m_home;
    std::unique_ptr<MainForm> m_form;
};

void TstCommandPlaces::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
    // As the program starts: the layers' registrations, the shell's steps, the main window.
    app::registerProgramServices();
    shell::ProgramSteps& steps = shell::programSteps();
    shell::installShellSteps(steps);
    steps.run(shell::ProgramStage::Initialise);
    QVERIFY(!fb::ClientLibrary::load().has_value());
    shell::ShowSplash(false);
    shell::SplashForm()->SetStepCount(5);
    m_form = std::make_unique<MainForm>(QStringList());
    steps.run(shell::ProgramStage::MainWindowCreated);
}

void TstCommandPlaces::cleanupTestCase()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    shell::programSteps().run(shell::ProgramStage::Finalize);
    m_form.reset();
}

void TstCommandPlaces::everyOfferedCommandHasAHandler()
{
    const shell::CommandCoverage coverage = shell::programCommandCoverage();
    QCOMPARE(coverage.withoutHandler(), QStringList());
}

void TstCommandPlaces::everyHandlerIsOffered()
{
    const shell::CommandCoverage coverage = shell::programCommandCoverage();
    QCOMPARE(coverage.withoutPlace(), QStringList());
}

// The check reads the live items: each command item of the menus and toolbars is counted.
void TstCommandPlaces::theMainWindowsItemsAreOffered()
{
    const QStringList offered = shell::offeredCommands();
    int commandItems = 0;
    for (const auto* bound : m_form->findChildren<shell::CommandActions*>()) {
        for (const QString& name : bound->names()) {
            ++commandItems;
            QVERIFY2(offered.contains(name), qPrintable(name));
        }
    }
    QVERIFY(commandItems >= 40);
    for (const QLatin1String name : {shell::command::SqlEditor, shell::command::Backup, shell::command::ConnectDatabase,
                                     shell::command::SaveBlob, shell::command::TipsOfTheDay})
        QVERIFY2(offered.contains(name), name.data());
}

void TstCommandPlaces::startUpCheckLogsNothing()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("command")));
    QVERIFY(shell::warnAboutCommandCoverage());
}

// A menu item whose name has no handler, and a handler that nothing offers, each give one
// line in the log; the names are shown as they are, on one line.
void TstCommandPlaces::aMisspeltItemIsLoggedAtStartUp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("typo") << QStringLiteral("aSQLEditer") << QStringLiteral("\"aSQLEditer\"");
    QTest::newRow("empty") << QString() << QStringLiteral("\"\"");
    QTest::newRow("quotes") << QStringLiteral("it's \"x\" */ --") << QStringLiteral("\"it's \"x\" */ --\"");
    QTest::newRow("line break") << QStringLiteral("a\nb") << QStringLiteral("\"a\\nb\"");
    QTest::newRow("scripts") << QStringLiteral("Σύνδεση Связь 接続") << QStringLiteral("\"Σύνδεση Связь 接続\"");
}

void TstCommandPlaces::aMisspeltItemIsLoggedAtStartUp()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    {
        auto* menu = m_form->menus().menu(QStringLiteral("miTools"));
        auto* bound = new shell::CommandActions(m_form.get());
        auto* item = menu->addAction(QStringLiteral("Misspelt"));
        bound->bind(item, name);
        QVERIFY(!item->isEnabled());
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("The command %1 is offered but no handler is registered for "
                                                       "it; it stays disabled.")
                                            .arg(shown)));
        QVERIFY(!shell::warnAboutCommandCoverage());
        delete item;
        delete bound;
    }
    const QString handler = name + QStringLiteral(" handler");
    shell::commandRegistry().registerCommand(handler, [] {});
    const auto unregister = qScopeGuard([&handler] { shell::commandRegistry().unregisterCommand(handler); });
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("The command %1 has a handler that no menu, toolbar, key or caller "
                                                   "reaches.")
                                        .arg(shown.chopped(1) + QStringLiteral(" handler\""))));
    QVERIFY(!shell::warnAboutCommandCoverage());
}

QTEST_MAIN(TstCommandPlaces)
#include "tst_commandplaces.moc"
