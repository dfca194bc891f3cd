/*
 * Drives a TSQLMemo the way a user and its form do, with key presses, mouse events and direct
 * calls, then reads the result back through its getters and through Scintilla's markers, styles
 * and indicators. Two ways of counting meet here: the editor's own calls, such as SetErrorLine,
 * WordAtPos and GetCaretY, count lines and columns from 1, while those inherited from
 * QsciScintilla, such as markersAtLine and setCursorPosition, count from 0. Tests that need links
 * or a dialect declare a TIBwmSQLSyn before the memo that is given its address, so the highlighter
 * outlives the editor. One test changes process-wide options and has to put them back.
 */
#include "sql/TIBwmSQLSyn.h"
#include "model/Options.h"
#include "shell/ui/SqlEditorService.h"
#include "shell/ui/ShellWindowServices.h"
#include "sql/ui/EditorOptions.h"
#include "sql/ui/HighlightPalette.h"
#include "sql/ui/SqlLexer.h"
#include "sql/ui/TSQLMemo.h"
#include "support/WidgetSnapshot.h"

#include <QApplication>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTest>

using namespace sql;

namespace {

// markersAtLine returns a mask in which bit n stands for marker n, so marker 3 is tested with 8.
unsigned bit(int marker)
{
    return 1u << marker;
}

// (line, column) pairs of the selection's start and end.
QList<int> selection(const TSQLMemo& memo)
{
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    memo.getSelection(&l1, &c1, &l2, &c2);
    // getSelection counts from 0, so 1 is added to match the tables and the caret getters. Without
    // a selection it reports -1 four times, which turns into zeros here and matches no expected
    // position.
    return {l1 + 1, c1 + 1, l2 + 1, c2 + 1};
}

// Sends the event straight to the viewport and returns after it was handled, so its effect can be
// checked on the next line. The modifiers travel in the event itself; no key is pressed for them.
void sendMouse(QWidget* viewport, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // The constructor takes the button that changed and then the buttons held. A move reports none
    // held, so it counts as hovering and not as dragging a selection.
    QMouseEvent event(type, at, viewport->mapToGlobal(at), button, type == QEvent::MouseMove ? Qt::NoButton : button, modifiers);
    QApplication::sendEvent(viewport, &event);
}

// "select * from customer" in a shown editor whose highlighter links CUSTOMER.
bool showQueryOnCustomer(TSQLMemo& memo)
{
    // The single line of text leaves empty room to its right and below it, which
    // linkOnlyUnderPointerWhileCtrlIsDown uses for its misses.
    memo.resize(500, 200);
    memo.setText(QStringLiteral("select * from customer"));
    memo.show();
    // Callers turn text positions into pixels, which needs a window that is laid out and shown.
    // They end the test when this returns false.
    return QTest::qWaitForWindowExposed(&memo);
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs each as a test. A slot ending
// in _data is not a test: it fills the table for the slot of the same name, which then runs once
// per row. The class has no fields, so each test builds its own editor.
class TstSqlMemo : public QObject {
    Q_OBJECT
private slots:
    void typingClearsErrorLine();
    void lineColorsCombine_data();
    void lineColorsCombine();
    void breakpointAddedTwiceIsOne();
    void blockIndent_data();
    void blockIndent();
    void wordAtPos_data();
    void wordAtPos();
    void selectMemoRange_data();
    void selectMemoRange();
    void findTextSkipsBeforeCaret();
    void ctrlEnterFollowsLinksOnly();
    void ctrlHoverAndClickFollowLink();
    void linkOnlyUnderPointerWhileCtrlIsDown();
    void screenshot();
    void optionsReachTheEditorsOfAWindow();
    void formHandlerChangesSpecialLines();
    void newColoursScanNothing();
};

void TstSqlMemo::typingClearsErrorLine()
{
    TSQLMemo memo;
    memo.setText(QStringLiteral("select 1\nfrom rdb$database\n"));
    memo.SetErrorLine(2, 3);
    QCOMPARE(memo.ErrorLine(), 2);
    QCOMPARE(memo.GetCaretY(), 2);
    QCOMPARE(memo.GetCaretX(), 3);
    // Tests one bit and not the whole mask, because an error line carries a gutter symbol besides
    // its line colour.
    QVERIFY(memo.markersAtLine(1) & bit(TSQLMemo::LineError));
    QTest::keyClicks(&memo, QStringLiteral("x"));
    QCOMPARE(memo.text(1), QStringLiteral("frxom rdb$database\n"));
    QCOMPARE(memo.ErrorLine(), -1);
    // A mask of zero means the gutter symbol went together with the line colour.
    QCOMPARE(memo.markersAtLine(1), 0u);
}

void TstSqlMemo::lineColorsCombine_data()
{
    QTest::addColumn<bool>("error");
    QTest::addColumn<bool>("execution");
    QTest::addColumn<bool>("breakpoint");
    QTest::addColumn<int>("backgroundMarker");
    QTest::newRow("error") << true << false << false << int(TSQLMemo::LineError);
    QTest::newRow("execution over error") << true << true << false << int(TSQLMemo::LineExecution);
    QTest::newRow("breakpoint over execution") << false << true << true << int(TSQLMemo::LineBreakpoint);
    QTest::newRow("all three") << true << true << true << int(TSQLMemo::LineBreakpoint);
}

// Puts up to three states on one line and checks two rules: the line background shows just the
// winning state, while the execution and breakpoint symbols in the gutter add up.
void TstSqlMemo::lineColorsCombine()
{
    QFETCH(bool, error);
    QFETCH(bool, execution);
    QFETCH(bool, breakpoint);
    QFETCH(int, backgroundMarker);
    TSQLMemo memo;
    memo.setText(QStringLiteral("a\nb\nc\n"));
    if (error)
        memo.SetErrorLine(2, 1);
    if (execution)
        memo.SetExecutionLine(2);
    if (breakpoint)
        memo.AddBreakpointLine(2);
    const TSQLMemo::SpecialLineColors colors = memo.lineColors(2);
    QVERIFY(colors.special);
    QCOMPARE(colors.foreground, QColor(Qt::white));
    // The mask drops the gutter symbols, leaving the three competing background markers for the
    // comparison.
    const unsigned backgrounds = memo.markersAtLine(1) & (bit(TSQLMemo::LineError) | bit(TSQLMemo::LineExecution) | bit(TSQLMemo::LineBreakpoint));
    QCOMPARE(backgrounds, bit(backgroundMarker)); // exactly one line colour
    if (breakpoint)
        QCOMPARE(colors.background, QColor(Qt::red));
    // The gutter shows every state the line has.
    QCOMPARE(bool(memo.markersAtLine(1) & bit(TSQLMemo::MarkerExecution)), execution);
    QCOMPARE(bool(memo.markersAtLine(1) & bit(TSQLMemo::MarkerBreakpoint)), breakpoint);
    // White text over the whole line.
    const long linePosition = memo.positionFromLineIndex(1, 0);
    // The indicator that turns the text white is sampled at the first character of the line; 1
    // means it is set there.
    QCOMPARE(memo.SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, TSQLMemo::IndicatorLineText, linePosition), 1L);
    // The lines around the marked one must stay plain, both in the markers and in lineColors.
    QCOMPARE(memo.markersAtLine(0), 0u);
    QVERIFY(!memo.lineColors(1).special);
}

void TstSqlMemo::breakpointAddedTwiceIsOne()
{
    TSQLMemo memo;
    memo.setText(QStringLiteral("a\nb\n"));
    memo.AddBreakpointLine(2);
    memo.AddBreakpointLine(2);
    // The second add must neither list the line again nor undo the first one, as a toggle would.
    QCOMPARE(memo.BreakpointLines(), QList<int>{2});
    memo.RemoveBreakpointLine(2);
    QVERIFY(memo.BreakpointLines().isEmpty());
    // Scintilla stores a marker again each time it is added and deletes one copy at a time. If the
    // second add had reached it, a mark would still be here after the single remove.
    QCOMPARE(memo.markersAtLine(1), 0u);
}

// Each row gives a text, the selection to make, the direction, and the text and selection expected
// afterwards. Positions count from 1, and blockIndent sets the tab width to 4, so one indent step
// is four blanks.
void TstSqlMemo::blockIndent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("select"); // line, column, line, column
    QTest::addColumn<bool>("indent");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QList<int>>("selected");
    QTest::newRow("indent stops before a line selected at column 1")
        << "ab\ncd\nef" << QList<int>{1, 1, 3, 1} << true << "    ab\n    cd\nef" << QList<int>{1, 5, 3, 1};
    // The same kind of selection, but unindenting does include the line it ends on: "ef" loses its
    // four blanks although the end sits at column 1. The start goes from 5 to 1 and the end cannot
    // go lower.
    QTest::newRow("unindent takes the line selected at column 1")
        << "    ab\n    cd\n    ef" << QList<int>{1, 5, 3, 1} << false << "ab\ncd\nef" << QList<int>{1, 1, 3, 1};
    // Both ends lie behind the inserted blanks, so each moves by four, from column 2 to 6.
    QTest::newRow("indent moves both ends")
        << "ab\ncd" << QList<int>{1, 2, 2, 2} << true << "    ab\n    cd" << QList<int>{1, 6, 2, 6};
    QTest::newRow("unindent leaves a tab alone")
        << "\tab\n  cd" << QList<int>{1, 1, 2, 3} << false << "\tab\ncd" << QList<int>{1, 1, 2, 1};
    // Start and end are equal, which blockIndent takes as a caret position. The shortcut must then
    // leave both text and caret alone.
    QTest::newRow("nothing without a selection")
        << "ab" << QList<int>{1, 2, 1, 2} << true << "ab" << QList<int>{1, 2, 1, 2};
}

