#pragma once
// "Export Metadata..." of the editors' report lists: the rows of a list handed to the Export
// Data wizard, which the data layer installs. While it is not installed, or the list is empty,
// the command stays disabled (with a tooltip saying why).
#include <QString>

class QAction;
class QTreeWidget;
class QWidget;

namespace model {
class TjxDatabase;
}

namespace editors {

// The title from a text with two "%s": the object's name, then the database's alias.
QString ListExportTitle(const QString& text, const QString& name, const model::TjxDatabase* database);
// Enables the command for the list's rows and the installed wizard.
void UpdateListExportAction(QAction& action, const QTreeWidget& list);
// Opens the wizard over the list; false when it is not installed or the list is empty.
bool ExportListRows(QTreeWidget& list, const QString& title, QWidget* parent);

} // namespace editors
