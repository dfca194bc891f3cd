/*
 * Shows the registered plug-ins and lets the user add, remove, enable and arrange them. Common
 * tools appear in a tree that mirrors the manager's menu tree, the others in a flat list. Plug-in
 * items carry a registration's key and look it up in PluginManager() when needed. Edits to a
 * registration reach it at once, while the arrangement of the tree lives in the widget until
 * CloseBClick writes it back. m_filling is raised while code changes widgets, so that the change
 * handlers do not take this for user input.
 */
#include "TJXPluginsForm.h"

#include "HelpContexts.h"
#include "PluginShortcut.h"

#include "kito/ui/MessageBoxes.h"
#include "shell/TjxPluginManager.h"
#include "kito/ui/FileDialog.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace shell {

namespace {

// KindRole tells root, folder and plug-in nodes of the tree apart; KeyRole holds the
// registration's key and is set on plug-in items only.
constexpr int KeyRole = Qt::UserRole;
constexpr int KindRole = Qt::UserRole + 1;
constexpr int HelpContext = 920;

// The order matters: the name at index i belongs to kind i + 1 in servesKind, so "Table" at index
// 1 is ticked by servesKind(2).
const char* const EditorKindNames[] = {"Domain",   "Table",     "View",        "Procedure",  "Trigger",
                                       "Generator", "Exception", "Function",    "TableColumn", "TableIndex",
                                       "TableConstraint"};

QPushButton* button(const QString& text, QWidget* parent, void (TJXPluginsForm::*slot)(), TJXPluginsForm* form)
{
    auto* pushButton = new QPushButton(text, parent);
    QObject::connect(pushButton, &QPushButton::clicked, form, slot);
    return pushButton;
}

// Decides where a plug-in is shown: true for the list, false for the tree. A tab page belongs to
// the list even when CommonTool is set.
bool isToolOfObjects(const PluginRegistration& r)
{
    return r.isTabPage() || !r.CommonTool;
}

} // namespace

TJXPluginsForm::TJXPluginsForm(QWidget* parent) : TModalForm(parent)
{
    setObjectName(QStringLiteral("JXPluginsForm"));
    setWindowTitle(QStringLiteral("Orvandale Plugins"));
    setWindowFlag(Qt::Tool);
    buildPages();
    fillTree();
    fillList();
    updateActions();
}

void TJXPluginsForm::buildPages()
{
    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl"));
    pages->addTab(buildPluginsPage(), QStringLiteral("&Plugins"));
    pages->addTab(buildOptionsPage(), QStringLiteral("Plugin &Options"));
    layout->addWidget(pages);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    QPushButton* close = button(QStringLiteral("&Close"), this, &TJXPluginsForm::CloseBClick, this);
    close->setObjectName(QStringLiteral("CloseB"));
    close->setDefault(true);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("HelpB"));
    connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(HelpContext); });
    // F1 shows the same topic, not the main window's.
    SetHelpContext(this, HelpContext);
    bottom->addWidget(close);
    bottom->addWidget(help);
    layout->addLayout(bottom);
}

