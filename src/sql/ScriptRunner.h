#pragma once
// Runs a script on a worker thread of its own, with an attachment of its own (a chosen
// registration's database, or the script's CONNECT and CREATE DATABASE), and tells the owner
// through queued signals. Stop ends the run after the current statement and cancels it; a
// stopped run resumes with resume(). Owner thread only, except that the worker emits the signals.
#include "ScriptExecutor.h"
#include "kito/Result.h"

#include <QObject>
#include <QThread>
#include <QTimer>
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

    // A fresh run over a text or a file; false, or refused with the reason, when the file cannot
    // be read or a run is going on.
    bool startText(const QString& text);
    kito::Result<> startFile(const QString& path);
    // Continues a stopped run.
    bool resume();
    // Asks the run to stop; the cancel of the running statement is repeated until the worker
    // has taken it, since the server refuses one that comes between two of its calls.
    void stop();
    // The answer to dropDatabaseRequested: true once the database's connections are closed.
    void answerDropDatabase(bool released);

    bool isRunning() const { return m_thread != nullptr; }
    bool isStopped() const { return !m_thread && m_executor.state() == ScriptExecutor::State::Stopped; }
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
    void launch();

    std::unique_ptr<Reporter> m_reporter;
    ScriptExecutor m_executor;
    QThread* m_thread = nullptr;
    QTimer m_stopRepeat;
};

} // namespace sql
