/*
 * Shows a database's page size, allocated pages, ODS version, active users and description, and
 * applies changes to the configurable values and the description. SetDatabase() reads everything
 * into m_read, which then serves as the baseline that EditedValues() is compared with. OkClick()
 * stores the description through the main connection first, then queues service requests in
 * m_pending, which m_runner works off one at a time. Every outcome ends in finishApply(), which
 * reports failures, closes the dialog or moves on to the database waiting in m_showAfterApply.
 * m_applying covers the whole span, including the wait for a disconnect before the first request
 * is sent.
 */
#include "TDBPropertiesForm.h"

#include "ShowDatabaseDialog.h"

#include "ServiceWizard.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kito/ui/MessageBoxes.h"
#include "model/DescriptionWriter.h"
#include "model/ui/RunCompileSequence.h"
#include "model/TjxDatabase.h"
#include "shell/FileRelease.h"
#include "shell/Globals.h"
#include "shell/TExplorerObject.h"
#include "shell/ui/ExplorerViewModel.h"
#include "shell/ui/HelpContexts.h"
#include "shell/ui/ShellWindowServices.h"
#include "tools/ServiceEndpoint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <climits>

namespace tools {

namespace {

QLabel* panel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TDBPropertiesForm::TDBPropertiesForm(QWidget* parent)
    : shell::TjxDialogForm(parent)
{
    setObjectName(QStringLiteral("DBPropertiesForm"));
    setWindowTitle(QStringLiteral("Database Properties"));
    shell::SetHelpContext(this, 980);
    resize(420, 380);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    m_databases = ServiceWizard::MakeDatabasesCombo(this);
    // The combo only proposes a database: ChooseDatabase() may refuse it and put the selection
    // back on m_database.
    ServiceWizard::ConnectDatabaseChoice(m_databases, this, [this] { return m_database; },
                                         [this](model::TjxDatabase* database) { ChooseDatabase(database); });
    top->addRow(QStringLiteral("Database"), m_databases);
    layout->addLayout(top);

    m_pages = new QTabWidget(this);
    m_pages->addTab(makeGeneralPage(), QStringLiteral("General"));
    m_users = new QListWidget(this);
    m_users->setObjectName(QStringLiteral("lvUsers"));
    auto* usersPage = new QWidget(this);
    auto* usersLayout = new QVBoxLayout(usersPage);
    usersLayout->addWidget(new QLabel(QStringLiteral("User Name"), usersPage));
    usersLayout->addWidget(m_users, 1);
    m_pages->addTab(usersPage, QStringLiteral("Active Users"));
    m_descriptionPage = new QWidget(this);
    auto* descriptionLayout = new QVBoxLayout(m_descriptionPage);
    m_description = new QPlainTextEdit(m_descriptionPage);
    m_description->setObjectName(QStringLiteral("DescriptionM"));
    descriptionLayout->addWidget(m_description);
    m_pages->addTab(m_descriptionPage, QStringLiteral("Database Description"));
    // The description is read once per database: text typed into it stays when the page is
    // left and shown again.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_pages->widget(index) == m_descriptionPage && !m_loadedDescription)
            LoadDescription();
    });
    layout->addWidget(m_pages, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    connect(m_ok, &QPushButton::clicked, this, &TDBPropertiesForm::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { shell::ShowHelpContext(shell::HelpContextOf(this)); });
    layout->addWidget(buttons);
    // The request in progress stays at the front of m_pending until it completes. With two queued,
    // the first completion removes one and sends the other, and the second completion finds the
    // list empty and ends the run. After a failure the remaining requests are not sent.
    connect(&m_runner, &ServiceRunner::finished, this, [this](ServiceRunner::Outcome outcome, const QString& message) {
        if (outcome != ServiceRunner::Outcome::Completed) {
            finishApply(false, message);
            return;
        }
        if (!m_pending.isEmpty())
            m_pending.removeFirst();
        if (m_pending.isEmpty())
            finishApply(true, QString());
        else
            sendNext();
    });
    // No database is chosen yet, so this blanks the labels, disables the editable controls and
    // hides the description tab.
    ShowProperties();
    updateDescriptionPage();
}

QWidget* TDBPropertiesForm::makeGeneralPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    m_pageSize = panel(page, "PageSizeP");
    m_allocated = panel(page, "AllocatedP");
    m_ods = panel(page, "OdsP");
    form->addRow(QStringLiteral("Page Size"), m_pageSize);
    form->addRow(QStringLiteral("Allocated DB pages"), m_allocated);
    form->addRow(QStringLiteral("ODS Version "), m_ods);
    m_dialect = new QComboBox(page);
    m_dialect->setObjectName(QStringLiteral("cbDialect"));
    m_dialect->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    form->addRow(QStringLiteral("SQL Dialect"), m_dialect);
    m_sweep = new QSpinBox(page);
    m_sweep->setObjectName(QStringLiteral("seSweep"));
    // A QSpinBox stops at 99 by default. Without the wider range an interval of 20000 would be cut
    // to 99 and then look like an edit by the user.
    m_sweep->setRange(0, INT_MAX);
    form->addRow(QStringLiteral("Sweep Interval"), m_sweep);
    m_forcedWrites = new QCheckBox(QStringLiteral("Forced Writes"), page);
    m_forcedWrites->setObjectName(QStringLiteral("cbForcedWrites"));
    m_readOnly = new QCheckBox(QStringLiteral("Read Only"), page);
    m_readOnly->setObjectName(QStringLiteral("cbReadOnly"));
    form->addRow(m_forcedWrites);
    form->addRow(m_readOnly);
    return page;
}

