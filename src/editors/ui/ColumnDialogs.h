#pragma once
// The table-column family of editors: the column dialog (new table, add and edit column), the
// fill of a NOT NULL column added to a table with rows, and the column re-order dialog. Each
// entry routine creates its dialog, shows it modally and frees it before it returns.
#include "model/TCompileSequence.h"

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace model {
class TjxDatabase;
}

namespace editors {

class TAddColumnForm;

// Registers the column dialogs with the shell's editor hooks: the new-table entry of tables
// and the column editor (new and existing columns of a table).
void registerColumnDialogs();

// True when the table was created; it is then announced and opened in its editor when one is
// registered.
bool NewTableDialog(model::TjxDatabase* database);
// True when the column was added (and, for a NOT NULL column on a table with rows, whatever
// the fill did: the column stays).
bool AddColumnDialog(const QString& table, model::TjxDatabase* database);
bool EditColumnDialog(const QString& table, const QString& column, model::TjxDatabase* database);
// Asks for a value for every row of a column that was added without NOT NULL, fills it and
// makes the column NOT NULL in one run. False (and the column stays nullable, which the user is
// told) when declined or failed.
bool AskFillNotNullColumn(model::TjxDatabase* database, const QString& table, const QString& column);
// True when the new order was written.
bool ReorderColumnsDialog(const QString& table, model::TjxDatabase* database);

// Runs the sequence on the database showing the compile dialog only when a step fails.
bool RunSilentSequence(model::TCompileSequence& sequence, const QString& caption, model::TjxDatabase& database,
                       QWidget* parent);

// Tests: called with each column or re-order dialog after it is filled, just before it is
// shown; answers the previous hook.
using DialogShownHook = std::function<void(QDialog& dialog)>;
DialogShownHook setDialogShownHook(DialogShownHook hook);

} // namespace editors
