#include "ModelHooks.h"

#include "kito/ui/MessageBoxes.h"
#include "model/Options.h"
#include "model/TaggedStream.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "shell/ShellHooks.h"

#include <memory>

namespace shell {

namespace {

void warn(const QString& text)
{
    kito::KtMessageDlg(text, kito::MsgDlgType::Warning, kito::MsgDlgBtn::OK, 0);
}

} // namespace

void installModelHooks(ShellHooks& hooks)
{
    hooks.setDefaultOptions = [] {
        model::SetDefaultOptions(model::GlobalOptions());
        model::SetDefaultColorScheme(model::GlobalOptions());
    };
    hooks.loadOptions = [](const QByteArray& section) {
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
    hooks.setConfirmProgramExit = [](bool ask) { model::GlobalOptions().ConfirmProgramExit = ask; };

    // The section as last read or written: kept when the registrations cannot be saved.
    auto lastSection = std::make_shared<QByteArray>();
    hooks.loadRegistrations = [lastSection](const QByteArray& section) {
        *lastSection = section;
        model::TjxRegisteredDatabases& databases = RegisteredDatabases();
        databases.setPasswordStore(&ProgramPasswordStore());
        if (!databases.LoadFromBytes(section))
            warn(databases.warning());
    };
    hooks.saveRegistrations = [lastSection] {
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
}

} // namespace shell
