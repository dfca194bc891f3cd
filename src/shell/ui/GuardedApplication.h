#pragma once
// The program's application object, and the last net for exceptions on the UI thread: anything
// thrown from an event handler, slot, timer or queued call is caught where the event is
// dispatched, logged, and reported (the "Database Error" dialog for a database error, an error
// box otherwise), and the program goes on. The report is shown from a queued call, never inside
// the handler that failed, one at a time. Tests replace the reporting to see it without a dialog.
#include <QApplication>
#include <atomic>
#include <functional>

namespace shell {

struct CaughtException {
    QString message;
    bool databaseError = false;
    // The class of the object whose event or slot failed.
    QString receiverClass;
};

class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    using Reporter = std::function<void(const CaughtException&)>;

    GuardedApplication(int& argc, char** argv);
    ~GuardedApplication() override;

    // Replaces how a caught exception reaches the user; an empty reporter restores the dialogs.
    void setReporter(Reporter reporter);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void report(const CaughtException& failure);
    void showQueued(const CaughtException& failure);

    Reporter m_reporter;
    // Events of worker threads pass the net on their own thread.
    std::atomic<bool> m_reportShowing = false;
};

} // namespace shell
