// The conversion model over an in-memory source: target names of tables, fields and indexes,
// index numbering over the whole target, the selection cascade, renames and their warning,
// display texts, relations left alone while unselected, the name length check; and the table
// list of an InterBase database.
#include "MemorySource.h"

#include "support/TempDatabase.h"

#include "ErrorText.h"

#include "fb/Attachment.h"
#include "fb/Transaction.h"

#include <QtTest>

#include <functional>
#include <optional>

using namespace converter;
using convertertest::ErrorOf;
using namespace memorysource;

namespace {

// Orders and lines, joined by a foreign key, and customers on their own.
MemorySource SalesSource()
{
    MemorySource source;
    // The names are chosen to collide or to need quoting. IDX_NAME occurs in all three tables,
    // once behind a [dbo] prefix, so index numbering has something to resolve. Customer, Date and
    // Customers are in mixed case, and the index NAME has no fields. Several tests address these
    // objects by position, so reordering tables, fields or indexes here breaks them.
    source.tables = {
        {QStringLiteral("ORDERS"), {QStringLiteral("ID"), QStringLiteral("LINE"), QStringLiteral("Customer")},
         {{QStringLiteral("PK_ORDERS"), {QStringLiteral("ID"), QStringLiteral("LINE")}, true},
          {QStringLiteral("IDX_NAME"), {QStringLiteral("Customer")}}},
         QStringLiteral("All orders")},
        {QStringLiteral("LINES"), {QStringLiteral("ORDER_ID"), QStringLiteral("Date")},
         {{QStringLiteral("IDX_NAME"), {QStringLiteral("ORDER_ID")}}, {QStringLiteral("NAME"), {}}}},
        {QStringLiteral("Customers"), {QStringLiteral("ID")}, {{QStringLiteral("[dbo]IDX_NAME"), {QStringLiteral("ID")}}}},
    };
    // The relation runs from LINES, the table holding the foreign key, to ORDERS, the table it
    // refers to. Customers takes part in no relation, which lets the cascade test show that
    // unselecting it leaves the relation alone.
    source.relations = {{QStringLiteral("FK_LINES"), QStringLiteral("LINES"), {QStringLiteral("ORDER_ID")},
                         QStringLiteral("ORDERS"), {QStringLiteral("ID")}}};
    return source;
}

} // namespace

// Each test builds its own source, host and structure, so nothing carries over from one slot to
// the next. The structure is declared after the source and the host it is given, and is therefore
// destroyed before them. RecordingHost keeps the gauge values and warnings that the tests compare.
// Most tests need no database; listsInterBaseTables creates a temporary one and attaches to it.
class TestConvertModel : public QObject {
    Q_OBJECT

private slots:
    void readsTheSource()
    {
        MemorySource source = SalesSource();
        RecordingHost host;
        TConvertStructure structure(source, host);
        QCOMPARE(structure.Source, DatabaseKind::Access);
        QCOMPARE(structure.TableCount(), 3);
        QCOMPARE(structure.RelationCount(), 1);
        // Reading takes three gauge steps here, one for every table of the source, although the
        // maximum was set to 6. The test pins both numbers, so a change in how progress is
        // reported shows up here.
        QCOMPARE(host.gaugeMaximum, 6);
        QCOMPARE(host.gaugeSteps, 3);
        QVERIFY(!structure.Prepared);
        // Lookup by name is case-sensitive, since a source may hold names that differ only in
        // case: LINES is found and lines is not. Names that are not found and positions out of
        // range, including negative ones, give a null pointer and not an error, so callers have to
        // check.
        QCOMPARE(structure.FindTable(QStringLiteral("LINES")), structure.GetTable(1));
        QCOMPARE(structure.FindTable(QStringLiteral("lines")), nullptr);
        QCOMPARE(structure.GetTable(3), nullptr);
        QCOMPARE(structure.GetRelation(-1), nullptr);
        TConvertTable* orders = structure.GetTable(0);
        QCOMPARE(orders->FindField(QStringLiteral("Customer")), orders->GetField(2));
        QCOMPARE(orders->FindField(QStringLiteral("CUSTOMER")), nullptr);
        QCOMPARE(orders->GetField(3), nullptr);
        QVERIFY(orders->Convert);
        QVERIFY(!orders->Changed);
        // AddTable refuses a kind outside the enumeration and DBase with the same message. ErrorOf
        // turns the thrown error into its text, so a call that wrongly succeeds fails the
        // comparison.
        QCOMPARE(ErrorOf([&] { structure.AddTable(DatabaseKind(9), QStringLiteral("X")); }),
                 QStringLiteral("Undefined database type"));
        QCOMPARE(ErrorOf([&] { structure.AddTable(DatabaseKind::DBase, QStringLiteral("X")); }),
                 QStringLiteral("Undefined database type"));
        QStringList names;
        // The structure was built without an attachment, so there is no database to list tables
        // from and the call reports that.
        QCOMPARE(ErrorOf([&] { structure.ListIBTables(names, false); }),
                 QStringLiteral("No InterBase database is connected"));
    }

