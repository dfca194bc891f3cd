/*
 * Collects catalogue data for the wizards and for duplicating an object. The column loader merges
 * two reader lists, and the name loaders run plain queries through a row callback.
 * ExtractDuplicatePlan depends on its order of steps: trigger names are gathered first, the plan
 * is attached to the extractor before the extraction runs, and ReadDuplicateDescriptions comes
 * last because it walks the plan's groups.
 */
#include "TableWizardCatalogue.h"

#include "RenameKeeping.h"

#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/ColumnReader.h"
#include "model/ConstraintReader.h"
#include "model/NameFormat.h"
#include "model/TpFIBExtract.h"
#include "model/TriggerReader.h"

namespace editors {

std::optional<QList<WizardColumn>> LoadWizardColumns(model::CatalogueSession& session, const QString& table)
{
    model::TjxFieldsList fields;
    model::TjxConstraintsList keys;
    // Either failure ends the load, so a caller never gets columns whose key flags are missing
    // because the keys could not be read.
    if (!model::ColumnReader(session).LoadFields(fields, table)
        || !model::ConstraintReader(session).LoadPrimaryKeys(keys, table))
        return std::nullopt;
    QStringList keyColumns;
    for (int index = 0; index < keys.count(); ++index)
        keyColumns << keys.record(index).columns;
    QList<WizardColumn> columns;
    for (int index = 0; index < fields.count(); ++index) {
        const model::TjxFieldInfo& field = fields.record(index);
        WizardColumn column;
        column.name = fields.name(index);
        column.typeText = fields.GetTypeText(index);
        // The comparison is exact, case included. Without a primary key the list is empty and no
        // column is flagged.
        column.key = keyColumns.contains(column.name);
        // ProcedureColumns later uses this flag and the next one to leave out columns a procedure
        // cannot handle.
        column.computed = !field.computedSource.isEmpty();
        column.array = !field.dimensionsText.isEmpty();
        columns << column;
    }
    return columns;
}

QStringList LoadProcedureNames(model::CatalogueSession& session)
{
    QStringList names;
    session.read(QStringLiteral("select RDB$PROCEDURE_NAME from RDB$PROCEDURES"), {},
                 [&](const model::CatalogueRow& row) { names << row.name(0); });
    return names;
}

QSet<QString> LoadTakenNames(model::CatalogueSession& session)
{
    QSet<QString> names;
    // One callback serves the six queries below, so each must return its name as column 0.
    // RDB$RELATIONS also holds views, so their names count as taken too.
    const auto add = [&](const model::CatalogueRow& row) { names.insert(row.name(0)); };
    for (const char* sql : {"select RDB$CONSTRAINT_NAME from RDB$RELATION_CONSTRAINTS",
                            "select RDB$INDEX_NAME from RDB$INDICES", "select RDB$TRIGGER_NAME from RDB$TRIGGERS",
                            "select RDB$RELATION_NAME from RDB$RELATIONS",
                            "select RDB$GENERATOR_NAME from RDB$GENERATORS",
                            "select RDB$EXCEPTION_NAME from RDB$EXCEPTIONS"})
        session.read(QLatin1String(sql), {}, add);
    return names;
}

DuplicateDescriptions ReadDuplicateDescriptions(model::CatalogueSession& source, const DuplicatePlan& plan)
{
    DuplicateDescriptions descriptions;
    // A kind without a described counterpart leaves the object's description unset.
    if (const std::optional<model::ObjectKind> kind = DescribedKindOf(plan.kind()))
        descriptions.object = ReadDescription(source, *kind, plan.root().sourceName);
    // Expects the name in column 0 and the description blob in column 1, so both queries below
    // must keep that order.
    const auto addMember = [&descriptions](const model::CatalogueRow& row) {
        descriptions.members.append({row.name(0), row.blobText(1)});
    };
    // Members without a description are left out by the queries. Parameters are sorted by type
    // first, which puts inputs before outputs, and the null package test keeps out a packaged
    // procedure of the same name.
    if (plan.kind() == DuplicateKind::Table || plan.kind() == DuplicateKind::View)
        source.read(QStringLiteral("select RDB$FIELD_NAME, RDB$DESCRIPTION from RDB$RELATION_FIELDS where "
                                   "RDB$RELATION_NAME = ? and RDB$DESCRIPTION is not null order by RDB$FIELD_POSITION"),
                    {plan.root().sourceName}, addMember);
    else if (plan.kind() == DuplicateKind::Procedure)
        source.read(QStringLiteral("select RDB$PARAMETER_NAME, RDB$DESCRIPTION from RDB$PROCEDURE_PARAMETERS where "
                                   "RDB$PROCEDURE_NAME = ? and RDB$PACKAGE_NAME is null and RDB$DESCRIPTION is not null "
                                   "order by RDB$PARAMETER_TYPE, RDB$PARAMETER_NUMBER"),
                    {plan.root().sourceName}, addMember);
    // Entries are keyed by the source name, not the new one, and a sub-object without a
    // description gets no entry.
    for (const DuplicateGroup& group : plan.groups()) {
        const std::optional<model::ObjectKind> kind = DescribedKindOf(group.kind);
        for (const DuplicateNode& node : group.nodes)
            if (kind)
                if (const std::optional<QString> description = ReadDescription(source, *kind, node.sourceName))
                    descriptions.subObjects.insert(node.sourceName, *description);
    }
    return descriptions;
}

DuplicatePlan ExtractDuplicatePlan(model::CatalogueSession& source, DuplicateKind kind, const QString& name,
                                   const QString& newName, const NameFormatter& format,
                                   const DuplicateNaming& naming, std::function<bool(const QString&)> taken)
{
    // Stays empty for kinds other than tables and views.
    QStringList triggers;
    if (kind == DuplicateKind::Table || kind == DuplicateKind::View) {
        model::TjxTriggersList list;
        model::TriggerReader(source).LoadTableTriggers(list, name);
        for (int index = 0; index < list.count(); ++index)
            triggers << list.name(index);
    }
    // The callback is moved into the plan, so `taken` must not be used after this line.
    DuplicatePlan plan(kind, name, newName, format, naming, std::move(taken));
    // A role's plan is complete without extraction and carries no descriptions.
    if (kind == DuplicateKind::Role)
        return plan;
    model::TpFIBExtract extractor;
    extractor.SetDatabase(&source.attachment());
    PrepareDuplicateExtract(extractor, kind, name, triggers);
    // Must come before ExtractToStrings, so that the plan is connected while the extraction runs.
    // The extracted text itself lands in `scratch` and is dropped.
    plan.attach(extractor);
    QStringList scratch;
    extractor.ExtractToStrings(scratch);
    plan.setDescriptions(ReadDuplicateDescriptions(source, plan));
    return plan;
}

} // namespace editors
