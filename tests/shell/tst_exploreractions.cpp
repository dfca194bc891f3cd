// The explorer's object actions on a real database: drops through the compile sequence (and
// a server's refusal shown), trigger activity, automatic grants, and the dialogs and editors
// that Edit, New and object names open.
#include "shell/ExplorerActionRules.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/ShellServices.h"
#include "shell/AutoGrants.h"
#include "shell/FieldDuplication.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/ExplorerForm.h"
#include "shell/ui/ObjectEditorOpening.h"

#include "kito/ui/MessageBoxes.h"
#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/CompileNotifier.h"
#include "model/MemoryPasswordStore.h"
#include "model/Options.h"
#include "model/TjxConstraintInfo.h"
#include "model/TjxRegisteredDatabases.h"
#include "model/ui/CompileDialog.h"

#include "ExplorerTestSupport.h"
#include "RegistryTestSupport.h"

#include "support/TempDatabase.h"
#include "fb/Attachment.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QToolTip>
#include <QtTest>

using namespace shell;
using model::TjxDatabase;

namespace {

// Each object has a part to play. SCRAP has no dependents and can be dropped, CUSTOMER is held by
// V_ORDERS, "Audit" exists just in its quoted spelling, and TR_ORDERS_AI both updates a table and
// calls a procedure. SET TERM is needed because the bodies contain semicolons. Renaming anything
// here means changing the expected texts in the tests.
const char* const Schema = R"SQL(
CREATE TABLE CUSTOMER (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), CITY VARCHAR(20),
  CONSTRAINT UQ_NAME UNIQUE (NAME), CONSTRAINT CK_CITY CHECK (CITY <> ''));
CREATE TABLE SCRAP (A INTEGER);
CREATE TABLE ORDERS (ID INTEGER, CUSTOMER_ID INTEGER);
CREATE TABLE "Audit" (X INTEGER);
CREATE VIEW V_ORDERS AS SELECT O.ID, C.NAME FROM ORDERS O JOIN CUSTOMER C ON C.ID = O.CUSTOMER_ID;
CREATE VIEW "view with space" AS SELECT X FROM "Audit";
SET TERM ^ ;
CREATE PROCEDURE P_LOG (X INTEGER) AS BEGIN INSERT INTO "Audit" VALUES (:X); END^
CREATE TRIGGER TR_ORDERS_AI FOR ORDERS ACTIVE AFTER INSERT AS
BEGIN
  UPDATE CUSTOMER SET CITY = 'x' WHERE ID = NEW.CUSTOMER_ID;
  EXECUTE PROCEDURE P_LOG (NEW.ID);
END^
CREATE TRIGGER TR_OFF FOR ORDERS INACTIVE BEFORE UPDATE AS BEGIN END^
SET TERM ; ^
)SQL";


// The registrations and options one test changes, given back when it ends.
struct Restore {
    registrytest::EditorsGuard editors;
    registrytest::ExplorerServiceGuard service;
    // A full copy taken when the test starts, so a test may change options freely without noting
    // which ones.
    model::Options options = model::GlobalOptions();
    // Setting a driver returns the previous one, so installing an empty driver is the way to read
    // it. The constructor puts the old one back at once.
    CompileDialogDriver driver = setCompileDialogDriver({});
    Restore() { setCompileDialogDriver(driver); }
    // Runs before the two guards above are destroyed, as members go after the destructor body and
    // in reverse order.
    ~Restore()
    {
        model::GlobalOptions() = options;
        setCompileDialogDriver(driver);
        // The current database is a global setting and would otherwise still point to the database
        // of the finished test.
        setCurrentDatabaseValue(nullptr);
    }
};

// One call of the change notification, kept so that a test can compare the whole list and thereby
// notice extra calls as well as missing ones.
struct Notice {
    QString name;
    int type;
    // 15 when the object itself was dropped or changed, as for SCRAP and TR_OFF; 30 when a unique
    // constraint of the named table was dropped.
    int part;
    bool operator==(const Notice&) const = default;
};

} // namespace

