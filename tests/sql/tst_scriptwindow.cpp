// The script window offscreen: the explorer groups a script, a run lists its failures and ends
// with "Done with errors!", passwords are masked on the Results page, Stop then Run resumes,
// the recent-script list keeps one entry per file and offers the chosen database's scripts,
// and DROP DATABASE of a chosen database asks, then closes its connection.
#include "kito/ui/MessageBoxes.h"
#include "model/TjxDatabase.h"
#include "shell/ui/HelpContexts.h"
#include "sql/ui/ScriptWindow.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLMemo.h"
#include "support/BoxAnswers.h"
#include "support/TempDatabase.h"
#include "support/WidgetSnapshot.h"

#include <QAction>
#include <QDir>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace sql;

using testsupport::BoxAnswers;

class tst_ScriptWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void explorerGroupsStatements();
    void runListsFailuresAndMasksPasswords();
    void stopThenRunResumes();
    void openingAFileTwiceAddsOneRecentEntry();
    void chosenDatabaseOffersItsRecentScripts();
    void dropDatabaseOfAChosenDatabase_data();
    void dropDatabaseOfAChosenDatabase();

private:
    QString connectLine() const;

    QTemporaryDir m_home;
    std::unique_ptr<testsupport::TempDatabase> m_db;
    QPointer<ScriptWindow> m_window;
    std::unique_ptr<BoxAnswers> m_boxes;
};

void tst_ScriptWindow::initTestCase()
{
    qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
    m_db = std::make_unique<testsupport::TempDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorText()));
}

void tst_ScriptWindow::init()
{
    m_boxes = std::make_unique<BoxAnswers>();
    m_window = new ScriptWindow;
    m_window->resize(900, 600);
    m_window->show();
}

void tst_ScriptWindow::cleanup()
{
    if (m_window) {
        m_window->closeWithoutQuestions();
        delete m_window.data();
    }
    m_boxes.reset();
}

QString tst_ScriptWindow::connectLine() const
{
    return QStringLiteral("CONNECT '%1' USER 'SYSDBA' PASSWORD 'secret';\n").arg(m_db->path());
}

void tst_ScriptWindow::explorerGroupsStatements()
{
    m_window->setScriptText(QStringLiteral("CREATE TABLE T (A INT);\nCREATE TABLE T (A INT);\nALTER TABLE T ADD B INT;\n"
                                           "CREATE TABLE RDB$X (A INT);\n"));
    QTreeWidget* tree = m_window->explorerTree();
    const auto tables = tree->findItems(QStringLiteral("Tables (2)"), Qt::MatchExactly);
    QCOMPARE(tables.size(), 1);
    QVERIFY(tables.first()->font(0).bold());
    QCOMPARE(tables.first()->childCount(), 2);
    QTreeWidgetItem* rdb = tables.first()->child(0);
    QTreeWidgetItem* t = tables.first()->child(1);
    QCOMPARE(rdb->text(0), QStringLiteral("RDB$X"));
    QCOMPARE(rdb->foreground(0).color(), QColor(Qt::red));
    QCOMPARE(t->text(0), QStringLiteral("T"));
    QCOMPARE(t->childCount(), 3);
    QCOMPARE(t->child(0)->text(0), QStringLiteral("Create T"));
    QCOMPARE(t->child(1)->text(0), QStringLiteral("Create T"));
    QCOMPARE(t->child(2)->text(0), QStringLiteral("Alter T"));
    QVERIFY(tree->findItems(QStringLiteral("Views"), Qt::MatchExactly).size() == 1);
    // Selecting the ALTER statement puts the caret on its line.
    tree->setCurrentItem(t->child(2));
    int line = 0, index = 0;
    m_window->editFrame()->EditM->getCursorPosition(&line, &index);
    QCOMPARE(line, 2);
    QCOMPARE(index, 0);
}

void tst_ScriptWindow::runListsFailuresAndMasksPasswords()
{
    m_window->setScriptText(connectLine() + QStringLiteral("CREATE TABLE W1 (A INT);\nCREATE TABLE W1 (A INT);\n"
                                                           "INSERT INTO NOWHERE VALUES (1);\nCOMMIT;\n"));
    QSignalSpy ended(m_window.data(), &ScriptWindow::runEnded);
    m_window->run();
    QVERIFY(m_window->isRunning());
    QVERIFY(ended.wait(20000));
    QTreeWidget* messages = m_window->messageList();
    QCOMPARE(messages->topLevelItemCount(), 2);
    QCOMPARE(messages->topLevelItem(0)->text(0), QStringLiteral("1"));
    QCOMPARE(messages->topLevelItem(1)->text(0), QStringLiteral("2"));
    QVERIFY(messages->topLevelItem(1)->text(1).contains(QLatin1String("NOWHERE")));
    QVERIFY2(m_window->statusText().startsWith(QLatin1String("Done with errors! (")), qPrintable(m_window->statusText()));
    QVERIFY(m_window->statusText().endsWith(QLatin1String(" ms)")));
    // The end of a run is told in a box too.
    QCOMPARE(m_boxes->texts.size(), 1);
    QCOMPARE(m_boxes->texts.first(), m_window->statusText());
    const QString results = m_window->results()->toPlainText();
    QVERIFY2(results.contains(QLatin1String("PASSWORD '*****'")), qPrintable(results));
    QVERIFY(!results.contains(QLatin1String("secret")));
    QVERIFY(results.contains(QLatin1String("CREATE TABLE W1 (A INT)")));
    // Choosing an error selects its statement.
    messages->setCurrentItem(messages->topLevelItem(1));
    QCOMPARE(m_window->editFrame()->EditM->selectedText(), QStringLiteral("INSERT INTO NOWHERE VALUES (1)"));
    testsupport::saveWidgetPng(m_window, QStringLiteral("script-window-errors"));
}

