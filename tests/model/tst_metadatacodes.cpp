// Object codes, dependency kinds, object kinds and their codes, trigger-type decoding, the
// name-cache list, and the error family the model throws.
#include "fb/FbError.h"
#include "kito/KitoError.h"
#include "model/BackgroundError.h"
#include "model/MetadataError.h"
#include "model/TaggedStream.h"
#include "model/ObjectCodes.h"
#include "model/ObjectKind.h"
#include "model/TjxDatabaseObject.h"
#include "model/TjxObjectsList.h"
#include "model/TriggerType.h"

#include <QtTest>
#include <functional>
#include <map>

using namespace model;

namespace {

// One numbering of object kinds: the code of a kind, and the kind read back from a code (given
// the kind the code came from, for the edges that need more than the code to tell kinds apart).
struct KindMapping {
    // Used as the failure message, so that a failed check tells which numbering is wrong.
    const char* name;
    // Empty when the numbering has no code for the kind. The table of expected codes writes that
    // as -1.
    std::function<std::optional<int>(ObjectKind)> code;
    // The second argument is the kind the code was made from. Only the cache record mapping reads
    // it; the others decode from the code alone.
    std::function<ObjectKind(int code, ObjectKind from)> kind;
    // Kinds this numbering gives one code on purpose.
    QList<QSet<ObjectKind>> shared;
    // The reverse function gets what it needs besides the code to tell shared kinds apart.
    bool reverseTellsApart = false;
};

// Turns an optional enum value into an optional int and keeps an empty one empty, so that all
// numberings fit the one signature in KindMapping.
template <typename Code>
std::optional<int> asInt(std::optional<Code> code)
{
    return code ? std::optional<int>(int(*code)) : std::nullopt;
}

// These two share a code in five numberings, for example 15 as catalogue type and 7 as cache
// record kind. They have separate object types (7 and 13) and separate images.
const QSet<ObjectKind> Functions = {ObjectKind::ExternalFunction, ObjectKind::PsqlFunction};

// The order of the entries is part of the contract: objectKindCodes() compares entry n with the
// nth number of each row in objectKindCodes_data(). A new numbering needs an entry here and one
// more number in every row, in the same place.
QList<KindMapping> kindMappings()
{
    return {
        {"object type", [](ObjectKind k) { return asInt(objectTypeOf(k)); },
         [](int c, ObjectKind) { return kindOfObjectType(TjxObjectType(c)); }, {}},
        {"dependency kind", [](ObjectKind k) { return asInt(dependencyKindOf(k)); },
         [](int c, ObjectKind) { return kindOfDependencyKind(TjxDependencyKind(c)); }, {}},
        {"catalogue type", [](ObjectKind k) { return catalogueTypeOf(k); },
         [](int c, ObjectKind) { return kindOfCatalogueType(c); }, {Functions}},
        {"cache record kind", [](ObjectKind k) { return asInt(recordKindOf(k)); },
         [](int c, ObjectKind from) {
             // A cache record is rebuilt as the reverse function needs it. The code 7 covers both
             // kinds of function, which the type text PSQL separates, and the code 8 covers
             // triggers and roles, which the object type passed alongside separates.
             TjxDatabaseObject record;
             record.kind = quint8(c);
             if (from == ObjectKind::PsqlFunction)
                 record.typeText = QStringLiteral("PSQL");
             return kindOfRecord(record, objectTypeOf(from));
         },
         {Functions, {ObjectKind::Trigger, ObjectKind::Role}}, true},
        {"window kind", [](ObjectKind k) { return windowKindOf(k); },
         [](int c, ObjectKind) { return kindOfWindowKind(c); }, {Functions}},
        {"image", [](ObjectKind k) { return imageIndexOf(k); }, [](int c, ObjectKind) { return kindOfImageIndex(c); },
         {}},
        {"plug-in kind", [](ObjectKind k) { return pluginKindOf(k); },
         [](int c, ObjectKind) { return kindOfPluginKind(c); }, {Functions}},
        {"compile code", [](ObjectKind k) { return asInt(compileObjectCodeOf(k)); },
         [](int c, ObjectKind) { return kindOfCompileObjectCode(c); },
         {Functions, {ObjectKind::Column, ObjectKind::Constraint}}},
    };
}

// The kind a shared code reads back as: the first of its set in declaration order.
ObjectKind readBackKind(const KindMapping& mapping, ObjectKind kind)
{
    // Where the reverse function has enough to go on, the round trip has to return exactly the
    // kind it started from.
    if (mapping.reverseTellsApart)
        return kind;
    // A QSet has no order of its own, so the smallest enum value is picked to get a stable answer.
    // For catalogue type 15, both function kinds are expected to come back as whichever of the two
    // is declared first.
    for (const QSet<ObjectKind>& set : mapping.shared)
        if (set.contains(kind))
            return *std::min_element(set.begin(), set.end());
    return kind;
}

} // namespace

