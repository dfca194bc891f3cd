/*
 * Collects the settings of a new database on three wizard steps, turns them into a CREATE DATABASE
 * statement and runs it on a worker thread. Definition() gathers the controls into one value, from
 * which both the masked preview and the executed statement are built. LeaveProblem() decides
 * whether the current step may be left, and reaching the last step rebuilds the preview and
 * enables Create. CreateClick() starts the thread with copies of what it needs, and the result
 * returns to onCreated() through the event loop. m_creating spans that time and blocks a second
 * start as well as closing by reject().
 */
#include "TCreateDBExpertF.h"

#include "ServiceWizard.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoExpertTree.h"
#include "model/CharacterSets.h"
#include "model/CompileLog.h"
#include "shell/ui/HelpContexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tools {

namespace {

// These must match the order of the AddStep calls in the constructor. The statement step has no
// constant of its own and is written as FilesStep + 1, that is 2, so a step inserted in between
// needs changes here and in those comparisons.
constexpr int GeneralStep = 0;
constexpr int FilesStep = 1;

// The range starts at 1, so a page count read from one of these controls is never zero or
// negative.
QSpinBox* pagesEdit(const char* name, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(1, 1000000000);
    spin->setValue(1000);
    spin->setGroupSeparatorShown(true);
    spin->setSuffix(QStringLiteral(" pg"));
    return spin;
}

} // namespace

TCreateDBExpertF::TCreateDBExpertF(QWidget* parent)
    : shell::TJXExpertForm(parent)
{
    setObjectName(QStringLiteral("CreateDBExpertF"));
    setWindowTitle(QStringLiteral("Create Database Expert"));
    shell::SetHelpContext(this, 10);
    resize(640, 440);
    AddStep(QStringLiteral("General Options"), makeGeneralPage());
    AddStep(QStringLiteral("Secondary Files"), makeFilesPage());
    AddStep(QStringLiteral("Create Database"), makeStatementPage());
    FinishB()->setText(QStringLiteral("C&reate"));
    FinishB()->setEnabled(false);
    connect(FinishB(), &QPushButton::clicked, this, &TCreateDBExpertF::CreateClick);
    // The rule looks at the step being left, not at the target: with mismatched passwords on step
    // 0, both step 1 and step 2 are refused. A change to the step already shown is let through, so
    // it raises no complaint.
    ExpertTree()->OnChanging = [this](int& target) { return target == StepIndex() || LeaveProblem(StepIndex()).isEmpty(); };
    ExpertTree()->RefusalReason = [this](int) { return LeaveProblem(StepIndex()); };
    // The preview is rebuilt on each arrival at the last step, so edits made after going back show
    // up in it. The m_creating test keeps Create disabled when the user moves between steps while
    // a creation is running.
    connect(this, &shell::TJXExpertForm::stepChanged, this, [this](int step) {
        const bool last = step == FilesStep + 1;
        FinishB()->setEnabled(last && !m_creating);
        if (last)
            BuildStatement();
    });
    SetStepIndex(GeneralStep);
    // Has to come after all three pages are made, because it dereferences the controls of the
    // files page.
    updateFileControls();
}

// Destroying a std::thread that is still joinable terminates the program, so the worker is joined
// here. The destructor therefore blocks until a running creation has ended.
TCreateDBExpertF::~TCreateDBExpertF()
{
    if (m_worker.joinable())
        m_worker.join();
}

