// The query builder component driven as a user drives it: fields ticked in the diagram, a
// condition made through the row menu, the operator menu and the in-place editor, a sort
// through the sorting page, select rows edited in the grid; SELECT text loaded back shows in
// every page; and a picture of the "Criterions" page.
#include "FakeTables.h"

#include "kito/Error.h"
#include "querybuilder/ui/TdlgLnkProp.h"
#include "querybuilder/ui/TnoxJXOrderPanel.h"
#include "querybuilder/ui/TnoxJXSelectPanel.h"
#include "querybuilder/ui/TnoxJXWherePanel.h"
#include "querybuilder/ui/TnoxJXWorkArea.h"
#include "querybuilder/ui/TnoxQueryBuilder.h"
#include "support/BoxAnswers.h"
#include "support/WidgetSnapshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace querybuilder;
using namespace querybuilder::testing;

namespace {

// Drags the data over the point of the viewport and drops it there; whether the drop was accepted.
bool dropAt(QWidget* viewport, const QMimeData* data, QPoint point, Qt::DropActions actions)
{
    // The three events are built by hand and sent directly, so the whole drag is over when the
    // function returns and no drag of the window system takes part. The data is only borrowed: it
    // must outlive the call, and the caller keeps owning it.
    QDragEnterEvent enter(point, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(point, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    // Only the answer to the move counts. A refused spot returns before a drop event is made,
    // since a real drag would not deliver a drop there either.
    if (!move.isAccepted())
        return false;
    QDropEvent dropped(QPointF(point), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &dropped);
    return dropped.isAccepted();
}

// Clicks the middle of one element of a condition row, with the panel turning the element into a
// viewport point. As the tests use them, the indexes on a condition are 0 the number, 1 the
// function, 2 the left side, 3 the operator, 5 and 6 the operands; on a group, 1 is the kind. A
// failed check returns from this helper only, and the calling test runs on.
void clickElement(TnoxJXWherePanel& panel, const TnoxJXWhereRow* row, int index)
{
    const TnoxJXWherePanel::Element* element = panel.element(row, index);
    QVERIFY(element);
    QTest::mouseClick(panel.viewport(), Qt::LeftButton, {}, panel.viewportPointOf(*element));
}

// Triggers the item of the menu the panel has open.
void choose(TnoxJXWherePanel& panel, const QString& text)
{
    // The menu must already be open from a click made before, because nothing here opens it.
    QMenu* menu = panel.openMenu();
    QVERIFY(menu && menu->isVisible());
    for (QAction* action : menu->actions())
        if (action->text() == text) {
            // A disabled item fails here, at its cause, and not later at some check that misses
            // its effect.
            QVERIFY(action->isEnabled());
            // The menu goes away before the action runs, so the action finds no popup in its way.
            // The action is used after the close, so closing must not destroy it at once.
            // Returning right after the trigger also means the action list isn't read again once
            // the panel has changed.
            menu->close();
            action->trigger();
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no menu item ") + text));
}

// Needs the editor opened by an earlier click. Nothing is cleared first: the keys land at the
// cursor or replace the selection. Return must close the editor whether the text is taken or
// refused, so the helper also serves the tests that type a bad number.
void typeIntoEditor(TnoxJXWherePanel& panel, const QString& text)
{
    QVERIFY(panel.editor()->isVisible());
    QTest::keyClicks(panel.editor(), text);
    QTest::keyClick(panel.editor(), Qt::Key_Return);
    QVERIFY(!panel.editor()->isVisible());
}

// Collects the texts of a row's elements in the order the panel lists them, over all lines that
// belong to the row, and gives an empty list for a row that isn't shown. Function elements are
// included even where the arrow keys skip them, so a condition with one operand gives six texts:
// number, blanks, left side, operator, blanks, operand.
QStringList shownTexts(const TnoxJXWherePanel& panel, const TnoxJXWhereRow* row)
{
    QStringList texts;
    for (const auto& line : panel.lines())
        if (line.row == row)
            for (const auto& element : line.elements)
                texts << element.text;
    return texts;
}

} // namespace

// Qt Test runs init() and cleanup() around every test function and every data row, so each starts
// with a new builder holding just the EMPLOYEE box and nothing carries over. The private slots are
// the tests; a slot ending in _data fills the rows for the slot of the same name. The helpers
// above the slots act through mouse and key events, then read the result from the widgets or the
// model.
class TestQueryBuilder : public QObject {
    Q_OBJECT

    std::unique_ptr<TnoxQueryBuilder> m_builder;
    // Points into the builder's diagram and is not owned here. Clearing the builder or loading
    // text replaces the boxes, so a test that needs a box after a load takes it from the diagram
    // again.
    TnoxJXTable* m_employee = nullptr;

    // Valid only between init() and cleanup(), while the builder exists.
    TnoxJXWherePanel& where() { return *m_builder->wherePanel(); }

    // Clicks the check box of an EMPLOYEE field, which flips it: a second call for the same field
    // unticks it. The row's rectangle is in canvas coordinates, so the point, 5 pixels in from the
    // left edge, is converted to the viewport before the click.
    void tick(const QString& field)
    {
        TnoxJXWorkArea* area = m_builder->workArea();
        const TnoxJXListItem* row = m_employee->FindItem(field);
        const QRect rect = m_employee->itemRect(m_employee->indexOf(row));
        const bool before = row->Checked;
        const QPoint point = area->canvasToViewport(QPoint(rect.left() + 5, rect.center().y()));
        // The press reports the left button as held and the release reports none, as Qt does for a
        // real click. Both are needed for a complete click.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(point), area->viewport()->mapToGlobal(QPointF(point)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(area->viewport(), &event);
        }
        // Checks that the click hit the box, so a moved row layout shows up here and not in a
        // later comparison.
        QCOMPARE(row->Checked, !before);
    }

    // A condition added through the root's row menu; answers it.
    TnoxJXWhereRow* addCondition()
    {
        // Failures in the two helpers don't stop this function, so the member count is taken first
        // and compared afterwards. Only exactly one new member counts as success, and it is the
        // last one; otherwise the caller gets null.
        TnoxJXWhereRow& root = m_builder->model().where().root();
        const std::size_t before = root.Members.size();
        clickElement(where(), &root, 0);
        choose(where(), QStringLiteral("Add condition"));
        return root.Members.size() == before + 1 ? root.Members.back().get() : nullptr;
    }

private slots:
    // The window is shown and waited for because the tests check isVisible() on editors and lists,
    // which stays false under a hidden parent. If a check fails here, Qt Test does not run the
    // test function.
    void init()
    {
        m_builder = std::make_unique<TnoxQueryBuilder>();
        m_builder->setTableFieldsProvider(fakeProvider());
        m_builder->resize(900, 640);
        m_builder->setTabsHeight(260);
        m_builder->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_builder.get()));
        m_employee = m_builder->workArea()->AddTable(model::Identifier(QStringLiteral("EMPLOYEE")), fakeTables().value(QStringLiteral("EMPLOYEE")));
        QVERIFY(m_employee);
    }

