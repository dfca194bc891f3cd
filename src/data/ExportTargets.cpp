/*
 * Fills the shared registry with export targets, pairing each one's key, caption, extension, file
 * filter and position with a factory. Two helpers build the factories: one default-constructs a
 * writer, the other also sets its text format. The registry receives factories rather than
 * writers, so each call of one yields a new object owned by its caller.
 */
#include "ExportTargets.h"

#include "TVASCIIExport.h"
#include "TVDBFExport.h"
#include "TVExcelExport.h"
#include "TVHTMLExport.h"
#include "TVLaTeXExport.h"
#include "TVRTFExport.h"
#include "TVXMLExport.h"

namespace data {

namespace {

template <typename Writer>
std::function<std::unique_ptr<shell::ExportWriter>()> plain()
{
    return [] { return std::make_unique<Writer>(); };
}

std::function<std::unique_ptr<shell::ExportWriter>()> ascii(TASCIIExportType type)
{
    // The type is captured by value because the factory runs after this function has returned,
    // when a reference to the parameter would dangle.
    return [type] {
        auto writer = std::make_unique<TVASCIIExport>();
        writer->SetExportType(type);
        return writer;
    };
}

} // namespace

void registerExportTargets()
{
    shell::ExportFormatRegistry& targets = shell::exportFormats();
    targets.add({"xls", "MS Excel", "xls", "Microsoft Excel files (*.xls)", 0, plain<TVExcelExport>()});
    // MS Word reads the RTF document under its own extension.
    targets.add({"doc", "MS Word", "doc", "Microsoft Word files (*.doc)", 1, plain<TVRTFExport>()});
    targets.add({"rtf", "RTF", "rtf", "RTF files (*.rtf)", 2, plain<TVRTFExport>()});
    targets.add({"html", "HTML", "html", "HTML files (*.html *.htm)", 3, plain<TVHTMLExport>()});
    // This target and the next three share one writer class and differ in the type set on it.
    targets.add({"txt", "Text File", "txt", "Text files (*.txt)", 4, ascii(TASCIIExportType::etTxt)});
    targets.add({"csv", "CSV File", "csv", "CSV files (*.csv)", 5, ascii(TASCIIExportType::etCSV)});
    targets.add({"dif", "DIF File", "dif", "DIF files (*.dif)", 6, ascii(TASCIIExportType::etDIF)});
    targets.add({"slk", "SYLK File", "slk", "SYLK files (*.slk)", 7, ascii(TASCIIExportType::etSYLK)});
    targets.add({"tex", "LaTeX", "tex", "LaTeX files (*.tex)", 8, plain<TVLaTeXExport>()});
    targets.add({"xml", "XML", "xml", "XML files (*.xml)", 9, plain<TVXMLExport>()});
    targets.add({"dbf", "DBF", "dbf", "DBF files (*.dbf)", 10, plain<TVDBFExport>()});
}

} // namespace data
