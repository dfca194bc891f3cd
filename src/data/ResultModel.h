#pragma once
// The rows of one SELECT as a table model, fetched on a background connection: open runs the
// statement and brings the first page; the view's fetchMore brings the next pages as the user
// scrolls; fetchAll streams the rest with progress until the end or stopFetching. Rows are kept
// compact and turned into cell values when shown; BLOB text is read when a cell first shows it.
// Results of one table whose key is selected are editable: edits collect in the row being
// edited and post() sends them with bound values; a failed post keeps the row in edit.
// Owner (UI) thread only; never waits for the server.
#include "CompactRow.h"
#include "DataRoles.h"
#include "GridFilter.h"
#include "ExportRows.h"
#include "ResultJobs.h"
#include "RowStore.h"
#include "model/BackgroundConnection.h"
#include "model/BackgroundError.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <functional>

namespace model {
class BackgroundConnection;
}

namespace data {

struct DisplayFormats {
    QString integerMask = QStringLiteral("#,###,##0");
    QString floatMask = QStringLiteral("#,###,##0.000");
    QString dateTimeMask = QStringLiteral("mm/dd/yyyy hh:mm:ss");
    QString dateMask = QStringLiteral("mm/dd/yyyy");
    QString timeMask = QStringLiteral("hh:mm:ss");
};

class ResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultModel(model::BackgroundConnection* connection, QObject* parent = nullptr);
    ~ResultModel() override;

    model::BackgroundConnection* connection() const { return m_connection.data(); }
    void setDisplayFormats(const DisplayFormats& formats);
    const DisplayFormats& displayFormats() const { return m_formats; }
    // How the cells and the filters read a date or time: by the masks the grid shows them with.
    model::DateTimeForm dateTimeForm() const;
    void setAutoCommit(bool on) { m_autoCommit = on; }
    void setCountBeforehand(bool on) { m_countBeforehand = on; }
    // Rows a page brings when the view scrolls to the end.
    void setPageRows(int rows) { m_pageRows = std::max(1, rows); }
    int pageRows() const { return m_pageRows; }

    // Query mode: the text; table mode: the table or view, shown whole. Each clears the other.
    void setSqlText(const QString& sql);
    void setTableName(const QString& table);
    QString sqlText() const { return m_sql; }
    QString tableName() const { return m_tableName; }
    void setParameters(const QList<NamedValue>& parameters) { m_parameters = parameters; }
    // Query mode: the next open runs the statement that a job on the same connection prepared
    // for this text and kept under keptName, instead of preparing it again; later opens (a
    // refresh) prepare their own. A new text or table forgets it.
    void setPreparedStatement(const QString& keptName) { m_preparedName = keptName; }
    // The order the next opens ask of the server over the whole result: a column, or -1 for the
    // statement's own order. Whether the last open got it: orderedByServer(); else why not.
    void setServerOrder(int column, bool ascending);
    int serverOrderColumn() const { return m_orderColumn; }
    bool serverOrderAscending() const { return m_orderAscending; }
    bool orderedByServer() const { return m_ordered; }
    QString serverOrderRefusal() const { return m_orderRefusal; }
    // The caller's read-only flag (a view's data): no edit whatever the result.
    void setReadOnly(bool readOnly);
    bool readOnly() const { return m_readOnly; }

    void open();
    // Drops the rows and the cursor; edits in progress are lost.
    void closeResult();
    bool isOpen() const { return m_open; }
    bool isOpening() const { return m_openJob != 0; }

    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    void fetchAll();
    // Streams pages as fetchAll does while `wanted` answers true, asked before each further page;
    // ends with fetchFinished(false) at the end of the rows or once no page is wanted. Nothing
    // while another fetch of many pages runs. Each page asks for pageRows rows (at most 20000).
    void fetchWhile(std::function<bool()> wanted, int pageRows = 20000);
    void stopFetching();
    bool isFetching() const { return !m_fetchJobs.isEmpty(); }
    bool fetchingAll() const { return m_fetchAll; }
    bool atEnd() const { return m_atEnd; }
    qint64 serverRecordCount() const { return m_recordCount; }

