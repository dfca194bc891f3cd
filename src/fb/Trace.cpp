/*
 * Builds trace reports and hands them to the one sink. The atomic flag lets callers skip the work
 * cheaply, while the mutex guards the sink and is held during its call.
 */
#include "fb/Trace.h"

#include <QCoreApplication>
#include <mutex>

namespace fb::trace {

namespace detail {
std::atomic<bool> enabled{false};
} // namespace detail

namespace {

std::mutex& sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

Sink& currentSink()
{
    static Sink sink;
    return sink;
}

} // namespace

void setSink(Sink sink)
{
    const std::lock_guard lock(sinkMutex());
    // Read before the move, which may leave the parameter empty.
    detail::enabled = static_cast<bool>(sink);
    currentSink() = std::move(sink);
}

QString operationText(TraceOperation operation)
{
    switch (operation) {
    case TraceOperation::Connect:
        return QStringLiteral("Connect]");
    case TraceOperation::Disconnect:
        return QStringLiteral("Disconnect]");
    case TraceOperation::StartTransaction:
        return QStringLiteral("Start transaction]");
    case TraceOperation::Commit:
        return QStringLiteral("Commit (Hard commit)]");
    case TraceOperation::CommitRetaining:
        return QStringLiteral("Commit retaining (Soft commit)]");
    case TraceOperation::Rollback:
        return QStringLiteral("Rollback]");
    case TraceOperation::RollbackRetaining:
        return QStringLiteral("Rollback retaining (Soft Rollback)]");
    case TraceOperation::Prepare:
        return QStringLiteral("Prepare]");
    case TraceOperation::Execute:
        return QStringLiteral("Execute]");
    case TraceOperation::Fetch:
        return QStringLiteral("Fetch]");
    }
    return {};
}

QString reportText(TraceOperation operation, const QString& body)
{
    QString application = QCoreApplication::applicationName();
    if (application.isEmpty())
        application = QStringLiteral("Orvandale");
    // One arg() call for all three, so a "%1" in a statement's text stays as it is.
    return QStringLiteral("[Application: %1]\r\n: [%2 %3").arg(application, operationText(operation), body);
}

void detail::report(TraceOperation operation, const QString& body)
{
    // Composed before locking, to keep the lock short.
    const QString text = reportText(operation, body);
    const std::lock_guard lock(sinkMutex());
    // Asked again under the lock, as the sink may have gone since isEnabled(). A sink must not
    // trace or call setSink() itself: the mutex is not recursive.
    if (const Sink& sink = currentSink())
        sink(text);
}

} // namespace fb::trace
