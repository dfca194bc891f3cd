/*
 * Shows one database table in an editor window: eight tab pages, a tree of its fields,
 * constraints, indices and triggers, and toolbar commands for the data page's transaction. Turning
 * a tab runs RefreshObject, which settles the data page's changes, frees the page frames and
 * builds the one in front. Page positions pass through m_streams between two builds, and
 * SaveFormState and LoadFormState carry the same streams between two windows. Each tree node's
 * record holds an image number that also serves as its kind, and the menu, edit and delete code
 * choose their action by it. Closing gathers the user's answers first, then commits the data page,
 * and leaves the final decision to the base class.
 */
#include "TTableViewForm.h"

#include "ColumnDialogs.h"
#include "ConstraintDialogs.h"
#include "FramePieces.h"
#include "GroupCountDelegate.h"
#include "ObjectTextPages.h"
#include "TConstraintsFrame.h"
#include "TDependenceFrame.h"
#include "TFieldsFrame.h"
#include "TIndicesFrame.h"
#include "TTableListFrame.h"
#include "TTriggersFrame.h"

#include "editors/EditorWindowState.h"
#include "kito/ui/MessageBoxes.h"
#include "model/ObjectKindInfo.h"
#include "model/CatalogueSession.h"
#include "model/ColumnReader.h"
#include "model/ConstraintReader.h"
#include "model/NameCacheReader.h"
#include "model/NameFormat.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "model/TjxIndicesList.h"
#include "model/TjxObjectsList.h"
#include "model/TjxTriggersList.h"
#include "model/TriggerReader.h"
#include "shell/PrintHooks.h"
#include "shell/CommandRegistry.h"
#include "shell/DataPage.h"
#include "shell/ExplorerService.h"
#include "shell/FieldDuplication.h"
#include "shell/MessageFile.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/ExplorerViewModel.h"
#include "shell/ui/HelpContexts.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/TjxTreeView.h"
#include "sql/ui/TDDLFrame.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace editors {

namespace {

// These numbers pick a node's icon and are also stored as the kind in its record, where the new,
// edit, delete and duplicate commands read them back. Two kinds of node must therefore not share a
// number, even if they should look alike.
constexpr int TableImage = 2;
constexpr int GroupImage = 13;
constexpr int ColumnImage = 9;
constexpr int IndexImage = 10;
constexpr int KeyImage = 11;
constexpr int OtherConstraintImage = 12;
constexpr int TriggerImage = 5;
// The blue "[text]" after a level-2 node.
constexpr int NoteRole = Qt::UserRole + 10;

// Positions of the group nodes under the root, in the order BuildExplorer adds them. The first
// three equal the tab index of their page; Triggers does not (group 3, page 4), and
// ObjectExplorerNodeSelect allows for that.
constexpr int FieldsGroup = 0, ConstraintsGroup = 1, IndicesGroup = 2, TriggersGroup = 3;

// A tab's index is cast to TablePage, so the order here has to match that enumeration.
// LocalizeControls also hands these captions over together with the message numbers.
const char* const PageCaptions[TTableViewForm::PageCount] = {"&Fields",   "&Constraints", "I&ndices",
                                                             "De&pendencies", "T&riggers", "D&ata",
                                                             "Descr&iption",  "DD&L"};
// Trigger types are numbered from 1 to 6 and the caption of a type sits at type - 1, so type 3 is
// "Before Update". RefreshExplorerNode finds the type's node by the same subtraction, which ties
// this order to the tree.
const char* const TriggerTypeCaptions[6] = {"Before Insert", "After Insert",  "Before Update",
                                            "After Update",  "Before Delete", "After Delete"};

// Sends the same type and part code (10) as DeleteItemMClick sends for a dropped column, so
// listeners react alike to a change and a drop. Without an explorer service nothing is announced.
void announceColumns(const QString& table)
{
    if (shell::ExplorerService* explorer = shell::explorerService())
        explorer->notifyObjectChanged(table, TableWindowKind, 10);
}

// The window's tree: counts of children (the Triggers group counts the triggers under its six
// type nodes) and the record's text after a level-2 node.
QString tableTreeNote(const QModelIndex& index)
{
    const QAbstractItemModel* model = index.model();
    const QModelIndex parent = index.parent();
    // True for a node directly under the root, in the fourth row. A type node can also be in row
    // 3, but its parent has a parent itself, so it fails the test.
    const bool triggersGroup = parent.isValid() && !parent.parent().isValid() && index.row() == TriggersGroup;
    if (triggersGroup) {
        // A trigger that fires for several actions sits under several type nodes: counted once.
        QSet<QString> triggers;
        for (int i = 0; i < model->rowCount(index); ++i) {
            const QModelIndex type = model->index(i, 0, index);
            for (int j = 0; j < model->rowCount(type); ++j)
                triggers.insert(model->index(j, 0, type).data().toString());
        }
        // A trigger listed under both "Before Insert" and "Before Update" gives "(1)". A table
        // without triggers gets no note rather than "(0)".
        return triggers.isEmpty() ? QString() : QStringLiteral("(%1)").arg(triggers.size());
    }
    // The count wins over the record's text, so the bracketed text is drawn just for nodes without
    // a count note, such as a field with its type.
    const QString count = GroupCountDelegate::childCountNote(index);
    if (!count.isEmpty())
        return count;
    const QString text = index.data(NoteRole).toString().trimmed();
    return text.isEmpty() ? QString() : QLatin1Char('[') + text + QLatin1Char(']');
}

} // namespace

