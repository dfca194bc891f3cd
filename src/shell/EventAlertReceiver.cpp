#include "EventAlertReceiver.h"

namespace shell {

namespace {
EventAlertReceiver& receiverSlot()
{
    static EventAlertReceiver receiver;
    return receiver;
}
} // namespace

void setEventAlertReceiver(EventAlertReceiver receiver) { receiverSlot() = std::move(receiver); }

void DeliverEventAlert(const QString& database, const QString& event, int count)
{
    // A copy: the receiver may unregister itself while it runs.
    if (const EventAlertReceiver receiver = receiverSlot())
        receiver(database, event, count);
}

} // namespace shell
