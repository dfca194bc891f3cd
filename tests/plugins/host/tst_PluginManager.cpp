// The plug-in manager without a database: registering the test libraries, the registration
// rules, loading and unloading around runs, removal, and "Plugins.dat" byte for byte.
#include "PluginTestFiles.h"

#include "shell/PluginHostServices.h"
#include "shell/TjxPluginManager.h"

#include <QDataStream>
#include <QDir>
#include <QImage>
#include <QtTest>

using shell::PluginRegisterResult;
using shell::PluginRegistration;
using shell::TjxPluginManager;

namespace {

// QDataStream writes the high byte first on every machine, so the bytes are turned round: 1
// becomes 01 00 00 00.
QByteArray le32(quint32 value)
{
    QByteArray bytes;
    QDataStream(&bytes, QIODevice::WriteOnly) << value;
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

// The low byte comes first: 0x4054 becomes 54 40.
QByteArray le16(quint16 value)
{
    return QByteArray(1, char(value & 0xFF)) + char(value >> 8);
}

QByteArray u8(int value)
{
    return QByteArray(1, char(value));
}

// The length counts UTF-8 bytes, not characters, and no terminator follows. An empty text is four
// zero bytes.
QByteArray text(const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    return le32(quint32(bytes.size())) + bytes;
}

} // namespace

// Each test makes its own TjxPluginManager, so no registrations or menu nodes pass from one test
// to the next. The expected file contents are put together by the small helpers above and not by
// the manager's own writer, so a mistake made alike in its reading and writing still shows.
class tst_PluginManager : public QObject {
    Q_OBJECT
private slots:
    void commandPluginGetsTheDefaults();
    void tabPagePluginIsNeverACommonToolNorUnloaded();
    void librariesThatAreNotPluginsAreRefused_data();
    void librariesThatAreNotPluginsAreRefused();
    void sameNameTwiceIsRegisteredTwice();
    void libraryIsFreedAfterARunButNotAfterOptions();
    void removingACommandDropsItAndItsNode();
    void removingATabPagePluginOnlyMarksIt();
    void fileBytesAreTheAgreedLayout();
    void removedRecordsAreDroppedOnReading();
    void aNodeOfAPluginStoredAfterTheTreeIsWrittenOnce();
    void emptyTreeGivesNoPlugins();
    void truncatedFileKeepsWholeRecordsAndIsCopiedAside();
    void missingLibraryIsKeptDisabled();
    void installedPluginsAreRegisteredOnce();
};

// Pins what a registration holds after a plain command plug-in was read, including the values the
// user may change later.
void tst_PluginManager::commandPluginGetsTheDefaults()
{
    TjxPluginManager manager;
    QCOMPARE(manager.RegisterPlugin(plugintest::commandPlugin()), PluginRegisterResult::Registered);
    QCOMPARE(manager.Count(), 1);
    const PluginRegistration& r = manager.GetRegistration(0);
    QCOMPARE(r.Name, QStringLiteral("Test Command"));
    QCOMPARE(r.Description, QStringLiteral("Lists tables and runs queries"));
    QCOMPARE(r.MenuCaption, QStringLiteral("&Test Command"));
    QCOMPARE(r.FileName, plugintest::commandPlugin());
    QVERIFY(r.CommonTool);
    QVERIFY(r.ToolbarButton);
    QVERIFY(r.UnloadAfterRun);
    QVERIFY(!r.HasOptions);
    QCOMPARE(r.PluginKind, quint16(ORV_PLUGIN_KIND_COMMAND));
    QCOMPARE(r.EditorKinds, quint16(0));
    QCOMPARE(r.OptionsCaption, QString());
    QVERIFY(r.Enabled);
    QVERIFY(!r.Removed);
    // The library had to be loaded to read its name and texts, but it is not kept loaded
    // afterwards.
    QVERIFY(!r.isLoaded());
    // -1 stands for a plug-in without an image; a real index points into the manager's Images().
    QCOMPARE(r.ImageIndex, -1);
    // Names are compared without regard to case.
    QVERIFY(manager.IsRegistered(QStringLiteral("test command")));
}

void tst_PluginManager::tabPagePluginIsNeverACommonToolNorUnloaded()
{
    TjxPluginManager manager;
    QCOMPARE(manager.RegisterPlugin(plugintest::pagePlugin()), PluginRegisterResult::Registered);
    const PluginRegistration& r = manager.GetRegistration(0);
    QCOMPARE(r.PluginKind, quint16(ORV_PLUGIN_KIND_TAB_PAGE));
    // The plug-in left both at the host's default of 1.
    QVERIFY(!r.CommonTool);
    // A page lives on in its window after the call that created it, so its code must stay loaded;
    // the host overrules the default.
    QVERIFY(!r.UnloadAfterRun);
    // The kinds are a mask with one bit for each object kind. The file test shows this plug-in's
    // mask as 0x000C, two bits: tables and views.
    QVERIFY(r.servesKind(ORV_PLUGIN_OBJECT_TABLE));
    QVERIFY(r.servesKind(ORV_PLUGIN_OBJECT_VIEW));
    QVERIFY(!r.servesKind(ORV_PLUGIN_OBJECT_PROCEDURE));
    // The mask has 16 bits, for kinds 0 to 15. Kind 16 has no bit and must give false, not wrap
    // round to another kind's bit.
    QVERIFY(!r.servesKind(16));
    // Flags and key share one 16-bit code: 0x4000 for Ctrl, 0x2000 for Shift and 0x50 for P make
    // the 0x6050 found in the file.
    QCOMPARE(r.OptionsShortCut, quint16(ORV_SHORTCUT_CTRL | ORV_SHORTCUT_SHIFT | 'P'));
    // Its image came through the optional export.
    QCOMPARE(r.ImageIndex, 0);
    // Decoding the bytes shows that a real image was stored, not just an index.
    QVERIFY(!QImage::fromData(manager.Images().at(0)).isNull());
}

void tst_PluginManager::librariesThatAreNotPluginsAreRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<PluginRegisterResult>("result");
    // This library loads, but without the full set of exports it is no plug-in. The next two rows
    // fail earlier: one has no file, the other has a file the system cannot load.
    QTest::newRow("two exports only") << plugintest::notPlugin() << PluginRegisterResult::NotPlugin;
    QTest::newRow("missing file") << QStringLiteral("/nonexistent/none.vxl") << PluginRegisterResult::FileMissing;
    QTest::newRow("not a library") << QStringLiteral(ORV_TEST_TEXT_FILE) << PluginRegisterResult::LoadFailed;
}

