/*
 * Fills a plug-in environment with lambdas that answer from one StandInHost. They capture nothing,
 * so they reach the host through a file-level pointer that standInEnvironment sets. A query goes
 * from HostNewTransaction and HostNewQuery through HostSetSQL, HostPrepare, HostSetTypedParam and
 * HostExecute to HostCommit or HostRollback; the SQL must be set before the prepare, and the
 * transaction must outlive its queries. Steps run through guarded turn a kito::Error into a status
 * code and leave its message for HostLastError. Lists, texts, transactions and queries belong to
 * the caller until it hands them to the matching free entry.
 */
#include "StandInEntries.h"

#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QDateTime>
#include <QRegularExpression>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

// Owns the UTF-8 names that HostListItem points into, so an item's Name is valid until
// HostFreeTableList.
struct TjxHostTableList {
    std::vector<QByteArray> names;
};
// The two vectors run in parallel: the same index in both is the same column.
struct TjxHostFieldList {
    std::vector<std::array<QByteArray, 2>> texts; // name, type text
    std::vector<TjxPluginFieldInfo> infos;
};
struct TjxHostTransaction {
    fb::Transaction transaction;
};
struct TjxHostQuery {
    fb::Statement statement;
    // Borrowed: HostFreeQuery leaves it alone, and HostPrepare and HostExecute work through it.
    TjxHostTransaction* owner = nullptr;
    QString sql;
};

