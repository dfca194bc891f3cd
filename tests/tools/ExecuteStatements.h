#pragma once
// Runs statements on a test's own attachment, each in a transaction committed at once (the
// embedded engine keeps the database file to the attachment that has it open). Throws the
// server's error.
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QStringList>

inline void executeStatements(fb::Attachment& attachment, const QStringList& statements)
{
    for (const QString& sql : statements) {
        fb::Transaction transaction(attachment);
        transaction.start();
        fb::Statement statement(attachment);
        statement.prepare(transaction, sql);
        statement.execute(transaction);
        transaction.commit();
    }
}