    // Runs after a failed test too. The boxes go with the builder, so m_employee dangles from here
    // until the next init() sets it.
    void cleanup() { m_builder.reset(); }

    // Makes one query through three pages and compares it with a fixed text. The fields are ticked
    // first because the sorting page offers the selected fields, and the last part goes back to
    // the diagram to see that the sort follows the tick.
    void editingThePagesWritesTheGoldenText()
    {
        // Connected before the first tick, so that every edit of the test is counted.
        QSignalSpy changed(m_builder.get(), &TnoxQueryBuilder::sqlChanged);
        tick(QStringLiteral("EMP_NO"));
        tick(QStringLiteral("FIRST_NAME"));
        // Two rows for the ticked fields and the empty entry row that ends the grid: 2 + 1 = 3.
        QCOMPARE(m_builder->selectPanel()->grid()->model()->rowCount(), 3);

        TnoxJXWhereRow* row = addCondition();
        QVERIFY(row);
        QCOMPARE(where().activeRow(), row);
        clickElement(where(), row, 2);
        typeIntoEditor(where(), QStringLiteral("EMPLOYEE.EMP_NO"));
        clickElement(where(), row, 3);
        choose(where(), QStringLiteral(">"));
        // The operand moves right while the editor on the left side grows.
        const int operandLeft = where().element(row, 5)->rect.left();
        // Opens the left side again and types without committing, so the layout is measured while
        // the edit is still open.
        clickElement(where(), row, 2);
        QTest::keyClicks(where().editor(), QStringLiteral("EMPLOYEE.EMP_NO + 100000"));
        // The typed text is nine characters longer than the stored one, so 30 pixels is a loose
        // bound that doesn't depend on the exact font.
        QVERIFY(where().element(row, 5)->rect.left() > operandLeft + 30);
        QTest::keyClick(where().editor(), Qt::Key_Escape);
        // Escape drops the typed text, and the operand must return to exactly its old place. The
        // element is looked up again each time, because the layout has changed in between.
        QCOMPARE(where().element(row, 5)->rect.left(), operandLeft);
        clickElement(where(), row, 5);
        typeIntoEditor(where(), QStringLiteral("5"));
        QVERIFY(row->Valid);
        QCOMPARE(shownTexts(where(), row), (QStringList{"1.", "         ", "EMPLOYEE.EMP_NO", ">", "         ", "5"}));

        // The pages are 0 the criterions, 1 the selection, 2 the grouping criterions and 3 the
        // sorting.
        m_builder->pages()->setCurrentIndex(3);
        TnoxJXOrderPanel* order = m_builder->orderPanel();
        QCOMPARE(order->names()->count(), 2);
        // No name is current yet, so there is nothing to add.
        QVERIFY(!order->addButton()->isEnabled());
        order->names()->setCurrentRow(1);
        QCOMPARE(order->names()->currentItem()->text(), QStringLiteral("FIRST_NAME"));
        QTest::mouseClick(order->addButton(), Qt::LeftButton);
        // The caption names the order a click would change to. A new entry is ascending, so it
        // reads "Z..A"; once the click has made it descending it reads "A..Z".
        QCOMPARE(order->orderButton()->text(), QStringLiteral("Z..A"));
        QTest::mouseClick(order->orderButton(), Qt::LeftButton);
        QCOMPARE(order->sorted()->topLevelItem(0)->text(1), QStringLiteral("Descending"));
        QCOMPARE(order->orderButton()->text(), QStringLiteral("A..Z"));
        // A single entry has no neighbour to change places with.
        QVERIFY(!order->upButton()->isEnabled() && !order->downButton()->isEnabled());
        // A sorted field leaves the list of names, so 2 - 1 = 1 remains.
        QCOMPARE(order->names()->count(), 1);

        // The comparison covers the layout too: the blank after WHERE, the three blanks per level
        // of the condition tree, and the parentheses of the root group around those of the
        // condition.
        QCOMPARE(m_builder->GenerateSQL(),
                 lines({"SELECT EMPLOYEE.EMP_NO,", "       EMPLOYEE.FIRST_NAME", "FROM EMPLOYEE", "WHERE ", "   (",
                        "      (EMPLOYEE.EMP_NO > 5)", "   )", "ORDER BY EMPLOYEE.FIRST_NAME DESC"}));
        // Eight edits were made: two ticks, the new condition, its left side, operator and
        // operand, the added sort and its flip. The check is a lower bound, so an edit that
        // signals more than once passes as well.
        QVERIFY(changed.count() >= 6);

        // Unticking the sorted field drops its row and its sort.
        tick(QStringLiteral("FIRST_NAME"));
        QVERIFY(!m_employee->FindItem(QStringLiteral("FIRST_NAME"))->Checked);
        QCOMPARE(order->sorted()->topLevelItemCount(), 0);
        QVERIFY(!m_builder->GenerateSQL().contains(QStringLiteral("ORDER BY")));
    }

