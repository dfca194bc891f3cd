#pragma once
// The shell's process-wide objects that every window reaches: the registered databases
// and the password store behind them. Created on first use, UI thread only.
namespace model {
class TjxRegisteredDatabases;
class PasswordStore;
} // namespace model

namespace shell {

model::TjxRegisteredDatabases& RegisteredDatabases();
// The desktop keyring; without one, passwords are not remembered.
model::PasswordStore& ProgramPasswordStore();

} // namespace shell
