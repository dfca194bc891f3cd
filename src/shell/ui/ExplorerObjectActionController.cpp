/*
 * Turns the selection in the Databases tree into calls on the object editors, the dialogs and
 * ExplorerObjectChanges. ExplorerActionRules decides what a node allows and names a target;
 * targetAvailable() then asks the editor registry whether something has registered that can carry
 * it out. Both answers feed updateObjectActions(), which runs again when the selection, the page
 * or the registry changes, and just before the pop-up menu opens. Shortcuts, menu items, Enter and
 * double click end in the same methods, so EditNode() and NewObject() check their targets again
 * themselves. The constructor creates the actions before the menu, because the menu shares them.
 */
#include "ExplorerObjectActionController.h"

#include "CommandActions.h"
#include "ExplorerConnector.h"
#include "ExplorerObjectChanges.h"
#include "ExplorerObjectsTree.h"
#include "ObjectEditorOpening.h"
#include "WindowAction.h"

#include "model/ConstraintReader.h"
#include "model/Options.h"
#include "model/TjxConstraintsList.h"
#include "model/TjxDatabase.h"
#include "shell/ExplorerActionRules.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ShellServices.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTabWidget>
#include <QToolTip>
#include <QTreeView>

namespace shell {

using model::TjxDatabase;

namespace {

// Enter in the Databases tree; other keys pass on.
class EnterKeyFilter : public QObject {
public:
    // The callback's result decides what happens to the key: true swallows it, false lets the tree
    // handle it as well.
    EnterKeyFilter(QObject* parent, std::function<bool()> onEnter) : QObject(parent), m_onEnter(std::move(onEnter)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Key_Return is the main key and Key_Enter the one on the keypad. The callback stands
            // after the && so that it runs for these two keys and no others.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_onEnter())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> m_onEnter;
};

// Translates the tree's kind of table part into the kind under which its editor is registered. The
// return after the switch covers a value outside the enumeration.
model::ObjectKind kindOfSubobject(TableSubobjectKind subobject)
{
    switch (subobject) {
    case TableSubobjectKind::Column: return model::ObjectKind::Column;
    case TableSubobjectKind::Index: return model::ObjectKind::Index;
    case TableSubobjectKind::Constraint: return model::ObjectKind::Constraint;
    }
    return model::ObjectKind::None;
}

// The kind whose editor carries out an edit or new target.
model::ObjectKind editorKindOf(const ObjectActionTarget& target)
{
    using Kind = ObjectActionTarget::Kind;
    switch (target.kind) {
    case Kind::None: return model::ObjectKind::None;
    case Kind::ObjectEditor: return objectEditorKindOf(target.objectKind);
    case Kind::TableSubobject: return kindOfSubobject(target.subobject);
    case Kind::TableTrigger: return model::ObjectKind::Trigger;
    case Kind::UserManager: return model::ObjectKind::User;
    }
    return model::ObjectKind::None;
}

// Whether the part of the program that carries out an edit or new target has registered itself.
bool targetAvailable(const ObjectActionTarget& target, bool creating)
{
    using Kind = ObjectActionTarget::Kind;
    // Nothing is needed to carry out an empty target, so it counts as available. Whether the
    // action is enabled is then up to the rules, and EditNode() and NewObject() do nothing for it.
    if (target.kind == Kind::None)
        return true;
    // A trigger target below a table is for creating: with creating true the check goes on to
    // canCreate(Trigger), with false it ends here. EditNode() relies on this.
    if (target.kind == Kind::TableTrigger && !creating)
        return false;
    const model::ObjectKind kind = editorKindOf(target);
    // The user manager is one window for new and existing users.
    if (target.kind == Kind::UserManager)
        return objectEditors().canOpen(kind);
    return creating ? objectEditors().canCreate(kind) : objectEditors().canOpen(kind);
}

ObjectEditorRequest requestOf(const ObjectActionTarget& target, TjxDatabase* database)
{
    // Fields not named here keep their defaults. EditNode() adds the constraint record afterwards,
    // for constraints alone.
    return ObjectEditorRequest{
        .name = target.name, .database = database, .table = target.table, .triggerType = target.triggerType};
}

} // namespace

ExplorerObjectActionController::ExplorerObjectActionController(QWidget& window, ExplorerObjectsTree& tree,
                                                               ExplorerObjectChanges& changes,
                                                               ExplorerConnector& connector)
    : m_window(window), m_tree(tree), m_changes(changes), m_connector(connector)
{
    // The order matters: createOperMenu() puts the actions made by createActions() into the menu,
    // and updateObjectActions() uses the pointers set by all three.
    createActions();
    createJumpActions();
    createOperMenu();
    QTreeView& objects = m_tree.widget();
    // The filter is a child of the controller, and Qt drops a destroyed filter from the widget.
    // The callback returns false, so the tree still gets Enter after the action has run.
    objects.installEventFilter(new EnterKeyFilter(this, [this] {
        objectsTreeActivated(true);
        return false;
    }));
    connect(&objects, &QTreeView::doubleClicked, this, [this] { objectsTreeActivated(false); });
    // Connects to the selection model the view has at this moment. The tree must have its model
    // set before the controller is built, and setting another model later would cut this
    // connection.
    connect(objects.selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateObjectActions(); });
    connect(&m_tree.pages(), &QTabWidget::currentChanged, this, [this] { updateObjectActions(); });
    // An editor that registers later enables its actions at once.
    connect(&objectEditors(), &ObjectEditorRegistry::changed, this, [this] { updateObjectActions(); });
    // The signals above report changes only, so the first state has to be set by hand.
    updateObjectActions();
}

// Built afresh for each use from the tree model's current levels, so no copy of them can go stale.
ExplorerActionRules ExplorerObjectActionController::actionRules() const
{
    return ExplorerActionRules(m_tree.model().levels());
}

void ExplorerObjectActionController::createActions()
{
    m_editObject = addWindowAction(m_window, QStringLiteral("aEditObject"), QStringLiteral("Edit Object"),
                              QKeySequence(Qt::CTRL | Qt::Key_O));
    m_newObject = addWindowAction(m_window, QStringLiteral("aNewObject"), QStringLiteral("New Object..."),
                             QKeySequence(Qt::CTRL | Qt::Key_N));
    m_dropObject = addWindowAction(m_window, QStringLiteral("aDropObject"), QStringLiteral("Drop Object"),
                              QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    m_grants = addWindowAction(m_window, QStringLiteral("aGrants"), QStringLiteral("Grants for Object..."),
                          QKeySequence(Qt::CTRL | Qt::Key_G));
    m_createProcedures = addWindowAction(m_window, QStringLiteral("acCreateProcs"),
                                    QStringLiteral("Create SIUD procedures..."),
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    // The selected node is asked for when the action fires, not when it is connected; nodes are
    // replaced when the tree reloads, so a stored pointer would go stale.
    connect(m_editObject, &QAction::triggered, this, [this] { EditNode(m_tree.selectedNode()); });
    connect(m_newObject, &QAction::triggered, this, [this] { NewObject(m_tree.selectedNode()); });
    connect(m_dropObject, &QAction::triggered, this, [this] { m_changes.DropObject(m_tree.selectedNode()); });
    connect(m_grants, &QAction::triggered, this, [this] {
        const ExplorerNode* node = m_tree.selectedNode();
        // The kind is checked before the node is dereferenced: this relies on grantsKind() giving
        // None when nothing is selected. The dialog check is repeated here because a shortcut does
        // not pass through the menu.
        const model::ObjectKind kind = ExplorerActionRules::grantsKind(node);
        if (kind != model::ObjectKind::None && objectEditors().hasDialog(ObjectDialog::Grants))
            objectEditors().openDialog(ObjectDialog::Grants,
                                       ObjectDialogRequest{.kind = kind,
                                                           .name = ExplorerActionRules::nameOf(*node),
                                                           .database = CurrentDatabase()});
    });
    connect(m_createProcedures, &QAction::triggered, this, [this] {
        const ExplorerNode* node = m_tree.selectedNode();
        // As with grants, the rule must refuse a null node, since its caption is read right after.
        if (actionRules().createProceduresEnabled(node) && objectEditors().hasDialog(ObjectDialog::TableProcedures))
            objectEditors().openDialog(ObjectDialog::TableProcedures,
                                       ObjectDialogRequest{.kind = model::ObjectKind::Table,
                                                           .name = node->caption,
                                                           .database = CurrentDatabase()});
    });
}

void ExplorerObjectActionController::createJumpActions()
{
    // The two arrays run in parallel and their index is the object type handed to JumpToGroup().
    // Index 4, for example, joins the key R with aJumpToTriggers, so Ctrl+Alt+R jumps to group 4.
    // A new entry must go into both arrays at the position of its type, and the loop's bound of 9
    // must follow.
    const char keys[] = {'D', 'T', 'V', 'P', 'R', 'G', 'E', 'U', 'L'};
    const char* const names[] = {"aJumpToDomains", "aJumpToTables", "aJumpToViews", "aJumpToProcedures",
                                 "aJumpToTriggers", "aJumpToGenerators", "aJumpToExceptions", "aJumpToUDFs",
                                 "aJumpToRoles"};
    for (int type = 0; type < 9; ++type) {
        QAction* jump = addWindowAction(m_window, QLatin1String(names[type]), {},
                                   QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(keys[type])));
        connect(jump, &QAction::triggered, this, [this, type] { JumpToGroup(type); });
        m_jumps << jump;
    }
}

void ExplorerObjectActionController::createOperMenu()
{
    // The menu belongs to the window. Items made with addAction(text, ...) belong to the menu,
    // while new, edit, drop, grants and procedures are the window's own actions, shared so that
    // their shortcuts work without the menu.
    m_operMenu = new QMenu(&m_window);
    m_operMenu->setObjectName(QStringLiteral("OperMenu"));
    m_operMenu->addActions({m_newObject, m_editObject, m_dropObject});
    m_activateTrigger = m_operMenu->addAction(QStringLiteral("Active Trigger"), this,
                                              [this] { m_changes.ActTriggerMClick(); });
    m_activateTrigger->setObjectName(QStringLiteral("ActTriggerM"));
    m_duplicate = m_operMenu->addAction(QStringLiteral("D&uplicate object..."), this,
                                        [this] { m_changes.Duplicate1Click(); });
    m_duplicate->setObjectName(QStringLiteral("Duplicate1"));
    m_operMenu->addSeparator();
    m_operMenu->addAction(m_grants);
    m_autogrants = m_operMenu->addAction(QStringLiteral("&Autogrants"), this, [this] { m_changes.AutograntsMClick(); });
    m_autogrants->setObjectName(QStringLiteral("AutograntsM"));
    // Hidden until OperMenuPopup() decides for the selected node.
    m_autogrants->setVisible(false);
    m_operMenu->addSeparator();
    m_updatableView = m_operMenu->addAction(QStringLiteral("Create &Updatable View"));
    m_updatableView->setObjectName(QStringLiteral("UpdViewM"));
    m_updatableView->setVisible(false);
    m_updatableView->setEnabled(false);
    m_operMenu->addAction(m_createProcedures);
    m_domainUsedBy = m_operMenu->addAction(QStringLiteral("Used by ..."), this, [this] { DomainUsedByMClick(); });
    m_domainUsedBy->setObjectName(QStringLiteral("DomainUsedByM"));

    QTreeView& objects = m_tree.widget();
    // With this policy the view emits customContextMenuRequested instead of opening a menu of its
    // own.
    objects.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&objects, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Visibility, captions and enabling are brought up to date before the menu is shown, so it
        // opens in its final state. The position comes in viewport coordinates, which is why the
        // viewport and not the view maps it to the screen.
        OperMenuPopup();
        m_operMenu->popup(m_tree.widget().viewport()->mapToGlobal(at));
    });
}

