#pragma once
// Where a services request goes for a database connection string: the services manager (the
// embedded engine's for a local file, the server's for TCP) and the database path as that
// manager sees it. A form this platform cannot open (named pipe, SPX) carries the reason.
#include <QString>

namespace tools {

struct ServiceEndpoint {
    // Empty for the local services manager.
    QString host;
    QString databasePath;
    // "Local Server" or the host, for messages.
    QString serverCaption;
    // Why no request can go there; empty when one can.
    QString unavailableReason;
};

ServiceEndpoint ResolveServiceEndpoint(const QString& connectionString);

} // namespace tools
