#pragma once
// Where remembered passwords of registered databases live, keyed by the database id, so that
// no password is ever written into our own data files. Keyring back ends work asynchronously:
// every call answers later through its callback, from the event loop of `context`'s thread and
// only while `context` exists, never from inside the call. Nothing waits for an answer.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace model {

// The outcome of one call. A read that finds no entry is no error: `password` is then empty.
struct PasswordStoreResult {
    std::optional<QString> password; // a read's entry, when one is kept
    QString error;                    // why the store could not do it; empty on success
    bool ok() const { return error.isEmpty(); }
};

class PasswordStore {
public:
    using Done = std::function<void(const PasswordStoreResult&)>;

    virtual ~PasswordStore() = default;
    // `done` may be empty when the caller does not need the answer.
    virtual void read(quint16 databaseId, QObject* context, Done done) = 0;
    virtual void write(quint16 databaseId, const QString& password, QObject* context, Done done) = 0;
    virtual void remove(quint16 databaseId, QObject* context, Done done) = 0;

protected:
    // Hands `result` to `done` from context's event loop, unless context is gone by then.
    static void answerLater(QObject* context, Done done, PasswordStoreResult result)
    {
        if (!context || !done)
            return;
        QMetaObject::invokeMethod(
            context, [done = std::move(done), result = std::move(result)] { done(result); }, Qt::QueuedConnection);
    }
};

} // namespace model
