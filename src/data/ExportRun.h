#pragma once
// One export, written on a thread of its own while the windows stay usable. Its rows either come
// from a grid's query, run again to its end on the grid's background connection (in its
// transaction, so the rows are those the grid would show, unposted edits aside), in pages the
// connection's worker reads while the export writes the last, with the grid's filters and order
// applied to every row; or from a dataset at hand (the rows of a list, a procedure's results).
// Stop ends the export after the record being written, or at once while it waits for rows; the
// writers then leave no file behind. The run lives on the UI thread: the connection's jobs are
// submitted and answered there; the rows and the writing never are.
#include "ExportRows.h"
#include "kito/RunGate.h"

#include <QObject>
#include <QPointer>
#include <QHash>
#include <QSet>
#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace model {
class BackgroundConnection;
struct BackgroundError;
} // namespace model

namespace data {

class ExportRun : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(kito::TkitoDataSet& dataset)>;

    // The grid's query read again on `connection`; the contents of `blobColumns` come with the rows.
    ExportRun(model::BackgroundConnection* connection, ExportQuery query, QList<int> blobColumns,
              QObject* parent = nullptr);
    // A dataset the run owns, read from its first record.
    explicit ExportRun(std::unique_ptr<kito::TkitoDataSet> dataset, QObject* parent = nullptr);
    // Stops the export and waits for its thread.
    ~ExportRun() override;

    // Keeps what was read so that the writer can read it a second time (text tables, DIF).
    void SetRewindable(bool rewindable) { m_rewindable = rewindable; }
    // Runs `work` on the export's thread with the dataset open at its first record; Finished
    // follows on this thread. Once only.
    void Start(Work work);
    void Stop();
    // While held, the writer waits at its next record (see WaitWhileHeld) until Release or Stop.
    void Hold();
    void Release();
    // On the export's thread, between records: returns once the run is no longer held (Stop
    // releases it too), so a question asked meanwhile finds the file where it was.
    void WaitWhileHeld();
    bool IsRunning() const { return m_thread != nullptr; }
    bool StopRequested() const { return m_gate.isStopped(); }
    // Rows read from the server so far (before filters); from a dataset at hand, -1.
    qint64 RowsRead() const { return m_rowsRead.load(); }

    // Rows a page of the connection's worker holds at most, and the bytes after which it ends
    // early (BLOB contents count).
    static constexpr int PageRows = 2000;
    static constexpr qint64 PageBytes = 8 * 1024 * 1024;

signals:
    // The work returned (error empty), was stopped, or failed with the error.
    void Finished(bool stopped, const QString& error);

private:
    void runThread(Work work);
    void openCursor();
    void requestPages();
    void jobFinished(quint64 job, const QVariant& result);
    void jobFailed(quint64 job, const model::BackgroundError& error);
    void threadEnded(bool stopped, const QString& error);
    void closeCursor();
    void failRows(const QString& message);

    QPointer<model::BackgroundConnection> m_connection;
    ExportQuery m_query;
    QList<int> m_blobColumns;
    std::unique_ptr<kito::TkitoDataSet> m_dataset;
    bool m_rewindable = false;
    QString m_cursorName;

    ExportPageQueue m_queue;
    std::atomic<int> m_pagesWaiting{0};
    std::atomic<qint64> m_rowsRead{-1};
    kito::RunGate m_gate;
    quint64 m_openJob = 0;
    QSet<quint64> m_pageJobs;
    QHash<quint64, std::shared_ptr<std::atomic<bool>>> m_started;
    bool m_done = false;
    bool m_cursorOpen = false;
    bool m_atEnd = false;
    bool m_failed = false;

    QThread* m_thread = nullptr;
};

} // namespace data
