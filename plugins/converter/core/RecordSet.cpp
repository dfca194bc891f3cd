/*
 * Turns record and field numbers into byte offsets of a dBase table and edits the file in place.
 * Construction takes the lock, parses the header into field descriptors, then picks the memo
 * format from the version byte and the files beside the table; later offsets rest on those
 * lengths. Field access takes an explicit record number, while moving, inserting and deleting work
 * on the current index. A memo field holds only a block number, through which the memo text is
 * found. Writing a memo may move it, and the caller has to store the returned block in the record.
 */
#include "core/RecordSet.h"

#include "core/ConvertNames.h"
#include "core/ConverterError.h"
#include "core/DBFFieldRules.h"

#include "fb/TextCodec.h"

#include <QFileInfo>
#include <QtEndian>

#include <sys/file.h>

namespace converter {

namespace {

constexpr int DBaseIIIBlock = 512;
const QByteArray MemoEnd("\x1A\x1A", 2);

// The share-deny open: an exclusive lock that a second open of the same file cannot take. A file
// this user may only read is opened for reading: it reads as well, and a write to it fails.
bool OpenExclusive(QFile& file, QIODevice::OpenMode mode)
{
    if (!file.open(mode | QIODevice::Unbuffered)
        && !(mode.testFlag(QIODevice::WriteOnly) && file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)))
        return false;
    // The lock belongs to this open of the file, so another open within the same process is
    // refused too. LOCK_NB makes a held lock fail at once instead of waiting.
    if (::flock(file.handle(), LOCK_EX | LOCK_NB) != 0) {
        file.close();
        return false;
    }
    return true;
}

// Both pairs are two bytes long, so the swap changes no length: sizes and positions counted in the
// caller's text hold for the stored text too.
QByteArray ToStoredLineBreaks(QByteArray text)
{
    return text.replace(QByteArray("\r\n"), QByteArray("\x8D\n", 2));
}

QByteArray FromStoredLineBreaks(QByteArray text)
{
    return text.replace(QByteArray("\x8D\n", 2), QByteArray("\r\n"));
}

} // namespace

TRecordSet::TRecordSet(const QString& path) : m_path(path), m_file(path)
{
    // Opening for reading and writing would create a missing file, so existence is checked first.
    if (!QFileInfo::exists(path))
        throw ConverterError(QStringLiteral("File not exist: %1").arg(path));
    if (!OpenExclusive(m_file, QIODevice::ReadWrite))
        throw ConverterError(QStringLiteral("Cannot open file %1: it is in use or cannot be read").arg(path));
    try {
        readHeader();
        openMemo();
    } catch (...) {
        close();
        throw;
    }
    m_index = 0;
}

TRecordSet::~TRecordSet() { close(); }

// Closing the files also gives up their locks. Fields and counts stay in memory, but field and
// record reads return nothing from here on, since they test isOpen().
void TRecordSet::close()
{
    m_file.close();
    m_memo.reset();
}

void TRecordSet::corrupted() const { throw ConverterError(QStringLiteral("File %1 is corrupted").arg(m_path)); }