QWidget* TJXPluginsForm::buildPluginsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Installed Plugins"), page));
    m_path = new QLabel(page);
    m_path->setObjectName(QStringLiteral("PathL"));
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_path);
    m_description = new QPlainTextEdit(page);
    m_description->setObjectName(QStringLiteral("DescC"));
    m_description->setReadOnly(true);
    m_description->setMaximumHeight(60);
    layout->addWidget(m_description);
    auto* addRemove = new QHBoxLayout;
    QPushButton* add = button(QStringLiteral("&Add plugin"), page, &TJXPluginsForm::AddA, this);
    add->setObjectName(QStringLiteral("AddB"));
    m_remove = button(QStringLiteral("&Remove plugin"), page, &TJXPluginsForm::DeleteA, this);
    m_remove->setObjectName(QStringLiteral("RemoveB"));
    addRemove->addWidget(add);
    addRemove->addWidget(m_remove);
    addRemove->addStretch();
    layout->addLayout(addRemove);

    m_plugPages = new QTabWidget(page);
    m_plugPages->setObjectName(QStringLiteral("PlugPages"));
    auto* common = new QWidget;
    auto* commonLayout = new QHBoxLayout(common);
    m_tree = new QTreeWidget(common);
    m_tree->setObjectName(QStringLiteral("TreeTv"));
    m_tree->setHeaderHidden(true);
    // Drops are handled here (see eventFilter): a node dropped onto the root or a folder
    // becomes its first child.
    m_tree->setDragDropMode(QAbstractItemView::InternalMove);
    // A scroll area gets its drag and drop events on the viewport, so the filter must sit there
    // and not on the tree.
    m_tree->viewport()->installEventFilter(this);
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    commonLayout->addWidget(m_tree);
    auto* treeButtons = new QVBoxLayout;
    m_addMenu = button(QStringLiteral("&New submenu"), common, &TJXPluginsForm::AddMenuA, this);
    m_rename = button(QStringLiteral("&Rename"), common, &TJXPluginsForm::RenameA, this);
    m_deleteMenu = button(QStringLiteral("&Delete"), common, &TJXPluginsForm::DeleteMenuA, this);
    m_up = button(QString(), common, &TJXPluginsForm::UpA, this);
    m_up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_up->setToolTip(QStringLiteral("Up"));
    m_down = button(QString(), common, &TJXPluginsForm::DownA, this);
    m_down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_down->setToolTip(QStringLiteral("Down"));
    for (QPushButton* b : {m_addMenu, m_rename, m_deleteMenu, m_up, m_down})
        treeButtons->addWidget(b);
    treeButtons->addStretch();
    commonLayout->addLayout(treeButtons);
    m_plugPages->addTab(common, QStringLiteral("&Common tools"));
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("PluginsL"));
    m_plugPages->addTab(m_list, QStringLiteral("&Tools for objects"));
    layout->addWidget(m_plugPages);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
        showPluginInfo();
        updateActions();
    });
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { treeItemChanged(item); });
    connect(m_list, &QListWidget::currentItemChanged, this, [this] {
        showPluginInfo();
        updateActions();
    });
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { listItemChanged(item); });
    connect(m_plugPages, &QTabWidget::currentChanged, this, [this] {
        showPluginInfo();
        updateActions();
    });
    return page;
}

QWidget* TJXPluginsForm::buildOptionsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_name = new QLabel(page);
    m_name->setObjectName(QStringLiteral("PlugNAmeL"));
    layout->addWidget(m_name);
    auto* information = new QGroupBox(QStringLiteral(" Information "), page);
    information->setEnabled(false); // display only
    auto* infoLayout = new QVBoxLayout(information);
    m_editors = new QListWidget(information);
    m_editors->setObjectName(QStringLiteral("EditorsLB"));
    for (const char* name : EditorKindNames) {
        auto* item = new QListWidgetItem(QString::fromLatin1(name), m_editors);
        item->setCheckState(Qt::Unchecked);
    }
    infoLayout->addWidget(m_editors);
    m_isCommon = new QCheckBox(QStringLiteral("Plugin is a common tool"), information);
    m_buildIn = new QCheckBox(QStringLiteral("Plugin is build in object editor"), information);
    m_hasOptions = new QCheckBox(QStringLiteral("Plugin has options dialog"), information);
    m_unload = new QCheckBox(QStringLiteral("Unload plugin after executing"), information);
    for (QCheckBox* box : {m_isCommon, m_buildIn, m_hasOptions, m_unload})
        infoLayout->addWidget(box);
    layout->addWidget(information);

    auto* options = new QGroupBox(QStringLiteral(" Options "), page);
    auto* optionsLayout = new QVBoxLayout(options);
    m_menuLabel = new QLabel(QStringLiteral("Menu caption"), options);
    m_menuCaption = new QLineEdit(options);
    m_menuCaption->setObjectName(QStringLiteral("MenuCpE"));
    m_menuHotKey = new QKeySequenceEdit(options);
    m_menuHotKey->setObjectName(QStringLiteral("MenuHotE"));
    m_optionsCaption = new QLineEdit(options);
    m_optionsCaption->setObjectName(QStringLiteral("OptionsCapE"));
    m_optionsHotKey = new QKeySequenceEdit(options);
    m_optionsHotKey->setObjectName(QStringLiteral("OptionsHotE"));
    m_placeButton = new QCheckBox(QStringLiteral("&Place button on toolbar"), options);
    m_placeButton->setObjectName(QStringLiteral("PlaceBtnC"));
    optionsLayout->addWidget(m_menuLabel);
    optionsLayout->addWidget(m_menuCaption);
    optionsLayout->addWidget(m_menuHotKey);
    optionsLayout->addWidget(new QLabel(QStringLiteral("Options menu caption"), options));
    optionsLayout->addWidget(m_optionsCaption);
    optionsLayout->addWidget(m_optionsHotKey);
    optionsLayout->addWidget(m_placeButton);
    layout->addWidget(options);
    layout->addStretch();

    // Whichever field is finished, the same handler stores the whole group.
    connect(m_menuCaption, &QLineEdit::editingFinished, this, &TJXPluginsForm::setPluginInfo);
    connect(m_optionsCaption, &QLineEdit::editingFinished, this, &TJXPluginsForm::setPluginInfo);
    connect(m_menuHotKey, &QKeySequenceEdit::editingFinished, this, &TJXPluginsForm::setPluginInfo);
    connect(m_optionsHotKey, &QKeySequenceEdit::editingFinished, this, &TJXPluginsForm::setPluginInfo);
    connect(m_placeButton, &QCheckBox::toggled, this, &TJXPluginsForm::setPluginInfo);
    return page;
}

