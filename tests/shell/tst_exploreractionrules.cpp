// The explorer's object action rules on a tree built in memory: which actions a node allows,
// their captions, and what Edit, New and Drop do with it.
#include "shell/ExplorerActionRules.h"

#include "model/TjxConstraintInfo.h"

#include <QtTest>
#include <map>

using namespace shell;

namespace {

// One number serves as both the image and the record kind of a folder. The exceptions are the
// trigger-type folders, which pair this kind with a trigger image.
constexpr int Folder = ExplorerImage::Folder;

// A database with its groups, a table CUSTOMER with its folders and parts, a view, a role,
// and a system-objects folder, shaped as the explorer fills them (servers hidden).
struct Tree {
    // The database node keeps this member's address as its parent, so a Tree must stay where it
    // was built.
    ExplorerNode root;
    // Non-owning shortcuts into the tree. They stay valid while a parent's child list grows or a
    // subtree is moved elsewhere, because each node has its own heap allocation.
    std::map<QString, ExplorerNode*> nodes;

    // Appends a node below the parent and files it in the map under the key, or under the caption
    // when no key is given. A second node with the same key would replace the first in the map,
    // though both stay in the tree. The parent must not be null.
    ExplorerNode* add(ExplorerNode* parent, const QString& caption, int image, int kind, const QString& key = {})
    {
        auto node = std::make_unique<ExplorerNode>();
        node->caption = caption;
        node->image = image;
        // Folders and negative kinds get an empty record name, as they stand for no database
        // object. Other kinds take the caption as the name, so CUSTOMER with kind 2 is recorded as
        // CUSTOMER.
        node->record = TExplorerObject{kind == Folder || kind < 0 ? QString() : caption, {}, kind, nullptr, 0};
        node->parent = parent;
        parent->children.push_back(std::move(node));
        // The local pointer was emptied by the move, so the address has to be taken from the child
        // list.
        ExplorerNode* added = parent->children.back().get();
        nodes[key.isEmpty() ? caption : key] = added;
        return added;
    }

    // Counting the database as level 1, a group is level 2, an object 3, a table's folder 4 and a
    // part 5. A trigger inside a trigger-type folder is at level 6. The tests depend on these
    // depths, so a node moved here changes what the rules answer.
    Tree()
    {
        ExplorerNode* database = add(&root, QStringLiteral("Shop"), 0, TExplorerObject::DatabaseKind);
        ExplorerNode* tables = add(database, QStringLiteral("Tables"), 2, TExplorerObject::GroupKind);
        ExplorerNode* views = add(database, QStringLiteral("Views"), 3, TExplorerObject::GroupKind);
        // The caption Triggers occurs twice, for this group and for the table's folder. Separate
        // keys keep the later one from replacing the earlier one in the map.
        ExplorerNode* triggers = add(database, QStringLiteral("Triggers"), 5, TExplorerObject::GroupKind,
                                     QStringLiteral("TriggerGroup"));
        ExplorerNode* roles = add(database, QStringLiteral("Roles"), 27, TExplorerObject::GroupKind);
        ExplorerNode* packages = add(database, QStringLiteral("Packages"), ExplorerImage::Package,
                                     TExplorerObject::GroupKind);
        add(packages, QStringLiteral("PK_SHOP"), ExplorerImage::Package, ExplorerImage::Package);
        ExplorerNode* functions = add(database, QStringLiteral("Functions"), ExplorerImage::PsqlFunction,
                                      TExplorerObject::GroupKind);
        add(functions, QStringLiteral("F_TWICE"), ExplorerImage::PsqlFunction, ExplorerImage::PsqlFunction);
        ExplorerNode* table = add(tables, QStringLiteral("CUSTOMER"), 2, 2);
        add(views, QStringLiteral("V_CUSTOMER"), 3, 3);
        add(triggers, QStringLiteral("TR_ON"), 5, 5);
        // Same record kind as TR_ON but another image, 38 instead of 5. The image is what tells an
        // inactive trigger from an active one.
        add(triggers, QStringLiteral("TR_OFF"), 38, 5);
        add(roles, QStringLiteral("R_READER"), 27, 27);
        ExplorerNode* fields = add(table, QStringLiteral("Fields"), Folder, Folder);
        ExplorerNode* constraints = add(table, QStringLiteral("Constraints"), Folder, Folder);
        ExplorerNode* indices = add(table, QStringLiteral("Indices"), Folder, Folder);
        ExplorerNode* tableTriggers = add(table, QStringLiteral("Triggers"), Folder, Folder,
                                          QStringLiteral("TriggersFolder"));
        add(fields, QStringLiteral("NAME"), 9, 9);
        add(constraints, QStringLiteral("PK_CUSTOMER"), 11, 11);
        add(constraints, QStringLiteral("CK_CITY"), 12, 12);
        add(indices, QStringLiteral("IX_CITY"), 10, 10);
        // The order matters to the expected trigger types, which equal the one-based positions:
        // After Update is fourth and has type 4, After Delete is sixth and has type 6.
        const QStringList types{QStringLiteral("Before Insert"), QStringLiteral("After Insert"),
                                QStringLiteral("Before Update"), QStringLiteral("After Update"),
                                QStringLiteral("Before Delete"), QStringLiteral("After Delete")};
        // These folders wear the trigger image 5 but have the folder kind, so a rule that looked
        // at the image alone would take them for triggers.
        for (const QString& type : types)
            add(tableTriggers, type, 5, Folder);
        // This must follow the loop. Before it the map has no such entry, and the lookup would
        // insert a null parent.
        add(nodes[QStringLiteral("After Update")], QStringLiteral("TR_CUSTOMER_AU"), 5, 5);
        // A folder directly inside a group, where an object would normally be. The table below it
        // therefore sits at level 4, the depth of a table's own folders, although its kind is 2
        // like CUSTOMER's.
        ExplorerNode* system = add(tables, QStringLiteral("System objects"), Folder, Folder);
        add(system, QStringLiteral("RDB$RELATIONS"), 2, 2);
    }