void TRecordSet::readHeader()
{
    const QByteArray header = readAt(m_file, 0, 32);
    if (header.size() < 32)
        throw ConverterError(QStringLiteral("Given file is not correct (%1)").arg(m_path));
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    m_version = bytes[0];
    m_headerRecordCount = qFromLittleEndian<quint32>(bytes + 4);
    m_recordCount = int(std::min<quint32>(m_headerRecordCount, quint32(INT_MAX)));
    m_headerLength = qFromLittleEndian<quint16>(bytes + 8);
    m_recordLength = qFromLittleEndian<quint16>(bytes + 10);
    m_languageDriver = bytes[29];
    if (m_headerLength < 32 || m_recordLength < 1)
        throw ConverterError(QStringLiteral("Given file is not correct (%1)").arg(m_path));

    // Descriptors run until the terminator byte; any data the header holds after it is skipped,
    // since records start at the stored header length.
    int position = 1;
    // A header of 97 bytes holds two descriptors, at 32 and 64; the next would end at 128, past
    // the header, so the loop stops even without meeting a terminator.
    for (qint64 offset = 32; offset + 32 <= m_headerLength; offset += 32) {
        const QByteArray raw = readAt(m_file, offset, 32);
        // The terminator is tested before the size, because in a table without records it may be
        // the last byte of the file and the read comes back short.
        if (!raw.isEmpty() && raw.at(0) == '\x0D')
            break;
        if (raw.size() < 32)
            throw ConverterError(QStringLiteral("Given file is disrupt (%1)").arg(m_path));
        DBFDescriptor field;
        const QByteArray name = raw.left(10);
        field.storedName = ReadDBFCharacters(name);
        field.name = QString::fromLatin1(field.storedName);
        field.type = char(QChar::fromLatin1(raw.at(11)).toUpper().toLatin1());
        field.length = quint8(raw.at(16));
        field.decimals = quint8(raw.at(17));
        // Clipper and FoxPro keep the high byte of a character field's length in its decimals.
        if (field.type == 'C') {
            // A stored length of 44 with 1 in the decimals byte gives 44 + 256 = 300 characters.
            field.length |= field.decimals << 8;
            field.decimals = 0;
        }
        field.lastByte = quint8(raw.at(31));
        field.binaryDouble = field.type == 'B' && IsVisualFoxPro(m_version);
        field.position = position;
        position += field.length;
        m_fields.append(field);
    }
    // Positions start at 1, after the deletion flag, so fields of 10 and 5 bytes end at 16 and
    // need a record length of at least 16. A longer record is accepted.
    if (position > m_recordLength)
        throw ConverterError(QStringLiteral("Given file is disrupt (%1)").arg(m_path));
    // The stored count is not trusted past the end of the file.
    const qint64 room = std::max<qint64>(0, m_file.size() - m_headerLength) / m_recordLength;
    // With a header of 97 bytes, records of 16 and a file of 200, there is room for 103 / 16 = 6
    // whole records: a stored count of 10 becomes 6, while m_headerRecordCount keeps the 10.
    if (m_recordCount > room)
        m_recordCount = int(room);
}

// Decodes from the stored bytes, not from the current name, so a second call with another codec
// starts afresh.
void TRecordSet::decodeFieldNames(const fb::TextCodec& codec)
{
    for (DBFDescriptor& field : m_fields)
        field.name = codec.decode(field.storedName);
}

// Version 0x83 accepts only a .dbt; for other versions a .dbt wins over a .fpt. A missing memo
// file is no error here: the table opens, and only using a nonzero block or writing a memo throws.
void TRecordSet::openMemo()
{
    const QString base = NameBeforeDot(m_path);
    const auto existing = [&base](const char* extension) {
        for (const QString& candidate : {base + QLatin1String(extension),
                                         base + QString::fromLatin1(extension).toUpper()})
            if (QFileInfo(candidate).isFile())
                return candidate;
        return QString();
    };
    QString memoPath = existing(".dbt");
    if (m_version == 0x83) {
        m_memoKind = memoPath.isEmpty() ? MemoKind::None : MemoKind::DBaseIII;
    } else if (!memoPath.isEmpty()) {
        m_memoKind = MemoKind::DBaseIV;
    } else {
        memoPath = existing(".fpt");
        m_memoKind = memoPath.isEmpty() ? MemoKind::None : MemoKind::FoxPro;
    }
    if (m_memoKind == MemoKind::None)
        return;
    m_memo = std::make_unique<QFile>(memoPath);
    const auto mode = m_memoKind == MemoKind::FoxPro ? QIODevice::ReadOnly : QIODevice::ReadWrite;
    if (!OpenExclusive(*m_memo, mode))
        throw ConverterError(QStringLiteral("Cannot open file %1: it is in use or cannot be read").arg(memoPath));
    const QByteArray header = readAt(*m_memo, 0, 512);
    // The dBase IV block size ends at byte 21, so 22 bytes is the least that can be parsed.
    if (header.size() < 22)
        corrupted();
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    if (m_memoKind == MemoKind::FoxPro) {
        m_memoNextFree = qFromBigEndian<quint32>(bytes);
        m_memoBlockSize = qFromBigEndian<quint16>(bytes + 6);
    } else {
        m_memoNextFree = qFromLittleEndian<quint32>(bytes);
        m_memoBlockSize = m_memoKind == MemoKind::DBaseIV ? qFromLittleEndian<quint16>(bytes + 20) : DBaseIIIBlock;
    }
    if (m_memoBlockSize <= 0)
        corrupted();
}

