// The diagram without a window: the FROM clause written from boxes and links and read back,
// the geometry of boxes and links, aliases, quoting and procedure arguments.
#include "FakeTables.h"

#include "kito/Numeric.h"
#include "model/MetadataError.h"
#include "querybuilder/NameQuoting.h"
#include "querybuilder/ProcArguments.h"
#include "querybuilder/QueryBuilderError.h"
#include "querybuilder/QueryModel.h"

#include <QRegularExpression>
#include <QtTest>

using namespace querybuilder;
using namespace querybuilder::testing;

namespace {

// The expected texts spell out CR LF, so the FROM writer has to produce this line break on every
// platform; a plain "\n" in its output would fail each comparison of a text with more than one
// line.
const QString Crlf = QStringLiteral("\r\n");

// Boxes in order of adding ("NAME" or "NAME ALIAS"), links "0.ROW=1.ROW" by that order, join
// kinds in order of the joins' making, and the box brought to the front (-1: the last added).
void build(Diagram& diagram, const QStringList& tables, const QStringList& links, const QList<int>& kinds, int front)
{
    const auto all = fakeTables();
    // The diagram lists its boxes front to back, with the newest in front, so the digits in the
    // link strings need a separate list in order of adding.
    std::vector<TnoxJXTable*> boxes;
    for (const QString& entry : tables) {
        const QStringList parts = entry.split(QLatin1Char(' '));
        TnoxJXTable* box = diagram.AddTable(model::Identifier(parts.at(0)), all.value(parts.at(0)));
        // In a helper, a failed QVERIFY returns from the helper alone. The calling test goes on
        // unless it checks for the failure itself.
        QVERIFY(box);
        if (parts.size() > 1)
            diagram.setAlias(box, parts.at(1));
        boxes.push_back(box);
    }
    // For "0.EMP_NO>=1.MNGR_NO" the captures are 0, EMP_NO, >=, 1 and MNGR_NO. The lazy first name
    // stops where an operator followed by a digit and a dot can match. Box numbers are single
    // digits, so a row can refer to at most ten boxes.
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d)\.(\S+?)(=|<>|>=|<=|>|<)(\d)\.(\S+)$)"));
    for (const QString& entry : links) {
        const auto match = pattern.match(entry);
        QVERIFY2(match.hasMatch(), qPrintable(entry));
        TnoxJXTable* first = boxes.at(match.captured(1).toInt());
        TnoxJXTable* second = boxes.at(match.captured(4).toInt());
        // The order of the two ends matters: the first box and row become the left side of the
        // written condition, whichever box the text starts from.
        TnoxJXLink* link = diagram.AddLink(first, second, first->FindItem(match.captured(2)),
                                           second->FindItem(match.captured(5)));
        QVERIFY2(link, qPrintable(entry));
        // AddLink takes no operator, so it is set on the finished link.
        link->OperatorIndex = operatorIndexOf(match.captured(3));
    }
    // One kind is needed per join, not per link: two links between the same two boxes share a
    // join, so that row passes two links and one kind. The check also keeps the indexing below
    // within range.
    QCOMPARE(qsizetype(diagram.joins().size()), qsizetype(kinds.size()));
    for (qsizetype i = 0; i < kinds.size(); ++i)
        diagram.joins()[std::size_t(i)]->JoinKind = kinds.at(i);
    // The front box is where the writing of the text begins, so this choice decides whether an
    // outer join comes out as LEFT or RIGHT.
    if (front >= 0)
        diagram.BringToFront(boxes.at(front));
}

// Boxes A at (50, 20) and B at (300, 20), A.ID linked to B's row of that index.
TnoxJXLink* linkSideBySide(Diagram& diagram, int rightRow)
{
    // Box A keeps its default place and width, so its right edge is at 150. With B's left edge at
    // 300, a gap of 150 pixels is left for the link, which the anchor and bend tests count on.
    const auto all = fakeTables();
    TnoxJXTable* a = diagram.AddTable(model::Identifier(QStringLiteral("A")), all.value(QStringLiteral("A")));
    TnoxJXTable* b = diagram.AddTable(model::Identifier(QStringLiteral("B")), all.value(QStringLiteral("B")));
    // The move comes before the link is made, so the link's first points are already computed from
    // B's final place.
    b->moveTo(300, 20);
    return diagram.AddLink(a, b, a->Items[0].get(), b->Items[std::size_t(rightRow)].get());
}

// Loads "SELECT * FROM " + from into the diagram as the builder does; answers why it was
// refused, empty when it was loaded.
QString load(Diagram& diagram, const QString& from)
{
    QString refused;
    {
        // The inner block ends the model's life before the hooks are cleared, while the diagram
        // lives on in the calling test.
        QueryModel model(diagram);
        model.provider = fakeProvider();
        try {
            model.LoadSQL(QStringLiteral("SELECT * FROM ") + from);
        } catch (const QueryBuilderError& error) {
            // QueryBuilderError alone counts as a refusal. An exception of another type passes
            // through to the test and fails it there.
            refused = error.message();
        }
    }
    // The model's hooks go with it.
    diagram.onFieldCheckChanged = nullptr;
    // Both outcomes reach these lines, since the catch block falls through. A test can therefore
    // go on using the diagram after a refused load as well as after a successful one.
    diagram.onTableAdded = nullptr;
    diagram.onTableRemoved = nullptr;
    diagram.onTableRenamed = nullptr;
    return refused;
}

} // namespace

