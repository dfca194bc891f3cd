// The SQL edit frame with its code-insight list and parameter hint: focus stays in the editor,
// hints come from a real database's routines, and the frame's commands, status, bookmarks,
// drops, files and printing behave as users expect.
#include "model/MemoryPasswordStore.h"
#include "model/Options.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/ExplorerService.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/ui/ExplorerAssistantPane.h"
#include "shell/ui/ExplorerForm.h"
#include "model/TjxDatabase.h"
#include "shell/CommandRegistry.h"
#include "shell/ui/TjxChildForm.h"
#include "sql/SharedHighlighter.h"
#include "shell/Globals.h"
#include "shell/ui/TDBDependForm.h"
#include "shell/ui/TDoItForm.h"
#include "sql/ui/CodeInsightWindows.h"
#include "sql/ui/EditorOptionsDialog.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TInsightListF.h"
#include "sql/ui/TSQLMemo.h"
#include "sql/ui/TjxTipWindow.h"

#include "support/BoxAnswers.h"
#include "support/FileSizeLimit.h"
#include "support/ProtectedFile.h"
#include "support/StubExplorerService.h"
#include "support/TempDatabase.h"
#include "support/WidgetSnapshot.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QFileDialog>
#include <QListView>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QMenu>
#include <QMessageBox>
#include <QAbstractButton>
#include <QTimer>
#include <QMimeData>
#include <QAbstractProxyModel>
#include <QPrintPreviewDialog>
#include <QTreeView>
#include <QTreeWidget>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace sql;

namespace {

// Builds the script for the temporary database that the hint and explorer tests share. Its
// routines differ in what a hint must cope with: several parameters, none, quoted and lower-case
// names, nameless external arguments, and a list too long for one row. The expected texts in the
// tests repeat these definitions, so a change here must be followed there.
QString procedureScript()
{
    // Forty parameters, joined by a comma from the second on: the list opens with
    // A_RATHER_LONG_PARAMETER_NAME_1 and ends with A_RATHER_LONG_PARAMETER_NAME_40.
    // longParameterListWraps counts on the forty entries and on their being far too wide for a
    // single row.
    QString longProcedure = QStringLiteral("CREATE PROCEDURE P_LONG (");
    for (int i = 1; i <= 40; ++i)
        longProcedure += QStringLiteral("%1A_RATHER_LONG_PARAMETER_NAME_%2 VARCHAR(100)").arg(i > 1 ? ", " : "").arg(i);
    longProcedure += QStringLiteral(") AS BEGIN END^\n");
    // The routine bodies contain semicolons, as in "RETURN 1;", so the terminator is switched to ^
    // until the last routine is closed and only then set back. The long procedure also ends in ^
    // and therefore has to stand between the two SET TERM lines.
    return QStringLiteral("SET TERM ^ ;\n"
                          "CREATE PROCEDURE P (A INTEGER, B VARCHAR(20), C DATE) RETURNS (X INTEGER) AS BEGIN END^\n"
                          "CREATE PROCEDURE \"My \"\"Proc\"\"\" (\"low\" SMALLINT) AS BEGIN END^\n"
                          "CREATE FUNCTION F_NONE RETURNS INTEGER AS BEGIN RETURN 1; END^\n"
                          "CREATE FUNCTION F_PSQL (AMOUNT NUMERIC(9,2), \"when\" DATE) RETURNS INTEGER AS BEGIN RETURN 1; END^\n")
           + longProcedure
           + QStringLiteral("SET TERM ; ^\n"
                            "CREATE TABLE CUSTOMER (ID INTEGER NOT NULL, \"Name\" VARCHAR(20), CITY VARCHAR(20));\n"
                            "CREATE TABLE \"Order Lines\" (ID INTEGER);\n"
                            "DECLARE EXTERNAL FUNCTION UDF_ONE INTEGER RETURNS INTEGER BY VALUE "
                            "ENTRY_POINT 'udf_one' MODULE_NAME 'udf_lib';\n");
}

// The viewport point of a line and column (from 1) of the editor.
QPoint pointOf(TSQLMemo& memo, int line, int column)
{
    // QScintilla counts lines and columns from 0, the tests from 1. The column may be one past the
    // last character, which gives the point just behind the text. The extra 1 and 2 pixels move
    // the point off the edge of the character cell, so that turning it back into a position does
    // not land in the neighbouring line or column.
    const long position = memo.positionFromLineIndex(line - 1, column - 1);
    return {int(memo.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, position)) + 1,
            int(memo.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, position)) + 2};
}

void caretToEnd(TSQLMemo& memo)
{
    const int last = memo.lines() - 1;
    memo.setCursorPosition(last, int(memo.text(last).size()));
}

// The explorer as the frame finds it: the one window the explorer service names.
class ExplorerWindowService final : public testsupport::StubExplorerService {
public:
    // The window is only pointed to, not owned. It has to live as long as the service is
    // registered, so a test declares the window before the service.
    explicit ExplorerWindowService(QObject* window) : m_window(window) {}
    QObject* explorerWindow() override { return m_window; }

private:
    QObject* m_window;
};

} // namespace

// A window of a database object (a table), as the to-do command needs one.
class TableWindow final : public shell::TDBDependForm {
public:
    int GetWindowKind() const override { return 1; }
    int GetPluginObjectKind() const override { return 1; }
    bool Compile() override { return true; }
    bool SaveDescription() override { return true; }
    void Print() override {}
    void LoadDescription() override {}
};

// Each test gets a new window and frame from init and loses them in cleanup, while the database is
// opened by the first test that asks for it and then kept for the rest. The insight list and the
// parameter hint belong to the program and not to the window, so cleanup has to reset them or one
// test's list would show up in the next.
class TstEditFrame : public QObject {
    Q_OBJECT
private:
    // Declared before the database object on purpose: members are destroyed in reverse order, so
    // the database object goes first and the file it was opened on goes after it.
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<model::TjxDatabase> m_database;
    std::unique_ptr<QMainWindow> m_window;
    // Owned by m_window as its central widget. It is deleted with the window in cleanup and is
    // valid only between init and cleanup.
    TEditFrame* m_frame = nullptr;