// Returns fewer bytes than asked, or none, at the end of the file or on a failed seek. It does not
// throw, so callers that need an exact size must check it.
QByteArray TRecordSet::readAt(QFile& file, qint64 offset, qint64 count)
{
    if (!file.isOpen() || offset < 0 || count <= 0 || offset >= file.size())
        return {};
    if (!file.seek(offset))
        return {};
    return file.read(std::min(count, file.size() - offset));
}

void TRecordSet::writeAt(QFile& file, qint64 offset, const QByteArray& bytes)
{
    if (!file.seek(offset) || file.write(bytes) != bytes.size())
        throw ConverterError(QStringLiteral("Cannot write file %1: %2").arg(file.fileName(), file.errorString()));
}

// The product is taken in 64 bits, as large tables exceed an int. With a header of 97 and records
// of 16, record 2 starts at 129. Passing the record count gives the end of the data, which
// appending and truncating rely on.
qint64 TRecordSet::recordStart(int record) const
{
    return m_headerLength + qint64(record) * m_recordLength;
}

void TRecordSet::moveNext()
{
    if (m_index < m_recordCount)
        ++m_index;
}

void TRecordSet::movePrior()
{
    if (m_index >= 0)
        --m_index;
}

QByteArray TRecordSet::readFieldText(int field, int record)
{
    if (!isOpen() || field < 0 || field >= fieldCount() || record < 0 || record >= m_recordCount)
        return {};
    const DBFDescriptor& descriptor = m_fields.at(field);
    return readAt(m_file, recordStart(record) + descriptor.position, descriptor.length);
}

bool TRecordSet::isDeleted(int record)
{
    if (!isOpen() || record < 0 || record >= m_recordCount)
        return false;
    return readAt(m_file, recordStart(record), 1) == "*";
}

QByteArray TRecordSet::readRecordImage(int record)
{
    if (!isOpen() || record < 0 || record >= m_recordCount)
        return {};
    return readAt(m_file, recordStart(record) + 1, m_recordLength - 1).leftJustified(m_recordLength - 1, ' ');
}

void TRecordSet::writeRecord(const QByteArray& image, int record)
{
    if (!isOpen() || record < 0 || record >= m_recordCount)
        return;
    // Padding and cutting keep the image at exactly one record, so a long one cannot run into the
    // next record's deletion flag.
    writeAt(m_file, recordStart(record) + 1, image.leftJustified(m_recordLength - 1, ' ', true));
}

void TRecordSet::writeCount()
{
    uchar count[4];
    qToLittleEndian<quint32>(quint32(m_recordCount), count);
    writeAt(m_file, 4, QByteArray(reinterpret_cast<const char*>(count), 4));
}

// Uses m_recordCount, so the count must be updated first. Bytes after the last record, such as an
// end-of-file mark, are dropped.
void TRecordSet::truncateAfterRecords()
{
    if (!m_file.resize(recordStart(m_recordCount)))
        throw ConverterError(QStringLiteral("Cannot write file %1: %2").arg(m_path, m_file.errorString()));
}

