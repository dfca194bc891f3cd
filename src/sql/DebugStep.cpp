#include "DebugStep.h"

#include "DebugVariables.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "model/BackgroundKeptObjects.h"

#include <QElapsedTimer>

namespace sql {

namespace {

struct SingletonError {};

void readRow(fb::Statement& statement, DebugStepResult& result)
{
    result.rowFetched = statement.fetch();
    result.row.clear();
    if (!result.rowFetched)
        return;
    for (int i = 0; i < statement.columnCount(); ++i)
        result.row.push_back(ColumnValue(statement, i));
}

void prepareAndRun(fb::Statement& statement, fb::Transaction& transaction, const DebugStepRequest& request,
                   DebugStepResult& result)
{
    statement.prepare(transaction, request.sql);
    if (!request.sql.trimmed().startsWith(QLatin1String("EXECUTE "), Qt::CaseInsensitive))
        result.plan = statement.plan();
    for (int i = 0; i < statement.parameterCount() && i < int(request.parameters.size()); ++i)
        statement.setParameter(i, request.parameters[size_t(i)]);
    statement.execute(transaction);
}

} // namespace

DebugStepResult RunDebugStep(fb::Attachment& attachment, fb::Transaction& transaction,
                             model::BackgroundKeptObjects& cursors, const DebugStepRequest& request)
{
    DebugStepResult result;
    QElapsedTimer timer;
    timer.start();
    using Action = DebugStepRequest::Action;
    try {
        switch (request.action) {
        case Action::Rollback:
            cursors.clear();
            if (transaction.isActive())
                transaction.rollback();
            break;
        case Action::CommitRetaining:
            if (transaction.isActive())
                transaction.commitRetaining();
            break;
        case Action::Execute: {
            transaction.ensureStarted();
            fb::Statement statement(attachment);
            prepareAndRun(statement, transaction, request, result);
            if (request.fetchRow)
                readRow(statement, result);
            if (request.singleton && result.rowFetched && statement.fetch())
                throw SingletonError();
            statement.closeQuietly();
            break;
        }
        case Action::OpenCursor: {
            transaction.ensureStarted();
            cursors.release(request.cursorName);
            fb::Statement& statement = cursors.keep(request.cursorName, fb::Statement(attachment));
            prepareAndRun(statement, transaction, request, result);
            readRow(statement, result);
            if (!result.rowFetched)
                cursors.release(request.cursorName);
            break;
        }
        case Action::FetchCursor: {
            fb::Statement* statement = cursors.find<fb::Statement>(request.cursorName);
            if (!statement)
                throw fb::FbError(QStringLiteral("The loop's cursor is no longer open."));
            readRow(*statement, result);
            if (!result.rowFetched)
                cursors.release(request.cursorName);
            break;
        }
        }
    } catch (const SingletonError&) {
        // What the server answers when the procedure itself runs the statement.
        result.ok = false;
        result.rowFetched = false;
        result.row.clear();
        result.sqlCode = -811;
        result.error = QStringLiteral("multiple rows in singleton select");
    } catch (const fb::FbError& error) {
        result.ok = false;
        result.sqlCode = error.sqlCode();
        result.error = error.message();
    }
    result.milliseconds = timer.elapsed();
    return result;
}

} // namespace sql