    // Changes the condition tree by menu and by keys and follows the active row and element after
    // each step. The steps build on one another: each key acts on the row the step before left
    // active.
    void rowMenuAndKeysShapeTheTree()
    {
        TnoxJXWhereRow& root = m_builder->model().where().root();
        TnoxJXWhereRow* first = addCondition();
        QVERIFY(first);
        // The root cannot be deleted or collapsed.
        clickElement(where(), &root, 0);
        for (QAction* action : where().openMenu()->actions())
            if (action->text() == QLatin1String("Delete condition") || action->text() == QLatin1String("Collapse condition"))
                QVERIFY(!action->isEnabled());
        where().openMenu()->close();

        clickElement(where(), first, 0);
        choose(where(), QStringLiteral("Make compose condition"));
        // The row object itself becomes the group, and its former condition moves into a new
        // member numbered "1.1.". The pointer therefore stays good but now means the group.
        QVERIFY(first->isGroup() && first->Expanded);
        QCOMPARE(first->Members.size(), std::size_t(1));
        QCOMPARE(shownTexts(where(), first->Members.front().get()).front(), QStringLiteral("1.1."));

        // The kind menu of the nested group; then Insert adds a condition to it.
        clickElement(where(), first, 1);
        choose(where(), QStringLiteral("Not all"));
        QCOMPARE(first->Caption, QStringLiteral("Not all"));
        // The group must be active here, because Insert adds to the group that is active.
        QCOMPARE(where().activeRow(), first);
        QTest::keyClick(&where(), Qt::Key_Insert);
        QCOMPARE(first->Members.size(), std::size_t(2));
        // Keys move over the shown elements only: no function elements on this page.
        TnoxJXWhereRow* second = first->Members.back().get();
        QCOMPARE(where().activeRow(), second);
        // A new condition starts on its left side, element 2.
        QCOMPARE(where().activeIndex(), 2);
        QTest::keyClick(&where(), Qt::Key_Right);
        QCOMPARE(where().activeIndex(), 3);
        QTest::keyClick(&where(), Qt::Key_Right);
        // Right goes from the operator, 3, straight to the operand, 5, passing the function
        // element at 4.
        QCOMPARE(where().activeIndex(), 5);
        QTest::keyClick(&where(), Qt::Key_Up);
        QCOMPARE(where().activeRow(), first->Members.front().get());
        // Up keeps the element index when the row above has that element too.
        QCOMPARE(where().activeIndex(), 5);
        QTest::keyClick(&where(), Qt::Key_Up);
        QCOMPARE(where().activeRow(), first);
        // The group has no element 5, so moving up to it lands on its kind, element 1.
        QCOMPARE(where().activeIndex(), 1);

        // The operator menu adjusts the operands: BETWEEN shows two, IS NULL none.
        clickElement(where(), second, 3);
        choose(where(), QStringLiteral("BETWEEN"));
        // The six texts of a plain condition and the second operand.
        QCOMPARE(shownTexts(where(), second).size(), 7);
        clickElement(where(), second, 3);
        choose(where(), QStringLiteral("IS NULL"));
        QCOMPARE(second->Operands.size(), 0);
        // Without operands the texts end at element 4: 6 - 1 = 5.
        QCOMPARE(shownTexts(where(), second).size(), 5);

        // Ctrl+Delete asks; No keeps the group, Yes deletes it with its members.
        testsupport::BoxAnswers boxes;
        // The answers are used in order, one per question: the first Ctrl+Delete gets No, the
        // second Yes.
        boxes.answers = {kito::ModalResult::No, kito::ModalResult::Yes};
        // The click makes the group active but opens its kind menu as well, which has to be closed
        // so that the keys reach the panel.
        clickElement(where(), first, 1);
        where().openMenu()->close();
        QTest::keyClick(&where(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(root.Members.size(), std::size_t(1));
        QTest::keyClick(&where(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(root.Members.size(), std::size_t(0));
        QCOMPARE(boxes.texts.size(), 2);
        QVERIFY(boxes.texts.front().contains(QStringLiteral("Are you sure want to delete current condition(s)?")));
        // The group and its members are gone, so the root becomes active. The pointers to the
        // deleted rows must not be used from here on.
        QCOMPARE(where().activeRow(), &root);
        // A root without members writes no WHERE at all, not an empty pair of parentheses.
        QVERIFY(!m_builder->GenerateSQL().contains(QStringLiteral("WHERE")));
    }

    // The grouping page has its own condition tree and shows the function element, which is how a
    // condition gets an aggregate.
    void havingPageOffersAggregatesOnItsConditions()
    {
        m_builder->pages()->setCurrentIndex(2);
        TnoxJXWherePanel& having = *m_builder->havingPanel();
        TnoxJXWhereRow& root = m_builder->model().having().root();
        clickElement(having, &root, 0);
        choose(having, QStringLiteral("Add condition"));
        TnoxJXWhereRow* row = root.Members.back().get();
        // On this page element 1 takes up room, so the click further down has something to hit.
        QVERIFY(having.element(row, 1)->rect.width() > 0);
        // The criterions page still shows only its root line: a condition added here doesn't
        // appear there.
        QCOMPARE(where().lines().size(), std::size_t(1));
        clickElement(having, row, 1);
        choose(having, QStringLiteral("SUM"));
        QCOMPARE(row->FunctionName, QStringLiteral("SUM"));
        QVERIFY(row->GetConditionText(false).startsWith(QStringLiteral("(SUM(")));
    }

    // A value that doesn't fit the column marks the condition invalid, is reported once and is
    // painted in another colour, yet stays in the clause. The group is made first so that the
    // later picture shows a nested condition next to an invalid one.
    void typeMismatchIsReportedAndPaintedRed()
    {
        testsupport::BoxAnswers boxes;
        TnoxJXWhereRow* nested = addCondition();
        clickElement(where(), nested, 0);
        choose(where(), QStringLiteral("Make compose condition"));
        TnoxJXWhereRow* row = addCondition();
        clickElement(where(), row, 2);
        // The left side comes before the operand, so the value has a column type to be checked
        // against when it is typed. EMP_NO is a SMALLINT, so 1.5 does not fit.
        typeIntoEditor(where(), QStringLiteral("EMPLOYEE.EMP_NO"));
        clickElement(where(), row, 5);
        typeIntoEditor(where(), QStringLiteral("1.5"));
        QVERIFY(!row->Valid);
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(boxes.texts.front().contains(QStringLiteral("Type mismatch in expression")));
        // The condition stays in the text.
        QVERIFY(m_builder->GenerateSQL().contains(QStringLiteral("(EMPLOYEE.EMP_NO = 1.5)")));

        // Its words are painted red, a valid condition's navy.
        clickElement(where(), &m_builder->model().where().root(), 1);
        where().openMenu()->close();
        // The root was made active beforehand, so neither of the two measured rows is painted as
        // the active one.
        const QImage picture = where().viewport()->grab().toImage();
        // Gathers the colours inside the left side of a row, with the alpha byte masked off.
        // Layout rectangles are read as picture pixels directly, which holds while the panel isn't
        // scrolled and one unit is one pixel.
        auto colours = [&](const TnoxJXWhereRow* of) {
            QSet<QRgb> found;
            const QRect rect = where().element(of, 2)->rect;
            // QRect's right() and bottom() are the last pixels inside the rectangle, hence the
            // "<=".
            for (int x = rect.left(); x <= rect.right(); ++x)
                for (int y = rect.top(); y <= rect.bottom(); ++y)
                    found.insert(picture.pixel(x, y) & 0xFFFFFF);
            return found;
        };
        QVERIFY(colours(row).contains(0xFF0000));
        QVERIFY(!colours(nested->Members.front().get()).contains(0xFF0000));
        // The condition in the group has had nothing filled in yet and still counts as valid.
        QVERIFY(colours(nested->Members.front().get()).contains(0x000080));

        // The picture of the page: a nested group holding a condition, an invalid condition.
        TnoxJXWhereRow* inner = nested->Members.front().get();
        clickElement(where(), inner, 2);
        typeIntoEditor(where(), QStringLiteral("EMPLOYEE.FIRST_NAME"));
        clickElement(where(), inner, 3);
        choose(where(), QStringLiteral("LIKE"));
        clickElement(where(), inner, 5);
        typeIntoEditor(where(), QStringLiteral("'A%'"));
        clickElement(where(), nested, 0);
        choose(where(), QStringLiteral("Add condition"));
        TnoxJXWhereRow* between = nested->Members.back().get();
        // BETWEEN is chosen before the values are typed, because element 6, the second operand,
        // exists only after that.
        clickElement(where(), between, 3);
        choose(where(), QStringLiteral("BETWEEN"));
        clickElement(where(), between, 2);
        typeIntoEditor(where(), QStringLiteral("EMPLOYEE.EMP_NO"));
        clickElement(where(), between, 5);
        typeIntoEditor(where(), QStringLiteral("10"));
        clickElement(where(), between, 6);
        typeIntoEditor(where(), QStringLiteral("20"));
        // Still the one report from before: the new values fit their columns, and the invalid row
        // isn't reported again when other rows are edited.
        QCOMPARE(boxes.texts.size(), 1);
        tick(QStringLiteral("EMP_NO"));
        // An empty result would mean that no picture was saved.
        QVERIFY(!testsupport::saveWidgetPng(m_builder.get(), QStringLiteral("querybuilder-criterions")).isEmpty());
    }

    // A number typed as the grid shows it in the locale goes into the clause as its literal:
    // "1.000" under de_DE is 1000, not 1.0 nor a type mismatch.
    void numbersTypedInTheLocalesFormBecomeLiterals_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::newRow("de_DE") << "de_DE" << "1.000";
        // The C locale groups digits with a comma where de_DE uses a point, so both rows type one
        // thousand and expect the same literal.
        QTest::newRow("C") << "C" << "1,000";
    }
    void numbersTypedInTheLocalesFormBecomeLiterals()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        // A default-constructed QLocale takes the default of the moment, so it must be made before
        // setDefault().
        const QLocale saved;
        QLocale::setDefault(QLocale(locale));
        // The guard also restores the locale when a failed check returns early. Otherwise the
        // tests after this one would run under the changed locale.
        const auto restore = qScopeGuard([saved] { QLocale::setDefault(saved); });
        testsupport::BoxAnswers boxes;
        TnoxJXWhereRow* row = addCondition();
        QVERIFY(row);
        clickElement(where(), row, 2);
        typeIntoEditor(where(), QStringLiteral("EMPLOYEE.EMP_NO"));
        clickElement(where(), row, 5);
        typeIntoEditor(where(), typed);
        QVERIFY(row->Valid);
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(u'\n')));
        // The clause has plain digits without a group mark, whichever locale the number was typed
        // in.
        QVERIFY2(m_builder->GenerateSQL().contains(QStringLiteral("(EMPLOYEE.EMP_NO = 1000)")), qPrintable(m_builder->GenerateSQL()));
    }

