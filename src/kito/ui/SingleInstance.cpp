#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kito {

namespace {

constexpr int HandOverTimeoutMs = 3000;
// A command line is a few paths; anything larger is not a later start of ours.
constexpr qint64 LargestHandOver = 1 << 20;

// Answers why the folder cannot hold the socket, or nothing when it is a real folder (not a
// link) of this user that no one else may enter.
QString folderProblem(const QString& folder)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return QStringLiteral("%1 cannot be read: %2").arg(folder, QString::fromLocal8Bit(strerror(errno)));
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is not a folder").arg(folder);
    if (info.st_uid != ::getuid())
        return QStringLiteral("%1 belongs to another user").arg(folder);
    if ((info.st_mode & 077) != 0)
        return QStringLiteral("%1 is open to other users").arg(folder);
    return {};
}

bool peerIsThisUser(const QLocalSocket& socket)
{
    const qintptr descriptor = socket.socketDescriptor();
    if (descriptor < 0)
        return false;
    ucred credentials {};
    socklen_t size = sizeof credentials;
    return ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0
           && credentials.uid == ::getuid();
}

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketName(const QString& name, const QString& dataFolder)
{
    const QByteArray folderHash =
        QCryptographicHash::hash(QDir::cleanPath(dataFolder).toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("%1-%2-%3").arg(name, QString::number(getuid()), QString::fromLatin1(folderHash));
}

Result<QString> SingleInstance::privateFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && folderProblem(runtime).isEmpty())
        return QDir::cleanPath(runtime);

    // No usable runtime folder: a folder of our own in the temporary folder. Someone else may
    // have made it first; it is then checked like any other and refused.
    const QString own = QDir::temp().filePath(QStringLiteral("orvandale-%1").arg(::getuid()));
    if (::mkdir(QFile::encodeName(own).constData(), 0700) != 0 && errno != EEXIST)
        return Error(QStringLiteral("%1 cannot be made: %2").arg(own, QString::fromLocal8Bit(strerror(errno))));
    const QString reason = folderProblem(own);
    if (!reason.isEmpty())
        return Error(reason);
    return own;
}

QString SingleInstance::serverPath() const
{
    return m_server ? m_server->fullServerName() : QString();
}

bool SingleInstance::CheckSingleInstance(const QString& name, const QStringList& arguments)
{
    const Result<QString> found = privateFolder();
    if (!found) {
        m_warning = QStringLiteral("The single-instance guard is not used: %1.").arg(found.errorMessage());
        return false;
    }
    const QString folder = found.value();
    const QString path = QDir(folder).filePath(name);

    // The lock keeps two starts at the same moment from both becoming the first instance.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    const bool locked = lock.tryLock(HandOverTimeoutMs);

    if (handOver(path, arguments))
        return true;

    auto server = std::make_unique<QLocalServer>(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        // Nobody of ours answered on the name: whatever holds it was left by an instance that ended.
        QLocalServer::removeServer(path);
        if (!server->listen(path)) {
            m_warning = QStringLiteral("The single-instance guard could not be set up: %1").arg(server->errorString());
            return false;
        }
    }
    if (!locked)
        m_warning = QStringLiteral("The single-instance lock could not be taken; started anyway.");
    m_server = server.release();
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    return false;
}

bool SingleInstance::handOver(const QString& socketPath, const QStringList& arguments)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(HandOverTimeoutMs))
        return false;
    if (!peerIsThisUser(socket)) {
        // Our command line (a database path) goes to no one else.
        socket.abort();
        return false;
    }
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << arguments;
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
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readArguments(socket); });
        // A start that never finishes its message does not keep the socket for good.
        QTimer::singleShot(HandOverTimeoutMs * 2, socket, [socket] { socket->abort(); });
    }
}

void SingleInstance::readArguments(QLocalSocket* socket)
{
    if (socket->bytesAvailable() > LargestHandOver) {
        socket->abort();
        return;
    }
    QDataStream in(socket);
    in.startTransaction();
    QByteArray message;
    in >> message;
    if (!in.commitTransaction())
        return; // wait for the rest
    QDataStream body(message);
    QStringList arguments;
    body >> arguments;

    // Done with the socket before anyone acts on the command line.
    disconnect(socket, nullptr, this, nullptr);
    socket->write("1");
    socket->flush();
    socket->disconnectFromServer();
    QMetaObject::invokeMethod(
        this, [this, arguments] { emit argumentsReceived(arguments); }, Qt::QueuedConnection);
}

} // namespace kito
