/*
 * Lists the connected databases by trying ids upwards, as the host is asked for a count and not
 * for the ids.
 */
#include "datagen/core/GeneratorHost.h"

namespace datagen {

namespace {

// Database ids are 16-bit.
constexpr int HighestDatabaseId = 0xFFFF;

} // namespace

std::vector<DatabaseChoice> connectedDatabases(GeneratorHost& host)
{
    std::vector<DatabaseChoice> choices;
    const int registered = host.databaseCount();
    int seen = 0;
    for (int id = 0; id <= HighestDatabaseId && seen < registered; ++id) {
        const std::optional<QString> alias = host.databaseAlias(id);
        if (!alias)
            continue;
        // Counted before the connection test: with ids 0, 4 and 7 registered the scan ends after
        // 7, even if 4 is not connected.
        ++seen;
        if (host.isConnected(id))
            choices.push_back({id, *alias + QStringLiteral(" [") + host.databaseFile(id) + QLatin1Char(']')});
    }
    return choices;
}

} // namespace datagen
