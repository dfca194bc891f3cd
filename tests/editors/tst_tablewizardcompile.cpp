// The table wizards and the duplicate on embedded databases: the generated procedures of a
// table named by a reserved word compile, work, are granted to PUBLIC and are altered the
// second time; the view of a table with a blank in its name; copies of tables (keys, foreign
// key, descending index, several triggers, quoted names), a view with its trigger, a procedure
// and a generator, in the same database and into a second one.
#include "editors/TableWizardCatalogue.h"
#include "model/CatalogueSession.h"
#include "model/CompileRunner.h"
#include "model/ExtractNameFormat.h"
#include "model/NameFormat.h"
#include "model/Quoting.h"
#include "model/TCompileSequence.h"
#include "support/TempDatabase.h"
#include "CompileRows.h"
#include "model/MetadataFixture.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QtTest>

using namespace editors;

namespace {

// Quotes names as the wizards' SQL needs it: with the default reserved words loaded into the
// options, ORDER comes out in double quotes. It is handed both to the text builders and to the
// compile sequence, so a table and its procedures are spelt alike throughout.
QString wizardName(const QString& name)
{
    model::IdentifierOptions options;
    options.reservedWords = model::DefaultReservedWords();
    return model::FormatName(name, options);
}

// The formatter for duplicates. The plan and the compile sequence in duplicate() must share it, so
// that the extracted statements and the steps around them quote names in the same way.
QString extractName(const QString& name)
{
    return model::ExtractNameFormat::format(name, 3);
}

using testcompile::rows;
using testcompile::run;

// Describes a table without using names that differ between original and copy. The last column
// tells whether the field source begins with RDB$, that is, whether the domain was generated by
// the server; comparing the generated names themselves would fail, since every table gets new
// ones. Ordering by position makes a changed column order show up as a difference.
const QString ColumnsOf = QStringLiteral(
    "select RF.RDB$FIELD_NAME, F.RDB$FIELD_TYPE, RF.RDB$NULL_FLAG, RF.RDB$FIELD_SOURCE starting 'RDB$' "
    "from RDB$RELATION_FIELDS RF join RDB$FIELDS F on F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
    "where RF.RDB$RELATION_NAME = ? order by RF.RDB$FIELD_POSITION");
// Selects types and not constraint names, because a copy in the same database needs names of its
// own. Repeated types stay in the result, so a lost second constraint of the same type is noticed
// too.
const QString ConstraintsOf = QStringLiteral(
    "select RDB$CONSTRAINT_TYPE from RDB$RELATION_CONSTRAINTS where RDB$RELATION_NAME = ? order by 1");
// Leaves out indices that back a constraint, which ConstraintsOf already covers. The inner "is not
// null" is essential: constraints such as NOT NULL have no index, and a single null in the list
// would make NOT IN reject every row. The coalesce treats a null index type like 0, ascending.
const QString IndicesOf = QStringLiteral(
    "select coalesce(RDB$INDEX_TYPE, 0), RDB$UNIQUE_FLAG from RDB$INDICES where RDB$RELATION_NAME = ? "
    "and RDB$INDEX_NAME not in (select RDB$INDEX_NAME from RDB$RELATION_CONSTRAINTS where RDB$INDEX_NAME "
    "is not null) order by 1, 2");
// Compares type, position and active state, but not names, as copies are renamed. Rows with a
// nonzero system flag are triggers the server keeps for itself, so they are filtered out.
const QString TriggersOf = QStringLiteral(
    "select RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_INACTIVE from RDB$TRIGGERS "
    "where RDB$RELATION_NAME = ? and coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1, 2");

} // namespace

// Runs without any window: the helpers build SQL with the wizard functions, run it as a compile
// sequence and read the system tables back. All tests share the two databases made in
// initTestCase, and what one creates stays there for the next, so every test needs object names of
// its own.
class TstTableWizardCompile : public QObject {
    Q_OBJECT
private:
    // The files are declared before the attachments, so that on destruction the attachments go
    // first.
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<testsupport::TempDatabase> m_second;
    // Optional because an attachment comes into being in initTestCase, once the database file
    // exists, and is dropped again in cleanupTestCase.
    std::optional<fb::Attachment> m_attachment;
    std::optional<fb::Attachment> m_secondAttachment;

    // Must not be called before initTestCase has attached or after cleanupTestCase: the optional
    // is dereferenced without a check.
    fb::Attachment& attachment() { return *m_attachment; }

