#pragma once
// Counts the prepares of one statement text through the program's trace (what the SQL monitor
// lists as "Prepare"), from every thread, while it lives; the trace is off again once it goes.
// One at a time: it holds the trace's only sink.
#include "fb/Trace.h"

#include <QString>
#include <atomic>

namespace testsupport {

class PrepareCount {
public:
    explicit PrepareCount(const QString& sql)
        : m_report(fb::trace::reportText(fb::TraceOperation::Prepare, sql))
    {
        fb::trace::setSink([this](const QString& report) {
            if (report == m_report)
                ++m_count;
        });
    }
    ~PrepareCount() { fb::trace::setSink({}); }
    PrepareCount(const PrepareCount&) = delete;
    PrepareCount& operator=(const PrepareCount&) = delete;

    int count() const { return m_count.load(); }

private:
    const QString m_report;
    std::atomic<int> m_count {0};
};

} // namespace testsupport
