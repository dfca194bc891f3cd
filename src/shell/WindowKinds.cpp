#include "WindowKinds.h"

#include "model/ObjectKind.h"

namespace shell {

QString WindowKindWord(int kind)
{
    switch (kind) {
    case TjxWindowKind::Domain:
    case TjxWindowKind::DomainUsage: return QStringLiteral("Domain");
    case TjxWindowKind::Table: return QStringLiteral("Table");
    case TjxWindowKind::View: return QStringLiteral("View");
    case TjxWindowKind::Procedure: return QStringLiteral("Procedure");
    case TjxWindowKind::Trigger: return QStringLiteral("Trigger");
    case TjxWindowKind::Generator: return QStringLiteral("Generator");
    case TjxWindowKind::Exception: return QStringLiteral("Exception");
    case TjxWindowKind::UDF: return QStringLiteral("Function");
    case TjxWindowKind::Index: return QStringLiteral("Index");
    case TjxWindowKind::Field: return QStringLiteral("Field");
    default: return {};
    }
}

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
    if (databaseAlias)
        return word + QStringLiteral(" - [%1] - [%2]").arg(objectName, *databaseAlias);
    return word + QStringLiteral(" - [%1]").arg(objectName);
}

std::optional<QString> CloseQuestionText(int kind, const QString& objectName, const QString& databaseAlias)
{
    const QString word = WindowKindWord(kind);
    if (word.isEmpty())
        return std::nullopt;
    return word + QStringLiteral(" [%1] - [%2] has been changed. Save changes?").arg(objectName, databaseAlias);
}

} // namespace shell
