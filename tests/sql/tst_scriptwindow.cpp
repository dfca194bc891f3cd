// The script window offscreen: the explorer groups a script, a run lists its failures and ends
// with "Done with errors!", passwords are masked on the Results page, Stop asks whether the
// work is committed and lets the database go,
// the recent-script list keeps one entry per file and offers the chosen database's scripts,
// DROP DATABASE of a chosen database asks, then closes its connection; a WIN1251 file is read in
// its set, Run after Stop runs the script shown, a run from a file shows the file, a NUL byte
// is named and passed, and the database box lists the databases connected later; a large file
// loads while the window goes on answering, arrives whole, can be stopped or left by closing the
// window, and a run from it starts once it is loaded.
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kito/ui/DialogRunner.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "shell/ui/HelpContexts.h"
#include "sql/ScriptFileText.h"
#include "sql/ui/ScriptWindow.h"
#include "sql/ui/SqlMonitorWindow.h"
#include "sql/SqlSynKind.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLMemo.h"
#include "support/BoxAnswers.h"
#include "support/ConnectedDatabase.h"
#include "support/FullDisk.h"
#include "support/TempDatabase.h"
#include "support/TimeBounds.h"
#include "support/WidgetSnapshot.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QDir>
#include <QLabel>
#include <QScopeGuard>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <sys/stat.h>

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
    void stopAsksAboutItsWorkAndLetsTheDatabaseGo_data();
    void stopAsksAboutItsWorkAndLetsTheDatabaseGo();
    void openingAFileTwiceAddsOneRecentEntry();
    void chosenDatabaseOffersItsRecentScripts();
    void dropDatabaseOfAChosenDatabase_data();
    void dropDatabaseOfAChosenDatabase();
    void win1251FileIsReadInItsCharacterSet();
    void runAfterStopRunsTheScriptShown();
    void closingMidRunRollsBackAsItSays();
    void runHoldsStillUnderTheCloseQuestion();
    void endUnderTheCloseQuestionIsToldAfterIt();
    void saveQuestionNamesTheWindow();
    void endUnderAnotherWindowsQuestionIsToldAfterIt();
    void runQuestionWaitsForAnotherWindowsAnswer_data();
    void runQuestionWaitsForAnotherWindowsAnswer();
    void runStartedUnderAnotherWindowsQuestionWaitsForTheAnswer();
    void executeFromFileShowsTheFile();
    void executeFromFileNamesTheResultsDialog();
    void nulInAFileIsKeptAndNamed();
    void databaseBoxListsDatabasesConnectedLater();
    void largeFileLoadsWhileTheWindowGoesOn_data();
    void largeFileLoadsWhileTheWindowGoesOn();
    void loadEndedEarlyKeepsTheText_data();
    void loadEndedEarlyKeepsTheText();
    void runFileRunsTheWholeFileOnceLoaded();
    void runFileOfAFileTooLargeForTheEditorRunsFromTheDisk();
    void resultsFileIsReplacedOnlyWhenTheRunEnds_data();
    void resultsFileIsReplacedOnlyWhenTheRunEnds();
    void resultsNeverGoOverWhatMustStay_data();
    void resultsNeverGoOverWhatMustStay();
    void resultsOnAFullDiskKeepTheOldFile();
    void filesThroughALinkAndDotsAreTheFilesTheSystemNames_data();
    void filesThroughALinkAndDotsAreTheFilesTheSystemNames();
    void openMonitorNeverHoldsARunBack();

private:
    QString connectLine() const;
    // Opens a file as Open does and waits for the load to end: whether the editor shows it.
    bool openAndWait(const QString& file, QString* error);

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

bool tst_ScriptWindow::openAndWait(const QString& file, QString* error)
{
    QSignalSpy ended(m_window.data(), &ScriptWindow::loadEnded);
    return m_window->openFile(file, error) && ended.wait(20000) && ended.first().first().toBool();
}

void tst_ScriptWindow::explorerGroupsStatements()
{
    QSignalSpy rebuilt(m_window.data(), &ScriptWindow::explorerRebuilt);
    m_window->setScriptText(QStringLiteral("CREATE TABLE T (A INT);\nCREATE TABLE T (A INT);\nALTER TABLE T ADD B INT;\n"
                                           "CREATE TABLE RDB$X (A INT);\n"));
    QVERIFY(rebuilt.wait(20000));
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
    // Characters of two and four bytes before the statements: the editor counts bytes.
    m_window->setScriptText(connectLine() + QStringLiteral("CREATE TABLE W1 (A INT);\nCREATE TABLE W1 (A INT); /* Ελλάδα 😀 */\n"
                                                           "-- 漢字\nINSERT INTO NOWHERE VALUES ('Ж😀');\nCOMMIT;\n"));
    QSignalSpy ended(m_window.data(), &ScriptWindow::runEnded);
    m_window->run();
    QVERIFY(m_window->isRunning());
    QVERIFY(ended.wait(20000));
    QTreeWidget* messages = m_window->messageList();
    QCOMPARE(messages->topLevelItemCount(), 2);
    // The "Line" column names the script's line of each failed statement.
    QCOMPARE(messages->topLevelItem(0)->text(0), QStringLiteral("3"));
    QCOMPARE(messages->topLevelItem(1)->text(0), QStringLiteral("5"));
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
    QCOMPARE(m_window->editFrame()->EditM->selectedText(), QStringLiteral("INSERT INTO NOWHERE VALUES ('Ж😀')"));
    testsupport::saveWidgetPng(m_window, QStringLiteral("script-window-errors"));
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
    QVERIFY2(openAndWait(file, &error), qPrintable(error));
    QVERIFY2(openAndWait(file, &error), qPrintable(error));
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
    QVERIFY2(openAndWait(file, &error), qPrintable(error));
    QVERIFY2(openAndWait(file, &error), qPrintable(error));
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

namespace {

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        return {};
    return path;
}

QByteArray resultsText(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

mode_t resultsMode(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(0);
}

dev_t resultsDevice(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_dev : dev_t(0);
}

// The first column of the first row, as text.
QString readValue(const QString& database, const QString& sql)
{
    fb::Attachment attachment = fb::Attachment::attach(database, {QStringLiteral("lc_ctype=UTF8")});
    fb::Transaction transaction(attachment);
    transaction.start();
    fb::Statement statement(attachment);
    statement.prepare(transaction, sql);
    statement.execute(transaction);
    const QString value = statement.fetch() ? statement.getString(0).value_or(QString()).trimmed() : QString();
    statement.close();
    transaction.commit();
    return value;
}

// Answers the character-set dialog with a set, or cancels it; keeps the sets it offered.
struct CharsetAnswer {
    QString answer;
    QStringList offered;
    kito::DialogRunner previous = kito::setDialogRunner([this](QDialog& dialog) {
        auto* sets = dialog.findChild<QComboBox*>(QStringLiteral("Charset"));
        offered << (sets ? sets->currentText() : QString());
        if (answer.isEmpty() || !sets)
            return int(QDialog::Rejected);
        sets->setCurrentText(answer);
        return int(QDialog::Accepted);
    });
    ~CharsetAnswer() { kito::setDialogRunner(previous); }
};

} // namespace

// A WIN1251 file is not UTF-8: its set is offered, chosen once and remembered for the file,
// and its Cyrillic reaches the database as written; the save writes WIN1251 back.
void tst_ScriptWindow::win1251FileIsReadInItsCharacterSet()
{
    const QByteArray privet("\xcf\xf0\xe8\xe2\xe5\xf2");
    const QByteArray bytes = QStringLiteral("CONNECT '%1';\n-- names\nCREATE TABLE CYR (S VARCHAR(20));\n")
                                 .arg(m_db->path())
                                 .toUtf8()
                             + "INSERT INTO CYR VALUES ('" + privet + "');\nCOMMIT;\n";
    const QString file = writeFile(QDir(m_home.path()).filePath(QStringLiteral("cyr.sql")), bytes);
    QVERIFY(!file.isEmpty());
    CharsetAnswer charset;
    // Cancelled: nothing is loaded and nothing is said.
    m_window->setScriptText(QStringLiteral("-- before"));
    QString error;
    QVERIFY(!openAndWait(file, &error));
    QVERIFY(error.isEmpty());
    QVERIFY(m_boxes->texts.isEmpty());
    QCOMPARE(m_window->editFrame()->GetText(), QStringLiteral("-- before"));
    QCOMPARE(charset.offered, QStringList{QStringLiteral("WIN1251")});
    charset.answer = QStringLiteral("WIN1251");
    QVERIFY2(openAndWait(file, &error), qPrintable(error));
    QVERIFY(m_window->editFrame()->GetText().contains(QStringLiteral("'Привет'")));
    QSignalSpy ended(m_window.data(), &ScriptWindow::runEnded);
    m_window->run();
    QVERIFY(ended.wait(20000));
    QCOMPARE(m_window->messageList()->topLevelItemCount(), 0);
    QCOMPARE(readValue(m_db->path(), QStringLiteral("SELECT S FROM CYR")), QStringLiteral("Привет"));
    // Remembered for the file: no second question; the save keeps the file's bytes.
    QVERIFY2(openAndWait(file, &error), qPrintable(error));
    QCOMPARE(charset.offered.size(), 2);
    m_window->editFrame()->SetText(m_window->editFrame()->GetText());
    QVERIFY(m_window->editFrame()->SaveToFile(file, &error));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), bytes);
    // SET NAMES decides without a question.
    const QString named = writeFile(QDir(m_home.path()).filePath(QStringLiteral("named.sql")),
                                    "SET NAMES WIN1251;\nSELECT '" + privet + "' FROM RDB$DATABASE;\n");
    QVERIFY2(openAndWait(named, &error), qPrintable(error));
    QCOMPARE(charset.offered.size(), 2);
    QVERIFY(m_window->editFrame()->GetText().contains(QStringLiteral("'Привет'")));
}

