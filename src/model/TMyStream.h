#pragma once
// The in-memory text that every TLex reads: UTF-8 bytes (one byte per tokenizer character)
// with a start offset for the next tokenizer and a mark that callers keep for themselves.
// Owns its bytes; a tokenizer over it must not outlive it or see it written meanwhile.
#include <QByteArray>
#include <QString>

namespace model {

class TMyStream {
public:
    TMyStream() = default;
    explicit TMyStream(QByteArray bytes) : m_data(std::move(bytes)) {}

    // Replaces the content with the text's UTF-8 bytes; position and StartPos go to 0.
    void setText(const QString& text);
    // Takes the bytes without a copy; position and StartPos go to 0.
    void setData(QByteArray bytes);
    // Writes at the current position, growing the stream as needed.
    void write(QByteArrayView bytes);
    void clear();

    const QByteArray& data() const { return m_data; }
    qint64 size() const { return m_data.size(); }
    qint64 position() const { return m_position; }
    void setPosition(qint64 position);

    // Where a new tokenizer starts reading.
    qint64 StartPos() const { return m_startPos; }
    void setStartPos(qint64 offset);
    // Kept for the caller (a section end, for instance); the tokenizer never reads it.
    qint64 MarkPos() const { return m_markPos; }
    void setMarkPos(qint64 offset) { m_markPos = offset; }

private:
    QByteArray m_data;
    qint64 m_position = 0;
    qint64 m_startPos = 0;
    qint64 m_markPos = 0;
};

} // namespace model
