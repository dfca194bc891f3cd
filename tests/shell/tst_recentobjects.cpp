// The Recent list: one entry per (database, kind, exact name), newest first, and one limit
// over all databases together.
#include "shell/RecentObjects.h"

#include "model/TjxDatabase.h"

#include <QtTest>

using namespace shell;

// Each test builds its own list, so the tests share only the two databases. These are never
// connected here and serve as keys by their address.
class RecentObjectsTest : public QObject {
    Q_OBJECT
private:
    model::TjxDatabase m_first;
    model::TjxDatabase m_second;

    // Gives name@kind from newest to oldest. The kind is the stored one, so an object added with
    // window kind 1 shows as @2. The database is left out, so equal names of two databases look
    // alike here.
    static QStringList names(const RecentObjects& recent)
    {
        QStringList result;
        for (int i = 0; i < recent.Count(); ++i)
            result << recent.Get(i).name + QLatin1Char('@') + QString::number(recent.Get(i).kind);
        return result;
    }

private slots:
    void oneEntryPerObjectOfADatabase()
    {
        RecentObjects recent;
        QVERIFY(recent.AddRecent(&m_first, QStringLiteral("ORDERS"), 1, 10));
        // A repeat of the same database, name and kind returns false and adds no second entry.
        QVERIFY(!recent.AddRecent(&m_first, QStringLiteral("ORDERS"), 1, 10));
        QVERIFY(recent.AddRecent(&m_second, QStringLiteral("ORDERS"), 1, 10));
        // Names compare exactly, and a view of the same name is another object.
        QVERIFY(recent.AddRecent(&m_first, QStringLiteral("orders"), 1, 10));
        QVERIFY(recent.AddRecent(&m_first, QStringLiteral("ORDERS"), 2, 10));
        QCOMPARE(names(recent), (QStringList{QStringLiteral("ORDERS@3"), QStringLiteral("orders@2"),
                                              QStringLiteral("ORDERS@2"), QStringLiteral("ORDERS@2")}));
        QCOMPARE(recent.Get(2).database, &m_second);
        // FindRecent takes the window kind, 1 here, although the entry it finds stores 2.
        QCOMPARE(recent.FindRecent(&m_second, QStringLiteral("ORDERS"), 1), 2);
        QCOMPARE(recent.FindRecent(&m_second, QStringLiteral("orders"), 1), -1);
    }

    void theLimitHoldsOverAllDatabases()
    {
        RecentObjects recent;
        recent.AddRecent(&m_first, QStringLiteral("T1"), 1, 3);
        recent.AddRecent(&m_second, QStringLiteral("T1"), 1, 3);
        recent.AddRecent(&m_first, QStringLiteral("T2"), 1, 3);
        recent.AddRecent(&m_second, QStringLiteral("T2"), 1, 3);
        QCOMPARE(recent.Count(), 3);
        // The fourth addition passes the limit of 3 and pushes out the oldest entry, whichever
        // database that belongs to. What remains is T2 of the second database at 0, T2 of the
        // first at 1 and T1 of the second at 2.
        QCOMPARE(recent.FindRecent(&m_first, QStringLiteral("T1"), 1), -1);
        QCOMPARE(recent.FindRecent(&m_second, QStringLiteral("T2"), 1), 0);
        QCOMPARE(recent.FindRecent(&m_second, QStringLiteral("T1"), 1), 2);
        // A smaller limit applies at the next addition; none keeps nothing.
        recent.AddRecent(&m_first, QStringLiteral("P1"), 3, 0);
        // With limit 0 the three older entries go and P1 is not kept either.
        QCOMPARE(recent.Count(), 0);
    }

    void windowsOfNoObjectKindAreNotListed()
    {
        RecentObjects recent;
        QVERIFY(!recent.AddRecent(&m_first, QStringLiteral("Script"), 27, 10));
        QVERIFY(!recent.AddRecent(&m_first, QStringLiteral("IX_A"), 9, 10));
        QCOMPARE(recent.Count(), 0);
    }

    // In the rows that are listed the stored kind is the window kind plus one, such as 4 giving 5.
    // An image of -1 marks a window kind the list refuses.
    void eachObjectWindowListsItsImage_data()
    {
        QTest::addColumn<int>("windowKind");
        QTest::addColumn<int>("image");
        QTest::newRow("domain") << 0 << 1;
        QTest::newRow("trigger") << 4 << 5;
        QTest::newRow("UDF") << 7 << 8;
        QTest::newRow("role") << 8 << -1;
        QTest::newRow("field") << 10 << -1;
        QTest::newRow("negative") << -1 << -1;
    }

    void eachObjectWindowListsItsImage()
    {
        QFETCH(int, windowKind);
        QFETCH(int, image);
        RecentObjects recent;
        QCOMPARE(recent.AddRecent(&m_first, QStringLiteral("OBJECT"), windowKind, 10), image >= 0);
        // Get(0) is asked only when there is an entry; for a refused kind -1 takes its place and
        // matches the row.
        QCOMPARE(recent.Count() ? recent.Get(0).kind : -1, image);
    }

    void removingADatabaseRemovesOnlyItsEntries()
    {
        RecentObjects recent;
        recent.AddRecent(&m_first, QStringLiteral("T1"), 1, 10);
        recent.AddRecent(&m_second, QStringLiteral("T1"), 1, 10);
        recent.AddRecent(&m_first, QStringLiteral("V1"), 2, 10);
        // Newest first the list holds V1 of the first database, T1 of the second and T1 of the
        // first, so the removal has to go on past an entry it keeps.
        QVERIFY(recent.RemoveDatabase(&m_first));
        QCOMPARE(recent.Count(), 1);
        QCOMPARE(recent.Get(0).database, &m_second);
        // A second removal finds nothing left to remove and says so by returning false.
        QVERIFY(!recent.RemoveDatabase(&m_first));
    }
};

QTEST_GUILESS_MAIN(RecentObjectsTest)
#include "tst_recentobjects.moc"
