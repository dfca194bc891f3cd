// The diagram pane driven as a user drives it: rows dragged onto rows make links, refused
// drops make none, boxes move, check and close through their caption, aliases are edited in
// place, the link dialog sets the join kind; and a picture of three linked boxes.
#include "FakeTables.h"

#include "querybuilder/ui/TdlgLnkProp.h"
#include "querybuilder/ui/TnoxJXWorkArea.h"
#include "support/BoxAnswers.h"
#include "support/WidgetSnapshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QtTest>

using namespace querybuilder;
using namespace querybuilder::testing;

namespace {

// Delivers the event directly, so the target has handled it when this returns. button is the one
// that changed and buttons those still held afterwards: a press passes left for both, a move
// passes none and left, a release left and none.
void sendMouse(QWidget* target, QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(point), target->mapToGlobal(QPointF(point)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The viewport point in the middle of a row's text.
QPoint rowPoint(TnoxJXWorkArea& area, const TnoxJXListItem* row)
{
    // Item rectangles are in canvas coordinates, while events need viewport ones. Stepping in by
    // one row height plus 20 gets past the check column at the row's left edge.
    const QRect rect = row->Box->itemRect(row->Box->indexOf(row));
    return area.canvasToViewport(QPoint(rect.left() + row->Box->rowHeight() + 20, rect.center().y()));
}

// Drags the row's data over the target point and drops it; whether the drop was accepted.
bool dropRow(TnoxJXWorkArea& area, const TnoxJXListItem* row, QPoint target)
{
    // The events hold only a plain pointer to the data, so it has to live until the drop has been
    // handled.
    std::unique_ptr<QMimeData> data(area.rowMimeData(row));
    QDragEnterEvent enter(target, Qt::LinkAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area.viewport(), &enter);
    QDragMoveEvent move(target, Qt::LinkAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area.viewport(), &move);
    // In a real drag a refused move means that no drop follows, so none is sent here. The answer
    // to the enter event is not looked at, since acceptance depends on the row under the point.
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(target), Qt::LinkAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area.viewport(), &drop);
    return drop.isAccepted();
}

} // namespace

// Each test gets a new area with EMPLOYEE and DEPARTMENT in it and no links. Input goes to the
// viewport, as painting and hit testing happen there, so every point taken from a box is first
// turned from canvas into viewport coordinates. Results are then read from the diagram, the boxes
// or the generated FROM text.
class TestWorkArea : public QObject {
    Q_OBJECT

    std::unique_ptr<TnoxJXWorkArea> m_area;
    // Plain pointers to boxes made by the area. They must not be used once their box has been
    // closed, the diagram cleared or m_area reset; init sets them again before the next test.
    TnoxJXTable* m_employee = nullptr;
    TnoxJXTable* m_department = nullptr;

private slots:
    void init()
    {
        m_area = std::make_unique<TnoxJXWorkArea>();
        m_area->resize(760, 360);
        m_area->show();
        // Mouse and focus tests need a window that is really shown. If this check fails, Qt Test
        // skips the test function that would have followed.
        QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
        const auto tables = fakeTables();
        m_employee = m_area->AddTable(model::Identifier(QStringLiteral("EMPLOYEE")), tables.value(QStringLiteral("EMPLOYEE")));
        m_department = m_area->AddTable(model::Identifier(QStringLiteral("DEPARTMENT")), tables.value(QStringLiteral("DEPARTMENT")));
        // A fixed place to the right of EMPLOYEE; movesBoxByCaptionAndKeepsLinksAttached computes
        // its expected position from these numbers.
        m_department->moveTo(330, 60);
        m_area->diagram().recalcLinks(m_department);
    }

    void cleanup() { m_area.reset(); }

    void draggingRowOntoRowMakesLink()
    {
        // The spy records only signals sent after it is made, so it has to stand before the drop.
        QSignalSpy changed(m_area.get(), &TnoxJXWorkArea::diagramChanged);
        TnoxJXListItem* deptNo = m_employee->FindItem(QStringLiteral("DEPT_NO"));
        QVERIFY(dropRow(*m_area, deptNo, rowPoint(*m_area, m_department->FindItem(QStringLiteral("DEPT_NO")))));
        QCOMPARE(m_area->diagram().links().size(), std::size_t(1));
        // How often one drop reports a change is left open; only silence would be wrong.
        QVERIFY(changed.count() >= 1);
        // The box dropped on comes first in FROM and the dragged one is joined to it, although
        // EMPLOYEE was added first. The condition still names the dragged field on the left.
        QCOMPARE(m_area->GetFromText(),
                 QStringLiteral("DEPARTMENT\r\n   INNER JOIN EMPLOYEE ON (EMPLOYEE.DEPT_NO = DEPARTMENT.DEPT_NO)"));
        // The same pair again, a string row onto an integer row, a row onto its own box: refused.
        QVERIFY(!dropRow(*m_area, deptNo, rowPoint(*m_area, m_department->FindItem(QStringLiteral("DEPT_NO")))));
        QVERIFY(!dropRow(*m_area, m_employee->FindItem(QStringLiteral("FIRST_NAME")),
                         rowPoint(*m_area, m_department->FindItem(QStringLiteral("MNGR_NO")))));
        QVERIFY(!dropRow(*m_area, deptNo, rowPoint(*m_area, m_employee->FindItem(QStringLiteral("FIRST_NAME")))));
        QCOMPARE(m_area->diagram().links().size(), std::size_t(1));
    }

