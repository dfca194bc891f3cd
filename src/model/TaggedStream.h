#pragma once
// The storage format of settings and window states: items of a u16 tag, a u16 byte count
// and the value, little-endian, a section ended by tag 0. The stream is an in-memory buffer
// with a position; writers write at the position and advance it, readers read from it.
// Only the tag reader answers 0 at the end of the data, so every reading loop ends there;
// every other read past the end throws StreamError, and an entry count is checked against
// the bytes left before a loop trusts it. A text that does not fit a u16 count is refused.
#include <QByteArray>
#include <QString>
#include "Error.h"

#include <algorithm>

namespace model {

// A stored value cut short, or one that the format cannot hold.
class StreamError : public Error {
public:
    using Error::Error;
};

// A colour as stored: 32 bits, 0x00BBGGRR, system colours with the high bit set.
using Color = quint32;

// "clWhite", "clHighlight", ... for a colour that has a name, else "$" and eight hex digits.
QString ColorToText(Color color);
// The reverse; throws StreamError for a text that is neither a name nor a number.
Color TextToColor(const QString& text);

class TaggedStream {
public:
    TaggedStream() = default;
    explicit TaggedStream(const QByteArray& data) : m_data(data) {}

    const QByteArray& data() const { return m_data; }
    qsizetype size() const { return m_data.size(); }
    bool isEmpty() const { return m_data.isEmpty(); }
    qsizetype position() const { return m_position; }
    void setPosition(qsizetype position) { m_position = position; }
    bool atEnd() const { return m_position >= m_data.size(); }
    qsizetype bytesLeft() const { return std::max<qsizetype>(0, m_data.size() - m_position); }
    // Empties the stream and puts the position at 0.
    void clear();
    // Moves the position forward by count bytes (not beyond the end).
    void skip(qsizetype count);

    // Writers.
    void WriteWord(quint16 value);
    void WriteSmallInt(qint16 value);
    void WriteStreamString(const QString& text);
    void WriteStreamBytes(const QByteArray& bytes);
    void WriteWordItem(quint16 tag, quint16 value);
    void WriteSmallIntItem(quint16 tag, qint16 value);
    void WriteBooleanItem(quint16 tag, bool value);
    void WriteIntegerItem(quint16 tag, qint32 value);
    void WriteStringItem(quint16 tag, const QString& text);
    void WriteColorItem(quint16 tag, Color color);
    void WriteRaw(const QByteArray& bytes);

    // The tag of the next item; 0 at the end of the data (also when a single byte is left),
    // which ends the section.
    quint16 ReadTag();
    // Readers; each throws StreamError when the data ends first. A value reader starts at
    // the count word.
    quint16 ReadWord();
    qint16 ReadSmallInt();
    qint32 ReadInteger();
    QString ReadStreamString();
    QByteArray ReadStreamBytes();
    quint16 ReadWordValue();
    qint16 ReadSmallIntValue();
    bool ReadBooleanValue();
    qint32 ReadIntegerValue();
    QString ReadStringValue();
    Color ReadColorValue();
    // An entry count read as a bare u16 (ReadCount) or as a word item's value (ReadCountValue),
    // refused when that many entries of at least minimumEntrySize bytes cannot fit in the
    // bytes left.
    quint16 ReadCount(qsizetype minimumEntrySize);
    quint16 ReadCountValue(qsizetype minimumEntrySize);
    // Throws StreamError when count entries of at least minimumEntrySize bytes cannot fit.
    void RequireEntries(qsizetype count, qsizetype minimumEntrySize) const;
    // Skips an unknown item's value: reads its count and moves past that many bytes.
    void SkipValue();
    QByteArray ReadRaw(qsizetype count);

private:
    void write(const void* bytes, qsizetype count);
    void read(void* bytes, qsizetype count);

    QByteArray m_data;
    qsizetype m_position = 0;
};

} // namespace model
