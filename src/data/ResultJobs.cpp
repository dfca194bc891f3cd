/*
 * Does the database work behind a result grid on the attachment and transaction of a background
 * job: it opens cursors, reads them in pages, fetches BLOBs and posts changed rows. An open cursor
 * lives among the job's kept objects under a name, and that name is how later calls find it again.
 * OpenResultCursor or OpenExportCursor must run first, then the matching fetch until the page says
 * atEnd, at which point the cursor is already released. Rows travel as compact bytes that are
 * described by the result's columns, so the same columns have to be used for writing and reading
 * them. PostResultRow works in the same transaction under a savepoint.
 */
#include "ResultJobs.h"

#include "model/BackgroundJob.h"
#include "model/Quoting.h"
#include "model/RowPostStatements.h"

#include "fb/Attachment.h"
#include "fb/Blob.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QElapsedTimer>
#include <cstring>

namespace data {

namespace {

const QString DbKey = QStringLiteral("RDB$DB_KEY");
// One name can serve post after post, because Firebird lets a new savepoint take over the name of
// an earlier one in the same transaction.
const QString SavepointName = QStringLiteral("ORV_ROW_POST");

ResultColumns describe(const fb::Statement& statement)
{
    ResultColumns columns;
    for (int i = 0; i < statement.columnCount(); ++i)
        columns << statement.column(i);
    return columns;
}

// Where the result's columns name the table's key, or the reason why they do not.
QString placeKey(OpenedResult& result, const QString& table, const QStringList& key)
{
    if (key.isEmpty())
        return QStringLiteral("The result is read-only: the table %1 has no primary or unique key.").arg(table);
    // Each key column must come from this very table; a column of the same name from another
    // relation does not count. The indexes follow the order of the key, not of the select list:
    // for the key (B, A) and the columns A, B they are 1, 0.
    for (const QString& keyColumn : key) {
        int found = -1;
        for (int i = 0; i < result.columns.size(); ++i) {
            const fb::ColumnInfo& column = result.columns[i];
            if (column.relation == table && column.name == keyColumn) {
                found = i;
                break;
            }
        }
        if (found < 0)
            return QStringLiteral("The result is read-only: the key column %1 is not selected.").arg(keyColumn);
        result.keyIndexes << found;
    }
    // Set only after the whole key has been found, so a refused result has no key columns.
    result.keyColumns = key;
    return {};
}

// Binds by position from 0, so the values must be in the order of the statement's parameter
// markers.
void bindAll(fb::Statement& statement, const QList<fb::ParameterValue>& values)
{
    for (int i = 0; i < values.size(); ++i)
        statement.setParameter(i, values[i]);
}

// The row read again by its key, the values of columns that are no table column kept from
// the row as it was.
std::optional<QByteArray> rereadRow(model::BackgroundJob& job, const PostRequest& request,
                                    const QList<fb::ParameterValue>& key, const RawValues& previous)
{
    QStringList names;
    QList<int> indexes;
    // An empty entry marks a result column that is no table column, such as an expression. For ID,
    // an expression and NAME the query asks for ID and NAME, and `indexes` holds 0 and 2 to put
    // the answers back in their places.
    for (int i = 0; i < request.tableColumns.size(); ++i) {
        if (!request.tableColumns[i].isEmpty()) {
            names << request.tableColumns[i];
            indexes << i;
        }
    }
    // With no table column there is nothing to ask the server, so the old values are packed again.
    if (names.isEmpty())
        return JoinCompactRow(previous, request.columns);
    fb::Statement statement(job.attachment());
    statement.prepare(job.transaction(), model::RowPostStatements::refresh(request.table, names, request.keyColumns,
                                                                               job.attachment().sqlDialect()));
    bindAll(statement, key);
    statement.execute();
    // The key no longer finds a row, for instance because a trigger changed or removed it;
    // PostResultRow reports that as rowGone.
    if (!statement.fetch())
        return std::nullopt;
    RawValues values = previous;
    values.resize(size_t(request.columns.size()));
    // Appending may move the QByteArray objects, but their bytes stay where they are on the heap,
    // so views taken earlier remain valid.
    QList<QByteArray> held; // keeps the re-read values alive while the row is joined
    for (int i = 0; i < indexes.size(); ++i) {
        const auto raw = statement.rawValue(i);
        const fb::ColumnInfo& target = request.columns[indexes[i]];
        const fb::ColumnInfo& source = statement.column(i);
        if (raw && source.sqlType == target.sqlType) {
            QByteArray bytes = raw->toByteArray();
            // The server pads CHAR values with blanks up to the declared length. In binary text a
            // trailing 0x20 is data and has to stay.
            if (target.sqlType == SQL_TEXT && !target.isBinaryText()) {
                while (bytes.endsWith(' '))
                    bytes.chop(1);
            }
            held << bytes;
            values[size_t(indexes[i])] = QByteArrayView(held.back());
        } else {
            values[size_t(indexes[i])] = raw ? std::optional<QByteArrayView>() : std::nullopt;
        }
    }
    QByteArray row = JoinCompactRow(values, request.columns);
    statement.closeQuietly();
    return row;
}

// The statement kept under keptName when it was prepared for sql and holds no open cursor
// (taken off the worker's kept objects), else the text prepared anew; prepareMs is the time a
// prepare took here.
fb::Statement preparedStatement(model::BackgroundJob& job, const QString& keptName, const QString& sql,
                                qint64& prepareMs)
{
    prepareMs = 0;
    fb::Statement* kept = keptName.isEmpty() ? nullptr : job.kept().find<fb::Statement>(keptName);
    // An open statement is left alone, since taking it would disturb the cursor that is still
    // being read. The text must match exactly, because the kept statement may have been prepared
    // for an earlier version of the query.
    if (kept && kept->isPrepared() && !kept->isOpen() && kept->sql() == sql) {
        // The move has to come before the release, which gives up the kept object that `kept`
        // points to. prepareMs stays 0 on this path, as nothing was prepared.
        fb::Statement statement = std::move(*kept);
        job.kept().release(keptName);
        return statement;
    }
    QElapsedTimer clock;
    clock.start();
    fb::Statement statement(job.attachment());
    statement.prepare(job.transaction(), sql);
    prepareMs = clock.elapsed();
    return statement;
}

// Names are not compared, because the ordered form calls its columns C1, C2 and so on. Type,
// subtype, scale and length must agree, since the ordered rows are read with the description of
// the original statement.
bool sameRowLayout(const ResultColumns& before, const ResultColumns& now)
{
    if (before.size() != now.size())
        return false;
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before[i].sqlType != now[i].sqlType || before[i].subType != now[i].subType
            || before[i].scale != now[i].scale || before[i].length != now[i].length)
            return false;
    }
    return true;
}

