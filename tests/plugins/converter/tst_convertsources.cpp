// Sources converted into Firebird and Firebird read as a source: the column text of every dBase
// type, the statements the Firebird target gets, whole runs on databases in a temporary folder
// from dBase tables the engine wrote (types as isql-fb extracts them, live rows only, equal values,
// the table collision answers, descriptions, generators and triggers, STOP, foreign-key answers),
// opening a new database, and the tables, indexes and keys read from a Firebird database.
#include "DbfFixture.h"
#include "ErrorText.h"
#include "MemorySource.h"
#include "PeerReaders.h"
#include "StopLine.h"
#include "TargetDatabase.h"

#include "core/DBFCTable.h"
#include "core/DBFDataset.h"
#include "core/DBFField.h"
#include "core/DBFSource.h"
#include "core/ConvIndex.h"
#include "core/ConvertNames.h"
#include "core/IBTargetField.h"
#include "core/IBConnection.h"
#include "core/IBField.h"
#include "core/IBSource.h"
#include "core/IBTargetWriter.h"
#include "core/TypeTables.h"

#include "support/TempDatabase.h"
#include "support/TestServer.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include "model/Quoting.h"
#include "model/SqlTypeText.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <optional>

using namespace converter;
using convertertest::Attach;
using convertertest::ErrorOf;
using convertertest::Rows;
using convertertest::RunAll;
using dbffixture::Field;
using memorysource::RecordingHost;

namespace {

// Answers the collision question as told, can press STOP after a number of items, and runs an
// action before answering a failure.
class ScriptedHost : public RecordingHost {
public:
    // Records the question, then gives the one fixed answer in collision. Nothing is taken from a
    // list, so a run that meets two existing tables gets the same answer for both; existingTable
    // checks that one table leads to exactly one question.
    CollisionAnswer askCollision(const QString& message) override
    {
        questions << message;
        return collision;
    }
    // Runs beforeAnswer before the answer is taken from the list, so the action can still look at
    // the coming answer in failureAnswers.value(0) and remove the cause of a failure ahead of a
    // Retry. An empty list answers Abort, so a script with a single Retry cannot go round for ever
    // when the retried statement fails again.
    FailureAnswer askFailure(const QString& message) override
    {
        failures << message;
        if (beforeAnswer)
            beforeAnswer();
        return failureAnswers.isEmpty() ? FailureAnswer::Abort : failureAnswers.takeFirst();
    }
    // Keeps levels in step with the log of the base class: one level is added for each call, so
    // the tests can take the position of a level in levels and read the text at that same position
    // in log.
    void addLog(const QString& text, int level) override
    {
        RecordingHost::addLog(text, level);
        levels << level;
    }
    // Counts the checks only while stopAfter is 0 or more, because the comparison on the left ends
    // the expression first. The counter is raised before it is compared: with stopAfter 0 the
    // first check already answers true, with 1 the first gives 1 > 1, false, and the second 2 > 1,
    // true. Later checks stay true, as the counter only grows until a test resets it.
    bool stopRequested() override { return stopAfter >= 0 && ++stopChecks > stopAfter; }

    CollisionAnswer collision = CollisionAnswer::Cancel;
    // Used up from the front, one for each failure question.
    QList<FailureAnswer> failureAnswers;
    // May be empty; askFailure tests it before the call.
    std::function<void()> beforeAnswer;
    QStringList failures;
    // Parallel to log. The tests count the entries of level 5 to find how many refusals a run
    // reported.
    QList<int> levels;
    // Number of checks that pass before STOP counts as pressed; -1 means it is not pressed at all.
    int stopAfter = -1;
    // A test that sets stopAfter between two stages of a run sets this back to 0, so that the
    // count starts with the stage it wants to stop.
    int stopChecks = 0;
};

// The order is part of the tests: WriteCustomerTable sets values by position, and the tests
// address ID as field 0, NAME as 3, NOTE as 6 and QTY as 7. A field put in between would shift all
// of these. The widths decide the proposed target types, for instance BIGINT for the ten digits of
// ID and INTEGER for the five of QTY.
const QList<Field> CustomerFields = {{"ID", 'N', 10, 0},  {"PRICE", 'N', 10, 2}, {"BIG", 'N', 20, 2},
                                     {"NAME", 'C', 10, 0}, {"SOLD", 'D', 8, 0},     {"OK", 'L', 1, 0},
                                     {"NOTE", 'M', 10, 0}, {"QTY", 'N', 5, 0}};

// One record in the types the engine's dataset takes. Two values have a form for "not set": an
// invalid day and an empty note are not written at all, so their fields stay blank in the file and
// arrive as NULL.
struct CustomerRow {
    qint64 id;
    double price;
    double big;
    QString name;
    QDate day;
    bool ok;
    QString note;
    int quantity;
};

// The first row holds a number beyond 32 bits (9999999999 is more than 2147483647), a leap day and
// a memo of two lines. The second is the one marked deleted afterwards, so its values must not
// turn up in a target. The third has negative numbers and leaves day and note unset. Tests that
// count rows expect two, and the highest live QTY is 42.
const QList<CustomerRow> CustomerRows = {
    {9999999999LL, 1234567.89, 123456789012345.5, QStringLiteral("Alpha"), QDate(2024, 2, 29), true,
     QStringLiteral("first memo\r\nsecond line"), 42},
    {2, 1.5, 2.5, QStringLiteral("Gone"), QDate(2020, 1, 1), true, QStringLiteral("deleted"), 1},
    {-5, -0.5, 0, QStringLiteral("Beta"), QDate(), false, QString(), 0},
};

// A dBase III table with memo file, its rows written by the engine; the second record is then
// marked deleted as dBase itself does it.
bool WriteCustomerTable(const QString& folder, const QString& fileName)
{
    // The file name must end in a three-letter extension: the memo file's name is made by cutting
    // the last three characters and adding DBT, so CUSTOMER.DBF gives CUSTOMER.DBT.
    const QString path = folder + u'/' + fileName;
    const QString memoPath = path.left(path.size() - 3) + QStringLiteral("DBT");
    // Both files are created without records first, since the engine below opens an existing table
    // and appends to it. The memo file has to be there too, because the table's type byte
    // announces one.
    if (!dbffixture::Write(path, dbffixture::Table(0x83, CustomerFields, {}))
        || !dbffixture::Write(memoPath, dbffixture::DBaseIIIMemo({})))
        return false;
    TDBFDatabase database;
    // The engine treats the folder as the database and the file as a table in it, so the folder is
    // set here and only the bare file name on the dataset.
    database.setDatabaseName(folder);
    database.setConnected(true);
    {
        // Lives in a scope of its own, so that the dataset is closed and gone before the file is
        // read back as raw bytes below.
        TDBFDataset dataset;
        dataset.setDatabase(&database);
        dataset.setTableName(fileName);
        dataset.open();
        // Each row is one append, its values and one post. The positions given to setValue are
        // those of CustomerFields.
        for (const CustomerRow& row : CustomerRows) {
            dataset.append();
            // The number goes in as a double. That loses nothing here: 9999999999 is far below
            // 2^53, up to which a double holds each whole number exactly.
            dataset.setValue(0, double(row.id));
            dataset.setValue(1, row.price);
            dataset.setValue(2, row.big);
            dataset.setValue(3, row.name);
            // An invalid date is skipped instead of written, which leaves the eight bytes of SOLD
            // blank; the conversion then has a NULL to deliver for the Beta row.
            if (row.day.isValid())
                dataset.setValue(4, row.day);
            dataset.setValue(5, row.ok);
            if (!row.note.isEmpty())
                dataset.setValue(6, row.note);
            dataset.setValue(7, double(row.quantity));
            dataset.post();
        }
        // Must come before the read below: the whole file is read, changed by one byte and written
        // over, so anything the dataset still held back would be lost.
        dataset.close();
    }
    QByteArray bytes = dbffixture::Read(path);
    // A dBase III header is 32 bytes, then 32 for each field and one end mark: with eight fields
    // 32 + 256 + 1 = 289. The records follow directly.
    const int header = 32 + 32 * int(CustomerFields.size()) + 1;
    // Each record starts with its deletion mark, a blank for a live one. One record length past
    // the first record is the mark of the second: 1 + 10 + 10 + 20 + 10 + 8 + 1 + 10 + 5 = 75
    // bytes, so offset 289 + 75 = 364.
    bytes[header + dbffixture::RecordLength(CustomerFields)] = '*';
    return dbffixture::Write(path, bytes);
}

// The customer folder converted into a database: its host, source and structure.
struct CustomerRun {
    // The structure is given the source and the host by reference and the attachment by address,
    // so the attachment must outlive the run. The default character set goes to the source;
    // textWithoutACodePage passes NONE here to have the bytes of an unmarked file left undecoded.
    CustomerRun(const QString& folder, fb::Attachment& attachment, const QString& defaultCharset = QStringLiteral("WIN1251"))
        : source(folder, defaultCharset), structure(source, host, &attachment)
    {
    }
    // Prepares for Firebird and names the first table's target.
    TConvertTable* prepare(const QString& target)
    {
        // Prepare comes first because it chooses the target's types and proposes its name; the
        // name given afterwards replaces that proposal. Only table 0 is named, so a folder with
        // several tables needs its own loop, as in stopAfterFirstTable.
        structure.Prepare(DatabaseKind::InterBase);
        structure.GetTable(0)->SetDstName(target);
        return structure.GetTable(0);
    }

    // The order of these three members matters twice. The structure refers to the other two, so it
    // has to be built last and destroyed first. The tests also unpack a run by position, as host,
    // source and structure, so a member added here would break each of those bindings.
    ScriptedHost host;
    DBFSource source;
    TConvertStructure structure;
};

// A column typed by its Firebird type, for sources with indexes.
class TypedField : public TIBTargetField {
public:
    // The type code serves for both sides: it gives the source type's text and is the type
    // proposed for the target. Within this file 8 makes an integer and 261 with subtype 1 a text
    // BLOB.
    TypedField(ConversionContext& context, const QString& name, int type, int subType = 0)
        : TIBTargetField(context), m_name(name), m_type(type), m_subType(subType)
    {
    }
    QString GetSrcName() const override { return m_name; }
    // The text comes from the model's own type table instead of a second list here, without a
    // size, which matches the length of 0 reported below.
    QString GetSrcType() const override { return model::SqlTypeText({.type = model::ServerType(m_type)}, {.withSize = false}); }
    QString GetSrcLength() const override { return QStringLiteral("0"); }

protected:
    // Accepts Firebird as the target and throws for each other kind, so a test that prepares such
    // a table for Access by mistake ends in an error and not in a column without a type.
    void PrepareType(DatabaseKind kind) override
    {
        if (kind != DatabaseKind::InterBase)
            ThrowInvalidTarget();
        // Length and scale are 0 because the types used with this class, integers and a BLOB, have
        // neither.
        SetIBType(m_type, m_subType, 0, 0);
    }

private:
    QString m_name;
    int m_type;
    int m_subType;
};

// ITEMS (ID integer, TXT text BLOB) with a primary key on ID, an index on TXT that the server
// refuses and an index on ID that the key makes needless.
class IndexedTable : public TConvertTable {
public:
    // Builds the whole table at construction: two fields and three indexes. The table takes
    // ownership of what is added, and the indexes refer to the fields through the plain pointers
    // that AddField returns, so the fields must be added before the indexes that name them.
    explicit IndexedTable(ConversionContext& context) : TConvertTable(context)
    {
        TConvField* id = AddField(std::make_unique<TypedField>(context, QStringLiteral("ID"), 8));
        TConvField* text = AddField(std::make_unique<TypedField>(context, QStringLiteral("TXT"), 261, 1));
        auto key = std::make_unique<TConvIndex>();
        key->SrcName = QStringLiteral("PK_ITEMS");
        // Makes this entry the primary key. The same value is what readsFirebirdSource finds for
        // the key PK_ORDERS of a real database.
        key->IsIndex = 0;
        key->Fields << id;
        AddIndex(std::move(key));
        auto index = std::make_unique<TConvIndex>();
        // An index on a text BLOB is something Firebird does not create. The entry is meant to
        // fail on the server, while the key before it succeeds, which shows that one refused index
        // does not end the run.
        index->SrcName = QStringLiteral("IDX_TXT");
        index->Fields << text;
        AddIndex(std::move(index));
        auto same = std::make_unique<TConvIndex>();
        same->SrcName = QStringLiteral("IDX_ID");
        same->Fields << id;
        AddIndex(std::move(same));
    }
    // The rules for indexes are applied on top of the general preparation. After both, the table
    // has two of its three indexes left and ID has become NOT NULL, as a primary key column must
    // be, while TXT may still be null.
    void Prepare(DatabaseKind kind) override
    {
        TConvertTable::Prepare(kind);
        ApplyIndexRules();
    }
    QString GetSrcName() const override { return QStringLiteral("ITEMS"); }
    void CreateTable() override { CreateIBTable(*this, context(), true); }
    // Copies nothing, so a run over this table tests only its creation, its indexes and its key,
    // and leaves it empty.
    void CopyData() override {}
    void AlterTable() override { AlterIBTable(*this, context()); }
};

class IndexedSource : public ConversionSource {
public:
    // Names a kind other than Firebird, which as a source refuses a Firebird target. No server is
    // contacted: the table is built in memory.
    DatabaseKind Kind() const override { return DatabaseKind::SqlServer; }
    QStringList TableNames(TConvertStructure&) override { return {QStringLiteral("ITEMS")}; }
    // The name asked for is not looked at, since the list above offers a single one.
    std::unique_ptr<TConvertTable> CreateTable(ConversionContext& context, const QString&) override
    {
        return std::make_unique<IndexedTable>(context);
    }
};

// One table whose names come from the test: an auto-increment first field, a described second
// one, an index on the first field and one row, so that every statement the run writes names
// them.
struct NamedTableSpec {
    QString table;
    // Needs at least two entries: the first becomes the auto-increment field and the second gets
    // the description, both without a check of the count.
    QStringList fields;
    QString index;
};

class NamedTable : public TConvertTable {
public:
    // Turns the names into a table that touches as many kinds of statement as it can. The
    // auto-increment mark leads to a generator and a trigger, the two descriptions to comments on
    // the table and on the second column, and the index to a statement of its own. All fields are
    // integers, since only their names matter.
    NamedTable(ConversionContext& context, const NamedTableSpec& spec) : TConvertTable(context), m_spec(spec)
    {
        for (const QString& name : spec.fields)
            AddField(std::make_unique<TypedField>(context, name, 8));
        GetField(0)->AutoInc = true;
        GetField(1)->SetDescription(QStringLiteral("second"));
        Description = QStringLiteral("named");
        auto index = std::make_unique<TConvIndex>();
        index->SrcName = spec.index;
        index->Fields << GetField(0);
        AddIndex(std::move(index));
    }
    QString GetSrcName() const override { return m_spec.table; }
    void CreateTable() override { CreateIBTable(*this, context(), true); }
    // Follows the order the writer needs: StartIBCopy first, and no rows when it answers false, in
    // which case copied stays 0. CopyIBRows then calls the function given to it for one row after
    // another until that reports the end.
    void CopyData() override
    {
        if (!StartIBCopy(*this, context()))
            return;
        bool sent = false;
        copied = CopyIBRows(*this, context(), [&](IBRow& row) {
            // exchange returns the old value and sets the new one in a single step: the first call
            // sees false and goes on to fill a row, the second sees true and ends the copy. The
            // table therefore gets exactly one row.
            if (std::exchange(sent, true))
                return IBRead::End;
            // One value for each field in field order, as the insert statement has one parameter
            // for each column. The values are 1, 2, 3 and so on.
            for (int i = 0; i < FieldCount(); ++i)
                row << fb::ParameterValue(i + 1);
            return IBRead::Row;
        }).copied;
    }
    void AlterTable() override { AlterIBTable(*this, context()); }

