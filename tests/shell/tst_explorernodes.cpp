// The explorer's database nodes beyond connecting: the "System objects" node, red system
// names, re-ordering databases by drag and drop, dropped database files, the Register Database
// dialog's save, logging and data pages, and the window's texts from the message file.
#include "shell/ExplorerTreeModel.h"
#include "shell/MessageFile.h"
#include "shell/ui/ExplorerAssistantPane.h"
#include "shell/ui/ExplorerForm.h"
#include "shell/ui/TRegisterDBForm.h"

#include "kito/ui/TkitoDirectoryEdit.h"
#include "kito/ui/TkitoFilenameEdit.h"
#include "model/MemoryPasswordStore.h"
#include "model/Options.h"
#include "model/TjxRegisteredDatabases.h"

#include "ExplorerTestSupport.h"

#include "support/FileBoxAnswer.h"
#include "support/TempDatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QLabel>
#include <QtTest>

using namespace shell;
using explorertest::childNamed;
using model::TjxDatabase;

namespace {

// Three user tables, so every count of 3 in the tests below comes from here and a new table
// changes them. The quoted name keeps its lower case in Firebird, which gives a user's table that
// looks like a system one except for its case.
const char* const Schema = R"SQL(
CREATE TABLE CUSTOMER (ID INTEGER NOT NULL PRIMARY KEY);
CREATE TABLE "rdb$lower" (ID INTEGER);
CREATE TABLE PRODUCTS (ID INTEGER);
)SQL";

// Restores the option on every way out of a test.
struct SeparateSystemObjectsGuard {
    // The initialiser runs before the constructor's body, so the old value is read before the new
    // one is written. A test may change the option again later; the destructor still puts back the
    // value from before the guard.
    bool previous = model::GlobalOptions().SeparateSystemObjects;
    explicit SeparateSystemObjectsGuard(bool value) { model::GlobalOptions().SeparateSystemObjects = value; }
    ~SeparateSystemObjectsGuard() { model::GlobalOptions().SeparateSystemObjects = previous; }
};

// The message file is one global object, so a file left open would reach into later tests. Closing
// it in a destructor also covers the early return that a failed QVERIFY or QCOMPARE makes.
struct MessageFileGuard {
    ~MessageFileGuard() { GlobalMessageFile().close(); }
};

// Makes a page of the dialog current, so that visibility checks see only its own rules.
void showPage(QWidget& dialog, const QString& caption)
{
    // The first tab widget found in the dialog is taken and used unchecked, so the dialog must
    // have one. A caption that matches no tab leaves the current page as it is.
    auto* pages = dialog.findChild<QTabWidget*>();
    for (int i = 0; i < pages->count(); ++i) {
        if (pages->tabText(i) == caption)
            pages->setCurrentIndex(i);
    }
}

} // namespace

// Qt Test runs initTestCase first and then the other slots in the order they are declared. The
// temporary folder, the database file and the password store are shared between slots, while each
// test builds its own registrations and its own form or dialog.
class TestExplorerNodes : public QObject {
    Q_OBJECT
private:
    // Holds the files and folders the tests name by path, such as the log files and the language
    // file. QTemporaryDir removes it with its contents when the test object is destroyed.
    QTemporaryDir m_home;
    // A pointer because the database is made in initTestCase, after the home folder is set and
    // where a failure can be reported.
    std::unique_ptr<testsupport::TempDatabase> m_file;
    // Outlives the registrations of every test that uses it. The remembered password test takes a
    // store of its own, since it makes the store fail.
    model::MemoryPasswordStore m_passwords;

    std::unique_ptr<model::TjxRegisteredDatabases> makeDatabases()
    {
        return explorertest::makeRegistrations(m_passwords);
    }

    // Turns on system tables and the folders below a table, which the node counts depend on. The
    // reference must stay good while more registrations are added: the drag test keeps using the
    // first one after adding two others.
    TjxDatabase& addDatabase(model::TjxRegisteredDatabases& databases, const QString& alias, const QString& path)
    {
        TjxDatabase& database = explorertest::addRegistration(databases, alias, path);
        database.settings().showSystemTables = true;
        database.settings().showTableSubobjects = true;
        return database;
    }

private slots:
    void initTestCase()
    {
        // Set before any registration or form exists, so that code looking up the variable finds
        // the temporary folder and not the home of whoever runs the tests.
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        m_file = std::make_unique<testsupport::TempDatabase>(QString::fromUtf8(Schema));
        // A failure here makes Qt Test skip the remaining slots, so they can use the file without
        // checking it again.
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
    }