    // A misspelt key throws here instead of adding a null node that the rules would then be asked
    // about.
    ExplorerNode* operator[](const QString& key) { return nodes.at(key); }
};

// Shared by the tests and constant, set up for trees whose database nodes hang directly from the
// root.
const ExplorerActionRules Rules(ExplorerLevels::of(false));

// Builds an expected target from an object type number, which is not the node's kind: a table is
// type 1 but kind 2, a trigger type 4 but kind 5. With the default of -1 the object kind stays
// None, as for table parts and the user manager.
ObjectActionTarget target(ObjectActionTarget::Kind kind, int objectType = -1,
                          TableSubobjectKind subobject = TableSubobjectKind::Column, const QString& table = {},
                          const QString& name = {}, int triggerType = 0)
{
    ObjectActionTarget result;
    result.kind = kind;
    result.objectKind =
        objectType >= 0 ? model::kindOfObjectType(model::TjxObjectType(objectType)) : model::ObjectKind::None;
    result.subobject = subobject;
    result.table = table;
    result.name = name;
    result.triggerType = triggerType;
    return result;
}

} // namespace

// Qt needs this to carry the type in a test data column. It has to stand outside the namespaces
// and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(shell::ObjectActionTarget)
Q_DECLARE_METATYPE(shell::ObjectActionCaptions)

namespace {

} // namespace

// Each test method builds its own Tree, so a test may rearrange the nodes without affecting the
// next one.
class TestExplorerActionRules : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs the methods by name: the one ending in _data fills the table, then its partner
    // runs once for each row. Renaming one of a pair breaks the link.
    void enabling_data();
    void enabling();
    void newOpens_data();
    void newOpens();
    void editOpens_data();
    void editOpens();
    void dropWordsAndCodes_data();
    void dropWordsAndCodes();
    void captions_data();
    void captions();
    void grants();
    void popupItems();
    void levelsFollowTheServerNodes();
};

