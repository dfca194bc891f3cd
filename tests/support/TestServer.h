#pragma once
// The Firebird server that ./test starts on 127.0.0.1, described by ORV_TEST_SERVER and
// ORV_TEST_PASSWORD (ORV_TEST_SERVER_DIR: its state folder, with its log). A server test skips
// when they are unset, and fails when they are set but the server does not answer: at once,
// naming the server and quoting the end of its log, rather than waiting on it.
#include <QString>
#include <QTemporaryDir>
#include <QtTest/QTest>

namespace testsupport {

struct TestServer {
    static bool configured() { return !host().isEmpty(); }
    static QString host() { return qEnvironmentVariable("ORV_TEST_SERVER"); }
    static QString password() { return qEnvironmentVariable("ORV_TEST_PASSWORD"); }
    static QString user() { return QStringLiteral("SYSDBA"); }
    // A connection string on the server for a database file path.
    static QString connectionString(const QString& path) { return host() + QLatin1Char(':') + path; }

    // Whether the configured server answers a login to its services manager (true when none is
    // configured); one that answered in the last half minute is not asked again. Once it has not
    // answered, every later call of the process answers false at once. `why` receives the
    // server's name, its answer and the end of its log.
    static bool answers(QString* why = nullptr);
    // The last lines of the server's own output and of the engine's log, each headed by its path.
    static QString logTail(int lines = 30);
};

// A server of one test program's own, for a test that kills its clients in the middle of their
// work: a client killed while the engine serves it can leave the engine's shared memory broken
// (the server then refuses every connection, or ends), and only this server may break then,
// never the one the whole run shares. tools/test-server starts it on a free port, with a state
// folder of its own; from then on TestServer names it in this process and in the processes it
// starts. It stops when it goes. Without a server for the run (ORV_TEST_SERVER unset) it starts
// none, and the server tests skip as before.
class PrivateServer {
public:
    PrivateServer() = default;
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;
    ~PrivateServer();

    // Empty when it runs (or none was asked for); why not otherwise. After kill() it starts the
    // server again, on the same port.
    QString start();
    // Ends the server at once, as a crash would: its clients' connections are lost.
    void kill();

private:
    QTemporaryDir m_state;
    bool m_started = false;
    bool m_running = false;
    int m_port = 0;
};

} // namespace testsupport

#define ORV_REQUIRE_SERVER()                                                                                  \
    do {                                                                                                       \
        if (!testsupport::TestServer::configured())                                                            \
            QSKIP("no test server: ORV_TEST_SERVER and ORV_TEST_PASSWORD are not set (./test sets them)");    \
        if (QString why_; !testsupport::TestServer::answers(&why_))                                            \
            QFAIL(qPrintable(why_));                                                                           \
    } while (false)
