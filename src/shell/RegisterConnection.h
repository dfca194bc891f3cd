#pragma once
// The location part of the Register Database dialog as values: local engine or remote server,
// server, protocol and path, and the connection string they make. Split and built here so
// that the dialog only copies boxes.
#include <QString>

namespace shell {

struct RegisterConnection {
    // Protocol items of the dialog's list.
    enum Protocol { NoProtocol = -1, NetBEUI = 0, NovellSpx = 1, TcpIp = 2 };

    bool remote = false;
    QString server;
    int protocol = NoProtocol;
    QString path;

    // Local: the path unchanged; remote: server and path trimmed, in the protocol's shape
    // (TCP/IP also when no protocol was chosen).
    QString connectionString() const;
    static RegisterConnection fromConnectionString(const QString& connectionString);
};

} // namespace shell
