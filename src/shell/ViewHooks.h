#pragma once
// The SQL editor turns a query into a new view: the editor layer that builds views registers
// the hook at start-up; while it is empty the command that would call it is disabled with a
// tooltip. UI thread only.
#include <QString>
#include <QStringList>
#include <functional>

namespace model {
class TjxDatabase;
}

namespace shell {

// Opens a new view editor on a view over the query: its result column names and select text.
using ViewFromQueryHook =
    std::function<void(model::TjxDatabase* database, const QStringList& columnNames, const QString& selectText)>;

inline ViewFromQueryHook& viewFromQueryHook()
{
    static ViewFromQueryHook hook;
    return hook;
}

} // namespace shell
