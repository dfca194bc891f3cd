#pragma once
// The start-up and shut-down steps of the program as ordered lists of named steps, one list per
// stage. The code that builds the program registers the steps in the order they run (the
// finalisation runs in reverse); the main window and the program entry run each stage at its
// fixed point. Registering a name again replaces that step in place. UI thread only.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace shell {

class DataFile;

enum class ProgramStage {
    Initialise,        // before the main window exists: plug-in manager, keyboard templates
    Prepare,           // creating the main window: file types, keyword list, default options
    LoadSettings,      // the data file was read: explorer layout, options, highlighter colours
    LoadRegistrations, // the registered databases
    Localize,          // the texts of the controls
    LoadExtensions,    // plug-ins, external tools, tips
    MainWindowCreated, // the code-insight list, the event-alerts window
    Started,           // the start-up timer: the explorer, the tips
    CloseQuery,        // quitting: each step may refuse
    SaveEnvironment,   // writing the data file's sections
    Saved,             // after the environment was saved on quitting
    Finalize,          // the process ends; reverse order of registration
};

// What a stage runs on.
struct ProgramStepContext {
    DataFile* dataFile = nullptr; // LoadSettings, LoadRegistrations, SaveEnvironment
    bool packUserItems = false;   // SaveEnvironment on quitting
    bool proceed = true;          // CloseQuery: a step that refuses the quit clears it
};

using ProgramStep = std::function<void(ProgramStepContext&)>;

class ProgramSteps {
public:
    void add(ProgramStage stage, const QString& name, ProgramStep step);
    void add(ProgramStage stage, const QString& name, std::function<void()> step);
    void remove(ProgramStage stage, const QString& name);
    void clear();

    // The step names of a stage in the order they run.
    QStringList names(ProgramStage stage) const;
    // Runs the stage's steps in order; stops after a step that cleared `proceed`. Answers `proceed`.
    bool run(ProgramStage stage, ProgramStepContext& context) const;
    bool run(ProgramStage stage) const;

private:
    struct Named {
        ProgramStage stage;
        QString name;
        ProgramStep step;
    };
    std::vector<Named> m_steps;
};

// The program's steps.
ProgramSteps& programSteps();

} // namespace shell
