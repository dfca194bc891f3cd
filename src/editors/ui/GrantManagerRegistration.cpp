/*
 * Connects the shell's registries to the grant manager and the user manager. Registration stores
 * handlers only; each handler finds its database when it runs, from the request for the explorer's
 * dialog and the user editor, from the shell's current database for the commands. The dialog
 * handler first narrows the shell's object kind to one the grant manager knows and answers false
 * when it cannot serve the request.
 */
#include "GrantManagerRegistration.h"

#include "TGrantManager.h"
#include "TUserManagerForm.h"

#include "model/TjxDatabase.h"
#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ShellServices.h"

#include <optional>

namespace editors {

namespace {

// A table maps to GrantKind::Table, for example, while a role or a package gives nullopt, which
// makes the grants dialog handler decline.
std::optional<GrantKind> grantKindOf(model::ObjectKind kind)
{
    // The switch names the kinds without a default, so a compiler that warns about unhandled
    // enumerators can point here when a kind is added.
    switch (kind) {
    case model::ObjectKind::Table: return GrantKind::Table;
    case model::ObjectKind::View: return GrantKind::View;
    case model::ObjectKind::Procedure: return GrantKind::Procedure;
    case model::ObjectKind::None:
    case model::ObjectKind::Database:
    case model::ObjectKind::Domain:
    case model::ObjectKind::Trigger:
    case model::ObjectKind::Generator:
    case model::ObjectKind::Exception:
    case model::ObjectKind::ExternalFunction:
    case model::ObjectKind::PsqlFunction:
    case model::ObjectKind::Role:
    case model::ObjectKind::Package:
    case model::ObjectKind::PackageBody:
    case model::ObjectKind::Column:
    case model::ObjectKind::Parameter:
    case model::ObjectKind::Index:
    case model::ObjectKind::Constraint:
    case model::ObjectKind::ComputedColumn:
    case model::ObjectKind::Validation:
    case model::ObjectKind::ExpressionIndex:
    case model::ObjectKind::User:
    case model::ObjectKind::UserGroup:
    case model::ObjectKind::CharacterSet:
    case model::ObjectKind::Collation:
    case model::ObjectKind::BlobFilter: return std::nullopt;
    }
    return std::nullopt;
}

bool currentConnected()
{
    return shell::IsConnected(shell::DatabaseInUse());
}

bool currentRegistered()
{
    return shell::DatabaseInUse() != nullptr;
}

void showUserManagerOnCurrent()
{
    ShowUserManager(shell::DatabaseInUse());
}

} // namespace

void registerGrantManager()
{
    shell::objectEditors().registerDialog(shell::ObjectDialog::Grants, [](const shell::ObjectDialogRequest& request) {
        const std::optional<GrantKind> kind = grantKindOf(request.kind);
        // The kind is tested before it is dereferenced below, and a missing database or an empty
        // name is declined as well.
        if (!kind || !request.database || request.name.isEmpty())
            return false;
        TGrantManager::ShowObjectGrants(request.name, *kind, request.database);
        return true;
    });
    // Opening and creating a user both lead to the same window; the request's database is all that
    // is passed on.
    shell::objectEditors().registerEditor(
        model::ObjectKind::User,
        {.open = [](const shell::ObjectEditorRequest& request) { ShowUserManager(request.database); },
         .create = [](const shell::ObjectEditorRequest& request) { ShowUserManager(request.database); }});
    // The grant manager is tied to a connected database, whereas both user manager commands need
    // just a current one, connected or not.
    shell::CommandRegistry& commands = shell::commandRegistry();
    commands.registerCommand(
        shell::command::GrantManager, [] { TGrantManager::ShowGrantManager(shell::DatabaseInUse()); },
        currentConnected);
    commands.registerCommand(shell::command::UserManager, showUserManagerOnCurrent, currentRegistered);
    commands.registerCommand(shell::command::ShowUserManager, showUserManagerOnCurrent, currentRegistered);
}

} // namespace editors