// Edit and Drop share one column because the rules give a single answer for both. New is separate,
// since groups and folders have nothing to edit but can still take a new member.
void TestExplorerActionRules::enabling_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("editDrop");
    QTest::addColumn<bool>("newObject");
    QTest::addColumn<bool>("createProcedures");
    QTest::newRow("database") << "Shop" << false << false << false;
    QTest::newRow("group") << "Tables" << false << true << false;
    // No editor, dialog or drop step for packages yet: nothing to offer.
    QTest::newRow("packages group") << "Packages" << false << false << false;
    QTest::newRow("package") << "PK_SHOP" << false << false << false;
    QTest::newRow("functions group") << "Functions" << false << true << false;
    QTest::newRow("psql function") << "F_TWICE" << true << true << false;
    // The one row that allows creating procedures: a table standing directly in its group.
    QTest::newRow("table") << "CUSTOMER" << true << true << true;
    QTest::newRow("inactive trigger") << "TR_OFF" << true << true << false;
    QTest::newRow("table folder") << "Fields" << false << true << false;
    QTest::newRow("field") << "NAME" << true << true << false;
    QTest::newRow("constraint") << "CK_CITY" << true << true << false;
    // New is offered on the folder, whose caption settles the trigger type, but not on the trigger
    // inside it, which the next row checks.
    QTest::newRow("trigger-type folder") << "After Update" << false << true << false;
    QTest::newRow("trigger in a trigger-type folder") << "TR_CUSTOMER_AU" << true << false << false;
    QTest::newRow("system-objects folder") << "System objects" << false << false << false;
    // A system table can be opened and dropped as far as these rules go, but offers neither New
    // nor procedures, unlike CUSTOMER.
    QTest::newRow("system object") << "RDB$RELATIONS" << true << false << false;
}

// Asks the three questions about the same node. QCOMPARE leaves the method at the first mismatch,
// so a failing row reports just its first wrong answer.
void TestExplorerActionRules::enabling()
{
    QFETCH(QString, node);
    QFETCH(bool, editDrop);
    QFETCH(bool, newObject);
    QFETCH(bool, createProcedures);
    Tree tree;
    QCOMPARE(Rules.editDropEnabled(tree[node]), editDrop);
    QCOMPARE(Rules.newEnabled(tree[node]), newObject);
    QCOMPARE(Rules.createProceduresEnabled(tree[node]), createProcedures);
}

// New does not depend on the name of the selected object, so none of these targets has one. A
// group and an object inside it lead to the same kind of editor; for table parts the target also
// says which table receives the new part.
void TestExplorerActionRules::newOpens_data()
{
    using Kind = ObjectActionTarget::Kind;
    QTest::addColumn<QString>("node");
    QTest::addColumn<ObjectActionTarget>("expected");
    // A default target means that nothing opens, in step with New being disabled on the database.
    QTest::newRow("database") << "Shop" << ObjectActionTarget();
    QTest::newRow("table group") << "Tables" << target(Kind::ObjectEditor, 1);
    QTest::newRow("view") << "V_CUSTOMER" << target(Kind::ObjectEditor, 2);
    QTest::newRow("inactive trigger") << "TR_OFF" << target(Kind::ObjectEditor, 4);
    QTest::newRow("psql functions group") << "Functions" << target(Kind::ObjectEditor, 13);
    // Roles go to the user manager instead of an object editor, so no object type is given.
    QTest::newRow("role") << "R_READER" << target(Kind::UserManager);
    // The table comes from two levels up: NAME lies in Fields, and Fields lies in CUSTOMER.
    QTest::newRow("field") << "NAME"
                           << target(Kind::TableSubobject, -1, TableSubobjectKind::Column, "CUSTOMER");
    QTest::newRow("index") << "IX_CITY"
                           << target(Kind::TableSubobject, -1, TableSubobjectKind::Index, "CUSTOMER");
    QTest::newRow("constraint") << "PK_CUSTOMER"
                                << target(Kind::TableSubobject, -1, TableSubobjectKind::Constraint,
                                                      "CUSTOMER");
    // From the folder itself the table is just one level up, yet the result must equal the one for
    // a field inside it.
    QTest::newRow("fields folder") << "Fields"
                                   << target(Kind::TableSubobject, -1, TableSubobjectKind::Column,
                                                         "CUSTOMER");
    QTest::newRow("indices folder") << "Indices"
                                    << target(Kind::TableSubobject, -1, TableSubobjectKind::Index,
                                                          "CUSTOMER");
    // The outer folder says nothing about the type, so New falls back to 1, before insert. The
    // type folders below it give their own number.
    QTest::newRow("triggers folder: before insert")
        << "TriggersFolder"
        << target(Kind::TableTrigger, -1, TableSubobjectKind::Column, "CUSTOMER", {}, 1);
    QTest::newRow("after update folder")
        << "After Update" << target(Kind::TableTrigger, -1, TableSubobjectKind::Column, "CUSTOMER", {}, 4);
    QTest::newRow("after delete folder")
        << "After Delete" << target(Kind::TableTrigger, -1, TableSubobjectKind::Column, "CUSTOMER", {}, 6);
}

