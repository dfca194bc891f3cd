#include "fb/ClientLibrary.h"

#include "fb/FbError.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QMutex>
#include <QStringList>
#include <atomic>
#include <cstdlib>

namespace fb {

namespace {

struct LoadState {
    QMutex mutex;
    bool attempted = false;
    std::optional<QString> error;
    ClientApi api;
    std::atomic_bool shutDown{false};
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
    api.shutdownCallback = reinterpret_cast<decltype(api.shutdownCallback)>(library.resolve("fb_shutdown_callback"));
    api.shutdown = reinterpret_cast<decltype(api.shutdown)>(library.resolve("fb_shutdown"));
    if (missing.isEmpty())
        return std::nullopt;
    return QStringLiteral("The client library %1 lacks the entry points %2.")
        .arg(library.fileName(), missing.join(QStringLiteral(", ")));
}

// The library looked for: ORV_FBCLIENT when set, else the client's versioned name.
QString libraryName()
{
    const QString chosen = qEnvironmentVariable("ORV_FBCLIENT");
    return chosen.isEmpty() ? QStringLiteral("libfbclient.so.2") : chosen;
}

std::optional<QString> bindLibrary(ClientApi& api)
{
    QStringList candidates{libraryName()};
    if (qEnvironmentVariableIsEmpty("ORV_FBCLIENT"))
        candidates << QStringLiteral("fbclient");
    QString lastError;
    for (const QString& name : candidates) {
        // The library stays loaded for the life of the process: its threads and callbacks may
        // still run while static objects are destroyed.
        QLibrary library(name);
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

void ClientLibrary::shutdown()
{
    LoadState& current = state();
    {
        QMutexLocker lock(&current.mutex);
        if (!current.attempted || current.error || current.shutDown.exchange(true))
            return;
    }
    if (current.api.shutdown)
        current.api.shutdown(0, fb_shutrsn_app_stopped);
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
