// The SQL Assistant's pure rules: the columns shown for each node key with servers hidden and
// shown, what the pane shows for each kind of node, and the node path in its caption strip.
#include "shell/AssistantColumns.h"

#include <QtTest>

using namespace shell;

namespace {

using Columns = QList<AssistantColumns::Column>;

// Builds a node on the heap and hands it to the parent's children, so the returned pointer is a
// borrowed one. It stays good while the tree lives, even when the list of children grows, because
// the list holds smart pointers and the nodes themselves do not move.
ExplorerNode* addChild(ExplorerNode& parent, const QString& caption, int image, std::optional<int> kind = {})
{
    auto node = std::make_unique<ExplorerNode>();
    node->caption = caption;
    node->image = image;
    // Without a kind the record stays unset, which is the state nodesWithoutRecord needs. The
    // caption is stored twice, in the node and in its record.
    if (kind)
        node->record = TExplorerObject{caption, {}, *kind, nullptr, 0};
    // The link back to the parent is set by hand: NodePath is given just the last node and can
    // reach the captions above it through this pointer alone.
    node->parent = &parent;
    parent.children.push_back(std::move(node));
    return parent.children.back().get();
}

} // namespace

// QTest::addColumn and QFETCH identify a column's type through Qt's meta-type system, so both
// types are declared to it here. The macro has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(AssistantColumns::ColumnSet)
Q_DECLARE_METATYPE(AssistantColumns::View)

class TestAssistantColumns : public QObject {
    Q_OBJECT
private slots:
    // Builds the rows twice, once for each form of the tree. Levels are written as they are with
    // servers hidden, and the shift moves them down when a server level lies on top.
    void columnsByKey_data()
    {
        QTest::addColumn<bool>("serversShown");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("image");
        QTest::addColumn<AssistantColumns::ColumnSet>("expected");
        const AssistantColumns::ColumnSet objectsAndCount{Columns{{"Objects", 160}, {"Count", 50}}, false};
        const AssistantColumns::ColumnSet fields{Columns{{"Field", 100}, {"Type", 50}, {"Domain", 90}}, true};
        const AssistantColumns::ColumnSet parameters{Columns{{"Parameter", 100}, {"Type", 50}, {"Scope", 90}}, true};
        for (const bool servers : {false, true}) {
            // A shown server takes level 0 and pushes the rest one level down: a table is at level
            // 2 with servers hidden and at 3 with servers shown, with the same expected columns.
            const int shift = servers ? 1 : 0;
            // The prefix keeps the row names of the two passes apart, as in "table" and "servers
            // table", so that a failure names its pass and a single row can be run by name.
            const QByteArray tag = servers ? "servers " : "";
            // Addition binds tighter than the stream operator, so 0 + shift is streamed as one
            // value. The order of the values must follow the order of the addColumn calls.
            QTest::newRow(tag + "database") << servers << 0 + shift << 0 << objectsAndCount;
            QTest::newRow(tag + "tables group") << servers << 1 + shift << 2
                                                << AssistantColumns::ColumnSet{Columns{{"Tables", 200}}, false};
            // Image 38 is the one TR_OFF carries in viewAndPathByNode, while the Triggers group
            // there has 5. At group level 38 still has to give the caption Triggers.
            QTest::newRow(tag + "inactive trigger image as group")
                << servers << 1 + shift << 38 << AssistantColumns::ColumnSet{Columns{{"Triggers", 200}}, false};
            // Generators and exceptions have something to show beside the name, so their groups
            // get a second column and visible headers, unlike the groups with one column.
            QTest::newRow(tag + "generators group")
                << servers << 1 + shift << 6
                << AssistantColumns::ColumnSet{Columns{{"Generators", 200}, {"Value", 50}}, true};
            QTest::newRow(tag + "exceptions group")
                << servers << 1 + shift << 7
                << AssistantColumns::ColumnSet{Columns{{"Exceptions", 200}, {"Text", 100}}, true};
            // The expected caption is a null string. QString compares null and empty as equal, so
            // the check accepts either from ColumnsFor.
            QTest::newRow(tag + "roles group") << servers << 1 + shift << 27
                                               << AssistantColumns::ColumnSet{Columns{{QString(), 200}}, false};
            QTest::newRow(tag + "udfs group") << servers << 1 + shift << 8
                                              << AssistantColumns::ColumnSet{Columns{{"UDFs", 200}}, false};
            // Streamed values must have exactly the type their column was declared with, hence the
            // cast to int for the image constants.
            QTest::newRow(tag + "functions group")
                << servers << 1 + shift << int(ExplorerImage::PsqlFunction)
                << AssistantColumns::ColumnSet{Columns{{"Functions", 200}}, false};
            QTest::newRow(tag + "packages group") << servers << 1 + shift << int(ExplorerImage::Package)
                                                  << AssistantColumns::ColumnSet{Columns{{"Packages", 200}}, false};
            // Images of kinds without an explorer group give the group level no caption.
            QTest::newRow(tag + "index image as group")
                << servers << 1 + shift << 10 << AssistantColumns::ColumnSet{Columns{{QString(), 200}}, false};
            QTest::newRow(tag + "field image as group")
                << servers << 1 + shift << 9 << AssistantColumns::ColumnSet{Columns{{QString(), 200}}, false};
            // The same image means something else one level down: with servers hidden, image 2
            // gives one column "Tables" at level 1, but Field, Type and Domain at level 2.
            QTest::newRow(tag + "table") << servers << 2 + shift << 2 << fields;
            QTest::newRow(tag + "view") << servers << 2 + shift << 3 << fields;
            QTest::newRow(tag + "procedure") << servers << 2 + shift << 4 << parameters;
            // A role has no columns, yet its headers flag is true, so an empty list must not be
            // taken to mean hidden headers.
            QTest::newRow(tag + "role") << servers << 2 + shift << 27 << AssistantColumns::ColumnSet{{}, true};
            // Folders inside an object use the singular caption: image 5 gives "Trigger" here,
            // while the group level says "Triggers".
            QTest::newRow(tag + "trigger folder") << servers << 3 + shift << 5
                                                  << AssistantColumns::ColumnSet{Columns{{"Trigger", 200}}, false};
            QTest::newRow(tag + "indices folder") << servers << 3 + shift << 10
                                                  << AssistantColumns::ColumnSet{Columns{{"Index", 200}}, false};
            QTest::newRow(tag + "fields folder") << servers << 3 + shift << 13
                                                 << AssistantColumns::ColumnSet{Columns{{QString(), 200}}, false};
            // Below the folders the expected value is a default-constructed set, so this row
            // follows whatever defaults ColumnSet has for its flag.
            QTest::newRow(tag + "field") << servers << 4 + shift << 9 << AssistantColumns::ColumnSet{};
        }
        // Stands outside the loop because a server node exists only in the tree with servers
        // shown. It shares its columns with the database node, which lies one level below it.
        QTest::newRow("server") << true << 0 << 35 << objectsAndCount;
    }

