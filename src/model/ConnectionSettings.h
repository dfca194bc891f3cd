#pragma once
// The registration values a database connection needs, handed over as a plain value so that
// the connection can be built and tested without the registration record.
#include <QString>
#include <QStringList>

namespace model {

struct ConnectionSettings {
    QString connectionString;
    QString securityDatabasePath;
    QString alias;
    QString userName;
    QString password;
    QString role;
    QString characterSet;
    bool capitalizeNames = true;
    bool noServices = false;
    bool eventsRegistered = false;
    QStringList eventNames;
    // The transaction parameter lines of the metadata transaction (the MetadataTPB option).
    QStringList metadataTransactionParameters;
};

// The attach parameter lines (user, password, role, character set) of a connection.
QStringList attachParameters(const ConnectionSettings& settings);

} // namespace model
