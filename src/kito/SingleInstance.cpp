/*
 * Decides at start whether this process listens on a local socket or passes its arguments to the
 * one that does. CheckSingleInstance first tries handOver as a client and creates the server only
 * when nobody answers. The listening side takes the message in acceptConnection, acknowledges it
 * and emits argumentsReceived, which needs a running event loop.
 */
#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <unistd.h>

namespace kito {

namespace {
constexpr int HandOverTimeoutMs = 3000;
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketName(const QString& name, const QString& dataFolder)
{
    // The cleaned path makes "/a/b/" and "/a//b" the same folder. Twelve hex digits of the hash
    // keep the name short, and the user id keeps users apart.
    const QByteArray folderHash =
        QCryptographicHash::hash(QDir::cleanPath(dataFolder).toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("%1-%2-%3").arg(name, QString::number(getuid()), QString::fromLatin1(folderHash));
}

bool SingleInstance::CheckSingleInstance(const QString& name, const QStringList& arguments)
{
    // The lock keeps two starts at the same moment from both becoming the first instance.
    QLockFile lock(QDir::temp().filePath(name + QStringLiteral(".lock")));
    // With 0, a lock is not taken for stale by its age alone, however long the other start holds
    // it.
    lock.setStaleLockTime(0);
    const bool locked = lock.tryLock(HandOverTimeoutMs);

    // Must come before listening: removeServer below would otherwise take the name from a running
    // instance.
    if (handOver(name, arguments))
        return true;

    auto server = std::make_unique<QLocalServer>(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        // Nobody answered on the name: whatever holds it was left by an instance that ended.
        QLocalServer::removeServer(name);
        if (!server->listen(name)) {
            m_warning = QStringLiteral("The single-instance guard could not be set up: %1").arg(server->errorString());
            return false;
        }
    }
    if (!locked)
        m_warning = QStringLiteral("The single-instance lock could not be taken; started anyway.");
    // Set only once listening has succeeded, so isFirstInstance() stays false when the guard
    // failed. The server remains owned by this object as its parent.
    m_server = server.release();
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    return false;
}

bool SingleInstance::handOver(const QString& socketName, const QStringList& arguments)
{
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(HandOverTimeoutMs))
        return false;
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << arguments;
    // The list is packed into a byte array first because QDataStream writes an array's length
    // before its bytes, which tells the receiver when the message is whole.
    QDataStream framed(&socket);
    framed << message;
    socket.flush();
    // Wait for the acknowledgement so that the arguments are not lost when we end at once.
    socket.waitForReadyRead(HandOverTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QDataStream in(socket);
            // An incomplete message is rolled back, so the next readyRead reads again from the
            // length.
            in.startTransaction();
            QByteArray message;
            in >> message;
            if (!in.commitTransaction())
                return; // wait for the rest
            QDataStream body(message);
            QStringList arguments;
            body >> arguments;
            // Any byte ends the sender's wait. It goes out before the signal, so that slow
            // handlers do not hold up the other process.
            socket->write("1");
            socket->flush();
            emit argumentsReceived(arguments);
        });
    }
}

} // namespace kito