QWidget* TCreateDBExpertF::makeGeneralPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Set new database full name:"), page));
    layout->addWidget(ServiceWizard::SaveFileEdit(&m_name, QStringLiteral("DBNameE"),
                                                  QStringLiteral("IB Databases (*.gdb *.fdb);;All Files (*)"),
                                                  QStringLiteral("gdb"), page));
    layout->addWidget(new QLabel(QStringLiteral("Set new database user name and password:"), page));
    auto* login = new QFormLayout;
    m_user = new QLineEdit(page);
    m_user->setObjectName(QStringLiteral("UserNameE"));
    m_password = new QLineEdit(page);
    m_password->setObjectName(QStringLiteral("PasswordE"));
    m_password->setEchoMode(QLineEdit::Password);
    m_confirm = new QLineEdit(page);
    m_confirm->setObjectName(QStringLiteral("ConfirmE"));
    m_confirm->setEchoMode(QLineEdit::Password);
    login->addRow(QStringLiteral("UserName"), m_user);
    login->addRow(QStringLiteral("Password"), m_password);
    login->addRow(QStringLiteral("Confirm"), m_confirm);
    layout->addLayout(login);
    layout->addWidget(new QLabel(QStringLiteral("Set page size and default character set:"), page));
    auto* sizes = new QFormLayout;
    m_pageSize = new QComboBox(page);
    m_pageSize->setObjectName(QStringLiteral("PageSizeC"));
    // The server rounds smaller pages up to 4096; 8192 is its own default.
    m_pageSize->addItems({QStringLiteral("4096"), QStringLiteral("8192"), QStringLiteral("16384")});
    m_pageSize->setCurrentIndex(1);
    m_charSet = new QComboBox(page);
    m_charSet->setObjectName(QStringLiteral("CharSetC"));
    // Free text is allowed here, which is why CreateClick() checks the name before it builds the
    // statement to run.
    m_charSet->setEditable(true);
    m_charSet->addItems(model::CharacterSetChoices());
    m_charSet->setCurrentText(model::DefaultCharacterSet);
    sizes->addRow(QStringLiteral("Page size"), m_pageSize);
    sizes->addRow(QStringLiteral("CharSet"), m_charSet);
    layout->addLayout(sizes);
    auto* dialect = new QGroupBox(QStringLiteral("  Database S&QL Dialect  "), page);
    auto* radios = new QHBoxLayout(dialect);
    m_dialect1 = new QRadioButton(QStringLiteral("Dialect &1"), dialect);
    m_dialect3 = new QRadioButton(QStringLiteral("Dialect &3"), dialect);
    // Radio buttons with the same parent exclude each other, so Definition() only asks whether
    // Dialect 1 is checked and takes 3 otherwise.
    m_dialect3->setChecked(true);
    radios->addWidget(m_dialect1);
    radios->addWidget(m_dialect3);
    layout->addWidget(dialect);
    m_register = new QCheckBox(QStringLiteral("&Register After Creating"), page);
    m_register->setObjectName(QStringLiteral("RegisterCB"));
    m_register->setChecked(true);
    layout->addWidget(m_register);
    layout->addStretch();
    return page;
}

QWidget* TCreateDBExpertF::makeFilesPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    m_single = new QCheckBox(QStringLiteral("&Single database file"), page);
    m_single->setObjectName(QStringLiteral("SingleFileCB"));
    m_single->setChecked(true);
    layout->addWidget(m_single);
    m_filesPanel = new QWidget(page);
    auto* panel = new QGridLayout(m_filesPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    m_primaryLengthGiven = new QCheckBox(QStringLiteral("Primary file length"), m_filesPanel);
    m_primaryLengthGiven->setChecked(true);
    m_primaryLength = pagesEdit("PrimLenE", m_filesPanel);
    panel->addWidget(m_primaryLengthGiven, 0, 0);
    panel->addWidget(m_primaryLength, 0, 1);
    panel->addWidget(new QLabel(QStringLiteral("Secondary file name"), m_filesPanel), 1, 0);
    panel->addWidget(ServiceWizard::SaveFileEdit(&m_secondaryName, QStringLiteral("SecFileNameE"),
                                                 QStringLiteral("IB Databases (*.gdb *.fdb);;All Files (*)"),
                                                 QStringLiteral("gdb"), m_filesPanel),
                     1, 1, 1, 3);
    m_secondaryLengthGiven = new QCheckBox(QStringLiteral("Secondary file length"), m_filesPanel);
    m_secondaryLengthGiven->setChecked(true);
    m_secondaryLength = pagesEdit("SecLenE", m_filesPanel);
    m_start = pagesEdit("StartE", m_filesPanel);
    auto* startLabel = new QLabel(QStringLiteral("or starting at"), m_filesPanel);
    panel->addWidget(m_secondaryLengthGiven, 2, 0);
    panel->addWidget(m_secondaryLength, 2, 1);
    panel->addWidget(startLabel, 2, 2);
    panel->addWidget(m_start, 2, 3);
    m_files = new QTreeWidget(m_filesPanel);
    m_files->setObjectName(QStringLiteral("SecFilesL"));
    m_files->setRootIsDecorated(false);
    m_files->setHeaderLabels({QStringLiteral("Secondary files"), QStringLiteral("Length"), QStringLiteral("Start at")});
    panel->addWidget(m_files, 3, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    m_add = new QPushButton(QStringLiteral("&Add"), m_filesPanel);
    m_delete = new QPushButton(QStringLiteral("&Delete"), m_filesPanel);
    buttons->addStretch();
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    panel->addLayout(buttons, 4, 0, 1, 4);
    layout->addWidget(m_filesPanel, 1);
    layout->addStretch();
    // The spin boxes are not connected: their minimum of 1 means that a changed number cannot
    // alter whether Add is allowed. Only the check boxes, the file name and the selection matter.
    connect(m_single, &QCheckBox::toggled, this, &TCreateDBExpertF::updateFileControls);
    connect(m_primaryLengthGiven, &QCheckBox::toggled, this, &TCreateDBExpertF::updateFileControls);
    // startLabel is a local of this method and not a member, so updateFileControls() cannot reach
    // it and this lambda switches it along with the start page.
    connect(m_secondaryLengthGiven, &QCheckBox::toggled, this, [this, startLabel] {
        startLabel->setEnabled(!m_secondaryLengthGiven->isChecked());
        updateFileControls();
    });
    // The box was checked before its signal was connected, so the label's first state has to be
    // set by hand.
    startLabel->setEnabled(false);
    connect(m_secondaryName, &QLineEdit::textChanged, this, &TCreateDBExpertF::updateFileControls);
    connect(m_files, &QTreeWidget::itemSelectionChanged, this, &TCreateDBExpertF::updateFileControls);
    connect(m_add, &QPushButton::clicked, this, &TCreateDBExpertF::AddSecondaryFile);
    connect(m_delete, &QPushButton::clicked, this, [this] {
        QTreeWidgetItem* item = m_files->currentItem();
        // Deleting a QTreeWidgetItem also takes it out of its tree, so no separate removal is
        // needed. The update that follows turns Delete off once no current row is left.
        if (item && kito::AskYesNo(QStringLiteral("Delete secondary database file?")))
            delete item;
        updateFileControls();
    });
    return page;
}

QWidget* TCreateDBExpertF::makeStatementPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Result SQL statement:"), page));
    m_result = new QPlainTextEdit(page);
    m_result->setObjectName(QStringLiteral("ResE"));
    m_result->setReadOnly(true);
    layout->addWidget(m_result, 1);
    return page;
}

