/*
 * Hands a database to a command once its connection or its login is ready. The two functions
 * without a database argument look up the one in use and pass it on, or show a message when there
 * is none. The callback is moved along into the explorer's or the login's answer, so it may run
 * after these functions have returned.
 */
#include "DatabaseInUse.h"

#include "ExplorerForm.h"
#include "ExplorerSetup.h"

#include "kito/ui/MessageBoxes.h"
#include "model/DatabaseLogin.h"
#include "model/TjxDatabase.h"
#include "shell/ShellServices.h"

namespace shell {

QString NoDatabaseInUseText()
{
    return QStringLiteral("No database is in use: select one in the DB Explorer.");
}

void UseConnected(model::TjxDatabase& database, DatabaseUse use)
{
    // A connected database is used at once, without the explorer.
    if (IsConnected(&database)) {
        use(database);
        return;
    }
    TInspectorForm* explorer = Explorer();
    if (!explorer) {
        kito::ShowInfoMsg(QStringLiteral("The database \"%1\" is not connected.").arg(database.settings().alias));
        return;
    }
    // The explorer's `then` runs only while the database is registered; connected, it is.
    model::TjxDatabase* target = &database;
    explorer->ConnectDatabase(target, [target, use = std::move(use)](bool connected) {
        // The connection is tested again when the answer comes, because the callback relies on it
        // being there at that moment.
        if (connected && IsConnected(target))
            use(*target);
    });
}

void UseWithLogin(model::TjxDatabase& database, DatabaseUse use)
{
    TInspectorForm* explorer = Explorer();
    model::TjxDatabase* target = &database;
    // Without an explorer there is no prompt to offer, so a null one is passed and the answer
    // decides whether the callback runs.
    model::PrepareLogin(database, explorer ? explorer->loginPrompt() : nullptr,
                        [target, use = std::move(use)](bool ready) {
                            if (ready)
                                use(*target);
                        });
}

void UseConnectedDatabase(DatabaseUse use)
{
    if (model::TjxDatabase* database = DatabaseInUse())
        UseConnected(*database, std::move(use));
    else
        kito::ShowInfoMsg(NoDatabaseInUseText());
}

void UseDatabaseWithLogin(DatabaseUse use)
{
    if (model::TjxDatabase* database = DatabaseInUse())
        UseWithLogin(*database, std::move(use));
    else
        kito::ShowInfoMsg(NoDatabaseInUseText());
}

} // namespace shell