int TJXPluginsForm::kindOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, KindRole).toInt() : -1;
}

// Null for no item, the root, a folder, and a plug-in whose key the manager does not find. The
// pointer is looked up afresh for each call and not kept in the form.
PluginRegistration* TJXPluginsForm::registrationOf(const QTreeWidgetItem* item)
{
    if (kindOf(item) != PluginKind)
        return nullptr;
    return PluginManager().FindByKey(item->data(0, KeyRole).toULongLong());
}

PluginRegistration* TJXPluginsForm::registrationOf(const QListWidgetItem* item)
{
    return item ? PluginManager().FindByKey(item->data(KeyRole).toULongLong()) : nullptr;
}

QTreeWidgetItem* TJXPluginsForm::addFolderNode(QTreeWidgetItem* parent, const QString& caption)
{
    auto* node = new QTreeWidgetItem(parent, {caption});
    node->setData(0, KindRole, FolderKind);
    node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
                   | Qt::ItemIsDropEnabled);
    return node;
}

QTreeWidgetItem* TJXPluginsForm::addPluginNode(QTreeWidgetItem* parent, const PluginRegistration& r)
{
    auto* node = new QTreeWidgetItem(parent, {r.Name});
    node->setData(0, KindRole, PluginKind);
    node->setData(0, KeyRole, r.key);
    node->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    // Dropping onto a plug-in is refused.
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsUserCheckable);
    node->setCheckState(0, r.Enabled ? Qt::Checked : Qt::Unchecked);
    return node;
}

// Rebuilds the tree widget from the manager's menu tree, with a stack in place of recursion. Each
// pending entry pairs a stored node with the widget node that takes its children.
void TJXPluginsForm::fillTree()
{
    // Needed before the first node is made: setting a key raises itemChanged while the node has no
    // tick yet, and treeItemChanged would switch the plug-in off.
    m_filling = true;
    m_tree->clear();
    m_root = new QTreeWidgetItem(m_tree, {QStringLiteral("Plugins")});
    m_root->setData(0, KindRole, RootKind);
    m_root->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled);
    struct Pending {
        kito::TkitoMemoryNode* node;
        QTreeWidgetItem* parent;
    };
    std::vector<Pending> pending{{PluginManager().MenuTree().Root(), m_root}};
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        std::vector<Pending> children;
        for (int i = 0; i < next.node->ChildCount(); ++i) {
            kito::TkitoMemoryNode* child = next.node->Child(i);
            const TjxPluginTreeItem* item = TjxPluginManager::Item(child);
            // A node without an item is left out together with the nodes below it.
            if (!item)
                continue;
            // An entry without a registration gets a folder node, so the pointer is followed only
            // where there is one.
            QTreeWidgetItem* added = item->IsFolder || !item->Registration
                                         ? addFolderNode(next.parent, item->Caption)
                                         : addPluginNode(next.parent, *item->Registration);
            // The stored caption replaces the plug-in name that addPluginNode put in.
            added->setText(0, item->Caption);
            children.push_back({child, added});
        }
        // Siblings already stand in their order, since the loop adds them one by one; the reversal
        // only makes the first child's branch the next to be handled.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    m_tree->expandItem(m_root);
    m_filling = false;
}

