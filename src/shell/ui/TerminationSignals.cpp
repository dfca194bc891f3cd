#include "TerminationSignals.h"

#include "MainForm.h"

#include "OrvandalePlugin.h"

#include "fb/ClientLibrary.h"
#include "kito/ProgramEnding.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QThread>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace shell {

namespace {

// The signal thread writes one record a signal into the first socket; the UI thread reads the
// second. A packet socket keeps each record whole.
int signalSocket[2] = {-1, -1};

// A signal as it was taken: its number, the process that sent it (0 for the kernel: a Ctrl+C at
// the terminal, a hang-up) and that process's command name as /proc held it then.
struct SignalRecord {
    int number = 0;
    pid_t sender = 0;
    char command[16] = {};
};
// Set once a main window takes the signals through signalSocket.
std::atomic<bool> windowTakesSignals{false};

// How often the ending looks whether the loops of the questions it answered have been left.
constexpr int LoopCheckMs = 20;
// An ending that has not finished by then (a window that keeps its own loop running) saves and
// leaves every event loop without waiting any longer.
constexpr int SafetyNetMs = 5000;

sigset_t terminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

// Read on the signal thread when the signal arrives, while the sender most likely still runs.
SignalRecord recordOf(int received, const siginfo_t& info)
{
    SignalRecord record;
    record.number = received;
    // si_pid names a sender only for a signal a process sent (kill, sigqueue, tgkill).
    record.sender = info.si_code <= 0 ? info.si_pid : 0;
    if (record.sender > 0) {
        char path[32];
        std::snprintf(path, sizeof path, "/proc/%d/comm", int(record.sender));
        if (const int file = ::open(path, O_RDONLY | O_CLOEXEC); file >= 0) {
            const ssize_t length = ::read(file, record.command, sizeof record.command - 1);
            ::close(file);
            if (length > 0 && record.command[length - 1] == '\n')
                record.command[length - 1] = '\0';
        }
    }
    return record;
}

QString describe(const SignalRecord& record)
{
    const QString name = record.number == SIGTERM ? QStringLiteral("SIGTERM")
                         : record.number == SIGINT ? QStringLiteral("SIGINT")
                                                   : QStringLiteral("signal");
    QString text = QStringLiteral("termination signal %1 (%2) ").arg(record.number).arg(name);
    if (record.sender <= 0)
        return text + QStringLiteral("from the kernel or the terminal, no process named");
    text += QStringLiteral("sent by process %1").arg(record.sender);
    const QString command = QString::fromLocal8Bit(record.command, qsizetype(qstrnlen(record.command, sizeof record.command)));
    return text + (command.isEmpty() ? QStringLiteral(" (gone)") : QStringLiteral(" (%1)").arg(command));
}

// Hands a signal to the main window, or, before one watches, ends the program as the signal would.
void deliver(int received, const siginfo_t& info)
{
    const SignalRecord record = recordOf(received, info);
    if (windowTakesSignals) {
        [[maybe_unused]] const auto written = ::write(signalSocket[0], &record, sizeof record);
        return;
    }
    qWarning().noquote() << QStringLiteral("Ending at once on %1.").arg(describe(record));
    sigset_t single;
    sigemptyset(&single);
    sigaddset(&single, received);
    ::signal(received, SIG_DFL);
    pthread_sigmask(SIG_UNBLOCK, &single, nullptr);
    ::raise(received);
}

// Dialogs that run their own event loop: each is closed, innermost first, and its loop ends with it.
void closeModalWindows()
{
    // A window that refuses to close would otherwise be asked for ever.
    for (int tries = 0; tries < 32; ++tries) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* box = qobject_cast<kito::TMessageForm*>(modal))
            box->answerUnattended();
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

// A menu opened with its own loop (a context menu, a drop-down) ends that loop when it closes.
void closePopups()
{
    for (int tries = 0; tries < 32; ++tries) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        popup->close();
    }
}

