/*
 * Stores texts as records appended to one file and finds them again by byte offset. A record is a
 * live flag of one byte, a database id of two, a text length of four and then the UTF-8 text, with
 * the numbers little-endian. Replacing a text appends a new record and clears the old one's flag,
 * so existing offsets stay valid and the file grows.
 */
#include "UserItemFile.h"

#include "kito/SafeSaveFile.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QtEndian>

#include <limits>

namespace shell {

UserItemFile::UserItemFile(const QString& folder)
    : m_path(QDir(folder).filePath(QStringLiteral("Orvandale.prv")))
{
}

// The text "Hi" for database 5 becomes the bytes 01 05 00 02 00 00 00 48 69.
QByteArray UserItemFile::encode(const UserItemRecord& record)
{
    QByteArray out;
    out.reserve(HeaderSize + record.text.size());
    out.append(char(record.live ? 1 : 0));
    char bytes[4];
    qToLittleEndian(record.databaseId, bytes);
    out.append(bytes, 2);
    qToLittleEndian(qint32(record.text.size()), bytes);
    out.append(bytes, 4);
    out.append(record.text);
    return out;
}

std::optional<UserItemRecord> UserItemFile::decode(const QByteArray& bytes, qint64 offset)
{
    if (offset < 0 || offset > bytes.size() - HeaderSize)
        return std::nullopt;
    const char* data = bytes.constData() + offset;
    const qint32 length = qFromLittleEndian<qint32>(data + 3);
    // The length is compared with what is left after the header, by subtraction, so a huge damaged
    // length cannot overflow a sum.
    if (length < 0 || length > bytes.size() - offset - HeaderSize)
        return std::nullopt;
    return UserItemRecord{.live = data[0] != 0,
                          .databaseId = qFromLittleEndian<quint16>(data + 1),
                          .text = QByteArray(data + HeaderSize, length)};
}

std::optional<UserItemRecord> UserItemFile::readRecord(qint64 offset) const
{
    QFile file(m_path);
    if (offset < 0 || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    if (offset > size - HeaderSize || !file.seek(offset))
        return std::nullopt;
    QByteArray header = file.read(HeaderSize);
    if (header.size() != HeaderSize)
        return std::nullopt;
    const qint32 length = qFromLittleEndian<qint32>(header.constData() + 3);
    // Checked before the text is read, so a damaged length does not ask for more than the file
    // holds.
    if (length < 0 || length > size - offset - HeaderSize)
        return std::nullopt;
    const QByteArray text = file.read(length);
    if (text.size() != length)
        return std::nullopt;
    return decode(header + text, 0);
}

// An unreadable record and an empty text both give an empty string. The live flag is not looked
// at, so a replaced record's text can still be read.
QString UserItemFile::readText(qint64 offset) const
{
    const std::optional<UserItemRecord> record = readRecord(offset);
    return record ? QString::fromUtf8(record->text) : QString();
}

std::optional<qint32> UserItemFile::store(const QString& text, quint16 databaseId)
{
    m_error.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadWrite)) {
        m_error = QObject::tr("Cannot open %1: %2").arg(m_path, file.errorString());
        return std::nullopt;
    }
    const qint64 offset = file.size();
    const QByteArray record = encode({.live = true, .databaseId = databaseId, .text = text.toUtf8()});
    // Offsets are handed out as 32-bit numbers, so the end of the new record must fit in that
    // range too.
    if (offset + record.size() > std::numeric_limits<qint32>::max()) {
        m_error = QObject::tr("%1 is full; pack it before storing more items.").arg(m_path);
        return std::nullopt;
    }
    // The flush brings out a failure of the buffered write here, before the offset is given to the
    // caller.
    if (!file.seek(offset) || file.write(record) != record.size() || !file.flush()) {
        m_error = QObject::tr("Cannot write %1: %2").arg(m_path, kito::WriteFailureReason(file));
        file.resize(offset); // a half-written record would only be dead weight
        return std::nullopt;
    }
    return qint32(offset);
}

std::optional<qint32> UserItemFile::replace(qint64 oldOffset, const QString& text, quint16 databaseId)
{
    // The new text is stored first, so when that fails the old record stays live.
    const std::optional<qint32> offset = store(text, databaseId);
    // An old offset at the end of the file, such as 0 in an empty one, is where the new record
    // lands; without this test the new record would be marked as replaced.
    if (offset && oldOffset != *offset)
        markReplaced(oldOffset);
    return offset;
}

bool UserItemFile::markReplaced(qint64 offset)
{
    // Only the flag of a whole record is touched; an offset leading elsewhere changes nothing.
    if (!readRecord(offset))
        return false;
    QFile file(m_path);
    // ReadWrite keeps the file's contents, where WriteOnly alone would empty it.
    if (!file.open(QIODevice::ReadWrite) || !file.seek(offset))
        return false;
    return file.write("\0", 1) == 1 && file.flush();
}

} // namespace shell
