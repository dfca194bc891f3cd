/*
 * Fills the hook table through which the shell reaches the model: options, registered databases,
 * cached object names and compile steps. The option hooks all work on the one GlobalOptions
 * object, and the registration hooks on the one RegisteredDatabases list. Loading and saving
 * registrations also share a copy of the last good section, so a failed save can return the
 * earlier bytes. The explorer is tied to the compile notifier here as well, so that its tree
 * follows committed changes.
 */
#include "ModelHooks.h"

#include "DatabaseSequence.h"
#include "ExplorerHooks.h"
#include "ExplorerForm.h"

#include "kito/FileTypeRegistration.h"
#include "kito/ui/MessageBoxes.h"
#include "model/CompileNotifier.h"
#include "model/Options.h"
#include "model/TaggedStream.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/FieldDuplication.h"
#include "shell/Globals.h"
#include "shell/ShellHooks.h"
#include "shell/ShellServices.h"

#include <QApplication>
#include <memory>

namespace shell {

namespace {

// Also serves as the password problem handler of the registered databases, so a change of its
// signature affects that use too.
void warn(const QString& text)
{
    kito::KtMessageDlg(text, kito::MsgDlgType::Warning, kito::MsgDlgBtn::OK, 0);
}

// The shell's own step lists (duplicating a column) go through the compile dialog like every
// editor's: one transaction, the dialog when confirmation is on or a step fails, the DDL log
// and the caches after the commit.
bool runStepsInCompileDialog(model::TjxDatabase& database, const std::vector<DuplicateFieldStep>& steps,
                             const QString& caption)
{
    // Steps enter the sequence in the order given. A Duplicate step goes in through AddDuplicate,
    // and a step of any other kind is added as a query.
    model::TCompileSequence sequence = MakeDatabaseSequence(database);
    for (const DuplicateFieldStep& step : steps) {
        if (step.kind == DuplicateFieldStep::Kind::Duplicate)
            sequence.AddDuplicate(step.name, step.text);
        else
            sequence.AddQuery(step.name, step.text);
    }
    return RunDatabaseSequence(sequence, caption, database);
}

// The explorer's nodes follow what a committed compile created or removed.
void connectExplorerToCompiles()
{
    // The notifier is both sender and context, so the connections last as long as it does. The
    // explorer is looked up at each signal rather than captured, because there may be none at that
    // moment; the change is then simply not shown.
    model::CompileNotifier& notifier = model::compileNotifier();
    QObject::connect(&notifier, &model::CompileNotifier::objectCreated, &notifier,
                     [](model::TjxDatabase* database, const QString& name, int objectType) {
                         if (TInspectorForm* explorer = Explorer())
                             explorer->treeModel().AddObjectNode(name, objectType, database);
                     });
    QObject::connect(&notifier, &model::CompileNotifier::objectRemoved, &notifier,
                     [](model::TjxDatabase* database, const QString& name, int objectType) {
                         if (TInspectorForm* explorer = Explorer())
                             explorer->treeModel().DeleteObjectNode(name, objectType, database);
                     });
}

} // namespace

void installModelHooks(ShellHooks& hooks)
{
    hooks.registerFileTypes = [] {
        // Only where missing: a user's own association is never overwritten.
        const QString program = QCoreApplication::applicationFilePath();
        kito::RegisterFileType(program, QStringLiteral("IB_Database"), QStringLiteral("Interbase Database"), false,
                               QStringLiteral("gdb"));
        kito::RegisterFileType(program, QStringLiteral("JX_Script"), QStringLiteral("Orvandale SQL Script"), false,
                               QStringLiteral("sql"));
    };
    hooks.setDefaultOptions = [] {
        model::SetDefaultOptions(model::GlobalOptions());
        model::SetDefaultColorScheme(model::GlobalOptions());
    };
    hooks.loadOptions = [](const QByteArray& section) {
        // A StreamError ends here as a warning, so damaged options do not stop the caller;
        // GlobalOptions keeps whatever LoadOptions had set by then.
        try {
            model::LoadOptions(model::GlobalOptions(), section);
        } catch (const model::StreamError& error) {
            warn(QStringLiteral("The stored options are damaged (%1); the options read before the damage are "
                                "kept, the others have their defaults.")
                     .arg(QString::fromStdString(error.what())));
        }
    };
    hooks.saveOptions = [] { return model::SaveOptions(model::GlobalOptions()); };
    hooks.confirmProgramExit = [] { return model::GlobalOptions().ConfirmProgramExit; };
    // Changes the same object that saveOptions writes out, so the new answer goes into the next
    // saved section.
    hooks.setConfirmProgramExit = [](bool ask) { model::GlobalOptions().ConfirmProgramExit = ask; };

    // The section as last read or written: kept when the registrations cannot be saved.
    auto lastSection = std::make_shared<QByteArray>();
    // Both lambdas hold the shared pointer because they outlive this function. The section is
    // remembered before it is parsed, so that even one that fails to load can be handed back by a
    // later failed save.
    hooks.loadRegistrations = [lastSection](const QByteArray& section) {
        *lastSection = section;
        model::TjxRegisteredDatabases& databases = RegisteredDatabases();
        // The store and the problem handler are set first so that they are in place while
        // LoadFromBytes runs.
        databases.setPasswordStore(&ProgramPasswordStore());
        databases.setPasswordProblemHandler(&warn);
        if (!databases.LoadFromBytes(section))
            warn(databases.warning());
    };
    hooks.saveRegistrations = [lastSection] {
        // When SaveToBytes throws, the assignment does not happen and lastSection keeps its
        // earlier bytes. The return below then gives the caller those, or an empty array if
        // nothing was loaded or saved before, so the caller cannot tell a failed save from the
        // result alone.
        try {
            *lastSection = RegisteredDatabases().SaveToBytes();
        } catch (const model::StreamError& error) {
            kito::ShowErrorMsg(QStringLiteral("The registered databases could not be saved: %1. The registrations "
                                              "saved before are kept.")
                                   .arg(QString::fromStdString(error.what())));
        }
        return *lastSection;
    };
    hooks.isDatabaseRegistered = [](quint16 id) { return RegisteredDatabases().FindById(id) != nullptr; };
    hooks.finalize = [] { RegisteredDatabases().Clear(); };
    // Null stands for a database that is not connected, so callers have to test the result.
    hooks.connectionOf = [](model::TjxDatabase& database) -> model::DatabaseConnection* {
        return database.IsConnected() ? &database.connection() : nullptr;
    };
    hooks.cachedObjectNames = [](model::TjxDatabase& database, int objectType) {
        // The type arrives as a plain int, so its range is tested before the cast: 0 up to
        // ObjectTypeCount - 1 pass, while -1 or ObjectTypeCount itself give an empty list. A
        // database that is not connected gives an empty list too, before its object list is asked
        // for.
        if (objectType < 0 || objectType >= model::ObjectTypeCount || !database.IsConnected())
            return QStringList();
        return database.GetObjectList(model::TjxObjectType(objectType)).names();
    };
    installExplorerHooks(hooks);
    // Assigned after installExplorerHooks, so this function stands whatever that call may have put
    // there.
    hooks.runSteps = runStepsInCompileDialog;
    // The static initialiser runs once per program, so a second call of installModelHooks does not
    // connect the signals again and add or delete each node twice.
    static const bool explorerConnected = (connectExplorerToCompiles(), true);
    Q_UNUSED(explorerConnected);
}

} // namespace shell
