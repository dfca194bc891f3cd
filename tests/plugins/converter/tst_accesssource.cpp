// The Access source: the Firebird column text of every DAO type, hidden system tables, indexes
// from DAO's fields text (direction, missing columns, key rules), relations from
// MSysRelationships, files libmdb refuses, and a whole conversion from an in-memory catalogue
// into a new Firebird database with its rows, keys, generators and descriptions read back.
#include "ErrorText.h"
#include "FakeAccessCatalog.h"
#include "MemorySource.h"
#include "QueryRows.h"

#include "core/AccessField.h"
#include "core/AccessSource.h"
#include "core/ConvIndex.h"
#include "core/ConvRelation.h"
#include "core/MdbCatalog.h"

#include "support/TempDatabase.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <limits>
#include <vector>

using namespace converter;
using convertertest::ErrorOf;
using convertertest::Rows;
using fakeaccess::FakeAccessCatalog;
using fakeaccess::FakeTable;
using memorysource::RecordingHost;

namespace {

// Sizes left out stay 0, which suits types such as Memo whose column text needs no length.
// Precision and scale matter for the Numeric and Decimal rows.
AccessColumn Column(const QString& name, int type, int size = 0, int precision = 0, int scale = 0)
{
    return AccessColumn{.name = name, .type = type, .size = size, .precision = precision, .scale = scale};
}

// Type 4 with 4 bytes is a Long; the flag is what sets it apart from an ordinary Long column and
// leads to a generator and trigger in the target.
AccessColumn AutoNumber(const QString& name)
{
    AccessColumn column = Column(name, 4, 4);
    column.autoNumber = true;
    return column;
}

// A source over a catalogue of the given tables and relation rows.
std::unique_ptr<AccessSource> Source(const QList<FakeTable>& tables, const QList<AccessRelationRow>& relations = {})
{
    // The catalogue is filled before it is handed over, since the source takes ownership of it and
    // the local pointer is empty afterwards.
    auto catalog = std::make_unique<FakeAccessCatalog>();
    catalog->tableList = tables;
    catalog->relationRows = relations;
    return std::make_unique<AccessSource>(std::move(catalog));
}

// Gives the error's message in place of the type name when the type is unknown, so a test can
// compare both outcomes with one QCOMPARE.
QString SourceType(const TConvField& field)
{
    try {
        return field.GetSrcType();
    } catch (const ConverterError& error) {
        return error.message();
    }
}

// Keeps the order of the list, which matters for index parts and for the column pairs of a
// relation.
QStringList FieldNames(const QList<TConvField*>& fields)
{
    QStringList names;
    for (const TConvField* field : fields)
        names << field->GetSrcName();
    return names;
}

// Customers, keyed by an auto-number, with an index that is ascending on ID and descending on
// NAME, and Order Details referencing it with cascading deletes; Empty has no rows.
QList<FakeTable> ShopTables()
{
    // The double quotes in the name and the single quotes in the description check that
    // identifiers and string literals are both escaped in the generated SQL.
    AccessColumn note = Column(QStringLiteral("Note \"x\""), 12);
    note.description = QStringLiteral("Anything 'said'");
    // Row values stand in the order of the columns. The first customer fills each column, with a
    // date before 1899-12-30, a line break in the memo and a zero byte in the photo; the second
    // leaves the last four columns NULL. IDs 1 and 7 leave a gap, so a generator that counted rows
    // would go on from 2 and not from 7.
    return {
        {QStringLiteral("Customers"),
         {AutoNumber(QStringLiteral("ID")), Column(QStringLiteral("NAME"), 10, 255), Column(QStringLiteral("Unit Price"), 5, 8),
          Column(QStringLiteral("Active"), 1, 1), Column(QStringLiteral("Born"), 8, 8), note,
          Column(QStringLiteral("Photo"), 11), Column(QStringLiteral("Ratio"), 7, 8), Column(QStringLiteral("Amount"), 20, 17, 12, 3)},
         {{QStringLiteral("PrimaryKey"), QStringLiteral("+ID"), true, true},
          {QStringLiteral("ByIdName"), QStringLiteral("+ID;-NAME"), false, false}},
         {{qint64(1), QStringLiteral("Alpha"), QStringLiteral("1234567.8912"), true,
           QDateTime(QDate(1895, 3, 1), QTime(6, 30), Qt::UTC), QStringLiteral("first\r\nsecond"), QByteArray("\x00\x01\xff", 3),
           0.25, QStringLiteral("123456789.125")},
          {qint64(7), QStringLiteral("Beta"), QStringLiteral("-0.5"), false, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58), Qt::UTC),
           QVariant(), QVariant(), QVariant(), QVariant()}},
         QStringLiteral("Our customers")},
        {QStringLiteral("Order Details"),
         {AutoNumber(QStringLiteral("LINE")), Column(QStringLiteral("CUSTOMER"), 4, 4)},
         {{QStringLiteral("PrimaryKey"), QStringLiteral("+LINE"), true, true}},
         {{qint64(1), qint64(7)}, {qint64(2), qint64(1)}, {qint64(3), qint64(7)}}},
        {QStringLiteral("Empty"), {Column(QStringLiteral("X"), 3, 2)}},
        {QStringLiteral("MSysObjects"), {Column(QStringLiteral("Id"), 4, 4)}, {}, {}, {}, true},
    };
}

