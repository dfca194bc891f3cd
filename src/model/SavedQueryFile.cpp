/*
 * Stores query tabs as length-prefixed records and reads them back. A scan walks the file from the
 * start, joins pieces to their tab's record and notes where the last whole record ends; the other
 * functions work from the positions it found. Those positions hold only until the file is cut or
 * rewritten, so a new scan is needed afterwards. Deleting overwrites a live word in place, and the
 * space is regained only by compaction, which writes the kept records to a new file.
 */
#include "SavedQueryFile.h"

#include "kito/DamagedCopy.h"
#include "kito/DataFolder.h"
#include "Error.h"
#include "kito/SafeSaveFile.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <map>
#include <optional>

namespace model {

namespace {

constexpr qint64 HeaderSize = 8; // live, database id, tab index, name length
// The largest count a 16-bit length word holds; it limits the name and each piece of text, in
// UTF-8 bytes rather than characters.
constexpr qsizetype MaxCount = 0xFFFF;
// Flags in the high byte of a live word.
constexpr quint16 MorePieces = 0x0100;
constexpr quint16 Piece = 0x0200;

// The caller makes sure that two bytes exist at the offset. The bytes 01 02 read as 0x0201 on any
// machine.
quint16 wordAt(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData()) + offset);
}

void putWord(QByteArray& out, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), 2);
}

// One record as it lies in the file, before pieces are joined to their tab's record.
struct RawRecord {
    qint64 position = 0;
    quint16 liveWord = 0;
    quint16 databaseId = 0;
    quint16 tabIndex = 0;
    QString name;
    qint64 textPosition = 0;
    quint16 textLength = 0;
    qint64 end() const { return textPosition + textLength; }
};

// Reads the record at the file's current position and leaves the file at the start of the next
// one, which lets the scan call it in a loop. A record that is cut short, or the end of the file,
// gives nullopt.
std::optional<RawRecord> readRecord(QFile& file, qint64 size)
{
    RawRecord record;
    record.position = file.pos();
    const QByteArray header = file.read(HeaderSize);
    if (header.size() < HeaderSize)
        return std::nullopt;
    record.liveWord = wordAt(header, 0);
    record.databaseId = wordAt(header, 2);
    record.tabIndex = wordAt(header, 4);
    const quint16 nameLength = wordAt(header, 6);
    const QByteArray name = file.read(nameLength);
    const QByteArray textLength = file.read(2);
    if (name.size() < nameLength || textLength.size() < 2)
        return std::nullopt;
    record.name = QString::fromUtf8(name);
    record.textLength = wordAt(textLength, 0);
    record.textPosition = file.pos();
    // The text is skipped, not read. The comparison with the size is needed because QFile can seek
    // past the end of a file without an error.
    if (record.end() > size || !file.seek(record.end()))
        return std::nullopt;
    return record;
}

// The lengths are narrowed to 16 bits here without a check, so callers pass at most MaxCount bytes
// of name and of text.
void appendRecord(QByteArray& out, quint16 liveWord, quint16 databaseId, quint16 tabIndex, const QByteArray& name,
                  QByteArrayView text)
{
    putWord(out, liveWord);
    putWord(out, databaseId);
    putWord(out, tabIndex);
    putWord(out, quint16(name.size()));
    out.append(name);
    putWord(out, quint16(text.size()));
    out.append(text.data(), text.size());
}

} // namespace

QString SavedQueriesFilePath()
{
    return kito::dataFilePath(QStringLiteral("Orvandale.sqe"));
}

const SavedQueryRecord* SavedQueryScan::recordAt(qint64 position) const
{
    // The binary search relies on the scan adding records in ascending position. The start of a
    // later piece is not found, since only tab records are listed. The pointer lasts as long as
    // the records vector is unchanged.
    const auto found = std::lower_bound(records.begin(), records.end(), position,
                                        [](const SavedQueryRecord& r, qint64 p) { return r.position < p; });
    return found != records.end() && found->position == position ? &*found : nullptr;
}

