// The Plugins dialog, the menus built from the menu tree, and plug-in pages in object windows,
// on the offscreen platform with the test plug-ins.
#include "PluginTestFiles.h"

#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "shell/ShellServices.h"
#include "shell/TjxPluginManager.h"
#include "shell/ui/HelpCommands.h"
#include "shell/ui/HelpContexts.h"
#include "shell/ui/PluginShortcut.h"
#include "shell/ui/PluginWindowItems.h"
#include "shell/ui/TDBDependForm.h"
#include "shell/ui/TJXPluginsForm.h"
#include "support/BoxAnswers.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using shell::PluginManager;
using shell::TJXPluginsForm;

namespace {

// An object window of one plug-in object kind with a page control.
class ObjectWindow : public shell::TDBDependForm {
public:
    // Gives the window one page of its own, so a plug-in page is expected at index 1. The name
    // ITEMS is what a page plug-in is told and shows in its label.
    explicit ObjectWindow(int kind) : m_kind(kind)
    {
        PluginPages = new QTabWidget(this);
        PluginPages->addTab(new QWidget, QStringLiteral("Fields"));
        setCentralWidget(PluginPages);
        SetObjectName(QStringLiteral("ITEMS"));
    }
    // The one answer that matters to the plug-ins: it decides which pages and tools the window
    // gets. The other overrides only fill in what the base class asks for.
    int GetPluginObjectKind() const override { return m_kind; }
    bool Compile() override { return false; }
    bool SaveDescription() override { return false; }
    void Print() override {}
    void LoadDescription() override {}

private:
    int m_kind;
};

// Takes the direct children only, in display order, so what lies inside a subfolder has to be
// asked for separately.
QStringList childTexts(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

// A separator is written as "-", which makes its place in the menu visible in a comparison.
QStringList captions(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

// The dialog and the menus work on the one global PluginManager(), so all tests here share it. A
// form made in a test is gone when the test returns, and only then does cleanup() empty the
// manager, so no form is left showing deleted registrations.
class tst_PluginsForm : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void shortcutCodesConvertBothWays_data();
    void shortcutCodesConvertBothWays();
    void twoLibrariesAreAddedInOrder();
    void theSamePluginFromTwoFilesIsListedOnce();
    void commonToolLandsBesideTheSelectedPlugin();
    void refusedLibrariesSayWhy();
    void deletingAFolderKeepsItsChildrenInOrder();
    void upAndDownMoveInDisplayOrder();
    void droppedNodeBecomesFirstChild();
    void closeBoxKeepsTheArrangement();
    void decliningARemovalKeepsTheTick();
    void removingACommandDropsItsNode();
    void plugInsMenuFollowsTheTree();
    void itemOfARemovedPluginDoesNothing();
    void mainWindowItemActsOnTheDatabaseInUse();
    void pluginsDialogHelpIsItsOwnPage();
    void pagesLiveWithTheirObjectWindow();

private:
    // Lives as long as the test object, so every test has somewhere for the plug-ins to write.
    // Lines pile up until clear() is called.
    plugintest::Report m_report;
};

// Qt Test calls this after each test and each data row, also after a failed one, so the next
// starts without plug-ins and with an empty report.
void tst_PluginsForm::cleanup()
{
    PluginManager().DeleteAll();
    m_report.clear();
}

void tst_PluginsForm::shortcutCodesConvertBothWays_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QKeySequence>("sequence");
    QTest::newRow("Ctrl+T") << (ORV_SHORTCUT_CTRL | 'T') << QKeySequence(Qt::CTRL | Qt::Key_T);
    // The keys are Windows virtual key codes, in which 0x74 is F5. Letters and digits have the
    // same value as their characters, which is why 'T' and '7' can be used directly.
    QTest::newRow("Shift+Alt+F5") << (ORV_SHORTCUT_SHIFT | ORV_SHORTCUT_ALT | 0x74)
                                  << QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_F5);
    QTest::newRow("Ctrl+Shift+7") << (ORV_SHORTCUT_CTRL | ORV_SHORTCUT_SHIFT | '7')
                                  << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_7);
    // As a character 0x2E would be a full stop; as a key code it is Delete. The row catches a
    // conversion that mixes up the two.
    QTest::newRow("Delete") << 0x2E << QKeySequence(Qt::Key_Delete);
    QTest::newRow("none") << 0 << QKeySequence();
}

