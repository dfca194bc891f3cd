// The explorer's SQL Assistant pane: what it shows for the selected node of the Databases
// tree, refreshed by the change timer, and what its list's double click and pop-up do.
#include "ExplorerForm.h"

#include "DatabaseSequence.h"
#include "ExplorerAssistantPane.h"
#include "ExplorerViewModel.h"
#include "WaitCursor.h"

#include "kito/ui/MessageBoxes.h"
#include "model/ObjectCodes.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "shell/AssistantReader.h"
#include "shell/CommandRegistry.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/MessageFile.h"
#include "ObjectEditorOpening.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

namespace shell {

using model::TjxDatabase;

namespace {

// In milliseconds. Each new selection restarts the wait: five rows passed at 100 ms each cause one
// load, 500 ms after the last, instead of five.
constexpr int ChangeDelay = 500;

// Entering the tree refreshes the pane as a selection change does.
class FocusRestartsTimer : public QObject {
public:
    // The timer is only borrowed and has to outlive the filter's use; the parent owns the filter.
    FocusRestartsTimer(QTimer* timer, QObject* parent) : QObject(parent), m_timer(timer) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_timer->start();
        return QObject::eventFilter(watched, event);
    }

private:
    QTimer* m_timer;
};

// Slots end in this instead of letting an exception out, because Qt does not support exceptions
// passing through its event loop.
void reportFailure(const std::exception& error)
{
    kito::ShowErrorMsg(QString::fromUtf8(error.what()));
}

} // namespace

// Puts the pages and the new pane into a splitter at the place the pages had in the layout, then
// sets up the timer and the toggle. The pages, the tree and its selection model must exist before
// this.
void TInspectorForm::createAssistant()
{
    m_assistant = new ExplorerAssistantPane(this);
    m_assistantSplitter = new QSplitter(Qt::Vertical, this);
    m_assistantSplitter->setObjectName(QStringLiteral("BottomSplitter"));
    // The cast is unchecked, so the form's top layout has to remain a box layout that directly
    // holds the pages.
    auto* box = static_cast<QBoxLayout*>(layout());
    // Read before the pages are removed; afterwards they have no position, and the splitter would
    // not know where to go.
    const int position = box->indexOf(m_pages);
    box->removeWidget(m_pages);
    m_assistantSplitter->addWidget(m_pages);
    m_assistantSplitter->addWidget(m_assistant);
    // When the form is resized the pages take up the difference and the pane keeps its height.
    m_assistantSplitter->setStretchFactor(0, 1);
    m_assistantSplitter->setStretchFactor(1, 0);
    m_assistantSplitter->setChildrenCollapsible(false);
    box->insertWidget(position, m_assistantSplitter, 1);

    m_changeTimer = new QTimer(this);
    m_changeTimer->setObjectName(QStringLiteral("ChangeTimer"));
    m_changeTimer->setSingleShot(true);
    m_changeTimer->setInterval(ChangeDelay);
    connect(m_changeTimer, &QTimer::timeout, this, [this] { ChangeTimerTimer(); });
    // The timer's start has several overloads; this picks the one without arguments, which keeps
    // the interval set above and begins it again if it is already running.
    connect(m_objectsTree->selectionModel(), &QItemSelectionModel::currentChanged, m_changeTimer,
            qOverload<>(&QTimer::start));
    m_objectsTree->installEventFilter(new FocusRestartsTimer(m_changeTimer, m_objectsTree));

    m_toggleAssistant = new QAction(QStringLiteral("SQL Assistant"), this);
    m_toggleAssistant->setObjectName(QStringLiteral("aToggleSQLA"));
    m_toggleAssistant->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    m_toggleAssistant->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_toggleAssistant->setCheckable(true);
    // Connected to triggered rather than toggled, since setChecked does not emit triggered. The
    // calls to setChecked in this class therefore don't lead back into setAssistantVisible.
    connect(m_toggleAssistant, &QAction::triggered, this, [this](bool checked) { setAssistantVisible(checked); });
    addAction(m_toggleAssistant);

    connect(m_assistant, &ExplorerAssistantPane::itemActivated, this, [this] { ColumnsLDblClick(); });
    connect(m_assistant, &ExplorerAssistantPane::dropSelectedRequested, this, [this] { DropSelectedObjects1Click(); });
    // Remembers the height as the user drags the handle, for applyAssistantLayout to restore.
    connect(m_assistantSplitter, &QSplitter::splitterMoved, this, [this] {
        m_layout.assistantHeight = quint16(m_assistant->height());
    });
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) { assistantPageChanged(page); });
    // Has to come last, as it uses the pane, the splitter and the toggle action.
    applyAssistantLayout();
}