    // Builds the texts the wizard would offer for a table and pairs each with its plain, unquoted
    // name. Nothing is compiled here; callers pass the list to AddProcedureWizardSteps. The result
    // is empty if the columns cannot be loaded, which the callers notice by comparing the size.
    QList<WizardProcedureText> wizardProcedures(const QString& table)
    {
        model::CatalogueSession session(attachment());
        const auto columns = LoadWizardColumns(session, table);
        if (!columns)
            return {};
        // A copy, because the ticks for UPDATE differ from the others: key columns are unticked
        // and the rest ticked. The select, insert and delete builders still get the columns as
        // they were loaded.
        QList<WizardColumn> update = *columns;
        for (WizardColumn& column : update)
            column.ticked = !column.key;
        // Fills the table name into the template: for ORDER, "[TableName]_S" becomes ORDER_S.
        const auto name = [&](WizardProcedure kind, const char* nameTemplate) {
            return MakeProcedureName(kind, QLatin1String(nameTemplate), table, 3);
        };
        QList<WizardProcedureText> procedures;
        const QString select = name(WizardProcedure::Select, "[TableName]_S");
        const QString insert = name(WizardProcedure::Insert, "[TableName]_I");
        const QString updateName = name(WizardProcedure::Update, "[TableName]_U");
        const QString remove = name(WizardProcedure::Delete, "[TableName]_D");
        procedures << WizardProcedureText{select, BuildSelectProcedure(select, table, *columns, wizardName)}
                   << WizardProcedureText{insert, BuildInsertProcedure(insert, table, *columns, wizardName)}
                   << WizardProcedureText{updateName, BuildUpdateProcedure(updateName, table, update, wizardName)};
        // A table without a key gives three procedures, one with a key gives four.
        if (HasDeleteProcedure(*columns))
            procedures << WizardProcedureText{remove, BuildDeleteProcedure(remove, table, *columns, wizardName)};
        return procedures;
    }

    // Copies an object from the first database into target and returns the error text of the run,
    // which is empty on success. The optional result receives the plan, so that a test can look at
    // the groups and the names chosen.
    QString duplicate(DuplicateKind kind, const QString& name, const QString& newName, fb::Attachment& target,
                      DuplicatePlan* result = nullptr)
    {
        model::CatalogueSession targetSession(target);
        // Names are looked up where the copy will live, not where the original is. That is why
        // O'Brien can keep its name in the second database, while a copy beside the original must
        // avoid the names already there.
        const QSet<QString> taken = LoadTakenNames(targetSession);
        model::CatalogueSession source(attachment());
        DuplicatePlan plan = ExtractDuplicatePlan(source, kind, name, newName, extractName, DuplicateNaming{},
                                                  [&](const QString& item) { return taken.contains(item); });
        // The plan adds its own steps to the sequence, and nothing reaches the target until run()
        // below.
        model::TCompileSequence sequence(extractName);
        plan.addSteps(sequence);
        // Handed over before the run, so the caller has the plan even when compiling fails.
        if (result)
            *result = plan;
        return run(target, sequence);
    }

    // Expects the copy to match the original in columns, constraints, free indices and triggers.
    // The original is read from the first database, whatever the target. A failing QCOMPARE leaves
    // this function alone: the test counts as failed, but its remaining lines still run.
    void compareTables(const QString& original, const QString& copy, fb::Attachment& target)
    {
        QCOMPARE(rows(target, ColumnsOf, {copy}), rows(attachment(), ColumnsOf, {original}));
        QCOMPARE(rows(target, ConstraintsOf, {copy}), rows(attachment(), ConstraintsOf, {original}));
        QCOMPARE(rows(target, IndicesOf, {copy}), rows(attachment(), IndicesOf, {original}));
        QCOMPARE(rows(target, TriggersOf, {copy}), rows(attachment(), TriggersOf, {original}));
    }

private slots:
    void initTestCase()
    {
        // Adds to the shared fixture what these tests need besides: a table with a blank in its
        // name, one without a key, a further index on ORDER and a trigger on V_ORDERS, so that
        // copying the view has a trigger to carry along.
        m_file = std::make_unique<testsupport::TempDatabase>(
            testfixture::metadataScript()
            + QStringLiteral("CREATE TABLE \"a b\" (ID INTEGER NOT NULL PRIMARY KEY, \"Note\" VARCHAR(10));\n"
                             "CREATE TABLE NOKEY (A INTEGER, B VARCHAR(5));\n"
                             "CREATE INDEX IX_ORDER_M ON \"ORDER\" (M_ID);\n"
                             "SET TERM ^ ;\n"
                             "CREATE TRIGGER TR_V FOR V_ORDERS ACTIVE BEFORE INSERT POSITION 3 AS BEGIN END^\n"
                             "SET TERM ; ^\n"
                             "commit;\n"));
        // A failure here ends the whole test case, so the tests below can rely on both databases.
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        // The second database starts with two domains and no tables, so O'Brien can be copied
        // there under its own name.
        m_second = std::make_unique<testsupport::TempDatabase>(
            QStringLiteral("CREATE DOMAIN D_NAME AS VARCHAR(40) CHARACTER SET UTF8 DEFAULT 'none' NOT NULL;\n"
                           "CREATE DOMAIN D_MONEY AS NUMERIC(18,4) DEFAULT 0;\ncommit;\n"));
        QVERIFY2(m_second->isValid(), qPrintable(m_second->errorText()));
        // Both attachments use UTF8, so texts read from the two databases can be compared
        // directly.
        const QStringList parameters = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")};
        m_attachment.emplace(fb::Attachment::attach(m_file->path(), parameters));
        m_secondAttachment.emplace(fb::Attachment::attach(m_second->path(), parameters));
    }
    void cleanupTestCase()
    {
        // Detaches while the database files still exist; the files themselves go later, with the
        // test object.
        m_attachment.reset();
        m_secondAttachment.reset();
    }