void tst_PluginsForm::shortcutCodesConvertBothWays()
{
    QFETCH(int, code);
    QFETCH(QKeySequence, sequence);
    QCOMPARE(shell::PluginShortcutToKeySequence(quint16(code)), sequence);
    // The way back answers with an optional. An empty sequence must give the code 0, not an empty
    // optional.
    QCOMPARE(shell::KeySequenceToPluginShortcut(sequence), std::optional<quint16>(quint16(code)));
}

void tst_PluginsForm::twoLibrariesAreAddedInOrder()
{
    TJXPluginsForm form;
    // Commands go into the tree in the order given, while the tab page goes into the list on the
    // other page, since it has no place in a menu.
    form.AddPluginFiles({plugintest::commandPlugin(), plugintest::secondPlugin(), plugintest::pagePlugin()});
    QCOMPARE(PluginManager().Count(), 3);
    QCOMPARE(childTexts(form.RootNode()), QStringList({"Test Command", "Second Command"}));
    QCOMPARE(form.PluginsL()->count(), 1);
    // The selection follows the last one: the tab page, on its page.
    QCOMPARE(form.PlugPages()->currentIndex(), 1);
    QCOMPARE(form.SelectedPlugin()->Name, QStringLiteral("Test Page"));
    // The same file again is passed over.
    form.AddPluginFiles({plugintest::commandPlugin()});
    // Here the path is the same, so nothing is added; theSamePluginFromTwoFilesIsListedOnce covers
    // other paths to the same plug-in.
    QCOMPARE(PluginManager().Count(), 3);
}

// The same plug-in from another file, by a link or as a copy, is not listed a second time; a
// copy is refused with the reason.
void tst_PluginsForm::theSamePluginFromTwoFilesIsListedOnce()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("copy.vxl"));
    const QString link = folder.filePath(QStringLiteral("link.vxl"));
    // The copy is a file of its own, so comparing paths cannot find it out; the plug-in inside has
    // to be recognised. The link leads back to the original file.
    QVERIFY(QFile::copy(plugintest::commandPlugin(), copy));
    QVERIFY(QFile::link(plugintest::commandPlugin(), link));
    testsupport::BoxAnswers boxes;
    TJXPluginsForm form;
    // The first three entries all lead to one file: directly, by the link, and by the link through
    // a path with "..". The repeats are passed over silently. Only the copy brings up a message.
    form.AddPluginFiles({plugintest::commandPlugin(), link, folder.path() + QStringLiteral("/../")
                                                               + QFileInfo(folder.path()).fileName() + QStringLiteral("/link.vxl"),
                         copy});
    QCOMPARE(PluginManager().Count(), 1);
    QCOMPARE(childTexts(form.RootNode()), QStringList({"Test Command"}));
    QCOMPARE(boxes.texts, QStringList{copy + QStringLiteral(" holds a plug-in that is registered already; it is not "
                                                            "added a second time.")});
}

void tst_PluginsForm::commonToolLandsBesideTheSelectedPlugin()
{
    TJXPluginsForm form;
    form.TreeTv()->setCurrentItem(form.RootNode());
    // The new folder goes under the selected node and becomes the selection itself, which the next
    // steps rely on.
    form.AddMenuA();
    QTreeWidgetItem* folder = form.TreeTv()->currentItem();
    QCOMPARE(folder->text(0), QStringLiteral("Submenu"));
    // With a folder selected, the plug-in goes into it and is selected in turn.
    form.AddPluginFiles({plugintest::commandPlugin()});
    QTreeWidgetItem* first = form.TreeTv()->currentItem();
    QCOMPARE(first->parent(), folder);
    // Now a plug-in is selected. A plug-in cannot hold others, so the new one goes into the same
    // folder after it.
    form.AddPluginFiles({plugintest::secondPlugin()});
    QCOMPARE(childTexts(folder), QStringList({"Test Command", "Second Command"}));
    QCOMPARE(first->childCount(), 0);
}

void tst_PluginsForm::refusedLibrariesSayWhy()
{
    testsupport::BoxAnswers boxes;
    TJXPluginsForm form;
    // A refused file does not stop the rest: two messages appear, in the order of the files, and
    // the third file is still added.
    form.AddPluginFiles({plugintest::notPlugin(), QStringLiteral(ORV_TEST_TEXT_FILE), plugintest::commandPlugin()});
    QCOMPARE(boxes.texts, QStringList({"This library is not Orvandale Plugin!", "Unable to load plugin!"}));
    QCOMPARE(PluginManager().Count(), 1);
}

