#include "ServiceEndpoint.h"

#include "model/ConnectionString.h"

namespace tools {

ServiceEndpoint ResolveServiceEndpoint(const QString& connectionString)
{
    ServiceEndpoint endpoint;
    const QString text = connectionString.trimmed();
    if (text.isEmpty()) {
        endpoint.unavailableReason = QStringLiteral("No database file name is given.");
        return endpoint;
    }
    const model::ConnectionString parsed = model::ConnectionString::parse(text);
    if (parsed.protocol == model::ConnectionProtocol::Local || parsed.protocol == model::ConnectionProtocol::Unrecognised) {
        // "/path" and relative names are files of the local engine.
        endpoint.databasePath = text;
        endpoint.serverCaption = QStringLiteral("Local Server");
        return endpoint;
    }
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
