/*
 * Formats alert rows as text and saves them, and puts edited event names into force on a database.
 * Rows run from EventAlertLine through EventAlertsText into SaveEventAlerts; EventNamesFromCells
 * yields names in the form ApplyEventAlerts takes.
 */
#include "EventAlerts.h"

#include "kito/SafeSaveFile.h"
#include "model/DatabaseConnection.h"
#include "model/TjxDatabase.h"

namespace tools {

QString EventAlertLine(const EventAlertRow& row)
{
    return row.database + QStringLiteral(": ") + row.time + QStringLiteral(" | ") + row.event + QStringLiteral(" | ") +
           QString::number(row.count);
}

QByteArray EventAlertsText(const QList<EventAlertRow>& rows)
{
    QByteArray text;
    for (const EventAlertRow& row : rows)
        text += EventAlertLine(row).toUtf8() + "\r\n";
    return text;
}

bool SaveEventAlerts(const QString& path, const QList<EventAlertRow>& rows, QString* error)
{
    kito::SafeSaveFile file(path);
    // The chain stops at the first step that fails, so commit is reached only after a successful
    // write.
    if (file.open(QIODevice::WriteOnly) && file.write(EventAlertsText(rows)) >= 0 && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

QStringList EventNamesFromCells(const QStringList& cells)
{
    QStringList names;
    for (const QString& cell : cells) {
        if (!cell.isEmpty())
            names << cell;
    }
    return names;
}

void ApplyEventAlerts(model::TjxDatabase& database, const QStringList& names, bool registered)
{
    database.settings().eventNames = names;
    database.settings().eventsRegistered = registered;
    model::DatabaseConnection& connection = database.connection();
    // Changing a copy keeps the connection's other settings. The database's and the connection's
    // settings both hold the new values before SetEventsRegistered runs, so they stay changed if
    // it throws.
    model::ConnectionSettings values = connection.settings();
    values.eventNames = names;
    values.eventsRegistered = registered;
    connection.setSettings(values);
    connection.SetEventsRegistered(registered);
}

} // namespace tools
