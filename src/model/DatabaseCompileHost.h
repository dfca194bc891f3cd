#pragma once
// The compile host of a registered database: the DDL log named by its registration, and a
// committed change reflected in its name caches, in the explorer (through compileNotifier())
// and in its windows, those of a dropped object being closed without questions. Holds
// references only; lives no longer than one compile run. UI thread only.
#include "CompileHost.h"

namespace model {

class DatabaseWindow;
class TjxDatabase;

class DatabaseCompileHost : public CompileHost {
public:
    explicit DatabaseCompileHost(TjxDatabase& database) : m_database(database) {}

    DDLLogSettings ddlLog() const override;
    void applyModelChange(const ModelChange& change) override;
    // The window that runs the sequence: when the run renames its object by drop and create,
    // it stays open (it takes the new name itself) while other windows of the old name close.
    void setRunningWindow(const DatabaseWindow* window) { m_runningWindow = window; }

private:
    void closeObjectWindows(const QString& name, int windowKind, const DatabaseWindow* keep);

    TjxDatabase& m_database;
    const DatabaseWindow* m_runningWindow = nullptr;
};

} // namespace model
