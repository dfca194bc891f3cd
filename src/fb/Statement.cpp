/*
 * Prepares, runs and fetches one SQL statement through the client library's object interfaces.
 * prepare sends the text and describes the parameters and columns into two descriptors; execute
 * gathers the parameter values into a message and either opens a cursor or runs the statement at
 * once; fetch then brings one row at a time into the output buffer. A single Status is shared by
 * these calls and must be read before the next call clears it. Attachment and transaction are only
 * pointed to, not owned. Preparing or executing again first closes the cursor that is open.
 */
#include "fb/Statement.h"
#include "fb/Trace.h"

#include "fb/Attachment.h"
#include "fb/Blob.h"
#include "fb/ClientInterfaces.h"
#include "fb/ClientLibrary.h"
#include "fb/FbError.h"
#include "fb/InfoReader.h"
#include "fb/Transaction.h"

#include <QDebug>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <utility>

namespace fb {

namespace {

// Codes without a case here, such as those for COMMIT or ROLLBACK, end up as Other.
StatementType statementType(qint64 code)
{
    switch (code) {
    case isc_info_sql_stmt_select: return StatementType::Select;
    case isc_info_sql_stmt_insert: return StatementType::Insert;
    case isc_info_sql_stmt_update: return StatementType::Update;
    case isc_info_sql_stmt_delete: return StatementType::Delete;
    case isc_info_sql_stmt_ddl: return StatementType::Ddl;
    case isc_info_sql_stmt_exec_procedure: return StatementType::ExecProcedure;
    case isc_info_sql_stmt_select_for_upd: return StatementType::SelectForUpdate;
    default: return StatementType::Other;
    }
}

} // namespace

// Keeps only the address, and freeHandle asks the attachment whether it is attached, so the
// attachment must outlive a statement that is still prepared.
Statement::Statement(Attachment& attachment)
    : m_attachment(&attachment)
{
}

Statement::~Statement()
{
    freeHandle();
}

// The handles are taken out of the source, so its destructor has nothing to free, and its cleared
// m_prepared makes execute refuse it. The status has to move along with them, because fetch and
// closeCursor use it without creating it.
Statement::Statement(Statement&& other) noexcept
    : m_attachment(other.m_attachment)
    , m_transaction(other.m_transaction)
    , m_statement(std::exchange(other.m_statement, nullptr))
    , m_cursor(std::exchange(other.m_cursor, nullptr))
    , m_status(std::move(other.m_status))
    , m_sql(std::move(other.m_sql))
    , m_tracedSql(std::move(other.m_tracedSql))
    , m_names(std::move(other.m_names))
    , m_type(other.m_type)
    , m_hasCursor(other.m_hasCursor)
    , m_input(std::move(other.m_input))
    , m_output(std::move(other.m_output))
    , m_values(std::move(other.m_values))
    , m_inputData(std::move(other.m_inputData))
    , m_inputNull(std::move(other.m_inputNull))
    , m_prepared(std::exchange(other.m_prepared, false))
    , m_singletonPending(std::exchange(other.m_singletonPending, false))
    , m_namesUnconverted(other.m_namesUnconverted)
    , m_fetched(other.m_fetched)
    , m_fetchTraced(other.m_fetchTraced)
    , m_fetchTracedAt(other.m_fetchTracedAt)
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        // Closes the cursor and frees the statement held so far, which would be lost once the
        // handles are overwritten.
        freeHandle();
        m_attachment = other.m_attachment;
        m_transaction = other.m_transaction;
        m_statement = std::exchange(other.m_statement, nullptr);
        m_cursor = std::exchange(other.m_cursor, nullptr);
        m_status = std::move(other.m_status);
        m_sql = std::move(other.m_sql);
        m_tracedSql = std::move(other.m_tracedSql);
        m_names = std::move(other.m_names);
        m_type = other.m_type;
        m_hasCursor = other.m_hasCursor;
        m_input = std::move(other.m_input);
        m_output = std::move(other.m_output);
        m_values = std::move(other.m_values);
        m_inputData = std::move(other.m_inputData);
        m_inputNull = std::move(other.m_inputNull);
        m_prepared = std::exchange(other.m_prepared, false);
        m_fetchTraced = other.m_fetchTraced;
        m_fetchTracedAt = other.m_fetchTracedAt;
        m_singletonPending = std::exchange(other.m_singletonPending, false);
        m_namesUnconverted = other.m_namesUnconverted;
        m_fetched = other.m_fetched;
    }
    return *this;
}

