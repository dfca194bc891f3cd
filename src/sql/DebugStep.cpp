/*
 * Carries out one debugger request on a given attachment and transaction, and reports the row,
 * plan, time and any database error in a result. Statement requests prepare, bind and run their
 * SQL first, then read a row in which doubles meant for exact variables pass through a second
 * small query. A loop's cursor outlives the call in the keeper, so a fetch needs an earlier open
 * under the same name. The cursor leaves the keeper when its rows run out, when it is opened again
 * or on rollback.
 */
#include "DebugStep.h"

#include "DebugVariables.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "model/BackgroundKeptObjects.h"

#include <QElapsedTimer>

namespace sql {

namespace {

// Thrown when a second row turns up, so that this case leaves through a catch of its own and the
// local statement is destroyed on the way out.
struct SingletonError {};

// A floating value for an exact variable, converted as the server stores it there: its own
// rounding is not a plain half-away-from-zero of the scaled double. Throws the server's error
// (an overflow) as the procedure's statement would.
fb::ParameterValue castOnServer(fb::Attachment& attachment, fb::Transaction& transaction, double value,
                                const QString& type)
{
    fb::Statement cast(attachment);
    // The type has to be spliced into the text because SQL takes no parameter in its place; the
    // value is bound, so no digits are lost in a text form. RDB$DATABASE holds exactly one row,
    // which makes this a one-row query.
    cast.prepare(transaction, QStringLiteral("SELECT CAST(? AS %1) FROM RDB$DATABASE").arg(type));
    cast.setParameter(0, value);
    cast.execute(transaction);
    if (!cast.fetch())
        throw fb::FbError(QStringLiteral("The server returned no value for the cast to %1.").arg(type));
    fb::ParameterValue converted = ColumnValue(cast, 0);
    cast.closeQuietly();
    return converted;
}

// Replaces the result's row with the next one, or leaves it empty at the end. Only a non-null
// double with a type listed for its column is cast; the list may be shorter than the row, and
// columns beyond it are kept as read.
void readRow(fb::Attachment& attachment, fb::Transaction& transaction, fb::Statement& statement,
             const DebugStepRequest& request, DebugStepResult& result)
{
    result.rowFetched = statement.fetch();
    result.row.clear();
    if (!result.rowFetched)
        return;
    for (int i = 0; i < statement.columnCount(); ++i) {
        fb::ParameterValue value = ColumnValue(statement, i);
        const QString type = size_t(i) < request.exactOutputTypes.size() ? request.exactOutputTypes[size_t(i)] : QString();
        if (const auto* real = std::get_if<double>(&value.storage()); real && !type.isEmpty())
            value = castOnServer(attachment, transaction, *real, type);
        result.row.push_back(std::move(value));
    }
}

void prepareAndRun(fb::Statement& statement, fb::Transaction& transaction, const DebugStepRequest& request,
                   DebugStepResult& result)
{
    statement.prepare(transaction, request.sql);
    // The plan is read between prepare and execute, and not asked for when the text begins with
    // EXECUTE and a blank.
    if (!request.sql.trimmed().startsWith(QLatin1String("EXECUTE "), Qt::CaseInsensitive))
        result.plan = statement.plan();
    // Stops at the shorter of the two lists, so neither the statement nor the request is indexed
    // past its end.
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
            // The kept cursors were opened in this transaction, so they go before it ends.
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
                readRow(attachment, transaction, statement, request, result);
            // The second fetch serves only to prove that the row was the only one; an empty result
            // is no error here.
            if (request.singleton && result.rowFetched && statement.fetch())
                throw SingletonError();
            statement.closeQuietly();
            break;
        }
        case Action::OpenCursor: {
            transaction.ensureStarted();
            // A loop entered again uses the same name, so a cursor left from its earlier run must
            // go first.
            cursors.release(request.cursorName);
            fb::Statement& statement = cursors.keep(request.cursorName, fb::Statement(attachment));
            prepareAndRun(statement, transaction, request, result);
            readRow(attachment, transaction, statement, request, result);
            // A loop without rows leaves nothing in the keeper, just like one that has been read
            // to its end.
            if (!result.rowFetched)
                cursors.release(request.cursorName);
            break;
        }
        case Action::FetchCursor: {
            fb::Statement* statement = cursors.find<fb::Statement>(request.cursorName);
            if (!statement)
                throw fb::FbError(QStringLiteral("The loop's cursor is no longer open."));
            readRow(attachment, transaction, *statement, request, result);
            if (!result.rowFetched)
                cursors.release(request.cursorName);
            break;
        }
        }
    } catch (const SingletonError&) {
        // What the server answers when the procedure itself runs the statement.
        result.ok = false;
        // The first row was already read and must not reach the variables.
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
