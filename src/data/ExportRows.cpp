/*
 * Carries result rows from a producer to an export. Pages pushed into a mutex-guarded queue are
 * cut into single rows, which can then be filtered and sorted and are finally presented as a
 * dataset that moves forward. Each stage pulls from the one before through Next, so nothing is
 * read until the consumer asks, and a producer's failure or a stop surfaces as an exception in
 * that pull. Sorting and going back to the first row share one length-prefixed record format in
 * temporary files, which must be written completely, rewound, and only then read.
 */
#include "ExportRows.h"

#include "ExportError.h"
#include "FieldDefinition.h"
#include "fb/SqlDate.h"
#include "fb/TimeOfDay.h"
#include "kito/SafeSaveFile.h"

#include <QDateTime>
#include <algorithm>
#include <cstring>
#include <queue>

namespace data {

// Names and lengths are not compared, only what changes the meaning of the raw bytes. With scale
// -2 a stored 12345 is 123.45, with scale -4 it is 1.2345, so a changed scale alone makes the
// result false.
bool SameResultColumns(const ResultColumns& before, const ResultColumns& now)
{
    if (before.size() != now.size())
        return false;
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before[i].sqlType != now[i].sqlType || before[i].scale != now[i].scale || before[i].subType != now[i].subType)
            return false;
    }
    return true;
}

namespace {

using kito::TFieldType;

// Rows in files: the row's length and bytes, then each BLOB's length (-1 for NULL) and bytes.
void writeBytes(QIODevice& file, const char* data, qint64 size)
{
    if (!kito::WriteAll(file, data, size))
        throw ExportError(QStringLiteral("Cannot write the export's temporary file: %1").arg(kito::WriteFailureReason(file)));
}

bool readBytes(QIODevice& file, char* data, qint64 size)
{
    // A size of zero succeeds without touching the file, so an empty row or value is not mistaken
    // for its end.
    return size <= 0 || file.read(data, size) == size;
}

void writeRecord(QIODevice& file, const ExportRow& row)
{
    // The length goes out as a raw qint64 in the machine's byte order, which is enough because the
    // same object reads the temporary file back.
    const qint64 length = row.row.size();
    writeBytes(file, reinterpret_cast<const char*>(&length), sizeof length);
    writeBytes(file, row.row.constData(), length);
    for (const QByteArray& blob : row.blobs) {
        // NULL and an empty BLOB both have size 0, so NULL gets the length -1 to stay distinct; no
        // content bytes follow either of them.
        const qint64 size = blob.isNull() ? -1 : blob.size();
        writeBytes(file, reinterpret_cast<const char*>(&size), sizeof size);
        writeBytes(file, blob.constData(), blob.size());
    }
}

// Returns false only when no further length can be read, which is the normal end of the records.
// Once a length has been read, anything short of the full record throws. The number of BLOBs is
// not stored in the file, so blobColumns must equal the count the rows were written with, or the
// reading loses its place.
bool readRecord(QIODevice& file, ExportRow& row, int blobColumns)
{
    qint64 length = 0;
    if (!readBytes(file, reinterpret_cast<char*>(&length), sizeof length))
        return false;
    const auto broken = [&file] {
        return ExportError(QStringLiteral("The export's temporary file ends early: %1").arg(file.errorString()));
    };
    row.row.resize(length);
    if (!readBytes(file, row.row.data(), length))
        throw broken();
    row.blobs.resize(blobColumns);
    for (QByteArray& blob : row.blobs) {
        qint64 size = 0;
        if (!readBytes(file, reinterpret_cast<char*>(&size), sizeof size))
            throw broken();
        if (size < 0) {
            blob = QByteArray();
            continue;
        }
        blob = QByteArray(size, Qt::Uninitialized);
        // A non-null empty array, so that an empty BLOB does not come back as NULL.
        if (size == 0)
            blob = QByteArray("");
        else if (!readBytes(file, blob.data(), size))
            throw broken();
    }
    return true;
}

// An estimate of the memory a row takes, with a flat allowance for the containers. A row of 100
// bytes with one BLOB of 50 bytes and one NULL counts as 100 + 64 + 58 + 8 = 230.
qint64 recordBytes(const ExportRow& row)
{
    qint64 bytes = row.row.size() + 64;
    for (const QByteArray& blob : row.blobs)
        bytes += blob.size() + 8;
    return bytes;
}

} // namespace

