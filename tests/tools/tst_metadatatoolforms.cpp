// The windows of the metadata tools on embedded databases: the search window's tree, source and
// occurrences, Stop and closing, an attachment error; the alerts window and the manager; the
// format counts dialog.
#include "TestRegistration.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/CommandRegistry.h"
#include "shell/EventAlertReceiver.h"
#include "shell/Globals.h"
#include "support/TempDatabase.h"
#include "tools/ui/TAlertEventManagerForm.h"
#include "tools/ui/TAlertsForm.h"
#include "tools/ui/TSearchMetaDataForm.h"
#include "tools/ui/TTableChangesForm.h"
#include "tools/ui/ToolsRegistration.h"
#include "shell/ui/ShellWindowServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace tools;

namespace {

const char* const Schema = R"(
create table ITEMS (ID integer, PRICE numeric(9,2));
create view "MixedCase View" as select ID from ITEMS where PRICE < 9.75;
set term ^;
create procedure FIND_ME returns (N integer) as
begin
  N = 1; /* needle one */
  N = 2; -- NEEDLE two
end^
create procedure OTHER_ONE returns (N integer) as begin N = 3; end^
create trigger ITEMS_BI for ITEMS before insert as begin new.ID = 0; /* needle */ end^
set term ;^
)";

// With ORV_SCREENSHOTS set to a folder, the windows are saved there for review.
void saveScreenshot(QWidget& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("ORV_SCREENSHOTS");
    if (!folder.isEmpty())
        QVERIFY(window.grab().save(folder + QLatin1Char('/') + name));
}

const char* const PlainSchema = "create table T (A integer);\n";

} // namespace

