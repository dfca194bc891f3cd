#pragma once
// What the log line of a table's copy ended by STOP says: the last record read, the rows kept
// and the records refused until then. STOP is taken between batches of records whose size follows
// the time they take, so tests read the numbers from the line and check them against the target.
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace convertertest {

struct StopLine {
    QString table;
    qint64 record = 0;
    qint64 kept = 0;
    qint64 refused = 0;
};

inline std::optional<StopLine> ReadStopLine(const QString& line)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^STOP: the copy of (.+) ended after record (\\d+); the (\\d+) rows copied until then are kept\\."
        "(?: (\\d+) records? (?:was|were) refused\\.)?$"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return StopLine{match.captured(1), match.captured(2).toLongLong(), match.captured(3).toLongLong(),
                    match.captured(4).toLongLong()};
}

} // namespace convertertest
