#include "kito/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QUuid>
#include <QtTest>

using kito::SingleInstance;

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void namesDependOnDataFolder();
    void firstInstanceListens();
    void staleSocketFileIsRemoved();
    void differentNamesDoNotInterfere();
};

namespace {
QString uniqueName()
{
    return QStringLiteral("orvtest-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}
} // namespace

void SingleInstanceTest::namesDependOnDataFolder()
{
    const QString a = SingleInstance::socketName(QStringLiteral("Orvandale"), QStringLiteral("/tmp/a"));
    QCOMPARE(a, SingleInstance::socketName(QStringLiteral("Orvandale"), QStringLiteral("/tmp/a/")));
    QVERIFY(a != SingleInstance::socketName(QStringLiteral("Orvandale"), QStringLiteral("/tmp/b")));
    QVERIFY(a.startsWith(QStringLiteral("Orvandale-")));
}

void SingleInstanceTest::firstInstanceListens()
{
    const QString name = uniqueName();
    SingleInstance guard;
    QVERIFY(!guard.CheckSingleInstance(name));
    QVERIFY(guard.isFirstInstance());
    QLocalSocket socket;
    socket.connectToServer(name);
    QVERIFY(socket.waitForConnected(2000));
}

void SingleInstanceTest::staleSocketFileIsRemoved()
{
    const QString name = uniqueName();
    const QString path = QDir::temp().filePath(name);
    {
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance guard;
    QVERIFY(!guard.CheckSingleInstance(name));
    QVERIFY(guard.isFirstInstance());
    QVERIFY(guard.warning().isEmpty());
}

void SingleInstanceTest::differentNamesDoNotInterfere()
{
    SingleInstance first;
    SingleInstance second;
    QVERIFY(!first.CheckSingleInstance(uniqueName()));
    QVERIFY(!second.CheckSingleInstance(uniqueName()));
    QVERIFY(first.isFirstInstance() && second.isFirstInstance());
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
