// Diagrams built from the server's own descriptions of tables and a selectable procedure on an
// embedded database: the FROM text they write prepares and runs, and reads back the same.
#include "querybuilder/CatalogueFields.h"
#include "querybuilder/Diagram.h"
#include "querybuilder/QueryModel.h"
#include "querybuilder/QueryBuilderError.h"
#include "support/TempDatabase.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "model/SqlKeywords.h"

#include <QtTest>

#include <map>

using namespace querybuilder;

namespace {

// Builds diagrams from catalogue descriptions read on embedded databases, lets them write SQL, and
// gives that SQL to the server and to a fresh diagram. A main database holds the tables and
// procedure below; two small ones, in dialects 1 and 3, serve the alias test. Setup opens all
// three before any test runs, and each test then starts its own transaction. Table descriptions
// flow from readTableFields through a provider into Diagram and QueryModel. The generated text
// must prepare on the server and, when loaded again, be written the same, save for the
// upper-casing of bare aliases.
const char* const Schema = R"(
CREATE TABLE "orders" (ID INTEGER NOT NULL PRIMARY KEY, CUST_ID BIGINT, "ORDER" INTEGER, "order_date" DATE,
    "DATE" TIMESTAMP);
CREATE TABLE CUSTOMERS (ID BIGINT NOT NULL PRIMARY KEY, NAME VARCHAR(40), ACTIVE BOOLEAN, RATE NUMERIC(9,2));
CREATE TABLE ORDERS (ID INTEGER NOT NULL PRIMARY KEY, PARENT_ID INTEGER, CUST_ID BIGINT);
CREATE TABLE A (ID INTEGER, REF BIGINT);
CREATE TABLE B (ID INTEGER, REF BIGINT);
INSERT INTO CUSTOMERS VALUES (5, 'O''Brien', TRUE, 1.5);
INSERT INTO "orders" VALUES (1, 5, 7, '2024-03-06', '2024-03-06 10:00:00');
SET TERM ^ ;
CREATE PROCEDURE ORDERS_OF (CUST BIGINT, SINCE DATE, "first name" VARCHAR(20), ONLY_OPEN BOOLEAN, AT_TIME TIME,
    STAMP TIMESTAMP, LIMIT_RATE NUMERIC(9,2))
RETURNS (ID INTEGER, WHO VARCHAR(20)) AS
BEGIN
  FOR SELECT ID, :"first name" FROM "orders" WHERE CUST_ID = :CUST AND "order_date" >= :SINCE
      AND :ONLY_OPEN AND :AT_TIME IS NOT NULL AND :STAMP IS NOT NULL AND :LIMIT_RATE > 1
      INTO :ID, :WHO DO SUSPEND;
END^
SET TERM ; ^
)";

// A table whose columns are words of the program's keyword list that Firebird 3 does not
// reserve: dialect 1 reads them bare, as it reads every name.
const char* const DocsSchema = "CREATE TABLE DOCS (ID INTEGER, TYPE INTEGER, KEY VARCHAR(10));\n"
                               "INSERT INTO DOCS VALUES (1, 2, 'k');\n";

// Members are destroyed in reverse order, so the attachment goes before the database file it is
// open on. Keep the file declared first.
struct DialectDatabase {
    std::unique_ptr<testsupport::TempDatabase> file;
    fb::Attachment attachment;
};

} // namespace

// The databases are shared by all tests, so a test must leave their data as it found it: the row
// counts and column lists expected below rest on the rows and tables of the setup scripts. No test
// commits, and the statements run are queries.
class TestDiagramDatabase : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempDatabase> m_database;
    // Declared after m_database so that it is destroyed first, while the file still exists.
    fb::Attachment m_attachment;
    // Keyed by SQL dialect, 1 or 3. Lookups use at(), which throws for any other key instead of
    // making an empty entry.
    std::map<int, DialectDatabase> m_docs;

    // Whether the server prepares the statement on the database of the dialect.
    bool serverPrepares(int dialect, const QString& sql, QString* error = nullptr)
    {
        // The transaction is started outside the try block: a failure to start it is an error of
        // the test, not an answer of false about the statement.
        DialectDatabase& docs = m_docs.at(dialect);
        fb::Transaction transaction(docs.attachment);
        transaction.start();
        try {
            fb::Statement statement(docs.attachment);
            statement.prepare(transaction, sql);
            statement.execute(transaction);
            // Rows are read to the end, so an error the server raises only while fetching also
            // counts as a refusal. The rows themselves do not matter.
            while (statement.fetch()) {
            }
            return true;
        } catch (const std::exception& failure) {
            // The text is written only on failure; after a success the caller's string keeps what
            // it held before.
            if (error)
                *error = QString::fromUtf8(failure.what());
            return false;
        }
    }

    // The returned function holds the transaction by reference, so the transaction must be started
    // and must outlive every model that was given the provider.
    TableFieldsProvider provider(fb::Transaction& transaction)
    {
        return [this, &transaction](const QString& name) { return readTableFields(m_attachment, transaction, name); };
    }

    // Prepares and runs SELECT * FROM the text; the number of rows.
    int runFrom(fb::Transaction& transaction, const QString& from)
    {
        fb::Statement statement(m_attachment);
        statement.prepare(transaction, QStringLiteral("SELECT * FROM ") + from);
        // Every parameter gets a default-constructed value, so text that still has placeholders
        // can be executed. Text with literal values has no parameters and skips the loop.
        for (int i = 0; i < statement.parameterCount(); ++i)
            statement.setParameter(i, fb::ParameterValue());
        statement.execute(transaction);
        int rows = 0;
        while (statement.fetch())
            ++rows;
        return rows;
    }

