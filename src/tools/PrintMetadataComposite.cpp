#include "PrintMetadataComposite.h"

#include "PrintMetadataTemplates.h"
#include "ReportEngine.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "sql/ObjectDDL.h"

namespace tools {

PrintContext PrintContextFor(model::TjxDatabase& database)
{
    PrintContext context;
    context.databaseName = database.settings().connectionString;
    context.userName = database.settings().userName;
    const model::Options& options = model::GlobalOptions();
    if (!options.EditorFontName.isEmpty())
        context.ddlFontName = options.EditorFontName;
    if (options.EditorFontSize > 0)
        context.ddlFontSize = options.EditorFontSize;
    context.extractDDL = [&database](const QString& name, model::ObjectKind kind) -> QString {
        fb::Attachment* attachment = database.connection().mainAttachment();
        return attachment ? sql::ExtractObjectDDL(*attachment, name, kind, false) : QString();
    };
    return context;
}

void PrintMetadataComposite::AddObject(const QString& name, PrintKind kind, quint8 options)
{
    if (IsPrintKind(kind))
        m_objects[size_t(kind) - 1].push_back({name, options});
}

bool PrintMetadataComposite::isEmpty() const
{
    for (const auto& list : m_objects) {
        if (!list.empty())
            return false;
    }
    return true;
}

QStringList PrintMetadataComposite::Build(ReportEngine& engine, model::CatalogueSession& session,
                                          const PrintContext& context) const
{
    QStringList problems;
    for (const PrintKind kind : CompositeKindOrder) {
        const std::vector<PrintObject>& list = objects(kind);
        if (list.empty())
            continue;
        const LoadedPrintTemplate layout = LoadPrintTemplate(kind);
        if (!layout.warning.isEmpty())
            problems << layout.warning;
        PrintMetadataSource source(session, kind, list, context);
        engine.addReport(layout.layout, source);
        problems << source.errors();
    }
    return problems;
}

} // namespace tools
