#pragma once
// The limbo transactions of one registered database, listed through the services manager, with
// commit or rollback of the chosen ones (the services' repair actions). Each request runs on
// the window's ServiceRunner; after a commit or rollback the list is read again.
#include "fb/LimboTransaction.h"
#include "tools/LimboText.h"
#include "tools/ServiceRunner.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace model {
class TjxDatabase;
}

namespace tools {

class TLimboTransactionsForm : public QDialog {
    Q_OBJECT
public:
    explicit TLimboTransactionsForm(model::TjxDatabase* database, QWidget* parent = nullptr);

    QTreeWidget* LimboList() const { return m_list; }
    QPushButton* RefreshB() const { return m_refresh; }
    QPushButton* CommitB() const { return m_commit; }
    QPushButton* RollbackB() const { return m_rollback; }
    QLabel* StatusLabel() const { return m_status; }
    bool isRunning() const { return m_runner.isRunning(); }

    // Reads the list again; false when the database's services manager cannot be reached.
    bool Refresh();
    void ShowList(const fb::LimboList& list);
    QList<quint64> ChosenIds() const;
    // Asks, then commits or rolls back the chosen transactions.
    void ResolveChosen(LimboAction action);

signals:
    // A listing or a repair has ended; `ok` false with the server's message.
    void requestFinished(bool ok, const QString& message);

private:
    bool target(QString& databasePath, ServiceLogin& login);
    void onFinished(ServiceRunner::Outcome outcome, const QString& message);
    void updateButtons();

    model::TjxDatabase* m_database;
    ServiceRunner m_runner;
    bool m_listing = false;
    QTreeWidget* m_list = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_commit = nullptr;
    QPushButton* m_rollback = nullptr;
};

} // namespace tools
