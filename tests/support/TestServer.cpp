/*
 * Checks that the shared test server answers, and runs a separate server for tests that need to
 * kill one. The address and password are read from the environment at each call, and
 * PrivateServer::start() writes the variables its script exports back into that environment. From
 * then on TestServer's functions speak of the new server, and answers() drops what it remembered
 * of the previous host.
 */
#include "TestServer.h"

#include "TimeBounds.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The engine writes its log here, whichever process it runs in (the server's root aside).
constexpr char EngineLog[] = "/var/log/firebird/firebird3.0.log";

// The result goes into a failure message, so an unreadable or empty file yields a bracketed note
// in place of its lines.
QString lastLines(const QString& path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(%1 cannot be read: %2)").arg(path, file.errorString());
    // The end of a long log is enough: a line of it is rarely longer than a few hundred bytes.
    const qint64 window = qint64(lines) * 400;
    // For 30 lines the window is 12000 bytes; a larger file is read from that far before its end,
    // so the first line read may be cut.
    if (file.size() > window)
        file.seek(file.size() - window);
    QStringList all = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    // A final line break leaves an empty last element after the split, which would otherwise use
    // up one of the lines asked for.
    while (!all.isEmpty() && all.constLast().trimmed().isEmpty())
        all.removeLast();
    if (all.isEmpty())
        return QStringLiteral("(%1 is empty)").arg(path);
    // With 12 lines read and 30 wanted, the start is held at 0 and all 12 are returned.
    return all.mid(qMax(0, int(all.size()) - lines)).join(QLatin1Char('\n'));
}

// The services manager's answer to a login, or why there was none; empty when it answered.
QString askServer()
{
    QProcess fbsvcmgr;
    // Errors and answers arrive in one stream, so the text returned below holds the reason for a
    // refused login.
    fbsvcmgr.setProcessChannelMode(QProcess::MergedChannels);
    fbsvcmgr.start(QStringLiteral("fbsvcmgr"), {TestServer::host() + QStringLiteral(":service_mgr"), QStringLiteral("-user"),
                                                 TestServer::user(), QStringLiteral("-password"), TestServer::password(),
                                                 QStringLiteral("info_server_version")});
    if (!fbsvcmgr.waitForStarted())
        return QStringLiteral("fbsvcmgr cannot be started: %1").arg(fbsvcmgr.errorString());
    if (!fbsvcmgr.waitForFinished(scaledBound(60000))) {
        // The process is ended and waited for here, since destroying a QProcess that still runs
        // warns and blocks.
        fbsvcmgr.kill();
        fbsvcmgr.waitForFinished();
        return QStringLiteral("it gave no answer within %1 s").arg(scaledBound(60000) / 1000);
    }
    const QString output = QString::fromLocal8Bit(fbsvcmgr.readAll()).trimmed();
    // A zero exit code is not enough: the version text must be there too, or the output is
    // returned as the reason.
    if (fbsvcmgr.exitStatus() == QProcess::NormalExit && fbsvcmgr.exitCode() == 0
        && output.contains(QLatin1String("Server version"), Qt::CaseInsensitive))
        return {};
    return output.isEmpty() ? QStringLiteral("fbsvcmgr ended with %1").arg(fbsvcmgr.exitCode()) : output;
}

} // namespace

bool TestServer::answers(QString* why)
{
    static QString checked; // the server the answers below are of
    static QString refusal;
    // A login takes a moment: a server that answered a little while ago is not asked again.
    static QElapsedTimer sinceAnswer;
    // Leaves why untouched, unlike the paths below.
    if (!configured())
        return true;
    // The host changes within a process when a PrivateServer starts, and a refusal or a recent
    // answer of the old one says nothing about the new one.
    if (checked != host()) {
        checked = host();
        refusal.clear();
        sinceAnswer.invalidate();
    }
    // A stored refusal blocks further questions for this host, while a good answer is trusted for
    // 30 seconds and then asked for again.
    if (refusal.isEmpty() && (!sinceAnswer.isValid() || sinceAnswer.elapsed() > 30000)) {
        if (const QString answer = askServer(); !answer.isEmpty())
            refusal = QStringLiteral("The test server %1 does not answer: %2\n%3").arg(host(), answer, logTail());
        else
            sinceAnswer.start();
    }
    if (why)
        *why = refusal;
    return refusal.isEmpty();
}

