/*
 * Shows the dependents and the dependencies of one object in two trees, with a definition pane
 * that follows the selection. Both trees get five fixed group nodes at construction, and
 * ShowDependencies hangs objects and their columns below them. A selection starts a timer, and its
 * tick previews whatever the active tree has selected, so the active tree has to be set before a
 * preview or an open. Saved state is applied in two stages: LoadState sets expansion and pane
 * sizes before the trees are filled, RestoreState finds the selected and topmost nodes afterwards.
 */
#include "TDependenceFrame.h"

#include "FramePieces.h"
#include "GroupCountDelegate.h"
#include "ObjectPreview.h"
#include "TTableListFrame.h"

#include "editors/TableEditorRules.h"
#include "kito/ui/MessageBoxes.h"
#include "model/CatalogueSession.h"
#include "model/DependencyReader.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "shell/MessageFile.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ui/ExplorerViewModel.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/TjxTreeView.h"
#include "sql/ui/TEditFrame.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace editors {

namespace {

// Ties a group's caption in the tree to the word used in the preview caption and to the kind under
// which its objects are previewed and opened.
struct GroupText {
    int message;
    const char* caption;
    int kindMessage;
    const char* kindWord;
    model::ObjectKind editorKind;
};

// The position is the group's identity: entry 1 here is also image 1 of DependenceGroupImages,
// group 1 of GroupDependencies and top-level node 1 in both trees. Reordering one of them without
// the others would file views under a wrong heading or open a wrong editor.
constexpr std::array<GroupText, 5> Groups{{
    {201, "Tables", 221, "Table", model::ObjectKind::Table},
    {202, "Views", 222, "View", model::ObjectKind::View},
    {203, "Procedures", 223, "Procedure", model::ObjectKind::Procedure},
    {204, "Triggers", 224, "Trigger", model::ObjectKind::Trigger},
    {206, "Exceptions", 226, "Exception", model::ObjectKind::Exception},
}};

} // namespace

TDependenceFrame::TDependenceFrame(DependenceMode mode, QWidget* parent) : QFrame(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("DependenceFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_vertical = new QSplitter(Qt::Vertical, this);
    layout->addWidget(m_vertical);
    m_horizontal = new QSplitter(Qt::Horizontal, m_vertical);
    m_firstPanel = new QWidget(m_horizontal);
    m_secondPanel = new QWidget(m_horizontal);
    FirstTV = createTree(m_firstPanel, QStringLiteral("FirstTV"), FirstCaption);
    SecondTV = createTree(m_secondPanel, QStringLiteral("SecondTV"), SecondCaption);
    // A tree that the mode leaves out is hidden but still exists, so saving and loading state can
    // handle both trees without null checks.
    m_firstPanel->setVisible(mode != DependenceMode::DependsOnOnly);
    m_secondPanel->setVisible(mode != DependenceMode::DependentsOnly);
    // The active tree starts as one that the mode shows, since Preview and OpenSelected read the
    // selection from it.
    m_activeTree = mode == DependenceMode::DependsOnOnly ? SecondTV : FirstTV;

    m_definitionPanel = CreateDefinitionPane(m_vertical, DefinitionCaption, EditFm);

    PreviewTimer = new QTimer(this);
    // The timer repeats until it is stopped; ticks after the first find the object already shown
    // and return early.
    PreviewTimer->setInterval(500);
    connect(PreviewTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { Preview(); }); });

    // The signal covers the whole application, so focus moves outside this frame are ignored. The
    // captions and the active tree then keep their last state, as they do when the application
    // loses the focus and now is null.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || !isAncestorOf(now))
            return;
        // The focus may land on a child widget of the editor frame, so ancestors count as well.
        const bool inEditor = now == EditFm || EditFm->isAncestorOf(now);
        if (now == FirstTV || now == SecondTV)
            setActiveTree(static_cast<shell::TjxTreeView*>(now));
        else if (inEditor)
            m_focus = 2;
        SetCaptionBold(FirstCaption, now == FirstTV);
        SetCaptionBold(SecondCaption, now == SecondTV);
        SetCaptionBold(DefinitionCaption, inEditor);
    });
}

