#ifndef ORVTEST_INTERFACE_FROM_C_H
#define ORVTEST_INTERFACE_FROM_C_H
/* Helpers compiled as C: the layout a C compiler gives the records, and a call through an
   environment passed by value. */
#include "OrvandalePlugin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The sizes and offsets compared, in order, as each compiler sees them. */
#define ORVTEST_LAYOUT_VALUES                                                                          \
    sizeof(TjxPluginInfo), offsetof(TjxPluginInfo, EditorKinds), offsetof(TjxPluginInfo, OptionsCaption), \
        offsetof(TjxPluginInfo, UnloadAfterRun), sizeof(TjxPluginRegistration),                          \
        offsetof(TjxPluginRegistration, ImageIndex), offsetof(TjxPluginRegistration, LibraryHandle),    \
        offsetof(TjxPluginRegistration, Removed), sizeof(TjxPluginContext),                              \
        offsetof(TjxPluginContext, Registration), sizeof(TjxPluginEnvironment),                          \
        offsetof(TjxPluginEnvironment, HostFreeText), offsetof(TjxPluginEnvironment, HostLastError),     \
        offsetof(TjxPluginEnvironment, HostInfoBox), sizeof(TjxPluginListItem), sizeof(TjxPluginFieldInfo), \
        offsetof(TjxPluginFieldInfo, NotNull), offsetof(TjxPluginFieldInfo, TypeText),                   \
        sizeof(TjxPluginVariant), offsetof(TjxPluginVariant, TextLength),                                \
        offsetof(TjxPluginEnvironment, HostNewBackgroundTransaction),                                   \
        offsetof(TjxPluginEnvironment, HostRemoveHolder), sizeof(TjxPluginHolderCalls),                  \
        offsetof(TjxPluginHolderCalls, LetGo), offsetof(TjxPluginHolderCalls, HoldWork)

/* Writes up to capacity sizes and offsets; answers how many there are. */
size_t orvtest_c_layout(size_t* values, size_t capacity);
/* Checks the reserved entries are NULL, hands 2^40 to HostSetTypedParam as code 16 with the
   context's database id as the index, answers HostDatabaseCount (negative on a failed check). */
int32_t orvtest_c_call_host(TjxPluginContext* context, TjxPluginEnvironment environment);

#ifdef __cplusplus
}
#endif
#endif
