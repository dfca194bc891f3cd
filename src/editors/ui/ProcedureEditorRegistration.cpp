/*
 * Puts procedure editor windows on screen and plugs them into the shell. A procedure made from a
 * query passes through three steps: the shell's column list is converted, turned into a procedure
 * text, and handed to NewProcedureEditor as a given text. registerProcedureEditor has to run
 * before the shell can reach these functions through its registry and hook. A null database or a
 * cancelled prompt gives a null window, not an error.
 */
#include "ProcedureEditorRegistration.h"

#include "TProcViewForm.h"
#include "kito/ui/MessageBoxes.h"
#include "model/NameFormat.h"
#include "model/ObjectCodes.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "model/TjxObjectsList.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ProcedureHooks.h"
#include "shell/ui/ShellWindowServices.h"

namespace editors {

TProcViewForm* OpenProcedureEditor(const QString& name, model::TjxDatabase* database)
{
    if (!database)
        return nullptr;
    // Looked up before the name check, so an open window is reused even when the database's list
    // does not hold the name.
    if (auto* open = qobject_cast<TProcViewForm*>(shell::FindObjectWindow(name, 3, database))) {
        open->bringToFront();
        return open;
    }
    if (!database->GetObjectList(model::TjxObjectType::Procedure).contains(name))
        return nullptr;
    auto* window = new TProcViewForm;
    window->setWholeTextMode(model::GlobalOptions().ShowProcedureHeader);
    window->setOpenedName(name);
    window->OpenExisting(name, database);
    shell::CloseExcessWindows();
    return window;
}

TProcViewForm* NewProcedureEditor(model::TjxDatabase* database, const QString& text)
{
    if (!database)
        return nullptr;
    const bool wholeText = model::GlobalOptions().ShowProcedureHeader;
    QString name = QStringLiteral("new_procedure");
    // Whole-text mode or a given text skips the prompt, and the name stays new_procedure.
    if (!wholeText && text.isEmpty() && !kito::KtInputQuery(QStringLiteral("New procedure"), QStringLiteral("Name"), name))
        return nullptr;
    if (name.trimmed().isEmpty())
        return nullptr;
    auto* window = new TProcViewForm;
    window->setWholeTextMode(wholeText);
    window->OpenNew(name, database);
    if (!text.isEmpty())
        window->TakeProcedureText(text);
    shell::CloseExcessWindows();
    return window;
}

TProcViewForm* CreateProcedureFromQuery(model::TjxDatabase* database, const QList<QueryColumn>& columns,
                                        const QString& selectText)
{
    if (!database)
        return nullptr;
    const int dialect = database->identifierOptions().dialect;
    const model::IdentifierOptions options = database->identifierOptions();
    // Below dialect 3 a name is upper-cased before formatting, so Total goes in as TOTAL; from
    // dialect 3 on it goes in as it is.
    const QString text = ProcedureFromQueryText(columns, selectText, dialect, [&options](const QString& name) {
        return model::FormatName(options.dialect < 3 ? name.toUpper() : name, options);
    });
    return NewProcedureEditor(database, text);
}

void registerProcedureEditor()
{
    shell::objectEditors().registerEditor(
        model::ObjectKind::Procedure,
        {.open = [](const shell::ObjectEditorRequest& request) { OpenProcedureEditor(request.name, request.database); },
         .create = [](const shell::ObjectEditorRequest& request) { NewProcedureEditor(request.database); }});
    // Assigning replaces a hook set earlier; the window returned is dropped here.
    shell::procedureFromQueryHook() = [](model::TjxDatabase* database, const QList<shell::ResultColumnType>& columns,
                                         const QString& selectText) {
        QList<QueryColumn> queryColumns;
        for (const shell::ResultColumnType& column : columns)
            queryColumns << QueryColumn{column.name, column.sqlType, column.length, column.scale, column.subType};
        CreateProcedureFromQuery(database, queryColumns, selectText);
    };
}

} // namespace editors
