// The threads the embedded engine starts carry the engine's mark, so that the library's shutdown
// can wait for every one of them before the process tears down the state they use.
#include "fb/ClientLibrary.h"
#include "fb/Service.h"
#include "support/TempDatabase.h"

#include <QFileInfo>
#include <QtTest>

#include <pthread.h>

namespace {

QByteArray currentThreadName()
{
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return QByteArray(name);
}

} // namespace

class EngineThreadsTest : public QObject {
    Q_OBJECT
private slots:
    void aServiceRunsOnAMarkedThreadThatEndsWithIt()
    {
        // Enough tables that the verbose output outgrows the service's buffer: while nobody reads
        // it, the service's thread waits, alive.
        QString script;
        for (int table = 0; table < 40; ++table)
            script += QStringLiteral("CREATE TABLE TABLE_%1 (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
                                     "NOTE BLOB SUB_TYPE TEXT);\n")
                          .arg(table);
        testsupport::TempDatabase database(script);
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        const QByteArray name = currentThreadName();
        QCOMPARE(fb::ClientLibrary::markedEngineThreads(), 0);

        fb::Service service = fb::Service::attach({}, QStringLiteral("SYSDBA"), {});
        const QString copy = database.folder() + QStringLiteral("/copy.fbk");
        fb::ParameterBlock request(isc_action_svc_backup);
        request.addServiceString(isc_spb_dbname, database.path());
        request.addServiceString(isc_spb_bkp_file, copy);
        request.addFlag(isc_spb_verbose);
        service.start(request);
        QVERIFY(fb::ClientLibrary::markedEngineThreads() >= 1);
        // The caller gets its own name back.
        QCOMPARE(currentThreadName(), name);

        const QStringList output = service.readOutput();
        QVERIFY(!output.isEmpty());
        QVERIFY2(output.last().contains(QStringLiteral("finishing")), qPrintable(output.last()));
        QVERIFY(QFileInfo(copy).size() > 0);
        service.detach();
        // The service's thread, and those it started for the database, end after the service;
        // what is left rests until the library's teardown.
        QVERIFY(fb::ClientLibrary::waitForEngineThreads(60));
    }
};

QTEST_GUILESS_MAIN(EngineThreadsTest)
#include "tst_enginethreads.moc"
