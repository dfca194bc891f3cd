// The SQL Server source: connection strings with the password masked, the installed drivers, the
// column text of every SQL Server type read through a fake catalogue, keys and indexes (one that
// names a missing column is left out whole), foreign keys paired in key order, a whole run into
// a database in a temporary folder, and the real ODBC path on a scratch SQLite database.
#include "ErrorText.h"
#include "FakeOdbcCatalog.h"
#include "MemorySource.h"
#include "PeerReaders.h"
#include "TargetDatabase.h"

#include "core/ConvIndex.h"
#include "core/ConvRelation.h"
#include "core/OdbcConnection.h"
#include "core/OdbcSource.h"
#include "core/SQLCTable.h"
#include "core/SQLField.h"
#include "core/UnixOdbcCatalog.h"

#include "support/TempDatabase.h"
#include "support/TimeBounds.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace converter;
using convertertest::Attach;
using convertertest::ErrorOf;
using convertertest::Rows;
using convertertest::RunAll;
using fakeodbc::Column;
using fakeodbc::FakeOdbcCatalog;
using fakeodbc::FakeTable;

namespace {

// A recording host for unattended runs that keeps the level beside the text it logs. The tests ask
// it for the lines of level 5, where left-out indexes and refused records are reported, so an
// empty list there means that the run had no such complaint.
class LevelHost : public memorysource::RecordingHost {
public:
    // The answer is Delete without waiting, so a run that meets an existing table goes on and
    // drops it. The question is kept, which lets a test require that none was asked, as
    // quotedNamesStayNames does.
    CollisionAnswer askCollision(const QString& message) override
    {
        questions << message;
        return CollisionAnswer::Delete;
    }
    void addLog(const QString& text, int level) override
    {
        // The base class keeps the text and the next line keeps its level. Both lists must grow by
        // one entry per call, because at() pairs them by position.
        RecordingHost::addLog(text, level);
        levels << level;
    }
    // The lines logged at a level.
    QStringList at(int level) const
    {
        QStringList lines;
        // value() gives 0 for a position past the end of levels, so a line without a recorded
        // level is not taken for one of level 5.
        for (int i = 0; i < log.size(); ++i)
            if (levels.value(i) == level)
                lines << log.at(i);
        return lines;
    }
    // Runs parallel to log: entry i is the level of line i.
    QList<int> levels;
};

// Takes the column by value and hands back the changed copy, so that it can be wrapped around
// Column(...) inside a table literal. Identity and Described work the same way.
OdbcColumn NotNull(OdbcColumn column)
{
    column.nullable = false;
    return column;
}

// An identity column of SQL Server cannot hold NULL, so both flags are set together, and the
// expected text of such a column carries NOT NULL.
OdbcColumn Identity(OdbcColumn column)
{
    column.autoIncrement = true;
    column.nullable = false;
    return column;
}

// The description is what the conversion writes as the comment of the Firebird column.
OdbcColumn Described(OdbcColumn column, const QString& text)
{
    column.description = text;
    return column;
}

// Builds one row of a foreign key listing, which is one pair of columns. A key over two columns
// takes two rows of the same name with sequence 1 and 2. Both sides are put in the schema dbo, and
// the delete and update rules keep their defaults until a test sets them.
OdbcForeignKeyColumn KeyColumn(const QString& name, const QString& table, const QString& column,
                               const QString& foreignTable, const QString& foreignColumn, int sequence)
{
    OdbcForeignKeyColumn key;
    key.name = name;
    key.table = {QStringLiteral("dbo"), table};
    key.column = column;
    key.foreignTable = {QStringLiteral("dbo"), foreignTable};
    key.foreignColumn = foreignColumn;
    key.sequence = sequence;
    return key;
}

// The catalogue holds its own copy of the tables, so a test may change its FakeTable afterwards
// without touching it. The pointer is meant to be moved into an OdbcSource; a test that wants to
// look at the catalogue later has to take a raw pointer first.
std::unique_ptr<FakeOdbcCatalog> Catalog(const QList<FakeTable>& tables)
{
    auto catalog = std::make_unique<FakeOdbcCatalog>();
    catalog->tables_ = tables;
    return catalog;
}

// Each column of a table with its type as Firebird stores it: type code, sub type, scale,
// precision, character length and character set.
QStringList StoredTypes(fb::Attachment& attachment, const QString& table)
{
    // A row reads like "PRICE|16|1|-4|18|0|": a 64-bit integer of sub type 1 with scale -4 and
    // precision 18, which is NUMERIC(18,4). The character set is joined for CHAR (14), VARCHAR
    // (37) and BLOB (261) and is empty text otherwise. The table name is compared as the system
    // tables store it, so its case matters.
    return Rows(attachment,
                QStringLiteral("select trim(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, coalesce(F.RDB$FIELD_SUB_TYPE, 0), "
                               "F.RDB$FIELD_SCALE, coalesce(F.RDB$FIELD_PRECISION, 0), coalesce(F.RDB$CHARACTER_LENGTH, 0), "
                               "coalesce(trim(C.RDB$CHARACTER_SET_NAME), '') "
                               "from RDB$RELATION_FIELDS RF join RDB$FIELDS F on F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                               "left join RDB$CHARACTER_SETS C on C.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                               "and F.RDB$FIELD_TYPE in (14, 37, 261) "
                               "where RF.RDB$RELATION_NAME = '%1' order by RF.RDB$FIELD_POSITION")
                    .arg(table));
}

// The SQLite ODBC driver by its registered name, or by its library where it is not registered;
// empty when it is not installed.
QString SqliteDriver()
{
    // A registered name is preferred, and the folders below are searched when no driver is
    // registered as exactly "SQLite3".
    for (const QString& name : OdbcDriverNames())
        if (name == QLatin1String("SQLite3"))
            return name;
    // The first folder that has the library wins. unixODBC takes a library's path as the DRIVER
    // value just as it takes a registered name, so callers need not know which of the two they
    // got.
    for (const QString& folder : {QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc"), QStringLiteral("/usr/lib/odbc"),
                                  QStringLiteral("/usr/local/lib/odbc"), QStringLiteral("/usr/local/lib")}) {
        const QFileInfo library(QDir(folder).filePath(QStringLiteral("libsqlite3odbc.so")));
        if (library.exists())
            return library.absoluteFilePath();
    }
    return {};
}

// The connection of a SQLite file made in the folder by the statements; empty when the SQLite
// ODBC driver is not installed.
QString SqliteSource(const QTemporaryDir& folder, const QString& file, const QStringList& statements)
{
    const QString driver = SqliteDriver();
    // Nothing is created without the driver. The empty connection string is the callers' sign to
    // skip the test.
    if (driver.isEmpty())
        return {};
    const QString connection = QStringLiteral("DRIVER={%1};Database=%2").arg(driver, folder.filePath(file));
    // Connecting creates the SQLite file. This connection ends when the function returns, before
    // the caller opens its own on the same file. The statements run in the order given, so tables
    // must come before their rows, and the folder has to outlive the use of the returned string.
    UnixOdbcCatalog scratch(connection);
    for (const QString& sql : statements)
        scratch.execute(sql);
    return connection;
}

} // namespace

