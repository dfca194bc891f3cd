/*
 * Shows a tree of reports, some stored in connected databases and some lying as files on disk, and
 * previews, designs and creates them. Whatever its origin, a template's text is parsed into a
 * ReportTemplate, and showEngine builds from it the engine that the preview paints. m_engine is
 * that shared result: while it is null the preview toolbar is hidden. Each tree item carries its
 * node kind and, by kind, a database id, a row id or a path in its data roles, and actions work
 * from the current item. RefreshTree keeps the database roots in step with the registered
 * connections.
 */
#include "TReportToolForm.h"

#include "ReportDesigner.h"
#include "ReportPreview.h"
#include "kito/ui/MessageBoxes.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "shell/ShellServices.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/HelpContexts.h"
#include "tools/ReportEngine.h"
#include "tools/ReportSqlSource.h"
#include "tools/ReportStore.h"
#include "tools/ReportTemplate.h"
#include "kito/ui/FileDialog.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSaveFile>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>

namespace tools {

namespace {

// A QPointer turns null by itself when the window is deleted on close. ShowReportManager then sees
// no instance and creates a new one.
QPointer<TReportToolForm> g_instance;

const QString EmptyReportText = QStringLiteral("Nothing to show. Report is empty...");
// This text marks a disk folder that has not been read yet. The itemExpanded handler compares it
// with the text of a lone child to decide whether to load.
const QString Placeholder = QStringLiteral("...");

using Node = TReportToolForm::Node;

// A null item yields Node::Computer, so the answer alone does not prove that something is
// selected. Callers for whom this matters test the item too.
Node nodeOf(const QTreeWidgetItem* item)
{
    return item ? Node(item->data(0, TReportToolForm::NodeRole).toInt()) : Node::Computer;
}

// True for nodes that live below a database root, the root included. For these, nodeDatabase() is
// the way to the connection.
bool isDatabaseNode(Node node)
{
    return node == Node::Database || node == Node::Folder || node == Node::Report;
}

// Nodes of these two kinds carry a path and can be read by LoadFolderNode. They are also the ones
// that get a placeholder child in addNode.
bool isDiskContainer(Node node)
{
    return node == Node::Volume || node == Node::DiskFolder;
}

QIcon iconOf(Node node)
{
    QStyle* style = QApplication::style();
    switch (node) {
    case Node::Database: return style->standardIcon(QStyle::SP_DriveNetIcon);
    case Node::Folder:
    case Node::DiskFolder: return style->standardIcon(QStyle::SP_DirIcon);
    case Node::Report:
    case Node::ReportFile: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case Node::OldReportFile: return style->standardIcon(QStyle::SP_FileIcon);
    case Node::Computer: return style->standardIcon(QStyle::SP_ComputerIcon);
    case Node::Volume: return style->standardIcon(QStyle::SP_DriveHDIcon);
    }
    return {};
}

void showError(const QString& text)
{
    kito::KtMessageDlg(text, kito::MsgDlgType::Error, kito::MsgDlgBtn::OK);
}

// A new report's template: one query and a table of its rows.
QString starterTemplate(const QString& name)
{
    // Three names have to agree for the starter to show rows: the query's name ROWS, the band's
    // dataset ROWS, and the field in [ROWS.NAME], which matches the alias NAME in the select.
    // Renaming one of them means renaming the others.
    ReportTemplate layout;
    layout.header = QStringLiteral("<p><b>[REPORT_NAME]</b></p><hr/>");
    layout.footer = QStringLiteral("<hr/><p align=\"right\">Page [PAGE_NUMBER]</p>");
    ReportBand band;
    band.name = QStringLiteral("ROWS");
    band.dataset = QStringLiteral("ROWS");
    band.columns = {{QStringLiteral("Name"), 100}};
    band.html = QStringLiteral("[ROWS.NAME]");
    layout.bands.push_back(band);
    layout.queries.push_back({QStringLiteral("ROWS"), QStringLiteral("select RDB$RELATION_NAME as NAME from RDB$RELATIONS\n"
                                                                     "where RDB$SYSTEM_FLAG = 0 order by 1")});
    Q_UNUSED(name);
    return WriteReportTemplate(layout);
}

// Collects the values for a report's variables. Without a database the entries DATABASE_NAME and
// USER_NAME are left out altogether, not set to empty text.
QHash<QString, QString> reportVariables(model::TjxDatabase* database, const QString& name)
{
    QHash<QString, QString> variables{{QStringLiteral("REPORT_NAME"), name},
                                      {QStringLiteral("DATE_TIME"),
                                       QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)}};
    if (database) {
        variables.insert(QStringLiteral("DATABASE_NAME"), database->settings().connectionString);
        variables.insert(QStringLiteral("USER_NAME"), database->settings().userName);
    }
    return variables;
}

} // namespace

