#pragma once
// The statements of two scripts that belong to none of the compared kinds: domain checks
// added by ALTER DOMAIN, descriptions (COMMENT ON), generator values, index states, roles and
// the script's settings. Each is paired with its counterpart by what it sets; a difference
// becomes the statements that bring the target to the master, and one that cannot becomes a
// warning. Pure: reads the two catalogues only.
#include "ScriptCompareScan.h"

#include <QStringList>

#include <array>

namespace tools {

struct ScriptStatementComparison {
    QStringList results;
    QStringList warnings;
};

// `kinds` are the chosen kinds: domain checks go with the domains, index states with the
// indices, generator values with the generators; the rest is always compared.
ScriptStatementComparison CompareOtherStatements(const ScriptCatalogue& target, const ScriptCatalogue& master,
                                                 const std::array<bool, ScriptKindCount>& kinds);

// The constraint an `ALTER TABLE t ADD CONSTRAINT c ...` statement adds, as "t" and "c";
// empty when the statement adds no named constraint.
QPair<QString, QString> AddedTableConstraint(QByteArrayView statement);

} // namespace tools
