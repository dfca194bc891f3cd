// The explorer window on real databases: registering through the dialog, connecting and
// disconnecting from the tree, group counts, table sub-objects, servers, the saved tree state
// across a restart, and unregistering.
#include "shell/DataFile.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/SqlService.h"
#include "shell/ShellServices.h"
#include "shell/WindowStateFile.h"
#include "shell/ui/ExplorerAssistantPane.h"
#include "shell/ui/ExplorerForm.h"
#include "shell/ui/HelpContexts.h"
#include "shell/ui/TRegisterDBForm.h"

#include "kito/ui/MessageBoxes.h"
#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/MemoryPasswordStore.h"
#include "model/SavedQueryFile.h"
#include "model/TjxRegisteredDatabases.h"

#include "ExplorerTestSupport.h"

#include "support/EndAttachment.h"
#include "support/TempDatabase.h"
#include "support/TestServer.h"
#include "support/WidgetSnapshot.h"

#include <QCheckBox>
#include <QTreeWidget>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

using namespace shell;
using model::TjxDatabase;

namespace {

// The expected numbers and child positions in the tests come from these statements, so an object
// added here changes checkCounts and perhaps the order of nodes. SET TERM makes ^ the terminator
// while the routines and triggers are created, because their bodies contain semicolons of their
// own.
const char* const Schema = R"SQL(
CREATE DOMAIN D_NAME AS VARCHAR(30);
CREATE TABLE CUSTOMER (ID INTEGER NOT NULL PRIMARY KEY, NAME D_NAME, CITY VARCHAR(20));
CREATE TABLE PRODUCTS (ID INTEGER NOT NULL, PRICE NUMERIC(9,2), CONSTRAINT CK_PRICE CHECK (PRICE >= 0));
CREATE INDEX IX_CITY ON CUSTOMER (CITY);
CREATE VIEW V_CUSTOMER AS SELECT ID, NAME FROM CUSTOMER;
CREATE SEQUENCE GEN_CUSTOMER;
CREATE EXCEPTION E_BAD 'bad';
CREATE ROLE R_READER;
SET TERM ^ ;
CREATE PROCEDURE P_ONE RETURNS (X INTEGER) AS BEGIN X = 1; SUSPEND; END^
CREATE FUNCTION F_TWO RETURNS INTEGER AS BEGIN RETURN 2; END^
CREATE TRIGGER TR_CUSTOMER_BI FOR CUSTOMER ACTIVE BEFORE INSERT AS BEGIN END^
CREATE TRIGGER TR_CUSTOMER_AU FOR CUSTOMER INACTIVE AFTER UPDATE AS BEGIN END^
SET TERM ; ^
)SQL";


// Returns -1 for a missing group, which keeps it apart from a group that exists but is empty:
// checkCounts expects 0 for types 7 and 14, and a missing group must fail there.
int groupCount(ExplorerTreeModel& model, TjxDatabase* database, int type)
{
    ExplorerNode* group = model.GetGroupNode(database, type);
    return group ? group->childCount() : -1;
}

} // namespace

class TestExplorer : public QObject {
    Q_OBJECT
private:
    // Serves as the program's home folder for the whole run, so files written by one slot are
    // visible to the next. Slots that leave a help page or a saved query file behind remove it
    // again.
    QTemporaryDir m_home;
    // Built once and used by all the slots that connect, so no slot may change its schema. The
    // tree tests add and delete nodes in the model only.
    std::unique_ptr<testsupport::TempDatabase> m_file;
    // Outlives the registrations made from it. That lets the restart test build a second set of
    // registrations and still find the password stored during the first.
    model::MemoryPasswordStore m_passwords;

    std::unique_ptr<model::TjxRegisteredDatabases> makeDatabases()
    {
        return explorertest::makeRegistrations(m_passwords);
    }

    // The registration belongs to the databases object, and the returned reference is good only
    // until it is unregistered. Sub-objects are switched on before any connect, since the tree is
    // filled while connecting.
    TjxDatabase& addDatabase(model::TjxRegisteredDatabases& databases, const QString& alias, const QString& path)
    {
        TjxDatabase& database = explorertest::addRegistration(databases, alias, path);
        database.settings().showTableSubobjects = true;
        return database;
    }

