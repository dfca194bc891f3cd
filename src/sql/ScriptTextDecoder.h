#pragma once
// Decodes a script's bytes in a Firebird character set, piece by piece, the same way wherever
// the text goes (the editor, a run from a file): every byte sequence the set cannot read, one cut
// by the end of the text among them, becomes one U+FFFD, whatever the set's converter would put
// there (some put U+001A or a private character, some drop it), and the first line holding one
// is named. Pieces end after a line feed, which no set uses inside a character, or at the end.
#include "fb/TextCodec.h"

#include <QByteArray>
#include <QString>

namespace sql {

class ScriptTextDecoder {
public:
    explicit ScriptTextDecoder(const QString& charset);

    // The next piece: it ends after a line feed, or it is the last of the text. A byte order
    // mark is dropped at the start of the text only.
    QString decode(QByteArrayView piece);
    // The first line (1-based) with bytes the set could not read; 0 for none so far.
    qint64 unreadableLine() const { return m_unreadableLine; }

private:
    QString decodeLine(QByteArrayView line, bool startOfText);
    // Byte by byte: the bytes the set cannot read become U+FFFD, the rest as the set reads them.
    QString decodeCarefully(QByteArrayView line, bool startOfText) const;
    QStringDecoder decoderFor(bool startOfText) const;

    fb::TextCodec m_codec;
    bool m_started = false;
    qint64 m_line = 1;
    qint64 m_unreadableLine = 0;
};

// The bytes up to and including the last line feed of a piece; the rest waits for the next.
qsizetype LineAlignedSize(QByteArrayView bytes);

} // namespace sql
