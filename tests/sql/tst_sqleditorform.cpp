// The SQL Editor window offscreen on an embedded database: a SELECT shows its rows in the data
// page, an UPDATE reports the rows it changed, Commit asks once and ends the shared
// transaction, committed DDL reloads the explorer's groups once, parameters are asked and
// offered again, an error marks its position, closing with an open transaction asks, and Stop
// ends a long statement while the UI thread keeps turning.
#include "data/ui/DataRegistration.h"
#include "data/ui/TBlobMainForm.h"
#include "data/GridProxyModel.h"
#include "data/ui/TDataFrame.h"
#include "kito/ui/DialogRunner.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoCalculatorForm.h"
#include "kito/ui/TkitoEdit.h"
#include "kito/ui/TMessageForm.h"
#include "model/Options.h"
#include "model/PrecompileProcedure.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "shell/ExplorerService.h"
#include "shell/ProcedureHooks.h"
#include "shell/ViewHooks.h"
#include "shell/ProgramSteps.h"
#include "shell/ui/ExplorerAssistantPane.h"
#include "shell/ui/TjxChildForm.h"
#include "sql/ui/EditorOptions.h"
#include "sql/ui/HorizontalBarChart.h"
#include "sql/ui/TDDLFrame.h"
#include "sql/ui/TDateTimeEditFrame.h"
#include "fb/Timestamp.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TPerformanceFrame.h"
#include "sql/ui/TSQLEditorForm.h"
#include "sql/ui/TSQLMemo.h"
#include "sql/ui/TfrmInputParams.h"

#include <ibase.h>
#include "support/StubExplorerService.h"
#include "support/EventWaits.h"
#include "support/PrepareCount.h"
#include "support/TraceCount.h"
#include "support/TempDatabase.h"

#include <mutex>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QMenu>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QDialog>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QtTest>

using namespace sql;

namespace {

// Records the groups the window asks the explorer to reload.
class RecordingExplorer final : public testsupport::StubExplorerService {
public:
    QList<int> reloaded;
    void reloadGroup(model::TjxDatabase*, int objectImage) override { reloaded << objectImage; }
};

// Answers every box: Yes to questions, the given button number to custom boxes.
struct Boxes {
    QStringList asked;
    int customAnswer = 3;
    int yesNoAnswer = kito::ModalResult::Yes;
    Boxes()
    {
        kito::setMessageBoxRunner([this](kito::TMessageForm& box) {
            const QWidget* message = box.findChild<QWidget*>(QStringLiteral("Message"));
            const QString text = message ? message->property("text").toString() : QString();
            asked << text;
            return text.contains(QLatin1String("Transaction is active")) ? customAnswer : yesNoAnswer;
        });
    }
    ~Boxes() { kito::setMessageBoxRunner({}); }
};

// A window that holds the database, as the script window does, and whose close is answered No.
class RefusingHolder : public shell::TjxChildForm {
public:
    explicit RefusingHolder(model::TjxDatabase* database) { SetDatabase(database); }
    bool refuse = true;
    int asked = 0;

protected:
    bool FormCloseQuery() override
    {
        ++asked;
        return !refuse;
    }
};

// Refuses every body at a fixed offset, as a body parser finding a fault would.
class RefusingParser final : public model::ProcedureBodyParser {
public:
    int calls = 0;
    Result parse(const QString&, int) override
    {
        ++calls;
        Result result;
        result.ok = false;
        result.message = QStringLiteral("Unexpected token");
        result.errorOffset = 36;
        result.errorLength = 4;
        return result;
    }
};

} // namespace

class SqlEditorFormTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;
    std::unique_ptr<testsupport::TempDatabase> m_file;
    model::TjxDatabase* m_database = nullptr;
    // A second registration, of dialect 1, to switch to.
    QTemporaryDir m_otherFolder;
    model::TjxDatabase* m_other = nullptr;
    RecordingExplorer m_explorer;
    QPointer<TSQLEditorForm> m_form;

    TSQLEditorForm& form() { return *m_form; }
    bool idle(int ms = 15000)
    {
        return QTest::qWaitFor([this] { return m_form && !m_form->isRunning(); }, ms);
    }
    void run(const QString& sql)
    {
        form().EditFm->SetText(sql);
        form().aRunQueryExecute();
    }
    QString messages() { return form().ErrorM()->toPlainText(); }
    QAbstractItemModel* grid()
    {
        if (!form().dataPage())
            return nullptr;
        auto* view = form().dataPage()->widget()->findChild<QTableView*>();
        return view ? view->model() : nullptr;
    }

    // The input-parameters dialog once it shows; null when none came.
    TfrmInputParams* inputParamsDialog()
    {
        TfrmInputParams* dialog = nullptr;
        QTest::qWaitFor([&dialog] {
            dialog = qApp->activeModalWidget() ? qobject_cast<TfrmInputParams*>(qApp->activeModalWidget()) : nullptr;
            if (!dialog)
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (auto* found = widget->findChild<TfrmInputParams*>(); found && found->isVisible())
                        dialog = found;
            return dialog != nullptr;
        }, 10000);
        return dialog;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        data::registerShellServices();
        shell::programSteps().run(shell::ProgramStage::Initialise);
        QVERIFY(shell::dataPageProvider());
        shell::setExplorerService(&m_explorer);
        m_file = std::make_unique<testsupport::TempDatabase>(QStringLiteral(
            "create domain D as integer;\n"
            "create table T (ID integer not null primary key, A varchar(10));\n"
            "insert into T values (1, 'a');\ninsert into T values (2, 'b');\ninsert into T values (3, 'c');\n"
            "create view TV as select ID from T;\nset term ^;\n"
            "create trigger TV_BI for TV before insert as begin /* view trigger body */ end^\nset term ;^\n"
            "commit;\n"));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        m_database = &registerDatabase(m_file->path(), QStringLiteral("shop"));
        const QString other = m_otherFolder.filePath(QStringLiteral("old.fdb"));
        QString error;
        QVERIFY2(testsupport::TempDatabase::runIsql(
                     {QStringLiteral("-q"), QStringLiteral("-b")},
                     QStringLiteral("SET SQL DIALECT 1;\nCREATE DATABASE '%1' USER 'SYSDBA';\n"
                                    "CREATE TABLE OLD_T (N INTEGER);\nCOMMIT;\n").arg(other),
                     nullptr, &error),
                 qPrintable(error));
        m_other = &registerDatabase(other, QStringLiteral("old"));
        QVERIFY(m_database->IsConnected());
        QVERIFY(m_other->IsConnected());
    }
    void cleanupTestCase()
    {
        shell::setExplorerService(nullptr);
        shell::RegisteredDatabases().Clear();
    }
    model::TjxDatabase& registerDatabase(const QString& path, const QString& alias)
    {
        auto database = std::make_unique<model::TjxDatabase>();
        database->settings().id = *shell::RegisteredDatabases().NextFreeId();
        database->settings().connectionString = path;
        database->settings().alias = alias;
        database->settings().userName = QStringLiteral("SYSDBA");
        database->setPassword(QStringLiteral("masterkey"));
        model::TjxDatabase& added = shell::RegisteredDatabases().Add(std::move(database));
        added.Connect({});
        return added;
    }

    void init()
    {
        m_explorer.reloaded.clear();
        m_form = new TSQLEditorForm;
        m_form->CloseSilently = false;
        m_form->OpenExisting(QStringLiteral("SQL Editor"), m_database);
        m_form->resize(800, 600);
        QCOMPARE(m_form->windowTitle(), QStringLiteral("SQL Editor - [shop]"));
    }
    void cleanup()
    {
        if (m_form) {
            m_form->CloseSilently = true;
            delete m_form.data();
        }
    }

    void selectShowsItsRowInTheResultsPage()
    {
        run(QStringLiteral("-- one row\nselect * from rdb$database"));
        QVERIFY(form().isRunning());
        QVERIFY(!form().objectAction(QStringLiteral("aRunQuery"))->isEnabled());
        QVERIFY(idle());
        QCOMPARE(int(form().LastStatementKind()), 17);
        QVERIFY(form().Pages->isTabVisible(form().Pages->indexOf(form().tsResults)));
        QCOMPARE(form().Pages->currentWidget(), form().tsResults);
        QVERIFY(grid());
        QCOMPARE(grid()->rowCount(), 1);
        QVERIFY2(messages().startsWith(QLatin1String("Plan:")), qPrintable(messages()));
        // The statement's own table is measured behind the first fetch; the page's catalogue reads are not.
        QTreeWidget* tables = form().PerformanceFm->lvTables;
        QCOMPARE(tables->topLevelItemCount(), 1);
        QCOMPARE(tables->topLevelItem(0)->text(0), QStringLiteral("RDB$DATABASE"));
        QCOMPARE(tables->topLevelItem(0)->text(2), QStringLiteral("1"));
        QVERIFY(form().objectAction(QStringLiteral("aCommitTransaction"))->isEnabled());
    }

    // A SELECT is prepared once on the server (as the SQL monitor shows it): the data page opens
    // its cursor on the statement the window prepared, with the values the dialog asked.
    void selectIsPreparedOnce_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("rows");
        QTest::newRow("rows") << QStringLiteral("select ID, A from T order by ID") << 3;
        QTest::newRow("a parameter") << QStringLiteral("select ID, A from T where ID = :ID") << 1;
    }
    void selectIsPreparedOnce()
    {
        QFETCH(QString, sql);
        QFETCH(int, rows);
        testsupport::PrepareCount prepares(sql);
        run(sql);
        if (sql.contains(u':')) {
            TfrmInputParams* dialog = inputParamsDialog();
            QVERIFY(dialog);
            QTest::keyClicks(dialog->editor(0), QStringLiteral("2"));
            dialog->accept();
        }
        QVERIFY(idle());
        QVERIFY2(!form().ErrorImage->isVisible(), qPrintable(messages()));
        QVERIFY(grid());
        QCOMPARE(grid()->rowCount(), rows);
        QCOMPARE(prepares.count(), 1);
    }

    // One F9 reads what its result needs from the catalogue once (as the SQL monitor shows the
    // statements the program sends): not once per table it touched, nor again for the run after
    // the prepare.
    void catalogueIsReadOncePerRun_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("select") << QStringLiteral("select ID, A from T order by ID");
        QTest::newRow("update by key")
            << QStringLiteral("update T set A = A where ID = (select count(*) from RDB$FIELDS where RDB$FIELD_NAME = 'X') + 1");
    }
    void catalogueIsReadOncePerRun()
    {
        QFETCH(QString, sql);
        QMap<QString, int> reads;
        std::mutex guard;
        {
            const testsupport::TraceCount count([&](const QString& report) {
                if (report.contains(fb::trace::operationText(fb::TraceOperation::Execute)) && report.contains(u'$')) {
                    const std::lock_guard lock(guard);
                    ++reads[report.section(u'\n', 1)];
                }
                return false;
            });
            run(sql);
            QVERIFY(idle());
            QVERIFY2(!form().ErrorImage->isVisible(), qPrintable(messages()));
        }
        QVERIFY(!reads.isEmpty());
        for (auto read = reads.cbegin(); read != reads.cend(); ++read)
            QVERIFY2(read.value() == 1, qPrintable(QStringLiteral("%1 times: %2").arg(read.value()).arg(read.key())));
    }

    // The result's BLOB opens the one BLOB window with the rows named "SQL Editor"; the next
    // run drops them, and the window, left without a source, closes.
    void resultBlobOpensTheBlobWindowUntilTheNextRun()
    {
        run(QStringLiteral("select ID, cast(A as blob sub_type text) as NOTE from T order by ID"));
        QVERIFY(idle());
        auto* view = form().dataPage()->widget()->findChild<QTableView*>();
        QVERIFY(view);
        view->setCurrentIndex(view->model()->index(0, 1));
        QVERIFY(form().dataPage()->canEditBlob());
        form().dataPage()->editBlob();
        QPointer<data::TBlobMainForm> blobs = data::TBlobMainForm::window();
        QVERIFY(blobs);
        QTreeWidgetItem* source = blobs->tree()->topLevelItem(0)->child(0);
        QCOMPARE(source->text(0), QStringLiteral("SQL Editor"));
        QCOMPARE(source->data(0, Qt::UserRole).toInt(), int(data::TBlobMainForm::SqlEditorNode));
        QCOMPARE(blobs->fieldName(), QStringLiteral("NOTE"));
        run(QStringLiteral("select ID from T"));
        QVERIFY(idle());
        QTRY_VERIFY(!blobs);
    }

    void updateReportsTheRowsItChanged()
    {
        run(QStringLiteral("update T set A = A"));
        QVERIFY(idle());
        QVERIFY2(messages().contains(QLatin1String("\n\n3 record(s) was(were) updated in T")), qPrintable(messages()));
        // Only the statement's own table is listed, not the engine's catalogue reads.
        QTreeWidget* tables = form().PerformanceFm->lvTables;
        QCOMPARE(tables->topLevelItemCount(), 1);
        QCOMPARE(tables->topLevelItem(0)->text(0), QStringLiteral("T"));
        QVERIFY(form().transactionActive());
    }

    void commitAsksOnceEndsBothAndHidesResults()
    {
        Boxes boxes;
        run(QStringLiteral("select * from T"));
        QVERIFY(idle());
        run(QStringLiteral("update T set A = A where ID = 1"));
        QVERIFY(idle());
        form().aCommitTransactionExecute();
        QVERIFY(idle());
        QCOMPARE(boxes.asked, QStringList{QStringLiteral("Commit transaction?")});
        QVERIFY(form().LogFm->GetText().contains(QLatin1String("COMMIT WORK")));
        QVERIFY(!form().Pages->isTabVisible(form().Pages->indexOf(form().tsResults)));
        QVERIFY(!form().dataPage());
        QVERIFY(!form().transactionActive());
        QVERIFY(!form().objectAction(QStringLiteral("aCommitTransaction"))->isEnabled());
        QCOMPARE(form().Pages->currentWidget(), form().tsEdit);
    }

    void committedDdlReloadsEachGroupOnce_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::addColumn<QList<int>>("reloaded");
        QTest::newRow("commit") << true << QList<int>{2, 1};
        QTest::newRow("rollback") << false << QList<int>{};
    }
    void committedDdlReloadsEachGroupOnce()
    {
        QFETCH(bool, commit);
        QFETCH(QList<int>, reloaded);
        Boxes boxes;
        const QString table = commit ? QStringLiteral("T_NEW") : QStringLiteral("T_GONE");
        run(QStringLiteral("create table ") + table + QStringLiteral(" (A integer)"));
        QVERIFY(idle());
        run(QStringLiteral("create table ") + table + QStringLiteral("2 (A integer)"));
        QVERIFY(idle());
        run(commit ? QStringLiteral("drop domain D") : QStringLiteral("create domain D2 as integer"));
        QVERIFY(idle());
        QVERIFY2(!messages().contains(QLatin1String("Error")), qPrintable(messages()));
        QCOMPARE(form().TouchedObjectImages(), (QList<int>{2, 1}));
        commit ? form().aCommitTransactionExecute() : form().aRollbackTransactionExecute();
        QVERIFY(idle());
        QCOMPARE(m_explorer.reloaded, reloaded);
        QVERIFY(form().TouchedObjectImages().isEmpty());
    }

    void parameterIsAskedAndOfferedAgain()
    {
        for (int round = 0; round < 2; ++round) {
            run(QStringLiteral("select * from T where ID = :ID"));
            TfrmInputParams* dialog = inputParamsDialog();
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Input Parameters "));
            // Waiting for the values is not running time; the run commands stay off meanwhile.
            QVERIFY(form().findChild<QWidget*>(QStringLiteral("ProgressStrip"))->isHidden());
            QVERIFY(!form().objectAction(QStringLiteral("aRunQuery"))->isEnabled());
            if (round == 0) {
                QVERIFY(dialog->nullCheckBox(0)->isChecked());
                QTest::keyClicks(dialog->editor(0), QStringLiteral("2"));
                QVERIFY(!dialog->nullCheckBox(0)->isChecked());
            } else {
                QCOMPARE(qobject_cast<QLineEdit*>(dialog->editor(0))->text(), QStringLiteral("2"));
            }
            dialog->accept();
            QVERIFY(idle());
            QVERIFY(grid());
            QCOMPARE(grid()->rowCount(), 1);
        }
        QCOMPARE(form().QueryParams().size(), 1);
    }

    void errorMarksLineAndColumn()
    {
        run(QStringLiteral("select BAR from T"));
        QVERIFY(idle());
        QVERIFY2(messages().contains(QLatin1String("Column unknown")), qPrintable(messages()));
        int line = -1, index = -1;
        form().EditFm->EditM->getCursorPosition(&line, &index);
        QCOMPARE(line, 0);
        QCOMPARE(index, 7);
        QVERIFY(form().LogFm->GetText().contains(QLatin1String("!!! Error occured !!!")));
    }

    // However a statement writes its password (nested in a statement literal, behind a comment,
    // in a q'{...}' literal), neither the log file, the window's log nor any other file of the
    // data folder holds it.
    void passwordsNeverReachTheLog()
    {
        const QString logFile = m_home.filePath(QStringLiteral("sqleditor.log"));
        m_database->settings().sqlEditorLogOn = true;
        m_database->settings().sqlEditorLogFile = logFile;
        const auto logOff = qScopeGuard([this] { m_database->settings().sqlEditorLogOn = false; });
        const QStringList statements = {
            QStringLiteral("execute block as begin\n  execute statement 'ALTER USER NOBODY_72 PASSWORD ''secret1''';\nend"),
            QStringLiteral("ALTER USER NOBODY_72 PASSWORD /* c */ 'secret1'"),
            QStringLiteral("ALTER USER NOBODY_72 PASSWORD q'{secret1}'")};
        for (const QString& sql : statements) {
            run(sql);
            QVERIFY(idle());
        }
        QVERIFY2(!form().LogFm->GetText().contains(QLatin1String("secret1")), qPrintable(form().LogFm->GetText()));
        QFile log(logFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY2(logged.contains(QLatin1String("PASSWORD ''*****''")), qPrintable(logged));
        QVERIFY2(logged.contains(QLatin1String("PASSWORD /* c */ '*****'")), qPrintable(logged));
        QCOMPARE(logged.count(QLatin1String("'*****'")), 3);
        // The tab is stored with its passwords masked; run as it reads then, it is refused.
        run(QStringLiteral("ALTER USER NOBODY_72 PASSWORD '*****'"));
        QVERIFY(!form().isRunning());
        QVERIFY2(messages().contains(QLatin1String("Type the password again")), qPrintable(messages()));
        QDirIterator files(m_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains("secret1"), qPrintable(file.fileName()));
        }
    }

    // Clearing a log file named like the connected database, which its engine holds open, leaves
    // the database as it was and says why.
    void clearingTheLogNeverEmptiesTheDatabase()
    {
        Boxes boxes;
        m_database->settings().sqlEditorLogFile = m_file->path();
        const auto logOff = qScopeGuard([this] { m_database->settings().sqlEditorLogFile.clear(); });
        const qint64 size = QFileInfo(m_file->path()).size();
        form().ClearLogs();
        QVERIFY(boxes.asked.last().contains(QLatin1String("clear logs")));
        QCOMPARE(QFileInfo(m_file->path()).size(), size);
        QVERIFY2(messages().contains(QLatin1String("it is in use")), qPrintable(messages()));
        run(QStringLiteral("select count(*) from T"));
        QVERIFY(idle());
    }

    void closingWithAnOpenTransactionAsks()
    {
        Boxes boxes;
        run(QStringLiteral("update T set A = A where ID = 2"));
        QVERIFY(idle());
        boxes.customAnswer = 3; // Cancel
        QVERIFY(!form().close());
        QVERIFY(boxes.asked.last().endsWith(QLatin1String("Transaction is active. Commit?")));
        QVERIFY(m_form->isVisible());
        QVERIFY(form().transactionActive());
        boxes.customAnswer = 2; // Rollback: the window closes once the transaction has ended
        form().close();
        QVERIFY(QTest::qWaitFor([this] { return !m_form || !m_form->isVisible(); }, 10000));
    }

    // A disconnect (or the quit) asks the window; Commit starts the commit and the window closes
    // once it is done. The disconnect waits for that and goes on afterwards, instead of asking
    // a refusal about a window that was only busy doing what the user chose.
    // Every window answers before any acts: the editor's Commit waits until no other window of
    // the database has said Cancel. One that does ends the disconnect with the editor's
    // transaction still open, its change neither committed nor rolled back, and the answer
    // unused: the editor's own close asks again.
    void commitWaitsForEveryOtherAnswer()
    {
        Boxes boxes;
        run(QStringLiteral("update T set A = 'kept open' where ID = 3"));
        QVERIFY(idle());
        auto* other = new RefusingHolder(m_database);
        const auto closeOther = qScopeGuard([other] {
            other->refuse = false;
            other->close();
        });
        boxes.customAnswer = 1; // Commit
        QVERIFY(!m_database->CloseWindowsForDisconnect());
        QCOMPARE(boxes.asked.size(), 1);
        QCOMPARE(other->asked, 1);
        QVERIFY(!m_database->DisconnectWaits());
        QVERIFY(m_form && m_form->isVisible());
        QVERIFY(form().transactionActive());
        QTest::qWait(100);
        QVERIFY(form().transactionActive());

        boxes.customAnswer = 2; // Rollback, asked again by the window's own close
        form().close();
        QCOMPARE(boxes.asked.size(), 2);
        QVERIFY(QTest::qWaitFor([this] { return !m_form || !m_form->isVisible(); }, 10000));
        delete m_form.data();
        init();
        run(QStringLiteral("select A from T where ID = 3"));
        QVERIFY(idle());
        QVERIFY(grid());
        QVERIFY(grid()->index(0, 0).data().toString() != QStringLiteral("kept open"));
    }

    void disconnectWaitsForTheCommitItAsked()
    {
        Boxes boxes;
        run(QStringLiteral("update T set A = 'waited' where ID = 3"));
        QVERIFY(idle());
        boxes.customAnswer = 1; // Commit
        QVERIFY(!m_database->CloseWindowsForDisconnect());
        QCOMPARE(boxes.asked.size(), 1);
        QVERIFY(boxes.asked.last().endsWith(QLatin1String("Transaction is active. Commit?")));
        QVERIFY(m_database->DisconnectWaits());
        int resumed = 0;
        m_database->WhenWaitedWindowCloses([&resumed] { ++resumed; });
        QVERIFY(QTest::qWaitFor([&resumed] { return resumed == 1; }, 10000));
        QVERIFY(!m_form || !m_form->isVisible());
        QCOMPARE(boxes.asked.size(), 1); // asked once
        delete m_form.data();

        init();
        run(QStringLiteral("select A from T where ID = 3"));
        QVERIFY(idle());
        QVERIFY(grid());
        QCOMPARE(grid()->index(0, 0).data().toString(), QStringLiteral("waited"));
    }

    // A window whose statement still runs answers a disconnect (or the quit, or its own close)
    // with a question: No keeps the window, its statement and the database; Yes stops the
    // statement, and the window closes once it has stopped, which the disconnect waits for.
    void closingWhileAStatementRunsAsksToStopIt()
    {
        Boxes boxes;
        boxes.customAnswer = 2; // Rollback what the stopped statement leaves
        run(QStringLiteral("execute block as declare n bigint; begin select count(*) from RDB$RELATIONS a "
                           "cross join RDB$FIELDS b cross join RDB$FIELDS c cross join RDB$FIELDS d "
                           "cross join RDB$FIELDS e into :n; end"));
        QVERIFY(QTest::qWaitFor([this] { return form().isRunning(); }, 5000));
        boxes.yesNoAnswer = kito::ModalResult::No;
        QVERIFY(!m_database->CloseWindowsForDisconnect());
        QCOMPARE(boxes.asked.size(), 1);
        QCOMPARE(boxes.asked.first(),
                 QStringLiteral("A statement is running in \"SQL Editor - [shop]\".\r\nStop it and close the window?"));
        QVERIFY(m_database->refusedClose());
        QVERIFY(!m_database->DisconnectWaits());
        QVERIFY(m_form && m_form->isVisible());
        QVERIFY(form().isRunning());

        boxes.yesNoAnswer = kito::ModalResult::Yes;
        QVERIFY(!m_database->CloseWindowsForDisconnect());
        QVERIFY(m_database->DisconnectWaits());
        int resumed = 0;
        m_database->WhenWaitedWindowCloses([&resumed] { ++resumed; });
        QVERIFY(QTest::qWaitFor([&resumed] { return resumed == 1; }, 60000));
        QVERIFY(!m_form || !m_form->isVisible());
        QCOMPARE(boxes.asked.count(boxes.asked.first()), 2);
    }

    // A statement that ends while "A statement is running… Stop it?" stands (the lock it waited
    // for was let go) takes the question with it: nothing is stopped, and the close goes on to
    // the transaction the statement left, whose Commit keeps what it did.
    void statementEndingUnderItsStopQuestionTakesTheQuestionWithIt()
    {
        // This window (its transactions do not wait) holds row 2; the other one waits for it.
        run(QStringLiteral("update T set A = 'held' where ID = 2"));
        QVERIFY(idle());
        const QString tpb = model::GlobalOptions().DataTPB;
        const auto restoreTpb = qScopeGuard([tpb] { model::GlobalOptions().DataTPB = tpb; });
        model::GlobalOptions().DataTPB = QStringLiteral("isc_tpb_read_committed\nisc_tpb_rec_version\nisc_tpb_wait");
        QPointer<TSQLEditorForm> waiter = new TSQLEditorForm;
        waiter->CloseSilently = false;
        waiter->OpenExisting(QStringLiteral("SQL Editor"), m_database);
        const auto dropWaiter = qScopeGuard([&waiter] {
            if (waiter) {
                waiter->CloseSilently = true;
                delete waiter.data();
            }
        });
        waiter->EditFm->SetText(QStringLiteral("update T set A = 'after' where ID = 2"));
        waiter->aRunQueryExecute();
        QTest::qWait(300);
        QVERIFY(waiter->isRunning()); // waiting for the lock

        QStringList asked;
        bool wentByItself = false;
        kito::setMessageBoxRunner([&](kito::TMessageForm& box) {
            const QWidget* message = box.findChild<QWidget*>(QStringLiteral("Message"));
            const QString text = message ? message->property("text").toString() : QString();
            asked << text;
            if (text.contains(QLatin1String("Stop it"))) {
                // The holder lets the row go while the question stands.
                form().aRollbackTransactionExecute();
                wentByItself = QTest::qWaitFor([&box] { return box.withdrawn(); }, 20000);
                return int(kito::ModalResult::No); // never taken for a statement that has ended
            }
            if (text.endsWith(QLatin1String("Transaction is active. Commit?")))
                return 1; // Commit
            return int(kito::ModalResult::Yes);
        });
        const auto restoreBoxes = qScopeGuard([] { kito::setMessageBoxRunner({}); });
        waiter->close();
        QVERIFY(wentByItself);
        QTRY_VERIFY_WITH_TIMEOUT(!waiter || !waiter->isVisible(), 20000);
        QCOMPARE(asked, (QStringList{QStringLiteral("A statement is running in \"SQL Editor - [shop]\".\r\nStop it and close the window?"),
                                     QStringLiteral("Rollback transaction?"),
                                     QStringLiteral("SQL Editor - [shop]: Transaction is active. Commit?")}));
        run(QStringLiteral("select A from T where ID = 2"));
        QVERIFY(idle());
        QVERIFY(grid());
        QCOMPARE(grid()->index(0, 0).data().toString(), QStringLiteral("after"));
        // Row 2 as the other tests know it.
        run(QStringLiteral("update T set A = 'b' where ID = 2"));
        QVERIFY(idle());
        form().aCommitTransactionExecute();
        QVERIFY(idle());
    }

    void stopEndsALongStatementPromptly()
    {
        // Hundreds of billions of rows: hours of work, that only Stop ends within the wait below.
        run(QStringLiteral("execute block as declare n bigint; begin select count(*) from RDB$RELATIONS a "
                           "cross join RDB$FIELDS b cross join RDB$FIELDS c cross join RDB$FIELDS d "
                           "cross join RDB$FIELDS e into :n; end"));
        QTest::qWait(500);
        QVERIFY(form().isRunning());
        QVERIFY(form().StopB->isVisible());
        // The window handles its events while the statement runs.
        QVERIFY(testsupport::handledWhile([this] { return form().isRunning(); }));
        QTest::mouseClick(form().StopB, Qt::LeftButton);
        QVERIFY(idle(60000));
        QVERIFY(messages().contains(QLatin1String("Stopped.")));
        QVERIFY(form().objectAction(QStringLiteral("aRunQuery"))->isEnabled());
    }

    void performanceFrameShowsItsOwnCopy()
    {
        TPerformanceFrame frame;
        model::TjxPerformanceInfo info;
        info.counters.AddCounters(130, 5, 0, 0, 0, 0);
        info.counters.SetTableName(0, QStringLiteral("A"));
        info.counters.AddCounters(131, 0, 7, 2, 0, 0);
        info.counters.SetTableName(1, QStringLiteral("B"));
        info.executeTime = 20;
        info.fetchTime = 20;
        info.prepareTime = 3;
        info.fetchedRows = 4;
        frame.ShowInfo(info, {100, 200, 256}, false);
        QCOMPARE(frame.lAvgFetchTime->text(), QLocale().toString(5.0, 'f', 2) + QStringLiteral(" ms"));
        QCOMPARE(frame.lBuffers->text(), QStringLiteral("256"));
        QVERIFY(!frame.ReportText().contains(QLatin1String("Plan:")));
        // Updates: only B has a bar, at its own position.
        frame.Tabs->setCurrentIndex(1);
        QCOMPARE(frame.chart()->rows().size(), 2);
        QVERIFY(!frame.chart()->rows().at(0).first);
        QCOMPARE(frame.chart()->rows().at(1).first, std::optional<qint64>(2));
        // A run without fetched rows keeps the times and copies nothing.
        info.fetchedRows = 0;
        info.executeTime = 99;
        frame.ShowInfo(info, {}, false);
        QCOMPARE(frame.lExecuteTime->text(), QStringLiteral("20"));
        QVERIFY(frame.ReportText().isEmpty());
    }

    // The execute (the cursor opening) and the fetch (the rows coming) are two intervals, each
    // shown once: "Execute" is the first, "Avg Fetch Time" the second over the rows.
    void performanceShowsExecuteAndFetchOnce_data()
    {
        QTest::addColumn<qint64>("execute");
        QTest::addColumn<qint64>("fetch");
        QTest::addColumn<qint64>("rows");
        QTest::addColumn<double>("average");
        QTest::newRow("a count working while it fetches") << qint64(4) << qint64(5554) << qint64(1) << 5554.0;
        QTest::newRow("a page of rows") << qint64(20) << qint64(10) << qint64(4) << 2.5;
        QTest::newRow("rows at once") << qint64(0) << qint64(0) << qint64(200) << 0.0;
    }
    void performanceShowsExecuteAndFetchOnce()
    {
        QFETCH(qint64, execute);
        QFETCH(qint64, fetch);
        QFETCH(qint64, rows);
        QFETCH(double, average);
        TPerformanceFrame frame;
        model::TjxPerformanceInfo info;
        info.prepareTime = 2;
        info.executeTime = execute;
        info.fetchTime = fetch;
        info.fetchedRows = rows;
        frame.ShowInfo(info, {}, false);
        QCOMPARE(frame.lExecuteTime->text(), PerformanceNumber(execute));
        QCOMPARE(frame.lAvgFetchTime->text(), QLocale().toString(average, 'f', 2) + QStringLiteral(" ms"));
    }

    // Every column of the table list is as wide as its widest figure or name.
    void tableCountsFitTheirColumns()
    {
        TPerformanceFrame frame;
        model::TjxPerformanceInfo info;
        info.counters.AddCounters(130, 12, 6000000, 0, 0, 0);
        info.counters.SetTableName(0, QStringLiteral("SHORT"));
        info.counters.AddCounters(131, 3000000000LL, 0, 987654321, 123456789, 44444444444LL);
        info.counters.SetTableName(1, QStringLiteral("A_TABLE_NAME_OF_THIRTY_ONE_CHAR"));
        info.fetchedRows = 1;
        frame.resize(900, 500);
        frame.ShowInfo(info, {}, false);
        QTreeWidget* list = frame.lvTables;
        for (int column = 0; column < list->columnCount(); ++column) {
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                const QString text = list->topLevelItem(row)->text(column);
                QVERIFY2(list->columnWidth(column) >= list->fontMetrics().horizontalAdvance(text),
                         qPrintable(QStringLiteral("%1: %2 px").arg(text).arg(list->columnWidth(column))));
            }
        }
    }

    void ddlFrameIsCreatedOnceAndShowsATable()
    {
        QWidget panel;
        auto* layout = new QVBoxLayout(&panel);
        Q_UNUSED(layout);
        TDDLFrame* frame = nullptr;
        CreateDDLFrame(frame, &panel);
        TDDLFrame* first = frame;
        CreateDDLFrame(frame, &panel);
        QCOMPARE(frame, first);
        QCOMPARE(panel.findChildren<TDDLFrame*>().size(), 1);
        QVERIFY(frame->EditFm->ReadOnly());
        frame->ShowObjectDDL(QStringLiteral("T"), model::ObjectKind::Table, m_database);
        QVERIFY2(frame->GetText().startsWith(QLatin1String("/* Table: T */")), qPrintable(frame->GetText()));
        // A view's DDL brings its triggers; its source alone does not.
        frame->ShowObjectDDL(QStringLiteral("TV"), model::ObjectKind::View, m_database);
        QVERIFY2(frame->GetText().contains(QLatin1String("view trigger body")), qPrintable(frame->GetText()));
        frame->SetSourceOnly(true);
        frame->ShowObjectDDL(QStringLiteral("TV"), model::ObjectKind::View, m_database);
        QCOMPARE(frame->GetText().trimmed(), QStringLiteral("select ID from T"));
        FreeDDLFrame(frame);
        QVERIFY(!frame);
    }

    // A value typed into the result but not posted goes into the transaction the user commits,
    // by the Commit command, by the question when the window closes, and before the query runs
    // again (which closes the result it was typed into).
    void commitPostsTheResultsPendingEdit_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Commit command") << "commit";
        QTest::newRow("closing the window") << "close";
        QTest::newRow("running the query again") << "run";
    }

    void commitPostsTheResultsPendingEdit()
    {
        QFETCH(QString, how);
        Boxes boxes;
        boxes.customAnswer = 1; // Commit
        const QString typed = how == QStringLiteral("close") ? QStringLiteral("closed") : QStringLiteral("typed");
        const QString query = QStringLiteral("select A from T where ID = 3");
        run(QStringLiteral("select ID, A from T where ID = 3"));
        QVERIFY(idle());
        QVERIFY(grid());
        QVERIFY(grid()->setData(grid()->index(0, 1), typed));
        if (how == QStringLiteral("close")) {
            form().close();
            QVERIFY(QTest::qWaitFor([this] { return !m_form || !m_form->isVisible(); }, 15000));
            cleanup();
            init();
        } else {
            if (how == QStringLiteral("run")) {
                run(query);
                QVERIFY(idle());
                QVERIFY(grid());
                QCOMPARE(grid()->data(grid()->index(0, 0)).toString(), typed);
            }
            form().aCommitTransactionExecute();
            QVERIFY(idle());
        }
        QVERIFY(!form().transactionActive());
        run(query);
        QVERIFY(idle());
        QVERIFY(grid());
        QCOMPARE(grid()->data(grid()->index(0, 0)).toString(), typed);
        form().aRollbackTransactionExecute();
        QVERIFY(idle());
    }

    void selectOfOneTableWithAKeyIsEditable()
    {
        run(QStringLiteral("select * from T"));
        QVERIFY(idle());
        QVERIFY(grid());
        QVERIFY(grid()->flags(grid()->index(0, 1)) & Qt::ItemIsEditable);
        for (QLabel* label : form().dataPage()->widget()->findChildren<QLabel*>())
            QVERIFY(label->text() != QLatin1String("Read-only."));
        run(QStringLiteral("select a.ID, b.A from T a join T b on b.ID = a.ID"));
        QVERIFY(idle());
        QVERIFY(!(grid()->flags(grid()->index(0, 1)) & Qt::ItemIsEditable));
    }

    void exportCommandsFollowTheResult()
    {
        QAction* exportData = form().objectAction(QStringLiteral("aExportData"));
        QAction* exportAsInsert = form().objectAction(QStringLiteral("aExportAsInsert"));
        QVERIFY(exportData && exportAsInsert);
        run(QStringLiteral("select * from T"));
        QVERIFY(idle());
        QTRY_VERIFY(exportData->isEnabled());
        QVERIFY(exportAsInsert->isEnabled());
        QCOMPARE(exportData->toolTip(), QStringLiteral("Export Data"));
        // Two commands, two buttons a user tells apart.
        QCOMPARE(exportData->text(), QStringLiteral("Export Data"));
        QCOMPARE(exportAsInsert->text(), QStringLiteral("Export Data As Insert"));
        exportAsInsert->trigger();
        QDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = form().findChild<QDialog*>(QStringLiteral("ExportAsInsertForm"))));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Export Data as INSERT from [Query_Result]"));
        dialog->close();
        QTRY_VERIFY(!form().findChild<QDialog*>(QStringLiteral("ExportAsInsertForm")));
        // Without a result page there is nothing to export.
        Boxes boxes;
        run(QStringLiteral("update T set A = A where ID = 1"));
        QVERIFY(idle());
        form().aCommitTransactionExecute();
        QVERIFY(idle());
        QVERIFY(!form().dataPage());
        QVERIFY(!exportData->isEnabled());
        QVERIFY(exportData->toolTip().endsWith(QStringLiteral(": run a query that returns rows first")));
    }

    void errorShowsThePictureUntilTheNextRun()
    {
        run(QStringLiteral("select BAR from T"));
        QVERIFY(idle());
        QVERIFY(!form().ErrorImage->isHidden());
        QVERIFY(form().ErrorImage->pixmap().width() > 0);
        run(QStringLiteral("select ID from T"));
        QVERIFY(idle());
        QVERIFY(form().ErrorImage->isHidden());
    }

    void switchingTheDatabaseEndsTheTransactionFirst_data()
    {
        QTest::addColumn<int>("answer"); // 0: nothing ran, so nothing is asked
        QTest::addColumn<bool>("switched");
        QTest::newRow("no transaction") << 0 << true;
        QTest::newRow("commit") << 1 << true;
        QTest::newRow("rollback") << 2 << true;
        QTest::newRow("cancel") << 3 << false;
    }
    void switchingTheDatabaseEndsTheTransactionFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, switched);
        Boxes boxes;
        boxes.customAnswer = answer;
        const QString written = QStringLiteral("x%1").arg(answer);
        if (answer != 0) {
            run(QStringLiteral("select * from T"));
            QVERIFY(idle());
            run(QStringLiteral("update T set A = '%1' where ID = 3").arg(written));
            QVERIFY(idle());
        }
        form().EditFm->SetText(QStringLiteral("select A from T where ID = 3"));
        form().SelectDBTIPopup();
        const QList<QAction*> items = form().SelectDBMenu->actions();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first()->text(), QStringLiteral("old - [") + m_other->settings().connectionString + u']');
        items.first()->trigger();
        QVERIFY(idle());
        QCOMPARE(boxes.asked.size(), answer == 0 ? 0 : 1);
        if (!switched) {
            QCOMPARE(form().GetDatabase(), m_database);
            QVERIFY(form().transactionActive());
            QVERIFY(form().dataPage());
            QCOMPARE(form().EditFm->GetText(), QStringLiteral("select A from T where ID = 3"));
            return;
        }
        QCOMPARE(form().GetDatabase(), m_other);
        QCOMPARE(form().windowTitle(), QStringLiteral("SQL Editor - [old]"));
        QVERIFY(!form().dataPage());
        QVERIFY(!form().transactionActive());
        QVERIFY(!form().Pages->isTabVisible(form().Pages->indexOf(form().tsResults)));
        // The window's own connection now reaches the other database.
        run(QStringLiteral("select N from OLD_T"));
        QVERIFY(idle());
        QVERIFY2(!messages().contains(QLatin1String("Error")) && form().ErrorImage->isHidden(), qPrintable(messages()));
        QVERIFY(grid());
        // Back on the first database (this time committing the SELECT's transaction), its tab
        // kept the text the switch stored, and the update was committed or rolled back.
        boxes.customAnswer = 1;
        form().SelectDBTIPopup();
        form().SelectDBMenu->actions().first()->trigger();
        QVERIFY(idle());
        QCOMPARE(form().GetDatabase(), m_database);
        QCOMPARE(form().EditFm->GetText(), QStringLiteral("select A from T where ID = 3"));
        form().aRunQueryExecute();
        QVERIFY(idle());
        QVERIFY(grid());
        QVERIFY(QTest::qWaitFor([this] { return grid()->rowCount() == 1; }, 5000));
        const QString value = grid()->index(0, 0).data().toString();
        if (answer == 1)
            QCOMPARE(value, written);
        else
            QVERIFY(value != written);
    }

    void dialectOneChecksProcedureTextsBeforeTheServer()
    {
        RefusingParser parser;
        TSQLEditorForm::setProcedureBodyParser(&parser);
        const auto restore = qScopeGuard([] { TSQLEditorForm::setProcedureBodyParser(nullptr); });
        form().miSelDBClick(quint16(m_other->settings().id));
        QVERIFY(idle());
        QCOMPARE(form().GetDatabase(), m_other);
        form().EditFm->SetText(QStringLiteral("create procedure P as\nbegin\n  bogus statement;\nend"));
        QVERIFY(!form().Compile());
        QCOMPARE(parser.calls, 1);
        QVERIFY2(messages().startsWith(QLatin1String("Precompiler Error: Unexpected token - stat.")), qPrintable(messages()));
        int line = -1, index = -1;
        form().EditFm->EditM->getCursorPosition(&line, &index);
        QCOMPARE(line, 2);
        QCOMPARE(index, 8);
        // Run stops at the same check: nothing reaches the server.
        form().aRunQueryExecute();
        QCOMPARE(parser.calls, 2);
        QVERIFY(!form().isRunning());
        QVERIFY(!form().transactionActive());
        // A text the check passes is executed without a prepare of its own.
        TSQLEditorForm::setProcedureBodyParser(nullptr);
        run(QStringLiteral("create procedure P2 as begin exit; end"));
        QVERIFY(idle());
        QVERIFY2(!messages().contains(QLatin1String("Plan:")), qPrintable(messages()));
        QVERIFY(form().ErrorImage->isHidden());
        QVERIFY(form().transactionActive());
    }

    void typedParameterEditors()
    {
        model::TjxParamsList list;
        const auto add = [&list](const char* name, int type, int length, int scale, const QVariant& value) {
            model::TjxParamInfo info;
            info.fieldType = type;
            info.fieldLength = length;
            info.scale = scale;
            info.value = value;
            list.append(QString::fromLatin1(name), info);
        };
        const QDateTime stampValue(QDate(2001, 2, 3), QTime(4, 5, 6));
        add("STAMP", 35, 8, 0, stampValue);
        add("NAME", 37, 10, 0, QVariant());
        add("AMOUNT", 16, 8, -2, QStringLiteral("123456789012345.67"));
        add("FLAG", 23, 1, 0, QVariant());
        add("DATA", 261, 8, 0, QStringLiteral("kept"));
        TfrmInputParams dialog(list, true, nullptr);
        auto* stamp = qobject_cast<TDateTimeEditFrame*>(dialog.editor(0));
        QVERIFY(stamp);
        QCOMPARE(stamp->value().date(), QDate(2001, 2, 3));
        QCOMPARE(stamp->TimeEdit->time(), QTime(4, 5, 6));
        QVERIFY(!dialog.nullCheckBox(0)->isChecked());
        auto* name = qobject_cast<QLineEdit*>(dialog.editor(1));
        QVERIFY(name);
        QVERIFY(dialog.nullCheckBox(1)->isChecked());
        QTest::keyClicks(name, QStringLiteral("abcdefghijkl"));
        QCOMPARE(name->text(), QStringLiteral("abcdefghij"));
        QVERIFY(!dialog.nullCheckBox(1)->isChecked());
        auto* amount = qobject_cast<QLineEdit*>(dialog.editor(2));
        QVERIFY(amount);
        QCOMPARE(amount->text(), QStringLiteral("123456789012345.67"));
        QTest::keyClicks(amount, QStringLiteral("9")); // a third decimal stays, to be refused at OK
        QCOMPARE(amount->text(), QStringLiteral("123456789012345.679"));
        QTest::keyClick(amount, Qt::Key_Backspace);
        QCOMPARE(amount->text(), QStringLiteral("123456789012345.67"));
        auto* flag = qobject_cast<QComboBox*>(dialog.editor(3));
        QVERIFY(flag);
        QVERIFY(dialog.nullCheckBox(3)->isChecked());
        flag->setCurrentIndex(1);
        emit flag->activated(1);
        QVERIFY(!dialog.nullCheckBox(3)->isChecked());
        QVERIFY(!dialog.editor(4));
        QVERIFY(!dialog.nullCheckBox(4));
        const QString caption = dialog.captionLabel(2)->property("text").toString();
        QVERIFY2(caption.startsWith(QLatin1String("AMOUNT\n (")) && caption.endsWith(u')'), qPrintable(caption));
        // A date change unchecks "Null" too.
        dialog.nullCheckBox(0)->setChecked(true);
        stamp->TimeEdit->setTime(QTime(4, 5, 7));
        QVERIFY(!dialog.nullCheckBox(0)->isChecked());
        stamp->TimeEdit->setTime(QTime(4, 5, 6));
        dialog.storeValues();
        QCOMPARE(list.GetValue(0).value<fb::Timestamp>(), fb::Timestamp::fromQDateTime(stampValue));
        QCOMPARE(list.GetValue(1), QVariant(QStringLiteral("abcdefghij")));
        QCOMPARE(list.GetValue(2), QVariant(QStringLiteral("123456789012345.67")));
        QCOMPARE(list.GetValue(3), QVariant(false));
        QCOMPARE(list.GetValue(4), QVariant(QStringLiteral("kept")));
    }

    // The number boxes are typed boxes with the calculator; what the calculator gives is stored
    // exactly, a whole number the calculator left alone keeps all its digits, the date box takes
    // the first and the last day of the calendar, and a date that does not exist is refused at
    // OK with the date box's message, its text kept.
    void typedParameterEditorsKeepValuesExactly()
    {
        model::TjxParamsList list;
        const auto add = [&list](const char* name, int type, int scale, const QVariant& value) {
            model::TjxParamInfo info;
            info.fieldType = type;
            info.fieldLength = 8;
            info.scale = scale;
            info.value = value;
            list.append(QString::fromLatin1(name), info);
        };
        add("RATE", 27, 0, 0.1);
        add("BIG", 16, 0, QStringLiteral("9223372036854775807"));
        add("FIRST_DAY", 12, 0, QDate(1, 1, 1));
        add("LAST_DAY", 35, 0, QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
        add("AMOUNT", 16, -4, QStringLiteral("-92233720368547.5808"));
        TfrmInputParams dialog(list, true, nullptr);
        dialog.show();
        auto* rate = qobject_cast<kito::TkitoEdit*>(dialog.editor(0));
        auto* big = qobject_cast<kito::TkitoEdit*>(dialog.editor(1));
        auto* amount = qobject_cast<kito::TkitoEdit*>(dialog.editor(4));
        QVERIFY(rate && big && amount);
        QCOMPARE(rate->ValueKind(), kito::TValueKind::vkFloat);
        QCOMPARE(big->ValueKind(), kito::TValueKind::vkInteger);
        // NUMERIC(18,4) has no calculator: its doubles would round the value.
        QVERIFY(!amount->SideButton() || !amount->SideButton()->isVisible());
        QCOMPARE(rate->text(), QStringLiteral("0.1"));
        QStringList opened;
        const kito::DialogRunner previous = kito::setDialogRunner([&opened](QDialog& shown) {
            auto* calculator = qobject_cast<kito::TkitoCalculatorForm*>(&shown);
            if (!calculator)
                return int(QDialog::Rejected);
            opened << calculator->DisplayText().trimmed();
            if (opened.size() == 1)
                for (QChar key : QStringLiteral("*3="))
                    calculator->SendKey(key);
            calculator->accept();
            return calculator->result();
        });
        const auto restore = qScopeGuard([&previous] { kito::setDialogRunner(previous); });
        for (kito::TkitoEdit* box : {rate, big}) {
            QVERIFY(box->SideButton() && box->SideButton()->isVisible());
            QTest::mouseClick(box->SideButton(), Qt::LeftButton);
        }
        QCOMPARE(opened.size(), 2);
        QCOMPARE(big->text(), QStringLiteral("9223372036854775807"));
        auto* first = qobject_cast<TDateTimeEditFrame*>(dialog.editor(2));
        auto* last = qobject_cast<TDateTimeEditFrame*>(dialog.editor(3));
        QVERIFY(first && last);
        // In the grid's date mask.
        QCOMPARE(first->DateEdit->text(), QStringLiteral("01/01/0001"));
        QCOMPARE(last->DateEdit->text(), QStringLiteral("12/31/9999"));

        QStringList refused;
        kito::setMessageBoxRunner([&refused](kito::TMessageForm& box) {
            const QWidget* message = box.findChild<QWidget*>(QStringLiteral("Message"));
            refused << (message ? message->property("text").toString() : QString());
            return kito::ModalResult::OK;
        });
        const auto noBoxes = qScopeGuard([] { kito::setMessageBoxRunner({}); });
        // A date or a time that does not exist is refused naming the parameter, as a number is.
        last->DateEdit->setText(QStringLiteral("2025-02-30"));
        QVERIFY(!dialog.nullCheckBox(3)->isChecked());
        dialog.accept();
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused.last().contains(QLatin1String("LAST_DAY")) && refused.last().contains(QLatin1String("'2025-02-30'"))
                     && refused.last().contains(QLatin1String("mm/dd/yyyy, yyyy-mm-dd or dd.mm.yyyy")),
                 qPrintable(refused.last()));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(last->DateEdit->text(), QStringLiteral("2025-02-30"));
        QTRY_VERIFY(last->DateEdit->hasFocus());
        last->DateEdit->setText(QStringLiteral("9999-12-31"));
        last->TimeEdit->setText(QStringLiteral("24:00"));
        dialog.accept();
        QCOMPARE(refused.size(), 2);
        QVERIFY2(refused.last().contains(QLatin1String("LAST_DAY")) && refused.last().contains(QLatin1String("'24:00'")),
                 qPrintable(refused.last()));
        QTRY_VERIFY(last->TimeEdit->hasFocus());
        QCOMPARE(last->TimeEdit->text(), QStringLiteral("24:00"));
        last->TimeEdit->setText(QStringLiteral("23:59:59"));
        // A click on OK while a number box holds what it cannot read is refused once, naming the
        // parameter: the box does not take the focus back as OK is pressed, which would swallow
        // the click, nor say it a second time.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        rate->setFocus();
        QTRY_VERIFY(rate->hasFocus());
        rate->setText(QStringLiteral("1e"));
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_COMPARE(refused.size(), 3);
        QTest::qWait(300);
        QCOMPARE(refused.size(), 3);
        QVERIFY2(refused.last().contains(QLatin1String("RATE")) && refused.last().contains(QLatin1String("\"1e\"")),
                 qPrintable(refused.last()));
        QTRY_VERIFY(rate->hasFocus());
        QVERIFY(dialog.isVisible());
        QCOMPARE(rate->text(), QStringLiteral("1e"));
        rate->setText(QStringLiteral("0.30000000000000004"));
        dialog.accept();
        QCOMPARE(refused.size(), 3);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        dialog.storeValues();
        QCOMPARE(list.GetValue(0).toDouble(), 0.1 * 3); // 0.30000000000000004, every digit kept
        QCOMPARE(list.GetValue(1), QVariant(QStringLiteral("9223372036854775807")));
        QCOMPARE(list.GetValue(2).toDateTime().date(), QDate(1, 1, 1));
        QCOMPARE(list.GetValue(3).value<fb::Timestamp>(), (fb::Timestamp{QDate(9999, 12, 31), fb::TimeOfDay::fromParts(23, 59, 59)}));
        QCOMPARE(list.GetValue(4), QVariant(QStringLiteral("-92233720368547.5808")));
    }

    // A number box reads numbers as the grid shows them in the locale: its decimal mark and its
    // grouping marks (under de_DE "1.000" is 1000, so "1.5" is no number there, never 1.5 or 15);
    // every key typed stays in the box, and a text the box cannot read is refused at OK with a
    // message naming it.
    void numberBoxesReadTheLocalesForm_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("fieldType");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("handedOver"); // invalid: refused at OK
        const QVariant refused;
        const QVariant exactOneAndAHalf(QStringLiteral("1.5"));
        const QVariant floatOneAndAHalf(1.5);
        QTest::newRow("C numeric point") << "C" << 16 << "1.5" << exactOneAndAHalf;
        QTest::newRow("C numeric comma") << "C" << 16 << "1,5" << refused;
        QTest::newRow("C numeric third decimal") << "C" << 16 << "1.509" << refused;
        QTest::newRow("C numeric letter") << "C" << 16 << "1a5" << refused;
        QTest::newRow("C numeric grouped") << "C" << 16 << "1,234.5" << QVariant(QStringLiteral("1234.5"));
        QTest::newRow("de numeric point") << "de_DE" << 16 << "1.5" << refused;
        QTest::newRow("de numeric comma") << "de_DE" << 16 << "1,5" << exactOneAndAHalf;
        QTest::newRow("de numeric negative comma") << "de_DE" << 16 << "-0,25" << QVariant(QStringLiteral("-0.25"));
        QTest::newRow("de numeric grouped") << "de_DE" << 16 << "1.234,5" << QVariant(QStringLiteral("1234.5"));
        QTest::newRow("de numeric grouped wrongly") << "de_DE" << 16 << "12.34,5" << refused;
        QTest::newRow("C double point") << "C" << 27 << "1.5" << floatOneAndAHalf;
        QTest::newRow("C double comma") << "C" << 27 << "1,5" << refused;
        QTest::newRow("de double point") << "de_DE" << 27 << "1.5" << refused;
        QTest::newRow("de double comma") << "de_DE" << 27 << "1,5" << floatOneAndAHalf;
        QTest::newRow("de double grouped") << "de_DE" << 27 << "1.000" << QVariant(1000.0);
    }
    void numberBoxesReadTheLocalesForm()
    {
        QFETCH(QString, locale);
        QFETCH(int, fieldType);
        QFETCH(QString, typed);
        QFETCH(QVariant, handedOver);
        const QLocale saved;
        QLocale::setDefault(QLocale(locale));
        const auto restoreLocale = qScopeGuard([saved] { QLocale::setDefault(saved); });
        Boxes boxes;
        model::TjxParamsList list;
        model::TjxParamInfo info;
        info.fieldType = fieldType;
        info.fieldLength = 8;
        info.scale = fieldType == 16 ? -2 : 0;
        list.append(QStringLiteral("AMOUNT"), info);
        QWidget owner;
        std::optional<bool> accepted;
        ShowInputParamsDialog(list, true, &owner, [&accepted](bool ok) { accepted = ok; });
        auto* dialog = owner.findChild<TfrmInputParams*>();
        QVERIFY(dialog);
        auto* box = qobject_cast<QLineEdit*>(dialog->editor(0));
        QVERIFY(box);
        box->clear();
        for (qsizetype typedSoFar = 1; typedSoFar <= typed.size(); ++typedSoFar) {
            QTest::keyClick(box, typed.at(typedSoFar - 1).toLatin1());
            QCOMPARE(box->text(), typed.left(typedSoFar)); // nothing dropped on the way
        }
        if (const QValidator* validator = box->validator()) {
            QString partial = typed.left(2); // "1," or "1." while typing
            int position = int(partial.size());
            QCOMPARE_NE(validator->validate(partial, position), QValidator::Invalid);
        }
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        if (!handedOver.isValid()) {
            QCOMPARE(boxes.asked.size(), 1);
            QVERIFY2(boxes.asked.first().contains(u'"' + typed + u'"') && boxes.asked.first().contains(QLatin1String("AMOUNT")),
                     qPrintable(boxes.asked.first()));
            QVERIFY(!accepted);
            QCOMPARE(box->text(), typed);
            return;
        }
        QVERIFY2(boxes.asked.isEmpty(), qPrintable(boxes.asked.join(u'\n')));
        QTRY_VERIFY(accepted.has_value());
        QVERIFY(*accepted);
        QCOMPARE(list.GetValue(0), handedOver);
    }

    // A statement's parameter is read by the type the statement gives it: a text it refuses is
    // refused with its reason, not under the text type of the dialog's boxes.
    void aRefusedParameterIsNamedByItsReason()
    {
        Boxes boxes;
        fb::ColumnInfo date;
        date.sqlType = SQL_TYPE_DATE;
        QList<QueryParameter> parameters{{QStringLiteral("P"), QVariant(), date}};
        QWidget owner;
        std::optional<bool> accepted;
        ShowInputParamsDialog(parameters, &owner, [&accepted](bool ok) { accepted = ok; });
        auto* dialog = owner.findChild<TfrmInputParams*>();
        QVERIFY(dialog);
        auto* box = qobject_cast<QLineEdit*>(dialog->editor(0));
        QVERIFY(box);
        QTest::keyClicks(box, QStringLiteral("4-5-2024"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(boxes.asked.size(), 1);
        const QString refusal = boxes.asked.first();
        QVERIFY2(refusal.contains(QLatin1String("\"4-5-2024\" is not a date")) && !refusal.contains(QLatin1String("VARCHAR")),
                 qPrintable(refusal));
        QVERIFY(!accepted);
        dialog->reject();
    }

    void createProcedureOrViewHandsTheResultColumnsToItsEditor_data()
    {
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<QString>("caption");
        QTest::newRow("procedure") << QStringLiteral("aCreateProc") << QStringLiteral("Create Procedure");
        QTest::newRow("view") << QStringLiteral("aCreateView") << QStringLiteral("Create View");
    }
    void createProcedureOrViewHandsTheResultColumnsToItsEditor()
    {
        QFETCH(QString, actionName);
        QFETCH(QString, caption);
        const bool view = actionName == QLatin1String("aCreateView");
        shell::ProcedureFromQueryHook& hookSlot = view ? shell::viewFromQueryHook() : shell::procedureFromQueryHook();
        shell::ProcedureFromQueryHook& otherSlot = view ? shell::procedureFromQueryHook() : shell::viewFromQueryHook();
        QAction* action = form().objectAction(actionName);
        QVERIFY(action);
        form().EditFm->SetText(QStringLiteral("select ID, A as LETTER from T"));
        QVERIFY(!action->isEnabled());
        QVERIFY(action->toolTip().contains(QLatin1String("not available")));
        QStringList names;
        QString selectText;
        hookSlot = [&](model::TjxDatabase* database, const QList<shell::ResultColumnType>& columns, const QString& text) {
            QCOMPARE(database, m_database);
            for (const shell::ResultColumnType& column : columns)
                names << column.name;
            selectText = text;
        };
        bool otherCalled = false;
        otherSlot = [&](model::TjxDatabase*, const QList<shell::ResultColumnType>&, const QString&) { otherCalled = true; };
        const auto unhook = qScopeGuard([&] {
            hookSlot = {};
            otherSlot = {};
        });
        form().EditFm->SetText({});
        QVERIFY(!action->isEnabled());
        form().EditFm->SetText(QStringLiteral("select ID, A as LETTER from T"));
        QVERIFY(action->isEnabled());
        action->trigger();
        QVERIFY(idle());
        QCOMPARE(names, (QStringList{QStringLiteral("ID"), QStringLiteral("LETTER")}));
        QCOMPARE(selectText, QStringLiteral("select ID, A as LETTER from T"));
        QVERIFY(!otherCalled);
        // A statement without result columns opens nothing.
        names.clear();
        form().EditFm->SetText(QStringLiteral("update T set A = A"));
        action->trigger();
        QVERIFY(idle());
        QVERIFY(names.isEmpty());
        QVERIFY(messages().contains(caption + QStringLiteral(" needs a query.")));
    }

    void findTextFollowsThePage()
    {
        QAction* findText = form().objectAction(QStringLiteral("actFindText"));
        QVERIFY(findText->isEnabled());
        form().Pages->setCurrentWidget(form().tsPerformance);
        QVERIFY(!findText->isVisible());
        form().Pages->setCurrentWidget(form().tsLogs);
        QVERIFY(findText->isVisible());
        QVERIFY(findText->isEnabled());
    }

    void sqlAssistantShowsDDLInTheFrame()
    {
        registerEditorOptions();
        shell::ExplorerAssistantPane pane;
        QVERIFY(pane.ShowObjectDDL(QStringLiteral("T"), model::ObjectKind::Table, m_database));
        auto* frame = qobject_cast<TDDLFrame*>(pane.ddlView());
        QVERIFY(frame);
        QVERIFY2(frame->GetText().startsWith(QLatin1String("/* Table: T */")), qPrintable(frame->GetText()));
        QVERIFY(!pane.frame());
        QVERIFY(pane.list().isHidden());
        // A kind the frame does not show keeps the pane's plain text.
        QVERIFY(!pane.ShowObjectDDL(QStringLiteral("PK"), model::ObjectKind::Package, m_database));
        pane.ShowText(QStringLiteral("text"));
        QVERIFY(frame->isHidden());
        pane.FreeFrame();
        QVERIFY(!pane.ddlView());
        QVERIFY(!pane.list().isHidden());
    }

    void tabsAreSavedAndReloaded()
    {
        form().EditFm->SetText(QStringLiteral("select 1 from rdb$database"));
        form().aNewQueryExecute();
        QCOMPARE(form().History->count(), 2);
        QCOMPARE(form().History->tabText(1), QStringLiteral("&2"));
        QVERIFY(form().EditFm->GetText().isEmpty());
        form().SelectTab(0);
        QCOMPARE(form().EditFm->GetText(), QStringLiteral("select 1 from rdb$database"));
        // Ctrl+Alt+arrows step through the tabs also while the editor has the focus.
        form().EditFm->EditM->setFocus();
        QTest::keyClick(form().EditFm->EditM, Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(form().History->currentIndex(), 0);
        QTest::keyClick(form().EditFm->EditM, Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(form().History->currentIndex(), 1);
        QVERIFY(form().EditFm->GetText().isEmpty());
        form().SelectTab(1);
        form().aDeleteQueryExecute();
        QCOMPARE(form().History->count(), 1);
        QCOMPARE(form().EditFm->GetText(), QStringLiteral("select 1 from rdb$database"));
    }

    void userItemOpensInTheWindowItsRoutineMade()
    {
        QPointer<TSQLEditorForm> first =
            TSQLEditorForm::OpenUserItemInSQLEditor(QStringLiteral("My query"), QStringLiteral("select 7 from rdb$database"), false);
        QVERIFY(first);
        QVERIFY(first != m_form);
        const auto close = qScopeGuard([&first] {
            if (first) {
                first->CloseSilently = true;
                delete first.data();
            }
        });
        QCOMPARE(first->EditFm->GetText(), QStringLiteral("select 7 from rdb$database"));
        QCOMPARE(first->History->tabText(first->History->currentIndex()), QStringLiteral("My query"));
        const int tabs = first->History->count();
        TSQLEditorForm* again =
            TSQLEditorForm::OpenUserItemInSQLEditor(QStringLiteral("Second"), QStringLiteral("select 8 from rdb$database"), true);
        QCOMPARE(again, first.data());
        QCOMPARE(first->History->count(), tabs + 1);
        QCOMPARE(first->History->tabText(first->History->currentIndex()), QStringLiteral("Second"));
        // The first item's text was stored with its tab.
        first->SelectTab(first->History->currentIndex() - 1);
        QCOMPARE(first->EditFm->GetText(), QStringLiteral("select 7 from rdb$database"));
        // Once that window has gone, the next item gets a new one.
        first->CloseSilently = true;
        delete first.data();
        QPointer<TSQLEditorForm> next =
            TSQLEditorForm::OpenUserItemInSQLEditor(QStringLiteral("Third"), QStringLiteral("select 9 from rdb$database"), false);
        QVERIFY(next);
        next->CloseSilently = true;
        delete next.data();
    }

    // A SELECT whose work happens while its rows are fetched: the analysis shows that work once,
    // in the fetch (execute and fetch together are the page's time, within the run), with the
    // counters, and its copy holds the plan.
    void selectAnalysisShowsItsWorkAndPlan()
    {
        model::Options& options = model::GlobalOptions();
        const bool showPlan = std::exchange(options.ShowQueryPlan, true);
        const auto restore = qScopeGuard([&options, showPlan] { options.ShowQueryPlan = showPlan; });
        QElapsedTimer clock;
        clock.start();
        run(QStringLiteral("select count(*) from rdb$relation_fields a cross join rdb$relation_fields b"));
        QVERIFY(idle(60000));
        const qint64 elapsed = clock.elapsed();
        TPerformanceFrame& frame = *form().PerformanceFm;
        const qint64 execute = QLocale().toLongLong(frame.lExecuteTime->text());
        QString average = frame.lAvgFetchTime->text();
        QVERIFY(average.endsWith(QLatin1String(" ms")));
        average.chop(3);
        // One row fetched: the average is the whole fetch.
        const double fetch = QLocale().toDouble(average);
        auto* page = qobject_cast<data::TDataFrame*>(form().dataPage()->widget());
        QVERIFY(page);
        QCOMPARE(execute, page->ExecuteTime());
        QCOMPARE(qint64(fetch), page->FetchTime());
        QVERIFY2(fetch > 0, qPrintable(frame.lAvgFetchTime->text()));
        QVERIFY2(double(execute) + fetch <= double(elapsed), qPrintable(QString::number(elapsed)));
        QVERIFY(QLocale().toLongLong(frame.lFetches->text()) > 0);
        const QString report = frame.ReportText();
        QVERIFY2(report.contains(QLatin1String("Plan:")) && report.contains(QLatin1String("PLAN JOIN")), qPrintable(report));
    }

    // A new query in the same tab shows all its rows, whatever filter the last result had: the
    // status says nothing of a filter, and an export reads every row.
    void aNewQueryStartsWithoutTheLastResultsFilter()
    {
        run(QStringLiteral("select ID, A from T"));
        QVERIFY(idle());
        auto* page = qobject_cast<data::TDataFrame*>(form().dataPage()->widget());
        QVERIFY(page);
        data::FilterData filter;
        filter.operation1 = data::FilterOperation::Greater;
        filter.value1 = QStringLiteral("1");
        page->applyFilter(0, filter);
        QCOMPARE(grid()->rowCount(), 2);
        QVERIFY(page->statusText(2).contains(QStringLiteral("Filtered")));
        // The same statement again keeps it, as a refresh does.
        run(QStringLiteral("select ID, A from T"));
        QVERIFY(idle());
        QTRY_COMPARE(grid()->rowCount(), 2);
        run(QStringLiteral("select ID, RDB$RELATION_ID from T cross join rdb$database"));
        QVERIFY(idle());
        page = qobject_cast<data::TDataFrame*>(form().dataPage()->widget());
        QVERIFY(page);
        QTRY_COMPARE(grid()->rowCount(), 3);
        QVERIFY(page->proxy()->filters().isEmpty());
        QVERIFY2(!page->statusText(2).contains(QStringLiteral("Filtered")), qPrintable(page->statusText(2)));
        QVERIFY(page->exportQuery().filters.isEmpty());
    }

    // Stop during a SELECT's fetch is a stop: "Stopped.", without the error picture.
    // A new editor (Shift+F12) shows the last query with the caret at its end, where typing
    // goes on from it.
    void aNewEditorShowsTheLastQueryWithTheCaretAtItsEnd()
    {
        const QString text = QStringLiteral("select ID\nfrom T");
        form().EditFm->SetText(text);
        form().CloseSilently = true;
        form().close();
        delete m_form.data();
        m_form = TSQLEditorForm::OpenSQLEditor(*m_database);
        QVERIFY(m_form);
        QCOMPARE(form().EditFm->GetText(), text);
        int line = -1;
        int index = -1;
        form().EditFm->EditM->getCursorPosition(&line, &index);
        QCOMPARE(line, 1);
        QCOMPARE(index, 6);
    }

    void stoppedSelectSaysStopped()
    {
        run(QStringLiteral("select count(*) from rdb$relation_fields a cross join rdb$relation_fields b "
                           "cross join rdb$relation_fields c cross join rdb$relation_fields d"));
        QTRY_VERIFY_WITH_TIMEOUT(form().dataPage(), 20000);
        QTest::qWait(300);
        QVERIFY(form().isRunning());
        QTest::mouseClick(form().StopB, Qt::LeftButton);
        QVERIFY(idle(20000));
        // The page's report of the cancelled fetch comes after the window stopped waiting.
        QTest::qWait(500);
        QVERIFY2(messages().endsWith(QLatin1String("\nStopped.")), qPrintable(messages()));
        QVERIFY2(!messages().contains(QLatin1String("cancel"), Qt::CaseInsensitive), qPrintable(messages()));
        QVERIFY(form().ErrorImage->isHidden());
    }
};

QTEST_MAIN(SqlEditorFormTest)
#include "tst_sqleditorform.moc"
