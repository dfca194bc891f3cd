/*
 * Sorts a connection string into a local path with no host, a server host with a path, or a reason
 * why no request can be sent. The checks run in that order and the first match returns.
 */
#include "ServiceEndpoint.h"

#include "fb/ConnectionString.h"

namespace tools {

ServiceEndpoint ResolveServiceEndpoint(const QString& connectionString)
{
    ServiceEndpoint endpoint;
    const QString text = connectionString.trimmed();
    if (text.isEmpty()) {
        endpoint.unavailableReason = QStringLiteral("No database file name is given.");
        return endpoint;
    }
    const fb::ConnectionString parsed = fb::ConnectionString::parse(text);
    // An unrecognised form also counts as local, and the whole trimmed text becomes the path, not
    // the parsed part.
    if (parsed.protocol == fb::ConnectionProtocol::Local || parsed.protocol == fb::ConnectionProtocol::Unrecognised) {
        // "/path" and relative names are files of the local engine.
        endpoint.databasePath = text;
        endpoint.serverCaption = QStringLiteral("Local Server");
        return endpoint;
    }
    // The caption is still filled so that a message can name the server; host and path stay empty.
    if (!parsed.isAvailable()) {
        endpoint.unavailableReason = parsed.unavailableReason();
        endpoint.serverCaption = parsed.serverName();
        return endpoint;
    }
    endpoint.host = parsed.serverName();
    endpoint.databasePath = parsed.path;
    endpoint.serverCaption = endpoint.host;
    return endpoint;
}

} // namespace tools
