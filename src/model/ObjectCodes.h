#pragma once
// The codes that name kinds of database objects across the program: the object type that
// indexes the name caches and window kinds, the dependency kind of dependency and grant
// records, and their mappings to explorer images and to the server's dependency types.
#include <QtGlobal>

namespace model {

// Indexes the name caches; also the window kind of object windows.
enum class TjxObjectType : quint8 {
    Domain = 0,
    Table = 1,
    View = 2,
    Procedure = 3,
    Trigger = 4,
    Generator = 5,
    Exception = 6,
    Function = 7,
    Role = 8,
    // Firebird 3 routines: PSQL functions share the functions cache with external functions
    // (its type text tells them apart); packages have a cache of their own.
    PsqlFunction = 13,
    Package = 14,
    None = 15,
};
// The types 0 to 8, each with a name cache of its own.
inline constexpr int ObjectTypeCount = 9;

// Kind of either side of a dependency or grant record. Other stands for any server
// dependency type this list does not name (generators, functions, collations, packages...).
enum class TjxDependencyKind : quint8 {
    Table = 1,
    View = 2,
    Procedure = 3,
    Trigger = 4,
    Exception = 6,
    Role = 8,
    Index = 9,
    Field = 10,
    ComputedField = 11,
    Validation = 12,
    ExpressionIndex = 13,
    User = 14,
    None = 15,
    Other = 16,
};

// Explorer images of the Firebird 3 routines.
inline constexpr int PsqlFunctionImage = 39;
inline constexpr int PackageImage = 40;

// Explorer image of an object type or node code; throws MetadataError "Undefined object's type"
// for a code that has no image.
int ObjectTypeToImageIndex(int objectType);
// The object type an explorer image stands for; None for images of no object.
TjxObjectType ImageIndexToObjectType(int imageIndex);

// Server dependency type (RDB$DEPENDENCIES) to our kind; types we do not name give Other.
TjxDependencyKind DependencyTypeToKind(int dependencyType);
// The server dependency type of a kind, or -1 when the kind has no single server type.
int KindToDependencyType(TjxDependencyKind kind);

} // namespace model
