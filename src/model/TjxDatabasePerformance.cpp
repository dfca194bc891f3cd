// Statement measurements and readable plans on the main connection of a registered database.
#include "TjxDatabase.h"

#include "CatalogueRow.h"
#include "CatalogueSession.h"
#include "PlanConstraintNames.h"

#include "fb/FbError.h"

#include <QHash>

namespace model {

void TjxDatabase::BeginPerformanceCount()
{
    m_performanceSnapshot = {};
    fb::Attachment* attachment = m_connection->mainAttachment();
    if (!IsConnected() || !attachment)
        return;
    try {
        m_performanceSnapshot = ReadPerformanceSnapshot(*attachment);
    } catch (const fb::FbError& error) {
        if (error.isConnectionLost())
            m_connection->ReportConnectionLost(error.message());
        else
            qWarning("reading the performance counters failed: %s", qPrintable(error.message()));
    }
}

bool TjxDatabase::EndPerformanceCount(TjxPerformanceInfo& info)
{
    fb::Attachment* attachment = m_connection->mainAttachment();
    if (!IsConnected() || !attachment)
        return false;
    PerformanceSnapshot now;
    try {
        now = ReadPerformanceSnapshot(*attachment);
    } catch (const fb::FbError& error) {
        if (error.isConnectionLost())
            m_connection->ReportConnectionLost(error.message());
        else
            qWarning("reading the performance counters failed: %s", qPrintable(error.message()));
        return false;
    }
    MeasurePerformance(m_performanceSnapshot, now, info);
    if (CatalogueSession* session = catalogueSession(); session && !info.counters.isEmpty())
        ReadTableNames(info.counters, *session);
    return true;
}

QString TjxDatabase::ShowConstraintNamesInPlan(const QString& plan)
{
    CatalogueSession* session = catalogueSession();
    if (!session)
        return plan;
    // A plan names an index once per use: each is looked up once.
    QHash<QString, std::optional<QString>> known;
    return model::ShowConstraintNamesInPlan(plan, [&](const QString& index) -> std::optional<QString> {
        if (const auto found = known.constFind(index); found != known.constEnd())
            return *found;
        std::optional<QString> constraint;
        session->readOne(QStringLiteral("select RDB$CONSTRAINT_NAME from RDB$RELATION_CONSTRAINTS "
                                        "where RDB$INDEX_NAME = ?"),
                         {index}, [&](const CatalogueRow& row) { constraint = row.name(0); });
        known.insert(index, constraint);
        return constraint;
    });
}

} // namespace model