// Derives every enabled state from the check boxes, the file name and the current row, so it can
// be called after any change and in any order. Secondary length and start page are enabled in
// opposition: exactly one of them applies to the next file added.
void TCreateDBExpertF::updateFileControls()
{
    m_filesPanel->setVisible(!m_single->isChecked());
    m_primaryLength->setEnabled(m_primaryLengthGiven->isChecked());
    m_secondaryLength->setEnabled(m_secondaryLengthGiven->isChecked());
    m_start->setEnabled(!m_secondaryLengthGiven->isChecked());
    const int value = m_secondaryLengthGiven->isChecked() ? m_secondaryLength->value() : m_start->value();
    m_add->setEnabled(!m_secondaryName->text().trimmed().isEmpty() && value > 0);
    m_delete->setEnabled(m_files->currentItem() != nullptr);
}

// The method is public, so the button's state is tested here too and a direct call obeys the same
// conditions as a click. Since only one of the two spin boxes is enabled, a row gets either a
// length or a start page and the other column stays empty. Definition() relies on that.
void TCreateDBExpertF::AddSecondaryFile()
{
    if (!m_add->isEnabled())
        return;
    auto* item = new QTreeWidgetItem(m_files);
    item->setText(0, m_secondaryName->text().trimmed());
    // QString::number writes no group separators, so a length shown as 25,000 pg is kept as 25000
    // and can be parsed back.
    if (m_secondaryLength->isEnabled())
        item->setText(1, QString::number(m_secondaryLength->value()));
    if (m_start->isEnabled())
        item->setText(2, QString::number(m_start->value()));
    updateFileControls();
}

// Names are trimmed before the test, so blanks alone count as missing. Passwords are compared
// exactly as typed. A step without a rule, such as the statement step, gives an empty result and
// can be left.
QString TCreateDBExpertF::LeaveProblem(int step) const
{
    if (step == GeneralStep) {
        if (m_name->text().trimmed().isEmpty() || m_user->text().trimmed().isEmpty() || m_password->text().isEmpty())
            return QStringLiteral("Enter the name of the new database, the user name and the password first.");
        if (m_password->text() != m_confirm->text())
            return QStringLiteral("The password does not match the confirmation of password");
        return {};
    }
    if (step == FilesStep && !m_single->isChecked() && m_files->topLevelItemCount() == 0)
        return QStringLiteral("Add the secondary files of the database, or choose a single-file database.");
    return {};
}