// --- ExportPageQueue

void ExportPageQueue::Push(ExportPage page)
{
    {
        const std::lock_guard lock(m_mutex);
        m_pages.push_back(std::move(page));
    }
    // Notified after the lock is released, so a woken reader does not at once block on the mutex.
    // Push itself never waits for the reader: the queue sets no limit of its own.
    m_ready.notify_all();
}

void ExportPageQueue::Fail(const QString& message)
{
    {
        const std::lock_guard lock(m_mutex);
        // The first failure is kept; later ones are often just its consequences. An empty message
        // is replaced because an empty m_error means "no error" to Take, which would otherwise go
        // on waiting.
        if (m_error.isEmpty())
            m_error = message.isEmpty() ? QStringLiteral("Reading the rows failed") : message;
    }
    m_ready.notify_all();
}

void ExportPageQueue::Stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_ready.notify_all();
}

// Blocks until there is a page, a failure or a stop. A stop wins over a failure, and both win over
// pages still queued, so those pages are not delivered any more.
ExportPage ExportPageQueue::Take()
{
    ExportPage page;
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return m_stopped.load() || !m_error.isEmpty() || !m_pages.empty(); });
        if (m_stopped)
            throw ExportStopped{};
        if (!m_error.isEmpty())
            throw ExportError(m_error);
        page = std::move(m_pages.front());
        m_pages.pop_front();
    }
    // Called outside the lock, so the callback may use the queue itself without a deadlock.
    if (OnTaken)
        OnTaken();
    return page;
}

// --- QueuedRows

QueuedRows::QueuedRows(ExportPageQueue& queue, int blobColumns) : m_queue(queue), m_blobColumns(blobColumns) {}

bool QueuedRows::Next(ExportRow& row)
{
    // A loop, not a single test, because a page may hold no rows. The last page may still carry
    // rows: m_atEnd is looked at only after they are used up, and Take is not called again after
    // that page, as it would wait for one that need not come.
    while (m_next >= m_page.offsets.size()) {
        if (m_atEnd)
            return false;
        m_page = m_queue.Take();
        m_next = 0;
        m_atEnd = m_page.atEnd;
    }
    // An offset marks where a row starts; the row ends at the next offset or, for the last one, at
    // the end of the bytes. Offsets 0, 40, 95 in 130 bytes give rows of 40, 55 and 35 bytes.
    const qsizetype start = m_page.offsets[m_next];
    const qsizetype end = m_next + 1 < m_page.offsets.size() ? qsizetype(m_page.offsets[m_next + 1]) : m_page.bytes.size();
    row.row = m_page.bytes.mid(start, end - start);
    // The page keeps the BLOBs of its rows in one flat list: with 3 BLOB columns, the row at index
    // 2 owns entries 6 to 8.
    row.blobs = m_page.blobs.mid(qsizetype(m_next) * m_blobColumns, m_blobColumns);
    ++m_next;
    return true;
}

// --- RowFile

RowFile::RowFile()
{
    if (!m_file.open())
        throw ExportError(QStringLiteral("Cannot make the export's temporary file: %1").arg(m_file.errorString()));
}

void RowFile::Append(const ExportRow& row)
{
    writeRecord(m_file, row);
    ++m_count;
}

// Ends the writing and starts the reading. File position is shared by both, so an Append after
// this would overwrite records from the start.
void RowFile::Rewind()
{
    if (!m_file.flush() || !m_file.seek(0))
        throw ExportError(QStringLiteral("Cannot read the export's temporary file: %1").arg(m_file.errorString()));
}

bool RowFile::Read(ExportRow& row, int blobColumns)
{
    return readRecord(m_file, row, blobColumns);
}

// --- GridOrderedRows

struct GridOrderedRows::Run {
    RowFile file;
    ExportRow row;
    QVariant key;
    // False once the run's file is used up; row and key count only while it is true.
    bool hasRow = false;
};

