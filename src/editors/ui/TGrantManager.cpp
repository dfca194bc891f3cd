/*
 * Runs the window that shows and changes privileges, either for a chosen grantee over many objects
 * or, in object mode, for one object over many grantees. SetDatabase builds a session over the
 * database and the grid; picking a grantee sets it in the session, and LoadPrivileges then fills
 * the grid's cells. The view shows the grid through a filtering and sorting proxy, so a shown row
 * must pass through sourceRow before it touches the grid. Clicks, Space and the menus all end in
 * runCell, which has the session make the change. Templates save the shown rows and replay them
 * for other grantees.
 */
#include "TGrantManager.h"

#include "GrantGridParts.h"
#include "TUsersListForm.h"
#include "UsersUiGuard.h"

#include "editors/UserAccounts.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "kito/ui/TkitoImageComboBox.h"
#include "shell/ui/ExplorerViewModel.h"
#include "shell/ui/ShellWindowServices.h"
#include "kito/ui/FileDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace editors {

// Set by the constructor and cleared by the destructor; both Show functions use it to keep one
// grant window in use at a time, whichever mode it is in.
TGrantManager* TGrantManager::s_instance = nullptr;

namespace {

// Goes in step with ListKinds: the index chosen in the combo is used directly to look up the kind
// there, so both must keep the same order. Index 2, for example, is "Views" here and
// GrantKind::View there.
const QStringList GranteeKinds{QStringLiteral("Users"), QStringLiteral("Roles"), QStringLiteral("Views"),
                               QStringLiteral("Triggers"), QStringLiteral("Procedures")};
constexpr GrantKind ListKinds[] = {GrantKind::User, GrantKind::Role, GrantKind::View, GrantKind::Trigger,
                                   GrantKind::Procedure};

// Puts the connection string behind the alias, so that two databases with the same alias can be
// told apart: alias Stock with connection string srv:stock gives "Stock [srv:stock]".
QString databaseCaption(const model::TjxDatabase& database)
{
    return database.settings().alias + QStringLiteral(" [") + database.settings().connectionString + QLatin1Char(']');
}

// The grantee-kind code of the prefix: users and roles take the bare name.
GrantKind prefixKindOfList(GrantKind kind)
{
    return GranteePrefixKind(kind);
}

} // namespace

// A window already open in grantee mode is raised as it is and keeps its own database; the
// argument counts only when a new window is made. An open object-mode window is closed first,
// because the mode is fixed at construction.
TGrantManager* TGrantManager::ShowGrantManager(model::TjxDatabase* database)
{
    if (s_instance && !s_instance->m_objectMode) {
        s_instance->bringToFront();
        return s_instance;
    }
    if (s_instance)
        s_instance->close();
    auto* window = new TGrantManager(false);
    window->SetDatabase(database);
    window->show();
    return window;
}

// Closes whichever grant window is open, even one for the same object, and builds a new one, since
// the object is handed to the session while the database is being set.
TGrantManager* TGrantManager::ShowObjectGrants(const QString& objectName, GrantKind objectKind,
                                               model::TjxDatabase* database)
{
    if (s_instance)
        s_instance->close();
    auto* window = new TGrantManager(true);
    // The name and kind must be in place before SetDatabase, which passes them to the new session
    // in object mode.
    window->m_objectName = objectName;
    window->m_objectKind = objectKind;
    window->SetDatabase(database);
    window->show();
    return window;
}

// The mode has to be known before buildControls runs, as it decides the entries of the "Grants on"
// combo and which panels are visible.
TGrantManager::TGrantManager(bool objectMode) : m_objectMode(objectMode)
{
    s_instance = this;
    SetObjectName(QStringLiteral("Grant Manager"));
    setListedWithDatabase(true);
    setWindowTitle(QStringLiteral("GrantManager"));
    buildControls();
}

TGrantManager::~TGrantManager()
{
    // A newer window may have put itself into s_instance before this one is destroyed; clearing
    // without the test would lose the newer window.
    if (s_instance == this)
        s_instance = nullptr;
}

