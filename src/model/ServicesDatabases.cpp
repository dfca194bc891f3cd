#include "ServicesDatabases.h"

#include "DatabaseLogin.h"
#include "TjxDatabase.h"
#include "TjxRegisteredDatabases.h"

namespace model {

std::vector<ServicesDatabaseItem> FillServicesDatabases(const TjxRegisteredDatabases& databases)
{
    std::vector<ServicesDatabaseItem> items;
    for (int i = 0; i < databases.Count(); ++i) {
        TjxDatabase& database = databases.Get(i);
        // A database that is not connected probes with its registration as it stands now.
        if (!database.IsConnected())
            database.connection().setSettings(database.connectionSettings());
        // A database whose login is not known yet (passwords are kept only while the program
        // runs) would be refused for that alone: it is offered, and its login asked when chosen.
        const bool loginFirst = !database.IsConnected() && !LoginReady(database);
        if (!database.connection().ServicesAvailable() && !loginFirst)
            continue;
        const ConnectionSettings settings = database.connectionSettings();
        items.push_back({settings.alias + QStringLiteral(" [") + settings.connectionString + QLatin1Char(']'),
                         &database, loginFirst});
    }
    return items;
}

} // namespace model
