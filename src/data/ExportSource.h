#pragma once
// What an export dialog exports: a grid's query, read again to its end on the grid's background
// connection with the grid's order and filters, or a dataset at hand (a list's rows, a
// procedure's results), copied when the export starts. Plain value; UI thread.
#include "ExportRows.h"

#include <QPointer>
#include <memory>

namespace model {
class BackgroundConnection;
}

namespace data {

class ExportRun;

class ExportSource {
public:
    ExportSource() = default;
    static ExportSource Query(model::BackgroundConnection* connection, ExportQuery query);
    // Not owned: it must stay open while the dialog lives.
    static ExportSource Dataset(kito::TkitoDataSet* dataset);

    bool IsValid() const;
    bool IsQuery() const { return !m_dataset && m_isQuery; }
    // The fields the rows have, in order.
    QList<kito::TkitoFieldDef> Fields() const;
    // The result columns behind the fields (a query's), empty for a dataset.
    QList<fb::ColumnInfo> Columns() const;
    const ExportQuery& QueryOf() const { return m_query; }
    model::BackgroundConnection* Connection() const;

    // A run over the rows; the contents of the BLOB fields among `chosenFields` (by name,
    // ignoring case) come with them. Throws ExportError when the source is gone.
    std::unique_ptr<ExportRun> MakeRun(const QStringList& chosenFields, QObject* parent = nullptr) const;

private:
    bool m_isQuery = false;
    QPointer<model::BackgroundConnection> m_connection;
    ExportQuery m_query;
    QPointer<kito::TkitoDataSet> m_dataset;
};

} // namespace data
