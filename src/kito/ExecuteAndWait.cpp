/*
 * Turns a name into something that can be started, then starts it detached, blocking or with a
 * callback. Both entry points first ask planFor, which gives either a program with its arguments
 * or an error code, and create a process only when that code is 0. A planned program that still
 * fails to start is reported as a protection error. ExecErrorText supplies the texts for both
 * kinds of failure.
 */
#include "ExecuteAndWait.h"

#include "kito/FileReplacement.h"

#include <QMetaObject>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

namespace kito {

namespace {

// These values are keys of the table in ExecErrorText; a code without an entry there would show
// the fallback text.
constexpr int FileNotFound = 2;
constexpr int FolderNotFound = 3;
constexpr int ProtectionError = 5;

// Either error is 0 and program is set, or error holds a code and the other fields stay empty.
struct StartPlan {
    QString program;
    QStringList arguments;
    int error = 0;  // a start error code when the plan cannot run
};

StartPlan failure(int error)
{
    StartPlan plan;
    plan.error = error;
    return plan;
}

// A name without a slash is looked up on the executable search path alone, so a document in the
// current folder must be given as "./notes.txt", not "notes.txt".
StartPlan planFor(const QString& file, const QStringList& arguments)
{
    if (file.isEmpty())
        return failure(FileNotFound);
    if (!file.contains(QLatin1Char('/'))) {
        const QString program = QStandardPaths::findExecutable(file);
        if (program.isEmpty())
            return failure(FileNotFound);
        return {program, arguments};
    }
    // The file the system finds under the name ("link/../x" is beside the link's target), not
    // the one its text names once cleaned.
    const QString named = FileNamedBy(file);
    const QFileInfo info(named);
    // The parent folder picks the code: a missing "/tmp/x" gives 2 when /tmp exists, a missing
    // "/none/x" gives 3 when /none does not.
    if (!info.exists())
        return failure(QFileInfo(info.path()).isDir() ? FileNotFound : FolderNotFound);
    // Folders usually carry the execute bit too; isFile keeps them out of here, so they go to the
    // opener.
    if (info.isFile() && info.isExecutable())
        return {named, arguments};
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return failure(ProtectionError);
    // The opener receives the document's name alone; the caller's arguments are not passed on.
    return {opener, {named}};
}

} // namespace

QString ExecErrorText(int code)
{
    static const QHash<int, QString> texts{
        {0, QStringLiteral("No memory")},
        {2, QStringLiteral("File is not found")},
        {3, QStringLiteral("Directory is not found")},
        {4, QStringLiteral("Too many open files")},
        {5, QStringLiteral("Protection error")},
        {6, QStringLiteral("Library requires separate data segments for each task")},
        {8, QStringLiteral("No memory to run")},
        {10, QStringLiteral("Wrong Windows version")},
        {11, QStringLiteral("Corrupted file")},
        {12, QStringLiteral("Not Windows file")},
        {13, QStringLiteral("MS-DOS 4.0 file")},
        {14, QStringLiteral("Unknown file type")},
        {15, QStringLiteral("Obsolete file type (WINDOWS 3.0)")},
        {16, QStringLiteral("Repeated program running is impossible")},
        {19, QStringLiteral("Try to run packed file")},
        {20, QStringLiteral("One of libraries is corrupted")},
        {21, QStringLiteral("Need 32-bits support")},
    };
    return texts.value(code, QStringLiteral("Uknown error!"));
}

QString ExecuteAndWait(const QString& file, const QStringList& arguments, bool wait, int* exitCode)
{
    const StartPlan plan = planFor(file, arguments);
    if (plan.error != 0)
        return ExecErrorText(plan.error);
    // Without waiting there is no exit code to report, so exitCode keeps its old value.
    if (!wait)
        return QProcess::startDetached(plan.program, plan.arguments) ? QString()
                                                                     : ExecErrorText(ProtectionError);
    QProcess process;
    // Output goes straight to this process's own streams; otherwise QProcess would buffer it, and
    // nothing here reads it.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(plan.program, plan.arguments);
    if (!process.waitForStarted())
        return ExecErrorText(ProtectionError);
    // The -1 turns off the default time limit of 30 seconds.
    process.waitForFinished(-1);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {};
}

void ExecuteThen(const QString& file, const QStringList& arguments, QObject* context, ExecuteFinished finished)
{
    const StartPlan plan = planFor(file, arguments);
    if (plan.error != 0) {
        // Queued, so that the callback comes from the event loop, as it does for a program that
        // ends.
        QMetaObject::invokeMethod(
            context, [finished, error = ExecErrorText(plan.error)] { finished(error, -1); }, Qt::QueuedConnection);
        return;
    }
    // The process object lives until the program ends, whatever becomes of context: the
    // program is never killed for want of a listener.
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // A failed start emits no finished signal, so the process object needs a second way to be
    // deleted. A crash emits both signals, hence the FailedToStart check.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, context, [finished](int code, QProcess::ExitStatus status) {
        finished(QString(), status == QProcess::NormalExit ? code : -1);
    });
    QObject::connect(process, &QProcess::errorOccurred, context, [finished](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)  // a crash ends in finished as well
            finished(ExecErrorText(ProtectionError), -1);
    });
    // Started last, so that no signal can be emitted before its handler is connected.
    process->start(plan.program, plan.arguments);
}

} // namespace kito