GridOrderedRows::GridOrderedRows(std::unique_ptr<ExportRowSource> source, const ExportQuery& query,
                                 QList<int> blobColumns, qint64 runBytes)
    : m_source(std::move(source))
    , m_query(query)
    , m_blobColumns(std::move(blobColumns))
    , m_runBytes(std::max<qint64>(runBytes, 1))
    , m_decoder(fb::TextCodec(query.charset))
    , m_chain(query.filters, query.filterColumns)
{
    // First-10 filters count in the order the user sees; the others can go first.
    m_filterFirst = !m_chain.hasFirstTen();
}

GridOrderedRows::~GridOrderedRows() = default;

// Decodes a column's value only when the filter chain asks for it. A NULL becomes a default
// FilterValue, and a text BLOB that was not read for the export is tested as empty text.
bool GridOrderedRows::passes(const ExportRow& row)
{
    if (m_chain.isEmpty())
        return true;
    const RawValues values = SplitCompactRow(row.row, m_query.columns);
    return m_chain.accepts([&](int column) {
        const auto& raw = values[size_t(column)];
        if (!raw)
            return FilterValue{};
        const fb::ColumnInfo& info = m_query.columns[column];
        QString blobText;
        if (info.isTextBlob()) {
            const qsizetype slot = m_blobColumns.indexOf(column);
            if (slot >= 0)
                blobText = m_decoder.codec().decode(row.blobs[slot].constData(), row.blobs[slot].size());
        }
        return FilterValueOf(m_decoder, *raw, info, blobText);
    });
}

QVariant GridOrderedRows::sortKey(const ExportRow& row) const
{
    const RawValues values = SplitCompactRow(row.row, m_query.columns);
    const auto& raw = values[size_t(m_query.sortColumn)];
    return raw ? m_decoder.sortKey(*raw, m_query.columns[m_query.sortColumn]) : QVariant();
}

// Writes one sorted run and empties the list for the next. The keys are not stored; they are
// worked out again from each row as it is read back.
void GridOrderedRows::flushRun(std::vector<std::pair<QVariant, ExportRow>>& rows)
{
    auto run = std::make_unique<Run>();
    for (const auto& entry : rows)
        run->file.Append(entry.second);
    run->file.Rewind();
    m_runs.push_back(std::move(run));
    rows.clear();
}

// The first phase of an external merge sort: the source is read to its end, and each time about
// m_runBytes of rows have gathered they are sorted and written out as a run. The remainder stays
// in memory, so a small result needs no file at all.
void GridOrderedRows::sortEverything()
{
    const bool ascending = m_query.sortAscending;
    const auto before = [ascending](const QVariant& a, const QVariant& b) {
        // Descending order swaps the arguments instead of negating the result. This keeps the
        // comparison strict, as std::stable_sort requires, and leaves rows with equal keys in
        // source order in both directions.
        return ascending ? SortKeyLess(a, b) : SortKeyLess(b, a);
    };
    const auto order = [&before](const auto& a, const auto& b) { return before(a.first, b.first); };
    std::vector<std::pair<QVariant, ExportRow>> rows;
    qint64 bytes = 0;
    ExportRow row;
    while (m_source->Next(row)) {
        ++m_read;
        if (m_filterFirst && !passes(row))
            continue;
        bytes += recordBytes(row);
        // The key has to be taken before the row is moved into the list.
        QVariant key = sortKey(row);
        rows.emplace_back(std::move(key), std::move(row));
        row = {};
        if (bytes >= m_runBytes) {
            std::stable_sort(rows.begin(), rows.end(), order);
            flushRun(rows);
            bytes = 0;
        }
    }
    std::stable_sort(rows.begin(), rows.end(), order);
    m_memoryRun = std::move(rows);
    m_memoryNext = 0;
    for (auto& run : m_runs)
        run->hasRow = run->file.Read(run->row, int(m_blobColumns.size()));
    for (auto& run : m_runs) {
        if (run->hasRow)
            run->key = sortKey(run->row);
    }
    m_merging = true;
}

