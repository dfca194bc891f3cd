/*
 * Serves a query's or table's rows to Qt views as a table model, with paged fetching, BLOB
 * previews and one-row editing. Database work goes through submit as jobs on the background
 * connection, and the signals it answers with run the handler pair stored under the job's number.
 * The open delivers columns, key and first page; later pages join the same row store, and cells
 * are decoded when a view asks. Edited values lie over the stored row until posted or dropped.
 * Opening or closing raises m_generation, by which open and page handlers spot stale results.
 */
#include "ResultModel.h"

#include "MaskedTimeText.h"

#include "CellValueText.h"
#include "FloatText.h"
#include "Overloaded.h"
#include "QueryTable.h"
#include "kito/DisplayMask.h"
#include "kito/Numeric.h"
#include "model/BackgroundConnection.h"

#include "fb/SqlDate.h"
#include "fb/TimeOfDay.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <utility>

namespace data {

namespace {

// A long fetch asks for pages of up to 20000 rows, but a page comes back short after about 150 ms,
// so rows reach the view at short intervals even from a slow cursor. The same number caps the page
// size given to fetchWhile.
constexpr int FetchAllRows = 20000;
constexpr int FetchAllMilliseconds = 150;
constexpr int PageMilliseconds = 500;
// Cells show at most 1000 characters of a text BLOB. 4096 bytes hold that many even at four bytes
// a character, so a long BLOB need not be read whole for its preview.
constexpr qint64 BlobPreviewBytes = 4096;
constexpr int BlobCacheLimit = 4096;

// Marks the hidden database key in m_tableColumns, under the same name that the opened result uses
// for it in keyColumns.
const QString DbKey = QStringLiteral("RDB$DB_KEY");

// Integers, exact numbers and floats: shown and typed in the user's number form.
bool isNumberColumn(const fb::ColumnInfo& column)
{
    const CompareKind kind = ColumnCompareKind(column);
    return kind == CompareKind::Integer || kind == CompareKind::Decimal || kind == CompareKind::Float;
}

} // namespace

ResultModel::ResultModel(model::BackgroundConnection* connection, QObject* parent)
    : QAbstractTableModel(parent)
    , m_connection(connection)
{
    // The counter is shared by all models of the process, so two models on one connection do not
    // keep their cursors under the same name. Being atomic, it gives different numbers even to
    // models made on different threads.
    static std::atomic<quint64> serial{0};
    m_cursorName = QStringLiteral("data.cursor.%1").arg(++serial);
    // The signals carry a job number and may concern jobs that others submitted to the same
    // connection. The model knows its own by the numbers held in m_jobs and m_fetchJobs.
    connect(connection, &model::BackgroundConnection::finished, this, &ResultModel::jobFinished);
    connect(connection, &model::BackgroundConnection::failed, this, &ResultModel::jobFailed);
    connect(connection, &model::BackgroundConnection::progress, this, [this](quint64 job, const QString&, qint64 value) {
        if (m_fetchJobs.contains(job) && value >= 0)
            emit fetchProgress(value);
    });
}

ResultModel::~ResultModel()
{
    // The cursor goes with the next job or the connection; nothing here waits for it.
    if (m_open && m_connection && m_connection->isOpen()) {
        // The model is gone by the time the job runs, so the job holds a copy of the name, and it
        // goes straight to the connection instead of through submit, which would file handlers in
        // a dying object.
        const QString name = m_cursorName;
        m_connection->submit([name](model::BackgroundJob& job) {
            CloseResultCursor(job, name);
            return QVariant();
        });
    }
}

void ResultModel::setDisplayFormats(const DisplayFormats& formats)
{
    // Only the texts shown depend on the formats; the stored rows stay as they are and nothing is
    // fetched again. An empty model has no last row to name, so it sends no signal.
    m_formats = formats;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

void ResultModel::setSqlText(const QString& sql)
{
    // The order names a column of the statement it was asked for.
    if (sql != m_sql || !m_tableName.isEmpty())
        m_orderColumn = -1;
    // An empty m_tableName is what tells open to work in query mode. The prepared statement's name
    // belonged to the text set before, so a new one has to be set after this call, not ahead of
    // it.
    m_sql = sql;
    m_tableName.clear();
    m_preparedName.clear();
}

void ResultModel::setTableName(const QString& table)
{
    // Setting the same table again keeps the order asked of the server, so a reopened table comes
    // back sorted as before; another table starts in its own order.
    if (table != m_tableName)
        m_orderColumn = -1;
    m_tableName = table;
    m_sql.clear();
    m_preparedName.clear();
}

void ResultModel::setServerOrder(int column, bool ascending)
{
    // Takes effect at the next open, and -1 asks for the statement's own order. It has to follow
    // setSqlText or setTableName, because a change of statement there puts the column back to -1.
    m_orderColumn = column;
    m_orderAscending = ascending;
}

void ResultModel::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    // The flag acts at once through isEditable. Its other use, whether a table without a key may
    // take the database key, is settled in open and changes only with the next one.
    m_readOnly = readOnly;
    emit stateChanged();
}

// Hands a job to the worker and files its two handlers under the job's number. The job runs on the
// worker thread and should capture plain copies; the handlers run from this object's slots and may
// use the model. Returns 0 when there is no connection, which requestPage reads as nothing
// submitted.
quint64 ResultModel::submit(std::function<QVariant(model::BackgroundJob&)> job, Success success, Failure failure)
{
    if (!m_connection) {
        // Even this failure comes through the event loop and not from inside submit. Callers such
        // as open and post store the returned number and emit stateChanged first, and a handler
        // run earlier would act on a half-finished call.
        if (failure)
            QMetaObject::invokeMethod(this, [failure] {
                failure(model::BackgroundError::fromMessage(QStringLiteral("The connection is closed.")));
            }, Qt::QueuedConnection);
        return 0;
    }
    const quint64 id = m_connection->submit(std::move(job));
    // The number is known only now, so the handlers are filed after the job was handed over. An
    // answer delivered before this insert would find no handlers and be lost.
    m_jobs.insert(id, {std::move(success), std::move(failure)});
    return id;
}

void ResultModel::jobFinished(quint64 job, const QVariant& result)
{
    // take removes the entry before the handler runs, so the handler may submit new jobs and
    // thereby change m_jobs. For a job of another owner it gives a pair of empty functions, and
    // nothing happens.
    const auto handlers = m_jobs.take(job);
    if (handlers.first)
        handlers.first(result);
}

void ResultModel::jobFailed(quint64 job, const model::BackgroundError& error)
{
    const auto handlers = m_jobs.take(job);
    // A job may have been submitted without handlers, as the closing of a cursor is; its failure
    // ends here silently.
    if (handlers.second)
        handlers.second(error);
}

// Puts back what belongs to one result. Rows and columns vanish here, so the caller has to wrap
// the call in a model reset. m_jobs is left alone: answers still under way find their handlers,
// and the raised generation makes those of opens and page fetches return without effect.
void ResultModel::resetState()
{
    ++m_generation;
    m_openJob = 0;
    m_open = false;
    m_columns.clear();
    m_hiddenColumns = 0;
    m_rows.clear();
    // True while no result is open, so the fetch functions have nothing to ask for until
    // takeOpened sets it from the first page.
    m_atEnd = true;
    m_fetchAll = false;
    m_fetchWanted = nullptr;
    m_stopRequested = false;
    m_fetchJobs.clear();
    m_fetchFailed = false;
    m_recordCount = -1;
    m_ordered = false;
    m_orderRefusal.clear();
    m_updateTable.clear();
    m_keyColumns.clear();
    m_keyIndexes.clear();
    m_tableColumns.clear();
    m_editRow = -1;
    m_editState = RowEditState::Browse;
    m_editValues.clear();
    m_editTexts.clear();
    m_blobTexts.clear();
    m_blobPending.clear();
}

void ResultModel::open()
{
    // The old rows leave the view at once and the new ones appear only when takeOpened runs.
    // Between the two the model is empty and m_open is false.
    beginResetModel();
    resetState();
    endResetModel();
    OpenRequest request;
    request.cursorName = m_cursorName;
    request.sql = m_sql;
    // A prepared statement serves a single open: the name moves into the request and the member is
    // left empty, so opening again prepares the text anew.
    request.preparedName = std::exchange(m_preparedName, QString());
    request.tableName = m_tableName;
    request.parameters = m_parameters;
    request.countBeforehand = m_countBeforehand;
    request.firstPageRows = m_pageRows;
    request.orderColumn = m_orderColumn;
    request.orderAscending = m_orderAscending;
    m_readOnlyReason.clear();
    // Query mode only: the text analysis names the table that edits could go to, or says why there
    // is none. This reason holds until the worker's answer replaces or clears it in takeOpened.
    if (m_tableName.isEmpty()) {
        const QueryTable found = FindQueryTable(m_sql);
        request.updateTable = found.tableName;
        m_readOnlyReason = found.readOnlyReason;
    }
    // Tables the caller keeps read-only need no key; a key-less one is still shown whole.
    request.keylessTableUsesDbKey = !m_readOnly;
    // Kept by value in both handlers. If open is called twice in a row, the first answer carries,
    // say, 7 while m_generation is already 8, so neither its rows nor its error touches the newer
    // result.
    const quint64 generation = m_generation;
    m_openJob = submit(
        [request](model::BackgroundJob& job) { return QVariant::fromValue(OpenResultCursor(job, request)); },
        [this, generation](const QVariant& result) {
            if (generation != m_generation)
                return;
            m_openJob = 0;
            takeOpened(result.value<OpenedResult>());
        },
        [this, generation](const model::BackgroundError& error) {
            if (generation != m_generation)
                return;
            m_openJob = 0;
            emit stateChanged();
            emit openFailed(error);
        });
    emit stateChanged();
}

void ResultModel::takeOpened(const OpenedResult& result)
{
    // Everything up to endResetModel changes inside one reset, so views get the new columns
    // together with the first page and see no state in between.
    beginResetModel();
    m_open = true;
    m_columns = result.columns;
    m_runSql = result.sql;
    m_selects = result.selects;
    m_hiddenColumns = result.hiddenColumns;
    m_charset = result.charset;
    // The decoder depends on the result's character set, so it has to be in place before
    // endResetModel, after which views start asking for cells.
    m_decoder = ValueDecoder(fb::TextCodec(result.charset));
    m_recordCount = result.recordCount;
    m_prepareMs = result.prepareMs;
    m_executeMs = result.executeMs;
    m_fetchMs = result.fetchMs;
    m_ordered = result.ordered;
    m_orderRefusal = result.orderRefusal;
    m_updateTable = result.updateTable;
    // The worker's reason outranks the one found by the text analysis, and a table that can be
    // updated clears both.
    if (!result.readOnlyReason.isEmpty())
        m_readOnlyReason = result.readOnlyReason;
    if (!m_updateTable.isEmpty())
        m_readOnlyReason.clear();
    m_keyColumns = result.keyColumns;
    m_keyIndexes = result.keyIndexes;
    // Notes for each result column the table column that an edit would be written to. An empty
    // name makes the column read-only, as with a column of another table. Hidden columns are the
    // trailing ones: with 5 columns and 1 hidden, index 4 is the database key, since 4 >= 5 - 1.
    for (int i = 0; i < m_columns.size(); ++i) {
        const fb::ColumnInfo& column = m_columns[i];
        if (i >= m_columns.size() - m_hiddenColumns)
            m_tableColumns << DbKey;
        else if (!m_updateTable.isEmpty() && column.relation == m_updateTable && !column.name.isEmpty())
            m_tableColumns << column.name;
        else
            m_tableColumns << QString();
    }
    // The first page goes in without beginInsertRows, because the reset around it already tells
    // views to read everything again.
    m_rows.appendPage(result.first.bytes, result.first.offsets);
    m_atEnd = result.first.atEnd;
    endResetModel();
    emit opened();
    emit rowsFetched(rowCount());
    emit stateChanged();
}

void ResultModel::closeResult()
{
    // The close job is sent before the reset, since resetState clears m_open, the sign that there
    // is a cursor to close.
    if (m_open && m_connection && m_connection->isOpen()) {
        const QString name = m_cursorName;
        submit(
            [name](model::BackgroundJob& job) {
                CloseResultCursor(job, name);
                return QVariant();
            },
            {}, {});
    }
    beginResetModel();
    resetState();
    endResetModel();
    emit stateChanged();
}

bool ResultModel::canFetchMore(const QModelIndex& parent) const
{
    // While a page is under way the answer is no, so a view that scrolls on does not pile up
    // requests for the same need.
    return !parent.isValid() && m_open && !m_atEnd && m_fetchJobs.isEmpty();
}

void ResultModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        requestPage(m_pageRows, PageMilliseconds);
}

