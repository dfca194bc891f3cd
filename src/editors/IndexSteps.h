#pragma once
// What the index dialog turns into: a new index, or the change of an existing one (re-created
// when its columns, their order, its direction or uniqueness changed; else switched active or
// inactive). A re-created index comes back active from the server, so one the user leaves
// inactive gets its "alter index ... inactive" after the create, and the description the drop
// took comes back with COMMENT ON INDEX. Plain data, no widget.
#include "model/TCompileSequence.h"

#include <QStringList>
#include <optional>

namespace editors {

struct IndexEdits {
    QString table;
    QString name;
    QStringList columns; // in segment order
    bool unique = false;
    bool active = true;
    bool ascending = true;
};

// The index as it was loaded, against which an edit is compared; its description is given back
// when the edit drops and creates it.
struct KeptIndex {
    QString name; // as stored, leading blanks and all
    QStringList columns;
    bool unique = false;
    bool active = true;
    bool descending = false;
    std::optional<QString> description;
};

// The message that keeps the dialog open, empty when OK may go ahead.
QString IndexEditsError(const IndexEdits& edits);
// True when the edit needs the index dropped and created again.
bool IndexNeedsRecreate(const KeptIndex& kept, const IndexEdits& edits);
// Clears the sequence and adds the create of a new index; answers the run's caption.
QString BuildNewIndexSteps(const IndexEdits& edits, model::TCompileSequence& sequence);
// Clears the sequence and adds what changes the kept index into the edited one (nothing when
// nothing changed); answers the run's caption.
QString BuildIndexEditSteps(const KeptIndex& kept, const IndexEdits& edits, model::TCompileSequence& sequence);
// What writes the edited index whole when another connection dropped it meanwhile: its create,
// its activity and the description it was read with; nothing runs while its table is gone.
// Changed meanwhile on its table, the stored index is dropped first; one of that name on
// another table is refused.
model::Recreation IndexRecreation(const KeptIndex& kept, const IndexEdits& edits, const model::NameQuoter& quoter,
                                  const model::DefinitionKey& key);
// One recompute step per index, in the given order.
void BuildRecomputeSteps(const QStringList& indices, model::TCompileSequence& sequence);

} // namespace editors
