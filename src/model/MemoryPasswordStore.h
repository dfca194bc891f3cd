#pragma once
// A password store that keeps passwords in memory only: for tests, and for runs that must not
// touch the desktop keyring. Nothing survives the object. It can be told to fail every call,
// as a keyring that is not running does.
#include "PasswordStore.h"

#include <QHash>

namespace model {

class MemoryPasswordStore : public PasswordStore {
public:
    void read(quint16 databaseId, QObject* context, Done done) override
    {
        PasswordStoreResult result;
        result.error = m_failure;
        if (m_failure.isEmpty()) {
            if (const auto found = m_passwords.constFind(databaseId); found != m_passwords.constEnd())
                result.password = *found;
        }
        ++m_reads;
        answerLater(context, std::move(done), result);
    }
    void write(quint16 databaseId, const QString& password, QObject* context, Done done) override
    {
        if (m_failure.isEmpty())
            m_passwords.insert(databaseId, password);
        answerLater(context, std::move(done), {{}, m_failure});
    }
    void remove(quint16 databaseId, QObject* context, Done done) override
    {
        if (m_failure.isEmpty())
            m_passwords.remove(databaseId);
        answerLater(context, std::move(done), {{}, m_failure});
    }

    // Every later call fails with this reason; empty to work again.
    void setFailure(const QString& reason) { m_failure = reason; }
    // Test set-up and checks, without the event loop.
    void put(quint16 databaseId, const QString& password) { m_passwords.insert(databaseId, password); }
    const QHash<quint16, QString>& passwords() const { return m_passwords; }
    int readCount() const { return m_reads; }

private:
    QHash<quint16, QString> m_passwords;
    QString m_failure;
    int m_reads = 0;
};

} // namespace model
