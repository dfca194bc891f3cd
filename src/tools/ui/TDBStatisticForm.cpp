/*
 * Builds a three-step statistics wizard on the pages, output and run control inherited from
 * DatabaseServiceWizard. RetrieveClick takes the chosen database and the part picked on the
 * options page, resolves the server target and hands a StatisticsRequest to startRun. The radio
 * buttons are numbered with the StatisticsChoice values, so makeOptionsPage, Choice and SetChoice
 * depend on the same numbers.
 */
#include "TDBStatisticForm.h"

#include "ShowDatabaseDialog.h"

#include "shell/ui/HelpContexts.h"
#include "shell/ui/ShellWindowServices.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tools {

TDBStatisticForm::TDBStatisticForm(QWidget* parent)
    : DatabaseServiceWizard(QStringLiteral("Statistics"), parent)
{
    setObjectName(QStringLiteral("DBStatisticForm"));
    shell::SetHelpContext(this, 970);
    setWindowTitle(QStringLiteral("Database Statistic"));
    resize(640, 460);
    AddStep(QStringLiteral("Select Database"), makeDatabasePage());
    AddStep(QStringLiteral("Statistic Options"), makeOptionsPage());
    m_runStep = AddStep(QStringLiteral("Show Statistic"), makeRunPage(QString()));
    FinishB()->setText(QStringLiteral("&Get Statistic"));
    connect(FinishB(), &QPushButton::clicked, this, &TDBStatisticForm::RetrieveClick);
    SetStepIndex(0);
    UpdateActions();
}

QWidget* TDBStatisticForm::makeOptionsPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // The server refuses the log pages part, so it is not offered.
    const QList<QPair<QString, int>> items{
        {QStringLiteral("Retrieve all statistic"), int(StatisticsChoice::All)},
        {QStringLiteral("Stop retrieving after header page statistic"), int(StatisticsChoice::HeaderPages)},
        {QStringLiteral("Stop retrieving after user indexes statistic"), int(StatisticsChoice::IndexPages)},
        {QStringLiteral("Stop retrieving after data tables statistic"), int(StatisticsChoice::DataPages)},
        {QStringLiteral("Stop retrieving after system tables and indexes statistic"),
         int(StatisticsChoice::SystemRelations)}};
    layout->addWidget(MakeRadioGroup(QStringLiteral(" Options "), items, &m_options, page));
    layout->addStretch();
    return page;
}

StatisticsChoice TDBStatisticForm::Choice() const
{
    // checkedId is -1 while no button is checked; qMax turns that into 0, so the cast does not get
    // a negative number.
    return static_cast<StatisticsChoice>(qMax(0, m_options->checkedId()));
}

void TDBStatisticForm::SetChoice(StatisticsChoice choice)
{
    // A choice the page does not offer has no button: the lookup gives null and the selection
    // stays as it was.
    if (QAbstractButton* button = m_options->button(int(choice)))
        button->setChecked(true);
}

bool TDBStatisticForm::CanRetrieve() const
{
    // The combo offers only databases whose services answered; a login the services manager
    // refuses now is reported by the run itself, with the server's message, never by a button
    // that silently stays grey.
    return Database() && !isRunning();
}

void TDBStatisticForm::UpdateActions()
{
    if (FinishB() && DatabasesCombo())
        FinishB()->setEnabled(CanRetrieve());
}

void TDBStatisticForm::RetrieveClick()
{
    // Checked again because the method is public and can be called without going through the
    // button.
    if (!CanRetrieve())
        return;
    OutputM()->clear();
    SetStepIndex(m_runStep);
    ServiceEndpoint endpoint;
    ServiceLogin login;
    StopTarget stop;
    // Output begins before the target is resolved, so the path is worked out here instead of being
    // read from the still unfilled endpoint. The result is not tested: unlike a validation, a
    // retrieval goes on whatever beginOutput answers.
    beginOutput(LogFilePolicy::AnnounceAndGoOn,
                {ResolveServiceEndpoint(Database()->connectionSettings().connectionString).databasePath});
    if (!resolveTarget(endpoint, login, &stop))
        return;
    // The stop target filled in by resolveTarget goes along with the request; validation passes
    // null in its place.
    startRun(login, StatisticsRequest(endpoint.databasePath, Choice()), &stop);
}

void ShowStatisticsDialog(model::TjxDatabase* database)
{
    ShowDatabaseDialog<TDBStatisticForm>(database);
}

} // namespace tools
