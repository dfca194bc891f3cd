/*
 * Builds one table of captions, image, description word and report for each object kind and
 * answers lookups from it. makeInfo gives the entry of a single kind, put together by entry and
 * adjusted by with where a caption differs from the plural. objectKindInfo fills the table from it
 * on the first call and afterwards only indexes it; kindOfPrintKind searches the same table
 * backwards.
 */
#include "model/ObjectKindInfo.h"

#include "model/ObjectCodes.h"
#include <array>

namespace model {

namespace {

using K = ObjectKind;
using P = PrintKind;

// The braces fill ObjectKindInfo by position, so the values must follow the order of its members.
// The five pluralText stand for the plural and the four captions that fall back to it; swapping
// two of those members in the struct would still compile.
ObjectKindInfo entry(const char* singular, const char* plural = "", std::optional<int> image = {},
                     const char* commentWord = "", std::optional<PrintKind> printKind = {})
{
    const QString pluralText = QString::fromLatin1(plural);
    return {QString::fromLatin1(singular), pluralText, pluralText, pluralText, pluralText, pluralText, image,
            QString::fromLatin1(commentWord), printKind};
}

// The entry with one of its captions other than the plural.
ObjectKindInfo with(ObjectKindInfo info, QString ObjectKindInfo::*caption, const char* text)
{
    info.*caption = QString::fromLatin1(text);
    return info;
}

ObjectKindInfo makeInfo(ObjectKind kind)
{
    // There is no default branch, which lets the compiler point out a kind without a case. The
    // return after the switch serves only values outside the enumerators.
    switch (kind) {
    case K::None: return entry("");
    case K::Database: return entry("Database", "Databases", 0, "DATABASE");
    case K::Domain: return entry("Domain", "Domains", 1, "DOMAIN", P::Domain);
    case K::Table: return entry("Table", "Tables", 2, "TABLE", P::Table);
    case K::View: return entry("View", "Views", 3, "VIEW", P::View);
    case K::Procedure:
        return with(entry("Procedure", "Procedures", 4, "PROCEDURE", P::Procedure), &ObjectKindInfo::extractCaption,
                    "Stored Procedures");
    case K::Trigger:
        return with(entry("Trigger", "Triggers", 5, "TRIGGER", P::Trigger), &ObjectKindInfo::systemFolderCaption,
                    "Trigggers");
    case K::Generator: return entry("Generator", "Generators", 6, "SEQUENCE", P::Generator);
    case K::Exception: return entry("Exception", "Exceptions", 7, "EXCEPTION", P::Exception);
    case K::ExternalFunction:
        // The inner call sets one caption and the outer another, so the plural itself stays
        // "UDFs".
        return with(with(entry("UDF", "UDFs", 8, "EXTERNAL FUNCTION", P::UDF), &ObjectKindInfo::spelledOutPlural,
                         "External Functions"),
                    &ObjectKindInfo::extractCaption, "User Defined Functions");
    case K::PsqlFunction: return entry("Function", "Functions", PsqlFunctionImage, "FUNCTION");
    case K::Role: return entry("Role", "Roles", 27, "ROLE");
    case K::Package: return entry("Package", "Packages", PackageImage, "PACKAGE");
    case K::PackageBody: return entry("Package body");
    case K::Column: return entry("Field", "Fields", 9, "COLUMN");
    case K::Parameter: return entry("Parameter", "Parameters", {}, "PARAMETER");
    case K::Index: return with(entry("Index", "Indices", 10, "INDEX"), &ObjectKindInfo::comparisonCaption, "Indicies");
    // The plural is empty, so every caption except the comparison's is empty too.
    case K::Constraint: return with(entry("Constraint", "", 12), &ObjectKindInfo::comparisonCaption, "Foreign Keys");
    case K::ComputedColumn: return entry("Computed column");
    case K::Validation: return entry("Validation");
    case K::ExpressionIndex: return entry("Expression index");
    case K::User: return entry("User", "", {}, "USER");
    case K::UserGroup: return entry("User group");
    case K::CharacterSet: return entry("Character set", "", {}, "CHARACTER SET");
    case K::Collation: return entry("Collation", "Collations", {}, "COLLATION");
    case K::BlobFilter: return entry("BLOB filter", "", {}, "FILTER");
    }
    return entry("");
}

constexpr ObjectKind ExplorerGroupKinds[] = {K::Domain,    K::Table,     K::View,
                                             K::Procedure, K::Trigger,   K::Generator,
                                             K::Exception, K::ExternalFunction, K::Role,
                                             K::PsqlFunction, K::Package};

} // namespace

const ObjectKindInfo& objectKindInfo(ObjectKind kind)
{
    static const std::array<ObjectKindInfo, ObjectKindCount> table = [] {
        std::array<ObjectKindInfo, ObjectKindCount> infos;
        // An entry's position is the numeric value of its kind, which is what the lookup below
        // relies on.
        for (int kind = 0; kind < ObjectKindCount; ++kind)
            infos[size_t(kind)] = makeInfo(ObjectKind(kind));
        return infos;
    }();
    const int index = int(kind);
    // A value past the last kind gets the entry of None, so the array is never indexed out of
    // range.
    return table[size_t(index < ObjectKindCount ? index : 0)];
}

ObjectKind kindOfPrintKind(PrintKind kind)
{
    // An entry without a report holds an empty optional, which equals no PrintKind. P::UDF is
    // found here as ExternalFunction, while P::Function matches no entry and falls through to the
    // switch.
    for (int index = 0; index < ObjectKindCount; ++index)
        if (objectKindInfo(ObjectKind(index)).printKind == kind)
            return ObjectKind(index);
    // The kinds only the Print Metadata window prints: their editors have no report of their own.
    switch (kind) {
    case P::Function: return K::PsqlFunction;
    case P::Package: return K::Package;
    case P::Role: return K::Role;
    default: return K::None;
    }
}

std::span<const ObjectKind> explorerGroupKinds()
{
    // The span points at an array of static lifetime, so callers may keep it.
    return ExplorerGroupKinds;
}

} // namespace model