// Replaces the prepared statement by its ordered form, which gives rows of the same layout;
// when the server refuses that form, the statement stays and the result says why.
void orderStatement(model::BackgroundJob& job, fb::Statement& statement, OpenedResult& result,
                    const OpenRequest& request)
{
    const bool selects =
        statement.type() == fb::StatementType::Select || statement.type() == fb::StatementType::SelectForUpdate;
    // Only a SELECT can be wrapped as a derived table, and a column past the end would name a C
    // column that does not exist.
    if (!selects || request.orderColumn >= result.columns.size()) {
        result.orderRefusal = QStringLiteral("the statement is no SELECT that can run again");
        return;
    }
    const QString sql = OrderedQuery(result.sql, int(result.columns.size()), request.orderColumn, request.orderAscending);
    QElapsedTimer clock;
    clock.start();
    // The ordered form is prepared as a second statement and replaces the first one only when it
    // has succeeded and its layout fits. Until then the original stays prepared, so a refusal
    // costs the order but not the result.
    try {
        fb::Statement ordered(job.attachment());
        ordered.prepare(job.transaction(), sql);
        if (!sameRowLayout(result.columns, describe(ordered))) {
            result.orderRefusal = QStringLiteral("its ordered form gives other columns");
            return;
        }
        statement = std::move(ordered);
    } catch (const fb::FbError& error) {
        result.orderRefusal = error.message().simplified();
        return;
    }
    // Added to the time of the first prepare, because both were needed to open the ordered result.
    result.prepareMs += clock.elapsed();
    result.sql = sql;
    result.ordered = true;
}

} // namespace

// For "select A, B from T;" with two columns, column 1 and descending order, the result is select
// * from ( select A, B from T ) ORV$ORDERED (C1, C2) order by C2 desc. `column` counts from 0, the
// C names from 1.
QString OrderedQuery(const QString& sql, int columnCount, int column, bool ascending)
{
    QString inner = sql.trimmed();
    // A terminator inside the brackets would be a syntax error. Trimming again after each cut also
    // removes several of them with blanks between.
    while (inner.endsWith(QLatin1Char(';')))
        inner = inner.chopped(1).trimmed();
    // A derived table needs a distinct name for each column, which expressions and repeated names
    // in the statement do not provide, so all columns are renamed by position.
    QStringList names;
    for (int i = 1; i <= columnCount; ++i)
        names << QStringLiteral("C%1").arg(i);
    // The line breaks keep a closing line comment of the statement from taking the rest.
    return QStringLiteral("select * from (\n%1\n) ORV$ORDERED (%2) order by C%3%4")
        .arg(inner, names.join(QStringLiteral(", ")))
        .arg(column + 1)
        .arg(ascending ? QString() : QStringLiteral(" desc"));
}

