/*
 * Reads and writes a little-endian file of numbered texts and serves lookups from a copy held in
 * memory. A lookup goes from the message number through the offset table to a record, with bounds
 * checked at both steps, and falls back to the caller's default. Writing builds the whole file in
 * memory, saves it and loads it again through open. The free functions use one shared MessageFile
 * and also remember the defaults they were given, apart from the file's texts.
 */
#include "MessageFile.h"

#include "kito/SafeSaveFile.h"

#include <QFile>
#include <QVariant>
#include <QtEndian>

namespace shell {

namespace {

// The header is "JX", a u16 count at 2, two u32 values at 4 and 8 that WriteLanguageFile sets to
// the total size, and the charset byte twice, at 12 and 13. The table of u32 offsets starts right
// behind it.
constexpr qsizetype HeaderSize = 14;
constexpr qsizetype RecordHeaderSize = 6; // u32 id, u16 length

void appendU16(QByteArray& bytes, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&le), 2);
}

void appendU32(QByteArray& bytes, quint32 value)
{
    const quint32 le = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&le), 4);
}

void putU32(QByteArray& bytes, qsizetype position, quint32 value)
{
    qToLittleEndian(value, bytes.data() + position);
}

QByteArray header(quint16 count, quint8 charset)
{
    QByteArray bytes("JX");
    appendU16(bytes, count);
    appendU32(bytes, quint32(HeaderSize));
    appendU32(bytes, quint32(HeaderSize));
    bytes.append(char(charset));
    bytes.append(char(charset));
    return bytes;
}

} // namespace

bool MessageFile::open(const QString& path)
{
    // Closing first means a failed open leaves no file loaded, not the previous one.
    close();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (data.size() < HeaderSize || !data.startsWith("JX"))
        return false;
    m_data = data;
    m_path = path;
    m_open = true;
    return true;
}

void MessageFile::close()
{
    m_data.clear();
    m_path.clear();
    m_open = false;
}

// Neither this nor readU32 checks bounds; callers must first make sure that the bytes lie inside
// m_data.
quint16 MessageFile::readU16(qsizetype position) const
{
    return qFromLittleEndian<quint16>(m_data.constData() + position);
}

quint32 MessageFile::readU32(qsizetype position) const
{
    return qFromLittleEndian<quint32>(m_data.constData() + position);
}

int MessageFile::messageCount() const
{
    return m_open ? readU16(2) : 0;
}

quint32 MessageFile::GetMessageOffset(int number) const
{
    // Numbers at or beyond the count have no entry: the bytes behind the table are records.
    if (!m_open || number < 0 || number >= messageCount())
        return 0;
    const qsizetype entry = HeaderSize + 4 * qsizetype(number);
    if (entry + 4 > m_data.size())
        return 0;
    return readU32(entry);
}

std::optional<MessageFile::Message> MessageFile::readRecord(int number) const
{
    const qsizetype offset = GetMessageOffset(number);
    // Records follow the offset table; an offset into the header or the table is damage.
    const qsizetype recordsStart = HeaderSize + 4 * qsizetype(messageCount());
    // With two messages, records start at 14 + 2 * 4 = 22. The 0 that GetMessageOffset returns for
    // a missing entry fails the same test, also when no file is open, so the length is read only
    // from a complete record header.
    if (offset < recordsStart || offset + RecordHeaderSize > m_data.size())
        return std::nullopt;
    const qsizetype length = readU16(offset + 4);
    if (offset + RecordHeaderSize + length > m_data.size())
        return std::nullopt;
    return Message{readU32(offset), QString::fromUtf8(m_data.constData() + offset + RecordHeaderSize, length)};
}

QString MessageFile::GetMessageText(int number, const QString& defaultText) const
{
    const std::optional<Message> message = readRecord(number);
    return !message || message->text.trimmed().isEmpty() ? defaultText : message->text;
}

std::vector<MessageFile::Message> MessageFile::ReadMessages() const
{
    std::vector<Message> messages;
    const int count = messageCount();
    messages.reserve(size_t(count));
    for (int number = 0; number < count; ++number)
        messages.push_back(readRecord(number).value_or(Message{}));
    return messages;
}

int MessageFile::GetMessageFileCharset() const
{
    // The cast keeps bytes above 127 positive where char is signed: 204 would otherwise come back
    // as -52.
    return m_open ? quint8(m_data.at(12)) : 1;
}

bool MessageFile::CreateLanguageFile(const QString& path)
{
    return WriteLanguageFile(path, 0, {});
}

bool MessageFile::WriteLanguageFile(const QString& path, quint8 charset,
                                    const std::vector<Message>& messages)
{
    m_error.clear();
    if (messages.size() > 0xFFFF) {
        m_error = QStringLiteral("A message file holds at most 65535 messages.");
        return false;
    }
    QByteArray bytes = header(quint16(messages.size()), charset);
    // The table is reserved at full size before any record is added, so record positions are final
    // once taken. For the texts "Open" and "", the records start at 22 and 32 and the file ends at
    // 38.
    bytes.append(QByteArray(4 * qsizetype(messages.size()), '\0'));
    for (size_t i = 0; i < messages.size(); ++i) {
        const QByteArray text = messages[i].text.trimmed().toUtf8();
        // The limit applies to UTF-8 bytes, not characters, because the length field is a u16.
        if (text.size() > 0xFFFF) {
            m_error = QStringLiteral("Message %1 is longer than 65535 bytes.").arg(i);
            return false;
        }
        putU32(bytes, HeaderSize + 4 * qsizetype(i), quint32(bytes.size()));
        appendU32(bytes, messages[i].id);
        appendU16(bytes, quint16(text.size()));
        bytes.append(text);
    }
    putU32(bytes, 4, quint32(bytes.size()));
    putU32(bytes, 8, quint32(bytes.size()));

    // The target is opened only after all messages have been checked and encoded, so a text that
    // is too long leaves it untouched.
    kito::SafeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        m_error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return open(path);
}

MessageFile& GlobalMessageFile()
{
    static MessageFile file;
    return file;
}

namespace {

std::map<int, QString>& builtInTexts()
{
    static std::map<int, QString> texts;
    return texts;
}

} // namespace

// Records usable defaults for numbers 0 to 65534. A later, different default for the same number
// does not replace the recorded one, but that call still gets its own default back when the file
// has no text.
QString GetMessageText(int number, const QString& defaultText)
{
    // Message numbers fit the file's 16-bit count.
    if (number >= 0 && number < 0xFFFF && !defaultText.trimmed().isEmpty())
        builtInTexts().try_emplace(number, defaultText);
    return GlobalMessageFile().GetMessageText(number, defaultText);
}

const std::map<int, QString>& BuiltInMessageTexts()
{
    return builtInTexts();
}

int GetMessageFileCharset()
{
    return GlobalMessageFile().GetMessageFileCharset();
}

QString LocalizedText(QObject* holder, const char* key, int number, const QString& current)
{
    const QByteArray name = QByteArrayLiteral("orvBuiltIn_") + key;
    QVariant builtIn = holder->property(name.constData());
    // Only the first call may store `current`: later the caption may already show a translation,
    // and storing that would lose the built-in text. An empty caption is still a valid QVariant,
    // so it too is stored once.
    if (!builtIn.isValid()) {
        builtIn = current;
        holder->setProperty(name.constData(), builtIn);
    }
    return GetMessageText(number, builtIn.toString());
}

} // namespace shell
