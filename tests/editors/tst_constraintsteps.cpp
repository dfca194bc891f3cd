/*
 * Checks the statements that the constraint and index editors put into a compile sequence, the
 * messages that refuse incomplete input, and the tagged binary form of the list and editor states.
 * The step tests hand an edits value to a builder, then compare the caption it returns and the SQL
 * texts it leaves in the sequence. The state tests write a value, compare the bytes with literal
 * hex and read them back; damaged input is read on its own. No database takes part: statements are
 * compared as text and none is run.
 */
#include "editors/ConstraintSteps.h"
#include "editors/EditorWindowState.h"
#include "editors/IndexSteps.h"
#include "editors/ListFrameState.h"

#include <QTest>

using editors::ConstraintEdits;
using editors::ConstraintPage;
using editors::IndexEdits;
using editors::KeptIndex;
using editors::ListFrameState;
using BlockList = QList<std::pair<quint16, QByteArray>>;
using FlagList = QList<std::pair<quint16, bool>>;

// addColumn and QFETCH carry these types through QVariant, which needs them known as metatypes.
// BlockList and FlagList are aliases because the comma inside std::pair would split the macro's
// argument in two.
Q_DECLARE_METATYPE(ConstraintEdits)
Q_DECLARE_METATYPE(IndexEdits)
Q_DECLARE_METATYPE(KeptIndex)
Q_DECLARE_METATYPE(BlockList)
Q_DECLARE_METATYPE(FlagList)

namespace {

// Keeps the order of the steps, so one comparison checks the wording, the number and the sequence
// of the statements.
QStringList texts(const model::TCompileSequence& sequence)
{
    QStringList result;
    for (const model::TCompileStatement& step : sequence.steps())
        result << step.SQLText;
    return result;
}

// Leaves page and oldName at their defaults: the result is a key constraint to be created. Rows
// for another page or for an edit set those fields afterwards.
ConstraintEdits keyEdits(const QString& table, const QString& name, const QStringList& columns, bool primary)
{
    ConstraintEdits edits;
    edits.table = table;
    edits.name = name;
    edits.columns = columns;
    edits.primary = primary;
    return edits;
}

// The fixed name holds an apostrophe, so each statement must put it in double quotes while the
// caption shows it bare. The defaults describe an ordinary index: not unique, active, ascending.
IndexEdits indexEdits(const QStringList& columns, bool unique = false, bool active = true, bool ascending = true)
{
    return {.table = QStringLiteral("T"), .name = QStringLiteral("IX'Q"), .columns = columns, .unique = unique,
            .active = active, .ascending = ascending};
}

} // namespace

// Qt Test finds the tests through the private slots; a slot ending in _data fills the table for
// the slot named before that ending.
class TestConstraintSteps : public QObject {
    Q_OBJECT
private slots:
    void constraintSteps_data();
    void constraintSteps();
    void constraintErrors_data();
    void constraintErrors();
    void checkStrip_data();
    void checkStrip();
    void nameProposals();
    void foreignTablesAreUserTables();
    void editStartsFromTheStoredConstraint();
    void indexSteps_data();
    void indexSteps();
    void indexErrors();
    void recomputeAll();
    void frameStateRoundTrips_data();
    void frameStateRoundTrips();
    void frameStateIgnoresOtherData();
    void editorStateRoundTrips_data();
    void editorStateRoundTrips();
    void editorStateIgnoresOtherData();
    void editorStateDropsABlockTooLong();
};