// The tests fall into two groups: the older integer conversions are checked against literal
// numbers, and the ObjectKind functions are checked against a table and then against those same
// conversions.
class TestMetadataCodes : public QObject {
    Q_OBJECT
private slots:
    void imageIndexOfObjectType_data();
    void imageIndexOfObjectType();
    void undefinedObjectTypeThrows();
    void errorsShareOneBaseAndKeepTheirText();
    void objectTypeOfImageIndex();
    void dependencyTypesRoundTrip();
    void unknownDependencyTypesMapToOther();
    void objectKindCodes_data();
    void objectKindCodes();
    void objectKindsShareCodesOnlyWhereTheEdgeDoes();
    void objectKindsAgreeWithTheObjectCodes();
    void triggerTypeText_data();
    void triggerTypeText();
    void objectsListIgnoresLetterCase();
    void uniqueNameSkipsTakenNames();
};

void TestMetadataCodes::imageIndexOfObjectType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("image");
    // Types 0 to 7 map to the image one higher. From 8 on the rule no longer holds, so the other
    // types are listed one by one.
    for (int type = 0; type <= 7; ++type)
        QTest::addRow("type %d", type) << type << type + 1;
    QTest::newRow("role") << 8 << 27;
    QTest::newRow("column") << 9 << 10;
    QTest::newRow("foreign key or check") << 12 << 12;
    // The drop codes 30 and 31 reuse constraint images: 31 shows the same image 12 as type 12.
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
    // The values cover both ends and the gaps: -1 and 99 lie outside the range, while 10, 11 and
    // 15 sit between or next to defined types. 15 is the code of None, which has no image.
    for (int type : {-1, 10, 11, 15, 99}) {
        try {
            ObjectTypeToImageIndex(type);
            QFAIL(qPrintable(QStringLiteral("no error for %1").arg(type)));
        } catch (const MetadataError& error) {
            // Only MetadataError is caught. An error of another type leaves the slot, and QTest
            // reports it as a failure.
            QCOMPARE(error.message(), QStringLiteral("Undefined object's type"));
        }
    }
}

// Every layer's error is a kito::Error carrying the user's text unchanged (what() is the same
// text in UTF-8); a server error wrapped by the model keeps its codes.
void TestMetadataCodes::errorsShareOneBaseAndKeepTheirText()
{
    // Umlauts and typographic quotes are needed here: with plain ASCII, a wrong conversion between
    // UTF-8 and Latin-1 would go unnoticed.
    const QString text = QStringLiteral("Tabelle „ÄÖ“ fehlt");
    QStringList caught;
    // The auto parameter keeps the concrete type, so each error is thrown as what it is. The
    // handler names only the base class, so an error that did not derive from kito::Error would
    // escape and fail the test.
    const auto check = [&caught](const auto& thrown) {
        try {
            throw thrown;
        } catch (const kito::Error& error) {
            caught << error.message() << QString::fromUtf8(error.what());
        }
    };
    check(kito::KitoError(text));
    check(fb::FbError(text));
    check(MetadataError(text));
    // This constructor takes a std::string, and toStdString() encodes it as UTF-8.
    check(StreamError(text.toStdString()));
    // Four errors add two texts each, message() and what(), which makes eight equal strings. A
    // missing catch would shorten the list and fail as well.
    QCOMPARE(caught, QStringList(8, text));

    const model::Error wrapped = model::Error::fromFbError(fb::FbError(text));
    QCOMPARE(wrapped.message(), text);
    // The FbError was built from text alone, without a server status, so there is no code to carry
    // over and 0 stands for none.
    QCOMPARE(wrapped.sqlCode(), 0);
    QCOMPARE(BackgroundError::fromError(wrapped).message, text);
    QCOMPARE(BackgroundError::fromError(kito::KitoError(text)).gdsCode, 0);
}

