// The Register Database dialog's values: filling from and writing to a registration, the
// connection string, the server list and the connection tests.
#include "TRegisterDBForm.h"

#include "WaitCursor.h"

#include "kito/ui/MessageBoxes.h"
#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/CharacterSets.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/RegisterConnection.h"
#include "shell/ServerList.h"

#include <QApplication>
#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace shell {

using model::RegistrationSettings;
using model::TjxDatabase;

// Reads the saved servers afresh, takes the string apart and shows each part in its own control.
// GetConnectionString joins the same controls again, so a part handled here needs its counterpart
// there.
void TRegisterDBForm::SetConnectionString(const QString& connectionString)
{
    ServerList servers;
    servers.load();
    m_server->clear();
    m_server->addItems(servers.names());
    const RegisterConnection parts = RegisterConnection::fromConnectionString(connectionString);
    m_remote->setChecked(parts.remote);
    m_local->setChecked(!parts.remote);
    // Has to come after addItems: filling an empty combo box selects its first entry, and that
    // name would otherwise stand here instead of the registration's server.
    m_server->setEditText(parts.server);
    // A local registration still offers TCP/IP should the user switch to a server.
    m_protocol->setCurrentIndex(parts.protocol >= 0 ? parts.protocol : RegisterConnection::TcpIp);
    m_file->setText(parts.path);
    updateEnabling();
}

// Takes apart a full connection string typed into the file box, so that server and path land in
// their own controls. Otherwise GetConnectionString would join the server box with a path that
// still names a server. A local path, or a string with another protocol, leaves the controls as
// they are.
void TRegisterDBForm::splitTypedServer()
{
    const RegisterConnection parts = RegisterConnection::fromConnectionString(m_file->text());
    // The other protocols are listed for old registrations only.
    if (!parts.remote || parts.protocol != RegisterConnection::TcpIp)
        return;
    m_remote->setChecked(true);
    m_server->setEditText(parts.server);
    m_protocol->setCurrentIndex(RegisterConnection::TcpIp);
    m_file->setText(parts.path);
    updateEnabling();
}

QString TRegisterDBForm::GetConnectionString() const
{
    RegisterConnection parts;
    parts.remote = m_remote->isChecked();
    parts.server = m_server->currentText();
    // The row in the box is used as the protocol number, so the rows must stand in the order of
    // RegisterConnection's protocol values.
    parts.protocol = m_protocol->currentIndex();
    parts.path = m_file->text();
    return parts.connectionString();
}

void TRegisterDBForm::setUserName(const QString& name) { m_user->setText(name); }
void TRegisterDBForm::setPassword(const QString& password) { m_password->setText(password); }

// An empty name shows the default set. LoadFromDatabase does not come through here, so a
// registration stored without a character set shows an empty box.
void TRegisterDBForm::setCharacterSet(const QString& characterSet)
{
    m_charset->setEditText(characterSet.isEmpty() ? model::DefaultCharacterSet : characterSet);
}

// Only the exact text "(Local)" selects a local registration, and the server box then keeps its
// text. Any other name switches to remote.
void TRegisterDBForm::setServer(const QString& serverName)
{
    if (serverName == QStringLiteral("(Local)")) {
        m_local->setChecked(true);
    } else {
        m_remote->setChecked(true);
        m_server->setEditText(serverName);
    }
    updateEnabling();
}

void TRegisterDBForm::ServerCExit()
{
    ServerList servers;
    servers.load();
    // A failed save is only logged; the box is refilled and the dialog goes on.
    if (!servers.add(m_server->currentText()))
        qWarning("The server list could not be saved");
    // Kept aside because clear() also empties the edit line, and the refill would then put the
    // first server of the list there.
    const QString typed = m_server->currentText();
    m_server->clear();
    m_server->addItems(servers.names());
    m_server->setEditText(typed);
}

// Fills the whole dialog from a registration. While the database is connected, its path can be
// read and copied but not changed, and the character set is locked.
void TRegisterDBForm::LoadFromDatabase(const TjxDatabase& database)
{
    const RegistrationSettings& values = database.settings();
    SetConnectionString(values.connectionString);
    m_securityPath->setText(values.securityDatabasePath);
    m_alias->setText(values.alias);
    m_user->setText(values.userName);
    showPassword(database);
    m_role->setText(values.role);
    const bool connected = database.IsConnected();
    m_file->setReadOnly(connected);
    m_charset->setEnabled(!connected);
    m_charset->setEditText(values.characterSet);
    showValues(values);
}

