#pragma once
// Statement texts that work on one table column outside a compile-step kind: adding a column
// with another column's definition and copying one column's values into another. Names pass
// through the caller's quoter (the registration's rule, FormatName with the database's
// identifier options): in dialect 1 a name that would need quotes is refused with the
// quoter's MetadataError, which names it, rather than quoted. The definition is the column
// list's own text (type, default, NOT NULL...).
#include "TCompileSequence.h"

#include <QString>

namespace model {

// "alter table T add C definition"
QString AddColumnStatement(const QString& table, const QString& column, const QString& definition,
                           const NameQuoter& quote);
// "update T set TARGET=SOURCE"
QString CopyColumnStatement(const QString& table, const QString& target, const QString& source,
                            const NameQuoter& quote);

} // namespace model