// The widgets and actions come before the first RefreshTree, since that ends in updateActions,
// which looks up actions by name and uses the preview toolbar. The printer is created before the
// preview because the preview is given a pointer to it.
TReportToolForm::TReportToolForm(QWidget* parent) : shell::TjxChildForm(parent)
{
    setObjectName(QStringLiteral("ReportToolForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Report Manager"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tv"));
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_dock = new QDockWidget(QStringLiteral("Script Explorer"), this);
    m_dock->setObjectName(QStringLiteral("ScriptExplorer"));
    m_dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_dock->setWidget(m_tree);
    addDockWidget(Qt::LeftDockWidgetArea, m_dock);

    m_pages = new QStackedWidget(this);
    m_empty = new QLabel(m_pages);
    m_empty->setObjectName(QStringLiteral("PreviewP"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_preview = new QPrintPreviewWidget(m_printer.get(), m_pages);
    m_preview->setObjectName(QStringLiteral("ReportPreview"));
    // The preview keeps no report of its own and asks for a painting whenever it needs one.
    // Replacing m_engine and calling updatePreview() is therefore enough to change what it shows.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        if (m_engine)
            m_engine->paint(*printer);
    });
    m_pages->addWidget(m_empty);
    m_pages->addWidget(m_preview);
    setCentralWidget(m_pages);
    buildActions();

    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { OpenNode(item); });
    // Folders are read one level at a time, when first opened. Once a folder has been read, its
    // placeholder is gone and opening it again does not touch the disk; activating the node does
    // read it again.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (isDiskContainer(nodeOf(item)) && item->childCount() == 1 && item->child(0)->text(0) == Placeholder)
            LoadFolderNode(item);
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TReportToolForm::updateActions);
    resize(950, 620);
    shell::SetHelpContext(this, 790);
    g_instance = this;
    RefreshTree();
    updateActions();
}

TReportToolForm::~TReportToolForm() = default;

TReportToolForm* TReportToolForm::instance()
{
    return g_instance.data();
}

// Finds an action by its object name among this window's children. An unknown name gives null, and
// updateActions uses the result unchecked, so the names there and in buildActions must match.
QAction* TReportToolForm::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

void TReportToolForm::buildActions()
{
    // Creates an action owned by the window. Both the parent and the object name are needed,
    // because action() finds it through them later.
    const auto make = [this](const QString& caption, const char* name, auto slot) {
        auto* item = new QAction(caption, this);
        item->setObjectName(QLatin1String(name));
        connect(item, &QAction::triggered, this, slot);
        return item;
    };
    QAction* open = make(QStringLiteral("Open Report from File"), "OpenReportA", [this] {
        const QString file = kito::FileDialog::getOpenFileName(this, QStringLiteral("Open Report from File"), QString(),
                                                          QStringLiteral("Report (*.report);;Old report (*.frf *.frp)"));
        if (!file.isEmpty())
            OpenReportFile(file);
    });
    open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    QAction* show = make(QStringLiteral("Show Report"), "ShowReportA", [this] { ShowReport(); });
    QAction* design = make(QStringLiteral("Design Report"), "DesignReportA", [this] { DesignReport(); });
    design->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    QAction* newReport = make(QStringLiteral("New Report"), "NewReportA", [this] { NewReport(); });
    QAction* refresh = make(QStringLiteral("Refresh"), "RefreshA", [this] { RefreshTree(); });
    QToolBar* toolbar = addToolBar(QStringLiteral("Reports"));
    toolbar->setObjectName(QStringLiteral("ReportsToolbar"));
    toolbar->addActions({open, show, design, newReport, refresh});

    // Two actions create reports: NewReportA opens a designer for a report that will be saved to a
    // file, while NewReportRowA adds a row to a database's report table. Only the second depends
    // on the selected node.
    QAction* newFolderRow = make(QStringLiteral("New Folder..."), "NewFolderA", [this] { NewFolder(); });
    QAction* newReportRow = make(QStringLiteral("New Report..."), "NewReportRowA", [this] { NewReportRow(); });
    auto* popup = new QMenu(this);
    popup->addActions({newFolderRow, newReportRow, design, show});
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint& at) {
        // The state of the entries is worked out again just before the menu opens. Design and Show
        // are the same action objects as on the toolbar, so both places agree.
        updateActions();
        popup->popup(m_tree->viewport()->mapToGlobal(at));
    });

    m_previewToolbar = addToolBar(QStringLiteral("Preview"));
    m_previewToolbar->setObjectName(QStringLiteral("PreviewToolbar"));
    m_previewToolbar->addAction(make(QStringLiteral("Save Prepared Report"), "SavePreparedA", [this] {
        if (m_engine)
            SaveReportAs(*m_engine, this);
    }));
    // Preview pages are numbered from 1, so the first is 1 and the last equals pageCount().
    m_previewToolbar->addAction(make(QStringLiteral("First Page"), "FirstPageA", [this] { m_preview->setCurrentPage(1); }));
    m_previewToolbar->addAction(make(QStringLiteral("Previous Page"), "PriorPageA",
                                     [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); }));
    m_previewToolbar->addAction(make(QStringLiteral("Next Page"), "NextPageA",
                                     [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); }));
    m_previewToolbar->addAction(make(QStringLiteral("Last Page"), "LastPageA",
                                     [this] { m_preview->setCurrentPage(m_preview->pageCount()); }));
    m_previewToolbar->addAction(make(QStringLiteral("Print Report"), "PrintReportA", [this] {
        if (m_engine)
            PrintReport(m_engine, this);
    }));
    m_previewToolbar->hide();
}