    void preparesForInterBase()
    {
        MemorySource source = SalesSource();
        RecordingHost host;
        TConvertStructure structure(source, host);
        structure.Prepare(DatabaseKind::InterBase);
        // An index keeps its target name as an identifier without SQL quoting. The text depends on
        // the target and on the dialect in the context, so both are passed in to get the name as
        // it would stand in a statement.
        const auto shown = [&structure](const TConvIndex* index) {
            return ShownName(DatabaseKind::InterBase, structure.context(), index->DstName);
        };
        QVERIFY(structure.Prepared);
        // The maximum is the three tables, the one relation and one further step. The step count
        // ends at the same 5, so the gauge is full when Prepare returns.
        QCOMPARE(host.gaugeMaximum, 3 + 1 + 1);
        QCOMPARE(host.gaugeSteps, 5);
        TConvertTable* orders = structure.GetTable(0);
        QCOMPARE(orders->ShownDstName(), QStringLiteral("ORDERS"));
        QCOMPARE(orders->Description, QStringLiteral("All orders"));
        QCOMPARE(orders->GetField(2)->ShownDstName(), QStringLiteral("\"Customer\""));
        // Quoting does not count as a change: the name is still Customer and only its SQL form
        // gains quotes. Changed is meant for names whose characters differ from the source, as in
        // dialectOneTransliterates.
        QVERIFY(!orders->GetField(2)->Changed);
        QVERIFY(!orders->Changed);
        QCOMPARE(orders->GetField(0)->Target, DatabaseKind::InterBase);
        QCOMPARE(orders->GetField(0)->GetDstType(), QStringLiteral("VARCHAR"));
        TConvertTable* lines = structure.GetTable(1);
        QCOMPARE(lines->GetField(1)->ShownDstName(), QStringLiteral("\"Date\""));
        TConvertTable* customers = structure.GetTable(2);
        QCOMPARE(customers->ShownDstName(), QStringLiteral("\"Customers\""));
        // The [dbo] prefix is dropped from the source name already, which is why this index
        // competes for IDX_NAME with the other two.
        QCOMPARE(customers->GetIndex(0)->GetSrcName(), QStringLiteral("IDX_NAME"));

        // One index name space over all tables.
        QCOMPARE(shown(orders->GetIndex(1)), QStringLiteral("IDX_NAME"));
        // Numbers are given in table order. ORDERS comes first and keeps IDX_NAME, LINES gets
        // IDX_NAME1, and Customers finds both taken and gets IDX_NAME2. Numbering per table would
        // leave three equal names, which a single InterBase database cannot hold.
        QCOMPARE(shown(lines->GetIndex(0)), QStringLiteral("IDX_NAME1"));
        QCOMPARE(shown(customers->GetIndex(0)), QStringLiteral("IDX_NAME2"));
        QCOMPARE(shown(lines->GetIndex(1)), QStringLiteral("NAME"));

        QCOMPARE(structure.GetRelation(0)->Target, DatabaseKind::InterBase);
        QVERIFY(structure.GetRelation(0)->Prepared);
        // Without an attachment the relation counts as prepared but has no statement. Code that
        // uses Query has to test for null even when Prepared is true; listsInterBaseTables covers
        // the connected case.
        QCOMPARE(structure.GetRelation(0)->Query(), nullptr);
        QVERIFY(host.warnings.isEmpty());
    }

