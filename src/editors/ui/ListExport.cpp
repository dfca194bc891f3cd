/*
 * Builds the title of a list export, keeps the export command's state in step with the list, and
 * opens the installed wizard over the rows. Whether the wizard is installed is looked up afresh on
 * each call.
 */
#include "ListExport.h"

#include "kito/ui/MessageBoxes.h"
#include "model/TjxDatabase.h"
#include "shell/CommandRegistry.h"
#include "shell/ExportFormatRegistry.h"

#include <QAction>
#include <QTreeWidget>

#include <exception>

namespace editors {

// The text must hold at least one "%s"; the second is optional. "Fields of %s in %s" with CUSTOMER
// and the alias Demo becomes "Fields of CUSTOMER in Demo"; a null database leaves the alias blank.
QString ListExportTitle(const QString& text, const QString& name, const model::TjxDatabase* database)
{
    QString title = text;
    title.replace(title.indexOf(QLatin1String("%s")), 2, name);
    const int second = title.indexOf(QLatin1String("%s"), 0);
    if (second >= 0)
        title.replace(second, 2, database ? database->settings().alias : QString());
    return title;
}

// The state is a snapshot, so call this again whenever rows are added or cleared. An empty list
// disables the command without a tooltip text of its own.
void UpdateListExportAction(QAction& action, const QTreeWidget& list)
{
    const bool installed = bool(shell::datasetExportDialogs().exportListView);
    action.setEnabled(installed && list.topLevelItemCount() > 0);
    action.setToolTip(installed ? QString() : shell::CommandRegistry::notAvailableText());
}

// False also covers a wizard that returned null and one that threw; only the exception is reported
// to the user.
bool ExportListRows(QTreeWidget& list, const QString& title, QWidget* parent)
{
    const auto& open = shell::datasetExportDialogs().exportListView;
    if (!open || list.topLevelItemCount() == 0)
        return false;
    try {
        return open(&list, title, parent) != nullptr;
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        return false;
    }
}

} // namespace editors
