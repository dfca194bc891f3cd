#pragma once
// The "Restore Database" wizard: backup files (one or more volumes) into a new database file or
// over a registered database, with the server's verbose output in the memo or a log file. A
// running restore cannot be stopped: its target stays shut down until the server ends.
#include "ServiceWizard.h"
#include "tools/ServiceRequests.h"

class QRadioButton;

namespace model {
class TjxDatabase;
}

namespace tools {

class TBackRestFilesFrame;

class TRestoreDBForm : public ServiceWizard {
    Q_OBJECT
public:
    explicit TRestoreDBForm(QWidget* parent = nullptr);

    // Sets the database and selects its item; `copyLogin` also copies its user name and password.
    void SetDatabase(model::TjxDatabase* database, bool copyLogin);
    model::TjxDatabase* Database() const { return m_database; }
    QComboBox* DatabasesCombo() const { return m_databases; }
    QLineEdit* FileNameE() const { return m_fileName; }
    QLineEdit* UserNameE() const { return m_userName; }
    QLineEdit* PasswordE() const { return m_password; }
    QComboBox* PageSizeCombo() const { return m_pageSize; }
    TBackRestFilesFrame* Files() const { return m_files; }
    void SetIntoExisting(bool existing);
    RestoreOptions Options() const;
    // The target as typed or registered.
    QString TargetText() const;
    void RestoreClick();

protected:
    void UpdateActions() override;
    QString StopUnavailableReason() const override;
    void RunEnded(ServiceRunner::Outcome outcome, const QString& message) override;

private:
    QWidget* makeFilePage();
    QWidget* makeOptionsPage();
    void runRestore();

    model::TjxDatabase* m_database = nullptr;
    QRadioButton* m_intoNew = nullptr;
    QRadioButton* m_intoExisting = nullptr;
    QLabel* m_into = nullptr;
    QComboBox* m_databases = nullptr;
    QWidget* m_fileNameRow = nullptr;
    QLineEdit* m_fileName = nullptr;
    QLineEdit* m_userName = nullptr;
    QLineEdit* m_password = nullptr;
    TBackRestFilesFrame* m_files = nullptr;
    QCheckBox* m_deactivateIndexes = nullptr;
    QCheckBox* m_noShadow = nullptr;
    QCheckBox* m_noValidity = nullptr;
    QCheckBox* m_commitAfterTable = nullptr;
    QCheckBox* m_replaceExisting = nullptr;
    QCheckBox* m_useAllSpace = nullptr;
    QComboBox* m_pageSize = nullptr;
    QString m_serverCaption;
    int m_runStep = 2;
};

void ShowRestoreDialog(model::TjxDatabase* database);

} // namespace tools
