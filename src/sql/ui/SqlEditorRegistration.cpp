/*
 * Connects the SQL editor window to the shell. registerSqlEditor hands over a function that opens
 * a user item's text in an editor, and adds a program step that registers two commands. Both
 * commands act on the database in use and share one enabling test; the first searches the window
 * list before it opens anything, the second opens an editor straight away.
 */
#include "SqlEditorRegistration.h"

#include "TSQLEditorForm.h"
#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/ui/DatabaseInUse.h"
#include "shell/ui/TjxChildForm.h"
#include "shell/ProgramSteps.h"
#include "shell/ShellServices.h"
#include "shell/TjxWindowsManager.h"
#include "sql/ShellRegistration.h"

namespace sql {

namespace {

constexpr int SqlEditorKind = 18;

// F12: the first SQL editor of the database in use comes forward, else one opens on it.
void showSqlEditor()
{
    shell::UseConnectedDatabase([](model::TjxDatabase& database) {
        shell::TjxWindowsManager& windows = shell::WindowsManager();
        for (int i = 0; i < windows.Count(); ++i) {
            // The cast gives null for a window that is not a TjxChildForm, and such a window is
            // passed over. The kind is tested as well because other child forms report other
            // numbers, such as 15 for the SQL monitor.
            auto* window = dynamic_cast<shell::TjxChildForm*>(windows.GetWindow(i));
            if (window && window->GetWindowKind() == SqlEditorKind && window->GetDatabase() == &database) {
                window->bringToFront();
                return;
            }
        }
        TSQLEditorForm::OpenSQLEditor(database);
    });
}

// Shift+F12: a new SQL editor on the database in use.
void showNewSqlEditor()
{
    shell::UseConnectedDatabase([](model::TjxDatabase& database) { TSQLEditorForm::OpenSQLEditor(database); });
}

bool anyConnected()
{
    return shell::ConnectedCount() > 0;
}

} // namespace

void registerSqlEditor()
{
    setUserItemOpener([](const QString& caption, const QString& text, bool newQuery) {
        // The caller learns only whether an editor came back: a null result becomes false.
        return TSQLEditorForm::OpenUserItemInSQLEditor(caption, text, newQuery) != nullptr;
    });
    shell::programSteps().add(shell::ProgramStage::Initialise, QStringLiteral("sqlEditorCommands"),
                              std::function<void()>([] {
                                  shell::commandRegistry().registerCommand(shell::command::SqlEditor, showSqlEditor,
                                                                           anyConnected);
                                  shell::commandRegistry().registerCommand(shell::command::NewSqlEditor,
                                                                           showNewSqlEditor, anyConnected);
                              }));
}

} // namespace sql
