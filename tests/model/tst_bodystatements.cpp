/*
 * Checks how ListBodyStatements flattens a tree of parsed statement nodes into a list of items
 * with caption, table, text and position. One overload takes ready nodes; the other takes a
 * dialect and a parser function that supplies them. Nodes carry offsets and lengths into the body
 * text, so a test must build nodes that fit its body. Qt Test runs the private slots one after
 * another, and they share no state.
 */
#include "model/BodyStatements.h"

#include <QtTest>

using namespace model;

class BodyStatementsTest : public QObject {
    Q_OBJECT
private slots:
    void itemsFollowTheTreeDepthFirst();
    void startAndLengthStayApartForLongBodies();
    void parserIsUsed();
};

void BodyStatementsTest::itemsFollowTheTreeDepthFirst()
{
    const QString body = QStringLiteral("BEGIN\r\n  IF (1=1) THEN\r\n    INSERT INTO T (A)   SELECT A FROM S;\r\n"
                                        "  ELSE DELETE FROM U;\r\n  SELECT X FROM V INTO :X;\r\nEND");
    const int insertAt = int(body.indexOf(QStringLiteral("INSERT")));
    const int deleteAt = int(body.indexOf(QStringLiteral("DELETE")));
    // The X matters: a plain SELECT would first be found inside the INSERT statement.
    const int selectAt = int(body.indexOf(QStringLiteral("SELECT X")));
    // Two tables on one node give two items, an Insert on T and then a Select on S.
    BodyStatementNode insert{10, insertAt, 36, {"T", "S"}, {}, {}, {}};
    BodyStatementNode del{3, deleteAt, 18, {"U"}, {}, {}, {}};
    // The IF and the block add no item of their own, so five nodes give four items.
    BodyStatementNode ifNode{5, 0, 0, {}, {insert}, {del}, {}};
    BodyStatementNode select{1, selectAt, 23, {"V"}, {}, {}, {}};
    BodyStatementNode block{2, 0, int(body.size()), {}, {}, {}, {{ifNode, select}}};
    const std::vector<BodyStatementItem> items = ListBodyStatements(body, {block});
    QCOMPARE(items.size(), size_t(4));
    QCOMPARE(items[0].caption, QStringLiteral("Insert"));
    QCOMPARE(items[0].table, QStringLiteral("T"));
    // The three blanks before SELECT come out as one.
    QCOMPARE(items[0].text, QStringLiteral("INSERT INTO T (A) SELECT A FROM S;"));
    QCOMPARE(items[1].caption, QStringLiteral("Select"));
    QCOMPARE(items[1].table, QStringLiteral("S"));
    QCOMPARE(items[2].caption, QStringLiteral("Delete"));
    QCOMPARE(items[2].start, deleteAt);
    QCOMPARE(items[3].caption, QStringLiteral("Select"));
    QCOMPARE(items[3].table, QStringLiteral("V"));
}

void BodyStatementsTest::startAndLengthStayApartForLongBodies()
{
    // A statement longer than 4294 characters, starting far in: a packed number would overflow.
    const QString body = QString(5'000'000, u' ') + QStringLiteral("UPDATE T SET A = 1") + QString(5000, u' ');
    // 5018 is the 18 characters of the UPDATE plus the 5000 blanks, so the statement ends exactly
    // where the body ends.
    BodyStatementNode update{13, 5'000'000, 5018, {"T"}, {}, {}, {}};
    const std::vector<BodyStatementItem> items = ListBodyStatements(body, {update});
    QCOMPARE(items.size(), size_t(1));
    QCOMPARE(items[0].start, 5'000'000);
    QCOMPARE(items[0].length, 5018);
    QCOMPARE(items[0].text, QStringLiteral("UPDATE T SET A = 1 "));
    // Offsets past the body are clipped, never read beyond it.
    BodyStatementNode beyond{13, int(body.size()) - 2, 100, {"T"}, {}, {}, {}};
    // The node starts two characters before the end, so 2 of its 100 characters remain.
    QCOMPARE(ListBodyStatements(body, {beyond})[0].length, 2);
}

void BodyStatementsTest::parserIsUsed()
{
    // An empty parser function gives an empty list instead of being called.
    QVERIFY(ListBodyStatements(QStringLiteral("BEGIN END"), 3, {}).empty());
    int dialectSeen = 0;
    const BodyStatementParser parser = [&dialectSeen](const QString&, int dialect) {
        dialectSeen = dialect;
        return std::vector<BodyStatementNode>{{11, 0, 5, {"X"}, {}, {}, {}}};
    };
    const auto items = ListBodyStatements(QStringLiteral("BEGIN END"), 1, parser);
    QCOMPARE(dialectSeen, 1);
    QCOMPARE(items.size(), size_t(1));
    QCOMPARE(items[0].caption, QStringLiteral("Select"));
}

QTEST_GUILESS_MAIN(BodyStatementsTest)
#include "tst_bodystatements.moc"