void tst_PluginManager::librariesThatAreNotPluginsAreRefused()
{
    QFETCH(QString, file);
    QFETCH(PluginRegisterResult, result);
    TjxPluginManager manager;
    QCOMPARE(manager.RegisterPlugin(file), result);
    // A refusal leaves no half-made registration behind.
    QCOMPARE(manager.Count(), 0);
}

// The manager itself lets a plug-in in twice. A name is therefore no safe handle, as IndexOfName
// gives the first match; the key is what tells the two apart.
void tst_PluginManager::sameNameTwiceIsRegisteredTwice()
{
    TjxPluginManager manager;
    QCOMPARE(manager.RegisterPlugin(plugintest::commandPlugin()), PluginRegisterResult::Registered);
    QCOMPARE(manager.RegisterPlugin(plugintest::commandPlugin()), PluginRegisterResult::Registered);
    QCOMPARE(manager.Count(), 2);
    QCOMPARE(manager.IndexOfName(QStringLiteral("TEST COMMAND")), 0);
    QVERIFY(manager.GetRegistration(0).key != manager.GetRegistration(1).key);
}

void tst_PluginManager::libraryIsFreedAfterARunButNotAfterOptions()
{
    plugintest::Report report;
    TjxPluginManager manager;
    QCOMPARE(manager.RegisterPlugin(plugintest::commandPlugin()), PluginRegisterResult::Registered);
    // The id -1 and the empty name stand for a run without a database or object.
    QVERIFY(manager.ExecutePlugin(nullptr, -1, 0, QString()));
    QVERIFY(!manager.GetRegistration(0).isLoaded());
    QVERIFY(manager.ExecutePlugin(nullptr, -1, 0, QString()));
    // Freed in between: the library's counter started again.
    QCOMPARE(report.lines().filter(QStringLiteral("run ")), QStringList({"run 1", "run 1"}));
    QCOMPARE(report.line(QStringLiteral("context")), QStringLiteral("-1 [] Test Command"));
    QCOMPARE(report.line(QStringLiteral("reserved")), QStringLiteral("1"));
    QCOMPARE(report.line(QStringLiteral("unknown")), QStringLiteral("1 0 1 1"));

    // Drops the first two runs from the report, so that the count below sees only the runs after
    // the options call.
    report.clear();
    // Opening the options keeps the library loaded from then on, even though UnloadAfterRun is
    // set. Its run counter then goes on to 2 instead of starting again at 1.
    QVERIFY(manager.ExecuteOptions(0));
    QVERIFY(manager.GetRegistration(0).isLoaded());
    QVERIFY(manager.ExecutePlugin(nullptr, -1, 0, QString()));
    QVERIFY(manager.ExecutePlugin(nullptr, -1, 0, QString()));
    QVERIFY(manager.GetRegistration(0).isLoaded());
    QCOMPARE(report.lines().filter(QStringLiteral("run ")), QStringList({"run 1", "run 2"}));
    QCOMPARE(report.line(QStringLiteral("options")), QStringLiteral("1"));
    QCOMPARE(shell::OpenPluginHandleCount(), 0);
}

