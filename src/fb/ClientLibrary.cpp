#include "fb/ClientLibrary.h"

#include "fb/EngineShutdown.h"
#include "fb/FbError.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QMutex>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fb {

namespace {

struct LoadState {
    QMutex mutex;
    bool attempted = false;
    std::optional<QString> error;
    ClientApi api;
    std::atomic_bool shutDown{false};
    std::vector<std::function<void()>> onShutdown;
};

LoadState& state()
{
    static LoadState instance;
    return instance;
}

template <typename Function>
bool resolve(QLibrary& library, Function& target, const char* name, QStringList& missing)
{
    target = reinterpret_cast<Function>(library.resolve(name));
    if (!target)
        missing << QString::fromLatin1(name);
    return target != nullptr;
}

std::optional<QString> bindEntryPoints(QLibrary& library, ClientApi& api)
{
    QStringList missing;
    resolve(library, api.attachDatabase, "isc_attach_database", missing);
    resolve(library, api.detachDatabase, "isc_detach_database", missing);
    resolve(library, api.createDatabase, "isc_create_database", missing);
    resolve(library, api.dropDatabase, "isc_drop_database", missing);
    resolve(library, api.databaseInfo, "isc_database_info", missing);
    resolve(library, api.startMultiple, "isc_start_multiple", missing);
    resolve(library, api.commitTransaction, "isc_commit_transaction", missing);
    resolve(library, api.commitRetaining, "isc_commit_retaining", missing);
    resolve(library, api.rollbackTransaction, "isc_rollback_transaction", missing);
    resolve(library, api.rollbackRetaining, "isc_rollback_retaining", missing);
    resolve(library, api.allocateStatement, "isc_dsql_allocate_statement", missing);
    resolve(library, api.prepare, "isc_dsql_prepare", missing);
    resolve(library, api.describe, "isc_dsql_describe", missing);
    resolve(library, api.describeBind, "isc_dsql_describe_bind", missing);
    resolve(library, api.execute2, "isc_dsql_execute2", missing);
    resolve(library, api.executeImmediate, "isc_dsql_execute_immediate", missing);
    resolve(library, api.fetch, "isc_dsql_fetch", missing);
    resolve(library, api.freeStatement, "isc_dsql_free_statement", missing);
    resolve(library, api.sqlInfo, "isc_dsql_sql_info", missing);
    resolve(library, api.createBlob, "isc_create_blob2", missing);
    resolve(library, api.openBlob, "isc_open_blob2", missing);
    resolve(library, api.getSegment, "isc_get_segment", missing);
    resolve(library, api.putSegment, "isc_put_segment", missing);
    resolve(library, api.closeBlob, "isc_close_blob", missing);
    resolve(library, api.cancelBlob, "isc_cancel_blob", missing);
    resolve(library, api.blobInfo, "isc_blob_info", missing);
    resolve(library, api.arrayLookupBounds, "isc_array_lookup_bounds", missing);
    resolve(library, api.arrayGetSlice, "isc_array_get_slice", missing);
    resolve(library, api.serviceAttach, "isc_service_attach", missing);
    resolve(library, api.serviceDetach, "isc_service_detach", missing);
    resolve(library, api.serviceStart, "isc_service_start", missing);
    resolve(library, api.serviceQuery, "isc_service_query", missing);
    resolve(library, api.queEvents, "isc_que_events", missing);
    resolve(library, api.cancelEvents, "isc_cancel_events", missing);
    resolve(library, api.cancelOperation, "fb_cancel_operation", missing);
    resolve(library, api.sqlCode, "isc_sqlcode", missing);
    resolve(library, api.interpret, "fb_interpret", missing);
    resolve(library, api.sqlState, "fb_sqlstate", missing);
    resolve(library, api.clientMajorVersion, "isc_get_client_major_version", missing);
    resolve(library, api.masterInterface, "fb_get_master_interface", missing);
    resolve(library, api.databaseHandle, "fb_get_database_handle", missing);
    resolve(library, api.transactionHandle, "fb_get_transaction_handle", missing);
    api.shutdownCallback = reinterpret_cast<decltype(api.shutdownCallback)>(library.resolve("fb_shutdown_callback"));
    api.shutdown = reinterpret_cast<decltype(api.shutdown)>(library.resolve("fb_shutdown"));
    if (missing.isEmpty())
        return std::nullopt;
    return QStringLiteral("The client library %1 lacks the entry points %2.")
        .arg(library.fileName(), missing.join(QStringLiteral(", ")));
}

struct LibraryCandidate {
    QString name;
    // The major version the file name carries, or -1 for a name taken as it stands.
    int version = -1;
};

// The library named to the user: ORV_FBCLIENT when set, else the client's versioned name.
QString libraryName()
{
    const QString chosen = qEnvironmentVariable("ORV_FBCLIENT");
    return chosen.isEmpty() ? QStringLiteral("libfbclient.so.2") : chosen;
}

// The libraries looked for: ORV_FBCLIENT when set, else the client's versioned name and then its
// plain one. A versioned name is given as name and version, so that the loader opens
// "libfbclient.so.2" at once instead of first searching every folder for "libfbclient.so.2.so".
QList<LibraryCandidate> libraryCandidates()
{
    const QString chosen = qEnvironmentVariable("ORV_FBCLIENT");
    if (!chosen.isEmpty())
        return {{chosen}};
    return {{QStringLiteral("fbclient"), 2}, {QStringLiteral("fbclient")}};
}

std::optional<QString> bindLibrary(ClientApi& api)
{
    QString lastError;
    for (const LibraryCandidate& candidate : libraryCandidates()) {
        // The library stays loaded for the life of the process: its threads and callbacks may
        // still run while static objects are destroyed.
        QLibrary library(candidate.name, candidate.version);
        if (!library.load()) {
            lastError = library.errorString();
            continue;
        }
        return bindEntryPoints(library, api);
    }
    return lastError;
}

void shutdownAtTheEnd()
{
    ClientLibrary::shutdown();
}

// The engine's threads must be gone before the statics they use are destroyed: the shutdown
// runs as the application object goes, before any static, or at exit without one.
void arrangeShutdown()
{
    if (QCoreApplication::instance())
        qAddPostRoutine(&shutdownAtTheEnd);
    else
        std::atexit(&shutdownAtTheEnd);
}

} // namespace

