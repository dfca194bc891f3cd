/*
 * Carries out one extraction from start to end: sets up an extractor, writes the script and
 * returns what was left out.
 */
#include "ExtractRun.h"

#include "model/TpFIBExtract.h"

namespace tools {

QStringList RunExtraction(fb::Attachment& attachment, const ExtractRunRequest& request, const model::ExtractEvents& events)
{
    model::TpFIBExtract extractor;
    // Must precede ConfigureExtractor, which may read the database's catalogue to select every
    // object.
    extractor.SetDatabase(&attachment, request.connectionParameters);
    extractor.Events = events;
    ConfigureExtractor(extractor, request.choices);
    extractor.FileName = request.fileName;
    if (request.choices.metadata && request.choices.dropStatements)
        extractor.ExtractDropScriptToFile();
    else
        extractor.ExtractToFile();
    return extractor.NotWritten();
}

} // namespace tools