void TJXPluginsForm::fillList()
{
    m_filling = true;
    m_list->clear();
    TjxPluginManager& manager = PluginManager();
    for (int i = 0; i < manager.Count(); ++i) {
        const PluginRegistration& r = manager.GetRegistration(i);
        if (!isToolOfObjects(r))
            continue;
        auto* item = new QListWidgetItem(r.Name, m_list);
        item->setData(KeyRole, r.key);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A plug-in marked Removed is still listed, but unticked whatever Enabled says, and
        // greyed.
        item->setCheckState(r.Enabled && !r.Removed ? Qt::Checked : Qt::Unchecked);
        if (r.Removed)
            greyListItem(item);
    }
    m_filling = false;
}

// Changing the flags raises itemChanged, so callers hold m_filling while they call this. The user
// can then neither select nor tick the item.
void TJXPluginsForm::greyListItem(QListWidgetItem* item)
{
    item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
}

// Follows the page in front: the tree's current node on page 0, otherwise the list's current item.
// A folder or the root gives null.
PluginRegistration* TJXPluginsForm::SelectedPlugin() const
{
    if (m_plugPages->currentIndex() == 0)
        return registrationOf(m_tree->currentItem());
    return registrationOf(m_list->currentItem());
}

void TJXPluginsForm::showPluginInfo()
{
    const PluginRegistration* r = SelectedPlugin();
    // With no plug-in selected the fields keep the last one shown, and m_shownKey still names it,
    // so a later edit reaches that same plug-in.
    if (!r)
        return;
    m_filling = true;
    m_shownKey = r->key;
    m_path->setText(r->FileName);
    m_description->setPlainText(r->Description);
    m_name->setText(r->Name);
    for (int i = 0; i < m_editors->count(); ++i)
        m_editors->item(i)->setCheckState(r->servesKind(i + 1) ? Qt::Checked : Qt::Unchecked);
    m_isCommon->setChecked(r->CommonTool);
    m_buildIn->setChecked(r->isTabPage());
    m_hasOptions->setChecked(r->HasOptions);
    m_unload->setChecked(r->UnloadAfterRun);
    m_menuLabel->setText(r->isTabPage() ? QStringLiteral("Tab caption") : QStringLiteral("Menu caption"));
    m_menuCaption->setText(r->MenuCaption);
    m_menuHotKey->setKeySequence(PluginShortcutToKeySequence(r->MenuShortCut));
    m_menuHotKey->setEnabled(!r->isTabPage());
    m_optionsCaption->setText(r->OptionsCaption);
    m_optionsHotKey->setKeySequence(PluginShortcutToKeySequence(r->OptionsShortCut));
    m_optionsCaption->setEnabled(r->HasOptions);
    m_optionsHotKey->setEnabled(r->HasOptions);
    // A change of this box raises toggled and so calls setPluginInfo, which m_filling turns away.
    m_placeButton->setChecked(r->ToolbarButton);
    m_filling = false;
}

// Stores the fields in the plug-in they were loaded from, found by m_shownKey and not by the
// selection: a field reports its edit when it loses the focus, and the result must not depend on
// whether another item is current by then.
void TJXPluginsForm::setPluginInfo()
{
    PluginRegistration* r = PluginManager().FindByKey(m_shownKey);
    if (m_filling || !r)
        return;
    r->MenuCaption = m_menuCaption->text();
    // A key sequence that gives no code leaves the stored shortcut as it was.
    if (const auto code = KeySequenceToPluginShortcut(m_menuHotKey->keySequence()))
        r->MenuShortCut = *code;
    r->OptionsCaption = m_optionsCaption->text();
    if (const auto code = KeySequenceToPluginShortcut(m_optionsHotKey->keySequence()))
        r->OptionsShortCut = *code;
    r->ToolbarButton = m_placeButton->isChecked();
}

bool TJXPluginsForm::canAddMenu() const
{
    const int kind = kindOf(m_tree->currentItem());
    return kind == RootKind || kind == FolderKind;
}

// Folders only: the root keeps its caption, and plug-in nodes are not editable.
bool TJXPluginsForm::canRename() const
{
    return kindOf(m_tree->currentItem()) == FolderKind;
}

bool TJXPluginsForm::canDeleteMenu() const
{
    return canRename();
}

// itemAbove answers the row shown above, which may be the parent folder or a node of another
// level, not just a sibling. A node directly below the root's row cannot go higher, since nodes
// have to stay under the root.
bool TJXPluginsForm::canMoveUp() const
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (m_plugPages->currentIndex() != 0 || !item || item == m_root)
        return false;
    QTreeWidgetItem* above = m_tree->itemAbove(item);
    return above && above != m_root;
}

