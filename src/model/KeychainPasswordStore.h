#pragma once
// Remembered passwords in the desktop keyring (Secret Service or KWallet through QtKeychain),
// one entry per database id under the service name. Each call waits for its keyring job in a
// local event loop, so it must run on the UI thread. Without a keyring every call answers
// false or nothing, and no password is kept anywhere else.
#include "PasswordStore.h"

namespace model {

class KeychainPasswordStore : public PasswordStore {
public:
    explicit KeychainPasswordStore(QString service = QStringLiteral("Orvandale"));

    bool store(quint16 databaseId, const QString& password) override;
    std::optional<QString> load(quint16 databaseId) override;
    bool remove(quint16 databaseId) override;

    // The keyring's last error text, for the log; empty after a successful call.
    QString lastError() const { return m_lastError; }

private:
    QString keyOf(quint16 databaseId) const;

    QString m_service;
    QString m_lastError;
};

} // namespace model
