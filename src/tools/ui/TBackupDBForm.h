#pragma once
// The "Backup Database" wizard: a registered database that answers the services probe, the
// backup file (as the server sees it), the options, then the run with the server's verbose
// output in the memo or a log file. A backup can be stopped.
#include "ServiceWizard.h"
#include "tools/ServiceRequests.h"

namespace model {
class TjxDatabase;
}

namespace tools {

class TBackupDBForm : public ServiceWizard {
    Q_OBJECT
public:
    explicit TBackupDBForm(QWidget* parent = nullptr);

    void SetDatabase(model::TjxDatabase* database);
    model::TjxDatabase* Database() const { return m_database; }
    QComboBox* DatabasesCombo() const { return m_databases; }
    QLineEdit* FileNameE() const { return m_fileName; }
    BackupOptions Options() const;
    // The "&Backup" action: runs when its rule allows.
    void BackupClick();
    bool CanBackup() const;
    // What keeps "&Backup" disabled, empty when it can run (a run under way aside). The run
    // page says it until the first run, in place of the line that all is set.
    QString MissingForBackup() const;

protected:
    void UpdateActions() override;

private:
    QWidget* makeFilePage();
    QWidget* makeOptionsPage();

    model::TjxDatabase* m_database = nullptr;
    QComboBox* m_databases = nullptr;
    QLineEdit* m_fileName = nullptr;
    QCheckBox* m_ignoreChecksums = nullptr;
    QCheckBox* m_ignoreLimbo = nullptr;
    QCheckBox* m_metadataOnly = nullptr;
    QCheckBox* m_garbage = nullptr;
    QCheckBox* m_oldMetadata = nullptr;
    QCheckBox* m_convertToTables = nullptr;
    QComboBox* m_format = nullptr;
    int m_runStep = 2;
    bool m_runBegun = false;
};

// Shows the wizard for the database, or for the one selected in the explorer (else the current
// one) when none is given.
void ShowBackupDialog(model::TjxDatabase* database);

} // namespace tools
