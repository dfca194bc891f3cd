#pragma once
// The event alerts: the rows of the alerts list and their text file, the names a database
// watches as the manager edits them, and applying them to a connected database.
#include <QList>
#include <QString>
#include <QStringList>

namespace model {
class TjxDatabase;
}

namespace tools {

// One arrival: the database caption ("[alias]"), the time as text, the name and its count.
struct EventAlertRow {
    QString database;
    QString time;
    QString event;
    int count = 0;
    bool operator==(const EventAlertRow&) const = default;
};

// "caption: time | event | count"
QString EventAlertLine(const EventAlertRow& row);
// The rows as saved: one line each, UTF-8 with CR LF line ends.
QByteArray EventAlertsText(const QList<EventAlertRow>& rows);
// Writes the whole file or leaves the old one; false with the reason in error.
bool SaveEventAlerts(const QString& path, const QList<EventAlertRow>& rows, QString* error);

// The names from the manager's cells in row order: empty cells are skipped, names are kept as
// typed.
QStringList EventNamesFromCells(const QStringList& cells);
// Watching is on only when asked for and there is a name to watch.
inline bool EventsSwitch(bool registered, const QStringList& names) { return registered && !names.isEmpty(); }

// Keeps the names and the switch in the registration and applies them to the database's
// connection: watching starts, changes or stops. Throws fb::FbError when the server refuses.
void ApplyEventAlerts(model::TjxDatabase& database, const QStringList& names, bool registered);

} // namespace tools