// Fetches to the end of the cursor and returns at once; fetchFinished tells when it is over, but
// is not emitted when there was nothing to fetch. A running fetchWhile is turned into a whole
// fetch by dropping its condition.
void ResultModel::fetchAll()
{
    if (!m_open || m_atEnd)
        return;
    m_fetchAll = true;
    m_fetchWanted = nullptr;
    m_fetchPageRows = FetchAllRows;
    m_stopRequested = false;
    keepFetching();
}

// Fetches page after page while wanted returns true; it is asked on this thread before each
// request. A call made during another long fetch is ignored, because m_fetchAll is set for both
// kinds.
void ResultModel::fetchWhile(std::function<bool()> wanted, int pageRows)
{
    if (!m_open || m_atEnd || m_fetchAll)
        return;
    m_fetchAll = true;
    m_fetchWanted = std::move(wanted);
    // A size of 0 or less becomes 1, so that each page can move the cursor on; 50000 becomes
    // 20000.
    m_fetchPageRows = std::clamp(pageRows, 1, FetchAllRows);
    m_stopRequested = false;
    keepFetching();
    // The condition was false from the start and no page will come to end the fetch. Left set,
    // m_fetchAll would make later calls of fetchWhile return without doing anything.
    if (m_fetchJobs.isEmpty()) {
        m_fetchAll = false;
        m_fetchWanted = nullptr;
    }
}

