#pragma once
// A cursor over one dBase table: open and close, moving over the records, reading field values
// lazily into a record buffer, and editing, inserting, appending and deleting records. Text is
// decoded in the code page the file names in its header, otherwise in the default character set;
// in a set without a conversion (NONE) it stays bytes.
// One thread uses a dataset at a time.
#include "core/DBFDescriptor.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace converter {

class TDBFDatabase;
class TRecordSet;

enum class DatasetState { Inactive, Browse, Edit, Insert };

class TDBFDataset {
public:
    TDBFDataset();
    ~TDBFDataset();
    TDBFDataset(const TDBFDataset&) = delete;
    TDBFDataset& operator=(const TDBFDataset&) = delete;

    TDBFDatabase* database() const { return m_database; }
    void setDatabase(TDBFDatabase* database);
    QString tableName() const { return m_tableName; }
    // Closes an open dataset first.
    void setTableName(const QString& name);
    // The Firebird name of the character set used when the file names none ("WIN1251").
    void setDefaultCharset(const QString& charset) { m_defaultCharset = charset; }
    // The character set the open table's text is read in.
    QString charset() const { return m_charset; }
    // Why the open table's text cannot be read ("names the code page mark 0x42, which ..."):
    // its header names a code page that is not known or not readable here. Empty otherwise.
    QString charsetProblem() const { return m_charsetProblem; }

    void open();
    void close();
    bool isActive() const { return m_state != DatasetState::Inactive; }
    DatasetState state() const { return m_state; }

    int fieldCount() const;
    const DBFDescriptor& field(int index) const;
    int fieldIndex(const QString& name) const;

    // Moving posts the current record's pending changes first. Each returns whether a record is
    // current afterwards.
    bool first();
    bool last();
    bool next();
    bool prior();
    bool eof() const;
    bool bof() const;
    // 1-based; 0 when no record is current.
    int recNo() const;
    void setRecNo(int number);
    int recordCount() const;
    // Bookmarks are record numbers.
    int bookmark() const { return recNo(); }
    void gotoBookmark(int bookmark) { setRecNo(bookmark); }

    // The value of a field of the current record: C and M as text, N and F as the exact decimal
    // text the file holds ("-12.50"; QVariant reads it as a double too), D as a date, L as a
    // boolean, B as bytes. Null for a field left unset (a blank number, date or logical, "?", a
    // memo without a block), without a record, and for fields of a new record not set yet. Text
    // that is no value of its field's kind, or no text in the table's code page, throws.
    QVariant value(int field);
    // The current record is marked deleted ("*").
    bool isDeleted() const;

    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    // Only while editing or inserting.
    void setValue(int field, const QVariant& value);
    // Puts the dataset into edit mode when it browses a record, then stores the text.
    void setFieldText(int field, const QString& text);

    TRecordSet* recordSet() const { return m_records.get(); }

private:
    struct Slot {
        bool loaded = false;
        bool changed = false;
        QVariant value;
    };
    void requireActive() const;
    void checkBrowseMode();
    void fetch();
    QVariant load(int field);
    QByteArray encode(const QVariant& text) const;
    QVariant decode(const QByteArray& bytes, const DBFDescriptor& field) const;
    QByteArray formatChanged(int field, int record);

    TDBFDatabase* m_database = nullptr;
    QString m_tableName;
    QString m_defaultCharset = QStringLiteral("WIN1251");
    QString m_charset;
    QString m_charsetProblem;
    std::unique_ptr<TRecordSet> m_records;
    DatasetState m_state = DatasetState::Inactive;
    QList<Slot> m_buffer;
};

} // namespace converter
