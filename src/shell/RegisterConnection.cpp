/*
 * Turns the dialog's location fields into a connection string and splits such a string back into
 * them.
 */
#include "RegisterConnection.h"

#include "fb/ConnectionString.h"

namespace shell {

QString RegisterConnection::connectionString() const
{
    if (!remote)
        return path;
    const QString s = server.trimmed();
    const QString p = path.trimmed();
    switch (protocol) {
    case NetBEUI:
        return QStringLiteral("\\\\") + s + QLatin1Char('\\') + p;
    case NovellSpx:
        return s + QLatin1Char('@') + p;
    default:
        return s + QLatin1Char(':') + p;
    }
}

RegisterConnection RegisterConnection::fromConnectionString(const QString& connectionString)
{
    const fb::SplitConnection split = fb::SplitConnectionString(connectionString);
    RegisterConnection result;
    result.path = split.path;
    // SplitConnection counts network protocols from 1 and the enum from 0, so 3 becomes TcpIp (2).
    // Outside 1 to 3 the result stays local and holds just the path.
    if (split.protocol >= 1 && split.protocol <= 3) {
        result.remote = true;
        result.server = split.server;
        result.protocol = split.protocol - 1;
    }
    return result;
}

} // namespace shell
