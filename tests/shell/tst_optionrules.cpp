/*
 * Checks the rules behind several option pages without a GUI: transaction parameter lines, font
 * sizes, naming templates, external tools, reordering a list, and the moves and layout of a dual
 * list. A slot ending in _data fills a table, and Qt Test then runs the slot of the same name
 * without the suffix once for each row. The tests share no state, so each builds its own input and
 * can run alone.
 */
#include "shell/DualListRules.h"
#include "shell/ExternalTools.h"
#include "shell/NamingTemplates.h"
#include "shell/TransactionPresets.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace shell;

// Qt Test finds the private slots through the meta-object and runs them as tests, so a helper that
// is not a test must stay out of this section. The helpers below are free functions for that
// reason.
class TestOptionRules : public QObject {
    Q_OBJECT
private slots:
    void presets_data();
    void presets();
    void filterTPBLines_data();
    void filterTPBLines();
    void fontSize_data();
    void fontSize();
    void templateOrDefault_data();
    void templateOrDefault();
    void templateFieldsCoverEveryNamedPage();
    void toolsFileKeepsSectionOrderAndKeys();
    void emptyToolListLeavesNoFile();
    void toolTitles_data();
    void toolTitles();
    void toolCommandSplitsParameters();
    void moveItem_data();
    void moveItem();
    void dualListAddAllThenRemoveAll();
    void dualListMovedTogetherKeepOrder();
    void dualListItemReturnsHome();
    void dualListNotifiesEachCaption();
    void dualListLayout_data();
    void dualListLayout();
};

void TestOptionRules::presets_data()
{
    // Column names and types must match the QFETCH lines in presets(), because a mismatch shows up
    // only when the test runs.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("snapshot") << 0 << QStringList{"isc_tpb_concurrency", "isc_tpb_nowait"};
    QTest::newRow("read committed")
        << 1 << QStringList{"isc_tpb_read_committed", "isc_tpb_rec_version", "isc_tpb_nowait"};
    QTest::newRow("read-only stability") << 2 << QStringList{"isc_tpb_read", "isc_tpb_consistency"};
    QTest::newRow("read-write stability") << 3 << QStringList{"isc_tpb_write", "isc_tpb_consistency"};
    // Kinds 0 to 3 have presets; a number past them gives an empty list, not an error.
    QTest::newRow("no such kind") << 4 << QStringList{};
}

void TestOptionRules::presets()
{
    QFETCH(int, kind);
    QFETCH(QStringList, lines);
    QCOMPARE(TransactionPresetLines(kind), lines);
    // Every preset passes its own filter unchanged.
    QCOMPARE(FilterTPBLines(lines), lines);
    QCOMPARE(TransactionKindCaptions().at(1), QStringLiteral("Read Commited"));
}

void TestOptionRules::filterTPBLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("autocommit and blank lines dropped")
        << QStringList{"isc_tpb_read_committed", "", "isc_tpb_autocommit", "  ", "isc_tpb_wait"}
        << QStringList{"isc_tpb_read_committed", "isc_tpb_wait"};
    // Names match in any letter case and with blanks around the equals sign, yet a kept line comes
    // back exactly as typed.
    QTest::newRow("lock_write with a table stays as written")
        << QStringList{"isc_tpb_lock_write=T", "ISC_TPB_Lock_Read = Other Table"}
        << QStringList{"isc_tpb_lock_write=T", "ISC_TPB_Lock_Read = Other Table"};
    QTest::newRow("lock_timeout goes with wait")
        << QStringList{"wait", "lock_timeout=5"} << QStringList{"wait", "lock_timeout=5"};
    // The isc_tpb_ prefix is optional: the bare names are accepted and are not expanded on the way
    // out.
    QTest::newRow("short names without the prefix")
        << QStringList{"concurrency", "nowait", "read", "write", "shared", "exclusive", "ignore_limbo",
                       "rec_version", "no_rec_version", "consistency"}
        << QStringList{"concurrency", "nowait", "read", "write", "shared", "exclusive", "ignore_limbo",
                       "rec_version", "no_rec_version", "consistency"};
    // Being well formed is not enough, as unlisted names go with or without the prefix. The last
    // entry is a prefix with no name behind it.
    QTest::newRow("dropped names")
        << QStringList{"isc_tpb_protected", "isc_tpb_verb_time", "isc_tpb_commit_time", "restart_requests",
                       "no_auto_undo", "isc_tpb_something", "isc_tpb_"}
        << QStringList{};
    QTest::newRow("order kept") << QStringList{"nowait", "x", "read"} << QStringList{"nowait", "read"};
}

void TestOptionRules::filterTPBLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, kept);
    QCOMPARE(FilterTPBLines(lines), kept);
}

