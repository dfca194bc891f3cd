/*
 * Reads an attachment's counters from the server's information buffers and turns two such
 * snapshots into changes per table and for the whole attachment. A snapshot asks for all its items
 * at once; the reader walks the answer, takeItem files each value, and items that a truncated
 * answer left out are requested singly. MeasurePerformance compares two snapshots and fills the
 * fetch list with table ids and changes. ReadTableNames comes after that, since it only puts names
 * to entries already in the list.
 */
#include "PerformanceCounters.h"

#include "CatalogueRow.h"
#include "CatalogueSession.h"

#include "fb/Attachment.h"
#include "fb/InfoReader.h"

#include <ibase.h>

#include <QtEndian>

#include <algorithm>
#include <iterator>
#include <set>

namespace model {

namespace {

// The information items of the per-table counters, in TableCounter order.
constexpr char TableItems[TableCounterCount] = {isc_info_read_idx_count, isc_info_read_seq_count,
                                                 isc_info_update_count, isc_info_delete_count,
                                                 isc_info_insert_count};
// Everything a snapshot holds, asked for in one request.
constexpr char SnapshotItems[] = {isc_info_read_idx_count, isc_info_read_seq_count, isc_info_update_count,
                                  isc_info_delete_count,   isc_info_insert_count,   isc_info_reads,
                                  isc_info_writes,         isc_info_fetches,        isc_info_current_memory,
                                  isc_info_max_memory,     isc_info_num_buffers};
constexpr int EntrySize = 6;
// The largest answer one call can take (the length travels as a short).
constexpr int InfoBufferSize = 32000;

// A per-table count is 32 bits wide and may have wrapped between the snapshots.
qint64 countDelta(qint64 before, qint64 after)
{
    // A smaller later value is taken as one wrap: 4294967290 followed by 5 gives 5 + 4294967296 -
    // 4294967290 = 11.
    return after >= before ? after - before : after + (qint64(1) << 32) - before;
}

// Stores one item of the answer in the snapshot; false for an item the snapshot does not hold.
bool takeItem(PerformanceSnapshot& snapshot, const fb::InfoReader& reader)
{
    const auto* counter = std::find(std::begin(TableItems), std::end(TableItems), char(reader.item()));
    if (counter != std::end(TableItems)) {
        // The position found doubles as the slot in TableCounts. A table first seen here gets a
        // row of zeros from the map, so counts the answer does not list for it stay 0.
        const auto index = size_t(counter - std::begin(TableItems));
        for (const auto& [table, count] : ParseTableCounts(reader.value()))
            snapshot.tables[table][index] = count;
        return true;
    }
    switch (reader.item()) {
    case isc_info_reads: snapshot.pageReads = reader.integer(); return true;
    case isc_info_writes: snapshot.pageWrites = reader.integer(); return true;
    case isc_info_fetches: snapshot.fetches = reader.integer(); return true;
    case isc_info_current_memory: snapshot.currentMemory = reader.integer(); return true;
    case isc_info_max_memory: snapshot.maxMemory = reader.integer(); return true;
    case isc_info_num_buffers: snapshot.buffers = reader.integer(); return true;
    default: return false;
    }
}

} // namespace

void TjxFetchList::AddCounters(qint32 tableId, qint64 indexedReads, qint64 sequentialReads, qint64 updates,
                               qint64 deletes, qint64 inserts)
{
    // Appends without looking for the id: a second call with the same id makes a second entry, and
    // the lookups below find only the first.
    m_tables.push_back({tableId, {}, {indexedReads, sequentialReads, updates, deletes, inserts}});
}

const TjxTableCounters* TjxFetchList::FindTable(qint32 tableId) const
{
    const int index = IndexOfTable(tableId);
    // The pointer leads into the vector, so a later AddCounters or Clear can leave it dangling.
    return index >= 0 ? &m_tables[size_t(index)] : nullptr;
}

int TjxFetchList::IndexOfTable(qint32 tableId) const
{
    for (size_t i = 0; i < m_tables.size(); ++i) {
        if (m_tables[i].tableId == tableId)
            return int(i);
    }
    return -1;
}

std::vector<std::pair<qint32, qint64>> ParseTableCounts(const QByteArray& value)
{
    std::vector<std::pair<qint32, qint64>> entries;
    const auto* bytes = reinterpret_cast<const uchar*>(value.constData());
    // An incomplete entry at the end is ignored: 14 bytes give the entries at 0 and 6, and the
    // last 2 bytes are dropped.
    for (qsizetype at = 0; at + EntrySize <= value.size(); at += EntrySize)
        entries.push_back({qint32(qFromLittleEndian<quint16>(bytes + at)),
                           qint64(qFromLittleEndian<quint32>(bytes + at + 2))});
    return entries;
}

PerformanceSnapshot ReadPerformanceSnapshot(fb::Attachment& attachment)
{
    // The lambda may hold the attachment by reference because the request is used only until this
    // call returns.
    return ReadPerformanceSnapshot(
        [&attachment](const QByteArray& items, int bufferSize) { return attachment.rawInfo(items, bufferSize); });
}

PerformanceSnapshot ReadPerformanceSnapshot(const InfoRequest& request)
{
    PerformanceSnapshot snapshot;
    // Remembers which items arrived, so that a truncated answer costs further requests only for
    // the others.
    std::set<uchar> answered;
    fb::InfoReader reader(request(QByteArray(SnapshotItems, sizeof SnapshotItems), InfoBufferSize));
    while (reader.next()) {
        if (takeItem(snapshot, reader))
            answered.insert(uchar(reader.item()));
    }
    if (!reader.truncated())
        return snapshot;
    // The answer stopped at an item that did not fit: each item left out gets a buffer of its own.
    for (const char item : SnapshotItems) {
        if (answered.count(uchar(item)))
            continue;
        fb::InfoReader single(request(QByteArray(1, item), InfoBufferSize));
        while (single.next())
            takeItem(snapshot, single);
    }
    return snapshot;
}

void MeasurePerformance(const PerformanceSnapshot& before, const PerformanceSnapshot& after, TjxPerformanceInfo& info)
{
    // Only the counters and the three deltas are replaced; times, row count and plan in `info`
    // keep their values.
    info.counters.Clear();
    // Walks the later snapshot only, so a table found just in the earlier one yields no entry.
    for (const auto& [table, counts] : after.tables) {
        const auto previous = before.tables.find(table);
        TableCounts delta {};
        bool changed = false;
        for (size_t i = 0; i < delta.size(); ++i) {
            // Counts of 10, 0, 0, 0, 0 before and 12, 0, 0, 0, 1 after give 2, 0, 0, 0, 1: two
            // indexed reads and one insert.
            delta[i] = countDelta(previous != before.tables.end() ? previous->second[i] : 0, counts[i]);
            changed = changed || delta[i] != 0;
        }
        if (changed)
            info.counters.AddCounters(table, delta[0], delta[1], delta[2], delta[3], delta[4]);
    }
    // The attachment's totals are subtracted plainly, without the wrap correction the per-table
    // counts get.
    info.pageReadsDelta = after.pageReads - before.pageReads;
    info.pageWritesDelta = after.pageWrites - before.pageWrites;
    info.fetchesDelta = after.fetches - before.fetches;
}

void ReadTableNames(TjxFetchList& list, CatalogueSession& session, RelationNames* known)
{
    // Holds each id once, even if the list has it twice, so no id is bound twice.
    QList<qint32> unknown;
    for (int i = 0; i < list.Count(); ++i) {
        const qint32 id = list.GetTableId(i);
        if (known && known->contains(id))
            list.SetTableName(i, known->value(id));
        else if (!unknown.contains(id))
            unknown << id;
    }
    // One read for the tables not known yet, not one per table: the ids are bound, in pieces well
    // below the server's limit on the values of an IN list.
    constexpr int IdsPerRead = 500;
    // With 1200 unknown ids this makes reads of 500, 500 and 200; with none it makes no read at
    // all.
    for (qsizetype from = 0; from < unknown.size(); from += IdsPerRead) {
        const qsizetype count = std::min<qsizetype>(IdsPerRead, unknown.size() - from);
        QVariantList ids;
        for (qsizetype i = from; i < from + count; ++i)
            ids << unknown.at(i);
        // One marker for each bound id: three ids give "?, ?, ?".
        QStringList markers(count, QStringLiteral("?"));
        session.read(QStringLiteral("SELECT RDB$RELATION_ID, RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_ID "
                                    "IN (%1)")
                         .arg(markers.join(QStringLiteral(", "))),
                     ids, [&](const CatalogueRow& row) {
                         const qint32 id = qint32(row.integer(0, -1));
                         const QString name = row.name(1);
                         if (known)
                             known->insert(id, name);
                         // The query sets no row order, so the entry is looked up by id. The check
                         // below matters because SetTableName throws for an index of -1.
                         const int index = list.IndexOfTable(id);
                         if (index >= 0)
                             list.SetTableName(index, name);
                     });
    }
}

} // namespace model