    // Goes through the full life of the procedures: created with grants, used on a row, then
    // altered by a second run.
    void proceduresOfReservedWordTableWorkAndAreGranted()
    {
        const QList<WizardProcedureText> procedures = wizardProcedures(QStringLiteral("ORDER"));
        QCOMPARE(procedures.size(), 4);
        model::CatalogueSession session(attachment());
        model::TCompileSequence sequence(wizardName);
        // The set of existing procedure names decides between CREATE and ALTER, and the last
        // argument asks for the grants. None of the four exists yet, so this run creates them.
        AddProcedureWizardSteps(sequence, procedures, LoadProcedureNames(session), true);
        QCOMPARE(run(attachment(), sequence), QString());
        // Privilege X is the right to execute, so one row per procedure shows that PUBLIC may call
        // all four.
        QCOMPARE(rows(attachment(),
                      QStringLiteral("select RDB$RELATION_NAME from RDB$USER_PRIVILEGES where RDB$USER = 'PUBLIC' "
                                     "and RDB$PRIVILEGE = 'X' and RDB$RELATION_NAME starting 'ORDER_' order by 1")),
                 (QStringList{"ORDER_D", "ORDER_I", "ORDER_S", "ORDER_U"}));
        // One row goes through insert, update and delete. The price is stored as 1.5, then set to
        // 2.5, and reads back as 2.50 because the column has two decimals. ORDER_U still takes 900
        // as its first parameter although the key is unticked: it finds the row by it and does not
        // change it.
        rows(attachment(), QStringLiteral("execute procedure ORDER_I(900, null, null, 1.5)"));
        rows(attachment(), QStringLiteral("execute procedure ORDER_U(900, null, null, 2.5)"));
        QCOMPARE(rows(attachment(), QStringLiteral("select ID, PRICE from ORDER_S where ID = 900")),
                 QStringList{"900|2.50"});
        rows(attachment(), QStringLiteral("execute procedure ORDER_D(900)"));
        // Read through ORDER_S again: no row for 900 means that ORDER_D removed it. The table is
        // left as it was found, which later tests on ORDER rely on.
        QVERIFY(rows(attachment(), QStringLiteral("select ID from ORDER_S where ID = 900")).isEmpty());

        // A second run alters what exists.
        model::CatalogueSession again(attachment());
        model::TCompileSequence second(wizardName);
        // The names are loaded afresh and now include the four procedures. Grants are switched
        // off, so the sequence should hold nothing but ALTER PROCEDURE statements, as the loop
        // checks.
        AddProcedureWizardSteps(second, wizardProcedures(QStringLiteral("ORDER")), LoadProcedureNames(again), false);
        for (int index = 0; index < second.count(); ++index)
            QVERIFY2(second[index].SQLText.startsWith(QStringLiteral("ALTER PROCEDURE")),
                     qPrintable(second[index].SQLText));
        QCOMPARE(run(attachment(), second), QString());
    }

    void tableWithoutKeyHasNoDeleteProcedure()
    {
        model::CatalogueSession session(attachment());
        const auto columns = LoadWizardColumns(session, QStringLiteral("NOKEY"));
        QVERIFY(columns);
        // The condition is checked on the columns first and then through its effect, the missing
        // fourth text.
        QVERIFY(!HasDeleteProcedure(*columns));
        const QList<WizardProcedureText> procedures = wizardProcedures(QStringLiteral("NOKEY"));
        QCOMPARE(procedures.size(), 3);
        model::TCompileSequence sequence(wizardName);
        // No existing names are passed, since no procedure for NOKEY has been made in this
        // database before; the texts stay CREATE statements.
        AddProcedureWizardSteps(sequence, procedures, {}, false);
        QCOMPARE(run(attachment(), sequence), QString());
    }