// The expected lists hold complete statements, with CR LF between their clauses, so a changed line
// break fails as much as a changed word.
void TestConstraintSteps::constraintSteps_data()
{
    QTest::addColumn<ConstraintEdits>("edits");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("primary key") << keyEdits("T", "PK_T", {"ID"}, true) << "Creating primary key for T..."
                                 << QStringList{"alter table T\r\nadd constraint PK_T\r\nprimary key (ID)"};
    // Names that are not plain upper case words are quoted, and so is ORDER, a reserved word. The
    // caption keeps the table name without quotes.
    QTest::newRow("unique, quoted names")
        << keyEdits("MixedCase", "a b", {"ORDER", "IX'Q"}, false) << "Creating unique constraint for MixedCase..."
        << QStringList{"alter table \"MixedCase\"\r\nadd constraint \"a b\"\r\nunique (\"ORDER\",\"IX'Q\")"};

    // The blanks around FK_T must be gone from the statement, and primary is true only to show
    // that the foreign key page takes no notice of it.
    ConstraintEdits foreign = keyEdits("T", " FK_T ", {"A", "B"}, true);
    foreign.page = ConstraintPage::ForeignKey;
    foreign.referencedTable = "ORDER";
    foreign.referencedColumns = {"X", "a b"};
    foreign.deleteRule = "CASCADE";
    foreign.updateRule = "SET NULL";
    QTest::newRow("foreign key with rules")
        << foreign << "Creating foreign key for T..."
        << QStringList{"alter table T\r\nadd constraint FK_T\r\nforeign key (A,B)\r\nreferences \"ORDER\"(X,\"a b\")"
                       "\r\non delete CASCADE\r\non update SET NULL"};
    // NO ACTION and an empty rule are two ways to say the same: neither may add an "on delete" or
    // "on update" clause.
    foreign.deleteRule = "NO ACTION";
    foreign.updateRule.clear();
    QTest::newRow("foreign key, no action adds no clause")
        << foreign << "Creating foreign key for T..."
        << QStringList{"alter table T\r\nadd constraint FK_T\r\nforeign key (A,B)\r\nreferences \"ORDER\"(X,\"a b\")"};

    // The check page also ignores primary, and the line break at the end of the expression must
    // not reach the closing parenthesis.
    ConstraintEdits check = keyEdits("T", "CHK_T", {}, true);
    check.page = ConstraintPage::Check;
    check.checkText = "A > 0\r\n";
    QTest::newRow("check") << check << "Creating check constraint for T..."
                           << QStringList{"alter table T\r\nadd constraint CHK_T\r\ncheck (A > 0)"};

    // A filled oldName turns the creation into an edit. The drop has to come first, because the
    // constraint is added again under the same name, which would still be taken.
    ConstraintEdits edit = keyEdits("T", "PK_T", {"ID", "B"}, true);
    edit.oldName = "PK_T";
    QTest::newRow("edit drops, then adds")
        << edit << "Creating primary key for T..."
        << QStringList{"ALTER TABLE T DROP CONSTRAINT PK_T", "alter table T\r\nadd constraint PK_T\r\nprimary key (ID,B)"};
    // With a rename the drop must use oldName and the add must use name; mixing them up would drop
    // a constraint that does not exist.
    check.oldName = "IX'Q";
    check.name = "MixedCase";
    QTest::newRow("rename drops the old name")
        << check << "Creating check constraint for T..."
        << QStringList{"ALTER TABLE T DROP CONSTRAINT \"IX'Q\"",
                       "alter table T\r\nadd constraint \"MixedCase\"\r\ncheck (A > 0)"};
}

void TestConstraintSteps::constraintSteps()
{
    QFETCH(ConstraintEdits, edits);
    QFETCH(QString, caption);
    QFETCH(QStringList, expected);
    model::TCompileSequence sequence;
    // A step from an earlier use is put in first. It is missing from every expected list, so the
    // builder has to empty the sequence before it adds its own steps.
    sequence.AddDropIndex(QStringLiteral("LEFT_OVER"));
    QCOMPARE(editors::BuildConstraintSteps(edits, sequence), caption);
    QCOMPARE(texts(sequence), expected);
}

