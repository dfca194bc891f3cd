// The Project tab of the explorer: its database nodes, folders and user items.
#include "ExplorerTestSupport.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "model/MemoryPasswordStore.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/ProjectNodeCodec.h"
#include "shell/SqlService.h"
#include "shell/UserItemFile.h"
#include "shell/ui/ExplorerAssistantPane.h"
#include "shell/ui/ExplorerFindDialog.h"
#include "shell/ui/ExplorerForm.h"
#include "shell/ui/ProjectTreeController.h"
#include "sql/ui/TSQLMemo.h"
#include "support/TempDatabase.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

using namespace shell;

namespace {

// Answers message boxes with `answer` and input boxes with OK and `name`.
struct Answers {
    // Holds one entry per box that was run, oldest first: the window title for an input box, the
    // label text for a message box. Tests read last() to see which question came last.
    QStringList texts;
    // Used for message boxes only. Yes fits the question about replacing an item's content; the
    // folder removal test sets Cancel and OK instead.
    int answer = kito::ModalResult::Yes;
    // An empty name makes the input box end with Cancel, so clearing this field is how a test
    // plays a user who backs out.
    QString name;
    // The runner that was installed before this object. The destructor puts it back, so objects
    // that overlap have to be destroyed in the reverse order of their creation.
    kito::MessageBoxRunner previous;

    Answers()
    {
        // The lambda captures this, so the object has to stay at its address for as long as the
        // runner is installed. The tests keep it as a plain local variable.
        previous = kito::setMessageBoxRunner([this](kito::TMessageForm& form) {
            // The two kinds of box are told apart by a line edit with the object name "Edit". A
            // message box has none and falls through to the label branch.
            if (auto* edit = form.findChild<QLineEdit*>(QStringLiteral("Edit"))) {
                texts << form.windowTitle();
                edit->setText(name);
                return name.isEmpty() ? int(kito::ModalResult::Cancel) : int(kito::ModalResult::OK);
            }
            QStringList parts;
            for (QLabel* label : form.findChildren<QLabel*>())
                parts << label->text();
            // The label texts are joined with blanks and trimmed, so an empty label before or
            // after the message doesn't disturb a comparison with the plain question.
            texts << parts.join(QLatin1Char(' ')).trimmed();
            return answer;
        });
    }
    ~Answers() { kito::setMessageBoxRunner(previous); }
};

// Takes the place of the SQL editor: it keeps what it is asked to open as "caption=text" and
// reports success, so no editor window is needed.
struct RecordingSql : SqlService {
    void setHighlighterLinks(const QStringList&) override {}
    QStringList opened;
    bool openUserItemInSqlEditor(const QString& caption, const QString& text, bool) override
    {
        opened << caption + QLatin1Char('=') + text;
        return true;
    }
};

// Gives an empty array when the file can't be opened, so a missing file and an empty one look the
// same here. Tests that care about existence ask QFile::exists.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test builds its own explorer over the registrations made in init(), feeds it a section
// written with WriteProjectNode, and then checks three places: the tree model, the item file under
// m_home, and the section or projectState that is read back with LoadProjectNodes.
class tst_projecttree : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Declared before m_databases because the registrations are given a pointer to it. Members are
    // destroyed in reverse order, so the store outlives them.
    model::MemoryPasswordStore m_passwords;
    std::unique_ptr<model::TjxRegisteredDatabases> m_databases;

    // The file in which the texts of user items end up. Tree nodes carry only an offset into it,
    // so tests compare its bytes to prove that an operation wrote nothing.
    QString itemsPath() const { return m_home.filePath(QStringLiteral("Orvandale.prv")); }

    // A shown explorer with the Project tab current and its tree focused.
    std::unique_ptr<TInspectorForm> openExplorer()
    {
        auto form = std::make_unique<TInspectorForm>(*m_databases);
        // Called explicitly so that the database nodes are there on return; tests read their rows
        // straight away.
        form->project().refreshDatabaseRoots();
        form->pages().setCurrentWidget(&form->projectTree());
        form->show();
        QApplication::setActiveWindow(form.get());
        form->projectTree().setFocus();
        // A window that doesn't become active gives only a warning, so tests that don't depend on
        // activation can still run.
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("The explorer did not become active");
        return form;
    }

    // Makes item current, or clears the current index and the selection for a null item. The
    // actions are updated here directly, so their state can be checked on the next line without
    // running the event loop.
    static QStandardItem* select(TInspectorForm& form, QStandardItem* item)
    {
        form.projectTree().setCurrentIndex(item ? item->index() : QModelIndex());
        if (!item)
            form.projectTree().selectionModel()->clear();
        form.project().updateActions();
        return item;
    }

    // QAction::trigger() does nothing on a disabled action, which would make a test fail later in
    // a confusing place. The check reports it here with the action's text. QVERIFY2 returns from
    // this helper only, so the calling test goes on.
    static void trigger(QAction* action)
    {
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));
        action->trigger();
    }

    // Lists the direct children in row order and doesn't descend; deeper levels are checked with a
    // call of their own.
    static QStringList captions(const QStandardItem* parent)
    {
        QStringList out;
        for (int row = 0; row < parent->rowCount(); ++row)
            out << parent->child(row)->text();
        return out;
    }

