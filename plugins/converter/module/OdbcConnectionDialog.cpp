/*
 * Edits an ODBC connection string as separate inputs. The constructor parses the string into the
 * widgets, connectionString() builds a new one from what they hold at that moment, and the Test
 * button tries that same string through testConnection(). OK and Cancel only close the dialog, so
 * the caller reads connectionString() afterwards, whether or not it was tested.
 */
#include "OdbcConnectionDialog.h"

#include "PluginBoxes.h"
#include "PluginGuard.h"

#include "core/OdbcConnection.h"
#include "core/OdbcConnectionFields.h"
#include "core/UnixOdbcCatalog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace converter {

namespace {

QLineEdit* Edit(const char* name, const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

} // namespace

OdbcConnectionDialog::OdbcConnectionDialog(const QString& connectionString, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OdbcConnection"));
    setWindowTitle(QStringLiteral("ODBC connection"));
    const OdbcConnectionFields fields = ParseOdbcConnectionString(connectionString);
    // Settings without an input of their own wait here and go back in with connectionString();
    // otherwise confirming the dialog would drop them.
    m_others = fields.others;
    auto* form = new QFormLayout(this);
    m_driver = new QComboBox(this);
    m_driver->setObjectName(QStringLiteral("cbDriver"));
    // Editable, so a driver that is not in the list can still be typed, or shown when the given
    // string names it.
    m_driver->setEditable(true);
    m_driver->addItems(OdbcDriverNames());
    // With no driver in the string, the box stays on the first name of the list, if there is one.
    if (!fields.driver.isEmpty())
        m_driver->setCurrentText(fields.driver);
    form->addRow(QStringLiteral("Driver:"), m_driver);
    m_server = Edit("edServer", fields.server, this);
    form->addRow(QStringLiteral("Server:"), m_server);
    m_port = Edit("edPort", fields.port, this);
    form->addRow(QStringLiteral("Port:"), m_port);
    m_database = Edit("edDatabase", fields.database, this);
    form->addRow(QStringLiteral("Database:"), m_database);
    m_user = Edit("edUser", fields.user, this);
    form->addRow(QStringLiteral("User name:"), m_user);
    m_password = Edit("edPassword", fields.password, this);
    // The echo mode hides the password on screen only; text() still returns it as typed.
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Password:"), m_password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* test = buttons->addButton(QStringLiteral("Test"), QDialogButtonBox::ActionRole);
    test->setObjectName(QStringLiteral("btnTest"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(test, &QPushButton::clicked, this, pluginmodule::Guarded(this, [this] {
                const QString failure = testConnection();
                pluginmodule::ShowBox(this, failure.isEmpty() ? QMessageBox::Information : QMessageBox::Warning,
                                      QStringLiteral("Test"),
                                      failure.isEmpty() ? QStringLiteral("Test connection succeeded.") : failure);
            }));
}

QString OdbcConnectionDialog::connectionString() const
{
    // The values are positional and must follow the member order of OdbcConnectionFields; all but
    // the last are strings, so a swapped pair would still compile.
    return BuildOdbcConnectionString({m_driver->currentText(), m_server->text(), m_port->text(), m_database->text(),
                                      m_user->text(), m_password->text(), m_others});
}

QString OdbcConnectionDialog::testConnection() const
{
    // Constructing the catalogue is the whole test: it connects or throws. The object ends with
    // the try block, before the result is shown.
    try {
        const UnixOdbcCatalog connection(connectionString());
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace converter