// Returns the columns of the first constraint that can identify a row: the primary key, or a
// unique key whose columns are all NOT NULL. The rows of one constraint have to arrive together,
// because a change of name is what closes a group. An empty list means that no such key was found.
QStringList ReadTableKey(model::BackgroundJob& job, const QString& table)
{
    fb::Statement statement(job.attachment());
    statement.prepare(job.transaction(), model::RowPostStatements::tableKeyQuery());
    statement.setParameter(0, table);
    statement.execute();
    QString constraint;
    QStringList columns;
    bool allNotNull = true;
    // Judges the group collected so far. It is asked when a new constraint begins and again after
    // the loop, since no further row closes the last group.
    const auto take = [&]() { return !constraint.isEmpty() && allNotNull && !columns.isEmpty(); };
    while (statement.fetch()) {
        const QString name = statement.getString(0).value_or(QString()).trimmed();
        const QString type = statement.getString(1).value_or(QString()).trimmed();
        if (name != constraint) {
            // Leaves before the reset below, so `columns` still holds the accepted key. If U1 has
            // a nullable column and U2 has none, U1 is dropped when U2 begins, and U2 is accepted
            // at the end.
            if (take())
                break;
            constraint = name;
            columns.clear();
            allNotNull = true;
        }
        columns << statement.getString(2).value_or(QString()).trimmed();
        // A unique key allows NULL, and comparing with NULL finds no row, so one nullable column
        // rules the whole key out. Primary key columns cannot be NULL and need no test.
        if (type != QLatin1String("PRIMARY KEY") && statement.getInt64(3).value_or(0) == 0)
            allNotNull = false;
    }
    statement.closeQuietly();
    return take() ? columns : QStringList();
}

OpenedResult OpenResultCursor(model::BackgroundJob& job, const OpenRequest& request)
{
    // A cursor left under this name by an earlier run goes first, so that a failure further down
    // cannot leave the old rows to be read as the new result.
    job.kept().release(request.cursorName);
    OpenedResult result;
    const bool tableMode = !request.tableName.isEmpty();
    QStringList key;
    QString table = tableMode ? request.tableName : request.updateTable;
    if (!table.isEmpty())
        key = ReadTableKey(job, table);
    result.sql = request.sql;
    bool useDbKey = false;
    if (tableMode) {
        const QString name = model::QuoteIdentifier(request.tableName, true, job.attachment().sqlDialect());
        // RDB$DB_KEY stands in for a key only when a table is opened by name, has no key of its
        // own and the caller asked for it. It is selected last, which the hidden column count and
        // the key index below rely on.
        useDbKey = key.isEmpty() && request.keylessTableUsesDbKey;
        result.sql = useDbKey ? QStringLiteral("select %1.*, %1.RDB$DB_KEY from %1").arg(name)
                              : QStringLiteral("select * from %1").arg(name);
    }
    // Counts with the same parameters, but over the unordered text, as the order does not change
    // the number. A count that comes back as NULL is stored as -1.
    if (request.countBeforehand) {
        fb::Statement count(job.attachment());
        count.prepare(job.transaction(), model::RowPostStatements::countRows(result.sql));
        for (const NamedValue& parameter : request.parameters)
            count.setParameter(parameter.name, parameter.value);
        count.execute();
        if (count.fetch())
            result.recordCount = count.getInt64(0).value_or(-1);
        count.closeQuietly();
    }

    fb::Statement statement =
        preparedStatement(job, tableMode ? QString() : request.preparedName, result.sql, result.prepareMs);
    // The columns as the statement names them, also when the rows come through its ordered form.
    result.columns = describe(statement);
    // Comes after describe, so the columns keep their own names and relations; placeKey needs both
    // to recognise the key, and the renamed C columns belong to the wrapper.
    if (request.orderColumn >= 0)
        orderStatement(job, statement, result, request);
    QElapsedTimer clock;
    clock.start();
    // Bound only now, because orderStatement may have put another statement in place of the one
    // prepared first.
    for (const NamedValue& parameter : request.parameters)
        statement.setParameter(parameter.name, parameter.value);
    statement.execute(job.transaction());
    result.executeMs = clock.elapsed();
    result.charset = job.attachment().codec().charsetName();

    if (useDbKey) {
        result.hiddenColumns = 1;
        result.keyColumns = {DbKey};
        result.keyIndexes = {int(result.columns.size() - 1)};
        result.updateTable = table;
    } else if (!table.isEmpty()) {
        // An empty reason is the sign of success, and only then does the result name a table to
        // update.
        result.readOnlyReason = placeKey(result, table, key);
        if (result.readOnlyReason.isEmpty())
            result.updateTable = table;
    }
    // Has to be read before the statement is moved into the kept objects below. Without rows to
    // select there is nothing to edit, so the table is cleared.
    result.selects = statement.type() == fb::StatementType::Select || statement.type() == fb::StatementType::SelectForUpdate;
    if (!result.selects)
        result.updateTable.clear();
    // The cursor must be kept before the first page is read, as FetchResultPage looks it up by
    // name. The local statement is moved from and must not be used after this.
    job.kept().keep(request.cursorName, std::move(statement));
    clock.restart();
    result.first = FetchResultPage(job, request.cursorName, result.columns, request.firstPageRows, 1000);
    result.fetchMs = clock.elapsed();
    return result;
}

