/*
 * Checks the object list on its own, with no SQL text involved: how repeated additions merge under
 * one name, how names are matched, and how usage bits and entries are changed. Each test fills a
 * list of its own, so no state passes between them.
 */
#include "model/TSQLObjects.h"

#include <QTest>

using namespace model;

class TestSqlObjects : public QObject {
    Q_OBJECT
private slots:
    void addUsageKeepsKindAndOrder();
    void namesCompareExactly();
    void setUsageAndDelete();
};

void TestSqlObjects::addUsageKeepsKindAndOrder()
{
    TSQLObjects objects;
    objects.AddUsage(QStringLiteral("B"), SqlObjectKind::Table, SqlUsage::Select);
    objects.AddUsage(QStringLiteral("A"), SqlObjectKind::Procedure, SqlUsage::Execute);
    // B is already listed, so this call only adds its usage bit: the entry keeps index 0 and stays
    // a Table.
    objects.AddUsage(QStringLiteral("B"), SqlObjectKind::Procedure, SqlUsage::Delete);
    QCOMPARE(objects.count(), 2);
    QCOMPARE(objects.name(0), QStringLiteral("B"));
    QCOMPARE(objects.GetKind(0), SqlObjectKind::Table);
    QCOMPARE(objects.GetUsage(0), quint8(1 | 8));
    QCOMPARE(objects.GetKind(1), SqlObjectKind::Procedure);
    QCOMPARE(objects.GetUsage(1), quint8(16));
}

void TestSqlObjects::namesCompareExactly()
{
    TSQLObjects objects;
    objects.AddUsage(QStringLiteral("MixedCase"), SqlObjectKind::Table, SqlUsage::Select);
    objects.AddUsage(QStringLiteral("MIXEDCASE"), SqlObjectKind::Table, SqlUsage::Insert);
    QCOMPARE(objects.count(), 2);
    QCOMPARE(objects.indexOf(QStringLiteral("MIXEDCASE")), 1);
    // The lookup folds no case, and a name that is not listed gives -1.
    QCOMPARE(objects.indexOf(QStringLiteral("mixedcase")), -1);
}

void TestSqlObjects::setUsageAndDelete()
{
    TSQLObjects objects;
    objects.AddUsage(QStringLiteral("T"), SqlObjectKind::Table, SqlUsage::Select);
    objects.AddUsage(QStringLiteral("U"), SqlObjectKind::Table, SqlUsage::Update);
    // Callers add REFERENCES to every table they grant SELECT on.
    objects.SetUsage(0, objects.GetUsage(0) | usageBit(SqlUsage::References));
    QCOMPARE(objects.GetUsage(0), quint8(1 | 32));
    QVERIFY(objects.hasUsage(0, SqlUsage::References));
    // Deleting closes the gap, so U moves from index 1 to 0.
    objects.Delete(0);
    QCOMPARE(objects.count(), 1);
    QCOMPARE(objects.name(0), QStringLiteral("U"));
    QCOMPARE(objects.indexOf(QStringLiteral("T")), -1);
}

QTEST_GUILESS_MAIN(TestSqlObjects)
#include "tst_sqlobjects.moc"