    // Under de_DE "1.5" is no number as the grid reads numbers, while the server would read it
    // as one and a half: it is refused and the operand keeps what it held. A number the clause
    // holds is edited in the locale's form, so that it reads back as itself.
    void numbersTheLocaleDoesNotReadAreRefused()
    {
        const QLocale saved;
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        const auto restore = qScopeGuard([saved] { QLocale::setDefault(saved); });
        testsupport::BoxAnswers boxes;
        TnoxJXWhereRow* row = addCondition();
        QVERIFY(row);
        clickElement(where(), row, 2);
        typeIntoEditor(where(), QStringLiteral("EMPLOYEE.EMP_NO"));
        clickElement(where(), row, 5);
        // value(0) gives an empty string when there is no operand yet, where indexing would be out
        // of range.
        const QString before = row->Operands.value(0);
        typeIntoEditor(where(), QStringLiteral("1.5"));
        QCOMPARE(boxes.texts.size(), 1);
        // The message shows an example number in the form of the current locale, here with a point
        // for groups and a comma for decimals.
        QVERIFY2(boxes.texts.front().contains(QStringLiteral("\"1.5\" is not a number as they are written here (1.234,5)")),
                 qPrintable(boxes.texts.front()));
        QCOMPARE(row->Operands.value(0), before);
        // The refused text must not reach the clause either, not only the stored operand.
        QVERIFY2(!m_builder->GenerateSQL().contains(QStringLiteral("1.5")), qPrintable(m_builder->GenerateSQL()));
        clickElement(where(), row, 5);
        typeIntoEditor(where(), QStringLiteral("1.000"));
        QCOMPARE(row->Operands.value(0), QStringLiteral("1000"));
        clickElement(where(), row, 5);
        // The editor opens with the number in the locale's form but without group marks, so 1000
        // and not 1.000.
        QCOMPARE(where().editor()->toPlainText(), QStringLiteral("1000"));
        where().editor()->selectAll();
        typeIntoEditor(where(), QStringLiteral("-2,5"));
        // The decimal comma becomes the point that SQL uses.
        QCOMPARE(row->Operands.value(0), QStringLiteral("-2.5"));
        clickElement(where(), row, 5);
        // Opening turns the stored -2.5 back into -2,5. Shown as "-2.5" it would be refused on the
        // next Return, even though the user had changed nothing.
        QCOMPARE(where().editor()->toPlainText(), QStringLiteral("-2,5"));
        QTest::keyClick(where().editor(), Qt::Key_Return);
        QCOMPARE(row->Operands.value(0), QStringLiteral("-2.5"));
        // The first box is the refusal checked above. How many follow is left open, but each may
        // only be about the type.
        for (const QString& text : boxes.texts.mid(1))
            QVERIFY2(text.contains(QStringLiteral("Type mismatch")), qPrintable(text)); // decimals for a SMALLINT
    }

