// A test server that does not answer, as one whose engine broke in the middle of a run: every
// server test fails at once, naming the server and quoting the end of its log, instead of
// waiting out its time limit; and an error a test lets out fails that program with the error's
// text instead of aborting it.
#include "support/TimeBounds.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr char LastWords[] = "the server's last words: mutexLock failed";

} // namespace

class TestServerTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_state;

    struct Run {
        QProcess::ExitStatus status = QProcess::CrashExit;
        int code = -1;
        QString output;
    };

    // The child test program, run against `host` with `arguments`.
    Run runChild(const QString& host, const QStringList& arguments, bool needsServer)
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORV_TEST_SERVER"), host);
        environment.insert(QStringLiteral("ORV_TEST_PASSWORD"), QStringLiteral("not-used"));
        environment.insert(QStringLiteral("ORV_TEST_SERVER_DIR"), m_state.path());
        environment.remove(QStringLiteral("ORV_TEST_NEEDS_SERVER"));
        if (needsServer)
            environment.insert(QStringLiteral("ORV_TEST_NEEDS_SERVER"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        QSignalSpy finished(&child, &QProcess::finished);
        child.start(QStringLiteral(ORV_SERVER_TEST_CHILD), arguments);
        // The event loop runs while the child does: the listener below drops its connections.
        if (!finished.wait(testsupport::eventBound())) {
            child.kill();
            child.waitForFinished();
        }
        return {child.exitStatus(), child.exitCode(), QString::fromLocal8Bit(child.readAll())};
    }

private slots:
    void initTestCase()
    {
        QFile log(m_state.filePath(QStringLiteral("server.log")));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write(QByteArray("an earlier line\n") + LastWords + "\n");
    }

    void aServerTestFailsAtOnceOnAServerThatDoesNotAnswer_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::addColumn<bool>("wholeProgram");
        QTest::newRow("nobody listens, the check of a function") << false << false;
        QTest::newRow("connections dropped, the check of a function") << true << false;
        QTest::newRow("connections dropped, the check before the program") << true << true;
    }
    void aServerTestFailsAtOnceOnAServerThatDoesNotAnswer()
    {
        QFETCH(bool, listening);
        QFETCH(bool, wholeProgram);
        // A server that takes every connection and drops it at once, as one that refuses every
        // login; or a port nobody listens on, as a server that is gone.
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        const QString host = QStringLiteral("127.0.0.1/%1").arg(listener.serverPort());
        if (listening) {
            connect(&listener, &QTcpServer::newConnection, &listener, [&listener] {
                while (QTcpSocket* socket = listener.nextPendingConnection()) {
                    socket->abort();
                    socket->deleteLater();
                }
            });
        } else {
            listener.close();
        }
        const Run run = runChild(host, {wholeProgram ? QStringLiteral("passes") : QStringLiteral("needsTheServer")}, wholeProgram);
        QCOMPARE(run.status, QProcess::NormalExit);
        QVERIFY2(run.code != 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("The test server %1 does not answer").arg(host)), qPrintable(run.output));
        QVERIFY2(run.output.contains(QLatin1String(LastWords)), qPrintable(run.output));
        QVERIFY2(!run.output.contains(QLatin1String("went on past the check")), qPrintable(run.output));
    }

    // The error a test lets out ends its program with a failure that says what the error was,
    // not with an abort.
    void anErrorLetOutFailsTheProgramWithItsText()
    {
        const Run run = runChild(QString(), {QStringLiteral("letsAnErrorOut")}, false);
        QCOMPARE(run.status, QProcess::NormalExit);
        QVERIFY2(run.code != 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(QLatin1String("uncaught error: connection rejected by remote interface")),
                 qPrintable(run.output));
    }
};

QTEST_GUILESS_MAIN(TestServerTest)
#include "tst_testserver.moc"