    // Opens the shared test database on the first call and returns the same connected object on
    // later ones. Tests that never call it need no database at all, and no test may change its
    // tables or routines, as the others read the same ones.
    model::TjxDatabase& database()
    {
        if (!m_database) {
            m_file = std::make_unique<testsupport::TempDatabase>(procedureScript());
            // QVERIFY only leaves the function it stands in, and this one has to return a
            // reference. A script that failed would leave nothing to return, so the whole run
            // stops here with the reason.
            if (!m_file->isValid())
                qFatal("%s", qPrintable(m_file->errorText()));
            m_database = std::make_unique<model::TjxDatabase>();
            m_database->settings().connectionString = m_file->path();
            m_database->settings().alias = QStringLiteral("hint test");
            m_database->settings().userName = QStringLiteral("SYSDBA");
            m_database->setPassword(QStringLiteral("masterkey"));
            m_database->Connect({});
        }
        return *m_database;
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listClickKeepsTheFocusInTheEditor();
    void childWindowMoveCarriesTheList();
    void parameterHint_data();
    void parameterHint();
    void hintFollowsTheCaret();
    void longParameterListWraps();
    void hintWaitsWhileTheListShows();
    void plainHintUnderTheLine();
    void caseActions_data();
    void caseActions();
    void frameKeysBeforeEditorKeys();
    void modifiedMarkWrittenOnce();
    void caretStatus();
    void readOnlyFrame_data();
    void readOnlyFrame();
    void bookmarksToggleAndJump();
    void dropsFromAnotherEditorAndSnippets();
    void dropsFromTheExplorer();
    void commandsWithoutProviderSayNotAvailable();
    void windowKeysBeforeEditorKeys();
    void propertiesAndToDoHaveTheirCommands();
    void filesAreUtf8AndFailedSavesSaySo();
    void saveToFileThroughALinkAndDotsWritesTheFileTheSystemNames();
    void aSmallSaveTheDiskRefusesKeepsTheOldFile();
    void aTypedNameWithDoubleQuotesIsTheFileSaved_data();
    void aTypedNameWithDoubleQuotesIsTheFileSaved();
    void printToPdfAndPreview();
    void printToPdfLeavesWhatMustStay_data();
    void printToPdfLeavesWhatMustStay();
    void look();
};

void TstEditFrame::initTestCase()
{
    // Must come before the first test, because the tests and cleanup use the list through
    // InsightListF() and do not create it themselves.
    CodeInsightWindows::createInsightList();
}

void TstEditFrame::init()
{
    // The order matters: the frame is put into the window, the window is shown and becomes active,
    // and only then does the editor take the focus. In a window that is not active,
    // QApplication::focusWidget() would not name the editor and the focus checks would fail for no
    // reason of the frame's.
    m_window = std::make_unique<QMainWindow>();
    m_frame = new TEditFrame(m_window.get());
    m_window->setCentralWidget(m_frame);
    m_window->resize(640, 400);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_frame->EditM->setFocus();
}

void TstEditFrame::cleanup()
{
    // The list and the hint are put away while the editor they were shown over still exists; the
    // window with its frame goes last. Clearing the items keeps the next test's row numbers
    // independent of this one.
    InsightListF()->hide();
    InsightListF()->ClearItems();
    HideParamHint();
    m_window.reset();
}

void TstEditFrame::listClickKeepsTheFocusInTheEditor()
{
    TInsightListF& list = *InsightListF();
    // The window flag is what keeps a click on the list from taking the focus. The rest of the
    // test checks the effect with a real mouse click.
    QVERIFY(list.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    // The mixed case is deliberate. "customer" is the second row by order of adding and by an
    // order that ignores case (COUNTRY, customer, ORDERS), but would be the last one if capitals
    // were sorted before small letters.
    for (const QString& name : {QStringLiteral("ORDERS"), QStringLiteral("customer"), QStringLiteral("COUNTRY")})
        list.AddItem(name, model::ObjectKind::Table, {}, {});
    list.Editor = m_frame->EditM;
    list.selectFirst();
    list.move(m_window->geometry().bottomLeft());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Showing another top-level window can move the focus for a moment, and the window system
    // reports this later, so the comparison is repeated until it holds or times out.
    QTRY_COMPARE(QApplication::focusWidget(), m_frame->EditM);
    QListView& box = list.ListBox();
    // visualRect answers in coordinates of the list's viewport, so the click must go to the
    // viewport and not to the list widget itself.
    const QRect second = box.visualRect(list.model().index(1));
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(list.selectedRows(), QList<int>{1});
    QCOMPARE(list.model().itemName(1), QStringLiteral("customer"));
    QCOMPARE(QApplication::focusWidget(), m_frame->EditM);
    QVERIFY(m_frame->EditM->hasFocus());
}

void TstEditFrame::childWindowMoveCarriesTheList()
{
    registerCodeInsight();
    auto* child = new shell::TjxChildForm();
    child->setGeometry(100, 100, 300, 200);
    child->show();
    QVERIFY(QTest::qWaitForWindowExposed(child));
    TInsightListF& list = *InsightListF();
    list.move(200, 300);
    list.show();
    // The expected place is the list's own position plus the distance the child window moved, here
    // 15 and 25. The list keeps its offset to the window and is not placed anew.
    const QPoint before = list.pos();
    child->move(child->pos() + QPoint(15, 25));
    // The move event may arrive after move() has returned, hence the waiting comparison.
    QTRY_COMPARE(list.pos(), before + QPoint(15, 25));
    // A hidden list is not carried along: after the second move it is still at the first offset of
    // (15, 25) and not at (25, 35).
    list.hide();
    child->move(child->pos() + QPoint(10, 10));
    QCOMPARE(list.pos(), before + QPoint(15, 25));
    // Closing a child window hides the code insight.
    list.show();
    child->close();
    QVERIFY(!list.isVisible());
}

void TstEditFrame::parameterHint_data()
{
    // An empty "entries" means that no hint may appear, and "bold" is then not looked at.
    // Otherwise "entries" is the whole hint text and "bold" the number of the current parameter,
    // counted from 1.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("entries");
    QTest::addColumn<int>("bold");
    // The comma inside 'a,b' belongs to a string and does not separate arguments. Two separating
    // commas remain, so the caret is in the third argument.
    QTest::newRow("procedure, third in bold") << "EXECUTE PROCEDURE P(1, 'a,b', "
                                              << "A : Integer; B : Varchar(20); C : Date" << 3;
    // A parenthesis alone does not make a call: the word before it here is IN, which names no
    // routine.
    QTest::newRow("IN list") << "SELECT * FROM RDB$DATABASE WHERE 1 IN (1, 2" << "" << 0;
    // The declaration of an external function gives its arguments no names, so the hint makes one
    // up from the position, Param_1.
    QTest::newRow("external function") << "SELECT UDF_ONE(" << "Param_1 : INTEGER" << 1;
    // A routine without parameters still gets a hint. The message counts as the one entry, so the
    // index is 1.
    QTest::newRow("function without arguments") << "SELECT F_NONE(" << "** No parameters expected **" << 1;
    // The name is typed in small letters and found as F_PSQL, as unquoted names ignore case. The
    // parameter "when" was created in quotes and keeps them in the hint.
    QTest::newRow("PSQL function names its arguments")
        << "select f_psql(1, " << "AMOUNT : Numeric(9,2); \"when\" : Date" << 2;
    // The doubled quotes inside the name stand for one quote each, so the routine looked up is My
    // "Proc". The blank before the parenthesis does not break the call.
    QTest::newRow("quoted dialect-3 name") << "execute procedure \"My \"\"Proc\"\"\" (" << "\"low\" : Smallint" << 1;
    QTest::newRow("no call") << "select 1 from rdb$database" << "" << 0;
}

void TstEditFrame::parameterHint()
{
    QFETCH(QString, text);
    QFETCH(QString, entries);
    QFETCH(int, bold);
    // The same database goes to the frame and to ShowParamHint. The caret has to be at the end
    // first, because the hint is worked out from the text to the left of it.
    m_frame->SetDatabase(&database());
    m_frame->SetText(text);
    caretToEnd(*m_frame->EditM);
    ShowParamHint(m_frame->EditM, &database());
    TjxTipWindow& hint = ParamHintWindow();
    // shown() is the hint's own account and isVisible() that of the widget; both are compared so
    // that the two cannot drift apart unnoticed.
    QCOMPARE(hint.shown(), !entries.isEmpty());
    QCOMPARE(hint.isVisible(), !entries.isEmpty());
    if (entries.isEmpty())
        return;
    // Joined with nothing between them, because the entries already carry their "; " separators.
    QCOMPARE(hint.entries().join(QString()), entries);
    QCOMPARE(hint.parameterIndex(), bold);
    // The hint floats over the editor, so it must let mouse events through and must not be
    // activated when shown. Otherwise typing would stop reaching the editor as soon as a hint came
    // up.
    QVERIFY(hint.windowFlags() & Qt::WindowTransparentForInput);
    QVERIFY(hint.testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(QApplication::focusWidget(), m_frame->EditM);
    // Under the caret line.
    const QPoint caret = m_frame->EditM->viewport()->mapToGlobal(m_frame->EditM->GetCaretPixelPos());
    QVERIFY(hint.geometry().top() > caret.y());
}

// Calls ShowParamHint again after each edit and checks which argument is current and where the
// hint stands. The text grows from "P(1" (first argument) over "P(1, " (second) to a next line
// with 'x', (third).
void TstEditFrame::hintFollowsTheCaret()
{
    m_frame->SetDatabase(&database());
    m_frame->SetText(QStringLiteral("EXECUTE PROCEDURE P(1"));
    caretToEnd(*m_frame->EditM);
    TjxTipWindow& hint = ParamHintWindow();
    ShowParamHint(m_frame->EditM, &database());
    QCOMPARE(hint.parameterIndex(), 1);
    const QPoint first = hint.pos();
    m_frame->EditM->insert(QStringLiteral(", "));
    // Inserting text does not by itself put the caret behind it, and the argument number depends
    // on the caret, so the caret is moved before the hint is asked for again.
    caretToEnd(*m_frame->EditM);
    ShowParamHint(m_frame->EditM, &database());
    QCOMPARE(hint.parameterIndex(), 2);
    // Within one line the hint stays where it was although the caret went two columns on; it would
    // otherwise jump with every key. Only a caret on another line moves it, as the check after the
    // line break shows.
    QCOMPARE(hint.pos(), first);
    m_frame->EditM->append(QStringLiteral("\n'x',"));
    caretToEnd(*m_frame->EditM);
    ShowParamHint(m_frame->EditM, &database());
    QCOMPARE(hint.parameterIndex(), 3);
    QVERIFY(hint.pos().y() > first.y());
    // Escape in the editor hides it, and the key goes no further.
    QTest::keyClick(m_frame->EditM, Qt::Key_Escape);
    QVERIFY(!hint.shown());
    QVERIFY(!hint.isVisible());
}

void TstEditFrame::longParameterListWraps()
{
    m_frame->SetDatabase(&database());
    m_frame->SetText(QStringLiteral("execute procedure p_long("));
    caretToEnd(*m_frame->EditM);
    ShowParamHint(m_frame->EditM, &database());
    TjxTipWindow& hint = ParamHintWindow();
    QVERIFY(hint.shown());
    QCOMPARE(hint.entries().size(), 40);
    QVERIFY(hint.rowCount() > 1);
    const int screenWidth = m_frame->EditM->screen()->geometry().width();
    // The rows are broken at two thirds of the screen width, and 8 pixels are allowed on top for
    // the hint's edges. On a screen 1200 pixels wide the limit is 808.
    QVERIFY(hint.width() <= screenWidth * 2 / 3 + 8);
    const int lineHeight = QFontMetrics(hint.font()).height();
    // The height follows exactly from the number of rows: with a line height of 15 and four rows
    // it has to be 4 * 15 + 7 = 67. A change to the hint's margins changes the 7 here as well.
    QCOMPARE(hint.height(), lineHeight * hint.rowCount() + 7);
    // entryRows holds the row of each entry, counted from 1. The first entry must be in the first
    // row and the last one in the last, so no empty row is counted.
    QCOMPARE(hint.entryRows().first(), 1);
    QCOMPARE(hint.entryRows().last(), hint.rowCount());
}

void TstEditFrame::hintWaitsWhileTheListShows()
{
    m_frame->SetDatabase(&database());
    m_frame->SetText(QStringLiteral("EXECUTE PROCEDURE P("));
    caretToEnd(*m_frame->EditM);
    // The list is showing before the hint is asked for. The call on the line would otherwise give
    // a hint, as the first row of parameterHint shows with the same procedure.
    InsightListF()->show();
    ShowParamHint(m_frame->EditM, &database());
    QVERIFY(!ParamHintWindow().shown());
}

void TstEditFrame::plainHintUnderTheLine()
{
    m_frame->SetText(QStringLiteral("line one\nline two\nline three"));
    TjxTipWindow& hint = ParamHintWindow();
    // A point inside the second line. The hint is expected below that line and not at the point
    // itself.
    const QPoint word = pointOf(*m_frame->EditM, 2, 3);
    hint.ShowHintAt(QStringLiteral("AMOUNT = 12.50"), word.x(), word.y(), m_frame->EditM);
    QVERIFY(hint.shown());
    QCOMPARE(hint.mode(), TjxTipWindow::Mode::Plain);
    const QRect first = hint.geometry();
    const int lineHeight = int(m_frame->EditM->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0L));
    // The text is not scrolled, so the second line ends 2 * lineHeight below the top of the
    // viewport: with lines of 16 pixels the hint starts at 32, mapped to the screen.
    QCOMPARE(first.top(), m_frame->EditM->viewport()->mapToGlobal(QPoint(0, 2 * lineHeight)).y());
    QVERIFY(first.width() > QFontMetrics(hint.font()).horizontalAdvance(QStringLiteral("AMOUNT = 12.50")));
    // The same text again leaves it where it is; after hiding, it shows again.
    hint.ShowHintAt(QStringLiteral("AMOUNT = 12.50"), word.x() + 3, word.y(), m_frame->EditM);
    QCOMPARE(hint.geometry(), first);
    // Hiding must also forget the remembered text. If it did not, the next call with the same text
    // would be taken for a repeat and show nothing.
    hint.HideParamHint();
    hint.ShowHintAt(QStringLiteral("AMOUNT = 12.50"), word.x(), word.y(), m_frame->EditM);
    QVERIFY(hint.shown());
    // Text of nothing but blanks counts as no text and takes down the hint that is showing.
    hint.ShowHintAt(QStringLiteral("   "), word.x(), word.y(), m_frame->EditM);
    QVERIFY(!hint.shown());
    QVERIFY(!hint.isVisible());
}

void TstEditFrame::caseActions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("result");
    QTest::newRow("upper") << "aCaseUpper" << "ABC DEF";
    QTest::newRow("lower") << "acCaseLower" << "abc def";
    // Toggling works on each letter by itself: "abC def" becomes "ABc DEF", with the one capital
    // turned small.
    QTest::newRow("toggle") << "acCaseToggle" << "ABc DEF";
    QTest::newRow("initial capital") << "acCaseToggle2" << "Abc Def";
}

void TstEditFrame::caseActions()
{
    QFETCH(QString, action);
    QFETCH(QString, result);
    m_frame->SetText(QStringLiteral("x abC def y"));
    QAction* command = m_frame->action(action);
    // Called by hand to bring the actions up to date without waiting for the frame to do so. After
    // the selection is made there is no such call, so the action must be enabled by the change of
    // selection alone.
    m_frame->updateActions();
    QVERIFY(!command->isEnabled());
    // Columns 2 to 9 of "x abC def y" are "abC def". The x and y outside show that only the
    // selection is changed.
    m_frame->EditM->setSelection(0, 2, 0, 9);
    QVERIFY(command->isEnabled());
    command->trigger();
    QCOMPARE(m_frame->GetText(), QStringLiteral("x ") + result + QStringLiteral(" y"));
    // The replaced text stays selected, so a second case command can follow at once. The single
    // undo below must bring the old text back, which means the replacement is one undo step.
    QCOMPARE(m_frame->EditM->selectedText(), result);
    m_frame->EditM->undo();
    QCOMPARE(m_frame->GetText(), QStringLiteral("x abC def y"));
}

void TstEditFrame::frameKeysBeforeEditorKeys()
{
    // Ctrl+L is the editor's own line cut until the frame takes it for Load from File.
    m_frame->SetText(QStringLiteral("select 1\nfrom rdb$database"));
    m_frame->EditM->setFocus();
    // If the key reached the editor, the first line would be cut, so the unchanged text is the
    // proof that the frame took it. The dialog must not block either, or keyClick would not return
    // while it is open.
    QTest::keyClick(m_frame->EditM, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(m_frame->GetText(), QStringLiteral("select 1\nfrom rdb$database"));
    auto* dialog = m_frame->findChild<QFileDialog*>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Open SQL File"));
    dialog->reject();
    // Alt+Up: initial capitals of the selection.
    m_frame->EditM->setFocus();
    m_frame->EditM->setSelection(0, 0, 0, 6);
    QTest::keyClick(m_frame->EditM, Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(m_frame->EditM->selectedText(), QStringLiteral("Select"));
}

void TstEditFrame::modifiedMarkWrittenOnce()
{
    QStringList writes;
    // The writer stands in for a status bar and records only what goes to panel 1, so texts for
    // other panels cannot disturb the count.
    m_frame->setStatusWriter([&](int panel, const QString& text) {
        if (panel == 1)
            writes << text;
    });
    m_frame->SetModified(true);
    QVERIFY(writes.isEmpty()); // the mark is not shown by default
    // Back to unmodified before the mark is switched on, so that the following SetModified(true)
    // is a real change and writes.
    m_frame->SetModified(false);
    m_frame->ShowModifiedInStatus = true;
    m_frame->SetModified(true);
    // The second call changes nothing and must not write again. Clearing the state afterwards
    // writes one empty text, which removes the mark.
    m_frame->SetModified(true);
    QCOMPARE(writes, QStringList(QStringLiteral("Modified")));
    m_frame->SetModified(false);
    QCOMPARE(writes, QStringList({QStringLiteral("Modified"), QString()}));
    QVERIFY(!m_frame->Modified());
}

void TstEditFrame::caretStatus()
{
    m_frame->setStatusBar(m_window->statusBar());
    m_frame->SetText(QStringLiteral("select 1\nfrom rdb$database"));
    m_frame->EditM->setCursorPosition(1, 4);
    auto* panel = m_window->statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanel0"));
    QVERIFY(panel);
    // The editor reports caret moves once it has updated its view.
    QTRY_COMPARE(panel->text(), QStringLiteral("    2:    5"));
    QCOMPARE(m_frame->GetCaretPos(), QPoint(5, 2));
}

void TstEditFrame::readOnlyFrame_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("editable") << false;
    QTest::newRow("read-only") << true;
}

void TstEditFrame::readOnlyFrame()
{
    QFETCH(bool, readOnly);
    // The source of the drop is a second editor with its text selected, because a drop from an
    // editor also depends on that editor's selection.
    TSQLMemo other;
    other.setText(QStringLiteral("NAME"));
    other.selectAll();
    m_frame->SetText(QStringLiteral("select "));
    m_frame->SetReadOnly(readOnly);
    m_frame->EditM->setFocus();
    m_frame->updateActions();
    QVERIFY(!m_frame->canAcceptDrop(nullptr, &other)); // no data, no drop
    QMimeData data;
    data.setText(QStringLiteral("NAME"));
    QCOMPARE(m_frame->canAcceptDrop(&data, &other), !readOnly);
    // "select " has seven characters, so column 8 is the place behind them. In the editable row
    // this drop really inserts the text.
    QCOMPARE(m_frame->dropAt(&data, &other, pointOf(*m_frame->EditM, 1, 8), {}), !readOnly);
    for (const QString& name : {QStringLiteral("aCut"), QStringLiteral("aPaste"), QStringLiteral("aLoadFromFile")})
        QCOMPARE(m_frame->action(name)->isVisible(), !readOnly);
    // Disabled in both rows, as no command for it is registered here; being editable is not
    // enough.
    QVERIFY(!m_frame->action(QStringLiteral("aInsertTemplate"))->isEnabled());
    // Taken after the drop, which has already changed the text of the editable frame. Only the two
    // typed letters may then make a difference.
    const QString before = m_frame->GetText();
    QTest::keyClicks(m_frame->EditM, QStringLiteral("xy"));
    QCOMPARE(m_frame->GetText() == before, readOnly);
}

void TstEditFrame::bookmarksToggleAndJump()
{
    m_frame->SetText(QStringLiteral("one\ntwo\nthree\nfour\nfive"));
    m_frame->EditM->setCursorPosition(2, 3);
    m_frame->ToggleBookmark(3);
    QVERIFY(m_frame->IsBookmarkSet(3));
    m_frame->EditM->setCursorPosition(0, 0);
    m_frame->EditM->insertAt(QStringLiteral("zero\n"), 0, 0);
    m_frame->GotoBookmark(3);
    QCOMPARE(m_frame->GetCaretPos(), QPoint(4, 4)); // travelled with its line
    // The menu's check marks are brought up to date as the menu opens, so this must run before
    // they are read.
    m_frame->pmEditPopup();
    QMenu* popup = m_frame->popupMenu();
    QMenu* toggle = popup->findChild<QMenu*>(); // the first sub-menu
    QVERIFY(toggle);
    QCOMPARE(toggle->title(), QStringLiteral("Toggle Bookmarks"));
    // One entry for each of the bookmarks 0 to 9, in that order, so that the index in the menu is
    // the bookmark's number.
    QCOMPARE(toggle->actions().size(), 10);
    QVERIFY(toggle->actions().at(3)->isChecked());
    QVERIFY(!toggle->actions().at(4)->isChecked());
    toggle->actions().at(3)->trigger();
    QVERIFY(!m_frame->IsBookmarkSet(3));
    // Ctrl+Shift+digit sets, Ctrl+digit jumps.
    m_frame->EditM->setCursorPosition(1, 1);
    m_frame->action(QStringLiteral("SetBookmark7"))->trigger();
    m_frame->EditM->setCursorPosition(4, 0);
    m_frame->action(QStringLiteral("GotoBookmark7"))->trigger();
    QCOMPARE(m_frame->GetCaretPos(), QPoint(2, 2));
    m_frame->GotoBookmark(5); // not set: nothing happens
    QCOMPARE(m_frame->GetCaretPos(), QPoint(2, 2));
}

void TstEditFrame::dropsFromAnotherEditorAndSnippets()
{
    TSQLMemo other;
    other.setText(QStringLiteral("NAME, ID"));
    other.setSelection(0, 0, 0, 4);
    QMimeData text;
    text.setText(QStringLiteral("NAME"));
    m_frame->SetText(QStringLiteral("select t.\nfrom t"));
    // The drop point is behind "t.", and no blank is put between the dot and the name. The next
    // drop, behind "from t", does get one, since the two words would otherwise run together.
    QVERIFY(m_frame->dropAt(&text, &other, pointOf(*m_frame->EditM, 1, 10), {}));
    QCOMPARE(m_frame->EditM->text(0), QStringLiteral("select t.NAME\n"));
    QVERIFY(m_frame->dropAt(&text, &other, pointOf(*m_frame->EditM, 2, 7), {}));
    QCOMPARE(m_frame->EditM->text(1), QStringLiteral("from t NAME"));
    // Dragging within the editor is the editor's own move; an empty selection gives nothing.
    QVERIFY(!m_frame->canAcceptDrop(&text, m_frame->EditM));
    // The mime data still holds NAME, yet the drop is refused: for another editor as the source,
    // its current selection decides and not only the data.
    other.setSelection(0, 0, 0, 0);
    QVERIFY(!m_frame->canAcceptDrop(&text, &other));

    QTemporaryDir folder;
    const QString snippetPath = folder.filePath(QStringLiteral("count.snp"));
    QFile snippet(snippetPath);
    // Written as UTF-8 with a letter outside ASCII, so that reading the snippet in another
    // encoding would show in the inserted text.
    QVERIFY(snippet.open(QIODevice::WriteOnly));
    snippet.write(QStringLiteral("count(*) -- zählt").toUtf8());
    snippet.close();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(snippetPath)});
    m_frame->SetText(QStringLiteral("select"));
    QVERIFY(m_frame->dropAt(&files, nullptr, pointOf(*m_frame->EditM, 1, 7), {}));
    QCOMPARE(m_frame->GetText(), QStringLiteral("select count(*) -- zählt"));
    QMimeData other_files;
    // The ending decides whether a file is taken at all: .snp is accepted, .txt is turned down
    // before any drop is tried.
    other_files.setUrls({QUrl::fromLocalFile(folder.filePath(QStringLiteral("x.txt")))});
    QVERIFY(!m_frame->canAcceptDrop(&other_files, nullptr));
    // A snippet that cannot be read inserts nothing.
    QMimeData missing;
    missing.setUrls({QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone.snp")))});
    QVERIFY(!m_frame->dropAt(&missing, nullptr, pointOf(*m_frame->EditM, 1, 1), {}));
    QCOMPARE(m_frame->GetText(), QStringLiteral("select count(*) -- zählt"));
}

void TstEditFrame::dropsFromTheExplorer()
{
    // Called for its effect only: it creates m_file, whose path the registration below needs.
    database();
    // Declared before the list of databases that points to it, so that it is destroyed after that
    // list.
    model::MemoryPasswordStore passwords;
    model::TjxRegisteredDatabases databases;
    databases.setPasswordStore(&passwords);
    auto registration = std::make_unique<model::TjxDatabase>();
    registration->setId(*databases.NextFreeId());
    registration->settings().alias = QStringLiteral("Shop");
    registration->settings().connectionString = m_file->path();
    registration->settings().userName = QStringLiteral("SYSDBA");
    registration->setPassword(QStringLiteral("masterkey"));
    model::TjxDatabase& shop = databases.Add(std::move(registration));
    shell::TInspectorForm explorer(databases);
    explorer.InitExplorer();
    ExplorerWindowService service(&explorer);
    shell::setExplorerService(&service);
    // A failed check returns from the test at once, so the clean-up is left to a guard. It is
    // declared after the explorer and the service and therefore runs while both still exist,
    // before the global pointer to the service could dangle.
    const auto restore = qScopeGuard([&] {
        shell::setExplorerService(nullptr);
        explorer.DisconnectDatabase(&shop, true);
    });
    QVERIFY(explorer.ConnectDatabase(&shop));
    shell::ExplorerTreeModel& tree = explorer.treeModel();
    // Finds an object's node by its caption among the children of the type's group. The result is
    // null if the group is missing or has no such child, which the QVERIFY after the two look-ups
    // catches.
    const auto objectNode = [&](int type, const QString& name) -> shell::ExplorerNode* {
        shell::ExplorerNode* group = tree.GetGroupNode(&shop, type);
        for (int i = 0; group && i < group->childCount(); ++i) {
            if (group->child(i)->caption == name)
                return group->child(i);
        }
        return nullptr;
    };
    shell::ExplorerNode* lines = objectNode(1, QStringLiteral("Order Lines"));
    shell::ExplorerNode* customer = objectNode(1, QStringLiteral("CUSTOMER"));
    QVERIFY(lines && customer);

    // An object node gives its name as SQL writes it; a group node is no name.
    m_frame->SetDatabase(&database());
    // Thirteen characters, so column 14 is the end of the line. The drop adds the blank after
    // "from" and puts the name in quotes, which its blank and small letters require.
    m_frame->SetText(QStringLiteral("select * from"));
    std::unique_ptr<QMimeData> dragged(tree.mimeData({tree.indexOf(lines)}));
    QVERIFY(m_frame->dropAt(dragged.get(), &explorer.objectsTree(), pointOf(*m_frame->EditM, 1, 14), {}));
    QCOMPARE(m_frame->GetText(), QStringLiteral("select * from \"Order Lines\""));
    std::unique_ptr<QMimeData> group(tree.mimeData({tree.indexOf(tree.GetGroupNode(&shop, 1))}));
    QVERIFY(!m_frame->canAcceptDrop(group.get(), &explorer.objectsTree()));

    // The SQL Assistant's columns of the selected table, their types as the list shows them.
    auto* proxy = qobject_cast<QAbstractProxyModel*>(explorer.objectsTree().model());
    explorer.objectsTree().setCurrentIndex(proxy->mapFromSource(tree.indexOf(customer)));
    explorer.setAssistantVisible(true);
    // The handler is called directly instead of waiting for the timer that would fill the pane
    // after a change of selection.
    explorer.ChangeTimerTimer();
    QTreeWidget& columns = explorer.assistantPane().list();
    QVERIFY(columns.topLevelItemCount() >= 3);
    QVERIFY(columns.dragEnabled());
    // Everything but CITY is selected, which leaves ID and "Name". The result then shows that only
    // selected columns are dropped, and that each name is quoted only where it needs it.
    columns.clearSelection();
    for (int i = 0; i < columns.topLevelItemCount(); ++i) {
        if (columns.topLevelItem(i)->text(0) != QStringLiteral("CITY"))
            columns.topLevelItem(i)->setSelected(true);
    }
    // Empty on purpose: for the columns the frame reads the selection of the source list and needs
    // nothing from the mime data.
    const QMimeData none;
    m_frame->SetText(QStringLiteral("select"));
    // With Alt the columns are written on one line, separated by commas, each with its table's
    // name in front.
    QVERIFY(m_frame->dropAt(&none, &columns, pointOf(*m_frame->EditM, 1, 7), Qt::AltModifier));
    QCOMPARE(m_frame->GetText(), QStringLiteral("select CUSTOMER.ID, CUSTOMER.\"Name\""));
    // With Ctrl each column goes on a line of its own with its type, as in a declaration. The drop
    // starts a new line, and the columns are indented by four blanks like the line dropped on.
    m_frame->SetText(QStringLiteral("    "));
    QVERIFY(m_frame->dropAt(&none, &columns, pointOf(*m_frame->EditM, 1, 5), Qt::ControlModifier));
    QCOMPARE(m_frame->GetText(), QStringLiteral("    \n    ID INTEGER,\n    \"Name\" VARCHAR (20)"));
}

void TstEditFrame::commandsWithoutProviderSayNotAvailable()
{
    // These actions get their work from commands registered elsewhere. Until that happens they
    // must be disabled and say so in their tool tip; the action's name in the failure message
    // tells which one was wrong.
    for (const QString& name : {QStringLiteral("aFind"), QStringLiteral("aReplace"), QStringLiteral("aSearchAgain"),
                                QStringLiteral("aInsertTemplate"), QStringLiteral("AddToDoA"), QStringLiteral("Properties1")}) {
        QAction* action = m_frame->action(name);
        QVERIFY2(!action->isEnabled(), qPrintable(name));
        QVERIFY2(action->toolTip().contains(shell::CommandRegistry::notAvailableText()), qPrintable(name));
    }
    TEditFrame* ranOn = nullptr;
    // A command belongs to an action by name, "EditFrame." followed by the action's own name.
    // Registering it enables the action of a frame that already exists, and commandFrame() tells
    // the command which frame called it.
    shell::commandRegistry().registerCommand(QStringLiteral("EditFrame.aFind"), [&] { ranOn = TEditFrame::commandFrame(); });
    // The registry is shared by the whole program. The command captures a local variable and must
    // be gone when the test returns, even after a failed check.
    const auto unregister = qScopeGuard([] { shell::commandRegistry().unregisterCommand(QStringLiteral("EditFrame.aFind")); });
    QAction* find = m_frame->action(QStringLiteral("aFind"));
    QVERIFY(find->isEnabled());
    find->trigger();
    QCOMPARE(ranOn, m_frame);
}

// A window's own key (Ctrl+D here) reaches the window's command, not the editor's line
// duplicate, also for a command the window adds after it was shown; a frame command that has
// the window's key gives it up.
void TstEditFrame::windowKeysBeforeEditorKeys()
{
    int deleted = 0;
    auto* remove = new QAction(QStringLiteral("Delete Query"), m_window.get());
    remove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(remove, &QAction::triggered, this, [&deleted] { ++deleted; });
    // Added after init has shown the window, so the frame cannot rely on having collected the
    // window's keys once at the start.
    m_window->addAction(remove);
    auto* exportData = new QAction(QStringLiteral("Export Data"), m_window.get());
    exportData->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_window->addAction(exportData);
    m_frame->SetText(QStringLiteral("select 1 from rdb$database"));
    m_frame->EditM->setFocus();
    QTest::keyClick(m_frame->EditM, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(deleted, 1);
    // Had the editor taken Ctrl+D, the line would stand here twice.
    QCOMPARE(m_frame->GetText(), QStringLiteral("select 1 from rdb$database"));
    // Ctrl+E now belongs to the window's export command. Two actions with the same key would make
    // it ambiguous and neither would run, so the frame's search gives its shortcut up.
    QVERIFY(m_frame->action(QStringLiteral("aIncrementalSearch"))->shortcut().isEmpty());
    QVERIFY(m_frame->windowShortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_D)));
}

// "Properties" opens the editor options and "Add To-Do Item" adds an item for the window's
// object; both are enabled once their commands are there.
void TstEditFrame::propertiesAndToDoHaveTheirCommands()
{
    registerEditorOptionsDialog();
    registerEditFrameCommands();
    // Both commands are taken out again at the end, as commandsWithoutProviderSayNotAvailable
    // expects to find them missing whatever the order of the tests.
    const auto unregister = qScopeGuard([] {
        shell::commandRegistry().unregisterCommand(QStringLiteral("EditFrame.Properties1"));
        shell::commandRegistry().unregisterCommand(QStringLiteral("EditFrame.AddToDoA"));
    });
    m_frame->pmEditPopup();
    QAction* properties = m_frame->action(QStringLiteral("Properties1"));
    QVERIFY(properties->isEnabled());
    QString shown;
    // trigger() does not return until the modal dialog is closed. The timer is therefore set
    // beforehand and fires in the dialog's own event loop, where it notes the class and closes it.
    QTimer::singleShot(0, this, [&shown] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            shown = QString::fromLatin1(dialog->metaObject()->className());
            dialog->close();
        }
    });
    properties->trigger();
    QCOMPARE(shown, QStringLiteral("sql::TEditorOptionsForm"));

    // The command is offered in the windows of database objects, on a connected database.
    auto registration = std::make_unique<model::TjxDatabase>();
    registration->settings().id = 41;
    registration->settings().alias = QStringLiteral("to-do");
    // The same file as the shared database, but through a registration and connection of its own,
    // so that disconnecting it at the end leaves the shared one open.
    registration->settings().connectionString = database().settings().connectionString;
    registration->settings().userName = QStringLiteral("SYSDBA");
    registration->setPassword(QStringLiteral("masterkey"));
    model::TjxDatabase& listed = shell::RegisteredDatabases().Add(std::move(registration));
    listed.Connect({});
    QVERIFY(listed.IsConnected());
    // Declared before the owner window, so it runs after that window and its frame, which point to
    // the database, are gone. The to-do form is deleted before the list it may show is cleared.
    const auto unlist = qScopeGuard([] {
        if (shell::TDoItForm* toDo = shell::TDoItForm::instance())
            delete toDo;
        shell::RegisteredDatabases().Clear();
    });
    TableWindow owner;
    // No table of this name exists in the test database, so the name found in the dialog can only
    // have come from the window.
    owner.SetObjectName(QStringLiteral("ORDERS"));
    auto* frame = new TEditFrame(&owner);
    owner.setCentralWidget(frame);
    frame->SetDatabase(&listed);
    QAction* toDo = frame->action(QStringLiteral("AddToDoA"));
    frame->updateActions();
    QVERIFY(toDo->isEnabled());
    QString object;
    // As with the options, the modal dialog is handled from inside its own loop: the object's name
    // is read, the text filled in and the dialog accepted. If no dialog appears, the name stays
    // empty and the comparison after trigger() fails.
    QTimer::singleShot(0, this, [&object] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("ObjectE")))
                object = name->text();
            if (auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("TextM")))
                text->setPlainText(QStringLiteral("check the orders"));
            static_cast<QDialog*>(dialog)->accept();
        }
    });
    toDo->trigger();
    QCOMPARE(object, QStringLiteral("ORDERS"));
    QCOMPARE(listed.settings().toDoItems.Count(), 1);
    QCOMPARE(listed.settings().toDoItems.GetObjectName(0), QStringLiteral("ORDERS"));
    listed.Disconnect(true);
}

