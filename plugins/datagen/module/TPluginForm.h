#pragma once
// The test-data generator's window: a tool window centred on the screen, run modally over the
// host by the plug-in's execute export. It lists the connected databases and their tables,
// keeps one rule per column of the chosen table, and fills the table through the host's
// services: the rows go in by short steps between the window's events, with progress and Stop,
// in one transaction committed after the last row. Its slots run through the plug-in guard.
#include "datagen/core/EnvironmentHost.h"
#include "datagen/core/GenerationRun.h"
#include "datagen/core/TTestField.h"

#include <QDialog>
#include <QTimer>

#include <memory>
#include <vector>

#include "OrvandalePlugin.h"

class QButtonGroup;
class QComboBox;
class QLabel;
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
    void runStep();
    void stopRun();
    // Asks whether to roll the running generation back; true when none runs any more.
    bool stopRunForClose();
    void endRun();
    void setRunning(bool running);

    TjxPluginEnvironment m_environment;
    EnvironmentHost m_host;
    int m_databaseId = -1;
    // The database the caller works in, chosen first when it is offered.
    int m_callerDatabaseId = ORV_PLUGIN_NO_DATABASE;
    QString m_table;
    // One rule per row of the field list, in row order.
    std::vector<TTestField> m_rules;
    std::unique_ptr<GenerationRun> m_run;
    QTimer m_stepTimer;
    qint64 m_stepRows = 100;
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