// Creates an item with its kind and icon. With a null parent the item belongs to no tree yet, and
// the caller has to insert it.
QTreeWidgetItem* TReportToolForm::addNode(QTreeWidgetItem* parent, Node kind, const QString& caption)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
    item->setText(0, caption);
    item->setIcon(0, iconOf(kind));
    item->setData(0, NodeRole, int(kind));
    // The dummy child makes an unread folder expandable. Without it the tree would show no arrow,
    // and the expand signal that triggers the reading could not come.
    if (isDiskContainer(kind))
        new QTreeWidgetItem(item, {Placeholder});
    return item;
}

QTreeWidgetItem* TReportToolForm::computerRoot() const
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        if (nodeOf(m_tree->topLevelItem(i)) == Node::Computer)
            return m_tree->topLevelItem(i);
    }
    return nullptr;
}

// Finds the root by the database's id, not by its caption, so two registrations with the same
// alias are kept apart. A null database ends the loop at once and gives null.
QTreeWidgetItem* TReportToolForm::databaseRoot(const model::TjxDatabase* database) const
{
    for (int i = 0; database && i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        if (nodeOf(item) == Node::Database && item->data(0, DatabaseRole).toUInt() == database->id())
            return item;
    }
    return nullptr;
}

void TReportToolForm::addComputer()
{
    QTreeWidgetItem* computer = addNode(nullptr, Node::Computer, QStringLiteral("My Computer"));
    m_tree->addTopLevelItem(computer);
    // The home folder is added as a volume of its own, ahead of the mounted ones, so that it
    // expands and loads like them through its path.
    QTreeWidgetItem* home = addNode(computer, Node::Volume, QStringLiteral("Home (%1)").arg(QDir::homePath()));
    home->setData(0, PathRole, QDir::homePath());
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Only volumes that are ready and backed by a device under /dev/ are listed, plus whatever
        // is mounted at "/". That leaves out mounts such as proc or a tmpfs, which have no such
        // device.
        if (!volume.isValid() || !volume.isReady()
            || !(volume.device().startsWith("/dev/") || volume.rootPath() == QLatin1String("/")))
            continue;
        const QString label = volume.name().isEmpty() ? volume.displayName() : volume.name();
        QTreeWidgetItem* item = addNode(computer, Node::Volume, QStringLiteral("%1 (%2)").arg(label, volume.rootPath()));
        item->setData(0, PathRole, volume.rootPath());
    }
    computer->setExpanded(true);
}

// Brings the tree in line with the registered databases without rebuilding it. A root whose
// database is still connected is left as it is, so its expanded folders and the selection survive,
// and the disk part is built only once. Reports added to the database elsewhere do not show up
// through this call.
void TReportToolForm::RefreshTree()
{
    if (!computerRoot())
        addComputer();
    model::TjxRegisteredDatabases& databases = shell::RegisteredDatabases();
    for (int i = 0; i < databases.Count(); ++i) {
        model::TjxDatabase* database = &databases.Get(i);
        QTreeWidgetItem* root = databaseRoot(database);
        if (root && !database->IsConnected()) {
            // Deleting a tree item also takes it and its children out of the tree.
            delete root;
        } else if (!root && database->IsConnected()) {
            root = addNode(nullptr, Node::Database, database->settings().alias);
            root->setData(0, DatabaseRole, uint(database->id()));
            QFont font = root->font(0);
            font.setBold(true);
            root->setFont(0, font);
            // Inserting at the computer's position pushes it down by one, so databases stay above
            // it and a new one lands below those already there.
            m_tree->insertTopLevelItem(m_tree->indexOfTopLevelItem(computerRoot()), root);
            loadDatabaseReports(database, root);
        }
    }
    // Roots of registrations that are gone.
    for (int i = m_tree->topLevelItemCount() - 1; i >= 0; --i) {
        // The loop runs from the end because deleting an item moves the later ones up; counting
        // upward would skip the one after each deleted root. A root is an orphan when its stored
        // id no longer finds a registration.
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        if (nodeOf(item) == Node::Database && !nodeDatabase(item))
            delete item;
    }
    updateActions();
}