QString TestServer::logTail(int lines)
{
    QStringList parts;
    const QString folder = qEnvironmentVariable("ORV_TEST_SERVER_DIR");
    if (!folder.isEmpty()) {
        const QString output = folder + QStringLiteral("/server.log");
        parts << QStringLiteral("--- the end of %1:\n%2").arg(output, lastLines(output, lines));
    }
    const QString log = QString::fromLatin1(EngineLog);
    parts << QStringLiteral("--- the end of %1:\n%2").arg(log, lastLines(log, lines));
    return parts.join(QLatin1Char('\n'));
}

namespace {

QString testServerScript()
{
    return qEnvironmentVariable("ORV_SOURCE_DIR") + QStringLiteral("/tools/test-server");
}

// A port nobody listens on now.
int freePort()
{
    // Binding to port 0 lets the kernel choose a free port, and getsockname() tells which; 0 is
    // returned when a step fails.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (probe >= 0)
        ::close(probe);
    return port;
}

} // namespace

QString PrivateServer::start()
{
    if (m_running || !TestServer::configured())
        return {};
    if (!m_state.isValid())
        return QStringLiteral("no state folder for a server of its own: %1").arg(m_state.errorString());
    // After kill() the earlier port is used again, so connection strings made before still fit.
    const int port = m_port > 0 ? m_port : freePort();
    if (port <= 0)
        return QStringLiteral("no free port for a server of its own");
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORV_TEST_PORT"), QString::number(port));
    environment.remove(QStringLiteral("ORV_TEST_SERVER_USER"));
    script.setProcessEnvironment(environment);
    script.start(testServerScript(), {QStringLiteral("start"), m_state.filePath(QStringLiteral("server"))});
    if (!script.waitForFinished(eventBound()) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        return QStringLiteral("a server of its own did not start: %1%2")
            .arg(script.errorString(), QString::fromLocal8Bit(script.readAllStandardError()));
    // Unlike m_running, this stays true after kill(), so the destructor still runs the stop
    // script.
    m_started = true;
    m_running = true;
    m_port = port;
    // The script says what to export; this process and its children take it.
    for (const QString& line : QString::fromLocal8Bit(script.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        static const QString exported = QStringLiteral("export ");
        if (!line.startsWith(exported) || !line.contains(QLatin1Char('=')))
            continue;
        // The name ends at the first equals sign and the rest is the value: "export A=b=c" sets A
        // to "b=c".
        const QString assignment = line.mid(exported.size());
        qputenv(qPrintable(assignment.section(QLatin1Char('='), 0, 0)), assignment.section(QLatin1Char('='), 1).toLocal8Bit());
    }
    return {};
}

void PrivateServer::kill()
{
    if (!m_running)
        return;
    QFile pidFile(m_state.filePath(QStringLiteral("server/server.pid")));
    if (pidFile.open(QIODevice::ReadOnly)) {
        const pid_t pid = pid_t(pidFile.readAll().trimmed().toLongLong());
        // The pid must be positive, because kill() with 0 signals the caller's whole process
        // group; text that is no number converts to 0. The leading colons reach the system call
        // past the member of the same name.
        if (pid > 0 && ::kill(pid, SIGKILL) == 0) {
            // Gone once it has been reaped, or only its entry is left.
            QTest::qWaitFor(
                [pid] {
                    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
                    // Signal 0 only tests whether the process exists. A killed process that its
                    // parent has not reaped still exists, so state Z in its stat entry also counts
                    // as gone.
                    return ::kill(pid, 0) != 0 || !stat.open(QIODevice::ReadOnly)
                           || stat.readAll().contains(") Z ");
                },
                eventBound());
        }
    }
    // The file names a process that has been killed, and start() reuses the same state folder.
    pidFile.remove();
    m_running = false;
}

// The stop script runs while m_state still exists: members are destroyed after this body, and the
// folder goes with them.
PrivateServer::~PrivateServer()
{
    if (!m_started)
        return;
    QProcess script;
    script.start(testServerScript(), {QStringLiteral("stop"), m_state.filePath(QStringLiteral("server"))});
    script.waitForFinished(eventBound());
}

} // namespace testsupport
