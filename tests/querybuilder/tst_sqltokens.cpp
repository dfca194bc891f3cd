// SQL text as the builder's loader reads it: tokens, comments, quoted parts, and the canonical
// text written from tokens, which reads back to the same tokens.
#include "querybuilder/QueryBuilderError.h"
#include "querybuilder/SqlTokens.h"

#include <QtTest>

using namespace querybuilder;

// Qt Test calls the slot with the _data suffix first and then the slot of the same name once for
// each row, so the column names and types must agree between the two. The expected texts fix both
// the spacing rules and the letter case.
class TestSqlTokens : public QObject {
    Q_OBJECT

private slots:
    void writesOneCanonicalText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("words upper-cased, strings and quoted names kept")
            << "select e.\"first Name\", 'it''s' from emp e" << "SELECT E.\"first Name\", 'it''s' FROM EMP E";
        QTest::newRow("comments dropped, line breaks are blanks")
            << "a /* one */ +\r\n-- two\n\tb" << "A + B";
        QTest::newRow("function call and keyword before a parenthesis")
            << "count ( * ) in(1,2) not exists(select 1)" << "COUNT(*) IN (1, 2) NOT EXISTS (SELECT 1)";
        // A minus after an operand is an operator with blanks round it; after an operator or an
        // opening parenthesis it is a sign and joins its operand. So x-1 becomes X - 1, while * -2
        // and (-Y) stay tight.
        QTest::newRow("signs") << "x-1 * -2 - -3 , ( -y )" << "X - 1 * -2 - -3, (-Y)";
        QTest::newRow("sign after a keyword") << "between -1 and +2 then -x" << "BETWEEN -1 AND +2 THEN -X";
        // Without the blank the two signs would read back as the start of a line comment, and the
        // 1 would be lost.
        QTest::newRow("two signs never make a comment") << "- -1" << "- -1";
        QTest::newRow("operators of two characters") << "a<>b!=c^=d<=e>=f||g" << "A <> B != C ^= D <= E >= F || G";
        QTest::newRow("parameters") << ":id = ? and :Name_2" << ":ID = ? AND :NAME_2";
        QTest::newRow("numbers") << "1.5e-3 .5 0x1F 12." << "1.5E-3 .5 0X1F 12.";
        QTest::newRow("qualified star") << "e . *" << "E.*";
        QTest::newRow("introducers and alternative quotes")
            << "_utf8'x' x'41' q'{it's}'" << "_UTF8'x' X'41' Q'{it's}'";
        QTest::newRow("national letters stay as written")
            << QString::fromUtf8("select 'Ωμέγα', \"Имя\", 名前 from t") << QString::fromUtf8("SELECT 'Ωμέγα', \"Имя\", 名前 FROM T");
    }

    void writesOneCanonicalText()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        const QString once = renderTokens(tokenizeSql(text));
        QCOMPARE(once, written);
        // A second pass over the canonical text must change nothing.
        QCOMPARE(renderTokens(tokenizeSql(once)), once);
    }

    void refusesUnclosedQuotes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("string") << "a = 'x";
        QTest::newRow("name") << "\"abc";
        QTest::newRow("alternative") << "q'{x";
    }

    void refusesUnclosedQuotes()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(QueryBuilderError, tokenizeSql(text));
    }

    void unclosedCommentEndsTheText()
    {
        // Unlike an unclosed quote, an unclosed comment raises no error: everything from its
        // opening on is dropped.
        QCOMPARE(renderTokens(tokenizeSql(QStringLiteral("a /* b"))), QStringLiteral("A"));
    }

    void splitsAtOuterCommas()
    {
        const SqlTokens tokens = tokenizeSql(QStringLiteral("a, f(b, c), 'd,e'"));
        const QList<SqlTokens> parts = splitAtCommas(tokens, 0, tokens.size());
        // Only the commas at tokens 1 and 8 split. The one at token 5 lies inside parentheses, and
        // the one in 'd,e' is part of a string token.
        QCOMPARE(parts.size(), 3);
        QCOMPARE(renderTokens(parts.at(1)), QStringLiteral("F(B, C)"));
        // Tokens are counted from 0, commas included: a is 0, f is 2, its opening parenthesis 3
        // and the matching closing one 7.
        QCOMPARE(closingParenthesis(tokens, 3), qsizetype(7));
    }

    void findsOutsideQuotes_data()
    {
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        // Positions count from 1, which leaves 0 free to mean not found.
        QTest::newRow("plain") << "." << "T.X" << 2;
        QTest::newRow("after quoted point") << "." << "\"a.b\".c" << 6;
        QTest::newRow("only inside quotes") << "." << "'x.y'" << 0;
        // Here an unclosed quote hides the rest of the text and gives 0, where tokenizeSql would
        // throw.
        QTest::newRow("unclosed quote") << "." << "\"a.b" << 0;
        QTest::newRow("none") << "JOIN" << "A B" << 0;
    }

    void findsOutsideQuotes()
    {
        QFETCH(QString, sub);
        QFETCH(QString, text);
        QFETCH(int, position);
        QCOMPARE(PosOutsideQuotes(sub, text), position);
    }
};

QTEST_GUILESS_MAIN(TestSqlTokens)
#include "tst_sqltokens.moc"
