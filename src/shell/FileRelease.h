#pragma once
// An engine lets go of a database's file a moment after the program has let go of the database:
// the connections of the windows that closed end on their own threads, and the engine closes the
// file after its last attachment has gone. Every command that disconnects a database and then
// needs it alone (drop, a restore over it, shutdown, a validation or change that needs the only
// attachment) waits for that here, in one way: it tries, and while the file is in use tries again
// every ReleaseStepMs, until ReleaseWaitMs have passed, on the window's thread without blocking it.
#include <QObject>
#include <QString>

#include <functional>

namespace shell {

inline constexpr int ReleaseWaitMs = 20000;
inline constexpr int ReleaseStepMs = 250;

enum class ReleaseAttempt { Done, InUse };

// Calls `attempt` at once and, while it answers InUse, again every ReleaseStepMs until
// ReleaseWaitMs have passed; the last call is told so (`last`), and then does its work, or says
// why not, whatever the file's state. Nothing more is called once `context` is gone.
void RetryWhileInUse(QObject* context, std::function<ReleaseAttempt(bool last)> attempt);

// Whether an engine holds the database's file open, where this process can tell: a file of this
// machine (the embedded engine's, or a server's on this machine named by its path) that this
// process may open. False where it cannot tell.
bool DatabaseFileHeld(const QString& connectionString);

// Runs `then` once no engine holds the database's file (DatabaseFileHeld), or once ReleaseWaitMs
// have passed; `waiting` is called once, before the first wait, when it must wait at all.
void WhenDatabaseFileFree(QObject* context, const QString& connectionString, std::function<void()> then,
                          std::function<void()> waiting = {});

} // namespace shell
