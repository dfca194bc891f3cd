#pragma once
// Reads the item clusters of an information buffer (database, statement, blob, service): one
// item byte, a 2-byte little-endian length, then the value. Never reads outside the buffer and
// always moves on: a length is unsigned (0 to 65535), and one that reaches past the end of the
// buffer ends the reading, whatever a broken server or a damaged answer holds.
#include <QByteArray>
#include <QString>

namespace fb {

class InfoReader {
public:
    explicit InfoReader(QByteArray buffer) : m_buffer(std::move(buffer)) {}

    // Moves to the next cluster; false at isc_info_end, isc_info_truncated or the buffer's end.
    bool next();
    int item() const { return m_item; }
    QByteArray value() const { return m_value; }
    qint64 integer() const { return littleEndian(m_value.constData(), m_value.size()); }
    bool truncated() const { return m_truncated; }

    // A number the server wrote, sign-extended from its top byte.
    static qint64 littleEndian(const char* data, qsizetype size);
    // A length or count of the buffer's own layout: never negative.
    static quint64 unsignedLittleEndian(const char* data, qsizetype size);

private:
    QByteArray m_buffer;
    qsizetype m_position = 0;
    int m_item = 0;
    QByteArray m_value;
    bool m_truncated = false;
};

} // namespace fb
