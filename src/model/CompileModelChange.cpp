#include "CompileModelChange.h"

namespace model {

namespace {
using K = TCompileStatementKind;
using A = ModelChange::Action;

void addChanges(const TCompileStatement& step, QList<ModelChange>& changes)
{
    const QString& name = step.ObjectName;
    switch (step.Kind) {
    case K::CreateDomain: changes.append({A::Created, name, 0}); break;
    case K::CreateTable: changes.append({A::Created, name, 1}); break;
    case K::CreateGenerator: changes.append({A::Created, name, 5}); break;
    case K::CreateTrigger: changes.append({A::Created, name, 4}); break;
    case K::CreateProcedure: changes.append({A::Created, name, 3}); break;
    case K::CreateView: changes.append({A::Created, name, 2}); break;
    case K::CreateException: changes.append({A::Created, name, 6}); break;
    case K::CreateUDF: changes.append({A::Created, name, 7}); break;
    case K::CreateRole: changes.append({A::Created, name, 8}); break;
    case K::DeleteGenerator: changes.append({A::Dropped, name, 5}); break;
    case K::DropObject: changes.append({A::Dropped, name, step.ObjectType}); break;
    case K::DropView: changes.append({A::Dropped, name, 2}); break;
    case K::DropUDF: changes.append({A::Dropped, name, 7}); break;
    case K::DropRole: changes.append({A::Dropped, name, 8}); break;
    // The exception editor renames by dropping the old name and creating the new one; its
    // own window must survive, so the old name only leaves the lists.
    case K::DropException: changes.append({A::Renamed, name, 6}); break;
    case K::RenameDomain:
        changes.append({A::Renamed, name, 0});
        changes.append({A::Created, step.NewName, 0});
        break;
    default: break;
    }
}
} // namespace

QList<ModelChange> SequenceModelChanges(const std::vector<TCompileStatement>& steps)
{
    QList<ModelChange> changes;
    for (const TCompileStatement& step : steps)
        if (step.State == StepState::Succeeded)
            addChanges(step, changes);
    return changes;
}

} // namespace model