// Empties the root and fills it from the report table. If the database is not connected or the
// table is missing, the root is simply left without children, and that is the state in which
// OpenNode offers to create the table.
void TReportToolForm::loadDatabaseReports(model::TjxDatabase* database, QTreeWidgetItem* root)
{
    qDeleteAll(root->takeChildren());
    fb::Attachment* attachment = database->IsConnected() ? database->connection().mainAttachment() : nullptr;
    if (!attachment)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ReportStore store(*attachment);
    auto exists = store.TableExists();
    // Rows are read only when the table exists. For a missing table, or a failed check, an empty
    // good result stands in, so the error test below reports the failed check and treats a missing
    // table as no error.
    auto rows = exists.ok() && exists.value() ? store.LoadRows() : kito::Result<std::vector<ReportRow>>(std::vector<ReportRow>());
    // The wait cursor is taken back before a message box can appear, so that the box does not show
    // it.
    QApplication::restoreOverrideCursor();
    if (!exists.ok() || !rows.ok()) {
        showError(!exists.ok() ? exists.errorMessage() : rows.errorMessage());
        return;
    }
    // items runs parallel to the entries, so an entry's parent number is an index into it. For
    // example, an entry with parent 0 goes under the first item, and one with a negative parent
    // under the root. This requires BuildReportTree to deliver parents ahead of their children.
    std::vector<QTreeWidgetItem*> items;
    for (const ReportTreeEntry& entry : BuildReportTree(rows.value())) {
        QTreeWidgetItem* parent = entry.parent < 0 ? root : items[size_t(entry.parent)];
        QTreeWidgetItem* item = addNode(parent, entry.row.isReport ? Node::Report : Node::Folder, entry.row.name);
        item->setData(0, IdRole, entry.row.id);
        items.push_back(item);
    }
}

// Climbs to the top of the item's branch and reads the database id there, as only the root carries
// it. The result is null for disk nodes and for a registration that is gone, so callers test it.
model::TjxDatabase* TReportToolForm::nodeDatabase(const QTreeWidgetItem* item) const
{
    while (item && item->parent())
        item = item->parent();
    if (!item || nodeOf(item) != Node::Database)
        return nullptr;
    return shell::RegisteredDatabases().FindById(quint16(item->data(0, DatabaseRole).toUInt()));
}

QTreeWidgetItem* TReportToolForm::selectedNode() const
{
    return m_tree->currentItem();
}

// The path is set only on volumes, disk folders and report files. Database nodes give an empty
// string.
QString TReportToolForm::diskPath(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, PathRole).toString() : QString();
}

void TReportToolForm::updateActions()
{
    const QTreeWidgetItem* item = selectedNode();
    const Node node = nodeOf(item);
    // The item is tested as well, since nodeOf(nullptr) yields a real kind.
    const bool report = item && (node == Node::Report || node == Node::ReportFile || node == Node::OldReportFile);
    action(QStringLiteral("ShowReportA"))->setEnabled(report);
    // Design stays available while a report file is loaded even if the selection is something
    // else, because DesignReport then falls back to m_loadedFile.
    action(QStringLiteral("DesignReportA"))->setEnabled(report || m_mode == Mode::File);
    action(QStringLiteral("NewFolderA"))->setEnabled(item && (node == Node::Database || node == Node::Folder || isDiskContainer(node)));
    QAction* newRow = action(QStringLiteral("NewReportRowA"));
    newRow->setEnabled(item && isDatabaseNode(node));
    newRow->setToolTip(newRow->isEnabled() ? QString() : QStringLiteral("Reports are added to a database's tree"));
    // The toolbar's visibility follows the engine, so showEmpty and showEngine both have to end
    // with this method.
    m_previewToolbar->setVisible(bool(m_engine));
    action(QStringLiteral("SavePreparedA"))->setEnabled(bool(m_engine));
}

void TReportToolForm::FormActivate()
{
    TjxChildForm::FormActivate();
    // Databases may have been connected or closed while another window was in front, so the roots
    // are compared again on each activation.
    RefreshTree();
}

