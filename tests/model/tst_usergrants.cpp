// User and role statements as text, and the privileges of a database read as grant bits:
// grant options, execute, usage and column rights that have no bit, views on both sides.
#include "model/MetadataError.h"
#include "model/TjxDatabase.h"
#include "model/UserStatements.h"

#include "ConnectionFixture.h"

#include "support/TempDatabase.h"

#include <QtTest>
#include <memory>

using namespace model;

// initTestCase builds one database that the later tests only read, so a change to its script can
// alter the expected lists and bits of several tests at once.
class TestUserGrants : public QObject {
    Q_OBJECT
private:
    // Declared before m_database and therefore destroyed after it: the connection object goes
    // first, then the temporary database it was opened on.
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<TjxDatabase> m_database;
    // Filled with the messages of m_database. Tests that expect an empty list check it as well,
    // because a failed load could look the same.
    QStringList m_errors;

    // With onObject true, name is an object and the records are its grantees; with false, name is
    // a grantee and the records are the objects it has rights on. kind is the kind of name in both
    // cases. A failed load only prints a warning and returns the list as it is, so the caller's
    // own checks have to notice it.
    TjxGrantsList grants(const QString& name, bool onObject, ObjectKind kind)
    {
        TjxGrantsList list;
        if (!m_database->LoadGrants(list, name, onObject, kind))
            qWarning("LoadGrants failed: %s", qPrintable(m_errors.join(QLatin1Char('\n'))));
        return list;
    }

private slots:
    void initTestCase()
    {
        // The U_ names occur only as grantees; no user is created for them. Each grantee covers
        // one case: U_ONE mixes rights with and without a bit, U_COLUMN holds only a column right,
        // U_USAGE only a usage right, and U_TWO rights on the view.
        m_file = std::make_unique<testsupport::TempDatabase>(QStringLiteral(
            "CREATE TABLE T_ORDERS (ID INTEGER, NOTE VARCHAR(10));\n"
            "CREATE VIEW V_ORDERS AS SELECT ID FROM T_ORDERS;\n"
            "CREATE SEQUENCE S_ORDERS;\n"
            "CREATE ROLE R_CLERK;\n"
            "SET TERM ^ ;\n"
            "CREATE PROCEDURE P_BOOK AS BEGIN END^\n"
            "SET TERM ; ^\n"
            "GRANT SELECT ON T_ORDERS TO U_ONE WITH GRANT OPTION;\n"
            "GRANT INSERT ON T_ORDERS TO U_ONE;\n"
            "GRANT EXECUTE ON PROCEDURE P_BOOK TO U_ONE WITH GRANT OPTION;\n"
            "GRANT USAGE ON SEQUENCE S_ORDERS TO U_ONE;\n"
            "GRANT R_CLERK TO U_ONE;\n"
            "GRANT UPDATE (NOTE) ON T_ORDERS TO U_COLUMN;\n"
            "GRANT USAGE ON SEQUENCE S_ORDERS TO U_USAGE;\n"
            "GRANT SELECT ON T_ORDERS TO VIEW V_ORDERS;\n"
            "GRANT SELECT, UPDATE ON V_ORDERS TO U_TWO;\n"
            "GRANT DELETE ON T_ORDERS TO ROLE R_CLERK;\n"));
        // A failure here makes Qt Test skip the remaining tests, so they can rely on m_database
        // being set.
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        m_database = testfixture::registeredEmbedded(m_file->path(), m_errors);
        m_database->Connect({});
    }

    // Runs before every test and every data row, so messages from connecting or from an earlier
    // test cannot fail a later check for no errors.
    void init() { m_errors.clear(); }