// One edits value is changed from row to row; newRow stores a copy, so a later change does not
// reach the rows before it.
void TestConstraintSteps::constraintErrors_data()
{
    QTest::addColumn<ConstraintEdits>("edits");
    QTest::addColumn<QString>("error");
    // A name of one blank counts as no name, and the message depends on the page.
    ConstraintEdits edits = keyEdits("T", " ", {"ID"}, true);
    QTest::newRow("key without name") << edits << "Primary Key Constraint must have a Name";
    edits.page = ConstraintPage::ForeignKey;
    QTest::newRow("foreign key without name") << edits << "Foreign Key Constraint must have a Name";
    edits.page = ConstraintPage::Check;
    QTest::newRow("check without name") << edits << "Check Constraint must have a Name";
    // Blanks and line breaks alone are no expression. The name is valid here, so that the missing
    // expression is what gets reported.
    edits.name = "CHK";
    edits.checkText = " \r\n ";
    QTest::newRow("check without expression") << edits << "Check Constraint must contain an expression";
    edits.checkText = "A > 0";
    // An empty string stands for input without an error.
    QTest::newRow("complete check") << edits << QString();
}

void TestConstraintSteps::constraintErrors()
{
    QFETCH(ConstraintEdits, edits);
    QFETCH(QString, error);
    QCOMPARE(editors::ConstraintEditsError(edits), error);
}

// The source is what the constraint was declared with, the shown text what remains for the user to
// edit: the keyword, the outer parentheses and the blank space around the expression go.
void TestConstraintSteps::checkStrip_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("shown");
    QTest::newRow("upper") << "CHECK (A > 0)" << "A > 0";
    QTest::newRow("lower") << "check (A > 0)" << "A > 0";
    QTest::newRow("no blank") << "Check(A > 0)" << "A > 0";
    // Without the keyword there is nothing to take off, so the text must come through unchanged.
    QTest::newRow("bare expression stays whole") << "A > 0" << "A > 0";
    QTest::newRow("line breaks around") << "\r\n\r\nCHECK (A > 0)\r\n" << "A > 0";
    // Only the empty lines before the expression go; the line break inside it stays.
    QTest::newRow("empty lines at the top") << "CHECK (\r\n\r\nA > 0\r\nOR B IS NULL)" << "A > 0\r\nOR B IS NULL";
    // Just the outermost pair belongs to the CHECK. Taking off more would leave "A) > (0", which
    // no longer balances.
    QTest::newRow("nested parentheses") << "CHECK ((A) > (0))" << "(A) > (0)";
}

void TestConstraintSteps::checkStrip()
{
    QFETCH(QString, source);
    QFETCH(QString, shown);
    QCOMPARE(editors::StripCheckSource(source), shown);
}

// The first argument is a pattern, the second the table name and the third the names already
// taken. A taken proposal gets a number at its end, counted up from 1 until it is free.
void TestConstraintSteps::nameProposals()
{
    QCOMPARE(editors::ProposeName("PK_[TableName]", "T", {"PK_OTHER"}), QString("PK_T"));
    // Both comparisons ignore case: the placeholder is found in lower case, and pk_t makes PK_T a
    // taken name.
    QCOMPARE(editors::ProposeName("PK_[tablename]", "T", {"pk_t"}), QString("PK_T1"));
    // PK_T and PK_T1 are both taken, so counting goes on to 2.
    QCOMPARE(editors::ProposeName("PK_[TableName]", "T", {"PK_T", "PK_T1"}), QString("PK_T2"));
    QCOMPARE(editors::ProposeName("IDX_[TableName]", "T", {}), QString("IDX_T"));
    QCOMPARE(editors::ProposeName("IDX_[TableName]", "T", {"IDX_T"}), QString("IDX_T1"));
    // Only the first placeholder is replaced; a second one stays in the name as it is written.
    QCOMPARE(editors::ProposeName("[TableName]_[TableName]", "T", {}), QString("T_[TableName]"));
}