void TstEditFrame::filesAreUtf8AndFailedSavesSaySo()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("query.sql"));
    m_frame->SetText(QStringLiteral("select 'Grüße €' from rdb$database"));
    QString error;
    QVERIFY(m_frame->SaveToFile(path, &error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The raw bytes are compared, so the file must hold the text in UTF-8 and nothing more: no
    // byte order mark and no added line end.
    QCOMPARE(file.readAll(), QStringLiteral("select 'Grüße €' from rdb$database").toUtf8());
    file.close();
    // Emptied first, so that the text found after loading must come from the file. Loading leaves
    // nothing to undo, or one undo would bring back the text from before.
    m_frame->SetText(QString());
    QVERIFY(m_frame->LoadFromFile(path, &error));
    QCOMPARE(m_frame->GetText(), QStringLiteral("select 'Grüße €' from rdb$database"));
    QVERIFY(!m_frame->EditM->isUndoAvailable());

    // A failed load keeps the text in the editor and names the file in the reason.
    QVERIFY(!m_frame->LoadFromFile(folder.filePath(QStringLiteral("missing.sql")), &error));
    QVERIFY(error.contains(QStringLiteral("missing.sql")));
    QCOMPARE(m_frame->GetText(), QStringLiteral("select 'Grüße €' from rdb$database"));
    // A folder in the way: nothing is written, and the reason is given.
    QVERIFY(!m_frame->SaveToFile(folder.path(), &error));
    QVERIFY(error.contains(QStringLiteral("not saved")));
}

// "linkdir/../q.sql" typed into Save to File's dialog is the q.sql beside the link's target, as
// the system resolves the name: the dialog asks whether to replace that file and the text goes
// there; the q.sql beside the link, which the text names once "linkdir/.." is cut, stays.
void TstEditFrame::saveToFileThroughALinkAndDotsWritesTheFileTheSystemNames()
{
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("sub/deep")));
    // linkdir points to sub/deep, so for the system "linkdir/.." is sub and the typed name means
    // sub/q.sql. Cutting the two parts out as text would give the q.sql in the outer folder
    // instead.
    QVERIFY(QFile::link(QStringLiteral("sub/deep"), folder.filePath(QStringLiteral("linkdir"))));
    const QString beside = folder.filePath(QStringLiteral("q.sql"));
    const QString named = folder.filePath(QStringLiteral("sub/q.sql"));
    // Both candidates exist with different contents. Afterwards it can be told which one was
    // written, and the question about replacing has to come up for the right one.
    for (const auto& [path, bytes] : {std::pair{beside, QByteArray("beside the link")}, std::pair{named, QByteArray("old")}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    const QString text = QStringLiteral("select 'Grüße' from rdb$database");
    m_frame->SetText(text);
    m_frame->action(QStringLiteral("aSaveToFile"))->trigger();
    auto* dialog = m_frame->findChild<QFileDialog*>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    dialog->setDirectory(folder.path());
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    // Typed into the focused box (set whole: the completion's pop-up would take the focus here).
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->setText(QStringLiteral("linkdir/../q.sql"));
    // Qt's question comes in its own loop: answered Yes, and remembered.
    QStringList asked;
    // The question blocks inside keyClick until it is answered, so a repeating timer looks for it
    // every 20 ms. Only a visible box with a Yes button is clicked, and its text is kept to count
    // the questions.
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box && box->isVisible() && box->button(QMessageBox::Yes)) {
                asked << box->text();
                box->button(QMessageBox::Yes)->click();
            }
        }
    });
    answer.start(20);
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_VERIFY(!dialog->isVisible());
    answer.stop();
    QFile saved(named);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), text.toUtf8());
    QFile kept(beside);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("beside the link"));
    // Exactly one question: none would mean replacing a file unasked, two would mean that the
    // dialog and the frame both ask.
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().contains(QLatin1String("q.sql")), qPrintable(asked.first()));
}