// Returns whether the requested database is the one shown afterwards: true without any reading if
// it already was, false for null or when reading fails. Members change only after the reading has
// succeeded. Unsaved edits are dropped without a question, since asking is left to
// ChooseDatabase().
bool TDBPropertiesForm::SetDatabase(model::TjxDatabase* database)
{
    if (!database || database == m_database)
        return database != nullptr;
    const bool services = database->connection().ServicesAvailable();
    const bool wasConnected = database->IsConnected();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<DatabaseProperties> read;
    QString problem;
    try {
        if (!wasConnected)
            database->Connect({});
        fb::Attachment* attachment = database->connection().mainAttachment();
        // Thrown inside the try block, so a missing attachment takes the same path as a server
        // error.
        if (!attachment)
            throw fb::FbError(QStringLiteral("The database is not connected."));
        read = ReadDatabaseProperties(*attachment);
    } catch (const fb::FbError& error) {
        problem = error.message();
    }
    // Runs after a failure too, so a database that was not connected before is not left connected
    // by the reading.
    if (!wasConnected && database->IsConnected())
        database->Disconnect(true);
    // Restored before the error box opens, so the box does not appear under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!read) {
        kito::ShowErrorMsg(problem);
        // The previous database and its values stay, with its item.
        ServiceWizard::SelectDatabaseItem(m_databases, m_database);
        return false;
    }
    m_database = database;
    m_servicesAvailable = services;
    m_read = *read;
    ShowProperties();
    ServiceWizard::SelectDatabaseItem(m_databases, database);
    // The description is read through the main connection: a database connected only for the
    // reading has none to show. The text of the database chosen before goes with it: it is never
    // stored into this one.
    m_description->clear();
    m_loadedDescription.reset();
    updateDescriptionPage();
    // If the description tab is already in front, currentChanged does not fire, so the new text
    // has to be loaded from here.
    if (m_pages->currentWidget() == m_descriptionPage)
        LoadDescription();
    return true;
}

// The description counts only while its tab is visible and its text was loaded. Text that could
// not be read is therefore never taken for an edit.
bool TDBPropertiesForm::HasEdits() const
{
    if (!m_database)
        return false;
    const bool descriptionShown = m_pages->isTabVisible(m_pages->indexOf(m_descriptionPage));
    const bool descriptionEdited =
        descriptionShown && m_loadedDescription && *m_loadedDescription != m_description->toPlainText();
    return descriptionEdited || EditedValues() != m_read.values;
}

