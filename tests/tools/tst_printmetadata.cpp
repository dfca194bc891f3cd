// The metadata reports on an embedded database: what each kind prints for its options, the
// composite's order and page count, and the built-in layouts replaced by template files.
#include "model/CatalogueSession.h"
#include "model/Quoting.h"
#include "model/SqlKeywords.h"
#include "model/TjxDatabase.h"
#include "support/ConnectedDatabase.h"
#include "support/TempDatabase.h"
#include "tools/PrintMetadataComposite.h"
#include "tools/PrintMetadataTemplates.h"
#include "tools/ReportEngine.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tools;

namespace {

// One script builds the database shared by the tests that use m_fixture, so changing an object
// here can change several expectations below. The order matters: D_MONEY comes before the column
// typed by it, CUSTOMERS before the foreign key to it, and F_TWICE before the package body and the
// view that call it. The set term lines let bodies contain semicolons. G_BIG restarts at
// 1099511627776, which is 2^40 and does not fit in 32 bits, and E_REFUSED mixes both quote
// characters to exercise escaping.
const char* const Schema =
    "create domain D_MONEY as numeric(15,2);\n"
    "create table CUSTOMERS (ID integer not null primary key, NAME varchar(40), AMOUNT D_MONEY default 0,\n"
    "  GRID integer[1:10,0:5], DOUBLED computed by (ID * 2));\n"
    "create index IX_CUSTOMERS_NAME on CUSTOMERS (NAME);\n"
    "create descending index IX_CUSTOMERS_AMOUNT on CUSTOMERS (AMOUNT);\n"
    "create table ORDERS (ID integer not null, CUSTOMER_ID integer,\n"
    "  constraint PK_ORDERS primary key (ID),\n"
    "  constraint FK_ORDERS_CUSTOMER foreign key (CUSTOMER_ID) references CUSTOMERS (ID) on update cascade on delete set null);\n"
    "create view V_CUSTOMERS as select ID, NAME from CUSTOMERS;\n"
    "create table \"O'Brien\" (\"Note\" varchar(10));\n"
    "create sequence G_BIG;\n"
    "alter sequence G_BIG restart with 1099511627776;\n"
    "create sequence G_ZERO;\n"
    "create exception E_REFUSED 'It''s \"refused\"';\n"
    "set term ^;\n"
    "create procedure P_TOTAL (A integer) returns (B numeric(15,2)) as begin B = A; suspend; end^\n"
    "set term ;^\n"
    "comment on table CUSTOMERS is 'People who buy';\n"
    "comment on column CUSTOMERS.NAME is 'Full name';\n"
    "comment on exception E_REFUSED is 'Raised on refusal';\n"
    "set term ^;\n"
    "create function F_TWICE (A integer) returns integer as begin return A * 2; end^\n"
    "create package PK_CALC as begin function TRIPLE (A integer) returns integer; end^\n"
    "create package body PK_CALC as begin function TRIPLE (A integer) returns integer as begin return F_TWICE(A) + A; "
    "end end^\n"
    "set term ;^\n"
    "create view V_TWICE (N) as select F_TWICE(1) from RDB$DATABASE;\n"
    "create role R_CLERK;\n"
    "comment on function F_TWICE is 'Doubles';\n"
    "comment on package PK_CALC is 'Calculations';\n"
    "comment on role R_CLERK is 'Clerks';\n";

// Sets all eight bits of the option mask, so a report prints whatever sections its kind has. The
// same value goes to tables, exceptions and roles alike, so bits without meaning for a kind must
// not disturb its report.
constexpr quint8 All = 0xFF;

// Members are destroyed in reverse order: the database object first, then the file it was opened
// on, then the home folder. Moving database above file would destroy the TempDatabase while the
// model object opened on it still exists.
struct Fixture {
    QTemporaryDir home;
    std::unique_ptr<testsupport::TempDatabase> file;
    std::unique_ptr<model::TjxDatabase> database;
};

} // namespace

class TestPrintMetadata : public QObject {
    Q_OBJECT

    Fixture m_fixture;

    // Dereferences the database and its session unchecked, so it may be called only after
    // initTestCase has connected. Qt Test does not run the test functions when initTestCase fails,
    // which keeps that true.
    model::CatalogueSession& session() { return *m_fixture.database->catalogueSession(); }