    // Editable: open, not read-only, one table whose key is selected.
    bool isEditable() const;
    QString readOnlyReason() const { return m_readOnlyReason; }
    QString updateTable() const { return m_updateTable; }
    int editRow() const { return m_editRow; }
    RowEditState editState() const { return m_editState; }
    bool isPosting() const { return m_postJob != 0; }
    // Posts the row in edit (update or insert); false when there is nothing to post.
    bool post();
    void cancelEdit();
    // Starts an insert at the row; false while another row is being edited or posted.
    bool insertRow(int row) { return insertRows(row, 1); }
    bool setNull(const QModelIndex& index) { return setData(index, QVariant(), Qt::EditRole); }
    // The row enters edit with nothing changed yet, as a form does at the first key typed;
    // false while another row is being edited or posted.
    bool beginEdit(int row);
    // A BLOB cell's whole value, read off the UI thread: `done` gets the bytes (empty for NULL:
    // isNull tells the two apart; the row in edit gives its unposted bytes at once), `failed`
    // the reason. Neither runs once the model is gone.
    void readBlob(int row, int column, std::function<void(const QByteArray&)> done,
                  std::function<void(const QString&)> failed);
    // New bytes (a null array for NULL) for a BLOB cell of the edited table: the row enters
    // edit and post() writes them as a bound parameter. False when the cell cannot take them.
    bool setBlobValue(int row, int column, const QByteArray& bytes);
    // Whether setBlobValue would take bytes for the cell now.
    bool blobEditable(int row, int column) const;
    // The connection's character set, in which the cells' text is read and written.
    QString charset() const { return m_charset; }

    // Posted changes not committed yet.
    bool isModified() const { return m_modified; }
    void commit();
    void rollback();
    bool inTransaction() const { return m_modified || m_open; }
    // The last commit or rollback failed because the connection was gone: the server ended the
    // transaction with it, and what it held is lost.
    bool endFoundConnectionLost() const { return m_endLost; }

