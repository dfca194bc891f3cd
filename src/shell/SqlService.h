#pragma once
// What the shell asks of the SQL layer above it: the shared highlighter's links, the saved
// query tabs, the script window. The SQL layer registers its implementation at start-up; while
// there is none (`sqlService()` is null) there is no highlighter, saved query or script window
// to serve. UI thread only.
#include "ServiceSlot.h"
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace shell {

class SqlService {
public:
    virtual ~SqlService() = default;

    // Replaces the shared SQL highlighter's object-name links.
    virtual void setHighlighterLinks(const QStringList& names) = 0;
    // Purges the saved query tabs of a database that was unregistered; a layer that keeps no
    // saved queries has none to purge.
    virtual void deleteSavedQueriesOfDatabase(quint16 databaseId) { Q_UNUSED(databaseId); }
    // Opens a script file in the script window (the command line); false while there is none.
    virtual bool openScriptFile(const QString& file)
    {
        Q_UNUSED(file);
        return false;
    }
    // The same for a script that makes its own database (extracted metadata): the window
    // runs it on its own connection, with no registered database chosen.
    virtual bool openScriptFileOnOwnConnection(const QString& file) { return openScriptFile(file); }
    // Puts a user item's text (captioned with the item's name) into the SQL editor on the
    // current database, in a new query tab when asked; false while there is no editor to open.
    virtual bool openUserItemInSqlEditor(const QString& caption, const QString& text, bool newQuery)
    {
        Q_UNUSED(caption);
        Q_UNUSED(text);
        Q_UNUSED(newQuery);
        return false;
    }
};

inline SqlService* sqlService()
{
    return ServiceSlot<SqlService>::current;
}
inline void setSqlService(SqlService* service)
{
    ServiceSlot<SqlService>::current = service;
}

} // namespace shell