// Stop, then another script: Run runs the script the window shows, not the rest of the old one.
void tst_ScriptWindow::stopAsksAboutItsWorkAndLetsTheDatabaseGo_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("kept");
    QTest::newRow("commit") << int(kito::ModalResult::Yes) << QStringLiteral("1");
    QTest::newRow("rollback") << int(kito::ModalResult::No) << QStringLiteral("0");
}

void tst_ScriptWindow::stopAsksAboutItsWorkAndLetsTheDatabaseGo()
{
    QFETCH(int, answer);
    QFETCH(QString, kept);
    const QString table = QStringLiteral("STOPPED_%1").arg(QTest::currentDataTag()).toUpper();
    m_window->setScriptText(connectLine()
                            + QStringLiteral("CREATE TABLE %1 (A INT);\nINSERT INTO %1 VALUES (1);\nSET TERM ^ ;\n"
                                             "EXECUTE BLOCK AS DECLARE I BIGINT = 0; BEGIN "
                                             "WHILE (I < 4000000000) DO I = I + 1; END^\nSET TERM ; ^\n"
                                             "INSERT INTO %1 VALUES (2);\n")
                                  .arg(table));
    m_boxes->answers = {answer};
    QSignalSpy ended(m_window.data(), &ScriptWindow::runEnded);
    m_window->run();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->results()->toPlainText().contains(QLatin1String("EXECUTE BLOCK")), 10000);
    QTest::qWait(300);
    m_window->stop();
    QVERIFY(ended.wait(20000));
    QCOMPARE(m_window->statusText(), QStringLiteral("Stopped"));
    // The cancelled block is where the run stopped, not an error.
    QCOMPARE(m_window->messageList()->topLevelItemCount(), 0);
    QCOMPARE(m_boxes->texts.size(), 1);
    QVERIFY2(m_boxes->texts.first().contains(QLatin1String("stopped at line 5")), qPrintable(m_boxes->texts.first()));
    QVERIFY2(m_boxes->texts.first().contains(QLatin1String("Commit")), qPrintable(m_boxes->texts.first()));
    // Nothing holds the database any more: another program opens it.
    QString output, error;
    QVERIFY2(testsupport::TempDatabase::runIsql({QStringLiteral("-q"), m_db->path()},
                                                QStringLiteral("SELECT 'N=' || COUNT(*) FROM %1;\n").arg(table), &output,
                                                &error),
             qPrintable(error + output));
    QVERIFY2(output.contains(QStringLiteral("N=") + kept), qPrintable(output));
    QVERIFY(m_window->results()->toPlainText().contains(QLatin1String("stopped at line 5")));
}

namespace {

// Holds a window's deletion back until the test lets it go, as a question box that the
// window's own close asked keeps it alive while the stopped run reports back.
class DeletionHold final : public QObject {
public:
    bool held = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::DeferredDelete || !hold)
            return false;
        held = true;
        return true;
    }
    bool hold = true;
};

} // namespace

// Closing the window while its script runs says that what the script changed since its last
// commit is rolled back: it is, and nothing asks about it again.
void tst_ScriptWindow::closingMidRunRollsBackAsItSays()
{
    m_window->setScriptText(connectLine()
                            + QStringLiteral("CREATE TABLE CLOSED_MID_RUN (A INT);\nINSERT INTO CLOSED_MID_RUN VALUES (1);\n"
                                             "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE I BIGINT = 0; BEGIN "
                                             "WHILE (I < 4000000000) DO I = I + 1; END^\nSET TERM ; ^\n"));
    // Yes to the close; a second question would be answered Yes, which commits.
    m_boxes->answers = {kito::ModalResult::Yes, kito::ModalResult::Yes};
    QSignalSpy ended(m_window.data(), &ScriptWindow::runEnded);
    m_window->run();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->results()->toPlainText().contains(QLatin1String("EXECUTE BLOCK")), 10000);
    QTest::qWait(300);
    DeletionHold hold;
    m_window->installEventFilter(&hold);
    m_window->close();
    QVERIFY(ended.wait(20000));
    QCOMPARE(m_boxes->texts.size(), 1);
    QVERIFY2(m_boxes->texts.first().contains(QLatin1String("still running")), qPrintable(m_boxes->texts.first()));
    QString output, error;
    QVERIFY2(testsupport::TempDatabase::runIsql({QStringLiteral("-q"), m_db->path()},
                                                QStringLiteral("SELECT 'N=' || COUNT(*) FROM CLOSED_MID_RUN;\n"), &output,
                                                &error),
             qPrintable(error + output));
    QVERIFY2(output.contains(QLatin1String("N=0")), qPrintable(output));
    hold.hold = false;
    if (hold.held)
        m_window->deleteLater();
    QTRY_VERIFY(m_window.isNull());
}

void tst_ScriptWindow::runAfterStopRunsTheScriptShown()
{
    m_window->setScriptText(connectLine() + QStringLiteral("SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE I BIGINT = 0; BEGIN "
                                                           "WHILE (I < 4000000000) DO I = I + 1; END^\nSET TERM ; ^\n"
                                                           "CREATE TABLE OLD_REST (A INT);\n"));
    QSignalSpy ended(m_window.data(), &ScriptWindow::runEnded);
    m_window->run();
    QTest::qWait(500);
    m_window->stop();
    QVERIFY(ended.wait(20000));
    m_window->setScriptText(connectLine() + QStringLiteral("CREATE TABLE SHOWN (A INT);\n"));
    m_window->run();
    QVERIFY(ended.wait(20000));
    QVERIFY2(m_window->statusText().startsWith(QLatin1String("Done! (")), qPrintable(m_window->statusText()));
    QCOMPARE(readValue(m_db->path(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME "
                                                    "IN ('SHOWN', 'OLD_REST')")),
             QStringLiteral("1"));
    QVERIFY(readValue(m_db->path(), QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE "
                                                   "RDB$RELATION_NAME = 'SHOWN'"))
                .startsWith(QLatin1String("SHOWN")));
}

