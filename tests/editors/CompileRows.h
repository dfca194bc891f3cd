#pragma once
// The database tests' two round trips: the rows of a query as "a|b|c" texts (blanks trimmed),
// and a compile sequence run and committed as the compile dialog would, answering the failed
// step's message or nothing.
#include "model/CompileRunner.h"
#include "model/TCompileSequence.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QStringList>

namespace testcompile {

inline QStringList rows(fb::Attachment& attachment, const QString& sql, const QStringList& parameters = {})
{
    fb::Transaction transaction(attachment);
    transaction.start();
    fb::Statement statement(attachment);
    statement.prepare(transaction, sql);
    for (qsizetype index = 0; index < parameters.size(); ++index)
        statement.setParameter(int(index), parameters[index]);
    statement.execute(transaction);
    QStringList result;
    while (statement.fetch()) {
        QStringList columns;
        for (int column = 0; column < statement.columnCount(); ++column)
            columns << statement.value(column).toString().trimmed();
        result << columns.join(QLatin1Char('|'));
    }
    statement.close();
    transaction.commit();
    return result;
}

inline QString run(fb::Attachment& attachment, model::TCompileSequence& sequence)
{
    model::CompileRunner runner(attachment, sequence);
    if (!runner.run()) {
        const int failed = sequence.FirstErrorIndex();
        return failed >= 0 ? sequence[failed].ErrorMessage : QStringLiteral("failed");
    }
    const auto committed = runner.commit();
    return committed ? QString() : QStringLiteral("commit failed");
}

} // namespace testcompile
