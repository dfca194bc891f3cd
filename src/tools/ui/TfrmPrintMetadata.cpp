/*
 * Moves catalogue objects between a list of available names and a list for printing, and previews
 * the chosen ones as one composite report. m_chosen holds the chosen objects of all kinds with
 * their options, while the two lists show one kind at a time and are refilled by ShowKind.
 * Buttons, double clicks and drops all end in moveToChosen or moveToAvailable, which keep m_chosen
 * and both lists in step. The options panel edits the entries of the selected rows, found by name
 * and kind. SetDatabase must run before the lists have anything to show, as ShowPrintMetadata
 * does.
 */
#include "TfrmPrintMetadata.h"

#include "PrintMetadataReports.h"
#include "kito/ui/MessageBoxes.h"
#include "model/CatalogueSession.h"
#include "model/NameCacheReader.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "shell/ShellServices.h"
#include "shell/ui/HelpContexts.h"
#include "tools/PrintMetadataComposite.h"
#include "tools/PrintMetadataRules.h"
#include "tools/ReportReadErrors.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tools {

namespace {

// Turns null by itself when the window is destroyed, so ShowPrintMetadata then creates a new one
// instead of using a dangling pointer.
QPointer<TfrmPrintMetadata> g_instance;


// Sorting stays on, so a new row lands at its sorted place and row numbers shift as rows come and
// go. buildLists turns on the drops that are refused here.
QTreeWidget* objectList(QWidget* parent, const char* name)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Description")});
    list->setColumnWidth(0, 160);
    list->setColumnWidth(1, 300);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
    list->setDragEnabled(true);
    list->setAcceptDrops(false);
    return list;
}

QLabel* header(QWidget* parent, const QString& text, const char* name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Raised);
    return label;
}

} // namespace

TfrmPrintMetadata::TfrmPrintMetadata(QWidget* parent) : shell::TjxChildForm(parent)
{
    setObjectName(QStringLiteral("frmPrintMetadata"));
    // Closing deletes the window, so a pointer returned by ShowPrintMetadata must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Print Metadata"));
    setListedWithDatabase(true);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    buildToolbar();
    setCentralWidget(buildLists());
    resize(900, 560);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    shell::SetHelpContext(this, 1070);
    g_instance = this;
    // Databases can connect or disconnect while this window is idle, so the actions are checked
    // again every second; otherwise they are refreshed after moves and changes of kind.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &TfrmPrintMetadata::updateActions);
    timer->start(1000);
}

TfrmPrintMetadata::~TfrmPrintMetadata() = default;

TfrmPrintMetadata* TfrmPrintMetadata::instance()
{
    return g_instance.data();
}

