#include "TAlertEventManagerForm.h"

#include "fb/FbError.h"
#include "kito/ui/MessageBoxes.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "shell/ui/ShellWindowServices.h"
#include "tools/EventAlerts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tools {

TAlertEventManagerForm::TAlertEventManagerForm(QWidget* parent) : shell::TjxDialogForm(parent)
{
    setWindowTitle(QStringLiteral("Alert Events Manager"));
    m_databases = new QComboBox(this);
    m_databases->setObjectName(QStringLiteral("cbDatabases"));
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("EventsP"));
    m_grid = new QTableWidget(MaxWatchedEvents, 1, m_panel);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Events")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_registered = new QCheckBox(QStringLiteral("&Registered"), m_panel);
    m_registered->setObjectName(QStringLiteral("RegisteredCB"));
    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(new QLabel(QStringLiteral("Events"), m_panel));
    panelLayout->addWidget(m_grid, 1);
    panelLayout->addWidget(m_registered);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (apply())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Database"), this));
    layout->addWidget(m_databases);
    layout->addWidget(m_panel, 1);
    layout->addWidget(buttons);
    resize(360, 520);
    connect(m_databases, &QComboBox::currentIndexChanged, this, &TAlertEventManagerForm::LoadEvents);
}

model::TjxDatabase* TAlertEventManagerForm::database() const
{
    return shell::DatabaseOfComboItem(m_databases, m_databases->currentIndex());
}

void TAlertEventManagerForm::prepare(model::TjxDatabase* current)
{
    const QSignalBlocker blocker(m_databases);
    m_databases->clear();
    for (const auto& entry : shell::RegisteredDatabases().FillConnectedDatabases())
        shell::AddDatabaseToCombo(m_databases, entry.caption, entry.database);
    shell::SelectDatabaseInCombo(m_databases, current);
    LoadEvents();
}

void TAlertEventManagerForm::LoadEvents()
{
    m_registered->setChecked(false);
    for (int row = 0; row < MaxWatchedEvents; ++row)
        m_grid->setItem(row, 0, new QTableWidgetItem);
    model::TjxDatabase* chosen = database();
    m_panel->setEnabled(chosen && chosen->IsConnected());
    if (!chosen)
        return;
    const QStringList names = chosen->settings().eventNames;
    for (int row = 0; row < std::min<int>(int(names.size()), MaxWatchedEvents); ++row)
        m_grid->item(row, 0)->setText(names.at(row));
    m_registered->setChecked(chosen->settings().eventsRegistered);
}

bool TAlertEventManagerForm::apply()
{
    model::TjxDatabase* chosen = database();
    if (!chosen)
        return true;
    QStringList cells;
    for (int row = 0; row < MaxWatchedEvents; ++row)
        cells << (m_grid->item(row, 0) ? m_grid->item(row, 0)->text() : QString());
    const QStringList names = EventNamesFromCells(cells);
    try {
        ApplyEventAlerts(*chosen, names, EventsSwitch(m_registered->isChecked(), names));
    } catch (const fb::FbError& error) {
        kito::ShowErrorMsg(QStringLiteral("The server refused the events: ") + error.message());
        return false;
    }
    return true;
}

bool TAlertEventManagerForm::Run(model::TjxDatabase* current)
{
    if (!current)
        return false;
    TAlertEventManagerForm form;
    form.prepare(current);
    return form.exec() == QDialog::Accepted;
}

} // namespace tools
