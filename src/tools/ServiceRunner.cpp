#include "ServiceRunner.h"

#include "LimboText.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Service.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <exception>
#include <optional>

namespace tools {

struct ServiceRunner::Shared {
    std::atomic_bool stopRequested{false};
    std::atomic_bool quit{false};
};

namespace {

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
    if (m_shared)
        m_shared->quit = true;
    if (m_worker.joinable())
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
    QPointer<ServiceRunner> self(this);
    auto post = [self](auto call) {
        // Queued to the runner's thread; dropped when the runner is gone by then.
        QMetaObject::invokeMethod(self.data(), std::move(call), Qt::QueuedConnection);
    };
    m_worker = std::thread([shared = m_shared, login, request, target, post, self, mode, staged]() mutable {
        Outcome outcome = Outcome::Completed;
        bool started = false;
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
                // From here on the staged file may exist, so the run settles it whatever happens.
                started = true;
                if (staged) {
                    if (const QString error = staged->prepare(); !error.isEmpty())
                        throw fb::FbError(error);
                }
                service.start(request);
                QByteArray pending;
                // One queued call carries a batch of lines, in order.
                auto deliver = [&post, self, &staged](const QByteArray& text) {
                    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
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
                while (!shared->quit && mode == ReadMode::Text) {
                    if (shared->stopRequested.exchange(false)) {
                        try {
                            if (!killer)
                                throw fb::FbError(QStringLiteral("The database cannot be reached to stop the run."));
                            // Until the service has attached, there is nothing to delete yet: try again.
                            if (killer->kill() == 0)
                                shared->stopRequested = true;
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
        // A run that never started leaves nothing to settle; any other one settles its file here,
        // on this thread, so that it is done even when nobody waits for the outcome.
        if (staged && started) {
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
