#include "InsightItemKind.h"

#include "InsightRequest.h"

#include "model/ObjectKindInfo.h"

namespace sql {

namespace {

// Whether the list shows names of the kind (and so a caption for them): the names a request
// offers, and columns and indices.
bool listsObjectsOf(model::ObjectKind kind)
{
    return insightOffersNamesOf(kind) || kind == model::ObjectKind::Column || kind == model::ObjectKind::Index;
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
