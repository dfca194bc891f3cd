#pragma once
// The domain family of editors: the modal domain editor (existing and new domains) and the
// window listing the columns based on a domain. Each modal entry routine creates its dialog,
// shows it and frees it before it returns; it answers True only after a successful compile.
#include <QString>
#include <functional>

class QDialog;

namespace model {
class TjxDatabase;
}

namespace editors {

// Registers the domain editor, the domain-usage dialog and the generator and exception
// editors with the shell.
void registerDomainEditors();

// False at once for a name not in the database's domain list.
bool EditDomainDialog(const QString& domain, model::TjxDatabase* database);
bool NewDomainDialog(model::TjxDatabase* database);
// As NewDomainDialog; the created domain's name comes back in `domain` (cleared first).
bool NewDomainDialogName(model::TjxDatabase* database, QString& domain);

// Opens the non-modal list of the columns based on the domain; an unused domain is reported
// and the window stays open with an empty list. Answers whether a window was opened.
bool ShowDomainUsage(const QString& domain, model::TjxDatabase* database);

// Tables and columns based on the domain, by table, then column; false when not readable.
bool ReadDomainUsage(model::TjxDatabase& database, const QString& domain, QStringList& tables,
                     QStringList& columns);

// Tests: called with each domain dialog just before it is shown modally; answers the previous.
using DomainDialogHook = std::function<void(QDialog& dialog)>;
DomainDialogHook setDomainDialogHook(DomainDialogHook hook);

} // namespace editors
