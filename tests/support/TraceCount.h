#pragma once
// Counts the reports of the program's trace (what the SQL monitor lists) that a test picks out,
// from every thread, while it lives; the trace is off again once it goes. One at a time: it
// holds the trace's only sink.
#include "fb/Trace.h"

#include <QString>
#include <atomic>
#include <functional>

namespace testsupport {

class TraceCount {
public:
    explicit TraceCount(std::function<bool(const QString& report)> counted)
    {
        fb::trace::setSink([this, counted = std::move(counted)](const QString& report) {
            if (counted(report))
                ++m_count;
        });
    }
    ~TraceCount() { fb::trace::setSink({}); }
    TraceCount(const TraceCount&) = delete;
    TraceCount& operator=(const TraceCount&) = delete;

    int count() const { return m_count.load(); }

private:
    std::atomic<int> m_count {0};
};

} // namespace testsupport