    // A failed QVERIFY2 leaves only this helper. The failure is recorded, but the calling slot
    // carries on with its next line.
    void checkCounts(ExplorerTreeModel& model, TjxDatabase* database)
    {
        // Roles: R_READER without the server's own RDB$ADMIN; the PSQL function F_TWO is listed
        // under Functions (13), not among the UDFs; no packages (14).
        const QList<int> types{0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 14};
        // Pairs with types by position, not by type number: index 1 is type 1 with 2 tables, index
        // 4 is type 4 with 2 triggers, and index 9 is type 13 with the one function F_TWO. Both
        // lists must keep the same length.
        const QList<int> expected{1, 2, 1, 1, 2, 1, 1, 0, 1, 1, 0};
        for (int i = 0; i < types.size(); ++i)
            QVERIFY2(groupCount(model, database, types.at(i)) == expected.at(i), qPrintable(QString::number(types.at(i))));
    }

private slots:
    void initTestCase()
    {
        // Set before any slot builds a form or asks for a file path, so that the program's files
        // land in the temporary folder and not in the user's own.
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        m_file = std::make_unique<testsupport::TempDatabase>(QString::fromUtf8(Schema));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
    }

    void registerThroughTheDialogConnectAndBrowse()
    {
        auto databases = makeDatabases();
        TInspectorForm form(*databases);
        explorertest::MessageCatcher messages;
        bool tested = false;
        form.setRegisterDialog([&](const QStringList&) {
            // The dialog below blocks in its own event loop, so the callback that fills it in is
            // queued first and fires inside that loop, when the dialog is the active modal widget.
            // The captured references stay valid because the outer call has not returned yet.
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<TRegisterDBForm*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                dialog->findChild<QLineEdit*>(QStringLiteral("eAlias"))->setText(QStringLiteral("Shop"));
                // The checks on CUSTOMER's children further down depend on this box.
                dialog->findChild<QCheckBox*>(QStringLiteral("cbShowTblSub"))->setChecked(true);
                tested = dialog->TestConnect();
                // Ends the modal loop, which lets RegisterDatabaseDialog return the new
                // registration to the form.
                dialog->accept();
            });
            return TRegisterDBForm::RegisterDatabaseDialog(*databases, m_file->path(), QStringLiteral("SYSDBA"),
                                                           QStringLiteral("masterkey"), QStringLiteral("UTF8"));
        });
        // Nothing is registered yet, so the tree starts empty and the database node found later
        // must have been added by RegisterDatabase.
        form.InitExplorer();
        TjxDatabase* database = form.RegisterDatabase();
        QVERIFY(database);
        QVERIFY(tested);
        QVERIFY2(messages.texts.join(QLatin1Char('|')).contains(QStringLiteral("Connected!")), qPrintable(messages.texts.join(QLatin1Char('|'))));
        QCOMPARE(database->settings().connectionString, m_file->path());
        QCOMPARE(database->settings().alias, QStringLiteral("Shop"));
        // The password went to the store, not into the registration bytes.
        QVERIFY(!databases->SaveToBytes().contains("masterkey"));

        ExplorerTreeModel& model = form.treeModel();
        QVERIFY(form.ConnectDatabase(database));
        // Connecting a connected database must succeed and change nothing. If the second call
        // loaded the objects again, the counts checked below would come out too high.
        QVERIFY(form.ConnectDatabase(database));
        QCOMPARE(model.FindDatabaseNode(database)->image, int(ExplorerImage::ConnectedDatabase));
        checkCounts(model, database);

        // A table expands into its sub-objects.
        ExplorerNode* customer = model.GetGroupNode(database, 1)->child(0);
        QCOMPARE(customer->caption, QStringLiteral("CUSTOMER"));
        QCOMPARE(customer->childCount(), 4);
        // The columns ID, NAME and CITY, in the order of the table and not of the alphabet: sorted
        // by name, the child at index 1 would be ID and not the VARCHAR column checked next.
        QCOMPARE(customer->child(0)->childCount(), 3);
        // NAME is declared with the domain D_NAME, yet the description shows the type behind the
        // domain.
        QCOMPARE(customer->child(0)->child(1)->record->description, QStringLiteral("VARCHAR (30)"));
        QCOMPARE(customer->child(2)->childCount(), 2); // IX_CITY and the key's index
        QCOMPARE(customer->child(3)->child(0)->childCount(), 1); // before insert
        // The count covers both triggers of the table, TR_CUSTOMER_BI and TR_CUSTOMER_AU, although
        // the first sub-node holds just one of them.
        QCOMPARE(model.data(model.indexOf(customer->child(3)), ExplorerTreeModel::CountRole).toString(),
                 QStringLiteral("(2)"));
        // The inactive trigger keeps the trigger kind with the greyed image.
        ExplorerNode* triggers = model.GetGroupNode(database, 4);
        // Nodes are sorted by name, so AU comes before BI although it was created later.
        QCOMPARE(triggers->child(0)->caption, QStringLiteral("TR_CUSTOMER_AU"));
        QCOMPARE(triggers->child(0)->image, int(ExplorerImage::InactiveTrigger));

        // New nodes go into their place by name.
        model.AddObjectNode(QStringLiteral("ORDERS"), model::ObjectKind::Table, database);
        // ORDERS exists only in the tree. With it the order is CUSTOMER, ORDERS, PRODUCTS, so
        // PRODUCTS moves from index 1 to 2.
        ExplorerNode* tables = model.GetGroupNode(database, 1);
        QCOMPARE(tables->child(1)->caption, QStringLiteral("ORDERS"));
        QCOMPARE(tables->child(2)->caption, QStringLiteral("PRODUCTS"));
        // A create of a listed name (CREATE OR ALTER) keeps one node.
        model.AddObjectNode(QStringLiteral("ORDERS"), model::ObjectKind::Table, database);
        // A second ORDERS node would take index 2 and push PRODUCTS to 3.
        QCOMPARE(tables->child(2)->caption, QStringLiteral("PRODUCTS"));
        model.DeleteObjectNode(QStringLiteral("ORDERS"), model::ObjectKind::Table, database);
        QCOMPARE(tables->child(1)->caption, QStringLiteral("PRODUCTS"));
        // A PSQL function goes to its own group and leaves it on a drop named as an external one.
        ExplorerNode* functions = model.GetGroupNode(database, int(model::TjxObjectType::PsqlFunction));
        QVERIFY(functions);
        const int functionCount = functions->childCount();
        model.AddObjectNode(QStringLiteral("F_NEW"), model::ObjectKind::PsqlFunction, database);
        QCOMPARE(functions->childCount(), functionCount + 1);
        model.DeleteObjectNode(QStringLiteral("F_NEW"), model::ObjectKind::ExternalFunction, database);
        QCOMPARE(functions->childCount(), functionCount);

        form.show();
        form.resize(320, 560);
        form.objectsTree().expand(form.objectsTree().model()->index(0, 0));
        form.objectsTree().expandRecursively(form.objectsTree().model()->index(0, 0), 2);
        // The picture is only written, not compared with a stored one; the check is that saving
        // gave a non-empty result.
        QVERIFY(!testsupport::saveWidgetPng(&form, QStringLiteral("explorer_connected")).isEmpty());

        QVERIFY(form.DisconnectDatabase(database, true));
        QVERIFY(!database->IsConnected());
        // Disconnecting removes the groups but keeps the database node itself, so the same
        // registration can be connected again.
        QCOMPARE(model.FindDatabaseNode(database)->childCount(), 0);
        QCOMPARE(model.FindDatabaseNode(database)->image, int(ExplorerImage::DisconnectedDatabase));
        QVERIFY(form.ConnectDatabase(database));
        // The same counts after a second connect show that the groups were read afresh and that
        // nothing of the first load was kept beside them.
        checkCounts(model, database);
        QVERIFY(form.DisconnectDatabase(database, true));
    }

    // Connecting and loading the tree report progress without letting queued events run
    // meanwhile: a timer due at once fires only after the connect has returned.
    void connectingShowsProgressWithoutRunningOtherEvents()
    {
        auto databases = makeDatabases();
        TjxDatabase& database = addDatabase(*databases, QStringLiteral("Shop"), m_file->path());
        TInspectorForm form(*databases);
        form.InitExplorer();
        auto* progress = form.findChild<QLabel*>(QStringLiteral("ProcessP"));
        QVERIFY(progress);
        QString shownWhileConnecting;
        // Called in the middle of ConnectDatabase. The text is copied only while the label is
        // visible, so a hidden label leaves the string empty and fails the comparison below.
        form.onConnecting = [&](TjxDatabase&) {
            if (progress->isVisible())
                shownWhileConnecting = progress->text();
        };
        bool fired = false;
        // Due at once and queued before the connect, so any processing of events during the
        // connect would fire it.
        QTimer::singleShot(0, &form, [&fired] { fired = true; });
        QVERIFY(form.ConnectDatabase(&database));
        // Has to stand before the first QTRY macro, because those run the event loop and would let
        // the timer fire.
        QVERIFY(!fired);
        QCOMPARE(shownWhileConnecting, QStringLiteral("Connecting to %1...").arg(m_file->path()));
        QVERIFY(!progress->isVisible());
        // Proves that the timer was live all along, without which the check that it had not fired
        // would mean nothing.
        QTRY_VERIFY(fired);
        QVERIFY(form.DisconnectDatabase(&database, true));
    }

    void serverDatabasesAreGroupedUnderTheirServer()
    {
        auto databases = makeDatabases();
        // No connection is made in this slot, so the host need not answer. Only the part of the
        // connection string before the path decides which server node a database goes under.
        const QString host = testsupport::TestServer::configured() ? testsupport::TestServer::host()
                                                                   : QStringLiteral("127.0.0.1");
        TjxDatabase& local = addDatabase(*databases, QStringLiteral("Local"), m_file->path());
        TjxDatabase& remote = addDatabase(*databases, QStringLiteral("Remote"), host + QStringLiteral(":/db/remote.fdb"));
        TjxDatabase& second = addDatabase(*databases, QStringLiteral("Second"), host + QStringLiteral(":/db/other.fdb"));
        TInspectorForm form(*databases);
        form.InitExplorer();
        form.setShowServers(true);
        ExplorerTreeModel& model = form.treeModel();
        ExplorerNode* server = model.FindServerNode(host);
        QVERIFY(server);
        // Remote and Second name the same host and must share one node instead of getting one
        // each.
        QCOMPARE(server->childCount(), 2);
        QCOMPARE(model.FindDatabaseNode(&remote)->parent, server);
        QCOMPARE(model.FindDatabaseNode(&second)->parent, server);
        // A connection string without a host counts as the local engine, whose node has the fixed
        // name (Local).
        QCOMPARE(model.FindDatabaseNode(&local)->parent, model.FindServerNode(QStringLiteral("(Local)")));
        // Depths are compared with levels() and not with constants because they shift with the
        // server setting: the database level is 0 once servers are hidden, as checked at the end.
        QCOMPARE(server->level(), model.levels().server);
        QCOMPARE(model.FindDatabaseNode(&remote)->level(), model.levels().database);

        // Hiding disconnected databases and showing them again keeps each node its own.
        form.HideDisconnected(true);
        // None of the databases is connected, so hiding takes their nodes out of the tree. From
        // here on nodes are looked up again after each change instead of being kept in pointers.
        QVERIFY(!model.FindDatabaseNode(&remote));
        form.HideDisconnected(false);
        QCOMPARE(model.FindDatabaseNode(&second)->database(), &second);
        // Registering with a database of a server selected starts on that server; the new
        // registration goes under its server's node.
        QStringList askedServers;
        // Takes the place of the dialog and hands ownership of a new registration to the form. The
        // id comes from NextFreeId because registrations are found by id and two must not share
        // one.
        form.setRegisterOnServerDialog([&](const QString& serverName) {
            askedServers << serverName;
            auto made = std::make_unique<TjxDatabase>();
            made->setId(*databases->NextFreeId());
            made->settings().alias = QStringLiteral("Third");
            made->settings().connectionString = serverName + QStringLiteral(":/db/third.fdb");
            return made;
        });
        // The selected node is a database, not a server, so the server has to be worked out from
        // the selection.
        form.selectNode(model.FindDatabaseNode(&second));
        QCOMPARE(form.GetServerOfSelection(), host);
        TjxDatabase* third = form.RegisterDatabase();
        QVERIFY(third);
        // A list of exactly one host shows that the dialog was asked once and was given the server
        // of the selected database.
        QCOMPARE(askedServers, QStringList{host});
        QCOMPARE(model.FindDatabaseNode(third)->parent, model.FindServerNode(host));
        // Takes the third registration away again, so that the root count of 3 below means Local,
        // Remote and Second.
        QVERIFY(form.UnregisterDatabase(third, false));

        form.setShowServers(false);
        QCOMPARE(model.root().childCount(), 3);
        QCOMPARE(model.FindDatabaseNode(&remote)->level(), model.levels().database);
        QCOMPARE(model.levels().database, 0);
        // With servers hidden the databases are top-level nodes in the order Local, Remote,
        // Second, so index 1 is Remote.
        QCOMPARE(model.root().child(1)->database(), &remote);
    }

    void registerDialogStartsOnTheGivenServer_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("remote");
        QTest::newRow("local engine") << QStringLiteral("(Local)") << false;
        // The name srv1 is never contacted; the dialog only has to show it.
        QTest::newRow("remote server") << QStringLiteral("srv1") << true;
    }

    void registerDialogStartsOnTheGivenServer()
    {
        QFETCH(QString, server);
        QFETCH(bool, remote);
        auto databases = makeDatabases();
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TRegisterDBForm*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The checks in this callback count for nothing if it never runs or finds no dialog,
            // so the flag is tested after the call.
            seen = true;
            QCOMPARE(dialog->findChild<QRadioButton*>(QStringLiteral("RemoteC"))->isChecked(), remote);
            QCOMPARE(dialog->findChild<QRadioButton*>(QStringLiteral("LocalC"))->isChecked(), !remote);
            if (remote)
                QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("ServerC"))->currentText(), server);
            // Only the server is filled in beforehand. The database file stays empty in both rows,
            // for the user to choose.
            QVERIFY(dialog->findChild<QLineEdit*>(QStringLiteral("eDBFile"))->text().isEmpty());
            dialog->reject();
        });
        // A rejected dialog gives back no registration.
        QVERIFY(!TRegisterDBForm::RegisterDatabaseOnServer(*databases, server));
        QVERIFY(seen);
    }

    void registerDialogHelpNeedsItsHelpFile()
    {
        auto databases = makeDatabases();
        {
            // This dialog is built while the home folder has no help page, and the second one
            // after the page exists. The block ends its life before the folder changes.
            TRegisterDBForm dialog(*databases);
            auto* help = dialog.findChild<QPushButton*>(QStringLiteral("HelpB"));
            QVERIFY(help);
            QCOMPARE(help->text(), QStringLiteral("&Help"));
            QVERIFY(!help->isEnabled());
            QVERIFY(help->toolTip().contains(QStringLiteral("help files")));
        }
        QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("help")));
        QFile page(m_home.filePath(QStringLiteral("help/20.html")));
        // The file stays empty: its presence under the topic's number, 20, is enough to enable the
        // button.
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.close();
        // The home folder is shared, so a page left behind would enable the Help button for later
        // dialogs too.
        const auto removePage = qScopeGuard([&page] { page.remove(); });
        QList<int> shown;
        setHelpContextViewer([&shown](int context) {
            shown << context;
            return true;
        });
        // Declared after the list, so it runs first at the end of the slot and the viewer is gone
        // before the list it refers to.
        const auto restoreViewer = qScopeGuard([] { setHelpContextViewer({}); });
        TRegisterDBForm dialog(*databases);
        auto* help = dialog.findChild<QPushButton*>(QStringLiteral("HelpB"));
        QVERIFY(help->isEnabled());
        help->click();
        QCOMPARE(shown, QList<int>{20});
    }

    void treeStateIsRestoredAfterARestart()
    {
        const QString dataPath = m_home.filePath(QStringLiteral("Orvandale.dat"));
        {
            // Everything made in this block is destroyed at its closing brace, as when the program
            // ends. Only the written file and the password store carry over to the second half.
            auto databases = makeDatabases();
            TjxDatabase& database = addDatabase(*databases, QStringLiteral("Shop"), m_file->path());
            TInspectorForm form(*databases);
            form.InitExplorer();
            // Wider than the form's least width: the layout widens a narrower form when it next
            // runs, which a loaded machine may let happen before the layout is saved.
            form.resize(633, 444);
            QVERIFY(form.ConnectDatabase(&database));
            ExplorerTreeModel& model = form.treeModel();
            QTreeView& tree = form.objectsTree();
            auto* view = tree.model();
            const QModelIndex databaseIndex = view->index(0, 0);
            tree.expand(databaseIndex);
            tree.expand(view->index(1, 0, databaseIndex)); // Tables
            // Tables is left open and its neighbour closed, so the later checks fail both when
            // nothing is restored and when simply all groups are opened.
            tree.collapse(view->index(0, 0, databaseIndex));
            QVERIFY(model.GetGroupNode(&database, 1));
            // Must run while the database is connected: disconnecting removes the groups, and with
            // them the record of which ones were open.
            form.SaveExplorerStates();
            DataFile file;
            file.section(DataFile::ExplorerState) = form.SaveLayout();
            file.section(DataFile::Registrations) = databases->SaveToBytes();
            QVERIFY(file.write(dataPath));
            QVERIFY(form.DisconnectDatabase(&database, true));
        }
        DataFile file;
        QVERIFY(file.read(dataPath));
        auto databases = makeDatabases();
        // The registrations are loaded before the form is built, since InitExplorer makes its
        // nodes from them.
        QVERIFY(databases->LoadFromBytes(file.section(DataFile::Registrations)));
        TInspectorForm form(*databases);
        // The window size takes effect at once, but the tree has no groups yet. Their open state
        // can be applied only after a connect has filled the database node, so it is checked last.
        form.LoadLayout(file.section(DataFile::ExplorerState));
        QCOMPARE(form.size(), QSize(633, 444));
        form.InitExplorer();
        TjxDatabase* database = &databases->Get(0);
        // After a restart the password is read from the store first; the connect goes on from
        // its answer.
        QVERIFY(!form.ConnectDatabase(database));
        // The connect finishes from the event loop, which this macro keeps running while it waits.
        QTRY_VERIFY(database->IsConnected());
        QTreeView& tree = form.objectsTree();
        auto* view = tree.model();
        const QModelIndex databaseIndex = view->index(0, 0);
        QVERIFY(tree.isExpanded(databaseIndex));
        QVERIFY(tree.isExpanded(view->index(1, 0, databaseIndex)));
        QVERIFY(!tree.isExpanded(view->index(0, 0, databaseIndex)));
        QVERIFY(form.DisconnectDatabase(database, true));
    }

    // The server drops the database's attachment: the failing read hands the loss on, and the
    // lost-connection handler (here doing what the main window does after its message) leaves the
    // node disconnected without asking the dead connection anything; connecting again works.
    void aLostConnectionLeavesTheDatabaseDisconnected()
    {
        auto databases = makeDatabases();
        TjxDatabase& database = addDatabase(*databases, QStringLiteral("Shop"), m_file->path());
        TInspectorForm form(*databases);
        form.InitExplorer();
        QVERIFY(form.ConnectDatabase(&database));
        ExplorerTreeModel& model = form.treeModel();
        QStringList sqlErrors;
        // Replaces the error handler with a recorder. A lost connection must not be reported as an
        // SQL error as well, so the list has to stay empty.
        database.connection().OnSQLError = [&](const QString&, const QString& message) { sqlErrors << message; };
        int lost = 0;
        bool disconnected = false;
        database.connection().OnConnectionLost = [&] {
            ++lost;
            // The connection is already dead here, hence false, where the orderly disconnects pass
            // true.
            disconnected = form.DisconnectDatabase(&database, false);
        };
        qint64 connection = -1;
        // Asks over the database's own session, so the number is that of the attachment to be
        // ended. The system table rdb$database has a single row, so the callback runs once; -1
        // would mean that it never ran.
        QVERIFY(database.catalogueSession()->readOne(QStringLiteral("select current_connection from rdb$database"), {},
                                                     [&](const model::CatalogueRow& row) { connection = row.integer(0); }));
        QVERIFY(connection > 0);
        {
            // Another attachment of this process ends it, as an administrator would.
            fb::Attachment killer = fb::Attachment::attach(m_file->path(), {QStringLiteral("user_name=SYSDBA")});
            testsupport::endAttachment(killer, connection);
        }
        QVERIFY(!database.LoadObjects(model::TjxObjectType::Table));
        // The failing read only queues the news. The handler disconnects the database, and it must
        // not do so while the read is still on the call stack, so the count is 0 here and turns 1
        // once events run.
        QCOMPARE(lost, 0);
        QTRY_COMPARE(lost, 1);
        QVERIFY(disconnected);
        QVERIFY(!database.IsConnected());
        QCOMPARE(model.FindDatabaseNode(&database)->childCount(), 0);
        QCOMPARE(model.FindDatabaseNode(&database)->image, int(ExplorerImage::DisconnectedDatabase));
        QCOMPARE(sqlErrors, QStringList());

        QVERIFY(form.ConnectDatabase(&database));
        checkCounts(model, &database);
        QVERIFY(form.DisconnectDatabase(&database, true));
        // An ordinary disconnect is not a loss, so the handler must not have been called a second
        // time.
        QCOMPARE(lost, 1);
    }

    void connectingLoadsTheSavedQueryTabs()
    {
        auto databases = makeDatabases();
        TjxDatabase& database = addDatabase(*databases, QStringLiteral("Tabs"), m_file->path());
        const QString file = model::SavedQueriesFilePath();
        // Later slots connect databases too, and one with the same id would otherwise load this
        // tab.
        const auto removeFile = qScopeGuard([file] { QFile::remove(file); });
        {
            // Plays the part of an earlier session. Sharing the id is what ties the stored query
            // to the registration used below, as the two objects have nothing else in common.
            TjxDatabase earlier;
            earlier.setId(database.id());
            earlier.AddSavedQuery(QStringLiteral("Orders"));
            QVERIFY(earlier.StoreSavedQuery(0, QStringLiteral("select * from orders"), file));
        }
        // Still 0 although the file already exists: the tabs are loaded by the connect, not by
        // registering.
        QCOMPARE(database.SavedQueryCount(), 0);
        TInspectorForm form(*databases);
        form.InitExplorer();
        QVERIFY(form.ConnectDatabase(&database));
        QCOMPARE(database.SavedQueryCount(), 1);
        QCOMPARE(database.SavedQueryName(0), QStringLiteral("Orders"));
        QVERIFY(form.DisconnectDatabase(&database, true));
    }

    void unregisteringPurgesTheDatabaseRecords()
    {
        auto databases = makeDatabases();
        // Both registrations point to the same file, so only the id tells their records apart.
        TjxDatabase& keep = addDatabase(*databases, QStringLiteral("Keep"), m_file->path());
        TjxDatabase& drop = addDatabase(*databases, QStringLiteral("Drop"), m_file->path());
        // The ids are copied because unregistering removes the registration, after which the
        // reference to it must not be used.
        const quint16 keepId = keep.id();
        const quint16 dropId = drop.id();
        WindowStateFile states;
        QVERIFY(states.open(m_home.filePath(QStringLiteral("Orvandale.fms"))));
        QVERIFY(states.StoreWindowState(keepId, 1, QStringLiteral("CUSTOMER"), "keep"));
        // Has the same type and object name as the record before it, so a purge that went by name
        // would destroy the one to keep.
        QVERIFY(states.StoreWindowState(dropId, 1, QStringLiteral("CUSTOMER"), "drop"));
        setGlobalWindowStateFile(&states);
        QList<quint16> purged;
        // The SQL layer's saved queries, as a recorder.
        struct SavedQueries final : SqlService {
            QList<quint16>& purged;
            // The member initialiser reads the current service before the constructor body puts
            // this one in its place, so the destructor can put the earlier one back.
            SqlService* previous = sqlService();
            explicit SavedQueries(QList<quint16>& list) : purged(list) { setSqlService(this); }
            ~SavedQueries() override { setSqlService(previous); }
            void setHighlighterLinks(const QStringList&) override {}
            void deleteSavedQueriesOfDatabase(quint16 id) override { purged << id; }
        } savedQueries(purged);

        TInspectorForm form(*databases);
        form.InitExplorer();
        // The database is connected first, so unregistering has to cope with an open connection as
        // well.
        QVERIFY(form.ConnectDatabase(&drop));
        explorertest::MessageCatcher messages;
        QVERIFY(form.UnregisterDatabase(&drop));
        // Exactly one message means that the question was asked once and that nothing else, such
        // as an error, was reported.
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(messages.texts.first().contains(QStringLiteral("Unregister database \"Drop\"?")));
        QCOMPARE(databases->Count(), 1);
        QVERIFY(!databases->FindById(dropId));
        QCOMPARE(purged, QList<quint16>{dropId});
        QVERIFY(!states.LoadWindowState(dropId, 1, QStringLiteral("CUSTOMER")));
        QCOMPARE(*states.LoadWindowState(keepId, 1, QStringLiteral("CUSTOMER")), QByteArray("keep"));
        QCOMPARE(form.treeModel().root().childCount(), 1);
        QCOMPARE(form.treeModel().root().child(0)->database(), &keep);

        // The state file is a local object, so the global pointer to it must be cleared before the
        // slot ends.
        setGlobalWindowStateFile(nullptr);
    }

    void unregisteringEmptiesTheAssistant()
    {
        auto databases = makeDatabases();
        TjxDatabase& only = addDatabase(*databases, QStringLiteral("Only"), m_file->path());
        TInspectorForm form(*databases);
        form.InitExplorer();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Keeps the list of registrations from becoming empty when the first one goes.
        addDatabase(*databases, QStringLiteral("Other"), m_file->path());
        QVERIFY(form.ConnectDatabase(&only));
        form.selectNode(form.treeModel().FindDatabaseNode(&only));
        form.findChild<QAction*>(QStringLiteral("aToggleSQLA"))->setChecked(false);
        // Triggering a checkable action flips it, so it is unchecked first: the pane ends up
        // switched on whatever state it started in.
        form.findChild<QAction*>(QStringLiteral("aToggleSQLA"))->trigger();
        // Called directly so that the list is filled now, without waiting for a timer.
        form.ChangeTimerTimer();
        QTreeWidget& list = form.assistantPane().list();
        // The list must hold something first, or finding it empty later would prove nothing.
        QVERIFY(list.topLevelItemCount() > 0);
        explorertest::MessageCatcher messages;
        QVERIFY(form.UnregisterDatabase(&only, false));
        // Neither its objects nor its columns stay behind.
        QTRY_COMPARE(list.topLevelItemCount(), 0);
        // Checked separately because clearing a QTreeWidget removes its items but leaves its
        // columns.
        QTRY_COMPARE(list.columnCount(), 0);
    }
};

QTEST_MAIN(TestExplorer)
#include "tst_explorer.moc"
