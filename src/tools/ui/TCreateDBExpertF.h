#pragma once
// The "Create Database Expert": file name, owner and password, page size, default character
// set, dialect and optional secondary files of a new database; shows the CREATE DATABASE
// statement (password masked) and runs it in a worker thread. On success the wizard closes with
// OK and hands back the values for registering the database when asked to.
#include "shell/ui/TJXExpertForm.h"
#include "tools/CreateDatabaseStatement.h"

#include <QStringList>
#include <functional>
#include <thread>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;

namespace tools {

class TCreateDBExpertF : public shell::TJXExpertForm {
    Q_OBJECT
public:
    explicit TCreateDBExpertF(QWidget* parent = nullptr);
    ~TCreateDBExpertF() override;

    NewDatabaseDefinition Definition() const;
    // Fills the statement memo (password masked) from the controls.
    void BuildStatement();
    // "C&reate": builds the statement when the memo is empty and creates the database.
    void CreateClick();
    // The values for registering: name, user, password, character set (all trimmed); empty
    // unless "&Register After Creating" is checked.
    QStringList RegistrationValues() const;
    bool isCreating() const { return m_creating; }
    // The secondary file panel's "&Add" (when enabled).
    void AddSecondaryFile();
    // Not while the database is being created.
    void reject() override;

    QLineEdit* DBNameE() const { return m_name; }
    QLineEdit* UserNameE() const { return m_user; }
    QLineEdit* PasswordE() const { return m_password; }
    QLineEdit* ConfirmE() const { return m_confirm; }
    QComboBox* PageSizeC() const { return m_pageSize; }
    QComboBox* CharSetC() const { return m_charSet; }
    QRadioButton* Dialect1() const { return m_dialect1; }
    QCheckBox* RegisterCB() const { return m_register; }
    QCheckBox* SingleFileCB() const { return m_single; }
    QCheckBox* PrimaryLengthCB() const { return m_primaryLengthGiven; }
    QSpinBox* PrimLenE() const { return m_primaryLength; }
    QLineEdit* SecFileNameE() const { return m_secondaryName; }
    QCheckBox* SecondaryLengthCB() const { return m_secondaryLengthGiven; }
    QSpinBox* SecLenE() const { return m_secondaryLength; }
    QSpinBox* StartE() const { return m_start; }
    QTreeWidget* SecFilesL() const { return m_files; }
    QPushButton* AddB() const { return m_add; }
    QPushButton* DeleteB() const { return m_delete; }
    QPlainTextEdit* ResE() const { return m_result; }

signals:
    // The creation has ended: the server's message on failure.
    void creationFinished(bool succeeded, const QString& message);

private:
    QWidget* makeGeneralPage();
    QWidget* makeFilesPage();
    QWidget* makeStatementPage();
    // Whether the step may be left, as its rule says (a password mismatch is shown).
    // Why a step cannot be left yet; empty when it can.
    QString LeaveProblem(int step) const;
    void updateFileControls();
    void onCreated(bool succeeded, const QString& message);

    QLineEdit* m_name = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirm = nullptr;
    QComboBox* m_pageSize = nullptr;
    QComboBox* m_charSet = nullptr;
    QRadioButton* m_dialect1 = nullptr;
    QRadioButton* m_dialect3 = nullptr;
    QCheckBox* m_register = nullptr;
    QCheckBox* m_single = nullptr;
    QWidget* m_filesPanel = nullptr;
    QCheckBox* m_primaryLengthGiven = nullptr;
    QSpinBox* m_primaryLength = nullptr;
    QLineEdit* m_secondaryName = nullptr;
    QCheckBox* m_secondaryLengthGiven = nullptr;
    QSpinBox* m_secondaryLength = nullptr;
    QSpinBox* m_start = nullptr;
    QTreeWidget* m_files = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPlainTextEdit* m_result = nullptr;
    std::thread m_worker;
    bool m_creating = false;
};

// Shows the wizard; `created` receives the registration values (empty when the database is not
// to be registered) once the database exists.
void CreateDatabaseWizard(std::function<void(const QStringList& registrationValues)> created);

} // namespace tools
