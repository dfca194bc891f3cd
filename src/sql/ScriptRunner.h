#pragma once
// Runs a script as session jobs of a background connection of its own, whose attachment is a
// chosen registration's database or follows the script's CONNECT, CREATE DATABASE and DROP
// DATABASE, and tells the owner through queued signals. Stop ends the run after the current
// statement and cancels it; a stopped run resumes with resume(). Owner thread only, except that
// the worker emits the signals.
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

    // A fresh run over a text or a file (read in a Firebird character set); false, or refused
    // with the reason, when the file cannot be read or a run is going on.
    bool startText(const QString& text);
    kito::Result<> startFile(const QString& path, const QString& charset = QStringLiteral("UTF8"));
    // Continues a stopped run.
    bool resume();
    // Asks the run to stop; the connection repeats the cancel of the running statement until
    // the server has taken it, since it refuses one that comes between two of its calls.
    void stop();
    // The answer to dropDatabaseRequested: true once the database's connections are closed.
    void answerDropDatabase(bool released);

    bool isRunning() const { return m_running; }
    bool isStopped() const { return !m_running && m_executor.state() == ScriptExecutor::State::Stopped; }
    const QList<ScriptStatement>& statements() const { return m_executor.statements(); }

signals:
    // A statement is about to run; its text has PASSWORD '...' masked.
    void statementStarted(const sql::ScriptStatement& statement, const QString& text);
    void statementFailed(const sql::ScriptStatement& statement, const QString& message);
    void warned(const QString& message, qint64 position);
    void noticed(const QString& message);
    // DROP DATABASE of the chosen registered database: the worker waits for answerDropDatabase.
    void dropDatabaseRequested(const QString& connectionString);
    void runEnded(sql::ScriptRunner::Outcome outcome, int problems);

private:
    class Reporter;
    // Queues a run: a fresh one over the source, or the stopped one resumed without.
    void launch(std::shared_ptr<ScriptSource> source);
    void jobEnded(quint64 job, const QVariant& result, const QString& error);

    std::unique_ptr<Reporter> m_reporter;
    ScriptExecutor m_executor;
    bool m_running = false;
    quint64 m_job = 0;
    // Last: its jobs use the executor and the reporter, so it goes first.
    std::unique_ptr<model::BackgroundConnection> m_connection;
};

} // namespace sql
