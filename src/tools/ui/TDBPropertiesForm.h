#pragma once
// The "Database Properties" dialog: page size, allocated pages, ODS version, the active users
// and the description of a registered database, and the values the services can change
// (dialect, sweep interval, forced writes, read only). A database that is not connected is
// connected only while its properties are read. OK applies the changes of every page (the
// values one request at a time through the services runner, in a fixed order) and closes, or
// says what failed and stays.
#include "shell/ui/TjxDialogForm.h"
#include "tools/DatabaseProperties.h"
#include "tools/ServiceRunner.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace model {
class TjxDatabase;
}

namespace tools {

class TDBPropertiesForm : public shell::TjxDialogForm {
    Q_OBJECT
public:
    explicit TDBPropertiesForm(QWidget* parent = nullptr);

    // Reads the database's properties and shows them; on an error the previous database and
    // its values stay. Answers whether the database is now the dialog's.
    bool SetDatabase(model::TjxDatabase* database);
    // The combo's choice: with changes made to the database shown, asks whether to apply them
    // first (then shows the other database once they are applied), drop them, or stay.
    void ChooseDatabase(model::TjxDatabase* database);
    // The description or a General value differs from what was read.
    bool HasEdits() const;
    model::TjxDatabase* Database() const { return m_database; }
    QComboBox* DatabasesCombo() const { return m_databases; }
    const DatabaseProperties& ReadProperties() const { return m_read; }
    // The values as the controls show them now.
    ConfigurableProperties EditedValues() const;
    void SetEditedValues(const ConfigurableProperties& values);
    QTabWidget* Pages() const { return m_pages; }
    QWidget* DescriptionPage() const { return m_descriptionPage; }
    QPlainTextEdit* DescriptionM() const { return m_description; }
    QPushButton* OkB() const { return m_ok; }
    bool isApplying() const { return m_runner.isRunning(); }
    // "OK": stores a changed description, then sends the changed values; closes the dialog
    // when everything was applied, else says what failed and stays.
    void OkClick();
    void reject() override;

signals:
    // OK has applied what it could: succeeded when every change was, else what failed.
    void applied(bool succeeded, const QString& message);

private:
    QWidget* makeGeneralPage();
    void ShowProperties();
    void LoadDescription();
    // The description shown, when it was changed; why it was not stored, or empty.
    QString StoreDescription();
    void sendNext();
    void finishApply(bool succeeded, const QString& message);
    // The description page shows only while the database's main connection is open.
    void updateDescriptionPage();

    model::TjxDatabase* m_database = nullptr;
    bool m_servicesAvailable = false;
    DatabaseProperties m_read;
    QComboBox* m_databases = nullptr;
    QTabWidget* m_pages = nullptr;
    QLabel* m_pageSize = nullptr;
    QLabel* m_allocated = nullptr;
    QLabel* m_ods = nullptr;
    QComboBox* m_dialect = nullptr;
    QSpinBox* m_sweep = nullptr;
    QCheckBox* m_forcedWrites = nullptr;
    QCheckBox* m_readOnly = nullptr;
    QListWidget* m_users = nullptr;
    QWidget* m_descriptionPage = nullptr;
    QPlainTextEdit* m_description = nullptr;
    std::optional<QString> m_loadedDescription; // as read, while the page shows it
    QString m_storedDescription; // as the server gave it: a store goes on only while it is stored
    QString m_descriptionFailure;
    bool m_applying = false;
    // The database to show once the changes being applied are in.
    std::optional<quint16> m_showAfterApply;
    QPushButton* m_ok = nullptr;
    ServiceRunner m_runner;
    QList<fb::ParameterBlock> m_pending;
    ServiceLogin m_login;
};

void ShowDatabasePropertiesDialog(model::TjxDatabase* database);

} // namespace tools