    // The pick-list opens over the in-place editor. While it is open, a click on a page tab closes
    // it and does nothing else; the same click at the end, with list and editor both closed,
    // changes the page.
    void pickListInsertsAFieldAndHoldsThePageOnce()
    {
        TnoxJXWhereRow* row = addCondition();
        clickElement(where(), row, 5);
        // With Shift, Return opens the pick-list and does not commit the editor.
        QTest::keyClick(where().editor(), Qt::Key_Return, Qt::ShiftModifier);
        QTreeWidget* pick = where().pickList();
        QVERIFY(pick->isVisible());
        // One top item for each box of the diagram, with the box's fields as its children.
        QCOMPARE(pick->topLevelItemCount(), 1);
        QTreeWidgetItem* box = pick->topLevelItem(0);
        QCOMPARE(box->text(0), QStringLiteral("EMPLOYEE"));
        QCOMPARE(box->child(0)->text(0), QStringLiteral("DEPT_NO")); // sorted by text
        pick->setCurrentItem(box->child(0));

        // A click on another page only closes the pick-list.
        QTabBar* tabs = m_builder->pages()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        // The page hasn't changed and the editor stays open, so the edit goes on where it was.
        QCOMPARE(m_builder->pages()->currentIndex(), 0);
        QVERIFY(!pick->isVisible());
        QVERIFY(where().editor()->isVisible());
        QTest::keyClick(where().editor(), Qt::Key_Return, Qt::ShiftModifier);
        // The item is taken from the list again after reopening, so the test doesn't depend on the
        // old items still being there.
        pick->setCurrentItem(pick->topLevelItem(0)->child(0));
        QTest::keyClick(pick, Qt::Key_Return);
        QVERIFY(!pick->isVisible());
        // The choice has only reached the editor so far, with the name of the box in front. The
        // next Return is what writes it to the condition.
        QCOMPARE(where().editor()->toPlainText(), QStringLiteral("EMPLOYEE.DEPT_NO"));
        QTest::keyClick(where().editor(), Qt::Key_Return);
        QCOMPARE(row->Operands.front(), QStringLiteral("EMPLOYEE.DEPT_NO"));

        // Escape leaves the stored text.
        clickElement(where(), row, 5);
        QTest::keyClicks(where().editor(), QStringLiteral("other"));
        QTest::keyClick(where().editor(), Qt::Key_Escape);
        QCOMPARE(row->Operands.front(), QStringLiteral("EMPLOYEE.DEPT_NO"));
        // The same click as before, now with nothing open to close, so it does change the page.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(m_builder->pages()->currentIndex(), 1);
    }

    void fieldDroppedFromTheDiagramFillsAnOperand()
    {
        TnoxJXWhereRow* row = addCondition();
        const TnoxJXListItem* field = m_employee->FindItem(QStringLiteral("DEPT_NO"));
        // The test keeps the data and uses it for both drops, as no drag object takes it over.
        std::unique_ptr<QMimeData> data(m_builder->workArea()->rowMimeData(field));
        auto drop = [&](int index) {
            const QPoint point = where().viewportPointOf(*where().element(row, index));
            return dropAt(where().viewport(), data.get(), point, Qt::CopyAction | Qt::LinkAction);
        };
        // Refused at the move already, so the condition is unchanged before the accepted drop.
        QVERIFY(!drop(3)); // not on the operator
        QVERIFY(drop(2));
        // The diagram row arrives as a full field text, with its box name in front.
        QCOMPARE(row->FieldText, QStringLiteral("EMPLOYEE.DEPT_NO"));
        QCOMPARE(where().activeIndex(), 2);
        QVERIFY(row->Valid);
    }

    // Edits each column of the selection grid through the editor that Return opens, and checks the
    // effect on the model, the ticks in the diagram and the SQL text. Column 0 is the output name,
    // 1 the aggregate and 2 the expression.
    void selectGridEditsGoToTheModel()
    {
        tick(QStringLiteral("EMP_NO"));
        m_builder->pages()->setCurrentIndex(1);
        TnoxJXSelectGrid* grid = m_builder->selectPanel()->grid();
        QAbstractItemModel* model = grid->model();
        // Compared letter by letter with the caption the grid shows.
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Agregate"));

        // An output name typed with blanks.
        grid->setCurrentIndex(model->index(0, 0));
        QTest::keyClick(grid, Qt::Key_Return);
        // The editor is created only once Return has opened the cell, so it can't be looked up
        // earlier.
        auto* line = grid->findChild<QLineEdit*>();
        QVERIFY(line && line->isVisible());
        line->setText(QStringLiteral("EMP KEY"));
        QTest::keyClick(line, Qt::Key_Return);
        // The blank becomes an underscore, which makes the name a plain identifier. The check
        // waits, because the editor's commit may arrive through the event loop.
        QTRY_COMPARE(model->index(0, 0).data().toString(), QStringLiteral("EMP_KEY"));

        // An expression chosen on the entry row adds a row and ticks its field.
        grid->setCurrentIndex(model->index(1, 2));
        QTest::keyClick(grid, Qt::Key_Return);
        auto* combo = grid->findChild<QComboBox*>();
        QVERIFY(combo && combo->isVisible());
        combo->setCurrentText(QStringLiteral("EMPLOYEE.DEPT_NO"));
        QTest::keyClick(combo, Qt::Key_Return);
        // Filling in the entry row makes it a real row and a new entry row follows: 2 + 1 = 3.
        QTRY_COMPARE(model->rowCount(), 3);
        QVERIFY(m_employee->FindItem(QStringLiteral("DEPT_NO"))->Checked);
        // A row made from a field takes the field's name as its output name.
        QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("DEPT_NO"));

