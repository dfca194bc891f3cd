#include "ChangeNotices.h"

#include "model/DatabaseWindow.h"
#include "model/TjxDatabase.h"

#include <algorithm>
#include <exception>

namespace shell {

ChangeNotices::ChangeNotices(CurrentDatabase current, Deliver deliver, QObject* parent)
    : QObject(parent), m_current(std::move(current)), m_deliver(std::move(deliver))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(DefaultInterval);
    connect(&m_timer, &QTimer::timeout, this, &ChangeNotices::RefreshTimer);
}

void ChangeNotices::NotifyObjectChanged(const QString& objectName, int objectType, int partCode)
{
    model::TjxDatabase* database = m_current ? m_current() : nullptr;
    if (!database)
        return;
    const ChangeNotice notice{database, objectName, objectType, partCode};
    if (std::find(m_pending.begin(), m_pending.end(), notice) == m_pending.end())
        m_pending.push_back(notice);
    // A later notice does not push the delivery back: the wait counts from the first one.
    if (!m_timer.isActive())
        m_timer.start();
}

void ChangeNotices::RefreshTimer()
{
    m_timer.stop();
    // A window reloading may notify again; that notice waits for the next tick.
    const std::vector<ChangeNotice> notices = std::exchange(m_pending, {});
    for (const ChangeNotice& notice : notices) {
        deliver(notice);
        emit delivered(notice);
    }
}

void ChangeNotices::Forget(const model::TjxDatabase* database)
{
    std::erase_if(m_pending, [database](const ChangeNotice& notice) { return notice.database == database; });
    if (m_pending.empty())
        m_timer.stop();
}

void ChangeNotices::deliver(const ChangeNotice& notice)
{
    if (!m_deliver)
        return;
    model::TjxDatabase& database = *notice.database;
    std::vector<model::DatabaseWindow*> windows;
    for (int i = 0; i < database.WindowCount(); ++i)
        windows.push_back(database.GetWindow(i));
    for (model::DatabaseWindow* window : windows) {
        // A window that closed while an earlier one reloaded is no longer in the list.
        bool open = false;
        for (int i = 0; i < database.WindowCount() && !open; ++i)
            open = database.GetWindow(i) == window;
        if (!open)
            continue;
        try {
            m_deliver(*window, notice);
        } catch (const std::exception& error) {
            qWarning("A window failed to reload \"%s\": %s", qPrintable(notice.objectName), error.what());
        }
    }
}

} // namespace shell