    // Compares the sets member by member, so that a failure tells whether the flag, the number of
    // columns, a caption or a width differs.
    void columnsByKey()
    {
        QFETCH(bool, serversShown);
        QFETCH(int, level);
        QFETCH(int, image);
        QFETCH(AssistantColumns::ColumnSet, expected);
        // The key alone does not settle the meaning of a level: level 1 is a group with servers
        // hidden and a database with servers shown. That is why ColumnsFor also takes the levels
        // of the current tree.
        const AssistantColumns::ColumnSet actual
            = AssistantColumns::ColumnsFor(AssistantColumns::KeyOf(level, image), ExplorerLevels::of(serversShown));
        QCOMPARE(actual.headersVisible, expected.headersVisible);
        // A failed QCOMPARE leaves the function, so the loop below can index both lists by the
        // size of one.
        QCOMPARE(actual.columns.size(), expected.columns.size());
        for (qsizetype i = 0; i < actual.columns.size(); ++i) {
            QCOMPARE(actual.columns.at(i).caption, expected.columns.at(i).caption);
            QCOMPARE(actual.columns.at(i).width, expected.columns.at(i).width);
        }
    }

    // The path column lists the captions below the database. The caption column holds the same
    // path joined by backslashes without database or server, which the test puts in front itself.
    void viewAndPathByNode_data()
    {
        QTest::addColumn<bool>("serversShown");
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<AssistantColumns::View>("expected");
        QTest::addColumn<QString>("caption");
        using View = AssistantColumns::View;
        for (const bool servers : {false, true}) {
            const QByteArray tag = servers ? "servers " : "";
            // An empty path leaves the database node itself as the one under test.
            QTest::newRow(tag + "database") << servers << QStringList{} << View::List << QString();
            QTest::newRow(tag + "domain") << servers << QStringList{"Domains", "D_NAME"} << View::ObjectDDL
                                          << QStringLiteral("Domains\\D_NAME");
            QTest::newRow(tag + "inactive trigger") << servers << QStringList{"Triggers", "TR_OFF"} << View::ObjectDDL
                                                    << QStringLiteral("Triggers\\TR_OFF");
            QTest::newRow(tag + "udf") << servers << QStringList{"UDFs", "F_TWO"} << View::ObjectDDL
                                       << QStringLiteral("UDFs\\F_TWO");
            QTest::newRow(tag + "psql function") << servers << QStringList{"Functions", "F_PSQL"} << View::ObjectDDL
                                                 << QStringLiteral("Functions\\F_PSQL");
            QTest::newRow(tag + "package") << servers << QStringList{"Packages", "PK"} << View::ObjectDDL
                                           << QStringLiteral("Packages\\PK");
            QTest::newRow(tag + "generator") << servers << QStringList{"Generators", "G"} << View::GeneratorValue
                                             << QStringLiteral("Generators\\G");
            QTest::newRow(tag + "exception") << servers << QStringList{"Exceptions", "E"} << View::ExceptionMessage
                                             << QStringLiteral("Exceptions\\E");
            // A table stays with the list, because its fields are shown as rows, whereas the
            // objects above switch the pane to another view.
            QTest::newRow(tag + "table") << servers << QStringList{"Tables", "T"} << View::List
                                         << QStringLiteral("Tables\\T");
            // The Generators group has the same image as the generator G, but it must list its
            // generators rather than show a value.
            QTest::newRow(tag + "group") << servers << QStringList{"Generators"} << View::List
                                         << QStringLiteral("Generators");
            // A trigger reached through its table gives the list, although TR_OFF in the Triggers
            // group gives its DDL. The place in the tree counts, not just the kind.
            QTest::newRow(tag + "table trigger") << servers << QStringList{"Tables", "T", "Triggers", "TR_T"}
                                                 << View::List << QStringLiteral("Tables\\T\\Triggers\\TR_T");
        }
    }

