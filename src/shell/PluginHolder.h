#pragma once
// A plug-in's window that holds a registered database (HostAddHolder), as the database's close
// round sees it: asked through the plug-in's LetGo call whenever the database is about to go,
// and its work held through HoldWork while such a question stands. It keeps the database's id,
// never the database, so that it cannot reach a database that is gone; it is a holder of the
// database from its making until it let go or is removed. UI thread only.
#include "OrvandalePlugin.h"

#include "model/DatabaseWindow.h"

#include <QtGlobal>

namespace shell {

class PluginHolder : public model::DatabaseWindow {
public:
    // Holds the database of that id at once; `calls` is copied.
    PluginHolder(quint16 databaseId, const TjxPluginHolderCalls& calls);
    // Lets the database go when it still holds it.
    ~PluginHolder() override;
    PluginHolder(const PluginHolder&) = delete;
    PluginHolder& operator=(const PluginHolder&) = delete;

    bool holds() const { return m_holds; }
    // Some holder is inside its LetGo call, which the round is still in: a holder removed now
    // must outlive that call.
    static bool letGoInProgress() { return s_lettingGo > 0; }
    // The window holds the database no more.
    void letDatabaseGo();

    // A window of no object kind, as the report designer.
    int windowKind() const override { return 15; }
    bool requestClose() override;
    bool isActiveWindow() const override;
    bool isMinimized() const override;
    void bringToFront() override;
    QString windowCaption() const override;
    void holdWorkForQuestion(bool held) override;

private:
    static inline int s_lettingGo = 0;

    quint16 m_databaseId;
    TjxPluginHolderCalls m_calls;
    bool m_holds = false;
    // Holds handed to the plug-in and not yet ended: a release comes only after a hold.
    int m_heldTimes = 0;
};

} // namespace shell