void ExplorerObjectActionController::updateObjectActions()
{
    // May be null when nothing is selected; the rules are asked all the same and have to cope with
    // it.
    const ExplorerNode* node = m_tree.selectedNode();
    const ExplorerActionRules rules = actionRules();
    const bool editDrop = rules.editDropEnabled(node);
    const ObjectEditorRegistry& editors = objectEditors();
    // Commands whose windows are not there yet are disabled and say so in their tooltips.
    CommandActions::applyState(*m_editObject, targetAvailable(rules.editTarget(node), false), editDrop);
    // Dropping is compiled by ExplorerObjectChanges and needs no registered editor, so the rule
    // alone decides here.
    m_dropObject->setEnabled(editDrop);
    CommandActions::applyState(*m_newObject, targetAvailable(rules.newTarget(node), true), rules.newEnabled(node));
    m_grants->setText(ExplorerActionRules::grantsCaption(node));
    CommandActions::applyState(*m_grants, editors.hasDialog(ObjectDialog::Grants),
                               ExplorerActionRules::grantsEnabled(node));
    CommandActions::applyState(*m_createProcedures, editors.hasDialog(ObjectDialog::TableProcedures),
                               rules.createProceduresEnabled(node));
    // For this item and the next, the dialog's presence alone matters: whether they suit the node
    // is settled by their visibility in OperMenuPopup().
    CommandActions::applyState(*m_domainUsedBy, editors.hasDialog(ObjectDialog::DomainUsage), true);
    CommandActions::applyState(*m_duplicate, editors.hasDialog(ObjectDialog::Duplicate), true);
    // A jump starts from the selected node's database, so without a node there is no group to go
    // to.
    const bool jumpable = node && m_tree.pageActive();
    for (QAction* jump : std::as_const(m_jumps))
        jump->setEnabled(jumpable);
}

