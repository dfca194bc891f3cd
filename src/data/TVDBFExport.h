#pragma once
// Writes a dataset as a dBase table (".dbf") in a single-byte code page that its language-driver
// byte names. Every value goes in whole or the export stops: numbers get fields as wide as their
// column's precision (a double its shortest exact text, at most 20 characters), dates yyyymmdd,
// times and timestamps as text with every digit, texts longer than a character field (and text
// and binary BLOBs) in a memo file beside the table (".fpt", FoxPro layout, which holds any
// bytes). A value the code page cannot write, or a number wider than its field, stops the export
// with a message naming the record and the field. The table and its memo file are put in place
// together, only when the export is complete.
#include "TVExport.h"

#include "SingleByteCodePage.h"

#include <QDate>

namespace data {

struct TDBFField {
    QByteArray name;        // upper case, at most 10 bytes, distinct within the table
    char type = 'C';        // C, N, L, D or M
    int length = 0;
    int decimals = 0;
    int offset = 0;         // bytes of the fields before it
    kito::TkitoField* field = nullptr;
};

// The table file: field descriptors, the header, records and the record count. The layout is
// checked when it is made, before any output exists.
class TDBF {
public:
    // Throws ExportError when the records or the header would not fit their 16-bit lengths.
    TDBF(QList<TDBFField> fields, int languageDriver);
    void Attach(TVExportStream& output) { m_output = &output; }

    const QList<TDBFField>& Fields() const { return m_fields; }
    int RecordLength() const { return m_recordLength; }
    int HeaderLength() const { return 32 * int(m_fields.size()) + 33; }
    qint64 RecordCount() const { return m_records; }
    bool HasMemo() const;

    void WriteHeader(const QDate& date);
    // One record of RecordLength bytes, deletion flag included.
    void WriteRecord(const QByteArray& record);
    // Writes the record count into the header.
    void UpdateCount();
    // The end-of-file byte of a complete table.
    void WriteEnd();

    // The descriptor of a field, with its name made distinct from those already taken.
    static TDBFField Descriptor(kito::TkitoField& field, const SingleByteCodePage& codePage, QList<QByteArray>& taken);
    // The language-driver byte that names the code page to readers; 0 when there is none.
    static int LanguageDriver(int codePageNumber);

    static constexpr int MaxCharacterLength = 254;
    static constexpr int MaxNumberLength = 20;

private:
    TVExportStream* m_output = nullptr;
    QList<TDBFField> m_fields;
    int m_languageDriver;
    int m_recordLength = 1;
    qint64 m_records = 0;
};

// The memo file of a table (FoxPro layout): a 512-byte header naming the next free block and
// the block size, then each memo in whole blocks: its type (1 text, 2 bytes), its length and
// its bytes, big-endian numbers.
class TDBFMemo {
public:
    static constexpr int BlockSize = 64;
    enum class Kind { Text = 1, Bytes = 2 };

    explicit TDBFMemo(TVExportStream& output);
    // Writes the memo; answers its block number.
    qint64 Write(Kind kind, const QByteArray& bytes);
    // Writes the next free block into the header.
    void Finish();

private:
    TVExportStream& m_output;
    qint64 m_nextBlock;
};

class TVDBFExport : public TVExport {
public:
    TVDBFExport();
    ~TVDBFExport() override;

    // The date written into the header; today unless set.
    void SetExportDate(const QDate& date) { m_exportDate = date; }
    // The memo file written beside the table ("rows.dbf" → "rows.fpt").
    static QString MemoFileName(const QString& tableFileName);

protected:
    bool Write() override;

private:
    QByteArray recordBytes(const TDBF& table, qint64 recordNumber);
    void writeValue(const TDBFField& descriptor, char* target, qint64 recordNumber);
    QByteArray encoded(const TDBFField& descriptor, const QString& text, qint64 recordNumber) const;
    [[noreturn]] void refuse(const TDBFField& descriptor, qint64 recordNumber, const QString& why) const;

    QDate m_exportDate;
    SingleByteCodePage m_codePage;
    std::unique_ptr<TVExportStream> m_memoOutput;
    std::unique_ptr<TDBFMemo> m_memo;
};

} // namespace data
