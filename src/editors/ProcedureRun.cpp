/*
 * Prepares, binds, executes and fetches one statement in a single pass, timing each phase and
 * comparing the attachment's performance counters before and after. All rows are held in memory in
 * the result.
 */
#include "ProcedureRun.h"

#include "fb/Attachment.h"
#include "fb/ParameterValue.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "model/CatalogueSession.h"

#include <QElapsedTimer>

namespace editors {

ProcedureRunResult RunProcedureStatement(fb::Attachment& attachment, fb::Transaction& transaction, const QString& sql,
                                         const QVariantList& values)
{
    ProcedureRunResult result;
    // An active transaction is used as it is; an inactive one is started here and left for the
    // caller to end.
    if (!transaction.isActive())
        transaction.start();
    const model::PerformanceSnapshot before = model::ReadPerformanceSnapshot(attachment);
    QElapsedTimer clock;
    clock.start();
    fb::Statement statement(attachment);
    statement.prepare(transaction, sql);
    // restart() returns the elapsed time and starts again from zero, so the phases do not overlap.
    // Binding the values counts towards the execute time.
    result.info.prepareTime = clock.restart();
    for (int i = 0; i < values.size(); ++i)
        statement.setParameter(i, fb::ParameterValue::fromVariant(values[i]));
    statement.execute(transaction);
    result.info.executeTime = clock.restart();
    for (int column = 0; column < statement.columnCount(); ++column)
    {
        result.columns << statement.column(column).alias;
        result.columnInfo << statement.column(column);
    }
    // A statement without result columns has nothing to fetch, so fetch() is not called for it.
    while (statement.columnCount() > 0 && statement.fetch()) {
        QVariantList row;
        for (int column = 0; column < statement.columnCount(); ++column)
            row << statement.value(column);
        result.rows << row;
    }
    statement.close();
    result.info.fetchTime = clock.elapsed();
    result.info.fetchedRows = result.rows.size();
    const model::PerformanceSnapshot after = model::ReadPerformanceSnapshot(attachment);
    model::MeasurePerformance(before, after, result.info);
    // Table names are looked up after the second snapshot, which keeps these catalogue reads out
    // of the measured counters.
    if (!result.info.counters.isEmpty()) {
        model::CatalogueSession session(attachment, transaction);
        model::ReadTableNames(result.info.counters, session);
    }
    return result;
}

} // namespace editors