// Tops the requests up to two, at the start of a long fetch and again after each page. The second
// may be sent before it is known that the first reaches the end; it then brings an empty last
// page, which does no harm.
void ResultModel::keepFetching()
{
    // Two pages in flight: the worker reads the next while this thread stores the last.
    while (m_fetchAll && !m_atEnd && m_fetchJobs.size() < 2 && (!m_fetchWanted || m_fetchWanted()))
        requestPage(m_fetchPageRows, FetchAllMilliseconds);
}

// Only asks for the stop. The pages still under way answer through pageArrived or pageFailed, and
// those emit fetchFinished. cancel takes no job number, so it is called only while one of this
// model's pages is outstanding.
void ResultModel::stopFetching()
{
    m_stopRequested = !m_fetchJobs.isEmpty();
    m_fetchAll = false;
    m_fetchWanted = nullptr;
    if (m_stopRequested && m_connection)
        m_connection->cancel();
}

void ResultModel::requestPage(int rows, int milliseconds)
{
    // The job gets copies of the name and the columns, as it runs on the worker thread while this
    // thread may already be resetting the members.
    const QString name = m_cursorName;
    const ResultColumns columns = m_columns;
    // The rows of a result opened again since are not this result's.
    const quint64 generation = m_generation;
    const quint64 id = submit(
        [=](model::BackgroundJob& job) {
            return QVariant::fromValue(FetchResultPage(job, name, columns, rows, milliseconds));
        },
        [this, generation](const QVariant& result) {
            if (generation == m_generation)
                pageArrived(result.value<FetchedPage>());
        },
        [this, generation](const model::BackgroundError& error) {
            if (generation == m_generation)
                pageFailed(error);
        });
    // Numbers are kept in the order of the requests, and each answer takes the first one off. This
    // relies on pages being answered in the order they were asked for, which also keeps the rows
    // in cursor order.
    if (id != 0)
        m_fetchJobs.append(id);
}

void ResultModel::pageArrived(const FetchedPage& page)
{
    if (!m_fetchJobs.isEmpty())
        m_fetchJobs.removeFirst();
    if (m_fetchFailed) {
        // A page read after a failed one: the cursor is being closed, the rows are dropped.
        m_fetchFailed = !m_fetchJobs.isEmpty();
        return;
    }
    appendPage(page);
    // Asking for more comes before the test for outstanding pages: a long fetch refills the list
    // here, so an empty list afterwards means that the fetch is over.
    if (m_fetchAll && !m_atEnd)
        keepFetching();
    if (!m_fetchJobs.isEmpty())
        return;
    // Remembered before it is cleared, because a single page fetched for a scrolling view ends
    // without fetchFinished unless it reached the end or was stopped.
    const bool wasAll = m_fetchAll;
    m_fetchAll = false;
    m_fetchWanted = nullptr;
    // A stop that came after the page was read finds nothing to cancel: the cursor stays
    // usable and the fetch ends here.
    const bool stopped = m_stopRequested && !m_atEnd;
    m_stopRequested = false;
    if (wasAll || m_atEnd || stopped)
        emit fetchFinished(stopped);
}

void ResultModel::pageFailed(const model::BackgroundError& error)
{
    if (!m_fetchJobs.isEmpty())
        m_fetchJobs.removeFirst();
    const bool first = !m_fetchFailed;
    // With two pages out, the first failure leaves one in the list, so the flag stays true until
    // that one has answered too. With a single page out it is false again at once.
    m_fetchFailed = !m_fetchJobs.isEmpty();
    m_fetchAll = false;
    m_fetchWanted = nullptr;
    m_stopRequested = false;
    // The second of two pages has nothing new to tell: the first failure has already closed the
    // cursor and told the listeners.
    if (!first)
        return;
    // A stopped or failed fetch leaves the cursor in no state to go on.
    m_atEnd = true;
    const QString name = m_cursorName;
    submit(
        [name](model::BackgroundJob& job) {
            CloseResultCursor(job, name);
            return QVariant();
        },
        {}, {});
    // A fetch stopped by cancel arrives here as well. It is no error to show, and the rows fetched
    // so far stay in the model; true in fetchFinished tells listeners that they may not be all.
    if (!error.cancelled)
        emit errorOccurred(error.message);
    emit fetchFinished(true);
    emit stateChanged();
}

void ResultModel::appendPage(const FetchedPage& page)
{
    const int count = int(page.offsets.size());
    // An empty last page inserts nothing, since beginInsertRows needs a last row that is not
    // before the first. With 200 rows held and 50 arriving, the range is 200 to 249.
    if (count > 0) {
        beginInsertRows({}, m_rows.size(), m_rows.size() + count - 1);
        m_rows.appendPage(page.bytes, page.offsets);
        endInsertRows();
    }
    m_atEnd = page.atEnd;
    emit rowsFetched(rowCount());
}

bool ResultModel::isEditable() const
{
    // This speaks for the result as a whole; whether a single cell may change is decided by
    // columnEditable and, for BLOBs, by blobEditable.
    return m_open && !m_readOnly && !m_updateTable.isEmpty();
}

QStringList ResultModel::fieldNames() const
{
    QStringList names;
    for (int i = 0; i < columnCount(); ++i)
        names << m_columns[i].alias;
    return names;
}

bool ResultModel::hasBlobColumn() const
{
    return std::any_of(m_columns.begin(), m_columns.end(), [](const fb::ColumnInfo& column) { return IsBlobColumn(column); });
}

int ResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

// Counts the shown columns only. A stored row is wider by m_hiddenColumns, so code that splits or
// builds rows has to go by m_columns and not by this number.
int ResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size()) - m_hiddenColumns;
}

// Splits the whole compact row to reach one column. The result is a view of stored bytes, good
// only until that row is changed or removed, and no value means NULL. Both indexes must be in
// range; hidden columns are allowed, which reading the key needs.
std::optional<QByteArrayView> ResultModel::rawValue(int row, int column) const
{
    const RawValues values = SplitCompactRow(m_rows.row(row), m_columns);
    return values[size_t(column)];
}

// Gives done the length of a stored BLOB, or -1 for NULL, another column type, an edit not yet
// posted, a cell out of range or a failed read. The early -1 goes through the event loop too, so
// that done does not run inside this call.
void ResultModel::requestBlobLength(int row, int column, std::function<void(qint64 length)> done)
{
    const bool stored = row >= 0 && row < rowCount() && column >= 0 && column < columnCount()
        && m_columns[column].sqlType == SQL_BLOB && !(row == m_editRow && m_editValues.contains(column));
    const auto raw = stored ? rawValue(row, column) : std::nullopt;
    if (!raw) {
        QMetaObject::invokeMethod(this, [done] { done(-1); }, Qt::QueuedConnection);
        return;
    }
    const QByteArray id = m_decoder.value(*raw, m_columns[column]).toByteArray();
    ISC_QUAD quad{};
    // The cell holds the BLOB's id, not its content. The copy is limited to the bytes present, and
    // the zeroed quad covers the rest if there are fewer.
    std::memcpy(&quad, id.constData(), std::min<size_t>(sizeof quad, size_t(id.size())));
    submit([quad](model::BackgroundJob& job) { return QVariant(ResultBlobLength(job, quad)); },
           [done](const QVariant& result) { done(result.toLongLong()); },
           [done](const model::BackgroundError&) { done(-1); });
}

// The raw bytes of the key columns name a record independently of its row number, so a caller can
// take them before a reopen and look the record up afterwards with rowOfKey.
QList<QByteArray> ResultModel::rowKey(int row) const
{
    if (row < 0 || row >= rowCount() || m_keyIndexes.isEmpty())
        return {};
    QList<QByteArray> key;
    for (const int column : m_keyIndexes) {
        const auto raw = column >= 0 && column < int(m_columns.size()) ? rawValue(row, column) : std::nullopt;
        if (!raw)
            return {}; // a key has no NULL: the row is no stored record (an insert not posted)
        key << raw->toByteArray();
    }
    return key;
}

// Compares raw bytes from the given row downward, without decoding. Returns -1 when no fetched row
// matches or when the key has another number of parts than this result's; a NULL part matches
// nothing. Rows not fetched yet are not seen, so a search can go on after the next page with from
// at its first row.
int ResultModel::rowOfKey(const QList<QByteArray>& key, int from) const
{
    if (key.isEmpty() || key.size() != m_keyIndexes.size())
        return -1;
    for (int row = std::max(0, from); row < rowCount(); ++row) {
        bool same = true;
        for (qsizetype i = 0; i < key.size() && same; ++i) {
            const auto raw = rawValue(row, m_keyIndexes[i]);
            same = raw && *raw == QByteArrayView(key[i]);
        }
        if (same)
            return row;
    }
    return -1;
}

bool ResultModel::isNull(int row, int column) const
{
    // An invalid QVariant in m_editValues means the cell was set to NULL, while a column missing
    // from it was not touched and keeps its stored value. The other cell functions follow the same
    // rule.
    if (row == m_editRow && m_editValues.contains(column))
        return !m_editValues.value(column).isValid();
    return !rawValue(row, column).has_value();
}

QVariant ResultModel::cellValue(int row, int column, bool* edited) const
{
    if (row == m_editRow && m_editValues.contains(column)) {
        if (edited)
            *edited = true;
        return m_editValues.value(column);
    }
    if (edited)
        *edited = false;
    const auto raw = rawValue(row, column);
    return raw ? m_decoder.value(*raw, m_columns[column]) : QVariant();
}

fb::ParameterValue ResultModel::cellParameter(int row, int column) const
{
    if (row == m_editRow && m_editValues.contains(column))
        return fb::ParameterValue::fromVariant(m_editValues.value(column));
    const auto raw = rawValue(row, column);
    return raw ? m_decoder.parameter(*raw, m_columns[column]) : fb::ParameterValue();
}

// Gives numbers in the C form, with a point before the decimals; displayValue turns that into the
// user's form. With a scale of -2, a stored 1.5 reads 1.50.
QString ResultModel::editText(int column, const fb::ParameterValue& value) const
{
    const FloatWidth width = m_columns[column].sqlType == SQL_FLOAT ? FloatWidth::Single : FloatWidth::Double;
    // The editor shows a truth value in lower case, a dialect-1 NUMERIC with its scale's
    // decimals; every other kind as its plain text.
    if (const bool* truth = std::get_if<bool>(&value.storage()))
        return *truth ? QStringLiteral("true") : QStringLiteral("false");
    if (const double* number = std::get_if<double>(&value.storage()); number && m_columns[column].scale < 0)
        return ScaledFloatText(*number, m_columns[column].scale);
    return CellValueText(value, width);
}

model::DateTimeForm ResultModel::dateTimeForm() const
{
    return model::DateTimeForm(m_formats.dateMask, m_formats.timeMask, m_formats.dateTimeMask);
}