void TstSqlMemo::blockIndent()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, select);
    QFETCH(bool, indent);
    QFETCH(QString, expected);
    QFETCH(QList<int>, selected);
    TSQLMemo memo;
    // Has to match the four blanks used in the rows.
    memo.setTabWidth(4);
    memo.setText(text);
    // A row with equal ends places the caret instead of making an empty selection. Both branches
    // subtract 1 because these calls count from 0.
    if (select[0] == select[2] && select[1] == select[3])
        memo.setCursorPosition(select[0] - 1, select[1] - 1);
    else
        memo.setSelection(select[0] - 1, select[1] - 1, select[2] - 1, select[3] - 1);
    QTest::keyClick(&memo, indent ? Qt::Key_I : Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(memo.text(), expected);
    // With no selection left the caret stands for both ends, so its position is written twice to
    // fit the four numbers of the row.
    if (memo.hasSelectedText())
        QCOMPARE(selection(memo), selected);
    else
        QCOMPARE((QList<int>{memo.GetCaretY(), memo.GetCaretX(), memo.GetCaretY(), memo.GetCaretX()}), selected);
    // One undo step restores the text.
    memo.undo();
    // In the row without a selection nothing was edited, so this also requires that loading the
    // text cannot itself be undone.
    QCOMPARE(memo.text(), text);
}

