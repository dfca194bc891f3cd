/*
 * Stands for a plug-in's window among the holders of a database. The constructor enters it with
 * the database of the given id, requestClose passes the question on to the plug-in's LetGo, and
 * letDatabaseGo ends the hold and takes it off again. m_holds tells whether there is still a hold
 * to end.
 */
#include "PluginHolder.h"

#include "Globals.h"

#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"

#include <QMetaObject>
#include <QObject>
#include <QVariant>

namespace shell {

namespace {

// The plug-in's window, reached through its properties and slots: this layer knows no widgets.
QObject* windowOf(const TjxPluginHolderCalls& calls)
{
    return static_cast<QObject*>(calls.Window);
}

// No window answers false, as does a property the window lacks: an invalid QVariant converts to
// false.
bool windowProperty(const TjxPluginHolderCalls& calls, const char* name)
{
    const QObject* window = windowOf(calls);
    return window && window->property(name).toBool();
}

} // namespace

PluginHolder::PluginHolder(quint16 databaseId, const TjxPluginHolderCalls& calls)
    : m_databaseId(databaseId), m_calls(calls)
{
    if (model::TjxDatabase* database = RegisteredDatabases().FindById(m_databaseId)) {
        database->AddHolder(this);
        m_holds = true;
    }
}

PluginHolder::~PluginHolder()
{
    letDatabaseGo();
}

void PluginHolder::letDatabaseGo()
{
    if (!m_holds)
        return;
    // Cleared first, so that a call back from HoldWork into this method finds nothing left to do.
    m_holds = false;
    // The plug-in's work holds no more for this database.
    while (m_heldTimes > 0) {
        --m_heldTimes;
        if (m_calls.HoldWork)
            m_calls.HoldWork(m_calls.Context, 0);
    }
    if (model::TjxDatabase* database = RegisteredDatabases().FindById(m_databaseId))
        database->RemoveHolder(this);
}

bool PluginHolder::requestClose()
{
    if (!m_holds)
        return true;
    // A count and not a flag, because one LetGo may run inside another.
    ++s_lettingGo;
    const bool letGo = !m_calls.LetGo || m_calls.LetGo(m_calls.Context) != 0;
    --s_lettingGo;
    if (!letGo)
        return false;
    // Does nothing when the plug-in already removed the holder from inside LetGo.
    letDatabaseGo();
    return true;
}

bool PluginHolder::isActiveWindow() const
{
    return windowProperty(m_calls, "isActiveWindow");
}

bool PluginHolder::isMinimized() const
{
    return windowProperty(m_calls, "minimized");
}

void PluginHolder::bringToFront()
{
    QObject* window = windowOf(m_calls);
    if (!window)
        return;
    if (isMinimized())
        QMetaObject::invokeMethod(window, "showNormal");
    QMetaObject::invokeMethod(window, "raise");
}

QString PluginHolder::windowCaption() const
{
    const QObject* window = windowOf(m_calls);
    return window ? window->property("windowTitle").toString() : QString();
}

void PluginHolder::holdWorkForQuestion(bool held)
{
    if (!m_holds || !m_calls.HoldWork)
        return;
    if (held) {
        // Counted, because two holds need two releases.
        ++m_heldTimes;
        m_calls.HoldWork(m_calls.Context, 1);
    } else if (m_heldTimes > 0) {
        --m_heldTimes;
        m_calls.HoldWork(m_calls.Context, 0);
    }
}

} // namespace shell
