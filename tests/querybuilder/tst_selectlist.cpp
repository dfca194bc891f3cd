// The select list, its GROUP BY list and the sort list, and the whole SELECT text written from
// the clauses: golden texts.
#include "querybuilder/ConditionTree.h"
#include "querybuilder/QueryBuilderError.h"
#include "querybuilder/SelectList.h"

#include <QtTest>

using namespace querybuilder;

namespace {

// Tests the select and sort lists without a diagram: rows are put in directly, and the known
// fields are passed along with each call that writes text. SelectList yields the item list and the
// GROUP BY list derived from it, SortList turns output names into ORDER BY terms, and GenerateSQL
// joins these with ready-made FROM, WHERE and HAVING texts. Expected texts are spelled out in
// full, with CR LF between lines.
const QString Crlf = QStringLiteral("\r\n");
// The columns taken as known. A row whose expression is in this list can be grouped or sorted by
// name; any other expression, such as 1, cannot.
const QStringList Fields{QStringLiteral("T.ID"), QStringLiteral("T.NAME"), QStringLiteral("T.QTY")};

// Puts the rows in as they are, past the default naming of AddFieldRow, so a test can use blank
// rows and names of its own.
SelectList selectOf(const std::vector<SelectRow>& rows)
{
    SelectList select;
    select.rows() = rows;
    return select;
}

} // namespace

class TestSelectList : public QObject {
    Q_OBJECT

private slots:
    void writesSelectText_data()
    {
        QTest::addColumn<QString>("rows"); // name|aggregate|expression;...
        QTest::addColumn<bool>("distinct");
        QTest::addColumn<QString>("having");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty builder") << "" << false << "" << "SELECT " + Crlf + "FROM T";
        // An alias is written only where the name differs from the column's own: ID over T.ID gets
        // none, KEY over T.NAME does.
        QTest::newRow("plain, continuation lines under the first item")
            << "ID||T.ID;KEY||T.NAME" << false << "" << "SELECT T.ID," + Crlf + "       T.NAME AS KEY" + Crlf + "FROM T";
        // "SELECT DISTINCT " is 16 characters long, hence the indentation of the second item.
        QTest::newRow("distinct") << "ID||T.ID;NAME||T.NAME" << true << ""
                                  << "SELECT DISTINCT T.ID," + Crlf + QString(16, ' ') + "T.NAME" + Crlf + "FROM T";
        QTest::newRow("aggregate with grouped plain rows")
            << "ID||T.ID;SUM_OF_QTY|SUM|T.QTY;NAME||T.NAME" << false << "(SUM(T.QTY) > 5)"
            << "SELECT T.ID," + Crlf + "       SUM( T.QTY ) AS SUM_OF_QTY," + Crlf + "       T.NAME" + Crlf + "FROM T"
                   + Crlf + "GROUP BY T.ID, T.NAME" + Crlf + "HAVING (SUM(T.QTY) > 5)";
        // The only row is an aggregate, so the GROUP BY list is empty and the HAVING text passed
        // in is left out.
        QTest::newRow("having dropped without group by")
            << "SUM_OF_QTY|SUM|T.QTY" << false << "(SUM(T.QTY) > 5)"
            << "SELECT SUM( T.QTY ) AS SUM_OF_QTY" + Crlf + "FROM T";
        // A constant is accepted here because no aggregate asks for the other rows to be grouped.
        QTest::newRow("constant without aggregates") << "ONE||1" << false << "" << "SELECT 1 AS ONE" + Crlf + "FROM T";
        QTest::newRow("cleared output name drops the alias") << "||T.ID;|MAX|T.QTY" << false << ""
            << "SELECT T.ID," + Crlf + "       MAX( T.QTY )" + Crlf + "FROM T" + Crlf + "GROUP BY T.ID";
    }