private slots:
    // The variable is set before the first form is created. It names the same directory that the
    // tests pass to UserItemFile, which lets them read back what the form stored.
    void initTestCase() { qputenv("ORVANDALE_HOME", m_home.path().toUtf8()); }

    // Runs before each test function and each data row. The item file is removed, so offsets and
    // file bytes don't depend on which tests ran earlier.
    void init()
    {
        QFile::remove(itemsPath());
        m_databases = std::make_unique<model::TjxRegisteredDatabases>();
        m_databases->setPasswordStore(&m_passwords);
        // These two take rows 0 and 1 of the project tree. Databases that a test adds follow at
        // rows 2 and 3, and the tests address them by those numbers.
        explorertest::addRegistration(*m_databases, QStringLiteral("Shop"), QStringLiteral("/nowhere/shop.fdb"));
        explorertest::addRegistration(*m_databases, QStringLiteral("Stock"), QStringLiteral("/nowhere/stock.fdb"));
    }

    void cleanup() { m_databases.reset(); }

    void databaseNodesFollowRegistrations()
    {
        auto form = openExplorer();
        QStandardItem* root = form->project().model().invisibleRootItem();
        QCOMPARE(captions(root), (QStringList{"Shop", "Stock"}));
        // Neither database is connected at this point. The test that connects one sees the image
        // of its node change to 0.
        QCOMPARE(root->child(0)->data(ProjectTreeController::ImageRole).toInt(), 22);
        form->LoadProjectTree([] {
            QByteArray section;
            // The fields are image, level, expanded, caption and item offset. Nodes are written
            // parent first, and the level alone places them: a node of level 1 belongs to the last
            // node of level 0 before it. An offset of -1 is used for nodes without a stored text.
            WriteProjectNode(section, {13, 0, false, "Scripts", -1});
            return section;
        }());
        // Moves Stock in front of Shop. The refresh has to reorder the existing nodes and still
        // leave the loaded folder in place behind them.
        m_databases->MoveBefore(&m_databases->Get(1), &m_databases->Get(0));
        form->project().refreshDatabaseRoots();
        QCOMPARE(captions(root), (QStringList{"Stock", "Shop", "Scripts"}));
        // After the move, Get(0) is Stock, so Shop is the one that remains.
        m_databases->Unregister(&m_databases->Get(0));
        form->project().refreshDatabaseRoots();
        QCOMPARE(captions(root), (QStringList{"Shop", "Scripts"}));
    }

    void actionsFollowTheSelection_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("newFolder");
        QTest::addColumn<bool>("newSubFolder");
        // An empty string means that the action is disabled and shows its neutral text "Remove
        // Object"; anything else is the full text of the enabled action.
        QTest::addColumn<QString>("remove");
        QTest::addColumn<bool>("fromClipboard");
        QTest::addColumn<bool>("toClipboard");

        // With nothing selected a new folder goes to the root, so New Folder is enabled although
        // there is no node to refer to.
        QTest::newRow("nothing") << "" << true << false << "" << false << false;
        QTest::newRow("database") << "Shop" << false << false << "" << false << false;
        // The two folder rows differ in level only: Scripts is at level 0 and Daily at level 1,
        // and New Folder is available just for the deeper one.
        QTest::newRow("root folder") << "Scripts" << false << true << "Remove Folder \"Scripts\"" << true << false;
        QTest::newRow("sub folder") << "Daily" << true << true << "Remove Folder \"Daily\"" << true << false;
        QTest::newRow("user item") << "Count" << true << false << "Remove User Item \"Count\"" << true << true;
        // An index node can be neither removed nor pasted on, while the table in the next row can
        // at least be removed.
        QTest::newRow("index") << "IDX" << true << false << "" << false << false;
        QTest::newRow("table") << "ORDERS" << true << false << "Remove Table \"ORDERS\"" << false << false;
    }

    void actionsFollowTheSelection()
    {
        QFETCH(QString, selection);
        QByteArray section;
        WriteProjectNode(section, {13, 0, false, "Scripts", -1});
        // The levels give Scripts three children: Daily, IDX and ORDERS. Count has level 2 and
        // follows Daily, so it lies inside Daily.
        WriteProjectNode(section, {13, 1, false, "Daily", -1});
        // No text is stored at offset 0, since init() removed the file. Copying is still expected
        // to be enabled, so the action's state doesn't depend on a readable record.
        WriteProjectNode(section, {18, 2, false, "Count", 0});
        WriteProjectNode(section, {10, 1, false, "IDX", -1});
        WriteProjectNode(section, {2, 1, false, "ORDERS", -1});
        // Text is put on the clipboard first, so a disabled paste action in a row can't be
        // explained by an empty clipboard.
        QApplication::clipboard()->setText(QStringLiteral("select 1 from rdb$database"));
        auto form = openExplorer();
        form->LoadProjectTree(section);
        QStandardItemModel& model = form->project().model();
        QStandardItem* item = nullptr;
        if (!selection.isEmpty()) {
            const auto found = model.findItems(selection, Qt::MatchExactly | Qt::MatchRecursive);
            // The captions are unique in this tree. The check guards against a renamed row that
            // would otherwise select the wrong node or none.
            QCOMPARE(found.size(), 1);
            item = found.first();
        }
        select(*form, item);
        ProjectTreeController& project = form->project();
        QTEST(project.newFolderAction()->isEnabled(), "newFolder");
        QTEST(project.newSubFolderAction()->isEnabled(), "newSubFolder");
        QFETCH(QString, remove);
        QCOMPARE(project.removeAction()->isEnabled(), !remove.isEmpty());
        // QCOMPARE is used instead of QTEST because the one column "remove" stands for both the
        // enabled state and the text.
        QCOMPARE(project.removeAction()->text(), remove.isEmpty() ? QStringLiteral("Remove Object") : remove);
        QTEST(project.fromClipboardAction()->isEnabled(), "fromClipboard");
        QTEST(project.toClipboardAction()->isEnabled(), "toClipboard");
    }

    // Remove names an object item by its kind's word, whichever image of the kind it has;
    // items of kinds the project tree does not name show their caption alone.
    void removeNamesTheObjectKind_data()
    {
        QTest::addColumn<int>("image");
        QTest::addColumn<QString>("remove");
        QTest::newRow("domain") << 1 << "Remove Domain \"ITEM\"";
        QTest::newRow("view") << 3 << "Remove View \"ITEM\"";
        QTest::newRow("procedure") << 4 << "Remove Procedure \"ITEM\"";
        QTest::newRow("active trigger") << 5 << "Remove Trigger \"ITEM\"";
        // Images 5 and 38 have to give the same word, so the kind can't be taken from a single
        // image number.
        QTest::newRow("inactive trigger") << 38 << "Remove Trigger \"ITEM\"";
        QTest::newRow("generator") << 6 << "Remove Generator \"ITEM\"";
        QTest::newRow("exception") << 7 << "Remove Exception \"ITEM\"";
        QTest::newRow("external function") << 8 << "Remove UDF \"ITEM\"";
        QTest::newRow("field") << 9 << "Remove Field \"ITEM\"";
        // From here on the expected text is the quoted caption without a verb or a kind. Only the
        // text is compared, not whether the action is enabled.
        QTest::newRow("key constraint") << 11 << "\"ITEM\"";
        QTest::newRow("role") << 27 << "\"ITEM\"";
        QTest::newRow("psql function") << 39 << "\"ITEM\"";
        QTest::newRow("package") << 40 << "\"ITEM\"";
    }

    void removeNamesTheObjectKind()
    {
        QFETCH(int, image);
        QByteArray section;
        WriteProjectNode(section, {13, 0, false, "Scripts", -1});
        WriteProjectNode(section, {image, 1, false, "ITEM", -1});
        auto form = openExplorer();
        form->LoadProjectTree(section);
        const auto found = form->project().model().findItems(QStringLiteral("ITEM"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        select(*form, found.first());
        QTEST(form->project().removeAction()->text(), "remove");
    }

    void newFolderNeedsADeeperLevelWhileServersAreShown()
    {
        QByteArray section;
        WriteProjectNode(section, {13, 0, false, "Scripts", -1});
        WriteProjectNode(section, {13, 1, false, "Daily", -1});
        auto form = openExplorer();
        form->LoadProjectTree(section);
        form->setShowServers(true);
        // Qt::MatchExactly has the value 0, so MatchRecursive alone still asks for an exact
        // caption, at any depth.
        QStandardItem* daily = form->project().model().findItems("Daily", Qt::MatchRecursive).first();
        select(*form, daily);
        QVERIFY(!form->project().newFolderAction()->isEnabled());
        form->setShowServers(false);
        // Selecting the same node again is not redundant: select() updates the actions, and that
        // is how the changed setting reaches the enabled state.
        select(*form, daily);
        QVERIFY(form->project().newFolderAction()->isEnabled());
    }

    void foldersAreAddedAndKept()
    {
        auto form = openExplorer();
        int saves = 0;
        form->onProjectChanged = [&] { ++saves; };
        select(*form, nullptr);
        trigger(form->project().newFolderAction());
        QStandardItem* root = form->project().model().invisibleRootItem();
        QCOMPARE(captions(root), (QStringList{"Shop", "Stock", "New Folder"}));
        // Row 2 is the first row behind the two database nodes.
        QStandardItem* folder = root->child(2);
        QCOMPARE(form->projectTree().currentIndex(), folder->index());
        // Adding the folder made it current. The update lets the sub folder action see that new
        // selection before it is triggered.
        form->project().updateActions();
        trigger(form->project().newSubFolderAction());
        QCOMPARE(captions(folder), QStringList{"New Folder"});
        QVERIFY(form->projectTree().isExpanded(folder->index()));
        // Changing the item's text stands for a rename by the user; it has to be reported as a
        // change like the two additions.
        folder->setText("Mine");
        // A lower bound: adding the folder, adding the sub folder and renaming give at least three
        // reports, and one step may report more than once.
        QVERIFY(saves >= 3);

        const QByteArray section = form->SaveProjectTree();
        const auto trees = LoadProjectNodes(section);
        // Only the folder is in the section. The nodes of Shop and Stock come from the
        // registrations and are not saved.
        QCOMPARE(trees.size(), size_t(1));
        QCOMPARE(trees[0].record.caption, QString("Mine"));
        QVERIFY(trees[0].record.expanded);
        QCOMPARE(trees[0].children.size(), size_t(1));
    }

    void userItemsGoThroughTheClipboard()
    {
        auto form = openExplorer();
        QByteArray section;
        WriteProjectNode(section, {13, 0, false, "Scripts", -1});
        form->LoadProjectTree(section);
        QStandardItem* folder = form->project().model().findItems("Scripts").first();
        // Opening the explorer and loading a tree must not create the item file; it appears with
        // the first stored text.
        QVERIFY(!QFile::exists(itemsPath()));

        Answers answers;
        answers.name = QStringLiteral("Count");
        QApplication::clipboard()->setText(QStringLiteral("select count(*) from orders"));
        select(*form, folder);
        trigger(form->project().fromClipboardAction());
        QCOMPARE(captions(folder), QStringList{"Count"});
        QStandardItem* item = folder->child(0);
        const int offset = item->data(ProjectTreeController::OffsetRole).toInt();
        UserItemFile items(m_home.path());
        QCOMPARE(items.readText(offset), QString("select count(*) from orders"));
        // The folder lies at the root and not under a database node, so the record belongs to no
        // database.
        QCOMPARE(items.readRecord(offset)->databaseId, UserItemFile::NoDatabase);

        // Copying gives the text back.
        QApplication::clipboard()->setText(QStringLiteral("something else"));
        select(*form, item);
        trigger(form->project().toClipboardAction());
        QCOMPARE(QApplication::clipboard()->text(), QString("select count(*) from orders"));

        // Pasting on the item: Yes replaces its text, No adds a new item below it.
        QApplication::clipboard()->setText(QStringLiteral("select 2 from rdb$database"));
        select(*form, item);
        trigger(form->project().fromClipboardAction());
        QCOMPARE(answers.texts.last(), QString("Replace content of item \"Count\" with new one?"));
        const int replaced = item->data(ProjectTreeController::OffsetRole).toInt();
        // Replacing doesn't overwrite the old text. The new one goes to a record further on in the
        // file, the node takes that offset, and the old record stays readable but is marked as not
        // live.
        QVERIFY(replaced > offset);
        QCOMPARE(items.readText(replaced), QString("select 2 from rdb$database"));
        QCOMPARE(items.readRecord(offset)->live, false);
        // The same paste now takes the other way: the question is answered with No, then a name is
        // asked for, and the new item becomes a child of Count rather than its sibling.
        answers.answer = kito::ModalResult::No;
        answers.name = QStringLiteral("Two");
        select(*form, item);
        trigger(form->project().fromClipboardAction());
        QCOMPARE(captions(item), QStringList{"Two"});
        // The last entry is the title of the input box, which shows that it came after the
        // question about replacing.
        QCOMPARE(answers.texts.last(), QString("User Item Name"));

        // A cancelled name adds nothing.
        answers.name.clear();
        select(*form, folder);
        const QByteArray before = fileBytes(itemsPath());
        form->project().fromClipboardAction()->trigger();
        QCOMPARE(captions(folder), QStringList{"Count"});
        // The bytes are unchanged, so the text is not written until the name has been confirmed.
        QCOMPARE(fileBytes(itemsPath()), before);
    }

    void removingKeepsTheItemTexts()
    {
        UserItemFile items(m_home.path());
        // store() is dereferenced at once, so these tests rely on the write succeeding. The
        // returned offset is what the tree node has to carry to find the text.
        const qint32 offset = *items.store("select 1", UserItemFile::NoDatabase);
        QByteArray section;
        WriteProjectNode(section, {13, 0, false, "Scripts", -1});
        WriteProjectNode(section, {18, 1, false, "One", offset});
        auto form = openExplorer();
        form->LoadProjectTree(section);
        const QByteArray before = fileBytes(itemsPath());
        Answers answers;
        // This question is answered with OK or Cancel, not with Yes or No as when replacing an
        // item's content.
        answers.answer = kito::ModalResult::Cancel;
        QStandardItem* folder = form->project().model().findItems("Scripts").first();
        select(*form, folder);
        trigger(form->project().removeAction());
        QCOMPARE(answers.texts.last(), QString("Are you sure you wish to delete folder \"Scripts\"?"));
        QVERIFY(!form->project().model().findItems("Scripts").isEmpty());
        // The folder is removed together with the user item in it, yet the file keeps the same
        // bytes: removing touches the tree and leaves the stored text behind.
        answers.answer = kito::ModalResult::OK;
        select(*form, folder);
        trigger(form->project().removeAction());
        QVERIFY(form->project().model().findItems("Scripts").isEmpty());
        QCOMPARE(fileBytes(itemsPath()), before);
        // Only the database nodes are left, and they add nothing to the section, so it is empty.
        QVERIFY(form->SaveProjectTree().isEmpty());
    }

    void doubleClickOpensAnItemInTheSqlEditor()
    {
        UserItemFile items(m_home.path());
        const qint32 offset = *items.store("select 7", UserItemFile::NoDatabase);
        QByteArray section;
        WriteProjectNode(section, {13, 0, false, "Scripts", -1});
        WriteProjectNode(section, {18, 1, false, "Seven", offset});
        auto form = openExplorer();
        form->LoadProjectTree(section);
        RecordingSql sql;
        SqlService* previous = sqlService();
        setSqlService(&sql);
        QStandardItem* folder = form->project().model().findItems("Scripts").first();
        form->projectTree().expand(folder->index());
        // A double click on a folder must not reach the SQL editor. The item below is then opened
        // with the Return key.
        emit form->projectTree().doubleClicked(folder->index());
        QVERIFY(sql.opened.isEmpty());
        select(*form, folder->child(0));
        QTest::keyClick(&form->projectTree(), Qt::Key_Return);
        setSqlService(previous);
        QCOMPARE(sql.opened, QStringList{"Seven=select 7"});
    }

    void twoExplorersInTurnShowTheSameTree()
    {
        QByteArray section;
        {
            auto form = openExplorer();
            select(*form, nullptr);
            trigger(form->project().newFolderAction());
            Answers answers;
            answers.name = QStringLiteral("Kept");
            QApplication::clipboard()->setText(QStringLiteral("select 'kept' from rdb$database"));
            // The new folder is current after the trigger above, so the paste goes into it once
            // the actions have been updated.
            form->project().updateActions();
            trigger(form->project().fromClipboardAction());
            section = form->SaveProjectTree();
        }
        auto second = openExplorer();
        second->LoadProjectTree(section);
        const auto found = second->project().model().findItems("Kept", Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first()->parent()->text(), QString("New Folder"));
        // The section holds just the caption and the offset; the text itself comes from the item
        // file.
        QCOMPARE(second->project().userItemText(found.first()), QString("select 'kept' from rdb$database"));
    }

    void aConnectedDatabaseKeepsItsOwnPart()
    {
        testsupport::TempDatabase file(QStringLiteral("create table orders (id integer);"));
        QVERIFY2(file.isValid(), qPrintable(file.errorText()));
        model::TjxDatabase& database = explorertest::addRegistration(*m_databases, QStringLiteral("Live"), file.path());
        // The id is set by hand so that the test can find the same value, 7, in the record of an
        // item stored under this database.
        database.setId(7);
        auto form = openExplorer();
        QStandardItem* root = form->project().model().invisibleRootItem();
        QStandardItem* node = root->child(2);
        QCOMPARE(node->text(), QString("Live"));
        select(*form, node);
        // A disconnected database takes no folders, so its saved part can't be changed while it is
        // not shown.
        QVERIFY(!form->project().newSubFolderAction()->isEnabled());

        // Enter on the disconnected database connects it.
        Answers answers;
        QTest::keyClick(&form->projectTree(), Qt::Key_Return);
        QTRY_VERIFY(database.IsConnected());
        // The node is looked up by row again instead of trusting the pointer from before the
        // connection was made.
        node = root->child(2);
        QCOMPARE(node->data(ProjectTreeController::ImageRole).toInt(), 0);
        select(*form, node);
        trigger(form->project().newSubFolderAction());
        QStandardItem* folder = node->child(0);
        QCOMPARE(folder->text(), QString("New Folder"));
        answers.name = QStringLiteral("Orders");
        QApplication::clipboard()->setText(QStringLiteral("select * from orders"));
        select(*form, folder);
        trigger(form->project().fromClipboardAction());
        const int offset = folder->child(0)->data(ProjectTreeController::OffsetRole).toInt();
        QCOMPARE(UserItemFile(m_home.path()).readRecord(offset)->databaseId, quint16(7));

        // The part goes to the registration, not to the root section.
        QVERIFY(form->SaveProjectTree().isEmpty());
        const auto part = LoadProjectNodes(database.settings().projectState);
        QCOMPARE(part.size(), size_t(1));
        // Levels are counted from the root of the tree, where the database node has level 0, so
        // the first folder of the part has level 1.
        QCOMPARE(part[0].record.level, 1);
        QCOMPARE(part[0].children.at(0).record.itemOffset, offset);

        // Disconnecting hides the part and keeps it; connecting shows it again.
        QVERIFY(form->DisconnectDatabase(&database, true));
        // The items below the node are gone from the model, so the earlier folder pointer must not
        // be used after this. The checks that follow fetch the nodes by row again.
        QCOMPARE(root->child(2)->rowCount(), 0);
        QCOMPARE(LoadProjectNodes(database.settings().projectState).size(), size_t(1));
        QVERIFY(form->ConnectDatabase(&database));
        QTRY_VERIFY(database.IsConnected());
        QTRY_COMPARE(captions(root->child(2)), QStringList{"New Folder"});
        QCOMPARE(captions(root->child(2)->child(0)), QStringList{"Orders"});
        QVERIFY(form->DisconnectDatabase(&database, true));
    }

    void dropsCopyObjectsAndStoreEditorText()
    {
        testsupport::TempDatabase file(QStringLiteral("create table orders (id integer);"));
        QVERIFY2(file.isValid(), qPrintable(file.errorText()));
        model::TjxDatabase& live = explorertest::addRegistration(*m_databases, QStringLiteral("Live"), file.path());
        // Twin is registered on the same file as Live. A table dragged from Live can therefore be
        // refused on Twin only because the registration differs, not because of the contents.
        model::TjxDatabase& twin = explorertest::addRegistration(*m_databases, QStringLiteral("Twin"), file.path());
        live.setId(7);
        // Gives the table node child nodes, without which the copy of a subtree could not be
        // tested.
        live.settings().showTableSubobjects = true;
        auto form = openExplorer();
        QByteArray section;
        WriteProjectNode(section, {13, 0, false, "Free", -1});
        form->LoadProjectTree(section);
        QVERIFY(form->ConnectDatabase(&live));
        QVERIFY(form->ConnectDatabase(&twin));
        QTRY_VERIFY(live.IsConnected() && twin.IsConnected());
        QStandardItem* root = form->project().model().invisibleRootItem();
        // Both nodes have to show as connected before the loop, since folders can be added only
        // below a connected database.
        QTRY_COMPARE(root->child(2)->data(ProjectTreeController::ImageRole).toInt(), 0);
        QTRY_COMPARE(root->child(3)->data(ProjectTreeController::ImageRole).toInt(), 0);
        // Row 2 is Live and row 3 is Twin; Free comes behind them.
        for (int row : {2, 3}) {
            select(*form, root->child(row));
            trigger(form->project().newSubFolderAction());
        }
        QStandardItem* liveFolder = root->child(2)->child(0);
        QStandardItem* twinFolder = root->child(3)->child(0);
        QStandardItem* freeFolder = form->project().model().findItems("Free").first();

        ExplorerTreeModel& objects = form->treeModel();
        ExplorerNode* table = explorertest::childNamed(objects.GetGroupNode(&live, 1), QStringLiteral("ORDERS"));
        QVERIFY(table);
        QVERIFY(table->childCount() > 0);
        // mimeData() hands over ownership of the object, and the drag and drop events only point
        // to it, so it is held here until the test ends.
        std::unique_ptr<QMimeData> tableDrag(objects.mimeData({objects.indexOf(table)}));
        std::unique_ptr<QMimeData> groupDrag(objects.mimeData({objects.indexOf(objects.GetGroupNode(&live, 1))}));
        ProjectTreeController& project = form->project();
        // Only a folder of the object's own database takes it, and only below group level.
        QVERIFY(project.canDrop(tableDrag.get(), nullptr, liveFolder));
        QVERIFY(!project.canDrop(tableDrag.get(), nullptr, twinFolder));
        QVERIFY(!project.canDrop(tableDrag.get(), nullptr, freeFolder));
        QVERIFY(!project.canDrop(tableDrag.get(), nullptr, root->child(2)));
        QVERIFY(!project.canDrop(groupDrag.get(), nullptr, liveFolder));

        // A drop as the tree gets it: the table and its subtree are copied, the source stays.
        QTreeView& tree = form->projectTree();
        // visualRect() is empty for an item below a collapsed parent, so the node is expanded and
        // scrolled into view before the drop position is taken.
        tree.expand(root->child(2)->index());
        tree.scrollTo(liveFolder->index());
        const QPoint at = tree.visualRect(liveFolder->index()).center();
        // Enter, move and drop are sent in the order in which Qt delivers them during a real drag,
        // and to the viewport, which is the widget that receives them in a scroll area.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, tableDrag.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, tableDrag.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, tableDrag.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &drop);
        QVERIFY(drop.isAccepted());
        // The drag offers both copy and move. Copy has to be chosen, because a move would tell the
        // source to remove its node.
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        QCOMPARE(captions(liveFolder), QStringList{"ORDERS"});
        QStandardItem* copy = liveFolder->child(0);
        QCOMPARE(copy->data(ProjectTreeController::ImageRole).toInt(), table->image);
        QCOMPARE(copy->rowCount(), table->childCount());
        QCOMPARE(copy->child(0)->text(), table->child(0)->caption);
        // Comparing the pointer shows that the source tree still has the very same node, not one
        // rebuilt after the drop.
        QCOMPARE(explorertest::childNamed(objects.GetGroupNode(&live, 1), QStringLiteral("ORDERS")), table);
        // Refused elsewhere through the events too.
        tree.expand(root->child(3)->index());
        const QPoint elsewhere = tree.visualRect(twinFolder->index()).center();
        QDropEvent refused(QPointF(elsewhere), Qt::CopyAction, tableDrag.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &refused);
        QVERIFY(!refused.isAccepted());
        QCOMPARE(twinFolder->rowCount(), 0);
        // The copy is part of the database's saved part.
        QCOMPARE(LoadProjectNodes(live.settings().projectState).at(0).children.at(0).record.caption,
                 QString("ORDERS"));

        // The Assistant shows a copied table's columns and a folder's children, as for the originals.
        form->setAssistantVisible(true);
        QTreeWidget& list = form->assistantPane().list();
        select(*form, copy);
        // The pane is filled some time after the selection changes, so the first check after each
        // selection waits; the later ones can read directly.
        QTRY_COMPARE(list.topLevelItemCount(), 1);
        QCOMPARE(list.headerItem()->text(0), QString("Field"));
        QCOMPARE(list.topLevelItem(0)->text(0), QString("ID"));
        QCOMPARE(list.topLevelItem(0)->text(1), QString("INTEGER"));
        select(*form, liveFolder);
        QTRY_COMPARE(list.headerItem()->text(0), QString("Objects"));
        QCOMPARE(list.topLevelItemCount(), 1);
        QCOMPARE(list.topLevelItem(0)->text(0), QString("ORDERS"));
        form->setAssistantVisible(false);

        // Text selected in a SQL editor becomes a user item; plain text from elsewhere does not.
        sql::TSQLMemo memo;
        QMimeData text;
        text.setText(QStringLiteral("  select id from orders\n"));
        QVERIFY(!project.canDrop(&text, nullptr, liveFolder));
        // Editor text is refused on a copied object; it needs a folder or a user item as its
        // target.
        QVERIFY(!project.canDrop(&text, &memo, copy));
        Answers answers;
        answers.name = QStringLiteral("Ids");
        QVERIFY(project.drop(&text, &memo, liveFolder));
        QCOMPARE(captions(liveFolder), (QStringList{"ORDERS", "Ids"}));
        QStandardItem* item = liveFolder->child(1);
        const int offset = item->data(ProjectTreeController::OffsetRole).toInt();
        UserItemFile items(m_home.path());
        // The blanks in front and the line break at the end of the dragged text are cut off before
        // it is stored.
        QCOMPARE(items.readText(offset), QString("select id from orders"));
        QCOMPARE(items.readRecord(offset)->databaseId, quint16(7));
        // On a user item the text replaces the item's own (asked first).
        text.setText(QStringLiteral("select 1 from orders"));
        QVERIFY(project.drop(&text, &memo, item));
        QCOMPARE(answers.texts.last(), QString("Replace content of item \"Ids\" with new one?"));
        QCOMPARE(project.userItemText(item), QString("select 1 from orders"));
        QMimeData blank;
        blank.setText(QStringLiteral("  \n "));
        // Text made up of white space is refused before any name is asked for, since nothing would
        // remain after trimming.
        QVERIFY(!project.canDrop(&blank, &memo, liveFolder));

        // Dragged inside the Project tree, a node moves only within its own database's part.
        std::unique_ptr<QMimeData> ownDrag(form->project().model().mimeData({copy->index()}));
        // The dragged node is made current before each check, as it is when a user starts dragging
        // it. Adding the inner folder below changes the current node, so it is selected again
        // before the drop.
        select(*form, copy);
        QVERIFY(!project.canDrop(ownDrag.get(), &tree, twinFolder));
        QVERIFY(!project.canDrop(ownDrag.get(), &tree, freeFolder));
        select(*form, liveFolder);
        trigger(form->project().newSubFolderAction());
        QStandardItem* inner = liveFolder->child(2);
        select(*form, copy);
        // The viewport counts as the tree itself here: the earlier checks name the tree as the
        // source, and this one its viewport.
        QVERIFY(project.drop(ownDrag.get(), tree.viewport(), inner));
        QCOMPARE(captions(liveFolder), (QStringList{"Ids", "New Folder"}));
        QCOMPARE(captions(inner), QStringList{"ORDERS"});
        // The path is the live folder at 0, its child 1, which is the inner folder after ORDERS
        // has left row 0, and then the moved table.
        QCOMPARE(LoadProjectNodes(live.settings().projectState).at(0).children.at(1).children.at(0).record.caption,
                 QString("ORDERS"));

        QVERIFY(form->DisconnectDatabase(&live, true));
        QVERIFY(form->DisconnectDatabase(&twin, true));
    }

    void foldersMoveInsideTheProjectTree()
    {
        auto form = openExplorer();
        QByteArray section;
        WriteProjectNode(section, {13, 0, false, "Scripts", -1});
        WriteProjectNode(section, {13, 1, false, "Old scripts", -1});
        WriteProjectNode(section, {13, 2, false, "Older", -1});
        WriteProjectNode(section, {13, 0, false, "Misc", -1});
        form->LoadProjectTree(section);
        QStandardItemModel& model = form->project().model();
        QStandardItem* scripts = model.findItems("Scripts").first();
        QStandardItem* old = scripts->child(0);
        QStandardItem* misc = model.findItems("Misc").first();
        QTreeView& tree = form->projectTree();
        ProjectTreeController& project = form->project();
        // The drag holds only Old scripts. Older has to come along as part of its subtree.
        std::unique_ptr<QMimeData> drag(model.mimeData({old->index()}));
        select(*form, old);
        // Never into itself or below itself; a user item takes only editor text.
        QVERIFY(!project.canDrop(drag.get(), &tree, old));
        QVERIFY(!project.canDrop(drag.get(), &tree, old->child(0)));
        QVERIFY(project.canDrop(drag.get(), &tree, misc));
        QVERIFY(project.drop(drag.get(), &tree, misc));
        QCOMPARE(scripts->rowCount(), 0);
        QCOMPARE(captions(misc), QStringList{"Old scripts"});
        QCOMPARE(captions(misc->child(0)), QStringList{"Older"});
        // The moved node is reached through its new parent, so the check doesn't depend on whether
        // the move kept the old item or made a new one.
        QCOMPARE(tree.currentIndex(), misc->child(0)->index());
        // The moved subtree is what the root section keeps.
        const auto saved = LoadProjectNodes(form->SaveProjectTree());
        // The saved order follows the rows: Scripts at 0, now empty, and Misc at 1 with Old
        // scripts and, inside it, Older.
        QCOMPARE(saved.size(), size_t(2));
        QCOMPARE(saved[0].children.size(), size_t(0));
        QCOMPARE(saved[1].children.at(0).children.at(0).record.caption, QString("Older"));
    }

    void findWalksTheProjectTreeAtEveryLevel()
    {
        auto form = openExplorer();
        QByteArray section;
        WriteProjectNode(section, {13, 0, false, "Scripts", -1});
        WriteProjectNode(section, {13, 1, false, "Old scripts", -1});
        WriteProjectNode(section, {13, 0, false, "Misc", -1});
        form->LoadProjectTree(section);
        QStandardItem* scripts = form->project().model().findItems("Scripts").first();
        // With no current node the search begins at the top. It passes Shop and Stock and stops at
        // Scripts.
        select(*form, nullptr);
        auto* find = form->findChild<QAction*>(QStringLiteral("aFind"));
        QVERIFY(find);
        Answers answers;
        find->trigger();
        // "SCRIPT" matches "Scripts", so the search ignores case and accepts a part of the
        // caption.
        QVERIFY(form->FindNext(QStringLiteral("SCRIPT")));
        QCOMPARE(form->projectTree().currentIndex(), scripts->index());
        // A hit below the root is shown: its parent is expanded.
        QVERIFY(form->FindNext(QStringLiteral("script")));
        QCOMPARE(form->projectTree().currentIndex(), scripts->child(0)->index());
        QVERIFY(form->projectTree().isExpanded(scripts->index()));
        // Misc is the only node left and doesn't match. The search doesn't wrap round to Scripts,
        // but reports the end and closes the dialog.
        QVERIFY(!form->FindNext(QStringLiteral("script")));
        QCOMPARE(answers.texts.last(), QString("No more items match \"script\"."));
        QVERIFY(!form->findDialog()->isVisible());
        // Database nodes match too; the Databases tree is not searched.
        select(*form, scripts);
        find->trigger();
        // Stock lies above the selected Scripts and is found all the same, so a search opened anew
        // begins at the top and not at the current node.
        QVERIFY(form->FindNext(QStringLiteral("sto")));
        QCOMPARE(form->projectTree().currentIndex().data().toString(), QString("Stock"));
        QVERIFY(!form->FindNext(QStringLiteral("sto")));
    }

    void userItemsAreEditedInTheAssistant()
    {
        UserItemFile items(m_home.path());
        const qint32 offset = *items.store(QStringLiteral("select 1 from rdb$database"), UserItemFile::NoDatabase);
        auto form = openExplorer();
        QByteArray section;
        WriteProjectNode(section, {13, 0, false, "Scripts", -1});
        WriteProjectNode(section, {18, 1, false, "One", offset});
        WriteProjectNode(section, {13, 0, false, "Misc", -1});
        form->LoadProjectTree(section);
        form->setAssistantVisible(true);
        ExplorerAssistantPane& pane = form->assistantPane();
        QStandardItem* scripts = form->project().model().findItems("Scripts").first();
        QStandardItem* misc = form->project().model().findItems("Misc").first();
        QStandardItem* item = scripts->child(0);

        // Shown and left without a change: nothing is written.
        select(*form, item);
        // The frame exists only while a user item is shown, so both the pointer and its visibility
        // are waited for.
        QTRY_VERIFY(pane.frame() && pane.frame()->isVisible());
        QCOMPARE(pane.frame()->toPlainText(), QString("select 1 from rdb$database"));
        QVERIFY(!pane.frame()->isReadOnly());
        QCOMPARE(pane.objPanel().text(), QString("Scripts\\One"));
        // A folder lists its children.
        select(*form, scripts);
        QTRY_VERIFY(!pane.frame());
        QCOMPARE(pane.list().headerItem()->text(0), QString("Objects"));
        QCOMPARE(pane.list().topLevelItem(0)->text(0), QString("One"));
        select(*form, item);
        QTRY_VERIFY(pane.frame() && pane.frame()->isVisible());
        // Taken while the editor is open, so the comparison after leaving covers exactly the step
        // that could write an unchanged text.
        const QByteArray unchanged = fileBytes(itemsPath());
        select(*form, misc);
        QTRY_VERIFY(!pane.frame());
        QCOMPARE(fileBytes(itemsPath()), unchanged);
        QCOMPARE(item->data(ProjectTreeController::OffsetRole).toInt(), offset);

        // A changed text is stored when another node is shown; the old record is replaced.
        select(*form, item);
        QTRY_VERIFY(pane.frame() && pane.frame()->isVisible());
        pane.frame()->moveCursor(QTextCursor::End);
        // The text is typed with key events and not set from code, so the frame sees it as an edit
        // by the user.
        QTest::keyClicks(pane.frame(), " where 1 = 1");
        select(*form, misc);
        // The offset is compared with the old one because a stored edit always shows as a new
        // record; waiting allows for the pane switching later than the selection.
        QTRY_VERIFY(item->data(ProjectTreeController::OffsetRole).toInt() != offset);
        const int edited = item->data(ProjectTreeController::OffsetRole).toInt();
        QCOMPARE(items.readText(edited), QString("select 1 from rdb$database where 1 = 1"));
        QCOMPARE(items.readRecord(offset)->live, false);

        // Changing the page stores at once.
        select(*form, item);
        QTRY_VERIFY(pane.frame() && pane.frame()->isVisible());
        QCOMPARE(pane.frame()->toPlainText(), QString("select 1 from rdb$database where 1 = 1"));
        pane.frame()->moveCursor(QTextCursor::Start);
        QTest::keyClicks(pane.frame(), "/* total */ ");
        form->pages().setCurrentIndex(0);
        // Page 0 is another tab. The offset is then read without waiting, so the edit has to be
        // stored within the page change itself.
        QVERIFY(form->pages().currentWidget() != &form->projectTree());
        const int paged = item->data(ProjectTreeController::OffsetRole).toInt();
        QVERIFY(paged > edited);
        QCOMPARE(items.readText(paged), QString("/* total */ select 1 from rdb$database where 1 = 1"));
        // The saved tree keeps the new offset.
        const auto roots = LoadProjectNodes(form->SaveProjectTree());
        // Saving after the edit must write the offset now held by the node. The one loaded at the
        // start points to a record that is no longer live.
        QCOMPARE(roots.at(0).children.at(0).record.itemOffset, paged);

        // An edit still open when the program closes is stored by the close.
        form->pages().setCurrentWidget(&form->projectTree());
        // Another node is shown first, so the editor is closed and then opened again with the text
        // stored by the page change.
        select(*form, misc);
        QTRY_VERIFY(!pane.frame());
        select(*form, item);
        QTRY_VERIFY(pane.frame() && pane.frame()->isVisible());
        pane.frame()->moveCursor(QTextCursor::End);
        QTest::keyClicks(pane.frame(), " order by 1");
        // Called directly, without closing the form. The offset is read on the next line, so the
        // text has to be stored before the call returns.
        form->SaveEditedUserItem();
        const int closed = item->data(ProjectTreeController::OffsetRole).toInt();
        QVERIFY(closed > paged);
        QCOMPARE(items.readText(closed), QString("/* total */ select 1 from rdb$database where 1 = 1 order by 1"));
    }

    void tooLargeTreeKeepsTheSavedCopy()
    {
        QByteArray section;
        WriteProjectNode(section, {13, 0, false, "Small", -1});
        auto form = openExplorer();
        form->LoadProjectTree(section);
        QStandardItem* folder = form->project().model().findItems("Small").first();
        Answers answers;
        // The captions alone come to 70 times 1000, or 70000, characters, which is more than the
        // form agrees to save. appendRow() takes ownership of the new items.
        for (int i = 0; i < 70; ++i)
            folder->appendRow(new QStandardItem(QString(1000, QLatin1Char('x'))));
        // What comes back is the section as it was loaded, with Small and no children, and not a
        // shortened version of the large tree.
        QCOMPARE(form->SaveProjectTree(), section);
        QCOMPARE(form->SaveProjectTree(), section);
        // Adding 70 rows and saving twice must bring up one message in all, not one for each
        // attempt.
        QCOMPARE(answers.texts.size(), 1);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the code that moc generates for it has to
// be included at the end, after the class.
QTEST_MAIN(tst_projecttree)
#include "tst_projecttree.moc"