// A script smaller than the file's buffer reaches the disk only as it is put in place: a disk
// that refuses that write (here, every write past the old file's size) fails the save with the
// reason, and the old file stays, alone in its folder.
void TstEditFrame::aSmallSaveTheDiskRefusesKeepsTheOldFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("q.sql"));
    const QByteArray old("select 1 from rdb$database");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }
    // Longer than the 26 bytes of the old script, so that the write has to cross the limit set
    // below.
    m_frame->SetText(QStringLiteral("select 'a longer script than the old one' from rdb$database"));
    QString error;
    bool saved = true;
    {
        // The limit holds only inside this block. Anything written after the save, such as the
        // test's own output, must not run into it, so the result is kept in a variable and checked
        // outside.
        const testsupport::FileSizeLimit limit(rlim_t(old.size()));
        QVERIFY(limit.isSet());
        saved = m_frame->SaveToFile(path, &error);
    }
    QVERIFY(!saved);
    QVERIFY2(error.contains(QLatin1String("File too large")), qPrintable(error));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), old);
    // Hidden files are listed as well, so that a temporary file left behind by the failed save
    // would be noticed.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("q.sql")});
}

// A name typed into a save dialog is the one file saved, double quotes, blanks and all: Qt's
// dialog reads quoted text as a list of names and would have asked about, and written, "d" in
// the dialog's folder. A file of that name is asked about before it is replaced; "d" stays.
void TstEditFrame::aTypedNameWithDoubleQuotesIsTheFileSaved_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("a new file") << false;
    QTest::newRow("an existing file") << true;
}