void tst_PluginManager::removingACommandDropsItAndItsNode()
{
    TjxPluginManager manager;
    QCOMPARE(manager.RegisterPlugin(plugintest::commandPlugin()), PluginRegisterResult::Registered);
    PluginRegistration& r = manager.GetRegistration(0);
    // Copied now, because r refers to the registration that is deleted below and must not be used
    // afterwards.
    const quint64 key = r.key;
    kito::TkitoMemoryNode* folder = manager.AddTreeItem(nullptr, {true, QStringLiteral("Tools"), nullptr});
    // The node points straight at the registration. It has to go together with it, or the tree
    // would keep a pointer to something deleted.
    manager.AddTreeItem(folder, {false, r.Name, &r});
    QVERIFY(manager.FindTreeNode(&r));
    manager.DeleteRegistration(&r);
    QCOMPARE(manager.Count(), 0);
    QVERIFY(!manager.FindByKey(key));
    // Only the plug-in's node is taken out; its folder stays in the tree, though it is now empty.
    QCOMPARE(folder->ChildCount(), 0);
    QCOMPARE(manager.MenuTree().Count(), 1);
    // A menu item holding the key now finds nothing to run.
    QVERIFY(!manager.ExecutePlugin(nullptr, -1, manager.IndexOfKey(key), QString()));
}

// The library of a tab page stays loaded and may still have pages open, so its registration is
// kept and marked. The record is dropped when the stored list is next read, as
// removedRecordsAreDroppedOnReading shows.
void tst_PluginManager::removingATabPagePluginOnlyMarksIt()
{
    TjxPluginManager manager;
    QCOMPARE(manager.RegisterPlugin(plugintest::pagePlugin()), PluginRegisterResult::Registered);
    manager.DeletePlugin(0);
    QCOMPARE(manager.Count(), 1);
    QVERIFY(manager.GetRegistration(0).Removed);
}

