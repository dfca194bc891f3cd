/*
 * Packs the parts of one constraint into a record and appends it under its name.
 */
#include "TjxConstraintsList.h"

namespace model {

void TjxConstraintsList::AddConstraint(const QString& name, const QString& table, ConstraintKind kind,
                                       const QStringList& columns, const QString& referencedTable,
                                       const QStringList& referencedColumns, const QString& updateRule,
                                       const QString& deleteRule, const QString& checkSource)
{
    // The values fill the struct by position, so reordering its QString members still compiles but
    // misplaces texts.
    append(name, TjxConstraintInfo{table, kind, columns, referencedTable, referencedColumns, updateRule, deleteRule,
                                   checkSource});
}

} // namespace model