void TReportToolForm::OpenNode(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // The item is made current first because ShowReport takes its report from the selection and
    // not from a parameter.
    m_tree->setCurrentItem(item);
    switch (nodeOf(item)) {
    case Node::Report:
        m_mode = Mode::Database;
        ShowReport();
        break;
    case Node::Volume:
    case Node::DiskFolder:
        LoadFolderNode(item);
        break;
    case Node::ReportFile:
    case Node::OldReportFile:
        OpenReportFile(diskPath(item));
        break;
    case Node::Database:
        // A root without children has either no report table or an empty one. OfferReportTable
        // tells them apart and asks nothing if the table exists.
        if (item->childCount() == 0)
            OfferReportTable(item);
        break;
    case Node::Folder:
    case Node::Computer:
        break;
    }
}

// Returns true when the table is there at the end, whether it was found or has just been created,
// so callers can go on to insert rows. False covers a missing connection, a failed check, a
// refusal and a failed creation.
bool TReportToolForm::OfferReportTable(QTreeWidgetItem* root)
{
    model::TjxDatabase* database = nodeDatabase(root);
    fb::Attachment* attachment = database && database->IsConnected() ? database->connection().mainAttachment() : nullptr;
    if (!attachment)
        return false;
    auto exists = ReportStore(*attachment).TableExists();
    if (!exists.ok()) {
        showError(exists.errorMessage());
        return false;
    }
    if (exists.value())
        return true;
    const QString question =
        QStringLiteral("There is no JX$REPORTS table in database [") + database->settings().connectionString + QStringLiteral("].\n")
        + QStringLiteral("If you wish Orvandale will create two database objects for manage reports:\n")
        + QStringLiteral("1) Table JX$REPORTS for storing reports.\n")
        + QStringLiteral("2) Generator JX$REPORT_ID_GEN for generating unique keys for reports.\n\nAre you agree?");
    if (kito::KtMessageDlg(question, kito::MsgDlgType::Confirmation, kito::MsgDlgBtn::YesNo) != kito::ModalResult::Yes)
        return false;
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(*database);
    // The sequence is cleared before the two statements are added, so it runs nothing but the
    // creation of the table and of the generator that supplies the row ids.
    sequence.ClearStatements();
    sequence.AddCreateTable(ReportStore::TableName(), ReportStore::CreateTableStatement());
    sequence.AddCreateGenerator(ReportStore::GeneratorName());
    if (!shell::RunDatabaseSequence(sequence, QStringLiteral("Creating reports objects..."), *database, this))
        return false;
    loadDatabaseReports(database, root);
    return true;
}

// Replaces the children of a disk node with what the folder holds now: subfolders first, then
// report files. Calling it again acts as a refresh, but items below this node are deleted, so
// pointers to them must not be kept across the call.
void TReportToolForm::LoadFolderNode(QTreeWidgetItem* item)
{
    const QString path = diskPath(item);
    qDeleteAll(item->takeChildren());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QDir folder(path);
    // Linked folders are left out, so a link that points back to a parent cannot make the tree
    // endless.
    const QStringList folders = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString& name : folders) {
        // Hidden folders are skipped. This also guarantees that a real folder named like the
        // placeholder text never appears in the tree.
        if (name.startsWith(QLatin1Char('.')))
            continue;
        QTreeWidgetItem* child = addNode(item, Node::DiskFolder, name);
        child->setData(0, PathRole, folder.filePath(name));
    }
    const QStringList files = folder.entryList({QStringLiteral("*.report"), QStringLiteral("*.frf"), QStringLiteral("*.frp")},
                                               QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : files) {
        // The suffix decides the kind without regard to case, so "SALES.REPORT" counts as a
        // current report file. The .frf and .frp files are listed too, but opening one only brings
        // the old format message.
        const bool ours = name.endsWith(QLatin1String(".report"), Qt::CaseInsensitive);
        QTreeWidgetItem* child = addNode(item, ours ? Node::ReportFile : Node::OldReportFile, name);
        child->setData(0, PathRole, folder.filePath(name));
    }
    QApplication::restoreOverrideCursor();
    // Expanding a closed node emits itemExpanded, but the placeholder is gone by now, so the
    // handler does not read the folder a second time.
    item->setExpanded(true);
}

// Drops the engine before switching pages. Otherwise the toolbar would go on saving or printing
// the previous report while the message is displayed.
void TReportToolForm::showEmpty(const QString& text)
{
    m_engine.reset();
    m_empty->setText(text);
    m_pages->setCurrentWidget(m_empty);
    updateActions();
}

