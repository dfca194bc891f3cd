#pragma once
// Runs an SQL script statement by statement on an attachment of its own: ordinary statements go
// to the server as written, the client-side commands (CONNECT, CREATE and DROP DATABASE, SET
// AUTODDL, SET NAMES, SET SQL DIALECT, DESCRIBE, COMMIT, ROLLBACK) are carried out here. What
// happens is told to a ScriptReporter. run() blocks: the caller runs it off the UI thread
// (ScriptRunner); requestStop() may come from any thread and also cancels a running statement.
#include "ScriptScanner.h"
#include "model/ConnectionSettings.h"

#include <QList>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

namespace sql {

class ScriptReporter {
public:
    virtual ~ScriptReporter() = default;
    // Before a statement runs, with its text as written.
    virtual void beforeStatement(const ScriptStatement& statement, const QString& text) = 0;
    virtual void afterStatement(const ScriptStatement& statement) = 0;
    // A statement failed; answering true ends the run (abort on error).
    virtual bool statementFailed(const ScriptStatement& statement, const QString& message) = 0;
    // A scan warning (wrong SET TERM, unterminated literal, missing last terminator).
    virtual void warning(const ScriptWarning& warning) = 0;
    // A notice of the run itself: the rollback after an abort.
    virtual void notice(const QString& message) = 0;
    // DROP DATABASE of the chosen registered database, on the worker: true once the user has
    // agreed and the program's own connections to it are closed, so that the drop can go on.
    virtual bool releaseDatabaseForDrop(const QString& connectionString)
    {
        Q_UNUSED(connectionString);
        return false;
    }
};

struct ScriptOptions {
    bool autoDdl = true;
    // Nothing is committed during a run; a run that ends by an abort is rolled back.
    bool rollbackOnAbort = false;
    // The dialect of a CREATE DATABASE (SET SQL DIALECT).
    int dialect = 1;
    // SET NAMES: the character set of the next CONNECT.
    QString characterSet;
};

class ScriptExecutor {
public:
    enum class State { Idle, Stopped, Running };
    enum class Outcome { Finished, Stopped, Aborted };

    explicit ScriptExecutor(ScriptReporter& reporter);
    ~ScriptExecutor();
    ScriptExecutor(const ScriptExecutor&) = delete;
    ScriptExecutor& operator=(const ScriptExecutor&) = delete;

    // A registered database to run on: each fresh run attaches to it, and the script's CONNECT
    // and CREATE DATABASE are passed over. Without one, the script connects itself.
    void setConnection(std::optional<model::ConnectionSettings> settings) { m_connection = std::move(settings); }
    ScriptOptions& options() { return m_options; }

    // A fresh run over the source; a stopped run is dropped (its transaction committed).
    void start(std::unique_ptr<ScriptSource> source, qint64 chunkSize = ScriptScanner::DefaultChunkSize);
    // Runs or resumes until the end of the script, a stop or an abort.
    Outcome run();
    // Any thread: the run stops after the current statement, which is cancelled.
    void requestStop();

    State state() const { return m_state; }
    const QList<ScriptStatement>& statements() const { return m_statements; }
    // Failed statements and scan warnings of the current run.
    int problems() const { return m_problems; }

private:
    struct AbortRun {};

    void execute(const ScriptStatement& statement, const ScannedStatement& scanned);
    void executeClientSide(const ScriptStatement& statement, const QString& text);
    void executeOnServer(const ScriptStatement& statement, const QString& text, bool query);
    void autoCommit(const ScriptStatement& statement, bool retaining);
    void fail(const ScriptStatement& statement, const QString& message);
    void connectTo(const ScriptStatement& statement, const QString& text);
    void createDatabase(const ScriptStatement& statement, const QString& text);
    void dropDatabase(const ScriptStatement& statement);
    void adopt(std::unique_ptr<fb::Attachment> attachment);
    fb::Transaction& transaction();
    void endTransaction(bool commit);
    void closeAttachment();
    void setExecuting(bool executing);
    void finishRun();

    ScriptReporter& m_reporter;
    ScriptOptions m_options;
    std::optional<model::ConnectionSettings> m_connection;
    std::unique_ptr<ScriptScanner> m_scanner;
    std::unique_ptr<fb::Attachment> m_attachment;
    std::unique_ptr<fb::Transaction> m_transaction;
    QList<ScriptStatement> m_statements;
    QStringList m_viewNames;
    State m_state = State::Idle;
    int m_problems = 0;
    std::atomic<bool> m_stop{false};
    // Guards m_attachment's cancel against its replacement while a statement runs.
    std::mutex m_cancelMutex;
    bool m_executing = false;
    bool m_cancelRaised = false;
};

} // namespace sql