// One database file serves the whole run, while the registration, the form and the connection are
// built anew for each test. What a test commits therefore stays for the tests after it: SCRAP and
// UQ_NAME are gone once their tests have run. A new test should not rely on objects that another
// one drops.
class TestExplorerActions : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;
    // Lent by address to each test's registered databases, so it has to outlive them. Being
    // declared earlier ensures that, as members are destroyed in reverse order.
    model::MemoryPasswordStore m_passwords;
    std::unique_ptr<testsupport::TempDatabase> m_file;
    // Owns the database that m_database points to. The form holds on to this object, so the form
    // has to go first.
    std::unique_ptr<model::TjxRegisteredDatabases> m_databases;
    std::unique_ptr<TInspectorForm> m_form;
    TjxDatabase* m_database = nullptr;
    QList<Notice> m_notices;
    std::unique_ptr<Restore> m_restore;

    ExplorerTreeModel& model() { return m_form->treeModel(); }

    // Looks in the group of the given object type: 1 tables, 2 views, 3 procedures, 4 triggers.
    // The caption must match exactly, including case. The result is null when the group or the
    // name is missing, which the tests use to show that a node has gone. Fetch the node again
    // after a change, since a group may have been read anew.
    ExplorerNode* objectNode(int type, const QString& name)
    {
        ExplorerNode* group = model().GetGroupNode(m_database, type);
        for (int i = 0; group && i < group->childCount(); ++i) {
            if (group->child(i)->caption == name)
                return group->child(i);
        }
        return nullptr;
    }

    // Goes from the table to its folder and on to the entry, and gives null when one of the steps
    // finds nothing. It depends on the showTableSubobjects setting made in init(). The entry may
    // itself be a folder, such as After Update under Triggers.
    ExplorerNode* tablePart(const QString& table, const QString& folder, const QString& name)
    {
        ExplorerNode* tableNode = objectNode(1, table);
        for (int i = 0; tableNode && i < tableNode->childCount(); ++i) {
            ExplorerNode* folderNode = tableNode->child(i);
            if (folderNode->caption != folder)
                continue;
            for (int j = 0; j < folderNode->childCount(); ++j) {
                if (folderNode->child(j)->caption == name)
                    return folderNode->child(j);
            }
        }
        return nullptr;
    }

    // The view shows a proxy model, so the node's index has to be mapped before it can become
    // current. The last check makes sure that the form, on whose selection the actions work, sees
    // the same node.
    void select(ExplorerNode* node)
    {
        QVERIFY(node);
        auto* proxy = static_cast<QAbstractProxyModel*>(m_form->objectsTree().model());
        m_form->objectsTree().setCurrentIndex(proxy->mapFromSource(model().indexOf(node)));
        QCOMPARE(m_form->selectedNode(), node);
    }

    void trigger(const char* actionName)
    {
        auto* action = m_form->findChild<QAction*>(QLatin1String(actionName));
        QVERIFY(action);
        // Triggering a disabled QAction does nothing, so without this check a test would fail
        // later and for a less obvious reason.
        QVERIFY2(action->isEnabled(), actionName);
        action->trigger();
    }

    // The compile dialog appears only when a step fails; it is then rolled back, and the error
    // it showed is kept.
    static void rollBackShowingErrorInto(QString& shownError)
    {
        model::GlobalOptions().ConfirmCompileSuccess = false;
        setCompileDialogDriver([&shownError](model::CompileDialog& dialog) {
            // The text has to be read before the next call closes the dialog.
            shownError = dialog.errorView()->toPlainText();
            dialog.rollbackAndClose();
        });
    }

    // Gives one string for each row, its columns joined by a bar, as in U|CUSTOMER. Without a
    // catalogue session the list is empty, just as when no row matches.
    QVariantList readRows(const QString& sql, int columns)
    {
        QVariantList rows;
        model::CatalogueSession* session = m_database->catalogueSession();
        if (!session)
            return rows;
        session->read(sql, {}, [&](const model::CatalogueRow& row) {
            QStringList values;
            // System tables may pad names with blanks, which would spoil the comparison with the
            // expected texts.
            for (int i = 0; i < columns; ++i)
                values << row.text(i).trimmed();
            rows << values.join(QLatin1Char('|'));
        });
        return rows;
    }

    // Sorted by object and then by privilege, so the expected lists have a fixed order:
    // R|CUSTOMER, S|CUSTOMER, then R|ORDERS. The relation name column also holds the name of a
    // procedure for an execute privilege. The user may be a trigger, view or procedure, spelt as
    // the server stores it.
    QStringList privilegesOf(const QString& user)
    {
        QStringList result;
        for (const QVariant& row :
             readRows(QStringLiteral("select rdb$privilege, rdb$relation_name from rdb$user_privileges where "
                                     "rdb$user = '%1' order by 2, 1").arg(user), 2))
            result << row.toString();
        return result;
    }