// Builds the controls for both modes and then hides those that object mode does not need, so the
// other methods can use the combo, the list and the template group without testing for null.
void TGrantManager::buildControls()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    m_databasesPanel = new QWidget(central);
    m_databasesPanel->setObjectName(QStringLiteral("DatabasesP"));
    auto* databaseRow = new QHBoxLayout(m_databasesPanel);
    databaseRow->setContentsMargins(0, 0, 0, 0);
    auto* databaseLabel = new QLabel(QStringLiteral("&Database"), m_databasesPanel);
    m_databases = shell::NewDatabaseCombo(m_databasesPanel);
    m_databases->setObjectName(QStringLiteral("cbDatabases"));
    databaseLabel->setBuddy(m_databases);
    databaseRow->addWidget(databaseLabel);
    databaseRow->addWidget(m_databases, 1);
    layout->addWidget(m_databasesPanel);

    auto* splitter = new QSplitter(central);
    m_leftPanel = new QWidget(splitter);
    m_leftPanel->setObjectName(QStringLiteral("LeftP"));
    auto* left = new QVBoxLayout(m_leftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(new QLabel(QStringLiteral(" Privileges for"), m_leftPanel));
    m_viewType = new QComboBox(m_leftPanel);
    m_viewType->setObjectName(QStringLiteral("ViewTypeC"));
    m_viewType->addItems(GranteeKinds);
    left->addWidget(m_viewType);
    m_objects = new QListWidget(m_leftPanel);
    m_objects->setObjectName(QStringLiteral("lvObjects"));
    m_objects->setSelectionMode(QAbstractItemView::ExtendedSelection);
    left->addWidget(m_objects, 1);

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_rightHeader = new QLabel(QStringLiteral(" Grants on"), right);
    m_rightHeader->setObjectName(QStringLiteral("Panel7"));
    rightLayout->addWidget(m_rightHeader);
    auto* filterRow = new QHBoxLayout;
    m_grantsOn = new QComboBox(right);
    m_grantsOn->setObjectName(QStringLiteral("cbGrantsOn"));
    // In object mode the rows are grantees, so the filter offers grantee kinds and has no entry
    // for all of them; otherwise the rows are objects and the first entry stands for no
    // restriction. ApplyFilter relies on the order of both lists.
    if (m_objectMode)
        m_grantsOn->addItems(GranteeKinds);
    else
        m_grantsOn->addItems({QStringLiteral("All Objects"), QStringLiteral("Tables"), QStringLiteral("Views"),
                              QStringLiteral("Procedures")});
    m_grantedOnly = new QCheckBox(QStringLiteral("&Granted only"), right);
    m_grantedOnly->setObjectName(QStringLiteral("cbGrantedOnly"));
    auto* filterLabel = new QLabel(QStringLiteral("&Filter"), right);
    m_filter = new QLineEdit(right);
    m_filter->setObjectName(QStringLiteral("eFilter"));
    filterLabel->setBuddy(m_filter);
    filterRow->addWidget(m_grantsOn);
    filterRow->addWidget(m_grantedOnly);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(m_filter, 1);
    rightLayout->addLayout(filterRow);

    m_proxy = new GrantFilterProxy(this);
    m_proxy->setSourceModel(&m_grid);
    m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_view = new QTableView(right);
    m_view->setObjectName(QStringLiteral("Grid"));
    m_view->setModel(m_proxy);
    m_view->setItemDelegate(new GrantCellDelegate(m_view));
    // Cells are never opened for editing: a change goes through eventFilter, the double click slot
    // or the menus, each of which has the session carry it out.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->setDefaultSectionSize(21);
    m_view->verticalHeader()->hide();
    m_view->setColumnWidth(0, 160);
    for (int column = 1; column <= PrivilegeCount; ++column)
        m_view->setColumnWidth(column, 40);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both objects are watched because Qt delivers key presses to the view but mouse events to its
    // viewport; eventFilter tells them apart by the watched object.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    rightLayout->addWidget(m_view, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(buildTemplatesGroup(), 1);
    auto* closeB = new QPushButton(QStringLiteral("Close"), central);
    closeB->setObjectName(QStringLiteral("CancelB"));
    bottom->addWidget(closeB, 0, Qt::AlignBottom);
    layout->addLayout(bottom);
    setCentralWidget(central);
    resize(720, 520);

    // Puts off loading while the selection moves. Each selection change restarts the 400 ms, so
    // holding an arrow key down through twenty names loads the privileges once, after the last of
    // them.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(400);

    m_databasesPanel->setVisible(!m_objectMode);
    m_leftPanel->setVisible(!m_objectMode);
    m_templates->setVisible(!m_objectMode);
    if (m_objectMode)
        m_rightHeader->setText(QStringLiteral(" Privileges for"));

    // The signals are connected after the combos have been filled, so adding their first entries
    // does not run a slot while there is still no session.
    connect(closeB, &QPushButton::clicked, this, &QWidget::close);
    connect(m_timer, &QTimer::timeout, this, [this] { guardedSlot([this] { LoadPrivileges(); }); });
    connect(m_viewType, &QComboBox::currentIndexChanged, this,
            [this](int index) { guardedSlot([this, index] { SetViewType(index); }); });
    connect(m_objects, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = m_objects->selectedItems();
        const QListWidgetItem* item = m_objects->currentItem();
        // The current item counts only while it is selected, since a Ctrl click can deselect an
        // item and leave it current. With A and B selected, taking B out this way makes A the
        // grantee; with nothing selected the name is empty.
        const QString name = item && item->isSelected() ? item->text()
                             : selected.isEmpty()        ? QString()
                                                         : selected.first()->text();
        // The grantee changes at once and only the loading waits for the timer, so until it fires
        // the grid still holds the cells loaded before.
        if (m_session)
            m_session->setGrantee(name, listKind());
        m_timer->start();
    });
    connect(m_grantsOn, &QComboBox::currentIndexChanged, this, [this] { guardedSlot([this] { grantsOnChanged(); }); });
    connect(m_grantedOnly, &QCheckBox::toggled, this, [this] { ApplyFilter(); });
    connect(m_filter, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    // The activated signal comes from a choice by the user, not from setCurrentIndex. Picking the
    // database already shown does nothing, which spares a reload of the users and rows.
    connect(m_databases, &QComboBox::activated, this, [this](int index) {
        guardedSlot([this, index] {
            auto* database = static_cast<model::TjxDatabase*>(m_databases->itemData(index).value<void*>());
            if (database && database != GetDatabase())
                SetDatabase(database);
        });
    });
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        guardedSlot([this, index] {
            // The name column has no privilege box. A left double click on a box does not get this
            // far, because handleBoxClick consumes it in the event filter before the view sees it.
            if (index.column() >= GrantGridModel::FirstCellColumn)
                GrantOrRevokeCell(index.row(), index.column() - GrantGridModel::FirstCellColumn, std::nullopt,
                                  QApplication::keyboardModifiers() & Qt::ControlModifier);
        });
    });
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        guardedSlot([this, at] { popupCellMenu(at, m_view->indexAt(at)); });
    });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        guardedSlot([this, section] {
            QHeaderView* header = m_view->horizontalHeader();
            // Opens the menu at the lower left corner of the clicked header section. Taking off
            // FirstCellColumn turns the section into a privilege index; a section before the first
            // box becomes negative, which popupRowMenu reads as all privileges.
            const QPoint below(header->sectionViewportPosition(section), header->height());
            popupRowMenu(header->mapToGlobal(below), section - GrantGridModel::FirstCellColumn, true);
        });
    });
}

