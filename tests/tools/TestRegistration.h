#pragma once
// Registers a database for a tools test in the program's registered databases, logged in as
// SYSDBA with the given password for this session only; the test clears the list when done.
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"

#include <memory>

inline model::TjxDatabase* addTestRegistration(int id, const QString& alias, const QString& connectionString,
                                               const QString& password = QStringLiteral("masterkey"))
{
    auto database = std::make_unique<model::TjxDatabase>();
    database->setId(id);
    database->settings().alias = alias;
    database->settings().connectionString = connectionString;
    database->settings().userName = QStringLiteral("SYSDBA");
    database->setSessionLogin(QStringLiteral("SYSDBA"), password);
    return &shell::RegisteredDatabases().Add(std::move(database));
}
