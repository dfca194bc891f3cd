#include "ColumnEditSteps.h"

#include "ColumnDDL.h"

namespace editors {

namespace {

QString applyDomain(model::TnoxIB_FieldDef& definition, const QString& domain)
{
    model::FieldValues& values = definition.current();
    if (domain.isEmpty())
        return QStringLiteral("Choose the domain the column is to be based on.");
    // The column's own domain: its type stays as loaded.
    if (domain == definition.loaded().sourceName)
        return {};
    if (domain.startsWith(QLatin1String("RDB$")))
        return QStringLiteral("The domain %1 belongs to another column. Choose a standard data type instead.")
            .arg(domain);
    values.sourceName = domain;
    values.charsetId = -1;
    values.collationId = -1;
    return {};
}

QString applyStandardType(model::TnoxIB_FieldDef& definition, const ColumnEdits& edits,
                          const CharsetIdLookup& charsetId)
{
    const model::FieldValues loaded = definition.loaded();
    const int code = edits.typeCode;
    if (TypeTextOfCode(code, edits.length, edits.scale, definition.database().caseSensitiveNames).isEmpty())
        return QStringLiteral("Choose the data type of the column.");
    int charset = -1;
    if (TypeCodeHasCharset(code) && !IsNoneChosen(edits.charset) && charsetId)
        charset = charsetId(edits.charset.trimmed());
    // The collation cannot be changed on its own; with the same character set it stays.
    const int collation = charset == loaded.charsetId ? loaded.collationId : -1;
    const bool numeric = code == 11 || code == 12;
    definition.current().sourceName.clear();
    definition.SetTypeFromList(code, edits.length, numeric ? edits.length : 0, numeric ? -edits.scale : 0,
                               code == 10 ? edits.scale : -1, code == 10 ? edits.length : -1, charset, collation,
                               edits.notNull);
    if (code != 10 && !edits.dimensions.isEmpty()) {
        definition.GetDimensions().Clear();
        for (const ArrayBounds& bounds : edits.dimensions)
            definition.GetDimensions().AddBounds(bounds.lower, bounds.upper);
    }
    return {};
}

} // namespace

QString ApplyColumnEdits(model::TnoxIB_FieldDef& definition, const ColumnEdits& edits,
                         const CharsetIdLookup& charsetId)
{
    definition.SetName(edits.column.trimmed());
    QString refusal;
    switch (edits.base) {
    case ColumnBase::Domain: refusal = applyDomain(definition, edits.domain.trimmed()); break;
    case ColumnBase::StandardType: refusal = applyStandardType(definition, edits, charsetId); break;
    case ColumnBase::ComputedBy: definition.current().computedSource = edits.computedBy.trimmed(); break;
    }
    if (!refusal.isEmpty())
        return refusal;
    const model::FieldValues& current = definition.current();
    if (current.collationId != -1 && current.collationId != definition.loaded().collationId)
        return QStringLiteral("Firebird cannot change the collation of an existing column. Add a new column "
                              "with the collation and copy the values into it.");
    definition.current().notNull = edits.notNull;
    definition.current().description = edits.description;
    return {};
}

QString AddEditedColumnSteps(const model::TnoxIB_FieldDef& definition, const ColumnEdits& edits,
                             model::TCompileSequence& sequence)
{
    definition.CompileColumnTypeChange(sequence);
    AddAutoIncrementSteps(edits, sequence);
    return QStringLiteral("Changing field...");
}

} // namespace editors
