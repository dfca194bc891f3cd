#pragma once
// The rows of a query on a test database, each column as text (NULL as "<null>"), read in a
// transaction of their own.
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QStringList>

namespace convertertest {

inline QStringList Rows(fb::Attachment& attachment, const QString& sql)
{
    fb::Transaction transaction(attachment);
    transaction.start();
    fb::Statement query(attachment);
    query.prepare(transaction, sql);
    query.execute(transaction);
    QStringList rows;
    while (query.fetch()) {
        QStringList columns;
        for (int i = 0; i < query.columnCount(); ++i)
            columns << (query.isNull(i) ? QStringLiteral("<null>") : query.value(i).toString());
        rows << columns.join(u'|');
    }
    query.close();
    transaction.commit();
    return rows;
}

} // namespace convertertest