    void pressingAFieldRowAndMovingStartsNoDragFromTheCheckColumn()
    {
        const TnoxJXListItem* row = m_employee->FindItem(QStringLiteral("EMP_NO"));
        const QRect rect = m_employee->itemRect(m_employee->indexOf(row));
        // Five pixels from the left edge falls on the check column, which rowPoint steps over.
        const QPoint check = m_area->canvasToViewport(QPoint(rect.left() + 5, rect.center().y()));
        sendMouse(m_area->viewport(), QEvent::MouseButtonPress, check, Qt::LeftButton, Qt::LeftButton);
        // Focus moves with the press already, before the button is released.
        QCOMPARE(m_area->focusedItem(), row);
        sendMouse(m_area->viewport(), QEvent::MouseButtonRelease, check, Qt::LeftButton, Qt::NoButton);
        QVERIFY(row->Checked);
        // The state is 0 with no row checked, 1 with some and 2 with all of them, so a single
        // checked row gives 1.
        QCOMPARE(m_employee->CheckAllState, 1);
    }

    void movesBoxByCaptionAndKeepsLinksAttached()
    {
        m_area->AddLink(m_employee, m_department, m_employee->FindItem(QStringLiteral("EMP_NO")),
                        m_department->FindItem(QStringLiteral("MNGR_NO")));
        const QPoint start = m_area->canvasToViewport(QPoint(m_department->left() + 40, m_department->top() + 8));
        sendMouse(m_area->viewport(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        // The box moves by as much as the pointer: from 330, 60 by 60, 100 to 390, 160.
        sendMouse(m_area->viewport(), QEvent::MouseMove, start + QPoint(60, 100), Qt::NoButton, Qt::LeftButton);
        sendMouse(m_area->viewport(), QEvent::MouseButtonRelease, start + QPoint(60, 100), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(QPoint(m_department->left(), m_department->top()), QPoint(390, 160));
        const TnoxJXLink* link = m_area->diagram().links().front().get();
        // The last point of the link sits on the left edge of the box passed second to AddLink, so
        // it has to follow the box to 390.
        QCOMPARE(link->points().back().x(), m_department->left());
        QCOMPARE(m_area->selectedBox(), m_department);
    }

    void captionButtonsCheckAllAndClose()
    {
        const QRect checkAll = m_employee->checkAllRect();
        const QPoint point = m_area->canvasToViewport(checkAll.center());
        QTest::mouseClick(m_area->viewport(), Qt::LeftButton, {}, point);
        QCOMPARE(m_employee->CheckAllState, 2);
        // With every row checked, the same button clears them all.
        QTest::mouseClick(m_area->viewport(), Qt::LeftButton, {}, point);
        QCOMPARE(m_employee->CheckAllState, 0);

        // The link is there so that closing the box can be seen to take the link with it.
        m_area->AddLink(m_employee, m_department, m_employee->FindItem(QStringLiteral("EMP_NO")),
                        m_department->FindItem(QStringLiteral("MNGR_NO")));
        const QPoint close = m_area->canvasToViewport(m_employee->buttonRect(CaptionButton::Close).center());
        const QPoint unlink = m_area->canvasToViewport(m_employee->buttonRect(CaptionButton::Unlink).center());
        // Pressed on close, released on unlink: nothing happens.
        sendMouse(m_area->viewport(), QEvent::MouseButtonPress, close, Qt::LeftButton, Qt::LeftButton);
        sendMouse(m_area->viewport(), QEvent::MouseButtonRelease, unlink, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(m_area->diagram().boxes().size(), std::size_t(2));
        QCOMPARE(m_area->diagram().links().size(), std::size_t(1));
        // Press and release on the same button carry it out: EMPLOYEE goes along with its link,
        // and m_employee must not be used from here on.
        QTest::mouseClick(m_area->viewport(), Qt::LeftButton, {}, close);
        QCOMPARE(m_area->diagram().boxes().size(), std::size_t(1));
        QVERIFY(m_area->diagram().links().empty());
        QCOMPARE(m_area->GetFromText(), QStringLiteral("DEPARTMENT"));
    }

    void editsAliasInPlace()
    {
        const QPoint caption = m_area->canvasToViewport(m_department->captionTextRect().center());
        QTest::mouseDClick(m_area->viewport(), Qt::LeftButton, {}, caption);
        // The area keeps one editor for aliases, so this pointer stays good for the two later
        // edits.
        QLineEdit* editor = m_area->aliasEditor();
        QVERIFY(editor->isVisible());
        // A table added without a separate alias starts out with its own name as alias.
        QCOMPARE(editor->text(), QStringLiteral("DEPARTMENT"));
        editor->setText(QStringLiteral("D"));
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!editor->isVisible());
        QCOMPARE(m_department->Alias, QStringLiteral("D"));

        // Made before the refused name is entered, so that the text of the message raised by
        // Return is collected in texts.
        testsupport::BoxAnswers answers;
        m_area->startAliasEdit(m_department);
        editor->setText(QStringLiteral("EMPLOYEE"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Checked before first() is called, which must not be used on an empty list.
        QCOMPARE(answers.texts.size(), 1);
        QVERIFY2(answers.texts.first().contains(QStringLiteral("Table with alias EMPLOYEE already exist!")),
                 qPrintable(answers.texts.first()));
        QCOMPARE(m_department->Alias, QStringLiteral("D"));

        // Escape throws the typed text away, so the alias from the first edit stays.
        m_area->startAliasEdit(m_department);
        editor->setText(QStringLiteral("X"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(m_department->Alias, QStringLiteral("D"));
    }

    void linkDialogSetsKindAndOperator()
    {
        TnoxJXLink* link = m_area->AddLink(m_employee, m_department, m_employee->FindItem(QStringLiteral("EMP_NO")),
                                           m_department->FindItem(QStringLiteral("MNGR_NO")));
        // The call returns while the dialog is still open, which lets the test work its controls
        // and then accept or reject it.
        m_area->openLinkDialog(link);
        TdlgLnkProp* dialog = m_area->linkDialog();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Link properties"));
        QCOMPARE(dialog->captionLabel()->text(), QStringLiteral("join tables: EMPLOYEE and DEPARTMENT"));
        QCOMPARE(dialog->leftOuter()->text(), QStringLiteral("Include all from EMPLOYEE"));
        QVERIFY(!dialog->conditions()->isEditable());
        dialog->leftOuter()->setChecked(true);
        dialog->rightOuter()->setChecked(true);
        // The index in the list is what the link stores as OperatorIndex. That it is 3, like the
        // join kind below, is chance; the two values are independent.
        dialog->conditions()->setCurrentIndex(3);
        dialog->accept();
        // Both outer checks together give 3, while the right one alone gives 2, as
        // linkDialogClosesWhenItsLinkGoes shows.
        QCOMPARE(link->Join->JoinKind, 3);
        QCOMPARE(link->OperatorIndex, 3);

        // Opening again fills the checks from the link's join kind. reject must not write the
        // changed check back, so the kind stays 3.
        m_area->openLinkDialog(link);
        QVERIFY(dialog->leftOuter()->isChecked() && dialog->rightOuter()->isChecked());
        dialog->rightOuter()->setChecked(false);
        dialog->reject();
        QCOMPARE(link->Join->JoinKind, 3);
    }

    // The dialog closes when its link goes with a box or the whole diagram; OK then writes
    // nowhere. A box the link does not join leaves it open on its link.
    void linkDialogClosesWhenItsLinkGoes_data()
    {
        QTest::addColumn<QString>("closed");
        QTest::addColumn<bool>("stays");
        QTest::newRow("a box of the link closed") << QStringLiteral("DEPARTMENT") << false;
        QTest::newRow("another box closed") << QStringLiteral("ORDERS") << true;
        QTest::newRow("the diagram cleared") << QString() << false;
    }

    void linkDialogClosesWhenItsLinkGoes()
    {
        QFETCH(QString, closed);
        QFETCH(bool, stays);
        // ORDERS takes no part in the link, so closing it is the case in which the dialog has to
        // stay open.
        QVERIFY(m_area->AddTable(model::Identifier(QStringLiteral("ORDERS")), fakeTables().value(QStringLiteral("ORDERS"))));
        TnoxJXLink* link = m_area->AddLink(m_employee, m_department, m_employee->FindItem(QStringLiteral("EMP_NO")),
                                           m_department->FindItem(QStringLiteral("MNGR_NO")));
        m_area->openLinkDialog(link);
        TdlgLnkProp* dialog = m_area->linkDialog();
        QVERIFY(dialog->isVisible());
        if (closed.isEmpty())
            m_area->Clear();
        else
            m_area->pressCaptionButton(m_area->diagram().FindTable(closed), CaptionButton::Close);
        QCOMPARE(dialog->isVisible(), stays);
        // When the dialog has closed, link points to a removed object; it may only be compared or
        // passed over then, never followed.
        QCOMPARE(dialog->link(), stays ? link : nullptr);
        dialog->rightOuter()->setChecked(true);
        // Accepting after the link has gone must do nothing, and getting past this call is the
        // check for those rows. Only when the link remains is its join kind read: right outer
        // alone gives 2.
        dialog->accept();
        if (stays)
            QCOMPARE(link->Join->JoinKind, 2);
    }

    void keyboardWalksBoxesAndRows()
    {
        m_area->setFocus();
        // Clearing the selection gives Tab a known start, since the boxes added by init may have
        // left one selected.
        m_area->setSelectedBox(nullptr);
        QTest::keyClick(m_area.get(), Qt::Key_Tab);
        QCOMPARE(m_area->selectedBox(), m_employee); // the back-most comes to the front
        // EMPLOYEE has just come to the front, which leaves DEPARTMENT as the back-most box and so
        // the next one chosen.
        QTest::keyClick(m_area.get(), Qt::Key_Tab);
        QCOMPARE(m_area->selectedBox(), m_department);
        // Letters typed one after another build up a search text, and the focus goes to the row in
        // the selected box that begins with it.
        QTest::keyClicks(m_area.get(), QStringLiteral("mn"));
        QCOMPARE(m_area->focusedItem(), m_department->FindItem(QStringLiteral("MNGR_NO")));
        QTest::keyClick(m_area.get(), Qt::Key_Space);
        QVERIFY(m_area->focusedItem()->Checked);
        QTest::keyClick(m_area.get(), Qt::Key_Home);
        QCOMPARE(m_area->focusedItem(), m_department->Items.front().get());
    }

    void editsProcedureArgumentInPlace()
    {
        const auto tables = fakeTables();
        TnoxJXTable* procedure = m_area->AddTable(model::Identifier(QStringLiteral("PROC_ARGS")), tables.value(QStringLiteral("PROC_ARGS")));
        // A name with lower-case letters and a blank is looked up in its quoted form, quotes
        // included.
        TnoxJXListItem* first = procedure->FindItem(QStringLiteral("\"first name\""));
        QVERIFY(first && !first->Checked);
        m_area->startParameterEdit(first);
        QLineEdit* editor = m_area->parameterEditor();
        QVERIFY(editor->isVisible());
        // The value is typed as an SQL literal. It is stored without the quotes, as Ann, and gets
        // them back in the FROM text; setting it also checks the row, and an argument without a
        // value is written as NULL.
        editor->setText(QStringLiteral("'Ann'"));
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(first->Checked);
        QCOMPARE(first->Value, QVariant(QStringLiteral("Ann")));
        QVERIFY2(m_area->GetFromText().startsWith(QStringLiteral("PROC_ARGS('Ann', NULL,")), qPrintable(m_area->GetFromText()));
        QVERIFY(m_area->rowScrollBar()->isVisible()); // ten rows, six visible
    }

    void pictureOfThreeLinkedBoxes()
    {
        const auto tables = fakeTables();
        TnoxJXTable* orders = m_area->AddTable(model::Identifier(QStringLiteral("ORDERS")), tables.value(QStringLiteral("ORDERS")));
        orders->moveTo(560, 200);
        m_area->diagram().recalcLinks(orders);
        m_area->options().showFieldsType = true;
        m_area->AddLink(m_employee, m_department, m_employee->FindItem(QStringLiteral("DEPT_NO")),
                        m_department->FindItem(QStringLiteral("DEPT_NO")));
        m_area->AddLink(m_department, orders, m_department->FindItem(QStringLiteral("MNGR_NO")),
                        orders->FindItem(QStringLiteral("CUST_ID")));
        // The kind is set straight on the join, not through the dialog, so the viewport is asked
        // to repaint before the picture is taken.
        m_area->diagram().joins().front()->JoinKind = 1;
        m_area->setSelectedLink(m_area->diagram().links().back().get());
        m_area->viewport()->update();
        // Only the returned text is checked for not being empty; what the picture shows is not
        // compared with anything.
        QVERIFY(!testsupport::saveWidgetPng(m_area.get(), QStringLiteral("querybuilder-diagram")).isEmpty());
    }
};

// Widgets need a full QApplication, so this test cannot use the main function without a GUI that
// the two parser tests use.
QTEST_MAIN(TestWorkArea)
#include "tst_workarea.moc"
