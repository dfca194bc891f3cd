// The explorer's Windows and Recent tabs and its change notices, with real object windows:
// reloads after compiled changes, the Recent limit over two databases, the Windows tab built
// only while shown, closing windows from it, and reopening a recent object.
#include "shell/ChangeNotices.h"
#include "shell/ExplorerLayout.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/ShellServices.h"
#include "shell/TjxWindowsManager.h"
#include "shell/ui/ExplorerForm.h"
#include "shell/ui/ExplorerTabDelegate.h"
#include "shell/ui/TDBDependForm.h"

#include "fb/Attachment.h"
#include "fb/Transaction.h"
#include "kito/ui/MessageBoxes.h"
#include "model/MemoryPasswordStore.h"
#include "model/Options.h"
#include "model/TjxRegisteredDatabases.h"

#include "ExplorerTestSupport.h"
#include "RegistryTestSupport.h"

#include "support/TempDatabase.h"
#include "support/WidgetSnapshot.h"

#include <QComboBox>
#include <QPointer>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace shell;
using model::TjxDatabase;

namespace {

// An object editor that counts its reloads.
class CountingEditor : public TDBDependForm {
public:
    // The kind tells a table's editor (1, the default) from a view's (2): the Recent entries are
    // looked up by it, and reloading a group refills the selectors of one kind only.
    explicit CountingEditor(int kind = 1) : m_kind(kind) {}
    int GetWindowKind() const override { return m_kind; }
    int GetPluginObjectKind() const override { return 2; }
    bool Compile() override { return true; }
    bool SaveDescription() override { return true; }
    void Print() override {}
    void LoadDescription() override {}
    // Counts calls and loads nothing. Tests that care compare with a count taken after opening, so
    // a reload made by OpenExisting() cannot upset them.
    void RefreshObject() override { ++reloads; }
    int reloads = 0;

private:
    int m_kind;
};

// A window that edits no object but belongs to a database, as an SQL editor does.
class DatabaseToolWindow : public TjxChildForm {
public:
    // The database is set before the window joins its list, because leave() finds that list again
    // through GetDatabase().
    explicit DatabaseToolWindow(TjxDatabase* database)
    {
        SetDatabase(database);
        database->AddWindow(this);
    }
    // Covers a window that is destroyed without FormClose() having run. After a normal close
    // leave() runs a second time, and removes again if GetDatabase() is still set.
    ~DatabaseToolWindow() override { leave(); }
    int GetWindowKind() const override { return 18; }

protected:
    void FormClose() override
    {
        TjxChildForm::FormClose();
        leave();
    }

private:
    void leave()
    {
        if (GetDatabase())
            GetDatabase()->RemoveWindow(this);
    }
};

// A window that shows a database's objects without editing one, as the grant manager does.
class ObjectsToolWindow : public TjxChildForm {
public:
    // Unlike DatabaseToolWindow it never calls AddWindow(); setListedWithDatabase() alone puts it
    // under the database's node in the Windows tab.
    explicit ObjectsToolWindow(TjxDatabase* database)
    {
        setListedWithDatabase(true);
        SetDatabase(database);
    }
    int GetWindowKind() const override { return 20; }
};

// Points the explorer service at one explorer, with no object editors, and gives the previous ones back.
struct HooksGuard {
    // Members are built in this order and destroyed in reverse, so the explorer service is given
    // back before the editors are.
    registrytest::EditorsGuard editors;
    registrytest::ExplorerServiceGuard service;
    // Declare the guard after the form. It is then destroyed first, and the service no longer
    // points at the form when the form goes away.
    explicit HooksGuard(TInspectorForm& form) : service(&form) {}
};


// Answers each message box with OK at once and counts it, so that a test is not held up by a modal
// dialog and can check how many were asked for.
struct QuietBoxes {
    int shown = 0;
    // Installing the runner returns the one it replaces, which the destructor puts back. The
    // lambda holds this object's address, so the object must stay where it was built; shown comes
    // first so that it is ready before a box can arrive.
    kito::MessageBoxRunner previous = kito::setMessageBoxRunner([this](kito::TMessageForm&) {
        ++shown;
        return kito::ModalResult::OK;
    });
    ~QuietBoxes() { kito::setMessageBoxRunner(previous); }
};

// Looks at one level only: the children of the given item, or the top level when it is null.
// Returns the first item whose first column equals the caption exactly, or null.
QTreeWidgetItem* findNode(const QTreeWidget& tree, const QString& caption, QTreeWidgetItem* under = nullptr)
{
    const int count = under ? under->childCount() : tree.topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = under ? under->child(i) : tree.topLevelItem(i);
        if (item->text(0) == caption)
            return item;
    }
    return nullptr;
}