// The caption comes in as a reference to the member pointer, which lets one method build either
// side.
shell::TjxTreeView* TDependenceFrame::createTree(QWidget* panel, const QString& name, QLabel*& caption)
{
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    caption = CreateCaptionBar(panel, name + QStringLiteral("Caption"));
    shell::TjxTreeView* tree = CreateFrameTree(panel, name);
    // Only group nodes get a child count; for objects and columns the note is empty.
    tree->setItemDelegate(new GroupCountDelegate(tree, [](const QModelIndex& index) {
        return index.parent().isValid() ? QString() : GroupCountDelegate::childCountNote(index);
    }));
    tree->installEventFilter(this);
    for (const GroupText& group : Groups) {
        // The index is worked out from the element's address within the array: for Views it is 1.
        const int image = DependenceGroupImages[size_t(&group - Groups.data())];
        auto* node = new QTreeWidgetItem(tree, {shell::GetMessageText(group.message, QLatin1String(group.caption))});
        node->setIcon(0, shell::ExplorerViewModel::iconOfImage(image));
        node->setData(0, ImageRole, image);
    }
    layout->addWidget(caption);
    layout->addWidget(tree);
    connect(tree, &QTreeWidget::currentItemChanged, this, [this, tree] { selectionChanged(tree); });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this, tree] {
        // OpenSelected looks at the active tree, so the clicked tree has to become that first.
        setActiveTree(tree);
        RunGuarded([this] { OpenSelected(); });
    });
    return tree;
}

bool TDependenceFrame::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == FirstTV || watched == SecondTV) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            setActiveTree(static_cast<shell::TjxTreeView*>(watched));
            RunGuarded([this] { OpenSelected(); });
            // Consuming the key keeps the tree from handling the same Enter a second time.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TDependenceFrame::SetDatabase(model::TjxDatabase* database)
{
    m_database = database;
    EditFm->SetDatabase(database);
    shell::ApplyOptionsToForm(this, database);
}

// Other pointers, null included, are ignored, so m_activeTree stays one of the two trees. In
// m_focus 0 is the first tree, 1 the second and 2 the definition editor.
void TDependenceFrame::setActiveTree(shell::TjxTreeView* tree)
{
    if (tree != FirstTV && tree != SecondTV)
        return;
    m_activeTree = tree;
    m_focus = tree == FirstTV ? 0 : 1;
}

void TDependenceFrame::ShowDependencies(model::TjxDatabase* database, const QString& name,
                                        model::TjxDependencyKind kind)
{
    SetDatabase(database);
    m_name = name;
    m_kind = kind;
    // A tree outside the mode is not read from the catalogue and keeps its empty groups.
    if (m_mode != DependenceMode::DependsOnOnly)
        fillTree(FirstTV, FirstCaption, true);
    if (m_mode != DependenceMode::DependentsOnly)
        fillTree(SecondTV, SecondCaption, false);
}

void TDependenceFrame::fillTree(shell::TjxTreeView* tree, QLabel* caption, bool dependents)
{
    const QString text = dependents ? shell::GetMessageText(400, QStringLiteral("Objects, that depend on %s"))
                                    : shell::GetMessageText(401, QStringLiteral("Objects, that %s depends on"));
    // replace changes a string in place, hence the copy of the constant text. For the object EMP,
    // "Objects, that %s depends on" becomes " Objects, that EMP depends on".
    caption->setText(QLatin1Char(' ') + QString(text).replace(QStringLiteral("%s"), m_name));
    {
        // The block ends the refill before the tree is expanded below. The loop relies on the five
        // group nodes still being there and adds children to them.
        ListRefill refill(tree);
        model::TjxDependenciesList list;
        // Without a catalogue session the list stays empty, and the tree shows its groups with no
        // objects.
        if (model::CatalogueSession* session = m_database ? m_database->catalogueSession() : nullptr) {
            model::DependencyReader reader(*session);
            if (dependents)
                reader.LoadDependentObjects(list, m_name, m_kind, true);
            else
                reader.LoadDependOnObjects(list, m_name, m_kind, true);
        }
        const DependenceGroups groups = GroupDependencies(list, dependents);
        for (size_t group = 0; group < groups.size(); ++group) {
            QTreeWidgetItem* groupNode = tree->topLevelItem(int(group));
            const int image = DependenceGroupImages[group];
            for (const DependenceObject& object : groups[group]) {
                auto* node = new QTreeWidgetItem(groupNode, {object.name});
                node->setIcon(0, shell::ExplorerViewModel::iconOfImage(image));
                node->setData(0, ImageRole, image);
                // Columns form the third level of the tree; objectNodeOf tells them from objects
                // by that depth alone.
                for (const QString& column : object.columns) {
                    auto* columnNode = new QTreeWidgetItem(node, {column});
                    columnNode->setIcon(0, shell::ExplorerViewModel::iconOfImage(ColumnImage));
                    columnNode->setData(0, ImageRole, ColumnImage);
                }
            }
        }
    }
    // This comes after LoadState has set the saved expansion, so with the option on every node
    // ends up open whatever was saved.
    if (model::GlobalOptions().AutoExpandDependencies)
        tree->expandAll();
}

// Maps a selection to the object it belongs to. In Tables > EMP > ID, both EMP and ID give EMP,
// while the group node Tables gives null.
QTreeWidgetItem* TDependenceFrame::objectNodeOf(QTreeWidgetItem* node)
{
    if (!node || !node->parent())
        return nullptr;
    return node->parent()->parent() ? node->parent() : node;
}

