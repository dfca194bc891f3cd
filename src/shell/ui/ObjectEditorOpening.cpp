#include "ObjectEditorOpening.h"

#include "ShellWindowServices.h"

#include "model/TjxDatabase.h"
#include "shell/CommandRegistry.h"
#include "shell/ObjectByName.h"
#include "shell/ObjectEditorRegistry.h"

#include <QCursor>
#include <QToolTip>

namespace shell {

QString EditorNotAvailableText()
{
    return QStringLiteral("Object editors: ") + CommandRegistry::notAvailableText();
}

void OpenObjectEditor(const QString& name, model::TjxDatabase* database, model::ObjectKind objectKind)
{
    const model::ObjectKind kind = objectEditorKindOf(objectKind);
    if (kind == model::ObjectKind::None)
        return;
    if (objectEditors().canOpen(kind)) {
        objectEditors().open(kind, ObjectEditorRequest{.name = name, .database = database});
        return;
    }
    // No editor has registered: say so where the user pointed rather than do nothing.
    QToolTip::showText(QCursor::pos(), EditorNotAvailableText());
}

void NewObjectEditor(model::TjxDatabase* database, model::ObjectKind objectKind)
{
    const model::ObjectKind kind = objectEditorKindOf(objectKind);
    if (kind == model::ObjectKind::None)
        return;
    if (objectEditors().canCreate(kind)) {
        objectEditors().create(kind, ObjectEditorRequest{.database = database});
        return;
    }
    QToolTip::showText(QCursor::pos(), EditorNotAvailableText());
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
    OpenObjectEditor(found->name, database, editorKindOfObjectType(found->objectType));
    return true;
}

} // namespace shell