QWidget* TGrantManager::buildTemplatesGroup()
{
    m_templates = new QGroupBox(QStringLiteral(" Grants Templates "), this);
    m_templates->setObjectName(QStringLiteral("TemplatesG"));
    auto* row = new QHBoxLayout(m_templates);
    m_activeTemplate = new QLabel(QStringLiteral("No active template"), m_templates);
    m_activeTemplate->setObjectName(QStringLiteral("ActTemplateL"));
    auto* saveB = new QPushButton(QStringLiteral("Save"), m_templates);
    saveB->setObjectName(QStringLiteral("SaveB"));
    saveB->setToolTip(QStringLiteral("Save grants to template..."));
    auto* loadB = new QPushButton(QStringLiteral("Load"), m_templates);
    loadB->setObjectName(QStringLiteral("LoadB"));
    loadB->setToolTip(QStringLiteral("Load grants template"));
    m_applyB = new QToolButton(m_templates);
    m_applyB->setObjectName(QStringLiteral("ApplyB"));
    m_applyB->setText(QStringLiteral("&Apply"));
    // There is nothing to apply yet; SaveTemplate and LoadTemplate enable the button once they
    // have succeeded.
    m_applyB->setEnabled(false);
    m_applyB->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(m_applyB);
    QAction* current = menu->addAction(QStringLiteral("Apply to current user"));
    current->setObjectName(QStringLiteral("Applytocurrentuser1"));
    QAction* list = menu->addAction(QStringLiteral("Apply to list of users"));
    list->setObjectName(QStringLiteral("Applytolistofusers1"));
    m_applyB->setMenu(menu);
    row->addWidget(m_activeTemplate, 1);
    row->addWidget(saveB);
    row->addWidget(loadB);
    row->addWidget(m_applyB);

    // Looked up at each click rather than once, so the dialogs follow a later change of database;
    // without a database the folder is empty.
    const auto folder = [this] { return GetDatabase() ? GetDatabase()->settings().grantTemplatesFolder : QString(); };
    const QString filter = QStringLiteral("Grants Templates (*.jxg)");
    connect(saveB, &QPushButton::clicked, this, [this, folder, filter] {
        guardedSlot([&] {
            if (m_grid.count() == 0)
                return;
            QString name = kito::FileDialog::getSaveFileName(this, QString(), folder(), filter);
            if (name.isEmpty())
                return;
            // The extension is added only when absent, whatever its case: "clerks" becomes
            // "clerks.jxg", while "CLERKS.JXG" stays as typed.
            if (!name.endsWith(QLatin1String(".jxg"), Qt::CaseInsensitive))
                name += QStringLiteral(".jxg");
            SaveTemplate(name);
        });
    });
    connect(loadB, &QPushButton::clicked, this, [this, folder, filter] {
        guardedSlot([&] {
            const QString name = kito::FileDialog::getOpenFileName(this, QString(), folder(), filter);
            if (!name.isEmpty())
                LoadTemplate(name);
        });
    });
    connect(m_applyB, &QToolButton::clicked, this, [this] { guardedSlot([this] { ApplyToCurrentUser(); }); });
    connect(current, &QAction::triggered, this, [this] { guardedSlot([this] { ApplyToCurrentUser(); }); });
    connect(list, &QAction::triggered, this, [this] { guardedSlot([this] { ApplyToListOfUsers(); }); });
    return m_templates;
}