namespace {

// The cursor kept under the name, nothing once its end was read (it went with its last row);
// a cursor whose transaction ended is refused with `closed`.
fb::Statement* keptCursor(model::BackgroundJob& job, const QString& cursorName, const QString& closed)
{
    auto* statement = job.kept().find<fb::Statement>(cursorName);
    if (statement && !statement->isOpen())
        throw fb::FbError(closed);
    return statement;
}

void reserveRows(FetchedPage& page, int maxRows)
{
    // A starting guess of 64 bytes a row, for at most 4096 rows: 500 rows reserve 32,000 bytes,
    // and no page reserves more than 262,144. Longer rows just make the buffer grow.
    page.bytes.reserve(qsizetype(std::min(maxRows, 4096)) * 64);
}

// Reads the cursor's next row into the page; at its end the page ends and the cursor goes.
bool readNextRow(model::BackgroundJob& job, fb::Statement& statement, const QString& cursorName,
                 const ResultColumns& columns, FetchedPage& page)
{
    // After false the caller must not touch `statement` again, because the release gives up the
    // object that the reference names.
    if (!statement.fetch()) {
        page.atEnd = true;
        job.kept().release(cursorName);
        return false;
    }
    // Noted before the row is appended, so each offset is the start of its row: rows of 40 and 25
    // bytes give 0 and 40.
    page.offsets << quint32(page.bytes.size());
    AppendCompactRow(page.bytes, statement, columns);
    return true;
}

} // namespace

FetchedPage FetchResultPage(model::BackgroundJob& job, const QString& cursorName, const ResultColumns& columns,
                            int maxRows, int maxMilliseconds)
{
    FetchedPage page;
    auto* statement = keptCursor(job, cursorName, QStringLiteral("The result is no longer open."));
    // A call after the last page is allowed and gets an empty page that is marked as the end.
    if (!statement) {
        page.atEnd = true;
        return page;
    }
    QElapsedTimer clock;
    clock.start();
    reserveRows(page, maxRows);
    for (int row = 0; row < maxRows; ++row) {
        // Asked before each row, so a stop takes effect between two rows and does not wait for the
        // page to fill.
        job.throwIfStopped();
        if (!readNextRow(job, *statement, cursorName, columns, page))
            break;
        // Counts the rows of the cursor over all its pages, so the progress goes on from page to
        // page.
        const qint64 total = statement->fetchedRows();
        if (total % 500 == 0)
            job.reportProgress(QStringLiteral("%1 records fetched...").arg(total), total);
        // The clock is looked at after every 64th row, which keeps the check cheap. A page cut
        // short by time therefore has at least 64 rows, and its atEnd stays false so that the
        // caller asks again.
        if ((row & 63) == 63 && clock.elapsed() >= maxMilliseconds)
            break;
    }
    return page;
}

