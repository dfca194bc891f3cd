#include "TAlertEventManagerForm.h"

#include "fb/FbError.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoImageComboBox.h"
#include "kito/ui/TkitoStringGrid.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "shell/ui/ShellWindowServices.h"
#include "tools/EventAlerts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tools {

TAlertEventManagerForm::TAlertEventManagerForm(QWidget* parent) : shell::TjxDialogForm(parent)
{
    setWindowTitle(QStringLiteral("Alert Events Manager"));
    m_databases = shell::NewDatabaseCombo(this);
    m_databases->setObjectName(QStringLiteral("cbDatabases"));
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("EventsP"));
    // One editable name per row; the fixed column numbers the rows.
    m_grid = new kito::TkitoStringGrid(m_panel);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->SetColCount(2);
    m_grid->SetRowCount(ShownEventRows + 1);
    m_grid->SetFixedCols(1);
    m_grid->SetFixedRows(1);
    m_grid->SetOptions(m_grid->Options() | kito::TGridOption::goEditing | kito::TGridOption::goTabs);
    m_grid->SetSelectRow(false);
    m_grid->SetSmashColumn(true);
    m_grid->SetColWidths(0, 32);
    m_grid->SetColWidths(1, 260);
    m_grid->SetCells(1, 0, QStringLiteral("Event Name"));
    numberRows();
    // A name typed into the last row brings an empty row below it, so that the next name has a
    // row of its own instead of going over the last one.
    m_grid->OnBeforeCellEdit = [this](int, int row) {
        auto* editor = qobject_cast<QLineEdit*>(m_grid->InplaceEditor());
        if (!editor)
            return;
        connect(editor, &QLineEdit::textChanged, this, [this, row](const QString& text) {
            if (!text.isEmpty())
                keepSpareRowBelow(row);
        });
    };
    m_registered = new QCheckBox(QStringLiteral("&Registered"), m_panel);
    m_registered->setObjectName(QStringLiteral("RegisteredCB"));
    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(new QLabel(QStringLiteral("Events"), m_panel));
    panelLayout->addWidget(m_grid, 1);
    panelLayout->addWidget(m_registered);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!apply())
            return;
        // The database's events are part of its registration, kept at once.
        shell::SaveConfirmedSettings();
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

void TAlertEventManagerForm::numberRows()
{
    for (int row = 1; row < m_grid->RowCount(); ++row)
        m_grid->SetCells(0, row, QString::number(row));
}

void TAlertEventManagerForm::keepSpareRowBelow(int row)
{
    const int wanted = std::max(ShownEventRows, row + 1) + 1;
    if (m_grid->RowCount() >= wanted)
        return;
    m_grid->AddRows(wanted - m_grid->RowCount());
    numberRows();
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
    // Names are what the dialog is for: typing starts in the first row.
    m_grid->setFocus();
    m_grid->FocusCell(1, 1);
}

void TAlertEventManagerForm::LoadEvents()
{
    m_registered->setChecked(false);
    m_grid->HideEditor();
    model::TjxDatabase* chosen = database();
    const QStringList names = chosen ? chosen->settings().eventNames : QStringList();
    // Every name has its row, and an empty one follows the last.
    m_grid->SetRowCount(std::max(ShownEventRows, int(names.size()) + 1) + 1);
    for (int row = 1; row < m_grid->RowCount(); ++row)
        m_grid->SetCells(1, row, QString());
    numberRows();
    m_panel->setEnabled(chosen && chosen->IsConnected());
    if (!chosen)
        return;
    for (int row = 0; row < int(names.size()); ++row)
        m_grid->SetCells(1, row + 1, names.at(row));
    m_registered->setChecked(chosen->settings().eventsRegistered);
}

bool TAlertEventManagerForm::apply()
{
    model::TjxDatabase* chosen = database();
    if (!chosen)
        return true;
    m_grid->HideEditor(); // a name still being typed counts
    QStringList cells;
    for (int row = 1; row < m_grid->RowCount(); ++row)
        cells << m_grid->Cells(1, row);
    const QStringList names = EventNamesFromCells(cells);
    try {
        ApplyEventAlerts(*chosen, names, EventsSwitch(m_registered->isChecked(), names));
    } catch (const fb::FbError& error) {
        kito::ShowErrorMsg(QStringLiteral("The server refused the events: ") + error.message());
        return false;
    }
    return true;
}

bool TAlertEventManagerForm::eventFilter(QObject* watched, QEvent* event)
{
    // Return in the cell being typed into ends it and goes on to the next row, as the next name
    // is typed there: the editor would otherwise stay on the cell, and the next name replace it.
    QWidget* editor = m_grid->InplaceEditor();
    if (editor && watched == editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter)
            && !(static_cast<QKeyEvent*>(event)->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            nextRow();
            return true;
        }
    }
    return shell::TjxDialogForm::eventFilter(watched, event);
}

void TAlertEventManagerForm::nextRow()
{
    const int row = m_grid->Row();
    m_grid->HideEditor();
    keepSpareRowBelow(row);
    m_grid->FocusCell(1, std::min(row + 1, m_grid->RowCount() - 1));
}

void TAlertEventManagerForm::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter) {
        shell::TjxDialogForm::keyPressEvent(event);
        return;
    }
    // OK is a click of its own: Return in the grid ends the name being typed and goes on to
    // the next row, and anywhere else it does nothing.
    event->accept();
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == m_grid || m_grid->isAncestorOf(focus)))
        nextRow();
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
