#pragma once
// A text import run on a background connection's worker: the file is read record by record,
// each record's mapped fields are converted (TextImportRules.h) and go into the table through
// one prepared INSERT with bound parameters, in the connection's transaction, which is
// committed (retaining, so open cursors stay) every CommitInterval lines. A line whose value
// does not convert, that has another number of fields than the file's first line, or that the
// server refuses is rejected with its number and reason; the run goes on. A stop request ends
// the run before the next line and leaves the lines since the last commit pending for
// EndTextImport; a held gate keeps it before the next line. The run's log file names each rejected line and, before each commit,
// the last file line it will commit and the transaction it commits (confirmed after the commit), so
// a run that was stopped, failed or killed can go on from the next line without a line landing twice.
#include "TextImportRules.h"
#include "kito/RunGate.h"

#include <QList>
#include <QMetaType>
#include <QTemporaryFile>
#include <functional>
#include <memory>

namespace model {
class BackgroundJob;
}

namespace data {

struct RejectedLine {
    qint64 line = 0;
    QString reason;
    QString record; // the record as the file holds it (its inner line breaks included)
};

// The rejected records as the file held them, byte for byte and every one of them: kept in
// memory up to MemoryBound bytes, in a temporary file of their own beyond. Appended to on the
// run's worker, written out once the run is over.
class RejectedBytes {
public:
    explicit RejectedBytes(qint64 memoryBound = MemoryBound) : m_memoryBound(memoryBound) {}
    void append(const QByteArray& bytes);
    qint64 size() const { return m_size; }
    // Writes every byte kept; false with the reason when the output or the temporary file failed.
    bool writeTo(QIODevice& output, QString* error) const;

    static constexpr qint64 MemoryBound = 32 * 1024 * 1024;

private:
    qint64 m_memoryBound;
    qint64 m_size = 0;
    QByteArray m_memory;
    std::unique_ptr<QTemporaryFile> m_spill;
    QString m_error; // the temporary file failed: what was kept is not whole
};

struct TextImportResult {
    qint64 count = 0;          // lines inserted
    qint64 committed = 0;      // of them, committed
    qint64 rejectedCount = 0;
    QList<RejectedLine> rejected; // the first MaxRejectedKept of them, to list
    // Every rejected record's bytes, and the file's byte order mark and caption record as it holds them.
    std::shared_ptr<RejectedBytes> rejectedBytes = std::make_shared<RejectedBytes>();
    QByteArray byteOrderMark;
    QByteArray captionBytes;
    bool stopped = false;
    qint64 lastLine = 0;          // the last file line read
    qint64 committedLine = 0;     // the last file line whose record is committed (or was rejected before it)
    QString captionRecord;        // the file's first record when it names the columns
    qint64 fractionsDropped = 0;  // values whose fraction an integer column dropped (12.7 went in as 12)
    QStringList fractionColumns;  // the columns of those values, in the order met
    qint64 pending() const { return count - committed; }

    static constexpr int MaxRejectedKept = 100000;
};

struct TextImportRequest {
    QString fileName;
    QString table;                 // the stored name
    TTextKind kind = TTextKind::tkDelimited;
    TBisASCIIFormats formats;
    QList<TBisFieldItem> fields;   // mapped ones go into the INSERT, in this order
    bool captionLine = false;      // the file's first record names its columns and is not imported
    qint64 firstLine = 1;          // records that start before this line are skipped (a run that goes on)
    // The log of an earlier run of this file into this table that was stopped, failed or killed:
    // the run goes on after the last line that run committed (ResumeLineOfImportLog), and
    // firstLine is not used.
    QString resumeLog;
    QString logFile;               // appended to as the run goes; empty: no log
    int commitInterval = 1000;     // 0: no periodic commit
    bool commitAfterDone = true;
    // Stops the run before the next line, or holds it there while the user is asked; may be null.
    std::shared_ptr<kito::RunGate> gate;
    // Runs on the worker after each line with the counts so far; may be empty.
    std::function<void(const TextImportResult&)> afterLine;
};

// The statement the run prepares: INSERT INTO table (mapped columns) VALUES (?, ...), its names
// as the database's dialect reads them.
QString TextImportStatement(const TextImportRequest& request, int dialect);
// The status line of the progress window.
QString ImportStatusText(qint64 committed);
// The rejected records as the file held them, byte for byte, to mend and import again with the
// same settings: the file's byte order mark and caption record first when it had them, then every
// rejected record with its own line ending. False with the reason when they could not all be written.
bool WriteRejectedRecords(QIODevice& output, const TextImportResult& result, QString* error);
// What the run's integer columns dropped, one sentence naming the count and the columns.
QString DroppedFractionsText(const TextImportResult& result);

// Throws (file or prepare errors, a failed commit) before or between lines, after rolling back
// the lines since the last commit; progress reports go out as ImportStatusText with the
// inserted count as the value.
TextImportResult RunTextImport(model::BackgroundJob& job, const TextImportRequest& request);
// After a stopped run: commits or rolls back the lines since the last commit, and says so in the log.
void EndTextImport(model::BackgroundJob& job, bool commit, const QString& logFile = {}, const TextImportResult& result = {});

// Whether the log is that of a run of the file (by this name or another name of the same file)
// into the table: a run goes on only after the lines its own file and table received.
bool ImportLogIsOf(const QString& logText, const QString& fileName, const QString& table);

// The first line a run going on after the run of this log imports: the line after the last
// commit the log confirms, or after the last one it announced (the process ended before it could
// confirm it) when `committed` says rows of that commit's transaction are in the table; 0 when
// the text is no import log.
qint64 ResumeLineOfImportLog(const QString& logText, const std::function<bool(qint64 transaction)>& committed);

// A new log file for an import of that file, in the data folder's "import-logs".
QString NewImportLogPath(const QString& fileName);
// The newest log of an import of the file, as NewImportLogPath names them; empty when none.
QString LatestImportLogPath(const QString& fileName);

} // namespace data

Q_DECLARE_METATYPE(data::TextImportResult)
