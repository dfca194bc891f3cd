/*
 * Turns the bytes of a saved workbook into a Book that tests can question by row and column.
 * read() is the way in: streamOf() follows the sector chains to the Workbook stream, read() cuts
 * that into records and files them under globals or sheet, and sharedStrings() then decodes the
 * string table. A failure is passed up as text in Book::error, so a caller must find it empty
 * before relying on the lists, which may be partly filled. The queries on Book work on the stored
 * records and never go back to the bytes.
 */
#pragma once
// Reads back what the spreadsheet writer makes: the compound document around the workbook
// stream (allocation table, its extension, directory), the BIFF8 records of the globals and of
// the first sheet, and the shared strings with their CONTINUE records. Test use only: it checks
// every length it follows and says what is wrong instead of guessing.
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QtEndian>
#include <cstring>

namespace xlsreader {

// One record without its four-byte header (type, length), so offsets count from the payload. The
// accessors do not check the payload's length: ask for a field only where the record's type has
// one.
struct Record {
    int type = 0;
    QByteArray data;

    int word(int offset) const { return qFromLittleEndian<quint16>(data.constData() + offset); }
    quint32 dword(int offset) const { return qFromLittleEndian<quint32>(data.constData() + offset); }
    int row() const { return word(0); }
    int column() const { return word(2); }
    int style() const { return word(4); }
    double number() const
    {
        // The value follows row, column and style, two bytes each, hence offset 6. It is copied
        // out because that address need not be aligned for a double.
        double value = 0;
        std::memcpy(&value, data.constData() + 6, 8);
        return qFromLittleEndian(value);
    }
};

struct Book {
    QString error;
    QList<Record> globals;
    QList<Record> sheet;
    QStringList strings;
    qint64 sheetOffset = -1; // where the sheet's BOF stands in the stream

    // Finds the first number (0x0203) or shared string (0x00FD) at the position, or null. The
    // pointer leads into sheet, so it lasts only while that list is left unchanged.
    const Record* cell(int row, int column) const
    {
        for (const Record& record : sheet) {
            if ((record.type == 0x0203 || record.type == 0x00FD) && record.row() == row && record.column() == column)
                return &record;
        }
        return nullptr;
    }
    QString text(int row, int column) const
    {
        const Record* found = cell(row, column);
        // A string cell holds an index into strings at offset 6; value() answers an index out of
        // range with an empty string. A number cell gives an empty string too.
        return found && found->type == 0x00FD ? strings.value(int(found->dword(6))) : QString();
    }
    QList<Record> ofType(int type, bool inSheet) const
    {
        QList<Record> found;
        for (const Record& record : inSheet ? sheet : globals) {
            if (record.type == type)
                found << record;
        }
        return found;
    }
};

inline quint32 at32(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// The bytes of the stream named `name`.
inline QByteArray streamOf(const QByteArray& file, const QString& name, QString* error)
{
    constexpr int Sector = 512;
    const char signature[] = {char(0xD0), char(0xCF), 0x11, char(0xE0), char(0xA1), char(0xB1), 0x1A, char(0xE1)};
    if (file.size() < Sector || file.left(8) != QByteArray(signature, 8)) {
        *error = QStringLiteral("not a compound document");
        return {};
    }
    // The header fills the first 512 bytes, so sector 0 starts at 512 and sector 2 at 1536. Past
    // the end of the file mid() returns a short or empty block.
    const auto sector = [&](quint32 index) { return file.mid(qsizetype(index + 1) * Sector, Sector); };
    QList<quint32> fatSectors;
    const quint32 fatCount = at32(file, 44);
    // The header has room for 109 sector numbers: 76 + 109 * 4 = 512, its very end. Larger tables
    // go on in extension blocks of 127 numbers, whose last four bytes name the next block.
    for (int i = 0; i < 109 && quint32(fatSectors.size()) < fatCount; ++i)
        fatSectors << at32(file, 76 + i * 4);
    quint32 difat = at32(file, 68);
    for (quint32 n = 0; n < at32(file, 72) && quint32(fatSectors.size()) < fatCount; ++n) {
        const QByteArray block = sector(difat);
        for (int i = 0; i < 127 && quint32(fatSectors.size()) < fatCount; ++i)
            fatSectors << at32(block, i * 4);
        difat = at32(block, 127 * 4);
    }
    QList<quint32> fat;
    for (const quint32 index : fatSectors) {
        const QByteArray block = sector(index);
        if (block.size() != Sector) {
            *error = QStringLiteral("an allocation sector lies beyond the file");
            return {};
        }
        for (int i = 0; i < 128; ++i)
            fat << at32(block, i * 4);
    }
    const auto chain = [&](quint32 start) {
        QByteArray bytes;
        // Values from 0xFFFFFFFA up are marks, not sectors, and end the chain; so does a number
        // outside the table. A chain cannot have more sectors than the table has entries, so more
        // steps mean a loop and give no bytes.
        for (quint32 next = start, steps = 0; next < 0xFFFFFFFA; next = next < quint32(fat.size()) ? fat[next] : 0xFFFFFFFE) {
            if (++steps > quint32(fat.size()))
                return QByteArray();
            bytes += sector(next);
        }
        return bytes;
    };
    const QByteArray directory = chain(at32(file, 48));
    for (qsizetype entry = 0; entry + 128 <= directory.size(); entry += 128) {
        const int length = qFromLittleEndian<quint16>(directory.constData() + entry + 64);
        // The length at 64 counts bytes with the closing null: Workbook has 18, and 18 / 2 - 1 = 8
        // characters. For a length of 0 max() turns -1 into 0, since fromUtf16() takes -1 as a
        // request to look for a terminator.
        const QString entryName = QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData() + entry),
                                                     std::max(0, length / 2 - 1));
        if (entryName != name)
            continue;
        const quint32 size = at32(directory, entry + 120);
        const QByteArray bytes = chain(at32(directory, entry + 116));
        if (bytes.size() < size) {
            *error = QStringLiteral("the stream's chain is shorter than its size");
            return {};
        }
        // Chains come in whole sectors: 5000 bytes occupy ten of them, 5120 bytes, and the last
        // 120 are dropped here.
        return bytes.left(size);
    }
    *error = QStringLiteral("no stream named ") + name;
    return {};
}

