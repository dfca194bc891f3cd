#include "ExtractRun.h"

#include "model/TpFIBExtract.h"

namespace tools {

void RunExtraction(fb::Attachment& attachment, const ExtractRunRequest& request, const model::ExtractEvents& events)
{
    model::TpFIBExtract extractor;
    extractor.SetDatabase(&attachment, request.connectionParameters);
    extractor.Events = events;
    ConfigureExtractor(extractor, request.choices);
    extractor.FileName = request.fileName;
    if (request.choices.metadata && request.choices.dropStatements)
        extractor.ExtractDropScriptToFile();
    else
        extractor.ExtractToFile();
}

} // namespace tools
