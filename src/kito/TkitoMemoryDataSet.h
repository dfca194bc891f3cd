#pragma once
// A dataset over rows held in memory, for tests and small lists. Positions follow the usual
// begin and end marks: First sets Bof, Last sets Eof, Next on the last record sets Eof and
// stays, Prior on the first sets Bof. BeforePost may refuse a record by throwing.
#include "TkitoDataSet.h"

namespace kito {

class TkitoMemoryDataSet : public TkitoDataSet {
    Q_OBJECT
public:
    explicit TkitoMemoryDataSet(const QList<TkitoFieldDef>& fields, QObject* parent = nullptr);

    // Appends a stored record (values by field index; missing ones are NULL).
    void AppendRecord(const QList<QVariant>& values);
    void Open();
    void Close();
    void SetReadOnly(bool readOnly);
    int RecordCount() const { return int(m_rows.size()); }
    // 0-based; -1 when empty or closed.
    int RecNo() const { return Active() && !m_rows.isEmpty() ? m_current : -1; }
    QVariant StoredValue(int record, int field) const;

    // Runs before a record is stored, with the values to store; throwing refuses them.
    std::function<void(const QList<QVariant>& values)> BeforePost;

    bool Bof() const override { return m_bof; }
    bool Eof() const override { return m_eof; }
    bool CanModify() const override { return Active() && !m_readOnly; }
    void First() override;
    void Prior() override;
    void Next() override;
    void Last() override;
    void Insert() override;
    void Delete() override;
    void Edit() override;
    void Post() override;
    void Cancel() override;
    void Refresh() override;
    QVariant FieldValue(int index) const override;
    void SetFieldValue(int index, const QVariant& value) override;

private:
    void checkBrowsing(const char* action) const;
    // Ends editing the way Post does before a move.
    void leaveEditing();
    void moved();

    QList<QList<QVariant>> m_rows;
    QList<QVariant> m_buffer;
    int m_current = 0;
    int m_insertAt = -1;
    bool m_modified = false;
    bool m_bof = true;
    bool m_eof = true;
    bool m_readOnly = false;
};

} // namespace kito
