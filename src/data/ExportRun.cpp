/*
 * The object's own thread submits connection jobs and handles their answers, while the thread made
 * in Start builds the row sources and runs the work; the two meet in m_queue. A query run opens a
 * cursor, then keeps asking for pages as the export takes them. A dataset run needs neither and
 * reads the dataset it owns. Either way runThread reduces the outcome to a stopped flag and an
 * error text, which threadEnded reports after joining the thread. The cursor and job fields have
 * no lock, so the export's thread must not touch them.
 */
#include "ExportRun.h"

#include "ExportError.h"
#include "model/BackgroundConnection.h"
#include "model/BackgroundError.h"
#include "model/BackgroundJob.h"

#include <QThread>

namespace data {

namespace {

// Pages read ahead of the writer: the worker reads the next while the export writes the last.
constexpr int PagesAhead = 2;

struct PageRequest {
    quint64 id;
    std::shared_ptr<std::atomic<bool>> started;
};

QString describeColumns(const ResultColumns& columns)
{
    QStringList names;
    for (const fb::ColumnInfo& column : columns)
        names << (column.alias.isEmpty() ? column.name : column.alias);
    return names.join(QStringLiteral(", "));
}

} // namespace

ExportRun::ExportRun(model::BackgroundConnection* connection, ExportQuery query, QList<int> blobColumns, QObject* parent)
    : QObject(parent), m_connection(connection), m_query(std::move(query)), m_blobColumns(std::move(blobColumns))
{
    // Shared by all runs, so two exports on one connection never use the same cursor name; the
    // first run gets export.cursor.1.
    static std::atomic<quint64> serial{0};
    m_cursorName = QStringLiteral("export.cursor.%1").arg(++serial);
    // Replaces the initial -1, which a run over a dataset keeps.
    m_rowsRead = 0;
    if (connection) {
        // Both handlers compare the job's id with the ones this run keeps, so answers to other
        // work on the connection pass by.
        connect(connection, &model::BackgroundConnection::finished, this, &ExportRun::jobFinished);
        connect(connection, &model::BackgroundConnection::failed, this, &ExportRun::jobFailed);
        connect(connection, &QObject::destroyed, this, [this] {
            failRows(QStringLiteral("The window's connection closed before every row was read."));
        });
    }
}

ExportRun::ExportRun(std::unique_ptr<kito::TkitoDataSet> dataset, QObject* parent)
    : QObject(parent), m_dataset(std::move(dataset))
{
}

// The thread uses this object's members, so it must be stopped and joined before they go. Its
// queued call to threadEnded is dropped with the object, so Finished is not emitted.
ExportRun::~ExportRun()
{
    Stop();
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    closeCursor();
}

void ExportRun::Start(Work work)
{
    if (m_thread)
        return;
    // Set before the thread starts, because that thread calls it. The count is atomic and can drop
    // there, but requestPages uses the unlocked job fields and is therefore posted to the object's
    // thread.
    m_queue.OnTaken = [this] {
        --m_pagesWaiting;
        QMetaObject::invokeMethod(this, &ExportRun::requestPages, Qt::QueuedConnection);
    };
    m_thread = QThread::create([this, work = std::move(work)] { runThread(work); });
    m_thread->start();
    if (!m_dataset)
        openCursor();
}

void ExportRun::runThread(Work work)
{
    bool stopped = false;
    QString error;
    try {
        std::unique_ptr<kito::TkitoDataSet> owned;
        kito::TkitoDataSet* dataset = m_dataset.get();
        if (!dataset) {
            // Pages become rows, the rows are filtered and sorted, and the dataset gives them
            // typed values. The chain is built on this thread, so waiting for pages blocks the
            // export and not the windows.
            auto rows = std::make_unique<GridOrderedRows>(
                std::make_unique<QueuedRows>(m_queue, int(m_blobColumns.size())), m_query, m_blobColumns);
            auto rowsDataset = std::make_unique<ExportRowsDataset>(std::move(rows), m_query.columns, m_query.shownColumns,
                                                                   m_query.charset, m_blobColumns);
            rowsDataset->SetRewindable(m_rewindable);
            rowsDataset->Open();
            owned = std::move(rowsDataset);
            dataset = owned.get();
        } else if (!dataset->Active()) {
            throw ExportError(QStringLiteral("Dataset not active!"));
        } else {
            dataset->First();
        }
        work(*dataset);
        // Work may also return normally after a stop, so the gate decides what is reported.
        stopped = m_gate.isStopped();
    } catch (const ExportStopped&) {
        stopped = true;
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
        // An empty error means success to whoever receives Finished, so a failure needs some text.
        if (error.isEmpty())
            error = QStringLiteral("The export failed");
        // A stop makes the rows fail too; the stop is what happened.
        if (m_gate.isStopped())
            stopped = true, error.clear();
    } catch (...) {
        error = QStringLiteral("The export failed");
    }
    QMetaObject::invokeMethod(this, [this, stopped, error] { threadEnded(stopped, error); }, Qt::QueuedConnection);
}

void ExportRun::threadEnded(bool stopped, const QString& error)
{
    // Set first, so that an open answered after this point closes its cursor instead of asking for
    // pages.
    m_done = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    closeCursor();
    emit Finished(stopped, error);
}

// The thread may be waiting in either place: the gate frees a held writer, the queue one that
// waits for a page.
void ExportRun::Stop()
{
    m_gate.stop();
    m_queue.Stop();
}

void ExportRun::Hold()
{
    m_gate.hold();
}

void ExportRun::Release()
{
    m_gate.release();
}

void ExportRun::WaitWhileHeld()
{
    m_gate.waitWhileHeld();
}

// Fail wakes the export's thread with the message, and m_failed keeps further pages from being
// asked for.
void ExportRun::failRows(const QString& message)
{
    m_failed = true;
    m_cursorOpen = false;
    m_queue.Fail(message);
}

void ExportRun::openCursor()
{
    if (!m_connection) {
        failRows(QStringLiteral("The grid has no connection to read its rows again."));
        return;
    }
    // The job runs on the connection's worker, so it gets copies and never reads this object's
    // fields.
    const QString name = m_cursorName;
    const QString sql = m_query.sql;
    const QList<NamedValue> parameters = m_query.parameters;
    m_openJob = m_connection->submit([name, sql, parameters](model::BackgroundJob& job) {
        return QVariant::fromValue(OpenExportCursor(job, name, sql, parameters));
    });
    if (m_openJob == 0)
        failRows(QStringLiteral("The grid's connection takes no more work."));
}

void ExportRun::requestPages()
{
    if (!m_connection || !m_cursorOpen || m_atEnd || m_failed || m_done || m_gate.isStopped())
        return;
    // Pages asked for and pages not yet taken count together. With PagesAhead at 2, an open cursor
    // gets two jobs; when one page arrives and waits, 1 + 1 asks for nothing; once it is taken, 1
    // + 0 leaves room for one more.
    while (m_pageJobs.size() + m_pagesWaiting.load() < PagesAhead) {
        const QString name = m_cursorName;
        const ResultColumns columns = m_query.columns;
        const QList<int> blobs = m_blobColumns;
        auto started = std::make_shared<std::atomic<bool>>(false);
        const quint64 id = m_connection->submit([=](model::BackgroundJob& job) {
            *started = true;
            return QVariant::fromValue(FetchExportPage(job, name, columns, blobs, PageRows, PageBytes));
        });
        if (id == 0) {
            failRows(QStringLiteral("The grid's connection takes no more work."));
            return;
        }
        m_pageJobs.insert(id);
        // A job dropped from the queue by someone else's stop never started: it is asked again.
        m_started.insert(id, started);
    }
}

void ExportRun::jobFinished(quint64 job, const QVariant& result)
{
    if (job == m_openJob) {
        m_openJob = 0;
        const ResultColumns columns = result.value<ExportCursor>().columns;
        // Set even when the run is already over, because closeCursor does nothing while this is
        // false.
        m_cursorOpen = true;
        if (m_done || m_failed || m_gate.isStopped()) {
            closeCursor();
            return;
        }
        // The pages are fetched and decoded with the grid's columns, so a different layout would
        // be misread.
        if (!SameResultColumns(m_query.columns, columns)) {
            failRows(QStringLiteral("The query's columns are not those the grid shows (%1); run it again before the export.")
                         .arg(describeColumns(columns)));
            closeCursor();
            return;
        }
        requestPages();
        return;
    }
    if (!m_pageJobs.remove(job))
        return;
    m_started.remove(job);
    if (m_atEnd)
        return; // a page asked ahead of the end
    ExportPage page = result.value<ExportPage>();
    if (page.atEnd) {
        m_atEnd = true;
        m_cursorOpen = false; // the job let it go at its end
    }
    m_rowsRead += page.offsets.size();
    // Counted before the push: the export's thread may take the page at once, and the count would
    // otherwise dip below zero.
    ++m_pagesWaiting;
    m_queue.Push(std::move(page));
    requestPages();
}

void ExportRun::jobFailed(quint64 job, const model::BackgroundError& error)
{
    if (job == m_openJob) {
        m_openJob = 0;
        failRows(error.cancelled ? QStringLiteral("The export was stopped before its query ran.") : error.message);
        return;
    }
    if (!m_pageJobs.remove(job))
        return;
    const auto started = m_started.take(job);
    // Only a job that never began may be repeated. One cancelled after it started may have moved
    // the cursor, and asking again could skip rows.
    if (error.cancelled && !m_gate.isStopped() && started && !started->load()) {
        // Another stop on the same connection dropped this page before it began: nothing was
        // read, so it is asked again.
        requestPages();
        return;
    }
    if (m_gate.isStopped())
        return;
    failRows(error.cancelled ? QStringLiteral("Reading the rows was cancelled on the grid's connection (a stop in its "
                                              "window) before every row was read.")
                             : error.message);
    closeCursor();
}

void ExportRun::closeCursor()
{
    // An open still on its way closes when it arrives.
    if (!m_connection || !m_cursorOpen)
        return;
    // Cleared before submitting, so later calls from threadEnded or the destructor send no second
    // close. The job's answer carries an id this run does not keep and is ignored.
    m_cursorOpen = false;
    const QString name = m_cursorName;
    m_connection->submit([name](model::BackgroundJob& job) {
        CloseResultCursor(job, name);
        return QVariant();
    });
}

} // namespace data
