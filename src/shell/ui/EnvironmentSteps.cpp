/*
 * Adds the environment's steps to the program's stages: file types and default options first, then
 * loading options and registrations, and at the end saving both and freeing the registrations. The
 * steps exchange data through the sections of the context's data file, and those that load do
 * nothing when there is none. The load and the save of the registrations also share one byte
 * array, which holds the last good section. The explorer adds its own steps in the middle, so the
 * order of the calls here matters.
 */
#include "EnvironmentSteps.h"

#include "ExplorerSetup.h"

#include "kito/FileTypeRegistration.h"
#include "kito/ui/MessageBoxes.h"
#include "model/Options.h"
#include "model/TaggedStream.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "shell/DataFile.h"
#include "shell/ProgramSteps.h"

#include <QCoreApplication>
#include <memory>

namespace shell {

namespace {

// Shown with an OK button alone. It also serves as the password problem handler, so its signature
// has to fit that use.
void warn(const QString& text)
{
    kito::KtMessageDlg(text, kito::MsgDlgType::Warning, kito::MsgDlgBtn::OK, 0);
}

} // namespace

void installEnvironmentSteps(ProgramSteps& steps)
{
    using Stage = ProgramStage;
    steps.add(Stage::Prepare, QStringLiteral("registerFileTypes"), std::function<void()>([] {
                  // Only where missing: a user's own association is never overwritten.
                  const QString program = QCoreApplication::applicationFilePath();
                  kito::RegisterFileType(program, QStringLiteral("IB_Database"), QStringLiteral("Interbase Database"),
                                         false, QStringLiteral("gdb"));
                  kito::RegisterFileType(program, QStringLiteral("JX_Script"), QStringLiteral("Orvandale SQL Script"),
                                         false, QStringLiteral("sql"));
              }));
    // Defaults are set in the Prepare stage, so that options which loading does not reach, or a
    // start without a data file, still have values.
    steps.add(Stage::Prepare, QStringLiteral("setDefaultOptions"), std::function<void()>([] {
                  model::SetDefaultOptions(model::GlobalOptions());
                  model::SetDefaultColorScheme(model::GlobalOptions());
              }));
    // Registered before the explorer, which points at them: freed after it.
    steps.add(Stage::Finalize, QStringLiteral("freeRegistrations"),
              std::function<void()>([] { RegisteredDatabases().Clear(); }));
    installExplorer(steps);

    steps.add(Stage::LoadSettings, QStringLiteral("loadOptions"), ProgramStep([](ProgramStepContext& context) {
                  if (!context.dataFile)
                      return;
                  // A damaged section must not end the start-up: the error stops here and the step
                  // returns normally with what was read so far.
                  try {
                      model::LoadOptions(model::GlobalOptions(), context.dataFile->section(DataFile::Options));
                  } catch (const model::StreamError& error) {
                      warn(QStringLiteral("The stored options are damaged (%1); the options read before the damage "
                                          "are kept, the others have their defaults.")
                               .arg(QString::fromStdString(error.what())));
                  }
              }));
    // The section as last read or written: kept when the registrations cannot be saved.
    auto lastSection = std::make_shared<QByteArray>();
    // The shared pointer is captured by value in both steps, so the byte array lives as long as
    // either of them, well after this function has returned.
    steps.add(Stage::LoadRegistrations, QStringLiteral("loadRegistrations"),
              ProgramStep([lastSection](ProgramStepContext& context) {
                  if (!context.dataFile)
                      return;
                  *lastSection = context.dataFile->section(DataFile::Registrations);
                  model::TjxRegisteredDatabases& databases = RegisteredDatabases();
                  // The password store and the problem handler are set before the bytes are read,
                  // so that both are in place during the load.
                  databases.setPasswordStore(&ProgramPasswordStore());
                  databases.setPasswordProblemHandler(&warn);
                  // A load that answers false is reported with the list's own warning text, and
                  // the start-up goes on.
                  if (!databases.LoadFromBytes(*lastSection))
                      warn(databases.warning());
              }));
    steps.add(Stage::SaveEnvironment, QStringLiteral("saveOptions"), ProgramStep([](ProgramStepContext& context) {
                  if (context.dataFile)
                      context.dataFile->section(DataFile::Options) = model::SaveOptions(model::GlobalOptions());
              }));
    steps.add(Stage::SaveEnvironment, QStringLiteral("saveRegistrations"),
              ProgramStep([lastSection](ProgramStepContext& context) {
                  // The assignment happens only after SaveToBytes has returned. When it throws,
                  // the array still holds the earlier section, and that is what goes into the data
                  // file below.
                  try {
                      *lastSection = RegisteredDatabases().SaveToBytes();
                  } catch (const model::StreamError& error) {
                      kito::ShowErrorMsg(QStringLiteral("The registered databases could not be saved: %1. The "
                                                        "registrations saved before are kept.")
                                             .arg(QString::fromStdString(error.what())));
                  }
                  if (context.dataFile)
                      context.dataFile->section(DataFile::Registrations) = *lastSection;
              }));
}

} // namespace shell
