// Server users through SQL and through the services manager, on the embedded engine and on
// the test server: add, read, edit and delete a user, grant and revoke a role membership,
// and no password in anything that is shown or logged. The users belong to the machine's
// or the server's security database: names of this run only, dropped at the end.
#include "editors/UserAccounts.h"

#include "ExecuteStatement.h"
#include "../model/ConnectionFixture.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Transaction.h"
#include "support/TempDatabase.h"
#include "support/TestServer.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace editors;
using testsupport::TestServer;

namespace {

// Filled by captureMessages and never cleared, so a search through it covers the messages of
// earlier rows and tests as well as the current one.
QStringList g_logged;

// Keeps the text of each Qt message whatever its severity. Nothing is passed on to the handler
// installed before, so messages gathered here are not printed as well.
void captureMessages(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_logged << message;
}

} // namespace

// initTestCase opens one registration on an embedded database and, when a server is configured,
// one on that server. The user tests share these two objects, so each row sets noServices itself
// before it builds a UserAccounts. Names go into m_created before the user exists, and
// cleanupTestCase deletes what is left, so a check that fails half way leaves no user behind.
class TestUserAccounts : public QObject {
    Q_OBJECT
private:
    // Members are destroyed in reverse order: both registrations go first, then the embedded
    // database, and this folder with the log file last.
    QTemporaryDir m_folder;
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<model::TjxDatabase> m_embedded;
    // Stays null when no server is configured; tests that use it start with ORV_REQUIRE_SERVER.
    std::unique_ptr<model::TjxDatabase> m_server;
    // SQL texts and error messages reported by the two shared registrations, in pairs. It grows
    // over the whole run.
    QStringList m_shown;
    // Entries have the form "server|NAME" or "embedded|NAME", so that cleanup knows which security
    // database holds the user.
    QStringList m_created;
    // Process id and clock, for example "_4321_56789", so that parallel or repeated runs do not
    // meet on the same user name.
    QString m_suffix;
    // Null until initTestCase reaches its end; passing null to qInstallMessageHandler brings back
    // Qt's default handler.
    QtMessageHandler m_previousHandler = nullptr;

    // Builds and connects a registration, but does not report a failed connection: the caller has
    // to check IsConnected. Both registrations write to the same ddl.log, which userLifecycle
    // later searches for passwords.
    std::unique_ptr<model::TjxDatabase> registered(const QString& connection, const QString& password)
    {
        auto database = std::make_unique<model::TjxDatabase>();
        database->settings().connectionString = connection;
        database->settings().userName = TestServer::user();
        database->settings().characterSet = QStringLiteral("UTF8");
        database->settings().metadataLogOn = true;
        database->settings().metadataLogFile = m_folder.filePath(QStringLiteral("ddl.log"));
        database->setPassword(password);
        // Set before Connect, so that an error reported through it while connecting is kept too.
        database->connection().OnSQLError = [this](const QString& sql, const QString& message) {
            m_shown << sql << message;
        };
        database->Connect({});
        return database;
    }

