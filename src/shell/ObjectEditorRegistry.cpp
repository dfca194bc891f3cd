/*
 * Keeps two hash tables, object kind to editor factory and dialog to dialog factory, and runs the
 * one a caller asks for. Callers test with canOpen, canCreate or hasDialog first, since the
 * opening calls assert in a debug build. Registering, removing and clearing emit changed(), on
 * which those tests can be made again. The two kind functions turn type numbers and kinds into a
 * kind that may have an editor, or None.
 */
#include "ObjectEditorRegistry.h"

#include <QDebug>

namespace shell {

void ObjectEditorRegistry::registerEditor(model::ObjectKind kind, ObjectEditorFactory factory)
{
    if (!factory.open && !factory.create) {
        qWarning().noquote() << "An object editor without a factory was not registered:" << model::objectKindName(kind);
        return;
    }
    m_editors.insert(kind, std::move(factory));
    emit changed();
}

void ObjectEditorRegistry::unregisterEditor(model::ObjectKind kind)
{
    // remove() gives the number of entries taken out, so an unregistered kind sends no signal.
    if (m_editors.remove(kind) > 0)
        emit changed();
}

void ObjectEditorRegistry::registerDialog(ObjectDialog dialog, ObjectDialogFactory factory)
{
    // An empty factory leaves a dialog registered earlier in place.
    if (!factory)
        return;
    m_dialogs.insert(dialog, std::move(factory));
    emit changed();
}

void ObjectEditorRegistry::unregisterDialog(ObjectDialog dialog)
{
    if (m_dialogs.remove(dialog) > 0)
        emit changed();
}

void ObjectEditorRegistry::clear()
{
    if (m_editors.isEmpty() && m_dialogs.isEmpty())
        return;
    m_editors.clear();
    m_dialogs.clear();
    emit changed();
}

bool ObjectEditorRegistry::canOpen(model::ObjectKind kind) const
{
    const auto found = m_editors.constFind(kind);
    // A kind registered with only one of the two members is found here all the same, so the member
    // itself decides.
    return found != m_editors.constEnd() && bool(found->open);
}

bool ObjectEditorRegistry::canCreate(model::ObjectKind kind) const
{
    const auto found = m_editors.constFind(kind);
    return found != m_editors.constEnd() && bool(found->create);
}

bool ObjectEditorRegistry::hasDialog(ObjectDialog dialog) const
{
    return m_dialogs.contains(dialog);
}

void ObjectEditorRegistry::open(model::ObjectKind kind, const ObjectEditorRequest& request) const
{
    Q_ASSERT_X(canOpen(kind), "ObjectEditorRegistry::open", qPrintable(model::objectKindName(kind)));
    // Still needed where the assert is compiled out: calling an empty std::function throws.
    if (!canOpen(kind))
        return;
    // A copy: the editor may replace or remove its own factory while it opens.
    const auto run = m_editors.value(kind).open;
    run(request);
}

void ObjectEditorRegistry::create(model::ObjectKind kind, const ObjectEditorRequest& request) const
{
    Q_ASSERT_X(canCreate(kind), "ObjectEditorRegistry::create", qPrintable(model::objectKindName(kind)));
    if (!canCreate(kind))
        return;
    const auto run = m_editors.value(kind).create;
    run(request);
}

bool ObjectEditorRegistry::openDialog(ObjectDialog dialog, const ObjectDialogRequest& request) const
{
    Q_ASSERT_X(hasDialog(dialog), "ObjectEditorRegistry::openDialog", "no factory for the dialog");
    if (!hasDialog(dialog))
        return false;
    // Copied for the same reason as in open().
    const ObjectDialogFactory run = m_dialogs.value(dialog);
    return run(request);
}

model::ObjectKind editorKindOfObjectType(int objectType)
{
    // Checked before the cast: -1 or 8 gives None.
    if (objectType < 0 || objectType > int(model::TjxObjectType::Function))
        return model::ObjectKind::None;
    return model::kindOfObjectType(model::TjxObjectType(objectType));
}

model::ObjectKind objectEditorKindOf(model::ObjectKind kind)
{
    // PSQL functions have a cache type of their own beyond the object types 0 to 7.
    if (kind == model::ObjectKind::PsqlFunction)
        return kind;
    // Should the type lie beyond Function, the range check in editorKindOfObjectType turns it into
    // None as well.
    const std::optional<model::TjxObjectType> type = model::objectTypeOf(kind);
    return type ? editorKindOfObjectType(int(*type)) : model::ObjectKind::None;
}

ObjectEditorRegistry& objectEditors()
{
    // Made by the first call, whose thread the QObject then belongs to.
    static ObjectEditorRegistry registry;
    return registry;
}

} // namespace shell
