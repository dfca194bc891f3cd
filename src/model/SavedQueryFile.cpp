#include "SavedQueryFile.h"

#include "kito/DamagedCopy.h"
#include "kito/DataFolder.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <map>

namespace model {

namespace {

constexpr qint64 HeaderSize = 8; // live, database id, tab index, name length
constexpr qsizetype MaxCount = 0xFFFF;

quint16 wordAt(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData()) + offset);
}

void putWord(QByteArray& out, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), 2);
}

std::optional<SavedQueryRecord> readRecord(QFile& file, qint64 size)
{
    SavedQueryRecord record;
    record.position = file.pos();
    const QByteArray header = file.read(HeaderSize);
    if (header.size() < HeaderSize)
        return std::nullopt;
    record.live = (static_cast<uchar>(header[0])) != 0;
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
    if (record.end() > size || !file.seek(record.end()))
        return std::nullopt;
    return record;
}

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

QString SavedQueriesFilePath()
{
    return kito::dataFilePath(QStringLiteral("Orvandale.sqe"));
}

const SavedQueryRecord* SavedQueryScan::recordAt(qint64 position) const
{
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
    while (std::optional<SavedQueryRecord> record = readRecord(file, scan.size)) {
        scan.wholeEnd = record->end();
        scan.records.push_back(std::move(*record));
    }
    return scan;
}

std::optional<QByteArray> EncodeSavedQuery(quint16 databaseId, quint16 tabIndex, const QString& name,
                                           const QString& text, QString* error)
{
    const QByteArray nameBytes = name.toUtf8();
    const QByteArray textBytes = text.toUtf8();
    if (nameBytes.size() > MaxCount) {
        fail(error, QStringLiteral("The name of the query tab is too long to be saved: %1 bytes, at most %2.")
                        .arg(nameBytes.size())
                        .arg(MaxCount));
        return std::nullopt;
    }
    if (textBytes.size() > MaxCount) {
        fail(error, QStringLiteral("The query \"%1\" is too long to be saved as a tab: %2 bytes, at most %3. "
                                   "Save it to a script file instead.")
                        .arg(name)
                        .arg(textBytes.size())
                        .arg(MaxCount));
        return std::nullopt;
    }
    QByteArray record;
    putWord(record, 1);
    putWord(record, databaseId);
    putWord(record, tabIndex);
    putWord(record, quint16(nameBytes.size()));
    record.append(nameBytes);
    putWord(record, quint16(textBytes.size()));
    record.append(textBytes);
    return record;
}

bool WriteSavedQueryWord(QFile& file, qint64 position, quint16 value)
{
    QByteArray bytes;
    putWord(bytes, value);
    return file.seek(position) && file.write(bytes) == bytes.size();
}

bool RepairSavedQueryTail(QFile& file, const SavedQueryScan& scan, QString* error)
{
    if (!scan.damaged())
        return true;
    const QString copy = kito::DamagedCopyPath(file.fileName());
    if (const kito::Result<> copied = kito::WriteDamagedCopy(file.fileName(), copy); !copied)
        return fail(error, QStringLiteral("The damaged saved query file could not be copied aside to %1 (%2); it "
                                          "was not changed.")
                               .arg(copy, copied.errorMessage()));
    if (!file.resize(scan.wholeEnd))
        return fail(error, file.errorString());
    return true;
}

bool CompactSavedQueries(const QString& fileName, QString* error)
{
    QFile file(fileName);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("The saved query file %1 could not be read: %2").arg(fileName, file.errorString()));
    const SavedQueryScan scan = ScanSavedQueries(file);
    // The last live record of each database and tab index is the newest.
    std::map<std::pair<quint16, quint16>, qint64> newest;
    for (const SavedQueryRecord& record : scan.records) {
        if (record.live)
            newest[{record.databaseId, record.tabIndex}] = record.position;
    }
    QByteArray kept;
    for (const SavedQueryRecord& record : scan.records) {
        if (!record.live || newest[{record.databaseId, record.tabIndex}] != record.position)
            continue;
        if (!file.seek(record.position))
            return fail(error, file.errorString());
        QByteArray bytes = file.read(record.end() - record.position);
        bytes[0] = 1;
        bytes[1] = 0;
        kept.append(bytes);
    }
    file.close();
    if (scan.damaged()) {
        const QString copy = kito::DamagedCopyPath(fileName);
        if (const kito::Result<> copied = kito::WriteDamagedCopy(fileName, copy); !copied)
            return fail(error, QStringLiteral("The damaged saved query file could not be copied aside to %1 (%2); "
                                              "it was not compacted.")
                                   .arg(copy, copied.errorMessage()));
    }
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(kept) != kept.size() || !out.commit())
        return fail(error, QStringLiteral("The saved query file %1 could not be compacted: %2")
                               .arg(fileName, out.errorString()));
    return true;
}

bool DeleteSavedQueriesOfDatabase(const QString& fileName, quint16 databaseId, QString* error)
{
    QFile file(fileName);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadWrite))
        return fail(error, QStringLiteral("The saved query tabs of the database could not be removed from %1: %2")
                               .arg(fileName, file.errorString()));
    const SavedQueryScan scan = ScanSavedQueries(file);
    for (const SavedQueryRecord& record : scan.records) {
        if (record.live && record.databaseId == databaseId
            && !WriteSavedQueryWord(file, record.position + SavedQueryLiveOffset, 0))
            return fail(error, file.errorString());
    }
    return file.flush() || fail(error, file.errorString());
}

} // namespace model
