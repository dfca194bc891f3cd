#pragma once
// Remembered passwords in the desktop keyring (Secret Service or KWallet through QtKeychain),
// one entry per database id under the service name. The keyring jobs run on one worker thread
// with its own event loop, shared by every store of the process (QtKeychain runs all jobs of a
// process through one queue, bound to the thread that used it first). Answers come back to the
// caller's thread as queued calls, so no thread ever waits for the keyring. Without a keyring
// every call answers with the keyring's reason, and no password is kept anywhere else.
#include "PasswordStore.h"

namespace model {

class KeychainPasswordStore : public PasswordStore {
public:
    explicit KeychainPasswordStore(QString service = QStringLiteral("Orvandale"));

    void read(quint16 databaseId, QObject* context, Done done) override;
    void write(quint16 databaseId, const QString& password, QObject* context, Done done) override;
    void remove(quint16 databaseId, QObject* context, Done done) override;

    // Gives the jobs in flight up to `timeoutMs` to end (so a password written at quit is not
    // lost), then stops the keyring thread for good: later calls answer that the keyring is
    // closed. Runs by itself when the application object goes.
    static void finish(int timeoutMs = 5000);

private:
    enum class Operation { Read, Write, Remove };
    void run(Operation operation, quint16 databaseId, const QString& password, QObject* context, Done done);

    QString m_service;
};

} // namespace model
