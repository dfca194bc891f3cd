#pragma once
// The rules of the BLOB viewer and editor that need no window: the hexadecimal layout (16 bytes
// a line, hex offsets with ":", a character column), the editing of bytes through hex digits
// and characters (insert and overwrite), a BLOB's text in a character set, and the picture kind
// its first bytes announce.
#include <QByteArray>
#include <QSize>
#include <QString>

namespace data {

struct BlobHexLayout {
    static constexpr int BytesPerLine = 16;

    static int lineCount(qsizetype size) { return int((size + BytesPerLine - 1) / BytesPerLine); }
    // "0000001A:"; at least eight digits, more for offsets past 4 GB.
    static QString offsetText(qsizetype offset);
    // One line of the dump: offset, the bytes in hex, the characters (one Latin-1 character a
    // byte, "." for control characters); a short last line keeps the character column in place.
    static QString line(const QByteArray& bytes, int line);
    // The byte's row and column in the dump, both from 0.
    static int rowOf(qsizetype offset) { return int(offset / BytesPerLine); }
    static int columnOf(qsizetype offset) { return int(offset % BytesPerLine); }
    // The status text " row: column" (from 1) of the cursor; empty without data.
    static QString positionText(qsizetype offset, qsizetype size);
};

// The bytes a hex view edits. The cursor stands on a byte (or just past the last one) and on
// its high or low digit. In overwrite mode a digit replaces that half of the byte and a digit
// typed past the end appends a byte; in insert mode the high digit inserts a new byte. A
// read-only buffer refuses every change.
class BlobHexBuffer {
public:
    explicit BlobHexBuffer(QByteArray bytes = {}) : m_bytes(std::move(bytes)) {}

    const QByteArray& bytes() const { return m_bytes; }
    void setBytes(const QByteArray& bytes);
    qsizetype cursor() const { return m_cursor; }
    bool lowDigit() const { return m_lowDigit; }
    void setCursor(qsizetype offset, bool lowDigit = false);
    bool insertMode() const { return m_insert; }
    void setInsertMode(bool insert) { m_insert = insert; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool modified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // A hex digit typed at the cursor; false (nothing changes) for any other character.
    bool typeDigit(QChar digit);
    // A byte typed in the character column: replaces or inserts the byte, the cursor moves on.
    bool typeByte(char byte);
    // Deletes the byte at the cursor (Delete) or before it (Backspace).
    bool deleteForward();
    bool deleteBackward();
    // The status text of the mode: "(No Data)", "Read Only", "Insert" or "Overwrite".
    QString modeText() const;

private:
    QByteArray m_bytes;
    qsizetype m_cursor = 0;
    bool m_lowDigit = false;
    bool m_insert = false;
    bool m_readOnly = false;
    bool m_modified = false;
};

// A text BLOB's bytes as text in a Firebird character set (OCTETS and NONE byte for byte).
// `exact` says whether the text encodes back to the same bytes: when it does not (bytes that
// are not valid in the character set), the text page shows the value but must not write it back.
struct BlobText {
    QString text;
    bool exact = true;

    static BlobText decode(const QByteArray& bytes, const QString& charset);
    // Throws fb::FbError naming the first character the character set has no place for.
    static QByteArray encode(const QString& text, const QString& charset);
};

enum class BlobImageKind { None, Bitmap, Metafile, Icon, Jpeg, Png, Gif };

struct BlobImage {
    // No format here packs more pixels into a byte: a header claiming more is hostile.
    static constexpr qint64 MaxPixelsPerByte = 10000;
    // The most pixels a picture may have at all: 128 MB at four bytes a pixel, Qt's own limit.
    static constexpr qint64 MaxPixels = qint64(8192) * 4096;

    // The kind the bytes' signature announces, tried as bitmap, metafile, icon, JPEG, then PNG
    // and GIF.
    static BlobImageKind kindOf(const QByteArray& bytes);
    // Whether every chunk of a PNG ends within its bytes (true for other kinds). The PNG reader
    // allocates what a chunk's length claims: a few hundred bytes could ask for gigabytes.
    static bool chunksFit(const QByteArray& bytes);
    // The pixels the reader allocates for the first picture, from the header alone; invalid
    // when the header cannot be made out. A GIF's is its logical screen, or its first frame's
    // extent where that is larger: Qt's reader fills the whole screen, though its size() may
    // give the frame alone.
    static QSize declaredSize(const QByteArray& bytes);
    // The most pixels a picture of that many bytes may have: MaxPixelsPerByte a byte, and no
    // more than MaxPixels.
    static qint64 allowedPixels(qsizetype byteCount);
    // Whether a picture of that size is within allowedPixels; true for an invalid size.
    static bool pixelsFit(QSize declared, qsizetype byteCount);
    // Whether the picture can be handed to its reader: its PNG chunks fit (chunksFit), and its
    // declared size fits (pixelsFit). The readers allocate and clear the whole picture
    // before they read a pixel: 43 bytes of GIF with a screen of 5792 x 5792 took a second.
    static bool fits(const QByteArray& bytes);
    // "The image is too large to show: W x H pixels in N bytes."
    static QString tooLargeText(QSize declared, qsizetype byteCount);
    // "Bitmap", "Metafile", "Icon", "JPEGImage", "PNGImage", "GIFImage"; "(not image)".
    static QString typeName(BlobImageKind kind);
    // The status panels: "Type: %s" and "Size: %d K" (bytes / 1024 + 1, 0 for no picture).
    static QString typeText(BlobImageKind kind);
    static QString sizeText(BlobImageKind kind, qsizetype size);
};

} // namespace data
