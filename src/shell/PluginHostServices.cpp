/*
 * Implements the function table a plug-in calls, from database and catalogue look-ups to
 * transactions, queries, holders and message boxes. Handles are kept in shared sets, and live()
 * refuses a pointer that is not in its set. Entries other than HostLastError run their work in
 * guarded(), directly or through status(), so an exception becomes a failed answer and a message
 * for HostLastError. A query borrows its transaction and goes through HostSetSQL, prepare,
 * HostExecute and HostNext. Start, prepare, execute, fetch and commit go through serverCall(),
 * which lets a background transaction be cancelled.
 */
#include "PluginHostServices.h"

#include "Globals.h"
#include "PluginBackgroundConnection.h"
#include "PluginHolder.h"
#include "PluginVariantValues.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "model/CatalogueSession.h"
#include "model/ColumnReader.h"
#include "model/NameCacheReader.h"
#include "model/NameFormat.h"
#include "model/TjxDatabase.h"
#include "model/TjxFieldsList.h"
#include "model/TjxObjectsList.h"
#include "model/TjxRegisteredDatabases.h"

#include <QDebug>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The handle types the interface leaves opaque.
struct TjxHostTableList {
    // UTF-8 text that HostListItem points into: it stays as it is until the list is freed.
    std::vector<QByteArray> names;
    QByteArray description; // the lists handed out carry no descriptions
};

// The texts stand beside the record because the record's own are QStrings: HostFieldInfo needs
// UTF-8 bytes whose address lasts as long as the list.
struct TjxHostFieldList {
    struct Column {
        QByteArray name, domain, dimensions, defaultSource, computedSource, collation, charset, typeText;
        model::TjxFieldInfo info;
    };
    std::vector<Column> columns;
};

// A transaction of the database's main connection, or one of a plug-in's own connection
// (background), which belongs to the thread that uses it and never to the registration.
struct TjxHostTransaction {
    // Kept as an id and looked up again when the handle is checked, so that a database gone from
    // the registration is noticed instead of reached through an old pointer.
    quint16 databaseId = 0;
    fb::Attachment* attachment = nullptr; // the main connection's; null for a background one
    std::unique_ptr<fb::Transaction> transaction;
    std::unique_ptr<shell::PluginBackgroundConnection> background;
    // Borrowed, not owned: HostFreeTransaction goes through them to take away their statement and
    // their link to the transaction.
    std::unordered_set<TjxHostQuery*> queries;
};

struct TjxHostHolder : shell::PluginHolder {
    using PluginHolder::PluginHolder;
};

struct TjxHostQuery {
    quint16 databaseId = 0;
    fb::Attachment* attachment = nullptr; // the main connection's; null for a background one
    bool background = false;
    TjxHostTransaction* transaction = nullptr; // null once the transaction has been freed
    std::unique_ptr<fb::Statement> statement;
    QString sql;
    bool paramCheck = true;
    bool prepared = false;
    // True unless a row is current: only a fetch that brought a row clears it.
    bool eof = true;
    // By index from 0. The values outlive an execution and serve the next one until HostSetSQL
    // clears them.
    std::map<int, fb::ParameterValue> parameters;
    QByteArray text; // the text of the last value handed out
};

