// The name caches of a registered database: read on demand from its own connection, kept
// current by the compile dialog's additions and removals, and emptied on disconnect.
#include "model/TjxDatabase.h"

#include "ConnectionFixture.h"

#include "support/TempDatabase.h"

#include <QtTest>
#include <memory>

using namespace model;

// One database file serves all the tests, while init() gives each test a newly registered database
// that is not connected yet. The tests change the caches but not the file. That makes the file a
// fixed reference: a name that is in a list but not in the script can only have come from
// AddCachedObject.
class TestDatabaseCaches : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<TjxDatabase> m_database;
    QStringList m_errors;

private slots:
    void initTestCase()
    {
        // The procedure body contains semicolons, so the terminator is switched to ^ around it.
        // Otherwise the script would be cut at the first semicolon inside the body.
        m_file = std::make_unique<testsupport::TempDatabase>(QStringLiteral(
            "CREATE TABLE CUSTOMER (ID INTEGER NOT NULL, NAME VARCHAR(20));\n"
            "CREATE TABLE PRODUCTS (ID INTEGER, PRICE NUMERIC(9,2));\n"
            "CREATE VIEW V_CUSTOMER AS SELECT ID FROM CUSTOMER;\n"
            "CREATE SEQUENCE GEN_ID;\n"
            "SET TERM ^ ;\n"
            "CREATE PROCEDURE P_ONE (A INTEGER) RETURNS (B INTEGER) AS BEGIN B = A; SUSPEND; END^\n"
            "SET TERM ; ^\n"));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
    }

    void init()
    {
        // The list is a member handed to the fixture, so messages of an earlier test have to go
        // before the next one checks that it is empty.
        m_errors.clear();
        m_database = testfixture::registeredEmbedded(m_file->path(), m_errors);
    }

    void notConnectedGivesEmptyListsAndKeepsThemToLoad()
    {
        QVERIFY(m_database->GetObjectList(TjxObjectType::Table).isEmpty());
        // A look without a connection must not count as a load. If it did, the empty list would be
        // taken as the answer after a later connect as well.
        QVERIFY(m_database->objectsNeedLoading(TjxObjectType::Table));
        QVERIFY(m_database->GetColumnsCache().isEmpty());
        QVERIFY(m_database->metadataCache().columnsNeedLoading());
    }

    void listsLoadOnFirstLookOnly()
    {
        m_database->Connect({});
        // Connecting reads no list by itself; the GetObjectList call below does.
        QVERIFY(m_database->objectsNeedLoading(TjxObjectType::Table));
        QCOMPARE(m_database->GetObjectList(TjxObjectType::Table).names(),
                 QStringList({QStringLiteral("CUSTOMER"), QStringLiteral("PRODUCTS")}));
        QVERIFY(!m_database->objectsNeedLoading(TjxObjectType::Table));
        // Loading is tracked for each object type: the tables have been read by now, the views
        // have not.
        QVERIFY(m_database->objectsNeedLoading(TjxObjectType::View));
        QCOMPARE(m_database->GetObjectList(TjxObjectType::View).names(), QStringList(QStringLiteral("V_CUSTOMER")));
        QCOMPARE(m_database->GetObjectList(TjxObjectType::Generator).names(), QStringList(QStringLiteral("GEN_ID")));

        // A later addition stays: the list is not read again behind the caller's back.
        m_database->AddCachedObject(QStringLiteral("ORDERS"), ObjectKind::Table);
        // Two tables from the file and the added ORDERS make 3. A second read of the catalogue
        // would give 2, since ORDERS is not in the file.
        QCOMPARE(m_database->GetObjectList(TjxObjectType::Table).count(), 3);
        // Reported again (the compile and the editor both add what they created): still once.
        m_database->AddCachedObject(QStringLiteral("ORDERS"), ObjectKind::Table);
        // V_CUSTOMER came from the catalogue and not from an earlier addition, so the check for
        // duplicates has to cover loaded names too.
        m_database->AddCachedObject(QStringLiteral("V_CUSTOMER"), ObjectKind::View);
        QCOMPARE(m_database->GetObjectList(TjxObjectType::Table).count(), 3);
        QCOMPARE(m_database->GetObjectList(TjxObjectType::View).names(), QStringList(QStringLiteral("V_CUSTOMER")));
        // Given in lower case and still expected to remove CUSTOMER. The unknown name after it
        // must change nothing and report no error.
        m_database->RemoveCachedObject(QStringLiteral("customer"), ObjectKind::Table);
        m_database->RemoveCachedObject(QStringLiteral("NOT_THERE"), ObjectKind::Table);
        // ORDERS stands last because additions go to the end of the list and are not sorted in.
        QCOMPARE(m_database->GetObjectList(TjxObjectType::Table).names(),
                 QStringList({QStringLiteral("PRODUCTS"), QStringLiteral("ORDERS")}));
        QVERIFY(m_errors.isEmpty());
    }

    void columnsAndParameters()
    {
        m_database->Connect({});
        const TjxObjectsList& columns = m_database->GetColumnsCache();
        // PRICE occurs in one table of the script, so its owner is certain. ID occurs in several
        // relations and would not do here.
        const int price = columns.indexOf(QStringLiteral("PRICE"));
        QVERIFY(price >= 0);
        QCOMPARE(columns.GetOwnerName(price), QStringLiteral("PRODUCTS"));
        QVERIFY(!m_database->metadataCache().columnsNeedLoading());
        const TjxObjectsList& parameters = m_database->GetParamsCache();
        QCOMPARE(parameters.names(), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
        QCOMPARE(parameters.GetDirectionText(0), QStringLiteral("Input"));
    }

    void disconnectEmptiesAndReconnectReadsAfresh()
    {
        m_database->Connect({});
        QCOMPARE(m_database->GetObjectList(TjxObjectType::Table).count(), 2);
        // GHOST exists in the cache alone. Its absence after the reconnect proves that the list
        // was read again and not kept.
        m_database->AddCachedObject(QStringLiteral("GHOST"), ObjectKind::Table);
        QCOMPARE(m_database->GetObjectList(TjxObjectType::Table).count(), 3);
        m_database->GetColumnsCache();
        QVERIFY(m_database->Disconnect(true));
        QVERIFY(!m_database->IsConnected());
        // Asks the cache itself, not GetObjectList, which loads on demand and could hide what the
        // disconnect left behind.
        QVERIFY(m_database->metadataCache().objects(TjxObjectType::Table).isEmpty());
        QVERIFY(m_database->metadataCache().columnsNeedLoading());
        QVERIFY(m_database->objectsNeedLoading(TjxObjectType::Table));

        m_database->Connect({});
        QCOMPARE(m_database->GetObjectList(TjxObjectType::Table).names(),
                 QStringList({QStringLiteral("CUSTOMER"), QStringLiteral("PRODUCTS")}));
        QVERIFY(m_errors.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDatabaseCaches)
#include "tst_databasecaches.moc"
