#pragma once
// The registered databases that the services dialogs (backup, restore, statistics, validation)
// offer: those whose services manager answers. The probe attaches to the services manager of
// each database once; a failed probe is remembered by the connection. UI thread only.
#include <QString>
#include <vector>

namespace model {

class TjxDatabase;
class TjxRegisteredDatabases;

struct ServicesDatabaseItem {
    // The alias + " [" + the connection string + "]".
    QString caption;
    TjxDatabase* database = nullptr;
};

// In list order, every registered database that passes the services probe.
std::vector<ServicesDatabaseItem> FillServicesDatabases(const TjxRegisteredDatabases& databases);

} // namespace model
