// Binding the client library by name: a missing library yields the program's own message.
#include "fb/ClientLibrary.h"
#include "fb/FbError.h"

#include <QtTest>

class ClientLibraryTest : public QObject {
    Q_OBJECT
private slots:
    void missingLibraryIsReportedNotFatal()
    {
        // The first load of the process decides; this test binds a library that does not exist.
        qputenv("ORV_FBCLIENT", "/nonexistent/libfbclient-missing.so");
        const auto error = fb::ClientLibrary::load();
        QVERIFY(error.has_value());
        QVERIFY(!fb::ClientLibrary::isLoaded());
        // The message names the library that was looked for.
        QCOMPARE(fb::ClientLibrary::missingLibraryMessage(),
                 QStringLiteral("The Firebird client library /nonexistent/libfbclient-missing.so was not found. "
                                "Please install the Firebird client library (package libfbclient2) to use Orvandale."));
        qunsetenv("ORV_FBCLIENT");
        QVERIFY(fb::ClientLibrary::missingLibraryMessage().contains(QStringLiteral(" libfbclient.so.2 ")));
        try {
            fb::ClientLibrary::api();
            QFAIL("api() must throw without a library");
        } catch (const fb::FbError& e) {
            QVERIFY(e.message().startsWith(fb::ClientLibrary::missingLibraryMessage()));
        }
        QCOMPARE(fb::ClientLibrary::majorVersion(), 0);
    }
};

QTEST_GUILESS_MAIN(ClientLibraryTest)
#include "tst_clientlibrary.moc"
