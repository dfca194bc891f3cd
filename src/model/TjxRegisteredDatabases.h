#pragma once
// The one list of registered databases, in registration order; it owns every TjxDatabase and
// stores them as the registrations section. Ids stay unique within the list. Passwords go
// to the password store given here, never into the section. UI thread only.
#include "PasswordProblems.h"
#include "TjxDatabase.h"

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace model {

class PasswordStore;

class TjxRegisteredDatabases {
public:
    // clientVersion: 6 when the client library reports major version 6 or later, else 5.
    explicit TjxRegisteredDatabases(int clientVersion = 6) : m_clientVersion(clientVersion) {}
    TjxRegisteredDatabases(const TjxRegisteredDatabases&) = delete;
    TjxRegisteredDatabases& operator=(const TjxRegisteredDatabases&) = delete;

    int clientVersion() const { return m_clientVersion; }
    int Count() const { return int(m_databases.size()); }
    TjxDatabase& Get(int index) const { return *m_databases.at(size_t(index)); }
    int IndexOf(const TjxDatabase* database) const;
    TjxDatabase* FindById(quint16 id) const;
    // The smallest id, counting from 0, that no registration has; nothing when all are taken.
    std::optional<quint16> NextFreeId() const;

    // Appends a registration; its id must be free (see NextFreeId).
    TjxDatabase& Add(std::unique_ptr<TjxDatabase> database);
    // Removes and frees a registration, and forgets its remembered password.
    void Unregister(TjxDatabase* database);
    void Clear();
    // Moves a registration in front of another (to the end for a null target); false when
    // either is not registered here.
    bool MoveBefore(const TjxDatabase* database, const TjxDatabase* target);

    // Not owned; may be null, and then no password is remembered.
    void setPasswordStore(PasswordStore* store);
    // Receives, gathered into one text, what the user must be told when the store fails.
    void setPasswordProblemHandler(PasswordProblems::Handler handler) { m_problems->setHandler(std::move(handler)); }

    // Writes the section: every registration behind its marker 26000, then 0; an empty list
    // gives no bytes. Passwords set since the last save go to the password store. Throws
    // StreamError for a record that a 16-bit count cannot hold; the stream is then unchanged.
    void SaveToStream(TaggedStream& stream);
    QByteArray SaveToBytes();
    // Replaces the list by the section's registrations. Ids come out unique: a record without
    // an id, or with an id an earlier record holds, gets the smallest free one (and no
    // remembered password of another record). A passworded old record hands its password to
    // the store under its final id. A record cut short keeps what was read, the list ends there,
    // and the answer is false (warning() says so). A password found in clear stays in memory for
    // the session whether or not the store takes it; a refusal is reported.
    bool LoadFromStream(TaggedStream& stream);
    bool LoadFromBytes(const QByteArray& section);
    QString warning() const { return m_warning; }

    // Server names are taken from the connection strings by the caller's parser.
    using ServerNameOf = std::function<QString(const QString& connectionString)>;
    void UpdateServerList(const ServerNameOf& serverNameOf);
    const QStringList& ServerNames() const { return m_serverNames; }
    std::vector<TjxDatabase*> GetServerDatabases(const QString& serverName,
                                                 const ServerNameOf& serverNameOf) const;

    // An entry of a dialog's database list: "alias [connection string]" and its database.
    struct DatabaseEntry {
        QString caption;
        TjxDatabase* database = nullptr;
        bool operator==(const DatabaseEntry&) const = default;
    };
    // The connected databases, in registration order.
    std::vector<DatabaseEntry> FillConnectedDatabases() const;
    // The databases whose server answers the services probe (a failed probe is not repeated).
    std::vector<DatabaseEntry> FillServicesDatabases() const;

private:
    void attachStore(TjxDatabase& database);
    void makeIdsUnique();
    std::vector<DatabaseEntry> entriesWhere(const std::function<bool(TjxDatabase&)>& keep) const;

    int m_clientVersion;
    std::vector<std::unique_ptr<TjxDatabase>> m_databases;
    QStringList m_serverNames;
    PasswordStore* m_passwordStore = nullptr;
    std::unique_ptr<PasswordProblems> m_problems = std::make_unique<PasswordProblems>();
    QString m_warning;
};

} // namespace model