bool TJXPluginsForm::canMoveDown() const
{
    QTreeWidgetItem* item = m_tree->currentItem();
    return m_plugPages->currentIndex() == 0 && item && item != m_root && m_tree->itemBelow(item);
}

void TJXPluginsForm::updateActions()
{
    m_addMenu->setEnabled(canAddMenu());
    m_rename->setEnabled(canRename());
    m_deleteMenu->setEnabled(canDeleteMenu());
    m_up->setEnabled(canMoveUp());
    m_down->setEnabled(canMoveDown());
    m_remove->setEnabled(SelectedPlugin() != nullptr);
}

void TJXPluginsForm::AddA()
{
    const QStringList files = kito::FileDialog::getOpenFileNames(
        this, QStringLiteral("Add plugin"), QCoreApplication::applicationDirPath(),
        QStringLiteral("Orvandale Plugins (*.vxl);;Shared objects (*.so)"));
    AddPluginFiles(files);
}

// Registers the files one by one; a failure concerns its own file and the loop goes on. A file the
// manager already has and a missing one are passed over silently, the other failures are shown.
void TJXPluginsForm::AddPluginFiles(const QStringList& files)
{
    TjxPluginManager& manager = PluginManager();
    for (const QString& file : files) {
        if (manager.IndexOfFile(file) >= 0)
            continue;
        switch (manager.RegisterPlugin(file, true)) {
        case PluginRegisterResult::Registered: break;
        case PluginRegisterResult::AlreadyRegistered:
            kito::ShowErrorMsg(
                QStringLiteral("%1 holds a plug-in that is registered already; it is not added a second time.").arg(file));
            continue;
        case PluginRegisterResult::LoadFailed: kito::ShowErrorMsg(QStringLiteral("Unable to load plugin!")); continue;
        case PluginRegisterResult::NotPlugin:
            kito::ShowErrorMsg(QStringLiteral("This library is not Orvandale Plugin!"));
            continue;
        case PluginRegisterResult::FileMissing: continue;
        }
        // The plug-in just registered is taken to be the last one in the manager.
        const PluginRegistration& r = manager.GetRegistration(manager.Count() - 1);
        // Setting the key raises itemChanged before the tick is set. Without this guard a tab page
        // would bring up the removal question of listItemChanged, and other plug-ins would be
        // switched off.
        m_filling = true;
        if (isToolOfObjects(r)) {
            auto* item = new QListWidgetItem(r.Name, m_list);
            item->setData(KeyRole, r.key);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            // The item is complete before the page and the selection change, because these call
            // showPluginInfo, which lowers m_filling when it ends.
            m_plugPages->setCurrentIndex(1);
            m_list->setCurrentItem(item);
        } else {
            // The new node goes into the selected folder or root, beside a selected plug-in, and
            // under the root if nothing is selected.
            QTreeWidgetItem* parent = m_tree->currentItem() ? m_tree->currentItem() : m_root;
            if (kindOf(parent) == PluginKind)
                parent = parent->parent();
            QTreeWidgetItem* node = addPluginNode(parent, r);
            m_plugPages->setCurrentIndex(0);
            m_tree->expandItem(parent);
            m_tree->setCurrentItem(node);
        }
        m_filling = false;
        showPluginInfo();
    }
    updateActions();
}

void TJXPluginsForm::DeleteA()
{
    PluginRegistration* r = SelectedPlugin();
    if (!r)
        return;
    if (kito::KtMessageDlg(QStringLiteral("Remove plugin \"%1\"?").arg(r->Name), kito::MsgDlgType::Confirmation,
                           kito::MsgDlgBtn::YesNo)
        != kito::ModalResult::Yes)
        return;
    const bool fromTree = m_plugPages->currentIndex() == 0;
    // A plug-in that is unloaded after running and is no tab page goes at once, together with its
    // item. For the others the user is told of the restart, and a list item is only unticked and
    // greyed.
    if (!r->isTabPage() && r->UnloadAfterRun) {
        PluginManager().DeleteRegistration(r);
        if (fromTree)
            delete m_tree->currentItem();
        else
            delete m_list->currentItem();
    } else {
        kito::ShowInfoMsg(QStringLiteral("Plugin is an unloadable tool. It will be removed after Orvandale restart."));
        // Noted first, since r is not to be used once the registration is deleted.
        const quint64 key = r->key;
        PluginManager().DeleteRegistration(r);
        m_filling = true;
        for (int i = 0; i < m_list->count(); ++i) {
            QListWidgetItem* item = m_list->item(i);
            if (item->data(KeyRole).toULongLong() == key) {
                item->setCheckState(Qt::Unchecked);
                greyListItem(item);
            }
        }
        m_filling = false;
    }
    updateActions();
}