void tst_PluginsForm::deletingAFolderKeepsItsChildrenInOrder()
{
    TJXPluginsForm form;
    form.AddPluginFiles({plugintest::commandPlugin()});
    // Selects the root again, because the plug-in just added is the selection and decides where
    // the folder goes.
    form.TreeTv()->setCurrentItem(form.RootNode());
    form.AddMenuA();
    QTreeWidgetItem* outer = form.TreeTv()->currentItem();
    outer->setText(0, QStringLiteral("Outer"));
    // Outer is still selected, so this second folder is made inside it.
    form.AddMenuA();
    form.TreeTv()->currentItem()->setText(0, QStringLiteral("Inner"));
    // AddMenuA moved the selection to Inner; without this line the plug-in would land there.
    form.TreeTv()->setCurrentItem(outer);
    form.AddPluginFiles({plugintest::secondPlugin()});
    QCOMPARE(childTexts(outer), QStringList({"Inner", "Second Command"}));

    testsupport::BoxAnswers boxes;
    // The answers are used up in the order the boxes appear, so they have to be set before the
    // action that asks.
    boxes.answers = {kito::ModalResult::Yes};
    form.TreeTv()->setCurrentItem(outer);
    QVERIFY(form.canDeleteMenu());
    form.DeleteMenuA();
    QCOMPARE(boxes.texts, QStringList({"Are you sure you want to delete selected submenu?"}));
    // The children move up one level and keep their order; only the folder itself is lost.
    QCOMPARE(childTexts(form.RootNode()), QStringList({"Test Command", "Inner", "Second Command"}));
    // Closing carries the tree of the dialog over to the manager, where three nodes now stand at
    // the top level.
    form.CloseBClick();
    QCOMPARE(PluginManager().MenuTree().Root()->ChildCount(), 3);
}

void tst_PluginsForm::upAndDownMoveInDisplayOrder()
{
    TJXPluginsForm form;
    form.AddPluginFiles({plugintest::commandPlugin(), plugintest::secondPlugin()});
    QTreeWidgetItem* second = form.RootNode()->child(1);
    form.TreeTv()->setCurrentItem(second);
    QVERIFY(form.canMoveUp());
    // It is the last node, so there is nothing below it to change places with.
    QVERIFY(!form.canMoveDown());
    form.UpA();
    QCOMPARE(childTexts(form.RootNode()), QStringList({"Second Command", "Test Command"}));
    QVERIFY(!form.canMoveUp()); // the root is above it now
    // The moved node is still selected, so this takes it straight back to where it was.
    form.DownA();
    QCOMPARE(childTexts(form.RootNode()), QStringList({"Test Command", "Second Command"}));
}

void tst_PluginsForm::droppedNodeBecomesFirstChild()
{
    TJXPluginsForm form;
    form.AddPluginFiles({plugintest::commandPlugin(), plugintest::secondPlugin()});
    form.TreeTv()->setCurrentItem(form.RootNode());
    form.AddMenuA();
    QTreeWidgetItem* folder = form.TreeTv()->currentItem();
    // Both pointers are taken before the first drop, because the positions under the root shift
    // with each one. A drop moves the item itself, so the pointers stay good.
    QTreeWidgetItem* first = form.RootNode()->child(0);
    QTreeWidgetItem* second = form.RootNode()->child(1);
    // Each dropped node becomes the first child. The second command goes in first and the first
    // command then lands above it, which gives the order checked below.
    QVERIFY(form.DropNode(second, folder));
    QVERIFY(form.DropNode(first, folder));
    QCOMPARE(childTexts(folder), QStringList({"Test Command", "Second Command"}));
    // Refused: onto a plug-in, a folder into itself, the root anywhere.
    QVERIFY(!form.DropNode(folder, first));
    QVERIFY(!form.DropNode(folder, folder));
    QVERIFY(!form.DropNode(form.RootNode(), folder));
    QCOMPARE(childTexts(form.RootNode()), QStringList({"Submenu"}));
    // Dropping on the root takes the node out of the folder again and puts it before Submenu, as
    // first child there too.
    QVERIFY(form.DropNode(first, form.RootNode()));
    QCOMPARE(childTexts(form.RootNode()), QStringList({"Test Command", "Submenu"}));
}