void TestOptionRules::fontSize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::newRow("whole number") << "12" << 12;
    QTest::newRow("blanks around") << " 10 " << 10;
    QTest::newRow("decimal") << "10.5" << -1;
    QTest::newRow("word") << "big" << -1;
    QTest::newRow("empty") << "" << -1;
    // Zero parses as a number but is refused as a size, so the result is "no size" and not 0.
    QTest::newRow("zero") << "0" << -1;
}

void TestOptionRules::fontSize()
{
    QFETCH(QString, text);
    QFETCH(int, size);
    // The parser returns an empty optional for unusable text; value_or turns that into -1 so that
    // one int column serves both outcomes.
    QCOMPARE(ParseFontSize(text).value_or(-1), size);
}

void TestOptionRules::templateOrDefault_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty index name stores its default") << "NewIndexE" << "" << "IDX_[TableName]";
    // Text made only of blanks counts as empty and also falls back to the default.
    QTest::newRow("blank key name stores its default") << "NewPrimaryE" << "  " << "PK_[TableName]";
    QTest::newRow("entered name kept") << "NewIndexE" << "I_[TableName]" << "I_[TableName]";
    QTest::newRow("empty auto-increment procedure name stays empty") << "AutoIncProcNameE" << "" << "";
    QTest::newRow("empty body stays empty") << "TriggerM" << "" << "";
    QTest::newRow("generator default") << "NewGeneratorE" << "" << "[TableName]_[FieldName]_GEN";
    QTest::newRow("after delete default") << "AfterDeleteTriggerE" << "" << "[TableName]_AD";
}

void TestOptionRules::templateOrDefault()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    // Holding the list in one reference makes both iterators come from the same container and
    // keeps the found field valid until the last check.
    const auto& fields = NamingTemplateFields();
    const auto field = std::find_if(fields.begin(), fields.end(),
                                    [&](const NamingTemplateField& f) { return f.control == control; });
    // QVERIFY leaves the test on failure, so an unknown control name is reported here before the
    // end iterator could be dereferenced below.
    QVERIFY(field != fields.end());
    QCOMPARE(TemplateOrDefault(text, field->defaultText), stored);
}

void TestOptionRules::templateFieldsCoverEveryNamedPage()
{
    // Each page 0-19 has a field, each field's default is the option's own default, and no
    // option is edited twice.
    const model::Options defaults;
    // A set ignores repeats, so several fields may share a page and the size still counts distinct
    // pages.
    QSet<int> pages;
    QSet<QString> controls;
    for (const NamingTemplateField& field : NamingTemplateFields()) {
        pages << field.page;
        // This has to come before the insert, or every control would find itself.
        QVERIFY2(!controls.contains(field.control), qPrintable(field.control));
        controls << field.control;
        // The option is a pointer to member, read here from default-constructed options. Fields
        // without a default text are not compared.
        if (!field.defaultText.isEmpty())
            QCOMPARE(defaults.*(field.option), field.defaultText);
    }
    QCOMPARE(pages.size(), 20);
    // There is one caption more than there are pages with fields; the extra one comes last.
    QCOMPARE(NamingTemplatePageCaptions().size(), 21);
    QCOMPARE(NamingTemplatePageCaptions().last(), QStringLiteral("Empty"));
}

void TestOptionRules::toolsFileKeepsSectionOrderAndKeys()
{
    // B stands before A so that sorting the sections would fail the test, and A has a single key
    // to show how absent ones are read.
    const QByteArray file = "[B]\nProgram File=/usr/bin/b\nHot Key=Ctrl+B\nWorking Dir=/tmp\nParameters=-x \"a b\"\n"
                            "\n[A]\nProgram File=/usr/bin/a\n";
    const QList<TExternalToolInfo> tools = ReadExternalTools(kito::OrderedIni::fromBytes(file));
    QCOMPARE(tools.size(), 2);
    QCOMPARE(tools.at(0).title, QStringLiteral("B"));
    QCOMPARE(tools.at(0).parameters, QStringLiteral("-x \"a b\""));
    QCOMPARE(tools.at(0).hotKey, QStringLiteral("Ctrl+B"));
    QCOMPARE(tools.at(1).title, QStringLiteral("A"));
    QCOMPARE(tools.at(1).workingDir, QString());
    // Writing puts out all four keys in a fixed order even when they are empty, so section A grows
    // from one line to four while B comes back byte for byte.
    const QByteArray written = WriteExternalTools(tools).toBytes();
    QCOMPARE(written, QByteArray("[B]\nProgram File=/usr/bin/b\nHot Key=Ctrl+B\nWorking Dir=/tmp\nParameters=-x \"a b\"\n"
                                 "\n[A]\nProgram File=/usr/bin/a\nHot Key=\nWorking Dir=\nParameters=\n"));
}

