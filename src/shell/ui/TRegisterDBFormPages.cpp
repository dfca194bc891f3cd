// The Register Database dialog's pages beyond General and Additional: data options, default
// folders with quick save, and the metadata and SQL editor logs.
#include "TRegisterDBForm.h"

#include "kito/ui/TkitoDirectoryEdit.h"
#include "kito/ui/TkitoFilenameEdit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace shell {

using model::RegistrationSettings;

// Ties a check box to the settings field it stands for. The list holds plain pointers; the widget
// itself belongs to its Qt parent.
void TRegisterDBForm::addCheck(QCheckBox* box, bool RegistrationSettings::*member)
{
    m_checks->boxes.push_back({box, member});
}

// The filter decides the kind of box: empty gives a folder box, anything else a file box. The edit
// is returned, not the row that SideButtonRow lays it in, so callers put edit->parentWidget() into
// their layout. Adding the edit itself would pull it out of the row, away from its button.
QLineEdit* TRegisterDBForm::pathBox(QWidget& parent, const char* name, const QString& fileFilter)
{
    kito::TkitoCustomEdit* edit = nullptr;
    if (fileFilter.isEmpty()) {
        edit = new kito::TkitoDirectoryEdit(&parent);
    } else {
        auto* file = new kito::TkitoFilenameEdit(&parent);
        // The file is one to be written, such as a log, and need not exist yet, so the box uses
        // the save dialog.
        file->SetKind(kito::TkitoDialogKind::sdSave);
        file->Filter = fileFilter;
        edit = file;
    }
    edit->setObjectName(QString::fromLatin1(name));
    kito::SideButtonRow(edit, &parent);
    return edit;
}

void TRegisterDBForm::buildDataOptionsPage(QTabWidget& pages)
{
    auto* page = new QWidget(&pages);
    auto* layout = new QVBoxLayout(page);
    auto* box = new QGroupBox(QStringLiteral(" Data Options "), page);
    auto* boxLayout = new QVBoxLayout(box);
    using R = RegistrationSettings;
    // Object name, caption and settings field of each switch stand together, so the loop below
    // both creates the box and registers it.
    const std::initializer_list<std::tuple<const char*, QString, bool R::*>> items{
        {"UseBoolC", QStringLiteral("Enable boolean fields support"), &R::booleanFields},
        {"UseReqC", QStringLiteral("Set required fields in grids"), &R::requiredFields},
        {"SetReadOnlyC", QStringLiteral("Set calculated fields as read-only"), &R::calculatedFieldsReadOnly},
        {"GetDefC", QStringLiteral("Get default values for fields"), &R::getDefaultValues},
        {"GetRecCountC", QStringLiteral("Get record count beforehand"), &R::recordCountBeforehand},
        {"TrimC", QStringLiteral("Trim &Char Fields in Grids"), &R::trimCharFields},
        {"AutoCommitC", QStringLiteral("&Auto Commit Transactions"), &R::autoCommit},
        {"ProtEditC", QStringLiteral("Protected edit (block record while editing)"), &R::protectedEdit},
        {"UseReposC", QStringLiteral("Use FIBPlus Repositary"), &R::useRepository}};
    for (const auto& [name, text, member] : items) {
        auto* check = new QCheckBox(text, box);
        check->setObjectName(QString::fromLatin1(name));
        boxLayout->addWidget(check);
        addCheck(check, member);
    }
    // The repository switch is kept with the registration but has no function here.
    box->findChild<QCheckBox*>(QStringLiteral("UseReposC"))->setVisible(false);
    layout->addWidget(box);
    layout->addStretch(1);
    pages.addTab(page, QStringLiteral("FIBPlus Options"));
}