private slots:
    void initTestCase()
    {
        // Set once, before the first database registration or form exists, so that their home is
        // the temporary directory.
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        m_file = std::make_unique<testsupport::TempDatabase>(QString::fromUtf8(Schema));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
    }

    // Runs before each test and leaves the form connected to the shared file, with no notices
    // recorded.
    void init()
    {
        // Comes first, so that the options and the driver are saved before anything in the test
        // can change them.
        m_restore = std::make_unique<Restore>();
        m_notices.clear();
        m_restore->service.onNotifyObjectChanged = [this](const QString& name, int type, int part) {
            m_notices << Notice{name, type, part};
        };
        m_databases = std::make_unique<model::TjxRegisteredDatabases>();
        m_databases->setPasswordStore(&m_passwords);
        auto database = std::make_unique<TjxDatabase>();
        database->setId(1);
        database->settings().alias = QStringLiteral("Shop");
        database->settings().connectionString = m_file->path();
        database->settings().userName = QStringLiteral("SYSDBA");
        // Gives the table nodes their folders of fields, constraints, indices and triggers, which
        // tablePart() searches.
        database->settings().showTableSubobjects = true;
        database->setPassword(QStringLiteral("masterkey"));
        // The list takes over ownership; the pointer kept here is valid until cleanup() releases
        // the list.
        m_database = &m_databases->Add(std::move(database));
        m_form = std::make_unique<TInspectorForm>(*m_databases);
        // As the program wires it: objects created or dropped by a compile reach the tree.
        connect(&model::compileNotifier(), &model::CompileNotifier::objectRemoved, m_form.get(),
                [this](TjxDatabase* database, const QString& name, model::ObjectKind type) {
                    model().DeleteObjectNode(name, type, database);
                });
        m_form->InitExplorer();
        QVERIFY(m_form->ConnectDatabase(m_database));
    }

    // The order matters. The connection is closed through the form, the form goes before the
    // databases it refers to, and the saved options and driver come back last, when nothing is
    // left that uses them.
    void cleanup()
    {
        if (m_database && m_database->IsConnected())
            m_form->DisconnectDatabase(m_database, true);
        m_form.reset();
        m_databases.reset();
        m_restore.reset();
    }

    void droppingATableRemovesItAndItsNode();
    void aServerRefusalOfADropIsShown();
    void aUniqueConstraintIsNamedByItsKind();
    void settingATriggerActiveFlipsItsFlag();
    void aTriggerNameDialectOneCannotWriteIsRefused();
    void aQuotedNameIsAskedAboutWithItsQuotes();
    void autograntsReachTheUserPrivileges();
    void autoGrantsOfAProcedureText();
    void editNewAndNamesOpenWhatTheyShould();
    void editWithoutAnEditorIsDisabledAndSaysSo();
    void anActionIsEnabledOnceItsEditorRegisters_data();
    void anActionIsEnabledOnceItsEditorRegisters();
    void duplicatedColumnStepsRunInTheCompileDialog();
};

// Follows a confirmed drop to every place that should know about it: the tree, the database's own
// object list, the server's system table and the change notification.
void TestExplorerActions::droppingATableRemovesItAndItsNode()
{
    model::GlobalOptions().ConfirmObjectDrop = true;
    model::GlobalOptions().ConfirmCompileSuccess = false;
    explorertest::MessageCatcher messages;
    select(objectNode(1, QStringLiteral("SCRAP")));
    trigger("aDropObject");
    // Comparing the whole list also shows that no second message, such as an error, appeared.
    QCOMPARE(messages.texts, QStringList{QStringLiteral("Are you sure to drop table SCRAP?")});
    QVERIFY(!objectNode(1, QStringLiteral("SCRAP")));
    QVERIFY(!m_database->GetObjectList(model::TjxObjectType::Table).contains(QStringLiteral("SCRAP")));
    QVERIFY(readRows(QStringLiteral("select rdb$relation_name from rdb$relations where rdb$relation_name = 'SCRAP'"), 1)
                .isEmpty());
    // The inner parentheses keep the preprocessor from splitting the macro argument at the commas
    // inside the braces.
    QCOMPARE(m_notices, QList<Notice>{(Notice{QStringLiteral("SCRAP"), 1, 15})});
}