// Drops everything that belongs to the previous database and, if the new one is connected, builds
// a session, lists the users, fills the rows and, in grantee mode, fills the grantee list, which
// also loads the privileges. In object mode the loading is left to FormShow. With a null or
// unconnected database the grid stays empty and m_session null, which the other methods test for.
void TGrantManager::SetDatabase(model::TjxDatabase* database)
{
    TjxChildForm::SetDatabase(database);
    // loadUserNames returns early while names are present, so without this the users of the
    // previous database would stay in the list.
    m_userNames.clear();
    m_session.reset();
    m_grid.setRows({});
    if (!database || !database->IsConnected())
        return;
    // The session works on m_grid by reference, so the cells it loads or changes are the ones the
    // proxy and the view show.
    m_session = std::make_unique<GrantSession>(*database, m_grid);
    if (m_objectMode)
        m_session->setObjectMode(m_objectName, m_objectKind);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The names must come before fillRows, which hands them to the session, and the session must
    // exist before either, as it supplies the additional grantees.
    loadUserNames();
    fillRows();
    QApplication::restoreOverrideCursor();
    // The combo already stands at this index, so the call goes straight on to fillGranteeList.
    if (!m_objectMode)
        SetViewType(m_viewType->currentIndex());
    grantsOnChanged();
}

// Loads the names once per database. If the accounts cannot be read no message appears, and the
// list is made up of the grantees the session knows.
void TGrantManager::loadUserNames()
{
    if (!m_userNames.isEmpty())
        return;
    UserAccounts accounts(*GetDatabase());
    const kito::Result<model::TjxUsersList> users = accounts.load();
    if (users)
        m_userNames = UserAccounts::namesWithPublic(users.value());
    // A user the security database does not list may still hold privileges here: he is listed
    // too, so that they can be seen and revoked.
    if (m_session)
        for (const QString& grantee : m_session->userGrantees())
            if (!m_userNames.contains(grantee))
                m_userNames << grantee;
    m_userNames.sort();
}

// Needs a session; its caller SetDatabase makes one first.
void TGrantManager::fillRows()
{
    m_session->fillRows(m_userNames);
    // Column -1 puts the proxy back into the grid's own row order, so a sort chosen for the
    // previous rows does not carry over to the new ones.
    m_proxy->sort(-1);
}

GrantKind TGrantManager::listKind() const
{
    // An empty combo reports index -1, which the bound turns into 0, the user kind, so the array
    // is never read outside its range.
    const int index = qBound(0, m_viewType->currentIndex(), int(std::size(ListKinds)) - 1);
    return ListKinds[index];
}

// Can be called from code or by the combo's signal. A differing index is only set in the combo,
// whose signal then calls this method again with equal indexes; returning here keeps the list from
// being filled twice.
void TGrantManager::SetViewType(int index)
{
    if (m_viewType->currentIndex() != index) {
        m_viewType->setCurrentIndex(index);
        return;
    }
    fillGranteeList();
}

