#include "ApplicationEntry.h"

#include "GuardedApplication.h"
#include "MainForm.h"
#include "EnvironmentSteps.h"
#include "OptionsCommands.h"
#include "TipsHooks.h"
#include "TSplashForm.h"

#include "fb/ClientLibrary.h"
#include "kito/DataFolder.h"
#include "kito/SingleInstance.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/RapidBitmapPlugin.h"
#include "shell/CommandLine.h"
#include "shell/ProgramSteps.h"

#include <QApplication>
#include <QDialog>
#include <QDir>

#include <QSocketNotifier>
#include <atomic>
#include <csignal>
#include <pthread.h>
#include <thread>
#include <cstdlib>
#include <exception>
#include <utility>
#include <sys/socket.h>
#include <unistd.h>

namespace shell {

namespace {

int signalPipe[2] = {-1, -1};
// Set once the main window takes the signals through signalPipe.
std::atomic<bool> windowTakesSignals{false};

sigset_t terminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

// SIGTERM and SIGINT never interrupt a thread of the program: a signal handler run on a thread
// that waits inside the embedded engine breaks the engine's waits, and detaching later spins
// for ever. Every thread is started with both blocked (threads inherit the mask of the thread
// that starts them, child processes get a clear one) and one thread of our own takes them
// with sigwait. Until the main window watches, a signal ends the program as it would have.
void takeTerminationSignalsOnOneThread()
{
    const sigset_t set = terminationSignals();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0)
        return;
    std::thread([set] {
        for (;;) {
            int received = 0;
            if (sigwait(&set, &received) != 0)
                continue;
            if (windowTakesSignals) {
                const char byte = 1;
                [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
                continue;
            }
            sigset_t single;
            sigemptyset(&single);
            sigaddset(&single, received);
            ::signal(received, SIG_DFL);
            pthread_sigmask(SIG_UNBLOCK, &single, nullptr);
            ::raise(received);
        }
    }).detach();
}

// Closes every modal window, innermost first; each one's own event loop ends with it.
void closeModalWindows()
{
    // A window that refuses to close would otherwise be asked for ever.
    for (int tries = 0; tries < 32; ++tries) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

// SIGTERM and SIGINT close the main window the ordinary way, so that settings are saved. A
// window may still ask about its unsaved work then; a second signal while the program runs on
// saves the settings and ends it, leaving every question unanswered, as a session that is
// ending must not wait for a user who is gone.
void watchTerminationSignals(MainForm& form)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &form);
    QObject::connect(notifier, &QSocketNotifier::activated, &form, [&form] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(signalPipe[1], &byte, 1);
        static int received = 0;
        if (++received == 1) {
            // A box that waits for an answer (a start-up warning, a question) is answered as
            // Esc would: the program is asked to end, and nobody may be there to answer.
            closeModalWindows();
            // Closing may ask about open work; that never runs inside the notifier's own handler.
            QMetaObject::invokeMethod(&form, &MainForm::CloseWithoutQuestion, Qt::QueuedConnection);
            return;
        }
        qWarning().noquote() << "Ending on a second termination signal; open questions stay unanswered.";
        form.SaveWithoutDisplay();
        // Leaves every event loop, a question's own included.
        QCoreApplication::exit(0);
    });
    fb::ClientLibrary::leaveTerminationSignalsToTheProgram();
    windowTakesSignals = true;
}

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

} // namespace

int runApplication(int& argc, char** argv, const ClientLibraryBinder& bindClientLibrary)
{
    // Before any other thread exists, so that every one inherits the blocked signals.
    takeTerminationSignalsOnOneThread();
    GuardedApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("orvandale"));
    application.setOrganizationName(QStringLiteral("orvandale"));

    ProgramSteps& steps = programSteps();
    installEnvironmentSteps(steps);
    installTipsHooks(steps);
    installOptionsCommands(steps);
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
        QObject::connect(&guard, &kito::SingleInstance::argumentsReceived, &form, [&form](const QStringList& arguments) {
            form.ActivateFromOtherInstance(arguments);
            qInfo().noquote() << "Handled the command line from another start:" << arguments.join(QLatin1Char(' '));
        });
        steps.run(ProgramStage::MainWindowCreated);
        watchTerminationSignals(form);
        form.show();
        qInfo().noquote() << "Orvandale is running; data folder" << kito::dataFolder();
        watchForExitFromTheEventLoop(form);
        result = application.exec();
        runningForm = nullptr;
        steps.run(ProgramStage::Finalize);
    }
    // The windows are gone. Whatever is still attached (a quit on a second signal leaves it so)
    // is closed, and a service the embedded engine still runs for a backup or restore ends,
    // before the program's statics are destroyed under the engine's threads.
    fb::ClientLibrary::shutdown();
    return result;
}

} // namespace shell
