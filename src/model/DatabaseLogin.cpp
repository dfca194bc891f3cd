/*
 * Works in two stages that both end in the caller's callback: PrepareLogin first has the password
 * store read if the password is not yet known, then askUser prompts for what is still missing. The
 * answer goes either into the settings, to be saved, or into the session login.
 */
#include "DatabaseLogin.h"

#include "DatabaseConnection.h"
#include "LoginPrompt.h"
#include "TjxDatabase.h"

#include <QPointer>

namespace model {

namespace {

bool promptNeeded(const TjxDatabase& database)
{
    return DatabaseConnection::LoginPromptNeeded(database.connectionSettings());
}

void askUser(TjxDatabase& database, LoginPrompt* prompt, std::function<void(bool)> done)
{
    if (!prompt || !promptNeeded(database)) {
        done(true);
        return;
    }
    const ConnectionSettings values = database.connectionSettings();
    LoginRequest request;
    request.alias = values.alias;
    request.connectionString = values.connectionString;
    request.userName = values.userName;
    request.storeProblem = database.passwordStoreProblem();
    request.offerSavePassword = database.hasPasswordStore() && request.storeProblem.isEmpty();
    // The database may be unregistered while the prompt is open: its context tells.
    QPointer<QObject> alive(database.storeContext());
    TjxDatabase* target = &database;
    // The raw target pointer may be used only after the alive check; a dead context ends here
    // without calling done.
    prompt->askLogin(request, [alive, target, done = std::move(done)](const std::optional<LoginAnswer>& answer) {
        if (!alive)
            return;
        if (!answer) {
            done(false);
            return;
        }
        if (answer->savePassword) {
            target->settings().userName = answer->userName;
            // Clears an earlier session login, so that the name just stored in the settings does
            // not stand beside an old one.
            target->setSessionLogin({}, {});
            // Remembered once a connect with it has worked, not before.
            target->setPasswordOnceConnected(answer->password);
        } else {
            target->setSessionLogin(answer->userName, answer->password);
        }
        done(true);
    });
}

} // namespace

bool LoginReady(const TjxDatabase& database)
{
    return (database.passwordKnown() || !database.hasPasswordStore()) && !promptNeeded(database);
}

void PrepareLogin(TjxDatabase& database, LoginPrompt* prompt, std::function<void(bool ready)> done)
{
    if (LoginReady(database)) {
        done(true);
        return;
    }
    // There is nothing to fetch here, so only the prompt can fill the gap.
    if (database.passwordKnown() || !database.hasPasswordStore()) {
        askUser(database, prompt, std::move(done));
        return;
    }
    TjxDatabase* target = &database;
    // The lambda is mutable because it moves done out of its own capture, which allows for a
    // single call.
    database.fetchPassword([target, prompt, done = std::move(done)]() mutable {
        askUser(*target, prompt, std::move(done));
    });
}

} // namespace model