void TfrmPrintMetadata::buildToolbar()
{
    QToolBar* toolbar = addToolBar(QStringLiteral("Print Metadata"));
    toolbar->setObjectName(QStringLiteral("PrintMetadataToolbar"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // An action group is exclusive by default, so one kind at most is checked.
    auto* group = new QActionGroup(this);
    static const std::pair<PrintKind, const char*> kinds[] = {
        {PrintKind::Domain, "&Domains"},       {PrintKind::Table, "&Tables"},         {PrintKind::View, "&Views"},
        {PrintKind::Procedure, "&Procedures"}, {PrintKind::Trigger, "&Triggers"},     {PrintKind::Generator, "&Generators"},
        {PrintKind::Exception, "&Exceptions"}, {PrintKind::UDF, "&UDFs"},          {PrintKind::Function, "Fun&ctions"},
        {PrintKind::Package, "P&ackages"},     {PrintKind::Role, "&Roles"}};
    for (const auto& [kind, caption] : kinds) {
        QAction* action = toolbar->addAction(QString::fromLatin1(caption));
        action->setObjectName(PrintKindWord(kind) + QStringLiteral("A"));
        action->setCheckable(true);
        group->addAction(action);
        const PrintKind shown = kind;
        // The triggered signal comes from the user's choice and not from setChecked, so ShowKind
        // can check the actions without calling itself again.
        connect(action, &QAction::triggered, this, [this, shown] { ShowKind(shown); });
        m_kindActions.emplace_back(kind, action);
    }
    toolbar->addSeparator();
    QAction* print = toolbar->addAction(QStringLiteral("Print"), this, &TfrmPrintMetadata::PreviewReport);
    print->setObjectName(QStringLiteral("PrintA"));
    QAction* preview = toolbar->addAction(QStringLiteral("Preview"), this, &TfrmPrintMetadata::PreviewReport);
    preview->setObjectName(QStringLiteral("PreviewA"));
    toolbar->addSeparator();
    m_databasesMenu = new QMenu(this);
    m_databasesMenu->setObjectName(QStringLiteral("DatabasesMenu"));
    // Refilled at each opening, so the entries match the connections of that moment.
    connect(m_databasesMenu, &QMenu::aboutToShow, this, &TfrmPrintMetadata::rebuildDatabasesMenu);
    QAction* databases = toolbar->addAction(QStringLiteral("Data&bases"));
    databases->setObjectName(QStringLiteral("DatabasesA"));
    databases->setToolTip(QStringLiteral("Select database"));
    databases->setMenu(m_databasesMenu);
    // The action has no slot of its own; with an instant popup, a plain click on the button opens
    // the menu.
    if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(databases)))
        button->setPopupMode(QToolButton::InstantPopup);
}

QWidget* TfrmPrintMetadata::buildLists()
{
    using enum model::PrintOption;
    auto* splitter = new QSplitter(this);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(2, 2, 2, 2);
    m_availableHeader = header(left, QStringLiteral(" Available Objects"), "AvailableHeader");
    m_available = objectList(left, "AvailableL");
    leftLayout->addWidget(m_availableHeader);
    leftLayout->addWidget(m_available, 1);
    auto* buttons = new QHBoxLayout;
    const auto button = [&](const QString& caption, const char* name, void (TfrmPrintMetadata::*slot)()) {
        auto* push = new QPushButton(caption, left);
        push->setObjectName(QLatin1String(name));
        connect(push, &QPushButton::clicked, this, slot);
        buttons->addWidget(push);
    };
    button(QStringLiteral("&Add"), "AddB", &TfrmPrintMetadata::AddSelected);
    button(QStringLiteral("Add all"), "AddAllB", &TfrmPrintMetadata::AddAll);
    button(QStringLiteral("&Remove"), "RemoveB", &TfrmPrintMetadata::RemoveSelected);
    button(QStringLiteral("Remove all"), "RemoveAllB", &TfrmPrintMetadata::RemoveAll);
    leftLayout->addLayout(buttons);

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(2, 2, 2, 2);
    m_chosenHeader = header(right, QStringLiteral(" Objects for Print"), "ChosenHeader");
    m_chosenList = objectList(right, "ChosenL");
    rightLayout->addWidget(m_chosenHeader);
    rightLayout->addWidget(m_chosenList, 1);
    m_optionsPanel = new QFrame(right);
    m_optionsPanel->setObjectName(QStringLiteral("OptionsP"));
    auto* grid = new QGridLayout(m_optionsPanel);
    grid->addWidget(header(m_optionsPanel, QStringLiteral(" Printing Options"), "OptionsHeader"), 0, 0, 1, 3);
    static const std::pair<quint8, const char*> boxes[] = {
        {Fields, "&Fields"},           {Constraints, "&Constraints"}, {Indices, "I&ndices"},   {DependentObjects, "Dependent O&bjects"},
        {DependOnObjects, "Depend On Ob&jects"}, {Parameters, "Para&meters"}, {DDL, "DD&L"}, {Description, "Descr&iption"}};
    int position = 0;
    for (const auto& [option, caption] : boxes) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), m_optionsPanel);
        box->setObjectName(QStringLiteral("Option%1").arg(option));
        // Row 0 holds the header across all three columns, so the boxes start at row 1. The fifth
        // box has position 4 and goes to row 1 + 4 / 3 = 2, column 4 % 3 = 1.
        grid->addWidget(box, 1 + position / 3, position % 3);
        ++position;
        const quint8 bit = option;
        // The clicked signal is not sent by setChecked or setCheckState, so filling the boxes from
        // a selection never writes back into m_chosen.
        connect(box, &QCheckBox::clicked, this, [this, box, bit] { optionClicked(box, bit); });
        m_boxes.emplace_back(option, box);
    }
    rightLayout->addWidget(m_optionsPanel);
    // Stays hidden until chosenSelectionChanged finds a selected row whose options it can show.
    m_optionsPanel->hide();

    // Each list takes drops from the other: the dragged selection moves across.
    for (QTreeWidget* list : {m_available, m_chosenList}) {
        list->setAcceptDrops(true);
        list->setDragDropMode(QAbstractItemView::DragDrop);
        // Drag events of an item view arrive at its viewport, so the filter must sit there. It
        // sees them before the view does and keeps Qt from copying rows on its own.
        list->viewport()->installEventFilter(this);
    }
    connect(m_available, &QTreeWidget::itemDoubleClicked, this, [this] { AddSelected(); });
    connect(m_chosenList, &QTreeWidget::itemDoubleClicked, this, [this] { RemoveSelected(); });
    connect(m_chosenList, &QTreeWidget::itemSelectionChanged, this, &TfrmPrintMetadata::chosenSelectionChanged);
    return splitter;
}

