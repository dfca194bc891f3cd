/*
 * Queries the RDB$ system tables for the names and facts the constraint and index dialogs work
 * with. Plain lists of names go through firstColumn, which collects and trims one column; the
 * readers that need several columns per row handle their rows themselves. Nothing is kept between
 * calls, so an answer is as current as the session's view of the database.
 */
#include "KeyCatalogue.h"

#include "ConstraintSteps.h"
#include "RenameKeeping.h"

#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"

namespace editors {

namespace {

// The trim takes off the blank padding that a fixed-length name column can carry, so the results
// compare equal to names held elsewhere.
QStringList firstColumn(model::CatalogueSession& session, const QString& sql, const QVariantList& parameters = {})
{
    QStringList result;
    session.read(sql, parameters, [&result](const model::CatalogueRow& row) { result << row.text(0).trimmed(); });
    return result;
}

} // namespace

QStringList AllConstraintNames(model::CatalogueSession& session)
{
    return firstColumn(session, QStringLiteral("select rdb$constraint_name from rdb$relation_constraints"));
}

QStringList AllIndexNames(model::CatalogueSession& session)
{
    return firstColumn(session, QStringLiteral("select rdb$index_name from rdb$indices"));
}

QStringList UserTableNames(model::CatalogueSession& session)
{
    // A null rdb$system_flag counts as 0, so such a table is still a user table. A null view BLR
    // tells tables from views.
    return ForeignTableChoices(firstColumn(
        session, QStringLiteral("select rdb$relation_name from rdb$relations where rdb$view_blr is null "
                                "and coalesce(rdb$system_flag, 0) = 0 order by rdb$relation_name")));
}

ConstraintIndex ReadConstraintIndex(model::CatalogueSession& session, const QString& constraint)
{
    ConstraintIndex index;
    // A check constraint has no index name in the catalogue, so the join gives no row and the
    // result keeps its defaults. A null index type counts as 0, which is ascending; 1 is
    // descending.
    session.readOne(QStringLiteral("select i.rdb$index_name, coalesce(i.rdb$index_type, 0) from rdb$relation_constraints c "
                                   "join rdb$indices i on i.rdb$index_name = c.rdb$index_name "
                                   "where c.rdb$constraint_name = ?"),
                    {constraint}, [&index](const model::CatalogueRow& row) {
                        index.name = row.name(0);
                        index.descending = row.integer(1) == 1;
                    });
    // The description needs a second query by index name, so it is skipped when no index was
    // found.
    if (!index.name.isEmpty())
        index.description = ReadDescription(session, model::ObjectKind::Index, index.name);
    return index;
}

bool IndexBelongsToConstraint(model::CatalogueSession& session, const QString& index)
{
    // One matching row is enough; which constraint it names does not matter.
    return !firstColumn(session,
                        QStringLiteral("select rdb$constraint_name from rdb$relation_constraints "
                                       "where rdb$index_name = ?"),
                        {index})
                .isEmpty();
}

QStringList ChecksOfColumnAlone(model::CatalogueSession& session, const QString& table, const QString& column)
{
    QStringList checks;
    // The server keeps a check as triggers, and their dependencies list the columns the condition
    // uses. Several triggers can repeat a column, hence the distinct count: a check on A alone
    // gives 1 and A, while a check on A and B gives 2 and is passed over.
    session.read(QStringLiteral("select C.RDB$CONSTRAINT_NAME, count(distinct D.RDB$FIELD_NAME), "
                                "max(D.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS C join RDB$CHECK_CONSTRAINTS K "
                                "on K.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME join RDB$DEPENDENCIES D on "
                                "D.RDB$DEPENDENT_NAME = K.RDB$TRIGGER_NAME and D.RDB$DEPENDED_ON_NAME = "
                                "C.RDB$RELATION_NAME and D.RDB$FIELD_NAME is not null where C.RDB$RELATION_NAME = ? "
                                "and C.RDB$CONSTRAINT_TYPE = 'CHECK' group by C.RDB$CONSTRAINT_NAME order by 1"),
                 {table}, [&](const model::CatalogueRow& row) {
                     // With a count of 1 the maximum is that single column, so comparing it with
                     // the wanted name is exact.
                     if (row.integer(1) == 1 && row.name(2) == column)
                         checks << row.name(0);
                 });
    return checks;
}

} // namespace editors