// Turns typed text into the value to be posted, or nothing when it has to be refused. setData and
// textProblem both ask here, so a refusal and its message agree.
std::optional<QVariant> ResultModel::typedValue(int column, const QString& text) const
{
    const fb::ColumnInfo& info = m_columns[column];
    // A number is read in the user's number form, the form the grid shows it in ("1.000,5" under
    // de_DE). A text with digits that is no number in that form is refused here: the server would
    // read it in the C form, "1.500" under de_DE as 1.5. A text without digits goes as typed,
    // for the server to refuse by name.
    const auto unreadable = [&text]() -> std::optional<QVariant> {
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
            return std::nullopt;
        return QVariant(text);
    };
    if (info.sqlType == SQL_FLOAT || info.sqlType == SQL_DOUBLE) {
        // Sent as the number itself: the server reads some texts (1e-307) as another value.
        if (const auto number = ParseTypedFloat(text, info.sqlType == SQL_FLOAT))
            return QVariant(*number);
        return unreadable();
    }
    if (info.sqlType == SQL_SHORT || info.sqlType == SQL_LONG || info.sqlType == SQL_INT64) {
        // An exact number goes as its digits in the C form, which the server reads exactly.
        const std::optional<QString> number = kito::NumberForm::current().toC(text);
        // The digits go on as text because a double cannot hold every 64-bit number exactly. Under
        // de_DE, "1000,5" becomes "1000.5".
        if (number && kito::Numeric::fromString(*number))
            return QVariant(*number);
        return unreadable();
    }
    if (const auto kind = TemporalKindOfColumn(info)) {
        // A date or time is read here, by the masks the grid shows it with: sent as text, the
        // server would read "03/04/2024" month first whatever the mask. A text without digits
        // ("NOW", "TODAY") goes as typed, for the server to read or refuse.
        const model::DateTimeForm form = dateTimeForm();
        switch (*kind) {
        case model::TemporalKind::Date:
            if (const auto date = form.readDate(text))
                return QVariant(*date);
            break;
        case model::TemporalKind::Time:
            if (const auto time = form.readTime(text))
                return QVariant::fromValue(*time);
            break;
        case model::TemporalKind::Timestamp:
            if (const auto stamp = form.readTimestamp(text))
                return QVariant::fromValue(*stamp);
            break;
        }
        return unreadable();
    }
    if (info.isBinaryText()) {
        static const QRegularExpression hex(QStringLiteral("^(?:[0-9A-Fa-f]{2})*$"));
        // Spaces are dropped first, so "0A FF" gives the two bytes 0A and FF. An odd number of
        // digits such as "0AF" is refused, and an empty text gives an empty value.
        const QString digits = QString(text).remove(QLatin1Char(' '));
        if (!hex.match(digits).hasMatch())
            return std::nullopt;
        return QVariant(QByteArray::fromHex(digits.toLatin1()));
    }
    return QVariant(text);
}

QVariant ResultModel::displayValue(int row, int column) const
{
    // An edited cell shows its new value: nothing for NULL, a preview for a BLOB, a date or time
    // just as it was typed, and otherwise the edit text in the user's number form. The display
    // masks apply to stored values only.
    if (row == m_editRow && m_editValues.contains(column)) {
        const QVariant edited = m_editValues.value(column);
        if (!edited.isValid())
            return {};
        if (m_columns[column].sqlType == SQL_BLOB)
            return editedBlobText(column, edited.toByteArray());
        const fb::ParameterValue value = fb::ParameterValue::fromVariant(edited);
        if (const auto typed = m_editTexts.constFind(column); typed != m_editTexts.constEnd())
            return *typed;
        const QString text = editText(column, value);
        return isNumberColumn(m_columns[column]) ? kito::NumberForm::current().fromC(text) : text;
    }
    const auto raw = rawValue(row, column);
    return raw ? shownValue(column, m_decoder.parameter(*raw, m_columns[column])) : QVariant();
}

QVariant ResultModel::shownValue(int column, const fb::ParameterValue& value) const
{
    const fb::ColumnInfo& info = m_columns[column];
    const FloatWidth width = info.sqlType == SQL_FLOAT ? FloatWidth::Single : FloatWidth::Double;
    const auto cellText = [&] { return QVariant(CellValueText(value, width)); };
    // Numbers in the user's number form (kito::NumberForm), which every box that takes numbers reads.
    const kito::NumberForm form = kito::NumberForm::current();
    // The kind of value held picks the format, and the column's type and scale refine it. NULL
    // gives an invalid QVariant, so the view shows no text.
    return std::visit(
        Overloaded{
            [](std::monostate) { return QVariant(); },
            [&](qint64 number) {
                // The integer mask is for SMALLINT and INTEGER columns without a scale; a BIGINT
                // shows its plain digits.
                const bool masked = info.scale == 0 && (info.sqlType == SQL_SHORT || info.sqlType == SQL_LONG);
                return QVariant(masked ? kito::FormatIntegerMask(m_formats.integerMask, number, form)
                                       : QString::number(number));
            },
            [&](const fb::Numeric&) { return QVariant(form.fromC(CellValueText(value, width))); },
            [&](double number) {
                // A dialect-1 NUMERIC shows its scale's decimals; other floats the mask's look
                // unless it would show another number (too few decimals, a tiny value as zero, a
                // negative zero without its sign).
                if (info.scale < 0)
                    return QVariant(form.fromC(ScaledFloatText(number, info.scale)));
                return QVariant(MaskedFloatText(m_formats.floatMask, number, width == FloatWidth::Single, form));
            },
            [](bool) { return QVariant(); }, // the check box shows it
            [&](const QString&) { return cellText(); },
            [&](const QByteArray&) { return cellText(); },
            [&](const QDate& date) {
                return QVariant(kito::FormatDateTimeMask(m_formats.dateMask, QDateTime(date, QTime(0, 0))));
            },
            // A fraction of a second shows even where the mask has no place for it.
            [&](const fb::TimeOfDay& time) {
                // The mask works on a date together with a time, so a bare time is given a fixed
                // day, which shows only if the time mask has a place for a date.
                return QVariant(MaskedDateTimeText(m_formats.timeMask, QDate(1899, 12, 30), time));
            },
            [&](const fb::Timestamp& stamp) {
                return QVariant(MaskedDateTimeText(m_formats.dateTimeMask, stamp.date, stamp.time));
            },
            [&](const fb::ParameterValue::BlobId& blob) { return blobShownText(column, blob); },
        },
        value.storage());
}

// Does not wait for the server, as it is called while a view paints. A text BLOB not read yet
// shows "(MEMO)" and is requested; when its text arrives, requestBlob reports the column changed
// and the next painting finds it in the cache.
QVariant ResultModel::blobShownText(int column, const fb::ParameterValue::BlobId& blob) const
{
    const fb::ColumnInfo& info = m_columns[column];
    if (info.sqlType == SQL_ARRAY)
        return QStringLiteral("(ARRAY)");
    if (!info.isTextBlob())
        return QStringLiteral("(BLOB)");
    const QByteArray id(reinterpret_cast<const char*>(&blob.id), sizeof blob.id);
    const auto cached = m_blobTexts.constFind(id);
    if (cached != m_blobTexts.constEnd())
        return *cached;
    requestBlob(id, column);
    return QStringLiteral("(MEMO)");
}

