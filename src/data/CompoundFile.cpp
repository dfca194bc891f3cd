/*
 * Wraps a stream of unknown length in a compound document, writing forwards except for one step
 * back to offset 0. Write only passes bytes on and counts them; Finish derives every sector number
 * from that count. Sectors are numbered from the one after the header, so the stream starts at
 * sector 0 and the directory, the allocation table and its extension follow in that order. Finish
 * belongs once after the last Write, for until then the header's place holds only zeros.
 */
#include "CompoundFile.h"

#include "ExportError.h"
#include "TVExportStream.h"

#include <QtEndian>

namespace data {

namespace {

constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr quint32 DifatSector = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;
constexpr int EntriesPerSector = CompoundFileWriter::SectorSize / 4;
// The header's list starts at byte 76, and 109 entries of 4 bytes fill it exactly to byte 512.
constexpr int HeaderDifat = 109;

// Neither helper checks bounds: the array must already reach past `at`.
void put16(QByteArray& data, qsizetype at, quint16 value)
{
    qToLittleEndian(value, data.data() + at);
}

void put32(QByteArray& data, qsizetype at, quint32 value)
{
    qToLittleEndian(value, data.data() + at);
}

// A directory entry: name, type (5 root, 2 stream), child, start sector and size.
QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray entry(128, '\0');
    if (type != 0) {
        // 31 characters and a closing zero fill the 64 bytes before the length field.
        for (int i = 0; i < name.size() && i < 31; ++i)
            put16(entry, i * 2, name[i].unicode());
        // Counted in bytes with the closing zero: "Root Entry" gives 22.
        put16(entry, 64, quint16((std::min<qsizetype>(name.size(), 31) + 1) * 2));
    }
    entry[66] = char(type);
    entry[67] = char(1); // black
    put32(entry, 68, NoStream);
    put32(entry, 72, NoStream);
    put32(entry, 76, type == 0 ? NoStream : child);
    put32(entry, 116, type == 0 ? 0 : start);
    put32(entry, 120, size);
    return entry;
}

} // namespace

CompoundFileWriter::CompoundFileWriter(TVExportStream& output, const QString& streamName)
    : m_output(output), m_streamName(streamName)
{
    m_output.WriteBytes(QByteArray(SectorSize, '\0'));
}

void CompoundFileWriter::Write(const QByteArray& bytes)
{
    m_output.WriteBytes(bytes);
    m_size += bytes.size();
}

void CompoundFileWriter::Finish()
{
    // Goes through Write so that m_size, and with it the directory entry, counts the padding.
    if (m_size < MiniStreamCutoff)
        Write(QByteArray(MiniStreamCutoff - m_size, '\0'));
    if (m_size > 0xFFFFFFFFLL)
        throw ExportError(QStringLiteral("A spreadsheet stream holds at most 4 GB"));
    // The outer remainder turns a full last sector into no padding: 5000 bytes get 120 more, 4096
    // get none. These zeros stay out of m_size.
    const qint64 padding = (SectorSize - m_size % SectorSize) % SectorSize;
    m_output.WriteBytes(QByteArray(padding, '\0'));
    const quint32 streamSectors = quint32((m_size + SectorSize - 1) / SectorSize);
    const quint32 directorySector = streamSectors;
    // The allocation table covers every sector, its own and its extension's included.
    quint32 fatSectors = 1;
    quint32 difatSectors = 0;
    // Adding table sectors can itself call for another, so the counts are repeated until they
    // hold. With 127 stream sectors the total is 129, which needs 2 table sectors; the total of
    // 130 still needs 2.
    while (true) {
        const quint32 total = streamSectors + 1 + fatSectors + difatSectors;
        const quint32 neededFat = (total + EntriesPerSector - 1) / EntriesPerSector;
        const quint32 neededDifat = neededFat > HeaderDifat ? (neededFat - HeaderDifat + EntriesPerSector - 2) / (EntriesPerSector - 1) : 0;
        if (neededFat == fatSectors && neededDifat == difatSectors)
            break;
        fatSectors = neededFat;
        difatSectors = neededDifat;
    }
    const quint32 firstFat = directorySector + 1;
    const quint32 firstDifat = firstFat + fatSectors;

    QByteArray directory;
    // The root's child 1 is the index of the stream's entry below. Four entries of 128 bytes fill
    // the directory's single sector.
    directory += directoryEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    directory += directoryEntry(m_streamName, 2, NoStream, 0, quint32(m_size));
    directory += directoryEntry({}, 0, 0, 0, 0);
    directory += directoryEntry({}, 0, 0, 0, 0);
    m_output.WriteBytes(directory);

    // The fill equals FreeSector, so entries past the last sector need no further step.
    QByteArray fat(qsizetype(fatSectors) * SectorSize, '\xff');
    for (quint32 sector = 0; sector < streamSectors; ++sector)
        put32(fat, sector * 4, sector + 1 == streamSectors ? EndOfChain : sector + 1);
    put32(fat, directorySector * 4, EndOfChain);
    for (quint32 sector = 0; sector < fatSectors; ++sector)
        put32(fat, (firstFat + sector) * 4, FatSector);
    for (quint32 sector = 0; sector < difatSectors; ++sector)
        put32(fat, (firstDifat + sector) * 4, DifatSector);
    m_output.WriteBytes(fat);

    // The allocation table's sectors past the header's 109, 127 a sector and a link to the next.
    QByteArray difat(qsizetype(difatSectors) * SectorSize, '\xff');
    // Index 236 is slot 127, which opens the second extension sector.
    for (quint32 index = HeaderDifat; index < fatSectors; ++index) {
        const quint32 slot = index - HeaderDifat;
        const quint32 sector = slot / (EntriesPerSector - 1);
        put32(difat, sector * SectorSize + (slot % (EntriesPerSector - 1)) * 4, firstFat + index);
    }
    for (quint32 sector = 0; sector < difatSectors; ++sector)
        put32(difat, sector * SectorSize + (EntriesPerSector - 1) * 4, sector + 1 == difatSectors ? EndOfChain : firstDifat + sector + 1);
    m_output.WriteBytes(difat);

    QByteArray header(SectorSize, '\0');
    const char signature[] = {char(0xD0), char(0xCF), 0x11, char(0xE0), char(0xA1), char(0xB1), 0x1A, char(0xE1)};
    header.replace(0, 8, QByteArray(signature, 8));
    put16(header, 24, 0x003E);
    put16(header, 26, 0x0003);
    put16(header, 28, 0xFFFE);
    // The power of two of SectorSize; the two must change together.
    put16(header, 30, 9);
    put16(header, 32, 6);
    put32(header, 44, fatSectors);
    put32(header, 48, directorySector);
    put32(header, 56, quint32(MiniStreamCutoff));
    put32(header, 60, EndOfChain);
    put32(header, 64, 0);
    put32(header, 68, difatSectors > 0 ? firstDifat : EndOfChain);
    put32(header, 72, difatSectors);
    for (int index = 0; index < HeaderDifat; ++index)
        put32(header, 76 + index * 4, quint32(index) < fatSectors ? firstFat + quint32(index) : FreeSector);
    m_output.WriteAt(0, header);
}

} // namespace data