void TInspectorForm::applyAssistantLayout()
{
    const bool visible = m_layout.assistantVisible != 0;
    m_assistant->setVisible(visible);
    m_toggleAssistant->setChecked(visible);
    // Keeps the pane usable when the stored height is missing or tiny. A form 600 high with a
    // stored 150 gives 450 and 150; a stored 0 becomes 40 and gives 560 and 40. The lower bound of
    // 1 below covers a form smaller than the pane.
    const int paneHeight = std::max(int(m_layout.assistantHeight), 40);
    m_assistantSplitter->setSizes({std::max(height() - paneHeight, 1), paneHeight});
}

void TInspectorForm::setAssistantVisible(bool visible)
{
    m_layout.assistantVisible = visible ? 1 : 0;
    m_toggleAssistant->setChecked(visible);
    // Must come before the refresh below, because ChangeTimerTimer returns at once while the pane
    // is hidden.
    m_assistant->setVisible(visible);
    // Selections made while the pane was hidden loaded nothing.
    if (visible)
        ChangeTimerTimer();
}

ExplorerNode* TInspectorForm::assistantSelection() const
{
    return m_model->nodeOf(m_view->mapToSource(m_objectsTree->currentIndex()));
}

// Fills the pane for the current node. Besides the timer, setAssistantVisible calls it directly.
void TInspectorForm::ChangeTimerTimer()
{
    // After a direct call a wait may still be running, and its timeout would load the same node a
    // second time.
    m_changeTimer->stop();
    // Asks whether the pane itself has been hidden, relative to the form, so a form not yet on
    // screen does not count as a hidden pane.
    if (!m_assistant->isVisibleTo(this))
        return;
    const ExplorerNode* node = assistantSelection();
    if (!node)
        return;
    const ExplorerLevels levels = m_model->levels();
    const AssistantColumns::View view = AssistantColumns::ViewFor(*node, levels);
    // Packages and PSQL functions have no drop step yet.
    m_assistant->dropSelectedAction().setEnabled(node->record && node->level() == levels.group
                                                 && int(model::ImageIndexToObjectType(node->image))
                                                        < model::ObjectTypeCount);
    // The reads below may throw; the failure is reported and the next selection tries again.
    try {
        switch (view) {
        case AssistantColumns::View::ServerNode:
            m_assistant->FreeFrame();
            m_assistant->ClearColumns();
            m_assistant->SetColumns({{{QString(), 0}}, false});
            break;
        case AssistantColumns::View::DatabasesList:
            ShowDatabasesList(*node);
            break;
        case AssistantColumns::View::ObjectDDL:
        case AssistantColumns::View::GeneratorValue:
        case AssistantColumns::View::ExceptionMessage:
            showObjectText(*node, view);
            break;
        case AssistantColumns::View::List:
            m_assistant->FreeFrame();
            FillSQLAssistant(*node);
            break;
        }
    } catch (const std::exception& error) {
        reportFailure(error);
    }
}

void TInspectorForm::ShowDatabasesList(const ExplorerNode& node)
{
    m_assistant->FreeFrame();
    m_assistant->ClearColumns();
    m_assistant->SetColumns({{{QStringLiteral("Databases"), 160}}, false});
    // The rows have to stay in the order of the node's children, because ColumnsLDblClick takes
    // row n to be child n.
    m_assistant->AddRows(AssistantReader::ChildRows(node));
}

void TInspectorForm::showObjectText(const ExplorerNode& node, AssistantColumns::View view)
{
    TjxDatabase* database = node.database();
    QString text;
    if (database && database->IsConnected()) {
        WaitCursor cursor;
        // The node must have a record here, which ties this method to the object views that
        // ChangeTimerTimer sends to it.
        const QString& name = node.record->name;
        if (view == AssistantColumns::View::ObjectDDL)
            text = AssistantReader::ObjectDDL(*database, name, AssistantColumns::DDLKindOf(node.image));
        else if (view == AssistantColumns::View::GeneratorValue)
            text = AssistantReader::GeneratorValueText(*database, name);
        else
            text = AssistantReader::ExceptionMessage(*database, name);
    }
    // Outside the connection test on purpose: a disconnected database gives an empty text, which
    // replaces that of the node shown before.
    m_assistant->ShowText(text);
    m_assistant->ShowNodePath(AssistantColumns::NodePath(node, false));
}