SavedQueryScan ScanSavedQueries(QFile& file)
{
    SavedQueryScan scan;
    scan.size = file.size();
    if (!file.seek(0))
        return scan;
    // The tab's record whose next pieces are still to come, and whether it is one to keep.
    std::optional<SavedQueryRecord> open;
    while (std::optional<RawRecord> raw = readRecord(file, scan.size)) {
        const bool piece = (raw->liveWord & Piece) != 0;
        const bool more = (raw->liveWord & MorePieces) != 0;
        if (piece) {
            // A piece belongs to the record before it; one that follows none is passed over.
            if (open) {
                open->textPieces.push_back({raw->textPosition, raw->textLength});
                open->endPosition = raw->end();
                if (!more) {
                    scan.records.push_back(std::move(*open));
                    open.reset();
                }
            }
            // While pieces are still awaited, wholeEnd stays before the tab's record. If the file
            // ends there, the unfinished record counts as part of the damaged tail.
            if (!open)
                scan.wholeEnd = raw->end();
            continue;
        }
        // A record whose pieces stopped coming before another record is no record.
        open.reset();
        SavedQueryRecord record;
        record.position = raw->position;
        record.live = (raw->liveWord & 0xFF) != 0;
        record.databaseId = raw->databaseId;
        record.tabIndex = raw->tabIndex;
        record.name = raw->name;
        record.textPieces.push_back({raw->textPosition, raw->textLength});
        record.endPosition = raw->end();
        // Only a live record waits for its pieces. The pieces of a deleted one find no open record
        // and are passed over, though wholeEnd still moves past them.
        if (more && record.live) {
            open = std::move(record);
            continue;
        }
        scan.wholeEnd = raw->end();
        scan.records.push_back(std::move(record));
    }
    return scan;
}

// Splits the text by bytes. 150000 bytes give pieces of 65535, 65535 and 18930, with live words
// 0x0101, 0x0300 and 0x0200. An empty text still makes one record, with text length 0.
kito::Result<QByteArray> EncodeSavedQuery(quint16 databaseId, quint16 tabIndex, const QString& name,
                                          const QString& text)
{
    const QByteArray nameBytes = name.toUtf8();
    const QByteArray textBytes = text.toUtf8();
    if (nameBytes.size() > MaxCount)
        return Error(QStringLiteral("The name of the query tab is too long to be saved: %1 bytes, at most %2.")
                         .arg(nameBytes.size())
                         .arg(MaxCount));
    QByteArray record;
    // Each record or piece costs five words, 10 bytes, besides its name and text.
    record.reserve(HeaderSize + nameBytes.size() + textBytes.size() + (textBytes.size() / MaxCount + 1) * 10);
    const QByteArrayView all(textBytes);
    qsizetype at = std::min(all.size(), MaxCount);
    appendRecord(record, quint16(1 | (at < all.size() ? MorePieces : 0)), databaseId, tabIndex, nameBytes,
                 all.first(at));
    while (at < all.size()) {
        const qsizetype length = std::min(all.size() - at, MaxCount);
        const bool more = at + length < all.size();
        // Pieces repeat the database id and tab index but carry no name.
        appendRecord(record, quint16(Piece | (more ? MorePieces : 0)), databaseId, tabIndex, {},
                     all.sliced(at, length));
        at += length;
    }
    return record;
}

kito::Result<QString> ReadSavedQueryText(QFile& file, const SavedQueryRecord& record)
{
    // The bytes of all pieces are joined before decoding, because a cut at 65535 bytes may fall
    // inside a multi-byte UTF-8 character.
    QByteArray bytes;
    for (const auto& [position, length] : record.textPieces) {
        if (!file.seek(position))
            return Error(file.errorString());
        const QByteArray piece = file.read(length);
        if (piece.size() != length)
            return Error(QStringLiteral("The saved query file %1 could not be read: %2")
                             .arg(file.fileName(), file.errorString()));
        bytes += piece;
    }
    return QString::fromUtf8(bytes);
}