        // An aggregate on the first row unticks its field and groups by the other.
        grid->setCurrentIndex(model->index(0, 1));
        QTest::keyClick(grid, Qt::Key_Return);
        combo = nullptr;
        // The closed editor of the expression cell may still be a child of the grid until it is
        // deleted, so the visible combo box is the one wanted.
        for (QComboBox* found : grid->findChildren<QComboBox*>())
            if (found->isVisible())
                combo = found;
        QVERIFY(combo);
        combo->setCurrentText(QStringLiteral("COUNT"));
        QTest::keyClick(combo, Qt::Key_Return);
        QTRY_VERIFY(!m_employee->FindItem(QStringLiteral("EMP_NO"))->Checked);
        // The typed name gives an AS, while DEPT_NO has none because its name is the field's own.
        // The field without an aggregate is the one that goes into GROUP BY.
        QCOMPARE(m_builder->GenerateSQL(),
                 lines({"SELECT COUNT( EMPLOYEE.EMP_NO ) AS EMP_KEY,", "       EMPLOYEE.DEPT_NO", "FROM EMPLOYEE",
                        "GROUP BY EMPLOYEE.DEPT_NO"}));

        // Ctrl+Delete asks; the entry row cannot go.
        testsupport::BoxAnswers boxes;
        boxes.answers = {kito::ModalResult::Yes, kito::ModalResult::Yes};
        grid->setCurrentIndex(model->index(1, 0));
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        // One field row and the entry row remain, which makes index 1 the entry row for the next
        // attempt.
        QCOMPARE(model->rowCount(), 2);
        QVERIFY(!m_employee->FindItem(QStringLiteral("DEPT_NO"))->Checked);
        grid->setCurrentIndex(model->index(1, 0));
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(model->rowCount(), 2);
        // Two questions and the refusal: the entry row is asked about as well before it is
        // refused.
        QCOMPARE(boxes.texts.size(), 3);
        QVERIFY(boxes.texts.back().contains(QStringLiteral("Could not delete last row!")));