// Qt Test calls each private slot as a test, and a slot with a partner ending in _data once for
// each row the partner adds. Tests that need a diagram create their own, so no boxes, hooks or
// aliases carry over from one to the next and the slots do not depend on their order.
class TestDiagram : public QObject {
    Q_OBJECT

private slots:
    // Each row describes a diagram in the notation of build() and gives the FROM text expected
    // from it. The same text is then the input for reading back, so it must be in exactly the form
    // the writer produces.
    void writesAndReadsFromText_data()
    {
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<int>("front");
        QTest::addColumn<QString>("text");
        // EMPLOYEE is box 0 and DEPARTMENT box 1. With front at -1 the text starts from
        // DEPARTMENT, the last added; with 0 it starts from EMPLOYEE.
        const QStringList empDept{QStringLiteral("EMPLOYEE"), QStringLiteral("DEPARTMENT")};
        const QStringList deptLink{QStringLiteral("0.DEPT_NO=1.DEPT_NO")};
        QTest::newRow("unjoined boxes, last added first") << empDept << QStringList() << QList<int>() << -1
                                                          << "DEPARTMENT," + Crlf + "EMPLOYEE";
        // Once a box has an alias, the ON condition uses it in place of the table name. The link's
        // own order also stays: E.DEPT_NO is on the left although the text starts from DEPARTMENT.
        QTest::newRow("inner join with alias")
            << QStringList{"EMPLOYEE E", "DEPARTMENT"} << deptLink << QList<int>{0} << -1
            << "DEPARTMENT" + Crlf + "   INNER JOIN EMPLOYEE E ON (E.DEPT_NO = DEPARTMENT.DEPT_NO)";
        // Kind 1 keeps the rows of the join's first box, here EMPLOYEE. The text starts from that
        // box, so the word is LEFT.
        QTest::newRow("first box's rows kept, first box in front")
            << empDept << deptLink << QList<int>{1} << 0
            << "EMPLOYEE" + Crlf + "   LEFT OUTER JOIN DEPARTMENT ON (EMPLOYEE.DEPT_NO = DEPARTMENT.DEPT_NO)";
        // The same join seen from the other end: EMPLOYEE's rows are still the ones kept, but it
        // is now the table being joined, so LEFT has to become RIGHT. Without the swap the query
        // would return different rows.
        QTest::newRow("first box's rows kept, second box in front")
            << empDept << deptLink << QList<int>{1} << -1
            << "DEPARTMENT" + Crlf + "   RIGHT OUTER JOIN EMPLOYEE ON (EMPLOYEE.DEPT_NO = DEPARTMENT.DEPT_NO)";
        // Kind 2 keeps DEPARTMENT's rows, and the text starts from DEPARTMENT, which gives LEFT
        // again.
        QTest::newRow("second box's rows kept")
            << empDept << deptLink << QList<int>{2} << -1
            << "DEPARTMENT" + Crlf + "   LEFT OUTER JOIN EMPLOYEE ON (EMPLOYEE.DEPT_NO = DEPARTMENT.DEPT_NO)";
        QTest::newRow("full") << empDept << deptLink << QList<int>{3} << 0
                              << "EMPLOYEE" + Crlf + "   FULL OUTER JOIN DEPARTMENT ON (EMPLOYEE.DEPT_NO = DEPARTMENT.DEPT_NO)";
        // Two links between one pair of boxes make a single join, so there is one kind and one ON,
        // with each condition in its own parentheses.
        QTest::newRow("two links in one ON")
            << empDept << QStringList{"0.DEPT_NO=1.DEPT_NO", "0.EMP_NO=1.MNGR_NO"} << QList<int>{0} << -1
            << "DEPARTMENT" + Crlf
                   + "   INNER JOIN EMPLOYEE ON (EMPLOYEE.DEPT_NO = DEPARTMENT.DEPT_NO) AND "
                     "(EMPLOYEE.EMP_NO = DEPARTMENT.MNGR_NO)";
        // Starting from the second box turns neither the operands nor the operator round. Swapping
        // only one of them would reverse the comparison.
        QTest::newRow("greater-than keeps the link's order when written from the second box")
            << empDept << QStringList{"0.EMP_NO>1.MNGR_NO"} << QList<int>{0} << -1
            << "DEPARTMENT" + Crlf + "   INNER JOIN EMPLOYEE ON (EMPLOYEE.EMP_NO > DEPARTMENT.MNGR_NO)";
        QTest::newRow("greater-or-equal from the first box")
            << empDept << QStringList{"0.EMP_NO>=1.MNGR_NO"} << QList<int>{0} << 0
            << "EMPLOYEE" + Crlf + "   INNER JOIN DEPARTMENT ON (EMPLOYEE.EMP_NO >= DEPARTMENT.MNGR_NO)";
        // The third link closes the circle between boxes that are both named already. It adds no
        // JOIN of its own; its condition goes into the ON of C, the first place where C and A are
        // both known.
        QTest::newRow("three-box cycle names no table twice")
            << QStringList{"A", "B", "C"} << QStringList{"0.ID=1.REF", "1.ID=2.REF", "2.ID=0.REF"}
            << QList<int>{0, 0, 0} << 0
            << "A" + Crlf + "   INNER JOIN B ON (A.ID = B.REF)" + Crlf
                   + "   INNER JOIN C ON (B.ID = C.REF) AND (C.ID = A.REF)";
        // The first join keeps A, from which the text starts, hence LEFT. The second has kind 2
        // and keeps C, which is reached from B, hence RIGHT. ORDERS has no link and follows after
        // a comma.
        QTest::newRow("nested joins and a separate box")
            << QStringList{"A", "B", "C", "ORDERS"} << QStringList{"0.ID=1.REF", "1.ID<>2.REF"}
            << QList<int>{1, 2} << 0
            << "A" + Crlf + "   LEFT OUTER JOIN B ON (A.ID = B.REF)" + Crlf
                   + "   RIGHT OUTER JOIN C ON (B.ID <> C.REF)," + Crlf + "ORDERS";
        // The second ORDERS box gets the alias ORDERS1 on being added. It is also in front, so the
        // aliased box opens the text while the link still names the plain ORDERS first.
        QTest::newRow("self-join")
            << QStringList{"ORDERS", "ORDERS"} << QStringList{"0.ID=1.PARENT_ID"} << QList<int>{0} << -1
            << "ORDERS ORDERS1" + Crlf + "   INNER JOIN ORDERS ON (ORDERS.ID = ORDERS1.PARENT_ID)";
        // Quoting is decided for each name separately: the tables need it for their lower-case
        // letters, the field because ORDER is reserved.
        QTest::newRow("quoted mixed-case names and a reserved word")
            << QStringList{"orders", "Customer"} << QStringList{"0.ORDER=1.ORDER"} << QList<int>{0} << -1
            << "\"Customer\"" + Crlf + "   INNER JOIN \"orders\" ON (\"orders\".\"ORDER\" = \"Customer\".\"ORDER\")";
        QTest::newRow("procedure without input parameters takes no parentheses")
            << QStringList{"PROC0"} << QStringList() << QList<int>() << -1 << "PROC0";
        // build() sets no values, so these come with the definition from fakeTables(). The row
        // covers a named placeholder, NULL, a doubled inner quote, dates and times in quotes, and
        // bare numbers and Booleans. The alias follows the closing parenthesis.
        QTest::newRow("procedure arguments")
            << QStringList{"PROC_ARGS P"} << QStringList() << QList<int>() << -1
            << "PROC_ARGS(:FIRST_NAME, NULL, 'O''Brien', '2024-03-05', TRUE, '13:14:15.5', "
               "'2024-03-05 13:14:15.123', 2.5, -7) P";
    }

