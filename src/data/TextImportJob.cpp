#include "TextImportJob.h"

#include "model/BackgroundJob.h"
#include "model/Quoting.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QFile>

namespace data {

namespace {

QList<TBisFieldItem> mappedFields(const TextImportRequest& request)
{
    QList<TBisFieldItem> mapped;
    for (const TBisFieldItem& item : request.fields)
        if (!item.Name.isEmpty() && item.isMapped(request.kind))
            mapped << item;
    return mapped;
}

bool stopRequested(const model::BackgroundJob& job, const TextImportRequest& request)
{
    return job.stopRequested() || (request.stop && request.stop->load());
}

void reject(TextImportResult& result, qint64 line, const QString& reason)
{
    ++result.rejectedCount;
    if (result.rejected.size() < TextImportResult::MaxRejectedKept)
        result.rejected.append({line, reason});
}

} // namespace

QString TextImportStatement(const TextImportRequest& request)
{
    QStringList names;
    QStringList marks;
    for (const TBisFieldItem& item : mappedFields(request)) {
        names << model::QuoteIdentifier(item.Name, true);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(model::QuoteIdentifier(request.table, true), names.join(QStringLiteral(", ")),
             marks.join(QStringLiteral(", ")));
}

QString ImportStatusText(qint64 committed)
{
    return QStringLiteral("Importing (%1 records commited)").arg(committed);
}

TextImportResult RunTextImport(model::BackgroundJob& job, const TextImportRequest& request)
{
    const QList<TBisFieldItem> fields = mappedFields(request);
    if (request.fileName.isEmpty())
        throw fb::FbError(QStringLiteral("FileName is not specified!"));
    if (request.kind == TTextKind::tkDelimited && request.formats.FieldSeparator.isEmpty())
        throw fb::FbError(
            QStringLiteral("TextKind property specified as 'tkDelimited', but FieldSeparator property is empty!"));
    if (fields.isEmpty())
        throw fb::FbError(QStringLiteral("No field is mapped to a column of the file."));
    if (!IsKnownEncoding(request.formats.Encoding))
        throw fb::FbError(QStringLiteral("The encoding %1 is not known.").arg(request.formats.Encoding));
    QFile file(request.fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw fb::FbError(QStringLiteral("Cannot open %1: %2").arg(request.fileName, file.errorString()));

    fb::Statement insert(job.attachment());
    insert.prepare(job.transaction(), TextImportStatement(request));
    QList<fb::ColumnInfo> types;
    for (int i = 0; i < insert.parameterCount(); ++i)
        types << insert.parameter(i);

    TextImportResult result;
    TextRecordReader reader(&file, request.formats.Encoding, request.kind, request.formats);
    const auto commit = [&] {
        job.transaction().commitRetaining();
        result.committed = result.count;
    };
    job.reportProgress(ImportStatusText(0), 0);
    while (!stopRequested(job, request) && reader.next()) {
        QString problem;
        for (int i = 0; i < fields.size() && problem.isEmpty(); ++i) {
            const TBisFieldItem& item = fields[i];
            const TextField field = request.kind == TTextKind::tkDelimited
                                        ? ExtractColumn(reader.fields().fields, item.Column)
                                        : ExtractColumn(reader.record(), item);
            QString reason;
            if (const auto value = StoreValue(field, types[i], request.formats, &reason))
                insert.setParameter(i, *value);
            else
                problem = QStringLiteral("%1: \"%2\" is %3").arg(item.Name, field.text, reason);
        }
        if (problem.isEmpty()) {
            try {
                // A refused statement undoes only its own work; the transaction goes on.
                insert.execute(job.transaction());
                ++result.count;
            } catch (const fb::FbError& error) {
                if (stopRequested(job, request))
                    break;
                problem = error.message();
            }
        }
        if (!problem.isEmpty())
            reject(result, reader.lineNumber(), problem);
        if (request.commitInterval > 0 && problem.isEmpty() && result.count % request.commitInterval == 0)
            commit();
        job.reportProgress(ImportStatusText(result.committed), result.count);
        if (request.afterLine)
            request.afterLine(result);
    }
    result.stopped = stopRequested(job, request);
    if (!result.stopped && request.commitAfterDone && result.pending() > 0)
        commit();
    job.reportProgress(ImportStatusText(result.committed), result.count);
    return result;
}

void EndTextImport(model::BackgroundJob& job, bool commit)
{
    if (commit)
        job.transaction().commitRetaining();
    else
        job.transaction().rollbackRetaining();
}

} // namespace data