void TInspectorForm::FillSQLAssistant(const ExplorerNode& node)
{
    m_assistant->ShowNodePath(AssistantColumns::NodePath(node, false));
    QTreeWidget& list = m_assistant->list();
    list.setUpdatesEnabled(false);
    // Painting is switched on again on every way out. Without the guard, an exception from reading
    // the rows would leave the list frozen.
    const auto resume = qScopeGuard([&list] { list.setUpdatesEnabled(true); });
    m_assistant->ClearItems();
    SetAssistantColumns(AssistantColumns::KeyOf(node));
    const ExplorerLevels levels = m_model->levels();
    // A database node gets a general caption in place of the path set at the top.
    if (node.level() == levels.database)
        m_assistant->ShowNodePath(GetMessageText(230, QStringLiteral("Database")));
    const model::Options& options = model::GlobalOptions();
    WaitCursor cursor;
    // The options are taken at each fill, so switching them takes effect with the next refresh.
    const AssistantReader reader(levels, {options.ShowGeneratorValues, options.ShowExceptionTexts});
    m_assistant->AddRows(reader.RowsFor(node));
}

void TInspectorForm::SetAssistantColumns(int key)
{
    // The tag holds the key of the columns now in place, so moving between nodes with the same key
    // leaves the columns untouched.
    if (key == m_assistant->listTag())
        return;
    m_assistant->SetColumns(AssistantColumns::ColumnsFor(key, m_model->levels()));
    m_assistant->setListTag(key);
}

// Decides by the row's image what a double click means: a database is connected or disconnected, a
// role leads to the user manager, and other known objects open in their editor.
void TInspectorForm::ColumnsLDblClick()
{
    QTreeWidgetItem* item = m_assistant->list().currentItem();
    ExplorerNode* node = assistantSelection();
    if (!item || !node)
        return;
    const int image = item->data(0, ExplorerAssistantPane::ImageRole).toInt();
    const int row = m_assistant->list().indexOfTopLevelItem(item);
    if (image == ExplorerImage::ConnectedDatabase || image == ExplorerImage::DisconnectedDatabase) {
        // The row is used as a child index, and the tree may have changed since the list was
        // filled, so it is checked first.
        if (row < 0 || row >= node->childCount())
            return;
        TjxDatabase* database = node->child(row)->database();
        if (image == ExplorerImage::ConnectedDatabase)
            DisconnectDatabase(database, true);
        else
            ConnectDatabase(database);
        return;
    }
    // The order of the types matters: those before Role open an editor, and those after it do
    // nothing.
    const model::TjxObjectType type = model::ImageIndexToObjectType(image);
    if (type == model::TjxObjectType::Role) {
        commandRegistry().run(QStringLiteral("ShowUserManager"));
    } else if (int(type) < int(model::TjxObjectType::Role)) {
        OpenObjectEditor(item->text(0), node->database(), model::kindOfObjectType(type));
    }
}

void TInspectorForm::DropSelectedObjects1Click()
{
    ExplorerNode* group = assistantSelection();
    // Repeats the group condition used to enable the action, since the selection can change
    // between the last refresh and the click.
    if (!group || !group->record || group->level() != m_model->levels().group || !group->database())
        return;
    const QStringList names = m_assistant->selectedCaptions();
    // With nothing selected the question is not even asked, as the first test already ends the
    // method.
    if (names.isEmpty() || !kito::AskYesNo(QStringLiteral("Drop all selected objects?")))
        return;
    const model::TjxObjectType type = model::ImageIndexToObjectType(group->image);
    if (int(type) >= model::ObjectTypeCount)
        return;
    TjxDatabase* database = group->database();
    try {
        // All names go into one sequence that is run once, instead of a run for each object.
        model::TCompileSequence sequence = MakeDatabaseSequence(*database);
        for (const QString& name : names)
            sequence.AddDropObject(model::kindOfObjectType(type), name);
        if (!runCompile(*database, sequence, QStringLiteral("Dropping objects...")))
            return;
        m_model->ReloadGroup(model::kindOfObjectType(type), database);
        hideProgress();
        // The pane is refilled after the usual delay, and ChangeTimerTimer looks the node up again
        // instead of relying on the one held from before the reload.
        m_changeTimer->start();
    } catch (const std::exception& error) {
        reportFailure(error);
    }
}

void TInspectorForm::assistantPageChanged(int page)
{
    m_assistant->ClearItems();
    // The null test matters when no page is left: widget() then returns null, which would match a
    // windows tree that does not exist.
    if (m_windowsTree && m_pages->widget(page) == m_windowsTree) {
        m_assistant->FreeFrame();
        m_assistant->ClearColumns();
        m_assistant->ShowNodePath({});
    }
}

} // namespace shell
