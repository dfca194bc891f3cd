// The SELECT parser's tree for the builder's loaders: clauses, groups, joins, predicates,
// quoted names, and input it must survive (unbalanced parentheses, clauses out of order).
#include "querybuilder/QueryBuilderError.h"
#include "querybuilder/TnoxJXParser.h"

#include <QtTest>

using namespace querybuilder;

namespace {

// Text/Kind with the children in braces.
QString dump(const TnoxJXParser& node)
{
    QString text = node.Text + QLatin1Char('/') + QString::number(node.Kind);
    // A leaf is written without braces, so A/4 has no children while FROM/0{T/5} has one.
    if (!node.Children.empty()) {
        QStringList children;
        for (const auto& child : node.Children)
            children << dump(*child);
        text += QLatin1Char('{') + children.join(QLatin1Char(' ')) + QLatin1Char('}');
    }
    return text;
}

} // namespace

// Each tree row goes through Create, and the result is flattened by dump into one string, so a
// single comparison covers text, kind, nesting and order of the nodes. The other slots cover the
// two refusal messages and the static helpers that turn nodes back into text or work on raw text.
class TestTnoxJXParser : public QObject {
    Q_OBJECT

private slots:
    void parsesIntoTree_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("tree");
        QTest::newRow("lower case") << "select a, b from t" << "SELECT/0{A/4 B/4 FROM/0{T/5}}";
        // The points and blanks inside quotes neither split a name nor end it. A quoted name on
        // its own gets kind 3, as literals do, while a qualified one gets kind 4. The table's
        // alias hangs below the table as kind 11.
        QTest::newRow("quoted keep case and blanks")
            << "select \"My Col\", \"a.b c\".x from \"my.table\" t"
            << "SELECT/0{\"My Col\"/3 \"a.b c\".X/4 FROM/0{\"my.table\"/5{T/11}}}";
        // AS leaves no node of its own; the alias follows the arguments as the function's last
        // child, told apart from them by kind 11.
        QTest::newRow("function with alias") << "select sum(t.qty) as s from t"
                                             << "SELECT/0{SUM/8{T.QTY/4 S/11} FROM/0{T/5}}";
        // The two words ORDER BY make one clause node, and the direction is a child of the item it
        // sorts, not a sibling.
        QTest::newRow("order by direction") << "select a from t order by 2 desc"
                                            << "SELECT/0{A/4 FROM/0{T/5} ORDER BY/0{2/3{DESC/2}}}";
        // The first AND belongs to BETWEEN and becomes its child between the bounds 1 and 5. The
        // second AND joins two conditions and so stands at the level of WHERE. Both have kind 10,
        // so only the nesting tells them apart.
        QTest::newRow("between and")
            << "select a from t where x between 1 and 5 and y = 2"
            << "SELECT/0{A/4 FROM/0{T/5} WHERE/0{X/4 BETWEEN/6{1/3 AND/10 5/3} AND/10 Y/4 =/9 2/3}}";
        QTest::newRow("is not null") << "select a from t where x is not null"
                                     << "SELECT/0{A/4 FROM/0{T/5} WHERE/0{X/4 IS NOT NULL/6}}";
        // LEFT JOIN is written out as LEFT OUTER JOIN. The joined table and its ON are children of
        // the join node, while the table on the left stays a sibling before it.
        QTest::newRow("left join")
            << "select * from a left join b on a.id = b.id"
            << "SELECT/0{*/3 FROM/0{A/5 LEFT OUTER JOIN/7{B/5 ON/0{A.ID/4 =/9 B.ID/4}}}}";
        // The comma ends the ON condition and the join with it, so C returns to the level of FROM.
        // A join without a kind is named INNER JOIN.
        QTest::newRow("join then comma item")
            << "select * from a join b on a.x = b.x, c d"
            << "SELECT/0{*/3 FROM/0{A/5 INNER JOIN/7{B/5 ON/0{A.X/4 =/9 B.X/4}} C/5{D/11}}}";
        QTest::newRow("sub-select")
            << "select a from t where a in (select b from u)"
            << "SELECT/0{A/4 FROM/0{T/5} WHERE/0{A/4 IN/6{(...)/1{SELECT/0{B/4 FROM/0{U/5}}}}}}";
        // A clause that comes too late is dropped with its whole content: neither WHERE nor B
        // appears in the tree.
        QTest::newRow("where after order by ignored") << "select a from t order by a where b = 1"
                                                      << "SELECT/0{A/4 FROM/0{T/5} ORDER BY/0{A/4}}";
        // The end of the text closes the group, so its content is kept as if the parenthesis were
        // there.
        QTest::newRow("unterminated parenthesis") << "select a from t where (x = 1"
                                                  << "SELECT/0{A/4 FROM/0{T/5} WHERE/0{(...)/1{X/4 =/9 1/3}}}";
        QTest::newRow("stray closing parenthesis in select list") << "select a) from t"
                                                                  << "SELECT/0{A/4 FROM/0{T/5}}";
        // The extra parenthesis is skipped without ending the clause; the condition after it still
        // lands in WHERE.
        QTest::newRow("stray closing parenthesis in where")
            << "select a from t where x = 1) and y = 2"
            << "SELECT/0{A/4 FROM/0{T/5} WHERE/0{X/4 =/9 1/3 AND/10 Y/4 =/9 2/3}}";
        // Arguments and alias are children of the same table node, so code that walks the
        // arguments has to stop at, or skip, kind 11.
        QTest::newRow("procedure arguments")
            << "select * from p(1, 'x', :a) q" << "SELECT/0{*/3 FROM/0{P/5{1/3 'x'/3 :A/4 Q/11}}}";
        // Carriage return and line feed each become one blank, even inside a literal, which is why
        // 'A\r\nb' comes out with two blanks.
        QTest::newRow("line breaks") << "select a\r\nfrom t\nwhere x = 'A\r\nb'"
                                     << "SELECT/0{A/4 FROM/0{T/5} WHERE/0{X/4 =/9 'A  b'/3}}";
        QTest::newRow("count star and distinct")
            << "select distinct count(*) from t" << "SELECT/0{DISTINCT/2 COUNT/8{*/3} FROM/0{T/5}}";
        // A word directly before a parenthesis is taken as a function, kind 8, without having to
        // be a known name, and a blank between them does not matter. IN is the exception and keeps
        // its kind 6 with a group below it; P in FROM stays a table, kind 5.
        QTest::newRow("unlisted function called directly")
            << "select lower(a), coalesce(b, 0) c from p(1) where x in(1) and upper (y) = 'A'"
            << "SELECT/0{LOWER/8{A/4} COALESCE/8{B/4 0/3 C/11} FROM/0{P/5{1/3}} "
               "WHERE/0{X/4 IN/6{(...)/1{1/3}} AND/10 UPPER/8{Y/4} =/9 'A'/3}}";
        QTest::newRow("group by and having")
            << "select a, sum(b) from t group by a having sum(b) > 1"
            << "SELECT/0{A/4 SUM/8{B/4} FROM/0{T/5} GROUP BY/0{A/4} HAVING/0{SUM/8{B/4} >/9 1/3}}";
    }

    void parsesIntoTree()
    {
        QFETCH(QString, sql);
        QFETCH(QString, tree);
        const auto root = TnoxJXParser::Create(sql);
        QCOMPARE(dump(*root), tree);
    }

    void refusesOtherStatements_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("update") << "update t set a = 1";
        // Line breaks later in the statement are accepted, but a tab right after the keyword makes
        // the statement count as no SELECT.
        QTest::newRow("tab after select") << "select\ta from t";
        QTest::newRow("empty") << "";
    }

    void refusesOtherStatements()
    {
        QFETCH(QString, sql);
        try {
            TnoxJXParser::Create(sql);
            // Reached only when Create returned normally; without it a statement wrongly accepted
            // would pass the test. An exception of another type is not caught here and fails the
            // test as well.
            QFAIL("parsed");
        } catch (const QueryBuilderError& error) {
            QCOMPARE(error.message(), QStringLiteral("Given statement is not SELECT clause"));
        }
    }

    void refusesAQuoteThatIsNotClosed_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("name") << "select o.id from orders o where o.id\"= 1";
        QTest::newRow("literal") << "select a from t where b like '%x";
        // The doubled quote stands for a quote inside the literal and does not close it, so the
        // literal runs on to the end of the text.
        QTest::newRow("after a doubled quote") << "select a from t where b = 'it''s";
    }

    void refusesAQuoteThatIsNotClosed()
    {
        QFETCH(QString, sql);
        try {
            TnoxJXParser::Create(sql);
            QFAIL("parsed");
        } catch (const QueryBuilderError& error) {
            QCOMPARE(error.message(), QStringLiteral("Given statement has a quote that is not closed"));
        }
        // Closed, the same quotes are read.
        TnoxJXParser::Create(QStringLiteral("select a from t where b = 'it''s' and \"C\" = 1"));
    }

    void rendersNodes()
    {
        // The root's children are the SUM call, the group holding A with alias B, and FROM, whose
        // first child is P with its two arguments. The indexes below rely on that order.
        const auto root = TnoxJXParser::Create(QStringLiteral("select sum(t.qty) as s, (a) b from p(1, 2)"));
        QCOMPARE(TnoxJXParser::RenderNode(*root->Children[0], true), QStringLiteral("SUM(T.QTY) S"));
        // With false both the function name and the alias are left out, and only the argument
        // remains. With true the alias follows after a blank, without AS.
        QCOMPARE(TnoxJXParser::RenderNode(*root->Children[0], false), QStringLiteral("T.QTY"));
        QCOMPARE(TnoxJXParser::AliasOf(*root->Children[0]), QStringLiteral("S"));
        QCOMPARE(TnoxJXParser::AliasOf(*root->Children[1]), QStringLiteral("B"));
        QCOMPARE(TnoxJXParser::RenderNode(*root->Children[2]->Children[0], true), QStringLiteral("P(1, 2)"));
    }

    void findsOutsideQuotes_data()
    {
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        // The same rows as for the free function PosOutsideQuotes in the token tests; a change to
        // what one of them returns for these texts should be made in both.
        QTest::newRow("plain") << "." << "T.X" << 2;
        QTest::newRow("after quoted point") << "." << "\"a.b\".c" << 6;
        QTest::newRow("only inside quotes") << "." << "'x.y'" << 0;
        QTest::newRow("unclosed quote") << "." << "\"a.b" << 0;
        QTest::newRow("none") << "JOIN" << "A B" << 0;
    }

    void findsOutsideQuotes()
    {
        QFETCH(QString, sub);
        QFETCH(QString, text);
        QFETCH(int, position);
        QCOMPARE(TnoxJXParser::PosOutsideQuotes(sub, text), position);
    }

    void upperCasesOutsideQuotes()
    {
        // Both kinds of quotes protect their content, and upper-casing resumes after the closing
        // quote, as JK shows.
        QCOMPARE(TnoxJXParser::UpperOutsideQuotes(QStringLiteral("abc 'def' \"ghi\" jk")),
                 QStringLiteral("ABC 'def' \"ghi\" JK"));
    }
};

QTEST_GUILESS_MAIN(TestTnoxJXParser)
#include "tst_tnoxjxparser.moc"
