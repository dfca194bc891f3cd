/*
 * Opens object editors through the editor registry, either by kind or by looking a name up in the
 * database's caches. The name lookups end in openFound, which passes the kind it found to
 * OpenObjectEditor. That function and NewObjectEditor reduce the kind with objectEditorKindOf and
 * show a tooltip when the registry has no editor for it.
 */
#include "ObjectEditorOpening.h"

#include "ShellWindowServices.h"

#include "model/TjxDatabase.h"
#include "shell/CommandRegistry.h"
#include "shell/ObjectByName.h"
#include "shell/ObjectEditorRegistry.h"

#include <QCursor>
#include <functional>
#include <QToolTip>

namespace shell {

QString EditorNotAvailableText()
{
    return QStringLiteral("Object editors: ") + CommandRegistry::notAvailableText();
}

void OpenObjectEditor(const QString& name, model::TjxDatabase* database, model::ObjectKind objectKind)
{
    // The registry is asked with the mapped kind, not the caller's; None means that no editor goes
    // with it, and the call ends without a tooltip.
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
        // The name is left empty in the request, since a new object has none yet.
        objectEditors().create(kind, ObjectEditorRequest{.database = database});
        return;
    }
    QToolTip::showText(QCursor::pos(), EditorNotAvailableText());
}

namespace {

model::TjxObjectsList& cacheOf(model::TjxDatabase* database, model::TjxObjectType type)
{
    return database->GetObjectList(type);
}

// True means that the name was found, not that an editor opened: with no editor registered the
// user gets the tooltip and the caller still gets true.
bool openFound(const std::optional<CachedObjectName>& found, model::TjxDatabase* database)
{
    if (!found)
        return false;
    PlaySoundEvent(QStringLiteral("context"));
    OpenObjectEditor(found->name, database, found->kind);
    return true;
}

} // namespace

bool OpenObjectByName(const QString& name, model::TjxDatabase* database)
{
    // cacheOf dereferences the database, so null has to be turned away before the lookup.
    if (!database)
        return false;
    // Binding the database leaves a function of the object type alone, through which the lookup
    // fetches the caches.
    return openFound(FindObjectByName(name, std::bind_front(cacheOf, database)), database);
}

bool OpenObjectByStoredName(const QString& name, model::TjxDatabase* database)
{
    if (!database)
        return false;
    return openFound(FindObjectByStoredName(name, std::bind_front(cacheOf, database)), database);
}

} // namespace shell