// Builds a new engine from the template and shows it. Without a connected database the session is
// null and the source is still created, so a layout can be displayed with no connection.
void TReportToolForm::showEngine(const ReportTemplate& layout, model::TjxDatabase* database, const QString& name)
{
    model::CatalogueSession* session = database && database->IsConnected() ? database->catalogueSession() : nullptr;
    ReportSqlSource source(session, layout, reportVariables(database, name));
    auto engine = std::make_shared<ReportEngine>();
    engine->addReport(layout, source);
    // The engine is stored before updatePreview() because the repaint it causes reads m_engine.
    m_engine = engine;
    m_pages->setCurrentWidget(m_preview);
    m_preview->updatePreview();
    updateActions();
    // Query errors are reported after the preview has been filled, so the user sees the report as
    // far as it could be built along with the reasons for any gaps.
    if (!source.errors().isEmpty())
        kito::KtMessageDlg(source.errors().join(QLatin1Char('\n')), kito::MsgDlgType::Warning, kito::MsgDlgBtn::OK);
}

// The result has three cases. No value means that loading failed, with an error already shown
// unless the database is simply not connected; an empty string means the row holds no template
// yet; otherwise it is the template's text. Callers must keep the first two apart, since an empty
// report can still be designed.
std::optional<QString> TReportToolForm::loadFromDatabase(QTreeWidgetItem* item)
{
    model::TjxDatabase* database = nodeDatabase(item);
    fb::Attachment* attachment = database && database->IsConnected() ? database->connection().mainAttachment() : nullptr;
    if (!attachment)
        return std::nullopt;
    setWindowTitle(QStringLiteral("Report - [%1]").arg(item->text(0)));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto source = ReportStore(*attachment).LoadSource(item->data(0, IdRole).toLongLong());
    QApplication::restoreOverrideCursor();
    // The mode changes even if loading then fails, so a file opened earlier is no longer what
    // Design falls back to.
    m_mode = Mode::Database;
    if (!source.ok()) {
        showError(source.errorMessage());
        return std::nullopt;
    }
    m_loadedText = source.value() ? QString::fromUtf8(*source.value()) : QString();
    return source.value() ? std::optional<QString>(m_loadedText) : std::optional<QString>(QString());
}

// Shows the selected report. A database report passes through several checks: no value, empty
// text, a format that is not a current template, and a template that cannot be parsed. Apart from
// the first, each clears the preview, so an older report does not stay on screen under the new
// title.
void TReportToolForm::ShowReport()
{
    QTreeWidgetItem* item = selectedNode();
    const Node node = nodeOf(item);
    if (!item)
        return;
    if (node == Node::ReportFile || node == Node::OldReportFile) {
        OpenReportFile(diskPath(item));
        return;
    }
    if (node != Node::Report)
        return;
    const std::optional<QString> text = loadFromDatabase(item);
    if (!text)
        return;
    // Empty text is handled before the format check, so a report that was never designed gets its
    // own message and no error box.
    if (text->isEmpty()) {
        showEmpty(EmptyReportText);
        return;
    }
    if (!IsReportTemplateSource(text->toUtf8())) {
        showEmpty(OldReportFormatMessage());
        showError(OldReportFormatMessage());
        return;
    }
    auto layout = ParseReportTemplate(*text);
    if (!layout) {
        showEmpty(layout.errorMessage());
        showError(layout.errorMessage());
        return;
    }
    showEngine(layout.value(), nodeDatabase(item), item->text(0));
}

// Opens a template file and shows it with the data of the database in use. The suffix, the reading
// and the parsing are checked before the mode, file name and title change, so after a failure the
// report shown before remains.
void TReportToolForm::OpenReportFile(const QString& path)
{
    if (!path.endsWith(QLatin1String(".report"), Qt::CaseInsensitive)) {
        showError(OldReportFormatMessage());
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
        return;
    }
    const QString text = QString::fromUtf8(file.readAll());
    auto layout = ParseReportTemplate(text);
    if (!layout) {
        showError(layout.errorMessage());
        return;
    }
    m_mode = Mode::File;
    m_loadedFile = path;
    m_loadedText = text;
    setWindowTitle(QStringLiteral("Report Manager - [%1]").arg(path));
    model::TjxDatabase* database = shell::DatabaseInUse();
    // The report's name is the file name without its last suffix: "sales.north.report" becomes
    // "sales.north". The database is passed only if connected; otherwise the report is built
    // without a session.
    showEngine(layout.value(), database && database->IsConnected() ? database : nullptr, QFileInfo(path).completeBaseName());
}