void TstEditFrame::aTypedNameWithDoubleQuotesIsTheFileSaved()
{
    QFETCH(bool, exists);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("w")));
    // The name has single quotes, double quotes and blanks and lies in a sub-folder. The file "d"
    // in the outer folder is the one a list reading of the quoted part would hit.
    const QString named = folder.filePath(QStringLiteral("w/name with 'q' \"d\" b.sql"));
    const QString other = folder.filePath(QStringLiteral("d"));
    {
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("other") == 5);
    }
    if (exists) {
        QFile file(named);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("old") == 3);
    }
    const QString text = QStringLiteral("select 'quoted' from rdb$database");
    m_frame->SetText(text);
    m_frame->action(QStringLiteral("aSaveToFile"))->trigger();
    auto* dialog = m_frame->findChild<QFileDialog*>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    dialog->setDirectory(folder.path());
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->setText(QStringLiteral("w/name with 'q' \"d\" b.sql"));
    // A question can come as a message box of Qt's or through the program's own box function. The
    // timer answers the first kind and this object the second; their texts are added up below, so
    // the test does not depend on which of them asks.
    testsupport::BoxAnswers answers;
    answers.answers = {kito::ModalResult::Yes};
    QStringList asked;
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box && box->isVisible() && box->button(QMessageBox::Yes)) {
                asked << box->text();
                box->button(QMessageBox::Yes)->click();
            }
        }
    });
    answer.start(20);
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_VERIFY(!dialog->isVisible());
    answer.stop();
    asked += answers.texts;
    QFile saved(named);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), text.toUtf8());
    QFile kept(other);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("other"));
    // An existing file is asked about once, a new one not at all. A question in the new-file row
    // would mean that some other file, such as "d", was about to be replaced.
    QCOMPARE(asked.size(), exists ? 1 : 0);
    if (exists)
        QVERIFY2(asked.first().contains(QLatin1String("name with 'q' \"d\" b.sql")), qPrintable(asked.first()));
}

