#pragma once
// Two crossings between windows of sibling layers that only the procedure editor and its
// neighbours know: the SQL editor turns a query's result columns into a new selectable
// procedure, and the procedure editor hands a procedure to the debugger. The layer that
// provides each registers it at start-up; while a hook is empty the command that would call it
// is disabled with a tooltip. UI thread only.
#include <QList>
#include <QString>
#include <functional>

namespace model {
class TjxDatabase;
}

namespace shell {

// A result column of a query as the SQL editor's statement describes it.
struct ResultColumnType {
    QString name;
    int sqlType = 0; // the null flag may be set
    int length = 0;
    int scale = 0;
    int subType = 0;
};

// Opens a new procedure editor on a procedure that selects the query's rows.
using ProcedureFromQueryHook =
    std::function<void(model::TjxDatabase* database, const QList<ResultColumnType>& columns, const QString& selectText)>;
// Opens the debugger on a procedure: its whole CREATE text and its name.
using DebugProcedureHook =
    std::function<void(model::TjxDatabase* database, const QString& procedureName, const QString& fullText)>;

inline ProcedureFromQueryHook& procedureFromQueryHook()
{
    static ProcedureFromQueryHook hook;
    return hook;
}

inline DebugProcedureHook& debugProcedureHook()
{
    static DebugProcedureHook hook;
    return hook;
}

} // namespace shell
