/*
 * Queries RDB$TRIGGERS and lets a callback copy the rows into the caller's list or record. Listing
 * and position lookup share one filter and so agree on what a user trigger is, while the lookup of
 * a single trigger goes by name alone and finds system triggers too.
 */
#include "TriggerReader.h"

#include "CatalogueRow.h"
#include "CatalogueSession.h"

namespace model {

namespace {

// The outer join with the null test keeps triggers that have no check constraint. The text ends
// inside the where clause, so callers can append "and" or "order by" directly.
const QLatin1String UserTriggers(
    "from RDB$TRIGGERS T left join RDB$CHECK_CONSTRAINTS C on C.RDB$TRIGGER_NAME = T.RDB$TRIGGER_NAME "
    "where ((T.RDB$SYSTEM_FLAG = 0) or (T.RDB$SYSTEM_FLAG is null)) and (C.RDB$TRIGGER_NAME is null) ");

} // namespace

bool TriggerReader::LoadTableTriggers(TjxTriggersList& list, const QString& table)
{
    QString sql = QStringLiteral("select T.RDB$TRIGGER_NAME, T.RDB$RELATION_NAME, T.RDB$TRIGGER_SEQUENCE, "
                                 "T.RDB$TRIGGER_TYPE, T.RDB$TRIGGER_INACTIVE ")
                  + UserTriggers;
    QVariantList parameters;
    if (table.isEmpty()) {
        sql += QStringLiteral("order by T.RDB$TRIGGER_NAME");
    } else {
        sql += QStringLiteral("and (T.RDB$RELATION_NAME = ?) order by T.RDB$TRIGGER_SEQUENCE, T.RDB$TRIGGER_NAME");
        parameters << table;
    }
    // A trigger counts as active unless the inactive column is exactly 1.
    return m_session.read(sql, parameters, [&](const CatalogueRow& row) {
        list.AddTrigger(row.name(0), row.name(1), row.integer(4) != 1, int(row.integer(2)), row.integer(3));
    });
}

bool TriggerReader::GetTriggerInfo(const QString& name, TjxTriggerInfo& info)
{
    if (name.isEmpty())
        return false;
    bool found = false;
    const bool ok = m_session.readOne(
        QStringLiteral("select RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_TYPE, "
                       "RDB$TRIGGER_SOURCE, RDB$DESCRIPTION, RDB$TRIGGER_INACTIVE, RDB$SYSTEM_FLAG "
                       "from RDB$TRIGGERS where RDB$TRIGGER_NAME = ?"),
        {name},
        [&](const CatalogueRow& row) {
            info.name = row.name(0);
            info.tableName = row.name(1);
            info.sequence = int(row.integer(2));
            info.type = row.integer(3);
            info.source = row.blobText(4);
            info.description = row.blobText(5);
            info.active = row.integer(6) != 1;
            info.system = row.integer(7) != 0;
            // An undecodable type leaves typeText as the caller passed it in.
            const QString text = TriggerType::text(info.type);
            if (!text.isEmpty())
                info.typeText = text;
        },
        &found);
    // A query that succeeds without a row is still a failure here, hence both flags.
    return ok && found;
}

int TriggerReader::NextTriggerPosition(const QString& table, qint64 type)
{
    int position = 0;
    // Gaps are not reused: positions 0 and 5 give 6. Inactive triggers count as well, since the
    // filter does not look at that column.
    m_session.readOne(QStringLiteral("select max(T.RDB$TRIGGER_SEQUENCE) + 1 ") + UserTriggers
                          + QStringLiteral("and (T.RDB$RELATION_NAME = ?) and (T.RDB$TRIGGER_TYPE = ?)"),
                      {table, type}, [&](const CatalogueRow& row) { position = int(row.integer(0)); });
    return position;
}

} // namespace model