// Source columns and rows come either from the fake catalogue, described as SQL Server gives them,
// or from a SQLite file read through the real driver. Both feed a TConvertStructure. A whole run
// keeps one order: Prepare proposes the target types, a test may then change them, RunAll writes,
// and the result is read back from Firebird and compared with literals or with what Python reads
// from the same SQLite file. Tests that need the driver or Python skip where it is not installed.
class TestOdbcSource : public QObject {
    Q_OBJECT

private slots:
    // A row gives a connection string, the same string with its password hidden, and the password
    // itself. The mask has a fixed length, so it does not tell how long the password is.
    void masksPassword_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::addColumn<QString>("password");
        QTest::newRow("PWD") << QStringLiteral("DRIVER={FreeTDS};SERVER=db;UID=sa;PWD=secret;DATABASE=shop")
                             << QStringLiteral("DRIVER={FreeTDS};SERVER=db;UID=sa;PWD=***;DATABASE=shop")
                             << QStringLiteral("secret");
        // The key is found whatever its case and is kept as written. Without a ";" after it the
        // value runs to the end of the string.
        QTest::newRow("Password, any case, last") << QStringLiteral("DSN=shop;password=secret")
                                                  << QStringLiteral("DSN=shop;password=***") << QStringLiteral("secret");
        // Inside braces a ";" does not end the value and "}}" stands for one "}". The value
        // {se;cr}}et} therefore ends at its last brace and reads as se;cr}et.
        QTest::newRow("braces with ; and }} inside") << QStringLiteral("UID=sa;Pwd={se;cr}}et};SERVER=db")
                                                     << QStringLiteral("UID=sa;Pwd=***;SERVER=db")
                                                     << QStringLiteral("se;cr}et");
        // The blank before "=" stays in the masked text, while the blank after it goes with the
        // value and is not part of the password. Without braces the value ends at the first ";",
        // so y stays visible.
        QTest::newRow("blanks around the key") << QStringLiteral("UID=sa; PWD = x;y") << QStringLiteral("UID=sa; PWD =***;y")
                                               << QStringLiteral("x");
        // With no closing brace the end of the password is unknown, so the rest of the string is
        // hidden, the server included, and the same stretch, brace and all, is returned as the
        // password.
        QTest::newRow("unclosed brace hides the rest") << QStringLiteral("PWD={abc;SERVER=db") << QStringLiteral("PWD=***")
                                                       << QStringLiteral("{abc;SERVER=db");
        // Both values are masked, but the password returned is that of the key that comes first.
        QTest::newRow("both keys") << QStringLiteral("PWD=a;Password={b}") << QStringLiteral("PWD=***;Password=***")
                                   << QStringLiteral("a");
        // A key has to match whole: OLDPWD and PWDX merely contain PWD, and in UID=pwd the word is
        // a value. The string stays as it was and no password is found.
        QTest::newRow("other keys stay") << QStringLiteral("DSN=shop;OLDPWD=x;PWDX=y;UID=pwd")
                                         << QStringLiteral("DSN=shop;OLDPWD=x;PWDX=y;UID=pwd") << QString();
        // A braced value is stepped over as one piece, so the PWD= inside it belongs to APP and
        // the real key after it is still found.
        QTest::newRow("braced value naming a key") << QStringLiteral("APP={PWD=no};PWD=yes")
                                                   << QStringLiteral("APP={PWD=no};PWD=***") << QStringLiteral("yes");
    }
    void masksPassword()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QFETCH(QString, password);
        QCOMPARE(MaskOdbcPassword(text), masked);
        QCOMPARE(OdbcPasswordOf(text), password);
    }

    void refusedConnectionHidesPassword()
    {
        // The constructor itself connects, so a driver that does not exist makes it throw. The
        // password has a ";" inside braces: a mask that stopped at the first ";" would leave
        // secret} in the message.
        const QString error = ErrorOf([] {
            UnixOdbcCatalog catalog(QStringLiteral("DRIVER={No Such Driver};UID=sa;PWD={top;secret}"));
        });
        // The comparison stops after the first line because what follows is the driver manager's
        // own wording.
        QVERIFY2(error.startsWith(QStringLiteral("Could not connect to DRIVER={No Such Driver};UID=sa;PWD=***:\n")),
                 qPrintable(error));
        // This looks at the whole message, including the text after the first line, which the mask
        // of the connection string alone would not cover.
        QVERIFY(!error.contains(QStringLiteral("secret")));
    }

    void listsFreeTdsFirst()
    {
        const QStringList drivers = OdbcDriverNames();
        if (drivers.isEmpty())
            QSKIP("unixODBC knows no driver here");
        // The registered name is free text, so FreeTDS is looked for anywhere in it and in any
        // case.
        const auto freeTds = std::find_if(drivers.cbegin(), drivers.cend(), [](const QString& name) {
            return name.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive);
        });
        // Without a FreeTDS driver the order is left open, and the test checks the names for
        // repeats alone.
        if (freeTds != drivers.cend())
            QCOMPARE(drivers.first(), *freeTds);
        // A set drops repeats, so equal sizes mean that no driver is listed twice.
        QCOMPARE(QSet<QString>(drivers.cbegin(), drivers.cend()).size(), drivers.size());
    }

    void columnText_data()
    {
        QTest::addColumn<OdbcColumn>("column");
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sourceType");
        // The dialect comes last here so that it can default to 3, and is streamed second, as the
        // columns above are declared. The rows that pass 1 show what changes in a database without
        // BIGINT and with the older DATE.
        const auto row = [](const char* name, const OdbcColumn& column, const QString& text, const QString& type, int dialect = 3) {
            QTest::newRow(name) << column << dialect << text << type;
        };
        // money has 19 digits, one more than a NUMERIC of 18 can declare, and is proposed as
        // NUMERIC(18,4). It is described as SQL_DECIMAL like a plain decimal, so the type name has
        // to tell the two apart.
        row("money", Column("M", SQL_DECIMAL, "money", 19, 4), "M NUMERIC(18,4)", "Currency");
        row("smallmoney", Column("M", SQL_DECIMAL, "smallmoney", 10, 4), "M NUMERIC(18,4)", "Currency");
        row("decimal(12,3)", Column("D", SQL_DECIMAL, "decimal", 12, 3), "D NUMERIC(12,3)", "Decimal");
        row("numeric(4,2)", Column("D", SQL_NUMERIC, "numeric", 4, 2), "D NUMERIC(4,2)", "Numeric");
        // With no decimals the digits choose an integer type: 9 digits reach 999,999,999 and fit
        // 32 bits, while 12 digits need BIGINT. With decimals even 4 digits stay NUMERIC, as in
        // the row above.
        row("numeric(9,0)", Column("D", SQL_NUMERIC, "numeric", 9, 0), "D INTEGER", "Numeric");
        row("numeric(12,0)", Column("D", SQL_NUMERIC, "numeric", 12, 0), "D BIGINT", "Numeric");
        // Dialect 1 has no 64-bit integer column, so a value of 12 digits goes to DOUBLE
        // PRECISION, which holds whole numbers of that length exactly.
        row("numeric(12,0), dialect 1", Column("D", SQL_NUMERIC, "numeric", 12, 0), "D DOUBLE PRECISION", "Numeric", 1);
        // 38 digits are more than the 18 of NUMERIC, so the column becomes DOUBLE PRECISION
        // although it has a fixed number of decimals.
        row("decimal(38,2)", Column("D", SQL_DECIMAL, "decimal", 38, 2), "D DOUBLE PRECISION", "Decimal");
        row("bigint", Column("B", SQL_BIGINT, "bigint", 19), "B BIGINT", "Long");
        row("bigint, dialect 1", Column("B", SQL_BIGINT, "bigint", 19), "B DOUBLE PRECISION", "Long", 1);
        row("int", Column("I", SQL_INTEGER, "int", 10), "I INTEGER", "Integer");
        // The driver's type name carries the word identity, which must not hide that it is an int.
        // The blank after NOT NULL is part of the text ColumnText gives and is compared too.
        row("int identity", Identity(Column("I", SQL_INTEGER, "int identity", 10)), "I INTEGER NOT NULL ", "Integer");
        row("smallint", Column("S", SQL_SMALLINT, "smallint", 5), "S SMALLINT", "Short");
        // tinyint runs from 0 to 255, and SMALLINT is the smallest Firebird integer that holds it.
        row("tinyint", Column("S", SQL_TINYINT, "tinyint", 3), "S SMALLINT", "Unsigned byte");
        row("real", Column("R", SQL_REAL, "real", 24), "R FLOAT", "Float");
        row("float", Column("R", SQL_FLOAT, "float", 53), "R DOUBLE PRECISION", "Double");
        // National text names UTF8 itself, so it does not depend on the default character set of
        // the target database. The varchar rows below leave the set out and take the default.
        row("nvarchar(40)", Column("N", SQL_WVARCHAR, "nvarchar", 40), "N VARCHAR(40) CHARACTER SET UTF8", "Wide char");
        // nchar becomes VARCHAR, whereas the single-byte char(10) further down stays CHAR.
        row("nchar(10)", Column("N", SQL_WCHAR, "nchar", 10), "N VARCHAR(10) CHARACTER SET UTF8", "Wide char");
        // A size of 0 is how a (max) column is described here. It must lead to a text BLOB, not to
        // a VARCHAR of length 0.
        row("nvarchar(max)", Column("N", SQL_WVARCHAR, "nvarchar", 0), "N BLOB sub_type 1 CHARACTER SET UTF8", "Wide char");
        row("ntext", Column("N", SQL_WLONGVARCHAR, "ntext", 1073741823), "N BLOB sub_type 1 CHARACTER SET UTF8", "Wide char");
        // 4000 is the longest national text SQL Server declares short of (max). At up to 4 bytes a
        // character it takes 16,000 bytes in UTF8, which a Firebird VARCHAR still holds, so it
        // does not become a BLOB.
        row("nvarchar(4000) NOT NULL", NotNull(Column("N", SQL_WVARCHAR, "nvarchar", 4000)),
            "N VARCHAR(4000) CHARACTER SET UTF8 NOT NULL ", "Wide char");
        row("varchar(40)", Column("V", SQL_VARCHAR, "varchar", 40), "V VARCHAR(40)", "Char");
        row("varchar(8000)", Column("V", SQL_VARCHAR, "varchar", 8000), "V VARCHAR(8000)", "Char");
        row("varchar(max)", Column("V", SQL_VARCHAR, "varchar", 0), "V BLOB sub_type 1", "Char");
        row("text", Column("V", SQL_LONGVARCHAR, "text", 2147483647), "V BLOB sub_type 1", "Char");
        row("char(10)", Column("C", SQL_CHAR, "char", 10), "C CHAR(10)", "Char");
        // The flag is kept as one character. The runs below show 1 for true and 0 for false.
        row("bit", Column("F", SQL_BIT, "bit", 1), "F CHAR(1)", "Boolean");
        row("datetime", Column("T", SQL_TYPE_TIMESTAMP, "datetime", 23, 3), "T TIMESTAMP", "Date and Time");
        row("date", Column("T", SQL_TYPE_DATE, "date", 10), "T DATE", "DB Date");
        // In dialect 1 Firebird's DATE also holds a time of day, so the date is proposed under the
        // name TIMESTAMP.
        row("date, dialect 1", Column("T", SQL_TYPE_DATE, "date", 10), "T TIMESTAMP", "DB Date", 1);
        row("time", Column("T", SQL_TYPE_TIME, "time", 8), "T TIME", "DB Time");
        row("uniqueidentifier", Column("G", SQL_GUID, "uniqueidentifier", 36), "G CHAR(36)", "GUID");
        // Even 16 bytes go to a binary BLOB, since the length of a binary column plays no part in
        // the choice.
        row("varbinary", Column("X", SQL_VARBINARY, "varbinary", 16), "X BLOB sub_type 0", "Bytes");
        row("image", Column("X", SQL_LONGVARBINARY, "image", 2147483647), "X BLOB sub_type 0", "Bytes");
    }
    void columnText()
    {
        QFETCH(OdbcColumn, column);
        QFETCH(int, dialect);
        QFETCH(QString, text);
        QFETCH(QString, sourceType);
        // The row's column is the single column of a single table, so index 0 finds it below.
        OdbcSource source(Catalog({{{QStringLiteral("dbo"), QStringLiteral("T")}, {column}}}));
        memorysource::RecordingHost host;
        TConvertStructure structure(source, host);
        // The dialect has to be set before Prepare, because Prepare chooses the target types by
        // it.
        structure.context().dialect = dialect;
        QCOMPARE(structure.TableCount(), 1);
        TConvertTable* table = structure.GetTable(0);
        structure.Prepare(DatabaseKind::InterBase);
        // ColumnText belongs to TSQLField, so the field must be one. The check that follows fails
        // cleanly when the cast gives null.
        auto* field = dynamic_cast<TSQLField*>(table->GetField(0));
        QVERIFY(field);
        QCOMPARE(field->ColumnText(), text);
        QCOMPARE(field->GetSrcType(), sourceType);
        QCOMPARE(field->AutoInc, column.autoIncrement);
        // Changed marks a proposal the user should look at. The types in the table above have a
        // known equivalent, so none of them may be marked.
        QVERIFY(!field->Changed);
    }

    void typeWithoutEquivalentIsMarked()
    {
        OdbcSource source(Catalog({{{QStringLiteral("dbo"), QStringLiteral("T")},
                                    {Column(QStringLiteral("V"), -150, QStringLiteral("sql_variant"), 8016),
                                     Column(QStringLiteral("I"), SQL_INTEGER, QStringLiteral("int"), 10)}}}));
        memorysource::RecordingHost host;
        TConvertStructure structure(source, host);
        // This source cannot be converted to an Access target, and Prepare says so by throwing.
        // The same structure is prepared again right after, so the failed call must leave it
        // usable.
        QCOMPARE(ErrorOf([&] { structure.Prepare(DatabaseKind::Access); }),
                 QStringLiteral("Could not prepare convertion due to invalid target"));
        structure.Prepare(DatabaseKind::InterBase);
        TConvertTable* table = structure.GetTable(0);
        // With no equivalent known, the driver's own type name is shown in place of a wording such
        // as "Integer".
        QCOMPARE(table->GetField(0)->GetSrcType(), QStringLiteral("sql_variant"));
        // One doubtful column marks itself and its table, so that the table stands out in a list
        // of tables. The int column beside it must stay unmarked.
        QVERIFY(table->GetField(0)->Changed);
        QVERIFY(table->Changed);
        QVERIFY(!table->GetField(1)->Changed);
        // The user picks a type for it in the wizard.
        table->GetField(0)->SetDstType(QStringLiteral("VARCHAR"));
        table->GetField(0)->SetDstLength(100);
        // The type and length chosen by hand must take the place of the proposal completely,
        // leaving an ordinary column text.
        QCOMPARE(dynamic_cast<TSQLField*>(table->GetField(0))->ColumnText(), QStringLiteral("V VARCHAR(100)"));
    }

    void keysAndIndexes()
    {
        FakeTable orders{{QStringLiteral("dbo"), QStringLiteral("ORDERS")},
                         {NotNull(Column(QStringLiteral("ID"), SQL_INTEGER, QStringLiteral("int"), 10)),
                          Column(QStringLiteral("CODE"), SQL_VARCHAR, QStringLiteral("varchar"), 300),
                          Column(QStringLiteral("NAME"), SQL_WVARCHAR, QStringLiteral("nvarchar"), 40),
                          Column(QStringLiteral("NOTE"), SQL_VARCHAR, QStringLiteral("varchar"), 40)}};
        // The key is listed twice, here and as the first index below, as SQL Server keeps an index
        // under the name of the key. The structure must show it once.
        orders.primaryKey = {QStringLiteral("PK_ORDERS"), {QStringLiteral("ID")}};
        // A row is one column of an index: name, column, unique, ascending. Rows of one name make
        // one index, with its columns in row order. COMPUTED is not among the columns of the
        // table, so IX_GONE loses its middle column.
        orders.indexes = {{QStringLiteral("PK_ORDERS"), QStringLiteral("ID"), true, true},
                          {QStringLiteral("UQ_CODE"), QStringLiteral("CODE"), true, true},
                          {QStringLiteral("IX_GONE"), QStringLiteral("NAME"), false, true},
                          {QStringLiteral("IX_GONE"), QStringLiteral("COMPUTED"), false, true},
                          {QStringLiteral("IX_GONE"), QStringLiteral("NOTE"), false, true},
                          {QStringLiteral("IX_ID"), QStringLiteral("ID"), false, true},
                          {QStringLiteral("IX_NAME"), QStringLiteral("NAME"), false, false},
                          {QStringLiteral("IX_NAME"), QStringLiteral("NOTE"), false, false}};
        OdbcSource source(Catalog({orders}));
        LevelHost host;
        TConvertStructure structure(source, host);
        TConvertTable* table = structure.GetTable(0);
        QStringList indexes;
        for (int i = 0; i < table->IndexCount(); ++i)
            indexes << table->GetIndex(i)->DisplayText();
        // IX_GONE is missing as a whole. An index on the remaining NAME and NOTE would be a
        // different index from the one the source has.
        QCOMPARE(indexes, (QStringList{QStringLiteral("PK_ORDERS ( ID )"), QStringLiteral("UQ_CODE ( CODE )"),
                                       QStringLiteral("IX_ID ( ID )"), QStringLiteral("IX_NAME ( NAME, NOTE )")}));
        QCOMPARE(host.at(5), QStringList{QStringLiteral("Index IX_GONE of ORDERS names a missing column and is left out")});
        QCOMPARE(table->GetIndex(0)->IsIndex, quint8(0));
        // The direction comes from the rows: IX_NAME was listed as descending on both of its
        // columns.
        QVERIFY(!table->GetIndex(3)->Ascending);

        structure.Prepare(DatabaseKind::InterBase);
        // The key makes its own index; a unique column is NOT NULL; indexed text is cut to 192.
        QCOMPARE(table->IndexCount(), 3);
        // IX_ID covers the same column as the primary key and is the one that went. The four
        // indexes became three, and IX_NAME moved from position 3 to 2.
        QCOMPARE(table->GetIndex(2)->SrcName, QStringLiteral("IX_NAME"));
        auto* code = dynamic_cast<TSQLField*>(table->GetField(1));
        // CODE was declared nullable with a length of 300, so both the 192 and the NOT NULL come
        // from its unique index.
        QCOMPARE(code->ColumnText(), QStringLiteral("CODE VARCHAR(192) NOT NULL "));
        // NAME is in an index that is not unique, so it stays nullable.
        QVERIFY(!table->GetField(2)->NotNull);
    }

    void keyLosingAColumnIsLeftOut()
    {
        FakeTable lines{{QString(), QStringLiteral("LINES")}, {Column(QStringLiteral("NR"), SQL_INTEGER, QStringLiteral("int"))}};
        // The key names HIDDEN, which the table does not list. A key on NR alone would demand
        // unique values the source never promised, so the key has to go as a whole. It has no name
        // of its own and is reported as PK_ and the table name.
        lines.primaryKey = {QString(), {QStringLiteral("NR"), QStringLiteral("HIDDEN")}};
        OdbcSource source(Catalog({lines}));
        LevelHost host;
        TConvertStructure structure(source, host);
        QCOMPARE(structure.GetTable(0)->IndexCount(), 0);
        QCOMPARE(host.at(5), QStringList{QStringLiteral("Index PK_LINES of LINES names a missing column and is left out")});
    }

    void foreignKeysPairInKeyOrder()
    {
        const auto integer = [](const char* name) { return Column(QString::fromLatin1(name), SQL_INTEGER, QStringLiteral("int")); };
        FakeTable orders{{QStringLiteral("dbo"), QStringLiteral("ORDERS")}, {integer("ID"), integer("NR")}};
        FakeTable items{{QStringLiteral("dbo"), QStringLiteral("ITEMS")}, {integer("ID")}};
        // ORDER_NR stands before ORDER_ID in the table, while the key starts with ORDER_ID.
        // Pairing the columns by their position in the table would join ORDER_NR to ID.
        FakeTable lines{{QStringLiteral("dbo"), QStringLiteral("LINES")},
                        {integer("LINE_NO"), integer("ORDER_NR"), integer("ORDER_ID"), integer("ITEM"), integer("OTHER"),
                         integer("FIRST_ITEM")}};
        // Ordered by position as drivers give them: the two keys' columns interleave.
        lines.foreignKeys = {KeyColumn(QStringLiteral("FK_LINES_ORDERS"), QStringLiteral("LINES"), QStringLiteral("ORDER_ID"),
                                       QStringLiteral("ORDERS"), QStringLiteral("ID"), 1),
                             KeyColumn(QStringLiteral("FK_LINES_ITEMS"), QStringLiteral("LINES"), QStringLiteral("ITEM"),
                                       QStringLiteral("ITEMS"), QStringLiteral("ID"), 1),
                             KeyColumn(QStringLiteral("FK_UNLISTED"), QStringLiteral("LINES"), QStringLiteral("OTHER"),
                                       QStringLiteral("ARCHIVE"), QStringLiteral("ID"), 1),
                             KeyColumn(QString(), QStringLiteral("LINES"), QStringLiteral("FIRST_ITEM"),
                                       QStringLiteral("ITEMS"), QStringLiteral("ID"), 1),
                             KeyColumn(QStringLiteral("FK_LINES_ORDERS"), QStringLiteral("LINES"), QStringLiteral("ORDER_NR"),
                                       QStringLiteral("ORDERS"), QStringLiteral("NR"), 2)};
        // The rule belongs to the key but is given per row, so rows 0 and 4, the two halves of
        // FK_LINES_ORDERS, carry the same one.
        lines.foreignKeys[0].deleteRule = OdbcRule::Cascade;
        lines.foreignKeys[4].deleteRule = OdbcRule::Cascade;
        lines.foreignKeys[1].updateRule = OdbcRule::SetNull;
        OdbcSource source(Catalog({orders, items, lines}));
        LevelHost host;
        TConvertStructure structure(source, host);
        TConvertTable* tableOrders = structure.FindTable(QStringLiteral("ORDERS"));
        TConvertTable* tableItems = structure.FindTable(QStringLiteral("ITEMS"));
        TConvertTable* tableLines = structure.FindTable(QStringLiteral("LINES"));
        // Five rows make three relations: the two rows of FK_LINES_ORDERS are joined, and
        // FK_UNLISTED is dropped because ARCHIVE is not among the tables of the source.
        QCOMPARE(structure.RelationCount(), 3);
        TConvRelation* byOrder = structure.GetRelation(0);
        QCOMPARE(byOrder->Name, QStringLiteral("FK_LINES_ORDERS"));
        QCOMPARE(byOrder->Table, tableLines);
        QCOMPARE(byOrder->ForeignTable, tableOrders);
        // Field 2 is ORDER_ID with sequence 1 and field 1 is ORDER_NR with sequence 2, so the list
        // follows the key and not the table. The foreign fields below stand in the same order, and
        // entry i of one list belongs to entry i of the other.
        QCOMPARE(byOrder->Fields, (QList<TConvField*>{tableLines->GetField(2), tableLines->GetField(1)}));
        QCOMPARE(byOrder->ForeignFields, (QList<TConvField*>{tableOrders->GetField(0), tableOrders->GetField(1)}));
        QCOMPARE(byOrder->OnDelete, RelationRule::Cascade);
        // No update rule was set for this key, and that reads as Restrict.
        QCOMPARE(byOrder->OnUpdate, RelationRule::Restrict);
        TConvRelation* byItem = structure.GetRelation(1);
        QCOMPARE(byItem->Fields, QList<TConvField*>{tableLines->GetField(3)});
        QCOMPARE(byItem->ForeignTable, tableItems);
        QCOMPARE(byItem->OnUpdate, RelationRule::SetNull);
        TConvRelation* unnamed = structure.GetRelation(2);
        // A key without a name is called FK_, its table and a number. It stays apart from
        // FK_LINES_ITEMS although both point at ITEMS.
        QCOMPARE(unnamed->Name, QStringLiteral("FK_LINES_1"));
        QCOMPARE(unnamed->Fields, QList<TConvField*>{tableLines->GetField(5)});

        // The first source keeps its own copy of the table, so the list can be replaced here. A
        // key column missing from its own table is an error, unlike a foreign table that is merely
        // not listed.
        lines.foreignKeys = {KeyColumn(QStringLiteral("FK_BAD"), QStringLiteral("LINES"), QStringLiteral("MISSING"),
                                       QStringLiteral("ORDERS"), QStringLiteral("ID"), 1)};
        OdbcSource broken(Catalog({orders, lines}));
        // Relations are read while the structure is being built, so the constructor is what
        // throws.
        QCOMPARE(ErrorOf([&] { TConvertStructure failing(broken, host); }),
                 QStringLiteral("Could not find field MISSING in LINES"));
    }

    void sameNameInTwoSchemas()
    {
        const OdbcColumn id = Column(QStringLiteral("ID"), SQL_INTEGER, QStringLiteral("int"));
        // The second T has two columns and the first has one, so a reader that mixed up the
        // schemas would give a wrong count below.
        OdbcSource source(Catalog({{{QStringLiteral("dbo"), QStringLiteral("T")}, {id}},
                                   {{QStringLiteral("sales"), QStringLiteral("T")}, {id, id}},
                                   {{QStringLiteral("sales"), QStringLiteral("U")}, {id}}}));
        memorysource::RecordingHost host;
        TConvertStructure structure(source, host);
        QCOMPARE(structure.TableCount(), 3);
        // The schema is put before the name where two schemas share it. U exists once and keeps
        // its bare name.
        QCOMPARE(structure.GetTable(0)->GetSrcName(), QStringLiteral("dbo.T"));
        QCOMPARE(structure.GetTable(1)->GetSrcName(), QStringLiteral("sales.T"));
        QCOMPARE(structure.GetTable(1)->FieldCount(), 2);
        QCOMPARE(structure.GetTable(2)->GetSrcName(), QStringLiteral("U"));
    }

    // Every kind of value reaches Firebird equal; identity columns get generators and
    // triggers; descriptions become comments; the rows are read by column name in field order.
    void convertsIntoFirebird()
    {
        FakeTable items{{QStringLiteral("dbo"), QStringLiteral("Items")},
                        {Identity(Column(QStringLiteral("ID"), SQL_INTEGER, QStringLiteral("int identity"), 10)),
                         Column(QStringLiteral("PRICE"), SQL_DECIMAL, QStringLiteral("money"), 19, 4),
                         Column(QStringLiteral("WEIGHT"), SQL_DECIMAL, QStringLiteral("decimal"), 12, 3),
                         Column(QStringLiteral("STOCK"), SQL_BIGINT, QStringLiteral("bigint"), 19),
                         Described(Column(QStringLiteral("NAME"), SQL_WVARCHAR, QStringLiteral("nvarchar"), 40),
                                   QStringLiteral("Name it's sold under")),
                         Column(QStringLiteral("CODE"), SQL_VARCHAR, QStringLiteral("varchar"), 40),
                         Column(QStringLiteral("NOTE"), SQL_WLONGVARCHAR, QStringLiteral("ntext"), 1073741823),
                         Column(QStringLiteral("ACTIVE"), SQL_BIT, QStringLiteral("bit"), 1),
                         Column(QStringLiteral("MADE"), SQL_TYPE_TIMESTAMP, QStringLiteral("datetime"), 23, 3)},
                        {},
                        {QStringLiteral("PK_Items"), {QStringLiteral("ID")}},
                        {},
                        QStringLiteral("Things we sell")};
        // Nine characters repeated 2000 times make 18,000, but 26,000 bytes in UTF-8. A mix-up of
        // characters and bytes would show in the char_length compared below.
        const QString longNote = QString(QStringLiteral("Größe €; ")).repeated(2000);
        // The last part counts ten-thousandths of a second, so 5000 is half a second and is read
        // back as 10:11:12.5000.
        const fb::Timestamp made{QDate(2024, 2, 29), fb::TimeOfDay::fromParts(10, 11, 12, 5000)};
        // A Numeric is a whole number with a power of ten: {123456, -4} is 12.3456 and
        // {-1234567891, -3} is -1234567.891. 9999999999 does not fit 32 bits. The second row mixes
        // NULL with 0 and false, which must not be taken for one another.
        items.rows = {
            {qint64(7), fb::Numeric{123456, -4}, fb::Numeric{-1234567891, -3}, qint64(9999999999LL), QStringLiteral("Äpfel – 苹果"),
             QStringLiteral("A-1"), longNote, true, made},
            {qint64(9), fb::Numeric{0, -4}, fb::ParameterValue(), qint64(-1), fb::ParameterValue(), QStringLiteral("B"),
             fb::ParameterValue(), false, fb::ParameterValue()},
        };
        // A database whose default character set cannot hold the national text.
        testsupport::TempDatabase database({}, QStringLiteral("WIN1252"));
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment attachment = Attach(database);
        auto catalog = Catalog({items});
        // The pointer is taken before the catalogue is moved into the source, which owns it from
        // then on. It may be used only inside the block below, while the source lives.
        FakeOdbcCatalog* fake = catalog.get();
        {
            OdbcSource source(std::move(catalog));
            LevelHost host;
            TConvertStructure structure(source, host, &attachment);
            structure.Prepare(DatabaseKind::InterBase);
            // The name has small letters, which Firebird keeps only in quotes. The system tables
            // store it without them, so the queries further down look for plain Items.
            QCOMPARE(structure.GetTable(0)->ShownDstName(), QStringLiteral("\"Items\""));
            RunAll(structure);
            QCOMPARE(structure.FailureCount(), 0);
            QCOMPARE(host.at(5), QStringList());
            QVERIFY(host.log.contains(QStringLiteral("Importing table's data done")));
            QVERIFY(host.log.contains(QStringLiteral("Create generator and trigger for \"Items\"(ID)")));
            // One entry means that the rows were asked for once. The names are those of the
            // source, so ACTIVE appears here although its target column is called ACTIVE1.
            QCOMPARE(fake->askedColumns,
                     (QList<QStringList>{{QStringLiteral("ID"), QStringLiteral("PRICE"), QStringLiteral("WEIGHT"),
                                         QStringLiteral("STOCK"), QStringLiteral("NAME"), QStringLiteral("CODE"),
                                         QStringLiteral("NOTE"), QStringLiteral("ACTIVE"), QStringLiteral("MADE")}}));
        }
        // NAME and NOTE carry UTF8 while CODE takes the WIN1252 of the database, and that lets the
        // Chinese characters in NAME survive here. The int column is type 8, and the money and
        // decimal columns are 64-bit integers with the scales -4 and -3.
        QCOMPARE(StoredTypes(attachment, QStringLiteral("Items")),
                 (QStringList{QStringLiteral("ID|8|0|0|0|0|"), QStringLiteral("PRICE|16|1|-4|18|0|"),
                              QStringLiteral("WEIGHT|16|1|-3|12|0|"), QStringLiteral("STOCK|16|0|0|0|0|"),
                              QStringLiteral("NAME|37|0|0|0|40|UTF8"), QStringLiteral("CODE|37|0|0|0|40|WIN1252"),
                              QStringLiteral("NOTE|261|1|0|0|0|UTF8"), QStringLiteral("ACTIVE1|14|0|0|0|1|WIN1252"),
                              QStringLiteral("MADE|35|0|0|0|0|")}));
        // Zero money comes back as 0.0000 and the false flag as 0, apart from the columns that
        // show <null>.
        QCOMPARE(Rows(attachment, QStringLiteral("select ID, PRICE, WEIGHT, STOCK, NAME, CODE, char_length(NOTE), ACTIVE1, MADE "
                                                 "from \"Items\" order by ID")),
                 (QStringList{QStringLiteral("7|12.3456|-1234567.891|9999999999|Äpfel – 苹果|A-1|%1|1|%2")
                                  .arg(longNote.size())
                                  .arg(QStringLiteral("2024-02-29 10:11:12.5000")),
                              QStringLiteral("9|0.0000|<null>|-1|<null>|B|<null>|0|<null>")}));
        // char_length above proves the length alone, so the text of the BLOB is compared as well.
        QCOMPARE(Rows(attachment, QStringLiteral("select NOTE from \"Items\" where ID = 7")), QStringList{longNote});
        QCOMPARE(Rows(attachment, QStringLiteral("select RDB$DESCRIPTION from RDB$RELATIONS where RDB$RELATION_NAME = 'Items'")),
                 QStringList{QStringLiteral("Things we sell")});
        // The apostrophe in the description would end an SQL string early if it were not doubled
        // on the way in.
        QCOMPARE(Rows(attachment, QStringLiteral("select RDB$DESCRIPTION from RDB$RELATION_FIELDS "
                                                 "where RDB$RELATION_NAME = 'Items' and RDB$FIELD_NAME = 'NAME'")),
                 QStringList{QStringLiteral("Name it's sold under")});
        // NOT NULL constraints are left out of the query, so what remains is the key, listed once.
        QCOMPARE(Rows(attachment, QStringLiteral("select trim(RDB$CONSTRAINT_TYPE) from RDB$RELATION_CONSTRAINTS "
                                                 "where RDB$RELATION_NAME = 'Items' and RDB$CONSTRAINT_TYPE <> 'NOT NULL'")),
                 QStringList{QStringLiteral("PRIMARY KEY")});
        fb::Transaction transaction(attachment);
        transaction.start();
        // No ID is given, so the trigger has to supply it. The highest converted ID is 9, and 10
        // proves that the generator was moved past the imported rows; one left at its start would
        // sooner or later repeat an ID.
        attachment.executeImmediate(transaction, QStringLiteral("insert into \"Items\" (CODE) values ('new')"));
        transaction.commit();
        QCOMPARE(Rows(attachment, QStringLiteral("select ID from \"Items\" where CODE = 'new'")), QStringList{QStringLiteral("10")});
    }

    // The real ODBC path: a scratch SQLite database made through the driver itself, converted
    // with its rows, key, indexes, identity and foreign key.
    void convertsThroughOdbc()
    {
        const QString driver = SqliteDriver();
        if (driver.isEmpty())
            QSKIP("The SQLite ODBC driver (libsqliteodbc) is not installed");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString connection =
            QStringLiteral("DRIVER={%1};Database=%2").arg(driver, folder.filePath(QStringLiteral("scratch.db")));
        const QString note = QString(QStringLiteral("Größe € 苹果; ")).repeated(1000);
        {
            // The block ends the writing connection before the conversion opens the file through
            // another one.
            UnixOdbcCatalog scratch(connection);
            QCOMPARE(scratch.dbmsName(), QStringLiteral("SQLite"));
            for (const QString& sql : {
                     // AUTOINCREMENT is what makes ID an identity column here. The unique pair in
                     // the next table gets an index that SQLite names itself, with the blank of
                     // the table name in it.
                     QStringLiteral("create table ORDERS (ID integer primary key autoincrement, NAME varchar(40) not null, "
                                    "NOTE text, MADE datetime, FLAG bit, BIG bigint, PRICE double)"),
                     QStringLiteral("create table \"Order Lines\" (LINE_NO integer not null primary key, "
                                    "ORDER_ID integer references ORDERS (ID) on delete cascade, QTY smallint, "
                                    "unique (ORDER_ID, QTY))"),
                     QStringLiteral("create index IDX_QTY on \"Order Lines\" (QTY)"),
                     // "_" in a name must not match any character when columns are listed.
                     QStringLiteral("create table A_B (X integer)"),
                     QStringLiteral("create table AXB (Y integer, Z integer)"),
                     QStringLiteral("insert into ORDERS (NAME, NOTE, MADE, FLAG, BIG, PRICE) values "
                                    "('Äpfel', '%1', '2024-02-29 10:11:12.5', 1, 9999999999, 2.5)").arg(note),
                     QStringLiteral("insert into ORDERS (NAME, FLAG) values ('Birnen', 0)"),
                     QStringLiteral("insert into \"Order Lines\" values (10, 1, 3)"),
                     QStringLiteral("insert into \"Order Lines\" values (11, 2, 4)"),
                 })
                scratch.execute(sql);
        }
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment attachment = Attach(database);
        {
            // The driver ignores a password; the catalogue shows it masked.
            OdbcSource source(connection + QStringLiteral(";PWD={not;shown}"));
            // The password contains a ";" in braces, so the displayed name also checks that the
            // mask covers it to the closing brace.
            QCOMPARE(source.catalog().displayName(), connection + QStringLiteral(";PWD=***"));
            LevelHost host;
            TConvertStructure structure(source, host, &attachment);
            QStringList names;
            for (int i = 0; i < structure.TableCount(); ++i)
                names << structure.GetTable(i)->GetSrcName();
            // The driver decides the order of the tables, so the names are sorted. QString
            // compares code units: X comes before "_", and the capital R in ORDERS before the
            // small r in Order Lines.
            names.sort();
            QCOMPARE(names, (QStringList{QStringLiteral("AXB"), QStringLiteral("A_B"), QStringLiteral("ORDERS"),
                                         QStringLiteral("Order Lines")}));
            // In an ODBC pattern "_" stands for one character. Taken as a pattern, A_B would also
            // collect Y and Z of AXB and have three fields.
            QCOMPARE(structure.FindTable(QStringLiteral("A_B"))->FieldCount(), 1);
            TConvertTable* lines = structure.FindTable(QStringLiteral("Order Lines"));
            TConvertTable* orders = structure.FindTable(QStringLiteral("ORDERS"));
            // The driver names no foreign key: it gets one from its table.
            QCOMPARE(structure.RelationCount(), 1);
            TConvRelation* relation = structure.GetRelation(0);
            QCOMPARE(relation->Table, lines);
            QCOMPARE(relation->ForeignTable, orders);
            QCOMPARE(relation->Fields, QList<TConvField*>{lines->GetField(1)});
            QCOMPARE(relation->ForeignFields, QList<TConvField*>{orders->GetField(0)});
            QCOMPARE(relation->OnDelete, RelationRule::Cascade);
            // The table declares a delete rule and no update rule, which again reads as Restrict.
            QCOMPARE(relation->OnUpdate, RelationRule::Restrict);
            structure.Prepare(DatabaseKind::InterBase);
            // Identity has to be found through the driver here, where the fake catalogue simply
            // sets a flag.
            QVERIFY(orders->GetField(0)->AutoInc);
            QVERIFY(!orders->GetField(1)->AutoInc);
            RunAll(structure);
            QCOMPARE(structure.FailureCount(), 0);
            QCOMPARE(host.at(5), QStringList());
            // The empty tables too.
            QCOMPARE(host.log.count(QStringLiteral("Importing table's data done")), 4);
        }
        // A table without rows must still be created, and the count would fail if it were not.
        QCOMPARE(Rows(attachment, QStringLiteral("select count(*) from A_B")), QStringList{QStringLiteral("0")});
        // ID is type 16, a 64-bit integer, because SQLite's INTEGER may hold that much; the SQL
        // Server int above became type 8. The character columns show the UTF8 of this database.
        QCOMPARE(StoredTypes(attachment, QStringLiteral("ORDERS")),
                 (QStringList{QStringLiteral("ID|16|0|0|0|0|"), QStringLiteral("NAME|37|0|0|0|40|UTF8"),
                              QStringLiteral("NOTE|261|1|0|0|0|UTF8"), QStringLiteral("MADE|35|0|0|0|0|"),
                              QStringLiteral("FLAG|14|0|0|0|1|UTF8"), QStringLiteral("BIG|16|0|0|0|0|"),
                              QStringLiteral("PRICE|27|0|0|0|0|")}));
        // The fraction .5 of the source comes back as .5000. The second order gave values for two
        // columns, and the others must be NULL, not zero or empty text.
        QCOMPARE(Rows(attachment, QStringLiteral("select ID, NAME, char_length(NOTE), MADE, FLAG, BIG, PRICE from ORDERS order by ID")),
                 (QStringList{QStringLiteral("1|Äpfel|%1|2024-02-29 10:11:12.5000|1|9999999999|2.5").arg(note.size()),
                              QStringLiteral("2|Birnen|<null>|<null>|0|<null>|<null>")}));
        QCOMPARE(Rows(attachment, QStringLiteral("select NOTE from ORDERS where ID = 1")), QStringList{note});
        QCOMPARE(Rows(attachment, QStringLiteral("select LINE_NO, ORDER_ID, QTY from \"Order Lines\" order by 1")),
                 (QStringList{QStringLiteral("10|1|3"), QStringLiteral("11|2|4")}));
        // Only a foreign key has an entry in RDB$REF_CONSTRAINTS, so the left join shows <null> as
        // the delete rule of the primary key.
        QCOMPARE(Rows(attachment, QStringLiteral("select trim(C.RDB$CONSTRAINT_TYPE), trim(R.RDB$DELETE_RULE) "
                                                 "from RDB$RELATION_CONSTRAINTS C "
                                                 "left join RDB$REF_CONSTRAINTS R on R.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME "
                                                 "where C.RDB$RELATION_NAME = 'Order Lines' "
                                                 "and C.RDB$CONSTRAINT_TYPE <> 'NOT NULL' order by 1")),
                 (QStringList{QStringLiteral("FOREIGN KEY|CASCADE"), QStringLiteral("PRIMARY KEY|<null>")}));
        // Names that start with RDB$ are those Firebird gives to the indexes of its own
        // constraints, and they are left out. The two that remain came from the source, and the
        // unique flag tells them apart.
        QCOMPARE(Rows(attachment, QStringLiteral("select trim(RDB$INDEX_NAME), coalesce(RDB$UNIQUE_FLAG, 0) from RDB$INDICES "
                                                 "where RDB$RELATION_NAME = 'Order Lines' and RDB$INDEX_NAME not starting 'RDB$' "
                                                 "order by 1")),
                 (QStringList{QStringLiteral("IDX_QTY|0"), QStringLiteral("sqlite_autoindex_Order Lines_1|1")}));
        // Asking gen_id for a step of 0 reads the generator without moving it. Two orders were
        // converted, so it stands at 2.
        QCOMPARE(Rows(attachment, QStringLiteral("select gen_id(ID_GEN, 0) from RDB$DATABASE")), QStringList{QStringLiteral("2")});
    }

    // Numbers of a SQLite source arrive as the source holds them, read back through isql-fb and
    // compared with Python's own reading of the SQLite file, or their record is refused by number
    // and field: SQLite keeps any number in any column, so an INTEGER may hold 7.5, which the
    // driver would read as 7.
    void sqliteNumbersArriveOrRefuseTheirRecord()
    {
        const QString driver = SqliteDriver();
        if (driver.isEmpty())
            QSKIP("The SQLite ODBC driver (libsqliteodbc) is not installed");
        // An empty path means that there is no usable Python. It is acted on near the end, so the
        // refused record and the proposed type are still checked without it.
        const QString python = peerreaders::DbfreadPython();
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("numbers.db"));
        const QString connection = QStringLiteral("DRIVER={%1};Database=%2").arg(driver, file);
        {
            UnixOdbcCatalog scratch(connection);
            // Record 2 is the one to be refused, for its 7.5 in WHOLE. The others hold fractions
            // that no double holds exactly, the largest 32-bit integer, a negative number and a
            // NULL.
            for (const QString& sql : {
                     QStringLiteral("create table NUMS (NR integer, AMOUNT numeric(8,2), WHOLE integer, RATIO double)"),
                     QStringLiteral("insert into NUMS values (1, 1.23456, 1, 0.1)"),
                     QStringLiteral("insert into NUMS values (2, 1.5, 7.5, 1e-300)"),
                     QStringLiteral("insert into NUMS values (3, -99999.99, 2147483647, 123456.789)"),
                     QStringLiteral("insert into NUMS values (4, 0.1, -5, null)"),
                     QStringLiteral("insert into NUMS values (5, 1.005, 0, 2.5)"),
                 })
                scratch.execute(sql);
        }
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        {
            // The attachment is opened inside the block, so it is closed before isql-fb opens the
            // same database as a separate program.
            fb::Attachment attachment = Attach(database);
            OdbcSource source(connection);
            LevelHost host;
            TConvertStructure structure(source, host, &attachment);
            structure.Prepare(DatabaseKind::InterBase);
            RunAll(structure);
            // The list is copied out before the comparisons. One line in it means that the other
            // four records were taken.
            const QStringList refused = host.at(5);
            // The driver describes NUMERIC(8,2) as a double, which keeps what SQLite holds there.
            QCOMPARE(structure.GetTable(0)->GetField(1)->GetDstType(), QStringLiteral("DOUBLE PRECISION"));
            QCOMPARE(refused, QStringList{QStringLiteral("Record 2 of NUMS was refused: The value 7.5 of the field WHOLE "
                                                         "has more decimals than the 0 the column WHOLE keeps.")});
        }
        QString error;
        // The columns are joined into one text per row. Joining with NULL would make the whole row
        // NULL, so the columns that may hold it are replaced by <null>, the same word the Python
        // script prints.
        QStringList arrived = peerreaders::IsqlRows(
            database.path(),
            QStringLiteral("select NR || '|' || coalesce(cast(AMOUNT as varchar(30)), '<null>') || '|' || "
                           "coalesce(cast(WHOLE as varchar(30)), '<null>') || '|' || "
                           "coalesce(cast(RATIO as varchar(30)), '<null>') from NUMS order by NR"),
            &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Numbers compare at the 15 digits every double keeps (isql-fb writes 16).
        const auto sameForm = [](const QString& row) {
            // Fields that parse as numbers are written anew with 15 digits, so 1.234560000000000
            // and 1.23456 both become 1.23456. Others, such as <null>, stay as they are.
            QStringList fields = row.split(u'|');
            for (QString& field : fields) {
                bool number = false;
                const double value = field.toDouble(&number);
                if (number)
                    field = QString::number(value, 'g', 15);
            }
            return fields.join(u'|');
        };
        for (QString& row : arrived)
            row = sameForm(row);
        if (python.isEmpty())
            QSKIP("No Python to read the SQLite file with");
        QProcess reader;
        // Record 2 was refused and is left out here too. repr writes a double with as many digits
        // as it takes to read the same double back, so nothing is lost before sameForm rounds both
        // sides.
        reader.start(python, {QStringLiteral("-c"),
                              QStringLiteral("import sqlite3, sys\n"
                                             "for row in sqlite3.connect(sys.argv[1]).execute("
                                             "'select NR, AMOUNT, WHOLE, RATIO from NUMS where NR <> 2 order by NR'):\n"
                                             "    print('|'.join('<null>' if v is None else repr(v) for v in row))\n"),
                              file});
        // Waiting has a bound, so a Python that hangs fails the test and does not block the run.
        QVERIFY(reader.waitForFinished(30000));
        QStringList expected;
        for (const QString& row : QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
            expected << sameForm(row);
        QCOMPARE(arrived, expected);
    }

    // SQLite keeps an INTEGER in 64 bits: in dialect 3 the column becomes BIGINT and holds its
    // values beyond 32 bits; dialect 1, without BIGINT, keeps INTEGER, and a value beyond it
    // refuses its record with the server's reason.
    void sqliteIntegersKeepSixtyFourBits_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("refused");
        // 3000000000 lies above 2147483647, the largest 32-bit value, and the next two are the
        // ends of the 64-bit range. Record 4 is a small number that both dialects keep.
        QTest::newRow("dialect 3") << 3 << "BIGINT"
                                   << QStringList{"1|3000000000", "2|-9223372036854775808", "3|9223372036854775807", "4|7"}
                                   << QStringList();
        // The type stays INTEGER, so three records are refused one by one and the fourth still
        // arrives: a refusal must not end the run.
        QTest::newRow("dialect 1") << 1 << "INTEGER" << QStringList{"4|7"}
                                   << QStringList{"Record 1 of W was refused", "Record 2 of W was refused",
                                                  "Record 3 of W was refused"};
    }
    void sqliteIntegersKeepSixtyFourBits()
    {
        QFETCH(int, dialect);
        QFETCH(QString, type);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, refused);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString connection = SqliteSource(
            folder, QStringLiteral("wide.db"),
            {QStringLiteral("create table W (NR integer, N integer)"), QStringLiteral("insert into W values (1, 3000000000)"),
             QStringLiteral("insert into W values (2, -9223372036854775808)"),
             QStringLiteral("insert into W values (3, 9223372036854775807)"), QStringLiteral("insert into W values (4, 7)")});
        if (connection.isEmpty())
            QSKIP("The SQLite ODBC driver (libsqliteodbc) is not installed");
        // The dialect is a property of the database, so the structure gets it from the attachment
        // here, whereas columnText sets it by hand.
        testsupport::TempDatabase database({}, QStringLiteral("UTF8"), 8192, dialect);
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        {
            fb::Attachment attachment = Attach(database);
            OdbcSource source(connection);
            LevelHost host;
            TConvertStructure structure(source, host, &attachment);
            structure.Prepare(DatabaseKind::InterBase);
            QCOMPARE(structure.GetTable(0)->GetField(1)->GetDstType(), type);
            RunAll(structure);
            QStringList starts;
            // The reason after the first colon is the server's wording, so the comparison keeps
            // the part before it, such as "Record 1 of W was refused".
            for (const QString& line : host.at(5))
                starts << line.section(u':', 0, 0);
            QCOMPARE(starts, refused);
        }
        QString error;
        // N is cast to text so that isql-fb writes its digits plainly and without padding.
        const QStringList stored = peerreaders::IsqlRows(
            database.path(), QStringLiteral("select NR || '|' || cast(N as varchar(30)) from W order by NR"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(stored, rows);
    }

    // SQLite's doubles arrive to the bit, as Python's sqlite3 reads them from the file, the
    // largest and the subnormal ones too, however the driver writes them; an infinity, which
    // Firebird does not keep, refuses its record.
    void sqliteDoublesArriveToTheBit()
    {
        const QString python = peerreaders::DbfreadPython();
        if (python.isEmpty())
            QSKIP("No Python to read the SQLite file with");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The values are the largest double with both signs, the smallest subnormal one,
        // 4.94e-324, and the smallest normal one with a minus sign. 9e999 is beyond the range, so
        // SQLite stores an infinity. Column R also gets a whole number, 3.
        const QString connection = SqliteSource(
            folder, QStringLiteral("doubles.db"),
            {QStringLiteral("create table F (NR integer, R real, D double precision)"),
             QStringLiteral("insert into F values (1, 1.7976931348623157e308, -1.7976931348623157e308)"),
             QStringLiteral("insert into F values (2, 123456789012345678.0, 1.2345678901234568e17)"),
             QStringLiteral("insert into F values (3, 0.1, 4.9406564584124654e-324)"),
             QStringLiteral("insert into F values (4, 1e-307, -2.2250738585072014e-308)"),
             QStringLiteral("insert into F values (5, 9e999, 1)"),
             QStringLiteral("insert into F values (6, 1, -9e999)"),
             QStringLiteral("insert into F values (7, 3, 0.30000000000000004)")});
        if (connection.isEmpty())
            QSKIP("The SQLite ODBC driver (libsqliteodbc) is not installed");
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment attachment = Attach(database);
        {
            OdbcSource source(connection);
            LevelHost host;
            TConvertStructure structure(source, host, &attachment);
            structure.Prepare(DatabaseKind::InterBase);
            RunAll(structure);
            // The message names the field and keeps the sign of the infinity. The other value in
            // either record is an ordinary 1, which does not save the record.
            QCOMPARE(host.at(5), (QStringList{QStringLiteral("Record 5 of F was refused: The value Infinity of the field R "
                                                             "is not a number Firebird keeps."),
                                              QStringLiteral("Record 6 of F was refused: The value -Infinity of the field D "
                                                             "is not a number Firebird keeps.")}));
        }
        const QStringList arrived = Rows(attachment, QStringLiteral("select NR, R, D from F order by NR"));
        QProcess reader;
        // Records 5 and 6 never arrived, so the script leaves them out. Rows are then paired by
        // position, and both sides sort by NR for that.
        reader.start(python, {QStringLiteral("-c"),
                              QStringLiteral("import sqlite3, sys\n"
                                             "for row in sqlite3.connect(sys.argv[1]).execute("
                                             "'select NR, R, D from F where NR not in (5, 6) order by NR'):\n"
                                             "    print('|'.join(repr(v) for v in row))\n"),
                              folder.filePath(QStringLiteral("doubles.db"))});
        QVERIFY(reader.waitForFinished(testsupport::eventBound()));
        const QStringList expected =
            QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // The sizes are compared first, because the loop reads expected at the index of arrived.
        QCOMPARE(arrived.size(), expected.size());
        for (int row = 0; row < arrived.size(); ++row) {
            const QStringList stored = arrived.at(row).split(u'|');
            const QStringList read = expected.at(row).split(u'|');
            QCOMPARE(stored.size(), read.size());
            // Column 0 is the record number, which served for the sorting; the doubles start at 1.
            for (int column = 1; column < stored.size(); ++column) {
                bool storedNumber = false;
                bool readNumber = false;
                const double storedValue = stored.at(column).toDouble(&storedNumber);
                const double readValue = read.at(column).toDouble(&readNumber);
                // The texts may differ in form, so both are parsed, and the doubles must then be
                // equal without a tolerance. isfinite rules out two infinities that would count as
                // equal.
                QVERIFY2(storedNumber && readNumber && storedValue == readValue && std::isfinite(storedValue),
                         qPrintable(arrived.at(row) + QStringLiteral(" against ") + expected.at(row)));
            }
        }
        // One row is also compared as text, which shows that the largest double is read back with
        // its full 17 digits.
        QVERIFY(arrived.first().startsWith(QStringLiteral("1|1.7976931348623157e+308|-1.7976931348623157e+308")));
    }

    // SQLite keeps a double in a column of any declared type: one read as text (no type, TEXT,
    // DECIMAL, which the driver describes as text) arrives as the double's exact digits, as
    // Python's sqlite3 reads it, never as the driver's 15-digit text.
    void sqliteDoublesInTextColumnsKeepTheirDigits()
    {
        const QString python = peerreaders::DbfreadPython();
        if (python.isEmpty())
            QSKIP("No Python to read the SQLite file with");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // U has no declared type, X is TEXT and D is a DECIMAL. The doubles need up to 17 digits:
        // with 15, 0.30000000000000004 would turn into 0.3. Record 3 mixes a word and short
        // numbers into the same columns.
        const QString connection = SqliteSource(
            folder, QStringLiteral("texts.db"),
            {QStringLiteral("create table T (NR integer, U, X text, D decimal(18,4))"),
             QStringLiteral("insert into T values (1, 0.30000000000000004, 123456789.12345678, 1.2345678901234568e17)"),
             QStringLiteral("insert into T values (2, 2.2250738585072014e-308, 1.7976931348623157e308, 4.9406564584124654e-324)"),
             QStringLiteral("insert into T values (3, 'word', 7, 2.5)")});
        if (connection.isEmpty())
            QSKIP("The SQLite ODBC driver (libsqliteodbc) is not installed");
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        {
            fb::Attachment attachment = Attach(database);
            OdbcSource source(connection);
            LevelHost host;
            TConvertStructure structure(source, host, &attachment);
            structure.Prepare(DatabaseKind::InterBase);
            TConvertTable* table = structure.GetTable(0);
            // NR at index 0 keeps its type. The rest become VARCHAR(40), long enough for 17 digits
            // with sign, point and exponent. This comes after Prepare, which would propose types
            // of its own, and before RunAll, which uses them.
            for (int i = 1; i < table->FieldCount(); ++i) {
                table->GetField(i)->SetDstType(QStringLiteral("VARCHAR"));
                table->GetField(i)->SetDstLength(40);
            }
            RunAll(structure);
            QCOMPARE(host.at(5), QStringList());
        }
        QString error;
        // No value in this table is NULL, so the columns can be joined as they are.
        const QStringList arrived = peerreaders::IsqlRows(
            database.path(), QStringLiteral("select NR || '|' || U || '|' || X || '|' || D from T order by NR"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QProcess reader;
        reader.start(python, {QStringLiteral("-c"),
                              QStringLiteral("import sqlite3, sys\n"
                                             "for row in sqlite3.connect(sys.argv[1]).execute("
                                             "'select NR, U, X, D from T order by NR'):\n"
                                             "    print('|'.join(str(v) for v in row))\n"),
                              folder.filePath(QStringLiteral("texts.db"))});
        QVERIFY(reader.waitForFinished(testsupport::eventBound()));
        const QStringList expected =
            QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(arrived.size(), expected.size());
        for (int row = 0; row < arrived.size(); ++row) {
            const QStringList stored = arrived.at(row).split(u'|');
            const QStringList read = expected.at(row).split(u'|');
            QCOMPARE(stored.size(), read.size());
            for (int column = 1; column < stored.size(); ++column) {
                bool storedNumber = false;
                bool readNumber = false;
                const double storedValue = stored.at(column).toDouble(&storedNumber);
                const double readValue = read.at(column).toDouble(&readNumber);
                // Two numbers are compared by value, so e17 and e+17 count as the same. When
                // either side is no number the texts must match, which covers 'word' and makes a
                // number against a text fail.
                const bool same = storedNumber && readNumber ? storedValue == readValue
                                                             : stored.at(column) == read.at(column);
                QVERIFY2(same, qPrintable(arrived.at(row) + QStringLiteral(" against ") + expected.at(row)));
            }
        }
    }

    // A value the driver cannot convert to its column's type (SQLite keeps any text in a REAL or
    // a date column), or a timestamp with a zone the driver would drop, arrives as the source's
    // text for the target to refuse with its record, never as NULL or as another moment; a true
    // NULL stays NULL, and a time keeps its fraction of a second.
    void valuesTheDriverCannotConvertRefuseTheirRecord()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Records 1, 2, 3 and 6 have one bad value apiece: 'abc' as a price, a month 13, 'x' as a
        // date and a time zone. Record 4 carries fractions of a second that must be kept, and
        // record 5 is NULL apart from its number.
        const QString connection = SqliteSource(
            folder, QStringLiteral("odd.db"),
            {QStringLiteral("create table P (NR integer, PRICE double, MADE timestamp, MADE_ON date, AT_TIME time)"),
             QStringLiteral("insert into P values (1, 'abc', '2024-02-29 10:11:12', '2024-02-29', '10:11:12')"),
             QStringLiteral("insert into P values (2, 2.5, '2024-13-45 00:00:00', '2024-02-29', '10:11:12')"),
             QStringLiteral("insert into P values (3, 2.5, '2024-02-29 10:11:12', 'x', '10:11:12')"),
             QStringLiteral("insert into P values (4, 2.5, '2024-02-29 10:11:12.25', '2024-02-29', '23:59:59.9999')"),
             QStringLiteral("insert into P values (5, null, null, null, null)"),
             QStringLiteral("insert into P values (6, 2.5, '2024-02-29 10:11:12+02:00', '2024-02-29', '10:11:12')")});
        if (connection.isEmpty())
            QSKIP("The SQLite ODBC driver (libsqliteodbc) is not installed");
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        // The attachment lives on after the block, because the rows are read back through it.
        fb::Attachment attachment = Attach(database);
        QStringList refused;
        {
            OdbcSource source(connection);
            LevelHost host;
            TConvertStructure structure(source, host, &attachment);
            structure.Prepare(DatabaseKind::InterBase);
            RunAll(structure);
            refused = host.at(5);
        }
        QCOMPARE(refused.size(), 4);
        // The refused records are 1, 2, 3 and 6, so the index i stands for record i + 1 up to 2
        // and for record 6 at 3.
        for (int i = 0; i < refused.size(); ++i)
            QVERIFY2(refused.at(i).startsWith(QStringLiteral("Record %1 of P was refused").arg(i < 3 ? i + 1 : 6)),
                     qPrintable(refused.join(u'\n')));
        // .25 is filled up to .2500, and 23:59:59.9999 is the last moment of a day that Firebird
        // can hold, so rounding it up would show here.
        QCOMPARE(Rows(attachment, QStringLiteral("select NR, PRICE, MADE, MADE_ON, AT_TIME from P order by NR")),
                 (QStringList{QStringLiteral("4|2.5|2024-02-29 10:11:12.2500|2024-02-29|23:59:59.9999"),
                              QStringLiteral("5|<null>|<null>|<null>|<null>")}));
    }

    // SQLite keeps in a BOOLEAN, a DECIMAL(18,4) or a NUMERIC what it was given, whatever the
    // driver would make of it: each value arrives as Python's sqlite3 reads it, seen through
    // isql-fb, or its record is refused with a line: a BOOLEAN's 'yes' or -1 has no room in
    // CHAR(1), 'abc' is no number, 0.12345 has more decimals than 4, and 12345678901234567 is no
    // double (123456789012345680 is one).
    void sqliteValuesArriveAsStored()
    {
        const QString python = peerreaders::DbfreadPython();
        if (python.isEmpty())
            QSKIP("No Python to read the SQLite file with");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Record 1 puts 2 into a BOOLEAN, which is no truth value but fits one character. In
        // record 2 the price has 18 digits, more than a double keeps, so SQLite itself holds
        // 12345678901234.568. Records 4 to 8 have one value apiece that the target cannot keep.
        const QString connection = SqliteSource(
            folder, QStringLiteral("stored.db"),
            {QStringLiteral("create table S (NR integer, FLAG boolean, PRICE decimal(18,4), BIG numeric)"),
             QStringLiteral("insert into S values (1, 2, 1.5, 123456789012345680)"),
             QStringLiteral("insert into S values (2, 1, 12345678901234.5678, 2)"),
             QStringLiteral("insert into S values (3, 0, 7, -123456789012345680)"),
             QStringLiteral("insert into S values (4, -1, 1, 2)"),
             QStringLiteral("insert into S values (5, 'yes', 1, 2)"),
             QStringLiteral("insert into S values (6, null, 'abc', 2)"),
             QStringLiteral("insert into S values (7, 1, 0.12345, 2)"),
             QStringLiteral("insert into S values (8, 1, 1, 12345678901234567)"),
             QStringLiteral("insert into S values (9, null, null, null)")});
        if (connection.isEmpty())
            QSKIP("The SQLite ODBC driver (libsqliteodbc) is not installed");
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        {
            fb::Attachment attachment = Attach(database);
            OdbcSource source(connection);
            LevelHost host;
            TConvertStructure structure(source, host, &attachment);
            structure.Prepare(DatabaseKind::InterBase);
            const TConvertTable* table = structure.GetTable(0);
            // Joins type, length and decimals, as in NUMERIC(18,4), so that one comparison covers
            // the three.
            const auto typeText = [table](int field) {
                return QStringLiteral("%1(%2,%3)")
                    .arg(table->GetField(field)->GetDstType())
                    .arg(table->GetField(field)->GetDstLength())
                    .arg(table->GetField(field)->GetDstPrec());
            };
            QCOMPARE(typeText(1), QStringLiteral("CHAR(1,0)"));
            QCOMPARE(typeText(2), QStringLiteral("NUMERIC(18,4)"));
            // NUMERIC without digits promises no scale, so the column is proposed as a double.
            // That is why record 8 is refused: its 17 digits match no double exactly.
            QCOMPARE(table->GetField(3)->GetDstType(), QStringLiteral("DOUBLE PRECISION"));
            RunAll(structure);
            const QStringList lines = host.at(5);
            QStringList refused;
            for (const QString& line : lines)
                refused << line.section(u':', 0, 0);
            // The full lines are printed on failure, since the shortened ones would not tell why a
            // record was refused.
            QVERIFY2(refused == (QStringList{"Record 4 of S was refused", "Record 5 of S was refused", "Record 6 of S was refused",
                                             "Record 7 of S was refused", "Record 8 of S was refused"}),
                     qPrintable(lines.join(u'\n')));
            QVERIFY2(lines.at(0).contains(QStringLiteral("string right truncation")), qPrintable(lines.at(0)));
            QVERIFY2(lines.at(2).contains(QStringLiteral("conversion error from string")), qPrintable(lines.at(2)));
            QVERIFY2(lines.at(3).contains(QStringLiteral("has more decimals than the 4 the column PRICE keeps")),
                     qPrintable(lines.at(3)));
            QVERIFY2(lines.at(4).contains(QStringLiteral("has more digits than the column BIG keeps in a double-precision")),
                     qPrintable(lines.at(4)));
        }
        QString error;
        // BIG is cast to NUMERIC(18,0) first, because a double turned into text directly would
        // come out with an exponent and fewer digits.
        QStringList arrived = peerreaders::IsqlRows(
            database.path(),
            QStringLiteral("select NR || '|' || coalesce(trim(FLAG), '<null>') || '|' || coalesce(cast(PRICE as varchar(30)), '<null>') "
                           "|| '|' || coalesce(cast(cast(BIG as numeric(18,0)) as varchar(30)), '<null>') from S order by NR"),
            &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The literal rows show what Firebird writes. PRICE is filled up to four decimals, so 7 is
        // 7.0000 and 12345678901234.568 ends in .5680.
        QCOMPARE(arrived, (QStringList{"1|2|1.5000|123456789012345680", "2|1|12345678901234.5680|2",
                                       "3|0|7.0000|-123456789012345680", "9|<null>|<null>|<null>"}));
        QProcess reader;
        reader.start(python, {QStringLiteral("-c"),
                              QStringLiteral("import sqlite3, sys\n"
                                             "for row in sqlite3.connect(sys.argv[1]).execute("
                                             "'select NR, FLAG, PRICE, BIG from S where NR in (1, 2, 3, 9) order by NR'):\n"
                                             "    print('|'.join('<null>' if v is None else str(v) for v in row))\n"),
                              folder.filePath(QStringLiteral("stored.db"))});
        QVERIFY(reader.waitForFinished(testsupport::eventBound()));
        // Python prints 1.5 and 7 where Firebird prints 1.5000 and 7.0000, so the arrived fields
        // are brought to the plain form before the comparison. The literal check above has to come
        // first, as this changes the rows in place.
        for (QString& row : arrived) {
            QStringList fields = row.split(u'|');
            for (QString& field : fields)
                field = peerreaders::PlainDecimal(field);
            row = fields.join(u'|');
        }
        QCOMPARE(arrived, QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts));
    }

    // SQLite keeps date-times in a column declared DATE: one that holds a time of day is proposed
    // as TIMESTAMP and keeps it; chosen as DATE, a value with a time refuses its record. A value
    // that is no date ("now", a zone) refuses its record, never arriving as another moment.
    void sqliteDatesKeepTheirTimes_data()
    {
        // An empty chosen type leaves the proposal of Prepare as it is. The proposed column is the
        // type expected in the end, in either case.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("refused");
        // With TIMESTAMP the day without a time gets 00:00:00.0000. Records 4 and 5 are refused
        // whichever type is used, because "now" and a time with a zone are not plain moments.
        QTest::newRow("proposal") << QString() << "TIMESTAMP"
                                  << QStringList{"1|2024-02-29 13:14:15.0000|2024-02-29", "2|2024-02-29 00:00:00.0000|2024-03-01",
                                                 "3|2024-02-29 13:14:15.2500|2024-03-01", "6|<null>|<null>"}
                                  << QStringList{"Record 4 of D was refused", "Record 5 of D was refused"};
        // A DATE cannot hold 13:14:15, so records 1 and 3 are refused too and do not arrive with
        // the time cut off. Record 2 has no time in AT_DAY and passes.
        QTest::newRow("DATE chosen") << "DATE" << "DATE" << QStringList{"2|2024-02-29|2024-03-01", "6|<null>|<null>"}
                                     << QStringList{"Record 1 of D was refused", "Record 3 of D was refused",
                                                    "Record 4 of D was refused", "Record 5 of D was refused"};
    }
    void sqliteDatesKeepTheirTimes()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, proposed);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, refused);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Record 3 separates day and time by a T, which must read the same as a blank. DAY_ONLY
        // holds one value with a time of day, and that time is midnight.
        const QString connection = SqliteSource(
            folder, QStringLiteral("dates.db"),
            {QStringLiteral("create table D (NR integer, AT_DAY date, DAY_ONLY date)"),
             QStringLiteral("insert into D values (1, '2024-02-29 13:14:15', '2024-02-29')"),
             QStringLiteral("insert into D values (2, '2024-02-29', '2024-03-01 00:00:00')"),
             QStringLiteral("insert into D values (3, '2024-02-29T13:14:15.25', '2024-03-01')"),
             QStringLiteral("insert into D values (4, 'now', '2024-03-01')"),
             QStringLiteral("insert into D values (5, '2024-02-29 10:00:00+02:00', '2024-03-01')"),
             QStringLiteral("insert into D values (6, null, null)")});
        if (connection.isEmpty())
            QSKIP("The SQLite ODBC driver (libsqliteodbc) is not installed");
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment attachment = Attach(database);
        {
            OdbcSource source(connection);
            LevelHost host;
            TConvertStructure structure(source, host, &attachment);
            structure.Prepare(DatabaseKind::InterBase);
            TConvertTable* table = structure.GetTable(0);
            // The choice is made after Prepare, as a user would make it, and must not be replaced
            // by the proposal again.
            if (!chosen.isEmpty())
                table->GetField(1)->SetDstType(chosen);
            QCOMPARE(table->GetField(1)->GetDstType(), proposed);
            // Midnight counts as no time at all, so '2024-03-01 00:00:00' does not turn this
            // column into a TIMESTAMP.
            QCOMPARE(table->GetField(2)->GetDstType(), QStringLiteral("DATE"));
            RunAll(structure);
            QStringList starts;
            for (const QString& line : host.at(5))
                starts << line.section(u':', 0, 0);
            // The shortened lines are compared, while a failure prints the full ones with their
            // reasons.
            QVERIFY2(starts == refused, qPrintable(host.at(5).join(u'\n')));
        }
        QCOMPARE(Rows(attachment, QStringLiteral("select NR, AT_DAY, DAY_ONLY from D order by NR")), rows);
    }

    // A time keeps four decimals of its second in Firebird: a TIME value with more that are not
    // zeros refuses its record instead of arriving cut (13:14:15.123456 is not 13:14:15.1234),
    // as the date columns' values do; the others arrive as SQLite keeps them.
    void sqliteTimesKeepTheirFractions()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Record 2 would round up to 24:00:00, which is no time of day. In record 5 the digits
        // beyond the fourth are zeros, so nothing is lost by dropping them. Record 6 leaves out
        // the seconds.
        const QString connection =
            SqliteSource(folder, QStringLiteral("times.db"),
                         {QStringLiteral("create table T (NR integer, AT_TIME time)"),
                          QStringLiteral("insert into T values (1, '13:14:15.123456')"),
                          QStringLiteral("insert into T values (2, '23:59:59.99999')"),
                          QStringLiteral("insert into T values (3, '23:59:59.9999')"),
                          QStringLiteral("insert into T values (4, '00:00:00.0001')"),
                          QStringLiteral("insert into T values (5, '13:14:15.1234000')"),
                          QStringLiteral("insert into T values (6, '13:14')"),
                          QStringLiteral("insert into T values (7, null)")});
        if (connection.isEmpty())
            QSKIP("The SQLite ODBC driver (libsqliteodbc) is not installed");
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        {
            fb::Attachment attachment = Attach(database);
            OdbcSource source(connection);
            LevelHost host;
            TConvertStructure structure(source, host, &attachment);
            structure.Prepare(DatabaseKind::InterBase);
            // The declared type must lead to TIME; in a text column the long fractions would pass
            // and the refusals below would mean nothing.
            QCOMPARE(structure.GetTable(0)->GetField(1)->GetDstType(), QStringLiteral("TIME"));
            RunAll(structure);
            QStringList starts;
            for (const QString& line : host.at(5))
                starts << line.section(u':', 0, 0);
            QVERIFY2(starts == (QStringList{"Record 1 of T was refused", "Record 2 of T was refused"}),
                     qPrintable(host.at(5).join(u'\n')));
        }
        QString error;
        const QStringList rows = peerreaders::IsqlRows(
            database.path(), QStringLiteral("select NR || '|' || coalesce(cast(AT_TIME as varchar(20)), '<null>') from T order by NR"),
            &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Records 1 and 2 are absent, record 5 has four decimals, and the time without seconds is
        // filled up to 13:14:00.0000.
        QCOMPARE(rows, (QStringList{"3|23:59:59.9999", "4|00:00:00.0001", "5|13:14:15.1234", "6|13:14:00.0000", "7|<null>"}));
    }

    // SQLite keeps bytes in a text column too, which its driver hands on as the text of an X'...'
    // literal: bytes that are text of the connection's set arrive as that text (x'41' as "A", not
    // "X'41'"), others refuse their record with a line.
    void sqliteBytesInTextColumns()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The bytes e6 bc a2 are one character in UTF-8. In record 2 the byte ff cannot occur in
        // UTF-8, and in record 3 c3 starts a character that never ends. Record 4 is real text that
        // looks like a literal: the doubled quotes make it the five characters X'41'.
        const QString connection = SqliteSource(folder, QStringLiteral("bytes.db"),
                                                {QStringLiteral("create table B (NR integer, NAME varchar(10), NOTE text)"),
                                                 QStringLiteral("insert into B values (1, x'41', x'e6bca2')"),
                                                 QStringLiteral("insert into B values (2, 'abc', x'00ff')"),
                                                 QStringLiteral("insert into B values (3, x'c3', 'x')"),
                                                 QStringLiteral("insert into B values (4, 'X''41''', null)")});
        if (connection.isEmpty())
            QSKIP("The SQLite ODBC driver (libsqliteodbc) is not installed");
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        {
            fb::Attachment attachment = Attach(database);
            OdbcSource source(connection);
            LevelHost host;
            TConvertStructure structure(source, host, &attachment);
            structure.Prepare(DatabaseKind::InterBase);
            RunAll(structure);
            QStringList starts;
            for (const QString& line : host.at(5))
                starts << line.section(u':', 0, 0);
            // Record 2 has a good NAME and record 3 a good NOTE, so one unreadable value is enough
            // to refuse the record.
            QVERIFY2(starts == (QStringList{"Record 2 of B was refused", "Record 3 of B was refused"}),
                     qPrintable(host.at(5).join(u'\n')));
        }
        QString error;
        const QStringList rows = peerreaders::IsqlRows(
            database.path(),
            QStringLiteral("select NR || '|' || NAME || '|' || coalesce(cast(NOTE as varchar(10)), '<null>') from B order by NR"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Records 1 and 4 must end up different: the byte 41 became A, and the text that was
        // written as X'41' was not decoded.
        QCOMPARE(rows, (QStringList{QStringLiteral("1|A|漢"), QStringLiteral("4|X'41'|<null>")}));
    }

    // Source names are data, whatever they hold: a table named with quotes of its own is not the
    // target's table of the bare name, a column name that reads like a column list stays one
    // column, and an index name with quotes and blanks is kept whole.
    void quotedNamesStayNames()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Two quotes inside a quoted name stand for one, so the quotes are part of the table's
        // name. The first column is called "A" integer, "B" as a whole, the second holds the marks
        // that open and close SQL comments, and the third has a line break in it.
        const QString connection = SqliteSource(
            folder, QStringLiteral("scratch.db"),
            {QStringLiteral("create table \"\"\"KEEP_ME\"\"\" (\"\"\"A\"\" integer, \"\"B\"\"\" varchar(10), "
                            "\"a*/--b\" integer, \"Цена\nтовара\" varchar(20))"),
             QStringLiteral("create index \"\"\"IDX\"\" on X\" on \"\"\"KEEP_ME\"\"\" (\"a*/--b\")"),
             QStringLiteral("insert into \"\"\"KEEP_ME\"\"\" values ('x', 5, 'Äpfel')")});
        if (connection.isEmpty())
            QSKIP("The SQLite ODBC driver (libsqliteodbc) is not installed");
        // The target already has a KEEP_ME without quotes. If the names were taken for the same,
        // the host would answer Delete and the table would lose its row.
        testsupport::TempDatabase database(
            QStringLiteral("create table KEEP_ME (N integer);\ninsert into KEEP_ME values (1);\ncommit;\n"));
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment attachment = Attach(database);
        {
            OdbcSource source(connection);
            LevelHost host;
            TConvertStructure structure(source, host, &attachment);
            structure.Prepare(DatabaseKind::InterBase);
            RunAll(structure);
            QCOMPARE(host.at(5), QStringList());
            QCOMPARE(structure.FailureCount(), 0);
            // No collision question was asked, so the quoted table counted as a new one.
            QCOMPARE(host.questions, QStringList());
        }
        QCOMPARE(Rows(attachment, QStringLiteral("select N from KEEP_ME")), QStringList{QStringLiteral("1")});
        // Three names for three columns: the first was not split at its comma. The quotes are part
        // of the stored table name, so they appear inside the SQL string.
        QCOMPARE(Rows(attachment, QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS "
                                                 "where RDB$RELATION_NAME = '\"KEEP_ME\"' order by RDB$FIELD_POSITION")),
                 (QStringList{QStringLiteral("\"A\" integer, \"B\""), QStringLiteral("a*/--b"),
                              QStringLiteral("Цена\nтовара")}));
        QCOMPARE(Rows(attachment, QStringLiteral("select * from \"\"\"KEEP_ME\"\"\"")),
                 QStringList{QStringLiteral("x|5|Äpfel")});
        // A name pasted into the statement unquoted would end at "IDX" and leave the rest to be
        // read as SQL.
        QCOMPARE(Rows(attachment, QStringLiteral("select trim(RDB$INDEX_NAME) from RDB$INDICES "
                                                 "where RDB$RELATION_NAME = '\"KEEP_ME\"'")),
                 QStringList{QStringLiteral("\"IDX\" on X")});
    }
};

// The tests use no widgets, so a main without a GUI is enough, and the program runs where there is
// no display.
QTEST_GUILESS_MAIN(TestOdbcSource)
#include "tst_odbcsource.moc"