// Enter: nothing on a group (the key passes on), Edit below it, connect on a database.
// Double click: connect a database (done by the tree's own handler) or Edit when enabled.
void ExplorerObjectActionController::objectsTreeActivated(bool fromKey)
{
    // Does nothing for an empty selection or for a node that carries no record.
    ExplorerNode* node = m_tree.selectedNode();
    if (!node || !node->record)
        return;
    if (node->record->kind == TExplorerObject::DatabaseKind) {
        if (fromKey)
            m_connector.ConnectDatabase(node->database(), {});
        return;
    }
    const ExplorerActionRules rules = actionRules();
    // Enter goes by depth alone, so a node below the groups gets through even if the rules would
    // disable Edit; double click needs the rule's consent.
    if (!(fromKey ? node->level() > m_tree.model().levels().group : rules.editDropEnabled(node)))
        return;
    // Also true for an empty target, in which case EditNode() returns without doing anything and
    // no tooltip appears.
    if (targetAvailable(rules.editTarget(node), false)) {
        EditNode(node);
        return;
    }
    // No editor for this kind of object yet: say so beside the node.
    QTreeView& objects = m_tree.widget();
    // visualRect() is in viewport coordinates. The text is the edit action's tooltip, which
    // updateObjectActions() has set for the same selection.
    const QRect place = objects.visualRect(objects.currentIndex());
    QToolTip::showText(objects.viewport()->mapToGlobal(place.bottomLeft()), m_editObject->toolTip(), &objects);
}