// The viewport that receives the event is the target, and the other list is the only source
// accepted. Drag events are answered in full here, refused ones too, by returning true; everything
// else goes to the base class.
bool TfrmPrintMetadata::eventFilter(QObject* watched, QEvent* event)
{
    const bool toChosen = watched == m_chosenList->viewport();
    const bool toAvailable = watched == m_available->viewport();
    if (!toChosen && !toAvailable)
        return TjxChildForm::eventFilter(watched, event);
    QTreeWidget* from = toChosen ? m_available : m_chosenList;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Enter and move events both derive from QDropEvent, so one cast serves both. A drag from
        // another widget, or from the same list, is refused.
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->source() == from && !from->selectedItems().isEmpty())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->source() == from) {
            // If the drag ended as a move, the source view would remove its selected rows
            // afterwards, and by then selectAfterMove has selected a neighbour that must stay.
            drop->setDropAction(Qt::IgnoreAction); // the lists move the items themselves
            drop->accept();
            if (toChosen)
                AddSelected();
            else
                RemoveSelected();
        }
        return true;
    }
    default:
        return TjxChildForm::eventFilter(watched, event);
    }
}

QCheckBox* TfrmPrintMetadata::optionBox(quint8 option) const
{
    for (const auto& [bit, box] : m_boxes) {
        if (bit == option)
            return box;
    }
    return nullptr;
}

// Searches by object name through all descendants, including the toolbar's actions, and returns
// nullptr when none matches.
QAction* TfrmPrintMetadata::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

void TfrmPrintMetadata::SetDatabase(model::TjxDatabase* database)
{
    TjxChildForm::SetDatabase(database);
    setWindowTitle(database ? QStringLiteral("Print Metadata - [%1]").arg(database->settings().alias)
                            : QStringLiteral("Print Metadata"));
    // Must happen before ShowKind, which would otherwise list the old choices again and hide equal
    // names of the new database. There is no check for an unchanged database, so setting the same
    // one again also empties the choice.
    m_chosen.clear();
    m_chosenList->clear();
    ShowKind(m_kind);
}

// The constructor call inserts the row into the list, which then owns it.
QTreeWidgetItem* TfrmPrintMetadata::addItem(QTreeWidget* list, const QString& name, const QString& description)
{
    auto* item = new QTreeWidgetItem(list, {name, description});
    item->setToolTip(0, description);
    item->setToolTip(1, description);
    return item;
}

