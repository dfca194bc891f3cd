#pragma once
// Ends another attachment of a database through MON$ATTACHMENTS, as an administrator would:
// the ended attachment's next call fails with a lost connection. Throws fb::FbError.
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

namespace testsupport {

inline void endAttachment(fb::Attachment& by, qint64 attachmentId)
{
    fb::Transaction transaction(by);
    transaction.start();
    fb::Statement statement(by);
    statement.prepare(transaction, QStringLiteral("delete from mon$attachments where mon$attachment_id = ?"));
    statement.setParameter(0, fb::ParameterValue(attachmentId));
    statement.execute();
    transaction.commit();
}

} // namespace testsupport
