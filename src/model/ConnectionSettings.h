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
    // The database's SQL dialect as far as it is known (the last connect's; 3 before the first):
    // it decides how the role is written.
    int sqlDialect = 3;
    bool capitalizeNames = true;
    bool noServices = false;
    bool eventsRegistered = false;
    QStringList eventNames;
    // The transaction parameter lines of the metadata transaction (the MetadataTPB option).
    QStringList metadataTransactionParameters;
};

// The attach parameter lines (user, password, role, character set) of a connection. The role is
// the stored name: in dialect 3 one that is no plain upper-case name goes in double quotes, as the
// server must read it; dialect 1 knows no quoted names and takes it upper-cased.
QStringList attachParameters(const ConnectionSettings& settings);

} // namespace model
