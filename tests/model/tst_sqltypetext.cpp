// The SQL text of every server type in each spelling: catalogue lists and extracted scripts,
// the editors' DDL and casts, and the debugger's variable list.
#include "model/NameFormat.h"
#include "model/SqlTypeText.h"

#include <QtTest>

using namespace model;

// Makes the type known to Qt's meta-type system, through which test data columns store values and
// QFETCH gets them back.
Q_DECLARE_METATYPE(model::ColumnType)
Q_DECLARE_METATYPE(model::SqlTypeOptions)

class TestSqlTypeText : public QObject {
    Q_OBJECT
private slots:
    void typeText_data();
    void typeText();
};

namespace {

// The defaults give the spaced form with sizes and no character set, such as NUMERIC (4, 2). The
// constants below state only what differs from these defaults.
const SqlTypeOptions catalogueForm{};
const SqlTypeOptions catalogueDialect1{.dialect = 1};
const SqlTypeOptions catalogueWithSet{.withCharacterSet = true};
// Drops lengths, DECFLOAT digits and all blob details, but a NUMERIC held in an integer keeps its
// precision and scale.
const SqlTypeOptions bareForm{.withSize = false};
const SqlTypeOptions compactForm{.spelling = SqlTypeSpelling::Compact, .withCharacterSet = true};
const SqlTypeOptions compactDialect1{.spelling = SqlTypeSpelling::Compact, .dialect = 1};
const SqlTypeOptions displayForm{.spelling = SqlTypeSpelling::Display, .withCharacterSet = true};

// Builds compact options that write a domain's name in place of its type. The lambda captures the
// dialect by value because it is called long after this function has returned. The dialect goes to
// FormatName only; options.dialect keeps its default.
SqlTypeOptions namingDomains(int dialect)
{
    SqlTypeOptions options = compactForm;
    options.domainName = [dialect](const QString& name) { return FormatName(name, dialect); };
    return options;
}

// The scale is given as the server stores it, negative for digits after the point: -2 is printed
// as 2. Sub type 1 reads NUMERIC and 2 reads DECIMAL.
ColumnType exactType(ServerType storage, int subType, int precision, int scale)
{
    return {.type = storage, .subType = subType, .precision = precision, .scale = scale};
}

// Byte and character lengths are separate because a multi-byte set makes them differ: 10 UTF8
// characters take 40 bytes.
ColumnType textType(ServerType type, int bytes, int characters, const QString& characterSet = {})
{
    return {.type = type, .byteLength = bytes, .characterLength = characters, .characterSet = characterSet};
}

// An empty segment means the size is not known or not wanted, and the text then has no segment
// clause. A given subTypeName is written in place of the number.
ColumnType blobType(int subType, std::optional<int> segment, const QString& subTypeName = {},
                const QString& characterSet = {})
{
    return {.type = ServerType::Blob, .subType = subType, .subTypeName = subTypeName, .segmentSize = segment,
            .characterSet = characterSet};
}

ColumnType plainType(ServerType type)
{
    return {.type = type};
}

} // namespace