// The drop runs without a question, so a message caught here comes from the failure and not from a
// confirmation.
void TestExplorerActions::aServerRefusalOfADropIsShown()
{
    model::GlobalOptions().ConfirmObjectDrop = false;
    QString shownError;
    rollBackShowingErrorInto(shownError);
    explorertest::MessageCatcher messages;
    // The view V_ORDERS depends on CUSTOMER. The server refuses when the step runs or, as
    // its dependency checks are deferred, at the commit: either way the user reads why.
    select(objectNode(1, QStringLiteral("CUSTOMER")));
    trigger("aDropObject");
    // Joins the text of the compile dialog with that of the message boxes, because the refusal may
    // show in either one.
    const QString shown = shownError + messages.texts.join(QLatin1Char('\n'));
    QVERIFY2(shown.contains(QStringLiteral("cannot delete")) && shown.contains(QStringLiteral("dependencies")),
             qPrintable(shown));
    // After the rollback the node must still be there, and nobody may have been told of a change.
    QVERIFY(objectNode(1, QStringLiteral("CUSTOMER")));
    QVERIFY(m_notices.isEmpty());
}

// A constraint's node does not say in its caption what kind of constraint it is. The question must
// name the kind, so the form has to find it out before it asks.
void TestExplorerActions::aUniqueConstraintIsNamedByItsKind()
{
    model::GlobalOptions().ConfirmObjectDrop = true;
    model::GlobalOptions().ConfirmCompileSuccess = false;
    explorertest::MessageCatcher messages;
    select(tablePart(QStringLiteral("CUSTOMER"), QStringLiteral("Constraints"), QStringLiteral("UQ_NAME")));
    trigger("aDropObject");
    QCOMPARE(messages.texts, QStringList{QStringLiteral("Are you sure to drop unique constraint UQ_NAME?")});
    QVERIFY(!tablePart(QStringLiteral("CUSTOMER"), QStringLiteral("Constraints"), QStringLiteral("UQ_NAME")));
    // The other constraint of the same table must survive, both in the server and in the refreshed
    // folder.
    QVERIFY(tablePart(QStringLiteral("CUSTOMER"), QStringLiteral("Constraints"), QStringLiteral("CK_CITY")));
    QVERIFY(readRows(QStringLiteral("select rdb$constraint_name from rdb$relation_constraints where "
                                    "rdb$constraint_name = 'UQ_NAME'"), 1)
                .isEmpty());
    // For a table part the notice names the table, CUSTOMER with type 1, and not the constraint.
    // The part is 30, the drop code of a unique constraint.
    QCOMPARE(m_notices, QList<Notice>{(Notice{QStringLiteral("CUSTOMER"), 1, 30})});

    messages.texts.clear();
    // From here on the user declines. The question must use the word for a check constraint, and
    // the node must stay.
    messages.answer = kito::ModalResult::No;
    select(tablePart(QStringLiteral("CUSTOMER"), QStringLiteral("Constraints"), QStringLiteral("CK_CITY")));
    m_form->OperMenuPopup();
    QCOMPARE(m_form->findChild<QAction*>(QStringLiteral("aDropObject"))->text(), QStringLiteral("Drop Object"));
    trigger("aDropObject");
    QCOMPARE(messages.texts, QStringList{QStringLiteral("Are you sure to drop check constraint CK_CITY?")});
    QVERIFY(tablePart(QStringLiteral("CUSTOMER"), QStringLiteral("Constraints"), QStringLiteral("CK_CITY")));
}