    void writesSelectText()
    {
        QFETCH(QString, rows);
        QFETCH(bool, distinct);
        QFETCH(QString, having);
        QFETCH(QString, text);
        SelectList select;
        select.distinct = distinct;
        // Skipping empty parts turns the empty string into no rows; otherwise it would give one
        // part without the fields read below.
        for (const QString& row : rows.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Empty parts are kept here, so "ID||T.ID" splits into three with an empty aggregate
            // in the middle.
            const QStringList parts = row.split(QLatin1Char('|'));
            select.rows().push_back(SelectRow{parts.at(0), parts.at(1), parts.at(2)});
        }
        QCOMPARE(GenerateSQL(select, Fields, QStringLiteral("T"), QString(), having, QString()), text);
    }

    // Builds the clauses with the real lists and condition tree instead of literal texts, then
    // joins them.
    void writesTheSevenLineExample()
    {
        SelectList select;
        select.AddFieldRow(QStringLiteral("T.ID"));
        ConditionTree where;
        TnoxJXWhereRow* row = where.addCondition(&where.root());
        where.setOperator(row, where.operators().indexOfName(QStringLiteral(">")));
        row->FieldText = QStringLiteral("T.ID");
        row->Operands[0] = QStringLiteral("5");
        SortList sort;
        // RefreshNames returns the output names still free to sort by; nothing is sorted yet, so
        // ID is offered.
        QCOMPARE(sort.RefreshNames(select), QStringList{"ID"});
        sort.entries().push_back(SortEntry{QStringLiteral("ID"), true});
        const QString text = GenerateSQL(select, Fields, QStringLiteral("T"), where.GetWhereText(), QString(),
                                         sort.GetOrderText(select, Fields));
        QCOMPARE(text, "SELECT T.ID" + Crlf + "FROM T" + Crlf + "WHERE " + Crlf + "   (" + Crlf + "      (T.ID > 5)" + Crlf
                           + "   )" + Crlf + "ORDER BY T.ID DESC");
        // Six breaks separate seven lines, so the text does not end with a break.
        QCOMPARE(text.count(Crlf), 6);
    }

    void refusesUngroupedExpression()
    {
        // The constant is neither an aggregate nor a known field, so it cannot be grouped beside
        // the COUNT.
        const SelectList select = selectOf({{"ONE", "", "1"}, {"N", "COUNT", "T.ID"}});
        try {
            select.GetSelectTexts(Fields);
            QFAIL("written");
        } catch (const QueryBuilderError& error) {
            // The row number in the message counts from 1. The spelling has to match the thrown
            // text exactly.
            QCOMPARE(error.message(), QStringLiteral("There is no agregate function on page \"Selection\" in 1 row"));
        }
    }

    // OrderTerm takes a row number counted from 1 and gives the field where the row is a plain
    // one, otherwise its position in the written list.
    void ordersByFieldOrPosition()
    {
        SelectList select = selectOf({{"ID", "", "T.ID"}, {"", "", ""}, {"TOTAL", "SUM", "T.QTY"}, {"X", "", "t.name"}});
        QCOMPARE(select.OrderTerm(1, Fields), QStringLiteral("T.ID"));
        // The blank row is not written, so the aggregate row is the second item.
        QCOMPARE(select.OrderTerm(3, Fields), QStringLiteral("2"));
        // The field is recognised in spite of its lower case and returned as the row spells it.
        QCOMPARE(select.OrderTerm(4, Fields), QStringLiteral("t.name"));
        SortList sort;
        // The name total finds the row TOTAL regardless of case, and GONE matches no row, so it is
        // left out of the text.
        sort.entries() = {{QStringLiteral("total"), true}, {QStringLiteral("GONE"), false}, {QStringLiteral("ID"), false}};
        QCOMPARE(sort.GetOrderText(select, Fields), QStringLiteral("2 DESC, T.ID"));
        // TOTAL and ID are in use and the blank name is not offered, which leaves X. The same call
        // removes the GONE entry, so two remain.
        QCOMPARE(sort.RefreshNames(select), QStringList{"X"});
        QCOMPARE(sort.entries().size(), std::size_t(2));
        QCOMPARE(select.OutputNameOf(QStringLiteral("T.QTY")), QStringLiteral("TOTAL"));
    }

