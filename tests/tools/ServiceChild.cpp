// A program that backs up or restores through the services runner, as the wizards do, and then
// ends: with "wait" once the run has finished, with "quit" as soon as the server has said its
// first line, while the run goes on (with "wait" it also says whether the engine's code is still
// mapped after the library's shutdown). The runner's test starts it and reads its exit code: the
// process must end cleanly in both cases, and the target must hold its old file or the whole
// new one. With "hold" it starts no run: it writes a file under its staging name, as a server
// would (in its private folder, when it has one), says that name on its output and waits to be
// killed, as a run that is still going. A target the engine resolves itself (an alias) is asked of
// it first; a run that would write over its target in place says the question it asks ("asked:")
// and runs only with "inplace" (which otherwise runs as "wait"). What the run did with its file
// goes to the error output.
// With "linger" it runs nothing: a thread started within an engine call (so carrying the
// engine's mark, as the thread of a service that has just ended) sleeps a while, says
// "lingering thread ended" and ends; the process ends at once, and its shutdown must wait for it.
// "linger timed" has the thread wait with a deadline instead of sleeping; "linger woken" has it
// wait without one until a second marked thread wakes it after such a wait.
//   servicechild backup|restore wait|inplace|quit|hold SOURCE TARGET
//   servicechild linger [timed|woken]
#include "tools/ServiceEndpoint.h"
#include "tools/ServiceRequests.h"
#include "tools/ServiceRunner.h"
#include "tools/StagedTarget.h"

#include "fb/ClientLibrary.h"
#include "kito/NumericLocale.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <semaphore>
#include <thread>

#include <link.h>

namespace {

void sayLingeringThreadEnded()
{
    std::printf("lingering thread ended\n");
    std::fflush(stdout);
}

// Waits on a condition nobody signals, with a deadline shorter than a rest.
void waitWithDeadline()
{
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock<std::mutex> lock(mutex);
    never.wait_for(lock, std::chrono::milliseconds(120));
}

// Starts the lingering thread(s) within an engine call, so that they carry its mark.
void linger(const QString& how)
{
    const fb::ClientLibrary::EngineCall call;
    if (how == QLatin1String("timed")) {
        std::thread([] {
            waitWithDeadline();
            sayLingeringThreadEnded();
        }).detach();
    } else if (how == QLatin1String("woken")) {
        static std::counting_semaphore<1> wake(0);
        std::thread([] {
            wake.acquire();
            sayLingeringThreadEnded();
        }).detach();
        std::thread([] {
            waitWithDeadline();
            wake.release();
        }).detach();
    } else {
        std::thread([] {
            QThread::sleep(2);
            sayLingeringThreadEnded();
        }).detach();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    kito::KeepCNumericLocale();
    const QStringList arguments = application.arguments().mid(1);
    if (fb::ClientLibrary::load())
        return 2;
    if (arguments.value(0) == QLatin1String("linger") && arguments.size() <= 2) {
        linger(arguments.value(1));
        return 0;
    }
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: servicechild backup|restore wait|inplace|quit|hold SOURCE TARGET | linger\n");
        return 2;
    }
    const bool backup = arguments[0] == QLatin1String("backup");
    // "inplace" runs to the end as "wait" does, saying yes to a run in place.
    const bool inPlace = arguments[1] == QLatin1String("inplace");
    const bool wait = arguments[1] == QLatin1String("wait") || inPlace;
    const QString source = arguments[2];
    const QString target = arguments[3];
    const tools::ServiceEndpoint endpoint = tools::ResolveServiceEndpoint(backup ? source : target);
    tools::StagedTarget staged(backup ? tools::StagedTarget::Kind::BackupFile : tools::StagedTarget::Kind::Database,
                               endpoint, backup ? target : endpoint.databasePath, true,
                               {backup ? endpoint.databasePath : source});
    if (arguments[1] == QLatin1String("hold")) {
        QFile file(staged.writtenPath());
        if (!staged.isStaged() || !staged.prepare().isEmpty() || !file.open(QIODevice::WriteOnly) || file.write("begun") != 5)
            return 1;
        file.close();
        std::printf("%s\n", qPrintable(staged.writtenPath()));
        std::fflush(stdout);
        for (;;)
            QThread::sleep(60);
    }
    const QString user = qEnvironmentVariableIsSet("ISC_USER") ? qEnvironmentVariable("ISC_USER") : QStringLiteral("SYSDBA");
    const tools::ServiceLogin login{endpoint.host, user, qEnvironmentVariable("ISC_PASSWORD")};
    // As the wizards: a name the engine resolves is asked of it, and a run in place needs a yes.
    staged.resolve(login);
    if (const QString question = staged.inPlaceQuestion(); !question.isEmpty()) {
        std::printf("asked: %s\n", qPrintable(question));
        std::fflush(stdout);
        if (inPlace)
            staged.allowInPlace();
    }
    const tools::RestoreOptions options{.replaceExisting = true};
    const fb::ParameterBlock request =
        backup ? tools::BackupRequest(endpoint.databasePath, staged.writtenPath(), {}, true)
               : tools::RestoreRequest({source}, staged.writtenPath(), staged.writesNewFile() ? options.intoNewFile() : options, true);
    tools::ServiceRunner runner;
    int result = 1;
    bool ended = false;
    bool spoke = false;
    QObject::connect(&runner, &tools::ServiceRunner::lineRead, [&spoke](const QString&) { spoke = true; });
    QObject::connect(&runner, &tools::ServiceRunner::finished,
                     [&](tools::ServiceRunner::Outcome outcome, const QString& message) {
                         ended = true;
                         if (outcome != tools::ServiceRunner::Outcome::Completed)
                             std::fprintf(stderr, "%s\n", qPrintable(message));
                         result = outcome == tools::ServiceRunner::Outcome::Completed ? 0 : 3;
                     });
    QObject::connect(&runner, &tools::ServiceRunner::noteRead,
                     [](const QString& note) { std::fprintf(stderr, "%s\n", qPrintable(note)); });
    if (!runner.start(login, request, nullptr, staged))
        return 1;
    while (!ended && (wait || !spoke))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!wait)
        return 0;
    // After a finished run, the library's shutdown leaves the engine's code mapped: the service's
    // thread may still be on its last lines in it.
    fb::ClientLibrary::shutdown();
    bool engineMapped = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/plugins/libEngine"))
                *static_cast<bool*>(data) = true;
            return 0;
        },
        &engineMapped);
    std::printf("engine %s after shutdown\n", engineMapped ? "mapped" : "unmapped");
    std::fflush(stdout);
    return result;
}
