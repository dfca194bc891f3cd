#pragma once
// The data of a user report: each dataset a band names is the template's query of that name,
// run on the report's database when the band is first reached and kept for the report (at
// most MaxRows rows). Fields are read by column alias as text; variables are the database,
// the user, the date and the report's name. A query the server refuses prints no rows and is
// kept in errors(). UI thread only.
#include "ReportDataSource.h"
#include "ReportTemplate.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace model {
class CatalogueSession;
}

namespace tools {

class ReportSqlSource : public ReportDataSource {
public:
    static constexpr int MaxRows = 100000;

    // Without a session every dataset is empty (a report on no database), and errors() says so.
    ReportSqlSource(model::CatalogueSession* session, const ReportTemplate& report, QHash<QString, QString> variables);

    QString variable(const QString& name) const override;
    int rowCount(const QString& dataset) override;
    void moveTo(const QString& dataset, int row) override;
    QString field(const QString& dataset, const QString& field) const override;

    QStringList errors() const { return m_errors; }

private:
    struct Dataset {
        QStringList columns;
        std::vector<QStringList> rows;
        int current = -1;
        bool truncated = false;
    };
    Dataset* load(const QString& name);

    model::CatalogueSession* m_session;
    QHash<QString, QString> m_queries;
    QHash<QString, QString> m_variables;
    QHash<QString, Dataset> m_datasets;
    QStringList m_errors;
};

} // namespace tools