        // DISTINCT.
        m_builder->selectPanel()->distinctBox()->setChecked(true);
        QVERIFY(m_builder->GenerateSQL().startsWith(QStringLiteral("SELECT DISTINCT COUNT(")));
    }

    void fieldDroppedOnTheGridMakesARow()
    {
        m_builder->pages()->setCurrentIndex(1);
        TnoxJXSelectGrid* grid = m_builder->selectPanel()->grid();
        const TnoxJXListItem* field = m_employee->FindItem(QStringLiteral("FIRST_NAME"));
        std::unique_ptr<QMimeData> data(m_builder->workArea()->rowMimeData(field));
        // The grid has no field yet, so row 0 is the entry row, and the drop on it works like
        // filling it in.
        QVERIFY(dropAt(grid->viewport(), data.get(), grid->visualRect(grid->model()->index(0, 2)).center(), Qt::CopyAction));
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->model()->index(0, 2).data().toString(), QStringLiteral("EMPLOYEE.FIRST_NAME"));
        // The tick in the diagram follows, although the field came in through the grid.
        QVERIFY(field->Checked);
    }

    void selectRowsDraggedOntoRowsMove()
    {
        tick(QStringLiteral("EMP_NO"));
        tick(QStringLiteral("FIRST_NAME"));
        m_builder->pages()->setCurrentIndex(1);
        TnoxJXSelectGrid* grid = m_builder->selectPanel()->grid();
        // Drags one grid row onto another. The data lives only for the one drop, which is finished
        // when dropAt() returns.
        auto dropRow = [&](int from, int to) {
            std::unique_ptr<QMimeData> data(grid->rowMimeData(from));
            return dropAt(grid->viewport(), data.get(), grid->visualRect(grid->model()->index(to, 1)).center(), Qt::MoveAction);
        };
        // Rows 0 and 1 are the ticked fields and row 2 is the entry row.
        QVERIFY(!dropRow(0, 2)); // not onto the entry row
        // A row dropped on itself is refused too, as nothing would move.
        QVERIFY(!dropRow(0, 0));
        // The second row takes the place of the first, and the SQL lists the fields in the new
        // order.
        QVERIFY(dropRow(1, 0));
        QCOMPARE(grid->model()->index(0, 2).data().toString(), QStringLiteral("EMPLOYEE.FIRST_NAME"));
        QVERIFY(m_builder->GenerateSQL().startsWith(QStringLiteral("SELECT EMPLOYEE.FIRST_NAME,")));
    }

    // Loads one text that touches every page and checks each in turn, then loads over it: the same
    // text, a smaller one, and one that is refused.
    void loadedTextShowsInEveryPage()
    {
        const QString text = lines({"SELECT DISTINCT EMPLOYEE.EMP_NO AS NUM,", "                EMPLOYEE.FIRST_NAME",
                                    "FROM EMPLOYEE", "WHERE EMPLOYEE.EMP_NO IN (1, 2) AND NOT (EMPLOYEE.DEPT_NO = 'X')",
                                    "ORDER BY 1 DESC"});
        m_builder->LoadSQL(text);
        // The load has built its own boxes, so the box is taken from the diagram and m_employee is
        // not used.
        const TnoxJXTable* box = m_builder->workArea()->diagram().boxes().front().get();
        QVERIFY(box->FindItem(QStringLiteral("EMP_NO"))->Checked);
        QVERIFY(box->FindItem(QStringLiteral("FIRST_NAME"))->Checked);
        // DEPT_NO occurs only in the WHERE clause, and that alone doesn't tick it.
        QVERIFY(!box->FindItem(QStringLiteral("DEPT_NO"))->Checked);

        QVERIFY(m_builder->selectPanel()->distinctBox()->isChecked());
        // Kept across the later loads and read again at the end, so a load has to refill this
        // model and not replace it.
        const QAbstractItemModel* grid = m_builder->selectPanel()->grid()->model();
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->index(0, 0).data().toString(), QStringLiteral("NUM"));
        QCOMPARE(grid->index(0, 2).data().toString(), QStringLiteral("EMPLOYEE.EMP_NO"));

        const TnoxJXWhereRow& root = m_builder->model().where().root();
        QCOMPARE(root.Members.size(), std::size_t(2));
        // Skips the number and the function element. The whole IN list is one operand, "1, 2".
        QCOMPARE(shownTexts(where(), root.Members.front().get()).mid(2),
                 (QStringList{"EMPLOYEE.EMP_NO", "IN", "         ", "1, 2"}));
        // NOT around a parenthesis comes back as a group of the kind "None", numbered as the
        // second member of the root.
        QCOMPARE(shownTexts(where(), root.Members.back().get()).mid(0, 2), (QStringList{"2.", "None"}));

        TnoxJXOrderPanel* order = m_builder->orderPanel();
        QCOMPARE(order->sorted()->topLevelItemCount(), 1);
        // ORDER BY 1 is resolved to the first selected item and shown under its output name.
        QCOMPARE(order->sorted()->topLevelItem(0)->text(0), QStringLiteral("NUM"));
        QCOMPARE(order->sorted()->topLevelItem(0)->text(1), QStringLiteral("Descending"));
        // Pictures of the loaded Selection and Sorting pages for review.
        m_builder->pages()->setCurrentIndex(1);
        QVERIFY(!testsupport::saveWidgetPng(m_builder.get(), QStringLiteral("querybuilder-selection")).isEmpty());
        m_builder->pages()->setCurrentIndex(3);
        QVERIFY(!testsupport::saveWidgetPng(m_builder.get(), QStringLiteral("querybuilder-sorting")).isEmpty());

        // Loading the current text keeps the page state; loading without DISTINCT clears it.
        const QString generated = m_builder->GenerateSQL();
        m_builder->LoadSQL(generated);
        // Text the builder has written itself must come back unchanged when loaded.
        QCOMPARE(m_builder->GenerateSQL(), generated);
        m_builder->LoadSQL(QStringLiteral("SELECT EMPLOYEE.EMP_NO FROM EMPLOYEE"));
        QVERIFY(!m_builder->selectPanel()->distinctBox()->isChecked());
        QCOMPARE(m_builder->model().where().root().Members.size(), std::size_t(0));
        // Only the root line is left, so the old conditions are gone from the page as well as from
        // the model.
        QCOMPARE(where().lines().size(), std::size_t(1));
        QCOMPARE(order->sorted()->topLevelItemCount(), 0);

        // A text that is not a SELECT changes nothing.
        QVERIFY_THROWS_EXCEPTION(kito::Error, m_builder->LoadSQL(QStringLiteral("DELETE FROM EMPLOYEE")));
        // One field and the entry row, just as the last good load left them.
        QCOMPARE(grid->rowCount(), 2);
    }

    // Text loaded over a sorted query: the rows current on the Sorting page before it may name
    // sort entries the new text no longer has, and the page shows the new sort all the same.
    void sortingPageFollowsLoadedText_data()
    {
        QTest::addColumn<QString>("before");
        // The index of the sort entry made current before the second text is loaded.
        QTest::addColumn<int>("currentSorted");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("text without ORDER BY")
            << QStringLiteral("SELECT EMP_NO, FIRST_NAME FROM EMPLOYEE ORDER BY FIRST_NAME") << 0
            << QStringLiteral("SELECT FIRST_NAME FROM EMPLOYEE") << QStringList{"FIRST_NAME"} << QStringList();
        // Entry 1 is current, but the new text has a single entry, 0, so the old index points past
        // the end. The remaining field also changes its direction, which shows that the list is
        // filled anew.
        QTest::newRow("text sorting fewer fields")
            << QStringLiteral("SELECT EMP_NO, DEPT_NO, FIRST_NAME FROM EMPLOYEE ORDER BY DEPT_NO, FIRST_NAME") << 1
            << QStringLiteral("SELECT EMP_NO, FIRST_NAME FROM EMPLOYEE ORDER BY FIRST_NAME DESC")
            << QStringList{"EMP_NO"} << QStringList{"FIRST_NAME Descending"};
    }

    void sortingPageFollowsLoadedText()
    {
        QFETCH(QString, before);
        QFETCH(int, currentSorted);
        QFETCH(QString, after);
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        m_builder->LoadSQL(before);
        m_builder->pages()->setCurrentIndex(3);
        TnoxJXOrderPanel* order = m_builder->orderPanel();
        order->sorted()->setCurrentItem(order->sorted()->topLevelItem(currentSorted));
        order->names()->setCurrentRow(0);
        // Makes sure that both lists really have a current row, as otherwise the load would have
        // nothing stale to deal with.
        QVERIFY(order->removeButton()->isEnabled() && order->addButton()->isEnabled());

        m_builder->LoadSQL(after);
        QStringList shownNames;
        for (int row = 0; row < order->names()->count(); ++row)
            shownNames << order->names()->item(row)->text();
        QCOMPARE(shownNames, names);
        QStringList shownSorted;
        // Field and direction are joined by a blank, matching the form of the expected rows, such
        // as "FIRST_NAME Descending".
        for (int row = 0; row < order->sorted()->topLevelItemCount(); ++row)
            shownSorted << order->sorted()->topLevelItem(row)->text(0) + u' ' + order->sorted()->topLevelItem(row)->text(1);
        QCOMPARE(shownSorted, sorted);
        // The sorted row that was current is gone: nothing there to remove, flip or move.
        QVERIFY(!order->removeButton()->isEnabled() && !order->orderButton()->isEnabled());
        QVERIFY(!order->upButton()->isEnabled() && !order->downButton()->isEnabled());
        // With no entry current the caption goes back to "A..Z".
        QCOMPARE(order->orderButton()->text(), QStringLiteral("A..Z"));
        // The page goes on working on the new text.
        QVERIFY(order->addButton()->isEnabled());
        // No name is selected by the test after the load, so the load itself has to leave one
        // current for the button to work.
        QTest::mouseClick(order->addButton(), Qt::LeftButton);
        QCOMPARE(order->sorted()->topLevelItemCount(), sorted.size() + 1);
        QVERIFY2(m_builder->GenerateSQL().contains(QStringLiteral("ORDER BY ")), qPrintable(m_builder->GenerateSQL()));
    }

    // What the diagram pane was editing belongs to the old diagram: clearing the builder or
    // loading text closes it, and nothing is left pointing into the boxes and links that went.
    void reloadClosesWhatEditedTheOldDiagram_data()
    {
        QTest::addColumn<QString>("editing");
        QTest::addColumn<bool>("clear");
        // Four states, each followed by a clear; with the load row added below that makes five
        // runs.
        for (const char* editing : {"alias", "argument", "link dialog", "selected link"})
            QTest::newRow(qPrintable(QStringLiteral("%1, cleared").arg(QLatin1String(editing))))
                << QString::fromLatin1(editing) << true;
        QTest::newRow("link dialog, text loaded") << QStringLiteral("link dialog") << false;
    }

    // Puts the diagram into one editing state, replaces its contents and checks that editors,
    // dialog and selections have let go. Each run checks all of them, not only the one it opened.
    void reloadClosesWhatEditedTheOldDiagram()
    {
        QFETCH(QString, editing);
        QFETCH(bool, clear);
        TnoxJXWorkArea* area = m_builder->workArea();
        const auto tables = fakeTables();
        TnoxJXTable* department = area->AddTable(model::Identifier(QStringLiteral("DEPARTMENT")), tables.value(QStringLiteral("DEPARTMENT")));
        TnoxJXTable* procedure = area->AddTable(model::Identifier(QStringLiteral("PROC_ARGS")), tables.value(QStringLiteral("PROC_ARGS")));
        // The link gives the dialog and the selection cases something to hold on to.
        TnoxJXLink* link = area->AddLink(m_employee, department, m_employee->FindItem(QStringLiteral("DEPT_NO")),
                                         department->FindItem(QStringLiteral("DEPT_NO")));
        QVERIFY(department && procedure && link);
        if (editing == QLatin1String("alias"))
            area->startAliasEdit(department);
        else if (editing == QLatin1String("argument"))
            area->startParameterEdit(procedure->FindItem(QStringLiteral("\"first name\"")));
        else if (editing == QLatin1String("link dialog"))
            area->openLinkDialog(link);
        else
            area->setSelectedLink(link);

        // From here on the department, procedure and link pointers refer to the old diagram and
        // must not be used.
        if (clear)
            m_builder->ClearAll();
        else
            QVERIFY(m_builder->LoadSQL(QStringLiteral("SELECT EMPLOYEE.EMP_NO FROM EMPLOYEE")));
        QVERIFY(!area->aliasEditor()->isVisible());
        QVERIFY(!area->parameterEditor()->isVisible());
        QVERIFY(!area->linkDialog()->isVisible());
        // Hiding the dialog isn't enough: it lives on for later use, so its link has to be empty
        // as well.
        QVERIFY(!area->linkDialog()->link());
        QVERIFY(!area->selectedLink());
        QVERIFY(!area->selectedBox());
        // The builder goes on with what it now holds.
        TnoxJXTable* box = area->AddTable(model::Identifier(QStringLiteral("CUSTOMERS")), tables.value(QStringLiteral("CUSTOMERS")));
        QVERIFY(box);
        // The alias editor was closed by the reload and has to work for a box that was added
        // afterwards.
        area->startAliasEdit(box);
        area->aliasEditor()->setText(QStringLiteral("C"));
        QTest::keyClick(area->aliasEditor(), Qt::Key_Return);
        QCOMPARE(box->Alias, QStringLiteral("C"));
    }

    void renamingABoxRenamesEveryPage()
    {
        tick(QStringLiteral("EMP_NO"));
        TnoxJXWhereRow* row = addCondition();
        clickElement(where(), row, 2);
        typeIntoEditor(where(), QStringLiteral("EMPLOYEE.EMP_NO"));
        // Created after the set-up, so only the renaming can be counted.
        QSignalSpy changed(m_builder.get(), &TnoxQueryBuilder::sqlChanged);
        // The alias is set on the diagram directly and not through its editor. The other pages
        // must therefore follow the diagram's own change.
        m_builder->workArea()->diagram().setAlias(m_employee, QStringLiteral("E"));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(m_builder->selectPanel()->grid()->model()->index(0, 2).data().toString(), QStringLiteral("E.EMP_NO"));
        QCOMPARE(where().element(row, 2)->text, QStringLiteral("E.EMP_NO"));
        // The table is now written with its alias. The operand was never filled in, so the clause
        // has blanks in its place.
        QCOMPARE(m_builder->GenerateSQL(),
                 lines({"SELECT E.EMP_NO", "FROM EMPLOYEE E", "WHERE ", "   (", "      (E.EMP_NO =          )", "   )"}));
    }

    void activeRowTakesTheOptionsColour()
    {
        TnoxJXWhereRow* row = addCondition();
        clickElement(where(), row, 2);
        // Closes the editor while the row stays active, so the row's colour can be seen.
        QTest::keyClick(where().editor(), Qt::Key_Escape);
        ConditionOptions options;
        options.activeRowColor = QColor(0xFF, 0xFF, 0x00);
        options.buttonStyle = ButtonStyle::ThreeDLook;
        m_builder->setConditionOptions(options);
        // The options given to the builder reach the grouping page too.
        QCOMPARE(m_builder->havingPanel()->options().activeRowColor, options.activeRowColor);
        const int y = where().viewportPointOf(*where().element(row, 2)).y();
        // Reads one pixel at the height of the row, 20 pixels in from the right edge and away from
        // its words. The alpha byte is masked off for the comparison.
        auto background = [&] { return where().viewport()->grab().toImage().pixel(where().viewport()->width() - 20, y) & 0xFFFFFF; };
        QCOMPARE(background(), 0xFFFF00u);
        // The colour stays set and only the switch changes, so the second picture shows that the
        // switch alone decides.
        options.selectRow = false;
        m_builder->setConditionOptions(options);
        QVERIFY(background() != 0xFFFF00u);
    }

    void tabsHeightBelowTheMinimumIsIgnored()
    {
        // The current height is remembered because a value that is too small, here 100, must leave
        // it as it is and not be raised to the minimum.
        const int before = m_builder->tabsHeight();
        m_builder->setTabsHeight(100);
        QCOMPARE(m_builder->tabsHeight(), before);
        m_builder->setTabsHeight(300);
        QCOMPARE(m_builder->tabsHeight(), 300);
        QCOMPARE(m_builder->pages()->objectName(), QStringLiteral("PageCtrl"));
        QCOMPARE(m_builder->pages()->tabText(2), QStringLiteral("Grouping criterions"));
    }
};

// Makes the application object that the widgets need and runs the slots. The test class is
// declared in a source file, so its moc output has to be included below.
QTEST_MAIN(TestQueryBuilder)
#include "tst_querybuilder.moc"
