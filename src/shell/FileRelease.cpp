/*
 * Polls an attempt on the context's event loop until it answers Done or the waiting limit is
 * reached. RetryWhileInUse wraps the callable once in a shared pointer, and tryAgain passes that
 * same object from one single-shot timer to the next, so state kept inside the callable, such as
 * `told`, survives between calls. WhenDatabaseFileFree is built on this, with DatabaseFileHeld as
 * its test.
 */
#include "FileRelease.h"

#include "fb/ConnectionString.h"
#include "kito/FileReplacement.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace shell {

namespace {

void tryAgain(const QPointer<QObject>& context, const std::shared_ptr<std::function<ReleaseAttempt(bool)>>& attempt,
              int waitedMs)
{
    if (!context)
        return;
    // The count adds up scheduled steps, not measured time: 0, 250, ... 20000 gives at most 81
    // calls, and time spent inside the attempts comes on top.
    const bool last = waitedMs >= ReleaseWaitMs;
    if ((*attempt)(last) == ReleaseAttempt::Done || last)
        return;
    // The context is also the timer's receiver, so Qt drops a pending call when that object is
    // destroyed.
    QTimer::singleShot(ReleaseStepMs, context, [context, attempt, waitedMs] {
        tryAgain(context, attempt, waitedMs + ReleaseStepMs);
    });
}

bool isThisMachine(const QString& host)
{
    const QString name = host.trimmed().toLower();
    // Compares text only, with no name lookup; an empty host is not this machine.
    return name == QLatin1String("localhost") || name.startsWith(QLatin1String("127.")) || name == QLatin1String("::1");
}

} // namespace

void RetryWhileInUse(QObject* context, std::function<ReleaseAttempt(bool last)> attempt)
{
    tryAgain(QPointer<QObject>(context), std::make_shared<std::function<ReleaseAttempt(bool)>>(std::move(attempt)), 0);
}

bool DatabaseFileHeld(const QString& connectionString)
{
    const fb::ConnectionString parsed = fb::ConnectionString::parse(connectionString.trimmed());
    const bool here = parsed.protocol == fb::ConnectionProtocol::Local
                      || (parsed.protocol == fb::ConnectionProtocol::Tcp && isThisMachine(parsed.host));
    // An alias or a name relative to a server's folder is no file name of ours.
    if (!here || !QFileInfo(parsed.path).isAbsolute())
        return false;
    return kito::HeldOpen(parsed.path);
}

void WhenDatabaseFileFree(QObject* context, const QString& connectionString, std::function<void()> then,
                          std::function<void()> waiting)
{
    RetryWhileInUse(context, [connectionString, then = std::move(then), waiting = std::move(waiting),
                              told = false](bool last) mutable {
        if (!last && DatabaseFileHeld(connectionString)) {
            if (!told && waiting)
                waiting();
            told = true;
            return ReleaseAttempt::InUse;
        }
        then();
        return ReleaseAttempt::Done;
    });
}

} // namespace shell