void TJXPluginsForm::AddMenuA()
{
    if (!canAddMenu())
        return;
    QTreeWidgetItem* parent = m_tree->currentItem();
    // Needs no m_filling: treeItemChanged finds no registration for a folder and does nothing.
    QTreeWidgetItem* folder = addFolderNode(parent, QStringLiteral("Submenu"));
    m_tree->expandItem(parent);
    m_tree->setCurrentItem(folder);
}

void TJXPluginsForm::RenameA()
{
    if (canRename())
        m_tree->editItem(m_tree->currentItem());
}

// Dissolves the folder but keeps its contents, which move to the end of the parent. With X, a
// folder holding A and B, and Y under the root, the result is X, Y, A, B.
void TJXPluginsForm::DeleteMenuA()
{
    if (!canDeleteMenu())
        return;
    if (kito::KtMessageDlg(QStringLiteral("Are you sure you want to delete selected submenu?"),
                           kito::MsgDlgType::Confirmation, kito::MsgDlgBtn::YesNo)
        != kito::ModalResult::Yes)
        return;
    QTreeWidgetItem* folder = m_tree->currentItem();
    QTreeWidgetItem* parent = folder->parent();
    // Taken out first, because deleting a node deletes its children with it.
    const QList<QTreeWidgetItem*> children = folder->takeChildren();
    parent->addChildren(children);
    delete folder;
    m_tree->setCurrentItem(parent);
    updateActions();
}

// Takes a node out with its branch and puts it before the anchor, under the anchor's parent. The
// anchor must have a parent and must not lie inside the moved node; the checks in UpA and DownA
// see to both.
void TJXPluginsForm::moveInFrontOf(QTreeWidgetItem* moving, QTreeWidgetItem* anchor)
{
    // Noted because a node loses its expanded state when it leaves the tree.
    const bool expanded = moving->isExpanded();
    moving->parent()->removeChild(moving);
    QTreeWidgetItem* parent = anchor->parent();
    // The index is read after the removal, which may shift it: in A, B, C, moving A before C finds
    // C at 1 and gives B, A, C; the earlier index 2 would give B, C, A.
    parent->insertChild(parent->indexOfChild(anchor), moving);
    moving->setExpanded(expanded);
}

void TJXPluginsForm::UpA()
{
    if (!canMoveUp())
        return;
    QTreeWidgetItem* item = m_tree->currentItem();
    // This can change the level. The first child of a folder goes in front of the folder and so
    // leaves it; a node that follows an open folder goes in front of the folder's last shown row
    // and so enters it.
    moveInFrontOf(item, m_tree->itemAbove(item));
    m_tree->setCurrentItem(item);
    updateActions();
}

void TJXPluginsForm::DownA()
{
    if (!canMoveDown())
        return;
    QTreeWidgetItem* item = m_tree->currentItem();
    // The item itself is not moved: the row below is put before it and takes the same parent.
    // Siblings A, B with A selected become B, A.
    moveInFrontOf(m_tree->itemBelow(item), item);
    m_tree->setCurrentItem(item);
    updateActions();
}

// A target is the root or a folder, and the root itself cannot be dragged. Going up from the
// target meets the dragged node if the target is that node or lies anywhere inside it; such a move
// would cut the branch off from the tree.
bool TJXPluginsForm::canDrop(const QTreeWidgetItem* dragged, const QTreeWidgetItem* target) const
{
    if (!dragged || !target || dragged == m_root || kindOf(target) == PluginKind)
        return false;
    for (const QTreeWidgetItem* above = target; above; above = above->parent()) {
        if (above == dragged)
            return false; // not into itself
    }
    return true;
}

// Makes the dragged node the first child of the target, or answers false and changes nothing.
// Dropping B onto its own folder holding A, B gives B, A.
bool TJXPluginsForm::DropNode(QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    if (!canDrop(dragged, target))
        return false;
    const bool expanded = dragged->isExpanded();
    dragged->parent()->removeChild(dragged);
    target->insertChild(0, dragged);
    dragged->setExpanded(expanded);
    m_tree->expandItem(target);
    m_tree->setCurrentItem(dragged);
    updateActions();
    return true;
}

