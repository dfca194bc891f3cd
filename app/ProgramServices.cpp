/*
 * Fills the shell by calling one registration function after another, in a fixed sequence: most of
 * the sql parts, then editors, data and tools, then the remaining sql windows and the query
 * builder. No state is kept here and no result is checked. A layer that gains a new registration
 * function has to be added to this list, because main calls nothing else before the shell runs.
 */
#include "ProgramServices.h"

#include "data/ui/DataRegistration.h"
#include "editors/ui/EditorsRegistration.h"
#include "querybuilder/ui/TSQLBuilderForm.h"
#include "sql/ShellRegistration.h"
#include "sql/ui/CodeInsightWindows.h"
#include "sql/ui/DebuggerRegistration.h"
#include "sql/ui/EditorOptions.h"
#include "sql/ui/EditorOptionsDialog.h"
#include "sql/ui/KeyTemplateEditor.h"
#include "sql/ui/ScriptWindow.h"
#include "sql/ui/SqlEditorRegistration.h"
#include "sql/ui/SqlMonitorWindow.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TypingAids.h"
#include "tools/ui/ToolsRegistration.h"

namespace app {

void registerProgramServices()
{
    sql::registerShellServices();
    sql::registerEditorOptions();
    sql::registerCodeInsight();
    sql::registerScriptWindow();
    sql::registerSqlEditor();
    sql::registerTypingAids();
    sql::registerDebugger();
    editors::registerShellServices();
    data::registerShellServices();
    tools::registerShellServices();
    sql::registerSqlMonitor();
    sql::registerEditorOptionsDialog();
    sql::registerEditFrameCommands();
    sql::registerKeyTemplateEditor();
    querybuilder::registerSqlBuilder();
}

} // namespace app
