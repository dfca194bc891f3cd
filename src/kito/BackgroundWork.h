#pragma once
// Work on the application's thread pool that answers through a QFuture: its results, progress
// and end reach a QFutureWatcher on the UI thread as queued signals, and cancelling the future
// asks the work to stop (the work reads QPromise::isCanceled and ends early). The work owns its
// data: nothing it holds belongs to the caller, so the caller may go away while it runs.
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QtGlobal>

#include <exception>
#include <memory>

namespace kito {

// Runs work(QPromise<T>&) on the global pool. The work reports its own failures in its result;
// an exception it lets out ends the future without a result and goes to the warning log.
template <typename T, typename Work>
QFuture<T> runInBackground(Work work)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        try {
            work(*promise);
        } catch (const std::exception& failure) {
            qWarning("Background work failed: %s", failure.what());
        }
        promise->finish();
    });
    return future;
}

} // namespace kito
