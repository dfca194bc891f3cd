#pragma once
// The calls that start-up and shut-down make into parts of the program that register
// themselves later (SQL editing, maintenance tools, options, registrations, explorer, plug-ins).
// Menu commands are not here: they register with the command registry (CommandRegistry.h).
// An empty hook does nothing; a hook that answers a flag is taken as true when empty.
// The hooks are set on the UI thread before the main window is created and read only there.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QObject;
class QWidget;

namespace model {
class DatabaseConnection;
class TjxDatabase;
struct TjxConstraintInfo;
} // namespace model

namespace shell {

class DataFile;
struct DuplicateFieldStep;

enum class TableSubobjectKind { Column, Index, Constraint };

struct ShellHooks {
    // Unit initialisation, before the main window exists.
    std::function<void()> createPluginManager;
    std::function<void()> loadKeyboardTemplates;
    std::function<void()> initPluginEnvironment;

    // Main window creation, in the order they are called.
    std::function<void()> registerFileTypes;
    std::function<void()> loadKeywordList;
    std::function<void()> setDefaultOptions;
    std::function<void(DataFile&)> createExplorer;
    std::function<void(const QByteArray& section)> loadOptions;
    std::function<void()> applyHighlighterColors;
    std::function<void(const QByteArray& section)> loadRegistrations;
    std::function<void()> localizeControls;
    std::function<void()> loadPlugins;
    std::function<void()> loadExternalTools;
    std::function<void()> loadTips;

    // After the main window: the code-insight list and the event-alerts window.
    std::function<void()> createCodeInsightWindow;
    std::function<void()> createAlertsWindow;

    // The start-up timer.
    std::function<void()> showExplorer;
    std::function<void()> showTips;
    // Connects or registers a database file given on the command line.
    std::function<void(const QString& file)> openDatabaseFile;
    // Opens a script file in the script window.
    std::function<void(const QString& file)> openScriptFile;

    // Quitting: each answers whether the quit may go on.
    std::function<bool()> closeDatabases;
    std::function<bool()> closeAllWindows;

    // Saving the environment, in order.
    std::function<void()> saveExplorerStates;
    std::function<void(DataFile&)> saveExplorerLayout;
    std::function<void(DataFile&)> saveProjectTree;
    std::function<void(DataFile&)> packUserItems;
    std::function<QByteArray()> saveOptions;
    std::function<QByteArray()> saveRegistrations;

    // After the environment is saved.
    std::function<void()> freeSQLMonitor;
    std::function<void()> compactSavedQueries;
    std::function<void()> saveExternalTools;
    // Process end, in reverse order of creation.
    std::function<void()> finalize;

    // Whether a database id belongs to a registered database.
    std::function<bool(quint16 databaseId)> isDatabaseRegistered;

    // Whether the quit question is asked, and where its answer goes.
    std::function<bool()> confirmProgramExit;
    std::function<void(bool)> setConfirmProgramExit;

    // The open connection of a registered database, or null when it is not connected.
    std::function<model::DatabaseConnection*(model::TjxDatabase& database)> connectionOf;

    // Object editors: open the editor of an existing object, or of a new one, by object type
    // 0-7. Type 0 is the domain: its edit (or new) dialog, not a window; type 1 for a new
    // object is the new-table dialog.
    std::function<void(int objectType, const QString& name, model::TjxDatabase* database)> openObjectEditor;
    std::function<void(int objectType, model::TjxDatabase* database)> newObjectEditor;
    // The query builder window (named "SQLBuilderForm"), created on first use.
    std::function<QObject*()> createQueryBuilder;
    // The explorer's disconnect; closeConnection false after the connection was already lost.
    std::function<bool(model::TjxDatabase& database, bool closeConnection)> disconnectDatabase;
    std::function<void(const QString& objectName, int objectType, int partCode)> notifyObjectChanged;
    // The explorer's Windows tab, after a window opened or closed (null: closed).
    std::function<void(QObject* window)> refreshWindowsTab;
    std::function<void(model::TjxDatabase* database, const QString& objectName, int windowKind)> addRecent;
    // An object window saved its object's description: the explorer shows it after the name.
    std::function<void(model::TjxDatabase* database, const QString& objectName, const QStringList& lines,
                       int windowKind)> setObjectDescription;
    // Selects the object of that name in the explorer (the SQL editor's jump to an object).
    std::function<void(const QString& objectName)> locateObject;
    // The explorer window, for placing child windows beside it; null while it does not exist.
    std::function<QObject*()> explorerWindow;
    // The database's cached object names of a kind 1-7 (tables, views, ...), for object selectors.
    std::function<QStringList(model::TjxDatabase& database, int objectType)> cachedObjectNames;
    // Applies the editor options to a control when it is an SQL editor; false for any other.
    std::function<bool(QWidget* control, model::TjxDatabase* database)> applyEditorOptions;
    // Code insight of the SQL editors: its list window (null while it does not exist), the
    // reset of that list after it was hidden, and the parameter-hint window's hiding.
    std::function<QWidget*()> insightListWindow;
    std::function<void()> resetInsightList;
    std::function<void()> hideParameterHint;
    // The shared SQL highlighter's object-name links; the SQL layer sets it at start-up.
    std::function<void(const QStringList& names)> setHighlighterLinks;
    // Purges the saved query tabs of a database that was unregistered.
    std::function<void(quint16 databaseId)> deleteSavedQueriesOfDatabase;
    // Runs steps through the compile dialog on the database; true when committed.
    std::function<bool(model::TjxDatabase& database, const std::vector<DuplicateFieldStep>& steps,
                       const QString& caption)> runSteps;

    // Object dialogs the explorer opens
    // The column, index and constraint dialogs of a table. An empty name opens the dialog for
    // a new one; a constraint being edited comes with its record as the table holds it.
    std::function<void(TableSubobjectKind kind, const QString& table, const QString& name,
                       const model::TjxConstraintInfo* constraint, model::TjxDatabase* database)>
        tableSubobjectDialog;
    // A new trigger of a table; type 1-6: before/after insert, before/after update, before/after delete.
    std::function<void(int triggerType, const QString& table, model::TjxDatabase* database)> newTableTrigger;
    // The grant manager on one object; kind 1 table, 2 view, 3 procedure.
    std::function<void(const QString& name, int objectKind, model::TjxDatabase* database)> showObjectGrants;
    std::function<void(model::TjxDatabase* database)> showUserManager;
    // Copies object type 0-7 under a new name; true when the copy was made.
    std::function<bool(int objectType, const QString& name, const QString& newName, model::TjxDatabase* database)>
        duplicateObject;
    // The list of what uses a domain.
    std::function<void(const QString& domain, model::TjxDatabase* database)> showDomainUsage;
    // The wizard that writes select, insert, update and delete procedures for a table.
    std::function<void(model::TjxDatabase* database, const QString& table)> createProceduresForTable;
};

// The process-wide hooks.
ShellHooks& shellHooks();

// Calls a hook when it is set.
template <typename Hook, typename... Args>
void callHook(const Hook& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

// Calls a hook that answers a flag; an empty hook answers true.
template <typename... Args>
bool askHook(const std::function<bool(Args...)>& hook, Args... args)
{
    return hook ? hook(args...) : true;
}

} // namespace shell
