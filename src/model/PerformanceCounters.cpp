#include "PerformanceCounters.h"

#include "CatalogueRow.h"
#include "CatalogueSession.h"

#include "fb/Attachment.h"
#include "fb/InfoReader.h"

#include <ibase.h>

#include <QtEndian>

namespace model {

namespace {

// The information items of the per-table counters, in TableCounter order.
constexpr char TableItems[TableCounterCount] = {isc_info_read_idx_count, isc_info_read_seq_count,
                                                 isc_info_update_count, isc_info_delete_count,
                                                 isc_info_insert_count};
constexpr int EntrySize = 6;
// The largest answer one call can take (the length travels as a short).
constexpr int InfoBufferSize = 32000;

// A per-table count is 32 bits wide and may have wrapped between the snapshots.
qint64 countDelta(qint64 before, qint64 after)
{
    return after >= before ? after - before : after + (qint64(1) << 32) - before;
}

} // namespace

void TjxFetchList::AddCounters(qint32 tableId, qint64 indexedReads, qint64 sequentialReads, qint64 updates,
                               qint64 deletes, qint64 inserts)
{
    m_tables.push_back({tableId, {}, {indexedReads, sequentialReads, updates, deletes, inserts}});
}

const TjxTableCounters* TjxFetchList::FindTable(qint32 tableId) const
{
    const int index = IndexOfTable(tableId);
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
    for (qsizetype at = 0; at + EntrySize <= value.size(); at += EntrySize)
        entries.push_back({qint32(qFromLittleEndian<quint16>(bytes + at)),
                           qint64(qFromLittleEndian<quint32>(bytes + at + 2))});
    return entries;
}

PerformanceSnapshot ReadPerformanceSnapshot(fb::Attachment& attachment)
{
    PerformanceSnapshot snapshot;
    // One item per call: each may fill a buffer on a database with many tables.
    for (int counter = 0; counter < TableCounterCount; ++counter) {
        fb::InfoReader reader(attachment.rawInfo(QByteArray(1, TableItems[counter]), InfoBufferSize));
        while (reader.next()) {
            if (reader.item() != static_cast<uchar>(TableItems[counter]))
                continue;
            for (const auto& [table, count] : ParseTableCounts(reader.value()))
                snapshot.tables[table][size_t(counter)] = count;
        }
    }
    snapshot.pageReads = attachment.infoInteger(isc_info_reads);
    snapshot.pageWrites = attachment.infoInteger(isc_info_writes);
    snapshot.fetches = attachment.infoInteger(isc_info_fetches);
    return snapshot;
}

void MeasurePerformance(const PerformanceSnapshot& before, const PerformanceSnapshot& after, TjxPerformanceInfo& info)
{
    info.counters.Clear();
    for (const auto& [table, counts] : after.tables) {
        const auto previous = before.tables.find(table);
        TableCounts delta {};
        bool changed = false;
        for (size_t i = 0; i < delta.size(); ++i) {
            delta[i] = countDelta(previous != before.tables.end() ? previous->second[i] : 0, counts[i]);
            changed = changed || delta[i] != 0;
        }
        if (changed)
            info.counters.AddCounters(table, delta[0], delta[1], delta[2], delta[3], delta[4]);
    }
    info.pageReadsDelta = after.pageReads - before.pageReads;
    info.pageWritesDelta = after.pageWrites - before.pageWrites;
    info.fetchesDelta = after.fetches - before.fetches;
}

void ReadTableNames(TjxFetchList& list, CatalogueSession& session)
{
    for (int i = 0; i < list.Count(); ++i) {
        session.readOne(QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_ID = ?"),
                        {list.GetTableId(i)}, [&](const CatalogueRow& row) { list.SetTableName(i, row.name(0)); });
    }
}

} // namespace model
