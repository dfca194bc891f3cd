#pragma once
// Where remembered passwords of registered databases live, keyed by the database id, so that
// no password is ever written into our own data files. A store that cannot keep a password
// answers false and the password is simply asked for at connect time.
#include <QString>
#include <optional>

namespace model {

class PasswordStore {
public:
    virtual ~PasswordStore() = default;
    virtual bool store(quint16 databaseId, const QString& password) = 0;
    // The remembered password, or nothing when none is kept (or the store cannot be reached).
    virtual std::optional<QString> load(quint16 databaseId) = 0;
    virtual bool remove(quint16 databaseId) = 0;
};

} // namespace model