QString ClientLibrary::missingLibraryMessage()
{
    return QStringLiteral("The Firebird client library %1 was not found. Please install the Firebird client "
                          "library (package libfbclient2) to use Orvandale.")
        .arg(libraryName());
}

std::optional<QString> ClientLibrary::load()
{
    LoadState& current = state();
    QMutexLocker lock(&current.mutex);
    if (!current.attempted) {
        current.attempted = true;
        ClientApi api;
        current.error = bindLibrary(api);
        if (!current.error) {
            current.api = api;
            arrangeShutdown();
        }
    }
    return current.error;
}

bool ClientLibrary::isLoaded()
{
    return !load().has_value();
}

const ClientApi& ClientLibrary::api()
{
    if (const auto error = load())
        throw FbError(missingLibraryMessage() + QLatin1Char('\n') + *error);
    return state().api;
}

Firebird::IMaster* ClientLibrary::master()
{
    // The master interface lives as long as the library, which is never unloaded.
    static Firebird::IMaster* const master = api().masterInterface();
    return master;
}

namespace {

// Called by the library before it shuts down; a non-zero answer keeps it from doing so.
int refuseShutdownOnSignal(const int reason, const int, void*)
{
    constexpr int Go = 0;
    constexpr int Refuse = 1;
    return reason == fb_shutrsn_signal ? Refuse : Go;
}

} // namespace

void ClientLibrary::leaveTerminationSignalsToTheProgram()
{
    if (!isLoaded() || !state().api.shutdownCallback)
        return;
    ISC_STATUS_ARRAY status;
    state().api.shutdownCallback(status, &refuseShutdownOnSignal, fb_shut_confirmation, nullptr);
}