void TDBPropertiesForm::ChooseDatabase(model::TjxDatabase* database)
{
    if (!database || database == m_database)
        return;
    // What was typed for the database shown is applied or dropped as the user says, never lost
    // without a word when another one's properties take its place.
    if (!m_runner.isRunning() && HasEdits()) {
        // Yes starts an apply that may go on after this method returns, so the new database is
        // noted by its id and looked up again at the end. Until then the combo goes back to the
        // database whose values are still on show. No falls through to SetDatabase(), and any
        // other answer keeps everything as it is.
        const QString shown = m_database->settings().alias;
        const int answer = kito::AskYesNoCancel(
            QStringLiteral("The properties of %1 have been changed. Apply the changes before %2 is shown?")
                .arg(shown, database->settings().alias));
        if (answer == kito::ModalResult::Yes) {
            ServiceWizard::SelectDatabaseItem(m_databases, m_database);
            m_showAfterApply = database->id();
            OkClick();
            return;
        }
        if (answer != kito::ModalResult::No) {
            ServiceWizard::SelectDatabaseItem(m_databases, m_database);
            return;
        }
    }
    // While requests are being sent, m_read and the controls must stay with their database,
    // because finishApply() takes the new baseline from them.
    if (m_runner.isRunning()) {
        ServiceWizard::SelectDatabaseItem(m_databases, m_database);
        return;
    }
    SetDatabase(database);
}

void TDBPropertiesForm::ShowProperties()
{
    const bool known = m_database != nullptr;
    m_pageSize->setText(known ? QString::number(m_read.pageSize) : QString());
    m_allocated->setText(known ? QString::number(m_read.allocatedPages) : QString());
    m_ods->setText(known ? m_read.odsVersion() : QString());
    SetEditedValues(m_read.values);
    // The casts give the list one element type, without which it could not be deduced from three
    // different control classes.
    for (QWidget* control : {static_cast<QWidget*>(m_dialect), static_cast<QWidget*>(m_sweep),
                             static_cast<QWidget*>(m_forcedWrites), static_cast<QWidget*>(m_readOnly)})
        control->setEnabled(known && m_servicesAvailable);
    m_users->clear();
    const QIcon userIcon = shell::ExplorerViewModel::iconOfImage(26);
    for (const QString& user : m_read.activeUsers)
        m_users->addItem(new QListWidgetItem(userIcon, user.trimmed()));
}

// Counterpart of SetEditedValues(): values put into the controls must read back equal, or
// HasEdits() would report changes nobody made. Dialect 3, for instance, is found at index 2 and
// read back from the item's text as 3.
ConfigurableProperties TDBPropertiesForm::EditedValues() const
{
    return ConfigurableProperties{.dialect = m_dialect->currentText().toInt(),
                                  .sweepInterval = m_sweep->value(),
                                  .forcedWrites = m_forcedWrites->isChecked(),
                                  .readOnly = m_readOnly->isChecked()};
}

void TDBPropertiesForm::SetEditedValues(const ConfigurableProperties& values)
{
    m_dialect->setCurrentIndex(m_dialect->findText(QString::number(values.dialect)));
    m_sweep->setValue(values.sweepInterval);
    m_forcedWrites->setChecked(values.forcedWrites);
    m_readOnly->setChecked(values.readOnly);
}

// Must be called whenever the connection may have changed, as after the disconnect in OkClick().
// Both HasEdits() and StoreDescription() ignore the description while this tab is hidden.
void TDBPropertiesForm::updateDescriptionPage()
{
    const bool connected = m_database && m_database->IsConnected();
    m_pages->setTabVisible(m_pages->indexOf(m_descriptionPage), connected);
}

// m_loadedDescription is reset first and set last. If anything throws in between it stays empty,
// so nothing can be written over a text that was not read, and the next visit to the tab tries
// again.
void TDBPropertiesForm::LoadDescription()
{
    m_description->clear();
    m_loadedDescription.reset();
    if (!m_database || !m_database->IsConnected() || !m_database->connection().mainAttachment())
        return;
    try {
        fb::Attachment& attachment = *m_database->connection().mainAttachment();
        // A read-only snapshot is enough, and it is committed at once so that no transaction stays
        // open while the user types.
        fb::Transaction transaction(attachment, {QStringLiteral("read"), QStringLiteral("concurrency")});
        transaction.start();
        fb::Statement select(attachment);
        select.prepare(transaction, QStringLiteral("SELECT RDB$DESCRIPTION FROM RDB$DATABASE"));
        select.execute(transaction);
        m_storedDescription.clear();
        // A NULL description is treated as empty text.
        if (select.fetch())
            m_storedDescription = select.getString(0).value_or(QString());
        m_description->setPlainText(m_storedDescription);
        select.close();
        transaction.commit();
        // Taken from the editor and not from the stored string, because the editor normalizes line
        // ends: a stored "a\r\nb" comes back as "a\nb" and would otherwise look edited.
        // m_storedDescription keeps the original form for the comparison with the database.
        m_loadedDescription = m_description->toPlainText();
    } catch (const fb::FbError& error) {
        kito::ShowErrorMsg(error.message());
    }
}

