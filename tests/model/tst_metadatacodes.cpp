// Object codes, dependency kinds, trigger-type decoding and the name-cache list.
#include "model/MetadataError.h"
#include "model/ObjectCodes.h"
#include "model/TjxObjectsList.h"
#include "model/TriggerType.h"

#include <QtTest>

using namespace model;

class TestMetadataCodes : public QObject {
    Q_OBJECT
private slots:
    void imageIndexOfObjectType_data();
    void imageIndexOfObjectType();
    void undefinedObjectTypeThrows();
    void objectTypeOfImageIndex();
    void dependencyTypesRoundTrip();
    void unknownDependencyTypesMapToOther();
    void triggerTypeText_data();
    void triggerTypeText();
    void objectsListIgnoresLetterCase();
    void uniqueNameSkipsTakenNames();
};

void TestMetadataCodes::imageIndexOfObjectType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("image");
    for (int type = 0; type <= 7; ++type)
        QTest::addRow("type %d", type) << type << type + 1;
    QTest::newRow("role") << 8 << 27;
    QTest::newRow("column") << 9 << 10;
    QTest::newRow("foreign key or check") << 12 << 12;
    QTest::newRow("foreign key drop") << 31 << 12;
    QTest::newRow("user item") << 18 << 18;
    QTest::newRow("primary key drop") << 30 << 11;
    QTest::newRow("psql function") << 13 << PsqlFunctionImage;
    QTest::newRow("package") << 14 << PackageImage;
}

void TestMetadataCodes::imageIndexOfObjectType()
{
    QFETCH(int, type);
    QFETCH(int, image);
    QCOMPARE(ObjectTypeToImageIndex(type), image);
}

void TestMetadataCodes::undefinedObjectTypeThrows()
{
    for (int type : {-1, 10, 11, 15, 99}) {
        try {
            ObjectTypeToImageIndex(type);
            QFAIL(qPrintable(QStringLiteral("no error for %1").arg(type)));
        } catch (const MetadataError& error) {
            QCOMPARE(error.message(), QStringLiteral("Undefined object's type"));
        }
    }
}

void TestMetadataCodes::objectTypeOfImageIndex()
{
    for (int image = 1; image <= 8; ++image)
        QCOMPARE(int(ImageIndexToObjectType(image)), image - 1);
    QCOMPARE(ImageIndexToObjectType(27), TjxObjectType::Role);
    QCOMPARE(ImageIndexToObjectType(38), TjxObjectType::Trigger);
    QCOMPARE(ImageIndexToObjectType(PsqlFunctionImage), TjxObjectType::PsqlFunction);
    QCOMPARE(ImageIndexToObjectType(PackageImage), TjxObjectType::Package);
    QCOMPARE(ImageIndexToObjectType(0), TjxObjectType::None);
    QCOMPARE(ImageIndexToObjectType(10), TjxObjectType::None);
}

void TestMetadataCodes::dependencyTypesRoundTrip()
{
    const QList<QPair<int, TjxDependencyKind>> pairs = {
        {0, TjxDependencyKind::Table},          {1, TjxDependencyKind::View},
        {2, TjxDependencyKind::Trigger},        {3, TjxDependencyKind::ComputedField},
        {4, TjxDependencyKind::Validation},     {5, TjxDependencyKind::Procedure},
        {6, TjxDependencyKind::ExpressionIndex}, {7, TjxDependencyKind::Exception},
        {8, TjxDependencyKind::User},           {9, TjxDependencyKind::Field},
        {10, TjxDependencyKind::Index}};
    for (const auto& [type, kind] : pairs) {
        QCOMPARE(DependencyTypeToKind(type), kind);
        QCOMPARE(KindToDependencyType(kind), type);
    }
    QCOMPARE(KindToDependencyType(TjxDependencyKind::Role), -1);
    QCOMPARE(KindToDependencyType(TjxDependencyKind::None), -1);
    QCOMPARE(KindToDependencyType(TjxDependencyKind::Other), -1);
}

void TestMetadataCodes::unknownDependencyTypesMapToOther()
{
    // 14 generator and 15 function come with GEN_ID in a trigger; 17 is a collation.
    for (int type : {11, 12, 13, 14, 15, 17, 18, 19, 20, -1, 1000})
        QCOMPARE(DependencyTypeToKind(type), TjxDependencyKind::Other);
}

