#pragma once
// Lets one running copy of the program exist per name and user. The first instance listens on
// a local socket; a later start connects, hands over its command line and is told to end. A
// socket left by a crashed instance is removed. When the guard cannot be set up, the start goes
// on as a first instance: the guard never keeps the program from starting.
#include <QObject>
#include <QStringList>
#include <memory>

class QLocalServer;

namespace kito {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // The per-user socket name for a program name and a data folder.
    static QString socketName(const QString& name, const QString& dataFolder);

    // True when another instance holds the name: the arguments were handed to it.
    // False for the first instance, which from now on receives argumentsReceived().
    bool CheckSingleInstance(const QString& name, const QStringList& arguments = {});

    bool isFirstInstance() const { return m_server != nullptr; }
    // Why the guard could not be set up, when it could not.
    QString warning() const { return m_warning; }

signals:
    // A later start's command line (without the program name).
    void argumentsReceived(const QStringList& arguments);

private:
    bool handOver(const QString& socket, const QStringList& arguments);
    void acceptConnection();

    QLocalServer* m_server = nullptr;
    QString m_warning;
};

} // namespace kito
