/*
 * Steps through a buffer of tagged values. Each successful next() copies one value out and moves
 * the position behind it, so item() and value() describe the cluster read last. The two static
 * decoders also serve callers that walk a buffer by themselves.
 */
#include "fb/InfoReader.h"

#include <ibase.h>

namespace fb {

bool InfoReader::next()
{
    if (m_position >= m_buffer.size())
        return false;
    m_item = static_cast<unsigned char>(m_buffer[m_position]);
    if (m_item == isc_info_end)
        return false;
    if (m_item == isc_info_truncated) {
        m_truncated = true;
        return false;
    }
    // The item byte and its length take three bytes: at position 10 of a 12-byte buffer, 13 > 12
    // ends the reading.
    if (m_position + 3 > m_buffer.size())
        return false;
    const auto length = qsizetype(unsignedLittleEndian(m_buffer.constData() + m_position + 1, 2));
    const qsizetype start = m_position + 3;
    if (length > m_buffer.size() - start)
        return false;
    m_value = m_buffer.mid(start, length);
    m_position = start + length;
    return true;
}

quint64 InfoReader::unsignedLittleEndian(const char* data, qsizetype size)
{
    if (size <= 0 || size > 8)
        return 0;
    quint64 value = 0;
    for (qsizetype i = 0; i < size; ++i)
        value |= quint64(static_cast<unsigned char>(data[i])) << (8 * i);
    return value;
}

qint64 InfoReader::littleEndian(const char* data, qsizetype size)
{
    // The bytes FE FF with size 2 assemble to 65534; the top bit of FF is set, so the upper 48
    // bits are filled and the result is -2.
    if (size <= 0 || size > 8)
        return 0;
    quint64 value = 0;
    for (qsizetype i = 0; i < size; ++i)
        value |= quint64(static_cast<unsigned char>(data[i])) << (8 * i);
    // Sign-extend from the top byte, as the server encodes negative numbers.
    if (size < 8 && (static_cast<unsigned char>(data[size - 1]) & 0x80))
        value |= ~quint64(0) << (8 * size);
    return qint64(value);
}

} // namespace fb
