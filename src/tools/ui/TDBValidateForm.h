#pragma once
// The "Database Validation" wizard: validation, sweep or repair of a registered database with
// the server's report in the memo or a log file. A database the program has connected is
// disconnected first when the user agrees: the server validates only a database nobody else
// has open. It opens with "Validate Database" ticked; a combination the server would refuse is
// named under the boxes and refused at "&Validate" with the reason, before anything is sent. A
// completed run says what it checked. A running repair cannot be stopped.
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
    void showOptionsProblem();
    void startValidation(const ValidationOptions& options);

    QCheckBox* m_limbo = nullptr;
    QCheckBox* m_check = nullptr;
    QCheckBox* m_ignoreChecksum = nullptr;
    QCheckBox* m_killShadows = nullptr;
    QCheckBox* m_mend = nullptr;
    QCheckBox* m_sweep = nullptr;
    QCheckBox* m_validate = nullptr;
    QCheckBox* m_full = nullptr;
    QPushButton* m_limboList = nullptr;
    QLabel* m_problem = nullptr;
    int m_runStep = 2;
    ValidationOptions m_runOptions;
};

void ShowValidateDialog(model::TjxDatabase* database);

} // namespace tools