    void systemObjectsGoUnderTheirOwnNode()
    {
        // The option has to be on before the database is connected, because connecting builds the
        // groups and the system node.
        SeparateSystemObjectsGuard option(true);
        auto databases = makeDatabases();
        TjxDatabase& database = addDatabase(*databases, QStringLiteral("Shop"), m_file->path());
        TInspectorForm form(*databases);
        form.InitExplorer();
        ExplorerTreeModel& model = form.treeModel();
        QVERIFY(!model.GetSystemNode(&database)); // not while disconnected
        QVERIFY(form.ConnectDatabase(&database));

        // Eleven groups (Firebird 3's functions and packages after the nine), then the system node.
        ExplorerNode* databaseNode = model.FindDatabaseNode(&database);
        QCOMPARE(databaseNode->childCount(), 12);
        QCOMPARE(databaseNode->child(9)->caption, QStringLiteral("Functions"));
        QCOMPARE(databaseNode->child(10)->caption, QStringLiteral("Packages"));
        ExplorerNode* systemNode = model.GetSystemNode(&database);
        QCOMPARE(systemNode, databaseNode->child(11));
        QCOMPARE(systemNode->caption, QStringLiteral("System objects"));
        QCOMPARE(systemNode->image, int(ExplorerImage::Folder));
        QCOMPARE(systemNode->record->database, &database);
        QCOMPARE(systemNode->child(2)->caption, QStringLiteral("Trigggers"));

        // The built-in role goes with the system objects, not into the user's roles.
        QCOMPARE(systemNode->child(3)->caption, QStringLiteral("Roles"));
        QVERIFY(childNamed(systemNode->child(3), QStringLiteral("RDB$ADMIN")));
        // Group 8 holds the roles. Schema creates none and the built-in one is in the system
        // folder, so nothing is left for it.
        QCOMPARE(model.GetGroupNode(&database, 8)->childCount(), 0);

        // The user's tables stay in the group, without system tables; the system tables go
        // under "System objects" / "Tables" and get no sub-object folders.
        ExplorerNode* tables = model.GetGroupNode(&database, 1);
        QCOMPARE(tables->childCount(), 3);
        ExplorerNode* systemTables = systemNode->child(1);
        // A lower bound and not an exact number, because the count of system tables differs
        // between Firebird versions. The exact count is taken at run time for the comparisons
        // further down.
        QVERIFY(systemTables->childCount() > 20);
        ExplorerNode* relations = childNamed(systemTables, QStringLiteral("RDB$RELATIONS"));
        QVERIFY(relations);
        QCOMPARE(relations->childCount(), 0);
        // Both tables are read with the same settings, so 4 folders here against 0 for the system
        // table shows that the folders depend on the kind of table.
        QCOMPARE(childNamed(tables, QStringLiteral("CUSTOMER"))->childCount(), 4);

        // Reloading the tables empties the system folder first: no doubles.
        const int systemCount = systemTables->childCount();
        // After the reload the nodes are looked up again through the model, and the pointers taken
        // before it are not used any more.
        model.ReloadGroup(model::ObjectKind::Table, &database);
        QCOMPARE(model.GetSystemNode(&database)->child(1)->childCount(), systemCount);
        QCOMPARE(model.GetGroupNode(&database, 1)->childCount(), 3);
        // Kinds listed only under their table have no group of their own: nothing is read, and
        // the groups stay as they are.
        for (const model::ObjectKind kind : {model::ObjectKind::Index, model::ObjectKind::Column})
            model.ReloadGroup(kind, &database);
        QCOMPARE(model.GetGroupNode(&database, 1)->childCount(), 3);

        // Turning the option off takes the node away and puts the system tables in the group.
        model::GlobalOptions().SeparateSystemObjects = false;
        // Changing the option does not alter the tree by itself; this call applies it while the
        // database stays connected. With 50 system tables, for example, the group would then show
        // 3 + 50 = 53 nodes.
        form.RebuildSystemNodes();
        QCOMPARE(model.FindDatabaseNode(&database)->childCount(), 11);
        QVERIFY(!model.FindSystemNode(&database));
        QCOMPARE(model.GetGroupNode(&database, 1)->childCount(), 3 + systemCount);
        // Shown with the system tables, the built-in role is in the group then.
        QVERIFY(childNamed(model.GetGroupNode(&database, 8), QStringLiteral("RDB$ADMIN")));
        // The setting takes effect when a group is read again, hence the reload. It is named after
        // tables but also decides whether the built-in role is listed.
        database.settings().showSystemTables = false;
        model.ReloadGroup(model::ObjectKind::Role, &database);
        QCOMPARE(model.GetGroupNode(&database, 8)->childCount(), 0);
        QVERIFY(form.DisconnectDatabase(&database, true));
    }

