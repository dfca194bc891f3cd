#pragma once
// The parts of a database connection string. "/path" (or an alias) is opened locally through
// the embedded engine; "host:/path", "host/port:/path" and "inet://host[:port]/path" go through
// TCP. The Windows-only forms (\\host\path, host@path, wnet://, xnet://) are recognised so that
// a registration keeps them, but they cannot be opened here.
#include <QString>

namespace fb {

enum class ConnectionProtocol { Local, Tcp, NamedPipe, Spx, SharedMemory, Unrecognised };

struct ConnectionString {
    ConnectionProtocol protocol = ConnectionProtocol::Unrecognised;
    QString host;
    QString port; // a number or a service name; empty for the default
    QString path;

    static ConnectionString parse(const QString& text);

    bool isAvailable() const;
    // Why the string cannot be opened here; empty when it can.
    QString unavailableReason() const;
    // "(Local)" for local strings, otherwise the host (with "/port" when one is given).
    QString serverName() const;
};

// The protocol code of the registration dialogs: 0 local, 1 named pipe, 2 SPX, 3 TCP/IP,
// 4 not recognised.
int GetConnectionProtocol(const QString& connectionString);

struct SplitConnection {
    QString server;
    QString path;
    int protocol = 4;
};
SplitConnection SplitConnectionString(const QString& connectionString);

} // namespace fb
