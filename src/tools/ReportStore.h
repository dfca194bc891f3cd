#pragma once
// The report tree a database keeps for itself in JX$REPORTS: folders and reports by id and
// parent id (-1 at the top), a report's template in a binary BLOB. Reads and writes run in
// their own transaction on the given attachment, committed at once; names and ids are bound
// parameters. Every failure is an error with the server's message. Not thread-safe.
#include "kito/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace fb {
class Attachment;
}

namespace tools {

struct ReportRow {
    qint64 id = 0;
    qint64 parentId = -1;
    QString name;
    bool isReport = false;
    bool operator==(const ReportRow&) const = default;
};

// A row in tree order and the index of its folder among the entries before it (-1: the top).
struct ReportTreeEntry {
    ReportRow row;
    int parent = -1;
};

class ReportStore {
public:
    static QString TableName() { return QStringLiteral("JX$REPORTS"); }
    static QString GeneratorName() { return QStringLiteral("JX$REPORT_ID_GEN"); }
    // The table as Firebird 3 accepts it: both BLOB columns binary (sub type 0).
    static QString CreateTableStatement();

    explicit ReportStore(fb::Attachment& attachment) : m_attachment(attachment) {}

    kito::Result<bool> TableExists();
    // Ordered by parent id, then name.
    kito::Result<std::vector<ReportRow>> LoadRows();
    // The next generator value, then the row; answers the new id.
    kito::Result<qint64> InsertRow(const QString& name, qint64 parentId, bool isReport);
    // Nothing for a report never designed (NULL).
    kito::Result<std::optional<QByteArray>> LoadSource(qint64 id);
    // Fails, leaving the row as it was, when the server refuses or the row is gone.
    kito::Result<> SaveSource(qint64 id, const QByteArray& source);

private:
    fb::Attachment& m_attachment;
};

// Folders before what they hold: a row whose folder has not come before it is left out.
std::vector<ReportTreeEntry> BuildReportTree(const std::vector<ReportRow>& rows);

// Whether stored bytes are a template of ours; anything else came from the old report engine.
bool IsReportTemplateSource(const QByteArray& source);
// What a source that cannot be read says.
QString OldReportFormatMessage();

} // namespace tools