bool TJXPluginsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree->viewport()
        && (event->type() == QEvent::DragMove || event->type() == QEvent::Drop)) {
        auto* drop = static_cast<QDropEvent*>(event);
        // The event belongs to the viewport, so its position is in the coordinates itemAt expects.
        // Empty space gives null, which canDrop refuses.
        QTreeWidgetItem* target = m_tree->itemAt(drop->position().toPoint());
        // Pressing a row makes it current, so the current node stands for the one being dragged.
        QTreeWidgetItem* dragged = m_tree->currentItem();
        if (event->type() == QEvent::DragMove) {
            // A collapsed target with children opens while dragging over it.
            if (target && target->childCount() > 0 && !target->isExpanded() && canDrop(dragged, target))
                m_tree->expandItem(target);
            canDrop(dragged, target) ? drop->acceptProposedAction() : drop->ignore();
        } else {
            DropNode(dragged, target);
            // The move is done; the view itself moves nothing.
            drop->setDropAction(Qt::IgnoreAction);
            drop->accept();
        }
        // Keeps both events from the tree, whose own drop handling would move the row a second
        // time.
        return true;
    }
    return TModalForm::eventFilter(watched, event);
}

void TJXPluginsForm::treeItemChanged(QTreeWidgetItem* item)
{
    if (m_filling)
        return;
    // A renamed folder arrives here too but has no registration; its caption is read from the node
    // when the dialog closes.
    if (PluginRegistration* r = registrationOf(item))
        r->Enabled = item->checkState(0) == Qt::Checked;
}

void TJXPluginsForm::listItemChanged(QListWidgetItem* item)
{
    PluginRegistration* r = registrationOf(item);
    if (m_filling || !r)
        return;
    const bool ticked = item->checkState() == Qt::Checked;
    // Unticking a tab page asks about its removal and leaves Enabled alone: Yes marks it Removed,
    // No puts the tick back.
    if (r->isTabPage() && !ticked) {
        const int answer = kito::KtMessageDlg(
            QStringLiteral("Plugin is not a common tool.\nDo you want remove it after Orvandale restart?"),
            kito::MsgDlgType::Confirmation, kito::MsgDlgBtn::YesNo);
        // Raised before the item is touched, since greying an unticked item would come back here
        // and ask again.
        m_filling = true;
        if (answer == kito::ModalResult::Yes) {
            r->Removed = true;
            greyListItem(item);
        } else {
            item->setCheckState(Qt::Checked); // the flag stays as the tick shows
        }
        m_filling = false;
        return;
    }
    r->Enabled = ticked;
}

// Replaces the manager's menu tree by what the widget shows and closes the dialog as accepted. The
// root node itself is not stored; its children go under tree.Root().
void TJXPluginsForm::CloseBClick()
{
    TjxPluginManager& manager = PluginManager();
    kito::TkitoMemoryTree& tree = manager.MenuTree();
    tree.Clear();
    struct Pending {
        QTreeWidgetItem* item;
        kito::TkitoMemoryNode* parent;
    };
    std::vector<Pending> pending;
    // Pushed last to first, so that they are popped first to last and AddTreeItem is called in the
    // order shown. For A with child A1, then B: B and A are pushed, A is popped, A1 is pushed and
    // popped, then B.
    for (int i = m_root->childCount() - 1; i >= 0; --i)
        pending.push_back({m_root->child(i), tree.Root()});
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        TjxPluginTreeItem item;
        item.IsFolder = kindOf(next.item) == FolderKind;
        item.Caption = next.item->text(0);
        item.Registration = registrationOf(next.item);
        if (!item.IsFolder && !item.Registration)
            continue; // removed meanwhile
        kito::TkitoMemoryNode* node = manager.AddTreeItem(next.parent, item);
        for (int i = next.item->childCount() - 1; i >= 0; --i)
            pending.push_back({next.item->child(i), node});
    }
    accept();
}

// Ends in accept(), so the dialog's result is the same whichever way it is closed.
void TJXPluginsForm::reject()
{
    // The close box keeps what was added and arranged, as "&Close" does.
    CloseBClick();
}

} // namespace shell
