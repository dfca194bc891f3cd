#pragma once
// A rename done by dropping an object and creating it under the new name loses what the server
// keeps with the object. This reads that, before the drop, from the catalogue: the description,
// the privileges granted to the object and those granted on it; and adds the steps that give
// them back after the create. What it cannot give back is said in the rename question before
// anything runs: the objects that depend on the old name (while one uses it the drop fails and
// nothing changes) and the privileges someone else granted (granted again in the current
// user's name).
#include "model/ExtractGrant.h"
#include "model/ObjectKind.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace model {
class CatalogueSession;
class TCompileSequence;
class TjxDatabase;
} // namespace model

namespace editors {

struct RenameKeeping {
    QString name; // the old name, as read
    std::optional<QString> description; // none when the object has no description
    std::vector<model::ExtractGrant> grants;
    QStringList dependents;   // "Procedure P_USES", one for each object using the old name
    QStringList otherGrantors; // who, besides the current user, granted the rows above
};

// The description the catalogue holds for the object: what a drop takes with it. None when it
// has none, and for kinds that keep none of their own (columns, constraints, parameters).
std::optional<QString> ReadDescription(model::CatalogueSession& session, model::ObjectKind kind, const QString& name);

// Reads what a trigger, exception or generator of that name has; nothing for other kinds.
RenameKeeping ReadRenameKeeping(model::CatalogueSession& session, model::ObjectKind kind, const QString& name);
// The same through the database's catalogue session; nothing when it has none.
RenameKeeping ReadRenameKeeping(model::TjxDatabase& database, model::ObjectKind kind, const QString& name);

// COMMENT ON and GRANT steps that give the object created under newName what the old one had;
// they follow its CREATE step.
void AddRenameKeepingSteps(const RenameKeeping& kept, model::ObjectKind kind, const QString& newName,
                           model::TCompileSequence& sequence);

// The question asked before the rename: the head, then what the rename cannot keep.
QString RenameQuestion(const QString& head, const RenameKeeping& kept);

} // namespace editors
