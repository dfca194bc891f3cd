/*
 * Turns values into little-endian bytes and back over one buffer and one position. The writers end
 * in write, which overwrites or extends at the position; the readers end in read or ReadRaw, which
 * check the bytes left before they move. An item is read in two steps: ReadTag first, then the
 * value reader matching the item's kind, or SkipValue for a tag the caller does not know. Both
 * second steps expect the position at the count word.
 */
#include "TaggedStream.h"

#include "kito/ColorNames.h"

#include <QtEndian>
#include <array>
#include <cstring>

namespace model {

QString ColorToText(Color color)
{
    return kito::ColorToText(color);
}

Color TextToColor(const QString& text)
{
    const std::optional<kito::TColor> color = kito::TextToColor(text);
    // An unreadable colour is raised as StreamError, so a loader meets it the same way as data cut
    // short.
    if (!color)
        throw StreamError("'" + text.toStdString() + "' is not a valid colour");
    return *color;
}

void TaggedStream::clear()
{
    m_data.clear();
    m_position = 0;
}

void TaggedStream::skip(qsizetype count)
{
    m_position = std::min(m_position + count, m_data.size());
}

void TaggedStream::write(const void* bytes, qsizetype count)
{
    // setPosition accepts any value; a position beyond the end is pulled back, so the write
    // appends without a gap.
    if (m_position > m_data.size())
        m_position = m_data.size();
    // The part that covers existing bytes replaces them and the rest extends the buffer: with 10
    // bytes, position 8 and count 4, two are replaced by four, and size and position become 12.
    const qsizetype overlap = std::min(count, m_data.size() - m_position);
    m_data.replace(m_position, overlap, static_cast<const char*>(bytes), count);
    m_position += count;
}

void TaggedStream::read(void* bytes, qsizetype count)
{
    // Checked before anything moves, so a failed read leaves both the position and the target
    // untouched.
    if (count < 0 || count > bytesLeft())
        throw StreamError("unexpected end of stored data");
    std::memcpy(bytes, m_data.constData() + m_position, static_cast<size_t>(count));
    m_position += count;
}

void TaggedStream::WriteWord(quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    write(&le, 2);
}

void TaggedStream::WriteSmallInt(qint16 value)
{
    // Keeps the bit pattern: -1 is stored as 0xFFFF, and ReadSmallInt casts it back.
    WriteWord(static_cast<quint16>(value));
}

void TaggedStream::WriteStreamString(const QString& text)
{
    WriteStreamBytes(text.toUtf8());
}

void TaggedStream::WriteStreamBytes(const QByteArray& bytes)
{
    if (bytes.size() > 0xFFFF)
        throw StreamError("a text of " + std::to_string(bytes.size())
                          + " bytes is too long to be stored (at most 65535)");
    WriteWord(static_cast<quint16>(bytes.size()));
    if (!bytes.isEmpty())
        write(bytes.constData(), bytes.size());
}

void TaggedStream::WriteWordItem(quint16 tag, quint16 value)
{
    WriteWord(tag);
    WriteWord(2);
    WriteWord(value);
}

void TaggedStream::WriteSmallIntItem(quint16 tag, qint16 value)
{
    WriteWordItem(tag, static_cast<quint16>(value));
}

void TaggedStream::WriteBooleanItem(quint16 tag, bool value)
{
    WriteWordItem(tag, value ? 1 : 0);
}

void TaggedStream::WriteIntegerItem(quint16 tag, qint32 value)
{
    WriteWord(tag);
    WriteWord(4);
    const qint32 le = qToLittleEndian(value);
    write(&le, 4);
}

void TaggedStream::WriteStringItem(quint16 tag, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // WriteStreamBytes checks this too, but by then the tag would be written and a refusal would
    // leave half an item behind.
    if (bytes.size() > 0xFFFF)
        throw StreamError("a text of " + std::to_string(bytes.size())
                          + " bytes is too long to be stored (at most 65535)");
    WriteWord(tag);
    WriteStreamBytes(bytes);
}

void TaggedStream::WriteColorItem(quint16 tag, Color color)
{
    WriteStringItem(tag, ColorToText(color));
}

void TaggedStream::WriteRaw(const QByteArray& bytes)
{
    // No count goes in front, so whoever reads this back with ReadRaw must know the length.
    write(bytes.constData(), bytes.size());
}

quint16 TaggedStream::ReadTag()
{
    if (bytesLeft() < 2) {
        // Drops a lone trailing byte, so that atEnd holds afterwards.
        m_position = m_data.size();
        return 0;
    }
    return ReadWord();
}

quint16 TaggedStream::ReadWord()
{
    quint16 value = 0;
    read(&value, 2);
    return qFromLittleEndian(value);
}

qint16 TaggedStream::ReadSmallInt()
{
    quint16 value = 0;
    read(&value, 2);
    return static_cast<qint16>(qFromLittleEndian(value));
}

qint32 TaggedStream::ReadInteger()
{
    qint32 value = 0;
    read(&value, 4);
    return qFromLittleEndian(value);
}

QString TaggedStream::ReadStreamString()
{
    return QString::fromUtf8(ReadStreamBytes());
}

QByteArray TaggedStream::ReadStreamBytes()
{
    const quint16 length = ReadWord();
    return ReadRaw(length);
}

QByteArray TaggedStream::ReadRaw(qsizetype count)
{
    if (count < 0 || count > bytesLeft())
        throw StreamError("unexpected end of stored data");
    QByteArray bytes = m_data.mid(m_position, count);
    m_position += count;
    return bytes;
}

quint16 TaggedStream::ReadWordValue()
{
    // The count is read only to get past it: the value is two bytes wide here, so the tag must
    // belong to a word item.
    ReadSmallInt(); // the count word
    return static_cast<quint16>(ReadSmallInt());
}

qint16 TaggedStream::ReadSmallIntValue()
{
    ReadSmallInt();
    return ReadSmallInt();
}

bool TaggedStream::ReadBooleanValue()
{
    // Only the low byte decides: 0x0001 is true, 0x0100 is false.
    return (ReadWordValue() & 0xFF) != 0;
}

qint32 TaggedStream::ReadIntegerValue()
{
    ReadSmallInt();
    return ReadInteger();
}

QString TaggedStream::ReadStringValue()
{
    // The item's count word doubles as the string's length prefix, so an item's value reads like a
    // bare string.
    return ReadStreamString();
}

Color TaggedStream::ReadColorValue()
{
    return TextToColor(ReadStreamString());
}

void TaggedStream::RequireEntries(qsizetype count, qsizetype minimumEntrySize) const
{
    // A minimum size of 0 counts as 1, so the count stays bounded by the bytes left. Five entries
    // of 4 bytes need 20, and with 18 left this throws.
    if (count < 0 || count * std::max<qsizetype>(minimumEntrySize, 1) > bytesLeft())
        throw StreamError("a stored count of " + std::to_string(count) + " entries does not fit the "
                          + std::to_string(bytesLeft()) + " bytes left");
}

quint16 TaggedStream::ReadCount(qsizetype minimumEntrySize)
{
    const quint16 count = ReadWord();
    RequireEntries(count, minimumEntrySize);
    return count;
}

quint16 TaggedStream::ReadCountValue(qsizetype minimumEntrySize)
{
    const quint16 count = ReadWordValue();
    RequireEntries(count, minimumEntrySize);
    return count;
}

void TaggedStream::SkipValue()
{
    const quint16 count = ReadWord();
    // skip alone would stop quietly at the end and hide a cut-off item.
    if (count > bytesLeft())
        throw StreamError("an item of " + std::to_string(count) + " bytes runs past the end of stored data");
    skip(count);
}

} // namespace model