void TDependenceFrame::selectionChanged(shell::TjxTreeView* tree)
{
    QTreeWidgetItem* node = tree->currentItem();
    if (node && node->parent()) {
        // Each new selection restarts the 500 ms wait, so walking through the tree with the arrow
        // keys does not read a definition per row.
        PreviewTimer->stop();
        PreviewTimer->start();
        return;
    }
    // A group node or an empty selection clears the pane. Forgetting the shown object as well
    // makes a return to it load the definition again.
    PreviewTimer->stop();
    EditFm->SetText(QString());
    m_shownName.clear();
    m_shownImage = 0;
    DefinitionCaption->clear();
}

void TDependenceFrame::Preview()
{
    QTreeWidgetItem* object = objectNodeOf(m_activeTree->currentItem());
    if (!object || !m_database)
        return;
    const QString name = object->text(0);
    const int image = object->data(0, ImageRole).toInt();
    // The image is compared too, because the name alone would not tell apart objects of the same
    // name in two groups.
    if (name == m_shownName && image == m_shownImage)
        return;
    const int group = DependenceGroupOfImage(image);
    if (group < 0)
        return;
    const GroupText& text = Groups[size_t(group)];
    DefinitionCaption->setText(QLatin1Char(' ') + shell::GetMessageText(text.kindMessage, QLatin1String(text.kindWord))
                               + QStringLiteral(" [") + name + u']');
    ListRefill refill(EditFm);
    // The object is marked as shown before its DDL is read. If the read throws, the following
    // ticks find it marked and do not raise the same error every half second.
    m_shownName = name;
    m_shownImage = image;
    EditFm->SetText(PreviewObjectDDL(*m_database, name, text.editorKind));
}

void TDependenceFrame::OpenSelected()
{
    QTreeWidgetItem* object = objectNodeOf(m_activeTree->currentItem());
    const int group = object ? DependenceGroupOfImage(object->data(0, ImageRole).toInt()) : -1;
    if (group < 0 || !m_database)
        return;
    const model::ObjectKind kind = Groups[size_t(group)].editorKind;
    // A kind without a registered editor is passed over without a message.
    if (!shell::objectEditors().canOpen(kind))
        return;
    shell::ObjectEditorRequest request;
    request.name = object->text(0);
    request.database = m_database;
    shell::objectEditors().open(kind, request);
}

QTreeWidgetItem* TDependenceFrame::findPlace(shell::TjxTreeView* tree, const TreeNodePlace& place)
{
    // A place stores the group's image rather than its index, so it is translated back here; an
    // image that belongs to no group gives null.
    const int group = DependenceGroupOfImage(place.data);
    if (group < 0)
        return nullptr;
    QTreeWidgetItem* groupNode = tree->topLevelItem(group);
    if (place.level == 0)
        return groupNode;
    QStringList captions;
    for (int i = 0; i < groupNode->childCount(); ++i)
        captions << groupNode->child(i)->text(0);
    // The saved object may be gone after the refill. The search then decides on a child by
    // caption, and a negative result falls back to the group node.
    const int found = FirstCaptionNotBelow(captions, place.caption);
    return found < 0 ? groupNode : groupNode->child(found);
}

DependenceTreeState TDependenceFrame::treeState(shell::TjxTreeView* tree) const
{
    DependenceTreeState state;
    for (int i = 0; i < 5; ++i)
        state.expanded[size_t(i)] = tree->topLevelItem(i)->isExpanded();
    const auto placeOf = [](QTreeWidgetItem* node) {
        // A selected column is saved as its object, so a place has level 0 for a group or 1 for an
        // object and needs no third level.
        QTreeWidgetItem* object = objectNodeOf(node);
        QTreeWidgetItem* shown = object ? object : node;
        return TreeNodePlace{shown->text(0), object ? 1 : 0, shown->data(0, ImageRole).toInt()};
    };
    // The item at the viewport's origin is the topmost visible one, which serves as the scroll
    // position.
    if (QTreeWidgetItem* top = tree->itemAt(0, 0))
        state.top = placeOf(top);
    if (QTreeWidgetItem* selected = tree->currentItem())
        state.selected = placeOf(selected);
    return state;
}

void TDependenceFrame::SaveState(model::TaggedStream& stream) const
{
    DependenceFrameState state;
    state.focus = m_focus;
    state.first = treeState(FirstTV);
    state.second = treeState(SecondTV);
    state.activeTree = m_activeTree == SecondTV ? 1 : 0;
    state.firstWidth = m_firstPanel->width();
    state.definitionHeight = m_definitionPanel->height();
    WriteDependenceFrameState(stream, state, m_mode);
}

