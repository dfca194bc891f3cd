/*
 * Builds the wizard page with two side-by-side groups, source and target, and turns what the user
 * enters into SourceChoice and TargetChoice. A change in either kind combo runs a handler that
 * stores the database kind, file extension and filter and shows the rows that kind needs; the
 * browse dialogs and the choice getters then work from those stored values. The ODBC connection
 * string is kept in a member, with a masked copy in its edit. Building has to come before the
 * first handler call, since the handlers use the combos and row lists that building fills.
 */
#include "SourceTargetPage.h"

#include "PluginGuard.h"

#include "core/OdbcConnection.h"

#include "kito/FileDialogFilter.h"
#include "kito/ui/FileDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace converter {

namespace {

const QString AccessFilter = QStringLiteral("Access database (*.mdb)|*.mdb|All files (*.*)|*.*");
const QString IBFilter = QStringLiteral("IB database (*.gdb)|*.gdb|All files (*.*)|*.*");

QLineEdit* NamedEdit(const char* name, QWidget* parent, bool password = false)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QComboBox* NamedCombo(const char* name, const QStringList& items, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    return combo;
}

// A line edit with a "..." button; both go into the row list.
QToolButton* AddBrowseRow(QGridLayout* grid, int row, const QString& caption, QLineEdit* edit, QList<QWidget*>& rowWidgets)
{
    auto* label = new QLabel(caption, edit->parentWidget());
    auto* button = new QToolButton(edit->parentWidget());
    button->setText(QStringLiteral("..."));
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(button, row, 2);
    // The list is replaced, not added to, so it describes exactly one row for SetShown; the button
    // is returned for the caller to connect.
    rowWidgets = {label, edit, button};
    return button;
}

void AddRow(QGridLayout* grid, int row, const QString& caption, QWidget* field, QList<QWidget*>& rowWidgets)
{
    auto* label = new QLabel(caption, field->parentWidget());
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1, 1, 2);
    rowWidgets = {label, field};
}

// Hidden widgets claim no room in a grid layout, which lets rows for different kinds occupy
// separate grid rows while the form stays compact. An empty list changes nothing.
void SetShown(const QList<QWidget*>& widgets, bool shown)
{
    for (QWidget* widget : widgets)
        widget->setVisible(shown);
}

} // namespace

TSourceTargetPage::TSourceTargetPage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(BuildSource());
    layout->addWidget(BuildTarget());
    // The builders set the combos before connecting them, so no signal has reached the handlers
    // yet. Without these two calls both kinds would stay None and rows of the other kinds would be
    // showing.
    DataSourceComboClick();
    DataTargetComboClick();
}

QWidget* TSourceTargetPage::BuildSource()
{
    auto* group = new QGroupBox(QStringLiteral("Data source"), this);
    auto* grid = new QGridLayout(group);
    // The item order is tied to the switch in DataSourceComboClick: 0 Access, 1 InterBase, 2 DBF,
    // and index 3 lands in its default branch. A new item in the middle would shift the kinds.
    DataSourceCombo = NamedCombo("DataSourceCombo",
                                 {QStringLiteral("Access"), QStringLiteral("InterBase"), QStringLiteral("DBF tables"),
                                  QStringLiteral("MS SQL Server")},
                                 group);
    grid->addWidget(DataSourceCombo, 0, 0, 1, 3);
    DBName = NamedEdit("DBName", group);
    connect(AddBrowseRow(grid, 1, QStringLiteral("Database:"), DBName, m_sourceFileRow), &QToolButton::clicked, this,
            [this] { BrowseFile(DBName, false); });
    DBFName = NamedEdit("DBFName", group);
    connect(AddBrowseRow(grid, 2, QStringLiteral("Database:"), DBFName, m_folderRow), &QToolButton::clicked, this,
            [this] { BrowseFolder(); });
    SrcSQLDB = NamedEdit("SrcSQLDB", group);
    // The edit holds the masked text, so typing here could not change m_connectionString; the
    // dialog behind the button does that.
    SrcSQLDB->setReadOnly(true);
    btnSrcSQL = AddBrowseRow(grid, 3, QStringLiteral("Database:"), SrcSQLDB, m_connectionRow);
    btnSrcSQL->setObjectName(QStringLiteral("btnSrcSQL"));
    connect(btnSrcSQL, &QToolButton::clicked, this, &TSourceTargetPage::connectionDialogRequested);
    auto* authentication = new QLabel(QStringLiteral("Authentication"), group);
    grid->addWidget(authentication, 4, 0, 1, 3);
    srcUser = NamedEdit("srcUser", group);
    srcUser->setText(QStringLiteral("sysdba"));
    AddRow(grid, 5, QStringLiteral("User name:"), srcUser, m_sourceUserRow);
    srcPass = NamedEdit("srcPass", group, true);
    AddRow(grid, 6, QStringLiteral("Password:"), srcPass, m_sourcePasswordRow);
    srcCharSet = NamedCombo("srcCharSet", ConversionCharsets(), group);
    AddRow(grid, 7, QStringLiteral("Char set:"), srcCharSet, m_sourceCharsetRow);
    grid->setRowStretch(8, 1);
    // Connected after the items are in, because filling an empty combo moves its index from -1 to
    // 0 and would run the handler before the row lists exist.
    connect(DataSourceCombo, &QComboBox::currentIndexChanged, this, [this] { DataSourceComboClick(); });
    return group;
}

