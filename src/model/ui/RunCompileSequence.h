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

// The user's answer when another connection changed a definition the compile would write.
enum class ChangedDefinitionAnswer { Reload, Overwrite, Cancel };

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
    // Asks what to do about the definitions another connection changed (the text says which);
    // a message box when unset.
    std::function<ChangedDefinitionAnswer(const QString&)> askChangedDefinitions;
    // Told of the definitions another connection changed or dropped since the window read them,
    // as soon as the compile finds them, whatever the user answers: what lists them reads them
    // again.
    std::function<void(const std::vector<DefinitionKey>&)> changedElsewhere;
};

// The question asked before a compile would write over what another connection committed: the
// definitions it changed, and those it dropped.
QString ChangedDefinitionsQuestion(const std::vector<DefinitionKey>& keys,
                                   const std::vector<DefinitionKey>& dropped = {});
// Said when Reload is chosen about definitions that were dropped: the window keeps its edits.
QString DroppedReloadText(const std::vector<DefinitionKey>& dropped);
// The same question about a description written by itself ("the description of column C of
// table T"), and the answer the user gives to it: Reload, Cancel (the default) or Overwrite.
QString ChangedDescriptionQuestion(const QString& label);
ChangedDefinitionAnswer AskChangedDefinition(const QString& question);

// Before anything runs, the definitions the sequence expects are read in the compile's
// transaction; when another connection changed one the user chooses: reload (nothing runs, and
// the editor is told to read its object again), overwrite (the check is made again against what
// was read, then the compile runs) or cancel.
bool RunCompileSequence(TCompileSequence& sequence, const QString& caption, bool showDialog,
                        const CompileRunner::ErrorCallback& onError, const CompileTarget& target);

} // namespace model