// Everything that waits for the user: boxes take their unattended answers, other dialogs are
// rejected as Esc would, menus close.
void dismissWhatWaitsForAnAnswer()
{
    kito::AnswerOpenMessageBoxes();
    closeModalWindows();
    closePopups();
}

} // namespace

// SIGTERM and SIGINT never interrupt a thread of the program: a signal handler run on a thread
// that waits inside the embedded engine breaks the engine's waits, and detaching later spins
// for ever. Every thread is started with both blocked (threads inherit the mask of the thread
// that starts them, child processes get a clear one) and one thread of our own takes them
// with sigwait.
void TerminationSignals::takeOnOneThread()
{
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalSocket) != 0)
        return;
    const sigset_t set = terminationSignals();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0)
        return;
    // A thread of its own, not a handler: what it does runs outside any signal context.
    std::thread([set] {
        for (;;) {
            siginfo_t info{};
            const int received = sigwaitinfo(&set, &info);
            if (received > 0)
                deliver(received, info);
        }
    }).detach();
}

TerminationSignals::TerminationSignals(MainForm& form) : QObject(&form), m_form(form)
{
    m_loopsLeft.setInterval(LoopCheckMs);
    connect(&m_loopsLeft, &QTimer::timeout, this, &TerminationSignals::closeOnceQuestionsAreLeft);
    m_safetyNet.setSingleShot(true);
    m_safetyNet.setInterval(SafetyNetMs);
    connect(&m_safetyNet, &QTimer::timeout, this, [this] {
        endWithoutWaiting(QStringLiteral("The program did not end in time after the termination signal; ending "
                                         "without the windows that are still open."));
    });
    if (signalSocket[1] < 0)
        return;
    auto* notifier = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationSignals::signalReceived);
    fb::ClientLibrary::leaveTerminationSignalsToTheProgram();
    windowTakesSignals = true;
}

void TerminationSignals::signalReceived()
{
    // Every signal waiting is named; more than one at once ends as one.
    QString last;
    SignalRecord record;
    while (::read(signalSocket[1], &record, sizeof record) == sizeof record) {
        if (!last.isEmpty())
            qInfo().noquote() << QStringLiteral("Also received %1.").arg(last);
        last = describe(record);
    }
    if (last.isEmpty())
        return;
    if (kito::programEnding())
        endWithoutWaiting(QStringLiteral("Ending on a second %1 without waiting for the windows.").arg(last));
    else
        beginEnding(last);
}

void TerminationSignals::beginEnding(const QString& signal)
{
    qInfo().noquote() << QStringLiteral("Ending on %1; questions are answered as nobody being there would.").arg(signal);
    kito::setProgramEnding(true);
    // Plug-ins keep their own copy of the program's libraries: they read it from the application.
    qApp->setProperty(ORV_PLUGIN_PROGRAM_ENDING_PROPERTY, true);
    // Before anything is dismissed: a window that asks a question of its own as it closes (a
    // plug-in's) runs that question's loop inside the dismissal, and both timers must run in it.
    m_safetyNet.start();
    // Never inside the notifier's own handler, nor inside the loop of a question it answered.
    m_loopsLeft.start();
    dismissWhatWaitsForAnAnswer();
}

void TerminationSignals::closeOnceQuestionsAreLeft()
{
    // The loop of a question sits inside whatever asked it (a window's close): that finishes
    // first. A dialog that opens meanwhile, or while the windows close, is not waited on either.
    if (QThread::currentThread()->loopLevel() > 1) {
        dismissWhatWaitsForAnAnswer();
        return;
    }
    if (m_closing)
        return;
    m_closing = true;
    m_form.close();
    m_loopsLeft.stop();
    m_safetyNet.stop();
    // Windows that are not child windows (a tool's dialog, the tips) would keep the loop running.
    QCoreApplication::exit(0);
}

void TerminationSignals::endWithoutWaiting(const QString& reason)
{
    m_loopsLeft.stop();
    m_safetyNet.stop();
    qWarning().noquote() << reason;
    m_form.SaveWithoutDisplay();
    // Leaves every event loop, a question's own included.
    QCoreApplication::exit(0);
}

} // namespace shell
