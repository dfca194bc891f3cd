/*
 * Collects the objects picked for printing into one list per kind and turns the lists into
 * consecutive reports in a single engine. AddObject files each object under its kind's place in
 * CompositeKindOrder, and Build walks the same order, pairing each non-empty list with its
 * template and a fresh data source. Warnings and read errors are gathered along the way and do not
 * stop the remaining kinds.
 */
#include "PrintMetadataComposite.h"

#include "PrintMetadataTemplates.h"
#include "ReportEngine.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "sql/ObjectDDL.h"

#include <algorithm>
#include <optional>

namespace tools {

namespace {

// The kind's place in CompositeKindOrder; nothing for a value that is no report kind.
std::optional<size_t> placeOf(PrintKind kind)
{
    const auto at = std::find(CompositeKindOrder.begin(), CompositeKindOrder.end(), kind);
    if (at == CompositeKindOrder.end())
        return std::nullopt;
    return size_t(at - CompositeKindOrder.begin());
}

} // namespace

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
    // The lambda holds the database by reference, so the database must outlive the context and its
    // copies. The attachment is looked up at each call; without one the DDL is empty.
    context.extractDDL = [&database](const QString& name, model::ObjectKind kind) -> QString {
        fb::Attachment* attachment = database.connection().mainAttachment();
        return attachment ? sql::ExtractObjectDDL(*attachment, name, kind, false) : QString();
    };
    return context;
}

void PrintMetadataComposite::AddObject(const QString& name, PrintKind kind, quint8 options)
{
    if (const std::optional<size_t> place = placeOf(kind))
        m_objects[*place].push_back({name, options});
}

const std::vector<PrintObject>& PrintMetadataComposite::objects(PrintKind kind) const
{
    // A reference is returned, so the empty answer needs an object that outlives the call.
    static const std::vector<PrintObject> none;
    const std::optional<size_t> place = placeOf(kind);
    return place ? m_objects[*place] : none;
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
        // The source lives for one turn of the loop. Its errors arise while objects are loaded and
        // their DDL is made, so they are collected after addReport and before the source goes.
        PrintMetadataSource source(session, kind, list, context);
        engine.addReport(layout.layout, source);
        problems << source.errors();
    }
    return problems;
}

} // namespace tools