    // The statements are built while the rows are made, and statementTexts only compares them. The
    // shared user record can therefore be changed between rows without touching earlier ones.
    void statementTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const UserNameRule d3;
        TjxUserInfo user;
        user.userName = QStringLiteral("MixedCase");
        user.password = QStringLiteral("it's");
        user.firstName = QStringLiteral("Ann");
        user.lastName = QStringLiteral("O'Neil");
        // Quotes inside values are doubled, and the middle name, never set, is still written as an
        // empty string.
        QTest::newRow("create") << CreateUserText(user, d3)
                                << "CREATE USER \"MixedCase\" PASSWORD 'it''s' FIRSTNAME 'Ann' MIDDLENAME '' "
                                   "LASTNAME 'O''Neil'";
        QTest::newRow("alter with password") << AlterUserText(user, d3)
                                             << "ALTER USER \"MixedCase\" PASSWORD 'it''s' FIRSTNAME 'Ann' "
                                                "MIDDLENAME '' LASTNAME 'O''Neil'";
        // Without a password the PASSWORD clause is left out altogether, so altering the names
        // does not set an empty password.
        user.password.clear();
        QTest::newRow("alter keeps the password") << AlterUserText(user, d3)
                                                  << "ALTER USER \"MixedCase\" FIRSTNAME 'Ann' MIDDLENAME '' "
                                                     "LASTNAME 'O''Neil'";
        // Inside a quoted name only the double quote is doubled; the apostrophe stays single.
        QTest::newRow("drop, name with quotes") << DropUserText(QStringLiteral("A\"B'C"), d3)
                                                << "DROP USER \"A\"\"B'C\"";
        QTest::newRow("comment") << CommentOnUserText(QStringLiteral("JOE"), QStringLiteral("a 'b'"), d3)
                                 << "COMMENT ON USER JOE IS 'a ''b'''";
        // An empty comment becomes NULL, not an empty string literal.
        QTest::newRow("comment removed") << CommentOnUserText(QStringLiteral("JOE"), QString(), d3)
                                         << "COMMENT ON USER JOE IS NULL";
        // Lower-case names need quotes to keep their case. Upper-case ones stay bare, as JOE and
        // CLERK show, unless they are reserved words such as USER.
        QTest::newRow("grant, dialect 3") << GrantRoleText(QStringLiteral("joe"), QStringLiteral("clerk"), d3)
                                          << "grant \"clerk\" to \"joe\"";
        QTest::newRow("grant, reserved word") << GrantRoleText(QStringLiteral("USER"), QStringLiteral("CLERK"), d3)
                                              << "grant CLERK to \"USER\"";
        // In dialect 1 names are written without quotes and in upper case, so joe becomes JOE.
        const UserNameRule d1 {.dialect = 1};
        QTest::newRow("grant, dialect 1") << GrantRoleText(QStringLiteral("joe"), QStringLiteral("clerk"), d1)
                                          << "grant CLERK to JOE";
        QTest::newRow("revoke, dialect 1") << RevokeRoleText(QStringLiteral("joe"), QStringLiteral("clerk"), d1)
                                           << "revoke CLERK from JOE";
    }

    void statementTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // Without quotes, "A B" is not one name, and "JOE, SYSDBA" would turn into a list of two
    // grantees. The functions throw instead of building such a statement.
    void dialectOneRefusesNamesItCannotWrite()
    {
        const UserNameRule d1 {.dialect = 1};
        QVERIFY_THROWS_EXCEPTION(MetadataError, GrantRoleText(QStringLiteral("A B"), QStringLiteral("R"), d1));
        QVERIFY_THROWS_EXCEPTION(MetadataError,
                                 GrantRoleText(QStringLiteral("JOE, SYSDBA"), QStringLiteral("R"), d1));
    }

    // The second argument tells whether the right came with the grant option, which has a bit of
    // its own: S gives 1 + 2 = 3. Execute (X) has no such bit and stays 0x100, while G and M have
    // no bit at all.
    void privilegeLetters()
    {
        QCOMPARE(PrivilegeBitsOfLetter(QLatin1Char('S'), true), quint32(3));
        QCOMPARE(PrivilegeBitsOfLetter(QLatin1Char('R'), true), quint32(512 + 1024));
        QCOMPARE(PrivilegeBitsOfLetter(QLatin1Char('X'), true), quint32(0x100));
        QCOMPARE(PrivilegeBitsOfLetter(QLatin1Char('G'), true), quint32(0));
        QCOMPARE(PrivilegeBitsOfLetter(QLatin1Char('M'), false), quint32(0));
    }

    void privilegesHeldByAUser()
    {
        const TjxGrantsList list = grants(QStringLiteral("U_ONE"), false, ObjectKind::User);
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
        // The sequence's usage and the role membership have no bit: no record for them.
        QCOMPARE(list.names(), (QStringList{"T_ORDERS", "P_BOOK"}));
        const int table = list.IndexOfGrant(QStringLiteral("T_ORDERS"), ObjectKind::Table);
        QVERIFY(table >= 0);
        // 3 for select and its grant option, plus 64 for insert without one.
        QCOMPARE(list.GetPrivileges(table), quint32(67)); // select with grant option, insert
        const int procedure = list.IndexOfGrant(QStringLiteral("P_BOOK"), ObjectKind::Procedure);
        QVERIFY(procedure >= 0);
        // The script grants this with the grant option, but execute has no bit to show it.
        QCOMPARE(list.GetPrivileges(procedure), quint32(0x100));
        // The lookup matches the kind as well as the name and answers -1 when no record fits.
        QCOMPARE(list.IndexOfGrant(QStringLiteral("P_BOOK"), ObjectKind::Table), -1);
    }

    // The same usage right is read from the grantee's side and from the sequence's side; neither
    // gives a record, and neither counts as an error.
    void rightsWithoutABitGiveNoRecord()
    {
        QCOMPARE(grants(QStringLiteral("U_USAGE"), false, ObjectKind::User).count(), 0);
        QCOMPARE(grants(QStringLiteral("S_ORDERS"), true, ObjectKind::Generator).count(), 0);
        QVERIFY(m_errors.isEmpty());
    }

    // A right on some columns is no right on the table: its record holds no bit and names the
    // columns, seen from the grantee and from the table alike.
    void columnRightsNameTheirColumns()
    {
        const TjxGrantsList held = grants(QStringLiteral("U_COLUMN"), false, ObjectKind::User);
        QCOMPARE(held.names(), QStringList{"T_ORDERS"});
        const QList<ColumnGrant> expected{{u'U', QStringLiteral("NOTE"), false}};
        // Index 0 can be used because the comparison of names above ends the test unless there is
        // exactly one record.
        QCOMPARE(held.GetPrivileges(0), quint32(0));
        QCOMPARE(held.record(0).columns, expected);
        const TjxGrantsList onTable = grants(QStringLiteral("T_ORDERS"), true, ObjectKind::Table);
        const int grantee = onTable.IndexOfGrant(QStringLiteral("U_COLUMN"), ObjectKind::User);
        QVERIFY(grantee >= 0);
        QCOMPARE(onTable.GetPrivileges(grantee), quint32(0));
        QCOMPARE(onTable.record(grantee).columns, expected);
        QVERIFY(m_errors.isEmpty());
    }

    void privilegesOnATableByGrantee()
    {
        const TjxGrantsList list = grants(QStringLiteral("T_ORDERS"), true, ObjectKind::Table);
        const int user = list.IndexOfGrant(QStringLiteral("U_ONE"), ObjectKind::User);
        // IndexOfGrant can answer -1, so each index is checked before it is used.
        QVERIFY(user >= 0);
        QCOMPARE(list.GetPrivileges(user), quint32(67));
        const int view = list.IndexOfGrant(QStringLiteral("V_ORDERS"), ObjectKind::View);
        QVERIFY(view >= 0);
        QCOMPARE(list.GetPrivileges(view), Privilege::Select);
        const int role = list.IndexOfGrant(QStringLiteral("R_CLERK"), ObjectKind::Role);
        QVERIFY(role >= 0);
        QCOMPARE(list.GetPrivileges(role), Privilege::Delete);
        // The owner holds every right with the grant option.
        const int owner = list.IndexOfGrant(QStringLiteral("SYSDBA"), ObjectKind::User);
        QVERIFY(owner >= 0);
        // 1791 is 0x6FF: the eight low bits (255) plus 512 and 1024. The execute bit 0x100 is
        // absent.
        QCOMPARE(list.GetPrivileges(owner), quint32(1791));
    }

    // V_ORDERS is on both sides here: it holds select on the table, and U_TWO holds rights on it.
    // The kind passed along stays View, and only onObject changes the direction.
    void aViewAsGranteeAndAsObject()
    {
        const TjxGrantsList held = grants(QStringLiteral("V_ORDERS"), false, ObjectKind::View);
        QCOMPARE(held.count(), 1);
        QCOMPARE(held.name(0), QStringLiteral("T_ORDERS"));
        QCOMPARE(held.GetKind(0), ObjectKind::Table);
        QCOMPARE(held.GetPrivileges(0), Privilege::Select);

        // A view's rights held by a user name it as a view.
        const TjxGrantsList ofUser = grants(QStringLiteral("U_TWO"), false, ObjectKind::User);
        QCOMPARE(ofUser.count(), 1);
        QCOMPARE(ofUser.GetKind(0), ObjectKind::View);

        const TjxGrantsList on = grants(QStringLiteral("V_ORDERS"), true, ObjectKind::View);
        const int user = on.IndexOfGrant(QStringLiteral("U_TWO"), ObjectKind::User);
        QVERIFY(user >= 0);
        QCOMPARE(on.GetPrivileges(user), Privilege::Select | Privilege::Update);
        QVERIFY(m_errors.isEmpty());
    }

    void kindsWithoutPrivilegesGiveAnEmptyList()
    {
        TjxGrantsList list;
        // The stale record shows that loading replaces the content of the list. For a column the
        // call still reports success and leaves the list empty.
        list.append(QStringLiteral("stale"), {});
        QVERIFY(m_database->LoadGrants(list, QStringLiteral("ID"), true, ObjectKind::Column));
        QCOMPARE(list.count(), 0);
    }

    void rolesOfAUser()
    {
        QStringList roles{QStringLiteral("stale")};
        QVERIFY(m_database->GetUserRoles(QStringLiteral("U_ONE"), roles));
        QCOMPARE(roles, QStringList{"R_CLERK"});
        // Names are matched with their exact case, so u_one has no roles. That is still a success,
        // and it empties the list filled by the call before.
        QVERIFY(m_database->GetUserRoles(QStringLiteral("u_one"), roles));
        QCOMPARE(roles, QStringList());
    }

    // On an object that was never connected, each of these calls must report failure by returning
    // false.
    void nothingWithoutAConnection()
    {
        TjxDatabase closed;
        TjxGrantsList list;
        QVERIFY(!closed.LoadGrants(list, QStringLiteral("T_ORDERS"), true, ObjectKind::Table));
        QVERIFY(!closed.ConnectSecurityDatabase());
        TjxUsersList users;
        QVERIFY(!closed.LoadUsers(users));
        TjxUserInfo user;
        user.userName = QStringLiteral("X");
        user.password = QStringLiteral("y");
        QVERIFY(!closed.AddUser(user));
        // The same call succeeds on the connected database, so the refusal above is not its usual
        // answer.
        QVERIFY(m_database->ConnectSecurityDatabase());
    }
};

QTEST_GUILESS_MAIN(TestUserGrants)
#include "tst_usergrants.moc"
