#pragma once
// Runs a script as session jobs of a background connection of its own, whose attachment is a
// chosen registration's database or follows the script's CONNECT, CREATE DATABASE and DROP
// DATABASE. What the run tells waits in a report the owner takes in batches (reported() wakes it
// once per batch, never once per statement), so that a run of a million statements costs the
// owner's thread what it shows; the end, a stop and a DROP DATABASE question come as queued
// signals, after everything reported before them. Stop cancels the current statement and stops
// the run with its transaction open; the owner then says whether what ran is committed or rolled
// back, and the attachment goes. Owner thread only, except that the worker emits the signals.
#include "ScriptExecutor.h"
#include "kito/Result.h"
#include "model/BackgroundConnection.h"

#include <QObject>
#include <atomic>
#include <memory>

namespace sql {

// A failure, a warning of the scan or a notice of the run, for the owner's list of messages.
struct ScriptRunMessage {
    enum Kind { Failure, Warning, Notice };
    Kind kind = Notice;
    // Passwords masked.
    QString message;
    // Where in the script it belongs (a statement's text, or a warning's place); -1 for none.
    qint64 startPos = -1;
    qint64 endPos = -1;
    // The script line it concerns (a statement's first word); 0 for none.
    qint64 line = 0;
};

// What a run told since the owner last took its report.
struct ScriptRunReport {
    // Lines for the results, oldest first: statements as sent (passwords masked), what queries
    // gave, the messages. `droppedResults` lines went before them, beyond the results' bound.
    QStringList results;
    qint64 droppedResults = 0;
    QList<ScriptRunMessage> messages;
    // Statements begun since the run started, and the last of them.
    qint64 statements = 0;
    ScriptStatement current;
};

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
    // The results lines a report holds at most, the oldest going first; 0 keeps every line (the
    // results go to a file). For the next run.
    void setResultsBound(qsizetype lines);
    // Everything told since the last call; afterwards reported() wakes the owner again.
    ScriptRunReport takeReport();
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
    // While held the run starts no further statement (a COMMIT among them): the owner asks a
    // question about it meanwhile. A run started while held starts none until let go. stop()
    // lets go of it, and answers no to a question the run waits for.
    void hold(bool held);
    // The answer to stopped(): commit or roll back what ran since the last commit, then close
    // the attachment; runEnded() follows.
    void endStoppedRun(bool commit);
    // The answer to dropDatabaseRequested: true once the database's connections are closed.
    void answerDropDatabase(bool released);
    // The answer to scriptDatabaseRequested: true runs the script in the database it names.
    void answerScriptDatabase(bool useScriptDatabase);

    // From the start until runEnded(), the time a stopped run waits for its answer included.
    bool isRunning() const { return m_running; }

signals:
    // Something waits in takeReport(): emitted once until the owner takes it.
    void reported();
    // The run stopped where the description says; uncommitted tells whether it changed
    // anything since its last commit. The owner answers with endStoppedRun().
    void stopped(const QString& description, bool uncommitted);
    // DROP DATABASE of the chosen registered database: the worker waits for answerDropDatabase.
    void dropDatabaseRequested(const QString& connectionString);
    // The script names a database of its own (the statement, its passwords masked) while a
    // registered database is chosen: the worker waits for answerScriptDatabase. `before` says
    // what becomes of the statements before it when the answer is its own database.
    void scriptDatabaseRequested(const QString& statement, const QString& chosenConnectionString, const QString& before);
    void runEnded(sql::ScriptRunner::Outcome outcome, int problems);

private:
    class Reporter;
    // Queues a fresh run over the source.
    void launch(std::shared_ptr<ScriptSource> source);
    void jobEnded(quint64 job, const QVariant& result, const QString& error);

    std::unique_ptr<Reporter> m_reporter;
    ScriptExecutor m_executor;
    bool m_running = false;
    qsizetype m_resultsBound = 0;
    // Stop was asked for the running script; its job then answers stopped(), and the job
    // that ends the stopped run is not to be cancelled.
    bool m_stopAsked = false;
    // Held by the owner (hold()), for this run and one started meanwhile.
    bool m_held = false;
    // stopped() was told and endStoppedRun() has not come yet.
    bool m_awaitingAnswer = false;
    quint64 m_job = 0;
    // Last: its jobs use the executor and the reporter, so it goes first.
    std::unique_ptr<model::BackgroundConnection> m_connection;
};

} // namespace sql