QWidget* TSourceTargetPage::BuildTarget()
{
    auto* group = new QGroupBox(QStringLiteral("Data target"), this);
    auto* grid = new QGridLayout(group);
    DataTargetCombo = NamedCombo("DataTargetCombo", {QStringLiteral("Access"), QStringLiteral("InterBase")}, group);
    DataTargetCombo->setCurrentIndex(1);
    grid->addWidget(DataTargetCombo, 0, 0, 1, 3);
    auto* choice = new QGroupBox(group);
    choice->setObjectName(QStringLiteral("grCreateConnect"));
    auto* choiceLayout = new QVBoxLayout(choice);
    rbCreate = new QRadioButton(QStringLiteral("Create new database"), choice);
    rbCreate->setObjectName(QStringLiteral("rbCreate"));
    rbConnect = new QRadioButton(QStringLiteral("Connect to existing database"), choice);
    rbConnect->setObjectName(QStringLiteral("rbConnect"));
    rbCreate->setChecked(true);
    choiceLayout->addWidget(rbCreate);
    choiceLayout->addWidget(rbConnect);
    grid->addWidget(choice, 1, 0, 1, 3);
    TargetDBName = NamedEdit("TargetDBName", group);
    // This row shows for both target kinds, so its list is dropped at the end; the widgets live on
    // under the group.
    QList<QWidget*> targetFileRow;
    connect(AddBrowseRow(grid, 2, QStringLiteral("Database:"), TargetDBName, targetFileRow), &QToolButton::clicked, this,
            [this] { BrowseFile(TargetDBName, true); });
    grid->addWidget(new QLabel(QStringLiteral("Authentication"), group), 3, 0, 1, 3);
    edName = NamedEdit("edName", group);
    edName->setText(QStringLiteral("sysdba"));
    AddRow(grid, 4, QStringLiteral("User name:"), edName, m_targetUserRow);
    edPass = NamedEdit("edPass", group, true);
    edPass->setText(DefaultTargetPassword());
    QList<QWidget*> passwordRow;
    AddRow(grid, 5, QStringLiteral("Password:"), edPass, passwordRow);
    cbCharSet = NamedCombo("cbCharSet", ConversionCharsets(), group);
    AddRow(grid, 6, QStringLiteral("Char set:"), cbCharSet, m_targetCharsetRow);
    cbPageSize = NamedCombo("cbPageSize", ConversionPageSizes(), group);
    // The combo is not editable, so this selects the matching item and does nothing if the list
    // has no 4096.
    cbPageSize->setCurrentText(QStringLiteral("4096"));
    AddRow(grid, 7, QStringLiteral("Page size:"), cbPageSize, m_pageSizeRow);
    grid->setRowStretch(8, 1);
    connect(DataTargetCombo, &QComboBox::currentIndexChanged, this, [this] { DataTargetComboClick(); });
    // Radio buttons under one parent exclude each other, so picking rbConnect also toggles
    // rbCreate and this one connection covers both directions.
    connect(rbCreate, &QRadioButton::toggled, this, [this] { UpdateTargetFields(); });
    return group;
}

