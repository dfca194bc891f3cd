#include "CompileModelChange.h"

namespace model {

namespace {
using K = TCompileStatementKind;
using A = ModelChange::Action;

void addChanges(const TCompileStatement& step, QList<ModelChange>& changes)
{
    const QString& name = step.ObjectName;
    // Compile steps create and drop external functions only.
    switch (step.Kind) {
    case K::CreateDomain: changes.append({A::Created, name, ObjectKind::Domain}); break;
    case K::CreateTable: changes.append({A::Created, name, ObjectKind::Table}); break;
    case K::CreateGenerator: changes.append({A::Created, name, ObjectKind::Generator}); break;
    case K::CreateTrigger: changes.append({A::Created, name, ObjectKind::Trigger}); break;
    case K::CreateProcedure: changes.append({A::Created, name, ObjectKind::Procedure}); break;
    case K::CreateView: changes.append({A::Created, name, ObjectKind::View}); break;
    case K::CreateException: changes.append({A::Created, name, ObjectKind::Exception}); break;
    // The step declares an external function or compiles a PSQL one (CREATE OR ALTER FUNCTION).
    case K::CreateUDF:
        changes.append({A::Created, name,
                        step.SQLText.trimmed().startsWith(QLatin1String("DECLARE"), Qt::CaseInsensitive)
                            ? ObjectKind::ExternalFunction
                            : ObjectKind::PsqlFunction});
        break;
    case K::CreateRole: changes.append({A::Created, name, ObjectKind::Role}); break;
    case K::DeleteGenerator: changes.append({A::Dropped, name, ObjectKind::Generator}); break;
    case K::DropObject: changes.append({A::Dropped, name, kindOfCompileObjectCode(step.ObjectType)}); break;
    case K::DropView: changes.append({A::Dropped, name, ObjectKind::View}); break;
    case K::DropUDF: changes.append({A::Dropped, name, ObjectKind::ExternalFunction}); break;
    case K::DropRole: changes.append({A::Dropped, name, ObjectKind::Role}); break;
    // The exception editor renames by dropping the old name and creating the new one; its
    // own window must survive, so the old name only leaves the lists.
    case K::DropException: changes.append({A::Renamed, name, ObjectKind::Exception}); break;
    case K::RenameDomain:
        changes.append({A::Renamed, name, ObjectKind::Domain});
        changes.append({A::Created, step.NewName, ObjectKind::Domain});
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
    // An object dropped and created again under its name in one run was re-declared: its
    // editor, which ran the sequence, stays open; the name only leaves the lists to come back.
    // One dropped and another of its kind created after it was renamed the editor's way.
    for (qsizetype i = 0; i < changes.size(); ++i) {
        if (changes.at(i).action != A::Dropped)
            continue;
        for (qsizetype later = i + 1; later < changes.size(); ++later) {
            const ModelChange& created = changes.at(later);
            if (created.action != A::Created || created.kind != changes.at(i).kind)
                continue;
            if (created.name == changes.at(i).name) {
                changes[i].action = A::Renamed;
                break;
            }
            if (changes.at(i).createdAs.isEmpty())
                changes[i].createdAs = created.name;
        }
    }
    return changes;
}

} // namespace model
