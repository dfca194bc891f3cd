#pragma once
// Writes a dataset as a dBase III table (".dbf", no memo file) in a single-byte code page that
// its language-driver byte names. Every record is exactly the record length: a value that does
// not convert leaves blanks, an exported BLOB fills its character field (text cut, binary as
// blanks), and a number wider than its field stops the export with an error naming field and
// record. Numbers are written from the typed value in the C locale, dates as yyyymmdd. The
// record count in the header matches the records written, also after a stop or an error; only
// a complete file ends with the end-of-file byte.
#include "TVExport.h"

#include "SingleByteCodePage.h"

#include <QDate>

namespace data {

struct TDBFField {
    QByteArray name;        // upper case, at most 10 bytes, distinct within the table
    char type = 'C';        // C, N, L or D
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

private:
    TVExportStream* m_output = nullptr;
    QList<TDBFField> m_fields;
    int m_languageDriver;
    int m_recordLength = 1;
    qint64 m_records = 0;
};

class TVDBFExport : public TVExport {
public:
    TVDBFExport();
    ~TVDBFExport() override;

    // The date written into the header; today unless set.
    void SetExportDate(const QDate& date) { m_exportDate = date; }

    bool Execute() override;

private:
    QByteArray recordBytes(const TDBF& table, qint64 recordNumber) const;
    void writeValue(const TDBFField& descriptor, char* target, qint64 recordNumber) const;

    QDate m_exportDate;
    SingleByteCodePage m_codePage;
};

} // namespace data
