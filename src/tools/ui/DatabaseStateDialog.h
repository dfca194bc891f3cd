#pragma once
// The small dialogs that change a registered database's state through the services (shut it
// down, bring it online): the "&Database" combo, the action, Cancel and Help. The request runs
// on a ServiceRunner; the dialog closes with OK when the server has done it and stays open with
// the server's error otherwise. Closing while a request runs asks first.
#include "shell/ui/TjxDialogForm.h"
#include "tools/ServiceRequests.h"
#include "tools/ServiceRunner.h"

class QComboBox;
class QFormLayout;
class QButtonGroup;
class QPushButton;
class QSpinBox;

namespace model {
class TjxDatabase;
}

namespace tools {

class DatabaseStateDialog : public shell::TjxDialogForm {
    Q_OBJECT
public:
    void SetDatabase(model::TjxDatabase* database);
    model::TjxDatabase* Database() const { return m_database; }
    QComboBox* DatabasesCombo() const { return m_databases; }
    QPushButton* ActionB() const { return m_action; }
    bool isRunning() const { return m_runner.isRunning(); }
    void reject() override;

signals:
    // The request has ended; the message is the server's error text on failure.
    void requestFinished(bool succeeded, const QString& message);

protected:
    DatabaseStateDialog(const QString& title, const QString& actionCaption, QWidget* parent);
    // The rows between the combo and the buttons.
    QFormLayout* Form() const { return m_form; }
    // Runs the request that the subclass builds for the database path as its services manager
    // sees it.
    void runRequest(const std::function<fb::ParameterBlock(const QString& databasePath)>& build);
    // While the engine lets go of a database just disconnected, the dialog takes no other action.
    void setWaiting(bool waiting);
    virtual void ActionClick() = 0;
    // What the message box says once the server has done the request.
    virtual QString DoneText() const = 0;

private:
    void onFinished(ServiceRunner::Outcome outcome, const QString& message);

    model::TjxDatabase* m_database = nullptr;
    QComboBox* m_databases = nullptr;
    QFormLayout* m_form = nullptr;
    QPushButton* m_action = nullptr;
    QPushButton* m_cancel = nullptr;
    ServiceRunner m_runner;
    bool m_waiting = false;
};

// "Shut Down Database": disconnects the database in the program first (its windows close; one
// that refuses stops the shutdown), then shuts it down to multi-user maintenance.
class TDBShutdownForm : public DatabaseStateDialog {
    Q_OBJECT
public:
    explicit TDBShutdownForm(QWidget* parent = nullptr);
    ShutdownMethod Method() const;
    void SetMethod(ShutdownMethod method);
    QSpinBox* SecE() const { return m_wait; }

protected:
    void ActionClick() override;
    QString DoneText() const override;

private:
    QButtonGroup* m_methods = nullptr;
    QSpinBox* m_wait = nullptr;
};

// "Bring Database Online".
class TDBStartForm : public DatabaseStateDialog {
    Q_OBJECT
public:
    explicit TDBStartForm(QWidget* parent = nullptr);

protected:
    void ActionClick() override;
    QString DoneText() const override;
};

void ShowShutdownDialog(model::TjxDatabase* database);
void ShowBringOnlineDialog(model::TjxDatabase* database);

} // namespace tools
