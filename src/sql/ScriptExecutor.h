#pragma once
// Runs an SQL script statement by statement on the attachment of a session, as isql-fb runs it:
// ordinary statements go to the server as written, the client-side commands (CONNECT, CREATE and
// DROP DATABASE, SET AUTODDL, SET NAMES, SET SQL DIALECT, DESCRIBE, COMMIT, ROLLBACK and isql-fb's
// own commands) are carried out here, and replace, close or drop the session's attachment. Under
// AUTODDL each DDL statement runs and is committed in a transaction of its own, while the other
// statements wait in the session's transaction for COMMIT, ROLLBACK or the end of the run. What
// happens is told to a ScriptReporter.
// run() blocks: the window runs it as a session job of a background connection (ScriptRunner),
// whose stop cancels the current statement and leaves the run stopped with its transaction
// open, until the owner commits or rolls back what ran and lets the attachment go.
#include "ScriptScanner.h"
#include "model/BackgroundSession.h"
#include "model/ConnectionSettings.h"

#include <QList>
#include <memory>
#include <optional>
#include <vector>

namespace fb {
class Attachment;
class FbError;
class Statement;
class Transaction;
} // namespace fb

namespace sql {

class ScriptBulkInsert;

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
    // The script names a database of its own (its CONNECT or CREATE DATABASE, the statement's
    // text) while it runs on the chosen registered database; asked once a run, on the worker.
    // True: from this statement on it runs in its own database, as isql-fb runs it. False: it
    // stays on the chosen database, and each CONNECT and CREATE DATABASE is passed over with a
    // line in the Results. `before` says what becomes of the statements before it with True
    // (empty when none needs a database).
    virtual bool useScriptDatabase(const QString& statement, const QString& chosenConnectionString,
                                   const QString& before)
    {
        Q_UNUSED(statement);
        Q_UNUSED(chosenConnectionString);
        Q_UNUSED(before);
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
    // SET NAMES: the character set of the next CONNECT or CREATE DATABASE; without it, the set
    // the script is read in (inputCharset), or NONE for a script of plain ASCII, as isql-fb.
    QString characterSet;
    // A query's rows are written out as a table, not only counted.
    bool showRows = false;
    // isql-fb's switches: the first error ends the run and rolls back (SET BAIL); statements
    // are only prepared (SET PLANONLY); COMMIT and ROLLBACK keep the options of the last SET
    // TRANSACTION (SET KEEP_TRAN_PARAMS); a query gives at most this many rows (SET MAXROWS).
    bool bail = false;
    bool planOnly = false;
    bool keepTransactionParameters = false;
    qint64 maxRows = 0;
    // Where INPUT finds a file named without its folder (the script's own folder), and the
    // character set the script is read in, as INPUT reads its files too. Without a folder such
    // a file is refused.
    QString inputFolder;
    QString inputCharset = QStringLiteral("UTF8");
};

class ScriptExecutor {
public:
    enum class State { Idle, Stopped, Running };
    enum class Outcome { Finished, Stopped, Aborted };

    explicit ScriptExecutor(ScriptReporter& reporter);
    ~ScriptExecutor();
    ScriptExecutor(const ScriptExecutor&) = delete;
    ScriptExecutor& operator=(const ScriptExecutor&) = delete;

    // A registered database to run on: each fresh run attaches to it. A script that names its
    // own database asks the reporter which to use (useScriptDatabase). Without one, the script
    // connects itself.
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
    // The statements the current or last run began, and the last of them.
    qint64 statementCount() const { return m_statementCount; }
    const ScriptStatement& currentStatement() const { return m_current; }
    // Failed statements and scan warnings of the current run.
    int problems() const { return m_problems; }

private:
    // An error ends the run; rollback: its work since the last commit is rolled back (SET BAIL).
    struct AbortRun {
        bool rollback = false;
    };
    // QUIT and EXIT, and an error isql-fb reads no further after: the run ends here, its work
    // committed or rolled back.
    struct EndRun {
        bool commit = true;
    };
    // A script read by INPUT, and the statement that read it.
    struct Input {
        std::unique_ptr<ScriptScanner> scanner;
        QString file;
        ScriptStatement origin;
    };