void tst_PluginsForm::closeBoxKeepsTheArrangement()
{
    {
        // The inner block destroys the form, so the checks after it see only what reached the
        // manager.
        TJXPluginsForm form;
        form.AddPluginFiles({plugintest::commandPlugin()});
        form.TreeTv()->setCurrentItem(form.RootNode());
        form.AddMenuA();
        form.TreeTv()->currentItem()->setText(0, QStringLiteral("-"));
        form.show();
        // Closing the window this way keeps the changes just as the Close button does; there is no
        // way here to discard them.
        QVERIFY(form.close()); // the window's close box
    }
    kito::TkitoMemoryTree& tree = PluginManager().MenuTree();
    QCOMPARE(tree.Root()->ChildCount(), 2);
    QCOMPARE(shell::TjxPluginManager::Item(tree.Root()->Child(0))->Registration, &PluginManager().GetRegistration(0));
    // A node with the caption "-" is still stored as a folder; it turns into a separator only when
    // a menu is built.
    QVERIFY(shell::TjxPluginManager::Item(tree.Root()->Child(1))->IsFolder);
    // Opened again, the dialog shows what was kept.
    TJXPluginsForm again;
    QCOMPARE(childTexts(again.RootNode()), QStringList({"Test Command", "-"}));
}

void tst_PluginsForm::decliningARemovalKeepsTheTick()
{
    TJXPluginsForm form;
    form.AddPluginFiles({plugintest::pagePlugin()});
    QListWidgetItem* item = form.PluginsL()->item(0);
    // The reference stays good to the end of the test, because removing a tab page marks its
    // registration and does not delete it.
    shell::PluginRegistration& page = PluginManager().GetRegistration(0);
    {
        testsupport::BoxAnswers boxes;
        boxes.answers = {kito::ModalResult::No};
        // Taking the tick away is the request to remove the plug-in, so it brings up the question.
        item->setCheckState(Qt::Unchecked);
        // Just one box: putting the tick back after the refusal changes the item once more, and
        // that change must not ask again.
        QCOMPARE(boxes.texts.size(), 1);
    }
    QCOMPARE(item->checkState(), Qt::Checked);
    QVERIFY(page.Enabled);
    QVERIFY(!page.Removed);
    {
        testsupport::BoxAnswers boxes;
        boxes.answers = {kito::ModalResult::Yes};
        item->setCheckState(Qt::Unchecked);
    }
    QVERIFY(page.Removed);
    // The item stays in the list but is disabled, since the plug-in remains registered.
    QVERIFY(!(item->flags() & Qt::ItemIsEnabled));
}

void tst_PluginsForm::removingACommandDropsItsNode()
{
    TJXPluginsForm form;
    form.AddPluginFiles({plugintest::commandPlugin(), plugintest::secondPlugin()});
    testsupport::BoxAnswers boxes;
    // Yes for the first command, Yes for the second, and OK for the notice that follows it. That
    // is why the notice is at index 2 of the texts.
    boxes.answers = {kito::ModalResult::Yes, kito::ModalResult::Yes, kito::ModalResult::OK};
    form.TreeTv()->setCurrentItem(form.RootNode()->child(0));
    form.DeleteA();
    // This command is unloaded after each run, so its registration can go at once, together with
    // its node.
    QCOMPARE(PluginManager().Count(), 1);
    QCOMPARE(childTexts(form.RootNode()), QStringList({"Second Command"}));
    // Kept loaded after runs: only marked, with the restart notice.
    form.TreeTv()->setCurrentItem(form.RootNode()->child(0));
    form.DeleteA();
    QCOMPARE(boxes.texts.at(0), QStringLiteral("Remove plugin \"Test Command\"?"));
    QCOMPARE(boxes.texts.at(2), QStringLiteral("Plugin is an unloadable tool. It will be removed after Orvandale restart."));
    QCOMPARE(PluginManager().Count(), 1);
    QVERIFY(PluginManager().GetRegistration(0).Removed);
}

