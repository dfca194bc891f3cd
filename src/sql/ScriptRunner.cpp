#include "ScriptRunner.h"

#include "kito/BoundedLog.h"
#include "kito/FileReplacement.h"
#include "model/CompileLog.h"

#include <QFileInfo>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace sql {

namespace {

// The source a queued run reads, which its job shares until the job is gone.
class SharedScriptSource final : public ScriptSource {
public:
    explicit SharedScriptSource(std::shared_ptr<ScriptSource> source) : m_source(std::move(source)) {}
    QString read(qint64 maxChars) override { return m_source->read(maxChars); }
    bool isAscii() override { return m_source->isAscii(); }
    const QString* wholeText() const override { return m_source->wholeText(); }
    std::unique_ptr<ScriptSource> another() const override { return m_source->another(); }

private:
    std::shared_ptr<ScriptSource> m_source;
};

} // namespace

// Runs on the worker thread: what the run tells waits in the report, and the owner is woken
// once per batch.
class ScriptRunner::Reporter final : public ScriptReporter {
public:
    explicit Reporter(ScriptRunner& runner) : m_runner(runner) {}
    void beforeStatement(const ScriptStatement& statement, const QString& text) override
    {
        // A run started while a question stands (its file loaded under it) starts nothing yet.
        waitWhileHeld();
        {
            const std::lock_guard lock(m_reportMutex);
            ++m_statements;
            m_current = statement;
        }
        addResults(model::MaskPasswords(text));
    }
    void afterStatement(const ScriptStatement&) override
    {
        // A question about the run stands: the next statement (a COMMIT among them) waits for
        // the answer.
        waitWhileHeld();
    }
    void waitWhileHeld()
    {
        std::unique_lock lock(m_mutex);
        m_answered.wait(lock, [this] { return !m_held || m_closing; });
    }
    // Owner thread: holds the run between two statements, or lets it go on.
    void hold(bool held)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_held = held;
        }
        m_answered.notify_all();
    }
    bool statementFailed(const ScriptStatement& statement, const QString& message) override
    {
        addMessage({ScriptRunMessage::Failure, model::MaskPasswords(message), statement.startPos, statement.endPos,
                    statement.line});
        return abortOnError.load();
    }
    void warning(const ScriptWarning& warning) override
    {
        addMessage({ScriptRunMessage::Warning, warning.message, warning.position, -1, warning.line});
    }
    void notice(const QString& message) override { addMessage({ScriptRunMessage::Notice, message}); }
    void output(const ScriptStatement&, const QString& text) override { addResults(text); }
    bool releaseDatabaseForDrop(const QString& connectionString) override
    {
        return ask([&] { emit m_runner.dropDatabaseRequested(connectionString); });
    }
    bool useScriptDatabase(const QString& statement, const QString& chosenConnectionString,
                           const QString& before) override
    {
        return ask([&] {
            emit m_runner.scriptDatabaseRequested(model::MaskPasswords(statement), chosenConnectionString, before);
        });
    }
    // Asks the owner and waits for its answer; no when the owner goes meanwhile.
    bool ask(const std::function<void()>& question)
    {
        std::unique_lock lock(m_mutex);
        if (m_closing)
            return false;
        m_answer.reset();
        m_asking = true;
        lock.unlock();
        question();
        lock.lock();
        m_answered.wait(lock, [this] { return m_answer.has_value() || m_closing; });
        m_asking = false;
        return m_answer.value_or(false);
    }
    // Owner thread: answers a question the worker waits for; nothing when none is pending.
    void answer(bool released)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_asking)
                return;
            m_answer = released;
        }
        m_answered.notify_all();
    }
    // The owner goes: a pending question is answered no, and no later one is asked.
    void close()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_answered.notify_all();
    }

    // Owner thread, between runs.
    void startRun(qsizetype resultsBound)
    {
        const std::lock_guard lock(m_reportMutex);
        m_results.setCapacity(resultsBound);
        m_statements = 0;
        m_current = {};
    }
    ScriptRunReport take()
    {
        ScriptRunReport report;
        // Whatever comes after this wakes the owner again.
        m_woken = false;
        {
            const std::lock_guard lock(m_reportMutex);
            report.messages.swap(m_messages);
            report.statements = m_statements;
            report.current = m_current;
        }
        kito::BoundedLog::Batch results = m_results.take();
        report.results = std::move(results.texts);
        report.droppedResults = results.dropped;
        return report;
    }

    std::atomic<bool> abortOnError{false};

private:
    void addResults(const QString& text)
    {
        m_results.append(text);
        wake();
    }
    void addMessage(ScriptRunMessage message)
    {
        const QString text = message.message;
        {
            const std::lock_guard lock(m_reportMutex);
            m_messages.append(std::move(message));
        }
        // The results show the message where it came, among the statements.
        addResults(text);
    }
    void wake()
    {
        if (!m_woken.exchange(true))
            emit m_runner.reported();
    }

    std::mutex m_reportMutex;
    kito::BoundedLog m_results;
    QList<ScriptRunMessage> m_messages;
    qint64 m_statements = 0;
    ScriptStatement m_current;
    std::atomic<bool> m_woken{false};

    ScriptRunner& m_runner;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    std::optional<bool> m_answer;
    bool m_held = false;
    bool m_asking = false;
    bool m_closing = false;
};

