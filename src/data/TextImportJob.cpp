#include "TextImportJob.h"

#include "kito/NumberUtils.h"

#include "model/BackgroundJob.h"
#include "model/Quoting.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include "kito/DataFolder.h"
#include "kito/FileReplacement.h"
#include "kito/Error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>

#include <optional>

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
    return job.stopRequested() || (request.gate && request.gate->isStopped());
}

// Before each line: waits while the user is asked whether to stop, then says whether to.
bool stopBeforeLine(const model::BackgroundJob& job, const TextImportRequest& request)
{
    if (request.gate)
        request.gate->waitWhileHeld([&job] { return job.stopRequested(); });
    return stopRequested(job, request);
}

// The values of a record that went in whose fraction an integer column dropped.
void noteDroppedFractions(TextImportResult& result, const QStringList& columns)
{
    result.fractionsDropped += columns.size();
    for (const QString& column : columns) {
        if (!result.fractionColumns.contains(column))
            result.fractionColumns << column;
    }
}

void reject(TextImportResult& result, qint64 line, const QString& reason, const TextRecordReader& reader)
{
    ++result.rejectedCount;
    if (result.rejected.size() < TextImportResult::MaxRejectedKept)
        result.rejected.append({line, reason, reader.record()});
    result.rejectedBytes->append(reader.recordBytes());
}

} // namespace

QString TextImportStatement(const TextImportRequest& request, int dialect)
{
    QStringList names;
    QStringList marks;
    for (const TBisFieldItem& item : mappedFields(request)) {
        names << model::QuoteIdentifier(item.Name, true, dialect);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(model::QuoteIdentifier(request.table, true, dialect), names.join(QStringLiteral(", ")),
             marks.join(QStringLiteral(", ")));
}

void RejectedBytes::append(const QByteArray& bytes)
{
    m_size += bytes.size();
    if (!m_spill && m_memory.size() + bytes.size() <= m_memoryBound) {
        m_memory += bytes;
        return;
    }
    if (!m_error.isEmpty())
        return;
    if (!m_spill) {
        m_spill = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("orvandale-rejected-XXXXXX")));
        if (!m_spill->open() || m_spill->write(m_memory) != m_memory.size()) {
            m_error = m_spill->errorString();
            return;
        }
        m_memory.clear();
        m_memory.squeeze();
    }
    if (m_spill->write(bytes) != bytes.size())
        m_error = m_spill->errorString();
}

bool RejectedBytes::writeTo(QIODevice& output, QString* error) const
{
    if (!m_error.isEmpty()) {
        *error = QStringLiteral("The rejected lines past %1 MB could not be kept: %2").arg(m_memoryBound >> 20).arg(m_error);
        return false;
    }
    if (!m_spill) {
        if (output.write(m_memory) == m_memory.size())
            return true;
        *error = output.errorString();
        return false;
    }
    QFile spilled(m_spill->fileName());
    if (!m_spill->flush() || !spilled.open(QIODevice::ReadOnly)) {
        *error = spilled.errorString();
        return false;
    }
    for (qint64 copied = 0; copied < m_size;) {
        const QByteArray piece = spilled.read(1 << 20);
        if (piece.isEmpty() || output.write(piece) != piece.size()) {
            *error = piece.isEmpty() ? spilled.errorString() : output.errorString();
            return false;
        }
        copied += piece.size();
    }
    return true;
}

bool WriteRejectedRecords(QIODevice& output, const TextImportResult& result, QString* error)
{
    const QByteArray head = result.byteOrderMark + result.captionBytes;
    if (output.write(head) != head.size()) {
        *error = output.errorString();
        return false;
    }
    return !result.rejectedBytes || result.rejectedBytes->writeTo(output, error);
}

QString DroppedFractionsText(const TextImportResult& result)
{
    return kito::CountedText(result.fractionsDropped, QStringLiteral("value had a fraction"),
                             QStringLiteral("values had a fraction"))
         + QStringLiteral(" that an integer column drops (12.7 goes in as 12): %1.")
               .arg(result.fractionColumns.join(QStringLiteral(", ")));
}

QString ImportStatusText(qint64 committed)
{
    return QStringLiteral("Importing (%1 commited)").arg(kito::CountedText(committed, QStringLiteral("record"), QStringLiteral("records")));
}

