#pragma once
// The parts of an ODBC connection string that the connection dialog edits: driver, server, port,
// database, user and password; other keys are kept as they were. The driver, and values with
// ";", braces or surrounding blanks, are written in braces with "}" doubled, as ODBC reads them.
#include <QString>
#include <QStringList>

namespace converter {

struct OdbcConnectionFields {
    QString driver;
    QString server;
    QString port;
    QString database;
    QString user;
    QString password;
    // "KEY=value" parts of other keys, in their order.
    QStringList others;
    bool operator==(const OdbcConnectionFields&) const = default;
};

// DRIVER, SERVER, PORT, DATABASE, UID, PWD (the empty ones left out), then the other keys.
QString BuildOdbcConnectionString(const OdbcConnectionFields& fields);
// Keys in any case; "Server" also from ADDRESS, "Database" also from DBQ and INITIAL CATALOG,
// "User" also from USER ID, "Password" also from PASSWORD.
OdbcConnectionFields ParseOdbcConnectionString(const QString& connectionString);

} // namespace converter