// The merge phase: each call hands out the foremost among the heads of the runs and of the rows in
// memory, then refills the place it came from. The strict comparison gives ties to the earlier
// run, and to the runs over memory: if run 0, run 1 and memory all stand at key 5, they are served
// in that order, which is the source order.
bool GridOrderedRows::sorted(ExportRow& row)
{
    if (!m_merging)
        sortEverything();
    const bool ascending = m_query.sortAscending;
    const auto before = [ascending](const QVariant& a, const QVariant& b) {
        return ascending ? SortKeyLess(a, b) : SortKeyLess(b, a);
    };
    // The first run (in source order) whose head comes first; the rows still in memory came last.
    Run* best = nullptr;
    for (auto& run : m_runs) {
        if (run->hasRow && (!best || before(run->key, best->key)))
            best = run.get();
    }
    const bool memoryLeft = m_memoryNext < m_memoryRun.size();
    if (memoryLeft && (!best || before(m_memoryRun[m_memoryNext].first, best->key))) {
        row = std::move(m_memoryRun[m_memoryNext].second);
        ++m_memoryNext;
        return true;
    }
    if (!best)
        return false;
    row = std::move(best->row);
    best->row = {};
    best->hasRow = best->file.Read(best->row, int(m_blobColumns.size()));
    if (best->hasRow)
        best->key = sortKey(best->row);
    return true;
}

// Without a sort column the rows stream through in source order. Each row meets the filters just
// once: a row already tested before sorting is not tested again here.
bool GridOrderedRows::Next(ExportRow& row)
{
    while (true) {
        if (m_query.sortColumn >= 0) {
            if (!sorted(row))
                return false;
        } else {
            if (!m_source->Next(row))
                return false;
            ++m_read;
        }
        // Filtered here: in the final order (First-10), or rows not sorted.
        if ((m_query.sortColumn >= 0 && m_filterFirst) || passes(row))
            return true;
    }
}

// --- ExportRowsDataset

ExportRowsDataset::ExportRowsDataset(std::unique_ptr<ExportRowSource> source, ResultColumns columns, int shownColumns,
                                     const QString& charset, QList<int> blobColumns, QObject* parent)
    : ReadOnlyDataset(QStringLiteral("the export reads its rows forward only"), parent)
    , m_source(std::move(source))
    , m_columns(std::move(columns))
    , m_shownColumns(std::clamp(shownColumns, 0, int(m_columns.size())))
    , m_decoder(fb::TextCodec(charset))
    , m_blobColumns(std::move(blobColumns))
{
    // Maps a column to its place in a row's BLOB list, with -1 for a column whose BLOB was not
    // read.
    m_blobSlot = QList<int>(m_columns.size(), -1);
    for (int slot = 0; slot < m_blobColumns.size(); ++slot) {
        if (m_blobColumns[slot] >= 0 && m_blobColumns[slot] < m_columns.size())
            m_blobSlot[m_blobColumns[slot]] = slot;
    }
}

ExportRowsDataset::~ExportRowsDataset() = default;

void ExportRowsDataset::Open()
{
    if (Active())
        return;
    QList<kito::TkitoFieldDef> definitions;
    for (int column = 0; column < m_shownColumns; ++column)
        definitions << FieldDefinitionOf(m_columns[column]);
    SetFieldDefs(definitions);
    // The spool must exist before the first readRow, or the first row would be missing from a
    // replay. So m_rewindable takes effect only if set before Open.
    if (m_rewindable)
        m_spool = std::make_unique<RowFile>();
    SetState(kito::TDataSetState::dsBrowse);
    m_bof = true;
    m_eof = !readRow();
}

// Takes the next row from the spool during a replay, otherwise from the source, copying it to the
// spool if there is one. A failed read leaves m_position as it was, so it stays at the number of
// the last row read.
bool ExportRowsDataset::readRow()
{
    bool read = false;
    if (m_replaying) {
        read = m_spool->Read(m_row, int(m_blobColumns.size()));
    } else if (!m_sourceDone) {
        read = m_source->Next(m_row);
        if (read) {
            ++m_rowsRead;
            if (m_spool)
                m_spool->Append(m_row);
        } else {
            m_sourceDone = true;
        }
    }
    if (read) {
        ++m_position;
        m_values = SplitCompactRow(m_row.row, m_columns);
    }
    return read;
}