// Created on first use. A statement or cursor handle comes only from calls that went through here,
// so code holding one may use m_status directly.
Status& Statement::status()
{
    if (!m_status)
        m_status = std::make_unique<Status>();
    return *m_status;
}

void Statement::freeHandle() noexcept
{
    if (!m_statement && !m_cursor)
        return;
    // Statements die with their attachment: once it is detached only the references are left to
    // give back.
    if (m_statement && m_attachment && m_attachment->isAttached() && !ClientLibrary::isShutDown()) {
        // The cursor goes before the statement it belongs to. An error in closing it is logged
        // rather than thrown, as this also runs in the destructor.
        closeQuietly();
        Status& current = *m_status; // made by the prepare that gave the statement
        m_statement->free(current.get());
        if (!current.failed()) {
            // A successful free gives up the interface reference too, so a release on top of it
            // would be one too many.
            m_statement = nullptr;
            return;
        }
        try {
            // Building the message may itself throw, which must not leave a noexcept method.
            qWarning() << "freeing a statement failed:" << current.error().message();
        } catch (...) {
        }
    }
    // Reached when the attachment is detached, the library has been shut down or the free has
    // failed.
    releaseInterface(m_cursor);
    releaseInterface(m_statement);
}

// Replaces whatever statement was held. The old cursor is closed first, and an error in that is
// thrown before anything else changes.
void Statement::prepare(Transaction& transaction, const QString& sql, ParameterMarkers markers)
{
    close();
    // Stays false until describe has succeeded, so after a failure at any step between, execute
    // refuses to run.
    m_prepared = false;
    if (!m_attachment->isAttached())
        throw libraryError(isc_bad_db_handle);
    freeHandle();
    m_sql = sql;
    m_tracedSql.clear();
    // Without named markers the text is sent as it was given and the list of names is empty.
    m_names = markers == ParameterMarkers::Named ? NamedParameters::parse(sql) : NamedParameters{sql, {}};
    m_transaction = &transaction;
    trace::report(TraceOperation::Prepare, [&sql] { return sql; });
    const QByteArray text = m_attachment->codec().encodeStatement(m_names.sql);
    Status& current = status();
    // Length 0: the text ends at its first zero byte, as the isc_ calls take it.
    m_statement = m_attachment->interface()->prepare(current.get(), transaction.interface(), 0, text.constData(),
                                                     static_cast<unsigned>(m_attachment->sqlDialect()),
                                                     Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    current.check();
    describe();
    m_prepared = true;
}

// Chooses the codec for a column's text. The connection's codec serves unless the connection uses
// NONE; only then does the column's own character set decide.
TextCodec Statement::textCodecOf(const ColumnInfo& info) const
{
    const TextCodec& connection = m_attachment->codec();
    if (!connection.isNone() || !info.isText())
        return connection;
    // The low byte of a text's subtype is the character set and the high byte the collation: 260
    // is 0x0104, character set 4 with collation 1.
    const int charsetId = info.subType & 0xFF;
    // OCTETS text holds bytes; NONE keeps the bytes as they come.
    if (charsetId <= 1)
        return connection;
    const QString name = TextCodec::charsetNameOfId(charsetId);
    // An id without a known name falls back to the connection's codec.
    return name.isEmpty() ? connection : TextCodec(name);
}

void Statement::describe()
{
    Status& current = status();
    Firebird::CheckStatusWrapper* const wrapper = current.get();
    // The descriptor takes over this reference, so it is not released here; the same goes for the
    // input metadata below.
    Firebird::IMessageMetadata* output = m_statement->getOutputMetadata(wrapper);
    current.check();
    m_output.describe(output, current);
    Firebird::IMessageMetadata* input = m_statement->getInputMetadata(wrapper);
    current.check();
    m_input.describe(input, current);
    // One default value for each parameter: values set before a new prepare do not carry over.
    m_values.assign(size_t(m_input.count()), ParameterValue());
    m_type = statementType(m_statement->getType(wrapper));
    current.check();
    m_hasCursor = (m_statement->getFlags(wrapper) & Firebird::IStatement::FLAG_HAS_CURSOR) != 0;
    current.check();
}

// Gives each name once, at the place of its first use: names a, b, a give a, b.
QStringList Statement::parameterNames() const
{
    QStringList names;
    for (const QString& name : m_names.names)
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    return names;
}

// A name used in several places gets the type of its first one. Without a valid position there is
// no type to give.
std::optional<ColumnInfo> Statement::parameterType(const QString& name) const
{
    const QList<int> positions = m_names.positionsOf(name);
    if (positions.isEmpty() || positions.front() < 0 || positions.front() >= parameterCount())
        return std::nullopt;
    return parameter(positions.front());
}

void Statement::setParameter(int index, const ParameterValue& value)
{
    // Indexes count from 0 but the message counts from 1, so index 2 is reported as parameter 3.
    if (index < 0 || index >= int(m_values.size()))
        throw FbError(QStringLiteral("The statement has no parameter %1.").arg(index + 1));
    m_values[size_t(index)] = value;
}

void Statement::setParameter(const QString& name, const ParameterValue& value)
{
    const QList<int> positions = m_names.positionsOf(name);
    if (positions.isEmpty())
        throw FbError(QStringLiteral("The statement has no parameter :%1.").arg(name));
    // One name may stand in several places, and the value is stored for each of them.
    for (const int position : positions)
        setParameter(position, value);
}

void Statement::clearParameters()
{
    // Resets the values but keeps their number, which must match the described parameters.
    m_values.assign(m_values.size(), ParameterValue());
}

namespace {

// The server does not say which value it could not convert to a column's character set: the
// texts sent with characters beyond ASCII are the candidates, and the message names them.
QString transliterationDetail(const std::vector<ParameterValue>& values)
{
    QStringList named;
    for (const ParameterValue& value : values) {
        const QString* text = std::get_if<QString>(&value.storage());
        // At most three texts are named, to keep the message short; values of other types are
        // passed over.
        if (!text || named.size() == 3)
            continue;
        const bool beyondAscii = std::any_of(text->cbegin(), text->cend(), [](QChar c) { return c.unicode() > 0x7F; });
        if (beyondAscii)
            named << u'"' + TextCodec::shownValue(*text) + u'"';
    }
    // With no candidate the result is empty and the server's message stays as it was.
    if (named.isEmpty())
        return {};
    return QStringLiteral("\nThe value that could not be stored is one of: ") + named.join(QStringLiteral(", "));
}

} // namespace

void Statement::execute()
{
    if (!m_transaction)
        throw FbError(QStringLiteral("The statement is not prepared."));
    // Runs in the transaction of the last prepare or execute, which must still exist.
    execute(*m_transaction);
}

void Statement::execute(Transaction& transaction)
{
    if (!m_prepared)
        throw FbError(QStringLiteral("The statement is not prepared."));
    // Also drops a singleton row that was not fetched, so it cannot be mistaken for one of this
    // run.
    close();
    m_transaction = &transaction;
    m_fetched = 0;
    m_fetchTraced = 0;
    m_fetchTracedAt = std::chrono::steady_clock::now();
    bindInput(transaction);
    trace::report(TraceOperation::Execute, [this] { return m_tracedSql.isEmpty() ? m_sql : m_tracedSql; });
    Status& current = status();
    // Must follow bindInput, as gather copies what the input variables refer to at this moment.
    const SqlDescriptor::Message input = m_input.gather(current);
    // A statement with a cursor opens it, as the isc_ calls do unless a singleton's output is asked.
    const bool singleton = m_type == StatementType::ExecProcedure && m_output.count() > 0;
    // A procedure opens no cursor even if its flags report one. If it has output, execute writes
    // its single row straight into the output buffer, and fetch hands it over later.
    const bool cursor = !singleton && m_type != StatementType::ExecProcedure && m_hasCursor;
    Firebird::ITransaction* after = nullptr;
    if (cursor) {
        m_cursor = m_statement->openCursor(current.get(), transaction.interface(), input.metadata, input.buffer,
                                           m_output.metadata(), 0);
    } else {
        after = m_statement->execute(current.get(), transaction.interface(), input.metadata, input.buffer,
                                     singleton ? m_output.metadata() : nullptr, singleton ? m_output.buffer() : nullptr);
    }
    if (current.failed()) {
        // The error is copied out of the status first, so that a detail can be added to its
        // message.
        const FbError error = current.error();
        if (m_namesUnconverted && error.hasGdsCode(isc_transliteration_failed))
            throw error.withMessage(error.message() + transliterationDetail(m_values));
        throw error;
    }
    // A statement such as COMMIT can end the transaction it runs in, so the transaction object is
    // given the interface that execute returned. Opening a cursor returns none.
    if (!cursor)
        transaction.followStatement(after);
    // Set only after success, so a failed run leaves no row to fetch.
    m_singletonPending = singleton;
}

bool Statement::fetch()
{
    // The row of a singleton already lies in the output buffer: the first call only reports it,
    // and the second finds no cursor and returns false.
    if (m_singletonPending) {
        m_singletonPending = false;
        ++m_fetched;
        return true;
    }
    if (!m_cursor)
        return false;
    Status& current = *m_status;
    const int result = m_cursor->fetchNext(current.get(), m_output.buffer());
    // The end of the rows is a result code and not an error. The cursor stays open until it is
    // closed.
    if (result == Firebird::IStatus::RESULT_NO_DATA) {
        if (trace::isEnabled())
            traceFetch(true);
        return false;
    }
    if (current.failedWith(isc_bad_result_set)) {
        // The end of its transaction closed the cursor: said as the server says it of a cursor
        // that is no longer open, and only the reference is left to let go.
        releaseInterface(m_cursor);
        current.get()->init();
        static const ISC_STATUS notOpen[] = {isc_arg_gds, isc_dsql_error, isc_arg_gds, isc_sqlerr, isc_arg_number, -504,
                                             isc_arg_gds, isc_dsql_cursor_err, isc_arg_gds, isc_dsql_cursor_not_open,
                                             isc_arg_end};
        throw FbError::fromStatus(notOpen);
    }
    current.check();
    // Counted only after the check, so a failed fetch does not add to the number traced.
    ++m_fetched;
    if (trace::isEnabled())
        traceFetch(false);
    return true;
}

void Statement::traceFetch(bool last)
{
    // One report per statement and tenth of a second at most, and one for the rows after it,
    // so that tracing a large fetch does not slow it.
    constexpr auto Interval = std::chrono::milliseconds(100);
    const auto now = std::chrono::steady_clock::now();
    // Skips a report when no row has come since the last one or, unless the fetch is over, when
    // the interval has not passed: rows at 30 ms are held back, and a row at 120 ms reports the
    // total so far.
    if (m_fetched == m_fetchTraced || (!last && now - m_fetchTracedAt < Interval))
        return;
    m_fetchTraced = m_fetched;
    m_fetchTracedAt = now;
    trace::report(TraceOperation::Fetch,
                  [this] { return QStringLiteral("%1\n\nRows fetched: %2").arg(m_sql).arg(m_fetched); });
}

// Returns whether m_status holds the outcome of a close for the caller to look at, which is so
// after a success too. False means that there was nothing to close, or that it was already closed.
bool Statement::closeCursor() noexcept
{
    m_singletonPending = false;
    if (!m_cursor)
        return false;
    if (trace::isEnabled()) {
        try {
            traceFetch(true);
        } catch (...) {
        }
    }
    if (ClientLibrary::isShutDown()) {
        // After the shutdown the pointer is dropped without a call into the library.
        m_cursor = nullptr;
        return false;
    }
    Status& current = *m_status;
    m_cursor->close(current.get());
    if (!current.failed()) {
        // A successful close gives up the reference as well, so only the pointer is cleared.
        m_cursor = nullptr;
        return true;
    }
    // The end of its transaction closed the cursor already: only the reference is left.
    const bool alreadyClosed = current.failedWith(isc_bad_result_set);
    releaseInterface(m_cursor);
    if (alreadyClosed) {
        current.get()->init();
        return false;
    }
    // The error is left in m_status: close throws it, closeQuietly logs it.
    return true;
}

void Statement::close()
{
    if (closeCursor())
        m_status->check();
}

void Statement::closeQuietly() noexcept
{
    if (closeCursor() && m_status->failed()) {
        try {
            qWarning() << "closing a cursor failed:" << m_status->error().message();
        } catch (...) {
        }
    }
}

// Asks for a single information item. The buffer comes back at its full size, zero-filled behind
// the answer, so the reader has to find the end itself.
QByteArray Statement::statementInfo(char item, int bufferSize)
{
    if (!m_statement)
        throw libraryError(isc_bad_stmt_handle);
    QByteArray buffer(bufferSize, '\0');
    Status& current = status();
    m_statement->getInfo(current.get(), 1, reinterpret_cast<const unsigned char*>(&item), unsigned(buffer.size()),
                         reinterpret_cast<unsigned char*>(buffer.data()));
    current.check();
    return buffer;
}

RowCounts Statement::rowCounts()
{
    RowCounts counts;
    // The answer is nested: one records item whose value is itself a list of counts, hence the
    // second reader. A count that is absent keeps the value RowCounts starts with.
    InfoReader outer(statementInfo(isc_info_sql_records, 128));
    while (outer.next()) {
        if (outer.item() != isc_info_sql_records)
            continue;
        InfoReader inner(outer.value());
        while (inner.next()) {
            switch (inner.item()) {
            case isc_info_req_select_count: counts.selected = inner.integer(); break;
            case isc_info_req_insert_count: counts.inserted = inner.integer(); break;
            case isc_info_req_update_count: counts.updated = inner.integer(); break;
            case isc_info_req_delete_count: counts.deleted = inner.integer(); break;
            default: break;
            }
        }
    }
    return counts;
}

qint64 Statement::affectedRows()
{
    const RowCounts counts = rowCounts();
    // Rows read are left out: a MERGE that inserts 2 rows and updates 3 gives 5.
    return counts.inserted + counts.updated + counts.deleted;
}

QString Statement::plan()
{
    // A plan of a large query can be long; the buffer grows until it fits.
    for (int size = 4096; size <= 1 << 20; size *= 4) {
        // The sizes tried are 4096, 16384 and, in place of 65536, 32767, so there are at most
        // three requests.
        InfoReader reader(statementInfo(isc_info_sql_get_plan, std::min(size, 32767)));
        while (reader.next())
            if (reader.item() == isc_info_sql_get_plan)
                return m_attachment->codec().decode(reader.value()).trimmed();
        // A larger buffer helps only if the answer was cut. If no try yields a plan, the result is
        // an empty text.
        if (!reader.truncated() || size >= 32767)
            break;
    }
    return {};
}

// All aliases are searched before any field name: in SELECT A AS B, B AS C the name b finds column
// 0. Among equal names the first column wins, and -1 means none.
int Statement::columnIndex(const QString& name) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (column(i).alias.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i < columnCount(); ++i)
        if (column(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace fb
