/*
 * Owns the registered databases in their display order and saves and loads them as one section of
 * marked records. Each database gets the shared password store and a problem callback before it is
 * loaded or added. Loading replaces the whole list, then repairs the ids, and only then moves old
 * passwords to the store, because remembered passwords are kept by id. The remaining queries walk
 * the list and return plain pointers, which stay valid only while the database is registered.
 */
#include "TjxRegisteredDatabases.h"

#include "DatabaseConnection.h"

#include <algorithm>
#include <set>

namespace model {

namespace {
// Announces one more record. Loading goes on at any tag but 0, so this value must not be 0.
constexpr quint16 RecordMarker = 26000;
// The id of a record read without one, until it is given a fresh id.
constexpr int MissingId = -1;
} // namespace

// Compares addresses only, so a pointer that is not in the list gives -1.
int TjxRegisteredDatabases::IndexOf(const TjxDatabase* database) const
{
    for (size_t i = 0; i < m_databases.size(); ++i) {
        if (m_databases[i].get() == database)
            return int(i);
    }
    return -1;
}

TjxDatabase* TjxRegisteredDatabases::FindById(quint16 id) const
{
    for (const auto& database : m_databases) {
        if (database->id() == id)
            return database.get();
    }
    return nullptr;
}

std::optional<quint16> TjxRegisteredDatabases::NextFreeId() const
{
    std::set<quint16> used;
    for (const auto& database : m_databases)
        used.insert(database->id());
    // The counter is an int because a quint16 would wrap from 0xFFFF to 0 and the loop would never
    // end. Ids 0, 1 and 3 in use give 2.
    for (int id = 0; id <= 0xFFFF; ++id) {
        if (!used.contains(quint16(id)))
            return quint16(id);
    }
    return std::nullopt;
}

TjxDatabase& TjxRegisteredDatabases::Add(std::unique_ptr<TjxDatabase> database)
{
    // The caller must pass a database whose id is still free, for example from NextFreeId; the
    // assertion checks this in debug builds only.
    Q_ASSERT(database && !FindById(database->id()));
    attachStore(*database);
    m_databases.push_back(std::move(database));
    return *m_databases.back();
}

void TjxRegisteredDatabases::Unregister(TjxDatabase* database)
{
    const int index = IndexOf(database);
    if (index < 0)
        return;
    // The password has to go first: the erase below destroys the database, and the caller's
    // pointer dangles afterwards.
    database->forgetPassword(m_problems.get());
    m_databases.erase(m_databases.begin() + index);
}

bool TjxRegisteredDatabases::MoveBefore(const TjxDatabase* database, const TjxDatabase* target)
{
    const int from = IndexOf(database);
    // A null target means the end of the list; a target that is not registered gives -1 and the
    // move is refused.
    const int before = target ? IndexOf(target) : Count();
    if (from < 0 || before < 0 || database == target)
        return false;
    std::unique_ptr<TjxDatabase> moved = std::move(m_databases[size_t(from)]);
    m_databases.erase(m_databases.begin() + from);
    // The erase shifts later entries down by one. Moving A before C in A, B, C, D has from 0 and
    // before 2, so A goes in at 1: B, A, C, D.
    const int to = from < before ? before - 1 : before;
    m_databases.insert(m_databases.begin() + to, std::move(moved));
    return true;
}

void TjxRegisteredDatabases::Clear()
{
    m_databases.clear();
}

void TjxRegisteredDatabases::setPasswordStore(PasswordStore* store)
{
    m_passwordStore = store;
    // Databases already in the list are switched to the new store too; later ones get it in Add or
    // LoadFromStream.
    for (const auto& database : m_databases)
        attachStore(*database);
}

void TjxRegisteredDatabases::attachStore(TjxDatabase& database)
{
    // The callback holds a plain pointer to the problem collector, which must therefore outlive
    // every call the database makes to it.
    database.setPasswordStore(m_passwordStore, [problems = m_problems.get()](const QString& message) {
        problems->add(message);
    });
}

void TjxRegisteredDatabases::SaveToStream(TaggedStream& stream)
{
    // Built aside, so that a refused record leaves the caller's stream as it was.
    TaggedStream section;
    for (const auto& database : m_databases) {
        section.WriteWord(RecordMarker);
        database->SaveToStream(section);
    }
    // The closing 0 ends the loading loop. An empty list writes nothing at all, and an empty
    // stream loads as an empty list without a warning.
    if (!m_databases.empty())
        section.WriteWord(0);
    // Passwords are flushed only after every record has been written, so an exception from a
    // record leaves them unflushed.
    for (const auto& database : m_databases)
        database->flushPassword();
    stream = section;
}

QByteArray TjxRegisteredDatabases::SaveToBytes()
{
    TaggedStream stream;
    SaveToStream(stream);
    return stream.data();
}

bool TjxRegisteredDatabases::LoadFromStream(TaggedStream& stream)
{
    Clear();
    m_warning.clear();
    if (stream.isEmpty())
        return true;
    stream.setPosition(0);
    while (stream.ReadTag() != 0) {
        auto database = std::make_unique<TjxDatabase>();
        attachStore(*database);
        // Set before reading, so that a record that brings no id is recognised by makeIdsUnique
        // and given one.
        database->settings().id = MissingId;
        try {
            database->LoadFromStream(stream);
        } catch (const StreamError& error) {
            // The record that failed is kept with whatever was read before the error and is
            // included in the number: a failure in the third record reports 3. The result is then
            // false, although the list is filled.
            m_warning = QStringLiteral("The stored registrations are damaged after %1 of them (%2); "
                                       "the rest is lost.")
                            .arg(m_databases.size() + 1)
                            .arg(QString::fromStdString(error.what()));
            m_databases.push_back(std::move(database));
            break;
        }
        m_databases.push_back(std::move(database));
    }
    makeIdsUnique();
    // Passwords found in clear in an old file move to the store now, under the final ids.
    for (const auto& database : m_databases) {
        if (database->passwordFromOldRecord())
            database->flushPassword();
    }
    return m_warning.isEmpty();
}

void TjxRegisteredDatabases::makeIdsUnique()
{
    // The first record that holds an id keeps it, and with it the remembered password stored
    // under that id; a record without an id, or with one taken before it, gets the smallest
    // free id and no remembered password, so that no two databases share one.
    std::set<int> used;
    // Renumbering waits until all records have been seen, so that a new id cannot take one that a
    // later record holds. Ids 5, -1, 5, 0 become 5, 1, 2, 0.
    std::vector<TjxDatabase*> renumbered;
    for (const auto& database : m_databases) {
        const int id = database->settings().id;
        if (id >= 0 && id <= 0xFFFF && used.insert(id).second)
            continue;
        renumbered.push_back(database.get());
    }
    int next = 0;
    for (TjxDatabase* database : renumbered) {
        while (used.contains(next))
            ++next;
        if (next > 0xFFFF) { // every id taken: the surplus record cannot be kept
            // The plain pointers in renumbered survive this erase, since only the owning pointers
            // shift; the position is looked up afresh for the same reason.
            m_databases.erase(m_databases.begin() + IndexOf(database));
            continue;
        }
        database->setId(quint16(next));
        used.insert(next);
    }
}

bool TjxRegisteredDatabases::LoadFromBytes(const QByteArray& section)
{
    TaggedStream stream(section);
    return LoadFromStream(stream);
}

// Lists each server name once, in the order of first appearance. The names serve as keys for
// GetServerDatabases, which needs the same serverNameOf to find the matching databases.
void TjxRegisteredDatabases::UpdateServerList(const ServerNameOf& serverNameOf)
{
    m_serverNames.clear();
    for (const auto& database : m_databases) {
        const QString name = serverNameOf(database->settings().connectionString);
        if (!m_serverNames.contains(name))
            m_serverNames.append(name);
    }
}

std::vector<TjxDatabase*> TjxRegisteredDatabases::GetServerDatabases(
    const QString& serverName, const ServerNameOf& serverNameOf) const
{
    std::vector<TjxDatabase*> result;
    for (const auto& database : m_databases) {
        if (serverNameOf(database->settings().connectionString) == serverName)
            result.push_back(database.get());
    }
    return result;
}

// Labels read like "Sales [sales.fdb]": the alias, then the connection string, which tells
// databases with equal aliases apart. The filter runs at the time of the call, so the entries do
// not follow later connects or disconnects.
std::vector<TjxRegisteredDatabases::DatabaseEntry>
TjxRegisteredDatabases::entriesWhere(const std::function<bool(TjxDatabase&)>& keep) const
{
    std::vector<DatabaseEntry> entries;
    for (const std::unique_ptr<TjxDatabase>& database : m_databases) {
        if (keep(*database))
            entries.push_back({database->settings().alias + QStringLiteral(" [")
                                   + database->settings().connectionString + QLatin1Char(']'),
                               database.get()});
    }
    return entries;
}

std::vector<TjxRegisteredDatabases::DatabaseEntry> TjxRegisteredDatabases::FillConnectedDatabases() const
{
    return entriesWhere([](TjxDatabase& database) { return database.IsConnected(); });
}

std::vector<TjxRegisteredDatabases::DatabaseEntry> TjxRegisteredDatabases::FillServicesDatabases() const
{
    return entriesWhere([](TjxDatabase& database) { return database.connection().ServicesAvailable(); });
}

} // namespace model
