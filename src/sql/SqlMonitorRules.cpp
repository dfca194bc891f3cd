/*
 * Splits one trace report into display lines in two stages: first the application's name is cut
 * from the head, then the rest is searched for each operation's text in turn. The filter's flags,
 * the operation texts and the search loop share one index from 0 to 9, so their orders must stay
 * the same. The first match whose flag is on yields the lines and ends the search, so a report is
 * shown once at most.
 */
#include "SqlMonitorRules.h"

#include "model/Options.h"

#include <QLocale>
#include <QRegularExpression>

namespace sql {

MonitorFilter MonitorFilter::fromOptions(const model::Options& options)
{
    MonitorFilter filter;
    filter.operations = {options.MonitorConnect,         options.MonitorDisconnect, options.MonitorTransactionStart,
                         options.MonitorCommit,          options.MonitorCommitRetaining, options.MonitorRollback,
                         options.MonitorRollbackRetaining, options.MonitorPrepare,  options.MonitorExecute,
                         options.MonitorFetch};
    filter.showTime = options.MonitorShowTime;
    return filter;
}

const std::array<QString, MonitorOperationCount>& MonitorOperationTexts()
{
    // Sought with case, so "Connect]" is not found inside "Disconnect]".
    static const std::array<QString, MonitorOperationCount> texts{
        QStringLiteral("Connect]"),
        QStringLiteral("Disconnect]"),
        QStringLiteral("Start transaction]"),
        QStringLiteral("Commit (Hard commit)]"),
        QStringLiteral("Commit retaining (Soft commit)]"),
        QStringLiteral("Rollback]"),
        QStringLiteral("Rollback retaining (Soft Rollback)]"),
        QStringLiteral("Prepare]"),
        QStringLiteral("Execute]"),
        QStringLiteral("Fetch]"),
    };
    return texts;
}

QString MonitorTimeLine(const QDateTime& now)
{
    const QLocale locale;
    return QLatin1Char('[') + locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(now.time(), QLocale::LongFormat) + QLatin1Char(']') + QString(15, QLatin1Char('-'));
}

QStringList MonitorReportLines(const QString& report, const MonitorFilter& filter, const QDateTime& now)
{
    QStringList lines;
    // With the time off an empty text is passed, which the callee leaves out because it tests the
    // same flag.
    AppendMonitorReportLines(lines, report, filter, filter.showTime ? MonitorTimeLine(now) : QString());
    return lines;
}

qsizetype AppendMonitorReportLines(QStringList& lines, const QString& report, const MonitorFilter& filter,
                                   const QString& timeLine)
{
    // A view into the report without a copy; what goes into lines is copied by toString, as those
    // lines can outlive the report.
    QStringView text = report;
    QString application;
    static const QString applicationTag = QStringLiteral("[Application: ");
    if (const qsizetype start = text.indexOf(applicationTag); start >= 0) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close >= start + applicationTag.size()) {
            application = text.mid(start + applicationTag.size(), close - start - applicationTag.size()).toString();
            // The header ends with "]\r\n: ": the text goes on with the operation's bracket.
            text = text.mid(close + 5);
        }
    }
    if (const qsizetype cut = text.indexOf(QLatin1String(": ["), 0); cut >= 0)
        text = text.mid(cut + 1);

    const auto& operations = MonitorOperationTexts();
    for (int i = 0; i < MonitorOperationCount; ++i) {
        // A match that is switched off does not end the loop; later operations are still tried.
        const qsizetype at = text.indexOf(operations[size_t(i)]);
        if (at < 0 || !filter.operations[size_t(i)])
            continue;
        const qsizetype before = lines.size();
        lines << QString();
        if (filter.showTime)
            lines << timeLine;
        lines << QStringLiteral("Application: ") + application;
        lines << QStringLiteral("Operation: ") + operations[size_t(i)].chopped(1);
        lines << QString();
        // The body's own lines, broken at CR LF, a lone CR or LF.
        const QStringView body = text.mid(at + operations[size_t(i)].size()).trimmed();
        qsizetype from = 0;
        // CR LF is passed as one break, so no empty line appears between its halves. A body
        // without breaks, even an empty one, adds exactly one line through the append after the
        // loop.
        for (qsizetype j = 0; j < body.size(); ++j) {
            const QChar c = body.at(j);
            if (c != u'\r' && c != u'\n')
                continue;
            lines << body.mid(from, j - from).toString();
            if (c == u'\r' && j + 1 < body.size() && body.at(j + 1) == u'\n')
                ++j;
            from = j + 1;
        }
        lines << body.mid(from).toString();
        // An empty body with the time on counts 6: blank, time, application, operation, blank and
        // the empty body line.
        return lines.size() - before;
    }
    return 0;
}

} // namespace sql
