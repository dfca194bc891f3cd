#include "model/BackgroundSession.h"

#include "fb/Attachment.h"
#include "fb/ConnectionString.h"
#include "fb/FbError.h"
#include "fb/Transaction.h"

#include <QDebug>

namespace model {

BackgroundSession::BackgroundSession() = default;

BackgroundSession::~BackgroundSession()
{
    closeAttachmentQuietly();
}

void BackgroundSession::replaceAttachment(std::unique_ptr<fb::Attachment> attachment,
                                          const QStringList& transactionParameters)
{
    closeAttachmentQuietly();
    auto transaction = attachment ? std::make_unique<fb::Transaction>(*attachment, transactionParameters) : nullptr;
    const std::lock_guard lock(m_cancelMutex);
    m_attachment = std::move(attachment);
    m_transaction = std::move(transaction);
    m_cancelRaised = false;
    // A database made by a statement is named by none: it may be a server's.
    m_cancelWaitsForTheCall =
        m_attachment && (m_attachment->databaseName().isEmpty()
                         || fb::ConnectionString::parse(m_attachment->databaseName()).protocol
                                != fb::ConnectionProtocol::Local);
}

void BackgroundSession::closeAttachment()
{
    m_kept.clear();
    if (m_transaction)
        m_transaction->rollbackQuietly();
    std::unique_ptr<fb::Attachment> old;
    {
        const std::lock_guard lock(m_cancelMutex);
        m_transaction.reset();
        old = std::move(m_attachment);
        m_cancelRaised = false;
    }
    if (old)
        old->detach();
}

void BackgroundSession::closeAttachmentQuietly() noexcept
{
    try {
        closeAttachment();
    } catch (const fb::FbError& error) {
        qWarning() << "closing a background connection failed:" << error.message();
    } catch (...) {
        qWarning() << "closing a background connection failed";
    }
}

void BackgroundSession::dropDatabase()
{
    if (!m_attachment)
        return;
    m_kept.clear();
    if (m_transaction)
        m_transaction->rollbackQuietly();
    // No cancel reaches the attachment while the drop ends it; a stop request meanwhile does
    // not wait for the drop.
    {
        const std::lock_guard lock(m_cancelMutex);
        m_cancellable = false;
    }
    m_attachment->drop();
    const std::lock_guard lock(m_cancelMutex);
    m_transaction.reset();
    m_attachment.reset();
    m_cancelRaised = false;
}

void BackgroundSession::setCancellable(bool cancellable)
{
    const std::lock_guard lock(m_cancelMutex);
    m_cancellable = cancellable;
    if (cancellable)
        m_cancellableSince = std::chrono::steady_clock::now();
    if (cancellable || !m_cancelRaised || !m_attachment)
        return;
    m_cancelRaised = false;
    try {
        m_attachment->cancelOperation(fb::CancelOption::Disable);
        m_attachment->cancelOperation(fb::CancelOption::Enable);
    } catch (const fb::FbError& error) {
        qWarning() << "resetting the cancel state of a background connection failed:" << error.message();
    }
}

void BackgroundSession::settleCancel()
{
    const std::lock_guard lock(m_cancelMutex);
    m_cancellable = false;
    m_cancelRaised = false;
    if (!m_attachment)
        return;
    // Whether or not a raise reached the server, none is left pending afterwards.
    try {
        m_attachment->cancelOperation(fb::CancelOption::Disable);
        m_attachment->cancelOperation(fb::CancelOption::Enable);
    } catch (const fb::FbError& error) {
        qWarning() << "resetting the cancel state of a background connection failed:" << error.message();
    }
}

void BackgroundSession::requestStop()
{
    m_stop = true;
    raiseCancel();
}

void BackgroundSession::raiseCancel()
{
    const std::lock_guard lock(m_cancelMutex);
    if (!m_cancellable || !m_attachment)
        return;
    // A cancel that reaches a server as a call begins can leave the call waiting for an answer
    // that never comes: such a call is cancelled once it has run a moment. Quicker calls end by
    // themselves, and the repeated raise reaches a long one.
    constexpr std::chrono::milliseconds Settled{200};
    if (m_cancelWaitsForTheCall && std::chrono::steady_clock::now() - m_cancellableSince < Settled)
        return;
    try {
        m_attachment->cancelOperation(fb::CancelOption::Raise);
        m_cancelRaised = true;
    } catch (const fb::FbError& error) {
        // Between two server calls: whoever asked repeats it.
        if (!error.hasGdsCode(isc_nothing_to_cancel))
            qWarning() << "cancelling a background job failed:" << error.message();
    }
}

void BackgroundSession::reportProgress(const QString& text, qint64 value)
{
    if (m_progress)
        m_progress(text, value);
}

} // namespace model