// The shared strings of an SST record and the CONTINUE records after it.
inline QStringList sharedStrings(const QList<QByteArray>& chunks, QString* error)
{
    QStringList strings;
    if (chunks.isEmpty())
        return strings;
    int chunk = 0;
    qsizetype at = 8;
    const quint32 count = at32(chunks[0], 4);
    // Takes bytes from the current chunk alone; if they do not fit, it returns nothing and leaves
    // the position where it was.
    const auto bytes = [&](qsizetype size) {
        if (at + size > chunks[chunk].size())
            return QByteArray();
        const QByteArray taken = chunks[chunk].mid(at, size);
        at += size;
        return taken;
    };
    for (quint32 n = 0; n < count; ++n) {
        // Between two strings a new chunk starts straight with a string header, without the option
        // byte that the rest of a cut string gets.
        if (at >= chunks[chunk].size() && chunk + 1 < chunks.size()) {
            ++chunk;
            at = 0;
        }
        const QByteArray header = bytes(3);
        if (header.size() != 3) {
            *error = QStringLiteral("a shared string's header is cut");
            return {};
        }
        // This counts characters, not bytes; bit 0 of the third byte says whether each takes two
        // bytes or one.
        qsizetype left = qFromLittleEndian<quint16>(header.constData());
        bool wide = header[2] & 1;
        QString text;
        while (left > 0) {
            if (at >= chunks[chunk].size()) {
                if (++chunk >= chunks.size()) {
                    *error = QStringLiteral("a shared string runs past its records");
                    return {};
                }
                at = 0;
                // The rest of a cut string starts with its own option byte, so the width may
                // change: of ten wide characters, four may fill the last 8 bytes of one chunk and
                // six follow as single bytes in the next.
                const QByteArray option = bytes(1);
                wide = !option.isEmpty() && (option[0] & 1);
            }
            const qsizetype room = (chunks[chunk].size() - at) / (wide ? 2 : 1);
            const qsizetype take = std::min(room, left);
            const QByteArray part = bytes(take * (wide ? 2 : 1));
            text += wide ? QString::fromUtf16(reinterpret_cast<const char16_t*>(part.constData()), take) : QString::fromLatin1(part);
            left -= take;
        }
        strings << text;
    }
    return strings;
}

inline Book read(const QByteArray& file)
{
    Book book;
    const QByteArray stream = streamOf(file, QStringLiteral("Workbook"), &book.error);
    if (!book.error.isEmpty())
        return book;
    QList<Record> records;
    qsizetype at = 0;
    int ends = 0;
    // The second end record (0x000A) stops the loop, so further sheets are not read.
    while (at + 4 <= stream.size() && ends < 2) {
        const int type = qFromLittleEndian<quint16>(stream.constData() + at);
        const int length = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        if (at + 4 + length > stream.size()) {
            book.error = QStringLiteral("a record runs past the stream");
            return book;
        }
        (ends == 0 ? book.globals : book.sheet) << Record{type, stream.mid(at + 4, length)};
        at += 4 + length;
        // The end record has already been filed with the part it closes, so the position after the
        // first one is where the sheet begins.
        if (type == 0x000A && ++ends == 1)
            book.sheetOffset = at;
    }
    if (ends != 2) {
        book.error = QStringLiteral("the workbook does not end its globals and its sheet");
        return book;
    }
    QList<QByteArray> chunks;
    // Collects the SST and the CONTINUE records directly behind it; the first other record ends
    // the search, which keeps out continuations of later records. Reading i - 1 is valid because
    // chunks is filled only by an earlier pass.
    for (int i = 0; i < book.globals.size(); ++i) {
        if (book.globals[i].type == 0x00FC || (!chunks.isEmpty() && book.globals[i].type == 0x003C && book.globals[i - 1].type != 0x000A))
            chunks << book.globals[i].data;
        else if (!chunks.isEmpty())
            break;
    }
    book.strings = sharedStrings(chunks, &book.error);
    return book;
}

} // namespace xlsreader
