// A plug-in that runs the query named as its object, reads every column of every row through
// the host entries and reports the row count and a checksum through the host's information box.
#include "OrvandalePlugin.h"

#include <cstdio>

ORV_PLUGIN_EXPORT void get_plugin_info(TjxPluginInfo* info)
{
    info->Name = "Fetch";
    info->MenuCaption = "Fetch";
}

ORV_PLUGIN_EXPORT void plugin_options_execute(TjxPluginEnvironment) {}

ORV_PLUGIN_EXPORT void plugin_execute(TjxPluginContext* context, TjxPluginEnvironment env)
{
    char message[256];
    TjxHostTransaction* transaction = env.HostNewTransaction(context->DatabaseId, "isc_tpb_read\nisc_tpb_concurrency");
    TjxHostQuery* query = env.HostNewQuery(context->DatabaseId, transaction);
    if (env.HostSetSQL(query, context->ObjectName) != ORV_HOST_OK || env.HostExecute(query) != ORV_HOST_OK) {
        std::snprintf(message, sizeof message, "failed %s", env.HostLastError());
        env.HostErrorBox(message);
    } else {
        long long rows = 0;
        unsigned long long checksum = 0;
        int columns = -1;
        while (!env.HostEof(query)) {
            TjxPluginVariant value;
            for (int column = 0; columns < 0 || column < columns; ++column) {
                if (env.HostFieldByIndex(query, column, &value) != ORV_HOST_OK) {
                    columns = column;
                    break;
                }
                checksum += value.Type == ORV_VARIANT_TEXT ? value.TextLength : (unsigned long long)value.Value.AsInt64;
            }
            ++rows;
            env.HostNext(query);
        }
        std::snprintf(message, sizeof message, "%lld %llu", rows, checksum);
        env.HostInfoBox(message);
    }
    env.HostFreeQuery(query);
    env.HostCommit(transaction);
    env.HostFreeTransaction(transaction);
}
