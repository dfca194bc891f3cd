// The explorer's Find Item walk and the name look-ups over a small tree without a window.
#include "shell/ExplorerFind.h"

#include <QtTest>

using namespace shell;

namespace {

// Searches small hand-built trees for nodes by text, by object name and by the server above them.
// This helper hangs a new node under its parent, and the slots pass the finished tree to the
// look-up functions and compare captions or addresses. The returned reference stays valid while
// siblings are added, because the parent's list holds pointers and the nodes themselves do not
// move.
ExplorerNode& add(ExplorerNode& parent, const QString& caption, int image, int kind)
{
    auto node = std::make_unique<ExplorerNode>();
    node->caption = caption;
    node->image = image;
    // The object name starts out equal to the caption; tests that need them to differ change the
    // record afterwards.
    node->record = TExplorerObject{caption, {}, kind, nullptr, 0};
    // Code that climbs from a node to its server needs this link. It is a bare pointer, so the
    // parent must stay at its address.
    node->parent = &parent;
    parent.children.push_back(std::move(node));
    return *parent.children.back();
}

// EMPDB / Temps / X_EMP_LOG; EMPDB / Tables / COUNTRY, EMPLOYEE, SALES / Fields / EMP_NO.
struct Fixture {
    ExplorerNode root;
    // The order of the calls is the order of the search: Temps comes before Tables, which makes
    // X_EMP_LOG the first object hit.
    Fixture()
    {
        ExplorerNode& database = add(root, QStringLiteral("EMPDB"), 0, TExplorerObject::DatabaseKind);
        ExplorerNode& temps = add(database, QStringLiteral("Temps"), 2, TExplorerObject::GroupKind);
        add(temps, QStringLiteral("X_EMP_LOG"), 2, 2);
        ExplorerNode& tables = add(database, QStringLiteral("Tables"), 2, TExplorerObject::GroupKind);
        add(tables, QStringLiteral("COUNTRY"), 2, 2);
        add(tables, QStringLiteral("EMPLOYEE"), 2, 2);
        ExplorerNode& sales = add(tables, QStringLiteral("SALES"), 2, 2);
        ExplorerNode& fields = add(sales, QStringLiteral("Fields"), ExplorerImage::Folder, ExplorerImage::Folder);
        fields.record->name.clear();
        add(fields, QStringLiteral("EMP_NO"), ExplorerImage::Field, ExplorerImage::Field);
    }
    // An empty caption gives null, which the rows use for no selection. A misspelt caption gives
    // null as well and would quietly turn a row into that case.
    ExplorerNode* node(const QString& caption) { return caption.isEmpty() ? nullptr : find(root, caption); }
    // Goes depth first and returns the first match; this is unambiguous because no caption occurs
    // twice in the fixture.
    static ExplorerNode* find(ExplorerNode& parent, const QString& caption)
    {
        for (const auto& child : parent.children) {
            if (child->caption == caption)
                return child.get();
            if (ExplorerNode* below = find(*child, caption))
                return below;
        }
        return nullptr;
    }
};

// Levels count from 0 at the root's children: EMPDB is 0, Tables 1, EMPLOYEE 2, and the field
// EMP_NO is 4.
constexpr int ObjectLevel = 2;

} // namespace

