#pragma once
// What the table wizards and the duplicate read from a database: a table's columns with their
// key flags, the procedures that exist, the names a duplicated sub-object must not take, and the
// duplicate's plan from the metadata extractor. Reads through the caller's catalogue session
// (names bound as parameters); extraction errors propagate as exceptions.
#include "editors/DuplicatePlan.h"
#include "editors/TableWizardTexts.h"

#include <QSet>
#include <optional>

namespace model {
class CatalogueSession;
}

namespace editors {

// The table's columns in column order, key columns flagged; nothing when the read failed.
std::optional<QList<WizardColumn>> LoadWizardColumns(model::CatalogueSession& session, const QString& table);
// The names of the database's procedures, as stored.
QStringList LoadProcedureNames(model::CatalogueSession& session);
// Every constraint, index, trigger, generator, exception and relation name of the database:
// the names a duplicated sub-object must avoid.
QSet<QString> LoadTakenNames(model::CatalogueSession& session);

// The descriptions of the plan's source object, its columns or parameters and its indices and
// triggers, as the source holds them.
DuplicateDescriptions ReadDuplicateDescriptions(model::CatalogueSession& source, const DuplicatePlan& plan);
// Extracts the object with its sub-objects from the session's attachment and rewrites it for
// the new name, with the descriptions it has; `taken` as in DuplicatePlan.
DuplicatePlan ExtractDuplicatePlan(model::CatalogueSession& source, DuplicateKind kind, const QString& name,
                                   const QString& newName, const NameFormatter& format,
                                   const DuplicateNaming& naming, std::function<bool(const QString&)> taken);

} // namespace editors
