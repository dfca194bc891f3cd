#pragma once
// The procedure editor's entries: opening a procedure by name, a new procedure (with a text
// or not), a procedure made from a query's result columns, and their registration with the
// shell's editor registry and procedure hooks. UI thread only.
#include "editors/ProcedureText.h"

#include <QString>

namespace model {
class TjxDatabase;
}

namespace editors {

class TProcViewForm;

// Brings the procedure's open editor to the front, or opens one when the database's procedure
// names hold the name; a name it does not hold opens nothing. Answers the window.
TProcViewForm* OpenProcedureEditor(const QString& name, model::TjxDatabase* database);
// A new procedure. Without a text and in body-only mode the name is asked first (Cancel opens
// nothing); a given text goes into the editor as the whole statement (body-only mode takes its
// header apart into the parameter tree).
TProcViewForm* NewProcedureEditor(model::TjxDatabase* database, const QString& text = {});
// A new selectable procedure returning the query's columns.
TProcViewForm* CreateProcedureFromQuery(model::TjxDatabase* database, const QList<QueryColumn>& columns,
                                        const QString& selectText);

void registerProcedureEditor();

} // namespace editors