    // Builds a diagram and compares its text, then loads that text into a second, empty diagram
    // and writes it again. The second writing shows that reading lost nothing the text can
    // express.
    void writesAndReadsFromText()
    {
        QFETCH(QStringList, tables);
        QFETCH(QStringList, links);
        QFETCH(QList<int>, kinds);
        QFETCH(int, front);
        QFETCH(QString, text);
        Diagram built;
        build(built, tables, links, kinds, front);
        // A check that failed inside build() has only left build(). Without this return the test
        // would go on with a half-built diagram and report a misleading second failure.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(built.GetFromText(), text);

        Diagram loaded;
        // An empty answer from load() means the text was accepted. Otherwise the comparison prints
        // the reason for the refusal.
        QCOMPARE(load(loaded, text), QString());
        QCOMPARE(loaded.GetFromText(), text);
        // Links are counted as well as written: the row with two conditions in one ON must come
        // back as two links.
        QCOMPARE(loaded.links().size(), built.links().size());
    }

    // Here the text read and the text written differ. Each row gives a clause as a user might type
    // it and the single form in which the diagram writes it back.
    void keepsOuterSideOfHandWrittenJoins_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("text");
        // The condition starts with the joined table C, but the kept side is O, because LEFT
        // refers to the tables around JOIN. Taking the outer side from the order of the condition
        // would keep the wrong rows.
        QTest::newRow("left join naming the joined table first")
            << "ORDERS O LEFT JOIN CUSTOMERS C ON (C.ID = O.CUST_ID)"
            << "ORDERS O" + Crlf + "   LEFT OUTER JOIN CUSTOMERS C ON (C.ID = O.CUST_ID)";
        QTest::newRow("right join naming the joined table first")
            << "ORDERS O RIGHT OUTER JOIN CUSTOMERS C ON C.ID = O.CUST_ID"
            << "ORDERS O" + Crlf + "   RIGHT OUTER JOIN CUSTOMERS C ON (C.ID = O.CUST_ID)";
        // Unquoted names are folded to upper case. The operands stay in the typed order, so > is
        // not turned into <.
        QTest::newRow("comparison kept as written") << "orders o join customers c on c.id > o.cust_id"
                                                    << "ORDERS O" + Crlf + "   INNER JOIN CUSTOMERS C ON (C.ID > O.CUST_ID)";
        QTest::newRow("not-equal in its other spelling")
            << "ORDERS O JOIN CUSTOMERS C ON O.CUST_ID != C.ID"
            << "ORDERS O" + Crlf + "   INNER JOIN CUSTOMERS C ON (O.CUST_ID <> C.ID)";
        // One reference goes by the table name and the other by O2, so the two stay distinct and
        // no alias has to be made up.
        QTest::newRow("same table with and without alias") << "ORDERS, ORDERS O2" << "ORDERS," + Crlf + "ORDERS O2";
        // A cross join has no condition and so makes no link. What is left is two separate boxes,
        // which are written with a comma.
        QTest::newRow("cross join is a comma") << "ORDERS O CROSS JOIN CUSTOMERS" << "ORDERS O," + Crlf + "CUSTOMERS";
        // CUST_ID has no table in front of it and is resolved to O; the written form then always
        // carries the qualifier.
        QTest::newRow("unqualified column of one table")
            << "ORDERS O JOIN CUSTOMERS C ON CUST_ID = C.ID" << "ORDERS O" + Crlf + "   INNER JOIN CUSTOMERS C ON (O.CUST_ID = C.ID)";
        QTest::newRow("procedure without inputs written with parentheses") << "PROC0()" << "PROC0";
        // The second and third conditions say the same thing, since B.REF >= A.ID is A.ID <= B.REF
        // turned round, so they become one link. The first has another operator and stays, which
        // leaves two links on the same pair of columns.
        QTest::newRow("one pair of columns, two operators, a condition twice")
            << "A JOIN B ON A.ID >= B.REF AND B.REF >= A.ID AND A.ID <= B.REF"
            << "A" + Crlf + "   INNER JOIN B ON (A.ID >= B.REF) AND (A.ID <= B.REF)";
        // Quoted names keep their case and their quotes, while the unquoted aliases o and c are
        // folded to O and C.
        QTest::newRow("quoted field in a lower-case table")
            << "\"orders\" o join \"Customer\" c on o.\"ORDER\" = c.\"ORDER\""
            << "\"orders\" O" + Crlf + "   INNER JOIN \"Customer\" C ON (O.\"ORDER\" = C.\"ORDER\")";
        // A bare ? takes its name from the parameter in that position, FIRST_NAME. 'T' becomes
        // TRUE in a Boolean position, a named placeholder such as :T is left alone, and the blank
        // in "- 7" disappears.
        QTest::newRow("procedure with old Boolean and placeholder")
            << "PROC_ARGS(?, 5, 'x', '2024-01-02', 'T', :T, '2024-03-05 13:14:15.123', -2.5, - 7) P"
            << "PROC_ARGS(:FIRST_NAME, 5, 'x', '2024-01-02', TRUE, :T, '2024-03-05 13:14:15.123', -2.5, -7) P";
    }

    void keepsOuterSideOfHandWrittenJoins()
    {
        QFETCH(QString, from);
        QFETCH(QString, text);
        Diagram diagram;
        QCOMPARE(load(diagram, from), QString());
        QCOMPARE(diagram.GetFromText(), text);
    }

    // A FROM clause the links cannot express is refused whole: the diagram keeps what it had.
    void refusesWhatTheLinksCannotHold_data()
    {
        // The message column holds a fragment, not the full text, so it needs just enough words to
        // tell one reason for refusal from another.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown table in condition")
            << "ORDERS O JOIN CUSTOMERS C ON X.ID = C.ID" << "The join condition X.ID = C.ID cannot be shown as a link";
        QTest::newRow("unknown field") << "ORDERS O JOIN CUSTOMERS C ON O.NOPE = C.ID"
                                       << "The join condition O.NOPE = C.ID cannot be shown as a link";
        // The first condition would make a good link. The constant in the second is enough to
        // refuse the whole clause, because dropping it silently would change the result of the
        // query.
        QTest::newRow("constant in condition") << "ORDERS O JOIN CUSTOMERS C ON O.CUST_ID = C.ID AND C.ID > 5"
                                               << "C.ID > 5 cannot be shown as a link";
        QTest::newRow("or in condition") << "ORDERS O JOIN CUSTOMERS C ON O.CUST_ID = C.ID OR O.ID = C.ID"
                                         << "OR has no link";
        // A.ID = B.ID names known columns, but neither belongs to C, the table this ON is meant to
        // join.
        QTest::newRow("condition not on the joined table")
            << "A JOIN B ON A.ID = B.REF JOIN C ON A.ID = B.ID" << "does not name a column of C";
        QTest::newRow("using") << "ORDERS O JOIN CUSTOMERS C USING (ID)" << "USING";
        QTest::newRow("natural") << "ORDERS NATURAL JOIN CUSTOMERS" << "NATURAL JOIN";
        QTest::newRow("no on") << "ORDERS O JOIN CUSTOMERS C" << "has no ON condition";
        QTest::newRow("field list fails") << "BROKEN, ORDERS" << "BROKEN: the field list failed";
        QTest::newRow("unknown table") << "NOWHERE, ORDERS" << "Could not find table: NOWHERE";
        // Adding the same table twice to a diagram makes up an alias such as ORDERS1. Loading does
        // not do so: two equal references in the text are refused.
        QTest::newRow("same reference twice") << "ORDERS, ORDERS" << "ORDERS names two tables";
        QTest::newRow("procedure arguments missing") << "PROC_ARGS" << "takes 9 input parameters; the text gives 0";
        // Nine arguments are given, so the count is right and the refusal comes from the first
        // one, which is an expression and not a single value.
        QTest::newRow("procedure argument an expression")
            << "PROC_ARGS(1 + 1, 5, 'x', '2024-01-02', 'T', :T, :TS, 2.5, 7)" << "The argument 1 + 1 of PROC_ARGS";
        QTest::newRow("table with arguments") << "ORDERS(1)" << "ORDERS is a table or view";
        QTest::newRow("derived table") << "(SELECT ID FROM ORDERS) T" << "derived table";
        QTest::newRow("parenthesised joins") << "(ORDERS O JOIN CUSTOMERS C ON O.CUST_ID = C.ID)" << "Parentheses in FROM";
        // O hangs on B and C on A. If O were written before C, the result could change: here the
        // inner join with O drops rows of C that found no match, since their B.ID is null, while a
        // RIGHT JOIN written last would keep them.
        QTest::newRow("outer joins the walk would reorder")
            << "A JOIN B ON A.ID = B.REF RIGHT JOIN C ON A.ID = C.REF JOIN ORDERS O ON B.ID = O.ID"
            << "cannot be written back in the same order";
    }

    void refusesWhatTheLinksCannotHold()
    {
        QFETCH(QString, from);
        QFETCH(QString, message);
        Diagram diagram;
        // The box present beforehand is the witness for the refusal: if the load had cleared the
        // diagram or added some of its boxes before failing, the text at the end would no longer
        // be plain ORDERS.
        diagram.AddTable(model::Identifier(QStringLiteral("ORDERS")), fakeTables().value(QStringLiteral("ORDERS")));
        const QString refused = load(diagram, from);
        // If the clause was wrongly accepted, the refusal is empty and contains no message, so
        // this check fails for that case too.
        QVERIFY2(refused.contains(message), qPrintable(refused));
        QCOMPARE(diagram.GetFromText(), QStringLiteral("ORDERS"));
    }

    // An empty expected text stands for a name that has to be refused with an exception.
    void quotesNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "ORDER_DATE" << 3 << "ORDER_DATE";
        QTest::newRow("digits") << "TABLE1" << 3 << "TABLE1";
        QTest::newRow("lower case") << "order_date" << 3 << "\"order_date\"";
        QTest::newRow("reserved word") << "ORDER" << 3 << "\"ORDER\"";
        QTest::newRow("DATE") << "DATE" << 3 << "\"DATE\"";
        // The quotes are part of the name here, so each is doubled and the whole is quoted again,
        // which gives three in a row at either end.
        QTest::newRow("name between quotes of its own") << "\"Mixed\"" << 3 << "\"\"\"Mixed\"\"\"";
        QTest::newRow("name between single quotes") << "'a'" << 3 << "\"'a'\"";
        QTest::newRow("inner quote doubled") << "a\"b" << 3 << "\"a\"\"b\"";
        QTest::newRow("dialect 1 plain") << "ORDERS" << 1 << "ORDERS";
        // Under dialect 1 a name that would need quotes is refused, not written bare, because the
        // bare form would mean another name or a keyword.
        QTest::newRow("dialect 1 lower case refused") << "order_date" << 1 << "";
        QTest::newRow("dialect 1 reserved word refused") << "ORDER" << 1 << "";
    }

    void quotesNames()
    {
        QFETCH(QString, name);
        QFETCH(int, dialect);
        QFETCH(QString, quoted);
        QuotingOptions options;
        options.dialect = dialect;
        // The exception check and the comparison exclude each other, so the empty text cannot be
        // mistaken for an expected result.
        if (quoted.isEmpty())
            QVERIFY_THROWS_EXCEPTION(model::MetadataError, QuoteFieldName(model::Identifier(name), options));
        else
            QCOMPARE(QuoteFieldName(model::Identifier(name), options), quoted);
    }

    void dialectOneDiagramWritesBareNames()
    {
        Diagram diagram;
        // The dialect has to be set before the first box is added, because AddTable itself refuses
        // names the dialect cannot write.
        diagram.quoting.dialect = 1;
        QVERIFY_THROWS_EXCEPTION(model::MetadataError,
                                 diagram.AddTable(model::Identifier(QStringLiteral("orders")), fakeTables().value(QStringLiteral("orders"))));
        // A refused AddTable must leave no box behind; otherwise the load and the text below would
        // start from a diagram that cannot be written.
        QVERIFY(diagram.boxes().empty());
        QCOMPARE(load(diagram, QStringLiteral("A JOIN B ON A.ID = B.REF")), QString());
        QCOMPARE(diagram.GetFromText(), "A" + Crlf + "   INNER JOIN B ON (A.ID = B.REF)");
    }

    void namesPlaceholders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("placeholder");
        // The blank turns into an underscore and the letters into upper case. The index plays no
        // part as long as something of the name is left.
        QTest::newRow("blank") << "first name" << 2 << "FIRST_NAME";
        // No character of this name can be kept, so the placeholder is built from the index: 7
        // gives Par7.
        QTest::newRow("nothing kept") << QString::fromUtf8("äö-") << 7 << "Par7";
        QTest::newRow("kept as is") << "$A_1" << 0 << "$A_1";
    }

    void namesPlaceholders()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(QString, placeholder);
        QCOMPARE(ParamPlaceholderName(name, index), placeholder);
    }

    // An invalid QVariant in the value column means that the text has to be refused for that type.
    void assignsArgumentsBack_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("string with quote") << int(FieldType::String) << "'O''Brien'" << QVariant(QStringLiteral("O'Brien"));
        QTest::newRow("old Boolean") << int(FieldType::Boolean) << "'F'" << QVariant(false);
        QTest::newRow("Boolean") << int(FieldType::Boolean) << "TRUE" << QVariant(true);
        // A NUMERIC keeps its exact digits; a double parameter takes the double.
        QTest::newRow("number with point") << int(FieldType::Numeric) << "12.25" << QVariant::fromValue(kito::Numeric{1225, -2});
        // The value is 9223372036854775807 with scale -4, the largest a signed 64-bit integer can
        // hold. A detour through double would lose the last digits, so this row shows that the
        // text is converted directly.
        QTest::newRow("18 digits") << int(FieldType::Numeric) << "922337203685477.5807"
                                   << QVariant::fromValue(kito::Numeric{9223372036854775807, -4});
        QTest::newRow("double") << int(FieldType::Double) << "12.25" << QVariant(12.25);
        QTest::newRow("date") << int(FieldType::Date) << "'2024-03-05'" << QVariant(QDate(2024, 3, 5));
        QTest::newRow("bad integer") << int(FieldType::Integer) << "'x'" << QVariant();
        // The text has the shape of a date, but there is no month 13 and no day 45, so the shape
        // alone must not be enough.
        QTest::newRow("bad date") << int(FieldType::Date) << "'2024-13-45'" << QVariant();
    }

    void assignsArgumentsBack()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        TnoxJXListItem row;
        row.Kind = RowKind::Parameter;
        row.DataType = FieldType(type);
        // One flag covers three results: an accepted text returns true, stores the value and
        // checks the row; a refused one returns false and leaves the fresh row without a value and
        // unchecked.
        QCOMPARE(assignProcArgument(row, text), value.isValid());
        QCOMPARE(row.Value, value);
        QCOMPARE(row.Checked, value.isValid());
    }

    void hitCodes_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<int>("code");
        // A box of three rows at (50, 20), 100 x 77.
        QTest::newRow("left edge") << QPoint(50, 60) << true << 1;
        QTest::newRow("top edge") << QPoint(80, 20) << true << 2;
        // The box begins at x 50 and is 100 wide, so its last column is 149, not 150. In the same
        // way its last line is 20 + 77 - 1 = 96.
        QTest::newRow("right edge") << QPoint(149, 60) << true << 3;
        QTest::newRow("bottom edge") << QPoint(80, 96) << true << 4;
        QTest::newRow("top-left") << QPoint(50, 20) << true << 5;
        // The point is one pixel in from both edges and still counts as the corner. Corners are
        // therefore decided before the single edges, whose codes would match here as well.
        QTest::newRow("bottom-left") << QPoint(51, 95) << true << 6;
        QTest::newRow("top-right") << QPoint(148, 21) << true << 7;
        QTest::newRow("bottom-right") << QPoint(149, 96) << true << 8;
        QTest::newRow("caption") << QPoint(80, 30) << true << 9;
        QTest::newRow("fields") << QPoint(80, 60) << true << 10;
        QTest::newRow("buttons") << QPoint(120, 30) << true << 13;
        // The check-all box lies inside the caption, so it must be tested before the general
        // caption code 9.
        QTest::newRow("check-all box") << QPoint(58, 28) << true << 14;
        QTest::newRow("outside") << QPoint(200, 60) << true << 0;
        QTest::newRow("below the collapsed box") << QPoint(80, 60) << false << 0;
        // A collapsed box cannot be resized: points on its edges and corner give the caption code.
        // Its last line is y 39, so it is 20 high and a point at y 60 lies outside.
        QTest::newRow("collapsed left edge") << QPoint(50, 30) << false << 9;
        QTest::newRow("collapsed bottom edge") << QPoint(80, 39) << false << 9;
        QTest::newRow("collapsed corner") << QPoint(149, 20) << false << 9;
    }

    void hitCodes()
    {
        QFETCH(QPoint, point);
        QFETCH(bool, expanded);
        QFETCH(int, code);
        Diagram diagram;
        TnoxJXTable* box = diagram.AddTable(model::Identifier(QStringLiteral("EMPLOYEE")), fakeTables().value(QStringLiteral("EMPLOYEE")));
        // The codes in the table hold for exactly this rectangle. Checking it first makes a
        // changed default size show up as such and not as a series of wrong codes.
        QCOMPARE(box->boundsRect(), QRect(50, 20, 100, 77));
        box->setExpanded(expanded);
        QCOMPARE(box->hitTest(point), code);
    }

    // The x values are diagram coordinates, not offsets within the box, which spans 50 to 149. The
    // buttons sit at the right end of the caption, and 90 is to the left of them.
    void captionButtons()
    {
        Diagram diagram;
        TnoxJXTable* box = diagram.AddTable(model::Identifier(QStringLiteral("A")), fakeTables().value(QStringLiteral("A")));
        QCOMPARE(box->buttonAt(110), CaptionButton::Collapse);
        QCOMPARE(box->buttonAt(130), CaptionButton::Unlink);
        QCOMPARE(box->buttonAt(140), CaptionButton::Close);
        QCOMPARE(box->buttonAt(90), CaptionButton::None);
    }

    // A parameter count of -1 marks a table, while 0 is a procedure without parameters. Fields and
    // parameters count together and a new box shows at most six rows: 5 + 4 gives 6, 2 + 2 gives
    // 4.
    void visibleRows_data()
    {
        QTest::addColumn<int>("fields");
        QTest::addColumn<int>("parameters");
        QTest::addColumn<int>("rows");
        QTest::newRow("3 fields") << 3 << -1 << 3;
        QTest::newRow("20 fields") << 20 << -1 << 6;
        QTest::newRow("5 fields, 4 parameters") << 5 << 4 << 6;
        QTest::newRow("2 fields, 2 parameters") << 2 << 2 << 4;
        QTest::newRow("procedure without parameters") << 1 << 0 << 1;
    }

    void visibleRows()
    {
        QFETCH(int, fields);
        QFETCH(int, parameters);
        QFETCH(int, rows);
        TableFields definition;
        for (int i = 0; i < fields; ++i)
            definition.fields << field(QStringLiteral("F%1").arg(i), FieldType::Integer);
        definition.isProcedure = parameters >= 0;
        for (int i = 0; i < parameters; ++i)
            definition.parameters << field(QStringLiteral("P%1").arg(i), FieldType::Integer);
        Diagram diagram;
        TnoxJXTable* box = diagram.AddTable(model::Identifier(QStringLiteral("X")), definition);
        QCOMPARE(box->visibleRows(), rows);
        // Each row takes 17 pixels and the rest of the box 26. Three rows give 77, the height used
        // in the hit tests, and six give 128.
        QCOMPARE(box->height(), 17 * rows + 20 + 2 + 4);
        const int height = box->height();
        // One pixel less costs a whole row, because rows that do not fit completely are not
        // counted. At 76 pixels a box of three rows shows two; a box of one row still shows one.
        box->setHeight(height - 1);
        QCOMPARE(box->visibleRows(), std::max(rows - 1, 1));
        // One pixel more is not enough for another row, so the count stays at its first value.
        box->setHeight(height + 1);
        QCOMPARE(box->visibleRows(), rows);
    }

    void placesBoxesWithUniqueAliases()
    {
        Diagram diagram;
        // Widths are replaced by a fixed 8 pixels per character, so the sizes below do not depend
        // on a font. It is set before the first AddTable because widths and places follow from it.
        diagram.captionExtent = [](const QString& caption) { return int(caption.size()) * 8; };
        const TableFields fields = fakeTables().value(QStringLiteral("EMPLOYEE"));
        TnoxJXTable* first = diagram.AddTable(model::Identifier(QStringLiteral("EMPLOYEE")), fields);
        TnoxJXTable* second = diagram.AddTable(model::Identifier(QStringLiteral("EMPLOYEE")), fields);
        TnoxJXTable* third = diagram.AddTable(model::Identifier(QStringLiteral("EMPLOYEE")), fields);
        // The first box needs no alias, since the table name is still free. Numbering starts with
        // the second box at 1.
        QCOMPARE(first->Alias, QString());
        QCOMPARE(second->Alias, QStringLiteral("EMPLOYEE1"));
        QCOMPARE(third->Alias, QStringLiteral("EMPLOYEE2"));
        QCOMPARE(second->GetCaption(), QStringLiteral("EMPLOYEE (EMPLOYEE1)"));
        // The caption needs 8 * 8 + 2 = 66 pixels, which is below the smallest width of 100.
        QCOMPARE(first->width(), 100);
        // "EMPLOYEE (EMPLOYEE1)" has 20 characters, so the width is 162 and the box grows beyond
        // the minimum.
        QCOMPARE(second->width(), 20 * 8 + 2);
        QCOMPARE(QPoint(first->left(), first->top()), QPoint(50, 20));
        // A new box goes 10 pixels to the right of the one before: 50 + 100 + 10 = 160, then 160 +
        // 162 + 10 = 332.
        QCOMPARE(QPoint(second->left(), second->top()), QPoint(160, 20));
        QCOMPARE(QPoint(third->left(), third->top()), QPoint(160 + 162 + 10, 20));
        QCOMPARE(diagram.boxes().front().get(), third);
    }

    void editsAliases()
    {
        Diagram diagram;
        const TableFields fields = fakeTables().value(QStringLiteral("ORDERS"));
        TnoxJXTable* orders = diagram.AddTable(model::Identifier(QStringLiteral("ORDERS")), fields);
        TnoxJXTable* copy = diagram.AddTable(model::Identifier(QStringLiteral("ORDERS")), fields);
        QString renamedFrom;
        // The hook receives the old reference, which here is the generated alias ORDERS1. A
        // listener needs it to find what was stored under the former name.
        diagram.onTableRenamed = [&](TnoxJXTable*, const QString& old) { renamedFrom = old; };
        // The dot is dropped instead of refused, since in a condition it would separate table and
        // column.
        diagram.setAlias(copy, QStringLiteral("O.2"));
        QCOMPARE(copy->Alias, QStringLiteral("O2"));
        QCOMPARE(renamedFrom, QStringLiteral("ORDERS1"));
        try {
            // Aliases are compared without regard to case, so o2 clashes with O2. The message
            // repeats the alias as it was typed.
            diagram.setAlias(orders, QStringLiteral("o2"));
            QFAIL("duplicate alias accepted");
        } catch (const QueryBuilderError& error) {
            QCOMPARE(error.message(), QStringLiteral("Table with alias o2 already exist!"));
        }
        // Without its alias this box would be called ORDERS again, like the other one, so clearing
        // it is refused as a duplicate.
        QVERIFY_THROWS_EXCEPTION(QueryBuilderError, diagram.setAlias(copy, QString()));
        QVERIFY_THROWS_EXCEPTION(QueryBuilderError, diagram.setAlias(orders, QStringLiteral("1X")));
        QVERIFY_THROWS_EXCEPTION(QueryBuilderError, diagram.setAlias(orders, QStringLiteral("SELECT")));
        // Three refused attempts lie behind this box, and none of them may have left a trace in
        // its alias.
        QCOMPARE(orders->Alias, QString());
        // Within quotes a blank is allowed, and the quotes remain part of the stored alias.
        diagram.setAlias(orders, QStringLiteral("\"my alias\""));
        QCOMPARE(orders->GetAliasOrName(), QStringLiteral("\"my alias\""));
        // An alias equal to the table name says nothing new and is stored as empty, so the text
        // does not read ORDERS ORDERS.
        diagram.setAlias(orders, QStringLiteral("ORDERS"));
        QCOMPARE(orders->Alias, QString());
    }

    void decidesWhichRowsLink()
    {
        Diagram diagram;
        const auto all = fakeTables();
        TnoxJXTable* employee = diagram.AddTable(model::Identifier(QStringLiteral("EMPLOYEE")), all.value(QStringLiteral("EMPLOYEE")));
        TnoxJXTable* department = diagram.AddTable(model::Identifier(QStringLiteral("DEPARTMENT")), all.value(QStringLiteral("DEPARTMENT")));
        TnoxJXTable* proc = diagram.AddTable(model::Identifier(QStringLiteral("PROC_ARGS")), all.value(QStringLiteral("PROC_ARGS")));
        auto row = [](TnoxJXTable* box, const char* name) { return box->FindItem(QString::fromLatin1(name)); };
        QVERIFY(diagram.canLink(row(employee, "DEPT_NO"), row(department, "DEPARTMENT")));
        // The two column names need not match; EMP_NO may be linked to MNGR_NO.
        QVERIFY(diagram.canLink(row(employee, "EMP_NO"), row(department, "MNGR_NO")));
        QVERIFY(!diagram.canLink(row(employee, "FIRST_NAME"), row(department, "MNGR_NO")));
        // A link has to join two different boxes, so two rows of one box are refused, whether it
        // is a table or a procedure.
        QVERIFY(!diagram.canLink(row(employee, "EMP_NO"), row(employee, "EMP_NO")));
        QVERIFY(!diagram.canLink(row(proc, "R"), row(proc, "N")));
        QVERIFY(!diagram.canLink(row(employee, "EMP_NO"), row(proc, "N")));
        QVERIFY(diagram.AddLink(employee, department, row(employee, "DEPT_NO"), row(department, "DEPT_NO")));
        // The pair counts as linked in both directions, so dragging from the other end does not
        // create a second link.
        QVERIFY(!diagram.canLink(row(employee, "DEPT_NO"), row(department, "DEPT_NO")));
        QVERIFY(!diagram.canLink(row(department, "DEPT_NO"), row(employee, "DEPT_NO")));

        // The last link of a join takes the join with it; the next starts a new inner join.
        diagram.joins().front()->JoinKind = 3;
        diagram.RemoveLink(diagram.links().front().get());
        QVERIFY(diagram.joins().empty());
        // The link is drawn the other way round on purpose: the new join takes its first box from
        // this call, and its kind is 0, not the 3 left over from the removed join.
        TnoxJXLink* link = diagram.AddLink(department, employee, row(department, "MNGR_NO"), row(employee, "EMP_NO"));
        QCOMPARE(link->Join->JoinKind, 0);
        QCOMPARE(link->Join->First, department);
    }

    void closingBoxUnchecksAndUnlinks()
    {
        Diagram diagram;
        const auto all = fakeTables();
        TnoxJXTable* a = diagram.AddTable(model::Identifier(QStringLiteral("A")), all.value(QStringLiteral("A")));
        TnoxJXTable* b = diagram.AddTable(model::Identifier(QStringLiteral("B")), all.value(QStringLiteral("B")));
        QStringList changes;
        // The log names the box through GetAliasOrName(), so it also shows that the box can still
        // be asked for its name while it is being closed.
        diagram.onFieldCheckChanged = [&](TnoxJXTable* box, TnoxJXListItem* row) {
            changes << box->GetAliasOrName() + QLatin1Char('.') + row->Name + (row->Checked ? "+" : "-");
        };
        // Checking goes through the diagram and not through the row's own flag, because the
        // diagram calls the hook and updates the box's check-all state: 1 for some rows, 2 for
        // all.
        diagram.setChecked(a->Items[0].get(), true);
        QCOMPARE(a->CheckAllState, 1);
        diagram.setChecked(a->Items[1].get(), true);
        QCOMPARE(a->CheckAllState, 2);
        diagram.AddLink(a, b, a->Items[0].get(), b->Items[1].get());
        bool allow = false;
        // The flag is captured by reference, so the same hook first forbids and then permits the
        // removal.
        diagram.canAddRemoveTable = [&](TnoxJXTable*, AddRemove) { return allow; };
        // A forbidden close must change nothing: the link is still there, and the log below shows
        // no row unchecked by this first attempt.
        QVERIFY(!diagram.closeBox(a));
        QCOMPARE(diagram.links().size(), std::size_t(1));
        allow = true;
        QVERIFY(diagram.closeBox(a));
        QVERIFY(diagram.links().empty());
        QVERIFY(diagram.joins().empty());
        QCOMPARE(diagram.boxes().size(), std::size_t(1));
        // Closing reports each checked row as unchecked, in row order, so a listener that mirrors
        // the checked fields can drop them one by one.
        QCOMPARE(changes, (QStringList{"A.ID+", "A.REF+", "A.ID-", "A.REF-"}));
        diagram.setAllChecked(b, 2);
        QVERIFY(b->Items[0]->Checked && b->Items[1]->Checked);
    }

    void anchorsFollowTheBoxes()
    {
        Diagram diagram;
        TnoxJXLink* link = linkSideBySide(diagram, 1);
        TnoxJXTable* a = link->Join->First;
        TnoxJXTable* b = link->Join->Second;
        // A row is 17 pixels high, so an offset of 8 from its top is the middle line, where the
        // link meets the box.
        const int ya = a->itemRect(0).top() + 8;
        const int yb = b->itemRect(1).top() + 8;
        // A link starts as four points: the anchor on each box's edge and a stub end 10 pixels out
        // from it. A's right edge is 50 + 100 = 150, so its stub ends at 160; B's left edge at 300
        // gives 290.
        QCOMPARE(link->points(), (std::vector<QPoint>{{150, ya}, {160, ya}, {290, yb}, {300, yb}}));
        QCOMPARE(link->GetHint(), QStringLiteral("A.ID=B.REF"));

        b->moveTo(-200, 20); // left of A: both anchors change sides
        // The points are computed anew by this call, which is given the box that moved and so
        // finds the links attached to it.
        diagram.recalcLinks(b);
        QCOMPARE(link->points(), (std::vector<QPoint>{{50, ya}, {40, ya}, {-90, yb}, {-100, yb}}));

        b->moveTo(100, 200); // overlapping horizontally: enters from the right edge
        diagram.recalcLinks(b);
        // B now covers 100 to 200 and A 50 to 150, so neither is clearly beside the other. The
        // link ends at B's right edge, 100 + 100 = 200.
        QCOMPARE(link->points().back(), QPoint(200, b->itemRect(1).top() + 8));

        QVERIFY(!link->insertPoint(QPoint(155, ya))); // on the start stub
        QVERIFY(!link->deletePoint(QPoint(155, ya)));
        // The four points have the indexes 0 to 3, so 4 is the first one out of range.
        QVERIFY_THROWS_EXCEPTION(QueryBuilderError, link->GetPoint(4));
    }

    void bendPoints()
    {
        Diagram diagram;
        // Row 0 is linked to row 0 and both boxes have the same top, so the link is one horizontal
        // line and a point at height y lies exactly on it.
        TnoxJXLink* link = linkSideBySide(diagram, 0);
        const int y = link->points().front().y();
        QVERIFY(link->insertPoint(QPoint(200, y)));
        QCOMPARE(link->PointCount(), 5);
        // Points are hit with a small tolerance, and a bend point wins over the line that runs
        // through it.
        QCOMPARE(link->hitTest(QPoint(201, y + 1)), int(HitBendPoint));
        QCOMPARE(link->hitTest(QPoint(150, y)), int(HitAnchor));
        QCOMPARE(link->hitTest(QPoint(250, y + 2)), int(HitFields));
        QCOMPARE(link->hitTest(QPoint(250, y + 20)), int(HitNone));
        // Index 2 is the new bend: the first anchor and its stub end come before it.
        link->SetPoint(2, QPoint(200, y + 100));
        // The bounds reach 3 pixels past the lowest point, which leaves room for what is near the
        // line as well as the line itself.
        QCOMPARE(link->bounds().bottom(), y + 103);
        // The click is 2 pixels off in both directions and still finds the bend. Removing it
        // leaves the four points a link starts with.
        QVERIFY(link->deletePoint(QPoint(202, y + 98)));
        QCOMPARE(link->PointCount(), 4);
    }

    void scrolledRowsAnchorAtCaptionOrBottom()
    {
        TableFields fields;
        for (int i = 0; i < 20; ++i)
            fields.fields << field(QStringLiteral("F%1").arg(i), FieldType::Integer);
        Diagram diagram;
        TnoxJXTable* box = diagram.AddTable(model::Identifier(QStringLiteral("X")), fields);
        // The box shows six of its 20 rows, so with row 5 at the top the visible ones are 5 to 10.
        box->setTopRow(5);
        QCOMPARE(box->topRow(), 5);
        // A row scrolled off the top has no place of its own, so its links attach to the caption.
        QCOMPARE(box->itemLinkRect(0), box->captionRect());
        // A row below the visible part attaches to a strip at the bottom of the box, as thin as
        // the border.
        QCOMPARE(box->itemLinkRect(19).bottom(), box->boundsRect().bottom());
        QCOMPARE(box->itemLinkRect(19).height(), TnoxJXTable::BorderWidth);
        QCOMPARE(box->itemAt(QPoint(80, box->itemRect(6).top() + 3)), box->Items[6].get());
        box->setTopRow(50);
        // The top row is limited so that the last page stays full: 20 - 6 = 14.
        QCOMPARE(box->topRow(), 14);
        box->setExpanded(false);
        // When collapsed, the box shows no rows, so a link to any of them attaches to the box as a
        // whole.
        QCOMPARE(box->itemLinkRect(10), box->boundsRect());
    }

    void pointNearPolyline_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("segment");
        QTest::newRow("horizontal") << QPoint(5, 2) << 0;
        QTest::newRow("vertical") << QPoint(12, 5) << 1;
        QTest::newRow("sloped") << QPoint(15, 16) << 2;
        // This point is 7 pixels below the line measured straight down and about 5 measured at a
        // right angle. Both are more than the tolerance of 3.
        QTest::newRow("sloped, too far") << QPoint(12, 19) << -1;
        QTest::newRow("far") << QPoint(50, 50) << -1;
        // The tolerance does not lengthen a segment: the point is just 3 pixels from the end and
        // on the same line, yet it is not a hit.
        QTest::newRow("beyond the end of a horizontal segment") << QPoint(-3, 0) << -1;
    }

    void pointNearPolyline()
    {
        QFETCH(QPoint, point);
        QFETCH(int, segment);
        // Three segments, numbered by their starting point: a horizontal, a vertical and a sloped
        // one, so that each kind of distance is tried.
        const std::vector<QPoint> points{{0, 0}, {10, 0}, {10, 10}, {20, 20}};
        QCOMPARE(PointNearPolyline(points, point, 3), segment);
        // A single point forms no segment, so the answer is -1 even for a click exactly on it.
        QCOMPARE(PointNearPolyline({{0, 0}}, QPoint(0, 0), 3), -1);
    }
};

// The tests run on a core application without a display, so nothing here may create a widget or
// measure a font.
QTEST_GUILESS_MAIN(TestDiagram)
#include "tst_diagram.moc"