    // Computed and array columns stay out of the procedures that could not take them.
    void quotedTableWithComputedAndArrayColumns()
    {
        // The apostrophe in the name tests quoting in the generated texts and in the lookups of
        // the system tables alike. Four texts show that the table has a key.
        const QList<WizardProcedureText> procedures = wizardProcedures(QStringLiteral("O'Brien"));
        QCOMPARE(procedures.size(), 4);
        model::TCompileSequence sequence(wizardName);
        AddProcedureWizardSteps(sequence, procedures, {}, true);
        QCOMPARE(run(attachment(), sequence), QString());
        // Calling the procedure proves that it exists under its quoted name and can be executed;
        // the table has no rows, hence 0.
        QCOMPARE(rows(attachment(), QStringLiteral("select count(*) from \"O'Brien_S\"")), QStringList{"0"});
    }

    void viewOfTableWithBlank()
    {
        model::CatalogueSession session(attachment());
        const auto columns = LoadWizardColumns(session, QStringLiteral("a b"));
        QVERIFY(columns);
        // Gives "a b_View", which keeps the blank and so has to be quoted wherever it appears in
        // SQL.
        const QString view = MakeViewName(QStringLiteral("a b"));
        model::TCompileSequence sequence(wizardName);
        sequence.AddCreateView(view, BuildViewText(view, QStringLiteral("a b"), *columns, wizardName));
        QCOMPARE(run(attachment(), sequence), QString());
        // The row goes into the table and is read through the view, which shows that the view's
        // columns match those of the table, the mixed-case Note included.
        rows(attachment(), QStringLiteral("insert into \"a b\" values (1, 'x')"));
        QCOMPARE(rows(attachment(), QStringLiteral("select ID, \"Note\" from \"a b_View\"")), QStringList{"1|x"});
    }

