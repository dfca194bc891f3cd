#include "ApplicationEntry.h"

#include "CommandCoverageCheck.h"
#include "GuardedApplication.h"
#include "MainForm.h"
#include "EnvironmentSteps.h"
#include "OptionsCommands.h"
#include "TipsHooks.h"
#include "TSplashForm.h"
#include "TerminationSignals.h"

#include "fb/ClientLibrary.h"
#include "kito/DataFolder.h"
#include "kito/VersionInfo.h"
#include "kito/ui/SingleInstance.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/RapidBitmapPlugin.h"
#include "shell/CommandLine.h"
#include "shell/ProgramSteps.h"
#include "shell/TjxPluginManager.h"

#include <QApplication>
#include <QDir>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

namespace shell {

namespace {

// The main window while the event loop runs.
MainForm* runningForm = nullptr;

// When the display's connection breaks, the platform plugin ends the process with exit() from
// inside the event loop: neither the close nor the shut-down after the loop runs. This saves
// what the close would have saved. The windows are left to the system: by now some of the
// library's own statics that a window's destruction uses are gone.
void finishWithoutDisplay()
{
    MainForm* form = std::exchange(runningForm, nullptr);
    if (!form)
        return;
    try {
        qWarning().noquote() << "The display is gone; saving the settings before the program ends.";
        form->SaveWithoutDisplay();
    } catch (const std::exception& error) {
        qCritical().noquote() << "The shut-down without a display failed:" << error.what();
    }
}

// Registered just before the event loop, so that it runs before the statics created during
// start-up (options, registrations) are destroyed.
void watchForExitFromTheEventLoop(MainForm& form)
{
    static const bool registered = std::atexit(&finishWithoutDisplay) == 0;
    if (registered)
        runningForm = &form;
}

// Runs the program again with --check-plugin on the library.
QString checkPluginInItsOwnProcess(const QString& fileName)
{
    // Generous: a loaded machine starts the program slowly, and only a library that hangs waits this long.
    constexpr int CheckSeconds = 120;
    QProcess check;
    check.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--check-plugin"), fileName});
    if (!check.waitForStarted())
        return {}; // no second process to check in: the library loads as it always did
    if (!check.waitForFinished(CheckSeconds * 1000)) {
        check.kill();
        check.waitForFinished();
        return QStringLiteral("loading it did not end within %1 seconds").arg(CheckSeconds);
    }
    const QString said = QString::fromLocal8Bit(check.readAllStandardOutput()).trimmed();
    if (check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0)
        return {};
    if (check.exitStatus() == QProcess::NormalExit && !said.isEmpty())
        return said;
    // What the process said last before it ended tells most (a runtime that must come first).
    const QStringList errors = QString::fromLocal8Bit(check.readAllStandardError()).trimmed().split(QLatin1Char('\n'));
    const QString last = errors.isEmpty() ? QString() : errors.last().trimmed();
    const QString ending = check.exitStatus() == QProcess::CrashExit
                               ? QStringLiteral("loading it makes a program crash")
                               : QStringLiteral("loading it ends a program with status %1").arg(check.exitCode());
    return last.isEmpty() ? ending : ending + QStringLiteral(" (%1)").arg(last);
}

} // namespace

void installShellSteps(ProgramSteps& steps)
{
    installEnvironmentSteps(steps);
    installTipsHooks(steps);
    installOptionsCommands(steps);
}

int runApplication(int& argc, char** argv, const ClientLibraryBinder& bindClientLibrary)
{
    // Help and version are printed before anything starts: no display is needed for them.
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<QString> library = pluginToCheck(given)) {
        if (library->isEmpty()) {
            const QString text = QStringLiteral("orvandale: option '--check-plugin' needs a LIBRARY\n") + usageText();
            std::fputs(text.toLocal8Bit().constData(), stderr);
            return 2;
        }
        const QString problem = CheckPluginLibrary(*library);
        if (!problem.isEmpty())
            std::fputs((problem + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
        return problem.isEmpty() ? 0 : 1;
    }
    if (const std::optional<QString> information = informationRequested(given, kito::GetAppFileVersion())) {
        std::fputs(information->toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // As command-line programs do: an option nobody knows is a mistake, not a start.
    if (const std::optional<QString> unknown = unknownOption(given)) {
        const QString text = QStringLiteral("orvandale: unknown option '%1'\n").arg(*unknown) + usageText();
        std::fputs(text.toLocal8Bit().constData(), stderr);
        return 2;
    }
    // Before any other thread exists, so that every one inherits the blocked signals.
    TerminationSignals::takeOnOneThread();
    GuardedApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("orvandale"));
    application.setOrganizationName(QStringLiteral("orvandale"));

    // A plug-in library is loaded in a process of its own first: one whose loading ends a
    // process ends that one, and the program leaves it out.
    setPluginLoadCheck(&checkPluginInItsOwnProcess);
    ProgramSteps& steps = programSteps();
    installShellSteps(steps);
    kito::RegisterRapidBitmapFormat();
    steps.run(ProgramStage::Initialise);

    if (bindClientLibrary) {
        if (const std::optional<QString> error = bindClientLibrary()) {
            const QString message = fb::ClientLibrary::missingLibraryMessage();
            qCritical().noquote() << message << *error;
            kito::ShowErrorMsg(message);
            return 1;
        }
    }

    QStringList arguments = application.arguments();
    arguments.removeFirst();
    // A copy that started elsewhere hands its files to the running one by their full names.
    arguments = absoluteFileArguments(arguments, QDir::currentPath());
    kito::SingleInstance guard;
    if (guard.CheckSingleInstance(kito::SingleInstance::socketName(QStringLiteral("Orvandale"), kito::dataFolder()),
                                  arguments))
        return 0;
    if (!guard.warning().isEmpty())
        qWarning().noquote() << guard.warning();

    application.setApplicationDisplayName(QStringLiteral("Nox Orvandale"));
    ShowSplash(false);
    SplashForm()->SetStepCount(5);
    int result = 0;
    {
        MainForm form(arguments);
        QObject::connect(&guard, &kito::SingleInstance::argumentsReceived, &form, &MainForm::ActivateFromOtherInstance);
        steps.run(ProgramStage::MainWindowCreated);
        // Every layer has registered its commands and the main window has its items by now.
        warnAboutCommandCoverage();
        new TerminationSignals(form); // the form owns it
        form.show();
        qInfo().noquote() << "Orvandale is running; data folder" << kito::dataFolder();
        watchForExitFromTheEventLoop(form);
        result = application.exec();
        runningForm = nullptr;
        // Windows closed on the way out (a termination signal ends the loop right after closing
        // them) go while the main window and the registrations they point at still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        steps.run(ProgramStage::Finalize);
    }
    // The windows are gone. Whatever is still attached (a quit on a second signal leaves it so)
    // is closed, and a service the embedded engine still runs for a backup or restore ends,
    // before the program's statics are destroyed under the engine's threads.
    fb::ClientLibrary::shutdown();
    return result;
}

} // namespace shell
