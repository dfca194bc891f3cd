#pragma once
// How the SQL monitor turns a trace report into the lines it shows: the application's name, the
// operation (tried in a fixed order, each let through by its own option) and the report's body
// with its own line breaks, under an optional time line.
#include <QDateTime>
#include <QStringList>
#include <array>

namespace model {
struct Options;
}

namespace sql {

// The operations in the order a report is matched against them.
inline constexpr int MonitorOperationCount = 10;

struct MonitorFilter {
    // Connect, Disconnect, Start transaction, Commit, Commit retaining, Rollback, Rollback
    // retaining, Prepare, Execute, Fetch: the report is shown when its operation's flag is on.
    std::array<bool, MonitorOperationCount> operations{false, false, true, true, true, true, true, true, true, true};
    bool showTime = true;

    static MonitorFilter fromOptions(const model::Options& options);
};

// The text sought in a report for each operation ("Commit (Hard commit)]").
const std::array<QString, MonitorOperationCount>& MonitorOperationTexts();

// The lines one report adds, starting with an empty line; none when its operation is not let
// through or it names none.
QStringList MonitorReportLines(const QString& report, const MonitorFilter& filter, const QDateTime& now);
// The same for a batch of reports that came at one time, whose time line is made once: appends
// to lines and answers how many it added.
qsizetype AppendMonitorReportLines(QStringList& lines, const QString& report, const MonitorFilter& filter,
                                   const QString& timeLine);
// The time line of reports shown at that time.
QString MonitorTimeLine(const QDateTime& now);

} // namespace sql