// Columns and lines count from 1, and a column names the gap before that character, so "AB CD" has
// columns 1 to 6. An empty result means that no identifier answers there.
void TstSqlMemo::wordAtPos_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("dialect3");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first word") << "x\nAB CD" << false << 1 << 2 << "AB";
    // Column 4 is the gap right before the C, yet the word before the blank answers. One column
    // further, in the next row, it is CD.
    QTest::newRow("after blank answers for previous") << "x\nAB CD" << false << 4 << 2 << "AB";
    QTest::newRow("inside second word") << "x\nAB CD" << false << 5 << 2 << "CD";
    QTest::newRow("end of line") << "x\nAB CD" << false << 6 << 2 << "CD";
    QTest::newRow("keyword never answers") << "select x" << false << 3 << 1 << "";
    // Column 8 is the gap before x, again just behind a blank, but the word before it is a keyword
    // and cannot answer, so x does.
    QTest::newRow("identifier after keyword") << "select x" << false << 8 << 1 << "x";
    // Column 3 lies between the dot and b, and the part left of the dot still answers. Column 4,
    // behind the b, gives the right part.
    QTest::newRow("qualified name, left part") << "a.b" << false << 3 << 1 << "a";
    QTest::newRow("qualified name, right part") << "a.b" << false << 4 << 1 << "b";
    // In dialect 3 double quotes delimit a name, which is returned with its quotes and its inner
    // blank. In dialect 1 they delimit a string, so the next row gets nothing.
    QTest::newRow("quoted name in dialect 3") << "\"My Table\" x" << true << 2 << 1 << "\"My Table\"";
    QTest::newRow("quoted name in dialect 1") << "\"My Table\" x" << false << 2 << 1 << "";
    // Column 4 is the gap before the A. In UTF-8 each é takes two bytes, so a count of bytes would
    // land inside the second é.
    QTest::newRow("columns count characters") << "éé AB" << false << 4 << 1 << "AB";
    QTest::newRow("inside a line comment") << "-- ab" << false << 4 << 1 << "";
    // A line that does not exist gives an empty answer, not an error.
    QTest::newRow("line past the end") << "ab" << false << 1 << 5 << "";
    QTest::newRow("empty line") << "ab\n\ncd" << false << 1 << 2 << "";
}