    void systemTableNamesAreDrawnRed()
    {
        // With the option off, system and user tables share one group, so a single parent node
        // serves for all three names.
        SeparateSystemObjectsGuard option(false);
        auto databases = makeDatabases();
        TjxDatabase& database = addDatabase(*databases, QStringLiteral("Shop"), m_file->path());
        TInspectorForm form(*databases);
        form.InitExplorer();
        QVERIFY(form.ConnectDatabase(&database));
        ExplorerTreeModel& model = form.treeModel();
        ExplorerNode* tables = model.GetGroupNode(&database, 1);
        // A name that is not found counts as not red. The group node is captured once, which holds
        // as long as the tables are not reloaded.
        auto isRed = [&](const QString& name) {
            ExplorerNode* node = childNamed(tables, name);
            return node && model.data(model.indexOf(node), ExplorerTreeModel::RedRole).toBool();
        };
        QVERIFY(isRed(QStringLiteral("RDB$RELATIONS")));
        // The prefix has to be matched with its case: this is a user's table although its name
        // begins with the same letters.
        QVERIFY(!isRed(QStringLiteral("rdb$lower")));
        QVERIFY(!isRed(QStringLiteral("CUSTOMER")));
        // The view shows the red colour; a sub-object of a table is not an object-level node.
        const QModelIndex relations = model.indexOf(childNamed(tables, QStringLiteral("RDB$RELATIONS")));
        // An index belongs to the model that made it, so the path is built again by rows in the
        // view's own model: row 0 is the one database, row 1 its tables group, and then the row of
        // the table itself.
        auto* view = form.objectsTree().model();
        QCOMPARE(view->data(view->index(relations.row(), 0, view->index(1, 0, view->index(0, 0))), Qt::ForegroundRole)
                     .value<QColor>(),
                 QColor(Qt::red));
        QVERIFY(form.DisconnectDatabase(&database, true));
    }

    void databasesAreReorderedByDragAndDrop()
    {
        auto databases = makeDatabases();
        TjxDatabase& first = addDatabase(*databases, QStringLiteral("First"), m_file->path());
        TjxDatabase& second = addDatabase(*databases, QStringLiteral("Second"), m_file->path());
        TjxDatabase& third = addDatabase(*databases, QStringLiteral("Third"), m_file->path());
        TInspectorForm form(*databases);
        form.InitExplorer();
        ExplorerTreeModel& model = form.treeModel();
        // Row and column -1 mean a drop on the target item itself, in Qt's convention. The indexes
        // are made anew for every drop because a move shifts the rows. The caller owns the mime
        // data, so it goes into a unique_ptr.
        auto drop = [&](TjxDatabase* moved, TjxDatabase* target) {
            std::unique_ptr<QMimeData> data(model.mimeData({model.indexOf(model.FindDatabaseNode(moved))}));
            return model.dropMimeData(data.get(), Qt::CopyAction, -1, -1,
                                      model.indexOf(model.FindDatabaseNode(target)));
        };
        // Joins the tree's captions and the registered aliases into one text, so that one
        // comparison shows whether both lists moved together.
        auto order = [&] {
            QStringList tree;
            QStringList registered;
            for (int i = 0; i < model.root().childCount(); ++i)
                tree << model.root().child(i)->caption;
            for (int i = 0; i < databases->Count(); ++i)
                registered << databases->Get(i).settings().alias;
            return tree.join(QLatin1Char(' ')) + QStringLiteral(" | ") + registered.join(QLatin1Char(' '));
        };
        // A dropped database goes in front of its target, so First Second Third becomes Third
        // First Second.
        QVERIFY(drop(&third, &first));
        QCOMPARE(order(), QStringLiteral("Third First Second | Third First Second"));
        // Moving down shifts the target: taking Third out of Third First Second leaves Second at
        // position 1 instead of 2, and Third goes in front of it there. Using the old position
        // would put it last.
        QVERIFY(drop(&third, &second));
        QCOMPARE(order(), QStringLiteral("First Third Second | First Third Second"));
        // Onto its own successor: nothing moves.
        QVERIFY(!drop(&first, &third));
        QCOMPARE(order(), QStringLiteral("First Third Second | First Third Second"));

        // With a database hidden the positions of tree and list differ; identity still holds.
        form.HideDisconnected(true);
        QVERIFY(form.ConnectDatabase(&second));
        QVERIFY(form.ConnectDatabase(&first));
        QCOMPARE(model.root().childCount(), 2);
        // The tree shows First Second while the list holds First Third Second, so the dragged
        // database is at row 1 in one and at position 2 in the other. Moved by identity, the list
        // becomes Second First Third, with the hidden one keeping its place after First.
        QVERIFY(drop(&second, &first));
        QCOMPARE(order(), QStringLiteral("Second First | Second First Third"));
        QCOMPARE(model.FindDatabaseNode(&second)->database(), &second);

        // A group cannot be dropped onto another database, and a stale drag is refused.
        const QModelIndex tables = model.indexOf(model.GetGroupNode(&first, 1));
        // The drag data is made while its database is connected and is used again after the
        // disconnect, when the group it was taken from can no longer be a valid source.
        std::unique_ptr<QMimeData> group(model.mimeData({tables}));
        QVERIFY(!model.canDropMimeData(group.get(), Qt::CopyAction, -1, -1,
                                       model.indexOf(model.FindDatabaseNode(&second))));
        QVERIFY(form.DisconnectDatabase(&first, true));
        QVERIFY(!model.dropMimeData(group.get(), Qt::CopyAction, -1, -1,
                                    model.indexOf(model.FindDatabaseNode(&second))));
        QVERIFY(form.DisconnectDatabase(&second, true));
    }