QVariant ResultModel::editedBlobText(int column, const QByteArray& content) const
{
    // The content of an edited BLOB is already in memory, so it is decoded here without a job and
    // cut at 1000 characters like the preview of a stored one.
    if (!m_columns[column].isTextBlob())
        return QStringLiteral("(BLOB)");
    const QString text = m_decoder.codec().decode(content);
    return text.size() > 1000 ? text.left(1000) + QStringLiteral("...") : text;
}

void ResultModel::requestBlob(const QByteArray& id, int column) const
{
    // Views ask for the same cell at each painting; the pending set lets one read per id go out
    // until it has been answered.
    if (m_blobPending.contains(id) || !m_open)
        return;
    // The cache is emptied as a whole. Once it holds 4097 texts the next request clears it, and
    // cells still in view are read again when they are painted.
    if (m_blobTexts.size() > BlobCacheLimit)
        m_blobTexts.clear();
    m_blobPending.insert(id);
    // data is const, yet painting a BLOB has to start a job. The handlers change the model through
    // this pointer later, after the painting call has returned.
    auto* self = const_cast<ResultModel*>(this);
    ISC_QUAD quad{};
    std::memcpy(&quad, id.constData(), std::min<size_t>(sizeof quad, size_t(id.size())));
    self->submit(
        [quad](model::BackgroundJob& job) { return QVariant(ReadResultBlob(job, quad, BlobPreviewBytes)); },
        [self, id, column](const QVariant& result) {
            self->m_blobPending.remove(id);
            QString text = self->m_decoder.codec().decode(result.toByteArray());
            if (text.size() > 1000)
                text = text.left(1000) + QStringLiteral("...");
            self->m_blobTexts.insert(id, text);
            // Rows may have been inserted or removed during the read, so the handler knows the id
            // but no row and reports the whole column. The column is checked again because another
            // result may have fewer.
            if (self->rowCount() > 0 && column < self->columnCount())
                emit self->dataChanged(self->index(0, column), self->index(self->rowCount() - 1, column), {Qt::DisplayRole});
        },
        [self, id](const model::BackgroundError& error) {
            // A real failure is kept as the cell's text, since otherwise each painting would send
            // the same failing read again.
            self->m_blobPending.remove(id);
            // A cancelled read is asked again when the cell is painted next.
            if (!error.cancelled)
                self->m_blobTexts.insert(id, QStringLiteral("(BLOB: %1)").arg(error.message));
        });
}

ExportQuery ResultModel::exportQuery() const
{
    ExportQuery query;
    // The statement as the worker ran it, which in table mode is known only from the opened
    // result; source keeps the text or table name that was asked for. The columns include the
    // hidden ones, so shownColumns tells how many of the leading ones to export.
    query.sql = m_runSql;
    query.source = m_tableName.isEmpty() ? m_sql : m_tableName;
    query.parameters = m_parameters;
    query.columns = m_columns;
    query.shownColumns = columnCount();
    query.charset = m_charset;
    return query;
}

QVariant ResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int row = index.row();
    const int column = index.column();
    const fb::ColumnInfo& info = m_columns[column];
    switch (role) {
    case Qt::DisplayRole: return displayValue(row, column);
    case Qt::EditRole: {
        // A date or time typed earlier goes back to the editor as the user wrote it, not in the
        // form editText would give it.
        if (row == m_editRow && m_editTexts.contains(column))
            return m_editTexts.value(column);
        const fb::ParameterValue value = cellParameter(row, column);
        if (value.isNull())
            return QString();
        return info.sqlType == SQL_BLOB ? displayValue(row, column) : QVariant(editText(column, value));
    }
    case Qt::CheckStateRole: {
        if (info.sqlType != SQL_BOOLEAN)
            return {};
        // Truth values are shown by the check box alone, with NULL as the partly checked state.
        const QVariant value = cellValue(row, column);
        if (!value.isValid())
            return Qt::PartiallyChecked;
        return value.toBool() ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole: {
        const CompareKind kind = ColumnCompareKind(info);
        if (kind == CompareKind::Integer || kind == CompareKind::Decimal || kind == CompareKind::Float)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    case IsNullRole: return isNull(row, column);
    case IsBlobRole: return IsBlobColumn(info);
    case CompareKindRole: return int(ColumnCompareKind(info));
    case FilterTextRole: {
        bool edited = false;
        const QVariant value = cellValue(row, column, &edited);
        if (!value.isValid())
            return QString();
        if (edited)
            return value.toString();
        // A valid value that is not an edit was decoded from stored bytes, so raw has a value
        // here. A text BLOB filters by its preview, which reads "(MEMO)" until the text has
        // arrived.
        const auto raw = rawValue(row, column);
        return info.isTextBlob() ? displayValue(row, column) : QVariant(m_decoder.text(*raw, info));
    }
    case UnreadableTextRole: {
        if (row == m_editRow && m_editValues.contains(column))
            return {};
        const auto raw = rawValue(row, column);
        return raw ? m_decoder.unreadableText(*raw, info) : QVariant();
    }
    case FilterValueRole:
    case SortKeyRole: {
        // An edited cell has no stored bytes for its new value, so raw is left empty on purpose
        // and the edit itself is returned. A stored NULL takes the same way out and gives an
        // invalid QVariant.
        const auto raw = row == m_editRow && m_editValues.contains(column) ? std::nullopt : rawValue(row, column);
        if (!raw)
            return row == m_editRow && m_editValues.contains(column) ? m_editValues.value(column) : QVariant();
        if (role == SortKeyRole)
            return m_decoder.sortKey(*raw, info);
        const QVariant value = m_decoder.parameter(*raw, info).toVariant();
        // A FLOAT's value as the float it is, for the filter to compare in single precision.
        return info.sqlType == SQL_FLOAT && value.typeId() == QMetaType::Double ? QVariant(float(value.toDouble())) : value;
    }
    default: return {};
    }
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole || role == FieldNameRole)
            return m_columns[section].alias;
        if (role == Qt::ToolTipRole)
            return m_columns[section].relation.isEmpty() ? m_columns[section].alias
                                                         : m_columns[section].relation + QLatin1Char('.') + m_columns[section].name;
        return {};
    }
    // Vertical sections are rows. At most one is being edited, and when none is, m_editRow is -1
    // and matches no section.
    if (role == RowEditStateRole)
        return int(section == m_editRow ? m_editState : RowEditState::Browse);
    if (role == Qt::DisplayRole) {
        if (section == m_editRow && m_editState == RowEditState::Insert)
            return QStringLiteral("*");
        if (section == m_editRow && m_editState == RowEditState::Edit)
            return QStringLiteral("I");
        return {};
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// BLOBs are refused here although they can be changed: they go through setBlobValue, which asks
// blobEditable. While a post runs nothing may be edited, because the request already holds a copy
// of the values and its handler clears m_editValues.
bool ResultModel::columnEditable(int column) const
{
    if (!isEditable() || column < 0 || column >= columnCount() || m_postJob != 0)
        return false;
    const fb::ColumnInfo& info = m_columns[column];
    return !m_tableColumns.value(column).isEmpty() && info.sqlType != SQL_BLOB && info.sqlType != SQL_ARRAY;
}

Qt::ItemFlags ResultModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!index.isValid() || !columnEditable(index.column()))
        return flags;
    // One row is edited at a time; the cells of the others stay read-only until it is posted or
    // cancelled.
    if (m_editRow >= 0 && m_editRow != index.row())
        return flags;
    if (m_columns[index.column()].sqlType == SQL_BOOLEAN)
        return flags | Qt::ItemIsUserCheckable;
    return flags | Qt::ItemIsEditable;
}