// Names starting with RDB$, MON$ or SEC$ are Firebird's system tables and are left out; the others
// keep their order.
void TestConstraintSteps::foreignTablesAreUserTables()
{
    QCOMPARE(editors::ForeignTableChoices({"RDB$RELATIONS", "CUSTOMER", "MON$ATTACHMENTS", "SEC$USERS", "ORDERS"}),
             (QStringList{"CUSTOMER", "ORDERS"}));
}

// Follows a stored constraint into an edits value and on into statements, so the two conversions
// are checked against each other.
void TestConstraintSteps::editStartsFromTheStoredConstraint()
{
    // RESTRICT must turn into NO ACTION in the edits, and from there into no "on update" clause at
    // all, while CASCADE passes through both steps unchanged.
    model::TjxConstraintInfo foreign{.tableName = "T", .kind = model::ConstraintKind::ForeignKey, .columns = {"A"},
                                     .referencedTable = "P", .referencedColumns = {"ID"}, .updateRule = "RESTRICT",
                                     .deleteRule = "CASCADE", .checkSource = {}};
    ConstraintEdits edits = editors::EditsOfConstraint("FK_T", foreign);
    QCOMPARE(edits.page, ConstraintPage::ForeignKey);
    QCOMPARE(edits.updateRule, QString("NO ACTION"));
    QCOMPARE(edits.deleteRule, QString("CASCADE"));
    // The drop statement appears although the test never sets an old name: EditsOfConstraint has
    // to fill it in from the constraint's name.
    model::TCompileSequence sequence;
    editors::BuildConstraintSteps(edits, sequence);
    QCOMPARE(texts(sequence), (QStringList{"ALTER TABLE T DROP CONSTRAINT FK_T",
                                           "alter table T\r\nadd constraint FK_T\r\nforeign key (A)\r\n"
                                           "references P(ID)\r\non delete CASCADE"}));

    // The copy still carries the foreign key's table, columns and rules; the kind alone decides
    // that the edits open on the key page. The columns must keep the order B, A, which is not
    // alphabetical.
    model::TjxConstraintInfo unique = foreign;
    unique.kind = model::ConstraintKind::Unique;
    unique.columns = {"B", "A"};
    edits = editors::EditsOfConstraint("UQ", unique);
    QCOMPARE(edits.page, ConstraintPage::Key);
    QVERIFY(!edits.primary);
    QCOMPARE(edits.columns, (QStringList{"B", "A"}));
}

// Each row gives the state the index had, the state wanted, and the statements that lead from one
// to the other. For a new index the kept state is an empty value that the test does not use.
void TestConstraintSteps::indexSteps_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<KeptIndex>("kept");
    QTest::addColumn<IndexEdits>("edits");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("expected");

    const QString create = "create index \"IX'Q\"\r\non T (A,\"ORDER\")";
    const QString drop = "drop index \"IX'Q\"";
    const QString altering = "Altering index IX'Q for T...";
    // This state equals the defaults of indexEdits for the columns A and ORDER, so each row below
    // differs from it just in what its name says.
    const KeptIndex kept{.columns = {"A", "ORDER"}, .unique = false, .active = true, .descending = false};
    QTest::newRow("new") << true << KeptIndex{} << indexEdits({"A", "ORDER"}) << "Creating index IX'Q for T..."
                         << QStringList{create};
    QTest::newRow("new unique descending")
        << true << KeptIndex{} << indexEdits({"MixedCase", "a b"}, true, true, false) << "Creating index IX'Q for T..."
        << QStringList{"create unique descending index \"IX'Q\"\r\non T (\"MixedCase\",\"a b\")"};
    // An edit without a change yields no statement, yet the caption is still returned.
    QTest::newRow("nothing changed") << false << kept << indexEdits({"A", "ORDER"}) << altering << QStringList{};
    QTest::newRow("columns changed") << false << kept << indexEdits({"A"}) << altering
                                     << QStringList{drop, "create index \"IX'Q\"\r\non T (A)"};
    // The order of the columns is part of an index, so the same columns in another order mean a
    // drop and a create.
    QTest::newRow("columns reordered") << false << kept << indexEdits({"ORDER", "A"}) << altering
                                       << QStringList{drop, "create index \"IX'Q\"\r\non T (\"ORDER\",A)"};
    QTest::newRow("unique changed") << false << kept << indexEdits({"A", "ORDER"}, true) << altering
                                    << QStringList{drop, "create unique index \"IX'Q\"\r\non T (A,\"ORDER\")"};
    QTest::newRow("order changed") << false << kept << indexEdits({"A", "ORDER"}, false, true, false) << altering
                                   << QStringList{drop, "create descending index \"IX'Q\"\r\non T (A,\"ORDER\")"};
    // Activity is the one property that can be altered in place; the index is not built anew for
    // it.
    QTest::newRow("active only") << false << kept << indexEdits({"A", "ORDER"}, false, false) << altering
                                 << QStringList{"alter index \"IX'Q\" inactive"};
    KeptIndex inactive = kept;
    inactive.active = false;
    QTest::newRow("activated") << false << inactive << indexEdits({"A", "ORDER"}) << altering
                               << QStringList{"alter index \"IX'Q\" active"};
    // Firebird creates an index active. One that was inactive and is to stay so therefore needs a
    // third statement after the create, or the edit would switch it on.
    QTest::newRow("columns changed, left inactive")
        << false << inactive << indexEdits({"A"}, false, false) << altering
        << QStringList{drop, "create index \"IX'Q\"\r\non T (A)", "alter index \"IX'Q\" inactive"};
}