// In the system table 1 stands for inactive and 0 for active, so the flag has to go from 1 to 0
// while the node's image changes to the active one.
void TestExplorerActions::settingATriggerActiveFlipsItsFlag()
{
    model::GlobalOptions().ConfirmCompileSuccess = false;
    const QString flag = QStringLiteral("select rdb$trigger_inactive from rdb$triggers where rdb$trigger_name = 'TR_OFF'");
    // The starting state is checked first; otherwise a trigger that was already active would make
    // the test pass without any switch.
    QCOMPARE(readRows(flag, 1), QVariantList{QStringLiteral("1")});
    ExplorerNode* node = objectNode(4, QStringLiteral("TR_OFF"));
    QVERIFY(node);
    QCOMPARE(node->image, int(ExplorerImage::InactiveTrigger));
    select(node);
    // Opening the menu is what sets the item's visibility and caption for the selected node, so it
    // has to come before the checks.
    m_form->OperMenuPopup();
    auto* item = m_form->findChild<QAction*>(QStringLiteral("ActTriggerM"));
    QVERIFY(item->isVisible());
    QCOMPARE(item->text(), QStringLiteral("Set trigger active"));
    // The keyboard is elsewhere when the command starts (as after a pop-up menu).
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->findChild<QWidget*>(QStringLiteral("ColumnsL"))->setFocus();
    item->trigger();
    QCOMPARE(readRows(flag, 1), QVariantList{QStringLiteral("0")});
    // The node is looked up again, as the earlier pointer may belong to the group's previous
    // contents.
    QCOMPARE(objectNode(4, QStringLiteral("TR_OFF"))->image, int(ExplorerImage::ActiveTrigger));
    QCOMPARE(m_notices, QList<Notice>{(Notice{QStringLiteral("TR_OFF"), 4, 15})});
    // The group was read again, and the selection is still on the trigger, in the tree that
    // has the keyboard once the compile dialog is gone.
    QCOMPARE(m_form->selectedNode(), objectNode(4, QStringLiteral("TR_OFF")));
    // Focus changes arrive through the event loop, so the check is repeated for a while instead of
    // being made once.
    QTRY_VERIFY(m_form->objectsTree().hasFocus());
}

// A dialect 1 database made from a dialect 3 one keeps a trigger name that needs quotes, which
// dialect 1 cannot write: switching the trigger says so and changes nothing.
void TestExplorerActions::aTriggerNameDialectOneCannotWriteIsRefused()
{
    // The name is created in quotes, with lower case and a blank, which needs dialect 3. Only
    // afterwards is the file switched to dialect 1.
    testsupport::TempDatabase file(QStringLiteral("CREATE TABLE T (ID INTEGER);\n"
                                                  "SET TERM ^ ;\n"
                                                  "CREATE TRIGGER \"tr x\" FOR T INACTIVE BEFORE INSERT AS BEGIN END^\n"
                                                  "SET TERM ; ^\n"
                                                  "commit;\n"));
    QVERIFY2(file.isValid(), qPrintable(file.errorText()));
    // The dialect is stored in the database itself, so a short attachment is enough: the form's
    // later connection finds dialect 1.
    fb::Attachment::attach(file.path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("set_db_sql_dialect=1")})
        .detach();
    // The old connection has to be closed before the path changes, as the same registered database
    // is used for the second file.
    m_form->DisconnectDatabase(m_database, true);
    m_database->settings().connectionString = file.path();
    QVERIFY(m_form->ConnectDatabase(m_database));
    ExplorerNode* node = objectNode(4, QStringLiteral("tr x"));
    QVERIFY(node);
    select(node);
    m_form->OperMenuPopup();
    explorertest::MessageCatcher messages;
    m_form->findChild<QAction*>(QStringLiteral("ActTriggerM"))->trigger();
    // One message and no more: the refusal comes instead of a compile, not on top of one.
    QCOMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts.first().contains(QLatin1String("quotes")), qPrintable(messages.texts.first()));
    QCOMPARE(readRows(QStringLiteral("select rdb$trigger_inactive from rdb$triggers where rdb$trigger_name = 'tr x'"), 1),
             QVariantList{QStringLiteral("1")});
    // Has to happen while the local file object still exists. With the connection closed,
    // cleanup() has nothing left to disconnect.
    m_form->DisconnectDatabase(m_database, true);
    m_database->settings().connectionString = m_file->path();
}

// The name has lower case and blanks, so it is shown as it would be written in SQL. SCRAP, which
// needs no quotes, appears bare in the other drop test. The answer is No, so the view stays.
void TestExplorerActions::aQuotedNameIsAskedAboutWithItsQuotes()
{
    model::GlobalOptions().ConfirmObjectDrop = true;
    explorertest::MessageCatcher messages(kito::ModalResult::No);
    select(objectNode(2, QStringLiteral("view with space")));
    trigger("aDropObject");
    QCOMPARE(messages.texts, QStringList{QStringLiteral("Are you sure to drop view \"view with space\"?")});
    QVERIFY(objectNode(2, QStringLiteral("view with space")));
}

