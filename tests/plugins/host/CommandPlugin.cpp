// A command plug-in for the tests: it lists the tables and columns of the calling database,
// runs a query with typed parameters and reports what it saw, checking the failures too.
#include "TestPluginReport.h"

#include <cinttypes>
#include <cstring>
#include <string>

namespace {

// Exercises the host's plug-in entries from inside a loaded library and writes each outcome as a
// report line that starts with a keyword. A run first reports the context and the answers for an
// unknown database id, then, if a database was passed, lists its tables and the columns of ITEMS
// and runs queries in one transaction. Results go into the report instead of stopping the run, so
// the reader of the report decides what is right.
int runs = 0; // starts again at 0 whenever the library is loaded afresh

// The prefix records which variant type the host chose, so the same number as 32 or 64 bits reads
// differently in the report. A type not handled here gives a question mark.
std::string valueText(const TjxPluginVariant& value)
{
    switch (value.Type) {
    case ORV_VARIANT_NULL: return "null";
    case ORV_VARIANT_INT32: return "i32:" + std::to_string(value.Value.AsInt32);
    case ORV_VARIANT_INT64: return "i64:" + std::to_string(value.Value.AsInt64);
    case ORV_VARIANT_DOUBLE: return "dbl:" + std::to_string(value.Value.AsDouble);
    case ORV_VARIANT_DATETIME: return "dt:" + std::to_string(value.Value.AsDateTime);
    // The length comes from the variant, so the text needs no terminator and may contain zero
    // bytes.
    case ORV_VARIANT_TEXT: return "txt:" + std::string(value.Value.AsText, value.TextLength);
    case ORV_VARIANT_BOOLEAN: return std::string("bool:") + (value.Value.AsBoolean ? "1" : "0");
    }
    return "?";
}

void listTables(const TjxPluginEnvironment& env, int32_t id)
{
    // Starts at -1 so that a count the host never wrote shows up in the report; the loop then does
    // not run.
    int32_t count = -1;
    TjxHostTableList* tables = env.HostTableList(id, &count);
    std::string names;
    for (int32_t i = 0; i < count; ++i) {
        TjxPluginListItem item{};
        if (env.HostListItem(tables, i, &item) == ORV_HOST_OK)
            names += std::string(i ? "," : "") + item.Name;
    }
    reportLine("tables %d %s", count, names.c_str());
    env.HostFreeTableList(tables);

    TjxHostFieldList* fields = env.HostFieldList(id, "ITEMS", &count);
    std::string columns;
    for (int32_t i = 0; i < count; ++i) {
        TjxPluginFieldInfo info{};
        // An entry reads name:type number:type text, with :notnull added for a column that refuses
        // nulls.
        if (env.HostFieldInfo(fields, i, &info) == ORV_HOST_OK)
            columns += std::string(i ? "," : "") + info.Name + ":" + std::to_string(info.FieldType) + ":"
                       + info.TypeText + (info.NotNull ? ":notnull" : "");
    }
    reportLine("fields %d %s", count, columns.c_str());
    env.HostFreeFieldList(fields);
}

void runQueries(const TjxPluginEnvironment& env, int32_t id)
{
    TjxHostTransaction* transaction = env.HostNewTransaction(id, "isc_tpb_concurrency\nisc_tpb_nowait");
    TjxHostQuery* query = env.HostNewQuery(id, transaction);

    env.HostSetSQL(query, "INSERT INTO ITEMS (ID, NAME, FLAG) VALUES (?, ?, ?)");
    TjxPluginVariant id64{};
    id64.Type = ORV_VARIANT_INT64;
    // 1099511627776 does not fit into 32 bits, so a host that shortens the value is found out when
    // the row is read back.
    id64.Value.AsInt64 = int64_t(1) << 40;
    TjxPluginVariant name{};
    name.Type = ORV_VARIANT_TEXT;
    name.Value.AsText = "big";
    name.TextLength = 3;
    TjxPluginVariant flag{};
    flag.Type = ORV_VARIANT_INT32;
    flag.Value.AsInt32 = 1;
    const int inserted = env.HostSetTypedParam(query, 0, 16, &id64) | env.HostSetTypedParam(query, 1, 37, &name)
                         | env.HostSetTypedParam(query, 2, 23, &flag) | env.HostExecute(query);
    reportLine("insert %d %s", inserted, env.HostLastError());

    // The same query handle takes a new statement, and the key is bound again for it. It runs in
    // the transaction of the insert, so it sees the row before any commit.
    env.HostSetSQL(query, "SELECT ID, NAME, FLAG FROM ITEMS WHERE ID = ?");
    env.HostSetTypedParam(query, 0, 16, &id64);
    const int selected = env.HostExecute(query);
    std::string row;
    // A failed select skips the loop and is reported with an empty row. HostNext at the end of the
    // body is what lets the loop reach the end of the data.
    while (selected == ORV_HOST_OK && !env.HostEof(query)) {
        TjxPluginVariant value{};
        env.HostFieldByName(query, "ID", &value);
        row += valueText(value);
        env.HostFieldByIndex(query, 1, &value);
        row += " " + valueText(value);
        env.HostFieldByIndex(query, 2, &value);
        row += " " + valueText(value);
        env.HostNext(query);
    }
    reportLine("select %d %s", selected, row.c_str());

    TjxPluginVariant value{};
    reportLine("nocolumn %d", env.HostFieldByName(query, "MISSING", &value));

    // Misspelled on purpose, to see that a failure gives both a result code and a message.
    env.HostSetSQL(query, "SELEC nothing");
    const int bad = env.HostExecute(query);
    reportLine("bad %d %s", bad, std::strlen(env.HostLastError()) > 0 ? "message" : "nomessage");
    reportLine("lasterror %s", env.HostLastError());

    // The failed statement does not stop the commit, which is what makes the inserted row
    // permanent. The query is freed before the transaction it was created with.
    env.HostCommit(transaction);
    env.HostFreeQuery(query);
    env.HostFreeTransaction(transaction);
    // Handles already freed are refused, not used.
    reportLine("freedquery %d", env.HostFreeQuery(query));
}

} // namespace

