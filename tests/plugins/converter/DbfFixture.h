#pragma once
// Writes dBase table and memo files byte for byte, as other programs lay them out, so the engine
// is tested on files it did not write itself.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

namespace dbffixture {

struct Field {
    QByteArray name;
    char type = 'C';
    int length = 10;
    int decimals = 0;
};

inline QByteArray LittleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

inline QByteArray BigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(value, bytes.data());
    return bytes;
}

inline int RecordLength(const QList<Field>& fields)
{
    int length = 1;
    for (const Field& field : fields)
        length += field.length;
    return length;
}

// A table file: header, descriptors, terminator, `afterDescriptors` (counted in the header
// length), then the records (each with its deletion flag) and an optional end-of-file mark.
inline QByteArray Table(quint8 version, const QList<Field>& fields, const QList<QByteArray>& records,
                        const QByteArray& afterDescriptors = {}, quint8 codePage = 0, bool endMark = false)
{
    QByteArray header(32, '\0');
    header[0] = char(version);
    header[1] = char(124);
    header[2] = char(5);
    header[3] = char(17);
    qToLittleEndian<quint32>(quint32(records.size()), header.data() + 4);
    qToLittleEndian<quint16>(quint16(32 + 32 * fields.size() + 1 + afterDescriptors.size()), header.data() + 8);
    qToLittleEndian<quint16>(quint16(RecordLength(fields)), header.data() + 10);
    header[29] = char(codePage);
    QByteArray file = header;
    for (const Field& field : fields) {
        QByteArray descriptor(32, '\0');
        descriptor.replace(0, field.name.size(), field.name);
        descriptor[11] = field.type;
        descriptor[16] = char(field.length);
        descriptor[17] = char(field.decimals);
        file += descriptor;
    }
    file += '\x0D';
    file += afterDescriptors;
    for (const QByteArray& record : records)
        file += record;
    if (endMark)
        file += '\x1A';
    return file;
}

// The memo blocks after a header of headerBytes: each memo made by `wrap` from its text and
// padded to whole blocks; `next` ends as the first free block.
template <class Wrap>
QByteArray MemoBlocks(int blockSize, int headerBytes, const QList<QByteArray>& texts, quint32& next, Wrap wrap)
{
    next = quint32((headerBytes + blockSize - 1) / blockSize);
    QByteArray blocks(next * blockSize, '\0');
    for (const QByteArray& text : texts) {
        QByteArray memo = wrap(text);
        memo = memo.leftJustified(((memo.size() + blockSize - 1) / blockSize) * blockSize, '\0');
        next += quint32(memo.size() / blockSize);
        blocks += memo;
    }
    return blocks;
}

// A dBase III memo file: 512-byte blocks, block 0 the header; each text ends with 1A 1A.
inline QByteArray DBaseIIIMemo(const QList<QByteArray>& texts)
{
    quint32 next = 0;
    QByteArray file = MemoBlocks(512, 512, texts, next,
                                 [](const QByteArray& text) { return text + QByteArray("\x1A\x1A", 2); });
    file.replace(0, 4, LittleEndian32(next));
    return file;
}

// A dBase IV memo file with the given block size: each memo starts with FF FF 08 00 and its
// length counting those 8 bytes.
inline QByteArray DBaseIVMemo(int blockSize, const QList<QByteArray>& texts)
{
    quint32 next = 0;
    QByteArray file = MemoBlocks(blockSize, 512, texts, next, [](const QByteArray& text) {
        return QByteArray("\xFF\xFF\x08\x00", 4) + LittleEndian32(quint32(text.size() + 8)) + text;
    });
    file.replace(0, 4, LittleEndian32(next));
    qToLittleEndian<quint16>(quint16(blockSize), file.data() + 20);
    return file;
}

// A FoxPro memo file, big-endian: next free block, block size at 6; each memo has a type word
// (1, text) and its length.
inline QByteArray FoxProMemo(int blockSize, const QList<QByteArray>& texts)
{
    quint32 next = 0;
    QByteArray file = MemoBlocks(blockSize, 512, texts, next, [](const QByteArray& text) {
        return BigEndian32(1) + BigEndian32(quint32(text.size())) + text;
    });
    file.replace(0, 4, BigEndian32(next));
    qToBigEndian<quint16>(quint16(blockSize), file.data() + 6);
    return file;
}

inline bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace dbffixture