void tst_PluginsForm::plugInsMenuFollowsTheTree()
{
    shell::TjxPluginManager& manager = PluginManager();
    QCOMPARE(manager.RegisterPlugin(plugintest::commandPlugin()), shell::PluginRegisterResult::Registered);
    QCOMPARE(manager.RegisterPlugin(plugintest::secondPlugin()), shell::PluginRegisterResult::Registered);
    QCOMPARE(manager.RegisterPlugin(plugintest::pagePlugin()), shell::PluginRegisterResult::Registered);
    manager.GetRegistration(1).Enabled = false; // found broken at start-up
    kito::TkitoMemoryNode* folder = manager.AddTreeItem(nullptr, {true, QStringLiteral("Tools"), nullptr});
    // The node has no caption of its own, so the menu shows the plug-in's, "&Test Command".
    manager.AddTreeItem(folder, {false, QString(), &manager.GetRegistration(0)});
    // A folder named "-" becomes a separator in the menu.
    manager.AddTreeItem(nullptr, {true, QStringLiteral("-"), nullptr});
    manager.AddTreeItem(nullptr, {false, QString(), &manager.GetRegistration(1)});
    QWidget window;
    QMenu plugins(&window);
    QMenu options(&window);
    // An entry that does not come from a plug-in, to show that building and removing leave it
    // alone.
    options.addAction(QStringLiteral("Environment Options..."));
    shell::AttachPluginsToWindow({&window, -1, QString(), 0, shell::PluginPlace::MainWindow}, &plugins, nullptr, nullptr);
    shell::BuildPluginOptionsMenu(&options);
    // The tab page has no node and so no item. The disabled plug-in keeps its place but is greyed
    // out.
    QCOMPARE(captions(plugins.actions()), QStringList({"Tools", "-", "&Second Command"}));
    QCOMPARE(captions(plugins.actions().at(0)->menu()->actions()), QStringList({"&Test Command"}));
    QVERIFY(!plugins.actions().at(2)->isEnabled());
    // Of the three plug-ins only the page has an entry here. A separator sets the plug-in entries
    // apart from the one already in the menu.
    QCOMPARE(captions(options.actions()), QStringList({"Environment Options...", "-", "Test Page Options"}));
    QCOMPARE(options.actions().at(2)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    // Building again replaces the generated items only.
    shell::RemovePluginMenuItems(&options);
    QCOMPARE(captions(options.actions()), QStringList({"Environment Options..."}));
    shell::AttachPluginsToWindow({&window, -1, QString(), 0, shell::PluginPlace::MainWindow}, &plugins, nullptr, nullptr);
    // Still three items, not six: attaching again first takes away what the last call made.
    QCOMPARE(plugins.actions().size(), 3);
}

void tst_PluginsForm::itemOfARemovedPluginDoesNothing()
{
    shell::TjxPluginManager& manager = PluginManager();
    QCOMPARE(manager.RegisterPlugin(plugintest::commandPlugin()), shell::PluginRegisterResult::Registered);
    manager.AddTreeItem(nullptr, {false, QString(), &manager.GetRegistration(0)});
    QWidget window;
    QMenu plugins(&window);
    shell::AttachPluginsToWindow({&window, -1, QString(), 0, shell::PluginPlace::MainWindow}, &plugins, nullptr, nullptr);
    QAction* item = plugins.actions().at(0);
    // A first run shows that the item works, so the silence after the removal means something.
    item->trigger();
    QCOMPARE(m_report.line(QStringLiteral("context")), QStringLiteral("-1 [] Test Command"));
    m_report.clear();
    // The menu is not rebuilt, so the item outlives its plug-in. It must find out when triggered
    // that there is nothing left to run.
    manager.DeletePlugin(0);
    item->trigger();
    QVERIFY(m_report.lines().isEmpty());
}

// A Plugins menu item of the main window hands the plug-in the database the user works in, as
// the main window's commands take it.
void tst_PluginsForm::mainWindowItemActsOnTheDatabaseInUse()
{
    shell::TjxPluginManager& manager = PluginManager();
    QCOMPARE(manager.RegisterPlugin(plugintest::commandPlugin()), shell::PluginRegisterResult::Registered);
    manager.AddTreeItem(nullptr, {false, QString(), &manager.GetRegistration(0)});
    auto registration = std::make_unique<model::TjxDatabase>();
    registration->setId(7);
    registration->settings().alias = QStringLiteral("In use");
    model::TjxDatabase* inUse = &shell::RegisteredDatabases().Add(std::move(registration));
    // QCOMPARE returns from the test when it fails, so the clean-up cannot simply stand at the
    // end. The current database is cleared before it is unregistered, so that it never points to a
    // deleted one.
    const auto cleanup = qScopeGuard([inUse] {
        shell::setCurrentDatabaseValue(nullptr);
        shell::RegisteredDatabases().Unregister(inUse);
    });
    shell::setCurrentDatabaseValue(inUse);
    QWidget window;
    QMenu plugins(&window);
    // The window passes -1, no database of its own, and the one in use takes its place: the report
    // shows 7. In itemOfARemovedPluginDoesNothing no database is in use, and -1 reaches the
    // plug-in.
    shell::AttachPluginsToWindow({&window, -1, QString(), 0, shell::PluginPlace::MainWindow}, &plugins, nullptr, nullptr);
    plugins.actions().at(0)->trigger();
    QCOMPARE(m_report.line(QStringLiteral("context")), QStringLiteral("7 [] Test Command"));
    // The alias can be read although this database was never connected.
    QCOMPARE(m_report.line(QStringLiteral("alias")), QStringLiteral("In use"));
}

// F1 in the dialog shows the Plugins page, not the main window's.
void tst_PluginsForm::pluginsDialogHelpIsItsOwnPage()
{
    QWidget main;
    // The help context is looked for upwards through the parents, so a dialog without one of its
    // own would answer 1050 here.
    shell::SetHelpContext(&main, 1050);
    shell::TJXPluginsForm form(&main);
    // Checks every widget inside, since F1 starts from whichever has the focus.
    for (QWidget* inside : form.findChildren<QWidget*>())
        QCOMPARE(shell::NearestHelpContext(inside), 920);
}

void tst_PluginsForm::pagesLiveWithTheirObjectWindow()
{
    shell::TjxPluginManager& manager = PluginManager();
    QCOMPARE(manager.RegisterPlugin(plugintest::pagePlugin()), shell::PluginRegisterResult::Registered);
    QCOMPARE(manager.RegisterPlugin(plugintest::secondPlugin()), shell::PluginRegisterResult::Registered);
    manager.GetRegistration(1).CommonTool = false; // a tool of every object window
    // All 16 bits are set, so the tool belongs to each object kind from 0 to 15.
    manager.GetRegistration(1).EditorKinds = 0xFFFF;
    {
        // Made with new so that it can be deleted at a chosen moment: the plug-in must have been
        // told of the end of its page before the report is compared.
        auto* table = new ObjectWindow(ORV_PLUGIN_OBJECT_TABLE);
        table->show();
        QCOMPARE(table->PluginPages->count(), 2);
        QWidget* page = table->PluginPages->widget(1);
        QVERIFY(shell::IsPluginPage(page));
        QCOMPARE(table->PluginPages->tabText(1), QStringLiteral("Test &Page"));
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("orvtestPageLabel"))->text(), QStringLiteral("ITEMS"));
        // Being no common tool, the command appears on the window's own toolbar, and only once.
        QCOMPARE(captions(table->ChildToolbar()->actions()).filter(QStringLiteral("Second Command")).size(), 1);
        // A refresh goes to the plug-in, which changes the label; the page itself is not created
        // again.
        shell::RefreshPluginPage(page);
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("orvtestPageLabel"))->text(), QStringLiteral("ITEMS refreshed"));
        QVERIFY(manager.GetRegistration(0).isLoaded());
        delete table;
    }
    // One call each, in this order, with -1 because the window has no database.
    QCOMPARE(m_report.lines(), QStringList({"create ITEMS -1", "refresh ITEMS", "destroy ITEMS"}));
    // The registration must forget the page together with the window, or it would keep a pointer
    // to a deleted widget.
    QVERIFY(manager.GetRegistration(0).TabSheets.isEmpty());
    {
        // Kind 16 lies just beyond the mask, so even a plug-in with all bits set must not match.
        // Only the window's own page remains and the toolbar has no tool.
        ObjectWindow beyond(16);
        beyond.show();
        QCOMPARE(beyond.PluginPages->count(), 1);
        QCOMPARE(captions(beyond.ChildToolbar()->actions()).filter(QStringLiteral("Second Command")).size(), 0);
    }
}

// These tests create widgets and so need the full application object, not just a core one.
QTEST_MAIN(tst_PluginsForm)
#include "tst_PluginsForm.moc"
