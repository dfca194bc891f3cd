#pragma once
// What one statement did to the database, measured as the difference of two snapshots of an
// attachment's counters: per table the indexed and sequential reads, updates, deletes and
// inserts, and for the whole attachment the page reads, page writes and fetches. The server
// counts per attachment, so both snapshots must come from the attachment that ran the
// statement. Counts and deltas are 64-bit. A snapshot is one information request to the server
// (more only when the answer outgrows one buffer).
#include <QHash>
#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <vector>

namespace fb {
class Attachment;
}

namespace model {

class CatalogueSession;

// The per-table counters in the order the snapshots read them.
enum class TableCounter { IndexedReads, SequentialReads, Updates, Deletes, Inserts };
inline constexpr int TableCounterCount = 5;
using TableCounts = std::array<qint64, TableCounterCount>;

struct TjxTableCounters {
    qint32 tableId = 0;
    // Empty until the name was read.
    QString tableName;
    TableCounts counts {};
    bool operator==(const TjxTableCounters&) const = default;
};

// The tables a statement touched, each with its counts.
class TjxFetchList {
public:
    void AddCounters(qint32 tableId, qint64 indexedReads, qint64 sequentialReads, qint64 updates, qint64 deletes,
                     qint64 inserts);
    int Count() const { return int(m_tables.size()); }
    bool isEmpty() const { return m_tables.empty(); }
    void Clear() { m_tables.clear(); }
    // The table's record, or null.
    const TjxTableCounters* FindTable(qint32 tableId) const;
    int IndexOfTable(qint32 tableId) const;
    // The entry's text: the table's name once read.
    QString GetTableName(int index) const { return m_tables.at(size_t(index)).tableName; }
    void SetTableName(int index, const QString& name) { m_tables.at(size_t(index)).tableName = name; }
    qint32 GetTableId(int index) const { return m_tables.at(size_t(index)).tableId; }
    qint64 GetCount(int index, TableCounter counter) const { return m_tables.at(size_t(index)).counts[size_t(counter)]; }
    qint64 GetIndexedReads(int index) const { return GetCount(index, TableCounter::IndexedReads); }
    qint64 GetSequentialReads(int index) const { return GetCount(index, TableCounter::SequentialReads); }
    qint64 GetUpdates(int index) const { return GetCount(index, TableCounter::Updates); }
    qint64 GetDeletes(int index) const { return GetCount(index, TableCounter::Deletes); }
    qint64 GetInserts(int index) const { return GetCount(index, TableCounter::Inserts); }
    const std::vector<TjxTableCounters>& tables() const { return m_tables; }

private:
    std::vector<TjxTableCounters> m_tables;
};

// The counters of an attachment at one moment, with its memory as the server reports it then.
struct PerformanceSnapshot {
    std::map<qint32, TableCounts> tables;
    qint64 pageReads = 0;
    qint64 pageWrites = 0;
    qint64 fetches = 0;
    qint64 currentMemory = 0;
    qint64 maxMemory = 0;
    qint64 buffers = 0;
    bool operator==(const PerformanceSnapshot&) const = default;
};

// Filled partly by the measurement (the counters and deltas) and partly by the caller.
struct TjxPerformanceInfo {
    TjxFetchList counters;
    qint64 pageReadsDelta = 0;
    qint64 pageWritesDelta = 0;
    qint64 fetchesDelta = 0;
    qint64 prepareTime = 0; // milliseconds
    qint64 executeTime = 0; // milliseconds: the execute alone (for a SELECT, opening its cursor)
    qint64 fetchTime = 0;   // milliseconds the fetched rows took to come, after the execute
    qint64 fetchedRows = 0;
    QString plan;
};

// The entries of a per-table information item: a 2-byte table id and a 4-byte count each.
std::vector<std::pair<qint32, qint64>> ParseTableCounts(const QByteArray& value);
// Asks an attachment for information items and answers the server's buffer (the items, the
// buffer's size); fb::Attachment::rawInfo is one.
using InfoRequest = std::function<QByteArray(const QByteArray& items, int bufferSize)>;
// Reads the counters of the attachment; throws fb::FbError.
PerformanceSnapshot ReadPerformanceSnapshot(fb::Attachment& attachment);
// The same through any request: all items in one request; when the answer does not fit one
// buffer (a great many tables), the items it left out follow one per request.
PerformanceSnapshot ReadPerformanceSnapshot(const InfoRequest& request);
// The tables whose counts changed, by table id, with the changes, and the three attachment
// deltas. A table missing from the first snapshot counts from 0.
void MeasurePerformance(const PerformanceSnapshot& before, const PerformanceSnapshot& after, TjxPerformanceInfo& info);
// The names of tables by their ids, as a connection learned them. A table keeps its id for life
// (the database counts ids up), so a name once read stays right.
using RelationNames = QHash<qint32, QString>;
// Sets each entry's table name; ids `known` holds are not read again, the others come from
// RDB$RELATIONS in one read and join `known`. A table that cannot be read keeps none.
void ReadTableNames(TjxFetchList& list, CatalogueSession& session, RelationNames* known = nullptr);

} // namespace model
