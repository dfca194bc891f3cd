#include "ObjectEditorOpening.h"

#include "ShellWindowServices.h"

#include "model/TjxDatabase.h"
#include "shell/CommandRegistry.h"
#include "shell/ObjectByName.h"
#include "shell/ShellHooks.h"

#include <QCursor>
#include <QToolTip>

namespace shell {

void OpenObjectEditor(const QString& name, model::TjxDatabase* database, int objectType)
{
    if (objectType < 0 || objectType > 7)
        return;
    if (const auto& open = shellHooks().openObjectEditor) {
        open(objectType, name, database);
        return;
    }
    // No editor has registered: say so where the user pointed rather than do nothing.
    QToolTip::showText(QCursor::pos(), QStringLiteral("Object editors: ") + CommandRegistry::notAvailableText());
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