ExportCursor OpenExportCursor(model::BackgroundJob& job, const QString& cursorName, const QString& sql,
                               const QList<NamedValue>& parameters)
{
    job.kept().release(cursorName);
    fb::Statement statement(job.attachment());
    statement.prepare(job.transaction(), sql);
    // Tested between prepare and execute, so a statement that would change data is refused before
    // it runs a second time.
    if (statement.type() != fb::StatementType::Select && statement.type() != fb::StatementType::SelectForUpdate)
        throw fb::FbError(QStringLiteral("Only the rows of a SELECT can be exported again; run the statement and export its "
                                         "results from a grid of their own."));
    for (const NamedValue& parameter : parameters)
        statement.setParameter(parameter.name, parameter.value);
    statement.execute();
    // Described before the statement is moved away in the next line.
    ExportCursor cursor{describe(statement)};
    job.kept().keep(cursorName, std::move(statement));
    return cursor;
}

ExportPage FetchExportPage(model::BackgroundJob& job, const QString& cursorName, const ResultColumns& columns,
                           const QList<int>& blobColumns, int maxRows, qint64 maxBytes)
{
    ExportPage page;
    const QString ended = QStringLiteral("The export's rows are no longer open: its transaction ended (a commit or a "
                                         "rollback) before every row was read.");
    auto* statement = keptCursor(job, cursorName, ended);
    // A page asked ahead after the last one finds the cursor gone with its end.
    if (!statement) {
        page.atEnd = true;
        return page;
    }
    reserveRows(page, maxRows);
    qint64 blobBytes = 0;
    // The limit is tested before a row is read, so the last row may carry the page past maxBytes.
    // BLOB contents are kept apart from the row bytes and are therefore added to the sum.
    for (int row = 0; row < maxRows && page.bytes.size() + blobBytes < maxBytes; ++row) {
        bool read = false;
        try {
            read = readNextRow(job, *statement, cursorName, columns, page);
        } catch (const fb::FbError& error) {
            // -504: the cursor is gone (the transaction that held it ended).
            if (error.sqlCode() == -504)
                throw fb::FbError(ended);
            throw;
        }
        if (!read)
            break;
        // Adds one entry for each BLOB column of each row, NULLs included. With two BLOB columns
        // the contents of row r are found at 2 * r and 2 * r + 1, counted within this page.
        for (const int column : blobColumns) {
            const auto raw = statement->rawValue(column);
            if (!raw) {
                page.blobs << QByteArray();
                continue;
            }
            ISC_QUAD id;
            // Copied instead of cast, because the raw bytes need not be aligned for an ISC_QUAD.
            std::memcpy(&id, raw->data(), sizeof id);
            QByteArray content = ReadResultBlob(job, id, -1);
            // A null QByteArray stands for NULL in the page, so an empty BLOB has to become an
            // empty array that is not null.
            if (content.isNull())
                content = QByteArray("");
            blobBytes += content.size();
            page.blobs << content;
        }
    }
    return page;
}

QByteArray ReadResultBlob(model::BackgroundJob& job, ISC_QUAD id, qint64 maxBytes)
{
    fb::Blob blob = fb::Blob::open(job.attachment(), job.transaction(), id);
    // A negative limit reads the whole BLOB, as the export does.
    QByteArray bytes = maxBytes < 0 ? blob.readAll() : blob.read(maxBytes);
    blob.close();
    return bytes;
}

qint64 ResultBlobLength(model::BackgroundJob& job, ISC_QUAD id)
{
    fb::Blob blob = fb::Blob::open(job.attachment(), job.transaction(), id);
    const qint64 length = blob.totalLength();
    blob.close();
    return length;
}

