#include "ServicesDatabases.h"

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
        if (!database.connection().ServicesAvailable())
            continue;
        const ConnectionSettings settings = database.connectionSettings();
        items.push_back({settings.alias + QStringLiteral(" [") + settings.connectionString + QLatin1Char(']'),
                         &database});
    }
    return items;
}

} // namespace model
