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
#include "kito/ui/TkitoStringGrid.h"
#include "kito/ui/TkitoListView.h"
#include "tools/ui/TAlertsForm.h"
#include "tools/ui/TSearchMetaDataForm.h"
#include "tools/ui/TTableChangesForm.h"
#include "tools/ui/ToolsRegistration.h"
#include "sql/ui/SearchOptionsPanel.h"
#include "sql/ui/TDDLFrame.h"
#include "shell/ProgramSteps.h"
#include "shell/ShellHooks.h"
#include "sql/ui/TFindTextForm.h"
#include "shell/TSearchInfo.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLMemo.h"
#include "shell/ui/ShellWindowServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QTabWidget>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>

using namespace tools;

namespace {

// The counts checked below depend on this text. "needle" stands on two lines of FIND_ME, once in
// upper case, and on one line of ITEMS_BI; the view and OTHER_ONE have none. Adding the word
// anywhere else changes the expected numbers of groups, objects and occurrences.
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

// Characters of two and four UTF-8 bytes before a hit; stored through a UTF8 connection.
const char* const TextTrigger = R"(
set term ^;
create trigger ITEMS_TEXT for ITEMS before update as
begin
  /* Größe, 𝄞 clef */ new.ID = 1;
  /* Ærø: Needle here */ new.ID = 2;
end^
set term ;^
)";

// With ORV_SCREENSHOTS set to a folder, the windows are saved there for review.
void saveScreenshot(QWidget& window, const QString& name)
{
    // An unset variable reads as an empty string, so an ordinary run writes nothing. The QVERIFY
    // below returns from this helper alone: a failed save is recorded, but the calling test goes
    // on.
    const QString folder = qEnvironmentVariable("ORV_SCREENSHOTS");
    if (!folder.isEmpty())
        QVERIFY(window.grab().save(folder + QLatin1Char('/') + name));
}

// One table and no view, procedure or trigger, so this database can never give a hit. The searches
// use it to show that a database without hits gets no node.
const char* const PlainSchema = "create table T (A integer);\n";

} // namespace

// Qt Test runs the private slots in the order they are declared, and they share the two databases,
// the registry and the global search settings. A test that changes one of these puts it back at
// its end or through a scope guard, because later tests count on the starting state.
class TestMetadataToolForms : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // The unique_ptrs own the database files. The two raw pointers are what addTestRegistration
    // returned; nothing here deletes them, and they are not to be used after cleanupTestCase
    // clears the registry.
    std::unique_ptr<testsupport::TempDatabase> m_plainFile;
    std::unique_ptr<testsupport::TempDatabase> m_hitsFile;
    model::TjxDatabase* m_plain = nullptr;
    model::TjxDatabase* m_hits = nullptr;

    // Looks at the direct children only and compares the text of column 0 exactly, case included.
    // The parent is dereferenced unchecked, so it must not be null.
    static QTreeWidgetItem* child(QTreeWidgetItem* parent, const QString& text)
    {
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == text)
                return parent->child(i);
        // Null for a missing name, which is why some callers check the result before they use it.
        return nullptr;
    }

    // Hidden windows are included, since topLevelWidgets lists them too. The find dialog test
    // takes this list before and after OK, and the difference is the window that OK opened.
    static QList<TSearchMetaDataForm*> windows()
    {
        QList<TSearchMetaDataForm*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TSearchMetaDataForm*>(widget))
                found << window;
        return found;
    }

