/*
 * Builds and removes the menu items, toolbar buttons and tab pages that plug-ins add to a window.
 * What is generated carries a name that starts with Prefix, and removal goes by that name, so the
 * window's own items stay. AttachPluginsToWindow clears the old items before it adds new ones and
 * can therefore be called again. Items and pages remember the plug-in's key, which is turned into
 * an index in the manager's list when they are used.
 */
#include "PluginWindowItems.h"

#include "PluginShortcut.h"

#include "kito/ui/GuardedCall.h"
#include "kito/ui/MessageBoxes.h"
#include "model/TjxDatabase.h"
#include "shell/ShellServices.h"
#include "shell/TjxPluginManager.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace shell {

namespace {

// Removal and IsPluginPage recognise generated objects by this prefix: an item named without it
// would stay behind at the next rebuild, and a window's own item must not use it.
const QString Prefix = QStringLiteral("jxplugin_");
const char* const KeyProperty = "jxpluginKey";

QIcon imageOf(const PluginRegistration& registration)
{
    const QList<QByteArray>& images = PluginManager().Images();
    // An index outside the image list, such as -1, gives an empty icon, as do data that cannot be
    // read as PNG.
    if (registration.ImageIndex < 0 || registration.ImageIndex >= images.size())
        return {};
    QPixmap pixmap;
    pixmap.loadFromData(images.at(registration.ImageIndex), "PNG");
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

// The smallest "jxplugin_<n>" the window does not use yet.
QString uniqueItemName(QWidget* owner)
{
    // Items waiting in deleteLater are still children of the window and still hold their names, so
    // numbers can go on rising after a rebuild. An item has to be named before the next name is
    // asked for, or both get the same one.
    for (int n = 0;; ++n) {
        const QString name = Prefix + QString::number(n);
        if (!owner || !owner->findChild<QObject*>(name))
            return name;
    }
}

// A plug-in's command item; its context is what the lambda holds.
QAction* commandItem(const PluginRegistration& r, const PluginWindow& target, QObject* parent)
{
    auto* action = new QAction(r.MenuCaption, parent);
    action->setShortcut(PluginShortcutToKeySequence(r.MenuShortCut));
    action->setIcon(imageOf(r));
    action->setProperty(KeyProperty, r.key);
    // The lambda holds the key, not the index, because an index can point to another plug-in once
    // the list changes. The window is held by a QPointer, which turns null if the window is
    // destroyed before the item is used.
    const quint64 key = r.key;
    QPointer<QWidget> window = target.window;
    const int databaseId = target.databaseId;
    const QString objectName = target.objectName;
    const bool fromMainWindow = target.place == PluginPlace::MainWindow;
    QObject::connect(action, &QAction::triggered, action, [key, window, databaseId, objectName, fromMainWindow] {
        // The main window's items act on the database the user works in, as its commands do.
        const model::TjxDatabase* inUse = fromMainWindow ? DatabaseInUse() : nullptr;
        const int id = inUse ? int(inUse->id()) : databaseId;
        kito::RunGuarded([&] { RunPluginCommand(key, window.data(), id, objectName); });
    });
    return action;
}

void addTreeItems(kito::TkitoMemoryNode* node, QMenu* menu, const PluginWindow& target, QWidget* owner)
{
    for (int i = 0; i < node->ChildCount(); ++i) {
        kito::TkitoMemoryNode* child = node->Child(i);
        const TjxPluginTreeItem* item = TjxPluginManager::Item(child);
        if (!item)
            continue;
        // A folder captioned "-" stands for a separator, so it is tested before the general folder
        // case, which would make a submenu of it.
        if (item->IsFolder && item->Caption == QLatin1String("-")) {
            menu->addSeparator()->setObjectName(uniqueItemName(owner));
            continue;
        }
        // An item with no registration is shown as a submenu too, which also guarantees that the
        // dereference below has a registration to work on.
        if (item->IsFolder || !item->Registration) {
            QMenu* submenu = menu->addMenu(item->Caption);
            // Removal looks through a menu's actions, so the prefix has to be on the submenu's
            // action. Items further down need no removal of their own: they are children of the
            // submenu and go with it.
            submenu->menuAction()->setObjectName(uniqueItemName(owner));
            submenu->setObjectName(submenu->menuAction()->objectName() + QStringLiteral("_menu"));
            addTreeItems(child, submenu, target, owner);
            continue;
        }
        const PluginRegistration& r = *item->Registration;
        QAction* action = commandItem(r, target, menu);
        action->setObjectName(uniqueItemName(owner));
        // A plug-in found broken at start-up keeps its place, disabled.
        action->setEnabled(r.Enabled);
        if (!r.Enabled)
            action->setToolTip(QStringLiteral("The plug-in library \"%1\" cannot be loaded.").arg(r.FileName));
        menu->addAction(action);
    }
}

// CommonTool must agree with the place: common tools go to the main window and the others to the
// remaining windows. Unlike the main window's menu tree, which shows a plug-in that failed to load
// as disabled, this test leaves it out.
bool takesCommand(const PluginRegistration& r, const PluginWindow& target)
{
    return r.Enabled && !r.Removed && r.CommonTool == (target.place == PluginPlace::MainWindow)
           && r.servesKind(target.objectKind) && !r.isTabPage();
}

void createPages(const PluginWindow& target, QTabWidget* pages)
{
    TjxPluginManager& manager = PluginManager();
    for (int i = 0; i < manager.Count(); ++i) {
        PluginRegistration& r = manager.GetRegistration(i);
        if (!r.Enabled || r.Removed || !r.isTabPage() || !r.servesKind(target.objectKind))
            continue;
        auto* page = new QWidget;
        page->setObjectName(Prefix + QStringLiteral("page"));
        // The page carries its whole context in properties, because callPage has nothing but the
        // page to go by when it later reports Refresh or Destroy.
        page->setProperty(KeyProperty, r.key);
        page->setProperty("jxpluginDatabase", target.databaseId);
        page->setProperty("jxpluginObject", target.objectName);
        page->setProperty("jxpluginWindow", QVariant::fromValue(static_cast<QObject*>(target.window)));
        // The page is put into the tab widget before the plug-in is called, so the plug-in gets a
        // page that already has its place in the window.
        pages->addTab(page, imageOf(r), r.MenuCaption);
        manager.CallPageEntry(i, PluginPageCall::Create, target.window, target.databaseId, target.objectName, page);
    }
}

void callPage(QWidget* page, PluginPageCall call)
{
    TjxPluginManager& manager = PluginManager();
    const int index = manager.IndexOfKey(page->property(KeyProperty).toULongLong());
    // The plug-in has left the list since the page was made, so there is nobody to call;
    // DestroyPluginPages still deletes the page.
    if (index < 0)
        return;
    auto* window = qobject_cast<QWidget*>(page->property("jxpluginWindow").value<QObject*>());
    manager.CallPageEntry(index, call, window, page->property("jxpluginDatabase").toInt(),
                          page->property("jxpluginObject").toString(), page);
}

} // namespace

bool IsPluginPage(const QWidget* page)
{
    // Both marks are needed: the key property alone or a matching name alone does not make a page
    // a plug-in's.
    return page && page->property(KeyProperty).isValid() && page->objectName().startsWith(Prefix);
}

void RunPluginCommand(quint64 key, QWidget* window, int databaseId, const QString& objectName)
{
    TjxPluginManager& manager = PluginManager();
    const int index = manager.IndexOfKey(key);
    if (index < 0)
        return; // removed since the item was built
    if (!manager.ExecutePlugin(window, databaseId, index, objectName))
        kito::ShowErrorMsg(QStringLiteral("Unable to load plugin!"));
}

// From the last to the first, every generated item goes with its context (and its submenu).
static void removeGeneratedItems(QWidget* owner)
{
    if (!owner)
        return;
    // This list is a copy, so taking actions off the owner does not disturb the loop.
    const QList<QAction*> actions = owner->actions();
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        QAction* action = *it;
        if (!action->objectName().startsWith(Prefix))
            continue;
        owner->removeAction(action);
        // deleteLater keeps an item alive until control is back in the event loop, which matters
        // when the rebuild was started from that item's own triggered signal.
        if (QMenu* submenu = action->menu())
            submenu->deleteLater();
        action->deleteLater();
    }
}

