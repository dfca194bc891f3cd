// The explorer's core pieces without a window: where new object nodes go, the trigger-type
// folders, the section-7 layout, the remembered servers and the dialog's connection strings.
#include "shell/ExplorerLayout.h"
#include "shell/ExplorerNode.h"
#include "shell/ExplorerStateCodec.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/RegisterConnection.h"
#include "shell/ServerList.h"

#include "model/TaggedStream.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace shell;

// Runs the explorer's insertion, layout, saved-state, server-list and connection-string code on
// plain data and compares exact results. Qt Test calls each private slot by itself; where a slot
// has a twin ending in _data, the twin fills a table first and the slot then runs once per row,
// fetching columns by name. Slots share no members, so they can run alone or in any order. Each
// builds its own objects, and the two server-list slots write to their own temporary folder.
class TestExplorerCore : public QObject {
    Q_OBJECT
private slots:
    void insertionOrder_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("position");
        const QStringList two{QStringLiteral("CUSTOMER"), QStringLiteral("PRODUCTS")};
        QTest::newRow("between") << two << QStringLiteral("ORDERS") << 1;
        QTest::newRow("first") << two << QStringLiteral("ACCOUNTS") << 0;
        // An equal caption sorts after the new one: PRODUCTS stands at index 1, so the new
        // PRODUCTS takes 1 and pushes it to 2.
        QTest::newRow("equal goes before") << two << QStringLiteral("PRODUCTS") << 1;
        // The order is by character code, not by dictionary: a small o comes after a capital P, so
        // the node lands at the end.
        QTest::newRow("lower case after upper case") << two << QStringLiteral("orders") << 2;
        QTest::newRow("empty group") << QStringList() << QStringLiteral("X") << 0;
    }
    void insertionOrder()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, name);
        QFETCH(int, position);
        ExplorerNode group;
        for (const QString& caption : existing) {
            auto node = std::make_unique<ExplorerNode>();
            node->caption = caption;
            group.children.push_back(std::move(node));
        }
        // The group has only captions set on its children and no record or parent of its own, so
        // the position has to come from those captions.
        QCOMPARE(ObjectInsertPosition(group, name), position);
    }

    void triggerFolders_data()
    {
        // The column type must be the one QFETCH names, which is why the rows cast their plain
        // numbers to qint64.
        QTest::addColumn<qint64>("type");
        QTest::addColumn<int>("folder");
        QTest::newRow("before insert") << qint64(1) << 0;
        QTest::newRow("after insert") << qint64(2) << 1;
        QTest::newRow("before update") << qint64(3) << 2;
        QTest::newRow("after delete") << qint64(6) << 5;
        // A trigger for several events gets one folder, that of its first event: 17 shares folder
        // 0 with the plain before-insert type 1.
        QTest::newRow("before insert or update") << qint64(17) << 0;
        QTest::newRow("after update or delete") << qint64(28) << 3;
        // Database triggers belong to no folder of a table, and -1 says so; a caller must test for
        // it before using the result as an index.
        QTest::newRow("database trigger") << qint64(8192) << -1;
    }
    void triggerFolders()
    {
        QFETCH(qint64, type);
        QFETCH(int, folder);
        QCOMPARE(TriggerFolderIndex(type), folder);
    }

    void layoutRoundTrips()
    {
        ExplorerLayout layout;
        // A negative position checks that the sign survives the way through the stream.
        layout.top = -12;
        layout.left = 40;
        layout.height = 700;
        layout.width = 310;
        layout.pageMode = 1;
        layout.sortByAlias = true;
        layout.activePage = 2;
        layout.toolbarDock = 3;
        layout.assistantHeight = 155;
        const QByteArray bytes = SaveExplorerLayout(layout);
        ExplorerLayout read;
        LoadExplorerLayout(read, bytes);
        // Loading a position clears defaultPlacement in the result, so the expected value is
        // cleared too; otherwise the comparison would fail on this flag alone.
        layout.defaultPlacement = false;
        QCOMPARE(read, layout);
    }

    void layoutSkipsUnknownTagsAndKeepsDefaultPlacementWithoutPosition()
    {
        model::TaggedStream stream;
        // The unknown item stands first on purpose: the loader reaches the width behind it only if
        // it steps over the whole string.
        stream.WriteStringItem(999, QStringLiteral("later version"));
        stream.WriteWordItem(203, 333);
        stream.WriteWord(0);
        ExplorerLayout read;
        LoadExplorerLayout(read, stream.data());
        QCOMPARE(read.width, quint16(333));
        // Only a width was in the stream. Without a position the window must still be placed by
        // default.
        QVERIFY(read.defaultPlacement);
    }

    void layoutCutShortKeepsWhatWasRead()
    {
        ExplorerLayout layout;
        layout.top = 5;
        layout.width = 99;
        const QByteArray bytes = SaveExplorerLayout(layout);
        ExplorerLayout read;
        // Cut inside the width item: top, left and height are read, then the error.
        QVERIFY_THROWS_EXCEPTION(model::StreamError, LoadExplorerLayout(read, bytes.left(6 * 3 + 5)));
        // The loader fills the caller's layout item by item, so what came before the error stays.
        // The cut at 6 * 3 + 5 = 23 bytes leaves three whole items of six bytes and five bytes of
        // the width, which therefore keeps its default instead of 99. A change to the item size or
        // order moves this cut.
        QCOMPARE(read.top, qint16(5));
        QCOMPARE(read.width, ExplorerLayout().width);
    }

    // A database with 1,800 tables: the state keeps the expanded and selected nodes and their
    // paths only, and a restore finds them again.
    void explorerStateKeepsWhatItRestores()
    {
        model::TjxDatabase database;
        database.settings().alias = QStringLiteral("Shop");
        // Both the written and the restored trees come from this one recipe, because a restore can
        // find a node again only if the same path exists in the new tree.
        const auto build = [&database](ExplorerTreeModel& model) {
            model.AddDatabaseNode(&database);
            for (int type = 0; type < 9; ++type)
                model.AddGroupNode(&database, type);
            // Padding to four digits makes alphabetical and numeric order agree, so child 100 is
            // CUSTOMER_ORDER_LINE_0100 whether nodes are sorted in or appended.
            for (int i = 0; i < 1800; ++i)
                model.AddObjectNode(QStringLiteral("CUSTOMER_ORDER_LINE_%1").arg(i, 4, 10, QLatin1Char('0')),
                                    model::ObjectKind::Table, &database);
        };
        ExplorerTreeModel written;
        build(written);
        ExplorerNode* tables = written.GetGroupNode(&database, 1);
        QVERIFY(tables);
        QCOMPARE(tables->childCount(), 1800);
        const ExplorerNode* expandedTable = tables->child(100);
        const ExplorerNode* selectedTable = tables->child(1500);
        // Stands in for the view, which knows what is expanded; nodes are compared by address, so
        // it answers only for nodes of the written tree.
        const auto isExpanded = [&](const ExplorerNode& node) { return &node == tables || &node == expandedTable; };
        const QByteArray state = written.SaveExplorerState(&database, isExpanded, selectedTable);
        const std::vector<ExplorerStateRecord> records = ReadExplorerStateRecords(state);
        // The three records are the Tables group, its expanded child 100 and its selected child
        // 1500. The group is at level 1, and the database node gets no record.
        QCOMPARE(records.size(), size_t(3));
        QCOMPARE(records[0].level, 1);
        QVERIFY(records[0].expanded);
        QCOMPARE(records[1].caption, expandedTable->caption);
        QCOMPARE(records[2].caption, selectedTable->caption);
        QVERIFY(records[2].selected && !records[2].expanded);
        // Two table captions of 24 characters fit easily, while all 1,800 would take 43,200
        // characters. The limit fails as soon as untouched nodes are written again.
        QVERIFY(state.size() < 200);

        // A state as older saves wrote it, every node with a 0 or 1 flag, restores the same way.
        QByteArray everyNode;
        for (const auto& group : written.FindDatabaseNode(&database)->children) {
            // No record here sets the selected flag, so this form carries expansion only.
            AppendExplorerStateRecord(everyNode, {.image = group->image, .level = 1, .expanded = isExpanded(*group),
                                                  .caption = group->caption});
            for (const auto& object : group->children)
                AppendExplorerStateRecord(everyNode, {.image = object->image, .level = 2,
                                                      .expanded = isExpanded(*object), .caption = object->caption});
        }
        for (const QByteArray& saved : {state, everyNode}) {
            ExplorerTreeModel read;
            build(read);
            QStringList expanded;
            QString selected;
            read.RestoreExplorerState(
                &database, saved, [&expanded](ExplorerNode& node) { expanded << node.caption; },
                [&selected](ExplorerNode& node) { selected = node.caption; });
            // The group must come before its table, since the callbacks run from parent to child.
            QCOMPARE(expanded, (QStringList{tables->caption, expandedTable->caption}));
            // Only the compact state holds a selection; for the full list the callback is not
            // called and the string stays empty.
            QCOMPARE(selected, saved == state ? selectedTable->caption : QString());
        }
    }

    void databaseNodesHintTheirRegistration()
    {
        model::TjxRegisteredDatabases databases;
        auto made = std::make_unique<model::TjxDatabase>();
        model::RegistrationSettings& settings = made->settings();
        settings.alias = QStringLiteral("Shop");
        settings.connectionString = QStringLiteral("srv:/data/shop.fdb");
        settings.userName = QStringLiteral("CLERK");
        settings.role = QStringLiteral("R_SALES");
        settings.characterSet = QStringLiteral("WIN1252");
        // The list takes ownership here, so from now on the database is reached through the
        // returned reference; the moved pointer is empty.
        model::TjxDatabase& database = databases.Add(std::move(made));
        ExplorerTreeModel tree;
        tree.ShowServerNodes(databases);
        ExplorerNode* node = tree.FindDatabaseNode(&database);
        QVERIFY(node);
        QCOMPARE(tree.data(tree.indexOf(node), Qt::ToolTipRole).toString(),
                 QStringLiteral(" Alias: Shop \n Database Name: srv:/data/shop.fdb \n Active User: CLERK \n"
                                " SQL Role: R_SALES \n CharSet: WIN1252 "));
        // The server node above it has no hint.
        QVERIFY(tree.data(tree.indexOf(node->parent), Qt::ToolTipRole).toString().isEmpty());
    }

    void serverListKeepsEightNames()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Servers.lst"));
        ServerList list(path);
        for (int i = 1; i <= 8; ++i)
            QVERIFY(list.add(QStringLiteral("srv%1").arg(i)));
        // A name already in the list is accepted without a second entry, so the count stays at 8.
        QVERIFY(list.add(QStringLiteral("srv3")));
        QCOMPARE(list.names().size(), 8);
        // True does not mean that the name was kept: the list is full and the ninth name is
        // dropped, as the file shows below.
        QVERIFY(list.add(QStringLiteral("ninth")));
        // A second list on the same path sees only what add wrote to disk.
        ServerList read(path);
        read.load();
        QCOMPARE(read.names().size(), 8);
        QVERIFY(!read.names().contains(QStringLiteral("ninth")));
        QCOMPARE(read.names().first(), QStringLiteral("srv1"));
    }

    void serverListLinesEndAtCarriageReturns()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Servers.lst"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Cut at the carriage returns, this gives an empty piece, first, 'x, second and third,
        // some with line feeds or blanks around them. Trimming these and dropping the empty piece
        // leaves four names; the quote mark is an ordinary character.
        file.write("\r\nfirst\r'x\r\n  second  \rthird\n");
        // Closing writes out the buffered bytes before the list opens the same path.
        file.close();
        ServerList list(path);
        list.load();
        const QStringList names{QStringLiteral("first"), QStringLiteral("'x"), QStringLiteral("second"),
                                QStringLiteral("third")};
        QCOMPARE(list.names(), names);
        // Adding a known name must leave a file that still reads as the same four names.
        QVERIFY(list.add(QStringLiteral("third")));
        ServerList again(path);
        again.load();
        QCOMPARE(again.names(), names);
    }

    void connectionStrings_data()
    {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // A local path passes through untouched, even its leading blank, unlike the remote rows,
        // where blanks around server and path go.
        QTest::newRow("local unchanged") << false << QString() << -1 << QStringLiteral(" /data/a.fdb") << QStringLiteral(" /data/a.fdb");
        QTest::newRow("netbeui") << true << QStringLiteral("srv") << 0 << QStringLiteral("c:\\db\\a.gdb") << QStringLiteral("\\\\srv\\c:\\db\\a.gdb");
        QTest::newRow("tcp") << true << QStringLiteral(" srv ") << 2 << QStringLiteral("c:\\db\\a.gdb ") << QStringLiteral("srv:c:\\db\\a.gdb");
        QTest::newRow("no protocol is tcp") << true << QStringLiteral("srv") << -1 << QStringLiteral("/db/a.fdb") << QStringLiteral("srv:/db/a.fdb");
    }
    void connectionStrings()
    {
        QFETCH(bool, remote);
        QFETCH(QString, server);
        QFETCH(int, protocol);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // The values fill the fields in declaration order. Server and path are both strings, so
        // swapping those two fields would still compile and mix them up.
        RegisterConnection parts{remote, server, protocol, path};
        QCOMPARE(parts.connectionString(), expected);
    }

    void connectionStringSplits()
    {
        // Two colons: the first ends the server name, the second belongs to the drive and must
        // stay in the path.
        const RegisterConnection tcp = RegisterConnection::fromConnectionString(QStringLiteral("srv:c:\\db\\a.gdb"));
        QVERIFY(tcp.remote);
        QCOMPARE(tcp.server, QStringLiteral("srv"));
        QCOMPARE(tcp.protocol, int(RegisterConnection::TcpIp));
        QCOMPARE(tcp.path, QStringLiteral("c:\\db\\a.gdb"));
        const RegisterConnection local = RegisterConnection::fromConnectionString(QStringLiteral("/data/a.fdb"));
        QVERIFY(!local.remote);
        QCOMPARE(local.path, QStringLiteral("/data/a.fdb"));
    }
};

QTEST_GUILESS_MAIN(TestExplorerCore)
#include "tst_explorercore.moc"