private slots:
    void initTestCase()
    {
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        m_plainFile = std::make_unique<testsupport::TempDatabase>(QString::fromUtf8(PlainSchema));
        m_hitsFile = std::make_unique<testsupport::TempDatabase>(QString::fromUtf8(Schema));
        QVERIFY2(m_plainFile->isValid() && m_hitsFile->isValid(), qPrintable(m_hitsFile->errorText()));
        // A connection's character set is fixed when it attaches, so the script commits, names
        // UTF8 and connects anew before it creates the trigger. The path is filled in before the
        // trigger text is appended, so nothing in that text can be taken for a placeholder.
        QVERIFY2(m_hitsFile->run(QStringLiteral("COMMIT;\nSET NAMES UTF8;\nCONNECT '%1' USER 'SYSDBA';\n").arg(m_hitsFile->path())
                                 + QString::fromUtf8(TextTrigger)),
                 qPrintable(m_hitsFile->errorText()));
        m_plain = addTestRegistration(21, QStringLiteral("Plain"), m_plainFile->path());
        m_hits = addTestRegistration(22, QStringLiteral("With hits"), m_hitsFile->path());
        m_plain->Connect({});
        m_hits->Connect({});
        QVERIFY(m_plain->IsConnected() && m_hits->IsConnected());
    }

    void cleanupTestCase()
    {
        // Qt Test calls this even when initTestCase failed, and then either pointer may still be
        // null. The databases are disconnected before the registry is cleared, while the pointers
        // are still good.
        for (model::TjxDatabase* database : {m_plain, m_hits})
            if (database)
                database->Disconnect(true);
        shell::RegisteredDatabases().Clear();
    }

    void commandsAreRegistered()
    {
        tools::registerShellServices();
        // The name is passed as the failure message as well, so a failed run tells which command
        // is missing.
        for (const char* name : {"aFindMetadata", "ShowMetadataSearch", "AlertsM", "EventsOptionsA", "TableChangesA"})
            QVERIFY2(shell::commandRegistry().isAvailable(QString::fromLatin1(name)), name);
    }

    // A search that finds nothing says so in the tree, and the line leads nowhere.
    void searchThatFindsNothingSaysSo()
    {
        TSearchMetaDataForm window(QStringLiteral("NO_SUCH_TEXT_ANYWHERE"), {}, {m_plain, m_hits});
        window.show();
        window.startSearch();
        // The macro keeps the event loop running while it waits, so the search can deliver its
        // results to the window. It ends as soon as the window is idle; the 60 seconds are just
        // the upper limit.
        QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 60000);
        // Without this check, a search that failed to attach could pass for one that found
        // nothing.
        QCOMPARE(window.errors(), QStringList());
        QTreeWidget* tree = window.results();
        QCOMPARE(tree->topLevelItemCount(), 1);
        // The empty second constructor argument stands for all three kinds, as the message lists
        // them. Both databases together give this single line, not one line each.
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("\"NO_SUCH_TEXT_ANYWHERE\" was not found in the views, procedures and triggers (the kinds searched)."));
        QVERIFY(!(tree->topLevelItem(0)->flags() & Qt::ItemIsSelectable));
    }

    void searchWindowShowsHitsSourcesAndOccurrences()
    {
        TSearchMetaDataForm window(QStringLiteral("needle"), {}, {m_plain, m_hits});
        QCOMPARE(window.caption(), QStringLiteral("Search in Metadata: [needle]"));
        // The window counts as busy from its construction, before startSearch is called, so
        // close() must return false already here.
        QVERIFY(window.isBusy());
        QVERIFY(!window.close()); // busy from the start
        model::TjxDatabase* opened = nullptr;
        QString openedName;
        // A QCOMPARE that fails in here leaves the lambda, not the test. openedName then stays
        // empty, so the comparison after the double click fails too.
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
        // The three groups are there whether or not they have hits. Views stays empty and in plain
        // type, while Procedures, which holds a hit, is bold.
        QCOMPARE(root->childCount(), 3);
        QCOMPARE(root->child(0)->text(0), QStringLiteral("Views"));
        QCOMPARE(root->child(0)->childCount(), 0);
        QVERIFY(!root->child(0)->font(0).bold());
        QTreeWidgetItem* procedures = child(root, QStringLiteral("Procedures"));
        QCOMPARE(procedures->childCount(), 1);
        QVERIFY(procedures->font(0).bold());
        // ITEMS_BI from the main schema and ITEMS_TEXT from the script run over the second
        // connection.
        QCOMPARE(child(root, QStringLiteral("Triggers"))->childCount(), 2);

        QTreeWidgetItem* procedure = child(procedures, QStringLiteral("FIND_ME"));
        QVERIFY(procedure);
        // Emitting the signal directly runs the window's handler at once and needs no item
        // position for a mouse click.
        emit tree->itemDoubleClicked(procedure, 0);
        QCOMPARE(openedName, QStringLiteral("FIND_ME"));
        QCOMPARE(opened, m_hits);
        // Reset first, or the pointer left by the previous double click would hide whether the
        // group opened something.
        opened = nullptr;
        emit tree->itemDoubleClicked(procedures, 0); // groups open nothing
        QCOMPARE(opened, nullptr);

        // The object is made current first, because ShowSelectedObject works on the current item.
        // It is called directly so that the source and the occurrence lines are there for the
        // checks that follow.
        tree->setCurrentItem(procedure);
        window.ShowSelectedObject();
        QCOMPARE(window.shownObject(), procedure);
        sql::TSQLMemo* memo = window.source()->EditFm->EditM;
        QVERIFY(memo->isReadOnly());
        QVERIFY(window.source()->GetText().contains(QLatin1String("-- NEEDLE two")));
        QVERIFY(!window.source()->GetText().contains(QLatin1String("create procedure"), Qt::CaseInsensitive));
        // One child for each line with a hit, showing the line without its indentation. The search
        // ignores case: "needle" also finds the line with "NEEDLE".
        QCOMPARE(procedure->childCount(), 2);
        QCOMPARE(procedure->child(0)->text(0), QStringLiteral("N = 1; /* needle one */"));
        QCOMPARE(procedure->child(1)->text(0), QStringLiteral("N = 2; -- NEEDLE two"));

        // Going to an occurrence of the object already shown must move the selection without
        // loading the text again; the count is compared with 0 further down, after the line has
        // been selected and coloured.
        QSignalSpy reloaded(memo, &QsciScintilla::textChanged);
        tree->setCurrentItem(procedure->child(1));
        // The selection covers the text as the source has it, so it is in upper case although the
        // search text was in lower case.
        QCOMPARE(memo->selectedText(), QStringLiteral("NEEDLE"));
        QCOMPARE(window.highlightedLine(), memo->GetCaretY());
        // highlightedLine counts from one, like the caret row, but QsciScintilla::text counts from
        // zero, hence the minus one. lineColors counts from one, so the minus one passed to it
        // further down means the line above, which must keep its plain colours.
        QCOMPARE(memo->text(window.highlightedLine() - 1).trimmed(), QStringLiteral("N = 2; -- NEEDLE two"));
        const sql::TSQLMemo::SpecialLineColors colors = memo->lineColors(window.highlightedLine());
        QVERIFY(colors.special);
        QCOMPARE(colors.foreground, QColor(Qt::white));
        QCOMPARE(colors.background, QColor(Qt::black));
        QVERIFY(!memo->lineColors(window.highlightedLine() - 1).special);
        QCOMPARE(reloaded.count(), 0);

        // Characters of two and four UTF-8 bytes before the hit: the selection still covers it.
        QTreeWidgetItem* triggers = child(root, QStringLiteral("Triggers"));
        QTreeWidgetItem* textTrigger = child(triggers, QStringLiteral("ITEMS_TEXT"));
        QVERIFY(textTrigger);
        tree->setCurrentItem(textTrigger);
        window.ShowSelectedObject();
        QCOMPARE(window.shownObject(), textTrigger);
        QCOMPARE(textTrigger->childCount(), 1);
        QCOMPARE(textTrigger->child(0)->text(0), QStringLiteral("/* Ærø: Needle here */ new.ID = 2;"));
        tree->setCurrentItem(textTrigger->child(0));
        QCOMPARE(memo->selectedText(), QStringLiteral("Needle"));
        QCOMPARE(memo->text(window.highlightedLine() - 1).trimmed(), textTrigger->child(0)->text(0));
        saveScreenshot(window, QStringLiteral("search.png"));
        tree->setCurrentItem(textTrigger); // the object itself: no occurrence line
        QCOMPARE(window.highlightedLine(), -1);
        QVERIFY(!memo->lineColors(4).special);
        QVERIFY(window.close());
    }

    void resultsDockStaysOnTheSidesWithoutClosing()
    {
        // The search is not started in this test. The window is busy all the same from its
        // construction, which is why stopSearch is called at the end.
        TSearchMetaDataForm window(QStringLiteral("x"), {}, {m_hits});
        auto* dock = window.findChild<QDockWidget*>(QStringLiteral("twResults"));
        QVERIFY(dock);
        QCOMPARE(dock->windowTitle(), QStringLiteral("Search Results"));
        QCOMPARE(window.dockWidgetArea(dock), Qt::LeftDockWidgetArea);
        QCOMPARE(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
        QVERIFY(!dock->features().testFlag(QDockWidget::DockWidgetClosable));
        QVERIFY(!dock->isAreaAllowed(Qt::TopDockWidgetArea) && !dock->isAreaAllowed(Qt::BottomDockWidgetArea));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The splitter beside the dock resizes it while docked, on either side.
        for (Qt::DockWidgetArea area : {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea}) {
            window.addDockWidget(area, dock);
            window.resizeDocks({dock}, {320}, Qt::Horizontal);
            // The layout takes up a new width or side through the event loop, so the width and the
            // positions are polled instead of compared once.
            QTRY_COMPARE(dock->width(), 320);
            QCOMPARE(window.dockWidgetArea(dock), area);
            // The geometry is read anew at each call, so the polling below sees the layout settle.
            // Docked on the left, the source must begin right of the dock's right edge; docked on
            // the right, it must end before the dock's left edge.
            const auto besideTheSource = [&] {
                const QRect source = window.centralWidget()->geometry();
                return area == Qt::LeftDockWidgetArea ? source.left() > dock->geometry().right()
                                                      : source.right() < dock->geometry().left();
            };
            QTRY_VERIFY2(besideTheSource(), qPrintable(QStringLiteral("source %1..%2, dock %3..%4")
                                                           .arg(window.centralWidget()->geometry().left())
                                                           .arg(window.centralWidget()->geometry().right())
                                                           .arg(dock->geometry().left())
                                                           .arg(dock->geometry().right())));
        }
        // Floating, it leaves the source the whole window.
        dock->setFloating(true);
        // With the dock out of the layout, the central widget gets the full width back, with no
        // gap left where the dock was.
        QTRY_COMPARE(window.centralWidget()->width(), window.width());
        dock->setFloating(false);
        window.stopSearch();
    }

    void findDialogMetadataPageStartsASearch()
    {
        tools::registerShellServices();
        // The metadata page attaches ahead of the search; the search window takes that searcher.
        QVERIFY(shell::shellHooks().warmMetadataSearch);
        // Accepting the dialog writes to these global settings. The guard puts the copies back
        // however the test ends, also when a failed check returns early.
        const shell::TSearchInfo findBefore = shell::FindSettings();
        const shell::TSearchInfo metadataBefore = shell::MetadataSearchInfo();
        const auto restore = qScopeGuard([&] {
            shell::FindSettings() = findBefore;
            shell::MetadataSearchInfo() = metadataBefore;
        });
        // The dialog is made on the heap and deletes itself after it has finished. The QPointer
        // turns null at that moment, and the end of this part waits for it.
        QPointer<sql::TFindTextForm> form = new sql::TFindTextForm(nullptr, QStringLiteral("needle"), shell::FindSettings());
        QTabWidget* pages = form->pages();
        QVERIFY(pages->isTabVisible(sql::TFindTextForm::FindPage));
        QVERIFY(pages->isTabVisible(sql::TFindTextForm::MetadataPage));
        QCOMPARE(pages->tabText(sql::TFindTextForm::MetadataPage), QStringLiteral("Find in Metadata"));
        QCOMPARE(form->databases()->count(), 2);
        pages->setCurrentIndex(sql::TFindTextForm::MetadataPage);
        QVERIFY(pages->widget(sql::TFindTextForm::MetadataPage)->isAncestorOf(form->textCombo()));
        QVERIFY(pages->widget(sql::TFindTextForm::MetadataPage)->isAncestorOf(form->options()));
        // The placement part of the options does not apply to a metadata search, so it is hidden
        // on this page and comes back on the Find page.
        QVERIFY(form->options()->placement()->isHidden());
        for (QCheckBox* box : {form->procedures(), form->triggers(), form->views()})
            QVERIFY(box->isChecked());

        // OK needs a text, a database and a kind.
        form->allDatabases()->setChecked(true);
        QVERIFY(!form->databases()->isEnabled());
        form->allDatabases()->setChecked(false);
        QVERIFY(form->databases()->isEnabled());
        // The conditions are taken one at a time. With no kind checked OK is off, with procedures
        // alone it is on, and with the text emptied it is off again although a kind is still
        // checked.
        for (QCheckBox* box : {form->procedures(), form->triggers(), form->views()})
            box->setChecked(false);
        QVERIFY(!form->okButton()->isEnabled());
        form->procedures()->setChecked(true);
        QVERIFY(form->okButton()->isEnabled());
        form->textCombo()->setCurrentText({});
        QVERIFY(!form->okButton()->isEnabled());
        // The spy shows that accept() itself turns the call down; a disabled button alone would
        // not stop a direct call.
        QSignalSpy refused(form.data(), &QDialog::finished);
        form->accept(); // refused: the dialog stays
        QCOMPARE(refused.count(), 0);
        // Back and forth: the text travels with the page shown.
        pages->setCurrentIndex(sql::TFindTextForm::FindPage);
        QVERIFY(pages->widget(sql::TFindTextForm::FindPage)->isAncestorOf(form->textCombo()));
        QVERIFY(!form->options()->placement()->isHidden());
        // The text is still empty at this point, yet OK is enabled: the conditions of the metadata
        // page do not hold for the Find page.
        QVERIFY(form->okButton()->isEnabled());
        pages->setCurrentIndex(sql::TFindTextForm::MetadataPage);
        QVERIFY(pages->widget(sql::TFindTextForm::MetadataPage)->isAncestorOf(form->textCombo()));
        form->textCombo()->setCurrentText(QStringLiteral("needle"));
        shell::SelectDatabaseInCombo(form->databases(), m_hits);
        form->show();
        saveScreenshot(*form, QStringLiteral("find-in-metadata.png"));

        QSignalSpy accepted(form.data(), &QDialog::accepted);
        QSignalSpy finished(form.data(), &QDialog::finished);
        // Taken before OK, so that a search window left from elsewhere is not mistaken for the new
        // one.
        const QList<TSearchMetaDataForm*> before = windows();
        form->accept();
        QCOMPARE(accepted.count(), 0); // the editor's own search does not run
        QCOMPARE(finished.count(), 1);
        // The first argument of the first finished signal is the dialog's result code. Its own
        // value tells a metadata search from an ordinary OK, and the accepted signal stays silent.
        QCOMPARE(finished.first().first().toInt(), sql::TFindTextForm::MetadataSearchResult);
        QCOMPARE(shell::MetadataSearchInfo().findText, QStringLiteral("needle"));
        QCOMPARE(shell::MetadataSearchInfo().database, m_hits);
        // Procedures is the one kind checked again after all three were cleared. The search below
        // therefore leaves Triggers empty, although two triggers in this database contain the
        // text.
        QCOMPARE(shell::MetadataSearchInfo().metadataKinds, int(shell::TSearchInfo::SearchProcedures));
        QList<TSearchMetaDataForm*> opened = windows();
        for (TSearchMetaDataForm* window : before)
            opened.removeAll(window);
        QCOMPARE(opened.size(), 1);
        QPointer<TSearchMetaDataForm> search = opened.first();
        QCOMPARE(search->caption(), QStringLiteral("Search in Metadata: [needle]"));
        search->startSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!search->isBusy(), 60000);
        QTreeWidgetItem* root = search->results()->topLevelItem(0);
        QVERIFY(root);
        QCOMPARE(child(root, QStringLiteral("Procedures"))->childCount(), 1);
        QCOMPARE(child(root, QStringLiteral("Triggers"))->childCount(), 0); // not asked for
        QVERIFY(search->close());
        // The dialog and the search window are deleted from the event loop, not inside accept() or
        // close(), so both pointers are polled until they are null.
        QTRY_VERIFY(!form);
        QTRY_VERIFY(!search);

        // From the main menu only the metadata page shows.
        QVERIFY(sql::ShowFindInMetadataDialog(nullptr, QStringLiteral("abc")));
        // ShowFindInMetadataDialog returns no pointer and comes back while its dialog is still
        // open, so the dialog is looked up among the visible top-level widgets.
        QPointer<sql::TFindTextForm> only;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<sql::TFindTextForm*>(widget); found && found->isVisible())
                only = found;
        QVERIFY(only);
        QVERIFY(!only->pages()->isTabVisible(sql::TFindTextForm::FindPage));
        QCOMPARE(only->pages()->currentIndex(), int(sql::TFindTextForm::MetadataPage));
        QCOMPARE(only->textCombo()->currentText(), QStringLiteral("abc"));
        only->reject();
        QTRY_VERIFY(!only);
    }

    void stopEndsTheSearchAndAllowsClosing()
    {
        // Two thousand procedures, each with a hit for "N = ", so that a search that ignored Stop
        // would show many more than one. Both places of %1 get the same number: for 7 the line
        // creates P7 with the body "N = 7;".
        QString script = QStringLiteral("set term ^;\n");
        for (int i = 0; i < 2000; ++i)
            script += QStringLiteral("create procedure P%1 returns (N integer) as begin N = %1; end^\n").arg(i);
        testsupport::TempDatabase large(script + QStringLiteral("set term ;^\n"));
        QVERIFY2(large.isValid(), qPrintable(large.errorText()));
        // This database is not in the registry, so its settings and login are filled in by hand.
        // The test does not connect it; attaching is left to the search.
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
                    // A database node has no valid parent and a group node has a parent without a
                    // parent, so both are passed over. The first row that gets through is a
                    // procedure, and the signal arrives while the search is still running.
                    if (!parent.isValid() || !parent.parent().isValid() || !window->isBusy())
                        return;
                    // Closing is tried before the click on Stop, since the refusal can be seen
                    // only while the window is busy.
                    refusedWhileBusy = !window->close();
                    window->findChild<QPushButton*>(QStringLiteral("StopB"))->click();
                });
        window->show();
        window->startSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isBusy(), 60000);
        QVERIFY(refusedWhileBusy);
        // Child 1 is Procedures, after Views at 0. Exactly one entry shows that Stop took effect
        // right after the first hit and that nothing found later was added.
        QCOMPARE(window->results()->topLevelItem(0)->child(1)->childCount(), 1);
        QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("StopB"))->isEnabled());
        QVERIFY(window->close());
        QTRY_VERIFY(!window);
    }

    void refusedAttachmentIsShownInTheWindow()
    {
        // The connection string names a file in the temporary home that is never created, so the
        // attachment must fail.
        model::TjxDatabase gone;
        gone.settings().alias = QStringLiteral("Gone");
        gone.settings().connectionString = m_home.filePath(QStringLiteral("missing.fdb"));
        gone.settings().userName = QStringLiteral("SYSDBA");
        TSearchMetaDataForm window(QStringLiteral("x"), {}, {&gone});
        window.startSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 30000);
        QCOMPARE(window.errors().size(), 1);
        QVERIFY(window.errors().first().startsWith(QLatin1String("[Gone] ")));
        // The window is never shown here, so isVisible would be false for every widget in it.
        // isHidden tells whether the label itself was hidden.
        QVERIFY(!window.findChild<QLabel*>(QStringLiteral("ErrorsL"))->isHidden());
    }

    void alertsWindowRecordsArrivals()
    {
        // Alerts are delivered through a global function that is not given a window; this one
        // picks them up from its construction on, shown or not.
        QPointer<TAlertsForm> window = new TAlertsForm;
        int sounds = 0;
        // Replaces the sound with a counter, so the test plays nothing and can tell how often the
        // window asked for one.
        window->playSound = [&] { ++sounds; };
        shell::DeliverEventAlert(QStringLiteral("[main]"), QStringLiteral("ORDER_ADDED"), 3); // hidden: no sound
        QCOMPARE(sounds, 0);
        window->show();
        shell::DeliverEventAlert(QStringLiteral("[main]"), QStringLiteral("PAID"), 1);
        QCOMPARE(sounds, 1);
        const QList<EventAlertRow> rows = window->rows();
        // Both alerts are recorded although only one made a sound: being hidden silences the
        // window but does not stop it from recording.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).database, QStringLiteral("[main]"));
        QCOMPARE(rows.at(0).event, QStringLiteral("ORDER_ADDED"));
        QCOMPARE(rows.at(0).count, 3);
        QVERIFY(QTime::fromString(rows.at(0).time, QStringLiteral("HH:mm:ss")).isValid());

        // A click on "Count" sorts by the number (10 after 9), again the other way, with the arrow.
        shell::DeliverEventAlert(QStringLiteral("[main]"), QStringLiteral("BULK"), 10);
        shell::DeliverEventAlert(QStringLiteral("[main]"), QStringLiteral("NINE"), 9);
        kito::TkitoListView* list = window->list();
        QVERIFY(list->alternatingRowColors());
        QHeaderView* header = list->header();
        // The click goes to the viewport, which is the part of the header that receives mouse
        // events, ten pixels inside the section and away from its border.
        const auto clickHeader = [header](int column) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
        };
        const auto events = [&window] {
            QStringList names;
            for (const EventAlertRow& row : window->rows())
                names << row.event;
            return names;
        };
        clickHeader(3);
        // The counts are 1, 3, 9 and 10. Sorted as text, 10 would come right after 1 and BULK
        // would stand second.
        QCOMPARE(events(), (QStringList{"PAID", "ORDER_ADDED", "NINE", "BULK"}));
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), 3);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        clickHeader(3);
        QCOMPARE(events(), (QStringList{"BULK", "NINE", "ORDER_ADDED", "PAID"}));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        clickHeader(1); // by arrival time: the order they came in
        // The alerts arrive so close together that their times, shown to the second, can be equal.
        // The order of arrival has to decide between them.
        QCOMPARE(events(), (QStringList{"ORDER_ADDED", "PAID", "BULK", "NINE"}));
        saveScreenshot(*window, QStringLiteral("alerts.png"));
        window->ClearEvents();
        QCOMPARE(window->rows().size(), 0);
        window->close();
        QTRY_VERIFY(!window);
        shell::DeliverEventAlert(QStringLiteral("[main]"), QStringLiteral("LATE"), 1); // no window: nothing
    }

    // The window made at start-up records, hidden, what arrives before the user shows it; it
    // goes at exit.
    void alertsWindowFromStartUpRecordsWhileHidden()
    {
        tools::registerShellServices();
        shell::programSteps().run(shell::ProgramStage::MainWindowCreated);
        // Running the start-up stage created the window; the test merely asks for the existing
        // instance.
        QPointer<TAlertsForm> window = TAlertsForm::instance();
        QVERIFY(window);
        QVERIFY(!window->isVisible());
        window->playSound = [] { QFAIL("no sound from a hidden window"); };
        shell::DeliverEventAlert(QStringLiteral("[main]"), QStringLiteral("BEFORE_SHOWN"), 2);
        // Removes the failing handler before the window is shown, from where on a sound would be
        // allowed.
        window->playSound = {};
        QVERIFY(shell::commandRegistry().run(QStringLiteral("AlertsM"))); // no main window: shown
        // The command has to show the window that already holds the alert. A second, new window
        // would have no rows.
        QCOMPARE(TAlertsForm::instance(), window.data());
        QVERIFY(window->isVisible());
        const QList<EventAlertRow> rows = window->rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().event, QStringLiteral("BEFORE_SHOWN"));
        QCOMPARE(rows.first().count, 2);
        shell::programSteps().run(shell::ProgramStage::Finalize);
        QVERIFY(!window);
        // The steps stay in a global list under these names. They are taken out so that a later
        // run of either stage does not create or destroy the window again.
        shell::programSteps().remove(shell::ProgramStage::MainWindowCreated, QStringLiteral("createEventAlertsWindow"));
        shell::programSteps().remove(shell::ProgramStage::Finalize, QStringLiteral("destroyEventAlertsWindow"));
    }

    // Names typed into the grid's cells (the last one still in its editor when OK runs) are the
    // names watched, in row order with the empty rows skipped; choosing the database again
    // shows them back.
    void managerKeepsNamesAndTheSwitch()
    {
        TAlertEventManagerForm form;
        form.prepare(m_hits);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.database(), m_hits);
        QCOMPARE(form.databases()->count(), 2);
        kito::TkitoStringGrid* grid = form.grid();
        // The header row and sixteen rows for names; column 0 is fixed and holds the row numbers,
        // column 1 the names. The grid's calls take the column first and then the row, so (1, 0)
        // is a header cell and (1, 1) the first cell that can be edited.
        QCOMPARE(grid->RowCount(), 17);
        QCOMPARE(grid->ColCount(), 2);
        QVERIFY(grid->IsFixed(1, 0) && grid->IsFixed(0, 5) && !grid->IsFixed(1, 1));
        QVERIFY(grid->Options().testFlag(kito::TGridOption::goEditing));
        grid->setFocus();
        // The text must not be empty and must begin with a Latin-1 character, because the first
        // key is sent to the grid on its own. With finish false the editor stays open and its text
        // is not yet confirmed.
        const auto type = [grid](int row, const QString& text, bool finish) {
            grid->FocusCell(1, row);
            // The first key opens the cell's editor and the rest go where the focus went.
            QTest::keyClick(grid, text.at(0).toLatin1());
            QVERIFY(grid->InplaceEditor());
            QTest::keyClicks(grid->InplaceEditor(), text.mid(1));
            if (finish)
                QTest::keyClick(grid->InplaceEditor(), Qt::Key_Return);
        };
        type(1, QStringLiteral("FIRST"), true);
        QTRY_COMPARE(grid->Cells(1, 1), QStringLiteral("FIRST"));
        QVERIFY(form.isVisible()); // Enter ends the cell's edit, not the dialog
        type(3, QStringLiteral("THIRD_EVENT"), false);
        form.registeredBox()->setChecked(false);
        QVERIFY(form.apply());
        // Row 2 was left empty, so the names from rows 1 and 3 become entries 0 and 1. THIRD_EVENT
        // was still in the open editor, which apply has to read too.
        QCOMPARE(m_hits->settings().eventNames, (QStringList{"FIRST", "THIRD_EVENT"}));
        QVERIFY(!m_hits->settings().eventsRegistered);

        grid->SetCells(1, 2, QStringLiteral("DROPPED"));
        form.LoadEvents(); // edits are dropped, the database's names come back
        // The stored list has no gaps, so THIRD_EVENT comes back in row 2, over DROPPED, and row 3
        // is now empty.
        QCOMPARE(grid->Cells(1, 1), QStringLiteral("FIRST"));
        QCOMPARE(grid->Cells(1, 2), QStringLiteral("THIRD_EVENT"));
        QCOMPARE(grid->Cells(1, 3), QString());
        for (int row = 1; row <= 16; ++row)
            grid->SetCells(1, row, {});
        // The box is checked on purpose: apply succeeds, but with no names it must neither store
        // the switch as on nor start a listener.
        form.registeredBox()->setChecked(true);
        QVERIFY(form.apply());
        QVERIFY(!m_hits->settings().eventsRegistered); // no names: watching stays off
        QVERIFY(!m_hits->connection().hasEventListener());
    }

    // The dialog opens in the grid, and Return wherever the focus is never presses OK: twenty
    // names typed one below the other, then Return in the last one, leave the dialog open on
    // the next row, and OK watches all twenty.
    void returnInTheGridNeverPressesOk()
    {
        TAlertEventManagerForm form;
        form.prepare(m_hits);
        form.setModal(true);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        kito::TkitoStringGrid* grid = form.grid();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
        QTest::keyClick(form.databases(), Qt::Key_Return);
        QVERIFY(form.isVisible());
        for (int row = 1; row <= 16; ++row)
            grid->SetCells(1, row, {});
        grid->setFocus();
        grid->FocusCell(1, 1);
        // Each name typed, then Return: the name stays in its row and the next goes below it.
        QStringList names;
        for (int row = 1; row <= 20; ++row) {
            names << QStringLiteral("EV%1").arg(row);
            QTest::keyClick(grid, names.last().at(0).toLatin1()); // opens the cell's editor
            QVERIFY(grid->InplaceEditor());
            QTest::keyClicks(grid->InplaceEditor(), names.last().mid(1));
            QTest::keyClick(grid->InplaceEditor(), Qt::Key_Return);
            // The move to the next row may come after the key event has returned, so the row is
            // polled before the name is compared. From row 16 on, this also needs the grid to have
            // added a row.
            QTRY_COMPARE(grid->Row(), row + 1);
            QCOMPARE(grid->Cells(1, row), names.last());
        }
        QCOMPARE(grid->Row(), 21);
        // A Return that reaches the dialog presses nothing either.
        QTest::keyClick(&form, Qt::Key_Return);
        // That nothing happens cannot be polled for, so the event loop runs for a moment to let a
        // late press of OK show itself.
        QTest::qWait(50);
        QVERIFY(form.isVisible());
        // Zero is also the code of a rejected dialog, so this check means something only together
        // with the visibility check above it.
        QCOMPARE(form.result(), 0);
        QCOMPARE(grid->Cells(1, 20), QStringLiteral("EV20"));
        form.registeredBox()->setChecked(false);
        QVERIFY(form.apply());
        QCOMPARE(m_hits->settings().eventNames, names);
        // The database watches nothing again for the tests after this one.
        for (int row = 1; row < grid->RowCount(); ++row)
            grid->SetCells(1, row, {});
        QVERIFY(form.apply());
        QCOMPARE(m_hits->settings().eventNames, QStringList());
    }

    // A name typed into the last row brings a new row below it: a seventeenth name gets a row
    // of its own instead of going over the sixteenth, and all of them are watched.
    void managerGrowsPastSixteenRows()
    {
        TAlertEventManagerForm form;
        form.prepare(m_hits);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        kito::TkitoStringGrid* grid = form.grid();
        // This starting size holds because the test before this one left the database without
        // names.
        QCOMPARE(grid->RowCount(), 17);
        for (int row = 1; row <= 15; ++row)
            grid->SetCells(1, row, QStringLiteral("E%1").arg(row));
        grid->setFocus();
        grid->FocusCell(1, 16);
        QTest::keyClick(grid, Qt::Key_Return); // opens the editor
        QVERIFY(grid->InplaceEditor());
        QTest::keyClicks(grid->InplaceEditor(), QStringLiteral("E16"));
        // The new row appears while E16 is still being typed, before its edit ends. The header and
        // rows 1 to 17 make 18, and the new row gets the number 17.
        QCOMPARE(grid->RowCount(), 18);
        QCOMPARE(grid->Cells(0, 17), QStringLiteral("17"));
        QTest::keyClick(grid->InplaceEditor(), Qt::Key_Down); // the editor follows to the new row
        QTRY_COMPARE(grid->Row(), 17);
        QCOMPARE(grid->Cells(1, 16), QStringLiteral("E16"));
        QVERIFY(grid->InplaceEditor());
        QTest::keyClicks(grid->InplaceEditor(), QStringLiteral("E17"));
        QTest::keyClick(grid->InplaceEditor(), Qt::Key_Return);
        QTRY_COMPARE(grid->Cells(1, 17), QStringLiteral("E17"));
        QCOMPARE(grid->Cells(1, 16), QStringLiteral("E16"));
        // The header, seventeen names and one empty row: typing E17 into the last row added a row
        // again.
        QCOMPARE(grid->RowCount(), 19);
        form.registeredBox()->setChecked(false);
        QVERIFY(form.apply());
        QStringList names;
        for (int row = 1; row <= 17; ++row)
            names << QStringLiteral("E%1").arg(row);
        QCOMPARE(m_hits->settings().eventNames, names);
        form.LoadEvents(); // every name comes back, with an empty row after the last
        QCOMPARE(grid->RowCount(), 19);
        QCOMPARE(grid->Cells(1, 17), QStringLiteral("E17"));
        QCOMPARE(grid->Cells(1, 18), QString());
        // Cleared in the settings directly, since the form still shows the seventeen names and
        // applying it would store them again.
        m_hits->settings().eventNames.clear();
    }

    void formatCountsPast250AreMarked()
    {
        TTableChangesForm form;
        // The values lie on both sides of the limit: 250 is still unmarked and 251 is marked. The
        // entry without a count must be neither marked nor shown as zero.
        form.fill({{"AT_MARK", "250"}, {"NEAR_LIMIT", "251"}, {"V", ""}});
        QTreeWidget* list = form.list();
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(1)->background(0).color(), QColor(Qt::red));
        QCOMPARE(list->topLevelItem(1)->foreground(1).color(), QColor(Qt::yellow));
        // An item whose background was never set returns a brush of style NoBrush, so this shows
        // that no colour at all was given, not just that it is not red.
        for (int row : {0, 2})
            QCOMPARE(list->topLevelItem(row)->background(0).style(), Qt::NoBrush);
        QCOMPARE(list->topLevelItem(2)->text(1), QString());
    }
};

// Creates the QApplication that the widgets need and runs the slots. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMetadataToolForms)
#include "tst_metadatatoolforms.moc"
