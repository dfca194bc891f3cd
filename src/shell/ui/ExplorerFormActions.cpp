// The explorer's object actions: edit, new and drop on the selected node, the pop-up menu of
// the Databases tree, the jump keys, and Enter and double click in the tree.
#include "ExplorerForm.h"

#include "CommandActions.h"
#include "ExplorerViewModel.h"
#include "ObjectEditorOpening.h"

#include "model/ConstraintReader.h"
#include "model/Options.h"
#include "model/TjxConstraintsList.h"
#include "model/TjxDatabase.h"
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
    // The callback's return value decides the key's fate: true consumes it, false lets the watched
    // widget handle it as well. The parent owns the filter, so the filter lives no longer than
    // whatever the callback captures from that parent.
    EnterKeyFilter(QObject* parent, std::function<bool()> onEnter) : QObject(parent), m_onEnter(std::move(onEnter)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Key_Return is the main key and Key_Enter the one on the keypad, so both are tested.
            // The && also keeps the callback from running for other keys.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_onEnter())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> m_onEnter;
};

// Builds an action and adds it to the owner's own action list, so the shortcut works even when the
// action sits in no open menu. The object name matters beyond lookup from outside:
// updateObjectActions finds the jump actions by its prefix.
QAction* makeAction(QWidget* owner, const QString& name, const QString& text, const QKeySequence& key = {})
{
    auto* action = new QAction(text, owner);
    action->setObjectName(name);
    action->setShortcut(key);
    // The shortcut fires only while the focus is in the owner or one of its children, so other
    // windows can use the same keys for themselves.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner->addAction(action);
    return action;
}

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
    // Object nodes carry their own kind, which is translated first; the other targets have a kind
    // fixed by where they sit in the tree.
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
    // An empty target counts as available, so that a node with nothing to edit or create is not
    // reported as lacking its window. Whether the action is enabled is then up to the rules alone,
    // and EditNode and NewObject do nothing for it.
    if (target.kind == Kind::None)
        return true;
    // A trigger target under a table can be created but not edited, whatever has registered.
    // EditNode returns on the same kind in its switch.
    if (target.kind == Kind::TableTrigger && !creating)
        return false;
    const model::ObjectKind kind = editorKindOf(target);
    // The user manager is one window for new and existing users.
    if (target.kind == Kind::UserManager)
        return objectEditors().canOpen(kind);
    return creating ? objectEditors().canCreate(kind) : objectEditors().canOpen(kind);
}

// Fills only what a target can tell. The constraint record is not part of a target, so EditNode
// adds it to the request itself.
ObjectEditorRequest requestOf(const ObjectActionTarget& target, TjxDatabase* database)
{
    return ObjectEditorRequest{
        .name = target.name, .database = database, .table = target.table, .triggerType = target.triggerType};
}

} // namespace

// Built anew on each call from the model's current levels, so callers need not worry about an old
// copy of the rules.
ExplorerActionRules TInspectorForm::actionRules() const
{
    return ExplorerActionRules(m_model->levels());
}

// The tree shows m_view, a proxy over the model, so the current index has to be mapped to the
// source before the model can turn it into a node. Callers have to expect null.
ExplorerNode* TInspectorForm::selectedNode() const
{
    return m_model->nodeOf(m_view->mapToSource(m_objectsTree->currentIndex()));
}

