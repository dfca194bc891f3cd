// The SQL Editor window offscreen on an embedded database: a SELECT shows its rows in the data
// page, an UPDATE reports the rows it changed, Commit asks once and ends the shared
// transaction, committed DDL reloads the explorer's groups once, parameters are asked and
// offered again, an error marks its position, closing with an open transaction asks, and Stop
// ends a long statement while the UI thread keeps turning.
#include "data/ui/DataRegistration.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "model/TjxDatabase.h"
#include "shell/ExplorerService.h"
#include "shell/ProgramSteps.h"
#include "sql/ui/HorizontalBarChart.h"
#include "sql/ui/TDDLFrame.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TPerformanceFrame.h"
#include "sql/ui/TSQLEditorForm.h"
#include "sql/ui/TSQLMemo.h"
#include "sql/ui/TfrmInputParams.h"
#include "support/StubExplorerService.h"
#include "support/TempDatabase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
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
    Boxes()
    {
        kito::setMessageBoxRunner([this](kito::TMessageForm& box) {
            const QWidget* message = box.findChild<QWidget*>(QStringLiteral("Message"));
            const QString text = message ? message->property("text").toString() : QString();
            asked << text;
            return text.contains(QLatin1String("Transaction is active")) ? customAnswer : kito::ModalResult::Yes;
        });
    }
    ~Boxes() { kito::setMessageBoxRunner({}); }
};

} // namespace

class SqlEditorFormTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<model::TjxDatabase> m_database;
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
            "commit;\n"));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        m_database = std::make_unique<model::TjxDatabase>();
        m_database->settings().connectionString = m_file->path();
        m_database->settings().alias = QStringLiteral("shop");
        m_database->settings().userName = QStringLiteral("SYSDBA");
        m_database->setPassword(QStringLiteral("masterkey"));
        m_database->Connect({});
    }
    void cleanupTestCase() { shell::setExplorerService(nullptr); }

    void init()
    {
        m_explorer.reloaded.clear();
        m_form = new TSQLEditorForm;
        m_form->CloseSilently = false;
        m_form->OpenExisting(QStringLiteral("SQL Editor"), m_database.get());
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

    void updateReportsTheRowsItChanged()
    {
        run(QStringLiteral("update T set A = A"));
        QVERIFY(idle());
        QVERIFY2(messages().contains(QLatin1String("\n\n3 record(s) was(were) updated in T")), qPrintable(messages()));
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
            TfrmInputParams* dialog = nullptr;
            QVERIFY(QTest::qWaitFor([&dialog] {
                dialog = qApp->activeModalWidget() ? qobject_cast<TfrmInputParams*>(qApp->activeModalWidget()) : nullptr;
                if (!dialog)
                    for (QWidget* widget : QApplication::topLevelWidgets())
                        if (auto* found = widget->findChild<TfrmInputParams*>(); found && found->isVisible())
                            dialog = found;
                return dialog != nullptr;
            }, 10000));
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Input Parameters "));
            if (round == 0) {
                QVERIFY(dialog->nullCheckBox(0)->isChecked());
                QTest::keyClicks(dialog->editor(0), QStringLiteral("2"));
                QVERIFY(!dialog->nullCheckBox(0)->isChecked());
            } else {
                QCOMPARE(dialog->editor(0)->text(), QStringLiteral("2"));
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

    void stopEndsALongStatementPromptly()
    {
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(20);
        run(QStringLiteral("execute block as declare n bigint; begin select count(*) from RDB$RELATIONS a "
                           "cross join RDB$FIELDS b cross join RDB$FIELDS c cross join RDB$FIELDS d into :n; end"));
        QTest::qWait(500);
        QVERIFY(form().isRunning());
        QVERIFY(form().StopB->isVisible());
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(form().StopB, Qt::LeftButton);
        QVERIFY(idle(5000));
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(ticks >= 15);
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
        frame->ShowObjectDDL(QStringLiteral("T"), 1, m_database.get());
        QVERIFY2(frame->GetText().startsWith(QLatin1String("/* Table: T */")), qPrintable(frame->GetText()));
        FreeDDLFrame(frame);
        QVERIFY(!frame);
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
        form().SelectTab(1);
        form().aDeleteQueryExecute();
        QCOMPARE(form().History->count(), 1);
        QCOMPARE(form().EditFm->GetText(), QStringLiteral("select 1 from rdb$database"));
    }
};

QTEST_MAIN(SqlEditorFormTest)
#include "tst_sqleditorform.moc"
