// The script window offscreen: the explorer groups a script, a run lists its failures and ends
// with "Done with errors!", passwords are masked on the Results page, Stop then Run resumes,
// and the recent-script list keeps one entry per file.
#include "sql/ui/ScriptWindow.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLMemo.h"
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

private:
    QString connectLine() const;

    QTemporaryDir m_home;
    std::unique_ptr<testsupport::TempDatabase> m_db;
    QPointer<ScriptWindow> m_window;
};

void tst_ScriptWindow::initTestCase()
{
    qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
    m_db = std::make_unique<testsupport::TempDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorText()));
}

void tst_ScriptWindow::init()
{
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
}

QTEST_MAIN(tst_ScriptWindow)
#include "tst_scriptwindow.moc"
