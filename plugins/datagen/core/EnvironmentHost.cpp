/*
 * Carries the generator's calls to the host's table of function pointers, turning Qt types into C
 * ones on the way in and back on the way out. Each entry is checked for null before it is called,
 * so a host that lacks one gives an empty answer or a failure; formatName throws instead, since no
 * SQL can be built without it. Transactions and queries travel as opaque handles that the caller
 * has to give back through freeTransaction and freeQuery. A false or null result carries no text;
 * the caller asks lastError for it.
 */
#include "datagen/core/EnvironmentHost.h"

#include "datagen/core/GenerationRun.h"

namespace datagen {

namespace {

QString fromHost(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Both kinds of handle share one type, so the compiler cannot catch a query passed where a
// transaction belongs.
TjxHostTransaction* transactionOf(GeneratorHost::Handle handle)
{
    return static_cast<TjxHostTransaction*>(handle);
}

TjxHostQuery* queryOf(GeneratorHost::Handle handle)
{
    return static_cast<TjxHostQuery*>(handle);
}

} // namespace

double variantDateTime(const QDate& date, const QTime& time)
{
    // 1900-01-01 at 18:00 is 2 days after the base and 64800000 of 86400000 milliseconds into the
    // day, which gives 2.75.
    const double days = static_cast<double>(QDate(1899, 12, 30).daysTo(date));
    return days + static_cast<double>(time.msecsSinceStartOfDay()) / 86400000.0;
}

int EnvironmentHost::databaseCount()
{
    return m_env.HostDatabaseCount ? m_env.HostDatabaseCount() : 0;
}

std::optional<QString> EnvironmentHost::databaseAlias(int databaseId)
{
    // A null alias becomes nullopt, while an empty one is still returned as a value.
    const char* alias = m_env.HostDatabaseAlias ? m_env.HostDatabaseAlias(databaseId) : nullptr;
    return alias ? std::optional<QString>(QString::fromUtf8(alias)) : std::nullopt;
}

QString EnvironmentHost::databaseFile(int databaseId)
{
    return m_env.HostDatabaseFile ? fromHost(m_env.HostDatabaseFile(databaseId)) : QString();
}

bool EnvironmentHost::isConnected(int databaseId)
{
    return m_env.HostIsConnected && m_env.HostIsConnected(databaseId) != 0;
}

QString EnvironmentHost::formatName(const QString& name, int databaseId)
{
    if (!m_env.HostFormatName)
        throw GenerationError(QStringLiteral("The host cannot write the name %1 into SQL.").arg(name));
    char* formatted = m_env.HostFormatName(name.toUtf8().constData(), databaseId);
    // A name the database cannot write never goes into the statement as it is.
    if (!formatted)
        throw GenerationError(lastError());
    // Copied before HostFreeText gives the buffer back to the host.
    const QString result = QString::fromUtf8(formatted);
    if (m_env.HostFreeText)
        m_env.HostFreeText(formatted);
    return result;
}

QStringList EnvironmentHost::tables(int databaseId)
{
    QStringList names;
    // The freeing entry is required too, so no list is asked for that could not be released.
    if (!m_env.HostTableList || !m_env.HostListItem || !m_env.HostFreeTableList)
        return names;
    int32_t count = 0;
    TjxHostTableList* list = m_env.HostTableList(databaseId, &count);
    if (!list)
        return names;
    for (int32_t i = 0; i < count; ++i) {
        TjxPluginListItem item{};
        // An item the host fails to describe is left out, so the result can be shorter than count.
        if (m_env.HostListItem(list, i, &item) == ORV_HOST_OK)
            names << fromHost(item.Name);
    }
    m_env.HostFreeTableList(list);
    return names;
}

std::vector<ColumnDescription> EnvironmentHost::columns(int databaseId, const QString& table)
{
    std::vector<ColumnDescription> columns;
    // An empty name would list every table's columns.
    if (table.isEmpty() || !m_env.HostFieldList || !m_env.HostFieldInfo || !m_env.HostFreeFieldList)
        return columns;
    int32_t count = 0;
    TjxHostFieldList* list = m_env.HostFieldList(databaseId, table.toUtf8().constData(), &count);
    if (!list)
        return columns;
    for (int32_t i = 0; i < count; ++i) {
        TjxPluginFieldInfo info{};
        if (m_env.HostFieldInfo(list, i, &info) != ORV_HOST_OK)
            continue;
        // The texts are copied into QStrings here, so the descriptions stay valid after the list
        // is freed.
        columns.push_back({fromHost(info.Name), info.FieldType, info.Scale, info.FieldLength, info.CharLength,
                           fromHost(info.TypeText)});
    }
    m_env.HostFreeFieldList(list);
    return columns;
}

GeneratorHost::Handle EnvironmentHost::newTransaction(int databaseId)
{
    // Null comes from a missing entry or from the host itself; GenerationRun::start treats both as
    // a failure.
    return m_env.HostNewTransaction ? m_env.HostNewTransaction(databaseId, "") : nullptr;
}

GeneratorHost::Handle EnvironmentHost::newBackgroundTransaction(int databaseId)
{
    return m_env.HostNewBackgroundTransaction ? m_env.HostNewBackgroundTransaction(databaseId, "") : nullptr;
}

bool EnvironmentHost::cancel(Handle transaction)
{
    // False covers a missing entry as well as a refusal by the host.
    return m_env.HostCancelTransaction && m_env.HostCancelTransaction(transactionOf(transaction)) == ORV_HOST_OK;
}

bool EnvironmentHost::startTransaction(Handle transaction)
{
    return m_env.HostStartTransaction && m_env.HostStartTransaction(transactionOf(transaction)) == ORV_HOST_OK;
}

bool EnvironmentHost::commit(Handle transaction)
{
    return m_env.HostCommit && m_env.HostCommit(transactionOf(transaction)) == ORV_HOST_OK;
}

bool EnvironmentHost::rollback(Handle transaction)
{
    return m_env.HostRollback && m_env.HostRollback(transactionOf(transaction)) == ORV_HOST_OK;
}

void EnvironmentHost::freeTransaction(Handle transaction)
{
    if (m_env.HostFreeTransaction)
        m_env.HostFreeTransaction(transactionOf(transaction));
}

GeneratorHost::Handle EnvironmentHost::newQuery(int databaseId, Handle transaction)
{
    return m_env.HostNewQuery ? m_env.HostNewQuery(databaseId, transactionOf(transaction)) : nullptr;
}

bool EnvironmentHost::setSql(Handle query, const QString& sql)
{
    // The UTF-8 buffer is a temporary that lives only until the host call returns.
    return m_env.HostSetSQL && m_env.HostSetSQL(queryOf(query), sql.toUtf8().constData()) == ORV_HOST_OK;
}

bool EnvironmentHost::prepare(Handle query)
{
    return m_env.HostPrepare && m_env.HostPrepare(queryOf(query)) == ORV_HOST_OK;
}

bool EnvironmentHost::setTypedParam(Handle query, int index, int typeCode, const GeneratedValue& value)
{
    if (!m_env.HostSetTypedParam)
        return false;
    TjxPluginVariant variant{};
    // Declared outside the branches because variant.Value.AsText points into it, and it must live
    // until HostSetTypedParam has returned.
    QByteArray text;
    if (const auto* integer = std::get_if<qint64>(&value)) {
        variant.Type = ORV_VARIANT_INT64;
        variant.Value.AsInt64 = *integer;
    } else if (const auto* number = std::get_if<double>(&value)) {
        variant.Type = ORV_VARIANT_DOUBLE;
        variant.Value.AsDouble = *number;
    } else if (const auto* date = std::get_if<QDate>(&value)) {
        variant.Type = ORV_VARIANT_DATETIME;
        // Midnight adds no fraction, so a date crosses as a whole number of days.
        variant.Value.AsDateTime = variantDateTime(*date, QTime(0, 0));
    } else if (const auto* time = std::get_if<QTime>(&value)) {
        variant.Type = ORV_VARIANT_DATETIME;
        // A time alone is put on day zero of the count: 06:00 becomes 0.25.
        variant.Value.AsDateTime = variantDateTime(QDate(1899, 12, 30), *time);
    } else if (const auto* stamp = std::get_if<QDateTime>(&value)) {
        variant.Type = ORV_VARIANT_DATETIME;
        variant.Value.AsDateTime = variantDateTime(stamp->date(), stamp->time());
    } else if (const auto* string = std::get_if<QString>(&value)) {
        text = string->toUtf8();
        variant.Type = ORV_VARIANT_TEXT;
        variant.Value.AsText = text.constData();
        // The length counts UTF-8 bytes, not characters: "é" counts as 2.
        variant.TextLength = static_cast<uint64_t>(text.size());
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        variant.Type = ORV_VARIANT_BOOLEAN;
        variant.Value.AsBoolean = *flag ? 1 : 0;
    } else {
        // Only the empty alternative, std::monostate, gets here.
        variant.Type = ORV_VARIANT_NULL;
    }
    // typeCode is the type the caller names for the parameter, variant.Type the form the value
    // travels in; they need not correspond one to one.
    return m_env.HostSetTypedParam(queryOf(query), index, typeCode, &variant) == ORV_HOST_OK;
}

bool EnvironmentHost::execute(Handle query)
{
    return m_env.HostExecute && m_env.HostExecute(queryOf(query)) == ORV_HOST_OK;
}

void EnvironmentHost::freeQuery(Handle query)
{
    if (m_env.HostFreeQuery)
        m_env.HostFreeQuery(queryOf(query));
}

QString EnvironmentHost::lastError()
{
    return m_env.HostLastError ? fromHost(m_env.HostLastError()) : QString();
}

} // namespace datagen
