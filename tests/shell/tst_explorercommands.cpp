// The explorer's remaining commands on a real database: Find Item, locating an object by name,
// descriptions saved by editors, the pop-up menu's tail (registration info, database
// operations, view items), sorting by alias, the quick jump and table sub-objects.
#include "shell/ExplorerTreeModel.h"
#include "shell/CommandRegistry.h"
#include "shell/ui/ExplorerFindDialog.h"
#include "shell/ui/ExplorerForm.h"

#include "model/MemoryPasswordStore.h"
#include "model/Options.h"
#include "model/TjxRegisteredDatabases.h"

#include "shell/ExplorerLayout.h"

#include "ExplorerTestSupport.h"

#include "support/TempDatabase.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QMainWindow>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

using namespace shell;
using explorertest::childNamed;
using model::TjxDatabase;

namespace {

// The names are chosen for the searches below: "cust" occurs in one table and one view, so a
// search has a hit in two different groups, while PRODUCTS shares no text with them. Renaming or
// adding objects changes the expected order of hits, and changing CUSTOMER can change the number
// of its sub-objects that a later test counts.
const char* const Schema = R"SQL(
CREATE TABLE CUSTOMER (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30));
CREATE TABLE PRODUCTS (ID INTEGER);
CREATE VIEW CUSTOMER_NAMES AS SELECT NAME FROM CUSTOMER;
)SQL";

// Unregisters the command when the scope ends, also when a failed check returns early from the
// test. The registered handler captures a local of the test by reference, so it must not stay in
// the registry after that local is gone.
struct CommandGuard {
    QString name;
    ~CommandGuard() { commandRegistry().unregisterCommand(name); }
};

// Lists the menu's direct entries in order, so that a test can compare them as a plain string
// list. A separator becomes "-", and an entry that opens a submenu gives the object name of the
// submenu rather than of its action; the submenu's own entries are not descended into.
QStringList actionNames(const QMenu& menu)
{
    QStringList names;
    for (QAction* action : menu.actions())
        names << (action->isSeparator() ? QStringLiteral("-")
                  : action->menu()      ? action->menu()->objectName()
                                        : action->objectName());
    return names;
}

} // namespace

// Drives the explorer form through its actions and public methods, against two registrations:
// Shop, which points at a real temporary database, and Other, whose file is absent. The database
// file is built once, while the registrations and options are set up before each test and dropped
// after it. Each test makes its own form on the stack, so the form is gone before cleanup
// disconnects Shop and releases the registrations the form refers to.
class TestExplorerCommands : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;
    // One file serves the whole run, so a test that altered its contents would change what later
    // tests see.
    std::unique_ptr<testsupport::TempDatabase> m_file;
    // Declared before m_databases, which is made with it, so it is destroyed after the
    // registrations. It is not recreated between tests.
    model::MemoryPasswordStore m_passwords;
    std::unique_ptr<model::TjxRegisteredDatabases> m_databases;
    // Neither pointer owns anything: init takes both from the registrations in m_databases, and
    // they are stale once cleanup resets it.
    TjxDatabase* m_shop = nullptr;
    TjxDatabase* m_other = nullptr;
    // Created before init touches the global options and released as the last step of cleanup, so
    // its lifetime encloses every option a test changes.
    std::unique_ptr<explorertest::OptionsGuard> m_options;

    ExplorerNode* current(TInspectorForm& form) { return form.selectedNode(); }

