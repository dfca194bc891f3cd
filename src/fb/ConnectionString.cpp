/*
 * Turns a connection string into protocol, host, port and path, and answers questions about the
 * result. ConnectionString::parse does the classifying: URL schemes go through fromUrl, other
 * spellings through a chain of patterns, and what fits no pattern is taken as a local path or
 * alias. isAvailable, unavailableReason and serverName read only the parsed fields. The two free
 * functions call parse themselves and reduce its result to a numeric code and a server and path
 * pair.
 */
#include "fb/ConnectionString.h"

#include <QRegularExpression>

namespace fb {

namespace {

ConnectionString fromUrl(const QString& text, qsizetype schemeLength)
{
    // inet://host[:port]/path: an absolute path keeps its own leading slash after the host's.
    ConnectionString result;
    result.protocol = ConnectionProtocol::Tcp;
    const QString rest = text.mid(schemeLength);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    QString authority = slash < 0 ? rest : rest.left(slash);
    result.path = slash < 0 ? QString() : rest.mid(slash + 1);
    const qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
    // In a bare "[::1]" the last colon belongs to the address, so a closing bracket at the end
    // means no port; "[::1]:3051" still splits.
    if (colon > 0 && !authority.endsWith(QLatin1Char(']'))) {
        result.port = authority.mid(colon + 1);
        authority.truncate(colon);
    }
    result.host = authority;
    return result;
}

} // namespace

ConnectionString ConnectionString::parse(const QString& input)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    static const QRegularExpression pipe(QStringLiteral("^\\\\\\\\([^\\\\]+)\\\\(.*)$"));
    static const QRegularExpression tcp(
        QStringLiteral("^([A-Za-z0-9_.\\-]+|\\[[0-9A-Fa-f:.]+\\])(?:/([A-Za-z0-9_\\-]+))?:(.+)$"));
    static const QRegularExpression spx(QStringLiteral("^([A-Za-z0-9_.\\-]+)@(.+)$"));

    const QString text = input.trimmed();
    ConnectionString result;
    if (text.isEmpty())
        return result;
    // The lower-case copy serves only to compare schemes; the parts are cut from text, so the path
    // keeps its case.
    const QString lower = text.toLower();
    for (const char* scheme : {"inet://", "inet4://", "inet6://"})
        if (lower.startsWith(QLatin1String(scheme)))
            return fromUrl(text, qsizetype(qstrlen(scheme)));
    if (lower.startsWith(QLatin1String("wnet://")) || lower.startsWith(QLatin1String("xnet://"))) {
        // Both schemes are 7 characters long; fromUrl sets Tcp, which the next statement must
        // replace.
        result = fromUrl(text, 7);
        result.protocol = lower.startsWith(QLatin1Char('w')) ? ConnectionProtocol::NamedPipe
                                                             : ConnectionProtocol::SharedMemory;
        return result;
    }
    result.path = text;
    // The drive test has to come before the TCP one, which would read "C:\data\a.fdb" as host "C"
    // and path "\data\a.fdb".
    if (drive.match(text).hasMatch()) {
        result.protocol = ConnectionProtocol::Local;
    } else if (const auto match = pipe.match(text); match.hasMatch()) {
        result = {ConnectionProtocol::NamedPipe, match.captured(1), {}, match.captured(2)};
    } else if (const auto match = tcp.match(text); match.hasMatch()) {
        result = {ConnectionProtocol::Tcp, match.captured(1), match.captured(2), match.captured(3)};
    } else if (const auto match = spx.match(text); match.hasMatch()) {
        result = {ConnectionProtocol::Spx, match.captured(1), {}, match.captured(2)};
    } else {
        result.protocol = ConnectionProtocol::Local;
    }
    return result;
}

bool ConnectionString::isAvailable() const
{
    return protocol == ConnectionProtocol::Local || protocol == ConnectionProtocol::Tcp;
}

QString ConnectionString::unavailableReason() const
{
    // The protocols that return an empty text here must stay the same ones isAvailable accepts.
    // Unrecognised leaves the switch, since parse yields it only for empty or blank input.
    switch (protocol) {
    case ConnectionProtocol::Local:
    case ConnectionProtocol::Tcp: return {};
    case ConnectionProtocol::NamedPipe: return QStringLiteral("Named pipe (NetBEUI) connections are not available on this platform; use host:/path.");
    case ConnectionProtocol::Spx: return QStringLiteral("Novell SPX connections are not available on this platform; use host:/path.");
    case ConnectionProtocol::SharedMemory: return QStringLiteral("XNET connections are not available on this platform; use a local path.");
    case ConnectionProtocol::Unrecognised: break;
    }
    return QStringLiteral("The connection string is empty.");
}

QString ConnectionString::serverName() const
{
    if (protocol == ConnectionProtocol::Local || protocol == ConnectionProtocol::Unrecognised
        || protocol == ConnectionProtocol::SharedMemory)
        return QStringLiteral("(Local)");
    return port.isEmpty() ? host : host + QLatin1Char('/') + port;
}

int GetConnectionProtocol(const QString& connectionString)
{
    // The codes don't follow the enum's order (Tcp is 3 here), so a cast can't replace this
    // switch.
    switch (ConnectionString::parse(connectionString).protocol) {
    case ConnectionProtocol::Local:
    case ConnectionProtocol::SharedMemory: return 0;
    case ConnectionProtocol::NamedPipe: return 1;
    case ConnectionProtocol::Spx: return 2;
    case ConnectionProtocol::Tcp: return 3;
    case ConnectionProtocol::Unrecognised: break;
    }
    return 4;
}

SplitConnection SplitConnectionString(const QString& connectionString)
{
    const ConnectionString parsed = ConnectionString::parse(connectionString);
    SplitConnection split;
    split.protocol = GetConnectionProtocol(connectionString);
    if (split.protocol == 0 || split.protocol == 4) {
        split.path = connectionString;
        return split;
    }
    split.server = parsed.serverName();
    split.path = parsed.path;
    return split;
}

} // namespace fb
