#include "TestServer.h"

#include "TimeBounds.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

namespace testsupport {

namespace {

// The engine writes its log here, whichever process it runs in (the server's root aside).
constexpr char EngineLog[] = "/var/log/firebird/firebird3.0.log";

QString lastLines(const QString& path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(%1 cannot be read: %2)").arg(path, file.errorString());
    // The end of a long log is enough: a line of it is rarely longer than a few hundred bytes.
    const qint64 window = qint64(lines) * 400;
    if (file.size() > window)
        file.seek(file.size() - window);
    QStringList all = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    while (!all.isEmpty() && all.constLast().trimmed().isEmpty())
        all.removeLast();
    if (all.isEmpty())
        return QStringLiteral("(%1 is empty)").arg(path);
    return all.mid(qMax(0, int(all.size()) - lines)).join(QLatin1Char('\n'));
}

// The services manager's answer to a login, or why there was none; empty when it answered.
QString askServer()
{
    QProcess fbsvcmgr;
    fbsvcmgr.setProcessChannelMode(QProcess::MergedChannels);
    fbsvcmgr.start(QStringLiteral("fbsvcmgr"), {TestServer::host() + QStringLiteral(":service_mgr"), QStringLiteral("-user"),
                                                 TestServer::user(), QStringLiteral("-password"), TestServer::password(),
                                                 QStringLiteral("info_server_version")});
    if (!fbsvcmgr.waitForStarted())
        return QStringLiteral("fbsvcmgr cannot be started: %1").arg(fbsvcmgr.errorString());
    if (!fbsvcmgr.waitForFinished(scaledBound(60000))) {
        fbsvcmgr.kill();
        fbsvcmgr.waitForFinished();
        return QStringLiteral("it gave no answer within %1 s").arg(scaledBound(60000) / 1000);
    }
    const QString output = QString::fromLocal8Bit(fbsvcmgr.readAll()).trimmed();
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
    if (!configured())
        return true;
    if (checked != host()) {
        checked = host();
        refusal.clear();
        sinceAnswer.invalidate();
    }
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

} // namespace testsupport