    void numbersQuotedIndexNamesInsideTheQuotes()
    {
        MemorySource source;
        source.tables = {{QStringLiteral("A"), {QStringLiteral("X")}, {{QStringLiteral("idx"), {QStringLiteral("X")}}}},
                         {QStringLiteral("B"), {QStringLiteral("X")}, {{QStringLiteral("IDX"), {QStringLiteral("X")}}}},
                         {QStringLiteral("C"), {QStringLiteral("X")}, {{QStringLiteral("idx"), {QStringLiteral("X")}}}},
                         {QStringLiteral("D"), {QStringLiteral("X")}, {{QStringLiteral("idx1"), {QStringLiteral("X")}}}}};
        RecordingHost host;
        TConvertStructure structure(source, host);
        structure.Prepare(DatabaseKind::InterBase);
        const auto shown = [&structure](const TConvIndex* index) {
            return ShownName(DatabaseKind::InterBase, structure.context(), index->DstName);
        };
        QCOMPARE(shown(structure.GetTable(0)->GetIndex(0)), QStringLiteral("\"idx\""));
        // Names are compared without regard to case, although \"idx\" and IDX could coexist as
        // quoted identifiers. IDX clashes with idx from table A and becomes IDX1. The idx of table
        // C then finds idx and, through IDX1, idx1 taken, and becomes idx2.
        QCOMPARE(shown(structure.GetTable(1)->GetIndex(0)), QStringLiteral("IDX1"));
        QCOMPARE(shown(structure.GetTable(2)->GetIndex(0)), QStringLiteral("\"idx2\""));
        // The number is appended to the whole name, and digits already there are not counted up.
        // The source name idx1 clashes with IDX1 of table B, so it becomes idx11 and not idx3. The
        // digit is added before quoting, hence inside the quotes.
        QCOMPARE(shown(structure.GetTable(3)->GetIndex(0)), QStringLiteral("\"idx11\""));
        QVERIFY(structure.GetTable(0)->GetIndex(0)->Changed == false);
    }

    void selectionCascades()
    {
        MemorySource source = SalesSource();
        RecordingHost host;
        TConvertStructure structure(source, host);
        TConvertTable* orders = structure.GetTable(0);
        TConvertTable* lines = structure.GetTable(1);
        TConvRelation* relation = structure.GetRelation(0);
        // Unselecting a table also unselects the relation that needs it, but not the table at the
        // other end: LINES stays selected.
        orders->SetConvert(false);
        QVERIFY(!orders->Convert);
        QVERIFY(!relation->Convert);
        QVERIFY(lines->Convert);
        lines->SetConvert(false);
        // The cascade works the other way too. Selecting a relation brings back both of its
        // tables, here ORDERS and LINES, which were both unselected, because a foreign key cannot
        // be created without them.
        relation->SetConvert(true);
        QVERIFY(relation->Convert);
        QVERIFY(orders->Convert);
        QVERIFY(lines->Convert);
        structure.GetTable(2)->SetConvert(false);
        QVERIFY(relation->Convert);
    }

    void unselectedObjectsStayAsTheyWere()
    {
        MemorySource source = SalesSource();
        RecordingHost host;
        TConvertStructure structure(source, host);
        // Preparing for Access first gives every object a known earlier state. The second Prepare
        // then has something it could overwrite, and the test can tell an object that was skipped
        // from one that was never prepared.
        structure.Prepare(DatabaseKind::Access);
        TConvRelation* relation = structure.GetRelation(0);
        QCOMPARE(relation->Target, DatabaseKind::Access);
        TConvertTable* customers = structure.GetTable(2);
        QCOMPARE(customers->ShownDstName(), QStringLiteral("Customers"));
        relation->SetConvert(false);
        customers->SetConvert(false);
        structure.Prepare(DatabaseKind::InterBase);
        // Prepare passes over unselected objects entirely. Target, name and the Prepared flag keep
        // their values from the Access run, so one structure can hold objects prepared for
        // different targets. Customers stays without the quotes that InterBase would add.
        QCOMPARE(relation->Target, DatabaseKind::Access);
        QVERIFY(relation->Prepared);
        QCOMPARE(customers->ShownDstName(), QStringLiteral("Customers"));
        QCOMPARE(customers->Target, DatabaseKind::Access);
        QCOMPARE(structure.GetTable(0)->Target, DatabaseKind::InterBase);
    }

