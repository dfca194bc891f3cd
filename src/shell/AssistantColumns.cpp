/*
 * Decides from a node's level, image and record what the assistant pane shows, without reading a
 * database. ColumnsFor takes a key apart into level and image, compares the level with the given
 * ExplorerLevels and leaves groups and objects to two helpers. ViewFor picks the kind of view and
 * relies on DDLKindOf to tell which images show DDL. Nothing is kept between calls, so they can
 * come in any order.
 */
#include "AssistantColumns.h"

#include "MessageFile.h"
#include "model/ObjectKindInfo.h"

namespace shell {

namespace {

// The caption of a group node's first column; roles and the kinds without a group have none.
QString groupCaption(model::ObjectKind kind)
{
    using K = model::ObjectKind;
    // There is no default branch, so a compiler that checks enum switches can point out a kind
    // added later. The return after the switch serves values that match no case.
    switch (kind) {
    case K::Domain:
    case K::Table:
    case K::View:
    case K::Procedure:
    case K::Trigger:
    case K::Generator:
    case K::Exception:
    case K::ExternalFunction:
    case K::PsqlFunction:
    case K::Package: return model::objectKindInfo(kind).plural;
    case K::None:
    case K::Database:
    case K::Role:
    case K::PackageBody:
    case K::Column:
    case K::Parameter:
    case K::Index:
    case K::Constraint:
    case K::ComputedColumn:
    case K::Validation:
    case K::ExpressionIndex:
    case K::User:
    case K::UserGroup:
    case K::CharacterSet:
    case K::Collation:
    case K::BlobFilter: return {};
    }
    return {};
}

// The columns of a group node, by the kind of the group's image: the name, and a generator's
// value or an exception's text.
AssistantColumns::ColumnSet groupColumns(int image)
{
    const model::ObjectKind kind = model::kindOfImageIndex(image);
    AssistantColumns::ColumnSet set;
    set.columns = {{groupCaption(kind), 200}};
    if (kind == model::ObjectKind::Generator)
        set.columns.append({QStringLiteral("Value"), 50});
    else if (kind == model::ObjectKind::Exception)
        set.columns.append({QStringLiteral("Text"), 100});
    // A lone name column needs no header: a generator group has two columns and shows them, a
    // table group has one and does not.
    set.headersVisible = set.columns.size() > 1;
    return set;
}

AssistantColumns::ColumnSet objectColumns(int image)
{
    // An image that matches neither branch keeps an empty column list, though its headers are
    // flagged visible.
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
    // Key 2005 gives level 2 and image 5. Key -995 gives level -1 and again image 5, where plain
    // division would give level 0 and a negative image.
    const int image = key - level * 1000;
    // These two columns match the caption and child count that AssistantReader puts in a
    // database's rows.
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
    // Tested before the general check for a missing record, which would otherwise take a server
    // for a list of databases. Past both checks the record can be read without a null test.
    if (node.image == ExplorerImage::Server && !node.record)
        return View::ServerNode;
    if (!node.record)
        return View::DatabasesList;
    if (node.level() != levels.object || node.record->kind == ExplorerImage::Folder)
        return View::List;
    // Only nodes at the object level that are not folders get here, so a group with the same image
    // still shows its list.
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
    // Tables and images 3 and 4 are left to None, so ViewFor sends them to the list, where
    // objectColumns gives them columns.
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
    // The walk ends at the node without a parent, whose caption never enters the path. For A at
    // level 0 with B and C below it, C gives "A\B\C", or "B\C" without the top.
    for (const ExplorerNode* current = &node; current && current->parent; current = current->parent) {
        if (!withTop && current->level() == 0)
            break;
        captions.prepend(current->caption);
    }
    return captions.join(QLatin1Char('\\'));
}

} // namespace shell
