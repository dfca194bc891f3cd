#include "KeyCatalogue.h"

#include "ConstraintSteps.h"

#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"

namespace editors {

namespace {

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
    return ForeignTableChoices(firstColumn(
        session, QStringLiteral("select rdb$relation_name from rdb$relations where rdb$view_blr is null "
                                "and coalesce(rdb$system_flag, 0) = 0 order by rdb$relation_name")));
}

bool IndexBelongsToConstraint(model::CatalogueSession& session, const QString& index)
{
    return !firstColumn(session,
                        QStringLiteral("select rdb$constraint_name from rdb$relation_constraints "
                                       "where rdb$index_name = ?"),
                        {index})
                .isEmpty();
}

} // namespace editors