    // The number of rows the writer says it stored. namesReachTheCatalogueAsShown requires 1,
    // because a name quoted wrongly in the insert would show here first.
    qint64 copied = 0;

private:
    // A copy of its own, so the table does not depend on the source's.
    NamedTableSpec m_spec;
};

class NamedSource : public ConversionSource {
public:
    // Keeps the names for as long as the source lives and hands them to the table when the
    // structure asks for it.
    explicit NamedSource(NamedTableSpec spec) : m_spec(std::move(spec)) {}
    DatabaseKind Kind() const override { return DatabaseKind::SqlServer; }
    QStringList TableNames(TConvertStructure&) override { return {m_spec.table}; }
    std::unique_ptr<TConvertTable> CreateTable(ConversionContext& context, const QString&) override
    {
        return std::make_unique<NamedTable>(context, m_spec);
    }

private:
    NamedTableSpec m_spec;
};


// NUMS.DBF: one field of each kind the values of a run are checked on, NR numbering the records.
const QList<Field> NumsFields = {{"NR", 'N', 4, 0},   {"AMOUNT", 'N', 8, 2}, {"WHOLE", 'N', 6, 0},
                                 {"WIDE", 'N', 20, 4}, {"BIG", 'N', 12, 0},   {"FLAG", 'L', 1, 0},
                                 {"BORN", 'D', 8, 0},   {"NOTE", 'M', 10, 0},  {"NAME", 'C', 12, 0}};

// Each value is the text as it stands in the file, not a number, so that forms such as "9e9" or
// ".0001" can be given exactly. The defaults are harmless values, so a test record names only the
// fields it is about. With designated initializers these must be named in the order of
// declaration.
struct NumsRecord {
    QByteArray amount = "1";
    QByteArray whole = "1";
    QByteArray wide = "1";
    QByteArray big = "1";
    // Goes into the record without padding, so it must be exactly one byte long; an empty value
    // would move each later field by one.
    QByteArray flag = "T";
    QByteArray day = "20240229";
    // Holds the number of a memo block, not the text. An empty one is ten blanks and means that
    // there is no memo.
    QByteArray note = "";
    QByteArray name = "Plain";
};

// The records' images, numbered from 1 in NR.
QList<QByteArray> NumsRecords(const QList<NumsRecord>& records)
{
    // Builds each record as a blank for "not deleted" and then the fields in the widths of
    // NumsFields, which together give 1 + 4 + 8 + 6 + 20 + 12 + 1 + 8 + 10 + 12 = 82 bytes.
    // Padding lengthens short values but does not cut long ones, so a value wider than its field
    // would shift the rest. The size of the list so far plus 1 is the record's number.
    QList<QByteArray> images;
    for (const NumsRecord& record : records)
        images << " " + QByteArray::number(images.size() + 1).rightJustified(4, ' ') + record.amount.rightJustified(8, ' ')
                      + record.whole.rightJustified(6, ' ') + record.wide.rightJustified(20, ' ')
                      + record.big.rightJustified(12, ' ') + record.flag + record.day.leftJustified(8, ' ')
                      + record.note.rightJustified(10, ' ') + record.name.leftJustified(12, ' ');
    return images;
}

// The columns of NUMS as one text a row through isql-fb, text read in the source's code page
// when the database keeps bytes (NONE).
QString NumsQuery(const QString& sourceCharset, bool bytes)
{
    // In a NONE database the column carries no character set, so the cast names the one the bytes
    // were written in. In the other databases the column knows its own set, and a plain cast is
    // enough.
    const auto text = [&](const QString& column, int length) {
        return bytes ? QStringLiteral("cast(%1 as varchar(%2) character set %3)").arg(column).arg(length).arg(sourceCharset)
                     : QStringLiteral("cast(%1 as varchar(%2))").arg(column).arg(length);
    };
    QStringList columns;
    // The date is put together from its parts because BORN arrives as a TIMESTAMP, whose plain
    // cast would add a time. lpad keeps two digits, so February gives 02. NAME is a CHAR(12), and
    // the blanks that fill it are trimmed, since dbfread does not report them either. Each column
    // goes through coalesce: joining a single NULL with || would make the whole row NULL.
    for (const QString& column : {QStringLiteral("NR"), QStringLiteral("AMOUNT"), QStringLiteral("WHOLE"),
                                  QStringLiteral("WIDE"), QStringLiteral("BIG"), QStringLiteral("FLAG"),
                                  QStringLiteral("extract(year from BORN) || '-' || lpad(extract(month from BORN), 2, '0') || '-' || "
                                                 "lpad(extract(day from BORN), 2, '0')"),
                                  text(QStringLiteral("NOTE"), 200),
                                  QStringLiteral("trim(trailing from %1)").arg(text(QStringLiteral("NAME"), 12))})
        columns << QStringLiteral("coalesce(cast(%1 as varchar(200)), '<null>')").arg(column);
    // Sorted by NR, so that the rows come in the order of the records and can be compared as
    // lists.
    return QStringLiteral("select ") + columns.join(QStringLiteral(" || '|' || ")) + QStringLiteral(" from NUMS order by NR");
}

// A value dbfread read as the text the isql-fb row shows for it.
QString PeerText(const QJsonValue& value, const QString& field)
{
    // A null is told apart before anything else, because toString gives an empty text for each
    // value that is not a string and would hide it. The marker is the one NumsQuery writes.
    if (value.isNull())
        return QStringLiteral("<null>");
    const QString text = value.toString();
    // Keeps the ten characters of the form YYYY-MM-DD and drops a time that may follow.
    if (field == QLatin1String("BORN"))
        return text.left(10);
    // Text fields and the logical one are compared as they are. The remaining ones are numbers and
    // go through PlainDecimal, as the values from isql-fb do in the test, so that two spellings of
    // one number do not count as a difference.
    return field == QLatin1String("NOTE") || field == QLatin1String("NAME") || field == QLatin1String("FLAG")
               ? text
               : peerreaders::PlainDecimal(text);
}
} // namespace

class TestConvertSources : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;