void tst_PluginManager::fileBytesAreTheAgreedLayout()
{
    TjxPluginManager manager;
    QCOMPARE(manager.RegisterPlugin(plugintest::commandPlugin()), PluginRegisterResult::Registered);
    QCOMPARE(manager.RegisterPlugin(plugintest::pagePlugin()), PluginRegisterResult::Registered);
    // Changes two values away from their defaults, so the bytes prove that the user's settings are
    // stored and not the plug-in's own.
    PluginRegistration& command = manager.GetRegistration(0);
    command.ToolbarButton = false;
    command.MenuShortCut = ORV_SHORTCUT_CTRL | 'T';
    // A folder named "-" with a child checks that the caption has no special meaning in the file:
    // it is stored like any other folder.
    kito::TkitoMemoryNode* separator = manager.AddTreeItem(nullptr, {true, QStringLiteral("-"), nullptr});
    manager.AddTreeItem(separator, {false, command.Name, &command});

    // A record is the file, name and description, the common tool byte, the kinds mask, the menu
    // caption and shortcut, the options caption and shortcut, and the plug-in kind, then five flag
    // bytes. The last two match UnloadAfterRun and Removed: 1 and 0 here.
    const QByteArray commandRecord = text(plugintest::commandPlugin()) + text("Test Command")
        + text("Lists tables and runs queries") + u8(1) + le16(0) + text("&Test Command") + le16(0x4054)
        + text("") + le16(0) + le16(0)
        + u8(0) /*HasOptions*/ + u8(1) /*Enabled*/ + u8(0) /*ToolbarButton*/ + u8(1) + u8(0);
    // The same layout for the tab page: no common tool, mask 0x000C, kind 1, and not unloaded
    // after a run.
    const QByteArray pageRecord = text(plugintest::pagePlugin()) + text("Test Page")
        + text("A page in table and view windows") + u8(0) + le16(0x000C) + text("Test &Page") + le16(0)
        + text("Test Page Options") + le16(0x6050) + le16(1) + u8(1) + u8(1) + u8(1) + u8(0) + u8(0);
    // A node is its child count, text length, folder byte and text. That is why a zero byte is
    // inserted at position 4, between the length and the words of text("Test Command"). A
    // plug-in's record follows its node directly. The records after the tree have no count in
    // front, so they run on to the end of the data.
    const QByteArray expected = le32(1)                                    // top-level nodes
                                + le32(1) + le32(1) + u8(1) + "-"          // the folder "-", one child
                                + le32(0) + text("Test Command").insert(4, u8(0)) + commandRecord
                                + pageRecord;                              // after the tree
    QCOMPARE(manager.SaveToBytes(), expected);

    // Read back, written again: the same bytes.
    TjxPluginManager reread;
    // An empty answer means there was nothing to warn about.
    QCOMPARE(reread.LoadFromBytes(expected), QString());
    QCOMPARE(reread.Count(), 2);
    QCOMPARE(reread.SaveToBytes(), expected);
    QCOMPARE(reread.GetRegistration(0).MenuShortCut, quint16(0x4054));
    QVERIFY(reread.GetRegistration(1).isTabPage());
}

void tst_PluginManager::removedRecordsAreDroppedOnReading()
{
    TjxPluginManager manager;
    QCOMPARE(manager.RegisterPlugin(plugintest::commandPlugin()), PluginRegisterResult::Registered);
    QCOMPARE(manager.RegisterPlugin(plugintest::commandPlugin()), PluginRegisterResult::Registered);
    QCOMPARE(manager.RegisterPlugin(plugintest::pagePlugin()), PluginRegisterResult::Registered);
    // Both commands come from the same library, so one is renamed to tell which of them survived.
    manager.GetRegistration(1).Name = QStringLiteral("Kept");
    manager.AddTreeItem(nullptr, {false, QStringLiteral("Gone"), &manager.GetRegistration(0)});
    manager.AddTreeItem(nullptr, {false, QStringLiteral("Kept"), &manager.GetRegistration(1)});
    // Marks a command that has a node in the tree; the tab page marked next has none and is
    // written after the tree. Both places must drop what is marked.
    manager.GetRegistration(0).Removed = true;
    manager.DeletePlugin(2); // a tab page: marked only
    TjxPluginManager reread;
    QCOMPARE(reread.LoadFromBytes(manager.SaveToBytes()), QString());
    QCOMPARE(reread.Count(), 1);
    QCOMPARE(reread.GetName(0), QStringLiteral("Kept"));
    // The node of the dropped command is gone as well, so the menu has no item left without a
    // plug-in.
    QCOMPARE(reread.MenuTree().Count(), 1);
    // The node must point into the new manager's own list, not back to the one that was saved.
    QCOMPARE(TjxPluginManager::Item(reread.MenuTree().Root()->Child(0))->Registration, &reread.GetRegistration(0));
}

