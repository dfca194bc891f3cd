#pragma once
// Gathers what attaching a registered database needs before Connect: the remembered password,
// read from the password store without waiting for it, and, when the user name or password is
// still missing, what the user types at the login prompt. UI thread only.
#include <functional>

namespace model {

class LoginPrompt;
class TjxDatabase;

// True when Connect can run now: the password is known (or there is no store to ask) and the
// user name and password are both given.
bool LoginReady(const TjxDatabase& database);

// Runs `done` with true once the database can be connected, with false when the user cancelled
// the prompt. It runs at once when LoginReady, otherwise later from the event loop, and never
// when the database is gone by then. Without a prompt the missing values stay missing and the
// server's refusal says so at Connect.
void PrepareLogin(TjxDatabase& database, LoginPrompt* prompt, std::function<void(bool ready)> done);

} // namespace model
