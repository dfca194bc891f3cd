/*
 * Shows the triggers of one table in a tree and keeps a type code and an image number on each
 * node, which the menu, the commands and the saved state later read back. A change of selection
 * updates the menu and starts a timer, which ends in the DDL preview. The commands take the
 * current node and hand a request to the editor registry or a sequence to the compile dialog; a
 * successful drop or switch sends a change notice and does not touch the tree itself. State is
 * loaded before the tree is filled and applied after it, because the saved places are looked up
 * among the filled nodes.
 */
#include "TTriggersFrame.h"

#include "FramePieces.h"
#include "GroupCountDelegate.h"
#include "ObjectPreview.h"
#include "TTableListFrame.h"

#include "editors/TableEditorRules.h"
#include "kito/ui/MessageBoxes.h"
#include "model/CatalogueSession.h"
#include "model/TjxDatabase.h"
#include "model/TjxTriggersList.h"
#include "model/TriggerReader.h"
#include "shell/CommandRegistry.h"
#include "shell/ExplorerService.h"
#include "shell/MessageFile.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/ExplorerViewModel.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/TjxTreeView.h"
#include "sql/ui/TEditFrame.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace editors {

namespace {

// The position in this table is the type code minus one: "Before Insert" is 0 here and code 1 on
// its node, "After Delete" is 5 here and code 6. typeNode relies on that, so a reordering would
// put triggers under the wrong caption.
constexpr int TypeNodeCount = 6;
const char* const TypeCaptions[TypeNodeCount] = {"Before Insert", "After Insert",  "Before Update",
                                                 "After Update",  "Before Delete", "After Delete"};

} // namespace

TTriggersFrame::TTriggersFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("TriggersFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Vertical, this);
    layout->addWidget(m_splitter);

    TriggersTV = CreateFrameTree(m_splitter, QStringLiteral("TriggersTV"));
    TriggersTV->setContextMenuPolicy(Qt::CustomContextMenu);
    TriggersTV->setItemDelegate(new GroupCountDelegate(TriggersTV));
    // Return and Enter reach EditTrigger through eventFilter.
    TriggersTV->installEventFilter(this);
    // The six nodes are made once and stay for the life of the frame; ShowTriggers replaces their
    // children alone. Captions come from messages 410 to 415, with the built-in text as the
    // fallback argument.
    for (int i = 0; i < TypeNodeCount; ++i) {
        auto* node = new QTreeWidgetItem(TriggersTV, {shell::GetMessageText(410 + i, QLatin1String(TypeCaptions[i]))});
        node->setIcon(0, shell::ExplorerViewModel::iconOfImage(ActiveImage));
        node->setData(0, TypeRole, i + 1);
        node->setData(0, ImageRole, ActiveImage);
    }

    m_definitionPanel = CreateDefinitionPane(m_splitter, DefinitionCaption, EditFm);
    m_captionText = shell::GetMessageText(416, QStringLiteral("Trigger Definition"));
    DefinitionCaption->setText(QLatin1Char(' ') + m_captionText);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);

    PreviewTimer = new QTimer(this);
    // Single shot, so one rest of the selection gives one preview; selectionChanged starts it
    // again.
    PreviewTimer->setSingleShot(true);
    PreviewTimer->setInterval(600);
    connect(PreviewTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { Preview(); }); });

    // addCommand puts each action into this menu and those with a key also on the tree, so both
    // must exist before the first call.
    TriggersMenu = new QMenu(this);
    addCommand(QStringLiteral("miNew"), QKeySequence(Qt::Key_Insert), [this] { NewTrigger(); });
    // The default action is only marked as such in the menu; the double click is connected to
    // EditTrigger separately below.
    TriggersMenu->setDefaultAction(addCommand(QStringLiteral("miEdit"), {}, [this] { EditTrigger(); }));
    addCommand(QStringLiteral("miDrop"), QKeySequence(Qt::Key_Delete), [this] { DropTrigger(); });
    TriggersMenu->addSeparator();
    addCommand(QStringLiteral("miActivity"), {}, [this] { SwitchActivity(); });
    TriggersMenu->setToolTipsVisible(true);

    // The texts and enabled states depend on the current node, so they are refreshed before the
    // menu appears.
    connect(TriggersTV, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        UpdateMenu();
        TriggersMenu->popup(TriggersTV->viewport()->mapToGlobal(at));
    });
    connect(TriggersTV, &QTreeWidget::itemDoubleClicked, this, [this] { RunGuarded([this] { EditTrigger(); }); });
    connect(TriggersTV, &QTreeWidget::currentItemChanged, this, [this] { selectionChanged(); });
    // The signal covers the whole application. Focus that goes elsewhere is ignored, so m_focus
    // keeps the pane last used here (1 editor, 0 tree) and SaveState can store it even when
    // another window has the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || !isAncestorOf(now))
            return;
        const bool inEditor = EditFm->isAncestorOf(now) || now == EditFm;
        m_focus = inEditor ? 1 : 0;
        SetCaptionBold(DefinitionCaption, inEditor);
    });
    // UpdateMenu looks the four commands up by name and uses them unchecked, so it has to come
    // after they are all added.
    UpdateMenu();
}

