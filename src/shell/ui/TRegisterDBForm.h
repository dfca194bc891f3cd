#pragma once
// The Register Database dialog: every setting of a registration, a connection test and the
// remembered servers. It registers a new database (answering it, not yet in the list) or edits
// a registered one in place. The password goes to the database object, never to a file; the
// main window's auto-save timer is paused while the dialog is open and started again after.
#include <QDialog>
#include "model/RegistrationSettings.h"

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace model {
class TjxDatabase;
class TjxRegisteredDatabases;
} // namespace model

namespace shell {

class TRegisterDBForm : public QDialog {
    Q_OBJECT
public:
    TRegisterDBForm(model::TjxRegisteredDatabases& databases, QWidget* parent = nullptr);
    ~TRegisterDBForm() override;

    void SetConnectionString(const QString& connectionString);
    QString GetConnectionString() const;
    void setUserName(const QString& name);
    void setPassword(const QString& password);
    void setCharacterSet(const QString& characterSet);
    void setServer(const QString& serverName);
    void LoadFromDatabase(const model::TjxDatabase& database);
    // Writes every control into the database (its id is left alone).
    void StoreToDatabase(model::TjxDatabase& database) const;
    // Makes the quick-save, metadata, grant-template and export folders that are named but
    // missing; a folder that cannot be made stays missing.
    static void CreateFolders(const model::RegistrationSettings& settings);

    // "Connected!" on success; the error box otherwise. Answers whether it connected.
    bool TestConnect();
    bool GetDefaultCharset();
    // "Copy Alias from...": every value of another registration, its alias included; the
    // file box becomes read-only and the character set stays editable.
    void CopyFrom(const model::TjxDatabase& database);
    // The registrations "Copy Alias from..." offers: all but the one being edited.
    std::vector<model::TjxDatabase*> copySources() const;

    // Adds the typed server to "Servers.lst" (at most eight names).
    void ServerCExit();

    // The dialog's own runs; each creates, runs and frees the dialog.
    static std::unique_ptr<model::TjxDatabase> RegisterDatabaseDialog(model::TjxRegisteredDatabases& databases,
                                                                      const QString& connectionString,
                                                                      const QString& userName,
                                                                      const QString& password,
                                                                      const QString& characterSet);
    // A new registration with "(Local)" as the local engine, any other name as the remote server.
    static std::unique_ptr<model::TjxDatabase> RegisterDatabaseOnServer(model::TjxRegisteredDatabases& databases,
                                                                        const QString& serverName);
    static bool EditDatabaseProperties(model::TjxRegisteredDatabases& databases, model::TjxDatabase& database);

private:
    // Runs the prepared dialog; on OK the new registration with the lowest free id.
    std::unique_ptr<model::TjxDatabase> runRegistration();
    // Check boxes and text boxes, and the registration value each one holds.
    struct Checks {
        std::vector<std::pair<QCheckBox*, bool model::RegistrationSettings::*>> boxes;
        std::vector<std::pair<QLineEdit*, QString model::RegistrationSettings::*>> texts;
    };
    void buildGeneralPage(QTabWidget& pages);
    void buildAdditionalPage(QTabWidget& pages);
    void buildDataOptionsPage(QTabWidget& pages);
    void buildSaveOptionsPage(QTabWidget& pages);
    void buildLoggingPage(QTabWidget& pages);
    // The library's folder box, or its file box for a file to write when `fileFilter` (a library
    // filter, "caption|pattern|...") is set; laid in a row that leaves room for its button.
    QLineEdit* pathBox(QWidget& parent, const char* name, const QString& fileFilter = {});
    void addCheck(QCheckBox* box, bool model::RegistrationSettings::*member);
    // The switches, folders, log files and quick-save interval of a registration.
    void showValues(const model::RegistrationSettings& values);
    void updateEnabling();
    // Proposes the file's base name as the alias while the user has not typed one.
    void proposeAlias();
    // A server's connection string typed in the file box ("host:/path", "host/port:/path",
    // "inet://host/path") chooses the remote server and goes into the server and file boxes.
    void splitTypedServer();
    // Shows the registration's password, reading a remembered one from the store when needed.
    void showPassword(const model::TjxDatabase& database);
    std::unique_ptr<model::TjxDatabase> temporaryDatabase() const;

    model::TjxRegisteredDatabases& m_databases;
    const model::TjxDatabase* m_edited = nullptr;
    QLineEdit* m_file = nullptr;
    QLineEdit* m_alias = nullptr;
    QLineEdit* m_securityPath = nullptr;
    QComboBox* m_charset = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_role = nullptr;
    QComboBox* m_fontCharset = nullptr;
    QRadioButton* m_local = nullptr;
    QRadioButton* m_remote = nullptr;
    QComboBox* m_server = nullptr;
    QComboBox* m_protocol = nullptr;
    QPushButton* m_register = nullptr;
    QPushButton* m_test = nullptr;
    QPushButton* m_defaultCharset = nullptr;
    // Says why "Re&gister" is disabled.
    QLabel* m_registerReason = nullptr;
    QString m_proposedAlias;
    QSpinBox* m_minutes = nullptr;
    std::unique_ptr<Checks> m_checks;
    bool m_autoSaveWasActive = false;
    // Whether the password box holds the registration's password (so saving may replace it).
    bool m_passwordLoaded = true;
};

} // namespace shell
