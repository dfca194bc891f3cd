#pragma once
// A registration of a test database under a chosen id, for the program's plug-in entries,
// which look databases up by id.
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"

#include <memory>

namespace datagentest {

inline model::TjxDatabase& addRegistration(int id, const QString& alias, const QString& path)
{
    auto database = std::make_unique<model::TjxDatabase>();
    database->setId(quint16(id));
    database->settings().alias = alias;
    database->settings().connectionString = path;
    database->settings().userName = QStringLiteral("SYSDBA");
    database->setPassword(QStringLiteral("masterkey"));
    return shell::RegisteredDatabases().Add(std::move(database));
}

} // namespace datagentest