// Blanks, except in binary fields, where four blanks would read as a memo block and eight as a
// double: those hold zeros.
QByteArray TRecordSet::blankRecord() const
{
    // The first byte is the deletion flag; a blank there means the record is not deleted.
    QByteArray record(m_recordLength, ' ');
    for (const DBFDescriptor& field : m_fields)
        if (field.binaryDouble || ((field.type == 'M' || field.type == 'B') && field.length == 4))
            record.replace(field.position, field.length, QByteArray(field.length, '\0'));
    return record;
}

void TRecordSet::appendBlank()
{
    // The record is written before the count that includes it, so if this write fails the header
    // still counts only the old records.
    writeAt(m_file, recordStart(m_recordCount), blankRecord());
    ++m_recordCount;
    writeCount();
    truncateAfterRecords();
    m_index = m_recordCount - 1;
}

void TRecordSet::insertBlank()
{
    const int at = std::max(m_index, 0);
    if (at >= m_recordCount) {
        appendBlank();
        return;
    }
    // The records from here on are read whole into memory before being written one place later,
    // because the two ranges overlap. Inserting at 2 among 5 moves records 2 to 4 to 3 to 5.
    const QByteArray following = readAt(m_file, recordStart(at), qint64(m_recordCount - at) * m_recordLength);
    writeAt(m_file, recordStart(at + 1), following);
    writeAt(m_file, recordStart(at), blankRecord());
    ++m_recordCount;
    writeCount();
    truncateAfterRecords();
    m_index = at;
}

// Removes the record physically instead of flagging it: later records move up one place and the
// file shrinks. Indexes held by callers for those records are then one too high.
void TRecordSet::deleteCurrent()
{
    if (m_index < 0 || m_index >= m_recordCount)
        return;
    const QByteArray following =
        readAt(m_file, recordStart(m_index + 1), qint64(m_recordCount - m_index - 1) * m_recordLength);
    if (!following.isEmpty())
        writeAt(m_file, recordStart(m_index), following);
    --m_recordCount;
    truncateAfterRecords();
    writeCount();
    // Deleting the last record steps back to the one before it; deleting the only record leaves
    // -1, before the start.
    if (m_index >= m_recordCount)
        --m_index;
}

int TRecordSet::memoBlockSize() const
{
    return m_memoKind == MemoKind::DBaseIII ? DBaseIIIBlock : m_memoBlockSize;
}

qint64 TRecordSet::memoLength(quint32 block)
{
    if (block == 0)
        return 0;
    if (!m_memo)
        throw ConverterError(QStringLiteral("Memo file does not exists!"));
    const qint64 start = qint64(block) * memoBlockSize();
    switch (m_memoKind) {
    case MemoKind::DBaseIII: {
        // This format stores no length, so blocks are scanned for the end mark: found at offset
        // 100 of the second block, it gives 512 + 100 = 612. A short final block without the mark
        // counts as damage.
        qint64 length = 0;
        for (qint64 at = start;; at += DBaseIIIBlock) {
            const QByteArray chunk = readAt(*m_memo, at, DBaseIIIBlock);
            const qsizetype end = chunk.indexOf(MemoEnd);
            if (end >= 0)
                return length + end;
            if (chunk.size() < DBaseIIIBlock)
                corrupted();
            length += DBaseIIIBlock;
        }
    }
    case MemoKind::DBaseIV:
    case MemoKind::FoxPro: {
        const QByteArray head = readAt(*m_memo, start, 8);
        if (head.size() < 8)
            corrupted();
        const auto* bytes = reinterpret_cast<const uchar*>(head.constData()) + 4;
        // FoxPro stores the text's length alone, dBase IV includes the 8 bytes of the head: a
        // stored 108 there means 100 bytes of text.
        const qint64 length = m_memoKind == MemoKind::FoxPro ? qint64(qFromBigEndian<quint32>(bytes))
                                                             : qint64(qFromLittleEndian<quint32>(bytes)) - 8;
        if (length < 0 || start + 8 + length > m_memo->size())
            corrupted();
        return length;
    }
    case MemoKind::None: break;
    }
    return 0;
}