void TestOptionRules::emptyToolListLeavesNoFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("orvandale.tls");
    // A file must exist first, so that its absence later proves that saving an empty list removed
    // it.
    QVERIFY(SaveExternalToolsFile(path, {TExternalToolInfo{"T", {}, {}, "/bin/true", {}}}).ok());
    QVERIFY(QFile::exists(path));
    QCOMPARE(LoadExternalToolsFile(path).value().size(), 1);
    QVERIFY(SaveExternalToolsFile(path, {}).ok());
    QVERIFY(!QFile::exists(path));
    // A missing file loads as an empty list and not as an error.
    QVERIFY(LoadExternalToolsFile(path).value().isEmpty());
}

void TestOptionRules::toolTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("usable");
    QTest::newRow("plain") << "Text editor" << true;
    QTest::newRow("taken by another tool") << "Other" << false;
    QTest::newRow("empty") << "" << false;
    // A title becomes the section line of the tools file, which a bracket or a line break would
    // upset.
    QTest::newRow("bracket") << "Edit [x]" << false;
    QTest::newRow("line break") << "a\nb" << false;
}

void TestOptionRules::toolTitles()
{
    QFETCH(QString, title);
    QFETCH(bool, usable);
    // The function returns a problem text, and an empty one means the title can be used.
    QCOMPARE(ExternalToolTitleProblem(title, {"Other"}).isEmpty(), usable);
}

void TestOptionRules::toolCommandSplitsParameters()
{
    // The members are set by position: title, working directory, parameters, program. Reordering
    // them in the struct could still compile but give wrong values here.
    const TExternalToolInfo tool{"T", "/work dir", "-a \"two words\" 'x;rm' $HOME", "/usr/bin/prog", {}};
    const ExternalToolLaunch launch = ExternalToolCommand(tool);
    QCOMPARE(launch.program, QStringLiteral("/usr/bin/prog"));
    // No shell is involved. Double quotes group words and are removed, while single quotes, the
    // semicolon and $HOME reach the program as plain characters.
    QCOMPARE(launch.arguments, (QStringList{"-a", "two words", "'x;rm'", "$HOME"}));
    QCOMPARE(launch.workingDir, QStringLiteral("/work dir"));
}

void TestOptionRules::moveItem_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("order");
    // The target is the index the item has after the move: 1 leaves index 0 and ends at index 3,
    // giving 2341.
    QTest::newRow("first onto last") << 0 << 3 << "2341";
    QTest::newRow("last onto first") << 3 << 0 << "4123";
    QTest::newRow("one down") << 1 << 2 << "1324";
    QTest::newRow("same place") << 2 << 2 << "1234";
    // Index 4 is one past the end, so the move is refused and the list stays as it was.
    QTest::newRow("outside") << 0 << 4 << "1234";
}

void TestOptionRules::moveItem()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, order);
    QList<QChar> list{'1', '2', '3', '4'};
    // The return value tells whether the order changed, so it is false both for the same place and
    // for an index outside.
    QCOMPARE(MoveItem(list, from, to), order != "1234");
    QCOMPARE(QString(list.constData(), list.size()), order);
}

namespace {

// The third value numbers the items by starting position; the tests that move items back depend on
// it.
QList<DualListItem> items(const QStringList& captions)
{
    QList<DualListItem> list;
    for (int i = 0; i < captions.size(); ++i)
        list << DualListItem{captions.at(i), 9, i};
    return list;
}

// Reduces a list to its captions, so a test can compare order without spelling out the other
// values.
QStringList captions(const QList<DualListItem>& list)
{
    QStringList result;
    for (const DualListItem& item : list)
        result << item.caption;
    return result;
}

} // namespace

void TestOptionRules::dualListAddAllThenRemoveAll()
{
    QList<DualListItem> left = items({"A", "B", "C"});
    QList<DualListItem> right;
    // With the last argument true the selection is ignored, so an empty one still moves
    // everything.
    MoveDualListRight(left, right, {}, true);
    QCOMPARE(captions(right), (QStringList{"A", "B", "C"}));
    QVERIFY(left.isEmpty());
    MoveDualListLeft(left, right, {}, true);
    QCOMPARE(left, items({"A", "B", "C"}));
    QVERIFY(right.isEmpty());
}

void TestOptionRules::dualListMovedTogetherKeepOrder()
{
    QList<DualListItem> left = items({"A", "B", "C"});
    QList<DualListItem> right{DualListItem{"X", 9, 7}};
    // The selection comes in any order; the items keep the list's.
    const QList<int> placed = MoveDualListRight(left, right, {2, 1}, false);
    // Rows 2 and 1 are C and B. They go behind X in list order, and the returned rows, 1 and 2,
    // are their new places on the right.
    QCOMPARE(captions(right), (QStringList{"X", "B", "C"}));
    QCOMPARE(placed, (QList<int>{1, 2}));
    QCOMPARE(captions(left), QStringList{"A"});
}

