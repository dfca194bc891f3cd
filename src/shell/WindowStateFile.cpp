/*
 * Keeps window states in a file of variable-length records that are walked from the start, with no
 * index. readRecord parses one record and leaves the position at its end, and forEachRecord
 * repeats that for open, lookup, store and compaction. They share the one position of m_file, so a
 * visitor that moves it must put it back. Changing a state appends a record and clears the live
 * byte of the older ones; only open's trimming and compaction make the file shorter.
 */
#include "WindowStateFile.h"

#include "kito/SafeSaveFile.h"

#include <QtEndian>
#include <map>
#include <tuple>
#include <vector>

namespace shell {

namespace {

// Live byte, database id, kind and name length. A record with a 6-byte name and a 20-byte state
// takes 7 + 6 + 4 + 20 = 37 bytes, and its state starts 17 bytes in.
constexpr qint64 HeaderSize = 1 + 2 + 2 + 2;

void putWord(QByteArray& out, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), 2);
}

// An absent databaseId matches records of any database; NoDatabase as a value matches only records
// stored without one.
bool matches(bool live, quint16 recordId, quint16 recordKind, const QByteArray& recordName,
             std::optional<quint16> databaseId, quint8 kind, const QByteArray& name)
{
    return live && recordKind == kind && recordName == name && (!databaseId || recordId == *databaseId);
}

} // namespace

bool WindowStateFile::open(const QString& path)
{
    close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadWrite)) {
        m_error = m_file.errorString();
        return false;
    }
    // A record cut short by a crash would swallow the next record appended after it: drop it.
    qint64 end = 0;
    // The position after the last whole record is where the file is cut; if not even the first
    // record is whole, that is 0 and the file is emptied.
    forEachRecord([&end, this](const Record&) {
        end = m_file.pos();
        return true;
    });
    if (end < m_file.size())
        m_file.resize(end);
    retireOlderDuplicates();
    return true;
}

void WindowStateFile::retireOlderDuplicates()
{
    // A crash between appending a state and retiring the one it replaces leaves two live
    // records of one key; the later is the newer.
    std::map<std::tuple<quint16, quint16, QByteArray>, qint64> newest;
    // Offsets are collected first and retired after the walk, because retire moves the file
    // position. With one key live at 0, 37 and 74, the map ends at 74 and 0 and 37 are retired.
    std::vector<qint64> older;
    forEachRecord([&](const Record& record) {
        if (!record.live)
            return true;
        const auto [it, inserted] = newest.try_emplace({record.databaseId, record.kind, record.name}, record.offset);
        if (!inserted) {
            older.push_back(it->second);
            it->second = record.offset;
        }
        return true;
    });
    retire(older);
}

bool WindowStateFile::retire(const std::vector<qint64>& offsets)
{
    for (const qint64 offset : offsets) {
        // Only the live byte, the first of the record, is overwritten, so its lengths stay valid
        // and later walks can step over it. The explicit length is needed, as "\0" taken as a C
        // string is empty.
        if (!m_file.seek(offset) || m_file.write("\0", 1) != 1) {
            m_error = m_file.errorString();
            return false;
        }
    }
    return offsets.empty() || m_file.flush();
}

void WindowStateFile::close()
{
    if (m_file.isOpen())
        m_file.close();
}

std::optional<WindowStateFile::Record> WindowStateFile::readRecord()
{
    Record record;
    record.offset = m_file.pos();
    const QByteArray header = m_file.read(HeaderSize);
    if (header.size() < HeaderSize)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    record.live = bytes[0] == 1;
    record.databaseId = qFromLittleEndian<quint16>(bytes + 1);
    record.kind = qFromLittleEndian<quint16>(bytes + 3);
    const quint16 nameLength = qFromLittleEndian<quint16>(bytes + 5);
    record.name = m_file.read(nameLength);
    const QByteArray size = m_file.read(4);
    if (record.name.size() < nameLength || size.size() < 4)
        return std::nullopt;
    record.stateSize = qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(size.constData()));
    record.stateOffset = m_file.pos();
    // The state is checked against the file size and then skipped, not read, so a walk over the
    // file loads no states.
    if (record.stateOffset + qint64(record.stateSize) > m_file.size())
        return std::nullopt;
    m_file.seek(record.stateOffset + record.stateSize);
    return record;
}

