#include "WindowKinds.h"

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
    switch (kind) {
    case TjxWindowKind::Domain: return QStringLiteral("DOMAIN");
    case TjxWindowKind::Table: return QStringLiteral("TABLE");
    case TjxWindowKind::View: return QStringLiteral("VIEW");
    case TjxWindowKind::Procedure: return QStringLiteral("PROCEDURE");
    case TjxWindowKind::Trigger: return QStringLiteral("TRIGGER");
    case TjxWindowKind::Generator: return QStringLiteral("GENERATOR");
    case TjxWindowKind::Exception: return QStringLiteral("EXCEPTION");
    case TjxWindowKind::UDF: return QStringLiteral("EXTERNAL FUNCTION");
    case TjxWindowKind::Index: return QStringLiteral("INDEX");
    case TjxWindowKind::Field: return QStringLiteral("ALTER TABLE");
    default: return {};
    }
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
