#pragma once
// How a command of the main window takes the database the user works in (`DatabaseInUse`): a
// command that works on a connection has it connected first, through the explorer's connect,
// which asks for a login the registration lacks and says why a connect failed; a command that
// attaches by itself (a service) has its login at hand first, read from the password store or
// asked for. Without a database in use the command says so instead of taking another one.
// UI thread only. `use` runs at once or later, once the store or the prompt has answered; it
// runs once, and never when the user cancelled, the connect failed or the database is gone.
#include <QString>
#include <functional>

namespace model {
class TjxDatabase;
}

namespace shell {

using DatabaseUse = std::function<void(model::TjxDatabase& database)>;

// The database in use, connected.
void UseConnectedDatabase(DatabaseUse use);
// The database in use, with its user name and password known (connected or not).
void UseDatabaseWithLogin(DatabaseUse use);
// The same for a given database.
void UseConnected(model::TjxDatabase& database, DatabaseUse use);
void UseWithLogin(model::TjxDatabase& database, DatabaseUse use);

// What a command says when there is no database in use.
QString NoDatabaseInUseText();

} // namespace shell
