/*
 * Translates the index dialog's values into ordered steps of a compile sequence, without running
 * them. IndexNeedsRecreate chooses between dropping and creating the index and merely switching
 * its activity, and the Build functions fill the caller's sequence accordingly. IndexRecreation
 * prepares the answer to a change by another connection: ready steps for an index that is gone,
 * and two callbacks that look at the stored definition when it is known. Where an index is
 * created, the create comes first, then its activity, then its description, since the later steps
 * need the index to exist.
 */
#include "IndexSteps.h"

#include "LoadedTexts.h"

namespace editors {

namespace {

QString caption(const char* verb, const IndexEdits& edits)
{
    return QLatin1String(verb) + QLatin1Char(' ') + edits.name.trimmed() + QStringLiteral(" for ") + edits.table
           + QStringLiteral("...");
}

} // namespace

// Answers one message at a time, the name before the columns; a name of blanks alone counts as
// missing.
QString IndexEditsError(const IndexEdits& edits)
{
    if (edits.name.trimmed().isEmpty())
        return QStringLiteral("Index must have a Name");
    if (edits.columns.isEmpty())
        return QStringLiteral("Please, select field(s) to be used in the Index");
    return {};
}

// The two direction flags have opposite senses, so equal values mean a change: ascending true
// against descending true is a flip. The column lists compare in order, so (A, B) against (B, A)
// needs a new index too.
bool IndexNeedsRecreate(const KeptIndex& kept, const IndexEdits& edits)
{
    return edits.columns != kept.columns || edits.ascending == kept.descending || edits.unique != kept.unique;
}

QString BuildNewIndexSteps(const IndexEdits& edits, model::TCompileSequence& sequence)
{
    sequence.ClearStatements();
    const QString name = edits.name.trimmed();
    sequence.AddCreateIndex(edits.table, name, edits.unique, edits.ascending, edits.columns);
    // A created index is active already, so only the inactive case needs a step.
    if (!edits.active)
        sequence.AddIndexActivity(name, false);
    return caption("Creating index", edits);
}

QString BuildIndexEditSteps(const KeptIndex& kept, const IndexEdits& edits, model::TCompileSequence& sequence)
{
    sequence.ClearStatements();
    const QString name = NameAsEdited(kept.name, edits.name);
    if (IndexNeedsRecreate(kept, edits)) {
        sequence.AddDropIndex(name);
        sequence.AddCreateIndex(edits.table, name, edits.unique, edits.ascending, edits.columns);
        if (!edits.active)
            sequence.AddIndexActivity(name, false);
        // The text as stored, line breaks and all: one line that holds them.
        if (kept.description)
            sequence.AddDescription(name, model::ObjectKind::Index, {*kept.description});
    } else if (edits.active != kept.active) {
        // Without a drop the description stays in place and needs no step. If the activity is
        // unchanged as well, the sequence remains empty.
        sequence.AddIndexActivity(name, edits.active);
    }
    return caption("Altering index", edits);
}

model::Recreation IndexRecreation(const KeptIndex& kept, const IndexEdits& edits, const model::NameQuoter& quoter,
                                  const model::DefinitionKey& key)
{
    // A local sequence serves only to collect the steps. It has no drop, because it is meant for
    // an index that no longer exists.
    model::TCompileSequence whole(quoter);
    const QString name = NameAsEdited(kept.name, edits.name);
    whole.AddCreateIndex(edits.table, name, edits.unique, edits.ascending, edits.columns);
    if (!edits.active)
        whole.AddIndexActivity(name, false);
    if (kept.description)
        whole.AddDescription(name, model::ObjectKind::Index, {*kept.description});
    // Changed meanwhile on its own table, the stored index is dropped and written as the dialog
    // shows it, with the description it stores now, which the dialog does not show; one of that
    // name that another connection made on another table is theirs, and nothing is written.
    const QString table = edits.table;
    // The callbacks run after this function has returned, so they capture copies of the values and
    // not the reference parameters.
    const KeptIndex read = kept;
    const IndexEdits shown = edits;
    return {.key = key, .steps = whole.steps(), .needs = model::TableKey(edits.table),
            .needsMissing = QStringLiteral("Table %1 was dropped by another connection: index %2 cannot be created "
                                           "again without it. Nothing was written.")
                                .arg(edits.table, name.trimmed()),
            .replacement = [read, shown, name, quoter](const model::StoredDefinition& stored) {
                model::TCompileSequence replacing(quoter);
                replacing.AddDropIndex(read.name);
                replacing.AddCreateIndex(shown.table, name, shown.unique, shown.ascending, shown.columns);
                if (!shown.active)
                    replacing.AddIndexActivity(name, false);
                // RDB$RELATION_NAME, RDB$UNIQUE_FLAG, RDB$INDEX_TYPE, RDB$INDEX_INACTIVE,
                // RDB$EXPRESSION_SOURCE, RDB$DESCRIPTION.
                const QStringList values = model::StoredFirstRow(stored);
                // The description is the sixth value, so the row must have more than five. A null
                // one means that none is stored and adds no step.
                if (values.size() > 5 && !values.at(5).isNull())
                    replacing.AddDescription(name, model::ObjectKind::Index, {values.at(5)});
                return replacing.steps();
            },
            .refusal = [table, read](const model::StoredDefinition& stored) {
                const QStringList values = model::StoredFirstRow(stored);
                // The first value is the table the index belongs to now. An empty answer means no
                // refusal, also when no row was stored.
                if (values.isEmpty() || values.first() == table)
                    return QString();
                return QStringLiteral("Index %1 now belongs to table %2: another connection made it there since this "
                                      "window read it on table %3. Nothing was written, and the window keeps your "
                                      "edits.")
                    .arg(read.name, values.first(), table);
            }};
}

void BuildRecomputeSteps(const QStringList& indices, model::TCompileSequence& sequence)
{
    // Cleared first, so an empty list leaves an empty sequence and not the steps of an earlier
    // run.
    sequence.ClearStatements();
    for (const QString& index : indices)
        sequence.AddSetStatistics(index);
}

} // namespace editors