// A visitor answers false to stop the walk; the next record is read from wherever the visitor
// leaves the file position.
template <typename Visit>
void WindowStateFile::forEachRecord(Visit visit)
{
    if (!m_file.isOpen() || !m_file.seek(0))
        return;
    while (std::optional<Record> record = readRecord()) {
        if (!visit(*record))
            return;
    }
}

std::optional<QByteArray> WindowStateFile::LoadWindowState(std::optional<quint16> databaseId, quint8 kind,
                                                           const QString& name)
{
    const QByteArray key = name.toUtf8();
    // The first matching record decides the database (a lookup without one takes the first
    // record's); among live records of that exact key the last is the newest.
    std::optional<Record> found;
    // Without a database, matches from databases 3, 5 and 3 lead to the third record: the first
    // fixes database 3, the second is passed over and the third is newer.
    forEachRecord([&](const Record& record) {
        if (!matches(record.live, record.databaseId, record.kind, record.name, databaseId, kind, key))
            return true;
        if (!found || found->databaseId == record.databaseId)
            found = record;
        return true;
    });
    if (!found || !m_file.seek(found->stateOffset))
        return std::nullopt;
    return m_file.read(found->stateSize);
}

bool WindowStateFile::StoreWindowState(std::optional<quint16> databaseId, quint8 kind, const QString& name,
                                       const QByteArray& state)
{
    if (state.isEmpty() || !m_file.isOpen())
        return false;
    // The name length is stored in 16 bits, so the key is cut to 65535 bytes.
    const QByteArray key = name.toUtf8().left(0xFFFF);
    const quint16 id = databaseId.value_or(NoDatabase);
    // Gathered before the append, so that the new record is not among those retired. The id is
    // passed as a value, so a store without a database leaves the records of real databases alone.
    std::vector<qint64> previous;
    forEachRecord([&](const Record& record) {
        if (matches(record.live, record.databaseId, record.kind, record.name, id, kind, key))
            previous.push_back(record.offset);
        return true;
    });
    // The new record goes in before the old one is marked dead, so a crash loses neither.
    QByteArray record;
    record.append(char(1));
    putWord(record, id);
    putWord(record, kind);
    putWord(record, quint16(key.size()));
    record.append(key);
    const quint32 size = qToLittleEndian(quint32(state.size()));
    record.append(reinterpret_cast<const char*>(&size), 4);
    record.append(state);
    if (!m_file.seek(m_file.size()) || m_file.write(record) != record.size() || !m_file.flush()) {
        m_error = m_file.errorString();
        return false;
    }
    // Should this be cut short, the next open retires the older records of the key.
    return retire(previous);
}

bool WindowStateFile::CompactWindowStateFile(const std::function<bool(quint16)>& isRegistered)
{
    if (!m_file.isOpen())
        return false;
    QByteArray kept;
    forEachRecord([&](const Record& record) {
        // An empty isRegistered keeps only the records without a database.
        if (record.live && (record.databaseId == NoDatabase || (isRegistered && isRegistered(record.databaseId)))) {
            const qint64 end = record.stateOffset + record.stateSize;
            m_file.seek(record.offset);
            kept.append(m_file.read(end - record.offset));
            // The copy moved the position, and the walk goes on from the end of this record.
            m_file.seek(end);
        }
        return true;
    });
    const QString path = m_file.fileName();
    kito::SafeSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(kept) != kept.size() || !out.commit()) {
        m_error = out.errorString();
        return false;
    }
    // The open handle belongs to the file from before the commit, so the path is opened again to
    // work on the compacted one.
    m_file.close();
    return open(path);
}

} // namespace shell