bool ResultModel::beginEdit(int row)
{
    if (m_editRow == row)
        return true;
    // Another edited row is not posted on the way. The call fails, and the caller has to end that
    // edit first.
    if (m_editRow >= 0 || m_postJob != 0 || row < 0 || row >= rowCount() || !isEditable())
        return false;
    m_editRow = row;
    m_editState = RowEditState::Edit;
    m_editValues.clear();
    m_editTexts.clear();
    emit headerDataChanged(Qt::Vertical, row, row);
    emit stateChanged();
    return true;
}

// The text is checked before beginEdit, so a refused or unchanged one does not put the row into
// the edit state.
bool ResultModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !columnEditable(index.column()))
        return false;
    QVariant stored = value;
    if (role == Qt::CheckStateRole) {
        if (m_columns[index.column()].sqlType != SQL_BOOLEAN)
            return false;
        stored = value.toInt() == Qt::Checked;
    } else if (role != Qt::EditRole) {
        return false;
    } else if (value.typeId() == QMetaType::QString) {
        // A field left as it was is not posted: only what the user changed reaches the server.
        bool edited = false;
        // Called only for its edited flag: once a cell has an edit, typing the old text again has
        // to be stored like any other input.
        cellValue(index.row(), index.column(), &edited);
        const QString current = data(index, Qt::EditRole).toString();
        const bool same = value.toString() == current
            || (isNumberColumn(m_columns[index.column()]) && kito::NumberForm::current().toC(value.toString()) == current);
        // A NULL cell also gives an empty edit text, so equal texts do not prove that nothing
        // changed there; without the isNull test an empty text could not replace a NULL. The
        // comparison accepts the C form as well as the user's, so "1000,5" under de_DE equals
        // "1000.5".
        if (!edited && !isNull(index.row(), index.column()) && same)
            return true;
        const auto typed = typedValue(index.column(), value.toString());
        if (!typed) {
            emit errorOccurred(textProblem(index.column(), value.toString()));
            return false;
        }
        stored = *typed;
    }
    if (!beginEdit(index.row()))
        return false;
    m_editValues.insert(index.column(), stored);
    // A date or time shows as typed until the server reads it back.
    if (value.typeId() == QMetaType::QString && TemporalKindOfColumn(m_columns[index.column()]) && stored.isValid()
        && stored.typeId() != QMetaType::QString)
        m_editTexts.insert(index.column(), value.toString());
    else
        m_editTexts.remove(index.column());
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

QString ResultModel::textProblem(int column, const QString& text) const
{
    if (column < 0 || column >= columnCount() || typedValue(column, text))
        return {};
    if (const auto kind = TemporalKindOfColumn(m_columns[column]))
        return dateTimeForm().refusal(text, *kind);
    if (isNumberColumn(m_columns[column]))
        return QStringLiteral("\"%1\" is not a number as they are written here: %2.")
            .arg(text, kito::NumberForm::current().example());
    // Dates and numbers are dealt with above, which leaves binary text as the kind typedValue
    // refuses here.
    return QStringLiteral("\"%1\" is not a binary value: type it as hexadecimal digits, two for each byte.").arg(text);
}

void ResultModel::readBlob(int row, int column, std::function<void(const QByteArray&)> done,
                           std::function<void(const QString&)> failed)
{
    // The answer does not always come later: a wrong cell calls failed, and an unposted edit or a
    // NULL calls done, before this function returns. NULL gives a null array. A stored BLOB is
    // read whole, the -1 standing for no limit.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount() || m_columns[column].sqlType != SQL_BLOB) {
        failed(QStringLiteral("The cell holds no BLOB."));
        return;
    }
    if (row == m_editRow && m_editValues.contains(column)) {
        done(m_editValues.value(column).toByteArray());
        return;
    }
    const auto raw = rawValue(row, column);
    if (!raw) {
        done({});
        return;
    }
    if (!m_open) {
        failed(QStringLiteral("The result is closed."));
        return;
    }
    ISC_QUAD quad{};
    std::memcpy(&quad, raw->data(), std::min<size_t>(sizeof quad, size_t(raw->size())));
    submit([quad](model::BackgroundJob& job) { return QVariant(ReadResultBlob(job, quad, -1)); },
           [done](const QVariant& result) { done(result.toByteArray()); },
           [failed](const model::BackgroundError& error) { failed(error.message); });
}

bool ResultModel::blobEditable(int row, int column) const
{
    return row >= 0 && row < rowCount() && isEditable() && column >= 0 && column < columnCount() && m_postJob == 0
        && m_columns[column].sqlType == SQL_BLOB && !m_tableColumns.value(column).isEmpty()
        && (m_editRow < 0 || m_editRow == row);
}

bool ResultModel::setBlobValue(int row, int column, const QByteArray& bytes)
{
    if (!blobEditable(row, column) || !beginEdit(row))
        return false;
    // A null array sets the cell to NULL, while an empty array that is not null stores an empty
    // BLOB.
    m_editValues.insert(column, bytes.isNull() ? QVariant() : QVariant(bytes));
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return true;
}

bool ResultModel::insertRows(int row, int count, const QModelIndex& parent)
{
    // A row put in while another is edited or posted could shift the row number noted in m_editRow
    // or in the post's handler. Fetched pages do not have this problem, as they are added at the
    // end.
    if (parent.isValid() || count != 1 || !isEditable() || m_editRow >= 0 || m_postJob != 0)
        return false;
    row = std::clamp(row, 0, rowCount());
    beginInsertRows({}, row, row);
    // The new row is NULL in all columns, hidden key included, which is how rowKey knows that it
    // is no stored record. Typed values do not go into it but into m_editValues.
    m_rows.insert(row, JoinCompactRow(RawValues(size_t(m_columns.size())), m_columns));
    // Set before endInsertRows, because views may ask for the row's state as soon as the insertion
    // is announced.
    m_editRow = row;
    m_editState = RowEditState::Insert;
    m_editValues.clear();
    m_editTexts.clear();
    endInsertRows();
    emit stateChanged();
    return true;
}

