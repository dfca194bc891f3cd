// Statement measurements and readable plans on the main connection of a registered database.
#include "TjxDatabase.h"

#include "CatalogueRow.h"
#include "CatalogueSession.h"
#include "PlanConstraintNames.h"

#include "fb/FbError.h"

#include <QHash>

namespace model {

namespace {

// The counters of the main attachment; nothing when it is closed or the server did not answer.
std::optional<PerformanceSnapshot> readSnapshot(DatabaseConnection& connection)
{
    fb::Attachment* attachment = connection.mainAttachment();
    if (!connection.IsConnected() || !attachment)
        return std::nullopt;
    try {
        return ReadPerformanceSnapshot(*attachment);
    } catch (const fb::FbError& error) {
        if (error.isConnectionLost())
            connection.ReportConnectionLost(error.message());
        else
            qWarning("reading the performance counters failed: %s", qPrintable(error.message()));
        return std::nullopt;
    }
}

} // namespace

void TjxDatabase::BeginPerformanceCount()
{
    m_performanceSnapshot = readSnapshot(*m_connection).value_or(PerformanceSnapshot());
}

bool TjxDatabase::EndPerformanceCount(TjxPerformanceInfo& info)
{
    const std::optional<PerformanceSnapshot> now = readSnapshot(*m_connection);
    if (!now)
        return false;
    MeasurePerformance(m_performanceSnapshot, *now, info);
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
