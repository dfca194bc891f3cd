#pragma once
// The Firebird client library, bound by name at run time so that a missing library gives the
// program's own message instead of a loader failure. Holds the table of entry points that every
// class of this layer calls; nothing else in the program touches an isc_ function.
#include <ibase.h>

#include <QString>
#include <optional>

namespace Firebird {
class IMaster;
}

namespace fb {

struct ClientApi {
    decltype(&::isc_attach_database) attachDatabase = nullptr;
    decltype(&::isc_detach_database) detachDatabase = nullptr;
    decltype(&::isc_create_database) createDatabase = nullptr;
    decltype(&::isc_drop_database) dropDatabase = nullptr;
    decltype(&::isc_database_info) databaseInfo = nullptr;
    decltype(&::isc_start_multiple) startMultiple = nullptr;
    decltype(&::isc_commit_transaction) commitTransaction = nullptr;
    decltype(&::isc_commit_retaining) commitRetaining = nullptr;
    decltype(&::isc_rollback_transaction) rollbackTransaction = nullptr;
    decltype(&::isc_rollback_retaining) rollbackRetaining = nullptr;
    decltype(&::isc_dsql_allocate_statement) allocateStatement = nullptr;
    decltype(&::isc_dsql_prepare) prepare = nullptr;
    decltype(&::isc_dsql_describe) describe = nullptr;
    decltype(&::isc_dsql_describe_bind) describeBind = nullptr;
    decltype(&::isc_dsql_execute2) execute2 = nullptr;
    decltype(&::isc_dsql_execute_immediate) executeImmediate = nullptr;
    decltype(&::isc_dsql_fetch) fetch = nullptr;
    decltype(&::isc_dsql_free_statement) freeStatement = nullptr;
    decltype(&::isc_dsql_sql_info) sqlInfo = nullptr;
    decltype(&::isc_create_blob2) createBlob = nullptr;
    decltype(&::isc_open_blob2) openBlob = nullptr;
    decltype(&::isc_get_segment) getSegment = nullptr;
    decltype(&::isc_put_segment) putSegment = nullptr;
    decltype(&::isc_close_blob) closeBlob = nullptr;
    decltype(&::isc_cancel_blob) cancelBlob = nullptr;
    decltype(&::isc_blob_info) blobInfo = nullptr;
    decltype(&::isc_array_lookup_bounds) arrayLookupBounds = nullptr;
    decltype(&::isc_array_get_slice) arrayGetSlice = nullptr;
    decltype(&::isc_service_attach) serviceAttach = nullptr;
    decltype(&::isc_service_detach) serviceDetach = nullptr;
    decltype(&::isc_service_start) serviceStart = nullptr;
    decltype(&::isc_service_query) serviceQuery = nullptr;
    decltype(&::isc_que_events) queEvents = nullptr;
    decltype(&::isc_cancel_events) cancelEvents = nullptr;
    decltype(&::fb_cancel_operation) cancelOperation = nullptr;
    decltype(&::isc_sqlcode) sqlCode = nullptr;
    decltype(&::fb_interpret) interpret = nullptr;
    decltype(&::fb_sqlstate) sqlState = nullptr;
    decltype(&::isc_get_client_major_version) clientMajorVersion = nullptr;
    // The object interfaces, whose status holds all the server said (the isc_ calls keep 20
    // slots of it), and the isc_ handles of their attachments and transactions.
    Firebird::IMaster* (*masterInterface)() = nullptr;
    decltype(&::fb_get_database_handle) databaseHandle = nullptr;
    decltype(&::fb_get_transaction_handle) transactionHandle = nullptr;
    // Optional: a library without it simply keeps its own signal handling.
    decltype(&::fb_shutdown_callback) shutdownCallback = nullptr;
    // Optional: a library without it has no engine of its own to stop.
    decltype(&::fb_shutdown) shutdown = nullptr;
};

class ClientLibrary {
public:
    // The text shown when the library cannot be bound at start-up.
    static QString missingLibraryMessage();

    // Binds the library once; later calls return the first outcome. The environment variable
    // ORV_FBCLIENT names another library file to bind instead (tests use it to simulate a
    // machine without the client). Returns the error text, or nothing on success.
    static std::optional<QString> load();
    static bool isLoaded();

    // The entry points; binds the library on first use and throws FbError when it cannot.
    static const ClientApi& api();
    // The library's master interface, the root of its object interfaces (ClientInterfaces.h).
    static Firebird::IMaster* master();

    // The program ends itself on SIGTERM and SIGINT (closing its connections in order): the
    // library is told not to shut its engine down on those signals behind the program's back.
    static void leaveTerminationSignalsToTheProgram();

    // Major version of the client library (3 for Firebird 3), 0 when unknown.
    static int majorVersion();

    // Stops the embedded engine (fb_shutdown, which closes every attachment and service the
    // library still holds, with the engine's modules kept mapped until the process ends: a
    // service's thread may still run its last lines in them) and then waits until every thread
    // the engine started has ended or rests (waitForEngineThreads), so that none of them runs on
    // while the process tears down its statics: the engine lets a service's thread finish on its
    // own after the service has ended. Once is enough; later calls do nothing. Binding the
    // library arranges for this to run when the QCoreApplication is destroyed (or at exit when
    // there is none), so every program, bench and test that reaches the library ends it in order;
    // a program may call it earlier itself. Handles closed afterwards are only forgotten. A
    // shutdown the engine reports as failed is said on stderr; when engine threads are still at
    // work EngineThreadsWaitSeconds after it, the process says so and ends at once with
    // EngineStillRunningExitCode rather than destroy its statics under them.
    static void shutdown();
    static bool isShutDown();

    static constexpr int EngineThreadsWaitSeconds = 15;
    static constexpr int EngineStillRunningExitCode = 70;

    // Marks the calling thread for its lifetime, so that every thread the engine starts during
    // the call it wraps (and every thread those start in turn) carries the mark: they inherit
    // the calling thread's name, and the shutdown waits for every thread with that name. Wraps
    // the calls that may start engine threads: attaching, creating, detaching and dropping a
    // database, starting and detaching a service, queueing events. The thread gets its own name
    // back afterwards.
    class EngineCall {
    public:
        EngineCall();
        ~EngineCall();
        EngineCall(const EngineCall&) = delete;
        EngineCall& operator=(const EngineCall&) = delete;

    private:
        char m_name[16] = {};
        bool m_marked = false;
    };

    // How many threads of this process carry the engine's mark, the calling thread aside.
    static int markedEngineThreads();
    // Waits at most `seconds` until every thread with the engine's mark, the calling one aside,
    // has ended or rests, as the client library's own threads do until the library's teardown
    // wakes and joins them: all wait and do not run at all for a moment, or all wait without a
    // deadline (then nothing but the teardown wakes them, and no moment is needed). Answers
    // false when some are still at work at the end.
    static bool waitForEngineThreads(int seconds);
};

} // namespace fb