void TestExplorerActionRules::newOpens()
{
    QFETCH(QString, node);
    QFETCH(ObjectActionTarget, expected);
    Tree tree;
    QCOMPARE(Rules.newTarget(tree[node]), expected);
}

// Unlike New, Edit has to carry the name of the selected object, and for a table part the table's
// name as well.
void TestExplorerActionRules::editOpens_data()
{
    using Kind = ObjectActionTarget::Kind;
    QTest::addColumn<QString>("node");
    QTest::addColumn<ObjectActionTarget>("expected");
    QTest::newRow("table") << "CUSTOMER" << target(Kind::ObjectEditor, 1, {}, {}, "CUSTOMER");
    // An inactive trigger keeps the trigger kind in its record.
    QTest::newRow("inactive trigger") << "TR_OFF" << target(Kind::ObjectEditor, 4, {}, {}, "TR_OFF");
    QTest::newRow("field") << "NAME"
                           << target(Kind::TableSubobject, -1, TableSubobjectKind::Column, "CUSTOMER",
                                                 "NAME");
    QTest::newRow("check constraint")
        << "CK_CITY" << target(Kind::TableSubobject, -1, TableSubobjectKind::Constraint, "CUSTOMER", "CK_CITY");
    QTest::newRow("role") << "R_READER" << target(Kind::UserManager, -1, {}, {}, "R_READER");
    QTest::newRow("psql function") << "F_TWICE" << target(Kind::ObjectEditor, 13, {}, {}, "F_TWICE");
    // Folders and groups have no object to edit, so the target stays empty. This agrees with the
    // false editDrop values in the enabling table.
    QTest::newRow("folder") << "Fields" << ObjectActionTarget();
    QTest::newRow("group") << "Tables" << ObjectActionTarget();
}

void TestExplorerActionRules::editOpens()
{
    QFETCH(QString, node);
    QFETCH(ObjectActionTarget, expected);
    Tree tree;
    QCOMPARE(Rules.editTarget(tree[node]), expected);
}

// The word goes into the question put to the user; the code says what is dropped. The table is
// filled in for table parts and empty for whole objects.
void TestExplorerActionRules::dropWordsAndCodes_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("constraintKind"); // -1 unknown
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("table");
    QTest::newRow("table") << "CUSTOMER" << -1 << "table" << 1 << "";
    QTest::newRow("inactive trigger") << "TR_OFF" << -1 << "trigger" << 4 << "";
    QTest::newRow("role") << "R_READER" << -1 << "role" << 8 << "";
    // The drop code here is 7, although New and Edit use object type 13 for the same node.
    QTest::newRow("psql function") << "F_TWICE" << -1 << "function" << 7 << "";
    QTest::newRow("field") << "NAME" << -1 << "field" << 10 << "CUSTOMER";
    QTest::newRow("index") << "IX_CITY" << -1 << "index" << 9 << "CUSTOMER";
    // The next four rows ask about two nodes with two constraint kinds each. The word follows the
    // kind that is passed in, while the code stays the same on a node: 30 for PK_CUSTOMER, 31 for
    // CK_CITY.
    QTest::newRow("primary key") << "PK_CUSTOMER" << int(model::ConstraintKind::PrimaryKey) << "primary key" << 30
                                 << "CUSTOMER";
    QTest::newRow("unique") << "PK_CUSTOMER" << int(model::ConstraintKind::Unique) << "unique constraint" << 30
                            << "CUSTOMER";
    QTest::newRow("check") << "CK_CITY" << int(model::ConstraintKind::Check) << "check constraint" << 31
                           << "CUSTOMER";
    QTest::newRow("foreign key") << "CK_CITY" << int(model::ConstraintKind::ForeignKey) << "foreign key" << 31
                                 << "CUSTOMER";
}