// Pages and actions are created first because the rest depends on them: UpdateActions, called at
// the end and then by the timer, looks actions up by name and uses the result without a null
// check. Renaming an action in createActions means renaming it there too.
TTableViewForm::TTableViewForm(QWidget* parent) : TjxChildWithExplorer(parent)
{
    setObjectName(QStringLiteral("TableViewForm"));
    setWindowTitle(QStringLiteral("Table"));
    createPages();
    createActions();
    ObjectExplorer()->setItemDelegate(new GroupCountDelegate(ObjectExplorer(), &tableTreeNote));
    ObjectExplorer()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_explorerMenu = new QMenu(this);
    // The first three items start without a caption. ExplorerPopupPopup gives them text,
    // visibility and a kind for the current node each time the menu is requested.
    m_newItem = m_explorerMenu->addAction(QString(), this, [this] { RunGuarded([this] { NewItemMClick(); }); });
    m_editItem = m_explorerMenu->addAction(QString(), this, [this] { RunGuarded([this] { EditItemMClick(); }); });
    m_deleteItem = m_explorerMenu->addAction(QString(), this, [this] { RunGuarded([this] { DeleteItemMClick(); }); });
    m_explorerMenu->addSeparator();
    m_duplicateItem = m_explorerMenu->addAction(QStringLiteral("Duplicate..."), this,
                                                [this] { RunGuarded([this] { DublicateMClick(); }); });
    m_explorerMenu->setDefaultAction(m_editItem);
    connect(ObjectExplorer(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The items must be prepared before the test, because the visibility of the "new" item
        // decides whether there is a menu for this node at all. If it is hidden, nothing pops up.
        ExplorerPopupPopup();
        if (m_newItem->isVisible())
            m_explorerMenu->popup(ObjectExplorer()->viewport()->mapToGlobal(at));
    });
    connect(ObjectExplorer(), &QTreeWidget::itemDoubleClicked, this,
            [this] { RunGuarded([this] { ObjectExplorerDblClick(); }); });
    connect(ObjectExplorer(), &shell::TjxTreeView::nodeSelect, this,
            [this](QTreeWidgetItem* node) { RunGuarded([this, node] { ObjectExplorerNodeSelect(node); }); });
    // The toolbar's enabled states are polled four times a second, so a transaction that begins or
    // a BLOB field that gets selected shows up within about 250 ms without a signal of its own.
    auto* updates = new QTimer(this);
    updates->setInterval(250);
    connect(updates, &QTimer::timeout, this, &TTableViewForm::UpdateActions);
    updates->start();
    shell::SetHelpContext(this, 278);
    shell::SetHelpContext(ExplorerWindow(), 308);
    // The pane opens when the data page reports an error.
    ErrorWindow()->hide();
    UpdateActions();
}

TTableViewForm::~TTableViewForm() = default;

QAction* TTableViewForm::action(const QString& name) const
{
    // Gives null for an unknown name. LocalizeControls copes with that, while UpdateActions relies
    // on its names being registered.
    return m_actions.value(name);
}

// The panels live as long as the window; the page frames are created inside them and freed again
// at each refresh. The description editor is the exception: it is made once here and only its text
// is reloaded.
void TTableViewForm::createPages()
{
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    for (int i = 0; i < PageCount; ++i) {
        auto* panel = new QWidget(Pages);
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        m_panels[size_t(i)] = panel;
        Pages->addTab(panel, QLatin1String(PageCaptions[i]));
    }
    static const char* const panelNames[PageCount] = {"FieldsP", "ConstraintsP", "IndicesP", "DependenciesP",
                                                      "TriggersP", "DataSheet", "DescriptionP", "DDLP"};
    for (int i = 0; i < PageCount; ++i)
        m_panels[size_t(i)]->setObjectName(QLatin1String(panelNames[i]));
    DescM = new QPlainTextEdit(m_panels[size_t(TablePage::Description)]);
    DescM->setObjectName(QStringLiteral("DescM"));
    m_panels[size_t(TablePage::Description)]->layout()->addWidget(DescM);
    // Text put in by LoadDescription also raises textChanged. The flag keeps that from counting as
    // an edit by the user, which would mark a freshly read description as unsaved.
    connect(DescM, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingDescription)
            SetDescriptionSaved(false);
    });
    // A window without saved state opens on its description.
    Pages->setCurrentIndex(int(TablePage::Description));
    setCentralWidget(Pages);
    // Connected last on purpose: adding the first tab and choosing the start page both emit
    // currentChanged, and pageChanged would then refresh a window that has no table yet.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int index) { RunGuarded([this, index] { pageChanged(index); }); });
}

// Creates the action, owned by the window, and files it under its name; a second action with the
// same name would replace the first in m_actions. One with a key is also added to the window
// itself, so that the key works apart from the toolbar. That call is qualified because this method
// hides the inherited addAction.
QAction* TTableViewForm::addAction(const QString& name, const QString& text, const QString& hint,
                                   const QKeySequence& shortcut, const std::function<void()>& run)
{
    auto* item = new QAction(text, this);
    item->setObjectName(name);
    item->setToolTip(hint.isEmpty() ? text : hint);
    if (!shortcut.isEmpty()) {
        item->setShortcut(shortcut);
        item->setShortcutContext(Qt::WindowShortcut);
        QMainWindow::addAction(item);
    }
    connect(item, &QAction::triggered, this, [run] { RunGuarded(run); });
    m_actions.insert(name, item);
    return item;
}

