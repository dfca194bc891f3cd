/*
 * Lists a database's limbo transactions and commits or rolls back the selected ones through the
 * services runner. Refresh and ResolveChosen both get path and login from target and start one
 * request at a time; the answers come back through the runner's signals, to ShowList for the items
 * and to onFinished for the outcome. m_listing tells onFinished which kind of request has ended,
 * so it must be set before each start. A successful repair leads to a new listing.
 */
#include "TLimboTransactionsForm.h"

#include "kito/ui/MessageBoxes.h"
#include "model/TjxDatabase.h"
#include "tools/ServiceEndpoint.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tools {

TLimboTransactionsForm::TLimboTransactionsForm(model::TjxDatabase* database, QWidget* parent)
    : QDialog(parent)
    , m_database(database)
{
    setObjectName(QStringLiteral("LimboTransactionsForm"));
    // A null database is allowed: the title then has no alias, Refresh stays disabled and target
    // answers false.
    setWindowTitle(QStringLiteral("Limbo Transactions") + (database ? QStringLiteral(" - ") + database->settings().alias : QString()));
    resize(640, 320);
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvLimbo"));
    m_list->setHeaderLabels({QStringLiteral("Transaction"), QStringLiteral("Multi-database"), QStringLiteral("Advice"),
                             QStringLiteral("Host site"), QStringLiteral("State"), QStringLiteral("Remote site"),
                             QStringLiteral("Database path")});
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setRootIsDecorated(false);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_list, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lStatus"));
    layout->addWidget(m_status);
    auto* buttons = new QDialogButtonBox(this);
    m_refresh = buttons->addButton(QStringLiteral("&Refresh"), QDialogButtonBox::ActionRole);
    m_commit = buttons->addButton(QStringLiteral("&Commit"), QDialogButtonBox::ActionRole);
    m_rollback = buttons->addButton(QStringLiteral("R&ollback"), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(m_refresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(m_commit, &QPushButton::clicked, this, [this] { ResolveChosen(LimboAction::Commit); });
    connect(m_rollback, &QPushButton::clicked, this, [this] { ResolveChosen(LimboAction::Rollback); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &TLimboTransactionsForm::updateButtons);
    connect(&m_runner, &ServiceRunner::limboListRead, this, &TLimboTransactionsForm::ShowList);
    connect(&m_runner, &ServiceRunner::finished, this, &TLimboTransactionsForm::onFinished);
    updateButtons();
}

// Fills both arguments only when it answers true. An unavailable service is shown in the status
// line and in a message box; a missing database fails without a message.
bool TLimboTransactionsForm::target(QString& databasePath, ServiceLogin& login)
{
    if (!m_database)
        return false;
    const model::ConnectionSettings settings = m_database->connectionSettings();
    const ServiceEndpoint endpoint = ResolveServiceEndpoint(settings.connectionString);
    if (!endpoint.unavailableReason.isEmpty()) {
        m_status->setText(endpoint.unavailableReason);
        kito::ShowErrorMsg(endpoint.unavailableReason);
        return false;
    }
    databasePath = endpoint.databasePath;
    login = ServiceLogin{endpoint.host, settings.userName, settings.password};
    return true;
}

bool TLimboTransactionsForm::Refresh()
{
    QString path;
    ServiceLogin login;
    // The runner is tested first, so a call during a run returns quietly and does not resolve the
    // target or raise its error box.
    if (m_runner.isRunning() || !target(path, login))
        return false;
    m_listing = true;
    m_status->setText(QStringLiteral("Reading the limbo transactions..."));
    const bool started = m_runner.startLimboList(login, LimboListRequest(path));
    // Must follow the start: the buttons are greyed from the runner's running state.
    updateButtons();
    return started;
}

// Rows and transactions are counted differently. Transaction 12 with two partners and transaction
// 15 with none give three rows, two of them with id 12, while the status line says 2.
void TLimboTransactionsForm::ShowList(const fb::LimboList& list)
{
    m_list->clear();
    for (const fb::LimboTransaction& transaction : list.transactions) {
        // One row per partner; a transaction without partner items gets one row of its own.
        const QList<fb::LimboPartner> partners =
            transaction.partners.isEmpty() ? QList<fb::LimboPartner>{fb::LimboPartner{}} : transaction.partners;
        for (const fb::LimboPartner& partner : partners) {
            auto* item = new QTreeWidgetItem(m_list);
            item->setText(0, QString::number(transaction.id));
            item->setData(0, Qt::UserRole, QVariant::fromValue(transaction.id));
            item->setText(1, transaction.multiDatabase ? QStringLiteral("Yes") : QStringLiteral("No"));
            item->setText(2, LimboAdviceText(transaction.advice));
            item->setText(3, partner.hostSite);
            item->setText(4, transaction.partners.isEmpty() ? QString() : LimboStateText(partner.state));
            item->setText(5, partner.remoteSite);
            item->setText(6, partner.databasePath);
        }
    }
    m_status->setText(list.transactions.isEmpty() ? QStringLiteral("No limbo transactions found.")
                                                   : QStringLiteral("%1 limbo transaction(s).").arg(list.transactions.size()));
    updateButtons();
}

// Several rows can carry one id, so repeats are dropped: with both rows of 12 and the row of 15
// selected the result is 12 and 15. The count in the question and the ids in the request are thus
// transactions, not rows.
QList<quint64> TLimboTransactionsForm::ChosenIds() const
{
    QList<quint64> ids;
    for (const QTreeWidgetItem* item : m_list->selectedItems()) {
        const quint64 id = item->data(0, Qt::UserRole).toULongLong();
        if (!ids.contains(id))
            ids << id;
    }
    return ids;
}

void TLimboTransactionsForm::ResolveChosen(LimboAction action)
{
    // Taken before the question, so the request covers exactly the transactions the user was asked
    // about.
    const QList<quint64> ids = ChosenIds();
    QString path;
    ServiceLogin login;
    if (ids.isEmpty() || m_runner.isRunning())
        return;
    const QString verb = action == LimboAction::Commit ? QStringLiteral("Commit") : QStringLiteral("Roll back");
    if (!kito::AskYesNo(QStringLiteral("%1 %2 limbo transaction(s)?").arg(verb).arg(ids.size())))
        return;
    if (!target(path, login))
        return;
    // Marks the request as a repair, which makes onFinished read the list again when it completes.
    m_listing = false;
    m_status->setText(action == LimboAction::Commit ? QStringLiteral("Committing...") : QStringLiteral("Rolling back..."));
    m_runner.start(login, LimboRepairRequest(path, ids, action));
    updateButtons();
}

void TLimboTransactionsForm::onFinished(ServiceRunner::Outcome outcome, const QString& message)
{
    const bool ok = outcome == ServiceRunner::Outcome::Completed;
    // Copied first, because the message box and the receivers of requestFinished run before the
    // last test and could start another request that changes m_listing.
    const bool wasListing = m_listing;
    updateButtons();
    if (!ok) {
        m_status->setText(message);
        kito::ShowErrorMsg(message);
    }
    emit requestFinished(ok, message);
    // A commit or rollback changes the list: it is read again.
    if (ok && !wasListing)
        Refresh();
}

// Has to be called after each change of the runner's state or of the selection. Commit and
// Rollback need a selected row, while Refresh needs only a database.
void TLimboTransactionsForm::updateButtons()
{
    const bool idle = !m_runner.isRunning();
    const bool chosen = !m_list->selectedItems().isEmpty();
    m_refresh->setEnabled(idle && m_database);
    m_commit->setEnabled(idle && chosen);
    m_rollback->setEnabled(idle && chosen);
}

} // namespace tools
