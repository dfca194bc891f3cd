#pragma once
// What a job of a background connection works with while it runs on the connection's worker
// thread: the attachment, the connection's transaction, objects kept for later jobs, the stop
// request and a progress channel. Made by the connection for one job; valid only inside that
// job and only on the worker thread.
#include <QHash>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

namespace model {

// What a job leaves on the worker for the jobs after it (a data grid's open cursor). Kept
// objects go on the worker thread, before the transaction and the attachment, when the
// connection closes or opens again.
class BackgroundKeptObjects {
public:
    // The object kept under that name when it is of that type, else nullptr.
    template <typename T>
    T* find(const QString& name) const
    {
        const auto found = m_objects.find(name);
        auto* holder = found == m_objects.end() ? nullptr : dynamic_cast<Holder<T>*>(found->second.get());
        return holder ? &holder->value : nullptr;
    }
    // Keeps the object under the name, replacing what was kept there.
    template <typename T>
    T& keep(const QString& name, T value)
    {
        auto holder = std::make_unique<Holder<T>>(std::move(value));
        T& kept = holder->value;
        m_objects.insert_or_assign(name, std::move(holder));
        return kept;
    }
    void release(const QString& name) { m_objects.erase(name); }
    void clear() { m_objects.clear(); }

private:
    struct Kept {
        virtual ~Kept() = default;
    };
    template <typename T>
    struct Holder final : Kept {
        explicit Holder(T kept) : value(std::move(kept)) {}
        T value;
    };
    std::unordered_map<QString, std::unique_ptr<Kept>> m_objects;
};

class BackgroundJob {
public:
    using ProgressSink = std::function<void(const QString& text, qint64 value)>;

    BackgroundJob(quint64 id, fb::Attachment& attachment, fb::Transaction& transaction,
                  BackgroundKeptObjects& kept, const std::atomic<bool>& stopFlag, ProgressSink progress);

    quint64 id() const { return m_id; }
    fb::Attachment& attachment() { return m_attachment; }
    // The connection's transaction, started when it is not active. It stays open across jobs
    // until a job commits or rolls it back; closing the connection rolls it back.
    fb::Transaction& transaction();
    // Objects this connection keeps between jobs; they belong to the current attachment.
    BackgroundKeptObjects& kept() { return m_kept; }

    // cancel() was called while this job runs. A job that loops outside server calls checks
    // it between steps; a server call in progress is ended by the server itself.
    bool stopRequested() const { return m_stop.load(); }
    // Ends the job as cancelled when a stop was requested.
    void throwIfStopped() const;

    // Reports progress to the owner (progress() signal). Reports closer together than about
    // a twentieth of a second are dropped, except the first, so a job may report every row.
    void reportProgress(const QString& text, qint64 value = -1);

private:
    quint64 m_id;
    fb::Attachment& m_attachment;
    fb::Transaction& m_transaction;
    BackgroundKeptObjects& m_kept;
    const std::atomic<bool>& m_stop;
    ProgressSink m_progress;
    std::optional<std::chrono::steady_clock::time_point> m_lastReport;
};

// Thrown by throwIfStopped; the connection reports it as a cancelled job.
struct JobStopped {};

} // namespace model
