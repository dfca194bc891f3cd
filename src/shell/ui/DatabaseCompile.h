#pragma once
// Runs a compile sequence on a registered database the way every shell command does: the
// database's main attachment and metadata transaction lines, its DDL log and name caches,
// the compile dialog when ConfirmCompileSuccess is on or a step fails. UI thread only.
#include "model/TCompileSequence.h"

#include <functional>

namespace model {
class CompileDialog;
class TjxDatabase;
} // namespace model

namespace shell {

// An empty sequence whose names are quoted by the database's registration.
model::TCompileSequence NewCompileSequence(const model::TjxDatabase& database);

// True when the sequence was committed; false when it failed, was rolled back, or the
// database is not connected.
bool RunDatabaseCompileSequence(model::TjxDatabase& database, model::TCompileSequence& sequence,
                                const QString& caption);

// Tests answer the compile dialog through this instead of a person; answers the previous one.
using CompileDialogDriver = std::function<void(model::CompileDialog& dialog)>;
CompileDialogDriver setCompileDialogDriver(CompileDialogDriver driver);

} // namespace shell