    // Builds a composite of a single object and returns the report as plain text, in which table
    // cells are separated by tabs. A test that also needs the HTML passes its own engine and reads
    // it after the call.
    QString print(PrintKind kind, const QString& name, quint8 options, ReportEngine* engine = nullptr, QStringList* problems = nullptr)
    {
        PrintMetadataComposite composite;
        composite.AddObject(name, kind, options);
        ReportEngine local;
        // The local engine serves callers that pass none. It dies on return, so such a caller gets
        // the text and nothing else of the report.
        ReportEngine& target = engine ? *engine : local;
        const QStringList found = composite.Build(target, session(), PrintContextFor(*m_fixture.database));
        // The list is assigned, not appended to, so a caller may reuse it over several prints.
        // Without a list the problems only go to the log and do not fail the test; a test that
        // cares about them has to pass one.
        if (problems)
            *problems = found;
        else if (!found.isEmpty())
            qWarning() << found;
        return target.plainText();
    }

private slots:
    void initTestCase()
    {
        // Set before the first report is built, so that template files are looked for in a
        // temporary folder and a user's own templates cannot change the expected text.
        // templateFileReplacesTheBuiltInLayout writes its files below the same folder.
        qputenv("ORVANDALE_HOME", m_fixture.home.path().toUtf8());
        m_fixture.file = std::make_unique<testsupport::TempDatabase>(QString::fromUtf8(Schema));
        QVERIFY2(m_fixture.file->isValid(), qPrintable(m_fixture.file->errorText()));
        m_fixture.database = testsupport::ConnectedDatabase(m_fixture.file->path());
        QVERIFY(m_fixture.database->IsConnected());
    }

    void cleanupTestCase()
    {
        // Qt Test calls this even when initTestCase has failed, and then the database may never
        // have been created.
        if (m_fixture.database)
            m_fixture.database->Disconnect(true);
    }

    void tableReportShowsColumnsKeysIndicesAndDependents()
    {
        // The engine is kept here because the colours are checked in its HTML, after the plain
        // text.
        ReportEngine engine;
        const QString text = print(PrintKind::Table, "CUSTOMERS", All, &engine);
        QVERIFY2(text.contains("Table: CUSTOMERS"), qPrintable(text));
        QVERIFY(text.contains("People who buy"));
        // The column was declared with the domain, yet the report shows the type behind it as
        // well: NUMERIC (15, 2) first, then D_MONEY.
        QVERIFY2(text.contains("AMOUNT\tNUMERIC (15, 2)\tD_MONEY"), qPrintable(text));
        QVERIFY(text.contains("\tDefault Value: 0\n"));
        QVERIFY(text.contains("\tDescription: Full name\n"));
        QVERIFY2(text.contains(QRegularExpression("GRID\tINTEGER\\[1:10,0:5\\]")), qPrintable(text));
        QVERIFY(text.contains("\tComputed Source: (ID * 2)"));
        // ID has no named domain, so Firebird gives it a generated one starting with RDB$. Its
        // number depends on what was created before, hence the pattern instead of a fixed name.
        QVERIFY(text.contains(QRegularExpression("ID\tINTEGER\tRDB\\$\\w+\tNOT NULL")));
        // The key was declared without a constraint name, so the server chose one. The match
        // starts at the tab after it.
        QVERIFY(text.contains(QRegularExpression("\tPrimary Key\tID\n")));
        QVERIFY(text.contains("IX_CUSTOMERS_NAME\tNAME\t\tYes\tAscending"));
        QVERIFY(text.contains("IX_CUSTOMERS_AMOUNT\tAMOUNT\t\tYes\tDescending"));
        // Dependents are listed per column: the view selects ID and NAME, so it takes two rows.
        QVERIFY2(text.contains("V_CUSTOMERS\tView\tID") && text.contains("V_CUSTOMERS\tView\tNAME"), qPrintable(text));
        QVERIFY(text.contains("Page 1"));
        // The DDL is coloured: keywords and names in spans of their own colours.
        const QString html = engine.html();
        QVERIFY(html.contains("CREATE</span>"));
        QSet<QString> colours;
        // The set counts each colour once however many spans use it. The pattern takes lower-case
        // hex digits only, so colours written in upper case would not be counted.
        for (auto it = QRegularExpression("color:(#[0-9a-f]{6})").globalMatch(html); it.hasNext();)
            colours << it.next().captured(1);
        QVERIFY2(colours.size() >= 2, qPrintable(QStringList(colours.values()).join(',')));
        QVERIFY2(text.contains("CREATE TABLE CUSTOMERS") && !text.contains("/* Table"), qPrintable(text));
    }

