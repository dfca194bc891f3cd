#pragma once
// Where the databases' event alerts go: the alerts window registers a receiver while it exists;
// without one, arrivals are not recorded. UI thread only.
#include <QString>
#include <functional>

namespace shell {

using EventAlertReceiver = std::function<void(const QString& database, const QString& event, int count)>;

void setEventAlertReceiver(EventAlertReceiver receiver);
// Hands an arrival to the receiver, when there is one.
void DeliverEventAlert(const QString& database, const QString& event, int count);

} // namespace shell