void TTableViewForm::createActions()
{
    QToolBar* toolbar = ChildToolbar();
    // On an empty toolbar this is null, and insertAction with a null position appends, so the
    // Grants action finds its place either way.
    QAction* first = toolbar->actions().isEmpty() ? nullptr : toolbar->actions().front();
    QAction* grants = addAction(QStringLiteral("GrantsA"), QStringLiteral("Grants"), {}, {}, [this] {
        shell::objectEditors().openDialog(shell::ObjectDialog::Grants,
                                          {model::ObjectKind::Table, GetObjectName(), GetDatabase(), {}});
    });
    toolbar->insertAction(first, grants);
    if (QAction* compile = objectAction(QStringLiteral("ObjectCompileA")))
        compile->setVisible(false);
    // Finds the toolbar action that stands for the object combo box, since Qt inserts before an
    // action and not before a widget. The commands below go in front of it in the order they are
    // written. If the box is not on the toolbar, combo stays null and they are appended at the
    // end.
    QAction* combo = nullptr;
    for (QAction* item : toolbar->actions())
        if (toolbar->widgetForAction(item) == static_cast<QWidget*>(ObjectC()))
            combo = item;
    const auto add = [&](QAction* item) { toolbar->insertAction(combo, item); };
    toolbar->insertSeparator(combo);
    add(addAction(QStringLiteral("CommitA"), QStringLiteral("Commit"), QStringLiteral("Commit Transaction"), {},
                  [this] { CommitAExecute(); }));
    add(addAction(QStringLiteral("RollbackA"), QStringLiteral("Rollback"), QStringLiteral("Rollback Transaction"), {},
                  [this] { RollbackAExecute(); }));
    toolbar->insertSeparator(combo);
    // Export, import and the BLOB editor act on the data page while it offers them.
    add(addAction(QStringLiteral("ExportDataA"), QStringLiteral("Export Data"), {}, QKeySequence(Qt::CTRL | Qt::Key_E),
                  [this] {
                      // The page is asked again when the command runs, because the enabled state
                      // comes from the timer and may be up to 250 ms old. By then the page may be
                      // gone.
                      if (shell::DataPage* page = m_data.page(); page && page->canExport())
                          page->exportData();
                  }));
    add(addAction(QStringLiteral("ExportAsInsertA"), QStringLiteral("Export Data as INSERT Statements"), {},
                  QKeySequence(Qt::CTRL | Qt::Key_I), [this] {
                      if (shell::DataPage* page = m_data.page(); page && page->canExport())
                          page->exportAsInsert();
                  }));
    add(addAction(QStringLiteral("ImportDataA"), QStringLiteral("Import Data"), {}, QKeySequence(Qt::CTRL | Qt::Key_M),
                  [this] {
                      if (shell::DataPage* page = m_data.page(); page && page->canImport())
                          page->importData();
                  }));
    toolbar->insertSeparator(combo);
    add(addAction(QStringLiteral("CreateProcedureA"), QStringLiteral("Create procedure"),
                  QStringLiteral("Create procedures for table"), {}, [this] {
                      shell::objectEditors().openDialog(shell::ObjectDialog::TableProcedures,
                                                        {model::ObjectKind::Table, GetObjectName(), GetDatabase(), {}});
                  }));
    add(addAction(QStringLiteral("ViewA"), QStringLiteral("Create View"), {}, {}, [this] {
        shell::objectEditors().openDialog(shell::ObjectDialog::TableView,
                                          {model::ObjectKind::Table, GetObjectName(), GetDatabase(), {}});
    }));
    toolbar->insertSeparator(combo);
    add(addAction(QStringLiteral("aBlobEditor"), QStringLiteral("Blob Editor"), {}, {}, [this] {
        m_data.editBlob();
    }));
    toolbar->insertSeparator(combo);
}

void TTableViewForm::LocalizeControls()
{
    TjxChildWithExplorer::LocalizeControls();
    // Page captions take the message numbers 300 to 307 in tab order: Fields is 300 and DDL is
    // 307. Moving a page therefore shifts the message it needs.
    for (int i = 0; i < PageCount; ++i)
        Pages->setTabText(i, shell::GetMessageText(300 + i, QLatin1String(PageCaptions[i])));
    const std::pair<const char*, int> hints[] = {{"GrantsA", 310},      {"CommitA", 312},        {"RollbackA", 313},
                                                 {"ExportDataA", 314}, {"ExportAsInsertA", 315}};
    for (const auto& [name, number] : hints)
        if (QAction* item = action(QLatin1String(name)))
            item->setToolTip(shell::LocalizedText(item, "toolTip", number, item->toolTip()));
}

// Runs on every timer tick as well as from the constructor, so it has to cope with a window that
// has no data page yet and should stay cheap. It changes nothing but the actions' states and tips.
void TTableViewForm::UpdateActions()
{
    const bool inTransaction = m_data.inTransaction();
    const QString notYet = shell::CommandRegistry::notAvailableText();
    action(QStringLiteral("CommitA"))->setEnabled(inTransaction);
    action(QStringLiteral("RollbackA"))->setEnabled(inTransaction);
    shell::DataPage* page = m_data.page();
    const bool exportable = page && page->canExport();
    for (const char* name : {"ExportDataA", "ExportAsInsertA"}) {
        action(QLatin1String(name))->setEnabled(exportable);
        action(QLatin1String(name))->setStatusTip(exportable ? QString() : QStringLiteral("Open the Data page first"));
    }
    const bool blob = m_data.canEditBlob();
    action(QStringLiteral("aBlobEditor"))->setEnabled(blob);
    action(QStringLiteral("aBlobEditor"))->setStatusTip(blob ? QString() : QStringLiteral("Select a row with a BLOB field on the Data page"));
    const bool import = m_data.page() && m_data.page()->canImport();
    action(QStringLiteral("ImportDataA"))->setEnabled(import);
    action(QStringLiteral("ImportDataA"))->setStatusTip(import ? QString() : notYet);
    const bool grants = shell::objectEditors().hasDialog(shell::ObjectDialog::Grants);
    action(QStringLiteral("GrantsA"))->setEnabled(grants);
    const bool procedures = shell::objectEditors().hasDialog(shell::ObjectDialog::TableProcedures);
    action(QStringLiteral("CreateProcedureA"))->setEnabled(procedures);
    const bool view = shell::objectEditors().hasDialog(shell::ObjectDialog::TableView);
    action(QStringLiteral("ViewA"))->setEnabled(view);
    action(QStringLiteral("ViewA"))->setStatusTip(view ? QString() : notYet);
    // Actions obtained through objectAction are checked for null, unlike the window's own actions
    // above, which createActions is known to have made.
    if (QAction* print = objectAction(QStringLiteral("ObjectPrintA"))) {
        const bool printing = bool(shell::printOptionsHook()) && Exists();
        print->setEnabled(printing);
        print->setToolTip(printing ? QString() : notYet);
    }
    // Two texts can be waiting: the table's description and the one being edited on the fields
    // page. Either enables the command, and SaveDescription handles the same two.
    if (QAction* save = objectAction(QStringLiteral("ObjectSaveDescA")))
        save->setEnabled(!DescriptionSaved() || (m_fields && m_fields->descriptionEdited()));
}

