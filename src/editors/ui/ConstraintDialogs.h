#pragma once
// The key family of table dialogs: constraints (primary key, unique, foreign key, check) and
// indices. Each entry routine creates its dialog, shows it modally and frees it before it
// returns; on OK it tells the explorer that the table's constraints or indices changed.
#include <QString>
#include <functional>

class QDialog;

namespace model {
class TjxDatabase;
struct TjxConstraintInfo;
} // namespace model

namespace editors {

// Registers the constraint and index dialogs as the editors of the explorer's constraint and
// index nodes (New and Edit).
void registerConstraintDialogs();

// True when OK was pressed and the compile succeeded.
bool NewConstraintDialog(const QString& table, model::TjxDatabase* database);
bool EditConstraintDialog(const QString& name, model::TjxDatabase* database, model::TjxConstraintInfo constraint);
// Without a name a unique one is proposed from the index naming template.
bool NewIndexDialog(const QString& table, const QString& index, model::TjxDatabase* database);
bool EditIndexDialog(const QString& table, const QString& index, model::TjxDatabase* database);

// A key dialog's OK: shows the refusal when there is one, else compiles; true when the dialog
// may close. An error thrown while compiling is shown, never passed on.
bool KeyDialogOk(const QString& refusal, const std::function<bool()>& compile);

// Tests: called with each constraint or index dialog after it is filled, just before it is
// shown; answers the previous hook.
using KeyDialogShownHook = std::function<void(QDialog& dialog)>;
KeyDialogShownHook setKeyDialogShownHook(KeyDialogShownHook hook);

} // namespace editors
