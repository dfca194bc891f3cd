#pragma once
// The Firebird server that ./test starts on 127.0.0.1, described by ORV_TEST_SERVER and
// ORV_TEST_PASSWORD. A server test skips when they are unset, and fails when they are set
// but the server cannot be reached.
#include <QString>
#include <QtTest/QTest>

namespace testsupport {

struct TestServer {
    static bool configured() { return !host().isEmpty(); }
    static QString host() { return qEnvironmentVariable("ORV_TEST_SERVER"); }
    static QString password() { return qEnvironmentVariable("ORV_TEST_PASSWORD"); }
    static QString user() { return QStringLiteral("SYSDBA"); }
    // A connection string on the server for a database file path.
    static QString connectionString(const QString& path) { return host() + QLatin1Char(':') + path; }
};

} // namespace testsupport

#define ORV_REQUIRE_SERVER()                                                                                  \
    do {                                                                                                       \
        if (!testsupport::TestServer::configured())                                                            \
            QSKIP("no test server: ORV_TEST_SERVER and ORV_TEST_PASSWORD are not set (./test sets them)");    \
    } while (false)