private slots:
    // Qt Test runs this once before everything else, and a failed check here stops the test
    // functions from running, so none of them has to deal with a database that could not be
    // created.
    void initTestCase()
    {
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        m_file = std::make_unique<testsupport::TempDatabase>(QString::fromUtf8(Schema));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
    }

    // Runs before each test function and again before each data row, so a changed alias, path or
    // option does not reach the next one.
    void init()
    {
        m_options = std::make_unique<explorertest::OptionsGuard>();
        // With servers and separate system objects off, every test begins with the same tree
        // shape; the test about servers switches them on itself.
        model::GlobalOptions().SeparateSystemObjects = false;
        model::GlobalOptions().ShowServers = false;
        m_databases = explorertest::makeRegistrations(m_passwords);
        m_shop = &explorertest::addRegistration(*m_databases, QStringLiteral("Shop"), m_file->path());
        // The sub-object toggle test relies on this starting value: it expects the action to be
        // checked before its first trigger.
        m_shop->settings().showTableSubobjects = true;
        // Nothing creates this file, so Other serves as the registration that stays disconnected.
        m_other = &explorertest::addRegistration(*m_databases, QStringLiteral("Other"),
                                                 m_home.filePath(QStringLiteral("missing.fdb")));
    }

    // Qt Test calls this after a failed test as well, so Shop may still be connected here. It is
    // disconnected before the registrations holding it are released.
    void cleanup()
    {
        if (m_shop->IsConnected())
            m_shop->Disconnect(true);
        m_databases.reset();
        m_options.reset();
    }

    // A database file named on the command line is the one selected once it is open, so that
    // Connect, Disconnect and the main window's commands follow it at once: a registered one
    // (its path in other letter case, or already connected), and a new one registered for it.
    void openingAFileSelectsItsDatabase_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("registered") << QStringLiteral("registered");
        QTest::newRow("other letter case") << QStringLiteral("case");
        QTest::newRow("already connected") << QStringLiteral("connected");
        QTest::newRow("new file") << QStringLiteral("new");
    }

    // Each row prepares the registration or the path differently, then makes the same call and the
    // same checks. Only the expected database differs: Shop in three rows, the newly added
    // registration in the "new" row.
    void openingAFileSelectsItsDatabase()
    {
        QFETCH(QString, how);
        TInspectorForm form(*m_databases);
        form.InitExplorer();
        TjxDatabase* expected = m_shop;
        QString file = m_file->path();
        // Only the last three characters change, so a path ending in ".fdb" ends in ".FDB" and the
        // folders keep their letter case. The file must still be recognised as Shop's.
        if (how == QLatin1String("case"))
            file = file.left(file.size() - 3) + file.right(3).toUpper();
        if (how == QLatin1String("connected"))
            QVERIFY(form.ConnectDatabase(m_shop));
        if (how == QLatin1String("new")) {
            // Shop is pointed elsewhere so that no registration matches the file any more and the
            // form has to ask for a new one.
            m_shop->settings().connectionString = m_home.filePath(QStringLiteral("elsewhere.fdb"));
            // Stands in for the registration dialog. The first of the values is used as the
            // connection string, so the connection succeeds only if the form passes the file's
            // path there.
            form.setRegisterDialog([this](const QStringList& values) {
                auto made = std::make_unique<TjxDatabase>();
                made->setId(*m_databases->NextFreeId());
                made->settings().alias = QStringLiteral("New");
                made->settings().connectionString = values.value(0);
                made->settings().userName = QStringLiteral("SYSDBA");
                made->setPassword(QStringLiteral("masterkey"));
                return made;
            });
        }
        // Starting on Other makes the later check meaningful: the selection has to move, it cannot
        // merely have been right from the start.
        form.selectNode(form.treeModel().FindDatabaseNode(m_other));
        form.OpenDatabaseFile(file);
        // The new registration is appended, so it is the last one; it exists only after the call
        // and cannot be looked up earlier.
        if (how == QLatin1String("new"))
            expected = &m_databases->Get(m_databases->Count() - 1);
        QVERIFY(expected->IsConnected());
        QCOMPARE(form.selectedDatabase(), expected);
        QVERIFY(!form.findChild<QAction*>(QStringLiteral("aConnectToDb"))->isEnabled());
        QVERIFY(form.findChild<QAction*>(QStringLiteral("aDisconnectFromDB"))->isEnabled());
        // The general cleanup disconnects Shop only, so the database registered in this row is
        // disconnected here.
        if (how == QLatin1String("new"))
            expected->Disconnect(true);
    }

    // Follows a search through its whole round: two hits, the message at the end, a second search
    // that goes on from the last hit, and a text without any hit. Each FindNext moves the
    // selection, and the next call continues from there.
    void findSelectsObjectsAndClosesAtTheEnd()
    {
        TInspectorForm form(*m_databases);
        form.InitExplorer();
        QVERIFY(form.ConnectDatabase(m_shop));
        form.selectNode(form.treeModel().FindDatabaseNode(m_shop));
        form.findChild<QAction*>(QStringLiteral("aFind"))->trigger();
        ExplorerFindDialog* dialog = form.findDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->text(), QString());

        // "cust" is in the Tables and Views groups' objects, never in a group caption or a field.
        QVERIFY(form.FindNext(QStringLiteral("cust")));
        QCOMPARE(current(form)->caption, QStringLiteral("CUSTOMER"));
        QCOMPARE(current(form)->parent->caption, QStringLiteral("Tables"));
        // The hit lies inside a group, so selecting it must also expand the group, or the user
        // would not see it.
        QVERIFY(form.objectsTree().isExpanded(form.objectsTree().currentIndex().parent()));
        QVERIFY(form.FindNext(QStringLiteral("cust")));
        QCOMPARE(current(form)->caption, QStringLiteral("CUSTOMER_NAMES"));
        {
            // The end of the round is said, not just a closing dialog.
            explorertest::MessageCatcher messages(kito::ModalResult::OK);
            QVERIFY(!form.FindNext(QStringLiteral("cust")));
            QCOMPARE(messages.texts, QStringList{QStringLiteral("No more items match \"cust\".")});
        }
        // Running out of hits closes the dialog but leaves the selection on the last hit.
        QVERIFY(!dialog->isVisible());
        QCOMPARE(current(form)->caption, QStringLiteral("CUSTOMER_NAMES"));

        // The text stays for the next search, which starts at the new selection.
        form.findChild<QAction*>(QStringLiteral("aFind"))->trigger();
        QCOMPARE(dialog->text(), QStringLiteral("cust"));
        // The search starts at CUSTOMER_NAMES, which comes after CUSTOMER in the tree, so reaching
        // CUSTOMER shows that it goes on from the top after the last node.
        QVERIFY(form.FindNext(QStringLiteral("cust")));
        QCOMPARE(current(form)->caption, QStringLiteral("CUSTOMER"));
        dialog->close();

        // A text found nowhere says so at once.
        form.findChild<QAction*>(QStringLiteral("aFind"))->trigger();
        explorertest::MessageCatcher messages(kito::ModalResult::OK);
        // The wording depends on whether the round had a hit: "No item matches" when there was
        // none, "No more items match" after at least one.
        QVERIFY(!form.FindNext(QStringLiteral("nowhere")));
        QCOMPARE(messages.texts, QStringList{QStringLiteral("No item matches \"nowhere\".")});
        QCOMPARE(current(form)->caption, QStringLiteral("CUSTOMER"));
    }

    void closingTheFindDialogGivesTheTreeTheKeyboard()
    {
        TInspectorForm form(*m_databases);
        form.InitExplorer();
        // Keyboard focus is only given within an active window, so the focus checks would mean
        // nothing before this.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(form.ConnectDatabase(m_shop));
        form.selectNode(form.treeModel().FindDatabaseNode(m_shop));
        // The keyboard was elsewhere in the window when the search began.
        form.findChild<QWidget*>(QStringLiteral("ColumnsL"))->setFocus();
        form.findChild<QAction*>(QStringLiteral("aFind"))->trigger();
        ExplorerFindDialog* dialog = form.findDialog();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // Makes sure the tree does not already have the focus, otherwise the last check would pass
        // without the dialog doing anything.
        QVERIFY(!form.objectsTree().hasFocus());
        QVERIFY(form.FindNext(QStringLiteral("products")));
        dialog->close();
        // Activation returns to the form through the event loop after the dialog closes, so the
        // check is retried for a while instead of made once.
        QTRY_VERIFY(form.objectsTree().hasFocus());
        QCOMPARE(current(form)->caption, QStringLiteral("PRODUCTS"));
    }

    // The lower-case name finds the upper-case table, and a name that does not exist returns false
    // without moving the selection.
    void locateObjectSelectsTheFirstNodeOfThatName()
    {
        TInspectorForm form(*m_databases);
        form.InitExplorer();
        QVERIFY(form.ConnectDatabase(m_shop));
        QVERIFY(form.LocateObject(QStringLiteral("products")));
        QCOMPARE(current(form)->caption, QStringLiteral("PRODUCTS"));
        QCOMPARE(current(form)->parent->caption, QStringLiteral("Tables"));
        QVERIFY(!form.LocateObject(QStringLiteral("NO_SUCH_TABLE")));
        QCOMPARE(current(form)->caption, QStringLiteral("PRODUCTS"));
    }

    void savedDescriptionsShowWhileTheOptionIsOn()
    {
        TInspectorForm form(*m_databases);
        form.InitExplorer();
        QVERIFY(form.ConnectDatabase(m_shop));
        ExplorerTreeModel& model = form.treeModel();
        ExplorerNode* customer = childNamed(model.GetGroupNode(m_shop, 1), QStringLiteral("CUSTOMER"));
        const QStringList lines{QStringLiteral("Who buys"), QStringLiteral("and pays")};

        model::GlobalOptions().ShowObjectDescriptions = false;
        // With the option off the call leaves the node untouched; the description is not kept back
        // for when the option is turned on.
        form.SetObjectDescription(m_shop, QStringLiteral("CUSTOMER"), lines, 1);
        QCOMPARE(customer->record->description, QString());

        model::GlobalOptions().ShowObjectDescriptions = true;
        form.SetObjectDescription(m_shop, QStringLiteral("customer"), lines, 1); // the name must match exactly
        QCOMPARE(customer->record->description, QString());
        // Carriage return and line feed are each replaced by a space, so a line break inside one
        // string gives two spaces, whereas separate list entries are joined by a single one, as
        // the next check shows.
        form.SetObjectDescription(m_shop, QStringLiteral("CUSTOMER"), {QStringLiteral("Who buys\r\nand pays")}, 1);
        QCOMPARE(customer->record->description, QStringLiteral("Who buys  and pays"));
        form.SetObjectDescription(m_shop, QStringLiteral("CUSTOMER"), lines, 1);
        QCOMPARE(model.data(model.indexOf(customer), ExplorerTreeModel::CountRole).toString(),
                 QStringLiteral("[Who buys and pays]"));
    }

    void thePopupMenuEndsWithTheDatabaseAndViewItems()
    {
        TInspectorForm form(*m_databases);
        form.InitExplorer();
        const QStringList names = actionNames(*form.operMenu());
        const qsizetype used = names.indexOf(QStringLiteral("DomainUsedByM"));
        QCOMPARE(names.mid(used, 2), QStringList({QStringLiteral("DomainUsedByM"), QStringLiteral("aFind")}));
        const qsizetype unregister = names.indexOf(QStringLiteral("aUnregisterDb"));
        // Compares everything up to the end of the menu, so any entry or separator added after
        // aUnregisterDb has to be added here too.
        QCOMPARE(names.mid(unregister + 1),
                 QStringList({QStringLiteral("miDBRegistrationInfo"), QStringLiteral("aConnectToDb"),
                              QStringLiteral("aDisconnectFromDB"), QStringLiteral("DatabaseOperationsM"),
                              QStringLiteral("SortByAliasM"), QStringLiteral("aToggleToolbar"),
                              QStringLiteral("aToggleSQLA"), QStringLiteral("ViewSnippetsM"),
                              QStringLiteral("aHideDisconnected")}));
        auto* operations = form.operMenu()->findChild<QMenu*>(QStringLiteral("DatabaseOperationsM"));
        QCOMPARE(actionNames(*operations),
                 QStringList({QStringLiteral("BackupA"), QStringLiteral("RestoreA"), QStringLiteral("DBPropertiesA"),
                              QStringLiteral("DBStatisticsA"), QStringLiteral("DBValidationA"),
                              QStringLiteral("BringDBOnlineA"), QStringLiteral("ShutDownDBA")}));

        // A main-window command is disabled, saying why, until its provider registers; then it runs.
        QAction* backup = operations->findChild<QAction*>(QStringLiteral("BackupA"));
        QVERIFY(!backup->isEnabled());
        QVERIFY(backup->toolTip().contains(QStringLiteral("not available yet")));
        int backups = 0;
        // Declared after the counter and therefore destroyed before it, so the command is
        // unregistered while the counter its handler increments still exists.
        CommandGuard guard{QStringLiteral("BackupA")};
        // The menu was built before this, so the existing action has to react to the registration
        // itself.
        commandRegistry().registerCommand(guard.name, [&backups] { ++backups; });
        QVERIFY(backup->isEnabled());
        QVERIFY(!backup->toolTip().contains(QStringLiteral("not available yet")));
        backup->trigger();
        QCOMPARE(backups, 1);
    }

    void connectAndDisconnectFitOnTheToolbar()
    {
        TInspectorForm form(*m_databases);
        form.InitExplorer();
        // A toolbar hides the buttons that do not fit its width, and nothing counts as visible
        // before the window is shown, so the layout must be real before the buttons are checked.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* toolbar = form.findChild<QToolBar*>(QStringLiteral("InspectorT"));
        for (const char* name : {"aConnectToDb", "aDisconnectFromDB", "aRegisterDB", "aUnregisterDb"}) {
            QWidget* button = toolbar->widgetForAction(form.findChild<QAction*>(QLatin1String(name)));
            QVERIFY2(button && button->isVisible(), name);
        }
    }

    void sortByAliasAndTheToolbarAreKeptInTheLayout()
    {
        TInspectorForm form(*m_databases);
        form.InitExplorer();
        auto* sort = form.findChild<QAction*>(QStringLiteral("SortByAliasM"));
        QVERIFY(!sort->isVisible());
        // The action is not visible at this point, but triggering it must still switch the
        // sorting.
        sort->trigger();
        QVERIFY(form.sortByAlias());
        QVERIFY(sort->isChecked());
        form.findChild<QAction*>(QStringLiteral("aToggleToolbar"))->trigger();
        // Asks whether the toolbar would show if the form did, so the result does not depend on
        // the form itself being on screen.
        QVERIFY(!form.findChild<QToolBar*>(QStringLiteral("InspectorT"))->isVisibleTo(&form));

        ExplorerLayout saved;
        LoadExplorerLayout(saved, form.SaveLayout());
        QVERIFY(saved.sortByAlias);
        QCOMPARE(saved.toolbarVisible, quint16(0));
        // This form gets the layout without InitExplorer, so the checked states below come from
        // LoadLayout alone.
        TInspectorForm again(*m_databases);
        again.LoadLayout(form.SaveLayout());
        QVERIFY(again.findChild<QAction*>(QStringLiteral("SortByAliasM"))->isChecked());
        QVERIFY(!again.findChild<QAction*>(QStringLiteral("aToggleToolbar"))->isChecked());
    }

    void quickJumpShowsHiddenDatabasesFirst()
    {
        TInspectorForm form(*m_databases);
        form.InitExplorer();
        QVERIFY(form.ConnectDatabase(m_shop));
        QVERIFY(form.findChild<QAction*>(QStringLiteral("DBsB"))->isEnabled());
        form.fillDatabasesMenu();
        const QList<QAction*> items = form.databasesMenu()->actions();
        // One entry for each registration, the disconnected one included, labelled with the alias
        // and the connection string.
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0)->text(), QStringLiteral("Shop - [%1]").arg(m_file->path()));

        // Takes Other out of the tree while the menu, filled before, still has its entry.
        // Triggering that entry must turn the hiding off first, since there is no node to select
        // until then.
        form.HideDisconnected(true);
        QVERIFY(!form.treeModel().FindDatabaseNode(m_other));
        items.at(1)->trigger();
        QVERIFY(!form.disconnectedHidden());
        QCOMPARE(current(form), form.treeModel().FindDatabaseNode(m_other));

        // One registration left: nothing to jump between.
        QVERIFY(form.UnregisterDatabase(m_other, false));
        form.selectNode(form.treeModel().FindDatabaseNode(m_shop));
        QVERIFY(!form.findChild<QAction*>(QStringLiteral("DBsB"))->isEnabled());
    }

    void tableSubobjectsFollowTheToggle()
    {
        TInspectorForm form(*m_databases);
        form.InitExplorer();
        QVERIFY(form.ConnectDatabase(m_shop));
        auto* toggle = form.findChild<QAction*>(QStringLiteral("ViewSubobjectsM"));
        form.selectNode(form.treeModel().FindDatabaseNode(m_other));
        QVERIFY(!toggle->isEnabled()); // a disconnected database
        form.selectNode(form.treeModel().GetGroupNode(m_shop, 1));
        QVERIFY(toggle->isEnabled());
        QVERIFY(toggle->isChecked());
        toggle->trigger();
        QVERIFY(!m_shop->settings().showTableSubobjects);
        // The node is looked up again after each toggle instead of being held in a variable, so
        // the test does not depend on nodes surviving the change.
        QCOMPARE(childNamed(form.treeModel().GetGroupNode(m_shop, 1), QStringLiteral("CUSTOMER"))->childCount(), 0);
        toggle->trigger();
        QCOMPARE(childNamed(form.treeModel().GetGroupNode(m_shop, 1), QStringLiteral("CUSTOMER"))->childCount(), 4);
    }

    // The dialog is replaced by a function whose result says whether the user accepted: true must
    // update both the caption and the record's name and report one change, false must report none.
    void registrationInfoRenamesTheNode()
    {
        TInspectorForm form(*m_databases);
        form.InitExplorer();
        int saves = 0;
        form.onRegistrationsChanged = [&saves] { ++saves; };
        form.setPropertiesDialog([](TjxDatabase& database) {
            database.settings().alias = QStringLiteral("Shop 2");
            return true;
        });
        form.selectNode(form.treeModel().FindDatabaseNode(m_shop));
        form.findChild<QAction*>(QStringLiteral("miDBRegistrationInfo"))->trigger();
        ExplorerNode* node = form.treeModel().FindDatabaseNode(m_shop);
        QCOMPARE(node->caption, QStringLiteral("Shop 2"));
        QCOMPARE(node->record->name, QStringLiteral("Shop 2"));
        QCOMPARE(saves, 1);
        form.setPropertiesDialog([](TjxDatabase&) { return false; });
        form.findChild<QAction*>(QStringLiteral("miDBRegistrationInfo"))->trigger();
        QCOMPARE(saves, 1);
    }

    void registrationInfoOpensADialogNamedSo()
    {
        TInspectorForm form(*m_databases);
        form.InitExplorer();
        form.selectNode(form.treeModel().FindDatabaseNode(m_shop));
        QString title;
        // Triggering the action opens a modal dialog and does not return until it closes. The
        // timer is therefore queued beforehand; it fires inside the dialog's own event loop, reads
        // the title and closes the dialog so that the test can go on.
        QTimer::singleShot(0, &form, [&title] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                title = dialog->windowTitle();
                dialog->close();
            }
        });
        form.findChild<QAction*>(QStringLiteral("miDBRegistrationInfo"))->trigger();
        QCOMPARE(title, QStringLiteral("Database Registration Info"));
    }

    void theServerOfTheSelection()
    {
        TInspectorForm form(*m_databases);
        form.InitExplorer();
        form.selectNode(form.treeModel().FindDatabaseNode(m_shop));
        QCOMPARE(form.GetServerOfSelection(), QString());
        form.setShowServers(true);
        // The node is looked up and selected again after the switch, so the check does not rely on
        // the selection outliving a change of the tree's shape.
        form.selectNode(form.treeModel().FindDatabaseNode(m_shop));
        QCOMPARE(form.GetServerOfSelection(), ExplorerTreeModel::serverNameOf(m_file->path()));
    }

    void pageModePutsTheProjectTreeBesideTheDatabases()
    {
        TInspectorForm form(*m_databases);
        form.InitExplorer();
        QTabWidget& pages = form.pages();
        const int tabs = pages.count();
        // Begins on another page, so that page 0 being active afterwards is an effect of the mode
        // change and not the initial state.
        pages.setCurrentIndex(2);
        form.findChild<QAction*>(QStringLiteral("aPageMode"))->trigger();
        QCOMPARE(form.pageMode(), 1);
        QCOMPARE(pages.count(), tabs - 1);
        QCOMPARE(form.GetActivePage(), 0);
        auto* split = form.findChild<QSplitter*>(QStringLiteral("VSp"));
        QCOMPARE(split->count(), 2);
        QCOMPARE(split->widget(1)->objectName(), QStringLiteral("ProjectTV"));
        QVERIFY(form.findChild<QAction*>(QStringLiteral("aPageMode"))->isChecked());

        // The mode is kept in the layout; the active page is not applied in page mode.
        TInspectorForm again(*m_databases);
        again.LoadLayout(form.SaveLayout());
        QCOMPARE(again.pageMode(), 1);
        QCOMPARE(again.pages().count(), tabs - 1);

        // Going back must return the project tree to its old place as the second tab, with its
        // caption, and leave the splitter with a single widget.
        form.SetPageMode(0);
        QCOMPARE(pages.count(), tabs);
        QCOMPARE(pages.widget(1)->objectName(), QStringLiteral("ProjectTV"));
        QCOMPARE(pages.tabText(1), QStringLiteral("Pro&ject"));
        QCOMPARE(split->count(), 1);
        form.SetActivePage(1);
        QCOMPARE(form.GetActivePage(), 1);
    }

    // Tries the command with no main window, with a main window alone, and with a third window to
    // its right; only the last case moves the form.
    void resizeFillsTheGapBelowTheMainWindow()
    {
        TInspectorForm form(*m_databases);
        form.InitExplorer();
        form.aResizeExecute(); // no main window: nothing, and no failure
        QMainWindow main;
        main.setGeometry(10, 20, 500, 80);
        main.show();
        const QSize before = form.size();
        form.aResizeExecute(); // no other window: nothing
        QCOMPARE(form.size(), before);
        QWidget other;
        other.setGeometry(400, 200, 200, 200);
        other.show();
        form.aResizeExecute();
        const QRect frame = main.frameGeometry();
        // bottom() is the last row inside the frame, so adding 3 leaves two free rows. For a
        // window without borders at top 20 and height 80, bottom is 99 and the form starts at 102.
        QCOMPARE(form.pos(), QPoint(frame.left(), frame.bottom() + 3));
        // The width ends two pixels short of the other window: without borders 400 - 10 - 2 = 388,
        // which covers columns 10 to 397. The values are taken from the frames because borders
        // differ between platforms.
        QCOMPARE(form.width(), other.frameGeometry().left() - frame.left() - 2);
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestExplorerCommands)
#include "tst_explorercommands.moc"
