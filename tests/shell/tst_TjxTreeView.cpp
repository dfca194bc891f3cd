/*
 * Drives a TjxTreeView with simulated mouse and key events and checks which nodeSelect and
 * nodeClick signals come out. Before each test init shows a fresh tree with two top-level nodes,
 * the first one current, and cleanup deletes it. The signal spies are created inside the tests,
 * after that first selection, so they count only what the test's own events cause.
 */
#include "shell/ui/TjxTreeView.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace shell;

class TestTreeView : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rightClickSelectsAnUnselectedNodeOnce();
    void leftClickOnTheTextReportsClickAndSelect();
    void navigationKeysReportTheSelection();
    void f2EditsUnlessReadOnly();

private:
    // The rectangle is in viewport coordinates, which is why the mouse events go to the viewport
    // and not to the tree.
    QPoint centreOf(QTreeWidgetItem* item) const { return m_tree->visualItemRect(item).center(); }

    TjxTreeView* m_tree = nullptr;
    QTreeWidgetItem* m_first = nullptr;
    QTreeWidgetItem* m_second = nullptr;
};

void TestTreeView::init()
{
    m_tree = new TjxTreeView;
    m_tree->setHeaderHidden(true);
    m_first = new QTreeWidgetItem(m_tree, {QStringLiteral("TABLES")});
    m_second = new QTreeWidgetItem(m_tree, {QStringLiteral("VIEWS")});
    // Only the first node can be edited, and it is the current one, which the F2 test relies on.
    m_first->setFlags(m_first->flags() | Qt::ItemIsEditable);
    m_tree->setCurrentItem(m_first);
    m_tree->resize(300, 200);
    m_tree->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tree));
}

void TestTreeView::cleanup()
{
    // The tree owns its items and any open editor, so they go with it.
    delete m_tree;
}

void TestTreeView::rightClickSelectsAnUnselectedNodeOnce()
{
    QSignalSpy selects(m_tree, &TjxTreeView::nodeSelect);
    QTest::mousePress(m_tree->viewport(), Qt::RightButton, {}, centreOf(m_second));
    QCOMPARE(m_tree->currentItem(), m_second);
    QCOMPARE(selects.count(), 1);
    QCOMPARE(selects.at(0).at(0).value<QTreeWidgetItem*>(), m_second);
    // The node is already current now, so a second press must not report it again.
    QTest::mousePress(m_tree->viewport(), Qt::RightButton, {}, centreOf(m_second));
    QCOMPARE(selects.count(), 1);
}

void TestTreeView::leftClickOnTheTextReportsClickAndSelect()
{
    QSignalSpy selects(m_tree, &TjxTreeView::nodeSelect);
    QSignalSpy clicks(m_tree, &TjxTreeView::nodeClick);
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(m_second));
    QCOMPARE(m_tree->currentItem(), m_second);
    QCOMPARE(selects.count(), 1);
    QCOMPARE(clicks.count(), 1);
    // The second argument of nodeClick carries the modifiers held during the click.
    QCOMPARE(clicks.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ControlModifier));

    // With a height of 200 and two rows at the top, y = 190 lies below both nodes, so no click is
    // reported.
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, QPoint(150, 190));
    QCOMPARE(clicks.count(), 1);
}

void TestTreeView::navigationKeysReportTheSelection()
{
    QSignalSpy selects(m_tree, &TjxTreeView::nodeSelect);
    QTest::keyClick(m_tree, Qt::Key_Down);
    QCOMPARE(m_tree->currentItem(), m_second);
    QCOMPARE(selects.count(), 1);
    QCOMPARE(selects.at(0).at(0).value<QTreeWidgetItem*>(), m_second);
    // A letter is no navigation key, and neither caption begins with A, so the tree's search by
    // typing has nothing to move to.
    QTest::keyClick(m_tree, Qt::Key_A);
    QCOMPARE(selects.count(), 1);
}

void TestTreeView::f2EditsUnlessReadOnly()
{
    m_tree->setReadOnly(true);
    // Tried read-only first, while no editor is open; an editor left from an earlier F2 would hide
    // the difference.
    QTest::keyClick(m_tree, Qt::Key_F2);
    QCOMPARE(m_tree->findChild<QLineEdit*>(), nullptr);
    m_tree->setReadOnly(false);
    QTest::keyClick(m_tree, Qt::Key_F2);
    QLineEdit* editor = m_tree->findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("TABLES"));
}

QTEST_MAIN(TestTreeView)
#include "tst_TjxTreeView.moc"
