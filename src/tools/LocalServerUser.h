#pragma once
// The user a Firebird server on this machine runs as, so that a file it is to write can be made
// ready for it: read from the kernel's table of listening sockets, by the port its host names.
#include <QString>

#include <optional>

#include <sys/types.h>

namespace tools {

// The owner of the socket that listens on the port of `host` ("name", "name/port" or
// "name/service"; Firebird's own port when none is given); nothing when no process of this
// machine's network listens there, or when the table cannot be read.
std::optional<uid_t> LocalServerUser(const QString& host);

// The port a host text names: its number, its service's port, or Firebird's default.
int ServicePort(const QString& host);

} // namespace tools