    // Grows one branch of the tree from the row's path and asks about its last node, first for the
    // view and then for both forms of the path.
    void viewAndPathByNode()
    {
        QFETCH(bool, serversShown);
        QFETCH(QStringList, path);
        QFETCH(AssistantColumns::View, expected);
        QFETCH(QString, caption);
        // Images are looked up by caption, so a caption has one image wherever it occurs. A
        // caption missing here would silently get 0, the image of the database.
        const QHash<QString, int> images{{"Domains", 1},  {"D_NAME", 1}, {"Triggers", 5}, {"TR_OFF", 38},
                                         {"UDFs", 8},     {"F_TWO", 8},  {"Generators", 6}, {"G", 6},
                                         {"Exceptions", 7}, {"E", 7},    {"Tables", 2},   {"T", 2},
                                         {"TR_T", 5},     {"Functions", ExplorerImage::PsqlFunction},
                                         {"F_PSQL", ExplorerImage::PsqlFunction}, {"Packages", ExplorerImage::Package},
                                         {"PK", ExplorerImage::Package}};
        // The root is never shown and has no caption, so it must not appear in a path. It owns the
        // whole branch and frees it at the end of the test.
        ExplorerNode root;
        ExplorerNode* parent = &root;
        if (serversShown)
            parent = addChild(root, QStringLiteral("(Local)"), 35);
        ExplorerNode* node = addChild(*parent, QStringLiteral("Shop"), 0, TExplorerObject::DatabaseKind);
        for (int i = 0; i < path.size(); ++i) {
            // Groups carry the group kind, a table's folder the folder kind, objects their image.
            const int image = images.value(path.at(i));
            // The first test comes first on purpose: "Triggers" at the top is a group, deeper down
            // it is a folder. Tables, T, Triggers, TR_T get GroupKind, 2, 13 and 5.
            const int kind = i == 0 ? TExplorerObject::GroupKind : (path.at(i) == "Triggers" ? 13 : image);
            node = addChild(*node, path.at(i), image, kind);
        }
        const ExplorerLevels levels = ExplorerLevels::of(serversShown);
        QCOMPARE(AssistantColumns::ViewFor(*node, levels), expected);
        // With false the topmost visible level is left out. For table T that gives Shop\Tables\T
        // with servers shown, and Tables\T with servers hidden, where the database is the topmost
        // level.
        QCOMPARE(AssistantColumns::NodePath(*node, false),
                 serversShown ? (caption.isEmpty() ? QStringLiteral("Shop") : QStringLiteral("Shop\\") + caption)
                              : caption);
        // With true the path starts at the topmost level. The separator is added only before a
        // non-empty caption, so the database node gives "Shop" without a trailing backslash.
        QCOMPARE(AssistantColumns::NodePath(*node, true),
                 (serversShown ? QStringLiteral("(Local)\\Shop") : QStringLiteral("Shop"))
                     + (caption.isEmpty() ? QString() : QStringLiteral("\\") + caption));
    }

    // Both nodes lie directly under the root and have no record, so what tells a server from a
    // folder of databases here is the image, 35 or 13.
    void nodesWithoutRecord()
    {
        ExplorerNode root;
        ExplorerNode* server = addChild(root, QStringLiteral("(Local)"), 35);
        ExplorerNode* folder = addChild(root, QStringLiteral("Project"), 13);
        const ExplorerLevels levels = ExplorerLevels::of(true);
        QCOMPARE(AssistantColumns::ViewFor(*server, levels), AssistantColumns::View::ServerNode);
        QCOMPARE(AssistantColumns::ViewFor(*folder, levels), AssistantColumns::View::DatabasesList);
    }
};

QTEST_GUILESS_MAIN(TestAssistantColumns)
#include "tst_assistantcolumns.moc"