namespace {

// The name a thread carries while it calls into the engine; the threads the engine starts from
// it inherit the name (at most 15 characters).
constexpr char EngineThreadName[] = "fb-engine";

// The reason passed to fb_shutdown: the engine keeps the negative ones for itself.
constexpr int ShutdownReasonProgramEnds = 1;

// Reads a small file of /proc whole; empty when the thread has ended meanwhile.
std::string readTaskFile(const char* taskFolder, const char* task, const char* file)
{
    char path[320];
    std::snprintf(path, sizeof path, "%s/%s/%s", taskFolder, task, file);
    const int handle = ::open(path, O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return {};
    char buffer[8192];
    const ssize_t length = ::read(handle, buffer, sizeof buffer - 1);
    ::close(handle);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

struct MarkedThread {
    std::string task;
    // Blocked in a wait (a futex: a mutex, a semaphore, a condition).
    bool waits = false;
    // Blocked in a wait without a deadline: only another thread can wake it.
    bool waitsWithoutDeadline = false;
    // Asleep ("S"): not woken yet. A thread woken but not yet run is runnable ("R") while its
    // current call still reads as the wait.
    bool asleep = false;
    // How often it has been switched out; unchanged while it does not run.
    std::string switches;
    bool operator==(const MarkedThread&) const = default;
};

// Whether the futex call "op timeout" (the 2nd and 4th arguments) waits without a deadline.
bool isWaitWithoutDeadline(unsigned long long operation, unsigned long long timeout)
{
    switch (operation & FUTEX_CMD_MASK) {
    case FUTEX_WAIT:
    case FUTEX_WAIT_BITSET:
    case FUTEX_LOCK_PI:
    case FUTEX_WAIT_REQUEUE_PI:
        return timeout == 0;
    default:
        return false;
    }
}

// Reads a thread's current call ("number arguments... stack pc", or "running") into `thread`.
void readCurrentCall(const std::string& call, MarkedThread& thread)
{
    std::istringstream fields(call);
    std::string number;
    fields >> number;
    thread.waits = number == std::to_string(SYS_futex);
    if (!thread.waits)
        return;
    std::string address, operation, value, timeout;
    fields >> address >> operation >> value >> timeout;
    if (operation.empty() || timeout.empty())
        return;
    // No exception: this may run at exit. A field that is no number reads as 0.
    thread.waitsWithoutDeadline = isWaitWithoutDeadline(std::strtoull(operation.c_str(), nullptr, 16),
                                                        std::strtoull(timeout.c_str(), nullptr, 16));
}

// The threads of this process that carry the engine's mark, the calling one aside.
std::vector<MarkedThread> markedThreads()
{
    constexpr char TaskFolder[] = "/proc/self/task";
    std::vector<MarkedThread> threads;
    DIR* tasks = ::opendir(TaskFolder);
    if (!tasks)
        return threads;
    const std::string self = std::to_string(::gettid());
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] == '.' || self == entry->d_name)
            continue;
        std::string name = readTaskFile(TaskFolder, entry->d_name, "comm");
        if (!name.empty() && name.back() == '\n')
            name.pop_back();
        if (name != EngineThreadName)
            continue;
        MarkedThread thread;
        thread.task = entry->d_name;
        readCurrentCall(readTaskFile(TaskFolder, entry->d_name, "syscall"), thread);
        const std::string status = readTaskFile(TaskFolder, entry->d_name, "status");
        thread.asleep = status.find("\nState:\tS") != std::string::npos;
        for (const char* key : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"})
            if (const size_t at = status.find(key); at != std::string::npos)
                thread.switches += status.substr(at, status.find('\n', at) - at);
        threads.push_back(std::move(thread));
    }
    ::closedir(tasks);
    std::sort(threads.begin(), threads.end(), [](const MarkedThread& a, const MarkedThread& b) { return a.task < b.task; });
    return threads;
}

// The engine's own modules, loaded by the client library: its plug-ins (the engine itself among
// them) and its character sets.
bool isEngineModule(const char* path)
{
    const std::string_view file(path);
    const size_t slash = file.rfind('/');
    if (slash == std::string_view::npos || slash == 0)
        return false;
    const std::string_view folder = file.substr(0, slash);
    const std::string_view folderName = folder.substr(folder.rfind('/') + 1);
    return folderName == "plugins" || folderName == "intl";
}

// fb_shutdown ends by unloading the engine's modules, but it waits for a service only until the
// service says it has finished: the service's thread may still be on its last lines in the
// engine's code, which would be unmapped under it. The modules loaded so far stay mapped until
// the process ends; their state goes at exit, once waitForEngineThreads has seen their threads end.
void keepEngineModulesLoaded()
{
    std::vector<std::string> modules;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && isEngineModule(info->dlpi_name))
                static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
            return 0;
        },
        &modules);
    for (const std::string& module : modules)
        ::dlopen(module.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

bool ClientLibrary::waitForEngineThreads(const int seconds)
{
    // Done when every marked thread has ended, or when those left rest: the client library keeps
    // such threads (one waits on a semaphore for as long as the library lives) until its own
    // teardown wakes and joins them. A thread on its way out does not wait. Threads rest when
    // all of them have been waiting without running at all for a while, or, at once, when all of
    // them wait without a deadline, asleep, and did not run between two looks: none of them can
    // then wake another, nor wake by itself. A thread woken in between is runnable, or has run
    // (and switched once more), at the second look, however soon it comes; so the first looks
    // follow each other closely, and only then every 10 ms.
    using Clock = std::chrono::steady_clock;
    constexpr auto RestingFor = std::chrono::milliseconds(200);
    constexpr int CloseLooks = 20;
    int looks = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    std::vector<MarkedThread> previous = markedThreads();
    auto since = Clock::now();
    bool lookedTwice = false;
    for (;;) {
        if (previous.empty())
            return true;
        const bool resting = std::all_of(previous.begin(), previous.end(),
                                         [](const MarkedThread& thread) { return thread.waits; });
        const bool parked = std::all_of(previous.begin(), previous.end(), [](const MarkedThread& thread) {
            return thread.waitsWithoutDeadline && thread.asleep;
        });
        if (resting && ((parked && lookedTwice) || Clock::now() - since >= RestingFor))
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(++looks <= CloseLooks ? 1 : 10));
        std::vector<MarkedThread> current = markedThreads();
        lookedTwice = current == previous;
        if (!lookedTwice) {
            previous = std::move(current);
            since = Clock::now();
        }
    }
}