private slots:
    // Writes the customer table once for the whole class; the tests that use m_folder only read it
    // and must leave it as it is. ErrorOf turns an error the engine throws into text, so a failure
    // here shows its message instead of ending the program.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QCOMPARE(ErrorOf([&] { QVERIFY(WriteCustomerTable(m_folder.path(), QStringLiteral("CUSTOMER.DBF"))); }),
                 QStringLiteral("(no error)"));
    }

    void columnText_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sourceType");
        // Ten digits reach 9999999999, more than the 2147483647 a 32-bit INTEGER can hold. The
        // five digits of QTY in the last row stay an INTEGER.
        QTest::newRow("N(10,0) needs BIGINT") << 0 << QStringLiteral("ID BIGINT") << QStringLiteral("NUMERIC");
        QTest::newRow("N(10,2)") << 1 << QStringLiteral("PRICE NUMERIC(10,2)") << QStringLiteral("NUMERIC");
        // Twenty digits are cut to the 18 that NUMERIC can have here, and the two decimals stay.
        // The digits are given up in front of the decimal point: 16 are left there instead of 17.
        QTest::newRow("N(20,2) keeps its decimals") << 2 << QStringLiteral("BIG NUMERIC(18,2)") << QStringLiteral("NUMERIC");
        QTest::newRow("C") << 3 << QStringLiteral("NAME CHAR(10)") << QStringLiteral("CHAR");
        QTest::newRow("D keeps the time") << 4 << QStringLiteral("SOLD TIMESTAMP") << QStringLiteral("DATE");
        QTest::newRow("L") << 5 << QStringLiteral("OK CHAR(1)") << QStringLiteral("BOOLEAN");
        QTest::newRow("M") << 6 << QStringLiteral("NOTE BLOB sub_type 1") << QStringLiteral("MEMO");
        QTest::newRow("N(5,0)") << 7 << QStringLiteral("QTY INTEGER") << QStringLiteral("NUMERIC");
    }
    // Needs no database: there is no attachment, and the column text comes from the file's header
    // alone. The last comparison sets NotNull after the text was read once, which shows that the
    // text is built anew at each call; the blank at its end belongs to it.
    void columnText()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, sourceType);
        DBFSource source(m_folder.path());
        RecordingHost host;
        TConvertStructure structure(source, host);
        QCOMPARE(structure.TableCount(), 1);
        TConvertTable* table = structure.GetTable(0);
        QCOMPARE(table->GetSrcName(), QStringLiteral("CUSTOMER.DBF"));
        structure.Prepare(DatabaseKind::InterBase);
        // The structure hands out fields by their general type, so the cast also checks that a
        // dBase source really makes fields of its own class. A failed cast gives null and ends the
        // test at the next line.
        auto* column = dynamic_cast<TDBFField*>(table->GetField(field));
        QVERIFY(column);
        QCOMPARE(column->ColumnText(), text);
        QCOMPARE(column->GetSrcType(), sourceType);
        column->NotNull = true;
        QCOMPARE(column->ColumnText(), text + QStringLiteral(" NOT NULL "));
    }

    void typeChoiceAndStatements()
    {
        DBFSource source(m_folder.path());
        RecordingHost host;
        TConvertStructure structure(source, host);
        TConvertTable* table = structure.GetTable(0);
        // Before Prepare there is no target kind, so a field has no Firebird type to write and
        // refuses with an error instead of returning a text with a gap.
        QCOMPARE(ErrorOf([&] { dynamic_cast<TDBFField*>(table->GetField(0))->ColumnText(); }),
                 QStringLiteral("Could not prepare convertion due to invalid target"));
        structure.Prepare(DatabaseKind::InterBase);
        QCOMPARE(table->ShownDstName(), QStringLiteral("CUSTOMER"));
        // A name proposed by Prepare does not count as a change by the user.
        QVERIFY(!table->Changed);
        table->SetDstName(QStringLiteral("CUSTOMER"));
        // Names each column instead of relying on their order. existingTable depends on this when
        // rows go into a table whose columns stand in another order.
        QCOMPARE(IBInsertStatement(*table),
                 QStringLiteral("insert into CUSTOMER (ID, PRICE, BIG, NAME, SOLD, OK, NOTE, QTY) "
                                "values (?, ?, ?, ?, ?, ?, ?, ?)"));
        QVERIFY(IBCreateTableStatement(*table).startsWith(QStringLiteral("create table CUSTOMER (\nID BIGINT,\n")));
        QVERIFY(IBCreateTableStatement(*table).endsWith(QStringLiteral("\nQTY INTEGER)")));

        // NUMERIC for a column without a length takes nine digits and keeps one decimal.
        auto* memo = dynamic_cast<TDBFField*>(table->GetField(6));
        memo->SetDstType(QStringLiteral("NUMERIC"));
        QCOMPARE(memo->IBType(), 8);
        QCOMPARE(memo->ColumnText(), QStringLiteral("NOTE NUMERIC(9,1)"));
        // DOUBLE PRECISION chosen with a scale is the scaled double: the NUMERIC it holds.
        memo->SetDstType(QStringLiteral("DOUBLE PRECISION"));
        QVERIFY(memo->DstHasPrec());
        QCOMPARE(memo->ColumnText(), QStringLiteral("NOTE NUMERIC(9,1)"));
        auto* quantity = dynamic_cast<TDBFField*>(table->GetField(7));
        // The length is set before the type and survives the choice of NUMERIC, so the result is
        // NUMERIC(5,1) and not the nine digits used when no length is given. The single decimal is
        // the default again.
        quantity->SetDstLength(5);
        quantity->SetDstType(QStringLiteral("NUMERIC"));
        QCOMPARE(quantity->ColumnText(), QStringLiteral("QTY NUMERIC(5,1)"));
        // A name that is not in the type list is ignored without an error and the field keeps what
        // it had, here NUMERIC.
        quantity->SetDstType(QStringLiteral("NO SUCH TYPE"));
        QCOMPARE(quantity->GetDstType(), QStringLiteral("NUMERIC"));
        quantity->SetDstType(QStringLiteral("VARCHAR"));
        quantity->SetDstLength(30);
        quantity->SetDstPrec(0);
        QCOMPARE(quantity->ColumnText(), QStringLiteral("QTY VARCHAR(30)"));
    }

    // A dBase table's target is named by its file without the extension, upper case as dBase
    // names are, through the dialect's name rule; two files of one name (NUMS.DBF beside nums.dbf)
    // get two tables, and the rows of each reach its own.
    void tableNamesLeaveTheExtension_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("names");
        // Listed in the order in which the source reports its files, upper and lower case mixed.
        // The test compares the source names with this list, and a file's position is also the
        // value stored in it. Having nums.dbf and NUMS.DBF side by side needs a file system that
        // tells upper from lower case.
        const QStringList files{"my table.dbf", "nums.dbf", "NUMS.DBF", "select.dbf", "x.y.Dbf"};
        // Dialect 3 can quote, so the blank and the inner dot stay within quotes. The second NUMS
        // gets a number because the first has taken the name, and SELECT gets one because it is a
        // reserved word. Only the last extension goes: x.y.Dbf becomes X.Y.
        QTest::newRow("dialect 3") << 3 << files
                                   << QStringList{"\"MY TABLE\"", "NUMS", "NUMS1", "SELECT1", "\"X.Y\""};
        // Dialect 1 has no quoted names, so characters that a plain name cannot hold become
        // underscores. The numbers are given as in dialect 3.
        QTest::newRow("dialect 1") << 1 << files << QStringList{"MY_TABLE", "NUMS", "NUMS1", "SELECT1", "X_Y"};
    }
    void tableNamesLeaveTheExtension()
    {
        QFETCH(int, dialect);
        QFETCH(QStringList, files);
        QFETCH(QStringList, names);
        QTemporaryDir folder;
        // Each file holds one record whose ID is the file's position plus 1. That marks the rows:
        // if the two NUMS files reached each other's table, 2 and 3 would come out exchanged
        // below.
        for (int i = 0; i < files.size(); ++i)
            QVERIFY(dbffixture::Write(folder.filePath(files.at(i)),
                                      dbffixture::Table(0x03, {{"ID", 'N', 5, 0}},
                                                        {" " + QByteArray::number(i + 1).rightJustified(5, ' ')})));
        testsupport::TempDatabase database({}, QStringLiteral("UTF8"), 8192, dialect);
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment attachment = Attach(database);
        DBFSource source(folder.path());
        RecordingHost host;
        TConvertStructure structure(source, host, &attachment);
        structure.Prepare(DatabaseKind::InterBase);
        QStringList shown;
        QStringList sources;
        for (int i = 0; i < structure.TableCount(); ++i) {
            shown << structure.GetTable(i)->ShownDstName();
            sources << structure.GetTable(i)->GetSrcName();
        }
        QCOMPARE(sources, files);
        QCOMPARE(shown, names);
        RunAll(structure);
        QCOMPARE(structure.FailureCount(), 0);
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(Rows(attachment, QStringLiteral("select ID from ") + names.at(i)), QStringList{QString::number(i + 1)});
    }

    // Every type the field box offers creates its column in a target of that dialect, as chosen
    // and with no decimals left: dialect 1 is offered neither BIGINT nor TIME, which it has not,
    // and a NUMERIC that loses its decimals there becomes the DOUBLE PRECISION dialect 1 keeps it
    // in.
    void offeredTypesCreateTheirColumns_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::newRow("dialect 1") << 1;
        QTest::newRow("dialect 3") << 3;
    }
    void offeredTypesCreateTheirColumns()
    {
        // Offers the server one CREATE TABLE for each type in the list, and a second with the
        // decimals set to 0. The point is that the server, not a list in the test, decides whether
        // a column text is valid in this dialect.
        QFETCH(int, dialect);
        testsupport::TempDatabase database({}, QStringLiteral("UTF8"), 8192, dialect);
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment attachment = Attach(database);
        CustomerRun run(m_folder.path(), attachment);
        auto* field = static_cast<TIBTargetField*>(run.prepare(QStringLiteral("OFFERED"))->GetField(0));
        QList<IBTypeEntry> types;
        FillIBTypeList(types, dialect);
        QStringList refused;
        // Gives each statement a table name of its own, T1, T2 and so on, so that a refusal can
        // only come from the column.
        int table = 0;
        for (const IBTypeEntry& type : types)
            for (const bool noDecimals : {false, true}) {
                // Set again in each round, before the type, because the choices of the round
                // before act on the same field and may have left another length.
                field->SetDstLength(16);
                field->SetDstType(type.name);
                // Types without decimals skip this and create the same column a second time, which
                // does no harm as the table's name differs.
                if (noDecimals && field->DstHasPrec())
                    field->SetDstPrec(0);
                const QString column = field->ColumnText();
                try {
                    RunIBStatement(run.structure.context(),
                                   QStringLiteral("create table T%1 (%2)").arg(++table).arg(column));
                } catch (const kito::Error& error) {
                    // Collected and not reported at once, so a single run shows each type the
                    // dialect refuses, together with the server's reason.
                    refused << column + QStringLiteral(": ") + QString::fromUtf8(error.what());
                }
            }
        QVERIFY2(refused.isEmpty(), qPrintable(refused.join(u'\n')));
        // A known starting point. In dialect 1 both choices are ignored and the field is still
        // INTEGER after each; in dialect 3 each choice is taken.
        field->SetDstType(QStringLiteral("INTEGER"));
        for (const QString& lacking : {QStringLiteral("BIGINT"), QStringLiteral("TIME")}) {
            field->SetDstType(lacking);
            QCOMPARE(field->GetDstType(), dialect == 1 ? QStringLiteral("INTEGER") : lacking);
        }
    }

    void mapsDBaseToAccess()
    {
        DBFSource source(m_folder.path());
        RecordingHost host;
        TConvertStructure structure(source, host);
        TConvertTable* table = structure.GetTable(0);
        // A dBase source cannot be converted into dBase. The refused attempt leaves the structure
        // usable: the next line prepares the same one for Access.
        QCOMPARE(ErrorOf([&] { structure.Prepare(DatabaseKind::DBase); }),
                 QStringLiteral("Could not prepare convertion due to invalid target"));
        structure.Prepare(DatabaseKind::Access);
        QStringList access;
        // Puts each field on one line as name, type, length, decimals and whether the type has a
        // length. That last value is a bool and prints as 1 or 0. Types without a length, such as
        // Date or Memo, show 0 for all three numbers.
        for (int i = 0; i < table->FieldCount(); ++i) {
            const TConvField* field = table->GetField(i);
            access << QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(field->ShownDstName(), field->GetDstType())
                          .arg(field->GetDstLength())
                          .arg(field->GetDstPrec())
                          .arg(field->DstHasLength());
        }
        QCOMPARE(access, (QStringList{QStringLiteral("ID Numeric 10 0 1"), QStringLiteral("PRICE Numeric 10 2 1"),
                                      QStringLiteral("BIG Numeric 20 2 1"), QStringLiteral("NAME Char 10 0 1"),
                                      QStringLiteral("SOLD Date 0 0 0"), QStringLiteral("OK Boolean 0 0 0"),
                                      QStringLiteral("NOTE Memo 0 0 0"), QStringLiteral("QTY Numeric 5 0 1")}));
        // The column text is Firebird's. With Access as the target it is refused just as it is
        // before any preparation.
        QCOMPARE(ErrorOf([&] { dynamic_cast<TDBFField*>(table->GetField(0))->ColumnText(); }),
                 QStringLiteral("Could not prepare convertion due to invalid target"));
    }

    void generatorsAndTriggers()
    {
        using model::Identifier;
        const auto name = [](const char* text) { return Identifier(QString::fromUtf8(text)); };
        const model::IdentifierOptions options = IBNameOptions(3);
        // The position also numbers the trigger: 0 adds nothing to the name, 1 in the next case
        // adds a 1. So several auto-increment fields of one table get triggers with different
        // names that run in a fixed order.
        QCOMPARE(IBTriggerStatement(name("T"), name("ID"), name("ID_GEN"), 0, options),
                 QStringLiteral("CREATE TRIGGER BEFORE_INSERT_T FOR T\nACTIVE BEFORE INSERT POSITION 0 AS BEGIN\n"
                                "new.ID= gen_id(ID_GEN, 1);\nEND"));
        QCOMPARE(IBTriggerStatement(name("T"), name("NR"), name("NO_GEN"), 1, options),
                 QStringLiteral("CREATE TRIGGER BEFORE_INSERT_T1 FOR T\nACTIVE BEFORE INSERT POSITION 1 AS BEGIN\n"
                                "new.NR= gen_id(NO_GEN, 1);\nEND"));
        // A name with lower-case letters needs quotes in dialect 3. The prefix goes inside them,
        // as the trigger's whole name is one identifier. The first 48 characters are just the part
        // up to the table's name.
        QCOMPARE(IBTriggerStatement(name("Mixed"), name("ID"), name("ID_GEN"), 0, options).left(48),
                 QStringLiteral("CREATE TRIGGER \"BEFORE_INSERT_Mixed\" FOR \"Mixed\""));
        QCOMPARE(IBGeneratorName(name("ID"), {}).name(), QStringLiteral("ID_GEN"));
        // The second argument lists the names already taken. The number is raised until the name
        // is free: with Id_GEN and Id_GEN1 both taken, the next case gives Id_GEN2.
        QCOMPARE(IBGeneratorName(name("ID"), {QStringLiteral("ID_GEN")}).name(), QStringLiteral("ID_GEN1"));
        QCOMPARE(IBGeneratorName(name("Id"), {QStringLiteral("Id_GEN"), QStringLiteral("Id_GEN1")}).name(),
                 QStringLiteral("Id_GEN2"));
    }

    void foreignKeyStatement()
    {
        // Two tables and a key of two columns, all in memory and without an attachment, as only
        // the text of the statement is wanted. Two columns show that both lists are written in the
        // key's order.
        memorysource::MemorySource source;
        source.tables = {{QStringLiteral("LINES"), {QStringLiteral("ORDER_ID"), QStringLiteral("LINE_NO")}},
                         {QStringLiteral("ORDERS"), {QStringLiteral("ID"), QStringLiteral("NR")}}};
        source.relations = {{QStringLiteral("FK_LINES"), QStringLiteral("LINES"),
                             {QStringLiteral("ORDER_ID"), QStringLiteral("LINE_NO")}, QStringLiteral("ORDERS"),
                             {QStringLiteral("ID"), QStringLiteral("NR")}}};
        RecordingHost host;
        TConvertStructure structure(source, host);
        structure.Prepare(DatabaseKind::InterBase);
        TConvRelation* relation = structure.GetRelation(0);
        QCOMPARE(relation->IBStatement(),
                 QStringLiteral("ALTER TABLE LINES ADD FOREIGN KEY (ORDER_ID, LINE_NO)\nREFERENCES ORDERS ( ID, NR)\n"
                                "ON DELETE NO ACTION\nON UPDATE NO ACTION"));
        // Replaces the NO ACTION that a relation starts with when its source names no rule.
        relation->OnDelete = RelationRule::Cascade;
        relation->OnUpdate = RelationRule::SetNull;
        QVERIFY(relation->IBStatement().endsWith(QStringLiteral("ON DELETE CASCADE\nON UPDATE SET NULL")));
        // Leaves two columns facing one. Execute has to notice this before it sends anything: this
        // structure has no database, and the error expected is the one about the counts.
        relation->ForeignFields.removeLast();
        QCOMPARE(ErrorOf([&] { relation->Execute(); }),
                 QStringLiteral("Amount of source and destination fields are not identical in relation FK_LINES"));
    }
    void convertsFolder()
    {
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        {
            // The scope ends the attachment before isql-fb opens the same file below, so the
            // extraction sees what the finished run left behind.
            fb::Attachment attachment = Attach(database);
            CustomerRun run(m_folder.path(), attachment);
            auto& [host, source, structure] = run;
            // A run without Prepare is refused before it touches the database, and the same
            // structure can be prepared and run afterwards.
            QCOMPARE(ErrorOf([&] { structure.ImportTables(); }), QStringLiteral("Could not import unprepared data."));
            TConvertTable* table = run.prepare(QStringLiteral("CUSTOMER"));
            // The descriptions are set after the preparation and before the run that writes them.
            // The second contains quotes, which have to be doubled in the statement and single
            // again in the catalogue.
            table->Description = QStringLiteral("Our customers");
            table->GetField(3)->SetDescription(QStringLiteral("Name as 'printed'"));
            RunAll(structure);
            QCOMPARE(structure.FailureCount(), 0);
            // The record marked deleted is counted as skipped and not as a failure; the counter
            // exists only on the dBase table class, hence the cast.
            QCOMPARE(static_cast<TDBFCTable*>(table)->DeletedSkipped(), 1);
            QVERIFY(host.log.contains(QStringLiteral("Importing table's data done")));
            QVERIFY(host.log.contains(QStringLiteral("Create description for CUSTOMER.NAME")));
            QVERIFY(!structure.transaction()->isActive());

            QCOMPARE(Rows(attachment, QStringLiteral("select count(*) from CUSTOMER")), QStringList{QStringLiteral("2")});
            // Sorted by ID from the top, so the Alpha row comes first. BIG has a scale of 2 and
            // shows 123456789012345.50 for the .5 written; NAME is a CHAR(10) and keeps its
            // blanks. The cast to date leaves out the time that SOLD has as a TIMESTAMP.
            QCOMPARE(Rows(attachment, QStringLiteral("select ID, PRICE, BIG, NAME, cast(SOLD as date), OK, NOTE, QTY "
                                                     "from CUSTOMER order by ID desc")),
                     (QStringList{QStringLiteral("9999999999|1234567.89|123456789012345.50|Alpha     |2024-02-29|T|"
                                                 "first memo\r\nsecond line|42"),
                                  QStringLiteral("-5|-0.50|0.00|Beta      |<null>|F|<null>|0")}));
            QCOMPARE(Rows(attachment, QStringLiteral("select RDB$DESCRIPTION from RDB$RELATIONS "
                                                     "where RDB$RELATION_NAME = 'CUSTOMER'")),
                     QStringList{QStringLiteral("Our customers")});
            QCOMPARE(Rows(attachment, QStringLiteral("select RDB$DESCRIPTION from RDB$RELATION_FIELDS "
                                                     "where RDB$RELATION_NAME = 'CUSTOMER' and RDB$FIELD_NAME = 'NAME'")),
                     QStringList{QStringLiteral("Name as 'printed'")});
        }
        QString extracted;
        QString error;
        // Extracts the database's definition with the server's own tool, which shows the types as
        // the catalogue holds them, apart from the column text that columnText checks. Its
        // spelling differs, for instance NUMERIC(10, 2) with a blank.
        QVERIFY2(testsupport::TempDatabase::runIsql({QStringLiteral("-x"), database.path()}, {}, &extracted, &error),
                 qPrintable(error));
        for (const char* column : {"ID BIGINT", "PRICE NUMERIC(10, 2)", "BIG NUMERIC(18, 2)", "NAME CHAR(10)",
                                   "SOLD TIMESTAMP", "OK CHAR(1)", "NOTE BLOB SUB_TYPE TEXT", "QTY INTEGER"})
            QVERIFY2(extracted.contains(QLatin1String(column)), column);
    }

    // dBase numbers reach exact columns digit for digit (no double in between); a name the
    // connection's character set cannot hold is refused with its text named and counted, the
    // run ends with that count, and no row is stored with letters missing.
    void exactNumbersAndUnheldCharacters_data()
    {
        QTest::addColumn<QString>("charset");
        QTest::addColumn<int>("refused");
        QTest::addColumn<QStringList>("rows");
        const QString plain = QStringLiteral("3|0.0001|Plain");
        QTest::newRow("WIN1251 holds no umlaut") << "WIN1251" << 2 << QStringList{plain};
        // The rows are read in the order of NAME, which puts Köln before Müller and Plain last.
        // -0.5 shows four decimals because the column's scale is 4.
        QTest::newRow("UTF8 holds all")
            << "UTF8" << 0
            << QStringList{QStringLiteral("-99999999999999999|-0.5000|Köln"),
                           QStringLiteral("123456789012345678|1234567890123.4567|Müller Straße"), plain};
    }
    void exactNumbersAndUnheldCharacters()
    {
        QFETCH(QString, charset);
        QFETCH(int, refused);
        QFETCH(QStringList, rows);
        QTemporaryDir folder;
        const QList<Field> fields = {{"ID", 'N', 18, 0}, {"AMOUNT", 'N', 18, 4}, {"NAME", 'C', 20, 0}};
        // One blank for a live record and then the widths of the three fields, 18, 18 and 20.
        const auto record = [](const QByteArray& id, const QByteArray& amount, const QByteArray& name) {
            return " " + id.rightJustified(18, ' ') + amount.rightJustified(18, ' ') + name.leftJustified(20, ' ');
        };
        // Code page mark 0x57: the names are WIN1252 bytes.
        const QByteArray table = dbffixture::Table(
            0x03, fields,
            {record("123456789012345678", "1234567890123.4567", "M\xfcller Stra\xdf" "e"),
             record("-99999999999999999", "-0.5", "K\xf6ln"), record("3", ".0001", "Plain")},
            {}, 0x57);
        QVERIFY(dbffixture::Write(folder.filePath(QStringLiteral("PEOPLE.DBF")), table));
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        // Attached by hand and not through Attach, since the connection's character set is what
        // this test varies: it decides which names can be sent at all.
        fb::Attachment attachment = fb::Attachment::attach(
            database.path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=") + charset});
        {
            DBFSource source(folder.path());
            ScriptedHost host;
            TConvertStructure structure(source, host, &attachment);
            structure.Prepare(DatabaseKind::InterBase);
            structure.GetTable(0)->SetDstName(QStringLiteral("PEOPLE"));
            QCOMPARE(structure.GetTable(0)->GetField(0)->GetDstType(), QStringLiteral("BIGINT"));
            RunAll(structure);
            QCOMPARE(structure.FailureCount(), refused);
            // The log has to show the refused text itself, with its letters intact, so that a user
            // can find the record; the final text has to give the number of refusals.
            if (refused > 0) {
                QVERIFY2(host.log.join(u'\n').contains(QStringLiteral("\"Müller Straße")), qPrintable(host.log.join(u'\n')));
                QVERIFY(host.log.join(u'\n').contains(QStringLiteral("\"Köln")));
                QVERIFY(structure.CompletionText().contains(QString::number(refused)));
            }
        }
        QCOMPARE(Rows(attachment, QStringLiteral("select ID, AMOUNT, trim(NAME) from PEOPLE order by NAME")), rows);
    }

    // Wide dBase numbers reach BIGINT and NUMERIC(18, s) digit for digit, numbers with an
    // exponent arrive as written, and a value the column cannot take refuses its record, named by
    // record number and field; the run then does not report success.
    void wideNumbersAndExponents()
    {
        QTemporaryDir folder;
        const QList<Field> fields = {{"WHOLE", 'N', 19, 0}, {"AMOUNT", 'N', 20, 4}, {"RATIO", 'F', 20, 4}};
        const auto record = [](const QByteArray& whole, const QByteArray& amount, const QByteArray& ratio) {
            return " " + whole.rightJustified(19, ' ') + amount.rightJustified(20, ' ') + ratio.rightJustified(20, ' ');
        };
        // Records 1 and 2 fit. Record 3 has nineteen nines, more than the 9223372036854775807 of a
        // BIGINT. Record 4 needs fifteen digits before the point where NUMERIC(18, 4) has
        // fourteen. Record 5 lies beyond the largest double, about 1.8e308, and record 6 is no
        // number at all.
        QVERIFY(dbffixture::Write(folder.filePath(QStringLiteral("NUMBERS.DBF")),
                                  dbffixture::Table(0x03, fields,
                                                    {record("-999999999999999999", "99999999999999.9999", "1e5"),
                                                     record("999999999999999999", "-0.0001", "1e-307"),
                                                     record("9999999999999999999", "1", "2.5"),
                                                     record("4", "999999999999999.9999", "1"),
                                                     record("5", "0", "1e+309"),
                                                     record("6", "0", "12-3")})));
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        {
            fb::Attachment attachment = Attach(database);
            {
                CustomerRun run(folder.path(), attachment);
                auto& [host, source, structure] = run;
                run.prepare(QStringLiteral("NUMBERS"));
                RunAll(structure);
                const QString log = host.log.join(u'\n');
                QCOMPARE(structure.FailureCount(), 4);
                QCOMPARE(host.levels.count(5), 4);
                // Each pair is a refused record and the field that must be named for it.
                for (const auto& [number, field] : {std::pair{3, "WHOLE"}, {4, "AMOUNT"}, {5, "RATIO"}, {6, "RATIO"}}) {
                    const QString refused = QStringLiteral("Record %1 of NUMBERS.DBF was refused: ").arg(number);
                    const qsizetype at = log.indexOf(refused);
                    QVERIFY2(at >= 0, qPrintable(log));
                    // Looks for the field only up to the end of that log line; otherwise the name
                    // in a later refusal would satisfy the check for this one.
                    QVERIFY2(log.mid(at, log.indexOf(u'\n', at) - at).contains(QLatin1String(field)), qPrintable(log));
                }
                QVERIFY(structure.CompletionText() != QStringLiteral("Conversion successfully completed!"));
            }
            QCOMPARE(Rows(attachment, QStringLiteral("select WHOLE, AMOUNT, RATIO from NUMBERS order by WHOLE")),
                     (QStringList{QStringLiteral("-999999999999999999|99999999999999.9999|1e+05"),
                                  QStringLiteral("999999999999999999|-0.0001|1e-307")}));
        }
        QString extracted;
        QString error;
        QVERIFY2(testsupport::TempDatabase::runIsql({QStringLiteral("-x"), database.path()}, {}, &extracted, &error),
                 qPrintable(error));
        for (const char* column : {"WHOLE BIGINT", "AMOUNT NUMERIC(18, 4)", "RATIO DOUBLE PRECISION"})
            QVERIFY2(extracted.contains(QLatin1String(column)), column);
    }


    // The 64-bit extremes in a field with decimals need more digits than NUMERIC(18, 4) holds:
    // their records are refused, the smallest too (its decimals would leave no 64-bit number,
    // none of them 0), while the 18 digits of the column arrive digit for digit.
    void int64ExtremesInAScaledColumn()
    {
        QTemporaryDir folder;
        const auto record = [](const QByteArray& number, const QByteArray& amount) {
            return " " + number.rightJustified(2, ' ') + amount.rightJustified(20, ' ');
        };
        // The first amount fills its twenty bytes completely. The column stores an amount
        // multiplied by 10000, which 9223372036854775807 cannot take in 64 bits, while
        // 99999999999999.9999 becomes 999999999999999999, eighteen digits, and fits.
        QVERIFY(dbffixture::Write(folder.filePath(QStringLiteral("EXTREMES.DBF")),
                                  dbffixture::Table(0x03, {{"NR", 'N', 2, 0}, {"AMOUNT", 'N', 20, 4}},
                                                    {record("1", "-9223372036854775808"), record("2", "9223372036854775807"),
                                                     record("3", "-99999999999999.9999"), record("4", "99999999999999.9999")})));
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        {
            fb::Attachment attachment = Attach(database);
            CustomerRun run(folder.path(), attachment);
            auto& [host, source, structure] = run;
            QCOMPARE(run.prepare(QStringLiteral("EXTREMES"))->GetField(1)->GetDstType(), QStringLiteral("NUMERIC"));
            RunAll(structure);
            const QString log = host.log.join(u'\n');
            QCOMPARE(structure.FailureCount(), 2);
            for (int number : {1, 2})
                QVERIFY2(log.contains(QStringLiteral("Record %1 of EXTREMES.DBF was refused: ").arg(number)), qPrintable(log));
        }
        QString error;
        // Read through isql-fb after the attachment has ended, so the digits shown do not pass
        // through the code that wrote them.
        const QStringList rows = peerreaders::IsqlRows(
            database.path(), QStringLiteral("select NR || '|' || AMOUNT from EXTREMES order by NR"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(rows, (QStringList{QStringLiteral("3|-99999999999999.9999"), QStringLiteral("4|99999999999999.9999")}));
    }

    // A negative zero in a dBase float field stays negative in its DOUBLE PRECISION column, as
    // dbfread reads it; a positive one stays positive.
    void negativeZeroKeepsItsSign()
    {
        QTemporaryDir folder;
        // The forms differ in their decimals, and one is positive, so a conversion that made each
        // zero negative would fail as well.
        const QList<QByteArray> zeros = {"-0.0", "-0.0000", "0.0", "-0"};
        QList<QByteArray> records;
        for (int i = 0; i < zeros.size(); ++i)
            records << " " + QByteArray::number(i + 1) + zeros.at(i).rightJustified(20, ' ');
        const QString file = folder.filePath(QStringLiteral("ZEROS.DBF"));
        QVERIFY(dbffixture::Write(file, dbffixture::Table(0x03, {{"NR", 'N', 1, 0}, {"RATIO", 'F', 20, 4}}, records)));
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        {
            fb::Attachment attachment = Attach(database);
            CustomerRun run(folder.path(), attachment);
            auto& [host, source, structure] = run;
            // An F field becomes a double, the type that can hold a negative zero; an exact
            // NUMERIC has only one zero.
            QCOMPARE(run.prepare(QStringLiteral("ZEROS"))->GetField(1)->GetDstType(), QStringLiteral("DOUBLE PRECISION"));
            RunAll(structure);
            QVERIFY2(structure.FailureCount() == 0, qPrintable(host.log.join(u'\n')));
        }
        QString error;
        const QStringList rows = peerreaders::IsqlRows(
            database.path(), QStringLiteral("select RATIO from ZEROS order by NR"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(rows.size(), zeros.size());
        for (int i = 0; i < zeros.size(); ++i) {
            bool number = false;
            const double stored = rows.at(i).trimmed().toDouble(&number);
            // Negative and positive zero compare as equal, so this only proves that the value is a
            // zero. The sign has to be asked for separately with signbit.
            QVERIFY2(number && stored == 0, qPrintable(rows.at(i)));
            QVERIFY2(std::signbit(stored) == zeros.at(i).startsWith('-'), qPrintable(rows.at(i) + u' ' + QString::fromLatin1(zeros.at(i))));
        }
    }

    // Every value of a hand-made dBase table arrives as dbfread reads it, seen through isql-fb,
    // or its record is refused by number and field: more decimals than the column keeps, digits
    // a dialect-1 double cannot keep, a letter the target's set lacks, a logical or date that is
    // none; the code page the header marks decodes the text; unset fields arrive as NULL.
    void valuesArriveAsTheSourceHoldsThem_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("charset");
        QTest::addColumn<int>("mark");
        QTest::addColumn<QString>("sourceCharset");
        QTest::addColumn<QList<QByteArray>>("records");
        QTest::addColumn<QList<QByteArray>>("memos");
        // Each entry is a record number and a field name with a blank between them, and the test
        // takes the two apart again. Their number is also the number of failures expected.
        QTest::addColumn<QStringList>("refused");
        // Above 0: WIDE is made NUMERIC(15, wideScale) in the wizard instead of the proposal.
        QTest::addColumn<int>("wideScale");
        // AMOUNT keeps two decimals and WHOLE none. A value with more is refused and not rounded:
        // 1.005 would need a third decimal. Zeros at the end do not count, so 1.50 and -2.00 pass.
        // The last record holds values near the limits of its fields.
        QTest::newRow("more decimals than the scale")
            << 3 << "UTF8" << 0x03 << "WIN1252"
            << NumsRecords({{.amount = "1.23456"}, {.amount = "1.005"}, {.amount = "-1.235"}, {.whole = "1.5"},
                            {.whole = "-0.4"}, {.whole = "-2.5"}, {.amount = "1.50", .whole = "-2.00"},
                            {.amount = "-9999.99", .whole = "999999", .wide = "99999999999999.9999",
                             .big = "999999999999"}})
            << QList<QByteArray>() << QStringList{"1 AMOUNT", "2 AMOUNT", "3 AMOUNT", "4 WHOLE", "5 WHOLE", "6 WHOLE"} << 0;
        // An exponent lets a narrow field hold a large number. WHOLE is a 32-bit INTEGER: 9e9 and
        // -22e8 are outside it, -21e8 is inside. AMOUNT is stored multiplied by 100, also in 32
        // bits: 3e7 would be 3000000000, above 2147483647, while 2147e4 gives 2147000000 and fits.
        QTest::newRow("wider than the column keeps")
            << 3 << "UTF8" << 0x03 << "WIN1252"
            << NumsRecords({{.whole = "9e9"}, {.amount = "3e7"}, {.amount = "2147e4", .whole = "-21e8"},
                            {.whole = "-22e8"}})
            << QList<QByteArray>() << QStringList{"1 WHOLE", "2 AMOUNT", "4 WHOLE"} << 0;
        // Wide numbers become doubles in dialect 1, and a double is sure to keep only 15 digits.
        // 99999999999999.9999 has 18 and 1234567890123456.7 has 17, so both are refused;
        // 12345678901.2345 has exactly 15 and passes.
        QTest::newRow("dialect 1 keeps 15 digits")
            << 1 << "UTF8" << 0x03 << "WIN1252"
            << NumsRecords({{.wide = "99999999999999.9999"}, {.big = "1234567890"}, {.wide = "123456789012.5"},
                            {.big = "-99999999999"}, {.wide = "-0.0001"}, {.wide = "1234567890123456.7"},
                            {.amount = "99999.99", .whole = "-99999", .wide = "12345678901.2345"}})
            << QList<QByteArray>() << QStringList{"1 WIDE", "6 WIDE"} << 0;
        // The note values are memo block numbers: the first text of the memo list is block 1, the
        // second block 2.
        QTest::newRow("DOS 437 into UTF8")
            << 3 << "UTF8" << 0x01 << "DOS437"
            << NumsRecords({{.note = "1", .name = "\x8E\x94\x81\xAB \x80\x90 \xB0\xB1\xB2"}, {.note = "2"}})
            << QList<QByteArray>{"Gr\x81\xE1e", "x"} << QStringList() << 0;
        QTest::newRow("DOS 437 micro sign and controls")
            << 3 << "UTF8" << 0x01 << "DOS437"
            << NumsRecords({{.note = "1", .name = "\xE6g \x7F\x1A\x1C"}}) << QList<QByteArray>{"x"} << QStringList() << 0;
        QTest::newRow("DOS 852 not sign")
            << 3 << "UTF8" << 0x1F << "DOS852"
            << NumsRecords({{.name = "\xAA"}}) << QList<QByteArray>() << QStringList() << 0;
        // Only the first record is refused, as its letters are missing in WIN1251. The byte above
        // ASCII in the second stands for a character that WIN1251 has too, which shows that the
        // check is made for each character and not for each byte above 127.
        QTest::newRow("DOS 850 into a dialect 1 WIN1251 database")
            << 1 << "WIN1251" << 0x02 << "DOS850"
            << NumsRecords({{.name = "\x8E\x94"}, {.name = "Plain \xF8"}}) << QList<QByteArray>()
            << QStringList{"1 NAME"} << 0;
        // Small and capital letters are both taken for a logical value, and the question mark and
        // the blank are its unset forms. X is neither. 20231301 names a thirteenth month and is
        // refused, while a date of blanks or of zeros is not an error.
        QTest::newRow("logical and date forms into NONE")
            << 3 << "NONE" << 0x01 << "DOS437"
            << NumsRecords({{.flag = "t"}, {.flag = "Y"}, {.flag = "y"}, {.flag = "f"}, {.flag = "N"}, {.flag = "n"},
                            {.flag = "?"}, {.flag = " "}, {.flag = "X"}, {.day = "20231301"}, {.day = "        "},
                            {.day = "00000000"}, {.day = "19991231"}})
            << QList<QByteArray>() << QStringList{"9 FLAG", "10 BORN"} << 0;
        // The first record leaves its four numbers and its memo blank, and none of these may be
        // refused or turn into 0. The database keeps bytes, so the text has to arrive in the code
        // page of the file.
        QTest::newRow("unset numbers and memos into dialect 1 NONE")
            << 1 << "NONE" << 0x65 << "DOS866"
            << NumsRecords({{.amount = "", .whole = "", .wide = "", .big = "", .note = "", .name = "\x8C\xA8\xE0"},
                            {.note = "1"}})
            << QList<QByteArray>{"\x8F\xA8\xE0\xAE\xA3"} << QStringList() << 0;
        // The 2 at the end makes WIDE a NUMERIC(15, 2). 1.23456 has too many decimals for it;
        // 1234567890123.25 uses all fifteen digits and is kept.
        QTest::newRow("NUMERIC chosen in a dialect 1 database")
            << 1 << "UTF8" << 0x03 << "WIN1252"
            << NumsRecords({{.wide = "1.23456"}, {.wide = "1234567890123.25"}, {.wide = "-0.01"}})
            << QList<QByteArray>() << QStringList{"1 WIDE"} << 2;
    }
    void valuesArriveAsTheSourceHoldsThem()
    {
        QFETCH(int, dialect);
        QFETCH(QString, charset);
        QFETCH(int, mark);
        QFETCH(QString, sourceCharset);
        QFETCH(QList<QByteArray>, records);
        QFETCH(QList<QByteArray>, memos);
        QFETCH(QStringList, refused);
        QFETCH(int, wideScale);
        QTemporaryDir folder;
        const QString table = folder.filePath(QStringLiteral("NUMS.DBF"));
        // The mark goes into the header as the file's code page. The memo file is written even
        // when a row has no memos, because the table's type says that there is one.
        QVERIFY(dbffixture::Write(table, dbffixture::Table(0x83, NumsFields, records, {}, quint8(mark))));
        QVERIFY(dbffixture::Write(folder.filePath(QStringLiteral("NUMS.DBT")), dbffixture::DBaseIIIMemo(memos)));
        // The same file as an independent reader sees it. It is read before the conversion, so
        // without that reader the test is skipped before a database is made.
        const std::optional<QJsonArray> source = peerreaders::DbfreadRecords(table);
        if (!source)
            QSKIP("python3-dbfread is not installed");
        QCOMPARE(source->size(), records.size());
        testsupport::TempDatabase database({}, charset, 8192, dialect);
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        {
            fb::Attachment attachment = fb::Attachment::attach(
                database.path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=") + charset});
            CustomerRun run(folder.path(), attachment);
            auto& [host, dbfSource, structure] = run;
            // Field 3 is WIDE. For the rows that choose a type, length and decimals are set before
            // the type itself, in the order used for QTY in typeChoiceAndStatements.
            TConvField* wide = run.prepare(QStringLiteral("NUMS"))->GetField(3);
            if (wideScale > 0) {
                wide->SetDstLength(15);
                wide->SetDstPrec(wideScale);
                wide->SetDstType(QStringLiteral("NUMERIC"));
            }
            QCOMPARE(ErrorOf([&] { RunAll(structure); }), QStringLiteral("(no error)"));
            const QString log = host.log.join(u'\n');
            // The number of failures must match exactly; the loop below only looks for the
            // expected ones and would not notice one too many.
            QVERIFY2(structure.FailureCount() == refused.size(), qPrintable(log));
            for (const QString& refusal : refused) {
                const QString number = refusal.section(u' ', 0, 0);
                const QString prefix = QStringLiteral("Record %1 of NUMS.DBF was refused: ").arg(number);
                const qsizetype at = log.indexOf(prefix);
                // The field's name has to stand behind the start of the message about its record,
                // so a mention earlier in the log does not count.
                QVERIFY2(at >= 0 && log.indexOf(refusal.section(u' ', 1), at) > at, qPrintable(log));
            }
        }
        QString error;
        // The flag is true only for a NONE database, where the query itself has to say which
        // character set the bytes are in.
        const QStringList target =
            peerreaders::IsqlRows(database.path(), NumsQuery(sourceCharset, charset == QLatin1String("NONE")), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList expected;
        for (const QJsonValue& record : *source) {
            const QJsonObject values = record.toObject();
            const QString number = values.value(QStringLiteral("NR")).toString();
            // Compares the whole number in front of the blank, so record 1 is not taken for record
            // 10.
            const bool isRefused = std::any_of(refused.cbegin(), refused.cend(), [&](const QString& refusal) {
                return refusal.section(u' ', 0, 0) == number;
            });
            QStringList fields;
            bool invalid = false;
            for (const Field& field : NumsFields) {
                const QJsonValue value = values.value(QString::fromLatin1(field.name));
                // The reader marks a value it could not interpret with this text instead of
                // failing for the whole file.
                invalid = invalid || value.toString() == QLatin1String("<invalid>");
                fields << PeerText(value, QString::fromLatin1(field.name));
            }
            // Where dbfread refuses a value, so does the conversion.
            QVERIFY2(!invalid || isRefused, qPrintable(number));
            if (!isRefused)
                expected << fields.join(u'|');
        }
        QStringList arrived;
        // Brings the rows from the server to the form PeerText gives the other side: the date to
        // ten characters and the numbers through PlainDecimal. The columns are found by splitting
        // at the bar, so no test text may contain one.
        for (const QString& row : target) {
            QStringList fields = row.split(u'|');
            for (int i = 0; i < fields.size() && i < int(NumsFields.size()); ++i) {
                const QByteArray name = NumsFields.at(i).name;
                if (name == "BORN")
                    fields[i] = fields[i].left(10);
                else if (name != "NOTE" && name != "NAME" && name != "FLAG")
                    fields[i] = peerreaders::PlainDecimal(fields[i]);
            }
            arrived << fields.join(u'|');
        }
        QCOMPARE(arrived, expected);
    }

    // A file marked with a code page that is no dBase or FoxPro code page, or one that cannot be
    // read here, refuses the run before anything is written, while it holds text; left out of
    // the conversion, the others convert.
    void unreadableCodePageStopsTheRunFirst()
    {
        QTemporaryDir folder;
        // One blank for a live record and five bytes for the field.
        const QByteArray text = " Text ";
        QVERIFY(dbffixture::Write(folder.filePath(QStringLiteral("MAC.DBF")),
                                  dbffixture::Table(0x03, {{"NAME", 'C', 5, 0}}, {text}, {}, 0x96)));
        QVERIFY(dbffixture::Write(folder.filePath(QStringLiteral("ODD.DBF")),
                                  dbffixture::Table(0x03, {{"NAME", 'C', 5, 0}}, {text}, {}, 0x42)));
        // Has the same unknown mark as ODD.DBF but only a number field. With no text to decode the
        // mark does not matter, and the file must not appear in the message.
        QVERIFY(dbffixture::Write(folder.filePath(QStringLiteral("PLAIN.DBF")),
                                  dbffixture::Table(0x03, {{"ID", 'N', 5, 0}}, {"     7"}, {}, 0x42)));
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment attachment = Attach(database);
        DBFSource source(folder.path());
        ScriptedHost host;
        TConvertStructure structure(source, host, &attachment);
        structure.Prepare(DatabaseKind::InterBase);
        // One error names both files, so the user learns of each problem in a single attempt and
        // not one after the other.
        QCOMPARE(ErrorOf([&] { structure.ImportTables(); }),
                 QStringLiteral("The file MAC.DBF is written in the code page Russian Macintosh (mark 0x96), which Firebird "
                                "has no character set for: its text cannot be read. Leave the table out of the "
                                "conversion.\n"
                                "The file ODD.DBF names the code page mark 0x42, which no dBase or FoxPro code page has: "
                                "its text cannot be read. Leave the table out of the conversion."));
        const QString tables = QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where RDB$SYSTEM_FLAG = 0");
        // No table at all, not even PLAIN: the check runs over all tables before the first is
        // created.
        QCOMPARE(Rows(attachment, tables), QStringList());
        // Tables 0 and 1 are MAC.DBF and ODD.DBF. Leaving them out is the way the message
        // suggests, and the same structure then runs without a new preparation.
        structure.GetTable(0)->SetConvert(false);
        structure.GetTable(1)->SetConvert(false);
        RunAll(structure);
        QCOMPARE(Rows(attachment, tables), QStringList{QStringLiteral("PLAIN")});
    }

    // Field names are read in the code page the file names, as the values are, so a target
    // in that character set takes them.
    void fieldNamesInTheFilesCodePage_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QByteArray>("storedName");
        QTest::addColumn<QByteArray>("storedValue");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // For this row the file and the connection share one character set. The second row is
        // written in another code page, so its name and its value have to be translated on the way
        // to WIN1251, and bytes passed on unchanged would be other letters.
        QTest::newRow("cp1251") << 0xC9 << QByteArray("\xD6\xC5\xCD\xC0") << QByteArray("\xCC\xE8\xF0")
                                << QStringLiteral("ЦЕНА") << QStringLiteral("Мир");
        QTest::newRow("cp866") << 0x65 << QByteArray("\x88\x8C\x9F") << QByteArray("\x8C\xA8\xE0")
                               << QStringLiteral("ИМЯ") << QStringLiteral("Мир");
    }
    void fieldNamesInTheFilesCodePage()
    {
        QFETCH(int, codePage);
        QFETCH(QByteArray, storedName);
        QFETCH(QByteArray, storedValue);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QTemporaryDir folder;
        const QList<Field> fields = {{storedName, 'C', 10, 0}};
        QVERIFY(dbffixture::Write(folder.filePath(QStringLiteral("GOODS.DBF")),
                                  dbffixture::Table(0x03, fields, {" " + storedValue.leftJustified(10, ' ')}, {},
                                                    quint8(codePage))));
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment attachment = fb::Attachment::attach(
            database.path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=WIN1251")});
        {
            CustomerRun run(folder.path(), attachment);
            auto& [host, source, structure] = run;
            run.prepare(QStringLiteral("GOODS"));
            // The name is already decoded when the source is read, before anything is written, so
            // the wizard can show it.
            QCOMPARE(structure.GetTable(0)->GetField(0)->GetSrcName(), name);
            RunAll(structure);
            QVERIFY2(structure.FailureCount() == 0, qPrintable(host.log.join(u'\n')));
        }
        QCOMPARE(Rows(attachment, QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS "
                                                 "where RDB$RELATION_NAME = 'GOODS'")),
                 QStringList{name});
        // The name needs quotes in the query, because a plain Firebird name consists of ASCII
        // letters, digits and a few signs.
        QCOMPARE(Rows(attachment, QStringLiteral("select trim(\"%1\") from GOODS").arg(name)), QStringList{value});
    }

    // A file whose header names no code page, read with NONE in the Char set box, holds bytes
    // of no known characters: they arrive as they are, in a NONE database as in a WIN1251 one
    // (where every byte is a letter), and a UTF8 database refuses by record those that are no
    // UTF-8, instead of storing what another code page would make of them.
    void textWithoutACodePage_data()
    {
        QTest::addColumn<QString>("charset");
        QTest::addColumn<QStringList>("refused");
        QTest::newRow("NONE") << "NONE" << QStringList();
        // Only the first and the last text are no valid UTF-8. The second is, and ASCII is valid
        // in any case, so these two arrive.
        QTest::newRow("UTF8") << "UTF8" << QStringList{"1", "4"};
        QTest::newRow("WIN1251") << "WIN1251" << QStringList();
    }
    void textWithoutACodePage()
    {
        QFETCH(QString, charset);
        QFETCH(QStringList, refused);
        QTemporaryDir folder;
        const QList<Field> fields = {{"NR", 'N', 2, 0}, {"NAME", 'C', 8, 0}, {"NOTE", 'M', 10, 0}};
        // cp1251, UTF-8, ASCII, and bytes of neither.
        const QList<QByteArray> texts = {"\xD9\xF3\xEA\xE0", "\xD0\xA9\xD1\x83", "Plain", "\xFF\x80"};
        // Each record holds the same bytes twice, in a character field and in the memo block with
        // the record's number. Both ways of reading text are tested at once.
        QList<QByteArray> records;
        for (int i = 0; i < texts.size(); ++i)
            records << " " + QByteArray::number(i + 1).rightJustified(2, ' ') + texts.at(i).leftJustified(8, ' ')
                           + QByteArray::number(i + 1).rightJustified(10, ' ');
        QVERIFY(dbffixture::Write(folder.filePath(QStringLiteral("RAW.DBF")), dbffixture::Table(0x83, fields, records)));
        QVERIFY(dbffixture::Write(folder.filePath(QStringLiteral("RAW.DBT")), dbffixture::DBaseIIIMemo(texts)));
        testsupport::TempDatabase database({}, charset);
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        {
            fb::Attachment attachment = fb::Attachment::attach(
                database.path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=") + charset});
            // NONE as the source's default set is what makes the text count as bytes; the run's
            // usual WIN1251 would decode it.
            CustomerRun run(folder.path(), attachment, QStringLiteral("NONE"));
            auto& [host, source, structure] = run;
            run.prepare(QStringLiteral("RAW"));
            QCOMPARE(ErrorOf([&] { RunAll(structure); }), QStringLiteral("(no error)"));
            const QString log = host.log.join(u'\n');
            QVERIFY2(structure.FailureCount() == refused.size(), qPrintable(log));
            // Both fields of such a record hold the bad bytes, but one message is expected for
            // each record, for NAME, which comes first.
            for (const QString& number : refused)
                QVERIFY2(log.contains(QStringLiteral("Record %1 of RAW.DBF was refused: Field NAME: ").arg(number)),
                         qPrintable(log));
        }
        // Each row's bytes through isql-fb, which shows OCTETS as hexadecimal digits.
        QString error;
        // Everything is cast to OCTETS so that no character set changes the bytes on their way
        // out, the separator too: x'7C' is the bar. NAME loses the blanks that fill a CHAR column,
        // and NOTE has none.
        const QStringList target = peerreaders::IsqlRows(
            database.path(),
            QStringLiteral("select cast(NR as varchar(2) character set octets) || x'7C' || cast(trim(trailing from NAME) "
                           "as varchar(32) character set octets) || x'7C' || cast(NOTE as varchar(32) character set octets) "
                           "from RAW order by NR"),
            &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QList<QByteArray> arrived;
        for (const QString& row : target)
            arrived << QByteArray::fromHex(row.toLatin1());
        QList<QByteArray> expected;
        for (int i = 0; i < texts.size(); ++i)
            if (!refused.contains(QString::number(i + 1)))
                expected << QByteArray::number(i + 1) + '|' + texts.at(i) + '|' + texts.at(i);
        QCOMPARE(arrived, expected);
    }

    // A NUL inside a character field is part of its text, as dbfread reads it: the bytes after it
    // arrive too, and only the padding after the text (NULs and blanks) goes.
    void characterFieldKeepsBytesAfterANul()
    {
        QTemporaryDir folder;
        const QList<Field> fields = {{"NR", 'N', 2, 0}, {"NAME", 'C', 6, 0}};
        // The lengths are given because the texts contain NUL bytes, and without a length the
        // constructor would stop at the first one. Each text is already six bytes wide, so the
        // records below need no padding.
        const QList<QByteArray> texts = {QByteArray("a\0b   ", 6), QByteArray("ab\0\0\0\0", 6), QByteArray("\0abc  ", 6),
                                         QByteArray("a\0 b\0 ", 6), QByteArray("plain ", 6)};
        QList<QByteArray> records;
        for (int i = 0; i < texts.size(); ++i)
            records << " " + QByteArray::number(i + 1).rightJustified(2, ' ') + texts.at(i);
        const QString table = folder.filePath(QStringLiteral("NULS.DBF"));
        QVERIFY(dbffixture::Write(table, dbffixture::Table(0x03, fields, records)));
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        {
            fb::Attachment attachment = Attach(database);
            CustomerRun run(folder.path(), attachment);
            auto& [host, source, structure] = run;
            run.prepare(QStringLiteral("NULS"));
            RunAll(structure);
            QCOMPARE(structure.FailureCount(), 0);
        }
        QString error;
        const QStringList target = peerreaders::IsqlRows(
            database.path(),
            QStringLiteral("select cast(trim(trailing from NAME) as varchar(32) character set octets) from NULS order by NR"),
            &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QList<QByteArray> arrived;
        for (const QString& row : target)
            arrived << QByteArray::fromHex(row.toLatin1());
        // In the fourth text the NUL and the blank after the a stay, since a letter follows them,
        // while the same two bytes at the end go. In the third, a NUL at the very start does not
        // make the text empty.
        const QList<QByteArray> expected = {QByteArray("a\0b", 3), QByteArray("ab"), QByteArray("\0abc", 4),
                                            QByteArray("a\0 b", 4), QByteArray("plain")};
        QCOMPARE(arrived, expected);
        // The file's header names no code page, so the reader is told one. This comparison comes
        // last: without dbfread the test is marked as skipped, but the checks above have been made
        // by then.
        const std::optional<QJsonArray> peer = peerreaders::DbfreadRecords(table, QStringLiteral("cp1251"));
        if (!peer)
            QSKIP("python3-dbfread is not installed");
        QList<QByteArray> read;
        for (const QJsonValue& record : *peer)
            read << record.toObject().value(QStringLiteral("NAME")).toString().toLatin1();
        QCOMPARE(read, expected);
    }


    // A Visual FoxPro table keeps a double in the eight bytes of a B field: each arrives as the
    // double dbfread reads, into a new dialect-3 table and into an existing dialect-1 one, and no
    // record is refused or left NULL.
    void visualFoxProDoublesArrive_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("existing");
        QTest::newRow("new dialect 3 table") << 3 << QString();
        // The script runs when the database is created, so the run meets a finished table and has
        // to insert into its columns instead of choosing them.
        QTest::newRow("existing dialect 1 table")
            << 1 << QStringLiteral("create table VFP (NR integer, DB double precision);\ncommit;\n");
    }
    void visualFoxProDoublesArrive()
    {
        QFETCH(int, dialect);
        QFETCH(QString, existing);
        // Covers the edges of a double: a negative zero, a value near the top of the range, one
        // that has no exact binary form, and the smallest number there is, with a minus sign.
        const QList<double> values = {1.0, 2.5, -0.0, 1e308, 123.456, -4.9406564584124654e-324};
        QList<QByteArray> records;
        for (int i = 0; i < values.size(); ++i) {
            QByteArray bytes(8, '\0');
            // The field holds the number's eight bytes in little-endian order and not its text;
            // the conversion makes the file the same on any machine.
            qToLittleEndian<double>(values.at(i), bytes.data());
            records << " " + QByteArray::number(i + 1).rightJustified(2, ' ') + bytes;
        }
        QTemporaryDir folder;
        const QString table = folder.filePath(QStringLiteral("VFP.DBF"));
        // Visual FoxPro keeps 263 bytes for the database container's name after the descriptors.
        QVERIFY(dbffixture::Write(table, dbffixture::Table(0x30, {{"NR", 'N', 2, 0}, {"DB", 'B', 8, 0}}, records,
                                                           QByteArray(263, '\0'), 0x03)));
        // dbfread looks for a memo file wherever a B field stands.
        QVERIFY(dbffixture::Write(folder.filePath(QStringLiteral("VFP.FPT")), dbffixture::FoxProMemo(64, {})));
        testsupport::TempDatabase database(existing, QStringLiteral("UTF8"), 8192, dialect);
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        {
            fb::Attachment attachment = Attach(database);
            CustomerRun run(folder.path(), attachment);
            auto& [host, source, structure] = run;
            // Only matters for the row with an existing table: the records are added to it.
            // Without a collision the answer is not asked for.
            host.collision = CollisionAnswer::Ignore;
            TConvertTable* converted = run.prepare(QStringLiteral("VFP"));
            QCOMPARE(converted->GetField(1)->GetSrcType(), QStringLiteral("DOUBLE"));
            QCOMPARE(converted->GetField(1)->GetDstType(), QStringLiteral("DOUBLE PRECISION"));
            RunAll(structure);
            QVERIFY2(structure.FailureCount() == 0, qPrintable(host.log.join(u'\n')));
            QCOMPARE(structure.CompletionText(), QStringLiteral("Conversion successfully completed!"));
        }
        QString error;
        const QStringList target = peerreaders::IsqlRows(
            database.path(), QStringLiteral("select NR || '|' || coalesce(cast(DB as varchar(40)), '<null>') from VFP order by NR"),
            &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(target.size(), values.size());
        const std::optional<QJsonArray> peer = peerreaders::DbfreadRecords(table);
        if (!peer)
            QSKIP("python3-dbfread is not installed");
        QCOMPARE(peer->size(), values.size());
        for (int i = 0; i < values.size(); ++i) {
            const QJsonValue read = peer->at(i).toObject().value(QStringLiteral("DB"));
            QVERIFY2(read.isDouble(), qPrintable(QString::number(i + 1)));
            bool number = false;
            const double stored = target.at(i).section(u'|', 1).toDouble(&number);
            QVERIFY2(number, qPrintable(target.at(i)));
            // isql-fb shows 16 digits: the stored double is the one dbfread read, to those digits.
            QCOMPARE(QString::number(stored, 'g', 15), QString::number(read.toDouble(), 'g', 15));
            // The sign is compared by itself for the sake of -0.0, which the check of the digits
            // need not tell from 0.
            QCOMPARE(std::signbit(stored), std::signbit(read.toDouble()));
        }
    }

    // A file that ends before the records its header counts: the records it holds are copied,
    // and the run names the shortfall instead of reporting success.
    void fileShorterThanItsHeader()
    {
        QTemporaryDir folder;
        const QList<Field> fields = {{"ID", 'N', 5, 0}};
        QList<QByteArray> records;
        for (int i = 1; i <= 57; ++i)
            records << " " + QByteArray::number(i).rightJustified(5, ' ');
        // After 57 whole records two more bytes follow, the start of a 58th that breaks off. Such
        // a piece must not be taken as a record.
        QByteArray table = dbffixture::Table(0x03, fields, records) + " 5";
        // The number of records stands in the header at offset 4, as four bytes in little-endian
        // order. It is set to 1000 after the table was built with its true count.
        qToLittleEndian<quint32>(1000, table.data() + 4);
        QVERIFY(dbffixture::Write(folder.filePath(QStringLiteral("SHORT.DBF")), table));
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment attachment = Attach(database);
        {
            CustomerRun run(folder.path(), attachment);
            auto& [host, source, structure] = run;
            run.prepare(QStringLiteral("SHORT"));
            RunAll(structure);
            // The shortfall counts as one failure, not as one for each of the 943 missing records.
            QCOMPARE(structure.FailureCount(), 1);
            QCOMPARE(host.levels.count(5), 1);
            // The first entry of level 5 in levels gives the position of its text in the log.
            QCOMPARE(host.log.at(host.levels.indexOf(5)),
                     QStringLiteral("The file SHORT.DBF is shorter than its header: the header counts 1000 records, "
                                    "57 were read"));
            QVERIFY(structure.CompletionText() != QStringLiteral("Conversion successfully completed!"));
        }
        // The count and the highest ID together show that the records that are there arrived
        // completely.
        QCOMPARE(Rows(attachment, QStringLiteral("select count(*), max(ID) from SHORT")),
                 QStringList{QStringLiteral("57|57")});
    }

    void existingTable_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("rows");
        // The old row is gone, since the table was dropped and made again.
        QTest::newRow("Delete") << int(CollisionAnswer::Delete) << QStringLiteral("(no error)")
                                << QStringList{QStringLiteral("9999999999|Alpha     "), QStringLiteral("-5|Beta      ")};
        // The old row stays beside the new ones. NAME is a varchar(20) in this table, yet the
        // names keep their blanks up to ten characters: they are sent at the width of the dBase
        // field.
        QTest::newRow("Ignore adds to the existing columns")
            << int(CollisionAnswer::Ignore) << QStringLiteral("(no error)")
            << QStringList{QStringLiteral("9999999999|Alpha     "), QStringLiteral("-5|Beta      "), QStringLiteral("1|Old")};
        // The error ends the run before any row is written, and the old table is as it was.
        QTest::newRow("Cancel") << int(CollisionAnswer::Cancel) << QStringLiteral("Table CUSTOMER already exist")
                                << QStringList{QStringLiteral("1|Old")};
    }
    void existingTable()
    {
        QFETCH(int, answer);
        QFETCH(QString, error);
        QFETCH(QStringList, rows);
        // The existing table has other columns in another order: rows still land by name.
        testsupport::TempDatabase database(QStringLiteral(
            "create table CUSTOMER (NOTE blob sub_type 1, QTY integer, OK char(1), SOLD timestamp, NAME varchar(20), "
            "BIG double precision, PRICE numeric(12,2), ID bigint);\n"
            "commit;\ninsert into CUSTOMER (ID, NAME) values (1, 'Old');\ncommit;\n"));
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment attachment = Attach(database);
        {
            CustomerRun run(m_folder.path(), attachment);
            auto& [host, source, structure] = run;
            // The answer travels through the data table as an int and is turned back here.
            host.collision = CollisionAnswer(answer);
            run.prepare(QStringLiteral("CUSTOMER"));
            QCOMPARE(ErrorOf([&] { RunAll(structure); }), error);
            QCOMPARE(host.questions.size(), 1);
            QVERIFY(host.questions.at(0).startsWith(QStringLiteral("The table CUSTOMER is already exist. Possible ways:\r\n")));
        }
        QCOMPARE(Rows(attachment, QStringLiteral("select ID, NAME from CUSTOMER order by NAME")), rows);
    }

    void stopAfterFirstTable()
    {
        QTemporaryDir folder;
        QVERIFY(WriteCustomerTable(folder.path(), QStringLiteral("A.DBF")));
        QVERIFY(WriteCustomerTable(folder.path(), QStringLiteral("B.DBF")));
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment attachment = Attach(database);
        {
            DBFSource source(folder.path());
            ScriptedHost host;
            TConvertStructure structure(source, host, &attachment);
            structure.Prepare(DatabaseKind::InterBase);
            // Both files need a target name, and prepare names only the first. The first letter of
            // the file name gives A and B.
            for (int i = 0; i < structure.TableCount(); ++i)
                structure.GetTable(i)->SetDstName(structure.GetTable(i)->GetSrcName().left(1));
            // STOP is there at the first check, and still table A gets created: the question is
            // asked after a table, so that no table is left half made, and B is not begun.
            host.stopAfter = 0;
            structure.ImportTables();
            QVERIFY(!structure.transaction()->isActive());
        }
        QCOMPARE(Rows(attachment, QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                                 "where RDB$SYSTEM_FLAG = 0 order by 1")),
                 QStringList{QStringLiteral("A")});
    }

    // STOP inside a long table ends its copy at the next batch of rows: the rows copied until
    // then are committed and the log says how many, instead of every row going in first.
    void stopEndsATablesCopy()
    {
        QTemporaryDir folder;
        QList<QByteArray> records;
        // Three times the number of rows between two looks at the window, so a copy that stops at
        // the first look leaves most of the table behind. IDs run from 1 without gaps.
        for (int i = 1; i <= 3 * ConversionHost::RowsBetweenEvents; ++i)
            records << " " + QByteArray::number(i).rightJustified(5, ' ');
        // Declared outside the scope below, since the number it reads from the log is compared
        // with the database after the attachment has ended.
        std::optional<convertertest::StopLine> stop;
        QVERIFY(dbffixture::Write(folder.filePath(QStringLiteral("MANY.DBF")),
                                  dbffixture::Table(0x03, {{"ID", 'N', 5, 0}}, records)));
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        {
            fb::Attachment attachment = Attach(database);
            CustomerRun run(folder.path(), attachment);
            auto& [host, source, structure] = run;
            run.prepare(QStringLiteral("MANY"));
            // The table's creation asks once; the copy asks after its first batch.
            host.stopAfter = 1;
            // The two stages are called one by one so that nothing follows the copy and the last
            // line of the log is the one about the stop.
            structure.ImportTables();
            structure.ImportTablesData();
            stop = convertertest::ReadStopLine(host.log.last());
            QVERIFY2(stop && stop->table == QStringLiteral("MANY.DBF"), qPrintable(host.log.last()));
            QVERIFY(stop->record >= 1 && stop->record <= ConversionHost::RowsBetweenEvents);
            // No record was refused, so the records read and the rows kept must be the same
            // number.
            QCOMPARE(stop->kept, stop->record);
            QCOMPARE(stop->refused, 0);
            QVERIFY(!structure.transaction()->isActive());
        }
        QString error;
        // With IDs counted from 1, an equal count and maximum mean that the rows kept are exactly
        // the first ones of the file, without a gap.
        QCOMPARE(peerreaders::IsqlRows(database.path(), QStringLiteral("select count(*) || '|' || max(ID) from MANY"), &error),
                 QStringList{QStringLiteral("%1|%1").arg(stop->record)});
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Records refused on reading take STOP as copied ones do: a table whose every record holds
    // an impossible date ends its copy at the next batch of records, and the log counts the
    // records refused until then; left to run, it counts them all.
    void stopTakenBetweenRefusedRecords_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("STOP") << true;
        QTest::newRow("to the end") << false;
    }
    void stopTakenBetweenRefusedRecords()
    {
        QFETCH(bool, stop);
        QTemporaryDir folder;
        const int count = 3 * ConversionHost::RowsBetweenEvents;
        QList<QByteArray> records;
        // The month 13 makes each record unusable, so no row reaches the insert, and a copy that
        // looked for STOP only after stored rows would not notice it.
        for (int i = 1; i <= count; ++i)
            records << " " + QByteArray::number(i).rightJustified(5, ' ') + "20231301";
        QVERIFY(dbffixture::Write(folder.filePath(QStringLiteral("ODD.DBF")),
                                  dbffixture::Table(0x03, {{"ID", 'N', 5, 0}, {"DAY", 'D', 8, 0}}, records)));
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment attachment = Attach(database);
        CustomerRun run(folder.path(), attachment);
        auto& [host, source, structure] = run;
        run.prepare(QStringLiteral("ODD"));
        structure.ImportTables();
        // STOP comes with the copy's first look at the window.
        host.stopAfter = stop ? 0 : -1;
        host.stopChecks = 0;
        structure.ImportTablesData();
        // Counts the messages for single records in the log, to hold them against the number of
        // failures and the number in the closing line.
        const qsizetype refused = std::count_if(host.log.begin(), host.log.end(), [](const QString& line) {
            return line.startsWith(QStringLiteral("Record ")) && line.contains(QStringLiteral(" of ODD.DBF was refused: "));
        });
        QCOMPARE(structure.FailureCount(), int(refused));
        QCOMPARE(Rows(attachment, QStringLiteral("select count(*) from ODD")), QStringList{QStringLiteral("0")});
        // Without STOP the copy goes through all records and ends with its normal line, with a
        // summary of the refusals before it.
        if (!stop) {
            QCOMPARE(host.log.last(), QStringLiteral("Importing table's data done"));
            QVERIFY(host.log.contains(QStringLiteral("Records of ODD.DBF refused: %1 of %1.").arg(count)));
            QCOMPARE(refused, count);
            return;
        }
        const std::optional<convertertest::StopLine> line = convertertest::ReadStopLine(host.log.last());
        QVERIFY2(line && line->table == QStringLiteral("ODD.DBF"), qPrintable(host.log.last()));
        QVERIFY(line->record >= 1 && line->record <= ConversionHost::RowsBetweenEvents);
        // Nothing was stored, so each record read until the stop is a refused one.
        QCOMPARE(line->kept, 0);
        QCOMPARE(line->refused, line->record);
        QCOMPARE(refused, line->record);
    }

    void autoIncrementFields()
    {
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment attachment = Attach(database);
        {
            CustomerRun run(m_folder.path(), attachment);
            auto& [host, source, structure] = run;
            TConvertTable* table = run.prepare(QStringLiteral("T"));
            // Two fields of one table are marked, the first and the last, so two triggers must
            // find different names and positions.
            table->GetField(0)->AutoInc = true;
            table->GetField(7)->AutoInc = true;
            RunAll(structure);
            QVERIFY(host.log.contains(QStringLiteral("Create generator and trigger for T(QTY)")));
        }
        // The first trigger has no number in its name and position 0, the second has 1 for both,
        // as generatorsAndTriggers shows for the statements alone.
        QCOMPARE(Rows(attachment, QStringLiteral("select trim(RDB$TRIGGER_NAME), RDB$TRIGGER_SEQUENCE from RDB$TRIGGERS "
                                                 "where RDB$RELATION_NAME = 'T' order by 1")),
                 (QStringList{QStringLiteral("BEFORE_INSERT_T|0"), QStringLiteral("BEFORE_INSERT_T1|1")}));
        // A step of 0 reads a generator without moving it. Each stands at the highest value
        // copied, 9999999999 for ID and 42 for QTY, so the next insert gets a number that is still
        // free.
        QCOMPARE(Rows(attachment, QStringLiteral("select gen_id(ID_GEN, 0), gen_id(QTY_GEN, 0) from RDB$DATABASE")),
                 QStringList{QStringLiteral("9999999999|42")});
        fb::Transaction transaction(attachment);
        transaction.start();
        // Gives neither ID nor QTY. Both come from the triggers and are one above the generators,
        // 10000000000 and 43, which shows that the triggers are active and each uses its own
        // generator.
        attachment.executeImmediate(transaction, QStringLiteral("insert into T (NAME) values ('New')"));
        transaction.commit();
        QCOMPARE(Rows(attachment, QStringLiteral("select ID, QTY from T where NAME = 'New'")),
                 QStringList{QStringLiteral("10000000000|43")});
    }

    void foreignKeyAnswers_data()
    {
        QTest::addColumn<QList<FailureAnswer>>("answers");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("keys");
        QTest::addColumn<int>("failures");
        // The answer is followed by a second attempt that succeeds, so the key exists and the run
        // counts no failure.
        QTest::newRow("Retry after the cause is gone") << QList<FailureAnswer>{FailureAnswer::Retry} << QString() << 1 << 0;
        // The key is left out and the failure is counted, but no error is thrown.
        QTest::newRow("Ignore") << QList<FailureAnswer>{FailureAnswer::Ignore} << QString() << 0 << 1;
        // The error is thrown to the caller and not counted; the text looked for is a part of the
        // server's message.
        QTest::newRow("Abort") << QList<FailureAnswer>{FailureAnswer::Abort} << QStringLiteral("FOREIGN KEY") << 0 << 0;
    }
    void foreignKeyAnswers()
    {
        QFETCH(QList<FailureAnswer>, answers);
        QFETCH(QString, error);
        QFETCH(int, keys);
        QFETCH(int, failures);
        // The row (7, 7) in LINES has no partner in ORDERS, so the server refuses the key for as
        // long as the row is there.
        testsupport::TempDatabase database(QStringLiteral(
            "create table ORDERS (ID integer not null, NR integer not null, primary key (ID, NR));\n"
            "create table LINES (ORDER_ID integer, LINE_NO integer);\n"
            "commit;\ninsert into LINES values (7, 7);\ncommit;\n"));
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment attachment = Attach(database);
        {
            memorysource::MemorySource source;
            source.tables = {{QStringLiteral("LINES"), {QStringLiteral("ORDER_ID"), QStringLiteral("LINE_NO")}},
                             {QStringLiteral("ORDERS"), {QStringLiteral("ID"), QStringLiteral("NR")}}};
            source.relations = {{QStringLiteral("FK_LINES"), QStringLiteral("LINES"),
                                 {QStringLiteral("ORDER_ID"), QStringLiteral("LINE_NO")}, QStringLiteral("ORDERS"),
                                 {QStringLiteral("ID"), QStringLiteral("NR")}}};
            ScriptedHost host;
            host.failureAnswers = answers;
            TConvertStructure structure(source, host, &attachment);
            // Runs while the question is open and removes the row only when the coming answer is
            // Retry. The deletion has its own transaction and is committed before the answer is
            // given, since the new attempt would not see it otherwise.
            host.beforeAnswer = [&] {
                if (host.failureAnswers.value(0) != FailureAnswer::Retry)
                    return;
                fb::Transaction cleanup(attachment);
                cleanup.start();
                attachment.executeImmediate(cleanup, QStringLiteral("delete from LINES"));
                cleanup.commit();
            };
            structure.Prepare(DatabaseKind::InterBase);
            QString thrown;
            try {
                // Only this stage is run: both tables already exist in the database, and the
                // source in memory just describes them.
                structure.ImportRelations();
            } catch (const kito::Error& caught) {
                thrown = caught.message();
            }
            // The message is searched for a part and not compared as a whole, because the rest is
            // the server's wording. Where no error is expected, the text must be empty.
            QVERIFY2(error.isEmpty() ? thrown.isEmpty() : thrown.contains(error), qPrintable(thrown));
            // One question even for Retry, since the second attempt succeeds.
            QCOMPARE(host.failures.size(), 1);
            QCOMPARE(host.failures.at(0), QStringLiteral("Could not create foreign key FK_LINES for table LINES\r\n"
                                                         "to link it with table ORDERS"));
            QCOMPARE(structure.FailureCount(), failures);
            QCOMPARE(host.levels.contains(5), failures > 0);
            // The transaction has to be closed after each of the three answers, the thrown error
            // included.
            QVERIFY(!structure.transaction()->isActive());
        }
        QCOMPARE(Rows(attachment, QStringLiteral("select count(*) from RDB$RELATION_CONSTRAINTS "
                                                 "where RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'")),
                 QStringList{QString::number(keys)});
    }
    void createsDatabase_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<QString>("charset");
        QTest::addColumn<int>("made");
        QTest::newRow("8192 WIN1252") << 8192 << QStringLiteral("WIN1252") << 8192;
        // A page size of 1024 is raised to 4096, and the number the server reports is compared
        // with the last column.
        QTest::newRow("1024 becomes 4096") << 1024 << QStringLiteral("UTF8") << 4096;
    }
    void createsDatabase()
    {
        QFETCH(int, pageSize);
        QFETCH(QString, charset);
        QFETCH(int, made);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        ScriptedHost host;
        IBConnectionSettings settings{folder.filePath(QStringLiteral("NEW.FDB")), QStringLiteral("SYSDBA"),
                                      QStringLiteral("secret-word"), charset, pageSize};
        {
            // With 0 the call creates the file; with 1, further down, it opens the one that
            // exists. The scope ends the first attachment before the second is made.
            fb::Attachment created = OpenIBDatabase(settings, 0, &host);
            QCOMPARE(created.sqlDialect(), 3);
            QCOMPARE(Rows(created, QStringLiteral("select MON$PAGE_SIZE, MON$SQL_DIALECT from MON$DATABASE")),
                     QStringList{QStringLiteral("%1|3").arg(made)});
            QCOMPARE(Rows(created, QStringLiteral("select trim(RDB$CHARACTER_SET_NAME) from RDB$DATABASE")),
                     QStringList{charset});
        }
        // The log has to give the size the database really got, 4096 in the second row, and not
        // the one asked for.
        QVERIFY(host.log.join(u'\n').contains(QStringLiteral("page size %1").arg(made)));
        // The settings are logged without the password; the word chosen for it would not occur in
        // a message by chance.
        QVERIFY(!host.log.join(u'\n').contains(settings.password));
        fb::Attachment attached = OpenIBDatabase(settings, 1, &host);
        QVERIFY(attached.isAttached());
        QCOMPARE(attached.sqlDialect(), 3);
    }

    void createsDatabaseOnServer()
    {
        ORV_REQUIRE_SERVER();
        const QString server = testsupport::TestServer::host();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The path lies on the server's machine, and the process number keeps two runs at the same
        // time from using one file.
        const QString remote = QStringLiteral("/tmp/orv_convert_%1.fdb").arg(QCoreApplication::applicationPid());
        // Keeps only the host's part before the first colon and puts the server's own path behind
        // it.
        IBConnectionSettings settings{server.section(u':', 0, 0) + u':' + remote, QStringLiteral("SYSDBA"),
                                      testsupport::TestServer::password(), QStringLiteral("UTF8"), 8192};
        ScriptedHost host;
        fb::Attachment created = OpenIBDatabase(settings, 0, &host);
        QCOMPARE(Rows(created, QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")), QStringList{QStringLiteral("8192")});
        // Removes the database through the server, as the temporary folder here does not cover a
        // file on that side.
        created.drop();
    }

    void readsFirebirdSource()
    {
        // The columns are chosen around the limits of the Access types: 254 and 255 characters,
        // nine and fifteen digits, a text and a binary BLOB. In LINES the key's columns stand in
        // the reverse order of the key, so a reader that went by column order would pair them
        // wrongly.
        testsupport::TempDatabase database(QStringLiteral(
            "create table ORDERS (ID integer not null, NR smallint not null, NOTE varchar(254), MEMO varchar(255), "
            "PRICE numeric(9,2), TOTAL numeric(15,2), MADE timestamp, TXT blob sub_type 1, BIN blob, "
            "constraint PK_ORDERS primary key (ID, NR));\n"
            "create table LINES (LINE_NO integer, ORDER_NR smallint, ORDER_ID integer, QTY bigint, "
            "constraint FK_LINES foreign key (ORDER_ID, ORDER_NR) references ORDERS (ID, NR) on delete cascade);\n"
            "create descending index IDX_QTY on LINES (QTY);\n"
            "create view V_ORDERS as select ID from ORDERS;\n"
            "comment on table ORDERS is 'All orders';\n"
            "comment on column ORDERS.NOTE is 'Free text';\n"
            "commit;\n"));
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment attachment = Attach(database);
        IBSource source;
        ScriptedHost host;
        TConvertStructure structure(source, host, &attachment);
        // Two tables and the view, which is offered as a source like a table.
        QCOMPARE(structure.TableCount(), 3);
        QVERIFY(structure.FindTable(QStringLiteral("V_ORDERS")));
        TConvertTable* lines = structure.FindTable(QStringLiteral("LINES"));
        TConvertTable* orders = structure.FindTable(QStringLiteral("ORDERS"));
        QVERIFY(lines && orders);
        // The foreign key's index is not an index of the table; the plain one is, active.
        QCOMPARE(lines->IndexCount(), 1);
        QCOMPARE(lines->GetIndex(0)->SrcName, QStringLiteral("IDX_QTY"));
        QVERIFY(lines->GetIndex(0)->Active);
        QVERIFY(!lines->GetIndex(0)->Ascending);
        // The primary key is listed among the indexes and told apart by IsIndex; its fields come
        // in the key's order.
        QCOMPARE(orders->IndexCount(), 1);
        QCOMPARE(orders->GetIndex(0)->IsIndex, quint8(0));
        QCOMPARE(orders->GetIndex(0)->DisplayText(), QStringLiteral("PK_ORDERS ( ID, NR )"));
        QVERIFY(orders->GetField(0)->NotNull);
        QCOMPARE(orders->GetField(2)->GetDescription(), QStringLiteral("Free text"));
        QCOMPARE(orders->GetField(4)->GetSrcType(), QStringLiteral("NUMERIC (9, 2)"));

        QCOMPARE(structure.RelationCount(), 1);
        TConvRelation* relation = structure.GetRelation(0);
        QCOMPARE(relation->Name, QStringLiteral("FK_LINES"));
        QCOMPARE(relation->Table, lines);
        QCOMPARE(relation->ForeignTable, orders);
        QCOMPARE(relation->OnDelete, RelationRule::Cascade);
        // The key names no rule for updates, and the catalogue's default for that is read as
        // Restrict.
        QCOMPARE(relation->OnUpdate, RelationRule::Restrict);
        // ORDER_ID is field 2 and ORDER_NR field 1 of LINES, and they face ID and NR. The two
        // lists belong together position by position.
        QCOMPARE(relation->Fields, (QList<TConvField*>{lines->GetField(2), lines->GetField(1)}));
        QCOMPARE(relation->ForeignFields, (QList<TConvField*>{orders->GetField(0), orders->GetField(1)}));

        // A Firebird database cannot be converted into another Firebird database. The structure
        // can still be prepared for Access afterwards.
        QCOMPARE(ErrorOf([&] { structure.Prepare(DatabaseKind::InterBase); }),
                 QStringLiteral("Could not prepare convertion due to invalid target"));
        structure.Prepare(DatabaseKind::Access);
        QCOMPARE(orders->Description, QStringLiteral("All orders"));
        QStringList access;
        for (int i = 0; i < orders->FieldCount(); ++i) {
            const TConvField* field = orders->GetField(i);
            access << QStringLiteral("%1 %2 %3 %4").arg(field->ShownDstName(), field->GetDstType()).arg(field->GetDstLength()).arg(field->GetDstPrec());
        }
        // The 254 characters of NOTE still fit Text, the 255 of MEMO become Memo. PRICE with nine
        // digits is Currency, and TOTAL with fifteen is a Big integer with 18.
        QCOMPARE(access, (QStringList{QStringLiteral("ID Long 0 0"), QStringLiteral("NR Integer 0 0"),
                                      QStringLiteral("NOTE Text 254 0"), QStringLiteral("MEMO Memo 0 0"),
                                      QStringLiteral("PRICE Currency 9 2"), QStringLiteral("TOTAL Big integer 18 2"),
                                      QStringLiteral("MADE TimeStamp 0 0"), QStringLiteral("TXT Memo 0 0"),
                                      QStringLiteral("BIN Long binary 0 0")}));
        QCOMPARE(ErrorOf([&] { structure.ImportTables(); }),
                 QStringLiteral("Writing Access databases is not available on this platform."));
    }
    void refusedStatementsAreCounted()
    {
        // ID is only a 32-bit integer here, and the table is kept, so the 9999999999 of the first
        // record cannot be stored. The run must refuse that record alone and go on to the next
        // live one, -5.
        testsupport::TempDatabase database(QStringLiteral(
            "create table CUSTOMER (ID integer, PRICE numeric(10,2), BIG double precision, NAME char(10), "
            "SOLD timestamp, OK char(1), NOTE blob sub_type 1, QTY integer);\ncommit;\n"));
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment attachment = Attach(database);
        {
            CustomerRun run(m_folder.path(), attachment);
            auto& [host, source, structure] = run;
            host.collision = CollisionAnswer::Ignore;
            run.prepare(QStringLiteral("CUSTOMER"));
            RunAll(structure);
            QCOMPARE(structure.FailureCount(), 1);
            QCOMPARE(host.levels.count(5), 1);
            QVERIFY(host.log.at(host.levels.indexOf(5)).startsWith(QStringLiteral("Record 1 of CUSTOMER.DBF was refused: ")));
            QVERIFY(structure.CompletionText() != QStringLiteral("Conversion successfully completed!"));
        }
        QCOMPARE(Rows(attachment, QStringLiteral("select ID from CUSTOMER")), QStringList{QStringLiteral("-5")});

        // A second run into the same database, with its own host so that the counts start from
        // nothing. This time the refusal comes from an index and not from a row.
        IndexedSource indexed;
        ScriptedHost host;
        TConvertStructure structure(indexed, host, &attachment);
        structure.Prepare(DatabaseKind::InterBase);
        // Two of three: the index on ID is dropped because the primary key already provides one on
        // that field.
        QCOMPARE(structure.GetTable(0)->IndexCount(), 2);
        QVERIFY(structure.GetTable(0)->GetField(0)->NotNull);
        QVERIFY(!structure.GetTable(0)->GetField(1)->NotNull);
        // The completion text only reflects the failures counted so far, so before the run it
        // reads as a success.
        QCOMPARE(structure.CompletionText(), QStringLiteral("Conversion successfully completed!"));
        RunAll(structure);
        QCOMPARE(structure.FailureCount(), 1);
        QCOMPARE(host.levels.count(5), 1);
        QVERIFY(host.log.at(host.levels.indexOf(5)).startsWith(QStringLiteral("Could not create index IDX_TXT: ")));
        // The stage reports its end although one index was refused, and the key below exists. A 0
        // for the inactive flag means the key's index is in use.
        QVERIFY(host.log.contains(QStringLiteral("Creating indexes and primary key for ITEMS ... done")));
        QCOMPARE(Rows(attachment, QStringLiteral("select trim(RDB$CONSTRAINT_TYPE), coalesce(RDB$INDEX_INACTIVE, 0) from "
                                                 "RDB$RELATION_CONSTRAINTS C join RDB$INDICES I using (RDB$INDEX_NAME) "
                                                 "where C.RDB$RELATION_NAME = 'ITEMS'")),
                 QStringList{QStringLiteral("PRIMARY KEY|0")});
    }
    // Names are data whatever they hold: quotes of both kinds, blanks, comment marks, line breaks,
    // letters beyond Latin, reserved words and lower case reach the catalogue as the wizard shows
    // them, in the table, its columns, index, generator, trigger and descriptions; in dialect 1
    // through the transliterating rule. A typed table name goes through the wizard's reading.
    void namesReachTheCatalogueAsShown_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("typedTable");
        QTest::addColumn<QString>("storedTable");
        QTest::addColumn<QStringList>("storedFields");
        QTest::addColumn<QString>("storedIndex");
        // Fixes the types of the columns in one place, so that the rows can pass braces and empty
        // values without naming their types. An empty typed name means that the proposed one is
        // used.
        const auto row = [](const char* name, int dialect, const QString& table, const QStringList& fields,
                            const QString& index, const QString& typed, const QString& storedTable,
                            const QStringList& storedFields, const QString& storedIndex) {
            QTest::newRow(name) << dialect << table << fields << index << typed << storedTable << storedFields
                                << storedIndex;
        };
        const QStringList quotes{QStringLiteral("a\"b"), QStringLiteral("c'd")};
        row("quotes of both kinds", 3, QStringLiteral("it's \"q\""), quotes, QStringLiteral("i\"x'"), {},
            QStringLiteral("it's \"q\""), quotes, QStringLiteral("i\"x'"));
        const QStringList marks{QStringLiteral("x -- y"), QStringLiteral("a*/b"), QStringLiteral("line\nbreak")};
        row("blanks and comment marks", 3, QStringLiteral("Order Lines"), marks, QStringLiteral("/* i */"), {},
            QStringLiteral("Order Lines"), marks, QStringLiteral("/* i */"));
        const QStringList letters{QStringLiteral("名前"), QStringLiteral("Дата")};
        row("cyrillic and cjk", 3, QStringLiteral("Цена"), letters, QStringLiteral("索引"), {}, QStringLiteral("Цена"),
            letters, QStringLiteral("索引"));
        // Only names that would be read as a keyword in upper case get a number: ORDER becomes
        // ORDER1 and INDEX becomes INDEX1. In lower case, table and date need quotes anyway and
        // stay as they are.
        row("reserved words and lower case", 3, QStringLiteral("table"),
            {QStringLiteral("ORDER"), QStringLiteral("date"), QStringLiteral("id")}, QStringLiteral("INDEX"), {},
            QStringLiteral("table"), {QStringLiteral("ORDER1"), QStringLiteral("date"), QStringLiteral("id")},
            QStringLiteral("INDEX1"));
        // Unlike a source name, a name typed with quotes is taken as it stands between them, so
        // SELECT is stored without a number. In the next row the doubled quote inside stands for a
        // single one.
        row("typed quoted reserved word", 3, QStringLiteral("T"), {QStringLiteral("ID"), QStringLiteral("N")},
            QStringLiteral("IDX"), QStringLiteral("\"SELECT\""), QStringLiteral("SELECT"),
            {QStringLiteral("ID"), QStringLiteral("N")}, QStringLiteral("IDX"));
        row("typed doubled quote", 3, QStringLiteral("T"), {QStringLiteral("ID"), QStringLiteral("N")},
            QStringLiteral("IDX"), QStringLiteral("\"a\"\"b\""), QStringLiteral("a\"b"),
            {QStringLiteral("ID"), QStringLiteral("N")}, QStringLiteral("IDX"));
        // Cyrillic letters are written in Latin ones, the rest is turned to upper case, and the
        // characters a plain name cannot hold become underscores. DATE is reserved and gets its
        // number after the change to upper case.
        row("dialect 1", 1, QStringLiteral("Цена товара"),
            {QStringLiteral("date"), QStringLiteral("x-y"), QStringLiteral("a\"b")}, QStringLiteral("idx 1"), {},
            QStringLiteral("TSENA_TOVARA"), {QStringLiteral("DATE1"), QStringLiteral("X_Y"), QStringLiteral("A_B")},
            QStringLiteral("IDX_1"));
    }
    void namesReachTheCatalogueAsShown()
    {
        QFETCH(int, dialect);
        QFETCH(QString, table);
        QFETCH(QStringList, fields);
        QFETCH(QString, index);
        QFETCH(QString, typedTable);
        QFETCH(QString, storedTable);
        QFETCH(QStringList, storedFields);
        QFETCH(QString, storedIndex);
        testsupport::TempDatabase database({}, QStringLiteral("UTF8"), 8192, dialect);
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        fb::Attachment attachment = Attach(database);
        NamedSource source({table, fields, index});
        ScriptedHost host;
        {
            TConvertStructure structure(source, host, &attachment);
            structure.Prepare(DatabaseKind::InterBase);
            auto* named = static_cast<NamedTable*>(structure.GetTable(0));
            // Replaces the proposal after the preparation; the text is read as a user's input,
            // quotes included.
            if (!typedTable.isEmpty())
                named->SetDstName(typedTable);
            RunAll(structure);
            // Refused descriptions, indexes or triggers would only be counted in the log, so the
            // absence of level 5 is checked before the catalogue is looked at.
            QCOMPARE(host.levels.count(5), 0);
            QCOMPARE(named->copied, 1);
        }
        // The stored name may contain an apostrophe, as in the first row, and must be quoted as a
        // text value before it goes into the queries below.
        const QString literal = model::QuoteString(storedTable);
        QCOMPARE(Rows(attachment, QStringLiteral("select trim(RDB$RELATION_NAME), RDB$DESCRIPTION from RDB$RELATIONS "
                                                 "where RDB$SYSTEM_FLAG = 0")),
                 QStringList{storedTable + QStringLiteral("|named")});
        // In the order of their positions, which is the order of the source's fields.
        QCOMPARE(Rows(attachment, QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS "
                                                 "where RDB$RELATION_NAME = %1 order by RDB$FIELD_POSITION").arg(literal)),
                 storedFields);
        QCOMPARE(Rows(attachment, QStringLiteral("select RDB$DESCRIPTION from RDB$RELATION_FIELDS "
                                                 "where RDB$RELATION_NAME = %1 and RDB$FIELD_POSITION = 1").arg(literal)),
                 QStringList{QStringLiteral("second")});
        QCOMPARE(Rows(attachment, QStringLiteral("select trim(RDB$INDEX_NAME) from RDB$INDICES where RDB$RELATION_NAME = %1")
                                      .arg(literal)),
                 QStringList{storedIndex});
        // Named after the first field as it is stored, with the ending inside the same name: a"b
        // gives a"b_GEN.
        QCOMPARE(Rows(attachment, QStringLiteral("select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where RDB$SYSTEM_FLAG = 0")),
                 QStringList{storedFields.first() + QStringLiteral("_GEN")});
        QCOMPARE(Rows(attachment, QStringLiteral("select trim(RDB$TRIGGER_NAME) from RDB$TRIGGERS where RDB$RELATION_NAME = %1")
                                      .arg(literal)),
                 QStringList{QStringLiteral("BEFORE_INSERT_") + storedTable});
    }
};

// A program without a window is enough, as no test shows anything. The include of the moc file has
// to follow because the test class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestConvertSources)
#include "tst_convertsources.moc"
