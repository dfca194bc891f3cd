#include "ScriptRunner.h"

#include "model/CompileLog.h"

#include <condition_variable>
#include <mutex>
#include <optional>

namespace sql {

// Runs on the worker thread; the signals it emits reach the owner queued.
class ScriptRunner::Reporter final : public ScriptReporter {
public:
    explicit Reporter(ScriptRunner& runner) : m_runner(runner) {}
    void beforeStatement(const ScriptStatement& statement, const QString& text) override
    {
        emit m_runner.statementStarted(statement, model::MaskPasswords(text));
    }
    void afterStatement(const ScriptStatement&) override {}
    bool statementFailed(const ScriptStatement& statement, const QString& message) override
    {
        emit m_runner.statementFailed(statement, message);
        return abortOnError.load();
    }
    void warning(const ScriptWarning& warning) override { emit m_runner.warned(warning.message, warning.position); }
    void notice(const QString& message) override { emit m_runner.noticed(message); }
    bool releaseDatabaseForDrop(const QString& connectionString) override
    {
        std::unique_lock lock(m_mutex);
        if (m_closing)
            return false;
        m_answer.reset();
        m_asking = true;
        lock.unlock();
        emit m_runner.dropDatabaseRequested(connectionString);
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

    std::atomic<bool> abortOnError{false};

private:
    ScriptRunner& m_runner;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    std::optional<bool> m_answer;
    bool m_asking = false;
    bool m_closing = false;
};

ScriptRunner::ScriptRunner(QObject* parent)
    : QObject(parent), m_reporter(std::make_unique<Reporter>(*this)), m_executor(*m_reporter)
{
    qRegisterMetaType<sql::ScriptStatement>();
    qRegisterMetaType<sql::ScriptRunner::Outcome>();
    m_stopRepeat.setInterval(50);
    connect(&m_stopRepeat, &QTimer::timeout, this, [this] {
        if (m_thread)
            m_executor.requestStop();
        else
            m_stopRepeat.stop();
    });
}

ScriptRunner::~ScriptRunner()
{
    if (m_thread) {
        m_reporter->close();
        m_executor.requestStop();
        m_thread->wait();
        delete m_thread;
    }
}

void ScriptRunner::setConnection(std::optional<model::ConnectionSettings> settings)
{
    if (!m_thread)
        m_executor.setConnection(std::move(settings));
}

void ScriptRunner::setAbortOnError(bool abort, bool rollbackOnAbort)
{
    m_reporter->abortOnError = abort;
    if (!m_thread)
        m_executor.options().rollbackOnAbort = abort && rollbackOnAbort;
}

bool ScriptRunner::startText(const QString& text)
{
    if (m_thread)
        return false;
    m_executor.start(std::make_unique<TextScriptSource>(text));
    launch();
    return true;
}

kito::Result<> ScriptRunner::startFile(const QString& path)
{
    if (m_thread)
        return kito::Error(QStringLiteral("A script is already running."));
    auto source = std::make_unique<FileScriptSource>(path);
    if (!source->errorText().isEmpty())
        return kito::Error(source->errorText());
    m_executor.start(std::move(source));
    launch();
    return {};
}

bool ScriptRunner::resume()
{
    if (!isStopped())
        return false;
    launch();
    return true;
}

void ScriptRunner::stop()
{
    if (!m_thread)
        return;
    m_executor.requestStop();
    m_stopRepeat.start();
}

void ScriptRunner::answerDropDatabase(bool released)
{
    m_reporter->answer(released);
}

void ScriptRunner::launch()
{
    m_thread = QThread::create([this] {
        ScriptExecutor::Outcome outcome = ScriptExecutor::Outcome::Aborted;
        try {
            outcome = m_executor.run();
        } catch (const std::exception& error) {
            emit noticed(QString::fromUtf8(error.what()));
        } catch (...) {
            emit noticed(QStringLiteral("The script run ended by an unknown error."));
        }
        const int problems = m_executor.problems();
        const Outcome ended = outcome == ScriptExecutor::Outcome::Finished  ? Finished
                              : outcome == ScriptExecutor::Outcome::Stopped ? Stopped
                                                                            : Aborted;
        QMetaObject::invokeMethod(this, [this, ended, problems] {
            m_stopRepeat.stop();
            if (m_thread) {
                m_thread->wait();
                delete m_thread;
                m_thread = nullptr;
            }
            emit runEnded(ended, problems);
        }, Qt::QueuedConnection);
    });
    m_thread->start();
}

} // namespace sql