// A PDF is made beside its file and put in its place once whole; a read-only file or a database
// an engine holds open (the database the editor works on) is refused and kept as it was.
void TstEditFrame::printToPdfLeavesWhatMustStay_data()
{
    QTest::addColumn<bool>("locked");
    QTest::newRow("read-only file") << false;
    QTest::newRow("a database an engine holds open") << true;
}

void TstEditFrame::printToPdfLeavesWhatMustStay()
{
    QFETCH(bool, locked);
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("kept.pdf"));
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    }
    // Declared after the folder, so the protection is lifted before the folder and the file in it
    // are removed.
    testsupport::ProtectedFile kept;
    QVERIFY(kept.protect(target, locked ? testsupport::ProtectedFile::By::Engine : testsupport::ProtectedFile::By::ReadOnlyMode));
    m_frame->SetText(QStringLiteral("select 1 from rdb$database"));
    QVERIFY(!m_frame->PrintToPdf(target));
    QFile after(target);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), QByteArray("old"));
    // The old file must be alone in the folder, so the unfinished PDF made beside it has been
    // removed after the refusal.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.pdf")});
}

void TstEditFrame::printToPdfAndPreview()
{
    QTemporaryDir folder;
    const QString empty = folder.filePath(QStringLiteral("empty.pdf"));
    const QString full = folder.filePath(QStringLiteral("full.pdf"));
    // Printing an editor without text succeeds too, and its file serves as the measure for the
    // full one.
    QVERIFY(m_frame->PrintToPdf(empty));
    QString text;
    // A single arg() call replaces every %1 in the line, so the number appears three times in it.
    for (int i = 0; i < 120; ++i)
        text += QStringLiteral("select column_%1, 'text %1' from rdb$database; -- line %1\n").arg(i);
    m_frame->SetText(text);
    QVERIFY(m_frame->PrintToPdf(full));
    QFile pdf(full);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QCOMPARE(pdf.read(4), QByteArray("%PDF"));
    // The exact size depends on fonts and on Qt, so it is only required that 120 lines take more
    // room than none.
    QVERIFY(QFileInfo(full).size() > QFileInfo(empty).size());

    m_frame->action(QStringLiteral("aPreview"))->trigger();
    auto* preview = m_frame->findChild<QPrintPreviewDialog*>();
    QVERIFY(preview);
    QTRY_VERIFY(preview->isVisible());
    preview->close();
}