void RemovePluginMenuItems(QMenu* menu)
{
    removeGeneratedItems(menu);
}

void RemovePluginToolbarButtons(QToolBar* toolbar)
{
    removeGeneratedItems(toolbar);
}

void DestroyPluginPages(QTabWidget* pages)
{
    if (!pages)
        return;
    // Runs backwards because removeTab moves the later pages down by one: after page 2 is removed,
    // pages 1 and 0 keep their indexes.
    for (int i = pages->count() - 1; i >= 0; --i) {
        QWidget* page = pages->widget(i);
        if (!IsPluginPage(page))
            continue;
        // The order matters: the plug-in is told while its page still exists, then the tab is
        // taken out. removeTab leaves the page itself alive, so it is deleted here.
        callPage(page, PluginPageCall::Destroy);
        pages->removeTab(i);
        delete page;
    }
}

void RefreshPluginPage(QWidget* page)
{
    if (IsPluginPage(page))
        callPage(page, PluginPageCall::Refresh);
}

void AttachPluginsToWindow(const PluginWindow& target, QMenu* menu, QToolBar* toolbar, QTabWidget* pages)
{
    // Each of the three accepts null, so a caller passes null for a part its window does not have
    // and that part is skipped.
    RemovePluginMenuItems(menu);
    RemovePluginToolbarButtons(toolbar);
    DestroyPluginPages(pages);
    TjxPluginManager& manager = PluginManager();
    if (menu) {
        if (target.place == PluginPlace::MainWindow) {
            // The main window shows the user's menu tree with its folders and separators; the
            // other windows get a flat list in registration order.
            addTreeItems(manager.MenuTree().Root(), menu, target, target.window);
        } else {
            for (int i = 0; i < manager.Count(); ++i) {
                const PluginRegistration& r = manager.GetRegistration(i);
                if (!takesCommand(r, target))
                    continue;
                QAction* action = commandItem(r, target, menu);
                action->setObjectName(uniqueItemName(target.window));
                menu->addAction(action);
            }
        }
    }
    if (toolbar) {
        for (int i = 0; i < manager.Count(); ++i) {
            const PluginRegistration& r = manager.GetRegistration(i);
            if (!r.ToolbarButton || !takesCommand(r, target))
                continue;
            QAction* action = commandItem(r, target, toolbar);
            // The number is the plug-in's index in the manager's list, so buttons can leave gaps:
            // with plug-ins 0 and 3 on the toolbar the names end in 0 and 3.
            action->setObjectName(Prefix + QString::number(i));
            // The ampersand marks a menu's access key and would be out of place in the tooltip
            // copied from this text, so "&Run" becomes "Run".
            action->setText(QString(r.MenuCaption).remove(QLatin1Char('&')));
            action->setToolTip(action->text());
            toolbar->addAction(action);
        }
    }
    if (pages)
        createPages(target, pages);
}