// Runs once while the form is being built. The tree with its model, the pages, and the refresh,
// register and unregister actions must already exist. The tree's model must not be set again
// later, since that gives the tree a new selection model and the connection made here would stay
// with the old one.
void TInspectorForm::createObjectActions()
{
    m_editObject = makeAction(this, QStringLiteral("aEditObject"), QStringLiteral("Edit Object"),
                             QKeySequence(Qt::CTRL | Qt::Key_O));
    m_newObject = makeAction(this, QStringLiteral("aNewObject"), QStringLiteral("New Object..."),
                            QKeySequence(Qt::CTRL | Qt::Key_N));
    m_dropObject = makeAction(this, QStringLiteral("aDropObject"), QStringLiteral("Drop Object"),
                             QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    m_grants = makeAction(this, QStringLiteral("aGrants"), QStringLiteral("Grants for Object..."),
                         QKeySequence(Qt::CTRL | Qt::Key_G));
    m_createProcedures = makeAction(this, QStringLiteral("acCreateProcs"), QStringLiteral("Create SIUD procedures..."),
                                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    // The handlers ask for the selected node when they fire, not when they are connected, so they
    // act on the current row.
    connect(m_editObject, &QAction::triggered, this, [this] { EditNode(selectedNode()); });
    connect(m_newObject, &QAction::triggered, this, [this] { NewObject(selectedNode()); });
    connect(m_dropObject, &QAction::triggered, this, [this] { DropObject(selectedNode()); });
    connect(m_grants, &QAction::triggered, this, [this] {
        const ExplorerNode* node = selectedNode();
        const int kind = ExplorerActionRules::grantsKind(node);
        // Kind 0 stands for no grants, and it is tested before the node is dereferenced below. The
        // dialog is looked up again at this moment, as it is registered separately from the form.
        if (kind != 0 && objectEditors().hasDialog(ObjectDialog::Grants))
            objectEditors().openDialog(ObjectDialog::Grants,
                                       ObjectDialogRequest{.kind = editorKindOfObjectType(kind),
                                                           .name = ExplorerActionRules::nameOf(*node),
                                                           .database = CurrentDatabase()});
    });
    connect(m_createProcedures, &QAction::triggered, this, [this] {
        const ExplorerNode* node = selectedNode();
        if (actionRules().createProceduresEnabled(node) && objectEditors().hasDialog(ObjectDialog::TableProcedures))
            objectEditors().openDialog(ObjectDialog::TableProcedures,
                                       ObjectDialogRequest{.kind = model::ObjectKind::Table,
                                                           .name = node->caption,
                                                           .database = CurrentDatabase()});
    });
    // The position in both lists is the object type passed to JumpToGroup, so the two must keep
    // the same order. Position 1, for example, gives Ctrl+Alt+T, the name aJumpToTables and
    // JumpToGroup(1).
    const char keys[] = {'D', 'T', 'V', 'P', 'R', 'G', 'E', 'U', 'L'};
    const char* const names[] = {"aJumpToDomains", "aJumpToTables", "aJumpToViews", "aJumpToProcedures",
                                 "aJumpToTriggers", "aJumpToGenerators", "aJumpToExceptions", "aJumpToUDFs",
                                 "aJumpToRoles"};
    // The bound has to match the length of both lists above; a new jump key needs an entry in each
    // and a larger bound.
    for (int type = 0; type < 9; ++type) {
        // The cast works because Qt's codes for letter keys equal the upper-case character codes;
        // lower-case letters in the list would not give the same keys.
        QAction* jump = makeAction(this, QLatin1String(names[type]), {},
                                  QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(keys[type])));
        connect(jump, &QAction::triggered, this, [this, type] { JumpToGroup(type); });
    }

    m_operMenu = new QMenu(this);
    m_operMenu->setObjectName(QStringLiteral("OperMenu"));
    // The menu shares these action objects with the shortcuts, so a caption or enabled state set
    // once holds for both.
    m_operMenu->addActions({m_newObject, m_editObject, m_dropObject});
    m_activateTrigger = m_operMenu->addAction(QStringLiteral("Active Trigger"), this, [this] { ActTriggerMClick(); });
    m_activateTrigger->setObjectName(QStringLiteral("ActTriggerM"));
    m_duplicate = m_operMenu->addAction(QStringLiteral("D&uplicate object..."), this, [this] { Duplicate1Click(); });
    m_duplicate->setObjectName(QStringLiteral("Duplicate1"));
    m_operMenu->addSeparator();
    m_operMenu->addAction(m_grants);
    m_autogrants = m_operMenu->addAction(QStringLiteral("&Autogrants"), this, [this] { AutograntsMClick(); });
    m_autogrants->setObjectName(QStringLiteral("AutograntsM"));
    // Hidden until OperMenuPopup has looked at the selected node and decided whether the item
    // applies.
    m_autogrants->setVisible(false);
    m_operMenu->addSeparator();
    m_updatableView = m_operMenu->addAction(QStringLiteral("Create &Updatable View"));
    m_updatableView->setObjectName(QStringLiteral("UpdViewM"));
    m_updatableView->setVisible(false);
    m_updatableView->setEnabled(false);
    m_operMenu->addAction(m_createProcedures);
    m_domainUsedBy = m_operMenu->addAction(QStringLiteral("Used by ..."), this, [this] { DomainUsedByMClick(); });
    m_domainUsedBy->setObjectName(QStringLiteral("DomainUsedByM"));
    m_operMenu->addAction(createFindAction());
    m_operMenu->addSeparator();
    m_operMenu->addAction(m_refresh);
    m_operMenu->addSeparator();
    // The rest of the menu follows once the pane's action exists (createViewActions).
    m_operMenu->addActions({m_register, m_unregister});

    m_objectsTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_objectsTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The items have to be brought up to date before the menu opens, because their visibility
        // and captions depend on the node selected now.
        OperMenuPopup();
        // For a scroll area such as the tree, the signal gives the position relative to the
        // viewport, so the viewport does the mapping; the tree's own mapping would be off by its
        // header and frame.
        m_operMenu->popup(m_objectsTree->viewport()->mapToGlobal(at));
    });
    // Returning false lets the tree see Enter as well, even after the node has been acted on.
    m_objectsTree->installEventFilter(new EnterKeyFilter(this, [this] {
        objectsTreeActivated(true);
        return false;
    }));
    connect(m_objectsTree, &QTreeView::doubleClicked, this, [this] { objectsTreeActivated(false); });
    connect(m_objectsTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { updateObjectActions(); });
    // The jump keys depend on which page is showing, so a page change has to refresh the actions
    // just as a new selection does.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { updateObjectActions(); });
    // An editor that registers later enables its actions at once.
    connect(&objectEditors(), &ObjectEditorRegistry::changed, this, [this] { updateObjectActions(); });
    updateObjectActions();
}

