#pragma once
// What an export dialog exports: a grid's query, read again to its end on the grid's background
// connection with the grid's order and filters, or a dataset at hand (a list's rows, a
// procedure's results), copied when the export starts. Plain value; UI thread.
#include "ExportRows.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace model {
class BackgroundConnection;
}

namespace data {

class ExportRun;

class ExportSource {
public:
    ExportSource() = default;
    // `current`, when given, says the grid's query at the moment a run starts (its filters and
    // order then), or nothing once the grid is gone; the query given is the one the dialog opened
    // with, whose columns the run's fields are.
    static ExportSource Query(model::BackgroundConnection* connection, ExportQuery query,
                              std::function<std::optional<ExportQuery>()> current = {});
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

    // A run over the rows, with the grid's filters and order as they are now; the contents of
    // the BLOB fields among `chosenFields` (by name, ignoring case) come with them. Throws
    // ExportError when the source is gone or the grid shows another statement.
    std::unique_ptr<ExportRun> MakeRun(const QStringList& chosenFields, QObject* parent = nullptr) const;

private:
    ExportQuery queryNow() const;

    bool m_isQuery = false;
    QPointer<model::BackgroundConnection> m_connection;
    ExportQuery m_query;
    std::function<std::optional<ExportQuery>()> m_current;
    QPointer<kito::TkitoDataSet> m_dataset;
};

} // namespace data