void TGrantManager::fillGranteeList()
{
    // Templates are applied to grantees that take the bare name, so the group is hidden for views,
    // triggers and procedures.
    m_templates->setVisible(!m_objectMode && prefixKindOfList(listKind()) == GrantKind::User);
    // Clearing the list and choosing its first row would otherwise run the selection slot and
    // start the timer for a load that the end of this method does itself.
    const QSignalBlocker blocker(m_objects);
    m_objects->clear();
    if (!GetDatabase() || !m_session)
        return;
    QStringList names;
    int image = 26;
    switch (listKind()) {
    case GrantKind::User: names = m_userNames; break;
    case GrantKind::Role: names = GetDatabase()->GetObjectList(model::TjxObjectType::Role).names(); image = 27; break;
    case GrantKind::View: names = GetDatabase()->GetObjectList(model::TjxObjectType::View).names(); image = 3; break;
    case GrantKind::Trigger:
        names = GetDatabase()->GetObjectList(model::TjxObjectType::Trigger).names();
        image = 5;
        break;
    default: names = GetDatabase()->GetObjectList(model::TjxObjectType::Procedure).names(); image = 4; break;
    }
    for (const QString& name : names)
        new QListWidgetItem(shell::ExplorerViewModel::iconOfImage(image), name, m_objects);
    // As the list's signals are blocked, the grantee is set by hand. The empty name comes first so
    // that a kind without any entries does not keep the grantee of the previous kind.
    m_session->setGrantee(QString(), listKind());
    if (m_objects->count() > 0) {
        m_objects->setCurrentRow(0);
        m_session->setGrantee(m_objects->item(0)->text(), listKind());
    }
    LoadPrivileges();
}

// An unknown name leaves the selection and the grid as they are. For a known one the selection
// slot has already set the grantee and started the timer, which is stopped so the privileges are
// loaded now and not a second time later.
void TGrantManager::SelectGrantee(const QString& name)
{
    const QList<QListWidgetItem*> found = m_objects->findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        return;
    m_objects->setCurrentItem(found.first());
    m_timer->stop();
    LoadPrivileges();
}

// Reads the privileges of the session's grantee, or of its object in object mode, into the grid.
// It stops the timer first, so a direct call also settles a load that was still waiting.
void TGrantManager::LoadPrivileges()
{
    m_timer->stop();
    if (!m_session)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const kito::Result<> loaded = m_session->loadPrivileges();
    // The cursor is restored before showFailure, so that a message box does not appear under the
    // wait cursor.
    QApplication::restoreOverrideCursor();
    // Whether a row passes "Granted only" depends on the cells just loaded, so the filter is set
    // anew after each load, failed ones included.
    ApplyFilter();
    showFailure(loaded);
}

void TGrantManager::grantsOnChanged()
{
    // The name column is headed with the chosen filter entry, such as "Tables" or, in object mode,
    // "Roles".
    m_grid.setNameTitle(m_grantsOn->currentText());
    if (m_objectMode) {
        // The grantee filter decides the grantee prefix in object mode; rows carry their kind.
        ApplyFilter();
        return;
    }
    ApplyFilter();
}

// Collects the three filter controls into one filter and hands it to the proxy; nothing is read
// from the server. An empty kinds list means that the rows are not restricted by kind.
void TGrantManager::ApplyFilter()
{
    GrantRowFilter filter;
    const int index = m_grantsOn->currentIndex();
    if (m_objectMode) {
        static constexpr GrantKind Kinds[] = {GrantKind::User, GrantKind::Role, GrantKind::View, GrantKind::Trigger,
                                              GrantKind::Procedure};
        if (index >= 0 && index < int(std::size(Kinds)))
            filter.kinds = {Kinds[index]};
    } else if (index > 0) {
        // Index 0 is "All Objects" and has no entry here, hence the shift by one: "Views" at index
        // 2 reads Kinds[1], which is GrantKind::View.
        static constexpr GrantKind Kinds[] = {GrantKind::Table, GrantKind::View, GrantKind::Procedure};
        filter.kinds = {Kinds[index - 1]};
    }
    filter.grantedOnly = m_grantedOnly->isChecked();
    filter.prefix = m_filter->text();
    m_proxy->setRowFilter(filter);
}

// Turns a row as shown into a row of the grid. If the filter leaves only grid rows 4 and 9, shown
// row 1 gives 9. A row that is not shown gives -1, which the callers that change privileges
// ignore.
int TGrantManager::sourceRow(int shownRow) const
{
    return m_proxy->mapToSource(m_proxy->index(shownRow, 0)).row();
}

// The failure of the operation itself comes first; after a success, a problem the session met with
// its log is still reported.
void TGrantManager::showFailure(const kito::Result<>& result)
{
    if (!result)
        kito::ShowErrorMsg(result.errorMessage());
    else if (m_session && !m_session->logProblem().isEmpty())
        kito::ShowErrorMsg(m_session->logProblem());
}

