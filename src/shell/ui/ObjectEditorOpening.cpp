#include "ObjectEditorOpening.h"

#include "ShellWindowServices.h"

#include "model/TjxDatabase.h"
#include "shell/ObjectByName.h"
#include "shell/ShellHooks.h"

namespace shell {

void OpenObjectEditor(const QString& name, model::TjxDatabase* database, int objectType)
{
    if (objectType < 0 || objectType > 7)
        return;
    callHook(shellHooks().openObjectEditor, objectType, name, database);
}

bool OpenObjectByName(const QString& name, model::TjxDatabase* database)
{
    if (!database)
        return false;
    const auto found = FindObjectByName(name, [database](model::TjxObjectType type) -> const model::TjxObjectsList& {
        return database->GetObjectList(type);
    });
    if (!found)
        return false;
    PlaySoundEvent(QStringLiteral("context"));
    OpenObjectEditor(found->name, database, found->objectType);
    return true;
}

} // namespace shell