void TstSqlMemo::wordAtPos()
{
    QFETCH(QString, text);
    QFETCH(bool, dialect3);
    QFETCH(int, column);
    QFETCH(int, line);
    QFETCH(QString, expected);
    // The dialect is set before the memo is built on this highlighter, so the text is read under
    // the right rules from the start.
    TIBwmSQLSyn syn;
    syn.SetDialect3(dialect3);
    TSQLMemo memo(nullptr, &syn);
    memo.setText(text);
    QCOMPARE(memo.WordAtPos(column, line), expected);
    if (line <= memo.lines()) {
        memo.setCursorPosition(line - 1, column - 1);
        QCOMPARE(memo.WordAtCaret(), expected);
    }
}

// Offsets count characters from 1, and eolWidth says how many characters a line end takes in that
// count. It describes the caller's text: the memo itself is filled with single line feeds.
void TstSqlMemo::selectMemoRange_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<int>("eolWidth");
    QTest::addColumn<QList<int>>("expected"); // selection start line, column, end line, column
    // The text is "abc", "déf", "" and "gh": line starts at offsets 1, 6, 11, 13 with CR LF.
    QTest::newRow("start of text, empty") << qint64(1) << qint64(0) << 2 << QList<int>{1, 1, 1, 1};
    QTest::newRow("inside first line") << qint64(2) << qint64(2) << 2 << QList<int>{1, 2, 1, 4};
    // The é counts as one character, so a length of 3 covers "déf" and ends at column 4.
    QTest::newRow("second line, non-ASCII") << qint64(6) << qint64(3) << 2 << QList<int>{2, 1, 2, 4};
    QTest::newRow("across lines") << qint64(3) << qint64(5) << 2 << QList<int>{1, 3, 2, 3};
    QTest::newRow("last line") << qint64(13) << qint64(2) << 2 << QList<int>{4, 1, 4, 3};
    // Offset 12 falls between the CR and the LF of the empty third line and is pulled back to its
    // column 1. The end, far past the text, stops behind the h.
    QTest::newRow("beyond the text") << qint64(12) << qint64(100) << 2 << QList<int>{3, 1, 4, 3};
    // With line ends one character wide the second line starts at offset 5 and not at 6.
    QTest::newRow("line feeds only") << qint64(5) << qint64(3) << 1 << QList<int>{2, 1, 2, 4};
}

void TstSqlMemo::selectMemoRange()
{
    QFETCH(qint64, offset);
    QFETCH(qint64, length);
    QFETCH(int, eolWidth);
    QFETCH(QList<int>, expected);
    TSQLMemo memo;
    memo.setText(QStringLiteral("abc\ndéf\n\ngh"));
    memo.SelectMemoRange(offset, length, eolWidth);
    // A length of 0 moves the caret and must leave nothing selected.
    if (expected[0] == expected[2] && expected[1] == expected[3])
        QVERIFY(!memo.hasSelectedText());
    else
        QCOMPARE(selection(memo), expected);
    // The caret belongs at the end of the range, which is the second pair of the expected numbers.
    QCOMPARE((QList<int>{memo.GetCaretY(), memo.GetCaretX()}), expected.mid(2));
}

