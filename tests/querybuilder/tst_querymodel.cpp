// The builder's models kept in step with the diagram, and whole SELECT texts written and read
// back: golden texts, loading, idempotence and renaming.
#include "FakeTables.h"

#include "querybuilder/QueryBuilderError.h"
#include "querybuilder/QueryModel.h"

#include <QtTest>

using namespace querybuilder;
using namespace querybuilder::testing;

// Drives a QueryModel attached to a Diagram in both directions. Ticks, aliases and closed boxes on
// the diagram must reach the select rows, the sort list and the conditions, while loaded SQL text
// must create boxes and ticks that write the expected text again. Refused text must leave the
// former query standing, which is checked by comparing the generated text and the address of the
// first box. The data-driven tests take their SQL and expectations from the matching _data slot,
// and the shared diagram and model are replaced before each run.
class TestQueryModel : public QObject {
    Q_OBJECT

    std::unique_ptr<Diagram> m_diagram;
    // Built on a reference to m_diagram and declared after it, so the destructor of the test
    // object drops the model first.
    std::unique_ptr<QueryModel> m_model;

private slots:
    // Qt Test calls this before each test function and, for data-driven tests, before each data
    // row, so no boxes or rows carry over from one to the next.
    void init()
    {
        m_diagram = std::make_unique<Diagram>();
        m_model = std::make_unique<QueryModel>(*m_diagram);
        // LoadSQL asks the provider for a table's fields, so it has to be set before any text is
        // loaded.
        m_model->provider = fakeProvider();
    }

    // Works on one diagram from start to end, so the steps depend on their order: two boxes, a
    // link, two ticks, a sort, a rename, an untick and a closed box.
    void ticksFollowTheSelectList()
    {
        const auto tables = fakeTables();
        TnoxJXTable* orders = m_diagram->AddTable(model::Identifier(QStringLiteral("ORDERS")), tables.value(QStringLiteral("ORDERS")));
        TnoxJXTable* customers = m_diagram->AddTable(model::Identifier(QStringLiteral("CUSTOMERS")), tables.value(QStringLiteral("CUSTOMERS")));
        // Fields come in the order the boxes were added and then in column order, qualified by the
        // table name because no alias is set yet.
        QCOMPARE(m_model->availableFields(),
                 (QStringList{"ORDERS.ID", "ORDERS.PARENT_ID", "ORDERS.CUST_ID", "CUSTOMERS.ID", "CUSTOMERS.NAME"}));
        m_diagram->AddLink(orders, customers, orders->FindItem(QStringLiteral("CUST_ID")),
                           customers->FindItem(QStringLiteral("ID")));
        m_diagram->setChecked(orders->FindItem(QStringLiteral("ID")), true);
        m_diagram->setChecked(customers->FindItem(QStringLiteral("NAME")), true);
        QCOMPARE(m_model->checkedFields(), (QStringList{"ORDERS.ID", "CUSTOMERS.NAME"}));
        // A sort entry holds the output name of a select row, not its field. The text below
        // resolves NAME to CUSTOMERS.NAME, and the true becomes DESC.
        m_model->sort().entries().push_back(SortEntry{QStringLiteral("NAME"), true});
        // The link runs from ORDERS to CUSTOMERS, yet FROM starts at CUSTOMERS and joins ORDERS to
        // it; the ON condition still keeps the link's own direction.
        QCOMPARE(m_model->GenerateSQL(),
                 lines({"SELECT ORDERS.ID,", "       CUSTOMERS.NAME", "FROM CUSTOMERS",
                        "   INNER JOIN ORDERS ON (ORDERS.CUST_ID = CUSTOMERS.ID)", "ORDER BY CUSTOMERS.NAME DESC"}));

        // Renaming a box renames its references everywhere.
        TnoxJXWhereRow* row = m_model->where().addCondition(&m_model->where().root());
        row->FieldText = QStringLiteral("ORDERS.ID");
        // ORDERSX begins with the letters of the renamed box. It must stay as it is, which shows
        // that a rename matches the whole qualifier and not a prefix.
        row->Operands[0] = QStringLiteral("ORDERSX.ID");
        m_diagram->setAlias(orders, QStringLiteral("O"));
        QCOMPARE(m_model->checkedFields(), (QStringList{"O.ID", "CUSTOMERS.NAME"}));
        QCOMPARE(m_model->availableFields().first(), QStringLiteral("O.ID"));
        QCOMPARE(row->FieldText, QStringLiteral("O.ID"));
        QCOMPARE(row->Operands[0], QStringLiteral("ORDERSX.ID"));
        QCOMPARE(m_model->select().rows().front().expression, QStringLiteral("O.ID"));

        // Unticking drops the row and the sort on it; closing a box drops its fields.
        m_diagram->setChecked(customers->FindItem(QStringLiteral("NAME")), false);
        QVERIFY(m_model->sort().entries().empty());
        // The row for O.ID is the last one left after NAME was unticked, so closing this box has
        // to empty the select list too.
        m_diagram->closeBox(orders);
        QCOMPARE(m_model->availableFields(), (QStringList{"CUSTOMERS.ID", "CUSTOMERS.NAME"}));
        QVERIFY(m_model->select().rows().empty());
    }

