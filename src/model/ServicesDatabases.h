#pragma once
// The registered databases that the services dialogs (backup, restore, statistics, validation)
// offer: those whose services manager answers, and those whose login is not known yet. The probe
// attaches to the services manager of each database once; a failed probe is remembered by the
// connection. UI thread only.
#include <QString>
#include <vector>

namespace model {

class TjxDatabase;
class TjxRegisteredDatabases;

struct ServicesDatabaseItem {
    // The alias + " [" + the connection string + "]".
    QString caption;
    TjxDatabase* database = nullptr;
    // Its password is not known yet: the probe waits for the login asked when it is chosen.
    bool loginFirst = false;
};

// In list order, every registered database that passes the services probe or waits for its login.
std::vector<ServicesDatabaseItem> FillServicesDatabases(const TjxRegisteredDatabases& databases);

} // namespace model