void TestExplorerActionRules::dropWordsAndCodes()
{
    QFETCH(QString, node);
    QFETCH(int, constraintKind);
    QFETCH(QString, word);
    QFETCH(int, code);
    QFETCH(QString, table);
    Tree tree;
    std::optional<model::ConstraintKind> kind;
    // The column's -1 becomes an empty optional, which is how a caller says that the constraint
    // kind is not known.
    if (constraintKind >= 0)
        kind = model::ConstraintKind(constraintKind);
    const auto target = Rules.dropTarget(tree[node], kind);
    // Must come before the comparisons, which dereference the optional result.
    QVERIFY(target);
    QCOMPARE(target->word, word);
    QCOMPARE(target->code, code);
    QCOMPARE(target->name, node);
    QCOMPARE(target->table, table);
    // A target counts as a table part exactly when it names a table.
    QCOMPARE(target->isTablePart(), !table.isEmpty());
    // A folder has no drop target at all, whatever the row under test.
    QVERIFY(!Rules.dropTarget(tree[QStringLiteral("Fields")]));
}

// Trailing dots announce that a dialog or question follows. Drop therefore has them just when the
// drop is to be confirmed, while New and Edit keep them either way.
void TestExplorerActionRules::captions_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("confirmDrop");
    QTest::addColumn<ObjectActionCaptions>("expected");
    QTest::newRow("table, confirm") << "CUSTOMER" << true
                                    << ObjectActionCaptions{"New Table...", "Edit Table \"CUSTOMER\"...",
                                                            "Drop Table \"CUSTOMER\"..."};
    QTest::newRow("table, no confirm") << "CUSTOMER" << false
                                       << ObjectActionCaptions{"New Table...", "Edit Table \"CUSTOMER\"...",
                                                               "Drop Table \"CUSTOMER\""};
    QTest::newRow("inactive trigger") << "TR_OFF" << false
                                      << ObjectActionCaptions{"New Trigger...", "Edit Trigger \"TR_OFF\"...",
                                                              "Drop Trigger \"TR_OFF\""};
    QTest::newRow("view") << "V_CUSTOMER" << false
                          << ObjectActionCaptions{"New View...", "Edit View \"V_CUSTOMER\"...",
                                                  "Drop View \"V_CUSTOMER\""};
    QTest::newRow("field") << "NAME" << false
                           << ObjectActionCaptions{"New Field...", "Edit Field \"NAME\"...", "Drop Field \"NAME\""};
    QTest::newRow("index") << "IX_CITY" << false
                           << ObjectActionCaptions{"New Index...", "Edit Index \"IX_CITY\"...",
                                                   "Drop Index \"IX_CITY\""};
    QTest::newRow("role") << "R_READER" << true
                          << ObjectActionCaptions{"New Role...", "Edit Role \"R_READER\"...",
                                                  "Drop Role \"R_READER\"..."};
    // Without an object to name, the captions are generic and have no dots, even though
    // confirmation is switched on.
    QTest::newRow("group") << "Tables" << true << ObjectActionCaptions{"New Object", "Edit Object", "Drop Object"};
    // The caption stays generic although New is enabled on this folder and would create a trigger
    // of type 4.
    QTest::newRow("folder") << "After Update" << true
                            << ObjectActionCaptions{"New Object", "Edit Object", "Drop Object"};
}

void TestExplorerActionRules::captions()
{
    QFETCH(QString, node);
    QFETCH(bool, confirmDrop);
    QFETCH(ObjectActionCaptions, expected);
    Tree tree;
    QCOMPARE(Rules.captions(tree[node], confirmDrop), expected);
    // With nothing selected the rules must accept a null node and fall back to the generic
    // caption.
    QCOMPARE(Rules.captions(nullptr, confirmDrop).editCaption, QStringLiteral("Edit Object"));
}

