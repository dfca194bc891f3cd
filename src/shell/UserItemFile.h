#pragma once
// The texts of the user items in "Orvandale.prv" in the data folder. The file has no header;
// records are only ever appended, little-endian: u8 live (1 current, 0 replaced by a later
// record), u16 id of the item's database (0xFFFF for none), i32 byte count, the UTF-8 text.
// Nodes of the Project tree refer to a record by its byte offset. Reads never leave the file:
// a negative or out-of-range offset, or a length past the end, reads as an empty text.
#include <QByteArray>
#include <QString>
#include <optional>

namespace shell {

struct UserItemRecord {
    bool live = true;
    quint16 databaseId = 0xFFFF;
    QByteArray text; // UTF-8

    bool operator==(const UserItemRecord&) const = default;
};

class UserItemFile {
public:
    static constexpr quint16 NoDatabase = 0xFFFF;
    static constexpr qsizetype HeaderSize = 7; // live, database id, length

    explicit UserItemFile(const QString& folder);

    QString path() const { return m_path; }

    // The record's bytes at the end of a file.
    static QByteArray encode(const UserItemRecord& record);
    // The whole record at `offset` of `bytes`, or nothing when it does not lie inside them.
    static std::optional<UserItemRecord> decode(const QByteArray& bytes, qint64 offset);

    // The record at `offset`, or nothing when the file or the record is not there.
    std::optional<UserItemRecord> readRecord(qint64 offset) const;
    // The item's text; empty for an offset that leads to no whole record.
    QString readText(qint64 offset) const;

    // Appends a live record, creating the file when it is missing, and answers its offset.
    std::optional<qint32> store(const QString& text, quint16 databaseId);
    // Appends the new text first; only then is the old record (when it lies inside the file)
    // marked replaced. Answers the new record's offset.
    std::optional<qint32> replace(qint64 oldOffset, const QString& text, quint16 databaseId);

    QString errorText() const { return m_error; }

private:
    bool markReplaced(qint64 offset);

    QString m_path;
    QString m_error;
};

} // namespace shell