// A node of the menu tree may hold a plug-in that is no common tool or a tab page, which are
// otherwise written after the tree: the list then holds it once, and what is saved reads back to
// the same list and the same bytes.
void tst_PluginManager::aNodeOfAPluginStoredAfterTheTreeIsWrittenOnce()
{
    const QByteArray record = text(plugintest::pagePlugin()) + text("Test Page") + text("") + u8(0) /*CommonTool*/
        + le16(0x000C) + text("") + le16(0) + text("") + le16(0) + le16(1) /*a tab page*/
        + u8(0) + u8(1) + u8(1) + u8(0) + u8(0);
    // One top-level node without children, with the tab page's record directly behind it and
    // nothing after the tree.
    const QByteArray stored = le32(1) + le32(0) + text("Page").insert(4, u8(0)) + record;
    TjxPluginManager read;
    QCOMPARE(read.LoadFromBytes(stored), QString());
    // A record taken once for the node and once more for the list after the tree would give 2
    // here, and one more with every save.
    QCOMPARE(read.Count(), 1);
    const QByteArray written = read.SaveToBytes();
    QCOMPARE(written, stored);
    TjxPluginManager again;
    QCOMPARE(again.LoadFromBytes(written), QString());
    QCOMPARE(again.Count(), 1);
    QCOMPARE(again.MenuTree().Count(), 1);
    QCOMPARE(again.SaveToBytes(), written);
}

void tst_PluginManager::emptyTreeGivesNoPlugins()
{
    TjxPluginManager manager;
    QCOMPARE(manager.RegisterPlugin(plugintest::commandPlugin()), PluginRegisterResult::Registered);
    // Four zero bytes are a tree with no nodes. Loading replaces what the manager held, so the
    // plug-in registered before is gone.
    QCOMPARE(manager.LoadFromBytes(le32(0)), QString());
    QCOMPARE(manager.Count(), 0);
    QCOMPARE(manager.MenuTree().Count(), 0);
}

void tst_PluginManager::truncatedFileKeepsWholeRecordsAndIsCopiedAside()
{
    TjxPluginManager manager;
    // Two commands with nodes in the tree and, below, two tab pages after it: the whole file holds
    // four plug-ins and two nodes.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(manager.RegisterPlugin(plugintest::commandPlugin()), PluginRegisterResult::Registered);
        manager.AddTreeItem(nullptr, {false, QStringLiteral("Item %1").arg(i), &manager.GetRegistration(i)});
    }
    QCOMPARE(manager.RegisterPlugin(plugintest::pagePlugin()), PluginRegisterResult::Registered);
    QCOMPARE(manager.RegisterPlugin(plugintest::pagePlugin()), PluginRegisterResult::Registered);
    const QByteArray whole = manager.SaveToBytes();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Plugins.dat"));
    // How many bytes are missing at the end, and how many plug-ins and nodes must still be read.
    struct Cut {
        int bytesOff;
        int plugins;
        int nodes;
    };
    // Cut in the last record after the tree; cut inside the second node's text.
    const int secondNode = int(whole.indexOf("Item 1")) + 2;
    // The first cut takes the five flag bytes of the last tab page, leaving 3 plug-ins and both
    // nodes. The second keeps the file up to the "It" of "Item 1", so only the first node and its
    // plug-in are whole, and the tab pages behind the tree are lost.
    for (const Cut cut : {Cut{5, 3, 2}, Cut{int(whole.size()) - secondNode, 1, 1}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(whole.left(whole.size() - cut.bytesOff));
        file.close();
        TjxPluginManager reread;
        // LoadPlugins keeps what it could read, answers with a warning, and puts a copy of the
        // damaged file beside it.
        const QString warning = reread.LoadPlugins(path);
        QVERIFY2(warning.contains(QStringLiteral("damaged")), qPrintable(warning));
        QCOMPARE(reread.Count(), cut.plugins);
        QCOMPARE(reread.MenuTree().Count(), cut.nodes);
        const QStringList copies = QDir(dir.path()).entryList({QStringLiteral("Plugins.dat.damaged-*")});
        QCOMPARE(copies.size(), 1);
        // Removed so that the next cut again finds exactly one copy.
        QVERIFY(QFile::remove(dir.filePath(copies.first())));
    }
}