// These functions are called on the class, not on Rules, so they have no configured levels to go
// by and must judge a node from its own data and its surroundings.
void TestExplorerActionRules::grants()
{
    Tree tree;
    QCOMPARE(ExplorerActionRules::grantsKind(tree[QStringLiteral("CUSTOMER")]), model::ObjectKind::Table);
    QCOMPARE(ExplorerActionRules::grantsKind(tree[QStringLiteral("V_CUSTOMER")]), model::ObjectKind::View);
    QCOMPARE(ExplorerActionRules::grantsCaption(tree[QStringLiteral("V_CUSTOMER")]),
             QStringLiteral("Grants for View \"V_CUSTOMER\"..."));
    // A system table under "System objects" is not directly in its group.
    QVERIFY(!ExplorerActionRules::grantsEnabled(tree[QStringLiteral("RDB$RELATIONS")]));
    // Being directly in a group is not enough: a trigger is not something on which grants are
    // given.
    QVERIFY(!ExplorerActionRules::grantsEnabled(tree[QStringLiteral("TR_ON")]));
    QCOMPARE(ExplorerActionRules::grantsCaption(tree[QStringLiteral("Tables")]), QStringLiteral("Grants for Object..."));
}

// The second argument says whether there is a current database; the remaining answers come from
// the node.
void TestExplorerActionRules::popupItems()
{
    Tree tree;
    PopupItems active = Rules.popupItems(tree[QStringLiteral("TR_ON")], true);
    QVERIFY(active.activateTrigger && active.autogrants && active.duplicate);
    QCOMPARE(active.activateTriggerCaption, QStringLiteral("Set trigger inactive"));
    // TR_ON and TR_OFF have the same kind, so the opposite caption can come from the image alone.
    PopupItems inactive = Rules.popupItems(tree[QStringLiteral("TR_OFF")], true);
    QCOMPARE(inactive.activateTriggerCaption, QStringLiteral("Set trigger active"));
    // Autogrants need a current database.
    QVERIFY(!Rules.popupItems(tree[QStringLiteral("V_CUSTOMER")], false).autogrants);
    QVERIFY(Rules.popupItems(tree[QStringLiteral("V_CUSTOMER")], true).updatableView);
    PopupItems table = Rules.popupItems(tree[QStringLiteral("CUSTOMER")], true);
    QVERIFY(!table.autogrants && !table.activateTrigger && table.duplicate && !table.updatableView);
    // A trigger of a table's folder is no object-level trigger.
    QVERIFY(!Rules.popupItems(tree[QStringLiteral("TR_CUSTOMER_AU")], true).activateTrigger);
    QVERIFY(!Rules.popupItems(tree[QStringLiteral("R_READER")], true).duplicate);
}

// Moves the finished tree below a new server node and asks again. The keys still find their nodes,
// because the move changes who owns the database node, not its address.
void TestExplorerActionRules::levelsFollowTheServerNodes()
{
    Tree tree;
    // Under a server node every level is one deeper.
    auto server = std::make_unique<ExplorerNode>();
    server->caption = QStringLiteral("(Local)");
    server->image = ExplorerImage::Server;
    // Taken before the move, after which the list entry is empty and no longer leads to the node.
    ExplorerNode* database = tree.root.children.front().get();
    server->children.push_back(std::move(tree.root.children.front()));
    tree.root.children.clear();
    // Both parent links must be right, since a node's level is its distance from the root. This
    // one has to be set before the server pointer is moved away below.
    database->parent = server.get();
    server->parent = &tree.root;
    tree.root.children.push_back(std::move(server));
    const ExplorerActionRules withServers(ExplorerLevels::of(true));
    QVERIFY(withServers.editDropEnabled(tree[QStringLiteral("CUSTOMER")]));
    // The group now sits at the depth where objects were before, and must not be mistaken for one.
    QVERIFY(!withServers.editDropEnabled(tree[QStringLiteral("Tables")]));
    QCOMPARE(withServers.newTarget(tree[QStringLiteral("After Update")]).triggerType, 4);
    // The counterpart: rules without server levels find CUSTOMER one level too deep and refuse to
    // edit it.
    QVERIFY(!Rules.editDropEnabled(tree[QStringLiteral("CUSTOMER")]));
}

QTEST_GUILESS_MAIN(TestExplorerActionRules)
#include "tst_exploreractionrules.moc"