    // The copies' names are used by no other test, because the tables stay in the shared database.
    void duplicateTablesInSameDatabase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("copy");
        QTest::newRow("reserved word: keys, descending index, triggers") << "ORDER" << "ORDER2";
        QTest::newRow("quoted, domains, computed, array") << "O'Brien" << "O'Brien copy";
        QTest::newRow("mixed case, key of two columns, unique") << "MixedCase" << "MixedCase2";
    }
    void duplicateTablesInSameDatabase()
    {
        QFETCH(QString, name);
        QFETCH(QString, copy);
        // Just a holder: duplicate() replaces it with the extracted plan, so the empty names given
        // here have no effect.
        DuplicatePlan plan(DuplicateKind::Table, {}, {}, extractName, {});
        QCOMPARE(duplicate(DuplicateKind::Table, name, copy, attachment(), &plan), QString());
        compareTables(name, copy, attachment());
        // The source keeps its own sub-objects.
        QVERIFY(!plan.groups().isEmpty());
    }

    void duplicateTableIntoSecondDatabase()
    {
        // Original and copy bear the same name, which works because only the target's names count
        // as taken.
        QCOMPARE(duplicate(DuplicateKind::Table, QStringLiteral("O'Brien"), QStringLiteral("O'Brien"),
                           *m_secondAttachment),
                 QString());
        compareTables(QStringLiteral("O'Brien"), QStringLiteral("O'Brien"), *m_secondAttachment);
    }

    void duplicateViewWithTrigger()
    {
        DuplicatePlan plan(DuplicateKind::View, {}, {}, extractName, {});
        QCOMPARE(duplicate(DuplicateKind::View, QStringLiteral("V_ORDERS"), QStringLiteral("V_ORDERS2"),
                           attachment(), &plan),
                 QString());
        // Type, position 3 and active state must carry over from TR_V to the copy's trigger.
        QCOMPARE(rows(attachment(), TriggersOf, {QStringLiteral("V_ORDERS2")}),
                 rows(attachment(), TriggersOf, {QStringLiteral("V_ORDERS")}));
        QCOMPARE(rows(attachment(), QStringLiteral("select count(*) from V_ORDERS2")), QStringList{"0"});
        QCOMPARE(plan.groups().size(), 1);
        // The trigger is not called after TR_V but after the new view and its event: V_ORDERS2 and
        // BI for before insert.
        QCOMPARE(plan.groups()[0].nodes[0].name, QStringLiteral("V_ORDERS2_BI"));
    }

    void duplicateProcedureAndGenerator()
    {
        QCOMPARE(duplicate(DuplicateKind::Procedure, QStringLiteral("P_SELECT"), QStringLiteral("P_SELECT2"),
                           attachment()),
                 QString());
        // The copy returns its two arguments, 3 and q, so the parameters, the outputs and the body
        // have all come across.
        QCOMPARE(rows(attachment(), QStringLiteral("select X, Y from P_SELECT2(3, 'q')")), QStringList{"3|q"});
        // The new name contains a blank, so the copied text must quote it although the original
        // needed no quotes.
        QCOMPARE(duplicate(DuplicateKind::Procedure, QStringLiteral("P_NOARGS"), QStringLiteral("P NOARGS"),
                           attachment()),
                 QString());
        QCOMPARE(duplicate(DuplicateKind::Generator, QStringLiteral("GEN_ORDER"), QStringLiteral("GEN_COPY"),
                           attachment()),
                 QString());
        // A step of 0 reads the generator without advancing it. The copy stands at 0.
        QCOMPARE(rows(attachment(), QStringLiteral("select gen_id(GEN_COPY, 0) from RDB$DATABASE")),
                 QStringList{"0"});
    }

    // A copy gets the descriptions of what it copies: the object's, its columns' or parameters',
    // and those of its indices and triggers.
    void duplicatesKeepTheirDescriptions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("parameters");
        QTest::addColumn<int>("count");
        // Descriptions are blobs; the cast turns them into text that can be compared. Objects
        // without one are skipped, so the number of rows is the number of descriptions.
        const auto text = [](const char* table, const char* key) {
            return QStringLiteral("select cast(RDB$DESCRIPTION as varchar(100)) from %1 where %2 = ? and "
                                  "RDB$DESCRIPTION is not null")
                .arg(QLatin1String(table), QLatin1String(key));
        };
        // Joins four system tables, hence four placeholders, all for the same relation name. UNION
        // ALL keeps equal texts apart, where a plain UNION would merge them and spoil the count.
        const QString relation = text("RDB$RELATIONS", "RDB$RELATION_NAME") + QStringLiteral(" union all ")
                                 + text("RDB$RELATION_FIELDS", "RDB$RELATION_NAME") + QStringLiteral(" union all ")
                                 + text("RDB$INDICES", "RDB$RELATION_NAME") + QStringLiteral(" union all ")
                                 + text("RDB$TRIGGERS", "RDB$RELATION_NAME");
        QTest::newRow("table: columns, index, triggers") << int(DuplicateKind::Table) << "ORDER" << "ORDER3" << relation << 4 << 5;
        QTest::newRow("table: a column") << int(DuplicateKind::Table) << "O'Brien" << "O'Brien 3" << relation << 4 << 3;
        QTest::newRow("view") << int(DuplicateKind::View) << "V_ORDERS" << "V_ORDERS3" << relation << 4 << 1;
        QTest::newRow("procedure and parameter")
            << int(DuplicateKind::Procedure) << "P_SELECT" << "P_SELECT3"
            << text("RDB$PROCEDURES", "RDB$PROCEDURE_NAME") + QStringLiteral(" union all ")
                   + text("RDB$PROCEDURE_PARAMETERS", "RDB$PROCEDURE_NAME")
            << 2 << 2;
        QTest::newRow("generator") << int(DuplicateKind::Generator) << "GEN_ORDER" << "GEN_ORDER3"
                                   << text("RDB$GENERATORS", "RDB$GENERATOR_NAME") << 1 << 1;
    }
    void duplicatesKeepTheirDescriptions()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, copy);
        QFETCH(QString, query);
        QFETCH(int, parameters);
        QFETCH(int, count);
        // Repeats the object's name once for each placeholder, so four for a table and one for a
        // generator. The union promises no order, so the texts are sorted before they are
        // compared.
        const auto descriptions = [&](const QString& object) {
            QStringList found = rows(attachment(), query, QStringList(parameters, object));
            found.sort();
            return found;
        };
        // Checked on the original first: without a known count, two empty lists would compare as
        // equal and the test would prove nothing.
        QCOMPARE(descriptions(name).size(), count);
        QCOMPARE(duplicate(DuplicateKind(kind), name, copy, attachment()), QString());
        QCOMPARE(descriptions(copy), descriptions(name));
    }
};

// No widgets are used, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(TstTableWizardCompile)
#include "tst_tablewizardcompile.moc"