    // The expected rules follow from the constraint clause in Schema: "on update cascade on delete
    // set null" has to come back as CASCADE under Update Rule and SET NULL under Delete Rule.
    // Swapping the two in the report would fail here because they differ.
    void foreignKeyPrintsItsRules()
    {
        const QString text = print(PrintKind::Table, "ORDERS", All);
        QVERIFY2(text.contains("FK_ORDERS_CUSTOMER\tForeign Key\tCUSTOMER_ID"), qPrintable(text));
        QVERIFY(text.contains("FK Table: CUSTOMERS"));
        QVERIFY(text.contains("FK Field: ID"));
        QVERIFY(text.contains("Update Rule: CASCADE"));
        QVERIFY(text.contains("Delete Rule: SET NULL"));
    }

    // The absent text of each row belongs to a section whose bit is off. With Fields alone, for
    // instance, IX_CUSTOMERS_NAME could come only from the indices or the DDL, and neither was
    // asked for. The present text shows that the report was not simply empty.
    void optionsLeaveOutWhatIsNotAsked_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("absent");
        QTest::newRow("fields only") << int(PrintOption::Fields) << "AMOUNT" << "IX_CUSTOMERS_NAME";
        QTest::newRow("indices only") << int(PrintOption::Indices) << "IX_CUSTOMERS_NAME" << "NUMERIC (15, 2)";
        // Here a single bit is cleared from the full mask, so the dependents still print and
        // V_CUSTOMERS is found while the CREATE TABLE statement is gone.
        QTest::newRow("no DDL") << int(All & ~PrintOption::DDL) << "V_CUSTOMERS" << "CREATE TABLE";
        QTest::newRow("no description") << int(PrintOption::Fields) << "NAME" << "People who buy";
    }

    void optionsLeaveOutWhatIsNotAsked()
    {
        QFETCH(int, options);
        QFETCH(QString, present);
        QFETCH(QString, absent);
        // The column holds an int because the bit expressions promote to int. The rows stay within
        // 0 to 255, so narrowing to quint8 loses nothing.
        const QString text = print(PrintKind::Table, "CUSTOMERS", quint8(options));
        QVERIFY2(text.contains(present), qPrintable(text));
        QVERIFY2(!text.contains(absent), qPrintable(text));
    }

    // The rows pin the edge cases of each kind. V_CUSTOMERS and P_TOTAL have no comment in Schema,
    // so "(None)" has to stand in for their description.
    void otherKindsPrintTheirParts_data()
    {
        QTest::addColumn<PrintKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("view without description")
            << PrintKind::View << "V_CUSTOMERS" << QStringList{"View: V_CUSTOMERS", "Description\n(None)", "CUSTOMERS\tTable\tID", "CREATE VIEW"};
        QTest::newRow("procedure") << PrintKind::Procedure << "P_TOTAL"
                                   << QStringList{"A\tINTEGER\tInput", "B\tNUMERIC (15, 2)\tOutput", "(None)", "CREATE PROCEDURE"};
        // The message prints as a reader sees it, with one apostrophe, while the DDL keeps it
        // doubled as the SQL literal needs: It's becomes 'It''s.
        QTest::newRow("exception")
            << PrintKind::Exception << "E_REFUSED"
            << QStringList{"Raised on refusal", "It's \"refused\"", "CREATE EXCEPTION E_REFUSED 'It''s \"refused\"';"};
        // No such exception exists. The report still prints its title, the DDL heading is followed
        // directly by the SYSDBA line, so no statement stands between them, and the test also
        // requires that no problem is reported.
        QTest::newRow("exception gone") << PrintKind::Exception << "E_GONE" << QStringList{"Exception: E_GONE\n", "\nDDL\nSYSDBA"};
        // The name is passed bare, without SQL quotes. Its apostrophe would break a lookup that
        // pasted the name unescaped into a string literal.
        QTest::newRow("quoted table name") << PrintKind::Table << "O'Brien" << QStringList{"Table: O'Brien", "Note\tVARCHAR (10)"};
        QTest::newRow("domain") << PrintKind::Domain << "D_MONEY" << QStringList{"Domain: D_MONEY", "CREATE DOMAIN D_MONEY AS NUMERIC (15, 2);"};
    }

    void otherKindsPrintTheirParts()
    {
        QFETCH(PrintKind, kind);
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        QStringList problems;
        // Asking for the problems makes them fail the test, where print would otherwise only log
        // them.
        const QString text = print(kind, name, All, nullptr, &problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        for (const QString& part : expected)
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" missing from:\n") + text));
    }

    // A dialect 1 database prints its DDL as it reads it: every name bare, the words of the
    // program's keyword list that Firebird 3 does not reserve too; the printed text runs there.
    void dialectOneDDLStandsBare()
    {
        // In dialect 1 double quotes delimit strings, not names, so a quoted VERSION, KEY or TYPE
        // in the printed DDL would not run. The test uses a database of its own because the shared
        // one is not dialect 1.
        testsupport::TempDatabase file(QStringLiteral("create exception VERSION 'v''s';\n"
                                                      "create table KEY (TYPE integer);\n"),
                                       QStringLiteral("UTF8"), 8192, 1);
        QVERIFY2(file.isValid(), qPrintable(file.errorText()));
        std::unique_ptr<model::TjxDatabase> database = testsupport::ConnectedDatabase(file.path());
        QVERIFY(database->IsConnected());
        const QSet<QString> saved = model::KeywordList();
        // The keyword list is shared by the whole program, so it has to be put back for the tests
        // that follow. The guard does this on every way out, including the early return of a
        // failed QVERIFY. It refers to saved, which must therefore be declared before it.
        const auto restore = qScopeGuard([&saved] { model::SetKeywordList(QStringList(saved.cbegin(), saved.cend())); });
        // Listed and reserved words are joined, so that quoting driven by either group would show
        // up in the names below.
        model::SetKeywordList(model::SqlWords(model::SqlWordRole::Listed) + model::SqlWords(model::SqlWordRole::Reserved));
        PrintMetadataComposite composite;
        composite.AddObject("VERSION", PrintKind::Exception, All);
        composite.AddObject("KEY", PrintKind::Table, All);
        ReportEngine engine;
        const QStringList problems =
            composite.Build(engine, *database->catalogueSession(), PrintContextFor(*database));
        // Disconnects before the checks, so a failing one does not return with the connection
        // open. The engine already holds the finished report, and its text can be read afterwards.
        database->Disconnect(true);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        const QString text = engine.plainText();
        QVERIFY2(text.contains("CREATE EXCEPTION VERSION 'v''s';"), qPrintable(text));
        QVERIFY2(text.contains("CREATE TABLE KEY ("), qPrintable(text));
        // The printed statements recreate the objects on an empty dialect 1 database.
        testsupport::TempDatabase empty(QString(), QStringLiteral("UTF8"), 8192, 1);
        QVERIFY2(empty.isValid(), qPrintable(empty.errorText()));
        // Both statements are known to be present from the checks above, so neither search gives
        // -1.
        const qsizetype exception = text.indexOf("CREATE EXCEPTION");
        const qsizetype table = text.indexOf("CREATE TABLE");
        // Each piece runs from its CREATE to the first semicolon after it, inclusive. With the
        // exception statement at position p, its semicolon is at p + 31 and the length is 31 + 1 =
        // 32. This works because neither statement has a semicolon inside it; one in the message
        // text would cut the piece short.
        const QString script = text.mid(exception, text.indexOf(u';', exception) - exception + 1) + u'\n'
                               + text.mid(table, text.indexOf(u';', table) - table + 1) + u'\n';
        QString error;
        // With -b isql stops at the first error, so a statement that fails to run fails the test.
        // The dialect is set before CONNECT. Both values go into one arg call, which replaces them
        // in a single pass, so a percent sign in the script would not be taken for a placeholder.
        QVERIFY2(testsupport::TempDatabase::runIsql({QStringLiteral("-q"), QStringLiteral("-b")},
                                                    QStringLiteral("SET SQL DIALECT 1;\nCONNECT %1;\n%2COMMIT;\n")
                                                        .arg(testsupport::TempDatabase::sqlLogin(empty.path()), script),
                                                    nullptr, &error),
                 qPrintable(script + error));
    }

    // Generators print their name and value even with no option bit set. The large value would be
    // cut by a 32-bit conversion, and zero must print as 0 and not as an empty cell, in the text
    // and in the HTML.
    void generatorsPrintWholeValues()
    {
        PrintMetadataComposite composite;
        composite.AddObject("G_BIG", PrintKind::Generator, 0);
        composite.AddObject("G_ZERO", PrintKind::Generator, 0);
        ReportEngine engine;
        QVERIFY(composite.Build(engine, session(), PrintContextFor(*m_fixture.database)).isEmpty());
        const QString text = engine.plainText();
        QVERIFY2(text.contains("G_BIG\t1099511627776\n"), qPrintable(text));
        QVERIFY(text.contains("G_ZERO\t0\n"));
        QVERIFY(engine.html().contains(">0 </td>"));
    }

    // The objects are added in an order unlike the expected one, so the report has to arrange the
    // kinds itself: domains, tables, views, procedures, exceptions, generators. PrintKind(12) is
    // no report kind; its object is dropped without a problem being reported.
    void compositeOrdersKindsAndCountsPages()
    {
        PrintMetadataComposite composite;
        composite.AddObject("G_ZERO", PrintKind::Generator, 0);
        composite.AddObject("P_TOTAL", PrintKind::Procedure, All);
        composite.AddObject("V_CUSTOMERS", PrintKind::View, All);
        composite.AddObject("E_REFUSED", PrintKind::Exception, All);
        composite.AddObject("CUSTOMERS", PrintKind::Table, All);
        composite.AddObject("D_MONEY", PrintKind::Domain, All);
        composite.AddObject("ignored", PrintKind(12), All);
        ReportEngine engine;
        QVERIFY(composite.Build(engine, session(), PrintContextFor(*m_fixture.database)).isEmpty());
        const QString text = engine.plainText();
        QStringList order;
        // The positions are kept as strings so that a failure can print them joined. A missing
        // title gives -1.
        for (const char* title : {"Domain: D_MONEY", "Table: CUSTOMERS", "View: V_CUSTOMERS", "Procedure: P_TOTAL",
                                  "Exception: E_REFUSED", "Generators"})
            order << QString::number(text.indexOf(QLatin1String(title)));
        // Each position must be found and lie before the next. The last needs no check of its own,
        // since being greater than a non-negative position already means it was found.
        for (int i = 1; i < order.size(); ++i)
            QVERIFY2(order[i - 1].toInt() >= 0 && order[i - 1].toInt() < order[i].toInt(), qPrintable(order.join(',')));
        QVERIFY(!text.contains("ignored"));
        // Page indices start at 0 and printed numbers at 1. The last footer line is cut to its
        // final two words, so index 0 must give "Page 1".
        for (int page = 0; page < engine.pageCount(); ++page)
            QCOMPARE(engine.footerText(page).section('\n', -1).trimmed().section(' ', -2), QStringLiteral("Page %1").arg(page + 1));

        // The order and footer checks above have already run; without the tool only the comparison
        // with the PDF is skipped.
        const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
        if (pdfinfo.isEmpty())
            QSKIP("pdfinfo is not installed");
        QTemporaryDir dir;
        QVERIFY(engine.savePdf(dir.filePath("metadata.pdf")).ok());
        QProcess info;
        info.start(pdfinfo, {dir.filePath("metadata.pdf")});
        QVERIFY(info.waitForFinished(30000));
        const QString output = QString::fromUtf8(info.readAllStandardOutput());
        // The word boundary keeps a prefix from matching: a count of 1 must not be satisfied by
        // "Pages: 12".
        QVERIFY2(output.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(engine.pageCount()))), qPrintable(output));
    }

    // Each kind keeps its own objects in the order added; a value that is no report kind has none,
    // whether asked for or added to.
    void compositeListsObjectsByKind_data()
    {
        QTest::addColumn<PrintKind>("kind");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("domain") << PrintKind::Domain << QStringList{"D_MONEY"};
        // ORDERS was added before CUSTOMERS, so this row fails if the composite sorts its names.
        QTest::newRow("table") << PrintKind::Table << QStringList{"ORDERS", "CUSTOMERS"};
        QTest::newRow("generator") << PrintKind::Generator << QStringList{"G_ZERO"};
        QTest::newRow("UDF") << PrintKind::UDF << QStringList{"F_TAX"};
        QTest::newRow("view, none added") << PrintKind::View << QStringList{};
        QTest::newRow("below the kinds") << PrintKind(0) << QStringList{};
        QTest::newRow("beyond the kinds") << PrintKind(12) << QStringList{};
    }

    void compositeListsObjectsByKind()
    {
        QFETCH(PrintKind, kind);
        // The kinds are added interleaved, so a shared list would mix them. Nothing is built here,
        // which is why F_TAX may be named although Schema has no such function.
        PrintMetadataComposite composite;
        composite.AddObject("ORDERS", PrintKind::Table, 0);
        composite.AddObject("G_ZERO", PrintKind::Generator, 0);
        composite.AddObject("D_MONEY", PrintKind::Domain, 0);
        composite.AddObject("ignored", PrintKind(12), 0);
        composite.AddObject("F_TAX", PrintKind::UDF, 0);
        composite.AddObject("ignored too", PrintKind(0), 0);
        composite.AddObject("CUSTOMERS", PrintKind::Table, 0);
        QStringList names;
        for (const PrintObject& object : composite.objects(kind))
            names << object.name;
        QTEST(names, "names");
    }

    // PSQL functions, packages and roles print their name, description and DDL, and a function
    // and a package what uses them and what they use.
    void functionsPackagesAndRolesPrint_data()
    {
        // PK_CALC is expected in the function's report as a dependent, because its body calls
        // F_TWICE. The package must print both its header and its body, each as a statement of its
        // own.
        QTest::addColumn<PrintKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("function") << PrintKind::Function << "F_TWICE"
                                  << QStringList{"Function: F_TWICE", "Doubles", "FUNCTION F_TWICE", "return A * 2",
                                                 "PK_CALC"};
        QTest::newRow("package") << PrintKind::Package << "PK_CALC"
                                 << QStringList{"Package: PK_CALC", "Calculations", "CREATE PACKAGE PK_CALC",
                                                "CREATE PACKAGE BODY PK_CALC", "F_TWICE(A) + A", "F_TWICE"};
        QTest::newRow("role") << PrintKind::Role << "R_CLERK"
                              << QStringList{"Role: R_CLERK", "Clerks", "CREATE ROLE R_CLERK;"};
    }
    void functionsPackagesAndRolesPrint()
    {
        QFETCH(PrintKind, kind);
        QFETCH(QString, name);
        QFETCH(QStringList, shown);
        QStringList problems;
        const QString text = print(kind, name, All, nullptr, &problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        for (const QString& part : shown)
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in\n") + text));
    }

    void templateFileReplacesTheBuiltInLayout()
    {
        // QFile does not create missing folders, so the Reports folder has to exist before the
        // template is opened for writing.
        QDir(m_fixture.home.path()).mkpath("Reports");
        QFile file(QDir(m_fixture.home.path()).filePath(PrintTemplateFileName(PrintKind::Generator)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The template repeats its paragraph for the rows of OBJECTS and replaces the bracketed
        // field names. [Gen_Name] and [GEN_VALUE] are spelt in different case, and both have to
        // resolve.
        file.write("ORVANDALE REPORT 1\nband: OBJECTS dataset=OBJECTS\n<p>Sequence [Gen_Name] = [GEN_VALUE]</p>\n");
        file.close();
        QStringList problems;
        QString text = print(PrintKind::Generator, "G_BIG", 0, nullptr, &problems);
        QVERIFY(problems.isEmpty());
        QVERIFY2(text.contains("Sequence G_BIG = 1099511627776"), qPrintable(text));

        // Opening with WriteOnly truncates the file, so the new content fully replaces the first
        // template. The next print must see it, so a template may not be kept from an earlier one.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("FRF\x02 old binary layout");
        file.close();
        // A file that cannot be read as a template does not stop the report: the built-in layout
        // is used, recognisable by its tab between name and value, and one problem says why.
        text = print(PrintKind::Generator, "G_BIG", 0, nullptr, &problems);
        QVERIFY(text.contains("G_BIG\t1099511627776"));
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems.first().startsWith("Unable to load report from file!"));
        // Removed so that later generator reports in this run use the built-in layout again.
        QVERIFY(file.remove());
    }

    void dependencyTypesOutsideTheTableGetAGenericWord_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("word");
        QTest::newRow("table") << 0 << "Table";
        QTest::newRow("index") << 10 << "Index";
        // Type 14 has no word of its own in the text table and falls back to "Object", just as a
        // negative number does. The negative row guards against indexing before the start.
        QTest::newRow("generator") << 14 << "Object";
        QTest::newRow("negative") << -1 << "Object";
    }

    void dependencyTypesOutsideTheTableGetAGenericWord()
    {
        QFETCH(int, type);
        QFETCH(QString, word);
        QCOMPARE(DependencyTypeText(type), word);
    }
};

// The test class is declared in this source file, so its moc output has to be included here, after
// the class.
QTEST_MAIN(TestPrintMetadata)
#include "tst_printmetadata.moc"