void TestConstraintSteps::indexSteps()
{
    QFETCH(bool, isNew);
    QFETCH(KeptIndex, kept);
    QFETCH(IndexEdits, edits);
    QFETCH(QString, caption);
    QFETCH(QStringList, expected);
    model::TCompileSequence sequence;
    // This matters most for the row where nothing changed: there the builder adds no step, and the
    // left over one must be gone all the same.
    sequence.AddDropIndex(QStringLiteral("LEFT_OVER"));
    const QString built = isNew ? editors::BuildNewIndexSteps(edits, sequence)
                                : editors::BuildIndexEditSteps(kept, edits, sequence);
    QCOMPARE(built, caption);
    QCOMPARE(texts(sequence), expected);
}

// A complete index gives an empty message. A name of blanks is refused like a missing one, and so
// is an index without columns.
void TestConstraintSteps::indexErrors()
{
    QCOMPARE(editors::IndexEditsError(indexEdits({"A"})), QString());
    IndexEdits edits = indexEdits({"A"});
    edits.name = "  ";
    QCOMPARE(editors::IndexEditsError(edits), QString("Index must have a Name"));
    QCOMPARE(editors::IndexEditsError(indexEdits({})), QString("Please, select field(s) to be used in the Index"));
}

// Gives one statement for each name, in the order of the list, with ORDER quoted as a reserved
// word.
void TestConstraintSteps::recomputeAll()
{
    model::TCompileSequence sequence;
    sequence.AddDropIndex(QStringLiteral("LEFT_OVER"));
    editors::BuildRecomputeSteps({"B", "ORDER"}, sequence);
    QCOMPARE(texts(sequence), (QStringList{"SET STATISTICS INDEX B", "SET STATISTICS INDEX \"ORDER\""}));
}

// The numbers are 16 bits wide with the low byte first: 31000 is 0x7918 and is written 18 79.
// After the section come items of tag, byte count and value: the top row under section + 10 and
// the selected row under section + 20. Tag 0 ends the section.
void TestConstraintSteps::frameStateRoundTrips_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("constraints") << 31000 << 3 << 7
                                 << QByteArray::fromHex("1879" "2279" "0200" "0300" "2c79" "0200" "0700" "0000");
    // A selection of -1 is stored as ff ff, so the value has to be read back as a signed number.
    QTest::newRow("indices, no selection")
        << 32000 << 0 << -1 << QByteArray::fromHex("007d" "0a7d" "0200" "0000" "147d" "0200" "ffff" "0000");
}

