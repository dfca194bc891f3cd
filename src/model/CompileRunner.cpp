/*
 * Executes the steps of a compile sequence in one transaction and records each outcome in the step
 * itself. Both run and recompile pass through startChecked, which compares the stored definitions
 * before any step executes; begin makes the same check ahead of time and leaves m_begun for the
 * next run to use up. After a full success the written definitions are read back while the
 * transaction is still open. The caller asks prepareCommit before commit, since commit does not
 * test canCommit itself, and calls RecordCommittedSequence after it.
 */
#include "CompileRunner.h"

#include "Error.h"

#include "CatalogueSession.h"
#include "CompileErrorPosition.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"

#include <QtDebug>

namespace model {

namespace {
// The server's code for a lost or unusable connection: nothing after it can run.
constexpr int ConnectionSQLCode = -901;
} // namespace

QStringList CompileRunner::defaultTransactionParameters()
{
    // Read committed lets the definition check see what other connections have committed
    // meanwhile; nowait makes a lock conflict fail at once instead of blocking the calling thread.
    return {QStringLiteral("isc_tpb_read_committed"), QStringLiteral("isc_tpb_rec_version"),
            QStringLiteral("isc_tpb_nowait")};
}

CompileRunner::CompileRunner(fb::Attachment& attachment, TCompileSequence& sequence,
                             const QStringList& transactionParameters)
    : m_attachment(attachment), m_sequence(sequence),
      m_transaction(std::make_unique<fb::Transaction>(attachment, transactionParameters))
{
}

CompileRunner::~CompileRunner()
{
    rollback();
}

bool CompileRunner::isActive() const
{
    return m_transaction->isActive();
}

void CompileRunner::resetStates()
{
    // Attempted is left alone on purpose of the rerun: recompile counts it after this reset to
    // learn how far the earlier run got.
    for (TCompileStatement& step : m_sequence.steps())
        step.State = StepState::NotRun;
}

int CompileRunner::attemptedCount() const
{
    int count = 0;
    for (const TCompileStatement& step : m_sequence.steps())
        count += step.Attempted ? 1 : 0;
    return count;
}

bool CompileRunner::runStep(int index)
{
    TCompileStatement& step = m_sequence[index];
    step.Attempted = true;
    step.ExecutedText = step.SQLText;
    if (m_observer)
        m_observer(index, false);
    try {
        m_attachment.executeImmediate(*m_transaction, step.SQLText);
        step.State = StepState::Succeeded;
        step.ErrorMessage.clear();
        step.ErrorLine = step.ErrorColumn = -1;
    } catch (const fb::FbError& error) {
        step.State = StepState::Failed;
        step.ErrorMessage = error.message();
        // The position is read from the server's bare message, before the error callback can
        // extend that text.
        const ErrorPosition position = GetErrorPosition(step.ErrorMessage);
        step.ErrorLine = position.line;
        step.ErrorColumn = position.column;
        step.SQLCode = error.sqlCode();
        if (m_onError)
            m_onError(step);
    }
    if (m_observer)
        m_observer(index, true);
    return step.State == StepState::Succeeded;
}

// An unticked step gets its row but never runs, and reads as not run.
void CompileRunner::skipStep(int index)
{
    TCompileStatement& step = m_sequence[index];
    // Counting a skipped step as attempted lets canCommit accept it and keeps the attempted steps
    // an unbroken run from index 0, which recompile relies on.
    step.Attempted = true;
    step.State = StepState::NotRun;
    if (m_observer) {
        m_observer(index, false);
        m_observer(index, true);
    }
}

bool CompileRunner::runFrom(int first)
{
    for (int i = first; i < m_sequence.count(); ++i) {
        if (!m_sequence[i].Checked)
            skipStep(i);
        else if (!runStep(i))
            return false;
    }
    return true;
}

QString ChangedDefinitionsText(const std::vector<DefinitionKey>& keys)
{
    QStringList labels;
    for (const DefinitionKey& key : keys)
        labels << DefinitionLabel(key);
    return QStringLiteral("Another connection changed %1 after this window read it. Nothing was compiled: roll "
                          "back, then compile again to reload it or to write over it.")
        .arg(labels.join(QStringLiteral(", ")));
}

// Shows a refusal that came before any statement was sent as if the first step had run and failed,
// observer calls included, but without the error callback. An empty sequence has no step to carry
// the message, so only the caller's false remains.
void CompileRunner::failFirstStep(const QString& message)
{
    if (m_sequence.isEmpty())
        return;
    TCompileStatement& step = m_sequence[0];
    step.Attempted = true;
    step.ExecutedText = step.SQLText;
    if (m_observer)
        m_observer(0, false);
    step.State = StepState::Failed;
    step.ErrorMessage = message;
    step.ErrorLine = step.ErrorColumn = -1;
    step.SQLCode = 0;
    if (m_observer)
        m_observer(0, true);
}

bool CompileRunner::definitionsUnchanged()
{
    std::vector<DefinitionExpectation>& expectations = m_sequence.expectations();
    if (expectations.empty())
        return true;
    bool unchanged = true;
    try {
        CatalogueSession session(m_attachment, *m_transaction);
        for (DefinitionExpectation& expectation : expectations) {
            expectation.changed.reset();
            expectation.written.reset();
            if (!expectation.checked)
                continue;
            const std::optional<StoredDefinition> stored = ReadStoredDefinition(session, expectation.key);
            // An empty answer does not count as a change. The loop goes on after a difference, so
            // that the message can name each changed definition and not just the first.
            if (stored && *stored != expectation.loaded) {
                expectation.changed = *stored;
                unchanged = false;
            }
        }
        // An object written again whole inside another one that is gone (a column whose table was
        // dropped): nothing runs, and the first step says why.
        const std::optional<Recreation>& recreation = m_sequence.appliedRecreation();
        if (unchanged && recreation && recreation->needs) {
            const std::optional<StoredDefinition> needed = ReadStoredDefinition(session, *recreation->needs);
            if (needed && !needed->exists) {
                failFirstStep(recreation->needsMissing);
                return false;
            }
        }
    } catch (const fb::FbError& error) {
        failFirstStep(QStringLiteral("The stored definitions could not be read again before compiling: ")
                      + error.message());
        return false;
    }
    return unchanged;
}

void CompileRunner::readWrittenDefinitions()
{
    std::vector<DefinitionExpectation>& expectations = m_sequence.expectations();
    if (expectations.empty())
        return;
    try {
        // The session uses the compile's own transaction, so it sees the new definitions before
        // they are committed.
        CatalogueSession session(m_attachment, *m_transaction);
        for (DefinitionExpectation& expectation : expectations)
            expectation.written = ReadStoredDefinition(session, expectation.key);
    } catch (const fb::FbError& error) {
        // The editor then checks nothing at its next compile; the commit is not at stake.
        qWarning() << "compile: the written definitions could not be read:" << error.message();
        for (DefinitionExpectation& expectation : expectations)
            expectation.written.reset();
    }
}

// Starts the transaction and checks the definitions; a change fails the first step.
bool CompileRunner::startChecked()
{
    // The exchange clears m_begun whatever isActive answers, so one begin serves at most one run;
    // a second run starts over with a fresh check.
    if (std::exchange(m_begun, false) && isActive())
        return true;
    rollback();
    resetStates();
    m_transaction->start();
    if (definitionsUnchanged())
        return true;
    // When no difference was found, definitionsUnchanged has already put its own message into the
    // first step. Unlike begin, this path leaves the transaction open after a refusal.
    if (!m_sequence.changedDefinitions().empty())
        failFirstStep(ChangedDefinitionsText(m_sequence.changedDefinitions()));
    m_succeeded = false;
    return false;
}

bool CompileRunner::begin()
{
    m_begun = false;
    rollback();
    resetStates();
    m_transaction->start();
    if (!definitionsUnchanged()) {
        rollback();
        return false;
    }
    m_begun = true;
    return true;
}

bool CompileRunner::run()
{
    if (!startChecked())
        return false;
    // A failing step leaves the transaction open with the work of the steps before it; m_succeeded
    // then keeps canCommit false.
    m_succeeded = runFrom(0);
    if (m_succeeded)
        readWrittenDefinitions();
    return m_succeeded;
}

bool CompileRunner::recompile()
{
    // Without this, startChecked could go on in the transaction of an earlier begin instead of
    // rolling back.
    m_begun = false;
    if (!startChecked())
        return false;
    // With five steps and a failure at the third, this is 3: indexes 0 to 2 run again, the loop
    // passing over ordinary failures, and indexes 3 and 4 follow only when none of those failed.
    const int attempted = attemptedCount();
    bool failed = false;
    for (int i = 0; i < attempted; ++i) {
        TCompileStatement& step = m_sequence[i];
        if (!step.Checked) {
            skipStep(i);
            continue;
        }
        if (!runStep(i)) {
            failed = true;
            if (step.SQLCode == ConnectionSQLCode)
                break;
        }
    }
    m_succeeded = !failed && runFrom(attempted);
    if (m_succeeded)
        readWrittenDefinitions();
    return m_succeeded;
}

bool CompileRunner::canCommit() const
{
    if (!m_succeeded || !isActive())
        return false;
    // Ticks can change after a run, so m_succeeded alone is not enough: a skipped step ticked
    // later still reads NotRun and blocks the commit here.
    for (const TCompileStatement& step : m_sequence.steps())
        if (!step.Attempted || (step.Checked && step.State != StepState::Succeeded))
            return false;
    return !holdsUncheckedWork();
}

bool CompileRunner::holdsUncheckedWork() const
{
    if (!isActive())
        return false;
    for (const TCompileStatement& step : m_sequence.steps())
        if (!step.Checked && step.State != StepState::NotRun)
            return true;
    return false;
}

bool CompileRunner::prepareCommit()
{
    // The result of recompile can be dropped, because canCommit judges the same outcome from
    // m_succeeded and the step states.
    if (holdsUncheckedWork())
        recompile();
    return canCommit();
}

kito::Result<> CompileRunner::commit()
{
    try {
        m_transaction->commit();
        return {};
    } catch (const fb::FbError& failure) {
        // The count becomes an index: three attempted steps give 2, and none gives -1, where no
        // step can take the message.
        const int last = attemptedCount() - 1;
        if (last >= 0)
            m_sequence[last].ErrorMessage = failure.message();
        rollback();
        resetStates();
        // Set here as well because rollback returns early, before its own reset, when the failed
        // commit has left the transaction inactive.
        m_succeeded = false;
        return Error::fromFbError(failure);
    }
}

void CompileRunner::rollback()
{
    m_begun = false;
    if (!m_transaction->isActive())
        return;
    // The destructor calls this too, and an exception leaving a destructor would end the program,
    // so the database error stops here.
    try {
        m_transaction->rollback();
    } catch (const fb::FbError& failure) {
        // The transaction is gone either way; the failure only matters to the log.
        qWarning() << "compile rollback failed:" << failure.message();
    }
    m_succeeded = false;
}

kito::Result<> RecordCommittedSequence(const TCompileSequence& sequence, CompileHost& host)
{
    // The log and the change list both pick steps by their Succeeded state, so this must happen
    // before another run resets the states. The log's error is held until the changes are applied,
    // since the commit already stands.
    kito::Result<> logged = LogCompileSequence(sequence.steps(), host.ddlLog());
    for (const ModelChange& change : SequenceModelChanges(sequence.steps()))
        host.applyModelChange(change);
    return logged;
}

} // namespace model
