// The client layer against the test server on 127.0.0.1: login, a refused password, the
// services manager, database events delivered on the UI thread, and a running statement
// cancelled from another thread.
#include "fb/Attachment.h"
#include "fb/EventListener.h"
#include "fb/FbError.h"
#include "fb/Service.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/TestServer.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <future>

using testsupport::TestServer;

class FbServerTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_folder;
    QString m_database;

    QStringList login(const QString& password) const
    {
        return {QStringLiteral("user_name=") + TestServer::user(), QStringLiteral("password=") + password,
                QStringLiteral("lc_ctype=UTF8")};
    }

    void post(const QString& name) { post(QStringList{name}); }
    // Posts the names in one transaction, so that one notice carries them all.
    void post(const QStringList& names)
    {
        fb::Attachment poster = fb::Attachment::attach(m_database, login(TestServer::password()));
        fb::Transaction transaction(poster);
        transaction.start();
        fb::Statement statement(poster);
        statement.prepare(transaction, QStringLiteral("EXECUTE BLOCK (N VARCHAR(63) = ?) AS BEGIN POST_EVENT :N; END"));
        for (const QString& name : names) {
            statement.setParameter(0, name);
            statement.execute();
        }
        transaction.commit();
    }

private slots:
    void initTestCase()
    {
        ORV_REQUIRE_SERVER();
        QVERIFY(m_folder.isValid());
        m_database = TestServer::connectionString(QDir(m_folder.path()).filePath(QStringLiteral("server.fdb")));
        fb::Attachment created = fb::Attachment::create(m_database, login(TestServer::password()), 8192,
                                                        QStringLiteral("UTF8"));
        QVERIFY(created.isAttached());
    }

    void connectsWithUserAndPassword()
    {
        ORV_REQUIRE_SERVER();
        fb::Attachment attachment = fb::Attachment::attach(m_database, login(TestServer::password()));
        const fb::DatabaseInfo info = attachment.info();
        QCOMPARE(info.sqlDialect, 3);
        QCOMPARE(info.pageSize, 8192);
        QVERIFY(info.odsMajor >= 12);
        QVERIFY2(info.serverVersion.contains(QLatin1String("3.0")), qPrintable(info.serverVersion));
    }

    void wrongPasswordIsAClearError()
    {
        ORV_REQUIRE_SERVER();
        try {
            fb::Attachment::attach(m_database, login(QStringLiteral("not-the-password")));
            QFAIL("the server accepted a wrong password");
        } catch (const fb::FbError& error) {
            QVERIFY2(error.message().contains(QLatin1String("password"), Qt::CaseInsensitive), qPrintable(error.message()));
            QVERIFY(error.hasGdsCode(isc_login));
        }
    }

    void servicesManagerAnswers()
    {
        ORV_REQUIRE_SERVER();
        fb::Service service = fb::Service::attach(TestServer::host(), TestServer::user(), TestServer::password());
        QVERIFY(service.queryText(isc_info_svc_server_version).contains(QLatin1String("3.0")));
        QVERIFY_THROWS_EXCEPTION(fb::FbError,
                                 fb::Service::attach(TestServer::host(), TestServer::user(), QStringLiteral("wrong")));
    }

    void eventsReachTheListenerOnTheUiThread()
    {
        ORV_REQUIRE_SERVER();
        fb::Attachment attachment = fb::Attachment::attach(m_database, login(TestServer::password()));
        fb::EventListener listener(attachment);
        QStringList names;
        for (int i = 1; i <= 20; ++i)
            names << QStringLiteral("EVENT_%1").arg(i);
        listener.registerEvents(names);
        QThread* deliveredOn = nullptr;
        connect(&listener, &fb::EventListener::eventPosted, this, [&] { deliveredOn = QThread::currentThread(); });
        QSignalSpy spy(&listener, &fb::EventListener::eventPosted);
        // The first notice only tells the counts as they stand: no event is reported for it.
        QTRY_VERIFY_WITH_TIMEOUT(listener.isListening(), 10000);
        QCOMPARE(spy.count(), 0);

        post(QStringLiteral("EVENT_18")); // in the second block of names
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("EVENT_18"));
        QCOMPARE(spy.at(0).at(1).toInt(), 1);
        QCOMPARE(deliveredOn, QThread::currentThread());

        post(QStringLiteral("EVENT_2"));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 10000);
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("EVENT_2"));
        post(QStringLiteral("NOT_WATCHED"));
        QTest::qWait(300);
        QCOMPARE(spy.count(), 2);
        listener.unregisterEvents();
        listener.unregisterEvents(); // twice is harmless
    }

    // A slot that stops watching while a notice is being handed out (the alerts window does so
    // when the user unregisters from it) ends the delivery cleanly; the sanitizers watch the rest.
    void aSlotMayUnregisterDuringDelivery()
    {
        ORV_REQUIRE_SERVER();
        fb::Attachment attachment = fb::Attachment::attach(m_database, login(TestServer::password()));
        fb::EventListener listener(attachment);
        listener.registerEvents({QStringLiteral("FIRST"), QStringLiteral("SECOND"), QStringLiteral("THIRD")});
        QStringList delivered;
        connect(&listener, &fb::EventListener::eventPosted, this, [&](const QString& name) {
            delivered << name;
            listener.unregisterEvents();
        });
        QTRY_VERIFY_WITH_TIMEOUT(listener.isListening(), 10000);
        post(QStringList{QStringLiteral("FIRST"), QStringLiteral("SECOND"), QStringLiteral("THIRD")});
        QTRY_COMPARE_WITH_TIMEOUT(delivered.size(), 1, 10000);
        QTest::qWait(300);
        QCOMPARE(delivered, QStringList{QStringLiteral("FIRST")});
        QVERIFY(!listener.isRegistered());

        // Watching again works as before.
        disconnect(&listener, &fb::EventListener::eventPosted, this, nullptr);
        QSignalSpy spy(&listener, &fb::EventListener::eventPosted);
        listener.registerEvents({QStringLiteral("SECOND")});
        QVERIFY(!listener.isListening());
        QTRY_VERIFY_WITH_TIMEOUT(listener.isListening(), 10000);
        post(QStringLiteral("SECOND"));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
    }

    void anotherThreadCancelsARunningStatement()
    {
        ORV_REQUIRE_SERVER();
        fb::Attachment attachment = fb::Attachment::attach(m_database, login(TestServer::password()));
        // Nothing runs: refused. Right after the attach the server may still be busy with it for a
        // moment, so the refusal is awaited rather than expected at once.
        const auto refused = [&attachment] {
            try {
                attachment.cancelOperation(fb::CancelOption::Raise);
                return false;
            } catch (const fb::FbError&) {
                return true;
            }
        };
        QTRY_VERIFY_WITH_TIMEOUT(refused(), 10000);
        auto counting = std::async(std::launch::async, [&attachment]() -> std::optional<fb::FbError> {
            try {
                fb::Transaction transaction(attachment);
                transaction.start();
                fb::Statement statement(attachment);
                // Far too many rows to count before a cancel lands, however fast the server is.
                statement.prepare(transaction, QStringLiteral("select count(*) from RDB$RELATIONS a cross join "
                                                              "RDB$FIELDS b cross join RDB$FIELDS c cross join RDB$FIELDS d "
                                                              "cross join RDB$FIELDS e cross join RDB$FIELDS f"));
                statement.execute();
                statement.fetch();
                return std::nullopt;
            } catch (const fb::FbError& error) {
                return error;
            }
        });
        // Refused with "nothing to cancel" while the other thread is between server calls; a cancel
        // that lands between two of its calls (prepare, execute) is used up there. The caller repeats
        // it until the statement ends, as the background connection does.
        const auto raise = [&attachment] {
            try {
                attachment.cancelOperation(fb::CancelOption::Raise);
            } catch (const fb::FbError&) {
            }
        };
        QTRY_VERIFY_WITH_TIMEOUT((raise(), counting.wait_for(std::chrono::milliseconds(20)) == std::future_status::ready),
                                 120000);
        const std::optional<fb::FbError> error = counting.get();
        QVERIFY(error);
        QVERIFY2(error->hasGdsCode(isc_cancelled), qPrintable(error->message()));
        QCOMPARE(error->message(), QStringLiteral("operation was cancelled"));
    }

    void cleanupTestCase()
    {
        if (!TestServer::configured())
            return;
        fb::Attachment attachment = fb::Attachment::attach(m_database, login(TestServer::password()));
        attachment.drop();
    }
};

QTEST_MAIN(FbServerTest)
#include "tst_fbserver.moc"
