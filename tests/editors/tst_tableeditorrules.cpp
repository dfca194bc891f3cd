// The table editor's rules without a window: the window state and the fields, triggers and
// dependencies frames' states written byte for byte in their order and read back, an oversize
// block dropped without losing the items after it, the column-name list for the clipboard,
// trigger types decoded to their type nodes, dependencies grouped by object, change notices,
// the object tree's pop-up menu and the search for a saved node.
#include "editors/EditorWindowState.h"
#include "editors/TableEditorRules.h"
#include "editors/TableFrameStates.h"

#include "model/NameFormat.h"
#include "model/TjxDependenciesList.h"

#include <QtTest>

using namespace editors;

namespace {

// The tags of a frame state's items after its section tag, in order, up to the closing 0.
QList<int> itemTags(const QByteArray& bytes)
{
    // Works on its own stream over the bytes. The first word is the section tag and has no value,
    // so it is read apart from the items. Each value must be skipped, or its bytes would be taken
    // for the next tag.
    model::TaggedStream stream(bytes);
    stream.ReadWord();
    QList<int> tags;
    for (quint16 tag = stream.ReadTag(); tag != 0; tag = stream.ReadTag()) {
        tags << tag;
        stream.SkipValue();
    }
    return tags;
}

} // namespace

// Each test builds its own streams and states and calls the rules directly, so the tests neither
// share data nor depend on their order.
class TstTableEditorRules : public QObject {
    Q_OBJECT

private slots:
    void windowStateRoundTrips()
    {
        // Just two of the table's block tags have content; the others are left out on purpose, to
        // see what is written for them.
        QMap<quint16, QByteArray> blocks{{47100, QByteArray("ab")}, {47140, QByteArray("xyz")}};
        model::TaggedStream stream;
        WriteEditorState(stream, 4, {}, BlocksInOrder(TableBlockTags(), blocks));
        // An item is a two-byte tag, a two-byte length and the value, low byte first: "fcb7" is
        // 47100, "0200" a length of 2 and "6162" the text "ab". The first item holds the active
        // page, 4. Blocks without content are still written, with length 0, and there is no
        // closing tag.
        const QByteArray expected = QByteArray::fromHex("30f2" "0200" "0400"
                                                        "fcb7" "0200" "6162"
                                                        "06b8" "0000"
                                                        "10b8" "0000"
                                                        "1ab8" "0000"
                                                        "24b8" "0300" "78797a"
                                                        "2eb8" "0000"
                                                        "38b8" "0000");
        QCOMPARE(stream.data(), expected);
        const EditorStateItems items = ReadEditorState(stream.data(), {}, TableBlockTags());
        // The blocks compare equal to the two put in, so the empty ones from the stream are not
        // reported as present.
        QCOMPARE(items.activePage, std::optional<int>(4));
        QCOMPARE(items.blocks, blocks);
    }

    void oversizeBlockIsDroppedAndTheNextItemsRead()
    {
        // 70000 bytes exceed 65535, the most a two-byte length can state. The block is therefore
        // given up, while 47110 after it must still be found at its proper place.
        QMap<quint16, QByteArray> blocks{{47100, QByteArray(70000, 'x')}, {47110, QByteArray("ok")}};
        model::TaggedStream stream;
        WriteEditorState(stream, 2, {}, BlocksInOrder(TableBlockTags(), blocks));
        const EditorStateItems items = ReadEditorState(stream.data(), {}, TableBlockTags());
        QCOMPARE(items.activePage, std::optional<int>(2));
        QVERIFY(!items.blocks.contains(47100));
        QCOMPARE(items.blocks.value(47110), QByteArray("ok"));
    }