namespace datagentest {

namespace {

// Shared by the entries of every environment handed out, so the host must outlive their use.
StandInHost* host = nullptr;

// Null stands both for an unknown id and for a registered database without an attachment; callers
// treat the two alike, as not connected.
fb::Attachment* attachmentOf(int32_t id)
{
    const auto found = host->databases.find(id);
    return found == host->databases.end() ? nullptr : found->second.attachment.get();
}

// Counts the call before running it, so failed calls are counted too. A success leaves lastError
// as it was, and an exception other than kito::Error passes through.
template <typename Action> int32_t guarded(const char* entry, Action action)
{
    ++host->calls[QString::fromLatin1(entry)];
    try {
        action();
        return ORV_HOST_OK;
    } catch (const kito::Error& error) {
        host->lastError = error.message().toUtf8();
        return ORV_HOST_FAILED;
    }
}

// Day 0 is 30 December 1899 and the fraction is the time of day: 1.5 becomes 129600000 ms, which
// is 31 December 1899 at 12:00. Rounding to whole milliseconds absorbs the inexact binary
// fraction.
QDateTime fromVariantDays(double days)
{
    const qint64 msecs = qRound64(days * 86400000.0);
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(msecs);
}

// Picks the parameter's C++ type by the column's type code, the same codes typeText names, and not
// by the variant's own tag.
fb::ParameterValue typedValue(int32_t type, const TjxPluginVariant& value)
{
    // Reads the member the tag names; any other tag is read as a double and cut toward zero, so
    // 3.9 gives 3.
    const auto asInt = [&]() -> qint64 {
        return value.Type == ORV_VARIANT_INT64 ? value.Value.AsInt64
               : value.Type == ORV_VARIANT_INT32 ? value.Value.AsInt32
                                                 : qint64(value.Value.AsDouble);
    };
    switch (type) {
    case 7:
    case 8:
    case 16: return asInt();
    case 9:
    case 10:
    case 11:
    case 27: return value.Type == ORV_VARIANT_DOUBLE ? value.Value.AsDouble : double(asInt());
    case 12: return fromVariantDays(value.Value.AsDateTime).date();
    case 13: return fb::TimeOfDay::fromQTime(fromVariantDays(value.Value.AsDateTime).time());
    case 35: return fromVariantDays(value.Value.AsDateTime);
    case 14:
    // The length comes from TextLength, so the text may hold zero bytes.
    case 37: return QString::fromUtf8(value.Value.AsText, qsizetype(value.TextLength));
    case 23: return value.Value.AsBoolean != 0;
    default: return asInt();
    }
}

// Below dialect 3 a name is just upper-cased. In dialect 3 a name stays bare if it matches the
// pattern; otherwise it is quoted, so a becomes "a" and x"y becomes "x""y".
QString standInFormatName(const QString& name, int dialect)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    if (dialect < 3)
        return name.toUpper();
    if (plain.match(name).hasMatch())
        return name;
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Enough of a type text for the field list: the type's name and a length where it has one.
QString typeText(const TjxPluginFieldInfo& info)
{
    static const std::map<int, QString> names{{7, "SMALLINT"}, {8, "INTEGER"}, {10, "FLOAT"},
                                              {12, "DATE"}, {13, "TIME"}, {14, "CHAR"},
                                              {16, "BIGINT"}, {23, "BOOLEAN"}, {27, "DOUBLE PRECISION"},
                                              {35, "TIMESTAMP"}, {37, "VARCHAR"}, {261, "BLOB"}};
    const auto found = names.find(info.FieldType);
    QString text = found == names.end() ? QStringLiteral("UNKNOWN") : found->second;
    // The length counts characters, not bytes: a VARCHAR of 80 bytes holding 20 characters reads
    // VARCHAR(20). Scale is not looked at, so a NUMERIC stored as type 8 reads INTEGER.
    if (info.FieldType == 14 || info.FieldType == 37)
        text += QStringLiteral("(%1)").arg(info.CharLength);
    return text;
}

} // namespace

TjxPluginEnvironment standInEnvironment(StandInHost& current)
{
    host = &current;
    // Value-initialised, so members that get no entry below stay zero.
    TjxPluginEnvironment env{};
    env.HostDatabaseCount = []() -> int32_t { return int32_t(host->databases.size()); };
    env.HostDatabaseAlias = [](int32_t id) -> const char* {
        const auto found = host->databases.find(id);
        return found == host->databases.end() ? nullptr : found->second.alias.constData();
    };
    env.HostDatabaseFile = [](int32_t id) -> const char* {
        const auto found = host->databases.find(id);
        return found == host->databases.end() ? nullptr : found->second.path.constData();
    };
    env.HostIsConnected = [](int32_t id) -> uint8_t { return attachmentOf(id) ? 1 : 0; };
    env.HostFormatName = [](const char* name, int32_t id) -> char* {
        fb::Attachment* attachment = attachmentOf(id);
        if (!attachment)
            return nullptr;
        const QByteArray text = standInFormatName(QString::fromUtf8(name), attachment->sqlDialect()).toUtf8();
        // Allocated with malloc because HostFreeText releases it with free. The extra byte takes
        // the terminating zero that QByteArray keeps behind its data.
        char* buffer = static_cast<char*>(std::malloc(size_t(text.size()) + 1));
        std::memcpy(buffer, text.constData(), size_t(text.size()) + 1);
        return buffer;
    };
    env.HostFreeText = [](char* text) -> int32_t {
        std::free(text);
        return ORV_HOST_OK;
    };
    env.HostTableList = [](int32_t id, int32_t* count) -> TjxHostTableList* {
        *count = 0;
        fb::Attachment* attachment = attachmentOf(id);
        if (!attachment)
            return nullptr;
        // Held by a unique_ptr until the end, so the list is freed if the query throws; release
        // then passes it to the caller.
        auto list = std::make_unique<TjxHostTableList>();
        fb::Transaction transaction(*attachment);
        transaction.start();
        fb::Statement statement(*attachment);
        // A table is a relation without view code. A null system flag counts as 0, a user's table,
        // and trim removes the blanks that pad catalogue names.
        statement.prepare(transaction, "select trim(rdb$relation_name) from rdb$relations where rdb$view_blr is null "
                                       "and coalesce(rdb$system_flag, 0) = 0 order by 1");
        statement.execute();
        while (statement.fetch())
            list->names.push_back(statement.getString(0)->toUtf8());
        *count = int32_t(list->names.size());
        return list.release();
    };
    env.HostListItem = [](TjxHostTableList* list, int32_t index, TjxPluginListItem* item) -> int32_t {
        // The index is used as given and must lie below the count HostTableList returned.
        item->Name = list->names[size_t(index)].constData();
        item->Description = "";
        return ORV_HOST_OK;
    };
    env.HostFreeTableList = [](TjxHostTableList* list) -> int32_t {
        delete list;
        return ORV_HOST_OK;
    };
    env.HostFieldList = [](int32_t id, const char* table, int32_t* count) -> TjxHostFieldList* {
        *count = 0;
        fb::Attachment* attachment = attachmentOf(id);
        if (!attachment)
            return nullptr;
        auto list = std::make_unique<TjxHostFieldList>();
        fb::Transaction transaction(*attachment);
        transaction.start();
        fb::Statement statement(*attachment);
        // The name is compared as stored in the catalogue, so the table must come unquoted and in
        // its exact case. Ordering by position gives the columns in table order.
        statement.prepare(transaction,
                          "select trim(rf.rdb$field_name), f.rdb$field_type, f.rdb$field_scale, f.rdb$field_length, "
                          "f.rdb$character_length from rdb$relation_fields rf join rdb$fields f on "
                          "f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = ? "
                          "order by rf.rdb$field_position");
        statement.setParameter(0, QString::fromUtf8(table));
        statement.execute();
        while (statement.fetch()) {
            TjxPluginFieldInfo info{};
            info.FieldType = uint16_t(*statement.getInt64(1));
            info.Scale = int32_t(*statement.getInt64(2));
            info.FieldLength = uint16_t(*statement.getInt64(3));
            // The catalogue has no character length for columns that hold no text; they get 0.
            info.CharLength = int32_t(statement.getInt64(4).value_or(0));
            list->texts.push_back({statement.getString(0)->toUtf8(), typeText(info).toUtf8()});
            list->infos.push_back(info);
        }
        *count = int32_t(list->infos.size());
        return list.release();
    };
    env.HostFieldInfo = [](TjxHostFieldList* list, int32_t index, TjxPluginFieldInfo* info) -> int32_t {
        *info = list->infos[size_t(index)];
        // Set after the copy above, which overwrites the whole struct with an entry whose two text
        // pointers were left null.
        info->Name = list->texts[size_t(index)][0].constData();
        info->TypeText = list->texts[size_t(index)][1].constData();
        return ORV_HOST_OK;
    };
    env.HostFreeFieldList = [](TjxHostFieldList* list) -> int32_t {
        delete list;
        return ORV_HOST_OK;
    };
    env.HostNewTransaction = [](int32_t id, const char*) -> TjxHostTransaction* {
        ++host->calls[QStringLiteral("HostNewTransaction")];
        fb::Attachment* attachment = attachmentOf(id);
        if (!attachment)
            return nullptr;
        auto* transaction = new TjxHostTransaction;
        // Read committed whatever the second argument asks for.
        transaction->transaction = fb::Transaction(*attachment, {QStringLiteral("isc_tpb_read_committed")});
        return transaction;
    };
    env.HostStartTransaction = [](TjxHostTransaction* t) {
        return guarded("HostStartTransaction", [&] { t->transaction.start(); });
    };
    env.HostCommit = [](TjxHostTransaction* t) { return guarded("HostCommit", [&] { t->transaction.commit(); }); };
    env.HostRollback = [](TjxHostTransaction* t) {
        return guarded("HostRollback", [&] { t->transaction.rollback(); });
    };
    env.HostFreeTransaction = [](TjxHostTransaction* t) -> int32_t {
        ++host->calls[QStringLiteral("HostFreeTransaction")];
        delete t;
        return ORV_HOST_OK;
    };
    env.HostNewQuery = [](int32_t id, TjxHostTransaction* t) -> TjxHostQuery* {
        fb::Attachment* attachment = attachmentOf(id);
        return attachment ? new TjxHostQuery{fb::Statement(*attachment), t, {}} : nullptr;
    };
    env.HostSetSQL = [](TjxHostQuery* q, const char* sql) {
        return guarded("HostSetSQL", [&] { q->sql = QString::fromUtf8(sql); });
    };
    env.HostPrepare = [](TjxHostQuery* q) {
        return guarded("HostPrepare", [&] { q->statement.prepare(q->owner->transaction, q->sql); });
    };
    env.HostSetTypedParam = [](TjxHostQuery* q, int32_t index, int32_t type, const TjxPluginVariant* value) {
        return guarded("HostSetTypedParam", [&] {
            // Parameters go by name: index 0 is _0, the :_0 of the generated INSERT. The
            // conversion runs inside guarded as well, so its errors are reported the same way.
            q->statement.setParameter(QStringLiteral("_%1").arg(index), typedValue(type, *value));
        });
    };
    env.HostExecute = [](TjxHostQuery* q) {
        return guarded("HostExecute", [&] {
            q->owner->transaction.ensureStarted();
            q->statement.execute(q->owner->transaction);
        });
    };
    env.HostFreeQuery = [](TjxHostQuery* q) -> int32_t {
        ++host->calls[QStringLiteral("HostFreeQuery")];
        delete q;
        return ORV_HOST_OK;
    };
    // Points into lastError, so the text holds until the next failure replaces it; before the
    // first failure it is empty.
    env.HostLastError = []() -> const char* { return host->lastError.constData(); };
    return env;
}

} // namespace datagentest
