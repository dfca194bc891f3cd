/*
 * Rebuilds the user-item file from the records that nodes still refer to and moves the node
 * offsets along with them. PackUserItemsOfStream rewrites one stream and appends its records to a
 * pack shared by the streams. UserItemPacker::pack runs it over copies, writes the pack, saves the
 * data file through a callback and then swaps the files. PackEnvironmentUserItems supplies the
 * streams and the callback, and puts the old state back in memory on failure.
 */
#include "UserItemPacker.h"
#include "ProjectNodeCodec.h"
#include "UserItemFile.h"
#include "DataFile.h"
#include "kito/SafeSaveFile.h"
#include "model/TaggedStream.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QtEndian>

#include <filesystem>
#include <limits>

namespace shell {

namespace {

// std::filesystem::rename takes the place of an existing target, which QFile::rename refuses to
// do; the error_code overload reports a failed rename without throwing.
bool renameOver(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(from.toStdString(), to.toStdString(), error);
    return !error;
}

} // namespace

// A false answer can leave the stream partly rewritten, so pack hands in copies.
bool PackUserItemsOfStream(QByteArray& stream, const QByteArray& items, QByteArray& pack)
{
    qsizetype position = 0;
    qsizetype field = -1;
    ProjectNodeRecord record;
    while (ReadProjectNode(stream, position, record, &field)) {
        // A negative offset refers to no record, so such a node keeps its bytes as they are.
        if (!HasItemOffset(record.image) || record.itemOffset < 0)
            continue;
        qint32 offset = -1;
        if (const auto found = UserItemFile::decode(items, record.itemOffset)) {
            const QByteArray bytes = UserItemFile::encode(*found);
            // Checked before the append, so that neither an offset nor the end of the pack passes
            // 2147483647. With 20 bytes already packed, a 12-byte record gets offset 20 and the
            // pack grows to 32.
            if (pack.size() + bytes.size() > std::numeric_limits<qint32>::max())
                return false;
            offset = qint32(pack.size());
            pack.append(bytes);
        }
        // The four offset bytes are overwritten in place, so the stream keeps its length and
        // `position` still leads to the next node.
        qToLittleEndian(offset, stream.data() + field);
        stream[field + 4] = char(1);
    }
    return true;
}

UserItemPacker::UserItemPacker(const QString& folder)
    : m_itemsPath(QDir(folder).filePath(QStringLiteral("Orvandale.prv")))
    , m_packPath(QDir(folder).filePath(QStringLiteral("Orvandale.pck")))
    , m_replace(renameOver)
{
}

bool UserItemPacker::pack(ProjectStreams& streams, const SaveDataFile& saveDataFile)
{
    m_error.clear();
    QFile itemsFile(m_itemsPath);
    if (!itemsFile.exists())
        return true;
    if (!itemsFile.open(QIODevice::ReadOnly)) {
        m_error = QObject::tr("Cannot read %1: %2").arg(m_itemsPath, itemsFile.errorString());
        return false;
    }
    const QByteArray items = itemsFile.readAll();
    itemsFile.close();

    ProjectStreams packed = streams;
    QByteArray pack;
    // Offsets run on from one stream to the next because the pack is shared; after the first
    // overflow the remaining streams are skipped.
    bool fits = PackUserItemsOfStream(packed.section8, items, pack)
                && PackUserItemsOfStream(packed.section9, items, pack);
    for (QByteArray& registration : packed.registrations)
        fits = fits && PackUserItemsOfStream(registration, items, pack);
    if (!fits) {
        m_error = QObject::tr("The user items are too large to be packed.");
        return false;
    }

    kito::SafeSaveFile packFile(m_packPath);
    if (!packFile.open(QIODevice::WriteOnly) || packFile.write(pack) != pack.size() || !packFile.commit()) {
        m_error = QObject::tr("Cannot write %1: %2").arg(m_packPath, packFile.errorString());
        return false;
    }
    if (!saveDataFile(packed)) {
        QFile::remove(m_packPath);
        m_error = QObject::tr("The data file could not be saved; the user items were not packed.");
        return false;
    }
    if (!m_replace(m_packPath, m_itemsPath)) {
        // The data file now points into the packed copy: put the old offsets back.
        saveDataFile(streams);
        QFile::remove(m_packPath);
        m_error = QObject::tr("Cannot replace %1 by %2.").arg(m_itemsPath, m_packPath);
        return false;
    }
    // The caller's streams change only here, so each failure above leaves them as they came in.
    streams = std::move(packed);
    return true;
}

namespace {

ProjectStreams environmentStreams(const DataFile& dataFile, const model::TjxRegisteredDatabases& databases)
{
    ProjectStreams streams{.section8 = dataFile.section(DataFile::ProjectItems),
                           .section9 = dataFile.section(DataFile::ProjectTree),
                           .registrations = {}};
    for (int i = 0; i < databases.Count(); ++i)
        streams.registrations.push_back(databases.Get(i).settings().projectState);
    return streams;
}

// Relies on the index order in which environmentStreams collected the registrations.
void applyStreams(const ProjectStreams& streams, DataFile& dataFile, model::TjxRegisteredDatabases& databases)
{
    dataFile.section(DataFile::ProjectItems) = streams.section8;
    dataFile.section(DataFile::ProjectTree) = streams.section9;
    for (int i = 0; i < databases.Count() && size_t(i) < streams.registrations.size(); ++i)
        databases.Get(i).settings().projectState = streams.registrations[size_t(i)];
}

} // namespace

bool PackEnvironmentUserItems(const QString& folder, DataFile& dataFile, model::TjxRegisteredDatabases& databases,
                              const QString& dataFilePath, QString& error)
{
    const ProjectStreams old = environmentStreams(dataFile, databases);
    const QByteArray oldRegistrations = dataFile.section(DataFile::Registrations);
    const auto restore = [&] {
        applyStreams(old, dataFile, databases);
        dataFile.section(DataFile::Registrations) = oldRegistrations;
    };
    ProjectStreams streams = old;
    UserItemPacker packer(folder);
    const bool packed = packer.pack(streams, [&](const ProjectStreams& packedStreams) {
        applyStreams(packedStreams, dataFile, databases);
        // SaveToBytes serialises the registrations, so the new projectState values have to be
        // applied before it runs.
        try {
            dataFile.section(DataFile::Registrations) = databases.SaveToBytes();
        } catch (const model::StreamError&) {
            restore();
            return false;
        }
        if (dataFile.write(dataFilePath))
            return true;
        restore();
        return false;
    });
    // When the file swap fails, pack saves the old streams through the callback, which leaves a
    // newly serialised Registrations section in memory; this puts the original bytes back.
    if (!packed) {
        restore();
        error = packer.errorText();
    }
    return packed;
}

} // namespace shell
