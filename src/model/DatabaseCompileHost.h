#pragma once
// The compile host of a registered database: the DDL log named by its registration, and a
// committed change reflected in its name caches, in the explorer (through compileNotifier())
// and in its windows, those of a dropped object being closed without questions. Holds
// references only; lives no longer than one compile run. UI thread only.
#include "CompileHost.h"

namespace model {

class TjxDatabase;

class DatabaseCompileHost : public CompileHost {
public:
    explicit DatabaseCompileHost(TjxDatabase& database) : m_database(database) {}

    DDLLogSettings ddlLog() const override;
    void applyModelChange(const ModelChange& change) override;

private:
    void closeObjectWindows(const QString& name, int windowKind);

    TjxDatabase& m_database;
};

} // namespace model
