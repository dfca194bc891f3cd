/*
 * Builds a plain-text report on one database object in two steps. ReadObjectReport fills an
 * ObjectReportData from the catalogue, and ObjectReportText lays that data out without touching
 * the database. Both cut the requested options down to what OfferedPrintOptions allows for the
 * kind, so the same options value should be passed to both. A section that was requested but not
 * read prints as "(none)".
 */
#include "ObjectReport.h"

#include "model/CatalogueSession.h"
#include "model/ColumnReader.h"
#include "model/DependencyReader.h"
#include "model/NameCacheReader.h"
#include "model/ObjectKind.h"
#include "model/ObjectKindInfo.h"
#include "model/TjxDatabase.h"
#include "model/TjxFieldsList.h"
#include "model/TjxParamsList.h"
#include "sql/ObjectDDL.h"

namespace editors {

namespace {

// The result is cast to model::TjxObjectType for the description lookup, so the two enumerations
// have to stay in step, one apart.
int kindIndex(PrintKind kind)
{
    return int(kind) - 1;
}

model::TjxDependencyKind dependencyKindOf(PrintKind kind)
{
    switch (kind) {
    case PrintKind::Table: return model::TjxDependencyKind::Table;
    case PrintKind::View: return model::TjxDependencyKind::View;
    case PrintKind::Procedure: return model::TjxDependencyKind::Procedure;
    case PrintKind::Trigger: return model::TjxDependencyKind::Trigger;
    case PrintKind::Exception: return model::TjxDependencyKind::Exception;
    default: return model::TjxDependencyKind::None;
    }
}

// The flag picks which end of each dependency record is printed: the object depended on, or the
// one that depends. A view V using columns ID and NAME gives a line like "V  (View)  ID, NAME";
// without columns the line ends at the bracket.
QStringList dependencyLines(const model::TjxDependenciesList& list, bool dependOn)
{
    QStringList lines;
    for (int i = 0; i < list.count(); ++i) {
        const model::TjxDependenceInfo& entry = list.record(i);
        const model::ObjectKind kind =
            model::kindOfDependencyKind(dependOn ? entry.dependOnKind : entry.dependentKind);
        QString line = (dependOn ? entry.dependOnName : entry.dependentName) + QStringLiteral("  (")
                       + model::objectKindName(kind) + QLatin1Char(')');
        if (!entry.columns.isEmpty())
            line += QStringLiteral("  ") + entry.columns.join(QStringLiteral(", "));
        lines << line;
    }
    return lines;
}

} // namespace

// The result is a bit mask that starts from the two options common to all kinds. A trigger, for
// example, ends with DDL, Description and DependOnObjects.
quint8 OfferedPrintOptions(PrintKind kind)
{
    using enum model::PrintOption;
    quint8 options = DDL | Description;
    if (kind == PrintKind::Table || kind == PrintKind::View)
        options |= Fields;
    if (kind == PrintKind::Table)
        options |= Constraints | Indices;
    if (kind == PrintKind::Procedure)
        options |= Parameters;
    if (kind == PrintKind::View || kind == PrintKind::Procedure || kind == PrintKind::Trigger)
        options |= DependOnObjects;
    if (kind == PrintKind::Table || kind == PrintKind::View || kind == PrintKind::Procedure
        || kind == PrintKind::Exception || kind == PrintKind::UDF)
        options |= DependentObjects;
    return options;
}

QString ObjectReportText(PrintKind kind, quint8 options, const ObjectReportData& data)
{
    // Bits the kind does not offer are cleared here, so data filled in for them is not printed.
    options &= OfferedPrintOptions(kind);
    const QString& word = model::objectKindInfo(model::kindOfPrintKind(kind)).singular;
    QString text = word + QStringLiteral(": ") + data.name + QLatin1Char('\n');
    // An option that is not set adds nothing at all, while a set option with no lines still gets
    // its heading and "(none)". The rule under the heading has the heading's length, so "Fields"
    // gets six dashes.
    const auto section = [&](quint8 option, const QString& heading, const QStringList& lines) {
        if (!(options & option))
            return;
        text += QLatin1Char('\n') + heading + QLatin1Char('\n') + QString(heading.size(), QLatin1Char('-')) + QLatin1Char('\n');
        text += lines.isEmpty() ? QStringLiteral("(none)\n") : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    };
    // Blank text has to become an empty list: splitting an empty string would give one empty line,
    // and the section would then lack its "(none)".
    const auto textLines = [](const QString& value) {
        return value.trimmed().isEmpty() ? QStringList() : value.trimmed().split(QLatin1Char('\n'));
    };
    section(PrintOption::Fields, QStringLiteral("Fields"), data.fields);
    section(PrintOption::Parameters, QStringLiteral("Parameters"), data.parameters);
    section(PrintOption::DependentObjects, QStringLiteral("Dependent Objects"), data.dependentObjects);
    section(PrintOption::DependOnObjects, QStringLiteral("Depend On Objects"), data.dependOnObjects);
    section(PrintOption::Description, QStringLiteral("Description"), textLines(data.description));
    section(PrintOption::DDL, QStringLiteral("DDL"), textLines(data.ddl));
    return text;
}

ObjectReportData ReadObjectReport(model::TjxDatabase& database, PrintKind kind, const QString& name, quint8 options)
{
    options &= OfferedPrintOptions(kind);
    ObjectReportData data;
    data.name = name;
    model::CatalogueSession* session = database.catalogueSession();
    // Without a catalogue session the report carries just the name, and its sections come out
    // empty.
    if (!session)
        return data;
    if (options & PrintOption::Fields) {
        model::TjxFieldsList fields;
        model::ColumnReader(*session).LoadFields(fields, name);
        for (int i = 0; i < fields.count(); ++i)
            data.fields << fields.name(i) + QStringLiteral("  ") + fields.GetTypeText(i);
    }
    if (options & PrintOption::Parameters) {
        model::TjxParamsList parameters;
        // Inputs and outputs are loaded into one list, so each line is marked with its direction.
        model::ColumnReader(*session).LoadProcedureParams(parameters, model::ParameterDirection::Both, name);
        for (int i = 0; i < parameters.count(); ++i)
            data.parameters << parameters.name(i) + QStringLiteral("  ") + parameters.GetTypeText(i)
                                   + (parameters.GetIsInput(i) ? QStringLiteral("  (input)") : QStringLiteral("  (output)"));
    }
    model::DependencyReader dependencies(*session);
    if (options & PrintOption::DependentObjects) {
        model::TjxDependenciesList list;
        // The last argument of dependencyLines must match the loader called: false prints the
        // dependent side of the records, true the side depended on.
        dependencies.LoadDependentObjects(list, name, dependencyKindOf(kind), false);
        data.dependentObjects = dependencyLines(list, false);
    }
    if (options & PrintOption::DependOnObjects) {
        model::TjxDependenciesList list;
        dependencies.LoadDependOnObjects(list, name, dependencyKindOf(kind), false);
        data.dependOnObjects = dependencyLines(list, true);
    }
    if (options & PrintOption::Description)
        data.description =
            model::NameCacheReader(*session).GetObjectDescription(name, model::TjxObjectType(kindIndex(kind)));
    // The DDL is extracted through the main attachment, not the catalogue session. When there is
    // no attachment the text stays empty.
    if (options & PrintOption::DDL)
        if (fb::Attachment* attachment = database.connection().mainAttachment())
            data.ddl = sql::ExtractObjectDDL(*attachment, name, model::kindOfPrintKind(kind), false);
    return data;
}

} // namespace editors