// Shows the password and sets m_passwordLoaded, which tells StoreToDatabase whether the box stands
// for the real password. It is false while a stored password has not been read yet: an empty box
// then means "unknown", not "no password".
void TRegisterDBForm::showPassword(const TjxDatabase& database)
{
    m_password->setModified(false);
    // A password typed at the login prompt without "Save password" is not shown, and is only
    // remembered when the user types one here.
    if (database.passwordForSessionOnly()) {
        m_password->clear();
        m_passwordLoaded = false;
        return;
    }
    m_password->setText(database.password());
    // False only when there is a password store and its password is not known yet; without a store
    // there is nothing to wait for.
    m_passwordLoaded = database.passwordKnown() || !database.hasPasswordStore();
    if (m_passwordLoaded)
        return;
    // The remembered password comes from the keyring later; a password typed meanwhile wins.
    auto& source = const_cast<TjxDatabase&>(database);
    // The answer may come after the dialog is gone; the guarded pointer is then null and the
    // callback does nothing.
    QPointer<TRegisterDBForm> self(this);
    source.fetchPassword([self, &source] {
        if (!self || self->m_password->isModified())
            return;
        self->m_password->setText(source.password());
        // If the password is still unknown after the fetch, this stays false, and OK leaves the
        // stored password alone unless the user typed one.
        self->m_passwordLoaded = source.passwordKnown();
    });
}

// Starts from another registration's values. The two states set last replace those
// LoadFromDatabase derived from the source's connection, which says nothing about the copy, so
// they must come after it.
void TRegisterDBForm::CopyFrom(const TjxDatabase& database)
{
    LoadFromDatabase(database);
    m_file->setReadOnly(true);
    m_charset->setEnabled(true);
}

// The registrations whose values can be copied, without the one being edited. The pointers refer
// to entries of m_databases and pass no ownership.
std::vector<TjxDatabase*> TRegisterDBForm::copySources() const
{
    std::vector<TjxDatabase*> sources;
    for (int i = 0; i < m_databases.Count(); ++i) {
        if (&m_databases.Get(i) != m_edited)
            sources.push_back(&m_databases.Get(i));
    }
    return sources;
}

void TRegisterDBForm::showValues(const RegistrationSettings& values)
{
    const int font = m_fontCharset->findData(values.fontCharset);
    // findData gives -1 for a number that is not in the list; the first entry is shown then, and
    // OK stores that entry's number.
    m_fontCharset->setCurrentIndex(font < 0 ? 0 : font);
    // Each pair ties a control to a member of RegistrationSettings. StoreToDatabase walks the same
    // two tables, so an option added to a table is both shown and stored.
    for (const auto& [box, member] : m_checks->boxes)
        box->setChecked(values.*member);
    for (const auto& [edit, member] : m_checks->texts)
        edit->setText(values.*member);
    m_minutes->setValue(values.quickSaveInterval);
}

// mkpath also makes missing parent folders and succeeds when the folder is already there. Empty
// settings are skipped, and a failure is only logged, so the registration goes through without the
// folder.
void TRegisterDBForm::CreateFolders(const RegistrationSettings& settings)
{
    for (const QString& folder : {settings.quickSaveFolder, settings.metadataFolder, settings.grantTemplatesFolder,
                                  settings.exportFolder}) {
        if (!folder.isEmpty() && !QDir().mkpath(folder))
            qInfo("The folder %s could not be made", qPrintable(folder));
    }
}

// The counterpart of LoadFromDatabase, used for new and edited registrations alike. It overwrites
// each value the dialog shows, except that the password is written only under the condition at the
// end.
void TRegisterDBForm::StoreToDatabase(TjxDatabase& database) const
{
    RegistrationSettings& values = database.settings();
    values.connectionString = GetConnectionString();
    values.securityDatabasePath = m_securityPath->text().trimmed();
    values.alias = m_alias->text().trimmed();
    values.userName = m_user->text().trimmed();
    values.characterSet = m_charset->currentText().trimmed();
    values.role = m_role->text().trimmed();
    values.fontCharset = m_fontCharset->currentData().toInt();
    for (const auto& [box, member] : m_checks->boxes)
        values.*member = box->isChecked();
    for (const auto& [edit, member] : m_checks->texts)
        values.*member = edit->text().trimmed();
    // Goes through the database's setter, although showValues reads the plain settings field.
    database.SetQuickSaveInterval(m_minutes->value());
    // The password goes to the database object and from there to the keyring only, exactly as
    // typed (the connection sends blanks at either end too). A remembered password that was
    // never read into the box is left alone.
    if (m_passwordLoaded || m_password->isModified())
        database.setPassword(m_password->text());
}

