/*
 * Translates between the numeric codes for object kinds by fixed tables, without any state. The
 * pairs of functions are not exact inverses, since several codes share an image or have no
 * counterpart; a value sent there and back may change.
 */
#include "ObjectCodes.h"

#include "MetadataError.h"

namespace model {

// Types 0 to 7 take the next higher image, so Trigger, 4, gives 5. The remaining codes follow no
// such rule and are listed one by one.
int ObjectTypeToImageIndex(int objectType)
{
    if (objectType >= 0 && objectType <= 7)
        return objectType + 1;
    switch (objectType) {
    case 8:
        return 27;
    case 9:
        return 10;
    case 12:
    case 31:
        return 12;
    case int(TjxObjectType::PsqlFunction):
        return PsqlFunctionImage;
    case int(TjxObjectType::Package):
        return PackageImage;
    case 18:
        return 18;
    case 30:
        return 11;
    default:
        throw MetadataError(QStringLiteral("Undefined object's type"));
    }
}

// Does not throw, unlike its counterpart. Images 5 and 38 both mean Trigger, yet Trigger maps back
// to 5 alone; image 12 gives None although codes 12 and 31 lead to it.
TjxObjectType ImageIndexToObjectType(int imageIndex)
{
    if (imageIndex >= 1 && imageIndex <= 8)
        return static_cast<TjxObjectType>(imageIndex - 1);
    if (imageIndex == 27)
        return TjxObjectType::Role;
    if (imageIndex == 38)
        return TjxObjectType::Trigger;
    if (imageIndex == PsqlFunctionImage)
        return TjxObjectType::PsqlFunction;
    if (imageIndex == PackageImage)
        return TjxObjectType::Package;
    return TjxObjectType::None;
}

TjxDependencyKind DependencyTypeToKind(int dependencyType)
{
    switch (dependencyType) {
    case 0:
        return TjxDependencyKind::Table;
    case 1:
        return TjxDependencyKind::View;
    case 2:
        return TjxDependencyKind::Trigger;
    case 3:
        return TjxDependencyKind::ComputedField;
    case 4:
        return TjxDependencyKind::Validation;
    case 5:
        return TjxDependencyKind::Procedure;
    case 6:
        return TjxDependencyKind::ExpressionIndex;
    case 7:
        return TjxDependencyKind::Exception;
    case 8:
        return TjxDependencyKind::User;
    case 9:
        return TjxDependencyKind::Field;
    case 10:
        return TjxDependencyKind::Index;
    default:
        // Firebird 3 records generators (14), functions (15), collations (17), packages (18, 19)
        // and more; a reader must list them rather than fail on them.
        return TjxDependencyKind::Other;
    }
}

// Returns the exact number for each kind that DependencyTypeToKind names. Other collects many
// server types, so no single number could be given back.
int KindToDependencyType(TjxDependencyKind kind)
{
    switch (kind) {
    case TjxDependencyKind::Table:
        return 0;
    case TjxDependencyKind::View:
        return 1;
    case TjxDependencyKind::Procedure:
        return 5;
    case TjxDependencyKind::Trigger:
        return 2;
    case TjxDependencyKind::Exception:
        return 7;
    case TjxDependencyKind::Index:
        return 10;
    case TjxDependencyKind::Field:
        return 9;
    case TjxDependencyKind::ComputedField:
        return 3;
    case TjxDependencyKind::Validation:
        return 4;
    case TjxDependencyKind::ExpressionIndex:
        return 6;
    case TjxDependencyKind::User:
        return 8;
    case TjxDependencyKind::Role:
    case TjxDependencyKind::None:
    case TjxDependencyKind::Other:
        return -1;
    }
    // Reached only by a value outside the enumeration, as the switch covers each enumerator.
    return -1;
}

} // namespace model
