#pragma once
// What the rest of the program asks of the database explorer: its tabs, its tree, its
// disconnect. The explorer implements it and registers itself when it is set up; while there
// is none (`explorerService()` is null) there is no tab or tree to update. UI thread only.
#include "ServiceSlot.h"
#include <QString>
#include <QStringList>

class QObject;

namespace model {
class TjxDatabase;
}

namespace shell {

class ExplorerService {
public:
    virtual ~ExplorerService() = default;

    // The explorer's disconnect; `closeConnection` false after the connection was already lost.
    virtual bool disconnectDatabase(model::TjxDatabase& database, bool closeConnection) = 0;
    virtual void notifyObjectChanged(const QString& objectName, int objectType, int partCode) = 0;
    // The Windows tab, after a window opened or closed (null: closed).
    virtual void refreshWindowsTab(QObject* window) = 0;
    virtual void addRecent(model::TjxDatabase* database, const QString& objectName, int windowKind) = 0;
    // An object window saved its object's description: the explorer shows it after the name.
    virtual void setObjectDescription(model::TjxDatabase* database, const QString& objectName,
                                      const QStringList& lines, int windowKind) = 0;
    // Selects the object of that name (the SQL editor's jump to an object).
    virtual void locateObject(const QString& objectName) = 0;
    // Connects or registers a database file (the command line).
    virtual void openDatabaseFile(const QString& file) = 0;
    // Reads one object group of the database again (explorer image number: 1 domains,
    // 2 tables ... 8 external functions), after DDL another window committed.
    virtual void reloadGroup(model::TjxDatabase* database, int objectImage)
    {
        Q_UNUSED(database);
        Q_UNUSED(objectImage);
    }
    // The explorer window, for placing child windows beside it; null while it does not exist.
    virtual QObject* explorerWindow() = 0;
    // The registered database of the explorer's selection (the database node or one of its
    // objects), connected or not; null for none.
    virtual model::TjxDatabase* selectedDatabase() { return nullptr; }
};

// The registered explorer, or null.
inline ExplorerService* explorerService()
{
    return ServiceSlot<ExplorerService>::current;
}
inline void setExplorerService(ExplorerService* service)
{
    ServiceSlot<ExplorerService>::current = service;
}

} // namespace shell
