#pragma once
// What a committed compile sequence changed in the database's object lists: created, dropped
// and renamed-away objects, derived from the steps that actually ran. Pure data and one pure
// function, so the cache and explorer update can be tested without a database.
#include "ObjectKind.h"
#include "TCompileStatement.h"

#include <QList>
#include <vector>

namespace model {

struct ModelChange {
    enum class Action {
        Created,  // add to the name cache and the explorer
        Dropped,  // close the object's windows, then remove from the cache and the explorer
        Renamed   // the old name leaves the cache and the explorer; its windows stay open
    };
    Action action = Action::Created;
    QString name;
    ObjectKind kind = ObjectKind::None;
    // For a drop: the object of the same kind the run created after it (a rename done by drop
    // and create); the window that ran it stays open and takes that name.
    QString createdAs = {};
    bool operator==(const ModelChange&) const = default;
};

// The changes of every step that ran successfully, in step order.
QList<ModelChange> SequenceModelChanges(const std::vector<TCompileStatement>& steps);

} // namespace model
