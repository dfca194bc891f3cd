#pragma once
// The registration values of a test database opened through the embedded engine, and a
// registered database on such a file whose catalogue errors are collected.
#include "model/ConnectionSettings.h"
#include "model/TjxDatabase.h"

#include <QStringList>
#include <memory>

namespace testfixture {

inline model::ConnectionSettings embeddedSettings(const QString& path)
{
    model::ConnectionSettings values;
    values.connectionString = path;
    values.userName = QStringLiteral("SYSDBA");
    values.characterSet = QStringLiteral("UTF8");
    return values;
}

// Not connected yet; the errors list must outlive the database.
inline std::unique_ptr<model::TjxDatabase> registeredEmbedded(const QString& path, QStringList& errors)
{
    auto database = std::make_unique<model::TjxDatabase>();
    database->settings().connectionString = path;
    database->settings().userName = QStringLiteral("SYSDBA");
    database->setPassword(QStringLiteral("masterkey"));
    database->connection().OnSQLError = [&errors](const QString&, const QString& message) { errors << message; };
    return database;
}

} // namespace testfixture
