#pragma once
// Commands of the layers above the shell, by the object name of the action that offers them.
// A layer registers its provider at start-up; until one is registered the command is not
// available, and the menus and toolbars show it disabled (see ui/CommandActions.h).
// UI thread only; a provider stays registered until it is replaced or removed.
// A layer adds a command at start-up, for example:
//     shell::commandRegistry().registerCommand(shell::command::SqlEditor, [] { openSqlEditor(); });
// with the command's name from CommandNames.h.
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

namespace shell {

struct CommandProvider {
    // What the command does.
    std::function<void()> run;
    // Whether it can run now (a selection, a connection); empty means always.
    std::function<bool()> enabled;
};

class CommandRegistry : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Registers (or replaces) the provider of a command; a provider without `run` is refused.
    void registerCommand(const QString& name, CommandProvider provider);
    void registerCommand(const QString& name, std::function<void()> run, std::function<bool()> enabled = {});
    void unregisterCommand(const QString& name);

    // The non-asserting query: whether a provider is registered.
    bool isAvailable(const QString& name) const;
    // Registered and its own condition holds.
    bool canRun(const QString& name) const;
    // The provider of a command that must be there; a debug build asserts when it is missing.
    const CommandProvider& provider(const QString& name) const;
    // Runs the command when it can run; answers whether it ran.
    bool run(const QString& name) const;
    QStringList names() const { return m_providers.keys(); }

    // Records a place that offers or runs the command outside the live menus and toolbars: code
    // that runs it by name, or a kind of window made later that offers it. The start-up check
    // counts these with the items of the main window.
    void addPlace(const QString& name) { m_places.insert(name); }
    QStringList places() const { return QStringList(m_places.cbegin(), m_places.cend()); }

    // The tooltip of a command whose provider is missing.
    static QString notAvailableText();

signals:
    // A provider was registered, replaced or removed.
    void changed(const QString& name);

private:
    QHash<QString, CommandProvider> m_providers;
    QSet<QString> m_places;
};

// The program's command registry.
CommandRegistry& commandRegistry();

} // namespace shell
