#pragma once
// The Help menu's items: the manual at the topic of the window the user is in, What's New, the
// Firebird server's documentation, the SQL reference, the home page and bug reports. Each is
// opened with the desktop's opener; an item whose document is not installed or whose address
// is not set is disabled and says why in its tooltip. UI thread only.
#include <QString>
#include <QStringList>

class QWidget;

namespace shell {

struct HelpItemState {
    bool enabled = false;
    QString toolTip;
};

// The names of the items, as the menu's actions are named.
const QStringList& HelpItemNames();
HelpItemState HelpItemStateOf(const QString& name);
// Opens the item's document; false when it is not there or could not be opened (said in a box).
bool RunHelpItem(const QString& name);
// The help topic of the widget or of its nearest parent that has one; 0 for none.
int NearestHelpContext(const QWidget* widget);

} // namespace shell