// Goes from the selected node to its database, from there to the group node and then to its index
// in the view. If a step yields nothing, selection and scroll position stay as they are.
void ExplorerObjectActionController::JumpToGroup(int objectType)
{
    if (!m_tree.pageActive())
        return;
    const ExplorerNode* node = m_tree.selectedNode();
    TjxDatabase* database = node ? node->database() : nullptr;
    ExplorerNode* group = database ? m_tree.model().GetGroupNode(database, objectType) : nullptr;
    if (!group)
        return;
    const QModelIndex index = m_tree.viewIndexOf(group);
    if (!index.isValid())
        return;
    QTreeView& objects = m_tree.widget();
    // Scrolling comes before selecting: once the group is at the top it is already visible, so
    // making it current does not need to scroll again. The change of current index also runs
    // updateObjectActions().
    objects.scrollTo(index, QAbstractItemView::PositionAtTop);
    objects.setCurrentIndex(index);
    objects.setFocus();
}

// Resolves the node to a target and opens the matching editor. Objects, users, columns and indexes
// are opened by name; a constraint needs its record read from the catalogue first. It returns
// silently when there is no target, no registered editor or, for constraints, no catalogue
// session.
void ExplorerObjectActionController::EditNode(const ExplorerNode* node)
{
    const ObjectActionTarget target = actionRules().editTarget(node);
    TjxDatabase* database = node ? node->database() : nullptr;
    if (!targetAvailable(target, false))
        return;
    switch (target.kind) {
    // Neither kind has anything to open: None passes the check above, and TableTrigger is already
    // refused there, being listed to complete the switch.
    case ObjectActionTarget::Kind::None:
    case ObjectActionTarget::Kind::TableTrigger:
        return;
    case ObjectActionTarget::Kind::ObjectEditor:
        OpenObjectEditor(target.name, database, target.objectKind);
        return;
    case ObjectActionTarget::Kind::UserManager:
        objectEditors().open(model::ObjectKind::User, requestOf(target, database));
        return;
    case ObjectActionTarget::Kind::TableSubobject:
        break;
    }
    const model::ObjectKind kind = kindOfSubobject(target.subobject);
    if (target.subobject != TableSubobjectKind::Constraint) {
        objectEditors().open(kind, requestOf(target, database));
        return;
    }
    model::CatalogueSession* session = database ? database->catalogueSession() : nullptr;
    if (!session)
        return;
    // The list lives on this stack frame and request.constraint points into it, so the pointer is
    // good until this method returns. An editor that needs the record for longer has to copy it.
    model::TjxConstraintsList constraints;
    model::ConstraintReader(*session).LoadConstraints(constraints, target.table);
    const int index = constraints.indexOf(target.name);
    // The tree may be older than the catalogue: a constraint that is no longer there opens
    // nothing.
    if (index < 0)
        return;
    ObjectEditorRequest request = requestOf(target, database);
    request.constraint = &constraints.record(index);
    objectEditors().open(kind, request);
}