    void followsTheDiagram()
    {
        SelectList select;
        select.AddFieldRow(QStringLiteral("A.X"));
        // The dot inside the quotes is part of the column name, so the split must come at the dot
        // between the two quoted names.
        select.AddFieldRow(QStringLiteral("\"my t\".\"a.b\""));
        QCOMPARE(select.rows().at(1).outputName, QStringLiteral("\"a.b\""));
        QCOMPARE(SelectList::defaultOutputName(QStringLiteral("SUM"), QStringLiteral("T.QTY")), QStringLiteral("SUM_OF_QTY"));
        // DATA ends in the letter A, so DATA.X shows that renaming A does not touch the tail of a
        // longer name.
        select.rows().push_back(SelectRow{QStringLiteral("U"), QString(), QStringLiteral("UPPER(A.X) || DATA.X")});
        QVERIFY(select.RenameReference(QStringLiteral("A"), QStringLiteral("B")));
        QCOMPARE(select.rows().at(0).expression, QStringLiteral("B.X"));
        QCOMPARE(select.rows().at(2).expression, QStringLiteral("UPPER(B.X) || DATA.X"));
        select.setOutputName(0, QStringLiteral("first name"));
        QCOMPARE(select.rows().at(0).outputName, QStringLiteral("first_name"));
        // Removes rows whose whole expression is B.X. The row with UPPER(B.X) merely mentions it
        // and stays, so three rows become two.
        select.RemoveFieldRows(QStringLiteral("B.X"));
        QCOMPARE(select.rows().size(), std::size_t(2));
    }

    // Output names stay names: an aggregate over anything but a column keeps the function's
    // name, which the server gives the column itself, and is written without an alias.
    void aggregateNamesStayNames_data()
    {
        QTest::addColumn<QString>("aggregate");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::newRow("column") << "SUM" << "T.QTY" << "SUM_OF_QTY" << "SUM( T.QTY ) AS SUM_OF_QTY";
        QTest::newRow("star") << "COUNT" << "*" << "COUNT" << "COUNT( * )";
        QTest::newRow("expression") << "SUM" << "T.QTY * 2" << "SUM" << "SUM( T.QTY * 2 )";
        QTest::newRow("quoted column") << "MAX" << "T.\"order date\"" << "\"MAX_OF_order date\""
                                       << "MAX( T.\"order date\" ) AS \"MAX_OF_order date\"";
        // DISTINCT is passed over when the name is made, so only the column after it counts.
        QTest::newRow("distinct column") << "COUNT" << "DISTINCT T.ID" << "COUNT_OF_ID"
                                         << "COUNT( DISTINCT T.ID ) AS COUNT_OF_ID";
        QTest::newRow("column holding a quote") << "MAX" << "T.\"a\"\"b\"" << "\"MAX_OF_a\"\"b\""
                                                << "MAX( T.\"a\"\"b\" ) AS \"MAX_OF_a\"\"b\"";
        // The last part begins and ends like a quoted name, but there are two columns here, so
        // only the function's name is used.
        QTest::newRow("expression over quoted columns") << "MAX" << "T.\"a\" || T.\"b\"" << "MAX"
                                                        << "MAX( T.\"a\" || T.\"b\" )";
    }

    void aggregateNamesStayNames()
    {
        QFETCH(QString, aggregate);
        QFETCH(QString, expression);
        QFETCH(QString, name);
        QFETCH(QString, written);
        QCOMPARE(SelectList::defaultOutputName(aggregate, expression), name);
        const SelectList select = selectOf({SelectRow{name, aggregate, expression}});
        // The second text is the GROUP BY list, empty because there is no plain row.
        QCOMPARE(select.GetSelectTexts(Fields), (QStringList{written, QString()}));
    }
};

QTEST_GUILESS_MAIN(TestSelectList)
#include "tst_selectlist.moc"