// Tests the same two conditions that enable the print action, so a call that does not come through
// the action does nothing when there is no hook or no existing table. The table's kind information
// must have a printKind, which is dereferenced without a check.
void TTableViewForm::Print()
{
    if (Exists() && shell::printOptionsHook())
        shell::printOptionsHook()(GetObjectName(), *model::objectKindInfo(model::ObjectKind::Table).printKind, GetDatabase());
}

void TTableViewForm::FormShow()
{
    TjxChildWithExplorer::FormShow();
    shell::SetHelpContext(this, 278);
    shell::SetHelpContext(ExplorerWindow(), 308);
}

// Collects the answers without posting, committing or saving anything itself. The data page is
// asked first. If the base class is then refused, the data page's answer is dropped as well, so a
// cancelled close does not leave half a set of answers behind. A silent close asks nothing.
bool TTableViewForm::answerCloseFirst()
{
    if (CloseSilently)
        return true;
    if (!m_data.askAboutPendingEdit(GetObjectName()))
        return false;
    if (!TjxChildWithExplorer::answerCloseFirst()) {
        m_data.forgetEditAnswer();
        return false;
    }
    return true;
}

void TTableViewForm::forgetCloseAnswer()
{
    m_data.forgetEditAnswer();
    TjxChildWithExplorer::forgetCloseAnswer();
}

// An open transaction counts even when no answer has been stored, because it still has to be
// settled before the window can go. With CloseSilently the result is false whatever the data page
// holds.
bool TTableViewForm::keepsCloseAnswer() const
{
    return !CloseSilently
        && (m_data.inTransaction() || m_data.keepsEditAnswer() || TjxChildWithExplorer::keepsCloseAnswer());
}

bool TTableViewForm::FormCloseQuery()
{
    if (CloseSilently)
        return TjxChildWithExplorer::FormCloseQuery();
    // Already on its way out: it closes once its data page has committed.
    if (m_data.finishing())
        return false;
    // The base class's question is called directly, because this class's own answerCloseFirst
    // would put the data page's question a second time. A refusal of either drops the edit answer
    // and is also reported to the database.
    if (!m_data.askAboutPendingEdit(GetObjectName()) || !TjxChildWithExplorer::answerCloseFirst()) {
        m_data.forgetEditAnswer();
        if (model::TjxDatabase* database = GetDatabase())
            database->RefuseDisconnect();
        return false;
    }
    // Every answer is in: the edit is posted or dropped as the user said, and what the page
    // holds is committed before the description is saved and the window closes.
    if (!m_data.settleBeforeClose(*this)) {
        // False can mean two things here. If the page will close the window once its commit is
        // through, the answers are kept for that second attempt. Otherwise settling has failed and
        // they are dropped, so the next attempt to close starts afresh.
        if (!m_data.closesWhenCommitted())
            forgetCloseAnswer();
        return false;
    }
    return TjxChildWithExplorer::FormCloseQuery();
}

void TTableViewForm::FormClose()
{
    TjxChildWithExplorer::FormClose();
}

// --- pages ------------------------------------------------------------------------------

void TTableViewForm::freePages()
{
    // The stream numbers equal the page indices and must agree with those buildPage hands out, or
    // a page would read another page's position. The data page has no stream here, as its layout
    // is kept in m_data, and the DDL frame is freed without saving a position.
    FreeFieldsFrame(m_fields, &m_streams[0]);
    FreeConstraintsFrame(m_constraints, &m_streams[1]);
    FreeIndicesFrame(m_indices, &m_streams[2]);
    FreeDependenceFrame(m_dependencies, &m_streams[3]);
    FreeTriggersFrame(m_triggers, &m_streams[4]);
    m_data.release();
    sql::FreeDDLFrame(m_ddl);
}

void TTableViewForm::RefreshObject()
{
    // The data page's changes are committed before the pages are read again; a refusal keeps
    // the page, its changes and its transaction, and the pages as they are.
    if (!settleBeforeRefresh([this] { RefreshObject(); }))
        return;
    // The frames of all pages go, not just the one in front, so a page turned to later is built
    // from the database again. m_builtPage is set before building and lets pageChanged know which
    // page is being left.
    freePages();
    m_builtPage = Pages->currentIndex();
    // Without a database, or with no current tab, the window is left with no page built, and just
    // the base class is refreshed.
    if (m_builtPage >= 0 && GetDatabase())
        buildPage(m_builtPage);
    TjxChildWithExplorer::RefreshObject();
}