void TDependenceFrame::applyTreeState(shell::TjxTreeView* tree, const DependenceTreeState& state, bool expansionOnly)
{
    // Expansion needs only the group nodes, which exist from construction, so it can be applied
    // before the objects are loaded; the part below needs the filled tree.
    if (expansionOnly) {
        for (int i = 0; i < 5; ++i)
            tree->topLevelItem(i)->setExpanded(state.expanded[size_t(i)]);
        return;
    }
    if (state.selected)
        if (QTreeWidgetItem* node = findPlace(tree, *state.selected))
            tree->setCurrentItem(node);
    // Scrolling comes last because making an item current can itself scroll the tree.
    if (state.top)
        if (QTreeWidgetItem* node = findPlace(tree, *state.top))
            tree->scrollToItem(node, QAbstractItemView::PositionAtTop);
}

void TDependenceFrame::LoadState(model::TaggedStream& stream)
{
    // If nothing can be read, m_hasState stays false and RestoreState goes straight to its check
    // of the pane sizes.
    const std::optional<DependenceFrameState> state = ReadDependenceFrameState(stream);
    if (!state)
        return;
    m_state = *state;
    m_hasState = true;
    applyTreeState(FirstTV, m_state.first, true);
    applyTreeState(SecondTV, m_state.second, true);
    // With one tree hidden the saved width of the first panel says nothing about a split, so it is
    // left alone.
    if (m_mode == DependenceMode::Both)
        RestorePaneSize(m_horizontal, 0, m_state.firstWidth);
    RestorePaneSize(m_vertical, 1, m_state.definitionHeight);
}

void TDependenceFrame::RestoreState()
{
    if (m_hasState) {
        applyTreeState(FirstTV, m_state.first, false);
        applyTreeState(SecondTV, m_state.second, false);
        if (m_state.activeTree)
            setActiveTree(*m_state.activeTree == 1 ? SecondTV : FirstTV);
        // Called directly because choosing a node that is already current sends no signal. It
        // starts the preview for the active tree or clears the pane.
        selectionChanged(m_activeTree);
        // Visibility is asked relative to the frame: the page around it may still be hidden while
        // the panel itself is meant to be seen.
        if (m_state.focus == 0 && m_firstPanel->isVisibleTo(this))
            FirstTV->setFocus();
        else if (m_state.focus == 1 && m_secondPanel->isVisibleTo(this))
            SecondTV->setFocus();
        else if (m_state.focus == 2)
            EditFm->setFocus();
    }
    const QList<int> sizes = m_vertical->sizes();
    // If the trees are squeezed below 5 pixels, both panes get half of the height, reckoned as at
    // least 200: a frame 120 high asks for 100 and 100. This runs without saved state too.
    if (sizes.size() == 2 && sizes[0] < 5) {
        const int half = qMax(height(), 200) / 2;
        m_vertical->setSizes({half, half});
    }
}

void CreateDependenceFrame(TDependenceFrame*& frame, QWidget* panel, model::TaggedStream* state, DependenceMode mode,
                           model::TjxDependencyKind kind, const QString& name, model::TjxDatabase* database)
{
    // An existing frame is kept untouched, so a page can ask for its frame each time it is shown.
    if (frame)
        return;
    frame = new TDependenceFrame(mode, panel);
    frame->SetDatabase(database);
    if (panel && panel->layout())
        panel->layout()->addWidget(frame);
    frame->show();
    // Has to come before the trees are filled, while RestoreState has to come after; the loaded
    // copy in m_state carries the rest from one to the other.
    if (state)
        frame->LoadState(*state);
    // With an empty name nothing is read, and the frame appears with empty groups.
    if (!name.isEmpty())
        frame->ShowDependencies(database, name, kind);
    frame->RestoreState();
}

void FreeDependenceFrame(TDependenceFrame*& frame, model::TaggedStream* state)
{
    FreeListFrame(frame, state);
}

} // namespace editors

namespace editors {

void CreateDependenceFrameFromBlock(TDependenceFrame*& frame, QWidget* panel, const QByteArray& block,
                                    DependenceMode mode, model::TjxDependencyKind kind, const QString& name,
                                    model::TjxDatabase* database)
{
    model::TaggedStream state(block);
    CreateDependenceFrame(frame, panel, &state, mode, kind, name, database);
}

void FreeDependenceFrameToBlock(TDependenceFrame*& frame, QByteArray& block)
{
    if (!frame)
        return;
    model::TaggedStream state;
    // The block is taken from the stream after the frame has been freed, since that call is the
    // one given the stream.
    FreeDependenceFrame(frame, &state);
    block = state.data();
}

// CreateDependenceFrame adds its frame to this layout, and the zero margins let it fill the page.
QWidget* CreatePagePanel(QWidget* parent, const QString& name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    return panel;
}

} // namespace editors
