#pragma once
// Runs a compile sequence in one transaction of its own on a database's attachment: first it
// reads the definitions the sequence expects unchanged (what its editor loaded), and runs
// nothing when another connection changed one; then steps in order, stopping at the first failure; a recompile rolls back and runs the ticked steps
// again and then the steps not reached yet. An unticked step never runs. Commit is allowed
// only when every step has been reached, every ticked step succeeded and the transaction
// holds nothing of a step unticked after it ran. A step's database error is kept in the step and
// never escapes; other exceptions pass through. Used on the UI thread only.
#include "kito/Result.h"
#include "CompileHost.h"
#include "TCompileSequence.h"

#include "fb/Transaction.h"

#include <functional>
#include <memory>

namespace fb {
class Attachment;
}

namespace model {

class CompileRunner {
public:
    // Called after a step's error fields are set; may extend its ErrorMessage.
    using ErrorCallback = std::function<void(TCompileStatement&)>;
    // Called before (finished = false) and after (finished = true) each step runs.
    using StepObserver = std::function<void(int index, bool finished)>;

    static QStringList defaultTransactionParameters();

    CompileRunner(fb::Attachment& attachment, TCompileSequence& sequence,
                  const QStringList& transactionParameters = defaultTransactionParameters());
    ~CompileRunner();
    CompileRunner(const CompileRunner&) = delete;
    CompileRunner& operator=(const CompileRunner&) = delete;

    void setErrorCallback(ErrorCallback callback) { m_onError = std::move(callback); }
    void setStepObserver(StepObserver observer) { m_observer = std::move(observer); }

    TCompileSequence& sequence() { return m_sequence; }
    // Starts the transaction and reads the expected definitions in it; false, with the
    // transaction rolled back and the sequence's expectations telling what changed, when another
    // connection changed one. A run right after a begin that answered true goes on in its
    // transaction.
    bool begin();
    // Starts the transaction and runs the steps from the first until one fails. A definition
    // changed meanwhile fails the first step with a text naming it.
    bool run();
    // Rolls back, starts again, reruns the attempted ticked steps (all of them, unless an
    // error of SQL code -901 stops the loop), then, when none failed, the steps not reached.
    bool recompile();
    bool succeeded() const { return m_succeeded; }
    // Every step reached, every ticked step run successfully, no unticked step's work in the
    // open transaction.
    bool canCommit() const;
    // A step unticked after it ran still has its work in the transaction.
    bool holdsUncheckedWork() const;
    // Before a commit: when unticked work is in the transaction, runs the ticked steps again
    // without it. Answers canCommit().
    bool prepareCommit();
    // Commits. A failed commit is rolled back; its text goes to the last attempted step and
    // into the answer's error (with the server's codes), and every step counts as not run.
    kito::Result<> commit();
    // Rolls back when active; an error of the rollback is reported to the log only.
    void rollback();
    bool isActive() const;

private:
    bool startChecked();
    // Reads the expected definitions; an answer of false has marked the changed ones, or failed
    // the first step when one could not be read.
    bool definitionsUnchanged();
    void readWrittenDefinitions();
    void failFirstStep(const QString& message);
    bool runStep(int index);
    bool runFrom(int first);
    void skipStep(int index);
    void resetStates();
    int attemptedCount() const;

    fb::Attachment& m_attachment;
    TCompileSequence& m_sequence;
    std::unique_ptr<fb::Transaction> m_transaction;
    ErrorCallback m_onError;
    StepObserver m_observer;
    bool m_succeeded = false;
    // begin() has started the transaction and found the definitions unchanged.
    bool m_begun = false;
};

// The text a step fails with when another connection changed a definition the sequence writes.
QString ChangedDefinitionsText(const std::vector<DefinitionKey>& keys);

// After a successful commit: appends the steps that ran to the DDL log, then applies their
// model changes through the host. Answers the log's error when the log failed; the model
// changes are applied either way.
kito::Result<> RecordCommittedSequence(const TCompileSequence& sequence, CompileHost& host);

} // namespace model
