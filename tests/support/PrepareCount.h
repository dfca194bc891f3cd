#pragma once
// Counts the prepares of one statement text through the program's trace (what the SQL monitor
// lists as "Prepare"), from every thread, while it lives.
#include "TraceCount.h"

namespace testsupport {

class PrepareCount : public TraceCount {
public:
    explicit PrepareCount(const QString& sql)
        : TraceCount([report = fb::trace::reportText(fb::TraceOperation::Prepare, sql)](const QString& text) {
            return text == report;
        })
    {
    }
};

} // namespace testsupport