ScriptRunner::ScriptRunner(QObject* parent)
    : QObject(parent)
    , m_reporter(std::make_unique<Reporter>(*this))
    , m_executor(*m_reporter)
    , m_connection(std::make_unique<model::BackgroundConnection>())
{
    qRegisterMetaType<sql::ScriptStatement>();
    qRegisterMetaType<sql::ScriptRunner::Outcome>();
    connect(m_connection.get(), &model::BackgroundConnection::finished, this,
            [this](quint64 job, const QVariant& result) { jobEnded(job, result, {}); });
    connect(m_connection.get(), &model::BackgroundConnection::failed, this,
            [this](quint64 job, const model::BackgroundError& error) { jobEnded(job, {}, error.message); });
}

ScriptRunner::~ScriptRunner()
{
    // A pending DROP DATABASE question is answered no; the connection cancels the running
    // statement and waits for its worker to end it and close.
    m_reporter->close();
    m_connection.reset();
}

void ScriptRunner::setConnection(std::optional<model::ConnectionSettings> settings)
{
    if (!m_running)
        m_executor.setConnection(std::move(settings));
}

void ScriptRunner::setAbortOnError(bool abort, bool rollbackOnAbort)
{
    m_reporter->abortOnError = abort;
    if (!m_running)
        m_executor.options().rollbackOnAbort = abort && rollbackOnAbort;
}

void ScriptRunner::setShowRows(bool show)
{
    if (!m_running)
        m_executor.options().showRows = show;
}

void ScriptRunner::setResultsBound(qsizetype lines)
{
    m_resultsBound = lines;
}

ScriptRunReport ScriptRunner::takeReport()
{
    return m_reporter->take();
}

void ScriptRunner::setScriptFile(const QString& path, const QString& charset)
{
    if (m_running)
        return;
    // The folder the file is in, as the system resolves its name (not its text cleaned).
    m_executor.options().inputFolder = path.isEmpty() ? QString() : QFileInfo(kito::FileNamedBy(path)).path();
    m_executor.options().inputCharset = charset;
}

bool ScriptRunner::startText(const QString& text)
{
    if (m_running)
        return false;
    launch(std::make_shared<TextScriptSource>(text));
    return true;
}

kito::Result<> ScriptRunner::startFile(const QString& path, const QString& charset)
{
    if (m_running)
        return kito::Error(QStringLiteral("A script is already running."));
    auto source = std::make_shared<FileScriptSource>(path, charset);
    if (!source->errorText().isEmpty())
        return kito::Error(source->errorText());
    setScriptFile(path, charset);
    launch(std::move(source));
    return {};
}

void ScriptRunner::stop()
{
    if (!m_running || m_stopAsked)
        return;
    m_stopAsked = true;
    m_connection->cancel();
    // A held run goes on only to find the stop; a question of its own that the owner has not
    // asked yet is answered no.
    m_reporter->hold(false);
    m_reporter->answer(false);
}

void ScriptRunner::hold(bool held)
{
    m_held = held;
    m_reporter->hold(held);
}

void ScriptRunner::answerDropDatabase(bool released)
{
    m_reporter->answer(released);
}

void ScriptRunner::answerScriptDatabase(bool useScriptDatabase)
{
    m_reporter->answer(useScriptDatabase);
}

void ScriptRunner::endStoppedRun(bool commit)
{
    if (!m_awaitingAnswer)
        return;
    m_awaitingAnswer = false;
    m_job = m_connection->submitSession([this, commit](model::BackgroundSession&) -> QVariant {
        m_executor.endStoppedRun(commit);
        return QVariantList{int(Stopped), m_executor.problems()};
    });
}

void ScriptRunner::launch(std::shared_ptr<ScriptSource> source)
{
    // A run started while the owner asks a question waits for its answer.
    m_reporter->hold(m_held);
    m_reporter->startRun(m_resultsBound);
    m_running = true;
    m_stopAsked = false;
    // The executor's attachment lives on the connection's worker, so a run starts there too.
    m_job = m_connection->submitSession([this, source](model::BackgroundSession& session) -> QVariant {
        m_executor.start(std::make_unique<SharedScriptSource>(source));
        const ScriptExecutor::Outcome outcome = m_executor.run(session);
        if (outcome == ScriptExecutor::Outcome::Stopped)
            return QVariantList{int(Stopped), m_executor.problems(), m_executor.stopDescription(),
                                m_executor.hasUncommittedWork()};
        return QVariantList{int(outcome == ScriptExecutor::Outcome::Finished ? Finished : Aborted),
                            m_executor.problems()};
    });
}

void ScriptRunner::jobEnded(quint64 job, const QVariant& result, const QString& error)
{
    if (job != m_job)
        return;
    const QVariantList values = result.toList();
    // A stopped run waits for its owner to say what becomes of its work.
    if (error.isEmpty() && values.size() > 2) {
        m_awaitingAnswer = true;
        emit stopped(values.at(2).toString(), values.at(3).toBool());
        return;
    }
    m_running = false;
    if (!error.isEmpty()) {
        // The job was dropped before it began (a stop: nothing ran) or ended by an error the
        // executor did not catch.
        if (m_stopAsked) {
            emit runEnded(Stopped, m_executor.problems());
            return;
        }
        m_reporter->notice(error);
        emit runEnded(Aborted, m_executor.problems());
        return;
    }
    emit runEnded(Outcome(values.value(0).toInt()), values.value(1).toInt());
}

} // namespace sql