namespace shell {

namespace {

using pluginvalues::asIs;
using pluginvalues::dayFractionOf;
using pluginvalues::daysOf;
using pluginvalues::typed;

// The handle lists are shared by the UI thread and the threads that use background transactions:
// each look-up, insertion and removal takes the mutex. Everything else of the state belongs to
// the UI thread.
struct HostState {
    PluginHostHooks hooks;
    // The texts HostDatabaseAlias and HostDatabaseFile handed out, by database id; the plug-in
    // holds pointers into them.
    std::unordered_map<quint16, QByteArray> aliases, files;
    std::mutex handlesMutex;
    std::unordered_set<TjxHostTableList*> tableLists;
    std::unordered_set<TjxHostFieldList*> fieldLists;
    std::unordered_set<TjxHostTransaction*> transactions;
    std::unordered_set<TjxHostQuery*> queries;
    std::unordered_set<char*> texts;
    std::unordered_set<TjxHostHolder*> holders;
    // Holders the plug-in removed while a LetGo may still be running on them; HostRemoveHolder
    // empties the list.
    std::vector<std::unique_ptr<TjxHostHolder>> retiredHolders;
};

HostState& state()
{
    static HostState host;
    return host;
}

// Each thread reads the message of its own last failure.
QByteArray& lastError()
{
    thread_local QByteArray message;
    return message;
}

template <typename Handle>
void remember(std::unordered_set<Handle*>& handles, Handle* handle)
{
    const std::lock_guard lock(state().handlesMutex);
    handles.insert(handle);
}

// Counts the handles freed: a handle a thread found live stays so while the count stands.
std::atomic<quint64> freedHandles{0};

template <typename Handle>
void forget(std::unordered_set<Handle*>& handles, Handle* handle)
{
    // The count goes up under the same lock as the removal, so the locked path of live() sees both
    // or neither.
    const std::lock_guard lock(state().handlesMutex);
    handles.erase(handle);
    ++freedHandles;
}

[[noreturn]] void fail(const QString& message)
{
    // Meant for code that runs inside guarded(), which turns the exception into the entry's failed
    // answer.
    throw kito::Error(message);
}

// Runs an entry's body; a failure of any kind becomes the entry's failed answer and the last error.
template <typename Result, typename Body>
Result guarded(Result failed, Body body)
{
    // No exception may cross into the plug-in's code, hence the last catch for any type. A success
    // leaves the old message in place, so HostLastError means something only right after a failed
    // answer.
    try {
        return body();
    } catch (const kito::Error& error) {
        lastError() = error.message().toUtf8();
    } catch (const std::exception& error) {
        lastError() = QByteArray(error.what());
    } catch (...) {
        lastError() = "An unknown error occurred in the host.";
    }
    return failed;
}

template <typename Body>
int32_t status(Body body)
{
    // For bodies without a result: reaching the end is success, and any exception gives
    // ORV_HOST_FAILED.
    return guarded<int32_t>(ORV_HOST_FAILED, [&] {
        body();
        return int32_t(ORV_HOST_OK);
    });
}

QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

model::TjxDatabase* findDatabase(int32_t id)
{
    // Checked before the narrowing: 65537 cast to quint16 would be 1 and could find another
    // database.
    if (id < 0 || id > 0xFFFF)
        return nullptr;
    return RegisteredDatabases().FindById(quint16(id));
}

model::TjxDatabase& database(int32_t id)
{
    model::TjxDatabase* found = findDatabase(id);
    if (!found)
        fail(QStringLiteral("No registered database has the id %1.").arg(id));
    return *found;
}

model::TjxDatabase& connectedDatabase(int32_t id)
{
    model::TjxDatabase& found = database(id);
    // Both are asked, because callers go on to use the main attachment or a session on it.
    if (!found.IsConnected() || !found.connection().mainAttachment())
        fail(QStringLiteral("The database \"%1\" is not connected.").arg(found.settings().alias));
    return found;
}

// A run passes the same handle row after row: the last one a thread found live is taken again
// without the lock as long as no handle has been freed since.
template <typename Handle>
Handle* live(std::unordered_set<Handle*>& handles, Handle* handle, const char* what)
{
    // One set of these three per thread and handle type. With 4 frees counted when a query was
    // found live, the next call for it returns before the lock while the count is still 4; any
    // free, even of another handle, makes it 5 and sends the call to the set again. That matters
    // because a later allocation may get a freed handle's address.
    thread_local const std::unordered_set<Handle*>* lastSet = nullptr;
    thread_local Handle* lastLive = nullptr;
    thread_local quint64 lastFreed = 0;
    const quint64 freed = freedHandles.load();
    if (handle && handle == lastLive && &handles == lastSet && freed == lastFreed)
        return handle;
    // The pointer is looked up as a mere value and not read, so one already freed is refused
    // without touching its memory.
    const std::lock_guard lock(state().handlesMutex);
    if (!handle || !handles.count(handle))
        fail(QStringLiteral("The %1 handle is not one the host handed out, or it has been freed.")
                 .arg(QLatin1String(what)));
    lastSet = &handles;
    lastLive = handle;
    // Read again under the lock, so the count kept is the one that belongs to this look-up.
    lastFreed = freedHandles.load();
    return handle;
}

// The objects of a transaction or query belong to one attachment; once the database has been
// disconnected (the attachment is gone) they are not used again.
bool attachmentAlive(quint16 databaseId, fb::Attachment* attachment)
{
    model::TjxDatabase* found = findDatabase(databaseId);
    // Being connected is not enough: the main attachment must be the one the handle was made on,
    // which a reconnected database need not have.
    return found && found->IsConnected() && found->connection().mainAttachment() == attachment;
}

void checkAlive(quint16 databaseId, fb::Attachment* attachment)
{
    if (!attachmentAlive(databaseId, attachment))
        fail(QStringLiteral("The database of this handle has been disconnected."));
}

TjxHostQuery& usableQuery(TjxHostQuery* handle)
{
    // The gate of the entries that work with a query's statement: the handle must be live, its
    // transaction not yet freed and, on the main connection, the attachment still the same.
    TjxHostQuery& query = *live(state().queries, handle, "query");
    if (!query.transaction)
        fail(QStringLiteral("The query's transaction has been freed."));
    // A background connection is the plug-in's own: the registration is not looked at.
    if (!query.background)
        checkAlive(query.databaseId, query.attachment);
    return query;
}

fb::Attachment& attachmentOf(TjxHostTransaction& transaction)
{
    // On a background connection this attaches at the first use, so it can be a server call that
    // takes time and throws.
    return transaction.background ? transaction.background->attachment() : *transaction.attachment;
}

fb::Transaction& fbTransactionOf(TjxHostTransaction& transaction)
{
    return transaction.background ? transaction.background->transaction() : *transaction.transaction;
}

// Runs a server call of the transaction's connection: on a background connection a cancel ends
// it, and none starts after a cancel.
template <typename Call>
void serverCall(TjxHostTransaction& transaction, Call call)
{
    // Server calls must not be nested: on a background connection the end of the inner one would
    // mark the outer one as ended too.
    if (transaction.background)
        transaction.background->cancellable(call);
    else
        call();
}

// Releases the fb objects; when their attachment is gone there is nothing left to release on
// the server, and they must not touch it.
template <typename Object>
void dropObject(std::unique_ptr<Object>& object, bool alive)
{
    // release() gives the pointer up without running the destructor, and the reset below then
    // meets null.
    if (!alive)
        (void)object.release();
    object.reset();
}

void dropStatement(TjxHostQuery& query)
{
    // A background query's statement lives as long as its transaction's connection, which
    // frees the statements before it detaches.
    dropObject(query.statement, query.background || attachmentAlive(query.databaseId, query.attachment));
    // With these two columnOf() refuses to read and HostEof answers 1.
    query.prepared = false;
    query.eof = true;
}

void setText(TjxHostQuery& query, TjxPluginVariant& out, QByteArray bytes)
{
    // Moved into the query before the address is taken: the plug-in's pointer lasts until the next
    // text value read from this query. The length goes along because binary data may hold zero
    // bytes.
    query.text = std::move(bytes);
    out.Type = ORV_VARIANT_TEXT;
    out.Value.AsText = query.text.constData();
    out.TextLength = quint64(query.text.size());
}

void readColumn(TjxHostQuery& query, int column, TjxPluginVariant& out)
{
    fb::Statement& statement = *query.statement;
    // Cleared first, so a null column leaves the variant in its zero-initialised state.
    out = TjxPluginVariant{};
    if (statement.isNull(column))
        return;
    const fb::ColumnInfo& info = statement.column(column);
    switch (info.sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
        // Whole numbers only. A NUMERIC(9,2) comes as SQL_LONG with scale -2, leaves the switch
        // and goes out as a double through isScaledInteger() below.
        if (info.scale == 0) {
            out.Type = ORV_VARIANT_INT32;
            // There is a value to dereference because null columns have returned above.
            out.Value.AsInt32 = qint32(*statement.getInt64(column));
            return;
        }
        break;
    case SQL_INT64:
        if (info.scale == 0) {
            out.Type = ORV_VARIANT_INT64;
            out.Value.AsInt64 = *statement.getInt64(column);
            return;
        }
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        out.Type = ORV_VARIANT_DOUBLE;
        out.Value.AsDouble = *statement.getDouble(column);
        return;
    case SQL_BOOLEAN:
        out.Type = ORV_VARIANT_BOOLEAN;
        out.Value.AsBoolean = *statement.getBool(column) ? 1 : 0;
        return;
    case SQL_TYPE_DATE:
        out.Type = ORV_VARIANT_DATETIME;
        out.Value.AsDateTime = daysOf(*statement.getDate(column));
        return;
    case SQL_TYPE_TIME:
        out.Type = ORV_VARIANT_DATETIME;
        out.Value.AsDateTime = dayFractionOf(*statement.getTime(column));
        return;
    case SQL_TIMESTAMP: {
        const fb::Timestamp stamp = *statement.getTimestamp(column);
        out.Type = ORV_VARIANT_DATETIME;
        // Days and part of a day add up to one number: noon adds 0.5 to the date's days.
        out.Value.AsDateTime = daysOf(stamp.date) + dayFractionOf(stamp.time);
        return;
    }
    // Texts, blobs and types without a case of their own go on to the tests below.
    default: break;
    }
    if (info.isScaledInteger()) {
        out.Type = ORV_VARIANT_DOUBLE;
        out.Value.AsDouble = *statement.getDouble(column);
        return;
    }
    // Raw bytes for binary columns and for blobs that are not text; anything else is handed out as
    // UTF-8.
    if (info.isBinaryText() || (info.sqlType == SQL_BLOB && !info.isTextBlob()))
        setText(query, out, *statement.getBytes(column));
    else
        setText(query, out, statement.getString(column)->toUtf8());
}

int columnOf(const TjxHostQuery& query, int32_t index)
{
    // eof covers both a query not yet executed and one read to its end.
    if (!query.statement || !query.prepared || query.eof)
        fail(QStringLiteral("The query has no current row."));
    // Indices run from 0, so a query of three columns takes 0 to 2.
    if (index < 0 || index >= query.statement->columnCount())
        fail(QStringLiteral("The query has no column %1.").arg(index));
    return index;
}

void prepare(TjxHostQuery& query)
{
    if (query.sql.trimmed().isEmpty())
        fail(QStringLiteral("The query has no SQL text."));
    TjxHostTransaction& owner = *query.transaction;
    // The statement is made inside the server call because attachmentOf() may have to attach
    // first, which a cancel must be able to end too. It is made once and prepared again for later
    // texts.
    serverCall(owner, [&] {
        if (!query.statement)
            query.statement = std::make_unique<fb::Statement>(attachmentOf(owner));
        fb::Transaction& transaction = fbTransactionOf(owner);
        // The server prepares within a transaction, so a plug-in that did not call
        // HostStartTransaction gets it started here.
        transaction.ensureStarted();
        query.statement->prepare(transaction, query.sql);
    });
    // Reached only when nothing above threw. Prepared is not executed: there is no row yet.
    query.prepared = true;
    query.eof = true;
}

// ---- the entries ----

int32_t HostDatabaseCount()
{
    return guarded<int32_t>(0, [] { return int32_t(RegisteredDatabases().Count()); });
}

const char* keptText(std::unordered_map<quint16, QByteArray>& kept, quint16 id, const QString& value)
{
    QByteArray bytes = value.toUtf8();
    QByteArray& slot = kept[id];
    // The slot is written only when the text changed, so pointers handed out earlier stay good
    // while it is the same. The null test covers a first empty text: a fresh slot is null,
    // compares equal to empty bytes and would otherwise stay null.
    if (slot != bytes || slot.isNull())
        slot = bytes.isNull() ? QByteArray("") : bytes;
    return slot.constData();
}

const char* HostDatabaseAlias(int32_t id)
{
    return guarded<const char*>(nullptr, [&] {
        model::TjxDatabase& found = database(id);
        return keptText(state().aliases, found.id(), found.settings().alias);
    });
}

const char* HostDatabaseFile(int32_t id)
{
    return guarded<const char*>(nullptr, [&] {
        model::TjxDatabase& found = database(id);
        // The whole connection string, which may name a server as well as the file.
        return keptText(state().files, found.id(), found.settings().connectionString);
    });
}

uint8_t HostIsConnected(int32_t id)
{
    // An unknown id answers 0 like a disconnected database; only the last error tells of it.
    return guarded<uint8_t>(0, [&] { return uint8_t(database(id).IsConnected() ? 1 : 0); });
}

char* HostFormatName(const char* name, int32_t id)
{
    return guarded<char*>(nullptr, [&] {
        model::TjxDatabase& found = database(id);
        const QByteArray formatted = model::FormatName(text(name), found.identifierOptions()).toUtf8();
        // One byte more for the closing zero, which QByteArray keeps behind its data and memcpy
        // takes along: ABC needs 4. The plug-in gives the buffer back through HostFreeText, whose
        // free() requires malloc here.
        char* buffer = static_cast<char*>(std::malloc(size_t(formatted.size()) + 1));
        if (!buffer)
            fail(QStringLiteral("Out of memory."));
        std::memcpy(buffer, formatted.constData(), size_t(formatted.size()) + 1);
        remember(state().texts, buffer);
        return buffer;
    });
}

int32_t HostFreeText(char* buffer)
{
    return status([&] {
        char* const text = live(state().texts, buffer, "text");
        // Out of the set first: once freed, the address may be handed out again by malloc.
        forget(state().texts, text);
        std::free(text);
    });
}

int32_t HostConnect(int32_t id)
{
    return guarded<int32_t>(ORV_HOST_CONNECT_FAILED, [&] {
        model::TjxDatabase& found = database(id);
        // Answered apart from a fresh connection, so the plug-in can tell whether its own call
        // connected the database.
        if (found.IsConnected())
            return int32_t(ORV_HOST_ALREADY_CONNECTED);
        if (!state().hooks.connect)
            fail(QStringLiteral("Databases cannot be connected from here."));
        // The hook's answer is checked against the database itself; both must agree before the
        // plug-in is told it is connected.
        if (!state().hooks.connect(found) || !found.IsConnected())
            fail(QStringLiteral("The database \"%1\" was not connected.").arg(found.settings().alias));
        return int32_t(ORV_HOST_CONNECTED);
    });
}

TjxHostTableList* HostTableList(int32_t id, int32_t* count)
{
    // Set outside guarded(), so the plug-in reads 0 after a failure.
    if (count)
        *count = 0;
    return guarded<TjxHostTableList*>(nullptr, [&] {
        model::TjxDatabase& found = connectedDatabase(id);
        model::CatalogueSession* session = found.catalogueSession();
        model::TjxObjectsList tables;
        if (!session || !model::NameCacheReader(*session).QueryTables(tables, false, false))
            fail(QStringLiteral("The tables of \"%1\" cannot be read.").arg(found.settings().alias));
        auto list = std::make_unique<TjxHostTableList>();
        list->description = QByteArray("");
        for (int i = 0; i < tables.count(); ++i)
            list->names.push_back(tables.name(i).toUtf8());
        if (count)
            *count = int32_t(list->names.size());
        // Entered while the unique_ptr still owns the list: if the insertion throws, the list is
        // freed. The release therefore comes last, here and in the other entries that make a
        // handle.
        remember(state().tableLists, list.get());
        return list.release();
    });
}

int32_t HostListItem(TjxHostTableList* list, int32_t index, TjxPluginListItem* item)
{
    return status([&] {
        TjxHostTableList& tables = *live(state().tableLists, list, "table list");
        // The sign is tested before the cast to size_t, which would turn -1 into a huge index;
        // with 3 names, 0 to 2 pass.
        if (!item || index < 0 || size_t(index) >= tables.names.size())
            fail(QStringLiteral("The table list has no item %1.").arg(index));
        // Borrowed by the plug-in until HostFreeTableList.
        item->Name = tables.names[size_t(index)].constData();
        item->Description = tables.description.constData();
    });
}

int32_t HostFreeTableList(TjxHostTableList* list)
{
    return status([&] {
        delete live(state().tableLists, list, "table list");
        forget(state().tableLists, list);
    });
}

TjxHostFieldList* HostFieldList(int32_t id, const char* table, int32_t* count)
{
    if (count)
        *count = 0;
    return guarded<TjxHostFieldList*>(nullptr, [&] {
        model::TjxDatabase& found = connectedDatabase(id);
        model::CatalogueSession* session = found.catalogueSession();
        model::TjxFieldsList fields;
        if (!session || !model::ColumnReader(*session).LoadFields(fields, text(table)))
            fail(QStringLiteral("The columns of \"%1\" cannot be read.").arg(text(table)));
        auto list = std::make_unique<TjxHostFieldList>();
        for (int i = 0; i < fields.count(); ++i) {
            const model::TjxFieldInfo& info = fields.record(i);
            // In the order Column declares its members: the first eight are all QByteArray, so two
            // swapped values would compile and go unnoticed.
            list->columns.push_back({fields.name(i).toUtf8(), info.domainName.toUtf8(), info.dimensionsText.toUtf8(),
                                     info.defaultSource.toUtf8(), info.computedSource.toUtf8(),
                                     info.collationName.toUtf8(), info.characterSetName.toUtf8(),
                                     fields.GetTypeText(i).toUtf8(), info});
        }
        if (count)
            *count = int32_t(list->columns.size());
        remember(state().fieldLists, list.get());
        return list.release();
    });
}

int32_t HostFieldInfo(TjxHostFieldList* list, int32_t index, TjxPluginFieldInfo* out)
{
    return status([&] {
        TjxHostFieldList& fields = *live(state().fieldLists, list, "column list");
        if (!out || index < 0 || size_t(index) >= fields.columns.size())
            fail(QStringLiteral("The column list has no item %1.").arg(index));
        const TjxHostFieldList::Column& c = fields.columns[size_t(index)];
        *out = TjxPluginFieldInfo{};
        // Text pointers reach into the list and end with HostFreeFieldList; numbers are copied,
        // some of them narrowed to 16 bits.
        out->Name = c.name.constData();
        out->Domain = c.domain.constData();
        out->Position = uint16_t(c.info.position);
        out->FieldType = uint16_t(c.info.fieldType);
        out->SubType = c.info.subType;
        out->SegmentLength = uint16_t(c.info.segmentLength);
        out->FieldLength = uint16_t(c.info.fieldLength);
        out->Scale = c.info.scale;
        out->CharLength = c.info.characterLength;
        out->Dimensions = c.dimensions.constData();
        out->NotNull = c.info.notNull ? 1 : 0;
        out->DefaultSource = c.defaultSource.constData();
        out->ComputedSource = c.computedSource.constData();
        out->CollationId = c.info.collationId;
        out->CharsetId = c.info.characterSetId;
        out->Collation = c.collation.constData();
        out->Charset = c.charset.constData();
        out->TypeText = c.typeText.constData();
    });
}

int32_t HostFreeFieldList(TjxHostFieldList* list)
{
    return status([&] {
        delete live(state().fieldLists, list, "column list");
        forget(state().fieldLists, list);
    });
}

// One parameter a line; none gives the default, read committed.
QStringList transactionLines(const char* parameters)
{
    // Blank lines are dropped and the rest trimmed: "isc_tpb_concurrency", an empty line and "
    // isc_tpb_wait" give two parameters.
    QStringList lines;
    for (const QString& line : text(parameters).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    // A null or blank text lands here too. With nowait a lock conflict is reported at once instead
    // of waiting for the other transaction.
    if (lines.isEmpty())
        lines = {QStringLiteral("isc_tpb_read_committed"), QStringLiteral("isc_tpb_rec_version"),
                 QStringLiteral("isc_tpb_nowait")};
    return lines;
}

TjxHostTransaction* HostNewTransaction(int32_t id, const char* parameters)
{
    return guarded<TjxHostTransaction*>(nullptr, [&] {
        model::TjxDatabase& found = connectedDatabase(id);
        const QStringList lines = transactionLines(parameters);
        auto handle = std::make_unique<TjxHostTransaction>();
        handle->databaseId = found.id();
        // Kept for checkAlive() to compare with later; it is not null, because connectedDatabase()
        // asked for it.
        handle->attachment = found.connection().mainAttachment();
        handle->transaction = std::make_unique<fb::Transaction>(*handle->attachment, lines);
        remember(state().transactions, handle.get());
        return handle.release();
    });
}

TjxHostTransaction& usableTransaction(TjxHostTransaction* handle)
{
    TjxHostTransaction& transaction = *live(state().transactions, handle, "transaction");
    // A background transaction may be used on another thread and is checked only for being live.
    if (!transaction.background)
        checkAlive(transaction.databaseId, transaction.attachment);
    return transaction;
}

int32_t HostStartTransaction(TjxHostTransaction* handle)
{
    return status([&] {
        TjxHostTransaction& transaction = usableTransaction(handle);
        // On a background connection the first such call also attaches, within what a cancel can
        // end.
        serverCall(transaction, [&] { fbTransactionOf(transaction).start(); });
    });
}

int32_t HostCommit(TjxHostTransaction* handle)
{
    return status([&] {
        TjxHostTransaction& transaction = usableTransaction(handle);
        // A background transaction that was cancelled is never committed.
        serverCall(transaction, [&] { fbTransactionOf(transaction).commit(); });
    });
}

int32_t HostRollback(TjxHostTransaction* handle)
{
    return status([&] {
        // The rollback does not go through serverCall(), which refuses work after a cancel: it has
        // to remain possible then.
        TjxHostTransaction& transaction = usableTransaction(handle);
        // Nothing to roll back on a background connection that never attached.
        if (!transaction.background || transaction.background->isAttached())
            fbTransactionOf(transaction).rollback();
    });
}

int32_t HostFreeTransaction(TjxHostTransaction* handle)
{
    return status([&] {
        // live() and not usableTransaction(), so the handle can be freed after its database was
        // disconnected.
        TjxHostTransaction* transaction = live(state().transactions, handle, "transaction");
        // Its queries stay handles of the plug-in, but can no longer run.
        for (TjxHostQuery* query : transaction->queries) {
            // Done while the transaction still exists: a background statement needs its connection
            // to be released on.
            dropStatement(*query);
            query->transaction = nullptr;
        }
        forget(state().transactions, transaction);
        // Takes back the ownership given away with the handle, so the end of the body deletes the
        // transaction.
        std::unique_ptr<TjxHostTransaction> owned(transaction);
        if (!owned->background)
            dropObject(owned->transaction, attachmentAlive(owned->databaseId, owned->attachment));
        // A background connection rolls back and detaches as it goes.
    });
}

TjxHostQuery* HostNewQuery(int32_t id, TjxHostTransaction* transactionHandle)
{
    return guarded<TjxHostQuery*>(nullptr, [&] {
        TjxHostTransaction& transaction = usableTransaction(transactionHandle);
        // A background transaction may be used off the UI thread, where the registration is not read.
        const quint16 databaseId = transaction.background ? transaction.databaseId : connectedDatabase(id).id();
        // Compared as an int, so that 65537 does not pass for database 1.
        if (id != databaseId)
            fail(QStringLiteral("The transaction belongs to another database."));
        auto query = std::make_unique<TjxHostQuery>();
        query->databaseId = databaseId;
        query->attachment = transaction.attachment;
        query->background = transaction.background != nullptr;
        query->transaction = &transaction;
        // Entered on the transaction's side as well, so that freeing the transaction reaches the
        // query; HostFreeQuery takes the entry out again.
        transaction.queries.insert(query.get());
        remember(state().queries, query.get());
        return query.release();
    });
}

TjxHostTransaction* HostNewBackgroundTransaction(int32_t id, const char* parameters)
{
    return guarded<TjxHostTransaction*>(nullptr, [&] {
        // The main connection must be up, although the new one does not run on it. Only the
        // settings are taken here; attaching waits for the first server call.
        model::TjxDatabase& found = connectedDatabase(id);
        auto handle = std::make_unique<TjxHostTransaction>();
        handle->databaseId = found.id();
        handle->background = std::make_unique<PluginBackgroundConnection>(found.connectionSettings(),
                                                                          transactionLines(parameters));
        remember(state().transactions, handle.get());
        return handle.release();
    });
}

int32_t HostCancelTransaction(TjxHostTransaction* handle)
{
    return status([&] {
        // Under the lock: another thread may free the transaction meanwhile.
        const std::lock_guard lock(state().handlesMutex);
        // Looked up by hand: live() would lock the same mutex again, and std::mutex is not
        // recursive. The lock also has to last through cancel() below, which does not wait for the
        // running call.
        if (!handle || !state().transactions.count(handle))
            fail(QStringLiteral("The transaction handle is not one the host handed out, or it has been freed."));
        if (!handle->background)
            fail(QStringLiteral("Only a transaction of a connection of its own can be cancelled."));
        handle->background->cancel();
    });
}

int32_t HostSetSQL(TjxHostQuery* handle, const char* sql)
{
    return status([&] {
        TjxHostQuery& query = usableQuery(handle);
        // The cursor belongs to the old text. The statement object stays and is prepared anew.
        if (query.statement && query.statement->isOpen())
            query.statement->close();
        query.sql = text(sql);
        query.prepared = false;
        query.eof = true;
        // The indices counted the old text's parameters.
        query.parameters.clear();
    });
}

int32_t HostPrepare(TjxHostQuery* handle)
{
    return status([&] { prepare(usableQuery(handle)); });
}

int32_t HostExecute(TjxHostQuery* handle)
{
    return status([&] {
        TjxHostQuery& query = usableQuery(handle);
        // Before and not inside the server call below, since prepare() makes one of its own.
        if (!query.prepared)
            prepare(query);
        serverCall(*query.transaction, [&] {
            fb::Transaction& transaction = fbTransactionOf(*query.transaction);
            transaction.ensureStarted();
            fb::Statement& statement = *query.statement;
            // A run before this one may have left its cursor open.
            if (statement.isOpen())
                statement.close();
            // Set before the parameters and the execution can fail, so a failure there leaves no
            // current row.
            query.eof = true;
            statement.clearParameters();
            for (const auto& [index, value] : query.parameters) {
                // HostSetParam may come before the statement is prepared, so the real count is
                // checked only here: with two parameters, 0 and 1 pass and 2 fails.
                if (index >= statement.parameterCount())
                    fail(QStringLiteral("The statement has no parameter %1.").arg(index));
                statement.setParameter(index, value);
            }
            statement.execute(transaction);
            // The first row is fetched at once: the plug-in can read fields straight after
            // HostExecute, and HostNext goes on to the second. A statement without columns stays
            // at eof.
            if (statement.columnCount() > 0 && statement.isOpen())
                query.eof = !statement.fetch();
        });
    });
}

int32_t HostSetParamCheck(TjxHostQuery* handle, uint8_t check)
{
    return status([&] { usableQuery(handle).paramCheck = check != 0; });
}

void setParameter(TjxHostQuery* handle, int32_t index, const TjxPluginVariant* value,
                  const std::function<fb::ParameterValue(const TjxPluginVariant&)>& convert)
{
    TjxHostQuery& query = usableQuery(handle);
    if (!value)
        fail(QStringLiteral("No value was given."));
    // Only a rough limit, as the statement may not be prepared yet; HostExecute compares with the
    // statement itself.
    if (index < 0 || index > 0xFFFF)
        fail(QStringLiteral("The statement has no parameter %1.").arg(index));
    // Setting an index again replaces its value.
    query.parameters[index] = convert(*value);
}

int32_t HostSetParam(TjxHostQuery* handle, int32_t index, const TjxPluginVariant* value)
{
    return status([&] { setParameter(handle, index, value, &asIs); });
}

int32_t HostSetTypedParam(TjxHostQuery* handle, int32_t index, int32_t fieldType, const TjxPluginVariant* value)
{
    return status([&] {
        // The lambda carries the field type along, so both parameter entries share the checks of
        // setParameter().
        setParameter(handle, index, value, [fieldType](const TjxPluginVariant& v) { return typed(fieldType, v); });
    });
}

int32_t HostFieldByName(TjxHostQuery* handle, const char* name, TjxPluginVariant* out)
{
    return status([&] {
        TjxHostQuery& query = usableQuery(handle);
        if (!out)
            fail(QStringLiteral("No value was given."));
        // Without a statement -1 stands for a missing column, so both cases fail with one message.
        const int index = query.statement ? query.statement->columnIndex(text(name)) : -1;
        if (index < 0)
            fail(QStringLiteral("The query has no column \"%1\".").arg(text(name)));
        // columnOf() adds the test for a current row, which the name look-up does not make.
        readColumn(query, columnOf(query, index), *out);
    });
}

int32_t HostFieldByIndex(TjxHostQuery* handle, int32_t index, TjxPluginVariant* out)
{
    return status([&] {
        TjxHostQuery& query = usableQuery(handle);
        if (!out)
            fail(QStringLiteral("No value was given."));
        readColumn(query, columnOf(query, index), *out);
    });
}

uint8_t HostEof(TjxHostQuery* handle)
{
    // live() and not usableQuery(): a query whose transaction was freed still answers, with the 1
    // that dropStatement() left. A failure gives 1 too, so a loop that reads until eof ends.
    return guarded<uint8_t>(1, [&] { return uint8_t(live(state().queries, handle, "query")->eof ? 1 : 0); });
}

int32_t HostNext(TjxHostQuery* handle)
{
    return status([&] {
        TjxHostQuery& query = usableQuery(handle);
        // Moving on past the last row does nothing and succeeds.
        if (query.eof || !query.statement)
            return;
        // When the fetch throws, eof keeps its value, so a reading loop has to look at the status
        // as well.
        serverCall(*query.transaction, [&] { query.eof = !query.statement->fetch(); });
    });
}

const char* HostLastError()
{
    // The pointer lasts until the next failure on the calling thread replaces the text.
    QByteArray& last = lastError();
    if (last.isNull())
        last = QByteArray("");
    return last.constData();
}

int32_t HostFreeQuery(TjxHostQuery* handle)
{
    return status([&] {
        // live() alone, so a query can be freed after its transaction or its database connection
        // is gone.
        TjxHostQuery* query = live(state().queries, handle, "query");
        // Otherwise HostFreeTransaction would later go through a deleted query.
        if (query->transaction)
            query->transaction->queries.erase(query);
        dropStatement(*query);
        forget(state().queries, query);
        delete query;
    });
}

int32_t HostCloseQuery(TjxHostQuery* handle)
{
    return status([&] {
        TjxHostQuery& query = usableQuery(handle);
        // Only the cursor goes: text, preparation and parameters stay, so HostExecute can run the
        // query again without preparing.
        if (query.statement && query.statement->isOpen())
            query.statement->close();
        query.eof = true;
    });
}

TjxHostHolder* HostAddHolder(int32_t id, const TjxPluginHolderCalls* calls)
{
    return guarded<TjxHostHolder*>(nullptr, [&] {
        // Being registered is enough; the database need not be connected.
        model::TjxDatabase& found = database(id);
        // Refused here, although PluginHolder itself takes a missing LetGo as consent.
        if (!calls || !calls->LetGo)
            fail(QStringLiteral("A holder needs the call that asks it to let the database go."));
        auto holder = std::make_unique<TjxHostHolder>(found.id(), *calls);
        remember(state().holders, holder.get());
        return holder.release();
    });
}

int32_t HostRemoveHolder(TjxHostHolder* handle)
{
    return status([&] {
        TjxHostHolder* holder = live(state().holders, handle, "holder");
        // Forgotten before letDatabaseGo(), which may call the plug-in's HoldWork: a second
        // removal from there is refused as not live.
        forget(state().holders, holder);
        holder->letDatabaseGo();
        // It may be removed from inside its own LetGo, which the round is still calling: it is
        // kept until no LetGo runs.
        std::vector<std::unique_ptr<TjxHostHolder>>& retired = state().retiredHolders;
        // The list takes ownership of the holder, which is off the database by now.
        retired.emplace_back(holder);
        // Empties the whole list, including holders kept back by earlier removals: those wait here
        // for the next removal made outside a LetGo.
        if (!PluginHolder::letGoInProgress())
            retired.clear();
    });
}

int32_t HostErrorBox(const char* message)
{
    return status([&] {
        // Without a hook the message goes to the log.
        if (state().hooks.errorBox)
            state().hooks.errorBox(text(message));
        else
            qWarning().noquote() << text(message);
    });
}

int32_t HostInfoBox(const char* message)
{
    return status([&] {
        if (state().hooks.infoBox)
            state().hooks.infoBox(text(message));
        else
            qInfo().noquote() << text(message);
    });
}

} // namespace

void setPluginHostHooks(PluginHostHooks hooks)
{
    // Replaces all hooks at once. Without a message hook the text is logged; without the connect
    // hook HostConnect fails for a database not yet connected.
    state().hooks = std::move(hooks);
}

TjxPluginEnvironment HostPluginEnvironment(void* application)
{
    // Zero-initialised, so a member not assigned below is null.
    TjxPluginEnvironment environment{};
    environment.Application = application;
    environment.HostDatabaseCount = &HostDatabaseCount;
    environment.HostDatabaseAlias = &HostDatabaseAlias;
    environment.HostDatabaseFile = &HostDatabaseFile;
    environment.HostIsConnected = &HostIsConnected;
    environment.HostFormatName = &HostFormatName;
    environment.HostConnect = &HostConnect;
    environment.HostTableList = &HostTableList;
    environment.HostListItem = &HostListItem;
    environment.HostFreeTableList = &HostFreeTableList;
    environment.HostFieldList = &HostFieldList;
    environment.HostFieldInfo = &HostFieldInfo;
    environment.HostFreeFieldList = &HostFreeFieldList;
    environment.HostNewTransaction = &HostNewTransaction;
    environment.HostStartTransaction = &HostStartTransaction;
    environment.HostCommit = &HostCommit;
    environment.HostRollback = &HostRollback;
    environment.HostFreeTransaction = &HostFreeTransaction;
    environment.HostNewQuery = &HostNewQuery;
    environment.HostSetSQL = &HostSetSQL;
    environment.HostPrepare = &HostPrepare;
    environment.HostExecute = &HostExecute;
    environment.HostSetParamCheck = &HostSetParamCheck;
    environment.HostSetParam = &HostSetParam;
    environment.HostSetTypedParam = &HostSetTypedParam;
    environment.HostFieldByName = &HostFieldByName;
    environment.HostFieldByIndex = &HostFieldByIndex;
    environment.HostEof = &HostEof;
    environment.HostNext = &HostNext;
    environment.HostFreeText = &HostFreeText;
    environment.HostLastError = &HostLastError;
    environment.HostFreeQuery = &HostFreeQuery;
    environment.HostCloseQuery = &HostCloseQuery;
    environment.HostErrorBox = &HostErrorBox;
    environment.HostInfoBox = &HostInfoBox;
    environment.HostNewBackgroundTransaction = &HostNewBackgroundTransaction;
    environment.HostCancelTransaction = &HostCancelTransaction;
    environment.HostAddHolder = &HostAddHolder;
    environment.HostRemoveHolder = &HostRemoveHolder;
    return environment;
}

int OpenPluginHandleCount()
{
    HostState& host = state();
    // Threads with background transactions may change the sets meanwhile.
    const std::lock_guard lock(host.handlesMutex);
    // Retired holders are not counted: they left the set when they were removed.
    return int(host.tableLists.size() + host.fieldLists.size() + host.transactions.size() + host.queries.size()
               + host.texts.size() + host.holders.size());
}

} // namespace shell
