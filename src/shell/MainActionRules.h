#pragma once
// When the main window's commands are enabled, and the main caption, as pure functions of
// what the registrations and the current database look like. The main window evaluates them
// whenever the program is idle.
#include <QString>
#include <QStringList>
#include <optional>

namespace shell {

struct MainActionInputs {
    int registeredCount = 0;
    int connectedCount = 0;
    bool hasCurrentDatabase = false;
    bool currentDatabaseConnected = false;
};

// The actions the rule decides, by their names.
QStringList MainActionRuleNames();
// Whether the named action is enabled; nothing for an action the rule leaves alone.
std::optional<bool> MainActionEnabled(const QString& actionName, const MainActionInputs& inputs);

// What the caption shows of the current database.
struct CaptionDatabase {
    QString alias;
    QString connectionString;
    bool connected = false;
    int sqlDialect = 3;
};

// "Nox Orvandale", or with a current database "Nox Orvandale - alias [connection] - (SQL Dialect n)"
// when connected and "... - (not active)" when not.
QString MainCaption(const std::optional<CaptionDatabase>& database);

} // namespace shell