// Sets the enabled state of the object actions for the selected node. It runs on selection, page
// and editor registry changes and before the pop-up opens, so it has to cope with no node at all
// and must stay cheap.
void TInspectorForm::updateObjectActions()
{
    const ExplorerNode* node = selectedNode();
    const ExplorerActionRules rules = actionRules();
    const bool editDrop = rules.editDropEnabled(node);
    const ObjectEditorRegistry& editors = objectEditors();
    // Commands whose windows are not there yet are disabled and say so in their tooltips.
    CommandActions::applyState(*m_editObject, targetAvailable(rules.editTarget(node), false), editDrop);
    // Dropping opens no editor, so only the rule counts here; Edit follows the same rule but also
    // needs its editor.
    m_dropObject->setEnabled(editDrop);
    CommandActions::applyState(*m_newObject, targetAvailable(rules.newTarget(node), true), rules.newEnabled(node));
    m_grants->setText(ExplorerActionRules::grantsCaption(node));
    CommandActions::applyState(*m_grants, editors.hasDialog(ObjectDialog::Grants), ExplorerActionRules::grantsEnabled(node));
    CommandActions::applyState(*m_createProcedures, editors.hasDialog(ObjectDialog::TableProcedures),
                               rules.createProceduresEnabled(node));
    // The rule is passed as true because OperMenuPopup hides this item and Duplicate where they
    // don't apply; only the dialog's registration remains to be checked.
    CommandActions::applyState(*m_domainUsedBy, editors.hasDialog(ObjectDialog::DomainUsage), true);
    CommandActions::applyState(*m_duplicate, editors.hasDialog(ObjectDialog::Duplicate), true);
    const bool jumpable = node && databasesPageActive();
    // No member holds the jump actions, so they are found by their name prefix. An action named
    // differently would keep whatever state it had.
    for (QAction* action : actions()) {
        if (action->objectName().startsWith(QLatin1String("aJumpTo")))
            action->setEnabled(jumpable);
    }
}

// Enter: nothing on a group (the key passes on), Edit below it, connect on a database.
// Double click: connect a database (done by the tree's own handler) or Edit when enabled.
void TInspectorForm::objectsTreeActivated(bool fromKey)
{
    ExplorerNode* node = selectedNode();
    if (!node || !node->record)
        return;
    if (node->record->kind == TExplorerObject::DatabaseKind) {
        if (fromKey)
            ConnectDatabase(node->database());
        return;
    }
    const ExplorerActionRules rules = actionRules();
    // Enter looks only at depth, a double click at the edit rule. If groups are on level 2, Enter
    // on a level 3 node goes on, while Enter on the group itself stops here.
    if (!(fromKey ? node->level() > m_model->levels().group : rules.editDropEnabled(node)))
        return;
    // Tested here although EditNode tests it too, because EditNode would just return and the user
    // would get no explanation.
    if (targetAvailable(rules.editTarget(node), false)) {
        EditNode(node);
        return;
    }
    // No editor for this kind of object yet: say so beside the node.
    const QRect place = m_objectsTree->visualRect(m_objectsTree->currentIndex());
    // The text is the tooltip that updateObjectActions last gave the Edit action, so the hint and
    // the action tell the same story. visualRect is in viewport coordinates, hence the viewport's
    // mapping.
    QToolTip::showText(m_objectsTree->viewport()->mapToGlobal(place.bottomLeft()), m_editObject->toolTip(),
                       m_objectsTree);
}

