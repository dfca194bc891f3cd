#include "fb/Statement.h"
#include "fb/Trace.h"

#include "fb/Attachment.h"
#include "fb/Blob.h"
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

constexpr int InitialColumns = 32;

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

Statement::Statement(Attachment& attachment)
    : m_attachment(&attachment)
    , m_input(InitialColumns)
    , m_output(InitialColumns)
{
}

Statement::~Statement()
{
    freeHandle();
}

Statement::Statement(Statement&& other) noexcept
    : m_attachment(other.m_attachment)
    , m_transaction(other.m_transaction)
    , m_handle(std::exchange(other.m_handle, 0))
    , m_sql(std::move(other.m_sql))
    , m_tracedSql(std::move(other.m_tracedSql))
    , m_names(std::move(other.m_names))
    , m_type(other.m_type)
    , m_input(std::move(other.m_input))
    , m_output(std::move(other.m_output))
    , m_values(std::move(other.m_values))
    , m_inputData(std::move(other.m_inputData))
    , m_inputNull(std::move(other.m_inputNull))
    , m_prepared(std::exchange(other.m_prepared, false))
    , m_cursorOpen(std::exchange(other.m_cursorOpen, false))
    , m_singletonPending(std::exchange(other.m_singletonPending, false))
    , m_fetched(other.m_fetched)
    , m_fetchTraced(other.m_fetchTraced)
    , m_fetchTracedAt(other.m_fetchTracedAt)
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        freeHandle();
        m_attachment = other.m_attachment;
        m_transaction = other.m_transaction;
        m_handle = std::exchange(other.m_handle, 0);
        m_sql = std::move(other.m_sql);
        m_tracedSql = std::move(other.m_tracedSql);
        m_names = std::move(other.m_names);
        m_type = other.m_type;
        m_input = std::move(other.m_input);
        m_output = std::move(other.m_output);
        m_values = std::move(other.m_values);
        m_inputData = std::move(other.m_inputData);
        m_inputNull = std::move(other.m_inputNull);
        m_prepared = std::exchange(other.m_prepared, false);
        m_cursorOpen = std::exchange(other.m_cursorOpen, false);
        m_fetchTraced = other.m_fetchTraced;
        m_fetchTracedAt = other.m_fetchTracedAt;
        m_singletonPending = std::exchange(other.m_singletonPending, false);
        m_fetched = other.m_fetched;
    }
    return *this;
}

void Statement::freeHandle() noexcept
{
    // Statements die with their attachment: once it is detached there is nothing to free.
    if (!m_handle || !m_attachment || !m_attachment->isAttached() || ClientLibrary::isShutDown())
        return;
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().freeStatement(status, &m_handle, DSQL_drop);
    if (FbError::failed(status))
        qWarning() << "freeing a statement failed:" << FbError::fromStatus(status).message();
    m_handle = 0;
}

void Statement::prepare(Transaction& transaction, const QString& sql, ParameterMarkers markers)
{
    const ClientApi& api = ClientLibrary::api();
    ISC_STATUS_ARRAY status;
    close();
    m_prepared = false;
    if (!m_handle) {
        api.allocateStatement(status, m_attachment->handle(), &m_handle);
        FbError::check(status);
    }
    m_sql = sql;
    m_tracedSql.clear();
    m_names = markers == ParameterMarkers::Named ? NamedParameters::parse(sql) : NamedParameters{sql, {}};
    m_transaction = &transaction;
    trace::report(TraceOperation::Prepare, [&sql] { return sql; });
    const QByteArray text = m_attachment->codec().encodeStatement(m_names.sql);
    m_output.resize(InitialColumns);
    api.prepare(status, transaction.handle(), &m_handle, 0, text.constData(),
                static_cast<unsigned short>(m_attachment->sqlDialect()), m_output.get());
    FbError::check(status);
    describe();
    m_prepared = true;
}

TextCodec Statement::textCodecOf(const ColumnInfo& info) const
{
    const TextCodec& connection = m_attachment->codec();
    if (!connection.isNone() || !info.isText())
        return connection;
    const int charsetId = info.subType & 0xFF;
    // OCTETS text holds bytes; NONE keeps the bytes as they come.
    if (charsetId <= 1)
        return connection;
    const QString name = TextCodec::charsetNameOfId(charsetId);
    return name.isEmpty() ? connection : TextCodec(name);
}

void Statement::describe()
{
    const ClientApi& api = ClientLibrary::api();
    ISC_STATUS_ARRAY status;
    if (m_output.count() > m_output.capacity()) {
        m_output.resize(m_output.count());
        api.describe(status, &m_handle, SQLDA_VERSION1, m_output.get());
        FbError::check(status);
    }
    m_output.allocateBuffers();
    m_input.resize(InitialColumns);
    api.describeBind(status, &m_handle, SQLDA_VERSION1, m_input.get());
    FbError::check(status);
    if (m_input.count() > m_input.capacity()) {
        m_input.resize(m_input.count());
        api.describeBind(status, &m_handle, SQLDA_VERSION1, m_input.get());
        FbError::check(status);
    }
    m_input.allocateBuffers();
    m_values.assign(size_t(m_input.count()), ParameterValue());

    const char item = isc_info_sql_stmt_type;
    char buffer[16] = {};
    api.sqlInfo(status, &m_handle, 1, &item, sizeof buffer, buffer);
    FbError::check(status);
    InfoReader reader(QByteArray(buffer, sizeof buffer));
    m_type = StatementType::Unknown;
    while (reader.next())
        if (reader.item() == isc_info_sql_stmt_type)
            m_type = statementType(reader.integer());
}

