#include "AssistantColumns.h"

#include "MessageFile.h"

namespace shell {

namespace {

// The single column of a group node, captioned by the group's image.
AssistantColumns::ColumnSet groupColumns(int image)
{
    const QString Value = QStringLiteral("Value");
    AssistantColumns::ColumnSet set;
    switch (image) {
    case 1: set.columns = {{QStringLiteral("Domains"), 200}}; break;
    case 2: set.columns = {{QStringLiteral("Tables"), 200}}; break;
    case 3: set.columns = {{QStringLiteral("Views"), 200}}; break;
    case 4: set.columns = {{QStringLiteral("Procedures"), 200}}; break;
    case ExplorerImage::ActiveTrigger:
    case ExplorerImage::InactiveTrigger: set.columns = {{QStringLiteral("Triggers"), 200}}; break;
    case 6:
        set.columns = {{QStringLiteral("Generators"), 200}, {Value, 50}};
        set.headersVisible = true;
        break;
    case 7:
        set.columns = {{QStringLiteral("Exceptions"), 200}, {QStringLiteral("Text"), 100}};
        set.headersVisible = true;
        break;
    case 8: set.columns = {{QStringLiteral("UDFs"), 200}}; break;
    case ExplorerImage::PsqlFunction: set.columns = {{QStringLiteral("Functions"), 200}}; break;
    case ExplorerImage::Package: set.columns = {{QStringLiteral("Packages"), 200}}; break;
    default: set.columns = {{QString(), 200}}; break;
    }
    return set;
}

AssistantColumns::ColumnSet objectColumns(int image)
{
    AssistantColumns::ColumnSet set;
    set.headersVisible = true;
    if (image == ExplorerImage::Table || image == 3)
        set.columns = {{QStringLiteral("Field"), 100}, {QStringLiteral("Type"), 50}, {QStringLiteral("Domain"), 90}};
    else if (image == 4)
        set.columns = {{QStringLiteral("Parameter"), 100}, {QStringLiteral("Type"), 50}, {QStringLiteral("Scope"), 90}};
    return set;
}

} // namespace

AssistantColumns::ColumnSet AssistantColumns::ColumnsFor(int key, const ExplorerLevels& levels)
{
    // Floor division, so that the server level (-1 while servers are hidden) stays itself.
    const int level = key >= 0 ? key / 1000 : -((-key + 999) / 1000);
    const int image = key - level * 1000;
    if (level < levels.group)
        return {{{GetMessageText(211, QStringLiteral("Objects")), 160}, {GetMessageText(236, QStringLiteral("Count")), 50}},
                false};
    if (level == levels.group)
        return groupColumns(image);
    if (level == levels.object)
        return objectColumns(image);
    if (level == levels.subObjectFolder) {
        QString caption;
        if (image == ExplorerImage::ActiveTrigger || image == ExplorerImage::InactiveTrigger)
            caption = QStringLiteral("Trigger");
        else if (image == ExplorerImage::Index)
            caption = QStringLiteral("Index");
        return {{{caption, 200}}, false};
    }
    return {};
}

AssistantColumns::View AssistantColumns::ViewFor(const ExplorerNode& node, const ExplorerLevels& levels)
{
    if (node.image == ExplorerImage::Server && !node.record)
        return View::ServerNode;
    if (!node.record)
        return View::DatabasesList;
    if (node.level() != levels.object || node.record->kind == ExplorerImage::Folder)
        return View::List;
    if (DDLKindOf(node.image) != model::ObjectKind::None)
        return View::ObjectDDL;
    if (node.image == 6)
        return View::GeneratorValue;
    if (node.image == 7)
        return View::ExceptionMessage;
    return View::List;
}

model::ObjectKind AssistantColumns::DDLKindOf(int image)
{
    switch (image) {
    case 1:
    case ExplorerImage::ActiveTrigger:
    case ExplorerImage::InactiveTrigger:
    case 8:
    case ExplorerImage::PsqlFunction:
    case ExplorerImage::Package: return model::kindOfImageIndex(image);
    default: return model::ObjectKind::None;
    }
}

QString AssistantColumns::NodePath(const ExplorerNode& node, bool withTop)
{
    QStringList captions;
    for (const ExplorerNode* current = &node; current && current->parent; current = current->parent) {
        if (!withTop && current->level() == 0)
            break;
        captions.prepend(current->caption);
    }
    return captions.join(QLatin1Char('\\'));
}

} // namespace shell
