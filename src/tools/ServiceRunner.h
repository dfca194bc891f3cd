#pragma once
// Runs one services request (backup, restore, statistics, validation) on its own services
// attachment in a worker thread. The output is read a line at a time with a bounded wait, so
// the worker notices Stop and destruction within a second; each line, then the outcome, reaches
// the owner's thread through queued calls, in order. One run at a time; the runner's thread
// owns it, and destroying it waits (at most about one read) for the worker to end.
#include "fb/LimboTransaction.h"
#include "fb/ParameterBlock.h"
#include "tools/StagedTarget.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace tools {

struct ServiceLogin {
    // Empty: the local (embedded) services manager; "host" or "host/port" otherwise.
    QString host;
    QString user;
    QString password;
};

// The database a backup reads, reached through a separate attachment to stop the backup: the
// server has no cancel request, so Stop deletes the service's own attachment from
// MON$ATTACHMENTS. Only an attachment made after the start, without a client process (the
// service's), of the same user goes; the attachments that existed before the start stay.
struct StopTarget {
    QString database; // a connection string
    QString user;
    QString password;
};

class ServiceRunner : public QObject {
    Q_OBJECT
public:
    // Stopped: the Stop took the service's attachment away and the run ended without completing.
    enum class Outcome { Completed, AttachFailed, Failed, Stopped };
    Q_ENUM(Outcome)

    explicit ServiceRunner(QObject* parent = nullptr);
    ~ServiceRunner() override;

    // Starts the request; false when a run is going on. A run without a stop target cannot be
    // stopped. A run that writes a backup file or a database names `staged.writtenPath()` in its
    // request; when the run has ended (completed, failed, stopped or abandoned) the worker
    // settles the file (StagedTarget::settle) before the outcome is delivered, so it is settled
    // even when the runner is destroyed first. A target whose name the server resolves itself is
    // resolved first (StagedTarget::resolve); the run refuses one that is not.
    bool start(const ServiceLogin& login, const fb::ParameterBlock& request, const StopTarget* stopTarget = nullptr,
               const std::optional<StagedTarget>& staged = std::nullopt);
    // Starts a repair request that lists the limbo transactions: their answer comes as limbo
    // items, not text. The list arrives through limboListRead (one line per transaction through
    // lineRead too) before finished().
    bool startLimboList(const ServiceLogin& login, const fb::ParameterBlock& request);
    bool isRunning() const { return m_running; }
    // The staged file the run writes, or nothing. A run that writes one goes on when the runner
    // goes (a Stop asked before still ends it), into that file, and settles it once its service
    // has ended: it takes its target's place when complete, and goes otherwise. A server's service
    // whose end the run did not see (the program ended first, the connection was lost) leaves
    // the file to the server, and says so (noteRead).
    const QString& stagedFile() const { return m_stagedFile; }
    bool canStop() const { return m_running && m_stoppable; }
    // Asks the worker to stop the run; the outcome still arrives through finished().
    void stop();

    // Seconds one output read waits for a line before the worker looks at its flags again.
    static constexpr int ReadTimeoutSeconds = 1;

signals:
    void lineRead(const QString& line);
    // What the run did with its staged file ("JX: ..." lines), before finished().
    void noteRead(const QString& line);
    void limboListRead(const fb::LimboList& list);
    // Once per run; the message is the server's error text (empty for a stopped run).
    void finished(tools::ServiceRunner::Outcome outcome, const QString& message);
    // Stop could not reach the database; the run goes on.
    void stopFailed(const QString& message);

private:
    struct Shared;
    enum class ReadMode { Text, Limbo };
    bool startRun(const ServiceLogin& login, const fb::ParameterBlock& request, const StopTarget* stopTarget,
                  ReadMode mode, std::optional<StagedTarget> staged = std::nullopt);
    void deliverFinished(Outcome outcome, const QString& message);

    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
    bool m_running = false;
    bool m_stoppable = false;
    QString m_stagedFile;
};

} // namespace tools