// The window shows the file it runs, and a message leads to the statement in that file.
// While "The script is still running… Stop it?" stands, the run starts no further statement
// (no COMMIT): the rows committed do not change under the question. No lets it go on, and the
// question is not asked again until the next close.
void tst_ScriptWindow::runHoldsStillUnderTheCloseQuestion()
{
    QString script = connectLine() + QStringLiteral("CREATE TABLE HELD_RUN (A INT);\nCOMMIT;\nSET TERM ^ ;\n");
    for (int i = 0; i < 400; ++i)
        script += QStringLiteral("EXECUTE BLOCK AS DECLARE I INT = 0; BEGIN WHILE (I < 20000) DO I = I + 1; "
                                 "INSERT INTO HELD_RUN VALUES (1); END^\nCOMMIT^\n");
    script += QStringLiteral("SET TERM ; ^\n");
    m_window->setScriptText(script);
    const auto committed = [this] {
        try {
            return readValue(m_db->path(), QStringLiteral("SELECT COUNT(*) FROM HELD_RUN")).toInt();
        } catch (const fb::FbError&) {
            return -1; // the table is not there yet
        }
    };
    QStringList asked;
    int underQuestion = -1;
    int afterWaiting = -1;
    const kito::MessageBoxRunner previous = kito::setMessageBoxRunner([&](kito::TMessageForm& form) {
        QStringList parts;
        for (const QLabel* label : form.findChildren<QLabel*>())
            parts << label->text();
        asked << parts.join(QLatin1Char(' '));
        if (!asked.last().contains(QLatin1String("still running")))
            return int(kito::ModalResult::OK);
        // The statement under way when the question came may still end.
        QTest::qWait(400);
        underQuestion = committed();
        QTest::qWait(600);
        afterWaiting = committed();
        return int(kito::ModalResult::No);
    });
    const auto restore = qScopeGuard([&previous] { kito::setMessageBoxRunner(previous); });
    m_window->run();
    QTRY_VERIFY_WITH_TIMEOUT(committed() > 0, 20000);
    QVERIFY(!m_window->close());
    QCOMPARE(asked.size(), 1);
    QVERIFY(underQuestion > 0);
    QCOMPARE(afterWaiting, underQuestion);
    // No: the run goes on.
    QVERIFY(m_window->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(committed() > afterWaiting, 20000);
    QCOMPARE(asked.size(), 1);
}

// A run whose end comes while the close question stands does not open "Done!" over the question:
// it is told once the question is answered.
void tst_ScriptWindow::endUnderTheCloseQuestionIsToldAfterIt()
{
    m_window->setScriptText(connectLine() + QStringLiteral("CREATE TABLE ENDED_RUN (A INT);\nCOMMIT;\n"));
    QSignalSpy ended(m_window.data(), &ScriptWindow::runEnded);
    QStringList asked;
    int standing = 0;
    bool overAnother = false;
    const kito::MessageBoxRunner previous = kito::setMessageBoxRunner([&](kito::TMessageForm& form) {
        QStringList parts;
        for (const QLabel* label : form.findChildren<QLabel*>())
            parts << label->text();
        asked << parts.join(QLatin1Char(' ')).trimmed();
        overAnother = overAnother || standing > 0;
        ++standing;
        if (asked.last().contains(QLatin1String("still running")))
            (void)QTest::qWaitFor([&ended] { return !ended.isEmpty(); }, 20000);
        --standing;
        return int(asked.last().contains(QLatin1String("still running")) ? kito::ModalResult::No : kito::ModalResult::OK);
    });
    const auto restore = qScopeGuard([&previous] { kito::setMessageBoxRunner(previous); });
    m_window->run();
    // The run's work ends on its worker while this thread does not look: its end waits in the
    // queue, and the window still counts the run as going on.
    QDeadlineTimer bound(20000);
    while (!bound.hasExpired()) {
        try {
            if (readValue(m_db->path(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ENDED_RUN'"))
                    .toInt() == 1)
                break;
        } catch (const fb::FbError&) {
        }
        QThread::msleep(50);
    }
    QThread::msleep(500);
    QVERIFY(m_window->isRunning());
    // The run ended under the question and took it with it: nothing was stopped, the user hears
    // how it ended, and the close goes on.
    QVERIFY(m_window->close());
    QCOMPARE(ended.size(), 1);
    QVERIFY2(!overAnother, qPrintable(asked.join(u'|')));
    QCOMPARE(asked.size(), 2);
    QVERIFY2(asked.last().startsWith(QLatin1String("Done!")), qPrintable(asked.last()));
    QCOMPARE(readValue(m_db->path(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ENDED_RUN'"))
                 .toInt(),
             1);
}

// Asked among other windows (Exit, Disconnect), the Script window says which window asks.
void tst_ScriptWindow::saveQuestionNamesTheWindow()
{
    m_window->setScriptText(QStringLiteral("SELECT 1 FROM RDB$DATABASE;\n"));
    m_window->editFrame()->EditM->insert(QStringLiteral("-- edited\n"));
    m_boxes->answers = {kito::ModalResult::Cancel};
    QVERIFY(!m_window->close());
    QCOMPARE(m_boxes->texts, QStringList{QStringLiteral("SQL script: Save changes?")});
}

namespace {

// Another window of the database, asked first when the database goes: its question stands until
// the test lets it go, and it says No.
class AskingHolder : public shell::TjxChildForm {
public:
    explicit AskingHolder(model::TjxDatabase* database) { SetDatabase(database); }

protected:
    bool FormCloseQuery() override { return kito::AskYesNo(QStringLiteral("Another window's question")); }
};

} // namespace

// Under the question of another window of the database the script runs on (a command taking
// the database away asks its windows), the run holds still and its "Done!" opens only after
// the answer, never over the question.
void tst_ScriptWindow::endUnderAnotherWindowsQuestionIsToldAfterIt()
{
    std::unique_ptr<model::TjxDatabase> database = testsupport::ConnectedDatabase(m_db->path());
    QVERIFY(database && database->IsConnected());
    QPointer<AskingHolder> other = new AskingHolder(database.get());
    const auto closeOther = qScopeGuard([&other] {
        if (other) {
            other->closeWithoutQuestions();
            delete other.data();
        }
    });
    m_window->SetDatabase(database.get());
    const auto leave = qScopeGuard([this] {
        if (m_window)
            m_window->SetDatabase(nullptr);
    });
    // The run goes to the window's database.
    m_window->setScriptText(QStringLiteral("CREATE TABLE ENDED_UNDER (A INT);\nCOMMIT;\n"));
    QSignalSpy ended(m_window.data(), &ScriptWindow::runEnded);
    QStringList asked;
    int standing = 0;
    bool overAnother = false;
    const kito::MessageBoxRunner previous = kito::setMessageBoxRunner([&](kito::TMessageForm& form) {
        QStringList parts;
        for (const QLabel* label : form.findChildren<QLabel*>())
            parts << label->text();
        asked << parts.join(QLatin1Char(' ')).trimmed();
        overAnother = overAnother || standing > 0;
        ++standing;
        // The events go round while the question stands: an end waiting in the queue comes now.
        if (asked.last().contains(QLatin1String("Another window")))
            QTest::qWait(1500);
        --standing;
        return int(asked.last().contains(QLatin1String("Another window")) ? kito::ModalResult::No : kito::ModalResult::OK);
    });
    const auto restore = qScopeGuard([&previous] { kito::setMessageBoxRunner(previous); });
    m_window->run();
    // The run's work ends on its worker while this thread does not look: its end waits in the queue.
    QDeadlineTimer bound(20000);
    while (!bound.hasExpired()) {
        try {
            if (readValue(m_db->path(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ENDED_UNDER'"))
                    .toInt() == 1)
                break;
        } catch (const fb::FbError&) {
        }
        QThread::msleep(50);
    }
    QThread::msleep(500);
    QVERIFY(m_window->isRunning());
    QVERIFY(!database->CloseWindowsForDisconnect());
    QVERIFY2(!overAnother, qPrintable(asked.join(u'|')));
    QVERIFY(m_window->isVisible());
    QVERIFY(database->IsConnected());
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, 20000);
    QCOMPARE(asked.first(), QStringLiteral("Another window's question"));
    QVERIFY2(asked.last().startsWith(QLatin1String("Done!")), qPrintable(asked.last()));
}

void tst_ScriptWindow::runQuestionWaitsForAnotherWindowsAnswer_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("end");
    QTest::newRow("CONNECT of its own") << QStringLiteral("CONNECT") << QStringLiteral("The script names a database of its own")
                                        << QStringLiteral("Done! (");
    QTest::newRow("DROP DATABASE") << QStringLiteral("DROP DATABASE;\n") << QStringLiteral("Drop database \"")
                                   << QStringLiteral("Done with errors!");
    // Stopped with work not committed: whether to commit it is asked; No rolls it back, no "Done!".
    QTest::newRow("stopped run") << QStringLiteral("STOP") << QStringLiteral("The script was stopped") << QString();
}

// The run's own question (its CONNECT, its DROP DATABASE) that comes while a command taking the
// database away asks another window of it opens only once that answer is in, never over it; the
// run waits for it and then ends as answered.
void tst_ScriptWindow::runQuestionWaitsForAnotherWindowsAnswer()
{
    QFETCH(QString, script);
    QFETCH(QString, question);
    QFETCH(QString, end);
    const bool stopped = script == QLatin1String("STOP");
    if (script == QLatin1String("CONNECT"))
        script = connectLine() + QStringLiteral("CREATE TABLE OWN_QUESTION (A INT);\nCOMMIT;\n");
    if (stopped) {
        script = QStringLiteral("CREATE TABLE STOPPED_UNDER (A INT);\nCOMMIT;\nSET TERM ^ ;\n");
        for (int i = 0; i < 400; ++i)
            script += QStringLiteral("EXECUTE BLOCK AS DECLARE I INT = 0; BEGIN WHILE (I < 500000) DO I = I + 1; "
                                     "INSERT INTO STOPPED_UNDER VALUES (1); END^\n");
        script += QStringLiteral("SET TERM ; ^\n");
    }
    std::unique_ptr<model::TjxDatabase> database = testsupport::ConnectedDatabase(m_db->path());
    QVERIFY(database && database->IsConnected());
    QPointer<AskingHolder> other = new AskingHolder(database.get());
    const auto closeOther = qScopeGuard([&other] {
        if (other) {
            other->closeWithoutQuestions();
            delete other.data();
        }
    });
    m_window->SetDatabase(database.get());
    const auto leave = qScopeGuard([this] {
        if (m_window)
            m_window->SetDatabase(nullptr);
    });
    m_window->setScriptText(script);
    QSignalSpy ended(m_window.data(), &ScriptWindow::runEnded);
    QStringList asked;
    int standing = 0;
    bool overAnother = false;
    const kito::MessageBoxRunner previous = kito::setMessageBoxRunner([&](kito::TMessageForm& form) {
        QStringList parts;
        for (const QLabel* label : form.findChildren<QLabel*>())
            parts << label->text();
        asked << parts.join(QLatin1Char(' ')).trimmed();
        overAnother = overAnother || standing > 0;
        ++standing;
        const bool another = asked.last().contains(QLatin1String("Another window"));
        // The events go round while the question stands: the run's question waiting in the queue comes now.
        if (another)
            QTest::qWait(1500);
        --standing;
        return int(another || asked.last().startsWith(question) ? kito::ModalResult::No : kito::ModalResult::OK);
    });
    const auto restore = qScopeGuard([&previous] { kito::setMessageBoxRunner(previous); });
    m_window->run();
    // The worker reaches the question and waits for it while this thread does not look.
    QThread::msleep(700);
    if (stopped) {
        // The table is there and the rows go in, not committed, when the user stops the run.
        QDeadlineTimer bound(20000);
        while (!bound.hasExpired()
               && readValue(m_db->path(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                                         "RDB$RELATION_NAME = 'STOPPED_UNDER'"))
                      != QLatin1String("1"))
            QThread::msleep(50);
        QThread::msleep(500);
        m_window->stop();
        QThread::msleep(1000);
    }
    QVERIFY(!database->CloseWindowsForDisconnect());
    QVERIFY(database->IsConnected());
    QVERIFY(m_window->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), end.isEmpty() ? 2 : 3, 20000);
    QVERIFY2(!overAnother, qPrintable(asked.join(u'|')));
    QCOMPARE(asked.at(0), QStringLiteral("Another window's question"));
    QVERIFY2(asked.at(1).startsWith(question), qPrintable(asked.join(u'|')));
    if (!end.isEmpty())
        QVERIFY2(asked.at(2).startsWith(end), qPrintable(asked.join(u'|')));
    QVERIFY(database->IsConnected());
    QVERIFY(QFile::exists(m_db->path()));
    if (stopped)
        QCOMPARE(readValue(m_db->path(), QStringLiteral("SELECT COUNT(*) FROM STOPPED_UNDER")), QStringLiteral("0"));
}

// A run that starts while another window of its database is asked (a script file whose load ended
// under the question) runs no statement until the answer, then runs whole.
void tst_ScriptWindow::runStartedUnderAnotherWindowsQuestionWaitsForTheAnswer()
{
    std::unique_ptr<model::TjxDatabase> database = testsupport::ConnectedDatabase(m_db->path());
    QVERIFY(database && database->IsConnected());
    QPointer<AskingHolder> other = new AskingHolder(database.get());
    const auto closeOther = qScopeGuard([&other] {
        if (other) {
            other->closeWithoutQuestions();
            delete other.data();
        }
    });
    m_window->SetDatabase(database.get());
    const auto leave = qScopeGuard([this] {
        if (m_window)
            m_window->SetDatabase(nullptr);
    });
    m_window->setScriptText(QStringLiteral("CREATE TABLE STARTED_UNDER (A INT);\nCOMMIT;\n"));
    const auto created = [this] {
        return readValue(m_db->path(),
                         QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'STARTED_UNDER'"))
            .toInt();
    };
    QSignalSpy ended(m_window.data(), &ScriptWindow::runEnded);
    QStringList asked;
    int underQuestion = -1;
    const kito::MessageBoxRunner previous = kito::setMessageBoxRunner([&](kito::TMessageForm& form) {
        QStringList parts;
        for (const QLabel* label : form.findChildren<QLabel*>())
            parts << label->text();
        asked << parts.join(QLatin1Char(' ')).trimmed();
        if (!asked.last().contains(QLatin1String("Another window")))
            return int(kito::ModalResult::OK);
        m_window->run();
        QTest::qWait(1500);
        underQuestion = created();
        return int(kito::ModalResult::No);
    });
    const auto restore = qScopeGuard([&previous] { kito::setMessageBoxRunner(previous); });
    QVERIFY(!database->CloseWindowsForDisconnect());
    QCOMPARE(underQuestion, 0);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
    QCOMPARE(created(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, 20000);
    QVERIFY2(asked.last().startsWith(QLatin1String("Done!")), qPrintable(asked.join(u'|')));
}

void tst_ScriptWindow::executeFromFileShowsTheFile()
{
    m_window->setScriptText(QStringLiteral("-- an unrelated script\nSELECT 1 FROM RDB$DATABASE;\n"));
    const QByteArray script =
        (connectLine() + QStringLiteral("CREATE TABLE FROM_FILE (A INT);\nINSERT INTO MISSING_T VALUES (1);\n")).toUtf8();
    const QString file = writeFile(QDir(m_home.path()).filePath(QStringLiteral("run.sql")), script);
    QSignalSpy ended(m_window.data(), &ScriptWindow::runEnded);
    QString error;
    QVERIFY2(m_window->runFile(file, {}, &error), qPrintable(error));
    QVERIFY(ended.wait(20000));
    QCOMPARE(m_window->editFrame()->GetText(), QString::fromUtf8(script));
    QCOMPARE(m_window->fileName(), file);
    QTreeWidget* messages = m_window->messageList();
    QCOMPARE(messages->topLevelItemCount(), 1);
    messages->setCurrentItem(messages->topLevelItem(0));
    QCOMPARE(m_window->editFrame()->EditM->selectedText(), QStringLiteral("INSERT INTO MISSING_T VALUES (1)"));
}

// Execute Script from File asks for the script, then for the file of its results: that dialog
// is titled by what it asks for.
void tst_ScriptWindow::executeFromFileNamesTheResultsDialog()
{
    const QString file = writeFile(QDir(m_home.path()).filePath(QStringLiteral("titled.sql")),
                                   (connectLine() + QStringLiteral("SELECT 1 FROM RDB$DATABASE;\n")).toUtf8());
    const QString results = QDir(m_home.path()).filePath(QStringLiteral("titled.txt"));
    QStringList titles;
    const kito::DialogRunner previousDialogs = kito::setDialogRunner([&](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        if (!files)
            return int(QDialog::Rejected);
        titles << files->windowTitle();
        files->selectFile(files->acceptMode() == QFileDialog::AcceptSave ? results : file);
        return int(QDialog::Accepted);
    });
    const kito::MessageBoxRunner previousBoxes =
        kito::setMessageBoxRunner([](kito::TMessageForm&) { return int(kito::ModalResult::Yes); });
    const auto restore = qScopeGuard([&] {
        kito::setDialogRunner(previousDialogs);
        kito::setMessageBoxRunner(previousBoxes);
    });
    QAction* fromFile = nullptr;
    for (QAction* action : m_window->findChildren<QAction*>())
        if (action->text() == QLatin1String("Execute Script from File..."))
            fromFile = action;
    QVERIFY(fromFile);
    QSignalSpy ended(m_window.data(), &ScriptWindow::runEnded);
    fromFile->trigger();
    QVERIFY(ended.wait(20000));
    QVERIFY(titles.contains(QStringLiteral("Open script file")));
    QCOMPARE(titles.last(), QStringLiteral("Save results"));
}

// A NUL byte in a file neither cuts the text in the editor nor ends the run: the statement
// that holds it is refused, naming its line, and the rest runs.
void tst_ScriptWindow::nulInAFileIsKeptAndNamed()
{
    const QByteArray script = connectLine().toUtf8() + QByteArray("CREATE TABLE NUL_T (S VARCHAR(5));\n")
                              + QByteArray("INSERT INTO NUL_T VALUES ('a\0b');\n", 34)
                              + QByteArray("CREATE TABLE AFTER_NUL (A INT);\n");
    const QString file = writeFile(QDir(m_home.path()).filePath(QStringLiteral("nul.sql")), script);
    QString error;
    QVERIFY2(openAndWait(file, &error), qPrintable(error));
    QVERIFY(m_window->editFrame()->GetText().endsWith(QLatin1String("CREATE TABLE AFTER_NUL (A INT);\n")));
    QSignalSpy ended(m_window.data(), &ScriptWindow::runEnded);
    m_window->run();
    QVERIFY(ended.wait(20000));
    QTreeWidget* messages = m_window->messageList();
    QCOMPARE(messages->topLevelItemCount(), 1);
    QVERIFY2(messages->topLevelItem(0)->text(1).contains(QLatin1String("line 3")), qPrintable(messages->topLevelItem(0)->text(1)));
    QVERIFY(m_window->statusText().startsWith(QLatin1String("Done with errors!")));
    QVERIFY(readValue(m_db->path(), QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE "
                                                   "RDB$RELATION_NAME = 'AFTER_NUL'"))
                .startsWith(QLatin1String("AFTER_NUL")));
}

void tst_ScriptWindow::databaseBoxListsDatabasesConnectedLater()
{
    auto* box = m_window->findChild<QComboBox*>(QStringLiteral("cbDatabases"));
    QVERIFY(box);
    const int before = box->count();
    auto registration = std::make_unique<model::TjxDatabase>();
    registration->settings().id = *shell::RegisteredDatabases().NextFreeId();
    registration->settings().connectionString = m_db->path();
    registration->settings().alias = QStringLiteral("later");
    registration->settings().userName = QStringLiteral("SYSDBA");
    registration->setPassword(QStringLiteral("masterkey"));
    model::TjxDatabase& later = shell::RegisteredDatabases().Add(std::move(registration));
    const auto unregister = qScopeGuard([] { shell::RegisteredDatabases().Clear(); });
    later.Connect({});
    QVERIFY(later.IsConnected());
    box->showPopup();
    box->hidePopup();
    QCOMPARE(box->count(), before + 1);
    QVERIFY(box->itemText(before).startsWith(QLatin1String("later")));
    later.Disconnect(true);
}

namespace {

// A script of some megabytes: rows with Cyrillic text, some procedures, one per block of rows,
// and a last statement that names the block count.
QString largeScript(int blocks)
{
    QString text = QStringLiteral("CREATE TABLE BIG (ID INTEGER, NAME VARCHAR(40));\n");
    for (int block = 1; block <= blocks; ++block) {
        for (int row = 0; row < 500; ++row)
            text += QStringLiteral("INSERT INTO BIG (ID, NAME) VALUES (%1, 'Строка %1; /* не комментарий */');\n")
                        .arg(block * 1000 + row);
        text += QStringLiteral("SET TERM ^ ;\nCREATE PROCEDURE P%1 RETURNS (N INTEGER) AS\n"
                               "BEGIN\n  N = %1;\n  SUSPEND;\nEND^\nSET TERM ; ^\n")
                    .arg(block, 3, 10, QLatin1Char('0'));
    }
    return text + QStringLiteral("CREATE TABLE LAST_OF_%1 (A INTEGER);\n").arg(blocks);
}

constexpr int LargeBlocks = 60;

// The status bar's button that stops a load.
QToolButton* stopLoadButton(ScriptWindow& window)
{
    for (QToolButton* button : window.statusBar()->findChildren<QToolButton*>())
        if (button->text() == QLatin1String("Stop"))
            return button;
    return nullptr;
}

// Notes what the window shows when the event loop first comes round after the call.
struct FirstTurn {
    bool delivered = false;
    QString text;
    QString status;
    explicit FirstTurn(ScriptWindow& window)
    {
        QTimer::singleShot(0, &window, [this, &window] {
            delivered = true;
            text = window.editFrame()->GetText();
            status = window.statusText();
        });
    }
};

} // namespace

void tst_ScriptWindow::largeFileLoadsWhileTheWindowGoesOn_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("answer"); // of the character-set question; empty for none asked
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("warning"); // a part of the box's text; empty for none
    const QString script = largeScript(LargeBlocks);
    QTest::newRow("UTF-8 with a byte order mark")
        << QByteArray("\xEF\xBB\xBF") + script.toUtf8() << QString() << script << QStringLiteral("UTF8") << QString();
    const QString named = QStringLiteral("SET NAMES WIN1251;\n") + script;
    QTest::newRow("WIN1251 named by SET NAMES") << EncodeScriptText(named, QStringLiteral("WIN1251")).valueOr({})
                                                << QString() << named << QStringLiteral("WIN1251") << QString();
    const QByteArray cyrillic = EncodeScriptText(script, QStringLiteral("WIN1251")).valueOr({});
    QTest::newRow("WIN1251 read as UTF8") << cyrillic << QStringLiteral("UTF8")
                                          << DecodeScriptBytes(cyrillic, QStringLiteral("UTF8")).text
                                          << QStringLiteral("UTF8")
                                          << QStringLiteral("holds bytes that UTF8 cannot read, first on line 2");
}

// The file is read and converted while the window goes on: the event loop comes round with the
// editor still showing its old text and the status bar the progress. Then the whole text
// arrives exactly, painted from its first lines and, after a jump, at its end; the explorer
// lists the file's procedures at their places.
void tst_ScriptWindow::largeFileLoadsWhileTheWindowGoesOn()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, answer);
    QFETCH(QString, text);
    QFETCH(QString, charset);
    QFETCH(QString, warning);
    const QString name = QStringLiteral("large-%1.sql").arg(QTest::currentDataTag()).replace(u' ', u'-');
    const QString file = writeFile(QDir(m_home.path()).filePath(name), bytes);
    QVERIFY(!file.isEmpty());
    CharsetAnswer charsets;
    charsets.answer = answer;
    m_window->setScriptText(QStringLiteral("-- before"));
    TSQLMemo* editor = m_window->editFrame()->EditM;
    const long tabWidth = editor->SendScintilla(QsciScintillaBase::SCI_GETTABWIDTH);
    QSignalSpy ended(m_window.data(), &ScriptWindow::loadEnded);
    QSignalSpy rebuilt(m_window.data(), &ScriptWindow::explorerRebuilt);
    const FirstTurn turn(*m_window);
    QString error;
    QVERIFY2(m_window->openFile(file, &error), qPrintable(error));
    QVERIFY(ended.wait(60000));
    QVERIFY(turn.delivered);
    QCOMPARE(turn.text, QStringLiteral("-- before"));
    QVERIFY2(turn.status.startsWith(QLatin1String("Loading script from file...")), qPrintable(turn.status));
    QCOMPARE(ended.first().first().toBool(), true);
    QCOMPARE(m_boxes->texts.size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QVERIFY2(m_boxes->texts.first().contains(warning), qPrintable(m_boxes->texts.first()));
    QCOMPARE(charsets.offered.size(), answer.isEmpty() ? 0 : 1);

    QCOMPARE(m_window->editFrame()->GetText().size(), text.size());
    QVERIFY(m_window->editFrame()->GetText() == text);
    QCOMPARE(m_window->editFrame()->FileCharset(), charset);
    QCOMPARE(m_window->fileName(), file);
    // The editor is the one it was: UTF-8, its tabs, writable, no history to undo into.
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETCODEPAGE), long(QsciScintillaBase::SC_CP_UTF8));
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETTABWIDTH), tabWidth);
    QVERIFY(!editor->isReadOnly());
    QVERIFY(!editor->isUndoAvailable());

    const auto styleAtLine = [editor](int line) {
        return editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, editor->positionFromLineIndex(line, 0));
    };
    const long keyword = long(SqlSynKind::ReservedWord);
    QTRY_COMPARE(styleAtLine(0), keyword);
    editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QTRY_COMPARE_WITH_TIMEOUT(styleAtLine(editor->lines() - 2), keyword, 60000);

    if (rebuilt.isEmpty())
        QVERIFY(rebuilt.wait(60000));
    const auto procedures = m_window->explorerTree()->findItems(QStringLiteral("Procedures (%1)").arg(LargeBlocks),
                                                                Qt::MatchExactly);
    QCOMPARE(procedures.size(), 1);
    QTreeWidgetItem* last = procedures.first()->child(LargeBlocks - 1);
    QCOMPARE(last->text(0), QStringLiteral("P%1").arg(LargeBlocks, 3, 10, QLatin1Char('0')));
    m_window->explorerTree()->setCurrentItem(last->child(0));
    QCOMPARE(editor->text(editor->GetCaretY() - 1),
             QStringLiteral("CREATE PROCEDURE P%1 RETURNS (N INTEGER) AS\n").arg(LargeBlocks, 3, 10, QLatin1Char('0')));
}

