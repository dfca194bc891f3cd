#pragma once
// A read-only dataset over the rows a result model holds (those fetched so far, edits shown as
// edited), in the model's order or in an order given (a grid's sort and filter), with typed values: the data grid's rows for the export writers.
// Integers stay 64-bit, exact numbers decimal text, timestamps keep their time to the
// millisecond. The model must outlive the dataset; owner (UI) thread only.
#include "ReadOnlyDataset.h"

#include <QPointer>

namespace data {

class ResultModel;

class ResultModelDataset : public ReadOnlyDataset {
    Q_OBJECT
public:
    explicit ResultModelDataset(const ResultModel& model, QObject* parent = nullptr);

    // The model's rows to give, in this order (the rows a grid shows, as it shows them); every
    // row in the model's order when never set. Before Open.
    void SetRows(QList<int> rows) { m_rows = std::move(rows); m_ordered = true; }
    void Open();
    void Close();
    // 0-based row of the model; -1 when closed or empty.
    int RecNo() const { return Active() && !m_eof ? modelRow() : -1; }

    bool Bof() const override { return m_bof; }
    bool Eof() const override { return m_eof; }
    void First() override;
    void Prior() override;
    void Next() override;
    void Last() override;
    void Refresh() override;
    QVariant FieldValue(int index) const override;
    // Times and timestamps as their exact text; the text of a NONE column that the connection's
    // set does not read back as its bytes. The grid holds no BLOB contents, only their ids: a
    // BLOB field's value throws ExportError rather than stand for its content.
    QVariant ExactValue(int index) const override;
    // The grid's text of the cell (numbers in the user's number form, dates in the grid's masks).
    QString FieldDisplayText(int index) const override;

private:
    void moveTo(int position);
    int rowCount() const;
    int modelRow() const { return m_ordered ? m_rows.value(m_position, -1) : m_position; }

    const ResultModel& m_model;
    QList<int> m_rows;
    bool m_ordered = false;
    int m_position = 0;
    bool m_bof = true;
    bool m_eof = true;
};

} // namespace data
