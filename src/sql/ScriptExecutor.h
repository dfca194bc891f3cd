#pragma once
// Runs an SQL script statement by statement on the attachment of a session: ordinary statements
// go to the server as written, the client-side commands (CONNECT, CREATE and DROP DATABASE, SET
// AUTODDL, SET NAMES, SET SQL DIALECT, DESCRIBE, COMMIT, ROLLBACK) are carried out here, and
// replace, close or drop the session's attachment. What happens is told to a ScriptReporter.
// run() blocks: the window runs it as a session job of a background connection (ScriptRunner),
// whose stop cancels the current statement and leaves the run stopped with its transaction
// open, until the owner commits or rolls back what ran and lets the attachment go.
#include "ScriptScanner.h"
#include "model/BackgroundSession.h"
#include "model/ConnectionSettings.h"

#include <QList>
#include <memory>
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
    // What a query gave: its row count, or its rows when they are asked for, in pieces.
    virtual void output(const ScriptStatement& statement, const QString& text)
    {
        Q_UNUSED(statement);
        Q_UNUSED(text);
    }
    // DROP DATABASE of the chosen registered database, on the worker: true once the user has
    // agreed and the program's own connections to it are closed, so that the drop can go on.
    virtual bool releaseDatabaseForDrop(const QString& connectionString)
    {
        Q_UNUSED(connectionString);
        return false;
    }
};

// What a run starts with. AUTODDL, the dialect and the character set then follow the script's
// own SET commands, and the next run starts from these values again.
struct ScriptOptions {
    bool autoDdl = true;
    // Nothing is committed during a run; a run that ends by an abort is rolled back.
    bool rollbackOnAbort = false;
    // The dialect of a CREATE DATABASE (SET SQL DIALECT), 3 as the server's own script tool.
    int dialect = 3;
    // SET NAMES: the character set of the next CONNECT.
    QString characterSet;
    // A query's rows are written out as a table, not only counted.
    bool showRows = false;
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

    // A fresh run over the source; a stopped run is ended first, its uncommitted work rolled
    // back. On the thread of the session the stopped run used.
    void start(std::unique_ptr<ScriptSource> source, qint64 chunkSize = ScriptScanner::DefaultChunkSize);
    // Runs or resumes until the end of the script, a stop or an abort, on the session's thread;
    // a resumed run goes on with the session the stopped one left. The session's stop request
    // cancels the current statement and stops the run with its transaction still open.
    Outcome run(model::BackgroundSession& session);
    // The same on a session of the executor's own, on the calling thread.
    Outcome run();
    // Any thread, for run() without a session: the run stops after the current statement,
    // which is cancelled.
    void requestStop();

    // Ends a stopped run: commits or rolls back what ran since the last commit and closes the
    // attachment, so that nothing holds the database. False, with a notice, when the commit
    // failed (the work is then rolled back). On the stopped run's thread.
    bool endStoppedRun(bool commit);
    // Whether the stopped run changed anything since its last commit, and where it stopped.
    bool hasUncommittedWork() const { return m_uncommitted; }
    QString stopDescription() const { return m_stopDescription; }

    State state() const { return m_state; }
    const QList<ScriptStatement>& statements() const { return m_statements; }
    // Failed statements and scan warnings of the current run.
    int problems() const { return m_problems; }

private:
    struct AbortRun {};

    void execute(const ScriptStatement& statement, const ScannedStatement& scanned, bool ddl);
    void executeClientSide(const ScriptStatement& statement, const QString& text);
    void executeOnServer(const ScriptStatement& statement, const QString& text, bool query, bool ddl);
    void runQuery(const ScriptStatement& statement, const QString& text);
    // The server's error with its line and column told in the script's own lines.
    QString scriptPositions(const QString& text, const QString& message) const;
    void stopAt(const ScriptStatement* cancelled);
    void autoCommit(const ScriptStatement& statement);
    void fail(const ScriptStatement& statement, const QString& message);
    void connectTo(const ScriptStatement& statement, const QString& text);
    void createDatabase(const ScriptStatement& statement, const QString& text);
    void dropDatabase(const ScriptStatement& statement);
    fb::Attachment* attachment() const { return m_session->attachment(); }
    fb::Transaction* currentTransaction() const { return m_session->transaction(); }
    fb::Transaction& transaction();
    void endTransaction(bool commit);
    void finishRun();

    ScriptReporter& m_reporter;
    ScriptOptions m_options;
    // The settings of the current run, which the script's SET commands change.
    ScriptOptions m_run;
    bool m_uncommitted = false;
    QString m_stopDescription;
    // Where the text of the statement that runs or ran last begins (the line and column the
    // server's positions count from), and the line of its first word.
    qint64 m_textLine = 1;
    qint64 m_textColumn = 1;
    qint64 m_statementLine = 0;
    std::optional<model::ConnectionSettings> m_connection;
    std::unique_ptr<ScriptScanner> m_scanner;
    QList<ScriptStatement> m_statements;
    QStringList m_viewNames;
    State m_state = State::Idle;
    int m_problems = 0;
    model::BackgroundSession m_ownSession;
    // The session of the current or stopped run.
    model::BackgroundSession* m_session = &m_ownSession;
};

} // namespace sql
