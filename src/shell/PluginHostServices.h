#pragma once
// The services the host hands to plug-ins: the registered databases (named by registration id,
// never by list position), connecting, name lists of tables and columns, transactions and
// queries on a database's main connection or on a plug-in's own connection (background), the
// plug-in's windows as holders of a database, and the host's message boxes. Every entry catches
// whatever fails inside it: an entry without a result answers a status, one answering a handle
// or a text answers null, and HostLastError keeps the message of the calling thread. Handles are
// checked against the host's live ones, so a freed or foreign handle is refused instead of used.
// UI thread only, but for the entries on a background transaction and its queries (the thread
// that uses it) and HostCancelTransaction (any thread).
#include "OrvandalePlugin.h"

#include <QString>

#include <functional>

namespace model {
class TjxDatabase;
}

namespace shell {

// What the windows provide; without a hook the entry fails (connect) or logs (boxes).
struct PluginHostHooks {
    // Connects the registration as the explorer does; true when it is connected at once.
    std::function<bool(model::TjxDatabase& database)> connect;
    std::function<void(const QString& text)> errorBox;
    std::function<void(const QString& text)> infoBox;
};

void setPluginHostHooks(PluginHostHooks hooks);

// Entries 1-40 filled (7 and 32 left null) behind the given main window.
TjxPluginEnvironment HostPluginEnvironment(void* application);

// Handles handed out and not yet freed (lists, transactions, queries, texts, holders).
int OpenPluginHandleCount();

} // namespace shell
