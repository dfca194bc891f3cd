/*
 * Holds one fixed table that ties each check box to the page it sits on, its texts and the bool of
 * model::Options it edits. Code working on the table needs no case per option: it can read and
 * write through the stored member pointer. The rows are built once and handed out by reference,
 * and their order is that of the pages.
 */
#include "OptionChecks.h"

namespace shell {

using model::Options;

// The pointer in a row is applied to an Options object, as in options.*check.option, so one row
// serves whichever Options object is being edited. The reference stays valid until the program's
// statics are destroyed, and the table is const, so callers may keep pointers to its rows.
const std::vector<OptionCheck>& OptionChecks()
{
    // Rows of one group box carry the same text and stand next to each other: this one takes the
    // ten page 5 rows from SMConnectC to SMFetchC. A new row of the box belongs among them, with
    // the same constant.
    const QString operations = QStringLiteral(" Operations ");
    // A single blank, not an empty string: the two rows SMShowTimeC and SMShowTypeC get a box
    // without a title, while rows ending in {} have an empty group and so sit in none.
    const QString display = QStringLiteral(" ");
    // Used on page 3 by the GenValuesC and ExcTextC rows; the three rows of that page before them
    // have no box.
    const QString assistant = QStringLiteral(" SQL Assistant ");
    // Filled on the first call only; later calls make the three group texts again but skip the
    // rows. Each row lists page, name, caption, option and group in the order OptionCheck declares
    // them; name and caption are both QString, so swapping them still compiles. In a caption the &
    // marks the next letter as the shortcut, as x in "Confirm e&xit from Orvandale", and the
    // marked letters differ among the rows of a page. Pages go up from 0 to 12, with no rows for 9
    // and 10.
    static const std::vector<OptionCheck> checks{
        {0, QStringLiteral("ObjectSaveC"), QStringLiteral("Confirm saving of &object (or documentation)"), &Options::ConfirmObjectSave, {}},
        {0, QStringLiteral("ObjectExitC"), QStringLiteral("Confirm exit from &editor (if object is changed)"), &Options::ConfirmEditorExit, {}},
        {0, QStringLiteral("ObjectDropC"), QStringLiteral("Confirm &dropping of object"), &Options::ConfirmObjectDrop, {}},
        {0, QStringLiteral("ExitC"), QStringLiteral("Confirm e&xit from Orvandale"), &Options::ConfirmProgramExit, {}},
        {0, QStringLiteral("SuccessC"), QStringLiteral("Confirm s&uccessful compilation"), &Options::ConfirmCompileSuccess, {}},
        {1, QStringLiteral("WinResctrictC"), QStringLiteral("Number of open editors is restricted"), &Options::RestrictWindowCount, {}},
        {2, QStringLiteral("AutoGrantC"), QStringLiteral("Set grants when compiling (triggers, stored procedures)"), &Options::AutoGrant, {}},
        {2, QStringLiteral("ShowObExplC"), QStringLiteral("Automatic Show Object Explorer (tables, stored procedures)"), &Options::AutoShowObjectExplorer, {}},
        {2, QStringLiteral("AutoExpDepC"), QStringLiteral("Automatic Expand Dependencies"), &Options::AutoExpandDependencies, {}},
        {2, QStringLiteral("DescWordWrapC"), QStringLiteral("Word Wrap in Editors of Objects Decription"), &Options::DescriptionWordWrap, {}},
        {3, QStringLiteral("TruncBDNAmeC"), QStringLiteral("Display Friendly Database &Name"), &Options::FriendlyDatabaseNames, {}},
        {3, QStringLiteral("ShowDescC"), QStringLiteral("Show Objects &Descriptions"), &Options::ShowObjectDescriptions, {}},
        {3, QStringLiteral("SepSystemObjC"), QStringLiteral("Place system objects in separate node"), &Options::SeparateSystemObjects, {}},
        {3, QStringLiteral("GenValuesC"), QStringLiteral("Show Value of Generator in List"), &Options::ShowGeneratorValues, assistant},
        {3, QStringLiteral("ExcTextC"), QStringLiteral("Show Text of Exception in List"), &Options::ShowExceptionTexts, assistant},
        {4, QStringLiteral("FetchAllC"), QStringLiteral("&Fetch All"), &Options::FetchAll, {}},
        {4, QStringLiteral("ShowPlanC"), QStringLiteral("Show Query &Plan"), &Options::ShowQueryPlan, {}},
        {4, QStringLiteral("ReplaceKeysInPlanC"), QStringLiteral("Substitute &Constraints In Query Plan"), &Options::SubstituteConstraintsInPlan, {}},
        {4, QStringLiteral("SQLMacrosesC"), QStringLiteral("Use &macros substitutions"), &Options::UseSQLMacros, {}},
        {4, QStringLiteral("ExecSelSepC"), QStringLiteral("Execute Selected Text Separately"), &Options::ExecuteSelectionSeparately, {}},
        {5, QStringLiteral("SMConnectC"), QStringLiteral("Connect"), &Options::MonitorConnect, operations},
        {5, QStringLiteral("SMDiscnnectC"), QStringLiteral("Disconnect"), &Options::MonitorDisconnect, operations},
        {5, QStringLiteral("SMTransStartC"), QStringLiteral("Start of Transaction"), &Options::MonitorTransactionStart, operations},
        {5, QStringLiteral("SMCommitC"), QStringLiteral("Commit"), &Options::MonitorCommit, operations},
        {5, QStringLiteral("SMCommitRetC"), QStringLiteral("Commit Retaining"), &Options::MonitorCommitRetaining, operations},
        {5, QStringLiteral("SMRollbackC"), QStringLiteral("Rollback"), &Options::MonitorRollback, operations},
        {5, QStringLiteral("SMRollbackRetC"), QStringLiteral("Rollback Retaining"), &Options::MonitorRollbackRetaining, operations},
        {5, QStringLiteral("SMPrepareC"), QStringLiteral("Prepare Query"), &Options::MonitorPrepare, operations},
        {5, QStringLiteral("SMExecuteC"), QStringLiteral("Execute Query"), &Options::MonitorExecute, operations},
        {5, QStringLiteral("SMFetchC"), QStringLiteral("Fetch Record"), &Options::MonitorFetch, operations},
        {5, QStringLiteral("SMShowTimeC"), QStringLiteral("Show time of operation"), &Options::MonitorShowTime, display},
        {5, QStringLiteral("SMShowTypeC"), QStringLiteral("Show type of operation"), &Options::MonitorShowType, display},
        {6, QStringLiteral("AbortOnErrorC"), QStringLiteral("A&bort Script on Error"), &Options::AbortScriptOnError, {}},
        {6, QStringLiteral("RollbackOnAbortC"), QStringLiteral("&Rollback on Abort"), &Options::RollbackOnAbort, {}},
        {7, QStringLiteral("ShowSPParamsC"), QStringLiteral("Show Procedure Header the Text of Procedure"), &Options::ShowProcedureHeader, {}},
        {7, QStringLiteral("CompileC"), QStringLiteral("Recompile Dependencies"), &Options::RecompileDependencies, {}},
        {7, QStringLiteral("ProcOpenOnEditC"), QStringLiteral("Always Open the Edit Tab"), &Options::ProcedureOpensEditTab, {}},
        {8, QStringLiteral("SoundC"), QStringLiteral("&Sounds enabled"), &Options::SoundsEnabled, {}},
        {8, QStringLiteral("AliveC"), QStringLiteral("&Alive"), &Options::AliveLabels, {}},
        {8, QStringLiteral("Labels3DC"), QStringLiteral("&3D Labels"), &Options::Labels3D, {}},
        {8, QStringLiteral("BevelC"), QStringLiteral("&Bevel"), &Options::BevelLabels, {}},
        {8, QStringLiteral("BoldLabelsC"), QStringLiteral("B&old"), &Options::BoldLabels, {}},
        {11, QStringLiteral("StripyC"), QStringLiteral("Stripy &Grids"), &Options::StripyGrids, {}},
        {11, QStringLiteral("FitColumnsC"), QStringLiteral("Fit columns widths to grid width"), &Options::FitGridColumns, {}},
        {12, QStringLiteral("TableOpenOnFieldsC"), QStringLiteral("Always Open the Fields Tab"), &Options::TableOpensFieldsTab, {}},
        {12, QStringLiteral("TabByObExplC"), QStringLiteral("Change Tab by Click Object Explorer"), &Options::TabFollowsObjectExplorer, {}},
    };
    return checks;
}

} // namespace shell
