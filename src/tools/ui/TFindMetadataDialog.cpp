/*
 * Edits the settings of a metadata search in a modal dialog and starts the search they describe.
 * Run copies a TSearchInfo into the controls, waits for the user and copies them back only on OK,
 * so Cancel leaves the caller's settings untouched. ShowMetadataSearch is separate from the
 * dialog: it turns such settings into a list of connected databases and passes them to the
 * overload that takes text, options and databases.
 */
#include "TFindMetadataDialog.h"

#include "TSearchMetaDataForm.h"

#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "shell/ShellServices.h"
#include "shell/TSearchInfo.h"
#include "shell/ui/ShellWindowServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tools {

using shell::TSearchInfo;

TFindMetadataDialog::TFindMetadataDialog(QWidget* parent) : shell::TjxDialogForm(parent)
{
    setWindowTitle(QStringLiteral("Find in Metadata"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("FindTextE"));
    m_case = new QCheckBox(QStringLiteral("&Case sensitive"), this);
    m_wholeWords = new QCheckBox(QStringLiteral("&Whole words only"), this);
    m_regularExpression = new QCheckBox(QStringLiteral("&Regular expressions"), this);
    m_allDatabases = new QCheckBox(QStringLiteral("&All active databases"), this);
    m_databases = new QComboBox(this);
    m_databases->setObjectName(QStringLiteral("cbDatabases"));
    // Filled once, here: a database connected after the dialog was constructed does not appear in
    // the combo.
    for (const auto& entry : shell::RegisteredDatabases().FillConnectedDatabases())
        shell::AddDatabaseToCombo(m_databases, entry.caption, entry.database);
    // Also fires when load changes the box, so the combo is greyed correctly for stored settings
    // and not only after a click.
    connect(m_allDatabases, &QCheckBox::toggled, m_databases, &QWidget::setDisabled);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Text to find:"), m_text);
    form->addRow(QStringLiteral("&Database:"), m_databases);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_case);
    layout->addWidget(m_wholeWords);
    layout->addWidget(m_regularExpression);
    layout->addWidget(m_allDatabases);
    layout->addWidget(buttons);
}

void TFindMetadataDialog::load(const TSearchInfo& info)
{
    m_text->setText(info.findText);
    m_case->setChecked(info.options & TSearchInfo::CaseSensitive);
    m_wholeWords->setChecked(info.options & TSearchInfo::WholeWords);
    m_regularExpression->setChecked(info.options & TSearchInfo::RegularExpressions);
    m_allDatabases->setChecked(info.options & TSearchInfo::AllActiveDatabases);
    // Settings that name no database yet start on the shell's current one.
    shell::SelectDatabaseInCombo(m_databases, info.database ? info.database : shell::CurrentDatabase());
}

void TFindMetadataDialog::save(TSearchInfo& info) const
{
    info.findText = m_text->text();
    // The flags are rebuilt from nothing, so a bit without a check box here does not survive a
    // save. With case and whole words ticked the result is CaseSensitive | WholeWords.
    info.options = (m_case->isChecked() ? TSearchInfo::CaseSensitive : 0) |
                   (m_wholeWords->isChecked() ? TSearchInfo::WholeWords : 0) |
                   (m_regularExpression->isChecked() ? TSearchInfo::RegularExpressions : 0) |
                   (m_allDatabases->isChecked() ? TSearchInfo::AllActiveDatabases : 0);
    // Stored even when all databases are searched: the disabled combo keeps its item, which is
    // offered again once that box is cleared.
    info.database = shell::DatabaseOfComboItem(m_databases, m_databases->currentIndex());
}

bool TFindMetadataDialog::Run(TSearchInfo& info)
{
    load(info);
    if (exec() != QDialog::Accepted)
        return false;
    save(info);
    return true;
}

bool ShowMetadataSearch(const TSearchInfo& info)
{
    std::vector<model::TjxDatabase*> databases;
    // The all-databases flag wins over info.database. With three databases connected the list gets
    // three entries, whichever one the combo named.
    if (info.options & TSearchInfo::AllActiveDatabases) {
        for (const auto& entry : shell::RegisteredDatabases().FillConnectedDatabases())
            databases.push_back(entry.database);
    } else if (info.database && info.database->IsConnected()) {
        databases.push_back(info.database);
    }
    // An empty search text is answered with false as well, just like settings that lead to no
    // connected database.
    if (databases.empty() || info.findText.isEmpty())
        return false;
    const SearchOptions options{.caseSensitive = bool(info.options & TSearchInfo::CaseSensitive),
                                .wholeWords = bool(info.options & TSearchInfo::WholeWords),
                                .regularExpression = bool(info.options & TSearchInfo::RegularExpressions)};
    ShowMetadataSearch(info.findText, options, std::move(databases));
    return true;
}

} // namespace tools
