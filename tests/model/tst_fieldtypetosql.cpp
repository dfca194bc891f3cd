// Type text of every server type code, as columns, domains and extracted scripts print it.
#include "model/SqlTypeText.h"
#include "model/TjxFieldsList.h"
#include "model/TjxParamsList.h"

#include <QtTest>

using namespace model;

// columnDefinition_data() puts whole TjxFieldInfo values into a test column, which QTest stores by
// meta type. The macro specialises a Qt template, so it has to stand at global scope, outside
// every namespace.
Q_DECLARE_METATYPE(model::TjxFieldInfo)

class TestFieldTypeToSQL : public QObject {
    Q_OBJECT
private slots:
    // QTest does not run a slot ending in _data as a test. It calls it first to fill the table for
    // the slot of the same name, then runs that slot once per row.
    void typeText_data();
    void typeText();
    void parameterTypeTextAppendsArrayBounds();
    void columnDefinition_data();
    void columnDefinition();
};

// Cells are matched to columns by position alone, so a row has to supply them in the order of the
// addColumn() calls. Eight of the ten columns are int, and two swapped numbers would go unnoticed
// until the text differs.
void TestFieldTypeToSQL::typeText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("subType");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("segment");
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<bool>("withSize");
    QTest::addColumn<QString>("expected");

    QTest::newRow("smallint") << 7 << 0 << 2 << 0 << 0 << 0 << 0 << 3 << true << "SMALLINT";
    // Scale arrives as a negative power of ten and is printed without its sign. With precision 0
    // the text falls back to a width fixed by the storage type: 4 digits here, 9 for type 8 and 18
    // for type 16.
    QTest::newRow("smallint scaled, no precision") << 7 << 1 << 2 << -1 << 0 << 0 << 0 << 3 << true << "NUMERIC (4, 1)";
    // Leaving the size out does not shorten a scaled integer type: the precision and scale stay.
    // The type 27 row without size further down does lose both.
    QTest::newRow("smallint scaled, without size") << 7 << 1 << 2 << -1 << 0 << 0 << 3 << 3 << false << "NUMERIC (3, 1)";
    QTest::newRow("integer") << 8 << 0 << 4 << 0 << 0 << 0 << 0 << 3 << true << "INTEGER";
    QTest::newRow("integer numeric, no precision") << 8 << 1 << 4 << -2 << 0 << 0 << 0 << 3 << true << "NUMERIC (9, 2)";
    QTest::newRow("integer decimal") << 8 << 2 << 4 << -2 << 0 << 0 << 5 << 3 << true << "DECIMAL (5, 2)";
    // A sub type of 1 is enough to print NUMERIC even at scale 0. With sub type 0 and scale 0 the
    // same storage prints as INTEGER.
    QTest::newRow("integer numeric scale 0") << 8 << 1 << 4 << 0 << 0 << 0 << 6 << 3 << true << "NUMERIC (6, 0)";
    // A non-zero scale also forces NUMERIC when the sub type does not ask for it, since INTEGER
    // would hide the three decimals.
    QTest::newRow("computed scaled, sub type 0") << 8 << 0 << 4 << -3 << 0 << 0 << 0 << 3 << true << "NUMERIC (9, 3)";
    // A sub type other than 1 or 2 falls back to NUMERIC, while the given precision of 7 is still
    // honoured.
    QTest::newRow("unknown sub type") << 8 << -1 << 4 << -3 << 0 << 0 << 7 << 3 << true << "NUMERIC (7, 3)";
    QTest::newRow("bigint") << 16 << 0 << 8 << 0 << 0 << 0 << 0 << 3 << true << "BIGINT";
    QTest::newRow("numeric(18,4)") << 16 << 1 << 8 << -4 << 0 << 0 << 18 << 3 << true << "NUMERIC (18, 4)";
    QTest::newRow("numeric(18,0)") << 16 << 1 << 8 << 0 << 0 << 0 << 0 << 3 << true << "NUMERIC (18, 0)";
    QTest::newRow("decimal(15,2)") << 16 << 2 << 8 << -2 << 0 << 0 << 15 << 3 << true << "DECIMAL (15, 2)";
    QTest::newRow("float") << 10 << 0 << 4 << 0 << 0 << 0 << 0 << 3 << true << "FLOAT";
    QTest::newRow("double") << 27 << 0 << 8 << 0 << 0 << 0 << 0 << 3 << true << "DOUBLE PRECISION";
    // The stored precision of 12 is not used for type 27: the text shows 15 digits, and only the
    // scale comes from the column.
    QTest::newRow("dialect 1 numeric as double") << 27 << 1 << 8 << -3 << 0 << 0 << 12 << 1 << true << "NUMERIC (15, 3)";
    QTest::newRow("dialect 1 numeric as double, without size") << 27 << 1 << 8 << -3 << 0 << 0 << 12 << 1 << false << "NUMERIC";
    QTest::newRow("date") << 12 << 0 << 4 << 0 << 0 << 0 << 0 << 3 << true << "DATE";
    QTest::newRow("time") << 13 << 0 << 4 << 0 << 0 << 0 << 0 << 3 << true << "TIME";
    QTest::newRow("timestamp dialect 3") << 35 << 0 << 8 << 0 << 0 << 0 << 0 << 3 << true << "TIMESTAMP";
    // The same type code prints differently by dialect: in dialect 1 DATE is the type that also
    // carries the time.
    QTest::newRow("timestamp dialect 1") << 35 << 0 << 8 << 0 << 0 << 0 << 0 << 1 << true << "DATE";
    QTest::newRow("boolean") << 23 << 0 << 1 << 0 << 0 << 0 << 0 << 3 << true << "BOOLEAN";
    // Length is in bytes and characters is in characters. Three UTF-8 characters reserve 12 bytes,
    // and the declaration has to show 3.
    QTest::newRow("char utf8 uses character length") << 14 << 0 << 12 << 0 << 0 << 3 << 0 << 3 << true << "CHAR (3)";
    QTest::newRow("char without size") << 14 << 0 << 12 << 0 << 0 << 3 << 0 << 3 << false << "CHAR";
    QTest::newRow("varchar character length") << 37 << 0 << 30 << 0 << 0 << 10 << 0 << 3 << true << "VARCHAR (10)";
    // A character length of 0 means it is not known, so the byte length of 30 is printed instead.
    QTest::newRow("varchar no character length") << 37 << 0 << 30 << 0 << 0 << 0 << 0 << 3 << true << "VARCHAR (30)";
    QTest::newRow("cstring multi-byte") << 40 << 0 << 1020 << 0 << 0 << 255 << 0 << 3 << true << "CSTRING (255)";
    QTest::newRow("cstring no character length") << 40 << 0 << 80 << 0 << 0 << 0 << 0 << 3 << true << "CSTRING (80)";
    // A blob prints its sub type and segment size. Its length of 8 does not appear in the text.
    QTest::newRow("blob text") << 261 << 1 << 8 << 0 << 80 << 0 << 0 << 3 << true << "BLOB sub_type 1 segment size 80";
    QTest::newRow("blob binary") << 261 << 0 << 8 << 0 << 4096 << 0 << 0 << 3 << true << "BLOB sub_type 0 segment size 4096";
    QTest::newRow("blob user sub type") << 261 << -5 << 8 << 0 << 100 << 0 << 0 << 3 << true << "BLOB sub_type -5 segment size 100";
    QTest::newRow("blob without size") << 261 << 1 << 8 << 0 << 80 << 0 << 0 << 3 << false << "BLOB";
    // Codes without a type text give an empty string rather than an error, so callers have to be
    // ready for empty text. The last four rows hold to this, 999 included.
    QTest::newRow("quad") << 9 << 0 << 8 << 0 << 0 << 0 << 0 << 3 << true << "";
    QTest::newRow("d_float") << 11 << 0 << 8 << 0 << 0 << 0 << 0 << 3 << true << "";
    QTest::newRow("blob id") << 45 << 0 << 8 << 0 << 0 << 0 << 0 << 3 << true << "";
    QTest::newRow("unknown") << 999 << 0 << 8 << 0 << 0 << 0 << 0 << 3 << true << "";
}

