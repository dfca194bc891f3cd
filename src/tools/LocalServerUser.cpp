#include "LocalServerUser.h"

#include <QFile>
#include <QList>

#include <netdb.h>
#include <netinet/in.h>

namespace tools {

namespace {

// The server's service name and the port it stands for where the system does not list it.
constexpr char FirebirdService[] = "gds_db";
constexpr int FirebirdPort = 3050;

// "/proc/net/tcp" lines: "sl local_address rem_address st ... uid ...", addresses as hex
// "ADDRESS:PORT", the state 0A for a listening socket.
std::optional<uid_t> listenerIn(const QString& table, int port)
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QList<QByteArray> fields = lines[index].simplified().split(' ');
        if (fields.size() < 8 || fields[3] != "0A")
            continue;
        bool portOk = false;
        bool uidOk = false;
        const int listening = fields[1].mid(fields[1].lastIndexOf(':') + 1).toInt(&portOk, 16);
        const uint uid = fields[7].toUInt(&uidOk);
        if (portOk && uidOk && listening == port)
            return uid_t(uid);
    }
    return std::nullopt;
}

} // namespace

int ServicePort(const QString& host)
{
    const QString service = host.section(QLatin1Char('/'), 1).trimmed();
    bool number = false;
    const int port = service.toInt(&number);
    if (number)
        return port;
    const QByteArray name = service.isEmpty() ? QByteArray(FirebirdService) : service.toLocal8Bit();
    servent entry {};
    servent* found = nullptr;
    char buffer[1024];
    if (::getservbyname_r(name.constData(), "tcp", &entry, buffer, sizeof buffer, &found) == 0 && found)
        return ntohs(uint16_t(found->s_port));
    return FirebirdPort;
}

std::optional<uid_t> LocalServerUser(const QString& host)
{
    if (host.isEmpty())
        return std::nullopt;
    const int port = ServicePort(host);
    if (const std::optional<uid_t> user = listenerIn(QStringLiteral("/proc/net/tcp"), port))
        return user;
    return listenerIn(QStringLiteral("/proc/net/tcp6"), port);
}

} // namespace tools