void TestMetadataCodes::triggerTypeText_data()
{
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << qint64(1) << "BEFORE INSERT";
    QTest::newRow("2") << qint64(2) << "AFTER INSERT";
    QTest::newRow("3") << qint64(3) << "BEFORE UPDATE";
    QTest::newRow("4") << qint64(4) << "AFTER UPDATE";
    QTest::newRow("5") << qint64(5) << "BEFORE DELETE";
    QTest::newRow("6") << qint64(6) << "AFTER DELETE";
    QTest::newRow("17") << qint64(17) << "BEFORE INSERT OR UPDATE";
    QTest::newRow("18") << qint64(18) << "AFTER INSERT OR UPDATE";
    QTest::newRow("25") << qint64(25) << "BEFORE INSERT OR DELETE";
    QTest::newRow("27") << qint64(27) << "BEFORE UPDATE OR DELETE";
    QTest::newRow("113") << qint64(113) << "BEFORE INSERT OR UPDATE OR DELETE";
    QTest::newRow("114") << qint64(114) << "AFTER INSERT OR UPDATE OR DELETE";
    QTest::newRow("connect") << qint64(8192) << "ON CONNECT";
    QTest::newRow("disconnect") << qint64(8193) << "ON DISCONNECT";
    QTest::newRow("transaction start") << qint64(8194) << "ON TRANSACTION START";
    QTest::newRow("transaction commit") << qint64(8195) << "ON TRANSACTION COMMIT";
    QTest::newRow("transaction rollback") << qint64(8196) << "ON TRANSACTION ROLLBACK";
    QTest::newRow("database event out of range") << qint64(8197) << "";
    QTest::newRow("ddl create or drop table") << qint64(16395) << "AFTER CREATE TABLE OR DROP TABLE";
    QTest::newRow("ddl before create sequence") << (qint64(16384) | (qint64(1) << 31)) << "BEFORE CREATE SEQUENCE";
    QTest::newRow("ddl drop mapping") << (qint64(16385) | (qint64(1) << 47)) << "AFTER DROP MAPPING";
    QTest::newRow("any ddl before") << Q_INT64_C(9223372036854767614) << "BEFORE ANY DDL STATEMENT";
    QTest::newRow("any ddl after") << Q_INT64_C(9223372036854767615) << "AFTER ANY DDL STATEMENT";
    QTest::newRow("ddl unknown bit") << (qint64(16384) | (qint64(1) << 50)) << "";
    QTest::newRow("ddl no event") << qint64(16384) << "";
    QTest::newRow("zero") << qint64(0) << "";
    QTest::newRow("negative") << qint64(-5) << "";
    QTest::newRow("beyond three slots") << qint64(200) << "";
}

void TestMetadataCodes::triggerTypeText()
{
    QFETCH(qint64, type);
    QFETCH(QString, text);
    QCOMPARE(TriggerType::text(type), text);
}

void TestMetadataCodes::objectsListIgnoresLetterCase()
{
    TjxObjectsList list;
    list.AddObjectRecord(QStringLiteral("Orders"), QStringLiteral("all orders"));
    list.AddObjectRecord(QStringLiteral("O'Brien"), QString());
    QCOMPARE(list.indexOf(QStringLiteral("ORDERS")), 0);
    QCOMPARE(list.GetDescription(list.indexOf(QStringLiteral("orders"))), QStringLiteral("all orders"));
    QVERIFY(!list.DeleteByName(QStringLiteral("missing")));
    QCOMPARE(list.count(), 2);
    QVERIFY(list.DeleteByName(QStringLiteral("o'brien")));
    QCOMPARE(list.names(), QStringList{QStringLiteral("Orders")});
}

void TestMetadataCodes::uniqueNameSkipsTakenNames()
{
    TjxObjectsList list;
    QCOMPARE(UniqueName(list, QStringLiteral("NEW_TABLE")), QStringLiteral("NEW_TABLE"));
    list.AddObjectRecord(QStringLiteral("NEW_TABLE"), {});
    list.AddObjectRecord(QStringLiteral("new_table1"), {});
    QCOMPARE(UniqueName(list, QStringLiteral("NEW_TABLE")), QStringLiteral("NEW_TABLE2"));
}

QTEST_GUILESS_MAIN(TestMetadataCodes)
#include "tst_metadatacodes.moc"