void TestFieldTypeToSQL::typeText()
{
    QFETCH(int, type);
    QFETCH(int, subType);
    QFETCH(int, length);
    QFETCH(int, scale);
    QFETCH(int, segment);
    QFETCH(int, characters);
    QFETCH(int, precision);
    QFETCH(int, dialect);
    QFETCH(bool, withSize);
    QFETCH(QString, expected);
    // The cast lets the table pass codes such as 999 that have no named value. Designated
    // initialisers must follow the declaration order of the members, which is not the order of the
    // test columns.
    const ColumnType columnType{.type = ServerType(type), .subType = subType, .byteLength = length,
                                .characterLength = characters, .precision = precision, .scale = scale,
                                .segmentSize = segment};
    QCOMPARE(SqlTypeText(columnType, {.dialect = dialect, .withSize = withSize}), expected);
}

void TestFieldTypeToSQL::parameterTypeTextAppendsArrayBounds()
{
    TjxParamsList params;
    TjxParamInfo info;
    info.fieldType = 8;
    info.dimensionsText = QStringLiteral("[1:10,0:5]");
    // The parameter's type text is not set by hand, so GetTypeText() has to build INTEGER from
    // type 8 and then attach the bounds directly, without a blank.
    params.append(QStringLiteral("GRID"), info);
    QCOMPARE(params.GetTypeText(0), QStringLiteral("INTEGER[1:10,0:5]"));
}

