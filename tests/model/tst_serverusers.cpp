// Server users and role memberships against the test server on 127.0.0.1: users added,
// listed, updated, commented and deleted through a registered database's main connection,
// names whose case or quotes matter, refusals reported with the server's text, and no
// password in any statement that is shown.
#include "model/TjxDatabase.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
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

// Parameters for both attaching and creating, one name=value entry each. The character set is
// fixed to UTF8, and the same function logs in the server's own user or a test user.
QStringList serverLogin(const QString& user, const QString& password)
{
    return {QStringLiteral("user_name=") + user, QStringLiteral("password=") + password,
            QStringLiteral("lc_ctype=UTF8")};
}

// Makes a delimited identifier by doubling inner double quotes: a"b becomes "a""b". Taken by value
// because replace() edits the string in place. An apostrophe, as in ORV_O'QUOTE, needs no change
// between double quotes.
QString quoted(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Drops the named users when the test ends, whatever its checks said.
class UserCleanup {
public:
    // Only stores the connection string; the server is first contacted in the destructor. Declare
    // it before the database under test, so that it is destroyed after that connection.
    explicit UserCleanup(QString database) : m_database(std::move(database)) {}
    // Runs on every way out of a test, including the early return of a failed QVERIFY. Server
    // errors are caught here because an exception leaving a destructor would end the whole test
    // program.
    ~UserCleanup()
    {
        if (m_names.isEmpty())
            return;
        try {
            // A separate attachment with the server login, so dropping works even if the tested
            // TjxDatabase never connected.
            fb::Attachment attachment =
                fb::Attachment::attach(m_database, serverLogin(TestServer::user(), TestServer::password()));
            for (const QString& name : m_names) {
                try {
                    // One transaction for each name: a refused DROP USER neither stops the loop
                    // nor takes back the drops already committed.
                    fb::Transaction transaction(attachment);
                    transaction.start();
                    attachment.executeImmediate(transaction, QStringLiteral("DROP USER ") + quoted(name));
                    transaction.commit();
                } catch (const fb::FbError&) {
                    // Already gone: the test deleted it.
                }
            }
        } catch (const fb::FbError& error) {
            qWarning("test users could not be dropped: %s", qPrintable(error.message()));
        }
    }
    // Call it before the user is created, so that a creation failing halfway is still covered. A
    // name that never came to exist just gives a refused drop.
    void add(const QString& name) { m_names << name; }

private:
    QString m_database;
    QStringList m_names;
};

} // namespace

// Qt Test calls initTestCase() once, then init() before each test function. The two databases and
// the suffix last for the whole run, while the recorded statements and messages belong to one
// test.
class TestServerUsers : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_folder;
    QString m_dialect3;
    QString m_dialect1;
    QString m_suffix;
    // Grows in step with m_messages: entry n here is the statement that message n was reported
    // for.
    QStringList m_shownSql;
    QStringList m_messages;

    // Creates the file in the temporary folder, runs the script in one transaction and returns the
    // connection string for later use. An FbError is left to the caller; initTestCase() turns it
    // into a failure.
    QString createDatabase(const QString& file, int dialect, const QStringList& script)
    {
        const QString database = TestServer::connectionString(QDir(m_folder.path()).filePath(file));
        fb::Attachment created = fb::Attachment::create(
            database, serverLogin(TestServer::user(), TestServer::password()), 0, QStringLiteral("UTF8"), dialect);
        fb::Transaction transaction(created);
        transaction.start();
        for (const QString& sql : script)
            created.executeImmediate(transaction, sql);
        // The roles must be committed, or the connections opened later by the tests would not see
        // them.
        transaction.commit();
        return database;
    }

    // Returns a TjxDatabase in any case, connected or not, so a test has to check IsConnected() or
    // its first call before relying on it.
    std::unique_ptr<TjxDatabase> connected(const QString& database)
    {
        auto registered = std::make_unique<TjxDatabase>();
        registered->settings().connectionString = database;
        registered->settings().userName = TestServer::user();
        registered->settings().characterSet = QStringLiteral("UTF8");
        registered->setPassword(TestServer::password());
        // Set before Connect, so reports made from that point on are recorded. The lambda holds
        // this; that is valid because each returned database is a local of a test method and dies
        // before the fixture.
        registered->connection().OnSQLError = [this](const QString& sql, const QString& message) {
            m_shownSql << sql;
            m_messages << message;
        };
        // A refusal leaves it closed: the test's first check says so.
        try {
            registered->Connect({});
        } catch (const fb::FbError& error) {
            qWarning("connecting to %s failed: %s", qPrintable(database), qPrintable(error.message()));
        }
        return registered;
    }

    // The suffix has only digits and underscores, so the letter case of the whole name is decided
    // by the stem alone.
    QString unique(const QString& stem) const { return stem + m_suffix; }

    // A failed check here returns from this helper only: the test is marked as failed, but its
    // caller goes on. Pass no empty password, since contains() is true for an empty string.
    void verifyNoPasswordShown(const QStringList& passwords)
    {
        for (const QString& sql : std::as_const(m_shownSql))
            for (const QString& password : passwords)
                QVERIFY2(!sql.contains(password), qPrintable(sql));
    }