class TestExplorerFind : public QObject {
    Q_OBJECT
private slots:
    void findNext_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("hit");
        const int object = ObjectLevel;
        // The text also occurs in EMPDB and Temps, in any letter case, but they are at levels 0
        // and 1.
        QTest::newRow("first hit skips database and group captions")
            << "emp" << object << "EMPDB" << "EMPDB" << "X_EMP_LOG";
        QTest::newRow("goes on after the last hit") << "emp" << object << "EMPDB" << "X_EMP_LOG" << "EMPLOYEE";
        QTest::newRow("a field below object level is no hit") << "emp" << object << "EMPDB" << "EMPLOYEE" << "";
        // After SALES and what lies below it the walk goes on at EMPDB and reaches COUNTRY from
        // the top.
        QTest::newRow("wraps to the first node") << "country" << object << "SALES" << "SALES" << "COUNTRY";
        QTest::newRow("ends back at the start") << "country" << object << "SALES" << "COUNTRY" << "";
        QTest::newRow("no hit") << "zzz" << object << "EMPDB" << "EMPDB" << "";
        QTest::newRow("empty text finds nothing") << "" << object << "EMPDB" << "EMPDB" << "";
        QTest::newRow("no selection starts at the top") << "sales" << object << "" << "" << "SALES";
        // With no start node the end of the tree closes the round, so SALES is not found a second
        // time.
        QTest::newRow("no selection ends after one round") << "sales" << object << "" << "SALES" << "";
        QTest::newRow("every level where no level is given") << "emp" << -1 << "EMPLOYEE" << "EMPLOYEE" << "EMP_NO";
    }
    void findNext()
    {
        QFETCH(QString, text);
        QFETCH(int, level);
        QFETCH(QString, start);
        QFETCH(QString, last);
        QFETCH(QString, hit);
        Fixture tree;
        const ExplorerNode* found = FindNextNode(tree.root, {text, level, tree.node(start), tree.node(last)});
        QCOMPARE(found ? found->caption : QString(), hit);
    }

    // Find-next until the dialog would close: each hit once, then the end.
    void findRoundEndsOnce()
    {
        Fixture tree;
        FindWalk walk{QStringLiteral("E"), ObjectLevel, tree.node(QStringLiteral("EMPLOYEE")), nullptr};
        // Before the first hit the last node is the start itself, so the search begins just behind
        // it.
        walk.last = walk.start;
        QStringList hits;
        while (ExplorerNode* node = FindNextNode(tree.root, walk)) {
            hits << node->caption;
            walk.last = node;
            // Stops the test if the walk never returns null and would circle for ever.
            QVERIFY(hits.size() < 10);
        }
        // From EMPLOYEE the walk meets SALES, wraps to X_EMP_LOG, passes COUNTRY, which has no E,
        // and ends at EMPLOYEE without reporting it.
        QCOMPARE(hits, QStringList({QStringLiteral("SALES"), QStringLiteral("X_EMP_LOG")}));
    }

    void textBeforeBracket_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("before");
        QTest::newRow("no bracket") << "EMPLOYEE" << "EMPLOYEE";
        QTest::newRow("bracket") << "EMP_NO[INTEGER]" << "EMP_NO";
        QTest::newRow("first bracket") << "A[b][c]" << "A";
        QTest::newRow("empty") << "" << "";
    }
    void textBeforeBracket()
    {
        QFETCH(QString, text);
        QFETCH(QString, before);
        QCOMPARE(TextBeforeBracket(text), before);
    }

    void objectNames()
    {
        ExplorerNode root;
        ExplorerNode& folder = add(root, QStringLiteral("Reports[old]"), ExplorerImage::Folder, ExplorerImage::Folder);
        ExplorerNode& table = add(root, QStringLiteral("caption"), 2, 2);
        table.record->name = QStringLiteral("CUSTOMER");
        ExplorerNode& server = add(root, QStringLiteral("host[1]"), ExplorerImage::Server, 0);
        // Without a record the name has to come from the caption, cut at the bracket: host[1]
        // gives host.
        server.record.reset();
        QCOMPARE(GetNodeObjectName(folder), QStringLiteral("Reports"));
        QCOMPARE(GetNodeObjectName(table), QStringLiteral("CUSTOMER"));
        QCOMPARE(GetNodeObjectName(server), QStringLiteral("host"));
        QCOMPARE(FindNodeByObjectName(root, QStringLiteral("customer")), &table);
        // The table has a record named CUSTOMER, so its caption does not count in the look-up.
        QCOMPARE(FindNodeByObjectName(root, QStringLiteral("caption")), nullptr);
    }

    void serverOfSelection()
    {
        ExplorerNode root;
        ExplorerNode& server = add(root, QStringLiteral("dbhost"), ExplorerImage::Server, 0);
        ExplorerNode& database = add(server, QStringLiteral("SALES"), 0, TExplorerObject::DatabaseKind);
        ExplorerNode& group = add(database, QStringLiteral("Tables"), 2, TExplorerObject::GroupKind);
        QCOMPARE(ServerOfNode(&group, ExplorerLevels::of(true)), QStringLiteral("dbhost"));
        QCOMPARE(ServerOfNode(&server, ExplorerLevels::of(true)), QStringLiteral("dbhost"));
        // The same tree read without a server level has no server to name, whatever stands at the
        // top.
        QCOMPARE(ServerOfNode(&group, ExplorerLevels::of(false)), QString());
        QCOMPARE(ServerOfNode(nullptr, ExplorerLevels::of(true)), QString());
    }
};

QTEST_GUILESS_MAIN(TestExplorerFind)
#include "tst_explorerfind.moc"
