// The modal form, wizard step list, check tree, status bar and report list on the offscreen
// platform.
#include "BoxAnswerer.h"
#include "kito/AppUtils.h"
#include "kito/ui/DialogRunner.h"
#include "kito/ui/TkitoDirectoryEdit.h"
#include "kito/ui/TkitoFilenameEdit.h"
#include "kito/ui/TkitoEnhTreeView.h"
#include "kito/ui/TkitoExpertTree.h"
#include "kito/ui/TkitoListView.h"
#include "kito/ui/TkitoModalForm.h"
#include "kito/ui/TkitoStatusBar.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTest>
#include <QVBoxLayout>

#include <limits>

using namespace kito;

namespace {

// Answers the file dialogs: records what they offered, then chooses `choice` (or cancels
// when it is empty).
struct DialogAnswerer {
    // Read when a dialog runs, not when the answerer is built, so a test can set it afterwards and
    // change it between two dialogs.
    QString choice;
    QStringList filters;
    QString selectedFilter;
    QString startFolder;
    // The runner that was installed before, as returned by setDialogRunner. The installed lambda
    // captures this object's address, so an answerer must stay where it was built until its
    // destructor has put this one back.
    DialogRunner previous;
    DialogAnswerer()
        : previous(setDialogRunner([this](QDialog& box) {
              // The cast is unchecked: while an answerer is installed, every dialog passed to the
              // runner has to be a QFileDialog.
              auto& dialog = static_cast<QFileDialog&>(box);
              filters = dialog.nameFilters();
              selectedFilter = dialog.selectedNameFilter();
              startFolder = dialog.directory().absolutePath();
              // The offer is recorded before this test, so a cancelled dialog leaves its filters
              // and start folder to check as well.
              if (choice.isEmpty())
                  return int(QDialog::Rejected);
              // The parent folder is opened first and the entry picked inside it, which works for
              // a file and for a folder alike: a folder choice is selected from its parent, not
              // entered.
              dialog.setDirectory(QFileInfo(choice).absolutePath());
              dialog.selectFile(choice);
              return int(QDialog::Accepted);
          }))
    {
    }
    ~DialogAnswerer() { setDialogRunner(previous); }
};

// Puts the unit-wide confirmations back however the test ends.
struct ConfirmationsGuard {
    // The saved value is a copy taken at construction, so the guard has to be declared before the
    // test changes any flag through the reference that KtModalFormConfirmations() returns.
    ModalFormConfirmations saved = KtModalFormConfirmations();
    ~ConfirmationsGuard() { KtModalFormConfirmations() = saved; }
};

// A modal form with one single-line and one multi-line editor. A plain text edit normally takes
// Enter as a new line, so the memo shows whether the form gets the key first.
class EditDialog : public TkitoModalForm {
public:
    EditDialog()
    {
        // Giving the dialog to the layout's constructor installs it there. The dialog is also the
        // parent of both editors, so it deletes them and the pointers below need no cleanup.
        auto* layout = new QVBoxLayout(this);
        line = new QLineEdit(this);
        memo = new QPlainTextEdit(this);
        layout->addWidget(line);
        layout->addWidget(memo);
    }
    QLineEdit* line;
    QPlainTextEdit* memo;
};

// Returns nothing because QVERIFY leaves the enclosing function with a plain return.
void showDialog(EditDialog& dialog, QWidget* focus)
{
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A widget gets the keyboard focus only in the active window, so activation comes before
    // setFocus.
    dialog.activateWindow();
    focus->setFocus();
}

// Reads one column of the top-level items from top to bottom, which makes the sorted order
// comparable as a plain list. Child items are not visited.
QStringList topTexts(const QTreeWidget& list, int column)
{
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts << list.topLevelItem(i)->text(column);
    return texts;
}

} // namespace