    void droppedFilesConnectOrRegister()
    {
        auto databases = makeDatabases();
        TjxDatabase& shop = addDatabase(*databases, QStringLiteral("Shop"), m_file->path());
        TInspectorForm form(*databases);
        QStringList asked;
        // Stands in for the real dialog: it notes the values it was called with and returns null,
        // which the form takes as a cancelled dialog.
        form.setRegisterDialog([&](const QStringList& values) {
            asked << values;
            return std::unique_ptr<TjxDatabase>();
        });
        form.InitExplorer();
        // Neither this file nor the later .gdb one is created on disk. This one is refused before
        // the dialog is called, while the other gets as far as the dialog, so a missing file is
        // not the reason for the refusal.
        QVERIFY(!form.DropDatabaseFile(m_home.filePath(QStringLiteral("notes.txt"))));
        QVERIFY(asked.isEmpty());
        // The path is already registered, so the existing registration is connected and the dialog
        // is not asked. The comparison of the asked values at the end would show a call made here.
        QVERIFY(form.DropDatabaseFile(m_file->path()));
        QVERIFY(shop.IsConnected());
        const QString other = m_home.filePath(QStringLiteral("other.gdb"));
        QVERIFY(!form.DropDatabaseFile(other)); // the dialog was cancelled
        QCOMPARE(asked, QStringList{other});
        QVERIFY(form.DisconnectDatabase(&shop, true));
    }

