// The window-free rules of the step list, check tree, report list, navigator, status bar and
// file dialog filters.
#include "kito/CheckPropagation.h"
#include "kito/ExpertTreeRules.h"
#include "kito/FileDialogFilter.h"
#include "kito/ListViewSort.h"
#include "kito/NavigatorRules.h"
#include "kito/StatusBarRules.h"

#include <QTest>
#include <memory>
#include <vector>

using namespace kito;

// Lets std::optional<bool> be a table column, since addColumn and QFETCH go through the metatype
// system. The macro specializes a Qt template, so it must stand outside any namespace and before
// the first use.
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

// A small tree to run the check rules on. A node owns its children, and the parent pointer only
// looks back. Children live on the heap, so their addresses hold while the vector grows, but a
// node that has children must not be moved, or their parent pointers would dangle.
struct Node {
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    int state = CheckStateImage::Unchecked;
    // The returned pointer does not own the child; it is valid as long as this node lives.
    Node* add()
    {
        children.push_back(std::make_unique<Node>());
        children.back()->parent = this;
        return children.back().get();
    }
};

// The adapter through which ToggleNodeCheck reads and writes the nodes. It holds no state, so its
// methods can be const although setStateIndex changes the node passed in. For the root, parent
// returns null.
struct NodeTree {
    Node* parent(Node* n) const { return n->parent; }
    int childCount(Node* n) const { return int(n->children.size()); }
    // The index is not checked here; it has to lie between 0 and childCount - 1.
    Node* child(Node* n, int i) const { return n->children[size_t(i)].get(); }
    int stateIndex(Node* n) const { return n->state; }
    // Sets this one node only. Carrying a state to children and parents is left to
    // ToggleNodeCheck.
    void setStateIndex(Node* n, int s) const { n->state = s; }
};

// Marks the buttons from 0 up to count - 1 as visible: a count of 3 sets 0, 1 and 2, and a count
// of 0 gives an empty set.
TButtonSet firstButtons(int count)
{
    TButtonSet set;
    for (int i = 0; i < count; ++i)
        set.set(i);
    return set;
}

} // namespace

