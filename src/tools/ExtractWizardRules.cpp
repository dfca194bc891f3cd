/*
 * Holds the wizard's decisions as plain functions of its state, and carries the final choices over
 * to the extractor. ExtractSteps and PageOfStep describe the same sequence and must change
 * together. ObjectSelection collects names under the kind codes that ExtractKinds supplies;
 * ConfigureExtractor later asks for them by the same codes, taken from model::objectKindInfo.
 * ExtractOptionsOf works out the option flags separately, so they can be had without an extractor.
 */
#include "ExtractWizardRules.h"

#include "model/ObjectKindInfo.h"
#include "model/TpFIBExtract.h"

namespace tools {

namespace {

using K = model::ObjectKind;

// The order here is the order of ExtractKinds. A kind added here must have an image and an object
// type, since extractKindOf dereferences both unchecked, and needs its own line in
// ConfigureExtractor, or objects chosen under it never reach the extractor.
constexpr model::ObjectKind ExtractedKinds[] = {K::Domain,    K::Table,     K::View,
                                                K::Procedure, K::Trigger,   K::Generator,
                                                K::Exception, K::ExternalFunction, K::Role,
                                                K::Package};

ExtractKind extractKindOf(model::ObjectKind kind)
{
    const model::ObjectKindInfo& info = model::objectKindInfo(kind);
    return {*info.image, info.extractCaption, info.plural, *model::objectTypeOf(kind)};
}

} // namespace

const QList<ExtractKind>& ExtractKinds()
{
    // Built once, on the first call, and not changed afterwards, so the pointers ExtractKindOf
    // returns into this list stay valid.
    static const QList<ExtractKind> kinds = [] {
        QList<ExtractKind> result;
        for (const model::ObjectKind kind : ExtractedKinds)
            result << extractKindOf(kind);
        return result;
    }();
    return kinds;
}

const ExtractKind* ExtractKindOf(int code)
{
    for (const ExtractKind& kind : ExtractKinds())
        if (kind.code == code)
            return &kind;
    return nullptr;
}

QString ExtractSectionWord(model::TExtractObject section)
{
    using model::TExtractObject;
    // Without a default label, compilers that check enum switches can report a section added
    // without a word. A value outside the enumeration falls through to the empty string.
    switch (section) {
    case TExtractObject::Domains: return QStringLiteral("Domains");
    case TExtractObject::Tables: return QStringLiteral("Tables");
    case TExtractObject::Views: return QStringLiteral("Views");
    case TExtractObject::Procedures: return QStringLiteral("Procedures");
    case TExtractObject::Triggers: return QStringLiteral("Triggers");
    case TExtractObject::Generators: return QStringLiteral("Generators");
    case TExtractObject::Exceptions: return QStringLiteral("Exceptions");
    case TExtractObject::UDFs: return QStringLiteral("UDFs");
    case TExtractObject::Roles: return QStringLiteral("Roles");
    case TExtractObject::Data: return QStringLiteral("Data");
    case TExtractObject::PrimaryKeys: return QStringLiteral("Primary Keys");
    case TExtractObject::UniqueKeys: return QStringLiteral("Unique Keys");
    case TExtractObject::ForeignKeys: return QStringLiteral("References");
    case TExtractObject::Checks: return QStringLiteral("Checks");
    case TExtractObject::Indices: return QStringLiteral("Indices");
    case TExtractObject::ColumnDescriptions: return QStringLiteral("Column Descriptions");
    case TExtractObject::ParameterDescriptions: return QStringLiteral("Parameter Descriptions");
    case TExtractObject::Packages: return QStringLiteral("Packages");
    case TExtractObject::Privileges: return QStringLiteral("Privileges");
    }
    return QString();
}

QStringList ExtractSteps(bool metadata, bool data)
{
    QStringList steps{QStringLiteral("Select Extract Type"), QStringLiteral("Set Extract Options")};
    // Both insertions go to position 1, so the order of these two checks matters: the meta objects
    // step, inserted last, pushes the data tables step to position 2.
    if (data)
        steps.insert(1, QStringLiteral("Select Data Tables"));
    if (metadata)
        steps.insert(1, QStringLiteral("Select Meta Objects"));
    return steps;
}

ExtractPage PageOfStep(int step, bool metadata, bool data)
{
    // With metadata and data the pages run type, objects, tables, options (steps 0 to 3). With
    // only one of them the options move up to step 2, and with neither to step 1. Steps outside
    // the sequence also give the options page.
    switch (step) {
    case 0: return ExtractPage::ExtractType;
    case 1:
        if (metadata)
            return ExtractPage::MetaObjects;
        return data ? ExtractPage::DataTables : ExtractPage::ExtractOptions;
    case 2: return metadata && data ? ExtractPage::DataTables : ExtractPage::ExtractOptions;
    default: return ExtractPage::ExtractOptions;
    }
}

bool ExtractEnabled(const ExtractEnabling& state)
{
    // Tested before anything else, so a blank file name blocks even a run that extracts only
    // privileges.
    if (state.saveToFile && state.fileName.trimmed().isEmpty())
        return false;
    if (state.includePrivileges)
        return true;
    const bool objects = state.metadata && (state.extractAll || state.chosenObjects > 0);
    const bool tables = state.data && state.chosenDataTables > 0;
    return objects || tables;
}

void ObjectSelection::add(const TSelectedObject& object)
{
    // Name and kind are compared together, so a table and a trigger of the same name are two
    // entries, while adding the same pair again changes nothing and keeps its place.
    if (!m_objects.contains(object))
        m_objects.append(object);
}

bool ObjectSelection::remove(const TSelectedObject& object)
{
    // Removing one match is enough, because add() admits no duplicates. The result is false when
    // the object was not selected.
    return m_objects.removeOne(object);
}

bool ObjectSelection::IsSelected(const QString& name, int kind) const
{
    return m_objects.contains(TSelectedObject{name, kind});
}

QStringList ObjectSelection::GetSelectedNames(int kind) const
{
    QStringList names;
    for (const TSelectedObject& object : m_objects)
        if (object.kind == kind)
            names << object.name;
    return names;
}

int HighlightAfterMove(int topMovedRow, int remainingRows, bool all)
{
    // Of five rows, moving rows 1 and 2 leaves three and highlights row 1, where the former row 3
    // now stands. Moving rows 3 and 4 also leaves three, but row 3 no longer exists, so the last
    // row, 2, is taken.
    if (topMovedRow >= 0 && topMovedRow < remainingRows)
        return topMovedRow;
    if (!all && remainingRows > 0)
        return remainingRows - 1;
    return -1;
}

model::TExtractOptions ExtractOptionsOf(const ExtractChoices& choices)
{
    using model::TExtractOption;
    // The wizard's design set: descriptions, indices, references, checks, data, comments,
    // generator values and the CREATE DATABASE head; then the boxes.
    model::TExtractOptions options = model::DefaultExtractOptions | TExtractOption::eopSetGenerators
                                     | TExtractOption::eopCreateDatabase;
    // A drop box left checked while metadata is off has no effect, so a data-only run keeps its
    // generator and description choices. RunExtraction tests the same pair of conditions to pick
    // the script; the two must agree.
    const bool dropAvailable = choices.metadata;
    const bool drop = dropAvailable && choices.dropStatements;
    // setFlag clears a bit as well as setting it, so for the options below the box decides,
    // whatever the starting set held.
    options.setFlag(TExtractOption::eopSetGenerators, !drop && choices.setGenerators);
    options.setFlag(TExtractOption::eopExtractDescriptions, !drop && choices.descriptions);
    options.setFlag(TExtractOption::eopCreateDatabase, choices.createDatabase);
    options.setFlag(TExtractOption::eopIncludePassword, choices.includePassword);
    // Checking the data box is not enough: with no table chosen the option is off.
    options.setFlag(TExtractOption::eopExtractData, choices.data && !choices.dataTables.isEmpty());
    return options;
}

void ConfigureExtractor(model::TpFIBExtract& extractor, const ExtractChoices& choices)
{
    extractor.Options = ExtractOptionsOf(choices);
    extractor.GrantOptions = choices.privileges ? model::TGrantOptions::goAllPrivileges : model::TGrantOptions::goNone;
    extractor.CommitAfter = choices.commitAfter;
    // Clearing comes before the selection because a data-only run passes through neither branch
    // below and would otherwise keep lists from an earlier setup.
    extractor.ClearObjectLists();
    if (choices.metadata && choices.extractAll) {
        // Every object, the data tables aside: those are the chosen ones.
        extractor.SelectAllObjects();
    } else if (choices.metadata) {
        // The names come out in the order they were chosen. A kind with nothing chosen gives an
        // empty list.
        const auto chosen = [&choices](model::ObjectKind kind) {
            return choices.objects.GetSelectedNames(*model::objectKindInfo(kind).image);
        };
        extractor.Domains() = chosen(K::Domain);
        extractor.Tables() = chosen(K::Table);
        extractor.Views() = chosen(K::View);
        extractor.Procedures() = chosen(K::Procedure);
        extractor.Triggers() = chosen(K::Trigger);
        extractor.Generators() = chosen(K::Generator);
        extractor.Exceptions() = chosen(K::Exception);
        extractor.UDFs() = chosen(K::ExternalFunction);
        extractor.Roles() = chosen(K::Role);
        extractor.Packages() = chosen(K::Package);
    }
    // Stands outside the branches so that data-only runs get their tables too. Tables still listed
    // in the choices are dropped when data is off.
    extractor.DataTables() = choices.data ? choices.dataTables : QStringList();
}

} // namespace tools