QStringList Statement::parameterNames() const
{
    QStringList names;
    for (const QString& name : m_names.names)
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    return names;
}

void Statement::setParameter(int index, const ParameterValue& value)
{
    if (index < 0 || index >= int(m_values.size()))
        throw FbError(QStringLiteral("The statement has no parameter %1.").arg(index + 1));
    m_values[size_t(index)] = value;
}

void Statement::setParameter(const QString& name, const ParameterValue& value)
{
    const QList<int> positions = m_names.positionsOf(name);
    if (positions.isEmpty())
        throw FbError(QStringLiteral("The statement has no parameter :%1.").arg(name));
    for (const int position : positions)
        setParameter(position, value);
}

void Statement::clearParameters()
{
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
        if (!text || named.size() == 3)
            continue;
        const bool beyondAscii = std::any_of(text->cbegin(), text->cend(), [](QChar c) { return c.unicode() > 0x7F; });
        if (beyondAscii)
            named << u'"' + TextCodec::shownValue(*text) + u'"';
    }
    if (named.isEmpty())
        return {};
    return QStringLiteral("\nThe value that could not be stored is one of: ") + named.join(QStringLiteral(", "));
}

} // namespace

void Statement::execute()
{
    if (!m_transaction)
        throw FbError(QStringLiteral("The statement is not prepared."));
    execute(*m_transaction);
}

void Statement::execute(Transaction& transaction)
{
    if (!m_prepared)
        throw FbError(QStringLiteral("The statement is not prepared."));
    close();
    m_transaction = &transaction;
    m_fetched = 0;
    m_fetchTraced = 0;
    m_fetchTracedAt = std::chrono::steady_clock::now();
    bindInput(transaction);
    trace::report(TraceOperation::Execute, [this] { return m_tracedSql.isEmpty() ? m_sql : m_tracedSql; });
    const XSQLDA* input = m_input.count() > 0 ? m_input.get() : nullptr;
    const bool singleton = m_type == StatementType::ExecProcedure && m_output.count() > 0;
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().execute2(status, transaction.handle(), &m_handle, SQLDA_VERSION1, input,
                                  singleton ? m_output.get() : nullptr);
    if (FbError::failed(status)) {
        const FbError error = FbError::fromStatus(status);
        if (error.hasGdsCode(isc_transliteration_failed))
            throw error.withMessage(error.message() + transliterationDetail(m_values));
        throw error;
    }
    m_cursorOpen = m_type == StatementType::Select || m_type == StatementType::SelectForUpdate;
    m_singletonPending = singleton;
}

bool Statement::fetch()
{
    if (m_singletonPending) {
        m_singletonPending = false;
        ++m_fetched;
        return true;
    }
    if (!m_cursorOpen)
        return false;
    ISC_STATUS_ARRAY status;
    const ISC_STATUS code = ClientLibrary::api().fetch(status, &m_handle, SQLDA_VERSION1, m_output.get());
    if (code == 100) {
        if (trace::isEnabled())
            traceFetch(true);
        return false;
    }
    FbError::check(status);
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
    if (m_fetched == m_fetchTraced || (!last && now - m_fetchTracedAt < Interval))
        return;
    m_fetchTraced = m_fetched;
    m_fetchTracedAt = now;
    trace::report(TraceOperation::Fetch,
                  [this] { return QStringLiteral("%1\n\nRows fetched: %2").arg(m_sql).arg(m_fetched); });
}

bool Statement::closeCursor(ISC_STATUS* status) noexcept
{
    m_singletonPending = false;
    if (!m_cursorOpen)
        return false;
    if (trace::isEnabled()) {
        try {
            traceFetch(true);
        } catch (...) {
        }
    }
    m_cursorOpen = false;
    ClientLibrary::api().freeStatement(status, &m_handle, DSQL_close);
    return true;
}

void Statement::close()
{
    ISC_STATUS_ARRAY status;
    if (closeCursor(status))
        FbError::check(status);
}

void Statement::closeQuietly() noexcept
{
    ISC_STATUS_ARRAY status;
    if (closeCursor(status) && FbError::failed(status))
        qWarning() << "closing a cursor failed:" << FbError::fromStatus(status).message();
}

RowCounts Statement::rowCounts()
{
    const char item = isc_info_sql_records;
    char buffer[128] = {};
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().sqlInfo(status, &m_handle, 1, &item, sizeof buffer, buffer);
    FbError::check(status);
    RowCounts counts;
    InfoReader outer(QByteArray(buffer, sizeof buffer));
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
    return counts.inserted + counts.updated + counts.deleted;
}

QString Statement::plan()
{
    const char item = isc_info_sql_get_plan;
    // A plan of a large query can be long; the buffer grows until it fits.
    for (int size = 4096; size <= 1 << 20; size *= 4) {
        QByteArray buffer(size, '\0');
        ISC_STATUS_ARRAY status;
        ClientLibrary::api().sqlInfo(status, &m_handle, 1, &item, static_cast<short>(std::min(size, 32767)),
                                     buffer.data());
        FbError::check(status);
        InfoReader reader(buffer);
        while (reader.next())
            if (reader.item() == isc_info_sql_get_plan)
                return m_attachment->codec().decode(reader.value()).trimmed();
        if (!reader.truncated() || size >= 32767)
            break;
    }
    return {};
}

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
