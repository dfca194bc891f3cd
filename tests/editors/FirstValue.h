#pragma once
// The first column of the first row of a query, as text (empty when there is no row), read
// in a transaction of its own: what a test checks on the database after a window's work.
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QString>

namespace editorstest {

inline QString firstValue(fb::Attachment& attachment, const QString& sql)
{
    fb::Transaction transaction(attachment);
    transaction.start();
    fb::Statement statement(attachment);
    statement.prepare(transaction, sql);
    statement.execute(transaction);
    QString result;
    if (statement.fetch())
        result = statement.value(0).toString();
    statement.close();
    transaction.commit();
    return result;
}

inline QString firstValue(const QString& path, const QString& sql)
{
    fb::Attachment attachment =
        fb::Attachment::attach(path, {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")});
    return firstValue(attachment, sql);
}

} // namespace editorstest
