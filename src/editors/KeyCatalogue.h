#pragma once
// The catalogue facts the constraint and index dialogs need beyond the constraint reader: the
// names a proposal must avoid, the user tables a foreign key may reference, and whether an
// index is the one a constraint owns (the server refuses to change or deactivate those).
#include <QStringList>

namespace model {
class CatalogueSession;
}

namespace editors {

// The names of every constraint, or of every index, of the database.
QStringList AllConstraintNames(model::CatalogueSession& session);
QStringList AllIndexNames(model::CatalogueSession& session);
// User tables (no views, no system tables), by name.
QStringList UserTableNames(model::CatalogueSession& session);
// The index of a key or foreign key constraint: its name, direction and description; empty for a
// check or a constraint that is not found.
struct ConstraintIndex;
ConstraintIndex ReadConstraintIndex(model::CatalogueSession& session, const QString& constraint);
// True when a primary key, unique or foreign key constraint uses the index.
bool IndexBelongsToConstraint(model::CatalogueSession& session, const QString& index);
// The CHECK constraints of the table whose condition names that column alone: the server drops
// them with the column.
QStringList ChecksOfColumnAlone(model::CatalogueSession& session, const QString& table, const QString& column);

} // namespace editors