void TestMetadataCodes::objectTypeOfImageIndex()
{
    // The inverse of the first eight types: image 1 gives type 0 and image 8 gives type 7.
    for (int image = 1; image <= 8; ++image)
        QCOMPARE(int(ImageIndexToObjectType(image)), image - 1);
    QCOMPARE(ImageIndexToObjectType(27), TjxObjectType::Role);
    // This image works in one direction only. It reads back as a trigger, but a trigger's own
    // image is 5, so 38 is never the result of ObjectTypeToImageIndex(4).
    QCOMPARE(ImageIndexToObjectType(38), TjxObjectType::Trigger);
    QCOMPARE(ImageIndexToObjectType(PsqlFunctionImage), TjxObjectType::PsqlFunction);
    QCOMPARE(ImageIndexToObjectType(PackageImage), TjxObjectType::Package);
    // An image without an object type gives None here, whereas the opposite function throws. Image
    // 0 belongs to the database and image 10 to an index, and neither has an object type.
    QCOMPARE(ImageIndexToObjectType(0), TjxObjectType::None);
    QCOMPARE(ImageIndexToObjectType(10), TjxObjectType::None);
}

void TestMetadataCodes::dependencyTypesRoundTrip()
{
    // Both directions are checked from one list, so a pair swapped in only one of the two
    // functions shows up.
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
    // Kinds without a dependency type of their own give -1. Other has to be among them, because
    // many types are folded into it and it cannot be turned back into one.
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

void TestMetadataCodes::objectKindCodes_data()
{
    QTest::addColumn<ObjectKind>("kind");
    // object type, dependency kind, catalogue type, cache record kind, window kind, image,
    // plug-in kind, compile code; -1 where the numbering has no code for the kind.
    QTest::addColumn<QList<int>>("codes");
    // Keyed by kind, so the rows may stand in any order and are found by lookup instead of by
    // position.
    const std::map<ObjectKind, QList<int>> table = {
        {ObjectKind::None, {15, 15, -1, -1, -1, -1, 0, -1}},
        {ObjectKind::Database, {-1, -1, -1, -1, -1, 0, -1, -1}},
        {ObjectKind::Domain, {0, 10, 9, 0, 0, 1, 1, 0}},
        {ObjectKind::Table, {1, 1, 0, 1, 1, 2, 2, 1}},
        {ObjectKind::View, {2, 2, 1, 2, 2, 3, 3, 2}},
        {ObjectKind::Procedure, {3, 3, 5, 3, 3, 4, 4, 3}},
        {ObjectKind::Trigger, {4, 4, 2, 8, 4, 5, 5, 4}},
        {ObjectKind::Generator, {5, -1, 14, 5, 5, 6, 6, 5}},
        {ObjectKind::Exception, {6, 6, 7, 6, 6, 7, 7, 6}},
        {ObjectKind::ExternalFunction, {7, -1, 15, 7, 7, 8, 8, 7}},
        {ObjectKind::PsqlFunction, {13, -1, 15, 7, 7, 39, 8, 7}},
        {ObjectKind::Role, {8, 8, 13, 8, -1, 27, -1, 8}},
        {ObjectKind::Package, {14, -1, 18, 17, -1, 40, -1, -1}},
        {ObjectKind::PackageBody, {-1, -1, 19, -1, -1, -1, -1, -1}},
        {ObjectKind::Column, {-1, -1, -1, 10, 10, 9, 9, 10}},
        {ObjectKind::Parameter, {-1, -1, -1, 16, -1, -1, -1, -1}},
        {ObjectKind::Index, {-1, 9, 10, -1, 9, 10, 10, 9}},
        {ObjectKind::Constraint, {-1, -1, -1, -1, -1, 12, 11, 10}},
        {ObjectKind::ComputedColumn, {-1, 11, 3, -1, -1, -1, -1, -1}},
        {ObjectKind::Validation, {-1, 12, 4, -1, -1, -1, -1, -1}},
        {ObjectKind::ExpressionIndex, {-1, 13, 6, -1, -1, -1, -1, -1}},
        {ObjectKind::User, {-1, 14, 8, -1, -1, -1, -1, -1}},
        {ObjectKind::UserGroup, {-1, -1, 12, -1, -1, -1, -1, -1}},
        {ObjectKind::CharacterSet, {-1, -1, 11, -1, -1, -1, -1, -1}},
        {ObjectKind::Collation, {-1, -1, 17, -1, -1, -1, -1, -1}},
        {ObjectKind::BlobFilter, {-1, -1, 16, -1, -1, -1, -1, -1}},
    };
    // The loop runs over the enum and not over the table. A kind added to the enum without a row
    // here is therefore reported by name instead of being left untested.
    for (int value = 0; value < ObjectKindCount; ++value) {
        const auto kind = ObjectKind(value);
        const auto row = table.find(kind);
        QVERIFY2(row != table.end(), qPrintable(objectKindName(kind) + QStringLiteral(" has no row")));
        QTest::newRow(qPrintable(objectKindName(kind))) << kind << row->second;
    }
}

void TestMetadataCodes::objectKindCodes()
{
    QFETCH(ObjectKind, kind);
    QFETCH(QList<int>, codes);
    const QList<KindMapping> mappings = kindMappings();
    // This check has to come first: codes.at() in the loop needs one number for every mapping.
    QCOMPARE(codes.size(), mappings.size());
    for (qsizetype index = 0; index < mappings.size(); ++index) {
        const KindMapping& mapping = mappings.at(index);
        const std::optional<int> code = mapping.code(kind);
        // An absent code is compared as -1, the mark the table uses for it.
        QVERIFY2(code.value_or(-1) == codes.at(index), mapping.name);
        // The reverse function is tried only where there is a code. For a PSQL function, catalogue
        // type 15 has to come back as the kind readBackKind() names, while its image 39 has to
        // come back as the PSQL function itself.
        if (code)
            QVERIFY2(mapping.kind(*code, kind) == readBackKind(mapping, kind), mapping.name);
    }
}

void TestMetadataCodes::objectKindsShareCodesOnlyWhereTheEdgeDoes()
{
    for (const KindMapping& mapping : kindMappings()) {
        // Turns the mapping round: for each code, the set of all kinds that produce it.
        QHash<int, QSet<ObjectKind>> kindsOfCode;
        for (int value = 0; value < ObjectKindCount; ++value)
            if (const std::optional<int> code = mapping.code(ObjectKind(value)))
                kindsOfCode[*code].insert(ObjectKind(value));
        // A set of several kinds has to equal one of the declared sets as a whole. If a third kind
        // began to use catalogue type 15, the set would no longer equal Functions and the check
        // would fail.
        for (const QSet<ObjectKind>& kinds : std::as_const(kindsOfCode))
            QVERIFY2(kinds.size() == 1 || mapping.shared.contains(kinds), mapping.name);
    }
    // Inside the program the two stay apart even where the cache record shares their code.
    TjxDatabaseObject record;
    // The record stays the same for both calls below; only the object type passed with it decides
    // between role and trigger.
    record.kind = RecordKind::Role;
    QCOMPARE(kindOfRecord(record, TjxObjectType::Role), ObjectKind::Role);
    QCOMPARE(kindOfRecord(record, TjxObjectType::Trigger), ObjectKind::Trigger);
    QVERIFY(objectTypeOf(ObjectKind::Trigger) != objectTypeOf(ObjectKind::Role));
}

void TestMetadataCodes::objectKindsAgreeWithTheObjectCodes()
{
    // Compares two separate sets of conversions, so changing one without the other fails here.
    // ObjectTypeToImageIndex() throws for type 10, so the count must not grow past 10 without that
    // type being defined.
    for (int type = 0; type < ObjectTypeCount; ++type) {
        const ObjectKind kind = kindOfObjectType(TjxObjectType(type));
        // The expected value is wrapped in an optional, so a kind without an image fails the
        // comparison and no empty optional is read.
        QCOMPARE(imageIndexOf(kind), std::optional<int>(ObjectTypeToImageIndex(type)));
        QCOMPARE(kindOfImageIndex(ObjectTypeToImageIndex(type)), kind);
    }
    QCOMPARE(objectTypeOf(kindOfImageIndex(38)), std::optional<TjxObjectType>(ImageIndexToObjectType(38)));
    // Each dependency type is taken along two routes, through ObjectKind and directly. Type 5, for
    // example, becomes Procedure and then dependency kind 3, the same as DependencyTypeToKind(5).
    for (int type = 0; type <= 10; ++type)
        QCOMPARE(dependencyKindOf(kindOfCatalogueType(type)), std::optional<TjxDependencyKind>(DependencyTypeToKind(type)));
    // Types the dependency kinds do not name stay Other there, but keep their kind here.
    for (int type : {11, 13, 14, 15, 17, 18, 19}) {
        QCOMPARE(DependencyTypeToKind(type), TjxDependencyKind::Other);
        QVERIFY(kindOfCatalogueType(type) != ObjectKind::None);
    }
}

// Table trigger types decode after adding one: the lowest bit is the phase, and each two bits
// above it hold an event, with 1 for insert, 2 for update and 3 for delete. For 17 this gives 18,
// binary 10010: phase 0 is BEFORE, the first pair 01 is INSERT and the next pair 10 is UPDATE.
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
    // 113 plus one is 114, binary 1110010: phase 0, then the pairs 01, 10 and 11, which fill all
    // three event slots.
    QTest::newRow("113") << qint64(113) << "BEFORE INSERT OR UPDATE OR DELETE";
    QTest::newRow("114") << qint64(114) << "AFTER INSERT OR UPDATE OR DELETE";
    // Database events are counted up from 8192. There are five of them, so 8197 is the first value
    // past the end and gives an empty text.
    QTest::newRow("connect") << qint64(8192) << "ON CONNECT";
    QTest::newRow("disconnect") << qint64(8193) << "ON DISCONNECT";
    QTest::newRow("transaction start") << qint64(8194) << "ON TRANSACTION START";
    QTest::newRow("transaction commit") << qint64(8195) << "ON TRANSACTION COMMIT";
    QTest::newRow("transaction rollback") << qint64(8196) << "ON TRANSACTION ROLLBACK";
    QTest::newRow("database event out of range") << qint64(8197) << "";
    // 16395 is 16384 plus 11, binary 1011. Bit 0 means AFTER, bit 1 is CREATE TABLE and bit 3 is
    // DROP TABLE; bit 2 is clear and adds nothing.
    QTest::newRow("ddl create or drop table") << qint64(16395) << "AFTER CREATE TABLE OR DROP TABLE";
    // The shift has to be done on a 64-bit value. Bit 31 does not fit a positive 32-bit int, and
    // bits 47 and 50 in the rows below lie beyond it altogether.
    QTest::newRow("ddl before create sequence") << (qint64(16384) | (qint64(1) << 31)) << "BEFORE CREATE SEQUENCE";
    QTest::newRow("ddl drop mapping") << (qint64(16385) | (qint64(1) << 47)) << "AFTER DROP MAPPING";
    // This is the largest 64-bit value less 8193, so every bit is set except 8192 and the phase
    // bit. The next row sets the phase bit too. Both have to be recognised as a whole, or the text
    // would list every event.
    QTest::newRow("any ddl before") << Q_INT64_C(9223372036854767614) << "BEFORE ANY DDL STATEMENT";
    QTest::newRow("any ddl after") << Q_INT64_C(9223372036854767615) << "AFTER ANY DDL STATEMENT";
    // A bit without a known event gives an empty text, and so does a DDL type with no event bit at
    // all.
    QTest::newRow("ddl unknown bit") << (qint64(16384) | (qint64(1) << 50)) << "";
    QTest::newRow("ddl no event") << qint64(16384) << "";
    QTest::newRow("zero") << qint64(0) << "";
    QTest::newRow("negative") << qint64(-5) << "";
    // 200 plus one is 201, binary 11001001. Bit 7 lies above the three pairs, so no text is given,
    // although some of the lower pairs would decode.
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
    // Lookup ignores case, but the stored spelling is kept: names() at the end still returns
    // Orders.
    QCOMPARE(list.indexOf(QStringLiteral("ORDERS")), 0);
    QCOMPARE(list.GetDescription(list.indexOf(QStringLiteral("orders"))), QStringLiteral("all orders"));
    // Deleting a name that is not there reports false and leaves the list unchanged, which the
    // count of 2 confirms.
    QVERIFY(!list.DeleteByName(QStringLiteral("missing")));
    QCOMPARE(list.count(), 2);
    QVERIFY(list.DeleteByName(QStringLiteral("o'brien")));
    QCOMPARE(list.names(), QStringList{QStringLiteral("Orders")});
}

void TestMetadataCodes::uniqueNameSkipsTakenNames()
{
    TjxObjectsList list;
    // A free name is returned as it is, with no number added.
    QCOMPARE(UniqueName(list, QStringLiteral("NEW_TABLE")), QStringLiteral("NEW_TABLE"));
    list.AddObjectRecord(QStringLiteral("NEW_TABLE"), {});
    // Stored in lower case on purpose. The candidate NEW_TABLE1 has to count as taken all the
    // same, so the first free name is NEW_TABLE2.
    list.AddObjectRecord(QStringLiteral("new_table1"), {});
    QCOMPARE(UniqueName(list, QStringLiteral("NEW_TABLE")), QStringLiteral("NEW_TABLE2"));
}

// The main function creates a core application only, so the test runs without a display. The moc
// output is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestMetadataCodes)
#include "tst_metadatacodes.moc"