void TestConstraintSteps::frameStateRoundTrips()
{
    QFETCH(int, section);
    QFETCH(QByteArray, bytes);
    QFETCH(int, top);
    QFETCH(int, selected);
    const ListFrameState state{top, selected};
    // The stream starts with other bytes to show that writing replaces the content instead of
    // adding to it.
    model::TaggedStream stream(QByteArray("old content that goes"));
    editors::WriteListFrameState(stream, quint16(section), state);
    QCOMPARE(stream.data(), bytes);
    model::TaggedStream back(bytes);
    QCOMPARE(editors::ReadListFrameState(back, quint16(section)), std::optional<ListFrameState>(state));
}

// An empty stream and a section with another number (00 7d is 32000, not 31000) both give no state
// at all, which differs from a state holding zeros.
void TestConstraintSteps::frameStateIgnoresOtherData()
{
    model::TaggedStream empty;
    QVERIFY(!editors::ReadListFrameState(empty, 31000));
    model::TaggedStream other(QByteArray::fromHex("007d0000"));
    QVERIFY(!editors::ReadListFrameState(other, 31000));

    // An unknown item is skipped; a value cut short keeps what was read before it.
    model::TaggedStream damaged(QByteArray::fromHex("1879" "9999" "0100" "aa" "2279" "0200" "0500" "2c79" "0200" "07"));
    const std::optional<ListFrameState> state = editors::ReadListFrameState(damaged, 31000);
    QVERIFY(state);
    QCOMPARE(state->topRow, 5);
    // The last item announces two bytes but only 07 follows, so the row stays 0 and does not
    // become 7.
    QCOMPARE(state->selectedRow, 0);
}

// The active page comes first under tag 62000 (30 f2), then the flags, then the blocks. A flag
// takes two bytes, 0 or 1; a block takes its own length, and an empty one is written with a count
// of 0. The writer adds no closing tag.
void TestConstraintSteps::editorStateRoundTrips_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<FlagList>("flags");
    QTest::addColumn<BlockList>("blocks");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("trigger editor") << 2 << FlagList{}
                                    << BlockList{{49100, {}}, {49110, "abc"}, {49120, {}}}
                                    << QByteArray::fromHex("30f2" "0200" "0200" "ccbf" "0000" "d6bf" "0300" "616263"
                                                           "e0bf" "0000");
    QTest::newRow("procedure editor")
        << 4 << FlagList{{48130, false}, {48140, true}} << BlockList{{48100, "k"}, {48110, {}}, {48120, "xy"}}
        << QByteArray::fromHex("30f2" "0200" "0400" "02bc" "0200" "0000" "0cbc" "0200" "0100" "e4bb" "0100" "6b"
                               "eebb" "0000" "f8bb" "0200" "7879");
    // The blocks are written in the order given, not sorted by tag: 47640 stands before 47600
    // here.
    QTest::newRow("view editor, kept block first")
        << 0 << FlagList{} << BlockList{{47640, "z"}, {47600, {}}}
        << QByteArray::fromHex("30f2" "0200" "0000" "18ba" "0100" "7a" "f0b9" "0000");
}

