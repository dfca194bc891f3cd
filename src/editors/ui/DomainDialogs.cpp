/*
 * Opens the domain editor and the domain usage window, and registers them with the shell together
 * with the generator and exception editors. The modal routines build a TDomainForm on the stack,
 * run it through runDialog and then ask the form whether it compiled, so the way the dialog was
 * closed does not decide the answer. The usage window is instead created on the heap and shown
 * without blocking. ReadDomainUsage reads the same kind of information straight into lists,
 * through the database's catalogue session.
 */
#include "DomainDialogs.h"

#include "TDomainForm.h"
#include "TDomainUsedForm.h"
#include "TViewExcForm.h"
#include "TViewGeneratorForm.h"

#include "kito/ui/MessageBoxes.h"
#include "model/CatalogueSession.h"
#include "model/NameCacheReader.h"
#include "model/TjxDatabase.h"
#include "shell/ExplorerService.h"
#include "shell/ObjectEditorRegistry.h"

#include <QApplication>

namespace editors {

namespace {

DomainDialogHook& dialogHook()
{
    static DomainDialogHook hook;
    return hook;
}

void runDialog(QDialog& dialog)
{
    if (dialogHook())
        dialogHook()(dialog);
    // The dialog's result code is dropped on purpose of the callers' rule: success is read from
    // compiledOnce, so a domain compiled before a Cancel still counts.
    dialog.exec();
}

} // namespace

DomainDialogHook setDomainDialogHook(DomainDialogHook hook)
{
    return std::exchange(dialogHook(), std::move(hook));
}

bool ReadDomainUsage(model::TjxDatabase& database, const QString& domain, QStringList& tables, QStringList& columns)
{
    tables.clear();
    columns.clear();
    model::CatalogueSession* session = database.catalogueSession();
    // Both lists are already cleared here, so a database without a catalogue session gives false
    // and two empty lists.
    return session && model::NameCacheReader(*session).GetDomainUsage(domain, tables, columns);
}

bool EditDomainDialog(const QString& domain, model::TjxDatabase* database)
{
    if (!database || !database->GetObjectList(model::TjxObjectType::Domain).contains(domain))
        return false;
    TDomainForm form(*database, QApplication::activeWindow());
    // A domain that the form cannot load ends here, before the hook is called or a window appears.
    if (!form.OpenExisting(domain))
        return false;
    runDialog(form);
    return form.compiledOnce();
}

bool NewDomainDialogName(model::TjxDatabase* database, QString& domain)
{
    domain.clear();
    if (!database)
        return false;
    TDomainForm form(*database, QApplication::activeWindow());
    form.OpenNew();
    runDialog(form);
    if (!form.compiledOnce())
        return false;
    // The name is taken from the form after the dialog has closed, as it may have been typed
    // there, and before the form is destroyed on return.
    domain = form.domainName();
    return true;
}

bool NewDomainDialog(model::TjxDatabase* database)
{
    QString name;
    return NewDomainDialogName(database, name);
}

bool ShowDomainUsage(const QString& domain, model::TjxDatabase* database)
{
    if (!database)
        return false;
    // Allocated on the heap because show returns at once and the window has to outlive this call.
    auto* form = new TDomainUsedForm(*database, domain, QApplication::activeWindow());
    form->show();
    // Filled after it is shown, so the message about an unused domain appears with the window
    // already open.
    if (!form->FillList())
        kito::ShowInfoMsg(QStringLiteral("Nobody uses the Domain \"%1\"").arg(domain));
    return true;
}

void registerDomainEditors()
{
    shell::ObjectEditorRegistry& editors = shell::objectEditors();
    editors.registerEditor(model::ObjectKind::Domain,
                           {.open = [](const shell::ObjectEditorRequest& r) { EditDomainDialog(r.name, r.database); },
                            .create = [](const shell::ObjectEditorRequest& r) { NewDomainDialog(r.database); }});
    editors.registerDialog(shell::ObjectDialog::DomainUsage, [](const shell::ObjectDialogRequest& r) {
        return ShowDomainUsage(r.name, r.database);
    });
    editors.registerEditor(model::ObjectKind::Generator,
                           {.open = [](const shell::ObjectEditorRequest& r) { OpenGeneratorEditor(r.name, r.database); },
                            .create = [](const shell::ObjectEditorRequest& r) { NewGeneratorEditor(r.database); }});
    editors.registerEditor(model::ObjectKind::Exception,
                           {.open = [](const shell::ObjectEditorRequest& r) { OpenExceptionEditor(r.name, r.database); },
                            .create = [](const shell::ObjectEditorRequest& r) { NewExceptionEditor(r.database); }});
}

} // namespace editors