// The kind is part of the key because objects of different kinds may share a name. The comparison
// is case-sensitive, and -1 means not chosen.
int TfrmPrintMetadata::chosenIndex(const QString& name, PrintKind kind) const
{
    for (size_t i = 0; i < m_chosen.size(); ++i) {
        if (m_chosen[i].kind == kind && m_chosen[i].name == name)
            return int(i);
    }
    return -1;
}

// Refills both lists for one kind. Only the rows are cleared, not m_chosen, so choices made under
// other kinds survive and come back when their kind is shown again.
void TfrmPrintMetadata::ShowKind(PrintKind kind)
{
    m_kind = kind;
    for (const auto& [each, action] : m_kindActions)
        action->setChecked(each == kind);
    m_available->clear();
    m_chosenList->clear();
    model::TjxDatabase* database = GetDatabase();
    // Without a connected database the available list stays empty, but the chosen objects of the
    // kind are still listed.
    model::CatalogueSession* session = database && database->IsConnected() ? database->catalogueSession() : nullptr;
    if (session) {
        model::TjxObjectsList objects;
        QStringList failures;
        {
            // The inner block ends the guard's life before the failures are looked at.
            const ReportReadErrors guard(*session, failures);
            model::NameCacheReader(*session).QueryObjects(PrintKindObjectType(kind), objects, false,
                                                          kind != PrintKind::Generator);
        }
        // A failed read is reported but does not stop the method: whatever reached objects is
        // still listed.
        if (!failures.isEmpty())
            kito::KtMessageDlg(failures.join(QLatin1Char('\n')), kito::MsgDlgType::Error, kito::MsgDlgBtn::OK);
        for (int i = 0; i < objects.count(); ++i) {
            // Leaves out what is already chosen, so a name sits in one list at a time. If ORDERS
            // was chosen earlier, it is skipped here and added on the right by the loop below.
            if (chosenIndex(objects.name(i), kind) < 0)
                addItem(m_available, objects.name(i), objects.GetDescription(i).trimmed());
        }
    }
    for (const TPrintObject& object : m_chosen) {
        if (object.kind == kind)
            addItem(m_chosenList, object.name, object.description);
    }
    const QString word = PrintKindWord(kind);
    m_availableHeader->setText(QStringLiteral(" Available ") + word);
    m_chosenHeader->setText(QLatin1Char(' ') + word + QStringLiteral(" for Print"));
    const quint8 enabled = EnabledPrintOptions(kind);
    for (const auto& [bit, box] : m_boxes) {
        // With a mask of 5, the boxes for bits 1 and 4 are enabled and the one for bit 2 is not. A
        // disabled box is also cleared, because chosenSelectionChanged skips it and would leave
        // the tick of an earlier kind standing.
        box->setEnabled((enabled & bit) != 0);
        if (!box->isEnabled()) {
            box->setTristate(false);
            box->setChecked(false);
        }
    }
    // The refilled list has no selection yet, so there are no options to show.
    m_optionsPanel->hide();
    updateActions();
}

// Selects the row that now stands where the topmost moved row was, so repeated moves can walk down
// the list. Moving rows 1 and 2 of five selects the old row 3, now at index 1. Moving rows 3 and 4
// leaves index 3 empty, and as 2 is less than 5 the last remaining row is selected. When all rows
// have moved, nothing is.
void TfrmPrintMetadata::selectAfterMove(QTreeWidget* list, int index, int moved, int before)
{
    list->clearSelection();
    QTreeWidgetItem* item = list->topLevelItem(index);
    if (!item && moved < before && list->topLevelItemCount() > 0)
        item = list->topLevelItem(list->topLevelItemCount() - 1);
    if (item) {
        item->setSelected(true);
        list->setCurrentItem(item);
    }
}