// Unlike EditNode(), which passes a null database on, this stops at once without one. The rules
// then choose what to create from the node's place in the tree.
void ExplorerObjectActionController::NewObject(const ExplorerNode* node)
{
    TjxDatabase* database = node ? node->database() : nullptr;
    if (!database)
        return;
    const ObjectActionTarget target = actionRules().newTarget(node);
    if (!targetAvailable(target, true))
        return;
    switch (target.kind) {
    case ObjectActionTarget::Kind::None:
        break;
    case ObjectActionTarget::Kind::ObjectEditor:
        NewObjectEditor(database, target.objectKind);
        break;
    case ObjectActionTarget::Kind::TableSubobject:
    case ObjectActionTarget::Kind::TableTrigger:
        // Columns, indexes, constraints and table triggers share this path: the request carries
        // the table and trigger type, and editorKindOf() picks the editor.
        objectEditors().create(editorKindOf(target), requestOf(target, database));
        break;
    case ObjectActionTarget::Kind::UserManager:
        // Users are opened rather than created, in line with targetAvailable(), which asks
        // canOpen() for this kind in both cases.
        objectEditors().open(model::ObjectKind::User, requestOf(target, database));
        break;
    }
}

void ExplorerObjectActionController::OperMenuPopup()
{
    const ExplorerNode* node = m_tree.selectedNode();
    const ExplorerActionRules rules = actionRules();
    // The second argument tells the rules whether there is a current database, which can be null
    // even though a node is selected.
    const PopupItems items = rules.popupItems(node, CurrentDatabase() != nullptr);
    m_activateTrigger->setVisible(items.activateTrigger);
    m_activateTrigger->setText(items.activateTriggerCaption);
    m_duplicate->setVisible(items.duplicate);
    m_domainUsedBy->setVisible(items.domainUsedBy);
    m_updatableView->setVisible(items.updatableView);
    m_autogrants->setVisible(items.autogrants);
    const ObjectActionCaptions captions = rules.captions(node, model::GlobalOptions().ConfirmObjectDrop);
    // These actions are shared with the window, so the captions set here stay on them after the
    // menu has closed.
    m_newObject->setText(captions.newCaption);
    m_editObject->setText(captions.editCaption);
    m_dropObject->setText(captions.dropCaption);
    // Runs last to set the enabling and the grants caption for the same node, so the menu does not
    // depend on an earlier selection signal.
    updateObjectActions();
}

void ExplorerObjectActionController::DomainUsedByMClick()
{
    // The request names the kind as Domain without looking at the node; that the node is a domain
    // rests on the item being visible for the right nodes only.
    const ExplorerNode* node = m_tree.selectedNode();
    if (node && objectEditors().hasDialog(ObjectDialog::DomainUsage))
        objectEditors().openDialog(ObjectDialog::DomainUsage,
                                   ObjectDialogRequest{.kind = model::ObjectKind::Domain,
                                                       .name = node->caption,
                                                       .database = CurrentDatabase()});
}

} // namespace shell
