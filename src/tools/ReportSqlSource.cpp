/*
 * Serves a report's datasets from its queries, running a query when its dataset is first asked for
 * and keeping the rows as text. rowCount and moveTo load on demand, but field only reads what is
 * already loaded, so one of them must come first. Problems are gathered as messages and leave the
 * dataset empty or shortened, and the report goes on.
 */
#include "ReportSqlSource.h"

#include "ReportReadErrors.h"

#include "fb/Statement.h"
#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"

namespace tools {

ReportSqlSource::ReportSqlSource(model::CatalogueSession* session, const ReportTemplate& report,
                                 QHash<QString, QString> variables)
    : m_session(session), m_variables(std::move(variables))
{
    for (const ReportQuery& query : report.queries)
        m_queries.insert(query.name, query.sql);
}

QString ReportSqlSource::variable(const QString& name) const
{
    return m_variables.value(name);
}

ReportSqlSource::Dataset* ReportSqlSource::load(const QString& name)
{
    auto found = m_datasets.find(name);
    if (found != m_datasets.end())
        return &found.value();
    // The entry is made before anything can fail, so a failed dataset is found next time: its
    // query is not run again and its message is not repeated.
    Dataset& dataset = m_datasets[name];
    const QString sql = m_queries.value(name).trimmed();
    if (sql.isEmpty()) {
        m_errors << QStringLiteral("The report has no query named %1.").arg(name);
        return &dataset;
    }
    if (!m_session) {
        m_errors << QStringLiteral("%1: no database is connected, so the query reads no rows.").arg(name);
        return &dataset;
    }
    QStringList failures;
    const ReportReadErrors guard(*m_session, failures);
    m_session->read(sql, {}, [&dataset](const model::CatalogueRow& row) {
        const fb::Statement& statement = row.statement();
        // Column names come with the first row, the alias before the name, so a query without rows
        // has none.
        if (dataset.columns.isEmpty()) {
            for (int column = 0; column < statement.columnCount(); ++column) {
                const fb::ColumnInfo& info = statement.column(column);
                dataset.columns << (info.alias.isEmpty() ? info.name : info.alias);
            }
        }
        // Only a row beyond the limit sets the mark, so a result of exactly MaxRows rows gives no
        // message.
        if (int(dataset.rows.size()) >= MaxRows) {
            dataset.truncated = true;
            return;
        }
        QStringList values;
        for (int column = 0; column < statement.columnCount(); ++column)
            values << statement.getString(column).value_or(QString());
        dataset.rows.push_back(values);
    });
    for (const QString& failure : failures)
        m_errors << name + QStringLiteral(": ") + failure;
    if (dataset.truncated)
        m_errors << QStringLiteral("%1: only the first %2 rows are printed.").arg(name).arg(MaxRows);
    return &dataset;
}

int ReportSqlSource::rowCount(const QString& dataset)
{
    return int(load(dataset)->rows.size());
}

void ReportSqlSource::moveTo(const QString& dataset, int row)
{
    load(dataset)->current = row;
}

QString ReportSqlSource::field(const QString& dataset, const QString& field) const
{
    const auto found = m_datasets.find(dataset);
    if (found == m_datasets.end())
        return {};
    const Dataset& data = found.value();
    // An exact match wins over one that ignores case. With columns "Id" and "ID", "ID" finds the
    // second and "id" the first.
    qsizetype column = data.columns.indexOf(field);
    for (qsizetype i = 0; column < 0 && i < data.columns.size(); ++i) {
        if (data.columns[i].compare(field, Qt::CaseInsensitive) == 0)
            column = i;
    }
    if (column < 0 || data.current < 0 || data.current >= int(data.rows.size()))
        return {};
    return data.rows[size_t(data.current)].value(column);
}

} // namespace tools