void TestExplorerActions::autograntsReachTheUserPrivileges()
{
    model::GlobalOptions().ConfirmCompileSuccess = false;
    select(objectNode(4, QStringLiteral("TR_ORDERS_AI")));
    // Selecting a node makes its database the current one, without which automatic grants are not
    // offered.
    QCOMPARE(CurrentDatabase(), m_database);
    m_form->OperMenuPopup();
    QVERIFY(m_form->findChild<QAction*>(QStringLiteral("AutograntsM"))->isVisible());
    m_form->AutograntsMClick();
    // Each privilege matches a statement in the trigger's body: U for the update of CUSTOMER, X
    // for executing P_LOG.
    QCOMPARE(privilegesOf(QStringLiteral("TR_ORDERS_AI")),
             (QStringList{QStringLiteral("U|CUSTOMER"), QStringLiteral("X|P_LOG")}));

    // The view reads CUSTOMER through a JOIN.
    select(objectNode(2, QStringLiteral("V_ORDERS")));
    m_form->AutograntsMClick();
    // A view gets both R and S, references and select, on each table it reads. That makes four
    // rows for the two tables.
    QCOMPARE(privilegesOf(QStringLiteral("V_ORDERS")),
             (QStringList{QStringLiteral("R|CUSTOMER"), QStringLiteral("S|CUSTOMER"), QStringLiteral("R|ORDERS"),
                          QStringLiteral("S|ORDERS")}));
}

// Goes below the form and builds the sequence directly from a piece of procedure text, so the name
// matching can be checked on its own.
void TestExplorerActions::autoGrantsOfAProcedureText()
{
    model::GlobalOptions().ConfirmCompileSuccess = false;
    model::TCompileSequence sequence = MakeDatabaseSequence(*m_database);
    AddAutoGrants(sequence, QStringLiteral("P_LOG"), model::ObjectKind::Procedure,
                  QStringLiteral("AS BEGIN INSERT INTO \"Audit\" VALUES (:X); INSERT INTO audit VALUES (1); END"),
                  *m_database);
    // Two inserts, but one step. The quoted name matches the table "Audit", while the unquoted
    // audit means AUDIT, which does not exist and must be passed over without an error.
    QCOMPARE(sequence.count(), 1);
    QVERIFY(RunDatabaseSequence(sequence, QStringLiteral("Granting Privileges"), *m_database));
    QCOMPARE(privilegesOf(QStringLiteral("P_LOG")), QStringList{QStringLiteral("I|Audit")});
}

// The registered editors just write down what they were asked to open. The single list at the end
// thus checks the requests, their order and that nothing else was opened.
void TestExplorerActions::editNewAndNamesOpenWhatTheyShould()
{
    QStringList opened;
    registrytest::registerEditorsOfObjectTypes([&](int type, const QString& name, TjxDatabase* database) {
        QCOMPARE(database, m_database);
        opened << QStringLiteral("%1:%2").arg(QString::number(type), name);
    });
    const std::pair<model::ObjectKind, TableSubobjectKind> parts[] = {
        {model::ObjectKind::Column, TableSubobjectKind::Column},
        {model::ObjectKind::Index, TableSubobjectKind::Index},
        {model::ObjectKind::Constraint, TableSubobjectKind::Constraint}};
    for (const auto& [objectKind, kind] : parts) {
        // The kind is captured by value, because the handler is called long after this turn of the
        // loop has ended.
        const auto openPart = [&opened, kind](const ObjectEditorRequest& request) {
            opened << QStringLiteral("part %1 %2.%3 %4")
                          .arg(QString::number(int(kind)), request.table, request.name,
                               request.constraint ? request.constraint->checkSource : QStringLiteral("-"));
        };
        objectEditors().registerEditor(objectKind, ObjectEditorFactory{.open = openPart, .create = openPart});
    }
    // Triggers need their own create handler to record the trigger type, which a plain type and
    // name would not show.
    objectEditors().registerEditor(
        model::ObjectKind::Trigger,
        ObjectEditorFactory{.open = [&](const ObjectEditorRequest& request) { opened << QStringLiteral("4:") + request.name; },
                            .create = [&](const ObjectEditorRequest& request) {
                                opened << QStringLiteral("trigger %1 %2").arg(QString::number(request.triggerType),
                                                                              request.table);
                            }});

    select(tablePart(QStringLiteral("CUSTOMER"), QStringLiteral("Constraints"), QStringLiteral("CK_CITY")));
    trigger("aEditObject");
    // This entry is a folder, not a trigger. Edit is disabled on it, while New asks for a trigger
    // of type 4 on ORDERS.
    select(tablePart(QStringLiteral("ORDERS"), QStringLiteral("Triggers"), QStringLiteral("After Update")));
    QVERIFY(!m_form->findChild<QAction*>(QStringLiteral("aEditObject"))->isEnabled());
    trigger("aNewObject");
    // A double click on a folder opens nothing; on a view it edits.
    emit m_form->objectsTree().doubleClicked(m_form->objectsTree().currentIndex());
    select(objectNode(2, QStringLiteral("V_ORDERS")));
    emit m_form->objectsTree().doubleClicked(m_form->objectsTree().currentIndex());
    // Enter edits below group level and passes on a group; Ctrl+Alt+P reaches the procedures.
    select(objectNode(1, QStringLiteral("ORDERS")));
    QTest::keyClick(&m_form->objectsTree(), Qt::Key_Return);
    m_form->JumpToGroup(3);
    QCOMPARE(m_form->selectedNode(), model().GetGroupNode(m_database, 3));
    QTest::keyClick(&m_form->objectsTree(), Qt::Key_Return);

    // Names follow the SQL rules: a quoted name is taken as written, an unquoted one is folded to
    // upper case. So p_log finds P_LOG, but audit looks for AUDIT and finds nothing. Without a
    // database the call returns false.
    QVERIFY(OpenObjectByName(QStringLiteral("\"Audit\""), m_database));
    QVERIFY(OpenObjectByName(QStringLiteral("p_log"), m_database));
    QVERIFY(!OpenObjectByName(QStringLiteral("audit"), m_database));
    QVERIFY(!OpenObjectByName(QStringLiteral("P_LOG"), nullptr));
    // The double click on the folder and the Enter key on the group have left no entry here.
    QCOMPARE(opened, (QStringList{QStringLiteral("part 2 CUSTOMER.CK_CITY CHECK (CITY <> '')"),
                                  QStringLiteral("trigger 4 ORDERS"), QStringLiteral("2:V_ORDERS"), QStringLiteral("1:ORDERS"),
                                  QStringLiteral("1:Audit"), QStringLiteral("3:P_LOG")}));
}