// The shell pushes the options into every window; the editors inside take the editor options.
void TstSqlMemo::optionsReachTheEditorsOfAWindow()
{
    // The options and the editor service belong to the whole process, so both are saved first. The
    // guard restores them on every way out, including the early return of a failing check, and
    // keeps later tests unaffected.
    const model::Options saved = model::GlobalOptions();
    shell::SqlEditorService* previous = shell::sqlEditorService();
    const auto restore = qScopeGuard([&] {
        model::GlobalOptions() = saved;
        shell::setSqlEditorService(previous);
    });
    // Comes after the current service was saved; otherwise the guard could not put back what was
    // there before.
    registerEditorOptions();
    model::Options& options = model::GlobalOptions();
    options.EditorTabStops = 7;
    options.EditorAutoIndent = false;
    options.EditorInsertMode = false;
    options.EditorRightMarginVisible = true;
    options.EditorRightMargin = 60;
    options.EditorGutterVisible = false;
    options.EditorShowLineNumbers = true;
    // In BGR order the value has no blue and full green and red. Read as RGB it would be cyan,
    // which the check of the paper colour below would catch.
    options.EditorColors[size_t(model::EditorElement::Default)].background = 0x00FFFF; // yellow, stored as BGR
    options.EditorColors[size_t(model::EditorElement::SelectedText)].background = 0xFF0000; // blue

    QWidget window;
    auto* panel = new QWidget(&window);
    // The editor sits two levels below the window, so the options must reach deeper than direct
    // children. The window owns the panel and the panel owns the memo, so neither is deleted here.
    auto* memo = new TSQLMemo(panel);
    memo->setText(QStringLiteral("select 1 from rdb$database"));
    // Created after the text is set, so it counts just the changes that applying the options would
    // cause.
    QSignalSpy changes(memo, &QsciScintilla::textChanged);
    shell::ApplyOptionsToForm(&window, nullptr);
    QCOMPARE(memo->tabWidth(), 7);
    QVERIFY(!memo->autoIndent());
    // Overtype is the opposite of insert mode, so switching EditorInsertMode off must give 1.
    QCOMPARE(memo->SendScintilla(QsciScintillaBase::SCI_GETOVERTYPE), 1L);
    QCOMPARE(memo->edgeMode(), QsciScintilla::EdgeLine);
    QCOMPARE(memo->edgeColumn(), 60);
    // Margin 1 is the gutter and margin 0 holds the line numbers. Hiding the one must not hide the
    // other.
    QCOMPARE(memo->marginWidth(1), 0);
    QVERIFY(memo->marginLineNumbers(0));
    QVERIFY(memo->marginWidth(0) > 0);
    QCOMPARE(memo->paper(), QColor(Qt::yellow));
    // Applying options must not look like an edit to those who listen for text changes.
    QCOMPARE(changes.count(), 0);

    // A second pass over the same editor shows that settings are also taken back, not merely
    // added.
    options.EditorRightMarginVisible = false;
    options.EditorShowLineNumbers = false;
    shell::ApplyOptionsToForm(&window, nullptr);
    QCOMPARE(memo->edgeMode(), QsciScintilla::EdgeNone);
    QCOMPARE(memo->marginWidth(0), 0);
}

void TstSqlMemo::formHandlerChangesSpecialLines()
{
    TSQLMemo memo;
    memo.setText(QStringLiteral("a\nb\nc\n"));
    memo.AddBreakpointLine(3);
    memo.setOnSpecialLineColors([](int line, TSQLMemo::SpecialLineColors& colors) {
        if (line == 1)
            colors = {true, Qt::black, Qt::yellow};
        if (line == 3)
            colors.special = false; // the form takes the breakpoint colour away
    });
    QVERIFY(memo.lineColors(1).special);
    QCOMPARE(memo.lineColors(1).background, QColor(Qt::yellow));
    QVERIFY(!memo.lineColors(2).special);
    QVERIFY(!memo.lineColors(3).special);
    // The painted marks follow: a background marker on line 1, none on line 3 but the symbol.
    const unsigned customBit = 1u << TSQLMemo::LineCustomFirst;
    QVERIFY(memo.markersAtLine(0) & customBit);
    QCOMPARE(memo.markersAtLine(1), 0u);
    // Tests the background marker by itself, because the breakpoint's gutter symbol stays on the
    // line.
    QVERIFY(!(memo.markersAtLine(2) & (1u << TSQLMemo::LineBreakpoint)));
    memo.setOnSpecialLineColors({});
    QVERIFY(memo.markersAtLine(2) & (1u << TSQLMemo::LineBreakpoint));
    QCOMPARE(memo.markersAtLine(0), 0u);
}

