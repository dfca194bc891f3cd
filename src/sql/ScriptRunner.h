#pragma once
// Runs a script as session jobs of a background connection of its own, whose attachment is a
// chosen registration's database or follows the script's CONNECT, CREATE DATABASE and DROP
// DATABASE, and tells the owner through queued signals. Stop cancels the current statement and
// stops the run with its transaction open; the owner then says whether what ran is committed or
// rolled back, and the attachment goes. Owner thread only, except that the worker emits the
// signals.
#include "ScriptExecutor.h"
#include "kito/Result.h"
#include "model/BackgroundConnection.h"

#include <QObject>
#include <atomic>
#include <memory>

namespace sql {

class ScriptRunner final : public QObject {
    Q_OBJECT
public:
    enum Outcome { Finished, Stopped, Aborted };
    Q_ENUM(Outcome)

    explicit ScriptRunner(QObject* parent = nullptr);
    // Stops a running script and waits for its worker to end the statement and close.
    ~ScriptRunner() override;

    void setConnection(std::optional<model::ConnectionSettings> settings);
    // "Abort Script on Error" and "Rollback on Abort".
    void setAbortOnError(bool abort, bool rollbackOnAbort);
    // Whether a query's rows are written out, or only counted.
    void setShowRows(bool show);
    // The file the text of startText() was read from (empty when none) and its character set:
    // INPUT finds the files it names without a folder next to it, and reads them in that set.
    void setScriptFile(const QString& path, const QString& charset);

    // A fresh run over a text or a file (read in a Firebird character set); false, or refused
    // with the reason, when the file cannot be read or a run is going on.
    bool startText(const QString& text);
    kito::Result<> startFile(const QString& path, const QString& charset = QStringLiteral("UTF8"));
    // Asks the run to stop; the connection repeats the cancel of the running statement until
    // the server has taken it, since it refuses one that comes between two of its calls.
    // stopped() follows.
    void stop();
    // The answer to stopped(): commit or roll back what ran since the last commit, then close
    // the attachment; runEnded() follows.
    void endStoppedRun(bool commit);
    // The answer to dropDatabaseRequested: true once the database's connections are closed.
    void answerDropDatabase(bool released);

    // From the start until runEnded(), the time a stopped run waits for its answer included.
    bool isRunning() const { return m_running; }
    const QList<ScriptStatement>& statements() const { return m_executor.statements(); }

signals:
    // A statement is about to run; its text has PASSWORD '...' masked.
    void statementStarted(const sql::ScriptStatement& statement, const QString& text);
    void statementFailed(const sql::ScriptStatement& statement, const QString& message);
    void warned(const QString& message, qint64 position);
    void noticed(const QString& message);
    // A query's row count, or its rows, for the results.
    void outputted(const QString& text);
    // The run stopped where the description says; uncommitted tells whether it changed
    // anything since its last commit. The owner answers with endStoppedRun().
    void stopped(const QString& description, bool uncommitted);
    // DROP DATABASE of the chosen registered database: the worker waits for answerDropDatabase.
    void dropDatabaseRequested(const QString& connectionString);
    void runEnded(sql::ScriptRunner::Outcome outcome, int problems);

private:
    class Reporter;
    // Queues a fresh run over the source.
    void launch(std::shared_ptr<ScriptSource> source);
    void jobEnded(quint64 job, const QVariant& result, const QString& error);

    std::unique_ptr<Reporter> m_reporter;
    ScriptExecutor m_executor;
    bool m_running = false;
    // Stop was asked for the running script; its job then answers stopped(), and the job
    // that ends the stopped run is not to be cancelled.
    bool m_stopAsked = false;
    // stopped() was told and endStoppedRun() has not come yet.
    bool m_awaitingAnswer = false;
    quint64 m_job = 0;
    // Last: its jobs use the executor and the reporter, so it goes first.
    std::unique_ptr<model::BackgroundConnection> m_connection;
};

} // namespace sql