void ResultModel::cancelEdit()
{
    if (m_editRow < 0 || m_postJob != 0)
        return;
    const int row = m_editRow;
    const bool inserting = m_editState == RowEditState::Insert;
    // The edit is forgotten before any signal goes out, so views that read the row again in answer
    // find its stored values.
    m_editRow = -1;
    m_editState = RowEditState::Browse;
    m_editValues.clear();
    m_editTexts.clear();
    // An inserted row exists only in the model and is taken out again; a changed row stays and
    // merely shows its stored values.
    if (inserting) {
        beginRemoveRows({}, row, row);
        m_rows.remove(row);
        endRemoveRows();
    } else {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, row, row);
    }
    emit stateChanged();
}

void ResultModel::fillPostRequest(PostRequest& request) const
{
    request.cursorName = m_cursorName;
    request.table = m_updateTable;
    request.columns = m_columns;
    request.charset = m_charset;
    request.tableColumns = m_tableColumns;
    request.keyIndexes = m_keyIndexes;
    request.keyColumns = m_keyColumns;
    request.autoCommit = m_autoCommit;
}

// Returns true when a post was sent, not when it succeeded. The outcome comes through the
// handlers, and until then m_postJob keeps cells from being edited and a second post from
// starting.
bool ResultModel::post()
{
    if (m_editRow < 0 || m_postJob != 0)
        return false;
    const int row = m_editRow;
    PostRequest request;
    request.kind = m_editState == RowEditState::Insert ? PostRequest::Kind::Insert : PostRequest::Kind::Update;
    // An update without changed columns has nothing to send, so the row just leaves the edit
    // state. An insert without values is still sent.
    if (request.kind == PostRequest::Kind::Update && m_editValues.isEmpty()) {
        cancelEdit();
        return false;
    }
    fillPostRequest(request);
    if (request.kind == PostRequest::Kind::Update)
        request.oldRow = m_rows.row(row).first(CompactRowSize(m_rows.row(row), m_columns)).toByteArray();
    QList<int> columns = m_editValues.keys();
    // Sorted, so the request does not depend on the order in which the columns were filled in.
    // setIndexes and setValues run in step, one value for each index.
    std::sort(columns.begin(), columns.end());
    for (const int column : columns) {
        request.setIndexes << column;
        request.setValues << fb::ParameterValue::fromVariant(m_editValues.value(column));
    }
    m_postJob = submit(
        [request](model::BackgroundJob& job) { return QVariant::fromValue(PostResultRow(job, request)); },
        [this, row](const QVariant& result) {
            m_postJob = 0;
            const PostResult posted = result.value<PostResult>();
            // The row as read back from the server takes the place of the old one, so values set
            // by defaults or triggers show without another open.
            if (!posted.rowGone)
                m_rows.replace(row, posted.row);
            m_editRow = -1;
            m_editState = RowEditState::Browse;
            m_editValues.clear();
            m_editTexts.clear();
            // Without auto-commit the change is still open in the transaction, and the flag stays
            // until endTransaction succeeds.
            m_modified = !m_autoCommit;
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
            emit headerDataChanged(Qt::Vertical, row, row);
            emit stateChanged();
            if (posted.rowGone)
                emit errorOccurred(QStringLiteral("The posted row can no longer be read by its key."));
        },
        [this](const model::BackgroundError& error) {
            // The edit state and the typed values are left alone, so the user can correct the row
            // and post again, or cancel.
            m_postJob = 0;
            emit stateChanged();
            emit postFailed(error.message);
        });
    emit stateChanged();
    return true;
}

bool ResultModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || count != 1 || row < 0 || row >= rowCount() || !isEditable() || m_postJob != 0)
        return false;
    // An insert not yet posted is unknown to the server, so cancelling it is the whole deletion
    // and no job is needed.
    if (row == m_editRow && m_editState == RowEditState::Insert) {
        cancelEdit();
        return true;
    }
    if (m_editRow >= 0 && m_editRow != row)
        return false;
    // Changes typed into the row are dropped, as the delete works from the stored row alone.
    m_editRow = -1;
    m_editState = RowEditState::Browse;
    m_editValues.clear();
    m_editTexts.clear();
    PostRequest request;
    request.kind = PostRequest::Kind::Delete;
    fillPostRequest(request);
    request.oldRow = m_rows.row(row).first(CompactRowSize(m_rows.row(row), m_columns)).toByteArray();
    // True is returned while the row is still in the model. It leaves only when the server has
    // deleted it, so a refused delete leaves it in place and ends in postFailed.
    m_postJob = submit(
        [request](model::BackgroundJob& job) { return QVariant::fromValue(PostResultRow(job, request)); },
        [this, row](const QVariant&) {
            m_postJob = 0;
            // The row is where it was: nothing else moves rows while a post runs.
            if (row < rowCount()) {
                beginRemoveRows({}, row, row);
                m_rows.remove(row);
                endRemoveRows();
            }
            m_modified = !m_autoCommit;
            emit stateChanged();
        },
        [this](const model::BackgroundError& error) {
            m_postJob = 0;
            emit stateChanged();
            emit postFailed(error.message);
        });
    emit stateChanged();
    return true;
}

void ResultModel::commit()
{
    endTransaction(true);
}

void ResultModel::rollback()
{
    endTransaction(false);
}

void ResultModel::endTransaction(bool commit)
{
    const QString name = m_cursorName;
    // Cleared before each attempt and set again only by a failure that came with a lost
    // connection, which tells that case from a refusal by the server.
    m_endLost = false;
    submit(
        [name, commit](model::BackgroundJob& job) {
            EndResultTransaction(job, name, commit);
            return QVariant();
        },
        [this, commit](const QVariant&) {
            m_modified = false;
            // The job has dropped the cursor, so no more rows can be fetched; those already in the
            // model stay. On failure neither this nor m_modified changes.
            m_atEnd = true;
            emit stateChanged();
            emit transactionEnded(commit);
        },
        [this](const model::BackgroundError& error) {
            m_endLost = error.connectionLost;
            emit errorOccurred(error.message);
        });
}

} // namespace data
