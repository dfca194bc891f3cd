/*
 * Builds the page layouts of the metadata reports, one for each print kind, as lists of bands
 * whose bracketed names stand for values of the data source. Small helpers each append one section
 * (description, fields, keys, dependencies, parameters, DDL) to a template, and the built-in
 * layout of a kind is a sequence of such calls. Loading starts from that built-in layout and
 * replaces it only when a template file was found, opened and parsed. A file that cannot be opened
 * or parsed therefore costs a warning, not the report. The dataset, variable and show names are
 * plain strings shared with the data source, so a rename has to be made on both sides.
 */
#include "PrintMetadataTemplates.h"

#include "kito/DataFolder.h"

#include <QFile>

namespace tools {

namespace {

// With the defaults a band hangs under OBJECTS and has an empty show name, meaning no print option
// is named for it. Callers that want a band outside the object list must pass an empty master
// explicitly.
ReportBand band(const QString& name, const QString& html, const QString& show = {}, const QString& master = QStringLiteral("OBJECTS"))
{
    ReportBand result;
    result.name = name;
    result.master = master;
    result.show = show;
    result.html = html;
    return result;
}

// Adds a dataset and columns to a plain band. The cells string holds one cell per column,
// separated by "|", in the order of the columns, so adding a column means editing both lists.
// Column widths are shares that add up to 100 in each table here, for example 28 + 28 + 28 + 16
// for the fields.
ReportBand tableBand(const QString& name, const QString& dataset, const QString& show,
                     std::vector<ReportColumn> columns, const QString& cells, const QString& master = QStringLiteral("OBJECTS"))
{
    ReportBand result = band(name, cells, show, master);
    result.dataset = dataset;
    result.columns = std::move(columns);
    return result;
}

QString title(const QString& text)
{
    return QStringLiteral("<h3 style=\"margin-top:8px\">") + text + QStringLiteral("</h3>");
}

// The variable is passed without brackets, which are added here: "TABLE_DESCRIPTION" becomes
// "[TABLE_DESCRIPTION]". The name differs by kind while the show name is the same for all.
void addDescription(ReportTemplate& report, const char* variable)
{
    report.bands.push_back(band(QStringLiteral("DESCRIPTION"),
                                title(QStringLiteral("Description")) + QStringLiteral("<p>[") + QLatin1String(variable) + QStringLiteral("]</p>"),
                                QStringLiteral("PRINT_DESCRIPTION")));
}

// The title and the table carry the same show name, so that switching the option off leaves no
// heading without its table. The other sections follow the same pattern.
void addFields(ReportTemplate& report)
{
    report.bands.push_back(band(QStringLiteral("FIELDS_TITLE"), title(QStringLiteral("Fields")), QStringLiteral("PRINT_FIELDS")));
    report.bands.push_back(tableBand(QStringLiteral("FIELDS"), QStringLiteral("FIELDS"), QStringLiteral("PRINT_FIELDS"),
                                     {{QStringLiteral("Name"), 28}, {QStringLiteral("Type"), 28}, {QStringLiteral("Domain"), 28}, {QStringLiteral("Not Null"), 16}},
                                     QStringLiteral("[FIELD_NAME]|[FIELD_TYPE]|[FIELD_DOMAIN]|[NOT_NULL]")));
    // A detail band whose master is FIELDS rather than OBJECTS, so the additions belong to the
    // current field. It has no columns, and no show name of its own.
    report.bands.push_back(tableBand(QStringLiteral("FIELD_ADDS"), QStringLiteral("FIELD_ADDS"), {}, {},
                                     QStringLiteral("<i>[ADD_TYPE]:</i> [FIELD_ADD]"), QStringLiteral("FIELDS")));
}

// Writes two sections with separate show names: the constraints with their additions, and the
// indices. A table can thus print its indices while its constraints are switched off.
void addConstraints(ReportTemplate& report)
{
    report.bands.push_back(band(QStringLiteral("CONSTRAINTS_TITLE"), title(QStringLiteral("Constraints")), QStringLiteral("PRINT_CONSTRAINTS")));
    report.bands.push_back(tableBand(QStringLiteral("CONSTRAINTS"), QStringLiteral("CONSTRAINTS"), QStringLiteral("PRINT_CONSTRAINTS"),
                                     {{QStringLiteral("Name"), 36}, {QStringLiteral("Type"), 20}, {QStringLiteral("On Field"), 44}},
                                     QStringLiteral("[CONSTRAINT_NAME]|[CONSTRAINT_TYPE]|[CONSTRAINT_ON_FIELD]")));
    // One cell holds two label and value pairs, so both parts of an addition share a line below
    // their constraint.
    report.bands.push_back(tableBand(QStringLiteral("CONSTRAINT_ADDS"), QStringLiteral("CONSTRAINT_ADDS"), {}, {},
                                     QStringLiteral("<i>[C_ADD_TYPE_1]:</i> [C_SOURCE_1]&nbsp;&nbsp; <i>[C_ADD_TYPE_2]:</i> [C_SOURCE_2]"),
                                     QStringLiteral("CONSTRAINTS")));
    report.bands.push_back(band(QStringLiteral("INDICES_TITLE"), title(QStringLiteral("Indices")), QStringLiteral("PRINT_INDICES")));
    report.bands.push_back(tableBand(QStringLiteral("INDICES"), QStringLiteral("INDICES"), QStringLiteral("PRINT_INDICES"),
                                     {{QStringLiteral("Name"), 30}, {QStringLiteral("On Field"), 34}, {QStringLiteral("Unique"), 10},
                                      {QStringLiteral("Active"), 10}, {QStringLiteral("Sorting"), 16}},
                                     QStringLiteral("[INDEX_NAME]|[INDEX_ON_FIELD]|[INDEX_UNIQUE]|[INDEX_ACTIVE]|[INDEX_SORTING]")));
}

void addDependents(ReportTemplate& report)
{
    report.bands.push_back(band(QStringLiteral("DEPENDENT_TITLE"), title(QStringLiteral("Dependent Objects")), QStringLiteral("PRINT_ON_DEPEND")));
    report.bands.push_back(tableBand(QStringLiteral("DEPENDENT"), QStringLiteral("DEPENDENT"), QStringLiteral("PRINT_ON_DEPEND"),
                                     {{QStringLiteral("Name"), 40}, {QStringLiteral("Type"), 25}, {QStringLiteral("Field"), 35}},
                                     QStringLiteral("[DEP_ON_NAME]|[DEP_ON_TYPE]|[DEP_ON_FIELD]")));
}

void addDependOn(ReportTemplate& report)
{
    report.bands.push_back(band(QStringLiteral("DEPEND_ON_TITLE"), title(QStringLiteral("Depend On Objects")), QStringLiteral("PRINT_DEPEND_ON")));
    report.bands.push_back(tableBand(QStringLiteral("DEPEND_ON"), QStringLiteral("DEPEND_ON"), QStringLiteral("PRINT_DEPEND_ON"),
                                     {{QStringLiteral("Name"), 40}, {QStringLiteral("Type"), 25}, {QStringLiteral("Field"), 35}},
                                     QStringLiteral("[DEP_NAME]|[DEP_TYPE]|[DEP_FIELD]")));
}

void addParameters(ReportTemplate& report)
{
    report.bands.push_back(band(QStringLiteral("PARAMS_TITLE"), title(QStringLiteral("Parameters")), QStringLiteral("PRINT_PARAMETERS")));
    report.bands.push_back(tableBand(QStringLiteral("PARAMS"), QStringLiteral("PARAMS"), QStringLiteral("PRINT_PARAMETERS"),
                                     {{QStringLiteral("Name"), 40}, {QStringLiteral("Type"), 40}, {QStringLiteral("Scope"), 20}},
                                     QStringLiteral("[PARAM_NAME]|[PARAM_TYPE]|[PARAM_SCOPE]")));
}

void addDDL(ReportTemplate& report)
{
    report.bands.push_back(band(QStringLiteral("DDL_TITLE"), title(QStringLiteral("DDL")), QStringLiteral("PRINT_DDL")));
    // The html stays empty because the content comes through the view name set below, not from a
    // cell text.
    ReportBand ddl = band(QStringLiteral("DDL"), {}, QStringLiteral("PRINT_DDL"));
    ddl.view = QStringLiteral("DDL");
    report.bands.push_back(ddl);
}

// The word for a single object's heading, unlike PrintKindWord, which gives the plural. A value
// outside the enumerators yields an empty string.
QString singular(PrintKind kind)
{
    switch (kind) {
    case PrintKind::Domain: return QStringLiteral("Domain");
    case PrintKind::Table: return QStringLiteral("Table");
    case PrintKind::View: return QStringLiteral("View");
    case PrintKind::Procedure: return QStringLiteral("Procedure");
    case PrintKind::Trigger: return QStringLiteral("Trigger");
    case PrintKind::Generator: return QStringLiteral("Generator");
    case PrintKind::Exception: return QStringLiteral("Exception");
    case PrintKind::UDF: return QStringLiteral("UDF");
    case PrintKind::Function: return QStringLiteral("Function");
    case PrintKind::Package: return QStringLiteral("Package");
    case PrintKind::Role: return QStringLiteral("Role");
    }
    return {};
}

} // namespace

// The plural word names the file: for tables it is "Reports/Tables.report". Renaming a word in
// PrintKindWord would also change which file is looked up.
QString PrintTemplateFileName(PrintKind kind)
{
    return QStringLiteral("Reports/") + PrintKindWord(kind) + QStringLiteral(".report");
}

ReportTemplate BuiltInPrintTemplate(PrintKind kind)
{
    ReportTemplate report;
    report.header = QStringLiteral("<table width=\"100%\" style=\"font-size:8pt\"><tr><td>[DATABASE_NAME]</td>"
                                   "<td align=\"right\">[DATE_TIME]</td></tr></table><hr/>");
    report.footer = QStringLiteral("<hr/><table width=\"100%\" style=\"font-size:8pt\"><tr><td>[USER_NAME]</td>"
                                   "<td align=\"right\">Page [PAGE_NUMBER]</td></tr></table>");
    ReportBand objects;
    objects.name = QStringLiteral("OBJECTS");
    objects.dataset = QStringLiteral("OBJECTS");
    // Generators print as one list of names and values, so this branch returns early, without
    // headings per object, description or DDL. The title has an empty master and is pushed first,
    // which keeps it out of the repeated rows.
    if (kind == PrintKind::Generator) {
        report.bands.push_back(band(QStringLiteral("TITLE"), QStringLiteral("<h2>Generators</h2>"), {}, {}));
        objects.columns = {{QStringLiteral("Name"), 60}, {QStringLiteral("Value"), 40}};
        objects.html = QStringLiteral("[Gen_Name]|[Gen_Value]");
        report.bands.push_back(objects);
        return report;
    }
    objects.html = QStringLiteral("<h2 style=\"margin-top:12px\">") + singular(kind) + QStringLiteral(": [OBJECT_NAME]</h2>");
    // The band is copied into the template, so its html must be complete before this call. For a
    // table the full result is 14 bands, from OBJECTS to DDL; for a role it is four.
    report.bands.push_back(objects);
    switch (kind) {
    case PrintKind::Domain:
        addDescription(report, "DOMAIN_DESCRIPTION");
        break;
    case PrintKind::Table:
        addDescription(report, "TABLE_DESCRIPTION");
        addFields(report);
        addConstraints(report);
        addDependents(report);
        break;
    case PrintKind::View:
        addDescription(report, "VIEW_DESCRIPTION");
        addFields(report);
        addDependents(report);
        addDependOn(report);
        break;
    case PrintKind::Procedure:
        addDescription(report, "PROCEDURE_DESCRIPTION");
        addParameters(report);
        addDependents(report);
        addDependOn(report);
        break;
    case PrintKind::Trigger:
        addDescription(report, "TRIGGER_DESCRIPTION");
        addDependOn(report);
        break;
    case PrintKind::Exception:
        // This band has no show name, so unlike the description after it the message is not tied
        // to a print option.
        report.bands.push_back(band(QStringLiteral("MESSAGE"), QStringLiteral("<p><b>Message:</b> [EXCEPTION_MESSAGE]</p>")));
        addDescription(report, "EXCEPTION_DESCRIPTION");
        addDependents(report);
        break;
    case PrintKind::UDF:
        addDescription(report, "UDF_DESCRIPTION");
        break;
    case PrintKind::Function:
        addDescription(report, "FUNCTION_DESCRIPTION");
        addDependents(report);
        addDependOn(report);
        break;
    case PrintKind::Package:
        addDescription(report, "PACKAGE_DESCRIPTION");
        addDependents(report);
        addDependOn(report);
        break;
    case PrintKind::Role:
        addDescription(report, "ROLE_DESCRIPTION");
        break;
    case PrintKind::Generator:
        break;
    }
    addDDL(report);
    return report;
}

// An empty fileName in the result means the built-in layout is in use; an empty warning beside it
// means that no file was found, which is not treated as an error.
LoadedPrintTemplate LoadPrintTemplate(PrintKind kind)
{
    LoadedPrintTemplate loaded{BuiltInPrintTemplate(kind), {}, {}};
    const QString fileName = kito::findDefaultFile(PrintTemplateFileName(kind));
    if (fileName.isEmpty())
        return loaded;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // Passing both texts in one arg call keeps a "%2" inside the file name from being taken
        // for a placeholder.
        loaded.warning = QStringLiteral("Unable to load report from file!\n%1: %2").arg(fileName, file.errorString());
        return loaded;
    }
    auto parsed = ParseReportTemplate(QString::fromUtf8(file.readAll()));
    if (!parsed) {
        loaded.warning = QStringLiteral("Unable to load report from file!\n%1: %2").arg(fileName, parsed.errorMessage());
        return loaded;
    }
    // The layout and its file name are set only after a successful parse, so a broken file never
    // leaves a partly replaced template.
    loaded.layout = parsed.value();
    loaded.fileName = fileName;
    return loaded;
}

} // namespace tools