class ControlRulesTest : public QObject {
    Q_OBJECT
private slots:
    // The test passes five steps, so targets 0 to 4 are in range. A button's state matters only
    // for the step that button leads to: first for step 0, next for itemIndex + 1, last for step
    // 4. An unset state raises no objection.
    void canChangeStep_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("itemIndex");
        QTest::addColumn<std::optional<bool>>("first");
        QTest::addColumn<std::optional<bool>>("next");
        QTest::addColumn<std::optional<bool>>("last");
        QTest::addColumn<int>("handler"); // 0 none, 1 refuses, 2 redirects to 3
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<int>("finalTarget");
        const std::optional<bool> none;
        QTest::newRow("outside below") << -1 << 0 << none << none << none << 0 << false << -1;
        QTest::newRow("outside above") << 5 << 0 << none << none << none << 0 << false << 5;
        QTest::newRow("free step") << 2 << 0 << none << none << none << 0 << true << 2;
        QTest::newRow("disabled next blocks the step after") << 1 << 0 << none << std::optional(false) << none << 0 << false << 1;
        // Step 2 is not the one right after step 0, so the disabled next button has no say.
        QTest::newRow("disabled next leaves farther steps") << 2 << 0 << none << std::optional(false) << none << 0 << true << 2;
        // From step 3, step 4 is both the next and the last one. The next button is asked first
        // and allows it, so the disabled last button is not considered.
        QTest::newRow("next wins over last") << 4 << 3 << none << std::optional(true) << std::optional(false) << 0 << true << 4;
        QTest::newRow("disabled first blocks step 0") << 0 << 2 << std::optional(false) << none << none << 0 << false << 0;
        QTest::newRow("handler vetoes") << 2 << 0 << none << none << none << 1 << false << 2;
        // The handler gets the target by reference, so it can allow the change and send it
        // elsewhere: 2 goes in and 3 comes out.
        QTest::newRow("handler redirects") << 2 << 0 << none << none << none << 2 << true << 3;
    }
    void canChangeStep()
    {
        QFETCH(int, target);
        QFETCH(int, itemIndex);
        QFETCH(std::optional<bool>, first);
        QFETCH(std::optional<bool>, next);
        QFETCH(std::optional<bool>, last);
        QFETCH(int, handler);
        ExpertButtonStates buttons;
        buttons.first = first;
        buttons.next = next;
        buttons.last = last;
        // Stays empty for handler 0, so those rows are decided by the range and the button states
        // alone.
        TOnChanging onChanging;
        if (handler == 1)
            onChanging = [](int&) { return false; };
        else if (handler == 2)
            onChanging = [](int& page) { page = 3; return true; };
        QFETCH(bool, allowed);
        QCOMPARE(CanChangeStep(target, itemIndex, 5, buttons, onChanging), allowed);
        // CanChangeStep may rewrite target, so this comparison has to follow the call. Refused
        // rows check that the target was left as it was.
        QTEST(target, "finalTarget");
    }

    // With a count of 0 even step 0 is out of range, although it equals the current index.
    void noStepsRefuseEverything()
    {
        int target = 0;
        QVERIFY(!CanChangeStep(target, 0, 0, {}, {}));
    }

    // The rows are 17 pixels high and start at 0, 25 and 50, so y = 20 falls into a gap and y = 30
    // into row 1. They cover x from 4 to 63, which leaves x = 90 outside. Row 0 is the current
    // step.
    void stepHitTest_data()
    {
        QTest::addColumn<QPoint>("point");
        // A value of -1 blocks nothing, because no row has that index.
        QTest::addColumn<int>("blocked");
        QTest::addColumn<int>("expected");
        QTest::newRow("second row") << QPoint(10, 30) << -1 << 1;
        QTest::newRow("current row is no hit") << QPoint(10, 5) << -1 << -1;
        QTest::newRow("between rows") << QPoint(10, 20) << -1 << -1;
        QTest::newRow("right of the text") << QPoint(90, 30) << -1 << -1;
        QTest::newRow("refused step") << QPoint(10, 30) << 1 << -1;
    }
    void stepHitTest()
    {
        QFETCH(QPoint, point);
        QFETCH(int, blocked);
        const QList<QRect> areas{QRect(4, 0, 60, 17), QRect(4, 25, 60, 17), QRect(4, 50, 60, 17)};
        // The callback stands in for the check whether a step may be entered. A step it refuses
        // gives -1, just like a point outside the rows.
        const int hit = ExpertStepHitTest(areas, point, 0, [blocked](int& target) { return target != blocked; });
        QTEST(hit, "expected");
    }

    // First and prior need a step before the current one, next and last need one after it. With
    // three steps, index 0 enables only the forward pair and index 2 only the backward pair.
    void stepButtonsFollowTheIndex()
    {
        const ExpertButtonEnabling atStart = ExpertButtonsEnabled(0, 3);
        QVERIFY(!atStart.first && !atStart.prior && atStart.next && atStart.last);
        const ExpertButtonEnabling atEnd = ExpertButtonsEnabled(2, 3);
        QVERIFY(atEnd.first && atEnd.prior && !atEnd.next && !atEnd.last);
        // Targets are indexes from 0, so the last of five steps is 4.
        QCOMPARE(ExpertButtonTarget(TExpertButton::Last, 1, 5), 4);
        QCOMPARE(ExpertButtonTarget(TExpertButton::Prior, 1, 5), 0);
    }

    // A toggle sets the whole subtree below the node, then works out each ancestor from its
    // children: all checked, all unchecked, or grayed when mixed. The toggles build on one
    // another, so their order cannot be changed without new expectations.
    void checkTogglePropagatesToTheRoot()
    {
        Node root;
        Node* branch = root.add();
        Node* leafA = branch->add();
        Node* leafB = branch->add();
        Node* other = root.add();
        NodeTree tree;

        ToggleNodeCheck(tree, &root); // unchecked → whole tree checked
        for (Node* n : {&root, branch, leafA, leafB, other})
            QCOMPARE(n->state, CheckStateImage::Checked);

        ToggleNodeCheck(tree, leafA); // one child off: parent and root partly checked
        QCOMPARE(leafA->state, CheckStateImage::Unchecked);
        QCOMPARE(branch->state, CheckStateImage::Grayed);
        QCOMPARE(root.state, CheckStateImage::Grayed);

        ToggleNodeCheck(tree, leafB); // all children off: parent off, root still partly
        QCOMPARE(branch->state, CheckStateImage::Unchecked);
        QCOMPARE(root.state, CheckStateImage::Grayed);

        // This was the root's last checked child. With branch already off, all children agree and
        // the root loses its grayed state.
        ToggleNodeCheck(tree, other);
        QCOMPARE(root.state, CheckStateImage::Unchecked);

        ToggleNodeCheck(tree, branch); // checks the branch's subtree again
        QCOMPARE(leafA->state, CheckStateImage::Checked);
        QCOMPARE(leafB->state, CheckStateImage::Checked);
        // Branch is checked but other is still off, so the root is mixed again.
        QCOMPARE(root.state, CheckStateImage::Grayed);
    }

    // A node without a state image is treated as if it were checked, so the first toggle turns it
    // off rather than on. It has neither parent nor children, so nothing else takes part.
    void nodeWithoutStateTogglesLikeAChecked()
    {
        Node root;
        root.state = CheckStateImage::None;
        NodeTree tree;
        ToggleNodeCheck(tree, &root);
        QCOMPARE(root.state, CheckStateImage::Unchecked);
    }

    // Under lvmJustify the column's alignment picks the comparison: right-aligned columns compare
    // as integers, left-aligned ones as text. That is why 10 comes after 9 in one row and before
    // it in the other. Descending order swaps the sign.
    void listComparator_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<int>("sign");
        const int right = int(Qt::AlignRight);
        const int left = int(Qt::AlignLeft);
        QTest::newRow("justified right: 10 after 9") << "10" << "9" << right << true << 1;
        QTest::newRow("justified left: 10 before 9") << "10" << "9" << left << true << -1;
        // Needs 64-bit numbers: the low 32 bits of 2^40 are all zero, so cut to an int both values
        // would compare as equal.
        QTest::newRow("2^40 against -2^40") << "1099511627776" << "-1099511627776" << right << true << 1;
        QTest::newRow("2^40 against -2^40 descending") << "1099511627776" << "-1099511627776" << right << false << -1;
        // The difference of these two does not fit into 64 bits, so the order has to come from
        // comparing the values, not from subtracting them.
        QTest::newRow("64-bit extremes") << "9223372036854775807" << "-9223372036854775808" << right << true << 1;
        // Text that is no number is read as 0, and 0 is greater than -1.
        QTest::newRow("no integer counts as 0") << "abc" << "-1" << right << true << 1;
        QTest::newRow("equal numbers") << "007" << "7" << right << true << 0;
        QTest::newRow("text descending") << "apple" << "banana" << left << false << 1;
    }
    void listComparator()
    {
        QFETCH(int, alignment);
        QFETCH(bool, ascending);
        // The lvsString passed here is the column's own type. The right-aligned rows show that
        // lvmJustify does not use it.
        const TColumnSortType type = SortTypeFor(TSelectSortMetod::lvmJustify, TColumnSortType::lvsString,
                                                 Qt::Alignment(alignment));
        QFETCH(QString, first);
        QFETCH(QString, second);
        // Compared as an exact number, so the comparison must return -1, 0 or 1 and not just some
        // value with the right sign.
        QTEST(CompareListTexts(first, second, type, ascending), "sign");
    }

    // Column 0 is the caption and the sub-items follow from 1. A column past the end gives an
    // empty text instead of an error, so rows of different length can be sorted together.
    void missingSubItemIsEmpty()
    {
        const QStringList item{QStringLiteral("caption"), QStringLiteral("one")};
        QCOMPARE(ListItemColumnText(item, 0), QStringLiteral("caption"));
        QCOMPARE(ListItemColumnText(item, 1), QStringLiteral("one"));
        QCOMPARE(ListItemColumnText(item, 3), QString());
        QCOMPARE(CompareListTexts(ListItemColumnText(item, 3), QStringLiteral("a"), TColumnSortType::lvsString, true), -1);
        // An empty text counts as 0 in an integer comparison, so it comes before 5.
        QCOMPARE(CompareListTexts(ListItemColumnText(item, 3), QStringLiteral("5"), TColumnSortType::lvsInteger, true), -1);
        // Under lvmManual the given type holds, even though the left alignment would mean text
        // under lvmJustify.
        QCOMPARE(SortTypeFor(TSelectSortMetod::lvmManual, TColumnSortType::lvsInteger, Qt::AlignLeft),
                 TColumnSortType::lvsInteger);
    }

    // A second click on the same column reverses the order. A click on another column starts
    // ascending again, even when the previous one was left descending.
    void sameHeaderTwiceFlips()
    {
        ListViewSortState state;
        state.Click(1);
        QVERIFY(state.ascending);
        state.Click(1);
        QVERIFY(!state.ascending);
        state.Click(2);
        QVERIFY(state.ascending);
        QCOMPARE(state.column, 2);
    }

    // The width is shared evenly among the visible buttons, with at least 20 pixels for each. Ten
    // in 100 would get 10, so the navigator grows to 200; three get 33 each, and it gives up the
    // odd pixel.
    void navigatorSizing_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("visible");
        QTest::addColumn<bool>("aligned");
        QTest::addColumn<int>("newWidth");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("ten in 100 grow to 200") << 100 << 10 << false << 200
                                                << QList<int>{20, 20, 20, 20, 20, 20, 20, 20, 20, 20};
        QTest::newRow("three in 100 shrink to 99") << 100 << 3 << false << 99 << QList<int>{33, 33, 33};
        // An aligned navigator keeps its width. The five pixels left from 205 - 10 × 20 go one
        // each to every other button, which makes 5 × 20 + 5 × 21 = 205.
        QTest::newRow("205 aligned spreads five pixels") << 205 << 10 << true << 205
                                                         << QList<int>{20, 21, 20, 21, 20, 21, 20, 21, 20, 21};
    }
    void navigatorSizing()
    {
        QFETCH(int, visible);
        QFETCH(QList<int>, widths);
        QFETCH(int, width);
        QFETCH(bool, aligned);
        const NavigatorLayout layout = AdjustNavigatorSize(width, 10, firstButtons(visible), aligned);
        QTEST(layout.width, "newWidth");
        QCOMPARE(layout.height, NavigatorMinButtonHeight);
        // Runs along the left edges: each visible button must start exactly where the one before
        // it ends, with no gap or overlap.
        int x = 0;
        for (int i = 0; i < visible; ++i) {
            QCOMPARE(layout.buttons[size_t(i)].width(), widths[i]);
            QCOMPARE(layout.buttons[size_t(i)].x(), x);
            x += widths[i];
        }
        for (int i = visible; i < NavigateButtonCount; ++i)
            QCOMPARE(layout.buttons[size_t(i)].x(), layout.width + 1); // hidden: off the navigator
    }

    // By position from 0, letters 0 and 1 go out at bof and 2 and 3 at eof. Letter 4 is insert, 5
    // needs a record, 6 is on only while not editing, 7 and 8 only while editing, and 9 is
    // refresh. Unset answers are derived: empty from bof and eof together, the other two from
    // canModify.
    void navigatorEnabling_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("bof");
        QTest::addColumn<bool>("eof");
        QTest::addColumn<bool>("canModify");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("busy");
        // What the dataset says of empty, canInsert and canRefresh: '-' unset, '0' or '1'.
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("expected"); // one letter a button: 1 enabled, 0 not
        QTest::newRow("empty dataset") << true << true << true << true << false << false << "---" << "0000101001";
        QTest::newRow("middle, browsing") << true << false << false << true << false << false << "---" << "1111111001";
        QTest::newRow("at the start, editing") << true << true << false << true << true << false << "---" << "0011110111";
        QTest::newRow("read-only at the end") << true << false << true << false << false << false << "---" << "1100000000";
        QTest::newRow("closed") << false << true << true << true << false << false << "---" << "0000000000";
        // While busy only the four moving buttons stay on; the other six go out even though the
        // dataset is being edited.
        QTest::newRow("storing an edit") << true << false << false << true << true << true << "---" << "1111000000";
        // A single record is at bof and eof at once. The explicit answer that the dataset is not
        // empty keeps letter 5 on, which the marks alone would switch off.
        QTest::newRow("one record, marks by position") << true << true << true << true << false << false << "0--"
                                                      << "0000111001";
        QTest::newRow("no insert while editing") << true << false << false << true << true << false << "-0-"
                                                 << "1111010111";
        QTest::newRow("read-only, refreshable") << true << false << false << false << false << false << "--1"
                                                << "1111000001";
        // Refresh is the one button that can work on a closed dataset, and only when the dataset
        // says so.
        QTest::newRow("closed, refreshable") << false << true << true << true << false << false << "--1" << "0000000001";
        // Busy outranks the dataset's own answer, so refresh stays off here.
        QTest::newRow("storing, refreshable") << true << false << false << true << true << true << "--1" << "1111000000";
    }
    void navigatorEnabling()
    {
        NavigatorDataState state;
        QFETCH(bool, active);
        QFETCH(bool, bof);
        QFETCH(bool, eof);
        QFETCH(bool, canModify);
        QFETCH(bool, editing);
        QFETCH(bool, busy);
        QFETCH(QString, says);
        state.active = active;
        state.bof = bof;
        state.eof = eof;
        state.canModify = canModify;
        state.editing = editing;
        state.busy = busy;
        // Unset has to stay apart from false: nullopt leaves the answer to be derived from the
        // other fields, while false settles it.
        const auto said = [&says](int i) -> std::optional<bool> {
            if (says[i] == QLatin1Char('-'))
                return std::nullopt;
            return says[i] == QLatin1Char('1');
        };
        state.empty = said(0);
        state.canInsert = said(1);
        state.canRefresh = said(2);
        QString got;
        for (bool on : NavigatorButtonStates(state))
            got += on ? QLatin1Char('1') : QLatin1Char('0');
        QTEST(got, "expected");
        // Switching the navigator off overrides everything set above, so this is checked again for
        // every row of the table.
        state.enabled = false;
        for (bool on : NavigatorButtonStates(state))
            QVERIFY(!on);
    }

    // Four lines are given, but the result has one for each button. Buttons past the end of the
    // list, such as number 7, get their default hint just like those with an empty line.
    void navigatorHints()
    {
        const QStringList hints = NavigatorHints({QStringLiteral("Go first"), QString(), QString(), QStringLiteral("End")});
        QCOMPARE(hints.size(), NavigateButtonCount);
        QCOMPARE(hints[0], QStringLiteral("Go first"));
        QCOMPARE(hints[2], QStringLiteral("Next record")); // an empty line keeps the default
        QCOMPARE(hints[3], QStringLiteral("End"));
        QCOMPARE(hints[7], QStringLiteral("Save changes"));
    }

    // The panel is 200 wide. Two controls get 100 each, or 93 when room is kept for the size grip.
    // Three get 200 / 3 = 66, and the two pixels left over stay unused.
    void statusPanelSharing_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("grip");
        QTest::addColumn<int>("each");
        QTest::newRow("middle panel") << 2 << false << 100;
        QTest::newRow("last panel with grip") << 2 << true << 93;
        QTest::newRow("three on 200") << 3 << false << 66;
    }
    void statusPanelSharing()
    {
        QFETCH(int, count);
        QFETCH(int, each);
        QFETCH(bool, grip);
        const QList<QRect> rects = PanelControlRects(QRect(50, 2, 200, 18), count, grip);
        QCOMPARE(rects.size(), count);
        // Controls sit side by side from the panel's own left edge at 50 and take over its top and
        // height unchanged.
        for (int a = 0; a < count; ++a)
            QCOMPARE(rects[a], QRect(50 + each * a, 2, each, 18));
        // No controls gives an empty list; the width must not be divided by a count of 0.
        QVERIFY(PanelControlRects(QRect(0, 0, 200, 18), 0, false).isEmpty());
    }

    // The filter is a row of caption and pattern pairs split by bars. Each pair becomes one entry
    // with the patterns in brackets, semicolons turned into blanks and *.* into *. A bracket
    // already in the caption is replaced, not doubled.
    void fileFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all files") << "All files (*.*)|*.*" << QStringList{"All files (*)"};
        QTest::newRow("two filters") << "Backup files (*.gbk)|*.gbk|All files|*.*"
                                     << QStringList{"Backup files (*.gbk)", "All files (*)"};
        QTest::newRow("several patterns") << "Databases|*.gdb;*.fdb" << QStringList{"Databases (*.gdb *.fdb)"};
        // A missing caption is filled with the pattern, and in the next row a missing pattern with
        // *, so half a pair still gives a usable entry.
        QTest::newRow("pattern without caption") << "|*.sql" << QStringList{"*.sql (*.sql)"};
        QTest::newRow("caption without pattern") << "Anything" << QStringList{"Anything (*)"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void fileFilters()
    {
        QFETCH(QString, filter);
        QTEST(ConvertFileFilter(filter), "expected");
    }

    // Goes the other way: entries split at ;; become pairs. The caption keeps its whole text,
    // bracket included, and the patterns inside the bracket are joined with semicolons.
    void nameFiltersBecomeLibraryFilters_data()
    {
        QTest::addColumn<QString>("nameFilters");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("one") << "CSV files (*.csv)" << "CSV files (*.csv)|*.csv" << QStringList{"CSV files (*.csv)"};
        QTest::newRow("two, several patterns")
            << "Graphics files (*.jpg *.gif);;All files (*)" << "Graphics files (*.jpg *.gif)|*.jpg;*.gif|All files (*)|*"
            << QStringList{"Graphics files (*.jpg *.gif)", "All files (*)"};
        QTest::newRow("no blank before the bracket") << "SQL files(*.sql)" << "SQL files(*.sql)|*.sql"
                                                     << QStringList{"SQL files (*.sql)"};
        // Without a bracket the text serves as both caption and pattern list, so the patterns
        // appear twice in what is shown.
        QTest::newRow("bare patterns") << "*.txt *.log" << "*.txt *.log|*.txt;*.log"
                                       << QStringList{"*.txt *.log (*.txt *.log)"};
        QTest::newRow("empty") << "" << "" << QStringList{};
    }
    // The box's dialog shows the filters the program wrote in the dialog's form.
    void nameFiltersBecomeLibraryFilters()
    {
        QFETCH(QString, nameFilters);
        QFETCH(QString, expected);
        QCOMPARE(FileFilterOfNameFilters(nameFilters), expected);
        // Converts the result back, so the two functions are checked against each other. The blank
        // before the bracket is added on this way back.
        QTEST(ConvertFileFilter(FileFilterOfNameFilters(nameFilters)), "shown");
    }

    // Filter numbers start at 1, so 2 means filters[1]. Numbers out of range, 0 as well as 7, fall
    // back to the first filter.
    void filterIndexes()
    {
        const QStringList filters{QStringLiteral("A (*.a)"), QStringLiteral("B (*.b)")};
        QCOMPARE(FileFilterAt(filters, 0), filters[0]);
        QCOMPARE(FileFilterAt(filters, 2), filters[1]);
        QCOMPARE(FileFilterAt(filters, 7), filters[0]);
        // The result counts from 1 as well, so it can be passed to FileFilterAt again. A filter
        // that is found wins over the last argument.
        QCOMPARE(FileFilterIndexOf(filters, filters[1], 1), 2);
        QCOMPARE(FileFilterIndexOf(filters, QStringLiteral("C"), 1), 1);
    }
};

// Runs without an application object, which is enough because no slot needs an event loop or a
// widget.
QTEST_APPLESS_MAIN(ControlRulesTest)
#include "tst_ControlRules.moc"