void tst_ScriptWindow::loadEndedEarlyKeepsTheText_data()
{
    QTest::addColumn<bool>("closing");
    QTest::newRow("stopped with Esc") << false;
    QTest::newRow("window closed") << true;
}

// A load stopped with Esc, or left by closing the window, changes nothing and asks nothing.
void tst_ScriptWindow::loadEndedEarlyKeepsTheText()
{
    QFETCH(bool, closing);
    const QString file = writeFile(QDir(m_home.path()).filePath(QStringLiteral("left.sql")),
                                   largeScript(LargeBlocks).toUtf8());
    m_window->setScriptText(QStringLiteral("-- before"));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QSignalSpy ended(m_window.data(), &ScriptWindow::loadEnded);
    QString error;
    QVERIFY2(m_window->openFile(file, &error), qPrintable(error));
    QToolButton* stop = stopLoadButton(*m_window);
    QVERIFY(stop);
    QVERIFY(stop->isVisible());
    if (closing) {
        m_window->close();
        QTRY_VERIFY(m_window.isNull());
    } else {
        QTest::keyClick(m_window->editFrame()->EditM, Qt::Key_Escape);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().toBool(), false);
        QCOMPARE(m_window->statusText(), QStringLiteral("Loading stopped"));
        QCOMPARE(m_window->editFrame()->GetText(), QStringLiteral("-- before"));
        QVERIFY(!m_window->editFrame()->EditM->isReadOnly());
        QVERIFY(!stop->isVisible());
    }
    // The workers let go of the file and end on their own; nothing comes back to ask.
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(50);
    QVERIFY(m_boxes->texts.isEmpty());
    if (!closing) {
        QCOMPARE(ended.size(), 1);
        QCOMPARE(m_window->editFrame()->GetText(), QStringLiteral("-- before"));
    }
}