// The common end of all single, row and column changes, where a missing session or a row of -1
// does nothing. Failures are shown here, so a loop over many rows shows a message for each row
// that fails and goes on with the next.
void TGrantManager::runCell(int row, GrantPrivilege privilege, bool grant, bool withGrantOption)
{
    if (!m_session || row < 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const kito::Result<> done = m_session->grantOrRevoke(row, privilege, grant, withGrantOption);
    QApplication::restoreOverrideCursor();
    showFailure(done);
}

// Without an explicit grant value the cell is toggled: a cell of 0 is granted, any other value is
// revoked. The range test must come before the cell is read, since a negative column would turn
// into a huge index.
void TGrantManager::GrantOrRevokeCell(int shownRow, int column, std::optional<bool> grant, bool withGrantOption)
{
    const int row = sourceRow(shownRow);
    if (row < 0 || column < 0 || column >= PrivilegeCount)
        return;
    const bool granting = grant.value_or(m_grid.row(row).cells[size_t(column)] == 0);
    runCell(row, GrantPrivilege(column), granting, withGrantOption);
}

// Grants in the rows the filter lets through, not in the whole grid. A negative column comes from
// the menu and stands for all privileges.
void TGrantManager::GrantAllRows(int column, bool withGrantOption)
{
    // A persistent index follows its cell if rows move or disappear while the cells change, so the
    // user's place can be restored after the loop; it turns invalid when the row is gone.
    const QPersistentModelIndex current = m_view->currentIndex();
    QList<int> rows;
    for (int shown = 0; shown < m_proxy->rowCount(); ++shown)
        rows << sourceRow(shown);
    for (int row : rows)
        runCell(row, GrantPrivilege(column), true, withGrantOption);
    if (current.isValid())
        m_view->setCurrentIndex(current);
}

void TGrantManager::RevokeAllRows(int column)
{
    // The grid rows are gathered before the first change because revoking may take a row out of a
    // "Granted only" view. With grid rows 3, 5 and 8 shown, once 3 has gone, shown row 1 would be
    // 8 and row 5 would be passed over.
    QList<int> rows;
    for (int shown = 0; shown < m_proxy->rowCount(); ++shown)
        rows << sourceRow(shown);
    for (int row : rows)
        runCell(row, GrantPrivilege(column), false, false);
}

void TGrantManager::GrantRow(int shownRow, bool withGrantOption)
{
    runCell(sourceRow(shownRow), GrantPrivilege::All, true, withGrantOption);
}

void TGrantManager::RevokeRow(int shownRow)
{
    runCell(sourceRow(shownRow), GrantPrivilege::All, false, false);
}

void TGrantManager::Sort(Qt::SortOrder order)
{
    m_proxy->sort(0, order);
}

// Serves three cases: the header of the name column (sorting, and all privileges of the shown
// rows), the header of a privilege (that column in the shown rows) and a name cell (all privileges
// of one row). A negative column means all privileges.
void TGrantManager::popupRowMenu(const QPoint& at, int column, bool allRows)
{
    QMenu menu(this);
    const bool allPrivileges = column < 0;
    if (allRows && allPrivileges) {
        QAction* ascending = menu.addAction(QStringLiteral("As&cending..."), this, [this] { Sort(Qt::AscendingOrder); });
        ascending->setCheckable(true);
        ascending->setChecked(m_proxy->sortOrder() == Qt::AscendingOrder);
        QAction* descending = menu.addAction(QStringLiteral("&Descending..."), this, [this] { Sort(Qt::DescendingOrder); });
        descending->setCheckable(true);
        descending->setChecked(m_proxy->sortColumn() == 0 && m_proxy->sortOrder() == Qt::DescendingOrder);
        menu.addSeparator();
    }
    // For a single row the target is the view's current row, so the caller has to make the clicked
    // row current first. It is read before the menu opens and copied into the actions.
    const int shownRow = m_view->currentIndex().row();
    // Ctrl is read as the menu opens. A privilege column has no entry of its own for the grant
    // option, so Ctrl with the header click is how it is asked for there; with all privileges the
    // separate entry does that and Ctrl is ignored.
    const bool ctrl = QApplication::keyboardModifiers() & Qt::ControlModifier;
    menu.addAction(QStringLiteral("&Grant all"), this, [=, this] {
        guardedSlot([&] {
            if (!allRows)
                GrantRow(shownRow, false);
            else
                GrantAllRows(column, allPrivileges ? false : ctrl);
        });
    });
    if (!(allRows && !allPrivileges)) {
        QAction* withOption = menu.addAction(QStringLiteral("Grant all with GRANT &OPTION"), this, [=, this] {
            guardedSlot([&] {
                if (allRows)
                    GrantAllRows(-1, true);
                else
                    GrantRow(shownRow, true);
            });
        });
        // For a single row the entry needs a grantee that takes the bare name, such as a user.
        withOption->setEnabled(allRows || (m_session && GranteePrefixKind(m_session->granteeKind()) == GrantKind::User));
        menu.addSeparator();
    }
    menu.addAction(QStringLiteral("&Revoke all"), this, [=, this] {
        guardedSlot([&] {
            if (allRows)
                RevokeAllRows(column);
            else
                RevokeRow(shownRow);
        });
    });
    menu.exec(at);
}

void TGrantManager::popupCellMenu(const QPoint& at, const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Must come before popupRowMenu, which takes its row from the current index; a right click
    // alone need not have moved it to the clicked cell.
    m_view->setCurrentIndex(index);
    if (index.column() < GrantGridModel::FirstCellColumn) {
        popupRowMenu(m_view->viewport()->mapToGlobal(at), -1, false);
        return;
    }
    const int column = index.column() - GrantGridModel::FirstCellColumn;
    // Grant is offered for an empty box and Revoke for a filled one, so at most one of them is
    // enabled; where the privilege does not apply to the row, neither is.
    const bool applies = index.data(GrantGridModel::AppliesRole).toBool();
    const int value = index.data().toInt();
    QMenu menu(this);
    QAction* grant = menu.addAction(QStringLiteral("&Grant"), this, [=, this] {
        guardedSlot([&] { GrantOrRevokeCell(index.row(), column, true, false); });
    });
    grant->setEnabled(applies && value == 0);
    QAction* revoke = menu.addAction(QStringLiteral("&Revoke"), this, [=, this] {
        guardedSlot([&] { GrantOrRevokeCell(index.row(), column, false, false); });
    });
    revoke->setEnabled(applies && value > 0);
    menu.exec(m_view->viewport()->mapToGlobal(at));
}

// Returns true when the event is used up and must not reach the view. A box changes on the release
// over the same box that was pressed, so dragging off it cancels the click. An ordinary double
// click arrives as press, release, double click, release: the first release changes the box, the
// double click finds it just changed, and the last release finds no pressed box.
bool TGrantManager::handleBoxClick(QMouseEvent& mouse)
{
    if (mouse.button() != Qt::LeftButton)
        return false;
    const QModelIndex index = m_view->indexAt(mouse.position().toPoint());
    const bool onBox = index.isValid() && index.column() >= GrantGridModel::FirstCellColumn;
    const auto change = [&] {
        // The box and the time are noted for the double click case, which uses them to tell
        // whether the first click has already changed this box.
        m_lastChangedBox = index;
        m_sinceLastChange.start();
        guardedSlot([&] {
            GrantOrRevokeCell(index.row(), index.column() - GrantGridModel::FirstCellColumn, std::nullopt,
                              mouse.modifiers() & Qt::ControlModifier);
        });
    };
    switch (mouse.type()) {
    case QEvent::MouseButtonPress:
        m_pressedBox = onBox ? QPersistentModelIndex(index) : QPersistentModelIndex();
        if (onBox)
            m_view->setCurrentIndex(index);
        return onBox;
    case QEvent::MouseButtonRelease: {
        // Takes the pressed box and clears it in one step, so one press can lead to one change at
        // most. It is invalid too if its row has gone since the press, and the release is then
        // left to the view.
        const QPersistentModelIndex pressed = std::exchange(m_pressedBox, QPersistentModelIndex());
        if (!pressed.isValid())
            return false;
        if (onBox && index == pressed)
            change();
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        // The double click's first click changed the box already, unless the window system
        // delivered the double click alone; its last release is no click of its own.
        m_pressedBox = QPersistentModelIndex();
        // Validity is tested first, so the elapsed time is not asked for before a first change has
        // started the clock.
        const bool changedJustNow = m_lastChangedBox.isValid() && m_lastChangedBox == index
                                    && m_sinceLastChange.elapsed() <= QApplication::doubleClickInterval();
        if (onBox && !changedJustNow)
            change();
        return onBox;
    }
    default:
        return false;
    }
}

bool TGrantManager::eventFilter(QObject* watched, QEvent* event)
{
    // A click on a privilege box grants or revokes it, as Space does (Ctrl: with the grant
    // option); a double click changes it once.
    const QEvent::Type type = event->type();
    if (watched == m_view->viewport()
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
            || type == QEvent::MouseButtonRelease)
        && handleBoxClick(*static_cast<QMouseEvent*>(event)))
        return true;
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex index = m_view->currentIndex();
        if (key->key() == Qt::Key_Space && index.isValid() && index.column() >= GrantGridModel::FirstCellColumn) {
            guardedSlot([&] {
                GrantOrRevokeCell(index.row(), index.column() - GrantGridModel::FirstCellColumn, std::nullopt,
                                  key->modifiers() & Qt::ControlModifier);
            });
            // Space is used up here even if nothing could be changed, so the view does not also
            // act on it as a selection key.
            return true;
        }
    }
    return TjxChildForm::eventFilter(watched, event);
}