void BuildPluginOptionsMenu(QMenu* menu)
{
    if (!menu)
        return;
    // The separator takes the prefix as well, so that RemovePluginMenuItems removes it together
    // with the items. This function removes nothing itself, so that call has to come before a
    // rebuild.
    menu->addSeparator()->setObjectName(Prefix + QStringLiteral("separator"));
    TjxPluginManager& manager = PluginManager();
    for (int i = 0; i < manager.Count(); ++i) {
        const PluginRegistration& r = manager.GetRegistration(i);
        if (!r.Enabled || !r.HasOptions || r.Removed)
            continue;
        auto* action = new QAction(r.OptionsCaption, menu);
        action->setObjectName(uniqueItemName(menu->window()));
        action->setShortcut(PluginShortcutToKeySequence(r.OptionsShortCut));
        action->setProperty(KeyProperty, r.key);
        const quint64 key = r.key;
        QObject::connect(action, &QAction::triggered, action, [key] {
            kito::RunGuarded([key] {
                TjxPluginManager& plugins = PluginManager();
                const int index = plugins.IndexOfKey(key);
                // A plug-in removed since the menu was built gives index -1 and the click does
                // nothing; the message is for one that is listed but whose options call fails.
                if (index >= 0 && !plugins.ExecuteOptions(index))
                    kito::ShowErrorMsg(QStringLiteral("Unable to load plugin!"));
            });
        });
        menu->addAction(action);
    }
}

} // namespace shell
