#pragma once
// The one entry through which editors, the explorer and tools change metadata: runs a
// compile sequence in the compile dialog (shown mode) or without it until a step fails
// (unattended mode), commits or rolls back, then logs the steps that ran and passes their
// model changes to the host. Returns true when the sequence was committed.
#include "model/CompileRunner.h"

#include <QStringList>
#include <functional>

class QWidget;

namespace model {

class CompileDialog;

struct CompileTarget {
    fb::Attachment* attachment = nullptr;
    // The metadata transaction's parameter lines.
    QStringList transactionParameters = CompileRunner::defaultTransactionParameters();
    // DDL log and model updates; none means neither happens.
    CompileHost* host = nullptr;
    QWidget* parent = nullptr;
    // Shows a failure to the user (a failed commit, a DDL log that cannot be written); a
    // message box when unset.
    std::function<void(const QString&)> report;
    // Called with the dialog before it is shown modally (tests drive it from here).
    std::function<void(CompileDialog&)> onDialogShown;
};

bool RunCompileSequence(TCompileSequence& sequence, const QString& caption, bool showDialog,
                        const CompileRunner::ErrorCallback& onError, const CompileTarget& target);

} // namespace model