private slots:
    void initTestCase()
    {
        ORV_REQUIRE_SERVER();
        QVERIFY(m_folder.isValid());
        // Users belong to the whole server: names of this run only.
        m_suffix = QStringLiteral("_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(QDateTime::currentMSecsSinceEpoch() % 100000);
        try {
            // The unquoted R_CLERK is stored in upper case, while the quoted r_lower keeps its
            // small letters. Dialect 1 has no quoted identifiers, so its database gets a plain
            // role only.
            m_dialect3 = createDatabase(QStringLiteral("users3.fdb"), 3,
                                        {QStringLiteral("CREATE ROLE R_CLERK"), QStringLiteral("CREATE ROLE \"r_lower\"")});
            m_dialect1 = createDatabase(QStringLiteral("users1.fdb"), 1, {QStringLiteral("CREATE ROLE R_ONE")});
        } catch (const fb::FbError& error) {
            QFAIL(qPrintable(error.message()));
        }
    }

    void init()
    {
        // The tests count messages and look at first(), so an entry left by an earlier test would
        // spoil them.
        m_shownSql.clear();
        m_messages.clear();
    }

    void addListUpdateCommentAndDeleteUsers()
    {
        ORV_REQUIRE_SERVER();
        UserCleanup cleanup(m_dialect3);
        auto database = connected(m_dialect3);
        QVERIFY(database->ConnectSecurityDatabase());
        // The apostrophe is deliberate: Pw'4321 has to be written as Pw''4321 inside an SQL
        // string, so a missing escape would break the statement.
        const QString password = QStringLiteral("Pw'%1").arg(QCoreApplication::applicationPid());

        TjxUserInfo plain;
        plain.userName = unique(QStringLiteral("ORV_PLAIN"));
        plain.password = password;
        plain.firstName = QStringLiteral("Ann");
        plain.middleName = QStringLiteral("B.");
        plain.lastName = QStringLiteral("O'Neil");
        plain.comment = QStringLiteral("first 'comment'");
        TjxUserInfo mixed;
        mixed.userName = unique(QStringLiteral("MixedCase"));
        mixed.password = password;
        TjxUserInfo quote;
        quote.userName = unique(QStringLiteral("ORV_O'QUOTE"));
        quote.password = password;
        TjxUserInfo sibling;
        // Shares the start of ORV_O'QUOTE up to the apostrophe. It must outlive the deletion of
        // that user below.
        sibling.userName = unique(QStringLiteral("ORV_O"));
        sibling.password = password;
        for (const TjxUserInfo* user : {&plain, &mixed, &quote, &sibling}) {
            cleanup.add(user->userName);
            QVERIFY2(database->AddUser(*user), qPrintable(m_messages.join(QLatin1Char('\n'))));
        }

        TjxUsersList users;
        QVERIFY(database->LoadUsers(users));
        for (const TjxUserInfo* user : {&plain, &mixed, &quote, &sibling})
            QVERIFY2(users.indexOf(user->userName) >= 0, qPrintable(user->userName));
        // A quoted name is its own user: the upper-case name is another one.
        QCOMPARE(users.indexOf(mixed.userName.toUpper()), -1);
        TjxUserInfo read;
        QVERIFY(database->GetUser(plain.userName, read));
        QCOMPARE(read.firstName, plain.firstName);
        QCOMPARE(read.middleName, plain.middleName);
        QCOMPARE(read.lastName, plain.lastName);
        QCOMPARE(read.comment, plain.comment);
        // Passwords are not read back. The copy made next therefore carries an empty one, and
        // UpdateUser has to take that as "leave it unchanged".
        QVERIFY(read.password.isEmpty());

        // A first name changed alone: the password stays as it was.
        TjxUserInfo changed = read;
        changed.firstName = QStringLiteral("Anna");
        changed.comment = QStringLiteral("second");
        QVERIFY2(database->UpdateUser(changed), qPrintable(m_messages.join(QLatin1Char('\n'))));
        QVERIFY(database->GetUser(plain.userName, read));
        QCOMPARE(read.firstName, QStringLiteral("Anna"));
        QCOMPARE(read.comment, QStringLiteral("second"));
        try {
            // Logging in with the first password is the real proof that the update kept it. The
            // attachment goes out of scope with the try block, before the user is deleted.
            fb::Attachment asUser = fb::Attachment::attach(m_dialect3, serverLogin(plain.userName, password));
            QVERIFY(asUser.isAttached());
        } catch (const fb::FbError& error) {
            QFAIL(qPrintable(QStringLiteral("the old password no longer works: ") + error.message()));
        }

        // Adding a user twice is refused with the server's text, the password masked.
        QVERIFY(!database->AddUser(plain));
        // Exactly one message also shows that no step before this one reported an error.
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(!m_messages.first().isEmpty());
        QVERIFY2(m_shownSql.first().contains(QLatin1String("PASSWORD '*****'")), qPrintable(m_shownSql.first()));

        // The name holding a quote deletes that user only.
        QVERIFY(database->DeleteUser(quote.userName));
        QVERIFY(!database->GetUser(quote.userName, read));
        QVERIFY(database->GetUser(sibling.userName, read));
        for (const TjxUserInfo* user : {&plain, &mixed, &sibling})
            QVERIFY(database->DeleteUser(user->userName));
        QVERIFY(database->LoadUsers(users));
        // The list filled earlier is used again, so this also fails if LoadUsers adds to old
        // entries instead of replacing them.
        for (const TjxUserInfo* user : {&plain, &mixed, &quote, &sibling})
            QCOMPARE(users.indexOf(user->userName), -1);
        // Looks for the password as typed and for its beginning with the apostrophe doubled, as it
        // would stand inside an SQL string.
        verifyNoPasswordShown({password, QStringLiteral("Pw''")});
    }

    void deletingAMissingUserAnswersFalseWithTheServersText()
    {
        ORV_REQUIRE_SERVER();
        auto database = connected(m_dialect3);
        QVERIFY(database->IsConnected());
        QVERIFY(!database->DeleteUser(unique(QStringLiteral("ORV_NOBODY"))));
        QCOMPARE(m_messages.size(), 1);
        // Either form is accepted: a text that names the user, in any letter case, or one that
        // says "not found".
        QVERIFY2(m_messages.first().contains(unique(QStringLiteral("ORV_NOBODY")), Qt::CaseInsensitive)
                     || m_messages.first().contains(QLatin1String("not found"), Qt::CaseInsensitive),
                 qPrintable(m_messages.first()));
        // The name is expected in quotes even though it is plain upper case.
        QCOMPARE(m_shownSql.first(), QStringLiteral("DROP USER ") + quoted(unique(QStringLiteral("ORV_NOBODY"))));
    }

    void rolesOfAMixedCaseUser()
    {
        ORV_REQUIRE_SERVER();
        auto database = connected(m_dialect3);
        QVERIFY(database->IsConnected());
        // This test adds no such user; the grants are made to the name alone. They need no
        // UserCleanup, as they are stored in the temporary database.
        const QString user = unique(QStringLiteral("MixedCase"));
        QVERIFY(database->GrantRole(user, QStringLiteral("R_CLERK")));
        // A lower-case role name is quoted in dialect 3.
        QVERIFY(database->GrantRole(user, QStringLiteral("r_lower")));
        QStringList roles;
        QVERIFY(database->GetUserRoles(user, roles));
        // The comparison depends on order: R_CLERK has to come before r_lower.
        QCOMPARE(roles, (QStringList{"R_CLERK", "r_lower"}));
        // A name without roles is a success with an empty list, not a failure, and the two roles
        // from the previous call must be gone from the list.
        QVERIFY(database->GetUserRoles(user.toUpper(), roles));
        QCOMPARE(roles, QStringList());
        QVERIFY(database->RevokeRole(user, QStringLiteral("R_CLERK")));
        QVERIFY(database->GetUserRoles(user, roles));
        QCOMPARE(roles, QStringList{"r_lower"});
        QVERIFY(m_messages.isEmpty());
    }

    void grantRoleInDialectOne()
    {
        ORV_REQUIRE_SERVER();
        auto database = connected(m_dialect1);
        QVERIFY(database->IsConnected());
        // connected() sets no dialect, so the 1 has to come from the database itself.
        QCOMPARE(database->connection().SQLDialect(), 1);
        // Given in small letters and found below in upper case: dialect 1 folds orv_lower and
        // r_one, whereas dialect 3 above kept MixedCase as written.
        const QString user = unique(QStringLiteral("orv_lower"));
        QVERIFY2(database->GrantRole(user, QStringLiteral("r_one")), qPrintable(m_messages.join(QLatin1Char('\n'))));
        QStringList roles;
        QVERIFY(database->GetUserRoles(user.toUpper(), roles));
        QCOMPARE(roles, QStringList{"R_ONE"});
        // A name dialect 1 cannot write is refused before it reaches the server.
        QVERIFY(!database->GrantRole(QStringLiteral("ORV_A, SYSDBA"), QStringLiteral("R_ONE")));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(database->GetUserRoles(QStringLiteral("SYSDBA"), roles));
        QVERIFY(!roles.contains(QStringLiteral("R_ONE")));
    }
};

QTEST_GUILESS_MAIN(TestServerUsers)
#include "tst_serverusers.moc"