    // Each row pairs a SELECT with the exact text expected back. Unquoted names and keywords come
    // back in upper case, while string literals and quoted names keep their spelling.
    void loadsAndWritesBack_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("generated");
        // Without a join condition the boxes are listed with a comma, and the second one starts
        // its own line without indentation.
        QTest::newRow("select star over two boxes ticks every field in column order")
            << "select * from a, b"
            << lines({"SELECT A.ID,", "       A.REF,", "       B.ID,", "       B.REF", "FROM A,", "B"});
        // The positions in GROUP BY 1, 3 are resolved to O.ID and C.NAME, but ORDER BY 2 stays a
        // position because the second item is an aggregate. That item has no alias in the input,
        // so it gets the default SUM_OF_CUST_ID.
        QTest::newRow("aggregate, aliases and order by position")
            << "SELECT O.ID AS KEY, SUM(O.CUST_ID), C.NAME FROM ORDERS O JOIN CUSTOMERS C ON O.CUST_ID = C.ID "
               "WHERE C.NAME LIKE 'A%' GROUP BY 1, 3 HAVING SUM(O.CUST_ID) > 1 ORDER BY 2 DESC"
            << lines({"SELECT O.ID AS KEY,", "       SUM( O.CUST_ID ) AS SUM_OF_CUST_ID,", "       C.NAME",
                      "FROM ORDERS O", "   INNER JOIN CUSTOMERS C ON (O.CUST_ID = C.ID)", "WHERE ", "   (",
                      "      (C.NAME LIKE 'A%')", "   )", "GROUP BY O.ID, C.NAME", "HAVING ", "   (",
                      "      (SUM(O.CUST_ID) > 1)", "   )", "ORDER BY 2 DESC"});
        // AND binds tighter than OR, so the first two conditions become a nested group beside the
        // negated one, and the root group joins the two with or.
        QTest::newRow("distinct, nested conditions and a kept NOT")
            << "select distinct a.id, b.ref from a left join b on a.id = b.ref "
               "where a.id = 1 and b.ref = 2 or not (a.ref in (1, 2)) order by b.ref"
            << lines({"SELECT DISTINCT A.ID,", "                B.REF", "FROM A", "   LEFT OUTER JOIN B ON (A.ID = B.REF)",
                      "WHERE ", "   (", "      (", "         (A.ID = 1)", "      and ", "         (B.REF = 2)", "      )",
                      "   or ", "      not(", "         (A.REF IN (1, 2))", "      )", "   )", "ORDER BY B.REF"});
        // An expression that is no plain column has no name to take over, so it gets FIELD_NAME
        // with a number counting up from 1.
        QTest::newRow("expressions get unique output names")
            << "select upper(c.name), (c.id + 1), lower(c.name) from customers c"
            << lines({"SELECT UPPER(C.NAME) AS FIELD_NAME1,", "       (C.ID + 1) AS FIELD_NAME2,",
                      "       LOWER(C.NAME) AS FIELD_NAME3", "FROM CUSTOMERS C"});
        // Neither row is a plain column, so no GROUP BY is written although both are aggregates.
        QTest::newRow("count star keeps the server's name")
            << "select count(*), count(distinct o.cust_id) n from orders o"
            << lines({"SELECT COUNT( * ),", "       COUNT( DISTINCT O.CUST_ID ) AS N", "FROM ORDERS O"});
        QTest::newRow("an expression keeps its alias")
            << "select e.emp_no * 2 as dbl, e.first_name || ' ' || e.dept_no full_name from employee e"
            << lines({"SELECT E.EMP_NO * 2 AS DBL,", "       E.FIRST_NAME || ' ' || E.DEPT_NO AS FULL_NAME",
                      "FROM EMPLOYEE E"});
        // The line break after the second comment matters: it ends the -- comment, so c.name
        // behind it is still read as an item.
        QTest::newRow("comments are no select items")
            << "select /* the key */ c.id, -- the name\n c.name from customers c /* all */"
            << lines({"SELECT C.ID,", "       C.NAME", "FROM CUSTOMERS C"});
        // The not in front of starting with belongs to the operator and stays inside the
        // condition, unlike the NOT before a parenthesis, which negates a group.
        QTest::newRow("containing and starting with")
            << "select c.id from customers c where c.name containing 'x' and c.name not starting with 'Y'"
            << lines({"SELECT C.ID", "FROM CUSTOMERS C", "WHERE ", "   (", "      (C.NAME CONTAINING 'x')", "   and ",
                      "      (C.NAME NOT STARTING WITH 'Y')", "   )"});
        // The default name built on a quoted column is quoted as well, so ORDER gives
        // "MAX_OF_ORDER" with its quotes even though it is all upper case.
        QTest::newRow("quoted mixed-case names")
            << "select \"o\".\"order_date\", max(\"o\".\"ORDER\") from \"orders\" \"o\" group by \"o\".\"order_date\""
            << lines({"SELECT \"o\".\"order_date\",", "       MAX( \"o\".\"ORDER\" ) AS \"MAX_OF_ORDER\"",
                      "FROM \"orders\" \"o\"", "GROUP BY \"o\".\"order_date\""});
        QTest::newRow("unqualified column of the only table")
            << "select id, name from customers order by name desc"
            << lines({"SELECT CUSTOMERS.ID,", "       CUSTOMERS.NAME", "FROM CUSTOMERS", "ORDER BY CUSTOMERS.NAME DESC"});
        // The alias u stands for an expression, so it is written as position 2. The alias k stands
        // for a plain field, so the field itself is written.
        QTest::newRow("order by an alias and by an expression")
            << "select c.id k, upper(c.name) u from customers c order by u, k desc"
            << lines({"SELECT C.ID AS K,", "       UPPER(C.NAME) AS U", "FROM CUSTOMERS C", "ORDER BY 2, C.ID DESC"});
        // C.NAME is a plain row beside an aggregate, which is enough for the model to write a
        // GROUP BY the input did not have.
        QTest::newRow("a missing group by is the one the columns need")
            << "select c.name, count(*) from customers c"
            << lines({"SELECT C.NAME,", "       COUNT( * )", "FROM CUSTOMERS C", "GROUP BY C.NAME"});
        // The select list's continuation lines are indented under its first item, but a line
        // break inside a quoted name or a string is part of it and stays as it is.
        QTest::newRow("line breaks inside a quoted alias and a string")
            << "select distinct c.id as \"Two\r\nlines\", 'a\r\n\"b' || c.name as t from customers c"
            << lines({"SELECT DISTINCT C.ID AS \"Two", "lines\",", "                'a", "\"b' || C.NAME AS T",
                      "FROM CUSTOMERS C"});
        // The empty parentheses of the procedure are dropped, a named parameter is put in upper
        // case like other names, and the ? is kept.
        QTest::newRow("parameters and a procedure without inputs")
            << "select p.x from proc0() p where p.x = :wanted or p.x between ? and 10"
            << lines({"SELECT P.X", "FROM PROC0 P", "WHERE ", "   (", "      (P.X = :WANTED)", "   or ",
                      "      (P.X BETWEEN ? and 10)", "   )"});
    }

    // Checks a row in three steps: the text written after loading, a second load of that text into
    // the same model, and a load into a model with a diagram of its own.
    void loadsAndWritesBack()
    {
        QFETCH(QString, sql);
        QFETCH(QString, generated);
        // The result tells whether loading changed the model: true here, and false below, where
        // the text is the one the model already generates.
        QVERIFY(m_model->LoadSQL(sql));
        QCOMPARE(m_model->GenerateSQL(), generated);
        // Loading what was generated changes nothing: the very boxes stay.
        const TnoxJXTable* first = m_diagram->boxes().front().get();
        QVERIFY(!m_model->LoadSQL(generated));
        QCOMPARE(m_diagram->boxes().front().get(), first);
        // A fresh model reads the generated text into the same text.
        Diagram other;
        QueryModel reloaded(other);
        reloaded.provider = fakeProvider();
        QVERIFY(reloaded.LoadSQL(generated));
        QCOMPARE(reloaded.GenerateSQL(), generated);
    }

    // A table's stored name may hold quotes of its own; the builder writes it quoted with those
    // doubled, never mistaking it for a name already quoted, and reads its own text back.
    void namesHoldingQuotesLoadAndWriteBack_data()
    {
        // The stored name is what the provider knows and the box holds; the written form is how it
        // must look in SQL.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        // The name is two characters long: doubling makes four, and the enclosing pair makes six.
        QTest::newRow("two double quotes") << "\"\"" << "\"\"\"\"\"\"";
        QTest::newRow("one double quote") << "\"" << "\"\"\"\"";
        // Single quotes are ordinary characters in a name, so they are enclosed but not doubled.
        QTest::newRow("between single quotes") << "'a'" << "\"'a'\"";
        QTest::newRow("between double quotes") << "\"x\"" << "\"\"\"x\"\"\"";
    }

    // Uses models of its own instead of m_model, because the table name changes with each row and
    // needs a matching provider.
    void namesHoldingQuotesLoadAndWriteBack()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        TableFields fields;
        // The same odd name serves as table and as column, so quoting is tested on both sides of
        // the dot.
        fields.fields = {field(QStringLiteral("ID"), FieldType::Integer), field(name, FieldType::String)};
        // Answers only to the exact stored name, so loading succeeds only if the reader takes off
        // the outer quotes and undoes the doubling. The captured locals are declared before the
        // models and so outlive them.
        const TableFieldsProvider provider = [&](const QString& wanted) -> std::optional<TableFields> {
            return wanted == name ? std::optional(fields) : std::nullopt;
        };
        const QString generated = lines({"SELECT " + written + ".ID,", "       " + written + "." + written, "FROM " + written});
        Diagram diagram;
        QueryModel model(diagram);
        model.provider = provider;
        QVERIFY(model.LoadSQL("select * from " + written));
        QCOMPARE(diagram.boxes().front()->ObjectName, name);
        QCOMPARE(model.GenerateSQL(), generated);
        Diagram other;
        QueryModel reloaded(other);
        reloaded.provider = provider;
        QVERIFY(reloaded.LoadSQL(generated));
        QCOMPARE(reloaded.GenerateSQL(), generated);
    }

    // Forms the diagram cannot hold are refused whole, with what could not be read; the model
    // keeps what it had.
    void refusesWhatTheDiagramCannotHold_data()
    {
        // The message is a fragment searched for in the error text, so it needs to hold only what
        // tells one refusal from another.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        QTest::newRow("union") << "select c.id from customers c union select o.id from orders o" << "UNION";
        // The opening parenthesis is refused before the UNION behind it matters, hence a different
        // message from the row above.
        QTest::newRow("union all in parentheses") << "(select c.id from customers c) union all (select 1 from a)"
                                                  << "A SELECT in parentheses";
        QTest::newRow("common table expression")
            << "with t as (select id from customers) select t.id from t" << "common table expression";
        QTest::newRow("derived table") << "select t.id from (select id from customers) t" << "derived table";
        QTest::newRow("subquery in a join")
            << "select c.id from customers c join (select cust_id from orders) o on o.cust_id = c.id" << "derived table";
        QTest::newRow("first and skip") << "select first 5 c.id from customers c" << "FIRST";
        QTest::newRow("rows") << "select c.id from customers c order by c.id rows 1 to 5" << "ROWS";
        QTest::newRow("plan") << "select c.id from customers c plan (c natural)" << "PLAN";
        QTest::newRow("for update") << "select c.id from customers c for update" << "FOR UPDATE";
        QTest::newRow("two statements") << "select c.id from customers c; select 1 from a" << "more than one statement";
        QTest::newRow("no from") << "select current_date" << "no FROM clause";
        QTest::newRow("not a select") << "delete from a" << "Given statement is not SELECT clause";
        // Sort entries refer to select rows by output name, so a column that is not selected has
        // nothing to refer to.
        QTest::newRow("order by a column not selected") << "select c.id from customers c order by c.name"
                                                        << "ORDER BY C.NAME";
        QTest::newRow("nulls last") << "select c.id from customers c order by c.id nulls last" << "NULLS";
        // The model derives GROUP BY from its plain select rows. Here the only row is an
        // aggregate, so C.NAME could not be written back.
        QTest::newRow("group by another column") << "select count(*) from customers c group by c.name" << "GROUP BY C.NAME";
        // GROUP BY is written only beside an aggregate row, so accepting this text would lose the
        // clause.
        QTest::newRow("group by without aggregate") << "select c.name from customers c group by c.name"
                                                    << "no column that is an aggregate";
        // GenerateSQL drops HAVING when there is no GROUP BY, so accepting this text would lose
        // the condition.
        QTest::newRow("having without group") << "select count(*) from customers c having count(*) > 1" << "HAVING";
        // SUM inside a larger expression does not make the row an aggregate row, so the text
        // counts as having none.
        QTest::newRow("aggregate inside an expression")
            << "select c.name, sum(c.id) * 2 from customers c group by c.name" << "no column that is an aggregate";
        // With COUNT(*) as a real aggregate row the check of the row above passes, and the
        // expression is then refused as a row that cannot be grouped.
        QTest::newRow("aggregate inside an expression beside an aggregate")
            << "select c.name, sum(c.id) * 2, count(*) from customers c group by c.name" << "There is no agregate function";
        // EXISTS has no operand on its left, so the reader finds no comparison operator in the
        // condition.
        QTest::newRow("exists") << "select c.id from customers c where exists (select 1 from orders o where o.cust_id = c.id)"
                                << "has no operator";
        QTest::newRow("subquery without parentheses")
            << "select c.id from customers c where select max(c.id) = 1" << "must be in parentheses";
        QTest::newRow("subquery without parentheses on the right")
            << "select c.id from customers c where c.id = select max(c.id) or c.id = 2" << "must be in parentheses";
        QTest::newRow("unknown table") << "select x.id from nowhere x" << "Could not find table: NOWHERE";
        QTest::newRow("unclosed quote") << "select c.id from customers c where c.name = 'x" << "quoted string";
        QTest::newRow("unclosed parenthesis") << "select c.id from customers c where (c.id = 1" << "not closed";
    }

    // Loads a known query first, so there is something to keep, then compares text, box address
    // and ticks after the refusal.
    void refusesWhatTheDiagramCannotHold()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        QVERIFY(m_model->LoadSQL(QStringLiteral("select c.name from customers c where c.id = 5")));
        const QString before = m_model->GenerateSQL();
        const TnoxJXTable* box = m_diagram->boxes().front().get();
        try {
            m_model->LoadSQL(sql);
            // QFAIL returns from the test, so a text that was loaded by mistake is reported with
            // what the model made of it, and the comparisons below do not run.
            QFAIL(qPrintable(QStringLiteral("loaded as ") + m_model->GenerateSQL()));
        } catch (const QueryBuilderError& error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        QCOMPARE(m_model->GenerateSQL(), before);
        // The same address shows that the box was left alone, not closed and built again with
        // equal content.
        QCOMPARE(m_diagram->boxes().front().get(), box);
        QCOMPARE(m_model->checkedFields(), QStringList{"C.NAME"});
    }

    // A row over a plain field ticks that field, while the constant 1 belongs to no field and
    // ticks nothing.
    void plainRowsTickTheirFields()
    {
        m_model->LoadSQL(QStringLiteral("select c.name, 1 as one from customers c"));
        const TnoxJXTable* box = m_diagram->boxes().front().get();
        QVERIFY(box->FindItem(QStringLiteral("NAME"))->Checked);
        QVERIFY(!box->FindItem(QStringLiteral("ID"))->Checked);
        QCOMPARE(m_model->checkedFields(), QStringList{"C.NAME"});
        // One of the two fields of CUSTOMERS is ticked at this point.
        QCOMPARE(box->CheckAllState, 1);
    }

    void refusesOtherStatementsBeforeChanging()
    {
        m_model->LoadSQL(QStringLiteral("select a.id from a"));
        QVERIFY_THROWS_EXCEPTION(QueryBuilderError, m_model->LoadSQL(QStringLiteral("delete from a")));
        QCOMPARE(m_diagram->boxes().size(), std::size_t(1));
        m_model->ClearAll();
        // An empty model still writes both keywords, each with its trailing blank.
        QCOMPARE(m_model->GenerateSQL(), lines({"SELECT ", "FROM "}));
    }

    // Cells are addressed by row and column: column 0 is the output name, 1 the aggregate and 2
    // the expression. A row index equal to the number of rows means the blank entry row, so most
    // indexes below depend on the edits before them.
    void selectGridEditsKeepTicksAndNames()
    {
        m_model->LoadSQL(QStringLiteral("select c.id from customers c"));
        const TnoxJXTable* box = m_diagram->boxes().front().get();
        // A reference to the model's own list, so it shows each later edit without being fetched
        // again.
        auto& rows = m_model->select().rows();
        // An expression on the entry row appends a row named after the field and ticks it.
        m_model->setSelectCell(1, 2, QStringLiteral("C.NAME"));
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rows.back().outputName, QStringLiteral("NAME"));
        QVERIFY(box->FindItem(QStringLiteral("NAME"))->Checked);
        // A blank entry or another column of the entry row adds nothing.
        m_model->setSelectCell(2, 2, QStringLiteral("  "));
        m_model->setSelectCell(2, 0, QStringLiteral("X"));
        QCOMPARE(rows.size(), std::size_t(2));
        // An aggregate renames a row that kept its default name and unticks its field.
        m_model->setSelectCell(0, 1, QStringLiteral("COUNT"));
        QCOMPARE(rows.front().outputName, QStringLiteral("COUNT_OF_ID"));
        QVERIFY(!box->FindItem(QStringLiteral("ID"))->Checked);
        // A typed name stays when the expression changes; the new field is ticked.
        m_model->setSelectCell(1, 0, QStringLiteral("the name"));
        m_model->setSelectCell(1, 2, QStringLiteral("C.ID"));
        // The blank in the typed name is turned into an underscore, so the name can be written
        // without quotes.
        QCOMPARE(rows.back().outputName, QStringLiteral("the_name"));
        QVERIFY(!box->FindItem(QStringLiteral("NAME"))->Checked);
        QVERIFY(box->FindItem(QStringLiteral("ID"))->Checked);
        // C.ID appears twice, counted in the first row and plain in the second; the plain row is
        // what brings in the GROUP BY.
        QCOMPARE(m_model->GenerateSQL(),
                 lines({"SELECT COUNT( C.ID ) AS COUNT_OF_ID,", "       C.ID AS the_name", "FROM CUSTOMERS C",
                        "GROUP BY C.ID"}));

        m_model->moveSelectRow(1, 0);
        QCOMPARE(rows.front().outputName, QStringLiteral("the_name"));
        m_model->deleteSelectRow(0);
        // The COUNT row still uses C.ID, but a tick stands for a plain row, so deleting the plain
        // row removes it.
        QVERIFY(!box->FindItem(QStringLiteral("ID"))->Checked);
        // One row is left, so index 1 is the entry row, which cannot be deleted.
        QVERIFY_THROWS_EXCEPTION(QueryBuilderError, m_model->deleteSelectRow(1));
        // The macro above checks only the type of the exception, so the call is repeated to read
        // its message.
        try {
            m_model->deleteSelectRow(1);
        } catch (const QueryBuilderError& error) {
            QCOMPARE(error.message(), QStringLiteral("Could not delete last row!"));
        }

        // A field dropped on a row replaces it, on the entry row adds one.
        m_model->dropSelectField(0, *box->FindItem(QStringLiteral("NAME")));
        m_model->dropSelectField(1, *box->FindItem(QStringLiteral("ID")));
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rows.front().expression, QStringLiteral("C.NAME"));
        QCOMPARE(rows.front().outputName, QStringLiteral("NAME"));
        // The order follows the select rows, not the columns of the box, where ID comes first.
        QCOMPARE(m_model->checkedFields(), (QStringList{"C.NAME", "C.ID"}));
    }

    void sortButtonsAndOperators()
    {
        m_model->LoadSQL(QStringLiteral("select c.id, c.name from customers c"));
        SortList& sort = m_model->sort();
        sort.add(QStringLiteral("NAME"));
        sort.add(QStringLiteral("ID"));
        // Flips the NAME entry from ascending to descending; the entries themselves keep their
        // order.
        sort.toggleOrder(0);
        QCOMPARE(sort.GetOrderText(m_model->select(), m_model->availableFields()), QStringLiteral("C.NAME DESC, C.ID"));
        // Moves ID to the front, so the removal of index 1 takes NAME away and leaves C.ID alone.
        sort.move(1, 0);
        sort.remove(1);
        QCOMPARE(sort.GetOrderText(m_model->select(), m_model->availableFields()), QStringLiteral("C.ID"));

        // A host's operator list: new conditions start with its first operator, loading finds its names.
        TOperatorList operators;
        operators.Add(TnoxJXOperator{QStringLiteral("CONTAINING"), QStringLiteral("contains"), {}, {}, {}, 1});
        operators.Add(TnoxJXOperator{});
        // The list has to reach both condition trees: the next line checks HAVING, the load after
        // it checks WHERE.
        m_model->setOperators(operators);
        QCOMPARE(m_model->having().addCondition(&m_model->having().root())->Operator.Caption, QStringLiteral("contains"));
        m_model->LoadSQL(QStringLiteral("select c.id from customers c where c.name containing 'x'"));
        // The operator is found although the loaded text spells it in lower case.
        QCOMPARE(m_model->where().root().Members.front()->Operator.Name, QStringLiteral("CONTAINING"));
    }
};

// Starts the tests with a QCoreApplication, without a GUI. The moc file is included below because
// a Q_OBJECT class declared in a .cpp file needs its generated code in the same translation unit.
QTEST_GUILESS_MAIN(TestQueryModel)
#include "tst_querymodel.moc"