// The page's old frame must have been freed before this call. The create routine for list pages
// returns at once when its variable still holds a frame, so the old rows would stay on screen.
void TTableViewForm::buildPage(int index)
{
    const QString table = GetObjectName();
    model::TjxDatabase* database = GetDatabase();
    QWidget* panel = m_panels[size_t(index)];
    model::TaggedStream* stream = index < StreamCount ? &m_streams[size_t(index)] : nullptr;
    // The stream was last written when the frame was freed, which leaves its position behind the
    // data. It is rewound so that the new frame reads from the start.
    if (stream)
        stream->setPosition(0);
    ++m_builds[size_t(index)];
    switch (TablePage(index)) {
    case TablePage::Fields:
        CreateFieldsFrame(m_fields, panel, stream, table, database);
        break;
    case TablePage::Constraints:
        CreateConstraintsFrame(m_constraints, panel, stream, table, database);
        break;
    case TablePage::Indices:
        CreateIndicesFrame(m_indices, panel, stream, table, database);
        break;
    case TablePage::Dependencies:
        CreateDependenceFrame(m_dependencies, panel, stream, DependenceMode::Both, model::TjxDependencyKind::Table,
                              table, database);
        break;
    case TablePage::Triggers:
        CreateTriggersFrame(m_triggers, panel, stream, table, database);
        break;
    case TablePage::Data:
        showDataPage();
        break;
    case TablePage::Description:
        LoadDescription();
        break;
    case TablePage::DDL:
        sql::CreateDDLFrame(m_ddl, panel);
        m_ddl->ShowObjectDDL(table, model::ObjectKind::Table, database);
        break;
    }
}

void TTableViewForm::showDataPage()
{
    m_data.show(m_panels[size_t(TablePage::Data)], GetDatabase(), GetObjectName(),
                [this](const QString& message) { ShowEditorMessage(*this, message); });
}

// The tab has already turned when this runs, so m_builtPage, not the current index, names the page
// being left. Leaving the data page needs the consent of mayTurnTabs, which gets both indices. If
// it declines, nothing is freed and m_builtPage still names the data page.
void TTableViewForm::pageChanged(int index)
{
    if (m_builtPage == int(TablePage::Data) && index != m_builtPage && !m_data.mayTurnTabs(Pages, m_builtPage, index))
        return;
    RefreshObject();
}

// Rebuilds a page just when it is in front; any other is read again anyway when the user turns to
// it. The data page needs no settling here, because the pages handled are in front instead of it.
// Data, Description and DDL fall to the default branch and are left alone.
void TTableViewForm::rebuildIfActive(TablePage page)
{
    if (Pages->currentIndex() != int(page))
        return;
    switch (page) {
    case TablePage::Fields:
        FreeFieldsFrame(m_fields, &m_streams[0]);
        break;
    case TablePage::Constraints:
        FreeConstraintsFrame(m_constraints, &m_streams[1]);
        break;
    case TablePage::Indices:
        FreeIndicesFrame(m_indices, &m_streams[2]);
        break;
    case TablePage::Dependencies:
        FreeDependenceFrame(m_dependencies, &m_streams[3]);
        break;
    case TablePage::Triggers:
        FreeTriggersFrame(m_triggers, &m_streams[4]);
        break;
    default:
        return;
    }
    buildPage(int(page));
}

void TTableViewForm::ObjectChanged(const QString& objectName, int objectType, int partCode)
{
    TjxChildWithExplorer::ObjectChanged(objectName, objectType, partCode);
    const TableChangeResponse response = TableChangeFor(GetObjectName(), objectName, objectType, partCode);
    // The window's own table rebuilt its page already; what follows is for other objects.
    if (!response.refreshObject) {
        if (response.fieldsPage)
            rebuildIfActive(TablePage::Fields);
        if (response.dependenciesPage)
            rebuildIfActive(TablePage::Dependencies);
        if (response.triggersPage)
            rebuildIfActive(TablePage::Triggers);
    }
    // Before the tree exists there are no group nodes to refresh. Unlike the pages above, the
    // groups are refreshed for the window's own table too.
    if (!ExplorerBuilt())
        return;
    if (response.fieldsGroup)
        RefreshExplorerNode(GetGroupNode(FieldsGroup));
    if (response.constraintsGroup)
        RefreshExplorerNode(GetGroupNode(ConstraintsGroup));
    if (response.indicesGroup)
        RefreshExplorerNode(GetGroupNode(IndicesGroup));
    if (response.triggersGroup)
        RefreshExplorerNode(GetGroupNode(TriggersGroup));
}

// --- description -----------------------------------------------------------------------

void TTableViewForm::LoadDescription()
{
    model::TjxDatabase* database = GetDatabase();
    // An edited description that is not yet saved is kept: reading it again, for instance after a
    // change of tab, would overwrite what the user typed.
    if (!database || !DescriptionSaved())
        return;
    model::CatalogueSession* session = database->catalogueSession();
    if (!session)
        return;
    // Raised around the filling of the editor so that the textChanged handler ignores it; see
    // createPages.
    m_settingDescription = true;
    NoteLoadedDefinition(model::ObjectKind::Table, model::DefinitionPart::Description);
    ShowObjectDescription(*DescM, model::NameCacheReader(*session).GetObjectDescription(GetObjectName(),
                                                                                       model::TjxObjectType::Table));
    m_settingDescription = false;
    if (DescM->isVisible())
        DescM->setFocus();
    SetDescriptionSaved(true);
}

bool TTableViewForm::SaveDescription()
{
    bool saved = true;
    if (!DescriptionSaved())
        saved = SaveObjectDescription(*this, *DescM, model::ObjectKind::Table);
    // The call stands before "&& saved" so that the field's description is saved even if saving
    // the table's has failed. With the operands swapped, a failure of the first would skip the
    // second. The result is true when everything that had to be saved was saved.
    if (m_fields && m_fields->descriptionEdited())
        saved = m_fields->SaveFieldDescription() && saved;
    return saved;
}

// --- commit and rollback of the data page ------------------------------------------------

void TTableViewForm::CommitAExecute()
{
    m_data.commit(m_panels[size_t(TablePage::Data)], GetDatabase(), GetObjectName(),
                  [this](const QString& message) { ShowEditorMessage(*this, message); });
}

