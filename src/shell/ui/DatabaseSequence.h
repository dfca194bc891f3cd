#pragma once
// Runs the shell's own compile sequences (explorer drops, duplicated columns) on a registered
// database the way every editor's run: its main connection, the metadata transaction options,
// the compile dialog when confirmation is on or a step fails, the DDL log and the name caches
// and explorer after the commit. UI thread only.
#include "model/TCompileSequence.h"

#include <QString>

class QWidget;

namespace model {
class TjxDatabase;
}

namespace shell {

// A sequence whose names are quoted as the database's registration asks.
model::TCompileSequence MakeDatabaseSequence(const model::TjxDatabase& database);
// True when the sequence was committed; false when it failed, was rolled back or the
// database is not connected.
bool RunDatabaseSequence(model::TCompileSequence& sequence, const QString& caption, model::TjxDatabase& database,
                         QWidget* parent = nullptr);

} // namespace shell