    // The scanner of the script read now: the innermost INPUT file, or the script itself.
    ScriptScanner& scanner() const { return m_inputs.empty() ? *m_scanner : *m_inputs.back().scanner; }
    // The next statement of the script, through the files INPUT reads; false at its end.
    bool nextStatement(ScannedStatement& scanned);
    // A statement as the run records it: one from a file INPUT read stands where the INPUT does.
    ScriptStatement recorded(const ScriptStatement& statement) const;
    // The file INPUT reads now; empty while the script itself is read.
    QString inputFile() const { return m_inputs.empty() ? QString() : m_inputs.back().file; }
    void execute(const ScriptStatement& statement, const ScannedStatement& scanned, bool ddl);
    void executeClientSide(const ScriptStatement& statement, const QString& text);
    void executeOnServer(const ScriptStatement& statement, const QString& text, bool query, bool ddl);
    bool executePreparedInsert(const QString& text, fb::Transaction& tr, fb::Transaction& preparing);
    QString withPlainQuotes(const QString& text) const;
    // Why a statement holding a parameter marker is not run, with the marker's place in the script.
    QString markerRefusal(const QString& text) const;
    // The most bytes of a string literal the server takes in a statement's text.
    static constexpr qsizetype MaxLiteralBytes = 65535;
    bool takesLongerLiteral(const QString& literal) const;
    QString withLongerLiterals(const QString& text) const;
    // SET NAMES chose a set other than NONE.
    bool namesOwnSet() const;
    // Under AUTODDL a DDL statement runs in a transaction of its own and is committed at once.
    bool ownDdlTransaction() const;
    fb::Transaction& ddlTransaction();
    // Where statements are prepared; they run in the main transaction.
    fb::Transaction& preparingTransaction();
    void executeDdl(const QString& text);
    void prepareOnly(const ScriptStatement& statement, const QString& text);
    // Runs a prepared query and fetches every row it gives.
    void runQuery(const ScriptStatement& statement, fb::Statement& query);
    // The server's error with its line and column told in the script's own lines.
    QString scriptPositions(const QString& text, const fb::FbError& error) const;
    // The run stops: after the last statement, or at one the stop ended (cancelled, or failed
    // meanwhile); the description names the last statement whose work a commit keeps.
    void stopAt(const ScriptStatement* ended, bool cancelled);
    // The statement that just ran left work for the commit; the transaction ended.
    void keepWork();
    void forgetWork();
    void fail(const ScriptStatement& statement, const QString& message);
    // A statement found the connection lost: said, with the work it took with it, and the run ends.
    [[noreturn]] void loseConnection(const ScriptStatement& statement, const QString& message);
    // The failure's text, with the INPUT file and line it comes from.
    QString toldWhere(const QString& message) const;
    void runIsqlCommand(const ScriptStatement& statement, const QString& text);
    void startBulkInsert(const ScriptStatement& statement, const QString& insert);
    // One line after SET BULK_INSERT: a row inserted, a COMMIT, or the end of the bulk insert.
    void runBulkLine();
    void endBulkInsert();
    void readInput(const ScriptStatement& statement, const QString& file);
    // The first CONNECT or CREATE DATABASE of a script and of the files its INPUT reads, as the
    // run will meet it, read piece by piece with the run's scanner; empty when none is (or a
    // stop came meanwhile). The terminator in force goes in and comes back out.
    // Ended: the script's QUIT or EXIT was reached, after which nothing runs.
    // `before` counts the statements before it that need a database.
    QString ownDatabaseStatement(std::unique_ptr<ScriptSource> source, const QString& folder, const QString& charset,
                                 QString& terminator, int depth, bool& ended, qint64& before) const;
    void setTransaction(const ScriptStatement& statement, const QString& text);
    // The run's attachment is about to change or go: what belongs to it goes first.
    void releaseAttachmentWork();
    // The work of a SET BULK_INSERT under way; nullptr when none is.
    ScriptBulkInsert* bulk() const;
    // Before CONNECT or CREATE DATABASE, as isql-fb does: the work since the last commit is
    // rolled back (the Results say so when there was any), and the attachment goes.
    void leaveAttachment(const ScriptStatement& statement, const QString& command);
    QString connectionCharset() const;
    // The set the script's text is sent in: SET NAMES, else the set it was read in.
    QString textCharset() const;
    // Once a run: a CONNECT or CREATE DATABASE without SET NAMES says which set the text goes in.
    void tellConnectionCharset(const ScriptStatement& statement);
    // Whether the run is on the chosen registered database and stays there: a CONNECT or
    // CREATE DATABASE is then passed over, with a line in the Results.
    bool staysOnChosenDatabase(const ScriptStatement& statement, const QString& text, const QString& command);
    // The run's attachment is the chosen registered database.
    bool onChosenDatabase() const { return m_onChosen; }
    // Asks the reporter whether the script runs in its own database; `before` as for
    // useScriptDatabase.
    bool askScriptDatabase(const QString& statement, const QString& before);
    void connectTo(const ScriptStatement& statement, const QString& text);
    void createDatabase(const ScriptStatement& statement, const QString& text);
    void dropDatabase(const ScriptStatement& statement);
    fb::Attachment* attachment() const { return m_session->attachment(); }
    fb::Transaction* currentTransaction() const { return m_session->transaction(); }
    fb::Transaction& transaction();
    // Starts the transactions isql-fb keeps that are not active: the main one, and the DDL one
    // under AUTODDL.
    void beginTransactions();
    void endTransaction(bool commit);
    // Ends the DDL transaction when it is active.
    void endDdlTransaction(bool commit);
    // Whether the database has active triggers on the start, commit or rollback of transactions.
    void readTransactionTriggers();
    void finishRun();

