#pragma once
// The one kind of a database object inside the program. Each numbering that files, the
// catalogue, the plug-in interface or the windows fix lives only at its edge, as a pair of
// functions below: "...Of" gives the code of a kind (nothing when the numbering has no code
// for it), "kindOf..." the kind of a code (None when it names no object kind).
//
// Some edges give two kinds one code: external and PSQL functions share every function code
// (the catalogue tells them apart by the module name, a cache record by its type text), the
// cache record kind 8 stands for a trigger and for a role (the cache tells), and the compile
// code 10 for a column and a constraint. A reverse function gives the first of such kinds
// unless it is handed what tells them apart (kindOfRecord is).
#include "model/ObjectCodes.h"

#include <QString>
#include <optional>

namespace model {

struct TjxDatabaseObject;

enum class ObjectKind : quint8 {
    None,
    Database,
    Domain,
    Table,
    View,
    Procedure,
    Trigger,
    Generator,
    Exception,
    ExternalFunction,
    PsqlFunction,
    Role,
    Package,
    PackageBody,
    Column,
    Parameter,
    Index,
    Constraint,
    // Catalogue kinds that name parts of other objects in dependency records.
    ComputedColumn,
    Validation,
    ExpressionIndex,
    User,
    UserGroup,
    CharacterSet,
    Collation,
    BlobFilter,
};

// The number of kinds, None included; the kinds are numbered 0 to ObjectKindCount - 1.
inline constexpr int ObjectKindCount = int(ObjectKind::BlobFilter) + 1;

// An English word for messages and test output ("Table", "PSQL function", ...).
QString objectKindName(ObjectKind kind);

// The object type that indexes the name caches and is the window kind of object windows
// (0 domain ... 8 role, 13 PSQL function, 14 package, 15 none). PSQL functions are read into
// the function cache; their window kind and compile code are the function's.
std::optional<TjxObjectType> objectTypeOf(ObjectKind kind);
ObjectKind kindOfObjectType(TjxObjectType type);

// The kind of either side of a dependency or grant record. Kinds without a code of their own
// (generators, functions, packages...) give nothing: callers store Other.
std::optional<TjxDependencyKind> dependencyKindOf(ObjectKind kind);
ObjectKind kindOfDependencyKind(TjxDependencyKind kind);

// The eight kinds with a name cache and an object window of their own, domains to UDFs: they
// stand in explorer groups and code insight lists their names. A PSQL function is read into the
// function cache but is none of them.
bool isCachedObjectKind(ObjectKind kind);

// The server's object type in RDB$DEPENDENCIES and RDB$USER_PRIVILEGES (0 relation, 1 view,
// 2 trigger ... 13 role, 14 generator, 15 function, 18 package, 19 package body). A
// domain is the server's "field" (9); a column has no type of its own.
std::optional<int> catalogueTypeOf(ObjectKind kind);
ObjectKind kindOfCatalogueType(int type);

// The loader's code of a name-cache record (TjxDatabaseObject::kind): triggers and roles
// share 8, external and PSQL functions 7.
std::optional<quint8> recordKindOf(ObjectKind kind);
// The record's kind in the cache of the given object type: 8 in the role cache is a role,
// elsewhere a trigger; 7 with the type text "PSQL" a PSQL function.
ObjectKind kindOfRecord(const TjxDatabaseObject& record, std::optional<TjxObjectType> cache = {});

// The window kind of an object window (0 to 7 as the object type, 9 index, 10 field). Tool
// windows (17 and above) and roles have no object kind.
std::optional<int> windowKindOf(ObjectKind kind);
ObjectKind kindOfWindowKind(int windowKind);

// The explorer image of a kind. Images that share a kind: 5 and 38 (active and inactive
// trigger), 11 and 12 (key and other constraint), 0 and 22 (connected and disconnected
// database).
std::optional<int> imageIndexOf(ObjectKind kind);
ObjectKind kindOfImageIndex(int image);

// The plug-in object kind an object window answers (1 domain ... 8 function, 9 table column,
// 10 table index, 11 table constraint; 0 none).
std::optional<int> pluginKindOf(ObjectKind kind);
ObjectKind kindOfPluginKind(int pluginKind);

// The object code of a compile step (TCompileStatement::ObjectType): the object type, or
// 9 index, 10 column or constraint.
std::optional<quint8> compileObjectCodeOf(ObjectKind kind);
ObjectKind kindOfCompileObjectCode(int code);

} // namespace model