    void fieldsFrameStateRoundTrips_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QByteArray>("bytes");
        // The section tag "3075" is 30000. Then come 30010 with the height ("7800" is 120), 30020
        // with the top row, 30030 with the selected row, and the closing 0.
        QTest::newRow("selection") << 120 << 3 << 7
                                   << QByteArray::fromHex("3075" "3a75" "0200" "7800" "4475" "0200" "0300" "4e75"
                                                          "0200" "0700" "0000");
        // The value has two unsigned bytes, so -1 is written as "ffff" and has to come back as -1,
        // not as 65535.
        QTest::newRow("no selection is 65535") << 0 << 0 << -1
                                               << QByteArray::fromHex("3075" "3a75" "0200" "0000" "4475" "0200"
                                                                      "0000" "4e75" "0200" "ffff" "0000");
    }

    void fieldsFrameStateRoundTrips()
    {
        QFETCH(int, height);
        QFETCH(int, top);
        QFETCH(int, selected);
        QFETCH(QByteArray, bytes);
        const FieldsFrameState state{height, top, selected};
        // The stream starts with other content to show that writing replaces what was there and
        // does not append to it.
        model::TaggedStream stream(QByteArray("earlier bytes"));
        WriteFieldsFrameState(stream, state);
        QCOMPARE(stream.data(), bytes);
        // Reads the expected bytes, not the writer's output, so that a mistake made alike in
        // writing and reading cannot cancel out.
        model::TaggedStream back(bytes);
        QCOMPARE(ReadFieldsFrameState(back), std::optional<FieldsFrameState>(state));
    }

    void frameStatesIgnoreForeignAndDamagedData()
    {
        model::TaggedStream empty;
        QVERIFY(!ReadFieldsFrameState(empty));
        QVERIFY(!ReadTriggersFrameState(empty));
        QVERIFY(!ReadDependenceFrameState(empty));
        // A well-formed but empty state of the fields frame: its section tag 30000 is not the
        // 34000 of the triggers frame, so that reader must give nothing.
        model::TaggedStream fields(QByteArray::fromHex("30750000"));
        QVERIFY(!ReadTriggersFrameState(fields));
        // An unknown item is skipped; a value cut short keeps what came before it.
        model::TaggedStream damaged(QByteArray::fromHex("3075" "9999" "0100" "aa" "4475" "0200" "0500" "4e75" "0200"
                                                        "07"));
        // The unknown item "9999" has one byte of value and is stepped over by its length. The top
        // row is then read as 5. The last item announces two bytes but has one, so the selected
        // row keeps its 0.
        const std::optional<FieldsFrameState> state = ReadFieldsFrameState(damaged);
        QVERIFY(state);
        QCOMPARE(state->topRow, 5);
        QCOMPARE(state->selectedRow, 0);
    }

    void triggersFrameStateRoundTrips()
    {
        TriggersFrameState state;
        state.focus = 1;
        state.top = TreeNodePlace{QStringLiteral("Before Insert"), 0, 1};
        // The quote, the umlaut and the apostrophe check that a node's caption survives writing
        // and reading unchanged.
        state.selected = TreeNodePlace{QStringLiteral("TR_\"Ä'"), 1, 3};
        state.expanded = {true, false, true, false, false, true};
        state.panelHeight = 140;
        model::TaggedStream stream;
        WriteTriggersFrameState(stream, state);
        // Puts the section tag together from two bytes, low byte first. 34000 is 0x84D0, so both
        // bytes are above 0x7F and would be negative as signed chars; the mask and the cast
        // prevent the sign from spreading.
        QCOMPARE(quint16(stream.data().at(0) & 0xff) | quint16(quint8(stream.data().at(1))) << 8, quint16(34000));
        QCOMPARE(itemTags(stream.data()), (QList<int>{34010, 34020, 34030, 34040, 34050, 34060, 34070, 34080, 34090,
                                                      34100, 34110, 34120, 34130, 34200}));
        model::TaggedStream back(stream.data());
        QCOMPARE(ReadTriggersFrameState(back), std::optional<TriggersFrameState>(state));

        // Without a selection the selected node's items are left out.
        state.selected.reset();
        // Uses the same stream again, so this state, though shorter, has to replace the earlier
        // one completely.
        WriteTriggersFrameState(stream, state);
        QVERIFY(!itemTags(stream.data()).contains(34050));
        model::TaggedStream again(stream.data());
        QCOMPARE(ReadTriggersFrameState(again), std::optional<TriggersFrameState>(state));
    }

    void dependenceFrameStateFollowsTheMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("tags");
        // The order is fixed but not ascending. After 33010 come the eleven items of the first
        // tree, 33040 to 33230, then the eleven of the second, 33080 to 33260, then the common
        // ones. 33120 appears in this mode alone.
        QTest::newRow("both trees") << 2
                                    << QList<int>{33010, 33040, 33050, 33060, 33070, 33030, 33150, 33160, 33170,
                                                  33210, 33220, 33230, 33080, 33090, 33100, 33110, 33130, 33180,
                                                  33190, 33200, 33240, 33250, 33260, 33020, 33120, 33140};
        QTest::newRow("dependents only")
            << 0 << QList<int>{33010, 33040, 33050, 33060, 33070, 33030, 33150, 33160, 33170, 33210, 33220, 33230,
                               33020, 33140};
        QTest::newRow("depends on only")
            << 1 << QList<int>{33010, 33080, 33090, 33100, 33110, 33130, 33180, 33190, 33200, 33240, 33250, 33260,
                               33020, 33140};
    }

    // Fills both trees whatever the mode, so that the test can tell what the writer leaves out
    // from what was empty from the start.
    void dependenceFrameStateFollowsTheMode()
    {
        QFETCH(int, mode);
        QFETCH(QList<int>, tags);
        DependenceFrameState state;
        state.focus = 2;
        state.first = {{true, false, true, false, true}, TreeNodePlace{"Tables", 0, 2}, TreeNodePlace{"ORDER", 1, 2}};
        state.second = {{false, true, false, true, true}, TreeNodePlace{"P'Q", 1, 4}, TreeNodePlace{"V", 1, 3}};
        state.activeTree = 1;
        state.firstWidth = 300;
        state.definitionHeight = 90;
        model::TaggedStream stream;
        WriteDependenceFrameState(stream, state, DependenceMode(mode));
        QCOMPARE(itemTags(stream.data()), tags);
        // Starts from the full state and clears what the mode does not write: the second tree in
        // mode 0, the first in mode 1, and the first tree's width unless both are there. Focus,
        // active tree and definition height are kept in each mode.
        DependenceFrameState expected = state;
        if (mode == 0)
            expected.second = {};
        if (mode == 1)
            expected.first = {};
        if (mode != 2)
            expected.firstWidth = 0;
        model::TaggedStream back(stream.data());
        QCOMPARE(ReadDependenceFrameState(back), std::optional<DependenceFrameState>(expected));
    }

    void clipboardListQuotesAsTheDialectNeeds()
    {
        // The quoting is passed in as a function, here for dialect 3: ID stays plain, Name is
        // quoted for its lower-case letters, and the quote inside a"b is doubled. Each name, the
        // last one included, ends with CR LF; an empty list gives an empty text.
        const QString text = FieldNamesClipboardText({"ID", "Name", "a\"b"},
                                                     [](const QString& name) { return model::FormatName(name, 3); });
        QCOMPARE(text, QStringLiteral("ID\r\n\"Name\"\r\n\"a\"\"b\"\r\n"));
        QCOMPARE(FieldNamesClipboardText({}, [](const QString& name) { return name; }), QString());
    }

    void triggerTypesGiveTheirTypeNodes_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QList<int>>("nodes");
        QTest::newRow("before insert") << qint64(1) << QList<int>{1};
        QTest::newRow("after delete") << qint64(6) << QList<int>{6};
        // Adding 1 to a trigger type gives a lowest bit for before (0) or after (1), then two bits
        // per event: 1 insert, 2 update, 3 delete. 17 + 1 is binary 10010: before, insert, update,
        // hence nodes 1 and 3.
        QTest::newRow("before insert or update") << qint64(17) << QList<int>{1, 3};
        // 114 + 1 is binary 1110011: after, then insert, update and delete, hence the even nodes
        // 2, 4 and 6.
        QTest::newRow("after insert or update or delete") << qint64(114) << QList<int>{2, 4, 6};
        // This type and the next belong to database and DDL triggers. They have no table event and
        // so no node.
        QTest::newRow("on connect") << qint64(8192) << QList<int>{};
        QTest::newRow("ddl") << ((qint64(2) << 13) | 2) << QList<int>{};
    }

    void triggerTypesGiveTheirTypeNodes()
    {
        QFETCH(qint64, type);
        QFETCH(QList<int>, nodes);
        QCOMPARE(TriggerTypeNodes(type), nodes);
    }

    void dependenciesAreGroupedByObject()
    {
        using K = model::TjxDependencyKind;
        // ORDER is added four times, ID twice among its columns, and must come out as one object
        // with three columns. The role, the index and the user have no group of their own and must
        // disappear.
        model::TjxDependenciesList list;
        for (const char* column : {"ID", "PRICE", "QTY"})
            list.AddDependence({}, K::None, {column}, K::Table, QStringLiteral("ORDER"));
        list.AddDependence({}, K::None, {"ID"}, K::Table, QStringLiteral("ORDER"));
        list.AddDependence({}, K::None, {}, K::Procedure, QStringLiteral("P'Q"));
        list.AddDependence({}, K::None, {}, K::Role, QStringLiteral("R_READER"));
        list.AddDependence({}, K::None, {}, K::Index, QStringLiteral("IX"));
        list.AddDependence({}, K::None, {}, K::User, QStringLiteral("SYSDBA"));
        list.AddDependence({}, K::None, {}, K::Exception, QStringLiteral("E_BAD"));
        // The flag picks the side to list: false takes the objects depended on, which are filled
        // in here, and true the dependents.
        const DependenceGroups groups = GroupDependencies(list, false);
        QCOMPARE(groups[0], (QList<DependenceObject>{{"ORDER", {"ID", "PRICE", "QTY"}}}));
        QVERIFY(groups[1].isEmpty());
        QCOMPARE(groups[2], (QList<DependenceObject>{{"P'Q", {}}}));
        QVERIFY(groups[3].isEmpty());
        QCOMPARE(groups[4], (QList<DependenceObject>{{"E_BAD", {}}}));
        // Seen from the other side the dependent names are empty: nothing is listed.
        const DependenceGroups dependents = GroupDependencies(list, true);
        for (const QList<DependenceObject>& group : dependents)
            QVERIFY(group.isEmpty());
        // An image number maps to its group, and one without a group, such as 9, gives -1.
        QCOMPARE(DependenceGroupOfImage(7), 4);
        QCOMPARE(DependenceGroupOfImage(9), -1);
        QCOMPARE(DependenceKindOfImage(3), K::View);
    }

    void changeNoticesRebuildWhatTheyConcern_data()
    {
        // For types 1, 2 and 4 the name is that of the table, view or trigger itself. A trigger's
        // name does not tell its table, so its notice counts whatever the name is, as a domain's
        // or a view's does.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("part");
        QTest::addColumn<QList<int>>("flags"); // refresh, fields, constraints, indices, dependencies, triggers
                                               // pages; fields, constraints, indices, triggers groups
        QTest::newRow("any domain") << "D_OTHER" << 0 << 15 << QList<int>{0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("a view") << "V" << 2 << 15 << QList<int>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
        QTest::newRow("a trigger") << "TR" << 4 << 15 << QList<int>{0, 0, 0, 0, 1, 1, 0, 0, 0, 1};
        QTest::newRow("own indices") << "ORDER" << 1 << 9 << QList<int>{1, 0, 0, 1, 0, 0, 0, 0, 1, 0};
        // A dropped column takes a check on it alone with it.
        QTest::newRow("own fields") << "ORDER" << 1 << 10 << QList<int>{1, 1, 1, 0, 0, 0, 1, 1, 0, 0};
        // Keys bring and take their indices with them.
        QTest::newRow("own constraints") << "ORDER" << 1 << 12 << QList<int>{1, 0, 1, 1, 0, 0, 0, 1, 1, 0};
        // Parts 30 and 31 must give the same answer as part 12 above: dropping a key touches
        // constraints and indices alike.
        QTest::newRow("own primary key dropped") << "ORDER" << 1 << 30 << QList<int>{1, 0, 1, 1, 0, 0, 0, 1, 1, 0};
        QTest::newRow("own foreign key dropped") << "ORDER" << 1 << 31 << QList<int>{1, 0, 1, 1, 0, 0, 0, 1, 1, 0};
        QTest::newRow("another table's fields") << "OTHER" << 1 << 10 << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        // Names are compared exactly, so "order" is another table than ORDER and nothing is
        // rebuilt.
        QTest::newRow("name differs in case") << "order" << 1 << 10 << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    }

    void changeNoticesRebuildWhatTheyConcern()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(int, part);
        QFETCH(QList<int>, flags);
        const TableChangeResponse r = TableChangeFor(QStringLiteral("ORDER"), name, type, part);
        // The order must match the one noted at the flags column, because the lists are compared
        // by position.
        const QList<int> got{r.refreshObject, r.fieldsPage, r.constraintsPage, r.indicesPage, r.dependenciesPage,
                             r.triggersPage, r.fieldsGroup, r.constraintsGroup, r.indicesGroup, r.triggersGroup};
        QCOMPARE(got, flags);
    }

    void treeMenuFollowsTheNode_data()
    {
        // Levels count from the root at 0. Triggers sit one level deeper than columns or
        // constraints, since a type node lies between the group and the trigger.
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("image");
        QTest::addColumn<QList<int>>("visible"); // new, edit, delete, duplicate
        QTest::addColumn<QString>("newCaption");
        QTest::newRow("root") << 0 << -1 << 2 << QList<int>{0, 0, 0, 0} << QString();
        QTest::newRow("fields group") << 1 << 0 << 13 << QList<int>{1, 0, 0, 0} << "&New field";
        QTest::newRow("column") << 2 << 0 << 9 << QList<int>{1, 1, 1, 1} << "&New field";
        QTest::newRow("check constraint") << 2 << 1 << 12 << QList<int>{1, 1, 1, 0} << "&New constraint";
        QTest::newRow("indices group") << 1 << 2 << 13 << QList<int>{1, 0, 0, 0} << "&New index";
        // New is hidden on the group itself and shown on a type node or a trigger. The caption is
        // set all the same and is checked.
        QTest::newRow("triggers group") << 1 << 3 << 13 << QList<int>{0, 0, 0, 0} << "&New trigger";
        QTest::newRow("trigger type node") << 2 << 3 << 5 << QList<int>{1, 0, 0, 0} << "&New trigger";
        // The image is 5 here as for the type node above, so the level has to decide whether Edit
        // and Delete are shown.
        QTest::newRow("trigger") << 3 << 3 << 5 << QList<int>{1, 1, 1, 0} << "&New trigger";
    }

    void treeMenuFollowsTheNode()
    {
        QFETCH(int, level);
        QFETCH(int, group);
        QFETCH(int, image);
        QFETCH(QList<int>, visible);
        QFETCH(QString, newCaption);
        const TableTreeMenu menu = TableTreeMenuFor(level, group, image);
        QCOMPARE((QList<int>{menu.newVisible, menu.editVisible, menu.deleteVisible, menu.duplicateVisible}), visible);
        // An empty caption in the data means that the row makes no claim about it, as for the
        // root, where New is hidden.
        if (!newCaption.isEmpty())
            QCOMPARE(menu.newCaption, newCaption);
    }

    void savedCaptionFindsTheNextNode()
    {
        // The captions have to be sorted, as the search gives the first one that is not below the
        // wanted text. TR_C finds itself at 1; TR_B, which is gone, finds its successor TR_C at 1;
        // TR_F lies after the last one and gives -1.
        const QStringList captions{"TR_A", "TR_C", "TR_E"};
        QCOMPARE(FirstCaptionNotBelow(captions, "TR_C"), 1);
        QCOMPARE(FirstCaptionNotBelow(captions, "TR_B"), 1);
        QCOMPARE(FirstCaptionNotBelow(captions, "TR_F"), -1);
        QCOMPARE(FirstCaptionNotBelow(captions, "tr_a"), -1); // plain comparison: lower case sorts after
    }
};

// Starts no application object, as the rules need neither widgets nor an event loop. A test that
// creates a window could not run under this main.
QTEST_APPLESS_MAIN(TstTableEditorRules)
#include "tst_tableeditorrules.moc"
