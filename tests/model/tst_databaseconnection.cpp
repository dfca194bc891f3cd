// The connections of a registered database on an embedded database: connect, catalogue reads
// on the main attachment with bound names and reported errors, exception messages read as stored.
#include "ConnectionFixture.h"
#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/DatabaseConnection.h"
#include "support/TempDatabase.h"

#include <QtTest>

using model::DatabaseConnection;

// The tests share one embedded database file, but each builds its own DatabaseConnection and goes
// through setSettings and then Connect, in that order. The first follows a connection from its
// parameter lines to its end, the next two read the catalogue through it, and the last one looks
// at a connection that fails.
class DatabaseConnectionTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<testsupport::TempDatabase> m_database;

    // Builds a new set of values on each call, so a test can change its copy, as with the password
    // or the connection string, without affecting the others.
    model::ConnectionSettings settings() const
    {
        model::ConnectionSettings values = testfixture::embeddedSettings(m_database->path());
        values.alias = QStringLiteral("Test");
        values.metadataTransactionParameters = {QStringLiteral("read"), QStringLiteral("read_committed"),
                                                QStringLiteral("rec_version"), QStringLiteral("nowait")};
        return values;
    }

private slots:
    void initTestCase()
    {
        // Both objects hold a single quote. The table name has it inside a delimited name, and the
        // message has it doubled as SQL requires, so what is stored reads Don't do that.
        m_database = std::make_unique<testsupport::TempDatabase>(QStringLiteral(
            "CREATE TABLE \"it's\" (X INTEGER);\n"
            "CREATE EXCEPTION E_QUOTE 'Don''t do that';\n"));
        QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
    }

    void connectBuildsParameterLines()
    {
        DatabaseConnection connection;
        model::ConnectionSettings values = settings();
        values.password = QStringLiteral("secret");
        // With an empty role the parameter lines below must have no role line at all, not one with
        // an empty value.
        values.role = QString();
        connection.setSettings(values);
        QVERIFY(!connection.LoginPromptNeeded());
        connection.Connect();
        QVERIFY(connection.IsConnected());
        QCOMPARE(connection.mainParameters(),
                 (QStringList{"user_name=SYSDBA", "password=secret", "lc_ctype=UTF8"}));
        QCOMPARE(connection.GetPasswordParam(), QStringLiteral("password=secret"));
        QCOMPARE(connection.SQLDialect(), 3);
        QCOMPARE(connection.GetServerName(), QStringLiteral("(Local)"));
        QCOMPARE(connection.GetProtocol(), 3);
        QVERIFY(connection.Disconnect(true));
        QVERIFY(!connection.IsConnected());
    }

    void catalogueReadsBindNames()
    {
        DatabaseConnection connection;
        connection.setSettings(settings());
        connection.Connect();
        model::CatalogueSession session(*connection.mainAttachment());
        QStringList errors;
        // The handler collects messages in a local list by reference, so the list has to live as
        // long as the session uses it.
        session.setErrorHandler([&](const QString&, const QString& message) { errors << message; });
        // A name with a quote in it is a bound value, never pasted into the text.
        const QString sql = QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS where RDB$RELATION_NAME = ?");
        QStringList names;
        // Catalogue names can come back padded with blanks, and the comparison below needs the
        // bare name.
        const auto collect = [&](const model::CatalogueRow& row) { names << row.text(0).trimmed(); };
        // Set apart from the return value because they answer different questions: readOne returns
        // true when the query ran, and "found" says whether a row came.
        bool found = false;
        QVERIFY(session.readOne(sql, {QStringLiteral("it's")}, collect, &found));
        QVERIFY(found);
        QCOMPARE(names, QStringList{QStringLiteral("it's")});
        // A name that is not there is no error: the call succeeds, "found" turns false and the
        // error list stays empty.
        QVERIFY(session.readOne(sql, {QStringLiteral("NONE_SUCH")}, collect, &found));
        QVERIFY(!found);
        QVERIFY(errors.isEmpty());

        QVERIFY(!session.read(QStringLiteral("select * from NO_SUCH_TABLE"), {}, collect));
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().contains(QLatin1String("NO_SUCH_TABLE")));
        // Still the one name from the first read: neither the empty result nor the failed query
        // called the collector.
        QCOMPARE(names.size(), 1);
    }

    void exceptionMessagesAreReadAsStored()
    {
        DatabaseConnection connection;
        connection.setSettings(settings());
        connection.Connect();
        // The messages are read between this call and the matching release, which ends the test.
        connection.AcquireExceptionsConnection();
        QCOMPARE(connection.GetExceptionMessage(QStringLiteral("E_QUOTE")), QStringLiteral("Don't do that"));
        // Taken as a name, this text matches no exception and gives an empty message. Pasted into
        // the query, its OR part would be true for every row and a message would come back.
        QCOMPARE(connection.GetExceptionMessage(QStringLiteral("X' OR '1'='1")), QString());
        connection.ReleaseExceptionsConnection();
    }

    void unavailableProtocolAndLostConnection()
    {
        DatabaseConnection connection;
        model::ConnectionSettings values = settings();
        // Without the C++ escapes this is \\srv\d\db.gdb, a path in the form of a Windows network
        // share.
        values.connectionString = QStringLiteral("\\\\srv\\d\\db.gdb");
        connection.setSettings(values);
        QVERIFY_THROWS_EXCEPTION(fb::FbError, connection.Connect());
        QVERIFY(!connection.ServicesAvailable());
        QVERIFY(!connection.IsConnected());
        // After a failed connect there is no half-open attachment to use: the pointer is null, so
        // callers have to check it or IsConnected first.
        QVERIFY(!connection.mainAttachment());
        // The remembered answer lasts only as long as the login data and the place.
        connection.setSettings(settings());
        // No Connect stands between setSettings and this check, so the new settings alone must
        // clear the earlier refusal.
        QVERIFY(connection.ServicesAvailable());
        connection.setSettings(values);
        QVERIFY(!connection.ServicesAvailable());
    }
};

QTEST_MAIN(DatabaseConnectionTest)
#include "tst_databaseconnection.moc"
