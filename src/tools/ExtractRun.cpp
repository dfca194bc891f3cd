#include "ExtractRun.h"

#include "model/TpFIBExtract.h"

namespace tools {

void RunExtraction(fb::Attachment& attachment, const ExtractRunSpec& spec, const model::ExtractEvents& events)
{
    model::TpFIBExtract extractor;
    extractor.SetDatabase(&attachment, spec.connectionParameters);
    extractor.Events = events;
    ConfigureExtractor(extractor, spec.choices);
    extractor.FileName = spec.fileName;
    if (spec.choices.metadata && spec.choices.dropStatements)
        extractor.ExtractDropScriptToFile();
    else
        extractor.ExtractToFile();
}

} // namespace tools
