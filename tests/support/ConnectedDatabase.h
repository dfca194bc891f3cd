#pragma once
// A registration of a test database, connected as SYSDBA through the embedded engine; check
// IsConnected() on the answer.
#include "model/TjxDatabase.h"

#include <memory>

namespace testsupport {

inline std::unique_ptr<model::TjxDatabase> ConnectedDatabase(const QString& path)
{
    auto database = std::make_unique<model::TjxDatabase>();
    database->settings().connectionString = path;
    database->settings().userName = QStringLiteral("SYSDBA");
    database->setPassword(QStringLiteral("masterkey"));
    database->Connect({});
    return database;
}

} // namespace testsupport
