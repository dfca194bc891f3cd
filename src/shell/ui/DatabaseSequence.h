#pragma once
// Runs the shell's own compile sequences (explorer drops, duplicated columns) on a registered
// database the way every editor's run: its main connection, the metadata transaction options,
// the compile dialog when confirmation is on or a step fails, the DDL log and the name caches
// and explorer after the commit. UI thread only.
#include "model/CompileRunner.h"
#include "model/TCompileSequence.h"

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace model {
class CompileDialog;
class TjxDatabase;
} // namespace model

namespace shell {

// A sequence whose names are quoted as the database's registration asks.
model::TCompileSequence MakeDatabaseSequence(const model::TjxDatabase& database);
// True when the sequence was committed; false when it failed, was rolled back or the
// database is not connected. `onError` may add to a failed step's message before it is shown.
bool RunDatabaseSequence(model::TCompileSequence& sequence, const QString& caption, model::TjxDatabase& database,
                         QWidget* parent = nullptr, const model::CompileRunner::ErrorCallback& onError = {});

// Duplicating a column: its steps through the same compile dialog and transaction.
struct DuplicateFieldStep;
bool RunDuplicateFieldSteps(model::TjxDatabase& database, const std::vector<DuplicateFieldStep>& steps,
                            const QString& caption);

// Tests answer the compile dialog through this instead of a person; answers the previous one.
using CompileDialogDriver = std::function<void(model::CompileDialog& dialog)>;
CompileDialogDriver setCompileDialogDriver(CompileDialogDriver driver);

} // namespace shell