void TTableViewForm::RollbackAExecute()
{
    m_data.rollback(m_panels[size_t(TablePage::Data)], GetDatabase(), GetObjectName(),
                    [this](const QString& message) { ShowEditorMessage(*this, message); });
}

// --- window state ------------------------------------------------------------------------

void TTableViewForm::SaveFormState(model::TaggedStream& stream)
{
    QList<std::pair<quint16, QByteArray>> blocks;
    const QList<quint16>& tags = TableBlockTags();
    // Block i is stored under tag i, and LoadFormState relies on the same pairing. A list page
    // writes its position into its stream when its frame is freed, so the block holds what the
    // last freeing left there.
    for (int i = 0; i < StreamCount; ++i)
        blocks.append({tags[i], i == int(TablePage::Data) ? m_data.layout() : m_streams[size_t(i)].data()});
    WriteEditorState(stream, Pages->currentIndex(), {}, blocks);
}

void TTableViewForm::LoadFormState(const QByteArray& state)
{
    if (state.isEmpty())
        return;
    const EditorStateItems items = ReadEditorState(state, {}, TableBlockTags());
    const QList<quint16>& tags = TableBlockTags();
    for (int i = 0; i < StreamCount; ++i) {
        const auto block = items.blocks.constFind(tags[i]);
        // A block absent from the saved state leaves that page's stream as it is, so the page
        // opens without a saved position.
        if (block == items.blocks.constEnd())
            continue;
        if (i == int(TablePage::Data))
            m_data.layout() = *block;
        else
            m_streams[size_t(i)] = model::TaggedStream(*block);
    }
    if (items.activePage) {
        // With signals on, choosing the saved tab would run pageChanged, and through it
        // RefreshObject, in the middle of loading the state.
        const QSignalBlocker blocker(Pages);
        // The option replaces the saved page with Fields (0), but takes effect only if the state
        // names a page. Without one the window stays on Description, as createPages left it.
        ActivateSavedPage(Pages, model::GlobalOptions().TableOpensFieldsTab ? 0 : *items.activePage);
    }
}

// --- object tree -------------------------------------------------------------------------

QTreeWidgetItem* TTableViewForm::addTreeNode(QTreeWidgetItem* parent, const shell::TExplObject& record, int image)
{
    QTreeWidgetItem* node = AddNode(parent, record);
    node->setIcon(0, shell::ExplorerViewModel::iconOfImage(image));
    // Kept apart from the record under its own role because tableTreeNote sees just a model index
    // and reads the text from there.
    node->setData(0, NoteRole, record.text);
    return node;
}

// Builds the fixed skeleton: the root, four groups and six trigger type nodes. The fields,
// constraints, indices and triggers themselves are added by RefreshExplorerNode, which expects
// this skeleton to be in place.
void TTableViewForm::BuildExplorer()
{
    TjxChildWithExplorer::BuildExplorer();
    ObjectExplorer()->clear();
    QTreeWidgetItem* root = addTreeNode(nullptr, {GetObjectName(), {}, TableImage, 0}, TableImage);
    for (const char* group : {"Fields", "Constraints", "Indices", "Triggers"})
        addTreeNode(root, {QLatin1String(group), {}, GroupImage, 0}, GroupImage);
    // The type number goes into the record's data, from where NewItemMClick takes it as the type
    // of a new trigger.
    for (int type = 1; type <= 6; ++type)
        addTreeNode(GetGroupNode(TriggersGroup), {QLatin1String(TriggerTypeCaptions[type - 1]), {}, TriggerImage, type},
                    TriggerImage);
}

// A null node reads all four groups again, a group node just its own. Any other node, the root
// included, matches no group, so no list is read and the tree is merely expanded. Without a root
// or a catalogue session it stops after the base class.
void TTableViewForm::RefreshExplorerNode(QTreeWidgetItem* node)
{
    TjxChildWithExplorer::RefreshExplorerNode(node);
    model::TjxDatabase* database = GetDatabase();
    model::CatalogueSession* session = database ? database->catalogueSession() : nullptr;
    QTreeWidgetItem* root = GetRootNode();
    if (!root || !session)
        return;
    const QString table = GetObjectName();
    const auto wanted = [&](int group) { return !node || node == GetGroupNode(group); };
    {
        // The inner block ends the hourglass and the update lock before expandAll, and ends them
        // as well if a reader throws.
        ListRefill refill(ObjectExplorer());
        if (wanted(FieldsGroup)) {
            // The list is a member because DublicateMClick later needs the complete column
            // records, not just the names shown in the tree.
            m_fieldList.clear();
            model::ColumnReader(*session).LoadFields(m_fieldList, table);
            QTreeWidgetItem* group = GetGroupNode(FieldsGroup);
            // takeChildren detaches the nodes and passes their ownership to the caller, so they
            // have to be deleted here.
            qDeleteAll(group->takeChildren());
            for (int i = 0; i < m_fieldList.count(); ++i)
                addTreeNode(group, {m_fieldList.name(i), m_fieldList.GetTypeText(i), ColumnImage, 0}, ColumnImage);
        }
        if (wanted(ConstraintsGroup)) {
            // Also kept after the refresh: editNode looks up the constraint's record in it by
            // name.
            m_constraintList.clear();
            model::ConstraintReader(*session).LoadConstraints(m_constraintList, table);
            QTreeWidgetItem* group = GetGroupNode(ConstraintsGroup);
            qDeleteAll(group->takeChildren());
            for (int i = 0; i < m_constraintList.count(); ++i) {
                const model::ConstraintKind kind = m_constraintList.GetKind(i);
                // Primary and unique keys share the key icon, all other kinds get the second one.
                // The note shows the condition of a check constraint and the field list of the
                // rest.
                const bool key = kind == model::ConstraintKind::PrimaryKey || kind == model::ConstraintKind::Unique;
                const int image = key ? KeyImage : OtherConstraintImage;
                const QString text = kind == model::ConstraintKind::Check ? m_constraintList.GetCheckSource(i)
                                                                          : m_constraintList.GetFieldsText(i);
                addTreeNode(group, {m_constraintList.name(i), text, image, 0}, image);
            }
        }
        if (wanted(IndicesGroup)) {
            model::TjxIndicesList indices;
            model::ConstraintReader(*session).LoadIndices(indices, table);
            QTreeWidgetItem* group = GetGroupNode(IndicesGroup);
            qDeleteAll(group->takeChildren());
            for (int i = 0; i < indices.count(); ++i)
                addTreeNode(group, {indices.name(i), indices.GetSortingText(i), IndexImage, 0}, IndexImage);
        }
        if (wanted(TriggersGroup)) {
            QTreeWidgetItem* group = GetGroupNode(TriggersGroup);
            // The six type nodes stay and just their children are removed; the loop below reaches
            // them by position.
            for (int i = 0; i < group->childCount(); ++i)
                qDeleteAll(group->child(i)->takeChildren());
            model::TjxTriggersList triggers;
            model::TriggerReader(*session).LoadTableTriggers(triggers, table);
            // A trigger gets one node for each type it fires on. If its type maps to 1 and 3, it
            // appears under child 0, "Before Insert", and child 2, "Before Update".
            for (int i = 0; i < triggers.count(); ++i)
                for (int type : TriggerTypeNodes(triggers.GetTriggerType(i)))
                    addTreeNode(group->child(type - 1), {triggers.name(i), {}, TriggerImage, type}, TriggerImage);
        }
    }
    ObjectExplorer()->expandAll();
}

