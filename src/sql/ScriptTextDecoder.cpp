#include "ScriptTextDecoder.h"

namespace sql {

ScriptTextDecoder::ScriptTextDecoder(const QString& charset) : m_codec(charset) {}

QStringDecoder ScriptTextDecoder::decoderFor(bool startOfText) const
{
    // Stateless: a sequence the piece cuts is unreadable, not kept for a piece that never comes.
    QStringConverter::Flags flags = QStringConverter::Flag::Stateless;
    if (!startOfText)
        flags |= QStringConverter::Flag::ConvertInitialBom;
    return m_codec.decoder(flags);
}

QString ScriptTextDecoder::decode(QByteArrayView piece)
{
    const bool startOfText = !m_started;
    m_started = m_started || !piece.isEmpty();
    QStringDecoder decoder = decoderFor(startOfText);
    QString text = decoder.decode(piece);
    if (!decoder.hasError()) {
        m_line += text.count(u'\n');
        return text;
    }
    // Some line of the piece holds bytes the set cannot read: each line on its own.
    text.clear();
    for (qsizetype from = 0; from < piece.size();) {
        const qsizetype feed = piece.indexOf('\n', from);
        const qsizetype end = feed < 0 ? piece.size() : feed + 1;
        text += decodeLine(piece.sliced(from, end - from), startOfText && from == 0);
        from = end;
    }
    return text;
}

QString ScriptTextDecoder::decodeLine(QByteArrayView line, bool startOfText)
{
    QStringDecoder decoder = decoderFor(startOfText);
    QString text = decoder.decode(line);
    if (decoder.hasError()) {
        text = decodeCarefully(line, startOfText);
        if (m_unreadableLine == 0)
            m_unreadableLine = m_line;
    }
    if (line.endsWith('\n'))
        ++m_line;
    return text;
}

QString ScriptTextDecoder::decodeCarefully(QByteArrayView line, bool startOfText) const
{
    constexpr QChar Unreadable = QChar::ReplacementCharacter;
    QString text;
    // A stateful decoder fed one byte at a time: a character comes out once its last byte is in.
    const auto fresh = [this, startOfText, &text] {
        QStringConverter::Flags flags = QStringConverter::Flag::Default;
        if (!startOfText || !text.isEmpty())
            flags |= QStringConverter::Flag::ConvertInitialBom;
        return m_codec.decoder(flags);
    };
    QStringDecoder decoder = fresh();
    // Bytes given to the decoder since its last character.
    qsizetype held = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QByteArrayView byte = line.sliced(i, 1);
        QString out = decoder.decode(byte);
        if (!decoder.hasError()) {
            text += out;
            held = out.isEmpty() ? held + 1 : 0;
            continue;
        }
        // The bytes held could not be completed by this one, or this byte is unreadable itself.
        decoder = fresh();
        if (held > 0) {
            text += Unreadable;
            held = 0;
            out = decoder.decode(byte);
            if (!decoder.hasError()) {
                text += out;
                held = out.isEmpty() ? 1 : 0;
                continue;
            }
            decoder = fresh();
        }
        text += Unreadable;
    }
    // A sequence the end of the line cut.
    if (held > 0)
        text += Unreadable;
    return text;
}

qsizetype LineAlignedSize(QByteArrayView bytes)
{
    return bytes.lastIndexOf('\n') + 1;
}

} // namespace sql