ORV_PLUGIN_EXPORT void get_plugin_info(TjxPluginInfo* info)
{
#ifdef ORVTEST_SECOND
    info->Name = "Second Command";
    info->MenuCaption = "&Second Command";
    // Set only in the second plug-in; the first leaves the field as the host filled it. A library
    // that stays loaded keeps its run counter, so its second run reports 2.
    info->UnloadAfterRun = 0;
#else
    info->Name = "Test Command";
    info->MenuCaption = "&Test Command";
#endif
    info->Description = "Lists tables and runs queries";
}

ORV_PLUGIN_EXPORT void plugin_execute(TjxPluginContext* context, TjxPluginEnvironment env)
{
    ++runs;
    reportLine("run %d", runs);
    // The brackets make an empty object name visible, and a context without a registration is
    // reported as (none).
    reportLine("context %d [%s] %s", context->DatabaseId, context->ObjectName,
               context->Registration ? context->Registration->Name : "(none)");
    reportLine("count %d", env.HostDatabaseCount());
    reportLine("reserved %d", env.Reserved7 == nullptr && env.Reserved32 == nullptr);
    // An unlikely start value, so the report shows whether the host sets the count for an unknown
    // database.
    int32_t count = -5;
    TjxHostTableList* unknown = env.HostTableList(999, &count);
    reportLine("unknown %d %d %d %d", unknown == nullptr, count, env.HostDatabaseAlias(999) == nullptr,
               env.HostConnect(999));
    const int32_t id = context->DatabaseId;
    // A negative id means that no database was passed, and everything below needs one.
    if (id < 0)
        return;
    reportLine("alias %s", env.HostDatabaseAlias(id));
    reportLine("connect %d", env.HostConnect(id));
    char* formatted = env.HostFormatName("lower", id);
    reportLine("format %s", formatted ? formatted : "(null)");
    const int freed = env.HostFreeText(formatted);
    // The same pointer is freed again on purpose to record the host's answer. Two separate
    // statements fix the order of the calls.
    const int freedAgain = env.HostFreeText(formatted);
    reportLine("freetext %d %d", freed, freedAgain);
    listTables(env, id);
    runQueries(env, id);
}

ORV_PLUGIN_EXPORT void plugin_options_execute(TjxPluginEnvironment env)
{
    reportLine("options %d", env.HostDatabaseCount() >= 0);
}