void TstSqlMemo::findTextSkipsBeforeCaret()
{
    TSQLMemo memo;
    memo.setText(QStringLiteral("foo bar foo\nnothing\n"));
    // Index 9 is column 10, inside the second "foo", which covers columns 9 to 11. The search runs
    // forward and does not wrap, so "bar" at column 5 is out of reach.
    memo.setCursorPosition(0, 9);
    QVERIFY(!memo.FindText(QStringLiteral("BAR"), false));
    // A search that fails must leave the caret where it was.
    QCOMPARE(memo.GetCaretX(), 10);
    QVERIFY(memo.FindText(QStringLiteral("FOO"), false) == false); // starts at column 9, not after it
    // From column 2 the first "foo" already starts before the caret, so the second one is the hit
    // and is selected from column 9 to 12.
    memo.setCursorPosition(0, 1);
    QVERIFY(memo.FindText(QStringLiteral("FOO"), false));
    QCOMPARE(selection(memo), (QList<int>{1, 9, 1, 12}));
    memo.setCursorPosition(0, 1);
    // The same caret with case respected: the text has no upper-case FOO, so the flag alone makes
    // the difference.
    QVERIFY(!memo.FindText(QStringLiteral("FOO"), true));
}

void TstSqlMemo::ctrlEnterFollowsLinksOnly()
{
    TIBwmSQLSyn syn;
    // The name is given in upper case and the text has it in lower case, so links must match
    // without regard to case.
    syn.setLinks({QStringLiteral("CUSTOMER")});
    TSQLMemo memo(nullptr, &syn);
    memo.setText(QStringLiteral("select * from customer"));
    QSignalSpy spy(&memo, &TSQLMemo::OnLink);
    // Index 2 is inside the keyword "select", which is no link.
    memo.setCursorPosition(0, 2);
    QTest::keyClick(&memo, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(spy.count(), 0);
    // "customer" covers indexes 14 to 21, so index 16 is inside it.
    memo.setCursorPosition(0, 16);
    QTest::keyClick(&memo, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(spy.count(), 1);
    // The signal carries the word as it is written in the text, not as it was given to setLinks.
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("customer"));
    // Checked after both key presses, so Ctrl+Enter must not break the line even where there is no
    // link to follow.
    QCOMPARE(memo.text(), QStringLiteral("select * from customer")); // no line break typed
}

void TstSqlMemo::ctrlHoverAndClickFollowLink()
{
    TIBwmSQLSyn syn;
    syn.setLinks({QStringLiteral("CUSTOMER")});
    TSQLMemo memo(nullptr, &syn);
    QVERIFY(showQueryOnCustomer(memo));
    QWidget* viewport = memo.viewport();
    // Scintilla gives the pixel of the character's top left corner in viewport coordinates. The 3
    // added to y below moves the point from the line's edge into the text.
    const long position = memo.positionFromLineIndex(0, 16);
    const QPoint overName(int(memo.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, position)),
                          int(memo.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, position)) + 3);
    // The same point without Ctrl comes first and must behave as plain text, so the change below
    // is due to the modifier.
    sendMouse(viewport, QEvent::MouseMove, overName, Qt::NoButton, Qt::NoModifier);
    QVERIFY(memo.CurrentLink().isEmpty());
    QCOMPARE(viewport->cursor().shape(), Qt::IBeamCursor);
    sendMouse(viewport, QEvent::MouseMove, overName, Qt::NoButton, Qt::ControlModifier);
    QCOMPARE(memo.CurrentLink(), QStringLiteral("customer"));
    QCOMPARE(viewport->cursor().shape(), Qt::PointingHandCursor);
    QSignalSpy spy(&memo, &TSQLMemo::OnLink);
    sendMouse(viewport, QEvent::MouseButtonPress, overName, Qt::LeftButton, Qt::ControlModifier);
    sendMouse(viewport, QEvent::MouseButtonRelease, overName, Qt::LeftButton, Qt::ControlModifier);
    // Press and release together make one click and must report the link once, not once per event.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("customer"));
}