// At first no editor is registered, so the action is disabled and its tool tip carries the reason.
// After registration the same double click opens the object.
void TestExplorerActions::editWithoutAnEditorIsDisabledAndSaysSo()
{
    auto* edit = m_form->findChild<QAction*>(QStringLiteral("aEditObject"));
    auto* grants = m_form->findChild<QAction*>(QStringLiteral("aGrants"));
    select(objectNode(2, QStringLiteral("V_ORDERS")));
    QVERIFY(!edit->isEnabled());
    QVERIFY2(edit->toolTip().endsWith(QStringLiteral(": not available yet")), qPrintable(edit->toolTip()));
    QVERIFY(!grants->isEnabled());
    // A double click finds no editor: it opens nothing and says so beside the node.
    emit m_form->objectsTree().doubleClicked(m_form->objectsTree().currentIndex());
    // The hint beside the node uses the action's own tool tip, so the two explanations cannot
    // drift apart.
    QCOMPARE(QToolTip::text(), edit->toolTip());

    QStringList opened;
    registrytest::registerEditorsOfObjectTypes([&](int type, const QString& name, TjxDatabase*) {
        opened << QStringLiteral("%1:%2").arg(QString::number(type), name);
    });
    select(objectNode(1, QStringLiteral("ORDERS")));
    QVERIFY(edit->isEnabled());
    QVERIFY(!edit->toolTip().contains(QStringLiteral("not available")));
    emit m_form->objectsTree().doubleClicked(m_form->objectsTree().currentIndex());
    QCOMPARE(opened, QStringList{QStringLiteral("1:ORDERS")});
}

// The group is an object type number, which serves both to find the node and to choose the object
// kind whose editor is registered. The last column is the text that the handlers record.
void TestExplorerActions::anActionIsEnabledOnceItsEditorRegisters_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("opens");
    QTest::newRow("edit a view") << 2 << "V_ORDERS" << "aEditObject" << "open View V_ORDERS";
    // New asks for a table without naming one, so the recorded text ends after the kind even
    // though ORDERS is selected.
    QTest::newRow("new table") << 1 << "ORDERS" << "aNewObject" << "create Table";
    QTest::newRow("grants") << 1 << "ORDERS" << "aGrants" << "Grants Table ORDERS";
    QTest::newRow("procedures of a table") << 1 << "ORDERS" << "acCreateProcs" << "TableProcedures Table ORDERS";
}