int ClientLibrary::markedEngineThreads()
{
    return static_cast<int>(markedThreads().size());
}

ClientLibrary::EngineCall::EngineCall()
{
    char name[sizeof m_name] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0 || std::strcmp(name, EngineThreadName) == 0)
        return; // a call within a call: the outer one gives the name back
    std::memcpy(m_name, name, sizeof m_name);
    m_marked = pthread_setname_np(pthread_self(), EngineThreadName) == 0;
}

ClientLibrary::EngineCall::~EngineCall()
{
    if (m_marked)
        pthread_setname_np(pthread_self(), m_name);
}

void ClientLibrary::shutdown()
{
    LoadState& current = state();
    {
        QMutexLocker lock(&current.mutex);
        if (!current.attempted || current.error || current.shutDown.exchange(true))
            return;
    }
    keepEngineModulesLoaded();
    // Plain stderr and no Qt: this may run at exit, after the application object has gone.
    if (current.api.shutdown) {
        if (const int answer = current.api.shutdown(0, ShutdownReasonProgramEnds); answer != 0)
            std::fprintf(stderr,
                         "The database engine reported an error while shutting down (fb_shutdown answered %d); "
                         "its log (firebird.log) may say more.\n",
                         answer);
    }
    std::vector<std::function<void()>> finishing;
    {
        QMutexLocker lock(&current.mutex);
        finishing.swap(current.onShutdown);
    }
    for (const std::function<void()>& finish : finishing)
        finish();
    // The engine does not wait for every thread it started (a service's thread still finishes
    // after the service has ended): the statics they use must outlive them.
    if (!waitForEngineThreads(EngineThreadsWaitSeconds)) {
        std::fprintf(stderr,
                     "%d threads of the database engine still run %d seconds after its shutdown; the program "
                     "ends now, without tearing down the state they use.\n",
                     markedEngineThreads(), EngineThreadsWaitSeconds);
        std::fflush(nullptr);
        std::_Exit(EngineStillRunningExitCode);
    }
}

void OnEngineShutdown(std::function<void()> finish)
{
    LoadState& current = state();
    QMutexLocker lock(&current.mutex);
    current.onShutdown.push_back(std::move(finish));
}

bool ClientLibrary::isShutDown()
{
    return state().shutDown;
}

int ClientLibrary::majorVersion()
{
    if (!isLoaded())
        return 0;
    return state().api.clientMajorVersion();
}

} // namespace fb
