#pragma once
// Gathers what the user must be told about the password store (a keyring that is not running,
// access refused) and hands it on in one message: with no keyring, every registration fails
// at once, and one box says it all. It also serves as the context of store answers that must
// outlive a registration. UI thread only.
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace model {

class PasswordProblems : public QObject {
public:
    using Handler = std::function<void(const QString& message)>;

    PasswordProblems();
    // Without a handler the messages go to the log.
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Queued for the next report, made once no new problem has come for a short while.
    void add(const QString& message);

private:
    void report();

    Handler m_handler;
    QStringList m_messages;
    QTimer m_quiet;
};

} // namespace model
