/*
 * Decides from a tree node's image, record, position and level which object actions apply to it,
 * how they are captioned and what they open or drop. Edit goes by the kind in the node's record,
 * while New and Drop go by its image, so a node where the two differ can be treated differently by
 * each. The level numbers given at construction are the only state, and the methods can be called
 * in any order. editTarget and dropTarget test no levels, so a target can come back for a node
 * whose Edit or Drop is disabled.
 */
#include "ExplorerActionRules.h"

#include "MessageFile.h"

#include "model/ObjectKindInfo.h"
#include "model/Quoting.h"
#include "model/TjxConstraintInfo.h"

namespace shell {

namespace {

// Compared with a record's kind in editTarget and with a node's image in newTarget and dropTarget;
// both use the same numbering.
constexpr int RoleImage = 27;

// A table's parts hang under a folder and the folder under the table, so a field finds its table
// two steps up. Empty when the node is not nested that deep.
QString grandparentCaption(const ExplorerNode& node)
{
    return node.parent && node.parent->parent ? node.parent->parent->caption : QString();
}

// Whether the image is the explorer image of such a kind (an inactive trigger's is not).
bool isGroupObjectImage(int image)
{
    const model::ObjectKind kind = model::kindOfImageIndex(image);
    // More than one image can lead to the same kind, so mapping the kind back and comparing keeps
    // only the kind's own image.
    return model::isCachedObjectKind(kind) && model::imageIndexOf(kind) == image;
}

// The kind's row of the action captions in the message file: domains to UDFs, then fields,
// indices and roles; nothing for the other kinds.
std::optional<int> captionRow(model::ObjectKind kind)
{
    using K = model::ObjectKind;
    // There is no default branch, so a compiler that warns about unhandled enumerators points here
    // when a kind is added. The return below covers values outside the enumeration.
    switch (kind) {
    case K::Domain: return 0;
    case K::Table: return 1;
    case K::View: return 2;
    case K::Procedure: return 3;
    case K::Trigger: return 4;
    case K::Generator: return 5;
    case K::Exception: return 6;
    case K::ExternalFunction: return 7;
    case K::Column: return 8;
    case K::Index: return 9;
    case K::Role: return 10;
    case K::None:
    case K::Database:
    case K::PsqlFunction:
    case K::Package:
    case K::PackageBody:
    case K::Parameter:
    case K::Constraint:
    case K::ComputedColumn:
    case K::Validation:
    case K::ExpressionIndex:
    case K::User:
    case K::UserGroup:
    case K::CharacterSet:
    case K::Collation:
    case K::BlobFilter: return std::nullopt;
    }
    return std::nullopt;
}

// Whether the Grants dialog opens for objects of the kind.
bool hasGrants(model::ObjectKind kind)
{
    using K = model::ObjectKind;
    return kind == K::Table || kind == K::View || kind == K::Procedure;
}

// Message texts keep the "%s" of their format; the name goes where it stands.
QString withName(const QString& format, const QString& name)
{
    QString text = format;
    // Only the first placeholder is replaced, as plain text, so a percent sign in the name is not
    // read as a format. A text without a placeholder comes back without the name.
    const int at = text.indexOf(QLatin1String("%s"));
    return at >= 0 ? text.replace(at, 2, name) : text;
}

// The image only separates two groups: KeyConstraint stands for primary keys and unique
// constraints, OtherConstraint for foreign keys and checks. The exact word therefore needs the
// kind; without it, one word stands for the whole group.
QString constraintWord(int image, std::optional<model::ConstraintKind> kind)
{
    if (kind) {
        switch (*kind) {
        case model::ConstraintKind::PrimaryKey: return QStringLiteral("primary key");
        case model::ConstraintKind::ForeignKey: return QStringLiteral("foreign key");
        case model::ConstraintKind::Unique: return QStringLiteral("unique constraint");
        case model::ConstraintKind::Check: return QStringLiteral("check constraint");
        }
    }
    return image == ExplorerImage::KeyConstraint ? QStringLiteral("primary key") : QStringLiteral("foreign key");
}

// Packages have no editor, no dialog and no drop step yet.
bool isRoutineWithoutEditor(const ExplorerNode* node)
{
    return node && node->image == ExplorerImage::Package;
}

} // namespace

// The image is not enough, because the trigger-type folders show the ActiveTrigger image and are
// folders only by the kind in their record. Null is not a folder.
bool ExplorerActionRules::isFolder(const ExplorerNode* node)
{
    return node
           && (node->image == ExplorerImage::Folder
               || (node->record && node->record->kind == ExplorerImage::Folder));
}

// A table's folders carry a record with an empty name, so they answer their caption, as do nodes
// without a record.
QString ExplorerActionRules::nameOf(const ExplorerNode& node)
{
    return node.record && !node.record->name.isEmpty() ? node.record->name : node.caption;
}

model::ObjectKind ExplorerActionRules::objectKindOfImage(int image)
{
    // isGroupObjectImage turns the inactive trigger's image down, so it has to be let in
    // separately.
    if (isGroupObjectImage(image) || image == ExplorerImage::InactiveTrigger)
        return model::kindOfImageIndex(image);
    return model::ObjectKind::None;
}

bool ExplorerActionRules::editDropEnabled(const ExplorerNode* node) const
{
    if (!node || isFolder(node) || isRoutineWithoutEditor(node))
        return false;
    const int level = node->level();
    if (level == m_levels.object || level == m_levels.subObject)
        return true;
    // A table's triggers sit one level below the other parts, because the trigger-type folders
    // take the sub-object level. Those folders show the same image but were already turned away by
    // isFolder.
    if (level == m_levels.subObject + 1 && node->image == ExplorerImage::ActiveTrigger)
        return true;
    // A system object under the "System objects" folder.
    return level == m_levels.subObjectFolder && isFolder(node->parent);
}

bool ExplorerActionRules::newEnabled(const ExplorerNode* node) const
{
    // Unlike editDropEnabled, this does not refuse folders at the outset, since New also applies
    // to a table's folders.
    if (!node || isRoutineWithoutEditor(node))
        return false;
    const int level = node->level();
    if (level == m_levels.group)
        return true;
    if (level == m_levels.object)
        return !isFolder(node);
    // A table's folders share this level with the system objects. "Fields" passes, being a folder
    // under a table; a system table fails, being an object under a folder.
    if (level == m_levels.subObjectFolder)
        return isFolder(node) && node->parent && !isFolder(node->parent);
    // Takes in the fields, indices and constraints as well as the trigger-type folders, which are
    // at the same level.
    return level == m_levels.subObject;
}

model::ObjectKind ExplorerActionRules::grantsKind(const ExplorerNode* node)
{
    // A static method has no level numbers, so the place is read from the parent: it must be a
    // group and show the node's own image. A field fails because its parent is a folder.
    if (!node || !node->parent || !node->parent->record
        || node->parent->record->kind != TExplorerObject::GroupKind || node->image != node->parent->image)
        return model::ObjectKind::None;
    const model::ObjectKind kind = model::kindOfImageIndex(node->image);
    return hasGrants(kind) ? kind : model::ObjectKind::None;
}

bool ExplorerActionRules::grantsEnabled(const ExplorerNode* node)
{
    return grantsKind(node) != model::ObjectKind::None;
}

QString ExplorerActionRules::grantsCaption(const ExplorerNode* node)
{
    const model::ObjectKind kind = grantsKind(node);
    // A null node also ends here, since grantsKind answers None for it, so the node can be
    // dereferenced below.
    if (kind == model::ObjectKind::None)
        return QStringLiteral("Grants for Object...");
    // Passing both values to one arg call fills them in a single pass, so a name that contains
    // "%1" or "%2" is not substituted again.
    return QStringLiteral("Grants for %1 %2...")
        .arg(model::objectKindInfo(kind).singular, model::DoubleQuoteName(nameOf(*node)));
}

bool ExplorerActionRules::createProceduresEnabled(const ExplorerNode* node) const
{
    // The level is needed besides the image: the group of tables shows the same image one level
    // up, and system tables show it further down.
    return node && node->image == ExplorerImage::Table && node->level() == m_levels.object;
}

ObjectActionTarget ExplorerActionRules::editTarget(const ExplorerNode* node) const
{
    ObjectActionTarget target;
    if (!node || !node->record)
        return target;
    const int kind = node->record->kind;
    target.name = nameOf(*node);
    if (isGroupObjectImage(kind) || kind == ExplorerImage::PsqlFunction) {
        target.kind = ObjectActionTarget::Kind::ObjectEditor;
        target.objectKind = model::kindOfImageIndex(kind);
    } else if (kind == ExplorerImage::Field || kind == ExplorerImage::Index || kind == ExplorerImage::KeyConstraint
               || kind == ExplorerImage::OtherConstraint) {
        target.kind = ObjectActionTarget::Kind::TableSubobject;
        target.subobject = kind == ExplorerImage::Field   ? TableSubobjectKind::Column
                           : kind == ExplorerImage::Index ? TableSubobjectKind::Index
                                                          : TableSubobjectKind::Constraint;
        target.table = grandparentCaption(*node);
    } else if (kind == RoleImage) {
        target.kind = ObjectActionTarget::Kind::UserManager;
    } else {
        // The name was filled in before the kind was known. Clearing it makes the result equal to
        // a default target, so nothing else needs checking to see that Edit opens nothing.
        target.name.clear();
    }
    return target;
}

ObjectActionTarget ExplorerActionRules::newTarget(const ExplorerNode* node) const
{
    ObjectActionTarget target;
    // The database node is recognised by its record and turned away before the images are looked
    // at.
    if (!node || (node->record && node->record->kind == TExplorerObject::DatabaseKind))
        return target;
    const int image = node->image;
    const auto subobject = [&](TableSubobjectKind kind, const QString& table) {
        target.kind = ObjectActionTarget::Kind::TableSubobject;
        target.subobject = kind;
        target.table = table;
    };
    const auto tableTrigger = [&](int type, const QString& table) {
        target.kind = ObjectActionTarget::Kind::TableTrigger;
        target.triggerType = type;
        target.table = table;
    };
    if (image == ExplorerImage::ActiveTrigger || image == ExplorerImage::InactiveTrigger) {
        // One of the six trigger-type folders under a table's "Triggers" folder.
        if (node->level() == m_levels.subObject && node->parent
            && node->parent->level() == m_levels.subObjectFolder) {
            // The folder's row follows the order in which addTableSubobjects creates the folders,
            // and the types count from 1: "Before Update" is row 2 and gives type 3.
            tableTrigger(node->row() + 1, node->parent->parent ? node->parent->parent->caption : QString());
            return target;
        }
        // Other nodes with a trigger image, including a trigger inside one of those folders, open
        // the trigger editor without a table.
        target.kind = ObjectActionTarget::Kind::ObjectEditor;
        target.objectKind = model::ObjectKind::Trigger;
    } else if (isGroupObjectImage(image) || image == ExplorerImage::PsqlFunction) {
        target.kind = ObjectActionTarget::Kind::ObjectEditor;
        target.objectKind = model::kindOfImageIndex(image);
    } else if (image == ExplorerImage::Field) {
        subobject(TableSubobjectKind::Column, grandparentCaption(*node));
    } else if (image == ExplorerImage::Index) {
        subobject(TableSubobjectKind::Index, grandparentCaption(*node));
    } else if (image == ExplorerImage::KeyConstraint || image == ExplorerImage::OtherConstraint) {
        subobject(TableSubobjectKind::Constraint, grandparentCaption(*node));
    } else if (image == ExplorerImage::Folder) {
        const QString table = node->parent ? node->parent->caption : QString();
        // These captions must match the ones addTableSubobjects gives its folders. Any other
        // caption leaves the kind at None, and "Triggers" starts with type 1, the "Before Insert"
        // folder's type.
        if (node->caption == QLatin1String("Fields"))
            subobject(TableSubobjectKind::Column, table);
        else if (node->caption == QLatin1String("Constraints"))
            subobject(TableSubobjectKind::Constraint, table);
        else if (node->caption == QLatin1String("Indices"))
            subobject(TableSubobjectKind::Index, table);
        else if (node->caption == QLatin1String("Triggers"))
            tableTrigger(1, table);
    } else if (image == RoleImage) {
        target.kind = ObjectActionTarget::Kind::UserManager;
    }
    return target;
}

std::optional<DropTarget> ExplorerActionRules::dropTarget(const ExplorerNode* node,
                                                          std::optional<model::ConstraintKind> constraintKind) const
{
    if (!node)
        return std::nullopt;
    // Indexed by the object type's value, so the order must follow that enumeration: entry 1,
    // "table", goes with code 1.
    static const char* const objectWords[] = {"domain", "table", "view", "procedure",
                                              "trigger", "generator", "exception", "UDF"};
    DropTarget target;
    target.name = nameOf(*node);
    const int image = node->image;
    // The optional object type is read unchecked and then indexes the eight words, so each kind
    // that objectKindOfImage lets through must have a type from 0 to 7.
    if (const model::ObjectKind kind = objectKindOfImage(image); kind != model::ObjectKind::None) {
        // The change notice's code is the kind's object type.
        const int type = int(*model::objectTypeOf(kind));
        target.word = QLatin1String(objectWords[type]);
        target.code = type;
        return target;
    }
    switch (image) {
    case RoleImage:
        target.word = QStringLiteral("role");
        target.code = 8;
        return target;
    case ExplorerImage::PsqlFunction:
        // DROP EXTERNAL FUNCTION drops a PSQL function as well.
        target.word = QStringLiteral("function");
        target.code = int(model::TjxObjectType::Function);
        return target;
    case ExplorerImage::Field:
        target.word = QStringLiteral("field");
        target.code = 10;
        break;
    case ExplorerImage::Index:
        target.word = QStringLiteral("index");
        target.code = 9;
        break;
    case ExplorerImage::KeyConstraint:
    case ExplorerImage::OtherConstraint:
        target.word = constraintWord(image, constraintKind);
        // The code follows the image even when the word names the exact kind: a unique constraint
        // gets 30 like a primary key, a check 31 like a foreign key.
        target.code = image == ExplorerImage::KeyConstraint ? 30 : 31;
        break;
    default:
        return std::nullopt;
    }
    // Only fields, indices and constraints break out of the switch to get here; the other cases
    // have returned, leaving the table empty.
    target.table = grandparentCaption(*node);
    return target;
}

ObjectActionCaptions ExplorerActionRules::captions(const ExplorerNode* node, bool confirmDrop) const
{
    const model::ObjectKind kind = node ? model::kindOfImageIndex(node->image) : model::ObjectKind::None;
    const std::optional<int> row = captionRow(kind);
    const int level = node ? node->level() : -1;
    // A null node has kind None and therefore no row, so this return also guards the dereference
    // below.
    if (!row || isFolder(node) || (level != m_levels.object && level != m_levels.subObject))
        return {GetMessageText(191, QStringLiteral("New Object")), GetMessageText(161, QStringLiteral("Edit Object")),
                GetMessageText(176, QStringLiteral("Drop Object"))};
    const QString& word = model::objectKindInfo(kind).singular;
    const QString name = model::DoubleQuoteName(nameOf(*node));
    ObjectActionCaptions result;
    // Each action has eleven texts by row, followed by its general one: New 180 to 190 and 191,
    // Edit 150 to 160 and 161, Drop 165 to 175 and 176. An index, row 9, uses 189, 159 and 174. A
    // twelfth row would land on the general texts.
    result.newCaption = GetMessageText(180 + *row, QStringLiteral("New ") + word) + QStringLiteral("...");
    // In the fallback text arg fills "%1" with the kind's word and leaves "%s" for withName.
    result.editCaption =
        withName(GetMessageText(150 + *row, QStringLiteral("Edit %1 %s").arg(word)), name) + QStringLiteral("...");
    result.dropCaption = withName(GetMessageText(165 + *row, QStringLiteral("Drop %1 %s").arg(word)), name);
    if (confirmDrop)
        result.dropCaption += QStringLiteral("...");
    return result;
}

PopupItems ExplorerActionRules::popupItems(const ExplorerNode* node, bool databaseIsCurrent) const
{
    PopupItems items;
    if (!node)
        return items;
    const int image = node->image;
    const int level = node->level();
    const bool objectLevel = level == m_levels.object && !isFolder(node);
    // This item and the next ask only for a place below the group, so system objects inside their
    // folder qualify too; the items after them need objectLevel.
    items.domainUsedBy = image == 1 && level > m_levels.group;
    items.updatableView = image == 3 && level > m_levels.group;
    items.autogrants = objectLevel && databaseIsCurrent && (image == 3 || image == 4 || image == 5);
    items.duplicate = objectLevel && isGroupObjectImage(image);
    if (objectLevel && (image == ExplorerImage::ActiveTrigger || image == ExplorerImage::InactiveTrigger)) {
        items.activateTrigger = true;
        // The caption names the state the action leads to, the opposite of the one the image
        // shows.
        items.activateTriggerCaption = image == ExplorerImage::ActiveTrigger ? QStringLiteral("Set trigger inactive")
                                                                             : QStringLiteral("Set trigger active");
    }
    return items;
}

} // namespace shell