// Opens a designer for the selected database report, else for the selected or last loaded file,
// else for a new report. The designer does not block, so its preview and save callbacks run later,
// when the selection, the connection or this window may have changed.
ReportDesigner* TReportToolForm::DesignReport()
{
    QTreeWidgetItem* item = selectedNode();
    const Node node = nodeOf(item);
    QPointer<TReportToolForm> self(this);
    if (item && node == Node::Report) {
        const std::optional<QString> text = loadFromDatabase(item);
        if (!text)
            return nullptr;
        // Empty text is let through here and becomes the starter template below. Only text in a
        // foreign format is refused.
        if (!text->isEmpty() && !IsReportTemplateSource(text->toUtf8())) {
            showError(OldReportFormatMessage());
            return nullptr;
        }
        model::TjxDatabase* database = nodeDatabase(item);
        // The ids and the name are copied because the callbacks outlive this call. A tree item can
        // be deleted by a refresh and a database can be unregistered, so the callbacks look the
        // database up again by its id each time.
        const qint64 id = item->data(0, IdRole).toLongLong();
        const QString name = item->text(0);
        const quint16 databaseId = database->id();
        auto preview = [databaseId, name](const ReportTemplate& layout, QStringList& problems) {
            model::TjxDatabase* db = shell::RegisteredDatabases().FindById(databaseId);
            ReportSqlSource source(db && db->IsConnected() ? db->catalogueSession() : nullptr, layout, reportVariables(db, name));
            QString html = BuildReportHtml(layout, source);
            problems << source.errors();
            return html;
        };
        auto save = [self, databaseId, id](const QString& source) -> kito::Result<> {
            model::TjxDatabase* db = shell::RegisteredDatabases().FindById(databaseId);
            fb::Attachment* attachment = db && db->IsConnected() ? db->connection().mainAttachment() : nullptr;
            // The connection may have been closed since the designer was opened. The error goes
            // back to the designer, which still holds the text.
            if (!attachment)
                return kito::Error(QStringLiteral("The database of the report is not connected."));
            auto saved = ReportStore(*attachment).SaveSource(id, source.toUtf8());
            // After a good save the preview is refreshed, but only if the selected node still
            // carries this id. If the user has moved on to another node, what is shown there is
            // left alone.
            if (saved && self && self->selectedNode() && self->selectedNode()->data(0, IdRole).toLongLong() == id)
                self->ShowReport();
            return saved;
        };
        auto* designer = new ReportDesigner(QStringLiteral("Design - [%1]").arg(name), text->isEmpty() ? starterTemplate(name) : *text,
                                            preview, save, this);
        designer->holdDatabase(database);
        designer->show();
        return designer;
    }
    // A selected report file takes precedence over the loaded one. With a database folder selected
    // in file mode, for example, the loaded file is designed; if neither gives a path, a new
    // report is started.
    QString path = m_mode == Mode::File ? m_loadedFile : QString();
    if (item && node == Node::ReportFile)
        path = diskPath(item);
    if (item && node == Node::OldReportFile) {
        showError(OldReportFormatMessage());
        return nullptr;
    }
    if (path.isEmpty())
        return NewReport();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
        return nullptr;
    }
    auto preview = [](const ReportTemplate& layout, QStringList& problems) {
        // A file belongs to no database, so each preview uses the one in use at that moment, which
        // may differ from the one at the time of opening.
        model::TjxDatabase* db = shell::DatabaseInUse();
        ReportSqlSource source(db && db->IsConnected() ? db->catalogueSession() : nullptr, layout, reportVariables(db, {}));
        QString html = BuildReportHtml(layout, source);
        problems << source.errors();
        return html;
    };
    auto* designer = new ReportDesigner(QStringLiteral("Design - [%1]").arg(path), QString::fromUtf8(file.readAll()), preview,
                                        [self, path](const QString& text) {
                                            auto saved = SaveReportTemplateFile(path, text);
                                            // The saved file is reopened only if it is still the
                                            // one on display, which brings the preview up to date
                                            // without replacing another report.
                                            if (saved && self && self->m_mode == Mode::File && self->m_loadedFile == path)
                                                self->OpenReportFile(path);
                                            return saved;
                                        },
                                        this);
    designer->holdDatabase(shell::DatabaseInUse());
    designer->show();
    return designer;
}

// Opens a designer on the starter template with no file behind it. The chosen name is not
// remembered, so each save asks for one again.
ReportDesigner* TReportToolForm::NewReport()
{
    auto preview = [](const ReportTemplate& layout, QStringList& problems) {
        model::TjxDatabase* db = shell::DatabaseInUse();
        ReportSqlSource source(db && db->IsConnected() ? db->catalogueSession() : nullptr, layout, reportVariables(db, {}));
        QString html = BuildReportHtml(layout, source);
        problems << source.errors();
        return html;
    };
    QPointer<TReportToolForm> self(this);
    auto save = [self](const QString& text) -> kito::Result<> {
        QString fileName = kito::FileDialog::getSaveFileName(self, QStringLiteral("Save Report As"), QString(),
                                                        QStringLiteral("Report File (*.report)"));
        // Cancelling the dialog returns an error and not success, so the designer learns that the
        // text has not been stored.
        if (fileName.isEmpty())
            return kito::Error(QStringLiteral("The report was not saved."));
        // OpenReportFile accepts only the .report suffix, so it is added if missing: "sales" is
        // written as "sales.report".
        if (!fileName.endsWith(QLatin1String(".report"), Qt::CaseInsensitive))
            fileName += QStringLiteral(".report");
        return SaveReportTemplateFile(fileName, text);
    };
    auto* designer = new ReportDesigner(QStringLiteral("Design - [New Report]"), starterTemplate({}), preview, save, this);
    // Its preview reads the database in use: that database waits for the designer's answer.
    designer->holdDatabase(shell::DatabaseInUse());
    designer->show();
    return designer;
}

