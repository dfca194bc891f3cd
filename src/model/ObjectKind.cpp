/*
 * Maps ObjectKind, the model's one list of kinds, to the separate numberings of caches,
 * dependencies, the server's catalogue, records, windows, images, plug-ins and the compile dialog,
 * and back. A forward function returns nullopt when a numbering has no place for the kind; a
 * backward one returns None for an unknown number. Where two kinds share a number, the way back
 * yields just one of them, so a round trip can lose the difference. Several functions rest on
 * objectTypeOf, windowKindOf and the ObjectTypeKinds array, so a change there reaches them too.
 */
#include "model/ObjectKind.h"

#include "model/ObjectKindInfo.h"
#include "model/TjxDatabaseObject.h"

namespace model {

namespace {

using K = ObjectKind;

// Window kinds and plug-in kinds are fixed by the window layer and the plug-in interface;
// the numbers are repeated here so that the model can name them.
namespace WindowCode {
constexpr int Index = 9, Field = 10;
} // namespace WindowCode

// The images that a kind shares with the one the kind table gives it.
namespace Image {
constexpr int DisconnectedDatabase = 22, KeyConstraint = 11, InactiveTrigger = 38;
} // namespace Image

namespace CompileCode {
constexpr quint8 Index = 9, ColumnOrConstraint = 10;
} // namespace CompileCode

// The kinds whose object type is their position in the cache list, in that order.
constexpr ObjectKind ObjectTypeKinds[] = {K::Domain,    K::Table,     K::View,
                                          K::Procedure, K::Trigger,   K::Generator,
                                          K::Exception, K::ExternalFunction, K::Role};

// Images and plug-in kinds number the kinds of object windows 0 to 7 from 1.
std::optional<int> objectWindowFromOne(ObjectKind kind)
{
    // Index and Column have window kinds too, 9 and 10, but lie above Function, 7, and are refused
    // here. Trigger has window kind 4 and so gives 5.
    const std::optional<int> window = windowKindOf(kind);
    if (!window || *window > int(TjxObjectType::Function))
        return std::nullopt;
    return *window + 1;
}

} // namespace

QString objectKindName(ObjectKind kind)
{
    // The switches over ObjectKind in this file list each kind and have no default, so a compiler
    // that warns about unhandled enumerators points to every place a new kind must be added. The
    // return after the switch serves values outside the enumeration.
    switch (kind) {
    case K::None: return QStringLiteral("None");
    case K::Database: return QStringLiteral("Database");
    case K::Domain: return QStringLiteral("Domain");
    case K::Table: return QStringLiteral("Table");
    case K::View: return QStringLiteral("View");
    case K::Procedure: return QStringLiteral("Procedure");
    case K::Trigger: return QStringLiteral("Trigger");
    case K::Generator: return QStringLiteral("Generator");
    case K::Exception: return QStringLiteral("Exception");
    case K::ExternalFunction: return QStringLiteral("External function");
    case K::PsqlFunction: return QStringLiteral("PSQL function");
    case K::Role: return QStringLiteral("Role");
    case K::Package: return QStringLiteral("Package");
    case K::PackageBody: return QStringLiteral("Package body");
    case K::Column: return QStringLiteral("Column");
    case K::Parameter: return QStringLiteral("Parameter");
    case K::Index: return QStringLiteral("Index");
    case K::Constraint: return QStringLiteral("Constraint");
    case K::ComputedColumn: return QStringLiteral("Computed column");
    case K::Validation: return QStringLiteral("Validation");
    case K::ExpressionIndex: return QStringLiteral("Expression index");
    case K::User: return QStringLiteral("User");
    case K::UserGroup: return QStringLiteral("User group");
    case K::CharacterSet: return QStringLiteral("Character set");
    case K::Collation: return QStringLiteral("Collation");
    case K::BlobFilter: return QStringLiteral("BLOB filter");
    }
    return {};
}

std::optional<TjxObjectType> objectTypeOf(ObjectKind kind)
{
    using T = TjxObjectType;
    // None has an object type of its own, T::None, whereas nullopt means that the kind cannot be
    // expressed as an object type. Callers have to tell the two apart.
    switch (kind) {
    case K::None: return T::None;
    case K::Domain: return T::Domain;
    case K::Table: return T::Table;
    case K::View: return T::View;
    case K::Procedure: return T::Procedure;
    case K::Trigger: return T::Trigger;
    case K::Generator: return T::Generator;
    case K::Exception: return T::Exception;
    case K::ExternalFunction: return T::Function;
    case K::Role: return T::Role;
    case K::PsqlFunction: return T::PsqlFunction;
    case K::Package: return T::Package;
    case K::Database:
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
    case K::BlobFilter: return std::nullopt;
    }
    return std::nullopt;
}

ObjectKind kindOfObjectType(TjxObjectType type)
{
    // These two codes, 13 and 14, lie beyond the nine entries of the array and must be dealt with
    // before it is indexed.
    if (type == TjxObjectType::PsqlFunction)
        return K::PsqlFunction;
    if (type == TjxObjectType::Package)
        return K::Package;
    const int code = int(type);
    // The position in ObjectTypeKinds is the code itself, so the array must keep the order of
    // TjxObjectType: code 4 finds Trigger. None, 15, fails the bound and gives K::None.
    return code < ObjectTypeCount ? ObjectTypeKinds[code] : K::None;
}

std::optional<TjxDependencyKind> dependencyKindOf(ObjectKind kind)
{
    using D = TjxDependencyKind;
    // A domain goes by the name Field in the dependency numbering, while a table's column has no
    // dependency kind at all and gives nullopt.
    switch (kind) {
    case K::None: return D::None;
    case K::Table: return D::Table;
    case K::View: return D::View;
    case K::Procedure: return D::Procedure;
    case K::Trigger: return D::Trigger;
    case K::Exception: return D::Exception;
    case K::Role: return D::Role;
    case K::Index: return D::Index;
    case K::Domain: return D::Field;
    case K::ComputedColumn: return D::ComputedField;
    case K::Validation: return D::Validation;
    case K::ExpressionIndex: return D::ExpressionIndex;
    case K::User: return D::User;
    case K::Database:
    case K::Generator:
    case K::ExternalFunction:
    case K::PsqlFunction:
    case K::Package:
    case K::PackageBody:
    case K::Column:
    case K::Parameter:
    case K::Constraint:
    case K::UserGroup:
    case K::CharacterSet:
    case K::Collation:
    case K::BlobFilter: return std::nullopt;
    }
    return std::nullopt;
}

ObjectKind kindOfDependencyKind(TjxDependencyKind kind)
{
    using D = TjxDependencyKind;
    // Field leads back to Domain, matching dependencyKindOf. Other stands for many server types
    // and so cannot name a kind.
    switch (kind) {
    case D::Table: return K::Table;
    case D::View: return K::View;
    case D::Procedure: return K::Procedure;
    case D::Trigger: return K::Trigger;
    case D::Exception: return K::Exception;
    case D::Role: return K::Role;
    case D::Index: return K::Index;
    case D::Field: return K::Domain;
    case D::ComputedField: return K::ComputedColumn;
    case D::Validation: return K::Validation;
    case D::ExpressionIndex: return K::ExpressionIndex;
    case D::User: return K::User;
    case D::None:
    case D::Other: return K::None;
    }
    return K::None;
}

std::optional<int> catalogueTypeOf(ObjectKind kind)
{
    // Covers more than KindToDependencyType, which works from the narrower dependency kinds: a
    // role gives 13 here and -1 there, a generator has 14. Both function kinds share 15, because
    // the server's number does not tell them apart.
    switch (kind) {
    case K::Table: return 0;
    case K::View: return 1;
    case K::Trigger: return 2;
    case K::ComputedColumn: return 3;
    case K::Validation: return 4;
    case K::Procedure: return 5;
    case K::ExpressionIndex: return 6;
    case K::Exception: return 7;
    case K::User: return 8;
    case K::Domain: return 9;
    case K::Index: return 10;
    case K::CharacterSet: return 11;
    case K::UserGroup: return 12;
    case K::Role: return 13;
    case K::Generator: return 14;
    case K::ExternalFunction:
    case K::PsqlFunction: return 15;
    case K::BlobFilter: return 16;
    case K::Collation: return 17;
    case K::Package: return 18;
    case K::PackageBody: return 19;
    case K::None:
    case K::Database:
    case K::Column:
    case K::Parameter:
    case K::Constraint: return std::nullopt;
    }
    return std::nullopt;
}

ObjectKind kindOfCatalogueType(int type)
{
    // The position in the array is the server's type number, so entries must not be reordered or
    // left out: 9 finds Domain, 14 Generator. Number 15 always gives ExternalFunction, also for a
    // PSQL function; a caller that needs the difference must look at the function itself.
    static constexpr ObjectKind kinds[] = {
        K::Table,     K::View,         K::Trigger,   K::ComputedColumn, K::Validation,
        K::Procedure, K::ExpressionIndex, K::Exception, K::User,        K::Domain,
        K::Index,     K::CharacterSet, K::UserGroup, K::Role,           K::Generator,
        K::ExternalFunction, K::BlobFilter, K::Collation, K::Package,   K::PackageBody};
    // The bound follows the array's length, so a kind appended at the end needs no change here.
    // Negative numbers, and 20 or above, give None.
    return type >= 0 && type < int(std::size(kinds)) ? kinds[type] : K::None;
}

std::optional<quint8> recordKindOf(ObjectKind kind)
{
    // The two function kinds share a record kind, and the record's type text keeps them apart.
    // Whoever builds a function record has to set that text, since kindOfRecord reads it.
    switch (kind) {
    case K::Domain: return RecordKind::Domain;
    case K::Table: return RecordKind::Table;
    case K::View: return RecordKind::View;
    case K::Procedure: return RecordKind::Procedure;
    case K::Trigger: return RecordKind::Trigger;
    case K::Generator: return RecordKind::Generator;
    case K::Exception: return RecordKind::Exception;
    case K::ExternalFunction:
    case K::PsqlFunction: return RecordKind::Function;
    case K::Role: return RecordKind::Role;
    case K::Column: return RecordKind::Column;
    case K::Parameter: return RecordKind::Parameter;
    case K::Package: return RecordKind::Package;
    case K::None:
    case K::Database:
    case K::PackageBody:
    case K::Index:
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

ObjectKind kindOfRecord(const TjxDatabaseObject& record, std::optional<TjxObjectType> cache)
{
    switch (record.kind) {
    case RecordKind::Domain: return K::Domain;
    case RecordKind::Table: return K::Table;
    case RecordKind::View: return K::View;
    case RecordKind::Procedure: return K::Procedure;
    case RecordKind::Generator: return K::Generator;
    case RecordKind::Exception: return K::Exception;
    case RecordKind::Function:
        // Any text other than PSQL, an empty one included, makes the function external.
        return record.typeText == QLatin1String("PSQL") ? K::PsqlFunction : K::ExternalFunction;
    // The record kind alone does not settle this case: the same value counts as a role when the
    // caller names the role cache as its source. Without a cache the comparison is false and the
    // record is a trigger, so code that reads the role list has to pass the cache.
    case RecordKind::Trigger: return cache == TjxObjectType::Role ? K::Role : K::Trigger;
    case RecordKind::Column: return K::Column;
    case RecordKind::Parameter: return K::Parameter;
    case RecordKind::Package: return K::Package;
    default: return K::None;
    }
}

std::optional<int> windowKindOf(ObjectKind kind)
{
    // For the eight kinds up to ExternalFunction the window kind is the object type's number, and
    // objectTypeOf has a value for each of them, so it can be dereferenced here. A role has an
    // object type but no window kind.
    switch (kind) {
    case K::Domain:
    case K::Table:
    case K::View:
    case K::Procedure:
    case K::Trigger:
    case K::Generator:
    case K::Exception:
    case K::ExternalFunction: return int(*objectTypeOf(kind));
    // PSQL and external functions open the one function window.
    case K::PsqlFunction: return int(TjxObjectType::Function);
    case K::Index: return WindowCode::Index;
    case K::Column: return WindowCode::Field;
    case K::None:
    case K::Database:
    case K::Role:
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

ObjectKind kindOfWindowKind(int windowKind)
{
    // Stops at Function, 7, although the array goes on to Role at 8: window kind 8 gives None. A
    // PSQL function comes back as ExternalFunction, as both have window kind 7.
    if (windowKind >= 0 && windowKind <= int(TjxObjectType::Function))
        return ObjectTypeKinds[windowKind];
    switch (windowKind) {
    case WindowCode::Index: return K::Index;
    case WindowCode::Field: return K::Column;
    default: return K::None;
    }
}

std::optional<int> imageIndexOf(ObjectKind kind)
{
    return objectKindInfo(kind).image;
}

ObjectKind kindOfImageIndex(int image)
{
    // The kind table holds one image per kind, so these additional images would not be found by
    // the search below and are tested first. Image 38 is thus a trigger as much as the trigger's
    // own image.
    switch (image) {
    case Image::DisconnectedDatabase: return K::Database;
    case Image::InactiveTrigger: return K::Trigger;
    case Image::KeyConstraint: return K::Constraint;
    default: break;
    }
    // Tries the kinds in the order of their numbers, and the first one with this image wins. This
    // relies on ObjectKind running from 0 without gaps up to ObjectKindCount.
    for (int kind = 0; kind < ObjectKindCount; ++kind)
        if (objectKindInfo(ObjectKind(kind)).image == image)
            return ObjectKind(kind);
    return K::None;
}

std::optional<int> pluginKindOf(ObjectKind kind)
{
    // Unlike most numberings here, this one has a number for None, 0, which is why the object
    // windows start at 1. A PSQL function gives 8 like an external one, from window kind 7.
    switch (kind) {
    case K::None: return 0;
    case K::Domain:
    case K::Table:
    case K::View:
    case K::Procedure:
    case K::Trigger:
    case K::Generator:
    case K::Exception:
    case K::ExternalFunction:
    case K::PsqlFunction: return objectWindowFromOne(kind);
    // Column and index stand the other way round from the window kinds, where Index is 9 and Field
    // is 10. The two numberings must not be used in place of each other.
    case K::Column: return 9;
    case K::Index: return 10;
    case K::Constraint: return 11;
    case K::Database:
    case K::Role:
    case K::Package:
    case K::PackageBody:
    case K::Parameter:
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

ObjectKind kindOfPluginKind(int pluginKind)
{
    // Takes back the shift by one, so 5 finds entry 4, Trigger. The limit of 8 is the function
    // entry; Role has no plug-in kind.
    if (pluginKind >= 1 && pluginKind <= 8)
        return ObjectTypeKinds[pluginKind - 1];
    switch (pluginKind) {
    case 9: return K::Column;
    case 10: return K::Index;
    case 11: return K::Constraint;
    default: return K::None;
    }
}

std::optional<quint8> compileObjectCodeOf(ObjectKind kind)
{
    // The nine cached types use their object type as the code, Role included at 8, which the
    // window kinds leave out. A PSQL function takes the code of an external one, 7.
    switch (kind) {
    case K::Domain:
    case K::Table:
    case K::View:
    case K::Procedure:
    case K::Trigger:
    case K::Generator:
    case K::Exception:
    case K::ExternalFunction:
    case K::Role: return quint8(*objectTypeOf(kind));
    case K::PsqlFunction: return quint8(TjxObjectType::Function);
    case K::Index: return CompileCode::Index;
    case K::Column:
    // Columns and constraints share the code 10, so the code by itself cannot say which of the two
    // was meant.
    case K::Constraint: return CompileCode::ColumnOrConstraint;
    case K::None:
    case K::Database:
    case K::Package:
    case K::PackageBody:
    case K::Parameter:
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

ObjectKind kindOfCompileObjectCode(int code)
{
    // ObjectTypeCount is the length of ObjectTypeKinds, so the bound admits exactly its entries, 0
    // to 8.
    if (code >= 0 && code < ObjectTypeCount)
        return ObjectTypeKinds[code];
    switch (code) {
    case CompileCode::Index: return K::Index;
    // A constraint's code comes back as Column as well. Likewise 7 gives ExternalFunction for both
    // function kinds.
    case CompileCode::ColumnOrConstraint: return K::Column;
    default: return K::None;
    }
}

bool isCachedObjectKind(ObjectKind kind)
{
    using K = ObjectKind;
    // This is not the set of kinds that MetadataCache has a list for: Role and Package answer
    // false although it holds lists for them, and so does PsqlFunction, which shares the functions
    // list. A caller should not infer from false that no list exists.
    switch (kind) {
    case K::Domain:
    case K::Table:
    case K::View:
    case K::Procedure:
    case K::Trigger:
    case K::Generator:
    case K::Exception:
    case K::ExternalFunction: return true;
    case K::None:
    case K::Database:
    case K::PsqlFunction:
    case K::Role:
    case K::Package:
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
    case K::BlobFilter: return false;
    }
    return false;
}

} // namespace model