QByteArray TRecordSet::readMemo(quint32 block)
{
    if (block == 0)
        return {};
    const qint64 length = memoLength(block);
    const qint64 start = qint64(block) * memoBlockSize() + (m_memoKind == MemoKind::DBaseIII ? 0 : 8);
    const QByteArray text = readAt(*m_memo, start, length);
    if (text.size() < length)
        corrupted();
    return m_memoKind == MemoKind::FoxPro ? text : FromStoredLineBreaks(text);
}

// Only the block number in the record is reset; the text stays in the memo file.
void TRecordSet::clearMemo(int field, int record)
{
    if (!isOpen() || record < 0 || record >= m_recordCount || field < 0 || field >= fieldCount())
        return;
    const DBFDescriptor& descriptor = m_fields.at(field);
    writeAt(m_file, recordStart(record) + descriptor.position, BlankDBFBlock(descriptor));
}

// The record itself is not changed. When text is written in pieces, the returned block must be
// stored in the field before the next call, which looks the memo up there again.
quint32 TRecordSet::writeMemo(int field, int record, qint64 position, const QByteArray& data)
{
    if (!isOpen() || record < 0 || record >= m_recordCount || field < 0 || field >= fieldCount())
        return 0;
    quint32 block = ReadDBFBlock(readFieldText(field, record));
    if (!m_memo)
        throw ConverterError(QStringLiteral("Memo file does not exists!"));
    if (m_memoKind == MemoKind::FoxPro)
        throw ConverterError(QStringLiteral("Modification of the *.ftp file currently not supported!"));
    if (data.isEmpty() && position > 0)
        return block;

    const QByteArray stored = ToStoredLineBreaks(data);
    const bool dBaseIV = m_memoKind == MemoKind::DBaseIV;
    const int size = memoBlockSize();
    const int headBytes = dBaseIV ? 8 : 0;
    const qint64 current = block == 0 ? 0 : memoLength(block);
    // The text ends where this write ends: 10 bytes written at position 0 of a 100-byte memo leave
    // a memo of 10.
    const qint64 wanted = position + stored.size();
    // An empty text still takes a block of its own: a field without a block reads as NULL.
    if (block == 0 || wanted > current) {
        // The memo outgrows its place: it moves, old text first, to fresh blocks at the end.
        const qint64 need = wanted + 2 + headBytes;
        // Rounds up to whole blocks, counting the end mark and head: 1000 bytes in dBase IV blocks
        // of 512 need 1010, so two blocks.
        const qint64 blocks = (need + size - 1) / size;
        QByteArray area(blocks * size, '\0');
        if (block != 0 && current > 0)
            area.replace(headBytes, current, readAt(*m_memo, qint64(block) * size + headBytes, current));
        // Fresh blocks start at the file's end. The header's next free block is not trusted
        // past it: a damaged one would send the write (and the file's size) terabytes away.
        const quint32 endBlock = quint32((m_memo->size() + size - 1) / size);
        // Block 0 is the memo header, and as a field value it means no memo, so text starts at
        // block 1 or later.
        block = std::max(endBlock, quint32(1));
        writeAt(*m_memo, qint64(block) * size, area);
        m_memoNextFree = block + quint32(blocks);
        uchar next[4];
        qToLittleEndian<quint32>(m_memoNextFree, next);
        writeAt(*m_memo, 0, QByteArray(reinterpret_cast<const char*>(next), 4));
    }
    const qint64 start = qint64(block) * size;
    if (dBaseIV) {
        // The length written includes these 8 bytes, which memoLength subtracts again.
        uchar head[8] = {0xFF, 0xFF, 0x08, 0x00, 0, 0, 0, 0};
        qToLittleEndian<quint32>(quint32(wanted + 8), head + 4);
        writeAt(*m_memo, start, QByteArray(reinterpret_cast<const char*>(head), 8));
    }
    writeAt(*m_memo, start + headBytes + position, stored + MemoEnd);
    return block;
}

} // namespace converter