void TestOptionRules::dualListItemReturnsHome()
{
    QList<DualListItem> left = items({"A", "B", "C", "D"});
    QList<DualListItem> right;
    MoveDualListRight(left, right, {0, 2}, false);
    // The right list now holds A and C at rows 0 and 1, the rows picked by the calls below.
    QCOMPARE(captions(left), (QStringList{"B", "D"}));
    // C comes back between B and D, A before B.
    QCOMPARE(MoveDualListLeft(left, right, {1}, false), QList<int>{1});
    QCOMPARE(captions(left), (QStringList{"B", "C", "D"}));
    MoveDualListLeft(left, right, {0}, false);
    QCOMPARE(left, items({"A", "B", "C", "D"}));
    // A row outside the list is passed over.
    QVERIFY(MoveDualListLeft(left, right, {5}, false).isEmpty());
}

void TestOptionRules::dualListNotifiesEachCaption()
{
    QList<DualListItem> left = items({"A", "B", "C"});
    QList<DualListItem> right;
    QStringList seen;
    // The callback runs once for each moved item, in list order. The minus sign added in the
    // second call tells the two directions apart in one list.
    MoveDualListRight(left, right, {0, 2}, false, [&](const QString& caption) { seen << caption; });
    MoveDualListLeft(left, right, {}, true, [&](const QString& caption) { seen << "-" + caption; });
    QCOMPARE(seen, (QStringList{"A", "C", "-A", "-C"}));
}

void TestOptionRules::dualListLayout_data()
{
    QTest::addColumn<bool>("centred");
    QTest::addColumn<QList<bool>>("visible");
    QTest::addColumn<QList<int>>("tops");
    QTest::addColumn<int>("rightLeft");
    // 200 x 200, buttons 23 x 22, labels 15 high: lists 84 wide from top 17, buttons at 88.
    QTest::newRow("stacked") << false << QList<bool>{true, true, true, true} << QList<int>{17, 41, 93, 117} << 115;
    // When stacked, a hidden button keeps its slot, so the fourth stays at 117 even when it is
    // alone.
    QTest::newRow("only remove all still fourth")
        << false << QList<bool>{false, false, false, true} << QList<int>{17, 41, 93, 117} << 115;
    // Centred: 4 x 32 = 128 in 183 => top 17 + 27.
    QTest::newRow("centred") << true << QList<bool>{true, true, true, true} << QList<int>{44, 76, 108, 140} << 115;
    // When centred, hidden buttons take no room: 2 x 32 = 64 in 183 leaves 119, half of which is
    // 59, so the first visible top is 17 + 59 = 76 and the next 108. A top of -1 marks a button
    // that is not checked.
    QTest::newRow("centred two") << true << QList<bool>{false, true, false, true} << QList<int>{-1, 76, -1, 108}
                                 << 115;
    // With no button visible the right list moves into the button column, from 115 (88 + 23 + 4)
    // to 88, and keeps its width.
    QTest::newRow("no button") << false << QList<bool>{false, false, false, false} << QList<int>{17, 41, 93, 117}
                               << 88;
}

void TestOptionRules::dualListLayout()
{
    QFETCH(bool, centred);
    QFETCH(QList<bool>, visible);
    QFETCH(QList<int>, tops);
    QFETCH(int, rightLeft);
    DualListGeometry geometry;
    geometry.size = QSize(200, 200);
    geometry.centerAlign = centred;
    // Each row must supply one flag and one top for every button, since at() does not accept an
    // index past the end.
    for (int i = 0; i < DualListButtonCount; ++i)
        geometry.visible[i] = visible.at(i);
    const DualListLayout layout = LayoutDualList(geometry);
    QCOMPARE(layout.leftList, QRect(0, 17, 84, 183));
    QCOMPARE(layout.leftLabel, QRect(0, 0, 84, 15));
    for (int i = 0; i < DualListButtonCount; ++i) {
        if (tops.at(i) < 0)
            continue;
        QCOMPARE(layout.buttons[i].top(), tops.at(i));
        QCOMPARE(layout.buttons[i].left(), 88);
    }
    QCOMPARE(layout.rightList, QRect(rightLeft, 17, 84, 183));
    QCOMPARE(layout.rightLabel.left(), rightLeft);
}

// The guiless main creates only a core application, so tests that need widgets or fonts cannot be
// added here. The moc include after it is needed because the Q_OBJECT class is defined in a source
// file.
QTEST_GUILESS_MAIN(TestOptionRules)
#include "tst_optionrules.moc"
