#pragma once
// Runs a procedure's EXECUTE PROCEDURE or SELECT statement with its input values bound by
// position (a quoted parameter name cannot stand as ":NAME"), collects the rows and measures
// what the statement did. Runs on whichever thread owns the attachment (a background
// connection's job); the transaction is the caller's and stays open.
#include "fb/ColumnInfo.h"
#include "model/PerformanceCounters.h"

#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QVariant>

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

namespace editors {

struct ProcedureRunResult {
    QStringList columns;
    QList<fb::ColumnInfo> columnInfo; // as the server described the result columns
    QList<QVariantList> rows;
    model::TjxPerformanceInfo info;
};

// Throws fb::FbError when the server refuses the statement. A null value binds NULL.
ProcedureRunResult RunProcedureStatement(fb::Attachment& attachment, fb::Transaction& transaction, const QString& sql,
                                         const QVariantList& values);

} // namespace editors

Q_DECLARE_METATYPE(editors::ProcedureRunResult)