// The root is level 0, a group 1, a field, constraint, index or trigger type 2, and a trigger 3. A
// null node also gives 0, so callers have to test for null themselves where it matters.
int TTableViewForm::levelOf(const QTreeWidgetItem* node)
{
    int level = 0;
    for (const QTreeWidgetItem* up = node ? node->parent() : nullptr; up; up = up->parent())
        ++level;
    return level;
}

// Climbs to the ancestor directly under the root. A trigger passes its type node and ends at the
// Triggers group, giving 3. The root itself, a null node or a tree without a root gives -1.
int TTableViewForm::groupIndexOf(QTreeWidgetItem* node) const
{
    QTreeWidgetItem* root = GetRootNode();
    while (node && node->parent() && node->parent() != root)
        node = node->parent();
    return node && root && node->parent() == root ? root->indexOfChild(node) : -1;
}

void TTableViewForm::ExplorerPopupPopup()
{
    QTreeWidgetItem* node = ObjectExplorer()->currentItem();
    const int level = node ? levelOf(node) : 0;
    const TableTreeMenu menu = TableTreeMenuFor(level, groupIndexOf(node), node ? RecordOf(node).kind : 0);
    m_newItem->setVisible(menu.newVisible);
    m_editItem->setVisible(menu.editVisible);
    m_deleteItem->setVisible(menu.deleteVisible);
    m_duplicateItem->setVisible(menu.duplicateVisible);
    m_newItem->setText(menu.newCaption);
    m_editItem->setText(menu.editCaption);
    m_deleteItem->setText(menu.deleteCaption);
    // The click handlers read the kind from here and not from the node, since a group node's own
    // record just says GroupImage, whatever the group holds.
    for (QAction* item : {m_newItem, m_editItem, m_deleteItem})
        item->setData(menu.kind);
    // Triggers come from the trigger editor, which may not be registered.
    const bool triggers = menu.kind == TriggerImage;
    m_newItem->setEnabled(!triggers || shell::objectEditors().canCreate(model::ObjectKind::Trigger));
    m_editItem->setEnabled(!triggers || shell::objectEditors().canOpen(model::ObjectKind::Trigger));
}

void TTableViewForm::NewItemMClick()
{
    model::TjxDatabase* database = GetDatabase();
    QTreeWidgetItem* node = ObjectExplorer()->currentItem();
    if (!database || !node)
        return;
    const QString table = GetObjectName();
    switch (m_newItem->data().toInt()) {
    case TriggerImage: {
        shell::ObjectEditorRequest request;
        request.database = database;
        request.table = table;
        // On a type node or a trigger this is the type from 1 to 6, so the new trigger starts with
        // the type of the place clicked. On the Triggers group itself it is 0.
        request.triggerType = RecordOf(node).data;
        if (shell::objectEditors().canCreate(model::ObjectKind::Trigger))
            shell::objectEditors().create(model::ObjectKind::Trigger, request);
        break;
    }
    case ColumnImage:
        AddColumnDialog(table, database);
        break;
    case IndexImage:
        NewIndexDialog(table, {}, database);
        break;
    case KeyImage:
    case OtherConstraintImage:
        NewConstraintDialog(table, database);
        break;
    default:
        break;
    }
}

void TTableViewForm::EditItemMClick()
{
    editNode(ObjectExplorer()->currentItem(), m_editItem->data().toInt());
}

// Shared by the menu, which passes the kind set by ExplorerPopupPopup, and the double click, which
// passes the node's own. Levels 0 and 1 are turned away because the root and the groups are not
// objects that can be edited.
void TTableViewForm::editNode(QTreeWidgetItem* node, int kind)
{
    model::TjxDatabase* database = GetDatabase();
    if (!database || !node || levelOf(node) < 2)
        return;
    const QString table = GetObjectName();
    const QString name = node->text(0);
    switch (kind) {
    case TriggerImage:
        // The type nodes on level 2 carry TriggerImage too, but their text is a caption such as
        // "After Insert" and not a trigger's name. Hence the test for level 3.
        if (levelOf(node) == 3 && shell::objectEditors().canOpen(model::ObjectKind::Trigger))
            shell::objectEditors().open(model::ObjectKind::Trigger, {name, database, {}, nullptr, 0});
        break;
    case ColumnImage:
        // A column changed from the tree is announced as the fields page does.
        if (EditColumnDialog(table, name, database))
            announceColumns(table);
        break;
    case IndexImage:
        EditIndexDialog(table, name, database);
        break;
    case KeyImage:
    case OtherConstraintImage:
        // The dialog needs the full record. If the name is not in the list as last read, the
        // command does nothing.
        if (const int index = m_constraintList.indexOf(name); index >= 0)
            EditConstraintDialog(name, database, m_constraintList.record(index));
        break;
    default:
        break;
    }
}

