#pragma once
// A password store that keeps passwords in memory only: for tests, and for runs that must not
// touch the desktop keyring. Nothing survives the object.
#include "PasswordStore.h"

#include <QHash>

namespace model {

class MemoryPasswordStore : public PasswordStore {
public:
    bool store(quint16 databaseId, const QString& password) override
    {
        m_passwords.insert(databaseId, password);
        return true;
    }
    std::optional<QString> load(quint16 databaseId) override
    {
        const auto found = m_passwords.constFind(databaseId);
        if (found == m_passwords.constEnd())
            return std::nullopt;
        return *found;
    }
    bool remove(quint16 databaseId) override { return m_passwords.remove(databaseId) > 0; }

    const QHash<quint16, QString>& passwords() const { return m_passwords; }

private:
    QHash<quint16, QString> m_passwords;
};

} // namespace model