namespace {

// The run's log: each entry is written through at once, so what a killed run leaves is whole up
// to its last entry. A log that cannot be written is noted once and the run goes on.
class ImportLog {
public:
    explicit ImportLog(const QString& fileName) : m_file(fileName)
    {
        if (fileName.isEmpty())
            return;
        // The folder as written: the system resolves "link/.." through the link, as the log is opened.
        QDir().mkpath(QFileInfo(fileName).path());
        m_open = m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    }
    void write(const QString& entry)
    {
        if (!m_open)
            return;
        const QString stamp = QDateTime::currentDateTime().toString(Qt::ISODate);
        // One entry, one line: a line break of the file's text cannot make a line of its own.
        QString line = entry;
        line.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
        if (m_file.write((stamp + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8()) < 0 || !m_file.flush())
            m_open = false;
    }

private:
    QFile m_file;
    bool m_open = false;
};

// Written before a commit: the line the commit reaches and the transaction whose rows it makes
// lasting, so that a run killed before the commit is confirmed can be checked (ResumeLineOfImportLog).
QString committingEntry(const TextImportResult& result, qint64 transaction)
{
    return QStringLiteral("Committing through line %1 in transaction %2: %3.")
        .arg(result.lastLine)
        .arg(transaction)
        .arg(kito::CountedText(result.pending(), QStringLiteral("record"), QStringLiteral("records")));
}

qint64 currentTransaction(model::BackgroundJob& job)
{
    fb::Statement select(job.attachment());
    select.prepare(job.transaction(), QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"));
    select.execute(job.transaction());
    return select.fetch() ? select.getInt64(0).value_or(0) : 0;
}

// Whether a row of `table` was written by the transaction: each record version carries the
// number of the transaction that made it, and a new snapshot sees it only when that committed.
bool rowsOfTransactionAreIn(model::BackgroundJob& job, const QString& table, qint64 transaction)
{
    fb::Statement select(job.attachment());
    select.prepare(job.transaction(), QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE RDB$RECORD_VERSION = ?")
                                          .arg(model::QuoteIdentifier(table, true, job.attachment().sqlDialect())));
    select.setParameter(0, transaction);
    select.execute(job.transaction());
    return select.fetch();
}

// The first line to import: the request's, or the one after what the earlier run committed.
qint64 firstLineOf(model::BackgroundJob& job, const TextImportRequest& request)
{
    if (request.resumeLog.isEmpty())
        return std::max<qint64>(1, request.firstLine);
    QFile log(request.resumeLog);
    if (!log.open(QIODevice::ReadOnly))
        throw fb::FbError(QStringLiteral("Cannot read the log %1: %2").arg(request.resumeLog, log.errorString()));
    const QString text = QString::fromUtf8(log.readAll());
    const qint64 line = ResumeLineOfImportLog(text, [&](qint64 transaction) {
        return rowsOfTransactionAreIn(job, request.table, transaction);
    });
    if (line <= 0)
        throw fb::FbError(QStringLiteral("The log %1 is not the log of an import.").arg(request.resumeLog));
    // The lines a log counts are those of its own file and table: another file's (one of the same
    // name elsewhere, say) or another table's would skip lines that never went in.
    if (!ImportLogIsOf(text, request.fileName, request.table))
        throw fb::FbError(QStringLiteral("The log %1 is not the log of an import of %2 into %3: going on after its last "
                                         "commit would skip lines that this table never received.")
                              .arg(request.resumeLog, request.fileName, request.table));
    return line;
}

QString committedEntry(const TextImportResult& result)
{
    return QStringLiteral("Committed through line %1: %2. To go on from here, import again from line %3.")
        .arg(result.committedLine)
        .arg(kito::CountedText(result.committed, QStringLiteral("record"), QStringLiteral("records")))
        .arg(result.committedLine + 1);
}

QString rolledBackEntry(const TextImportResult& result)
{
    return (result.pending() == 1 ? QStringLiteral("The %1 record after line %2 was rolled back. %3")
                                  : QStringLiteral("The %1 records after line %2 were rolled back. %3"))
        .arg(result.pending())
        .arg(result.committedLine)
        .arg(committedEntry(result));
}

// The problem of one record, or an empty text when it can go in.
QString checkRecord(const TextRecordReader& reader, const TextImportRequest& request, qsizetype fieldCount)
{
    if (reader.undecodable())
        return QStringLiteral("the line holds bytes that are not %1 text").arg(request.formats.Encoding);
    if (request.kind == TTextKind::tkDelimited && reader.fields().fields.size() != fieldCount)
        return QStringLiteral("%1 where the file's first line has %2")
            .arg(kito::CountedText(reader.fields().fields.size(), QStringLiteral("field"), QStringLiteral("fields")))
            .arg(fieldCount);
    if (request.kind == TTextKind::tkDelimited && reader.fields().open)
        return QStringLiteral("a quoted field is not closed before the end of the file");
    return {};
}

} // namespace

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
    insert.prepare(job.transaction(), TextImportStatement(request, job.attachment().sqlDialect()));
    QList<fb::ColumnInfo> types;
    for (int i = 0; i < insert.parameterCount(); ++i)
        types << insert.parameter(i);