PostResult PostResultRow(model::BackgroundJob& job, const PostRequest& request)
{
    const ValueDecoder decoder{fb::TextCodec(request.charset)};
    // Without an old row, as for an insert, all previous values start as NULL.
    const RawValues previous = request.oldRow.isEmpty() ? RawValues(size_t(request.columns.size()))
                                                        : SplitCompactRow(request.oldRow, request.columns);
    QList<fb::ParameterValue> oldKey;
    // Built in the order of keyIndexes, which must run parallel to keyColumns because the
    // statements bind the key by position.
    for (const int index : request.keyIndexes) {
        const auto& raw = previous[size_t(index)];
        oldKey << (raw ? decoder.parameter(*raw, request.columns[index]) : fb::ParameterValue());
    }
    QStringList setColumns;
    for (const int index : request.setIndexes)
        setColumns << request.tableColumns[index];

    fb::Transaction& transaction = job.transaction();
    const int dialect = job.attachment().sqlDialect();
    // Set before the try block: if this fails there is no savepoint to return to, and the error
    // goes straight to the caller.
    job.attachment().executeImmediate(transaction, QStringLiteral("SAVEPOINT ") + SavepointName);
    PostResult result;
    try {
        fb::Statement statement(job.attachment());
        QList<fb::ParameterValue> newKey = oldKey;
        switch (request.kind) {
        case PostRequest::Kind::Update: {
            statement.prepare(transaction, model::RowPostStatements::update(request.table, setColumns, request.keyColumns, dialect));
            // The new values come first and the old key after them, matching SET before WHERE. The
            // old key is needed even when the key itself is changed, as the row is still stored
            // under it.
            bindAll(statement, request.setValues + oldKey);
            statement.execute();
            const qint64 touched = statement.affectedRows();
            // Zero means that the row is gone or its key was changed elsewhere; more than one
            // means that the key does not identify a single row. The throw leads to the catch
            // block below, which undoes the change.
            if (touched != 1)
                throw fb::FbError(QStringLiteral("The update touched %1 rows instead of one; it was undone.").arg(touched));
            // A changed key column moves the row, so it must be read again under its new value.
            // With key indexes 0 and 2 and set indexes 3 and 2, the second set value replaces
            // newKey[1].
            for (int i = 0; i < request.setIndexes.size(); ++i) {
                const int keyAt = int(request.keyIndexes.indexOf(request.setIndexes[i]));
                if (keyAt >= 0)
                    newKey[keyAt] = request.setValues[i];
            }
            break;
        }
        case PostRequest::Kind::Delete: {
            statement.prepare(transaction, model::RowPostStatements::remove(request.table, request.keyColumns, dialect));
            bindAll(statement, oldKey);
            statement.execute();
            const qint64 touched = statement.affectedRows();
            if (touched != 1)
                throw fb::FbError(QStringLiteral("The delete touched %1 rows instead of one; it was undone.").arg(touched));
            break;
        }
        case PostRequest::Kind::Insert: {
            statement.prepare(transaction, model::RowPostStatements::insert(request.table, setColumns, request.keyColumns, dialect));
            bindAll(statement, request.setValues);
            statement.execute();
            // The key is taken from the row that the insert returns, so a value filled in by a
            // trigger or a default is known for reading the row again.
            if (!statement.fetch())
                throw fb::FbError(QStringLiteral("The inserted row did not return its key."));
            newKey.clear();
            for (int i = 0; i < request.keyColumns.size(); ++i) {
                const auto raw = statement.rawValue(i);
                newKey << (raw ? decoder.parameter(*raw, statement.column(i)) : fb::ParameterValue());
            }
            statement.closeQuietly();
            break;
        }
        }
        // Reads the row back inside the savepoint, so that the grid shows what the server stored,
        // and a failure of the reading undoes the post as well.
        if (request.kind != PostRequest::Kind::Delete) {
            const auto row = rereadRow(job, request, newKey, previous);
            if (row)
                result.row = *row;
            else
                result.rowGone = true;
        }
        job.attachment().executeImmediate(transaction, QStringLiteral("RELEASE SAVEPOINT ") + SavepointName);
    } catch (...) {
        try {
            job.attachment().executeImmediate(transaction, QStringLiteral("ROLLBACK TO SAVEPOINT ") + SavepointName);
        } catch (const fb::FbError&) {
            // The error that got here is the one to report.
        }
        // Rethrows the error of the post itself. Only the work since the savepoint is undone, so
        // earlier changes in the transaction remain.
        throw;
    }
    // A retaining commit keeps the transaction's open cursors alive, so the rest of the result can
    // still be fetched after a post. A plain commit would close them.
    if (request.autoCommit)
        transaction.commitRetaining();
    return result;
}

// The cursor is closed and released before its transaction ends, so that no kept statement is left
// with a cursor the server has dropped. This happens even when the transaction is no longer
// active; the commit or rollback is then skipped.
void EndResultTransaction(model::BackgroundJob& job, const QString& cursorName, bool commit)
{
    if (auto* statement = job.kept().find<fb::Statement>(cursorName))
        statement->closeQuietly();
    job.kept().release(cursorName);
    fb::Transaction& transaction = job.transaction();
    if (!transaction.isActive())
        return;
    if (commit)
        transaction.commit();
    else
        transaction.rollback();
}

// Gives up the cursor but leaves the transaction as it is, with its changes still pending. A name
// under which nothing is kept is not closed.
void CloseResultCursor(model::BackgroundJob& job, const QString& cursorName)
{
    if (auto* statement = job.kept().find<fb::Statement>(cursorName))
        statement->closeQuietly();
    job.kept().release(cursorName);
}

} // namespace data