// Selects the group of the given type within the database that the current node belongs to.
// Nothing happens on another page, without a node or database, or when the group is not in the
// model or the view.
void TInspectorForm::JumpToGroup(int objectType)
{
    if (!databasesPageActive())
        return;
    const ExplorerNode* node = selectedNode();
    TjxDatabase* database = node ? node->database() : nullptr;
    ExplorerNode* group = database ? m_model->GetGroupNode(database, objectType) : nullptr;
    if (!group)
        return;
    // A group the proxy does not show has no valid index here, even though the model has the node.
    const QModelIndex index = m_view->mapFromSource(m_model->indexOf(group));
    if (!index.isValid())
        return;
    // Scrolling comes first, to put the group at the top and open any collapsed parents. Changing
    // the current index alone would scroll only as far as needed to make the row visible.
    m_objectsTree->scrollTo(index, QAbstractItemView::PositionAtTop);
    m_objectsTree->setCurrentIndex(index);
    m_objectsTree->setFocus();
}

// Finds a constraint's kind by reading its table's constraints from the catalogue on each call.
// The result is empty without a session or table name, or when the constraint is not in the list.
std::optional<model::ConstraintKind> TInspectorForm::constraintKindOf(const ExplorerNode& node) const
{
    TjxDatabase* database = node.database();
    model::CatalogueSession* session = database ? database->catalogueSession() : nullptr;
    // The table is two steps up: the constraint's parent is the folder, and the folder's parent is
    // the table whose caption is used.
    const QString table = node.parent && node.parent->parent ? node.parent->parent->caption : QString();
    if (!session || table.isEmpty())
        return std::nullopt;
    model::TjxConstraintsList list;
    model::ConstraintReader(*session).LoadConstraints(list, table);
    const int index = list.indexOf(ExplorerActionRules::nameOf(node));
    if (index < 0)
        return std::nullopt;
    return list.record(index).kind;
}

// Also called directly by Enter and double click, which don't go through the action's enabled
// state, so it checks the target again itself.
void TInspectorForm::EditNode(const ExplorerNode* node)
{
    const ObjectActionTarget target = actionRules().editTarget(node);
    TjxDatabase* database = node ? node->database() : nullptr;
    if (!targetAvailable(target, false))
        return;
    switch (target.kind) {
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
        // Leaves the switch for the code below, since columns and indexes need only a request
        // while constraints need their record as well.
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
    model::TjxConstraintsList constraints;
    model::ConstraintReader(*session).LoadConstraints(constraints, target.table);
    const int index = constraints.indexOf(target.name);
    if (index < 0)
        return;
    ObjectEditorRequest request = requestOf(target, database);
    // The request borrows a pointer into the local list, so it is valid only until this method
    // returns.
    request.constraint = &constraints.record(index);
    objectEditors().open(kind, request);
}

void TInspectorForm::NewObject(const ExplorerNode* node)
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
        // Both kinds belong to a table, so the request carries the table's name, and for a trigger
        // its type too.
        objectEditors().create(editorKindOf(target), requestOf(target, database));
        break;
    case ObjectActionTarget::Kind::UserManager:
        // Users go through open rather than create, in line with the check in targetAvailable.
        objectEditors().open(model::ObjectKind::User, requestOf(target, database));
        break;
    }
}

// Sets what depends on the node but is needed only in the menu: which items show and how they are
// worded.
void TInspectorForm::OperMenuPopup()
{
    const ExplorerNode* node = selectedNode();
    const ExplorerActionRules rules = actionRules();
    const PopupItems items = rules.popupItems(node, CurrentDatabase() != nullptr);
    m_activateTrigger->setVisible(items.activateTrigger);
    m_activateTrigger->setText(items.activateTriggerCaption);
    m_duplicate->setVisible(items.duplicate);
    m_domainUsedBy->setVisible(items.domainUsedBy);
    m_updatableView->setVisible(items.updatableView);
    m_autogrants->setVisible(items.autogrants);
    // The option is read each time the menu opens, so a change to it shows in the captions the
    // next time.
    const ObjectActionCaptions captions = rules.captions(node, model::GlobalOptions().ConfirmObjectDrop);
    m_newObject->setText(captions.newCaption);
    m_editObject->setText(captions.editCaption);
    m_dropObject->setText(captions.dropCaption);
    // Enabled states and the grants caption come from here, so the menu and the shortcuts cannot
    // disagree.
    updateObjectActions();
}

// Takes the node's caption as a domain name without checking its type; the item's visibility, set
// in OperMenuPopup, is what limits this to suitable nodes.
void TInspectorForm::DomainUsedByMClick()
{
    const ExplorerNode* node = selectedNode();
    if (node && objectEditors().hasDialog(ObjectDialog::DomainUsage))
        objectEditors().openDialog(ObjectDialog::DomainUsage,
                                   ObjectDialogRequest{.kind = model::ObjectKind::Domain,
                                                       .name = node->caption,
                                                       .database = CurrentDatabase()});
}

} // namespace shell
