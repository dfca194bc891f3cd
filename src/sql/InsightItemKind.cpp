#include "InsightItemKind.h"

#include "model/ObjectKindInfo.h"

namespace sql {

namespace {

// Whether the list shows names of the kind (and so a caption for them).
bool listsObjectsOf(model::ObjectKind kind)
{
    using K = model::ObjectKind;
    switch (kind) {
    case K::Domain:
    case K::Table:
    case K::View:
    case K::Procedure:
    case K::Trigger:
    case K::Generator:
    case K::Exception:
    case K::ExternalFunction:
    case K::Column:
    case K::Index: return true;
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
    case K::BlobFilter: return false;
    }
    return false;
}

QString wordCaption(InsightWord word)
{
    switch (word) {
    case InsightWord::Keyword: return QStringLiteral("SQL");
    case InsightWord::ProcedureParameter: return QStringLiteral("ProcParam");
    case InsightWord::Input: return QStringLiteral("Input");
    case InsightWord::Output: return QStringLiteral("Output");
    case InsightWord::Local: return QStringLiteral("Local");
    }
    return {};
}

} // namespace

QString insightItemCaption(const InsightItemKind& kind)
{
    if (const auto* word = std::get_if<InsightWord>(&kind))
        return wordCaption(*word);
    const model::ObjectKind object = std::get<model::ObjectKind>(kind);
    return listsObjectsOf(object) ? model::objectKindInfo(object).singular : QString();
}

} // namespace sql
