#pragma once
// The names of the commands the shell offers (main menus, toolbars, pop-up menus) or runs by
// name, whose handlers the layers register in the command registry. The action that offers a
// command and the registration of its handler both use these constants, so that a misspelt
// name fails to compile instead of leaving the command disabled for good.
#include <QLatin1String>

namespace shell::command {

// Database menu and toolbar.
inline constexpr QLatin1String RegisterDatabase{"miRegister"};
inline constexpr QLatin1String UnregisterDatabase{"miUnregister"};
inline constexpr QLatin1String CreateDatabase{"CreateDBM"};
inline constexpr QLatin1String NewObject{"NewObjectA"};
inline constexpr QLatin1String DuplicateObject{"DuplObjectA"};
inline constexpr QLatin1String ConnectDatabase{"ConnectB"};
inline constexpr QLatin1String DisconnectDatabase{"DisconnectB"};

// View menu.
inline constexpr QLatin1String Explorer{"miDBInspector"};
inline constexpr QLatin1String EventsList{"AlertsM"};
inline constexpr QLatin1String ToDoList{"ToDoA"};

// Options menu.
inline constexpr QLatin1String EnvironmentOptions{"EnvOptA"};
inline constexpr QLatin1String EditorOptions{"EditorOptA"};
inline constexpr QLatin1String ExternalTools{"ExtToolsA"};
inline constexpr QLatin1String EventsOptions{"EventsOptionsA"};
inline constexpr QLatin1String KeyboardTemplates{"KeyTemplA"};
inline constexpr QLatin1String Templates{"TemplatesA"};
inline constexpr QLatin1String PluginsOptions{"PlugOptA"};

// Tools menu.
inline constexpr QLatin1String SqlEditor{"aSQLEditor"};
inline constexpr QLatin1String NewSqlEditor{"aNewSQLEditor"};
inline constexpr QLatin1String QueryBuilder{"QueryBuilderA"};
inline constexpr QLatin1String SqlMonitor{"SQLMonitorA"};
inline constexpr QLatin1String SqlScript{"SQLScriptA"};
inline constexpr QLatin1String CompareScripts{"ScriptCompareA"};
inline constexpr QLatin1String TableChanges{"TableChangesA"};
inline constexpr QLatin1String SearchMetadata{"aFindMetadata"};
inline constexpr QLatin1String ExtractMetadata{"ExtractMetaDataA"};
inline constexpr QLatin1String PrintMetadata{"aPrintMetadata"};
inline constexpr QLatin1String UserManager{"aUserManager"};
inline constexpr QLatin1String GrantManager{"aGrantManager"};
inline constexpr QLatin1String ServerMessagesEditor{"IBMessagerA"};
inline constexpr QLatin1String ResourcesEditor{"JXMessagerA"};
inline constexpr QLatin1String ReportManager{"ReportManagerA"};

// Services menu, and the explorer's "Database operations".
inline constexpr QLatin1String Backup{"BackupA"};
inline constexpr QLatin1String Restore{"RestoreA"};
inline constexpr QLatin1String Validation{"DBValidationA"};
inline constexpr QLatin1String Statistics{"DBStatisticsA"};
inline constexpr QLatin1String DatabaseProperties{"DBPropertiesA"};
inline constexpr QLatin1String BringOnline{"BringDBOnlineA"};
inline constexpr QLatin1String Shutdown{"ShutDownDBA"};

// Windows and Help menus.
inline constexpr QLatin1String WindowsList{"WindowListA"};
inline constexpr QLatin1String CloseAllWindows{"CloseAllA"};
inline constexpr QLatin1String TipsOfTheDay{"TipsoftheDay1"};

// The pop-up menu of BLOB text in data pages.
inline constexpr QLatin1String SaveBlob{"BlobSaveA"};
inline constexpr QLatin1String LoadBlob{"BlobLoadA"};

// Run by name, not from an item: the SQL editors' code insight after typing stops, the
// explorer's SQL assistant opening the user manager, the find dialog's metadata page.
inline constexpr QLatin1String CodeInsight{"aCodeInsight"};
inline constexpr QLatin1String ShowUserManager{"ShowUserManager"};
inline constexpr QLatin1String ShowMetadataSearch{"ShowMetadataSearch"};

} // namespace shell::command