void TestConstraintSteps::editorStateRoundTrips()
{
    QFETCH(int, page);
    QFETCH(FlagList, flags);
    QFETCH(BlockList, blocks);
    QFETCH(QByteArray, bytes);
    model::TaggedStream stream;
    editors::WriteEditorState(stream, page, flags, blocks);
    QCOMPARE(stream.data(), bytes);

    // The reader is told which tags are flags and which are blocks, since the bytes themselves do
    // not say so.
    QList<quint16> flagTags, blockTags;
    for (const auto& flag : flags)
        flagTags << flag.first;
    for (const auto& block : blocks)
        blockTags << block.first;
    // Behind the base's items and ended by tag 0, as the window state file holds it.
    const QByteArray state = QByteArray::fromHex("92ea" "0200" "0100") + bytes + QByteArray::fromHex("0000");
    const editors::EditorStateItems items = editors::ReadEditorState(state, flagTags, blockTags);
    QCOMPARE(items.activePage, std::optional<int>(page));
    BlockList readBlocks;
    for (const auto& [tag, block] : blocks) {
        QCOMPARE(items.blocks.value(tag), block);
        readBlocks.append({tag, items.blocks.value(tag)});
    }
    FlagList readFlags;
    for (const auto& [tag, flag] : flags) {
        // The default is the opposite of the expected flag, so a flag that was not read fails the
        // test and cannot pass by chance.
        QCOMPARE(items.flags.value(tag, !flag), flag);
        readFlags.append({tag, items.flags.value(tag)});
    }
    // The items are looked up by tag, so the original order is restored from the input lists
    // before writing again; the second result must match byte for byte.
    model::TaggedStream again;
    editors::WriteEditorState(again, *items.activePage, readFlags, readBlocks);
    QCOMPARE(again.data(), bytes);
}

void TestConstraintSteps::editorStateIgnoresOtherData()
{
    // Unknown items are skipped by their count; a page or flag of the wrong size is ignored.
    const QByteArray mixed = QByteArray::fromHex("9999" "0300" "aabbcc" "30f2" "0100" "05" "02bc" "0200" "0100"
                                                 "e4bb" "0200" "6869" "0000" "e4bb" "0100" "ff");
    // The page item holds one byte where two are needed and is dropped. The second block with tag
    // 48100 stands behind tag 0, where reading has ended, so "hi" is not replaced by ff.
    editors::EditorStateItems items = editors::ReadEditorState(mixed, {48130}, {48100});
    QVERIFY(!items.activePage);
    QCOMPARE(items.flags.value(48130), true);
    QCOMPARE(items.blocks.value(48100), QByteArray("hi"));

    // A block cut short is not taken; the items before it are.
    items = editors::ReadEditorState(QByteArray::fromHex("30f2" "0200" "0300" "e4bb" "0900" "6869"), {}, {48100});
    // The block claims 9 bytes and only 2 are there; the page read before it keeps its value 3.
    QCOMPARE(items.activePage, std::optional<int>(3));
    QVERIFY(items.blocks.isEmpty());

    // Foreign bytes give nothing, and nothing is read beyond the data's end even when valid
    // items follow it in memory.
    items = editors::ReadEditorState(QByteArray("not a window state at all"), {48130}, {48100, 48110});
    QVERIFY(items.blocks.isEmpty() && items.flags.isEmpty());
    const QByteArray memory = QByteArray::fromHex("30f2" "0200" "0100" "e4bb" "0200" "6869");
    // fromRawData does not copy, so the bytes behind the given length are really there to be
    // misread. The page item is 6 bytes long: a length of 7 holds it and half of the next tag,
    // while a length of 5 cuts the page value itself.
    items = editors::ReadEditorState(QByteArray::fromRawData(memory.constData(), 7), {}, {48100});
    QCOMPARE(items.activePage, std::optional<int>(1));
    QVERIFY(items.blocks.isEmpty());
    items = editors::ReadEditorState(QByteArray::fromRawData(memory.constData(), 5), {}, {48100});
    QVERIFY(!items.activePage);
}

// The byte count has 16 bits and ends at 65535. A block of 70000 bytes would wrap to a count of
// 4464 and the rest would be read as items, so it is written as empty and the block after it stays
// readable.
void TestConstraintSteps::editorStateDropsABlockTooLong()
{
    model::TaggedStream stream;
    editors::WriteEditorState(stream, 1, {}, {{49110, QByteArray(70000, 'a')}, {49120, "b"}});
    QCOMPARE(stream.data(), QByteArray::fromHex("30f2" "0200" "0100" "d6bf" "0000" "e0bf" "0100" "62"));
}

// No widget is created, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestConstraintSteps)
#include "tst_constraintsteps.moc"
