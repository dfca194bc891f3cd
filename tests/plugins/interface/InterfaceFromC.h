#ifndef ORVTEST_INTERFACE_FROM_C_H
#define ORVTEST_INTERFACE_FROM_C_H
/* Helpers compiled as C: the layout a C compiler gives the records, and a call through an
   environment passed by value. */
#include "OrvandalePlugin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Writes up to capacity sizes and offsets; answers how many there are. */
size_t orvtest_c_layout(size_t* values, size_t capacity);
/* Checks the reserved entries are NULL, hands 2^40 to HostSetTypedParam as code 16 with the
   context's database id as the index, answers HostDatabaseCount (negative on a failed check). */
int32_t orvtest_c_call_host(TjxPluginContext* context, TjxPluginEnvironment environment);

#ifdef __cplusplus
}
#endif
#endif
