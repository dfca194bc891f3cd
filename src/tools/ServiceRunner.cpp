#include "ServiceRunner.h"

#include "LimboText.h"

#include "fb/Attachment.h"
#include "fb/ClientLibrary.h"
#include "fb/EngineShutdown.h"
#include "fb/FbError.h"
#include "fb/Service.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <cstdio>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>
#include <optional>

namespace tools {

struct ServiceRunner::Shared {
    std::atomic_bool stopRequested{false};
    std::atomic_bool quit{false};
    // The program ends: a run that went on after its runner stops being waited for.
    std::atomic_bool programEnds{false};
    // Posting to the runner happens under this lock, and never once the runner has gone.
    std::mutex mutex;
    bool gone = false;
    // The run writes a staged file: when its runner goes, it goes on (as the server goes on with
    // it; a Stop asked before still ends it), and its file is settled only once the service has
    // ended, never removed while the engine still writes it.
    bool goesOn = false;
};

namespace {

// The workers of runs that went on after their runners had gone. Each ends when its service
// ends; at the program's end, once the engine's shutdown has ended its own services, the others
// are no longer waited for.
class AbandonedRuns {
public:
    static AbandonedRuns& instance()
    {
        static AbandonedRuns runs;
        return runs;
    }
    void adopt(std::thread worker, std::function<void()> endNow)
    {
        std::call_once(m_arranged, [this] { fb::OnEngineShutdown([this] { finish(); }); });
        std::lock_guard lock(m_mutex);
        m_runs.push_back({std::move(worker), std::move(endNow)});
    }
    void finish()
    {
        std::vector<Run> runs;
        {
            std::lock_guard lock(m_mutex);
            runs.swap(m_runs);
        }
        for (Run& run : runs)
            run.endNow();
        for (Run& run : runs)
            run.worker.join();
    }
    ~AbandonedRuns()
    {
        fb::ClientLibrary::shutdown();
        finish();
    }

private:
    struct Run {
        std::thread worker;
        std::function<void()> endNow;
    };
    std::once_flag m_arranged;
    std::mutex m_mutex;
    std::vector<Run> m_runs;
};

// A line the service writes as it fails: an error, or its giving up.
bool StoppedServiceLine(const QString& line)
{
    return line.contains(QLatin1String("ERROR:"), Qt::CaseInsensitive)
           || line.contains(QLatin1String("Exiting before completion"), Qt::CaseInsensitive);
}

QStringList loginParameters(const StopTarget& target)
{
    return {QStringLiteral("user_name=") + target.user, QStringLiteral("password=") + target.password};
}

// The separate attachment that stops a backup; it knows the attachments that were there first.
class AttachmentKiller {
public:
    explicit AttachmentKiller(const StopTarget& target)
        : m_attachment(fb::Attachment::attach(target.database, loginParameters(target)))
    {
        m_before = serviceLikeAttachments();
    }

    // Deletes the service's attachments; answers how many went.
    int kill()
    {
        const QList<qint64> now = serviceLikeAttachments();
        fb::Transaction transaction(m_attachment);
        transaction.start();
        fb::Statement remove(m_attachment);
        remove.prepare(transaction, QStringLiteral("delete from mon$attachments where mon$attachment_id = ?"));
        int count = 0;
        for (qint64 id : now) {
            if (m_before.contains(id))
                continue;
            remove.setParameter(0, fb::ParameterValue(id));
            remove.execute(transaction);
            ++count;
        }
        transaction.commit();
        return count;
    }

private:
    QList<qint64> serviceLikeAttachments()
    {
        // A service's own attachment has no client process; system attachments and this one never go.
        fb::Transaction transaction(m_attachment, {QStringLiteral("read"), QStringLiteral("concurrency")});
        transaction.start();
        fb::Statement select(m_attachment);
        select.prepare(transaction, QStringLiteral("select mon$attachment_id from mon$attachments "
                                                   "where mon$attachment_id <> current_connection "
                                                   "and mon$system_flag = 0 and mon$remote_process is null "
                                                   "and mon$user = current_user"));
        select.execute(transaction);
        QList<qint64> ids;
        while (select.fetch())
            if (const auto id = select.getInt64(0))
                ids << *id;
        select.close();
        transaction.commit();
        return ids;
    }

