#pragma once
// One run of the extract-metadata wizard, on the thread that owns the attachment (a background
// connection's worker): the extractor is configured from the wizard's choices and writes the
// creation or drop script into the file, whole or not at all. Errors and a stop (the events'
// stopRequested) propagate as exceptions; a stopped run leaves no file. The answer lists what the
// script could not hold (columns, values beyond the statement limit, rows not read), empty when
// it holds everything.
#include "ExtractWizardRules.h"

#include "model/ExtractEvents.h"

namespace fb {
class Attachment;
}

namespace tools {

struct ExtractRunRequest {
    ExtractChoices choices;
    QString fileName;
    // "user_name=", "password=", "lc_ctype=" lines for the script's head.
    QStringList connectionParameters;
};

QStringList RunExtraction(fb::Attachment& attachment, const ExtractRunRequest& request, const model::ExtractEvents& events);

} // namespace tools