void TestExplorerActions::anActionIsEnabledOnceItsEditorRegisters()
{
    QFETCH(int, group);
    QFETCH(QString, name);
    QFETCH(QString, action);
    QFETCH(QString, opens);
    auto* command = m_form->findChild<QAction*>(action);
    QVERIFY(command);
    select(objectNode(group, name));
    // The command must be off before the registration; otherwise the later check that it is on
    // would prove nothing.
    QVERIFY(!command->isEnabled());
    QVERIFY2(command->toolTip().endsWith(QStringLiteral(": not available yet")), qPrintable(command->toolTip()));

    // Registering is enough: the selection stays where it was.
    QStringList opened;
    const auto record = [&opened](const QString& what, model::ObjectKind kind, const QString& object) {
        // Joins what was asked, the kind and the name. An empty name would leave a blank at the
        // end, which trimming removes: create Table.
        opened << QStringList{what, model::objectKindName(kind), object}.join(QLatin1Char(' ')).trimmed();
    };
    objectEditors().registerEditor(
        model::kindOfObjectType(model::TjxObjectType(group)),
        ObjectEditorFactory{.open = [&, group](const ObjectEditorRequest& request) {
                                record(QStringLiteral("open"), model::kindOfObjectType(model::TjxObjectType(group)), request.name);
                            },
                            .create = [&, group](const ObjectEditorRequest& request) {
                                record(QStringLiteral("create"), model::kindOfObjectType(model::TjxObjectType(group)), request.name);
                            }});
    // Both dialogs are registered for each row, so the recorded word shows that the action chose
    // the right one.
    for (const auto& [dialog, word] : {std::pair{ObjectDialog::Grants, "Grants"},
                                       std::pair{ObjectDialog::TableProcedures, "TableProcedures"}}) {
        objectEditors().registerDialog(dialog, [&, word](const ObjectDialogRequest& request) {
            record(QString::fromLatin1(word), request.kind, request.name);
            return true;
        });
    }
    QVERIFY(command->isEnabled());
    QVERIFY2(!command->toolTip().contains(QStringLiteral("not available")), qPrintable(command->toolTip()));
    command->trigger();
    QCOMPARE(opened, QStringList{opens});

    // And gone again, the action says so again.
    objectEditors().clear();
    QVERIFY(!command->isEnabled());
    QVERIFY(command->toolTip().endsWith(QStringLiteral(": not available yet")));
}

// The shell's column steps take the editors' path: a refused step shows in the compile dialog
// and is rolled back; an accepted one is committed.
void TestExplorerActions::duplicatedColumnStepsRunInTheCompileDialog()
{
    QString shownError;
    rollBackShowingErrorInto(shownError);
    explorertest::MessageCatcher messages;
    // The steps differ in the column they add, which is what makes the server refuse the first and
    // accept the second.
    const auto add = [](const QString& column) {
        return DuplicateFieldStep{DuplicateFieldStep::Kind::Duplicate, QStringLiteral("CITY"),
                                  QStringLiteral("alter table CUSTOMER add %1 VARCHAR(20)").arg(column)};
    };
    // NAME already exists in CUSTOMER, so the server rejects the step and the run must return
    // false.
    QVERIFY(!RunDuplicateFieldSteps(*m_database, {add(QStringLiteral("NAME"))}, QStringLiteral("Duplicate field...")));
    // If the dialog showed no error, the failure report prints the caught message boxes, where the
    // error may have gone instead.
    QVERIFY2(!shownError.isEmpty(), qPrintable(messages.texts.join(QLatin1Char('\n'))));
    QVERIFY(RunDuplicateFieldSteps(*m_database, {add(QStringLiteral("CITY_NEW"))}, QStringLiteral("Duplicate field...")));
    // Read back from the system table, the new column must stand beside the original CITY. The
    // ordering by name keeps the expected list stable.
    QCOMPARE(readRows(QStringLiteral("select rdb$field_name from rdb$relation_fields where rdb$relation_name = "
                                     "'CUSTOMER' and rdb$field_name starting with 'CITY' order by 1"), 1),
             QVariantList({QStringLiteral("CITY"), QStringLiteral("CITY_NEW")}));
}

// These tests open real windows and move the keyboard focus, so they need a full widget
// application.
QTEST_MAIN(TestExplorerActions)
#include "tst_exploreractions.moc"