namespace {

// Builds a column whose domain name is of the RDB$ form the server generates. The rows using it
// expect the type text to be printed, whereas the rows with a named domain expect the domain's
// name.
TjxFieldInfo ownColumn(int type, const QString& typeText)
{
    TjxFieldInfo info;
    info.domainName = QStringLiteral("RDB$12");
    info.fieldType = type;
    info.typeText = typeText;
    return info;
}

} // namespace

void TestFieldTypeToSQL::columnDefinition_data()
{
    QTest::addColumn<TjxFieldInfo>("field");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QString>("expected");

    // This row fixes the order of the clauses: type, character set, NOT NULL, then collation last.
    TjxFieldInfo text = ownColumn(37, QStringLiteral("VARCHAR (10)"));
    text.characterSetName = QStringLiteral("WIN1252");
    text.collationName = QStringLiteral("PXW_INTL");
    text.notNull = true;
    QTest::newRow("character set and collation") << text << 3
                                                 << "VARCHAR (10) character set WIN1252 NOT NULL collate PXW_INTL";

    TjxFieldInfo noneSet = ownColumn(14, QStringLiteral("CHAR (3)"));
    noneSet.characterSetName = QStringLiteral("NONE");
    noneSet.collationName = QStringLiteral("NONE");
    QTest::newRow("character set NONE left out") << noneSet << 3 << "CHAR (3)";

    TjxFieldInfo blob = ownColumn(261, QStringLiteral("BLOB sub_type 1 segment size 80"));
    blob.characterSetName = QStringLiteral("UTF8");
    QTest::newRow("blob takes no character set") << blob << 3 << "BLOB sub_type 1 segment size 80";

    TjxFieldInfo array = ownColumn(8, QStringLiteral("INTEGER"));
    array.dimensionsText = QStringLiteral("[1:10,0:5]");
    QTest::newRow("array keeps its bounds") << array << 3 << "INTEGER[1:10,0:5]";

    // A computed column prints its expression and nothing else. Type, character set and collation
    // are dropped, and the text starts with a blank.
    TjxFieldInfo computed = ownColumn(16, QStringLiteral("NUMERIC (18, 4)"));
    computed.computedSource = QStringLiteral("(AMOUNT * QTY)");
    computed.characterSetName = QStringLiteral("UTF8");
    computed.collationName = QStringLiteral("UTF8");
    QTest::newRow("computed") << computed << 3 << " COMPUTED BY (AMOUNT * QTY)";

    // This one object is changed between the rows below. Each row stores a copy when it is
    // streamed in, so later changes do not reach earlier rows, but they do carry on into the
    // following ones.
    TjxFieldInfo domain;
    domain.domainName = QStringLiteral("D_name\"Q");
    domain.defaultSource = QStringLiteral("DEFAULT 'x'");
    domain.notNull = true;
    domain.collationName = QStringLiteral("UNICODE_CI");
    // Lower-case letters and the inner quote both force quoting in dialect 3, and the inner quote
    // is doubled.
    QTest::newRow("domain dialect 3") << domain << 3 << "\"D_name\"\"Q\" DEFAULT 'x' NOT NULL collate UNICODE_CI";
    domain.domainName = QStringLiteral("D_MONEY");
    domain.collationName.clear();
    QTest::newRow("plain domain dialect 3 stays bare") << domain << 3 << "D_MONEY DEFAULT 'x' NOT NULL";
    domain.domainName = QStringLiteral("DATE");
    QTest::newRow("reserved domain name dialect 3") << domain << 3 << "\"DATE\" DEFAULT 'x' NOT NULL";
    // Dialect 1 writes a name bare; one that would need quotes there is refused (NameFormat).
    domain.domainName = QStringLiteral("D_MONEY");
    QTest::newRow("domain dialect 1") << domain << 1 << "D_MONEY DEFAULT 'x' NOT NULL";
}

void TestFieldTypeToSQL::columnDefinition()
{
    QFETCH(TjxFieldInfo, field);
    QFETCH(int, dialect);
    QFETCH(QString, expected);
    // The definition is read back by index from a list with a single field. The field's own name,
    // C, is not part of the expected text.
    TjxFieldsList list;
    list.setDialect(dialect);
    list.append(QStringLiteral("C"), field);
    QCOMPARE(list.GetColumnDefinition(0), expected);
}

QTEST_GUILESS_MAIN(TestFieldTypeToSQL)
#include "tst_fieldtypetosql.moc"