// Execute from File on a large file: the run starts once the editor shows the whole file, and
// it runs all of it (the procedures and the table the last line makes).
void tst_ScriptWindow::runFileRunsTheWholeFileOnceLoaded()
{
    // Megabytes of comment keep the run short; the statements sit before and after them.
    QString script = connectLine() + QStringLiteral("CREATE TABLE FIRST_ONE (A INTEGER);\n");
    for (int line = 0; line < 60000; ++line)
        script += QStringLiteral("-- Строка %1 of the commentary: SELECT * FROM NOWHERE;\n").arg(line);
    script += QStringLiteral("SET TERM ^ ;\n"
                             "CREATE PROCEDURE LATE_ONE RETURNS (N INTEGER) AS BEGIN N = 1; SUSPEND; END^\n"
                             "SET TERM ; ^\nCREATE TABLE LAST_ONE (A INTEGER);\nCOMMIT;\n");
    const QString file = writeFile(QDir(m_home.path()).filePath(QStringLiteral("run-large.sql")), script.toUtf8());
    QSignalSpy loaded(m_window.data(), &ScriptWindow::loadEnded);
    QSignalSpy ended(m_window.data(), &ScriptWindow::runEnded);
    bool runningWhenLoaded = false;
    connect(m_window.data(), &ScriptWindow::loadEnded, this, [&] { runningWhenLoaded = m_window->isRunning(); });
    m_window->setScriptText(QStringLiteral("-- before"));
    const FirstTurn turn(*m_window);
    QString error;
    QVERIFY2(m_window->runFile(file, {}, &error), qPrintable(error));
    QVERIFY(ended.wait(60000));
    QVERIFY(turn.delivered);
    QCOMPARE(turn.text, QStringLiteral("-- before"));
    QCOMPARE(loaded.size(), 1);
    QVERIFY(runningWhenLoaded);
    QCOMPARE(m_window->messageList()->topLevelItemCount(), 0);
    QVERIFY(m_window->editFrame()->GetText() == script);
    QCOMPARE(readValue(m_db->path(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN "
                                                    "('FIRST_ONE', 'LAST_ONE')")),
             QStringLiteral("2"));
    QCOMPARE(readValue(m_db->path(), QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = "
                                                    "'LATE_ONE'")),
             QStringLiteral("1"));
}

