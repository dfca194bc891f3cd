#pragma once
// The rows of an export that reads its grid's query again to its end: pages handed over from
// the connection's worker, the grid's filters and order applied to every row (not only those
// the grid has fetched), and a forward dataset over them for the writers. The rows pass through
// and are gone; only a sort (in sorted runs in temporary files, merged) and a second pass of a
// writer (a spool in a temporary file) keep them, on disk. All of it runs on the export's
// thread except ExportPageQueue::Push and Fail.
#include "CompactRow.h"
#include "GridFilter.h"
#include "ResultJobs.h"
#include "ReadOnlyDataset.h"

#include <QTemporaryFile>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace data {

// The query behind a grid as an export reads it again, with the grid's order and filters.
struct ExportQuery {
    QString sql;                 // the statement as the grid ran it
    QString source;              // the grid's statement or table, whatever order it was run in
    QList<NamedValue> parameters;
    ResultColumns columns;       // every column the statement returns
    int shownColumns = 0;        // the leading columns the grid shows; the others serve its posts
    QString charset;             // of the connection, in which texts are read
    int sortColumn = -1;         // the grid's order: one column, or -1
    bool sortAscending = true;
    QList<FilterData> filters;   // in the order they were set
    QList<int> filterColumns;    // the column of each filter, -1 when none
};

// True when the two lists have columns of the same types, one for one (a statement read again
// gives rows of the layout it gave before).
bool SameResultColumns(const ResultColumns& before, const ResultColumns& now);

// One row: the compact row and the contents of the BLOB columns read with it.
struct ExportRow {
    QByteArray row;
    QList<QByteArray> blobs;
};

// Thrown where an export waits for rows when it has been stopped.
struct ExportStopped {};

// Pages from the connection's worker to the export's thread. Take blocks until a page, a
// failure or a stop arrives.
class ExportPageQueue {
public:
    void Push(ExportPage page);
    void Fail(const QString& message);
    void Stop();
    bool Stopped() const { return m_stopped.load(); }
    // Throws ExportError after a failure, ExportStopped after a stop.
    ExportPage Take();
    // Runs on the taking thread after each page is taken (to ask for the next).
    std::function<void()> OnTaken;

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<ExportPage> m_pages;
    QString m_error;
    std::atomic<bool> m_stopped{false};
};

// Rows in order; Next answers false after the last.
class ExportRowSource {
public:
    virtual ~ExportRowSource() = default;
    virtual bool Next(ExportRow& row) = 0;
};

// The rows of the pages of a queue, until the page that ends them.
class QueuedRows : public ExportRowSource {
public:
    QueuedRows(ExportPageQueue& queue, int blobColumns);
    bool Next(ExportRow& row) override;

private:
    ExportPageQueue& m_queue;
    int m_blobColumns;
    ExportPage m_page;
    int m_next = 0;
    bool m_atEnd = false;
};

// A file of rows: written one after the other, then read back from the start.
class RowFile {
public:
    RowFile();
    void Append(const ExportRow& row);
    void Rewind();
    bool Read(ExportRow& row, int blobColumns);
    qint64 Count() const { return m_count; }

private:
    QTemporaryFile m_file;
    qint64 m_count = 0;
};

// The grid's filters and order over another source. Without a First-10 filter the rows are
// filtered as they come; a sort then orders them in runs of at most runBytes, written to
// temporary files and merged (ties keep the source's order, as the grid's sort does). A First-10
// filter counts in the final order.
class GridOrderedRows : public ExportRowSource {
public:
    GridOrderedRows(std::unique_ptr<ExportRowSource> source, const ExportQuery& query, QList<int> blobColumns,
                    qint64 runBytes = 32 * 1024 * 1024);
    ~GridOrderedRows() override;
    bool Next(ExportRow& row) override;
    // Rows read from the source so far.
    qint64 RowsRead() const { return m_read; }

private:
    struct Run;
    bool passes(const ExportRow& row);
    QVariant sortKey(const ExportRow& row) const;
    bool sorted(ExportRow& row);
    void sortEverything();
    void flushRun(std::vector<std::pair<QVariant, ExportRow>>& rows);

    std::unique_ptr<ExportRowSource> m_source;
    ExportQuery m_query;
    QList<int> m_blobColumns;
    qint64 m_runBytes;
    ValueDecoder m_decoder;
    FilterChain m_chain;
    bool m_filterFirst = true;
    qint64 m_read = 0;
    bool m_merging = false;
    std::vector<std::unique_ptr<Run>> m_runs;
    std::vector<std::pair<QVariant, ExportRow>> m_memoryRun; // the last run, never written
    size_t m_memoryNext = 0;
};

// A forward, read-only dataset over rows with the typed values of StatementDataset: integers
// as qint64, exact numbers as their decimal text, doubles, booleans, dates, times and
// timestamps (ExactValue: their exact text, and the bytes of a NONE text the set does not read
// back), texts, OCTETS and binary BLOBs as bytes, text BLOBs as their text. First after the
// first row reads the rows again from a spool of what was read (written only when
// SetRewindable is on), so the query runs once.
class ExportRowsDataset : public ReadOnlyDataset {
    Q_OBJECT
public:
    // `blobColumns`: the columns whose contents come with the rows, in their order.
    ExportRowsDataset(std::unique_ptr<ExportRowSource> source, ResultColumns columns, int shownColumns,
                      const QString& charset, QList<int> blobColumns, QObject* parent = nullptr);
    ~ExportRowsDataset() override;

    void SetRewindable(bool rewindable) { m_rewindable = rewindable; }
    void Open();
    // Rows read so far (the first pass).
    qint64 RowsRead() const { return m_rowsRead; }

    bool Bof() const override { return m_bof; }
    bool Eof() const override { return m_eof; }
    void First() override;
    void Prior() override;
    void Next() override;
    void Last() override;
    void Refresh() override;
    QVariant FieldValue(int index) const override;
    QVariant ExactValue(int index) const override;

private:
    bool readRow();

    std::unique_ptr<ExportRowSource> m_source;
    ResultColumns m_columns;
    int m_shownColumns;
    ValueDecoder m_decoder;
    QList<int> m_blobColumns;
    QList<int> m_blobSlot; // per column: its place among the blobs, or -1
    bool m_rewindable = false;
    std::unique_ptr<RowFile> m_spool;
    bool m_replaying = false;
    bool m_sourceDone = false;
    qint64 m_position = 0;
    qint64 m_rowsRead = 0;
    ExportRow m_row;
    RawValues m_values;
    bool m_bof = true;
    bool m_eof = true;
};

} // namespace data