// Lists the connected databases and selects the window's own. Each entry carries its database
// pointer, which the combo's slot casts back, so entries must be added with that same pointer
// type.
void TGrantManager::fillDatabases()
{
    const QSignalBlocker blocker(m_databases);
    m_databases->clear();
    model::TjxRegisteredDatabases& registered = shell::RegisteredDatabases();
    for (int i = 0; i < registered.Count(); ++i) {
        model::TjxDatabase* database = &registered.Get(i);
        if (!database->IsConnected())
            continue;
        shell::AddDatabaseToCombo(m_databases, databaseCaption(*database), database);
        // The entry just added is the last one, so its index is the count less one.
        if (database == GetDatabase())
            m_databases->setCurrentIndex(m_databases->count() - 1);
    }
    // A database opened from outside the registered list still shows as the chosen one.
    if (GetDatabase() && m_databases->findData(QVariant::fromValue<void*>(GetDatabase())) < 0) {
        shell::AddDatabaseToCombo(m_databases, databaseCaption(*GetDatabase()), GetDatabase());
        m_databases->setCurrentIndex(m_databases->count() - 1);
    }
}

// In grantee mode the privileges were loaded when the list was filled, so only the database combo
// and the title remain. Object mode has no such list, so its first load happens here.
void TGrantManager::FormShow()
{
    TjxChildForm::FormShow();
    if (!m_objectMode) {
        fillDatabases();
        if (GetDatabase())
            setWindowTitle(QStringLiteral("Grant Manager - [") + GetDatabase()->settings().alias + QLatin1Char(']'));
        return;
    }
    const QString kindWord = m_objectKind == GrantKind::View        ? QStringLiteral("view ")
                             : m_objectKind == GrantKind::Procedure ? QStringLiteral("procedure ")
                                                                    : QStringLiteral("table ");
    setWindowTitle(QStringLiteral("Grants on ") + kindWord + m_objectName);
    LoadPrivileges();
}

