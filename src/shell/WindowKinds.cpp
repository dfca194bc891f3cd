/*
 * Turns a window-kind number into the texts shown for it. Most of the work is a mapping to
 * model::ObjectKind followed by a switch; WindowKindWord gives the word on which both the caption
 * and the close question are built. An empty word means the kind has no such texts, and both
 * builders then answer nothing.
 */
#include "WindowKinds.h"

#include "model/ObjectKind.h"
#include "model/ObjectKindInfo.h"

namespace shell {

namespace {

// The word of an object window's caption: the kind's word, "Function" for a UDF; empty for a
// kind without object windows.
QString objectWindowWord(model::ObjectKind kind)
{
    using K = model::ObjectKind;
    // The kinds without a word are listed instead of caught by a default, so a compiler can warn
    // when a new enumerator is not handled. The return after the switch serves values outside the
    // list.
    switch (kind) {
    case K::Domain:
    case K::Table:
    case K::View:
    case K::Procedure:
    case K::Trigger:
    case K::Generator:
    case K::Exception:
    case K::Index:
    case K::Column: return model::objectKindInfo(kind).singular;
    case K::ExternalFunction: return QStringLiteral("Function");
    case K::None:
    case K::Database:
    case K::PsqlFunction:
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
    case K::BlobFilter: return {};
    }
    return {};
}

} // namespace

QString WindowKindWord(int kind)
{
    // The domain-usage window names the domain it shows.
    if (kind == TjxWindowKind::DomainUsage)
        return objectWindowWord(model::ObjectKind::Domain);
    return objectWindowWord(model::kindOfWindowKind(kind));
}

// Unlike WindowKindWord, this has no case of its own for DomainUsage. A column answers "ALTER
// TABLE", since SQL changes a column through its table.
QString GetSQLHelpKeyword(int kind)
{
    using K = model::ObjectKind;
    switch (model::kindOfWindowKind(kind)) {
    case K::Domain: return QStringLiteral("DOMAIN");
    case K::Table: return QStringLiteral("TABLE");
    case K::View: return QStringLiteral("VIEW");
    case K::Procedure: return QStringLiteral("PROCEDURE");
    case K::Trigger: return QStringLiteral("TRIGGER");
    case K::Generator: return QStringLiteral("GENERATOR");
    case K::Exception: return QStringLiteral("EXCEPTION");
    case K::ExternalFunction: return QStringLiteral("EXTERNAL FUNCTION");
    case K::Index: return QStringLiteral("INDEX");
    case K::Column: return QStringLiteral("ALTER TABLE");
    case K::None:
    case K::Database:
    case K::PsqlFunction:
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
    case K::BlobFilter: return {};
    }
    return {};
}

std::optional<QString> ObjectWindowCaption(int kind, const QString& objectName,
                                           const std::optional<QString>& databaseAlias)
{
    const QString word = WindowKindWord(kind);
    if (word.isEmpty())
        return std::nullopt;
    // An alias that is present but empty still gets its brackets, as in "Table - [CUSTOMER] - []".
    // The two-argument arg fills both places in one pass, so a "%2" inside an object name is not
    // replaced.
    if (databaseAlias)
        return word + QStringLiteral(" - [%1] - [%2]").arg(objectName, *databaseAlias);
    return word + QStringLiteral(" - [%1]").arg(objectName);
}

std::optional<QString> CloseQuestionText(int kind, const QString& objectName, const QString& databaseAlias)
{
    const QString word = WindowKindWord(kind);
    if (word.isEmpty())
        return std::nullopt;
    // A table CUSTOMER in Sales gives "Table [CUSTOMER] - [Sales] has been changed. Save
    // changes?".
    return word + QStringLiteral(" [%1] - [%2] has been changed. Save changes?").arg(objectName, databaseAlias);
}

} // namespace shell
