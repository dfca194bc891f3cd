/*
 * Turns a blob's raw bytes into what a viewer or editor displays: hex dump lines, an editable byte
 * buffer, text in a charset, and an image kind with its size limits. The buffer's editing methods
 * share a cursor and a flag telling which hex digit comes next, and keep the two consistent. The
 * image functions hold no state: kindOf goes by the leading bytes, and fits weighs the size a
 * header declares against a pixel budget that depends on the byte count.
 */
#include "BlobContent.h"

#include "fb/TextCodec.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cstring>

namespace data {

// Pads to eight hex digits, so offset 26 gives "0000001A:".
QString BlobHexLayout::offsetText(qsizetype offset)
{
    return QStringLiteral("%1:").arg(quint64(offset), 8, 16, QLatin1Char('0')).toUpper();
}

QString BlobHexLayout::line(const QByteArray& bytes, int line)
{
    const qsizetype start = qsizetype(line) * BytesPerLine;
    if (line < 0 || start >= bytes.size())
        return {};
    const qsizetype count = std::min<qsizetype>(BytesPerLine, bytes.size() - start);
    QString hex;
    QString characters;
    for (qsizetype i = 0; i < BytesPerLine; ++i) {
        if (i >= count) {
            // A missing byte takes the same three columns as a blank and two digits, so the
            // characters of a short last line stay aligned with the rows above.
            hex += QStringLiteral("   ");
            continue;
        }
        const uchar byte = uchar(bytes.at(start + i));
        hex += QStringLiteral(" %1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
        // Control codes and 127 to 159 become a dot; any other byte shows the Unicode character of
        // the same number, whatever the blob's charset.
        characters += byte < 32 || (byte >= 127 && byte < 160) ? QLatin1Char('.') : QChar(byte);
    }
    return offsetText(start) + hex + QStringLiteral("  ") + characters;
}

QString BlobHexLayout::positionText(qsizetype offset, qsizetype size)
{
    if (size <= 0)
        return {};
    // Rows and columns are shown counting from 1, so offset 0 reads " 1: 1".
    return QStringLiteral(" %1: %2").arg(rowOf(offset) + 1).arg(columnOf(offset) + 1);
}

void BlobHexBuffer::setBytes(const QByteArray& bytes)
{
    m_bytes = bytes;
    m_cursor = 0;
    m_lowDigit = false;
    m_modified = false;
}

void BlobHexBuffer::setCursor(qsizetype offset, bool lowDigit)
{
    // The cursor may stand one past the last byte, where typing appends. No byte exists there to
    // take a low digit, so the flag is cleared.
    m_cursor = std::clamp<qsizetype>(offset, 0, m_bytes.size());
    m_lowDigit = lowDigit && m_cursor < m_bytes.size();
}

// Two calls make one byte. Overwriting 0x4A with '7' gives 0x7A and waits on the same byte; '3'
// then gives 0x73 and moves on. When inserting, or at the end, the first digit adds a new byte
// 0x70 instead.
bool BlobHexBuffer::typeDigit(QChar digit)
{
    const int value = QStringView(&digit, 1).toInt(nullptr, 16);
    const bool isDigit = digit.isDigit() || (digit.toLower() >= QLatin1Char('a') && digit.toLower() <= QLatin1Char('f'));
    // isDigit() also accepts decimal digits of other scripts; the test against 127 keeps input to
    // ASCII.
    if (m_readOnly || !isDigit || digit.unicode() > 127)
        return false;
    if (!m_lowDigit) {
        if (m_insert || m_cursor >= m_bytes.size())
            m_bytes.insert(m_cursor, char(value << 4));
        else
            m_bytes[m_cursor] = char((uchar(m_bytes.at(m_cursor)) & 0x0F) | (value << 4));
        m_lowDigit = true;
    } else {
        // The low digit changes the byte in place even in insert mode, as inserting here would
        // split one typed byte into two.
        m_bytes[m_cursor] = char((uchar(m_bytes.at(m_cursor)) & 0xF0) | value);
        m_lowDigit = false;
        ++m_cursor;
    }
    m_modified = true;
    return true;
}

bool BlobHexBuffer::typeByte(char byte)
{
    if (m_readOnly)
        return false;
    if (m_insert || m_cursor >= m_bytes.size())
        m_bytes.insert(m_cursor, byte);
    else
        m_bytes[m_cursor] = byte;
    // Typing a whole byte also drops a half-typed state, so the next digit starts a byte.
    ++m_cursor;
    m_lowDigit = false;
    m_modified = true;
    return true;
}

bool BlobHexBuffer::deleteForward()
{
    if (m_readOnly || m_cursor >= m_bytes.size())
        return false;
    m_bytes.remove(m_cursor, 1);
    m_lowDigit = false;
    m_modified = true;
    return true;
}

bool BlobHexBuffer::deleteBackward()
{
    if (m_readOnly || m_cursor == 0)
        return false;
    // Stepping back first puts the cursor on an existing byte, even from the end, so
    // deleteForward() finds something to remove.
    --m_cursor;
    return deleteForward();
}

QString BlobHexBuffer::modeText() const
{
    // Emptiness is tested first, so an empty read-only buffer says "(No Data)".
    if (m_bytes.isEmpty())
        return QStringLiteral("(No Data)");
    if (m_readOnly)
        return QStringLiteral("Read Only");
    return m_insert ? QStringLiteral("Insert") : QStringLiteral("Overwrite");
}

BlobText BlobText::decode(const QByteArray& bytes, const QString& charset)
{
    const fb::TextCodec codec(charset);
    BlobText result;
    result.text = codec.decode(bytes);
    // Encoding the text again must give back the very same bytes; otherwise saving it unchanged
    // would alter the blob.
    result.exact = codec.tryEncode(result.text) == bytes;
    return result;
}

QByteArray BlobText::encode(const QString& text, const QString& charset)
{
    return fb::TextCodec(charset).encode(text);
}

namespace {

bool startsWith(const QByteArray& bytes, std::initializer_list<uchar> signature)
{
    if (bytes.size() < qsizetype(signature.size()))
        return false;
    return std::equal(signature.begin(), signature.end(), reinterpret_cast<const uchar*>(bytes.constData()));
}

// Reads a little-endian word: 0x2C, 0x01 gives 300. There is no range check, so callers make sure
// first that at + 1 lies inside the bytes.
quint16 word(const QByteArray& bytes, qsizetype at)
{
    return quint16(uchar(bytes.at(at)) | (uchar(bytes.at(at + 1)) << 8));
}

// The canvas Qt's GIF reader fills before it decodes the first frame: the logical screen, or
// the frame's extent where that is larger (a side of 0 takes the frame's). Invalid when the
// bytes end before the first frame.
QSize gifCanvas(const QByteArray& bytes)
{
    // "GIF89a", then the logical screen: width, height, flags, background, aspect; then the
    // global colour table when the flags announce one.
    constexpr qsizetype ScreenSize = 13;
    if (bytes.size() < ScreenSize)
        return {};
    const uchar flags = uchar(bytes.at(10));
    // The low three flag bits give the table's length: 7 means 2 << 7 = 256 entries of 3 bytes, so
    // the next block starts at 13 + 768 = 781.
    qsizetype at = ScreenSize + ((flags & 0x80) ? 3 * (qsizetype(2) << (flags & 0x07)) : 0);
    // Extensions ('!', a label, then blocks each led by its length up to an empty one) come
    // before the image descriptor (',', left, top, width, height, flags).
    while (at < bytes.size() && bytes.at(at) == '!') {
        at += 2;
        // A block with length 5 advances by 6, its length byte included; the loop stops on the
        // zero length that the step after it skips.
        while (at < bytes.size() && bytes.at(at) != 0)
            at += 1 + uchar(bytes.at(at));
        ++at;
    }
    constexpr qsizetype DescriptorSize = 10;
    if (at + DescriptorSize > bytes.size() || bytes.at(at) != ',')
        return {};
    // A screen 100 wide with a frame at left 80 and width 40 gives a right edge of 120, and so a
    // canvas 120 wide.
    const int right = word(bytes, at + 1) + word(bytes, at + 5);
    const int bottom = word(bytes, at + 3) + word(bytes, at + 7);
    return {std::max<int>(word(bytes, 6), right), std::max<int>(word(bytes, 8), bottom)};
}

} // namespace

// Walks the PNG chunks by their declared lengths and fails when one runs past the end. Checksums
// are not compared, and other kinds pass untested.
bool BlobImage::chunksFit(const QByteArray& bytes)
{
    if (kindOf(bytes) != BlobImageKind::Png)
        return true;
    // After the 8-byte signature: length (4 bytes, big-endian), type (4), data, CRC (4).
    qsizetype at = 8;
    while (at + 12 <= bytes.size()) {
        const auto byte = [&bytes](qsizetype i) { return quint32(uchar(bytes.at(i))); };
        const quint32 length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        // The loop condition keeps the subtraction from going negative, and comparing before
        // advancing keeps a huge length from moving the offset out of range.
        if (length > quint64(bytes.size() - at - 12))
            return false;
        const bool end = bytes.mid(at + 4, 4) == "IEND";
        // A 13-byte first chunk moves the offset from 8 to 33. Anything after IEND is ignored.
        at += 12 + qsizetype(length);
        if (end)
            return true;
    }
    // Without IEND the data passes only if it ends exactly on a chunk boundary; a leftover of 1 to
    // 11 bytes fails.
    return at == bytes.size();
}

// GIFs are measured by gifCanvas, since the canvas can exceed the logical screen; for other kinds
// the image reader reports the size, which is invalid if it cannot tell.
QSize BlobImage::declaredSize(const QByteArray& bytes)
{
    if (kindOf(bytes) == BlobImageKind::Gif)
        return gifCanvas(bytes);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

qint64 BlobImage::allowedPixels(qsizetype byteCount)
{
    // The budget grows with the byte count up to a fixed ceiling, so a tiny blob cannot claim a
    // huge picture.
    return std::min(MaxPixels, MaxPixelsPerByte * qint64(byteCount));
}

// Width is widened before multiplying, since 65535 x 65535 would overflow an int.
bool BlobImage::pixelsFit(QSize declared, qsizetype byteCount)
{
    // A header the reader cannot make out is its own to refuse.
    return !declared.isValid() || qint64(declared.width()) * declared.height() <= allowedPixels(byteCount);
}

bool BlobImage::fits(const QByteArray& bytes)
{
    // The order matters: a PNG with an overrunning chunk is turned down before the image reader
    // sees it.
    return chunksFit(bytes) && pixelsFit(declaredSize(bytes), bytes.size());
}

QString BlobImage::tooLargeText(QSize declared, qsizetype byteCount)
{
    return QStringLiteral("The image is too large to show: %1 x %2 pixels in %3 bytes.")
        .arg(declared.width())
        .arg(declared.height())
        .arg(byteCount);
}

// Judges by leading bytes and minimum lengths alone, so a recognised kind may still fail to
// decode.
BlobImageKind BlobImage::kindOf(const QByteArray& bytes)
{
    // A bitmap file header is 14 bytes, followed by the size of the information header.
    if (bytes.size() >= 18 && startsWith(bytes, {'B', 'M'}))
        return BlobImageKind::Bitmap;
    // A placeable metafile, or a bare one: type 1 (memory) or 2 (disk), a 9-word header,
    // version 1.0 or 3.0.
    if (startsWith(bytes, {0xD7, 0xCD, 0xC6, 0x9A}))
        return BlobImageKind::Metafile;
    // The length test must come first because word() checks no range. The bytes 01 00 09 00 00 03
    // at the start pass as type 1, 9 words, version 0x0300.
    if (bytes.size() >= 18 && (word(bytes, 0) == 1 || word(bytes, 0) == 2) && word(bytes, 2) == 9
        && (word(bytes, 4) == 0x0300 || word(bytes, 4) == 0x0100))
        return BlobImageKind::Metafile;
    // An icon directory: reserved 0, type 1, at least one image.
    if (bytes.size() >= 22 && startsWith(bytes, {0, 0, 1, 0}) && word(bytes, 4) > 0)
        return BlobImageKind::Icon;
    if (startsWith(bytes, {0xFF, 0xD8, 0xFF}))
        return BlobImageKind::Jpeg;
    if (startsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
        return BlobImageKind::Png;
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return BlobImageKind::Gif;
    return BlobImageKind::None;
}

QString BlobImage::typeName(BlobImageKind kind)
{
    switch (kind) {
    case BlobImageKind::Bitmap: return QStringLiteral("Bitmap");
    case BlobImageKind::Metafile: return QStringLiteral("Metafile");
    case BlobImageKind::Icon: return QStringLiteral("Icon");
    case BlobImageKind::Jpeg: return QStringLiteral("JPEGImage");
    case BlobImageKind::Png: return QStringLiteral("PNGImage");
    case BlobImageKind::Gif: return QStringLiteral("GIFImage");
    case BlobImageKind::None: break;
    }
    return QStringLiteral("(not image)");
}

QString BlobImage::typeText(BlobImageKind kind)
{
    return QStringLiteral("Type: %1").arg(typeName(kind));
}

QString BlobImage::sizeText(BlobImageKind kind, qsizetype size)
{
    // Whole kilobytes plus one: 500 bytes show 1 K and 2000 show 2 K, while data that is no image
    // shows 0.
    return QStringLiteral("Size: %1 K").arg(kind == BlobImageKind::None ? 0 : size / 1024 + 1);
}

} // namespace data
