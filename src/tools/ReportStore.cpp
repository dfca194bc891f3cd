/*
 * Keeps the report tree of a database in the table JX$REPORTS and turns its flat rows into a tree.
 * Each query runs inside inTransaction, which commits a successful result and turns what the
 * database layer throws into an error value, so callers test a result instead of catching. The
 * table and the generator have to exist before rows are read or inserted. Rows from LoadRows go to
 * BuildReportTree, which relies on their order, and bytes from LoadSource can be tested with
 * IsReportTemplateSource before they are parsed.
 */
#include "ReportStore.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QHash>

namespace tools {

namespace {

// Runs the work in a transaction of its own: committed when it returns, rolled back on error.
template <typename Work>
auto inTransaction(fb::Attachment& attachment, Work&& work) -> decltype(work(std::declval<fb::Transaction&>()))
{
    // The commit stands inside the try as well, so an FbError it throws replaces the result
    // already worked out.
    try {
        fb::Transaction transaction(attachment);
        transaction.start();
        auto result = work(transaction);
        // This asks whether the work succeeded, not what it found: an error the work returns skips
        // the commit just as a thrown one does.
        if (result)
            transaction.commit();
        return result;
    } catch (const fb::FbError& error) {
        return kito::Error(error.message());
    } catch (const kito::Error& error) {
        return error;
    }
}

} // namespace

QString ReportStore::CreateTableStatement()
{
    // This only gives the text, and it does not make the generator that InsertRow needs. The
    // parent id may not be NULL, which is why the top level is written as -1.
    return QStringLiteral("CREATE TABLE JX$REPORTS (JX$REPORT_ID INTEGER NOT NULL PRIMARY KEY,"
                          "JX$REPORT_PARENT_ID INTEGER NOT NULL,JX$REPORT_NAME VARCHAR(100) NOT NULL,"
                          "JX$REPORT_SOURCE BLOB sub_type 0 segment size 100,"
                          "JX$REPORT_RIGHTS BLOB sub_type 0 segment size 100,"
                          "JX$REPORT_IS_REPORT SMALLINT DEFAULT 0 NOT NULL)");
}

kito::Result<bool> ReportStore::TableExists()
{
    // A missing table is a successful answer of false; an error means that the question could not
    // be asked.
    return inTransaction(m_attachment, [this](fb::Transaction& transaction) -> kito::Result<bool> {
        fb::Statement statement(m_attachment);
        statement.prepare(transaction, QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = ?"));
        statement.setParameter(0, TableName());
        statement.execute(transaction);
        const bool found = statement.fetch();
        statement.close();
        return found;
    });
}

kito::Result<std::vector<ReportRow>> ReportStore::LoadRows()
{
    return inTransaction(m_attachment, [this](fb::Transaction& transaction) -> kito::Result<std::vector<ReportRow>> {
        fb::Statement statement(m_attachment);
        statement.prepare(transaction, QStringLiteral("select JX$REPORT_ID, JX$REPORT_PARENT_ID, JX$REPORT_NAME, "
                                                      "JX$REPORT_IS_REPORT from JX$REPORTS "
                                                      "order by JX$REPORT_PARENT_ID, JX$REPORT_NAME"));
        statement.execute(transaction);
        std::vector<ReportRow> rows;
        while (statement.fetch())
            rows.push_back({statement.getInt64(0).value_or(0), statement.getInt64(1).value_or(-1),
                            statement.getString(2).value_or(QString()), statement.getInt64(3).value_or(0) == 1});
        statement.close();
        return rows;
    });
}

kito::Result<qint64> ReportStore::InsertRow(const QString& name, qint64 parentId, bool isReport)
{
    return inTransaction(m_attachment, [&](fb::Transaction& transaction) -> kito::Result<qint64> {
        // RDB$DATABASE holds exactly one row, so the generator steps once. Generators stand
        // outside transactions: if the insert fails, the number stays used and the ids have a gap.
        fb::Statement next(m_attachment);
        next.prepare(transaction, QStringLiteral("select gen_id(JX$REPORT_ID_GEN, 1) from RDB$DATABASE"));
        next.execute(transaction);
        if (!next.fetch())
            return kito::Error(QStringLiteral("The generator JX$REPORT_ID_GEN gave no value."));
        const qint64 id = next.getInt64(0).value_or(0);
        next.close();
        // The source column is not named here, so it starts as NULL and LoadSource answers nothing
        // for the new row until SaveSource fills it.
        fb::Statement insert(m_attachment);
        insert.prepare(transaction, QStringLiteral("INSERT INTO JX$REPORTS (JX$REPORT_ID,JX$REPORT_PARENT_ID,"
                                                   "JX$REPORT_NAME,JX$REPORT_IS_REPORT) VALUES (?, ?, ?, ?)"));
        insert.setParameter(0, id);
        insert.setParameter(1, parentId);
        insert.setParameter(2, name);
        insert.setParameter(3, isReport ? 1 : 0);
        insert.execute(transaction);
        return id;
    });
}

kito::Result<std::optional<QByteArray>> ReportStore::LoadSource(qint64 id)
{
    return inTransaction(m_attachment, [&](fb::Transaction& transaction) -> kito::Result<std::optional<QByteArray>> {
        fb::Statement statement(m_attachment);
        statement.prepare(transaction, QStringLiteral("SELECT JX$REPORT_SOURCE FROM JX$REPORTS WHERE JX$REPORT_ID = ?"));
        statement.setParameter(0, id);
        statement.execute(transaction);
        // No row is an error, while a row with a NULL source is a success without bytes; callers
        // can tell the two apart.
        if (!statement.fetch())
            return kito::Error(QStringLiteral("The report no longer exists."));
        std::optional<QByteArray> source = statement.getBytes(0);
        statement.close();
        return source;
    });
}

kito::Result<> ReportStore::SaveSource(qint64 id, const QByteArray& source)
{
    return inTransaction(m_attachment, [&](fb::Transaction& transaction) -> kito::Result<> {
        fb::Statement statement(m_attachment);
        statement.prepare(transaction, QStringLiteral("UPDATE JX$REPORTS SET JX$REPORT_SOURCE = ? WHERE JX$REPORT_ID = ?"));
        statement.setParameter(0, source);
        statement.setParameter(1, id);
        statement.execute(transaction);
        // An UPDATE that matches no row is no SQL error, so the count is the only sign that the
        // report is gone.
        if (statement.affectedRows() != 1)
            return kito::Error(QStringLiteral("The report no longer exists."));
        return {};
    });
}

std::vector<ReportTreeEntry> BuildReportTree(const std::vector<ReportRow>& rows)
{
    std::vector<ReportTreeEntry> entries;
    // Maps a folder's id to its index in entries. Entries are only appended, so an index stays
    // right.
    QHash<qint64, int> folders;
    for (const ReportRow& row : rows) {
        int parent = -1;
        if (row.parentId != -1) {
            const auto found = folders.constFind(row.parentId);
            // A row left out here is not entered in folders either, so everything below it is left
            // out too. The same happens to a row whose parent is a report.
            if (found == folders.constEnd())
                continue;
            parent = found.value();
        }
        entries.push_back({row, parent});
        // Folder 1 at the top becomes entry 0 with parent -1; report 2 with parent id 1 then finds
        // index 0 and becomes entry 1 with parent 0.
        if (!row.isReport)
            folders.insert(row.id, int(entries.size()) - 1);
    }
    return entries;
}

bool IsReportTemplateSource(const QByteArray& source)
{
    // Compares from the first byte and looks at neither version nor content, so
    // ParseReportTemplate can still refuse the source. The words must stay the same as Signature
    // in ReportTemplate.cpp.
    return source.startsWith("ORVANDALE REPORT");
}

QString OldReportFormatMessage()
{
    return QStringLiteral("This report was made by the old report engine; its format cannot be read. "
                          "Design it anew to save it in the current format.");
}

} // namespace tools
