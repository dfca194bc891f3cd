#include "PluginBackgroundConnection.h"

#include "fb/Attachment.h"
#include "fb/ConnectionString.h"
#include "fb/FbError.h"
#include "fb/Transaction.h"

#include <chrono>
#include <memory>

namespace shell {

namespace {

// How often a cancel is raised again while the call it is to end still runs.
constexpr std::chrono::milliseconds RepeatInterval{20};

} // namespace

PluginBackgroundConnection::PluginBackgroundConnection(model::ConnectionSettings settings,
                                                       QStringList transactionParameters)
    : m_settings(std::move(settings)), m_transactionParameters(std::move(transactionParameters))
{
}

PluginBackgroundConnection::~PluginBackgroundConnection()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    if (m_repeater.joinable())
        m_repeater.join();
    // The session rolls back and detaches as it goes.
}

void PluginBackgroundConnection::attach()
{
    const fb::ConnectionString parsed = fb::ConnectionString::parse(m_settings.connectionString);
    if (!parsed.isAvailable())
        throw fb::FbError(parsed.unavailableReason());
    m_session.replaceAttachment(std::make_unique<fb::Attachment>(fb::Attachment::attach(
                                    m_settings.connectionString, model::attachParameters(m_settings))),
                                m_transactionParameters);
    // The login is not kept longer than it is needed.
    m_settings.password.clear();
}

fb::Attachment& PluginBackgroundConnection::attachment()
{
    if (!m_session.attachment())
        attach();
    return *m_session.attachment();
}

fb::Transaction& PluginBackgroundConnection::transaction()
{
    attachment();
    return *m_session.transaction();
}

void PluginBackgroundConnection::beginCall()
{
    // Every row of a plug-in's run passes here: no lock, the repeater looks by itself.
    m_inCall = true;
    m_session.setCancellable(true);
    // A cancel that came before the call was marked is not lost: the call does not start.
    if (m_session.stopRequested()) {
        endCall();
        throw fb::FbError(QStringLiteral("operation was cancelled"));
    }
}

void PluginBackgroundConnection::endCall() noexcept
{
    m_inCall = false;
    // Takes back a cancel raised after the call had ended, so that it cannot end the rollback.
    m_session.setCancellable(false);
}

void PluginBackgroundConnection::cancel()
{
    m_session.requestStop();
    const std::lock_guard lock(m_mutex);
    if (!m_repeater.joinable() && !m_ending)
        m_repeater = std::thread([this] { repeatCancels(); });
}

void PluginBackgroundConnection::repeatCancels()
{
    std::unique_lock lock(m_mutex);
    while (!m_ending) {
        if (m_inCall) {
            lock.unlock();
            m_session.raiseCancel();
            lock.lock();
        }
        m_changed.wait_for(lock, RepeatInterval, [this] { return m_ending; });
    }
}

} // namespace shell