// Execute from File on a file of more than 32 MB: it runs from the disk, the editor keeps its own
// text and file name (a Save never writes the editor's text over the script), the Results say
// so, and a message of that run leads nowhere in the editor.
void tst_ScriptWindow::runFileOfAFileTooLargeForTheEditorRunsFromTheDisk()
{
    QByteArray script = (connectLine() + QStringLiteral("CREATE TABLE DISK_FIRST (A INTEGER);\n"
                                                        "INSERT INTO MISSING_T VALUES (1);\n/*"))
                            .toUtf8();
    const QByteArray filler(1 << 20, 'x');
    for (int megabyte = 0; megabyte < 33; ++megabyte)
        script += filler + '\n';
    script += "*/\nCREATE TABLE DISK_LAST (A INTEGER);\nCOMMIT;\n";
    const QString file = writeFile(QDir(m_home.path()).filePath(QStringLiteral("run-disk.sql")), script);
    m_window->setScriptText(QStringLiteral("-- before"));
    QSignalSpy loaded(m_window.data(), &ScriptWindow::loadEnded);
    QSignalSpy ended(m_window.data(), &ScriptWindow::runEnded);
    QString error;
    QVERIFY2(m_window->runFile(file, {}, &error), qPrintable(error));
    QVERIFY(ended.wait(120000));
    QCOMPARE(loaded.size(), 0);
    QCOMPARE(m_window->editFrame()->GetText(), QStringLiteral("-- before"));
    QVERIFY(m_window->fileName().isEmpty());
    QVERIFY2(m_window->results()->toPlainText().contains(QStringLiteral("runs from the disk and is not shown in the editor")),
             qPrintable(m_window->results()->toPlainText().left(2000)));
    QTreeWidget* messages = m_window->messageList();
    QCOMPARE(messages->topLevelItemCount(), 1);
    QCOMPARE(messages->topLevelItem(0)->text(0), QStringLiteral("3"));
    messages->setCurrentItem(messages->topLevelItem(0));
    QVERIFY(m_window->editFrame()->EditM->selectedText().isEmpty());
    QCOMPARE(readValue(m_db->path(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN "
                                                    "('DISK_FIRST', 'DISK_LAST')")),
             QStringLiteral("2"));
}