// First column of the top-level items in display order, so one comparison checks content, order
// and count together.
QStringList topCaptions(const QTreeWidget& tree)
{
    QStringList captions;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        captions << tree.topLevelItem(i)->text(0);
    return captions;
}

} // namespace

class ExplorerTabsTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;
    // Declared before the registry, which is given its address, so that it is destroyed after it.
    model::MemoryPasswordStore m_passwords;
    std::unique_ptr<model::TjxRegisteredDatabases> m_databases;
    // Both are set anew by init(). cleanup() drops the registry without clearing them, so they are
    // valid only while a test runs.
    TjxDatabase* m_shop = nullptr;
    TjxDatabase* m_stock = nullptr;

    TjxDatabase& addDatabase(const QString& alias, const QString& path)
    {
        return explorertest::addRegistration(*m_databases, alias, path);
    }

    // The test gets a plain pointer to a window that can be deleted after closing. Hold it in a
    // QPointer, which turns null by itself, if it is used after a close.
    CountingEditor* open(const QString& name, TjxDatabase* database, int kind = 1)
    {
        auto* editor = new CountingEditor(kind);
        editor->OpenExisting(name, database);
        return editor;
    }

private slots:
    void initTestCase()
    {
        // Runs once, before init() and the first test, so all of them share the one temporary
        // directory, which goes away with the test object.
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
    }

    void init()
    {
        m_databases = std::make_unique<model::TjxRegisteredDatabases>();
        m_databases->setPasswordStore(&m_passwords);
        // Neither path leads to a database. A test that needs a connection first puts a
        // TempDatabase path into connectionString; the others work with unconnected databases.
        m_shop = &addDatabase(QStringLiteral("Shop"), QStringLiteral("/nowhere/shop.fdb"));
        m_stock = &addDatabase(QStringLiteral("Stock"), QStringLiteral("/nowhere/stock.fdb"));
    }

    void cleanup()
    {
        // The order matters. Closing can leave windows waiting for deferred deletion, so those
        // events are delivered by hand before the count is checked. The current database is
        // cleared before the registry goes, so that it is not left pointing at a destroyed one. If
        // a window remains, QCOMPARE returns and the last two steps are skipped.
        WindowsManager().CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(WindowsManager().Count(), 0);
        setCurrentDatabaseValue(nullptr);
        m_databases.reset();
    }

    void compiledChangesReloadEveryWindowOfTheirDatabaseOnly()
    {
        TInspectorForm form(*m_databases);
        HooksGuard hooks(form);
        form.changeNotices().setInterval(20);
        QPointer<CountingEditor> customer = open(QStringLiteral("CUSTOMER"), m_shop);
        QPointer<CountingEditor> orders = open(QStringLiteral("ORDERS"), m_shop);
        QPointer<CountingEditor> otherCustomer = open(QStringLiteral("CUSTOMER"), m_stock);
        // The counts after opening are the starting point; only the increase below is compared.
        const int before[] = {customer->reloads, orders->reloads, otherCustomer->reloads};

        // Two editors of Shop compile within one tick; then Stock becomes current.
        setCurrentDatabaseValue(m_shop);
        // The call names no database, so the one current at this moment has to be remembered with
        // the notice. If it were read only when the tick comes, Stock would be current by then and
        // its CUSTOMER would reload instead.
        explorerService()->notifyObjectChanged(QStringLiteral("CUSTOMER"), 1, 15);
        explorerService()->notifyObjectChanged(QStringLiteral("ORDERS"), 1, 10);
        setCurrentDatabaseValue(m_stock);
        // Names compare exactly: "orders" is not ORDERS.
        explorerService()->notifyObjectChanged(QStringLiteral("orders"), 1, 15);
        // The notices are delivered from the event loop, which this wait keeps running. Afterwards
        // each Shop editor has reloaded once, for its own name, and Stock's CUSTOMER not at all.
        QTRY_VERIFY(!form.changeNotices().isWaiting());
        QCOMPARE(customer->reloads, before[0] + 1);
        QCOMPARE(orders->reloads, before[1] + 1);
        QCOMPARE(otherCustomer->reloads, before[2]);
    }

    void theRecentTabKeepsItsLimitOverTwoDatabases()
    {
        // The options are shared by the whole process, so the guard is taken before the limit is
        // changed.
        explorertest::OptionsGuard options;
        model::GlobalOptions().RecentWindowsCount = 3;
        TInspectorForm form(*m_databases);
        HooksGuard hooks(form);
        // Reopening Shop's T1 must not add a second entry, while Stock's T1 is an object of its
        // own. Three openings therefore leave two entries, the newest first: T1 of Stock, then T1
        // of Shop.
        open(QStringLiteral("T1"), m_shop)->close();
        open(QStringLiteral("T1"), m_shop);
        open(QStringLiteral("T1"), m_stock);
        QCOMPARE(topCaptions(form.recentTree()), (QStringList{QStringLiteral("T1"), QStringLiteral("T1")}));
        // V1 fills the list to its limit of 3. T2 makes a fourth, so the oldest, Shop's T1, drops
        // out and T2, V1 and Stock's T1 remain.
        open(QStringLiteral("V1"), m_shop, 2);
        open(QStringLiteral("T2"), m_stock);
        QCOMPARE(topCaptions(form.recentTree()), (QStringList{QStringLiteral("T2"), QStringLiteral("V1"), QStringLiteral("T1")}));
        QCOMPARE(form.recentTree().topLevelItem(2)->data(0, ExplorerTabDelegate::SuffixRole).toString(),
                 QStringLiteral("[Stock]"));
        // FindRecent() gives the position in the list, or -1. Shop's T1 is not found although a T1
        // of Stock is still there, so the database is part of the match.
        QCOMPARE(form.FindRecent(m_shop, QStringLiteral("T1"), 1), -1);
        QCOMPARE(form.FindRecent(m_shop, QStringLiteral("V1"), 2), 1);

        // Unregistering Shop takes its entries away (its windows close first, as at a disconnect).
        QVERIFY(m_shop->CloseAllWindows());
        QVERIFY(form.UnregisterDatabase(m_shop, false));
        QCOMPARE(topCaptions(form.recentTree()), (QStringList{QStringLiteral("T2"), QStringLiteral("T1")}));
    }

    void theWindowsTabIsBuiltOnlyWhileItIsShown()
    {
        TInspectorForm form(*m_databases);
        HooksGuard hooks(form);
        form.show();
        auto* monitor = new TjxChildForm;
        monitor->setWindowTitle(QStringLiteral("SQL Monitor"));
        monitor->show();
        QPointer<CountingEditor> customer = open(QStringLiteral("CUSTOMER"), m_shop);
        open(QStringLiteral("ORDERS"), m_shop);
        // Three windows are open, yet the tree is empty because another page is in front. Bringing
        // its page forward fills it.
        QCOMPARE(form.windowsTree().topLevelItemCount(), 0);

        form.pages().setCurrentWidget(&form.windowsTree());
        QTreeWidget& tree = form.windowsTree();
        // The window without a database stands before the database nodes. The suffix checked
        // below, "(2)", is the number of windows under Shop.
        QCOMPARE(topCaptions(tree), (QStringList{QStringLiteral("SQL Monitor"), QStringLiteral("Shop")}));
        QTreeWidgetItem* shop = tree.topLevelItem(1);
        QVERIFY(shop->isExpanded());
        QVERIFY(shop->font(0).bold());
        QCOMPARE(shop->data(0, ExplorerTabDelegate::SuffixRole).toString(), QStringLiteral("(2)"));
        QCOMPARE(shop->childCount(), 2);
        testsupport::saveWidgetPng(&form, QStringLiteral("explorer-windows-tab"));

        // With the tab hidden the tree is left as it was: CUSTOMER is closed but two children
        // still show. Only going back to the tab brings it down to one. The items are fetched from
        // the tree each time because a rebuild can replace them.
        form.pages().setCurrentIndex(0);
        customer->close();
        QCOMPARE(form.windowsTree().topLevelItem(1)->childCount(), 2);
        form.pages().setCurrentWidget(&form.windowsTree());
        QCOMPARE(form.windowsTree().topLevelItem(1)->childCount(), 1);
        QCOMPARE(form.windowsTree().topLevelItem(1)->child(0)->text(0), QStringLiteral("ORDERS"));
    }

    // A window of a database that edits no object of its own (the debugger) is listed by its caption.
    void aWindowWithoutAnObjectIsListedByItsCaption()
    {
        TInspectorForm form(*m_databases);
        HooksGuard hooks(form);
        form.show();
        // Has a database but no object name, so the node under Shop can only take its text from
        // the window title.
        auto* debugger = new DatabaseToolWindow(m_shop);
        debugger->setWindowTitle(QStringLiteral("Stored Procedure Debug"));
        debugger->show();
        form.pages().setCurrentWidget(&form.windowsTree());
        QTreeWidgetItem* shop = findNode(form.windowsTree(), QStringLiteral("Shop"));
        QVERIFY(shop);
        QVERIFY(findNode(form.windowsTree(), QStringLiteral("Stored Procedure Debug"), shop));
        debugger->closeWithoutQuestions();
    }

    void closingWindowsFromTheWindowsTab()
    {
        testsupport::TempDatabase file;
        QVERIFY2(file.isValid(), qPrintable(file.errorText()));
        // Replaces the path set in init() with a real database file, without which
        // ConnectDatabase() could not succeed.
        m_shop->settings().connectionString = file.path();
        TInspectorForm form(*m_databases);
        HooksGuard hooks(form);
        QVERIFY(form.ConnectDatabase(m_shop));
        form.pages().setCurrentWidget(&form.windowsTree());
        QPointer<TjxChildForm> monitor = new TjxChildForm;
        monitor->show();
        QPointer<DatabaseToolWindow> script = new DatabaseToolWindow(m_shop);
        script->show();
        QPointer<CountingEditor> customer = open(QStringLiteral("CUSTOMER"), m_shop);
        QPointer<CountingEditor> orders = open(QStringLiteral("ORDERS"), m_shop);
        QPointer<ObjectsToolWindow> grants = new ObjectsToolWindow(m_shop);
        grants->show();

        QTreeWidget& tree = form.windowsTree();
        // The tab was already in front while the windows opened, so the list is brought up to date
        // explicitly before its nodes are read. Shop's four children are the script window,
        // CUSTOMER, ORDERS and the grants window.
        form.RefreshWindowsTab(nullptr);
        QTreeWidgetItem* shop = findNode(tree, QStringLiteral("Shop"));
        QVERIFY(shop);
        QCOMPARE(shop->childCount(), 4);
        // Listed under its database only, not among the windows that edit no object (the
        // monitor and the script window stand there).
        QCOMPARE(tree.topLevelItemCount(), 3);
        // The selected node decides which window the command closes: ORDERS goes and CUSTOMER
        // stays.
        tree.setCurrentItem(findNode(tree, QStringLiteral("ORDERS"), shop));
        form.aCloseWindowExecute();
        QTRY_VERIFY(!orders);
        QVERIFY(customer);

        // Takes the object editor and the window listed with the database, but leaves the monitor
        // and the script window. The script window is the one still counted by WindowCount(),
        // having joined through AddWindow().
        form.aCloseAllExecute();
        QTRY_VERIFY(!customer);
        QTRY_VERIFY(!grants);
        QVERIFY(monitor);
        QVERIFY(script);
        QCOMPARE(m_shop->WindowCount(), 1);

        // Looked up again because the earlier item may not have survived the refreshes. The one
        // child left is the script window; selecting it tells the next command which database is
        // meant.
        shop = findNode(tree, QStringLiteral("Shop"));
        QVERIFY(shop && shop->childCount() == 1);
        tree.setCurrentItem(shop->child(0));
        // Closes the script window too, which the previous command spared. The monitor belongs to
        // no database and stays open.
        form.aCloseAllDBWindowsExecute();
        QTRY_VERIFY(!script);
        QVERIFY(monitor);
        QVERIFY(form.DisconnectDatabase(m_shop, true));
    }

    void reloadingAGroupRefreshesTheObjectSelectors()
    {
        testsupport::TempDatabase file(QStringLiteral("CREATE TABLE T1 (ID INTEGER);"));
        QVERIFY2(file.isValid(), qPrintable(file.errorText()));
        m_shop->settings().connectionString = file.path();
        TInspectorForm form(*m_databases);
        HooksGuard hooks(form);
        QVERIFY(form.ConnectDatabase(m_shop));
        QPointer<CountingEditor> table = open(QStringLiteral("T1"), m_shop);
        // V1 does not exist in the database; the editor only stands for a window of another kind.
        QPointer<CountingEditor> view = open(QStringLiteral("V1"), m_shop, 2);
        QCOMPARE(table->ObjectC()->count(), 1);
        // A marker that a refill of this selector would wipe out. It is found at index 0 below, so
        // the list was empty before.
        view->ObjectC()->addItem(QStringLiteral("kept"));

        // T2 is created over a separate connection, so the explorer can learn of it only by
        // reading the tables again. The commit must come before ReloadGroup(), as other
        // transactions do not see uncommitted tables.
        fb::Attachment other = fb::Attachment::attach(file.path(), {QStringLiteral("user_name=SYSDBA")});
        fb::Transaction transaction(other);
        transaction.start();
        other.executeImmediate(transaction, QStringLiteral("CREATE TABLE T2 (ID INTEGER)"));
        transaction.commit();
        other = fb::Attachment();

        form.treeModel().ReloadGroup(model::ObjectKind::Table, m_shop);
        // The selector grows from one name to two and still shows T1: the refill must not change
        // the object the window stands on.
        QCOMPARE(table->ObjectC()->count(), 2);
        QCOMPARE(table->ObjectC()->itemText(1), QStringLiteral("T2"));
        QCOMPARE(table->ObjectC()->currentText(), QStringLiteral("T1"));
        // Windows of another kind keep their lists.
        QCOMPARE(view->ObjectC()->findText(QStringLiteral("kept")), 0);
        table->close();
        view->close();
        QVERIFY(form.DisconnectDatabase(m_shop, true));
    }

    void theWindowsTabFollowsTheStoredLayout()
    {
        ExplorerLayout stored;
        stored.windowsTabVisible = 0;
        TInspectorForm form(*m_databases);
        // The layout goes in through its saved form, as at a program start. SaveLayout() is read
        // back below to check that a hidden tab is also stored as hidden.
        form.LoadLayout(SaveExplorerLayout(stored));
        QTabWidget& pages = form.pages();
        const int index = pages.indexOf(&form.windowsTree());
        QVERIFY(!pages.isTabVisible(index));
        QVERIFY(pages.isTabVisible(0));
        ExplorerLayout saved;
        LoadExplorerLayout(saved, form.SaveLayout());
        QCOMPARE(saved.windowsTabVisible, quint16(0));
        // The window list command brings the tab back.
        form.ShowWindowsTab();
        QVERIFY(pages.isTabVisible(index));
        QCOMPARE(pages.currentWidget(), &form.windowsTree());
    }

    // The window list command (Ctrl+0 from any window) shows the list with the window in use
    // selected; it brings no other window forward.
    void theWindowsListSelectsTheWindowInUse()
    {
        TInspectorForm form(*m_databases);
        HooksGuard hooks(form);
        form.show();
        auto* monitor = new TjxChildForm;
        monitor->setWindowTitle(QStringLiteral("SQL Monitor"));
        monitor->show();
        QPointer<CountingEditor> customer = open(QStringLiteral("CUSTOMER"), m_shop);
        QPointer<CountingEditor> orders = open(QStringLiteral("ORDERS"), m_shop);
        // CUSTOMER is activated although ORDERS was opened last, so the test can tell the window
        // in use from the newest one. Window activation is asynchronous, hence the wait.
        WindowsManager().Activate(customer);
        customer->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(customer));

        form.ShowWindowsTab();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTRY_VERIFY(form.windowsTree().hasFocus());
        QTreeWidgetItem* current = form.windowsTree().currentItem();
        QVERIFY(current);
        QCOMPARE(current->text(0), QStringLiteral("CUSTOMER"));
        // The explorer now has the focus, but the manager's current window must still be CUSTOMER.
        // The cast gives QCOMPARE two operands of the same type.
        QCOMPARE(WindowsManager().Current(), static_cast<ManagedWindow*>(customer.data()));
    }

    void aRecentEntryConnectsItsDatabaseBeforeOpening()
    {
        testsupport::TempDatabase file;
        QVERIFY2(file.isValid(), qPrintable(file.errorText()));
        m_stock->settings().connectionString = file.path();
        TInspectorForm form(*m_databases);
        HooksGuard hooks(form);
        QStringList opened;
        // Registered after HooksGuard, which had left no editors and puts the earlier ones back at
        // the end. The editor opens no window; it only notes type, name and alias.
        registrytest::registerEditorsOfObjectTypes([&](int type, const QString& name, TjxDatabase* database) {
            opened << QStringLiteral("%1 %2 %3").arg(QString::number(type), name, database->settings().alias);
        });
        form.AddRecent(m_shop, QStringLiteral("CUSTOMER"), 1);
        form.AddRecent(m_stock, QStringLiteral("P_ONE"), 3);

        // Shop's file does not exist: its entry opens nothing.
        QuietBoxes boxes;
        // The newest entry comes first, so Shop's, added before Stock's, is at index 1. Connecting
        // fails, which shows one message box and must stop the opening.
        form.recentTree().setCurrentItem(form.recentTree().topLevelItem(1));
        form.RecentTVDblClick();
        QVERIFY(opened.isEmpty());
        QCOMPARE(boxes.shown, 1);

        form.recentTree().setCurrentItem(form.recentTree().topLevelItem(0));
        // Stock is not connected yet; the double click has to connect it first and then pass type
        // 3 and the name to the editor.
        form.RecentTVDblClick();
        QVERIFY(m_stock->IsConnected());
        QCOMPARE(opened, QStringList{QStringLiteral("3 P_ONE Stock")});
        QVERIFY(form.DisconnectDatabase(m_stock, true));
    }
};

// The tests show real widgets, so the main function must create a full QApplication.
QTEST_MAIN(ExplorerTabsTest)
#include "tst_explorertabs.moc"