void tst_ScriptWindow::stopThenRunResumes()
{
    m_window->setScriptText(connectLine() + QStringLiteral("SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE I BIGINT = 0; BEGIN "
                                                           "WHILE (I < 4000000000) DO I = I + 1; END^\nSET TERM ; ^\n"
                                                           "CREATE TABLE Z1 (A INT);\n"));
    QSignalSpy ended(m_window.data(), &ScriptWindow::runEnded);
    m_window->run();
    QTest::qWait(500);
    m_window->stop();
    QVERIFY(ended.wait(20000));
    QCOMPARE(m_window->statusText(), QStringLiteral("Stopped"));
    QCOMPARE(m_window->messageList()->topLevelItemCount(), 1);
    QVERIFY(m_boxes->texts.isEmpty());
    // A parse after the stop (an edit) runs nothing; Run goes on after the cancelled block.
    m_window->rebuildExplorer();
    m_window->run();
    QVERIFY(ended.wait(20000));
    QCOMPARE(m_window->messageList()->topLevelItemCount(), 1);
    QVERIFY(m_window->results()->toPlainText().contains(QLatin1String("CREATE TABLE Z1")));
    QVERIFY2(m_window->statusText().startsWith(QLatin1String("Done with errors!")), qPrintable(m_window->statusText()));
}

void tst_ScriptWindow::openingAFileTwiceAddsOneRecentEntry()
{
    const QString file = QDir(m_home.path()).filePath(QStringLiteral("one.sql"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("CREATE TABLE F (A INT);\n");
    out.close();
    const int before = m_window->recentScripts().size();
    QString error;
    QVERIFY2(m_window->openFile(file, &error), qPrintable(error));
    QVERIFY2(m_window->openFile(file, &error), qPrintable(error));
    QCOMPARE(m_window->recentScripts().size(), before + 1);
    QCOMPARE(m_window->fileName(), file);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("SQL script [%1]").arg(file));
    QVERIFY(!m_window->openFile(QDir(m_home.path()).filePath(QStringLiteral("missing.sql")), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(shell::HelpContextOf(m_window), 810);
}

void tst_ScriptWindow::chosenDatabaseOffersItsRecentScripts()
{
    model::TjxDatabase database;
    database.settings().alias = QStringLiteral("shop");
    const QString known = QDir(m_home.path()).filePath(QStringLiteral("known.sql"));
    database.AddRecentScript(known);
    m_window->SetDatabase(&database);
    QCOMPARE(m_window->recentScripts().value(0), known);

    // A file opened while the database is chosen joins the database's list, once.
    const QString file = QDir(m_home.path()).filePath(QStringLiteral("shop.sql"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("CREATE TABLE S (A INT);\n");
    out.close();
    QString error;
    QVERIFY2(m_window->openFile(file, &error), qPrintable(error));
    QVERIFY2(m_window->openFile(file, &error), qPrintable(error));
    QCOMPARE(database.GetRecentScript(0), file);
    QCOMPARE(database.GetRecentScript(1), known);
    QVERIFY(database.GetRecentScript(2).isEmpty());

    // Without a database the database's own entries go.
    m_window->SetDatabase(nullptr);
    QVERIFY(!m_window->recentScripts().contains(known));
    QVERIFY(m_window->recentScripts().contains(file));
}

void tst_ScriptWindow::dropDatabaseOfAChosenDatabase_data()
{
    QTest::addColumn<bool>("agree");
    QTest::newRow("agreed") << true;
    QTest::newRow("refused") << false;
}

void tst_ScriptWindow::dropDatabaseOfAChosenDatabase()
{
    QFETCH(bool, agree);
    testsupport::TempDatabase file;
    QVERIFY2(file.isValid(), qPrintable(file.errorText()));
    model::TjxDatabase database;
    database.settings().connectionString = file.path();
    database.settings().alias = QStringLiteral("doomed");
    database.settings().userName = QStringLiteral("SYSDBA");
    database.setPassword(QStringLiteral("masterkey"));
    database.Connect({});
    QVERIFY(database.IsConnected());
    m_window->SetDatabase(&database);
    m_window->setScriptText(QStringLiteral("CREATE TABLE BEFORE_DROP (A INT);\nDROP DATABASE;\n"));
    m_boxes->answers = {agree ? kito::ModalResult::Yes : kito::ModalResult::No};
    QSignalSpy ended(m_window.data(), &ScriptWindow::runEnded);
    m_window->run();
    QVERIFY(ended.wait(20000));
    QVERIFY2(m_boxes->texts.value(0).contains(QLatin1String("Drop database \"doomed\"")),
             qPrintable(m_boxes->texts.join(u'|')));
    QCOMPARE(QFile::exists(file.path()), !agree);
    QCOMPARE(database.IsConnected(), !agree);
    QCOMPARE(m_window->GetDatabase(), agree ? nullptr : &database);
    QTreeWidget* messages = m_window->messageList();
    QCOMPARE(messages->topLevelItemCount(), agree ? 0 : 1);
    if (!agree)
        QVERIFY(messages->topLevelItem(0)->text(1).contains(QLatin1String("DROP DATABASE was not confirmed")));
    m_window->SetDatabase(nullptr);
}

QTEST_MAIN(tst_ScriptWindow)
#include "tst_scriptwindow.moc"
