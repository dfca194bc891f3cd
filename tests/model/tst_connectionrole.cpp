// A registration's role against the test server on 127.0.0.1: the connection holds the role of
// exactly the stored name (as MON$ATTACHMENTS shows it), whatever characters the name holds and
// in either dialect, and a role the server does not grant is said after the connect, which
// stands without it.
#include "model/ConnectionSettings.h"
#include "model/TjxDatabase.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/TestServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace model;
using testsupport::TestServer;

namespace {

// Doubles each inner quote before wrapping the name, which is how SQL writes a quote inside a
// delimited name: a"b becomes "a""b". The name is taken by value because replace() edits the
// string in place.
QString quoted(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// These lines name no role, so the connections that create the databases and drop the user do not
// depend on the role handling being tested. The UTF8 character set lets the Cyrillic role name
// reach the server unchanged.
QStringList login(const QString& user, const QString& password)
{
    return {QStringLiteral("user_name=") + user, QStringLiteral("password=") + password,
            QStringLiteral("lc_ctype=UTF8")};
}

// Runs the statements in list order in one transaction, so a GRANT can name a role that an earlier
// entry has just created. An error leaves through the exception before the commit, so a script
// takes effect as a whole or not at all.
void execute(fb::Attachment& attachment, const QStringList& statements)
{
    fb::Transaction transaction(attachment);
    transaction.start();
    for (const QString& sql : statements)
        attachment.executeImmediate(transaction, sql);
    transaction.commit();
}

// The role of a connection, as the server's monitoring tables show it.
QString monitoredRole(fb::Attachment& attachment)
{
    // A new transaction for each call matters here: the monitoring tables keep the snapshot taken
    // at their first read in a transaction, so a reused one could show an old state.
    fb::Transaction transaction(attachment);
    transaction.start();
    fb::Statement statement(attachment);
    statement.prepare(transaction, QStringLiteral("SELECT MON$ROLE FROM MON$ATTACHMENTS "
                                                  "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    statement.execute(transaction);
    // Trimmed because the column comes back padded with blanks. A null role becomes an empty
    // string, and a missing row gives "(none)", which cannot be mistaken for the "NONE" that the
    // server itself reports for a connection without a role.
    const QString role = statement.fetch() ? statement.getString(0).value_or(QString()).trimmed() : QStringLiteral("(none)");
    statement.close();
    transaction.commit();
    return role;
}

} // namespace

// initTestCase creates one user and two databases, one in each dialect, and the tests only connect
// to them. Each test registers a database with a role text as a person would type it, connects,
// then compares two answers: the role the server reports for that attachment and the warning the
// connection kept. The user lives on the server and not in the temporary folder, so
// cleanupTestCase has to drop it.
class TestConnectionRole : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_folder;
    // Stays empty until initTestCase has got past its first checks, and cleanupTestCase reads an
    // empty name as "no user to drop".
    QString m_user;
    QString m_dialect3;
    QString m_dialect1;

    // The dialect is fixed when the database is created. The creating attachment ends with this
    // method, so later connections share nothing with it but the file, and the returned connection
    // string is what they need.
    QString createDatabase(const QString& file, int dialect, const QStringList& script)
    {
        const QString database = TestServer::connectionString(QDir(m_folder.path()).filePath(file));
        fb::Attachment created = fb::Attachment::create(database, login(TestServer::user(), TestServer::password()), 0,
                                                        QStringLiteral("UTF8"), dialect);
        execute(created, script);
        return database;
    }

    // Hands over the role text exactly as given, without quoting or changing its case, because
    // reading that text is what the tests check. The settings are filled in before Connect, and
    // the caller gets the database already connected and owns it.
    std::unique_ptr<TjxDatabase> connectWithRole(const QString& database, const QString& role)
    {
        auto registered = std::make_unique<TjxDatabase>();
        // The alias is part of the expected warning text in aRoleNotGrantedIsSaid, so the two must
        // be changed together.
        registered->settings().alias = QStringLiteral("Roles");
        registered->settings().connectionString = database;
        registered->settings().userName = m_user;
        registered->settings().role = role;
        registered->settings().characterSet = QStringLiteral("UTF8");
        registered->setPassword(QStringLiteral("pw"));
        registered->Connect({});
        return registered;
    }

private slots:
    void initTestCase()
    {
        ORV_REQUIRE_SERVER();
        QVERIFY(m_folder.isValid());
        // Users belong to the whole server: a name of this run only.
        m_user = QStringLiteral("ORV_ROLE_%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QDateTime::currentMSecsSinceEpoch() % 100000);
        // Each name needs different care: a single quote, mixed case, a plain name, a blank, a
        // double quote, an SQL keyword and letters outside ASCII. They are created through
        // quoted(), so the server stores them character for character.
        const QStringList roles{QStringLiteral("role'q"), QStringLiteral("Mixed"),     QStringLiteral("PLAIN"),
                                QStringLiteral("with space"), QStringLiteral("a\"b"), QStringLiteral("USER"),
                                QStringLiteral("Роль")};
        // The user comes first because the grants that follow name it.
        QStringList script{QStringLiteral("CREATE USER %1 PASSWORD 'pw'").arg(m_user)};
        for (const QString& role : roles)
            script << QStringLiteral("CREATE ROLE ") + quoted(role)
                   << QStringLiteral("GRANT %1 TO USER %2").arg(quoted(role), m_user);
        // This role exists but is granted to nobody, which sets it apart from a name the database
        // does not know at all.
        script << QStringLiteral("CREATE ROLE R_NOT_GRANTED");
        try {
            m_dialect3 = createDatabase(QStringLiteral("roles3.fdb"), 3, script);
            // This script creates no user: the one made with the first database is known to the
            // whole server, and creating it twice would fail. Roles belong to a single database,
            // so R_ONE has to be created here.
            m_dialect1 = createDatabase(QStringLiteral("roles1.fdb"), 1,
                                        {QStringLiteral("CREATE ROLE R_ONE"), QStringLiteral("GRANT R_ONE TO USER %1").arg(m_user)});
        } catch (const fb::FbError& error) {
            QFAIL(qPrintable(error.message()));
        }
    }

    // Qt calls this even when initTestCase skipped or failed, hence the check before anything is
    // attached.
    void cleanupTestCase()
    {
        if (!TestServer::configured() || m_user.isEmpty())
            return;
        try {
            fb::Attachment attachment = fb::Attachment::attach(m_dialect3, login(TestServer::user(), TestServer::password()));
            execute(attachment, {QStringLiteral("DROP USER %1").arg(m_user)});
        } catch (const fb::FbError& error) {
            // A user left behind does not make the role tests wrong, so this is a warning and not
            // a failure.
            qWarning("the test user could not be dropped: %s", qPrintable(error.message()));
        }
    }

    void theConnectionHoldsTheRoleOfTheStoredName_data()
    {
        // "role" is the text typed into the registration and "held" is the stored name the server
        // should report. They differ where the text is upper-cased or stands in quotes.
        QTest::addColumn<bool>("dialect1");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("held");
        QTest::newRow("quote") << false << QStringLiteral("role'q") << QStringLiteral("role'q");
        // A plain name in any case is upper-cased, as isql-fb's -role reads it.
        QTest::newRow("plain, lower case") << false << QStringLiteral("plain") << QStringLiteral("PLAIN");
        QTest::newRow("plain") << false << QStringLiteral("PLAIN") << QStringLiteral("PLAIN");
        QTest::newRow("blank") << false << QStringLiteral("with space") << QStringLiteral("with space");
        QTest::newRow("double quote") << false << QStringLiteral("a\"b") << QStringLiteral("a\"b");
        QTest::newRow("keyword") << false << QStringLiteral("USER") << QStringLiteral("USER");
        QTest::newRow("Cyrillic") << false << QStringLiteral("Роль") << QStringLiteral("Роль");
        // The quotes mark a delimited name and are not part of it, so the case is kept: "Mixed" in
        // quotes finds the role Mixed, while the bare word is looked up as MIXED and is refused in
        // the other test.
        QTest::newRow("typed in quotes") << false << QStringLiteral("\"Mixed\"") << QStringLiteral("Mixed");
        // Dialect 1 knows no quoted names: the server drops the quotes and upper-cases.
        QTest::newRow("dialect 1") << true << QStringLiteral("R_ONE") << QStringLiteral("R_ONE");
        QTest::newRow("dialect 1, lower case") << true << QStringLiteral("r_one") << QStringLiteral("R_ONE");
    }

    void theConnectionHoldsTheRoleOfTheStoredName()
    {
        ORV_REQUIRE_SERVER();
        QFETCH(bool, dialect1);
        QFETCH(QString, role);
        QFETCH(QString, held);
        try {
            auto database = connectWithRole(dialect1 ? m_dialect1 : m_dialect3, role);
            QCOMPARE(monitoredRole(*database->connection().mainAttachment()), held);
            QCOMPARE(database->connection().RoleWarning(), QString());
            // A window's own connection (an SQL editor's) holds it too, on what the first connect learnt.
            fb::Attachment own = fb::Attachment::attach(database->settings().connectionString,
                                                        attachParameters(database->connectionSettings()));
            // monitoredRole asks about the connection it runs on, so this checks the parameter
            // lines built for a second attachment and not the main one again.
            QCOMPARE(monitoredRole(own), held);
        } catch (const fb::FbError& error) {
            QFAIL(qPrintable(error.message()));
        }
    }

    // The server attaches without a role it does not grant: the connection stands and says so.
    void aRoleNotGrantedIsSaid_data()
    {
        QTest::addColumn<QString>("role");
        // An existing role without a grant and a name that does not exist must end the same way:
        // connected, role NONE, and one warning text.
        QTest::newRow("not granted") << QStringLiteral("R_NOT_GRANTED");
        QTest::newRow("no such role") << QStringLiteral("nobody's");
        // Bare, a mixed-case name is upper-cased, as by isql-fb: only "Mixed" in quotes is that role.
        QTest::newRow("mixed case, bare") << QStringLiteral("Mixed");
    }

    void aRoleNotGrantedIsSaid()
    {
        ORV_REQUIRE_SERVER();
        QFETCH(QString, role);
        try {
            auto database = connectWithRole(m_dialect3, role);
            QVERIFY(database->IsConnected());
            QCOMPARE(monitoredRole(*database->connection().mainAttachment()), QStringLiteral("NONE"));
            // The warning repeats the role as it was typed. For the bare Mixed row it says
            // "Mixed", not the upper-cased name that was looked for.
            QCOMPARE(database->connection().RoleWarning(),
                     QStringLiteral("The server granted no role \"%1\" to %2 on \"Roles\": the connection works without "
                                    "a role, with the user's own privileges.")
                         .arg(role, m_user));
        } catch (const fb::FbError& error) {
            QFAIL(qPrintable(error.message()));
        }
    }

    // Without a role nothing is said.
    void noRoleNoWarning()
    {
        ORV_REQUIRE_SERVER();
        auto database = connectWithRole(m_dialect3, QString());
        // The server reports the same NONE as for a refused role, so it is the empty warning that
        // tells the two cases apart.
        QCOMPARE(monitoredRole(*database->connection().mainAttachment()), QStringLiteral("NONE"));
        QCOMPARE(database->connection().RoleWarning(), QString());
    }
};

QTEST_MAIN(TestConnectionRole)
#include "tst_connectionrole.moc"