void tst_PluginManager::missingLibraryIsKeptDisabled()
{
    TjxPluginManager manager;
    QCOMPARE(manager.RegisterPlugin(plugintest::commandPlugin()), PluginRegisterResult::Registered);
    // Pointing the registration elsewhere after it was made gives the same state as a library
    // deleted between two starts.
    manager.GetRegistration(0).FileName = QStringLiteral("/nonexistent/gone.vxl");
    manager.AddTreeItem(nullptr, {false, QStringLiteral("Gone"), &manager.GetRegistration(0)});
    TjxPluginManager reread;
    // The file itself is sound, so there is no warning; the missing library is told through
    // LoadProblems instead.
    QCOMPARE(reread.LoadFromBytes(manager.SaveToBytes()), QString());
    // The record stays, so the plug-in's settings and its place in the menu are not lost while the
    // library is away.
    QCOMPARE(reread.Count(), 1);
    QVERIFY(!reread.GetRegistration(0).Enabled);
    // It is named, with its file and why.
    QCOMPARE(reread.LoadProblems().size(), 1);
    QVERIFY2(reread.LoadProblems().first().startsWith(
                 QStringLiteral("The plug-in \"Test Command\" (/nonexistent/gone.vxl) cannot be loaded: Cannot load")),
             qPrintable(reread.LoadProblems().first()));
    // A disabled plug-in refuses to run and does not try to load its library again.
    QVERIFY(!reread.ExecutePlugin(nullptr, -1, 0, QString()));
}

void tst_PluginManager::installedPluginsAreRegisteredOnce()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const auto install = [&folder](const QString& from, const QString& name) {
        return QFile::copy(from, folder.filePath(name));
    };
    // The command is copied first but its name sorts after the tab page's, so the order found
    // below comes from the names and not from the copying.
    QVERIFY(install(plugintest::commandPlugin(), QStringLiteral("b_command.vxl")));
    QVERIFY(install(plugintest::pagePlugin(), QStringLiteral("a_page.vxl")));
    // A library that is no plug-in is passed over without stopping the others. The next file holds
    // a good plug-in, but its ending keeps it from being looked at.
    QVERIFY(install(plugintest::notPlugin(), QStringLiteral("c_broken.vxl")));
    QVERIFY(install(plugintest::commandPlugin(), QStringLiteral("readme.txt")));

    TjxPluginManager manager;
    // The answer is the number of plug-ins added by this call, not the number registered in all.
    QCOMPARE(manager.RegisterInstalledPlugins(folder.path()), 2);
    QCOMPARE(manager.Count(), 2);
    QCOMPARE(QFileInfo(manager.GetRegistration(0).FileName).fileName(), QStringLiteral("a_page.vxl"));
    // The command stands in the menu; the tab page is built into windows and has no item.
    const kito::TkitoMemoryNode* root = manager.MenuTree().Root();
    QCOMPARE(root->ChildCount(), 1);
    QCOMPARE(TjxPluginManager::Item(root->Child(0))->Caption, QStringLiteral("Test Command"));
    QCOMPARE(TjxPluginManager::Item(root->Child(0))->Registration, &manager.GetRegistration(1));
    // What is registered already is not registered again.
    QCOMPARE(manager.RegisterInstalledPlugins(folder.path()), 0);
    QCOMPARE(manager.Count(), 2);
    // A folder that does not exist counts as one with nothing in it.
    QCOMPARE(manager.RegisterInstalledPlugins(folder.filePath(QStringLiteral("missing"))), 0);
}

QTEST_GUILESS_MAIN(tst_PluginManager)
#include "tst_PluginManager.moc"