    void registrationPagesRoundTrip()
    {
        auto databases = makeDatabases();
        TjxDatabase& database = addDatabase(*databases, QStringLiteral("Shop"), m_file->path());
        const QString folder = m_home.filePath(QStringLiteral("made/for/export"));
        // The paths all differ, so two boxes mixed up would show in the comparison. The interval
        // of 17 and the trim option set to false differ from the dialog's defaults of 1 and true,
        // so a value that was not loaded shows as well.
        database.settings().metadataFolder = m_home.filePath(QStringLiteral("meta"));
        database.settings().grantTemplatesFolder = m_home.filePath(QStringLiteral("grants"));
        database.settings().quickSaveFolder = m_home.filePath(QStringLiteral("quick"));
        database.settings().quickSaveOn = true;
        database.settings().quickSaveInterval = 17;
        database.settings().metadataLogOn = true;
        database.settings().metadataLogFile = m_home.filePath(QStringLiteral("meta.sql"));
        database.settings().sqlEditorLogFile = m_home.filePath(QStringLiteral("editor.sql"));
        database.settings().useRepository = true;
        database.settings().protectedEdit = true;
        database.settings().trimCharFields = false;
        // A copy and not a reference, because the dialog later stores edited values into the same
        // registration.
        const model::RegistrationSettings before = database.settings();

        TRegisterDBForm dialog(*databases);
        showPage(dialog, QStringLiteral("Logging"));
        dialog.LoadFromDatabase(database);
        QVERIFY(dialog.findChild<QSpinBox*>(QStringLiteral("MinutesE"))->isEnabled());
        QCOMPARE(dialog.findChild<QSpinBox*>(QStringLiteral("MinutesE"))->value(), 17);
        // The dialog is never shown in this test, so isVisible would be false for both boxes.
        // isVisibleTo asks whether a box would appear if the dialog did, which also needs its page
        // to be the current one.
        QVERIFY(dialog.findChild<QLineEdit*>(QStringLiteral("feMetaLog"))->isVisibleTo(&dialog));
        // The editor log is off, so its box is hidden, yet the path set above must still come
        // through the store below.
        QVERIFY(!dialog.findChild<QLineEdit*>(QStringLiteral("feSQLEditorLog"))->isVisibleTo(&dialog));
        TjxDatabase copy;
        dialog.StoreToDatabase(copy);
        model::RegistrationSettings stored = copy.settings();
        // The copy has an identity of its own, which the dialog is not expected to carry over.
        // Levelling it lets the whole settings be compared at once.
        stored.id = before.id;
        QCOMPARE(stored, before);

        // Edited values reach the registration; unticking quick save disables its minutes.
        dialog.findChild<QLineEdit*>(QStringLiteral("ExportDirE"))->setText(QStringLiteral("  ") + folder);
        dialog.findChild<QCheckBox*>(QStringLiteral("cbSQLEditorLog"))->setChecked(true);
        QVERIFY(dialog.findChild<QLineEdit*>(QStringLiteral("feSQLEditorLog"))->isVisibleTo(&dialog));
        dialog.findChild<QCheckBox*>(QStringLiteral("EnableQuickSaveC"))->setChecked(false);
        QVERIFY(!dialog.findChild<QSpinBox*>(QStringLiteral("MinutesE"))->isEnabled());
        dialog.StoreToDatabase(database);
        // The text was set with two blanks in front and the path is stored without them. The
        // password is treated differently and keeps its blanks.
        QCOMPARE(database.settings().exportFolder, folder);
        QVERIFY(database.settings().sqlEditorLogOn);
        QVERIFY(!database.settings().quickSaveOn);
        // None of the three nested folders exists yet, so the missing parents have to be made too.
        TRegisterDBForm::CreateFolders(database.settings());
        QVERIFY(QFileInfo(folder).isDir());
    }