// Attribute 4096 asks for cascading deletes without cascading updates, as the rows of
// relations_data show. The referencing side comes first, then the referenced one.
const QList<AccessRelationRow> ShopRelations = {
    {QStringLiteral("CustomersOrder Details"), QStringLiteral("Order Details"), QStringLiteral("CUSTOMER"),
     QStringLiteral("Customers"), QStringLiteral("ID"), 0, 4096},
};

} // namespace

// Most tests here look only at the model built from a fake catalogue, or at single conversion
// functions. convertsIntoFirebird alone needs a running Firebird, and refusesFilesThatAreNotAccess
// alone opens real files.
class TestAccessSource : public QObject {
    Q_OBJECT

private slots:
    void columnText_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<AccessColumn>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sourceType");
        // Builds a data row from plain literals; the texts pass through fromLatin1, so they have
        // to stay within Latin-1.
        const auto row = [](const char* name, int dialect, const AccessColumn& column, const char* text, const char* type) {
            QTest::newRow(name) << dialect << column << QString::fromLatin1(text) << QString::fromLatin1(type);
        };
        row("Yes/No", 3, Column("C", 1, 1), "C CHAR(1)", "Boolean");
        // A Byte reaches 255 and needs a type wider than one signed byte; SMALLINT is the smallest
        // integer type Firebird has.
        row("Byte keeps 0 to 255", 3, Column("C", 2, 1), "C SMALLINT", "Byte");
        row("Integer", 3, Column("C", 3, 2), "C SMALLINT", "Integer");
        row("Long", 3, Column("C", 4, 4), "C INTEGER", "Long");
        row("Currency", 3, Column("C", 5, 8), "C NUMERIC(15,4)", "Currency");
        row("Single", 3, Column("C", 6, 4), "C FLOAT", "Single");
        row("Double", 3, Column("C", 7, 8), "C DOUBLE PRECISION", "Double");
        row("Date/Time keeps the time", 3, Column("C", 8, 8), "C TIMESTAMP", "Date");
        row("Binary", 3, Column("C", 9, 16), "C VARCHAR(16)", "Binary");
        row("Text(50)", 3, Column("C", 10, 50), "C VARCHAR(50)", "Text");
        row("OLE object", 3, Column("C", 11), "C BLOB sub_type 0", "Long binary");
        row("Memo", 3, Column("C", 12), "C BLOB sub_type 1", "Memo");
        // The text form of a GUID has 32 hex digits, 4 hyphens and 2 braces, which makes 38
        // characters, whatever the 16 bytes of the stored value.
        row("GUID as its text", 3, Column("C", 15, 16), "C CHAR(38)", "GUID");
        row("BigInt", 3, Column("C", 16, 8), "C BIGINT", "Big integer");
        row("VarBinary", 3, Column("C", 17, 20), "C VARCHAR(20)", "Var binary");
        row("Char", 3, Column("C", 18, 10), "C CHAR(10)", "Char");
        row("Numeric(12,3)", 3, Column("C", 19, 17, 12, 3), "C NUMERIC(12,3)", "Numeric");
        // With scale 0 the column becomes a whole-number type, and 18 digits still fit in 64 bits.
        // Compare the row above, where scale 3 keeps NUMERIC.
        row("Decimal(18,0)", 3, Column("C", 20, 17, 18, 0), "C BIGINT", "Decimal");
        // 28 digits are more than the 18 a 64-bit NUMERIC can hold, so the column falls back to a
        // floating type and gives up exact digits for range.
        row("Decimal(28,4) beyond NUMERIC", 3, Column("C", 20, 17, 28, 4), "C DOUBLE PRECISION", "Decimal");
        row("Float", 3, Column("C", 21, 4), "C FLOAT", "Float");
        row("Time", 3, Column("C", 22, 8), "C TIME", "Time");
        row("TimeStamp", 3, Column("C", 23, 8), "C TIMESTAMP", "TimeStamp");
        // The dialect 1 rows cover types whose text may depend on the dialect. BIGINT and TIME do
        // not exist there, so they turn into DOUBLE PRECISION and TIMESTAMP, while Date/Time stays
        // as it is.
        row("Date/Time in dialect 1", 1, Column("C", 8, 8), "C TIMESTAMP", "Date");
        row("BigInt in dialect 1", 1, Column("C", 16, 8), "C DOUBLE PRECISION", "Big integer");
        row("Time in dialect 1", 1, Column("C", 22, 8), "C TIMESTAMP", "Time");
        row("Decimal in dialect 1", 1, Column("C", 20, 17, 12, 3), "C DOUBLE PRECISION", "Decimal");
        // Quotes inside a quoted identifier are doubled: Unit "Price" becomes "Unit ""Price""" in
        // the column text.
        row("a name that needs quotes", 3, Column("Unit \"Price\"", 4, 4), "\"Unit \"\"Price\"\"\" INTEGER", "Long");
    }
    void columnText()
    {
        QFETCH(int, dialect);
        QFETCH(AccessColumn, column);
        QFETCH(QString, text);
        QFETCH(QString, sourceType);
        auto source = Source({{QStringLiteral("T"), {column}}});
        RecordingHost host;
        TConvertStructure structure(*source, host);
        // The dialect belongs to the structure's context, so it can be set only after the
        // structure is made; it has to be in place before Prepare and ColumnText work out the
        // type.
        structure.context().dialect = dialect;
        structure.Prepare(DatabaseKind::InterBase);
        auto* field = dynamic_cast<TAccessField*>(structure.GetTable(0)->GetField(0));
        // The cast gives null for any other field class, and QVERIFY leaves the test before the
        // pointer is used.
        QVERIFY(field);
        QCOMPARE(field->ColumnText(), text);
        QCOMPARE(SourceType(*field), sourceType);
    }

    void unknownTypeIsMarkedChanged()
    {
        // Type 0 stands beside a normal Long, so the test shows that the mark goes to the one
        // field and to its table, but not to the neighbouring field.
        auto source = Source({{QStringLiteral("T"), {Column(QStringLiteral("ATTACHED"), 0), Column(QStringLiteral("ID"), 4, 4)}}});
        RecordingHost host;
        TConvertStructure structure(*source, host);
        structure.Prepare(DatabaseKind::InterBase);
        TConvertTable* table = structure.GetTable(0);
        QCOMPARE(SourceType(*table->GetField(0)), QStringLiteral("Undefined access data type (0)"));
        QVERIFY(table->GetField(0)->Changed);
        QVERIFY(!table->GetField(1)->Changed);
        QVERIFY(table->Changed);
        // The same structure is prepared again for a target this source does not convert to, and
        // the refusal comes as an exception whose text ErrorOf returns.
        QCOMPARE(ErrorOf([&] { structure.Prepare(DatabaseKind::DBase); }),
                 QStringLiteral("Could not prepare convertion due to invalid target"));
    }

    void hidesSystemTables()
    {
        // A table can be hidden in two ways, and both are tried apart: MSysRelationships has the
        // name without the system flag, and Hidden has the flag without the name. MSysObjects has
        // both.
        auto source = Source({{QStringLiteral("Customers"), {}},
                              {QStringLiteral("MSysObjects"), {}, {}, {}, {}, true},
                              {QStringLiteral("MSysRelationships"), {}},
                              {QStringLiteral("Hidden"), {}, {}, {}, {}, true},
                              {QStringLiteral("Orders"), {}}});
        RecordingHost host;
        TConvertStructure structure(*source, host);
        QCOMPARE(source->TableNames(structure), (QStringList{QStringLiteral("Customers"), QStringLiteral("Orders")}));
        // The structure must agree with the source's own list, so hidden tables are not loaded
        // behind it either.
        QCOMPARE(structure.TableCount(), 2);
    }

    void indexRules()
    {
        // Each index tries one rule: a key, mixed directions ending in descending, a missing
        // column, mixed directions ending in ascending, and an ordinary index that repeats the
        // key. NAME and REMARK are both 255 wide but only NAME is indexed, which the column texts
        // below depend on.
        auto source = Source({{QStringLiteral("People"),
                               {Column(QStringLiteral("ID"), 4, 4), Column(QStringLiteral("NAME"), 10, 255),
                                Column(QStringLiteral("CODE"), 10, 10), Column(QStringLiteral("REMARK"), 10, 255)},
                               {{QStringLiteral("PrimaryKey"), QStringLiteral("+ID"), true, true},
                                {QStringLiteral("ByIdName"), QStringLiteral("+ID;-NAME"), false, false},
                                {QStringLiteral("Broken"), QStringLiteral("+CODE;+GONE"), false, true},
                                {QStringLiteral("ByCode"), QStringLiteral("-CODE;+ID"), false, true},
                                {QStringLiteral("SameAsKey"), QStringLiteral("+ID"), false, false}}}});
        RecordingHost host;
        TConvertStructure structure(*source, host);
        TConvertTable* table = structure.GetTable(0);
        // Checked before Prepare: a missing column is noticed while the table is loaded. One bad
        // part is enough to drop the whole index, although CODE does exist.
        QVERIFY(host.log.contains(QStringLiteral("Index Broken of People names a missing column and is left out")));
        structure.Prepare(DatabaseKind::InterBase);
        QStringList indexes;
        for (int i = 0; i < table->IndexCount(); ++i) {
            const TConvIndex* index = table->GetIndex(i);
            // One line per index, such as "ByIdName" ID,NAME 1 - desc: the shown name, its
            // columns, IsIndex, then uniqueness and direction. The markers are filled from the
            // lowest number up, so the order of the arg calls matters.
            indexes << QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(ShownName(DatabaseKind::InterBase, structure.context(), index->DstName), FieldNames(index->Fields).join(u','))
                           .arg(index->IsIndex)
                           .arg(index->Unique ? QStringLiteral("unique") : QStringLiteral("-"),
                                index->Ascending ? QStringLiteral("asc") : QStringLiteral("desc"));
        }
        // The last part's direction is the index's; the ordinary index on the key's column goes.
        QCOMPARE(indexes, (QStringList{QStringLiteral("\"PrimaryKey\" ID 0 unique asc"),
                                       QStringLiteral("\"ByIdName\" ID,NAME 1 - desc"),
                                       QStringLiteral("\"ByCode\" CODE,ID 1 unique asc")}));
        // Casting to a reference throws on a wrong field class, so no null check is needed here.
        const auto text = [&](int field) { return dynamic_cast<TAccessField&>(*table->GetField(field)).ColumnText(); };
        // ID is in the primary key and CODE in a unique index, and both become NOT NULL. NAME is
        // only in an ordinary index and stays nullable. The blank at the end is part of the text
        // and has to match.
        QCOMPARE(text(0), QStringLiteral("ID INTEGER NOT NULL "));
        // The indexed NAME is cut from 255 to 192 characters, while REMARK, just as wide but in no
        // index, keeps its 255. CODE is indexed too, but its 10 characters are short enough to
        // stay.
        QCOMPARE(text(1), QStringLiteral("NAME VARCHAR(192)"));
        QCOMPARE(text(2), QStringLiteral("CODE VARCHAR(10) NOT NULL "));
        QCOMPARE(text(3), QStringLiteral("REMARK VARCHAR(255)"));
    }

    void relations_data()
    {
        QTest::addColumn<QList<AccessRelationRow>>("rows");
        QTest::addColumn<QStringList>("expected");
        // Only the relation's name, columns, position and attributes vary; the referencing table
        // is Lines and the referenced one Orders in every row made here.
        const auto pair = [](const char* name, const char* column, const char* referenced, int position, int attributes) {
            return AccessRelationRow{QString::fromLatin1(name), QStringLiteral("Lines"), QString::fromLatin1(column),
                                     QStringLiteral("Orders"), QString::fromLatin1(referenced), position, attributes};
        };
        QTest::newRow("enforced, restrict") << QList{pair("R", "ORDER_ID", "ID", 0, 0)}
                                            << QStringList{QStringLiteral("R Lines(ORDER_ID) Orders(ID) active 0 0")};
        // Attribute 2 marks a relation that Access does not enforce. It is still loaded, but as
        // inactive.
        QTest::newRow("not enforced") << QList{pair("R", "ORDER_ID", "ID", 0, 2)}
                                      << QStringList{QStringLiteral("R Lines(ORDER_ID) Orders(ID) inactive 0 0")};
        // 256 stands for cascading updates and 4096, in the next row, for cascading deletes. They
        // are separate bits, so 4352, which is 256 + 4096, turns on both.
        QTest::newRow("cascade updates") << QList{pair("R", "ORDER_ID", "ID", 0, 256)}
                                         << QStringList{QStringLiteral("R Lines(ORDER_ID) Orders(ID) active 1 0")};
        QTest::newRow("cascade deletes only") << QList{pair("R", "ORDER_ID", "ID", 0, 4096)}
                                              << QStringList{QStringLiteral("R Lines(ORDER_ID) Orders(ID) active 0 1")};
        // The rows arrive with position 1 before position 0. The expected text has ORDER_ID first,
        // so the pairs have to be ordered by position and not by arrival.
        QTest::newRow("two columns paired by position")
            << QList{pair("R", "BRANCH", "BRANCH", 1, 4352), pair("R", "ORDER_ID", "ID", 0, 4352)}
            << QStringList{QStringLiteral("R Lines(ORDER_ID,BRANCH) Orders(ID,BRANCH) active 1 1")};
        // R loses both its columns although ORDER_ID can be found, since a key with half its
        // columns would be a different rule. S uses good columns and must survive its neighbour's
        // failure.
        QTest::newRow("a missing column drops the relation")
            << QList{pair("R", "ORDER_ID", "ID", 0, 0), pair("R", "GONE", "BRANCH", 1, 0), pair("S", "BRANCH", "BRANCH", 0, 0)}
            << QStringList{QStringLiteral("S Lines(BRANCH) Orders(BRANCH) active 0 0")};
        // The column Id exists, but its table carries the system flag and is not loaded, so the
        // relation has nothing to attach to and is left out.
        QTest::newRow("a table not listed")
            << QList{AccessRelationRow{QStringLiteral("R"), QStringLiteral("MSysObjects"), QStringLiteral("Id"),
                                       QStringLiteral("Orders"), QStringLiteral("ID"), 0, 0}}
            << QStringList{};
    }
    void relations()
    {
        QFETCH(QList<AccessRelationRow>, rows);
        QFETCH(QStringList, expected);
        auto source = Source({{QStringLiteral("Orders"), {Column(QStringLiteral("ID"), 4, 4), Column(QStringLiteral("BRANCH"), 3, 2)}},
                              {QStringLiteral("Lines"), {Column(QStringLiteral("ORDER_ID"), 4, 4), Column(QStringLiteral("BRANCH"), 3, 2)}},
                              {QStringLiteral("MSysObjects"), {Column(QStringLiteral("Id"), 4, 4)}, {}, {}, {}, true}},
                             rows);
        RecordingHost host;
        // Relations are loaded together with the structure, so this test compares them without
        // calling Prepare.
        TConvertStructure structure(*source, host);
        QStringList relations;
        for (int i = 0; i < structure.RelationCount(); ++i) {
            const TConvRelation* relation = structure.GetRelation(i);
            // Gives, for example, R Lines(ORDER_ID) Orders(ID) active 0 1: the two sides with
            // their columns, whether it is enforced, then the update and delete rules as numbers.
            relations << QStringLiteral("%1 %2(%3) %4(%5) %6 %7 %8")
                             .arg(relation->Name, relation->Table->GetSrcName(), FieldNames(relation->Fields).join(u','),
                                  relation->ForeignTable->GetSrcName(), FieldNames(relation->ForeignFields).join(u','),
                                  relation->Active ? QStringLiteral("active") : QStringLiteral("inactive"))
                             .arg(int(relation->OnUpdate))
                             .arg(int(relation->OnDelete));
        }
        QCOMPARE(relations, expected);
        // Works in both directions: the message has to be there in the row whose tag begins with
        // "a missing column" and absent in the others. Renaming that row would break the check.
        QCOMPARE(host.log.contains(QStringLiteral("Relation R of Lines names a missing column and is left out")),
                 QByteArray(QTest::currentDataTag()).startsWith("a missing column"));
    }

    void refusesFilesThatAreNotAccess_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << QStringLiteral("missing.mdb") << QByteArray() << QStringLiteral("The Access database %1 does not exist");
        // QByteArray("") is empty but not null, so the file is created with no bytes. The null
        // QByteArray() of the row above means that no file is made.
        QTest::newRow("empty") << QStringLiteral("empty.mdb") << QByteArray("") << QStringLiteral("%1 is not an Access database");
        // The 15 characters repeated 300 times give 4500 bytes, more than one block of 4096, so
        // the file is not refused merely for being short.
        QTest::newRow("text") << QStringLiteral("text.accdb") << QByteArray("just some text\n").repeated(300)
                              << QStringLiteral("%1 is not an Access database");
        // Four blocks of 4096 bytes with a believable beginning and a filler behind it, so the
        // refusal has to come from reading further than the signature.
        QByteArray header(4 * 4096, '\xd8');
        // The length 20 is given because the text holds zero bytes, at which a plain literal would
        // end: 4 bytes, the 15 letters of the name and a closing zero.
        header.replace(0, 20, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20));
        header[0x14] = 1;
        QTest::newRow("a Jet header and nothing behind it") << QStringLiteral("header.mdb") << header
                                                            << QStringLiteral("%1 is not an Access database");
        // A folder exists but cannot be read as a file, so it gets a message of its own, apart
        // from the missing file and the wrong format.
        QTest::newRow("a folder") << QStringLiteral("folder.mdb") << QByteArray() << QStringLiteral("The Access database %1 cannot be read");
    }
    void refusesFilesThatAreNotAccess()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        // The name decides here, because the folder row has null content just like the missing
        // one.
        if (name.startsWith(QStringLiteral("folder")))
            QVERIFY(QDir(folder.path()).mkdir(name));
        else if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // The constructor itself has to throw; nothing is asked of the source afterwards. The %1
        // of the expected text is filled with the path of this run's temporary folder.
        QCOMPARE(ErrorOf([&] { AccessSource source(path); }), error.arg(path));
    }

    void jetTypesAreDAOTypes()
    {
        // These codes mean the same in both numberings and pass through unchanged.
        for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15})
            QCOMPARE(DAOTypeOfJetType(code), code);
        // Here the numberings part: 0x10 is 16 as a number, which DAO uses for a big integer, so
        // passing it through would give a Decimal the wrong type. It becomes 20, and 0x13 becomes
        // 16.
        QCOMPARE(DAOTypeOfJetType(0x10), 20);
        QCOMPARE(DAOTypeOfJetType(0x13), 16);
        // A code without a counterpart gives 0, the same value that columns of an undefined type
        // carry in unknownTypeIsMarkedChanged.
        QCOMPARE(DAOTypeOfJetType(0x12), 0);
    }

    void jetDates_data()
    {
        QTest::addColumn<double>("days");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("day zero") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
        QTest::newRow("leap day at noon") << 45351.5 << QDateTime(QDate(2024, 2, 29), QTime(12, 0), Qt::UTC);
        // The sign belongs to the whole days only. For -1.25 that is one day back, to 29 December,
        // and then a quarter of a day forward, to 06:00. Plain addition would give 28 December at
        // 18:00.
        QTest::newRow("before day zero the fraction still adds") << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC);
        // 59.9999 seconds round up to 60 and carry into the minute, giving 00:01:00. Cutting the
        // fraction off would give 00:00:59.
        QTest::newRow("rounded to the second") << 1.0 / 86400 * 59.9999 << QDateTime(QDate(1899, 12, 30), QTime(0, 1), Qt::UTC);
        // Day 2958465 is the last one accepted, with any time of day; 2958466.0 below is the first
        // one refused. The lower limit is tried the same way around -657434.
        QTest::newRow("last day of 9999") << 2958465.5 << QDateTime(QDate(9999, 12, 31), QTime(12, 0), Qt::UTC);
        QTest::newRow("first day of 100") << -657434.0 << QDateTime(QDate(100, 1, 1), QTime(0, 0), Qt::UTC);
        // Damage, not dates: nothing is made up from them.
        QTest::newRow("after 9999") << 2958466.0 << QDateTime();
        QTest::newRow("before 100") << -657435.5 << QDateTime();
        // Values like this do not fit an integer, so the limits have to be checked before any
        // conversion to whole days.
        QTest::newRow("far beyond") << 1e300 << QDateTime();
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << QDateTime();
        // A comparison with NaN is false whichever limit it is held against, so a test for "too
        // small or too large" alone would let it pass.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QDateTime();
    }
    void jetDates()
    {
        QFETCH(double, days);
        QFETCH(QDateTime, expected);
        QCOMPARE(DateOfJetDays(days), expected);
    }

    void jetValuesAreReadOnlyFromBytesOfTheirSize_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QVariant>("expected");
        // The number of bytes follows the C++ type of the argument: 1.5f gives 4 bytes, 1.5 gives
        // 8. The order is fixed to little-endian, so the rows hold on any machine.
        auto little = [](auto value) {
            QByteArray bytes(sizeof value, Qt::Uninitialized);
            qToLittleEndian(value, bytes.data());
            return bytes;
        };
        QTest::newRow("large number") << JetBigInt << little(qint64(-1234567890123)) << QVariant(qint64(-1234567890123));
        // Three of the eight bytes remain. The result has to be a null value and not a number made
        // from what is there.
        QTest::newRow("large number cut short") << JetBigInt << little(qint64(7)).left(3) << QVariant();
        // The 4-byte value comes back as a double. 1.5 is exact in both formats, so the comparison
        // needs no tolerance.
        QTest::newRow("single") << 6 << little(1.5f) << QVariant(1.5);
        // The argument without the f is a double, so type 6 gets 8 bytes where it expects 4.
        QTest::newRow("single too long") << 6 << little(1.5) << QVariant();
        QTest::newRow("double") << 7 << little(-2.25) << QVariant(-2.25);
        QTest::newRow("date") << 8 << little(45351.5) << QVariant(QDateTime(QDate(2024, 2, 29), QTime(12, 0), Qt::UTC));
        // The size is right this time, but the day lies beyond 9999, so the limits of
        // DateOfJetDays apply here as well.
        QTest::newRow("date beyond 9999") << 8 << little(1e9) << QVariant();
        // Binary data has no fixed size and may contain zero bytes, hence the explicit length of
        // 2.
        QTest::newRow("binary") << 9 << QByteArray("\x00\xFF", 2) << QVariant(QByteArray("\x00\xFF", 2));
    }
    void jetValuesAreReadOnlyFromBytesOfTheirSize()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, bytes);
        QFETCH(QVariant, expected);
        // Copied to a block of their exact size, so that a read beyond them is caught under a checker.
        const std::vector<char> exact(bytes.begin(), bytes.end());
        QCOMPARE(JetValueOfBytes(type, QByteArrayView(exact.data(), qsizetype(exact.size()))), expected);
    }

    void convertsIntoFirebird()
    {
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        {
            // The attachment lives in this block only, so the database is closed on this side
            // before isql-fb opens it further down.
            fb::Attachment attachment =
                fb::Attachment::attach(database.path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")});
            {
                // The structure works through a pointer to the attachment, and this inner block
                // ends it before the results are read back.
                auto source = Source(ShopTables(), ShopRelations);
                RecordingHost host;
                TConvertStructure structure(*source, host, &attachment);
                // ShopTables has four tables, but MSysObjects is flagged as a system table and
                // does not count.
                QCOMPARE(structure.TableCount(), 3);
                QCOMPARE(structure.RelationCount(), 1);
                // Prepare settles the target types that the phases below use. The phases keep this
                // order: rows need their tables, and a foreign key can be made only when the
                // referenced table has its key.
                structure.Prepare(DatabaseKind::InterBase);
                structure.ImportTables();
                structure.ImportTablesData();
                structure.ImportAdditional();
                structure.ImportRelations();
                QCOMPARE(structure.FailureCount(), 0);
                QCOMPARE(structure.CompletionText(), QStringLiteral("Conversion successfully completed!"));
                // Empty has no rows, yet its copy ends with the same line as the other two.
                QCOMPARE(host.log.count(QStringLiteral("Importing table's data done")), 3);
                QVERIFY(host.log.contains(QStringLiteral("Create generator and trigger for \"Customers\"(ID)")));
            }
            // The photo is compared inside the query as raw octets, so its zero byte does not pass
            // through text. The CASE gives a fixed-width result as long as its longest literal,
            // "bytes differ" with 12 characters, which is why the shorter answers arrive padded
            // with blanks.
            QCOMPARE(Rows(attachment, QStringLiteral("select ID, NAME, \"Unit Price\", \"Active\", \"Born\", \"Note \"\"x\"\"\", "
                                                     "case when \"Photo\" is null then 'none' when cast(\"Photo\" as varchar(3) character set octets) = x'0001FF' "
                                                     "then 'bytes kept' else 'bytes differ' end, "
                                                     "\"Ratio\", \"Amount\" from \"Customers\" order by ID")),
                     (QStringList{QStringLiteral("1|Alpha|1234567.8912|T|1895-03-01 06:30:00.0000|first\r\nsecond|bytes kept  |0.25|"
                                                 "123456789.125"),
                                  QStringLiteral("7|Beta|-0.5000|F|2024-02-29 23:59:58.0000|<null>|none        |<null>|<null>")}));
            QCOMPARE(Rows(attachment, QStringLiteral("select count(*) from \"Empty\"")), QStringList{QStringLiteral("0")});
            // The auto-number goes on from the highest copied value.
            fb::Transaction transaction(attachment);
            // Rows reads in a transaction of its own, so these changes have to be committed before
            // the checks below can see them.
            transaction.start();
            // No ID is given, so the trigger has to supply it. The highest copied value is 7, and
            // Gamma must therefore get 8.
            attachment.executeImmediate(transaction, QStringLiteral("insert into \"Customers\" (NAME) values ('Gamma')"));
            attachment.executeImmediate(transaction, QStringLiteral("delete from \"Customers\" where ID = 7"));
            transaction.commit();
            QCOMPARE(Rows(attachment, QStringLiteral("select ID from \"Customers\" where NAME = 'Gamma'")), QStringList{QStringLiteral("8")});
            // Deleting a customer deleted its lines.
            QCOMPARE(Rows(attachment, QStringLiteral("select LINE, CUSTOMER from \"Order Details\"")), QStringList{QStringLiteral("2|1")});
            // An index type of 1 means descending in Firebird's system tables, and inactive 0
            // means the index is in use. Either column may be NULL, so coalesce turns that into 0.
            QCOMPARE(Rows(attachment, QStringLiteral("select trim(I.RDB$INDEX_NAME), coalesce(I.RDB$INDEX_TYPE, 0), "
                                                     "coalesce(I.RDB$INDEX_INACTIVE, 0) from RDB$INDICES I "
                                                     "where I.RDB$RELATION_NAME = 'Customers' and I.RDB$INDEX_NAME = 'ByIdName'")),
                     QStringList{QStringLiteral("ByIdName|1|0")});
            // Reads the column's description first and the table's second. The column's text
            // contains single quotes, so it also proves that they were stored once and not
            // doubled.
            QCOMPARE(Rows(attachment, QStringLiteral("select RDB$DESCRIPTION from RDB$RELATION_FIELDS "
                                                     "where RDB$RELATION_NAME = 'Customers' and RDB$FIELD_NAME = 'Note \"x\"' "
                                                     "union all select RDB$DESCRIPTION from RDB$RELATIONS "
                                                     "where RDB$RELATION_NAME = 'Customers'")),
                     (QStringList{QStringLiteral("Anything 'said'"), QStringLiteral("Our customers")}));
        }
        QString extracted;
        QString error;
        // The option -x makes isql-fb print the database's definition as SQL, which checks the
        // result independently of the converter's own column text.
        QVERIFY2(testsupport::TempDatabase::runIsql({QStringLiteral("-x"), database.path()}, {}, &extracted, &error),
                 qPrintable(error));
        // The fragments are spelled as isql-fb prints them, with a blank after the comma in
        // NUMERIC(15, 4), unlike ColumnText. NAME shows 192 because it is part of the ByIdName
        // index.
        for (const char* column : {"NAME VARCHAR(192)", "\"Unit Price\" NUMERIC(15, 4)", "\"Active\" CHAR(1)",
                                   "\"Born\" TIMESTAMP", "\"Photo\" BLOB SUB_TYPE 0", "\"Amount\" NUMERIC(12, 3)",
                                   "ON DELETE CASCADE"})
            QVERIFY2(extracted.contains(QLatin1String(column)), column);
    }
};

// Runs without a graphical application, so the test needs no display.
QTEST_GUILESS_MAIN(TestAccessSource)
#include "tst_accesssource.moc"
