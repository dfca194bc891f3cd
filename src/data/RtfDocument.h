#pragma once
// Reads and writes the part of RTF that a rich-text BLOB needs, on a QTextDocument: paragraphs,
// bold, italic, underline, strike-out, font, size, colour, alignment, bullets, indents, and
// characters given as \uN or \'hh. Groups the reader does not know as text (tables of styles,
// pictures, "\*" destinations and the like) are skipped whole; the text after them is kept.
// Needs a QGuiApplication (QTextDocument measures fonts).
#include <QByteArray>

class QTextDocument;

namespace data {

struct RtfDocument {
    // Whether the bytes are RTF at all: "{\rtf" after any leading white space.
    static bool isRtf(const QByteArray& bytes);
    // Replaces the document's content by the RTF's; false (the document untouched) for bytes
    // that are not RTF. A truncated or unbalanced file keeps what was read.
    static bool read(const QByteArray& rtf, QTextDocument* document);
    // The document as RTF: seven-bit text, characters past ASCII as \uN with a Windows-1252
    // (or "?") fallback.
    static QByteArray write(const QTextDocument* document);
};

} // namespace data
