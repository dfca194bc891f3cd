#pragma once
// The "Database Statistic" wizard: the server's statistics report of a registered database,
// whole or up to a chosen part, read line by line into the memo. A run can be stopped.
#include "DatabaseServiceWizard.h"
#include "tools/ServiceRequests.h"

class QButtonGroup;

namespace tools {

class TDBStatisticForm : public DatabaseServiceWizard {
    Q_OBJECT
public:
    explicit TDBStatisticForm(QWidget* parent = nullptr);

    StatisticsChoice Choice() const;
    void SetChoice(StatisticsChoice choice);
    bool CanRetrieve() const;
    // The "&Get Statistic" action.
    void RetrieveClick();

protected:
    void UpdateActions() override;

private:
    QWidget* makeOptionsPage();

    QButtonGroup* m_options = nullptr;
    int m_runStep = 2;
};

void ShowStatisticsDialog(model::TjxDatabase* database);

} // namespace tools