class TestMetadataToolForms : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    std::unique_ptr<testsupport::TempDatabase> m_plainFile;
    std::unique_ptr<testsupport::TempDatabase> m_hitsFile;
    model::TjxDatabase* m_plain = nullptr;
    model::TjxDatabase* m_hits = nullptr;

    static QTreeWidgetItem* child(QTreeWidgetItem* parent, const QString& text)
    {
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == text)
                return parent->child(i);
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        m_plainFile = std::make_unique<testsupport::TempDatabase>(QString::fromUtf8(PlainSchema));
        m_hitsFile = std::make_unique<testsupport::TempDatabase>(QString::fromUtf8(Schema));
        QVERIFY2(m_plainFile->isValid() && m_hitsFile->isValid(), qPrintable(m_hitsFile->errorText()));
        m_plain = addTestRegistration(21, QStringLiteral("Plain"), m_plainFile->path());
        m_hits = addTestRegistration(22, QStringLiteral("With hits"), m_hitsFile->path());
        m_plain->Connect({});
        m_hits->Connect({});
        QVERIFY(m_plain->IsConnected() && m_hits->IsConnected());
    }

    void cleanupTestCase()
    {
        for (model::TjxDatabase* database : {m_plain, m_hits})
            if (database)
                database->Disconnect(true);
        shell::RegisteredDatabases().Clear();
    }

    void commandsAreRegistered()
    {
        tools::registerShellServices();
        for (const char* name : {"aFindMetadata", "ShowMetadataSearch", "AlertsM", "EventsOptionsA", "TableChangesA"})
            QVERIFY2(shell::commandRegistry().isAvailable(QString::fromLatin1(name)), name);
    }

    void searchWindowShowsHitsSourcesAndOccurrences()
    {
        TSearchMetaDataForm window(QStringLiteral("needle"), {}, {m_plain, m_hits});
        QCOMPARE(window.caption(), QStringLiteral("Search in Metadata: [needle]"));
        QVERIFY(window.isBusy());
        QVERIFY(!window.close()); // busy from the start
        model::TjxDatabase* opened = nullptr;
        QString openedName;
        window.openEditor = [&](const QString& name, model::TjxDatabase* database, SearchKind kind) {
            QCOMPARE(kind, SearchKind::Procedure);
            openedName = name;
            opened = database;
        };
        window.show();
        window.startSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 60000);
        QCOMPARE(window.errors(), QStringList());
        QTreeWidget* tree = window.results();
        QCOMPARE(tree->topLevelItemCount(), 1); // the database without hits has no node
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("With hits"));
        QVERIFY(root->font(0).bold());
        QCOMPARE(root->childCount(), 3);
        QCOMPARE(root->child(0)->text(0), QStringLiteral("Views"));
        QCOMPARE(root->child(0)->childCount(), 0);
        QVERIFY(!root->child(0)->font(0).bold());
        QTreeWidgetItem* procedures = child(root, QStringLiteral("Procedures"));
        QCOMPARE(procedures->childCount(), 1);
        QVERIFY(procedures->font(0).bold());
        QCOMPARE(child(root, QStringLiteral("Triggers"))->childCount(), 1);

        QTreeWidgetItem* procedure = child(procedures, QStringLiteral("FIND_ME"));
        QVERIFY(procedure);
        emit tree->itemDoubleClicked(procedure, 0);
        QCOMPARE(openedName, QStringLiteral("FIND_ME"));
        QCOMPARE(opened, m_hits);
        opened = nullptr;
        emit tree->itemDoubleClicked(procedures, 0); // groups open nothing
        QCOMPARE(opened, nullptr);

        tree->setCurrentItem(procedure);
        window.ShowSelectedObject();
        QCOMPARE(window.shownObject(), procedure);
        QVERIFY(window.source()->toPlainText().contains(QLatin1String("-- NEEDLE two")));
        QCOMPARE(procedure->childCount(), 2);
        QCOMPARE(procedure->child(0)->text(0), QStringLiteral("N = 1; /* needle one */"));
        QCOMPARE(procedure->child(1)->text(0), QStringLiteral("N = 2; -- NEEDLE two"));

        QSignalSpy reloaded(window.source(), &QPlainTextEdit::textChanged);
        tree->setCurrentItem(procedure->child(1));
        QCOMPARE(window.source()->textCursor().selectedText(), QStringLiteral("NEEDLE"));
        QCOMPARE(window.source()->extraSelections().size(), 1);
        QCOMPARE(window.source()->extraSelections().first().format.background().color(), QColor(Qt::black));
        QCOMPARE(reloaded.count(), 0);
        saveScreenshot(window, QStringLiteral("search.png"));
        QVERIFY(window.close());
    }

    void stopEndsTheSearchAndAllowsClosing()
    {
        QString script = QStringLiteral("set term ^;\n");
        for (int i = 0; i < 2000; ++i)
            script += QStringLiteral("create procedure P%1 returns (N integer) as begin N = %1; end^\n").arg(i);
        testsupport::TempDatabase large(script + QStringLiteral("set term ;^\n"));
        QVERIFY2(large.isValid(), qPrintable(large.errorText()));
        model::TjxDatabase database;
        database.settings().alias = QStringLiteral("Large");
        database.settings().connectionString = large.path();
        database.settings().userName = QStringLiteral("SYSDBA");
        database.setSessionLogin(QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        QPointer<TSearchMetaDataForm> window = new TSearchMetaDataForm(QStringLiteral("N = "), {}, {&database});
        bool refusedWhileBusy = false;
        // Stop at the first procedure found.
        connect(window->results()->model(), &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex& parent) {
                    if (!parent.isValid() || !parent.parent().isValid() || !window->isBusy())
                        return;
                    refusedWhileBusy = !window->close();
                    window->findChild<QPushButton*>(QStringLiteral("StopB"))->click();
                });
        window->show();
        window->startSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isBusy(), 60000);
        QVERIFY(refusedWhileBusy);
        QCOMPARE(window->results()->topLevelItem(0)->child(1)->childCount(), 1);
        QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("StopB"))->isEnabled());
        QVERIFY(window->close());
        QTRY_VERIFY(!window);
    }

    void refusedAttachmentIsShownInTheWindow()
    {
        model::TjxDatabase gone;
        gone.settings().alias = QStringLiteral("Gone");
        gone.settings().connectionString = m_home.filePath(QStringLiteral("missing.fdb"));
        gone.settings().userName = QStringLiteral("SYSDBA");
        TSearchMetaDataForm window(QStringLiteral("x"), {}, {&gone});
        window.startSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 30000);
        QCOMPARE(window.errors().size(), 1);
        QVERIFY(window.errors().first().startsWith(QLatin1String("[Gone] ")));
        QVERIFY(!window.findChild<QLabel*>(QStringLiteral("ErrorsL"))->isHidden());
    }

    void alertsWindowRecordsArrivals()
    {
        QPointer<TAlertsForm> window = new TAlertsForm;
        int sounds = 0;
        window->playSound = [&] { ++sounds; };
        shell::DeliverEventAlert(QStringLiteral("[main]"), QStringLiteral("ORDER_ADDED"), 3); // hidden: no sound
        QCOMPARE(sounds, 0);
        window->show();
        shell::DeliverEventAlert(QStringLiteral("[main]"), QStringLiteral("PAID"), 1);
        QCOMPARE(sounds, 1);
        const QList<EventAlertRow> rows = window->rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).database, QStringLiteral("[main]"));
        QCOMPARE(rows.at(0).event, QStringLiteral("ORDER_ADDED"));
        QCOMPARE(rows.at(0).count, 3);
        QVERIFY(QTime::fromString(rows.at(0).time, QStringLiteral("HH:mm:ss")).isValid());
        saveScreenshot(*window, QStringLiteral("alerts.png"));
        window->ClearEvents();
        QCOMPARE(window->rows().size(), 0);
        window->close();
        QTRY_VERIFY(!window);
        shell::DeliverEventAlert(QStringLiteral("[main]"), QStringLiteral("LATE"), 1); // no window: nothing
    }

    void managerKeepsNamesAndTheSwitch()
    {
        TAlertEventManagerForm form;
        form.prepare(m_hits);
        QCOMPARE(form.database(), m_hits);
        QCOMPARE(form.databases()->count(), 2);
        QCOMPARE(form.grid()->rowCount(), 16);
        form.grid()->item(0, 0)->setText(QStringLiteral("FIRST"));
        form.grid()->item(2, 0)->setText(QStringLiteral("THIRD"));
        form.registeredBox()->setChecked(false);
        QVERIFY(form.apply());
        QCOMPARE(m_hits->settings().eventNames, (QStringList{"FIRST", "THIRD"}));
        QVERIFY(!m_hits->settings().eventsRegistered);

        form.LoadEvents();
        QCOMPARE(form.grid()->item(1, 0)->text(), QStringLiteral("THIRD"));
        for (int row = 0; row < 16; ++row)
            form.grid()->item(row, 0)->setText({});
        form.registeredBox()->setChecked(true);
        QVERIFY(form.apply());
        QVERIFY(!m_hits->settings().eventsRegistered); // no names: watching stays off
        QVERIFY(!m_hits->connection().hasEventListener());
    }

    void formatCountsPast250AreMarked()
    {
        TTableChangesForm form;
        form.fill({{"AT_MARK", "250"}, {"NEAR_LIMIT", "251"}, {"V", ""}});
        QTreeWidget* list = form.list();
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(1)->background(0).color(), QColor(Qt::red));
        QCOMPARE(list->topLevelItem(1)->foreground(1).color(), QColor(Qt::yellow));
        for (int row : {0, 2})
            QCOMPARE(list->topLevelItem(row)->background(0).style(), Qt::NoBrush);
        QCOMPARE(list->topLevelItem(2)->text(1), QString());
    }
};

QTEST_MAIN(TestMetadataToolForms)
#include "tst_metadatatoolforms.moc"