    ScriptReporter& m_reporter;
    ScriptOptions m_options;
    // The settings of the current run, which the script's SET commands change.
    ScriptOptions m_run;
    bool m_uncommitted = false;
    // The line of the last statement whose work waits for the commit; 0 when none does.
    qint64 m_keptLine = 0;
    // The file INPUT read that line from; empty for the script itself.
    QString m_keptFile;
    // Whether the dialect of the statements is the script's own: set by SET SQL DIALECT,
    // CREATE DATABASE or the first CONNECT, it stays in force for every later CONNECT, as
    // isql-fb keeps it.
    bool m_dialectChosen = false;
    // The script's text is plain ASCII, and whether the set of its text was told.
    bool m_asciiOnly = false;
    bool m_charsetTold = false;
    QString m_stopDescription;
    // Where the text of the statement that runs or ran last begins (the line and column the
    // server's positions count from), and the line of its first word.
    qint64 m_textLine = 1;
    qint64 m_textColumn = 1;
    qint64 m_statementLine = 0;
    // The file INPUT read that statement from; empty for the script itself.
    QString m_statementFile;
    std::optional<model::ConnectionSettings> m_connection;
    // The answer of useScriptDatabase in this run; none before it was asked.
    std::optional<bool> m_useScriptDatabase;
    bool m_onChosen = false;
    // The attachment's database has triggers of transactions, or the script made or changed a
    // trigger (which might be one).
    bool m_transactionTriggers = true;
    // The script once more, scanned before a run on the chosen database for the question to
    // come before anything runs; null once scanned, or when the text cannot be read twice.
    std::unique_ptr<ScriptSource> m_scanFirst;
    std::unique_ptr<ScriptScanner> m_scanner;
    qint64 m_chunkSize = ScriptScanner::DefaultChunkSize;
    qint64 m_statementCount = 0;
    ScriptStatement m_current;
    QStringList m_viewNames;
    std::vector<Input> m_inputs;
    // The last SET TRANSACTION, which starts the transactions after COMMIT and ROLLBACK while
    // SET KEEP_TRAN_PARAMS is on.
    QString m_transactionStatement;
    State m_state = State::Idle;
    int m_problems = 0;
    model::BackgroundSession m_ownSession;
    // The session of the current or stopped run.
    model::BackgroundSession* m_session = &m_ownSession;
};

} // namespace sql