QAction* TTriggersFrame::addCommand(const QString& name, const QKeySequence& key, const std::function<void()>& run)
{
    auto* action = new QAction(this);
    action->setObjectName(name);
    // With the widget context the key works while the tree itself has the focus, so Delete typed
    // in the definition pane does not drop a trigger. Qt needs the action added to the tree for
    // that.
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
        TriggersTV->addAction(action);
    }
    connect(action, &QAction::triggered, this, [run] { RunGuarded(run); });
    TriggersMenu->addAction(action);
    return action;
}

QAction* TTriggersFrame::command(const QString& name) const
{
    return findChild<QAction*>(name);
}

bool TTriggersFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the key, so the tree does not handle it as well.
    if (watched == TriggersTV && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded([this] { EditTrigger(); });
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TTriggersFrame::SetDatabase(model::TjxDatabase* database)
{
    m_database = database;
    EditFm->SetDatabase(database);
    shell::ApplyOptionsToForm(this, database);
}

QTreeWidgetItem* TTriggersFrame::typeNode(int typeCode) const
{
    // Codes 1 to 6 map to top-level rows 0 to 5; any other code, such as 0, gives null, and
    // findPlace depends on that.
    return typeCode >= 1 && typeCode <= TypeNodeCount ? TriggersTV->topLevelItem(typeCode - 1) : nullptr;
}

// The old triggers are removed before the read, so a missing database or session, or a failed
// read, does not leave those of the previous table on show.
bool TTriggersFrame::ShowTriggers(const QString& table, model::TjxDatabase* database)
{
    SetDatabase(database);
    m_table = table;
    bool read = false;
    ListRefill refill(TriggersTV);
    // takeChildren detaches the nodes and passes their ownership to the caller, hence the delete.
    // The type nodes remain, and with them their place in the tree.
    for (int i = 0; i < TypeNodeCount; ++i)
        qDeleteAll(TriggersTV->topLevelItem(i)->takeChildren());
    model::TjxTriggersList triggers;
    if (model::CatalogueSession* session = database ? database->catalogueSession() : nullptr)
        read = model::TriggerReader(*session).LoadTableTriggers(triggers, table);
    for (int i = 0; i < triggers.count(); ++i) {
        const bool active = triggers.record(i).active;
        const int image = active ? ActiveImage : InactiveImage;
        // One node is added per type code, so a trigger with codes 1 and 3 appears twice under the
        // same name. A name alone therefore does not identify a node; the type code stored on it
        // is needed too.
        for (int type : TriggerTypeNodes(triggers.GetTriggerType(i))) {
            auto* node = new QTreeWidgetItem(typeNode(type), {triggers.name(i)});
            node->setIcon(0, shell::ExplorerViewModel::iconOfImage(image));
            node->setData(0, TypeRole, type);
            // The image number is also the record of activity: UpdateMenu and SwitchActivity
            // compare it with ActiveImage. The grey text is for the eye alone.
            node->setData(0, ImageRole, image);
            if (!active)
                node->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
        }
    }
    return read;
}

QString TTriggersFrame::GetSelectedTrigger() const
{
    QTreeWidgetItem* node = TriggersTV->currentItem();
    // Type nodes have no parent, so they give an empty name, which the callers treat as no trigger
    // selected.
    return node && node->parent() ? node->text(0) : QString();
}

void TTriggersFrame::selectionChanged()
{
    UpdateMenu();
    // Every new selection begins the wait again, so running through ten triggers with the arrow
    // keys reads the definition of the last one. The earlier text stays until then.
    if (!GetSelectedTrigger().isEmpty()) {
        PreviewTimer->stop();
        PreviewTimer->start();
        return;
    }
    PreviewTimer->stop();
    EditFm->SetText(QString());
    DefinitionCaption->setText(QLatin1Char(' ') + m_captionText);
}

void TTriggersFrame::Preview()
{
    // A direct call cancels the pending one, so the same definition is not read twice.
    PreviewTimer->stop();
    const QString name = GetSelectedTrigger();
    if (name.isEmpty() || !m_database)
        return;
    DefinitionCaption->setText(QLatin1Char(' ') + m_captionText + QStringLiteral(" [") + name + u']');
    ListRefill refill(EditFm);
    EditFm->SetText(PreviewObjectDDL(*m_database, name, model::ObjectKind::Trigger));
}

void TTriggersFrame::UpdateMenu()
{
    const QString selected = GetSelectedTrigger();
    QAction* add = command(QStringLiteral("miNew"));
    add->setText(shell::GetMessageText(184, QStringLiteral("New Trigger...")));
    // A type node is enough for New, since the request takes its type code from the node.
    add->setEnabled(TriggersTV->currentItem() && shell::objectEditors().canCreate(model::ObjectKind::Trigger));
    QAction* edit = command(QStringLiteral("miEdit"));
    edit->setText(shell::GetMessageText(154, QStringLiteral("&Edit Trigger %s")).replace("%s", selected) + "...");
    edit->setEnabled(!selected.isEmpty() && shell::objectEditors().canOpen(model::ObjectKind::Trigger));
    for (QAction* action : {add, edit})
        action->setToolTip(action->isEnabled() ? QString() : shell::CommandRegistry::notAvailableText());
    QAction* drop = command(QStringLiteral("miDrop"));
    drop->setText(shell::GetMessageText(169, QStringLiteral("&Drop Trigger %s")).replace("%s", selected) + "...");
    // Drop needs no registered trigger editor, because it goes through a compile sequence.
    drop->setEnabled(!selected.isEmpty());
    QAction* activity = command(QStringLiteral("miActivity"));
    activity->setVisible(!selected.isEmpty());
    // Type nodes carry ActiveImage as well, so this is true on them too; it does not show, as the
    // command is hidden without a selected trigger.
    const bool active = TriggersTV->currentItem()
                        && TriggersTV->currentItem()->data(0, ImageRole).toInt() == ActiveImage;
    activity->setText(active ? QStringLiteral("Set trigger inactive") : QStringLiteral("Set trigger active"));
}

void TTriggersFrame::NewTrigger()
{
    QTreeWidgetItem* node = TriggersTV->currentItem();
    if (!node || !m_database || !shell::objectEditors().canCreate(model::ObjectKind::Trigger))
        return;
    shell::ObjectEditorRequest request;
    request.database = m_database;
    request.table = m_table;
    // Both levels hold the code. With a trigger selected under "Before Update" the new one is
    // requested as type 3, even if the selected trigger also stands under another node.
    request.triggerType = node->data(0, TypeRole).toInt();
    shell::objectEditors().create(model::ObjectKind::Trigger, request);
}

void TTriggersFrame::EditTrigger()
{
    const QString name = GetSelectedTrigger();
    if (name.isEmpty() || !m_database || !shell::objectEditors().canOpen(model::ObjectKind::Trigger))
        return;
    shell::ObjectEditorRequest request;
    request.name = name;
    request.database = m_database;
    shell::objectEditors().open(model::ObjectKind::Trigger, request);
}

bool TTriggersFrame::DropTrigger()
{
    const QString name = GetSelectedTrigger();
    if (name.isEmpty() || !m_database)
        return false;
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(*m_database);
    sequence.AddDropObject(model::ObjectKind::Trigger, name);
    // When the sequence does not succeed no notice is sent, and the caller gets false.
    if (!shell::RunDatabaseSequence(sequence, QStringLiteral("Dropping trigger ") + name + QStringLiteral("..."),
                                    *m_database, this))
        return false;
    if (shell::ExplorerService* explorer = shell::explorerService())
        explorer->notifyObjectChanged(name, 4, 15);
    return true;
}

bool TTriggersFrame::SwitchActivity()
{
    QTreeWidgetItem* node = TriggersTV->currentItem();
    const QString name = GetSelectedTrigger();
    if (name.isEmpty() || !m_database)
        return false;
    // The opposite of the state shown: image 38 gives true and activates, image 5 gives false. It
    // is read before the sequence runs, and nothing after that uses the node.
    const bool activate = node->data(0, ImageRole).toInt() != ActiveImage;
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(*m_database);
    sequence.AddTriggerActivity(name, activate);
    if (!shell::RunDatabaseSequence(sequence, QStringLiteral("Altering trigger ") + name, *m_database, this))
        return false;
    if (shell::ExplorerService* explorer = shell::explorerService()) {
        explorer->reloadGroup(m_database, ActiveImage);
        explorer->notifyObjectChanged(name, 4, 15);
    }
    return true;
}

QTreeWidgetItem* TTriggersFrame::findPlace(const TreeNodePlace& place) const
{
    // The type code is matched first, so a trigger listed under several types is found again under
    // the one where it was selected.
    QTreeWidgetItem* type = typeNode(place.data);
    if (!type || place.level == 0)
        return type;
    QStringList captions;
    for (int i = 0; i < type->childCount(); ++i)
        captions << type->child(i)->text(0);
    // The captions are gathered in child order, so the index found is also the child's row. A
    // negative result falls back to the type node, as when the type has no triggers left.
    const int found = FirstCaptionNotBelow(captions, place.caption);
    return found < 0 ? type : type->child(found);
}

void TTriggersFrame::LoadState(model::TaggedStream& stream)
{
    // An unreadable block leaves m_state as it was. The pane height is applied at once, while the
    // node places wait for RestoreState.
    if (const std::optional<TriggersFrameState> state = ReadTriggersFrameState(stream)) {
        m_state = *state;
        RestorePaneSize(m_splitter, 1, m_state.panelHeight.value_or(0));
    }
}

void TTriggersFrame::SaveState(model::TaggedStream& stream) const
{
    TriggersFrameState state;
    state.focus = m_focus;
    const auto placeOf = [](const QTreeWidgetItem* node) {
        return TreeNodePlace{node->text(0), node->parent() ? 1 : 0, node->data(0, TypeRole).toInt()};
    };
    // The position is in viewport coordinates, so this is the topmost visible node rather than the
    // first of the tree.
    if (QTreeWidgetItem* top = TriggersTV->itemAt(0, 0))
        state.top = placeOf(top);
    if (QTreeWidgetItem* selected = TriggersTV->currentItem())
        state.selected = placeOf(selected);
    for (int i = 0; i < TypeNodeCount; ++i)
        state.expanded[size_t(i)] = TriggersTV->topLevelItem(i)->isExpanded();
    state.panelHeight = m_definitionPanel->height();
    WriteTriggersFrameState(stream, state);
}

void TTriggersFrame::RestoreState()
{
    // Expanding moves rows and selecting may scroll, so both come before the saved top node is
    // brought to the top. Setting the current node also starts the preview through
    // selectionChanged.
    for (int i = 0; i < TypeNodeCount; ++i)
        TriggersTV->topLevelItem(i)->setExpanded(m_state.expanded[size_t(i)]);
    if (m_state.selected)
        if (QTreeWidgetItem* node = findPlace(*m_state.selected))
            TriggersTV->setCurrentItem(node);
    if (m_state.top)
        if (QTreeWidgetItem* node = findPlace(*m_state.top))
            TriggersTV->scrollToItem(node, QAbstractItemView::PositionAtTop);
    if (m_state.focus == 1)
        EditFm->setFocus();
    else
        TriggersTV->setFocus();
}

void CreateTriggersFrame(TTriggersFrame*& frame, QWidget* panel, model::TaggedStream* state, const QString& table,
                         model::TjxDatabase* database)
{
    // An existing frame is just refilled; the saved state is for a newly built one.
    if (frame) {
        if (!table.isEmpty())
            frame->ShowTriggers(table, database);
        return;
    }
    frame = new TTriggersFrame(panel);
    frame->SetDatabase(database);
    if (panel && panel->layout())
        panel->layout()->addWidget(frame);
    frame->show();
    if (state)
        frame->LoadState(*state);
    if (!table.isEmpty())
        frame->ShowTriggers(table, database);
    frame->RestoreState();
}

void FreeTriggersFrame(TTriggersFrame*& frame, model::TaggedStream* state)
{
    FreeListFrame(frame, state);
}

} // namespace editors