void TRegisterDBForm::buildSaveOptionsPage(QTabWidget& pages)
{
    auto* page = new QWidget(&pages);
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    const std::initializer_list<std::tuple<const char*, QString, QString RegistrationSettings::*>> folders{
        {"MetaDirE", QStringLiteral("Extract Metadata Default Directory"), &RegistrationSettings::metadataFolder},
        {"GrTemplE", QStringLiteral("Directory of Grants Templates"), &RegistrationSettings::grantTemplatesFolder},
        {"ExportDirE", QStringLiteral("Default Directory for Export Data"), &RegistrationSettings::exportFolder}};
    for (const auto& [name, label, member] : folders) {
        QLineEdit* edit = pathBox(*page, name);
        // The parent of the edit is the row holding both the box and its button, so that row is
        // what goes into the form.
        form->addRow(label, edit->parentWidget());
        m_checks->texts.push_back({edit, member});
    }

    auto* group = new QGroupBox(QStringLiteral(" SQL Save Options "), page);
    auto* groupLayout = new QVBoxLayout(group);
    QLineEdit* saveFolder = pathBox(*group, "SaveDirE");
    groupLayout->addWidget(saveFolder->parentWidget());
    m_checks->texts.push_back({saveFolder, &RegistrationSettings::quickSaveFolder});
    auto* row = new QHBoxLayout;
    auto* enable = new QCheckBox(QStringLiteral("Enable Quick Save Every "), group);
    enable->setObjectName(QStringLiteral("EnableQuickSaveC"));
    addCheck(enable, &RegistrationSettings::quickSaveOn);
    // m_checks has lists for switches and texts only, so the number of minutes needs a member of
    // its own and is not covered by walking those lists.
    m_minutes = new QSpinBox(group);
    m_minutes->setObjectName(QStringLiteral("MinutesE"));
    // The spin box forces values into this range: 0 becomes 1 and 5000 becomes 4000. The range has
    // to be set before a value, since a new spin box ends at 99 and would cut 120 down to that.
    m_minutes->setRange(1, 4000);
    // Matches the check box, which starts unticked. toggled is emitted only when the state
    // changes, so setting an unticked box to false sends nothing and the first state must be given
    // here.
    m_minutes->setEnabled(false);
    connect(enable, &QCheckBox::toggled, m_minutes, &QSpinBox::setEnabled);
    row->addWidget(enable);
    row->addWidget(m_minutes);
    row->addWidget(new QLabel(QStringLiteral("Minute(s)"), group));
    row->addStretch(1);
    groupLayout->addLayout(row);
    layout->addWidget(group);
    layout->addStretch(1);
    pages.addTab(page, QStringLiteral("Save Options"));
}

void TRegisterDBForm::buildLoggingPage(QTabWidget& pages)
{
    auto* page = new QWidget(&pages);
    auto* layout = new QVBoxLayout(page);
    // Since this filter is not empty, pathBox makes file boxes with a save dialog for the logs.
    const QString filter = QStringLiteral("SQL Log Files (*.sql)|*.sql|All Files (*.*)|*.*");
    // Builds one log section: a switch, and below it the file it writes to. The two settings
    // fields are passed in, so both sections share the same layout and behaviour.
    auto logGroup = [&](const QString& caption, const char* checkName, const QString& checkText,
                        bool RegistrationSettings::*on, const char* fileName, const QString& fileLabel,
                        QString RegistrationSettings::*file) {
        auto* group = new QGroupBox(caption, page);
        auto* groupLayout = new QVBoxLayout(group);
        auto* check = new QCheckBox(checkText, group);
        check->setObjectName(QString::fromLatin1(checkName));
        addCheck(check, on);
        groupLayout->addWidget(check);
        // The label and the file box sit in a widget of their own, so a single setVisible call
        // shows or hides them together. Its margins are set to zero to keep it in line with the
        // check box above.
        auto* fileRow = new QWidget(group);
        auto* fileForm = new QFormLayout(fileRow);
        fileForm->setContentsMargins(0, 0, 0, 0);
        QLineEdit* edit = pathBox(*fileRow, fileName, filter);
        fileForm->addRow(fileLabel, edit->parentWidget());
        // The path is registered whether or not the row is visible, so unticking the log hides the
        // file name but does not erase it.
        m_checks->texts.push_back({edit, file});
        groupLayout->addWidget(fileRow);
        // The file box is shown only while logging is ticked.
        fileRow->setVisible(false);
        connect(check, &QCheckBox::toggled, fileRow, &QWidget::setVisible);
        layout->addWidget(group);
    };
    logGroup(QStringLiteral(" Metadata Changes "), "cbMetaLog", QStringLiteral("Enable Logging Metadata Changes"),
             &RegistrationSettings::metadataLogOn, "feMetaLog", QStringLiteral("Metadata Log File"),
             &RegistrationSettings::metadataLogFile);
    logGroup(QStringLiteral(" SQL Editor  "), "cbSQLEditorLog", QStringLiteral("Enable Logging SQL Editor "),
             &RegistrationSettings::sqlEditorLogOn, "feSQLEditorLog", QStringLiteral("SQL Editor Log File"),
             &RegistrationSettings::sqlEditorLogFile);
    // Takes up the spare height below the groups, so that they stay at the top when a file row
    // appears or disappears.
    layout->addStretch(1);
    pages.addTab(page, QStringLiteral("Logging"));
}

} // namespace shell