// Copies the controls without validating them. The primary length is filled in even when its box
// is unchecked, and listed secondary files are included even when a single file is chosen, so
// users of the result must look at primaryLengthGiven and singleFile.
NewDatabaseDefinition TCreateDBExpertF::Definition() const
{
    NewDatabaseDefinition definition;
    definition.fileName = m_name->text().trimmed();
    definition.userName = m_user->text().trimmed();
    definition.password = m_password->text();
    definition.pageSize = m_pageSize->currentText().toInt();
    definition.characterSet = m_charSet->currentText().trimmed();
    definition.dialect = m_dialect1->isChecked() ? 1 : 3;
    definition.singleFile = m_single->isChecked();
    definition.primaryLengthGiven = m_primaryLengthGiven->isChecked();
    definition.primaryLength = m_primaryLength->value();
    for (int i = 0; i < m_files->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_files->topLevelItem(i);
        SecondaryFile file{item->text(0), std::nullopt, std::nullopt};
        // An empty length column means that the row was added with a start page: a row with "",
        // "5001" gives startPage 5001 and no length.
        if (!item->text(1).isEmpty())
            file.length = item->text(1).toLongLong();
        else
            file.startPage = item->text(2).toLongLong();
        definition.secondaryFiles << file;
    }
    return definition;
}

// The tools:: prefix is required, because inside the class this method hides the free function of
// the same name.
void TCreateDBExpertF::BuildStatement()
{
    // The memo never shows the password; the creation uses the real statement.
    m_result->setPlainText(model::MaskPasswords(tools::BuildStatement(Definition()).join(QLatin1Char('\n'))));
}

void TCreateDBExpertF::CreateClick()
{
    if (m_creating)
        return;
    // The memo is still empty when this is called before the last step was ever shown.
    if (m_result->toPlainText().isEmpty())
        BuildStatement();
    const NewDatabaseDefinition definition = Definition();
    // Checked before m_creating and the wait cursor are set, so returning here leaves nothing to
    // undo.
    if (!IsPlainCharacterSetName(definition.characterSet)) {
        kito::ShowErrorMsg(QStringLiteral("\"%1\" is not a character set name.").arg(definition.characterSet));
        return;
    }
    const QString statement = tools::BuildStatement(definition).join(QLatin1Char('\n'));
    m_creating = true;
    FinishB()->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // After a failed attempt the old thread has finished but is still joinable, and assigning over
    // a joinable std::thread terminates the program. The wait is short, as posting the result was
    // that thread's last action.
    if (m_worker.joinable())
        m_worker.join();
    QPointer<TCreateDBExpertF> self(this);
    m_worker = std::thread([self, statement, dialect = definition.dialect] {
        bool succeeded = true;
        QString message;
        // An exception that leaves a thread's function ends the program, so failures are turned
        // into text for onCreated().
        try {
            fb::Attachment created = fb::Attachment::createByStatement(statement, dialect);
            created.detach();
        } catch (const fb::FbError& error) {
            succeeded = false;
            message = error.message();
        } catch (const std::exception& error) {
            succeeded = false;
            message = QString::fromLocal8Bit(error.what());
        }
        // Queued, so that onCreated() runs in the form's own thread, where widgets may be touched.
        // The join in the destructor keeps the form alive until this call has been posted.
        QMetaObject::invokeMethod(
            self.data(), [self, succeeded, message] { if (self) self->onCreated(succeeded, message); },
            Qt::QueuedConnection);
    });
}

void TCreateDBExpertF::onCreated(bool succeeded, const QString& message)
{
    m_creating = false;
    QApplication::restoreOverrideCursor();
    // The steps stay reachable during a creation, so the button follows the step shown now, not
    // the one where Create was pressed.
    FinishB()->setEnabled(StepIndex() == FilesStep + 1);
    emit creationFinished(succeeded, message);
    // A failure leaves the form open with its entries, so the user can correct them and press
    // Create again. m_creating is already false by then.
    if (succeeded)
        accept();
    else
        kito::ShowErrorMsg(message);
}

// QDialog sends Escape and the window's close button here as well, so during a creation these are
// ignored too.
void TCreateDBExpertF::reject()
{
    if (!m_creating)
        shell::TJXExpertForm::reject();
}

QStringList TCreateDBExpertF::RegistrationValues() const
{
    if (!m_register->isChecked())
        return {};
    return {m_name->text().trimmed(), m_user->text().trimmed(), m_password->text().trimmed(),
            m_charSet->currentText().trimmed()};
}

// Returns at once, because open() does not wait for the dialog. The callback runs on accepted,
// while the form still exists and its controls can be read; on cancel it is never called. The form
// has no parent and deletes itself once closed.
void CreateDatabaseWizard(std::function<void(const QStringList&)> created)
{
    auto* form = new TCreateDBExpertF();
    form->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(form, &QDialog::accepted, form,
                     [form, created = std::move(created)] { if (created) created(form->RegistrationValues()); });
    form->setWindowModality(Qt::ApplicationModal);
    form->open();
}

} // namespace tools
