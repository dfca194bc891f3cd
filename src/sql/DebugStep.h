#pragma once
// One server round trip of the stored-procedure debugger: what a step asks of the server and
// what comes back. RunDebugStep does it on an attachment and transaction; the debugger window
// calls it inside a job of its background connection, the tests call it directly. Open loop
// cursors stay in the keeper between steps.
#include "fb/ParameterValue.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

namespace model {
class BackgroundKeptObjects;
}

namespace sql {

struct DebugStepRequest {
    enum class Action {
        Execute,    // prepare and execute; read one row when wanted
        OpenCursor, // prepare, open and read the first row; the cursor is kept under cursorName
        FetchCursor, // next row of a kept cursor; at the end the cursor is dropped
        Rollback,   // drops every cursor and rolls back
        CommitRetaining,
    };
    Action action = Action::Execute;
    QString sql;
    std::vector<fb::ParameterValue> parameters;
    bool fetchRow = false;
    // A SELECT ... INTO: a second row is the server's "multiple rows in singleton select".
    bool singleton = false;
    QString cursorName;
    // For each row column read into an integer or NUMERIC variable, that variable's cast type
    // (empty for the other columns): a FLOAT or DOUBLE PRECISION value read there is converted
    // by the server, with its rounding and its range, as the procedure itself stores it.
    std::vector<QString> exactOutputTypes;
};

struct DebugStepResult {
    bool ok = true;
    bool rowFetched = false;
    std::vector<fb::ParameterValue> row;
    QString plan;
    qint64 milliseconds = 0;
    int sqlCode = 0;
    QString error;
};

// Never throws for a database error (it comes back in the result); a stop request between
// server calls ends with the error "Stopped".
DebugStepResult RunDebugStep(fb::Attachment& attachment, fb::Transaction& transaction,
                             model::BackgroundKeptObjects& cursors, const DebugStepRequest& request);

} // namespace sql
