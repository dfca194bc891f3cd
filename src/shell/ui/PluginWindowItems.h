#pragma once
// Builds the plug-in items of windows from the plug-in manager: the main window's Plugins menu
// (the user's menu tree), the Options menu items of plug-ins with options, toolbar buttons and
// tab pages of object windows. Every generated item is named "jxplugin_..." and names its
// plug-in by registration key: an item of a plug-in removed since it was built does nothing.
// UI thread only.
#include <QString>

class QMenu;
class QTabWidget;
class QToolBar;
class QWidget;

namespace shell {

// Where a window attaches: object windows take the tools of objects, the main window the
// common tools.
enum class PluginPlace { ObjectWindow = 0, MainWindow = 1 };

struct PluginWindow {
    QWidget* window = nullptr;
    int databaseId = -1;
    QString objectName;
    int objectKind = 0;
    PluginPlace place = PluginPlace::ObjectWindow;
};

// Rebuilds the window's plug-in menu items, toolbar buttons and tab pages (any may be null).
void AttachPluginsToWindow(const PluginWindow& target, QMenu* menu, QToolBar* toolbar, QTabWidget* pages);
// Appends a separator and the Options items of enabled plug-ins with options.
void BuildPluginOptionsMenu(QMenu* menu);
void RemovePluginMenuItems(QMenu* menu);
void RemovePluginToolbarButtons(QToolBar* toolbar);
// Refreshes the page when it is a plug-in's page.
void RefreshPluginPage(QWidget* page);
// Lets each plug-in release its pages, last page first, and frees them.
void DestroyPluginPages(QTabWidget* pages);
bool IsPluginPage(const QWidget* page);

// Runs the plug-in of that key; a plug-in whose library no longer loads says so.
void RunPluginCommand(quint64 key, QWidget* window, int databaseId, const QString& objectName);

} // namespace shell