    const qint64 firstLine = firstLineOf(job, request);
    ImportLog log(request.logFile);
    log.write(QStringLiteral("Import of %1 into %2 from line %3.").arg(request.fileName, request.table).arg(firstLine));
    TextImportResult result;
    result.committedLine = firstLine - 1;
    TextRecordReader reader(&file, request.formats.Encoding, request.kind, request.formats);
    // The log names what a commit will reach before it is made, and confirms it after.
    const auto commit = [&] {
        log.write(committingEntry(result, currentTransaction(job)));
        job.transaction().commitRetaining();
        result.committed = result.count;
        result.committedLine = result.lastLine;
        log.write(committedEntry(result));
    };
    qsizetype fieldCount = -1;
    job.reportProgress(ImportStatusText(0), 0);
    try {
        while (!stopBeforeLine(job, request) && reader.next()) {
            const bool first = fieldCount < 0;
            if (first)
                fieldCount = reader.fields().fields.size();
            if (first) {
                result.byteOrderMark = reader.byteOrderMark();
                if (request.captionLine) {
                    result.captionRecord = reader.record();
                    result.captionBytes = reader.recordBytes();
                }
            }
            if ((first && request.captionLine) || reader.lineNumber() < firstLine) {
                // Lines already imported by an earlier run count as committed.
                if (result.count == 0)
                    result.committedLine = std::max(result.committedLine, reader.endLineNumber());
                continue;
            }
            result.lastLine = reader.endLineNumber();
            QString problem = checkRecord(reader, request, fieldCount);
            QStringList cutColumns;
            for (int i = 0; i < fields.size() && problem.isEmpty(); ++i) {
                const TBisFieldItem& item = fields[i];
                bool tooLong = false;
                const TextField field = request.kind == TTextKind::tkDelimited
                                            ? ExtractColumn(reader.fields().fields, item.Column)
                                            : ExtractColumn(reader.record(), item, &tooLong, request.formats.ColumnMeasure);
                QString reason;
                bool cut = false;
                if (tooLong)
                    problem = (request.formats.ColumnMeasure == TColumnMeasure::Columns
                                   ? QStringLiteral("%1: \"%2\" is longer than its column (%3 columns from column %4)")
                                   : QStringLiteral("%1: \"%2\" is longer than its column (%3 characters from character %4)"))
                                  .arg(item.Name, field.text)
                                  .arg(item.Size)
                                  .arg(item.Position);
                else if (const auto value = StoreValue(field, types[i], request.formats, &reason, &cut))
                    insert.setParameter(i, *value);
                else
                    problem = QStringLiteral("%1: \"%2\" is %3").arg(item.Name, field.text, reason);
                if (cut)
                    cutColumns << item.Name;
            }
            if (problem.isEmpty()) {
                try {
                    // A refused statement undoes only its own work; the transaction goes on.
                    insert.execute(job.transaction());
                    ++result.count;
                    noteDroppedFractions(result, cutColumns);
                } catch (const fb::FbError& error) {
                    if (stopRequested(job, request))
                        break;
                    problem = error.message();
                }
            }
            if (!problem.isEmpty()) {
                reject(result, reader.lineNumber(), problem, reader);
                log.write(QStringLiteral("Line %1 rejected: %2").arg(reader.lineNumber()).arg(problem));
            }
            if (request.commitInterval > 0 && problem.isEmpty() && result.count % request.commitInterval == 0)
                commit();
            job.reportProgress(ImportStatusText(result.committed), result.count);
            if (request.afterLine)
                request.afterLine(result);
        }
        result.stopped = stopRequested(job, request);
        if (!result.stopped && request.commitAfterDone && (result.pending() > 0 || result.lastLine > result.committedLine))
            commit();
    } catch (const kito::Error& error) {
        log.write(QStringLiteral("The import failed: %1 %2").arg(error.message(), committedEntry(result)));
        // What was not committed goes, so that the table ends where the log says: nothing after
        // that line can be committed with the window's later work and land twice on a new run.
        if (result.pending() > 0) {
            try {
                job.transaction().rollbackRetaining();
                log.write(rolledBackEntry(result));
            } catch (const kito::Error& rollback) {
                log.write(QStringLiteral("The records after line %1 could not be rolled back: %2")
                              .arg(result.committedLine)
                              .arg(rollback.message()));
            }
        }
        throw;
    }
    if (result.stopped)
        log.write(QStringLiteral("Stopped after line %1 with %2 not committed yet. %3")
                      .arg(result.lastLine)
                      .arg(kito::CountedText(result.pending(), QStringLiteral("record"), QStringLiteral("records")))
                      .arg(committedEntry(result)));
    else
        log.write(QStringLiteral("Finished: %1 imported, %2 committed, %3 rejected.%4")
                      .arg(kito::CountedText(result.count, QStringLiteral("record"), QStringLiteral("records")))
                      .arg(result.committed)
                      .arg(result.rejectedCount)
                      .arg(result.fractionsDropped > 0 ? QLatin1Char(' ') + DroppedFractionsText(result) : QString()));
    job.reportProgress(ImportStatusText(result.committed), result.count);
    return result;
}

bool ImportLogIsOf(const QString& logText, const QString& fileName, const QString& table)
{
    // The run's first entry: "<time> Import of <file> into <table> from line <n>." The file is
    // what stands between, so that a name holding " into " is read whole.
    static const QRegularExpression started(QStringLiteral("^\\S+ Import of (.*) from line \\d+\\.$"));
    // The log writes a line break of a name as \r or \n (ImportLog).
    const auto asLogged = [](QString text) {
        return text.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    };
    const QString tail = QStringLiteral(" into ") + asLogged(table);
    for (const QString& line : logText.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = started.match(line);
        if (!match.hasMatch())
            continue;
        const QString fileAndTable = match.captured(1);
        if (!fileAndTable.endsWith(tail))
            return false;
        const QString logged = fileAndTable.chopped(tail.size());
        return logged == asLogged(fileName) || kito::SameFile(logged, fileName);
    }
    return false;
}

qint64 ResumeLineOfImportLog(const QString& logText, const std::function<bool(qint64 transaction)>& committed)
{
    // Entries open with their time stamp; the file's own texts never start a line (ImportLog).
    static const QRegularExpression started(QStringLiteral("^\\S+ Import of .* from line (\\d+)\\.$"));
    static const QRegularExpression committing(
        QStringLiteral("^\\S+ Committing through line (\\d+) in transaction (\\d+): (\\d+) records?\\.$"));
    static const QRegularExpression confirmed(QStringLiteral("^\\S+ Committed through line (\\d+): "));
    qint64 reached = -1;
    std::optional<QRegularExpressionMatch> announced;
    for (const QString& line : logText.split(QLatin1Char('\n'))) {
        if (const QRegularExpressionMatch match = started.match(line); match.hasMatch() && reached < 0) {
            reached = match.captured(1).toLongLong() - 1;
        } else if (const QRegularExpressionMatch match = committing.match(line); match.hasMatch()) {
            announced = match;
        } else if (const QRegularExpressionMatch match = confirmed.match(line); match.hasMatch()) {
            reached = std::max(reached, match.captured(1).toLongLong());
            announced.reset();
        }
    }
    if (reached < 0)
        return 0;
    // A commit announced but never confirmed took place when rows of its transaction are in; one
    // with no new rows leaves nothing that could land twice.
    if (announced && (announced->captured(3).toLongLong() == 0 || committed(announced->captured(2).toLongLong())))
        reached = std::max(reached, announced->captured(1).toLongLong());
    return reached + 1;
}

void EndTextImport(model::BackgroundJob& job, bool commit, const QString& logFile, const TextImportResult& result)
{
    ImportLog log(logFile);
    if (commit) {
        log.write(committingEntry(result, currentTransaction(job)));
        job.transaction().commitRetaining();
        TextImportResult ended = result;
        ended.committed = ended.count;
        ended.committedLine = ended.lastLine;
        log.write(committedEntry(ended));
    } else {
        job.transaction().rollbackRetaining();
        log.write(rolledBackEntry(result));
    }
}

namespace {

QString importLogBase(const QString& fileName)
{
    QString base = QFileInfo(fileName).completeBaseName();
    base.replace(QRegularExpression(QStringLiteral("[^\\w.-]")), QStringLiteral("_"));
    if (base.isEmpty() || base.startsWith(QLatin1Char('.')))
        base.prepend(QStringLiteral("import"));
    return base;
}

} // namespace

QString NewImportLogPath(const QString& fileName)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    return QDir(kito::dataFolder()).filePath(QStringLiteral("import-logs/%1-%2.log").arg(importLogBase(fileName), stamp));
}

QString LatestImportLogPath(const QString& fileName)
{
    const QDir folder(QDir(kito::dataFolder()).filePath(QStringLiteral("import-logs")));
    // The stamp in the name orders the runs; a name sorts by it after the common base.
    QStringList logs = folder.entryList({importLogBase(fileName) + QStringLiteral("-???????\?-?????\?-???.log")}, QDir::Files,
                                        QDir::Name);
    return logs.isEmpty() ? QString() : folder.filePath(logs.constLast());
}

} // namespace data
