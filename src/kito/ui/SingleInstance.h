#pragma once
// Lets one running copy of the program exist per name and user. The first instance listens on
// a local socket in a folder only this user can enter; a later start connects, hands over its
// command line and is told to end. Both ends check that the other runs as the same user. A
// socket left by a crashed instance is removed. When the guard cannot be set up or trusted, the
// start goes on as a first instance: the guard never keeps the program from starting.
// A handed-over command line is read whole, its socket closed, and only then announced, from a
// queued call: whatever the receiver runs (dialogs, connecting) never runs inside the socket's
// own handler.
#include "kito/Result.h"
#include <QObject>
#include <QStringList>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace kito {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // The per-user socket name for a program name and a data folder.
    static QString socketName(const QString& name, const QString& dataFolder);
    // The folder that holds the socket and its lock: $XDG_RUNTIME_DIR when it is this user's
    // and closed to others, otherwise "orvandale-<uid>" in the temporary folder, made with
    // mode 0700. The reason as the error when no such folder can be trusted.
    static Result<QString> privateFolder();

    // True when another instance holds the name: the arguments were handed to it.
    // False for the first instance, which from now on receives argumentsReceived().
    bool CheckSingleInstance(const QString& name, const QStringList& arguments = {});

    bool isFirstInstance() const { return m_server != nullptr; }
    // Where the first instance listens; empty when it does not.
    QString serverPath() const;
    // Why the guard could not be set up, when it could not.
    QString warning() const { return m_warning; }

signals:
    // A later start's command line (without the program name).
    void argumentsReceived(const QStringList& arguments);

private:
    bool handOver(const QString& socket, const QStringList& arguments);
    void acceptConnection();
    void readArguments(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
    QString m_warning;
};

} // namespace kito