void TstSqlMemo::linkOnlyUnderPointerWhileCtrlIsDown()
{
    TIBwmSQLSyn syn;
    syn.setLinks({QStringLiteral("CUSTOMER")});
    TSQLMemo memo(nullptr, &syn);
    QVERIFY(showQueryOnCustomer(memo));
    QWidget* viewport = memo.viewport();
    QSignalSpy spy(&memo, &TSQLMemo::OnLink);
    // Below the text, and past its end on the line: the nearest word is not under the pointer.
    const long end = memo.positionFromLineIndex(0, 22);
    const int lineY = int(memo.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, end)) + 3;
    const int endX = int(memo.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, end));
    // The first point is on the line but 40 pixels past its end. The second is under the text,
    // near the bottom of the viewport.
    for (const QPoint& away : {QPoint(endX + 40, lineY), QPoint(endX / 2, viewport->height() - 10)}) {
        sendMouse(viewport, QEvent::MouseMove, away, Qt::NoButton, Qt::ControlModifier);
        QVERIFY(memo.CurrentLink().isEmpty());
        sendMouse(viewport, QEvent::MouseButtonPress, away, Qt::LeftButton, Qt::ControlModifier);
        sendMouse(viewport, QEvent::MouseButtonRelease, away, Qt::LeftButton, Qt::ControlModifier);
        // Checked after each miss, so a false link is caught at the point that caused it.
        QCOMPARE(spy.count(), 0);
    }
    // A link shown while Ctrl was down (the key then let go in another window) is not followed by
    // a plain click.
    const long position = memo.positionFromLineIndex(0, 16);
    const QPoint overName(int(memo.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, position)), lineY);
    sendMouse(viewport, QEvent::MouseMove, overName, Qt::NoButton, Qt::ControlModifier);
    QCOMPARE(memo.CurrentLink(), QStringLiteral("customer"));
    // The link is already showing, but the modifiers of the click decide. A plain click must not
    // follow it and must also clear it, as the last check requires.
    sendMouse(viewport, QEvent::MouseButtonPress, overName, Qt::LeftButton, Qt::NoModifier);
    sendMouse(viewport, QEvent::MouseButtonRelease, overName, Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(spy.count(), 0);
    QVERIFY(memo.CurrentLink().isEmpty());
}

