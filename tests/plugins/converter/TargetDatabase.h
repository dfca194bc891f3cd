#pragma once
// The Firebird side of the converter's run tests: attaching to a database in a temporary folder,
// reading query results back as text, and running the four phases in order.
#include "core/ConvertStructure.h"

#include "support/TempDatabase.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QStringList>

namespace convertertest {

inline fb::Attachment Attach(const testsupport::TempDatabase& database)
{
    return fb::Attachment::attach(database.path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")});
}

// The rows of a query, each column as text (NULL as "<null>") joined by "|".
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

inline void RunAll(converter::TConvertStructure& structure)
{
    structure.ImportTables();
    structure.ImportTablesData();
    structure.ImportAdditional();
    structure.ImportRelations();
}

} // namespace convertertest
