#include "KeychainPasswordStore.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <qt6keychain/keychain.h>

namespace model {

namespace {

QString keyOf(quint16 databaseId)
{
    return QStringLiteral("database-%1").arg(databaseId);
}

// Counts the jobs in flight and stops the thread once the last one has ended after a stop was
// asked for. Lives on, and is touched by, the keyring thread only.
class KeyringWorker : public QObject {
public:
    int pending = 0;
    bool stopping = false;

    void jobEnded()
    {
        --pending;
        stopWhenIdle();
    }
    void stopWhenIdle()
    {
        if (stopping && pending == 0)
            thread()->quit();
    }
};

// The keyring thread, its worker and the receiver of answers (on the thread that made it).
// Made on first use; stopped by finish(), after which it is not made again.
struct KeyringThread {
    QThread thread;
    KeyringWorker* worker = new KeyringWorker;
    QObject receiver;

    KeyringThread()
    {
        thread.setObjectName(QStringLiteral("keyring"));
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        thread.start();
    }
};

KeyringThread* g_keyring = nullptr;
bool g_keyringClosed = false;

KeyringThread* keyringThread()
{
    if (!g_keyring && !g_keyringClosed) {
        g_keyring = new KeyringThread;
        qAddPostRoutine([] { KeychainPasswordStore::finish(); });
    }
    return g_keyring;
}

} // namespace

KeychainPasswordStore::KeychainPasswordStore(QString service) : m_service(std::move(service)) {}

void KeychainPasswordStore::finish(int timeoutMs)
{
    KeyringThread* keyring = std::exchange(g_keyring, nullptr);
    g_keyringClosed = true;
    if (!keyring)
        return;
    QMetaObject::invokeMethod(
        keyring->worker,
        [worker = keyring->worker] {
            worker->stopping = true;
            worker->stopWhenIdle();
        },
        Qt::QueuedConnection);
    // Joining a thread, not running an event loop: only jobs already started are waited for.
    if (!keyring->thread.wait(timeoutMs)) {
        qWarning("The keyring did not answer within %d ms; its pending calls are abandoned.", timeoutMs);
        keyring->thread.quit();
        keyring->thread.wait();
    }
    delete keyring; // answers still queued for its receiver are dropped with it
}

void KeychainPasswordStore::read(quint16 databaseId, QObject* context, Done done)
{
    run(Operation::Read, databaseId, {}, context, std::move(done));
}

void KeychainPasswordStore::write(quint16 databaseId, const QString& password, QObject* context, Done done)
{
    run(Operation::Write, databaseId, password, context, std::move(done));
}

void KeychainPasswordStore::remove(quint16 databaseId, QObject* context, Done done)
{
    run(Operation::Remove, databaseId, {}, context, std::move(done));
}

void KeychainPasswordStore::run(Operation operation, quint16 databaseId, const QString& password,
                                QObject* context, Done done)
{
    KeyringThread* keyring = keyringThread();
    if (!keyring) {
        answerLater(context, std::move(done), {{}, QStringLiteral("the keyring is closed")});
        return;
    }
    // The caller's context is only looked at on the caller's thread, through this guard.
    QPointer<QObject> guard(context);
    QObject* receiver = &keyring->receiver;
    auto answer = [receiver, guard, done = std::move(done)](PasswordStoreResult result) {
        // Runs on the keyring thread; the receiver is only freed after that thread has ended.
        if (!done)
            return;
        QMetaObject::invokeMethod(
            receiver,
            [guard, done, result = std::move(result)] {
                if (guard)
                    done(result);
            },
            Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(
        keyring->worker,
        [worker = keyring->worker, operation, databaseId, password, service = m_service, answer = std::move(answer)] {
            QKeychain::Job* job = nullptr;
            switch (operation) {
            case Operation::Read:
                job = new QKeychain::ReadPasswordJob(service, worker);
                break;
            case Operation::Write: {
                auto* writeJob = new QKeychain::WritePasswordJob(service, worker);
                writeJob->setTextData(password);
                job = writeJob;
                break;
            }
            case Operation::Remove:
                job = new QKeychain::DeletePasswordJob(service, worker);
                break;
            }
            job->setAutoDelete(true);
            job->setInsecureFallback(false);
            job->setKey(keyOf(databaseId));
            ++worker->pending;
            QObject::connect(job, &QKeychain::Job::finished, worker, [worker, operation, answer](QKeychain::Job* ended) {
                PasswordStoreResult result;
                if (ended->error() == QKeychain::NoError) {
                    if (operation == Operation::Read)
                        result.password = static_cast<QKeychain::ReadPasswordJob*>(ended)->textData();
                } else if (ended->error() != QKeychain::EntryNotFound) {
                    result.error = ended->errorString();
                    if (result.error.isEmpty() || result.error == QLatin1String("Unknown error"))
                        result.error = QStringLiteral("no desktop keyring service is available (error %1)").arg(int(ended->error()));
                }
                answer(std::move(result));
                worker->jobEnded();
            });
            job->start();
        },
        Qt::QueuedConnection);
}

} // namespace model
