#pragma once
// The INSERT of isql-fb's SET BULK_INSERT, prepared once on the run's attachment and run for
// every row of values that follows it in the script. The attachment must outlive it.
#include "ScriptStatement.h"
#include "fb/Statement.h"

#include <QList>
#include <optional>

namespace sql {

class ScriptBulkInsert {
public:
    // The name the run's session keeps it under, which lets it go before the attachment.
    static inline const QString KeptName = QStringLiteral("script: bulk insert");

    // Prepares the statement, whose "?" are the values of each row.
    ScriptBulkInsert(fb::Attachment& attachment, fb::Transaction& transaction, const QString& insert,
                     const ScriptStatement& origin);

    int valueCount() const { return m_insert.parameterCount(); }
    // One row; a missing value is NULL. Text goes to the server as text, which converts it.
    void insert(fb::Transaction& transaction, const QList<std::optional<QString>>& values);

    const ScriptStatement& origin() const { return m_origin; }
    qint64 rows() const { return m_rows; }

private:
    fb::Statement m_insert;
    ScriptStatement m_origin;
    qint64 m_rows = 0;
};

} // namespace sql