    // Any value other than "server" selects the embedded database. The result can be null, so
    // callers check it.
    model::TjxDatabase* databaseOf(const QString& where)
    {
        return where == QLatin1String("server") ? m_server.get() : m_embedded.get();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_suffix = QStringLiteral("_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(QDateTime::currentMSecsSinceEpoch() % 100000);
        // userLifecycle grants this role, so the embedded and the server database both need it.
        m_file = std::make_unique<testsupport::TempDatabase>(QStringLiteral("CREATE ROLE R_CLERK;\n"));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        m_embedded = registered(m_file->path(), QStringLiteral("masterkey"));
        QVERIFY(m_embedded->IsConnected());
        if (TestServer::configured()) {
            const QString path = TestServer::connectionString(QDir(m_folder.path()).filePath(QStringLiteral("u.fdb")));
            // An FbError must not leave the test function, so it is turned into a normal failure
            // with the server's message.
            try {
                fb::Attachment created = fb::Attachment::create(
                    path,
                    {QStringLiteral("user_name=") + TestServer::user(), QStringLiteral("password=") + TestServer::password()},
                    0, QStringLiteral("UTF8"), 3);
                fb::Transaction transaction(created);
                transaction.start();
                created.executeImmediate(transaction, QStringLiteral("CREATE ROLE R_CLERK"));
                // The role has to be committed before the registration below opens its own
                // attachment, which would not see uncommitted work.
                transaction.commit();
            } catch (const fb::FbError& error) {
                QFAIL(qPrintable(error.message()));
            }
            m_server = registered(path, TestServer::password());
            QVERIFY(m_server->IsConnected());
        }
        // Installed last, so g_logged holds messages from the tests and not those of the setup.
        m_previousHandler = qInstallMessageHandler(captureMessages);
    }

    void cleanupTestCase()
    {
        // Restored first, so that messages from the deletions below reach the normal output again.
        qInstallMessageHandler(m_previousHandler);
        // Whatever the checks said, the users of this run leave the security databases.
        for (const QString& entry : std::as_const(m_created)) {
            const QString where = entry.section(QLatin1Char('|'), 0, 0);
            // Takes everything after the first bar, so a name that itself contains a bar would
            // stay whole.
            const QString name = entry.section(QLatin1Char('|'), 1);
            model::TjxDatabase* database = where == QLatin1String("server") ? m_server.get() : m_embedded.get();
            // Without a configured server there is no registration to delete through.
            if (!database)
                continue;
            model::TjxUserInfo user;
            // Users that a test has already removed, or that were recorded but never created, are
            // passed over.
            if (database->GetUser(name, user))
                database->DeleteUser(name);
        }
    }

    // Crosses both engines with both ways of reaching the users, since each pair takes its own
    // path through UserAccounts.
    void userLifecycle_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("services");
        QTest::newRow("embedded, SQL") << "embedded" << false;
        QTest::newRow("embedded, services") << "embedded" << true;
        QTest::newRow("server, SQL") << "server" << false;
        QTest::newRow("server, services") << "server" << true;
    }
    // Takes one user through its whole life. The steps build on each other: the role needs the
    // added user, and the password search at the end covers what all the steps before it wrote.
    void userLifecycle()
    {
        QFETCH(QString, where);
        QFETCH(bool, services);
        if (where == QLatin1String("server"))
            ORV_REQUIRE_SERVER();
        model::TjxDatabase* database = databaseOf(where);
        QVERIFY(database);
        // The registration is shared and keeps this setting after the row, so it is set in both
        // directions and not only switched off.
        database->settings().noServices = !services;
        // S or Q keeps the services and SQL rows apart within a run. With the suffix "_4321_56789"
        // the services name is "ORV_UAS__4321_56789".
        const QString name = QStringLiteral("ORV_UA%1_%2").arg(services ? 'S' : 'Q').arg(m_suffix);
        // Made from the clock, for example "Pw123456x", so that finding it in a log means a leak
        // and not a chance match.
        const QString password = QStringLiteral("Pw%1x").arg(QDateTime::currentMSecsSinceEpoch() % 1000000);
        // Begins with the old password, so a search for the old one finds the new one too.
        const QString newPassword = password + QStringLiteral("n");
        m_created << where + QLatin1Char('|') + name;

        UserAccounts accounts(*database);
        auto before = accounts.load();
        // Another test process's embedded attachment holds the machine's security database for
        // a moment now and then: a services read then falls back to SQL, and a later one does not.
        for (int tries = 0; where == QLatin1String("embedded") && services && before && !accounts.usingService() && tries < 20;
             ++tries) {
            QTest::qWait(250);
            before = accounts.load();
        }
        // The embedded engine opens the machine's security database itself, which a running
        // server on the same machine holds exclusively.
        if (!before && where == QLatin1String("embedded") && m_shown.join('\n').contains("incompatible with current"))
            QSKIP("the machine's security database is held by a running server");
        QVERIFY2(before, qPrintable(before.errorMessage() + '\n' + m_shown.join('\n')));
        // Without this check a silent fall back to SQL would let a services row pass without
        // testing the services.
        QCOMPARE(accounts.usingService(), services);
        QVERIFY(before.value().indexOf(QStringLiteral("SYSDBA")) >= 0);

        model::TjxUserInfo user;
        user.userName = name;
        user.password = password;
        user.firstName = QStringLiteral("Ann");
        user.lastName = QStringLiteral("Lee");
        kito::Result<> done = accounts.add(user);
        QVERIFY2(done, qPrintable(done.errorMessage()));
        // The same name again is refused with the server's message.
        const kito::Result<> twice = accounts.add(user);
        QVERIFY(!twice);
        QVERIFY(!twice.errorMessage().contains(password));

        const auto after = accounts.load();
        QVERIFY(after);
        QVERIFY(after.value().indexOf(name) >= 0);
        auto read = accounts.get(name);
        QVERIFY2(read, qPrintable(read.errorMessage()));
        QCOMPARE(read.value().firstName, QString("Ann"));

        // The same record is sent again with its first and last name still filled in; only the
        // password and the middle name differ from what was added.
        user.password = newPassword;
        user.middleName = QStringLiteral("M");
        done = accounts.update(user);
        QVERIFY2(done, qPrintable(done.errorMessage()));
        read = accounts.get(name);
        QVERIFY(read);
        QCOMPARE(read.value().middleName, QString("M"));
        // The new password opens the server's door.
        if (where == QLatin1String("server")) {
            try {
                fb::Attachment::attach(database->settings().connectionString,
                                       {QStringLiteral("user_name=") + name, QStringLiteral("password=") + newPassword});
            } catch (const fb::FbError& error) {
                QFAIL(qPrintable(error.message()));
            }
        }

        // Roles belong to the database and not to the user list, so these calls go to the
        // registration directly instead of through UserAccounts.
        QVERIFY(database->GrantRole(name, QStringLiteral("R_CLERK")));
        QStringList roles;
        QVERIFY(database->GetUserRoles(name, roles));
        QCOMPARE(roles, QStringList{"R_CLERK"});
        QVERIFY(database->RevokeRole(name, QStringLiteral("R_CLERK")));
        QVERIFY(database->GetUserRoles(name, roles));
        // The list still held R_CLERK from the first reading, so this also requires GetUserRoles
        // to replace the old content and not append to it.
        QVERIFY(roles.isEmpty());

        done = accounts.remove(name);
        QVERIFY2(done, qPrintable(done.errorMessage()));
        QVERIFY(accounts.load().value().indexOf(name) < 0);

        QFile log(database->settings().metadataLogFile);
        const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        // Both passwords are looked for in three places: the metadata log, the texts handed to
        // OnSQLError and the Qt messages.
        for (const QString& secret : {password, newPassword}) {
            QVERIFY(!logged.contains(secret));
            QVERIFY(!m_shown.join('\n').contains(secret));
            QVERIFY(!g_logged.join('\n').contains(secret));
        }
    }

