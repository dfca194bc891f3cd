#pragma once
// One open dBase table file and its memo file. Reads and writes go to the file at once, by
// position; the files are held with an exclusive lock, so no second open of the same table, in
// this process or another, succeeds while this one lives. Lengths stored in the files are never
// trusted past their ends: a damaged file raises a clear error.
#include "core/DBFDescriptor.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <memory>

namespace fb {
class TextCodec;
}

namespace converter {

enum class MemoKind { None, DBaseIII, DBaseIV, FoxPro };

class TRecordSet {
public:
    // Opens the table and its memo file; the current record is the first.
    explicit TRecordSet(const QString& path);
    ~TRecordSet();
    TRecordSet(const TRecordSet&) = delete;
    TRecordSet& operator=(const TRecordSet&) = delete;

    void close();
    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_path; }

    quint8 version() const { return m_version; }
    // The code page mark of byte 29 (0 when the file names none).
    quint8 languageDriver() const { return m_languageDriver; }
    int headerLength() const { return m_headerLength; }
    int recordLength() const { return m_recordLength; }
    MemoKind memoKind() const { return m_memoKind; }
    QString memoPath() const { return m_memo ? m_memo->fileName() : QString(); }

    int fieldCount() const { return int(m_fields.size()); }
    const DBFDescriptor& descriptor(int index) const { return m_fields.at(index); }
    const QList<DBFDescriptor>& descriptors() const { return m_fields; }
    // Field names are read as Latin-1 until the table's code page is known.
    void decodeFieldNames(const fb::TextCodec& codec);

    // The current record: -1 stands before the first, recordCount() after the last.
    int recordCount() const { return m_recordCount; }
    // The record count the header held when the file was opened; more than recordCount() when
    // the file ends before the records it counts.
    quint32 headerRecordCount() const { return m_headerRecordCount; }
    int recordIndex() const { return m_index; }
    int recordNumber() const { return m_index + 1; }
    bool atEnd() const { return m_index >= m_recordCount; }
    bool beforeStart() const { return m_index < 0; }
    void moveNext();
    void movePrior();
    void moveToStart() { m_index = -1; }
    void moveToEnd() { m_index = m_recordCount; }
    void setRecordIndex(int index) { m_index = index; }

    // The raw bytes of one field; empty when closed or out of range.
    QByteArray readFieldText(int field, int record);
    // The deletion flag of a record is "*".
    bool isDeleted(int record);
    // Writes the record image (record length - 1 bytes) after the deletion flag.
    void writeRecord(const QByteArray& image, int record);
    // The record's bytes after the deletion flag, as the file holds them now.
    QByteArray readRecordImage(int record);

    void appendBlank();
    void insertBlank();
    void deleteCurrent();

    qint64 memoLength(quint32 block);
    QByteArray readMemo(quint32 block);
    // Writes memo data of the field of a record at a position inside its memo and returns the
    // block the memo now starts at; an empty text takes a block too. Only .dbt files are written.
    quint32 writeMemo(int field, int record, qint64 position, const QByteArray& data);
    // Leaves the field without a block, which reads as NULL.
    void clearMemo(int field, int record);

private:
    void readHeader();
    QByteArray blankRecord() const;
    void openMemo();
    qint64 recordStart(int record) const;
    QByteArray readAt(QFile& file, qint64 offset, qint64 count);
    void writeAt(QFile& file, qint64 offset, const QByteArray& bytes);
    void writeCount();
    void truncateAfterRecords();
    int memoBlockSize() const;
    [[noreturn]] void corrupted() const;

    QString m_path;
    QFile m_file;
    std::unique_ptr<QFile> m_memo;
    MemoKind m_memoKind = MemoKind::None;
    quint32 m_memoNextFree = 0;
    int m_memoBlockSize = 512;
    quint8 m_version = 0;
    quint8 m_languageDriver = 0;
    quint32 m_headerRecordCount = 0;
    int m_recordCount = 0;
    int m_headerLength = 0;
    int m_recordLength = 0;
    QList<DBFDescriptor> m_fields;
    int m_index = 0;
};

} // namespace converter
