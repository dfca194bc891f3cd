#pragma once
// What the explorer tests share: a message-box catcher, a guard for the global options,
// registrations of local fixture files logged in as SYSDBA, and a child look-up by caption.
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "model/Options.h"
#include "model/PasswordStore.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/ExplorerNode.h"

#include <QLabel>
#include <QStringList>
#include <memory>

namespace explorertest {

// Answers every message box with `answer`, remembering the text of each; puts the previous
// runner back when it goes.
struct MessageCatcher {
    QStringList texts;
    int answer;
    kito::MessageBoxRunner previous;

    explicit MessageCatcher(int answerWith = kito::ModalResult::Yes) : answer(answerWith)
    {
        previous = kito::setMessageBoxRunner([this](kito::TMessageForm& form) {
            QStringList parts;
            for (QLabel* label : form.findChildren<QLabel*>())
                parts << label->text();
            texts << parts.join(QLatin1Char(' ')).trimmed();
            return answer;
        });
    }
    ~MessageCatcher() { kito::setMessageBoxRunner(previous); }
};

// The global options as they were, given back when the guard goes.
struct OptionsGuard {
    model::Options saved = model::GlobalOptions();
    ~OptionsGuard() { model::GlobalOptions() = saved; }
};

inline std::unique_ptr<model::TjxRegisteredDatabases> makeRegistrations(model::PasswordStore& passwords)
{
    auto databases = std::make_unique<model::TjxRegisteredDatabases>();
    databases->setPasswordStore(&passwords);
    return databases;
}

// Registers a database file (or connection string) under the alias, logged in as SYSDBA.
inline model::TjxDatabase& addRegistration(model::TjxRegisteredDatabases& databases, const QString& alias,
                                           const QString& path)
{
    auto database = std::make_unique<model::TjxDatabase>();
    database->setId(*databases.NextFreeId());
    database->settings().alias = alias;
    database->settings().connectionString = path;
    database->settings().userName = QStringLiteral("SYSDBA");
    database->setPassword(QStringLiteral("masterkey"));
    return databases.Add(std::move(database));
}

// The first child with that caption, or null.
inline shell::ExplorerNode* childNamed(shell::ExplorerNode* parent, const QString& caption)
{
    for (const auto& child : parent->children) {
        if (child->caption == caption)
            return child.get();
    }
    return nullptr;
}

} // namespace explorertest
