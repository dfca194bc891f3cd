#pragma once
// The work a data grid hands its background connection, run on the connection's worker thread:
// open a cursor (and keep it for the later jobs), fetch pages of compact rows from it, read a
// BLOB, post a row edit, end the transaction. Each takes plain values and returns plain
// values, so that it can be tested without a model or a window.
#include "CompactRow.h"
#include "fb/ParameterValue.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QStringList>

namespace model {
class BackgroundJob;
}

namespace data {

struct NamedValue {
    QString name; // a ":NAME" parameter
    fb::ParameterValue value;
};

struct FetchedPage {
    QByteArray bytes;
    QList<quint32> offsets; // where each row starts in bytes
    bool atEnd = false;
};

struct OpenRequest {
    QString cursorName;        // what the cursor is kept under on the worker
    QString sql;               // query mode; ignored in table mode
    // Query mode: a statement an earlier job prepared for sql and kept under this name on the
    // worker; the open runs it instead of preparing the text again.
    QString preparedName;
    QString tableName;         // table mode: the table or view to show whole
    QList<NamedValue> parameters;
    QString updateTable;       // query mode: the table the text analysis found
    bool countBeforehand = false;
    bool keylessTableUsesDbKey = true;
    int firstPageRows = 200;
    // The order asked of the server over the whole result: a column of the statement (0-based),
    // or -1 for the statement's own order.
    int orderColumn = -1;
    bool orderAscending = true;
};

struct OpenedResult {
    ResultColumns columns;
    QString charset;
    QString sql;              // the statement as run
    int hiddenColumns = 0;    // trailing columns that only serve posts (the database key)
    bool selects = true;      // a SELECT, which can run again; not an EXECUTE PROCEDURE
    QString updateTable;      // empty when read-only
    QString readOnlyReason;
    QStringList keyColumns;   // table columns, "RDB$DB_KEY" for the database key
    QList<int> keyIndexes;    // their result columns
    qint64 recordCount = -1;  // asked beforehand, else -1
    qint64 prepareMs = 0;     // 0 when the open ran a statement prepared before
    qint64 executeMs = 0;
    // Fetching the first page: where a query without a sort does its work.
    qint64 fetchMs = 0;
    FetchedPage first;
    // The rows come in the order asked (OpenRequest::orderColumn); else why the server could not
    // give it, and the rows come in the statement's own order.
    bool ordered = false;
    QString orderRefusal;
};

struct PostRequest {
    enum class Kind { Update, Insert, Delete };
    Kind kind = Kind::Update;
    QString cursorName;
    QString table;
    ResultColumns columns;
    QString charset;
    QStringList tableColumns;     // per result column: its table column, or empty
    QList<int> keyIndexes;
    QStringList keyColumns;
    QByteArray oldRow;            // Update, Delete: the row as shown
    QList<int> setIndexes;        // Update, Insert: the result columns given values
    QList<fb::ParameterValue> setValues;
    bool autoCommit = false;
};

struct PostResult {
    QByteArray row;      // the row read again by its key; empty after a delete
    bool rowGone = false; // the row no longer passes its key (a trigger changed it)
};

OpenedResult OpenResultCursor(model::BackgroundJob& job, const OpenRequest& request);
// The statement's rows ordered by one of its columns (0-based, of columnCount), as its column's
// collation orders them: the statement as a derived table whose columns the query names itself,
// so that expressions without a name and names used twice take part.
QString OrderedQuery(const QString& sql, int columnCount, int column, bool ascending);
// Up to maxRows rows, or fewer when maxMilliseconds have passed; reports progress as
// "N records fetched..." with N the cursor's rows so far. A cursor that has reached its end
// (and gone) gives an empty last page.
FetchedPage FetchResultPage(model::BackgroundJob& job, const QString& cursorName, const ResultColumns& columns,
                            int maxRows, int maxMilliseconds);
// The first maxBytes bytes of a BLOB (all of it when maxBytes < 0).
QByteArray ReadResultBlob(model::BackgroundJob& job, ISC_QUAD id, qint64 maxBytes);
// The BLOB's length in bytes, without reading it.
qint64 ResultBlobLength(model::BackgroundJob& job, ISC_QUAD id);
// Runs inside a savepoint: an UPDATE or DELETE touching other than one row is undone and
// refused with a message; so is an INSERT whose row cannot be read back.
PostResult PostResultRow(model::BackgroundJob& job, const PostRequest& request);
// Drops the cursor and commits or rolls back the connection's transaction.
void EndResultTransaction(model::BackgroundJob& job, const QString& cursorName, bool commit);
void CloseResultCursor(model::BackgroundJob& job, const QString& cursorName);

// A page of an export's rows: compact rows as the grid keeps them, and for each row the whole
// contents of the BLOB columns asked for (a null array for NULL), row after row.
struct ExportPage : FetchedPage {
    QList<QByteArray> blobs; // rows x blob columns
};

struct ExportCursor {
    ResultColumns columns;
};

// Opens the export's own cursor over the statement (kept under cursorName) and describes its
// columns; a statement that returns no rows is refused.
ExportCursor OpenExportCursor(model::BackgroundJob& job, const QString& cursorName, const QString& sql,
                               const QList<NamedValue>& parameters);
// Up to maxRows rows, or fewer once the page holds maxBytes, with the contents of the BLOB
// columns in blobColumns read whole in the cursor's transaction. Never stops half-way through
// a page: a page is all the rows it read or a failure. At the end the cursor goes.
ExportPage FetchExportPage(model::BackgroundJob& job, const QString& cursorName, const ResultColumns& columns,
                           const QList<int>& blobColumns, int maxRows, qint64 maxBytes);

// The stored key of a table: primary key, else a unique key of NOT NULL columns; empty when none.
QStringList ReadTableKey(model::BackgroundJob& job, const QString& table);

} // namespace data

Q_DECLARE_METATYPE(data::FetchedPage)
Q_DECLARE_METATYPE(data::OpenedResult)
Q_DECLARE_METATYPE(data::PostResult)
Q_DECLARE_METATYPE(data::ExportPage)
Q_DECLARE_METATYPE(data::ExportCursor)
