#pragma once
// The test-data generator's window: a tool window centred on the screen, run modally over the
// host by the plug-in's execute export. It lists the connected databases and their tables,
// keeps one rule per column of the chosen table, and fills the table through the host's
// services: the rows go in on a worker thread over a connection of the run's own, in one
// transaction committed after the last row, while the window shows progress and takes Stop and
// Close. During a run the window holds the database: the host asks it before the database goes
// (Disconnect, Unregister, Drop, Exit), with the question its Close asks, and the run holds still
// while any question about it stands. Its slots run through the plug-in guard.
#include "datagen/core/EnvironmentHost.h"
#include "datagen/core/GenerationWorker.h"
#include "datagen/core/TTestField.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

#include "OrvandalePlugin.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QWidget;

namespace datagen {

class ConstraintGroups;

class TPluginForm : public QDialog {
    Q_OBJECT
public:
    // The window starts on the database of that registration id when it is connected; with
    // another id, or none (ORV_PLUGIN_NO_DATABASE), on the first connected one.
    TPluginForm(QWidget* host, const TjxPluginEnvironment& environment, int databaseId = ORV_PLUGIN_NO_DATABASE);
    ~TPluginForm() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QWidget* buildFieldSide();
    QWidget* buildRuleSide();
    QWidget* buildButtonRow();
    void loadDatabases();
    void databaseChosen(int index);
    void loadTables();
    void tableChosen(int index);
    void loadFields();
    void rowSelected();
    void generationTypeChosen(int type);
    std::vector<TTestField> checkedRules() const;
    void generate();
    void showProgress();
    // The worker has ended: its end is told, unless a question stands (then after its answer).
    void runEnded();
    // Takes the ended run away and tells how it ended (quietly: nothing is shown).
    void finishRun(bool quietly);
    void stopRun();
    // Asks whether to roll the running generation back; true when none runs any more.
    bool stopRunForClose();
    void setRunning(bool running);
    // The run's hold on the database, so that the host asks before the database goes.
    void holdDatabase();
    void letDatabaseGo();
    static uint8_t letGoCall(void* context);
    static void holdWorkCall(void* context, uint8_t held);

    TjxPluginEnvironment m_environment;
    EnvironmentHost m_host;
    int m_databaseId = -1;
    // The database the caller works in, chosen first when it is offered.
    int m_callerDatabaseId = ORV_PLUGIN_NO_DATABASE;
    QString m_table;
    // One rule per row of the field list, in row order.
    std::vector<TTestField> m_rules;
    std::unique_ptr<GenerationWorker> m_run;
    QTimer m_progressTimer;
    // The question about the running generation, while it stands; an end that comes meanwhile
    // withdraws it.
    QPointer<QMessageBox> m_question;
    TjxHostHolder* m_holder = nullptr;
    // The host's holds (a question about the database stands), and those of them that hold the
    // run (one whose commit has begun is not held).
    int m_hostHolds = 0;
    int m_hostRunHolds = 0;
    bool m_shownOnce = false;

    QComboBox* m_databases = nullptr;
    QComboBox* m_tables = nullptr;
    QLabel* m_fieldsCaption = nullptr;
    QTreeWidget* m_fields = nullptr;
    QLabel* m_selectedField = nullptr;
    QWidget* m_generationType = nullptr;
    QButtonGroup* m_generationButtons = nullptr;
    ConstraintGroups* m_groups = nullptr;
    QSpinBox* m_rowCount = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_generate = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace datagen
