#pragma once
// A forward-only, read-only dataset over a prepared SELECT: Open executes it and reads the first
// row; Next reads the next one and drops the last, so memory stays bounded whatever the number
// of rows. First after the first row runs the statement again (a second pass reads the rows
// anew); Prior throws. Values come typed from the statement: BIGINT as 64-bit, NUMERIC and
// DECIMAL as exact decimal text, BOOLEAN as bool. The statement, its attachment and its
// transaction must outlive the dataset; one thread.
#include "ReadOnlyDataset.h"

namespace fb {
class Statement;
}

namespace data {

class StatementDataset : public ReadOnlyDataset {
    Q_OBJECT
public:
    explicit StatementDataset(fb::Statement& statement, QObject* parent = nullptr);
    ~StatementDataset() override;

    void Open();
    void Close();
    // 1-based number of the current row; 0 when closed or empty.
    qint64 RecNo() const { return Eof() && m_recordNumber == 0 ? 0 : m_recordNumber; }

    bool Bof() const override { return m_bof; }
    bool Eof() const override { return m_eof; }
    void First() override;
    void Prior() override;
    void Next() override;
    // Reads to the end; the rows read are gone.
    void Last() override;
    void Refresh() override;
    QVariant FieldValue(int index) const override;
    // Times and timestamps as exact text, OCTETS text as bytes ("HH:MM:SS.ffff", "YYYY-MM-DD HH:MM:SS.ffff"),
    // and as bytes too the text of a NONE column that the connection's set does not read back.
    QVariant ExactValue(int index) const override;

private:
    void run();

    fb::Statement& m_statement;
    qint64 m_recordNumber = 0;
    bool m_bof = true;
    bool m_eof = true;
};

} // namespace data
