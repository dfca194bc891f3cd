#pragma once
// What the connect path needs of the user when a registration lacks a user name or a remembered
// password: the ui shows a login dialog, tests answer with a fake. Core code only sees this.
#include <QString>
#include <functional>
#include <optional>

namespace model {

struct LoginRequest {
    QString alias;
    QString connectionString;
    QString userName;
    // Whether a typed password can be remembered (the password store works).
    bool offerSavePassword = false;
    // Why no password could be read from the store, for the dialog to say; empty when it works.
    QString storeProblem;
};

struct LoginAnswer {
    QString userName;
    QString password; // exactly as typed: blanks at either end belong to it
    bool savePassword = false;
};

class LoginPrompt {
public:
    using Done = std::function<void(const std::optional<LoginAnswer>& answer)>;
    virtual ~LoginPrompt() = default;
    // Asks for a user name and password; `done` runs once, with nothing when the user cancels.
    // It may run at once or later, from the event loop; nothing may wait for it.
    virtual void askLogin(const LoginRequest& request, Done done) = 0;
};

} // namespace model