// A look at the frame with the list and a hint over it, saved as pictures.
void TstEditFrame::look()
{
    m_window->setWindowTitle(QStringLiteral("SQL Editor"));
    m_frame->SetDatabase(&database());
    m_frame->setStatusBar(m_window->statusBar());
    m_frame->SetText(QStringLiteral("select c.customer, c.country\nfrom customer c\nwhere c.id in (select id from orders)\n"
                                    "execute procedure P(1, 'a,b', "));
    // The caret is behind the open call in the last line, with two arguments complete, so the hint
    // shows the third parameter in bold.
    caretToEnd(*m_frame->EditM);
    ShowParamHint(m_frame->EditM, &database());
    QVERIFY(ParamHintWindow().shown());
    TInsightListF& list = *InsightListF();
    list.AddItem(QStringLiteral("CUSTOMER"), model::ObjectKind::Table, {}, {});
    list.AddItem(QStringLiteral("COUNTRY"), model::ObjectKind::Column, QStringLiteral("VARCHAR(15)"), {});
    list.AddItem(QStringLiteral("CUST_NO"), model::ObjectKind::Column, QStringLiteral("INTEGER"), {});
    list.AddItem(QStringLiteral("P"), model::ObjectKind::Procedure, {}, {});
    list.AddItem(QStringLiteral("SELECT"), InsightWord::Keyword, {}, {});
    list.Editor = m_frame->EditM;
    list.selectFirst();
    // Where the list would open for a name typed on the line below the call.
    list.move(QPoint(m_frame->EditM->viewport()->mapToGlobal(pointOf(*m_frame->EditM, 2, 6)).x(),
                     ParamHintWindow().geometry().bottom() + 20));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QTRY_COMPARE(QApplication::focusWidget(), m_frame->EditM);
    testsupport::saveWidgetPng(m_window.get(), QStringLiteral("edit-frame-window"));
    testsupport::saveWidgetPng(&list, QStringLiteral("edit-frame-list"));
    testsupport::saveWidgetPng(&ParamHintWindow(), QStringLiteral("edit-frame-hint"));
    // Under a real display the whole screen shows the windows as they lie over one another.
    const QString folder = qEnvironmentVariable("ORV_LOOK_DIR");
    // Without the variable the test ends here, having saved the three widget pictures. The
    // pictures of the whole screen below need a real display and a folder to go to.
    if (folder.isEmpty())
        return;
    // The fixed waits give the window system time to paint, as being exposed does not yet mean
    // that the pixels are on the screen.
    QTest::qWait(300);
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/edit-frame-insight.png")));
    list.hide();
    m_frame->Preview();
    auto* preview = m_frame->findChild<QPrintPreviewDialog*>();
    QVERIFY(preview);
    preview->resize(800, 600);
    QTest::qWait(800);
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/edit-frame-preview.png")));
    preview->close();
}

// Supplies main() with a QApplication and runs the private slots in the order of their
// declaration. The moc file is included after it because the class with Q_OBJECT is declared in a
// .cpp file and not in a header.
QTEST_MAIN(TstEditFrame)
#include "tst_editframe.moc"