void TSourceTargetPage::DataSourceComboClick()
{
    // Starts from the Access layout, with the file and password rows alone, and lets the other
    // cases change it. Index 1 adds user and character set; index 2 ends with folder and character
    // set; index 3 with the connection row only.
    SetShown(m_sourceUserRow, false);
    SetShown(m_sourceCharsetRow, false);
    SetShown(m_folderRow, false);
    SetShown(m_connectionRow, false);
    SetShown(m_sourcePasswordRow, true);
    SetShown(m_sourceFileRow, true);
    switch (DataSourceCombo->currentIndex()) {
    case 0:
        m_sourceKind = DatabaseKind::Access;
        m_sourceExtension = QStringLiteral("mdb");
        m_sourceFilter = AccessFilter;
        break;
    case 1:
        m_sourceKind = DatabaseKind::InterBase;
        m_sourceExtension = QStringLiteral("gdb");
        m_sourceFilter = IBFilter;
        SetShown(m_sourceUserRow, true);
        SetShown(m_sourceCharsetRow, true);
        break;
    case 2:
        // The character set names the code page of tables whose header names none.
        m_sourceKind = DatabaseKind::DBase;
        SetShown(m_sourceFileRow, false);
        SetShown(m_folderRow, true);
        SetShown(m_sourcePasswordRow, false);
        SetShown(m_sourceCharsetRow, true);
        break;
    default:
        m_sourceKind = DatabaseKind::SqlServer;
        SetShown(m_sourceFileRow, false);
        SetShown(m_connectionRow, true);
        SetShown(m_sourcePasswordRow, false);
        break;
    }
}

void TSourceTargetPage::DataTargetComboClick()
{
    const bool access = DataTargetCombo->currentIndex() == 0;
    m_targetKind = access ? DatabaseKind::Access : DatabaseKind::InterBase;
    m_targetExtension = access ? QStringLiteral("mdb") : QStringLiteral("gdb");
    m_targetFilter = access ? AccessFilter : IBFilter;
    UpdateTargetFields();
}

// Runs on a change of kind and of create or connect. Page size is fixed when a Firebird database
// is created, so its row shows for InterBase with rbCreate checked and hides once rbConnect is
// picked.
void TSourceTargetPage::UpdateTargetFields()
{
    const bool interBase = m_targetKind == DatabaseKind::InterBase;
    SetShown(m_targetUserRow, interBase);
    SetShown(m_targetCharsetRow, interBase);
    SetShown(m_pageSizeRow, interBase && rbCreate->isChecked());
}

void TSourceTargetPage::BrowseFile(QLineEdit* box, bool target)
{
    kito::FileDialog dialog(window(), QStringLiteral("Список"));
    dialog.setNameFilters(kito::ConvertFileFilter(target ? m_targetFilter : m_sourceFilter));
    dialog.setDefaultSuffix(target ? m_targetExtension : m_sourceExtension);
    // Only a new target may name a file that does not exist yet; a source or an existing target
    // has to be picked from what is there.
    const bool create = target && rbCreate->isChecked();
    dialog.setFileMode(create ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setAcceptMode(create ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (!box->text().isEmpty())
        dialog.selectFile(box->text());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        box->setText(dialog.selectedFiles().constFirst());
}

void TSourceTargetPage::BrowseFolder()
{
    const QString folder = kito::FileDialog::getExistingDirectory(window(), QStringLiteral("Обзор папок"), DBFName->text());
    if (!folder.isEmpty())
        DBFName->setText(folder);
}

void TSourceTargetPage::setConnectionString(const QString& connectionString)
{
    m_connectionString = connectionString;
    SrcSQLDB->setText(MaskOdbcPassword(connectionString));
}

// Reads the location from the widget or member that fits the stored kind. User, password and
// character set are copied even when their rows are hidden, so the text in srcUser goes along for
// an Access source too, and the receiver has to go by the kind.
SourceChoice TSourceTargetPage::sourceChoice() const
{
    SourceChoice choice;
    choice.kind = m_sourceKind;
    switch (m_sourceKind) {
    case DatabaseKind::DBase: choice.location = DBFName->text(); break;
    case DatabaseKind::SqlServer: choice.location = m_connectionString; break;
    default: choice.location = DBName->text(); break;
    }
    choice.user = srcUser->text();
    choice.password = srcPass->text();
    choice.charset = srcCharSet->currentText();
    return choice;
}

TargetChoice TSourceTargetPage::targetChoice() const
{
    TargetChoice choice;
    choice.kind = m_targetKind;
    // 0 creates and 1 connects; TConvert compares against 0 to decide whether the target is its
    // own to remove.
    choice.mode = rbCreate->isChecked() ? 0 : 1;
    choice.location = TargetDBName->text();
    choice.user = edName->text();
    choice.password = edPass->text();
    choice.charset = cbCharSet->currentText();
    // toInt gives 0 for text that is not a number, an empty combo included.
    choice.pageSize = cbPageSize->currentText().toInt();
    return choice;
}

} // namespace converter