// Creates a folder on disk or as a row in the report table, depending on the selected node. In the
// tree a database folder appears only after its row has been inserted, so a failed insert leaves
// no item without an id.
void TReportToolForm::NewFolder()
{
    QTreeWidgetItem* item = selectedNode();
    const Node node = nodeOf(item);
    if (!item || !(node == Node::Database || node == Node::Folder || isDiskContainer(node)))
        return;
    // A database without the reports table is offered it first, as a double click does.
    if (node == Node::Database && !OfferReportTable(item))
        return;
    QString name;
    // Trimming serves only to reject a blank name; the name itself is used as typed.
    if (!kito::KtInputQuery(QStringLiteral("New Folder"), QStringLiteral("Enter new folder name:"), name) || name.trimmed().isEmpty())
        return;
    if (isDiskContainer(node)) {
        const QString path = QDir(diskPath(item)).filePath(name);
        // A slash is refused so that the new folder is a direct child of the selected one. mkdir
        // also fails for a folder that already exists, and both cases end in the same message.
        if (name.contains(QLatin1Char('/')) || !QDir().mkdir(path)) {
            showError(QStringLiteral("Cannot create ") + path);
            return;
        }
        LoadFolderNode(item);
        return;
    }
    model::TjxDatabase* database = nodeDatabase(item);
    fb::Attachment* attachment = database && database->IsConnected() ? database->connection().mainAttachment() : nullptr;
    if (!attachment)
        return;
    // A parent of -1 stands for the top level of the database's tree; a folder passes its own row
    // id. NewReportRow follows the same rule, and loadDatabaseReports hangs entries without a
    // parent under the root.
    const qint64 parent = node == Node::Database ? -1 : item->data(0, IdRole).toLongLong();
    auto id = ReportStore(*attachment).InsertRow(name, parent, false);
    if (!id) {
        showError(id.errorMessage());
        return;
    }
    QTreeWidgetItem* folder = addNode(item, Node::Folder, name);
    folder->setData(0, IdRole, id.value());
    item->setExpanded(true);
}

// Adds an empty report row to a database. It stores no template: that comes with the first save in
// the designer, which starts from the starter template.
void TReportToolForm::NewReportRow()
{
    QTreeWidgetItem* item = selectedNode();
    const Node node = nodeOf(item);
    if (!item || !isDatabaseNode(node))
        return;
    // A report cannot contain others, so with a report selected the new one becomes its sibling.
    // For a root or a folder the new report goes inside.
    QTreeWidgetItem* parentItem = node == Node::Report ? item->parent() : item;
    if (node == Node::Database && !OfferReportTable(item))
        return;
    QString name;
    if (!kito::KtInputQuery(QStringLiteral("New Report"), QStringLiteral("Enter new report name:"), name) || name.trimmed().isEmpty())
        return;
    model::TjxDatabase* database = nodeDatabase(item);
    fb::Attachment* attachment = database && database->IsConnected() ? database->connection().mainAttachment() : nullptr;
    if (!attachment)
        return;
    const qint64 parent = nodeOf(parentItem) == Node::Database ? -1 : parentItem->data(0, IdRole).toLongLong();
    auto id = ReportStore(*attachment).InsertRow(name, parent, true);
    if (!id) {
        showError(id.errorMessage());
        return;
    }
    QTreeWidgetItem* report = addNode(parentItem, Node::Report, name);
    report->setData(0, IdRole, id.value());
    parentItem->setExpanded(true);
    // Making the new report current runs updateActions, so Show and Design are available for it at
    // once.
    m_tree->setCurrentItem(report);
}

// Keeps to one window: an open one is brought to the front, and a new one is created only if none
// exists. The window deletes itself on close, so the returned pointer should not be stored.
TReportToolForm* ShowReportManager()
{
    TReportToolForm* window = TReportToolForm::instance();
    if (!window)
        window = new TReportToolForm;
    window->show();
    window->bringToFront();
    return window;
}

// Updates an open window and does nothing if there is none, so it can be called after a connection
// change without opening the manager.
void RefreshReportManager()
{
    if (TReportToolForm* window = TReportToolForm::instance())
        window->RefreshTree();
}

} // namespace tools