// Saves the rows as they are shown, so rows hidden by the filter are left out of the template.
// With "Tables" chosen, for instance, no procedure gets into the file.
bool TGrantManager::SaveTemplate(const QString& fileName)
{
    TGrantTemplate saved;
    for (int shown = 0; shown < m_proxy->rowCount(); ++shown) {
        const GrantGridModel::Row& row = m_grid.row(sourceRow(shown));
        saved.AddItem(row.name, row.cells);
    }
    const kito::Result<> written = saved.SaveToFile(fileName);
    if (!written) {
        kito::ShowErrorMsg(written.errorMessage());
        return false;
    }
    // The active template is replaced only after the file has been written, so a failed save keeps
    // the previous one ready to apply.
    m_template = saved;
    m_activeTemplate->setText(fileName);
    m_applyB->setEnabled(true);
    return true;
}

bool TGrantManager::LoadTemplate(const QString& fileName)
{
    const kito::Result<> loaded = m_template.LoadFromFile(fileName);
    if (!loaded) {
        kito::ShowErrorMsg(loaded.errorMessage());
        return false;
    }
    m_applyB->setEnabled(true);
    return true;
}

// Applies to the current item alone, even when several are selected, and asks for a selection when
// that item has been deselected.
void TGrantManager::ApplyToCurrentUser()
{
    const QListWidgetItem* item = m_objects->currentItem();
    if (!item || !item->isSelected()) {
        kito::ShowErrorMsg(QStringLiteral("Please, select a user or a role!"));
        return;
    }
    ApplyTemplate({item->text()});
}

void TGrantManager::ApplyToListOfUsers()
{
    if (!GetDatabase())
        return;
    QStringList picked;
    if (SelectUsersDialog(GetDatabase(), picked))
        ApplyTemplate(picked);
}

// Goes through all the grantees even if some fail and gathers the failures into one message, a
// line for each. The reload before it lets the grid show what was changed when the selected
// grantee was among them.
void TGrantManager::ApplyTemplate(const QStringList& grantees)
{
    if (!m_session)
        return;
    QStringList failures;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const QString& grantee : grantees)
        failures << m_session->applyTemplate(m_template, grantee);
    QApplication::restoreOverrideCursor();
    LoadPrivileges();
    if (!failures.isEmpty())
        kito::ShowErrorMsg(failures.join(QLatin1Char('\n')));
}

} // namespace editors