    void renamesWarnOnlyWhenTheRuleChangesTheName()
    {
        MemorySource source = SalesSource();
        RecordingHost host;
        TConvertStructure structure(source, host);
        structure.Prepare(DatabaseKind::InterBase);
        TConvertTable* orders = structure.GetTable(0);
        QStringList tableEvents;
        QStringList fieldEvents;
        // The handlers are attached after Prepare, so what they collect comes from the SetDstName
        // calls below and not from the names Prepare assigned.
        orders->OnNameChange = [&](TConvertTable&, const QString& oldName, const QString& newName) {
            tableEvents << oldName + u'>' + newName;
        };
        orders->OnFieldNameChange = [&](TConvertTable&, const QString& table, const QString& oldName,
                                        const QString& newName) { fieldEvents << table + u':' + oldName + u'>' + newName; };

        // Setting the name already in force is no rename and raises no event.
        orders->SetDstName(QStringLiteral("ORDERS"));
        QVERIFY(tableEvents.isEmpty());
        orders->SetDstName(QStringLiteral("SALES"));
        QCOMPARE(orders->ShownDstName(), QStringLiteral("SALES"));
        QCOMPARE(tableEvents, QStringList{QStringLiteral("ORDERS>SALES")});
        QVERIFY(host.warnings.isEmpty());
        // Typed bare, Order becomes \"Order\" in SQL. The shown text differs from what the user
        // typed, and that alone brings a warning, while SALES above came through unaltered and
        // brought none.
        orders->SetDstName(QStringLiteral("Order"));
        QCOMPARE(orders->ShownDstName(), QStringLiteral("\"Order\""));
        QCOMPARE(host.warnings, QStringList{QStringLiteral("Field name don't match desired value")});

        TConvField* field = orders->GetField(0);
        field->SetDstName(QStringLiteral("ID"));
        QVERIFY(fieldEvents.isEmpty());
        // ORDER is reserved, so the field is named ORDER1 and a second warning is recorded. The
        // event carries the name as typed, ORDER, and not the resulting ORDER1; a handler that
        // needs the final name has to ask the field. The table is passed in its shown form, quotes
        // included.
        field->SetDstName(QStringLiteral("ORDER"));
        QCOMPARE(field->ShownDstName(), QStringLiteral("ORDER1"));
        QCOMPARE(fieldEvents, QStringList{QStringLiteral("\"Order\":ID>ORDER")});
        QCOMPARE(host.warnings.size(), 2);
        // ORDER1 passes the rule as it is, so accepting the corrected name does not warn again and
        // the count stays at 2.
        field->SetDstName(QStringLiteral("ORDER1"));
        QCOMPARE(host.warnings.size(), 2);
    }

    void displayTexts()
    {
        MemorySource source = SalesSource();
        RecordingHost host;
        TConvertStructure structure(source, host);
        QCOMPARE(structure.GetTable(0)->GetIndex(0)->DisplayText(), QStringLiteral("PK_ORDERS ( ID, LINE )"));
        // An index without fields still gets its parentheses, with the two inner spaces and
        // nothing between them.
        QCOMPARE(structure.GetTable(1)->GetIndex(1)->DisplayText(), QStringLiteral("NAME (  )"));
        QCOMPARE(structure.GetRelation(0)->DisplayText(), QStringLiteral("FK_LINES ( LINES - ORDERS )"));
        TConvRelation* relation = structure.GetRelation(0);
        QCOMPARE(relation->GetTableName(), QStringLiteral("LINES"));
        // SetName trims blanks and drops the owner prefix together with its dot. In SalesSource
        // the prefix stands without a dot, so both spellings are covered.
        relation->SetName(QStringLiteral(" [dbo].FK_X "));
        QCOMPARE(relation->GetSrcName(), QStringLiteral("FK_X"));
        // The relation hands out the field objects of the tables themselves, not copies, so the
        // pointers are equal. Past its single field pair it returns null.
        QCOMPARE(relation->GetField(0), structure.GetTable(1)->GetField(0));
        QCOMPARE(relation->GetForeignField(1), nullptr);
        structure.Prepare(DatabaseKind::InterBase);
        structure.GetTable(0)->SetDstName(QStringLiteral("SALES"));
        // The relation asks its table for the name instead of keeping its own, so a rename after
        // Prepare shows at once.
        QCOMPARE(relation->GetForeignTableName(), QStringLiteral("SALES"));
    }

    void reportsNamesTooLongForTheTarget()
    {
        // Each Cyrillic letter takes two bytes in UTF-8. Fifteen letters make 30 bytes and fit the
        // limit of 31; the sixteenth, added below, makes 32. Counting characters would let both
        // through.
        const QString fifteen = QStringLiteral("ЩУКАЩУКАЩУКАЩУК");
        MemorySource source;
        source.tables = {{fifteen, {QStringLiteral("ID")}, {}}};
        RecordingHost host;
        {
            TConvertStructure structure(source, host);
            structure.Prepare(DatabaseKind::InterBase);
            QVERIFY(structure.Prepared);
        }
        source.tables = {{fifteen + QStringLiteral("А"), {QStringLiteral("ID")}, {}}};
        TConvertStructure structure(source, host);
        // The message lists the name in its SQL form, hence the quotes, though they are no part of
        // the measured length.
        QCOMPARE(ErrorOf([&] { structure.Prepare(DatabaseKind::InterBase); }),
                 QStringLiteral("Names longer than 31 bytes cannot be created: \"%1А\"").arg(fifteen));
        // A failed Prepare leaves the structure unprepared but usable. Preparing the same object
        // for Access then succeeds, as the 31-byte limit does not apply to that target.
        QVERIFY(!structure.Prepared);
        structure.Prepare(DatabaseKind::Access);
        QVERIFY(structure.Prepared);
    }