// Gives each row an entry in m_chosen with the kind's default options, adds it to the right list
// and deletes it from the left one. An object that was removed and is added again therefore starts
// from the defaults.
void TfrmPrintMetadata::moveToChosen(const QList<QTreeWidgetItem*>& items)
{
    // The call to first() below needs at least one row.
    if (items.isEmpty())
        return;
    const int before = m_available->topLevelItemCount();
    // The selection need not come in display order, so the rows are sorted by their position in
    // the list; the first is then the topmost one.
    QList<QTreeWidgetItem*> ordered = items;
    std::sort(ordered.begin(), ordered.end(), [this](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return m_available->indexOfTopLevelItem(a) < m_available->indexOfTopLevelItem(b);
    });
    const int lastIndex = m_available->indexOfTopLevelItem(ordered.first());
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
        QTreeWidgetItem* item = *it;
        m_chosen.push_back({item->text(0), m_kind, item->text(1), DefaultPrintOptions(m_kind)});
        addItem(m_chosenList, item->text(0), item->text(1));
        // Deleting a row also takes it out of its list. It has to be the last step, since the
        // texts are read from it above.
        delete item;
    }
    selectAfterMove(m_available, lastIndex, int(ordered.size()), before);
    updateActions();
}

// The reverse of moveToChosen: the row goes back to the left list and its entry in m_chosen is
// dropped, along with the options set for it.
void TfrmPrintMetadata::moveToAvailable(const QList<QTreeWidgetItem*>& items)
{
    if (items.isEmpty())
        return;
    const int before = m_chosenList->topLevelItemCount();
    QList<QTreeWidgetItem*> ordered = items;
    std::sort(ordered.begin(), ordered.end(), [this](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return m_chosenList->indexOfTopLevelItem(a) < m_chosenList->indexOfTopLevelItem(b);
    });
    const int lastIndex = m_chosenList->indexOfTopLevelItem(ordered.first());
    // Deleting selected rows changes the selection, which would run chosenSelectionChanged in the
    // middle of the loop. The blocker lasts to the end of the method and covers selectAfterMove
    // too, so the panel is brought up to date by hand below.
    const QSignalBlocker blocker(m_chosenList);
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
        QTreeWidgetItem* item = *it;
        addItem(m_available, item->text(0), item->text(1));
        // Looked up afresh for each row, because every erase shifts the entries behind it.
        const int index = chosenIndex(item->text(0), m_kind);
        if (index >= 0)
            m_chosen.erase(m_chosen.begin() + index);
        delete item;
    }
    selectAfterMove(m_chosenList, lastIndex, int(ordered.size()), before);
    if (m_chosenList->topLevelItemCount() == 0)
        m_optionsPanel->hide();
    else
        chosenSelectionChanged();
    updateActions();
}

void TfrmPrintMetadata::AddSelected()
{
    moveToChosen(m_available->selectedItems());
}

void TfrmPrintMetadata::AddAll()
{
    // The rows are gathered before any is moved, since moving deletes them and would upset a loop
    // over the indexes.
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < m_available->topLevelItemCount(); ++i)
        items << m_available->topLevelItem(i);
    moveToChosen(items);
}

void TfrmPrintMetadata::RemoveSelected()
{
    moveToAvailable(m_chosenList->selectedItems());
}

void TfrmPrintMetadata::RemoveAll()
{
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < m_chosenList->topLevelItemCount(); ++i)
        items << m_chosenList->topLevelItem(i);
    moveToAvailable(items);
}

// Shows the options of all selected rows together in one set of boxes, each box standing for the
// same bit in every selected object. Runs on a change of selection and directly from
// moveToAvailable.
void TfrmPrintMetadata::chosenSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = m_chosenList->selectedItems();
    if (selected.isEmpty()) {
        m_optionsPanel->hide();
        return;
    }
    QList<quint8> options;
    for (QTreeWidgetItem* item : selected) {
        const int index = chosenIndex(item->text(0), m_kind);
        if (index >= 0)
            options << m_chosen[size_t(index)].options;
    }
    m_optionsPanel->show();
    for (const auto& [bit, box] : m_boxes) {
        if (!box->isEnabled())
            continue;
        const QSignalBlocker blocker(box);
        const Qt::CheckState state = OptionState(options, bit);
        // Three states are allowed only while the box is grayed. A box with a definite state then
        // switches between checked and unchecked, without stopping at grayed.
        box->setTristate(state == Qt::PartiallyChecked);
        box->setCheckState(state);
    }
}