    qint64 prepareTime() const { return m_prepareMs; }
    qint64 executeTime() const { return m_executeMs; }
    // Milliseconds the first page took to fetch.
    qint64 fetchTime() const { return m_fetchMs; }
    const ResultColumns& columns() const { return m_columns; }
    // What an export needs to read the rows again: the statement as run, its parameters, every
    // column and the character set (the grid's order and filters are the view's to add).
    ExportQuery exportQuery() const;
    // The statement is a SELECT, which an export can run again (not an EXECUTE PROCEDURE,
    // whose rows the model holds whole).
    bool selects() const { return m_selects; }
    QStringList fieldNames() const;
    bool hasBlobColumn() const;
    bool isNull(int row, int column) const;
    // The row's key as the client gives its columns' values (the edited table's key, or its
    // RDB$DB_KEY): what finds the same record among the rows of another open. Empty while the
    // rows are not one table's.
    QList<QByteArray> rowKey(int row) const;
    // The first row fetched so far, from the row `from` on, with that key; -1 when none has it.
    int rowOfKey(const QList<QByteArray>& key, int from = 0) const;
    // Asks the server for the length of a stored BLOB cell; done(-1) when it is NULL, edited or
    // the read fails. done runs later, on the owner thread.
    void requestBlobLength(int row, int column, std::function<void(qint64 length)> done);
    qint64 rowMemoryBytes() const { return m_rows.memoryBytes(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Why setData would refuse a text typed for the column (empty when it takes it): OCTETS take
    // only hexadecimal digits, two for each byte.
    QString textProblem(int column, const QString& text) const;
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
    // Deletes the row on the server at once (or drops an insert not posted yet).
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

signals:
    void opened();
    void openFailed(const model::BackgroundError& error);
    void rowsFetched(int total);
    void fetchProgress(qint64 records);
    void fetchFinished(bool stopped);
    void postFailed(const QString& message);
    // Commit, rollback and other failures that no other signal reports.
    void errorOccurred(const QString& message);
    void transactionEnded(bool committed);
    // Edit state, modified flag or editability changed.
    void stateChanged();

private:
    using Success = std::function<void(const QVariant&)>;
    using Failure = std::function<void(const model::BackgroundError&)>;
    quint64 submit(std::function<QVariant(model::BackgroundJob&)> job, Success success, Failure failure);
    void jobFinished(quint64 job, const QVariant& result);
    void jobFailed(quint64 job, const model::BackgroundError& error);
    void takeOpened(const OpenedResult& result);
    void appendPage(const FetchedPage& page);
    void requestPage(int rows, int milliseconds);
    void keepFetching();
    void pageArrived(const FetchedPage& page);
    void pageFailed(const model::BackgroundError& error);
    void requestBlob(const QByteArray& id, int column) const;
    void fillPostRequest(PostRequest& request) const;
    void endTransaction(bool commit);
    std::optional<QByteArrayView> rawValue(int row, int column) const;
    // What a cell shows: its edited value as an editor's text, its stored value in the
    // column's display mask where that shows the value itself.
    QVariant displayValue(int row, int column) const;
    QVariant shownValue(int column, const fb::ParameterValue& value) const;
    QVariant blobShownText(int column, const fb::ParameterValue::BlobId& blob) const;
    QVariant editedBlobText(int column, const QByteArray& content) const;
    QVariant cellValue(int row, int column, bool* edited = nullptr) const;
    // A cell's exact value: its edited value, else the value the statement gave.
    fb::ParameterValue cellParameter(int row, int column) const;
    // The text an editor starts from: it reads back as the value.
    QString editText(int column, const fb::ParameterValue& value) const;
    // What an editor's text stores: numbers of DOUBLE PRECISION and FLOAT columns as doubles,
    // OCTETS texts from hexadecimal digits (nothing when they are not); other texts as typed.
    std::optional<QVariant> typedValue(int column, const QString& text) const;
    bool columnEditable(int column) const;
    void resetState();

    // The window's connection may go first; then nothing more is submitted.
    QPointer<model::BackgroundConnection> m_connection;
    QString m_cursorName;
    DisplayFormats m_formats;
    bool m_autoCommit = false;
    bool m_countBeforehand = false;
    int m_pageRows = 200;

    QString m_sql;
    QString m_preparedName; // for the next open only
    QString m_runSql; // the statement as the open ran it
    bool m_selects = true;
    QString m_tableName;
    QList<NamedValue> m_parameters;
    bool m_readOnly = false;
    int m_orderColumn = -1;
    bool m_orderAscending = true;
    bool m_ordered = false;
    QString m_orderRefusal;

    bool m_open = false;
    ResultColumns m_columns;
    int m_hiddenColumns = 0;
    ValueDecoder m_decoder;
    QString m_charset;
    RowStore m_rows;
    bool m_atEnd = true;
    bool m_fetchAll = false;
    std::function<bool()> m_fetchWanted; // a fetchWhile's question, empty for fetchAll
    int m_fetchPageRows = 20000; // the rows each page of a fetchAll or fetchWhile asks for
    bool m_stopRequested = false;
    qint64 m_recordCount = -1;
    qint64 m_prepareMs = 0;
    qint64 m_executeMs = 0;
    qint64 m_fetchMs = 0;

    QString m_updateTable;
    QString m_readOnlyReason;
    QStringList m_keyColumns;
    QList<int> m_keyIndexes;
    QStringList m_tableColumns;

    int m_editRow = -1;
    RowEditState m_editState = RowEditState::Browse;
    QHash<int, QVariant> m_editValues;
    // The text typed for an edited date or time cell, which it shows until the post.
    QHash<int, QString> m_editTexts;
    bool m_modified = false;
    bool m_endLost = false;

    quint64 m_openJob = 0;
    // Counts the results: an open or a page asked for one result that closed since (Refresh,
    // another order, Close) is dropped when it comes.
    quint64 m_generation = 0;
    QList<quint64> m_fetchJobs; // in flight, oldest first
    bool m_fetchFailed = false;
    quint64 m_postJob = 0;
    QHash<quint64, std::pair<Success, Failure>> m_jobs;

    mutable QHash<QByteArray, QString> m_blobTexts;
    mutable QSet<QByteArray> m_blobPending;
};

} // namespace data
