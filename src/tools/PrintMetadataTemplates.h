#pragma once
// The layouts of the metadata reports: one built into the program per print kind, replaced by
// a template file "Reports/<Kind>.report" in our template format when one is found (data
// folder, then beside the program, then the share folder). A file that cannot be read leaves
// the built-in layout in use and says why.
#include "PrintMetadataSource.h"
#include "ReportTemplate.h"

#include <QString>

namespace tools {

// "Reports/Tables.report" and so on.
QString PrintTemplateFileName(PrintKind kind);
ReportTemplate BuiltInPrintTemplate(PrintKind kind);

struct LoadedPrintTemplate {
    ReportTemplate layout;
    QString fileName; // empty: the built-in layout
    QString warning;  // why a file found was not used
};
LoadedPrintTemplate LoadPrintTemplate(PrintKind kind);

} // namespace tools