// Writes one box's new state into the m_chosen entry of each selected row, leaving their other
// bits alone, so objects that differ elsewhere keep their differences.
void TfrmPrintMetadata::optionClicked(QCheckBox* box, quint8 option)
{
    // A grayed box clicked becomes checked: the option is then set on every selected object.
    const bool set = box->checkState() != Qt::Unchecked;
    {
        const QSignalBlocker blocker(box);
        // After a click the selected objects agree on this option, so the grayed state is no
        // longer needed.
        box->setTristate(false);
        box->setChecked(set);
    }
    for (QTreeWidgetItem* item : m_chosenList->selectedItems()) {
        const int index = chosenIndex(item->text(0), m_kind);
        if (index < 0)
            continue;
        quint8& options = m_chosen[size_t(index)].options;
        // With options 5 and option 4, clearing gives 1, and setting it again gives 5. The bit
        // operators work on int, hence the casts back to quint8.
        options = set ? quint8(options | option) : quint8(options & ~option);
    }
}

void TfrmPrintMetadata::updateActions()
{
    // Counts the chosen objects of all kinds, so the report stays available while the kind on show
    // has none chosen.
    const bool any = !m_chosen.empty();
    if (QAction* preview = action(QStringLiteral("PreviewA")))
        preview->setEnabled(any);
    if (QAction* print = action(QStringLiteral("PrintA")))
        print->setEnabled(any);
    if (QAction* databases = action(QStringLiteral("DatabasesA")))
        databases->setEnabled(shell::ConnectedCount() > 1);
}

void TfrmPrintMetadata::rebuildDatabasesMenu()
{
    m_databasesMenu->clear();
    model::TjxRegisteredDatabases& databases = shell::RegisteredDatabases();
    for (int i = 0; i < databases.Count(); ++i) {
        // The menu entry keeps this plain pointer, so the registered database must still exist
        // when the entry is chosen.
        model::TjxDatabase* database = &databases.Get(i);
        if (database == GetDatabase() || !database->IsConnected())
            continue;
        QAction* item = m_databasesMenu->addAction(database->settings().alias + QStringLiteral(" - [")
                                                   + database->settings().connectionString + QLatin1Char(']'));
        QPointer<TfrmPrintMetadata> self(this);
        connect(item, &QAction::triggered, this, [self, database] {
            if (self)
                self->SetDatabase(database);
        });
    }
}

void TfrmPrintMetadata::PreviewReport()
{
    if (m_chosen.empty())
        return;
    // Sorts a copy, so m_chosen keeps its own order. The sort ignores case and is stable: entries
    // whose names are equal, such as a table and a trigger called ORDERS, stay in the order
    // m_chosen has them.
    std::vector<TPrintObject> sorted = m_chosen;
    std::stable_sort(sorted.begin(), sorted.end(), [](const TPrintObject& a, const TPrintObject& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    PrintMetadataComposite composite;
    for (const TPrintObject& object : sorted)
        composite.AddObject(object.name, object.kind, object.options);
    PreviewComposite(composite, GetDatabase(), this);
}

// Reuses the open window if there is one. Even then SetDatabase runs, so calling this again
// discards the objects chosen so far. A new window gets no parent and is freed by closing it.
TfrmPrintMetadata* ShowPrintMetadata(model::TjxDatabase* database)
{
    TfrmPrintMetadata* window = TfrmPrintMetadata::instance();
    if (!window)
        window = new TfrmPrintMetadata;
    window->SetDatabase(database);
    window->show();
    window->bringToFront();
    return window;
}

} // namespace tools
