/*
 * Ties a services wizard to one chosen database. The combo and SetDatabase both end in m_database,
 * which the step guard checks and resolveTarget turns into an endpoint and a login.
 */
#include "DatabaseServiceWizard.h"

#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoExpertTree.h"
#include "model/TjxDatabase.h"
#include "shell/ui/ShellWindowServices.h"

#include <QComboBox>
#include <QFormLayout>

namespace tools {

DatabaseServiceWizard::DatabaseServiceWizard(const QString& operation, QWidget* parent)
    : ServiceWizard(operation, parent)
{
    // No step can be left while no database is chosen.
    ExpertTree()->OnChanging = [this](int&) { return m_databases && m_databases->currentIndex() >= 0 && m_database; };
    ExpertTree()->RefusalReason = [](int) { return QStringLiteral("Choose a connected database first."); };
}

QWidget* DatabaseServiceWizard::makeDatabasePage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    m_databases = MakeDatabasesCombo(page);
    ConnectDatabaseChoice(m_databases, this, [this] { return m_database; },
                          [this](model::TjxDatabase* database) { SetDatabase(database); });
    form->addRow(QStringLiteral("&Database"), m_databases);
    return page;
}

void DatabaseServiceWizard::SetDatabase(model::TjxDatabase* database)
{
    // Set before the combo moves, so a look at the current database during the selection already
    // finds the new one.
    m_database = database;
    SelectDatabaseItem(m_databases, database);
    DatabaseChanged();
}

bool DatabaseServiceWizard::resolveTarget(ServiceEndpoint& endpoint, ServiceLogin& login, StopTarget* stop)
{
    // Needs a chosen database, as m_database is used unchecked. On failure `login` and `stop` stay
    // as the caller passed them, while `endpoint` holds the reason.
    const model::ConnectionSettings settings = m_database->connectionSettings();
    endpoint = ResolveServiceEndpoint(settings.connectionString);
    if (!endpoint.unavailableReason.isEmpty()) {
        addLine(QStringLiteral("JX: ") + operation() + QStringLiteral(" failed: ") + endpoint.unavailableReason);
        endWithoutRun();
        kito::ShowErrorMsg(endpoint.unavailableReason);
        return false;
    }
    login = ServiceLogin{endpoint.host, settings.userName, settings.password};
    if (stop)
        *stop = StopTarget{settings.connectionString, settings.userName, settings.password};
    return true;
}

} // namespace tools