    fb::Attachment m_attachment;
    QList<qint64> m_before;
};

} // namespace

ServiceRunner::ServiceRunner(QObject* parent)
    : QObject(parent)
{
}

ServiceRunner::~ServiceRunner()
{
    bool goesOn = false;
    if (m_shared) {
        std::lock_guard lock(m_shared->mutex);
        m_shared->gone = true;
        m_shared->quit = true;
        goesOn = m_shared->goesOn;
    }
    if (!m_worker.joinable())
        return;
    if (goesOn && m_running)
        AbandonedRuns::instance().adopt(std::move(m_worker), [shared = m_shared] { shared->programEnds = true; });
    else
        m_worker.join();
}

bool ServiceRunner::start(const ServiceLogin& login, const fb::ParameterBlock& request, const StopTarget* stopTarget,
                          const std::optional<StagedTarget>& staged)
{
    return startRun(login, request, stopTarget, ReadMode::Text, staged);
}

bool ServiceRunner::startLimboList(const ServiceLogin& login, const fb::ParameterBlock& request)
{
    return startRun(login, request, nullptr, ReadMode::Limbo);
}

bool ServiceRunner::startRun(const ServiceLogin& login, const fb::ParameterBlock& request,
                             const StopTarget* stopTarget, ReadMode mode, std::optional<StagedTarget> staged)
{
    if (m_running)
        return false;
    if (m_worker.joinable())
        m_worker.join();
    m_shared = std::make_shared<Shared>();
    m_running = true;
    m_stoppable = stopTarget != nullptr;
    const std::optional<StopTarget> target = stopTarget ? std::optional<StopTarget>(*stopTarget) : std::nullopt;
    m_stagedFile = staged && staged->isStaged() ? staged->writtenPath() : QString();
    QPointer<ServiceRunner> self(this);
    auto post = [self, shared = m_shared](auto call) {
        // Queued to the runner's thread; dropped when the runner is gone by then.
        std::lock_guard lock(shared->mutex);
        if (!shared->gone)
            QMetaObject::invokeMethod(self.data(), std::move(call), Qt::QueuedConnection);
    };
    m_worker = std::thread([shared = m_shared, login, request, target, post, self, mode, staged]() mutable {
        Outcome outcome = Outcome::Completed;
        bool started = false;
        // The server has the request, and has said that the service ended.
        bool requested = false;
        bool serviceEnded = false;
        // The stop has taken the service's attachment away: what fails from then on is the stop.
        bool stopped = false;
        QString message;
        std::unique_ptr<AttachmentKiller> killer;
        try {
            if (staged) {
                if (const QString refusal = staged->refusal(); !refusal.isEmpty())
                    throw fb::FbError(refusal);
                if (const QString refusal = staged->sourceRefusal(login); !refusal.isEmpty())
                    throw fb::FbError(refusal);
            }
            if (target) {
                try {
                    killer = std::make_unique<AttachmentKiller>(*target);
                } catch (const fb::FbError& error) {
                    const QString text = error.message();
                    post([self, text] { if (self) emit self->stopFailed(text); });
                }
            }
            fb::Service service;
            try {
                service = fb::Service::attach(login.host, login.user, login.password);
            } catch (const fb::FbError& error) {
                outcome = Outcome::AttachFailed;
                message = error.message();
            }
            if (outcome == Outcome::Completed) {
                outcome = Outcome::Failed; // until the server says the request ended well
                {
                    // A runner gone before the start starts nothing; one gone later leaves a
                    // run that writes a staged file going on until its service ends (a Stop asked
                    // before is carried out), so that the file is settled only then.
                    std::lock_guard lock(shared->mutex);
                    if (shared->quit)
                        throw fb::FbError(QStringLiteral("The run was abandoned."));
                    shared->goesOn = staged && staged->isStaged();
                }
                // From here on the staged file may exist, so the run settles it whatever happens.
                started = true;
                if (staged) {
                    if (const QString error = staged->prepare(); !error.isEmpty())
                        throw fb::FbError(error);
                }
                service.start(request);
                requested = true;
                QByteArray pending;
                // One queued call carries a batch of lines, in order.
                auto deliver = [&post, self, &staged, &stopped](const QByteArray& text) {
                    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
                    // The errors the service writes once its attachment is gone say only that
                    // it was stopped, in the server's words ("connection shutdown", ...).
                    if (stopped)
                        lines.removeIf([](const QString& line) { return StoppedServiceLine(line); });
                    if (lines.isEmpty())
                        return;
                    if (staged)
                        for (const QString& line : lines)
                            staged->noteOutput(line);
                    post([self, lines] {
                        if (self)
                            for (const QString& line : lines)
                                emit self->lineRead(line);
                    });
                };
                QByteArray limboItems;
                while (!shared->quit && mode == ReadMode::Limbo) {
                    const fb::Service::LimboChunk chunk = service.readLimboChunk(ReadTimeoutSeconds);
                    limboItems += chunk.items;
                    if (!chunk.finished)
                        continue;
                    const fb::LimboList list = fb::Service::decodeLimboItems(limboItems);
                    const QStringList lines = LimboLines(list);
                    post([self, list, lines] {
                        if (!self)
                            return;
                        for (const QString& line : lines)
                            emit self->lineRead(line);
                        emit self->limboListRead(list);
                    });
                    outcome = list.error.isEmpty() ? Outcome::Completed : Outcome::Failed;
                    message = list.error;
                    break;
                }
                while ((!shared->quit || shared->goesOn) && !shared->programEnds && mode == ReadMode::Text) {
                    if (shared->stopRequested.exchange(false)) {
                        try {
                            if (!killer)
                                throw fb::FbError(QStringLiteral("The database cannot be reached to stop the run."));
                            // Until the service has attached, there is nothing to delete yet: try again.
                            if (killer->kill() == 0)
                                shared->stopRequested = true;
                            else
                                stopped = true;
                        } catch (const fb::FbError& error) {
                            const QString text = error.message();
                            post([self, text] { if (self) emit self->stopFailed(text); });
                        }
                    }
                    // While a stop waits for the service's attachment, lines come one at a time so
                    // that it is tried again soon; otherwise whole buffers save round trips.
                    fb::Service::OutputLine chunk;
                    if (shared->stopRequested) {
                        chunk = service.readLine(ReadTimeoutSeconds);
                        if (!chunk.finished && !chunk.timedOut)
                            chunk.bytes += '\n';
                    } else {
                        chunk = service.readChunk(ReadTimeoutSeconds);
                    }
                    serviceEnded = chunk.finished;
                    // A run without output lines keeps its staged file private all the same.
                    if (staged)
                        staged->keepPrivate();
                    if (chunk.finished) {
                        if (!pending.isEmpty())
                            deliver(pending);
                        outcome = Outcome::Completed;
                        break;
                    }
                    pending += chunk.bytes;
                    // Whole lines go now; a cut last line (or character) waits for its rest.
                    const qsizetype end = pending.lastIndexOf('\n');
                    if (end >= 0) {
                        deliver(pending.left(end));
                        pending.remove(0, end + 1);
                    }
                }
                // A Stop asked just before the owner went away is still carried out.
                if (shared->quit && outcome != Outcome::Completed && shared->stopRequested && killer) {
                    try {
                        killer->kill();
                    } catch (const fb::FbError& error) {
                        qWarning("stopping the service failed: %s", qPrintable(error.message()));
                    }
                }
                if (shared->quit && outcome != Outcome::Completed)
                    message = QStringLiteral("The run was abandoned.");
            }
        } catch (const fb::FbError& error) {
            outcome = outcome == Outcome::AttachFailed ? outcome : Outcome::Failed;
            message = error.message();
        } catch (const std::exception& error) {
            outcome = Outcome::Failed;
            message = QString::fromLocal8Bit(error.what());
        }
        if (stopped && outcome == Outcome::Failed && !shared->quit) {
            outcome = Outcome::Stopped;
            message.clear();
        }
        // A server goes on with a service whose end its client did not see because the program
        // ends (the library's shutdown closes the connection under the read): the staged file it
        // writes is never removed under it. A later backup or restore toward any target removes it
        // once nothing writes it any more (StagingRegistry). The embedded engine's services end
        // with the program.
        const bool stillWritten = requested && !serviceEnded && !login.host.isEmpty() && staged && staged->isStaged()
                                  && (shared->programEnds || fb::ClientLibrary::isShutDown());
        if (staged && started && stillWritten) {
            const QString note = QStringLiteral("JX: The %1 goes on at the server into %2, which Orvandale no longer "
                                                "watches: it never takes the place of %3, and a later backup or restore "
                                                "removes it once the server has let go of it.")
                                     .arg(staged->kind() == StagedTarget::Kind::Database ? QStringLiteral("restore")
                                                                                           : QStringLiteral("backup"),
                                          staged->writtenPath(), staged->target());
            std::fprintf(stderr, "%s\n", qPrintable(note.mid(4)));
            post([self, note] {
                if (self)
                    emit self->noteRead(note);
            });
        }
        // A run that never started leaves nothing to settle; any other one settles its file here,
        // on this thread, so that it is done even when nobody waits for the outcome.
        if (staged && started && !stillWritten) {
            StagedTarget::Settlement settlement;
            try {
                settlement = staged->settle(outcome == Outcome::Completed, login);
            } catch (const std::exception& error) {
                settlement.failed = true;
                settlement.message = QString::fromLocal8Bit(error.what());
            }
            if (settlement.failed && outcome == Outcome::Completed) {
                outcome = Outcome::Failed;
                message = settlement.message;
            }
            const QStringList notes = settlement.notes;
            post([self, notes] {
                if (self)
                    for (const QString& note : notes)
                        emit self->noteRead(note);
            });
        }
        post([self, outcome, message] { if (self) self->deliverFinished(outcome, message); });
    });
    return true;
}

void ServiceRunner::stop()
{
    if (m_running && m_shared)
        m_shared->stopRequested = true;
}

void ServiceRunner::deliverFinished(Outcome outcome, const QString& message)
{
    m_running = false;
    m_stoppable = false;
    if (m_worker.joinable())
        m_worker.join();
    emit finished(outcome, message);
}

} // namespace tools
