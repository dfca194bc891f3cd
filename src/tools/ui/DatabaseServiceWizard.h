#pragma once
// A services wizard on one registered database: the "Select Database" step with the database
// combo (the databases that answer the services probe), a step list that cannot be left while
// no database is chosen, and the services manager and login of the chosen database.
#include "ServiceWizard.h"
#include "tools/ServiceEndpoint.h"

namespace model {
class TjxDatabase;
}

namespace tools {

class DatabaseServiceWizard : public ServiceWizard {
    Q_OBJECT
public:
    DatabaseServiceWizard(const QString& operation, QWidget* parent = nullptr);

    // Sets the database and selects its item (none when it is not in the combo).
    void SetDatabase(model::TjxDatabase* database);
    model::TjxDatabase* Database() const { return m_database; }
    QComboBox* DatabasesCombo() const { return m_databases; }

protected:
    QWidget* makeDatabasePage();
    // Where the chosen database's requests go, with its registration's login; false (after the
    // failure line and an error box) when its services manager cannot be reached from here.
    bool resolveTarget(ServiceEndpoint& endpoint, ServiceLogin& login, StopTarget* stop = nullptr);
    virtual void DatabaseChanged() { UpdateActions(); }

private:
    model::TjxDatabase* m_database = nullptr;
    QComboBox* m_databases = nullptr;
};

} // namespace tools