// A run from a file writes its results to a file of its own beside their file (the one a link
// leads to), and puts it in that file's place when it ends by itself, with the old file's mode;
// until then, and after a stop, the old results stay whole, and nothing else is left beside them.
void tst_ScriptWindow::resultsFileIsReplacedOnlyWhenTheRunEnds_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::newRow("run to its end") << false;
    QTest::newRow("stopped") << true;
}

void tst_ScriptWindow::resultsFileIsReplacedOnlyWhenTheRunEnds()
{
    QFETCH(bool, stopped);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("real")));
    const QString real = writeFile(folder.filePath(QStringLiteral("real/результаты \"it's\".txt")), "old results");
    QVERIFY(QFile::setPermissions(real, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    const QString results = folder.filePath(QStringLiteral("results.txt"));
    QVERIFY(QFile::link(real, results));
    const QString table = QStringLiteral("RESULTS_%1").arg(stopped);
    QString script = connectLine() + QStringLiteral("CREATE TABLE %1 (A INT);\n").arg(table);
    if (stopped)
        script += QStringLiteral("SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE I BIGINT = 0; BEGIN "
                                 "WHILE (I < 4000000000) DO I = I + 1; END^\nSET TERM ; ^\n");
    script += QStringLiteral("COMMIT;\n");
    const QString file = writeFile(folder.filePath(QStringLiteral("run.sql")), script.toUtf8());
    const auto staged = [&] {
        return QDir(folder.filePath(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden).size() - 1;
    };
    m_boxes->answers = {kito::ModalResult::No};
    QSignalSpy ended(m_window.data(), &ScriptWindow::runEnded);
    QString error;
    QVERIFY2(m_window->runFile(file, results, &error), qPrintable(error));
    if (stopped) {
        // The third statement, the endless block, is under way: the old results are still whole.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->isRunning() && m_window->statusText().endsWith(QLatin1String("(3)")), 20000);
        QCOMPARE(resultsText(real), QByteArray("old results"));
        m_window->stop();
    }
    QVERIFY(ended.wait(60000));
    QCOMPARE(staged(), 0);
    QVERIFY(QFileInfo(results).isSymLink());
    if (stopped) {
        QCOMPARE(resultsText(real), QByteArray("old results"));
        // The user hears that the file they asked for was not written.
        QVERIFY2(m_boxes->texts.join(QLatin1Char('|')).contains(QLatin1String("results were not saved")),
                 qPrintable(m_boxes->texts.join(QLatin1Char('|'))));
    } else {
        QVERIFY2(resultsText(real).contains(QStringLiteral("CREATE TABLE %1").arg(table).toUtf8()), resultsText(real).constData());
        QCOMPARE(resultsMode(real), mode_t(0640));
    }
}

// The results never go over the script being run (by any name), nor over a read-only file: the
// run is refused with the reason before it starts, and both files stay as they were.
void tst_ScriptWindow::resultsNeverGoOverWhatMustStay_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the script itself, through a link") << "script" << "it is the script being run";
    QTest::newRow("a read-only file") << "read-only" << "it is read-only";
}

void tst_ScriptWindow::resultsNeverGoOverWhatMustStay()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QByteArray script = (connectLine() + QStringLiteral("CREATE TABLE NEVER_RUN (A INT);\nCOMMIT;\n")).toUtf8();
    const QString file = writeFile(folder.filePath(QStringLiteral("run.sql")), script);
    QString results = folder.filePath(QStringLiteral("results.txt"));
    if (target == QLatin1String("script")) {
        QVERIFY(QFile::link(file, results));
    } else {
        writeFile(results, "old results");
        QVERIFY(QFile::setPermissions(results, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    m_boxes->texts.clear();
    QString error;
    m_window->runFile(file, results, &error);
    QTRY_VERIFY_WITH_TIMEOUT(!m_boxes->texts.isEmpty(), 20000);
    QVERIFY2(m_boxes->texts.first().contains(reason), qPrintable(m_boxes->texts.join(u'|')));
    QVERIFY(!m_window->isRunning());
    QCOMPARE(resultsText(file), script);
    if (target != QLatin1String("script"))
        QCOMPARE(resultsText(results), QByteArray("old results"));
}

// Results that the disk cannot take all of never take the old file's place as a part: the run
// ends, the full disk is named, and the old results stay.
void tst_ScriptWindow::resultsOnAFullDiskKeepTheOldFile()
{
    const testsupport::FullDisk disk;
    if (!disk.reason().isEmpty())
        QSKIP(qPrintable(disk.reason()));
    QTemporaryDir folder;
    QString script = connectLine() + QStringLiteral("CREATE TABLE FULL_T (S VARCHAR(8000));\nCOMMIT;\n");
    for (int row = 0; row < 12; ++row)
        script += QStringLiteral("INSERT INTO FULL_T VALUES ('%1');\n").arg(QString(8000, QLatin1Char('a' + row)));
    script += QStringLiteral("COMMIT;\n");
    const QString file = writeFile(folder.filePath(QStringLiteral("run.sql")), script.toUtf8());
    const QString results = writeFile(disk.filePath(QStringLiteral("results.txt")), "old results");
    m_boxes->texts.clear();
    QSignalSpy ended(m_window.data(), &ScriptWindow::runEnded);
    QString error;
    QVERIFY2(m_window->runFile(file, results, &error), qPrintable(error));
    QVERIFY(ended.wait(60000));
    QCOMPARE(readValue(m_db->path(), QStringLiteral("SELECT COUNT(*) FROM FULL_T")), QStringLiteral("12"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_boxes->texts.isEmpty(), 20000);
    QVERIFY2(m_boxes->texts.join(u'|').contains(QLatin1String("No space left on device")), qPrintable(m_boxes->texts.join(u'|')));
    QCOMPARE(resultsText(results), QByteArray("old results"));
    QCOMPARE(QDir(QFileInfo(results).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// "linkdir/../x" names the x beside the link's target, as the system resolves the name: a script
// run from there reads the INPUT files beside itself, and its results go to the file so named,
// also where the link leads to another file system (a copy made in the folder the text names once
// "linkdir/.." is cut could not take the name there); the files beside the link stay as they were.
void tst_ScriptWindow::filesThroughALinkAndDotsAreTheFilesTheSystemNames_data()
{
    QTest::addColumn<bool>("otherFileSystem");
    QTest::newRow("same file system") << false;
    QTest::newRow("link to another file system") << true;
}

void tst_ScriptWindow::filesThroughALinkAndDotsAreTheFilesTheSystemNames()
{
    QFETCH(bool, otherFileSystem);
    QTemporaryDir folder;
    // The script is read on a thread of its own: the other file system is one every thread sees.
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/orv-XXXXXX"));
    if (otherFileSystem && (!elsewhere.isValid() || resultsDevice(elsewhere.path()) == resultsDevice(folder.path())))
        QSKIP("needs /dev/shm on a file system of its own");
    const QString sub = otherFileSystem ? elsewhere.filePath(QStringLiteral("sub")) : folder.filePath(QStringLiteral("sub"));
    QVERIFY(QDir().mkpath(sub + QStringLiteral("/deep")));
    QVERIFY(QFile::link(sub + QStringLiteral("/deep"), folder.filePath(QStringLiteral("linkdir"))));
    const QString table = QStringLiteral("THROUGH_LINK_%1").arg(otherFileSystem);
    writeFile(sub + QStringLiteral("/run.sql"), (connectLine() + QStringLiteral("INPUT part.sql;\n")).toUtf8());
    writeFile(sub + QStringLiteral("/part.sql"), QStringLiteral("CREATE TABLE %1 (A INT);\nCOMMIT;\n").arg(table).toUtf8());
    const QByteArray besidePart = QStringLiteral("CREATE TABLE BESIDE_%1 (A INT);\nCOMMIT;\n").arg(table).toUtf8();
    writeFile(folder.filePath(QStringLiteral("part.sql")), besidePart);
    const QString results = writeFile(sub + QStringLiteral("/results.txt"), "old results");
    const QString besideResults = writeFile(folder.filePath(QStringLiteral("results.txt")), "beside the link");
    m_boxes->texts.clear();
    m_boxes->answers = {kito::ModalResult::No};
    QSignalSpy ended(m_window.data(), &ScriptWindow::runEnded);
    QString error;
    QVERIFY2(m_window->runFile(folder.filePath(QStringLiteral("linkdir/../run.sql")),
                               folder.filePath(QStringLiteral("linkdir/../results.txt")), &error),
             qPrintable(error));
    QVERIFY(ended.wait(60000));
    QCOMPARE(readValue(m_db->path(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'").arg(table)),
             QStringLiteral("1"));
    QCOMPARE(readValue(m_db->path(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'BESIDE_%1'").arg(table)),
             QStringLiteral("0"));
    QVERIFY2(resultsText(results).contains(QStringLiteral("CREATE TABLE %1").arg(table).toUtf8()),
             qPrintable(m_boxes->texts.join(u'|') + QString::fromUtf8(resultsText(results))));
    QCOMPARE(resultsText(besideResults), QByteArray("beside the link"));
    QCOMPARE(resultsText(folder.filePath(QStringLiteral("part.sql"))), besidePart);
    QCOMPARE(QDir(sub).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// With the SQL monitor open, a run of many statements goes on at its pace and the window goes
// on answering: the run reaches its last statement while the Results and the monitor keep up
// in batches, Stop is taken at once, and the monitor and the Results keep their last lines and
// say how many went before them.
void tst_ScriptWindow::openMonitorNeverHoldsARunBack()
{
    constexpr int Inserts = 20000;
    QString script = connectLine() + QStringLiteral("CREATE TABLE MONITORED (ID INTEGER);\n");
    for (int i = 1; i <= Inserts; ++i)
        script += QStringLiteral("INSERT INTO MONITORED VALUES (%1);\n").arg(i);
    // A loop without end: only the stop ends the run.
    script += QStringLiteral("SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE I BIGINT = 0; BEGIN "
                             "WHILE (I >= 0) DO I = MOD(I + 1, 1000000); END^\nSET TERM ; ^\n");
    const int blockLine = Inserts + 4;
    SqlMonitorWindow monitor;
    monitor.filter().operations.fill(true);
    monitor.show();
    m_window->setScriptText(script);
    m_boxes->answers = {int(kito::ModalResult::Yes)};
    QSignalSpy ended(m_window.data(), &ScriptWindow::runEnded);
    m_window->run();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->results()->toPlainText().contains(QLatin1String("EXECUTE BLOCK")),
                             testsupport::eventBound());
    m_window->stop();
    QVERIFY(ended.wait(testsupport::eventBound()));
    QCOMPARE(m_window->statusText(), QStringLiteral("Stopped"));
    QCOMPARE(m_boxes->texts.size(), 1);
    QVERIFY2(m_boxes->texts.first().contains(QStringLiteral("line %1").arg(blockLine)), qPrintable(m_boxes->texts.first()));
    QString output, error;
    QVERIFY2(testsupport::TempDatabase::runIsql({QStringLiteral("-q"), m_db->path()},
                                                QStringLiteral("SELECT 'N=' || COUNT(*) FROM MONITORED;\n"), &output,
                                                &error),
             qPrintable(error + output));
    QVERIFY2(output.contains(QStringLiteral("N=%1").arg(Inserts)), qPrintable(output));
    // Both views keep their tails: the last statement is there, the first lines went.
    const QString results = m_window->results()->toPlainText();
    QVERIFY(results.contains(QStringLiteral("INSERT INTO MONITORED VALUES (%1)").arg(Inserts)));
    QVERIFY2(results.section(u'\n', 0, 0).contains(QLatin1String("not shown")), qPrintable(results.left(200)));
    QTRY_VERIFY_WITH_TIMEOUT(monitor.text().contains(QLatin1String("EXECUTE BLOCK")), testsupport::eventBound());
    QVERIFY(monitor.text().section(u'\n', 0, 0).contains(QLatin1String("not shown")));
}

QTEST_MAIN(tst_ScriptWindow)
#include "tst_scriptwindow.moc"