    // The log files and folders are the library's file and folder boxes: their buttons open
    // the dialogs (a save dialog with the log filter, a folder dialog) and the chosen path is
    // what the registration keeps.
    void registerDialogFileBoxesChooseThroughTheirButtons()
    {
        auto databases = makeDatabases();
        TRegisterDBForm dialog(*databases);
        // Shown for real here, because isVisible is checked and the buttons are clicked.
        dialog.show();
        showPage(dialog, QStringLiteral("Logging"));
        // The file box stays hidden until its log is ticked, and its button could not be clicked
        // before that.
        dialog.findChild<QCheckBox*>(QStringLiteral("cbSQLEditorLog"))->setChecked(true);
        auto* log = dialog.findChild<kito::TkitoFilenameEdit*>(QStringLiteral("feSQLEditorLog"));
        QVERIFY(log);
        QVERIFY(log->SideButton() && log->SideButton()->isVisible());
        // The blank in the name must come back as it is, with no quotes added. The file does not
        // exist, which is fine for a save dialog.
        const QString logFile = m_home.filePath(QStringLiteral("chosen log.sql"));
        {
            // The answer has to be in place before the click, since what it noted is read straight
            // after. The block ends its life before the next answer is set up.
            testsupport::FileBoxAnswer answer(logFile);
            QTest::mouseClick(log->SideButton(), Qt::LeftButton);
            QCOMPARE(answer.opened, 1);
            QVERIFY(answer.saving);
            QCOMPARE(answer.nameFilters,
                     QStringList({QStringLiteral("SQL Log Files (*.sql)"), QStringLiteral("All Files (*)")}));
        }
        QCOMPARE(log->text(), logFile);

        showPage(dialog, QStringLiteral("Save Options"));
        auto* quick = dialog.findChild<kito::TkitoDirectoryEdit*>(QStringLiteral("SaveDirE"));
        QVERIFY(quick);
        // Unlike the log file, the folder is created first, so that the folder dialog has an
        // existing one to choose.
        QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("picked")));
        const QString folder = m_home.filePath(QStringLiteral("picked"));
        {
            testsupport::FileBoxAnswer answer(folder);
            QTest::mouseClick(quick->SideButton(), Qt::LeftButton);
            QCOMPARE(answer.opened, 1);
            QVERIFY(answer.folders);
        }
        // The folder box ends its path with a slash, so picked becomes picked/, and the
        // registration keeps it in that form.
        QCOMPARE(quick->text(), folder + QLatin1Char('/'));
        TjxDatabase made;
        dialog.StoreToDatabase(made);
        QCOMPARE(made.settings().sqlEditorLogFile, logFile);
        QVERIFY(made.settings().sqlEditorLogOn);
        QCOMPARE(made.settings().quickSaveFolder, folder + QLatin1Char('/'));
    }

    // A server's connection string typed in the file box chooses the remote server and is split
    // into the server and file boxes; a local path stays as typed with the local engine.
    void registerDialogSplitsATypedServerString_data()
    {
        // The first column is the input and the others are what the dialog should hold after the
        // box is left. The last one is the string put together again from the boxes, which for the
        // URL forms differs from the typed text.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("connection");
        QTest::newRow("host and path") << "dbhost:/srv/a.fdb" << true << "dbhost" << "/srv/a.fdb"
                                       << "dbhost:/srv/a.fdb";
        QTest::newRow("host, port and path") << "dbhost/3051:/srv/a.fdb" << true << "dbhost/3051" << "/srv/a.fdb"
                                             << "dbhost/3051:/srv/a.fdb";
        // The first slash after the host ends it and the second begins an absolute path, so the
        // file is /srv/a.fdb and the string turns into the host:path form.
        QTest::newRow("url form") << "inet://dbhost//srv/a.fdb" << true << "dbhost" << "/srv/a.fdb"
                                  << "dbhost:/srv/a.fdb";
        QTest::newRow("url form with port and alias") << "inet://10.0.0.7:3051/employee" << true << "10.0.0.7/3051"
                                                      << "employee" << "10.0.0.7/3051:employee";
        // Quotes, blanks and Greek letters after the colon must reach the file box unchanged, with
        // nothing escaped or cut off.
        QTest::newRow("quotes, Greek and blanks") << "dbhost:/srv/βάση 'a' \"b\".fdb" << true << "dbhost"
                                                  << "/srv/βάση 'a' \"b\".fdb" << "dbhost:/srv/βάση 'a' \"b\".fdb";
        // No server stands before the path, so the local engine is chosen. The server column is
        // left empty and is not compared for a local row.
        QTest::newRow("local path") << "/srv/Данные -- */a.fdb" << false << "" << "/srv/Данные -- */a.fdb"
                                    << "/srv/Данные -- */a.fdb";
    }
    void registerDialogSplitsATypedServerString()
    {
        QFETCH(QString, typed);
        QFETCH(bool, remote);
        QFETCH(QString, server);
        QFETCH(QString, file);
        QFETCH(QString, connection);
        auto databases = makeDatabases();
        TRegisterDBForm dialog(*databases);
        dialog.SetConnectionString({});
        dialog.show();
        // Focus events reach a widget only in an active window, and the split depends on the box
        // losing the focus.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("eDBFile"));
        box->setFocus();
        // As pasted: key clicks cannot type Greek or Cyrillic.
        box->insert(typed);
        // Nothing moves while the user is still in the box.
        QCOMPARE(box->text(), typed);
        // Moving the focus away is what starts the split. It is done by the time setFocus returns,
        // so the checks can follow at once.
        dialog.findChild<QLineEdit*>(QStringLiteral("eAlias"))->setFocus();
        QCOMPARE(dialog.findChild<QRadioButton*>(QStringLiteral("RemoteC"))->isChecked(), remote);
        QCOMPARE(dialog.findChild<QRadioButton*>(QStringLiteral("LocalC"))->isChecked(), !remote);
        QCOMPARE(box->text(), file);
        if (remote) {
            QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("ServerC"))->currentText(), server);
            QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("ProtocolC"))->currentText(), QStringLiteral("TCP/IP"));
        }
        QCOMPARE(dialog.GetConnectionString(), connection);
        // Leaving the box again changes nothing more.
        box->setFocus();
        // The box now holds just the file part, such as /srv/a.fdb, which looks like a local path.
        // Leaving it a second time must not switch the dialog back to the local engine.
        dialog.findChild<QLineEdit*>(QStringLiteral("eAlias"))->setFocus();
        QCOMPARE(dialog.GetConnectionString(), connection);
    }

    void registerDialogKeepsThePasswordAsTyped()
    {
        auto databases = makeDatabases();
        TRegisterDBForm dialog(*databases);
        dialog.SetConnectionString(m_file->path());
        dialog.findChild<QLineEdit*>(QStringLiteral("ePassword"))->setText(QStringLiteral("  pass word "));
        TjxDatabase made;
        dialog.StoreToDatabase(made);
        // Blanks can be part of a password, so the two in front and the one at the end have to
        // survive.
        QCOMPARE(made.password(), QStringLiteral("  pass word "));
    }

    void propertiesShowTheRememberedPasswordWithoutWaiting()
    {
        model::MemoryPasswordStore store;
        auto databases = explorertest::makeRegistrations(store);
        auto registration = std::make_unique<TjxDatabase>();
        registration->settings().alias = QStringLiteral("Kept");
        TjxDatabase& database = databases->Add(std::move(registration));
        // Put straight into the store under the registration's id, so the dialog can get it only
        // by asking the store.
        store.put(database.id(), QStringLiteral(" remembered"));
        TRegisterDBForm dialog(*databases);
        dialog.LoadFromDatabase(database);
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("ePassword"));
        // Loading returns before the password has been read, so the box is still empty. The next
        // check runs the event loop until the text arrives or its time is up.
        QCOMPARE(box->text(), QString());
        QTRY_COMPARE(box->text(), QStringLiteral(" remembered"));

        // A store that cannot be read leaves the remembered password alone when saving.
        store.setFailure(QStringLiteral("locked"));
        auto other = std::make_unique<TjxDatabase>();
        // Passwords are kept by id, so the second registration needs one that is not in use.
        other->setId(*databases->NextFreeId());
        TjxDatabase& locked = databases->Add(std::move(other));
        store.put(locked.id(), QStringLiteral("kept"));
        TRegisterDBForm second(*databases);
        second.LoadFromDatabase(locked);
        // Gives the failing read time to finish. The box then stays empty because of the failure,
        // and that emptiness must not be saved as a new password.
        QTest::qWait(50);
        second.StoreToDatabase(locked);
        databases->SaveToBytes();
        store.setFailure({});
        QCOMPARE(store.passwords().value(locked.id()), QStringLiteral("kept"));
    }

    void newRegistrationStartsWithTheDialogDefaults()
    {
        auto databases = makeDatabases();
        TRegisterDBForm dialog(*databases);
        showPage(dialog, QStringLiteral("Logging"));
        QVERIFY(!dialog.findChild<QLineEdit*>(QStringLiteral("feSQLEditorLog"))->isVisibleTo(&dialog));
        QVERIFY(!dialog.findChild<QSpinBox*>(QStringLiteral("MinutesE"))->isEnabled());
        dialog.SetConnectionString(m_file->path());
        TjxDatabase made;
        dialog.StoreToDatabase(made);
        const model::RegistrationSettings& values = made.settings();
        QVERIFY(!values.quickSaveOn);
        // The interval is stored even though quick save is off and its box is disabled.
        QCOMPARE(values.quickSaveInterval, 1);
        QVERIFY(!values.metadataLogOn);
        QVERIFY(values.booleanFields);
        QVERIFY(values.trimCharFields);
        QVERIFY(!values.capitalizeNames);
        QCOMPARE(values.fontCharset, 0);
    }

    void copyAliasTakesEveryValueOfAnotherRegistration()
    {
        auto databases = makeDatabases();
        TjxDatabase& source = addDatabase(*databases, QStringLiteral("Source"), m_file->path());
        source.settings().exportFolder = QStringLiteral("/tmp/export");
        source.settings().sqlEditorLogOn = true;
        TRegisterDBForm dialog(*databases);
        // The source is the one other registration, so it is the whole list.
        QCOMPARE(dialog.copySources(), std::vector<TjxDatabase*>{&source});
        dialog.CopyFrom(source);
        QVERIFY(dialog.findChild<QLineEdit*>(QStringLiteral("eDBFile"))->isReadOnly());
        TjxDatabase made;
        dialog.StoreToDatabase(made);
        QCOMPARE(made.settings().alias, QStringLiteral("Source"));
        QCOMPARE(made.settings().connectionString, m_file->path());
        QCOMPARE(made.settings().exportFolder, QStringLiteral("/tmp/export"));
        QVERIFY(made.settings().sqlEditorLogOn);
        // The password comes with the registration that the helper builds and is not set in this
        // test, so it shows that copying goes beyond the settings.
        QCOMPARE(made.password(), QStringLiteral("masterkey"));
    }

    void textsComeFromTheMessageFile()
    {
        // The position in the list is the message number. Entries left without a text let the
        // built-in English one stand, as the checks on the disconnect action and the domains group
        // show.
        std::vector<MessageFile::Message> messages(209);
        messages[114].text = QStringLiteral("Verbinden");
        messages[131].text = QStringLiteral("Datenbanken");
        messages[134].text = QStringLiteral("&Fenster");
        messages[201].text = QStringLiteral("Tabellen");
        messages[103].text = QStringLiteral("Neu einlesen");
        messages[104].text = QStringLiteral("Seitenmodus");
        messages[118].text = QStringLiteral("Schliessen");
        messages[119].text = QStringLiteral("Alle Fenster der Datenbank schliessen");
        messages[120].text = QStringLiteral("Alle Fenster schliessen");
        const QString path = m_home.filePath(QStringLiteral("explorer.lng"));
        MessageFile writer;
        QVERIFY(writer.WriteLanguageFile(path, 0, messages));
        // Made before the file is opened and before the form, so it is destroyed after the form
        // and closes the file even if a check in between fails.
        MessageFileGuard guard;
        QVERIFY(GlobalMessageFile().open(path));

        auto databases = makeDatabases();
        TjxDatabase& database = addDatabase(*databases, QStringLiteral("Shop"), m_file->path());
        TInspectorForm form(*databases);
        form.InitExplorer();
        QCOMPARE(form.findChild<QAction*>(QStringLiteral("aConnectToDb"))->text(), QStringLiteral("Verbinden"));
        QCOMPARE(form.findChild<QAction*>(QStringLiteral("aDisconnectFromDB"))->text(),
                 QStringLiteral("Disconnect from Database"));
        const auto action = [&form](const char* name) { return form.findChild<QAction*>(QLatin1String(name)); };
        // For this action the message goes to the tool tip while the text stays English; the close
        // actions take theirs as the text.
        QCOMPARE(action("aRefresh")->toolTip(), QStringLiteral("Neu einlesen"));
        QCOMPARE(action("aRefresh")->text(), QStringLiteral("Refresh"));
        QCOMPARE(action("aPageMode")->toolTip(), QStringLiteral("Seitenmodus"));
        QCOMPARE(action("aCloseWindow")->text(), QStringLiteral("Schliessen"));
        QCOMPARE(action("aCloseAllDBWindows")->text(), QStringLiteral("Alle Fenster der Datenbank schliessen"));
        QCOMPARE(action("aCloseAll")->text(), QStringLiteral("Alle Fenster schliessen"));
        auto* pages = form.findChild<QTabWidget*>(QStringLiteral("InspPages"));
        QCOMPARE(pages->tabText(0), QStringLiteral("Datenbanken"));
        // Found by its page widget, since the caption is what the message file changes.
        const int windowsPage = pages->indexOf(form.findChild<QWidget*>(QStringLiteral("tvWindows")));
        QCOMPARE(pages->tabText(windowsPage), QStringLiteral("&Fenster"));
        // Localising again (after a language change) still finds every tab.
        form.LocalizeExplorer();
        QCOMPARE(pages->tabText(0), QStringLiteral("Datenbanken"));
        QCOMPARE(pages->tabText(windowsPage), QStringLiteral("&Fenster"));
        // The Windows tab is known by its page, whatever its caption: opening it clears the pane.
        form.assistantPane().ShowNodePath(QStringLiteral("Shop\\Tables"));
        pages->setCurrentIndex(windowsPage);
        QVERIFY(form.assistantPane().objPanel().text().isEmpty());
        pages->setCurrentIndex(0);
        QVERIFY(form.ConnectDatabase(&database));
        // Group captions follow the same rule: message 201 names group 1, while group 0 has no
        // text in the file and keeps its own.
        QCOMPARE(form.treeModel().GetGroupNode(&database, 1)->caption, QStringLiteral("Tabellen"));
        QCOMPARE(form.treeModel().GetGroupNode(&database, 0)->caption, QStringLiteral("Domains"));
        QVERIFY(form.DisconnectDatabase(&database, true));
    }
};

// Supplies main with a QApplication, which the forms need. The moc file has to be included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestExplorerNodes)
#include "tst_explorernodes.moc"