void TestSqlTypeText::typeText_data()
{
    QTest::addColumn<ColumnType>("type");
    QTest::addColumn<SqlTypeOptions>("options");
    QTest::addColumn<QString>("expected");

    QTest::newRow("smallint") << plainType(ServerType::SmallInt) << catalogueForm << "SMALLINT";
    QTest::newRow("integer") << plainType(ServerType::Integer) << catalogueForm << "INTEGER";
    QTest::newRow("bigint") << plainType(ServerType::BigInt) << catalogueForm << "BIGINT";
    QTest::newRow("int128") << plainType(ServerType::Int128) << catalogueForm << "INT128";
    QTest::newRow("numeric on int16") << exactType(ServerType::SmallInt, 1, 4, -2) << catalogueForm << "NUMERIC (4, 2)";
    QTest::newRow("decimal on int32") << exactType(ServerType::Integer, 2, 9, -3) << catalogueForm << "DECIMAL (9, 3)";
    QTest::newRow("numeric on int64") << exactType(ServerType::BigInt, 1, 18, -4) << catalogueForm << "NUMERIC (18, 4)";
    QTest::newRow("numeric on int128") << exactType(ServerType::Int128, 1, 38, -6) << catalogueForm << "NUMERIC (38, 6)";
    // Precision 0 means none was recorded, so the digits come from the storage: 4 for int16, 9 for
    // int32, 18 for int64 and 38 for int128. A scale alone is enough to make it NUMERIC, even with
    // sub type 0.
    QTest::newRow("int16 storage precision") << exactType(ServerType::SmallInt, 0, 0, -1) << catalogueForm << "NUMERIC (4, 1)";
    QTest::newRow("int32 storage precision") << exactType(ServerType::Integer, 1, 0, -2) << catalogueForm << "NUMERIC (9, 2)";
    QTest::newRow("int64 storage precision") << exactType(ServerType::BigInt, 1, 0, 0) << catalogueForm << "NUMERIC (18, 0)";
    QTest::newRow("int128 storage precision") << exactType(ServerType::Int128, 2, 0, -2) << catalogueForm << "DECIMAL (38, 2)";
    // Leaving out sizes does not turn this into a bare NUMERIC: 5 and 2 are still written.
    QTest::newRow("numeric keeps precision without size") << exactType(ServerType::Integer, 1, 5, -2) << bareForm
                                                          << "NUMERIC (5, 2)";
    QTest::newRow("float") << plainType(ServerType::Float) << catalogueForm << "FLOAT";
    QTest::newRow("double") << plainType(ServerType::Double) << catalogueForm << "DOUBLE PRECISION";
    QTest::newRow("dialect 1 double for numeric(15)") << exactType(ServerType::Double, 1, 15, -2) << catalogueDialect1
                                                      << "NUMERIC (15, 2)";
    // A double is always given 15 digits here, so the recorded precision of 12 is not printed.
    QTest::newRow("dialect 1 double holds 15 digits") << exactType(ServerType::Double, 2, 12, -3) << catalogueDialect1
                                                      << "DECIMAL (15, 3)";
    // Unlike the integer-based row above, a NUMERIC held in a double loses its precision and scale
    // when sizes are left out.
    QTest::newRow("dialect 1 double without size") << exactType(ServerType::Double, 1, 12, -3) << bareForm << "NUMERIC";
    QTest::newRow("decfloat 16") << plainType(ServerType::DecFloat16) << catalogueForm << "DECFLOAT (16)";
    QTest::newRow("decfloat 34") << plainType(ServerType::DecFloat34) << catalogueForm << "DECFLOAT (34)";
    QTest::newRow("decfloat without size") << plainType(ServerType::DecFloat34) << bareForm << "DECFLOAT";
    QTest::newRow("date") << plainType(ServerType::Date) << catalogueForm << "DATE";
    QTest::newRow("time") << plainType(ServerType::Time) << catalogueForm << "TIME";
    QTest::newRow("timestamp dialect 3") << plainType(ServerType::Timestamp) << catalogueForm << "TIMESTAMP";
    // In dialect 1 the word DATE names the type that holds both date and time.
    QTest::newRow("timestamp dialect 1") << plainType(ServerType::Timestamp) << catalogueDialect1 << "DATE";
    QTest::newRow("time with time zone") << plainType(ServerType::TimeWithTimeZone) << catalogueForm << "TIME WITH TIME ZONE";
    // Only the plain timestamp changes its name in dialect 1; the one with a time zone keeps it.
    QTest::newRow("timestamp with time zone") << plainType(ServerType::TimestampWithTimeZone) << catalogueDialect1
                                              << "TIMESTAMP WITH TIME ZONE";
    QTest::newRow("boolean") << plainType(ServerType::Boolean) << catalogueForm << "BOOLEAN";
    QTest::newRow("char counts characters") << textType(ServerType::Char, 40, 10, "UTF8") << catalogueForm << "CHAR (10)";
    QTest::newRow("char with its set") << textType(ServerType::Char, 40, 10, "UTF8") << catalogueWithSet
                                       << "CHAR (10) CHARACTER SET UTF8";
    // With a character length of 0 the byte length, 30, is written instead.
    QTest::newRow("varchar by bytes") << textType(ServerType::VarChar, 30, 0) << catalogueForm << "VARCHAR (30)";
    // The option asks for a character set, but the type names none, so no clause is added.
    QTest::newRow("varchar without a set") << textType(ServerType::VarChar, 30, 30) << catalogueWithSet << "VARCHAR (30)";
    QTest::newRow("varchar without size") << textType(ServerType::VarChar, 30, 30) << bareForm << "VARCHAR";
    // The 1020 bytes are 255 characters of 4 bytes each, and the character count is the one
    // printed.
    QTest::newRow("cstring") << textType(ServerType::CString, 1020, 255) << catalogueForm << "CSTRING (255)";
    QTest::newRow("blob sub type and segment") << blobType(1, 80) << catalogueForm << "BLOB sub_type 1 segment size 80";
    QTest::newRow("blob user sub type") << blobType(-5, 100) << catalogueForm << "BLOB sub_type -5 segment size 100";
    // The sub type goes together with the segment size, leaving the single word.
    QTest::newRow("blob without size") << blobType(1, 80) << bareForm << "BLOB";
    QTest::newRow("blob text with set") << blobType(1, 4096, {}, "WIN1252") << catalogueWithSet
                                        << "BLOB sub_type 1 segment size 4096 CHARACTER SET WIN1252";
    // Types that have no SQL spelling give an empty text rather than a guess.
    QTest::newRow("quad") << plainType(ServerType::Quad) << catalogueForm << "";
    QTest::newRow("d_float") << plainType(ServerType::DFloat) << catalogueForm << "";
    QTest::newRow("blob id") << plainType(ServerType::BlobId) << catalogueForm << "";
    QTest::newRow("no type") << plainType(ServerType::None) << catalogueForm << "";
    // A code outside the known types must also end in an empty text.
    QTest::newRow("unknown code") << plainType(ServerType(999)) << catalogueForm << "";

    ColumnType grid = plainType(ServerType::Integer);
    // Each pair is a lower and an upper bound, and the pairs are joined by commas inside one
    // bracket.
    grid.dimensions = {{1, 10}, {0, 5}};
    QTest::newRow("array") << grid << catalogueForm << "INTEGER[1:10,0:5]";
    ColumnType names = textType(ServerType::VarChar, 5, 5, "WIN1252");
    names.dimensions = {{-1, 3}};
    // The bounds stand between the length and the character set clause, so they cannot simply be
    // appended to the finished text.
    QTest::newRow("array bounds before the set") << names << compactForm << "VARCHAR(5)[-1:3] CHARACTER SET WIN1252";
    ColumnType blobs = blobType(0, 80);
    // Bounds on a blob are ignored.
    blobs.dimensions = {{1, 2}};
    QTest::newRow("no array of blobs") << blobs << compactForm << "BLOB SUB_TYPE 0 SEGMENT SIZE 80";

    ColumnType money = exactType(ServerType::BigInt, 1, 18, -2);
    money.domain = QStringLiteral("D_MONEY");
    // Each row stores a copy of the type, so changing money.domain further down does not affect
    // the rows already added.
    QTest::newRow("domain named") << money << namingDomains(3) << "D_MONEY";
    QTest::newRow("domain name in dialect 1") << money << namingDomains(1) << "D_MONEY";
    money.domain = QStringLiteral("d_Money");
    // Lower-case letters would be lost in an unquoted name, so the name is written in quotes.
    QTest::newRow("case-sensitive domain name") << money << namingDomains(3) << "\"d_Money\"";
    // The domain is still set, but without a domainName function the underlying type is spelled
    // out.
    QTest::newRow("domain type without a quoter") << money << compactForm << "NUMERIC(18,2)";

    QTest::newRow("compact numeric") << exactType(ServerType::Integer, 1, 9, -2) << compactForm << "NUMERIC(9,2)";
    QTest::newRow("compact decimal") << exactType(ServerType::BigInt, 2, 15, 0) << compactForm << "DECIMAL(15,0)";
    QTest::newRow("compact varchar with set") << textType(ServerType::VarChar, 80, 20, "UTF8") << compactForm
                                              << "VARCHAR(20) CHARACTER SET UTF8";
    QTest::newRow("compact blob") << blobType(1, 80) << compactForm << "BLOB SUB_TYPE 1 SEGMENT SIZE 80";
    // The sub type's name wins over its number 1, and the missing segment size leaves its clause
    // out.
    QTest::newRow("compact blob by name") << blobType(1, std::nullopt, "TEXT", "UTF8") << compactForm
                                          << "BLOB SUB_TYPE TEXT CHARACTER SET UTF8";
    // Only the sub_type words change case; BLOB and CHARACTER SET stay in upper case.
    QTest::newRow("compact blob in lower case")
        << blobType(1, std::nullopt, {}, "UTF8")
        << SqlTypeOptions{.spelling = SqlTypeSpelling::Compact, .withCharacterSet = true, .lowerCaseBlobWords = true}
        << "BLOB sub_type 1 CHARACTER SET UTF8";
    QTest::newRow("compact decfloat") << plainType(ServerType::DecFloat16) << compactForm << "DECFLOAT(16)";
    QTest::newRow("compact timestamp dialect 1") << plainType(ServerType::Timestamp) << compactDialect1 << "DATE";

    QTest::newRow("display smallint") << plainType(ServerType::SmallInt) << displayForm << "SmallInt";
    // Precision 0 falls back to the 18 digits of int64 in this spelling too.
    QTest::newRow("display numeric") << exactType(ServerType::BigInt, 0, 0, -4) << displayForm << "Numeric( 18, 4 )";
    QTest::newRow("display decimal") << exactType(ServerType::Integer, 2, 7, -2) << displayForm << "Decimal( 7, 2 )";
    QTest::newRow("display varchar with set") << textType(ServerType::VarChar, 20, 20, "UTF8") << displayForm
                                              << "VarChar(20) Character Set UTF8";
    // Sub type 0 with segment size 80 counts as the default, so neither is shown.
    QTest::newRow("display blob at defaults") << blobType(0, 80) << displayForm << "Blob";
    // As soon as one of the two differs from the default, both are written, segment size first.
    QTest::newRow("display blob numbered") << blobType(1, 80) << displayForm << "Blob( 80, 1 )";
    QTest::newRow("display blob segment") << blobType(0, 100) << displayForm << "Blob( 100, 0 )";
    // A sub type name switches to the long form with its own words for each part.
    QTest::newRow("display blob named") << blobType(1, 512, "TEXT") << displayForm << "Blob Sub_Type TEXT Segment Size 512";
    // A character set also calls for the long form, and there the default segment size of 80 is
    // left out.
    QTest::newRow("display blob with set") << blobType(1, 80, {}, "UTF8") << displayForm
                                           << "Blob Sub_Type 1 Character Set UTF8";
    QTest::newRow("display timestamp with time zone") << plainType(ServerType::TimestampWithTimeZone) << displayForm
                                                      << "Timestamp With Time Zone";
    QTest::newRow("display double precision") << plainType(ServerType::Double) << displayForm << "Double Precision";
}

void TestSqlTypeText::typeText()
{
    QFETCH(ColumnType, type);
    QFETCH(SqlTypeOptions, options);
    QFETCH(QString, expected);
    QCOMPARE(SqlTypeText(type, options), expected);
}

QTEST_GUILESS_MAIN(TestSqlTypeText)
#include "tst_sqltypetext.moc"