// Replaces two bytes in place and leaves the rest of the record alone. QFile may buffer the write,
// so the caller flushes when the result must be known.
kito::Result<> WriteSavedQueryWord(QFile& file, qint64 position, quint16 value)
{
    QByteArray bytes;
    putWord(bytes, value);
    if (!file.seek(position) || file.write(bytes) != bytes.size())
        return Error(file.errorString());
    return {};
}

// The scan must describe the file as it is now, since everything after its wholeEnd is cut off.
// The copy comes first; if it fails, the file keeps its tail and the caller gets an error.
kito::Result<> RepairSavedQueryTail(QFile& file, const SavedQueryScan& scan)
{
    if (!scan.damaged())
        return {};
    const QString copy = kito::DamagedCopyPath(file.fileName());
    if (const kito::Result<> copied = kito::WriteDamagedCopy(file.fileName(), copy); !copied)
        return Error(QStringLiteral("The damaged saved query file could not be copied aside to %1 (%2); it "
                                    "was not changed.")
                         .arg(copy, copied.errorMessage()));
    if (!file.resize(scan.wholeEnd))
        return Error(file.errorString());
    return {};
}

kito::Result<> CompactSavedQueries(const QString& fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return Error(QStringLiteral("The saved query file %1 could not be read: %2").arg(fileName, file.errorString()));
    const SavedQueryScan scan = ScanSavedQueries(file);
    // The last live record of each database and tab index is the newest.
    std::map<std::pair<quint16, quint16>, qint64> newest;
    for (const SavedQueryRecord& record : scan.records) {
        // Records come in file order, so a later one overwrites the position of an earlier one
        // with the same key.
        if (record.live)
            newest[{record.databaseId, record.tabIndex}] = record.position;
    }
    QByteArray kept;
    for (const SavedQueryRecord& record : scan.records) {
        if (!record.live || newest[{record.databaseId, record.tabIndex}] != record.position)
            continue;
        if (!file.seek(record.position))
            return Error(file.errorString());
        // The record with its pieces; its live word says live and keeps the flag of the pieces.
        QByteArray bytes = file.read(record.end() - record.position);
        // Byte 0 is the low byte of the little-endian live word. Setting it alone leaves
        // MorePieces in byte 1, without which the pieces copied along would be lost to the next
        // scan.
        bytes[0] = 1;
        kept.append(bytes);
    }
    file.close();
    // The kept bytes hold whole records only, so the rewrite drops the tail. It is copied aside
    // first, and a failed copy stops the compaction.
    if (scan.damaged()) {
        const QString copy = kito::DamagedCopyPath(fileName);
        if (const kito::Result<> copied = kito::WriteDamagedCopy(fileName, copy); !copied)
            return Error(QStringLiteral("The damaged saved query file could not be copied aside to %1 (%2); "
                                        "it was not compacted.")
                             .arg(copy, copied.errorMessage()));
    }
    kito::SafeSaveFile out(fileName);
    // The conditions run from left to right, so commit is reached only after every byte was
    // accepted.
    if (!out.open(QIODevice::WriteOnly) || out.write(kept) != kept.size() || !out.commit())
        return Error(QStringLiteral("The saved query file %1 could not be compacted: %2")
                         .arg(fileName, out.errorString()));
    return {};
}

kito::Result<> DeleteSavedQueriesOfDatabase(const QString& fileName, quint16 databaseId)
{
    QFile file(fileName);
    // Opening for ReadWrite would create a missing file, so absence is settled first.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadWrite))
        return Error(QStringLiteral("The saved query tabs of the database could not be removed from %1: %2")
                         .arg(fileName, file.errorString()));
    const SavedQueryScan scan = ScanSavedQueries(file);
    for (const SavedQueryRecord& record : scan.records) {
        if (!record.live || record.databaseId != databaseId)
            continue;
        // Writing 0 clears the MorePieces flag along with the low byte, and the next scan passes
        // over the pieces that follow. On an error the records already marked stay deleted.
        if (kito::Result<> written = WriteSavedQueryWord(file, record.position + SavedQueryLiveOffset, 0); !written)
            return written;
    }
    // Buffered writes may fail only now, so success is reported after the flush.
    if (!file.flush())
        return Error(file.errorString());
    return {};
}

} // namespace model