    // The name as the Add User dialog hands it over (upper case as typed) becomes that user,
    // whole, whichever way the users go, or is refused with the reason; reading and deleting it
    // reach that user and not the one its first word names.
    void addedUserHasTheTypedName_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("name");
        // A user named by the name's first word, when one stands by.
        QTest::addColumn<bool>("bystander");
        // Server user names hold at most 31 characters; the first letter tells the rows apart.
        for (const QString& way : {QStringLiteral("services"), QStringLiteral("SQL"), QStringLiteral("unconnected")}) {
            // "services" and "SQL" both begin with S, so SQL takes Q; the marks are S, Q and U.
            const QChar mark = way == QLatin1String("SQL") ? u'Q' : way.at(0).toUpper();
            // The mark and this text make 28 characters, and the test adds up to two digits, which
            // gives 30 and stays within the limit of 31.
            QTest::addRow("statement in the name, %s", qPrintable(way))
                << way << mark + QStringLiteral("U'X\"; DROP TABLE KEEP_ME;--") << false;
            // Here the first word is, for example, "SORV", and a user of that name is created
            // beforehand to show whether a cut name would reach it.
            QTest::addRow("blank in the name, %s", qPrintable(way)) << way << mark + QStringLiteral("ORV ANN") << true;
        }
    }
    void addedUserHasTheTypedName()
    {
        QFETCH(QString, way);
        QFETCH(QString, name);
        QFETCH(bool, bystander);
        ORV_REQUIRE_SERVER();
        std::unique_ptr<model::TjxDatabase> unconnected;
        model::TjxDatabase* database = m_server.get();
        QVERIFY(database);
        if (way == QLatin1String("unconnected")) {
            // Has the same settings and password but is never connected, so the services can still
            // be reached while SQL through this registration cannot.
            unconnected = std::make_unique<model::TjxDatabase>();
            unconnected->settings() = database->settings();
            unconnected->setPassword(database->password());
            database = unconnected.get();
        }
        // For the unconnected way this changes the copy made above; otherwise it changes the
        // shared registration.
        database->settings().noServices = way == QLatin1String("SQL");
        // The digits go to the end, so the first word of a name with a blank stays as the row gave
        // it: "SORV ANN" becomes "SORV ANN42" with first word "SORV".
        name += QString::number(QCoreApplication::applicationPid() % 100);
        const QString firstWord = name.section(QLatin1Char(' '), 0, 0);
        // The first word is recorded even without a bystander, because a name cut at the blank
        // would create exactly that user.
        m_created << QStringLiteral("server|") + name << QStringLiteral("server|") + firstWord;
        UserAccounts accounts(*database);
        const auto before = accounts.load();
        QVERIFY2(before, qPrintable(before.errorMessage()));
        QCOMPARE(accounts.usingService(), way != QLatin1String("SQL"));
        model::TjxUserInfo user;
        user.password = QStringLiteral("Pw1x");
        user.userName = firstWord;
        if (bystander)
            QVERIFY2(accounts.add(user), qPrintable(m_shown.join(u'\n')));
        user.userName = name;
        const kito::Result<> added = accounts.add(user);
        auto after = accounts.load();
        QVERIFY(after);
        // Without a bystander, a user with the first word as its name can only come from a cut
        // name.
        QCOMPARE(after.value().indexOf(firstWord) >= 0, bystander);
        // With no connection, both kinds of name must be refused, with the name in the message,
        // and removing must be refused as well instead of reaching another user.
        if (way == QLatin1String("unconnected")) {
            QVERIFY(!added);
            QVERIFY2(added.errorMessage().contains(name), qPrintable(added.errorMessage()));
            QVERIFY(after.value().indexOf(name) < 0);
            QVERIFY(!accounts.remove(name));
            return;
        }
        QVERIFY2(added, qPrintable(added.errorMessage() + '\n' + m_shown.join('\n')));
        QVERIFY2(after.value().indexOf(name) >= 0, qPrintable(after.value().names().join(", ")));
        const auto read = accounts.get(name);
        QVERIFY2(read, qPrintable(read.errorMessage()));
        QCOMPARE(read.value().userName, name);
        const kito::Result<> removed = accounts.remove(name);
        QVERIFY2(removed, qPrintable(removed.errorMessage()));
        after = accounts.load();
        QVERIFY(after.value().indexOf(name) < 0);
        // The bystander must outlive the deletion of the longer name; cleanupTestCase removes it
        // later.
        QCOMPARE(after.value().indexOf(firstWord) >= 0, bystander);
    }

    // Either missing half of the login is enough to ask, but with the services off nothing is
    // asked even when both are missing.
    void serviceLoginIsAskedWhenTheRegistrationLacksOne_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("noServices");
        QTest::addColumn<bool>("asks");
        QTest::newRow("full login") << "SYSDBA" << "pw" << false << false;
        QTest::newRow("no password") << "SYSDBA" << "" << false << true;
        QTest::newRow("no user name") << "" << "pw" << false << true;
        QTest::newRow("services off") << "" << "" << true << false;
    }
    // The registration is never connected, so the answer comes from its settings and password
    // alone.
    void serviceLoginIsAskedWhenTheRegistrationLacksOne()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, noServices);
        QFETCH(bool, asks);
        model::TjxDatabase database;
        database.settings().userName = user;
        database.settings().noServices = noServices;
        if (!password.isEmpty())
            database.setPassword(password);
        UserAccounts accounts(database);
        QCOMPARE(accounts.needsServiceLogin(), asks);
        // Each case gets its own UserAccounts on the same registration, so one answer cannot carry
        // over to the next. Giving a login and declining one both settle the question.
        UserAccounts given(database);
        given.setServiceLogin(QStringLiteral("SYSDBA"), QStringLiteral("typed"));
        QVERIFY(!given.needsServiceLogin());
        UserAccounts declined(database);
        declined.declineServiceLogin();
        QVERIFY(!declined.needsServiceLogin());
    }

    // A registration without a login reads the users through the service with the login typed
    // for it; the typed password stays out of the registration and every log. A wrong one
    // leaves the service unused.
    void typedServiceLoginReadsTheUsers_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("embedded") << "embedded";
        QTest::newRow("server") << "server";
    }
    void typedServiceLoginReadsTheUsers()
    {
        QFETCH(QString, where);
        if (where == QLatin1String("server"))
            ORV_REQUIRE_SERVER();
        model::TjxDatabase* registered = databaseOf(where);
        QVERIFY(registered);
        const bool server = where == QLatin1String("server");
        // The embedded row uses an invented password, for example "Typed_4321_56789x", which is
        // easy to search for in the messages; the server row needs the real one.
        const QString typed = server ? TestServer::password() : QStringLiteral("Typed%1x").arg(m_suffix);
        // Gets only the connection string and is never connected, so the users have to come
        // through the service.
        model::TjxDatabase database;
        database.settings().connectionString = registered->settings().connectionString;
        UserAccounts accounts(database);
        QVERIFY(accounts.needsServiceLogin());
        accounts.setServiceLogin(TestServer::user(), typed);
        const auto users = accounts.load();
        // This local registration has no OnSQLError hook, so the reason is looked for in the Qt
        // messages and not in m_shown.
        if (!users && !server && g_logged.join('\n').contains("incompatible with current"))
            QSKIP("the machine's security database is held by a running server");
        QVERIFY2(users, qPrintable(users.errorMessage()));
        QVERIFY(accounts.usingService());
        QVERIFY(users.value().indexOf(QStringLiteral("SYSDBA")) >= 0);
        // The typed login belongs to the UserAccounts object alone; written back here, it would
        // become part of the registration.
        QVERIFY(database.password().isEmpty());
        QVERIFY(database.settings().userName.isEmpty());
        QVERIFY(!g_logged.join('\n').contains(typed));
        if (server) {
            // A fresh object, since the first one already holds the right login. The result of its
            // load does not matter, only that the service is not taken as usable.
            UserAccounts wrong(database);
            wrong.setServiceLogin(TestServer::user(), typed + QStringLiteral("wrong"));
            (void)wrong.load();
            QVERIFY(!wrong.usingService());
        }
    }

    void serviceAnswerParsing()
    {
        // isc_info_svc_get_users, length, user name "A", first name "B", user id 5, then the end.
        const QByteArray answer = QByteArray::fromHex("440d00070100410a010042050500000001");
        const auto users = ServiceUsers::parseUsers(answer);
        QVERIFY2(users, qPrintable(users.errorMessage()));
        QCOMPARE(users.value().names(), QStringList{"A"});
        QCOMPARE(users.value().record(0).firstName, QString("B"));
        // Only 8 of the 17 bytes remain: the length announces 13 bytes of users but 5 follow, so
        // the answer is refused instead of giving a partial list.
        QVERIFY(!ServiceUsers::parseUsers(answer.left(8)));
        // Lengths of 0x8000 and more are unsigned: a damaged answer is refused, never read
        // backwards or outside its bytes.
        QVERIFY(!ServiceUsers::parseUsers(QByteArray::fromHex("44fdff0701004161626364")));
        // Here the length of the user name is damaged: its bytes 01 fc, low byte first, give
        // 64513, far more than the answer holds.
        QVERIFY(!ServiceUsers::parseUsers(QByteArray::fromHex("440d000701fcff410a010042050500000001")));
        // The bytes 9c ff give 65436 unsigned but -100 as a signed 16-bit number, which would move
        // the reading position back before the start.
        QVERIFY(!ServiceUsers::parseUsers(QByteArray::fromHex("440d00079cff410a010042050500000001")));
    }
};

// Runs the tests under a QCoreApplication, which supplies the event loop for qWait and needs no
// display.
QTEST_GUILESS_MAIN(TestUserAccounts)
#include "tst_useraccounts.moc"
