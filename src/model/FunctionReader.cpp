/*
 * Queries the system tables through the session for one function outside any package and for its
 * arguments. GetUDFInfo runs two queries in a fixed order: the first stores the function row, and
 * the second adjusts the return argument stored by the first. LoadUDFParams works independently,
 * with one joined query that appends to the caller's list. Both bind the name as a parameter and
 * report failure through their bool result.
 */
#include "FunctionReader.h"

#include "CatalogueRow.h"
#include "CatalogueSession.h"

namespace model {

bool FunctionReader::GetUDFInfo(const QString& name, TjxUDFInfo& info)
{
    bool found = false;
    bool ok = m_session.readOne(
        QStringLiteral("select f.rdb$function_name, f.rdb$module_name, f.rdb$entrypoint, f.rdb$return_argument, "
                       "f.rdb$engine_name, f.rdb$package_name from rdb$functions f "
                       "where (f.rdb$function_name = ?) and f.rdb$package_name is null"),
        {name},
        [&](const CatalogueRow& row) {
            info.name = row.name(0);
            info.moduleName = row.text(1).trimmed();
            info.entryPoint = row.name(2);
            info.returnArgument = int(row.integer(3));
            info.packageName = row.name(5);
            // A module name or an engine name is enough to mark the function as external; a row
            // with neither is PSQL.
            info.external = !row.isNull(1) || !row.isNull(4);
        },
        &found);
    // A missing function and a failed read give the caller the same answer, and the argument query
    // is not run for either.
    if (!ok || !found)
        return false;
    // Ascending order puts the argument with the lowest position first; its mechanism and position
    // complete the record.
    ok = m_session.readOne(QStringLiteral("select fa.rdb$mechanism, fa.rdb$argument_position "
                                          "from rdb$function_arguments fa where (fa.rdb$function_name = ?) "
                                          "and fa.rdb$package_name is null order by fa.rdb$argument_position asc"),
                           {name}, [&](const CatalogueRow& row) {
                               const qint64 mechanism = row.integer(0);
                               // The sign of the mechanism carries FREE_IT, so -1 sets freeIt and
                               // leaves byValue false.
                               info.freeIt = mechanism < 0;
                               // The NULL test keeps an argument without a mechanism from being
                               // taken for BY VALUE, which is mechanism 0.
                               info.byValue = !row.isNull(0) && mechanism == 0;
                               // Makes the return argument relative to the first position: 1 with
                               // positions starting at 1 becomes 0, as does 0 with positions
                               // starting at 0.
                               info.returnArgument -= int(row.integer(1));
                           });
    return ok;
}

bool FunctionReader::LoadUDFParams(TjxUDFParamsList& list, const QString& name, bool dropReturnArgument)
{
    // PSQL function arguments keep their type in the domain named by RDB$FIELD_SOURCE.
    const QString sql =
        QStringLiteral("select f.rdb$function_name, f.rdb$return_argument, fa.rdb$argument_position, "
                       "fa.rdb$mechanism, coalesce(fa.rdb$field_type, fs.rdb$field_type), "
                       "coalesce(fa.rdb$field_scale, fs.rdb$field_scale), "
                       "coalesce(fa.rdb$field_length, fs.rdb$field_length), "
                       "coalesce(fa.rdb$field_sub_type, fs.rdb$field_sub_type), %1, "
                       "coalesce(fa.rdb$character_length, fs.rdb$character_length), fa.rdb$argument_name "
                       "from rdb$functions f left join rdb$function_arguments fa "
                       "on f.rdb$function_name = fa.rdb$function_name and fa.rdb$package_name is null "
                       "left join rdb$fields fs on fs.rdb$field_name = fa.rdb$field_source "
                       "where (f.rdb$function_name = ?) and f.rdb$package_name is null "
                       "order by fa.rdb$argument_position asc")
            .arg(m_session.hasPrecision() ? QStringLiteral("coalesce(fa.rdb$field_precision, fs.rdb$field_precision)")
                                          : QStringLiteral("0"));
    // The list may already hold records, so the index of the first one added here is remembered.
    const int firstNew = list.count();
    int returnArgument = -1;
    int lowestPosition = 1000;
    const bool ok = m_session.read(sql, {name}, [&](const CatalogueRow& row) {
        // The left join yields a row with NULL argument columns for a function that has no
        // arguments; it must not become a record.
        if (row.isNull(2))
            return;
        returnArgument = int(row.integer(1));
        TjxUDFParamInfo info;
        info.position = int(row.integer(2));
        info.mechanism = int(row.integer(3));
        info.fieldType = int(row.integer(4));
        info.scale = int(row.integer(5));
        info.fieldLength = int(row.integer(6));
        info.subType = int(row.integer(7));
        // This column is the constant 0 when the session has no precision, which keeps the later
        // column indexes unchanged.
        info.precision = int(row.integer(8));
        info.characterLength = int(row.integer(9));
        info.name = row.name(10);
        lowestPosition = std::min(lowestPosition, info.position);
        list.append(row.name(0), info);
    });
    // Rows arrive in position order, so the record at firstNew has the lowest position. With
    // return argument 0 and positions 0, 1, 2 the first record goes; with return argument 2 and
    // positions 1, 2 nothing is removed.
    if (dropReturnArgument && list.count() > firstNew && returnArgument == lowestPosition)
        list.Delete(firstNew);
    return ok;
}

} // namespace model
