#pragma once
// A plug-in's connection of its own to a registered database, for work the plug-in runs on a
// thread of its own: made on the UI thread with a copy of the registration's login, attached on
// the thread that first uses it, and used by one thread at a time from then on. cancel() may come
// from any thread: the server call in progress ends as cancelled, the cancel is raised again
// until that call has ended (the client library refuses one that comes between two calls), and
// every later call is refused, so that nothing is committed once the work was stopped.
// Destruction rolls back what is not committed and detaches.
#include "model/BackgroundSession.h"
#include "model/ConnectionSettings.h"

#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

namespace shell {

class PluginBackgroundConnection {
public:
    PluginBackgroundConnection(model::ConnectionSettings settings, QStringList transactionParameters);
    ~PluginBackgroundConnection();
    PluginBackgroundConnection(const PluginBackgroundConnection&) = delete;
    PluginBackgroundConnection& operator=(const PluginBackgroundConnection&) = delete;

    // The attachment and its transaction, attached first when it is not (a server call to make
    // inside cancellable()); throws fb::FbError.
    fb::Attachment& attachment();
    fb::Transaction& transaction();
    // Whether an attachment was made (the statements of a freed query are released on it).
    bool isAttached() const { return m_session.attachment() != nullptr; }

    // Runs a server call (the attach included) that cancel() may end; refuses it at once with
    // "operation was cancelled" once cancel() was called.
    template <class Call>
    decltype(auto) cancellable(Call&& call)
    {
        beginCall();
        const CallEnd end(*this);
        return std::forward<Call>(call)();
    }

    // Any thread; never waits for the call it ends.
    void cancel();
    bool cancelled() const { return m_session.stopRequested(); }

private:
    struct CallEnd {
        explicit CallEnd(PluginBackgroundConnection& connection) : m_connection(connection) {}
        ~CallEnd() { m_connection.endCall(); }
        CallEnd(const CallEnd&) = delete;
        CallEnd& operator=(const CallEnd&) = delete;
        PluginBackgroundConnection& m_connection;
    };

    void attach();
    void beginCall();
    void endCall() noexcept;
    // The repeating thread, started by the first cancel: while a call runs, raises the cancel
    // again every few milliseconds.
    void repeatCancels();

    model::ConnectionSettings m_settings;
    QStringList m_transactionParameters;
    model::BackgroundSession m_session;

    std::atomic<bool> m_inCall{false};
    // The repeater's: it runs from the first cancel until the connection goes.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ending = false;
    std::thread m_repeater;
};

} // namespace shell
