#pragma once
// The program's own trace of its database work: attach and detach, transaction starts, commits
// and rollbacks (also retaining), and the prepare, execute and fetch of statements, from every
// thread. A report is a text "[Application: NAME]\r\n: [Operation] body"; the sink that
// receives it runs on the thread of the call and must be quick (it queues the text elsewhere).
// While no sink is set, a traced call costs one atomic load.
#include <QString>
#include <atomic>
#include <functional>

namespace fb {

enum class TraceOperation {
    Connect,
    Disconnect,
    StartTransaction,
    Commit,
    CommitRetaining,
    Rollback,
    RollbackRetaining,
    Prepare,
    Execute,
    Fetch
};

namespace trace {

using Sink = std::function<void(const QString& report)>;

// The one sink; an empty one switches the trace off. Returns once no call of the old sink is
// in progress any more, so its owner may go afterwards.
void setSink(Sink sink);

namespace detail {
extern std::atomic<bool> enabled;
void report(TraceOperation operation, const QString& body);
} // namespace detail

inline bool isEnabled()
{
    return detail::enabled.load(std::memory_order_relaxed);
}

// The operation's text as it stands in a report, with its closing bracket ("Prepare]").
QString operationText(TraceOperation operation);
// The whole report of an operation of this process.
QString reportText(TraceOperation operation, const QString& body);

// Reports when a sink is set; the body is made only then.
template <typename BodyFunction>
void report(TraceOperation operation, BodyFunction&& body)
{
    if (isEnabled())
        detail::report(operation, body());
}

} // namespace trace
} // namespace fb
