#pragma once
// The "Database Validation" wizard: validation, sweep or repair of a registered database with
// the server's report in the memo or a log file. A database the program has connected is
// disconnected first when the user agrees: the server validates only a database nobody else
// has open. A completed run says what it checked; a combination the server refuses ends the
// run with its message in the results and an error box. A running repair cannot be stopped.
#include "DatabaseServiceWizard.h"
#include "tools/ServiceRequests.h"

namespace tools {

class TLimboTransactionsForm;

class TDBValidateForm : public DatabaseServiceWizard {
    Q_OBJECT
public:
    explicit TDBValidateForm(QWidget* parent = nullptr);

    ValidationOptions Options() const;
    void SetOptions(const ValidationOptions& options);
    // The "&Validate" action: nothing without a chosen database.
    void ValidateClick();
    // "Limbo &List...": the limbo list window of the chosen database, reading its list.
    TLimboTransactionsForm* ShowLimboList();

protected:
    void UpdateActions() override;
    // A completed run reports what it checked and what the server found.
    void RunEnded(ServiceRunner::Outcome outcome, const QString& message) override;
    QString StopUnavailableReason() const override;

private:
    QWidget* makeOptionsPage();

    QCheckBox* m_limbo = nullptr;
    QCheckBox* m_check = nullptr;
    QCheckBox* m_ignoreChecksum = nullptr;
    QCheckBox* m_killShadows = nullptr;
    QCheckBox* m_mend = nullptr;
    QCheckBox* m_sweep = nullptr;
    QCheckBox* m_validate = nullptr;
    QCheckBox* m_full = nullptr;
    QPushButton* m_limboList = nullptr;
    int m_runStep = 2;
    ValidationOptions m_runOptions;
};

void ShowValidateDialog(model::TjxDatabase* database);

} // namespace tools
