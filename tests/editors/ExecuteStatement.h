#pragma once
// Runs one statement on a registered database's main connection and commits it: fixtures that
// change the database under a window or a session (a table dropped after the grid was filled).
#include "fb/Attachment.h"
#include "fb/Transaction.h"
#include "model/TjxDatabase.h"

namespace testfixture {

inline void executeStatement(model::TjxDatabase& database, const QString& sql)
{
    fb::Attachment& attachment = *database.connection().mainAttachment();
    fb::Transaction transaction(attachment);
    transaction.start();
    attachment.executeImmediate(transaction, sql);
    transaction.commit();
}

} // namespace testfixture
