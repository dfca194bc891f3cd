// A test program that tst_testserver runs against servers that do not answer: each function is
// one way a server test meets such a server. Not a test of its own.
#include "support/TestServer.h"

#include <QtTest>

#include <stdexcept>

class ServerTestChild : public QObject {
    Q_OBJECT
private slots:
    // A server test: it must not get past the check.
    void needsTheServer()
    {
        ORV_REQUIRE_SERVER();
        QFAIL("went on past the check of the server");
    }

    // A test that lets an error out, as a call to a server that refuses it does.
    void letsAnErrorOut() { throw std::runtime_error("connection rejected by remote interface"); }

    void passes() {}
};

QTEST_GUILESS_MAIN(ServerTestChild)
#include "ServerTestChild.moc"