// Gives true only after the drop has run and been announced. The sequence is put together first
// and nothing is executed until RunDatabaseSequence, so the early returns leave the database
// untouched.
bool TTableViewForm::DeleteItemMClick()
{
    model::TjxDatabase* database = GetDatabase();
    QTreeWidgetItem* node = ObjectExplorer()->currentItem();
    if (!database || !node || levelOf(node) < 2)
        return false;
    const QString table = GetObjectName();
    const QString name = node->text(0);
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(*database);
    QString caption;
    // The notice names the table by default, with part 10 for a column, 9 for an index and 12 for
    // a constraint. A trigger is an object of its own and replaces the name and the type as well.
    QString noticeName = table;
    int type = TableWindowKind;
    int part = 0;
    switch (m_deleteItem->data().toInt()) {
    case TriggerImage:
        if (levelOf(node) != 3)
            return false;
        sequence.AddDropObject(model::ObjectKind::Trigger, name);
        caption = QStringLiteral("Dropping trigger ") + name + QStringLiteral("...");
        noticeName = name;
        type = 4;
        part = 15;
        break;
    case ColumnImage:
        sequence.AddDropColumn(table, name, database->identifierOptions().dialect);
        caption = QStringLiteral("Dropping column...");
        part = 10;
        break;
    case IndexImage:
        sequence.AddDropIndex(name);
        caption = QStringLiteral("Dropping index...");
        part = 9;
        break;
    case KeyImage:
    case OtherConstraintImage:
        sequence.AddDropConstraint(table, name);
        caption = QStringLiteral("Dropping constraint...");
        part = 12;
        break;
    default:
        return false;
    }
    if (!shell::RunDatabaseSequence(sequence, caption, *database, this))
        return false;
    // Reached only after a successful run, so a failed drop is not announced. The node is not
    // removed here; ObjectChanged is where this window answers such notices.
    if (shell::ExplorerService* explorer = shell::explorerService())
        explorer->notifyObjectChanged(noticeName, type, part);
    return true;
}

void TTableViewForm::DublicateMClick()
{
    model::TjxDatabase* database = GetDatabase();
    QTreeWidgetItem* node = ObjectExplorer()->currentItem();
    shell::MainForm* main = shell::MainFormInstance();
    if (!database || !node || !main || RecordOf(node).kind != ColumnImage)
        return;
    const model::IdentifierOptions options = database->identifierOptions();
    const auto format = [&options](const QString& name) { return model::FormatName(name, options); };
    // All columns of the table go along, in the order of m_fieldList, and the selected one is
    // named separately in the call below. The list is as current as the last refresh of the Fields
    // group.
    std::vector<shell::DuplicateFieldColumn> columns;
    for (int i = 0; i < m_fieldList.count(); ++i)
        columns.push_back({m_fieldList.name(i), ColumnCopyDefinition(m_fieldList.record(i), format)});
    main->DuplicateField(*database, GetObjectName(), columns, node->text(0));
}

void TTableViewForm::ObjectExplorerDblClick()
{
    QTreeWidgetItem* node = ObjectExplorer()->currentItem();
    if (node)
        editNode(node, RecordOf(node).kind);
}

// Follows the tree when the option is on. A node inside Indices gives group 2 and so page 2, while
// Triggers needs page 4 because Dependencies, which has no group, sits at 3. Turning the tab goes
// through pageChanged, so the data page can still hold the user back.
void TTableViewForm::ObjectExplorerNodeSelect(QTreeWidgetItem* node)
{
    if (!model::GlobalOptions().TabFollowsObjectExplorer || !node || node == GetRootNode())
        return;
    const int group = groupIndexOf(node);
    const int page = group == TriggersGroup ? int(TablePage::Triggers) : group;
    if (page >= 0 && page != Pages->currentIndex())
        Pages->setCurrentIndex(page);
}

// --- opening -----------------------------------------------------------------------------

TTableViewForm* OpenTableEditor(const QString& table, model::TjxDatabase* database)
{
    if (!database)
        return nullptr;
    // A table that is already open in this database is brought to the front, so unsaved work in
    // that window is not doubled by a second one.
    if (auto* open = qobject_cast<TTableViewForm*>(shell::FindObjectWindow(table, TableWindowKind, database))) {
        open->bringToFront();
        return open;
    }
    // A name the database does not list as a table opens no window; the caller gets null and has
    // to allow for it.
    if (!database->GetObjectList(model::TjxObjectType::Table).contains(table))
        return nullptr;
    auto* window = new TTableViewForm;
    window->OpenExisting(table, database);
    shell::CloseExcessWindows();
    return window;
}

// Makes the table editor reachable through the shared registry, so callers need not know this
// class. Opening uses the request's name and database and drops the returned window, so a table
// that is not found goes unreported here; creating uses the database alone.
void registerTableEditor()
{
    shell::objectEditors().registerEditor(
        model::ObjectKind::Table,
        {.open = [](const shell::ObjectEditorRequest& request) { OpenTableEditor(request.name, request.database); },
         .create = [](const shell::ObjectEditorRequest& request) { NewTableDialog(request.database); }});
}

} // namespace editors