// Returns an empty string when the text was stored or there was nothing to store, otherwise the
// reason, which finishApply() puts behind its own introduction.
QString TDBPropertiesForm::StoreDescription()
{
    // Only a description that was shown and changed is written.
    const bool shown = m_pages->isTabVisible(m_pages->indexOf(m_descriptionPage));
    if (!shown || !m_loadedDescription || *m_loadedDescription == m_description->toPlainText())
        return {};
    if (!m_database || !m_database->connection().mainAttachment())
        return QStringLiteral("The database is not connected.");
    model::DescriptionWriter writer(*m_database->connection().mainAttachment());
    for (;;) {
        // Written only over the description this dialog read: another connection's is asked about.
        writer.expect(m_storedDescription);
        const std::optional<QString> refusal = writer.StoreDescription(m_description->toPlainText());
        if (!refusal)
            break;
        // Without a changed text the refusal has some other cause, and trying again would not
        // help, so it is handed back.
        const std::optional<QString> stored = writer.changedMeanwhile();
        if (!stored)
            return *refusal;
        switch (model::AskChangedDefinition(model::ChangedDescriptionQuestion(QStringLiteral("the description of "
                                                                                             "the database")))) {
        // The continue belongs to the for loop, not to the switch. Say the dialog read A and
        // another connection stored B: the write expecting A is refused, and Overwrite makes the
        // next round expect B. If C arrives meanwhile, the question comes again.
        case model::ChangedDefinitionAnswer::Overwrite: m_storedDescription = *stored; continue;
        case model::ChangedDefinitionAnswer::Reload:
            m_storedDescription = *stored;
            m_description->setPlainText(*stored);
            m_loadedDescription = m_description->toPlainText();
            return QStringLiteral("another connection changed it; the page now shows the stored one.");
        // Both remembered texts stay untouched, so the page still counts as edited and the next OK
        // runs into the same question.
        case model::ChangedDefinitionAnswer::Cancel:
            return QStringLiteral("another connection changed it; your text is kept on the page.");
        }
    }
    // The dialog may stay open because the General page failed. With both texts updated, another
    // OK does not write the description a second time.
    m_loadedDescription = m_storedDescription = m_description->toPlainText();
    return {};
}

