#include "KeychainPasswordStore.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace model {

namespace {

// Runs a keyring job to its end; answers whether it succeeded.
bool runJob(QKeychain::Job& job, QString& error)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    // Some back ends report a failure from inside start(); the loop must not wait for it then.
    if (!finished)
        loop.exec();
    if (job.error() == QKeychain::NoError) {
        error.clear();
        return true;
    }
    error = job.errorString();
    return false;
}

} // namespace

KeychainPasswordStore::KeychainPasswordStore(QString service) : m_service(std::move(service)) {}

QString KeychainPasswordStore::keyOf(quint16 databaseId) const
{
    return QStringLiteral("database-%1").arg(databaseId);
}

bool KeychainPasswordStore::store(quint16 databaseId, const QString& password)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setInsecureFallback(false);
    job.setKey(keyOf(databaseId));
    job.setTextData(password);
    return runJob(job, m_lastError);
}

std::optional<QString> KeychainPasswordStore::load(quint16 databaseId)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setInsecureFallback(false);
    job.setKey(keyOf(databaseId));
    if (!runJob(job, m_lastError))
        return std::nullopt;
    return job.textData();
}

bool KeychainPasswordStore::remove(quint16 databaseId)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setInsecureFallback(false);
    job.setKey(keyOf(databaseId));
    return runJob(job, m_lastError);
}

} // namespace model
