#pragma once
// The queue of change notices: what an editor or a dialog changed, held until the next refresh
// tick and then handed to every open window of the database that was current when the notice
// was made, most recently activated window first. Distinct notices of one tick all arrive, in
// order; a notice equal to one still waiting is not queued twice. UI thread only.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

namespace model {
class DatabaseWindow;
class TjxDatabase;
} // namespace model

namespace shell {

struct ChangeNotice {
    model::TjxDatabase* database = nullptr;
    QString objectName;
    int objectType = 0;
    int partCode = 0;

    bool operator==(const ChangeNotice&) const = default;
};

class ChangeNotices : public QObject {
    Q_OBJECT
public:
    // Hands one notice to one window; exceptions it throws are caught and reported.
    using Deliver = std::function<void(model::DatabaseWindow& window, const ChangeNotice& notice)>;
    // The database a new notice belongs to: the current one, or null when none is.
    using CurrentDatabase = std::function<model::TjxDatabase*()>;

    static constexpr int DefaultInterval = 1000;

    ChangeNotices(CurrentDatabase current, Deliver deliver, QObject* parent = nullptr);

    // Queues the notice for the current database and starts the wait when it is not running;
    // a notice made while no database is current is dropped.
    void NotifyObjectChanged(const QString& objectName, int objectType, int partCode);
    // Delivers every waiting notice now (the timer's handler).
    void RefreshTimer();
    // Drops the waiting notices of a database that goes away.
    void Forget(const model::TjxDatabase* database);

    const std::vector<ChangeNotice>& pending() const { return m_pending; }
    void setInterval(int milliseconds) { m_timer.setInterval(milliseconds); }
    bool isWaiting() const { return m_timer.isActive(); }
    int remainingTime() const { return m_timer.remainingTime(); }

signals:
    // The notice reached every window of its database.
    void delivered(const shell::ChangeNotice& notice);

private:
    void deliver(const ChangeNotice& notice);

    CurrentDatabase m_current;
    Deliver m_deliver;
    std::vector<ChangeNotice> m_pending;
    QTimer m_timer;
};

} // namespace shell