void TstSqlMemo::screenshot()
{
    TIBwmSQLSyn syn;
    syn.SetDialect3(true);
    // A quoted name is registered with its quotes, the same form in which WordAtPos returns it.
    syn.setLinks({QStringLiteral("CUSTOMER"), QStringLiteral("ORDERS"), QStringLiteral("\"Order Lines\"")});
    TSQLMemo memo(nullptr, &syn);
    SqlLexer* lexer = memo.sqlLexer();
    QVERIFY(lexer);
    // A colour scheme as the options apply it.
    lexer->setAttributes(SqlSynKind::Comment, {QColor(0x00, 0x80, 0x00), Qt::white, false, true});
    lexer->setAttributes(SqlSynKind::ReservedWord, {QColor(0x00, 0x00, 0x80), Qt::white, true});
    lexer->setAttributes(SqlSynKind::String, {QColor(0xA0, 0x00, 0xA0), Qt::white});
    lexer->setAttributes(SqlSynKind::Number, {QColor(0xC0, 0x40, 0x00), Qt::white});
    lexer->setAttributes(SqlSynKind::Link, {Qt::blue, Qt::white, false, false, true});
    memo.resize(720, 330);
    memo.setText(QStringLiteral(
        "/* Orders of one customer,\n"
        "   newest first */\n"
        "select c.NAME, o.ORDER_DATE, sum(l.PRICE * 1.5) as TOTAL\n"
        "from CUSTOMER c\n"
        "  join ORDERS o on o.CUSTOMER_ID = c.ID\n"
        "  join \"Order Lines\" l on l.ORDER_ID = o.ID -- lines; priced\n"
        "where c.CITY = 'O''Hara' and o.STATUS <> :STATUS\n"
        "group by c.NAME, o.ORDER_DATE\n"
        "order by o.ORDER_DATE desc;\n"
        "commit;\n"));
    memo.SetErrorLine(7, 16);
    memo.ShowExecutionLine(5, 3);
    memo.AddBreakpointLine(5);
    memo.AddBreakpointLine(8);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    // Styles are painted as the text is shown: the link style is on CUSTOMER now.
    const long linkPosition = memo.positionFromLineIndex(3, 5);
    // A style number is the SqlSynKind value itself, so the two can be compared directly. Index 5
    // is the first letter after "from ".
    QCOMPARE(memo.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, linkPosition), long(SqlSynKind::Link));
    // What the picture shows: the comment, keywords, the string and the number in their styles,
    // and the marks of the error, execution and breakpoint lines in their margins.
    const auto styleAt = [&memo](int line, int index) {
        return memo.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, memo.positionFromLineIndex(line, index));
    };
    // Indexes count from 0. The second check is in the comment's next line, so the comment must
    // carry over the line end. Further down, index 45 of the "select" line is the 5 of 1.5, and
    // index 47 of the "Order Lines" line is the first letter behind the dashes.
    QCOMPARE(styleAt(0, 3), long(SqlSynKind::Comment));
    QCOMPARE(styleAt(1, 6), long(SqlSynKind::Comment));
    QCOMPARE(styleAt(2, 0), long(SqlSynKind::ReservedWord));
    QCOMPARE(styleAt(6, 15), long(SqlSynKind::String));
    QCOMPARE(styleAt(2, 45), long(SqlSynKind::Number));
    QCOMPARE(styleAt(5, 47), long(SqlSynKind::Comment));
    // Takes lines counted from 1, like the calls that set the marks above.
    const auto marksOn = [&memo](int line) { return unsigned(memo.markersAtLine(line - 1)); };
    QVERIFY(marksOn(7) & (1u << TSQLMemo::MarkerError));
    QVERIFY(marksOn(5) & (1u << TSQLMemo::MarkerExecution));
    QVERIFY(marksOn(5) & (1u << TSQLMemo::MarkerBreakpoint));
    QVERIFY(marksOn(8) & (1u << TSQLMemo::MarkerBreakpoint));
    QCOMPARE(marksOn(1), 0u);
    const QString path = testsupport::saveWidgetPng(&memo, QStringLiteral("sqlmemo"));
    // An empty path is how a failed save is reported.
    QVERIFY2(!path.isEmpty(), "the snapshot could not be saved");
    qInfo("snapshot: %s", qPrintable(path));
}

// New colours for the highlighter change how the styles look: the editor shows them at once and
// styles no line it had not styled, so a long text costs no more than what is shown.
void TstSqlMemo::newColoursScanNothing()
{
    TIBwmSQLSyn syn;
    TSQLMemo memo(nullptr, &syn);
    QByteArray text;
    // Gives a million bytes of text, of which a window 300 pixels high shows a tiny part.
    for (int line = 0; line < 100000; ++line)
        text += "SELECT 1;\n";
    memo.setUtf8Text(text);
    memo.resize(600, 300);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    const long styled = memo.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    // Both bounds matter. At 0 nothing would have been styled yet, and at the full length the last
    // check could not notice extra styling.
    QVERIFY(styled > 0 && styled < memo.length());
    HighlightPalette& palette = HighlightPalette::of(syn);
    // Works on a copy of all the attributes, changes one colour and hands the set back in a single
    // call.
    HighlightPalette::Attributes colours = palette.all();
    colours[size_t(SqlSynKind::ReservedWord)].foreground = QColor(0xC0, 0x00, 0x00);
    palette.setAll(colours);
    QCOMPARE(memo.sqlLexer()->color(int(SqlSynKind::ReservedWord)), QColor(0xC0, 0x00, 0x00));
    // Scintilla keeps colours as BGR, so a red of C0 ends up in the lowest byte.
    QCOMPARE(memo.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, long(SqlSynKind::ReservedWord)), 0x0000C0L);
    // The mark must not move either way: forward would mean that more text was scanned, and back
    // would mean that shown text is to be styled again.
    QCOMPARE(memo.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED), styled);
}

// Creates the QApplication that widgets need before the tests run. The moc output is included
// below because the class is declared in a source file.
QTEST_MAIN(TstSqlMemo)
#include "tst_sqlmemo.moc"