    void dialectOneTransliterates()
    {
        MemorySource source;
        source.tables = {{QStringLiteral("Цена товара"), {QStringLiteral("Дата")}, {}}};
        RecordingHost host;
        TConvertStructure structure(source, host);
        // The dialect has to be set before Prepare, because that is where the target names are
        // made. Without a connection nothing else sets it in this test.
        structure.context().dialect = 1;
        structure.Prepare(DatabaseKind::InterBase);
        QCOMPARE(structure.GetTable(0)->ShownDstName(), QStringLiteral("TSENA_TOVARA"));
        QCOMPARE(structure.GetTable(0)->GetField(0)->ShownDstName(), QStringLiteral("DATA"));
        // Here the characters themselves differ from the source, so Changed is true, unlike for a
        // name that only gained quotes.
        QVERIFY(structure.GetTable(0)->Changed);
    }

    void invalidTarget()
    {
        MemorySource source = SalesSource();
        RecordingHost host;
        TConvertStructure structure(source, host);
        const QString message = QStringLiteral("Could not prepare convertion due to invalid target");
        // Before the first Prepare a field has no target, so asking about its target type fails
        // with the same message as a target that Prepare does not support.
        QCOMPARE(ErrorOf([&] { structure.GetTable(0)->GetField(0)->DstHasLength(); }), message);
        QCOMPARE(ErrorOf([&] { structure.Prepare(DatabaseKind::DBase); }), message);
        // The refused DBase target does not block a later valid one. The field's target type is
        // then VARCHAR, which has a length but no precision.
        structure.Prepare(DatabaseKind::InterBase);
        QVERIFY(structure.GetTable(0)->GetField(0)->DstHasLength());
        QVERIFY(!structure.GetTable(0)->GetField(0)->DstHasPrec());
    }

    void listsInterBaseTables()
    {
        testsupport::TempDatabase database(QStringLiteral(
            "CREATE TABLE CUSTOMERS (ID INTEGER);\n"
            "CREATE TABLE \"Mixed\" (ID INTEGER);\n"
            "CREATE VIEW V_CUSTOMERS AS SELECT ID FROM CUSTOMERS;\n"
            "commit;\n"));
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        // The optional makes it possible to end the attachment at a chosen point. The structure
        // lives in the inner block, so it and its transaction are gone before the reset after the
        // block detaches.
        std::optional<fb::Attachment> attachment;
        attachment.emplace(fb::Attachment::attach(
            database.path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")}));
        MemorySource source = SalesSource();
        RecordingHost host;
        {
            TConvertStructure structure(source, host, &*attachment);
            // The stale entry shows that the list is replaced, not appended to. The result
            // includes the view, and Mixed comes as stored, without quotes.
            QStringList names{QStringLiteral("stale")};
            structure.ListIBTables(names, false);
            QCOMPARE(names, (QStringList{QStringLiteral("CUSTOMERS"), QStringLiteral("Mixed"),
                                         QStringLiteral("V_CUSTOMERS")}));
            // Listing leaves no transaction open, so it cannot hold up later work on the database.
            QVERIFY(!structure.transaction()->isActive());
            // With true the list holds the system tables instead of the user's, not in addition to
            // them.
            structure.ListIBTables(names, true);
            QVERIFY(names.contains(QStringLiteral("RDB$RELATIONS")));
            QVERIFY(!names.contains(QStringLiteral("CUSTOMERS")));

            // The connection's dialect decides the name rule; relations get their statement.
            structure.GetRelation(0)->SetConvert(false);
            // Even with a connection, an unselected relation gets no statement. Selecting it and
            // preparing again for the same target creates one, so Prepare can be repeated after
            // the selection changes.
            structure.Prepare(DatabaseKind::InterBase);
            QCOMPARE(structure.GetRelation(0)->Query(), nullptr);
            structure.GetRelation(0)->SetConvert(true);
            structure.Prepare(DatabaseKind::InterBase);
            QVERIFY(structure.GetRelation(0)->Query() != nullptr);
            QCOMPARE(structure.GetTable(2)->ShownDstName(), QStringLiteral("\"Customers\""));
        }
        attachment.reset();
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc file
// has to be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestConvertModel)
#include "tst_convertmodel.moc"