// A throwaway database for the connection tests, built from what the dialog shows now. It is not
// added to m_databases, and the registration being edited stays untouched.
std::unique_ptr<TjxDatabase> TRegisterDBForm::temporaryDatabase() const
{
    auto database = std::make_unique<TjxDatabase>();
    database->settings().connectionString = GetConnectionString();
    database->settings().userName = m_user->text().trimmed();
    database->settings().role = m_role->text().trimmed();
    // The tests connect without a character set, so they do not depend on the box that
    // GetDefaultCharset is about to fill.
    database->settings().characterSet.clear();
    database->setPassword(m_password->text());
    return database;
}

bool TRegisterDBForm::TestConnect()
{
    std::unique_ptr<TjxDatabase> database = temporaryDatabase();
    try {
        {
            // The inner block ends the wait cursor before the message box opens; on an exception
            // it is gone before the catch block runs.
            WaitCursor cursor;
            database->Connect({});
        }
        kito::ShowInfoMsg(QStringLiteral("Connected!"));
        return true;
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        return false;
    }
}

// Asks the database itself for its default character set, which Firebird keeps in RDB$DATABASE.
// Without a session or a name the box keeps its text and the answer is false with no message; only
// an exception is shown to the user.
bool TRegisterDBForm::GetDefaultCharset()
{
    std::unique_ptr<TjxDatabase> database = temporaryDatabase();
    try {
        WaitCursor cursor;
        database->Connect({});
        model::CatalogueSession* session = database->catalogueSession();
        QString name;
        if (session)
            session->readOne(QStringLiteral("select RDB$CHARACTER_SET_NAME from RDB$DATABASE"), {},
                             [&](const model::CatalogueRow& row) { name = row.name(0); });
        if (!name.isEmpty())
            m_charset->setEditText(name);
        return !name.isEmpty();
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        return false;
    }
}

// Opens the dialog with the given values. The result belongs to the caller, who also has to add it
// to the registered databases; null means that nothing was registered.
std::unique_ptr<TjxDatabase> TRegisterDBForm::RegisterDatabaseDialog(model::TjxRegisteredDatabases& databases,
                                                                     const QString& connectionString,
                                                                     const QString& userName,
                                                                     const QString& password,
                                                                     const QString& characterSet)
{
    TRegisterDBForm dialog(databases, QApplication::activeWindow());
    dialog.SetConnectionString(connectionString);
    dialog.setUserName(userName);
    dialog.setPassword(password);
    dialog.setCharacterSet(characterSet);
    return dialog.runRegistration();
}

std::unique_ptr<TjxDatabase> TRegisterDBForm::RegisterDatabaseOnServer(model::TjxRegisteredDatabases& databases,
                                                                       const QString& serverName)
{
    TRegisterDBForm dialog(databases, QApplication::activeWindow());
    dialog.SetConnectionString({});
    dialog.setCharacterSet({});
    // Must follow SetConnectionString, which refills the server box and sets the local or remote
    // choice, and would wipe the server chosen here.
    dialog.setServer(serverName);
    return dialog.runRegistration();
}

std::unique_ptr<TjxDatabase> TRegisterDBForm::runRegistration()
{
    if (exec() != QDialog::Accepted)
        return nullptr;
    // The number is taken only after OK, so a cancelled dialog uses none up. When no number is
    // free, the caller gets null, just as after Cancel.
    const std::optional<quint16> id = m_databases.NextFreeId();
    if (!id)
        return nullptr;
    auto database = std::make_unique<TjxDatabase>();
    database->setId(*id);
    StoreToDatabase(*database);
    CreateFolders(database->settings());
    return database;
}

// Edits the given registration in place; its settings are written only after OK.
bool TRegisterDBForm::EditDatabaseProperties(model::TjxRegisteredDatabases& databases, TjxDatabase& database)
{
    TRegisterDBForm dialog(databases, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Database Registration Info"));
    dialog.m_register->setText(QStringLiteral("OK"));
    // Set before the dialog runs, so that copySources does not offer the registration as a source
    // for itself.
    dialog.m_edited = &database;
    dialog.LoadFromDatabase(database);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.StoreToDatabase(database);
    // A changed password goes to the keyring now, so that a refusal is told while the user is here.
    database.flushPassword();
    CreateFolders(database.settings());
    return true;
}

} // namespace shell