// Qt Test runs each private slot as a test of its own, except that modalKeys_data supplies the
// rows for modalKeys. The tests build their widgets locally, so none relies on what another has
// left behind.
class ListControlsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row crosses a key with the focused editor and the confirmation setting. The answer
    // column matters only where confirm is true; the rows without a confirmation put 0 there
    // because no box should open.
    void modalKeys_data()
    {
        QTest::addColumn<bool>("inMemo");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result"); // -1: still open
        QTest::newRow("Enter in a line") << false << int(Qt::Key_Return) << false << 0 << int(QDialog::Accepted);
        QTest::newRow("Enter in a memo") << true << int(Qt::Key_Return) << false << 0 << int(QDialog::Accepted);
        QTest::newRow("Esc in a memo") << true << int(Qt::Key_Escape) << false << 0 << int(QDialog::Rejected);
        // Key_Enter is the key on the numeric pad, while the other accepting rows send Key_Return,
        // so both have to accept the form.
        QTest::newRow("Enter confirmed") << false << int(Qt::Key_Enter) << true << int(ModalResult::Yes) << int(QDialog::Accepted);
        QTest::newRow("Enter refused") << false << int(Qt::Key_Return) << true << int(ModalResult::No) << -1;
        QTest::newRow("Esc confirmed") << false << int(Qt::Key_Escape) << true << int(ModalResult::Yes) << int(QDialog::Rejected);
        QTest::newRow("Esc refused") << true << int(Qt::Key_Escape) << true << int(ModalResult::No) << -1;
    }
    // Sends one key to the focused editor and checks two things: whether a question was asked, and
    // whether the form closed with the expected result.
    void modalKeys()
    {
        QFETCH(bool, inMemo);
        QFETCH(int, key);
        QFETCH(bool, confirm);
        QFETCH(int, result);
        ConfirmationsGuard guard;
        KtModalFormConfirmations().confirmOk = confirm;
        KtModalFormConfirmations().confirmCancel = confirm;
        QFETCH(int, answer);
        // Has to be in place before the key is sent, because keyClick delivers the key at once and
        // the question opens from inside that call.
        BoxAnswerer boxes(answer);
        EditDialog dialog;
        // The cast gives both branches of the conditional a common type, since the two editors are
        // pointers to unrelated classes.
        QWidget* focus = inMemo ? static_cast<QWidget*>(dialog.memo) : dialog.line;
        showDialog(dialog, focus);
        QTest::keyClick(focus, Qt::Key(key));
        QCOMPARE(boxes.texts.size(), confirm ? 1 : 0);
        if (confirm)
            QCOMPARE(boxes.texts.first(), key == Qt::Key_Escape ? QStringLiteral("Close without saving of changes?")
                                                                : QStringLiteral("Save changes?"));
        // A refused question must leave the form open, so there is no result to compare. For the
        // other rows visibility is checked as well, because result() of a dialog that was never
        // closed is already 0, the value of Rejected.
        if (result < 0) {
            QVERIFY(dialog.isVisible());
        } else {
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), result);
        }
    }

    // Fixes the defaults of a tree built without any setup, and the rule that changed is sent for
    // real moves only.
    void newExpertTreeListsTheSamples()
    {
        TkitoExpertTree tree;
        QCOMPARE(tree.Items(), (QStringList{"Expert tree", "Step one", "Step two", "Step three", "Finish"}));
        QCOMPARE(tree.ItemIndex(), 0);
        QCOMPARE(tree.size(), QSize(133, 140));
        QSignalSpy changes(&tree, &TkitoExpertTree::changed);
        // None of these calls may move or signal: -1 and 5 lie outside the five items, whose
        // indexes run from 0 to 4, and 0 is current already. Index 4 below is the last valid one
        // and signals once.
        tree.SetItemIndex(-1);
        tree.SetItemIndex(5);
        tree.SetItemIndex(0);
        QCOMPARE(changes.count(), 0);
        tree.SetItemIndex(4);
        QCOMPARE(changes.count(), 1);
    }

    // Follows one tree through a refusal by the Next button, a veto by OnChanging, a redirection
    // and a detached button. Each stage starts from the step the previous one ended on, so the
    // order of the blocks matters.
    void stepClicksAskTheButtonsAndOnChanging()
    {
        QWidget form;
        auto* tree = new TkitoExpertTree(&form);
        auto* pages = new QStackedWidget(&form);
        // One page for each of the five steps. With fewer pages than steps the notebook would not
        // follow, as shortNotebookDoesNotFollow shows.
        for (int i = 0; i < 5; ++i)
            pages->addWidget(new QWidget(pages));
        auto* next = new QPushButton(QStringLiteral("Next"), &form);
        auto* prior = new QPushButton(QStringLiteral("Back"), &form);
        tree->SetNotebook(pages);
        tree->SetButton(TExpertButton::Next, next);
        tree->SetButton(TExpertButton::Prior, prior);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The tree sets the enabled state of the buttons it is given: on step 0 there is nothing
        // to go back to, so Back is off.
        QVERIFY(!prior->isEnabled());
        QVERIFY(next->isEnabled());
        // The rectangles are asked for at each click, so the clicks fit the items that are set
        // after this lambda is made.
        const auto clickStep = [tree](int step) {
            QTest::mouseClick(tree, Qt::LeftButton, {}, tree->ItemRects()[step].center());
        };

        // The number of steps stays at five, matching the pages. The new names are the ones quoted
        // in the refusal message below.
        tree->SetItems({QStringLiteral("Source"), QStringLiteral("Fields"), QStringLiteral("Options"),
                        QStringLiteral("Check"), QStringLiteral("Finish")});
        BoxAnswerer boxes;
        QSignalSpy refusals(tree, &TkitoExpertTree::stepRefused);
        next->setEnabled(false); // a disabled Next also blocks a click on the next step, and says why
        clickStep(1);
        QCOMPARE(tree->ItemIndex(), 0);
        QCOMPARE(refusals.count(), 1);
        // The first argument of the signal is the step that was asked for, not the one the tree
        // stays on.
        QCOMPARE(refusals[0][0].toInt(), 1);
        QCOMPARE(boxes.texts, QStringList{QStringLiteral(
                                  "The step \"Source\" is not complete yet: finish it before you go on to \"Fields\".")});
        // Next is still disabled here, yet the jump from 0 to 2 succeeds: the button guards only
        // the step directly after the current one. The move also sets both buttons afresh, which
        // undoes the setEnabled(false) above.
        clickStep(2);
        QCOMPARE(tree->ItemIndex(), 2);
        QCOMPARE(pages->currentIndex(), 2);
        QVERIFY(next->isEnabled() && prior->isEnabled());

        // Returning false vetoes the move, and RefusalReason then supplies the message in place of
        // the standard sentence.
        tree->OnChanging = [](int&) { return false; };
        tree->RefusalReason = [](int step) { return QStringLiteral("No way to step %1.").arg(step); };
        clickStep(3);
        // From step 2 this asks for step 3, the same target as the click before it, so the same
        // message appears twice. The comparison below skips the first recorded text, which belongs
        // to the earlier refusal.
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(tree->ItemIndex(), 2);
        // The click on the step and the refused Next each say why, in the handler's words.
        QCOMPARE(boxes.texts.mid(1), (QStringList{QStringLiteral("No way to step 3."), QStringLiteral("No way to step 3.")}));

        // The target comes by reference, so the handler can change it before the move. Next
        // proposes 3 and the tree lands on 4, the last step, where Next is switched off.
        tree->OnChanging = [](int& target) {
            target = 4; // redirected
            return true;
        };
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(tree->ItemIndex(), 4);
        QVERIFY(!next->isEnabled());

        // With the handler gone nothing can veto a move, so staying on 4 proves that the click on
        // Back no longer reaches the tree. An attached Back would have gone to 3.
        tree->OnChanging = {};
        tree->SetButton(TExpertButton::Prior, nullptr); // detached: its click is its own again
        QTest::mouseClick(prior, Qt::LeftButton);
        QCOMPARE(tree->ItemIndex(), 4);
    }

    // The tree has its five sample items and the notebook two pages. Page 1 exists, but the
    // notebook stays on page 0 because the counts do not match.
    void shortNotebookDoesNotFollow()
    {
        TkitoExpertTree tree;
        QStackedWidget pages;
        pages.addWidget(new QWidget(&pages));
        pages.addWidget(new QWidget(&pages));
        tree.SetNotebook(&pages);
        tree.SetItemIndex(1);
        QCOMPARE(pages.currentIndex(), 0);
    }

    // With ChecksOnFirstClick on, a click on a box both selects the node and toggles it. The
    // states are compared after every click, since a double toggle would end where it began.
    void firstClickOnABoxTogglesWhenAsked()
    {
        TkitoEnhTreeView tree;
        tree.SetShowChecks(true);
        tree.SetChecksOnFirstClick(true);
        auto* root = new QTreeWidgetItem(&tree, {QStringLiteral("root")});
        auto* first = new QTreeWidgetItem(root, {QStringLiteral("FK \"Δ\" */ --")});
        auto* second = new QTreeWidgetItem(root, {QStringLiteral("第二")});
        // All nodes start ticked, so a single toggle shows up as Unchecked.
        for (QTreeWidgetItem* node : {root, first, second})
            TkitoEnhTreeView::SetCheckState(node, Qt::Checked);
        // The tree is expanded, sized and shown before any position is asked for, as item
        // rectangles exist only for nodes that are laid out.
        tree.expandAll();
        tree.resize(300, 200);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        // Makes the root current so that the next click falls on a node that is not selected yet.
        tree.setCurrentItem(root);
        QSignalSpy checkClicks(&tree, &TkitoEnhTreeView::nodeCheckClick);

        // The first click on the box of a node that is not selected unticks it and selects it.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.CheckArea(first).center());
        QCOMPARE(TkitoEnhTreeView::GetCheckState(first), Qt::Unchecked);
        // The item's own check role is what the view draws, so it is compared separately from
        // GetCheckState: the two must agree.
        QCOMPARE(first->data(0, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(tree.currentItem(), first);
        QCOMPARE(checkClicks.count(), 1);
        // A node selected by its text toggles once on the next click on its box.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(second).center() + QPoint(40, 0));
        // The click lies 40 pixels right of the row's centre, away from the box, so it selects
        // without toggling.
        QCOMPARE(TkitoEnhTreeView::GetCheckState(second), Qt::Checked);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.CheckArea(second).center());
        QCOMPARE(TkitoEnhTreeView::GetCheckState(second), Qt::Unchecked);
        QCOMPARE(second->data(0, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // And back on the first node's box: ticked again at once.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.CheckArea(first).center());
        QCOMPARE(TkitoEnhTreeView::GetCheckState(first), Qt::Checked);
        QCOMPARE(tree.currentItem(), first);
    }

    // Without ChecksOnFirstClick the first click on a box only selects its node, and a second
    // click on the same box toggles it.
    void checksToggleOnlyOnTheSelectedNode()
    {
        TkitoEnhTreeView tree;
        tree.SetShowChecks(true);
        auto* root = new QTreeWidgetItem(&tree, {QStringLiteral("root")});
        auto* first = new QTreeWidgetItem(root, {QStringLiteral("first")});
        auto* second = new QTreeWidgetItem(root, {QStringLiteral("second")});
        for (QTreeWidgetItem* node : {root, first, second})
            TkitoEnhTreeView::SetCheckState(node, Qt::Checked);
        tree.expandAll();
        tree.resize(300, 200);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QSignalSpy checkClicks(&tree, &TkitoEnhTreeView::nodeCheckClick);
        QSignalSpy selects(&tree, &TkitoEnhTreeView::nodeSelect);

        const QPoint box = tree.CheckArea(first).center();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(tree.currentItem(), first); // the first click selects
        QCOMPARE(TkitoEnhTreeView::GetCheckState(first), Qt::Checked);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(TkitoEnhTreeView::GetCheckState(first), Qt::Unchecked);
        // A parent's state follows its children: one of two ticked gives PartiallyChecked. When
        // the second is unticked at the end of the test, the root becomes Unchecked.
        QCOMPARE(TkitoEnhTreeView::GetCheckState(root), Qt::PartiallyChecked);
        // The selecting click did not count as a check click; only the toggling one did.
        QCOMPARE(checkClicks.count(), 1);
        QVERIFY(selects.count() >= 2);
        QCOMPARE(first->data(0, Qt::CheckStateRole).toInt(), int(Qt::Unchecked)); // drawn as it is

        // A click on the text of the selected node does not toggle.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(first).center() + QPoint(40, 0));
        QCOMPARE(TkitoEnhTreeView::GetCheckState(first), Qt::Unchecked);

        // Space toggles only in a read-only tree.
        tree.setCurrentItem(second);
        // The tree is not read-only yet, so Space must leave the current node as it is.
        QTest::keyClick(&tree, Qt::Key_Space);
        QCOMPARE(TkitoEnhTreeView::GetCheckState(second), Qt::Checked);
        tree.SetReadOnly(true);
        QTest::keyClick(&tree, Qt::Key_Space);
        QCOMPARE(TkitoEnhTreeView::GetCheckState(second), Qt::Unchecked);
        QCOMPARE(TkitoEnhTreeView::GetCheckState(root), Qt::Unchecked);
    }

    // Controls in one panel share its width equally, and the shares are worked out again when a
    // control goes away.
    void statusBarSharesPanels()
    {
        QWidget form;
        auto* bar = new TkitoStatusBar(&form);
        bar->SetSizeGrip(true);
        bar->AddPanel(QStringLiteral("one"), 200);
        bar->AddPanel(QStringLiteral("two"), 200);
        bar->resize(500, 22);
        auto* a = new QLineEdit(&form);
        auto* b = new QLineEdit(&form);
        auto* c = new QLineEdit(&form);
        auto* d = new QLineEdit(&form);
        // This geometry is set before the control is hosted, because releasing it has to bring
        // back exactly this rectangle and the old parent.
        a->setGeometry(5, 6, 70, 20);
        // The return value is the control's place within its panel, counted from 0, or -1 when it
        // is not taken. A refused call must not disturb the controls already there.
        QCOMPARE(bar->AddPanelControl(a, 0), 0);
        QCOMPARE(bar->AddPanelControl(b, 0), 1);
        QCOMPARE(bar->AddPanelControl(a, 1), -1); // hosted already
        QCOMPARE(bar->AddPanelControl(c, 2), -1); // no such panel
        // The bar cannot host itself.
        QCOMPARE(bar->AddPanelControl(bar, 0), -1);
        const QRect first = bar->PanelRect(0);
        QCOMPARE(a->geometry(), QRect(first.left(), first.top(), 100, first.height()));
        QCOMPARE(b->geometry().left(), first.left() + 100);
        bar->AddPanelControl(c, 1);
        bar->AddPanelControl(d, 1);
        const QRect last = bar->PanelRect(1);
        // The usable width of the last panel is 187, so two controls get 187 / 2 = 93 each by
        // whole-number division. In the first panel 200 / 2 gives 100.
        QCOMPARE(c->geometry(), QRect(last.left(), last.top(), 93, last.height())); // less the size grip
        QCOMPARE(d->geometry().left(), last.left() + 93);
        QCOMPARE(bar->PanelControl(1, 1), d);
        // An index past the last control gives null.
        QCOMPARE(bar->PanelControl(1, 2), nullptr);

        // The control is deleted without telling the bar, which has to drop it and lay out the
        // panel again: d is alone now and gets the full 187.
        delete c;
        QCOMPARE(bar->PanelControlCount(1), 1);
        QCOMPARE(d->geometry().width(), 187);
        bar->ReleaseControl(0);
        QCOMPARE(a->parentWidget(), &form);
        QCOMPARE(a->geometry(), QRect(5, 6, 70, 20));
        QCOMPARE(bar->PanelOfControl(a), -1);
        // What remains is b in the first panel and d in the second.
        QCOMPARE(bar->ControlCount(), 2);
    }

    // The tip is sent to an editor that is only a sibling of the bar, so it has to reach the bar
    // by way of their common form.
    void statusBarShowsStatusTips()
    {
        QWidget form;
        auto* bar = new TkitoStatusBar(&form);
        auto* edit = new QLineEdit(&form);
        QStatusTipEvent tip(QStringLiteral("Type the name"));
        QApplication::sendEvent(edit, &tip);
        QCOMPARE(bar->SimpleText(), QStringLiteral("Type the name"));
        // Without panels a tip goes to the simple text; as soon as there is a panel, it goes to
        // the first one.
        bar->AddPanel(QString(), 100);
        QStatusTipEvent other(QStringLiteral("Other"));
        QApplication::sendEvent(edit, &other);
        QCOMPARE(bar->Panel(0).text, QStringLiteral("Other"));
        // With automatic hints off the panel keeps its last text and is not cleared.
        bar->SetAutoHint(false);
        QStatusTipEvent ignored(QStringLiteral("Ignored"));
        QApplication::sendEvent(edit, &ignored);
        QCOMPARE(bar->Panel(0).text, QStringLiteral("Other"));
    }

    // The first click on a column sorts it ascending, a second click on it turns the order round,
    // and a click on another column starts ascending again.
    void headerClicksSort()
    {
        TkitoListView list;
        list.SetColumns({QStringLiteral("Name"), QStringLiteral("Size")});
        list.SetColumnAlignment(1, Qt::AlignRight);
        // In this mode the alignment decides how a column is compared: the right-aligned Size as
        // numbers, the left-aligned Name as strings. Size thus runs 0, 9, 10, which is c, b, a; as
        // text, "10" would come before "9".
        list.SetSelectSortMetod(TSelectSortMetod::lvmJustify);
        list.AddItem({QStringLiteral("b"), QStringLiteral("9")});
        list.AddItem({QStringLiteral("a"), QStringLiteral("10")});
        list.AddItem({QStringLiteral("c")}); // no size: sorts as 0
        list.resize(300, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy clicks(&list, &TkitoListView::columnClick);
        // Aims 10 pixels inside the section, clear of the divider, so that the press counts as a
        // click and not as the start of a resize.
        const auto clickHeader = [&list](int column) {
            QHeaderView* header = list.header();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
        };
        clickHeader(1);
        QCOMPARE(topTexts(list, 0), (QStringList{"c", "b", "a"}));
        QCOMPARE(list.header()->sortIndicatorSection(), 1);
        QCOMPARE(list.header()->sortIndicatorOrder(), Qt::AscendingOrder);
        clickHeader(1);
        QCOMPARE(topTexts(list, 0), (QStringList{"a", "b", "c"}));
        QCOMPARE(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);
        // The names in ascending order happen to match the order already shown, so the sort type
        // and the indicator are checked too.
        clickHeader(0);
        QCOMPARE(topTexts(list, 0), (QStringList{"a", "b", "c"}));
        QCOMPARE(list.ColumnSortType(), TColumnSortType::lvsString);
        QCOMPARE(list.header()->sortIndicatorSection(), 0);
        QCOMPARE(clicks.count(), 3);

        // With sorting off another click on Name would no longer reverse the rows to c, b, a, but
        // columnClick is still sent.
        list.SetAutoSort(false);
        clickHeader(0);
        QCOMPARE(topTexts(list, 0), (QStringList{"a", "b", "c"}));
        QCOMPARE(clicks.count(), 4);
    }

    // A sort key stored with a cell takes the place of its text in comparisons, so numbers and
    // dates can be shown in any format.
    void sortKeysSortByValueNotByText()
    {
        // Texts that sort wrongly as text: "10" before "9", "1 Feb" before "31 Jan", -0.5 after -10.
        TkitoListView list;
        list.SetColumns({QStringLiteral("Name"), QStringLiteral("Count"), QStringLiteral("Day"),
                         QStringLiteral("Amount")});
        struct Row {
            const char* name;
            qint64 count;
            QDate day;
            double amount;
        };
        // The extreme values catch shortcuts in the comparison. The difference between the largest
        // and smallest qint64 overflows, and 1e-310 is so close to zero that a tolerance would
        // treat it as equal to 0.0, although it must sort after it.
        const Row rows[] = {{"a", 10, QDate(2025, 2, 1), -0.5},
                            {"b", 9, QDate(2025, 1, 31), -10.0},
                            {"c", std::numeric_limits<qint64>::max(), QDate(1, 1, 1), 1e-310},
                            {"d", std::numeric_limits<qint64>::min(), QDate(9999, 12, 31), 0.0}};
        for (const Row& row : rows) {
            QTreeWidgetItem* item = list.AddItem({QString::fromLatin1(row.name), QString::number(row.count),
                                                  row.day.toString(QStringLiteral("d MMM yyyy")),
                                                  QString::number(row.amount)});
            // The keys keep their own types, a 64-bit integer, a date and a double, and belong to
            // one cell each.
            TkitoListView::SetSortKey(item, 1, row.count);
            TkitoListView::SetSortKey(item, 2, row.day);
            TkitoListView::SetSortKey(item, 3, row.amount);
        }
        list.SortByColumn(1);
        QCOMPARE(topTexts(list, 0), (QStringList{"d", "b", "a", "c"}));
        // Sorting by the same column again reverses the order, as a second header click does.
        list.SortByColumn(1);
        QCOMPARE(topTexts(list, 0), (QStringList{"c", "a", "b", "d"}));
        // A different column starts ascending: year 1 (c), 31 January 2025 (b), 1 February 2025
        // (a), year 9999 (d).
        list.SortByColumn(2);
        QCOMPARE(topTexts(list, 0), (QStringList{"c", "b", "a", "d"}));
        // By value the amounts run -10 (b), -0.5 (a), 0 (d), 1e-310 (c).
        list.SortByColumn(3);
        QCOMPARE(topTexts(list, 0), (QStringList{"b", "a", "d", "c"}));
        QCOMPARE(list.header()->sortIndicatorSection(), 3);
    }

    // Pressing and releasing on a divider must send one signal before the resize and one after it,
    // and the first names the column left of the divider.
    void dividerDragsAreAnnounced()
    {
        TkitoListView list;
        list.SetColumns({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        list.resize(300, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy before(&list, &TkitoListView::beforeColResize);
        QSignalSpy after(&list, &TkitoListView::afterColResize);
        QHeaderView* header = list.header();
        // The left edge of column 0 plus its width is the border with column 1, where the header
        // takes hold of column 0.
        const QPoint divider(header->sectionViewportPosition(0) + header->sectionSize(0), header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, divider);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, divider + QPoint(20, 0));
        QCOMPARE(before.count(), 1);
        QCOMPARE(before.first().first().toInt(), 0);
        QCOMPARE(after.count(), 1);
        // Once resizing is forbidden, the same press is no longer announced, so the count stays at
        // 1.
        list.SetCanColResize(false);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, divider);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, divider);
        QCOMPARE(before.count(), 1);
    }

    void listViewOptions()
    {
        TkitoListView list;
        list.SetColumns({QStringLiteral("A"), QStringLiteral("B")});
        list.SetCanColResize(false);
        QCOMPARE(list.header()->sectionResizeMode(0), QHeaderView::Fixed);
        list.SetAutoWidth(true);
        QVERIFY(list.header()->stretchLastSection());
        list.SetStriply(true);
        QVERIFY(list.alternatingRowColors());
        QCOMPARE(list.palette().color(QPalette::AlternateBase), QColor(0xE8, 0xE8, 0xE8));
        QColor colour = Qt::white;
        // The colour is passed in and out: row 1 is a striped row and gets the grey, while row 2
        // leaves the caller's white untouched. It is therefore reset before the second call.
        list.GetItemColor(1, colour);
        QCOMPARE(colour, QColor(0xE8, 0xE8, 0xE8));
        colour = Qt::white;
        list.GetItemColor(2, colour);
        QCOMPARE(colour, QColor(Qt::white));
    }

    // The answerer's choice stays empty, so the dialog is cancelled: the text must survive, and
    // OnRightClick still runs once.
    void cancelledFileDialogStillFiresOnRightClick()
    {
        DialogAnswerer dialogs;
        TkitoFilenameEdit box;
        box.setText(QStringLiteral("/tmp/old.fbk"));
        int rightClicks = 0;
        box.OnRightClick = [&rightClicks](TkitoCustomEdit*) { ++rightClicks; };
        box.ButtonClick();
        QCOMPARE(box.text(), QStringLiteral("/tmp/old.fbk"));
        QCOMPARE(rightClicks, 1);
        // A box with no filter set offers all files.
        QCOMPARE(dialogs.filters, (QStringList{"All files (*)"}));
        QVERIFY(box.RightControl());
    }

    void chosenFileBecomesTheText()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("employee.fbk"));
        // Creates an empty file so that the dialog has something real to select. The temporary
        // QFile closes it at the end of the statement, and the folder removes it with itself.
        QFile(file).open(QIODevice::WriteOnly);
        DialogAnswerer dialogs;
        dialogs.choice = file;
        TkitoFilenameEdit box;
        // Names and masks alternate, separated by bars, with semicolons between masks. For the
        // dialog the bracketed part of a name is replaced by the masks, so *.fbk;*.gbk becomes
        // (*.fbk *.gbk), and *.* becomes a plain *.
        box.Filter = QStringLiteral("Backup files (*.fbk)|*.fbk;*.gbk|All files (*.*)|*.*");
        // Counted from 1, so 2 means the second filter, all files.
        box.FilterIndex = 2;
        box.ButtonClick();
        QCOMPARE(dialogs.filters, (QStringList{"Backup files (*.fbk *.gbk)", "All files (*)"}));
        QCOMPARE(dialogs.selectedFilter, QStringLiteral("All files (*)"));
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link.
        QCOMPARE(QFileInfo(box.text()).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
        // The folder of the chosen file is remembered as the starting point for the next time.
        QCOMPARE(QDir(box.InitialDir).canonicalPath(), QDir(folder.path()).canonicalPath());
        QCOMPARE(box.FilterIndex, 2);
    }

    // An empty box opens the browser at the program's own folder, and a chosen folder is written
    // back with a closing slash.
    void folderBoxOpensAtTheProgramFolder()
    {
        QTemporaryDir folder;
        DialogAnswerer dialogs;
        dialogs.choice = folder.path();
        TkitoDirectoryEdit box;
        QVERIFY(box.text().isEmpty());
        int rightClicks = 0;
        box.OnRightClick = [&rightClicks](TkitoCustomEdit*) { ++rightClicks; };
        box.ButtonClick();
        QCOMPARE(QDir(dialogs.startFolder).canonicalPath(), QDir(GetAppDir()).canonicalPath());
        QCOMPARE(box.text(), QDir::cleanPath(folder.path()) + QLatin1Char('/'));
        QCOMPARE(rightClicks, 1);

        // An empty choice makes the same answerer cancel from now on.
        dialogs.choice.clear();
        box.setText(folder.filePath(QStringLiteral("missing")));
        box.ButtonClick(); // a folder that is not there: the browser starts at its root
        QCOMPARE(dialogs.startFolder, QDir::homePath());
        // Cancelling keeps the text even though it names a folder that does not exist.
        QCOMPARE(box.text(), folder.filePath(QStringLiteral("missing")));
        QCOMPARE(rightClicks, 2);
    }
};

// Supplies main(), which creates the application object and runs the test slots. The moc output is
// included after it because a class with Q_OBJECT that is defined in a source file needs its
// generated code in the same unit.
QTEST_MAIN(ListControlsTest)
#include "tst_TkitoListControls.moc"