void ExportRowsDataset::First()
{
    if (!Active())
        refuse("move to the first record of a closed dataset");
    // Nothing to do while still on the first row, or when the result is empty. With a single row
    // already passed, m_position is 1 too, but m_eof is set, and the row has to be read again.
    if (m_position <= 1 && !(m_eof && m_position == 1) && !m_replaying)
        return;
    if (!m_spool)
        refuse("read the rows a second time");
    // The rest of the rows go into the spool first; then it is read from its start.
    ExportRow rest;
    // The spool cannot be written and replayed at the same time, so the source is drained before
    // the rewind. In a later replay this loop is skipped.
    while (!m_replaying && !m_sourceDone) {
        if (!m_source->Next(rest)) {
            m_sourceDone = true;
            break;
        }
        ++m_rowsRead;
        m_spool->Append(rest);
    }
    m_spool->Rewind();
    m_replaying = true;
    m_position = 0;
    m_bof = true;
    m_eof = !readRow();
    emit dataChanged(-1);
}

void ExportRowsDataset::Prior()
{
    refuse("move back");
}

void ExportRowsDataset::Next()
{
    if (!Active() || m_eof)
        return;
    m_bof = false;
    m_eof = !readRow();
    emit dataChanged(-1);
}

void ExportRowsDataset::Last()
{
    while (Active() && !m_eof)
        Next();
}

void ExportRowsDataset::Refresh() { refuse("refresh"); }

QVariant ExportRowsDataset::FieldValue(int index) const
{
    if (!Active() || m_eof || index < 0 || index >= m_shownColumns)
        return {};
    const auto& raw = m_values[size_t(index)];
    if (!raw)
        return {};
    const fb::ColumnInfo& column = m_columns[index];
    switch (column.sqlType) {
    case SQL_TYPE_TIME: {
        ISC_TIME time = 0;
        // Copied, because the raw bytes need not be aligned for the type.
        std::memcpy(&time, raw->data(), sizeof time);
        return fb::TimeOfDay{time}.toQTime();
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP stamp{};
        std::memcpy(&stamp, raw->data(), sizeof stamp);
        // UTC: the value has no zone; a local one would look the zone up for every value and move
        // a time inside a daylight-saving gap.
        return QDateTime(fb::SqlDate::decodeDate(stamp.timestamp_date), fb::TimeOfDay{stamp.timestamp_time}.toQTime(), Qt::UTC);
    }
    case SQL_BLOB: {
        const int slot = m_blobSlot[index];
        if (slot < 0)
            throw ExportError(QStringLiteral("The contents of the BLOB field \"%1\" were not read for the export")
                                  .arg(FieldDefinitionOf(column).name));
        const QByteArray& content = m_row.blobs[slot];
        if (column.isTextBlob())
            return m_decoder.codec().decode(content.constData(), content.size());
        return content;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // An exact number as its integer and scale, for each writer to format.
        return m_decoder.parameter(*raw, column).toVariant();
    default: return m_decoder.value(*raw, column);
    }
}

// Gives the value where FieldValue would lose something. QTime holds milliseconds while the stored
// time counts ten-thousandths of a second, so 23:59:59.9999 would lose its last digit; such values
// are returned as text. For other columns a valid result of unreadableText goes first, and
// everything else, NULL included, falls through to FieldValue.
QVariant ExportRowsDataset::ExactValue(int index) const
{
    if (!Active() || m_eof || index < 0 || index >= m_shownColumns)
        return {};
    const fb::ColumnInfo& column = m_columns[index];
    const auto& raw = m_values[size_t(index)];
    if (raw && (column.sqlType == SQL_TYPE_TIME || column.sqlType == SQL_TIMESTAMP))
        return m_decoder.text(*raw, column);
    if (raw) {
        if (QVariant bytes = m_decoder.unreadableText(*raw, column); bytes.isValid())
            return bytes;
    }
    return FieldValue(index);
}

} // namespace data
