#pragma once
// The name a copy of an object gets: the one first offered, and the one a person typed as the
// database will store it. Dialects 1 and 2 know no quoted names, so there every name is bare and
// stored in upper case, and a name that would need quotes cannot be used at all.
#include "model/SqlTextRule.h"

#include <QString>

namespace shell {

// The source's name followed by the suffix, in upper case where the dialect reads bare names so.
QString ProposedCopyName(const QString& source, const QString& suffix, int dialect);

struct TypedCopyName {
    QString name;    // as stored; empty when refused
    QString refusal; // why the name cannot be written; empty when it can
};
// The trimmed text as the database stores it (upper case in dialects 1 and 2), or the reason
// the database cannot take it.
TypedCopyName CopyNameOf(const QString& text, const model::IdentifierOptions& options);

} // namespace shell