void TDBPropertiesForm::OkClick()
{
    // m_applying is tested besides the runner because no request is running yet while the
    // disconnect or the release of the file is awaited.
    if (!m_database || m_runner.isRunning() || m_applying)
        return;
    // Every page's changes, whichever page shows: the description first, then the values the
    // services change.
    m_descriptionFailure = StoreDescription();
    const model::ConnectionSettings settings = m_database->connectionSettings();
    const ServiceEndpoint endpoint = ResolveServiceEndpoint(settings.connectionString);
    const ConfigurableProperties edited = EditedValues();
    // Requests come from the difference between the values read and those in the controls. With
    // none to send, finishApply(true) still reports a description failure.
    m_pending = PropertyRequests(endpoint.databasePath, m_read.values, edited);
    if (m_pending.isEmpty()) {
        finishApply(true, QString());
        return;
    }
    // Tested only after the list was found non-empty, so a change to the description alone
    // succeeds even where the services cannot be reached.
    if (!endpoint.unavailableReason.isEmpty()) {
        m_pending.clear();
        finishApply(false, endpoint.unavailableReason);
        return;
    }
    // The server changes the access mode only while nobody else is attached, this program included.
    const bool disconnecting = edited.readOnly != m_read.values.readOnly && m_database->IsConnected();
    if (disconnecting) {
        if (!kito::AskYesNo(QStringLiteral("Read Only can be changed only while nobody is attached to the database. "
                                           "Disconnect it in the program first?"))) {
            // Declining drops the whole list, so other General page changes made together with
            // Read Only are not sent either.
            m_pending.clear();
            finishApply(false, QStringLiteral("Nothing on the General page was changed."));
            return;
        }
        // Set before the wait begins, because sendNext() reads m_login later from a callback. The
        // lambda likewise carries its own copy of the settings.
        m_login = ServiceLogin{endpoint.host, settings.userName, settings.password};
        m_applying = true;
        m_ok->setEnabled(false);
        // A window ending its transaction first is waited for; one the user keeps open keeps the
        // database, and nothing on the General page is changed.
        ServiceWizard::DisconnectInProgram(m_database, this, [this, settings](bool disconnected) {
            updateDescriptionPage();
            if (!disconnected) {
                m_pending.clear();
                // Cleared before finishApply(), which would otherwise restore an override cursor
                // that this path has not set yet.
                m_applying = false;
                finishApply(false, QStringLiteral("The database stays connected: nothing on the General page was changed."));
                return;
            }
            QApplication::setOverrideCursor(Qt::BusyCursor);
            // The engine lets go of the file a moment after the program has.
            shell::WhenDatabaseFileFree(this, settings.connectionString, [this] { sendNext(); });
        });
        return;
    }
    // Same preparation as above for changes that need no disconnect, with the cursor set at once
    // because nothing is waited for.
    m_login = ServiceLogin{endpoint.host, settings.userName, settings.password};
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_applying = true;
    m_ok->setEnabled(false);
    sendNext();
}

// Needs a non-empty m_pending. The request is not removed here but in the finished handler, once
// it has completed.
void TDBPropertiesForm::sendNext()
{
    if (!m_runner.start(m_login, m_pending.first()))
        finishApply(false, QStringLiteral("A request is still running."));
}

// Common end of all paths through OkClick(), including those that never sent a request. The cursor
// is restored only if m_applying says that this dialog set one.
void TDBPropertiesForm::finishApply(bool succeeded, const QString& message)
{
    if (m_applying && QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    m_applying = false;
    m_ok->setEnabled(true);
    // Makes the applied values the new baseline. After a failure the old one stays, so the next OK
    // works out its requests from the values originally read.
    if (succeeded)
        m_read.values = EditedValues();
    m_pending.clear();
    // What failed is said page by page; with nothing failed the dialog has done its work.
    QStringList failures;
    if (!m_descriptionFailure.isEmpty())
        failures << QStringLiteral("The description was not stored: ") + m_descriptionFailure;
    if (!succeeded)
        failures << QStringLiteral("The General page's changes were not all applied: ") + message;
    m_descriptionFailure.clear();
    const QString said = failures.join(u'\n');
    // Applied before another database is shown: that one's properties follow, the dialog stays.
    const std::optional<quint16> nextId = std::exchange(m_showAfterApply, std::nullopt);
    // The database may no longer be registered by now. The lookup then gives null, and the dialog
    // closes as it does after an ordinary OK.
    model::TjxDatabase* next = nextId ? shell::RegisteredDatabases().FindById(*nextId) : nullptr;
    emit applied(failures.isEmpty(), said);
    // The baseline is already updated, so SetDatabase() replaces nothing unsaved here. Any failure
    // keeps the dialog open on the current database.
    if (failures.isEmpty()) {
        if (next)
            SetDatabase(next);
        else
            accept();
        return;
    }
    kito::ShowErrorMsg(said);
}

// Closing does not call back what was sent, hence the question. Only a No keeps the dialog open.
// The condition handed over lets the question end once the runner has stopped.
void TDBPropertiesForm::reject()
{
    // A request that ends under the question takes the question with it.
    if (m_runner.isRunning()
        && kito::AskYesNoWhile(QStringLiteral("The changes are still being sent and go on at the server. Close anyway?"), [this] { return m_runner.isRunning(); })
               == kito::ModalResult::No)
        return;
    shell::TjxDialogForm::reject();
}

void ShowDatabasePropertiesDialog(model::TjxDatabase* database)
{
    ShowDatabaseDialog<TDBPropertiesForm>(database);
}

} // namespace tools
