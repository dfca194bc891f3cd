/* The records as a C compiler lays them out, and calls through an environment passed by value,
   for the C++ test to compare with its own view. */
#include "InterfaceFromC.h"

size_t orvtest_c_layout(size_t* values, size_t capacity)
{
    const size_t layout[] = {ORVTEST_LAYOUT_VALUES};
    const size_t count = sizeof layout / sizeof layout[0];
    for (size_t i = 0; i < count && i < capacity; ++i)
        values[i] = layout[i];
    return count;
}

int32_t orvtest_c_call_host(TjxPluginContext* context, TjxPluginEnvironment environment)
{
    /* What a C plug-in does: read the context, call entries of the copy it received. */
    TjxPluginVariant value;
    value.Type = ORV_VARIANT_INT64;
    value.Reserved1 = 0;
    value.Value.AsInt64 = (int64_t)1 << 40;
    value.TextLength = 0;
    if (environment.Reserved7 != NULL || environment.Reserved32 != NULL)
        return -1;
    if (environment.HostSetTypedParam(NULL, context->DatabaseId, 16, &value) != ORV_HOST_OK)
        return -2;
    return environment.HostDatabaseCount();
}
