/*
 * Answers questions about the shell's process-wide state from two plain pointers, the window
 * manager and the registered databases. The pointers are not owned here, so whoever sets one must
 * clear it before the object goes. The connection helpers build on each other: IsConnected asks
 * ConnectionOf, ConnectedCount asks IsConnected, and CurrentActionInputs gathers the results. The
 * highlighter functions pass a database's quoted object names to the SQL service.
 */
#include "ShellServices.h"

#include "ExplorerService.h"
#include "SqlService.h"
#include "TjxWindowsManager.h"
#include "WindowStateFile.h"

#include "model/DatabaseConnection.h"
#include "model/ObjectCodes.h"
#include "model/Quoting.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"

namespace shell {

namespace {
WindowStateFile* windowStateFile = nullptr;
model::TjxDatabase* currentDatabase = nullptr;
} // namespace

TjxWindowsManager& WindowsManager()
{
    static TjxWindowsManager manager;
    return manager;
}

WindowStateFile* GlobalWindowStateFile()
{
    return windowStateFile;
}

void setGlobalWindowStateFile(WindowStateFile* file)
{
    windowStateFile = file;
}

model::TjxDatabase* CurrentDatabase()
{
    return currentDatabase;
}

void setCurrentDatabaseValue(model::TjxDatabase* database)
{
    currentDatabase = database;
}

model::TjxDatabase* DatabaseInUse()
{
    // The current database wins even when it is disconnected; the explorer's selection is asked
    // for only when there is none.
    if (currentDatabase)
        return currentDatabase;
    ExplorerService* explorer = explorerService();
    return explorer ? explorer->selectedDatabase() : nullptr;
}

model::DatabaseConnection* ConnectionOf(model::TjxDatabase* database)
{
    // A disconnected database gives null just as a null one does, so callers need one test for
    // both.
    return database && database->IsConnected() ? &database->connection() : nullptr;
}

bool IsConnected(model::TjxDatabase* database)
{
    const model::DatabaseConnection* connection = ConnectionOf(database);
    // Both the database and its connection object must report being connected.
    return connection && connection->IsConnected();
}

int ConnectedCount()
{
    int count = 0;
    const model::TjxRegisteredDatabases& databases = RegisteredDatabases();
    for (int i = 0; i < databases.Count(); ++i)
        count += IsConnected(&databases.Get(i)) ? 1 : 0;
    return count;
}

MainActionInputs CurrentActionInputs()
{
    return MainActionInputs{.registeredCount = RegisteredDatabases().Count(),
                            .connectedCount = ConnectedCount(),
                            .hasCurrentDatabase = DatabaseInUse() != nullptr,
                            .currentDatabaseConnected = IsConnected(DatabaseInUse())};
}

std::optional<CaptionDatabase> CaptionOf(model::TjxDatabase* database)
{
    if (!database)
        return std::nullopt;
    const model::DatabaseConnection* connection = ConnectionOf(database);
    const bool connected = connection && connection->IsConnected();
    // While disconnected there is no connection to ask, so the dialect is given as 3.
    return CaptionDatabase{.alias = database->settings().alias,
                           .connectionString = database->settings().connectionString,
                           .connected = connected,
                           .sqlDialect = connected ? connection->SQLDialect() : 3};
}

QStringList CachedObjectNames(model::TjxDatabase& database, int objectType)
{
    // The range is checked before the cast to the enum, and a disconnected database gives an empty
    // list.
    if (objectType < 0 || objectType >= model::ObjectTypeCount || !database.IsConnected())
        return QStringList();
    return database.GetObjectList(model::TjxObjectType(objectType)).names();
}

QStringList HighlighterLinks(model::TjxDatabase& database, const ObjectNamesOf& namesOf)
{
    QStringList links;
    const bool quoteReserved = database.settings().quoteReservedWords;
    const QSet<QString> reservedWords = database.reservedWords();
    // The loop relies on the enum values from Domain to Function being consecutive; their numeric
    // order is the order of the links.
    for (int type = int(model::TjxObjectType::Domain); type <= int(model::TjxObjectType::Function); ++type) {
        for (const QString& name : namesOf(database, type))
            links << model::QuoteIdentifier(name, quoteReserved, reservedWords);
    }
    return links;
}

void SetHighlighterLinks(model::TjxDatabase* database, const ObjectNamesOf& namesOf)
{
    // Without an SQL service no names are collected. A null database still sends an empty list,
    // which clears the links of the previous one.
    if (SqlService* sql = sqlService())
        sql->setHighlighterLinks(database ? HighlighterLinks(*database, namesOf) : QStringList());
}

std::optional<quint16> NextFreeDatabaseId()
{
    return RegisteredDatabases().NextFreeId();
}

} // namespace shell