private slots:
    void initTestCase()
    {
        m_database = std::make_unique<testsupport::TempDatabase>(QString::fromLatin1(Schema));
        QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
        // An exception while attaching becomes a reported failure with the server's message. When
        // this slot fails, Qt Test runs none of the test functions.
        try {
            m_attachment = fb::Attachment::attach(m_database->path(), {QStringLiteral("user_name=SYSDBA"),
                                                                       QStringLiteral("lc_ctype=UTF8")});
        } catch (const std::exception& error) {
            QFAIL(error.what());
        }
        for (const int dialect : {1, 3}) {
            // The entry is created in the map first and filled in place; a std::map reference
            // stays valid when the second dialect is added.
            DialectDatabase& docs = m_docs[dialect];
            docs.file = std::make_unique<testsupport::TempDatabase>(QString::fromLatin1(DocsSchema),
                                                                    QStringLiteral("UTF8"), 8192, dialect);
            QVERIFY2(docs.file->isValid(), qPrintable(docs.file->errorText()));
            docs.attachment = fb::Attachment::attach(docs.file->path(), {QStringLiteral("user_name=SYSDBA"),
                                                                         QStringLiteral("lc_ctype=UTF8")});
        }
    }

    // A box's alias is taken where the server reads it and refused where it does not: dialect 1
    // reads a double-quoted text as a string and knows no quoted names, but takes every word that
    // Firebird 3 does not reserve; names are at most 31 bytes. Dialect 3 keeps its quotes for the
    // words of the program's keyword list, which the server reads quoted too.
    void aliasesStandWhereTheServerReadsThem_data()
    {
        // Two expectations are kept apart because they can differ: in dialect 3 the server reads a
        // bare KEY as an alias, yet the diagram refuses it. The reverse, a name accepted but not
        // read by the server, occurs in no row.
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("serverReads");
        // One A and thirty Bs make exactly 31 bytes, the longest name allowed; the row that
        // appends a C has 32 and must fail.
        const QString longest = QStringLiteral("A") + QString(30, u'B');
        const QString cyrillic = QString::fromUtf8("\"\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87\""); // ключ
        // Sixteen characters of two UTF-8 bytes each: well under 31 characters but 32 bytes, so
        // this row fails if the limit is counted in characters.
        const QString cyrillicTooLong = u'"' + QString(16, QChar(0x0436)) + u'"';             // 32 bytes
        const QString emoji = QString::fromUtf8("\"\xF0\x9F\x98\x80 x\"");
        for (const int dialect : {1, 3}) {
            const bool three = dialect == 3;
            // Returns a pointer because an auto return type would drop the reference and try to
            // copy the row, which QTestData does not allow. The dialect column is already filled,
            // so each line below adds the other three.
            const auto row = [dialect](const char* name) {
                return &(QTest::addRow("dialect %d: %s", dialect, name) << dialect);
            };
            *row("keyword-list word KEY") << QStringLiteral("KEY") << !three << true;
            *row("keyword-list word in lower case") << QStringLiteral("type") << !three << true;
            *row("VERSION") << QStringLiteral("VERSION") << !three << true;
            *row("reserved POSITION") << QStringLiteral("POSITION") << false << false;
            *row("reserved select") << QStringLiteral("select") << false << false;
            *row("plain") << QStringLiteral("D_1$") << true << true;
            *row("31 characters") << longest << true << true;
            *row("32 characters") << longest + u'C' << false << false;
            *row("digit first") << QStringLiteral("1X") << false << false;
            *row("quoted keyword") << QStringLiteral("\"KEY\"") << three << three;
            *row("quoted with blanks") << QStringLiteral("\"my alias\"") << three << three;
            *row("quoted with a doubled quote") << QStringLiteral("\"a\"\"b\"") << three << three;
            *row("quoted with a statement") << QStringLiteral("\"x; DELETE FROM DOCS; --\"") << three << three;
            *row("quoted with a line feed") << QStringLiteral("\"a\nb\"") << three << three;
            *row("quoted Cyrillic") << cyrillic << three << three;
            *row("quoted, 32 bytes") << cyrillicTooLong << false << false;
            *row("quoted emoji") << emoji << three << three;
            *row("single quotes") << QStringLiteral("'a'") << false << false;
        }
    }

    void aliasesStandWhereTheServerReadsThem()
    {
        QFETCH(int, dialect);
        QFETCH(QString, alias);
        QFETCH(bool, accepted);
        QFETCH(bool, serverReads);
        QString error;
        // The server is asked first, with the alias pasted in as it stands, so a wrong expectation
        // about Firebird shows up before the diagram is involved.
        QCOMPARE(serverPrepares(dialect, QStringLiteral("SELECT * FROM DOCS ") + alias, &error), serverReads);

        DialectDatabase& docs = m_docs.at(dialect);
        // Declared before the models, whose provider captures it by reference and reads the
        // catalogue through it.
        fb::Transaction transaction(docs.attachment);
        transaction.start();
        // The reserved words of a connection: the program's keyword list with Firebird 3's own.
        QuotingOptions quoting;
        quoting.dialect = dialect;
        for (const model::SqlWordRole role : {model::SqlWordRole::Listed, model::SqlWordRole::Reserved})
            for (const QString& word : model::SqlWords(role))
                quoting.reservedWords.insert(word);
        Diagram diagram;
        diagram.quoting = quoting;
        QueryModel model(diagram);
        model.provider = [&](const QString& name) { return readTableFields(docs.attachment, transaction, name); };
        TnoxJXTable* box = diagram.AddTable(model::Identifier(QStringLiteral("DOCS")), *model.provider(QStringLiteral("DOCS")));
        QVERIFY(box);
        bool taken = true;
        // setAlias reports a refusal by throwing QueryBuilderError. Any other exception is left to
        // escape, so it is not mistaken for a refused alias.
        try {
            diagram.setAlias(box, alias);
        } catch (const QueryBuilderError&) {
            taken = false;
        }
        QCOMPARE(taken, accepted);
        // A refused alias leaves nothing to generate; the rest applies to accepted rows only.
        if (!taken)
            return;
        // TYPE and KEY are on the keyword list, so the select list must quote or not quote them to
        // suit the dialect. In dialect 1 a quoted "KEY" would be a string and not the column.
        for (const char* field : {"ID", "TYPE", "KEY"})
            diagram.setChecked(box->FindItem(QString::fromLatin1(field)), true);
        const QString generated = model.GenerateSQL();
        QVERIFY2(serverPrepares(dialect, generated, &error), qPrintable(generated + u'\n' + error));
        // The second diagram needs the same quoting options before it loads, or it would judge and
        // write names by other rules than the first. With the bare alias type in dialect 1, the
        // reloaded text has TYPE, hence the upper-cased comparison.
        Diagram again;
        QueryModel reloaded(again);
        again.quoting = quoting;
        reloaded.provider = model.provider;
        QVERIFY2(reloaded.LoadSQL(generated), qPrintable(generated));
        // A bare alias reads back in upper case, the name the server takes it for.
        QCOMPARE(reloaded.GenerateSQL(), alias.startsWith(u'"') ? generated : generated.toUpper());
    }

    void readsColumnsAndParameters()
    {
        fb::Transaction transaction(m_attachment);
        transaction.start();
        // The name is matched exactly as the catalogue stores it. ORDERS exists too but has three
        // columns, so the five names checked below prove that the lower-case table was read.
        const auto orders = readTableFields(m_attachment, transaction, QStringLiteral("orders"));
        QVERIFY(orders);
        QVERIFY(!orders->isProcedure);
        QStringList names;
        for (const FieldDefinition& field : orders->fields)
            names << field.name + QLatin1Char(':') + FieldTypeText(field.type);
        // INTEGER and BIGINT both come out as Integer, while DATE and TIMESTAMP stay distinct. The
        // order is that of the declaration.
        QCOMPARE(names, (QStringList{"ID:Integer", "CUST_ID:Integer", "ORDER:Integer", "order_date:Date",
                                     "DATE:Date&&Time"}));
        const auto customers = readTableFields(m_attachment, transaction, QStringLiteral("CUSTOMERS"));
        QVERIFY(customers);
        QCOMPARE(customers->fields.at(2).type, FieldType::Boolean);
        // Column 3 is RATE, NUMERIC(9,2): a number with decimals belongs to the Float group.
        QCOMPARE(typeGroupOf(customers->fields.at(3).type), TypeGroup::Float);
        const auto procedure = readTableFields(m_attachment, transaction, QStringLiteral("ORDERS_OF"));
        // A procedure keeps its inputs in parameters and its outputs in fields: seven and two
        // here. The name at index 2 is stored with its blank and without quotes.
        QVERIFY(procedure && procedure->isProcedure);
        QCOMPARE(procedure->parameters.size(), 7);
        QCOMPARE(procedure->parameters.at(2).name, QStringLiteral("first name"));
        QCOMPARE(procedure->parameters.at(3).type, FieldType::Boolean);
        QCOMPARE(procedure->fields.size(), 2);
        // An unknown name gives an empty result, not an exception. "Orders" matches neither
        // "orders" nor ORDERS, which shows that case is not folded.
        QVERIFY(!readTableFields(m_attachment, transaction, QStringLiteral("NOWHERE")));
        QVERIFY(!readTableFields(m_attachment, transaction, QStringLiteral("Orders")));
    }

    void fromTextPreparesAndReadsBack()
    {
        fb::Transaction transaction(m_attachment);
        transaction.start();
        const TableFieldsProvider fields = provider(transaction);
        Diagram diagram;
        TnoxJXTable* orders = diagram.AddTable(model::Identifier(QStringLiteral("orders")), *fields(QStringLiteral("orders")));
        TnoxJXTable* customers = diagram.AddTable(model::Identifier(QStringLiteral("CUSTOMERS")), *fields(QStringLiteral("CUSTOMERS")));
        TnoxJXTable* procedure = diagram.AddTable(model::Identifier(QStringLiteral("ORDERS_OF")), *fields(QStringLiteral("ORDERS_OF")));
        diagram.setAlias(procedure, QStringLiteral("P"));
        // Rows hold their names as SQL needs them, so reserved words carry quotes. FindItem finds
        // such a row by the bare name as well as by the quoted one.
        QCOMPARE(orders->FindItem(QStringLiteral("ORDER"))->Name, QStringLiteral("\"ORDER\""));
        QCOMPARE(orders->FindItem(QStringLiteral("\"DATE\""))->Name, QStringLiteral("\"DATE\""));
        QVERIFY(diagram.AddLink(orders, customers, orders->FindItem(QStringLiteral("CUST_ID")),
                                customers->FindItem(QStringLiteral("ID"))));
        // Kind 1 is written as LEFT OUTER JOIN. The join made by the link above is the only one so
        // far, so front() is the right one.
        diagram.joins().front()->JoinKind = 1;
        // This join keeps the default kind, written as INNER JOIN. It also puts the procedure at
        // the head of the FROM text, although it was added last.
        QVERIFY(diagram.AddLink(procedure, orders, procedure->FindItem(QStringLiteral("ID")),
                                orders->FindItem(QStringLiteral("ID"))));
        // A second link between the same two tables makes no new join; its condition is added with
        // AND to the ON clause of the first.
        QVERIFY(diagram.AddLink(orders, customers, orders->FindItem(QStringLiteral("\"ORDER\"")),
                                customers->FindItem(QStringLiteral("ID"))));
        // back() is the link just added; the first link keeps its equals sign.
        diagram.links().back()->OperatorIndex = 1; // ">"

        // Placeholders first: the text prepares with its parameters unbound.
        const QString placeholders = diagram.GetFromText();
        // The parameter "first name" becomes :FIRST_NAME, since a placeholder cannot contain a
        // blank. Only the start is compared; the joins are checked in full further down.
        QVERIFY2(placeholders.startsWith(QStringLiteral("ORDERS_OF(:CUST, :SINCE, :FIRST_NAME, :ONLY_OPEN, :AT_TIME, "
                                                        ":STAMP, :LIMIT_RATE) P")),
                 qPrintable(placeholders));
        QCOMPARE(runFrom(transaction, placeholders), 0);

        // Values: a string with a quote, an ISO date, time and timestamp, TRUE and a decimal point.
        const QList<QVariant> values{qlonglong(5), QDate(2024, 3, 5), QStringLiteral("O'Brien"), true,
                                     QTime(13, 14, 15, 500), QDateTime(QDate(2024, 3, 5), QTime(13, 14, 15, 123)), 2.5};
        int index = 0;
        // Items holds output columns as well as parameters. The index moves on only for
        // parameters, so the seven values meet them in declared order.
        for (const auto& row : procedure->Items) {
            if (row->Kind != RowKind::Parameter)
                continue;
            row->Checked = true;
            row->IsNull = false;
            row->Value = values.at(index++);
        }
        const QString text = diagram.GetFromText();
        // Trailing zeros of the milliseconds are dropped, so 500 gives .5 while 123 stays .123,
        // and the quote in O'Brien is doubled. Lines are joined with CR LF, which the comparison
        // includes.
        QCOMPARE(text, QStringLiteral("ORDERS_OF(5, '2024-03-05', 'O''Brien', TRUE, '13:14:15.5', "
                                      "'2024-03-05 13:14:15.123', 2.5) P\r\n"
                                      "   INNER JOIN \"orders\" ON (P.ID = \"orders\".ID)\r\n"
                                      "   LEFT OUTER JOIN CUSTOMERS ON (\"orders\".CUST_ID = CUSTOMERS.ID) AND "
                                      "(\"orders\".\"ORDER\" > CUSTOMERS.ID)"));
        // The procedure returns order 1, dated 2024-03-06 and so not before 2024-03-05. It joins
        // the row of "orders" with ID 1, whose customer 5 matches and whose "ORDER" value 7 is
        // greater than 5: one row.
        QCOMPARE(runFrom(transaction, text), 1);

        Diagram loaded;
        QueryModel model(loaded);
        model.provider = fields;
        QVERIFY(model.LoadSQL(QStringLiteral("SELECT * FROM ") + text));
        QCOMPARE(loaded.GetFromText(), text);
    }

    void generatedQueriesPrepare_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("select star over two tables") << "select * from a, b";
        // The query mixes SUM with plain columns and has no GROUP BY, which Firebird rejects. It
        // passes only if the generated text supplies the grouping. ORDER BY 2 refers to the sum by
        // its position.
        QTest::newRow("aggregate with having and order by position")
            << "SELECT O.ID AS KEY, SUM(O.CUST_ID), C.NAME FROM ORDERS O JOIN CUSTOMERS C ON O.CUST_ID = C.ID "
               "WHERE C.NAME LIKE 'A%' HAVING SUM(O.CUST_ID) > 1 ORDER BY 2 DESC";
        // The names are in lower case while the catalogue has A and B, so loading must fold
        // unquoted names to upper case before the tables can be found.
        QTest::newRow("distinct, outer join, nested conditions")
            << "select distinct a.id, b.ref from a left join b on a.id = b.ref "
               "where a.id = 1 and b.ref = 2 or not (a.ref in (1, 2)) order by b.ref";
        QTest::newRow("between, null and functions")
            << "select upper(c.name), (c.id + 1) from customers c where c.id between 1 and 5 and c.name is not null "
               "and c.active = true";
        // Here the quotes decide the table: "orders" has the column "ORDER", and ORDERS does not.
        // The procedure gets all seven arguments as literals, in declared order.
        QTest::newRow("quoted names and a procedure")
            << "select o.\"ORDER\", p.who from \"orders\" o join orders_of(5, '2024-03-05', 'x', true, '10:00:00', "
               "'2024-03-05 10:00:00', 2.5) p on p.id = o.id order by o.\"ORDER\"";
    }

    void generatedQueriesPrepare()
    {
        QFETCH(QString, sql);
        fb::Transaction transaction(m_attachment);
        transaction.start();
        Diagram diagram;
        QueryModel model(diagram);
        model.provider = provider(transaction);
        QVERIFY(model.LoadSQL(sql));
        // Only the generated text goes to the server; the query of the data row is input for the
        // loader and need not be valid by itself.
        const QString generated = model.GenerateSQL();
        fb::Statement statement(m_attachment);
        statement.prepare(transaction, generated);
        // A statement with output columns is one that returns rows, so this confirms that a query
        // was prepared. It is not executed.
        QVERIFY2(statement.columnCount() > 0, qPrintable(generated));
        // The comparison is with the first generated text, not with the original query, whose case
        // and layout may differ. Loading and writing once more must change nothing.
        Diagram again;
        QueryModel reloaded(again);
        reloaded.provider = provider(transaction);
        reloaded.LoadSQL(generated);
        QCOMPARE(reloaded.GenerateSQL(), generated);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDiagramDatabase)
#include "tst_diagramdatabase.moc"
